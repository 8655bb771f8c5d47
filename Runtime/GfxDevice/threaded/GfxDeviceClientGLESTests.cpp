// The threaded client in front of the OpenGL ES device: the render thread takes the context,
// replays the frame and hands pixels back, equal to the same calls on the device directly.
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLESTesting.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/Math/VectorInt.h"

#include <set>

using namespace gles_testing;

// Apart from the neighbouring tests built in the same unit.
namespace gfx_client_gles_tests
{

namespace
{
// Clears into the bound target: the whole of it, then two scissored bands, and a fence.
std::vector<uint8_t> RenderClears(GfxDevice& device, int size)
{
    // The first clear is meant to fill the target, so it relies on the scissor being off when the
    // function is entered.
    device.SetViewport(RectInt {0, 0, size, size});
    device.Clear(kClearAll, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 1.0f, 0);
    // Covers x 2 to 6 and y 3 to 9. The next band covers x 9 to 12 from y 0 to 15, so the two do
    // not overlap and columns 7 and 8 keep the first clear's colour.
    device.SetScissorRect(RectInt {2, 3, 5, 7});
    device.Clear(kClearColor, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    device.SetScissorRect(RectInt {9, 0, 4, 16});
    device.Clear(kClearColor, ColorRGBAf(0.0f, 1.0f, 0.2f, 0.5f), 1.0f, 0);
    // Callers run this more than once on the same device; a scissor left on would confine the next
    // run's first clear to the band.
    device.DisableScissor();
    // On a threaded client the wait can end only when the render thread has reached the fence, so
    // this also tests the signal between the threads.
    device.WaitOnCPUFence(device.InsertCPUFence());
    std::vector<uint8_t> pixels(size_t(size) * size_t(size) * 4, 0);
    EXPECT_TRUE(device.CaptureScreenshot(0, 0, size, size, pixels.data()));
    return pixels;
}
}

namespace
{
// Two flat-colour triangles from a program made by the device, in a buffer of its own. With
// matricesFirst the view and a half-size projection are set before the programs, which then
// carry them to the draws.
std::vector<uint8_t> RenderTriangles(GfxDevice& device, bool throughClient, bool es2, int size, bool matricesFirst = false)
{
    Matrix4x4f identity;
    identity.SetIdentity();
    if (matricesFirst)
    {
        Matrix4x4f half = identity;
        // Halves x and y, and the view adds 0.25 to x first. The left edge at x = -1 lands at (-1
        // + 0.25) * 0.5 = -0.375 and the bottom at -0.5, so the target's corners stay uncovered.
        half.Get(0, 0) = 0.5f;
        half.Get(1, 1) = 0.5f;
        Matrix4x4f shift = identity;
        shift.Get(0, 3) = 0.25f;
        device.SetWorldMatrix(identity);
        device.SetProjectionMatrix(half);
        device.SetViewMatrix(shift);
    }
    GpuProgramSource source;
    source.text = es2 ? kFlatColorES2 : kFlatColorES3;
    source.shaderName = "FlatColor";
    CreateGpuProgramOutput output;
    GpuProgram* program = device.CreateGpuProgram(GetGraphicsCaps().gles.programKinds[0], source, output);
    EXPECT_NE(nullptr, program);
    // The program sits in slot 1 and its parameters must sit in the same slot; the remaining slots
    // are null.
    GpuProgram* programs[6] = {nullptr, program};
    const GpuProgramParameters* parameters[6] = {nullptr, &output.parameters};
    // The client is driven through its main-thread entry point. The direct device is called the
    // way a render thread would call it, and the cast holds only because that device is a
    // GfxThreadableDevice. The null means no values come with the programs: colours arrive later
    // through the sheet.
    if (throughClient)
        device.SetShadersMainThread(programs, parameters, nullptr);
    else
        static_cast<GfxThreadableDevice&>(device).SetShadersThreadable(programs, parameters, nullptr);
    // The usual order sets the matrices after the programs. Keeping both orders in one function
    // lets a test compare them with all else equal.
    if (!matricesFirst)
    {
        device.SetProjectionMatrix(identity);
        device.SetViewMatrix(identity);
        device.SetWorldMatrix(identity);
    }
    device.SetViewport(RectInt {0, 0, size, size});
    device.Clear(kClearAll, ColorRGBAf(0.0f, 0.0f, 0.25f, 1.0f), 1.0f, 0);

    // Six vertices of three floats, hence the stride of 12 bytes. The first triangle lies at depth
    // 0.5 and covers the lower left, the second at depth 0 and reaches from the middle to the
    // right edge.
    const float vertices[18] = {-1.0f, -1.0f, 0.5f, -1.0f, 1.0f, 0.5f, 0.5f, -1.0f, 0.5f,
        0.0f, -1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 0.0f};
    GfxBufferDesc desc;
    desc.size = sizeof(vertices);
    desc.stride = 12;
    GfxBuffer* buffer = device.CreateBuffer(desc, vertices);
    VertexChannelsLayout layout;
    layout.channels[0] = VertexChannelInfo {0, 0, 0, 3};
    VertexStreamSource stream;
    stream.buffer = buffer;
    stream.stride = 12;
    ShaderPropertySheet sheet;
    const float scale = 1.0f;
    const float colors[2][4] = {{1.0f, 0.5f, 0.0f, 1.0f}, {0.0f, 0.75f, 1.0f, 1.0f}};
    for (int i = 0; i < 2; ++i)
    {
        // The one sheet is overwritten on the second pass, so the device must have taken the first
        // pass's values before then. If it kept a reference instead, both triangles could come out
        // in the second colour.
        sheet.SetFloats(ShaderLab::FastPropertyName("_Color").index, colors[i], 4);
        sheet.SetFloats(ShaderLab::FastPropertyName("_Scale").index, &scale, 1);
        device.SetShaderPropertiesCopied(sheet);
        DrawBuffersRange range;
        // The first pass draws vertices 0 to 2, the second 3 to 5, from the same buffer.
        range.firstVertex = uint32_t(3 * i);
        range.vertexCount = 3;
        device.DrawBuffers(nullptr, &stream, 1, &range, 1, device.GetVertexDeclaration(layout), 1);
    }
    std::vector<uint8_t> pixels(size_t(size) * size_t(size) * 4, 0);
    // The capture comes before the buffer and program are deleted and hands the pixels back on
    // return, so the vector can be compared at once.
    EXPECT_TRUE(device.CaptureScreenshot(0, 0, size, size, pixels.data()));
    device.DeleteBuffer(buffer);
    device.DestroyGpuProgram(program);
    return pixels;
}
}

namespace
{
// Generated geometry through the device's dynamic vertex buffer: an indexed pair of triangles,
// quads, a range of a chunk and, after a frame boundary, a chunk larger than a streamed piece.
std::vector<uint8_t> RenderChunks(GfxDevice& device, bool throughClient, bool es2, int size)
{
    GpuProgramSource source;
    source.text = es2 ? kFlatColorES2 : kFlatColorES3;
    source.shaderName = "FlatColor";
    CreateGpuProgramOutput output;
    GpuProgram* program = device.CreateGpuProgram(GetGraphicsCaps().gles.programKinds[0], source, output);
    EXPECT_NE(nullptr, program);
    GpuProgram* programs[6] = {nullptr, program};
    const GpuProgramParameters* parameters[6] = {nullptr, &output.parameters};
    if (throughClient)
        device.SetShadersMainThread(programs, parameters, nullptr);
    else
        static_cast<GfxThreadableDevice&>(device).SetShadersThreadable(programs, parameters, nullptr);
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetProjectionMatrix(identity);
    device.SetViewMatrix(identity);
    device.SetWorldMatrix(identity);
    device.SetViewport(RectInt {0, 0, size, size});
    device.Clear(kClearAll, ColorRGBAf(0.0f, 0.0f, 0.25f, 1.0f), 1.0f, 0);
    ShaderPropertySheet sheet;
    const float scale = 1.0f;
    // Has to run before the draw it is meant for, since it hands the sheet to the device straight
    // away. The scale is set again with each colour and stays 1.
    auto setColor = [&](float r, float g, float b) {
        const float color[4] = {r, g, b, 1.0f};
        sheet.SetFloats(ShaderLab::FastPropertyName("_Color").index, color, 4);
        sheet.SetFloats(ShaderLab::FastPropertyName("_Scale").index, &scale, 1);
        device.SetShaderPropertiesCopied(sheet);
    };
    constexpr uint32_t kPosition = 1u;
    VertexDeclaration* declaration = GetInterleavedVertexDeclaration(device, kPosition, kPosition);
    DynamicVBO& vbo = device.GetDynamicVBO();
    // Writes four vertices, 12 floats, in the order lower left, upper left, upper right, lower
    // right. The indices 0, 1, 2 and 0, 2, 3 below split that into two triangles sharing the
    // diagonal from 0 to 2.
    auto rectangle = [](float* out, float x0, float y0, float x1, float y1) {
        const float corners[12] = {x0, y0, 0.0f, x0, y1, 0.0f, x1, y1, 0.0f, x1, y0, 0.0f};
        memcpy(out, corners, sizeof(corners));
    };

    // The left half, two indexed triangles.
    DynamicVBOChunkHandle chunk;
    EXPECT_TRUE(vbo.GetChunk(12, 4, 2, 6, 0, &chunk));
    rectangle(static_cast<float*>(chunk.vertexAddress), -1.0f, -1.0f, 0.0f, 1.0f);
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    memcpy(chunk.indexAddress, indices, sizeof(indices));
    // Gives the counts really written, 4 vertices and 6 indices. The chunk's memory must be filled
    // before this call, and the draw comes after it.
    vbo.ReleaseChunk(chunk, 4, 6);
    setColor(1.0f, 0.5f, 0.0f);
    vbo.DrawChunk(chunk, kPosition, kPosition, declaration);

    // Two quads in the right half's top and bottom quarter.
    EXPECT_TRUE(vbo.GetChunk(12, 8, 2, 8, DynamicVBO::kRenderModeQuads, &chunk));
    rectangle(static_cast<float*>(chunk.vertexAddress), 0.0f, 0.5f, 1.0f, 1.0f);
    // Twelve floats are four vertices, so the second quad starts at vertex 4 and is reached by
    // indices 4 to 7.
    rectangle(static_cast<float*>(chunk.vertexAddress) + 12, 0.0f, -1.0f, 1.0f, -0.5f);
    const uint16_t quadIndices[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    memcpy(chunk.indexAddress, quadIndices, sizeof(quadIndices));
    vbo.ReleaseChunk(chunk, 8, 8);
    setColor(0.0f, 0.75f, 1.0f);
    vbo.DrawChunk(chunk, kPosition, kPosition, declaration);

    // Of three triangles only the middle one is drawn.
    EXPECT_TRUE(vbo.GetChunk(12, 9, 0, 0, 0, &chunk));
    float* triangles = static_cast<float*>(chunk.vertexAddress);
    for (int t = 0; t < 3; ++t)
    {
        // The bases lie at y = -0.5, -0.25 and 0. Each triangle has its own height, so drawing the
        // wrong one changes the pixels.
        const float y = -0.5f + 0.25f * float(t);
        const float triangle[9] = {0.0f, y, 0.0f, 0.5f, y + 0.25f, 0.0f, 1.0f, y, 0.0f};
        memcpy(triangles + 9 * t, triangle, sizeof(triangle));
    }
    vbo.ReleaseChunk(chunk, 9, 0);
    // Starts at vertex 3 and takes 3 vertices, which is the triangle with t = 1 and its base at y
    // = -0.25.
    const DynamicVBODrawRange middle {12, 3, 3, 0, 0, 0};
    setColor(0.25f, 1.0f, 0.5f);
    vbo.DrawChunk(chunk, kPosition, kPosition, declaration, &middle, 1);

    // The next frame: many small triangles streamed in several pieces, one in view.
    DynamicVBO::StartNewFrame(device);
    // Makes 1800 vertices of 12 bytes, 21600 bytes in one chunk.
    constexpr uint32_t kMany = 600;
    EXPECT_TRUE(vbo.GetChunk(12, 3 * kMany, 0, 0, 0, &chunk));
    float* many = static_cast<float*>(chunk.vertexAddress);
    for (uint32_t t = 0; t < kMany; ++t)
    {
        // Odd triangles start 0.75 further right than even ones, and each is moved by another
        // 0.001 * t: t = 0 starts at -1, t = 1 at -0.249 and t = 599 at 0.349. Pieces put together
        // in the wrong place can therefore show in the picture.
        const float x = -1.0f + 0.75f * float(t % 2) + 0.001f * float(t);
        const float triangle[9] = {x, 0.0f, 0.0f, x + 0.25f, 0.5f, 0.0f, x + 0.5f, 0.0f, 0.0f};
        memcpy(many + 9 * t, triangle, sizeof(triangle));
    }
    vbo.ReleaseChunk(chunk, 3 * kMany, 0);
    setColor(1.0f, 1.0f, 1.0f);
    vbo.DrawChunk(chunk, kPosition, kPosition, declaration);

    std::vector<uint8_t> pixels(size_t(size) * size_t(size) * 4, 0);
    EXPECT_TRUE(device.CaptureScreenshot(0, 0, size, size, pixels.data()));
    // Closes the frame after the pixels are read, so that the next run on the same real device
    // begins with a fresh one.
    DynamicVBO::StartNewFrame(device);
    device.DestroyGpuProgram(program);
    return pixels;
}
}

// Runs the same drawing three times, on the device itself, through a client with a render thread
// and through one without, and demands identical bytes. A difference points at the client or its
// worker, since all else is shared.
TEST_F(GfxDeviceGLESTests, ClientDynamicGeometryOnTheRenderThreadGivesTheDirectDevicesPixels)
{
    const std::vector<uint8_t> direct = RenderChunks(*m_Device, false, m_ES2, kSize);
    // The clear and every chunk's colour show.
    std::set<uint32_t> colors;
    // Packs red, green and blue of each pixel into one number and leaves alpha out. The five are
    // the clear, orange, blue, green and white; a draw that vanished would lower the count.
    for (size_t i = 0; i < direct.size(); i += 4)
        colors.insert(uint32_t(direct[i]) << 16 | uint32_t(direct[i + 1]) << 8 | direct[i + 2]);
    EXPECT_EQ(5u, colors.size());
    // Wipes the reference picture from the target, so that a client which drew nothing could not
    // pass on leftover pixels.
    ClearTarget(0.0f, 0.0f, 0.0f, 0.0f);

    // Named before the client exists, because the render thread takes this context over. It is set
    // back to null only after the client's scope has closed.
    SetEngineMainContextGLES(m_Context);
    std::vector<uint8_t> threaded;
    {
        GfxDeviceClient client(m_Device.get(), true);
        client.StartWorkerThread();
        threaded = RenderChunks(client, true, m_ES2, kSize);
        // Waits for the render thread to finish all it was sent before the client is destroyed at
        // the end of the scope.
        client.FinishRenderingAndWait();
    }
    SetEngineMainContextGLES(nullptr);
    EXPECT_EQ(direct, threaded);

    ClearTarget(0.0f, 0.0f, 0.0f, 0.0f);
    // No worker is started here: the client calls the real device on this thread, which has the
    // context again.
    GfxDeviceClient direct1(m_Device.get(), false);
    EXPECT_EQ(direct, RenderChunks(direct1, true, m_ES2, kSize));
}

// Same three-way comparison for buffers and draws made by the caller. It covers vertex
// declarations, shader properties copied between draws, and the deletion of the buffer and program
// at the end.
TEST_F(GfxDeviceGLESTests, ClientDrawsOnTheRenderThreadGiveTheDirectDevicesPixels)
{
    const std::vector<uint8_t> direct = RenderTriangles(*m_Device, false, m_ES2, kSize);
    // Both triangles and the clear show.
    std::set<uint32_t> colors;
    for (size_t i = 0; i < direct.size(); i += 4)
        colors.insert(uint32_t(direct[i]) << 16 | uint32_t(direct[i + 1]) << 8 | direct[i + 2]);
    // The clear, orange and light blue, with no mixed shades at the edges.
    EXPECT_EQ(3u, colors.size());
    ClearTarget(0.0f, 0.0f, 0.0f, 0.0f);

    SetEngineMainContextGLES(m_Context);
    std::vector<uint8_t> threaded;
    {
        GfxDeviceClient client(m_Device.get(), true);
        client.StartWorkerThread();
        threaded = RenderTriangles(client, true, m_ES2, kSize);
        client.FinishRenderingAndWait();
    }
    SetEngineMainContextGLES(nullptr);
    EXPECT_EQ(direct, threaded);

    ClearTarget(0.0f, 0.0f, 0.0f, 0.0f);
    GfxDeviceClient direct1(m_Device.get(), false);
    EXPECT_EQ(direct, RenderTriangles(direct1, true, m_ES2, kSize));
}

// Checks that matrices set before any program is bound are not lost on the way through the
// client's stream.
TEST_F(GfxDeviceGLESTests, MatricesSetBeforeTheProgramsReachTheDrawsThroughTheClient)
{
    // Byte 2 is the blue of the first pixel. The clear's 0.25 * 255 = 63.75 rounds to 64, the 0x40
    // expected below.
    const std::vector<uint8_t> direct = RenderTriangles(*m_Device, false, m_ES2, kSize, true);
    // The half-size projection leaves the corners clear: the matrices took effect.
    EXPECT_EQ(0x40, direct[2]) << "the lower left corner keeps the clear";
    // Guards the test itself: if both orders gave the same picture, the comparisons below would
    // also pass with the matrices ignored.
    EXPECT_NE(direct, RenderTriangles(*m_Device, false, m_ES2, kSize));
    ClearTarget(0.0f, 0.0f, 0.0f, 0.0f);

    SetEngineMainContextGLES(m_Context);
    std::vector<uint8_t> threaded;
    std::vector<uint8_t> heldHere;
    {
        GfxDeviceClient client(m_Device.get(), true);
        client.StartWorkerThread();
        threaded = RenderTriangles(client, true, m_ES2, kSize, true);
        // The programs set on this thread, with the device handed here.
        client.AcquireThreadOwnership();
        // Repeats the drawing on the same client while this thread holds the device. The target
        // needs no wipe in between, as the drawing starts with a full clear.
        heldHere = RenderTriangles(client, true, m_ES2, kSize, true);
        // Ownership goes back before the final wait, so that the render thread has the device
        // again when it is asked to finish.
        client.ReleaseThreadOwnership();
        client.FinishRenderingAndWait();
    }
    SetEngineMainContextGLES(nullptr);
    EXPECT_EQ(direct, threaded);
    EXPECT_EQ(direct, heldHere);

    ClearTarget(0.0f, 0.0f, 0.0f, 0.0f);
    GfxDeviceClient direct1(m_Device.get(), false);
    EXPECT_EQ(direct, RenderTriangles(direct1, true, m_ES2, kSize, true));
}

// Covers clears, scissors and fences, then follows the context from thread to thread: to the
// render thread, briefly here, back again, and home once the client is gone.
TEST_F(GfxDeviceGLESTests, ClientFramesOnTheRenderThreadGiveTheDirectDevicesPixels)
{
    const std::vector<uint8_t> direct = RenderClears(*m_Device, kSize);
    // Each band shows: the frame is no blank.
    EXPECT_EQ(0xFF, direct[(4 * kSize + 3) * 4 + 0]);
    // Row 4, column 10, byte 1: the green of a pixel inside the second band, x 9 to 12. The check
    // before it reads the red at column 3, inside the first band.
    EXPECT_EQ(0xFF, direct[(4 * kSize + 10) * 4 + 1]);
    ClearTarget(0.0f, 0.0f, 0.0f, 0.0f);

    SetEngineMainContextGLES(m_Context);
    std::vector<uint8_t> threaded;
    {
        GfxDeviceClient client(m_Device.get(), true);
        client.StartWorkerThread();
        threaded = RenderClears(client, kSize);
        client.PresentFrame();
        // The main thread takes the context for a moment and gives it back.
        client.AcquireThreadOwnership();
        // A context is current on one thread at a time, so it must be current here while ownership
        // is held and absent after the release.
        EXPECT_EQ(m_Context, plat::CurrentGLESContext());
        client.ReleaseThreadOwnership();
        EXPECT_EQ(nullptr, plat::CurrentGLESContext());
        client.FinishRenderingAndWait();
    }
    // The context is back on this thread for the device's tear-down.
    EXPECT_EQ(m_Context, plat::CurrentGLESContext());
    SetEngineMainContextGLES(nullptr);
    EXPECT_EQ(direct, threaded);
    // Draws once more without a client, to show that the real device still works after the render
    // thread has given it up.
    EXPECT_EQ(direct, RenderClears(*m_Device, kSize));
}

namespace
{
// A flat-colour triangle whose colour comes from the program's values buffer, made from a sheet.
struct ValuesScene
{
    GpuProgram* program = nullptr;
    // Draw passes the address of output.parameters to the device, so the scene has to outlive the
    // draws made with it.
    CreateGpuProgramOutput output;
    GfxBuffer* buffer = nullptr;
    VertexDeclaration* declaration = nullptr;

    // The shader texts can be replaced, which lets the texture test reuse the triangle and the
    // draw code with its own program.
    ValuesScene(GfxDevice& device, bool es2, const char* es3Text = kFlatColorES3, const char* es2Text = kFlatColorES2)
    {
        GpuProgramSource source;
        source.text = es2 ? es2Text : es3Text;
        source.shaderName = "FlatColor";
        program = device.CreateGpuProgram(GetGraphicsCaps().gles.programKinds[0], source, output);
        // Covers the lower left and stops short of the right edge, so captures contain both the
        // clear and the triangle.
        const float vertices[9] = {-1.0f, -1.0f, 0.5f, -1.0f, 1.0f, 0.5f, 0.75f, -1.0f, 0.5f};
        GfxBufferDesc desc;
        desc.size = sizeof(vertices);
        desc.stride = 12;
        buffer = device.CreateBuffer(desc, vertices);
        VertexChannelsLayout layout;
        layout.channels[0] = VertexChannelInfo {0, 0, 0, 3};
        declaration = device.GetVertexDeclaration(layout);
    }
    static ShaderPropertySheet Sheet(float r, float g, float b)
    {
        ShaderPropertySheet sheet;
        const float color[4] = {r, g, b, 1.0f};
        const float scale = 1.0f;
        sheet.SetFloats(ShaderLab::FastPropertyName("_Color").index, color, 4);
        sheet.SetFloats(ShaderLab::FastPropertyName("_Scale").index, &scale, 1);
        return sheet;
    }
    // Resets matrices, viewport and target before each draw, so that a capture shows that one draw
    // and nothing of the one before.
    void Begin(GfxDevice& device, int size) const
    {
        Matrix4x4f identity;
        identity.SetIdentity();
        device.SetProjectionMatrix(identity);
        device.SetViewMatrix(identity);
        device.SetWorldMatrix(identity);
        device.SetViewport(RectInt {0, 0, size, size});
        device.Clear(kClearAll, ColorRGBAf(0.0f, 0.0f, 0.25f, 1.0f), 1.0f, 0);
    }
    // The program with the sheet's values, then the triangle.
    void Draw(GfxDevice& device, bool throughClient, const ShaderPropertySheet& sheet) const
    {
        GpuProgram* programs[6] = {nullptr, program};
        const GpuProgramParameters* parameters[6] = {nullptr, &output.parameters};
        if (throughClient)
        {
            // The client makes the values from the sheet, into its stream.
            device.SetShadersMainThread(programs, parameters, sheet, 0);
        }
        else
        {
            // The direct device wants the values already laid out as bytes, in the slot of their
            // program. The vector dies at the end of this block, so the device must have taken the
            // values by then.
            std::vector<uint8_t> values;
            output.parameters.PrepareValues(sheet, values);
            const uint8_t* buffers[6] = {nullptr, values.data()};
            static_cast<GfxThreadableDevice&>(device).SetShadersThreadable(programs, parameters, buffers);
        }
        VertexStreamSource stream;
        stream.buffer = buffer;
        stream.stride = 12;
        DrawBuffersRange range;
        range.vertexCount = 3;
        device.DrawBuffers(nullptr, &stream, 1, &range, 1, declaration, 1);
    }
    // Called by hand and not from a destructor, because the device is needed for it. It must come
    // after the last draw and before the client goes away.
    void Destroy(GfxDevice& device)
    {
        device.DeleteBuffer(buffer);
        device.DestroyGpuProgram(program);
    }
};

std::vector<uint8_t> Capture(GfxDevice& device, int size)
{
    std::vector<uint8_t> pixels(size_t(size) * size_t(size) * 4, 0);
    EXPECT_TRUE(device.CaptureScreenshot(0, 0, size, size, pixels.data()));
    return pixels;
}
}

// A list recorded with one sheet must give the pixels of whichever sheet it is called with. Both
// references are made on the direct device first, then a threaded and an unthreaded client have to
// match them.
TEST_F(GfxDeviceGLESTests, ADisplayListReplaysWithTheValuesOfTheSheetItIsCalledWith)
{
    const ShaderPropertySheet recorded = ValuesScene::Sheet(1.0f, 0.5f, 0.0f);
    const ShaderPropertySheet later = ValuesScene::Sheet(0.0f, 0.75f, 1.0f);
    std::vector<uint8_t> direct, directRecorded;
    {
        ValuesScene scene(*m_Device, m_ES2);
        scene.Begin(*m_Device, kSize);
        scene.Draw(*m_Device, false, later);
        direct = Capture(*m_Device, kSize);
        scene.Begin(*m_Device, kSize);
        scene.Draw(*m_Device, false, recorded);
        directRecorded = Capture(*m_Device, kSize);
        scene.Destroy(*m_Device);
    }
    // If the sheets looked alike, a list that ignored the sheet it is called with would pass, so
    // the test stops here.
    ASSERT_NE(direct, directRecorded) << "the two sheets give different pixels";

    SetEngineMainContextGLES(m_Context);
    for (bool threaded : {true, false})
    {
        SCOPED_TRACE(threaded);
        ClearTarget(0.0f, 0.0f, 0.0f, 0.0f);
        GfxDeviceClient client(m_Device.get(), threaded);
        client.StartWorkerThread();
        // Made anew for each client, since its buffer, program and declaration are created through
        // that client and belong to it.
        ValuesScene scene(client, m_ES2);
        // The clear stays outside the recording: the list holds just the draw, which is why each
        // later call needs its own Begin.
        scene.Begin(client, kSize);
        ASSERT_TRUE(client.BeginRecording());
        scene.Draw(client, true, recorded);
        GfxDisplayList* list = nullptr;
        ASSERT_TRUE(client.EndRecording(&list));
        ASSERT_NE(nullptr, list);
        // The end of the recording drew it with the values recorded.
        EXPECT_EQ(directRecorded, Capture(client, kSize));
        // Ended with a patch source, the first call already takes its values.
        {
            scene.Begin(client, kSize);
            ASSERT_TRUE(client.BeginRecording());
            scene.Draw(client, true, recorded);
            GfxDisplayList* patched = nullptr;
            // The second argument names the sheet whose values replace the recorded ones from the
            // first drawing on, so the picture expected is later's and not recorded's.
            ASSERT_TRUE(client.EndRecording(&patched, &later));
            EXPECT_EQ(direct, Capture(client, kSize));
            patched->Release();
        }
        // Called with another sheet, it draws as the unrecorded draw with that sheet does.
        scene.Begin(client, kSize);
        list->Call(&later);
        EXPECT_EQ(direct, Capture(client, kSize));
        // And with the first sheet again.
        scene.Begin(client, kSize);
        // Going back to the first sheet shows that the call before did not leave its values behind
        // in the list.
        list->Call(&recorded);
        EXPECT_EQ(directRecorded, Capture(client, kSize));
        // The list goes first: its draw refers to the scene's buffer and program, which are
        // destroyed next.
        list->Release();
        scene.Destroy(client);
        client.FinishRenderingAndWait();
    }
    SetEngineMainContextGLES(nullptr);
}

namespace
{
// The colour of a texture's middle.
const char* const kTexturedES3 = "#version 300 es\n"
                                 "#ifdef VERTEX\n"
                                 "in vec4 _glesVertex;\n"
                                 "uniform mat4 zizav_ObjectToWorld;\n"
                                 "uniform mat4 zizav_MatrixVP;\n"
                                 "void main() { gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * _glesVertex); }\n"
                                 "#endif\n"
                                 "#ifdef FRAGMENT\n"
                                 "uniform sampler2D _MainTex;\n"
                                 "out vec4 fragColor;\n"
                                 "void main() { fragColor = texture(_MainTex, vec2(0.5)); }\n"
                                 "#endif\n";
const char* const kTexturedES2 = "#version 100\n"
                                 "#ifdef VERTEX\n"
                                 "attribute vec4 _glesVertex;\n"
                                 "uniform mat4 zizav_ObjectToWorld;\n"
                                 "uniform mat4 zizav_MatrixVP;\n"
                                 "void main() { gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * _glesVertex); }\n"
                                 "#endif\n"
                                 "#ifdef FRAGMENT\n"
                                 "uniform sampler2D _MainTex;\n"
                                 "void main() { gl_FragColor = texture2D(_MainTex, vec2(0.5)); }\n"
                                 "#endif\n";

// One texel of four bytes with full alpha. With a single texel the sampled colour does not depend
// on the coordinate, so a pixel tells which texture was bound.
TextureID OneTexelTexture(GfxDevice& device, uint8_t r, uint8_t g, uint8_t b)
{
    const TextureID texture = device.CreateTextureID();
    const uint8_t texel[4] = {r, g, b, 255};
    device.UploadTexture2D(texture, kTexDim2D, texel, 4, 1, 1, 8, 1, 0, 0);
    GfxSamplerSettings sampler;
    sampler.filter = 0;
    device.SetTextureParams(texture, sampler);
    return texture;
}
}

// The texture counterpart of the sheet test: the list is recorded with red, called with green, and
// must sample green.
TEST_F(GfxDeviceGLESTests, ADisplayListCalledWithAnotherTextureSamplesThatTexture)
{
    const TextureID red = OneTexelTexture(*m_Device, 255, 0, 0);
    const TextureID green = OneTexelTexture(*m_Device, 0, 255, 0);
    const int mainTex = ShaderLab::FastPropertyName("_MainTex").index;
    ShaderPropertySheet recorded;
    recorded.SetTextureProperty(mainTex, red, kTexDim2D);
    // Laid out otherwise: another texture first.
    ShaderPropertySheet later;
    // Puts red where the recorded sheet has its main texture. A replay that went by position in
    // the sheet and not by property would pick red and fail.
    later.SetTextureProperty(ShaderLab::FastPropertyName("_OtherTex").index, red, kTexDim2D);
    later.SetTextureProperty(mainTex, green, kTexDim2D);
    std::vector<uint8_t> direct, directRecorded;
    {
        ValuesScene scene(*m_Device, m_ES2, kTexturedES3, kTexturedES2);
        // The program must expose exactly one texture, _MainTex; otherwise the test would not show
        // what it is meant to.
        ASSERT_EQ(1u, scene.output.parameters.GetTextureParams().size());
        scene.Begin(*m_Device, kSize);
        scene.Draw(*m_Device, false, later);
        direct = Capture(*m_Device, kSize);
        scene.Begin(*m_Device, kSize);
        scene.Draw(*m_Device, false, recorded);
        directRecorded = Capture(*m_Device, kSize);
        scene.Destroy(*m_Device);
    }
    ASSERT_NE(direct, directRecorded) << "the two textures give different pixels";

    SetEngineMainContextGLES(m_Context);
    for (bool threaded : {true, false})
    {
        SCOPED_TRACE(threaded);
        GfxDeviceClient client(m_Device.get(), threaded);
        client.StartWorkerThread();
        ValuesScene scene(client, m_ES2, kTexturedES3, kTexturedES2);
        scene.Begin(client, kSize);
        ASSERT_TRUE(client.BeginRecording());
        scene.Draw(client, true, recorded);
        GfxDisplayList* list = nullptr;
        ASSERT_TRUE(client.EndRecording(&list));
        EXPECT_EQ(directRecorded, Capture(client, kSize));
        scene.Begin(client, kSize);
        list->Call(&later);
        EXPECT_EQ(direct, Capture(client, kSize));
        list->Release();
        scene.Destroy(client);
        client.FinishRenderingAndWait();
    }
    SetEngineMainContextGLES(nullptr);
    // The textures were made on the real device and serve both clients, so they are deleted after
    // the loop, with the context back on this thread.
    m_Device->DeleteTexture(red);
    m_Device->DeleteTexture(green);
}

// Draws into a surface created through the client and compares it with the fixture's own target
// drawn directly, then checks that the latter was left alone.
TEST_F(GfxDeviceGLESTests, ClientRenderTexturesAreMadeAndBoundOnTheRenderThread)
{
    const std::vector<uint8_t> direct = RenderTriangles(*m_Device, false, m_ES2, kSize);
    ClearTarget(0.0f, 0.0f, 0.0f, 0.0f);

    SetEngineMainContextGLES(m_Context);
    std::vector<uint8_t> threaded;
    {
        GfxDeviceClient client(m_Device.get(), true);
        // The client is the current device for as long as surfaces are handled through it. It is
        // replaced after the scope, before the pointer to the destroyed client could be used.
        SetGfxDevice(&client);
        client.StartWorkerThread();
        RenderSurfaceBase* surface =
            client.CreateRenderColorSurface(client.CreateTextureID(), kSize, kSize, 1, 1, kTexDim2D, 0, 0);
        ASSERT_NE(nullptr, surface);
        RenderTargetSetup setup;
        setup.color[0] = surface;
        setup.colorCount = 1;
        client.SetRenderTargets(setup);
        // The bound targets answer on this thread.
        EXPECT_EQ(surface, client.GetActiveRenderColorSurface(0));
        EXPECT_EQ(kSize, client.GetCurrentTargetWidth());
        EXPECT_FALSE(client.IsRenderingToBackBuffer());
        threaded = RenderTriangles(client, true, m_ES2, kSize);
        client.FinishRenderingAndWait();
        // Asked after the wait, when the render thread has created the real surface. It must exist
        // and differ from the object the client gave out, which only stands for it here.
        EXPECT_NE(nullptr, client.GetNativeRenderSurfacePointer(surface));
        EXPECT_NE(surface, client.GetNativeRenderSurfacePointer(surface));
        RenderSurfaceHandle handle(surface);
        client.ReleaseRenderSurface(handle);
        // Lets the render thread carry out the release while the client still exists.
        client.FinishRenderingAndWait();
    }
    SetGfxDevice(m_Device.get());
    SetEngineMainContextGLES(nullptr);
    EXPECT_EQ(direct, threaded);
    // The triangles went into the client's texture, not into the target bound before.
    BindTarget(m_Target);
    // Filled with ones so that a capture which wrote nothing cannot be taken for the cleared
    // target, which is all zeros.
    std::vector<uint8_t> untouched(direct.size(), 1);
    EXPECT_TRUE(m_Device->CaptureScreenshot(0, 0, kSize, kSize, untouched.data()));
    EXPECT_EQ(std::vector<uint8_t>(direct.size(), 0), untouched);
}
}

namespace gfx_client_gles_tests
{
namespace
{
// Two halves of the target in two colours, then a grab across both, read back from the grabbed
// surface.
std::vector<uint8_t> GrabAcrossTwoHalves(GfxDevice& device, int size)
{
    device.SetViewport(RectInt {0, 0, size, size});
    device.Clear(kClearAll, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    // Paints the right half blue and leaves the left half red, so the boundary lies at size / 2.
    device.SetScissorRect(RectInt {size / 2, 0, size / 2, size});
    device.Clear(kClearColor, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
    device.DisableScissor();
    RenderSurfaceBase* grabbed = device.CreateRenderColorSurface(device.CreateTextureID(), 8, 6, 1, 1, kTexDim2D, 0, 0);
    EXPECT_NE(nullptr, grabbed);
    // EXPECT_NE does not stop the function, so it leaves here by itself; the direct run's caller
    // then fails on the empty vector.
    if (grabbed == nullptr)
        return {};
    // The 8 columns are centred on the boundary: for a size of 16 they are x 4 to 11, four red and
    // four blue. A grab shifted sideways changes that split. Rows 3 to 8 are taken.
    device.GrabIntoRenderTexture(RenderSurfaceHandle(grabbed), RenderSurfaceHandle(), size / 2 - 4, 3, 8, 6);
    RenderTargetSetup setup;
    setup.color[0] = grabbed;
    setup.colorCount = 1;
    // CaptureScreenshot reads the bound target, so the grabbed surface has to be bound before its
    // pixels can be fetched.
    device.SetRenderTargets(setup);
    std::vector<uint8_t> pixels(8 * 6 * 4, 0);
    EXPECT_TRUE(device.CaptureScreenshot(0, 0, 8, 6, pixels.data()));
    RenderSurfaceHandle handle(grabbed);
    device.ReleaseRenderSurface(handle);
    return pixels;
}
}

// Compares a grab made directly with one made through a threaded client, where creation, copy,
// binding and readback all pass through the command stream.
TEST_F(GfxDeviceGLESTests, AGrabThroughTheClientCopiesWhatTheDirectGrabCopies)
{
    const std::vector<uint8_t> direct = GrabAcrossTwoHalves(*m_Device, kSize);
    ASSERT_FALSE(direct.empty());
    // Rules out an all-zero reference, with which a grab that copied nothing in either run would
    // still compare equal.
    ASSERT_NE(std::vector<uint8_t>(direct.size(), 0), direct);
    // The helper leaves its own surface bound and then releases it, so the fixture's target is
    // bound again before it is cleared.
    BindTarget(m_Target);
    ClearTarget(0.0f, 0.0f, 0.0f, 0.0f);

    SetEngineMainContextGLES(m_Context);
    std::vector<uint8_t> threaded;
    {
        GfxDeviceClient client(m_Device.get(), true);
        SetGfxDevice(&client);
        client.StartWorkerThread();
        threaded = GrabAcrossTwoHalves(client, kSize);
        client.FinishRenderingAndWait();
    }
    SetGfxDevice(m_Device.get());
    SetEngineMainContextGLES(nullptr);
    BindTarget(m_Target);
    EXPECT_EQ(direct, threaded);
}
}
