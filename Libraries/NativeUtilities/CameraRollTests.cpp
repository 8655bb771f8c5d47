/*
 * Paints a known two-colour picture into an offscreen GL framebuffer, asks for snapshots of it and
 * checks the photo files and log lines that come out. The fixture gives each test a temporary home
 * folder, a screen of scale 2 and a key window whose first subview sets the picture's size. Log
 * lines reach the tests through a file-level list that the log sink fills. Both tests run one turn
 * of the main run loop between the request and the checks.
 */
#include "Libraries/NativeUtilities/CameraRoll.h"

#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/queues/RunLoop.h"
#include "Platform/Core/SystemLog.h"
#include "Platform/Core/storage/UserFolders.h"
#include "Platform/GLES/FrameCapture.h"
#include "Platform/GLES/GLESContext.h"
#include "Platform/UI/PhotoAlbum.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/Window.h"
#include "Platform/Testing/TemporaryFolder.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace
{
// Emptied in SetUp, so a test compares against its own lines alone.
std::vector<std::string> s_CameraRollLog;
void RecordCameraRollLog(const char* line)
{
    s_CameraRollLog.emplace_back(line);
}
}

class CameraRollTests : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the folder's real name over the six X characters, so this has to be a
        // writable array.
        char folder[] = "/tmp/cameraroll-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(folder));
        m_Home = folder;
        plat::SetHomeFolder(m_Home);
        plat::DeviceProfile profile = plat::FixedProfile();
        profile.mainScreen->scale = 2.0;
        profile.mainScreen->nativeScale = 2.0;
        plat::SetDeviceProfile(profile);
        plat::ui::Screen::Reset();
        s_CameraRollLog.clear();
        plat::SetSystemLogSink(RecordCameraRollLog);

        // The game view is 2 x 3 points: the snapshot is 4 x 6 pixels.
        m_Window = std::make_shared<plat::ui::Window>(plat::ui::Rect {{0, 0}, {2, 3}});
        m_Window->AddSubview(std::make_shared<plat::ui::View>(plat::ui::Rect {{0, 0}, {2, 3}}));
        m_Window->MakeKeyAndVisible();

        m_Context = plat::GLESContext::Create(plat::kGLESRenderingAPIOpenGLES2);
        ASSERT_TRUE(m_Context && plat::SetCurrentGLESContext(m_Context));
        glGenRenderbuffers(1, &m_Renderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_Renderbuffer);
        // The storage has the snapshot's size in pixels: 2 points x 2 by 3 points x 2.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8_OES, 4, 6);
        glGenFramebuffers(1, &m_Framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Renderbuffer);
        ASSERT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
        // Blue, with the lowest two GL rows red; the blue's alpha of 0 does not reach the
        // picture, which has none.
        glClearColor(0, 0, 1, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        // glClear keeps to the scissor box, and GL counts rows from the bottom. Rows 0 and 1 here
        // are therefore rows 4 and 5 of a 6-row picture counted from the top.
        glScissor(0, 0, 4, 2);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }

    void TearDown() override
    {
        // The GL objects go while their context is still current, since GL calls need one. The
        // settings after them are process-wide and would otherwise carry over into the next test.
        glDeleteFramebuffers(1, &m_Framebuffer);
        glDeleteRenderbuffers(1, &m_Renderbuffer);
        plat::SetCurrentGLESContext(nullptr);
        m_Window.reset();
        plat::SetSystemLogSink(nullptr);
        plat::ResetDeviceProfile();
        plat::ui::Screen::Reset();
        plat::SetHomeFolder("");
        EXPECT_EQ("", plat::testing::RemoveFolder(m_Home));
    }

    std::string m_Home;
    std::shared_ptr<plat::ui::Window> m_Window;
    std::shared_ptr<plat::GLESContext> m_Context;
    // GL uses 0 for "no object", and the delete calls in TearDown skip it.
    GLuint m_Renderbuffer = 0;
    GLuint m_Framebuffer = 0;
};

TEST_F(CameraRollTests, TheSnapshotIsTheFramebufferTheRightWayUp)
{
    SaveSnapshotToPhotoAlbum("ignored");
    SaveSnapshotToPhotoAlbum(nullptr);
    plat::RunLoop::Main().RunTurn();
    EXPECT_EQ((std::vector<std::string> {"Snapshot saved successfully", "Snapshot saved successfully"}), s_CameraRollLog);
    std::vector<std::string> photos = plat::ui::SavedPhotos();
    ASSERT_EQ(2u, photos.size());
    // Numbering starts at 1 because each test has a fresh home folder.
    EXPECT_EQ(m_Home + "/Media/DCIM/IMG_0001.png", photos[0]);
    EXPECT_EQ(m_Home + "/Media/DCIM/IMG_0002.png", photos[1]);
    plat::CapturedFrame image;
    std::string error;
    ASSERT_TRUE(plat::ReadPNG(photos[0], &image, &error)) << error;
    EXPECT_EQ(4u, image.width);
    EXPECT_EQ(6u, image.height);
    // Pixels read as red, green, blue, alpha from the high byte down, so this is opaque blue. Rows
    // 0 to 3 are blue and 4 to 5 red; an upside-down picture would have red in row 0.
    EXPECT_EQ(0x0000FFFFu, image.Pixel(0, 0));
    EXPECT_EQ(0x0000FFFFu, image.Pixel(3, 3));
    EXPECT_EQ(0xFF0000FFu, image.Pixel(0, 4));
    EXPECT_EQ(0xFF0000FFu, image.Pixel(3, 5));
}

TEST_F(CameraRollTests, AnAlbumThatCannotBeWrittenIsOnlyLogged)
{
    plat::CreateFolder(m_Home + "/Media");
    // A plain file takes the name the album folder needs. The temporary stream closes at the end
    // of the statement, so the file is in place before the snapshot.
    std::ofstream(m_Home + "/Media/DCIM") << "not a folder";
    SaveSnapshotToPhotoAlbum("");
    plat::RunLoop::Main().RunTurn();
    EXPECT_EQ(std::vector<std::string> {"Snapshot saving failed"}, s_CameraRollLog);
    EXPECT_TRUE(plat::ui::SavedPhotos().empty());
}
