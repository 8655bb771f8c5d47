// The player on the default data set: the scene's skinned flag, skinned on the CPU while the
// device offers no GPU skinning, gives the same vertices when the OpenGL ES device skins its
// mesh, bones and influences with transform feedback, and through the built-in compute shader
// where the context runs compute programs, read back from the GPU; and the flag's renderer,
// with the capabilities switched on, draws those vertices skinned by the device, and skins on
// the CPU again without them or without the player settings' switch. Runs in a process of its
// own (the engine starts once); with COBBLE_TEST_GLES_LEVEL=3 the device asks for OpenGL ES 3.1,
// where the compute kernels must run, through the renderer too.
#include "Classes/PlayerBootTesting.h"
#include "Classes/Zizav/GlesHelper.h"
#include "Content/Manifest/engine/Garage.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GfxDevice/ComputeSkinning.h"
#include "Runtime/GfxDevice/GPUSkinning.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshSkinning.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace gpu_skinning_startup_tests
{
namespace
{
// The OpenGL ES 3 level this process asks for (0: the shell's).
int RequestedES3Level()
{
    const char* level = std::getenv("COBBLE_TEST_GLES_LEVEL");
    return level != nullptr ? std::atoi(level) : 0;
}

// The engine starts once per process: the cases share one boot of the data set at the requested
// level and the scene's skinned flag. Each case skins on the main display's context in a step of
// its own; TearDown puts the capabilities and the player settings' switch back.
class GPUSkinningStartup : public ::testing::Test
{
protected:
    static void TearDownTestSuite()
    {
        if (s_Harness != nullptr)
        {
            EXPECT_TRUE(s_Harness->Frames(2));
            s_Harness->Terminate();
            EXPECT_FALSE(s_Harness->AbortReason().has_value());
            delete s_Harness;
            s_Harness = nullptr;
        }
        delete s_Bundle;
        s_Bundle = nullptr;
        SetRequestedES3LevelForTesting(0);
    }

    void SetUp() override
    {
        if (!s_Prepared)
        {
            s_Prepared = true;
            Prepare();
        }
        ASSERT_TRUE(s_Ready);
        m_PlayerSwitch = GetPlayerSettings().gpuSkinning;
    }

    void TearDown() override
    {
        if (!s_Ready)
            return;
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasGPUSkinning = false;
        caps.hasComputeSkinning = false;
        GetPlayerSettings().gpuSkinning = m_PlayerSwitch;
    }

    static void Prepare()
    {
        s_Requested = RequestedES3Level();
        SetRequestedES3LevelForTesting(s_Requested);
        s_Bundle = new PlayerBundle(COBBLE_DEFAULT_DATA);
        s_Harness = new plat::testing::LifecycleHarness(s_Bundle->Options());
        ASSERT_TRUE(BootTestScene(*s_Harness));
        ASSERT_TRUE(s_Harness->Frames(2));
        RuntimeScene* scene = GetSceneManager().GetActiveScene();
        ASSERT_NE(nullptr, scene);
        GameObject* flag = scene->FindRoot(Manifest::Garage::kSkinnedFlag);
        ASSERT_NE(nullptr, flag);
        s_Renderer = flag->QueryComponent<SkinnedMeshRenderer>();
        ASSERT_NE(nullptr, s_Renderer);
        s_Ready = true;
    }

    // The flag skinned on the CPU (the device offering no GPU skinning), and its skinning job.
    struct CpuSkin
    {
        dynamic_array<uint8_t> vertices;
        SkinJobBlock* block = nullptr;
        int vertexCount = 0;
        bool normals = false;
        int bones = 0;
        uint32_t influenceSize = 0;
        int outFloats = 3;
        uint32_t stride = 0;
    };
    static void SkinOnCpu(CpuSkin& skin)
    {
        ASSERT_FALSE(s_Renderer->CanUseGPUSkinning());
        ASSERT_TRUE(s_Renderer->SkinNow());
        skin.vertices = s_Renderer->GetSkinnedVertices();
        ASSERT_FALSE(skin.vertices.empty());
        skin.block = s_Renderer->PrepareSkin(SkinnedMeshRenderer::kLeaveOutputBuffer);
        ASSERT_NE(nullptr, skin.block);
        ASSERT_GT(skin.block->boneCount, 0);
        skin.vertexCount = skin.block->vertexCount;
        skin.normals = skin.block->hasNormals != 0 && skin.block->normalOffset == 12;
        skin.bones = skin.block->bonesPerVertex;
        skin.influenceSize = uint32_t(skin.bones == 1 ? 4 : skin.bones * 8) * uint32_t(skin.vertexCount);
        skin.outFloats = skin.normals ? 6 : 3;
        skin.stride = uint32_t(skin.vertices.size()) / uint32_t(skin.vertexCount);
    }

    // Each vertex's floats as the CPU skinned them.
    static void ExpectAsOnTheCpu(const CpuSkin& skin, const std::vector<float>& floats, const char* path)
    {
        for (int v = 0; v < skin.vertexCount; ++v)
            for (int f = 0; f < skin.outFloats; ++f)
            {
                float expected;
                memcpy(&expected, skin.vertices.data() + size_t(v) * skin.stride + size_t(f) * 4, 4);
                EXPECT_NEAR(expected, floats[size_t(v * skin.outFloats + f)], 1e-4f) << path << "vertex " << v << " float " << f;
            }
    }

    static inline PlayerBundle* s_Bundle = nullptr;
    static inline plat::testing::LifecycleHarness* s_Harness = nullptr;
    static inline bool s_Prepared = false;
    static inline bool s_Ready = false;
    static inline int s_Requested = 0;
    static inline SkinnedMeshRenderer* s_Renderer = nullptr;
    bool m_PlayerSwitch = false;
};

TEST_F(GPUSkinningStartup, TheDeviceRunsTheRequestedLevelWithComputeFromOpenGLES31Only)
{
    if (s_Requested == kGLLevelES31)
    {
        // Mesa's context runs OpenGL ES 3.1 and above: the device has compute at that level.
        EXPECT_EQ(kGLLevelES31, GetGfxDevice().GetGLLevel());
        EXPECT_NE(0u, GetGraphicsCaps().shaderCaps & kShaderCapsCompute);
    }
    else if (GetGfxDevice().GetGLLevel() != kGLLevelES20)
    {
        // The shell's API 3 is OpenGL ES 3.0: no compute.
        EXPECT_EQ(kGLLevelES30, GetGfxDevice().GetGLLevel());
        EXPECT_EQ(0u, GetGraphicsCaps().shaderCaps & kShaderCapsCompute);
    }
}

// Without the capability the frames skinned the flag on the CPU, with no device pose buffer.
TEST_F(GPUSkinningStartup, WithoutTheCapabilityTheFlagIsSkinnedOnTheCPUWithNoPoseBuffer)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        ContextScopeGLES scope(GetMainDisplayContextGLES());
        EXPECT_EQ(nullptr, GetGfxDevice().CreateGPUSkinPoseBuffer());
        CpuSkin skin;
        SkinOnCpu(skin);
        if (skin.block != nullptr)
            skin.block->Release();
    }));
}

// The device skins the flag's mesh, bones and influences with transform feedback into a buffer
// that, read back, holds the CPU's vertices.
TEST_F(GPUSkinningStartup, APoseBufferSkinsTheFlagByTransformFeedbackAsTheCPUDoes)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        ContextScopeGLES scope(GetMainDisplayContextGLES());
        GfxDevice& device = GetGfxDevice();
        CpuSkin skin;
        SkinOnCpu(skin);
        if (HasFatalFailure())
            return;
        SkinJobBlock* block = skin.block;
        if (device.GetGLLevel() < 2)
        {
            block->Release();
            GTEST_SKIP() << "no transform feedback on OpenGL ES 2.0";
        }
        GetGraphicsCaps().hasGPUSkinning = true;
        GPUSkinPoseBuffer* pose = device.CreateGPUSkinPoseBuffer();
        GetGraphicsCaps().hasGPUSkinning = false;
        ASSERT_NE(nullptr, pose);
        auto makeBuffer = [&](const void* data, uint32_t size, uint32_t stride) {
            GfxBufferDesc desc;
            desc.size = size;
            desc.stride = stride;
            return device.CreateBuffer(desc, data);
        };
        const int vertices = skin.vertexCount;
        GfxBuffer* source = makeBuffer(block->source, uint32_t(block->inStride * vertices), uint32_t(block->inStride));
        GfxBuffer* influences = makeBuffer(block->influences, skin.influenceSize, 0);
        GfxBuffer* output = makeBuffer(nullptr, uint32_t(skin.outFloats * 4 * vertices), uint32_t(skin.outFloats * 4));
        SkinInfo* info = new SkinInfo;
        info->bones = block->palette;
        info->boneCount = block->boneCount;
        info->destroy = [](SkinInfo* self) { delete self; };
        device.UpdateSkinPoseBuffer(pose, *info);
        SkinJobDescription job;
        job.source = VertexStreamSource {source, uint32_t(block->inStride)};
        job.influences = influences;
        job.pose = pose;
        job.output = output;
        job.vertexCount = vertices;
        job.bonesPerVertex = skin.bones;
        job.channels = kSkinPosition | (skin.normals ? kSkinNormal : 0u);
        device.SkinWithPoseBuffer(job);
        std::vector<float> gpu(size_t(skin.outFloats * vertices), -99.0f);
        device.GetBufferData(output, gpu.data(), 0, int(gpu.size() * 4));
        ExpectAsOnTheCpu(skin, gpu, "");
        device.DeleteGPUSkinPoseBuffer(pose);
        device.DeleteBuffer(source);
        device.DeleteBuffer(influences);
        device.DeleteBuffer(output);
        block->Release();
    }));
}

// Through the built-in compute shader where the context runs compute programs: the bones in a
// buffer of their own, the source packed as the kernel reads it. A channel the kernels do not
// skin (colour) leaves the output as it was.
TEST_F(GPUSkinningStartup, TheBuiltInComputeShaderSkinsTheFlagAsTheCPUDoes)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        ContextScopeGLES scope(GetMainDisplayContextGLES());
        GfxDevice& device = GetGfxDevice();
        CpuSkin skin;
        SkinOnCpu(skin);
        if (HasFatalFailure())
            return;
        SkinJobBlock* block = skin.block;
        if (device.GetGLLevel() < 2)
        {
            block->Release();
            GTEST_SKIP() << "no transform feedback on OpenGL ES 2.0";
        }
        if ((GetGraphicsCaps().shaderCaps & kShaderCapsCompute) != 0)
        {
            const int vertices = skin.vertexCount, outFloats = skin.outFloats;
            auto computeBuffer = [&](const void* data, uint32_t size) {
                GfxBufferDesc desc;
                desc.size = size;
                desc.target = 4;
                desc.stride = 4;
                desc.computeBufferID = device.CreateComputeBufferID();
                return device.CreateBuffer(desc, data);
            };
            std::vector<float> packed(size_t(outFloats * vertices));
            for (int v = 0; v < vertices; ++v)
            {
                const uint8_t* at = static_cast<const uint8_t*>(block->source) + size_t(v) * size_t(block->inStride);
                memcpy(&packed[size_t(v * outFloats)], at, 12);
                if (skin.normals)
                    memcpy(&packed[size_t(v * outFloats + 3)], at + block->normalOffset, 12);
            }
            GfxBuffer* packedSource = computeBuffer(packed.data(), uint32_t(packed.size() * 4));
            GfxBuffer* influences = computeBuffer(block->influences, skin.influenceSize);
            std::vector<float> sentinel(size_t(outFloats * vertices), -99.0f);
            GfxBuffer* skinned = computeBuffer(sentinel.data(), uint32_t(sentinel.size() * 4));
            BoneBufferHolder holder;
            SkinInfo* bonesInfo = new SkinInfo;
            bonesInfo->bones = block->palette;
            bonesInfo->boneCount = block->boneCount;
            bonesInfo->destroy = [](SkinInfo* self) { delete self; };
            UpdateBoneBuffer(holder, *bonesInfo);
            ASSERT_NE(nullptr, holder.buffer);
            EXPECT_EQ(uint32_t(block->boneCount * 64), holder.buffer->GetDesc().size);
            const uint32_t channels = kSkinPosition | (skin.normals ? kSkinNormal : 0u);
            device.SkinOnGPU(&packedSource, influences, &holder, skinned, vertices, skin.bones, channels | 0x4u);
            std::vector<float> untouched(sentinel.size(), 0.0f);
            device.GetBufferData(skinned, untouched.data(), 0, int(untouched.size() * 4));
            EXPECT_EQ(sentinel, untouched);
            device.SkinOnGPU(&packedSource, influences, &holder, skinned, vertices, skin.bones, channels);
            std::vector<float> computed(sentinel.size(), -99.0f);
            device.GetBufferData(skinned, computed.data(), 0, int(computed.size() * 4));
            ExpectAsOnTheCpu(skin, computed, "compute: ");
            ReleaseBoneBuffer(holder);
            EXPECT_EQ(nullptr, holder.buffer);
            device.DeleteBuffer(packedSource);
            device.DeleteBuffer(influences);
            device.DeleteBuffer(skinned);
        }
        block->Release();
    }));
}

// The renderer itself skins on the device once the capabilities offer it, and the buffer it
// draws in place of the first stream holds the CPU's vertices; with the capability but the player
// settings' switch off, and without the capability, the CPU path again, with no error.
TEST_F(GPUSkinningStartup, TheRendererSkinsOnTheDeviceWhenOfferedAndOnTheCPUOtherwise)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        ContextScopeGLES scope(GetMainDisplayContextGLES());
        GfxDevice& device = GetGfxDevice();
        CpuSkin skin;
        SkinOnCpu(skin);
        if (HasFatalFailure())
            return;
        skin.block->Release();
        if (device.GetGLLevel() < 2)
            GTEST_SKIP() << "no transform feedback on OpenGL ES 2.0";
        SkinnedMeshRenderer* renderer = s_Renderer;
        PlayerSettings& player = GetPlayerSettings();
        const dynamic_array<uint8_t>& cpu = skin.vertices;
        const uint32_t cpuStride = skin.stride;
        GraphicsCaps& caps = GetGraphicsCaps();
        const size_t streamFloats = cpu.size() / 4;
        auto expectDrawnEqualsCpu = [&](const char* path) {
            GfxBuffer* drawn = renderer->GetSkinnedBuffer();
            ASSERT_NE(nullptr, drawn) << path;
            ASSERT_EQ(cpu.size(), drawn->GetSize()) << path;
            std::vector<float> got(streamFloats, -99.0f);
            device.GetBufferData(drawn, got.data(), 0, int(got.size() * 4));
            for (size_t f = 0; f < streamFloats; ++f)
            {
                float expected;
                memcpy(&expected, cpu.data() + f * 4, 4);
                EXPECT_NEAR(expected, got[f], 1e-4f) << path << ": vertex " << f / (cpuStride / 4) << " float " << f % (cpuStride / 4);
            }
        };
        caps.hasGPUSkinning = true;
        player.gpuSkinning = true;
        ASSERT_TRUE(renderer->SkinNow());
        EXPECT_TRUE(renderer->CanUseGPUSkinning());
        ASSERT_NE(nullptr, renderer->GetSkinnedBuffer());
        EXPECT_EQ(3u, renderer->GetSkinnedBuffer()->GetDesc().usage) << "transform feedback writes the drawn buffer";
        expectDrawnEqualsCpu("transform feedback");
        if (s_Requested == kGLLevelES31)
        {
            ASSERT_NE(0u, caps.shaderCaps & kShaderCapsCompute);
        }
        if ((caps.shaderCaps & kShaderCapsCompute) != 0)
        {
            caps.hasComputeSkinning = true;
            // As a device offering compute skinning at load would have uploaded it.
            renderer->GetMesh()->SetChannelsDirty(kShaderChannelsVertexBit, false);
            ASSERT_TRUE(renderer->SkinNow());
            ASSERT_NE(nullptr, renderer->GetSkinnedBuffer());
            EXPECT_NE(0u, renderer->GetSkinnedBuffer()->GetDesc().computeBufferID.m_ID) << "the compute kernel writes the drawn buffer";
            expectDrawnEqualsCpu("compute");
            caps.hasComputeSkinning = false;
        }
        auto expectCpuPath = [&](const char* path) {
            EXPECT_FALSE(renderer->CanUseGPUSkinning()) << path;
            ASSERT_TRUE(renderer->SkinNow()) << path;
            ASSERT_NE(nullptr, renderer->GetSkinnedBuffer()) << path;
            EXPECT_EQ(1u, renderer->GetSkinnedBuffer()->GetDesc().usage) << path;
            expectDrawnEqualsCpu(path);
        };
        player.gpuSkinning = false;
        expectCpuPath("CPU, switched off");
        player.gpuSkinning = true;
        caps.hasGPUSkinning = false;
        expectCpuPath("CPU");
    }));
}
}
}
