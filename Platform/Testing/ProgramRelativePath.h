#pragma once

// Folders of the build tree for test and benchmark programs, named relative to the program's
// own folder: a compile command that named the build folder itself would differ in every clone,
// and no clone would hit the compiler cache for it. The build force-includes this header where
// it defines COBBLE_DEFAULT_DATA as a call of ProgramRelativePath (cmake/Cobble.cmake).

#include <filesystem>
#include <forward_list>
#include <string>
#include <system_error>

namespace plat::testing
{
// `relative` resolved against the folder of the running program. The string lives as long as
// the process, as a string literal would.
inline const char* ProgramRelativePath(const char* relative)
{
    static std::forward_list<std::string> resolved;
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    const std::filesystem::path base = error ? std::filesystem::current_path() : program.parent_path();
    resolved.push_front((base / relative).lexically_normal().string());
    return resolved.front().c_str();
}
}
