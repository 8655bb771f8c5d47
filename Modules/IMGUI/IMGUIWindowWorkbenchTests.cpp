// The GUI workbench in the player's desktop window: the player runs with --window on the X
// display, opens the engine's test scene with the workbench's preference set, and takes a shot
// of the window from its events file: the workbench's window shows its box, its button row at
// both ends, its slider and its scroll area, whose entries are cut at the area's edge.
#include "Content/Manifest/engine/GUIWorkbench.h"
#include "Content/Manifest/Project.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/Testing/ChildProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace
{
namespace W = Manifest::GUIWorkbench;

constexpr int kFrameWidth = 640, kFrameHeight = 360;
// The window is made larger than the frame it shows, as a person might.
constexpr const char* kResize = "1 resize 960 540\n";
// Window points per frame point, as the first run's shot shows them.
float g_Scale = 1.0f;
// The events count from the frame the test scene is active.
constexpr int kFirst = 30;

struct Rgb
{
    int r, g, b;
};

// The built-in look: its outline and its light face.
bool IsOutline(Rgb c)
{
    return c.r < 40 && c.g < 50 && c.b < 70;
}
bool IsLightFace(Rgb c)
{
    return std::abs(c.r - 96) < 24 && std::abs(c.g - 120) < 24 && std::abs(c.b - 168) < 24;
}
bool IsDarkFace(Rgb c)
{
    return std::abs(c.r - 64) < 20 && std::abs(c.g - 84) < 20 && std::abs(c.b - 128) < 20;
}

class IMGUIWindowWorkbench : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* player = std::getenv("COBBLE_PLAYER");
        const char* display = std::getenv("DISPLAY");
        if (player == nullptr || display == nullptr || display[0] == '\0')
            GTEST_SKIP() << "the windowed workbench runs under a virtual X display (ctest's ModulesIMGUIWindowWorkbench), with COBBLE_PLAYER naming the player";
        m_Player = player;
        char folder[] = "/tmp/cobble-window-workbench-XXXXXX";
        m_Work = mkdtemp(folder);
        // Inside the test's own time limit, so a hung player is shown before it is killed.
        m_Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(270);
    }
    void TearDown() override
    {
        if (!m_Work.empty() && !HasFailure())
            std::filesystem::remove_all(m_Work);
    }

    // Runs the player on the test scene with the workbench switched on by its preference.
    int Play(const std::string& name, const std::string& events, int frames)
    {
        const std::filesystem::path home = m_Work / (name + "-home");
        std::filesystem::create_directories(home / "Library" / "Preferences");
        std::ofstream(home / "Library" / "Preferences" / "cobblecart.json") << "{\n  \"" << W::kSwitchKey << "\": 1\n}\n";
        const std::filesystem::path file = m_Work / (name + ".events");
        std::ofstream(file) << events;
        const std::string framesText = std::to_string(frames), size = std::to_string(kFrameWidth) + "x" + std::to_string(kFrameHeight);
        const std::string homeText = home.string(), eventsPath = file.string(), out = (m_Work / (name + ".out")).string();
        // The sound goes to a file: the GUI is under test, not the machine's sound devices (whose
        // probing under the virtual display once held a run before its first scene).
        const std::string sound = (m_Work / (name + ".wav")).string();
        std::vector<std::string> args = {m_Player, "--window", "--deterministic", "--fast", "--size", size, "--frames", framesText, "--home", homeText,
            "--events", eventsPath, "--scene", Manifest::kTestScene, "--audio-wav", sound};
        return plat::testing::RunProcessUntil(args, out, m_Deadline);
    }

    static std::string Event(int frame, const char* what, float x, float y)
    {
        return std::to_string(frame) + " " + what + " " + std::to_string(static_cast<int>(x * g_Scale)) + " " + std::to_string(static_cast<int>(y * g_Scale)) +
               "\n";
    }

    std::string Shot(const std::string& name) const { return (m_Work / (name + ".png")).string(); }

    plat::CapturedFrame Read(const std::string& name) const
    {
        plat::CapturedFrame frame;
        std::string error;
        EXPECT_TRUE(plat::ReadPNG(Shot(name), &frame, &error)) << error;
        return frame;
    }

    // The colour at a frame point of a shot of the window.
    static Rgb At(const plat::CapturedFrame& shot, float x, float y)
    {
        const auto wx = static_cast<uint32_t>(x * g_Scale), wy = static_cast<uint32_t>(y * g_Scale);
        if (shot.Empty() || wx >= shot.width || wy >= shot.height)
            return Rgb {-1, -1, -1};
        const uint32_t v = shot.Pixel(wx, wy);
        return Rgb {static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 0xff), static_cast<int>((v >> 8) & 0xff)};
    }

    // Down the column at x from y, the first frame row of the built-in look's outline after a
    // row that is not one; none past the limit.
    static std::optional<float> NextOutline(const plat::CapturedFrame& shot, float x, float y, float limit)
    {
        bool inOutline = IsOutline(At(shot, x, y));
        for (float row = y + 0.5f; row < limit; row += 0.5f)
        {
            const bool outline = IsOutline(At(shot, x, row));
            if (outline && !inOutline)
                return row;
            inOutline = outline;
        }
        return std::nullopt;
    }

    std::string m_Player;
    std::filesystem::path m_Work;
    std::chrono::steady_clock::time_point m_Deadline;
};

TEST_F(IMGUIWindowWorkbench, TheWindowShowsTheLaidOutControlsAndClipsTheScrollArea)
{
    // Down the column just inside the window's left edge: the button's outline, then the
    // slider's.
    ASSERT_EQ(0, Play("look", kResize + std::to_string(kFirst) + " shot " + Shot("look") + "\n", 600)) << (m_Work / "look.out");
    const plat::CapturedFrame look = Read("look");
    ASSERT_FALSE(look.Empty());
    g_Scale = static_cast<float>(look.width) / kFrameWidth;
    const float left = W::kLeft + 8.0f, right = W::kLeft + W::kWidth - 8.0f;
    ASSERT_TRUE(IsLightFace(At(look, W::kLeft + 3.0f, W::kTop + 6.0f))) << "the window's box at its corner";
    const std::optional<float> buttonTop = NextOutline(look, left, W::kTop + 4.0f, kFrameHeight);
    ASSERT_TRUE(buttonTop.has_value());
    const std::optional<float> buttonBottom = NextOutline(look, left, *buttonTop + 4.0f, kFrameHeight);
    ASSERT_TRUE(buttonBottom.has_value());
    const std::optional<float> trackTop = NextOutline(look, left, *buttonBottom + 3.0f, kFrameHeight);
    ASSERT_TRUE(trackTop.has_value());
    const float trackY = *trackTop + 6.0f;
    EXPECT_TRUE(IsLightFace(At(look, left, *buttonTop + 3.0f)));
    EXPECT_TRUE(IsLightFace(At(look, right, *buttonTop + 3.0f))) << "the repeat button at the row's right end";

    // The scroll area clips its entries: below it, where the later entries would be, the frame
    // shows the scene, not the entries' white text.
    const std::optional<float> areaTop = NextOutline(look, right + 2.0f, trackY + 6.0f, kFrameHeight);
    ASSERT_TRUE(areaTop.has_value()) << "the scroll area's scrollbar at the window's right";
    int light = 0;
    for (float y = *areaTop + W::kScrollHeight + 12.0f; y < *areaTop + W::kScrollHeight + 60.0f && y < kFrameHeight; y += 1.0f)
        for (float x = left; x < right; x += 1.0f)
        {
            const Rgb c = At(look, x, y);
            light += c.r > 200 && c.g > 200 && c.b > 200;
        }
    EXPECT_EQ(0, light);

    // The mouse from the events file: the button held shows its pressed look and lets go of it
    // on release, the repeat button the same, and a drag along the slider carries its thumb.
    const float buttonY = (*buttonTop + *buttonBottom) * 0.5f;
    std::ostringstream play;
    play << kResize << Event(kFirst, "down", left, buttonY) << kFirst + 3 << " shot " << Shot("pressed") << "\n"
         << Event(kFirst + 4, "up", left, buttonY) << kFirst + 7 << " shot " << Shot("released") << "\n"
         << Event(kFirst + 8, "down", right, buttonY) << kFirst + 11 << " shot " << Shot("held") << "\n"
         << Event(kFirst + 12, "up", right, buttonY) << Event(kFirst + 14, "down", left + 40.0f, trackY)
         << Event(kFirst + 16, "move", left + 120.0f, trackY) << Event(kFirst + 18, "move", left + 180.0f, trackY)
         << Event(kFirst + 20, "up", left + 180.0f, trackY) << kFirst + 24 << " shot " << Shot("dragged") << "\n";
    ASSERT_EQ(0, Play("play", play.str(), 700)) << (m_Work / "play.out");
    const plat::CapturedFrame pressed = Read("pressed"), released = Read("released"), held = Read("held"), dragged = Read("dragged");
    EXPECT_TRUE(IsDarkFace(At(pressed, left, *buttonTop + 3.0f))) << "a held button shows its dark face above";
    EXPECT_TRUE(IsLightFace(At(released, left, *buttonTop + 3.0f)));
    EXPECT_TRUE(IsDarkFace(At(held, right, *buttonTop + 3.0f))) << "the held repeat button";
    EXPECT_TRUE(IsLightFace(At(held, left, *buttonTop + 3.0f)));
    // The thumb's right edge left the track's start, and the thumb stands near where the
    // pointer let go.
    auto outlineAt = [&](const plat::CapturedFrame& shot, float from, float to) {
        bool found = false;
        for (float x = from; x <= to; x += 0.5f)
            found = found || IsOutline(At(shot, x, trackY));
        return found;
    };
    EXPECT_TRUE(outlineAt(look, W::kLeft + 12.0f, W::kLeft + 14.0f));
    EXPECT_FALSE(outlineAt(dragged, W::kLeft + 12.0f, W::kLeft + 14.0f));
    EXPECT_TRUE(outlineAt(dragged, left + 150.0f, left + 200.0f));
}
}

namespace
{
TEST_F(IMGUIWindowWorkbench, AClickedTextFieldTakesTheTypedTextThroughTheOnScreenKeyboard)
{
    // A click on the field shows the on-screen keyboard, whose text the desktop's typing fills:
    // a backspace takes a character back and Return closes it with the field's new text.
    ASSERT_EQ(0, Play("size", kResize + std::to_string(kFirst) + " shot " + Shot("size") + "\n", 600)) << (m_Work / "size.out");
    g_Scale = static_cast<float>(Read("size").width) / kFrameWidth;
    const float x = W::kLeft + W::kWidth - 4.0f - W::kFieldWidth * 0.5f, y = W::kTop + 17.0f;
    std::ostringstream play;
    play << kResize << Event(kFirst, "down", x, y) << Event(kFirst + 2, "up", x, y) << kFirst + 6 << " shot " << Shot("before") << "\n"
         << kFirst + 8 << " text  twoo\n"
         << kFirst + 10 << " key Backspace\n"
         << kFirst + 12 << " text  wheels\n"
         << kFirst + 14 << " key Return\n"
         << kFirst + 20 << " shot " << Shot("typed") << "\n";
    ASSERT_EQ(0, Play("type", play.str(), 600)) << (m_Work / "type.out");
    // Light text pixels inside the field (the title row's right end).
    const auto textPixels = [](const plat::CapturedFrame& shot) {
        int lit = 0;
        for (float px = W::kLeft + W::kWidth - W::kFieldWidth; px < W::kLeft + W::kWidth - 8.0f; px += 1.0f)
            for (float py = W::kTop + 8.0f; py < W::kTop + 26.0f; py += 1.0f)
            {
                const Rgb c = At(shot, px, py);
                lit += c.r > 150 && c.g > 150 && c.b > 150;
            }
        return lit;
    };
    const int before = textPixels(Read("before")), typed = textPixels(Read("typed"));
    EXPECT_GT(before, 10) << "the field's first text";
    EXPECT_GT(typed, before + 20) << "the typed words";
}
}
