#pragma once

#include "Runtime/Image/ImageReference.h"

#include <cstdint>

// How ConvertImage treats a destination of another size.
enum ImageBlitMode
{
    kImageBlitCopy = 0,     // copy the common top-left part
    kImageBlitPoint = 1,    // resize by point sampling
    kImageBlitBilinear = 2, // resize by bilinear filtering
};

// Copies source into destination with format conversion. Unsupported format pairs log one
// error and leave the destination unchanged; empty images are ignored.
void ConvertImage(const ImageReference& source, const ImageReference& destination, int mode);
// Copies source with its top-left corner at (x, y) of destination, clipped to it.
void ConvertImageAt(const ImageReference& source, const ImageReference& destination, int x, int y);
// The same, reading the source bottom row first.
void ConvertImageFlipped(const ImageReference& source, const ImageReference& destination, int mode);
void ConvertImageAtFlipped(const ImageReference& source, const ImageReference& destination, int x, int y);

void FlipImageRows(const ImageReference& image);

enum ImageChannelMask
{
    kImageChannelsRGB = 1,
    kImageChannelAlpha = 2,
};

// colour: R in bits 0-7, G 8-15, B 16-23, A 24-31; channels: ImageChannelMask bits.
void FillImageChannels(const ImageReference& image, uint32_t colour, int channels);
