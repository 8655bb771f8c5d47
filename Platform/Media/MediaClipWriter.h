#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat
{
class PixelBuffer;

// Test clips: colour bars with the frame number in binary below them, and a sine tone,
// encoded as MPEG-4 video and AAC audio in an MP4 file by the libraries' own encoders. The
// bytes are the same on every run.
struct MediaClipLayout
{
    int width = 320;
    int height = 240;
    int framesPerSecond = 25;
    int frameCount = 50;
    // 0 channels: no audio track.
    int audioChannels = 2;
    int sampleRate = 44100;
    float toneFrequency = 440.0f;
    float toneAmplitude = 0.5f;
    // A second audio track with the tone an octave up (for routing tests).
    bool secondAudioTrack = false;
    std::string language = "eng";
};

class MediaClipWriter
{
public:
    static constexpr int kBarCount = 8;
    static constexpr int kFrameBits = 8;

    // The encoded file's bytes; empty with `error` set on failure.
    static std::vector<uint8_t> Encode(const MediaClipLayout& layout, std::string* error);
    static bool WriteFile(const MediaClipLayout& layout, const std::string& path, std::string* error);

    // Bar b's colour (white, yellow, cyan, green, magenta, red, blue, black) as 0xRRGGBB.
    static uint32_t BarColour(int bar);
    // The bars fill the top three quarters; the frame number's bits, most significant first,
    // are white or black cells across the bottom quarter.
    static void BarProbePoint(const MediaClipLayout& layout, int bar, int* x, int* y);
    // Reads the frame number from a decoded frame; -1 when the cells are unclear.
    static int ReadFrameNumber(const PixelBuffer& frame);
};

// The colour of a BGRA pixel as 0xRRGGBB.
uint32_t PixelColour(const PixelBuffer& frame, int x, int y);
// Whether two 0xRRGGBB colours differ by at most `tolerance` in every channel.
bool ColoursNear(uint32_t a, uint32_t b, int tolerance);
}
