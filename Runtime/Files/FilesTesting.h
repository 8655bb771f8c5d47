#pragma once

// Test helpers of the file code: a scratch folder and a capture of logged errors.

#include "Runtime/Logging/LogAssert.h"

#include <cstdio>
#include <filesystem>
#include <stdlib.h>
#include <string>
#include <vector>

namespace FilesTesting
{
// A fresh folder per test, removed afterwards.
class TempFolder
{
public:
    TempFolder()
    {
        char pattern[] = "/tmp/cobble-files-XXXXXX";
        path = mkdtemp(pattern);
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }

    std::string Write(const std::string& name, const std::string& contents) const
    {
        std::string file = path + "/" + name;
        FILE* f = std::fopen(file.c_str(), "wb");
        std::fwrite(contents.data(), 1, contents.size(), f);
        std::fclose(f);
        return file;
    }

    std::string path;
};

struct CapturedErrors
{
    CapturedErrors() { RegisterLogCallback(&Handler, this); }
    ~CapturedErrors() { UnregisterLogCallback(&Handler, this); }
    static void Handler(void* data, const LogEntryData& entry, LogType type, bool)
    {
        if (type == kLogTypeError)
            static_cast<CapturedErrors*>(data)->messages.push_back(entry.message);
    }
    std::vector<std::string> messages;
};
}
