#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/GfxDevice/GPUSkinning.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Graphics/Mesh/BlendshapePropertyBinding.h"
#include "Runtime/Graphics/Mesh/MeshSkinning.h"
#include "Runtime/Graphics/Mesh/MeshTesting.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRendererManager.h"
#include "Runtime/Graphics/renderer/RendererScene.h"
#include "Runtime/Misc/CRC32.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace
{
const Quaternionf kQuarterTurnZ(0.0f, 0.0f, std::sqrt(0.5f), std::sqrt(0.5f));

// Four vertices up the y axis; the lowest follows bone 0, the one at 1.5 both bones half each,
// the top two bone 1 (whose bind pose sits at y = 1).
const Vector3f kPositions[] = {{0, 0, 0}, {0, 1.5f, 0}, {0, 2, 0}, {1, 2, 0}};
const Vector3f kNormals[] = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
const BoneWeights4 kWeights[] = {{{1, 0, 0, 0}, {0, 0, 0, 0}}, {{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}}, {{1, 0, 0, 0}, {1, 0, 0, 0}}, {{1, 0, 0, 0}, {1, 0, 0, 0}}};

// Bone 1 turned a quarter about z around its joint at y = 1: (x, y) -> (1 - y, x) + (0, 1).
const Vector3f kSkinnedPositions[] = {{0, 0, 0}, {-0.25f, 1.25f, 0}, {-1, 1, 0}, {-1, 2, 0}};
const Vector3f kSkinnedNormals[] = {{1, 0, 0}, {0.5f, 0.5f, 0}, {0, 1, 0}, {0, 1, 0}};

Vector3f ReadVector(const dynamic_array<uint8_t>& bytes, size_t offset)
{
    Vector3f v;
    memcpy(&v, bytes.data() + offset, sizeof(v));
    return v;
}

// Skins from the device's own copies of what the GPU path hands it, as a device would.
class GpuSkinningDevice : public RecordingMeshDevice
{
public:
    void UpdateSkinBonePoses(GfxBuffer*, const SkinInfo& skin) override
    {
        poses.assign(skin.bones, skin.bones + skin.boneCount);
        skin.Release();
    }
    void SkinOnGPU(GfxBuffer** vertices, GfxBuffer* influences, BoneBufferHolder* holder, GfxBuffer* output, int vertexCount, int bonesPerVertex,
        uint32_t channels) override
    {
        ++gpuSkins;
        lastBones = bonesPerVertex;
        lastChannels = channels;
        EXPECT_NE(nullptr, holder->buffer);
        const uint32_t stride = vertices[0]->GetDesc().stride;
        const Buffer& source = Bytes(vertices[0]);
        const Buffer& weights = Bytes(influences);
        Buffer& out = *static_cast<Buffer*>(output);
        out.bytes.assign(source.bytes.begin(), source.bytes.end());
        const Matrix4x4f* bones = poses.data();
        for (int v = 0; v < vertexCount; ++v)
        {
            BoneWeights4 w;
            memcpy(&w, weights.bytes.data() + size_t(v) * sizeof(w), sizeof(w));
            Vector3f p, n;
            memcpy(&p, source.bytes.data() + size_t(v) * stride, 12);
            memcpy(&n, source.bytes.data() + size_t(v) * stride + 12, 12);
            Vector3f sp = Vector3f::zero, sn = Vector3f::zero;
            for (int k = 0; k < 4; ++k)
            {
                sp = sp + bones[w.boneIndex[k]].MultiplyPoint3(p) * w.weight[k];
                sn = sn + bones[w.boneIndex[k]].MultiplyVector3(n) * w.weight[k];
            }
            memcpy(out.bytes.data() + size_t(v) * stride, &sp, 12);
            memcpy(out.bytes.data() + size_t(v) * stride + 12, &sn, 12);
        }
    }
    int gpuSkins = 0;
    int lastBones = 0;
    uint32_t lastChannels = 0;
    std::vector<Matrix4x4f> poses;
};
}

// Skins with transform feedback: records each request's mesh and whether it flushes the queue.
class PoseBufferSkinningDevice : public RecordingMeshDevice
{
public:
    struct Pose : GPUSkinPoseBuffer
    {
        int GetBoneCount() const override { return 0; }
    };
    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override { return new Pose; }
    void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* pose) override { delete pose; }
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer*, const SkinInfo& skin) override { skin.Release(); }
    void SkinWithPoseBuffer(const SkinJobDescription& job) override { requests.emplace_back(job.vertexCount, job.flush); }
    // {vertex count, flush} per request.
    std::vector<std::pair<int, bool>> requests;
};

class SkinnedMeshRendererTests : public MeshTests
{
protected:
    void RegisterTestClasses() override
    {
        MeshTests::RegisterTestClasses();
        SkinnedMeshRenderer::RegisterClass();
        PlayerSettings::RegisterClass();
    }
    // The project's settings let renderers skin on the device where it offers that.
    void SetUp() override
    {
        MeshTests::SetUp();
        player = CreateObjectOfType<PlayerSettings>(kMemManager);
        player->gpuSkinning = true;
        SetGlobalManager(kPlayerSettingsSlot, player);
    }
    void TearDown() override
    {
        SetGlobalManager(kPlayerSettingsSlot, nullptr);
        MeshTests::TearDown();
    }
    PlayerSettings* player = nullptr;

    // The device's skinning capabilities for one test, as they were afterwards.
    struct ScopedSkinningCaps
    {
        ScopedSkinningCaps(bool gpu, bool compute)
        {
            GetGraphicsCaps().hasGPUSkinning = gpu;
            GetGraphicsCaps().hasComputeSkinning = compute;
        }
        ~ScopedSkinningCaps()
        {
            GetGraphicsCaps().hasGPUSkinning = savedGPU;
            GetGraphicsCaps().hasComputeSkinning = savedCompute;
        }
        const bool savedGPU = GetGraphicsCaps().hasGPUSkinning, savedCompute = GetGraphicsCaps().hasComputeSkinning;
    };

    // The two-bone mesh; with packed set, its first stream holds only position and normal.
    Mesh& TwoBoneMesh(bool packed)
    {
        Mesh& mesh = NewMesh();
        const float uv[] = {0, 0, 0, 0.5f, 0, 1, 1, 1};
        const uint32_t triangles[] = {0, 1, 2, 1, 3, 2};
        mesh.SetVertices(kPositions, 4);
        if (!packed)
        {
            mesh.SetNormals(kNormals, 4);
            mesh.SetUVs(0, uv, 2, 4);
        }
        mesh.SetBoneWeights(kWeights, 4);
        if (packed)
        {
            mesh.SetNormals(kNormals, 4);
            mesh.SetUVs(0, uv, 2, 4);
        }
        mesh.SetTriangles(triangles, 6, 0, true);
        Matrix4x4f bindPoses[2];
        bindPoses[0].SetIdentity();
        bindPoses[1].SetTranslate(Vector3f(0, -1, 0));
        mesh.SetBindposes(bindPoses, 2);
        return mesh;
    }

    SkinnedMeshRenderer& SkinnedObject(Mesh& mesh, bool turnBone = true)
    {
        GameObject& gameObject = CreateGameObjectWithComponents("Skinned", "Transform", "SkinnedMeshRenderer", nullptr);
        GameObject& bone0 = CreateGameObjectWithComponents("Bone0", "Transform", nullptr);
        GameObject& bone1 = CreateGameObjectWithComponents("Bone1", "Transform", nullptr);
        bone1.GetTransform().SetParent(&bone0.GetTransform());
        bone1.GetTransform().SetLocalPosition(Vector3f(0, 1, 0));
        if (turnBone)
            bone1.GetTransform().SetLocalRotation(kQuarterTurnZ);
        SkinnedMeshRenderer& renderer = *gameObject.QueryComponent<SkinnedMeshRenderer>();
        renderer.SetMesh(&mesh);
        const Transform* bones[] = {&bone0.GetTransform(), &bone1.GetTransform()};
        renderer.SetBones(bones, 2);
        renderer.SetQuality(4);
        return renderer;
    }

    void ExpectSkinned(const SkinnedMeshRenderer& renderer, const Mesh& mesh, const Vector3f* positions, const Vector3f* normals)
    {
        const uint32_t stride = mesh.GetVertexData().GetStream(0).stride;
        const uint32_t normalOffset = mesh.GetVertexData().GetChannel(kShaderChannelNormal).offset;
        ASSERT_EQ(size_t(stride) * 4, renderer.GetSkinnedVertices().size());
        for (int v = 0; v < 4; ++v)
        {
            const Vector3f p = ReadVector(renderer.GetSkinnedVertices(), size_t(v) * stride);
            const Vector3f n = ReadVector(renderer.GetSkinnedVertices(), size_t(v) * stride + normalOffset);
            EXPECT_NEAR(positions[v].x, p.x, 1e-5f) << v;
            EXPECT_NEAR(positions[v].y, p.y, 1e-5f) << v;
            EXPECT_NEAR(positions[v].z, p.z, 1e-5f) << v;
            EXPECT_NEAR(normals[v].x, n.x, 1e-5f) << v;
            EXPECT_NEAR(normals[v].y, n.y, 1e-5f) << v;
        }
    }
};

TEST_F(SkinnedMeshRendererTests, TwoBonesDeformTheVerticesToTheHandComputedPlacesInEitherStreamLayout)
{
    for (bool packed : {true, false})
    {
        SCOPED_TRACE(packed ? "packed first stream" : "first stream with texture coordinates");
        Mesh& mesh = TwoBoneMesh(packed);
        EXPECT_EQ(packed ? 24u : 32u, mesh.GetVertexData().GetStream(0).stride);
        SkinnedMeshRenderer& renderer = SkinnedObject(mesh);
        ASSERT_TRUE(renderer.SkinNow());
        ExpectSkinned(renderer, mesh, kSkinnedPositions, kSkinnedNormals);
        // The device draws from the skinned copy.
        ASSERT_NE(nullptr, renderer.GetSkinnedBuffer());
        EXPECT_EQ(renderer.GetSkinnedVertices().size(), RecordingMeshDevice::Bytes(renderer.GetSkinnedBuffer()).bytes.size());
        if (!packed)
        {
            // The texture coordinates beside the skinned channels come through unchanged.
            float uv[2];
            memcpy(uv, renderer.GetSkinnedVertices().data() + 32 + mesh.GetVertexData().GetChannel(kShaderChannelTexCoord0).offset, 8);
            EXPECT_FLOAT_EQ(0.5f, uv[1]);
        }
    }
}

TEST_F(SkinnedMeshRendererTests, FewerBonesPerVertexUseTheNormalisedTwoBoneAndFirstBoneCaches)
{
    Mesh& mesh = TwoBoneMesh(true);
    SkinnedMeshRenderer& renderer = SkinnedObject(mesh);
    renderer.SetQuality(2);
    ASSERT_TRUE(renderer.SkinNow());
    ExpectSkinned(renderer, mesh, kSkinnedPositions, kSkinnedNormals);
    renderer.SetQuality(1);
    ASSERT_TRUE(renderer.SkinNow());
    // With one bone the middle vertex follows bone 0 alone.
    const Vector3f oneBone[] = {{0, 0, 0}, {0, 1.5f, 0}, {-1, 1, 0}, {-1, 2, 0}};
    const Vector3f oneBoneNormals[] = {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}};
    ExpectSkinned(renderer, mesh, oneBone, oneBoneNormals);
}

TEST_F(SkinnedMeshRendererTests, WithoutBonesTheOutputIsTheSourceStreamUnskinned)
{
    Mesh& mesh = TwoBoneMesh(true);
    SkinnedMeshRenderer& renderer = SkinnedObject(mesh);
    renderer.SetBones(nullptr, 0);
    ASSERT_TRUE(renderer.SkinNow());
    ExpectSkinned(renderer, mesh, kPositions, kNormals);
}

TEST_F(SkinnedMeshRendererTests, BoneIndicesBeyondTheBindPosesAreRefused)
{
    Mesh& mesh = TwoBoneMesh(true);
    Matrix4x4f one = Matrix4x4f::identity;
    mesh.SetBindposes(&one, 1);
    SkinnedMeshRenderer& renderer = SkinnedObject(mesh);
    ScopedLogCapture log;
    EXPECT_EQ(nullptr, renderer.PrepareSkin(SkinnedMeshRenderer::kSkinToMemory));
    EXPECT_EQ(std::vector<std::string> {"Bone weights do not match bones."}, log.Errors());
}

TEST_F(SkinnedMeshRendererTests, TheGpuPathHandsTheDeviceWhatReproducesTheCpuResult)
{
    Mesh& mesh = TwoBoneMesh(true);
    SkinnedMeshRenderer& renderer = SkinnedObject(mesh);
    ASSERT_TRUE(renderer.SkinNow());
    const dynamic_array<uint8_t> cpu = renderer.GetSkinnedVertices();

    GpuSkinningDevice gpuDevice;
    SetGfxDevice(&gpuDevice);
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool saved = caps.hasGPUSkinning, savedCompute = caps.hasComputeSkinning;
    // The device skins with its compute kernel.
    caps.hasGPUSkinning = caps.hasComputeSkinning = true;
    Mesh& gpuMesh = TwoBoneMesh(true);
    SkinnedMeshRenderer& gpuRenderer = SkinnedObject(gpuMesh);
    gpuRenderer.SkinNow();
    caps.hasGPUSkinning = saved;
    caps.hasComputeSkinning = savedCompute;
    ASSERT_EQ(1, gpuDevice.gpuSkins);
    EXPECT_EQ(4, gpuDevice.lastBones);
    // Positions and normals skinned, with the pose's two bones in the renderer's bone buffer.
    EXPECT_EQ(uint32_t(kSkinPosition | kSkinNormal), gpuDevice.lastChannels);
    EXPECT_EQ(2u, gpuDevice.poses.size());
    ASSERT_NE(nullptr, gpuRenderer.GetSkinnedBuffer());
    const std::vector<uint8_t>& gpu = RecordingMeshDevice::Bytes(gpuRenderer.GetSkinnedBuffer()).bytes;
    ASSERT_EQ(cpu.size(), gpu.size());
    for (size_t f = 0; f < cpu.size() / 4; ++f)
    {
        float a, b;
        memcpy(&a, cpu.data() + f * 4, 4);
        memcpy(&b, gpu.data() + f * 4, 4);
        EXPECT_NEAR(a, b, 1e-5f) << f;
    }
    DestroyGameObjectHierarchy(gpuRenderer.GetGameObject());
    SetGfxDevice(&device);
}

// The device skins only where the project's settings switch GPU skinning on; otherwise the CPU
// does, with no error.
TEST_F(SkinnedMeshRendererTests, ThePlayerSettingsSwitchKeepsSkinningOnTheCpuWhenOff)
{
    GpuSkinningDevice gpuDevice;
    SetGfxDevice(&gpuDevice);
    const ScopedSkinningCaps caps(true, true);
    Mesh& mesh = TwoBoneMesh(true);
    SkinnedMeshRenderer& renderer = SkinnedObject(mesh);
    player->gpuSkinning = false;
    EXPECT_FALSE(renderer.CanUseGPUSkinning());
    ASSERT_TRUE(renderer.SkinNow());
    EXPECT_EQ(0, gpuDevice.gpuSkins);
    ExpectSkinned(renderer, mesh, kSkinnedPositions, kSkinnedNormals);
    player->gpuSkinning = true;
    EXPECT_TRUE(renderer.CanUseGPUSkinning());
    ASSERT_TRUE(renderer.SkinNow());
    EXPECT_EQ(1, gpuDevice.gpuSkins);
    DestroyGameObjectHierarchy(renderer.GetGameObject());
    SetGfxDevice(&device);
}

// A frame's transform-feedback requests are run together: only the batch's last GPU block
// flushes, also when a renderer after it skins on the CPU.
TEST_F(SkinnedMeshRendererTests, TransformFeedbackRequestsFlushOnceAtTheBatchsLastGpuBlock)
{
    PoseBufferSkinningDevice tfDevice;
    SetGfxDevice(&tfDevice);
    const ScopedSkinningCaps caps(true, false);
    SkinnedMeshRenderer* renderers[3] = {&SkinnedObject(TwoBoneMesh(true)), &SkinnedObject(TwoBoneMesh(true)), &SkinnedObject(TwoBoneMesh(true))};
    SkinnedMeshRenderer::SkinMeshes(1, renderers, 3);
    EXPECT_EQ((std::vector<std::pair<int, bool>> {{4, false}, {4, false}, {4, true}}), tfDevice.requests);

    tfDevice.requests.clear();
    // Without bones the last renderer's vertices are a copy the CPU makes.
    renderers[2]->SetBones(nullptr, 0);
    SkinnedMeshRenderer::SkinMeshes(1, renderers, 3);
    EXPECT_EQ((std::vector<std::pair<int, bool>> {{4, false}, {4, true}}), tfDevice.requests);
    for (SkinnedMeshRenderer* renderer : renderers)
        DestroyGameObjectHierarchy(renderer->GetGameObject());
    SetGfxDevice(&device);
}

TEST_F(SkinnedMeshRendererTests, TheGpuPathMakesItsBufferAgainForAMeshOfAnotherLayout)
{
    GpuSkinningDevice gpuDevice;
    SetGfxDevice(&gpuDevice);
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool saved = caps.hasGPUSkinning, savedCompute = caps.hasComputeSkinning;
    // The device skins with its compute kernel.
    caps.hasGPUSkinning = caps.hasComputeSkinning = true;
    Mesh& packed = TwoBoneMesh(true);
    SkinnedMeshRenderer& renderer = SkinnedObject(packed);
    renderer.SkinNow();
    ASSERT_NE(nullptr, renderer.GetSkinnedBuffer());
    const uint32_t packedStride = packed.GetVertexData().GetStream(0).stride;
    EXPECT_EQ(packedStride * 4, renderer.GetSkinnedBuffer()->GetSize());

    // A wider vertex must never be skinned into the narrower buffer: the device's kernel reads
    // only packed positions and normals, so the CPU skins it into a buffer of its width.
    Mesh& wide = TwoBoneMesh(false);
    const uint32_t wideStride = wide.GetVertexData().GetStream(0).stride;
    ASSERT_NE(packedStride, wideStride);
    renderer.SetMesh(&wide);
    renderer.SkinNow();
    caps.hasGPUSkinning = saved;
    caps.hasComputeSkinning = savedCompute;
    ASSERT_EQ(1, gpuDevice.gpuSkins);
    ASSERT_NE(nullptr, renderer.GetSkinnedBuffer());
    EXPECT_EQ(wideStride * 4, renderer.GetSkinnedBuffer()->GetSize());
    EXPECT_EQ(wideStride, renderer.GetSkinnedBuffer()->GetDesc().stride);
    EXPECT_EQ(1u, renderer.GetSkinnedBuffer()->GetDesc().usage);
    DestroyGameObjectHierarchy(renderer.GetGameObject());
    SetGfxDevice(&device);
}

TEST_F(SkinnedMeshRendererTests, BlendShapeWeightsGrowToTheChannelCountAndRefuseIndicesBeyondIt)
{
    Mesh& mesh = TwoBoneMesh(true);
    BlendShapeData& shapes = mesh.GetBlendShapeDataWritable();
    shapes.channels.resize(5);
    SkinnedMeshRenderer& renderer = SkinnedObject(mesh);
    renderer.UpdateCachedMesh();
    EXPECT_EQ(0.0f, renderer.GetBlendShapeWeight(3));
    renderer.SetBlendShapeWeight(3, 40.0f);
    EXPECT_EQ(40.0f, renderer.GetBlendShapeWeight(3));
    EXPECT_EQ(0.0f, renderer.GetBlendShapeWeight(4));
    ScopedLogCapture log;
    renderer.SetBlendShapeWeight(5, 1.0f);
    EXPECT_EQ(std::vector<std::string> {"Array index (5) is out of bounds (size=5)"}, log.Errors());
}

// A renderer's binding to its animator's bones ends when it is switched off, whether the mesh
// or the bones change, so that a stale node list never skins it.
TEST_F(SkinnedMeshRendererTests, DeactivatingTheRendererOrChangingItsMeshOrBonesForgetsTheAnimatorsBones)
{
    const char* const cases[] = {"deactivate", "mesh", "bones"};
    for (const char* change : cases)
    {
        Mesh& mesh = TwoBoneMesh(true);
        SkinnedMeshRenderer& renderer = SkinnedObject(mesh);
        SkinnedMeshRenderer::AnimatorBones& bones = renderer.GetAnimatorBones();
        bones.meshID = mesh.GetInstanceID();
        bones.found = true;
        bones.nodes = {3, 4};
        const std::string which = change;
        if (which == "deactivate")
            renderer.GetGameObject().Deactivate(0);
        else if (which == "mesh")
            renderer.SetMesh(&TwoBoneMesh(false));
        else
        {
            const Transform* own[] = {&renderer.GetGameObject().GetTransform()};
            renderer.SetBones(own, 1);
        }
        EXPECT_FALSE(renderer.GetAnimatorBones().found) << change;
        EXPECT_TRUE(renderer.GetAnimatorBones().nodes.empty()) << change;
    }
}

TEST_F(SkinnedMeshRendererTests, BlendShapesApplyBeforeTheBonesAndAloneWithoutThem)
{
    Mesh& mesh = TwoBoneMesh(true);
    BlendShapeData& shapes = mesh.GetBlendShapeDataWritable();
    // One channel, one frame at full weight 100, moving the top right vertex by +1 in x.
    BlendShapeVertex delta;
    delta.vertex = Vector3f(1, 0, 0);
    delta.index = 3;
    shapes.vertices.push_back(delta);
    MeshBlendShape frame;
    frame.firstVertex = 0;
    frame.vertexCount = 1;
    shapes.shapes.push_back(frame);
    MeshBlendShapeChannel channel;
    channel.frameIndex = 0;
    channel.frameCount = 1;
    shapes.channels.push_back(channel);
    shapes.fullWeights.push_back(100.0f);
    SkinnedMeshRenderer& renderer = SkinnedObject(mesh);
    renderer.UpdateCachedMesh();
    renderer.SetBlendShapeWeight(0, 50.0f);
    ASSERT_TRUE(renderer.SkinNow());
    // (1.5, 2) through bone 1: (1 - 2, 1.5) + (0, 1).
    const Vector3f blended[] = {kSkinnedPositions[0], kSkinnedPositions[1], kSkinnedPositions[2], {-1, 2.5f, 0}};
    ExpectSkinned(renderer, mesh, blended, kSkinnedNormals);

    renderer.SetBones(nullptr, 0);
    ASSERT_TRUE(renderer.SkinNow());
    const Vector3f unskinned[] = {kPositions[0], kPositions[1], kPositions[2], {1.5f, 2, 0}};
    ExpectSkinned(renderer, mesh, unskinned, kNormals);
}

TEST_F(SkinnedMeshRendererTests, BoundsFollowTheBonesAndStayStoredWhenNotDirty)
{
    Mesh& mesh = TwoBoneMesh(true);
    SkinnedMeshRenderer& renderer = SkinnedObject(mesh);
    AABB box;
    ASSERT_TRUE(renderer.CalculateRootLocalBounds(box));
    // The skinned vertices span x -1..0 and y 0..2 (the bones' boxes of the bind-pose vertices).
    EXPECT_NEAR(-1.0f, box.m_Center.x - box.m_Extent.x, 1e-5f);
    EXPECT_NEAR(0.0f, box.m_Center.x + box.m_Extent.x, 1e-5f);
    EXPECT_NEAR(0.0f, box.m_Center.y - box.m_Extent.y, 1e-5f);
    EXPECT_NEAR(2.0f, box.m_Center.y + box.m_Extent.y, 1e-5f);

    const AABB stored(Vector3f(5, 5, 5), Vector3f(1, 1, 1));
    renderer.SetStoredAABB(stored);
    renderer.UpdateTransformInfo();
    EXPECT_EQ(stored.m_Center, renderer.GetLocalAABB().m_Center);
    EXPECT_EQ(stored.m_Extent, renderer.GetLocalAABB().m_Extent);
}

TEST_F(SkinnedMeshRendererTests, TheFramesSkinningSelectsRenderersThatAreSeenOrUpdateOffscreen)
{
    Mesh& mesh = TwoBoneMesh(true);
    SkinnedMeshRenderer& renderer = SkinnedObject(mesh);
    SkinnedMeshRendererManager& manager = GetSkinnedMeshRendererManager();
    manager.AddRenderer(renderer);
    manager.SkinActiveRenderers(1, nullptr);
    EXPECT_TRUE(renderer.GetSkinnedVertices().empty());
    renderer.SetUpdateWhenOffscreen(true);
    manager.SkinActiveRenderers(1, nullptr);
    ExpectSkinned(renderer, mesh, kSkinnedPositions, kSkinnedNormals);
    manager.RemoveRenderer(renderer);
    EXPECT_EQ(-1, renderer.GetManagerSlot());
}

// A renderer an outside consumer deforms is skinned only when its own mode is asked for, and
// then in memory even where the device could skin it.
TEST_F(SkinnedMeshRendererTests, TheFramesSkinningTakesRenderersWithADeformerOnlyInTheirOwnModeAndOnTheCpu)
{
    GpuSkinningDevice gpuDevice;
    SetGfxDevice(&gpuDevice);
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool saved = caps.hasGPUSkinning, savedCompute = caps.hasComputeSkinning;
    // The device skins with its compute kernel.
    caps.hasGPUSkinning = caps.hasComputeSkinning = true;
    Mesh& plainMesh = TwoBoneMesh(true);
    Mesh& deformedMesh = TwoBoneMesh(true);
    SkinnedMeshRenderer& plain = SkinnedObject(plainMesh);
    SkinnedMeshRenderer& deformed = SkinnedObject(deformedMesh);
    deformed.SetDeformerHandle(7);
    SkinnedMeshRendererManager& manager = GetSkinnedMeshRendererManager();
    for (SkinnedMeshRenderer* renderer : {&plain, &deformed})
    {
        manager.AddRenderer(*renderer);
        renderer->SetUpdateWhenOffscreen(true);
    }

    dynamic_array<SkinnedMeshRenderer*> list(kMemTempAlloc);
    manager.SkinActiveRenderers(1, &list);
    EXPECT_EQ(1, gpuDevice.gpuSkins);
    EXPECT_NE(nullptr, plain.GetSkinnedBuffer());
    EXPECT_TRUE(deformed.GetSkinnedVertices().empty());
    EXPECT_EQ(nullptr, deformed.GetSkinnedBuffer());
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ(&plain, list[0]);

    manager.SkinActiveRenderers(0, &list);
    EXPECT_EQ(1, gpuDevice.gpuSkins);
    ExpectSkinned(deformed, deformedMesh, kSkinnedPositions, kSkinnedNormals);
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ(&deformed, list[0]);

    // Nothing of the mode asked for: nothing skinned, the list as it was.
    deformed.SetDeformerHandle(0);
    manager.SkinActiveRenderers(0, &list);
    EXPECT_EQ(1, gpuDevice.gpuSkins);
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ(&deformed, list[0]);

    caps.hasGPUSkinning = saved;
    caps.hasComputeSkinning = savedCompute;
    for (SkinnedMeshRenderer* renderer : {&plain, &deformed})
    {
        manager.RemoveRenderer(*renderer);
        DestroyGameObjectHierarchy(renderer->GetGameObject());
    }
    SetGfxDevice(&device);
}

TEST_F(SkinnedMeshRendererTests, ARendererIsRefreshedEveryPassWhileItHasARootBoneIsSeenOrUpdatesOffscreen)
{
    Mesh& mesh = TwoBoneMesh(true);
    SkinnedMeshRenderer& renderer = SkinnedObject(mesh);
    SkinnedMeshRendererManager& manager = GetSkinnedMeshRendererManager();
    manager.AddRenderer(renderer);
    const uint32_t before = manager.GetActiveCount();
    const struct
    {
        bool visible, offscreen, rootBone, active;
    } cases[] = {{false, false, false, false}, {true, false, false, true}, {false, true, false, true}, {false, false, true, true},
        {true, true, true, true}};
    for (const auto& c : cases)
    {
        manager.SetVisible(renderer, c.visible);
        renderer.SetUpdateWhenOffscreen(c.offscreen);
        renderer.SetRootBone(c.rootBone ? renderer.GetBone(1) : nullptr);
        EXPECT_EQ(c.active, manager.IsActive(renderer)) << c.visible << c.offscreen << c.rootBone;
        // The set's count follows its bits.
        EXPECT_EQ(before + (c.active ? 1u : 0u), manager.GetActiveCount());
    }
    manager.RemoveRenderer(renderer);
    EXPECT_EQ(before, manager.GetActiveCount());
}

TEST_F(SkinnedMeshRendererTests, TheSerializedFormRoundTripsThroughTheCheckedReader)
{
    Mesh& mesh = TwoBoneMesh(true);
    SkinnedMeshRenderer& source = SkinnedObject(mesh);
    source.SetUpdateWhenOffscreen(true);
    source.SetQuality(2);
    source.SetStoredAABB(AABB(Vector3f(1, 2, 3), Vector3f(4, 5, 6)));
    // Only the renderer's own fields travel, so each copy stays with its own game object.
    const uint32_t options = kIgnoreLinksBetweenObjects;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        BinaryWriteTransfer write(bytes, options);
        source.TransferWrite(write);
        write.Finish();
    }
    TypeTree tree;
    {
        TypeTreeBuildTransfer build(tree, options);
        source.TransferGenerateTypeTree(build);
    }
    GameObject& other = CreateGameObjectWithComponents("Copy", "Transform", "SkinnedMeshRenderer", nullptr);
    SkinnedMeshRenderer& copy = *other.QueryComponent<SkinnedMeshRenderer>();
    {
        CheckedReadTransfer read(tree, bytes.data(), bytes.size(), options);
        copy.TransferSafeRead(read);
    }
    EXPECT_EQ(&mesh, copy.GetMesh());
    EXPECT_EQ(2u, copy.GetBoneCount());
    EXPECT_EQ(source.GetBone(1), copy.GetBone(1));
    EXPECT_TRUE(copy.GetUpdateWhenOffscreen());
    EXPECT_EQ(Vector3f(4, 5, 6), copy.GetStoredAABB().m_Extent);
    EXPECT_EQ(&other, copy.GetGameObjectPtr());

    // Older files store the mesh as the level-of-detail mesh.
    const int meshField = tree.FindChild(0, "m_Mesh");
    ASSERT_NE(-1, meshField);
    tree.SetNodeNames(meshField, "PPtr<Mesh>", "m_LodMesh");
    GameObject& older = CreateGameObjectWithComponents("Older", "Transform", "SkinnedMeshRenderer", nullptr);
    SkinnedMeshRenderer& fromOlder = *older.QueryComponent<SkinnedMeshRenderer>();
    {
        CheckedReadTransfer read(tree, bytes.data(), bytes.size(), options);
        fromOlder.TransferSafeRead(read);
    }
    EXPECT_EQ(&mesh, fromOlder.GetMesh());
    EXPECT_EQ(&older, fromOlder.GetGameObjectPtr());
    // The stored object goes first; the copies, destroyed after it, read only their own game objects.
    DestroyGameObjectHierarchy(source.GetGameObject());
}

// The render loops draw a skinned renderer through its node, from the skinned vertices; the
// node's references go with the queue.
TEST_F(SkinnedMeshRendererTests, TheRenderNodeDrawsTheSkinnedVerticesAndLetsGoWithTheQueue)
{
    Mesh& mesh = TwoBoneMesh(false);
    SkinnedMeshRenderer& renderer = SkinnedObject(mesh);
    GameObject& empty = CreateGameObjectWithComponents("NoMesh", "Transform", "SkinnedMeshRenderer", nullptr);
    MeshSharedData* shared = mesh.AcquireSharedMeshData();
    const int32_t references = shared->refCount.load();
    RenderNodeQueue queue;
    // Filling skins the renderer when this frame's skin is not done.
    FillRenderNode(queue, renderer, 0.0f);
    FillRenderNode(queue, *empty.QueryComponent<SkinnedMeshRenderer>(), 0.0f);
    ASSERT_EQ(2u, queue.nodes.size());
    const RenderNode& node = queue.nodes[0];
    ASSERT_NE(nullptr, node.draw.single);
    EXPECT_EQ(nullptr, node.draw.multi);
    EXPECT_EQ(0u, node.draw.batchWords[0] & kRenderNodeBatchable);
    ASSERT_NE(nullptr, renderer.GetSkinnedBuffer());
    ExpectSkinned(renderer, mesh, kSkinnedPositions, kSkinnedNormals);
    EXPECT_EQ(references + 1, shared->refCount.load());
    EXPECT_EQ(nullptr, queue.nodes[1].draw.single);

    device.draws.clear();
    EXPECT_EQ(1, node.draw.single(device, queue, 0, kShaderChannelsVertexBit | kShaderChannelsNormalBit, 0));
    ASSERT_EQ(1u, device.draws.size());
    ASSERT_FALSE(device.draws[0].streams.empty());
    EXPECT_EQ(renderer.GetSkinnedBuffer(), device.draws[0].streams[0].buffer);
    EXPECT_EQ(6u, device.draws[0].range.indexCount);

    queue.Clear();
    EXPECT_EQ(references, shared->refCount.load());
    shared->Release();
}

TEST_F(SkinnedMeshRendererTests, ACpuSkinIsAJobItemHoldingTheMeshAndReachesTheBufferWhenItsWriteEnds)
{
    Mesh& mesh = TwoBoneMesh(true);
    SkinnedMeshRenderer& renderer = SkinnedObject(mesh);
    MeshSharedData* shared = mesh.AcquireSharedMeshData();
    const int32_t references = shared->refCount.load();
    SkinJobBlock* block = renderer.PrepareSkin(SkinnedMeshRenderer::kSkinToMemory);
    ASSERT_NE(nullptr, block);
    ASSERT_EQ(0, block->gpu);
    block->releaseAfterJob = 1;
    // The buffer is described before the skin is written.
    ASSERT_NE(nullptr, renderer.GetSkinnedBuffer());
    dynamic_array<SkinJobBlock*> items(kMemTempAlloc);
    renderer.SubmitSkin(*block, false, items);
    ASSERT_EQ(1u, items.size());
    EXPECT_TRUE(renderer.HasPendingSkin());
    // The job's block keeps the vertices it reads alive.
    EXPECT_EQ(references + 1, shared->refCount.load());
    DeformSkinnedMeshes(items.data(), 1);
    EXPECT_EQ(references, shared->refCount.load());
    const std::vector<uint8_t> before = RecordingMeshDevice::Bytes(renderer.GetSkinnedBuffer()).bytes;
    renderer.ReleasePendingSkin();
    EXPECT_FALSE(renderer.HasPendingSkin());
    const std::vector<uint8_t>& after = RecordingMeshDevice::Bytes(renderer.GetSkinnedBuffer()).bytes;
    ASSERT_EQ(renderer.GetSkinnedVertices().size(), after.size());
    EXPECT_EQ(0, memcmp(after.data(), renderer.GetSkinnedVertices().data(), after.size()));
    EXPECT_NE(before, after);
    // Copied: the output array is written again by the next skin.
    EXPECT_EQ(0u, RecordingMeshDevice::Bytes(renderer.GetSkinnedBuffer()).lastUpdateFlags);
    ExpectSkinned(renderer, mesh, kSkinnedPositions, kSkinnedNormals);
    shared->Release();
}

TEST_F(SkinnedMeshRendererTests, TheJobCallbackWritesWhereTheDeviceAskedAndReleasesOnlyAMarkedBlock)
{
    Mesh& mesh = TwoBoneMesh(true);
    SkinnedMeshRenderer& renderer = SkinnedObject(mesh);
    for (const bool marked : {false, true})
    {
        SCOPED_TRACE(marked ? "marked" : "not marked");
        SkinJobBlock* block = renderer.PrepareSkin(SkinnedMeshRenderer::kSkinToMemory | SkinnedMeshRenderer::kLeaveOutputBuffer);
        ASSERT_NE(nullptr, block);
        std::vector<uint8_t> mapped(size_t(block->outStride) * size_t(block->vertexCount), 0);
        block->deviceOutput = mapped.data();
        block->releaseAfterJob = marked ? 1 : 0;
        block->AddRef();
        SkinJobCallback(*block);
        EXPECT_EQ(marked ? 1 : 2, block->refCount.load());
        Vector3f p;
        memcpy(&p, mapped.data() + 2 * size_t(block->outStride), sizeof(p));
        EXPECT_NEAR(-1.0f, p.x, 1e-5f);
        EXPECT_NEAR(1.0f, p.y, 1e-5f);
        for (int i = block->refCount.load(); i > 0; --i)
            block->Release();
    }
}

TEST_F(SkinnedMeshRendererTests, WithMotionVectorsTheNodeDrawsTheCurrentSkinAndCarriesTheLastOne)
{
    Mesh& mesh = TwoBoneMesh(false);
    SkinnedMeshRenderer& renderer = SkinnedObject(mesh);
    ASSERT_TRUE(renderer.SkinNow());
    GfxBuffer* first = renderer.GetSkinnedBuffer();
    const std::vector<uint8_t> firstBytes = RecordingMeshDevice::Bytes(first).bytes;
    renderer.GetBone(1)->SetLocalRotation(Quaternionf::identity());
    ASSERT_TRUE(renderer.SkinNow());
    ASSERT_NE(nullptr, renderer.GetSkinnedBuffer());
    EXPECT_NE(first, renderer.GetSkinnedBuffer());
    EXPECT_EQ(first, renderer.GetPreviousSkinnedBuffer());
    EXPECT_EQ(firstBytes, RecordingMeshDevice::Bytes(renderer.GetPreviousSkinnedBuffer()).bytes);
    RenderNodeQueue queue;
    FillRenderNode(queue, renderer, 0.0f);
    ASSERT_EQ(1u, queue.nodes.size());
    const CustomMeshGeometry& geometry = *static_cast<const CustomMeshGeometry*>(queue.nodes[0].drawData);
    EXPECT_EQ(renderer.GetSkinnedBuffer(), geometry.replacementStream0);
    EXPECT_EQ(first, geometry.previousFrameStream);
    queue.Clear();

    // Without motion vectors one buffer is written again.
    renderer.SetSkinnedMotionVectors(false);
    GfxBuffer* current = renderer.GetSkinnedBuffer();
    ASSERT_TRUE(renderer.SkinNow());
    EXPECT_EQ(current, renderer.GetSkinnedBuffer());
}

TEST_F(SkinnedMeshRendererTests, ASamplingBlockHoldsThePaletteInTheAskedFrameAndLeavesTheBuffersAlone)
{
    Mesh& mesh = TwoBoneMesh(true);
    SkinnedMeshRenderer& renderer = SkinnedObject(mesh);
    Matrix4x4f frame;
    frame.SetTranslate(Vector3f(0, 0, -5));
    SkinJobBlock* block = renderer.PrepareSkinForSampling(frame);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(nullptr, block->output);
    EXPECT_EQ(nullptr, renderer.GetSkinnedBuffer());
    EXPECT_TRUE(renderer.GetSkinnedVertices().empty());
    ASSERT_EQ(2, block->boneCount);
    EXPECT_EQ(4, block->vertexCount);
    std::vector<uint8_t> out(size_t(block->outStride) * 4);
    block->output = out.data();
    DeformSkinnedMesh(*block);
    for (int v = 0; v < 4; ++v)
    {
        Vector3f p;
        memcpy(&p, out.data() + size_t(v) * size_t(block->outStride), sizeof(p));
        EXPECT_NEAR(kSkinnedPositions[v].x, p.x, 1e-5f) << v;
        EXPECT_NEAR(kSkinnedPositions[v].y, p.y, 1e-5f) << v;
        EXPECT_NEAR(-5.0f, p.z, 1e-5f) << v;
    }
    block->Release();
}

// The renderer with its bones under its own transform, listed child first, the parent bone
// moved, turned and scaled so that every part of the chain counts.
class SkinnedBoneCacheTests : public SkinnedMeshRendererTests
{
protected:
    SkinnedMeshRenderer& CachedObject(Mesh& mesh)
    {
        SkinnedMeshRenderer& renderer = SkinnedObject(mesh);
        Transform& bone0 = *renderer.GetBone(0);
        Transform& bone1 = *renderer.GetBone(1);
        Transform& own = renderer.GetGameObject().GetTransform();
        own.SetPosition(Vector3f(3, -1, 2));
        own.SetLocalScale(Vector3f(2, 2, 2));
        bone0.SetParent(&own, Transform::kKeepLocalValues);
        bone0.SetLocalPosition(Vector3f(0.5f, 0.25f, 0));
        bone0.SetLocalRotation(Quaternionf(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)));
        bone0.SetLocalScale(Vector3f(1.5f, 1, 1));
        const Transform* bones[] = {&bone1, &bone0};
        renderer.SetBones(bones, 2);
        manager.AddRenderer(renderer);
        // The box is made once by the full routine; the next pass builds the cache.
        renderer.UpdateTransformInfo();
        manager.PreparePass();
        return renderer;
    }

    // A two-bone quad's renderer turned a quarter about z under a parent at at with the given
    // scale, its first bone under it, with the given stored box.
    SkinnedMeshRenderer& QuarterTurnedUnderParent(bool weights, const Vector3f& at, const Vector3f& parentScale, int quality, const AABB& stored)
    {
        Mesh& mesh = NewMesh();
        mesh.SetVertices(kPositions, 4);
        if (weights)
            mesh.SetBoneWeights(kWeights, 4);
        const uint32_t triangles[] = {0, 1, 2, 1, 3, 2};
        mesh.SetTriangles(triangles, 6, 0, true);
        Matrix4x4f bindPoses[2];
        bindPoses[0].SetIdentity();
        bindPoses[1].SetTranslate(Vector3f(0, -1, 0));
        mesh.SetBindposes(bindPoses, 2);
        SkinnedMeshRenderer& renderer = SkinnedObject(mesh);
        GameObject& parent = CreateGameObjectWithComponents("Parent", "Transform", nullptr);
        parent.GetTransform().SetPosition(at);
        parent.GetTransform().SetLocalScale(parentScale);
        Transform& own = renderer.GetGameObject().GetTransform();
        own.SetParent(&parent.GetTransform(), Transform::kKeepLocalValues);
        own.SetLocalPosition(Vector3f(0, 0, 0));
        own.SetLocalRotation(kQuarterTurnZ);
        renderer.GetBone(0)->SetParent(&own, Transform::kKeepLocalValues);
        renderer.SetQuality(quality);
        renderer.SetStoredAABB(stored);
        return renderer;
    }

    // The checks on the transform info from the cache, then from the full routine.
    template<class Check>
    void OnBothRoads(SkinnedMeshRenderer& renderer, Check check)
    {
        for (const bool cached : {true, false})
        {
            const char* what = cached ? "from the cache" : "by the full routine";
            if (cached)
                ASSERT_TRUE(manager.UpdateTransformInfo(renderer)) << what;
            else
                renderer.UpdateTransformInfoFull();
            check(renderer.GetTransformInfo(), what);
        }
    }

    static void ExpectNearMatrices(const Matrix4x4f* a, const Matrix4x4f* b, int count, const char* what)
    {
        for (int m = 0; m < count; ++m)
            for (int e = 0; e < 16; ++e)
                EXPECT_NEAR(a[m].m_Data[e], b[m].m_Data[e], 1e-5f) << what << " matrix " << m << " element " << e;
    }

    SkinnedMeshRendererManager& manager = GetSkinnedMeshRendererManager();
};

TEST_F(SkinnedBoneCacheTests, SkinMatricesAndVerticesFromTheCacheMatchTheTransformsPath)
{
    Mesh& mesh = TwoBoneMesh(true);
    SkinnedMeshRenderer& renderer = CachedObject(mesh);
    ASSERT_TRUE(manager.HasCache(renderer));
    Matrix4x4f cached[2], direct[2], cachedBones[2], directBones[2];
    ASSERT_TRUE(renderer.CalculateSkinMatrices(cached, 2));
    ASSERT_TRUE(manager.GetBoneWorldMatrices(renderer, cachedBones, 2));
    ASSERT_TRUE(renderer.SkinNow());
    const dynamic_array<uint8_t> cachedVertices = renderer.GetSkinnedVertices();

    // Without a cache the same pose goes through the transform components.
    manager.SetDirty(renderer);
    ASSERT_FALSE(manager.HasCache(renderer));
    ASSERT_TRUE(renderer.CalculateSkinMatrices(direct, 2));
    ASSERT_TRUE(manager.GetBoneWorldMatrices(renderer, directBones, 2));
    ExpectNearMatrices(direct, cached, 2, "skin");
    ExpectNearMatrices(directBones, cachedBones, 2, "bone");
    ASSERT_TRUE(renderer.SkinNow());
    const dynamic_array<uint8_t>& directVertices = renderer.GetSkinnedVertices();
    ASSERT_EQ(directVertices.size(), cachedVertices.size());
    for (size_t f = 0; f * 4 < directVertices.size(); ++f)
    {
        float a, b;
        memcpy(&a, directVertices.data() + 4 * f, 4);
        memcpy(&b, cachedVertices.data() + 4 * f, 4);
        EXPECT_NEAR(a, b, 1e-5f) << "float " << f;
    }
}

// The bone and skin matrices say when they do not exist: more matrices asked for than there are
// bones (with or without a cache, nothing written with one), none asked for without a cache,
// or no bone found; a missing bone among found ones is identity.
TEST_F(SkinnedBoneCacheTests, BoneAndSkinMatricesAnswerFalseWhenThereAreNone)
{
    struct Case
    {
        const char* name;
        bool cached;
        int missing;
        uint32_t count;
        bool expected;
    } const cases[] = {
        {"cached, all bones", true, 0, 2, true},
        {"cached, more than the bones", true, 0, 3, false},
        {"direct, all bones", false, 0, 2, true},
        {"direct, more than the bones", false, 0, 3, false},
        {"direct, none asked for", false, 0, 0, false},
        {"direct, one bone missing", false, 1, 2, true},
        {"direct, no bone found", false, 2, 2, false},
    };
    Mesh& mesh = TwoBoneMesh(true);
    for (const Case& c : cases)
    {
        SkinnedMeshRenderer& renderer = CachedObject(mesh);
        if (c.missing != 0)
        {
            const Transform* bones[2] = {c.missing == 2 ? nullptr : renderer.GetBone(0), nullptr};
            renderer.SetBones(bones, 2);
        }
        if (!c.cached)
            manager.SetDirty(renderer);
        ASSERT_EQ(c.cached, manager.HasCache(renderer)) << c.name;
        Matrix4x4f sentinel = Matrix4x4f::identity;
        sentinel.Get(0, 3) = 99.0f;
        Matrix4x4f bones[3] = {sentinel, sentinel, sentinel}, skin[3] = {sentinel, sentinel, sentinel};
        EXPECT_EQ(c.expected, manager.GetBoneWorldMatrices(renderer, bones, c.count)) << c.name;
        EXPECT_EQ(c.expected, manager.CalculateSkinMatrices(renderer, Matrix4x4f::identity, nullptr, skin, c.count)) << c.name;
        if (c.cached && !c.expected)
        {
            EXPECT_EQ(99.0f, bones[0].Get(0, 3)) << c.name << ": written";
        }
        if (c.missing == 1)
        {
            EXPECT_EQ(renderer.GetBone(0)->GetPosition().x, bones[0].GetPosition().x) << c.name;
            for (int e = 0; e < 16; ++e)
                EXPECT_EQ(Matrix4x4f::identity.m_Data[e], bones[1].m_Data[e]) << c.name << " element " << e;
        }
    }
}

TEST_F(SkinnedBoneCacheTests, ATreeChangeUnderTheCacheFallsBackAndDropsIt)
{
    Mesh& mesh = TwoBoneMesh(true);
    SkinnedMeshRenderer& renderer = CachedObject(mesh);
    ASSERT_TRUE(manager.HasCache(renderer));
    // The child bone leaves for a tree of its own: its old entry no longer holds it.
    Transform& bone1 = *renderer.GetBone(0);
    bone1.SetParent(nullptr);
    Matrix4x4f bones[2];
    ASSERT_TRUE(manager.GetBoneWorldMatrices(renderer, bones, 2));
    EXPECT_NEAR(bone1.GetPosition().x, bones[0].GetPosition().x, 1e-5f);
    EXPECT_NEAR(bone1.GetPosition().y, bones[0].GetPosition().y, 1e-5f);
    // The next pass drops the cache; a bone outside the renderer's tree builds none.
    manager.PreparePass();
    EXPECT_FALSE(manager.HasCache(renderer));
    EXPECT_TRUE(manager.IsDirty(renderer));
}

TEST_F(SkinnedBoneCacheTests, ACacheIsKeptUnderItsRootAndGoesAtOnceWhenTheRootsTreeChanges)
{
    Mesh& mesh = TwoBoneMesh(true);
    SkinnedMeshRenderer& renderer = CachedObject(mesh);
    ASSERT_TRUE(manager.HasCache(renderer));
    // The lowest transform holding the renderer's root and both bones is its own.
    const int32_t root = renderer.GetGameObject().GetInstanceID();
    EXPECT_EQ(1, manager.CountCachesUnderRoot(root));
    const uint32_t dirty = manager.GetDirtyCount();
    // A new child under the root: the cache goes before any pass.
    GameObject& extra = MakeObject("Extra");
    extra.GetTransform().SetParent(&renderer.GetGameObject().GetTransform(), 0);
    EXPECT_FALSE(manager.HasCache(renderer));
    EXPECT_TRUE(manager.IsDirty(renderer));
    EXPECT_EQ(0, manager.CountCachesUnderRoot(root));
    EXPECT_EQ(dirty + 1, manager.GetDirtyCount());
    // Moving the renderer's own transform to another parent drops the rebuilt one too.
    manager.PreparePass();
    ASSERT_TRUE(manager.HasCache(renderer));
    GameObject& holder = MakeObject("Holder");
    renderer.GetGameObject().GetTransform().SetParent(&holder.GetTransform(), 0);
    EXPECT_FALSE(manager.HasCache(renderer));
    EXPECT_TRUE(manager.IsDirty(renderer));
}

// What a pass's context held before its finish.
struct PassSeen
{
    uint8_t trackVisits = 0;
    // Per job, the slots it brought up to date (empty when the job's set was not used).
    std::vector<uint32_t> visited[SkinnedDispatchContext::kJobCount];
    bool Visited(int job, int slot) const
    {
        const std::vector<uint32_t>& set = visited[job];
        return size_t(slot >> 5) < set.size() && (set[size_t(slot >> 5)] & (1u << (slot & 31))) != 0;
    }
};

// One pass of the renderer update registry, handing the dispatch the given transforms as job 5.
PassSeen RunPass(const std::vector<Transform*>& moved, int32_t stamp)
{
    SkinnedMeshRendererManager::MarkActivePending();
    RendererDispatchContext* context = SkinnedMeshRendererManager::PrepareDispatch(GetGlobalIntermediateRenderers(), kMemTempJobAlloc);
    context->frameStamp = stamp;
    std::vector<TransformRef> refs;
    for (Transform* transform : moved)
        refs.push_back(TransformRef(transform->GetHierarchyInternal(), transform->GetHierarchyIndexInternal()));
    if (!refs.empty())
        SkinnedMeshRendererManager::DispatchTransformChanges(context, 5, refs.data(), int(refs.size()));
    const SkinnedDispatchContext& skinned = *static_cast<SkinnedDispatchContext*>(context);
    PassSeen seen;
    seen.trackVisits = skinned.trackVisits;
    for (int job = 0; job < SkinnedDispatchContext::kJobCount; ++job)
        if (const uint32_t* set = skinned.jobVisitedSets[job]; set != nullptr && set[0] != 0)
            seen.visited[job].assign(set + 1, set + 1 + (skinned.slotCount + 31) / 32);
    SkinnedMeshRendererManager::FinishDispatch(context, kMemTempJobAlloc);
    return seen;
}

TEST_F(SkinnedBoneCacheTests, APassUpdatesEachPendingRendererOnceAndTheOthersOnlyWhenTheirTransformMoves)
{
    Mesh& mesh = TwoBoneMesh(true);
    SkinnedMeshRenderer& idle = CachedObject(mesh);
    // Without pending renderers no visited set is made, and only the moved one is updated.
    PassSeen seen = RunPass({}, 1);
    EXPECT_EQ(0, seen.trackVisits);
    EXPECT_NE(1, idle.GetTransformInfo().stamp);
    seen = RunPass({&idle.GetGameObject().GetTransform()}, 2);
    EXPECT_EQ(0, seen.trackVisits);
    EXPECT_EQ(2, idle.GetTransformInfo().stamp);

    // With a root bone a renderer is refreshed every pass: its bone moved, its own transform not.
    SkinnedMeshRenderer& rooted = CachedObject(mesh);
    rooted.SetRootBone(rooted.GetBone(1));
    ASSERT_TRUE(manager.IsActive(rooted));
    seen = RunPass({}, 3);
    EXPECT_EQ(1, seen.trackVisits);
    ASSERT_TRUE(manager.HasCache(rooted));
    EXPECT_EQ(3, rooted.GetTransformInfo().stamp);
    EXPECT_EQ(2, idle.GetTransformInfo().stamp);
    rooted.GetBone(1)->SetLocalPosition(Vector3f(1, 2, 3));
    seen = RunPass({}, 4);
    EXPECT_EQ(4, rooted.GetTransformInfo().stamp);
    EXPECT_NEAR(rooted.GetBone(1)->GetPosition().x, rooted.GetTransformInfo().worldMatrix.GetPosition().x, 1e-5f);

    // Moved as well, it is updated once, by its change job: the matrix before the pass is the
    // previous one.
    const Vector3f before = rooted.GetTransformInfo().worldMatrix.GetPosition();
    rooted.GetGameObject().GetTransform().SetPosition(Vector3f(5, 0, 0));
    seen = RunPass({&rooted.GetGameObject().GetTransform()}, 5);
    EXPECT_TRUE(seen.Visited(5, rooted.GetManagerSlot()));
    EXPECT_TRUE(seen.visited[0].empty());
    EXPECT_EQ(5, rooted.GetTransformInfo().stamp);
    const RendererTransformInfo& info = rooted.GetTransformInfo();
    EXPECT_NEAR(before.x, info.previousWorldMatrix.GetPosition().x, 1e-5f);
    EXPECT_NEAR(rooted.GetBone(1)->GetPosition().x, info.worldMatrix.GetPosition().x, 1e-5f);
    EXPECT_GT(std::fabs(info.worldMatrix.GetPosition().x - info.previousWorldMatrix.GetPosition().x), 1.0f);
    // A renderer without a cache is updated at the finish by the full routine.
    manager.SetDirty(idle);
    idle.GetGameObject().GetTransform().SetPosition(Vector3f(-2, 0, 0));
    RunPass({&idle.GetGameObject().GetTransform()}, 6);
    EXPECT_EQ(6, idle.GetTransformInfo().stamp);
    RendererTransformInfo full = idle.GetTransformInfo();
    idle.UpdateTransformInfoFull();
    EXPECT_NEAR(full.worldAABB.m_Center.x, idle.GetTransformInfo().worldAABB.m_Center.x, 1e-5f);
}

TEST_F(SkinnedBoneCacheTests, ManyPendingRenderersAreSharedOutToJobsAndEachIsUpdatedOnce)
{
    Mesh& mesh = TwoBoneMesh(true);
    std::vector<SkinnedMeshRenderer*> renderers;
    // More than the finish step's lists hold on the stack (1996 bytes of pointers).
    for (int i = 0; i < 300; ++i)
    {
        SkinnedMeshRenderer& renderer = CachedObject(mesh);
        renderer.SetRootBone(renderer.GetBone(1));
        renderers.push_back(&renderer);
    }
    RunPass({}, 1);
    std::vector<Vector3f> before;
    for (SkinnedMeshRenderer* renderer : renderers)
    {
        ASSERT_TRUE(manager.HasCache(*renderer));
        before.push_back(renderer->GetTransformInfo().worldMatrix.GetPosition());
        renderer->GetBone(1)->SetLocalPosition(Vector3f(0.5f, 0.25f, 7));
    }
    RunPass({}, 2);
    for (size_t i = 0; i < renderers.size(); ++i)
    {
        const RendererTransformInfo& info = renderers[i]->GetTransformInfo();
        EXPECT_EQ(2, info.stamp) << i;
        EXPECT_NEAR(renderers[i]->GetBone(1)->GetPosition().z, info.worldMatrix.GetPosition().z, 1e-4f) << i;
        EXPECT_NEAR(before[i].z, info.previousWorldMatrix.GetPosition().z, 1e-4f) << i;
    }
}

TEST_F(SkinnedBoneCacheTests, BoundsFromTheCacheFollowTheBonesAsTheFullRoutineDoes)
{
    Mesh& mesh = TwoBoneMesh(true);
    SkinnedMeshRenderer& renderer = CachedObject(mesh);
    renderer.SetUpdateWhenOffscreen(true);
    renderer.UpdateTransformInfo();
    manager.PreparePass();
    ASSERT_TRUE(manager.HasCache(renderer));
    Transform& bone1 = *renderer.GetBone(0);
    for (const Vector3f& at : {Vector3f(0, 1, 0), Vector3f(0, 10, 0), Vector3f(-4, 2, 1)})
    {
        bone1.SetLocalPosition(at);
        ASSERT_TRUE(manager.UpdateTransformInfo(renderer));
        const RendererTransformInfo cached = renderer.GetTransformInfo();
        renderer.UpdateTransformInfoFull();
        const RendererTransformInfo& full = renderer.GetTransformInfo();
        for (int a = 0; a < 3; ++a)
        {
            EXPECT_NEAR(full.worldAABB.m_Center[a], cached.worldAABB.m_Center[a], 1e-4f) << a;
            EXPECT_NEAR(full.worldAABB.m_Extent[a], cached.worldAABB.m_Extent[a], 1e-4f) << a;
            EXPECT_NEAR(full.localAABB.m_Center[a], cached.localAABB.m_Center[a], 1e-4f) << a;
            EXPECT_NEAR(full.worldMatrix.GetPosition()[a], cached.worldMatrix.GetPosition()[a], 1e-5f) << a;
        }
    }
    // The box reaches the far bone: it follows the bones, not the stored box.
    bone1.SetLocalPosition(Vector3f(0, 10, 0));
    ASSERT_TRUE(manager.UpdateTransformInfo(renderer));
    const AABB& world = renderer.GetTransformInfo().worldAABB;
    EXPECT_GT(world.m_Center.y + world.m_Extent.y, bone1.GetPosition().y - 0.01f);
}

// A box from the bones is kept in the cache only when the mesh has one bone box per listed bone:
// a list shorter than the bind poses leaves the renderer to the full routine, which still makes
// the box from the bones it has. The kept boxes make the same box as the mesh's would.
// The full routine makes a box from the bones without touching the stored one, which stays
// dirty: a renderer whose box comes from the bones is cached all the same.
TEST_F(SkinnedBoneCacheTests, ARendererWhoseBoxComesFromTheBonesIsCachedWhileItsStoredBoxIsDirty)
{
    SkinnedMeshRenderer& renderer = CachedObject(TwoBoneMesh(true));
    renderer.SetUpdateWhenOffscreen(true);
    renderer.SetMesh(&TwoBoneMesh(true));
    renderer.UpdateTransformInfo();
    ASSERT_TRUE(renderer.IsStoredAABBDirty());
    manager.PreparePass();
    EXPECT_TRUE(manager.HasCache(renderer));
    EXPECT_TRUE(manager.UpdateTransformInfo(renderer));
    // Off again, the stored box is needed: no cache until the full routine has made it.
    renderer.SetUpdateWhenOffscreen(false);
    manager.PreparePass();
    EXPECT_FALSE(manager.HasCache(renderer));
    renderer.UpdateTransformInfo();
    manager.PreparePass();
    EXPECT_TRUE(manager.HasCache(renderer));
}

TEST_F(SkinnedBoneCacheTests, BonesBoxesAreKeptOnlyWhenTheMeshHasOnePerListedBone)
{
    Mesh& mesh = TwoBoneMesh(true);
    SkinnedMeshRenderer& renderer = CachedObject(mesh);
    renderer.SetUpdateWhenOffscreen(true);
    renderer.UpdateTransformInfo();
    manager.PreparePass();
    ASSERT_TRUE(manager.HasCache(renderer));
    Transform& moved = *renderer.GetBone(0);
    moved.SetLocalPosition(Vector3f(0, 10, 0));
    ASSERT_TRUE(manager.UpdateTransformInfo(renderer));
    const AABB cached = renderer.GetTransformInfo().worldAABB;
    renderer.UpdateTransformInfoFull();
    for (int a = 0; a < 3; ++a)
    {
        EXPECT_NEAR(renderer.GetTransformInfo().worldAABB.m_Center[a], cached.m_Center[a], 1e-4f) << a;
        EXPECT_NEAR(renderer.GetTransformInfo().worldAABB.m_Extent[a], cached.m_Extent[a], 1e-4f) << a;
    }

    const Transform* one[] = {renderer.GetBone(0)};
    renderer.SetBones(one, 1);
    renderer.UpdateTransformInfo();
    manager.PreparePass();
    EXPECT_FALSE(manager.HasCache(renderer));
    EXPECT_FALSE(manager.UpdateTransformInfo(renderer));
}

// The renderer's own transform, turned a quarter about z, is its root, under a parent at
// (3, -1, 2) scaled per case; the stored box sits at (1, 0, 0) in the root's space. A skinned
// renderer draws with the root's rotation and position only and carries the scale in its local
// box; the cache and the full routine agree on the matrix, the transform type and both boxes.
// Under the mirrored parent the root's world rotation is the quarter turn the other way.
TEST_F(SkinnedBoneCacheTests, TheDrawingMatrixTypeAndBoxesFollowTheRootsScaleOnBothRoads)
{
    const Vector3f at(3, -1, 2);
    struct Case
    {
        const char* name;
        Vector3f parentScale;
        bool weights;
        int quality;
        bool fullMatrix, mirrored;
        uint32_t type;
        Vector3f localCenter, localExtent, worldOffset, worldExtent;
    } const cases[] = {
        {"unscaled, one bone a vertex", {1, 1, 1}, true, 1, false, false, 0, {1, 0, 0}, {0.5f, 0.5f, 0.5f}, {0, 1, 0}, {0.5f, 0.5f, 0.5f}},
        {"unscaled, four bones a vertex", {1, 1, 1}, true, 4, false, false, 2, {1, 0, 0}, {0.5f, 0.5f, 0.5f}, {0, 1, 0}, {0.5f, 0.5f, 0.5f}},
        {"under a stretched parent", {2, 1, 1}, true, 1, false, false, 0, {1, 0, 0}, {0.5f, 1, 0.5f}, {0, 1, 0}, {1, 0.5f, 0.5f}},
        {"under a mirrored parent", {-1, 1, 1}, true, 1, false, true, 4, {-1, 0, 0}, {0.5f, 0.5f, 0.5f}, {0, 1, 0}, {0.5f, 0.5f, 0.5f}},
        {"unweighted under a scaled parent", {2, 2, 2}, false, 1, true, false, 1, {1, 0, 0}, {0.5f, 0.5f, 0.5f}, {0, 2, 0}, {1, 1, 1}},
        {"scaled to nothing", {0, 0, 0}, true, 1, false, false, 0, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    };
    const AABB stored(Vector3f(1, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    for (const Case& c : cases)
    {
        SkinnedMeshRenderer& renderer = QuarterTurnedUnderParent(c.weights, at, c.parentScale, c.quality, stored);
        Transform& own = renderer.GetGameObject().GetTransform();
        manager.AddRenderer(renderer);
        manager.PreparePass();
        ASSERT_TRUE(manager.HasCache(renderer)) << c.name;
        Matrix4x4f expectedWorld;
        if (c.fullMatrix)
            expectedWorld = own.GetLocalToWorldMatrix();
        else
            expectedWorld.SetTR(at, c.mirrored ? Quaternionf(0.0f, 0.0f, -std::sqrt(0.5f), std::sqrt(0.5f)) : kQuarterTurnZ);
        for (const bool cached : {true, false})
        {
            const std::string what = std::string(c.name) + (cached ? ", from the cache" : ", by the full routine");
            if (cached)
                ASSERT_TRUE(manager.UpdateTransformInfo(renderer)) << what;
            else
                renderer.UpdateTransformInfoFull();
            const RendererTransformInfo& info = renderer.GetTransformInfo();
            EXPECT_EQ(c.type, info.transformType) << what;
            for (int e = 0; e < 16; ++e)
                EXPECT_NEAR(expectedWorld.m_Data[e], info.worldMatrix.m_Data[e], 1e-5f) << what << " element " << e;
            for (int a = 0; a < 3; ++a)
            {
                EXPECT_NEAR(c.localCenter[a], info.localAABB.m_Center[a], 1e-5f) << what << " axis " << a;
                EXPECT_NEAR(c.localExtent[a], info.localAABB.m_Extent[a], 1e-5f) << what << " axis " << a;
                EXPECT_NEAR(at[a] + c.worldOffset[a], info.worldAABB.m_Center[a], 1e-5f) << what << " axis " << a;
                EXPECT_NEAR(c.worldExtent[a], info.worldAABB.m_Extent[a], 1e-5f) << what << " axis " << a;
            }
        }
        manager.RemoveRenderer(renderer);
    }
}

// An outside consumer of the skinned vertices makes even an unweighted renderer draw with the
// root's rotation and position, its scale carried into the local box, on both roads; attaching
// it drops the cache built without it.
TEST_F(SkinnedBoneCacheTests, ADeformerMakesAnUnweightedRendererDrawWithoutTheRootsScale)
{
    const Vector3f at(3, -1, 2);
    SkinnedMeshRenderer& renderer =
        QuarterTurnedUnderParent(false, at, Vector3f(2, 2, 2), 1, AABB(Vector3f(1, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)));
    manager.AddRenderer(renderer);
    manager.PreparePass();
    ASSERT_TRUE(manager.HasCache(renderer));
    ASSERT_TRUE(manager.UpdateTransformInfo(renderer));
    EXPECT_EQ(1u, renderer.GetTransformInfo().transformType) << "without a deformer the full matrix";

    renderer.SetDeformerHandle(5);
    EXPECT_FALSE(manager.HasCache(renderer));
    manager.PreparePass();
    ASSERT_TRUE(manager.HasCache(renderer));
    Matrix4x4f expectedWorld;
    expectedWorld.SetTR(at, kQuarterTurnZ);
    OnBothRoads(renderer, [&](const RendererTransformInfo& info, const char* what) {
        EXPECT_EQ(0u, info.transformType) << what;
        for (int e = 0; e < 16; ++e)
            EXPECT_NEAR(expectedWorld.m_Data[e], info.worldMatrix.m_Data[e], 1e-5f) << what << " element " << e;
        const Vector3f localCenter(2, 0, 0), worldCenter = at + Vector3f(0, 2, 0);
        for (int a = 0; a < 3; ++a)
        {
            EXPECT_NEAR(localCenter[a], info.localAABB.m_Center[a], 1e-5f) << what << " axis " << a;
            EXPECT_NEAR(1.0f, info.localAABB.m_Extent[a], 1e-5f) << what << " axis " << a;
            EXPECT_NEAR(worldCenter[a], info.worldAABB.m_Center[a], 1e-5f) << what << " axis " << a;
            EXPECT_NEAR(1.0f, info.worldAABB.m_Extent[a], 1e-5f) << what << " axis " << a;
        }
    });
    renderer.SetDeformerHandle(0);
    manager.RemoveRenderer(renderer);
}

// Under a stretched parent, the box from the bones is carried into the space of the matrix the
// renderer draws with (the root's rotation and position), so that the two give the world box back.
TEST_F(SkinnedBoneCacheTests, TheLocalBoxFromTheBonesAndTheDrawingMatrixGiveTheWorldBoxBack)
{
    const Vector3f at(3, -1, 2);
    SkinnedMeshRenderer& renderer =
        QuarterTurnedUnderParent(true, at, Vector3f(2, 1, 1), 1, AABB(Vector3f(1, 0, 0), Vector3f(0.5f, 0.5f, 0.5f)));
    renderer.SetUpdateWhenOffscreen(true);
    manager.AddRenderer(renderer);
    manager.PreparePass();
    ASSERT_TRUE(manager.HasCache(renderer));
    OnBothRoads(renderer, [](const RendererTransformInfo& info, const char* what) {
        AABB back;
        TransformAABB(info.localAABB, info.worldMatrix, back);
        for (int a = 0; a < 3; ++a)
        {
            EXPECT_NEAR(info.worldAABB.m_Center[a], back.m_Center[a], 1e-4f) << what << " axis " << a;
            EXPECT_NEAR(info.worldAABB.m_Extent[a], back.m_Extent[a], 1e-4f) << what << " axis " << a;
        }
    });
    manager.RemoveRenderer(renderer);
}

// Reached twice in one pass (by its change job and again), a renderer keeps the matrix it had
// before the pass as its previous one; the next pass takes the matrix the last pass left.
TEST_F(SkinnedBoneCacheTests, ThePreviousMatrixIsTakenOncePerPass)
{
    Mesh& mesh = TwoBoneMesh(true);
    SkinnedMeshRenderer& renderer = CachedObject(mesh);
    Transform& own = renderer.GetGameObject().GetTransform();
    RunPass({&own}, 1);
    const float start = renderer.GetTransformInfo().worldMatrix.GetPosition().x;
    // Entering the scene it shows no motion.
    EXPECT_NEAR(start, renderer.GetTransformInfo().previousWorldMatrix.GetPosition().x, 1e-5f);

    SkinnedMeshRendererManager::MarkActivePending();
    RendererDispatchContext* context = SkinnedMeshRendererManager::PrepareDispatch(GetGlobalIntermediateRenderers(), kMemTempJobAlloc);
    context->frameStamp = 2;
    const TransformRef ref(own.GetHierarchyInternal(), own.GetHierarchyIndexInternal());
    own.SetPosition(Vector3f(10, 0, 0));
    SkinnedMeshRendererManager::DispatchTransformChanges(context, 0, &ref, 1);
    own.SetPosition(Vector3f(20, 0, 0));
    SkinnedMeshRendererManager::DispatchTransformChanges(context, 1, &ref, 1);
    SkinnedMeshRendererManager::FinishDispatch(context, kMemTempJobAlloc);
    const RendererTransformInfo& info = renderer.GetTransformInfo();
    EXPECT_NEAR(20.0f, info.worldMatrix.GetPosition().x, 1e-5f);
    EXPECT_NEAR(start, info.previousWorldMatrix.GetPosition().x, 1e-5f);

    own.SetPosition(Vector3f(30, 0, 0));
    RunPass({&own}, 3);
    EXPECT_NEAR(30.0f, info.worldMatrix.GetPosition().x, 1e-5f);
    EXPECT_NEAR(20.0f, info.previousWorldMatrix.GetPosition().x, 1e-5f);
}

// Curves named "blendShape." and a channel name drive that channel's weight of the renderer's
// mesh; the stored weight paths name the channel back.
TEST_F(SkinnedMeshRendererTests, TheBlendShapeBindingDrivesTheWeightOfTheNamedChannel)
{
    Mesh& mesh = TwoBoneMesh(false);
    BlendShapeData& shapes = mesh.GetBlendShapeDataWritable();
    for (const char* name : {"Smile", "Frown"})
    {
        MeshBlendShapeChannel channel;
        channel.name = name;
        channel.nameHash = CRC32End(CRC32Update(CRC32Begin(), name, strlen(name)));
        channel.frameIndex = int32_t(shapes.shapes.size());
        channel.frameCount = 1;
        shapes.channels.push_back(channel);
        shapes.shapes.push_back(MeshBlendShape());
        shapes.fullWeights.push_back(100.0f);
    }
    SkinnedMeshRenderer& renderer = SkinnedObject(mesh);
    BlendshapePropertyBinding binding;
    struct Case
    {
        const char* attribute;
        bool isPPtrCurve;
        bool resolves;
        int channel; // -1: does not bind
    };
    const Case cases[] = {
        {"blendShape.Frown", false, true, 1},
        {"blendShape.Smile", false, true, 0},
        {"blendShape.Wink", false, true, -1},
        {"blendShape.Frown", true, false, -1},
        {"material.Frown", false, false, -1},
    };
    for (const Case& c : cases)
    {
        GenericBinding record {0, c.isPPtrCurve};
        ASSERT_EQ(c.resolves, binding.GenerateBinding(EngineString(c.attribute), c.isPPtrCurve, record)) << c.attribute;
        if (!c.resolves)
        {
            continue;
        }
        BoundCurve bound {nullptr, 99};
        const RuntimeTypeInfo* type = binding.BindValue(renderer, record, bound);
        ASSERT_EQ(c.channel != -1, type != nullptr) << c.attribute;
        if (type == nullptr)
        {
            continue;
        }
        EXPECT_EQ(uint32_t(c.channel), bound.customBindingIndex) << c.attribute;
        bound.targetObject = &renderer;
        binding.SetFloatValue(bound, 40.0f + float(c.channel));
        EXPECT_EQ(40.0f + float(c.channel), renderer.GetBlendShapeWeight(uint32_t(c.channel))) << c.attribute;
        EXPECT_EQ(40.0f + float(c.channel), binding.GetFloatValue(bound)) << c.attribute;
        EXPECT_STREQ(c.channel == 1 ? "m_BlendShapeWeights.Array.data[1]" : "m_BlendShapeWeights.Array.data[0]", binding.BoundCurveToPropertyPath(bound).c_str());
    }
    EXPECT_STREQ("blendShape.Frown", binding.PropertyPathToAttributeName(renderer, EngineString("m_BlendShapeWeights.Array.data[1]")).c_str());
    EXPECT_STREQ("", binding.PropertyPathToAttributeName(renderer, EngineString("m_BlendShapeWeights.Array.data[2]")).c_str());
    EXPECT_STREQ("", binding.PropertyPathToAttributeName(renderer, EngineString("m_Materials.Array.data[0]")).c_str());
    // A renderer without a mesh binds nothing.
    GameObject& empty = CreateGameObjectWithComponents("NoMesh", "Transform", "SkinnedMeshRenderer", nullptr);
    GenericBinding record {0, false};
    ASSERT_TRUE(binding.GenerateBinding(EngineString("blendShape.Smile"), false, record));
    BoundCurve bound;
    EXPECT_EQ(nullptr, binding.BindValue(*empty.QueryComponent<SkinnedMeshRenderer>(), record, bound));
}

// Two renderers whose bones hang under one parent are cached under that parent: it stays watched
// while either cache is left and is let go with the last; the slot freed last is handed out
// first, dirty and without a cache; and a change above the parent drops both caches at once.
TEST_F(SkinnedBoneCacheTests, CachesUnderOneRootShareItsWatchAndFreedSlotsComeBackClean)
{
    TransformHierarchyChangeDispatch& dispatch = GetTransformHierarchyChangeDispatch();
    int rootSystem = -1;
    for (int system = 0; system < TransformHierarchyChangeDispatch::kMaxSystems; ++system)
        if (dispatch.GetSystemName(system) == EngineString("SkinnedMeshRendererManager::kHierarchySystemInvalidationRoot"))
            rootSystem = system;
    ASSERT_NE(-1, rootSystem);
    Mesh& mesh = TwoBoneMesh(true);
    GameObject& parent = MakeObject("Parent");
    Transform& top = parent.GetTransform();
    SkinnedMeshRenderer& first = SkinnedObject(mesh);
    SkinnedMeshRenderer& second = SkinnedObject(mesh);
    const Transform* bones[] = {first.GetBone(0), first.GetBone(1)};
    second.SetBones(bones, 2);
    first.GetBone(0)->SetParent(&top, Transform::kKeepLocalValues);
    first.GetGameObject().GetTransform().SetParent(&top, Transform::kKeepLocalValues);
    second.GetGameObject().GetTransform().SetParent(&top, Transform::kKeepLocalValues);
    const auto watched = [&] { return dispatch.IsSystemInterested(*top.GetHierarchyInternal(), top.GetHierarchyIndexInternal(), rootSystem); };
    const auto cacheBoth = [&] {
        for (SkinnedMeshRenderer* renderer : {&first, &second})
        {
            manager.AddRenderer(*renderer);
            renderer->UpdateTransformInfo();
        }
        manager.PreparePass();
        ASSERT_TRUE(manager.HasCache(first));
        ASSERT_TRUE(manager.HasCache(second));
    };
    const int32_t key = parent.GetInstanceID();
    cacheBoth();
    EXPECT_EQ(2, manager.CountCachesUnderRoot(key));
    EXPECT_TRUE(watched());
    const int firstSlot = first.GetManagerSlot(), secondSlot = second.GetManagerSlot();
    manager.RemoveRenderer(first);
    EXPECT_EQ(1, manager.CountCachesUnderRoot(key));
    EXPECT_TRUE(watched());
    manager.RemoveRenderer(second);
    EXPECT_EQ(0, manager.CountCachesUnderRoot(key));
    EXPECT_FALSE(watched());

    // The slot freed last comes back first.
    manager.AddRenderer(first);
    EXPECT_EQ(secondSlot, first.GetManagerSlot());
    EXPECT_TRUE(manager.IsDirty(first));
    EXPECT_FALSE(manager.HasCache(first));
    manager.AddRenderer(second);
    EXPECT_EQ(firstSlot, second.GetManagerSlot());

    // Moved under a new parent, the shared root drops every cache built under it.
    cacheBoth();
    EXPECT_EQ(2, manager.CountCachesUnderRoot(key));
    GameObject& above = MakeObject("Above");
    top.SetParent(&above.GetTransform(), Transform::kKeepLocalValues);
    EXPECT_FALSE(manager.HasCache(first));
    EXPECT_FALSE(manager.HasCache(second));
    EXPECT_TRUE(manager.IsDirty(first));
    EXPECT_TRUE(manager.IsDirty(second));
    EXPECT_EQ(0, manager.CountCachesUnderRoot(key));
    EXPECT_FALSE(watched());
    manager.RemoveRenderer(first);
    manager.RemoveRenderer(second);
}
