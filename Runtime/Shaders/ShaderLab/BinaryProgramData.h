#pragma once

#include <cstddef>
#include <cstdint>

// The chunk of binary GPU program data of one subprogram, inside a shader's program blob:
// version, program type, keywords, code, vertex channel bindings, constant buffers with their
// parameters and the texture, buffer and sampler bindings.
namespace ShaderLab
{
struct SerializedSubProgram;

constexpr uint32_t kBinaryProgramMinVersion = 201609010;
// Versions above these carry struct parameters and the multisampled word of textures.
constexpr uint32_t kBinaryProgramStructsVersion = 201703279;
constexpr uint32_t kBinaryProgramMultisampledVersion = 201708219;

enum BinaryBindingKind
{
    kBindingTexture = 0,
    kBindingConstantBuffer = 1,
    kBindingBuffer = 2,
    kBindingUAV = 3,
    kBindingSampler = 4,
};

// A new record (the caller owns it), or null when the chunk is truncated or too old.
SerializedSubProgram* ParseBinaryProgramData(const uint8_t* begin, const uint8_t* end, size_t* codeOffset);
// The program type of a chunk; 0 when it is shorter than 8 bytes or too old.
uint32_t GetBinaryProgramType(const uint8_t* begin, const uint8_t* end);
}
