// CPU skinning of 100 meshes of 2,000 vertices, four bones per vertex (position and normal),
// through the engine's skinning jobs spread over the job workers as the renderers run them, and
// the same jobs one after the other on one thread, beside a plain scalar loop over the same
// data on one thread, and the same meshes skinned by the OpenGL ES device with transform
// feedback and with the built-in compute kernel. Then 100 copies of the data set's skinned flag,
// their upper bones turned every iteration: brought up to date and skinned through the
// skinned-mesh renderer manager (bone caches, transform info from them, the frame's skinning),
// beside the same renderers with their transform info from the transform components and skinned
// by the direct skinning call, on the CPU, with transform feedback and with compute. The player
// asks for OpenGL ES 3.1, where the device runs compute programs.
#include "Benchmarks/BestTimeReporter.h"
#include "Classes/PlayerBoot.h"
#include "Classes/ShellMain.h"
#include "Classes/Zizav/GlesHelper.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/Project.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/GLES/GLESContext.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/CloneObject.h"
#include "Runtime/GfxDevice/ComputeSkinning.h"
#include "Runtime/GfxDevice/GPUSkinning.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRendererManager.h"
#include "Runtime/Graphics/renderer/RendererUpdateManager.h"
#include "Runtime/SceneManager/FirstSceneLoad.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Allocator/MemoryManagerDecl.h"
#include "Runtime/Graphics/Mesh/MeshSkinning.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/SkinningKernels.h"
#include "Runtime/Threads/Thread.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace
{
// One iteration of a SkinMeshes case covers 100 × 2,000 = 200,000 vertices, and that is the item
// count these cases report. The scene setup, the scalar loop, the engine jobs and the device
// buffers all take their sizes from these constants.
constexpr int kMeshes = 100;
constexpr int kVertices = 2000;
constexpr int kBones = 32;
// Bytes per vertex: six floats, position at byte 0 and normal at byte 12. The float vectors hold
// kVertices * 6 elements, 48,000 bytes, which equals the kVertices * kStride the device buffers
// are created with. A change here has to reach the literal 6, 3 and 12 used below as well.
constexpr int kStride = 24;

// The block keeps raw pointers into the three vectors, so none of them may be resized once Scene
// has filled the block in. A copy of this struct would share the block, which Scene releases once
// per element.
struct SkinnedMeshData
{
    std::vector<float> source = std::vector<float>(kVertices * 6);
    std::vector<float> output = std::vector<float>(kVertices * 6);
    std::vector<BoneWeights4> weights = std::vector<BoneWeights4>(kVertices);
    SkinJobBlock* block = nullptr;
};

// Builds all 100 meshes once. The skinning cases only read source, weights and palette, while the
// CPU cases overwrite the same output vectors, so each case starts from equal input whatever ran
// before it.
struct Scene
{
    std::vector<SkinnedMeshData> meshes = std::vector<SkinnedMeshData>(kMeshes);

    Scene()
    {
        // The fixed seed gives the same vertices, bone indices and matrices in each run. They are
        // drawn from one generator in sequence, so adding or moving a draw changes everything
        // after it.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        for (SkinnedMeshData& mesh : meshes)
        {
            for (float& f : mesh.source)
                f = value(rng);
            // The weights add up to 1 and the indices fall in 0 to 31, inside the palette. The
            // same bone may be drawn twice for a vertex: with indices 5, 5, 9, 2 bone 5 simply
            // counts 0.4 + 0.3 = 0.7.
            for (BoneWeights4& w : mesh.weights)
                w = {{0.4f, 0.3f, 0.2f, 0.1f}, {int32_t(rng() % kBones), int32_t(rng() % kBones), int32_t(rng() % kBones), int32_t(rng() % kBones)}};
            mesh.block = SkinJobBlock::Create(kBones, 0);
            // All 16 elements are random, so these are not rotations and the result is no
            // recognizable pose. The palette serves as a workload only.
            for (int b = 0; b < kBones; ++b)
                for (int e = 0; e < 16; ++e)
                    mesh.block->palette[b][e] = value(rng);
            mesh.block->bonesPerVertex = 4;
            mesh.block->influences = mesh.weights.data();
            mesh.block->boneCount = kBones;
            mesh.block->source = mesh.source.data();
            mesh.block->output = mesh.output.data();
            // The output is laid out like the source, so one normal offset of 12 describes both.
            mesh.block->inStride = mesh.block->outStride = kStride;
            mesh.block->normalOffset = 12;
            mesh.block->hasNormals = 1;
            mesh.block->vertexCount = kVertices;
        }
    }
    // The destructor body runs before the members are destroyed, so each block is released while
    // the vectors it points into still exist.
    ~Scene()
    {
        for (SkinnedMeshData& mesh : meshes)
            mesh.block->Release();
    }
};

// Released before the player shuts down, whose job temp allocator checks that nothing of it
// is still held.
std::unique_ptr<Scene> s_Scene;

// Built on first use, so a run whose filter leaves out the synthetic cases never pays for it. The
// first case to call this does so ahead of its timed loop. The reference stays valid until main
// resets s_Scene.
Scene& GetScene()
{
    if (s_Scene == nullptr)
        s_Scene = std::make_unique<Scene>();
    return *s_Scene;
}

// The baseline the engine is measured against: for each vertex it blends one matrix from four
// bones, then puts position and normal through it.
void SkinMeshes_Scalar(benchmark::State& state)
{
    Scene& scene = GetScene();
    for (auto _ : state)
    {
        for (SkinnedMeshData& mesh : scene.meshes)
        {
            const Matrix4x4f* bones = mesh.block->palette;
            const float* src = mesh.source.data();
            float* dst = mesh.output.data();
            for (int v = 0; v < kVertices; ++v, src += 6, dst += 6)
            {
                const BoneWeights4& w = mesh.weights[v];
                Matrix4x4f m;
                // Blending comes first so that one matrix serves both the position and the normal.
                // If an element is 0.5, -0.5, 1 and 0 in the four bones, it becomes 0.4 * 0.5 -
                // 0.3 * 0.5 + 0.2 * 1 + 0.1 * 0 = 0.25.
                for (int e = 0; e < 16; ++e)
                    m[e] = w.weight[0] * bones[w.boneIndex[0]][e] + w.weight[1] * bones[w.boneIndex[1]][e] + w.weight[2] * bones[w.boneIndex[2]][e] +
                           w.weight[3] * bones[w.boneIndex[3]][e];
                const Vector3f p = m.MultiplyPoint3(Vector3f(src));
                // The normal goes through the same blended matrix and is stored as it comes out,
                // with no normalizing step.
                const Vector3f n = m.MultiplyVector3(Vector3f(src + 3));
                // Twelve bytes are three floats. The normal lands at dst + 3, which is byte 12 of
                // the vertex.
                std::memcpy(dst, &p, 12);
                std::memcpy(dst + 3, &n, 12);
            }
        }
        // Nothing in this function reads the output back. The barrier makes the compiler treat the
        // stores as observable, so it can't drop or merge them across iterations.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMeshes * kVertices);
}

void SkinMeshes_Engine(benchmark::State& state)
{
    Scene& scene = GetScene();
    // The pointers are gathered outside the timed loop and are only borrowed: the same array is
    // submitted in each iteration, and Scene releases the blocks at the end.
    std::vector<SkinJobBlock*> jobs;
    for (SkinnedMeshData& mesh : scene.meshes)
        jobs.push_back(mesh.block);
    for (auto _ : state)
    {
        DeformSkinnedMeshes(jobs.data(), int(jobs.size()));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMeshes * kVertices);
}

void SkinMeshes_EngineOneThread(benchmark::State& state)
{
    Scene& scene = GetScene();
    for (auto _ : state)
    {
        // These are the same blocks as in SkinMeshes_Engine, handed over one at a time, so the gap
        // between the two cases shows what spreading the work gains.
        for (SkinnedMeshData& mesh : scene.meshes)
            DeformSkinnedMesh(*mesh.block);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMeshes * kVertices);
}

constexpr int kRenderers = 100;

// Holds the running player and raw pointers to 100 copies of the flag with one bone each. The
// renderers and bones belong to the player's scene, so they must not be used after the harness is
// terminated. Members are destroyed in reverse order, so the harness goes before the bundle its
// options came from.
struct PlayerScene
{
    std::unique_ptr<PlayerBundle> bundle;
    std::unique_ptr<plat::testing::LifecycleHarness> harness;
    std::vector<SkinnedMeshRenderer*> renderers;
    std::vector<Transform*> bones;
    float angle = 0.0f;

    // Can fail at any stage, with the harness missing or the renderer list partly filled, and also
    // in the last frame when the list is already full. A caller therefore has to go by the result
    // and not by the list, and ThePlayerScene empties the list on failure.
    bool Boot()
    {
        bundle = std::make_unique<PlayerBundle>(COBBLE_DEFAULT_DATA);
        if (bundle->Path().empty())
            return false;
        plat::SetPresentCapture(false);
        plat::testing::HarnessOptions options = bundle->Options();
        // The phone at its own two pixels per point (the tests run it at one): what a frame costs there.
        options.profile = plat::FixedProfile();
        options.captureStdout = false;
        // Compute programs need the OpenGL ES 3.1 level.
        SetRequestedES3LevelForTesting(kGLLevelES31);
        harness = std::make_unique<plat::testing::LifecycleHarness>(options);
        SetFirstSceneName(Manifest::kTestScene);
        // A non-null result from StartPlayer counts as failure. The level request and the first
        // scene's name are set before this call, and two frames run before the active scene is
        // searched for the flag.
        if (StartPlayer(*harness, RegisterScriptModules) != nullptr || !harness->Frames(2) || !IsGfxDevice())
            return false;
        RuntimeScene* scene = GetSceneManager().GetActiveScene();
        GameObject* flag = scene != nullptr ? scene->FindRoot(Manifest::Garage::kSkinnedFlag) : nullptr;
        if (flag == nullptr || flag->QueryComponent<SkinnedMeshRenderer>() == nullptr)
            return false;
        for (int i = 0; i < kRenderers; ++i)
        {
            // Places the copies on a 10 by 10 grid at depth 20: copy 37 goes to x = 7, y = 3.
            auto* copy = static_cast<GameObject*>(CloneObjectAt(*flag, Vector3f(float(i % 10), float(i / 10), 20.0f), Quaternionf(0, 0, 0, 1)));
            SkinnedMeshRenderer* renderer = copy != nullptr ? copy->QueryComponent<SkinnedMeshRenderer>() : nullptr;
            // Bone 1 is the one TurnBones rotates, so a renderer needs at least two bones and a
            // non-null second one.
            if (renderer == nullptr || renderer->GetBoneCount() < 2 || renderer->GetBone(1) == nullptr)
                return false;
            renderers.push_back(renderer);
            bones.push_back(renderer->GetBone(1));
        }
        // One frame takes the copies into the scene and the manager.
        return harness->Frames(1);
    }

    void TurnBones()
    {
        // The quaternion is a turn about z, built from half the angle. After 100 calls the angle
        // is 1 radian and the quaternion is about (0, 0, 0.479, 0.878). Each call sets the
        // rotation afresh from the running angle instead of multiplying onto the last one, so no
        // rounding error builds up in the bones. The angle carries on from case to case.
        angle += 0.01f;
        const Quaternionf turn(0.0f, 0.0f, std::sin(angle * 0.5f), std::cos(angle * 0.5f));
        for (Transform* bone : bones)
            bone->SetLocalRotation(turn);
    }

    ~PlayerScene()
    {
        // The harness is still null when Boot stopped at an empty bundle path.
        if (harness != nullptr)
            harness->Terminate();
    }
};

std::unique_ptr<PlayerScene> s_PlayerScene;

PlayerScene* ThePlayerScene()
{
    // Booting is tried once. After a failure the object stays in place with an empty renderer
    // list, so later cases get null at once instead of starting the player again, and its
    // destructor still terminates a harness that was created.
    if (s_PlayerScene == nullptr)
    {
        s_PlayerScene = std::make_unique<PlayerScene>();
        if (!s_PlayerScene->Boot())
        {
            std::fprintf(stderr, "SkinningBench: the player did not start on the default data set\n");
            s_PlayerScene->renderers.clear();
        }
    }
    return s_PlayerScene->renderers.empty() ? nullptr : s_PlayerScene.get();
}

// The manager's pass through the renderer update registry: caches checked and kept, the
// renderers refreshed every pass brought up to date from them in the manager's jobs, the frame's
// skinning with skin matrices from the caches.
void Skinning_Manager(benchmark::State& state)
{
    PlayerScene* scene = ThePlayerScene();
    if (scene == nullptr)
        return state.SkipWithError("no player");
    ContextScopeGLES scope(GetMainDisplayContextGLES());
    SkinnedMeshRendererManager& manager = GetSkinnedMeshRendererManager();
    RendererUpdateManager& updates = GetRendererUpdateManager();
    // One untimed pass comes before the checks, which look at the state it leaves. If a copy had
    // no cache or were not active, the loop would time something other than the manager's path, so
    // the case is skipped.
    updates.UpdateAll();
    for (SkinnedMeshRenderer* renderer : scene->renderers)
        if (!manager.HasCache(*renderer) || !manager.IsActive(*renderer))
            return state.SkipWithError("a copy has no bone cache or is not refreshed every pass");
    for (auto _ : state)
    {
        // The order matters: the bones turn first so the pass has changed transforms to work on,
        // and skinning comes last so it uses what that pass brought up to date.
        scene->TurnBones();
        updates.UpdateAll();
        manager.SkinActiveRenderers(1, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * kRenderers);
}

// The manager's cache path alone, renderer by renderer on this thread, without the registry's
// pass around it.
void Skinning_ManagerCache(benchmark::State& state)
{
    PlayerScene* scene = ThePlayerScene();
    if (scene == nullptr)
        return state.SkipWithError("no player");
    ContextScopeGLES scope(GetMainDisplayContextGLES());
    SkinnedMeshRendererManager& manager = GetSkinnedMeshRendererManager();
    // No registry pass runs in this case, so the manager is prepared directly, here before the
    // cache check and again in each iteration before the renderers ask for their transform info.
    manager.PreparePass();
    for (SkinnedMeshRenderer* renderer : scene->renderers)
        if (!manager.HasCache(*renderer))
            return state.SkipWithError("a copy has no bone cache");
    for (auto _ : state)
    {
        scene->TurnBones();
        manager.PreparePass();
        for (SkinnedMeshRenderer* renderer : scene->renderers)
            renderer->UpdateTransformInfo();
        manager.SkinActiveRenderers(1, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * kRenderers);
}

// The same renderers without caches: transform info from the transform components and the
// direct skinning call.
void Skinning_Direct(benchmark::State& state)
{
    PlayerScene* scene = ThePlayerScene();
    if (scene == nullptr)
        return state.SkipWithError("no player");
    ContextScopeGLES scope(GetMainDisplayContextGLES());
    SkinnedMeshRendererManager& manager = GetSkinnedMeshRendererManager();
    // Marks all the copies in the manager before timing. The loop then calls neither PreparePass
    // nor UpdateAll, so the manager gets no pass in which to take them up again.
    for (SkinnedMeshRenderer* renderer : scene->renderers)
        manager.SetDirty(*renderer);
    for (auto _ : state)
    {
        scene->TurnBones();
        // The full variant is called for each copy here, where Skinning_ManagerCache calls
        // UpdateTransformInfo. That call and the skinning entry point are the differences being
        // compared.
        for (SkinnedMeshRenderer* renderer : scene->renderers)
            renderer->UpdateTransformInfoFull();
        SkinnedMeshRenderer::SkinMeshes(1, scene->renderers.data(), int(scene->renderers.size()));
    }
    state.SetItemsProcessed(state.iterations() * kRenderers);
}

// A mesh's bones handed to the device, which lets go of them once read.
SkinInfo* NewPose(const SkinnedMeshData& mesh)
{
    // Each upload needs a new object, because the receiver gives it up through destroy. The bones
    // are not copied here: the pointer leads into the mesh's palette, which Scene owns and which
    // must stay alive until the device has read it.
    SkinInfo* info = new SkinInfo;
    info->bones = mesh.block->palette;
    info->boneCount = kBones;
    info->destroy = [](SkinInfo* self) { delete self; };
    return info;
}

// The synthetic meshes skinned by the OpenGL ES device with transform feedback (the player's
// device, its GPU skinning switched on for the case): bones uploaded and every mesh skinned in
// one flush, waited for. On Mesa's software rasterizer the GPU is emulated: figures only.
void SkinMeshes_GPUTransformFeedback(benchmark::State& state)
{
    if (ThePlayerScene() == nullptr)
        return state.SkipWithError("no player");
    // Held to the end of the function, so the buffer deletions at the bottom run inside the scope
    // too.
    ContextScopeGLES scope(GetMainDisplayContextGLES());
    GfxDevice& device = GetGfxDevice();
    Scene& scene = GetScene();
    // The capability is raised while the pose and vertex buffers are created and put back before
    // the timed loop, so the cases after this one find the old value.
    const bool had = GetGraphicsCaps().hasGPUSkinning;
    GetGraphicsCaps().hasGPUSkinning = true;
    struct GpuMesh
    {
        GPUSkinPoseBuffer* pose;
        GfxBuffer* source;
        GfxBuffer* influences;
        GfxBuffer* output;
    };
    std::vector<GpuMesh> meshes;
    // Null data is passed for the output buffer, whose contents come from skinning.
    auto makeBuffer = [&](const void* data, uint32_t size) {
        GfxBufferDesc desc;
        desc.size = size;
        desc.stride = kStride;
        return device.CreateBuffer(desc, data);
    };
    for (SkinnedMeshData& mesh : scene.meshes)
    {
        GPUSkinPoseBuffer* pose = device.CreateGPUSkinPoseBuffer();
        // A null pose buffer ends the setup early. The list is then shorter than the scene's, for
        // example 0 against 100, which the size check below turns into a skipped case. The meshes
        // already added are still freed at the end.
        if (pose == nullptr)
            break;
        meshes.push_back({pose, makeBuffer(mesh.source.data(), kVertices * kStride),
            makeBuffer(mesh.weights.data(), uint32_t(kVertices * sizeof(BoneWeights4))), makeBuffer(nullptr, kVertices * kStride)});
    }
    GetGraphicsCaps().hasGPUSkinning = had;
    if (meshes.size() == scene.meshes.size())
    {
        for (auto _ : state)
        {
            for (size_t m = 0; m < meshes.size(); ++m)
            {
                // The pose is uploaded before the job that refers to it is submitted, and
                // NewPose's object passes to the device with this call.
                device.UpdateSkinPoseBuffer(meshes[m].pose, *NewPose(scene.meshes[m]));
                SkinJobDescription job;
                job.source = VertexStreamSource {meshes[m].source, kStride};
                job.influences = meshes[m].influences;
                job.pose = meshes[m].pose;
                job.output = meshes[m].output;
                job.vertexCount = kVertices;
                job.bonesPerVertex = 4;
                job.channels = kSkinPosition | kSkinNormal;
                // Set only for the last mesh, where m is 99 and m + 1 equals 100, so the whole
                // batch goes out together.
                job.flush = m + 1 == meshes.size();
                device.SkinWithPoseBuffer(job);
            }
            // Waiting belongs inside the timed loop. Without it the case would measure how fast
            // work is submitted, not how long skinning takes.
            device.FinishRenderingAndWait();
        }
        state.SetItemsProcessed(state.iterations() * kMeshes * kVertices);
    }
    else
        state.SkipWithError("the device offers no transform-feedback skinning");
    // Runs for the measured and the skipped case alike, over just those meshes that were created.
    for (GpuMesh& mesh : meshes)
    {
        device.DeleteGPUSkinPoseBuffer(mesh.pose);
        device.DeleteBuffer(mesh.source);
        device.DeleteBuffer(mesh.influences);
        device.DeleteBuffer(mesh.output);
    }
}

// The synthetic meshes skinned by the built-in compute kernel: bones into each mesh's bone
// buffer, one dispatch per mesh, waited for. Figures only, as above.
void SkinMeshes_GPUCompute(benchmark::State& state)
{
    if (ThePlayerScene() == nullptr)
        return state.SkipWithError("no player");
    // Checked before any buffer is made, so returning here leaves nothing to free.
    if ((GetGraphicsCaps().shaderCaps & kShaderCapsCompute) == 0)
        return state.SkipWithError("the device runs no compute programs");
    ContextScopeGLES scope(GetMainDisplayContextGLES());
    GfxDevice& device = GetGfxDevice();
    Scene& scene = GetScene();
    struct ComputeMesh
    {
        BoneBufferHolder bones;
        GfxBuffer* source;
        GfxBuffer* influences;
        GfxBuffer* output;
    };
    std::vector<ComputeMesh> meshes(scene.meshes.size());
    auto makeBuffer = [&](const void* data, uint32_t size) {
        GfxBufferDesc desc;
        desc.size = size;
        desc.target = 4;
        desc.stride = 4;
        // Each buffer gets its own compute buffer ID before it is created. SkinRenderersOnDevice
        // relies on the same field, reading an ID of 0 as a buffer that compute can't use.
        desc.computeBufferID = GetRealGfxDevice().CreateComputeBufferID();
        return device.CreateBuffer(desc, data);
    };
    for (size_t m = 0; m < meshes.size(); ++m)
    {
        meshes[m].source = makeBuffer(scene.meshes[m].source.data(), kVertices * kStride);
        meshes[m].influences = makeBuffer(scene.meshes[m].weights.data(), uint32_t(kVertices * sizeof(BoneWeights4)));
        meshes[m].output = makeBuffer(nullptr, kVertices * kStride);
    }
    for (auto _ : state)
    {
        for (size_t m = 0; m < meshes.size(); ++m)
        {
            // The bones go into the mesh's own holder before the call that skins with it. The
            // holder first receives data in this loop and is released after it.
            UpdateBoneBuffer(meshes[m].bones, *NewPose(scene.meshes[m]));
            // Takes the same four bones per vertex and the same two channels as the
            // transform-feedback case, so the two figures cover equal work.
            device.SkinOnGPU(&meshes[m].source, meshes[m].influences, &meshes[m].bones, meshes[m].output, kVertices, 4, kSkinPosition | kSkinNormal);
        }
        device.FinishRenderingAndWait();
    }
    state.SetItemsProcessed(state.iterations() * kMeshes * kVertices);
    for (ComputeMesh& mesh : meshes)
    {
        ReleaseBoneBuffer(mesh.bones);
        device.DeleteBuffer(mesh.source);
        device.DeleteBuffer(mesh.influences);
        device.DeleteBuffer(mesh.output);
    }
}

// The renderers of the direct case skinned on the device, with transform feedback or with
// compute (the capabilities and the player settings' switch on for the case), waited for.
void SkinRenderersOnDevice(benchmark::State& state, bool compute)
{
    PlayerScene* scene = ThePlayerScene();
    if (scene == nullptr)
        return state.SkipWithError("no player");
    // This return comes before any capability or setting is changed. From the assignments below
    // on, the function must not return early, or the changed switches would leak into later cases;
    // that is why the failed check further down skips without returning.
    if (compute && (GetGraphicsCaps().shaderCaps & kShaderCapsCompute) == 0)
        return state.SkipWithError("the device runs no compute programs");
    ContextScopeGLES scope(GetMainDisplayContextGLES());
    GraphicsCaps& caps = GetGraphicsCaps();
    PlayerSettings& player = GetPlayerSettings();
    const bool hadGPU = caps.hasGPUSkinning, hadCompute = caps.hasComputeSkinning, hadSwitch = player.gpuSkinning;
    caps.hasGPUSkinning = true;
    caps.hasComputeSkinning = compute;
    player.gpuSkinning = true;
    // The mesh goes to the device again with buffers the kernel can read.
    Mesh* mesh = scene->renderers[0]->GetMesh();
    // The first copy stands for all of them here: its mesh is the one marked, and its renderer is
    // the one checked below.
    if (compute && mesh != nullptr)
        mesh->SetChannelsDirty(kShaderChannelsVertexBit, false);
    SkinnedMeshRendererManager& manager = GetSkinnedMeshRendererManager();
    for (SkinnedMeshRenderer* renderer : scene->renderers)
        manager.SetDirty(*renderer);
    // An untimed pass with the switches on, so that the check below can look at the buffer
    // skinning really produced.
    SkinnedMeshRenderer::SkinMeshes(1, scene->renderers.data(), int(scene->renderers.size()));
    // The capabilities were forced on above, so they prove nothing by themselves. The case counts
    // only if the first copy can use device skinning and has a skinned buffer, which for compute
    // must also carry a compute buffer ID. The null test has to come before GetDesc.
    if (!scene->renderers[0]->CanUseGPUSkinning() || scene->renderers[0]->GetSkinnedBuffer() == nullptr ||
        (compute && scene->renderers[0]->GetSkinnedBuffer()->GetDesc().computeBufferID.m_ID == 0))
        state.SkipWithError("the renderers do not skin on the device");
    else
        for (auto _ : state)
        {
            scene->TurnBones();
            for (SkinnedMeshRenderer* renderer : scene->renderers)
                renderer->UpdateTransformInfoFull();
            SkinnedMeshRenderer::SkinMeshes(1, scene->renderers.data(), int(scene->renderers.size()));
            GetGfxDevice().FinishRenderingAndWait();
        }
    state.SetItemsProcessed(state.iterations() * kRenderers);
    // The switches go back before the final skinning call, which has to see the old values to take
    // the copies off the device path.
    caps.hasGPUSkinning = hadGPU;
    caps.hasComputeSkinning = hadCompute;
    player.gpuSkinning = hadSwitch;
    // The mesh was sent with compute-readable buffers for this case, so it is marked once more to
    // be sent again under the restored capabilities.
    if (compute && mesh != nullptr)
        mesh->SetChannelsDirty(kShaderChannelsVertexBit, false);
    // Back on the CPU for the cases after this one.
    SkinnedMeshRenderer::SkinMeshes(1, scene->renderers.data(), int(scene->renderers.size()));
}

void Skinning_DirectTransformFeedback(benchmark::State& state)
{
    SkinRenderersOnDevice(state, false);
}

void Skinning_DirectCompute(benchmark::State& state)
{
    SkinRenderersOnDevice(state, true);
}

// The function names double as the keys main passes to reporter.Seconds, so renaming a case here
// means changing its string there. Cases run in this order unless the command line says otherwise.
BENCHMARK(Skinning_Manager)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5))->Repetitions(BenchRepetitions(3));
BENCHMARK(Skinning_ManagerCache)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5))->Repetitions(BenchRepetitions(3));
BENCHMARK(Skinning_Direct)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5))->Repetitions(BenchRepetitions(3));
BENCHMARK(Skinning_DirectTransformFeedback)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5))->Repetitions(BenchRepetitions(3));
BENCHMARK(Skinning_DirectCompute)->Unit(benchmark::kMicrosecond)->MinTime(BenchMinTime(0.5))->Repetitions(BenchRepetitions(3));

// Wall-clock time is used for these cases because the engine's jobs run on worker threads and the
// device cases wait on the GPU, neither of which shows up fully in the calling thread's CPU time.
BENCHMARK(SkinMeshes_Scalar)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(BenchRepetitions(3));
BENCHMARK(SkinMeshes_Engine)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(BenchRepetitions(3));
BENCHMARK(SkinMeshes_EngineOneThread)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(BenchRepetitions(3));
BENCHMARK(SkinMeshes_GPUTransformFeedback)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(BenchRepetitions(3));
BENCHMARK(SkinMeshes_GPUCompute)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(BenchRepetitions(3));
}

int main(int argc, char** argv)
{
    // The thread ID, the memory manager and the job systems are set up before any case runs, since
    // the cases allocate job blocks and submit jobs. The end of main takes them down again.
    Thread::SetMainThreadID();
    GetMemoryManager().AttachMainThread();
    InitializeJobSystems();
    benchmark::Initialize(&argc, argv);
    BestTimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double scalar = reporter.Seconds("SkinMeshes_Scalar");
    const double engine = reporter.Seconds("SkinMeshes_Engine");
    const double oneThread = reporter.Seconds("SkinMeshes_EngineOneThread");
    // Ratios are printed only when each time they use is above zero, which also rules out a
    // division by zero.
    if (scalar > 0.0 && engine > 0.0 && oneThread > 0.0)
    {
        std::printf("\n%d-bit kernels, %d job workers\n", GetSkinningKernelWidth(), GetJobQueueWorkerCount());
        // The baseline is on top, so larger is better for the engine: 12 ms against 3 ms prints
        // 4.00x. The manager / direct line below is the other way round, with the manager's own
        // time on top, so there smaller is better.
        std::printf("scalar / engine skinning: %.2fx (goal: at least 2x)\n", scalar / engine);
        std::printf("scalar / engine skinning on one thread: %.2fx\n", scalar / oneThread);
    }
    const double gpu = reporter.Seconds("SkinMeshes_GPUTransformFeedback");
    if (engine > 0.0 && gpu > 0.0)
        std::printf("engine CPU skinning / transform-feedback skinning: %.2fx (the GPU is emulated here: no goal)\n", engine / gpu);
    const double computed = reporter.Seconds("SkinMeshes_GPUCompute");
    if (engine > 0.0 && computed > 0.0)
        std::printf("engine CPU skinning / compute skinning: %.2fx (the GPU is emulated here: no goal)\n", engine / computed);
    const double managed = reporter.Seconds("Skinning_Manager");
    const double direct = reporter.Seconds("Skinning_Direct");
    if (managed > 0.0 && direct > 0.0)
    {
        // One iteration handles all 100 renderers, so a time of 0.0005 seconds gives 100 / 0.0005
        // = 200,000 renderers/s.
        std::printf("%d skinned renderers updated and skinned: through the manager %.0f renderers/s, direct %.0f renderers/s\n", kRenderers,
            kRenderers / managed, kRenderers / direct);
        std::printf("manager / direct time: %.2fx (goal: at most 1.2x)\n", managed / direct);
    }
    // Above 1 the device case took longer than direct skinning on the CPU.
    for (const char* name : {"Skinning_DirectTransformFeedback", "Skinning_DirectCompute"})
        if (const double onDevice = reporter.Seconds(name); onDevice > 0.0 && direct > 0.0)
            std::printf("%s / direct (CPU) time: %.2fx (the GPU is emulated here: no goal)\n", name, onDevice / direct);
    const double cached = reporter.Seconds("Skinning_ManagerCache");
    if (cached > 0.0 && direct > 0.0)
        std::printf("the manager's cache path alone / direct time: %.2fx\n", cached / direct);
    // Pushes the figures out before the teardown, so they are not lost if a later step ends the
    // process.
    std::fflush(stdout);
    // Both scenes are dropped by hand while the job systems and the memory manager are still up.
    // Left to static destruction, they would go only after main had already taken those down.
    s_Scene.reset();
    s_PlayerScene.reset();
    benchmark::Shutdown();
    StopJobWorkers();
    CleanupJobSystems();
    GetMemoryManager().DetachThread();
    return 0;
}
