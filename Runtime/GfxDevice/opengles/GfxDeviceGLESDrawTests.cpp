// The OpenGL ES device's immediate geometry, plug-in events and texture updates, its contexts
// and targets, and its capability tables, on Mesa's software rasterizer.
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESTesting.h"
#include "Runtime/Logging/ConsoleTesting.h"
#include "Runtime/Misc/CommandLine.h"
#include "Runtime/Misc/LogOnce.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"

#include <algorithm>

using namespace gles_testing;

// Errors logged while alive.
struct ImmediateLogErrors
{
    // The object registers its own address as callback data and the destructor unregisters the
    // same pair, so it must stay where it was made: a copy or a move would leave the log pointing
    // at the old address. Scope decides what is collected, which is why the tests below open a
    // block around the one call whose messages matter.
    ImmediateLogErrors() { RegisterLogCallback(&Handler, this); }
    ~ImmediateLogErrors() { UnregisterLogCallback(&Handler, this); }
    static void Handler(void* data, const LogEntryData& entry, LogType type, bool)
    {
        // Other log types are dropped here, so a warning logged on the same path does not upset
        // the tests that compare the whole list.
        if (type == kLogTypeError)
            static_cast<ImmediateLogErrors*>(data)->messages.push_back(entry.message);
    }
    std::vector<std::string> messages;
};

// Clip-space coordinate of the centre of pixel i of the 16-pixel target.
float PixelCentre(int i)
{
    // Sixteen pixels span two clip units, so a pixel is 1/8 wide and its centre lies 1/16 in.
    // Pixel 10 gives -1 + 21/16 = 0.3125 and pixel 12 gives -1 + 25/16 = 0.5625. Nothing is
    // clamped: an i outside 0 to 15 gives a point outside the target.
    return -1.0f + (2.0f * float(i) + 1.0f) / 16.0f;
}

// A program whose geometry stage reads points.
const char* const kPointGeometryES32 = "#version 320 es\n" GLES_TEST_FLAT_VERTEX_STAGE
                                       "#ifdef GEOMETRY\n"
                                       "layout(points) in;\n"
                                       "layout(points, max_vertices = 1) out;\n"
                                       "void main() { gl_Position = gl_in[0].gl_Position; EmitVertex(); EndPrimitive(); }\n"
                                       "#endif\n"
                                       "#ifdef FRAGMENT\n"
                                       "uniform vec4 _Color;\n"
                                       "out vec4 fragColor;\n"
                                       "void main() { fragColor = _Color; }\n"
                                       "#endif\n";

// The test draws once with the topology the geometry stage reads and twice with another. It then
// compares two separate counts: how often the message was logged and how many draws reached the
// frame statistics.
TEST_F(GfxDeviceGLESTests, DrawingOtherPrimitivesThanTheGeometryStageReadsIsReportedOnceAndStillDrawn)
{
    // The skip comes before any process-wide state is touched, so a device without geometry stages
    // leaves the log-once set as it was.
    if (m_ES2 || (GetGraphicsCaps().shaderCaps & kShaderCapsGeometry) == 0)
        GTEST_SKIP() << "no geometry stages on this device";
    const std::string mismatch = "The given primitive topology does not match with the topology expected by the geometry shader";
    // The log-once set is made by the start-up initializers, as at engine start.
    RegisterRuntimeInitializeAndCleanup::RunInitializations();
    // The set outlives a single test, so an earlier report of the same message would swallow the
    // one expected here. It has to be emptied after the initializers ran, since they make it.
    ClearLogOnce();
    ImmediateLogErrors errors;
    MakeProgram(kPointGeometryES32);
    // The device compares a draw's topology with this value. 5 is the code for points, the same
    // one given to the draw range below, so if it were wrong the first draw would already count as
    // a mismatch.
    ASSERT_EQ(5, static_cast<GlslGpuProgramGLES*>(m_Program)->GetGeometryInputTopology());
    // The statistics are cleared after the program is made and before the first draw, so the
    // expected 3 is one draw of points plus two of triangles.
    m_Device->ResetFrameStats();
    // Points, as the stage reads them: nothing to report.
    const float point[3] = {0.0f, 0.0f, 0.0f};
    GfxBufferDesc desc;
    // Three floats are 12 bytes, which is also the stride, so the buffer holds exactly the one
    // vertex that the range asks for.
    desc.size = sizeof(point);
    desc.stride = 12;
    GfxBuffer* buffer = m_Device->CreateBuffer(desc, point);
    m_Buffers.push_back(buffer);
    VertexChannelsLayout layout;
    layout.channels[0] = VertexChannelInfo {0, 0, 0, 3};
    VertexStreamSource stream {buffer, 12};
    DrawBuffersRange points;
    points.topology = 5;
    points.vertexCount = 1;
    // There is no index buffer, so the range is read as plain vertices. This goes through
    // DrawBuffers directly because the DrawTriangle helper issues triangles, the very topology
    // that mismatches.
    m_Device->DrawBuffers(nullptr, &stream, 1, &points, 1, m_Device->GetVertexDeclaration(layout), 1);
    // The count looks for this one message instead of asking for an empty list, so an unrelated
    // error would not be mistaken for a topology report.
    EXPECT_EQ(0, std::count(errors.messages.begin(), errors.messages.end(), mismatch));
    // Triangles are reported, once however often they come, and drawn all the same.
    DrawTriangle(-1.0f, 0.0f, 0.0f);
    DrawTriangle(-1.0f, 0.0f, 0.0f);
    EXPECT_EQ(1, std::count(errors.messages.begin(), errors.messages.end(), mismatch));
    // Had the device refused the mismatched draws instead of only reporting them, the counter
    // would stand at 1.
    EXPECT_EQ(3u, m_Device->GetFrameStats().counters[FrameStats::kDrawCalls]);
    // The message is now marked as logged. Emptying the set again lets a later test in the same
    // process see its own first report.
    ClearLogOnce();
}

TEST_F(GfxDeviceGLESTests, ImmediateQuadsTrianglesAndLinesCoverTheirPixels)
{
    MakeProgram();
    // Immediate geometry is told which vertex channels the program reads, and the mask comes from
    // the program just made. It must therefore be read after MakeProgram.
    const int channels = int(m_Output.channelMask);
    ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);

    // A quad over the left half, wound as the engine's front faces.
    SetColor(1.0f, 0.0f, 0.0f, 1.0f);
    // Topology 2 takes four vertices per quad. x from -1 to 0 covers columns 0 to 7 and y covers
    // all rows, so the probes below take the two opposite corners inside and then column 8, the
    // first one outside.
    m_Device->ImmediateBegin(2, channels);
    m_Device->ImmediateVertex(-1.0f, -1.0f, 0.0f);
    m_Device->ImmediateVertex(-1.0f, 1.0f, 0.0f);
    m_Device->ImmediateVertex(0.0f, 1.0f, 0.0f);
    m_Device->ImmediateVertex(0.0f, -1.0f, 0.0f);
    m_Device->ImmediateEnd();
    // Pixel packs red in the highest byte and alpha in the lowest, so 0xFF0000FF is opaque red and
    // 0x000000FF is the cleared black.
    EXPECT_EQ(0xFF0000FFu, Pixel(0, 0));
    EXPECT_EQ(0xFF0000FFu, Pixel(7, 15));
    EXPECT_EQ(0x000000FFu, Pixel(8, 0));

    // A triangle in the right half: its right-angle corner at the bottom right.
    SetColor(0.0f, 1.0f, 0.0f, 1.0f);
    // Topology 0 is separate triangles. The slanted edge runs from (0, -1) to (1, 1), that is y =
    // 2x - 1, and the covered side lies below it.
    m_Device->ImmediateBegin(0, channels);
    m_Device->ImmediateVertex(0.0f, -1.0f, 0.0f);
    m_Device->ImmediateVertex(1.0f, 1.0f, 0.0f);
    m_Device->ImmediateVertex(1.0f, -1.0f, 0.0f);
    m_Device->ImmediateEnd();
    // Pixel (15, 1) has its centre at (0.9375, -0.8125), below the edge's 0.875 there, so it is
    // green. Pixel (9, 14) is at (0.1875, 0.8125), far above the edge's -0.625, and stays black.
    EXPECT_EQ(0x00FF00FFu, Pixel(15, 1));
    EXPECT_EQ(0x000000FFu, Pixel(9, 14));

    // Lines through the centres of row 12 and of column 10.
    SetColor(0.0f, 0.0f, 1.0f, 1.0f);
    // Topology 3 takes vertices in pairs, so four vertices make two separate lines. They run
    // through pixel centres because a line along the border of two rows could be rasterized into
    // either of them.
    m_Device->ImmediateBegin(3, channels);
    m_Device->ImmediateVertex(-1.0f, PixelCentre(12), 0.0f);
    m_Device->ImmediateVertex(1.0f, PixelCentre(12), 0.0f);
    m_Device->ImmediateVertex(PixelCentre(10), -1.0f, 0.0f);
    m_Device->ImmediateVertex(PixelCentre(10), 1.0f, 0.0f);
    m_Device->ImmediateEnd();
    // The first two probes show that both lines were drawn, the horizontal one over the red quad.
    // The last two sit one pixel beside a line and still have their former colour, so the lines
    // are one pixel wide and the vertex pairs were not joined.
    EXPECT_EQ(0x0000FFFFu, Pixel(3, 12));
    EXPECT_EQ(0x0000FFFFu, Pixel(10, 5));
    EXPECT_EQ(0xFF0000FFu, Pixel(3, 11));
    EXPECT_EQ(0x000000FFu, Pixel(11, 14));
}

// A strip shares vertices between neighbouring triangles, so splitting it across draws must repeat
// the vertices at the seam. Otherwise the triangles that span it would be lost.
TEST_F(GfxDeviceGLESTests, ALongImmediateStripIsDrawnInChunksThatContinueTheStrip)
{
    MakeProgram();
    ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
    SetColor(1.0f, 1.0f, 0.0f, 1.0f);
    // A strip of 1000 vertices that zigzags up a column band of the left half: the pixels
    // past the first chunk's 768 vertices show only when the strip goes on across chunks.
    m_Layer->ResetCallCounts();
    // Topology 1 is a triangle strip. The call counts were reset after the clear and the colour
    // were set, so the count below belongs to the strip.
    m_Device->ImmediateBegin(1, int(m_Output.channelMask));
    for (int i = 0; i < 1000; ++i)
        m_Device->ImmediateVertex((i & 1) != 0 ? -1.0f : 0.0f, -1.0f + 2.0f * float(i / 2) / 499.0f, 0.0f);
    // Vertex i sits at height -1 + 2 * (i / 2) / 499, with integer division. The last vertex of
    // the first chunk, 767, gives -1 + 766/499, about 0.535, and the end at vertex 999 gives
    // exactly 1.
    m_Device->ImmediateEnd();
    // 1000 vertices against chunks of 768 make one draw when the first chunk fills and one at the
    // end for the rest.
    EXPECT_EQ(2u, m_Layer->CallCount(kGL_glDrawArrays));
    EXPECT_EQ(0xFFFF00FFu, Pixel(3, 1));
    // Row 12 has its centre at 0.5625, just above the 0.535 that the first chunk reaches, so it
    // probes the area right after the seam. Row 1 belongs to the first chunk and row 15 to the end
    // of the strip.
    EXPECT_EQ(0xFFFF00FFu, Pixel(3, 12));
    EXPECT_EQ(0xFFFF00FFu, Pixel(3, 15));
    // The strip spans x from -1 to 0, so a pixel in the right half must keep the clear colour. A
    // vertex repeated wrongly at the seam could pull a triangle over there.
    EXPECT_EQ(0x000000FFu, Pixel(12, 8));
}

// No program is made here, so no pass is set when the geometry ends. Begin and the vertices are
// accepted without complaint, and the check comes at the end.
TEST_F(GfxDeviceGLESTests, ImmediateGeometryWithoutAPassIsRefusedAtTheEnd)
{
    ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
    ImmediateLogErrors errors;
    m_Device->ImmediateBegin(0, -1);
    // The triangle covers the lower left half of the target including pixel (1, 1), so a black
    // pixel there means that nothing was drawn and not that the geometry missed.
    m_Device->ImmediateVertex(-1.0f, -1.0f, 0.0f);
    m_Device->ImmediateVertex(-1.0f, 1.0f, 0.0f);
    m_Device->ImmediateVertex(1.0f, -1.0f, 0.0f);
    m_Device->ImmediateEnd();
    // The whole list is compared, so the refusal must be one single error with exactly this text.
    EXPECT_EQ(std::vector<std::string> {"GL.End requires material.SetPass before!"}, errors.messages);
    EXPECT_EQ(0x000000FFu, Pixel(1, 1));
    // An end without a begin does nothing.
    m_Device->ImmediateEnd();
    EXPECT_EQ(1u, errors.messages.size());
}

// Geometry begun with the skip flag is drawn at the end without a pass being set; every chunk of
// a batch without it that fills without a pass is refused as its end would be.
TEST_F(GfxDeviceGLESTests, TheSkipFlagDrawsWithoutAPassAndFullChunksAreCheckedToo)
{
    // One collector serves both halves of the test. The first half must leave it empty, which is
    // what makes the count of 2 at the end belong to the second half alone.
    ImmediateLogErrors errors;
    m_Layer->ResetCallCounts();
    // No program is made in this test either, so the flag is the one thing that lets this triangle
    // through. The draw count is checked because no pixels need to change for the draw to have
    // been issued.
    m_Device->ImmediateBegin(0, -1, GfxDevice::kImmediateSkipPassCheck);
    m_Device->ImmediateVertex(-1.0f, -1.0f, 0.0f);
    m_Device->ImmediateVertex(-1.0f, 1.0f, 0.0f);
    m_Device->ImmediateVertex(1.0f, -1.0f, 0.0f);
    m_Device->ImmediateEnd();
    EXPECT_TRUE(errors.messages.empty());
    EXPECT_EQ(1u, m_Layer->CallCount(kGL_glDrawArrays));

    m_Layer->ResetCallCounts();
    m_Device->ImmediateBegin(0, -1);
    // Three vertices more than a chunk force two checks: one when the chunk fills and one at the
    // end for the remaining triangle. All vertices lie on y = -1, so the triangles have no area,
    // but only the number of vertices matters here.
    for (uint32_t i = 0; i < GfxDevice::kImmediateChunkVertices + 3; ++i)
        m_Device->ImmediateVertex(-1.0f + float(i % 3), -1.0f, 0.0f);
    m_Device->ImmediateEnd();
    // One error for the full chunk and one for the end. A chunk drawn without the check would show
    // in the draw count, which must stay at zero.
    EXPECT_EQ(2u, errors.messages.size());
    EXPECT_EQ(0u, m_Layer->CallCount(kGL_glDrawArrays));
}

namespace
{
// What the plug-in saw and what it hands back on event 7.
struct TextureUpdatePlugin
{
    std::vector<int> events;
    // The user data is stored once per event, parallel to the events list, so the test can tell
    // that both events carry the same value.
    std::vector<uint32_t> userData;
    // This is a copy of what the device passed on event 7, taken before the callback writes to it.
    PluginCustomTextureUpdateParams begin;
    // Null means that the plug-in offers no pixels, which is one of the two tested cases. The
    // array must outlive the update call, as just its address is handed over.
    const uint8_t* pixels = nullptr;
};
// The callback gets nothing but an event number and the parameters, so what it records and what it
// returns live in this shared object. Each test must assign a fresh one first, or events of an
// earlier run would still be in the lists.
TextureUpdatePlugin g_TextureUpdatePlugin;

void TextureUpdateCallback(int event, void* data)
{
    // The parameters are taken by reference because they are also the way back: the device reads
    // the pixel pointer that the callback leaves in them.
    PluginCustomTextureUpdateParams& params = *static_cast<PluginCustomTextureUpdateParams*>(data);
    g_TextureUpdatePlugin.events.push_back(event);
    g_TextureUpdatePlugin.userData.push_back(params.userData);
    if (event == 7)
    {
        // The copy has to come before the pointer is written. Afterwards the test could no longer
        // see that the device had handed over a null pointer.
        g_TextureUpdatePlugin.begin = params;
        // The field is a pointer to mutable data while the plug-in's pixels are const, hence the
        // cast. When the pixels are null this simply leaves the field null.
        params.data = const_cast<uint8_t*>(g_TextureUpdatePlugin.pixels);
    }
}
}

// Each case uploads known pixels, lets the callback replace them or decline to, and then reads the
// texture back through raw GL. Declining must leave the original texels untouched.
TEST_F(GfxDeviceGLESTests, APluginTextureUpdateUploadsThePluginsPixelsBetweenItsTwoEvents)
{
    constexpr int kWidth = 4, kHeight = 2;
    std::vector<uint8_t> original(size_t(kWidth * kHeight * 4)), fresh(original.size());
    for (size_t i = 0; i < original.size(); ++i)
    {
        // The two patterns differ at every byte: 3i + 1 = 250 - 7i has no whole solution. Over the
        // 32 bytes neither wraps, as they run from 1 to 94 and from 250 down to 33, so a stale
        // byte cannot pass for a fresh one.
        original[i] = uint8_t(3 * i + 1);
        fresh[i] = uint8_t(250 - 7 * i);
    }
    struct Case
    {
        const char* name;
        const uint8_t* pluginPixels;
        // A pointer to the array that the texture must hold afterwards, which saves copying it
        // into the table. Both arrays outlive the cases.
        const std::vector<uint8_t>* expected;
    };
    const Case cases[] = {
        {"the plug-in's pixels", fresh.data(), &fresh},
        {"no data from the plug-in", nullptr, &original},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        const TextureID texture = m_Device->CreateTextureID();
        m_Device->UploadTexture2D(texture, kTexDim2D, original.data(), int(original.size()), kWidth, kHeight, 8, 1, 0, 0);
        // The record gives the GL name, which is needed to attach the texture directly when it is
        // read back.
        const TextureGLES* record = m_Device->FindTexture(texture);
        ASSERT_NE(record, nullptr);

        // The lists grow with every event, so without this the second case would see the events of
        // the first as well.
        g_TextureUpdatePlugin = TextureUpdatePlugin();
        g_TextureUpdatePlugin.pixels = test.pluginPixels;
        PluginCustomTextureUpdateParams params;
        // An arbitrary value that the device must pass on unchanged in both events.
        params.userData = 77;
        params.textureID = texture.m_ID;
        params.data = reinterpret_cast<void*>(uintptr_t(1)); // stale: the device clears it
        m_Device->UpdateTextureByCallback(TextureUpdateCallback, params);

        // Event 7 asks for the data and event 8 closes the update. The second one comes also when
        // the plug-in gave no pixels, so a plug-in can rely on the pair to release what it
        // prepared.
        EXPECT_EQ((std::vector<int> {7, 8}), g_TextureUpdatePlugin.events);
        EXPECT_EQ((std::vector<uint32_t> {77, 77}), g_TextureUpdatePlugin.userData);
        const PluginCustomTextureUpdateParams& begin = g_TextureUpdatePlugin.begin;
        EXPECT_EQ(nullptr, begin.data);
        EXPECT_EQ(texture.m_ID, begin.textureID);
        // The format, the size and the bytes per pixel were not set in the parameters passed in.
        // They come from the device's record of the upload above, where 8 was the format given.
        EXPECT_EQ(8, begin.format);
        EXPECT_EQ(kWidth, begin.width);
        EXPECT_EQ(kHeight, begin.height);
        EXPECT_EQ(4, begin.bytesPerPixel);

        // OpenGL ES has no call that reads a texture's texels directly, so the texture is attached
        // to a framebuffer and read with glReadPixels.
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, record->name, 0);
        ASSERT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
        // Pixel probes at the corners and inside.
        const int probes[][2] = {{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}, {2, 1}};
        for (const auto& probe : probes)
        {
            uint8_t back[4] = {};
            glReadPixels(probe[0], probe[1], 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, back);
            // This is the byte offset of the pixel in the tightly packed source. Probe (2, 1)
            // gives (1 * 4 + 2) * 4 = 24, where the plug-in's array holds 250 - 168 = 82 and the
            // original 73.
            const size_t at = size_t((probe[1] * kWidth + probe[0]) * 4);
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ((*test.expected)[at + size_t(c)], back[c])
                    << "pixel " << probe[0] << "," << probe[1] << " component " << c;
        }
        EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        m_Device->DeleteTexture(texture);
        // The framebuffer was bound behind the device's back, so its cached bindings no longer
        // match GL. They have to be forgotten before the device is used again.
        m_Device->InvalidateState();
    }
}

TEST_F(GfxDeviceGLESTests, APluginTextureUpdateOfAnUnknownTextureCallsNothing)
{
    g_TextureUpdatePlugin = TextureUpdatePlugin();
    PluginCustomTextureUpdateParams params;
    // The identifier is valid but nothing was uploaded under it, so the device has no record that
    // could give the plug-in a size or a format. Neither of the two events is then sent.
    params.textureID = m_Device->CreateTextureID().m_ID;
    m_Device->UpdateTextureByCallback(TextureUpdateCallback, params);
    EXPECT_TRUE(g_TextureUpdatePlugin.events.empty());
}

// The device is ended on a thread where its context is not current. Deleting GL names needs a
// current context, so the destructor has to bring it there itself and let go of it again.
TEST_F(GfxDeviceGLESTests, ADeviceDestroyedOffItsThreadMakesItsContextCurrentToDeleteItsNames)
{
    // The value is no address: it is the level number stored in a pointer.
    EXPECT_EQ(reinterpret_cast<void*>(intptr_t(m_ES2 ? kGLLevelES20 : kGLLevelES30)), m_Device->GetNativeDevicePointer());
    const std::vector<uint8_t> texels(64, 0x80);
    const TextureID texture = m_Device->CreateTextureID();
    m_Device->UploadTexture2D(texture, kTexDim2D, texels.data(), int(texels.size()), 4, 4, 4, 1, 0, 0);
    const TextureGLES* record = m_Device->FindTexture(texture);
    ASSERT_NE(nullptr, record);
    // The name is copied because the record goes away with the device, while the check for a leak
    // comes after that.
    const GLuint name = record->name;
    ASSERT_TRUE(glIsTexture(name));
    for (RenderSurfaceBase* surface : m_Surfaces)
    {
        RenderSurfaceHandle handle(surface);
        m_Device->ReleaseRenderSurface(handle);
    }
    // The surfaces were released by hand while the device still existed. The list must not keep
    // their pointers, or they could be released a second time.
    m_Surfaces.clear();
    // Both global pointers are cleared before the device goes, so code that looks up the current
    // device cannot reach a destroyed one.
    SetGfxDevice(nullptr);
    SetRealGfxDevice(nullptr);

    // The list of recorded events is static, so entries of earlier tests are dropped before the
    // callback is registered.
    s_PluginDeviceEvents.clear();
    GlobalCallbacks::Get().pluginDeviceEvents.Register(&RecordPluginDeviceEvent, nullptr, nullptr);
    // The owning thread gives the context up; another thread ends the device.
    ASSERT_TRUE(plat::SetCurrentGLESContext(nullptr));
    // Joining at once means that the two threads do not touch the device or the context at the
    // same time, and that the destructor has finished before the checks below. A context can be
    // current on one thread only, hence the release before this.
    std::thread([this] { m_Device.reset(); }).join();
    GlobalCallbacks::Get().pluginDeviceEvents.Unregister(reinterpret_cast<void*>(&RecordPluginDeviceEvent), nullptr);

    // The destroying thread let the context go again, so this one can take it back.
    ASSERT_TRUE(plat::SetCurrentGLESContext(m_Context));
    // The fixture still holds the context, so the name would have survived the device if nobody
    // had deleted it. glIsTexture itself needs the context current again, which the step above
    // provides.
    EXPECT_FALSE(glIsTexture(name)) << "the texture name leaked";
    // The whole list is compared, so the shutdown event must come exactly once and nothing else
    // may be sent.
    const std::vector<std::pair<int, bool>> expected = {{kGfxDeviceEventShutdown, true}};
    EXPECT_EQ(expected, s_PluginDeviceEvents);
}

// Contexts of one share group have textures and renderbuffers in common, but not framebuffers and
// vertex-array objects, which GL ties to the context that made them. The manager therefore keeps
// one record per context. The test follows two of them through creation, use and a deletion that
// must wait.
TEST_F(GfxDeviceGLESTests, EachContextKeepsItsOwnFramebuffersAndVertexArrayAndTheFirstIsTheDefault)
{
    ContextManagerGLES& manager = *m_Device->GetContextManager();
    const uint32_t firstKey = GLESCallLayer::CurrentContextKey();
    ASSERT_EQ(1u, manager.GetRecordCount());
    EXPECT_EQ(firstKey, manager.GetDefaultKey());
    // Below this level the record has no vertex-array object of its own, so the checks on its name
    // are left out.
    const bool vertexArrays = GetGraphicsCaps().gles.isLevel31OrAboveA;
    if (vertexArrays)
    {
        EXPECT_TRUE(glIsVertexArray(GLuint(manager.GetCurrent()->vertexArray.name)));
    }
    ClearTarget(1, 0, 0, 1);
    EXPECT_EQ(0xFF0000FFu, Pixel(0, 0));
    ContextRecordGLES* first = manager.GetCurrent();
    // The clear has to come first, as it puts a framebuffer for the fixture's target into this
    // context's record.
    EXPECT_EQ(1u, first->framebufferSetup.GetFramebuffers().size());

    // A second context: its own record, framebuffer and vertex-array object.
    std::shared_ptr<plat::GLESContext> other = plat::GLESContext::Create(m_ES2 ? 2 : 3, m_Context->Sharegroup());
    ASSERT_TRUE(other);
    ASSERT_TRUE(plat::SetCurrentGLESContext(other));
    // Null stands for whichever context the calling thread has current. The platform call above
    // changes GL's context, and this call makes the device follow, so both are needed and in this
    // order.
    m_Device->SetActiveContext(nullptr);
    const uint32_t otherKey = GLESCallLayer::CurrentContextKey();
    ASSERT_EQ(2u, manager.GetRecordCount());
    EXPECT_EQ(otherKey, manager.GetCurrentKey());
    // The default record is the first one registered and does not move when a further context
    // arrives.
    EXPECT_EQ(firstKey, manager.GetDefaultKey());
    ContextRecordGLES* second = manager.GetCurrent();
    if (vertexArrays)
    {
        EXPECT_EQ(otherKey, second->vertexArray.key);
        EXPECT_TRUE(glIsVertexArray(GLuint(second->vertexArray.name)));
    }
    // The surface is made while the second context is current, and drawing into it creates a
    // framebuffer in that context's record. The first record's count must stay at 1.
    RenderSurfaceBase* target = MakeColorSurface(kSize, kSize, 1);
    BindTarget(target);
    ClearTarget(0, 1, 0, 1);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    EXPECT_EQ(0x00FF00FFu, Pixel(3, 3));
    EXPECT_EQ(1u, second->framebufferSetup.GetFramebuffers().size());
    EXPECT_EQ(1u, first->framebufferSetup.GetFramebuffers().size());
    // The calling thread's context by key 1 is always the default record once there is one.
    EXPECT_EQ(first, &manager.MakeCurrent(*m_Layer, ContextManagerGLES::kCurrentThreadContext));
    // The line above switched the manager to the first record while GL still has the second
    // context current. This brings the two together again before anything is drawn.
    m_Device->SetActiveContext(nullptr);
    EXPECT_EQ(second, manager.GetCurrent());

    // Back on the first context, a surface of the second one is destroyed: the second context
    // keeps its framebuffer and the surface's names until it is current again, then it goes.
    ASSERT_TRUE(plat::SetCurrentGLESContext(m_Context));
    m_Device->SetActiveContext(nullptr);
    EXPECT_EQ(first, manager.GetCurrent());
    BindTarget(m_Target);
    // The name is kept to ask GL about it later, when the record will already have dropped its
    // entry.
    const GLuint otherFramebuffer = second->framebufferSetup.GetFramebuffers().begin()->second;
    // The target was the last surface made, so the last entry of the list is its own. Making
    // another surface in between would break this.
    m_Surfaces.pop_back();
    RenderSurfaceHandle handle(target);
    m_Device->ReleaseRenderSurface(handle);
    // Deleting the framebuffer now would act on the first context, where the same number may name
    // another framebuffer. It is therefore put off, and the record keeps both the entry and one
    // pending deletion.
    EXPECT_EQ(1u, second->framebufferSetup.GetFramebuffers().size());
    EXPECT_EQ(1u, second->framebufferSetup.GetDeferredDeletionCount());
    ASSERT_TRUE(plat::SetCurrentGLESContext(other));
    // GL's context is switched, but the device does not know yet, so the framebuffer must still
    // exist at this moment.
    ASSERT_TRUE(glIsFramebuffer(otherFramebuffer));
    // This is the call that carries out what was put off. Afterwards the pending deletions, the
    // record's entry and the GL object are all gone.
    m_Device->SetActiveContext(nullptr);
    EXPECT_EQ(0u, second->framebufferSetup.GetDeferredDeletionCount());
    EXPECT_TRUE(second->framebufferSetup.GetFramebuffers().empty());
    EXPECT_FALSE(glIsFramebuffer(otherFramebuffer));
    ASSERT_TRUE(plat::SetCurrentGLESContext(m_Context));
    m_Device->SetActiveContext(nullptr);
    // A last clear on the first context shows that the second one's deletion left its framebuffer
    // intact.
    ClearTarget(0, 0, 1, 1);
    EXPECT_EQ(0x0000FFFFu, Pixel(0, 0));
}

// The device takes the context it is given: a context by its handle, key 1 for the default
// record.
TEST_F(GfxDeviceGLESTests, TheActiveContextIsTheOneNamed)
{
    ContextManagerGLES& manager = *m_Device->GetContextManager();
    ContextRecordGLES* first = manager.GetCurrent();
    std::shared_ptr<plat::GLESContext> other = plat::GLESContext::Create(m_ES2 ? 2 : 3, m_Context->Sharegroup());
    ASSERT_TRUE(other);
    ASSERT_TRUE(plat::SetCurrentGLESContext(other));
    m_Device->SetActiveContext(other->NativeHandle());
    // The key can be computed from a handle alone, so the expected value does not depend on which
    // context is current.
    ASSERT_EQ(GLESCallLayer::ContextKeyOf(other->NativeHandle()), manager.GetCurrentKey());
    ContextRecordGLES* second = manager.GetCurrent();
    ASSERT_NE(first, second);
    // Key 1 travels in the pointer argument, so it is cast rather than looked up. GL still has the
    // other context current here, which shows that the key picks the default record and not the
    // thread's context.
    m_Device->SetActiveContext(reinterpret_cast<void*>(uintptr_t(ContextManagerGLES::kCurrentThreadContext)));
    EXPECT_EQ(first, manager.GetCurrent());
    m_Device->SetActiveContext(other->NativeHandle());
    EXPECT_EQ(second, manager.GetCurrent());
    // GL's context and the device's record are both set back, so that the fixture goes on with the
    // pair it started with.
    ASSERT_TRUE(plat::SetCurrentGLESContext(m_Context));
    m_Device->SetActiveContext(m_Context->NativeHandle());
    EXPECT_EQ(first, manager.GetCurrent());
}

// Each context has its own back-buffer records: the device's back buffer is the active
// context's, and a context the shell gave none starts from a copy of the last one given.
TEST_F(GfxDeviceGLESTests, EachContextHasItsOwnBackBufferRecords)
{
    RenderSurfaceBase* shellColor = MakeColorSurface(kSize, kSize, 1);
    RenderSurfaceBase* shellDepth = MakeDepthSurface(kSize, kSize, 1);
    // The device hands the shell's surfaces to the active context's record. The pointers it
    // returns afterwards are compared with that record, as the two have to agree at any time.
    m_Device->SetBackBufferColorDepthSurface(shellColor, shellDepth);
    ContextManagerGLES& manager = *m_Device->GetContextManager();
    RenderSurfaceBase* first = m_Device->GetBackBufferColorSurface();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(manager.GetCurrent()->framebufferSetup.BackBufferColor(), first);
    EXPECT_EQ(manager.GetCurrent()->framebufferSetup.BackBufferDepth(), m_Device->GetBackBufferDepthSurface());

    std::shared_ptr<plat::GLESContext> other = plat::GLESContext::Create(m_ES2 ? 2 : 3, m_Context->Sharegroup());
    ASSERT_TRUE(other);
    ASSERT_TRUE(plat::SetCurrentGLESContext(other));
    m_Device->SetActiveContext(other->NativeHandle());
    RenderSurfaceBase* second = m_Device->GetBackBufferColorSurface();
    ASSERT_NE(nullptr, second);
    // The records are distinct, so a change to one context's back buffer does not reach the other,
    // yet they name the same texture because the second started as a copy.
    EXPECT_NE(first, second);
    EXPECT_EQ(manager.GetCurrent()->framebufferSetup.BackBufferColor(), second);
    EXPECT_EQ(first->textureID.m_ID, second->textureID.m_ID);
    EXPECT_TRUE(second->backBuffer);

    ASSERT_TRUE(plat::SetCurrentGLESContext(m_Context));
    m_Device->SetActiveContext(m_Context->NativeHandle());
    // Switching back must bring back the very same record, and not another copy of it.
    EXPECT_EQ(first, m_Device->GetBackBufferColorSurface());
    BindTarget(m_Target);
}

// Each context keeps its own pending target: a context made current applies what it was last
// asked to draw into, not what another context was.
TEST_F(GfxDeviceGLESTests, EachContextGoesOnWithItsOwnPendingTarget)
{
    RenderSurfaceBase* shellColor = MakeColorSurface(kSize, kSize, 1);
    RenderSurfaceBase* shellDepth = MakeDepthSurface(kSize, kSize, 1);
    m_Device->SetBackBufferColorDepthSurface(shellColor, shellDepth);
    BindTarget(m_Target);
    // Asking for a target leaves it pending, and a clear is what applies it. Without this the
    // record would not yet show the target as its current set.
    m_Device->Clear(kClearColor, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    ContextManagerGLES& manager = *m_Device->GetContextManager();
    // This number is compared again at the end, where it shows that the framebuffer was found
    // again and not made a second time.
    const uint32_t targetFramebuffer = manager.GetCurrent()->framebufferSetup.GetCurrentFramebuffer();
    EXPECT_EQ(m_Target, manager.GetCurrent()->framebufferSetup.GetCurrentSet().color[0]);

    std::shared_ptr<plat::GLESContext> other = plat::GLESContext::Create(m_ES2 ? 2 : 3, m_Context->Sharegroup());
    ASSERT_TRUE(other);
    ASSERT_TRUE(plat::SetCurrentGLESContext(other));
    m_Device->SetActiveContext(other->NativeHandle());
    // The other context starts in its own back buffer.
    EXPECT_EQ(m_Device->GetBackBufferColorSurface(), m_Device->GetPendingTarget().color[0]);
    EXPECT_EQ(m_Device->GetBackBufferColorSurface(), m_Device->GetActiveRenderColorSurface(0));
    EXPECT_EQ(m_Device->GetBackBufferDepthSurface(), m_Device->GetActiveRenderDepthSurface());
    // The clear goes straight to the device and applies the second context's pending back buffer,
    // which becomes its current set.
    m_Device->Clear(kClearColor, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    EXPECT_EQ(m_Device->GetBackBufferColorSurface(), manager.GetCurrent()->framebufferSetup.GetCurrentSet().color[0]);
    RenderSurfaceBase* second = MakeColorSurface(kSize, kSize, 1);
    // This target is asked for but not drawn into, so it is left pending in the second context. If
    // the pending state were shared, the first context would pick it up below.
    BindTarget(second);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());

    ASSERT_TRUE(plat::SetCurrentGLESContext(m_Context));
    m_Device->SetActiveContext(m_Context->NativeHandle());
    // The first context's target is pending again there, and its framebuffer is bound at the
    // next clear.
    EXPECT_EQ(m_Target, m_Device->GetPendingTarget().color[0]);
    EXPECT_EQ(m_Target, m_Device->GetActiveRenderColorSurface(0));
    EXPECT_EQ(1, m_Device->GetActiveRenderTargetCount());
    // Green over the earlier red tells this clear from the first one: red at the end would mean
    // that it had gone somewhere else.
    m_Device->Clear(kClearColor, ColorRGBAf(0, 1, 0, 1), 1.0f, 0);
    EXPECT_EQ(targetFramebuffer, manager.GetCurrent()->framebufferSetup.GetCurrentFramebuffer());
    EXPECT_EQ(0x00FF00FFu, Pixel(0, 0));
}

// From OpenGL ES 3.1 on each context has its own vertex-array object. After a lost context
// every record gets a new one when it is current again, not only the one current when the loss
// was seen.
class GfxDeviceGLES31Tests : public GfxDeviceGLESTests
{
protected:
    // The fixture asks for this level when it makes its device. Raising it to OpenGL ES 3.1 is
    // what gives the records vertex-array objects, which the other tests check where they happen
    // to exist.
    int Level() const override { return kGLLevelES31; }
};

TEST_F(GfxDeviceGLES31Tests, EachContextGetsItsVertexArrayBackAfterALoss)
{
    if (m_ES2)
        GTEST_SKIP() << "no vertex-array objects below OpenGL ES 3.1";
    ASSERT_TRUE(GetGraphicsCaps().gles.isLevel31OrAboveA);
    ContextManagerGLES& manager = *m_Device->GetContextManager();
    ContextRecordGLES* first = manager.GetCurrent();
    EXPECT_TRUE(glIsVertexArray(GLuint(first->vertexArray.name)));
    std::shared_ptr<plat::GLESContext> other = plat::GLESContext::Create(3, m_Context->Sharegroup());
    ASSERT_TRUE(other);
    ASSERT_TRUE(plat::SetCurrentGLESContext(other));
    m_Device->SetActiveContext(other->NativeHandle());
    // Each record remembers the key of the context that its vertex array belongs to, so an object
    // of one context cannot be taken for one of another.
    ContextRecordGLES* second = manager.GetCurrent();
    const uint32_t otherKey = GLESCallLayer::ContextKeyOf(other->NativeHandle());
    ASSERT_EQ(otherKey, second->vertexArray.key);
    ASSERT_TRUE(glIsVertexArray(GLuint(second->vertexArray.name)));

    // The loss is seen on the first context; the second one is current again later.
    ASSERT_TRUE(plat::SetCurrentGLESContext(m_Context));
    m_Device->SetActiveContext(m_Context->NativeHandle());
    ASSERT_EQ(first, manager.GetCurrent());
    GfxDeviceGLESShellGlue glue;
    // The query answers twice: the return value says that the context can be used and the argument
    // says that its objects are gone. Both true is the case where the device must rebuild.
    glue.queryContextLost = [](bool* lost) {
        *lost = true;
        return true;
    };
    m_Device->SetShellGlue(glue);
    // A loss makes the device ask for all textures again, so a function that does nothing stands
    // in for the reload while the loss is handled.
    SetReloadAllTexturesFunction([](bool, bool, bool) {});
    {
        ImmediateLogErrors errors;
        EXPECT_TRUE(m_Device->HandleInvalidState());
    }
    SetReloadAllTexturesFunction(nullptr);
    // The glue goes back to its default before the contexts are switched. Otherwise the query
    // would go on reporting a loss.
    m_Device->SetShellGlue(GfxDeviceGLESShellGlue());
    EXPECT_TRUE(glIsVertexArray(GLuint(first->vertexArray.name)));
    // The second context was not current when the loss was handled, so its record could get no new
    // object then. It must receive one when it is made active here.
    ASSERT_TRUE(plat::SetCurrentGLESContext(other));
    m_Device->SetActiveContext(other->NativeHandle());
    ASSERT_EQ(second, manager.GetCurrent());
    EXPECT_EQ(otherKey, second->vertexArray.key);
    EXPECT_TRUE(glIsVertexArray(GLuint(second->vertexArray.name)));
    ASSERT_TRUE(plat::SetCurrentGLESContext(m_Context));
    m_Device->SetActiveContext(m_Context->NativeHandle());
}

TEST_F(GfxDeviceGLESTests, WithoutACurrentContextKeyOneRegistersTheNoContextKey)
{
    // A manager of its own starts without records, so the registration seen below is its first
    // one. The device's manager already has a default record, and key 1 would just return that.
    ContextManagerGLES manager;
    ASSERT_TRUE(plat::SetCurrentGLESContext(nullptr));
    // Key 1 means the calling thread's context, and the thread has none. The record is then filed
    // under the key that stands for no context and, being the first, becomes the default.
    ContextRecordGLES& record = manager.MakeCurrent(*m_Layer, ContextManagerGLES::kCurrentThreadContext);
    EXPECT_EQ(kNoContextKey, record.key);
    EXPECT_EQ(kNoContextKey, manager.GetDefaultKey());
    EXPECT_EQ(1u, manager.GetRecordCount());
    ASSERT_TRUE(plat::SetCurrentGLESContext(m_Context));
}

// The glue's query is a lambda without captures, so what it answers is kept in these two flags.
// The test sets both before each call that reads them.
bool s_ContextUsable = true;
bool s_ContextLost = false;

TEST_F(GfxDeviceGLESTests, ALostContextDropsItsObjectsAndAnUnusableOneSkipsTheFrame)
{
    ClearTarget(1, 0, 0, 1);
    ContextManagerGLES& manager = *m_Device->GetContextManager();
    ASSERT_EQ(1u, manager.GetCurrent()->framebufferSetup.GetFramebuffers().size());
    GfxDeviceGLESShellGlue glue;
    glue.queryContextLost = [](bool* lost) {
        *lost = s_ContextLost;
        return s_ContextUsable;
    };
    m_Device->SetShellGlue(glue);
    s_ContextUsable = true;
    s_ContextLost = false;
    // Usable and not lost is the normal frame: the call returns true and the framebuffers stay.
    EXPECT_TRUE(m_Device->HandleInvalidState());
    EXPECT_EQ(1u, manager.GetCurrent()->framebufferSetup.GetFramebuffers().size());
    s_ContextUsable = false;
    // False tells the caller to skip the frame. It says nothing about a loss, so no objects are
    // dropped in this state.
    EXPECT_FALSE(m_Device->HandleInvalidState());

    s_ContextUsable = true;
    s_ContextLost = true;
    // The old object is copied by value to compare with the one that the record holds after the
    // loss.
    const GLESContextObject oldVertexArray = manager.GetCurrent()->vertexArray;
    // The textures are made again; shaders cannot be, which is said.
    static std::vector<std::string> s_Reloads;
    // A static list keeps its entries when the test is run more than once in a process, so it
    // starts by being emptied.
    s_Reloads.clear();
    // The three flags are written as digits, so the \"110\" expected below means unload, load and
    // no forced unloading of everything, in one single call.
    SetReloadAllTexturesFunction([](bool unload, bool load, bool forceUnloadAll) {
        s_Reloads.push_back(std::to_string(unload) + std::to_string(load) + std::to_string(forceUnloadAll));
    });
    {
        ImmediateLogErrors errors;
        // A loss is recoverable, so the result is true and the frame goes on, with the one error
        // about the shaders.
        EXPECT_TRUE(m_Device->HandleInvalidState());
        EXPECT_EQ(std::vector<std::string> {"Cannot reload shaders on this platform"}, errors.messages);
    }
    SetReloadAllTexturesFunction(nullptr);
    EXPECT_EQ(std::vector<std::string> {"110"}, s_Reloads);
    // The names of a lost context mean nothing any more, so the framebuffer entries are dropped.
    // The clear further down must then build its framebuffer again and brings the count back to 1.
    EXPECT_TRUE(manager.GetCurrent()->framebufferSetup.GetFramebuffers().empty());
    if (GetGraphicsCaps().gles.isLevel31OrAboveA)
    {
        EXPECT_NE(oldVertexArray, manager.GetCurrent()->vertexArray);
        EXPECT_TRUE(glIsVertexArray(GLuint(manager.GetCurrent()->vertexArray.name)));
    }
    // The target is drawn again through a framebuffer made anew.
    ClearTarget(0, 1, 0, 1);
    EXPECT_EQ(0x00FF00FFu, Pixel(2, 2));
    EXPECT_EQ(1u, manager.GetCurrent()->framebufferSetup.GetFramebuffers().size());
    m_Device->SetShellGlue(GfxDeviceGLESShellGlue());
}

TEST_F(GfxDeviceGLESTests, WhereTheCapsAskTheFirstUploadOfAFrameWaitsForTheGpu)
{
    const std::vector<uint8_t> texels(64, 0x80);
    // A new texture for each call makes both calls real uploads, which is what the device has to
    // count.
    const auto upload = [&] {
        const TextureID texture = m_Device->CreateTextureID();
        m_Device->UploadTexture2D(texture, kTexDim2D, texels.data(), int(texels.size()), 4, 4, 4, 1, 0, 0);
        m_Device->DeleteTexture(texture);
    };
    for (bool finish : {false, true})
    {
        GetGraphicsCaps().gles.finishBeforeFirstUpload = finish;
        // An empty frame marks the border after which an upload counts as the first one again.
        // Without it the second round could still count as part of the first round's frame.
        m_Device->BeginFrame();
        m_Device->EndFrame();
        // The counts are reset after the frame, so a glFinish sent by BeginFrame or EndFrame would
        // not be taken for one of an upload.
        m_Layer->ResetCallCounts();
        upload();
        upload();
        // Two uploads in one frame lead to one wait at most: the second must find that the first
        // has already waited.
        EXPECT_EQ(finish ? 1u : 0u, m_Layer->CallCount(kGL_glFinish)) << finish;
    }
}

TEST(GfxDeviceGLESLevels, TheRendererCodeAndTheShellsApiGiveTheStartingLevel)
{
    struct Case
    {
        int renderer;
        int api;
        int level;
    };
    // For renderer 11 the shell's API decides: 3 gives level 2 and 2 gives level 1, while 5, 6 and
    // 1 all give 4. Renderer 8 stays at level 1 even though the API says 3, and 16 and 4 give
    // level 0. The next test's table has the name of each level.
    const Case cases[] = {
        {17, 3, 12},
        {11, 3, 2},
        {11, 2, 1},
        {11, 5, 4},
        {11, 6, 4},
        {11, 1, 4},
        {8, 3, 1},
        {16, 3, 0},
        {4, 2, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.level, StartingGLLevelForRenderer(c.renderer, c.api)) << "renderer " << c.renderer << ", api " << c.api;
}

TEST(GfxDeviceGLESLevels, EveryLevelHasItsLogNameAndAClampedRunSaysItHasNoExtensions)
{
    // The index is the level. The leading space belongs to each name, so a name can be put
    // straight behind other text.
    const char* const names[13] = {" <OpenGL>", " <OpenGL ES 2.0>", " <OpenGL ES 3.0>", " <OpenGL ES 3.1>",
        " <OpenGL ES 3.1 AEP>", " <OpenGL 3.2>", " <OpenGL 3.3>", " <OpenGL 4.0>", " <OpenGL 4.1>", " <OpenGL 4.2>",
        " <OpenGL 4.3>", " <OpenGL 4.4>", " <OpenGL 4.5>"};
    for (int level = 0; level < 13; ++level)
        EXPECT_EQ(names[level], GetGLLevelName(level)) << level;
    const char* const clamped[] = {"player", "-force-clamped"};
    // The switches are kept for the whole process, and GetGLLevelName reads them each time it
    // builds a name.
    ParseCommandLineSwitches(2, clamped);
    // Level 0 has no extensions remark even in a clamped run, unlike the levels with a version
    // number.
    EXPECT_EQ(" <OpenGL>", GetGLLevelName(0));
    EXPECT_EQ(" <OpenGL ES 3.0 (no extensions)>", GetGLLevelName(2));
    EXPECT_EQ(" <OpenGL 4.5 (no extensions)>", GetGLLevelName(12));
    // Parsing a command line without the switch takes the clamping back for the tests that follow.
    const char* const none[] = {"player"};
    ParseCommandLineSwitches(1, none);
}

// The creation line names the OpenGL ES family, the context's version, the level asked for and
// the context's handle.
TEST(GfxDeviceGLESLevels, TheCreationLineNamesTheFamilyTheVersionTheLevelAndTheContext)
{
    const bool es2 = IsES2OnlyProcess();
    // The capabilities are global and filled by Init, so leftovers of an earlier device are
    // removed before this one is made, and its own at the end.
    GetGraphicsCaps().Reset();
    std::shared_ptr<plat::GLESContext> context = plat::GLESContext::Create(es2 ? 2 : 3);
    if (!context)
        GTEST_SKIP() << "the driver makes no OpenGL ES context here";
    ASSERT_TRUE(plat::SetCurrentGLESContext(context));
    const int level = es2 ? kGLLevelES20 : kGLLevelES30;
    std::vector<std::string> printed;
    {
        // The capture must exist before the device does, as the line is printed during Init.
        ScopedConsoleCapture console;
        GfxDeviceGLES device(es2 ? 8 : 11);
        ASSERT_TRUE(device.Init(level));
        printed = console.Printed();
        const GraphicsCaps& caps = GetGraphicsCaps();
        // The version comes from the capabilities and not from the level, because a driver may
        // give a newer context than was asked for. As the level's name starts with a space, the
        // line has two spaces after \"Context level\".
        const std::string expected = "OPENGL LOG: Creating OpenGL ES " + std::to_string(caps.gles.majorVersion) + "." +
                                     std::to_string(caps.gles.minorVersion) + " graphics device ; Context level " + GetGLLevelName(level) +
                                     " ; Context handle " + std::to_string(int(device.GetCallLayer()->GetContextKey())) + "\n";
        EXPECT_NE(printed.end(), std::find(printed.begin(), printed.end(), expected)) << expected;
        EXPECT_EQ(es2 ? 8 : 11, device.GetRenderer());
    }
    // The inner block has ended, so the device is already destroyed here. It needed its context
    // current to delete its names.
    plat::SetCurrentGLESContext(nullptr);
    GetGraphicsCaps().Reset();
}

// The shell service below is a lambda without captures and returns this shared pointer, so the
// context lives outside the test's body. It is released at the end of each round.
std::shared_ptr<plat::GLESContext> s_ShellMainContext;
int s_MainDisplayRenderingInits = 0;

// Through the shell, the device starts on its main context, made current by the glue whatever
// the thread had current, and ownership goes back to it; the glue is told 2 for OpenGL ES 2.0.
TEST(GfxDeviceGLESGlue, InitTakesTheShellsMainContextAsTheMasterAndTellsTheGlueTheLevelsApi)
{
    const bool es2 = IsES2OnlyProcess();
    // The services are process-wide. They are saved once and put back after each round, so the
    // replaced functions do not reach other tests.
    const ShellServices saved = GetShellServices();
    for (const auto& [level, api] : {std::pair(kGLLevelES20, 2), std::pair(kGLLevelES30, 3)})
    {
        // A process limited to OpenGL ES 2.0 can run the first round only, as the second would
        // need a 3.0 context.
        if (es2 && level != kGLLevelES20)
            continue;
        GetGraphicsCaps().Reset();
        s_ShellMainContext = plat::GLESContext::Create(es2 ? 2 : 3);
        std::shared_ptr<plat::GLESContext> other = plat::GLESContext::Create(es2 ? 2 : 3);
        if (!s_ShellMainContext || !other)
            GTEST_SKIP() << "the driver makes no OpenGL ES context here";
        s_MainDisplayRenderingInits = 0;
        ShellServices services = saved;
        services.mainContextGLES = [] { return s_ShellMainContext; };
        services.initMainDisplayRendering = [] { ++s_MainDisplayRenderingInits; };
        SetShellServices(services);
        // A context that is not the shell's is made current on purpose. Had Init simply kept what
        // it found, the key check below would fail.
        ASSERT_TRUE(plat::SetCurrentGLESContext(other));
        {
            GfxDeviceGLES device(es2 ? 8 : 11);
            ASSERT_TRUE(device.Init(level)) << level;
            EXPECT_EQ(api, GetMasterGLESRenderingAPI()) << level;
            // The counter was set to zero for this round, so this asks for exactly one call per
            // device.
            EXPECT_EQ(1, s_MainDisplayRenderingInits) << level;
            EXPECT_EQ(s_ShellMainContext, GetEngineMainContextGLES()) << level;
            EXPECT_EQ(GLESCallLayer::ContextKeyOf(s_ShellMainContext->NativeHandle()), device.GetCallLayer()->GetContextKey()) << level;
            // Giving up ownership must leave the thread with no context at all, so that another
            // thread could take it. Acquiring then brings back the shell's context and not the one
            // that was current before Init.
            device.ReleaseThreadOwnership();
            EXPECT_EQ(nullptr, plat::CurrentGLESContext()) << level;
            device.AcquireThreadOwnership();
            EXPECT_EQ(s_ShellMainContext, plat::CurrentGLESContext()) << level;
        }
        SetShellServices(saved);
        // The engine keeps its own shared pointer to the main context, set during Init. It is
        // cleared together with the static one, as either would keep the context alive.
        SetEngineMainContextGLES(nullptr);
        plat::SetCurrentGLESContext(nullptr);
        s_ShellMainContext.reset();
        GetGraphicsCaps().Reset();
    }
}

// A device that goes while another context is current deletes its names on its own context,
// not on the other one, and leaves the other one current.
TEST(GfxDeviceGLESGlue, ADeviceGoingWhileAnotherContextIsCurrentDeletesItsNamesOnItsOwn)
{
    const bool es2 = IsES2OnlyProcess();
    GetGraphicsCaps().Reset();
    // The two contexts are made without a common share group, so texture names are separate in
    // each. Deleting on the wrong one would leave the texture here and might remove an unrelated
    // one of the same number there.
    std::shared_ptr<plat::GLESContext> own = plat::GLESContext::Create(es2 ? 2 : 3);
    std::shared_ptr<plat::GLESContext> other = plat::GLESContext::Create(es2 ? 2 : 3);
    if (!own || !other)
        GTEST_SKIP() << "the driver makes no OpenGL ES context here";
    ASSERT_TRUE(plat::SetCurrentGLESContext(own));
    auto device = std::make_unique<GfxDeviceGLES>(es2 ? 8 : 11);
    ASSERT_TRUE(device->Init(es2 ? kGLLevelES20 : kGLLevelES30));
    // A single texel of four bytes is enough: the test needs a live texture name and not its
    // contents.
    const uint8_t texels[4] = {1, 2, 3, 4};
    const TextureID texture = device->CreateTextureID();
    device->UploadTexture2D(texture, kTexDim2D, texels, 4, 1, 1, 8, 1, 0, 0);
    ASSERT_NE(nullptr, device->FindTexture(texture));
    const GLuint name = device->FindTexture(texture)->name;
    ASSERT_TRUE(glIsTexture(name));
    ASSERT_TRUE(plat::SetCurrentGLESContext(other));
    device.reset();
    // The destructor switches to its own context and back, and the caller must not notice it.
    EXPECT_EQ(other, plat::CurrentGLESContext());
    // glIsTexture answers for the current context, so the question has to be asked on the device's
    // own. On the other one it would say false in any case.
    ASSERT_TRUE(plat::SetCurrentGLESContext(own));
    EXPECT_FALSE(glIsTexture(name));
    plat::SetCurrentGLESContext(nullptr);
    GetGraphicsCaps().Reset();
}

// A plug-in may have changed any GL state, also without an error: after its rendering the device
// sends a state it had already set again.
TEST_F(GfxDeviceGLESTests, AfterPluginRenderTheCachedStatesAreSentAgainAlsoWithoutAnError)
{
    GfxBlendState additive;
    // Factor 1 stands for GL_ONE, which is what the read-back at the end looks for.
    additive.renderTargets[0].srcBlend = 1;
    additive.renderTargets[0].dstBlend = 1;
    const DeviceBlendState* state = m_Device->CreateBlendState(additive);
    // The state is set once so that it is in the device's cache. Setting it again would normally
    // send nothing.
    m_Device->SetBlendState(state);
    m_Device->BeforePluginRender();
    // This plays the plug-in: it changes the blend factors directly in GL. The check after it
    // makes sure that no error is pending, so the device cannot be acting on one.
    glBlendFuncSeparate(GL_ZERO, GL_ZERO, GL_ZERO, GL_ZERO);
    ASSERT_EQ(GLenum(GL_NO_ERROR), glGetError());
    m_Device->AfterPluginRender();
    // It is the same state object as before. If the cache had survived, the call would be skipped
    // and GL_ZERO would be read back.
    m_Device->SetBlendState(state);
    GLint source = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    EXPECT_EQ(GLint(GL_ONE), source);
}

TEST_F(GfxDeviceGLESTests, AnAdvancedBlendEquationIsSentWhereTheContextHasThem)
{
    if (m_ES2 || !m_Layer->HasExtension("GL_KHR_blend_equation_advanced"))
        GTEST_SKIP() << "no advanced blend equations in this context";
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool saved = caps.hasAdvancedBlend;
    // The capability is switched on before the states are made, because the driver's extension
    // string says that the equations exist here. The old value goes back at the end.
    caps.hasAdvancedBlend = true;
    GfxBlendState multiply;
    // 21 is the engine's code for multiply. Colour and alpha both have it, since GL has no
    // separate setting for the advanced equations and applies one to both.
    multiply.renderTargets[0].blendOp = 21;
    multiply.renderTargets[0].blendOpAlpha = 21;
    GfxBlendState add;
    add.renderTargets[0].srcBlend = 5;
    // A plain state goes first, so the step to multiply is a real change. Its other source factor
    // also makes it differ from the default state.
    m_Device->SetBlendState(m_Device->CreateBlendState(add));
    m_Device->SetBlendState(m_Device->CreateBlendState(multiply));
    GLint rgb = 0;
    GLint alpha = 0;
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &rgb);
    glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &alpha);
    EXPECT_EQ(GLint(GL_MULTIPLY_KHR), rgb);
    EXPECT_EQ(GLint(GL_MULTIPLY_KHR), alpha);
    // GL raises an error when an advanced equation is sent through the call with separate colour
    // and alpha, so this also checks which call was used.
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    // Leaving the advanced equation matters as much as entering it: the plain state must send
    // GL_FUNC_ADD again.
    m_Device->SetBlendState(m_Device->CreateBlendState(add));
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &rgb);
    EXPECT_EQ(GLint(GL_FUNC_ADD), rgb);
    caps.hasAdvancedBlend = saved;
    m_Device->InvalidateState();
}

namespace
{
// Warnings logged while alive.
struct LoggedWarnings
{
    // Register and unregister use the same pair of function and address. In a loop a new object
    // per case keeps the warnings of one case out of the next.
    LoggedWarnings() { RegisterLogCallback(&Handler, this); }
    ~LoggedWarnings() { UnregisterLogCallback(&Handler, this); }
    static void Handler(void* data, const LogEntryData& entry, LogType type, bool)
    {
        if (type == kLogTypeWarning)
            static_cast<LoggedWarnings*>(data)->messages.push_back(entry.message);
    }
    std::vector<std::string> messages;
};

GLint AttachedLevel()
{
    // GL leaves the value alone when the query fails, so -1 shows up in the comparison instead of
    // passing for level 0. The query looks at the framebuffer that is bound at the moment of the
    // call.
    GLint level = -1;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_FRAMEBUFFER_ATTACHMENT_TEXTURE_LEVEL,
        &level);
    return level;
}
}

TEST_F(GfxDeviceGLESTests, AMipLevelPastTheTexturesLastIsAttachedAtTheLastAndLevelsNeedTheContext)
{
    // 16 x 16 with mips: levels 0 to 4.
    RenderSurfaceBase* mipped = MakeColorSurface(kSize, kSize, 1, true, 0x2);
    GraphicsCaps& caps = GetGraphicsCaps();
    // The capability is overwritten per case. The real value is needed for the way back and to
    // know which cases the context can run.
    const bool saved = caps.gles.canRenderToMipLevels;
    struct Case
    {
        bool contextRenders;
        int asked;
        GLint attached;
        bool warned;
    };
    // Level 7 does not exist and becomes 4, without a warning. Level 2 is taken as it is. Without
    // the capability level 2 becomes 0, and that is said in a warning.
    const Case cases[] = {{true, 7, 4, false}, {true, 2, 2, false}, {false, 2, 0, true}};
    for (const Case& c : cases)
    {
        // The capability can be switched off for a context that has it, but switching it on for
        // one that lacks it would make GL refuse the attachment.
        if (c.contextRenders && !saved)
            continue;
        caps.gles.canRenderToMipLevels = c.contextRenders;
        LoggedWarnings warnings;
        RenderTargetSetup setup;
        setup.color[0] = mipped;
        setup.colorCount = 1;
        setup.mipLevel = c.asked;
        m_Device->SetRenderTargets(setup);
        ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
        EXPECT_EQ(c.attached, AttachedLevel()) << c.asked;
        EXPECT_EQ(GLenum(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER)) << c.asked;
        // The list is searched for this one text, so other warnings on the way do not decide the
        // case.
        const bool warned =
            std::find(warnings.messages.begin(), warnings.messages.end(),
                "Warning: Rendering to mipmap levels other than zero is not supported on this device") !=
            warnings.messages.end();
        EXPECT_EQ(c.warned, warned) << c.asked;
        // The mipped surface is left before the next case, so that each one asks for a new target
        // and does not meet its own surface already bound.
        BindTarget(m_Target);
    }
    caps.gles.canRenderToMipLevels = saved;
}

TEST_F(GfxDeviceGLESTests, AResolveOfNonColourSurfacesOrMissingBuffersIsRefusedWithAWarning)
{
    RenderSurfaceBase* depth = MakeDepthSurface(kSize, kSize, 1);
    // Made without a texture, this surface is a colour surface that has nothing to resolve into.
    // It gets the same message as a null pointer.
    RenderSurfaceBase* noTexture = MakeColorSurface(kSize, kSize, 1, false);
    struct Case
    {
        RenderSurfaceBase* source;
        RenderSurfaceBase* destination;
        const char* message;
    };
    // The kind of surface is checked on both sides, so a depth surface is refused as source and as
    // destination alike.
    const Case cases[] = {
        {depth, m_Target, "RenderTexture: Resolving non-color surfaces."},
        {m_Target, depth, "RenderTexture: Resolving non-color surfaces."},
        {m_Target, noTexture, "RenderTexture: Resolving NULL buffers."},
        {nullptr, m_Target, "RenderTexture: Resolving NULL buffers."},
    };
    for (const Case& c : cases)
    {
        LoggedWarnings warnings;
        m_Device->ResolveColorSurface(c.source, c.destination);
        EXPECT_EQ(std::vector<std::string> {c.message}, warnings.messages) << c.message;
    }
    // A refusal must come before any GL call that could fail, so no error may be left behind.
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

namespace
{
// The names carry the matrix shape, and the array length must be a multiple of its vectors: 8 vec4
// make two 4 x 4 matrices and 3 make one 3 x 3. _Wrong has vec3 elements and _Bad asks for five
// columns. main reads the last element of each array because the driver may drop or shorten
// uniforms that are not used.
const char* const kVectorizedProgram =
    "#version 100\n"
    "#ifdef VERTEX\n"
    "attribute vec4 _glesVertex;\n"
    "uniform vec4 hlslcc_mtx4x4_Bones[8];\n"
    "uniform vec4 hlslcc_mtx3x3_Turn[3];\n"
    "uniform vec3 hlslcc_mtx4x4_Wrong[4];\n"
    "uniform vec4 hlslcc_mtx4x5_Bad[5];\n"
    "void main() { gl_Position = _glesVertex + hlslcc_mtx4x4_Bones[7] + hlslcc_mtx3x3_Turn[2] +\n"
    "    vec4(hlslcc_mtx4x4_Wrong[3], 0.0) + hlslcc_mtx4x5_Bad[4]; }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "uniform sampler2D hlslcc_zcmp_Shadow;\n"
    "void main() { gl_FragColor = texture2D(hlslcc_zcmp_Shadow, vec2(0.5)); }\n"
    "#endif\n";

// Errors logged while alive.
struct DiscoveryErrors
{
    // Discovery of the parameters runs while a program is made, so an object of this type has to
    // exist before MakeProgram is called.
    DiscoveryErrors() { RegisterLogCallback(&Handler, this); }
    ~DiscoveryErrors() { UnregisterLogCallback(&Handler, this); }
    static void Handler(void* data, const LogEntryData& entry, LogType type, bool)
    {
        if (type == kLogTypeError)
            static_cast<DiscoveryErrors*>(data)->messages.push_back(entry.message);
    }
    std::vector<std::string> messages;
};
}

TEST_F(GfxDeviceGLESTests, VectorizedMatricesBecomeMatricesOfTheirShapeAndComparisonSamplersLoseTheirPrefix)
{
    DiscoveryErrors errors;
    MakeProgram(kVectorizedProgram);
    std::vector<std::string> expectedErrors {
        "GLSL: Invalid type in hlslcc vectorized matrix", "GLSL: Invalid matrix dimensions in shader!"};
    // The order in which GL lists active uniforms is up to the driver, so both lists are sorted
    // before they are compared.
    std::sort(errors.messages.begin(), errors.messages.end());
    std::sort(expectedErrors.begin(), expectedErrors.end());
    EXPECT_EQ(expectedErrors, errors.messages);
    const auto& values = m_Output.parameters.GetValueParams();
    // The two faulty uniforms are reported and left out, so just _Bones and _Turn remain as
    // values.
    ASSERT_EQ(2u, values.size());
    // The returned pointer goes into the parameter list itself and is good as long as that list is
    // not changed. Null means that no parameter has the name.
    const auto find = [&](const char* name) -> const GpuProgramParameters::ValueParameter* {
        for (const auto& value : values)
            if (value.nameID == ShaderLab::FastPropertyName(name).index)
                return &value;
        return nullptr;
    };
    const GpuProgramParameters::ValueParameter* bones = find("_Bones");
    ASSERT_NE(bones, nullptr);
    EXPECT_EQ(4, bones->rows);
    EXPECT_EQ(4, bones->columns);
    // Eight vectors at four per matrix give an array of 2. _Turn has three vectors for a single
    // matrix, and a uniform that is no array has size 0, not 1.
    EXPECT_EQ(2, bones->arraySize);
    const GpuProgramParameters::ValueParameter* turn = find("_Turn");
    ASSERT_NE(turn, nullptr);
    EXPECT_EQ(3, turn->rows);
    EXPECT_EQ(3, turn->columns);
    EXPECT_EQ(0, turn->arraySize);
    const auto& textures = m_Output.parameters.GetTextureParams();
    ASSERT_EQ(1u, textures.size());
    EXPECT_EQ(ShaderLab::FastPropertyName("_Shadow").index, textures[0].nameID);

    // A 3 x 3 matrix (the top left of the 4 x 4 set) goes up as three vec4 columns, each padded
    // with zero.
    const float turnValues[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    m_Sheet.SetMatrix(ShaderLab::FastPropertyName("_Turn").index, turnValues);
    // The matrix has to reach the device before the draw, as the draw is what sends it to GL.
    m_Device->SetShaderPropertiesCopied(m_Sheet);
    ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
    DrawTriangle(-1.0f, 1.0f, 0.0f);
    const GLuint program = static_cast<GlslGpuProgramGLES*>(m_Program)->GetGLProgram();
    // The start value -1 shows whether all four components were written. Zeroes here would hide a
    // missing padding component.
    GLfloat column[4] = {-1, -1, -1, -1};
    glGetUniformfv(program, glGetUniformLocation(program, "hlslcc_mtx3x3_Turn[2]"), column);
    // The third column starts at index 8 of the 4 x 4 values: 9, 10, 11. The 12 after it must not
    // go up and is replaced by the zero.
    const GLfloat expected[4] = {9.0f, 10.0f, 11.0f, 0.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(expected[i], column[i]) << i;
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

// Plain matrices of every shape are matrix parameters with their rows and columns (GL names a
// matrix type by its columns first).
TEST_F(GfxDeviceGLESTests, PlainMatricesOfEveryShapeAreMatrixParameters)
{
    // The non-square matrix types came with OpenGL ES 3.0, so the shader below would not compile
    // on an older context.
    if (m_ES2)
        GTEST_SKIP() << "OpenGL ES 2.0 has square matrices only";
    // The output adds up something of every matrix, because a uniform that is not used may be
    // dropped by the linker and would then be missing from the parameters.
    MakeProgram("#version 300 es\n" GLES_TEST_FLAT_VERTEX_STAGE
                "#ifdef FRAGMENT\n"
                "precision highp float;\n"
                "uniform mat2 _M2;\n"
                "uniform mat2x3 _M23;\n"
                "uniform mat2x4 _M24;\n"
                "uniform mat3x2 _M32;\n"
                "uniform mat3x4 _M34;\n"
                "uniform mat4x2 _M42;\n"
                "uniform mat4x3 _M43;\n"
                "out vec4 fragColor;\n"
                "void main() { fragColor = vec4(_M2[0], 0.0, 0.0) + vec4(_M23[0], 0.0) + _M24[0] + vec4(_M32[0], 0.0, 0.0) +\n"
                "    _M34[0] + vec4(_M42[0], 0.0, 0.0) + vec4(_M43[0], 0.0); }\n"
                "#endif\n");
    // mat2x3 has two columns of three rows and is therefore listed as 3 rows and 2 columns, the
    // reverse of the order in its type name.
    const struct
    {
        const char* name;
        int rows;
        int columns;
    } cases[] = {{"_M2", 2, 2}, {"_M23", 3, 2}, {"_M24", 4, 2}, {"_M32", 2, 3}, {"_M34", 4, 3}, {"_M42", 2, 4}, {"_M43", 3, 4}};
    const auto& values = m_Output.parameters.GetValueParams();
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        const auto found = std::find_if(values.begin(), values.end(),
            [&](const GpuProgramParameters::ValueParameter& value) { return value.nameID == ShaderLab::FastPropertyName(test.name).index; });
        ASSERT_NE(values.end(), found);
        EXPECT_EQ(test.rows, found->rows);
        EXPECT_EQ(test.columns, found->columns);
        // Just the lowest bit is tested, so other flags may be set without failing the check.
        EXPECT_EQ(1, found->flags & 1);
        EXPECT_EQ(kShaderParamFloat, found->type);
    }
}

// A struct array of a uniform block is a struct parameter of its block: where its first element
// starts, its stride and element count, its members at their offsets in an element. A struct
// outside a block is refused with an error.
TEST_F(GfxDeviceGLESTests, AStructArrayOfABlockIsAStructParameterWithItsMembers)
{
    if (m_ES2)
        GTEST_SKIP() << "OpenGL ES 2.0 has no uniform blocks";
    DiscoveryErrors errors;
    // std140 fixes the layout, so the offsets below hold on any driver. _Before takes bytes 0 to
    // 15. An Item needs 16 + 4 = 20 bytes and is rounded up to a multiple of 16, so it takes 32.
    MakeProgram("#version 300 es\n" GLES_TEST_FLAT_VERTEX_STAGE "#ifdef FRAGMENT\n"
                "precision highp float;\n"
                "struct Item { vec4 tint; float scale; };\n"
                "layout(std140) uniform Items { vec4 _Before; Item _Items[3]; };\n"
                "uniform Item _Loose[2];\n"
                "out vec4 fragColor;\n"
                "void main() { fragColor = _Before + _Items[0].tint * _Items[2].scale + _Loose[0].tint; }\n"
                "#endif\n");
    std::sort(errors.messages.begin(), errors.messages.end());
    // Each member gets an error of its own, and the name has the element it was found in. Both
    // members of element 0 are expected although the shader reads only its tint.
    EXPECT_EQ((std::vector<std::string> {"GLSL: struct parameter '_Loose[0].scale' resides outside of a uniform block.",
                  "GLSL: struct parameter '_Loose[0].tint' resides outside of a uniform block."}),
        errors.messages);
    const auto& blocks = m_Output.parameters.GetConstantBuffers();
    ASSERT_EQ(1u, blocks.size());
    // The members of the struct must not appear among the block's plain values as well, so _Before
    // is the only one there.
    ASSERT_EQ(1u, blocks[0].values.size());
    EXPECT_EQ(ShaderLab::FastPropertyName("_Before").index, blocks[0].values[0].nameID);
    ASSERT_EQ(1u, blocks[0].structs.size());
    const GpuProgramParameters::StructParameter& items = blocks[0].structs[0];
    EXPECT_EQ(ShaderLab::FastPropertyName("_Items").index, items.nameID);
    // The array follows directly after the 16 bytes of _Before, and the stride below is the
    // rounded size of an Item.
    EXPECT_EQ(16, items.location);
    EXPECT_EQ(3, items.arraySize);
    EXPECT_EQ(32, items.stride);
    ASSERT_EQ(2u, items.members.size());
    // Each member becomes a pair of its offset within an element and its column count: tint is {0,
    // 4} and scale is {16, 1}. Sorting removes the order in which the driver listed them.
    std::vector<std::pair<int, int>> members;
    for (const GpuProgramParameters::StructMember& member : items.members)
        members.emplace_back(member.location, member.columns);
    std::sort(members.begin(), members.end());
    EXPECT_EQ((std::vector<std::pair<int, int>> {{0, 4}, {16, 1}}), members);
}

TEST_F(GfxDeviceGLESTests, DestroyingTheActiveTargetSwitchesToTheBackBufferWithAnError)
{
    RenderSurfaceBase* other = MakeColorSurface(kSize, kSize, 1);
    {
        // A surface that is not the target goes quietly.
        DiscoveryErrors errors;
        // Releasing goes through a handle, while the fixture's list still has the raw pointer. The
        // entry is removed right after, so that the surface is not released again.
        RenderSurfaceHandle handle(other);
        m_Device->ReleaseRenderSurface(handle);
        m_Surfaces.erase(std::find(m_Surfaces.begin(), m_Surfaces.end(), other));
        EXPECT_TRUE(errors.messages.empty());
    }
    DiscoveryErrors errors;
    RenderSurfaceHandle handle(m_Target);
    m_Device->ReleaseRenderSurface(handle);
    m_Surfaces.erase(std::find(m_Surfaces.begin(), m_Surfaces.end(), m_Target));
    // The fixture's own target is gone, so the pointer is cleared with it. Nothing after this
    // point may bind it or draw into it.
    m_Target = nullptr;
    // The two string parts are one literal, so exactly one error with the joined text is expected.
    EXPECT_EQ(std::vector<std::string> {"RenderTexture warning: Destroying active render texture. Switching to main "
                                        "context."},
        errors.messages);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

// Surfaces that alias one texture share its storage: the first destroyed only lets go of its
// identifier, the last one deletes the texture.
TEST_F(GfxDeviceGLESTests, AnAliasOfASurfaceKeepsTheTextureUntilTheLastOfThemGoes)
{
    RenderSurfaceBase* source = MakeColorSurface(kSize, kSize, 1);
    // The identifier and the name are copied, because after the release the surface may no longer
    // be read.
    const TextureID sourceID = source->textureID;
    const GLuint name = source->textureName;
    ASSERT_TRUE(glIsTexture(name));
    RenderSurfaceBase* alias = m_Device->CreateRenderSurfaceAlias(m_Device->CreateTextureID(), source);
    ASSERT_NE(nullptr, m_Device->FindTexture(alias->textureID));
    // The alias has an identifier of its own, but its record has the same GL name. Releasing by
    // name without counting the users would therefore take the texture from both.
    EXPECT_EQ(name, m_Device->FindTexture(alias->textureID)->name);

    m_Surfaces.erase(std::find(m_Surfaces.begin(), m_Surfaces.end(), source));
    RenderSurfaceHandle first(source);
    m_Device->ReleaseRenderSurface(first);
    // The identifier is forgotten at once, while the GL texture stays for the alias.
    EXPECT_EQ(nullptr, m_Device->FindTexture(sourceID));
    EXPECT_TRUE(glIsTexture(name));
    BindTarget(alias);
    // Drawing through the alias shows that the storage is really usable and that the name is not
    // merely still reserved.
    ClearTarget(0.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(0x00FF00FFu, Pixel(0, 0));
    // The alias is left before it is destroyed, as destroying the active target is an error with a
    // path of its own.
    BindTarget(m_Target);

    const TextureID aliasID = alias->textureID;
    RenderSurfaceHandle second(alias);
    m_Device->ReleaseRenderSurface(second);
    EXPECT_EQ(nullptr, m_Device->FindTexture(aliasID));
    EXPECT_FALSE(glIsTexture(name));
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

// Without packed depth and stencil a depth surface with stencil keeps its stencil in a
// renderbuffer of its own, attached as the framebuffer's stencil and deleted with the surface.
TEST_F(GfxDeviceGLESTests, WithoutPackedDepthStencilTheStencilIsARenderbufferOfItsOwn)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool packed = caps.gles.hasPackedDepthStencil;
    // The capability is read when the surface is made, so it is off for just that one call and put
    // back straight after it.
    caps.gles.hasPackedDepthStencil = false;
    RenderSurfaceBase* depth = MakeDepthSurface(kSize, kSize, 1);
    caps.gles.hasPackedDepthStencil = packed;
    const GLuint stencil = depth->stencilRenderbufferName;
    ASSERT_NE(0u, stencil);
    // Two different names show that depth and stencil are separate images. With a packed format
    // the stencil would need no name of its own.
    EXPECT_NE(depth->renderbufferName, stencil);
    EXPECT_TRUE(glIsRenderbuffer(stencil));
    RenderTargetSetup setup;
    setup.color[0] = m_Target;
    setup.colorCount = 1;
    setup.depth = depth;
    setup.flags = 0x10;
    {
        // OpenGL ES 3 wants depth and stencil in one image: the framebuffer may be incomplete here.
        LoggedWarnings warnings;
        m_Device->SetRenderTargets(setup);
    }
    GLint attached = 0;
    // The query follows SetRenderTargets with no clear in between, so it relies on that call
    // making the framebuffer and leaving it bound. It asks for the object's name and does not need
    // the framebuffer to be complete.
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &attached);
    EXPECT_EQ(GLint(stencil), attached);
    BindTarget(m_Target);
    m_Surfaces.erase(std::find(m_Surfaces.begin(), m_Surfaces.end(), depth));
    RenderSurfaceHandle handle(depth);
    m_Device->ReleaseRenderSurface(handle);
    // The stencil renderbuffer is not known by any texture identifier, so the surface's release is
    // the place where it has to be deleted.
    EXPECT_FALSE(glIsRenderbuffer(stencil));
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

// A target's framebuffer is made when the target is asked for, before anything is drawn.
TEST_F(GfxDeviceGLESTests, TheFramebufferOfATargetIsMadeWhenItIsAskedFor)
{
    // The first clear makes sure that the fixture's own target already has its framebuffer, so the
    // one counted next belongs to the new surface.
    ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
    const FramebufferSetupGLES& setup = m_Device->GetContextManager()->GetCurrent()->framebufferSetup;
    const size_t before = setup.GetFramebuffers().size();
    BindTarget(MakeColorSurface(kSize, kSize, 1));
    // Nothing is drawn between the two counts, so the additional entry comes from asking alone.
    EXPECT_EQ(before + 1, setup.GetFramebuffers().size());
    ASSERT_NE(0u, setup.GetPendingFramebuffer());
    EXPECT_TRUE(glIsFramebuffer(setup.GetPendingFramebuffer()));
    // The new framebuffer exists but is not applied: the current one is still that of the last
    // clear.
    EXPECT_NE(setup.GetPendingFramebuffer(), setup.GetCurrentFramebuffer());
}

// A bound target destroyed while another one waits to be bound: the waiting one is bound at
// once (GL keeps no framebuffer with a hole), quietly, and stays pending.
TEST_F(GfxDeviceGLESTests, DestroyingTheBoundTargetWhileAnotherWaitsBindsTheWaitingOne)
{
    RenderSurfaceBase* bound = MakeColorSurface(kSize, kSize, 1);
    BindTarget(bound);
    ClearTarget(1.0f, 0.0f, 0.0f, 1.0f);
    // This only asks for the other target. GL's current framebuffer is still the one of the
    // surface that is destroyed next, which is the state the test is about.
    BindTarget(m_Target);
    const FramebufferSetupGLES& setup = m_Device->GetContextManager()->GetCurrent()->framebufferSetup;
    {
        DiscoveryErrors errors;
        RenderSurfaceHandle handle(bound);
        m_Device->ReleaseRenderSurface(handle);
        m_Surfaces.erase(std::find(m_Surfaces.begin(), m_Surfaces.end(), bound));
        // The destroyed surface is bound but is no longer the one asked for, so this is not the
        // error of destroying the active target.
        EXPECT_TRUE(errors.messages.empty());
    }
    // The record's view and GL's own binding are both checked, because a cache that was updated
    // without the GL call would pass the first check alone.
    EXPECT_EQ(m_Target, setup.GetCurrentSet().color[0]);
    GLint binding = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &binding);
    EXPECT_EQ(GLint(setup.GetPendingFramebuffer()), binding);
    // Staying pending means that the next clear still goes through the full step of applying the
    // target, as after any ordinary change.
    EXPECT_TRUE(setup.IsPending());
    ClearTarget(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(0x0000FFFFu, Pixel(0, 0));
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

// The active target destroyed while no context is current: the error, and the back buffer is
// the target when drawing goes on.
TEST_F(GfxDeviceGLESTests, AnActiveTargetDestroyedWithNoContextCurrentLeavesTheBackBufferPending)
{
    RenderSurfaceBase* shellColor = MakeColorSurface(kSize, kSize, 1);
    RenderSurfaceBase* shellDepth = MakeDepthSurface(kSize, kSize, 1);
    // The shell's surfaces give the device a back buffer to fall back on, which the comparisons
    // below can then recognise.
    m_Device->SetBackBufferColorDepthSurface(shellColor, shellDepth);
    RenderSurfaceBase* target = MakeColorSurface(kSize, kSize, 1);
    BindTarget(target);
    ClearTarget(1.0f, 0.0f, 0.0f, 1.0f);
    // Without a context no GL call can take effect, so the release can do no more than change the
    // device's records. The framebuffer work has to wait.
    ASSERT_TRUE(plat::SetCurrentGLESContext(nullptr));
    {
        DiscoveryErrors errors;
        RenderSurfaceHandle handle(target);
        m_Device->ReleaseRenderSurface(handle);
        m_Surfaces.erase(std::find(m_Surfaces.begin(), m_Surfaces.end(), target));
        EXPECT_EQ(1u, errors.messages.size());
    }
    // Both the pending target and the active surface must have moved already, before any context
    // is back.
    EXPECT_EQ(m_Device->GetBackBufferColorSurface(), m_Device->GetPendingTarget().color[0]);
    EXPECT_EQ(m_Device->GetBackBufferColorSurface(), m_Device->GetActiveRenderColorSurface(0));
    ASSERT_TRUE(plat::SetCurrentGLESContext(m_Context));
    // The first clear with a context again applies the back buffer that was left pending, and the
    // pixel is then read from it.
    ClearTarget(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(m_Device->GetBackBufferColorSurface(), m_Device->GetContextManager()->GetCurrent()->framebufferSetup.GetCurrentSet().color[0]);
    EXPECT_EQ(0x0000FFFFu, Pixel(0, 0));
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

// A target destroyed while another context has it pending leaves that context nothing to read
// of the freed record: made current again, it draws into its own back buffer, quietly.
TEST_F(GfxDeviceGLESTests, ATargetPendingInAnotherContextIsDroppedThereWhenDestroyed)
{
    RenderSurfaceBase* shellColor = MakeColorSurface(kSize, kSize, 1);
    RenderSurfaceBase* shellDepth = MakeDepthSurface(kSize, kSize, 1);
    m_Device->SetBackBufferColorDepthSurface(shellColor, shellDepth);
    RenderSurfaceBase* target = MakeColorSurface(kSize, kSize, 1);
    // The share group lets the second context draw into a surface that was made in the first one.
    std::shared_ptr<plat::GLESContext> other = plat::GLESContext::Create(m_ES2 ? 2 : 3, m_Context->Sharegroup());
    ASSERT_TRUE(other);
    ASSERT_TRUE(plat::SetCurrentGLESContext(other));
    m_Device->SetActiveContext(other->NativeHandle());
    BindTarget(target);
    // The target is applied and not just asked for, so the second record holds it both as its
    // pending and as its current set.
    m_Device->Clear(kClearColor, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);

    ASSERT_TRUE(plat::SetCurrentGLESContext(m_Context));
    m_Device->SetActiveContext(m_Context->NativeHandle());
    BindTarget(m_Target);
    {
        DiscoveryErrors errors;
        RenderSurfaceHandle handle(target);
        m_Device->ReleaseRenderSurface(handle);
        m_Surfaces.erase(std::find(m_Surfaces.begin(), m_Surfaces.end(), target));
        // In the context that is active now the target is an ordinary surface, so its release
        // reports nothing here.
        EXPECT_TRUE(errors.messages.empty());
    }
    // Cleaning the other context's record must not touch the target of this one.
    EXPECT_EQ(m_Target, m_Device->GetPendingTarget().color[0]);

    ASSERT_TRUE(plat::SetCurrentGLESContext(other));
    m_Device->SetActiveContext(other->NativeHandle());
    // The replacement was decided while this context was not active. Had the record kept the old
    // pointer, reading it here would be a use of freed memory.
    EXPECT_EQ(m_Device->GetBackBufferColorSurface(), m_Device->GetPendingTarget().color[0]);
    m_Device->Clear(kClearColor, ColorRGBAf(0, 0, 1, 1), 1.0f, 0);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    EXPECT_EQ(m_Device->GetBackBufferColorSurface(),
        m_Device->GetContextManager()->GetCurrent()->framebufferSetup.GetCurrentSet().color[0]);

    ASSERT_TRUE(plat::SetCurrentGLESContext(m_Context));
    m_Device->SetActiveContext(m_Context->NativeHandle());
}

// The same shader is needed in two dialects, as OpenGL ES 2.0 knows neither in and out nor a named
// fragment output.
TEST_F(GfxDeviceGLESTests, DynamicGeometryWithoutColoursReadsOpaqueWhiteWhereTheProgramWantsColour)
{
    // The program tints by the vertex colour, as the sprite shaders do: geometry without colours
    // must show the tint itself, not the black of an unbound attribute.
    const char* const tinted = m_ES2 ? "#version 100\n"
                                       "#ifdef VERTEX\n"
                                       "attribute vec4 _glesVertex;\n"
                                       "attribute vec4 _glesColor;\n"
                                       "uniform mat4 zizav_ObjectToWorld;\n"
                                       "uniform mat4 zizav_MatrixVP;\n"
                                       "varying vec4 tint;\n"
                                       "void main() { tint = _glesColor; gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * _glesVertex); }\n"
                                       "#endif\n"
                                       "#ifdef FRAGMENT\n"
                                       "uniform mediump vec4 _Color;\n"
                                       "varying mediump vec4 tint;\n"
                                       "void main() { gl_FragColor = _Color * tint; }\n"
                                       "#endif\n"
                                     : "#version 300 es\n"
                                       "#ifdef VERTEX\n"
                                       "in vec4 _glesVertex;\n"
                                       "in vec4 _glesColor;\n"
                                       "uniform mat4 zizav_ObjectToWorld;\n"
                                       "uniform mat4 zizav_MatrixVP;\n"
                                       "out vec4 tint;\n"
                                       "void main() { tint = _glesColor; gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * _glesVertex); }\n"
                                       "#endif\n"
                                       "#ifdef FRAGMENT\n"
                                       "precision mediump float;\n"
                                       "uniform vec4 _Color;\n"
                                       "in vec4 tint;\n"
                                       "out vec4 fragColor;\n"
                                       "void main() { fragColor = _Color * tint; }\n"
                                       "#endif\n";
    MakeProgram(tinted);
    ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
    // In bytes the tint is 51, 153 and 255, that is 0x33, 0x99 and 0xFF. A vertex colour of white
    // leaves it unchanged, while black would give 0x000000FF or less.
    SetColor(0.2f, 0.6f, 1.0f, 1.0f);
    // These are channel bits: position is bit 0 and colour is bit 2. The same masks are passed to
    // the draw and to the vertex declaration.
    constexpr uint32_t kPosition = 1u, kColour = 1u << 2;
    DynamicVBO& vbo = m_Device->GetDynamicVBO();
    // Two chunks, each a triangle over the left or the right half: the second lies past the
    // first in the shared buffer, so its default colours must reach that far too.
    for (const float left : {-1.0f, 0.0f})
    {
        DynamicVBOChunkHandle chunk;
        ASSERT_TRUE(vbo.GetChunk(12, 3, 0, 0, 0, &chunk));
        // For left = 0 the corners are (0, -1), (0, 1) and (1, -1). The lower left corner of each
        // half is covered, which is where the two probes look.
        const float vertices[9] = {left, -1.0f, 0.0f, left, 1.0f, 0.0f, left + 1.0f, -1.0f, 0.0f};
        memcpy(chunk.vertexAddress, vertices, sizeof(vertices));
        // The chunk is released with the number of vertices really written, and this has to come
        // before the draw that reads them.
        vbo.ReleaseChunk(chunk, 3, 0);
        // DrawChunk takes the wanted channels first and the present ones second, while the
        // declaration takes the present ones first. Mixing them up would claim colours that the
        // 12-byte vertices do not have.
        vbo.DrawChunk(chunk, kPosition | kColour, kPosition, GetInterleavedVertexDeclaration(*m_Device, kPosition, kPosition | kColour));
    }
    const uint32_t tint = 0x3399FFFFu;
    EXPECT_EQ(tint, Pixel(1, 1)) << std::hex << Pixel(1, 1);
    // This probe falls into the second chunk. Default colours that covered just the first chunk's
    // vertices would leave it wrong while the first probe passes.
    EXPECT_EQ(tint, Pixel(kSize / 2 + 1, 1)) << std::hex << Pixel(kSize / 2 + 1, 1);
    // Where the geometry has colours they are read as they are.
    ClearTarget(0.0f, 0.0f, 0.0f, 1.0f);
    DynamicVBOChunkHandle chunk;
    // The stride is now 16: 12 bytes of position and 4 of colour, and the colour starts at byte
    // 12.
    ASSERT_TRUE(vbo.GetChunk(16, 3, 0, 0, 0, &chunk));
    const float corners[3][2] = {{-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, -1.0f}};
    for (int v = 0; v < 3; ++v)
    {
        uint8_t* vertex = static_cast<uint8_t*>(chunk.vertexAddress) + 16 * v;
        const float position[3] = {corners[v][0], corners[v][1], 0.0f};
        // The bytes are read as fractions of 255, so green is about 0.502 and blue is 0. Each
        // component acts on the tint differently, which also shows a wrong component order.
        const uint8_t half[4] = {0xFF, 0x80, 0x00, 0xFF};
        memcpy(vertex, position, sizeof(position));
        memcpy(vertex + 12, half, sizeof(half));
    }
    vbo.ReleaseChunk(chunk, 3, 0);
    // Both masks are the same this time, so no default colour may take the place of the one in the
    // vertices.
    vbo.DrawChunk(chunk, kPosition | kColour, kPosition | kColour, GetInterleavedVertexDeclaration(*m_Device, kPosition | kColour, kPosition | kColour));
    const uint32_t coloured = Pixel(1, 1);
    EXPECT_EQ(0x33u, coloured >> 24);
    // Green is 0.6 * 128 / 255, about 0.301, or 76.8 of 255, which rounds to 0x4D. One step of
    // tolerance allows for the medium precision of the shader. Red times 1 stays 0x33 and blue
    // times 0 is 0.
    EXPECT_NEAR(0x4D, int((coloured >> 16) & 0xFF), 1);
    EXPECT_EQ(0u, (coloured >> 8) & 0xFF);
}
