/*
 * Keeps the process-wide capture switch and the last presented frame, and converts frames to and
 * from PNG files. Presenters ask the switch whether to read back, then hand the frame over as a
 * shared pointer; readers get a copy made under the mutex. The PNG functions touch none of that
 * state and report failure by returning false with an optional message.
 */
#include "Platform/GLES/FrameCapture.h"

#include <png.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace plat
{
namespace
{
std::atomic<bool> s_CaptureEnabled {false};
std::mutex s_LastMutex;
std::shared_ptr<const CapturedFrame> s_Last;

void SetError(std::string* error, const std::string& text)
{
    if (error != nullptr)
        *error = text;
}
}

uint32_t CapturedFrame::Pixel(uint32_t x, uint32_t y) const
{
    if (x >= width || y >= height)
        return 0;
    // Rows are packed without padding: in a frame 40 pixels wide, (0, 19) starts at byte (19 * 40
    // + 0) * 4 = 3040.
    const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

void SetPresentCapture(bool enabled)
{
    s_CaptureEnabled.store(enabled);
}

bool IsPresentCaptureEnabled()
{
    return s_CaptureEnabled.load();
}

CapturedFrame LastPresentedFrame()
{
    std::lock_guard<std::mutex> lock(s_LastMutex);
    return s_Last ? *s_Last : CapturedFrame();
}

void RecordLastPresentedFrame(const CapturedFrame& frame)
{
    RecordLastPresentedFrame(std::make_shared<const CapturedFrame>(frame));
}

void RecordLastPresentedFrame(std::shared_ptr<const CapturedFrame> frame)
{
    std::lock_guard<std::mutex> lock(s_LastMutex);
    // The replaced frame leaves through the parameter and is released after the lock, so freeing
    // megabytes does not hold up other threads.
    s_Last.swap(frame);
}

bool WritePNG(const std::string& path, const CapturedFrame& frame, std::string* error)
{
    // The row loop below indexes rgba by width and height, so a buffer of any other size is turned
    // down before the file is created.
    if (frame.Empty() || frame.rgba.size() != size_t(frame.width) * frame.height * 4)
    {
        SetError(error, "no frame to write");
        return false;
    }
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        SetError(error, "cannot open " + path + ": " + strerror(errno));
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // With no error callbacks given, libpng reports a failure in the calls below by jumping back
    // to this setjmp, which then returns nonzero and runs the cleanup.
    if (info == nullptr || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        fclose(file);
        SetError(error, "cannot write " + path);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, frame.width, frame.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint32_t y = 0; y < frame.height; ++y)
        png_write_row(png, const_cast<png_bytep>(&frame.rgba[size_t(y) * frame.width * 4]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may reach the disk only at the close, so a full disk can show up first here.
    if (fclose(file) != 0)
    {
        SetError(error, "cannot write " + path + ": " + strerror(errno));
        return false;
    }
    return true;
}

bool ReadPNG(const std::string& path, CapturedFrame* frame, std::string* error)
{
    png_image image;
    memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
    {
        SetError(error, "cannot read " + path + ": " + image.message);
        return false;
    }
    // Must be set before PNG_IMAGE_SIZE, which takes the bytes per pixel from it. It also makes
    // libpng expand an RGB file to RGBA with opaque alpha.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
    {
        SetError(error, "cannot read " + path + ": " + image.message);
        png_image_free(&image);
        return false;
    }
    // The caller's frame is changed only from here on, so a failed read leaves it as it was.
    frame->width = image.width;
    frame->height = image.height;
    frame->rgba = std::move(pixels);
    return true;
}
}
