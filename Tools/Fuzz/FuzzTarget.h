#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The entry points of one fuzz target. libFuzzer calls them in the fuzz build; the replay
// program (FuzzReplayMain.cpp) calls them for every corpus and crash file in the test build,
// where the build gives each target's pair names of its own (Tools/Fuzz/CMakeLists.txt).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);

// A file of this process that holds the input, for readers that take a path. The same path
// is rewritten for every input.
std::string WriteFuzzInputFile(const char* name, const uint8_t* data, size_t size);
