/*
 * Runs the call layer on a real OpenGL ES context and compares two views of it: the layer's counts
 * per entry point, and the state read back with direct gl calls, which the layer does not count.
 * The fixture makes the context current, initialises a layer, resets it and then zeroes the
 * counts, so a test starts with a true cache and no calls. Some tests replace an entry point with
 * a stub to force a driver answer. The graphics caps are global to the process and some tests
 * change them, so the fixture resets them on both sides of a test.
 */
#include "Platform/GLES/GLESContext.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "Runtime/GfxDevice/opengles/ApiConstantsGLES.h"
#include "Runtime/GfxDevice/opengles/GLESCallLayer.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

// The capability detection asks the shell's device generation; these run without the shell.
namespace
{
// The value is unused; the initialiser runs for its side effect, during static initialisation and
// so before a fixture's Init asks for the generation.
const bool s_CallLayerShell = [] {
    ShellServices services;
    services.deviceGeneration = [] { return int32_t {18}; };
    SetShellServices(services);
    return true;
}();
}

namespace
{
// Records the console lines the call layer prints.
std::vector<std::string>& ConsoleLines()
{
    // One list serves the whole process, so a test that reads it clears it before recording.
    static std::vector<std::string> s_Lines;
    return s_Lines;
}

// Lines longer than 2047 characters are cut by vsnprintf. The line break of the format is kept,
// which is why the expected texts end in one.
int RecordConsole(int, const char* format, va_list args)
{
    char line[2048];
    vsnprintf(line, sizeof(line), format, args);
    ConsoleLines().push_back(line);
    return 0;
}

bool IsES2OnlyProcess()
{
    // Mesa reads this variable to limit the OpenGL ES version it offers. The match is exact: "2.0"
    // counts, "2" does not.
    const char* override = getenv("MESA_GLES_VERSION_OVERRIDE");
    return override != nullptr && std::string(override) == "2.0";
}

// Such a process still asks for an API 3 context and for level ES 3.1; Init is expected to lower
// the level to ES 3.0.
bool IsES30OnlyProcess()
{
    const char* override = getenv("MESA_GLES_VERSION_OVERRIDE");
    return override != nullptr && std::string(override) == "3.0";
}

// A real context of the highest API the process offers, with a call layer initialised on it.
class GLESCallLayerTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come before Init, which fills the caps; values left by an earlier user of the
        // global would otherwise mix with the detected ones.
        GetGraphicsCaps().Reset();
        m_Context = plat::GLESContext::Create(IsES2OnlyProcess() ? 2 : 3);
        // A skip in SetUp keeps the test body from running, while TearDown still runs, so TearDown
        // has to work without a context.
        if (!m_Context)
            GTEST_SKIP() << "the driver makes no OpenGL ES context here";
        // Init needs the context current on this thread, since entry points and driver answers
        // come from it.
        ASSERT_TRUE(plat::SetCurrentGLESContext(m_Context));
        // This is the level asked for. Init takes it by reference and writes back the running one,
        // so tests that branch on m_Level see the lowered value.
        m_Level = m_Context->API() == 2 ? kGLLevelES20 : kGLLevelES31;
        SetConsoleHook(&RecordConsole);
        ConsoleLines().clear();
        m_Layer.Init(m_Level);
        SetConsoleHook(nullptr);
        // Copied because the shared list is cleared by tests that record their own lines.
        m_InitLines = ConsoleLines();
        // The order matters: Reset makes counted GL calls itself, so the counts are zeroed after
        // it.
        m_Layer.Reset();
        m_Layer.ResetCallCounts();
    }
    void TearDown() override
    {
        // A fatal assertion can leave a test before it takes its hook out, so the hook is removed
        // here as well.
        SetConsoleHook(nullptr);
        // Detached while m_Context still holds the context; the members are destroyed only after
        // TearDown.
        plat::SetCurrentGLESContext(nullptr);
        GetGraphicsCaps().Reset();
    }

    std::shared_ptr<plat::GLESContext> m_Context;
    // Declared after the context, so it is destroyed before the fixture lets go of it.
    GLESCallLayer m_Layer;
    int m_Level = 0;
    std::vector<std::string> m_InitLines;
};

TEST_F(GLESCallLayerTests, LoadsTheRealEntryPointsOfTheLevel)
{
    // Init registers the layer it ran on as the current one.
    EXPECT_EQ(&m_Layer, GetCurrentCallLayer());
    for (GLESEntryPoint slot : {kGL_glBindTexture, kGL_glGetError, kGL_glDrawElements, kGL_glUseProgram,
             kGL_glGetString, kGL_glBindFramebuffer})
        EXPECT_NE(nullptr, m_Layer.GetEntryPoint(slot)) << slot;
    // Desktop-only entry points are not in an OpenGL ES driver.
    EXPECT_EQ(nullptr, m_Layer.GetEntryPoint(kGL_glDrawBuffer));
    EXPECT_EQ(nullptr, m_Layer.GetEntryPoint(kGL_glPolygonMode));
    EXPECT_EQ(nullptr, m_Layer.GetEntryPoint(kGL_glClearDepth));
}

TEST_F(GLESCallLayerTests, DetectsTheCapabilitiesOfMesa)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_NE(std::string::npos, caps.rendererString.find("llvmpipe")) << caps.rendererString;
    EXPECT_EQ(m_Level, caps.gles.level);
    // Expected true although the renderer string names llvmpipe, so this flag does not tell which
    // renderer is really running.
    EXPECT_TRUE(caps.gles.isPowerVR);
    EXPECT_EQ(0x86, caps.rendererCode);
    EXPECT_TRUE(caps.usesGLStyleClipSpace);
    EXPECT_GE(caps.maxTextureSize, 2048);
    // The limits match the layer's fixed arrays: 32 texture and sampler records and 15 vertex
    // attributes. A larger cap would let an index run past them.
    EXPECT_LE(caps.maxTextureUnits, 32);
    EXPECT_LE(caps.gles.maxVertexAttributes, 15);
    EXPECT_EQ(26u, caps.formatUsage[7]);
    EXPECT_EQ(26u, caps.formatUsage[87]);
    // Fatal, because the lines below index into the list.
    ASSERT_GE(m_InitLines.size(), 4u);
    EXPECT_EQ("Renderer: " + caps.rendererString + "\n", m_InitLines[0]);
    EXPECT_EQ("Vendor:   " + caps.vendorString + "\n", m_InitLines[1]);
    EXPECT_EQ("Version:  " + caps.versionString + "\n", m_InitLines[2]);
    if (m_Level == kGLLevelES20)
    {
        EXPECT_EQ(2, caps.gles.majorVersion);
        EXPECT_EQ(0, caps.gles.minorVersion);
        EXPECT_EQ(1, caps.gles.programKindCount);
        EXPECT_EQ(5, caps.gles.programKinds[0]);
        EXPECT_EQ(0u, caps.shaderCaps & kShaderCaps2DArray);
        EXPECT_EQ(0u, caps.formatUsage[15]);
        EXPECT_EQ(1, caps.isES2LevelCode);
        EXPECT_EQ(0, caps.gles.maxTransformFeedbackBuffers);
    }
    else if (IsES30OnlyProcess())
    {
        // An ES 3.1 request on a driver with only 3.0 runs at 3.0, without compute.
        EXPECT_EQ(3, caps.gles.majorVersion);
        EXPECT_EQ(0, caps.gles.minorVersion);
        EXPECT_EQ(kGLLevelES30, caps.gles.level);
        // The mask holds two bits, so a result of zero proves that both are off.
        EXPECT_EQ(0u, caps.shaderCaps & (kShaderCapsCompute | kShaderCapsRandomWrite));
        EXPECT_EQ(0, caps.maxRandomWriteTargets);
        EXPECT_NE(0u, caps.shaderCaps & kShaderCapsInstancing);
        EXPECT_EQ(1, caps.gles.programKindCount);
    }
    else
    {
        EXPECT_EQ(3, caps.gles.majorVersion);
        EXPECT_EQ(kGLLevelES31, caps.gles.level);
        EXPECT_EQ(3, caps.gles.versionFromString);
        // Compute with storage buffers, image units and atomic counters; the skinning paths stay
        // off whatever the driver offers.
        EXPECT_NE(0u, caps.shaderCaps & kShaderCapsCompute);
        EXPECT_NE(0u, caps.shaderCaps & kShaderCapsRandomWrite);
        EXPECT_GT(caps.gles.maxStorageBufferBindings, 0);
        EXPECT_GT(caps.gles.maxAtomicCounterBufferBindings, 0);
        EXPECT_GE(caps.maxRandomWriteTargets, 1);
        EXPECT_FALSE(caps.hasGPUSkinning);
        EXPECT_FALSE(caps.hasComputeSkinning);
        EXPECT_NE(0u, caps.shaderCaps & kShaderCapsInstancing);
        EXPECT_TRUE(caps.gles.hasUniformBuffers);
        EXPECT_GT(caps.gles.maxUniformBufferBindings, 0);
        EXPECT_EQ(2, caps.gles.programKindCount);
        EXPECT_EQ(26u, caps.formatUsage[15]);
        EXPECT_TRUE(caps.has32BitIndexBuffer);
        EXPECT_TRUE(caps.hasMultisampleFramebuffer);
        EXPECT_GE(caps.gles.maxSamples, 1);
    }
}

// Mirror-once is claimed only where the context takes the wrap mode: Mesa lists the extension on
// OpenGL ES yet refuses the enum there.
TEST_F(GLESCallLayerTests, MirrorOnceIsClaimedExactlyWhenTheContextTakesTheWrapMode)
{
    // Kept for the failure message only: the expectations depend on what the context accepts, not
    // on what it lists.
    const bool listed = m_Layer.HasExtension("GL_EXT_texture_mirror_clamp_to_edge");
    // GL may hold several error flags and returns one per call. An error left over from before
    // would be read below as a refusal of the wrap mode.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Probed with direct gl calls, so the answer does not depend on the layer's own
    // AcceptsTextureWrapMode.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GLint(GL_MIRROR_CLAMP_TO_EDGE));
    const bool accepted = glGetError() == GL_NO_ERROR;
    GLint wrap = 0;
    // A refused enum leaves the parameter unchanged, at GL_REPEAT for a new 2D texture, so reading
    // the value back must agree with the error check.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
    EXPECT_EQ(accepted, GetGraphicsCaps().hasMirrorOnce) << "extension listed: " << listed;
    EXPECT_EQ(accepted, wrap == GLint(GL_MIRROR_CLAMP_TO_EDGE));
    // The probe leaves no error behind for the device's first check, and no texture bound.
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(0, bound);
}

// A sampler takes wraps GL accepts (mirror-once as mirror where the context has no mirror-once)
// and the minification of a texture without mipmaps.
TEST_F(GLESCallLayerTests, ASamplerTakesTheWrapsAndFiltersTheContextAccepts)
{
    // m_Level is the level after Init, so a context lowered to ES 3.0 still runs the test,
    // provided the entry point was found.
    if (m_Level == kGLLevelES20 || m_Layer.GetEntryPoint(kGL_glGenSamplers) == nullptr)
        GTEST_SKIP() << "no sampler objects";
    struct Case
    {
        int filter, wrapS, wrapT, wrapR;
        GLint mag, min, s, t, r;
    };
    // Wrap index 3 has two right answers, chosen by the same cap that the detection set.
    const GLint mirrorOnce = GetGraphicsCaps().hasMirrorOnce ? GLint(GL_MIRROR_CLAMP_TO_EDGE) : GLint(GL_MIRRORED_REPEAT);
    // The wrap indices are 0 repeat, 1 clamp, 2 mirror and 3 mirror-once. The second row, for
    // example, asks for 3, 0, 3 and must read back mirrorOnce, GL_REPEAT, mirrorOnce. Filter 2
    // must still give plain GL_LINEAR for minification, because a mipmap filter would make a
    // texture without mipmaps incomplete.
    const Case cases[] = {
        {0, 0, 1, 2, GL_NEAREST, GL_NEAREST, GL_REPEAT, GL_CLAMP_TO_EDGE, GL_MIRRORED_REPEAT},
        {1, 3, 0, 3, GL_LINEAR, GL_LINEAR, mirrorOnce, GL_REPEAT, mirrorOnce},
        {2, 1, 3, 0, GL_LINEAR, GL_LINEAR, GL_CLAMP_TO_EDGE, mirrorOnce, GL_REPEAT},
    };
    // Old errors are drained so that the check after CreateSampler sees just what that call
    // raised.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    for (const Case& c : cases)
    {
        const GLuint sampler = m_Layer.CreateSampler(c.filter, c.wrapS, c.wrapT, c.wrapR);
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError()) << c.filter;
        const std::pair<GLenum, GLint> expected[] = {{GL_TEXTURE_MAG_FILTER, c.mag}, {GL_TEXTURE_MIN_FILTER, c.min},
            {GL_TEXTURE_WRAP_S, c.s}, {GL_TEXTURE_WRAP_T, c.t}, {GL_TEXTURE_WRAP_R, c.r}};
        for (const auto& [name, value] : expected)
        {
            GLint actual = -1;
            // The result starts at -1, which none of the expected enums equals, so a query that
            // fails cannot pass by chance.
            glGetSamplerParameteriv(sampler, name, &actual);
            EXPECT_EQ(value, actual) << c.filter << " " << std::hex << name;
        }
        m_Layer.DeleteSampler(sampler);
    }
}

TEST_F(GLESCallLayerTests, ExtensionsAreAskedOfTheDriver)
{
    const std::string list = m_Layer.ExtensionList();
    ASSERT_FALSE(list.empty());
    // The list may begin with a blank. For " GL_A GL_B" start is 1 and the next blank is at 5, so
    // four characters, "GL_A", are taken. With a single name find gives npos and substr stops at
    // the end of the text.
    const size_t start = list.find_first_not_of(' ');
    const std::string first = list.substr(start, list.find(' ', start) - start);
    EXPECT_TRUE(m_Layer.HasExtension(first.c_str())) << first;
    // The name without its last character is still a substring of the list, so this fails if the
    // look-up searches the text instead of comparing whole names.
    EXPECT_FALSE(m_Layer.HasExtension(first.substr(0, first.size() - 1).c_str()));
    EXPECT_FALSE(m_Layer.HasExtension("GL_COBBLE_not_an_extension"));
}

// The device asks for some eighty extensions as it starts: the names are read from the driver
// once, not again for each look-up.
TEST_F(GLESCallLayerTests, ExtensionLookUpsReadTheDriversNamesOnce)
{
    const std::string list = m_Layer.ExtensionList();
    const size_t start = list.find_first_not_of(' ');
    ASSERT_NE(std::string::npos, start);
    const std::string first = list.substr(start, list.find(' ', start) - start);
    // Zeroed after the list has been read, so the look-ups below must make no call at all, not
    // even a first one.
    m_Layer.ResetCallCounts();
    // A known name is asked for twice and two unknown names once, so a miss must not send the
    // layer back to the driver either.
    for (const std::string& name : {first, std::string("GL_COBBLE_not_an_extension"), first, std::string("GL_COBBLE_other")})
        EXPECT_EQ(name == first, m_Layer.HasExtension(name.c_str())) << name;
    EXPECT_EQ(0u, m_Layer.CallCount(kGL_glGetStringi));
    EXPECT_EQ(0u, m_Layer.CallCount(kGL_glGetString));
}

TEST_F(GLESCallLayerTests, GLErrorsAreReportedWithTheirTexts)
{
    ScopedLogCapture logs;
    EXPECT_TRUE(m_Layer.CheckErrors("Draw", "File.cpp", 7));
    // No such capability exists, so GL records GL_INVALID_ENUM, which stays pending until the
    // layer asks for it.
    glEnable(0xFFFF);
    EXPECT_FALSE(m_Layer.CheckErrors("Draw", "File.cpp", 7));
    glBindTexture(GL_TEXTURE_2D, 0);
    // The comma operator makes the draw happen before the check. The negative count raises
    // GL_INVALID_VALUE, and the null prefix must leave out the "prefix: " part of the text.
    EXPECT_FALSE((glDrawArrays(GL_TRIANGLES, 0, -1), m_Layer.CheckErrors(nullptr, "", 0)));
    // Two messages for three checks: the first check found no error and must log nothing.
    ASSERT_EQ(2u, logs.Count());
    EXPECT_EQ("Draw: GL_INVALID_ENUM: enum argument out of range", logs.Logs()[0].message);
    EXPECT_EQ(uint32_t(kLogModeAssert), logs.Logs()[0].mode);
    EXPECT_EQ("GL_INVALID_VALUE: Numeric argument out of range", logs.Logs()[1].message);
}

int s_PendingErrors = 0;
GLenum GL_APIENTRY TwelveErrors()
{
    // The decrement is complete before the code is computed. Starting at 12, the first call sees
    // 11 and returns 0x508, the next sees 10 and returns 0x507. After twelve errors the test fails
    // and GL_NO_ERROR is returned from then on.
    return s_PendingErrors-- > 0 ? GLenum(0x507 + (s_PendingErrors % 2)) : GLenum(GL_NO_ERROR);
}

TEST_F(GLESCallLayerTests, ReportingStopsAfterElevenErrors)
{
    ScopedLogCapture logs;
    SetConsoleHook(&RecordConsole);
    ConsoleLines().clear();
    m_Layer.SetEntryPoint(kGL_glGetError, reinterpret_cast<void*>(&TwelveErrors));
    // One more than the limit: eleven errors are logged and the console then gets a single notice
    // that reporting stops.
    s_PendingErrors = 12;
    EXPECT_FALSE(m_Layer.CheckErrors("x", "", 0));
    EXPECT_EQ(11u, logs.Count());
    EXPECT_EQ("x: Unknown error", logs.Logs()[0].message);
    EXPECT_EQ(1, std::count(ConsoleLines().begin(), ConsoleLines().end(),
                     "GLES: error count exceeds 10, stop reporting errors\n"));
    SetConsoleHook(nullptr);
    // With no glGetError to call, the check must report no errors instead of calling through null.
    // The entry table belongs to this test's own layer, so the stub need not be put back for
    // others.
    m_Layer.SetEntryPoint(kGL_glGetError, nullptr);
    EXPECT_TRUE(m_Layer.CheckErrors("x", "", 0));
}

TEST_F(GLESCallLayerTests, ShaderAndProgramFailuresAreReportedAndDeleted)
{
    SetConsoleHook(&RecordConsole);
    ConsoleLines().clear();
    // Names are held as signed integers so that CheckShader can write -1 back after deleting a
    // failed shader.
    int32_t broken = int32_t(m_Layer.CompileShader(0, "void main() { this is not glsl }"));
    EXPECT_FALSE(m_Layer.CheckShader(broken, 5));
    EXPECT_EQ(-1, broken);
    // The compiler's message goes to the console hook as one line; its wording is the driver's, so
    // it is only required not to be empty.
    ASSERT_EQ(1u, ConsoleLines().size());
    EXPECT_FALSE(ConsoleLines()[0].empty());
    SetConsoleHook(nullptr);

    const char* vs = "attribute vec4 p; varying vec3 v; void main() { v = p.xyz; gl_Position = p; }";
    const char* fs = "precision mediump float; varying vec4 v; void main() { gl_FragColor = v; }";
    // The position in the array is not the stage number: the fragment shader is compiled as stage
    // 4 but stands in slot 1. Zero entries stand for no shader.
    int32_t shaders[5] = {int32_t(m_Layer.CompileShader(0, vs)), int32_t(m_Layer.CompileShader(4, fs)), 0, 0, 0};
    ASSERT_TRUE(m_Layer.CheckShader(shaders[0], 0));
    ASSERT_TRUE(m_Layer.CheckShader(shaders[1], 0));
    int32_t program = int32_t(m_Layer.CreateProgram(shaders));
    m_Layer.LinkProgram(uint32_t(program));
    ScopedLogCapture logs;
    // The stages disagree on the type of their varying: a link error.
    EXPECT_FALSE(m_Layer.CheckProgram(program));
    ASSERT_EQ(1u, logs.Errors().size());
    // A find result of 0 means the message starts with this heading; the driver's own text follows
    // and is not compared.
    EXPECT_EQ(0u, logs.Errors()[0].find("-------- GLSL link error: "));
    EXPECT_EQ(-1, program);
    // The name is already -1 here. Deleting it again must raise no GL error, which the last check
    // of the test confirms.
    m_Layer.DeleteProgram(program);
    m_Layer.DeleteShader(shaders[0]);
    m_Layer.DeleteShader(shaders[1]);
    EXPECT_TRUE(m_Layer.CheckErrors(nullptr, "", 0));
}

// Answers 0 to whatever is asked, so the compile status reads as failed and the log length as
// empty at once.
void GL_APIENTRY NoLogShaderiv(GLuint, GLenum, GLint* value)
{
    *value = 0;
}

TEST_F(GLESCallLayerTests, ACompileFailureWithoutLogIsLoggedAsAnError)
{
    ScopedLogCapture logs;
    // The source is valid, so the reported failure comes from the stub alone.
    int32_t shader = int32_t(m_Layer.CompileShader(0, "void main() {}"));
    void* real = m_Layer.GetEntryPoint(kGL_glGetShaderiv);
    m_Layer.SetEntryPoint(kGL_glGetShaderiv, reinterpret_cast<void*>(&NoLogShaderiv));
    EXPECT_FALSE(m_Layer.CheckShader(shader, 42));
    m_Layer.SetEntryPoint(kGL_glGetShaderiv, real);
    EXPECT_EQ(-1, shader);
    ASSERT_EQ(1u, logs.Errors().size());
    EXPECT_EQ("GLSL compilation failed, no infolog provided", logs.Errors()[0]);
    // The object number handed to CheckShader must arrive in the log entry, which ties the error
    // to its owner.
    EXPECT_EQ(42, logs.Logs()[0].instanceID);
}

TEST_F(GLESCallLayerTests, RedundantTextureAndProgramBindsAreSkipped)
{
    GLuint textures[2] = {};
    glGenTextures(2, textures);
    // Three binds, one GL call. The third names another target and is skipped too, so the cached
    // name decides; GL itself would refuse to bind a 2D texture as a cube map. The single
    // glActiveTexture is the move from unit 0, where Reset left it, to unit 1.
    m_Layer.BindTextureOnUnit(1, textures[0], GL_TEXTURE_2D);
    m_Layer.BindTextureOnUnit(1, textures[0], GL_TEXTURE_2D);
    m_Layer.BindTextureOnUnit(1, textures[0], GL_TEXTURE_CUBE_MAP);
    EXPECT_EQ(1u, m_Layer.CallCount(kGL_glBindTexture));
    EXPECT_EQ(1u, m_Layer.CallCount(kGL_glActiveTexture));
    GLint bound = 0;
    // GL answers for the active unit, which is unit 1 at this point.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(GLint(textures[0]), bound);
    m_Layer.BindTextureOnUnit(0, textures[1], GL_TEXTURE_2D);
    // The texture sits on unit 1 while unit 0 is active. Its record must be cleared there, and
    // unit 0 must be the active one afterwards.
    m_Layer.UnbindTextureEverywhere(textures[0]);
    EXPECT_EQ(0u, m_Layer.BoundTexture(1));
    EXPECT_EQ(0, m_Layer.CurrentTextureUnit());

    m_Layer.ResetCallCounts();
    m_Layer.UseProgram(0, false);
    // Program 0 is already current, so no GL call is made, yet the tessellation flag must still
    // follow the newest call.
    m_Layer.UseProgram(0, true);
    EXPECT_EQ(0u, m_Layer.CallCount(kGL_glUseProgram));
    EXPECT_TRUE(m_Layer.ProgramHasTessellation());
    // Blending is off after Reset, so the first Enable and the first Disable change something and
    // their repeats do not: one call of each.
    m_Layer.Enable(gles::kEnableBlend);
    m_Layer.Enable(gles::kEnableBlend);
    m_Layer.Disable(gles::kEnableBlend);
    m_Layer.Disable(gles::kEnableBlend);
    EXPECT_EQ(1u, m_Layer.CallCount(kGL_glEnable));
    EXPECT_EQ(1u, m_Layer.CallCount(kGL_glDisable));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    glDeleteTextures(2, textures);
}

TEST_F(GLESCallLayerTests, CullModesAreCachedEvenWithoutGLState)
{
    // Mode 2 is what Reset left in the cache, so nothing is sent.
    m_Layer.SetCullMode(2);
    EXPECT_EQ(0u, m_Layer.TotalCallCount());
    // Mode 3 makes no GL call but is still recorded; without the record, a later return to the
    // earlier mode would be wrongly judged against it.
    m_Layer.SetCullMode(3);
    m_Layer.SetCullMode(3);
    EXPECT_EQ(0u, m_Layer.TotalCallCount());
    EXPECT_EQ(3, m_Layer.CullMode());
    // Leaving mode 3 for mode 1 must reach GL, here as front-face culling.
    m_Layer.SetCullMode(1);
    EXPECT_EQ(1u, m_Layer.CallCount(kGL_glCullFace));
    GLint face = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &face);
    EXPECT_EQ(GL_FRONT, face);
    // Mode 0 switches culling itself off rather than choosing a face.
    m_Layer.SetCullMode(0);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(GLESCallLayerTests, DeletingABufferUnbindsItEverywhereFirst)
{
    GLuint name = 0;
    glGenBuffers(1, &name);
    m_Layer.BindBuffer(name, gles::kBufferArray);
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool uniformBuffers = caps.gles.hasUniformBuffers && caps.gles.maxUniformBufferBindings > 0;
    // The last binding point is used, so a search that stops short of the end would leave the
    // buffer bound there.
    const int point = uniformBuffers ? caps.gles.maxUniformBufferBindings - 1 : 0;
    if (uniformBuffers)
    {
        glBindBuffer(GL_UNIFORM_BUFFER, name);
        m_Layer.BindUniformBufferBase(point, name);
    }
    m_Layer.ResetCallCounts();
    int32_t buffer = int32_t(name);
    m_Layer.DeleteBuffer(buffer);
    EXPECT_EQ(-1, buffer);
    // One unbind for the array target and one for the uniform point, where there is one, come
    // before the deletion. A name left in the cache would make the layer skip a bind once GL hands
    // that name out again.
    EXPECT_EQ(1u, m_Layer.CallCount(kGL_glBindBuffer));
    EXPECT_EQ(uniformBuffers ? 1u : 0u, m_Layer.CallCount(kGL_glBindBufferBase));
    EXPECT_EQ(1u, m_Layer.CallCount(kGL_glDeleteBuffers));
    EXPECT_EQ(0, m_Layer.BoundBuffer(gles::kBufferArray));
    EXPECT_FALSE(glIsBuffer(name));
    EXPECT_TRUE(m_Layer.CheckErrors(nullptr, "", 0));
}

TEST_F(GLESCallLayerTests, FramebufferBindsFollowTheirOwnRule)
{
    // Name 0 over a cached 0 makes no call, whatever the key.
    m_Layer.BindFramebuffer(0, GLESContextObject {0, kNoContextKey});
    EXPECT_EQ(0u, m_Layer.TotalCallCount());

    // Creation may make calls of its own, so the counts are zeroed again before the binds are
    // measured.
    GLESContextObject framebuffer = m_Layer.CreateFramebuffer();
    m_Layer.ResetCallCounts();
    m_Layer.BindFramebuffer(0, framebuffer);
    m_Layer.BindFramebuffer(0, framebuffer);
    EXPECT_EQ(1u, m_Layer.CallCount(kGL_glBindFramebuffer));
    GLint bound = 0;
    // This enum has the same value as GL_FRAMEBUFFER_BINDING, so the query also works on ES 2.0.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(framebuffer.name, bound);
    const GLESContextObject defaultFramebuffer {0, m_Layer.GetContextKey()};
    // The framebuffer is still bound, so deleting it must move the binding to the default one
    // given here, in GL as well as in the cache.
    m_Layer.DeleteFramebuffer(framebuffer, defaultFramebuffer);
    // The caller's record goes back to its initial name -1 and no context key, so the dead name
    // cannot be used again by accident.
    EXPECT_EQ(GLESContextObject(), framebuffer);
    EXPECT_EQ(0, m_Layer.CurrentFramebuffer(0).name);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(0, bound);
    EXPECT_TRUE(m_Layer.CheckErrors(nullptr, "", 0));
}

TEST_F(GLESCallLayerTests, ResetPutsTheContextIntoTheDefaultState)
{
    // Changed behind the layer's back: the cache still says that blending is off while GL has it
    // on. Reset must therefore send its states without comparing them with the cache.
    glEnable(GL_BLEND);
    glEnable(GL_SCISSOR_TEST);
    glDepthFunc(GL_LESS);
    glCullFace(GL_FRONT);
    m_Layer.ResetCallCounts();
    m_Layer.Reset();
    EXPECT_TRUE(m_Layer.IsCacheValid());
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_DITHER));
    GLint value = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    // GL's own initial values are GL_LESS here, and below GL_CCW, depth writes on and an unpack
    // alignment of 4. These checks thus pass only if Reset sets the values itself.
    EXPECT_EQ(GL_ALWAYS, value);
    glGetIntegerv(GL_CULL_FACE_MODE, &value);
    EXPECT_EQ(GL_BACK, value);
    glGetIntegerv(GL_FRONT_FACE, &value);
    EXPECT_EQ(GL_CW, value);
    GLboolean depthWrite = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    EXPECT_EQ(GL_FALSE, depthWrite);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &value);
    EXPECT_EQ(1, value);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &value);
    EXPECT_EQ(GL_TEXTURE0, value);
    // The conditional turns the count into "at least one", since how many states Reset disables
    // depends on the context.
    EXPECT_EQ(1u, m_Layer.CallCount(kGL_glDisable) > 0 ? 1u : 0u);
    EXPECT_EQ(1u, m_Layer.CallCount(kGL_glDepthFunc));
    EXPECT_TRUE(m_Layer.CheckErrors(nullptr, "", 0));
    // After the reset the same states are skipped.
    m_Layer.ResetCallCounts();
    m_Layer.Enable(gles::kEnableDepthTest);
    m_Layer.Disable(gles::kEnableBlend);
    m_Layer.SetCullMode(2);
    m_Layer.UseProgram(0, false);
    EXPECT_EQ(0u, m_Layer.TotalCallCount());
}

// The cached state is the state of the thread that last reset it.
TEST_F(GLESCallLayerTests, AResetOnAnotherThreadMakesThatThreadTheOwner)
{
    EXPECT_EQ(std::this_thread::get_id(), m_Layer.OwnerThread());
    // A context can be current on one thread at a time, so it is released here before the worker
    // takes it.
    ASSERT_TRUE(plat::SetCurrentGLESContext(nullptr));
    std::thread::id worker;
    bool resetThere = false;
    std::thread thread([&] {
        worker = std::this_thread::get_id();
        // On failure the worker just returns and leaves resetThere false; the main thread asserts
        // on it after the join, as a fatal assertion in here would only leave the lambda.
        if (!plat::SetCurrentGLESContext(m_Context))
            return;
        m_Layer.Reset();
        resetThere = m_Layer.IsCacheValid();
        // Released so that the main thread can make the context current again.
        plat::SetCurrentGLESContext(nullptr);
    });
    // The join also makes the worker's writes to the two plain variables visible here.
    thread.join();
    ASSERT_TRUE(plat::SetCurrentGLESContext(m_Context));
    ASSERT_TRUE(resetThere);
    EXPECT_EQ(worker, m_Layer.OwnerThread());
    // Making the context current does not move ownership; it takes a Reset on this thread.
    m_Layer.Reset();
    EXPECT_EQ(std::this_thread::get_id(), m_Layer.OwnerThread());
}

TEST_F(GLESCallLayerTests, ClearsAndDrawsGoStraightToGL)
{
    const float color[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    // With no bits there is nothing to clear, so not even the clear values are sent.
    m_Layer.Clear(0, color, false, 1.0f, 0);
    EXPECT_EQ(0u, m_Layer.TotalCallCount());
    // Clearing only alpha takes two glColorMask calls, one to narrow the mask and one to open it
    // again. The stencil bit is not given, so its clear value is not sent.
    m_Layer.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, color, true, 1.0f, 0);
    EXPECT_EQ(1u, m_Layer.CallCount(kGL_glClear));
    EXPECT_EQ(1u, m_Layer.CallCount(kGL_glClearDepthf));
    EXPECT_EQ(2u, m_Layer.CallCount(kGL_glColorMask));
    EXPECT_EQ(0u, m_Layer.CallCount(kGL_glClearStencil));

    ScopedLogCapture logs;
    // Changes the global caps directly; TearDown resets them.
    GetGraphicsCaps().has32BitIndexBuffer = false;
    m_Layer.ResetCallCounts();
    // Index format 4 needs 32-bit indices, so the draw is dropped before a GL call is made. The
    // warning is given for each skipped draw, hence two messages.
    m_Layer.DrawElements(0, 0, 3, 0, 1, 4);
    m_Layer.DrawElements(0, 0, 3, 0, 1, 4);
    EXPECT_EQ(0u, m_Layer.TotalCallCount());
    ASSERT_EQ(2u, logs.Count());
    EXPECT_EQ("OpenGL: GPU does not support 32 bit mesh index buffers; skipped draw call", logs.Logs()[0].message);
    EXPECT_EQ(uint32_t(kLogModeWarning), logs.Logs()[0].mode);
}
}

namespace
{
// Returns the completeness status instead of asserting, because fatal assertions need a function
// returning void. The new framebuffer stays bound for drawing, so the caller's next clear fills
// it. The caller deletes both objects.
GLuint MakeColorFramebuffer(GLESCallLayer& layer, GLESContextObject& framebuffer, int32_t& renderbuffer)
{
    renderbuffer = int32_t(layer.CreateRenderbuffer(1, GL_RGBA8, 8, 8));
    framebuffer = layer.CreateFramebuffer();
    layer.BindFramebuffer(0, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, GLuint(renderbuffer));
    return glCheckFramebufferStatus(GL_FRAMEBUFFER);
}

TEST_F(GLESCallLayerTests, BlitsCopyBetweenFramebuffersAndRestoreTheBindings)
{
    if (!GetGraphicsCaps().gles.hasBlitFramebuffer)
        GTEST_SKIP() << "no framebuffer blits at this level";
    GLESContextObject source, destination;
    int32_t sourceColor = 0, destinationColor = 0;
    ASSERT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), MakeColorFramebuffer(m_Layer, source, sourceColor));
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    m_Layer.Clear(GL_COLOR_BUFFER_BIT, red, false, 1.0f, 0);
    ASSERT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), MakeColorFramebuffer(m_Layer, destination, destinationColor));
    const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    m_Layer.Clear(GL_COLOR_BUFFER_BIT, blue, false, 1.0f, 0);

    // This is the destination, bound by the helper just above. The blit has to bind the source for
    // reading and must put the bindings back.
    const GLESContextObject drawBefore = m_Layer.CurrentFramebuffer(0);
    m_Layer.BlitIfSupported(source, 3, destination, 8, 8, 0);
    EXPECT_EQ(drawBefore, m_Layer.CurrentFramebuffer(0));
    GLint bound = 0;
    // Asked of GL as well, since a cache that merely claimed the old binding would pass the
    // comparison above.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(drawBefore.name, bound);
    // glReadPixels reads the read framebuffer, which is target 1 of the layer.
    m_Layer.BindFramebuffer(1, destination);
    uint8_t pixel[4] = {};
    glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    // The destination was cleared to blue, so full red with no blue shows that the source's pixels
    // arrived.
    EXPECT_EQ(255, pixel[0]);
    EXPECT_EQ(0, pixel[2]);
    EXPECT_TRUE(m_Layer.CheckErrors(nullptr, "", 0));

    const GLESContextObject none {0, m_Layer.GetContextKey()};
    m_Layer.DeleteFramebuffer(source, none);
    m_Layer.DeleteFramebuffer(destination, none);
    m_Layer.DeleteRenderbuffer(sourceColor);
    m_Layer.DeleteRenderbuffer(destinationColor);
    EXPECT_EQ(-1, sourceColor);
    EXPECT_TRUE(m_Layer.CheckErrors(nullptr, "", 0));
}

TEST_F(GLESCallLayerTests, VertexArraysOfAnotherContextAreNeverPassedToGL)
{
    if (m_Level == kGLLevelES20)
        GTEST_SKIP() << "no core vertex arrays at this level";
    const GLESContextObject vertexArray = m_Layer.CreateVertexArray();
    m_Layer.BindVertexArray(vertexArray);
    m_Layer.BindVertexArray(vertexArray);
    EXPECT_EQ(1u, m_Layer.CallCount(kGL_glBindVertexArray));
    EXPECT_TRUE(m_Layer.IsVertexArray(vertexArray));
    // Names are unique only within a context, so the key has to decide. This name exists in the
    // current context, and GL alone would answer true for it.
    const GLESContextObject foreign {vertexArray.name, m_Layer.GetContextKey() + 1};
    EXPECT_FALSE(m_Layer.IsVertexArray(foreign));
    // Unbound through the layer before the direct deletion below, which the cache would not
    // notice.
    m_Layer.BindVertexArray(GLESContextObject {0, m_Layer.GetContextKey()});
    GLuint name = GLuint(vertexArray.name);
    glDeleteVertexArrays(1, &name);
    EXPECT_TRUE(m_Layer.CheckErrors(nullptr, "", 0));
}
}

#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"

namespace
{
TEST_F(GLESCallLayerTests, DeviceTextureUnitsBindSamplersByKeyOnce)
{
    DeviceStateGLES state;
    // Brings the fresh device state and the context to a common start before calls are counted.
    ResetAfterContextSwitchGLES(state, m_Layer);
    const bool samplers = (GetGraphicsCaps().shaderCaps & kShaderCapsCompute) != 0;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    m_Layer.ResetCallCounts();
    // Key 5: linear filtering (1), clamped S (1 << 2), repeated T.
    BindTextureWithSamplerGLES(state, m_Layer, texture, GL_TEXTURE_2D, 2, 5);
    EXPECT_EQ(1u, m_Layer.CallCount(kGL_glBindTexture));
    EXPECT_EQ(samplers ? 1u : 0u, m_Layer.CallCount(kGL_glGenSamplers));
    // Unit 2 is the highest one touched, so units 0 to 2 count as used: 2 + 1 = 3.
    EXPECT_EQ(3, state.unitsUsed);
    if (samplers)
    {
        GLint wrap = 0;
        // Samplers are stored by their key, so the one made for key 5 is found in slot 5.
        glGetSamplerParameteriv(state.samplers[5], GL_TEXTURE_WRAP_S, &wrap);
        EXPECT_EQ(GL_CLAMP_TO_EDGE, wrap);
        glGetSamplerParameteriv(state.samplers[5], GL_TEXTURE_MAG_FILTER, &wrap);
        EXPECT_EQ(GL_LINEAR, wrap);
        EXPECT_EQ(state.samplers[5], m_Layer.BoundSampler(2));
    }
    m_Layer.ResetCallCounts();
    BindTextureWithSamplerGLES(state, m_Layer, texture, GL_TEXTURE_2D, 2, 5);
    // The same texture and key on the same unit make no GL call at all, neither for the texture
    // nor for the sampler.
    EXPECT_EQ(0u, m_Layer.TotalCallCount());

    ForgetTextureGLES(state, texture);
    // Only the device's record is cleared; without this, a new texture given the same name would
    // look already bound.
    EXPECT_EQ(-1, state.units[2].texture);
    // The call layer still holds the texture on the unit, so rebinding costs nothing more there.
    BindTextureWithSamplerGLES(state, m_Layer, texture, GL_TEXTURE_2D, 2, 600);
    EXPECT_EQ(int32_t(texture), state.units[2].texture);
    if (samplers)
    {
        // Key 600 puts no sampler object on the unit, so the texture's own parameters apply and
        // the sampler of key 5 must be gone from it.
        EXPECT_EQ(0u, m_Layer.BoundSampler(2));
    }
    // Only made samplers are deleted, once; their slots are marked gone.
    const uint32_t made = state.samplers[5];
    // A slot already marked gone, placed here to show that the release skips it: the delete count
    // below stays at one.
    state.samplers[9] = DeviceStateGLES::kNoSampler;
    m_Layer.ResetCallCounts();
    ReleaseSamplersGLES(state, m_Layer);
    if (GetGraphicsCaps().gles.hasSamplerObjects)
    {
        EXPECT_EQ(samplers ? 1u : 0u, m_Layer.CallCount(kGL_glDeleteSamplers));
        EXPECT_FALSE(samplers && glIsSampler(made));
        EXPECT_EQ(samplers ? DeviceStateGLES::kNoSampler : 0u, state.samplers[5]);
        // Slot 6 never held a sampler and keeps 0, which stays distinct from the mark of a deleted
        // one.
        EXPECT_EQ(0u, state.samplers[6]);
        EXPECT_EQ(DeviceStateGLES::kNoSampler, state.samplers[9]);
    }
    glDeleteTextures(1, &texture);
    EXPECT_TRUE(m_Layer.CheckErrors(nullptr, "", 0));
}

TEST_F(GLESCallLayerTests, ProgramsAreReboundWhenTheCapsAskForIt)
{
    DeviceStateGLES state;
    const char* vs = "attribute vec4 p; void main() { gl_Position = p; }";
    const char* fs = "precision mediump float; void main() { gl_FragColor = vec4(1.0); }";
    int32_t shaders[5] = {int32_t(m_Layer.CompileShader(0, vs)), int32_t(m_Layer.CompileShader(4, fs)), 0, 0, 0};
    int32_t program = int32_t(m_Layer.CreateProgram(shaders));
    m_Layer.LinkProgram(uint32_t(program));
    ASSERT_TRUE(m_Layer.CheckProgram(program));
    m_Layer.ResetCallCounts();
    SetProgramGLES(state, m_Layer, uint32_t(program), false, 0, 0);
    SetProgramGLES(state, m_Layer, uint32_t(program), false, 0, 0);
    EXPECT_EQ(1u, m_Layer.CallCount(kGL_glUseProgram));
    // The flag tells the device that a program change happened, even though the second call made
    // no GL call.
    EXPECT_TRUE(state.stateChanged);
    GetGraphicsCaps().gles.forceProgramRebind = true;
    // The count goes from 1 to 3: a forced rebind of the unchanged program costs two calls, since
    // a single bind of the same name would be skipped by the cache.
    SetProgramGLES(state, m_Layer, uint32_t(program), false, 0, 0);
    EXPECT_EQ(3u, m_Layer.CallCount(kGL_glUseProgram));
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(program, current);
    // The program is current when it is deleted, so the layer must also fall back to program 0.
    m_Layer.DeleteProgram(program);
    EXPECT_EQ(0u, m_Layer.CurrentProgram());
    m_Layer.DeleteShader(shaders[0]);
    m_Layer.DeleteShader(shaders[1]);
    EXPECT_TRUE(m_Layer.CheckErrors(nullptr, "", 0));
}
}

namespace
{
TEST_F(GLESCallLayerTests, AnAttributeOfADeletedBufferIsSetAgainForANewBufferOfTheSameName)
{
    GLuint name = 0;
    glGenBuffers(1, &name);
    // Records the buffer name together with the layout: three components and a stride of 12 bytes,
    // from offset 0.
    m_Layer.SetVertexAttribute(0, name, 0, 3, 12, 0);
    int32_t buffer = int32_t(name);
    m_Layer.DeleteBuffer(buffer);
    // Names are handed out again; the attribute must point into the new buffer.
    glBindBuffer(GL_ARRAY_BUFFER, name);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_Layer.ResetCallCounts();
    // The arguments equal those of the first call. If the deletion had left the old record in
    // place, they would match it and the attribute would be skipped, without pointing into the new
    // buffer.
    m_Layer.SetVertexAttribute(0, name, 0, 3, 12, 0);
    EXPECT_EQ(1u, m_Layer.CallCount(kGL_glVertexAttribPointer));
    GLint bound = 0;
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(GLint(name), bound);
    // Disabled before the buffer goes, so that no enabled attribute is left without storage.
    m_Layer.DisableVertexAttribute(0);
    buffer = int32_t(name);
    m_Layer.DeleteBuffer(buffer);
    EXPECT_TRUE(m_Layer.CheckErrors(nullptr, "", 0));
}

TEST_F(GLESCallLayerTests, TheBindBufferWorkaroundRebindsTheArrayBufferAfterIndexBuffers)
{
    // Set before Init, which picks the bind function by this cap. The fixture's layer was
    // initialised without it, so a layer of the test's own is needed.
    GetGraphicsCaps().gles.bindBufferWorkaround = true;
    GLESCallLayer layer;
    // A copy, because Init writes the running level back into its argument.
    int level = m_Level;
    SetConsoleHook(&RecordConsole);
    layer.Init(level);
    SetConsoleHook(nullptr);
    layer.Reset();
    GLuint buffers[3] = {};
    glGenBuffers(3, buffers);
    // Vertex attributes bind their buffer as the array buffer.
    layer.SetVertexAttribute(0, buffers[0], 0, 3, 12, 0);
    // Something outside the layer moves the array binding; the next index bind puts it back.
    glBindBuffer(GL_ARRAY_BUFFER, buffers[2]);
    // The array binding must return to buffers[0], remembered from the vertex attribute, and not
    // stay at buffers[2], which was bound outside the layer.
    layer.BindIndexBuffer(buffers[1]);
    GLint bound = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(GLint(buffers[0]), bound);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(GLint(buffers[1]), bound);
    layer.DisableVertexAttribute(0);
    // A second layer keeps the one real function and installs the hook again.
    GLESCallLayer second;
    level = m_Level;
    SetConsoleHook(&RecordConsole);
    second.Init(level);
    SetConsoleHook(nullptr);
    // Both layers hold the same hook, while the fixture's layer still holds the driver's function.
    // If the second Init took the hook for the real function, the hook would end up calling
    // itself.
    EXPECT_EQ(layer.GetEntryPoint(kGL_glBindBuffer), second.GetEntryPoint(kGL_glBindBuffer));
    EXPECT_NE(m_Layer.GetEntryPoint(kGL_glBindBuffer), second.GetEntryPoint(kGL_glBindBuffer));
    glDeleteBuffers(3, buffers);
    EXPECT_TRUE(layer.CheckErrors(nullptr, "", 0));
}
}
