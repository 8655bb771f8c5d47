/*
 * Plays full-screen movies in the test harness along both routes, the player view controller and
 * the movie-player controller, and checks that the engine stays paused while one shows and runs
 * again once it ends. Both fixtures write a small clip to the temporary folder, and their Show
 * helpers start it and then turn the run loop, because a playback pauses the engine at once but
 * starts its movie on a later turn. The tests end the movie by advancing the clock, touching it,
 * dismissing its controller or finishing it, and compare the engine calls recorded since
 * ForgetCalls. The current movie outlives a test body, so each TearDown ends it before the base
 * fixture goes.
 */
#include "Classes/FullScreenVideoPlayer.h"
#include "Classes/ShellTesting.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Media/MediaClipWriter.h"
#include "Platform/Media/MediaPlayer.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{
// Fixture of the view-controller route. It adds the AVKit framework to the device profile and
// keeps the profile it found, so that TearDown can put it back.
class FullScreenVideoTests : public ShellTests
{
protected:
    void SetUp() override
    {
        ShellTests::SetUp();
        PlayerViewController::Register();
        m_Original = plat::GetDeviceProfile();
        plat::DeviceProfile profile = m_Original;
        profile.frameworks.insert(PlayerViewController::kFramework);
        plat::SetDeviceProfile(profile);
        // The class lookup is made once and then kept, so it is forgotten after the profile has
        // changed; an answer from an earlier test could otherwise decide this one.
        AVKitVideoPlayback::ResetSupport();
        // The process id keeps test programs that run side by side from overwriting or removing
        // each other's clip.
        m_Clip = std::filesystem::temp_directory_path() / ("cobble-fullscreen-" + std::to_string(getpid()) + ".mp4");
        std::string error;
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(plat::MediaClipWriter::WriteFile(plat::MediaClipLayout {}, m_Clip, &error)) << error;
    }
    void TearDown() override
    {
        // A test that stopped at a failed assertion may leave its movie playing, so it is ended
        // while its clip and the shell still exist.
        ResetFullScreenVideo();
        plat::SetDeviceProfile(m_Original);
        std::filesystem::remove(m_Clip);
        ShellTests::TearDown();
    }

    // Starts the movie and turns the run loop until it shows.
    AVKitVideoPlayback* Show(bool cancelOnTouch)
    {
        EXPECT_TRUE(PlayFullScreenVideo("file://" + m_Clip, 0x000000, true, AVKitVideoPlayback::kGravityResizeAspect, cancelOnTouch));
        // Checked before the first turn: the pause belongs to the call itself, not to the later
        // start of the movie.
        EXPECT_TRUE(EngineIsPaused());
        EXPECT_TRUE(H().RunTurns(5));
        return CurrentFullScreenVideo();
    }

    plat::DeviceProfile m_Original;
    std::string m_Clip;
};
}

TEST_F(FullScreenVideoTests, AMoviePausesTheEngineShowsAndResumesItAtItsEnd)
{
    ASSERT_TRUE(Start());
    AVKitVideoPlayback* video = Show(false);
    ASSERT_NE(nullptr, video);
    EXPECT_TRUE(IsFullScreenVideoShowing());
    ASSERT_TRUE(video->videoPlayer()->isPlaying());
    // Presented from the top-most controller, its player the video player's.
    EXPECT_EQ(ShellRootViewController()->PresentedViewController(), video->videoViewController());
    EXPECT_EQ(video->videoViewController()->player, video->videoPlayer()->player());
    EXPECT_FALSE(video->videoViewController()->PrefersStatusBarHidden());
    // Show asks for plain aspect, but the playback may change that to fill, depending on the
    // shapes of the 320 by 240 movie and the game view. The expected gravity therefore comes from
    // the same check instead of being fixed.
    const bool fill = VideoPlayer::CheckScalingModeAspectFill({320, 240}, ShellGameView()->Bounds().size);
    EXPECT_EQ(video->videoGravity(), fill ? AVKitVideoPlayback::kGravityResizeAspectFill : AVKitVideoPlayback::kGravityResizeAspect);
    EXPECT_TRUE(EngineIsPaused());

    // Drops the pause that Show caused, so the list below holds only what the end of the movie
    // does.
    ForgetCalls();
    // At most 250 steps of 0.01 s, or 2.5 s on the harness clock; a movie that never ends then
    // fails the next check instead of hanging the test.
    for (int i = 0; i < 250 && IsFullScreenVideoShowing(); ++i)
    {
        H().Clock().Advance(0.01);
        ASSERT_TRUE(H().RunTurns(1));
    }
    EXPECT_FALSE(IsFullScreenVideoShowing());
    EXPECT_EQ(nullptr, ShellRootViewController()->PresentedViewController());
    EXPECT_FALSE(EngineIsPaused());
    // A single entry: the engine is resumed once, however many ways the end is noticed.
    EXPECT_EQ(Calls({"EnginePause"}), (std::vector<std::string> {"EnginePause(0)"}));
    ASSERT_TRUE(H().RunTurns(2));
}

TEST_F(FullScreenVideoTests, ATouchCancelsWhenAskedTo)
{
    ASSERT_TRUE(Start());
    AVKitVideoPlayback* video = Show(true);
    ASSERT_NE(nullptr, video);
    ASSERT_NE(nullptr, video->cancelRecognizer());
    // The first touch is enough, without a lifted finger or a turn of the loop, because the
    // recognizer goes to its ended state as soon as touches begin.
    video->videoViewController()->GetView()->TouchesBegan({}, plat::ui::Event());
    EXPECT_FALSE(IsFullScreenVideoShowing());
    EXPECT_FALSE(EngineIsPaused());
    ASSERT_TRUE(H().RunTurns(2));

    video = Show(false);
    ASSERT_NE(nullptr, video);
    EXPECT_EQ(nullptr, video->cancelRecognizer());
    // Coming back to the foreground resumes a paused movie.
    video->videoPlayer()->pause();
    ResumeFullScreenVideo();
    EXPECT_TRUE(video->videoPlayer()->isPlaying());
    // Asking the transitioning delegate about the playback's own controller ends the movie by
    // itself; no dismissal has to come first.
    video->animationControllerForDismissedController(video->videoViewController());
    EXPECT_FALSE(IsFullScreenVideoShowing());
}

TEST_F(FullScreenVideoTests, ClosingThePlayersControllerFromOutsideEndsThePlaybackAndResumesTheEngine)
{
    ASSERT_TRUE(Start());
    AVKitVideoPlayback* video = Show(false);
    ASSERT_NE(nullptr, video);
    // The field starts out true, so false here shows that the playback turned it off.
    EXPECT_FALSE(video->videoViewController()->allowsPictureInPicturePlayback);
    ASSERT_EQ(ShellRootViewController()->PresentedViewController(), video->videoViewController());
    ASSERT_TRUE(EngineIsPaused());
    // The player's own close button: the platform dismisses the controller, not the playback.
    ForgetCalls();
    ShellRootViewController()->DismissViewController();
    EXPECT_FALSE(IsFullScreenVideoShowing());
    EXPECT_FALSE(EngineIsPaused());
    EXPECT_EQ(Calls({"EnginePause"}), (std::vector<std::string> {"EnginePause(0)"}));
    ASSERT_TRUE(H().RunTurns(2));
}

TEST_F(FullScreenVideoTests, WithoutThePlayerKitNothingStarts)
{
    ASSERT_TRUE(Start());
    plat::SetClassAbsent(PlayerViewController::kClassName, true);
    // The mark on the class has no effect on an answer already kept, so the lookup is forgotten
    // after it.
    AVKitVideoPlayback::ResetSupport();
    EXPECT_FALSE(AVKitVideoPlayback::IsSupported());
    EXPECT_FALSE(PlayFullScreenVideo("file://" + m_Clip, 0, true, AVKitVideoPlayback::kGravityResizeAspect, false));
    // A refused start must not pause the engine, since there would be no playback whose end could
    // resume it.
    EXPECT_FALSE(EngineIsPaused());
    plat::SetClassAbsent(PlayerViewController::kClassName, false);
    // The lookup above has kept the class as missing, so it must be forgotten again before the
    // class can be found.
    AVKitVideoPlayback::ResetSupport();
    EXPECT_TRUE(AVKitVideoPlayback::IsSupported());
    EXPECT_TRUE(plat::RespondsToSelector(PlayerViewController::kClassName, "setAllowsPictureInPicturePlayback:"));
}

namespace
{
// Fixture of the movie-player route. It leaves the device profile alone and lists the files its
// tests write, so that TearDown can remove them all.
class MovieVideoTests : public ShellTests
{
protected:
    void SetUp() override
    {
        ShellTests::SetUp();
        m_Clip = Clip("movie", plat::MediaClipLayout {});
    }
    void TearDown() override
    {
        ResetFullScreenVideo();
        for (const std::string& file : m_Files)
            std::filesystem::remove(file);
        ShellTests::TearDown();
    }

    // Writes a clip of the given layout and lists it for removal. Clips used together need
    // different names, because a repeated name overwrites the earlier file.
    std::string Clip(const std::string& name, const plat::MediaClipLayout& layout)
    {
        const std::string path = std::filesystem::temp_directory_path() / ("cobble-" + name + "-" + std::to_string(getpid()) + ".mp4");
        std::string error;
        // EXPECT instead of ASSERT, because a fatal assertion cannot return from a function that
        // has a value to give back.
        EXPECT_TRUE(plat::MediaClipWriter::WriteFile(layout, path, &error)) << error;
        m_Files.push_back(path);
        return path;
    }

    // Starts the movie and turns the run loop until its controller knows the movie.
    MPVideoPlayback* Show(const std::string& path, int scalingMode, bool cancelOnTouch)
    {
        // The colour 0x102030 and control mode 2 differ from the controller's defaults of 0, so
        // finding them on it proves they were passed on.
        PlayFullScreenMovie("file://" + path, 0x102030, 2, scalingMode, cancelOnTouch);
        EXPECT_TRUE(EngineIsPaused());
        EXPECT_TRUE(IsFullScreenVideoShowing());
        // Nothing is made before the next turn.
        EXPECT_EQ(nullptr, CurrentFullScreenMovie()->moviePlayer());
        EXPECT_TRUE(H().RunTurns(5));
        return CurrentFullScreenMovie();
    }

    static plat::ui::View* Root() { return ShellRootViewController()->GetView(); }

    std::string m_Clip;
    std::vector<std::string> m_Files;
};
}

TEST_F(MovieVideoTests, AMovieShowsOverTheRootViewWhileTheEnginePausesAndEndsResumingIt)
{
    ASSERT_TRUE(Start());
    // Forgotten before Show this time, so the list at the end holds the pause as well as the
    // resume.
    ForgetCalls();
    MPVideoPlayback* movie = Show(m_Clip, 0, false);
    ASSERT_NE(nullptr, movie);
    MoviePlayerController* player = movie->moviePlayer();
    ASSERT_NE(nullptr, player);
    EXPECT_EQ(Root(), player->view()->Superview());
    EXPECT_EQ(Root()->Bounds(), player->view()->Frame());
    EXPECT_EQ(0x102030u, player->backgroundColour);
    EXPECT_EQ(2, player->controlStyle);
    EXPECT_EQ(0, player->scalingMode);
    EXPECT_EQ(nullptr, movie->cancelRecognizer());
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(MoviePlayerController::kSourceTypeFile, player->movieSourceType());
    EXPECT_EQ(MoviePlayerController::kMediaTypeVideo | MoviePlayerController::kMediaTypeAudio, player->movieMediaTypes());
    EXPECT_EQ((plat::ui::Size {320, 240}), player->naturalSize());

    // The view shows the movie's frames: the colour bars where they belong.
    for (int i = 0; i < 30; ++i)
    {
        // Thirty steps of 0.01 s play 0.3 s of the movie, enough to leave frame 0 behind.
        H().Clock().Advance(0.01);
        ASSERT_TRUE(H().RunTurns(1));
    }
    std::shared_ptr<plat::PixelBuffer> frame = player->view()->DisplayedFrame();
    ASSERT_NE(nullptr, frame);
    EXPECT_GT(plat::MediaClipWriter::ReadFrameNumber(*frame), 0);
    for (int bar = 0; bar < plat::MediaClipWriter::kBarCount; ++bar)
    {
        int x = 0, y = 0;
        plat::MediaClipWriter::BarProbePoint(plat::MediaClipLayout {}, bar, &x, &y);
        // Colours that have been through the movie file need not come back exactly, so each bar
        // may differ by up to 24.
        EXPECT_TRUE(plat::ColoursNear(plat::PixelColour(*frame, x, y), plat::MediaClipWriter::BarColour(bar), 24)) << bar;
    }

    // Keeps the view alive past the end of the playback, so it can still be asked whether it left
    // the root view.
    std::shared_ptr<VideoPlayerView> view = player->sharedView();
    for (int i = 0; i < 250 && IsFullScreenVideoShowing(); ++i)
    {
        H().Clock().Advance(0.01);
        ASSERT_TRUE(H().RunTurns(1));
    }
    EXPECT_FALSE(IsFullScreenVideoShowing());
    EXPECT_EQ(nullptr, view->Superview());
    EXPECT_FALSE(EngineIsPaused());
    EXPECT_EQ(Calls({"EnginePause"}), (std::vector<std::string> {"EnginePause(1)", "EnginePause(0)"}));
    ASSERT_TRUE(H().RunTurns(2));
}

TEST_F(MovieVideoTests, AWideMovieOnAWideScreenFillsItWhenAskedToFit)
{
    struct Case
    {
        double screenWidth, screenHeight;
        int scaling, expected;
    };
    // The clip is 320 by 180, a ratio of 1.78. A 640 by 360 screen has the same ratio and turns
    // fit (1) into fill (2), while 480 by 360 has 1.33 and keeps fit. Modes 0 and 3 pass unchanged
    // even on the wide screen.
    const Case cases[] = {
        {640, 360, MPVideoPlayback::kScalingModeAspectFit, MPVideoPlayback::kScalingModeAspectFill},
        {480, 360, MPVideoPlayback::kScalingModeAspectFit, MPVideoPlayback::kScalingModeAspectFit},
        {640, 360, 0, 0},
        {640, 360, 3, 3},
    };
    plat::MediaClipLayout wide;
    wide.width = 320;
    wide.height = 180;
    const std::string clip = Clip("wide", wide);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.screenWidth) + "x" + std::to_string(c.screenHeight) + " mode " + std::to_string(c.scaling));
        Prepare(Device(c.screenWidth, c.screenHeight));
        ASSERT_TRUE(Start());
        MPVideoPlayback* movie = Show(clip, c.scaling, false);
        ASSERT_NE(nullptr, movie);
        ASSERT_NE(nullptr, movie->moviePlayer());
        EXPECT_EQ((plat::ui::Size {320, 180}), movie->moviePlayer()->naturalSize());
        EXPECT_EQ(c.expected, movie->scalingMode());
        // The movie's size is learned only after the start, so a changed mode has to reach the
        // running controller as well as the playback's own field.
        EXPECT_EQ(c.expected, movie->moviePlayer()->scalingMode);
        // Ends this movie before the next case prepares the shell for another screen.
        ResetFullScreenVideo();
    }
}

TEST_F(MovieVideoTests, ATouchOnTheMovieEndsItOnlyWhenAskedTo)
{
    ASSERT_TRUE(Start());
    MPVideoPlayback* movie = Show(m_Clip, 1, false);
    ASSERT_NE(nullptr, movie);
    const plat::ui::Point centre = {Root()->Bounds().size.width / 2, Root()->Bounds().size.height / 2};
    // These touches enter through the harness at a point of the screen, so they also show that a
    // whole tap passes over the movie without ending it.
    ASSERT_TRUE(H().Touches({{1, plat::ui::kTouchPhaseBegan, centre}}));
    ASSERT_TRUE(H().RunTurns(1));
    ASSERT_TRUE(H().Touches({{1, plat::ui::kTouchPhaseEnded, centre}}));
    ASSERT_TRUE(H().RunTurns(1));
    EXPECT_TRUE(IsFullScreenVideoShowing());
    EXPECT_TRUE(EngineIsPaused());
    ResetFullScreenVideo();
    EXPECT_FALSE(EngineIsPaused());

    movie = Show(m_Clip, 1, true);
    ASSERT_NE(nullptr, movie);
    ASSERT_NE(nullptr, movie->cancelRecognizer());
    std::shared_ptr<VideoPlayerView> view = movie->moviePlayer()->sharedView();
    ASSERT_TRUE(H().Touches({{1, plat::ui::kTouchPhaseBegan, centre}}));
    ASSERT_TRUE(H().RunTurns(1));
    EXPECT_FALSE(IsFullScreenVideoShowing());
    EXPECT_FALSE(EngineIsPaused());
    EXPECT_EQ(nullptr, view->Superview());
    // The finger is lifted after the movie's view has gone, which the shell has to bear without
    // trouble.
    ASSERT_TRUE(H().Touches({{1, plat::ui::kTouchPhaseEnded, centre}}));
    ASSERT_TRUE(H().RunTurns(2));
}

TEST_F(MovieVideoTests, AMovieThatCannotBeReadEndsAndResumesTheEngine)
{
    const std::string junk = std::filesystem::temp_directory_path() / ("cobble-junk-" + std::to_string(getpid()) + ".mp4");
    {
        std::ofstream out(junk, std::ios::binary);
        out << "not a movie at all";
    }
    m_Files.push_back(junk);
    // Two ways to fail: a file that is there but holds no movie, and a path with no file. Both
    // start like a good movie and pause the engine; the failure shows only in the turns that
    // follow.
    for (const std::string& path : {junk, junk + ".missing"})
    {
        SCOPED_TRACE(path);
        Prepare(plat::FixedProfile());
        ASSERT_TRUE(Start());
        PlayFullScreenMovie("file://" + path, 0, 0, 1, false);
        EXPECT_TRUE(EngineIsPaused());
        ASSERT_TRUE(H().RunTurns(5));
        EXPECT_FALSE(IsFullScreenVideoShowing());
        EXPECT_FALSE(EngineIsPaused());
        // Emptiness is asked first because back() on an empty list is undefined. Other subviews
        // may stay, but the last one must not be a movie view.
        EXPECT_TRUE(Root()->Subviews().empty() || dynamic_cast<VideoPlayerView*>(Root()->Subviews().back().get()) == nullptr);
    }
}

TEST_F(MovieVideoTests, RouteChangesReplayLayoutsRefitAndFinishingTwiceResumesOnce)
{
    ASSERT_TRUE(Start());
    MPVideoPlayback* movie = Show(m_Clip, 1, false);
    ASSERT_NE(nullptr, movie);
    MoviePlayerController* player = movie->moviePlayer();
    ASSERT_NE(nullptr, player);

    player->pause();
    plat::NotificationCenter::Default().Post("AVAudioSessionRouteChangeNotification", nullptr);
    // No turn of the loop comes between the notification and this check: playing resumes within
    // the post itself.
    EXPECT_TRUE(player->isPlaying());

    // Spoils the frame, so that matching the root's bounds afterwards can only come from the
    // layout notification.
    player->view()->SetFrame({{0, 0}, {10, 10}});
    plat::NotificationCenter::Default().Post("kZizavViewDidLayoutSubviews", nullptr);
    EXPECT_EQ(Root()->Bounds(), player->view()->Frame());

    ForgetCalls();
    movie->finish();
    // The second call goes through the same pointer, so the playback must outlive its own finish()
    // for a while, and must do nothing when already finished.
    movie->finish();
    EXPECT_FALSE(IsFullScreenVideoShowing());
    EXPECT_EQ(Calls({"EnginePause"}), (std::vector<std::string> {"EnginePause(0)"}));
    ASSERT_TRUE(H().RunTurns(2));
}

TEST_F(MovieVideoTests, AMovieThatCannotBeMadeKeepsTheEnginePausedUntilItsPlaybackGoes)
{
    ASSERT_TRUE(Start());
    PlayFullScreenMovie("", 0, 0, 1, false);
    ASSERT_TRUE(H().RunTurns(5));
    ASSERT_NE(nullptr, CurrentFullScreenMovie());
    // With no controller there is nothing to report an end of playback, so the movie still counts
    // as showing and the engine stays paused until the playback is dropped from outside.
    EXPECT_EQ(nullptr, CurrentFullScreenMovie()->moviePlayer());
    EXPECT_TRUE(IsFullScreenVideoShowing());
    EXPECT_TRUE(EngineIsPaused());
    ResetFullScreenVideo();
    EXPECT_FALSE(IsFullScreenVideoShowing());
    EXPECT_FALSE(EngineIsPaused());
}
