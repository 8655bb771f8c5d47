/*
 * Turns recorded draws into texels on the CPU. AddDraw snapshots the encoder's state and records a
 * closure; when that runs, Execute finds the twins, resolves the draw's range and targets, shades
 * vertices through a cache for each instance, and decides facing and culling for each triangle.
 * RasterizeTriangle then walks the pixels, and each fragment goes through coverage, interpolation,
 * the fragment twin, the depth and stencil tests and blending. Triangles have to reach the pixel
 * loop with positive area, because the edge tests and the tie rule assume that corner order.
 */
#include "Platform/Metal/MetalDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

// Draws whose vertex and fragment functions have twins, rasterized on the CPU: triangles and
// triangle strips, pixel centres with a tie rule that covers a shared edge once, perspective-
// correct varyings, depth and stencil tests as the depth-stencil state says, blending and the
// write mask of colour attachment 0; every sample of a covered texel gets the same value.
namespace plat
{
namespace
{
// The incoming value is on the left, so less passes when 0.25 meets a stored 0.5. Stencil values
// come through here too; eight-bit integers are exact as floats. A function number outside the
// list passes like Always.
bool Compare(uint32_t function, float value, float stored)
{
    switch (function)
    {
    case kMTLCompareFunctionNever: return false;
    case kMTLCompareFunctionLess: return value < stored;
    case kMTLCompareFunctionEqual: return value == stored;
    case kMTLCompareFunctionLessEqual: return value <= stored;
    case kMTLCompareFunctionGreater: return value > stored;
    case kMTLCompareFunctionNotEqual: return value != stored;
    case kMTLCompareFunctionGreaterEqual: return value >= stored;
    default: return true;
    }
}

// Operations 3 and 4 stop at 255 and 0, while 6 and 7 wrap: 255 + 1 becomes 0 and 0 - 1 becomes
// 255. The casts cut the promoted int back to eight bits. An unknown operation keeps the value.
uint8_t StencilOp(uint32_t op, uint8_t value, uint8_t reference)
{
    switch (op)
    {
    case 1: return 0;
    case 2: return reference;
    case 3: return value == 255 ? 255 : uint8_t(value + 1);
    case 4: return value == 0 ? 0 : uint8_t(value - 1);
    case 5: return uint8_t(~value);
    case 6: return uint8_t(value + 1);
    case 7: return uint8_t(value - 1);
    default: return value;
    }
}

// Gives one channel's multiplier, with both colours as they were before blending. The colour
// factors 2, 3, 6 and 7 use the channel itself, so for channel 3 they equal the alpha factors.
float Factor(uint32_t factor, int channel, const float source[4], const float destination[4])
{
    switch (factor)
    {
    case 0: return 0.0f;
    case 1: return 1.0f;
    case 2: return source[channel];
    case 3: return 1.0f - source[channel];
    case 4: return source[3];
    case 5: return 1.0f - source[3];
    case 6: return destination[channel];
    case 7: return 1.0f - destination[channel];
    case 8: return destination[3];
    case 9: return 1.0f - destination[3];
    // For colour this is the smaller of source alpha and the room left in destination alpha: 0.75
    // over a destination of 0.5 gives 0.5. The alpha channel uses 1.
    case 10: return channel == 3 ? 1.0f : std::min(source[3], 1.0f - destination[3]);
    default: return 1.0f;
    }
}

// Both arguments arrive already multiplied by their factors. Operation 1 subtracts the destination
// from the source and 2 the other way round; an unknown operation adds.
float BlendOp(uint32_t op, float s, float d)
{
    switch (op)
    {
    case 1: return s - d;
    case 2: return d - s;
    case 3: return std::min(s, d);
    case 4: return std::max(s, d);
    default: return s + d;
    }
}

void FetchAttributes(const MTLVertexDescriptor* descriptor, const MTLTwinResources& buffers, uint32_t vertex, uint32_t instance,
    MTLTwinVertexIn& in)
{
    // Without a descriptor the attributes keep the caller's zeros, and a twin has to fetch its
    // data by vertexId from the bound buffers.
    if (descriptor == nullptr)
        return;
    // Sixteen is what MTLTwinVertexIn holds; descriptor entries from 16 on are not fetched.
    for (size_t a = 0; a < 16; ++a)
    {
        const MTLVertexAttributeDescriptor& attribute = descriptor->attributes[a];
        float* out = in.attributes[a];
        // The defaults go in first, so an attribute that is unset, unbound or out of range reads
        // (0, 0, 0, 1), and a two-component format keeps z 0 and w 1.
        out[0] = out[1] = out[2] = 0.0f;
        out[3] = 1.0f;
        const MTLVertexFormatInfo info = GetMTLVertexFormatInfo(attribute.format);
        if (info.components == 0 || attribute.bufferIndex >= 31)
            continue;
        const MTLVertexBufferLayoutDescriptor& layout = descriptor->layouts[attribute.bufferIndex];
        // Picks the element by step function: constant data uses element 0, per-instance data
        // moves on every stepRate instances (instance 5 at rate 2 reads element 2), and the rest
        // follows the vertex index. A rate of 0 stays on element 0 and avoids dividing by zero.
        const uint32_t element = layout.stepFunction == 0 ? 0 : layout.stepFunction == 2 ? (layout.stepRate != 0 ? instance / layout.stepRate : 0)
                                                                                         : vertex;
        const uint8_t* base = buffers.Buffer(int(attribute.bufferIndex));
        // Vertex 2 with stride 32 and attribute offset 16 starts at byte 80. The sum is made in
        // size_t so that a large index times the stride does not wrap at 32 bits.
        const size_t offset = size_t(element) * layout.stride + attribute.offset;
        // The whole attribute has to fit, not just its first byte; otherwise the defaults stay and
        // nothing outside the buffer is read.
        if (base == nullptr || offset + size_t(info.bytes) > buffers.BufferSize(int(attribute.bufferIndex)))
            continue;
        const uint8_t* p = base + offset;
        const int componentBytes = info.bytes / info.components;
        for (int c = 0; c < info.components; ++c)
        {
            const uint8_t* q = p + c * componentBytes;
            float value = 0.0f;
            if (info.kind == 0)
                memcpy(&value, q, 4);
            else if (info.kind == 1)
            {
                uint16_t half;
                memcpy(&half, q, 2);
                // Splits a half into sign, five exponent bits and ten mantissa bits, and moves the
                // sign straight to bit 31 of the float being built. Exponent 31 marks infinity or
                // NaN and needs the float's own all-ones exponent. Other nonzero exponents are
                // rebiased from 15 to 127 by adding 112, so 0x3C00 becomes 0x3F800000, which is
                // 1.0.
                const uint32_t sign = uint32_t(half & 0x8000) << 16, exponent = (half >> 10) & 0x1f, mantissa = half & 0x3ff;
                uint32_t bits = sign;
                if (exponent == 0x1f)
                    bits |= 0x7f800000 | (mantissa << 13);
                else if (exponent != 0)
                    bits |= ((exponent + 112) << 23) | (mantissa << 13);
                else if (mantissa != 0)
                {
                    // A subnormal half has no implicit leading one and is worth mantissa * 2^-24.
                    // Dividing by 1024 and then 16384 gives exactly that, and the float it
                    // produces is a normal one.
                    float small = float(mantissa) / 1024.0f / 16384.0f;
                    memcpy(&bits, &small, 4);
                    bits |= sign;
                }
                memcpy(&value, &bits, 4);
            }
            else if (componentBytes == 1)
                value = info.kind == 2 ? float(*q) : float(int8_t(*q));
            else if (componentBytes == 2)
            {
                uint16_t word;
                memcpy(&word, q, 2);
                value = info.kind == 2 ? float(word) : float(int16_t(word));
            }
            else
            {
                uint32_t word;
                memcpy(&word, q, 4);
                value = info.kind == 2 ? float(word) : float(int32_t(word));
            }
            if (info.normalized)
            {
                // Signed values divide by the largest positive one, so -128 / 127 falls just below
                // -1 and is held there. An unsigned byte of 255 gives exactly 1.
                const float range = componentBytes == 1 ? (info.kind == 2 ? 255.0f : 127.0f) : (info.kind == 2 ? 65535.0f : 32767.0f);
                value = std::max(value / range, -1.0f);
            }
            out[c] = value;
        }
    }
}

// One attachment reduced to the mip level, slice and depth plane being drawn. A null image means
// there is nothing to write, and callers test it before calling Texel. Holding the texture keeps
// its bytes alive and supplies the format.
struct Target
{
    std::shared_ptr<MTLTexture> texture;
    uint8_t* image = nullptr;
    uint32_t texelBytes = 0;
    uint32_t samples = 1;
    uint32_t width = 0, height = 0;

    uint8_t* Texel(uint32_t x, uint32_t y, uint32_t sample) const
    {
        // The samples of a texel lie side by side. At width 4 with 4 samples of 4 bytes, sample 2
        // of texel (1, 0) is at (1 * 4 + 2) * 4 = 24. Coordinates and sample must be in range;
        // nothing is checked here.
        return image + ((size_t(y) * width + x) * samples + sample) * texelBytes;
    }
};

Target TargetOf(const MTLRenderPassAttachmentDescriptor& attachment)
{
    Target target;
    if (!attachment.texture)
        return target;
    target.texture = attachment.texture;
    target.texelBytes = MTLPixelFormatBytesPerPixel(attachment.texture->PixelFormat());
    // Returns a fresh Target, not the partly filled one, so a format without a texel size looks
    // just like a missing attachment.
    if (target.texelBytes == 0)
        return Target();
    target.samples = attachment.texture->SampleCount();
    target.width = attachment.texture->LevelWidth(attachment.level);
    target.height = attachment.texture->LevelHeight(attachment.level);
    // The level and slice choose the image, and the depth plane then steps over whole images of
    // that level, which is how one plane of a 3D texture is reached.
    target.image = attachment.texture->Bytes() + attachment.texture->ImageOffset(attachment.level, attachment.slice) +
                   size_t(attachment.depthPlane) * attachment.texture->LevelBytesPerImage(attachment.level);
    return target;
}

// A shaded vertex in window space: x and y in pixels, z after the viewport's depth range. An invW
// of 0 marks one that cannot be projected, and its x, y and z are then meaningless.
struct Vertex
{
    MTLTwinVarying varying;
    float x = 0, y = 0, z = 0, invW = 1;
};

// Decides who owns a centre lying exactly on an edge. Two neighbours with the same orientation
// walk their shared edge in opposite directions, so just one of them passes: from (4,0) to (0,4)
// dy is 4 and the edge is owned, while the reverse has dy -4 and is not. This keeps blending from
// hitting such a pixel twice, or from missing it.
bool TieIncluded(float dx, float dy)
{
    return dy > 0.0f || (dy == 0.0f && dx < 0.0f);
}

// The elements, instances and first vertex a draw covers, read from its indirect buffer where it
// has one; false where that buffer is too short.
struct DrawRange
{
    uint32_t count = 0;
    uint32_t instances = 0;
    uint32_t first = 0;
    // A byte offset into the index buffer, unlike `first`, which counts vertices and is used by
    // draws without indices.
    size_t indexOffset = 0;
};

bool ResolveDrawRange(const MTLDrawRecord& draw, DrawRange& range)
{
    range.count = draw.indexed ? draw.indexCount : draw.vertexCount;
    range.instances = draw.instanceCount;
    range.first = draw.vertexStart;
    range.indexOffset = draw.indexBufferOffset;
    if (!draw.indirectBuffer)
        return true;
    uint32_t words[5] = {};
    // Indexed indirect arguments are five 32-bit words and the others four. The length is checked
    // against the right size, so a non-indexed record at the very end of its buffer is accepted.
    const size_t need = draw.indexed ? 20 : 16;
    if (draw.indirectBufferOffset + need > draw.indirectBuffer->Length())
        return false;
    memcpy(words, draw.indirectBuffer->Contents() + draw.indirectBufferOffset, need);
    range.count = words[0];
    range.instances = words[1];
    // Word 2 is a starting index, scaled here to bytes and added to the draw's own offset: 6 with
    // 16-bit indices adds 12. In a draw without indices the same word is the first vertex.
    if (draw.indexed)
        range.indexOffset += size_t(words[2]) * (draw.indexType == kMTLIndexTypeUInt32 ? 4 : 2);
    else
        range.first = words[2];
    return true;
}

// The vertex the draw's element `i` names; false where the index buffer ends before it.
bool VertexIndexOf(const MTLDrawRecord& draw, const DrawRange& range, uint32_t i, uint32_t& index)
{
    if (!draw.indexed)
    {
        index = range.first + i;
        return true;
    }
    const uint32_t indexBytes = draw.indexType == kMTLIndexTypeUInt32 ? 4 : 2;
    // With 16-bit indices and an offset of 12, element 3 is read at byte 18. The check below needs
    // the whole index inside the buffer, and on failure leaves `index` as it was.
    const size_t at = range.indexOffset + size_t(i) * indexBytes;
    if (!draw.indexBuffer || at + indexBytes > draw.indexBuffer->Length())
        return false;
    if (indexBytes == 4)
    {
        memcpy(&index, draw.indexBuffer->Contents() + at, 4);
        return true;
    }
    uint16_t value;
    memcpy(&value, draw.indexBuffer->Contents() + at, 2);
    index = value;
    return true;
}

// The vertex function's output for one vertex, placed in the viewport; one behind the eye
// (w <= 0) keeps an inverse w of 0.
Vertex ShadeVertex(const MTLDrawRecord& draw, const MTLVertexTwin& vertexTwin, uint32_t index, uint32_t instance)
{
    MTLTwinVertexIn in;
    in.vertexId = index;
    in.instanceId = instance;
    // The vertex stage's buffers serve twice: here they feed the described attributes, and below
    // the twin receives them directly for anything else it reads.
    FetchAttributes(draw.state.pipeline->descriptor.vertexDescriptor.get(), draw.state.vertex, index, instance, in);
    Vertex v;
    vertexTwin(in, draw.state.vertex, v.varying);
    const float w = v.varying.position[3];
    // Returning before the division avoids an infinite or mirrored position. The zero inverse is
    // what Execute looks for to drop the triangle.
    if (w <= 0.0f)
    {
        v.invW = 0.0f;
        return v;
    }
    const MTLViewport& viewport = draw.state.viewport;
    v.invW = 1.0f / w;
    const float nx = v.varying.position[0] * v.invW, ny = v.varying.position[1] * v.invW, nz = v.varying.position[2] * v.invW;
    // Maps -1..1 to the viewport, with y flipped because clip y points up and window y down. In a
    // 4x4 viewport at the origin, (-1, -1) lands on (0, 4) and (1, 1) on (4, 0).
    v.x = float(viewport.originX + (nx + 1.0) * 0.5 * viewport.width);
    v.y = float(viewport.originY + (1.0 - ny) * 0.5 * viewport.height);
    v.z = float(viewport.znear + nz * (viewport.zfar - viewport.znear));
    return v;
}

// Whether the pixel centre lies in the triangle (edges by the tie rule); `b` takes its
// unnormalized barycentric weights.
bool Covers(const Vertex* const v[3], float cx, float cy, float b[3])
{
    for (int k = 0; k < 3; ++k)
    {
        // Edge k runs between the two corners other than k, so its value is the weight of corner k
        // and grows towards that corner.
        const Vertex& a = *v[(k + 1) % 3];
        const Vertex& e = *v[(k + 2) % 3];
        const float dx = e.x - a.x, dy = e.y - a.y;
        // A cross product, positive on the inner side for a triangle of positive area. For corners
        // (0,4), (0,0), (4,0) and the centre (0.5, 0.5) the three values are 2, 12 and 2, and
        // their sum of 16 is the area value from Execute.
        b[k] = dx * (cy - a.y) - dy * (cx - a.x);
        // Written as a negated test so that a NaN from a broken position counts as outside. On
        // this early return `b` is only partly filled and must not be used.
        if (!(b[k] > 0.0f || (b[k] == 0.0f && TieIncluded(dx, dy))))
            return false;
    }
    return true;
}

// The varyings at the pixel centre, interpolated with perspective; `b` becomes the screen
// barycentrics over the triangle's area.
MTLTwinVarying InterpolateFragment(const Vertex* const v[3], float b[3], float area, float cx, float cy)
{
    // Varyings are not linear on the screen, but varying / w and 1 / w are, so each weight is
    // scaled by its corner's inverse w and divided by the sum. Halfway between corners with w 1
    // and 2 the weights are 0.5 and 0.25, which normalize to 2/3 and 1/3: the nearer corner counts
    // for more.
    float weights[3], sum = 0.0f;
    for (int k = 0; k < 3; ++k)
    {
        b[k] /= area;
        weights[k] = b[k] * v[k]->invW;
        sum += weights[k];
    }
    MTLTwinVarying fragment;
    for (int k = 0; k < 3; ++k)
        weights[k] /= sum;
    for (int slot = 0; slot < 8; ++slot)
        for (int c = 0; c < 4; ++c)
            fragment.values[slot][c] =
                weights[0] * v[0]->varying.values[slot][c] + weights[1] * v[1]->varying.values[slot][c] + weights[2] * v[2]->varying.values[slot][c];
    fragment.position[0] = cx;
    fragment.position[1] = cy;
    // Depth has already been divided by w and is linear on the screen, so it takes the plain
    // barycentrics and not the perspective weights.
    fragment.position[2] = b[0] * v[0]->z + b[1] * v[1]->z + b[2] * v[2]->z;
    // Gives back w itself, as the reciprocal of the interpolated 1 / w.
    fragment.position[3] = 1.0f / (b[0] * v[0]->invW + b[1] * v[1]->invW + b[2] * v[2]->invW);
    return fragment;
}

// What a draw writes into: the pass's targets, the pipeline's blend and the tests' state.
struct DrawTargets
{
    // The images may differ in sample count, and one that is not attached has a null image. The
    // pointers below refer into the draw's pipeline and depth-stencil state, so the record has to
    // outlive this struct.
    Target color, depth, stencil;
    bool depth32 = false;
    const MTLRenderPipelineColorAttachmentDescriptor* blend = nullptr;
    const MTLDepthStencilDescriptor* ds = nullptr;
    uint8_t stencilReference = 0;
};

// One sample's depth and stencil tests, each writing what its outcome asks; whether both pass.
bool TestDepthStencil(const DrawTargets& targets, const MTLStencilDescriptor* face, uint32_t px, uint32_t py, uint32_t s, float z)
{
    const Target& depth = targets.depth;
    const Target& stencil = targets.stencil;
    const MTLDepthStencilDescriptor* ds = targets.ds;
    bool depthPass = true;
    if (depth.image != nullptr && ds != nullptr && targets.depth32)
    {
        float stored;
        // The sample is limited to what the depth image has, so a single-sampled depth buffer can
        // serve a colour target with more samples.
        memcpy(&stored, depth.Texel(px, py, std::min(s, depth.samples - 1)), 4);
        depthPass = Compare(ds->depthCompareFunction, z, stored);
        if (depthPass && ds->depthWriteEnabled)
            memcpy(depth.Texel(px, py, std::min(s, depth.samples - 1)), &z, 4);
    }
    // A failed depth test does not return early, because its outcome still chooses a stencil
    // operation.
    bool stencilPass = true;
    if (stencil.image != nullptr && face != nullptr)
    {
        uint8_t* stored = stencil.Texel(px, py, std::min(s, stencil.samples - 1));
        const uint8_t reference = targets.stencilReference;
        // The read mask applies to both sides, so only the selected bits are compared. The stored
        // byte itself is not masked when an operation works on it.
        stencilPass = Compare(face->stencilCompareFunction, float(reference & face->readMask), float(*stored & face->readMask));
        // A stencil failure takes precedence; the depth result matters only once the stencil has
        // passed. The write mask then limits which bits change: 0x3C over a stored 0xA5 with mask
        // 0x0F leaves 0xAC.
        const uint32_t op = !stencilPass ? face->stencilFailureOperation : !depthPass ? face->depthFailureOperation
                                                                                      : face->depthStencilPassOperation;
        const uint8_t next = StencilOp(op, *stored, reference);
        *stored = uint8_t((*stored & ~face->writeMask) | (next & face->writeMask));
    }
    return depthPass && stencilPass;
}

// The fragment's colour blended into one sample of the colour target, under the write mask.
void BlendIntoSample(const Target& color, const MTLRenderPipelineColorAttachmentDescriptor& blend, uint32_t px, uint32_t py, uint32_t s, const float rgba[4])
{
    uint8_t* texel = color.Texel(px, py, s);
    float destination[4];
    // Decoded even when blending is off, since channels closed by the write mask take their value
    // from here.
    DecodeMTLTexel(color.texture->PixelFormat(), texel, destination);
    float result[4];
    for (int c = 0; c < 4; ++c)
    {
        if (!blend.blendingEnabled)
        {
            result[c] = rgba[c];
            continue;
        }
        const bool alpha = c == 3;
        // The alpha channel has its own factors and operation; red, green and blue share the other
        // set.
        const float sf = Factor(alpha ? blend.sourceAlphaBlendFactor : blend.sourceRGBBlendFactor, c, rgba, destination);
        const float df = Factor(alpha ? blend.destinationAlphaBlendFactor : blend.destinationRGBBlendFactor, c, rgba, destination);
        result[c] = BlendOp(alpha ? blend.alphaBlendOperation : blend.rgbBlendOperation, rgba[c] * sf, destination[c] * df);
    }
    // Write mask bits: red 8, green 4, blue 2, alpha 1.
    for (int c = 0; c < 4; ++c)
        if ((blend.writeMask & (8u >> c)) == 0)
            result[c] = destination[c];
    uint8_t bytes[kMTLMaxTexelBytes];
    // The whole texel is encoded again, masked channels included. If the encoded size is not the
    // target's texel size, the texel is left alone, which prevents a partial write or one that
    // runs into the next texel.
    const size_t size = EncodeMTLTexelInto(color.texture->PixelFormat(), result, bytes);
    if (size == color.texelBytes)
        memcpy(texel, bytes, size);
}

// The pixels of the scissor the triangle covers: each fragment the fragment function keeps goes
// through the tests and into the colour target, sample by sample.
void RasterizeTriangle(const MTLDrawRecord& draw, const MTLFragmentTwin& fragmentTwin, const DrawTargets& targets, const Vertex* const v[3],
    float area, bool front, const uint32_t bounds[4])
{
    // The triangle's bounding box limits the loop. Its lower side is rounded down and its upper
    // side up, then both are held to the bounds, whose right and bottom are exclusive.
    const float fx0 = std::min({v[0]->x, v[1]->x, v[2]->x}), fx1 = std::max({v[0]->x, v[1]->x, v[2]->x});
    const float fy0 = std::min({v[0]->y, v[1]->y, v[2]->y}), fy1 = std::max({v[0]->y, v[1]->y, v[2]->y});
    // Clamped while still a float, because converting a negative or oversized float to unsigned is
    // undefined. An x range of -2.3 to 5.2 within bounds 0 to 4 becomes pixels 0 to 3.
    const uint32_t x0 = uint32_t(std::clamp(std::floor(fx0), float(bounds[0]), float(bounds[2])));
    const uint32_t x1 = uint32_t(std::clamp(std::ceil(fx1), float(bounds[0]), float(bounds[2])));
    const uint32_t y0 = uint32_t(std::clamp(std::floor(fy0), float(bounds[1]), float(bounds[3])));
    const uint32_t y1 = uint32_t(std::clamp(std::ceil(fy1), float(bounds[1]), float(bounds[3])));
    const MTLDepthStencilDescriptor* ds = targets.ds;
    // The facing decided before the corners were reordered selects the stencil rules, so front and
    // back faces can count differently in one draw.
    const MTLStencilDescriptor* face = ds != nullptr ? (front ? ds->frontFaceStencil.get() : ds->backFaceStencil.get()) : nullptr;
    for (uint32_t py = y0; py < y1; ++py)
        for (uint32_t px = x0; px < x1; ++px)
        {
            const float cx = float(px) + 0.5f, cy = float(py) + 0.5f;
            float b[3];
            if (!Covers(v, cx, cy, b))
                continue;
            // This call divides `b` by the area in place, so the raw edge values are gone
            // afterwards.
            const MTLTwinVarying fragment = InterpolateFragment(v, b, area, cx, cy);
            float rgba[4];
            // The twin runs once per pixel, not per sample. When it discards, depth and stencil
            // stay untouched because the tests come later. When it returns true it must have set
            // all four channels, as `rgba` starts uninitialized.
            if (!fragmentTwin(fragment, draw.state.fragment, rgba))
                continue;
            // The tests run even without a colour image, once per pixel, so a depth-only pass
            // still fills its depth buffer.
            for (uint32_t s = 0; s < std::max(targets.color.samples, 1u); ++s)
                if (TestDepthStencil(targets, face, px, py, s, fragment.position[2]) && targets.color.image != nullptr)
                    BlendIntoSample(targets.color, *targets.blend, px, py, s, rgba);
        }
}

void Execute(const MTLDrawRecord& draw, const MTLRenderPassDescriptor& pass, MTLDevice& device)
{
    const MTLRenderPipelineState* pipeline = draw.state.pipeline.get();
    if (pipeline == nullptr || !pipeline->descriptor.vertexFunction || !pipeline->descriptor.fragmentFunction)
        return;
    // Looked up by function, so a twin registered for this exact source is preferred to one that
    // shares only the entry name. With either twin missing the draw has no effect and is not
    // counted.
    const MTLVertexTwin* vertexTwin = FindMTLVertexTwin(*pipeline->descriptor.vertexFunction);
    const MTLFragmentTwin* fragmentTwin = FindMTLFragmentTwin(*pipeline->descriptor.fragmentFunction);
    if (vertexTwin == nullptr || fragmentTwin == nullptr)
        return;
    if (draw.primitiveType != kMTLPrimitiveTypeTriangle && draw.primitiveType != kMTLPrimitiveTypeTriangleStrip)
        return;
    // Counted before the range and the targets are resolved, so a draw that is culled completely,
    // or whose indirect buffer is too short, still counts as executed.
    device.CountExecutedDraw();

    DrawRange range;
    if (!ResolveDrawRange(draw, range))
        return;
    DrawTargets targets;
    targets.color = TargetOf(pass.colorAttachments[0]);
    targets.depth = TargetOf(pass.depthAttachment);
    targets.stencil = TargetOf(pass.stencilAttachment);
    // The colour target sets the drawing size, and depth stands in where there is none. With
    // neither, both sizes are 0 and the draw ends here.
    const uint32_t width = targets.color.image != nullptr ? targets.color.width : targets.depth.width;
    const uint32_t height = targets.color.image != nullptr ? targets.color.height : targets.depth.height;
    if (width == 0 || height == 0)
        return;
    targets.blend = &pipeline->descriptor.colorAttachments[0];
    targets.ds = draw.state.depthStencil ? &draw.state.depthStencil->descriptor : nullptr;
    targets.depth32 = targets.depth.image != nullptr && targets.ds != nullptr && pass.depthAttachment.texture->PixelFormat() == kMTLPixelFormatDepth32Float;
    targets.stencilReference = uint8_t(draw.state.stencilReference);
    const MTLScissorRect& scissor = draw.state.scissor;
    // Left, top, right and bottom, each held to the target so that no texel outside the image is
    // addressed. A scissor lying wholly outside gives an empty range.
    const uint32_t bounds[4] = {std::min(scissor.x, width), std::min(scissor.y, height), std::min(scissor.x + scissor.width, width),
        std::min(scissor.y + scissor.height, height)};

    for (uint32_t instance = 0; instance < range.instances; ++instance)
    {
        // Shared corners are shaded once per instance; a new instance needs a new cache because
        // instanceId and per-instance attributes change the result. References into an
        // unordered_map survive later insertions, so the corner pointers taken below stay valid
        // while further corners are added.
        std::unordered_map<uint32_t, Vertex> cache;
        auto shade = [&](uint32_t index) -> const Vertex& {
            auto it = cache.find(index);
            if (it != cache.end())
                return it->second;
            return cache.emplace(index, ShadeVertex(draw, *vertexTwin, index, instance)).first->second;
        };
        const uint32_t count = range.count;
        // Incomplete groups are ignored: seven vertices make two list triangles. A strip of five
        // makes three, and the check for fewer than three keeps count - 2 from wrapping below
        // zero.
        const uint32_t triangles = draw.primitiveType == kMTLPrimitiveTypeTriangle ? count / 3 : (count >= 3 ? count - 2 : 0);
        for (uint32_t t = 0; t < triangles; ++t)
        {
            uint32_t corners[3] = {t * 3, t * 3 + 1, t * 3 + 2};
            if (draw.primitiveType == kMTLPrimitiveTypeTriangleStrip)
            {
                // Every second strip triangle swaps its last two corners, so the whole strip keeps
                // one orientation. Triangle 0 uses 0, 1, 2 and triangle 1 uses 1, 3, 2; without
                // this, culling would drop alternate triangles.
                corners[0] = t;
                corners[1] = (t & 1) != 0 ? t + 2 : t + 1;
                corners[2] = (t & 1) != 0 ? t + 1 : t + 2;
            }
            const Vertex* v[3];
            bool ok = true;
            for (int k = 0; k < 3 && ok; ++k)
            {
                uint32_t index = 0;
                ok = VertexIndexOf(draw, range, corners[k], index);
                if (ok)
                    v[k] = &shade(index);
            }
            // `ok` is tested first because the corner pointers are not all set when an index could
            // not be read. A triangle with any corner at w <= 0 is dropped whole, not cut at the
            // eye plane.
            if (!ok || v[0]->invW == 0.0f || v[1]->invW == 0.0f || v[2]->invW == 0.0f)
                continue;
            // Twice the signed area of the triangle. Zero means the corners lie on one line, and
            // skipping it also keeps the interpolation from dividing by zero.
            const float area = (v[1]->x - v[0]->x) * (v[2]->y - v[0]->y) - (v[1]->y - v[0]->y) * (v[2]->x - v[0]->x);
            if (area == 0.0f)
                continue;
            // Window y points down, so a positive area is clockwise on the screen.
            const bool clockwise = area > 0.0f;
            // Winding 0 treats clockwise triangles as front faces, other values counter-clockwise
            // ones. Cull mode 1 then drops fronts and 2 drops backs.
            const bool front = draw.state.winding == 0 ? clockwise : !clockwise;
            if ((draw.state.cullMode == 1 && front) || (draw.state.cullMode == 2 && !front))
                continue;
            // Reordered only after facing and culling are settled, since the swap reverses the
            // orientation they depend on. It makes the edge values positive inside, matching the
            // absolute area passed on.
            if (area < 0.0f)
                std::swap(v[1], v[2]);
            RasterizeTriangle(draw, *fragmentTwin, targets, v, std::fabs(area), front, bounds);
        }
    }
}
}

// Takes the record by value and fills in the encoder's current state, so later Set calls affect
// only later draws. The draw is logged here, at encoding, whether or not twins exist for it.
void MTLRenderCommandEncoder::AddDraw(MTLDrawRecord record)
{
    record.state = m_State;
    record.target = m_Descriptor.colorAttachments[0].texture;
    Device().LogDraw(record);
    m_Draws.push_back(record);
    MTLDevice* device = &Device();
    // The closure owns copies of the record and the pass, so it does not depend on the encoder or
    // its later state. The device is held by plain pointer and has to outlive the recorded work.
    // Indirect arguments and index data are read inside Execute, so contents written after
    // encoding but before the run are the ones used.
    Record([record, pass = m_Descriptor, device] { Execute(record, pass, *device); });
}
}
