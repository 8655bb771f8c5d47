/*
 * Decides which sub-shader a material draws with under a shader replacement, and which passes the
 * quality level permits; it also forwards object matrices to the device. The replacement tag's
 * value is taken from the material first and from its shader's active sub-shader second, then
 * looked up in the replacement shader.
 */
#include "Runtime/Camera/drawing/PassSelection.h"

#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <algorithm>
#include <cctype>
#include <string>

int GetReplacementSubShaderIndex(const Shader& shader, const ShaderReplacement& replacement, const Material& material)
{
    if (replacement.shader == nullptr)
        return shader.GetActiveSubShaderIndex();
    // The 0 used without a tag does no harm: ResolveReplacementSubShader answers sub-shader 0 for
    // such a tag before it looks at the value.
    const int tagValue = replacement.tagID > 0 ? material.GetTag(replacement.tagID) : 0;
    return ResolveReplacementSubShader(shader, replacement.shader, replacement.tagID, tagValue);
}

int ResolveReplacementSubShader(const Shader& shader, const Shader* replacement, int tagID, int tagValue)
{
    if (replacement == nullptr)
        return shader.GetActiveSubShaderIndex();
    if (tagID <= 0)
        return 0;
    if (tagValue <= 0)
    {
        const ShaderLab::RuntimeShader* runtime = shader.GetShaderLabShader();
        // The count is tested first because a shader without sub-shaders has no active one to ask.
        tagValue = runtime != nullptr && runtime->GetSubShaderCount() > 0 ? runtime->GetActiveSubShader().FindTag(tagID) : 0;
        if (tagValue <= 0)
            return -1;
    }
    return replacement->FindSubShaderWithTag(tagID, tagValue);
}

bool GetSoftVegetation()
{
    const QualitySettings* quality = FindQualitySettings();
    return quality != nullptr && quality->GetCurrent().softVegetation;
}

bool PassRequiresSoftVegetation(const ShaderLab::Pass& pass)
{
    const int options = pass.FindTag(ShaderLab::kTagRequireOptions);
    if (options == 0)
        return false;
    std::string value = ShaderLab::GetShaderTagName(options).c_str();
    // Makes the match ignore case. The parameter is an unsigned char because std::toupper is
    // undefined for the negative values a plain char can hold.
    std::transform(value.begin(), value.end(), value.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return value.find("SOFTVEGETATION") != std::string::npos;
}

bool IsPassAllowedBySoftVegetation(int passIndex, const Material& material)
{
    if (GetSoftVegetation())
        return true;
    const ShaderLab::RuntimeShader* runtime = material.GetShader()->GetShaderLabShader();
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return true;
    const ShaderLab::SubShader& subShader = runtime->GetActiveSubShader();
    // An index outside the sub-shader's passes counts as allowed, and the range tests must stay
    // ahead of GetPass, which they guard.
    return passIndex < 0 || passIndex >= subShader.GetPassCount() || !PassRequiresSoftVegetation(*subShader.GetPass(passIndex));
}

void SetupObjectMatrix(const Matrix4x4f& matrix, uint32_t transformType)
{
    GetGfxDevice().SetWorldMatrixAndType(matrix, transformType);
}
