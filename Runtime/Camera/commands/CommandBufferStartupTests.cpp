// The player on the default data set: the garage camera runs a command buffer after its opaque
// objects that sets the shipped skinning compute shader's values and buffers and dispatches it.
// On OpenGL ES 3 the kernel writes the skinned positions, read back from the device; on ES 2,
// which has no compute, the device's refusal is logged and the output is left alone. Runs in a
// process of its own (the engine starts once), on OpenGL ES 3 and on ES 2.
#include "Classes/PlayerBootTesting.h"
#include "Content/Manifest/engine/ComputeShaders.h"
#include "Content/Manifest/engine/Garage.h"
#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/Camera/commands/RenderingCommandBuffer.h"
#include "Runtime/GfxDevice/ComputeSkinning.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GPUSkinning.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Scripting/BuiltinResourceManager.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderLab/ComputeShader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace command_buffer_startup_tests
{
namespace
{
using frameprobe::FindSceneRoot;

// The camera event after the forward opaque objects, which every frame of the garage reaches.
constexpr int kAfterForwardOpaque = 12;
// Small enough to check by hand, and used for the buffer sizes, the kernel's vertex count and the
// number of groups.
constexpr int kVertexCount = 5;

// Matches the way the command is read back: shader at byte 0, name at 4, byte count at 8 and the
// value itself from 12. The count must equal the size of the value, because the reader steps over
// the block by it.
struct ValueBlock
{
    int32_t shader, name, bytes;
    uint32_t value;
};
// The name at byte 0 and the value at byte 4, as the global float command reads them.
struct FloatBlock
{
    int32_t name;
    float value;
};

// The fresh compute ID in the description is what the wrappers below pick up again through
// GetDesc. The caller owns the buffer and hands it back with DeleteBuffer.
GfxBuffer* MakeComputeBuffer(const void* data, size_t bytes)
{
    GfxBufferDesc desc;
    desc.size = uint32_t(bytes);
    desc.target = 4;
    desc.stride = 4;
    desc.computeBufferID = GetGfxDevice().CreateComputeBufferID();
    return GetGfxDevice().CreateBuffer(desc, data);
}

TEST(CommandBufferStartup, TheCameraDispatchesTheShippedSkinningKernelThroughItsCommandBuffer)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    {
        // Lives in an inner scope so that the engine is shut down before the bundle it was started
        // from goes away.
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness));
        ASSERT_TRUE(harness.Frames(2));

        GameObject* eye = FindSceneRoot(Manifest::Garage::kCamera);
        ASSERT_NE(nullptr, eye);
        Camera* camera = eye->QueryComponent<Camera>();
        ASSERT_NE(nullptr, camera);
        Object* found = GetBuiltinResourceManager().GetResource(TypeOf<ComputeShader>(), Manifest::ComputeShaders::kSkinning);
        // The cast gives null both when the resource was not found and when it is of another type,
        // so one assertion covers the two.
        ComputeShader* shader = dynamic_cast<ComputeShader*>(found);
        ASSERT_NE(nullptr, shader);
        // Decides which buffers are made as well as which outcome is expected.
        const bool compute = (GetGraphicsCaps().shaderCaps & kShaderCapsCompute) != 0;

        // One bone, a translation; every vertex follows it alone.
        Matrix4x4f bone;
        bone.SetTranslate(Vector3f(1.0f, 2.0f, 3.0f));
        std::vector<float> source(kVertexCount * 3);
        // The coordinates count up by halves, so vertex 1 is (1.5, 2, 2.5) and the bone must move
        // it to (2.5, 4, 5.5).
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = 0.5f * float(i);
        const std::vector<uint32_t> skin(kVertexCount, 0u);
        // No expected position is negative, so a value the kernel left unwritten shows up as a
        // mismatch.
        const std::vector<float> untouched(source.size(), -99.0f);
        GfxBuffer* bones = compute ? MakeComputeBuffer(bone.GetPtr(), 64) : nullptr;
        GfxBuffer* vertices = compute ? MakeComputeBuffer(source.data(), source.size() * 4) : nullptr;
        GfxBuffer* influences = compute ? MakeComputeBuffer(skin.data(), skin.size() * 4) : nullptr;
        GfxBuffer* output = compute ? MakeComputeBuffer(untouched.data(), untouched.size() * 4) : nullptr;
        // Without compute the wrapper holds no device buffer and an empty ID, so the same commands
        // can still be recorded and reach the device's refusal.
        const auto wrap = [](GfxBuffer* buffer) { return ComputeBuffer(0, buffer, buffer != nullptr ? buffer->GetDesc().computeBufferID : ComputeBufferID()); };
        // The commands store the addresses of these four locals, not copies, so they must outlive
        // the frame that executes the buffer.
        ComputeBuffer boneBuffer = wrap(bones), vertexBuffer = wrap(vertices), skinBuffer = wrap(influences), outputBuffer = wrap(output);

        RenderingCommandBuffer* buffer = ZIZAV_NEW(RenderingCommandBuffer, kMemRenderer)("Startup skinning");
        const int32_t id = shader->GetInstanceID();
        const int kernel = ComputeSkinningKernel(1, kSkinPosition);
        // The value and the bindings are appended before the dispatch because the stream runs in
        // the order it was written.
        const ValueBlock count {id, ShaderLab::GetPropertyID("g_VertCount"), 4, kVertexCount};
        buffer->AppendCommand(RenderCommandType::SetComputeValueParam, &count, sizeof(count));
        const std::pair<const char*, ComputeBuffer*> bindings[4] = {
            {"g_mBones", &boneBuffer}, {"g_SourceVBO", &vertexBuffer}, {"g_SourceSkin", &skinBuffer}, {"g_MeshVertsOut", &outputBuffer}};
        for (const auto& [name, bound] : bindings)
        {
            const SetComputeBufferParamBlock block {id, kernel, ShaderLab::GetPropertyID(name), bound};
            buffer->AppendCommand(RenderCommandType::SetComputeBufferParam, &block, sizeof(block));
        }
        // With a null argument buffer the group counts in the block are used, not counts read from
        // the device.
        const DispatchComputeBlock dispatch {id, kernel, ComputeSkinningGroups(kVertexCount), 1, 1, nullptr, 0};
        buffer->AppendCommand(RenderCommandType::DispatchCompute, &dispatch, sizeof(dispatch));
        // Runs after the dispatch in the same execution: the stream went on in order.
        const int marker = ShaderLab::GetPropertyID("_StartupCommandBufferRan");
        const FloatBlock ran {marker, 7.0f};
        buffer->AppendCommand(RenderCommandType::SetGlobalFloat, &ran, sizeof(ran));
        camera->AddCommandBuffer(kAfterForwardOpaque, *buffer);
        // Drops the reference held since creation; the camera's own keeps the buffer alive for the
        // next frame.
        buffer->Release();

        // Starts after the setup, so the messages judged below come from the frame that runs the
        // buffer.
        ScopedLogCapture log;
        ASSERT_TRUE(harness.Frames(1));
        const ShaderPropertySheet& globals = GetGlobalShaderProperties();
        const int ranAt = globals.FindPropertyIndex(marker, ShaderPropertySheet::kKindFloat);
        // A negative index would mean the marker was never set, so this must hold before the value
        // is read by index.
        ASSERT_GE(ranAt, 0);
        EXPECT_EQ(7.0f, globals.GetFloatAt(ranAt));
        const std::vector<std::string> errors = log.Errors();
        const bool refused = std::find(errors.begin(), errors.end(), "Platform does not support compute shaders") != errors.end();
        if (compute)
        {
            EXPECT_TRUE(errors.empty()) << (errors.empty() ? std::string() : errors.front());
            std::vector<float> skinned(source.size(), 0.0f);
            GetGfxDevice().GetBufferData(output, skinned.data(), 0, int(skinned.size() * 4));
            for (int v = 0; v < kVertexCount; ++v)
                for (int c = 0; c < 3; ++c)
                    EXPECT_FLOAT_EQ(source[size_t(v * 3 + c)] + float(c + 1), skinned[size_t(v * 3 + c)]) << "vertex " << v << " axis " << c;
        }
        else
            EXPECT_TRUE(refused) << "no compute, yet no refusal";

        // The camera lets go of the commands before the buffers they name are deleted, so no later
        // frame can dispatch with them.
        camera->RemoveAllCommandBuffers();
        for (GfxBuffer* made : {bones, vertices, influences, output})
            if (made != nullptr)
                GetGfxDevice().DeleteBuffer(made);
    }
}
} // namespace
} // namespace command_buffer_startup_tests
