#pragma once

// The stand-in's shader side: libraries and functions made from source text, pipeline,
// depth-stencil, sampler and compute states, and the C++ twins that execute the functions
// registered under their entry names.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace plat
{
class MTLBuffer;
class MTLTexture;

enum MTLFunctionType : uint32_t
{
    kMTLFunctionTypeVertex = 1,
    kMTLFunctionTypeFragment = 2,
    kMTLFunctionTypeKernel = 3,
};

// The phone's numbering of the enumerations the states take.
enum MTLCompareFunction : uint32_t
{
    kMTLCompareFunctionNever = 0,
    kMTLCompareFunctionLess = 1,
    kMTLCompareFunctionEqual = 2,
    kMTLCompareFunctionLessEqual = 3,
    kMTLCompareFunctionGreater = 4,
    kMTLCompareFunctionNotEqual = 5,
    kMTLCompareFunctionGreaterEqual = 6,
    kMTLCompareFunctionAlways = 7,
};
enum MTLPrimitiveType : uint32_t
{
    kMTLPrimitiveTypePoint = 0,
    kMTLPrimitiveTypeLine = 1,
    kMTLPrimitiveTypeLineStrip = 2,
    kMTLPrimitiveTypeTriangle = 3,
    kMTLPrimitiveTypeTriangleStrip = 4,
};
enum MTLIndexType : uint32_t
{
    kMTLIndexTypeUInt16 = 0,
    kMTLIndexTypeUInt32 = 1,
};
enum MTLVertexFormat : uint32_t
{
    kMTLVertexFormatInvalid = 0,
    kMTLVertexFormatUChar4Normalized = 9,
    kMTLVertexFormatHalf2 = 25,
    kMTLVertexFormatFloat = 28,
    kMTLVertexFormatFloat2 = 29,
    kMTLVertexFormatFloat3 = 30,
    kMTLVertexFormatFloat4 = 31,
};
// Component count (0 for unknown formats), size in bytes and kind of a vertex format.
struct MTLVertexFormatInfo
{
    int components = 0;
    int bytes = 0;
    // 0 float, 1 half, 2 unsigned, 3 signed.
    int kind = 0;
    bool normalized = false;
};
MTLVertexFormatInfo GetMTLVertexFormatInfo(uint32_t format);

class MTLFunction
{
public:
    std::string name;
    uint32_t functionType = kMTLFunctionTypeVertex;
    // The library's source text (with any defines put ahead of it).
    std::string source;
};

struct MTLCompileOptions
{
    bool fastMathEnabled = true;
};

// A compiled library: the entry points its source declares ("vertex", "fragment" or "kernel",
// a return type, then the name and "(").
class MTLLibrary
{
public:
    std::shared_ptr<MTLFunction> NewFunctionWithName(const std::string& name) const;
    std::vector<std::string> FunctionNames() const;
    std::map<std::string, std::shared_ptr<MTLFunction>> functions;
    MTLCompileOptions options;
};

struct MTLVertexAttributeDescriptor
{
    uint32_t format = kMTLVertexFormatInvalid;
    uint32_t offset = 0;
    uint32_t bufferIndex = 0;
};
struct MTLVertexBufferLayoutDescriptor
{
    uint32_t stride = 0;
    // 0 constant, 1 per vertex, 2 per instance.
    uint32_t stepFunction = 1;
    uint32_t stepRate = 1;
};
struct MTLVertexDescriptor
{
    std::array<MTLVertexAttributeDescriptor, 31> attributes;
    std::array<MTLVertexBufferLayoutDescriptor, 31> layouts;
    bool operator==(const MTLVertexDescriptor& other) const;
};

struct MTLRenderPipelineColorAttachmentDescriptor
{
    uint32_t pixelFormat = 0;
    bool blendingEnabled = false;
    uint32_t rgbBlendOperation = 0, alphaBlendOperation = 0;
    // Factors: 0 zero, 1 one, 2 source colour, 3 one minus source colour, 4 source alpha, 5 one
    // minus source alpha, 6 destination colour, 7 one minus destination colour, 8 destination
    // alpha, 9 one minus destination alpha, 10 source alpha saturated.
    uint32_t sourceRGBBlendFactor = 1, sourceAlphaBlendFactor = 1;
    uint32_t destinationRGBBlendFactor = 0, destinationAlphaBlendFactor = 0;
    // Red 8, green 4, blue 2, alpha 1.
    uint32_t writeMask = 15;
};
struct MTLRenderPipelineDescriptor
{
    std::shared_ptr<MTLFunction> vertexFunction;
    std::shared_ptr<MTLFunction> fragmentFunction;
    std::shared_ptr<MTLVertexDescriptor> vertexDescriptor;
    std::array<MTLRenderPipelineColorAttachmentDescriptor, 8> colorAttachments;
    uint32_t depthAttachmentPixelFormat = 0;
    uint32_t stencilAttachmentPixelFormat = 0;
    uint32_t sampleCount = 1;
    bool alphaToCoverageEnabled = false;
    std::string label;
};
class MTLRenderPipelineState
{
public:
    explicit MTLRenderPipelineState(const MTLRenderPipelineDescriptor& descriptor)
        : descriptor(descriptor), label(descriptor.label) {}
    const MTLRenderPipelineDescriptor descriptor;
    const std::string label;
};

struct MTLStencilDescriptor
{
    uint32_t stencilCompareFunction = kMTLCompareFunctionAlways;
    // Operations: 0 keep, 1 zero, 2 replace, 3 increment clamp, 4 decrement clamp, 5 invert,
    // 6 increment wrap, 7 decrement wrap.
    uint32_t stencilFailureOperation = 0;
    uint32_t depthFailureOperation = 0;
    uint32_t depthStencilPassOperation = 0;
    uint32_t readMask = 0xFF;
    uint32_t writeMask = 0xFF;
};
struct MTLDepthStencilDescriptor
{
    uint32_t depthCompareFunction = kMTLCompareFunctionAlways;
    bool depthWriteEnabled = false;
    // Null: the face passes and keeps the stencil.
    std::shared_ptr<MTLStencilDescriptor> frontFaceStencil;
    std::shared_ptr<MTLStencilDescriptor> backFaceStencil;
    std::string label;
};
class MTLDepthStencilState
{
public:
    explicit MTLDepthStencilState(const MTLDepthStencilDescriptor& descriptor)
        : descriptor(descriptor), label(descriptor.label) {}
    const MTLDepthStencilDescriptor descriptor;
    const std::string label;
};

struct MTLSamplerDescriptor
{
    // 0 nearest, 1 linear; mip filter 0 none, 1 nearest, 2 linear.
    uint32_t minFilter = 0, magFilter = 0, mipFilter = 0;
    uint32_t maxAnisotropy = 1;
    // 0 clamp to edge, 1 mirror clamp to edge, 2 repeat, 3 mirror repeat.
    uint32_t sAddressMode = 0, tAddressMode = 0, rAddressMode = 0;
    std::string label;
};
class MTLSamplerState
{
public:
    explicit MTLSamplerState(const MTLSamplerDescriptor& descriptor)
        : descriptor(descriptor), label(descriptor.label) {}
    const MTLSamplerDescriptor descriptor;
    const std::string label;
};

class MTLComputePipelineState
{
public:
    explicit MTLComputePipelineState(std::shared_ptr<MTLFunction> function)
        : function(std::move(function)) {}
    const std::shared_ptr<MTLFunction> function;
    uint32_t maxTotalThreadsPerThreadgroup = 512;
};

struct MTLBufferBinding
{
    std::shared_ptr<MTLBuffer> buffer;
    size_t offset = 0;
};

// What a function reads (and a kernel writes) while a twin runs: the stage's bound buffers,
// textures and samplers.
struct MTLTwinResources
{
    std::array<MTLBufferBinding, 31> buffers;
    std::array<std::shared_ptr<MTLTexture>, 31> textures;
    std::array<std::shared_ptr<MTLSamplerState>, 16> samplers;

    // The bytes bound at the index (contents + offset); null when none.
    uint8_t* Buffer(int index) const;
    size_t BufferSize(int index) const;
};

struct MTLTwinVertexIn
{
    // Each attribute as four floats (missing components 0, 0, 0, 1).
    float attributes[16][4] = {};
    uint32_t vertexId = 0;
    uint32_t instanceId = 0;
};
struct MTLTwinVarying
{
    float position[4] = {0, 0, 0, 1};
    float values[8][4] = {};
};
using MTLVertexTwin = std::function<void(const MTLTwinVertexIn&, const MTLTwinResources&, MTLTwinVarying&)>;
// False discards the fragment.
using MTLFragmentTwin = std::function<bool(const MTLTwinVarying&, const MTLTwinResources&, float color[4])>;
struct MTLComputeThread
{
    uint32_t position[3] = {};
    uint32_t group[3] = {};
    uint32_t local[3] = {};
};
using MTLComputeTwin = std::function<void(const MTLComputeThread&, const MTLTwinResources&)>;

// Registers the twins of the engine's built-in blit and clear programs (once; every library
// compile makes sure of it).
void RegisterMTLBuiltinTwins();
// Twins by entry name; a later registration of a name replaces the earlier one.
void RegisterMTLVertexTwin(const std::string& entry, MTLVertexTwin twin);
void RegisterMTLFragmentTwin(const std::string& entry, MTLFragmentTwin twin);
void RegisterMTLComputeTwin(const std::string& entry, MTLComputeTwin twin);
const MTLVertexTwin* FindMTLVertexTwin(const std::string& entry);
const MTLFragmentTwin* FindMTLFragmentTwin(const std::string& entry);
const MTLComputeTwin* FindMTLComputeTwin(const std::string& entry);
// Twins of one function: its entry name and its library's exact source (programs that share an
// entry name, as translated shaders do, each have their own). A function's own twin comes before
// the twin of its entry name.
void RegisterMTLVertexTwin(const MTLFunction& function, MTLVertexTwin twin);
void RegisterMTLFragmentTwin(const MTLFunction& function, MTLFragmentTwin twin);
const MTLVertexTwin* FindMTLVertexTwin(const MTLFunction& function);
const MTLFragmentTwin* FindMTLFragmentTwin(const MTLFunction& function);

// Level 0 of a 2D texture sampled at (u, v) (texel rows from the top): nearest or bilinear
// filtering and the address modes as the sampler says; formats the stand-in cannot decode read 0.
void SampleMTLTexture(const MTLTexture& texture, const MTLSamplerDescriptor& sampler, float u, float v, float out[4]);
// Level 0 of a 3D texture at (u, v, w) (w across its depth planes), filtered in all three axes.
void SampleMTLTexture3D(const MTLTexture& texture, const MTLSamplerDescriptor& sampler, float u, float v, float w, float out[4]);
// One texel of a format from (red, green, blue, alpha) and back (8-bit, 16- and 32-bit float
// channels; others give zero bytes and read 0). The encoding writes the texel's bytes into room
// for kMTLMaxTexelBytes and answers how many (0 for a block larger than that), so a fragment's
// write allocates nothing.
constexpr size_t kMTLMaxTexelBytes = 16;
size_t EncodeMTLTexelInto(uint32_t format, const float rgba[4], uint8_t* texel);
void DecodeMTLTexel(uint32_t format, const uint8_t* texel, float rgba[4]);
}
