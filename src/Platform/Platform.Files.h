#pragma once
// File helpers: whole-file reads and crash-safe writes.

#include <filesystem>
#include <string>
#include <string_view>

namespace vantora {

// Creates the folder with all missing parents; false when that fails.
bool ForceDirectories(const std::filesystem::path& AFolder);

// Writes the bytes to a temporary file beside the target and renames it over the target,
// so a crash never leaves a torn file. Missing parent folders are created.
// Raises EInOutError on failure; the old file is then untouched.
void WriteFileAtomic(const std::filesystem::path& AFileName, std::string_view AData,
                     bool AOwnerOnly = false);
// The same, reporting failure by the result instead.
bool TryWriteFileAtomic(const std::filesystem::path& AFileName, std::string_view AData,
                        bool AOwnerOnly = false) noexcept;

// The whole file; raises EInOutError when it cannot be read.
std::string ReadFileText(const std::filesystem::path& AFileName);
// The whole file, or false when it cannot be read.
bool TryReadFileText(const std::filesystem::path& AFileName, std::string& AText) noexcept;

// Strips a UTF-8 byte-order mark from the front of the text.
std::string_view StripUtf8Bom(std::string_view AText);

}  // namespace vantora
