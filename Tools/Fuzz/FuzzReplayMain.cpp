// The replay program of the fuzz targets: `fuzz-replay NAME PATHS...` feeds every file named
// on the command line, and every file inside every folder named there, through the target
// NAME, in name order. A crash stops it.
#include "Tools/Fuzz/FuzzReplay.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace
{
std::vector<uint8_t> ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}
}

int main(int argc, char** argv)
{
    const FuzzReplayTarget* target = nullptr;
    for (size_t i = 0; argc > 1 && i < kFuzzReplayTargetCount; ++i)
        if (strcmp(kFuzzReplayTargets[i].name, argv[1]) == 0)
            target = &kFuzzReplayTargets[i];
    if (target == nullptr)
    {
        fprintf(stderr, "usage: %s NAME PATHS..., NAME one of:", argv[0]);
        for (size_t i = 0; i < kFuzzReplayTargetCount; ++i)
            fprintf(stderr, " %s", kFuzzReplayTargets[i].name);
        fprintf(stderr, "\n");
        return 2;
    }
    // The target sees the program and its paths, as it would alone.
    argv[1] = argv[0];
    ++argv;
    --argc;
    target->initialize(&argc, &argv);
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i)
    {
        const std::filesystem::path path(argv[i]);
        if (std::filesystem::is_directory(path))
        {
            for (const auto& entry : std::filesystem::directory_iterator(path))
                if (entry.is_regular_file())
                    inputs.push_back(entry.path());
        }
        else if (std::filesystem::is_regular_file(path))
            inputs.push_back(path);
        else
        {
            fprintf(stderr, "%s: no such file or folder: %s\n", argv[0], argv[i]);
            return 2;
        }
    }
    std::sort(inputs.begin(), inputs.end());
    if (inputs.empty())
    {
        fprintf(stderr, "%s: no inputs\n", argv[0]);
        return 2;
    }
    for (const std::filesystem::path& input : inputs)
    {
        const std::vector<uint8_t> bytes = ReadWholeFile(input);
        target->testOneInput(bytes.data(), bytes.size());
    }
    printf("%zu inputs replayed\n", inputs.size());
    return 0;
}
