#pragma once

#include "Platform/Testing/TemporaryFolder.h"
#include "Tessel/io/PathName.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <string>

namespace mln::testing
{
// A fresh folder that is the app-data root and holds the file cache while it lives; then the
// roots go back to the working folder and the folder goes. Declared before the services of a
// test, so it outlives what they write.
class AppDataFolder
{
public:
    AppDataFolder()
    {
        char pattern[] = "/tmp/mln-cloud-XXXXXX";
        if (mkdtemp(pattern))
            path = pattern;
        EXPECT_FALSE(path.empty()) << "no temporary app-data folder";
        io::detail::setAppdataPath(path.empty() ? "/nonexistent-mln-appdata" : path);
        // The cache root is fixed on first use: cleared so it follows this folder.
        io::detail::setFileCachePath("");
    }
    ~AppDataFolder()
    {
        io::detail::setAppdataPath(".");
        io::detail::setFileCachePath("");
        if (!path.empty())
        {
            EXPECT_EQ("", plat::testing::RemoveFolder(path));
        }
    }
    AppDataFolder(const AppDataFolder&) = delete;
    AppDataFolder& operator=(const AppDataFolder&) = delete;

    std::string path;
};
}
