/*
 * Gives image views their blit, clear and flip operations and lets Image own the pixel buffer
 * behind such a view. The views forward the pixel work to ConvertImage and its companions; blit
 * mode 3 is handled here, by scaling in a working format and converting before or after as needed.
 * An Image sets its size, format and row stride first and then allocates, because the allocation
 * reads those fields. ClipImage hands out views into memory that it doesn't own, so the source's
 * pixels have to outlive them.
 */
#include "Runtime/Image/Image.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Image/ImageBlitter.h"
#include "Runtime/Image/TextureFormatTraits.h"
#include "Runtime/Math/ColorRGBA.h"

#include <algorithm>
#include <cstring>

// An invalid request keeps its size, stride and format in the result and loses only its pixel
// pointer.
ImageReference ImageReference::MakeView(int32_t width, int32_t height, int32_t rowBytes, int32_t format, void* pixels)
{
    ImageReference view(width, height, rowBytes, format, pixels);
    if (pixels == nullptr || width <= 0 || height <= 0 || !IsImageViewFormat(format))
        view.m_Pixels = nullptr;
    return view;
}

void ImageReference::ClearImage(const ColorRGBA32& colour, int mask) const
{
    if (IsEmpty())
        return;
    FillImageChannels(*this, colour.AsUInt32(), mask);
}

void ImageReference::FlipImageY() const
{
    if (IsEmpty())
        return;
    FlipImageRows(*this);
}

namespace
{
// The first of the working formats that fits both sides, as the resampling blit picks it.
int32_t ChooseResampleFormat(int32_t src, int32_t dst)
{
    // A source match wins at once, while a destination match counts only if no alpha is lost. From
    // 5 to 3, entry 3 is passed over because the source has alpha and the destination has not, and
    // entry 5 is chosen.
    static constexpr int32_t kWorking[] = {1, 3, 8, 4, 14, 5, 23, 6, 20};
    for (int32_t w : kWorking)
    {
        if (w == src)
            return w;
        if (w == dst && (!HasAlphaTextureFormat(src) || HasAlphaTextureFormat(dst)))
            return w;
    }
    // From 2 to 3, for example, entry 3 would drop the alpha, so the loop finds nothing and 5 is
    // used, with both sides converted.
    if (src == 2 || dst == 2)
        return 5;
    if (src == 13 || dst == 13)
        return 4;
    if (src == 7 || dst == 7)
        return 3;
    return 0;
}

void ResampleBlit(const ImageReference& dst, const ImageReference& src)
{
    if (src.m_Width == dst.m_Width && src.m_Height == dst.m_Height)
    {
        ConvertImage(src, dst, kImageBlitCopy);
        return;
    }
    const int32_t w = ChooseResampleFormat(src.m_Format, dst.m_Format);
    if (w == 0)
        return;
    const bool srcIs = w == src.m_Format;
    const bool dstIs = w == dst.m_Format;
    if (srcIs && dstIs)
    {
        ScaleImage(src, dst);
    }
    else if (srcIs)
    {
        Image scaled(dst.m_Width, dst.m_Height, w);
        ScaleImage(src, scaled);
        ConvertImage(scaled, dst, kImageBlitCopy);
    }
    else if (dstIs)
    {
        // Converting comes first and at source size, since ScaleImage needs both images in the
        // working format.
        Image converted(src.m_Width, src.m_Height, w);
        ConvertImage(src, converted, kImageBlitCopy);
        ScaleImage(converted, dst);
    }
    else
    {
        Image converted(src.m_Width, src.m_Height, w);
        Image scaled(dst.m_Width, dst.m_Height, w);
        ConvertImage(src, converted, kImageBlitCopy);
        ScaleImage(converted, scaled);
        ConvertImage(scaled, dst, kImageBlitCopy);
    }
}
}

void ImageReference::BlitImage(const ImageReference& source, int mode) const
{
    if (source.IsEmpty() || IsEmpty())
        return;
    // Modes outside 0 to 3 do nothing.
    if (mode >= kImageBlitCopy && mode <= kImageBlitBilinear)
        ConvertImage(source, *this, mode);
    else if (mode == 3)
        ResampleBlit(*this, source);
}

void ImageReference::BlitImage(int x, int y, const ImageReference& source) const
{
    if (source.IsEmpty() || IsEmpty())
        return;
    if (x == 0 && y == 0)
        ConvertImage(source, *this, kImageBlitCopy);
    else
        ConvertImageAt(source, *this, x, y);
}

Image::Image(int32_t width, int32_t height, int32_t format)
{
    m_Format = format;
    m_Width = width;
    m_Height = height;
    m_RowBytes = GetBytesPerPixel(format) * width;
    Allocate();
}

Image::~Image()
{
    Free();
}

void Image::Allocate()
{
    // The old pointer is dropped without being freed, so a caller that owns a buffer calls Free()
    // first.
    m_Pixels = nullptr;
    if (m_Width <= 0 || m_Height <= 0 || !IsImageViewFormat(m_Format))
        return;
    const size_t bytes = size_t(m_RowBytes) * size_t(m_Height);
    m_Pixels = static_cast<uint8_t*>(LabelledAlloc(bytes + GetImageBufferPadding(), 16, kMemTexture, __FILE__, __LINE__));
    std::memset(m_Pixels + bytes, 0, GetImageBufferPadding());
}

void Image::Free()
{
    if (m_Pixels != nullptr)
        LabelledFree(m_Pixels, kMemTexture);
    m_Pixels = nullptr;
}

void Image::SetImageSize(int32_t width, int32_t height, int32_t format, bool exactSize)
{
    // Both sizes count one extra pixel, so equal pixel bytes in different formats can still
    // differ: 16x4 at 1 byte gives 65, 4x4 at 4 bytes gives 68. The old size comes from the
    // current view, not from the allocation, and has to be taken before the fields change.
    const int64_t oldSize = int64_t(m_Height) * m_RowBytes + GetBytesPerPixel(m_Format);
    const bool hadPixels = m_Pixels != nullptr;
    m_Width = width;
    m_Height = height;
    m_Format = format;
    m_RowBytes = GetBytesPerPixel(format) * width;
    const int64_t newSize = int64_t(m_Height) * m_RowBytes + GetBytesPerPixel(format);
    // A buffer is kept only while the new view can still address it.
    if (hadPixels && IsImageViewFormat(format) && width > 0 && height > 0 &&
        ((!exactSize && oldSize >= newSize) || oldSize == newSize))
        return;
    Free();
    Allocate();
}

void Image::Assign(const ImageReference& source, bool exactSize)
{
    if (&source == this)
        return;
    SetImageSize(source.m_Width, source.m_Height, source.m_Format, exactSize);
    // A source without pixels still passes on its size and format.
    if (!source.IsEmpty() && !IsEmpty())
        BlitImage(source, kImageBlitCopy);
}

ImageReference ClipImage(const ImageReference& source, int x, int y, int width, int height)
{
    if (source.IsEmpty())
        return ImageReference(0, 0, 0, source.m_Format, nullptr);
    // A negative x moves to 0 without shortening the width: with a source 10 wide, x = -2 and
    // width 5 give columns 0 to 4, while x = 8 gives 2 columns. The 64-bit sums keep x0 + width
    // from overflowing, and a negative width ends as 0.
    const int x0 = x < 0 ? 0 : std::min(x, source.m_Width);
    const int y0 = y < 0 ? 0 : std::min(y, source.m_Height);
    const int w = std::max(int(std::min<int64_t>(int64_t(x0) + width, source.m_Width) - x0), 0);
    const int h = std::max(int(std::min<int64_t>(int64_t(y0) + height, source.m_Height) - y0), 0);
    uint8_t* pixels = source.m_Pixels + ptrdiff_t(y0) * source.m_RowBytes + ptrdiff_t(x0) * GetBytesPerPixel(source.m_Format);
    return ImageReference(w, h, source.m_RowBytes, source.m_Format, pixels);
}

void PadImageBorder(const ImageReference& image, int usedWidth, int usedHeight)
{
    if (image.IsEmpty() || usedWidth < 1 || usedHeight < 1)
        return;
    const int bpp = GetBytesPerPixel(image.m_Format);
    const int width = image.m_Width;
    const int uw = std::min(usedWidth, width);
    const int uh = std::min(usedHeight, image.m_Height);
    if (uw < width)
    {
        for (int y = 0; y < uh; ++y)
        {
            uint8_t* row = image.GetRow(y);
            for (int x = uw; x < width; ++x)
                std::memcpy(row + x * bpp, row + (uw - 1) * bpp, bpp);
        }
    }
    // Runs after the columns, so the copied row already has its right border filled and the corner
    // repeats the last used pixel.
    for (int y = uh; y < image.m_Height; ++y)
        std::memcpy(image.GetRow(y), image.GetRow(uh - 1), size_t(width) * bpp);
}

void CopyCompressedBlocksPadded(int32_t format, const uint8_t* source, int width, int height, uint8_t* destination,
    int destinationWidth, int destinationHeight, bool zeroFill)
{
    int blockBytes = 16;
    switch (format)
    {
    case 10:
    case 26:
    case 34:
    case 35:
    case 41:
    case 42:
    case 45:
    case 46: blockBytes = 8; break;
    default: break;
    }
    const int e = GetCompressedBlockEdge(format);
    // Partial blocks count as whole: with an edge of 4, a width of 5 takes 2 blocks. Rows of
    // blocks are tightly packed on both sides.
    const int srcBlocksX = (width + e - 1) / e;
    const int srcBlocksY = (height + e - 1) / e;
    const int dstBlocksX = (destinationWidth + e - 1) / e;
    const int dstBlocksY = (destinationHeight + e - 1) / e;
    const size_t srcRow = size_t(srcBlocksX) * blockBytes;
    const size_t dstRow = size_t(dstBlocksX) * blockBytes;
    const size_t copied = std::min(srcRow, dstRow);
    const int rows = std::min(srcBlocksY, dstBlocksY);
    for (int r = 0; r < rows; ++r)
    {
        std::memcpy(destination + r * dstRow, source + r * srcRow, copied);
        if (zeroFill && dstRow > copied)
            std::memset(destination + r * dstRow + copied, 0, dstRow - copied);
    }
    if (zeroFill && dstBlocksY > rows)
        std::memset(destination + rows * dstRow, 0, (dstBlocksY - rows) * dstRow);
}
