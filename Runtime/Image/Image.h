#pragma once

#include "Runtime/Image/ImageReference.h"

// An image view that owns its 16-byte aligned pixels (texture memory label), with 16 zeroed
// bytes behind the last pixel for vector loads.
class Image : public ImageReference
{
public:
    Image() = default;
    Image(int32_t width, int32_t height, int32_t format);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    // Keeps the buffer when it is large enough (or exactly as large with exactSize).
    void SetImageSize(int32_t width, int32_t height, int32_t format, bool exactSize);
    void Assign(const ImageReference& source, bool exactSize);

private:
    void Allocate();
    void Free();
};

// A view of the sub-rectangle, sharing the source's memory; see the clipping rules in the source.
ImageReference ClipImage(const ImageReference& source, int x, int y, int width, int height);

// Resamples source to destination's size; both in one of the nine working formats.
void ScaleImage(const ImageReference& source, const ImageReference& destination);

// Repeats the last used column and row into the rest of the image.
void PadImageBorder(const ImageReference& image, int usedWidth, int usedHeight);

// Copies compressed blocks into a larger block-aligned buffer, optionally zeroing the rest.
void CopyCompressedBlocksPadded(int32_t format, const uint8_t* source, int width, int height, uint8_t* destination,
    int destinationWidth, int destinationHeight, bool zeroFill);
