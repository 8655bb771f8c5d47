#pragma once

#include <cstdint>
#include <map>
#include <vector>

struct GraphicsCaps;
struct GfxBlendState;
struct GfxStencilState;

// The engine's enumerations as GL values. Fixed tables are indexed by the engine's value.
namespace gles
{
extern const uint32_t kSRGBDecode[2];
extern const uint32_t kSwizzle[6];
extern const uint32_t kBlendFactor[11];
extern const uint32_t kBlendOp[36];
extern const uint32_t kStencilOp[8];
extern const uint32_t kCompareFunction[9];
extern const uint32_t kTopology[6];
extern const uint32_t kShaderStage[6];
extern const uint32_t kBlitMask[4];
extern const uint32_t kReadBuffer[11];
extern const uint32_t kWrapMode[4];
extern const uint32_t kMagFilter[3];
extern const uint32_t kMinFilterNoMips[3];
extern const uint32_t kMinFilterMips[3];
extern const uint32_t kMinFilterExternal[3];
extern const uint32_t kBufferTarget[10];
extern const uint32_t kEnableCapability[18];
// Texture targets by dimension 2 to 7 (index = dimension - 2).
extern const uint32_t kTextureTarget[6];

// The enable-capability bits of the state cache.
enum EnableBit
{
    kEnableBlend = 0,
    kEnableCullFace = 1,
    kEnableDebugOutput = 2,
    kEnableDebugOutputSynchronous = 3,
    kEnableDepthTest = 4,
    kEnableDither = 5,
    kEnableFramebufferSRGB = 6,
    kEnableLineSmooth = 7,
    kEnableMultisample = 8,
    kEnablePolygonOffsetFill = 9,
    kEnablePolygonOffsetLine = 10,
    kEnableRasterizerDiscard = 11,
    kEnableSampleAlphaToCoverage = 12,
    kEnableScissorTest = 13,
    kEnableStencilTest = 14,
    kEnableTextureCubeMapSeamless = 15,
    kEnableProgramPointSize = 16,
    kEnableDepthClamp = 17,
};

// Buffer target indices of the generic bind.
enum BufferTargetIndex
{
    kBufferElementArray = 0,
    kBufferArray = 1,
    kBufferCopyWrite = 2,
    kBufferCopyRead = 3,
    kBufferDispatchIndirect = 4,
    kBufferDrawIndirect = 5,
    kBufferUniform = 6,
    kBufferTransformFeedback = 7,
    kBufferShaderStorage = 8,
    kBufferAtomicCounter = 9,
};

// {major, minor, feature mask} of a GL level.
struct GLLevelDescription
{
    int major;
    int minor;
    uint32_t featureMask;
};
const GLLevelDescription& GetGLLevelDescription(int level);

inline bool IsESLevel(int level)
{
    return level >= 1 && level <= 4;
}

inline bool IsDesktopLevel(int level)
{
    return level >= 5 && level <= 12;
}

// A blend state as GL values: the description, then per target four factors, two equations and
// a marker (bit 0 min/max, bit 1 advanced).
struct BlendStateGLES
{
    uint8_t source[68];
    bool nonDefault;
    struct Target
    {
        uint16_t srcColor, dstColor, srcAlpha, dstAlpha, colorOp, alphaOp;
        uint8_t marker;
    } targets[8];
};

struct StencilStateGLES
{
    uint8_t source[12];
    uint16_t frontFunc, frontPass, frontFail, frontZFail;
    uint16_t backFunc, backPass, backFail, backZFail;
};

BlendStateGLES TranslateBlendState(const GfxBlendState& state);
StencilStateGLES TranslateStencilState(const GfxStencilState& state);
}

constexpr int kGLESGraphicsFormatCount = 146;

// The level- and caps-dependent tables of one call layer.
class GLESEnumTables
{
public:
    struct FormatDesc
    {
        uint32_t internalFormat;
        uint32_t externalFormat;
        uint32_t type;
        bool immutableStorage;
    };
    struct VertexFormat
    {
        uint32_t type;
        uint32_t flags; // bit 0 integer, bit 1 normalised
    };

    void Init(const GraphicsCaps& caps, int level);

    uint32_t FramebufferTarget(int which) const { return which == 0 ? m_DrawFramebuffer : m_ReadFramebuffer; }
    const FormatDesc& Format(int graphicsFormat) const;
    const VertexFormat& GetVertexFormat(int index) const { return m_VertexFormats[index]; }
    uint32_t ObjectLabelType(int kind) const { return m_ObjectLabelTypes[kind]; }
    int DimensionOfTarget(uint32_t target) const;
    int DimensionOfSamplerType(uint32_t type) const;
    static bool IsMultisampleSampler(uint32_t type);
    // The GL targets a texture of a dimension (2 to 7) may have: the table's target first, then
    // the further candidates; 0 for a dimension outside the table.
    int CandidateCount(int dimension) const;
    uint32_t Candidate(int dimension, int index) const;
    // The graphics format of a GL internal format of foreign origin; 8 when unknown.
    static int GraphicsFormatOfInternalFormat(uint32_t internalFormat);

private:
    uint32_t m_DrawFramebuffer = 0;
    uint32_t m_ReadFramebuffer = 0;
    std::map<uint32_t, int> m_TargetDimensions;
    std::vector<uint32_t> m_CandidateTargets[6];
    std::map<uint32_t, int> m_SamplerDimensions;
    FormatDesc m_Formats[kGLESGraphicsFormatCount] = {};
    VertexFormat m_VertexFormats[13] = {};
    uint32_t m_ObjectLabelTypes[10] = {};
};
