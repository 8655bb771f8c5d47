#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat
{
// A frame read back at present: RGBA, 8 bits per channel, rows from the top of the image.
struct CapturedFrame
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;

    bool Empty() const { return width == 0 || height == 0; }
    // The pixel at (x, y) from the top-left corner as 0xRRGGBBAA.
    uint32_t Pixel(uint32_t x, uint32_t y) const;
};

// Whether presents read their frame back (off until something that looks at the frames turns
// it on). Reading back costs a copy of the frame per present.
void SetPresentCapture(bool enabled);
bool IsPresentCaptureEnabled();

// The last frame presented on any layer of the process (empty before the first).
CapturedFrame LastPresentedFrame();
void RecordLastPresentedFrame(const CapturedFrame& frame);
// Keeps the frame itself rather than a copy: a presenter that reads back every frame hands it
// over and reuses its storage once nothing holds it any more.
void RecordLastPresentedFrame(std::shared_ptr<const CapturedFrame> frame);

// Writes the frame as an 8-bit RGBA PNG. False with a message in `error` when the frame is
// empty or the file cannot be written.
bool WritePNG(const std::string& path, const CapturedFrame& frame, std::string* error = nullptr);
// Reads an 8-bit RGBA or RGB PNG (tests compare against it). False when it cannot.
bool ReadPNG(const std::string& path, CapturedFrame* frame, std::string* error = nullptr);
}
