/*
 * Copies rendered pixels out of Metal surfaces, into CPU images or into another render texture.
 * Screenshots and image readback share one path that ends the open pass, commits, fetches raw rows
 * with the top row first, then flips and converts them. The grab chooses between a GPU copy, a
 * drawn blit and the raw CPU read, depending on formats and region. Because reading interrupts a
 * pass, the load actions in m_Targets are set to load first, so rendering resumed on the same
 * targets keeps its contents.
 */
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"

#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "Platform/Metal/MetalDevice.h"
#include "Runtime/GfxDevice/metal/MetalPluginInterface.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"
#include "Runtime/GfxDevice/metal/TexturesMetal.h"
#include "Runtime/Image/ImageBlitter.h"
#include "Runtime/Image/ImageReference.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Image/TextureFormatTraits.h"
#include "Runtime/Logging/LogAssert.h"

#include <algorithm>
#include <cstring>

namespace
{
// A framebuffer-only texture (the restricted back buffer) can only be rendered to.
bool IsFramebufferOnly(const plat::MTLTexture& texture)
{
    return (texture.Usage() & plat::kMTLTextureUsageShaderRead) == 0;
}

bool IsMemoryless(const RenderSurfaceBase& surface)
{
    // The flag counts just where the device allows memoryless storage; elsewhere the surface is
    // treated as readable.
    return (surface.flags & kMetalSurfaceMemoryless) != 0 && MetalAllowsMemoryless();
}
}

// Changes the action in the target setup and the copy on the surface together. A stale clear in
// either could wipe what was drawn before the interruption when the pass is reopened.
void GfxDeviceMetal::ResetPassActions()
{
    for (int i = 0; i < m_Targets.colorCount && i < 8; ++i)
    {
        m_Targets.colorLoadAction[i] = kLoadActionLoad;
        if (m_Targets.color[i] != nullptr)
            m_Targets.color[i]->loadAction = kLoadActionLoad;
    }
    m_Targets.depthLoadAction = kLoadActionLoad;
    if (m_Targets.depth != nullptr)
        m_Targets.depth->loadAction = kLoadActionLoad;
}

// Returns tightly packed rows in the texture's readback format. On false the pass has still been
// ended and the command buffer committed, so callers need a new buffer before they record more.
bool GfxDeviceMetal::ReadMetalSurfacePixels(RenderSurfaceBase& surface, int x, int y, int width, int height,
    std::vector<uint8_t>& pixels, int& format, size_t& rowBytes)
{
    ResetPassActions();
    AcquireMetalSurfaceDrawable(surface);
    // A multisampled surface is read through its resolve texture, which holds one value per pixel.
    // The copied pointer keeps the texture alive across the commit.
    std::shared_ptr<plat::MTLTexture> texture = surface.metalResolve ? surface.metalResolve : surface.metalTexture;
    // The pass ends here also when nothing can be read: callers then count it closed, and an
    // encoder left open would break the next pass and the commit.
    EndRenderPass(true);
    Commit(2);
    if (!texture || width <= 0 || height <= 0)
        return false;
    // Without an inverted projection y counts from the bottom, while texture rows count from the
    // top: in a texture 100 high, y 10 and height 20 give 100 - 10 - 20 = 70.
    if (!GetInvertProjectionMatrix())
        y = int(texture->Height()) - y - height;
    format = GetMetalReadbackFormat(texture->PixelFormat());
    rowBytes = size_t(GetRowBytesFromWidthAndFormat(width, format));
    pixels.assign(rowBytes * size_t(height), 0);
    if (IsFramebufferOnly(*texture))
    {
        LogString("Metal: Cannot read pixels from restricted buffer. Uncheck 'Metal Restricted backbuffer Use' in PlayerSettings.", 0, "",
            __LINE__, kLogModeError);
        // Counts as a successful read, so the caller gets the zeros assigned above.
        return true;
    }
    // Tested after the flip, where a region past the top edge turns up as a negative y: y 90 and
    // height 20 in 100 rows give -10.
    if (x < 0 || y < 0 || uint32_t(x + width) > texture->Width() || uint32_t(y + height) > texture->Height())
        return false;
    plat::MTLRegion region;
    region.x = uint32_t(x);
    region.y = uint32_t(y);
    region.width = uint32_t(width);
    region.height = uint32_t(height);
    const uint32_t slice = surface.dim == kTexDimCube ? uint32_t(std::clamp(m_Targets.cubemapFace, 0, 5)) : 0;
    texture->GetBytes(pixels.data(), rowBytes, rowBytes * size_t(height), region, 0, slice);
    return true;
}

bool GfxDeviceMetal::ReadMetalSurfaceIntoImage(const ImageReference& destination, RenderSurfaceBase& surface, int x, int y, int width,
    int height)
{
    std::vector<uint8_t> pixels;
    int format = 0;
    size_t rowBytes = 0;
    if (!ReadMetalSurfacePixels(surface, x, y, width, height, pixels, format, rowBytes))
        return false;
    const ImageReference source(width, height, int32_t(rowBytes), format, pixels.data());
    // Flips in place in the local buffer, since the rows arrive top first and the image wants the
    // bottom row first.
    FlipImageRows(source);
    ConvertImage(source, destination, 0);
    return true;
}

bool GfxDeviceMetal::CaptureScreenshot(int x, int y, int width, int height, uint8_t* out)
{
    shell::InitMainDisplayRendering();
    if (out == nullptr || m_BackBufferColor == nullptr || width <= 0 || height <= 0)
        return false;
    // The output must hold width * height * 4 bytes: rows are packed RGBA32 without padding.
    const ImageReference destination(width, height, width * 4, kTexFormatRGBA32, out);
    ReadMetalSurfaceIntoImage(destination, *m_BackBufferColor, x, y, width, height);
    EnsureCommandBuffer();
    return true;
}

bool GfxDeviceMetal::ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destinationX, int destinationY)
{
    RenderSurfaceBase* target = m_Targets.color[0];
    if (target == nullptr || x < 0 || y < 0 || width <= 0 || height <= 0)
        return false;
    // Done before the bounds test so that the size comes from the actual texture; the surface's
    // own size serves when there is none.
    AcquireMetalSurfaceDrawable(*target);
    const std::shared_ptr<plat::MTLTexture>& texture = target->metalResolve ? target->metalResolve : target->metalTexture;
    const int targetWidth = texture ? int(texture->Width()) : target->width;
    const int targetHeight = texture ? int(texture->Height()) : target->height;
    if (targetWidth < x + width || targetHeight < y + height)
    {
        LogString("Reading pixels out of bounds of the current active render texture", 0, "", __LINE__, kLogModeError);
        return false;
    }
    if (IsMemoryless(*target))
        return false;
    if (destinationX < 0 || destinationY < 0 || destinationX + width > image.m_Width || destinationY + height > image.m_Height ||
        image.m_Pixels == nullptr)
        return false;
    ResetPassActions();
    // A view into the image, sharing its row stride. For destination 3, 2 in RGBA32 with 40-byte
    // rows it starts at 2 * 40 + 3 * 4 = 92 bytes.
    const ImageReference part(width, height, image.m_RowBytes, image.m_Format,
        image.m_Pixels + ptrdiff_t(destinationY) * image.m_RowBytes + GetRowBytesFromWidthAndFormat(destinationX, image.m_Format));
    const bool read = ReadMetalSurfaceIntoImage(part, *target, x, y, width, height);
    EnsureCommandBuffer();
    // The read ended the pass, so the flag must agree or later draws would count on an encoder
    // that is gone.
    m_PassOpen = false;
    return read;
}

void GfxDeviceMetal::GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle, int x, int y, int width, int height)
{
    RenderSurfaceBase* destination = color.object;
    EnsureRenderPass();
    if (!m_Command.renderEncoder || destination == nullptr || !destination->metalTexture || width <= 0 || height <= 0)
        return;
    RenderSurfaceBase* target = m_Targets.color[0];
    if (target == nullptr)
        return;
    if (IsMemoryless(*target))
    {
        LogString("Metal: Cannot grab pixels into RenderTexture from memoryless texture. Remove memoryless flag from Texture.", 0, "",
            __LINE__, kLogModeError);
        return;
    }
    const std::shared_ptr<plat::MTLTexture> source = target->metalResolve ? target->metalResolve : target->metalTexture;
    if (!source)
        return;
    if (IsFramebufferOnly(*source))
    {
        LogString("Metal: Cannot grab pixels into RenderTexture from restricted buffer. Uncheck 'Metal Restricted backbuffer Use' in "
                  "PlayerSettings.",
            0, "", __LINE__, kLogModeError);
        return;
    }
    ResetPassActions();
    const std::shared_ptr<plat::MTLTexture>& to = destination->metalTexture;
    // The region within both textures.
    width = std::min({width, int(source->Width()) - x, int(to->Width())});
    // With a source 100 high, y 80 and a request of 64, at most 20 rows remain.
    height = std::min({height, int(source->Height()) - y, int(to->Height())});
    if (x < 0 || y < 0 || width <= 0 || height <= 0)
        return;
    if (source->PixelFormat() == to->PixelFormat())
    {
        EndRenderPass(true);
        std::shared_ptr<plat::MTLBlitCommandEncoder> blit = BlitEncoder();
        if (!blit)
            return;
        plat::MTLRegion region;
        region.x = uint32_t(x);
        // The clamp above keeps height within source height - y, so this unsigned subtraction
        // cannot wrap.
        region.y = source->Height() - uint32_t(y) - uint32_t(height);
        region.width = uint32_t(width);
        region.height = uint32_t(height);
        blit->CopyFromTexture(source, 0, 0, region, to, 0, 0, 0, 0, 0);
        blit->EndEncoding();
        return;
    }
    // The drawn blit takes no region, so it serves just for one at the origin that fills the
    // destination.
    if (x == 0 && y == 0 && IsMetalRenderableFormat(to->PixelFormat()) && uint32_t(width) == to->Width() && uint32_t(height) == to->Height())
    {
        EndRenderPass(true);
        BlitToTexture(source, to, 0);
        return;
    }
    std::vector<uint8_t> pixels;
    int format = 0;
    size_t rowBytes = 0;
    // No row flip here: the rows go from one texture to another, both top first.
    if (!ReadMetalSurfacePixels(*target, x, y, width, height, pixels, format, rowBytes))
        return;
    // Converted to the destination's own layout (RGBA half for a half-float target).
    const int destinationFormat = GetMetalReadbackFormat(to->PixelFormat());
    const int rgbaRow = GetRowBytesFromWidthAndFormat(width, destinationFormat);
    std::vector<uint8_t> converted(size_t(rgbaRow) * size_t(height));
    ConvertImage(ImageReference(width, height, int32_t(rowBytes), format, pixels.data()),
        ImageReference(width, height, rgbaRow, destinationFormat, converted.data()), 0);
    plat::MTLRegion region;
    region.width = uint32_t(width);
    region.height = uint32_t(height);
    to->ReplaceRegion(region, 0, 0, converted.data(), size_t(rgbaRow), converted.size());
    EnsureCommandBuffer();
    m_PassOpen = false;
}
