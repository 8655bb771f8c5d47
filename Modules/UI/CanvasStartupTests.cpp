// The player on the default data set draws canvases: overlay, camera and world-space canvases
// built at run time show their elements in hierarchy order, nested and sorted canvases in their
// place, compatible images merge into one draw call, and a canvas group's alpha reaches its
// children. Runs in a process of its own (the engine starts once).
#include "Classes/PlayerBootTesting.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasGroup.h"
#include "Modules/UI/CanvasManager.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Modules/UI/RectTransformUtility.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Nubo/bindings/BindingSelf.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/modules/UIModule.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/CameraIntermediateRendererMap.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Transform/RectTransform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include <vector>

namespace canvas_startup_tests
{
namespace
{
// Null while there is no script mapper. SetUp checks the result once for each test, and the tests
// that call it again rely on that.
Shader* UIShader()
{
    ScriptMapper* mapper = GetScriptMapper();
    return mapper != nullptr ? mapper->FindShader(EngineString(Manifest::Shaders::kUIDefault)) : nullptr;
}

// A square of half-size `half` around the element's origin, white vertices.
Mesh* MakeSquare(float half)
{
    // With a half-size of 20 the corners lie at -20 and 20, a square 40 units across. The corners
    // run bottom-left, top-left, top-right, bottom-right, and the two triangles share the diagonal
    // from corner 0 to corner 2. White vertices let the renderer's colour show unchanged.
    Mesh* mesh = CreateObjectOfType<Mesh>();
    const Vector3f positions[4] = {{-half, -half, 0}, {-half, half, 0}, {half, half, 0}, {half, -half, 0}};
    const ColorRGBA32 white[4] = {ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 255),
        ColorRGBA32(255, 255, 255, 255)};
    const float uvs[8] = {0, 0, 0, 1, 1, 1, 1, 0};
    mesh->SetVertices(positions, 4);
    mesh->SetColors32(white, 4);
    mesh->SetUVs(0, uvs, 2, 4);
    const uint32_t triangles[6] = {0, 1, 2, 2, 3, 0};
    mesh->SetTriangles(triangles, 6, 0, true);
    // CanvasRenderer::SetMesh copies the mesh's bounds at the moment it is called, so they have to
    // be right before the mesh is handed out.
    mesh->RecalculateBounds();
    return mesh;
}

// The parent is set before the canvas component is added, so the canvas joins an object that
// already sits in its place in the tree. The object is not recorded for clean-up here: a caller
// wraps a top-level canvas in Root, while a nested one goes with its parent.
GameObject& MakeCanvas(const char* name, int renderMode, Transform* parent = nullptr)
{
    GameObject& object = CreateGameObjectWithComponents(name, "RectTransform", nullptr);
    if (parent != nullptr)
        object.GetTransform().SetParent(parent, 0);
    UI::Canvas* canvas = static_cast<UI::Canvas*>(AddComponent(object, TypeOf<UI::Canvas>()));
    canvas->SetRenderMode(renderMode);
    return object;
}

// An image under `parent` at (x, y) from the parent's centre, in one colour.
UI::CanvasRenderer& MakeImage(Transform& parent, Mesh* square, Material* material, float x, float y, const ColorRGBAf& colour)
{
    // The element goes under its parent before it gets its mesh and colour, so siblings are
    // ordered by the order of the calls to this helper. Tests rely on that for what draws over
    // what.
    GameObject& object = CreateGameObjectWithComponents("Image", "RectTransform", "CanvasRenderer", nullptr);
    object.GetTransform().SetParent(&parent, 0);
    static_cast<UI::RectTransform&>(object.GetTransform()).SetAnchoredPosition(Vector2f(x, y));
    UI::CanvasRenderer& renderer = *object.QueryComponent<UI::CanvasRenderer>();
    renderer.SetMesh(square);
    // A fresh renderer has no material slots, and SetMaterial refuses an index past the count, so
    // the slot has to be made first.
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(material, 0);
    renderer.SetColor(colour);
    return renderer;
}

// The pixel of the frame at an overlay position measured from the screen's centre, y up.
uint32_t OverlayPixel(const plat::CapturedFrame& frame, float x, float y)
{
    // On a frame of 640 by 480, (-100, 100) gives px = 320 - 100 = 220 and py = 240 + 100 = 340.
    // The row is then 480 - 1 - 340 = 139, because y here points up while the frame's rows are
    // counted from the top.
    const int px = int(float(frame.width) * 0.5f + x);
    const int py = int(float(frame.height) * 0.5f + y);
    return frame.Pixel(uint32_t(px), uint32_t(int(frame.height) - 1 - py));
}

// The wanted colour comes first to suit EXPECT_PRED2(Near, want, pixel), which prints both values
// when they differ. The tolerance of 3 leaves room for rounding on the way through the device.
bool Near(uint32_t want, uint32_t pixel)
{
    return frameprobe::NearPixel(want, pixel, 3, false);
}

// Pixels are written as 0xRRGGBBAA with the alpha in the lowest byte, so opaque red is 0xFF0000FF
// and opaque magenta is 0xFF00FFFF.
constexpr uint32_t kRed = 0xFF0000FFu, kGreen = 0x00FF00FFu, kBlue = 0x0000FFFFu;

// Stands in for a UI element that lays itself out again when its rect's dimensions change.
class DimensionsProbe : public Zizav::Component
{
    DECLARE_OBJECT_CLASS(DimensionsProbe, Zizav::Component)
public:
    DimensionsProbe(MemLabelId label, ObjectCreationMode mode)
        : Zizav::Component(label, mode) {}

    // Handed to the class registration as its initializer, so the callback is tied to the probe's
    // type and one registration serves the probes on different objects.
    static void InitializeClass()
    {
        GetMessageHandler().RegisterMessageCallback(TypeOf<DimensionsProbe>(), kOnRectTransformDimensionsChange, &OnDimensions, nullptr);
    }
    static void OnDimensions(Object* receiver, int, MessageData&)
    {
        DimensionsProbe& probe = *static_cast<DimensionsProbe*>(receiver);
        // Counted before the object may be destroyed, since the probe goes with its object and
        // must not be touched after that.
        ++probe.heard;
        if (probe.destroyItsObject)
            DestroyObjectImmediate(&probe.GetGameObject());
    }

    int heard = 0;
    // Destroys its game object, children and all, as it hears the message.
    bool destroyItsObject = false;
};
// The class declaration macro leaves this static member to be defined once; the test class does it
// by hand here.
RuntimeTypeInfo DimensionsProbe::s_RuntimeTypeInfo;
}

// The engine starts once for the suite, and the tests share its scene, its manager and its draw
// counters. A test therefore records what it creates through Root and puts back whatever it
// changes in the scene. Work on engine objects goes through Harness().Step, frames through
// Harness().Frames. A failed ASSERT inside a Step lambda leaves just that lambda, not the test
// around it.
class CanvasStartup : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = new PlayerBundle(COBBLE_DEFAULT_DATA);
        ObjectClassOptions probe;
        probe.initializeClass = &DimensionsProbe::InitializeClass;
        // The probe's class is registered before the harness boots, so its type is known by the
        // time a test adds the component.
        RegisterObjectClass<DimensionsProbe>(5701, "DimensionsProbe", probe);
        // Frame reads back what was presented, so the readback is switched on before the first
        // frame is drawn.
        SetPresentReadbackGLES(true);
        s_Harness = new plat::testing::LifecycleHarness(s_Bundle->Options());
        // Kept in a flag rather than asserted here: SetUp checks it, so that a failed boot fails
        // the tests with a clear cause instead of letting them run on a dead engine.
        s_Booted = BootTestScene(*s_Harness) && s_Harness->Frames(3);
    }
    static void TearDownTestSuite()
    {
        // The harness was built from the bundle's options, so it is deleted before the bundle.
        delete s_Harness;
        delete s_Bundle;
        s_Harness = nullptr;
        s_Bundle = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_Booted);
        ASSERT_TRUE(Harness().Step([&] {
            ASSERT_NE(nullptr, UIShader());
            // A new material and square for each test, so that a keyword or property changed by
            // one test cannot colour the next. Images made from this pair share material and
            // texture, which is what lets them batch.
            m_Material = Material::CreateMaterial(UIShader(), 0);
            m_Square = MakeSquare(20);
        }));
    }
    void TearDown() override
    {
        Harness().Step([&] {
            // Destroying a root takes its children along, so nested canvases and images need no
            // entry of their own. An object that a test destroys itself must not be in this list.
            for (GameObject* object : m_Roots)
                DestroyObjectImmediate(object);
            m_Roots.clear();
        });
        // One frame passes without the destroyed objects, so that the next test does not start
        // from their draw counts.
        Harness().Frames(1);
    }
    static plat::testing::LifecycleHarness& Harness() { return *s_Harness; }
    // Returns its argument, so the call can wrap the creation itself, as in Root(MakeCanvas(...)).
    GameObject& Root(GameObject& object)
    {
        m_Roots.push_back(&object);
        return object;
    }
    plat::CapturedFrame Frame()
    {
        // Two frames are run, so changes made in the step before are laid out, batched and
        // presented by the time the last presented frame is read.
        EXPECT_TRUE(Harness().Frames(2));
        return plat::LastPresentedFrame();
    }

    // A script's screen overlay canvas with one magenta image of the square, 60 left of and 80
    // above the centre, built through the script API and drawn.
    GameObject* MakeScriptImage()
    {
        GameObject* imageObject = nullptr;
        EXPECT_TRUE(Harness().Step([&] {
            GameObject& object = Root(CreateGameObjectWithComponents("ScriptCanvas", "RectTransform", nullptr));
            // The native component is reached through its script wrapper. Callers register the UI
            // module and rebuild the class caches before this, since the wrappers depend on the
            // script classes being known.
            auto* canvas = static_cast<ZizavEngine::Canvas*>(Scripting::ScriptingWrapperFor(AddComponent(object, TypeOf<UI::Canvas>())));
            canvas->set_renderMode(ZizavEngine::RenderMode::ScreenSpaceOverlay);
            canvas->set_sortingOrder(3);
            imageObject = &CreateGameObjectWithComponents("ScriptImage", "RectTransform", "CanvasRenderer", nullptr);
            imageObject->GetTransform().SetParent(&object.GetTransform(), 0);
            static_cast<UI::RectTransform&>(imageObject->GetTransform()).SetAnchoredPosition(Vector2f(-60, 80));
            auto* renderer = static_cast<ZizavEngine::CanvasRenderer*>(Scripting::ScriptingWrapperFor(imageObject->QueryComponent<UI::CanvasRenderer>()));
            // No material count is set first: this overload, which takes a texture, makes the one
            // slot it needs on a renderer that has none.
            renderer->SetMaterial(static_cast<ZizavEngine::Material*>(Scripting::ScriptingWrapperFor(m_Material)), static_cast<ZizavEngine::Texture*>(nullptr));
            renderer->SetMesh(static_cast<ZizavEngine::Mesh*>(Scripting::ScriptingWrapperFor(m_Square)));
            renderer->SetColor(ZizavEngine::Color {1, 0, 1, 1});
        }));
        // Drawn once: the frame lays it out.
        Frame();
        return imageObject;
    }
    Material* m_Material = nullptr;
    Mesh* m_Square = nullptr;
    std::vector<GameObject*> m_Roots;
    static PlayerBundle* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
    static bool s_Booted;
};
PlayerBundle* CanvasStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* CanvasStartup::s_Harness = nullptr;
bool CanvasStartup::s_Booted = false;

TEST_F(CanvasStartup, AnOverlayCanvasDrawsItsImagesInHierarchyOrder)
{
    // The images cover -120 to -80 (red), 80 to 120 (green) and -110 to -70 (blue) across. Red and
    // blue overlap between -110 and -80, which is where the drawing order shows.
    UI::Canvas* overlay = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        GameObject& canvas = Root(MakeCanvas("Overlay", UI::kRenderModeScreenSpaceOverlay));
        overlay = canvas.QueryComponent<UI::Canvas>();
        MakeImage(canvas.GetTransform(), m_Square, m_Material, -100, 0, ColorRGBAf(1, 0, 0, 1));
        MakeImage(canvas.GetTransform(), m_Square, m_Material, 100, 0, ColorRGBAf(0, 1, 0, 1));
        // Later siblings draw over earlier ones where they overlap.
        MakeImage(canvas.GetTransform(), m_Square, m_Material, -90, 0, ColorRGBAf(0, 0, 1, 1));
    }));
    const plat::CapturedFrame frame = Frame();
    ASSERT_FALSE(frame.Empty());
    UI::CanvasManager* manager = UI::GetCanvasManagerPtr();
    ASSERT_NE(nullptr, manager);
    EXPECT_TRUE(manager->Contains(overlay));
    // One element per image; none of them has a pop instruction, which would add a second.
    EXPECT_EQ(3u, overlay->GetElements().size());
    // Two overlapping images of one material and texture batch; the far one joins them.
    EXPECT_EQ(1u, overlay->GetBatchData().subBatches.size());
    // The count covers the overlays of the whole frame, so 1 also says that no other overlay
    // canvas is being drawn.
    EXPECT_EQ(1, manager->GetLastOverlayDrawCalls());
    // At -115 the red image lies alone, left of the blue one's edge at -110. At -95 both cover the
    // pixel, and the later sibling wins.
    EXPECT_PRED2(Near, kRed, OverlayPixel(frame, -115, 0)) << frameprobe::PixelHex(OverlayPixel(frame, -115, 0));
    EXPECT_PRED2(Near, kBlue, OverlayPixel(frame, -95, 0)) << frameprobe::PixelHex(OverlayPixel(frame, -95, 0));
    EXPECT_PRED2(Near, kGreen, OverlayPixel(frame, 100, 10)) << frameprobe::PixelHex(OverlayPixel(frame, 100, 10));
    // Outside the images the scene shows through.
    EXPECT_FALSE(Near(kBlue, OverlayPixel(frame, 0, 0)));
}

TEST_F(CanvasStartup, NestedAndSortedCanvasesDrawInTheirPlace)
{
    ASSERT_TRUE(Harness().Step([&] {
        GameObject& root = Root(MakeCanvas("Root", UI::kRenderModeScreenSpaceOverlay));
        // Red covers -20 to 20 across and the nested green -10 to 30, so -15 shows red alone and 5
        // lies under both. On the other side the sorted canvas's red covers 180 to 220 and the
        // root's blue 170 to 210: 195 lies under both and 215 shows red alone.
        MakeImage(root.GetTransform(), m_Square, m_Material, 0, 100, ColorRGBAf(1, 0, 0, 1));
        // A nested canvas draws in its hierarchy place: over the red image before it.
        GameObject& nested = MakeCanvas("Nested", UI::kRenderModeScreenSpaceOverlay, &root.GetTransform());
        MakeImage(nested.GetTransform(), m_Square, m_Material, 10, 100, ColorRGBAf(0, 1, 0, 1));
        // A nested canvas that sorts below its root draws first, under the root's blue image.
        GameObject& below = MakeCanvas("Below", UI::kRenderModeScreenSpaceOverlay, &root.GetTransform());
        UI::Canvas* belowCanvas = below.QueryComponent<UI::Canvas>();
        // Override sorting makes this canvas use its own order instead of its hierarchy place; -1
        // then puts it below the root's default order.
        belowCanvas->SetOverrideSorting(true);
        belowCanvas->SetSortingOrder(-1);
        MakeImage(below.GetTransform(), m_Square, m_Material, 200, 100, ColorRGBAf(1, 0, 0, 1));
        MakeImage(root.GetTransform(), m_Square, m_Material, 190, 100, ColorRGBAf(0, 0, 1, 1));
    }));
    UI::CanvasManager* manager = UI::GetCanvasManagerPtr();
    ASSERT_NE(nullptr, manager);
    const plat::CapturedFrame frame = Frame();
    EXPECT_PRED2(Near, kRed, OverlayPixel(frame, -15, 100)) << frameprobe::PixelHex(OverlayPixel(frame, -15, 100));
    EXPECT_PRED2(Near, kGreen, OverlayPixel(frame, 5, 100)) << frameprobe::PixelHex(OverlayPixel(frame, 5, 100));
    // Under both images, the root's blue has to hide the red of the canvas that sorts below it.
    EXPECT_PRED2(Near, kBlue, OverlayPixel(frame, 195, 100)) << frameprobe::PixelHex(OverlayPixel(frame, 195, 100));
    EXPECT_PRED2(Near, kRed, OverlayPixel(frame, 215, 100)) << frameprobe::PixelHex(OverlayPixel(frame, 215, 100));
}

TEST_F(CanvasStartup, HundredImagesSharingTheirMaterialAndTextureAreOneDrawCall)
{
    UI::CanvasManager* manager = UI::GetCanvasManagerPtr();
    ASSERT_NE(nullptr, manager);
    ASSERT_TRUE(Harness().Frames(1));
    // Taken after a frame without this test's canvas, so that the check below counts just what the
    // grid adds.
    const int before = manager->GetLastOverlayDrawCalls();
    ASSERT_TRUE(Harness().Step([&] {
        GameObject& canvas = Root(MakeCanvas("Grid", UI::kRenderModeScreenSpaceOverlay));
        // Ten columns and ten rows, 30 apart: i = 57 lands at x = 7 * 30 - 150 = 60 and y = 5 * 30
        // - 150 = 0. The squares are 40 across, so neighbours overlap by 10 and the batching has
        // to cope with overlapping elements too.
        for (int i = 0; i < 100; ++i)
            MakeImage(canvas.GetTransform(), m_Square, m_Material, float(i % 10) * 30 - 150, float(i / 10) * 30 - 150, ColorRGBAf(0, 1, 0, 1));
    }));
    const plat::CapturedFrame frame = Frame();
    EXPECT_EQ(before + 1, manager->GetLastOverlayDrawCalls());
    // The first and the last image of the grid, i = 0 and i = 99, so that a batch cut short at
    // either end would be noticed.
    EXPECT_PRED2(Near, kGreen, OverlayPixel(frame, -150, -150));
    EXPECT_PRED2(Near, kGreen, OverlayPixel(frame, 120, 120));
}

TEST_F(CanvasStartup, ACanvasGroupsAlphaReachesItsChildren)
{
    UI::CanvasGroup* group = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        GameObject& canvas = Root(MakeCanvas("Faded", UI::kRenderModeScreenSpaceOverlay));
        // The group sits on an object between the canvas and the image, so its alpha has to come
        // down through the hierarchy rather than from the canvas or the image itself.
        GameObject& holder = CreateGameObjectWithComponents("Group", "RectTransform", nullptr);
        holder.GetTransform().SetParent(&canvas.GetTransform(), 0);
        group = static_cast<UI::CanvasGroup*>(AddComponent(holder, TypeOf<UI::CanvasGroup>()));
        MakeImage(holder.GetTransform(), m_Square, m_Material, 0, -100, ColorRGBAf(1, 1, 1, 1));
    }));
    ASSERT_NE(nullptr, group);
    const plat::CapturedFrame shown = Frame();
    // A group whose alpha has not been set leaves the image fully white.
    EXPECT_PRED2(Near, 0xFFFFFFFFu, OverlayPixel(shown, 0, -100));
    ASSERT_TRUE(Harness().Step([&] { group->SetAlpha(0.5f); }));
    const plat::CapturedFrame half = Frame();
    ASSERT_TRUE(Harness().Step([&] { group->SetAlpha(0); }));
    // At alpha 0 the image adds nothing, so this frame supplies the scene's own colour at that
    // pixel. The half-way value is worked out from it, which spares the test from knowing what the
    // scene looks like there.
    const plat::CapturedFrame hidden = Frame();
    const uint32_t background = OverlayPixel(hidden, 0, -100);
    EXPECT_FALSE(Near(0xFFFFFFFFu, background));
    // Half alpha lands half way between the scene and white.
    uint32_t expected = 0xFF;
    // The loop covers the three colour bytes at shifts 8, 16 and 24, while the alpha byte stays
    // 0xFF. A background byte of 64 gives (64 + 255 + 1) / 2 = 160, the mean with white rounded
    // up.
    for (int shift = 8; shift < 32; shift += 8)
        expected |= ((((background >> shift) & 0xFF) + 255 + 1) / 2) << shift;
    // A tolerance of 4 instead of the usual 3, since both the measured background and the blended
    // result carry rounding.
    EXPECT_TRUE(frameprobe::NearPixel(expected, OverlayPixel(half, 0, -100), 4, false))
        << frameprobe::PixelHex(OverlayPixel(half, 0, -100)) << " for " << frameprobe::PixelHex(expected);
}

TEST_F(CanvasStartup, ANestedCanvasIgnoringTheGroupsAboveShowsUnderAFadedOutParent)
{
    ASSERT_TRUE(Harness().Step([&] {
        GameObject& root = Root(MakeCanvas("FadedOut", UI::kRenderModeScreenSpaceOverlay));
        // The group sits on the root canvas's own object, so it applies to everything below it,
        // including the nested canvas unless that opts out.
        static_cast<UI::CanvasGroup*>(AddComponent(root, TypeOf<UI::CanvasGroup>()))->SetAlpha(0);
        MakeImage(root.GetTransform(), m_Square, m_Material, -100, -150, ColorRGBAf(1, 0, 0, 1));
        GameObject& nested = MakeCanvas("OwnGroup", UI::kRenderModeScreenSpaceOverlay, &root.GetTransform());
        UI::CanvasGroup& own = *static_cast<UI::CanvasGroup*>(AddComponent(nested, TypeOf<UI::CanvasGroup>()));
        // Cuts the chain at the nested canvas: the alpha above no longer multiplies in, and its
        // own group still has the full alpha it started with.
        own.SetIgnoreParentGroups(true);
        MakeImage(nested.GetTransform(), m_Square, m_Material, 100, -150, ColorRGBAf(0, 1, 0, 1));
    }));
    const plat::CapturedFrame frame = Frame();
    // The red image guards against a false pass: without it, a group that faded nothing at all
    // would go unnoticed.
    EXPECT_FALSE(Near(kRed, OverlayPixel(frame, -100, -150))) << frameprobe::PixelHex(OverlayPixel(frame, -100, -150));
    EXPECT_PRED2(Near, kGreen, OverlayPixel(frame, 100, -150)) << frameprobe::PixelHex(OverlayPixel(frame, 100, -150));
}

TEST_F(CanvasStartup, CameraAndWorldSpaceCanvasesDrawThroughTheCamera)
{
    // The scene's own camera is used, so the canvases are drawn in the frame's normal camera loop
    // and show in the presented frame.
    GameObject* eye = frameprobe::FindSceneRoot(Manifest::Garage::kCamera);
    ASSERT_NE(nullptr, eye);
    Camera* camera = eye->QueryComponent<Camera>();
    ASSERT_NE(nullptr, camera);
    GameObject* world = nullptr;
    UI::CanvasRenderer* nested = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        GameObject& screen = Root(MakeCanvas("CameraCanvas", UI::kRenderModeScreenSpaceCamera));
        UI::Canvas* canvas = screen.QueryComponent<UI::Canvas>();
        canvas->SetCamera(camera);
        canvas->SetPlaneDistance(5);
        MakeImage(screen.GetTransform(), m_Square, m_Material, -120, -120, ColorRGBAf(0, 0, 1, 1));
        world = &Root(MakeCanvas("WorldCanvas", UI::kRenderModeWorldSpace));
        // A place 4 units in front of the camera, in the upper right of its view, with the canvas
        // turned the way the camera is. It stays clear of the camera canvas's image in the lower
        // left.
        world->GetTransform().SetPosition(camera->ViewportToWorldPoint(Vector3f(0.8f, 0.8f, 4.0f)));
        world->GetTransform().SetRotation(eye->GetTransform().GetRotation());
        // At a scale of 0.01 the 40-unit square is 0.4 world units across; at its full size it
        // would fill the view at a distance of 4.
        world->GetTransform().SetLocalScale(Vector3f(0.01f, 0.01f, 0.01f));
        MakeImage(world->GetTransform(), m_Square, m_Material, 0, 0, ColorRGBAf(0, 1, 0, 1));
        // A nested canvas without sorting of its own draws in its parent's place.
        GameObject& inner = MakeCanvas("WorldNested", UI::kRenderModeWorldSpace, &world->GetTransform());
        // 60 canvas units left are 0.6 world units. The nested red square then covers -0.8 to -0.4
        // and the green one -0.2 to 0.2, so each centre can be read without the other in the way.
        static_cast<UI::RectTransform&>(inner.GetTransform()).SetAnchoredPosition(Vector2f(-60, 0));
        nested = &MakeImage(inner.GetTransform(), m_Square, m_Material, 0, 0, ColorRGBAf(1, 0, 0, 1));
    }));
    const plat::CapturedFrame frame = Frame();
    // The camera canvas covers the camera's view: its image sits 120 pixels left and down of
    // the centre at a scale factor of 1.
    EXPECT_PRED2(Near, kBlue, OverlayPixel(frame, -120, -120)) << frameprobe::PixelHex(OverlayPixel(frame, -120, -120));
    // World canvases have no fixed place on the screen, so the pixel is found by projecting the
    // object's position through the camera.
    const uint32_t worldPixel = frameprobe::PixelAt(frame, *camera, world->GetTransform().GetPosition());
    EXPECT_PRED2(Near, kGreen, worldPixel) << frameprobe::PixelHex(worldPixel);
    const uint32_t nestedPixel = frameprobe::PixelAt(frame, *camera, nested->GetGameObject().GetTransform().GetPosition());
    EXPECT_PRED2(Near, kRed, nestedPixel) << frameprobe::PixelHex(nestedPixel);
}

TEST_F(CanvasStartup, BatchRenderersSortByTheirSortingRootAndThenInDrawingOrder)
{
    UI::Canvas *world = nullptr, *overriding = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        GameObject& root = Root(MakeCanvas("SortedWorld", UI::kRenderModeWorldSpace));
        world = root.QueryComponent<UI::Canvas>();
        world->SetSortingOrder(7);
        MakeImage(root.GetTransform(), m_Square, m_Material, 0, 0, ColorRGBAf(0, 1, 0, 1));
        // Drawn in its parent's place, with another material: a batch of its own, far off.
        GameObject& nested = MakeCanvas("SortedNested", UI::kRenderModeWorldSpace, &root.GetTransform());
        // A second material instance of the same shader is enough to keep the nested image out of
        // its parent's batch; with the shared one the two could not be told from a merge.
        Material* other = Material::CreateMaterial(UIShader(), 0);
        MakeImage(nested.GetTransform(), m_Square, other, 300, 0, ColorRGBAf(1, 0, 0, 1));
        GameObject& own = MakeCanvas("SortedOwn", UI::kRenderModeWorldSpace, &root.GetTransform());
        overriding = own.QueryComponent<UI::Canvas>();
        // With its own sorting this canvas emits for itself, apart from the world canvas, as the
        // two calls further down show.
        overriding->SetOverrideSorting(true);
        overriding->SetSortingOrder(-3);
        MakeImage(own.GetTransform(), m_Square, m_Material, -300, 0, ColorRGBAf(0, 0, 1, 1));
    }));
    // The batches have to be built before EmitForCamera can turn them into renderers, and a frame
    // does that.
    ASSERT_TRUE(Harness().Frames(1));
    ASSERT_TRUE(Harness().Step([&] {
        GameObject& eye = Root(CreateGameObjectWithComponents("SortEye", "Transform", "Camera", nullptr));
        Camera* camera = eye.QueryComponent<Camera>();
        // Disabled, so the frame's camera loop does not draw it and the list holds nothing but
        // what this test emits.
        camera->SetEnabled(false);
        IntermediateRendererList& list = GetOrCreateCameraIntermediateRenderers(GetCameraIntermediateRendererMap(), camera->GetInstanceID());
        // Shared by both calls and advanced by one per batch, so the numbers run on from the first
        // canvas to the second.
        uint16_t counter = 0;
        world->EmitForCamera(camera, counter);
        const size_t fromWorld = list.size();
        overriding->EmitForCamera(camera, counter);
        // Two entries from one call: the world canvas emits its own batch and that of the nested
        // canvas without sorting of its own.
        ASSERT_EQ(2u, fromWorld);
        ASSERT_EQ(3u, list.size());
        // One number per batch, in drawing order, across the nested canvas and the next canvas.
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(i + 1, list.GetEntries()[i].renderer->GetSortTieBreak()) << i;
        EXPECT_EQ(3, counter);
        struct Want
        {
            size_t entry;
            int order;
        };
        // The nested batch (entry 1) carries its root's order 7, not one of its own.
        for (const Want& want : {Want {0, 7}, Want {1, 7}, Want {2, -3}})
        {
            const IntermediateRenderer& renderer = *list.GetEntries()[want.entry].renderer;
            // The offsets make negative orders compare correctly as unsigned numbers: 7 gives
            // 0x80008007 and -3 gives 0x80007FFD, so -3 sorts first. The cast of -3 wraps, and
            // adding 0x8000 wraps it back.
            EXPECT_EQ(uint32_t(want.order) + 0x8000u + 0x80000000u, uint32_t(renderer.GetSorting())) << want.entry;
            EXPECT_EQ(0xFFFFF000u, uint32_t(renderer.GetSorting() >> 32)) << want.entry;
        }
        // The nested canvas's batch has its root's bounds: both images, one centre.
        const AABB& a = list.GetEntries()[0].renderer->GetLocalAABB();
        const AABB& b = list.GetEntries()[1].renderer->GetLocalAABB();
        EXPECT_EQ(a.m_Center, b.m_Center);
        EXPECT_EQ(a.m_Extent, b.m_Extent);
        // The images at 0 and 300 together reach from -20 to 320, which is 170 to each side of the
        // centre. A single square would give 20, far below the limit.
        EXPECT_GT(a.m_Extent.x, 150.0f);
        // No render of this camera will take the entries, so the test empties the list itself.
        list.ClearFrom(0);
    }));
}

TEST_F(CanvasStartup, ACameraCanvasKeepsAFiniteScaleWhileItsCameraViewHasNoHeight)
{
    ASSERT_TRUE(Harness().Step([&] {
        GameObject& eye = Root(CreateGameObjectWithComponents("FlatEye", "Transform", "Camera", nullptr));
        Camera* camera = eye.QueryComponent<Camera>();
        camera->SetEnabled(false);
        GameObject& screen = Root(MakeCanvas("FlatCanvas", UI::kRenderModeScreenSpaceCamera));
        UI::Canvas* canvas = screen.QueryComponent<UI::Canvas>();
        canvas->SetCamera(camera);
        canvas->SetPlaneDistance(5);
        // Both projections are tried, since the size of the view at the plane distance is worked
        // out differently for each.
        for (const bool orthographic : {false, true})
        {
            camera->SetOrthographic(orthographic);
            // Set back to the full view at the start of each round, because the round before left
            // the height at zero.
            camera->SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
            canvas->UpdateCanvasRectTransform(true);
            const Vector3f seen = screen.GetTransform().GetLocalScale();
            // Checked before the comparison below, so that an infinite or zero scale on both sides
            // cannot pass as equal.
            ASSERT_TRUE(std::isfinite(seen.x) && seen.x > 0) << orthographic;
            camera->SetNormalizedViewportRect(Rectf(0, 0, 1, 0));
            canvas->UpdateCanvasRectTransform(true);
            const Vector3f flat = screen.GetTransform().GetLocalScale();
            // With a view of no height the canvas keeps the scale it had: a scale derived from the
            // height would be zero or not a number.
            EXPECT_EQ(seen, flat) << orthographic;
        }
    }));
}

// Depths run over the whole canvas tree in drawing order: a nested canvas's elements are
// numbered where its marker lies, between its parent's.
TEST_F(CanvasStartup, AbsoluteDepthsRunThroughNestedCanvasesInDrawingOrder)
{
    UI::CanvasRenderer *before = nullptr, *inside = nullptr, *after = nullptr, *sorted = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        GameObject& root = Root(MakeCanvas("DepthRoot", UI::kRenderModeScreenSpaceOverlay));
        // The images and canvases are created in hierarchy order: image, nested canvas with its
        // image, image, then the canvas with its own sorting.
        before = &MakeImage(root.GetTransform(), m_Square, m_Material, -150, 150, ColorRGBAf(1, 0, 0, 1));
        GameObject& nested = MakeCanvas("DepthNested", UI::kRenderModeScreenSpaceOverlay, &root.GetTransform());
        inside = &MakeImage(nested.GetTransform(), m_Square, m_Material, -120, 150, ColorRGBAf(0, 1, 0, 1));
        after = &MakeImage(root.GetTransform(), m_Square, m_Material, -90, 150, ColorRGBAf(0, 0, 1, 1));
        // A nested canvas sorting on its own counts from 0.
        GameObject& own = MakeCanvas("DepthOwnSorting", UI::kRenderModeScreenSpaceOverlay, &root.GetTransform());
        own.QueryComponent<UI::Canvas>()->SetOverrideSorting(true);
        sorted = &MakeImage(own.GetTransform(), m_Square, m_Material, -60, 150, ColorRGBAf(1, 1, 1, 1));
    }));
    ASSERT_TRUE(Harness().Frames(1));
    EXPECT_EQ(0, before->GetAbsoluteDepth());
    // The nested image takes the number between its parent's two, so the root's second image has
    // depth 2 although it is the second element in its own list.
    EXPECT_EQ(1, inside->GetAbsoluteDepth());
    EXPECT_EQ(2, after->GetAbsoluteDepth());
    EXPECT_EQ(0, sorted->GetAbsoluteDepth());
}

// A canvas leaving the manager gives its batches up; back, it builds them again.
TEST_F(CanvasStartup, ADeactivatedCanvasDropsItsBatches)
{
    GameObject* root = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        root = &Root(MakeCanvas("Dropped", UI::kRenderModeScreenSpaceOverlay));
        MakeImage(root->GetTransform(), m_Square, m_Material, 150, 150, ColorRGBAf(1, 0, 0, 1));
    }));
    ASSERT_TRUE(Harness().Frames(1));
    UI::Canvas* canvas = root->QueryComponent<UI::Canvas>();
    EXPECT_EQ(1u, canvas->GetBatchData().subBatches.size());
    // The checks follow without a frame in between: the batches have to be gone as soon as the
    // object is inactive, not at the next canvas update.
    ASSERT_TRUE(Harness().Step([&] { root->SetActive(false); }));
    EXPECT_TRUE(canvas->GetBatchData().batches.empty());
    EXPECT_TRUE(canvas->GetBatchData().vertices.empty());
    ASSERT_TRUE(Harness().Step([&] { root->SetActive(true); }));
    // Switched on again, the canvas has no batches to fall back on, so the red pixel proves that
    // they were built anew.
    const plat::CapturedFrame frame = Frame();
    EXPECT_EQ(1u, canvas->GetBatchData().subBatches.size());
    EXPECT_PRED2(Near, kRed, OverlayPixel(frame, 150, 150)) << frameprobe::PixelHex(OverlayPixel(frame, 150, 150));
}

// Overlays of equal sorting order draw in instance-ID order, however they entered the list.
TEST_F(CanvasStartup, OverlaysOfEqualOrderDrawInInstanceIDOrder)
{
    GameObject *lower = nullptr, *higher = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        GameObject& red = Root(MakeCanvas("RedOverlay", UI::kRenderModeScreenSpaceOverlay));
        MakeImage(red.GetTransform(), m_Square, m_Material, 150, -150, ColorRGBAf(1, 0, 0, 1));
        GameObject& blue = Root(MakeCanvas("BlueOverlay", UI::kRenderModeScreenSpaceOverlay));
        MakeImage(blue.GetTransform(), m_Square, m_Material, 150, -150, ColorRGBAf(0, 0, 1, 1));
        // The IDs are compared rather than assumed to follow the order of creation.
        const bool redFirst = red.QueryComponent<UI::Canvas>()->GetInstanceID() < blue.QueryComponent<UI::Canvas>()->GetInstanceID();
        lower = redFirst ? &red : &blue;
        higher = redFirst ? &blue : &red;
        // Off and on again, the lower one enters the manager's list last.
        lower->SetActive(false);
        lower->SetActive(true);
        const std::vector<UI::Canvas*>& listed = UI::GetCanvasManagerPtr()->GetCanvases();
        // Gives the position in the manager's list, or the list's size for a canvas that is not in
        // it.
        const auto at = [&](GameObject* o) { return std::find(listed.begin(), listed.end(), o->QueryComponent<UI::Canvas>()) - listed.begin(); };
        EXPECT_LT(at(lower), at(higher));
    }));
    const plat::CapturedFrame frame = Frame();
    // The higher ID draws last and so lies on top. Both images cover the same place, so the colour
    // there names the canvas that won.
    const uint32_t top = std::strcmp(higher->GetName(), "BlueOverlay") == 0 ? kBlue : kRed;
    EXPECT_PRED2(Near, top, OverlayPixel(frame, 150, -150)) << frameprobe::PixelHex(OverlayPixel(frame, 150, -150));
}

// A camera canvas without its camera falls back to an overlay of its display; a display that has
// no overlay canvas is left as its cameras drew it.
TEST_F(CanvasStartup, ACameraCanvasWithoutACameraDrawsAsAnOverlayOfItsDisplayAndOtherDisplaysAreLeftAlone)
{
    UI::Canvas* canvas = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        GameObject& object = Root(MakeCanvas("Camera-less", UI::kRenderModeScreenSpaceCamera));
        canvas = object.QueryComponent<UI::Canvas>();
        MakeImage(object.GetTransform(), m_Square, m_Material, -150, 150, ColorRGBAf(0, 0, 1, 1));
    }));
    ASSERT_NE(nullptr, canvas);
    // No frame has to pass: the mode is worked out from the missing camera when it is asked for.
    EXPECT_EQ(UI::kRenderModeScreenSpaceOverlay, canvas->GetRenderMode());
    const plat::CapturedFrame frame = Frame();
    EXPECT_PRED2(Near, kBlue, OverlayPixel(frame, -150, 150)) << frameprobe::PixelHex(OverlayPixel(frame, -150, 150));
    EXPECT_EQ(1, UI::GetCanvasManagerPtr()->GetLastOverlayDrawCalls());

    ASSERT_TRUE(Harness().Step([&] {
        GfxDevice& device = GetGfxDevice();
        const RectInt before = device.GetViewport();
        // Four different, odd values that a draw would hardly set by chance, so an unchanged
        // viewport shows that the call left the device alone.
        RectInt odd;
        odd.x = 3, odd.y = 5, odd.width = 7, odd.height = 11;
        device.SetViewport(odd);
        // Display 2 has no overlay canvas, so nothing is drawn and the count is 0.
        EXPECT_EQ(0, UI::GetCanvasManagerPtr()->RenderOverlays(2));
        EXPECT_TRUE(odd == device.GetViewport());
        // The viewport belongs to the shared device, so the frame's own value goes back.
        device.SetViewport(before);
    }));
}

// World canvases test the scene's depth.
TEST_F(CanvasStartup, AWorldCanvasBehindASceneObjectIsHiddenWhereItIsCovered)
{
    GameObject* eye = frameprobe::FindSceneRoot(Manifest::Garage::kCamera);
    GameObject* crate = frameprobe::FindSceneRoot(Manifest::Garage::kCrates[0]);
    ASSERT_NE(nullptr, eye);
    ASSERT_NE(nullptr, crate);
    Camera* camera = eye->QueryComponent<Camera>();
    ASSERT_NE(nullptr, camera);
    // Remembered because the crate belongs to the scene that the other tests share; the last step
    // puts it back.
    const Vector3f cratePlace = crate->GetTransform().GetPosition();
    const Quaternionf crateTurn = crate->GetTransform().GetRotation();
    GameObject *behind = nullptr, *apart = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        // The crate goes 3 units in front of the camera, on the same line of sight as the first
        // canvas, which stands 8 units away.
        crate->GetTransform().SetPosition(camera->ViewportToWorldPoint(Vector3f(0.25f, 0.75f, 3.0f)));
        const auto place = [&](const char* name, float x, float y) -> GameObject& {
            GameObject& world = Root(MakeCanvas(name, UI::kRenderModeWorldSpace));
            world.GetTransform().SetPosition(camera->ViewportToWorldPoint(Vector3f(x, y, 8.0f)));
            world.GetTransform().SetRotation(eye->GetTransform().GetRotation());
            world.GetTransform().SetLocalScale(Vector3f(0.005f, 0.005f, 0.005f));
            MakeImage(world.GetTransform(), m_Square, m_Material, 0, 0, ColorRGBAf(0, 1, 0, 1));
            return world;
        };
        behind = &place("BehindCrate", 0.25f, 0.75f);
        // The same canvas at the same distance with nothing in front of it. It shows that the
        // first one is hidden by the crate's depth and not by its distance or its set-up.
        apart = &place("BesideCrate", 0.75f, 0.75f);
    }));
    const plat::CapturedFrame frame = Frame();
    const uint32_t hidden = frameprobe::PixelAt(frame, *camera, behind->GetTransform().GetPosition());
    const uint32_t shown = frameprobe::PixelAt(frame, *camera, apart->GetTransform().GetPosition());
    EXPECT_FALSE(Near(kGreen, hidden)) << frameprobe::PixelHex(hidden);
    EXPECT_PRED2(Near, kGreen, shown) << frameprobe::PixelHex(shown);
    ASSERT_TRUE(Harness().Step([&] {
        crate->GetTransform().SetPositionAndRotation(cratePlace, crateTurn);
    }));
}

// A canvas found on a plain transform when its data is checked gets a rect transform in its
// place, which keeps the object's children and position.
TEST_F(CanvasStartup, ACanvasOnAPlainTransformGetsARectTransform)
{
    ASSERT_TRUE(Harness().Step([&] {
        GameObject& object = CreateGameObjectWithComponents("PlainCanvas", "Transform", nullptr);
        object.GetTransform().SetPosition(Vector3f(3, 4, 5));
        GameObject& child = CreateGameObjectWithComponents("PlainCanvasChild", "Transform", nullptr);
        child.GetTransform().SetParent(&object.GetTransform(), 0);
        // Adding a canvas to an object with a plain transform already swaps that for a rect
        // transform, so the state to be tested has to be made by hand afterwards.
        auto* canvas = static_cast<UI::Canvas*>(AddComponent(object, TypeOf<UI::Canvas>()));
        ASSERT_NE(nullptr, canvas);
        // In world space the screen does not drive the canvas's rect, so the position set here can
        // be expected to stay.
        canvas->SetRenderMode(UI::kRenderModeWorldSpace);
        // Adding the canvas brought a rect transform; data may hold the canvas over a plain one.
        ASSERT_NE(nullptr, AddComponent(object, TypeOf<Transform>()));
        ASSERT_EQ(nullptr, dynamic_cast<UI::RectTransform*>(object.QueryTransform()));
        // Set again on the new transform, so the check compares against a value that this
        // transform is known to hold.
        object.GetTransform().SetPosition(Vector3f(3, 4, 5));
        canvas->CheckConsistency();
        UI::RectTransform* rect = dynamic_cast<UI::RectTransform*>(object.QueryTransform());
        ASSERT_NE(nullptr, rect);
        // The child has to follow to the new transform. If it still pointed at the replaced one,
        // its parent would be a destroyed object.
        EXPECT_EQ(rect, child.GetTransform().GetParent());
        EXPECT_EQ(canvas, object.QueryComponent<UI::Canvas>());
        const Vector3f position = rect->GetPosition();
        EXPECT_FLOAT_EQ(3, position.x);
        EXPECT_FLOAT_EQ(4, position.y);
        EXPECT_FLOAT_EQ(5, position.z);
        // Checking again changes nothing.
        canvas->CheckConsistency();
        EXPECT_EQ(rect, object.QueryTransform());
        // Destroyed within the step and so not passed to Root, whose list TearDown destroys.
        DestroyObjectImmediate(&object);
    }));
}

TEST_F(CanvasStartup, CanvasesFindTheirParentsAndKeepTheirSettingsInRange)
{
    ASSERT_TRUE(Harness().Step([&] {
        UI::CanvasManager& manager = *UI::GetCanvasManagerPtr();
        GameObject& root = Root(MakeCanvas("Top", UI::kRenderModeScreenSpaceCamera));
        UI::Canvas& top = *root.QueryComponent<UI::Canvas>();
        // Without its camera a camera canvas renders and sorts as an overlay.
        EXPECT_EQ(UI::kRenderModeScreenSpaceOverlay, top.GetRenderMode());
        // For a canvas that sorts as an overlay the layer reads back as the default, 0.
        top.SetSortingLayerID(5);
        EXPECT_EQ(0, top.GetSortingLayerID());
        // Elsewhere a layer the tag manager does not know becomes the default one.
        GameObject& world = Root(MakeCanvas("WorldSorted", UI::kRenderModeWorldSpace));
        world.QueryComponent<UI::Canvas>()->SetSortingLayerID(987654);
        EXPECT_EQ(0, world.QueryComponent<UI::Canvas>()->GetSortingLayerID());

        // Both inner canvases ask for world space, which sets up the check further down that the
        // root's mode wins.
        GameObject& middle = MakeCanvas("Middle", UI::kRenderModeWorldSpace, &root.GetTransform());
        GameObject& child = MakeCanvas("Child", UI::kRenderModeWorldSpace, &middle.GetTransform());
        UI::Canvas& inner = *child.QueryComponent<UI::Canvas>();
        EXPECT_EQ(middle.QueryComponent<UI::Canvas>(), inner.GetParentCanvas());
        EXPECT_EQ(&top, inner.GetRootCanvas());
        // The manager lists roots and canvases that sort on their own; a plain nested one is
        // reached through its parent.
        EXPECT_FALSE(manager.Contains(&inner));
        // The root's mode holds for the whole tree.
        EXPECT_EQ(UI::kRenderModeScreenSpaceOverlay, inner.GetRenderMode());
        // A nested canvas moves to the next canvas up when its parent goes.
        DestroyObjectImmediate(middle.QueryComponent<UI::Canvas>());
        EXPECT_EQ(&top, inner.GetParentCanvas());

        // The scale factor is the root's, at least 0.0001.
        inner.SetScaleFactor(0);
        EXPECT_FLOAT_EQ(0.0001f, top.GetScaleFactor());
        inner.SetScaleFactor(2);
        EXPECT_FLOAT_EQ(2, top.GetScaleFactor());

        // Override sorting lists a nested canvas with the roots and keeps its parent.
        inner.SetOverrideSorting(true);
        EXPECT_TRUE(manager.Contains(&inner));
        EXPECT_EQ(&top, inner.GetParentCanvas());
        // With its own sorting the canvas is its own sorting root, although its parent stays the
        // same; switched off, the sorting root is the top canvas again.
        EXPECT_EQ(&inner, inner.GetSortingRoot());
        inner.SetOverrideSorting(false);
        EXPECT_FALSE(manager.Contains(&inner));
        EXPECT_EQ(&top, inner.GetSortingRoot());
    }));
}

TEST_F(CanvasStartup, ScaleAndReferencePixelsChangesReachEveryObjectOfTheRootCanvas)
{
    ASSERT_TRUE(Harness().Step([&] {
        // A world canvas: its rect is not driven, so only the setters send the message.
        GameObject& root = Root(MakeCanvas("ScaledRoot", UI::kRenderModeWorldSpace));
        GameObject& child = CreateGameObjectWithComponents("ScaledChild", "RectTransform", nullptr);
        child.GetTransform().SetParent(&root.GetTransform(), 0);
        GameObject& nested = MakeCanvas("ScaledNested", UI::kRenderModeWorldSpace, &child.GetTransform());
        UI::Canvas& top = *root.QueryComponent<UI::Canvas>();
        UI::Canvas& inner = *nested.QueryComponent<UI::Canvas>();
        ASSERT_EQ(&top, inner.GetParentCanvas());
        // One probe each on the root, on a plain child without a canvas and on a nested canvas
        // below that, so the message has to pass both kinds of object.
        DimensionsProbe* probes[] = {static_cast<DimensionsProbe*>(AddComponent(root, TypeOf<DimensionsProbe>())),
            static_cast<DimensionsProbe*>(AddComponent(child, TypeOf<DimensionsProbe>())),
            static_cast<DimensionsProbe*>(AddComponent(nested, TypeOf<DimensionsProbe>()))};
        struct Case
        {
            const char* what;
            void (*set)(UI::Canvas&);
            int heard;
        };
        // The rows run in order and build on each other: "the same scale factor" compares with the
        // 2 set by the row before it. A NaN scale is ignored, whereas a NaN for the reference
        // pixels is stored as the minimum 0.0001. That differs from the 50 before it, so the
        // message goes out once.
        const Case cases[] = {
            {"scale factor through the nested canvas", [](UI::Canvas& c) { c.SetScaleFactor(2); }, 1},
            {"the same scale factor", [](UI::Canvas& c) { c.SetScaleFactor(2); }, 0},
            {"NaN scale factor", [](UI::Canvas& c) { c.SetScaleFactor(std::numeric_limits<float>::quiet_NaN()); }, 0},
            {"reference pixels per unit", [](UI::Canvas& c) { c.SetReferencePixelsPerUnit(50); }, 1},
            {"the same reference pixels per unit", [](UI::Canvas& c) { c.SetReferencePixelsPerUnit(50); }, 0},
            {"NaN reference pixels per unit", [](UI::Canvas& c) { c.SetReferencePixelsPerUnit(std::numeric_limits<float>::quiet_NaN()); }, 1},
        };
        for (const Case& c : cases)
        {
            // The counters start from zero for each row, and earlier messages, such as those from
            // building the objects, do not count.
            for (DimensionsProbe* probe : probes)
                probe->heard = 0;
            // Each value goes in through the innermost canvas, yet the probe on the root has to
            // hear it as well.
            c.set(inner);
            for (DimensionsProbe* probe : probes)
                EXPECT_EQ(c.heard, probe->heard) << c.what << " at " << probe->GetGameObject().GetName();
        }
        // The state after the last row: the scale kept its 2 through the NaN, and the reference
        // pixels ended at the minimum.
        EXPECT_FLOAT_EQ(2, top.GetScaleFactor());
        EXPECT_FLOAT_EQ(0.0001f, top.GetReferencePixelsPerUnit());
    }));
}

TEST_F(CanvasStartup, AnObjectDestroyedAsItHearsOfTheScaleLeavesTheOthersHearingIt)
{
    ASSERT_TRUE(Harness().Step([&] {
        GameObject& root = Root(MakeCanvas("DestroyingRoot", UI::kRenderModeWorldSpace));
        const auto child = [&](const char* name, Transform& parent) -> GameObject& {
            GameObject& object = CreateGameObjectWithComponents(name, "RectTransform", nullptr);
            object.GetTransform().SetParent(&parent, 0);
            return object;
        };
        // The doomed object stands between the root and a later sibling, so the message still has
        // objects to reach after one has vanished in the middle of the walk, along with its child.
        GameObject& doomed = child("Doomed", root.GetTransform());
        child("DoomedChild", doomed.GetTransform());
        GameObject& after = child("After", root.GetTransform());
        const auto probe = [](GameObject& object) { return static_cast<DimensionsProbe*>(AddComponent(object, TypeOf<DimensionsProbe>())); };
        DimensionsProbe* first = probe(root);
        probe(doomed)->destroyItsObject = true;
        DimensionsProbe* last = probe(after);
        // Kept as a number because the reference is dangling once the object is destroyed; looking
        // the ID up then tells that it is gone.
        const int32_t doomedID = doomed.GetInstanceID();
        root.QueryComponent<UI::Canvas>()->SetScaleFactor(3);
        EXPECT_EQ(nullptr, Object::IDToPointer(doomedID));
        EXPECT_EQ(1, first->heard);
        // Exactly once: the sibling is neither skipped nor told twice because the tree changed
        // under the walk.
        EXPECT_EQ(1, last->heard);
    }));
}

TEST_F(CanvasStartup, RectTransformsAreHitAndSnappedToWholePixels)
{
    UI::Canvas* canvas = nullptr;
    UI::RectTransform* image = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        GameObject& object = Root(MakeCanvas("Snapping", UI::kRenderModeScreenSpaceOverlay));
        canvas = object.QueryComponent<UI::Canvas>();
        image = static_cast<UI::RectTransform*>(&MakeImage(object.GetTransform(), m_Square, m_Material, 0, 0, ColorRGBAf(1, 1, 1, 1)).GetGameObject().GetTransform());
    }));
    ASSERT_TRUE(Harness().Frames(1));
    ASSERT_TRUE(Harness().Step([&] {
        namespace U = UI::RectTransformUtility;
        const Vector2f centre(float(GetScreenManager().GetWidth()) * 0.5f, float(GetScreenManager().GetHeight()) * 0.5f);
        // The image's rect is 100 pixels square around the screen's centre; its bottom edge's
        // line counts as inside and its top edge's as outside.
        EXPECT_TRUE(U::RectangleContainsScreenPoint(image, centre + Vector2f(10, 10), nullptr));
        EXPECT_FALSE(U::RectangleContainsScreenPoint(image, centre + Vector2f(60, 0), nullptr));
        EXPECT_TRUE(U::RectangleContainsScreenPoint(image, centre + Vector2f(0, -50), nullptr));
        EXPECT_FALSE(U::RectangleContainsScreenPoint(image, centre + Vector2f(0, 50), nullptr));
        EXPECT_FALSE(U::RectangleContainsScreenPoint(nullptr, centre, nullptr));

        const Vector2f point(0.3f, 0.7f);
        // Without pixel-perfect the point comes back untouched, which gives the snapped result
        // below something to differ from.
        EXPECT_EQ(point, U::PixelAdjustPoint(point, image, canvas));
        canvas->SetPixelPerfect(true);
        canvas->SetScaleFactor(2);
        // The canvas's rect depends on the scale factor, so it is brought up to date before the
        // next frame and the checks after it.
        canvas->UpdateCanvasRectTransform(true);
    }));
    ASSERT_TRUE(Harness().Frames(1));
    ASSERT_TRUE(Harness().Step([&] {
        namespace U = UI::RectTransformUtility;
        // Half pixels of the canvas at a scale factor of 2, counted from its lower-left corner.
        const Rectf rect = static_cast<UI::RectTransform&>(canvas->GetGameObject().GetTransform()).GetRect();
        const Vector2f snapped = U::PixelAdjustPoint(Vector2f(0.3f, 0.7f), image, canvas);
        // At scale 2 the steps are half a unit. With rect.x at -160, 0.3 gives (0.3 + 160) * 2 +
        // 0.5 = 321.1, floored to 321; halved and shifted back that is 0.5.
        EXPECT_NEAR(std::floor((0.3f - rect.x) * 2 + 0.5f) / 2 + rect.x, snapped.x, 1e-4f);
        EXPECT_NEAR(std::floor((0.7f - rect.y) * 2 + 0.5f) / 2 + rect.y, snapped.y, 1e-4f);
        const Rectf adjusted = U::PixelAdjustRect(image, canvas);
        // Snapping to half units moves an edge by a quarter at most, so the width can change by
        // 0.5; the extra hundredth is for rounding.
        EXPECT_NEAR(100, adjusted.width, 0.51f);
        canvas->SetRenderMode(UI::kRenderModeWorldSpace);
        // World space has no screen pixels to snap to, so the point is returned as it is even
        // though pixel-perfect is still on.
        EXPECT_EQ(Vector2f(0.3f, 0.7f), U::PixelAdjustPoint(Vector2f(0.3f, 0.7f), image, canvas));
        canvas->SetRenderMode(UI::kRenderModeScreenSpaceOverlay);
    }));
}

namespace
{
// The handlers are bound as plain functions and cannot carry state, so their results live at
// namespace scope. They outlast a test: users compare with an earlier reading or clear the value
// first.
int s_WillRenderCalls = 0;
void CountWillRender()
{
    ++s_WillRenderCalls;
}
std::string s_WillRenderOrder;
void HearFirst()
{
    s_WillRenderOrder += '1';
}
void HearSecond()
{
    s_WillRenderOrder += '2';
}
}

namespace
{
// The class name of the script exception the call raised, "" for none.
std::string ScriptRaised(const std::function<void()>& call)
{
    // Script exceptions alone are caught; anything else passes through and fails the test. The
    // class name is returned instead of the object, so the tables of expected errors can be
    // written as strings.
    try
    {
        call();
    }
    catch (plat::do2rur::ManagedException& e)
    {
        return do2rur_class_get_name(do2rur_object_get_class(e.Get()));
    }
    return "";
}
}

TEST_F(CanvasStartup, ScriptsReadTheSortingRootsOrderAndTheRootsModeAndCamera)
{
    RegisterZizavEngineUIModule();
    // The module's classes are registered after the engine has booted, so the class caches are
    // built again; otherwise the wrappers would not find their script classes.
    RunScriptingClassCacheBuilds();
    GameObject* eye = frameprobe::FindSceneRoot(Manifest::Garage::kCamera);
    ASSERT_NE(nullptr, eye);
    Camera* camera = eye->QueryComponent<Camera>();
    ASSERT_TRUE(Harness().Step([&] {
        GameObject& root = Root(MakeCanvas("ScriptRoot", UI::kRenderModeScreenSpaceCamera));
        UI::Canvas& top = *root.QueryComponent<UI::Canvas>();
        top.SetSortingOrder(4);
        // The nested canvas asks for world space, but a script reading its mode gets the root's.
        GameObject& nestedObject = MakeCanvas("ScriptNested", UI::kRenderModeWorldSpace, &root.GetTransform());
        UI::Canvas& nested = *nestedObject.QueryComponent<UI::Canvas>();
        auto* script = static_cast<ZizavEngine::Canvas*>(Scripting::ScriptingWrapperFor(&nested));
        ASSERT_NE(nullptr, script);
        // Without its camera the root counts as an overlay, for the nested canvas too.
        EXPECT_EQ(ZizavEngine::RenderMode::ScreenSpaceOverlay, script->get_renderMode());
        // While the root falls back to an overlay there is no camera to report.
        EXPECT_EQ(nullptr, script->get_worldCamera());
        top.SetCamera(camera);
        EXPECT_EQ(ZizavEngine::RenderMode::ScreenSpaceCamera, script->get_renderMode());
        EXPECT_EQ(Scripting::ScriptingWrapperFor(camera), script->get_worldCamera());
        // The order is the sorting root's until the nested canvas sorts on its own.
        EXPECT_EQ(4, script->get_sortingOrder());
        nested.SetOverrideSorting(true);
        nested.SetSortingOrder(-2);
        EXPECT_EQ(-2, script->get_sortingOrder());
        // The nested canvas's new order stays its own; the root it used to follow is unchanged.
        EXPECT_EQ(4, top.GetSortingOrder());
        // The scene's camera is let go, so the canvas no longer refers to an object that outlives
        // it in the shared scene.
        top.SetCamera(nullptr);
    }));
}

TEST_F(CanvasStartup, VertexStreamsRefuseAMissingListByItsName)
{
    RegisterZizavEngineUIModule();
    RunScriptingClassCacheBuilds();
    ASSERT_TRUE(Harness().Step([&] {
        using System::Collections::Generic::List;
        auto* vertices = plat::do2rur::New<List<ZizavEngine::UIVertex>>();
        // One vertex is enough for the successful call further down to leave one index in the
        // list, which the last case then overwrites.
        vertices->Add(ZizavEngine::UIVertex {});
        auto* positions = plat::do2rur::New<List<ZizavEngine::Vector3>>();
        auto* normals = plat::do2rur::New<List<ZizavEngine::Vector3>>();
        auto* colors = plat::do2rur::New<List<ZizavEngine::Color32>>();
        List<ZizavEngine::Vector2>* uvs[4] = {};
        for (auto*& uv : uvs)
            uv = plat::do2rur::New<List<ZizavEngine::Vector2>>();
        auto* tangents = plat::do2rur::New<List<ZizavEngine::Vector4>>();
        auto* indices = plat::do2rur::New<List<std::int32_t>>();
        using R = ZizavEngine::CanvasRenderer;
        // The missing list is tried in first, middle and last position, so a check that covered
        // just the vertices would fail here.
        EXPECT_EQ("ArgumentNullException", ScriptRaised([&] { R::SplitUIVertexStreams(nullptr, positions, colors, uvs[0], uvs[1], uvs[2], uvs[3], normals, tangents, indices); }));
        EXPECT_EQ("ArgumentNullException", ScriptRaised([&] { R::SplitUIVertexStreams(vertices, positions, colors, uvs[0], uvs[1], nullptr, uvs[3], normals, tangents, indices); }));
        EXPECT_EQ("ArgumentNullException", ScriptRaised([&] { R::SplitUIVertexStreams(vertices, positions, colors, uvs[0], uvs[1], uvs[2], uvs[3], normals, tangents, nullptr); }));
        // With all the lists present the same call raises nothing, which shows that the errors
        // above come from the missing argument.
        EXPECT_EQ("", ScriptRaised([&] { R::SplitUIVertexStreams(vertices, positions, colors, uvs[0], uvs[1], uvs[2], uvs[3], normals, tangents, indices); }));
        EXPECT_EQ("ArgumentNullException", ScriptRaised([&] { R::CreateUIVertexStream(vertices, positions, nullptr, uvs[0], uvs[1], uvs[2], uvs[3], normals, tangents, indices); }));
        EXPECT_EQ("ArgumentNullException", ScriptRaised([&] { R::CreateUIVertexStream(nullptr, positions, colors, uvs[0], uvs[1], uvs[2], uvs[3], normals, tangents, indices); }));
        // An index past a stream's end is refused by the list.
        (*indices)[0] = 5;
        // There is a single vertex, so index 5 lies past the end of the positions.
        EXPECT_EQ("IndexOutOfRangeException", ScriptRaised([&] { R::CreateUIVertexStream(vertices, positions, colors, uvs[0], uvs[1], uvs[2], uvs[3], normals, tangents, indices); }));
    }));
}

TEST_F(CanvasStartup, TheWillRenderEventReachesScriptsOnceAFrameUntilRemoved)
{
    RegisterZizavEngineUIModule();
    // The module's assembly joins after the boot: as a script load would, the modules' tables
    // are built again so that they find it.
    RunScriptingClassCacheBuilds();
    // The engine's will-render event reaches scripts once a frame.
    using WillRender = ZizavEngine::Canvas::WillRenderCanvases;
    WillRender* handler = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        handler = WillRender::Bind<&CountWillRender>();
        ZizavEngine::Canvas::add_willRenderCanvases(handler);
    }));
    ASSERT_TRUE(Harness().Frames(1));
    // Read after one frame with the handler in place, so a first frame that behaves differently
    // cannot upset the count of exactly one call per frame.
    const int before = s_WillRenderCalls;
    ASSERT_TRUE(Harness().Frames(3));
    EXPECT_EQ(before + 3, s_WillRenderCalls);
    // A script may run it at once.
    ASSERT_TRUE(Harness().Step([&] {
        const int now = s_WillRenderCalls;
        // Runs the update, event included, within the call; the counter is compared before any
        // frame goes by.
        ZizavEngine::Canvas::ForceUpdateCanvases();
        EXPECT_EQ(now + 1, s_WillRenderCalls);
    }));
    ASSERT_TRUE(Harness().Step([&] { ZizavEngine::Canvas::remove_willRenderCanvases(handler); }));
    ASSERT_TRUE(Harness().Frames(1));
    // Sampled after a frame without the handler and compared one frame later, so the count has to
    // stand still once it is removed.
    const int removed = s_WillRenderCalls;
    ASSERT_TRUE(Harness().Frames(1));
    EXPECT_EQ(removed, s_WillRenderCalls);
}

TEST_F(CanvasStartup, AScriptBuildsAnOverlayCanvasWhoseImageDrawsInItsMaterialAndColour)
{
    RegisterZizavEngineUIModule();
    RunScriptingClassCacheBuilds();
    GameObject* imageObject = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        GameObject& object = Root(CreateGameObjectWithComponents("ScriptCanvas", "RectTransform", nullptr));
        UI::Canvas* native = static_cast<UI::Canvas*>(AddComponent(object, TypeOf<UI::Canvas>()));
        auto* canvas = static_cast<ZizavEngine::Canvas*>(Scripting::ScriptingWrapperFor(native));
        ASSERT_NE(nullptr, canvas);
        // A canvas added without a mode starts in world space, which is why scripts have to choose
        // the overlay.
        EXPECT_EQ(ZizavEngine::RenderMode::WorldSpace, canvas->get_renderMode());
        canvas->set_renderMode(ZizavEngine::RenderMode::ScreenSpaceOverlay);
        canvas->set_sortingOrder(3);
        EXPECT_EQ(3, canvas->get_sortingOrder());
        EXPECT_TRUE(canvas->get_isRootCanvas());
        // The same wrapper comes back for the same native object, so the pointers can be compared
        // directly.
        EXPECT_EQ(canvas, canvas->get_rootCanvas());

        imageObject = &CreateGameObjectWithComponents("ScriptImage", "RectTransform", "CanvasRenderer", nullptr);
        imageObject->GetTransform().SetParent(&object.GetTransform(), 0);
        static_cast<UI::RectTransform&>(imageObject->GetTransform()).SetAnchoredPosition(Vector2f(-60, 80));
        auto* renderer = static_cast<ZizavEngine::CanvasRenderer*>(Scripting::ScriptingWrapperFor(imageObject->QueryComponent<UI::CanvasRenderer>()));
        // The wrapper is needed by the rest of the step, so a missing one ends the lambda here.
        ASSERT_NE(nullptr, renderer);
        // The material with a texture takes one slot when there is none.
        EXPECT_EQ(0, renderer->get_materialCount());
        renderer->SetMaterial(static_cast<ZizavEngine::Material*>(Scripting::ScriptingWrapperFor(m_Material)), static_cast<ZizavEngine::Texture*>(nullptr));
        EXPECT_EQ(1, renderer->get_materialCount());
        // Script and native side are compared by instance ID, which is what the renderer stores in
        // place of a pointer.
        EXPECT_EQ(m_Material->GetInstanceID(), imageObject->QueryComponent<UI::CanvasRenderer>()->GetMaterialID(0));
        const ZizavEngine::Vector2 transposed = ZizavEngine::RectTransformUtility::GetTransposed(ZizavEngine::Vector2 {1, 2});
        EXPECT_EQ(2, transposed.x);
        EXPECT_EQ(1, transposed.y);
        renderer->SetMesh(static_cast<ZizavEngine::Mesh*>(Scripting::ScriptingWrapperFor(m_Square)));
        renderer->SetColor(ZizavEngine::Color {1, 0, 1, 1});
        const ZizavEngine::Color back = renderer->GetColor();
        EXPECT_FLOAT_EQ(1, back.r);
        EXPECT_FLOAT_EQ(0, back.g);
        // An index past the count is refused with the message.
        ScopedLogCapture capture;
        // The count is 1, so index 1 is the first one out of range. The call is logged as an error
        // and leaves the slots alone instead of adding one.
        renderer->SetMaterial(nullptr, 1);
        EXPECT_EQ(std::vector<std::string> {"Failed setting material. Index is out of bounds."}, capture.Errors());
        EXPECT_EQ(1, renderer->get_materialCount());
    }));
    const plat::CapturedFrame frame = Frame();
    EXPECT_PRED2(Near, 0xFF00FFFFu, OverlayPixel(frame, -60, 80)) << frameprobe::PixelHex(OverlayPixel(frame, -60, 80));
}

TEST_F(CanvasStartup, AScriptsImageAnswersScreenPointsAndItsCanvasKeepsItsSettings)
{
    RegisterZizavEngineUIModule();
    RunScriptingClassCacheBuilds();
    GameObject* imageObject = MakeScriptImage();
    ASSERT_NE(nullptr, imageObject);
    ASSERT_TRUE(Harness().Step([&] {
        auto* renderer = static_cast<ZizavEngine::CanvasRenderer*>(Scripting::ScriptingWrapperFor(imageObject->QueryComponent<UI::CanvasRenderer>()));
        // The single image is the first element of its canvas tree, so its depth is 0.
        EXPECT_EQ(0, renderer->get_absoluteDepth());
        auto* rect = static_cast<ZizavEngine::RectTransform*>(Scripting::ScriptingWrapperFor(&imageObject->GetTransform()));
        // The image sits 60 left of and 80 above the centre, and the same offset added to the
        // screen's centre gives its place in screen points.
        const ZizavEngine::Vector2 inside {float(GetScreenManager().GetWidth()) * 0.5f - 60, float(GetScreenManager().GetHeight()) * 0.5f + 80};
        EXPECT_TRUE(ZizavEngine::RectTransformUtility::RectangleContainsScreenPoint(rect, inside, nullptr));
        EXPECT_FALSE(ZizavEngine::RectTransformUtility::RectangleContainsScreenPoint(rect, ZizavEngine::Vector2 {0, 0}, nullptr));
        // A screen point in the rectangle's own space, from its pivot.
        ZizavEngine::Vector2 local {};
        // An overlay at a scale factor of 1 maps one screen point to one canvas unit, so the
        // offset of (7, -3) comes back unchanged.
        EXPECT_TRUE(ZizavEngine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, ZizavEngine::Vector2 {inside.x + 7, inside.y - 3}, nullptr, &local));
        EXPECT_NEAR(7.0f, local.x, 1e-3f);
        EXPECT_NEAR(-3.0f, local.y, 1e-3f);

        // The canvas's sorting layer, display and reference pixels, and the pop instruction.
        auto* canvas = static_cast<ZizavEngine::Canvas*>(Scripting::ScriptingWrapperFor(imageObject->GetTransform().GetParent()->GetGameObject().QueryComponent<UI::Canvas>()));
        EXPECT_EQ(0, canvas->get_sortingLayerID());
        EXPECT_EQ(0, canvas->get_targetDisplay());
        canvas->set_referencePixelsPerUnit(50);
        EXPECT_FLOAT_EQ(50, canvas->get_referencePixelsPerUnit());
        // As with the scale factor, 0 is raised to the minimum of 0.0001.
        canvas->set_referencePixelsPerUnit(0);
        EXPECT_FLOAT_EQ(0.0001f, canvas->get_referencePixelsPerUnit());
        canvas->set_referencePixelsPerUnit(100);
        // The slot has to exist before the material goes in: pop materials are refused past their
        // count just like the main ones.
        renderer->set_popMaterialCount(1);
        renderer->SetPopMaterial(static_cast<ZizavEngine::Material*>(Scripting::ScriptingWrapperFor(m_Material)), 0);
        renderer->set_hasPopInstruction(true);
        UI::CanvasRenderer* nativeRenderer = imageObject->QueryComponent<UI::CanvasRenderer>();
        EXPECT_EQ(1, nativeRenderer->GetPopMaterialCount());
        EXPECT_EQ(m_Material->GetInstanceID(), nativeRenderer->GetPopMaterialID(0));
        EXPECT_TRUE(nativeRenderer->GetHasPopInstruction());
        renderer->set_hasPopInstruction(false);
    }));
}

// Vertex streams: split into channels and indices, then assembled back by index.
TEST_F(CanvasStartup, VertexStreamsSplitIntoChannelsAndAssembleBackByIndex)
{
    RegisterZizavEngineUIModule();
    RunScriptingClassCacheBuilds();
    ASSERT_TRUE(Harness().Step([&] {
        using System::Collections::Generic::List;
        auto* vertices = plat::do2rur::New<List<ZizavEngine::UIVertex>>();
        for (int i = 0; i < 3; ++i)
        {
            ZizavEngine::UIVertex v {};
            // Each channel gets its own slope, 1, 2, 10 and 0.5 per vertex, so a value that lands
            // in the wrong channel or place cannot match by accident.
            v.position = ZizavEngine::Vector3 {float(i), float(2 * i), 0};
            v.color = ZizavEngine::Color32 {std::uint8_t(10 * i), 0, 0, 255};
            v.uv0 = ZizavEngine::Vector2 {0.5f * float(i), 0};
            vertices->Add(v);
        }
        auto* positions = plat::do2rur::New<List<ZizavEngine::Vector3>>();
        auto* normals = plat::do2rur::New<List<ZizavEngine::Vector3>>();
        auto* colors = plat::do2rur::New<List<ZizavEngine::Color32>>();
        List<ZizavEngine::Vector2>* uvs[4] = {};
        for (auto*& uv : uvs)
            uv = plat::do2rur::New<List<ZizavEngine::Vector2>>();
        auto* tangents = plat::do2rur::New<List<ZizavEngine::Vector4>>();
        auto* indices = plat::do2rur::New<List<std::int32_t>>();
        ZizavEngine::CanvasRenderer::SplitUIVertexStreams(vertices, positions, colors, uvs[0], uvs[1], uvs[2], uvs[3], normals, tangents, indices);
        ASSERT_EQ(3, positions->Count());
        ASSERT_EQ(3, indices->Count());
        // The third vertex has y = 2 * 2 = 4 and red = 10 * 2 = 20. The indices are plainly 0, 1,
        // 2, since the split does not merge vertices.
        EXPECT_EQ(4.0f, (*positions)[2].y);
        EXPECT_EQ(20, (*colors)[2].r);
        EXPECT_EQ(2, (*indices)[2]);
        // Indices 2, 0, 2: the third vertex twice around the first.
        (*indices)[1] = 0;
        (*indices)[0] = 2;
        ZizavEngine::CanvasRenderer::CreateUIVertexStream(vertices, positions, colors, uvs[0], uvs[1], uvs[2], uvs[3], normals, tangents, indices);
        // Three and not six: the assembled vertices replace what the list held.
        ASSERT_EQ(3, vertices->Count());
        // Position 2 has x = 2, position 0 has x = 0, and the first texture coordinate of vertex 2
        // is 0.5 * 2 = 1.
        EXPECT_EQ(2.0f, (*vertices)[0].position.x);
        EXPECT_EQ(0.0f, (*vertices)[1].position.x);
        EXPECT_EQ(1.0f, (*vertices)[2].uv0.x);
    }));
}

TEST_F(CanvasStartup, TheDefaultCanvasMaterialsAreMadeOnceAndACulledImageDrawsNothing)
{
    RegisterZizavEngineUIModule();
    RunScriptingClassCacheBuilds();
    GameObject* imageObject = MakeScriptImage();
    ASSERT_NE(nullptr, imageObject);
    ASSERT_TRUE(Harness().Step([&] {
        auto* renderer = static_cast<ZizavEngine::CanvasRenderer*>(Scripting::ScriptingWrapperFor(imageObject->QueryComponent<UI::CanvasRenderer>()));
        // The two default materials, each made once and named.
        ZizavEngine::Material* plain = ZizavEngine::Canvas::GetDefaultCanvasMaterial();
        ZizavEngine::Material* etc1 = ZizavEngine::Canvas::GetETC1SupportedCanvasMaterial();
        ASSERT_NE(nullptr, plain);
        ASSERT_NE(nullptr, etc1);
        EXPECT_NE(plain, etc1);
        // Asking twice has to give the same wrapper, so scripts share one material and their
        // elements can batch.
        EXPECT_EQ(plain, ZizavEngine::Canvas::GetDefaultCanvasMaterial());
        EXPECT_EQ(etc1, ZizavEngine::Canvas::GetETC1SupportedCanvasMaterial());
        EXPECT_EQ("Default UI Material", plain->get_name()->ToUtf8());
        EXPECT_EQ("ETC1 Supported UI Material", etc1->get_name()->ToUtf8());
        // The data set has no "UI/DefaultETC1": that material falls back to the engine's default shader.
        EXPECT_EQ(UIShader(), Scripting::OptionalOf<::Material>(plain)->GetShader());
        EXPECT_EQ(Shader::GetErrorShader(), Scripting::OptionalOf<::Material>(etc1)->GetShader());
        ZizavEngine::UISystemProfilerApi::BeginSample(ZizavEngine::UISystemProfilerApi::SampleType::Layout);
        ZizavEngine::UISystemProfilerApi::EndSample(ZizavEngine::UISystemProfilerApi::SampleType::Layout);
        // Culled, the element stays but draws nothing.
        renderer->set_cull(true);
        EXPECT_TRUE(renderer->get_cull());
    }));
    const plat::CapturedFrame culled = Frame();
    // The helper drew the image once before it was culled, so its magenta must now be gone from
    // the very place where it had been.
    EXPECT_FALSE(Near(0xFF00FFFFu, OverlayPixel(culled, -60, 80)));
}

TEST_F(CanvasStartup, WillRenderListenersRunInTheOrderTheySubscribed)
{
    RegisterZizavEngineUIModule();
    using WillRender = ZizavEngine::Canvas::WillRenderCanvases;
    ASSERT_TRUE(Harness().Step([&] {
        // The string may hold marks from an earlier run, and the comparison at the end is with its
        // whole content.
        s_WillRenderOrder.clear();
        WillRender* first = WillRender::Bind<&HearFirst>();
        WillRender* second = WillRender::Bind<&HearSecond>();
        // Subscribed against their names on purpose: an order by name or address of the handler
        // would give "12" at first.
        ZizavEngine::Canvas::add_willRenderCanvases(second);
        ZizavEngine::Canvas::add_willRenderCanvases(first);
        ZizavEngine::Canvas::SendWillRenderCanvases();
        ZizavEngine::Canvas::remove_willRenderCanvases(second);
        ZizavEngine::Canvas::SendWillRenderCanvases();
        ZizavEngine::Canvas::remove_willRenderCanvases(first);
        ZizavEngine::Canvas::SendWillRenderCanvases();
        // The first send writes "21", the second, with one listener left, writes "1", and the
        // third writes nothing. The two literals join to "211".
        EXPECT_EQ("21"
                  "1",
            s_WillRenderOrder);
    }));
}

TEST_F(CanvasStartup, FlippedLayoutsMirrorOneAxisOrSwapBoth)
{
    RegisterZizavEngineUIModule();
    RunScriptingClassCacheBuilds();
    ASSERT_TRUE(Harness().Step([&] {
        using ZizavEngine::Vector2;
        using U = ZizavEngine::RectTransformUtility;
        // The values are uneven on both axes, so a mirrored or swapped part cannot be mistaken for
        // an untouched one.
        const auto make = [&](const char* name, Transform& parent) {
            GameObject& object = CreateGameObjectWithComponents(name, "RectTransform", nullptr);
            object.GetTransform().SetParent(&parent, 0);
            auto* rect = static_cast<ZizavEngine::RectTransform*>(Scripting::ScriptingWrapperFor(&object.GetTransform()));
            rect->set_anchorMin(Vector2 {0, 0});
            rect->set_anchorMax(Vector2 {0.25f, 1});
            rect->set_pivot(Vector2 {0.2f, 0.5f});
            rect->set_anchoredPosition(Vector2 {30, 5});
            rect->set_sizeDelta(Vector2 {40, 70});
            return rect;
        };
        const auto expect = [](ZizavEngine::RectTransform* rect, Vector2 pivot, Vector2 position, Vector2 min, Vector2 max, Vector2 size, const char* what) {
            const Vector2 got[] = {rect->get_pivot(), rect->get_anchoredPosition(), rect->get_anchorMin(), rect->get_anchorMax(), rect->get_sizeDelta()};
            const Vector2 want[] = {pivot, position, min, max, size};
            for (int i = 0; i < 5; ++i)
            {
                // The number in the message gives the property: 0 pivot, 1 anchored position, 2
                // lower anchor, 3 upper anchor, 4 size.
                EXPECT_NEAR(want[i].x, got[i].x, 1e-4f) << what << " value " << i;
                EXPECT_NEAR(want[i].y, got[i].y, 1e-4f) << what << " value " << i;
            }
        };
        GameObject& rootObject = Root(CreateGameObjectWithComponents("FlipRoot", "RectTransform", nullptr));
        ZizavEngine::RectTransform* kept = make("Kept", rootObject.GetTransform());
        U::FlipLayoutOnAxis(kept, 0, true, false);
        // Mirroring x turns the pivot 0.2 into 1 - 0.2 = 0.8. With positioning kept, the position
        // and anchors stay as they were.
        expect(kept, {0.8f, 0.5f}, {30, 5}, {0, 0}, {0.25f, 1}, {40, 70}, "x, positioning kept");
        GameObject& parentObject = CreateGameObjectWithComponents("Flipped", "RectTransform", nullptr);
        parentObject.GetTransform().SetParent(&rootObject.GetTransform(), 0);
        ZizavEngine::RectTransform* parent = make("FlippedParent", parentObject.GetTransform());
        ZizavEngine::RectTransform* child = make("FlippedChild", *Scripting::OptionalOf<Transform>(parent));
        U::FlipLayoutOnAxis(parent, 0, true, true);
        expect(parent, {0.8f, 0.5f}, {30, 5}, {0, 0}, {0.25f, 1}, {40, 70}, "x, parent kept");
        // The child was reached through the parent and its position is not kept: 30 becomes -30,
        // and the anchors 0 to 0.25 become 1 - 0.25 = 0.75 to 1.
        expect(child, {0.8f, 0.5f}, {-30, 5}, {0.75f, 0}, {1, 1}, {40, 70}, "x, child moved");
        U::FlipLayoutAxes(parent, false, false);
        // The pairs trade places: pivot (0.8, 0.5) becomes (0.5, 0.8), position (30, 5) becomes
        // (5, 30) and size (40, 70) becomes (70, 40). The child is not touched by this call.
        expect(parent, {0.5f, 0.8f}, {5, 30}, {0, 0}, {1, 0.25f}, {70, 40}, "axes swapped");
        U::FlipLayoutAxes(parent, true, true);
        // This is the child's first swap, so its mirrored values turn over once: position (-30, 5)
        // becomes (5, -30) and the lower anchor (0.75, 0) becomes (0, 0.75).
        expect(child, {0.5f, 0.8f}, {5, -30}, {0, 0.75f}, {1, 1}, {70, 40}, "axes, child moved");
        // An axis past y is the vector's index error; a destroyed rect is passed over.
        EXPECT_EQ("IndexOutOfRangeException", ScriptRaised([&] { U::FlipLayoutOnAxis(child, 2, true, false); }));
        DestroyObjectImmediate(&Scripting::OptionalOf<Transform>(child)->GetGameObject());
        // The script wrapper outlives its native object, so it can still be passed in. These calls
        // treat it as a missing rect and return, where the calls in the next test raise an error.
        EXPECT_EQ("", ScriptRaised([&] { U::FlipLayoutOnAxis(child, 0, false, true); }));
        EXPECT_EQ("", ScriptRaised([&] { U::FlipLayoutAxes(child, false, true); }));
    }));
}

TEST_F(CanvasStartup, CallsOnADestroyedCanvasObjectRaiseTheNullReferenceError)
{
    RegisterZizavEngineUIModule();
    RunScriptingClassCacheBuilds();
    ASSERT_TRUE(Harness().Step([&] {
        GameObject& object = CreateGameObjectWithComponents("Doomed", "RectTransform", "CanvasRenderer", "CanvasGroup", nullptr);
        AddComponent(object, TypeOf<UI::Canvas>());
        // The wrappers are fetched while the components exist, as a script would hold them, and
        // used after the object is gone.
        auto* canvas = static_cast<ZizavEngine::Canvas*>(Scripting::ScriptingWrapperFor(object.QueryComponent<UI::Canvas>()));
        auto* renderer = static_cast<ZizavEngine::CanvasRenderer*>(Scripting::ScriptingWrapperFor(object.QueryComponent<UI::CanvasRenderer>()));
        auto* group = static_cast<ZizavEngine::CanvasGroup*>(Scripting::ScriptingWrapperFor(object.QueryComponent<UI::CanvasGroup>()));
        auto* rect = static_cast<ZizavEngine::RectTransform*>(Scripting::ScriptingWrapperFor(&object.GetTransform()));
        ASSERT_NE(nullptr, canvas);
        ASSERT_NE(nullptr, renderer);
        ASSERT_NE(nullptr, group);
        // The test destroys the object itself, so it is not passed to Root.
        DestroyObjectImmediate(&object);
        struct Case
        {
            const char* what;
            // The calls are stored and run later by ScriptRaised, one at a time, so that one
            // exception does not keep the rest from being tried.
            std::function<void()> call;
        };
        const Case cases[] = {
            {"canvas render mode", [&] { canvas->get_renderMode(); }},
            {"canvas scale factor", [&] { canvas->set_scaleFactor(2); }},
            {"canvas sorting order", [&] { canvas->get_sortingOrder(); }},
            {"renderer colour", [&] { renderer->SetColor(ZizavEngine::Color {1, 1, 1, 1}); }},
            {"renderer material count", [&] { renderer->set_materialCount(2); }},
            {"renderer clear", [&] { renderer->Clear(); }},
            {"group alpha", [&] { group->set_alpha(0.5f); }},
            {"world point in a destroyed rectangle", [&] {
                 ZizavEngine::Vector3 world {};
                 ZizavEngine::RectTransformUtility::ScreenPointToWorldPointInRectangle(rect, ZizavEngine::Vector2 {1, 1}, nullptr, &world);
             }},
        };
        for (const Case& c : cases)
            EXPECT_EQ("NullReferenceException", ScriptRaised(c.call)) << c.what;
        // A missing rectangle contains no point.
        EXPECT_FALSE(ZizavEngine::RectTransformUtility::RectangleContainsScreenPoint(rect, ZizavEngine::Vector2 {1, 1}, nullptr));
    }));
}

TEST_F(CanvasStartup, SettersGivenTheStoredValueLeaveTheRendererClean)
{
    RegisterZizavEngineUIModule();
    RunScriptingClassCacheBuilds();
    UI::CanvasRenderer* image = nullptr;
    UI::CanvasGroup* group = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        GameObject& canvas = Root(MakeCanvas("Unchanged", UI::kRenderModeScreenSpaceOverlay));
        group = static_cast<UI::CanvasGroup*>(AddComponent(canvas, TypeOf<UI::CanvasGroup>()));
        image = &MakeImage(canvas.GetTransform(), m_Square, m_Material, 0, -150, ColorRGBAf(1, 0, 0, 1));
        // The values set here are the ones that the cases below set again: one material slot from
        // MakeImage, two pop slots and this clip rect.
        image->SetPopMaterialCount(2);
        image->EnableRectClipping(Rectf(-300, -300, 600, 600));
    }));
    ZizavEngine::CanvasRenderer* script = nullptr;
    ZizavEngine::CanvasGroup* scriptGroup = nullptr;
    ZizavEngine::Material* material = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        script = static_cast<ZizavEngine::CanvasRenderer*>(Scripting::ScriptingWrapperFor(image));
        scriptGroup = static_cast<ZizavEngine::CanvasGroup*>(Scripting::ScriptingWrapperFor(group));
        material = static_cast<ZizavEngine::Material*>(Scripting::ScriptingWrapperFor(m_Material));
    }));
    struct Case
    {
        const char* what;
        std::function<void()> set;
        // The exact bits expected on the renderer after the call, 0 when the setter noticed that
        // nothing changed.
        int dirty;
    };
    const Case cases[] = {
        {"material count", [&] { script->set_materialCount(1); }, 0},
        {"pop material count", [&] { script->set_popMaterialCount(2); }, 0},
        {"material in its slot", [&] { script->SetMaterial(material, 0); }, 0},
        {"no texture", [&] { script->SetTexture(nullptr); }, 0},
        {"no alpha texture", [&] { script->SetAlphaTexture(nullptr); }, 0},
        {"cull", [&] { script->set_cull(false); }, 0},
        {"clip rect", [&] { script->EnableRectClipping(ZizavEngine::Rect {-300, -300, 600, 600}); }, 0},
        {"pop instruction", [&] { script->set_hasPopInstruction(false); }, 0},
        {"group alpha above one, kept at one", [&] { scriptGroup->set_alpha(5); }, 0},
        {"NaN group alpha, ignored", [&] { scriptGroup->set_alpha(std::numeric_limits<float>::quiet_NaN()); }, 0},
        // The colour flags the renderer on every call.
        {"the same colour", [&] { script->SetColor(ZizavEngine::Color {1, 0, 0, 1}); }, UI::CanvasRenderer::kDirtyColorChange},
    };
    for (const Case& c : cases)
    {
        // A frame between the cases takes in whatever is pending, so the bits read after a case
        // are its own. The first pass also clears those from building the image.
        ASSERT_TRUE(Harness().Frames(1));
        ASSERT_TRUE(Harness().Step([&] {
            // Without a clean start, bits left over from before could not be told from those the
            // setter raises.
            ASSERT_EQ(0, image->GetDirtyBits()) << "before " << c.what;
            c.set();
            EXPECT_EQ(c.dirty, image->GetDirtyBits()) << c.what;
        }));
    }
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_EQ(1.0f, scriptGroup->get_alpha());
        // Below the range the alpha is stored as 0, as 5 was stored as 1 above.
        scriptGroup->set_alpha(-3);
        EXPECT_EQ(0.0f, scriptGroup->get_alpha());
    }));
}

TEST_F(CanvasStartup, AClipRectCutsItsElementAtTheRectsEdge)
{
    ASSERT_TRUE(Harness().Step([&] {
        GameObject& canvas = Root(MakeCanvas("Clipped", UI::kRenderModeScreenSpaceOverlay));
        UI::CanvasRenderer& image = MakeImage(canvas.GetTransform(), m_Square, m_Material, 150, -100, ColorRGBAf(0, 1, 0, 1));
        // Canvas space: the image covers 130..170 across; the clip keeps 130..150.
        image.EnableRectClipping(Rectf(100, -200, 50, 400));
    }));
    const plat::CapturedFrame frame = Frame();
    EXPECT_PRED2(Near, kGreen, OverlayPixel(frame, 140, -100)) << frameprobe::PixelHex(OverlayPixel(frame, 140, -100));
    EXPECT_FALSE(Near(kGreen, OverlayPixel(frame, 160, -100))) << frameprobe::PixelHex(OverlayPixel(frame, 160, -100));
    // The shared material drew the clipped batch with its clip keyword and has it off again.
    EXPECT_FALSE(m_Material->IsKeywordEnabled(kCanvasClipRectKeyword));
}

TEST_F(CanvasStartup, AMovedElementIsSeenAsMovedAndTakenInOnce)
{
    UI::CanvasRenderer* image = nullptr;
    ZizavEngine::CanvasRenderer* script = nullptr;
    UI::CanvasManager* manager = UI::GetCanvasManagerPtr();
    ASSERT_NE(nullptr, manager);
    ASSERT_TRUE(Harness().Step([&] {
        RegisterZizavEngineUIModule();
        GameObject& canvas = Root(MakeCanvas("Moving", UI::kRenderModeScreenSpaceOverlay));
        image = &MakeImage(canvas.GetTransform(), m_Square, m_Material, -150, 120, ColorRGBAf(1, 0, 0, 1));
        script = static_cast<ZizavEngine::CanvasRenderer*>(Scripting::ScriptingWrapperFor(image));
        ASSERT_NE(nullptr, script);
        // A new element has all its state still to be taken in.
        EXPECT_TRUE(manager->IsDirtyRenderer(image));
    }));
    const plat::CapturedFrame before = Frame();
    EXPECT_PRED2(Near, kRed, OverlayPixel(before, -150, 120)) << frameprobe::PixelHex(OverlayPixel(before, -150, 120));
    int syncs = 0;
    ASSERT_TRUE(Harness().Step([&] {
        // Two frames have passed, so the bits from creating the element are already taken in and
        // the baseline is clean.
        EXPECT_FALSE(script->get_hasMoved());
        EXPECT_EQ(0, image->GetDirtyBits());
        EXPECT_FALSE(manager->IsDirtyRenderer(image));
        // Later checks compare with this reading, because the number of syncs needed to set the
        // element up is of no interest.
        syncs = image->GetSyncCount();
        static_cast<UI::RectTransform&>(image->GetGameObject().GetTransform()).SetAnchoredPosition(Vector2f(150, 120));
        // Seen before the canvas update takes the transform change in.
        EXPECT_TRUE(script->get_hasMoved());
        // Masked, since the check is that these bits are all present, whatever else may be set.
        EXPECT_EQ(UI::CanvasRenderer::kDirtyMoved, image->GetDirtyBits() & UI::CanvasRenderer::kDirtyMoved);
        EXPECT_TRUE(manager->IsDirtyRenderer(image));
    }));
    const plat::CapturedFrame moved = Frame();
    EXPECT_PRED2(Near, kRed, OverlayPixel(moved, 150, 120)) << frameprobe::PixelHex(OverlayPixel(moved, 150, 120));
    EXPECT_FALSE(Near(kRed, OverlayPixel(moved, -150, 120))) << frameprobe::PixelHex(OverlayPixel(moved, -150, 120));
    ASSERT_TRUE(Harness().Step([&] {
        // Two frames went by; the move was taken in once, the still frame after it took nothing.
        EXPECT_EQ(syncs + 1, image->GetSyncCount());
        EXPECT_FALSE(script->get_hasMoved());
        EXPECT_FALSE(manager->IsDirtyRenderer(image));
        syncs = image->GetSyncCount();
        // A new colour is a change but not a move; an equal clip state is no change at all.
        image->SetColor(ColorRGBAf(0, 1, 0, 1));
        image->DisableRectClipping();
        image->SetCull(false);
        // The colour's bits 0x840 share none with kMovedBits, 0x407.
        EXPECT_FALSE(script->get_hasMoved());
        // Compared without a mask: the two setters before it were given the state already stored,
        // and must not have added a bit of their own.
        EXPECT_EQ(UI::CanvasRenderer::kDirtyColorChange, image->GetDirtyBits());
    }));
    const plat::CapturedFrame recoloured = Frame();
    EXPECT_PRED2(Near, kGreen, OverlayPixel(recoloured, 150, 120)) << frameprobe::PixelHex(OverlayPixel(recoloured, 150, 120));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_EQ(syncs + 1, image->GetSyncCount());
        EXPECT_EQ(0, image->GetDirtyBits());
        // A group above it tells it when its alpha changes, and only then.
        GameObject& canvasObject = image->GetGameObject().GetTransform().GetParent()->GetGameObject();
        auto* group = static_cast<UI::CanvasGroup*>(AddComponent(canvasObject, TypeOf<UI::CanvasGroup>()));
        ASSERT_NE(nullptr, group);
    }));
    // Adding the group may mark the renderer, so a frame takes that in before the alpha is tested.
    ASSERT_TRUE(Harness().Frames(1));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_EQ(0, image->GetDirtyBits());
        auto* group = image->GetGameObject().GetTransform().GetParent()->GetGameObject().QueryComponent<UI::CanvasGroup>();
        group->SetAlpha(1);
        // The group already stands at 1, so no message goes to the renderers below.
        EXPECT_EQ(0, image->GetDirtyBits());
        group->SetAlpha(0.5f);
        // The group-changed message arrives within the call and raises the group alpha and batches
        // bits, 0x880, neither of which counts as a move.
        EXPECT_EQ(UI::CanvasRenderer::kDirtyGroupChange, image->GetDirtyBits());
        EXPECT_FALSE(script->get_hasMoved());
    }));
}

// A renderer's pop element comes after its children's elements; a canvas faded out to nothing
// keeps its elements but builds and draws nothing.
TEST_F(CanvasStartup, APopElementFollowsItsChildrenAndAFadedOutCanvasKeepsItsElementsButDrawsNothing)
{
    UI::Canvas* canvas = nullptr;
    UI::CanvasRenderer* parent = nullptr;
    UI::CanvasRenderer* child = nullptr;
    UI::CanvasRenderer* after = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        GameObject& object = Root(MakeCanvas("Popping", UI::kRenderModeScreenSpaceOverlay));
        canvas = object.QueryComponent<UI::Canvas>();
        parent = &MakeImage(object.GetTransform(), m_Square, m_Material, -100, -60, ColorRGBAf(1, 0, 0, 1));
        // With the pop flag the renderer takes a second slot in the list, which closes what it
        // opened around its children; the pop material gives that element something to draw with.
        parent->SetHasPopInstruction(true);
        parent->SetPopMaterialCount(1);
        parent->SetPopMaterial(m_Material, 0);
        // The child is placed from its parent's centre, so 50 puts it at -50 on the screen.
        child = &MakeImage(parent->GetGameObject().GetTransform(), m_Square, m_Material, 50, 0, ColorRGBAf(0, 1, 0, 1));
        after = &MakeImage(object.GetTransform(), m_Square, m_Material, 100, -60, ColorRGBAf(0, 0, 1, 1));
    }));
    const plat::CapturedFrame shown = Frame();
    EXPECT_PRED2(Near, kBlue, OverlayPixel(shown, 100, -60)) << frameprobe::PixelHex(OverlayPixel(shown, 100, -60));
    UI::CanvasGroup* group = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        // Three renderers make four elements: the parent's main one at 0, the child's at 1, the
        // parent's pop at 2 and the later sibling's at 3. A pop placed straight after its main
        // element would sit at 1.
        EXPECT_EQ(4u, canvas->GetElements().size());
        EXPECT_EQ(0, parent->GetSlot(false).elementIndex);
        EXPECT_EQ(1, child->GetSlot(false).elementIndex);
        EXPECT_EQ(2, parent->GetSlot(true).elementIndex);
        EXPECT_EQ(3, after->GetSlot(false).elementIndex);
        // Proof that the canvas did draw before the fade, so the zero at the end means something.
        EXPECT_GT(UI::GetCanvasManagerPtr()->GetLastOverlayDrawCalls(), 0);
        group = static_cast<UI::CanvasGroup*>(AddComponent(canvas->GetGameObject(), TypeOf<UI::CanvasGroup>()));
        group->SetAlpha(0);
    }));
    const plat::CapturedFrame faded = Frame();
    EXPECT_FALSE(Near(kBlue, OverlayPixel(faded, 100, -60))) << frameprobe::PixelHex(OverlayPixel(faded, 100, -60));
    ASSERT_TRUE(Harness().Step([&] {
        // The list survives the fade, so the canvas can show itself again without being rebuilt;
        // what goes is the batches and the draw calls.
        EXPECT_EQ(4u, canvas->GetElements().size());
        EXPECT_TRUE(canvas->GetBatchData().subBatches.empty());
        EXPECT_EQ(0, UI::GetCanvasManagerPtr()->GetLastOverlayDrawCalls());
    }));
}

// A mesh of nine submeshes is warned about at each assignment and only its first eight count; a
// renderer outside every canvas has no depth.
TEST_F(CanvasStartup, ARendererTakesEightSubmeshesOfAMeshWithMoreAndOutsideACanvasHasNoDepth)
{
    Mesh* nine = nullptr;
    UI::Canvas* canvas = nullptr;
    UI::CanvasRenderer* renderer = nullptr;
    UI::CanvasRenderer* loose = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        nine = MakeSquare(10);
        nine->SetName("Nine");
        // The ninth submesh is one more than a renderer takes. They all use the same four vertices
        // and six indices, which keeps the expected totals easy to work out.
        nine->SetSubMeshCount(9, false);
        const uint32_t triangles[6] = {0, 1, 2, 2, 3, 0};
        for (uint32_t sub = 0; sub < 9; ++sub)
            ASSERT_TRUE(nine->SetTriangles(triangles, 6, sub, false));
        GameObject& object = Root(MakeCanvas("Submeshes", UI::kRenderModeScreenSpaceOverlay));
        canvas = object.QueryComponent<UI::Canvas>();
        renderer = &MakeImage(object.GetTransform(), m_Square, m_Material, 0, -120, ColorRGBAf(1, 1, 1, 1));
        // This renderer has no canvas on its object or above, so no list ever registers it.
        GameObject& outside = Root(CreateGameObjectWithComponents("Loose", "RectTransform", "CanvasRenderer", nullptr));
        loose = outside.QueryComponent<UI::CanvasRenderer>();
    }));
    ASSERT_TRUE(Harness().Frames(1));
    ASSERT_TRUE(Harness().Step([&] {
        const std::string warning = "Mesh 'Nine' has more than the 8 submeshes. Extra submeshes will be ignored.";
        for (int assignment = 1; assignment <= 2; ++assignment)
        {
            // A new capture per round, so each assignment has to log its own warning; one held
            // back the second time would fail.
            ScopedLogCapture capture;
            renderer->SetMesh(nine);
            EXPECT_EQ(std::vector<std::string> {warning}, capture.Messages()) << assignment;
        }
        EXPECT_EQ(-1, loose->GetAbsoluteDepth());
        EXPECT_EQ(nullptr, loose->GetCanvas());
    }));
    ASSERT_TRUE(Harness().Frames(1));
    ASSERT_TRUE(Harness().Step([&] {
        // 32 vertices and 48 indices: the ninth submesh would make them 36 and 54. This is read
        // after a frame, because the totals are corrected when the pending mesh change is taken
        // in.
        EXPECT_EQ(8u * 4u, canvas->GetTotalVertices());
        EXPECT_EQ(8u * 6u, canvas->GetTotalIndices());
        // Having too many submeshes does not cost the renderer its place in the canvas.
        EXPECT_EQ(0, renderer->GetAbsoluteDepth());
    }));
}

TEST_F(CanvasStartup, AStillCanvasKeepsItsListAndBatchesAndOnlyWhatChangedIsTakenIn)
{
    UI::CanvasManager* manager = UI::GetCanvasManagerPtr();
    ASSERT_NE(nullptr, manager);
    UI::Canvas* canvas = nullptr;
    UI::CanvasRenderer* first = nullptr;
    UI::CanvasRenderer* second = nullptr;
    ASSERT_TRUE(Harness().Step([&] {
        GameObject& object = Root(MakeCanvas("Still", UI::kRenderModeScreenSpaceOverlay));
        canvas = object.QueryComponent<UI::Canvas>();
        first = &MakeImage(object.GetTransform(), m_Square, m_Material, -100, 60, ColorRGBAf(1, 0, 0, 1));
        second = &MakeImage(object.GetTransform(), m_Square, m_Material, 100, 60, ColorRGBAf(0, 0, 1, 1));
    }));
    const plat::CapturedFrame drawn = Frame();
    EXPECT_PRED2(Near, kRed, OverlayPixel(drawn, -100, 60)) << frameprobe::PixelHex(OverlayPixel(drawn, -100, 60));
    EXPECT_PRED2(Near, kBlue, OverlayPixel(drawn, 100, 60)) << frameprobe::PixelHex(OverlayPixel(drawn, 100, 60));
    // The two counters tell apart what a change costs: a rebuild of the element list, or just a
    // new build of the batches.
    int lists = 0, builds = 0;
    ASSERT_TRUE(Harness().Step([&] {
        // Each square is 4 vertices and 6 indices; each renderer holds its element's slot.
        EXPECT_EQ(8u, canvas->GetTotalVertices());
        EXPECT_EQ(12u, canvas->GetTotalIndices());
        EXPECT_EQ(canvas, first->GetSlot(false).canvas);
        EXPECT_EQ(0, first->GetSlot(false).elementIndex);
        EXPECT_EQ(1, second->GetSlot(false).elementIndex);
        // Without a pop instruction the second slot stays empty.
        EXPECT_EQ(nullptr, first->GetSlot(true).canvas);
        // The geometry went straight into the device's mapped buffers.
        EXPECT_TRUE(canvas->GetBatchData().jobs.wroteMapped);
        EXPECT_TRUE(canvas->GetBatchData().vertices.empty());
        lists = canvas->GetListRebuildCount();
        builds = canvas->GetBatchBuildCount();
    }));
    // Frames without a change rebuild nothing and still draw the same.
    const plat::CapturedFrame still = Frame();
    EXPECT_PRED2(Near, kRed, OverlayPixel(still, -100, 60)) << frameprobe::PixelHex(OverlayPixel(still, -100, 60));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_EQ(lists, canvas->GetListRebuildCount());
        EXPECT_EQ(builds, canvas->GetBatchBuildCount());
        // A colour is applied to its element in place: the batches again, the list not.
        second->SetColor(ColorRGBAf(0, 1, 0, 1));
        // The pending renderers are counted per canvas. Each setter adds its renderer once, so the
        // second one brings the count to 2.
        EXPECT_EQ(1, manager->GetDirtyRendererCount(canvas));
        // A culled renderer keeps its element but adds nothing to the totals.
        first->SetCull(true);
        EXPECT_EQ(2, manager->GetDirtyRendererCount(canvas));
    }));
    const plat::CapturedFrame recoloured = Frame();
    EXPECT_PRED2(Near, kGreen, OverlayPixel(recoloured, 100, 60)) << frameprobe::PixelHex(OverlayPixel(recoloured, 100, 60));
    EXPECT_FALSE(Near(kRed, OverlayPixel(recoloured, -100, 60))) << frameprobe::PixelHex(OverlayPixel(recoloured, -100, 60));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_EQ(lists, canvas->GetListRebuildCount());
        // Both changes were pending together and cost one build, though Frame ran two frames.
        EXPECT_EQ(builds + 1, canvas->GetBatchBuildCount());
        EXPECT_EQ(0, manager->GetDirtyRendererCount(canvas));
        // The culled square's 4 vertices were taken off the total of 8, while its element still
        // holds place 0 in the list.
        EXPECT_EQ(4u, canvas->GetTotalVertices());
        EXPECT_EQ(0, first->GetSlot(false).elementIndex);
        first->SetCull(false);
        // A pop instruction adds a second element after the children and doubles its totals.
        second->SetHasPopInstruction(true);
        second->SetPopMaterialCount(1);
        second->SetPopMaterial(m_Material, 0);
        // The pop element needs a place of its own, so here the list itself has to be rebuilt,
        // unlike for the colour and the cull.
        EXPECT_TRUE(canvas->IsListDirty());
    }));
    ASSERT_TRUE(Harness().Frames(1));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_EQ(lists + 1, canvas->GetListRebuildCount());
        // The first square is back with 4 vertices and 6 indices, and the second counts twice with
        // 8 and 12, which makes 12 and 18.
        EXPECT_EQ(12u, canvas->GetTotalVertices());
        EXPECT_EQ(18u, canvas->GetTotalIndices());
        EXPECT_EQ(2, second->GetSlot(true).elementIndex);
        EXPECT_EQ(3u, canvas->GetElements().size());
        lists = canvas->GetListRebuildCount();
        // A renderer whose object goes inactive leaves the canvas and gives up its slot.
        first->GetGameObject().SetActive(false);
        // Checked in the same step: the renderer leaves as its object goes inactive, and its 4
        // vertices come off the 12 at once. The rebuild of the list waits for the next canvas
        // update.
        EXPECT_EQ(nullptr, first->GetSlot(false).canvas);
        EXPECT_EQ(-1, first->GetAbsoluteDepth());
        EXPECT_EQ(8u, canvas->GetTotalVertices());
        EXPECT_TRUE(canvas->IsListDirty());
    }));
    const plat::CapturedFrame without = Frame();
    EXPECT_FALSE(Near(kRed, OverlayPixel(without, -100, 60))) << frameprobe::PixelHex(OverlayPixel(without, -100, 60));
    EXPECT_PRED2(Near, kGreen, OverlayPixel(without, 100, 60)) << frameprobe::PixelHex(OverlayPixel(without, 100, 60));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_EQ(lists + 1, canvas->GetListRebuildCount());
        // With the first renderer gone the second moves up, in the list and in depth.
        EXPECT_EQ(0, second->GetSlot(false).elementIndex);
        EXPECT_EQ(0, second->GetAbsoluteDepth());
        first->GetGameObject().SetActive(true);
    }));
    // Active again, the renderer has to find its canvas and a slot by itself; nothing here asks
    // for it.
    const plat::CapturedFrame back = Frame();
    EXPECT_PRED2(Near, kRed, OverlayPixel(back, -100, 60)) << frameprobe::PixelHex(OverlayPixel(back, -100, 60));
}

namespace
{
// What the camera had queued for itself when it began to render.
size_t s_QueuedAtRender = 0;
void RecordQueued(Camera& camera)
{
    // The queue can be seen just while the camera is about to render, because it is empty again
    // after the request.
    s_QueuedAtRender = GetOrCreateCameraIntermediateRenderers(GetCameraIntermediateRendererMap(), camera.GetInstanceID()).size();
}
}

TEST_F(CanvasStartup, ACameraRenderedOnRequestDrawsItsCanvasesOfItsOwn)
{
    ASSERT_TRUE(Harness().Step([&] {
        GameObject& eye = Root(CreateGameObjectWithComponents("RequestEye", "Transform", "Camera", nullptr));
        Camera* camera = eye.QueryComponent<Camera>();
        ASSERT_NE(nullptr, camera);
        // Switched off: the frame's camera loop never draws it.
        camera->SetEnabled(false);
        GameObject& screen = Root(MakeCanvas("RequestCanvas", UI::kRenderModeScreenSpaceCamera));
        UI::Canvas* canvas = screen.QueryComponent<UI::Canvas>();
        canvas->SetCamera(camera);
        canvas->SetPlaneDistance(5);
        MakeImage(screen.GetTransform(), m_Square, m_Material, 0, 0, ColorRGBAf(0, 0, 1, 1));
        MakeImage(screen.GetTransform(), m_Square, m_Material, 40, 0, ColorRGBAf(0, 1, 0, 1));
        s_QueuedAtRender = 0;
        // Registered for this one request and removed straight after it, so later frames of the
        // suite do not call it.
        GlobalCallbacks::Get().beforeCameraRender.Register(&RecordQueued, nullptr, nullptr);
        // Built, placed and queued within the request, in the frame the canvas was made.
        camera->RenderOnRequest(0, nullptr, nullptr);
        GlobalCallbacks::Get().beforeCameraRender.Unregister(reinterpret_cast<void*>(&RecordQueued), nullptr);
        // The two images share material and texture and merge, so one renderer is queued for both.
        // Zero would mean that the canvas had not been built in time.
        EXPECT_EQ(1u, s_QueuedAtRender);
        // The request cleans up after itself, so a second one would not draw the canvas twice.
        EXPECT_EQ(0u, GetOrCreateCameraIntermediateRenderers(GetCameraIntermediateRendererMap(), camera->GetInstanceID()).size());
        // The canvas stands its plane distance in front of the camera.
        EXPECT_NEAR(5.0f, screen.GetTransform().GetPosition().z - eye.GetTransform().GetPosition().z, 0.001f);
    }));
}
}
