// The player on the default data set draws text: the text board scene's TextMesh labels show
// their glyphs where the layout put them, in two sizes, with rich-text colour and bold, aligned
// left, centre and right; the build screen shows its run button's label. Runs in a process of
// its own (the engine starts once).
#include "Classes/PlayerBootTesting.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/engine/Text.h"
#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/GUIText.h"
#include "Modules/TextRendering/TextMesh.h"
#include "Modules/TextRendering/TextMeshCache.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/effects/GUILayer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/GameCode/DestroyObject.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeScene.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/textures/Texture.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/layout/UIVertex.h"
#include "Scripts/Engine/ZizavAction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <atomic>
#include <thread>
#include <cmath>
#include <cstring>
#include <vector>
#include <map>
#include <string>

namespace text_startup_tests
{
namespace
{
struct ScreenBox
{
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int count = 0;
    void Add(int x, int y)
    {
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
        ++count;
    }
};

int Channel(uint32_t pixel, int shift)
{
    return int((pixel >> shift) & 0xFF);
}

// The screen rectangle (rows from the top) of a world box's front face.
ScreenBox ProjectBox(const Camera& camera, const AABB& box, int height)
{
    ScreenBox out;
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f})
        {
            const Vector3f corner = box.m_Center + Vector3f(sx * box.m_Extent.x, sy * box.m_Extent.y, 0);
            const Vector3f screen = camera.WorldToScreenPoint(corner);
            out.Add(int(std::floor(screen.x)), height - 1 - int(std::floor(screen.y)));
        }
    return out;
}

// The lit pixels of the frame inside the box grown by `margin`, with those of a red tint apart.
ScreenBox InkInside(const plat::CapturedFrame& frame, const ScreenBox& box, int margin, ScreenBox* red)
{
    const uint32_t background = frame.Pixel(0, 0);
    ScreenBox ink;
    for (int y = std::max(0, box.top - margin); y <= std::min(int(frame.height) - 1, box.bottom + margin); ++y)
        for (int x = std::max(0, box.left - margin); x <= std::min(int(frame.width) - 1, box.right + margin); ++x)
        {
            const uint32_t pixel = frame.Pixel(uint32_t(x), uint32_t(y));
            if (std::abs(Channel(pixel, 24) - Channel(background, 24)) + std::abs(Channel(pixel, 16) - Channel(background, 16)) < 120)
                continue;
            ink.Add(x, y);
            if (red != nullptr && Channel(pixel, 24) > 160 && Channel(pixel, 16) < 110)
                red->Add(x, y);
        }
    return ink;
}

RuntimeScene* s_Loaded = nullptr;

GameObject* FindRoot(const char* name)
{
    return s_Loaded != nullptr ? s_Loaded->FindRoot(name) : nullptr;
}

bool LoadScene(plat::testing::LifecycleHarness& harness, const char* name)
{
    LoadSceneOperation* operation = nullptr;
    if (!harness.Step([&] { operation = GetSceneManager().LoadScene(EngineString(name), -1, RuntimeSceneManager::kLoadSingle, false); }))
        return false;
    if (operation == nullptr)
        return false;
    for (int i = 0; i < 20000 && !operation->IsDone(); ++i)
    {
        if (!harness.Frames(1))
            return false;
        Thread::Sleep(0.0005);
    }
    const bool done = operation->IsDone();
    s_Loaded = operation->GetScene();
    harness.Step([&] { operation->Release(); });
    return done && harness.Frames(2);
}

// One player for every test here: the engine starts once per process.
class TextStartup : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Bundle = new PlayerBundle(COBBLE_DEFAULT_DATA);
        SetPresentReadbackGLES(true);
        s_Harness = new plat::testing::LifecycleHarness(s_Bundle->Options());
        s_Booted = BootTestScene(*s_Harness) && s_Harness->Frames(3);
    }
    static void TearDownTestSuite()
    {
        delete s_Harness;
        delete s_Bundle;
        s_Harness = nullptr;
        s_Bundle = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_Booted); }
    static plat::testing::LifecycleHarness& Harness() { return *s_Harness; }

    static PlayerBundle* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
    static bool s_Booted;
};
PlayerBundle* TextStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* TextStartup::s_Harness = nullptr;
bool TextStartup::s_Booted = false;

TEST_F(TextStartup, TheTextBoardsLabelsDrawTheirGlyphsInsideTheirLayout)
{
    plat::testing::LifecycleHarness& harness = Harness();
    ASSERT_TRUE(LoadScene(harness, Manifest::Text::kBoardScene));

    TextRendering::Font* font = TextRendering::GetBuiltinFont();
    ASSERT_NE(nullptr, font);
    EXPECT_TRUE(font->GetPrivate().IsDynamic());
    EXPECT_FALSE(font->GetPrivate().m_FaceCache.empty());

    ASSERT_NE(nullptr, s_Loaded);
    EXPECT_EQ(EngineString(Manifest::Text::kBoardScene), s_Loaded->GetName());
    GameObject* eye = FindRoot(Manifest::Text::kBoardCamera);
    ASSERT_NE(nullptr, eye);
    const Camera* camera = eye->QueryComponent<Camera>();
    ASSERT_NE(nullptr, camera);
    const plat::CapturedFrame frame = plat::LastPresentedFrame();
    ASSERT_GT(frame.width, 0u);

    std::map<std::string, ScreenBox> drawn;
    std::map<std::string, ScreenBox> laid;
    for (const Manifest::Text::BoardLabel& label : Manifest::Text::kBoardLabels)
    {
        SCOPED_TRACE(label.name);
        GameObject* holder = FindRoot(label.name);
        ASSERT_NE(nullptr, holder);
        auto* text = holder->QueryComponent<TextRenderingPrivate::TextMesh>();
        ASSERT_NE(nullptr, text);
        EXPECT_STREQ(label.text, text->GetText().c_str());
        MeshRenderer* renderer = holder->QueryComponent<MeshRenderer>();
        ASSERT_NE(nullptr, renderer);
        const ScreenBox box = ProjectBox(*camera, renderer->GetWorldAABB(), int(frame.height));
        ScreenBox red;
        const ScreenBox ink = InkInside(frame, box, 6, &red);
        ASSERT_GT(ink.count, 10);
        // Every lit pixel lies inside the layout's rectangle: within a pixel, and one more for
        // the glyphs' padding texels that filtering blends in.
        EXPECT_GE(ink.left, box.left - 2);
        EXPECT_LE(ink.right, box.right + 2);
        EXPECT_GE(ink.top, box.top - 2);
        EXPECT_LE(ink.bottom, box.bottom + 2);
        // Glyphs, not filled quads: most of the layout's rectangle stays background.
        const int area = (box.right - box.left + 1) * (box.bottom - box.top + 1);
        EXPECT_LT(ink.count, area / 2);
        drawn[label.name] = ink;
        laid[label.name] = box;
        if (std::string(label.name) == "RichLabel")
        {
            EXPECT_GT(red.count, 10);
            // The red word comes first; the bold word after it is not red.
            EXPECT_LT(red.right, ink.right - 10);
        }
        else
            EXPECT_EQ(0, red.count);
    }
    // Anchored at their origins: left text starts there, centred text straddles it, right text
    // ends there.
    const auto screenX = [&](float x) { return int(std::floor(camera->WorldToScreenPoint(Vector3f(x, 0, 0)).x)); };
    EXPECT_NEAR(laid["LeftLabel"].left, screenX(-6.5f), 1);
    EXPECT_NEAR((laid["CentreLabel"].left + laid["CentreLabel"].right) / 2.0, screenX(0.0f), 1);
    EXPECT_NEAR(laid["RightLabel"].right, screenX(6.5f), 1);
    EXPECT_NEAR((drawn["CentreLabel"].left + drawn["CentreLabel"].right) / 2.0, screenX(0.0f), 3);
    // Two lines each: the lines of the centred label are centred on each other.
    EXPECT_GT(drawn["LeftLabel"].bottom - drawn["LeftLabel"].top, 2 * (laid["SmallLabel"].bottom - laid["SmallLabel"].top));
    // Sizes 16 and 48: the large layout is three times as tall.
    const double small = laid["SmallLabel"].bottom - laid["SmallLabel"].top;
    const double large = laid["LargeLabel"].bottom - laid["LargeLabel"].top;
    EXPECT_NEAR(3.0, large / small, 0.3);
}

TEST_F(TextStartup, TheBuildScreenShowsTheRunButtonsLabel)
{
    plat::testing::LifecycleHarness& harness = Harness();
    ASSERT_TRUE(LoadScene(harness, "Meadow"));
    // The label goes with the build screen's widgets, under their root.
    GameObject* widgets = FindRoot(Manifest::Level::kWidgetRoot);
    ASSERT_NE(nullptr, widgets);
    Transform* found = widgets->GetTransform().Find(Manifest::Level::kRunButtonLabel);
    ASSERT_NE(nullptr, found);
    GameObject* label = found->GetGameObjectPtr();
    ASSERT_NE(nullptr, label);
    auto* text = label->QueryComponent<TextRenderingPrivate::TextMesh>();
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ(Manifest::Level::kRunButtonText, text->GetText().c_str());
    MeshRenderer* renderer = label->QueryComponent<MeshRenderer>();
    ASSERT_NE(nullptr, renderer);
    EXPECT_GT(renderer->GetWorldAABB().m_Extent.x, 0.1f);
}

// A label made at run time: its renderer, added after it, gets its mesh and the font's material;
// its setters regenerate only on a change, and its size, offset and anchor place the mesh.
TEST_F(TextStartup, ATextMeshHandsItsRendererItsMeshAndRegeneratesOnlyOnAChange)
{
    plat::testing::LifecycleHarness& harness = Harness();
    ASSERT_TRUE(LoadScene(harness, Manifest::Text::kBoardScene));
    TextRendering::Font* font = TextRendering::GetBuiltinFont();
    ASSERT_NE(nullptr, font);
    GameObject* holder = nullptr;
    TextRenderingPrivate::TextMesh* text = nullptr;
    MeshRenderer* renderer = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        holder = &CreateGameObjectWithComponents("TextMeshProbe", "Transform", nullptr);
        text = static_cast<TextRenderingPrivate::TextMesh*>(AddComponent(*holder, TypeOf<TextRenderingPrivate::TextMesh>()));
        text->SetText(EngineString("Probe"));
        renderer = holder->QueryComponent<MeshRenderer>();
    }));
    ASSERT_NE(nullptr, text);
    // The text mesh brings its renderer.
    ASSERT_NE(nullptr, renderer);
    Mesh* mesh = text->GetMesh();
    EXPECT_EQ(mesh->GetInstanceID(), renderer->GetSharedMeshID());
    // A renderer without material slots is left without material.
    ASSERT_TRUE(harness.Step([&] {
        renderer->SetMaterialCount(0);
        text->SetupMeshRenderer();
    }));
    EXPECT_EQ(0, renderer->GetMaterialCount());
    // A component added later hands an emptied renderer of one slot the mesh and the material.
    ASSERT_TRUE(harness.Step([&] {
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(0, 0);
        renderer->SetSharedMesh(0);
        AddComponent(*holder, TypeOf<GUILayer>());
    }));
    EXPECT_EQ(mesh->GetInstanceID(), renderer->GetSharedMeshID());
    ASSERT_EQ(1, renderer->GetMaterialCount());
    EXPECT_EQ(font->m_DefaultMaterial.GetInstanceID(), renderer->GetMaterial(0));
    EXPECT_NE(0, renderer->GetMaterial(0));

    const AABB plain = mesh->GetBounds();
    ASSERT_GT(plain.m_Extent.x, 0);
    ASSERT_GT(plain.m_Extent.y, 0);
    // Upper left anchor: the text lies right of and below the origin.
    EXPECT_GT(plain.m_Center.x, 0);
    EXPECT_LT(plain.m_Center.y, 0);
    // A marked mesh shows whether a setter regenerated it.
    const AABB marked(Vector3f(100, 100, 100), Vector3f(1, 1, 1));
    ASSERT_TRUE(harness.Step([&] {
        mesh->SetBounds(marked);
        text->SetText(EngineString("Probe"));
        text->SetColor(ColorRGBA32(255, 255, 255, 255));
        text->SetCharacterSize(1);
    }));
    EXPECT_EQ(marked.m_Center, mesh->GetBounds().m_Center);
    ASSERT_TRUE(harness.Step([&] { text->SetColor(ColorRGBA32(255, 255, 254, 255)); }));
    EXPECT_EQ(plain.m_Center, mesh->GetBounds().m_Center);
    EXPECT_EQ(plain.m_Extent, mesh->GetBounds().m_Extent);

    ASSERT_TRUE(harness.Step([&] { text->SetCharacterSize(2); }));
    const AABB doubled = mesh->GetBounds();
    EXPECT_NEAR(2 * plain.m_Extent.x, doubled.m_Extent.x, 1e-4f);
    EXPECT_NEAR(2 * plain.m_Extent.y, doubled.m_Extent.y, 1e-4f);
    EXPECT_NEAR(2 * plain.m_Center.x, doubled.m_Center.x, 1e-4f);
    EXPECT_NEAR(2 * plain.m_Center.y, doubled.m_Center.y, 1e-4f);
    ASSERT_TRUE(harness.Step([&] { text->SetOffsetZ(3); }));
    const AABB moved = mesh->GetBounds();
    EXPECT_NEAR(doubled.m_Center.z + 3, moved.m_Center.z, 1e-4f);
    EXPECT_NEAR(doubled.m_Extent.x, moved.m_Extent.x, 1e-4f);
    EXPECT_NEAR(doubled.m_Extent.z, moved.m_Extent.z, 1e-4f);
    // Middle centre, centred: on the origin in x and y.
    ASSERT_TRUE(harness.Step([&] {
        text->SetAnchor(4);
        text->SetAlignment(1);
    }));
    EXPECT_NEAR(0, mesh->GetBounds().m_Center.x, 0.02f * doubled.m_Extent.x);
    EXPECT_NEAR(0, mesh->GetBounds().m_Center.y, 0.02f * doubled.m_Extent.y);
    ASSERT_TRUE(harness.Step([&] { DestroyObjectImmediate(holder); }));
}

// Labels of one text and settings share one cache entry; a request of anchor 9 takes an entry of
// any anchor and alignment.
TEST_F(TextStartup, LabelsOfOneTextShareTheirCacheEntryAndAnchorNineTakesAnyAnchor)
{
    plat::testing::LifecycleHarness& harness = Harness();
    ASSERT_TRUE(LoadScene(harness, Manifest::Text::kBoardScene));
    GameObject* first = nullptr;
    GameObject* second = nullptr;
    size_t before = 0, afterFirst = 0, afterSecond = 0;
    ASSERT_TRUE(harness.Step([&] {
        before = TextRendering::GetTextMeshCacheSize();
        first = &CreateGameObjectWithComponents("SharedLabelA", "Transform", nullptr);
        static_cast<TextRenderingPrivate::TextMesh*>(AddComponent(*first, TypeOf<TextRenderingPrivate::TextMesh>()))->SetText(EngineString("Shared label"));
        afterFirst = TextRendering::GetTextMeshCacheSize();
        second = &CreateGameObjectWithComponents("SharedLabelB", "Transform", nullptr);
        static_cast<TextRenderingPrivate::TextMesh*>(AddComponent(*second, TypeOf<TextRenderingPrivate::TextMesh>()))->SetText(EngineString("Shared label"));
        afterSecond = TextRendering::GetTextMeshCacheSize();
    }));
    EXPECT_GT(afterFirst, before);
    EXPECT_EQ(afterFirst, afterSecond);

    const std::vector<uint16_t> text = TextRendering::ToUTF16(EngineString("Anchored at eight"));
    const ColorRGBA32 white(255, 255, 255, 255);
    TextRendering::TextRenderingModule& module = TextRendering::GetTextRenderingModule();
    ASSERT_TRUE(harness.Step([&] {
        TextRendering::CachedTextMesh& anchored = module.GetGeneratedTextMesh(text.data(), int(text.size()), nullptr, 8, 2, 0, 4, 1, true, false, white, 1, 0, 0);
        const size_t entries = TextRendering::GetTextMeshCacheSize();
        EXPECT_EQ(&anchored, &module.GetGeneratedTextMesh(text.data(), int(text.size()), nullptr, 9, 0, 0, 4, 1, true, false, white, 1, 0, 0));
        EXPECT_EQ(entries, TextRendering::GetTextMeshCacheSize());
        // Another key still misses.
        EXPECT_NE(&anchored, &module.GetGeneratedTextMesh(text.data(), int(text.size()), nullptr, 9, 0, 0, 4, 2, true, false, white, 1, 0, 0));
        DestroyObjectImmediate(first);
        DestroyObjectImmediate(second);
    }));
}

// The module is published at start-up; its per-frame purge drops what no one asked for during
// five frames; a device that comes back rebuilds the font textures and the text meshes.
TEST_F(TextStartup, TheTextModulePurgesUnusedMeshesAndRebuildsFontsWhenTheDeviceIsBack)
{
    plat::testing::LifecycleHarness& harness = Harness();
    ASSERT_TRUE(LoadScene(harness, Manifest::Text::kBoardScene));
    EXPECT_EQ(&TextRendering::GetTextRenderingModule(), GetITextRendering());
    EXPECT_EQ(&TextRendering::PurgeUnusedTextMeshes, gPlayerLoopCallbacks.textMeshPurge);

    const std::vector<uint16_t> once = TextRendering::ToUTF16(EngineString("asked for once"));
    const std::vector<uint16_t> often = TextRendering::ToUTF16(EngineString("asked for often"));
    const auto ask = [&](const std::vector<uint16_t>& text) {
        TextRendering::GetTextRenderingModule().GetGeneratedTextMesh(
            text.data(), int(text.size()), nullptr, 0, 0, 0, 4, 1, true, false, ColorRGBA32(255, 255, 255, 255), 1, 0, 0);
    };
    ASSERT_TRUE(harness.Step([&] { ask(once); }));
    for (int frame = 0; frame < 8; ++frame)
    {
        if (frame % 5 == 0)
        {
            ASSERT_TRUE(harness.Step([&] { ask(often); }));
        }
        ASSERT_TRUE(harness.Frames(1));
    }
    // Asking again makes no entry for the text kept, and a new one for the text dropped.
    size_t entries = TextRendering::GetTextMeshCacheSize();
    ASSERT_TRUE(harness.Step([&] { ask(often); }));
    EXPECT_EQ(entries, TextRendering::GetTextMeshCacheSize());
    ASSERT_TRUE(harness.Step([&] { ask(once); }));
    EXPECT_EQ(entries + 1, TextRendering::GetTextMeshCacheSize());

    GameObject* label = FindRoot(Manifest::Text::kBoardLabels[0].name);
    ASSERT_NE(nullptr, label);
    Mesh* mesh = label->QueryComponent<TextRenderingPrivate::TextMesh>()->GetMesh();
    TextRendering::FontPrivate& p = TextRendering::GetBuiltinFont()->GetPrivate();
    // A glyph only the rebuild can drop: nothing on the board uses it.
    const uint16_t extra[] = {'#'};
    ASSERT_TRUE(harness.Step([&] { ASSERT_TRUE(TextRendering::CacheFontForText(p, extra, 1, 0, 1.0f, 0, nullptr)); }));
    ASSERT_TRUE(TextRendering::HasCharacterInCache(p, '#', 0, 0, 1.0f, nullptr));
    ASSERT_TRUE(harness.Step([&] { GetGfxDeviceRestoredCallbacks().Invoke(); }));
    EXPECT_FALSE(TextRendering::HasCharacterInCache(p, '#', 0, 0, 1.0f, nullptr));
    // The label was made again against the emptied texture: its glyphs are back.
    EXPECT_TRUE(TextRendering::HasCharacterInCache(p, 'L', 0, 0, 1.0f, nullptr));
    EXPECT_GT(mesh->GetVertexCount(), 4u);
}

// Each generated text gets only its own triangles, though one generation's working lists are
// kept for the next.
TEST_F(TextStartup, AGeneratedTextHoldsOnlyItsOwnIndicesAfterAnotherText)
{
    plat::testing::LifecycleHarness& harness = Harness();
    ASSERT_TRUE(LoadScene(harness, Manifest::Text::kBoardScene));
    const std::vector<uint16_t> two = TextRendering::ToUTF16(EngineString("ab <material=1>cd</material>"));
    const std::vector<uint16_t> plain = TextRendering::ToUTF16(EngineString("ef"));
    Mesh* first = nullptr;
    Mesh* second = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        TextRendering::TextRenderingModule& module = TextRendering::GetTextRenderingModule();
        first = module.GetGeneratedTextMesh(two.data(), int(two.size()), nullptr, 0, 0, 0, 4, 1, true, false, ColorRGBA32(255, 255, 255, 255), 1, 0, 0).mesh;
        second = module.GetGeneratedTextMesh(plain.data(), int(plain.size()), nullptr, 0, 0, 0, 4, 1, true, false, ColorRGBA32(255, 255, 255, 255), 1, 0, 0).mesh;
    }));
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, second);
    ASSERT_EQ(2u, first->GetSubMeshCount());
    EXPECT_EQ(12u, first->GetSubMesh(0).indexCount);
    EXPECT_EQ(12u, first->GetSubMesh(1).indexCount);
    ASSERT_EQ(1u, second->GetSubMeshCount());
    EXPECT_EQ(12u, second->GetSubMesh(0).indexCount);
    EXPECT_EQ(4u * 3u, second->GetVertexCount());
}

// Green ink of the frame inside the box grown by `margin` (rows from the top).
ScreenBox GreenInside(const plat::CapturedFrame& frame, const ScreenBox& box, int margin)
{
    ScreenBox ink;
    for (int y = std::max(0, box.top - margin); y <= std::min(int(frame.height) - 1, box.bottom + margin); ++y)
        for (int x = std::max(0, box.left - margin); x <= std::min(int(frame.width) - 1, box.right + margin); ++x)
        {
            const uint32_t pixel = frame.Pixel(uint32_t(x), uint32_t(y));
            if (Channel(pixel, 16) > 140 && Channel(pixel, 24) < 100 && Channel(pixel, 8) < 100)
                ink.Add(x, y);
        }
    return ink;
}

// A GUIText over the board, drawn by the camera's GUI layer: its glyphs sit inside the screen
// rectangle it reports, centred on its viewport position; alignment leaves the block where it
// is; disabled, it is gone from the next frame.
TEST_F(TextStartup, AGUITextDrawsItsGlyphsInsideItsScreenRectangle)
{
    plat::testing::LifecycleHarness& harness = Harness();
    ASSERT_TRUE(LoadScene(harness, Manifest::Text::kBoardScene));
    GameObject* eye = FindRoot(Manifest::Text::kBoardCamera);
    ASSERT_NE(nullptr, eye);
    TextRenderingPrivate::GUIText* text = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        ASSERT_NE(nullptr, AddComponent(*eye, TypeOf<GUILayer>()));
        GameObject& holder = CreateGameObjectWithComponents("GUITextProbe", "Transform", nullptr);
        text = static_cast<TextRenderingPrivate::GUIText*>(AddComponent(holder, TypeOf<TextRenderingPrivate::GUIText>()));
        ASSERT_NE(nullptr, text);
        text->SetText(EngineString("GUI text\nlines"));
        text->SetAnchor(4);
        text->SetColor(ColorRGBA32(0, 255, 0, 255));
        holder.GetTransform().SetPosition(Vector3f(0.5f, 0.7f, 0));
    }));
    ASSERT_NE(nullptr, text);
    ASSERT_TRUE(harness.Frames(2));
    const plat::CapturedFrame frame = plat::LastPresentedFrame();
    ASSERT_GT(frame.width, 0u);
    const Rectf cameraRect(0, 0, float(frame.width), float(frame.height));
    const auto boxOf = [&](const Rectf& r) {
        ScreenBox box;
        box.Add(int(std::floor(r.x)), int(frame.height) - int(std::ceil(r.y + r.height)));
        box.Add(int(std::ceil(r.x + r.width)) - 1, int(frame.height) - 1 - int(std::floor(r.y)));
        return box;
    };
    const Rectf rect = text->ComputeScreenRect(cameraRect);
    EXPECT_GT(rect.width, 20.0f);
    EXPECT_GT(rect.height, 20.0f);
    const ScreenBox box = boxOf(rect);
    const ScreenBox ink = GreenInside(frame, box, 8);
    ASSERT_GT(ink.count, 20);
    EXPECT_GE(ink.left, box.left - 2);
    EXPECT_LE(ink.right, box.right + 2);
    EXPECT_GE(ink.top, box.top - 2);
    EXPECT_LE(ink.bottom, box.bottom + 2);
    // Middle-centre anchor at (0.5, 0.7) of the view.
    EXPECT_NEAR((rect.x + rect.width / 2) / float(frame.width), 0.5f, 1.5f / float(frame.width));
    EXPECT_NEAR((rect.y + rect.height / 2) / float(frame.height), 0.7f, 1.5f / float(frame.height));
    EXPECT_NEAR((ink.left + ink.right) / 2.0, frame.width / 2.0, 3);
    // The camera's layer finds the text under its middle, and nothing beside it.
    GUILayer* layer = eye->QueryComponent<GUILayer>();
    ASSERT_NE(nullptr, layer);
    EXPECT_EQ(text, layer->HitTest(Vector3f(rect.x + rect.width / 2, rect.y + rect.height / 2, 0)));
    EXPECT_EQ(nullptr, layer->HitTest(Vector3f(rect.x - 5, rect.y + rect.height / 2, 0)));

    // Right alignment, set by a script, moves the lines inside the block, not the block.
    RegisterZizavEngineTextRenderingModule();
    auto* script = static_cast<ZizavEngine::GUIText*>(Scripting::ScriptingWrapperFor(text));
    ASSERT_NE(nullptr, script);
    ASSERT_TRUE(harness.Step([&] { script->set_alignment(2); }));
    ASSERT_TRUE(harness.Frames(1));
    const Rectf aligned = text->ComputeScreenRect(cameraRect);
    EXPECT_EQ(rect.x, aligned.x);
    EXPECT_EQ(rect.width, aligned.width);
    const ScreenBox right = GreenInside(plat::LastPresentedFrame(), box, 8);
    ASSERT_GT(right.count, 20);
    EXPECT_LE(right.right, box.right + 2);
    EXPECT_GE(right.left, box.left - 2);

    // A script's pixel offset moves the snapped block by whole pixels.
    ASSERT_TRUE(harness.Step([&] { script->set_pixelOffset(ZizavEngine::Vector2 {-40, 0}); }));
    EXPECT_EQ(rect.x - 40, text->ComputeScreenRect(cameraRect).x);

    // Not snapped to pixels, the block scales with the transform and the font's pixel scale.
    const float pixelScale = TextRendering::GetBuiltinFont()->GetPrivate().m_PixelScale;
    ASSERT_TRUE(harness.Step([&] {
        text->SetPixelCorrect(false);
        text->SetAlignment(0);
        text->GetGameObject().GetTransform().SetLocalScale(Vector3f(0.1f, 0.1f, 1));
    }));
    ASSERT_TRUE(harness.Frames(1));
    const Rectf scaled = text->ComputeScreenRect(cameraRect);
    EXPECT_NEAR(float(frame.width) * rect.width * 0.1f * pixelScale * 0.05f, scaled.width, 0.03f * scaled.width);
    EXPECT_NEAR((scaled.x + scaled.width / 2) / float(frame.width), 0.5f, 2.0f / float(frame.width));
    const ScreenBox scaledBox = boxOf(scaled);
    const ScreenBox scaledInk = GreenInside(plat::LastPresentedFrame(), scaledBox, 8);
    ASSERT_GT(scaledInk.count, 20);
    EXPECT_GE(scaledInk.left, scaledBox.left - 2);
    EXPECT_LE(scaledInk.right, scaledBox.right + 2);
    EXPECT_GE(scaledInk.top, scaledBox.top - 2);
    EXPECT_LE(scaledInk.bottom, scaledBox.bottom + 2);

    ASSERT_TRUE(harness.Step([&] { text->SetEnabled(false); }));
    ASSERT_TRUE(harness.Frames(1));
    EXPECT_EQ(0, GreenInside(plat::LastPresentedFrame(), box, 8).count);
}

// Characters at a size that does not fit make the dynamic texture grow; the texture is emptied
// and refilled, and the text meshes that used it are made again against the new packing.
// A full texture grows for what this frame asked for too: four glyphs of 120 pixels, then many
// of 40 that no longer fit; the packing area follows the larger glyphs of the frame.
TEST_F(TextStartup, AFullFontTextureGrowsForTheLargestGlyphOfTheFrame)
{
    TextRendering::FontPrivate& builtin = TextRendering::GetBuiltinFont()->GetPrivate();
    auto* font = CreateObjectOfType<TextRendering::Font>();
    TextRendering::FontPrivate& p = font->GetPrivate();
    p.m_ConvertCase = TextRendering::Font::kDynamicFont;
    p.m_FontNames.push_back(EngineString("Growth Face"));
    font->m_FontSize = 16;
    p.m_FontData = builtin.m_FontData;
    auto* texture = CreateObjectOfType<Texture2D>();
    texture->Reset();
    font->m_Texture = texture;
    ASSERT_TRUE(Harness().Step([&] { font->OnLoaded(0); }));
    ASSERT_EQ(256, p.m_TexWidth);
    ASSERT_EQ(256, p.m_TexHeight);
    ASSERT_EQ(128, p.m_PackingArea);

    const std::vector<uint16_t> large = {'W', 'M', 'Q', 'O'};
    std::vector<uint16_t> small;
    for (char c = 'A'; c <= 'Z'; ++c)
        small.push_back(uint16_t(c));
    for (char c = 'a'; c <= 'z'; ++c)
        small.push_back(uint16_t(c));
    for (char c = '0'; c <= '9'; ++c)
        small.push_back(uint16_t(c));
    ASSERT_TRUE(Harness().Step([&] {
        EXPECT_TRUE(TextRendering::CacheFontForText(p, large.data(), int(large.size()), 120, 1.0f, 0, nullptr));
        // The large glyphs fit the first texture.
        EXPECT_EQ(256, p.m_TexWidth);
        EXPECT_EQ(256, p.m_TexHeight);
        EXPECT_TRUE(TextRendering::CacheFontForText(p, small.data(), int(small.size()), 40, 1.0f, 0, nullptr));
    }));
    // Grown twice to hold both sizes, with an area for glyphs of 120: next power of two of 480.
    EXPECT_EQ(512, p.m_TexWidth);
    EXPECT_EQ(512, p.m_TexHeight);
    EXPECT_EQ(512, p.m_PackingArea);
    for (uint16_t c : large)
        EXPECT_TRUE(TextRendering::HasCharacterInCache(p, c, 120, 0, 1.0f, nullptr)) << char(c);
    for (uint16_t c : small)
        EXPECT_TRUE(TextRendering::HasCharacterInCache(p, c, 40, 0, 1.0f, nullptr)) << char(c);
    TextRendering::ClearTextMeshCache();
    DestroySingleObject(font);
    DestroySingleObject(texture);
}

// A texture at the largest size that fills up once more refuses the request with one error and
// stays at that size.
TEST_F(TextStartup, AFontTextureThatWouldPassTheLargestSizeRefusesTheRequest)
{
    TextRendering::FontPrivate& builtin = TextRendering::GetBuiltinFont()->GetPrivate();
    auto* font = CreateObjectOfType<TextRendering::Font>();
    font->SetName("Crowded Face");
    TextRendering::FontPrivate& p = font->GetPrivate();
    p.m_ConvertCase = TextRendering::Font::kDynamicFont;
    p.m_FontNames.push_back(EngineString("Crowded Face"));
    // Tiles of 8 pixels over the largest texture: no glyph of 500 pixels finds room.
    font->m_FontSize = 1;
    p.m_FontData = builtin.m_FontData;
    p.m_TexWidth = p.m_TexHeight = 4096;
    auto* texture = CreateObjectOfType<Texture2D>();
    texture->Reset();
    font->m_Texture = texture;
    ASSERT_TRUE(Harness().Step([&] { font->OnLoaded(0); }));
    ASSERT_EQ(8, p.m_PackingArea);
    const uint16_t text[] = {'W'};
    bool cached = true;
    std::vector<std::string> errors;
    ASSERT_TRUE(Harness().Step([&] {
        ScopedLogCapture log;
        cached = TextRendering::CacheFontForText(p, text, 1, 500, 1.0f, 0, nullptr);
        errors = log.Errors();
    }));
    EXPECT_FALSE(cached);
    EXPECT_EQ(std::vector<std::string> {"Failed to update dynamic font (Crowded Face) texture; all the needed characters do not fit onto a "
                                        "single texture (max size 4096). Try using less text or a smaller font size."},
        errors);
    EXPECT_EQ(4096, p.m_TexWidth);
    EXPECT_EQ(4096, p.m_TexHeight);
    EXPECT_FALSE(TextRendering::HasCharacterInCache(p, 'W', 500, 0, 1.0f, nullptr));
    TextRendering::ClearTextMeshCache();
    DestroySingleObject(font);
    DestroySingleObject(texture);
}

TEST_F(TextStartup, ADynamicFontTextureGrowsAndTheTextMeshesAreRebuilt)
{
    plat::testing::LifecycleHarness& harness = Harness();
    // The board, whose scene nothing but its labels draws in.
    ASSERT_TRUE(LoadScene(harness, Manifest::Text::kBoardScene));
    TextRendering::Font* font = TextRendering::GetBuiltinFont();
    ASSERT_NE(nullptr, font);
    TextRendering::FontPrivate& p = font->GetPrivate();
    GameObject* label = FindRoot(Manifest::Text::kBoardLabels[0].name);
    ASSERT_NE(nullptr, label);
    Mesh* mesh = label->QueryComponent<TextRenderingPrivate::TextMesh>()->GetMesh();
    ASSERT_GT(mesh->GetVertexCount(), 4u);
    std::vector<float> before(size_t(mesh->GetVertexCount()) * 2);
    mesh->ExtractTexCoords(0, before.data(), 2);
    const int area = p.m_TexWidth * p.m_TexHeight;

    std::vector<uint16_t> text;
    for (char c = 'A'; c <= 'Z'; ++c)
        text.push_back(uint16_t(c));
    for (char c = 'a'; c <= 'z'; ++c)
        text.push_back(uint16_t(c));
    ASSERT_TRUE(harness.Step([&] { EXPECT_TRUE(TextRendering::CacheFontForText(p, text.data(), int(text.size()), 100, 1.0f, 0, nullptr)); }));
    EXPECT_GT(p.m_TexWidth * p.m_TexHeight, area);
    Texture* texture = TextRendering::GetFontTexture(p);
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(p.m_TexWidth, texture->GetDataWidth());
    EXPECT_EQ(p.m_TexHeight, texture->GetDataHeight());
    for (uint16_t c : text)
        EXPECT_TRUE(TextRendering::HasCharacterInCache(p, c, 100, 0, 1.0f, nullptr)) << char(c);

    // The label's glyphs were packed anew: its texture coordinates moved.
    ASSERT_EQ(before.size(), size_t(mesh->GetVertexCount()) * 2);
    std::vector<float> after(before.size());
    mesh->ExtractTexCoords(0, after.data(), 2);
    EXPECT_NE(before, after);
    EXPECT_TRUE(TextRendering::HasCharacterInCache(p, 'L', 0, 0, 1.0f, nullptr));

    // And it still draws its glyphs inside its layout.
    ASSERT_TRUE(harness.Frames(2));
    GameObject* eye = FindRoot(Manifest::Text::kBoardCamera);
    ASSERT_NE(nullptr, eye);
    const Camera* camera = eye->QueryComponent<Camera>();
    ASSERT_NE(nullptr, camera);
    {
        const plat::CapturedFrame frame = plat::LastPresentedFrame();
        const ScreenBox box = ProjectBox(*camera, label->QueryComponent<MeshRenderer>()->GetWorldAABB(), int(frame.height));
        const ScreenBox ink = InkInside(frame, box, 6, nullptr);
        EXPECT_GT(ink.count, 5);
        EXPECT_GE(ink.left, box.left - 2);
        EXPECT_LE(ink.right, box.right + 2);
    }
}

// A character no face has is packed empty, with no advance; bold comes from the bold face the
// built-in font names as its fallback; damaged font bytes are refused with the message and the
// font keeps working from the other faces.
TEST_F(TextStartup, MissingCharactersFallBackAndDamagedFontBytesAreRefused)
{
    TextRendering::Font* font = TextRendering::GetBuiltinFont();
    ASSERT_NE(nullptr, font);
    TextRendering::FontPrivate& p = font->GetPrivate();
    const uint16_t missing[] = {0x4E2D};
    ASSERT_TRUE(TextRendering::CacheFontForText(p, missing, 1, 0, 1.0f, 0, nullptr));
    EXPECT_TRUE(TextRendering::HasCharacterInCache(p, missing[0], 0, 0, 1.0f, nullptr));
    EXPECT_EQ(0.0f, TextRendering::GetCharacterAdvance(p, missing[0], 0, 0, 1.0f, nullptr));
    const uint16_t wide[] = {'W'};
    ASSERT_TRUE(TextRendering::CacheFontForText(p, wide, 1, 0, 1.0f, 0, nullptr));
    ASSERT_TRUE(TextRendering::CacheFontForText(p, wide, 1, 0, 1.0f, 1, nullptr));
    const float regular = TextRendering::GetCharacterAdvance(p, 'W', 0, 0, 1.0f, nullptr);
    const float bold = TextRendering::GetCharacterAdvance(p, 'W', 0, 1, 1.0f, nullptr);
    EXPECT_GT(regular, 0.0f);
    EXPECT_GT(bold, regular);

    for (const size_t kept : {size_t(0), size_t(12), size_t(2000)})
    {
        SCOPED_TRACE(kept);
        auto* broken = CreateObjectOfType<TextRendering::Font>();
        TextRendering::FontPrivate& b = broken->GetPrivate();
        b.m_ConvertCase = TextRendering::Font::kDynamicFont;
        b.m_FontNames.push_back(EngineString("Broken Face"));
        broken->m_FontSize = 16;
        b.m_FontData.assign(p.m_FontData.begin(), p.m_FontData.begin() + long(std::min(kept, p.m_FontData.size())));
        if (kept == 12)
            std::fill(b.m_FontData.begin() + 4, b.m_FontData.end(), uint8_t(0xFF));
        {
            ScopedLogCapture log;
            broken->OnLoaded(0);
            if (kept != 0)
            {
                EXPECT_NE(log.Errors().end(), std::find(log.Errors().begin(), log.Errors().end(), "Failed to load font from memory"));
            }
        }
        EXPECT_TRUE(b.m_FaceCache.empty() || b.m_FaceCache.begin()->second == nullptr || kept == 0);
        // Without a texture of its own nothing can be packed, and nothing breaks.
        EXPECT_FALSE(TextRendering::CacheFontForText(b, wide, 1, 0, 1.0f, 0, nullptr));
        DestroySingleObject(broken);
    }
}

// Scripts lay text out through the text generator and read its vertices, characters and lines.
TEST_F(TextStartup, ScriptsLayOutTextThroughTheTextGenerator)
{
    RegisterZizavEngineTextRenderingModule();
    TextRendering::Font* font = TextRendering::GetBuiltinFont();
    ASSERT_NE(nullptr, font);
    auto* generator = plat::do2rur::New<ZizavEngine::TextGenerator>();
    ZizavEngine::TextGenerationSettings settings {};
    settings.font = static_cast<ZizavEngine::Font*>(Scripting::ScriptingWrapperFor(font));
    ASSERT_NE(nullptr, settings.font);
    settings.color = ZizavEngine::Color {1, 1, 1, 1};
    settings.fontSize = 32;
    settings.lineSpacing = 1;
    settings.richText = true;
    settings.scaleFactor = 1;
    settings.textAnchor = 0;
    settings.verticalOverflow = 1;
    settings.horizontalOverflow = 0;
    settings.generationExtents = ZizavEngine::Vector2 {200, 100};
    settings.pivot = ZizavEngine::Vector2 {0, 1};
    EXPECT_EQ(0, generator->get_lineCount());
    const char* text = "one two <b>three</b> four";
    ASSERT_TRUE(generator->Populate(System::String::New(text), settings));
    const int length = int(std::strlen(text));
    EXPECT_EQ(length + 1, generator->get_characterCount());
    EXPECT_GE(generator->get_lineCount(), 2);

    auto* vertices = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::UIVertex>>();
    auto* characters = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::UICharInfo>>();
    auto* lines = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::UILineInfo>>();
    generator->GetVertices(vertices);
    generator->GetCharacters(characters);
    generator->GetLines(lines);
    EXPECT_EQ(4 * length + 4, vertices->Count());
    EXPECT_EQ(length + 1, characters->Count());
    ASSERT_EQ(generator->get_lineCount(), lines->Count());
    // Wrapped inside the width, later lines lower (y up), the first character at the left edge.
    for (int i = 0; i < vertices->Count(); ++i)
        EXPECT_LE((*vertices)[i].position.x, 200.5f) << i;
    EXPECT_LT((*lines)[1].topY, (*lines)[0].topY);
    EXPECT_NEAR(0.0f, (*characters)[0].cursorPos.x, 1.0f);
    EXPECT_EQ(0, (*lines)[0].startCharIdx);
    generator->Dispose();

    EXPECT_THROW(generator->get_lineCount(), plat::do2rur::ManagedException);
}
}

namespace
{
ZizavEngine::TextGenerationSettings GeneratorSettings(ZizavEngine::Font* font)
{
    ZizavEngine::TextGenerationSettings settings {};
    settings.font = font;
    settings.color = ZizavEngine::Color {1, 1, 1, 1};
    settings.lineSpacing = 1;
    settings.richText = true;
    settings.scaleFactor = 1;
    settings.verticalOverflow = 1;
    settings.generationExtents = ZizavEngine::Vector2 {200, 100};
    settings.pivot = ZizavEngine::Vector2 {0, 1};
    return settings;
}

int s_RebuiltCount = 0;
ZizavEngine::Font* s_RebuiltFont = nullptr;
int s_OwnCallbackCount = 0;
void CountRebuilt(ZizavEngine::Font* font)
{
    ++s_RebuiltCount;
    s_RebuiltFont = font;
}
void CountOwnRebuilt()
{
    ++s_OwnCallbackCount;
}
}

// A generator lays out again only for a new text or settings that differ beyond the rounding of
// floats; generateOutOfBounds takes no part in the comparison.
TEST_F(TextStartup, TheTextGeneratorReusesItsLastResultForEqualSettings)
{
    RegisterZizavEngineTextRenderingModule();
    auto* font = static_cast<ZizavEngine::Font*>(Scripting::ScriptingWrapperFor(TextRendering::GetBuiltinFont()));
    ASSERT_NE(nullptr, font);
    auto* generator = plat::do2rur::New<ZizavEngine::TextGenerator>();
    ASSERT_NE(nullptr, generator->m_Verts);
    EXPECT_GE(generator->m_Verts->Capacity(), 51 * 4);
    EXPECT_GE(generator->m_Characters->Capacity(), 51);
    EXPECT_GE(generator->m_Lines->Capacity(), 20);
    System::String* text = System::String::New("reuse me");
    const ZizavEngine::TextGenerationSettings settings = GeneratorSettings(font);
    ASSERT_TRUE(generator->Populate(text, settings));
    EXPECT_EQ(int(std::strlen("reuse me")), generator->get_characterCountVisible());
    ZizavEngine::TextGenerator::Vertices* verts = generator->get_verts();
    EXPECT_EQ(4 * 9, verts->Count());
    EXPECT_EQ(9, generator->get_characters()->Count());
    EXPECT_EQ(1, generator->get_lines()->Count());
    EXPECT_TRUE(generator->m_CachedVerts && generator->m_CachedCharacters && generator->m_CachedLines);

    struct Case
    {
        const char* what;
        void (*change)(ZizavEngine::TextGenerationSettings&);
        bool reused;
    };
    const Case cases[] = {
        {"the same", [](ZizavEngine::TextGenerationSettings&) {}, true},
        {"out of bounds only", [](ZizavEngine::TextGenerationSettings& s) { s.generateOutOfBounds = !s.generateOutOfBounds; }, true},
        {"colour within the tolerance", [](ZizavEngine::TextGenerationSettings& s) { s.color.r -= 1e-9f; }, true},
        {"colour", [](ZizavEngine::TextGenerationSettings& s) { s.color.r = 0.5f; }, false},
        {"size", [](ZizavEngine::TextGenerationSettings& s) { s.fontSize = 20; }, false},
        {"extents", [](ZizavEngine::TextGenerationSettings& s) { s.generationExtents.x = 150; }, false},
        {"pivot", [](ZizavEngine::TextGenerationSettings& s) { s.pivot.y = 0; }, false},
        {"rich text", [](ZizavEngine::TextGenerationSettings& s) { s.richText = false; }, false},
        {"no font", [](ZizavEngine::TextGenerationSettings& s) { s.font = nullptr; }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        generator->Invalidate();
        ASSERT_TRUE(generator->Populate(text, settings));
        generator->get_verts();
        ZizavEngine::TextGenerationSettings changed = settings;
        c.change(changed);
        EXPECT_EQ(c.reused, changed.Equals(settings));
        generator->Populate(System::String::New("reuse me"), changed);
        // A new generation marks the lists for refilling.
        EXPECT_EQ(c.reused, generator->m_CachedVerts);
    }

    // Invalidate generates again even for the same input.
    ASSERT_TRUE(generator->Populate(text, settings));
    generator->get_lines();
    generator->Invalidate();
    ASSERT_TRUE(generator->Populate(text, settings));
    EXPECT_FALSE(generator->m_CachedLines);
    generator->Dispose();
}

// No font fails with its flag and no log; a non-dynamic font has its size, style and best fit
// cleared with a warning each time it actually generates, and lays out at its own size.
TEST_F(TextStartup, TheTextGeneratorRefusesMissingFontsAndCorrectsSettingsOfFixedFonts)
{
    RegisterZizavEngineTextRenderingModule();
    auto* generator = plat::do2rur::New<ZizavEngine::TextGenerator>();
    {
        ScopedLogCapture log;
        EXPECT_EQ(ZizavEngine::TextGenerator::kErrorNoFont, generator->PopulateWithError(System::String::New("x"), GeneratorSettings(nullptr)));
        EXPECT_FALSE(generator->PopulateWithErrors(System::String::New("y"), GeneratorSettings(nullptr), nullptr));
        EXPECT_TRUE(log.Logs().empty());
    }

    // A new script font is an empty engine font of its own, which is not dynamic.
    auto* fixed = plat::do2rur::New<ZizavEngine::Font>();
    ASSERT_TRUE(fixed->HasLiveNativeObject());
    EXPECT_FALSE(fixed->get_dynamic());
    auto* native = static_cast<TextRendering::Font*>(fixed->GetCachedPtr());
    EXPECT_EQ(fixed, Scripting::ScriptingWrapperFor(native));

    ZizavEngine::TextGenerationSettings settings = GeneratorSettings(fixed);
    settings.fontSize = 12;
    settings.fontStyle = 1;
    settings.resizeTextForBestFit = true;
    const ZizavEngine::TextGenerationSettings validated = ZizavEngine::TextGenerator::ValidatedSettings(settings);
    EXPECT_EQ(0, validated.fontSize);
    EXPECT_EQ(0, validated.fontStyle);
    EXPECT_FALSE(validated.resizeTextForBestFit);
    {
        ScopedLogCapture log;
        generator->Populate(System::String::New("abc"), settings);
        generator->Populate(System::String::New("abc"), settings);
        int warnings = 0;
        for (const CapturedLog& entry : log.Logs())
            warnings += entry.message.find("is not dynamic") != std::string::npos ? 1 : 0;
        // Two warnings for the one generation; the reused result logs nothing.
        EXPECT_EQ(2, warnings);
    }
    // A dynamic font keeps them.
    ZizavEngine::TextGenerationSettings dynamic = settings;
    dynamic.font = static_cast<ZizavEngine::Font*>(Scripting::ScriptingWrapperFor(TextRendering::GetBuiltinFont()));
    const ZizavEngine::TextGenerationSettings kept = ZizavEngine::TextGenerator::ValidatedSettings(dynamic);
    EXPECT_EQ(12, kept.fontSize);
    EXPECT_TRUE(kept.resizeTextForBestFit);

    // Preferred sizes lay out unbounded: a longer text is wider.
    dynamic.resizeTextForBestFit = false;
    dynamic.fontStyle = 0;
    dynamic.fontSize = 20;
    dynamic.generationExtents = ZizavEngine::Vector2 {10, 10};
    const float shortWidth = generator->GetPreferredWidth(System::String::New("ab"), dynamic);
    const float longWidth = generator->GetPreferredWidth(System::String::New("ab ab ab ab"), dynamic);
    EXPECT_GT(shortWidth, 10.0f);
    EXPECT_GT(longWidth, shortWidth * 2);
    EXPECT_GT(generator->GetPreferredHeight(System::String::New("ab\nab\nab"), dynamic), 2 * generator->GetPreferredHeight(System::String::New("ab"), dynamic));
    generator->Dispose();
}

// A rebuilt glyph texture reaches the script side by name: the static event hears the font,
// then the font's own callback runs.
TEST_F(TextStartup, ARebuiltFontTextureRaisesTheScriptEvent)
{
    RegisterZizavEngineTextRenderingModule();
    // The module's assembly joins after the boot: as a script load would, the modules' tables
    // are built again so that they find it.
    RunScriptingClassCacheBuilds();
    TextRendering::FontPrivate& builtin = TextRendering::GetBuiltinFont()->GetPrivate();
    auto* font = CreateObjectOfType<TextRendering::Font>();
    TextRendering::FontPrivate& p = font->GetPrivate();
    p.m_ConvertCase = TextRendering::Font::kDynamicFont;
    p.m_FontNames.push_back(EngineString("Event Face"));
    font->m_FontSize = 16;
    p.m_FontData = builtin.m_FontData;
    // A small texture of its own, so large characters make it grow.
    auto* texture = CreateObjectOfType<Texture2D>();
    texture->Reset();
    font->m_Texture = texture;
    p.m_TexWidth = p.m_TexHeight = 64;
    auto* wrapper = static_cast<ZizavEngine::Font*>(Scripting::ScriptingWrapperFor(font));
    ASSERT_NE(nullptr, wrapper);
    wrapper->m_FontTextureRebuildCallback = ZizavEngine::Font::FontTextureRebuildCallback::Bind<&CountOwnRebuilt>();
    auto* listener = ZizavEngine::Font::TextureRebuiltAction::Bind<&CountRebuilt>();
    ZizavEngine::Font::add_textureRebuilt(listener);
    s_RebuiltCount = s_OwnCallbackCount = 0;
    s_RebuiltFont = nullptr;

    font->OnLoaded(0);
    EXPECT_EQ(1, s_RebuiltCount);
    EXPECT_EQ(1, s_OwnCallbackCount);
    EXPECT_EQ(wrapper, s_RebuiltFont);

    // Growing the texture for characters that do not fit is a rebuild too.
    std::vector<uint16_t> text;
    for (char c = 'A'; c <= 'Z'; ++c)
        text.push_back(uint16_t(c));
    ASSERT_TRUE(Harness().Step([&] { EXPECT_TRUE(TextRendering::CacheFontForText(p, text.data(), int(text.size()), 120, 1.0f, 0, nullptr)); }));
    EXPECT_GE(s_RebuiltCount, 2);
    EXPECT_EQ(s_RebuiltCount, s_OwnCallbackCount);

    ZizavEngine::Font::remove_textureRebuilt(listener);
    font->OnLoaded(0);
    EXPECT_EQ(s_OwnCallbackCount - 1, s_RebuiltCount);
    DestroySingleObject(font);
    DestroySingleObject(texture);
}

// Best fit settles on the largest size between the limits at which the text fits its box: the
// same layout as that size asked for directly; below the smallest it stays at the smallest, and
// with both overflows free it is off.
TEST_F(TextStartup, BestFitLaysTheTextOutAtTheLargestSizeThatFitsItsBox)
{
    RegisterZizavEngineTextRenderingModule();
    auto* font = static_cast<ZizavEngine::Font*>(Scripting::ScriptingWrapperFor(TextRendering::GetBuiltinFont()));
    ASSERT_NE(nullptr, font);
    System::String* word = System::String::New("Cobblecart");
    auto* measure = plat::do2rur::New<ZizavEngine::TextGenerator>();
    std::map<int, float> widths;
    for (int size = 10; size <= 40; ++size)
    {
        ZizavEngine::TextGenerationSettings one = GeneratorSettings(font);
        one.fontSize = size;
        widths[size] = measure->GetPreferredWidth(word, one);
    }
    measure->Dispose();
    ASSERT_LT(widths[23], widths[24]);
    ASSERT_LT(widths[10], widths[40]);

    // Lays the word out in a box of the given width and answers the vertices and the first line.
    const auto layOut = [&](float boxWidth, int fontSize, bool bestFit, int horizontalOverflow, std::vector<Vector3f>& positions, int& lineHeight) {
        ZizavEngine::TextGenerationSettings settings = GeneratorSettings(font);
        settings.fontSize = fontSize;
        settings.resizeTextForBestFit = bestFit;
        settings.resizeTextMinSize = 10;
        settings.resizeTextMaxSize = 40;
        settings.horizontalOverflow = horizontalOverflow;
        settings.generationExtents = ZizavEngine::Vector2 {boxWidth, 100};
        auto* generator = plat::do2rur::New<ZizavEngine::TextGenerator>();
        ASSERT_TRUE(generator->Populate(word, settings));
        auto* vertices = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::UIVertex>>();
        auto* lines = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::UILineInfo>>();
        generator->GetVertices(vertices);
        generator->GetLines(lines);
        positions.clear();
        for (int i = 0; i < vertices->Count(); ++i)
            positions.push_back(Vector3f((*vertices)[i].position.x, (*vertices)[i].position.y, (*vertices)[i].position.z));
        ASSERT_GE(lines->Count(), 1);
        lineHeight = (*lines)[0].height;
        generator->Dispose();
    };
    const struct
    {
        const char* what;
        float boxWidth;
        int horizontalOverflow;
        int expectedSize;
    } cases[] = {
        {"a box that holds it at 23", widths[23], 0, 23},
        {"a box that holds even the largest", widths[40] + 50, 0, 40},
        {"a box too narrow for the smallest", widths[10] - 5, 0, 10},
        {"both overflows free", widths[23], 1, 32},
    };
    for (const auto& c : cases)
    {
        std::vector<Vector3f> fitted, direct;
        int fittedHeight = 0, directHeight = 0;
        layOut(c.boxWidth, 32, true, c.horizontalOverflow, fitted, fittedHeight);
        layOut(c.boxWidth, c.expectedSize, false, c.horizontalOverflow, direct, directHeight);
        EXPECT_EQ(directHeight, fittedHeight) << c.what;
        ASSERT_EQ(direct.size(), fitted.size()) << c.what;
        for (size_t i = 0; i < direct.size(); ++i)
        {
            EXPECT_FLOAT_EQ(direct[i].x, fitted[i].x) << c.what << " vertex " << i;
            EXPECT_FLOAT_EQ(direct[i].y, fitted[i].y) << c.what << " vertex " << i;
        }
    }
}

// The generator anchors its text by the extents it was given; a free horizontal overflow with
// updated bounds anchors by the text's own width instead.
TEST_F(TextStartup, TheTextGeneratorAnchorsByItsExtentsOrByTheTextsOwnWidth)
{
    RegisterZizavEngineTextRenderingModule();
    auto* font = static_cast<ZizavEngine::Font*>(Scripting::ScriptingWrapperFor(TextRendering::GetBuiltinFont()));
    ASSERT_NE(nullptr, font);
    struct Bounds
    {
        float minX, maxX, minY, maxY, extentsWidth;
    };
    const auto layOut = [&](const char* text, int anchor, ZizavEngine::Vector2 pivot, ZizavEngine::Vector2 extents, int horizontalOverflow, bool updateBounds) {
        ZizavEngine::TextGenerationSettings settings = GeneratorSettings(font);
        settings.fontSize = 20;
        settings.textAnchor = anchor;
        settings.pivot = pivot;
        settings.generationExtents = extents;
        settings.horizontalOverflow = horizontalOverflow;
        settings.updateBounds = updateBounds;
        auto* generator = plat::do2rur::New<ZizavEngine::TextGenerator>();
        Bounds b {FLT_MAX, -FLT_MAX, FLT_MAX, -FLT_MAX, 0};
        if (!generator->Populate(System::String::New(text), settings))
            return b;
        auto* vertices = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::UIVertex>>();
        generator->GetVertices(vertices);
        for (int i = 0; i < vertices->Count(); ++i)
        {
            const ZizavEngine::Vector3& p = (*vertices)[i].position;
            b.minX = std::min(b.minX, p.x), b.maxX = std::max(b.maxX, p.x);
            b.minY = std::min(b.minY, p.y), b.maxY = std::max(b.maxY, p.y);
        }
        b.extentsWidth = generator->get_rectExtents().m_Width;
        generator->Dispose();
        return b;
    };

    // Middle centre about the middle of a 200 x 100 box: the text sits on the origin.
    const Bounds centred = layOut("Cobble", 4, {0.5f, 0.5f}, {200, 100}, 0, false);
    EXPECT_NEAR(0.0f, (centred.minX + centred.maxX) / 2, 1.5f);
    EXPECT_NEAR(0.0f, (centred.minY + centred.maxY) / 2, 6.0f);
    EXPECT_LT(centred.maxX - centred.minX, 200.0f);

    // A right-anchored line longer than its 40-wide box, overflowing freely.
    const char* longLine = "a line far wider than its box";
    const Bounds own = layOut(longLine, 2, {0, 1}, {40, 100}, 1, true);
    const Bounds box = layOut(longLine, 2, {0, 1}, {40, 100}, 1, false);
    EXPECT_GT(own.extentsWidth, 40.0f);
    EXPECT_NEAR(0.0f, own.minX, 2.0f);
    EXPECT_NEAR(own.extentsWidth, own.maxX, 2.0f);
    EXPECT_FLOAT_EQ(40.0001f, box.extentsWidth);
    EXPECT_NEAR(40.0f, box.maxX, 2.0f);
    EXPECT_LT(box.minX, -40.0f);
}

// A script colour reaches the text mesh clamped and rounded to bytes; the results of a generator
// go only into a list.
TEST_F(TextStartup, TextScriptsClampColoursToBytesAndRefuseAMissingResultsList)
{
    RegisterZizavEngineTextRenderingModule();
    plat::testing::LifecycleHarness& harness = Harness();
    TextRenderingPrivate::TextMesh* text = nullptr;
    ASSERT_TRUE(harness.Step([&] {
        GameObject& holder = CreateGameObjectWithComponents("ColourProbe", "Transform", nullptr);
        text = static_cast<TextRenderingPrivate::TextMesh*>(AddComponent(holder, TypeOf<TextRenderingPrivate::TextMesh>()));
    }));
    ASSERT_NE(nullptr, text);
    auto* script = static_cast<ZizavEngine::TextMesh*>(Scripting::ScriptingWrapperFor(text));
    ASSERT_NE(nullptr, script);
    script->set_color(ZizavEngine::Color {1.2f, -0.1f, 0.5f, 1});
    const ColorRGBA32 stored = text->GetColor();
    EXPECT_EQ(255, int(stored.r));
    EXPECT_EQ(0, int(stored.g));
    EXPECT_EQ(128, int(stored.b));
    EXPECT_EQ(255, int(stored.a));
    const ZizavEngine::Color back = script->get_color();
    EXPECT_FLOAT_EQ(128 / 255.0f, back.b);
    EXPECT_FLOAT_EQ(0.0f, back.g);
    DestroyObjectImmediate(&text->GetGameObject());

    auto* generator = plat::do2rur::New<ZizavEngine::TextGenerator>();
    std::string raised;
    try
    {
        generator->GetVertices(nullptr);
    }
    catch (const plat::do2rur::ManagedException& e)
    {
        System::String* message = e.Get()->get_Message();
        raised = std::string(do2rur_class_get_name(do2rur_object_get_class(e.Get()))) + ": " + (message != nullptr ? message->ToUtf8() : "");
    }
    EXPECT_EQ("ArgumentException: The results list cannot be null", raised);
    generator->Dispose();
}

namespace
{
Zizav::Component* s_Victim = nullptr;
uint32_t s_RestrictionsHeard = 0;
void DestroyVictimAtOnce(ZizavEngine::Font*)
{
    s_RestrictionsHeard = GetExecutionRestrictions();
    if (s_Victim != nullptr)
        DestroyObjectImmediate(s_Victim);
}
}

// A script that hears the font texture rebuilt while a text is laid out cannot destroy a
// component at once (it could be the text's own); the refusal is logged and the component stays.
TEST_F(TextStartup, AFontRebuiltDuringTextLayoutRefusesImmediateDestruction)
{
    RegisterZizavEngineTextRenderingModule();
    RunScriptingClassCacheBuilds();
    TextRendering::FontPrivate& builtin = TextRendering::GetBuiltinFont()->GetPrivate();
    auto* font = CreateObjectOfType<TextRendering::Font>();
    TextRendering::FontPrivate& p = font->GetPrivate();
    p.m_ConvertCase = TextRendering::Font::kDynamicFont;
    p.m_FontNames.push_back(EngineString("Restricted Face"));
    font->m_FontSize = 16;
    p.m_FontData = builtin.m_FontData;
    auto* texture = CreateObjectOfType<Texture2D>();
    texture->Reset();
    font->m_Texture = texture;
    p.m_TexWidth = p.m_TexHeight = 64;
    font->OnLoaded(0);

    GameObject& holder = CreateGameObjectWithComponents("RebuildVictim", "Transform", nullptr);
    s_Victim = AddComponent(holder, TypeOf<MeshRenderer>());
    ASSERT_NE(nullptr, s_Victim);
    const int victimID = s_Victim->GetInstanceID();
    auto* listener = ZizavEngine::Font::TextureRebuiltAction::Bind<&DestroyVictimAtOnce>();
    ZizavEngine::Font::add_textureRebuilt(listener);
    s_RestrictionsHeard = 0;

    std::vector<uint16_t> text;
    for (char c = 'A'; c <= 'Z'; ++c)
        text.push_back(uint16_t(c));
    int refusals = 0;
    ASSERT_TRUE(Harness().Step([&] {
        ScopedLogCapture log;
        const TextRendering::CachedTextMesh& entry = TextRendering::GetTextRenderingModule().GetGeneratedTextMesh(
            text.data(), int(text.size()), font, 0, 0, 0, 4, 1, false, false, ColorRGBA32(255, 255, 255, 255), 1, 120, 0);
        EXPECT_NE(nullptr, entry.mesh);
        for (const CapturedLog& logged : log.Logs())
            refusals += logged.message.find("Destroying components immediately is not permitted") != std::string::npos ? 1 : 0;
    }));
    ZizavEngine::Font::remove_textureRebuilt(listener);
    s_Victim = nullptr;

    EXPECT_NE(0u, s_RestrictionsHeard & kDisableImmediateDestruction);
    EXPECT_GE(refusals, 1);
    EXPECT_EQ(0u, GetExecutionRestrictions() & kDisableImmediateDestruction);
    Object* survivor = Object::IDToPointer(victimID);
    ASSERT_NE(nullptr, survivor);
    EXPECT_EQ(&holder, static_cast<Zizav::Component*>(survivor)->GetGameObjectPtr());
    TextRendering::ClearTextMeshCache();
    DestroyObjectImmediate(&holder);
    DestroySingleObject(font);
    DestroySingleObject(texture);
}

namespace
{
std::atomic<int> s_ConcurrentHeard {0};
void HearConcurrently(ZizavEngine::Font*)
{
    ++s_ConcurrentHeard;
}
}

// Listeners added from two threads at once are all kept.
TEST_F(TextStartup, TextureRebuiltListenersAddedFromTwoThreadsAreAllKept)
{
    RegisterZizavEngineTextRenderingModule();
    ZizavEngine::Font::TextureRebuiltAction* before = ZizavEngine::Font::textureRebuilt;
    ZizavEngine::Font::textureRebuilt = nullptr;
    constexpr int kEach = 300;
    std::atomic<int> ready {0};
    const auto addMany = [&] {
        Do2rurThread* thread = do2rur_thread_attach(do2rur_domain_get());
        ++ready;
        while (ready.load() < 2)
        {
        }
        for (int i = 0; i < kEach; ++i)
            ZizavEngine::Font::add_textureRebuilt(ZizavEngine::Font::TextureRebuiltAction::Bind<&HearConcurrently>());
        do2rur_thread_detach(thread);
    };
    std::thread first(addMany), second(addMany);
    first.join();
    second.join();
    s_ConcurrentHeard = 0;
    ZizavEngine::Font::InvokeTextureRebuilt_Internal(nullptr);
    EXPECT_EQ(2 * kEach, s_ConcurrentHeard.load());
    ZizavEngine::Font::textureRebuilt = before;
}
}
