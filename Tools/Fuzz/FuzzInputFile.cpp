#include "Tools/Fuzz/FuzzTarget.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

std::string WriteFuzzInputFile(const char* name, const uint8_t* data, size_t size)
{
    static const std::string s_Folder = [] {
        const char* temp = getenv("TMPDIR");
        char pattern[4096];
        snprintf(pattern, sizeof(pattern), "%s/cobble-fuzz-XXXXXX", temp != nullptr && temp[0] != '\0' ? temp : "/tmp");
        const char* folder = mkdtemp(pattern);
        if (folder == nullptr)
        {
            perror("cobble fuzz: cannot make a temporary folder");
            abort();
        }
        return std::string(folder);
    }();
    const std::string path = s_Folder + "/" + name;
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr || (size != 0 && fwrite(data, 1, size, file) != size) || fclose(file) != 0)
    {
        perror("cobble fuzz: cannot write the input file");
        abort();
    }
    return path;
}
