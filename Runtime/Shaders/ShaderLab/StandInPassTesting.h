#pragma once

// A pass for tests whose vertex and fragment programs are the stand-in texts "stage N", which
// the test devices turn into programs.

#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/SerializedShader.h"

#include <string>
#include <utility>
#include <vector>

// Each of `keywords` adds a variant of both programs for that keyword alone, "stage N KEYWORD".
inline ShaderLab::SerializedPass MakeStandInPass(const std::vector<const char*>& keywords = {})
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
        for (const char* keyword : keywords)
        {
            SerializedSubProgram keyed;
            const std::string keyedCode = code + " " + keyword;
            keyed.m_Code.assign(keyedCode.begin(), keyedCode.end());
            keyed.m_KeywordSet.Enable(GetShaderKeywordIndex(keyword));
            pass.programs[stage].m_SubPrograms.push_back(std::move(keyed));
        }
    }
    return pass;
}
