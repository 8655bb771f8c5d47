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
#include "Content/Manifest/Garage.h"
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

TEST(GPUSkinningStartup, TheSkinnedFlagSkinsOnTheGPUAsOnTheCPU)
{
    const int requested = RequestedES3Level();
    SetRequestedES3LevelForTesting(requested);
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    plat::testing::LifecycleHarness harness(bundle.Options());
    ASSERT_TRUE(BootTestScene(harness));
    ASSERT_TRUE(harness.Frames(2));
    if (requested == kGLLevelES31)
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
    PlayerSettings& player = GetPlayerSettings();
    const bool playerSwitch = player.gpuSkinning;

    RuntimeScene* scene = GetSceneManager().GetActiveScene();
    ASSERT_NE(nullptr, scene);
    GameObject* flag = scene->FindRoot(Manifest::Garage::kSkinnedFlag);
    ASSERT_NE(nullptr, flag);
    SkinnedMeshRenderer* renderer = flag->QueryComponent<SkinnedMeshRenderer>();
    ASSERT_NE(nullptr, renderer);

    ASSERT_TRUE(harness.Step([&] {
        ContextScopeGLES scope(GetMainDisplayContextGLES());
        GfxDevice& device = GetGfxDevice();
        // Without the capability the frames skinned it on the CPU, with no device pose buffer.
        ASSERT_FALSE(renderer->CanUseGPUSkinning());
        EXPECT_EQ(nullptr, device.CreateGPUSkinPoseBuffer());
        ASSERT_TRUE(renderer->SkinNow());
        const dynamic_array<uint8_t> cpu = renderer->GetSkinnedVertices();
        ASSERT_FALSE(cpu.empty());

        SkinJobBlock* block = renderer->PrepareSkin(SkinnedMeshRenderer::kLeaveOutputBuffer);
        ASSERT_NE(nullptr, block);
        ASSERT_GT(block->boneCount, 0);
        const int vertices = block->vertexCount;
        const bool normals = block->hasNormals != 0 && block->normalOffset == 12;
        const int bones = block->bonesPerVertex;
        const uint32_t influenceSize = uint32_t(bones == 1 ? 4 : bones * 8) * uint32_t(vertices);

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
        const int outFloats = normals ? 6 : 3;
        GfxBuffer* source = makeBuffer(block->source, uint32_t(block->inStride * vertices), uint32_t(block->inStride));
        GfxBuffer* influences = makeBuffer(block->influences, influenceSize, 0);
        GfxBuffer* output = makeBuffer(nullptr, uint32_t(outFloats * 4 * vertices), uint32_t(outFloats * 4));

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
        job.bonesPerVertex = bones;
        job.channels = kSkinPosition | (normals ? kSkinNormal : 0u);
        device.SkinWithPoseBuffer(job);

        std::vector<float> gpu(size_t(outFloats * vertices), -99.0f);
        device.GetBufferData(output, gpu.data(), 0, int(gpu.size() * 4));
        const uint32_t cpuStride = uint32_t(cpu.size()) / uint32_t(vertices);
        for (int v = 0; v < vertices; ++v)
            for (int f = 0; f < outFloats; ++f)
            {
                float expected;
                memcpy(&expected, cpu.data() + size_t(v) * cpuStride + size_t(f) * 4, 4);
                EXPECT_NEAR(expected, gpu[size_t(v * outFloats + f)], 1e-4f) << "vertex " << v << " float " << f;
            }
        device.DeleteGPUSkinPoseBuffer(pose);
        device.DeleteBuffer(source);
        device.DeleteBuffer(influences);
        device.DeleteBuffer(output);

        // Through the built-in compute shader where the context runs compute programs: the bones
        // in a buffer of their own, the source packed as the kernel reads it.
        if ((GetGraphicsCaps().shaderCaps & kShaderCapsCompute) != 0)
        {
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
                if (normals)
                    memcpy(&packed[size_t(v * outFloats + 3)], at + block->normalOffset, 12);
            }
            GfxBuffer* packedSource = computeBuffer(packed.data(), uint32_t(packed.size() * 4));
            GfxBuffer* skin = computeBuffer(block->influences, influenceSize);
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
            const uint32_t channels = kSkinPosition | (normals ? kSkinNormal : 0u);
            // A channel the kernels do not skin (colour) leaves the output as it was.
            device.SkinOnGPU(&packedSource, skin, &holder, skinned, vertices, bones, channels | 0x4u);
            std::vector<float> untouched(sentinel.size(), 0.0f);
            device.GetBufferData(skinned, untouched.data(), 0, int(untouched.size() * 4));
            EXPECT_EQ(sentinel, untouched);
            device.SkinOnGPU(&packedSource, skin, &holder, skinned, vertices, bones, channels);
            std::vector<float> computed(sentinel.size(), -99.0f);
            device.GetBufferData(skinned, computed.data(), 0, int(computed.size() * 4));
            for (int v = 0; v < vertices; ++v)
                for (int f = 0; f < outFloats; ++f)
                {
                    float expected;
                    memcpy(&expected, cpu.data() + size_t(v) * cpuStride + size_t(f) * 4, 4);
                    EXPECT_NEAR(expected, computed[size_t(v * outFloats + f)], 1e-4f) << "compute: vertex " << v << " float " << f;
                }
            ReleaseBoneBuffer(holder);
            EXPECT_EQ(nullptr, holder.buffer);
            device.DeleteBuffer(packedSource);
            device.DeleteBuffer(skin);
            device.DeleteBuffer(skinned);
        }
        block->Release();

        // The renderer itself skins on the device once the capabilities offer it, and the buffer
        // it draws in place of the first stream holds the CPU's vertices.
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
        if (requested == kGLLevelES31)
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
        // With the capability but the player settings' switch off, and without the capability,
        // the CPU path again, with no error.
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
        player.gpuSkinning = playerSwitch;
    }));
    ASSERT_TRUE(harness.Frames(2));
    harness.Terminate();
    EXPECT_FALSE(harness.AbortReason().has_value());
    SetRequestedES3LevelForTesting(0);
}
}
}
