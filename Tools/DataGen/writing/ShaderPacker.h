#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ShaderPackedPrograms;

// What one subprogram's binary program data holds, for the writer.
struct BinaryProgramDesc
{
    struct Parameter
    {
        std::string name;
        uint32_t type = 0;
        uint32_t rows = 1;
        uint32_t columns = 4;
        bool matrix = false;
        uint32_t arraySize = 0;
        uint32_t index = 0;
    };
    struct Struct
    {
        std::string name;
        uint32_t index = 0;
        uint32_t arraySize = 0;
        uint32_t structSize = 0;
        std::vector<Parameter> members;
    };
    struct ConstantBuffer
    {
        std::string name;
        uint32_t size = 0;
        std::vector<Parameter> parameters;
        std::vector<Struct> structs;
    };
    struct Binding
    {
        std::string name;
        uint32_t kind = 0;
        uint32_t index = 0;
        uint32_t third = 0;
        uint32_t multisampled = 0;
    };

    uint32_t version = 201708220;
    uint32_t programType = 0;
    std::vector<std::string> keywords;
    std::string code;
    uint32_t sourceMap = 0;
    std::vector<std::pair<uint32_t, uint32_t>> channels;
    // The first buffer holds the globals.
    std::vector<ConstantBuffer> constantBuffers;
    std::vector<Binding> bindings;
};

// The chunk bytes of one subprogram.
std::vector<uint8_t> WriteBinaryProgramData(const BinaryProgramDesc& desc);
// An entry count, the (offset, length) table, then the entries.
std::vector<uint8_t> BuildProgramBlob(const std::vector<std::vector<uint8_t>>& entries);
// One raw LZ4 block per platform blob, in the given order.
void PackProgramChunks(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& platformBlobs, ShaderPackedPrograms& packed);
