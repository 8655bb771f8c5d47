// Screen effects and widgets over the main menu on the player and the default data set: the
// game's screen effect put on the menu's camera with the data set's seven mode shaders, each
// mode's look probed in the presented frame against the same points of the frame without it (a
// mode it cannot draw, a missing shader and the effect's one-pixel border too); the snapshot
// flash's one photo and fading white; and a speech
// bubble following its target inside the view's right edge, and a sheet cell quad's UVs. Runs in
// a process of its own.
#include "Content/Manifest/Effects.h"
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Content/Manifest/menus/Widgets.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/textures/RenderBufferManager.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/SystemInfo.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/input/PointerInput.h"
#include "Scripts/Game/widgets/SheetCellQuad.h"
#include "Scripts/Game/widgets/SpeechBubble.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/effects/MultiModeScreenEffect.h"
#include "Scripts/Game/effects/SnapshotFlash.h"
#include "Platform/UI/PhotoAlbum.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/menus/MainMenu.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace game_effects_startup_tests
{
namespace
{
namespace Effects = Manifest::Effects;
using Cobblecart::MultiModeScreenEffect;

struct Rgb
{
    float r, g, b;
};

Rgb Unpack(std::uint32_t pixel)
{
    return Rgb {float((pixel >> 24) & 0xFF), float((pixel >> 16) & 0xFF), float((pixel >> 8) & 0xFF)};
}

::testing::AssertionResult Near(const Rgb& expected, const Rgb& seen, float tolerance)
{
    if (std::fabs(expected.r - seen.r) <= tolerance && std::fabs(expected.g - seen.g) <= tolerance && std::fabs(expected.b - seen.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected about (" << expected.r << ", " << expected.g << ", " << expected.b << "), saw (" << seen.r << ", " << seen.g << ", "
                                         << seen.b << ")";
}

float Luma(const Rgb& c)
{
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

// One channel rounded to 18 levels; near a level's boundary either neighbour may come out.
float Posterized(float channel)
{
    return std::floor(channel / 255.0f * 18.0f + 0.5f) / 18.0f * 255.0f;
}

// A point of the frame, from the top-left corner, as fractions of its size.
struct Probe
{
    float x, y;
};

class GameEffectsStartup : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The checks read the presented frames back.
        SetPresentReadbackGLES(true);
        s_Bundle = CopyDataSetBundle("/tmp/cobble-effects-XXXXXX");
        // The bubble's touches come from the test.
        Cobblecart::SetPointerProvider(&PointerTesting::ScriptedPointer);
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
        ASSERT_NE(nullptr, WaitForMenu(*s_Harness, {.framesAfter = 3}));
    }
    static void TearDownTestSuite()
    {
        SetPresentReadbackGLES(false);
        EndPlayer(s_Harness);
        Cobblecart::SetPointerProvider(nullptr);
        RemoveBundle(s_Bundle);
    }

    // The effect on the menu camera, with every mode's shader from the data set.
    static MultiModeScreenEffect* AddEffect()
    {
        MultiModeScreenEffect* effect = nullptr;
        EXPECT_TRUE(s_Harness->Step([&] {
            ZizavEngine::Camera* camera = Cobblecart::GuiManager::FindTaggedComponent();
            effect = Cobblecart::AddComponentTo<MultiModeScreenEffect>(camera->get_gameObject());
            ZizavEngine::Shader** const slots[7] = {&effect->mode0Shader, &effect->mode1Shader, &effect->mode2Shader, &effect->mode3Shader, &effect->mode4Shader,
                &effect->mode5Shader, &effect->mode6Shader};
            for (int mode = 0; mode < 7; ++mode)
            {
                *slots[mode] = ZizavEngine::Shader::Find(System::String::New(Effects::kModeShaders[mode]));
                EXPECT_NE(nullptr, *slots[mode]) << Effects::kModeShaders[mode];
            }
        }));
        return effect;
    }
    static void RemoveEffect(MultiModeScreenEffect* effect)
    {
        EXPECT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(effect); }));
        EXPECT_TRUE(s_Harness->Frames(1));
    }

    static std::vector<Rgb> Read(const std::vector<Probe>& probes)
    {
        const plat::CapturedFrame frame = plat::LastPresentedFrame();
        std::vector<Rgb> seen;
        for (const Probe& probe : probes)
            seen.push_back(Unpack(frame.Pixel(std::uint32_t(probe.x * float(frame.width)), std::uint32_t(probe.y * float(frame.height)))));
        return seen;
    }

    static std::filesystem::path* s_Bundle;
    static plat::testing::LifecycleHarness* s_Harness;
};
std::filesystem::path* GameEffectsStartup::s_Bundle = nullptr;
plat::testing::LifecycleHarness* GameEffectsStartup::s_Harness = nullptr;

// Points of the menu's sky, clear of its buttons, labels and the moving hint.
const std::vector<Probe> kProbes = {{0.04f, 0.05f}, {0.04f, 0.94f}, {0.95f, 0.94f}, {0.95f, 0.06f}};

TEST_F(GameEffectsStartup, EachModeDrawsTheCameraImageThroughItsShader)
{
    ASSERT_TRUE(s_Harness->Frames(1));
    const std::vector<Rgb> input = Read(kProbes);
    MultiModeScreenEffect* effect = AddEffect();
    ASSERT_NE(nullptr, effect);
    // The defaults, and what the device offers.
    EXPECT_EQ(1, effect->mode);
    EXPECT_FLOAT_EQ(0.2f, effect->mode4ParamA);
    EXPECT_FLOAT_EQ(18.0f, effect->mode4ParamB);
    EXPECT_FLOAT_EQ(0.05f, effect->mode1ParamA);
    EXPECT_FLOAT_EQ(0.2f, effect->mode1ParamB);
    EXPECT_FLOAT_EQ(4.0f, effect->mode1ParamC);

    struct Case
    {
        const char* what;
        int mode;
        bool secondPass, thirdPass;
        std::function<Rgb(const Rgb&, const Probe&)> expected;
    };
    const auto posterize = [](const Rgb& c, float keep, float scale) {
        return Rgb {(Posterized(c.r) * (1.0f - keep) + c.r * keep) * scale, (Posterized(c.g) * (1.0f - keep) + c.g * keep) * scale,
            (Posterized(c.b) * (1.0f - keep) + c.b * keep) * scale};
    };
    const Case cases[] = {
        {"grey", 0, false, false, [](const Rgb& c, const Probe&) { return Rgb {Luma(c), Luma(c), Luma(c)}; }},
        {"vignette", 1, false, false,
            [](const Rgb& c, const Probe& p) {
                const float d = std::hypot(p.x - 0.5f, p.y - 0.5f) * 2.0f;
                const float keep = 1.0f - 0.2f * std::pow(d, 4.0f);
                return Rgb {std::min(255.0f, c.r * keep + 0.05f * 255.0f), std::min(255.0f, c.g * keep + 0.05f * 255.0f), std::min(255.0f, c.b * keep + 0.05f * 255.0f)};
            }},
        {"sepia", 2, false, false,
            [](const Rgb& c, const Probe&) {
                return Rgb {std::min(255.0f, 0.393f * c.r + 0.769f * c.g + 0.189f * c.b), std::min(255.0f, 0.349f * c.r + 0.686f * c.g + 0.168f * c.b),
                    std::min(255.0f, 0.272f * c.r + 0.534f * c.g + 0.131f * c.b)};
            }},
        {"invert", 3, false, false, [](const Rgb& c, const Probe&) { return Rgb {255.0f - c.r, 255.0f - c.g, 255.0f - c.b}; }},
        {"posterize", 4, false, false, [&](const Rgb& c, const Probe&) { return posterize(c, 0.2f, 1.0f); }},
        {"darker posterize", 4, true, false, [&](const Rgb& c, const Probe&) { return posterize(c, 0.0f, 0.8f); }},
        {"night", 5, false, false, [](const Rgb& c, const Probe&) { return Rgb {0.1f * Luma(c), Luma(c), 0.1f * Luma(c)}; }},
        // The sky is smooth: its blur is the sky; the third pass brightens it by a quarter.
        {"blur", 6, false, false, [](const Rgb& c, const Probe&) { return c; }},
        {"bright blur", 6, false, true,
            [](const Rgb& c, const Probe&) { return Rgb {std::min(255.0f, c.r * 1.25f), std::min(255.0f, c.g * 1.25f), std::min(255.0f, c.b * 1.25f)}; }},
        // No such mode: the image passes unchanged.
        {"no mode", 7, false, false, [](const Rgb& c, const Probe&) { return c; }},
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            effect->mode = c.mode;
            effect->mode4UseSecondPass = c.secondPass;
            effect->mode6UseThirdPass = c.thirdPass;
        }));
        ASSERT_TRUE(s_Harness->Frames(2));
        const std::vector<Rgb> seen = Read(kProbes);
        for (size_t i = 0; i < kProbes.size(); ++i)
        {
            const Rgb expected = c.expected(input[i], kProbes[i]);
            // A channel on a level's boundary may round either way.
            const float tolerance = c.mode == 4 ? 9.0f : 4.0f;
            EXPECT_TRUE(Near(expected, seen[i], tolerance)) << c.what << " at probe " << i;
        }
        EXPECT_TRUE(effect->isSupported) << c.what;
    }
    // The effect made its materials once, hidden from saving and unloading.
    ASSERT_NE(nullptr, effect->mode6Material);
    EXPECT_EQ(3, effect->mode6Material->get_passCount());
    EXPECT_EQ(2, effect->mode4Material->get_passCount());
    EXPECT_EQ(Cobblecart::ImageEffectBase::kMaterialHideFlags, effect->mode6Material->get_hideFlags());
    EXPECT_EQ(ZizavEngine::SystemInfo::SupportsRenderTextureFormat(2), effect->supportHdrTextures);
    RemoveEffect(effect);
}

TEST_F(GameEffectsStartup, AModeWithoutItsMaterialPassesTheImageAndAMissingShaderTurnsTheEffectOff)
{
    ASSERT_TRUE(s_Harness->Frames(1));
    const std::vector<Rgb> input = Read(kProbes);
    MultiModeScreenEffect* effect = AddEffect();
    ASSERT_NE(nullptr, effect);
    // Mode 6 without its shader (so without its material): unchanged.
    ASSERT_TRUE(s_Harness->Step([&] {
        effect->mode = 6;
        effect->mode6Shader = nullptr;
        effect->mode6Material = nullptr;
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(nullptr, effect->mode6Material);
    std::vector<Rgb> seen = Read(kProbes);
    for (size_t i = 0; i < kProbes.size(); ++i)
        EXPECT_TRUE(Near(input[i], seen[i], 2.0f)) << i;
    EXPECT_TRUE(effect->get_enabled());

    // Without the fifth mode's shader the effect turns itself off; the camera draws as before.
    ASSERT_TRUE(s_Harness->Step([&] {
        effect->mode = 3;
        effect->mode5Shader = nullptr;
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(effect->get_enabled());
    EXPECT_FALSE(effect->isSupported);
    seen = Read(kProbes);
    for (size_t i = 0; i < kProbes.size(); ++i)
        EXPECT_TRUE(Near(input[i], seen[i], 2.0f)) << i;
    // Enabled again with its shader it runs again.
    ASSERT_TRUE(s_Harness->Step([&] {
        effect->mode5Shader = ZizavEngine::Shader::Find(System::String::New(Effects::kModeShaders[5]));
        effect->set_enabled(true);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(effect->isSupported);
    seen = Read(kProbes);
    EXPECT_TRUE(Near(Rgb {255.0f - input[0].r, 255.0f - input[0].g, 255.0f - input[0].b}, seen[0], 4.0f));
    RemoveEffect(effect);
}

TEST_F(GameEffectsStartup, TheBorderIsOnePixelAroundTheTexture)
{
    constexpr int kWidth = 100, kHeight = 50;
    std::vector<ColorRGBA32> pixels(size_t(kWidth) * kHeight);
    ASSERT_TRUE(s_Harness->Step([&] {
        RenderTextureDesc desc;
        desc.width = kWidth;
        desc.height = kHeight;
        RenderTexture* target = GetRenderBufferManager().GetTempBuffer(desc);
        ASSERT_NE(nullptr, target);
        RenderTexture* before = RenderTexture::GetActive(0);
        RenderTexture::SetActive(target);
        GetGfxDevice().SetViewport(RectInt {0, 0, kWidth, kHeight});
        GetGfxDevice().Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        auto* material = plat::do2rur::New<ZizavEngine::Material>(ZizavEngine::Shader::Find(System::String::New(Manifest::Shaders::kColored)));
        material->SetColor(System::String::New("_Color"), ZizavEngine::Color {1.0f, 0.0f, 0.0f, 1.0f});
        // Both faces: a render texture's image is upside down on some devices.
        material->SetFloat(System::String::New("_Cull"), 0.0f);
        Cobblecart::ImageEffectBase::DrawBorder(static_cast<ZizavEngine::RenderTexture*>(Scripting::ScriptingWrapperFor(target)), material);
        RenderTexture::SetActive(target);
        ImageReference image(kWidth, kHeight, kWidth * 4, 4, pixels.data());
        EXPECT_TRUE(GetGfxDevice().ReadbackImage(image, 0, 0, kWidth, kHeight, 0, 0));
        RenderTexture::SetActive(before);
        GetRenderBufferManager().ReleaseTempBuffer(target);
    }));
    const auto red = [&](int x, int y) {
        const ColorRGBA32& c = pixels[size_t(y) * kWidth + size_t(x)];
        return c.r > 200 && c.g < 40 && c.b < 40;
    };
    // Columns 0.01 of the width and rows 0.02 of the height: one pixel each.
    for (int y : {0, 10, 25, 49})
    {
        EXPECT_TRUE(red(0, y)) << y;
        EXPECT_TRUE(red(kWidth - 1, y)) << y;
        EXPECT_FALSE(red(1, y == 0 || y == 49 ? 25 : y)) << y;
        EXPECT_FALSE(red(kWidth - 2, y == 0 || y == 49 ? 25 : y)) << y;
    }
    for (int x : {0, 30, 70, 99})
    {
        EXPECT_TRUE(red(x, 0)) << x;
        EXPECT_TRUE(red(x, kHeight - 1)) << x;
    }
    for (int x : {5, 50, 94})
    {
        EXPECT_FALSE(red(x, 1)) << x;
        EXPECT_FALSE(red(x, kHeight - 2)) << x;
        EXPECT_FALSE(red(x, 25)) << x;
    }
}

ZizavEngine::GameObject* BubbleNode(const char* name, ZizavEngine::Transform* parent, ZizavEngine::Vector3 at)
{
    auto* node = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
    if (parent != nullptr)
        node->get_transform()->set_parent(parent);
    node->get_transform()->set_localPosition(at);
    return node;
}

TEST_F(GameEffectsStartup, ASpeechBubbleFollowsItsTargetInsideTheRightEdgeAndClosesAtATouch)
{
    Cobblecart::SpeechBubble* bubble = nullptr;
    ZizavEngine::GameObject* target = nullptr;
    float width = 0.0f;
    namespace Widgets = Manifest::Widgets;
    ASSERT_TRUE(s_Harness->Step([&] {
        target = BubbleNode("BubbleTarget", nullptr, ZizavEngine::Vector3 {0, 0, -1});
        ZizavEngine::GameObject* root = BubbleNode("Bubble", nullptr, ZizavEngine::Vector3 {0, 0, -1});
        BubbleNode(Widgets::kBubbleTail, root->get_transform(), ZizavEngine::Vector3 {-1, -1, 0});
        ZizavEngine::GameObject* body = BubbleNode(Widgets::kBubbleBody, root->get_transform(), ZizavEngine::Vector3 {2, 1, 0});
        // The body is drawn with a menu button's plate.
        auto* plate = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(ZizavEngine::GameObject::Find(System::String::New(Manifest::Menus::kPlayButton)));
        ASSERT_NE(nullptr, plate);
        Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(body)->set_sprite(plate->get_sprite());
        Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(BubbleNode(Widgets::kBubbleText, body->get_transform(), ZizavEngine::Vector3 {}));
        bubble = Cobblecart::AddComponentTo<Cobblecart::SpeechBubble>(root);
        bubble->set_Text(System::String::New("Hello there"));
        bubble->set_Target(target->get_transform());
    }));
    ASSERT_NE(nullptr, bubble);
    ASSERT_TRUE(s_Harness->Frames(3));
    // Opened closed down, its text set after a frame, at its target.
    ASSERT_NE(nullptr, bubble->textMesh);
    EXPECT_EQ("Hello there", Text(bubble->textMesh->get_text()));
    EXPECT_FLOAT_EQ(Cobblecart::SpeechBubble::kClosedScale, bubble->get_transform()->get_localScale().x);
    ASSERT_NE(nullptr, bubble->guiCamera);
    ASSERT_TRUE(s_Harness->Step([&] {
        width = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(bubble->body->get_gameObject())->get_bounds().m_Extents.x * 2.0f;
    }));
    ASSERT_GT(width, 0.0f);
    const float edge = float(ZizavEngine::Screen::get_width()) / float(ZizavEngine::Screen::get_height()) * bubble->guiCamera->get_orthographicSize();

    struct Case
    {
        float past;
        float bodyShift, tailShift;
    };
    // Inside the view nothing moves; 3 past the edge the body slides back 3; 10 past, the body 10
    // and the tail the 3 beyond its slack.
    const Case cases[] = {{-1.0f, 0.0f, 0.0f}, {3.0f, -3.0f, 0.0f}, {10.0f, -10.0f, -3.0f}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(s_Harness->Step([&] { target->get_transform()->set_position(ZizavEngine::Vector3 {edge + c.past - width, 1.5f, -1.0f}); }));
        ASSERT_TRUE(s_Harness->Frames(2));
        EXPECT_NEAR(edge + c.past - width, bubble->get_transform()->get_position().x, 1e-4f) << c.past;
        EXPECT_NEAR(2.0f + c.bodyShift, bubble->body->get_localPosition().x, 1e-3f) << c.past;
        EXPECT_NEAR(-1.0f + c.tailShift, bubble->tail->get_localPosition().x, 1e-3f) << c.past;
        EXPECT_FLOAT_EQ(1.0f, bubble->body->get_localPosition().y);
    }
    // Back inside, the earlier shift stays.
    ASSERT_TRUE(s_Harness->Step([&] { target->get_transform()->set_position(ZizavEngine::Vector3 {0, 0, -1}); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_NEAR(-8.0f, bubble->body->get_localPosition().x, 1e-3f);

    // Without its target it stays where it was, and still closes at the next touch.
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(target); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_NEAR(0.0f, bubble->get_transform()->get_position().x, 1e-4f);
    EXPECT_FALSE(bubble->closing);
    ZizavEngine::GameObject* holder = bubble->get_gameObject();
    ASSERT_TRUE(s_Harness->Step([] { PointerTesting::s_Pointer.pressed = true; }));
    ASSERT_TRUE(s_Harness->Frames(3));
    EXPECT_FALSE(Cobblecart::IsAlive(holder));
}

TEST_F(GameEffectsStartup, ASheetCellQuadCoversItsCellsInsetByHalfATexel)
{
    ASSERT_TRUE(s_Harness->Step([] {
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("SheetQuad"));
        Cobblecart::AddComponentTo<ZizavEngine::MeshFilter>(holder);
        Cobblecart::AddComponentTo<ZizavEngine::MeshRenderer>(holder);
        auto* quad = Cobblecart::AddComponentTo<Cobblecart::SheetCellQuad>(holder);
        EXPECT_EQ(8, quad->gridSize);
        // No cells before a build.
        quad->SetCell(3, 3, 1, 1);
        EXPECT_EQ(0, quad->column);
        quad->Initialize();
        ASSERT_TRUE(quad->isBuilt);
        ZizavEngine::Mesh* mesh = quad->get_Mesh();
        ASSERT_NE(nullptr, mesh);
        struct Case
        {
            int column, row, columnSpan, rowSpan, grid;
            float uv[4][2];
        };
        const float in = 0.5f / 1024.0f;
        // The vertices run (-1,-1), (-1,1), (1,1), (1,-1).
        const Case cases[] = {
            {0, 0, 1, 1, 8, {{in, in}, {in, 0.125f - in}, {0.125f - in, 0.125f - in}, {0.125f - in, in}}},
            {2, 5, 2, 3, 8, {{0.25f + in, 0.625f + in}, {0.25f + in, 1.0f - in}, {0.5f - in, 1.0f - in}, {0.5f - in, 0.625f + in}}},
            {1, 1, 1, 1, 4, {{0.25f + in, 0.25f + in}, {0.25f + in, 0.5f - in}, {0.5f - in, 0.5f - in}, {0.5f - in, 0.25f + in}}},
        };
        for (const Case& c : cases)
        {
            quad->gridSize = c.grid;
            quad->SetCell(c.column, c.row, c.columnSpan, c.rowSpan);
            plat::do2rur::Array<ZizavEngine::Vector2>* uvs = mesh->get_uv();
            ASSERT_EQ(4, uvs->Length());
            for (int i = 0; i < 4; ++i)
            {
                EXPECT_NEAR(c.uv[i][0], (*uvs)[i].x, 1e-6f) << c.column << "," << c.row << " vertex " << i;
                EXPECT_NEAR(c.uv[i][1], (*uvs)[i].y, 1e-6f) << c.column << "," << c.row << " vertex " << i;
            }
        }
        // A grid the data sets to no cells, or to cells under a texel, keeps the last UVs.
        for (int grid : {0, -8, 2048})
        {
            quad->gridSize = grid;
            quad->SetCell(0, 0, 1, 1);
            plat::do2rur::Array<ZizavEngine::Vector2>* uvs = mesh->get_uv();
            ASSERT_EQ(4, uvs->Length());
            for (int i = 0; i < 4; ++i)
            {
                EXPECT_NEAR(cases[2].uv[i][0], (*uvs)[i].x, 1e-6f) << "grid " << grid << " vertex " << i;
                EXPECT_NEAR(cases[2].uv[i][1], (*uvs)[i].y, 1e-6f) << "grid " << grid << " vertex " << i;
            }
        }
        quad->gridSize = 8;
        // A second build keeps the first mesh.
        quad->Build(Cobblecart::GetComponentOf<ZizavEngine::MeshFilter>(holder));
        EXPECT_EQ(mesh, quad->get_Mesh());
        EXPECT_EQ(mesh, Cobblecart::GetComponentOf<ZizavEngine::MeshFilter>(holder)->get_sharedMesh());
        ZizavEngine::Object::Destroy(holder);
    }));
}
}

namespace
{
int s_FlashFinished = 0;
int s_FlashFinishedEarly = 0;
void CountFlashFinished()
{
    ++s_FlashFinished;
}
void CountFlashFinishedEarly()
{
    ++s_FlashFinishedEarly;
}
}

TEST_F(GameEffectsStartup, TheSnapshotFlashSavesOnePhotoThenFadesAWhiteFlashAndSwitchesItselfOff)
{
    using Cobblecart::SnapshotFlash;
    using FinishedCallback = SnapshotFlash::FinishedCallback;
    ASSERT_TRUE(s_Harness->Frames(1));
    const std::vector<Rgb> input = Read(kProbes);
    const size_t photosBefore = plat::ui::SavedPhotos().size();
    s_FlashFinished = 0;
    s_FlashFinishedEarly = 0;
    SnapshotFlash* flash = nullptr;
    // Set up as a prefab would be: the shader is there before the effect wakes.
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* holder = Cobblecart::GuiManager::FindTaggedComponent()->get_gameObject();
        holder->SetActive(false);
        flash = Cobblecart::AddComponentTo<SnapshotFlash>(holder);
        flash->flashShader = ZizavEngine::Shader::Find(System::String::New(Effects::kSnapshotFlashShader));
        flash->flashDuration = 1000.0f;
        holder->SetActive(true);
    }));
    ASSERT_NE(nullptr, flash);
    ASSERT_NE(nullptr, flash->flashShader);
    // It waits, disabled, with its hidden material.
    EXPECT_FALSE(flash->get_enabled());
    ASSERT_TRUE(Cobblecart::IsAlive(flash->flashMaterial));
    EXPECT_EQ(SnapshotFlash::kMaterialHideFlags, flash->flashMaterial->get_hideFlags());
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(photosBefore, plat::ui::SavedPhotos().size());
    for (size_t i = 0; i < kProbes.size(); ++i)
        EXPECT_TRUE(Near(input[i], Read(kProbes)[i], 2.0f)) << i;

    // A listener added before enabling is dropped; enabling twice captures once.
    ASSERT_TRUE(s_Harness->Step([&] {
        flash->add_Finished(FinishedCallback::Bind<&CountFlashFinishedEarly>());
        flash->set_enabled(true);
        flash->set_enabled(true);
        flash->add_Finished(FinishedCallback::Bind<&CountFlashFinished>());
    }));
    EXPECT_TRUE(flash->HasFinishedCallbacks());
    ASSERT_TRUE(s_Harness->Frames(1));
    // The capture frame: the frame unchanged, the flash's time set.
    EXPECT_FLOAT_EQ(1000.0f, flash->flashRemaining);
    for (size_t i = 0; i < kProbes.size(); ++i)
        EXPECT_TRUE(Near(input[i], Read(kProbes)[i], 2.0f)) << i;
    // The flash starts white.
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(flash->get_enabled());
    EXPECT_GT(flash->flashMaterial->GetFloat(System::String::New(SnapshotFlash::kFlashWeightProperty)), 0.99f);
    EXPECT_LT(flash->flashMaterial->GetFloat(System::String::New(SnapshotFlash::kSceneWeightProperty)), 0.01f);
    EXPECT_LT(flash->flashRemaining, 1000.0f);
    for (const Rgb& seen : Read(kProbes))
        EXPECT_TRUE(Near(Rgb {255, 255, 255}, seen, 3.0f));
    // Half way through, the frame shows through by half.
    ASSERT_TRUE(s_Harness->Step([&] { flash->flashRemaining = 500.0f; }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_NEAR(0.5f, flash->flashMaterial->GetFloat(System::String::New(SnapshotFlash::kFlashWeightProperty)), 1e-3f);
    for (size_t i = 0; i < kProbes.size(); ++i)
    {
        const Rgb& c = input[i];
        EXPECT_TRUE(Near(Rgb {std::min(255.0f, c.r * 0.5f + 127.5f), std::min(255.0f, c.g * 0.5f + 127.5f), std::min(255.0f, c.b * 0.5f + 127.5f)},
            Read(kProbes)[i], 3.0f))
            << i;
    }
    EXPECT_EQ(0, s_FlashFinished);

    // Its time runs out: it switches itself off and says so once, to the listener added after enabling.
    ASSERT_TRUE(s_Harness->Step([&] { flash->flashRemaining = 1e-6f; }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(flash->get_enabled());
    EXPECT_LE(flash->flashRemaining, 0.0f);
    EXPECT_EQ(1, s_FlashFinished);
    EXPECT_EQ(0, s_FlashFinishedEarly);
    ASSERT_TRUE(s_Harness->Frames(3));
    for (size_t i = 0; i < kProbes.size(); ++i)
        EXPECT_TRUE(Near(input[i], Read(kProbes)[i], 2.0f)) << i;
    EXPECT_EQ(1, s_FlashFinished);
    // One photo for the one capture.
    EXPECT_EQ(photosBefore + 1, plat::ui::SavedPhotos().size());

    // Frames of a quarter of the flash: it is drawn four times, fading by a quarter each, and
    // goes off in the fourth. The flash counts the clock's real time, a difference of two float
    // readings that can fall a hair short of the frame's step: the flash is a hair shorter.
    const float duration = 0.999f;
    ASSERT_TRUE(s_Harness->Step([&] {
        flash->flashDuration = duration;
        flash->set_enabled(true);
    }));
    ASSERT_TRUE(s_Harness->Frames(1, 0.25));
    EXPECT_FLOAT_EQ(duration, flash->flashRemaining);
    std::vector<float> weights;
    for (int frame = 0; frame < 4; ++frame)
    {
        EXPECT_TRUE(flash->get_enabled()) << frame;
        ASSERT_TRUE(s_Harness->Frames(1, 0.25));
        weights.push_back(flash->flashMaterial->GetFloat(System::String::New(SnapshotFlash::kFlashWeightProperty)));
    }
    EXPECT_FALSE(flash->get_enabled());
    ASSERT_EQ(4u, weights.size());
    for (int frame = 0; frame < 4; ++frame)
        EXPECT_NEAR((duration - 0.25f * frame) / duration, weights[frame], 1e-4f) << frame;
    EXPECT_EQ(photosBefore + 2, plat::ui::SavedPhotos().size());
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(flash); }));
    ASSERT_TRUE(s_Harness->Frames(1));
}
}
