// The threaded client in front of the OpenGL ES device: the render thread takes the context,
// replays the frame and hands pixels back, equal to the same calls on the device directly.
#include "Runtime/GfxDevice/GfxDeviceGLESTesting.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/Math/VectorInt.h"

using namespace gles_testing;

namespace
{
// Clears into the bound target: the whole of it, then two scissored bands, and a fence.
std::vector<uint8_t> RenderClears(GfxDevice& device, int size)
{
    device.SetViewport(RectInt {0, 0, size, size});
    device.Clear(kClearAll, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 1.0f, 0);
    device.SetScissorRect(RectInt {2, 3, 5, 7});
    device.Clear(kClearColor, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    device.SetScissorRect(RectInt {9, 0, 4, 16});
    device.Clear(kClearColor, ColorRGBAf(0.0f, 1.0f, 0.2f, 0.5f), 1.0f, 0);
    device.DisableScissor();
    device.WaitOnCPUFence(device.InsertCPUFence());
    std::vector<uint8_t> pixels(size_t(size) * size_t(size) * 4, 0);
    EXPECT_TRUE(device.CaptureScreenshot(0, 0, size, size, pixels.data()));
    return pixels;
}
}

TEST_F(GfxDeviceGLESTests, ClientFramesOnTheRenderThreadGiveTheDirectDevicesPixels)
{
    const std::vector<uint8_t> direct = RenderClears(*m_Device, kSize);
    // Each band shows: the frame is no blank.
    EXPECT_EQ(0xFF, direct[(4 * kSize + 3) * 4 + 0]);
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
        EXPECT_EQ(m_Context, plat::CurrentGLESContext());
        client.ReleaseThreadOwnership();
        EXPECT_EQ(nullptr, plat::CurrentGLESContext());
        client.FinishRenderingAndWait();
    }
    // The context is back on this thread for the device's tear-down.
    EXPECT_EQ(m_Context, plat::CurrentGLESContext());
    SetEngineMainContextGLES(nullptr);
    EXPECT_EQ(direct, threaded);
    EXPECT_EQ(direct, RenderClears(*m_Device, kSize));
}
