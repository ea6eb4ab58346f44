#pragma once
// File helpers: whole-file reads and crash-safe writes. A failure says why: the error text
// names the file and the system's reason ("Cannot write /x/y.json: No space left on device"),
// as the message of EInOutError or through the AError argument of the Try forms.

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace vantora {

// Creates the folder with all missing parents; false when that fails.
bool ForceDirectories(const std::filesystem::path& AFolder, std::string* AError = nullptr);

// Writes the bytes to a temporary file beside the target and renames it over the target,
// so a crash never leaves a torn file. Missing parent folders are created.
// Raises EInOutError on failure; the old file is then untouched.
void WriteFileAtomic(const std::filesystem::path& AFileName, std::string_view AData,
                     bool AOwnerOnly = false);
// The same, reporting failure by the result instead (and its reason in AError).
bool TryWriteFileAtomic(const std::filesystem::path& AFileName, std::string_view AData,
                        bool AOwnerOnly = false, std::string* AError = nullptr) noexcept;

// WriteFileAtomic for text made piece by piece: the pieces go through a buffer into the
// temporary file (a full buffer is written by a helper thread while the next one fills),
// and Commit makes the file durable and renames it over the target.
// Failures raise EInOutError with the same reasons; a writer dropped without Commit
// removes its temporary file and leaves the target untouched.
class TAtomicFileWriter {
 public:
  explicit TAtomicFileWriter(const std::filesystem::path& AFileName, bool AOwnerOnly = false);
  ~TAtomicFileWriter();
  TAtomicFileWriter(const TAtomicFileWriter&) = delete;
  TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;

  void Write(std::string_view AData);
  // Room for ASize bytes at the end of the buffered text; Advance keeps the first ACount.
  char* Room(size_t ASize);
  void Advance(size_t ACount) { FUsed += ACount; }
  void Commit();

 private:
  struct TState;
  void Flush();

  std::unique_ptr<char[]> FBuffer;
  size_t FCapacity = 0;
  size_t FUsed = 0;
  std::unique_ptr<TState> FState;
};

// The whole file; raises EInOutError when it cannot be read.
std::string ReadFileText(const std::filesystem::path& AFileName);
// The whole file, or false when it cannot be read (and its reason in AError).
bool TryReadFileText(const std::filesystem::path& AFileName, std::string& AText,
                     std::string* AError = nullptr) noexcept;

// Test hook: every atomic write fails at the given step with the given system error until
// the fault is set back to None, so tests reach the failure paths without a full disk.
enum class TFileWriteFault { None, Write, Rename };
void SetFileWriteFault(TFileWriteFault AFault, int AErrno = ENOSPC) noexcept;

// Strips a UTF-8 byte-order mark from the front of the text.
std::string_view StripUtf8Bom(std::string_view AText);

}  // namespace vantora
