// The player on the default data set, first with the built-in render loop, then with a script
// render pipeline asset in the graphics settings: the pipeline receives every camera each frame
// and supplies the default materials. Runs in a process of its own (the engine starts once).
#include "Classes/PlayerBootTesting.h"
#include "Classes/ShellMain.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/effects/GraphicsBlit.h"
#include "Runtime/Camera/settings/GraphicsSettings.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/commands/ScriptableRenderContext.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/renderer/GraphicsHelperClear.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Graphics/renderer/RendererMaterialBindings.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/rendering/Graphics.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/rendering/RenderPipeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace scriptable_pipeline_startup_tests
{
namespace pipelinestartup
{
using ZizavEngine::Experimental::Rendering::IRenderPipeline;
using ZizavEngine::Experimental::Rendering::IRenderPipelineAsset;
using ZizavEngine::Experimental::Rendering::ScriptableRenderContext;

// The script classes write here and the test body reads, because the engine creates and calls the
// pipeline itself. Each Render call adds one entry to cameraIDs and one to handles, so equal
// indices mean the same call until the test clears cameraIDs; handles is not cleared.
struct Heard
{
    std::vector<std::string> events;
    std::vector<std::vector<int32_t>> cameraIDs;
    std::vector<void*> handles;
    // Each Render copies this into its pipeline, so it stays in force for later frames until the
    // test sets it back to false.
    bool disposeNext = false;
};
// The function-local static is built on first use and lives until the process exits, so calls
// arriving while the player shuts down still have somewhere to record.
Heard& Record()
{
    static Heard heard;
    return heard;
}

// The materials the assets answer with, as engine objects; wrappers are made at each call.
Material* s_Material2D = nullptr;
// Both pointers are null until the test fills them, which it does before it creates the first
// asset. PlainAsset and FullAsset both answer with s_Material, and only FullAsset answers with
// s_Material2D.
Material* s_Material = nullptr;

// Draws nothing: Render only notes what it was given. That is why the test can expect a draw count
// of zero while this pipeline is active.
class Pipeline : public System::Object, public IRenderPipeline
{
    DO2RUR_CLASS(Pipeline, System::Object)
public:
    bool get_disposed() override { return disposed; }
    DO2RUR_METHOD(get_disposed)
    void Render(ScriptableRenderContext renderContext, plat::do2rur::Array<ZizavEngine::Camera*>* cameras) override
    {
        // Instance IDs are kept instead of the wrappers, so the test can compare them after the
        // call without holding on to script objects.
        std::vector<int32_t> ids;
        for (std::int32_t i = 0; i < cameras->Length(); ++i)
            ids.push_back(Scripting::GetInstanceIDFromScriptingWrapper(reinterpret_cast<ScriptingObjectPtr>((*cameras)[i])));
        // Pushed even when the array is empty, so the test can tell a call without cameras from no
        // call at all.
        Record().cameraIDs.push_back(ids);
        Record().handles.push_back(renderContext.m_Ptr.m_value);
        Record().events.push_back("Render");
        // Set last, so the frame that disposes the pipeline still records its own Render; the
        // replacement shows up in the events of the following frame.
        disposed = Record().disposeNext;
    }
    DO2RUR_METHOD(Render)
    DO2RUR_FIELD(Private, bool, disposed)
    DO2RUR_END
};

// Unqualified Material is the engine's native class and ZizavEngine::Material the script-side one.
// The cast only changes the pointer type of the wrapper; it converts nothing.
ZizavEngine::Material* WrapperOf(Material* material)
{
    return reinterpret_cast<ZizavEngine::Material*>(Scripting::ScriptingWrapperFor(material));
}

// An asset without the 2D material.
class PlainAsset : public ZizavEngine::ScriptableObject, public IRenderPipelineAsset
{
    DO2RUR_CLASS(PlainAsset, ZizavEngine::ScriptableObject)
public:
    // The "Plain." and "Full." prefixes let the event list show which asset was called, and in
    // what order, when the test switches from one to the other.
    void DestroyCreatedInstances() override { Record().events.push_back("Plain.DestroyCreatedInstances"); }
    DO2RUR_METHOD(DestroyCreatedInstances)
    System::Object* CreatePipeline() override
    {
        Record().events.push_back("Plain.CreatePipeline");
        return plat::do2rur::New<Pipeline>();
    }
    DO2RUR_METHOD(CreatePipeline)
    ZizavEngine::Material* GetDefaultMaterial() { return WrapperOf(s_Material); }
    DO2RUR_METHOD(GetDefaultMaterial)
    DO2RUR_END
};

// Inherits GetDefaultMaterial from PlainAsset and adds the 2D getter, so the two assets differ in
// the answer for sprites. Both lifecycle methods are overridden only to record under their own
// prefix.
class FullAsset : public PlainAsset
{
    DO2RUR_CLASS(FullAsset, PlainAsset)
public:
    void DestroyCreatedInstances() override { Record().events.push_back("Full.DestroyCreatedInstances"); }
    DO2RUR_METHOD(DestroyCreatedInstances)
    System::Object* CreatePipeline() override
    {
        Record().events.push_back("Full.CreatePipeline");
        return plat::do2rur::New<Pipeline>();
    }
    DO2RUR_METHOD(CreatePipeline)
    ZizavEngine::Material* GetDefault2DMaterial() { return WrapperOf(s_Material2D); }
    DO2RUR_METHOD(GetDefault2DMaterial)
    // Answers something that is not a material.
    ZizavEngine::Object* GetDefaultLineMaterial() { return nullptr; }
    // The declared return type is Object and the value is null; the test expects a null material
    // for kDefaultLineMaterial.
    DO2RUR_METHOD(GetDefaultLineMaterial)
    DO2RUR_END
};

DO2RUR_ASSEMBLY(RegisterPipelineStartupScripts, "PipelineStartupScripts.dll")
{
    a.Reg<Pipeline>().Reg<PlainAsset>().Reg<FullAsset>();
}
}

// FullAsset names no interface in its definition; it has IRenderPipelineAsset through its base
// PlainAsset.
DO2RUR_DEFINE(pipelinestartup::Pipeline, "PipelineStartupScripts.dll", "PipelineStartupScripts", "Pipeline",
    .implements<ZizavEngine::Experimental::Rendering::IRenderPipeline>())
DO2RUR_DEFINE(pipelinestartup::PlainAsset, "PipelineStartupScripts.dll", "PipelineStartupScripts", "PlainAsset",
    .implements<ZizavEngine::Experimental::Rendering::IRenderPipelineAsset>())
DO2RUR_DEFINE(pipelinestartup::FullAsset, "PipelineStartupScripts.dll", "PipelineStartupScripts", "FullAsset")

namespace
{
using pipelinestartup::Record;

// Goes from the script class to its type object, then to a new wrapper, and returns the native
// object behind that wrapper. The native object has the instance ID that the graphics settings
// store. The test destroys the assets itself.
Object* MakeAsset(plat::do2rur::Class* klass)
{
    ScriptingObjectPtr type = do2rur_type_get_object(do2rur_domain_get(), &klass->type);
    ScriptingObjectPtr wrapper = Scripting::CreateScriptableObjectFromType(type, true);
    return Scripting::GetCachedPtrFromScriptingWrapper(wrapper);
}

// Onscreen cameras come first, then offscreen ones. The test compares whole vectors, so the
// pipeline must receive the cameras in this order as well as the same set.
std::vector<int32_t> RegisteredCameraIDs()
{
    std::vector<int32_t> ids;
    for (const std::vector<Camera*>& list : {GetRenderManager().GetOnscreenCameras(), GetRenderManager().GetOffscreenCameras()})
        for (Camera* camera : list)
            ids.push_back(camera->GetInstanceID());
    return ids;
}

// Makes an 8 by 8 target, which the caller must destroy. The blit check passes 0 for its source
// and 2 for the target whose depth it relies on.
RenderTexture* NewTarget(int depthFormat)
{
    RenderTexture* target = CreateObjectOfType<RenderTexture>();
    target->Reset();
    RenderTextureDesc desc;
    desc.width = desc.height = 8;
    desc.depthFormat = depthFormat;
    target->SetRenderTextureDesc(desc);
    target->OnLoaded(4);
    return target;
}

ColorRGBA32 CentrePixel(RenderTexture* target)
{
    // Starts as all zeros, so a failed readback returns a pixel that IsOrange rejects.
    ColorRGBA32 pixel {};
    RenderTexture* before = RenderTexture::GetActive(0);
    RenderTexture::SetActive(target);
    // The image wraps the local pixel, so the readback at (4, 4), inside the 8 by 8 target, writes
    // straight into it.
    ImageReference image(1, 1, 4, 4, &pixel);
    EXPECT_TRUE(GetGfxDevice().ReadbackImage(image, 4, 4, 1, 1, 0, 0));
    RenderTexture::SetActive(before);
    return pixel;
}

// The source is cleared to green 0.5, which is 127.5 of 255 and may be stored as 127 or 128. The
// tolerance accepts 126 to 130; red and blue must be exact and alpha is ignored.
bool IsOrange(const ColorRGBA32& pixel)
{
    return pixel.r == 255 && std::abs(int(pixel.g) - 128) <= 2 && pixel.b == 0;
}

// The blit material copies its source whatever depth the target holds and leaves the quad's
// depth behind: a depth-tested blit of the same quad passes afterwards, where before it was held
// back by the nearest depth.
void ExpectTheBlitMaterialCopiesOverANearDepth(Material& blit)
{
    Shader* tested = GetScriptMapper()->FindShader(EngineString(Manifest::Shaders::kUnlitTexture));
    // ASSERT_NE returns from the enclosing function on failure, so this helper has to stay void.
    ASSERT_NE(nullptr, tested);
    Material* depthTested = Material::CreateMaterial(tested, 0);
    RenderTexture* source = NewTarget(0);
    RenderTexture* target = NewTarget(2);
    RenderTexture* before = RenderTexture::GetActive(0);
    RenderTexture::SetActive(source);
    GraphicsHelper::Clear(kClearAll, ColorRGBAf(1.0f, 0.5f, 0.0f, 1.0f), 1.0f, 0);
    // Fills the target with blue, so a blit that is held back leaves a pixel that is clearly not
    // orange. Depth is reset to 0.0 only if the flags include it; kClearColor leaves the stored
    // depth alone.
    const auto clearTarget = [&](uint32_t flags) {
        RenderTexture::SetActive(target);
        GraphicsHelper::Clear(flags, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 0.0f, 0);
        RenderTexture::SetActive(before);
    };
    const auto blitWith = [&](Material& material) {
        ShaderKeywordSet keywords;
        BlitWithMaterial(keywords, source, target, 0, material, -1, kBlitSetRenderTarget | kBlitSetMainTexture, -1, Vector2f(1, 1), Vector2f(0, 0));
        return CentrePixel(target);
    };

    clearTarget(kClearAll);
    // The control case: with depth at 0.0 the depth-tested material must fail, otherwise the
    // success of the next blit would prove nothing about ignoring depth.
    const ColorRGBA32 heldBack = blitWith(*depthTested);
    EXPECT_FALSE(IsOrange(heldBack)) << int(heldBack.r) << " " << int(heldBack.g) << " " << int(heldBack.b);
    const ColorRGBA32 copied = blitWith(blit);
    EXPECT_TRUE(IsOrange(copied)) << int(copied.r) << " " << int(copied.g) << " " << int(copied.b);
    // Only the colour is cleared. The orange of the previous copy has to go, or the last check
    // would pass without a new blit, while the depth written by that copy has to stay, since it is
    // what is being tested.
    clearTarget(kClearColor);
    const ColorRGBA32 afterDepth = blitWith(*depthTested);
    EXPECT_TRUE(IsOrange(afterDepth)) << int(afterDepth.r) << " " << int(afterDepth.g) << " " << int(afterDepth.b);

    DestroySingleObject(depthTested);
    DestroySingleObject(source);
    DestroySingleObject(target);
}

// Gives the instance ID of the material a fresh sprite renderer starts with, or 0 if it has none.
// A new object is made per call because the choice is observed on creation, under whichever
// pipeline is active then.
int32_t NewSpriteRendererMaterial(const char* name)
{
    GameObject& gameObject = CreateGameObjectWithComponents(name, "Transform", "SpriteRenderer", nullptr);
    Material* material = RendererGetSharedMaterial(*gameObject.QueryComponent<SpriteRenderer>());
    return material != nullptr ? material->GetInstanceID() : 0;
}

// The steps build on each other: the recorded events, the asset in the settings and the materials
// carry over from one block to the next, so moving a block changes what the later ones must
// expect.
TEST(ScriptablePipelineStartup, ThePipelineAssetRendersEveryCameraAndSuppliesDefaultMaterials)
{
    // Declared outside the inner scope so that it outlives the harness, which is built from its
    // options.
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness, RegisterScriptModules));
        ASSERT_TRUE(harness.Frames(2));

        // The data set names no pipeline: the built-in loop draws and no lookup answers.
        GraphicsSettings& settings = GetGraphicsSettings();
        EXPECT_FALSE(IsScriptableRenderPipelineActive());
        EXPECT_GT(GetRenderManager().GetLastDrawCount(), 0);
        for (int kind = -1; kind <= 8; ++kind)
            EXPECT_EQ(nullptr, GetDefaultMaterialFromRenderPipeline(kind)) << kind;
        Material* standard = Material::GetStandardMaterial();
        EXPECT_EQ(standard, Material::GetDefaultMaterial());
        // The engine's other module materials: the stencil-write one draws with the data set's
        // stencil-write shader; the blank one was made when the graphics came up.
        Material* stencilWrite = Material::GetStencilWriteMaterial();
        ASSERT_NE(nullptr, stencilWrite);
        // A second call must return the same object, so the material is made once and then reused.
        EXPECT_EQ(stencilWrite, Material::GetStencilWriteMaterial());
        EXPECT_NE(standard, stencilWrite);
        EXPECT_EQ(GetScriptMapper()->FindShader(EngineString(Manifest::Shaders::kStencilWrite)), stencilWrite->GetShader());
        EXPECT_NE(Shader::GetErrorShader(), stencilWrite->GetShader());
        EXPECT_EQ(61u, stencilWrite->GetHideFlags());
        Material* blank = Material::GetBlankMaterial();
        ASSERT_NE(nullptr, blank);
        EXPECT_EQ(blank, Material::GetBlankMaterial());
        EXPECT_EQ(61u, blank->GetHideFlags());
        EXPECT_STREQ("", blank->GetName());
        // Kept for two comparisons: sprites get this material without a pipeline, and again later
        // under PlainAsset.
        const int32_t spritesDefault = settings.m_SpritesDefaultMaterial.GetInstanceID();
        EXPECT_EQ(spritesDefault, NewSpriteRendererMaterial("Before"));

        pipelinestartup::RegisterPipelineStartupScripts();
        // Both materials use the standard material's shader but are separate objects, so the later
        // checks show which getter answered by identity, not by shader.
        pipelinestartup::s_Material2D = Material::CreateMaterial(standard->GetShader(), 0);
        pipelinestartup::s_Material = Material::CreateMaterial(standard->GetShader(), 0);
        Object* full = MakeAsset(pipelinestartup::FullAsset::StaticClass());
        ASSERT_NE(nullptr, full);
        // The setting holds an instance ID, not a pointer. The pipeline counts as active as soon
        // as the ID is set, before another frame has run.
        settings.m_CustomRenderPipeline.SetInstanceID(full->GetInstanceID());
        EXPECT_TRUE(IsScriptableRenderPipelineActive());

        {
            ScopedLogCapture log;
            ASSERT_TRUE(harness.Frames(2));
            // The data set's depth blit shader gives the contexts their blit material.
            const std::vector<std::string> errors = log.Errors();
            // Only this message is counted; other errors logged during the two frames do not fail
            // the test here.
            EXPECT_EQ(0, std::count(errors.begin(), errors.end(), "Unable to use Blit. Shader is not yet initialized!"));
        }
        Material* blit = GetScriptableRenderLoopBlitMaterial();
        ASSERT_NE(nullptr, blit);
        ASSERT_NE(nullptr, blit->GetShader());
        EXPECT_STREQ(Manifest::Shaders::kBlitCopyWithDepth, blit->GetShader()->GetName());
        ExpectTheBlitMaterialCopiesOverANearDepth(*blit);
        // One CreatePipeline for two Render entries shows that the pipeline is kept between
        // frames.
        EXPECT_EQ((std::vector<std::string> {"Full.CreatePipeline", "Render", "Render"}), Record().events);
        // An ASSERT, because the following lines index entries 0 and 1.
        ASSERT_EQ(2u, Record().cameraIDs.size());
        EXPECT_FALSE(Record().cameraIDs[0].empty());
        EXPECT_EQ(RegisteredCameraIDs(), Record().cameraIDs[1]);
        EXPECT_NE(nullptr, Record().handles[1]);
        // The pipeline drew instead of the built-in loop.
        EXPECT_EQ(0, GetRenderManager().GetLastDrawCount());

        EXPECT_EQ(pipelinestartup::s_Material2D, GetDefaultMaterialFromRenderPipeline(kDefault2DMaterial));
        EXPECT_EQ(pipelinestartup::s_Material, GetDefaultMaterialFromRenderPipeline(kDefaultMaterial));
        EXPECT_EQ(pipelinestartup::s_Material, Material::GetDefaultMaterial());
        // FullAsset has no terrain getter at all, while its line getter exists but returns null;
        // both cases must end in null.
        EXPECT_EQ(nullptr, GetDefaultMaterialFromRenderPipeline(kDefaultTerrainMaterial));
        EXPECT_EQ(nullptr, GetDefaultMaterialFromRenderPipeline(kDefaultLineMaterial));
        EXPECT_EQ(nullptr, GetDefaultMaterialFromRenderPipeline(8));
        EXPECT_EQ(pipelinestartup::s_Material2D->GetInstanceID(), NewSpriteRendererMaterial("WithPipeline"));

        // A disposed pipeline is replaced from the same asset at the next frame.
        Record().events.clear();
        // In the first frame Render marks the pipeline disposed. The flag is reset before the
        // second frame, so the replacement stays usable: the events read Render,
        // Full.CreatePipeline, Render.
        Record().disposeNext = true;
        ASSERT_TRUE(harness.Frames(1));
        Record().disposeNext = false;
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_EQ((std::vector<std::string> {"Render", "Full.CreatePipeline", "Render"}), Record().events);

        // An empty camera list still reaches the pipeline.
        Record().cameraIDs.clear();
        {
            // Calls the pipeline directly, without running a frame, so the single recorded entry
            // can only come from this call.
            ScriptableRenderContext context;
            EXPECT_EQ(nullptr, InvokeRenderPipeline(dynamic_array<Camera*>(kMemTempAlloc), context, nullptr, nullptr));
        }
        ASSERT_EQ(1u, Record().cameraIDs.size());
        EXPECT_TRUE(Record().cameraIDs[0].empty());

        // Switching assets destroys the old asset's instances before the new pipeline exists; an
        // asset without a 2D material leaves sprite renderers with the settings' material.
        Object* plain = MakeAsset(pipelinestartup::PlainAsset::StaticClass());
        ASSERT_NE(nullptr, plain);
        // The old asset is still alive at this point, so it can receive DestroyCreatedInstances
        // when the next frame notices the change.
        settings.m_CustomRenderPipeline.SetInstanceID(plain->GetInstanceID());
        Record().events.clear();
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_EQ((std::vector<std::string> {"Full.DestroyCreatedInstances", "Plain.CreatePipeline", "Render"}), Record().events);
        EXPECT_EQ(spritesDefault, NewSpriteRendererMaterial("PlainPipeline"));

        // A destroyed asset no longer resolves: the built-in loop is back.
        DestroyObjectImmediate(plain, false);
        // The settings still hold the destroyed asset's ID here. An ID that no longer resolves
        // must behave like no pipeline, so the field is set to 0 only after these checks.
        EXPECT_FALSE(IsScriptableRenderPipelineActive());
        EXPECT_EQ(nullptr, GetDefaultMaterialFromRenderPipeline(kDefaultMaterial));
        ASSERT_TRUE(harness.Frames(1));
        EXPECT_GT(GetRenderManager().GetLastDrawCount(), 0);
        settings.m_CustomRenderPipeline.SetInstanceID(0);
        DestroyObjectImmediate(full, false);

        // Terminated explicitly, so the abort reason also covers the shutdown.
        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
}
}
}
