#pragma once

#include "Runtime/Utilities/LinkedList.h"

#include <cstddef>
#include <cstdint>

struct RenderSurfaceBase;

// Texture identifiers: 0 is none; the device issues them from 11 upwards.
struct TextureID
{
    uint32_t m_ID = 0;

    TextureID() = default;
    explicit TextureID(uint32_t id)
        : m_ID(id) {}
    bool IsValid() const { return m_ID != 0; }
    bool operator==(const TextureID& other) const { return m_ID == other.m_ID; }
    bool operator!=(const TextureID& other) const { return m_ID != other.m_ID; }
};

// Compute-buffer identifiers: issued from 1 upwards.
struct ComputeBufferID
{
    uint32_t m_ID = 0;

    ComputeBufferID() = default;
    explicit ComputeBufferID(uint32_t id)
        : m_ID(id) {}
    bool operator==(const ComputeBufferID& other) const { return m_ID == other.m_ID; }
};

// A pointer to a render surface record.
struct RenderSurfaceHandle
{
    RenderSurfaceBase* object = nullptr;

    RenderSurfaceHandle() = default;
    explicit RenderSurfaceHandle(RenderSurfaceBase* surface)
        : object(surface) {}
    bool IsValid() const { return object != nullptr; }
    RenderSurfaceBase* operator->() const { return object; }
};

enum RenderBufferLoadAction : uint8_t
{
    kLoadActionLoad = 0,
    kLoadActionClear = 1,
    kLoadActionDontCare = 2,
};

enum RenderBufferStoreAction : uint8_t
{
    kStoreActionStore = 0,
    kStoreActionResolve = 1,
    kStoreActionStoreAndResolve = 2,
    kStoreActionDontCare = 3,
};

enum ClearFlags : uint32_t
{
    kClearColor = 1,
    kClearDepth = 2,
    kClearStencil = 4,
    kClearAll = 7,
};

// Render-surface flags the base device reads.
enum RenderSurfaceFlags : uint32_t
{
    // A surface that needs no storage of its own (a depth texture's colour stand-in).
    kSurfaceNoStorage = 0x40,
    kSurfaceRegisterWithRenderTextures = 0x100,
    kSurfaceNotRegisteredDepth = 0x1000,
    kSurfaceMemoryless = 0x2000,
    kSurfaceBottomLeftOrigin = 0x8000,
};

// Texture dimensions.
enum TextureDimension : int
{
    kTexDimNone = 0,
    kTexDimAny = 1,
    kTexDim2D = 2,
    kTexDim3D = 3,
    kTexDimCube = 4,
    kTexDim2DArray = 5,
    kTexDimCubeArray = 6,
    kTexDimBuffer = 7,
};

// Device state descriptions; the create operations intern them, so equal descriptions give
// one state object.
struct GfxBlendTargetState
{
    uint8_t writeMask = 15;
    uint8_t srcBlend = 1, dstBlend = 0, srcBlendAlpha = 1, dstBlendAlpha = 0;
    uint8_t blendOp = 0, blendOpAlpha = 0;
    uint8_t spare = 0;
};

struct GfxBlendState
{
    GfxBlendTargetState renderTargets[8];
    uint8_t alphaToMask = 0;
    uint8_t separateMRTBlend = 0;
    uint8_t spare[2] = {};
};
static_assert(sizeof(GfxBlendState) == 68);

struct GfxDepthState
{
    uint8_t depthWrite = 1;
    uint8_t depthFunc = 4;
};

struct GfxStencilState
{
    uint8_t stencilEnable = 0, readMask = 255, writeMask = 255, padding = 0;
    uint8_t stencilFuncFront = 8, stencilPassOpFront = 0, stencilFailOpFront = 0, stencilZFailOpFront = 0;
    uint8_t stencilFuncBack = 8, stencilPassOpBack = 0, stencilFailOpBack = 0, stencilZFailOpBack = 0;
};
static_assert(sizeof(GfxStencilState) == 12);

struct GfxRasterState
{
    int cullMode = 2;
    int depthBias = 0;
    float slopeScaledDepthBias = 0.0f;
    uint8_t depthClip = 1, conservative = 0, spare[2] = {};
};
static_assert(sizeof(GfxRasterState) == 16);

// Interned state objects: the description plus the back end's translation.
struct DeviceBlendState
{
    GfxBlendState sourceState;
};
struct DeviceDepthState
{
    GfxDepthState sourceState;
};
struct DeviceStencilState
{
    GfxStencilState sourceState;
};
struct DeviceRasterState
{
    GfxRasterState sourceState;
};

// 16-byte texture binding: texture id, unit, sampler unit and dimension.
struct GfxTextureParam
{
    TextureID texture;
    int32_t textureUnit = 0;
    int16_t samplerUnit = -1;
    int16_t dimension = kTexDim2D;
    int32_t extra = 0;
};
static_assert(sizeof(GfxTextureParam) == 16);

// Sampling of a texture: dimension, filter (0 point, 1 bilinear, 2 trilinear), wrap U, V, W
// (0 repeat, 1 clamp, 2 mirror, 3 mirror once), anisotropy, mip bias, whether the texture has
// mipmaps and the shadow-compare mode (0 compare, 1 no compare, other values leave it alone).
struct GfxSamplerSettings
{
    int dimension = kTexDim2D;
    int filter = 1;
    int wrapU = 1;
    int wrapV = 1;
    int wrapW = 1;
    int anisotropy = 1;
    float mipBias = 0.0f;
    bool hasMipmaps = false;
    int compareMode = 2;
    // The texture's stored colour space; only linear-space projects send it, else 0.
    int colorSpace = 0;
};

struct GfxSamplerParam
{
    int32_t sampler = 0;
    int32_t bindPoint = 0;
};

enum GfxBufferTarget : uint32_t
{
    kGfxBufferTargetVertex = 1,
    kGfxBufferTargetIndex = 2,
    kGfxBufferTargetConstant = 4,
    kGfxBufferTargetStructured = 8,
};

// How a buffer's contents change: 0 seldom, 1 often, as a whole; a streamed buffer is filled
// in chunks, each frame again from its start, and a write at its start drops the rest.
constexpr uint32_t kGfxBufferUsageStream = 2;

struct GfxBufferDesc
{
    uint32_t size = 0;
    uint32_t target = kGfxBufferTargetVertex;
    uint32_t usage = 0;
    uint32_t stride = 0;
    // Compute buffers: the id the device knows the buffer by (0: none).
    ComputeBufferID computeBufferID;
};

// A GPU buffer of a back end; the base device keeps every live one in a list.
class GfxBuffer
{
public:
    explicit GfxBuffer(const GfxBufferDesc& desc)
        : m_Desc(desc), m_ListNode(this) {}
    virtual ~GfxBuffer() = default;
    GfxBuffer(const GfxBuffer&) = delete;
    GfxBuffer& operator=(const GfxBuffer&) = delete;

    const GfxBufferDesc& GetDesc() const { return m_Desc; }
    uint32_t GetSize() const { return m_Desc.size; }
    ListNode<GfxBuffer>& GetListNode() { return m_ListNode; }

protected:
    GfxBufferDesc m_Desc;

private:
    ListNode<GfxBuffer> m_ListNode;
};

struct VertexStreamSource
{
    GfxBuffer* buffer = nullptr;
    uint32_t stride = 0;
};

struct DrawBuffersRange
{
    int topology = 0;
    uint32_t firstIndexByte = 0;
    uint32_t indexCount = 0;
    uint32_t baseVertex = 0;
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    uint32_t instanceCount = 0;
    uint32_t reserved = 0;
};

// Constant buffer records: {name id, size}.
struct ConstantBufferBinding
{
    int id = 0;
    int size = 0;
};
