/*
 * Copies pixels between textures as a whole, by element, by one mip level or by a region. Each
 * entry point checks its arguments first, then copies the CPU pixels if both textures keep them,
 * and finally asks the graphics device for the matching copy. A refusal is logged and returned as
 * false. GetTextureElementData hides how the texture classes store their pixels, and
 * CopyTextureElement is built from repeated calls to CopyTextureElementMip.
 */
#include "Runtime/Graphics/textures/TextureCopy.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/textures/Texture.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Graphics/textures/Texture2DArray.h"
#include "Runtime/Graphics/textures/Texture3D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/MipMapUtility.h"
#include "Runtime/Image/TextureFormatTraits.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
// The attribute makes the compiler check the arguments against the format string, which is
// parameter 2, with the values starting at 3. It sits on a separate declaration because GCC does
// not accept it in this place on a definition.
void CopyError(int32_t instanceID, const char* format, ...) __attribute__((format(printf, 2, 3)));
void CopyError(int32_t instanceID, const char* format, ...)
{
    // Longer messages are cut to 511 characters and the terminator. The line number logged is the
    // one in this helper, so the text and the instance ID must identify the failed call.
    char message[512];
    va_list arguments;
    va_start(arguments, format);
    vsnprintf(message, sizeof(message), format, arguments);
    va_end(arguments);
    LogString(message, 0, "", __LINE__, kLogModeError, instanceID);
}

// Takes exactly one int, so the format must contain a single integer placeholder.
void CopyWarning(int32_t instanceID, const char* format, int value)
{
    char message[256];
    snprintf(message, sizeof(message), format, value);
    LogString(message, 0, "", __LINE__, kLogModeWarning, instanceID);
}

// Logs at most one error: if both textures are null, only the source is reported.
bool CheckNull(const Texture* source, const Texture* destination)
{
    if (source == nullptr)
        LogString("Graphics.CopyTexture called with null source texture", 0, "", __LINE__, kLogModeError);
    else if (destination == nullptr)
        LogString("Graphics.CopyTexture called with null destination texture", 0, "", __LINE__, kLogModeError);
    return source != nullptr && destination != nullptr;
}

int LevelSize(int size, int mip)
{
    // Shifting a 32-bit int by 32 or more is undefined, hence the cap at 31. A level never gets
    // smaller than 1: size 5 gives 2 at mip 1, and 1 at mip 3, where the shift alone would give 0.
    return std::max(1, size >> std::min(mip, 31));
}

// The shared gate of the element, mip and region copies. Once it returns true, both pointers are
// set and both mip and element indices are in range, which the code after it relies on without
// checking again.
bool ValidateElementMip(Texture* source, int sourceElement, int sourceMip, Texture* destination, int destinationElement, int destinationMip)
{
    // Must come first, since everything below calls methods on both textures.
    if (!CheckNull(source, destination))
        return false;
    const int32_t src = source->GetInstanceID(), dst = destination->GetInstanceID();
    // Indices count from 0: a texture with 3 mips accepts 0 to 2. Problems on the source side are
    // logged against the source, those on the destination side against the destination.
    if (sourceMip < 0 || sourceMip >= source->CountMipmaps())
    {
        CopyError(src, "Graphics.CopyTexture called with invalid source mip level (got %i, have %i mips)", sourceMip, source->CountMipmaps());
        return false;
    }
    if (destinationMip < 0 || destinationMip >= destination->CountMipmaps())
    {
        CopyError(dst, "Graphics.CopyTexture called with invalid destination mip level (got %i, have %i mips)", destinationMip, destination->CountMipmaps());
        return false;
    }
    if (sourceElement < 0 || sourceElement >= source->GetImageCount())
    {
        CopyError(src, "Graphics.CopyTexture called with invalid source element index (got %i, have %i elements/layers)", sourceElement,
            source->GetImageCount());
        return false;
    }
    if (destinationElement < 0 || destinationElement >= destination->GetImageCount())
    {
        CopyError(dst, "Graphics.CopyTexture called with invalid destination element index (got %i, have %i elements/layers)", destinationElement,
            destination->GetImageCount());
        return false;
    }
    // Textures are compared by their device ID, so two objects sharing one ID count as the same
    // texture. Copying within one texture is allowed as long as the mip or the element differs,
    // for example from element 0 to element 1 of an array.
    if (sourceMip == destinationMip && sourceElement == destinationElement && source->GetTextureID() == destination->GetTextureID())
    {
        CopyError(src, "Graphics.CopyTexture called with identical source and destination element (srcElement %i, srcMip %i, dstElement %i, dstMip %i).",
            sourceElement, sourceMip, destinationElement, destinationMip);
        return false;
    }
    return true;
}

// The level's CPU pixels of an element that keeps them.
uint8_t* LevelData(Texture* texture, int element, int mip, int32_t& format)
{
    // When the texture keeps no CPU pixels this gives null and format stays -1, so callers must
    // test the pointer before using the format.
    uint8_t* data = GetTextureElementData(texture, element, format);
    if (data == nullptr)
        return nullptr;
    // Skips the levels before the wanted one. In a 4x4 image with 4 bytes per pixel, mip 2 starts
    // at 64 + 16 = 80.
    return data + ComputeMipChainSize(texture->GetDataWidth(), texture->GetDataHeight(), format, mip);
}
}

// Finds the CPU pixels of an element and reports their format. A null texture, a class not handled
// here or a texture without CPU pixels gives null and format -1. The element index is not checked,
// so callers must validate it first. The pointer leads into the texture's own buffer: writing
// through it changes the texture, and it must not be freed.
uint8_t* GetTextureElementData(Texture* texture, int element, int32_t& format)
{
    format = -1;
    if (texture == nullptr)
        return nullptr;
    if (Texture2D* texture2DPointer = dynamic_cast<Texture2D*>(texture))
    {
        Texture2D& texture2D = *texture2DPointer;
        uint8_t* pixels = texture2D.GetWritablePixels();
        if (pixels == nullptr)
            return nullptr;
        format = texture2D.GetTextureFormat();
        // Images lie one behind the other, imageSize bytes apart and each with its own mip chain;
        // a cube map's face 2 starts at 2 * imageSize. The product is taken in size_t, so large
        // textures do not overflow an int.
        return pixels + size_t(element) * size_t(texture2D.GetImageData()->imageSize);
    }
    if (Texture2DArray* arrayPointer = dynamic_cast<Texture2DArray*>(texture))
    {
        Texture2DArray& array = *arrayPointer;
        if (array.GetPixelData() == nullptr)
            return nullptr;
        format = array.GetTextureFormat();
        // The same scheme as above, with the slice size as the distance between elements.
        return array.GetPixelData() + size_t(element) * size_t(array.GetSliceSize());
    }
    if (Texture3D* volumePointer = dynamic_cast<Texture3D*>(texture))
    {
        Texture3D& volume = *volumePointer;
        if (volume.GetPixelData() == nullptr)
            return nullptr;
        format = volume.GetTextureFormat();
        return volume.GetPixelData();
    }
    return nullptr;
}

// Copies every image and mip level at once, so the two textures must agree in dimension, size,
// image count and mip count. All checks, including the one on the CPU data size, come before the
// first write, so a refused call changes neither texture.
bool CopyTexture(Texture* source, Texture* destination)
{
    if (!CheckNull(source, destination))
        return false;
    const int32_t src = source->GetInstanceID();
    if (source->GetDimension() != destination->GetDimension())
    {
        CopyError(src, "Graphics.CopyTexture called with mismatching texture types (src=%i dst=%i)", source->GetDimension(), destination->GetDimension());
        return false;
    }
    if (source->GetGLWidth() != destination->GetGLWidth() || source->GetGLHeight() != destination->GetGLHeight() ||
        source->GetImageCount() != destination->GetImageCount())
    {
        CopyError(src, "Graphics.CopyTexture called with mismatching texture sizes (src %ix%ix%i dst %ix%ix%i)", source->GetGLWidth(), source->GetGLHeight(),
            source->GetImageCount(), destination->GetGLWidth(), destination->GetGLHeight(), destination->GetImageCount());
        return false;
    }
    if (source->CountMipmaps() != destination->CountMipmaps())
    {
        CopyError(src, "Graphics.CopyTexture called with mismatching mip counts (src %i dst %i)", source->CountMipmaps(), destination->CountMipmaps());
        return false;
    }
    // Unlike the element copies, there is no valid copy from a texture to itself here.
    if (source->GetTextureID() == destination->GetTextureID())
    {
        CopyError(src, "Graphics.CopyTexture(Texture, Texture) called with identical source and destination texture.");
        return false;
    }
    // These stay null when the textures are of different classes, of a class not listed below, or
    // without CPU pixels. The CPU copy is then skipped and the device copy still runs.
    uint8_t* from = nullptr;
    uint8_t* to = nullptr;
    size_t fromSize = 0, toSize = 0;
    // The device copies every image, so the CPU copy must too (a cube map's faces 1 to 5 included).
    size_t copySize = 0;
    // Classes are told apart by their C++ types: a class that is not registered has no type range.
    if (dynamic_cast<Texture3D*>(source) != nullptr && dynamic_cast<Texture3D*>(destination) != nullptr)
    {
        Texture3D& a = *dynamic_cast<Texture3D*>(source);
        Texture3D& b = *dynamic_cast<Texture3D*>(destination);
        from = a.GetPixelData(), to = b.GetPixelData(), fromSize = a.GetDataSize(), toSize = b.GetDataSize();
        // The buffer already holds all slices and levels, so its full size is the amount to copy.
        // The comparison with toSize further down makes sure the destination has the same room.
        copySize = fromSize;
    }
    else if (dynamic_cast<Texture2DArray*>(source) != nullptr && dynamic_cast<Texture2DArray*>(destination) != nullptr)
    {
        Texture2DArray& a = *dynamic_cast<Texture2DArray*>(source);
        Texture2DArray& b = *dynamic_cast<Texture2DArray*>(destination);
        from = a.GetPixelData(), to = b.GetPixelData(), fromSize = a.GetDataSize(), toSize = b.GetDataSize();
        copySize = fromSize;
    }
    else if (dynamic_cast<Texture2D*>(source) != nullptr && dynamic_cast<Texture2D*>(destination) != nullptr)
    {
        Texture2D& a = *dynamic_cast<Texture2D*>(source);
        Texture2D& b = *dynamic_cast<Texture2D*>(destination);
        from = a.GetWritablePixels(), to = b.GetWritablePixels();
        // imageSize covers one image, and it is what the two textures are compared by. The amount
        // to copy is taken from the whole data instead, so that a cube map's six faces all go
        // across; the smaller of the two sizes keeps the copy inside both buffers. GetImageData is
        // only read once the pixels are known to exist.
        fromSize = from != nullptr ? size_t(a.GetImageData()->imageSize) : 0;
        toSize = to != nullptr ? size_t(b.GetImageData()->imageSize) : 0;
        copySize = from != nullptr && to != nullptr ? std::min(a.GetImageData()->GetDataSize(), b.GetImageData()->GetDataSize()) : 0;
    }
    if (from != nullptr && to != nullptr)
    {
        // Formats are not compared directly: different formats with equal byte counts pass, and
        // their bytes are copied unconverted.
        if (fromSize != toSize)
        {
            CopyError(src, "Graphics.CopyTexture called with mismatching texture data sizes, perhaps formats are incompatible? (srcsize=%i dstsize=%i)",
                int(fromSize), int(toSize));
            return false;
        }
        memcpy(to, from, copySize);
    }
    GetGfxDevice().CopyTexture(source->GetTextureID(), destination->GetTextureID());
    return true;
}

// Copies one element with its whole mip chain, level by level. If a level is refused, the loop
// stops and the levels before it stay copied.
bool CopyTextureElement(Texture* source, int sourceElement, Texture* destination, int destinationElement)
{
    // Mip 0 stands for the whole chain here: it settles null textures, the element range and
    // identical elements before the mip counts are read.
    if (!ValidateElementMip(source, sourceElement, 0, destination, destinationElement, 0))
        return false;
    if (source->CountMipmaps() != destination->CountMipmaps())
    {
        CopyError(source->GetInstanceID(), "Graphics.CopyTexture called with mismatching mip counts (src %i dst %i)", source->CountMipmaps(),
            destination->CountMipmaps());
        return false;
    }
    // The counts are equal at this point, so each mip index is valid on both sides.
    for (int mip = 0; mip < source->CountMipmaps(); ++mip)
        if (!CopyTextureElementMip(source, sourceElement, mip, destination, destinationElement, mip))
            return false;
    return true;
}

// Copies one level of one element. The two mip indices may differ, provided both levels have the
// same size: mip 1 of an 8x8 texture fits mip 0 of a 4x4 one, since 8 >> 1 is 4.
bool CopyTextureElementMip(Texture* source, int sourceElement, int sourceMip, Texture* destination, int destinationElement, int destinationMip)
{
    if (!ValidateElementMip(source, sourceElement, sourceMip, destination, destinationElement, destinationMip))
        return false;
    const int sw = LevelSize(source->GetGLWidth(), sourceMip), sh = LevelSize(source->GetGLHeight(), sourceMip);
    const int dw = LevelSize(destination->GetGLWidth(), destinationMip), dh = LevelSize(destination->GetGLHeight(), destinationMip);
    if (sw != dw || sh != dh)
    {
        CopyError(source->GetInstanceID(), "Graphics.CopyTexture called with mismatching sizes (src %ix%i dst %ix%i)", sw, sh, dw, dh);
        return false;
    }
    int32_t fromFormat = -1, toFormat = -1;
    uint8_t* from = LevelData(source, sourceElement, sourceMip, fromFormat);
    uint8_t* to = LevelData(destination, destinationElement, destinationMip, toFormat);
    // Both textures must keep CPU pixels; otherwise only the device copies. This also guards the
    // size computation, which needs real formats instead of -1.
    if (from != nullptr && to != nullptr)
    {
        const int fromSize = ComputeMipLevelSize(source->GetDataWidth(), source->GetDataHeight(), fromFormat, sourceMip);
        const int toSize = ComputeMipLevelSize(destination->GetDataWidth(), destination->GetDataHeight(), toFormat, destinationMip);
        // Equal width and height do not mean equal bytes: a 4x4 level takes 64 bytes at 4 bytes
        // per pixel and 16 at 1. Refusing here, before the device call, keeps both copies
        // untouched.
        if (fromSize != toSize)
        {
            CopyError(source->GetInstanceID(),
                "Graphics.CopyTexture called with mismatching mip data sizes, perhaps formats are incompatible? (srcsize=%i dstsize=%i)", fromSize, toSize);
            return false;
        }
        memcpy(to, from, size_t(fromSize));
    }
    GetGfxDevice().CopyTextureElement(source->GetTextureID(), sourceElement, sourceMip, source->CountMipmaps(), destination->GetTextureID(),
        destinationElement, destinationMip, destination->CountMipmaps());
    return true;
}

// Copies a rectangle between two levels, which may differ in size as long as the rectangle fits
// both. Positions and sizes are in pixels of the chosen level, not of mip 0.
bool CopyTextureRegion(Texture* source, int sourceElement, int sourceMip, int sourceX, int sourceY, int width, int height, Texture* destination,
    int destinationElement, int destinationMip, int destinationX, int destinationY)
{
    if (!ValidateElementMip(source, sourceElement, sourceMip, destination, destinationElement, destinationMip))
        return false;
    const int32_t src = source->GetInstanceID(), dst = destination->GetInstanceID();
    // Negative values are refused first, because the range checks below only look at the upper
    // edge.
    if (sourceX < 0 || sourceY < 0 || width < 0 || height < 0 || destinationX < 0 || destinationY < 0)
    {
        CopyError(src, "Graphics.CopyTexture called with negative region coordinate or size (srcX %i, srcY %i, srcWidth %i, srcHeight %i, dstX %i, dstY %i)",
            sourceX, sourceY, width, height, destinationX, destinationY);
        return false;
    }
    const int sw = LevelSize(source->GetGLWidth(), sourceMip), sh = LevelSize(source->GetGLHeight(), sourceMip);
    // In 64 bits: the sums cannot overflow.
    if (int64_t(sourceX) + width > sw || int64_t(sourceY) + height > sh)
    {
        CopyError(src, "Graphics.CopyTexture called with region not fitting in source element (srcX %i, srcY %i, srcWidth %i, srcHeight %i, srcMip %i)", sourceX,
            sourceY, width, height, sourceMip);
        return false;
    }
    const int dw = LevelSize(destination->GetGLWidth(), destinationMip), dh = LevelSize(destination->GetGLHeight(), destinationMip);
    // A region may touch the edge: on a level 4 wide, position 2 with width 2 ends at 4 and
    // passes, while width 3 ends at 5 and is refused.
    if (int64_t(destinationX) + width > dw || int64_t(destinationY) + height > dh)
    {
        CopyError(src, "Graphics.CopyTexture called with region not fitting in destination element (dstX %i, dstY %i, srcWidth %i, srcHeight %i, dstMip %i)",
            destinationX, destinationY, width, height, destinationMip);
        return false;
    }
    int32_t fromFormat = -1, toFormat = -1;
    uint8_t* from = LevelData(source, sourceElement, sourceMip, fromFormat);
    uint8_t* to = LevelData(destination, destinationElement, destinationMip, toFormat);
    if (from != nullptr && to != nullptr)
    {
        // Block-compressed formats store groups of pixels together, so single pixels cannot be
        // addressed as the copy below does. This is only a warning: the CPU pixels stay as they
        // are and the function goes on to the device copy. If both formats are compressed, only
        // the source is reported.
        if (IsCompressedTextureFormat(fromFormat))
            CopyWarning(src, "Graphics.CopyTexture with a region will not copy readable texture data for compressed formats (source texture format %i)", fromFormat);
        else if (IsCompressedTextureFormat(toFormat))
            CopyWarning(dst, "Graphics.CopyTexture with a region will not copy readable texture data for compressed formats (destination texture format %i)",
                toFormat);
        else
        {
            // The image views describe the CPU data, so they use the data sizes, while the checks
            // above used the GL sizes.
            const int fw = LevelSize(source->GetDataWidth(), sourceMip), fh = LevelSize(source->GetDataHeight(), sourceMip);
            const int tw = LevelSize(destination->GetDataWidth(), destinationMip), th = LevelSize(destination->GetDataHeight(), destinationMip);
            const ImageReference fromLevel(fw, fh, GetRowBytesFromWidthAndFormat(fw, fromFormat), fromFormat, from);
            const ImageReference toLevel(tw, th, GetRowBytesFromWidthAndFormat(tw, toFormat), toFormat, to);
            // Both views point into the textures' own buffers and copy nothing themselves.
            // Clipping each to its rectangle gives two areas of the same size, and the blit writes
            // straight into the destination's pixels.
            ClipImage(toLevel, destinationX, destinationY, width, height).BlitImage(ClipImage(fromLevel, sourceX, sourceY, width, height), 0);
        }
    }
    if (!source->IsDepthResource())
    {
        GetGfxDevice().CopyTextureRegion(source->GetTextureID(), sourceElement, sourceMip, source->CountMipmaps(), sourceX, sourceY, width, height,
            destination->GetTextureID(), destinationElement, destinationMip, destination->CountMipmaps(), destinationX, destinationY);
        return true;
    }
    // A depth source is copied as a whole level or not at all. The source position needs no test:
    // with width equal to sw, the earlier check sourceX + width > sw has already refused
    // everything but 0, and the same holds for sourceY. A 256x256 level therefore passes with a
    // 256x256 region placed at 0, 0, while 128x256 ends in the error below.
    if (width == sw && height == sh && destinationX == 0 && destinationY == 0)
    {
        GetGfxDevice().CopyTextureElement(source->GetTextureID(), sourceElement, sourceMip, source->CountMipmaps(), destination->GetTextureID(),
            destinationElement, destinationMip, destination->CountMipmaps());
        return true;
    }
    CopyError(src, "Graphics.CopyTexture called with depth resource with region not fitting whole subresource");
    return false;
}
