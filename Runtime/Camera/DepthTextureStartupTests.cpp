// The player on the default data set with a camera that asks for a depth texture: before the
// scene, the camera draws its opaque objects' shadow casters into a temporary depth texture
// that shaders read as "_CameraDepthTexture"; read back through the depth blit, it holds each
// object's depth where the object is and the far plane elsewhere. The depth-normals texture
// holds their encoded view normals and linear depth. Runs in a process of its own
// (the engine starts once), on OpenGL ES 3 and on ES 2. With motion vectors asked for, a
// renderer moved once and then left alone has its previous world matrix catch up with it.
#include "Classes/PlayerBootTesting.h"
#include "Classes/ShellMain.h"
#include "Content/Manifest/Garage.h"
#include "Content/Manifest/Materials.h"
#include "Platform/GLES/FrameCapture.h"
#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/DepthPass.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/Camera/GraphicsBlit.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/RendererMaterialBindings.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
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
#include "Scripts/Engine/Camera.h"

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

TEST(DepthTextureStartup, TheCameraDrawsItsObjectsDepthIntoTheGlobalDepthTexture)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    SetPresentReadbackGLES(true);
    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness, RegisterScriptModules));
        ASSERT_TRUE(harness.Frames(2));
        ASSERT_TRUE(GetGraphicsCaps().hasDepthTextures);

        namespace Garage = Manifest::Garage;
        GameObject* eye = FindSceneRoot(Garage::kCamera);
        ASSERT_NE(nullptr, eye);
        Camera* camera = eye->QueryComponent<Camera>();
        ASSERT_NE(nullptr, camera);
        EventLog log;
        g_ObservedCamera = camera;
        g_EventLog = &log;
        for (int event = 0; event < 4; ++event)
        {
            RenderingCommandBuffer* buffer = ZIZAV_NEW(RenderingCommandBuffer, kMemRenderer)("Depth events");
            const PluginEventBlock block {&RecordEvent, event};
            buffer->AppendCommand(RenderCommandType::IssuePluginEvent, &block, sizeof(block));
            camera->AddCommandBuffer(event, *buffer);
            buffer->Release();
        }

        // Without a mode nothing is drawn ahead of the scene.
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_TRUE(log.kinds.empty());
        const int depthName = ShaderLab::GetPropertyID("_CameraDepthTexture");
        const ShaderPropertySheet::TextureBindingRecord* unset = GetGlobalShaderProperties().GetTexture(depthName);
        EXPECT_TRUE(unset == nullptr || !unset->texture.IsValid());

        // Scripts ask for it through the camera's "depthTextureMode".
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
        // The texture lives for the render only; the global properties keep naming it.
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

        // The scene itself is drawn as before: the crate shows its material.
        GameObject* crate = FindSceneRoot(Garage::kCrates[0]);
        ASSERT_NE(nullptr, crate);
        const Vector3f face = crate->GetTransform().GetPosition() - Vector3f(0, 0, 0.5f);
        EXPECT_TRUE(frameprobe::NearPixel(frameprobe::LevelMaterialPixel(Manifest::Materials::kCrate), frameprobe::PixelAt(frame, *camera, face), 2, false));

        // Where the crate's front face is, the texture holds its depth; above the stack, the far
        // plane the texture was cleared to.
        const Vector3f screen = camera->WorldToScreenPoint(face);
        const Vector4f clip = camera->GetWorldToClipMatrix().MultiplyVector4(Vector4f(face.x, face.y, face.z, 1.0f));
        const float expected = (clip.z / clip.w) * 0.5f + 0.5f;
        const int texel = DepthTexel(*log.depthDuringRender, int(screen.x), int(screen.y));
        EXPECT_NEAR(expected * 255.0f, float(texel), 2.0f);
        EXPECT_LT(texel, 255);
        GameObject* topCrate = FindSceneRoot(Garage::kCrates[2]);
        ASSERT_NE(nullptr, topCrate);
        const Vector3f sky = camera->WorldToScreenPoint(topCrate->GetTransform().GetPosition() + Vector3f(0.0f, 3.0f, 0.0f));
        EXPECT_EQ(255, DepthTexel(*log.depthDuringRender, int(sky.x), int(sky.y)));

        // A shadows-only crate leaves no depth of its own.
        MeshRenderer* renderer = crate->QueryComponent<MeshRenderer>();
        renderer->SetCastShadows(3);
        log.kinds.clear();
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_EQ((std::vector<int> {0, 1}), log.kinds);
        const int behind = DepthTexel(*log.depthDuringRender, int(screen.x), int(screen.y));
        EXPECT_GT(behind, texel);
        renderer->SetCastShadows(1);

        // The depth-normals mode draws the opaque objects with the graphics settings' shader
        // through their "RenderType": the view normal, encoded, and the linear depth over the
        // clear colour (0.5, 0.5, 1, 1).
        camera->SetDepthTextureMode(kDepthTextureModeDepthNormals);
        log.kinds.clear();
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_EQ((std::vector<int> {2, 3}), log.kinds);
        ASSERT_NE(nullptr, log.depthNormalsDuringRender);
        EXPECT_STREQ("Camera DepthNormalsTexture", log.depthNormalsDuringRender->GetName());
        const ShaderPropertySheet::TextureBindingRecord* normals =
            GetGlobalShaderProperties().GetTexture(ShaderLab::GetPropertyID("_CameraDepthNormalsTexture"));
        ASSERT_NE(nullptr, normals);
        EXPECT_EQ(log.depthNormalsDuringRender->GetTextureID(), normals->texture);
        const ColorRGBA32 background = ColourTexel(*log.depthNormalsDuringRender, int(sky.x), int(sky.y));
        EXPECT_NEAR(128, background.r, 1);
        EXPECT_NEAR(128, background.g, 1);
        EXPECT_EQ(255, background.b);
        EXPECT_EQ(255, background.a);
        // The crate's front face looks straight at the camera: its normal encodes to the middle.
        const ColorRGBA32 front = ColourTexel(*log.depthNormalsDuringRender, int(screen.x), int(screen.y));
        EXPECT_NEAR(128, front.r, 2);
        EXPECT_NEAR(128, front.g, 2);
        const float linear = camera->WorldToViewportPoint(face).z / camera->GetFar();
        // Blue holds the depth's top 8 bits.
        EXPECT_NEAR(std::floor(linear * 255.0f), float(front.b), 1.0f);
        EXPECT_LT(front.b, 255);

        // A deferred camera combines the texture from its normals buffer and depth (the light
        // pre-pass from its normals), with the same values at the same places.
        if (GetGraphicsCaps().hasLegacyDeferred && GetGraphicsCaps().isES2LevelCode == 0)
        {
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
                const ShaderPropertySheet::TextureBindingRecord* global =
                    GetGlobalShaderProperties().GetTexture(ShaderLab::GetPropertyID("_CameraDepthNormalsTexture"));
                ASSERT_NE(nullptr, global);
                EXPECT_EQ(combined->GetTextureID(), global->texture) << path;
                const ColorRGBA32 clear = ColourTexel(*combined, int(sky.x), int(sky.y));
                EXPECT_NEAR(128, clear.r, 1) << path;
                EXPECT_NEAR(128, clear.g, 1) << path;
                EXPECT_EQ(255, clear.b) << path;
                const ColorRGBA32 combinedFront = ColourTexel(*combined, int(screen.x), int(screen.y));
                EXPECT_NEAR(float(front.r), float(combinedFront.r), 3.0f) << path;
                EXPECT_NEAR(float(front.g), float(combinedFront.g), 3.0f) << path;
                EXPECT_NEAR(float(front.b), float(combinedFront.b), 1.0f) << path;
            }
            camera->SetRenderingPath(1);
        }

        // OpenGL ES 2 reads no depth buffer: a light pre-pass camera draws its objects' base
        // passes again into "Deferred BasePassDepth", which holds the crate's depth and the far
        // plane above the stack. The OpenGL ES 3 family copies its depth buffer instead.
        if (GetGraphicsCaps().hasLegacyDeferred)
        {
            const bool es2 = GetGfxDevice().GetRenderer() == 8;
            // The lit crate has base passes; the scene's own falls back to the forward loop.
            Material* lit = frameprobe::FindMaterial(Manifest::Materials::kLitCrate);
            ASSERT_NE(nullptr, lit);
            MeshRenderer& crateRenderer = *crate->QueryComponent<MeshRenderer>();
            PPtr<Material> sceneMaterial;
            sceneMaterial.SetInstanceID(crateRenderer.GetMaterial(0));
            RendererSetMaterial(crateRenderer, lit);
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
                const int crateDepth = DepthTexel(*g_DeferredDepth, int(screen.x), int(screen.y));
                EXPECT_NEAR(expected * 255.0f, float(crateDepth), 2.0f);
                EXPECT_EQ(255, DepthTexel(*g_DeferredDepth, int(sky.x), int(sky.y)));
            }
            camera->RemoveAllCommandBuffers();
            RendererSetMaterial(crateRenderer, sceneMaterial);
            camera->SetDepthTextureMode(kDepthTextureModeDepthNormals);
            camera->SetRenderingPath(1);
        }
        else
            EXPECT_EQ(0, GetGraphicsCaps().isES2LevelCode);

        // Motion vectors bring the depth bit along.
        camera->SetDepthTextureMode(kDepthTextureModeMotionVectors);
        EXPECT_EQ(kDepthTextureModeMotionVectors | kDepthTextureModeDepth, camera->GetDepthTextureMode());
        camera->SetDepthTextureMode(kDepthTextureModeDepthNormals);
        EXPECT_EQ(kDepthTextureModeDepthNormals, camera->GetDepthTextureMode());

        // While a camera draws motion vectors the renderers' stamp advances each frame: the
        // static ledge moved once and then left alone has its previous world matrix catch up.
        GameObject* ledge = FindSceneRoot(Garage::kLedge);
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

        camera->SetDepthTextureMode(0);
        camera->RemoveAllCommandBuffers();
        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
    SetPresentReadbackGLES(false);
}
}
}
