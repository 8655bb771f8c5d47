// A subprogram's binary program data of any bytes, parsed as a shader's program blob entry is;
// what parses becomes a subprogram with its parameters, on the null device. The bytes, and the
// code of a parsed Metal chunk, are also read as a Metal program blob (source offset, entry
// name, source) by the Metal device over the stand-in.
#include "Platform/Metal/MetalDevice.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalCaps.h"
#include "Runtime/GfxDevice/metal/MetalScratchBuffer.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/BinaryProgramData.h"
#include "Runtime/Shaders/ShaderLab/SerializedShader.h"
#include "Runtime/Shaders/ShaderLab/ShaderProgram.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <memory>
#include <vector>

namespace
{
GfxDeviceMetal* s_Metal = nullptr;

int Quiet(int, const char*, va_list)
{
    return 0;
}

void ReadMetalBlob(int type, const uint8_t* data, size_t size)
{
    GpuProgramSource source;
    source.text.assign(reinterpret_cast<const char*>(data), size);
    CreateGpuProgramOutput output;
    GpuProgram* program = s_Metal->CreateGpuProgram(type, source, output);
    s_Metal->DestroyGpuProgram(program);
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    BuildBuiltinParamNameTables();
    InitShaderKeywords();
    SetConsoleHook(&Quiet);
    auto device = std::make_shared<plat::MTLDevice>();
    InitializeMetalCaps(GetGraphicsCaps(), *device, MetalCapsInputs());
    MetalScratchBuffer::SetDevice(device);
    s_Metal = new GfxDeviceMetal(device);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ShaderLab::GetBinaryProgramType(data, data + size);
    size_t codeOffset = 0;
    std::unique_ptr<ShaderLab::SerializedSubProgram> parsed(ShaderLab::ParseBinaryProgramData(data, data + size, &codeOffset));
    if (parsed != nullptr)
    {
        if (codeOffset > size)
            __builtin_trap();
        std::vector<int> names;
        std::unique_ptr<ShaderLab::SubProgram> program(ShaderLab::CreateSubProgram(*parsed, &names, nullptr));
        const int type = parsed->m_GpuProgramType;
        if (type == 23 || type == 24)
            ReadMetalBlob(type, reinterpret_cast<const uint8_t*>(parsed->m_Code.data()), parsed->m_Code.size());
    }
    ReadMetalBlob(size > 0 && (data[0] & 1) != 0 ? 24 : 23, data, size);
    // Keywords past the table's limit repeat; start each input from the built-in ones.
    InitShaderKeywords();
    return 0;
}
