/*
 * Copies, converts, resizes, flips and fills images row by row. ConvertImage picks the route: a
 * plain row copy for equal formats without resizing, the float path if either side is float or
 * half, and otherwise row conversion or the integer resize. ImageRemap finds the row converters
 * for a format pair and has to be initialised successfully before it converts; the resize paths
 * combine it with row scalers stepped in 16.16 fixed point. The positioned and flipped variants
 * build adjusted views and pass them on, so clipping and flipping the source cost no extra pixel
 * copies.
 */
#include "Runtime/Image/ImageBlitter.h"
#include "Runtime/Image/PixelRows.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
bool IsFloatOrHalf(int32_t format)
{
    return IsFloatFormat(format) || IsHalfFormat(format);
}

int BytesPerPixel(int32_t format)
{
    return GetTextureFormatInfo(format).bytesPerPixel;
}

void LogRemappingError(int32_t srcFormat, int32_t dstFormat)
{
    char message[96];
    std::snprintf(message, sizeof(message), "Remapping between formats %d -> %d is not supported", srcFormat, dstFormat);
    LogString(message, 0, "", __LINE__, kLogModeError);
}

// Converts rows between two formats: directly, or through the hub format 5 with a
// temporary row of its own.
class ImageRemap
{
public:
    // Expects a fresh object, since pointers found by an earlier call aren't reset. A false result
    // means that Convert must not be called. With an integer format on either side the hub is
    // ARGB32 with 4 bytes a pixel; between two float or half formats it is RGBAFloat.
    bool Init(int32_t srcFormat, int32_t dstFormat)
    {
        const bool srcFloat = IsFloatOrHalf(srcFormat);
        const bool dstFloat = IsFloatOrHalf(dstFormat);
        if (!srcFloat && !dstFloat)
        {
            if (!HasIntegerRowConverters(srcFormat) || !HasIntegerRowConverters(dstFormat))
                return false;
            if ((m_Direct = GetDirectIntegerRowConverter(srcFormat, dstFormat)))
                return true;
            m_ToHub = GetDirectIntegerRowConverter(srcFormat, kTexFormatARGB32);
            m_FromHub = GetDirectIntegerRowConverter(kTexFormatARGB32, dstFormat);
        }
        else if (srcFloat && dstFloat)
        {
            m_Direct = GetFloatRowConverter(srcFormat, dstFormat);
            if (m_Direct)
                return true;
            m_ToHub = GetFloatRowConverter(srcFormat, kTexFormatRGBAFloat);
            m_FromHub = GetFloatRowConverter(kTexFormatRGBAFloat, dstFormat);
            // Four floats for each hub pixel; the temporary row is sized from this, so it has to
            // match the hub in use.
            m_HubBytes = 16;
        }
        else if (srcFloat)
        {
            if (dstFormat == kTexFormatARGB32)
                return (m_Direct = GetFloatRowConverter(srcFormat, dstFormat)) != nullptr;
            m_ToHub = GetFloatRowConverter(srcFormat, kTexFormatARGB32);
            m_FromHub = GetDirectIntegerRowConverter(kTexFormatARGB32, dstFormat);
        }
        else
        {
            if (srcFormat == kTexFormatARGB32)
                return (m_Direct = GetFloatRowConverter(srcFormat, dstFormat)) != nullptr;
            m_ToHub = GetDirectIntegerRowConverter(srcFormat, kTexFormatARGB32);
            m_FromHub = GetFloatRowConverter(kTexFormatARGB32, dstFormat);
        }
        return m_ToHub != nullptr && m_FromHub != nullptr;
    }

    void Convert(uint8_t* dst, const uint8_t* src, int count)
    {
        if (m_Direct)
        {
            m_Direct(dst, src, count);
            return;
        }
        // The row grows on the first call and serves the later ones, so one converter can run over
        // a whole image without allocating for each row.
        ReserveRowBuffer(count);
        m_ToHub(m_Temp.data(), src, count);
        m_FromHub(dst, m_Temp.data(), count);
    }

    // Room for count elements plus one zeroed element, which the bilinear kernels may read past
    // the last pixel; a buffer already large enough is kept as it is.
    void ReserveRowBuffer(int count)
    {
        if (m_Capacity >= count)
            return;
        m_Temp.assign(size_t(count + 1) * m_HubBytes, 0);
        m_Capacity = count;
    }

private:
    PixelRowConverter m_Direct = nullptr;
    PixelRowConverter m_ToHub = nullptr;
    PixelRowConverter m_FromHub = nullptr;
    size_t m_HubBytes = 4;
    std::vector<uint8_t> m_Temp;
    int m_Capacity = 0;
};

// 16.16 start and step along one axis of a resize.
struct Steps
{
    int64_t start;
    int64_t step;
};

// One source pixel is 0x10000. Shrinking 2 to 1 bilinearly gives step 0x20000 and start 0x8000,
// halfway between pixels 0 and 1. Enlarging 2 to 3 gives start 0 and step 0x8000, so the first and
// last samples hit the end pixels. Point mode from 4 to 2 starts at 0x10000 with step 0x20000 and
// takes pixels 1 and 3. Both sizes must be at least 1.
Steps AxisSteps(int s, int d, int mode)
{
    const int64_t size = int64_t(s) << 16;
    if (mode == kImageBlitBilinear)
    {
        if (d < s)
        {
            const int64_t step = size / d;
            return {step / 2 - 0x8000, step};
        }
        // The max keeps a destination size of 1 from dividing by zero.
        return {0, (size - 0x10000) / std::max(d - 1, 1)};
    }
    const int64_t step = size / d;
    return {step / 2, step};
}

int SourceRowAt(int64_t v, int height)
{
    return int(std::clamp<int64_t>(v >> 16, 0, height - 1));
}

void CopyRows(const ImageReference& src, const ImageReference& dst)
{
    // The byte count comes from the source format, so both views must share it; memmove allows the
    // two rows to overlap.
    const size_t bytes = size_t(std::min(src.m_Width, dst.m_Width)) * BytesPerPixel(src.m_Format);
    const int rows = std::min(src.m_Height, dst.m_Height);
    for (int y = 0; y < rows; ++y)
        std::memmove(dst.GetRow(y), src.GetRow(y), bytes);
}

void ConvertRows(ImageRemap& converter, const ImageReference& src, const ImageReference& dst)
{
    const int width = std::min(src.m_Width, dst.m_Width);
    const int rows = std::min(src.m_Height, dst.m_Height);
    for (int y = 0; y < rows; ++y)
        converter.Convert(dst.GetRow(y), src.GetRow(y), width);
}

// Owned pixels of a temporary image.
struct TempImage
{
    std::vector<uint8_t> pixels;
    ImageReference view;

    TempImage(int width, int height, int32_t format)
    {
        const int rowBytes = width * BytesPerPixel(format);
        pixels.resize(size_t(rowBytes) * height);
        // The view points into the vector, which must therefore keep its size from here on.
        view = ImageReference(width, height, rowBytes, format, pixels.data());
    }
};

// Both images of the same float or half format.
void ScaleFloatBilinear(const ImageReference& src, const ImageReference& dst)
{
    const PixelRowBilinearScaler scaler = GetFloatBilinearRowScaler(src.m_Format);
    const Steps x = AxisSteps(src.m_Width, dst.m_Width, kImageBlitBilinear);
    const Steps y = AxisSteps(src.m_Height, dst.m_Height, kImageBlitBilinear);
    int64_t v = y.start;
    for (int row = 0; row < dst.m_Height; ++row, v += y.step)
    {
        const int r = SourceRowAt(v, src.m_Height);
        // The last row has no successor and is blended with itself.
        const int r2 = std::min(r + 1, src.m_Height - 1);
        scaler(dst.GetRow(row), src.GetRow(r), src.GetRow(r2), src.m_Width, dst.m_Width, x.start, x.step, uint32_t(v & 0xffff));
    }
}

// The mode isn't passed in, so a float resize is bilinear even when point sampling was asked for.
// Resizing between two different float formats is refused with an error.
void ConvertFloatImage(const ImageReference& src, const ImageReference& dst, bool resize)
{
    const bool srcFloat = IsFloatOrHalf(src.m_Format);
    const bool dstFloat = IsFloatOrHalf(dst.m_Format);
    if (srcFloat && dstFloat && resize)
    {
        if (src.m_Format != dst.m_Format)
            LogString("Bilinear floating-point blitter is not supported for different pixel formats", 0, "", __LINE__,
                kLogModeError);
        else
            ScaleFloatBilinear(src, dst);
        return;
    }

    ImageRemap converter;
    if (!converter.Init(src.m_Format, dst.m_Format))
    {
        LogRemappingError(src.m_Format, dst.m_Format);
        return;
    }
    if (!resize)
    {
        ConvertRows(converter, src, dst);
    }
    else if (srcFloat)
    {
        // Scales while the values are still float and converts afterwards, so rounding to the
        // integer format comes last.
        TempImage scaled(dst.m_Width, dst.m_Height, src.m_Format);
        ScaleFloatBilinear(src, scaled.view);
        ConvertRows(converter, scaled.view, dst);
    }
    else
    {
        // The integer source becomes float at its own size, so that both sides of the scaler have
        // the destination's format.
        TempImage converted(src.m_Width, src.m_Height, dst.m_Format);
        ConvertRows(converter, src, converted.view);
        ScaleFloatBilinear(converted.view, dst);
    }
}

int32_t ChooseWorkingFormat(const ImageReference& src, const ImageReference& dst, int mode)
{
    if (src.m_Format == dst.m_Format)
        return src.m_Format;
    // Point mode converts on the narrower side: from 4 to 2 columns the source format is scaled
    // and 2 pixels are converted per row, from 2 to 4 the 2 source pixels are converted first.
    if (mode == kImageBlitPoint)
        return src.m_Width > dst.m_Width ? src.m_Format : dst.m_Format;
    static constexpr int32_t kBilinearOrder[] = {
        kTexFormatARGB32,
        kTexFormatABGR32,
        kTexFormatBGRA32,
        kTexFormatRGBA32,
        kTexFormatRGB24,
        kTexFormatBGR24,
        kTexFormatRGB565,
        kTexFormatARGB4444,
        kTexFormatRGBA4444,
        kTexFormatAlpha8,
        kTexFormatLuminance8,
    };
    for (int32_t format : kBilinearOrder)
        if (format == src.m_Format || format == dst.m_Format)
            return format;
    // Neither format is listed; the caller falls back to ARGB32 when it finds no scaler.
    return 0;
}

void ResizeIntegerImage(const ImageReference& src, const ImageReference& dst, int mode)
{
    int32_t working = ChooseWorkingFormat(src, dst, mode);
    PixelRowPointScaler point = nullptr;
    PixelRowBilinearScaler bilinear = nullptr;
    auto findScaler = [&] {
        // Point scaling depends only on the pixel size, so it also works for formats that have no
        // row converters.
        if (mode == kImageBlitPoint)
            point = GetPointRowScaler(BytesPerPixel(working));
        else
            bilinear = GetIntegerBilinearRowScaler(working);
        return point != nullptr || bilinear != nullptr;
    };
    if (!findScaler())
    {
        working = kTexFormatARGB32;
        findScaler();
    }

    const bool convertSource = src.m_Format != working;
    const bool convertDestination = dst.m_Format != working;
    ImageRemap toWorking, fromWorking;
    // The converters are looked up before the first write, so a failure leaves the destination as
    // it was. The message names the two image formats, not the working one.
    if ((convertSource && !toWorking.Init(src.m_Format, working)) || (convertDestination && !fromWorking.Init(working, dst.m_Format)))
    {
        LogRemappingError(src.m_Format, dst.m_Format);
        return;
    }

    const size_t rowBytes = size_t(std::max(src.m_Width, dst.m_Width) + 1) * BytesPerPixel(working);
    const int slotCount = convertSource ? (mode == kImageBlitBilinear ? 2 : 1) : 0;
    std::vector<uint8_t> sourceRows(rowBytes * slotCount);
    int cachedRow[2] = {-1, -1};
    std::vector<uint8_t> outRow(convertDestination ? rowBytes : 0);

    // A source row in the working format; each is converted once, since rows only advance.
    auto sourceRow = [&](int r, int keep) -> const uint8_t* {
        if (!convertSource)
            return src.GetRow(r);
        for (int slot = 0; slot < slotCount; ++slot)
            if (cachedRow[slot] == r)
                return &sourceRows[rowBytes * slot];
        // A new row must not overwrite the one in use by the same blend, which keep names. With
        // rows 0 and 1 in slots 0 and 1, the pair 1 and 2 finds row 1 in slot 1 and puts row 2
        // over row 0.
        const int slot = (slotCount == 2 && cachedRow[0] == keep) ? 1 : 0;
        cachedRow[slot] = r;
        toWorking.Convert(&sourceRows[rowBytes * slot], src.GetRow(r), src.m_Width);
        return &sourceRows[rowBytes * slot];
    };

    const Steps x = AxisSteps(src.m_Width, dst.m_Width, mode);
    const Steps y = AxisSteps(src.m_Height, dst.m_Height, mode);
    int64_t v = y.start;
    for (int row = 0; row < dst.m_Height; ++row, v += y.step)
    {
        uint8_t* out = convertDestination ? outRow.data() : dst.GetRow(row);
        const int r = SourceRowAt(v, src.m_Height);
        if (point)
        {
            point(out, sourceRow(r, -1), src.m_Width, dst.m_Width, x.start, x.step);
        }
        else
        {
            const int r2 = std::min(r + 1, src.m_Height - 1);
            const uint8_t* row0 = sourceRow(r, r2);
            const uint8_t* row1 = sourceRow(r2, r);
            bilinear(out, row0, row1, src.m_Width, dst.m_Width, x.start, x.step, uint32_t(v & 0xffff));
        }
        if (convertDestination)
            fromWorking.Convert(dst.GetRow(row), out, dst.m_Width);
    }
}

// Row i of the result is row height - 1 - i of the image, through a negated stride. The image must
// not be empty, as the address of its last row is computed.
ImageReference FlippedView(const ImageReference& image)
{
    return ImageReference(image.m_Width, image.m_Height, -image.m_RowBytes, image.m_Format, image.GetRow(image.m_Height - 1));
}
}

void ConvertImage(const ImageReference& source, const ImageReference& destination, int mode)
{
    BuildLuminanceTable();
    if (source.IsEmpty() || destination.IsEmpty())
        return;

    // An unknown mode counts as a copy, and equal sizes turn a resize into one.
    const bool resize = (mode == kImageBlitPoint || mode == kImageBlitBilinear) &&
                        (source.m_Width != destination.m_Width || source.m_Height != destination.m_Height);
    if (!resize && source.m_Format == destination.m_Format)
    {
        CopyRows(source, destination);
        return;
    }
    if (IsFloatOrHalf(source.m_Format) || IsFloatOrHalf(destination.m_Format))
    {
        ConvertFloatImage(source, destination, resize);
        return;
    }
    if (!resize)
    {
        ImageRemap converter;
        if (!converter.Init(source.m_Format, destination.m_Format))
        {
            LogRemappingError(source.m_Format, destination.m_Format);
            return;
        }
        ConvertRows(converter, source, destination);
        return;
    }
    ResizeIntegerImage(source, destination, mode);
}

void ConvertImageAt(const ImageReference& source, const ImageReference& destination, int x, int y)
{
    if (source.IsEmpty() || destination.IsEmpty())
        return;
    // At x = -1 a source 3 wide on a destination 3 wide gives x0 = 0 and x1 = 2, so 2 columns are
    // copied, starting at source column 1. The sums are 64-bit because x plus the width may exceed
    // 32 bits.
    const int64_t x0 = std::max<int64_t>(x, 0);
    const int64_t y0 = std::max<int64_t>(y, 0);
    const int64_t x1 = std::min<int64_t>(int64_t(x) + source.m_Width, destination.m_Width);
    const int64_t y1 = std::min<int64_t>(int64_t(y) + source.m_Height, destination.m_Height);
    if (x1 <= x0 || y1 <= y0)
        return;
    const int width = int(x1 - x0);
    const int height = int(y1 - y0);
    const ImageReference src(width, height, source.m_RowBytes, source.m_Format,
        source.GetRow(int(y0 - y)) + (x0 - x) * BytesPerPixel(source.m_Format));
    const ImageReference dst(width, height, destination.m_RowBytes, destination.m_Format,
        destination.GetRow(int(y0)) + x0 * BytesPerPixel(destination.m_Format));
    ConvertImage(src, dst, kImageBlitCopy);
}

void ConvertImageFlipped(const ImageReference& source, const ImageReference& destination, int mode)
{
    if (source.IsEmpty())
        return;
    ConvertImage(FlippedView(source), destination, mode);
}

void ConvertImageAtFlipped(const ImageReference& source, const ImageReference& destination, int x, int y)
{
    if (source.IsEmpty())
        return;
    // Clipping applies to the flipped source, so a negative y cuts off its bottom rows.
    ConvertImageAt(FlippedView(source), destination, x, y);
}

void FlipImageRows(const ImageReference& image)
{
    if (image.IsEmpty())
        return;
    const size_t bytes = size_t(image.m_Width) * BytesPerPixel(image.m_Format);
    // The middle row of an odd height stays where it is.
    for (int i = 0, j = image.m_Height - 1; i < j; ++i, --j)
        std::swap_ranges(image.GetRow(i), image.GetRow(i) + bytes, image.GetRow(j));
}

void FillImageChannels(const ImageReference& image, uint32_t colour, int channels)
{
    if (image.IsEmpty())
        return;
    const TextureFormatInfo& info = GetTextureFormatInfo(image.m_Format);
    if (info.formatClass != kTexFormatClassInteger)
    {
        LogString("Clearing float images not supported in player", 0, "", __LINE__, kLogModeError);
        return;
    }

    // The byte's top bit lands on the channel's top bit; narrower channels keep the top bits.
    auto place = [](const TextureFormatChannel& channel, uint32_t byte) -> uint32_t {
        // A channel that the format lacks contributes nothing.
        if (channel.mask == 0)
            return 0;
        // Green in RGB565 has its top bit at 10, so 0x80 moves up by 3 to 0x400; blue ends at bit
        // 4, and 0x08 moves down by 3 to 1.
        const int top = channel.shift + channel.bits - 1;
        const uint32_t aligned = top >= 7 ? byte << (top - 7) : byte >> (7 - top);
        return aligned & channel.mask;
    };
    uint32_t value = 0;
    uint32_t writeMask = 0;
    if (channels & kImageChannelsRGB)
    {
        value |= place(info.red, colour & 0xff) | place(info.green, (colour >> 8) & 0xff) | place(info.blue, (colour >> 16) & 0xff);
        writeMask |= info.red.mask | info.green.mask | info.blue.mask;
    }
    if (channels & kImageChannelAlpha)
    {
        value |= place(info.alpha, colour >> 24);
        writeMask |= info.alpha.mask;
    }

    const int bytes = info.bytesPerPixel;
    for (int y = 0; y < image.m_Height; ++y)
    {
        uint8_t* p = image.GetRow(y);
        for (int x = 0; x < image.m_Width; ++x, p += bytes)
        {
            // Assembling the pixel byte by byte, lowest first, covers 3-byte pixels and needs
            // neither alignment nor a certain host byte order.
            uint32_t pixel = 0;
            for (int b = 0; b < bytes; ++b)
                pixel |= uint32_t(p[b]) << (8 * b);
            // Unselected channels and bits outside the channel masks keep their old value.
            pixel = (pixel & ~writeMask) | (value & writeMask);
            for (int b = 0; b < bytes; ++b)
                p[b] = uint8_t(pixel >> (8 * b));
        }
    }
}
