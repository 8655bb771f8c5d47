/*
 * Checks the PNG functions through real files: a small frame must come back byte for byte, and bad
 * input or paths must return false with the expected message. No graphics context is needed.
 */
#include "Platform/GLES/FrameCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace plat
{
namespace
{
TEST(FrameCapture, PNGRoundTripKeepsEveryPixel)
{
    CapturedFrame frame;
    frame.width = 3;
    frame.height = 2;
    // Six pixels of four bytes. The partly transparent ones would change if colour were multiplied
    // by alpha on the way.
    frame.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 1, 2, 3, 4, 10, 20, 30, 40, 0, 0, 0, 0};
    char path[] = "/tmp/cobble-frame-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    std::string error;
    ASSERT_TRUE(WritePNG(path, frame, &error)) << error;
    CapturedFrame back;
    ASSERT_TRUE(ReadPNG(path, &back, &error)) << error;
    unlink(path);
    EXPECT_EQ(back.width, 3u);
    EXPECT_EQ(back.height, 2u);
    EXPECT_EQ(back.rgba, frame.rgba);
    EXPECT_EQ(back.Pixel(1, 0), 0x00FF00FFu);
    // x = 3 is one past the last column, and Pixel answers 0 there instead of reading the next
    // row.
    EXPECT_EQ(back.Pixel(3, 0), 0u);
}

TEST(FrameCapture, WriteFailuresAreReported)
{
    std::string error;
    EXPECT_FALSE(WritePNG("/tmp/never.png", CapturedFrame(), &error));
    EXPECT_EQ(error, "no frame to write");
    CapturedFrame frame;
    frame.width = frame.height = 1;
    // The size matches 1 × 1, so this call passes the frame check and fails at opening the file.
    frame.rgba = {1, 2, 3, 4};
    EXPECT_FALSE(WritePNG("/nonexistent-folder/x.png", frame, &error));
    EXPECT_EQ(error, "cannot open /nonexistent-folder/x.png: No such file or directory");
    CapturedFrame back;
    EXPECT_FALSE(ReadPNG("/nonexistent-folder/x.png", &back, &error));
}
}
}
