#pragma once

// A pass for tests whose vertex and fragment programs are the stand-in texts "stage N", which
// the test devices turn into programs.

#include "Runtime/Shaders/ShaderLab/SerializedShader.h"

#include <string>
#include <utility>

inline ShaderLab::SerializedPass MakeStandInPass()
{
    using namespace ShaderLab;
    SerializedPass pass;
    pass.m_ProgramMask = (1u << kProgramStageVertex) | (1u << kProgramStageFragment);
    for (int stage = kProgramStageVertex; stage <= kProgramStageFragment; ++stage)
    {
        SerializedSubProgram variant;
        const std::string code = std::string("stage ") + char('0' + stage);
        variant.m_Code.assign(code.begin(), code.end());
        pass.programs[stage].m_SubPrograms.push_back(std::move(variant));
    }
    return pass;
}
