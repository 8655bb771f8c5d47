#pragma once

// Test folders removed without a shell.

#include <filesystem>
#include <string>
#include <system_error>

namespace plat::testing
{
// Removes `folder` with everything in it: an empty text when done (or nothing was there), else why not.
inline std::string RemoveFolder(const std::string& folder)
{
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    if (error)
        return "removing " + folder + " failed: " + error.message();
    return std::string();
}
}
