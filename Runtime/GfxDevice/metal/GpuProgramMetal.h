#pragma once

#include "Runtime/GfxDevice/GpuProgram.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace plat
{
class MTLDevice;
class MTLFunction;
class MTLLibrary;
}
class GfxDeviceMetal;

// The remap words of the identity key: nothing is added to the source.
inline constexpr uint32_t kMetalIdentityRemap = 0x01234567;

// A Metal program: its Metal shading-language source and entry point, compiled once per
// input/output remapping the pipelines need, with the functions cached per remap key.
class GpuProgramMetal : public GpuProgram
{
public:
    explicit GpuProgramMetal(GfxDeviceMetal& device);
    // From a serialized program blob: its source offset, the entry name, then the source.
    GpuProgramMetal(GfxDeviceMetal& device, int programType, const uint8_t* blob, size_t length);
    ~GpuProgramMetal() override;

    void CreateFromShaderLabSource(int programType, const char* name, const char* source, size_t length);
    bool CreateFromSource(int kind, const char* source, size_t length, const char* name);
    // Null when the source does not compile or lacks the entry point (then nothing is cached).
    std::shared_ptr<plat::MTLFunction> GetFunction(uint32_t inputRemap, uint32_t outputRemap);
    // Writes the values stream of the parameters into the device's constant buffers and binds
    // the textures that follow it.
    void ApplyParameters(const GpuProgramParameters& parameters, const uint8_t* values);

    // 1 vertex, 2 fragment.
    int GetKind() const { return m_Kind; }
    const std::string& GetSource() const { return m_Source; }
    const std::string& GetEntryName() const { return m_EntryName; }
    size_t CachedFunctionCount() const { return m_Functions.size(); }

    std::string label;
    // The vertex attribute each vertex channel is read into (-1 none); read from the source's
    // attribute semantics, or set by the device for its own programs.
    int8_t channelToAttribute[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    uint32_t channelMask = 0;
    // Buffers the program binds ahead of its vertex streams.
    uint32_t firstVertexBufferIndex = 0;

private:
    void ReadAttributeSemantics();

    GfxDeviceMetal& m_Device;
    std::string m_Source;
    std::string m_EntryName;
    std::unordered_map<uint64_t, std::shared_ptr<plat::MTLFunction>> m_Functions;
    int m_Kind = 0;
};

// The vertex channels a translated vertex source reads and the attribute each is read into, from
// its inputs' semantics (POSITION0 [[ attribute(0) ]] ...): numbers from 31 up, and semantics the
// device has no channel for, are passed over.
void ReadMetalAttributeSemantics(const std::string& source, int8_t (&channelToAttribute)[8], uint32_t& channelMask);

// Compiles the source with the remap defines ahead of it unless the key is the identity; logs
// the compiler's error with the source.
std::shared_ptr<plat::MTLLibrary> CompileLibrary(plat::MTLDevice& device, const char* source, size_t length, bool fastMath,
    uint32_t inputRemap, uint32_t outputRemap);
// The "#define XLT_REMAP_I ... XLT_REMAP_O ..." text of a non-identity key.
std::string MetalRemapDefines(uint32_t inputRemap, uint32_t outputRemap);
// Converts the values to the parameter type's bytes (0 float, 1 int, 2 bool, 3 half, 4 16-bit
// unsigned; others as 1) and writes them into the constant buffer slot (-1 writes nothing).
void WriteConstants(GfxDeviceMetal& device, int slot, int type, int offset, const float* values, int count);
// The bytes WriteConstants writes.
std::vector<uint8_t> ConvertMetalConstants(int type, const float* values, int count);
