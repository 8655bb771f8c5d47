/*
 * Runs each of the twelve skinning kernels on a real graphics device and compares every output
 * float with a sum computed on the CPU. The fixture restarts the object system around the device
 * and skips when compute shaders are missing. The test uploads one set of bones, then for each
 * kernel builds vertices and influences, dispatches, reads the output back and checks it.
 */
#include "Tools/DataGen/writing/ComputeShaderContent.h"

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/GfxDevice/ComputeSkinning.h"
#include "Runtime/GfxDevice/GPUSkinning.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESTesting.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/ComputeShader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// The built-in skinning kernels on a real OpenGL ES 3.1 context, against the skinning sum
// computed here: every bone count with every set of channels.
class SkinningComputeShaderTests : public gles_testing::GfxDeviceGLESTests
{
protected:
    int Level() const override { return kGLLevelES31; }

    // The object system and its types must be ready before the base class sets up the device and
    // before the test creates a ComputeShader.
    void SetUp() override
    {
        Object::ShutdownObjectSystem();
        Object::InitializeObjectSystem();
        EditorExtension::RegisterClass();
        NamedObject::RegisterClass();
        ComputeShader::RegisterClass();
        InitializeRuntimeTypes();
        gles_testing::GfxDeviceGLESTests::SetUp();
        // The base SetUp may have skipped or failed, and the capabilities below are then not worth
        // asking for.
        if (IsSkipped() || HasFatalFailure())
            return;
        if (m_ES2 || (GetGraphicsCaps().shaderCaps & kShaderCapsCompute) == 0)
            GTEST_SKIP() << "the context has no compute shaders";
    }

    // Runs after a skipped SetUp too. The objects are listed first and then deleted while the
    // device and the object system still exist; only after that are those two taken down.
    void TearDown() override
    {
        dynamic_array<Object*> live(kMemTempAlloc);
        Object::FindObjectsOfType(TypeOf<Object>(), live);
        for (Object* object : live)
            DeleteObjectLocked(object);
        gles_testing::GfxDeviceGLESTests::TearDown();
        Object::ShutdownObjectSystem();
    }

    // Takes the size in bytes, so callers multiply their element counts by 4. Each buffer gets a
    // compute id of its own, and the data is its starting content.
    GfxBuffer* ComputeBuffer(const void* data, size_t bytes)
    {
        GfxBufferDesc desc;
        desc.size = uint32_t(bytes);
        desc.target = 4;
        desc.stride = 4;
        desc.computeBufferID = m_Device->CreateComputeBufferID();
        GfxBuffer* buffer = m_Device->CreateBuffer(desc, data);
        m_Buffers.push_back(buffer);
        return buffer;
    }
};

TEST_F(SkinningComputeShaderTests, EveryKernelSkinsAsTheWeightedBoneSum)
{
    ComputeShader& shader = MakeSkinningComputeShader();
    // More than one group of 64, so the second group has only 6 vertices and the kernel's check
    // against g_VertCount is exercised.
    const int vertexCount = 70;
    std::vector<Matrix4x4f> bones(3);
    for (int b = 0; b < 3; ++b)
    {
        // Each bone gets its own position, rotation and stretch, so a wrong index changes the
        // result: bone 0 sits at (0, 0, -1) unstretched, bone 2 at (2, 1, -1) with an x scale of
        // 1.2.
        bones[size_t(b)].SetTRS(Vector3f(float(b), 0.5f * float(b), -1.0f), Normalize(Quaternionf(0.1f * float(b), 0.2f, 0.0f, 1.0f)),
            Vector3f(1.0f + 0.1f * float(b), 1.0f, 1.0f));
    }
    BoneBufferHolder holder;
    SkinInfo pose;
    pose.bones = bones.data();
    pose.boneCount = 3;
    // The bones are uploaded once and shared by all the kernels, then released at the end.
    UpdateBoneBuffer(holder, pose);
    ASSERT_NE(nullptr, holder.buffer);
    for (int bonesPerVertex : {1, 2, 4})
        for (uint32_t extra : {0u, uint32_t(kSkinNormal), uint32_t(kSkinTangent), uint32_t(kSkinNormal | kSkinTangent)})
        {
            const uint32_t channels = kSkinPosition | extra;
            const bool normals = (channels & kSkinNormal) != 0, tangents = (channels & kSkinTangent) != 0;
            const int stride = 3 + (normals ? 3 : 0) + (tangents ? 4 : 0);
            std::vector<float> source(size_t(stride * vertexCount));
            // Values run from -2 to 2 in quarter steps and repeat every 17 floats, which no stride
            // divides, so neighbouring vertices differ. The cast to int comes before the
            // subtraction because an unsigned remainder below 8 would wrap round. Float 20 is (3 -
            // 8) * 0.25 = -1.25.
            for (size_t i = 0; i < source.size(); ++i)
                source[i] = float(int(i % 17) - 8) * 0.25f;
            // Influences: one bone its index; two and four the weights, then the indices.
            std::vector<uint32_t> skin;
            std::vector<Matrix4x4f> blended(size_t(vertexCount), Matrix4x4f(Matrix4x4f::identity));
            for (int v = 0; v < vertexCount; ++v)
            {
                Matrix4x4f m;
                if (bonesPerVertex == 1)
                {
                    skin.push_back(uint32_t(v % 3));
                    m = bones[size_t(v % 3)];
                }
                else
                {
                    // Both sets of weights add up to one. They are unequal for four bones, so
                    // weights in the wrong order would show.
                    float weights[4] = {0.5f, 0.5f, 0.0f, 0.0f};
                    if (bonesPerVertex == 4)
                    {
                        weights[0] = 0.4f, weights[1] = 0.3f, weights[2] = 0.2f, weights[3] = 0.1f;
                    }
                    for (int k = 0; k < bonesPerVertex; ++k)
                    {
                        uint32_t bits;
                        // The buffer holds unsigned integers, so the weight's bits are copied
                        // unchanged; the kernel turns them back with uintBitsToFloat.
                        std::memcpy(&bits, &weights[k], 4);
                        skin.push_back(bits);
                    }
                    // With four influences over three bones the last repeats the first: vertex 5
                    // uses bones 2, 0, 1, 2, so bone 2 counts with 0.4 + 0.1 = 0.5. Repeated bones
                    // have to add up.
                    for (int k = 0; k < bonesPerVertex; ++k)
                        skin.push_back(uint32_t((v + k) % 3));
                    // Cleared because the weighted matrices are added onto it, element by element
                    // as in the kernel.
                    m.SetZero();
                    for (int k = 0; k < bonesPerVertex; ++k)
                        for (int e = 0; e < 16; ++e)
                            m.GetPtr()[e] += bones[size_t((v + k) % 3)].GetPtr()[e] * weights[k];
                }
                blended[size_t(v)] = m;
            }
            GfxBuffer* in = ComputeBuffer(source.data(), source.size() * 4);
            GfxBuffer* influences = ComputeBuffer(skin.data(), skin.size() * 4);
            // The output starts at a value the skinning cannot give here, so a float the kernel
            // leaves unwritten fails the comparison.
            std::vector<float> out(source.size(), -99.0f);
            GfxBuffer* output = ComputeBuffer(out.data(), out.size() * 4);

            // The number comes from the engine's own choice of kernel, so this also checks that
            // the shader lists its kernels in the order the engine expects. Three bone counts with
            // four channel sets give the limit of 12.
            const int kernel = ComputeSkinningKernel(bonesPerVertex, channels);
            ASSERT_GE(kernel, 0);
            ASSERT_LT(kernel, 12);
            const uint32_t count = uint32_t(vertexCount);
            ASSERT_TRUE(shader.SetValueParam(kernel, ShaderLab::GetPropertyID("g_VertCount"), &count, 4));
            ASSERT_TRUE(shader.SetBufferParam(kernel, ShaderLab::GetPropertyID("g_mBones"), holder.buffer));
            ASSERT_TRUE(shader.SetBufferParam(kernel, ShaderLab::GetPropertyID("g_SourceVBO"), in));
            ASSERT_TRUE(shader.SetBufferParam(kernel, ShaderLab::GetPropertyID("g_SourceSkin"), influences));
            ASSERT_TRUE(shader.SetBufferParam(kernel, ShaderLab::GetPropertyID("g_MeshVertsOut"), output));
            ASSERT_TRUE(shader.DispatchComputeShader(kernel, ComputeSkinningGroups(vertexCount), 1, 1)) << kernel;
            // Reads the result back over the starting values in out.
            m_Device->GetBufferData(output, out.data(), 0, int(out.size() * 4));
            for (int v = 0; v < vertexCount; ++v)
            {
                const float* at = &source[size_t(v * stride)];
                const Matrix4x4f& m = blended[size_t(v)];
                std::vector<float> expected;
                // A point takes the bones' translation with it; normals and tangents below go
                // through MultiplyVector3, which leaves it out, as the kernel does with its fourth
                // component.
                const Vector3f p = m.MultiplyPoint3(Vector3f(at[0], at[1], at[2]));
                expected.insert(expected.end(), {p.x, p.y, p.z});
                int next = 3;
                if (normals)
                {
                    const Vector3f n = m.MultiplyVector3(Vector3f(at[3], at[4], at[5]));
                    expected.insert(expected.end(), {n.x, n.y, n.z});
                    next = 6;
                }
                if (tangents)
                {
                    // The tangent starts at 3 or 6, depending on the normals before it, and its
                    // fourth float is expected back unchanged.
                    const Vector3f t = m.MultiplyVector3(Vector3f(at[next], at[next + 1], at[next + 2]));
                    expected.insert(expected.end(), {t.x, t.y, t.z, at[next + 3]});
                }
                // The tolerance allows for rounding differences between the device and the CPU.
                // The message names kernel, vertex and float, since one test covers all the
                // kernels.
                for (int f = 0; f < stride; ++f)
                    ASSERT_NEAR(expected[size_t(f)], out[size_t(v * stride + f)], 1e-4f)
                        << "kernel " << kernel << ", vertex " << v << ", float " << f;
            }
        }
    ReleaseBoneBuffer(holder);
}
}
