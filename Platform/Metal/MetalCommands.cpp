/*
 * Carries out render-pass load and store actions, blits, mipmap generation and texel conversion on
 * texture and buffer bytes in CPU memory. Encoder methods check their arguments when called,
 * report misuse to the device, and record closures that the command buffer runs later, when it
 * completes. A render pass records its load actions in the constructor and its store actions when
 * EndEncoding calls OnEnd, so work recorded in between runs between them. The closures hold copies
 * of shared pointers and attachments, which keeps the textures and buffers alive until then.
 */
#include "Platform/Metal/MetalDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plat
{
namespace
{
// The storage type shared by all channels of a format. Other marks formats whose channels are not
// taken apart here.
enum class ChannelKind
{
    Unorm8,
    Float16,
    Float32,
    Other,
};

// The index into order is the channel's position in memory and the value is the component found
// there, so one loop over the channels serves every listed format.
struct FormatChannels
{
    ChannelKind kind = ChannelKind::Other;
    // Which colour component each channel holds: 0 red, 1 green, 2 blue, 3 alpha.
    int order[4] = {0, 1, 2, 3};
    // Channels really stored; entries of order past this count carry no meaning.
    int count = 0;
};

// Formats missing from the switch, such as RGB10A2Unorm, come back as Other with no channels. They
// still have a size in GetMTLPixelFormatLayout, so they can be created and copied but not encoded
// or decoded.
FormatChannels ChannelsOf(uint32_t format)
{
    switch (format)
    {
    // The single byte is alpha, so it is taken from rgba[3] and not from red.
    case kMTLPixelFormatA8Unorm: return {ChannelKind::Unorm8, {3}, 1};
    case kMTLPixelFormatR8Unorm:
    case kMTLPixelFormatR8Unorm_sRGB: return {ChannelKind::Unorm8, {0}, 1};
    case kMTLPixelFormatRG8Unorm:
    case kMTLPixelFormatRG8Unorm_sRGB: return {ChannelKind::Unorm8, {0, 1}, 2};
    case kMTLPixelFormatRGBA8Unorm:
    case kMTLPixelFormatRGBA8Unorm_sRGB: return {ChannelKind::Unorm8, {0, 1, 2, 3}, 4};
    // Byte 0 holds blue, so channel 0 maps to component 2 and channel 2 to component 0; green and
    // alpha keep their places.
    case kMTLPixelFormatBGRA8Unorm:
    case kMTLPixelFormatBGRA8Unorm_sRGB: return {ChannelKind::Unorm8, {2, 1, 0, 3}, 4};
    case kMTLPixelFormatR16Float: return {ChannelKind::Float16, {0}, 1};
    case kMTLPixelFormatRG16Float: return {ChannelKind::Float16, {0, 1}, 2};
    case kMTLPixelFormatRGBA16Float: return {ChannelKind::Float16, {0, 1, 2, 3}, 4};
    case kMTLPixelFormatR32Float: return {ChannelKind::Float32, {0}, 1};
    case kMTLPixelFormatRG32Float: return {ChannelKind::Float32, {0, 1}, 2};
    case kMTLPixelFormatRGBA32Float: return {ChannelKind::Float32, {0, 1, 2, 3}, 4};
    case kMTLPixelFormatDepth32Float: return {ChannelKind::Float32, {0}, 1};
    case kMTLPixelFormatStencil8: return {ChannelKind::Unorm8, {0}, 1};
    default: return {};
    }
}

// Moves the exponent from a bias of 127 to one of 15 and keeps the top ten mantissa bits. 1.0f has
// exponent field 127, which becomes 15, giving 0x3c00.
uint16_t FloatToHalf(float value)
{
    uint32_t bits;
    memcpy(&bits, &value, 4);
    const uint32_t sign = (bits >> 16) & 0x8000;
    const int exponent = int((bits >> 23) & 0xff) - 127 + 15;
    const uint32_t mantissa = bits & 0x7fffff;
    // Magnitudes below 2^-14 would need a subnormal half; they become zero with the sign kept.
    if (exponent <= 0)
        return uint16_t(sign);
    // Exponent field 31 is reserved in a half, so 65536 (field 143, rebiased to 31) and anything
    // larger becomes infinity.
    if (exponent >= 31)
        return uint16_t(sign | 0x7c00);
    return uint16_t(sign | uint32_t(exponent) << 10 | (mantissa + 0x1000) >> 13);
}

// The reverse rebias: 0xc000 has the sign set and exponent 16, which becomes 128, giving -2.0. The
// mantissa moves up 13 bits to fill the wider field.
float HalfToFloat(uint16_t half)
{
    const uint32_t sign = uint32_t(half & 0x8000) << 16;
    const uint32_t exponent = (half >> 10) & 0x1f;
    const uint32_t mantissa = half & 0x3ff;
    uint32_t bits = sign;
    // Exponent 31 maps to the float's all-ones exponent, so infinities and NaNs survive. With
    // exponent 0 neither branch runs and the result is a signed zero, subnormals included,
    // matching what FloatToHalf writes.
    if (exponent == 31)
        bits |= 0x7f800000 | mantissa << 13;
    else if (exponent != 0)
        bits |= (exponent - 15 + 127) << 23 | mantissa << 13;
    float value;
    memcpy(&value, &bits, 4);
    return value;
}

// One texel of the format holding the values (red, green, blue, alpha); formats this layer
// cannot encode get zero bytes.
std::vector<uint8_t> EncodeTexel(uint32_t format, const float rgba[4])
{
    // Large enough for whatever EncodeMTLTexelInto writes, since it refuses larger texels and
    // returns 0, which yields an empty vector here.
    uint8_t bytes[kMTLMaxTexelBytes];
    const size_t size = EncodeMTLTexelInto(format, rgba, bytes);
    return std::vector<uint8_t>(bytes, bytes + size);
}

// The bytes of one level/slice (and depth plane) of an attachment: every sample of every texel.
struct AttachmentImage
{
    uint8_t* bytes = nullptr;
    size_t size = 0;
};

// LevelBytesPerImage covers one depth plane, so the plane index multiplies it. Plane 2 of a 4x4
// RGBA8 3D level starts 128 bytes into the level.
AttachmentImage ImageOf(MTLTexture& texture, uint32_t level, uint32_t slice, uint32_t depthPlane)
{
    AttachmentImage image;
    image.size = texture.LevelBytesPerImage(level);
    image.bytes = texture.Bytes() + texture.ImageOffset(level, slice) + depthPlane * image.size;
    return image;
}

void FillTexel(AttachmentImage image, const std::vector<uint8_t>& texel)
{
    // An empty texel would leave the offset at 0 and the loop below would not end.
    if (texel.empty())
        return;
    // The image size includes the samples, so on a multisampled texture each sample receives the
    // clear value.
    for (size_t offset = 0; offset + texel.size() <= image.size; offset += texel.size())
        memcpy(image.bytes + offset, texel.data(), texel.size());
}

// Contents the pass does not keep are overwritten, so a later read finds the fill byte and not the
// old pixels.
void Discard(AttachmentImage image)
{
    memset(image.bytes, kMTLDiscardedByte, image.size);
}

// The samples of each texel averaged into the resolve texture: 8-bit channels with rounding,
// float channels exactly; other formats take sample 0.
void Resolve(MTLTexture& source, MTLTexture& destination, uint32_t level, uint32_t slice)
{
    // CheckAttachment has already required two or more samples, equal formats and equal sizes, so
    // the division below has a non-zero divisor and one texel size serves both textures.
    const uint32_t samples = source.SampleCount();
    const uint32_t texelBytes = MTLPixelFormatBytesPerPixel(source.PixelFormat());
    const FormatChannels channels = ChannelsOf(source.PixelFormat());
    const uint8_t* from = source.Bytes();
    uint8_t* to = destination.Bytes() + destination.ImageOffset(level, slice);
    const size_t texels = size_t(source.Width()) * source.Height();
    // Depth and stencil have numeric channels in ChannelsOf and would be averaged without this
    // test; they take sample 0 instead.
    const bool depthOrStencil = source.PixelFormat() == kMTLPixelFormatDepth32Float || source.PixelFormat() == kMTLPixelFormatStencil8;
    for (size_t t = 0; t < texels; ++t)
    {
        // The samples of a texel lie side by side. With 4 samples of RGBA8, texel 2 starts at byte
        // 2 * 4 * 4 = 32 in the source and at byte 8 in the resolved image.
        const uint8_t* texel = from + t * samples * texelBytes;
        uint8_t* out = to + t * texelBytes;
        if (depthOrStencil || channels.kind == ChannelKind::Other)
        {
            memcpy(out, texel, texelBytes);
            continue;
        }
        for (int c = 0; c < channels.count; ++c)
        {
            if (channels.kind == ChannelKind::Unorm8)
            {
                uint32_t sum = 0;
                for (uint32_t s = 0; s < samples; ++s)
                    sum += texel[s * texelBytes + uint32_t(c)];
                // Adding half the divisor rounds to nearest: samples 10, 11, 11, 11 sum to 43, and
                // (43 + 2) / 4 is 11 where plain division would give 10.
                out[c] = uint8_t((sum + samples / 2) / samples);
            }
            else if (channels.kind == ChannelKind::Float32)
            {
                float sum = 0;
                for (uint32_t s = 0; s < samples; ++s)
                {
                    float value;
                    memcpy(&value, texel + s * texelBytes + uint32_t(c) * 4, 4);
                    sum += value;
                }
                sum /= float(samples);
                memcpy(out + c * 4, &sum, 4);
            }
            else
            {
                float sum = 0;
                for (uint32_t s = 0; s < samples; ++s)
                {
                    uint16_t half;
                    memcpy(&half, texel + s * texelBytes + uint32_t(c) * 2, 2);
                    // Half bit patterns cannot be added directly, so the mean is formed in float
                    // and converted back once.
                    sum += HalfToFloat(half);
                }
                const uint16_t half = FloatToHalf(sum / float(samples));
                memcpy(out + c * 2, &half, 2);
            }
        }
    }
}

// Both actions write the resolve texture; they differ in whether EndAttachment then discards the
// samples.
bool IsResolveAction(uint32_t action)
{
    return action == kMTLStoreActionMultisampleResolve || action == kMTLStoreActionStoreAndMultisampleResolve;
}

// What breaks the usage rules in an attachment; null when it is sound.
const char* CheckAttachment(const MTLRenderPassAttachmentDescriptor& attachment)
{
    // The caller must have checked that the attachment has a texture.
    const MTLTexture& texture = *attachment.texture;
    if ((texture.Usage() & kMTLTextureUsageRenderTarget) == 0)
        return "the texture lacks the render-target usage";
    // The level is tested first, so LevelDepth is reached with a level the texture has.
    if (attachment.level >= texture.MipmapLevelCount() || attachment.slice >= texture.SliceCount() ||
        attachment.depthPlane >= texture.LevelDepth(attachment.level))
        return "level, slice or depth plane out of range";
    // What remains for memoryless textures is a clear or don't-care load, and a don't-care or
    // multisample-resolve store.
    if (texture.StorageMode() == kMTLStorageModeMemoryless &&
        (attachment.loadAction == kMTLLoadActionLoad || attachment.storeAction == kMTLStoreActionStore ||
            attachment.storeAction == kMTLStoreActionStoreAndMultisampleResolve))
        return "a memoryless texture can neither be loaded nor stored";
    if (IsResolveAction(attachment.storeAction))
    {
        const MTLTexture* resolve = attachment.resolveTexture.get();
        if (resolve == nullptr)
            return "a resolve store action without a resolve texture";
        if (texture.SampleCount() < 2 || resolve->SampleCount() != 1)
            return "a resolve needs a multisampled texture and a single-sampled resolve texture";
        // The source is compared by its full size because NewTexture gives multisampled textures a
        // single level. The resolve texture is compared at the level chosen for it, so a 512x512
        // source may resolve into level 1 of a 1024x1024 texture.
        if (resolve->PixelFormat() != texture.PixelFormat() || resolve->LevelWidth(attachment.resolveLevel) != texture.Width() ||
            resolve->LevelHeight(attachment.resolveLevel) != texture.Height())
            return "the resolve texture differs in format or size";
        if (resolve->StorageMode() == kMTLStorageModeMemoryless)
            return "a memoryless texture cannot be resolved into";
    }
    else if (attachment.resolveTexture)
        return "a resolve texture without a resolve store action";
    return nullptr;
}

// Runs as a recorded step at the start of the pass. A load action of Load matches neither branch
// and leaves the bytes as earlier work left them.
template<typename Attachment>
void BeginAttachment(const Attachment& attachment, const std::vector<uint8_t>& clearTexel)
{
    AttachmentImage image = ImageOf(*attachment.texture, attachment.level, attachment.slice, attachment.depthPlane);
    if (attachment.loadAction == kMTLLoadActionClear)
        FillTexel(image, clearTexel);
    else if (attachment.loadAction == kMTLLoadActionDontCare)
        Discard(image);
}

// Runs as a recorded step at the end of the pass. A plain Store needs no work, because the pass
// has already written into the texture's own storage.
void EndAttachment(const MTLRenderPassAttachmentDescriptor& attachment)
{
    MTLTexture& texture = *attachment.texture;
    // The resolve must come before the discard below, or a multisample-resolve store would average
    // the fill byte and not the rendered samples.
    if (IsResolveAction(attachment.storeAction))
        Resolve(texture, *attachment.resolveTexture, attachment.resolveLevel, attachment.resolveSlice);
    if (attachment.storeAction == kMTLStoreActionDontCare || attachment.storeAction == kMTLStoreActionMultisampleResolve)
        Discard(ImageOf(texture, attachment.level, attachment.slice, attachment.depthPlane));
}
}

// A null result means BeginEncoder refused and has already reported why. Otherwise the encoder
// shares ownership of this buffer, which must itself be held by a shared_ptr for shared_from_this
// to work.
std::shared_ptr<MTLRenderCommandEncoder> MTLCommandBuffer::RenderCommandEncoder(const MTLRenderPassDescriptor& descriptor)
{
    if (!BeginEncoder("render"))
        return nullptr;
    return std::make_shared<MTLRenderCommandEncoder>(shared_from_this(), descriptor);
}

std::shared_ptr<MTLBlitCommandEncoder> MTLCommandBuffer::BlitCommandEncoder()
{
    // Claims the buffer's one encoder slot, which stays taken until EndEncoding gives it back.
    if (!BeginEncoder("blit"))
        return nullptr;
    return std::make_shared<MTLBlitCommandEncoder>(shared_from_this());
}

std::shared_ptr<MTLComputeCommandEncoder> MTLCommandBuffer::ComputeCommandEncoder()
{
    if (!BeginEncoder("compute"))
        return nullptr;
    return std::make_shared<MTLComputeCommandEncoder>(shared_from_this());
}

// A second call is reported and does nothing, so the closing steps of a pass are not recorded
// twice.
void MTLCommandEncoder::EndEncoding()
{
    if (!Usable("endEncoding"))
        return;
    // The closing work is recorded before the buffer's slot is freed, so it comes ahead of
    // anything the next encoder records.
    OnEnd();
    m_Ended = true;
    m_Buffer->EncoderEnded();
}

// Encoder methods call this first and return without effect when it is false; the misuse is
// reported here under the name they pass.
bool MTLCommandEncoder::Usable(const char* what) const
{
    if (!m_Ended)
        return true;
    Device().ReportUsageError(std::string(what) + " on an encoder that has ended");
    return false;
}

// Works on its own copy of the descriptor, so later changes by the caller do not reach the pass
// and refused attachments can be cleared from it.
MTLRenderCommandEncoder::MTLRenderCommandEncoder(std::shared_ptr<MTLCommandBuffer> buffer,
    const MTLRenderPassDescriptor& descriptor)
    : MTLCommandEncoder(std::move(buffer)), m_Descriptor(descriptor)
{
    // Attachments that break a rule are reported and left out of the pass.
    auto sound = [this](MTLRenderPassAttachmentDescriptor& attachment, const char* name) {
        // An empty attachment slot is normal and is skipped without a report.
        if (!attachment.texture)
            return false;
        if (const char* why = CheckAttachment(attachment))
        {
            Device().ReportUsageError(std::string("render pass ") + name + " attachment \"" + attachment.texture->label + "\": " + why);
            // OnEnd looks at the texture pointer alone, so clearing it also keeps the store action
            // of a refused attachment from being recorded.
            attachment.texture.reset();
            attachment.resolveTexture.reset();
            return false;
        }
        return true;
    };
    uint32_t width = 0, height = 0;
    for (auto& attachment : m_Descriptor.colorAttachments)
    {
        if (!sound(attachment, "colour"))
            continue;
        const float rgba[4] = {float(attachment.clearColor.red), float(attachment.clearColor.green),
            float(attachment.clearColor.blue), float(attachment.clearColor.alpha)};
        // The clear colour is encoded now but written when the buffer runs, after the work
        // recorded before this pass.
        Record([attachment, texel = EncodeTexel(attachment.texture->PixelFormat(), rgba)] { BeginAttachment(attachment, texel); });
        // The last sound colour attachment sets the size, and a sound depth attachment replaces it
        // below. A texture bound at level 1 of 256x256 gives 128x128.
        width = attachment.texture->LevelWidth(attachment.level);
        height = attachment.texture->LevelHeight(attachment.level);
    }
    if (sound(m_Descriptor.depthAttachment, "depth"))
    {
        // The clear depth goes in the red slot because Depth32Float keeps its one channel as
        // component 0.
        const float depth[4] = {float(m_Descriptor.depthAttachment.clearDepth), 0, 0, 0};
        Record([attachment = m_Descriptor.depthAttachment, texel = EncodeTexel(kMTLPixelFormatDepth32Float, depth)] {
            BeginAttachment(attachment, texel);
        });
        width = m_Descriptor.depthAttachment.texture->LevelWidth(m_Descriptor.depthAttachment.level);
        height = m_Descriptor.depthAttachment.texture->LevelHeight(m_Descriptor.depthAttachment.level);
    }
    if (sound(m_Descriptor.stencilAttachment, "stencil"))
    {
        // Stencil is one byte per sample, so the value is used directly without encoding.
        const std::vector<uint8_t> texel = {uint8_t(m_Descriptor.stencilAttachment.clearStencil)};
        Record([attachment = m_Descriptor.stencilAttachment, texel] { BeginAttachment(attachment, texel); });
    }
    // Until the setters are called, viewport and scissor cover the whole attachment level, with
    // depth running from 0 to 1.
    m_State.viewport = {0, 0, double(width), double(height), 0, 1};
    m_State.scissor = {0, 0, width, height};
}

void MTLRenderCommandEncoder::SetViewport(const MTLViewport& viewport)
{
    if (!Usable("setViewport"))
        return;
    m_State.viewport = viewport;
    // Counts accepted calls; one made after EndEncoding returns before reaching this.
    ++m_ViewportCalls;
}

void MTLRenderCommandEncoder::SetScissorRect(const MTLScissorRect& rect)
{
    if (!Usable("setScissorRect"))
        return;
    m_State.scissor = rect;
    ++m_ScissorCalls;
}

// Called by EndEncoding while the encoder is still usable. Attachments the constructor refused
// have no texture and are passed over.
void MTLRenderCommandEncoder::OnEnd()
{
    for (const auto& attachment : m_Descriptor.colorAttachments)
    {
        if (attachment.texture)
            Record([attachment] { EndAttachment(attachment); });
    }
    // The casts give the depth and stencil attachments a common base pointer so one loop can
    // handle both.
    for (const MTLRenderPassAttachmentDescriptor* attachment : {static_cast<const MTLRenderPassAttachmentDescriptor*>(&m_Descriptor.depthAttachment),
             static_cast<const MTLRenderPassAttachmentDescriptor*>(&m_Descriptor.stencilAttachment)})
    {
        if (attachment->texture)
            Record([copy = *attachment] { EndAttachment(copy); });
    }
}

// Checks the copy now and moves the bytes when the buffer runs. Null textures are ignored without
// a report.
void MTLBlitCommandEncoder::CopyFromTexture(const std::shared_ptr<MTLTexture>& source, uint32_t sourceSlice,
    uint32_t sourceLevel, const MTLRegion& sourceRegion, const std::shared_ptr<MTLTexture>& destination,
    uint32_t destinationSlice, uint32_t destinationLevel, uint32_t destinationX, uint32_t destinationY,
    uint32_t destinationZ)
{
    if (!Usable("copyFromTexture") || !source || !destination)
        return;
    // The destination box has the source's extent and its own origin.
    MTLRegion target = sourceRegion;
    target.x = destinationX;
    target.y = destinationY;
    target.z = destinationZ;
    const MTLPixelFormatLayout from = GetMTLPixelFormatLayout(source->PixelFormat());
    const MTLPixelFormatLayout to = GetMTLPixelFormatLayout(destination->PixelFormat());
    // The level and slice tests come first, so the size queries are made with levels that exist. A
    // region ending exactly at the edge is accepted, such as x 96 and width 32 in a 128-wide
    // level.
    const bool inside = sourceLevel < source->MipmapLevelCount() && sourceSlice < source->SliceCount() &&
                        destinationLevel < destination->MipmapLevelCount() && destinationSlice < destination->SliceCount() &&
                        sourceRegion.x + sourceRegion.width <= source->LevelWidth(sourceLevel) &&
                        sourceRegion.y + sourceRegion.height <= source->LevelHeight(sourceLevel) &&
                        target.x + target.width <= destination->LevelWidth(destinationLevel) &&
                        target.y + target.height <= destination->LevelHeight(destinationLevel);
    // Bytes are copied without conversion, so the formats need equal block sizes but not equal
    // meaning: RGBA8Unorm to R32Float passes, as both use 4 bytes per texel.
    if (from.bytes != to.bytes || from.blockWidth != to.blockWidth || source->SampleCount() != destination->SampleCount() || !inside ||
        source->StorageMode() == kMTLStorageModeMemoryless || destination->StorageMode() == kMTLStorageModeMemoryless)
    {
        Device().ReportUsageError("copyFromTexture between textures of other texel sizes, sample counts, memoryless storage or outside them");
        return;
    }
    Record([=] {
        std::vector<uint8_t> staging(source->LevelBytesPerImage(sourceLevel) * sourceRegion.depth);
        // Rows are counted in blocks and rounded up. A width of 10 in 4-wide, 16-byte blocks takes
        // 3 blocks, or 48 bytes per sample.
        const size_t row = size_t(sourceRegion.width + from.blockWidth - 1) / from.blockWidth * from.bytes * source->SampleCount();
        const size_t rows = (sourceRegion.height + from.blockHeight - 1) / from.blockHeight;
        const MTLPixelFormatLayout& layout = from;
        for (uint32_t z = 0; z < sourceRegion.depth; ++z)
        {
            for (size_t r = 0; r < rows; ++r)
            {
                // The address is built from image start, depth plane, block row and block column.
                // With 4x4 blocks, y = 8 begins at block row 2.
                const uint8_t* in = source->Bytes() + source->ImageOffset(sourceLevel, sourceSlice) +
                                    (sourceRegion.z + z) * source->LevelBytesPerImage(sourceLevel) +
                                    (sourceRegion.y / layout.blockHeight + r) * source->LevelBytesPerRow(sourceLevel) +
                                    sourceRegion.x / layout.blockWidth * layout.bytes * source->SampleCount();
                uint8_t* out = destination->Bytes() + destination->ImageOffset(destinationLevel, destinationSlice) +
                               (target.z + z) * destination->LevelBytesPerImage(destinationLevel) +
                               (target.y / layout.blockHeight + r) * destination->LevelBytesPerRow(destinationLevel) +
                               target.x / layout.blockWidth * layout.bytes * destination->SampleCount();
                // Source and destination may be the same texture, so the two rows may overlap.
                memmove(out, in, row);
            }
        }
    });
}

void MTLBlitCommandEncoder::CopyFromBuffer(const std::shared_ptr<MTLBuffer>& source, size_t sourceOffset,
    const std::shared_ptr<MTLBuffer>& destination, size_t destinationOffset, size_t size)
{
    if (!Usable("copyFromBuffer") || !source || !destination)
        return;
    // A range ending exactly at the buffer's length is allowed, for example offset 48 and size 16
    // in a 64-byte buffer.
    if (sourceOffset + size > source->Length() || destinationOffset + size > destination->Length())
    {
        Device().ReportUsageError("copyFromBuffer outside a buffer");
        return;
    }
    // The source is read when the buffer runs, so CPU writes made before then are what gets
    // copied. memmove permits both ranges to lie in one buffer.
    Record([=] { memmove(destination->Contents() + destinationOffset, source->Contents() + sourceOffset, size); });
}

void MTLBlitCommandEncoder::FillBuffer(const std::shared_ptr<MTLBuffer>& buffer, size_t offset, size_t length, uint8_t value)
{
    if (!Usable("fillBuffer") || !buffer)
        return;
    // The whole range is refused if its end passes the buffer; nothing is filled in part.
    if (offset + length > buffer->Length())
    {
        Device().ReportUsageError("fillBuffer outside the buffer");
        return;
    }
    // Captures the shared pointer by value, so the caller may drop the buffer before the fill
    // happens.
    Record([=] { memset(buffer->Contents() + offset, value, length); });
}

// Builds each level by averaging 2x2 texels of the level above it, with level 0 as the starting
// point.
void MTLBlitCommandEncoder::GenerateMipmaps(const std::shared_ptr<MTLTexture>& texture)
{
    if (!Usable("generateMipmapsForTexture") || !texture)
        return;
    if (texture->StorageMode() == kMTLStorageModeMemoryless || texture->SampleCount() > 1)
    {
        Device().ReportUsageError("generateMipmapsForTexture on a memoryless or multisampled texture");
        return;
    }
    Record([texture] {
        const FormatChannels channels = ChannelsOf(texture->PixelFormat());
        const uint32_t texelBytes = MTLPixelFormatBytesPerPixel(texture->PixelFormat());
        // Formats of other channel kinds keep whatever their lower levels already hold.
        if (channels.kind != ChannelKind::Unorm8 && channels.kind != ChannelKind::Float32)
            return;
        for (uint32_t slice = 0; slice < texture->SliceCount(); ++slice)
        {
            // Levels go in ascending order because each one reads the level just finished.
            for (uint32_t level = 1; level < texture->MipmapLevelCount(); ++level)
            {
                const uint8_t* above = texture->Bytes() + texture->ImageOffset(level - 1, slice);
                uint8_t* out = texture->Bytes() + texture->ImageOffset(level, slice);
                // With one sample per texel the rows are tightly packed, so the width alone gives
                // the row stride used below.
                const uint32_t aw = texture->LevelWidth(level - 1), ah = texture->LevelHeight(level - 1);
                for (uint32_t y = 0; y < texture->LevelHeight(level); ++y)
                {
                    for (uint32_t x = 0; x < texture->LevelWidth(level); ++x)
                    {
                        // The clamp matters once a side is down to one texel: for a 1-wide level
                        // above, both entries are column 0 and that column is counted twice, which
                        // keeps the divisor at 4.
                        const uint32_t xs[2] = {std::min(2 * x, aw - 1), std::min(2 * x + 1, aw - 1)};
                        const uint32_t ys[2] = {std::min(2 * y, ah - 1), std::min(2 * y + 1, ah - 1)};
                        for (int c = 0; c < channels.count; ++c)
                        {
                            if (channels.kind == ChannelKind::Unorm8)
                            {
                                uint32_t sum = 0;
                                for (uint32_t sy : ys)
                                    for (uint32_t sx : xs)
                                        sum += above[(sy * aw + sx) * texelBytes + uint32_t(c)];
                                // Adding 2 rounds to nearest: 1, 2, 2, 2 sum to 7, and (7 + 2) / 4
                                // is 2 where plain division would give 1.
                                out[(y * texture->LevelWidth(level) + x) * texelBytes + uint32_t(c)] = uint8_t((sum + 2) / 4);
                            }
                            else
                            {
                                float sum = 0;
                                for (uint32_t sy : ys)
                                    for (uint32_t sx : xs)
                                    {
                                        float value;
                                        memcpy(&value, above + (sy * aw + sx) * texelBytes + uint32_t(c) * 4, 4);
                                        sum += value;
                                    }
                                sum /= 4.0f;
                                memcpy(out + (y * texture->LevelWidth(level) + x) * texelBytes + uint32_t(c) * 4, &sum, 4);
                            }
                        }
                    }
                }
            }
        }
    });
}
// Writes one texel and returns its size in bytes; the caller provides room for it. A result of 0
// means nothing was written.
size_t EncodeMTLTexelInto(uint32_t format, const float rgba[4], uint8_t* texel)
{
    const MTLPixelFormatLayout layout = GetMTLPixelFormatLayout(format);
    if (layout.bytes > kMTLMaxTexelBytes)
        return 0;
    // Formats without known channels pass through the loop untouched, so this clear is what gives
    // them defined zero bytes.
    memset(texel, 0, layout.bytes);
    const FormatChannels channels = ChannelsOf(format);
    for (int c = 0; c < channels.count; ++c)
    {
        // For BGRA8, channel 0 reads rgba[2], which puts blue in the first byte.
        const float value = rgba[channels.order[c]];
        switch (channels.kind)
        {
        case ChannelKind::Unorm8:
            // Values outside 0 to 1 are clamped before scaling, since a byte cannot hold them. 0.5
            // becomes 127.5 and rounds to 128.
            texel[size_t(c)] = uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
            break;
        case ChannelKind::Float16:
        {
            const uint16_t half = FloatToHalf(value);
            // Copied bytewise because texel carries no alignment promise.
            memcpy(&texel[size_t(c) * 2], &half, 2);
            break;
        }
        case ChannelKind::Float32:
            memcpy(&texel[size_t(c) * 4], &value, 4);
            break;
        case ChannelKind::Other:
            break;
        }
    }
    return layout.bytes;
}

// Components the format lacks read as 0, or as 1 for alpha, so an R8 byte of 255 gives (1, 0, 0,
// 1).
void DecodeMTLTexel(uint32_t format, const uint8_t* texel, float rgba[4])
{
    rgba[0] = rgba[1] = rgba[2] = 0.0f;
    rgba[3] = 1.0f;
    const FormatChannels channels = ChannelsOf(format);
    if (channels.kind == ChannelKind::Other)
    {
        // Formats that cannot be taken apart read as zero in all four components, alpha included.
        rgba[3] = 0.0f;
        return;
    }
    if (channels.count < 4 && format == kMTLPixelFormatA8Unorm)
        rgba[3] = 0.0f;
    for (int c = 0; c < channels.count; ++c)
    {
        float value = 0.0f;
        switch (channels.kind)
        {
        case ChannelKind::Unorm8: value = float(texel[c]) / 255.0f; break;
        case ChannelKind::Float16:
        {
            uint16_t half;
            memcpy(&half, texel + c * 2, 2);
            value = HalfToFloat(half);
            break;
        }
        case ChannelKind::Float32: memcpy(&value, texel + c * 4, 4); break;
        case ChannelKind::Other: break;
        }
        // Undoes the memory order: the BGRA8 bytes 0, 0, 255, 255 come out as red 1 and alpha 1.
        rgba[channels.order[c]] = value;
    }
}
}
