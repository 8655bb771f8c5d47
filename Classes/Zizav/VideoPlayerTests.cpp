/*
 * Drives VideoPlayer from loading to finishing against a generated clip, a clock moved by hand and
 * a main run loop turned by the tests. The fixture writes one clip for the whole suite and
 * rebuilds the display, GL context and clock for each test. The tests load the clip, let the loop
 * deliver the delegate calls, then step time and read the frame number drawn into the picture,
 * from a texture or a view, to tell which frame is showing. The scaling test runs without the
 * fixture.
 */
#include "Classes/Zizav/DisplayManager.h"
#include "Classes/Zizav/GlesHelper.h"
#include "Classes/Zizav/VideoPlayer.h"
#include "Classes/Zizav/ZizavTesting.h"
#include "Platform/Core/queues/Clock.h"
#include "Platform/Core/queues/NotificationCenter.h"
#include "Platform/Core/queues/RunLoop.h"
#include "Platform/GLES/GLESContext.h"
#include "Platform/Media/MediaClipWriter.h"
#include "Platform/Media/MediaPlayer.h"
#include "Platform/Testing/EngineEntryFake.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/Window.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"

#include <GLES2/gl2.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{
// A null error is stored as "(none)", so the length of errors counts failures whether or not
// details came with them.
struct RecordingDelegate : VideoPlayerDelegate
{
    void onPlayerReady() override { ++ready; }
    void onPlayerDidFinishPlayingVideo() override { ++finished; }
    void onPlayerError(const VideoPlayerError* error) override { errors.push_back(error != nullptr ? error->localizedDescription : "(none)"); }
    int ready = 0;
    int finished = 0;
    std::vector<std::string> errors;
};

class VideoPlayerTests : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Path = new std::string(std::filesystem::temp_directory_path() / ("cobble-videoplayer-" + std::to_string(getpid()) + ".mp4"));
        std::string error;
        plat::MediaClipWriter::WriteFile(plat::MediaClipLayout {}, *s_Path, &error);
    }
    static void TearDownTestSuite()
    {
        std::filesystem::remove(*s_Path);
        delete s_Path;
    }
    // The global state is reset here as well as in TearDown, so leftovers from tests outside this
    // fixture are cleared too. InitRendering runs before the main display's context is fetched and
    // made current, because the GL calls in the texture helpers need a current context.
    void SetUp() override
    {
        plat::testing::GetFakeEngine().Reset();
        plat::ui::Screen::Reset();
        plat::RunLoop::Main().Reset();
        plat::SetClock(&clock);
        VideoPlayer::ResetRouteChanged();
        g_TestRenderingAPI = apiOpenGLES2;
        DisplayManager::Destroy();
        DisplayManager& manager = DisplayManager::Initialize();
        window = std::make_shared<plat::ui::Window>(plat::ui::Rect {{0, 0}, {64, 32}});
        view = std::make_shared<plat::ui::View>(plat::ui::Rect {{0, 0}, {64, 32}});
        manager.MainDisplay()->CreateWithWindow(window, view);
        manager.MainDisplay()->InitRendering();
        SetCurrentContextGLES(GetMainDisplayContextGLES());
        player.setDelegate(&delegate);
    }
    // The player unloads while the display and its GL context still exist. The clock is a member
    // of the fixture, so the global pointer to it has to be cleared before the fixture goes away.
    void TearDown() override
    {
        player.unloadPlayer();
        DisplayManager::Destroy();
        SetCurrentContextGLES(nullptr);
        plat::ui::Screen::Reset();
        plat::RunLoop::Main().Reset();
        plat::SetClock(nullptr);
        VideoPlayer::ResetRouteChanged();
    }

    // An ASSERT inside a helper leaves only the helper, so after a failed load the calling test
    // still runs on. A successful loadVideo does not mean ready: that state is checked after the
    // loop has drained. The ready count covers the fixture's whole life, so this expects to be the
    // first load of the test.
    void LoadReady()
    {
        ASSERT_TRUE(player.loadVideo("file://" + *s_Path));
        plat::RunLoop::Main().RunUntilIdle();
        ASSERT_TRUE(player.readyToPlay());
        EXPECT_EQ(delegate.ready, 1);
    }

    // Moves time in service-interval steps and turns the loop after each, so the player sees every
    // step and not one jump. The 1e-9 absorbs rounding: with a step of 0.1, ten additions give
    // 0.9999999999999999, and a plain t < 1.0 would run an eleventh step.
    void Advance(double seconds)
    {
        for (double t = 0; t < seconds - 1e-9; t += plat::MediaPlayer::kServiceInterval)
        {
            clock.Advance(plat::MediaPlayer::kServiceInterval);
            plat::RunLoop::Main().RunTurn();
        }
    }

    // OpenGL ES 2 cannot read a texture back directly, so the texture is attached to a temporary
    // framebuffer and one pixel is read from that. The result is 0xRRGGBB without alpha: bytes
    // 255, 255, 0 give 0xFFFF00. Framebuffer 0 is left bound, whatever was bound before.
    uint32_t TexelColour(GLuint texture, int x, int y)
    {
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        uint8_t p[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }

    // The frame number in a texture's bottom cells.
    int TextureFrameNumber(GLuint texture)
    {
        // ReadFrameNumber takes a pixel buffer, not a texture, so the texels that matter are
        // copied into a buffer of the clip's size, 320 by 240. The rest of that buffer is not
        // filled in.
        plat::PixelBufferAttributes attributes;
        std::shared_ptr<plat::PixelBuffer> copy;
        plat::PixelBuffer::Create(320, 240, plat::kPixelFormat32BGRA, attributes, &copy);
        for (int bit = 0; bit < plat::MediaClipWriter::kFrameBits; ++bit)
        {
            // This is the middle of the bit's cell, away from blurred edges. If there were 8 bits,
            // each cell would be 40 wide and bit 0 would be probed at x = 20; y is 210, inside the
            // bottom quarter.
            int x = (2 * bit + 1) * 320 / (2 * plat::MediaClipWriter::kFrameBits), y = 240 * 7 / 8;
            uint32_t c = TexelColour(texture, x, y);
            uint8_t* p = copy->BaseAddress() + y * copy->BytesPerRow() + x * 4;
            // The buffer is BGRA, so the low byte of the colour, blue, goes first.
            p[0] = c & 0xFF;
            p[1] = (c >> 8) & 0xFF;
            p[2] = (c >> 16) & 0xFF;
        }
        return plat::MediaClipWriter::ReadFrameNumber(*copy);
    }

    static std::string* s_Path;
    plat::ManualClock clock {20.0};
    std::shared_ptr<plat::ui::Window> window;
    std::shared_ptr<plat::ui::View> view;
    RecordingDelegate delegate;
    // Declared after the delegate and so destroyed before it, since the player is given a plain
    // pointer to that delegate.
    VideoPlayer player;
};
std::string* VideoPlayerTests::s_Path;
}

// 1920 by 1080 and 1280 by 720 both reduce to 16:9, while 1024 by 768 is 4:3.
TEST(VideoPlayerScaling, AspectFillOnlyForTheScreensAspect)
{
    EXPECT_TRUE(VideoPlayer::CheckScalingModeAspectFill({1920, 1080}, {1280, 720}));
    EXPECT_FALSE(VideoPlayer::CheckScalingModeAspectFill({1920, 1080}, {1024, 768}));
    EXPECT_TRUE(VideoPlayer::CanPlayToTexture("file:///a.mp4"));
    EXPECT_FALSE(VideoPlayer::CanPlayToTexture("http://127.0.0.1/a.mp4"));
}

// Volume and texture playback are refused before a clip is ready. The expected frame numbers fit
// 25 frames a second: at 0.1 s frame 2 starts at 0.08 and frame 3 at 0.12, so 3 shows; at 0.5 s it
// is 13, which starts at 0.52.
TEST_F(VideoPlayerTests, FramesBecomeTexturesAsThePlayerTimeMoves)
{
    EXPECT_FALSE(player.setAudioVolume(0.5f));
    EXPECT_FALSE(player.playToTexture());
    LoadReady();
    EXPECT_EQ(player.videoSize().width, 320);
    EXPECT_NEAR(player.durationSeconds(), 2.0f, 0.05f);
    EXPECT_TRUE(player.setAudioVolume(0.5f));
    ASSERT_TRUE(player.playToTexture());
    EXPECT_TRUE(player.isPlaying());
    Advance(0.1);
    GLuint first = static_cast<GLuint>(player.curFrameTexture());
    ASSERT_NE(first, 0u);
    for (int bar = 0; bar < plat::MediaClipWriter::kBarCount; ++bar)
    {
        int x = 0, y = 0;
        plat::MediaClipWriter::BarProbePoint(plat::MediaClipLayout {}, bar, &x, &y);
        EXPECT_TRUE(plat::ColoursNear(TexelColour(first, x, y), plat::MediaClipWriter::BarColour(bar), 24)) << bar;
    }
    // The reader stops at the first frame after the player's time, and that frame shows.
    EXPECT_EQ(TextureFrameNumber(first), 3);
    // Unmoved time: the same texture, nothing read.
    EXPECT_EQ(static_cast<GLuint>(player.curFrameTexture()), first);
    Advance(0.4);
    EXPECT_EQ(TextureFrameNumber(static_cast<GLuint>(player.curFrameTexture())), 13);

    // Whole seconds only; the texture follows the seek back.
    player.seekTo(1.7f);
    EXPECT_DOUBLE_EQ(player.player()->CurrentTime().Seconds(), 1.0);
    // Frame 25 starts exactly at 1.0 s, and the texture path takes the frame after the player's
    // time, hence 26. In the same way, rewinding to 0 gives frame 1.
    EXPECT_EQ(TextureFrameNumber(static_cast<GLuint>(player.curFrameTexture())), 26);
    player.rewind();
    EXPECT_EQ(TextureFrameNumber(static_cast<GLuint>(player.curFrameTexture())), 1);

    // The clip lasts about 2 seconds and was just rewound, so 2.1 seconds carry playback past its
    // end.
    Advance(2.1);
    EXPECT_EQ(delegate.finished, 1);
}

TEST_F(VideoPlayerTests, AViewShowsThePlayersFrames)
{
    LoadReady();
    auto screen = std::make_shared<VideoPlayerView>(plat::ui::Rect {{0, 0}, {320, 240}});
    EXPECT_EQ(screen->LayerClassName(), "AVPlayerLayer");
    EXPECT_FALSE(player.playToView(nullptr));
    ASSERT_TRUE(player.playToView(screen.get()));
    EXPECT_EQ(screen->player(), player.player());
    Advance(1.0);
    std::shared_ptr<plat::PixelBuffer> frame = screen->DisplayedFrame();
    ASSERT_NE(frame, nullptr);
    // A view shows the frame belonging to the current time, so at 1.0 s this is 25, one less than
    // the texture path gives for the same moment.
    EXPECT_EQ(plat::MediaClipWriter::ReadFrameNumber(*frame), 25);
    int x = 0, y = 0;
    plat::MediaClipWriter::BarProbePoint(plat::MediaClipLayout {}, 1, &x, &y);
    EXPECT_TRUE(plat::ColoursNear(plat::PixelColour(*frame, x, y), 0xFFFF00, 24));
    player.pause();
    EXPECT_FALSE(player.isPlaying());
    player.resume();
    EXPECT_TRUE(player.isPlaying());
}

TEST_F(VideoPlayerTests, ARouteChangeRestartsAPausedTexturePlayer)
{
    LoadReady();
    ASSERT_TRUE(player.playToTexture());
    player.pause();
    // The route flag is read through the class and not through a player, which is why the fixture
    // resets it around each test. The restart is checked after the next curFrameTexture call, the
    // one a render loop would make.
    plat::NotificationCenter::Default().Post("AVAudioSessionRouteChangeNotification", nullptr);
    EXPECT_TRUE(VideoPlayer::RouteChanged());
    player.curFrameTexture();
    EXPECT_EQ(player.player()->Rate(), 1.0f);
}

TEST_F(VideoPlayerTests, FailuresAreReportedToTheDelegate)
{
    // A missing file is not refused at once: loadVideo accepts the path, and the one error reaches
    // the delegate when the loop runs.
    ASSERT_TRUE(player.loadVideo(*s_Path + ".missing"));
    plat::RunLoop::Main().RunUntilIdle();
    ASSERT_EQ(delegate.errors.size(), 1u);
    EXPECT_FALSE(player.readyToPlay());
    EXPECT_FALSE(player.loadVideo(""));
}
