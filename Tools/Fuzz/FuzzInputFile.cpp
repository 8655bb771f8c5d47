#include "Tools/Fuzz/FuzzTarget.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <unistd.h>

namespace
{
// The process's folder of input files; the files and the folder go when the process ends, so
// that replays and fuzzing runs leave nothing behind in the temporary folder.
struct InputFolder
{
    std::string path;
    std::set<std::string> files;

    InputFolder()
    {
        const char* temp = getenv("TMPDIR");
        char pattern[4096];
        snprintf(pattern, sizeof(pattern), "%s/cobble-fuzz-XXXXXX", temp != nullptr && temp[0] != '\0' ? temp : "/tmp");
        const char* folder = mkdtemp(pattern);
        if (folder == nullptr)
        {
            perror("cobble fuzz: cannot make a temporary folder");
            abort();
        }
        path = folder;
    }

    ~InputFolder()
    {
        for (const std::string& file : files)
            unlink(file.c_str());
        rmdir(path.c_str());
    }
};
}

std::string WriteFuzzInputFile(const char* name, const uint8_t* data, size_t size)
{
    static InputFolder s_Folder;
    const std::string path = s_Folder.path + "/" + name;
    s_Folder.files.insert(path);
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr || (size != 0 && fwrite(data, 1, size, file) != size) || fclose(file) != 0)
    {
        perror("cobble fuzz: cannot write the input file");
        abort();
    }
    return path;
}
