#include "Classes/FullScreenVideoPlayer.h"
#include "Classes/ShellTesting.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Media/MediaClipWriter.h"
#include "Platform/Media/MediaPlayer.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"

#include <filesystem>
#include <unistd.h>

namespace
{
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
        AVKitVideoPlayback::ResetSupport();
        m_Clip = std::filesystem::temp_directory_path() / ("cobble-fullscreen-" + std::to_string(getpid()) + ".mp4");
        std::string error;
        ASSERT_TRUE(plat::MediaClipWriter::WriteFile(plat::MediaClipLayout {}, m_Clip, &error)) << error;
    }
    void TearDown() override
    {
        ResetFullScreenVideo();
        plat::SetDeviceProfile(m_Original);
        std::filesystem::remove(m_Clip);
        ShellTests::TearDown();
    }

    // Starts the movie and turns the run loop until it shows.
    AVKitVideoPlayback* Show(bool cancelOnTouch)
    {
        EXPECT_TRUE(PlayFullScreenVideo("file://" + m_Clip, 0x000000, true, AVKitVideoPlayback::kGravityResizeAspect, cancelOnTouch));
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
    const bool fill = VideoPlayer::CheckScalingModeAspectFill({320, 240}, ShellGameView()->Bounds().size);
    EXPECT_EQ(video->videoGravity(), fill ? AVKitVideoPlayback::kGravityResizeAspectFill : AVKitVideoPlayback::kGravityResizeAspect);
    EXPECT_TRUE(EngineIsPaused());

    ForgetCalls();
    for (int i = 0; i < 250 && IsFullScreenVideoShowing(); ++i)
    {
        H().Clock().Advance(0.01);
        ASSERT_TRUE(H().RunTurns(1));
    }
    EXPECT_FALSE(IsFullScreenVideoShowing());
    EXPECT_EQ(nullptr, ShellRootViewController()->PresentedViewController());
    EXPECT_FALSE(EngineIsPaused());
    EXPECT_EQ(Calls({"EnginePause"}), (std::vector<std::string> {"EnginePause(0)"}));
    ASSERT_TRUE(H().RunTurns(2));
}

TEST_F(FullScreenVideoTests, ATouchCancelsWhenAskedTo)
{
    ASSERT_TRUE(Start());
    AVKitVideoPlayback* video = Show(true);
    ASSERT_NE(nullptr, video);
    ASSERT_NE(nullptr, video->cancelRecognizer());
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
    video->animationControllerForDismissedController(video->videoViewController());
    EXPECT_FALSE(IsFullScreenVideoShowing());
}

TEST_F(FullScreenVideoTests, WithoutThePlayerKitNothingStarts)
{
    ASSERT_TRUE(Start());
    plat::SetClassAbsent(PlayerViewController::kClassName, true);
    AVKitVideoPlayback::ResetSupport();
    EXPECT_FALSE(AVKitVideoPlayback::IsSupported());
    EXPECT_FALSE(PlayFullScreenVideo("file://" + m_Clip, 0, true, AVKitVideoPlayback::kGravityResizeAspect, false));
    EXPECT_FALSE(EngineIsPaused());
    plat::SetClassAbsent(PlayerViewController::kClassName, false);
    AVKitVideoPlayback::ResetSupport();
    EXPECT_TRUE(AVKitVideoPlayback::IsSupported());
    EXPECT_TRUE(plat::RespondsToSelector(PlayerViewController::kClassName, "setAllowsPictureInPicturePlayback:"));
}
