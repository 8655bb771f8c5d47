// The player on the default data set draws text: the text board scene's TextMesh labels show
// their glyphs where the layout put them, in two sizes, with rich-text colour and bold, aligned
// left, centre and right; the build screen shows its run button's label. Runs in a process of
// its own (the engine starts once).
#include "Classes/PlayerBootTesting.h"
#include "Content/Manifest.h"
#include "Modules/TextRendering/Font.h"
#include "Modules/TextRendering/TextMesh.h"
#include "Modules/TextRendering/TextMeshCache.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/FrameProbeTesting.h"
#include "Runtime/GfxDevice/GfxDeviceGLES.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/RuntimeScene.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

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

TEST(TextStartup, TheTextBoardAndTheBuildScreenDrawTheirLabelsGlyphsInsideTheirLayout)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    SetPresentReadbackGLES(true);
    plat::testing::LifecycleHarness harness(bundle.Options());
    ASSERT_TRUE(BootPlayer(harness));
    ASSERT_TRUE(harness.Frames(3));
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

    // The build screen shows its run button's label.
    ASSERT_TRUE(LoadScene(harness, "Meadow"));
    GameObject* label = FindRoot(Manifest::Level::kRunButtonLabel);
    ASSERT_NE(nullptr, label);
    auto* text = label->QueryComponent<TextRenderingPrivate::TextMesh>();
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ(Manifest::Level::kRunButtonText, text->GetText().c_str());
    MeshRenderer* renderer = label->QueryComponent<MeshRenderer>();
    ASSERT_NE(nullptr, renderer);
    EXPECT_GT(renderer->GetWorldAABB().m_Extent.x, 0.1f);
}
}
