// A subprogram's binary program data of any bytes, parsed as a shader's program blob entry is;
// what parses becomes a subprogram with its parameters, on the null device.
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/BinaryProgramData.h"
#include "Runtime/Shaders/ShaderLab/SerializedShader.h"
#include "Runtime/Shaders/ShaderLab/ShaderProgram.h"
#include "Tools/Fuzz/FuzzTarget.h"

#include <memory>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    BuildBuiltinParamNameTables();
    InitShaderKeywords();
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
    }
    // Keywords past the table's limit repeat; start each input from the built-in ones.
    InitShaderKeywords();
    return 0;
}
