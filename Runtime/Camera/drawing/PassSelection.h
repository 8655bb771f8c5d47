#pragma once

#include <cstdint>

class Material;
class Matrix4x4f;
class Shader;
namespace ShaderLab
{
class Pass;
}

// A shader to draw with instead of the materials' own, and the tag whose value picks its
// sub-shader for each material.
struct ShaderReplacement
{
    Shader* shader = nullptr;
    // A shader tag name ID; 0 or below for none.
    int tagID = 0;
};

// Without a replacement, the shader's active sub-shader; with one, the replacement's sub-shader
// for the material's value of the replacement tag (see ResolveReplacementSubShader).
int GetReplacementSubShaderIndex(const Shader& shader, const ShaderReplacement& replacement, const Material& material);
// No replacement: the shader's own index; a tag of 0 or below: sub-shader 0. A tag value of 0 or
// below is looked up in the shader's own tags; still none, or no sub-shader of the replacement
// with that value: -1, which is not drawn.
int ResolveReplacementSubShader(const Shader& shader, const Shader* replacement, int tagID, int tagValue);

// The current quality level's "softVegetation" switch; off without quality settings.
bool GetSoftVegetation();
// A pass whose "RequireOptions" tag names "SoftVegetation".
bool PassRequiresSoftVegetation(const ShaderLab::Pass& pass);
// Whether the pass of the material's shader may be drawn under the current quality level.
bool IsPassAllowedBySoftVegetation(int passIndex, const Material& material);

// Hands the object-to-world matrix and its transform-type flags to the current device.
void SetupObjectMatrix(const Matrix4x4f& matrix, uint32_t transformType);
