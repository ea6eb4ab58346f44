#pragma once
// Where the client keeps its files: the folder of the executable, or VANTORA_HOME.

#include <filesystem>
#include <string>

namespace vantora {

std::filesystem::path ExecutablePath();
// The executable's file name without its extension ("vantora").
std::string ExecutableName();
// VANTORA_HOME when set and not empty, else the executable's folder.
std::filesystem::path BaseFolder();
std::filesystem::path DataFolder();  // <base>/data
std::filesystem::path LogsFolder();  // <base>/logs

}  // namespace vantora
