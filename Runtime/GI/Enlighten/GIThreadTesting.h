#pragma once

#include <dirent.h>
#include <fstream>
#include <string>

// The threads of this process with the name, from /proc.
inline int CountThreadsNamed(const char* name)
{
    int count = 0;
    DIR* dir = opendir("/proc/self/task");
    while (dirent* entry = dir ? readdir(dir) : nullptr)
    {
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string line;
        if (std::getline(comm, line) && line == name)
            ++count;
    }
    if (dir)
        closedir(dir);
    return count;
}
