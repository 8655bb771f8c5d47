/*
 * Writes the GLSL source of the skinning compute kernels and packs them into one compute shader
 * object. Each kernel's text is put together from the bone count and the channels it carries, so
 * no kernel reads data its vertices lack. The buffer names and numbers stand both in the text and
 * in the serialized bindings, and the two must be changed together.
 */
#include "Tools/DataGen/writing/ComputeShaderContent.h"

#include "Content/Manifest/engine/ComputeShaders.h"
#include "Runtime/Shaders/ShaderLab/ComputeShader.h"

#include <string>

namespace
{
// The renderer id of the OpenGL ES device and the API level of ES 3.1, as the device reports them.
constexpr int kPlatformGLES = 11;
constexpr int kLevelES31 = 3;

// The number must repeat the one in the kernel's layout line: a buffer's binding, or for a plain
// value its uniform location.
ComputeShaderSerializedBinding Binding(const char* name, int bindPoint)
{
    ComputeShaderSerializedBinding binding;
    binding.name.assign(name);
    binding.bindPoint = bindPoint;
    return binding;
}

// Source vertices and output are packed floats: position, then normal, then tangent (xyz and
// w, w copied), as the kernel skins them. Influences: 1 bone its index; 2 and 4 bones the
// weights, then the indices. Bones are column-major matrices.
std::string SkinningKernelSource(int bones, bool normals, bool tangents)
{
    // Floats per vertex, the same for source and output: 3 for position alone, 6 with normals, 7
    // with tangents, 10 with both.
    const int stride = 3 + (normals ? 3 : 0) + (tangents ? 4 : 0);
    // Whole groups of 64 are dispatched, so the last may run past the vertices: 70 vertices take
    // two groups, and the 58 spare invocations must return before they write. The version line has
    // to stay first in the text.
    std::string s = "#version 310 es\n"
                    "layout(local_size_x = 64) in;\n"
                    "layout(location = 0) uniform uint g_VertCount;\n"
                    "layout(std430, binding = 0) readonly buffer Bones { mat4 g_mBones[]; };\n"
                    "layout(std430, binding = 1) readonly buffer Source { float g_SourceVBO[]; };\n"
                    "layout(std430, binding = 2) readonly buffer Skin { uint g_SourceSkin[]; };\n"
                    "layout(std430, binding = 3) writeonly buffer Out { float g_MeshVertsOut[]; };\n"
                    "void main()\n{\n"
                    "    uint v = gl_GlobalInvocationID.x;\n"
                    "    if (v >= g_VertCount)\n        return;\n";
    s += "    uint at = v * " + std::to_string(stride) + "u;\n";
    if (bones == 1)
        s += "    mat4 m = g_mBones[g_SourceSkin[v]];\n";
    else
    {
        const std::string n = std::to_string(bones);
        // Each vertex has as many weights as bones, then as many indices. With two bones, vertex 3
        // starts at 12: weights at 12 and 13, indices at 14 and 15. The sum is not divided by the
        // total, so the weights should add up to one.
        s += "    uint w = v * " + std::to_string(bones * 2) + "u;\n"
                                                               "    mat4 m = g_mBones[g_SourceSkin[w + " +
             n + "u]] * uintBitsToFloat(g_SourceSkin[w]);\n";
        // The other bones count only with a weight above zero, so the index of an unused influence
        // is never used to read a matrix. With four bones, b = 3 takes its weight at w + 3 and its
        // index at w + 7.
        for (int b = 1; b < bones; ++b)
        {
            const std::string i = std::to_string(b);
            s += "    if (uintBitsToFloat(g_SourceSkin[w + " + i + "u]) > 0.0)\n"
                                                                   "        m += g_mBones[g_SourceSkin[w + " +
                 std::to_string(bones + b) + "u]] * uintBitsToFloat(g_SourceSkin[w + " + i + "u]);\n";
        }
    }
    s += "    vec3 p = (m * vec4(g_SourceVBO[at], g_SourceVBO[at + 1u], g_SourceVBO[at + 2u], 1.0)).xyz;\n"
         "    g_MeshVertsOut[at] = p.x;\n    g_MeshVertsOut[at + 1u] = p.y;\n    g_MeshVertsOut[at + 2u] = p.z;\n";
    // Offset of the next channel in the vertex: tangents start at 3 without normals and at 6 with
    // them.
    int next = 3;
    if (normals)
    {
        const std::string o = std::to_string(next);
        // The fourth component 0 leaves the bones' translation out, unlike the 1 used for
        // positions. The result is not normalized.
        s += "    vec3 n = (m * vec4(g_SourceVBO[at + " + o + "u], g_SourceVBO[at + " + std::to_string(next + 1) + "u], g_SourceVBO[at + " +
             std::to_string(next + 2) + "u], 0.0)).xyz;\n";
        for (int c = 0; c < 3; ++c)
            s += "    g_MeshVertsOut[at + " + std::to_string(next + c) + "u] = n[" + std::to_string(c) + "];\n";
        next += 3;
    }
    if (tangents)
    {
        s += "    vec3 t = (m * vec4(g_SourceVBO[at + " + std::to_string(next) + "u], g_SourceVBO[at + " + std::to_string(next + 1) +
             "u], g_SourceVBO[at + " + std::to_string(next + 2) + "u], 0.0)).xyz;\n";
        for (int c = 0; c < 3; ++c)
            s += "    g_MeshVertsOut[at + " + std::to_string(next + c) + "u] = t[" + std::to_string(c) + "];\n";
        s += "    g_MeshVertsOut[at + " + std::to_string(next + 3) + "u] = g_SourceVBO[at + " + std::to_string(next + 3) + "u];\n";
    }
    s += "}\n";
    return s;
}
}

ComputeShader& MakeSkinningComputeShader()
{
    ComputeShader& shader = *CreateObjectOfType<ComputeShader>();
    shader.SetName(Manifest::ComputeShaders::kSkinning);
    ComputeShaderSerializedVariant variant;
    variant.platform = kPlatformGLES;
    variant.apiVersion = kLevelES31;
    const char* const channelNames[4] = {"", "Normals", "Tangents", "NormalsTangents"};
    // Kernels are addressed by their place in this list, so the order of both loops matters: 2
    // bones with both channels is 1 * 4 + 3 = 7. Bit 1 of channels means normals and bit 2
    // tangents, matching channelNames.
    for (int bones : {1, 2, 4})
        for (int channels = 0; channels < 4; ++channels)
        {
            ComputeShaderSerializedKernel kernel;
            kernel.name.assign(("main" + std::to_string(bones) + "Bone" + channelNames[channels]).c_str());
            kernel.code.assign(SkinningKernelSource(bones, (channels & 1) != 0, (channels & 2) != 0).c_str());
            kernel.buffers.push_back(Binding("g_mBones", 0));
            kernel.buffers.push_back(Binding("g_SourceVBO", 1));
            kernel.buffers.push_back(Binding("g_SourceSkin", 2));
            kernel.readWrite.push_back(Binding("g_MeshVertsOut", 3));
            // This 0 is a uniform location and does not clash with the bone buffer's binding 0.
            kernel.values.push_back(Binding("g_VertCount", 0));
            variant.kernels.push_back(kernel);
        }
    // The variant is copied in here, so it must already hold all its kernels.
    shader.GetSerializedVariants().push_back(variant);
    return shader;
}
