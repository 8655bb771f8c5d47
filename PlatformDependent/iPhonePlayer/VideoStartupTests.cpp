// The player on the default data set plays the data set's video clip: streamed from its
// resource file through the media loader's private scheme, its frames show the colour bars in
// order as the player's frames go by, and its audio track plays through the first scene's
// speaker into the mixer. A full-screen movie then pauses the engine, shows over the root view
// and resumes the engine at its end; the player-kit variant resumes it when it is closed. Runs in a process of its own (the engine starts once); the kit mixes
// only when the test pumps it.
#include "Classes/FullScreenVideoPlayer.h"
#include "Classes/PlayerBootTesting.h"
#include "Classes/ShellMain.h"
#include "Content/Manifest/engine/Garage.h"
#include "Content/Manifest/engine/Videos.h"
#include "Modules/Audio/Public/AudioManager.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Audio/Public/VideoAudioData.h"
#include "Platform/AudioKit/AudioKitTesting.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Media/MediaClipWriter.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "PlatformDependent/iPhonePlayer/AVFoundationVideoPlayback.h"
#include "PlatformDependent/iPhonePlayer/EngineEntry.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

namespace video_startup_tests
{
namespace
{
std::vector<float> MixOnMainThread(plat::testing::LifecycleHarness& harness, unsigned frames)
{
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    harness.Step([&] { GetAudioManager().GetFMODSystem()->mixManual(out.data(), frames); });
    return out;
}

TEST(VideoStartup, TheDataSetsClipPlaysFramesAndSoundInThePlayer)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    plat::audiokit::SetAutodetectOutput(plat::audiokit::kOutputManual, nullptr);
    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness, RegisterScriptModules));
        ASSERT_TRUE(harness.Frames(2));

        AudioSource* speaker = nullptr;
        std::unique_ptr<AVFoundationVideoPlayback> playback;
        const std::string resource = (bundle.DataFolder() / Manifest::Videos::kResourceFile).string();
        ASSERT_TRUE(harness.Step([&] {
            GameObject* root = GetSceneManager().GetActiveScene()->FindRoot(Manifest::Garage::kSpeaker);
            ASSERT_NE(nullptr, root);
            speaker = root->QueryComponent<AudioSource>();
            ASSERT_NE(nullptr, speaker);
            // The speaker's own tone stops so that only the clip's is heard.
            speaker->Stop();
            playback = std::make_unique<AVFoundationVideoPlayback>();
            playback->SetAudioTrack(0, true, speaker);
            ASSERT_TRUE(playback->GetLoader().OpenWithFile(resource.c_str(), Manifest::Videos::kClipOffset, 0));
            playback->GetLoader().Play();
        }));
        for (int i = 0; i < 10 && !playback->IsReady(); ++i)
            ASSERT_TRUE(harness.Frames(1));
        ASSERT_TRUE(playback->IsReady()) << playback->GetLastError().c_str();
        EXPECT_EQ(playback->GetLoader().GetWidth(), static_cast<uint32_t>(Manifest::Videos::kWidth));
        EXPECT_TRUE(playback->GetLoader().IsPlaying());

        // Half a second of frames: the frame shown is the one due.
        int last = -1;
        for (int i = 0; i < 30; ++i)
        {
            ASSERT_TRUE(harness.Frames(1));
            ASSERT_TRUE(harness.Step([&] {
                if (playback->UpdateFrame())
                {
                    int number = plat::MediaClipWriter::ReadFrameNumber(*playback->GetLastFrame());
                    EXPECT_GT(number, last);
                    last = number;
                }
            }));
        }
        const double clipTime = playback->GetLoader().GetCurrentTime().Seconds();
        EXPECT_NEAR(clipTime, 0.5, 0.05);
        EXPECT_EQ(last, static_cast<int>(clipTime * Manifest::Videos::kFramesPerSecond + 1e-6));
        const plat::PixelBuffer& frame = *playback->GetLastFrame();
        plat::MediaClipLayout layout;
        for (int bar = 0; bar < plat::MediaClipWriter::kBarCount; ++bar)
        {
            int x = 0, y = 0;
            plat::MediaClipWriter::BarProbePoint(layout, bar, &x, &y);
            EXPECT_TRUE(plat::ColoursNear(plat::PixelColour(frame, x, y), plat::MediaClipWriter::BarColour(bar), 24)) << bar;
        }

        // The clip's tone reaches the mixer through the speaker.
        const std::vector<float> out = MixOnMainThread(harness, 9600);
        const plat::audiokit::BlockMeasure left = plat::audiokit::MeasureBlock(std::vector<float>(out.begin() + 2 * 2400, out.end()), 0);
        EXPECT_NEAR(Manifest::Videos::kToneFrequency, left.frequency, 5.0);
        EXPECT_GT(left.rms, 0.1);

        ASSERT_TRUE(harness.Step([&] { playback.reset(); }));

        const std::string movieFile = std::filesystem::temp_directory_path() / ("cobble-startup-movie-" + std::to_string(getpid()) + ".mp4");
        plat::MediaClipLayout movieLayout;
        movieLayout.frameCount = 20;
        std::string error;
        ASSERT_TRUE(plat::MediaClipWriter::WriteFile(movieLayout, movieFile, &error)) << error;
        ASSERT_FALSE(EngineIsPaused());
        ASSERT_TRUE(harness.Step([&] { PlayFullScreenMovie("file://" + movieFile, 0, 0, MPVideoPlayback::kScalingModeAspectFit, false); }));
        EXPECT_TRUE(EngineIsPaused());
        ASSERT_TRUE(harness.Frames(12));
        MPVideoPlayback* movie = CurrentFullScreenMovie();
        ASSERT_NE(nullptr, movie);
        ASSERT_NE(nullptr, movie->moviePlayer());
        EXPECT_TRUE(EngineIsPaused());
        EXPECT_TRUE(movie->moviePlayer()->isPlaying());
        EXPECT_EQ(shell::RootViewController()->GetView(), movie->moviePlayer()->view()->Superview());
        std::shared_ptr<plat::PixelBuffer> shown;
        ASSERT_TRUE(harness.Step([&] { shown = movie->moviePlayer()->view()->DisplayedFrame(); }));
        ASSERT_NE(nullptr, shown);
        EXPECT_GT(plat::MediaClipWriter::ReadFrameNumber(*shown), 0);
        for (int bar = 0; bar < plat::MediaClipWriter::kBarCount; ++bar)
        {
            int x = 0, y = 0;
            plat::MediaClipWriter::BarProbePoint(movieLayout, bar, &x, &y);
            EXPECT_TRUE(plat::ColoursNear(plat::PixelColour(*shown, x, y), plat::MediaClipWriter::BarColour(bar), 24)) << bar;
        }
        for (int i = 0; i < 120 && IsFullScreenVideoShowing(); ++i)
            ASSERT_TRUE(harness.Frames(1));
        EXPECT_FALSE(IsFullScreenVideoShowing());
        EXPECT_FALSE(EngineIsPaused());
        ASSERT_TRUE(harness.Frames(2));

        // The player-kit variant on a device that has the kit: closed by its own controls (the
        // platform dismisses the controller), the playback ends and the engine runs again.
        const plat::DeviceProfile original = plat::GetDeviceProfile();
        plat::DeviceProfile withKit = original;
        withKit.frameworks.insert(PlayerViewController::kFramework);
        plat::SetDeviceProfile(withKit);
        AVKitVideoPlayback::ResetSupport();
        bool started = false;
        ASSERT_TRUE(harness.Step([&] {
            started = PlayFullScreenVideo("file://" + movieFile, 0, true, AVKitVideoPlayback::kGravityResizeAspect, false);
        }));
        ASSERT_TRUE(started);
        EXPECT_TRUE(EngineIsPaused());
        AVKitVideoPlayback* video = CurrentFullScreenVideo();
        ASSERT_NE(nullptr, video);
        for (int i = 0; i < 60 && (video->videoViewController() == nullptr || shell::RootViewController()->PresentedViewController() == nullptr); ++i)
            ASSERT_TRUE(harness.Frames(1));
        ASSERT_NE(nullptr, video->videoViewController());
        ASSERT_EQ(shell::RootViewController()->PresentedViewController(), video->videoViewController());
        EXPECT_FALSE(video->videoViewController()->allowsPictureInPicturePlayback);
        EXPECT_TRUE(EngineIsPaused());
        ASSERT_TRUE(harness.Step([&] { shell::RootViewController()->DismissViewController(); }));
        EXPECT_FALSE(IsFullScreenVideoShowing());
        EXPECT_FALSE(EngineIsPaused());
        ASSERT_TRUE(harness.Frames(2));
        plat::SetDeviceProfile(original);
        AVKitVideoPlayback::ResetSupport();
        std::filesystem::remove(movieFile);
        harness.Terminate();
    }
    plat::audiokit::SetAutodetectOutput(plat::audiokit::kOutputAutodetect, nullptr);
}
}
}
