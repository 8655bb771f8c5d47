// The player on the default data set saves a snapshot of its screen to the photo album: the
// picture is the frame the player drew, the right way up. Runs in a process of its own (the
// engine starts once).
#include "Classes/PlayerBootTesting.h"
#include "Classes/ShellMain.h"
#include "Classes/Zizav/DisplayManager.h"
#include "Libraries/NativeUtilities/CameraRoll.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/UI/PhotoAlbum.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/Window.h"

#include <GLES2/gl2.h>
#include <algorithm>
#include <gtest/gtest.h>

namespace native_utilities_startup_tests
{
namespace
{
TEST(NativeUtilitiesStartup, TheSnapshotOfThePlayersScreenLandsInThePhotoAlbum)
{
    PlayerBundle bundle(COBBLE_DEFAULT_DATA);
    plat::SetPresentCapture(true);
    {
        plat::testing::LifecycleHarness harness(bundle.Options());
        ASSERT_TRUE(BootTestScene(harness, RegisterScriptModules));
        ASSERT_TRUE(harness.Frames(3));
        EXPECT_TRUE(plat::ui::SavedPhotos().empty());

        plat::ui::Rect frame {};
        int scale = 1;
        ASSERT_TRUE(harness.Step([&] {
            plat::ui::Window* key = plat::ui::Application::Shared().KeyWindow();
            ASSERT_NE(nullptr, key);
            ASSERT_FALSE(key->Subviews().empty());
            frame = key->Subviews().front()->Frame();
            scale = std::max(1, static_cast<int>(plat::ui::Screen::Main()->Scale()));
            // Scripts ask during a frame, with the screen's framebuffer bound.
            ZizavDisplaySurfaceGLES* surface = DisplayManager::Instance().MainDisplay()->SurfaceGLES();
            ASSERT_NE(nullptr, surface);
            glBindFramebuffer(GL_FRAMEBUFFER, surface->screenFramebuffer);
            SaveSnapshotToPhotoAlbum("");
        }));
        ASSERT_TRUE(harness.RunTurns(1));
        const plat::CapturedFrame presented = plat::LastPresentedFrame();

        const std::vector<std::string> photos = plat::ui::SavedPhotos();
        ASSERT_EQ(1u, photos.size());
        EXPECT_EQ(0u, photos[0].rfind(harness.HomeFolder(), 0)) << photos[0];
        plat::CapturedFrame image;
        std::string error;
        ASSERT_TRUE(plat::ReadPNG(photos[0], &image, &error)) << error;
        EXPECT_EQ(static_cast<uint32_t>(frame.size.width * scale), image.width);
        EXPECT_EQ(static_cast<uint32_t>(frame.size.height * scale), image.height);
        // The picture is the presented frame, the right way up.
        ASSERT_EQ(presented.width, image.width);
        ASSERT_EQ(presented.height, image.height);
        const uint32_t width = image.width, height = image.height;
        int same = 0, probes = 0;
        for (uint32_t y = 0; y < height; y += std::max(1u, height / 8))
            for (uint32_t x = 0; x < width; x += std::max(1u, width / 8))
            {
                ++probes;
                same += image.Pixel(x, y) == presented.Pixel(x, y) ? 1 : 0;
            }
        EXPECT_EQ(probes, same);
        harness.Terminate();
        EXPECT_FALSE(harness.AbortReason().has_value());
    }
    plat::SetPresentCapture(false);
}
}
}
