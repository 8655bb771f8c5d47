// The player on the default data set with a camera that asks for a depth texture: before the
// scene, the camera draws its opaque objects' shadow casters into a temporary depth texture
// that shaders read as "_CameraDepthTexture"; read back through the depth blit, it holds each
// object's depth where the object is and the far plane elsewhere. The depth-normals texture
// holds their encoded view normals and linear depth. Runs in a process of its own
// (the engine starts once), on OpenGL ES 3 and on ES 2. With motion vectors asked for, a
// renderer moved once and then left alone has its previous world matrix catch up with it.
#include "Classes/PlayerBootTesting.h"
#include "Classes/ShellMain.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/Materials.h"
#include "Platform/GLES/FrameCapture.h"
#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/renderloop/DepthPass.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/Camera/SharedBootTesting.h"
#include "Runtime/Camera/effects/GraphicsBlit.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/renderer/RendererMaterialBindings.h"
#include "Runtime/Graphics/textures/Texture.h"
#include "Runtime/Camera/commands/RenderingCommandBuffer.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/rendering/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace depth_texture_startup_tests
{
namespace
{
using frameprobe::FindSceneRoot;

struct EventLog
{
    std::vector<int> kinds;
    RenderTexture* depthDuringRender = nullptr;
    RenderTexture* depthNormalsDuringRender = nullptr;
};

// Command buffers report through a plain function: the camera and log they report to.
Camera* g_ObservedCamera = nullptr;
EventLog* g_EventLog = nullptr;

void RecordEvent(int event)
{
    g_EventLog->kinds.push_back(event);
    if (event == 1)
        g_EventLog->depthDuringRender = g_ObservedCamera->GetDepthTexture();
    if (event == 3)
        g_EventLog->depthNormalsDuringRender = g_ObservedCamera->GetDepthNormalsTexture();
}

// The global depth texture's red channel at a pixel, copied through the depth blit.
int DepthTexel(RenderTexture& depth, int x, int y)
{
    RenderTextureDesc desc;
    desc.width = depth.GetDataWidth();
    desc.height = depth.GetDataHeight();
    desc.depthFormat = 0;
    RenderTexture* copy = GetRenderBufferManager().GetTempBuffer(desc);
    EXPECT_NE(nullptr, copy);
    if (copy == nullptr)
        return -1;
    ShaderKeywordSet keywords = ShaderLab::GetGlobalShaderKeywords();
    BlitTexture(keywords, &depth, copy, 0, Vector2f(1, 1), Vector2f(0, 0), true);
    RenderTexture::SetActive(copy);
    uint8_t texel[4] = {};
    ImageReference image = ImageReference::MakeView(1, 1, 4, 4, texel);
    EXPECT_TRUE(GetGfxDevice().ReadbackImage(image, x, y, 1, 1, 0, 0));
    RenderTexture::SetActive(nullptr);
    GetRenderBufferManager().ReleaseTempBuffer(copy);
    return texel[0];
}

// The texture bound as "_CameraDepthTexture" while the camera renders (after its opaque objects).
RenderTexture* g_DeferredDepth = nullptr;

void RecordDeferredDepth(int)
{
    const ShaderPropertySheet::TextureBindingRecord* bound = GetGlobalShaderProperties().GetTexture(ShaderLab::GetPropertyID("_CameraDepthTexture"));
    g_DeferredDepth = bound != nullptr ? dynamic_cast<RenderTexture*>(Texture::FindTextureByID(bound->texture)) : nullptr;
}

// A colour texture's pixel.
ColorRGBA32 ColourTexel(RenderTexture& texture, int x, int y)
{
    RenderTexture::SetActive(&texture);
    ColorRGBA32 texel {};
    ImageReference image = ImageReference::MakeView(1, 1, 4, 4, &texel);
    EXPECT_TRUE(GetGfxDevice().ReadbackImage(image, x, y, 1, 1, 0, 0));
    RenderTexture::SetActive(nullptr);
    return texel;
}

// The engine starts once per process: the cases share one boot of the data set and its garage
// camera, whose command buffers report each depth event to the case's log. TearDown takes the
// mode and the buffers off the camera and puts back what the case changed.
class DepthTextureStartup : public SharedBootSuite<DepthTextureStartup>
{
    friend class SharedBootSuite<DepthTextureStartup>;

protected:
    void SetUp() override
    {
        ASSERT_TRUE(Booted());
        g_ObservedCamera = s_Camera;
        g_EventLog = &m_Log;
        for (int event = 0; event < 4; ++event)
        {
            RenderingCommandBuffer* buffer = ZIZAV_NEW(RenderingCommandBuffer, kMemRenderer)("Depth events");
            const PluginEventBlock block {&RecordEvent, event};
            buffer->AppendCommand(RenderCommandType::IssuePluginEvent, &block, sizeof(block));
            s_Camera->AddCommandBuffer(event, *buffer);
            buffer->Release();
        }
        m_SceneMaterial.SetInstanceID(s_Crate->QueryComponent<MeshRenderer>()->GetMaterial(0));
    }

    void TearDown() override
    {
        if (!s_Ready)
            return;
        s_Camera->SetDepthTextureMode(0);
        s_Camera->RemoveAllCommandBuffers();
        s_Camera->SetRenderingPath(s_ScenePath);
        MeshRenderer& renderer = *s_Crate->QueryComponent<MeshRenderer>();
        renderer.SetCastShadows(1);
        RendererSetMaterial(renderer, m_SceneMaterial);
        g_EventLog = nullptr;
    }

    static void Prepare()
    {
        s_Bundle = new PlayerBundle(COBBLE_DEFAULT_DATA);
        SetPresentReadbackGLES(true);
        s_Harness = new plat::testing::LifecycleHarness(s_Bundle->Options());
        plat::testing::LifecycleHarness& harness = *s_Harness;
        ASSERT_TRUE(BootTestScene(harness, RegisterScriptModules));
        ASSERT_TRUE(harness.Frames(2));
        ASSERT_TRUE(GetGraphicsCaps().hasDepthTextures);
        namespace Garage = Manifest::Garage;
        s_Eye = FindSceneRoot(Garage::kCamera);
        ASSERT_NE(nullptr, s_Eye);
        s_Camera = s_Eye->QueryComponent<Camera>();
        ASSERT_NE(nullptr, s_Camera);
        s_Crate = FindSceneRoot(Garage::kCrates[0]);
        ASSERT_NE(nullptr, s_Crate);
        s_TopCrate = FindSceneRoot(Garage::kCrates[2]);
        ASSERT_NE(nullptr, s_TopCrate);
        s_ScenePath = s_Camera->GetRenderingPath();
        s_Ready = true;
    }

    // Where the crate's front face is on the screen, the depth the texture holds there, and a
    // point above the stack, as the last frame has them.
    void Measure()
    {
        m_Face = s_Crate->GetTransform().GetPosition() - Vector3f(0, 0, 0.5f);
        m_Screen = s_Camera->WorldToScreenPoint(m_Face);
        const Vector4f clip = s_Camera->GetWorldToClipMatrix().MultiplyVector4(Vector4f(m_Face.x, m_Face.y, m_Face.z, 1.0f));
        m_Expected = (clip.z / clip.w) * 0.5f + 0.5f;
        m_Sky = s_Camera->WorldToScreenPoint(s_TopCrate->GetTransform().GetPosition() + Vector3f(0.0f, 3.0f, 0.0f));
    }

    // A frame in the depth-normals mode, and the crate's front face in its texture.
    ColorRGBA32 DepthNormalsFront()
    {
        s_Camera->SetDepthTextureMode(kDepthTextureModeDepthNormals);
        m_Log.kinds.clear();
        EXPECT_TRUE(s_Harness->Frames(1));
        Measure();
        if (m_Log.depthNormalsDuringRender == nullptr)
            return ColorRGBA32 {};
        return ColourTexel(*m_Log.depthNormalsDuringRender, int(m_Screen.x), int(m_Screen.y));
    }

    static inline GameObject* s_Eye = nullptr;
    static inline Camera* s_Camera = nullptr;
    static inline GameObject* s_Crate = nullptr;
    static inline GameObject* s_TopCrate = nullptr;
    static inline int s_ScenePath = 0;
    EventLog m_Log;
    PPtr<Material> m_SceneMaterial;
    Vector3f m_Face, m_Screen, m_Sky;
    float m_Expected = 0;
};

// Without a mode nothing is drawn ahead of the scene, and no depth texture is bound (the global
// properties keep naming the last one drawn, so the case unbinds it first).
TEST_F(DepthTextureStartup, WithoutAModeNothingIsDrawnAheadOfTheScene)
{
    const int depthName = ShaderLab::GetPropertyID("_CameraDepthTexture");
    GetGlobalShaderProperties().SetTextureProperty(depthName, TextureID(), kTexDim2D);
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(m_Log.kinds.empty());
    const ShaderPropertySheet::TextureBindingRecord* unset = GetGlobalShaderProperties().GetTexture(depthName);
    EXPECT_TRUE(unset == nullptr || !unset->texture.IsValid());
}

// Scripts ask for it through the camera's "depthTextureMode". The texture lives for the render
// only, the global properties keep naming it; the scene itself is drawn as before. Where the
// crate's front face is, the texture holds its depth; above the stack, the far plane the texture
// was cleared to.
TEST_F(DepthTextureStartup, AScriptsDepthModeDrawsTheObjectsDepthIntoATextureOfTheRender)
{
    plat::testing::LifecycleHarness& harness = *s_Harness;
    Camera* camera = s_Camera;
    EventLog& log = m_Log;
    ASSERT_TRUE(harness.Step([&] {
        auto* scriptCamera = static_cast<ZizavEngine::Camera*>(Scripting::ScriptingWrapperFor(camera));
        ASSERT_NE(nullptr, scriptCamera);
        EXPECT_EQ(0, scriptCamera->get_depthTextureMode());
        scriptCamera->set_depthTextureMode(kDepthTextureModeDepth);
        EXPECT_EQ(kDepthTextureModeDepth, scriptCamera->get_depthTextureMode());
    }));
    EXPECT_EQ(kDepthTextureModeDepth, camera->GetDepthTextureMode());
    ASSERT_TRUE(harness.Frames(1));
    const plat::CapturedFrame frame = plat::LastPresentedFrame();
    EXPECT_EQ((std::vector<int> {0, 1}), log.kinds);
    EXPECT_EQ(nullptr, camera->GetDepthTexture());
    ASSERT_NE(nullptr, log.depthDuringRender);
    EXPECT_STREQ("Camera DepthTexture", log.depthDuringRender->GetName());
    EXPECT_TRUE(log.depthDuringRender->IsDepthFormatTexture());
    const Rectf size = camera->GetRenderTargetRect(false);
    EXPECT_EQ(int(size.width), log.depthDuringRender->GetDataWidth());
    EXPECT_EQ(int(size.height), log.depthDuringRender->GetDataHeight());
    for (const char* name : {"_CameraDepthTexture", "_LastCameraDepthTexture"})
    {
        const ShaderPropertySheet::TextureBindingRecord* value = GetGlobalShaderProperties().GetTexture(ShaderLab::GetPropertyID(name));
        ASSERT_NE(nullptr, value) << name;
        EXPECT_EQ(log.depthDuringRender->GetTextureID(), value->texture) << name;
    }
    Measure();
    EXPECT_TRUE(frameprobe::NearPixel(frameprobe::LevelMaterialPixel(Manifest::Materials::kCrate), frameprobe::PixelAt(frame, *camera, m_Face), 2, false));
    const int texel = DepthTexel(*log.depthDuringRender, int(m_Screen.x), int(m_Screen.y));
    EXPECT_NEAR(m_Expected * 255.0f, float(texel), 2.0f);
    EXPECT_LT(texel, 255);
    EXPECT_EQ(255, DepthTexel(*log.depthDuringRender, int(m_Sky.x), int(m_Sky.y)));
}

TEST_F(DepthTextureStartup, AShadowsOnlyObjectLeavesNoDepthOfItsOwn)
{
    s_Camera->SetDepthTextureMode(kDepthTextureModeDepth);
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_NE(nullptr, m_Log.depthDuringRender);
    Measure();
    const int texel = DepthTexel(*m_Log.depthDuringRender, int(m_Screen.x), int(m_Screen.y));
    MeshRenderer* renderer = s_Crate->QueryComponent<MeshRenderer>();
    renderer->SetCastShadows(3);
    m_Log.kinds.clear();
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_EQ((std::vector<int> {0, 1}), m_Log.kinds);
    const int behind = DepthTexel(*m_Log.depthDuringRender, int(m_Screen.x), int(m_Screen.y));
    EXPECT_GT(behind, texel);
}

// The depth-normals mode draws the opaque objects with the graphics settings' shader through
// their "RenderType": the view normal, encoded, and the linear depth over the clear colour (0.5,
// 0.5, 1, 1). The crate's front face looks straight at the camera: its normal encodes to the
// middle; blue holds the depth's top 8 bits.
TEST_F(DepthTextureStartup, TheDepthNormalsModeDrawsEachObjectsViewNormalAndLinearDepth)
{
    EventLog& log = m_Log;
    const ColorRGBA32 front = DepthNormalsFront();
    EXPECT_EQ((std::vector<int> {2, 3}), log.kinds);
    ASSERT_NE(nullptr, log.depthNormalsDuringRender);
    EXPECT_STREQ("Camera DepthNormalsTexture", log.depthNormalsDuringRender->GetName());
    const ShaderPropertySheet::TextureBindingRecord* normals = GetGlobalShaderProperties().GetTexture(ShaderLab::GetPropertyID("_CameraDepthNormalsTexture"));
    ASSERT_NE(nullptr, normals);
    EXPECT_EQ(log.depthNormalsDuringRender->GetTextureID(), normals->texture);
    const ColorRGBA32 background = ColourTexel(*log.depthNormalsDuringRender, int(m_Sky.x), int(m_Sky.y));
    EXPECT_NEAR(128, background.r, 1);
    EXPECT_NEAR(128, background.g, 1);
    EXPECT_EQ(255, background.b);
    EXPECT_EQ(255, background.a);
    EXPECT_NEAR(128, front.r, 2);
    EXPECT_NEAR(128, front.g, 2);
    const float linear = s_Camera->WorldToViewportPoint(m_Face).z / s_Camera->GetFar();
    EXPECT_NEAR(std::floor(linear * 255.0f), float(front.b), 1.0f);
    EXPECT_LT(front.b, 255);
}

// A deferred camera combines the texture from its normals buffer and depth (the light pre-pass
// from its normals), with the same values at the same places as the forward one.
TEST_F(DepthTextureStartup, DeferredCamerasCombineTheDepthNormalsTextureWithTheForwardValues)
{
    if (!(GetGraphicsCaps().hasLegacyDeferred && GetGraphicsCaps().isES2LevelCode == 0))
        return;
    plat::testing::LifecycleHarness& harness = *s_Harness;
    Camera* camera = s_Camera;
    const ColorRGBA32 front = DepthNormalsFront();
    for (const int path : {3, 2})
    {
        camera->SetRenderingPath(path);
        ASSERT_TRUE(harness.Frames(1));
        ASSERT_EQ(path, camera->CalculateRenderingPath());
        RenderTexture* combined = nullptr;
        dynamic_array<Object*> textures(kMemTempAlloc);
        Object::FindObjectsOfType(TypeOf<RenderTexture>(), textures);
        for (Object* object : textures)
            if (std::string(object->GetName()) == "Camera DepthNormals")
                combined = static_cast<RenderTexture*>(object);
        ASSERT_NE(nullptr, combined) << path;
        const ShaderPropertySheet::TextureBindingRecord* global = GetGlobalShaderProperties().GetTexture(ShaderLab::GetPropertyID("_CameraDepthNormalsTexture"));
        ASSERT_NE(nullptr, global);
        EXPECT_EQ(combined->GetTextureID(), global->texture) << path;
        const ColorRGBA32 clear = ColourTexel(*combined, int(m_Sky.x), int(m_Sky.y));
        EXPECT_NEAR(128, clear.r, 1) << path;
        EXPECT_NEAR(128, clear.g, 1) << path;
        EXPECT_EQ(255, clear.b) << path;
        const ColorRGBA32 combinedFront = ColourTexel(*combined, int(m_Screen.x), int(m_Screen.y));
        EXPECT_NEAR(float(front.r), float(combinedFront.r), 3.0f) << path;
        EXPECT_NEAR(float(front.g), float(combinedFront.g), 3.0f) << path;
        EXPECT_NEAR(float(front.b), float(combinedFront.b), 1.0f) << path;
    }
}

// OpenGL ES 2 reads no depth buffer: a light pre-pass camera draws its objects' base passes again
// into "Deferred BasePassDepth", which holds the crate's depth and the far plane above the stack.
// The OpenGL ES 3 family copies its depth buffer instead. The lit crate has base passes; the
// scene's own falls back to the forward loop.
TEST_F(DepthTextureStartup, ALightPrePassCameraReadsItsDepthFromTheBasePassOrTheDepthBuffer)
{
    if (!GetGraphicsCaps().hasLegacyDeferred)
    {
        EXPECT_EQ(0, GetGraphicsCaps().isES2LevelCode);
        return;
    }
    plat::testing::LifecycleHarness& harness = *s_Harness;
    Camera* camera = s_Camera;
    ASSERT_TRUE(harness.Frames(1));
    Measure();
    const bool es2 = GetGfxDevice().GetRenderer() == 8;
    Material* lit = frameprobe::FindMaterial(Manifest::Materials::kLitCrate);
    ASSERT_NE(nullptr, lit);
    RendererSetMaterial(*s_Crate->QueryComponent<MeshRenderer>(), lit);
    camera->SetRenderingPath(2);
    camera->SetDepthTextureMode(kDepthTextureModeDepth);
    RenderingCommandBuffer* buffer = ZIZAV_NEW(RenderingCommandBuffer, kMemRenderer)("Deferred depth");
    const PluginEventBlock block {&RecordDeferredDepth, 0};
    buffer->AppendCommand(RenderCommandType::IssuePluginEvent, &block, sizeof(block));
    camera->AddCommandBuffer(12, *buffer);
    buffer->Release();
    g_DeferredDepth = nullptr;
    ASSERT_TRUE(harness.Frames(1));
    ASSERT_EQ(2, camera->CalculateRenderingPath());
    ASSERT_NE(nullptr, g_DeferredDepth);
    EXPECT_STREQ(es2 ? "Deferred BasePassDepth" : "Deferred Depth", g_DeferredDepth->GetName());
    if (es2)
    {
        const int crateDepth = DepthTexel(*g_DeferredDepth, int(m_Screen.x), int(m_Screen.y));
        EXPECT_NEAR(m_Expected * 255.0f, float(crateDepth), 2.0f);
        EXPECT_EQ(255, DepthTexel(*g_DeferredDepth, int(m_Sky.x), int(m_Sky.y)));
    }
}

// Motion vectors bring the depth bit along. While a camera draws motion vectors the renderers'
// stamp advances each frame: the static ledge moved once and then left alone has its previous
// world matrix catch up.
TEST_F(DepthTextureStartup, MotionVectorsBringTheDepthBitAndAMovedObjectsPreviousMatrixCatchesUp)
{
    plat::testing::LifecycleHarness& harness = *s_Harness;
    Camera* camera = s_Camera;
    camera->SetDepthTextureMode(kDepthTextureModeMotionVectors);
    EXPECT_EQ(kDepthTextureModeMotionVectors | kDepthTextureModeDepth, camera->GetDepthTextureMode());
    camera->SetDepthTextureMode(kDepthTextureModeDepthNormals);
    EXPECT_EQ(kDepthTextureModeDepthNormals, camera->GetDepthTextureMode());
    GameObject* ledge = FindSceneRoot(Manifest::Garage::kLedge);
    ASSERT_NE(nullptr, ledge);
    MeshRenderer* ledgeRenderer = ledge->QueryComponent<MeshRenderer>();
    ASSERT_NE(nullptr, ledgeRenderer);
    camera->SetDepthTextureMode(kDepthTextureModeMotionVectors);
    const Vector3f start = ledge->GetTransform().GetPosition();
    const Vector3f moved = start + Vector3f(0.25f, 0, 0);
    ASSERT_TRUE(harness.Step([&] { ledge->GetTransform().SetPosition(moved); }));
    ASSERT_TRUE(harness.Frames(2));
    EXPECT_EQ(moved, ledgeRenderer->GetTransformInfo().worldMatrix.GetPosition());
    EXPECT_EQ(moved, ledgeRenderer->GetTransformInfo().previousWorldMatrix.GetPosition());
    ledge->GetTransform().SetPosition(start);
}
}
}
