// The player on the default data set: the scene's meshes load uncompressed with their vertex
// data and bounds, reach the device, and their renderers keep world bounds as the crates fall;
// a command buffer draws into a temporary texture and blits it into a render texture.
// Runs in a process of its own (the engine starts once).
#include "Classes/SystemVersionFlags.h"
#include "Classes/PlayerBootTesting.h"
#include "Classes/ShellMain.h"
#include "Classes/ZizavAppController.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/engine/Meshes.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshFilter.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/TriangleStrips.h"
#include "Runtime/Camera/commands/RenderingCommandBuffer.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Graphics/renderer/RendererAnimationBinding.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Graphics/renderer/RendererMaterialBindings.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/renderer/RendererGroupManager.h"
#include "Runtime/Graphics/renderer/RendererScene.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Content/MeshSculptor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace mesh_startup_tests
{
namespace
{
// Records the bindings modules register with the animation module.
class RecordingAnimation : public IAnimation
{
public:
    struct Registration
    {
        const RuntimeTypeInfo* type;
        int kind;
        IAnimationBinding* binding;
    };
    bool GetSkeletonIndicesFromBoneHashes(const Animator&, const uint32_t*, uint32_t, int16_t*) override { return false; }
    AnimatedPropertyEvaluator* CreateAnimatedPropertyEvaluator(AnimationClip*, ScriptingObjectPtr) override { return nullptr; }
    void DestroyAnimatedPropertyEvaluator(AnimatedPropertyEvaluator*&) override {}
    void RegisterIAnimationBinding(const RuntimeTypeInfo* type, int kind, IAnimationBinding* binding) override { registrations.push_back({type, kind, binding}); }
    std::vector<Registration> registrations;
};
GameObject* FindRoot(const char* name)
{
    RuntimeScene* scene = GetSceneManager().GetActiveScene();
    return scene != nullptr ? scene->FindRoot(name) : nullptr;
}

void ExpectNear(const Vector3f& expected, const Vector3f& actual, float tolerance, const char* what)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance) << what;
    EXPECT_NEAR(expected.y, actual.y, tolerance) << what;
    EXPECT_NEAR(expected.z, actual.z, tolerance) << what;
}

struct TemporaryBlock
{
    int32_t name;
    RenderTextureDesc desc;
    int32_t filterMode;
    uint8_t stereo;
    uint8_t padding[3];
};

struct SetTargetBlock
{
    RenderTargetIdentifier target;
    int32_t mip, face, slice;
};

struct ClearBlock
{
    float color[4];
    uint32_t flags;
    float depth;
    int32_t stencil;
};

struct BlitBlock
{
    RenderTargetIdentifier source;
    RenderTargetIdentifier destination;
    int32_t material;
    int16_t pass;
    int16_t padding;
    float scale[2];
    float offset[2];
};

// Executes the buffer with an empty pass context.
void ExecuteWithEmptyContext(RenderingCommandBuffer& buffer)
{
    ShaderPropertySheet properties;
    ShaderKeywordSet keywords;
    CommandBufferPassContext context;
    context.properties = &properties;
    context.keywords = &keywords;
    buffer.Execute(context, 0);
}

// A square colour render texture without depth; `desc` receives its description.
RenderTexture* MakeColourTarget(int size, RenderTextureDesc& desc)
{
    RenderTexture* target = CreateObjectOfType<RenderTexture>();
    target->Reset();
    desc = RenderTextureDesc();
    desc.width = desc.height = size;
    desc.depthFormat = 0;
    target->SetRenderTextureDesc(desc);
    target->OnLoaded(4);
    return target;
}

// Clears a temporary texture to orange through a command buffer and blits it into a render
// texture named by the buffer's table; the pixel read back from that texture.
ColorRGBA32 CommandBufferBlitPixel(bool& targetRestored)
{
    constexpr int kSize = 8;
    RenderTextureDesc desc;
    RenderTexture* target = MakeColourTarget(kSize, desc);

    RenderingCommandBuffer* buffer = ZIZAV_NEW(RenderingCommandBuffer, kMemRenderer)("Startup blit");
    const int temporary = ShaderLab::GetPropertyID("_StartupTemporary");
    TemporaryBlock get {};
    get.name = temporary;
    get.desc = desc;
    get.filterMode = 1;
    buffer->AppendCommand(RenderCommandType::GetTemporaryRT, &get, sizeof(get));
    SetTargetBlock set {};
    set.target = RenderTargetIdentifier {-1, 0, temporary};
    buffer->AppendCommand(RenderCommandType::SetRenderTarget, &set, sizeof(set));
    const ClearBlock clear {{1.0f, 0.5f, 0.0f, 1.0f}, 1, 1.0f, 0};
    buffer->AppendCommand(RenderCommandType::ClearRenderTarget, &clear, sizeof(clear));
    BlitBlock blit {};
    blit.source = RenderTargetIdentifier {-1, 0, temporary};
    blit.destination = RenderTargetIdentifier {buffer->AddRenderTarget(target->GetInstanceID()), 0, -1};
    blit.material = -1;
    blit.pass = -1;
    blit.scale[0] = blit.scale[1] = 1.0f;
    buffer->AppendCommand(RenderCommandType::Blit, &blit, sizeof(blit));

    RenderTexture* before = RenderTexture::GetActive(0);
    ExecuteWithEmptyContext(*buffer);
    targetRestored = RenderTexture::GetActive(0) == before;

    ColorRGBA32 pixel {};
    RenderTexture::SetActive(target);
    ImageReference image(1, 1, 4, 4, &pixel);
    GetGfxDevice().ReadbackImage(image, kSize / 2, kSize / 2, 1, 1, 0, 0);
    RenderTexture::SetActive(before);
    buffer->CleanupAfterExecute();
    buffer->Release();
    DestroySingleObject(target);
    return pixel;
}

std::vector<std::string> g_StartupPluginCalls;

void StartupPluginEvent(int eventID)
{
    g_StartupPluginCalls.push_back("event " + std::to_string(eventID));
}

void StartupPluginBlit(int eventID, void* data)
{
    const PluginCustomBlitParams& params = *static_cast<const PluginCustomBlitParams*>(data);
    g_StartupPluginCalls.push_back("blit " + std::to_string(eventID) + (params.sourceTexture != 0 ? " from a texture" : " from nothing") +
                                   (params.destination != nullptr ? " to a surface" : " to the back buffer") + " command " + std::to_string(params.command));
}

// Executes the buffer, reads the target's centre pixel back, then
// releases the buffer and destroys the target.
ColorRGBA32 ExecuteAndReadCentre(RenderingCommandBuffer* buffer, RenderTexture* target, int size)
{
    RenderTexture* before = RenderTexture::GetActive(0);
    ExecuteWithEmptyContext(*buffer);

    ColorRGBA32 pixel {};
    RenderTexture::SetActive(target);
    ImageReference image(1, 1, 4, 4, &pixel);
    GetGfxDevice().ReadbackImage(image, size / 2, size / 2, 1, 1, 0, 0);
    RenderTexture::SetActive(before);
    buffer->CleanupAfterExecute();
    buffer->Release();
    DestroySingleObject(target);
    return pixel;
}

// Runs a plug-in event and a plug-in blit from a temporary into a render texture through a
// command buffer, then clears that texture green; the calls and the pixel read back.
ColorRGBA32 CommandBufferPluginPixel()
{
    constexpr int kSize = 8;
    RenderTextureDesc desc;
    RenderTexture* target = MakeColourTarget(kSize, desc);

    RenderingCommandBuffer* buffer = ZIZAV_NEW(RenderingCommandBuffer, kMemRenderer)("Startup plug-in");
    const int temporary = ShaderLab::GetPropertyID("_StartupPluginSource");
    TemporaryBlock get {};
    get.name = temporary;
    get.desc = desc;
    buffer->AppendCommand(RenderCommandType::GetTemporaryRT, &get, sizeof(get));
    const PluginEventBlock event {&StartupPluginEvent, 12};
    buffer->AppendCommand(RenderCommandType::IssuePluginEvent, &event, sizeof(event));
    const PluginCustomBlitBlock blit {&StartupPluginBlit, 3, {0, temporary, 0}, {0, -1, target->GetInstanceID()}, 0, 0};
    buffer->AppendCommand(RenderCommandType::IssuePluginCustomBlit, &blit, sizeof(blit));
    SetTargetBlock set {};
    set.target = RenderTargetIdentifier {buffer->AddRenderTarget(target->GetInstanceID()), 0, -1};
    buffer->AppendCommand(RenderCommandType::SetRenderTarget, &set, sizeof(set));
    const ClearBlock clear {{0.0f, 1.0f, 0.0f, 1.0f}, 1, 1.0f, 0};
    buffer->AppendCommand(RenderCommandType::ClearRenderTarget, &clear, sizeof(clear));

    return ExecuteAndReadCentre(buffer, target, kSize);
}

// The plug-in of a texture update: on event 7 it hands over a purple image of the texture's
// size, and it notes each event with the size and format the device told it.
std::vector<uint8_t> g_StartupPluginPixels;

void StartupPluginTextureUpdate(int eventID, void* data)
{
    PluginCustomTextureUpdateParams& params = *static_cast<PluginCustomTextureUpdateParams*>(data);
    g_StartupPluginCalls.push_back("update " + std::to_string(eventID) + " user " + std::to_string(params.userData) + " " +
                                   std::to_string(params.width) + "x" + std::to_string(params.height) + " by " +
                                   std::to_string(params.bytesPerPixel));
    if (eventID != 7)
        return;
    g_StartupPluginPixels.assign(size_t(params.width * params.height * params.bytesPerPixel), 0);
    for (size_t i = 0; i + 3 < g_StartupPluginPixels.size(); i += 4)
    {
        g_StartupPluginPixels[i] = 160;
        g_StartupPluginPixels[i + 2] = 200;
        g_StartupPluginPixels[i + 3] = 255;
    }
    params.data = g_StartupPluginPixels.data();
}

// A plug-in texture update of a render texture through a command buffer; the pixel read back.
ColorRGBA32 CommandBufferTextureUpdatePixel()
{
    constexpr int kSize = 8;
    RenderTextureDesc desc;
    RenderTexture* target = MakeColourTarget(kSize, desc);
    target->Create();

    RenderingCommandBuffer* buffer = ZIZAV_NEW(RenderingCommandBuffer, kMemRenderer)("Startup texture update");
    const PluginCustomTextureUpdateBlock update {&StartupPluginTextureUpdate, target->GetTextureID().m_ID, 21};
    buffer->AppendCommand(RenderCommandType::IssuePluginCustomTextureUpdate, &update, sizeof(update));
    return ExecuteAndReadCentre(buffer, target, kSize);
}

struct DrawMeshBlock
{
    float matrix[16];
    int32_t material;
    int16_t subMesh;
    int16_t pass;
    int32_t propertyBlock;
    int32_t drawEntry;
};
static_assert(sizeof(DrawMeshBlock) == 80);

struct ViewProjectionBlock
{
    float projection[16];
    float view[16];
    uint8_t setProjection;
    uint8_t setView;
    uint8_t padding[2];
};

// Draws the mesh twice with one material through a command buffer into a render texture, on
// the left with a property block that makes it blue, on the right without; the two pixels read
// back from the middle of each half.
std::pair<ColorRGBA32, ColorRGBA32> CommandBufferDrawMeshPixels(Mesh& mesh, Material& material)
{
    constexpr int kSize = 16;
    RenderTexture* target = CreateObjectOfType<RenderTexture>();
    target->Reset();
    RenderTextureDesc desc;
    desc.width = desc.height = kSize;
    target->SetRenderTextureDesc(desc);
    target->OnLoaded(4);

    RenderingCommandBuffer* buffer = ZIZAV_NEW(RenderingCommandBuffer, kMemRenderer)("Startup draws");
    SetTargetBlock set {};
    set.target = RenderTargetIdentifier {buffer->AddRenderTarget(target->GetInstanceID()), 0, -1};
    buffer->AppendCommand(RenderCommandType::SetRenderTarget, &set, sizeof(set));
    const ClearBlock clear {{0.0f, 0.0f, 0.0f, 1.0f}, 7, 1.0f, 0};
    buffer->AppendCommand(RenderCommandType::ClearRenderTarget, &clear, sizeof(clear));
    ViewProjectionBlock matrices {};
    memcpy(matrices.projection, Matrix4x4f::identity.m_Data, 64);
    memcpy(matrices.view, Matrix4x4f::identity.m_Data, 64);
    matrices.setProjection = matrices.setView = 1;
    buffer->AppendCommand(RenderCommandType::SetViewProjectionMatrices, &matrices, sizeof(matrices));

    ShaderPropertySheet* blue = new ShaderPropertySheet(kMemShader);
    const float colour[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    blue->SetVector(ShaderLab::GetPropertyID("_Color"), colour);
    const int blockIndex = buffer->AddPropertyBlock(*blue);
    blue->Release();
    CommandBufferDrawEntry entry;
    entry.meshInstanceID = mesh.GetInstanceID();
    entry.materialIndex = buffer->AddMaterial(material.GetInstanceID());
    const int entryIndex = buffer->AddDrawEntry(entry);
    for (const float x : {-0.5f, 0.5f})
    {
        DrawMeshBlock draw {};
        Matrix4x4f world;
        world.SetTRS(Vector3f(x, 0, 0), Quaternionf::identity(), Vector3f(0.8f, 0.8f, 0.8f));
        memcpy(draw.matrix, world.m_Data, sizeof(draw.matrix));
        draw.material = entry.materialIndex;
        draw.pass = -1;
        draw.propertyBlock = x < 0 ? blockIndex : -1;
        draw.drawEntry = entryIndex;
        buffer->AppendCommand(RenderCommandType::DrawMesh, &draw, sizeof(draw));
    }

    RenderTexture* before = RenderTexture::GetActive(0);
    ExecuteWithEmptyContext(*buffer);
    std::pair<ColorRGBA32, ColorRGBA32> pixels {};
    RenderTexture::SetActive(target);
    ImageReference left(1, 1, 4, 4, &pixels.first), right(1, 1, 4, 4, &pixels.second);
    GetGfxDevice().ReadbackImage(left, kSize / 4, kSize / 2, 1, 1, 0, 0);
    GetGfxDevice().ReadbackImage(right, 3 * kSize / 4, kSize / 2, 1, 1, 0, 0);
    RenderTexture::SetActive(before);
    buffer->CleanupAfterExecute();
    buffer->Release();
    DestroySingleObject(target);
    return pixels;
}

// The ground's mesh and its renderer.
void ProbeGround(uint32_t stripVertices, Mesh*& strip, MeshRenderer*& groundRenderer)
{
    namespace Garage = Manifest::Garage;
    GameObject* ground = FindRoot(Garage::kGround);
    ASSERT_NE(nullptr, ground);
    MeshFilter* groundFilter = ground->QueryComponent<MeshFilter>();
    ASSERT_NE(nullptr, groundFilter);
    strip = groundFilter->GetSharedMesh();
    ASSERT_NE(nullptr, strip);
    EXPECT_STREQ(Manifest::Meshes::kGroundStrip, strip->GetName());
    EXPECT_EQ(stripVertices, strip->GetVertexCount());
    ASSERT_EQ(1u, strip->GetSubMeshCount());
    EXPECT_EQ(kPrimitiveTriangleStrip, strip->GetSubMesh(0).topology);
    ExpectNear(Vector3f(0, 0.5f, 0), strip->GetBounds().m_Center, 1e-6f, "strip centre");
    ExpectNear(Vector3f(0.5f, 0, 0.5f), strip->GetBounds().m_Extent, 1e-6f, "strip extent");

    // The ground's renderer draws the strip over its scaled box.
    groundRenderer = ground->QueryComponent<MeshRenderer>();
    ASSERT_NE(nullptr, groundRenderer);
    EXPECT_EQ(strip, groundRenderer->GetCachedMesh());
    ASSERT_NE(-1, groundRenderer->GetSceneHandle());
    EXPECT_EQ(groundRenderer, GetGlobalIntermediateRenderers().GetNode(groundRenderer->GetSceneHandle()).renderer);
    ExpectNear(Vector3f(0, -0.5f, 0), groundRenderer->GetWorldAABB().m_Center, 1e-5f, "ground centre");
    ExpectNear(Vector3f(20, 0, 2), groundRenderer->GetWorldAABB().m_Extent, 1e-5f, "ground extent");
}

// The goal's quad: four red vertices with normals and texture coordinates.
void ProbeGoalQuad(Mesh*& quad)
{
    namespace Garage = Manifest::Garage;
    GameObject* goal = FindRoot(Garage::kGoal);
    ASSERT_NE(nullptr, goal);
    quad = goal->QueryComponent<MeshFilter>()->GetSharedMesh();
    ASSERT_NE(nullptr, quad);
    EXPECT_STREQ(Manifest::Meshes::kQuad, quad->GetName());
    EXPECT_EQ(4u, quad->GetVertexCount());
    EXPECT_EQ(kShaderChannelsVertexBit | kShaderChannelsNormalBit | kShaderChannelsColorBit | (1u << kShaderChannelTexCoord0),
        quad->GetAvailableChannels());
    ColorRGBA32 colors[4];
    quad->ExtractColors32(colors);
    EXPECT_EQ(255, colors[0].r);
    EXPECT_EQ(0, colors[0].g);
}

// The crates' cube, one mesh for all: the 24 corners of a unit cube on their faces.
void ProbeCrateCube(Mesh*& cube)
{
    namespace Garage = Manifest::Garage;
    for (const char* name : Garage::kCrates)
    {
        GameObject* crate = FindRoot(name);
        ASSERT_NE(nullptr, crate) << name;
        Mesh* mesh = crate->QueryComponent<MeshFilter>()->GetSharedMesh();
        ASSERT_NE(nullptr, mesh) << name;
        // One mesh object drawn by all crates.
        if (cube != nullptr)
        {
            EXPECT_EQ(cube, mesh) << name;
        }
        cube = mesh;
    }
    EXPECT_STREQ(Manifest::Meshes::kCube, cube->GetName());
    ASSERT_EQ(24u, cube->GetVertexCount());
    EXPECT_EQ(36u, cube->GetTotalIndexCount());
    ExpectNear(Vector3f::zero, cube->GetBounds().m_Center, 1e-6f, "cube centre");
    ExpectNear(Vector3f(0.5f, 0.5f, 0.5f), cube->GetBounds().m_Extent, 1e-6f, "cube extent");
    Vector3f positions[24];
    Vector3f normals[24];
    cube->ExtractPositions(positions);
    cube->ExtractNormals(normals);
    for (int v = 0; v < 24; ++v)
    {
        // Every corner of a unit cube, on the face its normal names.
        EXPECT_EQ(0.5f, std::fabs(positions[v].x)) << v;
        EXPECT_EQ(0.5f, Dot(positions[v], normals[v])) << v;
    }
}

// Loaded meshes reach the device on load.
void ProbeUploads(Mesh* cube, Mesh* strip, uint32_t stripVertices)
{
    if (IsGfxDevice())
    {
        EXPECT_FALSE(cube->IsDirty());
        ASSERT_NE(nullptr, cube->GetBuffers().vertexStreams[0].buffer);
        EXPECT_EQ(24u * 32u, cube->GetBuffers().vertexStreams[0].buffer->GetSize());
        ASSERT_NE(nullptr, strip->GetBuffers().indexBuffer);
        // The strip goes to the device with its triangle list after it.
        EXPECT_EQ(2u * (stripVertices + 3 * 2 * Manifest::Meshes::kGroundStripSegments), strip->GetBuffers().indexBuffer->GetSize());
    }
}

// The sculpture's script read its quad, reshaped a copy and gave its filter a mesh it built.
void ProbeSculpture(Mesh* quad)
{
    namespace Garage = Manifest::Garage;
    const ::Garage::SculptorJournal& sculptor = ::Garage::GetSculptorJournal();
    EXPECT_EQ(1, sculptor.starts);
    EXPECT_EQ(4, sculptor.vertexCount);
    EXPECT_EQ(6, sculptor.triangleIndices);
    EXPECT_FLOAT_EQ(1.0f, sculptor.stretchedExtentX);
    EXPECT_FALSE(sculptor.normalsAfterRemoval);
    EXPECT_TRUE(sculptor.normalsAfterRecalc);
    EXPECT_FLOAT_EQ(1.0f, std::fabs(sculptor.recalculatedNormalZ));
    EXPECT_EQ(3, sculptor.madeVertexCount);
    EXPECT_EQ(3, sculptor.madeTriangleIndices);
    EXPECT_FLOAT_EQ(1.0f, sculptor.madeExtentY);
    // Two copies of the triangle, the second moved 3 along x: x from 0 to 4.
    EXPECT_TRUE(sculptor.combineSourceReadBack);
    EXPECT_EQ(6, sculptor.combinedVertexCount);
    EXPECT_EQ(2, sculptor.combinedSubMeshCount);
    EXPECT_FLOAT_EQ(2.0f, sculptor.combinedExtentX);
    GameObject* ledge = FindRoot(Garage::kLedge);
    ASSERT_NE(nullptr, ledge);
    Transform* sculpture = ledge->GetTransform().Find(Garage::kSculpture);
    ASSERT_NE(nullptr, sculpture);
    Mesh* made = sculpture->GetGameObject().QueryComponent<MeshFilter>()->GetSharedMesh();
    ASSERT_NE(nullptr, made);
    EXPECT_NE(quad, made);
    EXPECT_EQ(3u, made->GetVertexCount());
    dynamic_array<uint32_t> triangle(kMemTempAlloc);
    made->GetTriangles(triangle, 0, true);
    EXPECT_EQ((std::vector<uint32_t> {0, 2, 1}), std::vector<uint32_t>(triangle.begin(), triangle.end()));
    // Normals of the wrong count are refused with their message and the mesh keeps its own
    // (the data set's scripts no longer provoke this in every run).
    {
        ScopedLogCapture log;
        const Vector3f wrong[2] = {};
        const bool hadNormals = made->HasChannel(kShaderChannelNormal);
        EXPECT_FALSE(made->SetNormals(wrong, 2));
        EXPECT_EQ(hadNormals, made->HasChannel(kShaderChannelNormal));
        ASSERT_EQ(1u, log.Errors().size());
        EXPECT_NE(std::string::npos, log.Errors()[0].find("Mesh.normals is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.")) << log.Errors()[0];
    }
    // The shared quad kept its shape: the script stretched the filter's own copy.
    ExpectNear(Vector3f(0.5f, 0.5f, 0), quad->GetBounds().m_Extent, 1e-6f, "quad extent");
}

// The renderer group manager runs in its player-loop slot; the data set has no groups, so
// the cameras' culling gets no group records.
void ProbeRendererGroups()
{
    ASSERT_NE(nullptr, RendererGroupManager::Get());
    EXPECT_EQ(&RendererGroupManager::Update, gPlayerLoopCallbacks.entries[RendererGroupManager::kPlayerLoopSlot]);
    dynamic_array<RendererGroupRecord> groupRecords(kMemTempAlloc);
    RendererGroupManager::Get()->CopyRecords(groupRecords);
    EXPECT_TRUE(groupRecords.empty());
}

// The orange of the temporary texture reached the render texture, and the frame's own
// target is active again.
void ProbeCommandBufferBlit(plat::testing::LifecycleHarness& harness)
{
    ColorRGBA32 blitted {};
    bool restored = false;
    ASSERT_TRUE(harness.Step([&] { blitted = CommandBufferBlitPixel(restored); }));
    EXPECT_TRUE(restored);
    EXPECT_EQ(255, blitted.r);
    EXPECT_NEAR(128, blitted.g, 2);
    EXPECT_EQ(0, blitted.b);
    EXPECT_EQ(255, blitted.a);
}

// Plug-in commands carry their callbacks in the stream: both run on the player's device,
// and the clear after them still lands.
void ProbePluginEvents(plat::testing::LifecycleHarness& harness)
{
    g_StartupPluginCalls.clear();
    ColorRGBA32 cleared {};
    ASSERT_TRUE(harness.Step([&] { cleared = CommandBufferPluginPixel(); }));
    EXPECT_EQ((std::vector<std::string> {"event 12", "blit 6 from a texture to a surface command 3"}), g_StartupPluginCalls);
    EXPECT_EQ((std::vector<int> {0, 255, 0, 255}), (std::vector<int> {cleared.r, cleared.g, cleared.b, cleared.a}));
}

// A plug-in texture update fills the texture with the plug-in's pixels between its two
// events, told the texture's size and pixel bytes.
void ProbePluginTextureUpdate(plat::testing::LifecycleHarness& harness)
{
    g_StartupPluginCalls.clear();
    ColorRGBA32 updated {};
    ASSERT_TRUE(harness.Step([&] { updated = CommandBufferTextureUpdatePixel(); }));
    EXPECT_EQ((std::vector<std::string> {"update 7 user 21 8x8 by 4", "update 8 user 21 8x8 by 4"}), g_StartupPluginCalls);
    EXPECT_EQ((std::vector<int> {160, 0, 200, 255}), (std::vector<int> {updated.r, updated.g, updated.b, updated.a}));
}

// A command buffer's mesh draws with a property block take its colour; the same material
// without one keeps its own.
void ProbeCommandBufferMeshDraw(plat::testing::LifecycleHarness& harness)
{
    MeshRenderer* crateRenderer = FindRoot(Manifest::Garage::kCrates[0])->QueryComponent<MeshRenderer>();
    ASSERT_NE(nullptr, crateRenderer);
    Material* crateMaterial = RendererGetSharedMaterial(*crateRenderer);
    ASSERT_NE(nullptr, crateMaterial);
    ASSERT_NE(nullptr, crateRenderer->GetCachedMesh());
    std::pair<ColorRGBA32, ColorRGBA32> drawn {};
    ASSERT_TRUE(harness.Step([&] { drawn = CommandBufferDrawMeshPixels(*crateRenderer->GetCachedMesh(), *crateMaterial); }));
    EXPECT_EQ((std::vector<int> {0, 0, 255}), (std::vector<int> {drawn.first.r, drawn.first.g, drawn.first.b}));
    float own[4];
    crateMaterial->GetColor(ShaderLab::GetPropertyID("_Color"), own);
    EXPECT_NEAR(own[0] * 255.0f, drawn.second.r, 2.0f);
    EXPECT_NEAR(own[1] * 255.0f, drawn.second.g, 2.0f);
    EXPECT_NEAR(own[2] * 255.0f, drawn.second.b, 2.0f);
}

// Animation curves reach the crates' renderers through the registered bindings: a
// material reference curve swaps the first slot, a colour channel curve writes the
// renderer's own block and reads back from it.
void ProbeAnimationBindings(plat::testing::LifecycleHarness& harness, const RecordingAnimation& animation, MeshRenderer* groundRenderer)
{
    namespace Garage = Manifest::Garage;
    const IAnimationBinding* materials = nullptr;
    const IAnimationBinding* properties = nullptr;
    std::vector<int> rendererKinds, spriteKinds;
    bool blendShapesBound = false;
    for (const RecordingAnimation::Registration& r : animation.registrations)
    {
        // Script behaviours register their own binding as well.
        if (r.type == TypeOf<NuboBehaviour>())
            continue;
        // So do particle systems, for their animatable properties.
        if (std::string(r.type->className) == "ParticleSystem")
            continue;
        // And skinned renderers, for their blend-shape weights.
        if (std::string(r.type->className) == "SkinnedMeshRenderer")
        {
            EXPECT_EQ(20, r.kind);
            blendShapesBound = true;
            continue;
        }
        // And line renderers, for their width.
        if (std::string(r.type->className) == "LineRenderer")
        {
            EXPECT_EQ(29, r.kind);
            continue;
        }
        // And rect transforms, for their rect values.
        if (std::string(r.type->className) == "RectTransform")
        {
            EXPECT_EQ(28, r.kind);
            continue;
        }
        (r.type == TypeOf<Renderer>() ? rendererKinds : spriteKinds).push_back(r.kind);
        if (r.kind == kBindRendererMaterials)
            materials = r.binding;
        if (r.kind == kBindRendererMaterialProperties)
            properties = r.binding;
    }
    EXPECT_EQ((std::vector<int> {21, 22, 26}), rendererKinds);
    EXPECT_TRUE(blendShapesBound);
    // The sprite renderer type, for the badge, adds its sprite binding.
    EXPECT_EQ((std::vector<int> {23}), spriteKinds);
    ASSERT_NE(nullptr, materials);
    ASSERT_NE(nullptr, properties);
    MeshRenderer* crate = FindRoot(Garage::kCrates[0])->QueryComponent<MeshRenderer>();
    const int32_t groundMaterial = groundRenderer->GetMaterial(0);
    const int32_t crateMaterial = crate->GetMaterial(0);
    ASSERT_NE(groundMaterial, crateMaterial);
    GenericBinding record {0, true};
    ASSERT_TRUE(materials->GenerateBinding(EngineString("m_Materials.Array.data[0]"), true, record));
    BoundCurve slot {crate, 0};
    ASSERT_NE(nullptr, materials->BindValue(*crate, record, slot));
    materials->SetPPtrValue(slot, groundMaterial);
    EXPECT_EQ(groundMaterial, crate->GetMaterial(0));
    ASSERT_TRUE(harness.Frames(1));
    materials->SetPPtrValue(slot, crateMaterial);
    EXPECT_EQ(crateMaterial, materials->GetPPtrValue(slot));

    record = GenericBinding {0, false};
    ASSERT_TRUE(properties->GenerateBinding(EngineString("material._Color.g"), false, record));
    BoundCurve green {crate, 0};
    ASSERT_NE(nullptr, properties->BindValue(*crate, record, green));
    EXPECT_EQ(nullptr, crate->GetPropertyBlock());
    properties->SetFloatValue(green, 0.25f);
    ASSERT_NE(nullptr, crate->GetPropertyBlock());
    EXPECT_NEAR(0.25f, properties->GetFloatValue(green), 1e-5f);
}

// Once the crates have fallen, their renderers' bounds are where they are.
void ProbeCratesFollowed(plat::testing::LifecycleHarness& harness)
{
    namespace Garage = Manifest::Garage;
    ASSERT_TRUE(harness.Frames(240));
    for (const char* name : Garage::kCrates)
    {
        GameObject* crate = FindRoot(name);
        MeshRenderer* renderer = crate->QueryComponent<MeshRenderer>();
        ASSERT_NE(nullptr, renderer) << name;
        ExpectNear(crate->GetTransform().GetPosition(), renderer->GetWorldAABB().m_Center, 1e-4f, name);
    }
}

TEST(MeshStartup, TheScenesMeshesLoadWithTheirVertexDataAndTheirRenderersFollowTheCrates)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);

    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        // An animation module stands in to take the renderer type's bindings at start-up.
        RecordingAnimation animation;
        SetIAnimation(&animation);
        // With the scripts: the sculpture's script works on its mesh.
        ASSERT_TRUE(BootTestScene(harness, RegisterScriptModules));
        ASSERT_TRUE(harness.Frames(1));

        const uint32_t stripVertices = 2 * (Manifest::Meshes::kGroundStripSegments + 1);
        Mesh* strip = nullptr;
        MeshRenderer* groundRenderer = nullptr;
        Mesh* quad = nullptr;
        Mesh* cube = nullptr;
        ASSERT_NO_FATAL_FAILURE(ProbeGround(stripVertices, strip, groundRenderer));
        ASSERT_NO_FATAL_FAILURE(ProbeGoalQuad(quad));
        ASSERT_NO_FATAL_FAILURE(ProbeCrateCube(cube));
        ASSERT_NO_FATAL_FAILURE(ProbeUploads(cube, strip, stripVertices));
        ASSERT_NO_FATAL_FAILURE(ProbeSculpture(quad));
        ASSERT_NO_FATAL_FAILURE(ProbeRendererGroups());
        ASSERT_NO_FATAL_FAILURE(ProbeCommandBufferBlit(harness));
        ASSERT_NO_FATAL_FAILURE(ProbePluginEvents(harness));
        ASSERT_NO_FATAL_FAILURE(ProbePluginTextureUpdate(harness));
        ASSERT_NO_FATAL_FAILURE(ProbeCommandBufferMeshDraw(harness));
        ASSERT_NO_FATAL_FAILURE(ProbeAnimationBindings(harness, animation, groundRenderer));
        ASSERT_NO_FATAL_FAILURE(ProbeCratesFollowed(harness));
        // The fixed layouts (the skinned motion stream's normals, the sprite batches) have their
        // formats once graphics are up.
        ASSERT_NE(nullptr, GetNormalOnlyVertexFormat().GetVertexFormat());
        EXPECT_EQ(kShaderChannelsNormalBit, GetNormalOnlyVertexFormat().GetVertexFormat()->GetAvailableChannels());
        EXPECT_NE(nullptr, GetSpriteBatchVertexFormat(0x8F).GetVertexFormat());
        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
        SetIAnimation(nullptr);
    }
}
}
}
