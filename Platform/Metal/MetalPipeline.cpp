/*
 * Runs the pipeline side of Metal on the CPU, with registered C++ callables, the twins, standing
 * in for shader entry points. Libraries are made by scanning the source text for entry points, and
 * pipeline states are built from the functions found. The encoders gather bindings and copy them
 * into dispatch records, or pass draw records on to AddDraw. When a recorded dispatch runs, it
 * looks up its twin by name and calls it for each thread. Twins live in one process-wide registry
 * with its own mutex, while the device's counters and draw log are guarded by the device's mutex.
 */
#include "Platform/Metal/MetalPipeline.h"

#include "Platform/Metal/MetalDevice.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <regex>
#include <unordered_map>

namespace plat
{
namespace
{
// One mutex covers all three maps. A key is either a bare entry name or the longer key built by
// FunctionKey, and both kinds share a map.
struct TwinRegistry
{
    std::mutex mutex;
    std::unordered_map<std::string, MTLVertexTwin> vertex;
    std::unordered_map<std::string, MTLFragmentTwin> fragment;
    std::unordered_map<std::string, MTLComputeTwin> compute;
};

// The registry is built on first use, so twins can be registered during static initialisation of
// other source files without depending on its order.
TwinRegistry& Twins()
{
    static TwinRegistry registry;
    return registry;
}

// Null when the entry is unknown. The pointer is used after the lock is gone: an unordered_map
// keeps its elements in place when it grows, and nothing here erases one. Registering the same key
// again assigns into the element the pointer refers to. The mutex is not recursive, so a caller
// must not already hold it.
template<typename Map>
const typename Map::mapped_type* FindTwin(Map& map, const std::string& entry)
{
    std::lock_guard<std::mutex> lock(Twins().mutex);
    auto it = map.find(entry);
    return it != map.end() ? &it->second : nullptr;
}

// Folds a normalized coordinate into 0 to 1 for nearest sampling. Mode 2 repeats, so -0.25 becomes
// 0.75. Mode 3 mirrors with a period of 2, so 1.25 becomes 0.75 and -0.25 becomes 0.25. Mode 1
// mirrors once about zero and then clamps; other modes clamp.
float AddressCoordinate(float t, uint32_t mode)
{
    switch (mode)
    {
    case 2: return t - std::floor(t);
    case 3:
    {
        const float period = t - 2.0f * std::floor(t * 0.5f);
        return period <= 1.0f ? period : 2.0f - period;
    }
    // The result can be exactly 1, which scales to an index one past the last texel; AddressTexel
    // brings it back into range.
    case 1: return std::clamp(std::fabs(t), 0.0f, 1.0f);
    default: return std::clamp(t, 0.0f, 1.0f);
    }
}

// Maps a texel index that may lie outside the texture to one from 0 to size - 1; size must be
// positive. Linear sampling relies on this alone for wrapping, since its coordinates do not go
// through AddressCoordinate.
int AddressTexel(int i, int size, uint32_t mode)
{
    // The remainder of a negative index is zero or negative in C++, hence the added size: with
    // size 4, index -1 gives -1, then 3.
    if (mode == 2)
        return ((i % size) + size) % size;
    if (mode == 3 || mode == 1)
    {
        // Reflects about the edge between texels -1 and 0, so -1 reads texel 0 and -2 reads texel
        // 1.
        if (i < 0)
            i = -i - 1;
        // The mirrored pattern repeats every two sizes, with the edge texel doubled: for size 4,
        // indices 3, 4 and 5 read texels 3, 3 and 2.
        const int period = i % (2 * size);
        return mode == 1 ? std::min(i, size - 1) : (period < size ? period : 2 * size - 1 - period);
    }
    return std::clamp(i, 0, size - 1);
}

// Decodes one texel to four floats. The coordinates must already be in range, as nothing is
// checked here; a format without a per-texel byte size reads as zeros.
void ReadTexel(const MTLTexture& texture, int x, int y, float out[4], int z = 0)
{
    const uint32_t bytes = MTLPixelFormatBytesPerPixel(texture.PixelFormat());
    if (bytes == 0)
    {
        out[0] = out[1] = out[2] = out[3] = 0.0f;
        return;
    }
    // Rows are tightly packed and slices follow one another. Multiplying by the sample count steps
    // over whole pixels, so the first sample of a multisampled pixel is read. In a 4 by 2 texture
    // with 4-byte texels and one sample, x = y = z = 1 gives ((1 * 2 + 1) * 4 + 1) * 4 = 52.
    const size_t offset = ((size_t(z) * texture.Height() + size_t(y)) * texture.Width() + size_t(x)) * texture.SampleCount() * bytes;
    DecodeMTLTexel(texture.PixelFormat(), texture.Bytes() + texture.ImageOffset(0, 0) + offset, out);
}
}

MTLVertexFormatInfo GetMTLVertexFormatInfo(uint32_t format)
{
    // Formats 1 to 39 in the phone's order: uchar, char, normalized uchar and char (2-4
    // components each), ushort, short, normalized ushort and short, half, float, int, uint.
    if (format >= 1 && format <= 24)
    {
        // Each group spans three consecutive formats, for 2, 3 and 4 components. Format 8 gives
        // group 2 and 3 components: a normalized uchar3 of 3 bytes.
        const uint32_t group = (format - 1) / 3;
        const int components = int((format - 1) % 3) + 2;
        // The second value is the size of one component until it is multiplied below. The third is
        // the component kind: 0 float, 1 half, 2 unsigned, 3 signed.
        static const MTLVertexFormatInfo kGroups[8] = {
            {0, 1, 2, false}, {0, 1, 3, false}, {0, 1, 2, true}, {0, 1, 3, true},
            {0, 2, 2, false}, {0, 2, 3, false}, {0, 2, 2, true}, {0, 2, 3, true}};
        MTLVertexFormatInfo info = kGroups[group];
        info.components = components;
        info.bytes *= components;
        return info;
    }
    // From here the component count comes straight from the format number: 25 is a half2 of 4
    // bytes, and 30 a float3 of 12 bytes.
    if (format >= 25 && format <= 27)
        return {int(format - 23), int(format - 23) * 2, 1, false};
    if (format >= 28 && format <= 31)
        return {int(format - 27), int(format - 27) * 4, 0, false};
    if (format >= 32 && format <= 35)
        return {int(format - 31), int(format - 31) * 4, 3, false};
    if (format >= 36 && format <= 39)
        return {int(format - 35), int(format - 35) * 4, 2, false};
    return {};
}

// Compares field by field, unused entries included. Layouts are indexed by the attribute counter,
// so there must be at least as many layouts as attributes. A field added to either struct has to
// be added here too, or descriptors differing only in it will compare equal.
bool MTLVertexDescriptor::operator==(const MTLVertexDescriptor& other) const
{
    for (size_t i = 0; i < attributes.size(); ++i)
    {
        const auto &a = attributes[i], &b = other.attributes[i];
        if (a.format != b.format || a.offset != b.offset || a.bufferIndex != b.bufferIndex)
            return false;
        const auto &la = layouts[i], &lb = other.layouts[i];
        if (la.stride != lb.stride || la.stepFunction != lb.stepFunction || la.stepRate != lb.stepRate)
            return false;
    }
    return true;
}

// Returns the library's own function object, so repeated lookups share it; null for an unknown
// name.
std::shared_ptr<MTLFunction> MTLLibrary::NewFunctionWithName(const std::string& name) const
{
    auto it = functions.find(name);
    return it != functions.end() ? it->second : nullptr;
}

std::vector<std::string> MTLLibrary::FunctionNames() const
{
    std::vector<std::string> names;
    for (const auto& entry : functions)
        names.push_back(entry.first);
    return names;
}

// Start of the bound data, with the binding's offset applied. Null for an index out of range, an
// empty slot, or an offset at or past the buffer's end, so a non-null result has at least one byte
// behind it.
uint8_t* MTLTwinResources::Buffer(int index) const
{
    if (index < 0 || size_t(index) >= buffers.size() || !buffers[size_t(index)].buffer)
        return nullptr;
    const MTLBufferBinding& binding = buffers[size_t(index)];
    if (binding.offset >= binding.buffer->Length())
        return nullptr;
    return binding.buffer->Contents() + binding.offset;
}

// Bytes from the bound offset to the buffer's end: length 256 with offset 64 gives 192. Asking
// Buffer first rules out an offset beyond the length, which would make the unsigned subtraction
// wrap.
size_t MTLTwinResources::BufferSize(int index) const
{
    if (Buffer(index) == nullptr)
        return 0;
    const MTLBufferBinding& binding = buffers[size_t(index)];
    return binding.buffer->Length() - binding.offset;
}

// A later registration under the same entry replaces the earlier one.
void RegisterMTLVertexTwin(const std::string& entry, MTLVertexTwin twin)
{
    std::lock_guard<std::mutex> lock(Twins().mutex);
    Twins().vertex[entry] = std::move(twin);
}

void RegisterMTLFragmentTwin(const std::string& entry, MTLFragmentTwin twin)
{
    std::lock_guard<std::mutex> lock(Twins().mutex);
    Twins().fragment[entry] = std::move(twin);
}

void RegisterMTLComputeTwin(const std::string& entry, MTLComputeTwin twin)
{
    std::lock_guard<std::mutex> lock(Twins().mutex);
    Twins().compute[entry] = std::move(twin);
}

const MTLVertexTwin* FindMTLVertexTwin(const std::string& entry)
{
    return FindTwin(Twins().vertex, entry);
}

const MTLFragmentTwin* FindMTLFragmentTwin(const std::string& entry)
{
    return FindTwin(Twins().fragment, entry);
}

const MTLComputeTwin* FindMTLComputeTwin(const std::string& entry)
{
    return FindTwin(Twins().compute, entry);
}

namespace
{
// Ties a twin to one particular source, so that two libraries can use the same entry name for
// different shaders. The zero character cannot occur in a name found by the library scan, so such
// a key never equals one of those bare names.
std::string FunctionKey(const MTLFunction& function)
{
    return function.name + '\0' + function.source;
}
}

void RegisterMTLVertexTwin(const MTLFunction& function, MTLVertexTwin twin)
{
    RegisterMTLVertexTwin(FunctionKey(function), std::move(twin));
}

void RegisterMTLFragmentTwin(const MTLFunction& function, MTLFragmentTwin twin)
{
    RegisterMTLFragmentTwin(FunctionKey(function), std::move(twin));
}

const MTLVertexTwin* FindMTLVertexTwin(const MTLFunction& function)
{
    // A twin registered for this exact source wins over one registered for the name alone. The two
    // lookups lock separately.
    const MTLVertexTwin* own = FindTwin(Twins().vertex, FunctionKey(function));
    return own != nullptr ? own : FindTwin(Twins().vertex, function.name);
}

const MTLFragmentTwin* FindMTLFragmentTwin(const MTLFunction& function)
{
    const MTLFragmentTwin* own = FindTwin(Twins().fragment, FunctionKey(function));
    return own != nullptr ? own : FindTwin(Twins().fragment, function.name);
}

// Samples the texture's first image, with no choice of mip level. Linear filtering is used if
// either filter asks for it, as there is no derivative here to tell magnification from
// minification.
void SampleMTLTexture(const MTLTexture& texture, const MTLSamplerDescriptor& sampler, float u, float v, float out[4])
{
    const int width = int(texture.Width()), height = int(texture.Height());
    if (width <= 0 || height <= 0)
    {
        out[0] = out[1] = out[2] = out[3] = 0.0f;
        return;
    }
    const bool linear = sampler.magFilter == 1 || sampler.minFilter == 1;
    if (!linear)
    {
        const int x = AddressTexel(int(std::floor(AddressCoordinate(u, sampler.sAddressMode) * float(width))), width, sampler.sAddressMode);
        const int y = AddressTexel(int(std::floor(AddressCoordinate(v, sampler.tAddressMode) * float(height))), height, sampler.tAddressMode);
        ReadTexel(texture, std::min(x, width - 1), std::min(y, height - 1), out);
        return;
    }
    // Texel centres lie at half positions, hence the 0.5. With width 4, u = 0.5 gives fx = 1.5, so
    // texels 1 and 2 are blended equally.
    const float fx = u * float(width) - 0.5f, fy = v * float(height) - 0.5f;
    const int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    const float ax = fx - float(x0), ay = fy - float(y0);
    float corners[4][4];
    // Each neighbour is addressed on its own so that blending works across an edge: with width 4
    // and u = 0, the indices are -1 and 0, which repeat turns into 3 and 0 and clamp into 0 and 0.
    const int xs[2] = {AddressTexel(x0, width, sampler.sAddressMode), AddressTexel(x0 + 1, width, sampler.sAddressMode)};
    const int ys[2] = {AddressTexel(y0, height, sampler.tAddressMode), AddressTexel(y0 + 1, height, sampler.tAddressMode)};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
            ReadTexel(texture, xs[i], ys[j], corners[j * 2 + i]);
    // Blends along x in both rows, then between the rows along y.
    for (int c = 0; c < 4; ++c)
    {
        const float top = corners[0][c] + (corners[1][c] - corners[0][c]) * ax;
        const float bottom = corners[2][c] + (corners[3][c] - corners[2][c]) * ax;
        out[c] = top + (bottom - top) * ay;
    }
}

// The volume counterpart of SampleMTLTexture, built as a weighted sum over the eight corners of a
// cell. The output is zeroed first because the corners are added into it, and it stays zero for an
// empty texture.
void SampleMTLTexture3D(const MTLTexture& texture, const MTLSamplerDescriptor& sampler, float u, float v, float w, float out[4])
{
    const int size[3] = {int(texture.Width()), int(texture.Height()), int(texture.Depth())};
    const float coord[3] = {u, v, w};
    const uint32_t modes[3] = {sampler.sAddressMode, sampler.tAddressMode, sampler.rAddressMode};
    out[0] = out[1] = out[2] = out[3] = 0.0f;
    if (size[0] <= 0 || size[1] <= 0 || size[2] <= 0)
        return;
    const bool linear = sampler.magFilter == 1 || sampler.minFilter == 1;
    // Per axis the two texels read and the second one's weight (nearest: one texel, weight 0).
    int texels[3][2];
    float weights[3];
    for (int axis = 0; axis < 3; ++axis)
    {
        if (!linear)
        {
            const int i = AddressTexel(int(std::floor(AddressCoordinate(coord[axis], modes[axis]) * float(size[axis]))), size[axis], modes[axis]);
            texels[axis][0] = texels[axis][1] = std::min(i, size[axis] - 1);
            weights[axis] = 0.0f;
            continue;
        }
        const float f = coord[axis] * float(size[axis]) - 0.5f;
        const int i0 = int(std::floor(f));
        weights[axis] = f - float(i0);
        texels[axis][0] = AddressTexel(i0, size[axis], modes[axis]);
        texels[axis][1] = AddressTexel(i0 + 1, size[axis], modes[axis]);
    }
    // Bit n of the corner number selects the second texel on axis n. Corner 5, binary 101, takes
    // the second texel in x and z and the first in y, so its weight is wx * (1 - wy) * wz.
    for (int corner = 0; corner < 8; ++corner)
    {
        float weight = 1.0f;
        for (int axis = 0; axis < 3; ++axis)
            weight *= ((corner >> axis) & 1) != 0 ? weights[axis] : 1.0f - weights[axis];
        // In nearest mode all weights on the axes are 0, so only corner 0 survives and a single
        // texel is read.
        if (weight == 0.0f)
            continue;
        float texel[4];
        ReadTexel(texture, texels[0][corner & 1], texels[1][(corner >> 1) & 1], texel, texels[2][(corner >> 2) & 1]);
        for (int c = 0; c < 4; ++c)
            out[c] += texel[c] * weight;
    }
}

// Builds a library by matching patterns in the source; the text is neither preprocessed nor
// compiled. Source without a recognised entry point still yields a library, just an empty one.
std::shared_ptr<MTLLibrary> MTLDevice::NewLibraryWithSource(const std::string& source, const MTLCompileOptions& options,
    std::string* error)
{
    RegisterMTLBuiltinTwins();
    static const std::regex kError(R"((^|\n)[ \t]*#error([^\n]*))");
    std::smatch found;
    // Looks at raw text, so an #error directive fails the build even inside a disabled conditional
    // block. The rest of its line, leading space included, becomes the message.
    if (std::regex_search(source, found, kError))
    {
        if (error != nullptr)
            *error = "compile error:" + found[2].str();
        return nullptr;
    }
    auto library = std::make_shared<MTLLibrary>();
    library->options = options;
    // Expects a stage keyword, a return type without spaces or commas, a name and an opening
    // parenthesis: "vertex VOut vs_main(" yields a vertex function named vs_main.
    static const std::regex kEntry(R"((^|[\s;}])(vertex|fragment|kernel)\s+[\w:<>]+\s+(\w+)\s*\()");
    for (auto it = std::sregex_iterator(source.begin(), source.end(), kEntry); it != std::sregex_iterator(); ++it)
    {
        auto function = std::make_shared<MTLFunction>();
        function->name = (*it)[3].str();
        const std::string kind = (*it)[2].str();
        function->functionType = kind == "vertex" ? kMTLFunctionTypeVertex : kind == "fragment" ? kMTLFunctionTypeFragment
                                                                                                : kMTLFunctionTypeKernel;
        // The full source is kept with each function because FunctionKey uses it to find
        // source-specific twins.
        function->source = source;
        // If a name occurs twice, the later match replaces the earlier.
        library->functions[function->name] = function;
    }
    std::lock_guard<std::mutex> lock(m_Mutex);
    ++m_Counts.libraries;
    return library;
}

// A vertex function is required, while the fragment function may be absent. The first failed check
// supplies the message, and a refused descriptor is not counted.
std::shared_ptr<MTLRenderPipelineState> MTLDevice::NewRenderPipelineState(const MTLRenderPipelineDescriptor& descriptor,
    std::string* error)
{
    const char* why = nullptr;
    if (!descriptor.vertexFunction || descriptor.vertexFunction->functionType != kMTLFunctionTypeVertex)
        why = "the vertex function is missing or not a vertex function";
    else if (descriptor.fragmentFunction && descriptor.fragmentFunction->functionType != kMTLFunctionTypeFragment)
        why = "the fragment function is not a fragment function";
    else if (!SupportsTextureSampleCount(descriptor.sampleCount))
        why = "unsupported sample count";
    if (why != nullptr)
    {
        if (error != nullptr)
            *error = why;
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(m_Mutex);
    ++m_Counts.renderPipelines;
    return std::make_shared<MTLRenderPipelineState>(descriptor);
}

std::shared_ptr<MTLDepthStencilState> MTLDevice::NewDepthStencilState(const MTLDepthStencilDescriptor& descriptor)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    ++m_Counts.depthStencilStates;
    return std::make_shared<MTLDepthStencilState>(descriptor);
}

std::shared_ptr<MTLSamplerState> MTLDevice::NewSamplerState(const MTLSamplerDescriptor& descriptor)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    ++m_Counts.samplers;
    return std::make_shared<MTLSamplerState>(descriptor);
}

// Refusing a null function here is what lets RunDispatch use the pipeline's function without
// checking it.
std::shared_ptr<MTLComputePipelineState> MTLDevice::NewComputePipelineState(const std::shared_ptr<MTLFunction>& function,
    std::string* error)
{
    if (!function || function->functionType != kMTLFunctionTypeKernel)
    {
        if (error != nullptr)
            *error = "the function is missing or not a kernel";
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(m_Mutex);
    ++m_Counts.computePipelines;
    return std::make_shared<MTLComputePipelineState>(function);
}

MTLDevice::ObjectCounts MTLDevice::Counts() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Counts;
}

// Turning the log off also discards records not yet taken.
void MTLDevice::SetDrawLogEnabled(bool enabled)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_DrawLogEnabled = enabled;
    if (!enabled)
        m_DrawLog.clear();
}

std::vector<MTLDrawRecord> MTLDevice::TakeDrawLog()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    // Move construction leaves the member vector empty, so the next call returns only draws logged
    // since this one.
    return std::move(m_DrawLog);
}

size_t MTLDevice::ExecutedDrawCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_ExecutedDraws;
}

void MTLDevice::LogDraw(const MTLDrawRecord& record)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_DrawLogEnabled)
        m_DrawLog.push_back(record);
}

// Counts whether or not the draw log is enabled.
void MTLDevice::CountExecutedDraw()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    ++m_ExecutedDraws;
}

// Like the other setters, this changes nothing when Usable refuses the call. The call counter
// rises even if the same state is set again, so it measures calls rather than changes.
void MTLRenderCommandEncoder::SetRenderPipelineState(const std::shared_ptr<MTLRenderPipelineState>& state)
{
    if (!Usable("setRenderPipelineState"))
        return;
    m_State.pipeline = state;
    ++m_PipelineCalls;
}

void MTLRenderCommandEncoder::SetDepthStencilState(const std::shared_ptr<MTLDepthStencilState>& state)
{
    if (!Usable("setDepthStencilState"))
        return;
    m_State.depthStencil = state;
    ++m_DepthStencilCalls;
}

void MTLRenderCommandEncoder::SetStencilReferenceValue(uint32_t value)
{
    if (Usable("setStencilReferenceValue"))
        m_State.stencilReference = value;
}

void MTLRenderCommandEncoder::SetCullMode(uint32_t mode)
{
    if (Usable("setCullMode"))
        m_State.cullMode = mode;
}

void MTLRenderCommandEncoder::SetFrontFacingWinding(uint32_t winding)
{
    if (Usable("setFrontFacingWinding"))
        m_State.winding = winding;
}

void MTLRenderCommandEncoder::SetDepthBias(float bias, float slopeScale, float clamp)
{
    if (!Usable("setDepthBias"))
        return;
    m_State.depthBias = bias;
    m_State.slopeScale = slopeScale;
    m_State.depthBiasClamp = clamp;
}

void MTLRenderCommandEncoder::SetDepthClipMode(uint32_t mode)
{
    if (Usable("setDepthClipMode"))
        m_State.depthClipMode = mode;
}

void MTLRenderCommandEncoder::SetTriangleFillMode(uint32_t mode)
{
    if (Usable("setTriangleFillMode"))
        m_State.fillMode = mode;
}

// An index beyond the binding table is ignored. A null buffer is stored as given and clears the
// slot.
void MTLRenderCommandEncoder::SetVertexBuffer(const std::shared_ptr<MTLBuffer>& buffer, size_t offset, uint32_t index)
{
    if (!Usable("setVertexBuffer") || index >= m_State.vertex.buffers.size())
        return;
    m_State.vertex.buffers[index] = {buffer, offset};
}

void MTLRenderCommandEncoder::SetFragmentBuffer(const std::shared_ptr<MTLBuffer>& buffer, size_t offset, uint32_t index)
{
    if (!Usable("setFragmentBuffer") || index >= m_State.fragment.buffers.size())
        return;
    m_State.fragment.buffers[index] = {buffer, offset};
}

// Calls with an index out of range are not counted. Vertex and fragment textures share one
// counter, as do the samplers of both stages.
void MTLRenderCommandEncoder::SetVertexTexture(const std::shared_ptr<MTLTexture>& texture, uint32_t index)
{
    if (!Usable("setVertexTexture") || index >= m_State.vertex.textures.size())
        return;
    m_State.vertex.textures[index] = texture;
    ++m_TextureCalls;
}

void MTLRenderCommandEncoder::SetFragmentTexture(const std::shared_ptr<MTLTexture>& texture, uint32_t index)
{
    if (!Usable("setFragmentTexture") || index >= m_State.fragment.textures.size())
        return;
    m_State.fragment.textures[index] = texture;
    ++m_TextureCalls;
}

void MTLRenderCommandEncoder::SetVertexSamplerState(const std::shared_ptr<MTLSamplerState>& sampler, uint32_t index)
{
    if (!Usable("setVertexSamplerState") || index >= m_State.vertex.samplers.size())
        return;
    m_State.vertex.samplers[index] = sampler;
    ++m_SamplerCalls;
}

void MTLRenderCommandEncoder::SetFragmentSamplerState(const std::shared_ptr<MTLSamplerState>& sampler, uint32_t index)
{
    if (!Usable("setFragmentSamplerState") || index >= m_State.fragment.samplers.size())
        return;
    m_State.fragment.samplers[index] = sampler;
    ++m_SamplerCalls;
}

// Fills in only the draw's own arguments; AddDraw takes the record from there. The indexed flag
// and the index fields keep their defaults.
void MTLRenderCommandEncoder::DrawPrimitives(uint32_t type, uint32_t vertexStart, uint32_t vertexCount, uint32_t instanceCount)
{
    if (!Usable("drawPrimitives"))
        return;
    MTLDrawRecord record;
    record.primitiveType = type;
    record.vertexStart = vertexStart;
    record.vertexCount = vertexCount;
    record.instanceCount = instanceCount;
    AddDraw(std::move(record));
}

void MTLRenderCommandEncoder::DrawIndexedPrimitives(uint32_t type, uint32_t indexCount, uint32_t indexType,
    const std::shared_ptr<MTLBuffer>& indexBuffer, size_t indexBufferOffset, uint32_t instanceCount)
{
    if (!Usable("drawIndexedPrimitives"))
        return;
    MTLDrawRecord record;
    record.primitiveType = type;
    record.indexed = true;
    record.indexCount = indexCount;
    record.indexType = indexType;
    record.indexBuffer = indexBuffer;
    record.indexBufferOffset = indexBufferOffset;
    record.instanceCount = instanceCount;
    AddDraw(std::move(record));
}

// The vertex and instance counts stay at the record's defaults, since they come from the indirect
// buffer, which is not read here.
void MTLRenderCommandEncoder::DrawPrimitivesIndirect(uint32_t type, const std::shared_ptr<MTLBuffer>& indirectBuffer,
    size_t indirectOffset)
{
    if (!Usable("drawPrimitives:indirectBuffer"))
        return;
    MTLDrawRecord record;
    record.primitiveType = type;
    record.indirectBuffer = indirectBuffer;
    record.indirectBufferOffset = indirectOffset;
    AddDraw(std::move(record));
}

// Two buffers with separate offsets are involved: one holds the indices, the other the draw's
// arguments.
void MTLRenderCommandEncoder::DrawIndexedPrimitivesIndirect(uint32_t type, uint32_t indexType,
    const std::shared_ptr<MTLBuffer>& indexBuffer, size_t indexBufferOffset, const std::shared_ptr<MTLBuffer>& indirectBuffer,
    size_t indirectOffset)
{
    if (!Usable("drawIndexedPrimitives:indirectBuffer"))
        return;
    MTLDrawRecord record;
    record.primitiveType = type;
    record.indexed = true;
    record.indexType = indexType;
    record.indexBuffer = indexBuffer;
    record.indexBufferOffset = indexBufferOffset;
    record.indirectBuffer = indirectBuffer;
    record.indirectBufferOffset = indirectOffset;
    AddDraw(std::move(record));
}

void MTLComputeCommandEncoder::SetComputePipelineState(const std::shared_ptr<MTLComputePipelineState>& state)
{
    if (Usable("setComputePipelineState"))
        m_Pipeline = state;
}

// Bindings stay in place from one dispatch to the next until they are overwritten.
void MTLComputeCommandEncoder::SetBuffer(const std::shared_ptr<MTLBuffer>& buffer, size_t offset, uint32_t index)
{
    if (Usable("setBuffer") && index < m_Resources.buffers.size())
        m_Resources.buffers[index] = {buffer, offset};
}

void MTLComputeCommandEncoder::SetTexture(const std::shared_ptr<MTLTexture>& texture, uint32_t index)
{
    if (Usable("setTexture") && index < m_Resources.textures.size())
        m_Resources.textures[index] = texture;
}

void MTLComputeCommandEncoder::SetSamplerState(const std::shared_ptr<MTLSamplerState>& sampler, uint32_t index)
{
    if (Usable("setSamplerState") && index < m_Resources.samplers.size())
        m_Resources.samplers[index] = sampler;
}

namespace
{
// Runs a whole dispatch on the calling thread, one shader thread after another. Without a pipeline
// or a matching twin it does nothing.
void RunDispatch(const MTLDispatchRecord& dispatch)
{
    if (!dispatch.pipeline)
        return;
    // Looked up by entry name alone; the source-specific keys are not consulted for kernels.
    const MTLComputeTwin* twin = FindMTLComputeTwin(dispatch.pipeline->function->name);
    if (twin == nullptr)
        return;
    // Indirect group counts replace the recorded ones. They are read here rather than while
    // encoding, so they are the values in the buffer when the dispatch runs: three 32-bit counts,
    // 12 bytes in all.
    uint32_t groups[3] = {dispatch.groups[0], dispatch.groups[1], dispatch.groups[2]};
    if (dispatch.indirectBuffer)
    {
        if (dispatch.indirectBufferOffset + 12 > dispatch.indirectBuffer->Length())
            return;
        memcpy(groups, dispatch.indirectBuffer->Contents() + dispatch.indirectBufferOffset, 12);
    }
    MTLComputeThread thread;
    // Finishes all threads of one group before the next, with x varying fastest. A zero in any
    // dimension means the twin is not called.
    for (thread.group[2] = 0; thread.group[2] < groups[2]; ++thread.group[2])
        for (thread.group[1] = 0; thread.group[1] < groups[1]; ++thread.group[1])
            for (thread.group[0] = 0; thread.group[0] < groups[0]; ++thread.group[0])
                for (thread.local[2] = 0; thread.local[2] < dispatch.threads[2]; ++thread.local[2])
                    for (thread.local[1] = 0; thread.local[1] < dispatch.threads[1]; ++thread.local[1])
                        for (thread.local[0] = 0; thread.local[0] < dispatch.threads[0]; ++thread.local[0])
                        {
                            // Position in the whole grid: with 8 threads per group along an axis,
                            // group 2 and local thread 3 give 2 * 8 + 3 = 19.
                            for (int a = 0; a < 3; ++a)
                                thread.position[a] = thread.group[a] * dispatch.threads[a] + thread.local[a];
                            (*twin)(thread, dispatch.resources);
                        }
}
}

// Both arrays must hold three values; they are copied, so the caller need not keep them.
void MTLComputeCommandEncoder::DispatchThreadgroups(const uint32_t groups[3], const uint32_t threads[3])
{
    if (!Usable("dispatchThreadgroups"))
        return;
    MTLDispatchRecord record;
    record.pipeline = m_Pipeline;
    std::copy(groups, groups + 3, record.groups);
    std::copy(threads, threads + 3, record.threads);
    // A snapshot of the bindings, so later setter calls do not affect this dispatch. Buffer
    // contents are shared, not copied.
    record.resources = m_Resources;
    m_Dispatches.push_back(record);
    // The closure owns its own copy of the record, which keeps the bound resources alive until it
    // has run.
    Record([record] { RunDispatch(record); });
}

// The group counts stay unset here; the buffer and offset go into the record, and RunDispatch
// skips the dispatch if 12 bytes do not fit at that offset.
void MTLComputeCommandEncoder::DispatchThreadgroupsIndirect(const std::shared_ptr<MTLBuffer>& buffer, size_t offset,
    const uint32_t threads[3])
{
    if (!Usable("dispatchThreadgroupsWithIndirectBuffer"))
        return;
    MTLDispatchRecord record;
    record.pipeline = m_Pipeline;
    std::copy(threads, threads + 3, record.threads);
    record.resources = m_Resources;
    record.indirectBuffer = buffer;
    record.indirectBufferOffset = offset;
    m_Dispatches.push_back(record);
    Record([record] { RunDispatch(record); });
}
}
