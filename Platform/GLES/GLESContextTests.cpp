/*
 * Runs the context, layer and capture code against the real driver, reading results back through
 * GL queries and captured frames. The fixture repeats its tests for OpenGL ES 2 and 3, each time
 * with a new current context and capture switched on. The tests after it create contexts directly,
 * because they change what Create consults: the absent marks, the device profile and the driver's
 * version limit. Those settings belong to the process, so a test that changes one also puts it
 * back.
 */
#include "Platform/Core/DeviceProfile.h"
#include "Platform/GLES/EAGLLayer.h"
#include "Platform/GLES/GLESContext.h"
#include "Platform/GLES/GLESSharegroup.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>

namespace plat
{
namespace
{
class GLESContextTests : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        m_Context = GLESContext::Create(GetParam());
        // A driver without this version skips the test instead of failing it. TearDown still runs
        // after a skip, and its calls work without a context.
        if (!m_Context)
            GTEST_SKIP() << "the driver makes no OpenGL ES " << GetParam() << " context here";
        ASSERT_TRUE(SetCurrentGLESContext(m_Context));
        // The checks read the presented frames back.
        SetPresentCapture(true);
    }
    void TearDown() override
    {
        SetPresentCapture(false);
        SetCurrentGLESContext(nullptr);
    }

    std::shared_ptr<GLESContext> m_Context;
};

TEST_P(GLESContextTests, KeepsTheRequestedAPIWhateverTheDriverGives)
{
    EXPECT_EQ(m_Context->API(), GetParam());
    // DriverVersion is ten times the major version plus the minor, so an API of 3 needs at least
    // 30. It is known here because SetUp made the context current.
    EXPECT_GE(m_Context->DriverVersion(), GetParam() * 10);
    EXPECT_EQ(CurrentGLESContext(), m_Context);
    ASSERT_NE(m_Context->Sharegroup(), nullptr);
}

TEST_P(GLESContextTests, ContextsOfOneGroupShareTextures)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // glGenTextures only reserves a name; the first bind creates the object. Without it
    // glIsTexture would be false even in the sharing context.
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Completes the creation in this context before another one looks for the texture.
    glFinish();

    auto shared = GLESContext::Create(GetParam(), m_Context->Sharegroup());
    auto alone = GLESContext::Create(GetParam());
    ASSERT_TRUE(shared && alone);
    EXPECT_EQ(shared->Sharegroup(), m_Context->Sharegroup());
    ASSERT_TRUE(SetCurrentGLESContext(shared));
    EXPECT_TRUE(glIsTexture(texture));
    // The same name is unknown here, which shows that a context created without a group gets one
    // of its own.
    ASSERT_TRUE(SetCurrentGLESContext(alone));
    EXPECT_FALSE(glIsTexture(texture));
}

TEST_P(GLESContextTests, CurrentContextBelongsToTheThread)
{
    // Starts out non-null, so the null checked below must have been written by the other thread.
    std::shared_ptr<GLESContext> seen = m_Context;
    std::thread other([&] { seen = CurrentGLESContext(); });
    other.join();
    EXPECT_EQ(seen, nullptr);
    EXPECT_EQ(CurrentGLESContext(), m_Context);
    SetCurrentGLESContext(nullptr);
    EXPECT_EQ(CurrentGLESContext(), nullptr);
}

TEST_P(GLESContextTests, LayerStorageHasThePixelSizeAndPresentsCaptureIt)
{
    auto layer = std::make_shared<EAGLLayer>();
    layer->SetBoundsSize(20, 10);
    layer->SetContentsScale(2);
    GLuint renderbuffer = 0, framebuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    ASSERT_TRUE(m_Context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, layer));
    GLint width = 0, height = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &height);
    // 20 × 10 points at scale 2 make 40 × 20 pixels.
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 20);

    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // One blue pixel in a red image makes the row order visible: GL's bottom-left corner has to
    // appear as (0, 19) in the captured frame.
    glScissor(0, 0, 1, 1); // bottom-left pixel
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    ASSERT_TRUE(m_Context->PresentRenderbuffer(GL_RENDERBUFFER));
    EXPECT_EQ(layer->PresentCount(), 1u);
    CapturedFrame frame = layer->LastFrame();
    ASSERT_EQ(frame.width, 40u);
    ASSERT_EQ(frame.height, 20u);
    EXPECT_EQ(frame.Pixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(frame.Pixel(0, 19), 0x0000FFFFu); // rows run from the top
    EXPECT_EQ(LastPresentedFrame().rgba, frame.rgba);

    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // The read-back binds a framebuffer of its own, and the caller's must be bound again
    // afterwards.
    EXPECT_EQ(GLuint(bound), framebuffer);

    // Detaching leaves the renderbuffer bound and its storage in place. Only the link to the layer
    // goes, so the next present returns false and the count stays at 1.
    ASSERT_TRUE(m_Context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, nullptr));
    EXPECT_FALSE(m_Context->PresentRenderbuffer(GL_RENDERBUFFER));
    EXPECT_EQ(layer->PresentCount(), 1u);
}

TEST_P(GLESContextTests, PresentWithoutCaptureOnlyCounts)
{
    auto layer = std::make_shared<EAGLLayer>();
    layer->SetBoundsSize(4, 4);
    // The scale is left at its default of 1, so the drawable is 4 × 4 pixels.
    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    ASSERT_TRUE(m_Context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, layer));
    // Turned off just for the present: the count must rise while the layer's frame stays empty.
    SetPresentCapture(false);
    EXPECT_TRUE(m_Context->PresentRenderbuffer(GL_RENDERBUFFER));
    SetPresentCapture(true);
    EXPECT_EQ(layer->PresentCount(), 1u);
    EXPECT_TRUE(layer->LastFrame().Empty());
}

TEST_P(GLESContextTests, AnOpaqueLayerIsCapturedWithoutItsAlpha)
{
    auto layer = std::make_shared<EAGLLayer>();
    layer->SetBoundsSize(2, 2);
    layer->SetOpaque(true);
    GLuint renderbuffer = 0, framebuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    ASSERT_TRUE(m_Context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, layer));
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer);
    // Cleared with alpha 0, so the FF in the expected pixel can come only from the opaque layer's
    // alpha fill.
    glClearColor(0, 1, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(m_Context->PresentRenderbuffer(GL_RENDERBUFFER));
    EXPECT_EQ(layer->LastFrame().Pixel(1, 1), 0x00FF00FFu);
}

// Frames read back are shared with the layers and the last-frame record: a present must not
// read into a frame another layer still shows.
TEST_P(GLESContextTests, EachLayerKeepsItsOwnLastFrameAcrossPresents)
{
    // The five presents need three frames, A, B and C. The first layer takes A and the second
    // takes B. At step three A is still on the first layer and B on the second, so C is added and
    // B becomes free. Step four reads into B, which frees A for step five. Reading into a frame
    // too early would change the colour that the other layer is expected to keep.
    auto first = std::make_shared<EAGLLayer>();
    auto second = std::make_shared<EAGLLayer>();
    GLuint renderbuffers[2] = {0, 0}, framebuffers[2] = {0, 0};
    glGenRenderbuffers(2, renderbuffers);
    glGenFramebuffers(2, framebuffers);
    const auto present = [&](int index, float red, float green, float blue) {
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[index]);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[index]);
        glClearColor(red, green, blue, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        // A failed ASSERT leaves only this lambda, so the caller carries on with its own checks.
        ASSERT_TRUE(m_Context->PresentRenderbuffer(GL_RENDERBUFFER));
    };
    for (int index = 0; index < 2; ++index)
    {
        (index == 0 ? first : second)->SetBoundsSize(3, 2);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffers[index]);
        ASSERT_TRUE(m_Context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, index == 0 ? first : second));
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffers[index]);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffers[index]);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    }
    // Each step: which layer presents which colour, then what each layer and the record show.
    struct Step
    {
        int layer;
        float red, green, blue;
        // Expected pixels as 0xRRGGBBAA; 0 stands for a layer that has no frame yet, since Pixel
        // returns 0 outside an empty frame.
        uint32_t first, second, last;
    };
    const Step steps[] = {
        {0, 1, 0, 0, 0xFF0000FFu, 0, 0xFF0000FFu},
        {1, 0, 1, 0, 0xFF0000FFu, 0x00FF00FFu, 0x00FF00FFu},
        {1, 0, 0, 1, 0xFF0000FFu, 0x0000FFFFu, 0x0000FFFFu},
        {0, 1, 1, 0, 0xFFFF00FFu, 0x0000FFFFu, 0xFFFF00FFu},
        {0, 1, 1, 1, 0xFFFFFFFFu, 0x0000FFFFu, 0xFFFFFFFFu},
    };
    for (const Step& step : steps)
    {
        present(step.layer, step.red, step.green, step.blue);
        // (2, 1) is the last pixel of the 3 × 2 frame, so the whole buffer must have been filled
        // for it to match.
        EXPECT_EQ(first->LastFrame().Pixel(2, 1), step.first) << step.layer << step.red << step.green << step.blue;
        EXPECT_EQ(second->LastFrame().Pixel(2, 1), step.second) << step.layer << step.red << step.green << step.blue;
        EXPECT_EQ(LastPresentedFrame().Pixel(2, 1), step.last) << step.layer << step.red << step.green << step.blue;
    }
}

TEST_P(GLESContextTests, LayerWithoutPixelsGivesNoStorage)
{
    auto layer = std::make_shared<EAGLLayer>();
    GLuint renderbuffer = 0;
    glGenRenderbuffers(1, &renderbuffer);
    // The new name has not been bound yet, so the binding is 0 and the call stops before it looks
    // at the layer's size.
    EXPECT_FALSE(m_Context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, layer)); // nothing bound
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
    EXPECT_FALSE(m_Context->RenderbufferStorageFromDrawable(GL_RENDERBUFFER, layer)); // 0 × 0
    // The target is checked first, so this fails whatever the layer and the binding are.
    EXPECT_FALSE(m_Context->RenderbufferStorageFromDrawable(GL_TEXTURE_2D, layer));
}

INSTANTIATE_TEST_SUITE_P(APIs, GLESContextTests, ::testing::Values(2, 3),
    [](const auto& info) { return "ES" + std::to_string(info.param); });

TEST(GLESContextCreation, AbsentAndUnknownAPIsGiveNoContext)
{
    // Applies to the whole process, so it is cleared again below. The successful Create that
    // follows shows that the mark alone caused the null.
    SetGLESRenderingAPIAbsent(kGLESRenderingAPIOpenGLES2, true);
    EXPECT_EQ(GLESContext::Create(2), nullptr);
    SetGLESRenderingAPIAbsent(kGLESRenderingAPIOpenGLES2, false);
    EXPECT_NE(GLESContext::Create(2), nullptr);
    // 1 and 4 lie on either side of the supported numbers and are refused before the device or the
    // driver is asked.
    EXPECT_EQ(GLESContext::Create(1), nullptr);
    EXPECT_EQ(GLESContext::Create(4), nullptr);
}

// An OpenGL ES 3 context runs the highest 3.x the driver offers: 3.1 or more where it has it,
// and 3.0 on a driver that has nothing above (the process of MESA_GLES_VERSION_OVERRIDE=3.0).
TEST(GLESContextCreation, AnOpenGLES3ContextRunsTheDriversHighestThree)
{
    const char* override = getenv("MESA_GLES_VERSION_OVERRIDE");
    const std::string limit = override != nullptr ? override : "";
    std::shared_ptr<GLESContext> context = GLESContext::Create(kGLESRenderingAPIOpenGLES3);
    // With the driver limited to 2.0, both the 3.1 and the 3.0 request are refused, and null is
    // the right answer.
    if (limit == "2.0")
    {
        EXPECT_EQ(context, nullptr);
        return;
    }
    ASSERT_NE(context, nullptr);
    // The driver's version stays 0 until the context has been current once, so this has to come
    // before the checks.
    ASSERT_TRUE(SetCurrentGLESContext(context));
    // At a limit of 3.0 the first request, for 3.1, fails and the second succeeds, giving exactly
    // 30. Without that limit at least 31 is expected.
    if (limit == "3.0")
        EXPECT_EQ(30, context->DriverVersion());
    else
        EXPECT_GE(context->DriverVersion(), 31);
    SetCurrentGLESContext(nullptr);
}

TEST(GLESContextCreation, FollowsTheDeviceProfile)
{
    // A copy, so edits have no effect until SetDeviceProfile installs them.
    DeviceProfile device = GetDeviceProfile();
    device.maxGLESVersion = 2;
    SetDeviceProfile(device);
    EXPECT_EQ(GLESContext::Create(3), nullptr);
    EXPECT_NE(GLESContext::Create(2), nullptr);
    // maxGLESVersion still allows 2 here, so the null below comes from the missing framework
    // alone.
    device.frameworks.erase(kOpenGLESFramework);
    SetDeviceProfile(device);
    EXPECT_EQ(GLESContext::Create(2), nullptr);
    ResetDeviceProfile();
}
}
}
