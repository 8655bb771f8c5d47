/*
 * Translates engine render state, draws, compute dispatches and texture copies into Metal encoder
 * calls. State setters mostly just store a pointer or value and raise a dirty flag. PrepareDraw
 * then opens the pass, packs everything that shapes a pipeline into a key, fetches or builds the
 * pipeline, has BeforeDrawCall write and bind constants, and sends the dirty state. Draw methods
 * must see its ready result before they bind vertex streams and encode. Compute work shares the
 * command buffer and the constant buffer table, but runs on its own encoder, opened by
 * PrepareComputeDispatch or BeginComputeDispatch and closed by each dispatch.
 */
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/GfxDrawRecording.h"

#include "Platform/Metal/MetalDevice.h"
#include "Runtime/GfxDevice/metal/BufferMetal.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/metal/GpuProgramMetal.h"
#include "Runtime/GfxDevice/metal/MetalDynamicVBO.h"
#include "Runtime/GfxDevice/metal/RenderSurfaceMetal.h"
#include "Runtime/GfxDevice/metal/TexturesMetal.h"
#include "Runtime/Logging/Console.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderLab/ComputeShader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <algorithm>
#include <cstring>

namespace
{
// Engine compare functions 0-8 on Metal: depth is stored reversed.
const uint32_t kDepthCompare[9] = {7, 0, 4, 2, 6, 1, 5, 3, 7};
// Stencil values are not reversed, so codes 1 to 7 simply drop by one here: code 2 becomes Metal's
// 1 (less), while the depth table above turns the same code into 4 (greater). Codes 0 and 8 give 7
// (always) in both tables.
const uint32_t kStencilCompare[9] = {7, 0, 1, 2, 3, 4, 5, 6, 7};
// Indexed by the engine's factor code, with Metal's factor as the value. Ordinary alpha blending
// with source code 5 and destination code 10 becomes 4 (source alpha) and 5 (one minus source
// alpha).
const uint32_t kBlendFactor[11] = {0, 1, 6, 2, 7, 4, 3, 8, 9, 10, 5};
// Indexed by engine topology. Metal has no quad primitive, so topology 2 shares the triangle list
// with topology 0.
const uint32_t kPrimitive[6] = {plat::kMTLPrimitiveTypeTriangle, plat::kMTLPrimitiveTypeTriangleStrip, plat::kMTLPrimitiveTypeTriangle,
    plat::kMTLPrimitiveTypeLine, plat::kMTLPrimitiveTypeLineStrip, plat::kMTLPrimitiveTypePoint};
// Engine vertex format code -> the Metal format of dimension 2 (dimensions 3 and 4 follow);
// float and the 32-bit integers have a dimension-1 format one below.
const uint32_t kVertexFormatDim2[13] = {29, 25, 7, 7, 10, 19, 22, 1, 4, 13, 16, 37, 33};

// Out-of-range codes are clamped rather than rejected: -1 reads entry 0 and 12 reads entry 8. Both
// tables hold 7 (always) at those ends, so a bad code makes the test pass instead of hiding
// geometry.
uint32_t MapCompare(const uint32_t table[9], int value)
{
    return table[std::clamp(value, 0, 8)];
}

// An unknown factor falls back to 1, Metal's "one", so the colour it scales stays unchanged.
uint32_t MapBlendFactor(int value)
{
    return value >= 0 && value <= 10 ? kBlendFactor[value] : 1;
}

// The engine's operation codes 0 to 4 are passed through as Metal's own numbers; anything else
// becomes 0, which is add.
uint32_t MapBlendOp(int value)
{
    return value >= 0 && value <= 4 ? uint32_t(value) : 0;
}

uint32_t MapPrimitive(int topology)
{
    return topology >= 0 && topology <= 5 ? kPrimitive[topology] : plat::kMTLPrimitiveTypeTriangle;
}

// Returns 0, Metal's invalid vertex format, for a code or dimension it cannot express. Larger
// dimensions count up from the table's dimension-2 entry: code 0 with dimension 3 gives 29 + 1 =
// 30, three floats.
uint32_t MapVertexFormat(int code, int dimension)
{
    if (code < 0 || code > 12 || dimension < 1 || dimension > 4)
        return 0;
    // Just codes 0, 11 and 12 have a one-component format here; the other codes with dimension 1
    // come out as invalid.
    if (dimension == 1)
        return code == 0 ? 28 : code == 11 ? 36
                            : code == 12   ? 32
                                           : 0;
    return kVertexFormatDim2[code] + uint32_t(dimension - 2);
}

// Feeds the frame statistics, not the draw itself. Incomplete primitives are dropped: 7 vertices
// give 2 triangles in topology 0 and 5 in the strip of topology 1. The guards on strips keep the
// unsigned subtraction from wrapping when n is 0 or 1.
uint64_t PrimitiveCount(int topology, uint64_t n)
{
    switch (topology)
    {
    case 0: return n / 3;
    case 1: return n >= 2 ? n - 2 : 0;
    case 2: return 2 * (n / 4);
    case 3: return n / 2;
    case 4: return n >= 1 ? n - 1 : 0;
    case 5: return n;
    default: return 0;
    }
}

// True when the target writes all four channels and the source simply replaces the destination, so
// the attachment can keep its unblended defaults. A reduced write mask makes it false even with
// factors one and zero, because the mask is applied on the blending path of
// GetRenderPipelineState.
bool IsOpaqueDefault(const GfxBlendTargetState& entry)
{
    return entry.writeMask == 15 && entry.srcBlend == 1 && entry.dstBlend == 0 && entry.srcBlendAlpha == 1 &&
           entry.dstBlendAlpha == 0 && entry.blendOp == 0 && entry.blendOpAlpha == 0;
}

// The opaque handle the interface hands out for a compute program.
struct ComputeProgramRecord
{
    // Shared with m_ComputeCache, so the pipeline outlives the removal of its cache entry for as
    // long as this record holds it.
    std::shared_ptr<plat::MTLComputePipelineState> state;
    // Threads per threadgroup along x, y and z, taken from the end of the program's code by
    // CreateComputeProgram. Metal wants them at every dispatch, not in the pipeline.
    uint32_t threads[3] = {1, 1, 1};
};

// Valid only for handles made by CreateComputeProgram, which casts a record the other way. A null
// handle comes back as a null record, and the callers test for that.
ComputeProgramRecord* RecordOf(ComputeProgram* program)
{
    return reinterpret_cast<ComputeProgramRecord*>(program);
}

// The order matters: the position in this array is the first index of m_MatrixSlots, and
// WriteBuiltinMatrices writes by the same numbers, 0 for the world matrix up to 5 for
// view-projection. Reordering the names would send matrices to the wrong shader constants.
const char* const kBuiltinMatrixNames[6] = {"zizav_ObjectToWorld", "zizav_WorldToObject", "zizav_MatrixV", "zizav_MatrixInvV",
    "glstate_matrix_projection", "zizav_MatrixVP"};
}

// Hashes the raw memory of the key, so equal keys must be equal in each byte, padding included. A
// member added to the key must therefore always be initialised, or the same pipeline would be
// looked up under different hashes.
size_t GfxDeviceMetal::PipelineKeyHash::operator()(const PipelineKey& key) const
{
    // FNV-1a over the 32 key bytes.
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&key);
    uint64_t hash = 1469598103934665603ull;
    for (size_t i = 0; i < sizeof(key); ++i)
        hash = (hash ^ bytes[i]) * 1099511628211ull;
    return size_t(hash);
}

// Lexicographic order in which both ties must list the same members in the same sequence. A member
// left out would make two keys that differ only there equivalent, and one would be served the
// other's cached state.
bool GfxDeviceMetal::DepthStencilKey::operator<(const DepthStencilKey& other) const
{
    return std::tie(depth, stencil, invertProjection, hasDepth, hasStencil) <
           std::tie(other.depth, other.stencil, other.invertProjection, other.hasDepth, other.hasStencil);
}

void GfxDeviceMetal::InvalidateState()
{
    // Every new encoder invalidates: the engine's cull and backface settings stay, and are sent
    // again with the raster state.
    m_State.stateDirty = true;
    m_RasterDirty = m_DepthStencilDirty = true;
    // Forgets what was bound for the vertex stage (1) and the fragment stage (2), because a new
    // encoder starts with empty buffer tables.
    for (int stage = 1; stage <= 2; ++stage)
        for (BufferBinding& binding : m_BufferBindings[stage])
            binding = BufferBinding();
    m_ConstantBuffers.InvalidateBindings();
    // With no current pipeline remembered, the next draw or dispatch sends its pipeline again even
    // when it is the same object as before.
    m_CurrentPipeline.reset();
    m_CurrentComputePipeline.reset();
    // No valid reference equals -1, so the next SetStencilState gets past its early return. If a
    // draw comes first, PrepareDraw sends 0 in place of the negative value.
    m_StencilRef = -1;
}

void GfxDeviceMetal::SetInvertProjectionMatrix(bool invert)
{
    if (GetInvertProjectionMatrix() == invert)
        return;
    GfxThreadableDevice::SetInvertProjectionMatrix(invert);
    // Both groups depend on this flag: the front-facing winding is sent with the raster state, and
    // the depth-stencil key carries the flag because some devices need their stencil faces
    // swapped.
    m_RasterDirty = m_DepthStencilDirty = true;
}

// Raises no dirty flag, because the blend state pointer is part of the pipeline key that
// PrepareDraw builds for every draw. A changed pointer leads to another pipeline by itself.
void GfxDeviceMetal::SetBlendState(const DeviceBlendState* state)
{
    GfxDrawRecording::NoteBlend(state);
    m_Blend = state;
}

void GfxDeviceMetal::SetRasterState(const DeviceRasterState* state)
{
    // Recorded before the early return, so a recording also shows repeated sets. The comparison
    // below is by address: a state object whose contents changed in place would not be sent again.
    GfxDrawRecording::NoteRaster(state);
    if (state == m_Raster)
        return;
    m_Raster = state;
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetDepthState(const DeviceDepthState* state)
{
    GfxDrawRecording::NoteDepth(state);
    if (state == m_Depth)
        return;
    m_Depth = state;
    m_DepthStencilDirty = true;
}

void GfxDeviceMetal::SetStencilState(const DeviceStencilState* state, int stencilRef)
{
    GfxDrawRecording::NoteStencil(state, stencilRef);
    // State and reference share one dirty flag, and the reference goes to the encoder as a
    // separate value. Changing just the reference leaves the depth-stencil key the same, so
    // PrepareDraw gets the cached state object and sends it with the new number.
    if (state == m_Stencil && stencilRef == m_StencilRef)
        return;
    m_Stencil = state;
    m_StencilRef = stencilRef;
    m_DepthStencilDirty = true;
}

void GfxDeviceMetal::SetStencilReference(int stencilRef)
{
    SetStencilState(m_Stencil, stencilRef);
}

void GfxDeviceMetal::SetUserBackfaceMode(bool enable)
{
    if (GetUserBackfaceMode() == enable)
        return;
    GfxThreadableDevice::SetUserBackfaceMode(enable);
    m_RasterDirty = m_DepthStencilDirty = true;
}

void GfxDeviceMetal::SetBackfaceMode(bool backface)
{
    if (m_BackfaceMetal == backface)
        return;
    m_BackfaceMetal = backface;
    GfxThreadableDevice::SetBackfaceMode(backface);
    m_RasterDirty = m_DepthStencilDirty = true;
}

// A mode of -1 means no override, in which case PrepareDraw uses the cull mode of the raster
// state.
void GfxDeviceMetal::SetForceCullMode(int mode)
{
    if (m_ForcedCull == mode)
        return;
    m_ForcedCull = mode;
    GfxThreadableDevice::SetForceCullMode(mode);
    m_RasterDirty = true;
}

void GfxDeviceMetal::SetWireframe(bool wire)
{
    if (m_WireframeMetal == wire)
        return;
    m_WireframeMetal = wire;
    GfxThreadableDevice::SetWireframe(wire);
    m_RasterDirty = true;
}

// These values are added to the bias of the raster state when PrepareDraw sends it, so they do not
// replace it. The sum is negated there to suit reversed depth.
void GfxDeviceMetal::SetGlobalDepthBias(float bias, float slopeBias)
{
    GfxThreadableDevice::SetGlobalDepthBias(bias, slopeBias);
    m_DepthBias = bias;
    m_SlopeBias = slopeBias;
    m_RasterDirty = true;
}

// Does everything a draw needs short of vertex streams and the draw call. When no pipeline or
// encoder is available, ready stays as constructed and the caller must not encode. The key is
// returned as well, because the draw methods read the first vertex buffer index and the
// missing-channel bit from its packed field.
GfxDeviceMetal::PreparedDraw GfxDeviceMetal::PrepareDraw(VertexDeclaration* declaration, const VertexStreamSource* streams,
    int streamCount, uint32_t channels)
{
    PreparedDraw result;
    // Must come before the key is built: the attachments of the open pass decide the target
    // formats, and Metal rejects a pipeline whose formats or sample count differ from those of its
    // pass.
    EnsureRenderPass();
    PipelineKey& key = result.key;
    key.vertexProgram = m_Programs[1];
    key.fragmentProgram = m_Programs[2];
    key.declaration = declaration;
    key.blend = m_Blend;
    key.inputRemap = m_InputRemap;
    key.outputRemap = m_OutputRemap;
    for (int s = 0; s < std::min(streamCount, 4); ++s)
        key.strides[s] = uint8_t(std::min<uint32_t>(streams[s].stride, 255));
    const plat::MTLRenderPassDescriptor* pass = m_Command.passDescriptor.get();
    const bool hasDepth = pass != nullptr && pass->depthAttachment.texture != nullptr;
    const bool hasStencil = pass != nullptr && pass->stencilAttachment.texture != nullptr;
    // A negative index says the formats of the current targets have not been looked up yet. Once
    // found, the index serves the following draws without touching the attachments again.
    if (m_TargetFormatIndex < 0)
    {
        // The formats of the pass as it was opened, so the pipeline matches its attachments.
        TargetFormats formats;
        if (pass != nullptr)
        {
            formats.count = uint8_t(std::clamp(m_Targets.colorCount, 0, 8));
            for (int i = 0; i < formats.count; ++i)
                if (pass->colorAttachments[size_t(i)].texture)
                    formats.color[i] = uint16_t(pass->colorAttachments[size_t(i)].texture->PixelFormat());
            formats.depth = hasDepth ? uint16_t(pass->depthAttachment.texture->PixelFormat()) : 0;
            formats.stencil = hasStencil ? uint16_t(pass->stencilAttachment.texture->PixelFormat()) : 0;
            // A depth-only pass has no first colour texture, so its sample count comes from the
            // depth texture. With neither, one sample is assumed.
            const plat::MTLTexture* first = pass->colorAttachments[0].texture ? pass->colorAttachments[0].texture.get()
                                                                              : pass->depthAttachment.texture.get();
            formats.samples = uint8_t(first != nullptr ? first->SampleCount() : 1);
        }
        auto found = m_TargetFormatSets.find(formats);
        if (found == m_TargetFormatSets.end())
        {
            // Map and vector grow together: the map gives each distinct set of formats its
            // position in the vector. The key can then carry a small index, which
            // GetRenderPipelineState turns back into formats.
            found = m_TargetFormatSets.emplace(formats, int(m_TargetFormats.size())).first;
            m_TargetFormats.push_back(formats);
        }
        m_TargetFormatIndex = found->second;
    }
    // Set when the draw asks for a channel that the declaration does not supply. Such a channel
    // reads m_DefaultVertexStream, which the draw methods bind when this bit is set. Without a
    // declaration the mask is 0, so draws without geometry never need it.
    uint32_t missing = 0;
    const VertexDeclarationMetal* metal = static_cast<const VertexDeclarationMetal*>(declaration);
    const uint32_t mask = metal != nullptr ? channels & 0xFF : 0;
    for (int c = 0; c < 8; ++c)
        if ((mask & (1u << c)) != 0 && metal->layout.channels[c].dimension == 0)
            missing = 1;
    const uint32_t first = m_Programs[1] != nullptr ? m_Programs[1]->firstVertexBufferIndex : 0;
    // Bit 0 is the missing flag, bits 1 to 5 the first vertex buffer index, bits 6 to 13 the
    // channel mask and bits 14 to 21 the format index. Missing 1, first 3, mask 5 and format 2
    // give 1 + 6 + 320 + 32768 = 33095. GetRenderPipelineState and the draw methods unpack it with
    // the same shifts, so all of them must change together.
    key.packed = missing | (mask << 6) | (uint32_t(m_TargetFormatIndex & 0xFF) << 14) | ((first & 0x1F) << 1);
    std::shared_ptr<plat::MTLRenderPipelineState> state = GetRenderPipelineState(key);
    if (!state)
        return result;
    // Runs only once a pipeline exists, so a draw that cannot happen uploads no constants. The
    // encoder is fetched after it, because BeforeDrawCall ensures the render pass again.
    BeforeDrawCall();
    plat::MTLRenderCommandEncoder* encoder = m_Command.renderEncoder.get();
    if (encoder == nullptr)
        return result;
    if (state != m_CurrentPipeline)
    {
        encoder->SetRenderPipelineState(state);
        m_CurrentPipeline = state;
    }
    if (m_DepthStencilDirty)
    {
        m_DepthStencilDirty = false;
        DepthStencilKey dsKey;
        dsKey.depth = m_Depth;
        dsKey.stencil = m_Stencil;
        dsKey.invertProjection = GetInvertProjectionMatrix() ? 1 : 0;
        dsKey.hasDepth = hasDepth ? 1 : 0;
        dsKey.hasStencil = hasStencil ? 1 : 0;
        std::shared_ptr<plat::MTLDepthStencilState> ds = GetDepthStencilState(dsKey);
        if (hasDepth)
            encoder->SetDepthStencilState(ds);
        // The reference is not part of the Metal state object, so it is sent separately. The -1
        // left by InvalidateState becomes 0 instead of a huge unsigned number.
        encoder->SetStencilReferenceValue(uint32_t(std::max(m_StencilRef, 0)));
    }
    // With no raster state set yet the flag stays raised, so the values go out with the first draw
    // that has one.
    if (m_RasterDirty && m_Raster != nullptr)
    {
        m_RasterDirty = false;
        const GfxRasterState& raster = m_Raster->sourceState;
        const int cull = m_ForcedCull != -1 ? m_ForcedCull : raster.cullMode;
        encoder->SetCullMode(uint32_t(std::clamp(cull, 0, 2)));
        // Each of the three flags reverses the winding, and two of them cancel out: inverted
        // projection plus user backface gives 1 ^ 1 ^ 0 = 0 (clockwise), while one or all three
        // give 1 (counterclockwise).
        encoder->SetFrontFacingWinding(uint32_t((GetInvertProjectionMatrix() ? 1 : 0) ^ (GetUserBackfaceMode() ? 1 : 0) ^ (m_BackfaceMetal ? 1 : 0)));
        // Negated because depth is stored reversed: a raster bias of 1 and a global bias of 2 are
        // sent as -3. The last argument, 0, leaves the bias unclamped.
        encoder->SetDepthBias(-(float(raster.depthBias) + m_DepthBias), -(raster.slopeScaledDepthBias + m_SlopeBias), 0.0f);
        // Metal's mode 1 clamps depth instead of clipping, so a raster state with clipping off
        // sends 1.
        encoder->SetDepthClipMode(raster.depthClip == 0 ? 1 : 0);
        encoder->SetTriangleFillMode(m_WireframeMetal ? 1 : 0);
    }
    result.ready = true;
    return result;
}

// Builds the pipeline from the key and what the key refers to. Anything new that influences the
// descriptor must enter the key too, or a cached pipeline would be returned for a draw that needs
// another. With either program missing it returns null and caches nothing.
std::shared_ptr<plat::MTLRenderPipelineState> GfxDeviceMetal::GetRenderPipelineState(const PipelineKey& key)
{
    auto found = m_PipelineCache.find(key);
    if (found != m_PipelineCache.end())
        return found->second;
    GpuProgramMetal* vertex = const_cast<GpuProgramMetal*>(static_cast<const GpuProgramMetal*>(key.vertexProgram));
    GpuProgramMetal* fragment = const_cast<GpuProgramMetal*>(static_cast<const GpuProgramMetal*>(key.fragmentProgram));
    if (vertex == nullptr || fragment == nullptr)
        return nullptr;
    const int formatIndex = int((key.packed >> 14) & 0xFF);
    const TargetFormats formats = size_t(formatIndex) < m_TargetFormats.size() ? m_TargetFormats[size_t(formatIndex)] : TargetFormats();
    const DeviceBlendState* blendState = static_cast<const DeviceBlendState*>(key.blend);
    plat::MTLRenderPipelineDescriptor descriptor;
    descriptor.depthAttachmentPixelFormat = formats.depth;
    descriptor.stencilAttachmentPixelFormat = formats.stencil;
    descriptor.sampleCount = formats.samples;
    // Alpha to coverage needs several samples to spread the coverage over, so it stays off for
    // single-sampled targets even if the blend state asks for it.
    descriptor.alphaToCoverageEnabled = blendState != nullptr && formats.samples >= 2 && blendState->sourceState.alphaToMask != 0;
    for (int i = 0; i < formats.count; ++i)
    {
        plat::MTLRenderPipelineColorAttachmentDescriptor& attachment = descriptor.colorAttachments[size_t(i)];
        attachment.pixelFormat = formats.color[i];
        if (formats.color[i] == 0 || blendState == nullptr)
            continue;
        const GfxBlendState& blend = blendState->sourceState;
        // Without separate blending per target, entry 0 applies to all colour targets.
        const GfxBlendTargetState& entry = blend.renderTargets[blend.separateMRTBlend != 0 ? i : 0];
        if (IsOpaqueDefault(entry))
            continue;
        // Metal does not accept a pipeline that blends into a format without blending support.
        // Leaving blending off for that target keeps the rest of the pipeline usable, and because
        // the result is cached the message does not repeat on every draw.
        if (!IsMetalBlendableFormat(formats.color[i]))
        {
            ConsolePrintf("Metal: Blending not supported for format %d\n", int(formats.color[i]));
            continue;
        }
        attachment.blendingEnabled = true;
        attachment.rgbBlendOperation = MapBlendOp(entry.blendOp);
        attachment.alphaBlendOperation = MapBlendOp(entry.blendOpAlpha);
        attachment.sourceRGBBlendFactor = MapBlendFactor(entry.srcBlend);
        attachment.sourceAlphaBlendFactor = MapBlendFactor(entry.srcBlendAlpha);
        attachment.destinationRGBBlendFactor = MapBlendFactor(entry.dstBlend);
        attachment.destinationAlphaBlendFactor = MapBlendFactor(entry.dstBlendAlpha);
        attachment.writeMask = entry.writeMask;
    }
    // The vertex function always takes the identity remaps; just the fragment function is
    // specialised by the remaps in the key.
    descriptor.vertexFunction = vertex->GetFunction(kMetalIdentityRemap, kMetalIdentityRemap);
    descriptor.fragmentFunction = fragment->GetFunction(key.inputRemap, key.outputRemap);
    if (!fragment->label.empty())
        descriptor.label = fragment->label;
    auto layout = std::make_shared<plat::MTLVertexDescriptor>();
    const uint32_t first = (key.packed >> 1) & 0x1F;
    const uint32_t mask = (key.packed >> 6) & 0xFF;
    const VertexDeclarationMetal* declaration = static_cast<const VertexDeclarationMetal*>(key.declaration);
    // Slots 0 to 3 stand for the vertex streams and slot 4 for the default stream. Layouts are
    // written below only for slots that some attribute really reads.
    bool used[5] = {};
    for (int c = 0; c < 8; ++c)
    {
        if ((mask & (1u << c)) == 0)
            continue;
        VertexChannelInfo channel = declaration != nullptr ? declaration->layout.channels[c] : VertexChannelInfo();
        // A requested channel that the declaration lacks becomes four floats at offset 0 of slot
        // 4, the default stream, so the shader input still has a source.
        if (channel.dimension == 0)
            channel = VertexChannelInfo {4, 0, 0, 4};
        const int attribute = vertex->channelToAttribute[c];
        // A negative attribute means the vertex program does not read this channel. Metal's buffer
        // table ends at index 30, so a stream that would land beyond it is left out.
        if (attribute < 0 || first + channel.stream >= 31)
            continue;
        plat::MTLVertexAttributeDescriptor& out = layout->attributes[size_t(attribute)];
        out.format = MapVertexFormat(channel.format, channel.dimension);
        out.offset = channel.offset;
        out.bufferIndex = first + channel.stream;
        used[std::min<int>(channel.stream, 4)] = true;
    }
    for (uint32_t s = 0; s < 4; ++s)
    {
        if (key.strides[s] == 255 || !used[s] || first + s >= 31)
            continue;
        plat::MTLVertexBufferLayoutDescriptor& out = layout->layouts[first + s];
        // A stream with stride 0 holds one value for all vertices. It gets the constant step
        // function with step rate 0 and a stride of 16, while ordinary streams advance once per
        // vertex with their own stride.
        out.stride = key.strides[s] != 0 ? key.strides[s] : 16;
        out.stepFunction = out.stepRate = key.strides[s] != 0 ? 1 : 0;
    }
    // The default stream is one 16-byte value, four floats, read by every vertex through the
    // constant step function.
    if (used[4] && first + 4 < 31)
        layout->layouts[first + 4] = {16, 0, 0};
    descriptor.vertexDescriptor = layout;
    std::string error;
    std::shared_ptr<plat::MTLRenderPipelineState> state = m_Device->NewRenderPipelineState(descriptor, &error);
    if (!state)
        ConsolePrintf("Metal: Error creating pipeline state (%s): %s\n%s", vertex->label.c_str(), error.c_str(), "");
    // A failed build is stored as null too, so the same key is not compiled and reported again on
    // each draw. DestroyGpuProgram clears such entries along with the good ones.
    m_PipelineCache[key] = state;
    return state;
}

std::shared_ptr<plat::MTLDepthStencilState> GfxDeviceMetal::GetDepthStencilState(const DepthStencilKey& key)
{
    auto found = m_DepthStencilCache.find(key);
    if (found != m_DepthStencilCache.end())
        return found->second;
    const DeviceDepthState* depthState = static_cast<const DeviceDepthState*>(key.depth);
    const DeviceStencilState* stencilState = static_cast<const DeviceStencilState*>(key.stencil);
    // A face whose descriptor stays null has no stencil test. That is the case for both when the
    // state is absent or disabled, or when the pass has no stencil attachment.
    std::shared_ptr<plat::MTLStencilDescriptor> front, back;
    if (stencilState != nullptr && stencilState->sourceState.stencilEnable != 0 && key.hasStencil != 0)
    {
        const GfxStencilState& s = stencilState->sourceState;
        // Builds the descriptor of one face. Masking with 7 keeps an operation code within Metal's
        // eight stencil operations; both faces share the read and write masks.
        auto face = [&](int compare, int pass, int fail, int depthFail) {
            auto descriptor = std::make_shared<plat::MTLStencilDescriptor>();
            descriptor->stencilCompareFunction = MapCompare(kStencilCompare, compare);
            descriptor->stencilFailureOperation = uint32_t(fail & 7);
            descriptor->depthFailureOperation = uint32_t(depthFail & 7);
            descriptor->depthStencilPassOperation = uint32_t(pass & 7);
            descriptor->readMask = s.readMask;
            descriptor->writeMask = s.writeMask;
            return descriptor;
        };
        if (s.stencilFuncFront != 0)
            front = face(s.stencilFuncFront, s.stencilPassOpFront, s.stencilFailOpFront, s.stencilZFailOpFront);
        if (s.stencilFuncBack != 0)
            back = face(s.stencilFuncBack, s.stencilPassOpBack, s.stencilFailOpBack, s.stencilZFailOpBack);
    }
    plat::MTLDepthStencilDescriptor descriptor;
    const GfxDepthState depth = depthState != nullptr ? depthState->sourceState : GfxDepthState();
    descriptor.depthCompareFunction = MapCompare(kDepthCompare, depth.depthFunc);
    // Depth writes are switched off when the pass has no depth attachment, which is why hasDepth
    // belongs to the key.
    descriptor.depthWriteEnabled = depth.depthWrite != 0 && key.hasDepth != 0;
    // On devices with this capability flag an inverted projection exchanges the two faces, so the
    // descriptors are swapped to match. For that reason the projection flag is part of the key.
    if (GetGraphicsCaps().metal.swapsStencilFaces && key.invertProjection != 0)
        std::swap(front, back);
    descriptor.frontFaceStencil = front;
    descriptor.backFaceStencil = back;
    descriptor.label = "DepthState_#" + std::to_string(m_DepthStencilLabel++);
    std::shared_ptr<plat::MTLDepthStencilState> state = m_Device->NewDepthStencilState(descriptor);
    m_DepthStencilCache[key] = state;
    return state;
}

std::shared_ptr<plat::MTLComputePipelineState> GfxDeviceMetal::GetComputePipelineState(const std::shared_ptr<plat::MTLFunction>& function)
{
    auto found = m_ComputeCache.find(function.get());
    if (found != m_ComputeCache.end())
        return found->second.second;
    std::string error;
    std::shared_ptr<plat::MTLComputePipelineState> state = m_Device->NewComputePipelineState(function, &error);
    if (!state)
        ConsolePrintf("Metal: Error creating compute pipeline state: %s\n%s\n", error.c_str(), "");
    // The cache is keyed by the function's address, so the function itself is kept next to its
    // pipeline. If it were released, a new function could get the same address and be given the
    // wrong pipeline. Failures are cached as null as well.
    m_ComputeCache[function.get()] = {function, state};
    return state;
}

// Types 23 and 24 are built here; other types go to the base class. The parameters in output must
// already be filled in, because their buffer counts are read below.
GpuProgram* GfxDeviceMetal::CreateGpuProgram(int programType, const GpuProgramSource& source, CreateGpuProgramOutput& output)
{
    if (programType != 23 && programType != 24)
        return GfxThreadableDevice::CreateGpuProgram(programType, source, output);
    GpuProgramMetal* program = new GpuProgramMetal(*this, programType, reinterpret_cast<const uint8_t*>(source.text.data()), source.text.size());
    // Vertex streams share Metal's buffer table with constant buffers and other shader buffers, so
    // they start right after them: two constant buffers and one buffer parameter put stream 0 at
    // index 3. The remainder keeps the number within the five bits it has in the pipeline key.
    program->firstVertexBufferIndex = uint32_t(output.parameters.GetConstantBuffers().size() + output.parameters.GetBufferParams().size()) % 32;
    output.channelMask = program->channelMask;
    return program;
}

bool GfxDeviceMetal::IsShaderActive(int stage) const
{
    return stage >= 0 && stage < 6 && m_Programs[stage] != nullptr;
}

void GfxDeviceMetal::DestroySubProgram(void* parameters)
{
    delete static_cast<GpuProgramParameters*>(parameters);
}

void GfxDeviceMetal::DestroyGpuProgram(GpuProgram* program)
{
    if (program == nullptr)
        return;
    // Pipelines are keyed by program address. If they stayed, a later program allocated at the
    // same address would match the old key and draw with the destroyed program's functions.
    for (auto it = m_PipelineCache.begin(); it != m_PipelineCache.end();)
    {
        if (it->first.vertexProgram == program || it->first.fragmentProgram == program)
            it = m_PipelineCache.erase(it);
        else
            ++it;
    }
    // Clears the program from each stage it is bound to before it is deleted, so no later draw or
    // parameter update reaches freed memory.
    for (int stage = 0; stage < 6; ++stage)
        if (m_Programs[stage] == program)
        {
            m_Programs[stage] = nullptr;
            m_ProgramParameters[stage] = nullptr;
        }
    // Programs of this backend's class are deleted here; the rest go back to the base class, which
    // also created them in CreateGpuProgram.
    if (dynamic_cast<GpuProgramMetal*>(program) != nullptr)
        delete program;
    else
        GfxThreadableDevice::DestroyGpuProgram(program);
}

// The label is copied into a pipeline when that pipeline is built, so naming a program after its
// first draw does not rename pipelines already cached.
void GfxDeviceMetal::SetGpuProgramName(GpuProgram* program, const char* name)
{
    if (GpuProgramMetal* metal = dynamic_cast<GpuProgramMetal*>(program); metal != nullptr && name != nullptr)
        metal->label = name;
}

void GfxDeviceMetal::UpdateConstantBuffer(int name, int size, const void* data, uint32_t)
{
    if (data == nullptr)
        return;
    // Entries are found by name and size together. A buffer that no bound program declares has no
    // entry, and the update is dropped.
    const int entry = m_ConstantBuffers.Find(name, uint32_t(size));
    if (entry >= 0)
        m_ConstantBuffers.Write(entry, 0, data, size_t(size));
}

void GfxDeviceMetal::UpdateConstantBufferBindings(const ConstantBufferBinding* oldBindings, const ConstantBufferBinding* newBindings,
    int count, int)
{
    if (oldBindings == nullptr || newBindings == nullptr)
        return;
    for (int i = 0; i < count; ++i)
        m_ConstantBuffers.ResizeEntry(oldBindings[i].id, uint32_t(oldBindings[i].size), uint32_t(newBindings[i].size));
}

// The steps depend on each other: entries are registered for the stages first, then parameter
// values are written into them, and last the matrix table is resolved against them. Clearing the
// entries invalidates earlier entry numbers, so the matrix table has to be rebuilt with every
// program change.
void GfxDeviceMetal::SetProgramsInternal(GpuProgram* const programs[], const GpuProgramParameters* const parameters[],
    const uint8_t* const parameterBuffers[])
{
    EnsureRenderPass();
    m_ConstantBuffers.ClearEntries();
    for (int stage = 1; stage <= 5; ++stage)
    {
        // A program of another class, or one that is not supported, is treated as no program.
        // PrepareDraw then finds no pipeline when the vertex or fragment stage is affected, and
        // the draw is skipped.
        GpuProgramMetal* program = programs != nullptr ? dynamic_cast<GpuProgramMetal*>(programs[stage]) : nullptr;
        if (program != nullptr && !program->IsSupported())
            program = nullptr;
        m_Programs[stage] = program;
        m_ProgramParameters[stage] = program != nullptr && parameters != nullptr ? parameters[stage] : nullptr;
        if (program == nullptr || m_ProgramParameters[stage] == nullptr)
            continue;
        const std::vector<GpuProgramParameters::ConstantBuffer>& buffers = m_ProgramParameters[stage]->GetConstantBuffers();
        // A buffer without an explicit bind index takes its position in the list as its index.
        for (size_t i = 0; i < buffers.size(); ++i)
            m_ConstantBuffers.AddEntry(buffers[i].nameID, uint32_t(buffers[i].size), buffers[i].bindKind == 1, stage,
                buffers[i].bindIndex >= 0 ? buffers[i].bindIndex : int(i));
    }
    if (GfxDrawRecording::IsEnabled())
        GfxDrawRecording::NoteProgram(m_Programs[1] != nullptr ? m_Programs[1]->label : std::string());
    for (int stage = 1; stage <= 5; ++stage)
        if (m_Programs[stage] != nullptr && m_ProgramParameters[stage] != nullptr && parameterBuffers != nullptr && parameterBuffers[stage] != nullptr)
            m_Programs[stage]->ApplyParameters(*m_ProgramParameters[stage], parameterBuffers[stage]);
    UpdateMatrixTable();
    ++m_FrameStats.counters[FrameStats::kShaderSwitches];
    // Sets the view bit and the projection bit, because the new entries have not received these
    // matrices yet. The next draw writes both, and the view-projection matrix with them.
    m_MatrixChangeMask = 3;
}

void GfxDeviceMetal::SetShadersThreadable(GpuProgram* const programs[], const GpuProgramParameters* const parameters[],
    const uint8_t* const parameterBuffers[])
{
    SetProgramsInternal(programs, parameters, parameterBuffers);
}

// Finds, for each builtin matrix and stage, the constant buffer entry and byte offset where it
// belongs, so WriteBuiltinMatrices can copy without searching by name. The result holds only until
// the entries are cleared again.
void GfxDeviceMetal::UpdateMatrixTable()
{
    static int ids[6] = {};
    // Property ids are looked up once, on the first call; the static initialiser then never runs
    // again.
    static const bool resolved = [] {
        for (int k = 0; k < 6; ++k)
            ids[k] = ShaderLab::FastPropertyName(kBuiltinMatrixNames[k]).index;
        return true;
    }();
    (void)resolved;
    for (int k = 0; k < 6; ++k)
        for (int stage = 0; stage < 6; ++stage)
        {
            MatrixSlot& slot = m_MatrixSlots[k][stage];
            slot = MatrixSlot();
            const GpuProgramParameters* parameters = stage >= 1 ? m_ProgramParameters[stage] : nullptr;
            if (parameters == nullptr)
                continue;
            const std::vector<GpuProgramParameters::ConstantBuffer>& buffers = parameters->GetConstantBuffers();
            for (const GpuProgramParameters::ConstantBuffer& buffer : buffers)
            {
                // Accepts a parameter with the right name if it is flagged as a matrix or is 4 by
                // 4, so an unrelated value sharing the name is ignored. The search ends at the
                // first buffer that yields an entry.
                for (const GpuProgramParameters::ValueParameter& value : buffer.values)
                    if (value.nameID == ids[k] && ((value.flags & 1) != 0 || (value.rows == 4 && value.columns == 4)))
                    {
                        slot.entry = m_ConstantBuffers.Find(buffer.nameID, uint32_t(buffer.size));
                        slot.offset = value.location;
                    }
                if (slot.entry >= 0)
                    break;
            }
            int builtin = -1;
            // Fallback for programs that list the matrix among their builtin slots instead of as a
            // plain value. The first cbOffset element serves as an index into the buffer list, so
            // it is checked against the list's size.
            if (slot.entry < 0 && FindBuiltinMatrixParam(kBuiltinMatrixNames[k], &builtin))
            {
                const GpuProgramParameters::BuiltinMatrixSlot& matrix = parameters->GetBuiltinMatrixSlot(builtin);
                if (matrix.location >= 0 && matrix.cbOffset[0] >= 0 && size_t(matrix.cbOffset[0]) < buffers.size())
                {
                    const GpuProgramParameters::ConstantBuffer& buffer = buffers[size_t(matrix.cbOffset[0])];
                    slot.entry = m_ConstantBuffers.Find(buffer.nameID, uint32_t(buffer.size));
                    slot.offset = matrix.location;
                }
            }
        }
}

// Runs before each draw. The world matrix is written every time, while view and projection go out
// only when m_MatrixChangeMask says they changed. Code that changes those matrices must set the
// mask, or shaders keep reading the old ones.
void GfxDeviceMetal::WriteBuiltinMatrices()
{
    auto write = [this](int k, const Matrix4x4f& matrix) {
        for (int stage = 0; stage < 6; ++stage)
        {
            const MatrixSlot& slot = m_MatrixSlots[k][stage];
            if (slot.entry >= 0 && slot.offset >= 0)
                m_ConstantBuffers.Write(slot.entry, uint32_t(slot.offset), matrix.GetPtr(), 64);
        }
    };
    auto any = [this](int k) {
        for (int stage = 0; stage < 6; ++stage)
            if (m_MatrixSlots[k][stage].entry >= 0)
                return true;
        return false;
    };
    if (m_WorldViewDirty)
    {
        m_WorldViewMatrix = m_BuiltinParamValues->matrices[kShaderMatView] * m_WorldMatrix;
        m_WorldViewDirty = false;
    }
    write(0, m_WorldMatrix);
    // Inverting a full matrix costs much more than copying one, so it is done only when a bound
    // stage reads the inverse.
    if (any(1))
    {
        Matrix4x4f inverse;
        Matrix4x4f::InvertFull(m_WorldMatrix, inverse);
        write(1, inverse);
    }
    // Bit 0 stands for the view matrix and its inverse, bit 1 for the projection. The combined
    // matrix depends on both, so either bit rewrites it: a mask of 2 writes slots 4 and 5 but not
    // 2 and 3.
    if (m_MatrixChangeMask != 0)
    {
        if ((m_MatrixChangeMask & 1) != 0)
        {
            write(2, m_BuiltinParamValues->matrices[kShaderMatView]);
            write(3, m_BuiltinParamValues->matrices[kShaderMatInvView]);
        }
        if ((m_MatrixChangeMask & 2) != 0)
            write(4, m_BuiltinParamValues->matrices[kShaderMatProj]);
        write(5, m_BuiltinParamValues->matrices[kShaderMatViewProj]);
        m_MatrixChangeMask = 0;
    }
}

// Applies to the programs bound at the time of the call, so the programs must be set first. Each
// stage has its own scratch buffer, which is filled from the sheet and then applied.
void GfxDeviceMetal::SetShaderPropertiesCopied(const ShaderPropertySheet& properties)
{
    EnsureRenderPass();
    for (int stage = 1; stage <= 5; ++stage)
    {
        if (m_Programs[stage] == nullptr || m_ProgramParameters[stage] == nullptr)
            continue;
        m_ProgramParameters[stage]->PrepareValues(properties, m_ParameterScratch[stage]);
        m_Programs[stage]->ApplyParameters(*m_ProgramParameters[stage], m_ParameterScratch[stage].data());
    }
}

void GfxDeviceMetal::BeforeDrawCall()
{
    EnsureRenderPass();
    // Has to precede BeginDraw: the buffers are bound there, and values written afterwards would
    // miss this draw.
    WriteBuiltinMatrices();
    // Ends with the stereo commit for the current eye, which binds every buffer.
    m_StereoState.BeginDraw();
    // Random write targets are bound again for each draw, to the fragment stage (2). Slots up to
    // the highest one set are visited, and empty ones in between are skipped.
    for (int i = 0; i <= m_RandomWriteHighest && i < 8; ++i)
    {
        if (m_RandomWriteTextures[i].IsValid())
            BindMetalTexture(m_TextureBindings, *m_Device, 2, i, -1, m_RandomWriteTextures[i], m_Command.renderEncoder.get(), nullptr);
        else if (m_RandomWriteBuffers[i] != 0)
            BindRandomWriteBuffer(m_RandomWriteBuffers[i], uint32_t(i), 2, true);
    }
}

// Writes the eye index and binds the constant buffers. With perDraw set, only the per-draw buffers
// are bound and the stereo globals stay as last committed; otherwise the globals are written first
// and everything is bound.
void GfxDeviceMetal::StereoImpl::SetActiveEye(int eye, bool perDraw)
{
    MetalConstantBuffers& buffers = m_Device.m_ConstantBuffers;
    const int eyeEntry = buffers.StereoEyeIndexEntry();
    if (eyeEntry >= 0)
    {
        // Both eyes at once read eye 0 here; the instance picks the eye.
        const int written = eye == 2 ? 0 : eye;
        buffers.Write(eyeEntry, 0, &written, 4);
    }
    if (perDraw)
    {
        buffers.BindPerDraw();
        return;
    }
    // Stereo draws read both eyes' values, mono ones the mono block.
    const int globals = buffers.StereoGlobalsEntry();
    if (globals >= 0)
        buffers.Write(globals, 0, m_Device.m_StereoState.GetBlock(m_Device.GetSinglePassStereo() != 0 ? 1 : 0), SinglePassStereoState::kBlockSize);
    buffers.BindAll();
}

void GfxDeviceMetal::AfterDrawCall()
{
    GfxThreadableDevice::AfterDrawCall();
    m_StereoState.EndDraw();
}

// Stage 0 goes to the compute encoder, 1 to the vertex table and other values to the fragment
// table. Indices from 31 up are ignored, as Metal's table ends at 30. The record keeps a plain
// pointer, which does not hold the buffer alive.
void GfxDeviceMetal::BindBuffer(int stage, const std::shared_ptr<plat::MTLBuffer>& buffer, size_t offset, uint32_t index)
{
    if (index >= 31)
        return;
    if (stage == 0)
    {
        if (m_Command.computeEncoder)
            m_Command.computeEncoder->SetBuffer(buffer, offset, index);
    }
    else if (m_Command.renderEncoder)
    {
        if (stage == 1)
            m_Command.renderEncoder->SetVertexBuffer(buffer, offset, index);
        else
            m_Command.renderEncoder->SetFragmentBuffer(buffer, offset, index);
    }
    BufferBinding& record = m_BufferBindings[std::clamp(stage, 0, 2)][index];
    record.buffer = buffer.get();
    record.offset = int64_t(offset);
}

void GfxDeviceMetal::SetTextures(int shaderStage, int count, const GfxTextureParam* textures)
{
    if (textures == nullptr)
        return;
    GfxDrawRecording::NoteTextures(count, textures);
    const int stage = std::clamp(shaderStage, 0, 2);
    for (int i = 0; i < count; ++i)
        BindMetalTexture(m_TextureBindings, *m_Device, stage, textures[i].textureUnit, textures[i].samplerUnit, textures[i].texture,
            m_Command.renderEncoder.get(), m_Command.computeEncoder.get());
}

// Needs the key of a PrepareDraw that reported ready, with its encoder still open. instanceShift
// is 1 when both eyes are drawn through instancing and doubles the instance count.
void GfxDeviceMetal::DrawBuffersCore(const PipelineKey& key, GfxBuffer* indexBuffer, int indexSize, const VertexStreamSource* streams,
    int streamCount, const DrawBuffersRange* ranges, int rangeCount, int instanceShift)
{
    plat::MTLRenderCommandEncoder* encoder = m_Command.renderEncoder.get();
    if (rangeCount <= 0 || encoder == nullptr)
        return;
    const uint32_t first = (key.packed >> 1) & 0x1F;
    const int32_t frame = int32_t(MetalFrameCounters::FrameNumber());
    const int drawInfo = m_ConstantBuffers.DrawCallInfoEntry();
    for (int i = 0; i < rangeCount; ++i)
    {
        const DrawBuffersRange& range = ranges[i];
        // Each range has its own values, so the block is written and bound again before every
        // draw. The instance count stored here is the caller's, before any stereo doubling.
        if (drawInfo >= 0)
        {
            const uint32_t info[4] = {range.reserved, std::max(range.instanceCount, 1u), 0, 0};
            m_ConstantBuffers.Write(drawInfo, 0, info, sizeof(info));
            m_ConstantBuffers.BindPerDraw();
        }
        // The base vertex is applied by moving the buffer offset, not by the draw call: base
        // vertex 100 with stride 32 starts the stream 3200 bytes further on. Neighbouring ranges
        // with the same base vertex keep their bindings.
        if (i == 0 || range.baseVertex != ranges[i - 1].baseVertex)
            for (int s = 0; s < streamCount; ++s)
            {
                BufferMetal* buffer = static_cast<BufferMetal*>(streams[s].buffer);
                if (buffer == nullptr || !buffer->storage.buffer)
                    continue;
                buffer->storage.frame = frame;
                BindBuffer(1, buffer->storage.buffer, buffer->storage.offset + size_t(range.baseVertex) * streams[s].stride, first + uint32_t(s));
            }
        if ((key.packed & 1) != 0)
            BindBuffer(1, m_DefaultVertexStream, 0, first + 4);
        // An instance count of 0 means one plain draw. With instanced stereo 5 instances become
        // 10, half of them for each eye.
        const uint32_t instances = std::max(range.instanceCount, 1u) << instanceShift;
        const uint32_t primitive = MapPrimitive(range.topology);
        BufferMetal* indices = static_cast<BufferMetal*>(indexBuffer);
        uint64_t count = 0;
        if (indices != nullptr && indices->storage.buffer)
        {
            indices->storage.frame = frame;
            encoder->DrawIndexedPrimitives(primitive, range.indexCount, indexSize == 4 ? plat::kMTLIndexTypeUInt32 : plat::kMTLIndexTypeUInt16,
                indices->storage.buffer, indices->storage.offset + range.firstIndexByte, instances);
            count = range.indexCount;
        }
        else if (indices == nullptr)
        {
            encoder->DrawPrimitives(primitive, range.firstVertex, range.vertexCount, instances);
            count = range.vertexCount;
        }
        AddDrawStats(m_FrameStats, PrimitiveCount(range.topology, count) * instances, uint64_t(range.vertexCount) * instances, i > 0);
    }
}

// Stereo mode 1 repeats the whole draw per eye, up to two passes; mode 2 draws once with doubled
// instances; other modes draw once. AfterDrawCall closes the call a single time, after both
// passes.
void GfxDeviceMetal::DrawBuffers(GfxBuffer* indexBuffer, int indexSize, const VertexStreamSource* streams, int streamCount,
    const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration, uint32_t channels, int)
{
    if (declaration == nullptr)
        return;
    const int mode = GetSinglePassStereo();
    const int passes = mode == 1 ? 2 : 1;
    for (int pass = 0; pass < passes; ++pass)
    {
        if (mode == 1 && !ShouldDrawForEye(*this, GetStereoActiveEye(), GetSinglePassStereoEyeMask(), pass))
            continue;
        // The eye is switched before PrepareDraw, whose BeforeDrawCall commits the constants of
        // the eye that is active by then.
        if (mode == 1 && pass == 1)
            m_StereoState.SwitchEye();
        const PreparedDraw prepared = PrepareDraw(declaration, streams, streamCount, channels);
        if (pass == 0)
            GfxDrawRecording::NoteDraw(indexBuffer != nullptr, streams, streamCount, ranges, rangeCount, GetViewport());
        if (prepared.ready)
            DrawBuffersCore(prepared.key, indexBuffer, indexSize, streams, streamCount, ranges, rangeCount, mode == 2 ? 1 : 0);
    }
    AfterDrawCall();
}

BufferMetal* GfxDeviceMetal::FindComputeBuffer(uint32_t id) const
{
    auto found = m_ComputeBuffers.find(id);
    return found != m_ComputeBuffers.end() ? found->second : nullptr;
}

// The draw's counts live in the argument buffer, so streams are bound at their start without a
// base vertex, and the draw info block carries a fixed instance count of 1.
void GfxDeviceMetal::DrawBuffersIndirect(GfxBuffer* indexBuffer, int primitive, const VertexStreamSource* streams, int streamCount,
    VertexDeclaration* declaration, uint32_t channels, ComputeBufferID arguments, uint32_t offset)
{
    BufferMetal* args = FindComputeBuffer(arguments.m_ID);
    if (declaration == nullptr || args == nullptr || !args->storage.buffer)
        return;
    const PreparedDraw prepared = PrepareDraw(declaration, streams, streamCount, channels);
    if (!prepared.ready)
        return;
    const uint32_t first = (prepared.key.packed >> 1) & 0x1F;
    for (int s = 0; s < streamCount; ++s)
        if (BufferMetal* buffer = static_cast<BufferMetal*>(streams[s].buffer); buffer != nullptr && buffer->storage.buffer)
        {
            // The GPU reads the stream this frame: it may not be reused before the frame is done.
            buffer->storage.frame = int32_t(MetalFrameCounters::FrameNumber());
            BindBuffer(1, buffer->storage.buffer, buffer->storage.offset, first + uint32_t(s));
        }
    if ((prepared.key.packed & 1) != 0)
        BindBuffer(1, m_DefaultVertexStream, 0, first + 4);
    if (const int drawInfo = m_ConstantBuffers.DrawCallInfoEntry(); drawInfo >= 0)
    {
        const uint32_t info[4] = {0, 1, 0, 0};
        m_ConstantBuffers.Write(drawInfo, 0, info, sizeof(info));
        m_ConstantBuffers.BindPerDraw();
    }
    plat::MTLRenderCommandEncoder* encoder = m_Command.renderEncoder.get();
    BufferMetal* indices = static_cast<BufferMetal*>(indexBuffer);
    const uint32_t type = MapPrimitive(primitive);
    const int mode = GetSinglePassStereo();
    // The GPU-side instance count is not doubled here, so both stereo modes draw the eyes one
    // after the other. The active eye comes first: with eye 1 active and mask 3, eye 1 is drawn,
    // then SwitchEye, then eye 0. A mask bit of 0 drops that eye.
    if (mode == 1 || mode == 2)
    {
        const int mask = GetSinglePassStereoEyeMask();
        const int eye = GetStereoActiveEye() != 0 ? 1 : 0;
        if ((mask & (1 << eye)) != 0)
            DrawIndirectCore(encoder, type, indices, args, offset);
        if ((mask & (1 << (1 - eye))) != 0)
        {
            m_StereoState.SwitchEye();
            DrawIndirectCore(encoder, type, indices, args, offset);
        }
    }
    else
        DrawIndirectCore(encoder, type, indices, args, offset);
    AfterDrawCall();
}

void GfxDeviceMetal::DrawIndirectCore(plat::MTLRenderCommandEncoder* encoder, uint32_t type, BufferMetal* indices, BufferMetal* args,
    uint32_t offset)
{
    const int32_t frame = int32_t(MetalFrameCounters::FrameNumber());
    args->storage.frame = frame;
    const bool indexed = indices != nullptr && indices->storage.buffer;
    if (indexed)
        indices->storage.frame = frame;
    const uint32_t indexType = indexed && indices->GetDesc().stride == 4 ? plat::kMTLIndexTypeUInt32 : plat::kMTLIndexTypeUInt16;
    // The arguments start after the buffer's own place in its storage and after dataOffset, the
    // space in front of the data where a counter can sit.
    const size_t at = args->storage.offset + args->dataOffset + offset;
    if (GetGraphicsCaps().metal.hasIndirectDraws)
    {
        if (indexed)
            encoder->DrawIndexedPrimitivesIndirect(type, indexType, indices->storage.buffer, indices->storage.offset, args->storage.buffer, at);
        else
            encoder->DrawPrimitivesIndirect(type, args->storage.buffer, at);
        return;
    }
    // Without indirect draws the arguments are read on the CPU: word 0 is the vertex or index
    // count, word 1 the instance count, and word 2 the first vertex of a non-indexed draw. If the
    // 12 bytes would pass the buffer's end the words stay 0.
    uint32_t words[3] = {};
    if (at + 12 <= args->storage.buffer->Length())
        memcpy(words, args->storage.buffer->Contents() + at, 12);
    if (indexed)
        encoder->DrawIndexedPrimitives(type, words[0], indexType, indices->storage.buffer, indices->storage.offset, words[1]);
    else
        encoder->DrawPrimitives(type, words[2], words[0], words[1]);
}

// Draws without vertex streams, so the shader has to make its vertices from their ids. Six
// vertices in topology 0 with 2 instances in stereo mode 2 become 4 instances and count as 2 * 4 =
// 8 triangles.
void GfxDeviceMetal::DrawNullGeometry(int primitive, int vertexCount, int instanceCount)
{
    const PreparedDraw prepared = PrepareDraw(nullptr, nullptr, 0, 0);
    if (!prepared.ready)
        return;
    const uint32_t instances = (GetSinglePassStereo() == 2 ? 2u : 1u) * uint32_t(std::max(instanceCount, 1));
    m_Command.renderEncoder->DrawPrimitives(MapPrimitive(primitive), 0, uint32_t(std::max(vertexCount, 0)), instances);
    const uint64_t vertices = uint64_t(std::max(vertexCount, 0));
    AddDrawStats(m_FrameStats, PrimitiveCount(primitive, vertices) * instances, vertices * instances, false);
    AfterDrawCall();
}

void GfxDeviceMetal::DrawIndexedNullGeometry(int primitive, GfxBuffer* indexBuffer, int indexCount, int instanceCount, int startIndex)
{
    BufferMetal* indices = static_cast<BufferMetal*>(indexBuffer);
    if (indices == nullptr || !indices->storage.buffer)
        return;
    const PreparedDraw prepared = PrepareDraw(nullptr, nullptr, 0, 0);
    if (!prepared.ready)
        return;
    // An index stride of 4 selects 32-bit indices, anything else 16-bit. The same choice scales
    // the start index to bytes: start index 6 lies 24 bytes in for wide indices and 12 for narrow
    // ones.
    const bool wide = indices->GetDesc().stride == 4;
    const uint32_t instances = (GetSinglePassStereo() == 2 ? 2u : 1u) * uint32_t(std::max(instanceCount, 1));
    indices->storage.frame = int32_t(MetalFrameCounters::FrameNumber());
    m_Command.renderEncoder->DrawIndexedPrimitives(MapPrimitive(primitive), uint32_t(std::max(indexCount, 0)),
        wide ? plat::kMTLIndexTypeUInt32 : plat::kMTLIndexTypeUInt16, indices->storage.buffer,
        indices->storage.offset + size_t(std::max(startIndex, 0)) * (wide ? 4 : 2), instances);
    const uint64_t indexTotal = uint64_t(std::max(indexCount, 0));
    AddDrawStats(m_FrameStats, PrimitiveCount(primitive, indexTotal) * instances, indexTotal * instances, false);
    AfterDrawCall();
}

// The counts are known only from the argument buffer, so this draw adds nothing to the frame
// statistics.
void GfxDeviceMetal::DrawNullGeometryIndirect(int primitive, ComputeBufferID arguments, uint32_t offset)
{
    BufferMetal* args = FindComputeBuffer(arguments.m_ID);
    if (args == nullptr || !args->storage.buffer)
        return;
    const PreparedDraw prepared = PrepareDraw(nullptr, nullptr, 0, 0);
    if (!prepared.ready)
        return;
    m_Command.renderEncoder->DrawPrimitivesIndirect(MapPrimitive(primitive), args->storage.buffer, args->storage.offset + args->dataOffset + offset);
    AfterDrawCall();
}

void GfxDeviceMetal::DrawIndexedNullGeometryIndirect(int primitive, GfxBuffer* indexBuffer, ComputeBufferID arguments, uint32_t offset)
{
    BufferMetal* args = FindComputeBuffer(arguments.m_ID);
    BufferMetal* indices = static_cast<BufferMetal*>(indexBuffer);
    // Both buffers are checked before PrepareDraw, so a call that cannot draw neither opens a pass
    // nor writes constants.
    if (args == nullptr || !args->storage.buffer || indices == nullptr || !indices->storage.buffer)
        return;
    const PreparedDraw prepared = PrepareDraw(nullptr, nullptr, 0, 0);
    if (!prepared.ready)
        return;
    m_Command.renderEncoder->DrawIndexedPrimitivesIndirect(MapPrimitive(primitive),
        indices->GetDesc().stride == 4 ? plat::kMTLIndexTypeUInt32 : plat::kMTLIndexTypeUInt16, indices->storage.buffer,
        indices->storage.offset, args->storage.buffer, args->storage.offset + args->dataOffset + offset);
    AfterDrawCall();
}

DynamicVBO* GfxDeviceMetal::CreateDynamicVBO()
{
    // The caller owns the returned object. The scratch ring is dereferenced here, so it must exist
    // by now.
    return new MetalDynamicVBO(*this, *m_ScratchRing);
}

void GfxDeviceMetal::UpdateBufferRange(GfxBuffer* buffer, const void* data, int size, int offset)
{
    BufferMetal* metal = static_cast<BufferMetal*>(buffer);
    if (metal == nullptr || data == nullptr || size <= 0 || offset < 0 || !metal->storage.buffer)
        return;
    // Pending GPU writes to the data and the counter are waited for first, or they could land
    // after the copy below and overwrite it.
    metal->WaitForGPUWrites();
    metal->WaitForCounterWrites();
    const size_t at = metal->storage.offset + metal->dataOffset + size_t(offset);
    // A range that passes the end of the buffer is dropped as a whole, not shortened: with the
    // data at offset 0 of a 1024-byte buffer, 64 bytes at offset 1000 are not written.
    if (at + size_t(size) > metal->storage.buffer->Length())
        return;
    memcpy(metal->storage.buffer->Contents() + at, data, size_t(size));
    metal->storage.frame = int32_t(MetalFrameCounters::FrameNumber());
}

void GfxDeviceMetal::SetBufferCounterValue(GfxBuffer* buffer, uint32_t value)
{
    BufferMetal* metal = static_cast<BufferMetal*>(buffer);
    if (metal == nullptr || !metal->hasCounter || !metal->storage.buffer)
        return;
    metal->WaitForCounterWrites();
    // The counter is the four bytes at the very start of the buffer's storage; the elements follow
    // from dataOffset on.
    memcpy(metal->storage.buffer->Contents() + metal->storage.offset, &value, 4);
    metal->storage.frame = int32_t(MetalFrameCounters::FrameNumber());
}

void GfxDeviceMetal::CopyComputeBufferCount(GfxBuffer* source, GfxBuffer* destination, uint32_t destinationOffset)
{
    BufferMetal* from = static_cast<BufferMetal*>(source);
    BufferMetal* to = static_cast<BufferMetal*>(destination);
    if (from == nullptr || to == nullptr || !from->storage.buffer || !to->storage.buffer)
        return;
    // Metal allows one open encoder per command buffer, so the render pass ends before the blit
    // encoder is opened.
    EndRenderPass(true);
    std::shared_ptr<plat::MTLBlitCommandEncoder> blit = BlitEncoder();
    if (!blit)
        return;
    // The source offset leaves out dataOffset because the counter sits in front of the data, while
    // the destination offset counts from the start of its elements.
    blit->CopyFromBuffer(from->storage.buffer, from->storage.offset, to->storage.buffer,
        to->storage.offset + to->dataOffset + destinationOffset, 4);
    blit->EndEncoding();
    to->lastDataWrite = m_Command.buffer;
}

void GfxDeviceMetal::SetRandomWriteTargetTexture(int index, TextureID texture)
{
    if (index < 0 || index > 7)
    {
        LogString("Random write target index out of bounds", 0, "", __LINE__, kLogModeError);
        return;
    }
    // The highest index only grows until ClearRandomWriteTargets resets it, and it bounds the loop
    // in BeforeDrawCall. Setting a texture also clears the slot's buffer, and the buffer setter
    // does the reverse, so a slot never holds both.
    m_RandomWriteHighest = std::max(m_RandomWriteHighest, index);
    m_RandomWriteTextures[index] = texture;
    m_RandomWriteBuffers[index] = 0;
}

void GfxDeviceMetal::SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer)
{
    if (index < 0 || index > 7)
    {
        LogString("Random write target index out of bounds", 0, "", __LINE__, kLogModeError);
        return;
    }
    m_RandomWriteHighest = std::max(m_RandomWriteHighest, index);
    m_RandomWriteBuffers[index] = buffer.m_ID;
    m_RandomWriteTextures[index] = TextureID();
}

void GfxDeviceMetal::ClearRandomWriteTargets()
{
    for (int i = 0; i < 8; ++i)
    {
        m_RandomWriteTextures[i] = TextureID();
        m_RandomWriteBuffers[i] = 0;
    }
    m_RandomWriteHighest = -1;
}

void GfxDeviceMetal::BindRandomWriteBuffer(uint32_t id, uint32_t index, int stage, bool written)
{
    BufferMetal* buffer = FindComputeBuffer(id);
    if (buffer == nullptr || !buffer->storage.buffer)
        return;
    buffer->storage.frame = int32_t(MetalFrameCounters::FrameNumber());
    BindBuffer(stage == 1 ? 1 : 2, buffer->storage.buffer, buffer->storage.offset, index);
    // Remembers which command buffer writes the data, and the counter if there is one, so that
    // later CPU access can wait for it.
    if (written)
    {
        buffer->gpuWritesPending = true;
        buffer->lastDataWrite = m_Command.buffer;
        if (buffer->hasCounter)
            buffer->lastCounterWrite = m_Command.buffer;
    }
}

void GfxDeviceMetal::BindComputeBuffer(uint32_t id, uint32_t index, bool written)
{
    BufferMetal* buffer = FindComputeBuffer(id);
    if (buffer == nullptr || !buffer->storage.buffer)
        return;
    buffer->storage.frame = int32_t(MetalFrameCounters::FrameNumber());
    // Binds from the start of the storage and not from dataOffset, so the shader can reach the
    // counter in front of the elements.
    BindBuffer(0, buffer->storage.buffer, buffer->storage.offset, index);
    if (written)
    {
        buffer->gpuWritesPending = true;
        buffer->lastDataWrite = m_Command.buffer;
        if (buffer->hasCounter)
            buffer->lastCounterWrite = m_Command.buffer;
    }
}

// The code is shader text followed by 12 bytes that hold the three threadgroup sizes, which is why
// 12 bytes or fewer are refused. The returned handle is a ComputeProgramRecord and must be given
// back through DestroyComputeProgram.
ComputeProgram* GfxDeviceMetal::CreateComputeProgram(const uint8_t* code, int size)
{
    if ((GetGraphicsCaps().shaderCaps & kShaderCapsCompute) == 0 || code == nullptr || size <= 12)
        return nullptr;
    uint32_t threads[3];
    memcpy(threads, code + size - 12, 12);
    std::shared_ptr<plat::MTLLibrary> library = CompileLibrary(*m_Device, reinterpret_cast<const char*>(code), size_t(size - 12),
        false, kMetalIdentityRemap, kMetalIdentityRemap);
    if (!library)
    {
        ConsolePrintf("Metal: Failed to create compute library\n");
        return nullptr;
    }
    std::shared_ptr<plat::MTLFunction> function = library->NewFunctionWithName("computeMain");
    if (!function)
    {
        ConsolePrintf("Metal: Failed to get shader entry point\n");
        return nullptr;
    }
    std::shared_ptr<plat::MTLComputePipelineState> state = GetComputePipelineState(function);
    if (!state)
        return nullptr;
    ComputeProgramRecord* record = new ComputeProgramRecord();
    record->state = state;
    std::copy(threads, threads + 3, record->threads);
    // Widened to 64 bits so that large sizes do not wrap before the comparison; 8 by 8 by 4
    // threads make 256. Exceeding the device limit is only reported, and the program is still
    // returned.
    const uint64_t total = uint64_t(threads[0]) * threads[1] * threads[2];
    if (state->maxTotalThreadsPerThreadgroup < total)
        ConsolePrintf("Metal: Compute shader has %d threads in a threadgroup which is more than the supported max of %d in this device\n",
            int(total), int(state->maxTotalThreadsPerThreadgroup));
    return reinterpret_cast<ComputeProgram*>(record);
}

// Removes the pipeline from the cache and from the current selection before the record is deleted,
// then clears the caller's handle through the reference.
void GfxDeviceMetal::DestroyComputeProgram(ComputeProgram*& program)
{
    ComputeProgramRecord* record = RecordOf(program);
    if (record == nullptr)
        return;
    for (auto it = m_ComputeCache.begin(); it != m_ComputeCache.end();)
    {
        if (it->second.second == record->state)
            it = m_ComputeCache.erase(it);
        else
            ++it;
    }
    if (m_ComputeProgram == program)
        m_ComputeProgram = nullptr;
    delete record;
    program = nullptr;
}

void GfxDeviceMetal::PrepareComputeDispatch(ComputeProgram* program)
{
    if (program == nullptr)
        return;
    // The open render pass and any earlier compute encoder are closed first, since a command
    // buffer can have just one encoder open. The fresh encoder has no state, hence the
    // invalidation after it is created.
    EndRenderPass(true);
    EndComputeEncoder();
    EnsureCommandBuffer();
    m_Command.computeEncoder = m_Command.buffer->ComputeCommandEncoder();
    InvalidateState();
    m_ComputeProgram = program;
    m_CurrentComputePipeline.reset();
}

// Makes sure an encoder is open and carries the pipeline of m_ComputeProgram, so that must be set
// beforehand. It can be called repeatedly: a pipeline already set is not sent again.
bool GfxDeviceMetal::BeginComputeDispatch()
{
    ComputeProgramRecord* record = RecordOf(m_ComputeProgram);
    if (record == nullptr)
        return false;
    if (!m_Command.buffer)
        EnsureCommandBuffer();
    if (!m_Command.computeEncoder)
    {
        // Without its preparation the dispatch still gets an encoder of its own: one encoder
        // at a time, so an open pass ends first (its targets kept) as preparing would end it.
        EndRenderPass(true);
        m_Command.computeEncoder = m_Command.buffer->ComputeCommandEncoder();
    }
    if (!m_Command.computeEncoder)
        return false;
    if (m_CurrentComputePipeline != record->state)
    {
        m_Command.computeEncoder->SetComputePipelineState(record->state);
        m_CurrentComputePipeline = record->state;
    }
    return true;
}

void GfxDeviceMetal::UpdateComputeConstantBuffers(int count, void** buffers, uint32_t, const uint8_t* data, const uint32_t* sizes,
    const uint32_t* offsets, const int* bindings)
{
    if (bindings == nullptr || sizes == nullptr || offsets == nullptr || data == nullptr)
        return;
    (void)buffers;
    bool added = false;
    for (int i = 0; i < count; ++i)
    {
        if (bindings[i] < 0)
            continue;
        // Clearing waits for the first buffer that has a binding, so a call with none leaves the
        // existing entries alone. The table is the one the graphics stages use, and their entries
        // go too, until SetProgramsInternal adds them again.
        if (!added)
            m_ConstantBuffers.ClearEntries();
        added = true;
        // The loop index serves as the entry's name, and the second loop finds the entry again by
        // that index and the same size.
        m_ConstantBuffers.AddEntry(i, sizes[i], false, 0, bindings[i]);
    }
    if (!added)
        return;
    for (int i = 0; i < count; ++i)
        if (bindings[i] >= 0)
            m_ConstantBuffers.Write(m_ConstantBuffers.Find(i, sizes[i]), 0, data + offsets[i], sizes[i]);
    BeginComputeDispatch();
    m_ConstantBuffers.BindAll();
}

void GfxDeviceMetal::UpdateComputeResources(const ComputeResourceLists& lists)
{
    if (lists.kernel == nullptr || lists.state == nullptr || !BeginComputeDispatch())
        return;
    const ComputeShaderKernel& kernel = *lists.kernel;
    const ComputeKernelState& state = *lists.state;
    // Runs to the shorter of the kernel's list and the state's list, as the two may differ in
    // length.
    for (size_t i = 0; i < kernel.textures.size() && i < state.textures.size(); ++i)
    {
        if (!state.textures[i].texture.IsValid())
            continue;
        const int word = kernel.textures[i].bindPoint;
        // One word packs two indices: the low 16 bits are the texture slot and the high 16 a
        // signed sampler slot. 0x00020003 means texture 3 with sampler 2, and 0xFFFF0003 means
        // texture 3 with sampler -1, that is, none.
        BindMetalTexture(m_TextureBindings, *m_Device, 0, word & 0xFFFF, int16_t(uint32_t(word) >> 16), state.textures[i].texture, nullptr,
            m_Command.computeEncoder.get());
    }
    for (size_t i = 0; i < kernel.buffers.size() && i < state.buffers.size(); ++i)
        if (const ComputeBuffer* buffer = state.buffers[i])
            BindComputeBuffer(buffer->GetID().m_ID, uint32_t(kernel.buffers[i].bindPoint), false);
    for (size_t i = 0; i < kernel.readWrite.size() && i < state.readWrite.size(); ++i)
    {
        const ComputeKernelState::ReadWriteSlot& slot = state.readWrite[i];
        const int binding = kernel.readWrite[i].bindPoint;
        // A set top bit makes the binding negative and marks a texture, so it is masked off to get
        // the slot: 0x80000002 binds texture slot 2. Buffers use the plain number and are marked
        // as written by the GPU.
        if ((slot.flags & ComputeKernelState::kSlotHoldsTexture) != 0 || binding < 0)
            BindMetalTexture(m_TextureBindings, *m_Device, 0, binding & 0x7FFFFFFF, -1, slot.texture, nullptr, m_Command.computeEncoder.get());
        else if (slot.buffer != nullptr)
            BindComputeBuffer(slot.buffer->GetID().m_ID, uint32_t(binding), true);
    }
}

void GfxDeviceMetal::DispatchComputeProgram(ComputeProgram* program, int x, int y, int z)
{
    ComputeProgramRecord* record = RecordOf(program);
    if (record == nullptr)
        return;
    // Selected before BeginComputeDispatch, which takes the pipeline from m_ComputeProgram and not
    // from an argument.
    if (m_ComputeProgram != program)
        m_ComputeProgram = program;
    if (!BeginComputeDispatch())
        return;
    const uint32_t groups[3] = {uint32_t(std::max(x, 0)), uint32_t(std::max(y, 0)), uint32_t(std::max(z, 0))};
    m_Command.computeEncoder->DispatchThreadgroups(groups, record->threads);
    // The encoder is closed after each dispatch, so bindings do not carry over and have to be made
    // again for the next one.
    EndComputeEncoder();
}

void GfxDeviceMetal::DispatchComputeProgramIndirect(ComputeProgram* program, ComputeBufferID arguments, uint32_t offset)
{
    ComputeProgramRecord* record = RecordOf(program);
    if (record == nullptr)
        return;
    BufferMetal* args = FindComputeBuffer(arguments.m_ID);
    if (args != nullptr && args->storage.buffer && BeginComputeDispatch())
    {
        const size_t at = args->storage.offset + args->dataOffset + offset;
        if (GetGraphicsCaps().metal.hasIndirectDraws)
            m_Command.computeEncoder->DispatchThreadgroupsIndirect(args->storage.buffer, at, record->threads);
        else
        {
            // The group counts stay 0 when the 12 bytes would pass the buffer's end, so an invalid
            // offset dispatches no work.
            uint32_t groups[3] = {};
            if (at + 12 <= args->storage.buffer->Length())
                memcpy(groups, args->storage.buffer->Contents() + at, 12);
            m_Command.computeEncoder->DispatchThreadgroups(groups, record->threads);
        }
    }
    EndComputeEncoder();
}

void GfxDeviceMetal::CopyTextureCore(const std::shared_ptr<plat::MTLTexture>& source, uint32_t sourceSlice, uint32_t sourceLevel,
    uint32_t sourceX, uint32_t sourceY, uint32_t sourceZ, const std::shared_ptr<plat::MTLTexture>& destination, uint32_t destinationSlice,
    uint32_t destinationLevel, uint32_t destinationX, uint32_t destinationY, uint32_t destinationZ, uint32_t sliceCount,
    uint32_t levelCount, uint32_t width, uint32_t height, uint32_t depth, uint32_t minimumBlock, bool blitCompatible)
{
    if (!source || !destination)
        return;
    if (m_Command.renderEncoder)
    {
        // The copy needs an encoder of its own. Marking the pass as not open makes the next
        // EnsureRenderPass start one again.
        EndRenderEncoder();
        m_PassOpen = false;
    }
    // Metal numbers its PVRTC formats 160 to 167. Their blocks cannot be replaced on their own, so
    // a copy must cover the complete level on both sides.
    auto isPVRTC = [](uint32_t format) { return format >= 160 && format <= 167; };
    auto whole = [](const plat::MTLTexture& texture, uint32_t level, uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
        return x == 0 && y == 0 && w == texture.LevelWidth(level) && h == texture.LevelHeight(level);
    };
    if ((isPVRTC(source->PixelFormat()) && !whole(*source, sourceLevel, sourceX, sourceY, width, height)) ||
        (isPVRTC(destination->PixelFormat()) && !whole(*destination, destinationLevel, destinationX, destinationY, width, height)))
    {
        ConsolePrintf("Metal: CopyTexture cannot be used with a subregion of a texture that has a PVRTC pixel format\n");
        return;
    }
    // Levels past either texture's last are not copied (nor drawn into).
    levelCount = std::min({levelCount, source->MipmapLevelCount() > sourceLevel ? source->MipmapLevelCount() - sourceLevel : 0u,
        destination->MipmapLevelCount() > destinationLevel ? destination->MipmapLevelCount() - destinationLevel : 0u});
    if (blitCompatible)
    {
        std::shared_ptr<plat::MTLBlitCommandEncoder> blit = BlitEncoder();
        if (!blit)
            return;
        for (uint32_t i = 0; i < sliceCount; ++i)
            for (uint32_t j = 0; j < levelCount; ++j)
            {
                // Shifting a 32-bit value by 32 or more is undefined in C++, so the shift stops at
                // 31, where sizes have long reached their minimum.
                const uint32_t shift = std::min(j, 31u);
                plat::MTLRegion region;
                region.x = sourceX >> shift;
                region.y = sourceY >> shift;
                region.z = sourceZ >> shift;
                // Sizes halve per level but not below one block: width 16 with blocks of 4 gives
                // 16, 8, 4, 4. The clamp below then cuts the last of these to 2 when the level
                // itself is only 2 wide.
                region.width = std::max(width >> shift, minimumBlock);
                region.height = std::max(height >> shift, minimumBlock);
                region.depth = std::max(depth >> shift, 1u);
                // A level narrower than a block (or the copy's size) is copied as far as both
                // levels reach, never past either.
                const uint32_t toX = destinationX >> shift, toY = destinationY >> shift;
                auto room = [](uint32_t extent, uint32_t at) { return extent > at ? extent - at : 0u; };
                region.width = std::min({region.width, room(source->LevelWidth(sourceLevel + j), region.x),
                    room(destination->LevelWidth(destinationLevel + j), toX)});
                region.height = std::min({region.height, room(source->LevelHeight(sourceLevel + j), region.y),
                    room(destination->LevelHeight(destinationLevel + j), toY)});
                if (region.width == 0 || region.height == 0)
                    continue;
                blit->CopyFromTexture(source, sourceSlice + i, sourceLevel + j, region, destination, destinationSlice + i,
                    destinationLevel + j, toX, toY, destinationZ >> shift);
            }
        blit->EndEncoding();
        return;
    }
    // Textures that a blit cannot convert between are copied by drawing, one slice and level at a
    // time.
    for (uint32_t i = 0; i < sliceCount; ++i)
        for (uint32_t j = 0; j < levelCount; ++j)
            BlitToTexture(source, destination, 0, sourceSlice + i, sourceLevel + j, destinationSlice + i, destinationLevel + j);
}

void GfxDeviceMetal::CopyTextureElement(TextureID source, int sourceElement, int sourceMip, int, TextureID destination,
    int destinationElement, int destinationMip, int)
{
    MetalTextureCopyViews views(source, destination, false);
    if (!views.allowed || sourceMip < 0 || destinationMip < 0 || sourceElement < 0 || destinationElement < 0)
        return;
    const uint32_t level = uint32_t(sourceMip);
    // Copies one complete level: a 256-wide source at level 3 is 32 wide, and small levels are
    // raised to the block size, which CopyTextureCore trims again to the real extent.
    CopyTextureCore(views.source, uint32_t(sourceElement), level, 0, 0, 0, views.destination, uint32_t(destinationElement),
        uint32_t(destinationMip), 0, 0, 0, 1, 1, std::max(views.source->Width() >> std::min(level, 31u), views.blockWidth),
        std::max(views.source->Height() >> std::min(level, 31u), views.blockWidth), views.source->Depth(), views.blockWidth,
        views.blitCompatible);
}

void GfxDeviceMetal::CopyTextureRegion(TextureID source, int sourceElement, int sourceMip, int x, int y, int width, int height, int,
    TextureID destination, int destinationElement, int destinationMip, int destinationX, int destinationY, int)
{
    MetalTextureCopyViews views(source, destination, true);
    // Negative values are refused before the casts to unsigned, where -1 would turn into
    // 4294967295 and reach far past the texture.
    if (!views.allowed || sourceElement < 0 || sourceMip < 0 || destinationElement < 0 || destinationMip < 0 || x < 0 || y < 0 ||
        destinationX < 0 || destinationY < 0 || width <= 0 || height <= 0)
        return;
    CopyTextureCore(views.source, uint32_t(sourceElement), uint32_t(sourceMip), uint32_t(x), uint32_t(y), 0, views.destination,
        uint32_t(destinationElement), uint32_t(destinationMip), uint32_t(destinationX), uint32_t(destinationY), 0, 1, 1, uint32_t(width),
        uint32_t(height), 1, views.blockWidth, views.blitCompatible);
}

void GfxDeviceMetal::SetTextureName(TextureID texture, const char* name)
{
    MetalTextureRecord record;
    if (name == nullptr || !FindMetalTextureRecord(texture, record) || !record.texture)
        return;
    record.texture->label = std::string(name) + (record.texture->SampleCount() > 1 ? " MSAA" : "");
    if (record.resolved)
        record.resolved->label = record.texture->label + " resolved";
}

void GfxDeviceMetal::SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name)
{
    if (surface == nullptr || name == nullptr || (surface->flags & kMetalSurfacePlaceholder) != 0 || !surface->metalTexture)
        return;
    const std::string label = std::string(name) + (surface->samples > 1 ? " MSAA" : "");
    surface->metalTexture->label = label;
    // Colour surfaces end here; stencil, depth resolve and stencil resolve textures are labelled
    // for depth surfaces only.
    if (surface->color)
    {
        if (surface->metalResolve)
            surface->metalResolve->label = label + " resolved";
        return;
    }
    if (surface->metalStencil)
        surface->metalStencil->label = label;
    if (surface->metalDepthResolve)
        surface->metalDepthResolve->label = label + " resolved";
    if (surface->metalStencilResolve && surface->metalStencil)
        surface->metalStencilResolve->label = surface->metalStencil->label + " resolved";
}
