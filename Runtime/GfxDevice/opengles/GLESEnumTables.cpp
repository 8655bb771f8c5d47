/*
 * Translates engine-side numbers for blend, stencil, formats, dimensions and samplers into GL
 * enums, and some of them back. The constant arrays and the two Translate functions depend on
 * nothing at run time, while GLESEnumTables::Init fills the members that vary with the GL level
 * and the detected capabilities. Init therefore has to run after the capability record is complete
 * and before the lookups that read those members. Array positions are the contract: an entry moved
 * here changes what a stored engine value means. Lookups given an unknown value return a fallback
 * such as row 0, -1 or 0 and do not fail.
 */
#include "Runtime/GfxDevice/opengles/GLESEnumTables.h"

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/ApiConstantsGLES.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <cstring>

namespace gles
{
const uint32_t kSRGBDecode[2] = {GL_SKIP_DECODE_EXT, GL_DECODE_EXT};
const uint32_t kSwizzle[6] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA, GL_ZERO, GL_ONE};
// TranslateBlendState relies on index 0 being GL_ZERO and index 1 being GL_ONE when it decides
// whether a target blends at all.
const uint32_t kBlendFactor[11] = {GL_ZERO, GL_ONE, GL_DST_COLOR, GL_SRC_COLOR, GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA,
    GL_ONE_MINUS_SRC_COLOR, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA,
    GL_SRC_ALPHA_SATURATE, GL_ONE_MINUS_SRC_ALPHA};
// Indices 0 to 4 are the ordinary blend equations, 5 to 20 the logic operations and 21 to 35 the
// KHR advanced equations. The threshold 21 in TranslateBlendState depends on this grouping.
const uint32_t kBlendOp[36] = {
    GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX, GL_CLEAR, GL_SET, GL_COPY,
    GL_COPY_INVERTED, GL_NOOP, GL_INVERT, GL_AND, GL_NAND, GL_OR, GL_NOR, GL_XOR, GL_EQUIV, GL_AND_REVERSE,
    GL_AND_INVERTED, GL_OR_REVERSE, GL_OR_INVERTED, GL_MULTIPLY_KHR, GL_SCREEN_KHR, GL_OVERLAY_KHR, GL_DARKEN_KHR,
    GL_LIGHTEN_KHR, GL_COLORDODGE_KHR, GL_COLORBURN_KHR, GL_HARDLIGHT_KHR, GL_SOFTLIGHT_KHR, GL_DIFFERENCE_KHR,
    GL_EXCLUSION_KHR, GL_HSL_HUE_KHR, GL_HSL_SATURATION_KHR, GL_HSL_COLOR_KHR, GL_HSL_LUMINOSITY_KHR};
const uint32_t kStencilOp[8] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
// Both 0 and 8 give GL_ALWAYS, so a zeroed state compares as always passing.
const uint32_t kCompareFunction[9] = {GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL,
    GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
// Index 2 has no GL primitive here. Its 0 is also the value of GL_POINTS, so a caller cannot
// recognise that slot from the result and must check the index.
const uint32_t kTopology[6] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, 0, GL_LINES, GL_LINE_STRIP, GL_POINTS};
const uint32_t kShaderStage[6] = {GL_VERTEX_SHADER, GL_TESS_CONTROL_SHADER, GL_TESS_EVALUATION_SHADER,
    GL_GEOMETRY_SHADER, GL_FRAGMENT_SHADER, GL_COMPUTE_SHADER};
// The last entry combines colour and depth only; stencil is copied solely through entry 2.
const uint32_t kBlitMask[4] = {GL_COLOR_BUFFER_BIT, GL_DEPTH_BUFFER_BIT, GL_STENCIL_BUFFER_BIT,
    GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT};
// Colour attachment n sits at index n + 3, so attachment 7 is index 10, the last one.
const uint32_t kReadBuffer[11] = {GL_NONE,
    GL_NONE,
    GL_BACK,
    GL_COLOR_ATTACHMENT0,
    GL_COLOR_ATTACHMENT1,
    GL_COLOR_ATTACHMENT2,
    GL_COLOR_ATTACHMENT3,
    GL_COLOR_ATTACHMENT4,
    GL_COLOR_ATTACHMENT5,
    GL_COLOR_ATTACHMENT6,
    GL_COLOR_ATTACHMENT7};
// Index 3 is usable only where the context takes GL_MIRROR_CLAMP_TO_EDGE, which the capability
// record reports as hasMirrorOnce.
const uint32_t kWrapMode[4] = {GL_REPEAT, GL_CLAMP_TO_EDGE, GL_MIRRORED_REPEAT, GL_MIRROR_CLAMP_TO_EDGE};
// Magnification never samples between mip levels, so modes 1 and 2 both become GL_LINEAR; they
// differ only in kMinFilterMips.
const uint32_t kMagFilter[3] = {GL_NEAREST, GL_LINEAR, GL_LINEAR};
const uint32_t kMinFilterNoMips[3] = {GL_NEAREST, GL_LINEAR, GL_LINEAR};
const uint32_t kMinFilterMips[3] = {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_LINEAR};
const uint32_t kMinFilterExternal[3] = {GL_NEAREST, GL_LINEAR, GL_LINEAR};
const uint32_t kBufferTarget[10] = {GL_ELEMENT_ARRAY_BUFFER, GL_ARRAY_BUFFER, GL_COPY_WRITE_BUFFER,
    GL_COPY_READ_BUFFER, GL_DISPATCH_INDIRECT_BUFFER, GL_DRAW_INDIRECT_BUFFER,
    GL_UNIFORM_BUFFER, GL_TRANSFORM_FEEDBACK_BUFFER, GL_SHADER_STORAGE_BUFFER,
    GL_ATOMIC_COUNTER_BUFFER};
const uint32_t kEnableCapability[18] = {
    GL_BLEND, GL_CULL_FACE, GL_DEBUG_OUTPUT, GL_DEBUG_OUTPUT_SYNCHRONOUS, GL_DEPTH_TEST, GL_DITHER,
    GL_FRAMEBUFFER_SRGB, GL_LINE_SMOOTH, GL_MULTISAMPLE, GL_POLYGON_OFFSET_FILL, GL_POLYGON_OFFSET_LINE,
    GL_RASTERIZER_DISCARD, GL_SAMPLE_ALPHA_TO_COVERAGE, GL_SCISSOR_TEST, GL_STENCIL_TEST,
    GL_TEXTURE_CUBE_MAP_SEAMLESS, GL_PROGRAM_POINT_SIZE, GL_DEPTH_CLAMP};
// The position plus 2 is the texture dimension: GL_TEXTURE_2D is 2 and GL_TEXTURE_BUFFER is 7.
// DimensionOfTarget, Candidate and the rows of kSamplerTypes share this offset.
const uint32_t kTextureTarget[6] = {GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP,
    GL_TEXTURE_2D_ARRAY, GL_TEXTURE_CUBE_MAP_ARRAY, GL_TEXTURE_BUFFER};

const GLLevelDescription& GetGLLevelDescription(int level)
{
    // Indexed by level, with major and minor version first in each row. Level 1 is 2.0, levels 3
    // and 4 are both 3.1, and level 11 is 4.4, so a version does not identify a level on its own.
    static const GLLevelDescription s_Levels[13] = {
        {0, 0, 0}, {2, 0, 0xE3}, {3, 0, 0xFF7}, {3, 1, 0xCFF7}, {3, 1, 0xCFF7},
        {3, 2, 0x201FFF}, {3, 3, 0x201FFF}, {4, 0, 0x201FFF}, {4, 1, 0x233FFF}, {4, 2, 0x233FFF},
        {4, 3, 0x23FFFF}, {4, 4, 0x23FFFF}, {4, 5, 0x23FFFF}};
    // A level outside 0 to 12 gets the all-zero row. The reference points into static storage and
    // stays valid.
    return s_Levels[level >= 0 && level <= 12 ? level : 0];
}

// Converts the eight render targets to GL enums and works out whether the state differs from plain
// overwriting.
BlendStateGLES TranslateBlendState(const GfxBlendState& state)
{
    BlendStateGLES result = {};
    // Keeps the raw bytes of the input beside the translation. The copy length is that of
    // result.source, so GfxBlendState must be at least that large.
    memcpy(result.source, &state, sizeof(result.source));
    // Alpha-to-mask alone makes the state non-default, even when no target blends. The loop can
    // only set the flag, never clear it.
    result.nonDefault = state.alphaToMask != 0;
    for (int i = 0; i < 8; ++i)
    {
        const GfxBlendTargetState& rt = state.renderTargets[i];
        BlendStateGLES::Target& target = result.targets[i];
        // The remainder keeps any stored byte inside the table: 12 % 11 is 1, which gives GL_ONE.
        // The GL values used here fit in 16 bits, so the narrowing loses nothing.
        target.srcColor = uint16_t(kBlendFactor[rt.srcBlend % 11]);
        target.dstColor = uint16_t(kBlendFactor[rt.dstBlend % 11]);
        target.srcAlpha = uint16_t(kBlendFactor[rt.srcBlendAlpha % 11]);
        target.dstAlpha = uint16_t(kBlendFactor[rt.dstBlendAlpha % 11]);
        target.colorOp = uint16_t(kBlendOp[rt.blendOp % 36]);
        target.alphaOp = uint16_t(kBlendOp[rt.blendOpAlpha % 36]);
        auto isMinMax = [](uint16_t op) { return op == GL_MIN || op == GL_MAX; };
        // Takes the table index, unlike isMinMax, which takes the translated GL value; swapping
        // the arguments would compile and give wrong answers.
        auto isAdvanced = [](uint8_t op) { return op >= 21; };
        // Bit 1 stands for a min or max operation and bit 2 for an advanced one, in either colour
        // or alpha. Colour op 3 (GL_MIN) with alpha op 21 (GL_MULTIPLY_KHR) gives 3.
        target.marker = uint8_t((isMinMax(target.colorOp) || isMinMax(target.alphaOp) ? 1 : 0) |
                                (isAdvanced(rt.blendOp % 36) || isAdvanced(rt.blendOpAlpha % 36) ? 2 : 0));
        // Source times one plus destination times zero, added, leaves the source unchanged. The
        // factors are compared as raw values but the operations after translation, so a raw factor
        // of 12 maps to GL_ONE and still counts as not neutral.
        const bool neutral = rt.srcBlend == 1 && rt.dstBlend == 0 && rt.srcBlendAlpha == 1 && rt.dstBlendAlpha == 0 &&
                             target.colorOp == GL_FUNC_ADD && target.alphaOp == GL_FUNC_ADD;
        if (!neutral)
            result.nonDefault = true;
    }
    return result;
}

// Converts front and back faces separately, each with its own function and three operations. A
// zeroed input becomes GL_ALWAYS with GL_KEEP throughout, which neither rejects a pixel nor
// changes the stencil buffer.
StencilStateGLES TranslateStencilState(const GfxStencilState& state)
{
    StencilStateGLES result = {};
    memcpy(result.source, &state, sizeof(result.source));
    result.frontFunc = uint16_t(kCompareFunction[state.stencilFuncFront % 9]);
    result.frontPass = uint16_t(kStencilOp[state.stencilPassOpFront % 8]);
    result.frontFail = uint16_t(kStencilOp[state.stencilFailOpFront % 8]);
    result.frontZFail = uint16_t(kStencilOp[state.stencilZFailOpFront % 8]);
    result.backFunc = uint16_t(kCompareFunction[state.stencilFuncBack % 9]);
    result.backPass = uint16_t(kStencilOp[state.stencilPassOpBack % 8]);
    result.backFail = uint16_t(kStencilOp[state.stencilFailOpBack % 8]);
    result.backZFail = uint16_t(kStencilOp[state.stencilZFailOpBack % 8]);
    return result;
}
}

namespace
{
// The row carries its format number explicitly, so gaps are allowed and the order of rows does not
// matter unless a number is repeated.
struct FormatRow
{
    int format;
    uint32_t internalFormat, externalFormat, type;
};

// The rows that follow the standard OpenGL ES 3.0 correspondence.
const FormatRow kStandardFormats[] = {
    {1, GL_SR8_EXT, GL_RED, GL_UNSIGNED_BYTE},
    {2, GL_SRG8_EXT, GL_RG, GL_UNSIGNED_BYTE},
    {5, GL_R8, GL_RED, GL_UNSIGNED_BYTE},
    {6, GL_RG8, GL_RG, GL_UNSIGNED_BYTE},
    {7, GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE},
    {8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE},
    {9, GL_R8_SNORM, GL_RED, GL_BYTE},
    {10, GL_RG8_SNORM, GL_RG, GL_BYTE},
    {11, GL_RGB8_SNORM, GL_RGB, GL_BYTE},
    {12, GL_RGBA8_SNORM, GL_RGBA, GL_BYTE},
    {13, GL_R8UI, GL_RED_INTEGER, GL_UNSIGNED_BYTE},
    {14, GL_RG8UI, GL_RG_INTEGER, GL_UNSIGNED_BYTE},
    {15, GL_RGB8UI, GL_RGB_INTEGER, GL_UNSIGNED_BYTE},
    {16, GL_RGBA8UI, GL_RGBA_INTEGER, GL_UNSIGNED_BYTE},
    {17, GL_R8I, GL_RED_INTEGER, GL_BYTE},
    {18, GL_RG8I, GL_RG_INTEGER, GL_BYTE},
    {19, GL_RGB8I, GL_RGB_INTEGER, GL_BYTE},
    {20, GL_RGBA8I, GL_RGBA_INTEGER, GL_BYTE},
    {21, GL_R16_EXT, GL_RED, GL_UNSIGNED_SHORT},
    {22, GL_RG16_EXT, GL_RG, GL_UNSIGNED_SHORT},
    {23, GL_RGB16_EXT, GL_RGB, GL_UNSIGNED_SHORT},
    {24, GL_RGBA16_EXT, GL_RGBA, GL_UNSIGNED_SHORT},
    {25, GL_R16_SNORM_EXT, GL_RED, GL_SHORT},
    {26, GL_RG16_SNORM_EXT, GL_RG, GL_SHORT},
    {27, GL_RGB16_SNORM_EXT, GL_RGB, GL_SHORT},
    {28, GL_RGBA16_SNORM_EXT, GL_RGBA, GL_SHORT},
    {29, GL_R16UI, GL_RED_INTEGER, GL_UNSIGNED_SHORT},
    {30, GL_RG16UI, GL_RG_INTEGER, GL_UNSIGNED_SHORT},
    {31, GL_RGB16UI, GL_RGB_INTEGER, GL_UNSIGNED_SHORT},
    {32, GL_RGBA16UI, GL_RGBA_INTEGER, GL_UNSIGNED_SHORT},
    {33, GL_R16I, GL_RED_INTEGER, GL_SHORT},
    {34, GL_RG16I, GL_RG_INTEGER, GL_SHORT},
    {35, GL_RGB16I, GL_RGB_INTEGER, GL_SHORT},
    {36, GL_RGBA16I, GL_RGBA_INTEGER, GL_SHORT},
    {37, GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT},
    {38, GL_RG32UI, GL_RG_INTEGER, GL_UNSIGNED_INT},
    {39, GL_RGB32UI, GL_RGB_INTEGER, GL_UNSIGNED_INT},
    {40, GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT},
    {41, GL_R32I, GL_RED_INTEGER, GL_INT},
    {42, GL_RG32I, GL_RG_INTEGER, GL_INT},
    {43, GL_RGB32I, GL_RGB_INTEGER, GL_INT},
    {44, GL_RGBA32I, GL_RGBA_INTEGER, GL_INT},
    {49, GL_R32F, GL_RED, GL_FLOAT},
    {50, GL_RG32F, GL_RG, GL_FLOAT},
    {51, GL_RGB32F, GL_RGB, GL_FLOAT},
    {52, GL_RGBA32F, GL_RGBA, GL_FLOAT},
    {53, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
    {54, GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
    {55, GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
    {56, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV},
    {57, GL_RGB10_A2UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT_2_10_10_10_REV},
    {59, GL_RGB9_E5, GL_RGB, GL_UNSIGNED_INT_5_9_9_9_REV},
    {60, GL_R11F_G11F_B10F, GL_RGB, GL_UNSIGNED_INT_10F_11F_11F_REV},
    {62, GL_R16_EXT, GL_RED, GL_UNSIGNED_SHORT},
    {90, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT},
    {91, GL_DEPTH32F_STENCIL8, GL_DEPTH_STENCIL, GL_FLOAT_32_UNSIGNED_INT_24_8_REV},
    {92, GL_STENCIL_INDEX8, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE},
};

// Compressed uploads name only the internal format, so Init stores 0 for the external format and
// type.
struct CompressedRow
{
    int format;
    uint32_t internalFormat;
};

// Formats 117 and 119 are not listed because Init sets them itself; 119 depends on the level.
const CompressedRow kCompressedFormats[] = {
    {93, GL_COMPRESSED_SRGB_S3TC_DXT1_EXT},
    {94, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT},
    {95, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT},
    {96, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT},
    {97, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT},
    {98, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT},
    {99, GL_COMPRESSED_RED_RGTC1_EXT},
    {100, GL_COMPRESSED_SIGNED_RED_RGTC1_EXT},
    {101, GL_COMPRESSED_RED_GREEN_RGTC2_EXT},
    {102, GL_COMPRESSED_SIGNED_RED_GREEN_RGTC2_EXT},
    {103, GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT_EXT},
    {104, GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT_EXT},
    {105, GL_COMPRESSED_SRGB_ALPHA_BPTC_UNORM_EXT},
    {106, GL_COMPRESSED_RGBA_BPTC_UNORM_EXT},
    {107, GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT},
    {108, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG},
    {109, GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT},
    {110, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG},
    {111, GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT},
    {112, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG},
    {113, GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT},
    {114, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG},
    {115, GL_ATC_RGB_AMD},
    {116, GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD},
    {118, GL_COMPRESSED_SRGB8_ETC2},
    {120, GL_COMPRESSED_SRGB8_PUNCHTHROUGH_ALPHA1_ETC2},
    {121, GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2},
    {122, GL_COMPRESSED_SRGB8_ALPHA8_ETC2_EAC},
    {123, GL_COMPRESSED_RGBA8_ETC2_EAC},
    {124, GL_COMPRESSED_R11_EAC},
    {125, GL_COMPRESSED_SIGNED_R11_EAC},
    {126, GL_COMPRESSED_RG11_EAC},
    {127, GL_COMPRESSED_SIGNED_RG11_EAC},
    {128, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4},
    {129, GL_COMPRESSED_RGBA_ASTC_4x4},
    {130, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_5x5},
    {131, GL_COMPRESSED_RGBA_ASTC_5x5},
    {132, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6},
    {133, GL_COMPRESSED_RGBA_ASTC_6x6},
    {134, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_8x8},
    {135, GL_COMPRESSED_RGBA_ASTC_8x8},
    {136, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_10x10},
    {137, GL_COMPRESSED_RGBA_ASTC_10x10},
    {138, GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12},
    {139, GL_COMPRESSED_RGBA_ASTC_12x12},
};

struct ReverseRow
{
    uint32_t internalFormat;
    int format;
};

// Searched from the top with the first match winning. Several GL formats may share one result,
// such as GL_ALPHA and GL_ALPHA8 for 61. The mapping is not a full inverse: formats 21 and 62 are
// both created as GL_R16_EXT, but GL_R16 leads back to 21 only. GL_RGBA8 has no row and relies on
// the fallback in GraphicsFormatOfInternalFormat.
const ReverseRow kReverseFormats[] = {
    {GL_ALPHA, 61},
    {GL_ALPHA8, 61},
    {GL_ALPHA16, 62},
    {GL_RGB8, 7},
    {GL_RGB16, 23},
    {GL_RGBA4, 55},
    {GL_RGB5_A1, 54},
    {GL_RGB10_A2, 56},
    {GL_RGBA16, 24},
    {GL_DEPTH_COMPONENT16, 87},
    {GL_DEPTH_COMPONENT24, 88},
    {GL_R8, 5},
    {GL_R16, 21},
    {GL_RG8, 6},
    {GL_RG16, 22},
    {GL_R16F, 45},
    {GL_R32F, 49},
    {GL_RG16F, 46},
    {GL_RG32F, 50},
    {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 94},
    {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 96},
    {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 98},
    {GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, 116},
    {GL_RGBA32F, 52},
    {GL_RGB32F, 51},
    {GL_RGBA16F, 48},
    {GL_RGB16F, 47},
    {GL_DEPTH24_STENCIL8, 89},
    {GL_COMPRESSED_SRGB_PVRTC_2BPPV1_EXT, 107},
    {GL_COMPRESSED_SRGB_PVRTC_4BPPV1_EXT, 109},
    {GL_COMPRESSED_SRGB_ALPHA_PVRTC_2BPPV1_EXT, 111},
    {GL_COMPRESSED_SRGB_ALPHA_PVRTC_4BPPV1_EXT, 113},
    {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 110},
    {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 108},
    {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 114},
    {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 112},
    {GL_R11F_G11F_B10F, 60},
    {GL_RGB9_E5, 59},
    {GL_SRGB8, 3},
    {GL_SRGB_ALPHA, 4},
    {GL_SRGB8_ALPHA8, 4},
    {GL_COMPRESSED_SRGB_S3TC_DXT1_EXT, 93},
    {GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT, 95},
    {GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT, 97},
    {GL_ATC_RGB_AMD, 115},
    {GL_RGB565, 53},
    {GL_ETC1_RGB8_OES, 119},
    {GL_COMPRESSED_RGB8_ETC2, 119},
    {GL_COMPRESSED_RED_RGTC1_EXT, 99},
    {GL_COMPRESSED_RED_GREEN_RGTC2_EXT, 101},
    {GL_DEPTH_COMPONENT16_NONLINEAR_NV, 87},
    {GL_COMPRESSED_RGBA_BPTC_UNORM_EXT, 106},
    {GL_COMPRESSED_SRGB_ALPHA_BPTC_UNORM_EXT, 105},
    {GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT_EXT, 104},
    {GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT_EXT, 103},
    {GL_COMPRESSED_R11_EAC, 124},
    {GL_COMPRESSED_SIGNED_R11_EAC, 125},
    {GL_COMPRESSED_RG11_EAC, 126},
    {GL_COMPRESSED_SIGNED_RG11_EAC, 127},
    // The ETC2 alpha forms take the graphics formats whose blocks and colour space they have.
    {GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 121},
    {GL_COMPRESSED_RGBA8_ETC2_EAC, 123},
    {GL_BGRA8_EXT, 66},
    {GL_COMPRESSED_RGBA_ASTC_4x4, 129},
    {GL_COMPRESSED_RGBA_ASTC_5x5, 131},
    {GL_COMPRESSED_RGBA_ASTC_6x6, 133},
    {GL_COMPRESSED_RGBA_ASTC_8x8, 135},
    {GL_COMPRESSED_RGBA_ASTC_10x10, 137},
    {GL_COMPRESSED_RGBA_ASTC_12x12, 139},
    {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_4x4, 128},
    {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_5x5, 130},
    {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_6x6, 132},
    {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_8x8, 134},
    {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_10x10, 136},
    {GL_COMPRESSED_SRGB8_ALPHA8_ASTC_12x12, 138},
};

// Row d lists the sampler types of dimension d + 2. Shorter rows are padded with zeros, which Init
// skips so that type 0 is not registered.
const uint32_t kSamplerTypes[6][7] = {
    {GL_SAMPLER_2D, GL_SAMPLER_2D_SHADOW, GL_SAMPLER_2D_MULTISAMPLE, GL_INT_SAMPLER_2D, GL_INT_SAMPLER_2D_MULTISAMPLE,
        GL_UNSIGNED_INT_SAMPLER_2D, GL_UNSIGNED_INT_SAMPLER_2D_MULTISAMPLE},
    {GL_SAMPLER_3D, GL_INT_SAMPLER_3D, GL_UNSIGNED_INT_SAMPLER_3D},
    {GL_SAMPLER_CUBE, GL_SAMPLER_CUBE_SHADOW, GL_INT_SAMPLER_CUBE, GL_UNSIGNED_INT_SAMPLER_CUBE},
    {GL_SAMPLER_2D_ARRAY},
    {GL_SAMPLER_CUBE_MAP_ARRAY},
    {GL_SAMPLER_BUFFER, GL_INT_SAMPLER_BUFFER, GL_UNSIGNED_INT_SAMPLER_BUFFER},
};
}

// Fills the format table in layers: fixed rows first, then those that depend on level and
// capabilities, then the storage flags, then the cleared slots. Later steps overwrite earlier
// ones, so the order matters. It can be run again for other capabilities, but it does not touch
// m_TargetDimensions or m_CandidateTargets.
void GLESEnumTables::Init(const GraphicsCaps& caps, int level)
{
    const GraphicsCapsGLES& gl = caps.gles;
    const bool es2 = level == 1;
    const bool desktop = gles::IsDesktopLevel(level);
    // The OES half-float constant has a different value from the core one, and an ES 2.0 driver
    // knows only the former. The choice applies to formats 45 to 48 and to the half-float vertex
    // format.
    const uint32_t halfType = es2 ? GL_HALF_FLOAT_OES : GL_HALF_FLOAT;

    // Formats that get no row keep a zero internal format.
    memset(m_Formats, 0, sizeof(m_Formats));
    // Replaces the whole row and resets its storage flag, without checking the index. A call
    // placed after the storage loop below would lose the flag.
    auto set = [this](int format, uint32_t internalFormat, uint32_t externalFormat, uint32_t type) {
        m_Formats[format] = FormatDesc {internalFormat, externalFormat, type, false};
    };
    for (const FormatRow& row : kStandardFormats)
        set(row.format, row.internalFormat, row.externalFormat, row.type);
    for (const CompressedRow& row : kCompressedFormats)
        set(row.format, row.internalFormat, 0, 0);

    // Immutable storage accepts only sized formats, so even ES 2.0 switches to GL_SRGB8 and
    // GL_SRGB8_ALPHA8 when storage is available.
    const bool sizedSRGB = level > 1 || gl.hasTextureStorage;
    // The unsized ES 2.0 sRGB path needs the same enum as internal and external format. With sRGB
    // support but no storage at level 1, format 3 becomes GL_SRGB with GL_SRGB; at level 2 it is
    // GL_SRGB8 with GL_RGB.
    const bool plainSRGBExternal = !caps.hasSRGBTextures || sizedSRGB;
    set(3, sizedSRGB ? GL_SRGB8 : GL_SRGB, plainSRGBExternal ? GL_RGB : GL_SRGB, GL_UNSIGNED_BYTE);
    set(4, sizedSRGB ? GL_SRGB8_ALPHA8 : GL_SRGB_ALPHA, plainSRGBExternal ? GL_RGBA : GL_SRGB_ALPHA, GL_UNSIGNED_BYTE);
    set(45, GL_R16F, GL_RED, halfType);
    set(46, GL_RG16F, GL_RG, halfType);
    set(47, GL_RGB16F, GL_RGB, halfType);
    set(48, GL_RGBA16F, GL_RGBA, halfType);
    set(61, gl.hasTextureSwizzle ? GL_R8 : GL_ALPHA, gl.hasTextureSwizzle ? GL_RED : GL_ALPHA, GL_UNSIGNED_BYTE);
    // Immutable storage takes the sized BGRA8 format only through its extension; without it
    // BGRA8 levels are given their storage as they are uploaded.
    const bool bgraStorage = desktop || (gl.hasTextureStorage && gl.hasBGRA8Storage);
    set(66, desktop ? GL_RGBA8 : (bgraStorage ? GL_BGRA8_EXT : GL_BGRA_EXT), GL_BGRA_EXT, GL_UNSIGNED_BYTE);
    set(67, m_Formats[4].internalFormat, GL_BGRA_EXT, GL_UNSIGNED_BYTE);
    // Also the substitute for formats 88 and 89 when 24-bit or packed depth is missing, so the
    // nonlinear variant can appear there too.
    const uint32_t depth16 = gl.hasNVDepthNonlinear ? GL_DEPTH_COMPONENT16_NONLINEAR_NV : GL_DEPTH_COMPONENT16;
    set(87, depth16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT);
    // The type follows the format: without 24-bit depth, format 88 is really 16-bit and its data
    // is read as unsigned shorts.
    const uint32_t depth24Type = gl.hasDepth24 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
    set(88, gl.hasDepth24 ? GL_DEPTH_COMPONENT24 : depth16, GL_DEPTH_COMPONENT, depth24Type);
    // Without packed depth-stencil, format 89 turns into a depth-only format, so it provides no
    // stencil bits.
    if (gl.hasPackedDepthStencil)
        set(89, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8);
    else
        set(89, depth16, GL_DEPTH_COMPONENT, depth24Type);
    set(119, es2 ? GL_ETC1_RGB8_OES : GL_COMPRESSED_RGB8_ETC2, 0, 0);
    set(117, GL_ETC1_RGB8_OES, 0, 0);
    // Runs after the rows above are set, since each set() call clears the flag. On GPUs flagged
    // isVivanteCopy the S3TC formats 93 to 98 are left out of immutable storage while the others
    // keep it.
    for (int i = 1; i < kGLESGraphicsFormatCount; ++i)
    {
        const bool s3tc = i >= 93 && i <= 98;
        m_Formats[i].immutableStorage = gl.hasTextureStorage && !(s3tc && gl.isVivanteCopy);
    }
    // Narrows the flag the loop has just given, so it has to come after it: an unsized GL_BGRA_EXT
    // is not a valid format for immutable storage.
    m_Formats[66].immutableStorage = m_Formats[66].immutableStorage && bgraStorage;
    // Clears these slots completely, including the storage flag set by the loop. Row 0 must stay
    // all zero because Format() returns it for an out-of-range number.
    m_Formats[0] = m_Formats[58] = m_Formats[140] = m_Formats[145] = FormatDesc {0, 0, 0, false};

    // Emptied first so that a repeated Init does not keep old entries.
    m_SamplerDimensions.clear();
    for (int d = 0; d < 6; ++d)
        for (uint32_t type : kSamplerTypes[d])
            if (type != 0)
                m_SamplerDimensions[type] = d + 2;

    // The same GL type occurs with different second values, for example GL_UNSIGNED_BYTE with 2
    // and with 1, so both fields are needed to tell the formats apart.
    const VertexFormat vertexFormats[13] = {{GL_FLOAT, 0}, {halfType, 0}, {GL_UNSIGNED_BYTE, 2},
        {GL_UNSIGNED_BYTE, 2}, {GL_BYTE, 2}, {GL_UNSIGNED_SHORT, 2},
        {GL_SHORT, 2}, {GL_UNSIGNED_BYTE, 1}, {GL_BYTE, 1},
        {GL_UNSIGNED_SHORT, 1}, {GL_SHORT, 1}, {GL_UNSIGNED_INT, 1},
        {GL_INT, 1}};
    // The length is that of the member, so the member may not have more than these 13 entries.
    memcpy(m_VertexFormats, vertexFormats, sizeof(m_VertexFormats));

    // KHR_debug and EXT_debug_label use different identifiers for buffers, shaders, programs,
    // vertex arrays and queries. The remaining five are the same on both paths, and passing the
    // wrong set makes the label call fail.
    const bool khr = gl.hasDebugOutput;
    const uint32_t labels[10] = {khr ? uint32_t(GL_BUFFER) : uint32_t(GL_BUFFER_OBJECT_EXT),
        khr ? uint32_t(GL_SHADER) : uint32_t(GL_SHADER_OBJECT_EXT),
        khr ? uint32_t(GL_PROGRAM) : uint32_t(GL_PROGRAM_OBJECT_EXT),
        khr ? uint32_t(GL_VERTEX_ARRAY) : uint32_t(GL_VERTEX_ARRAY_OBJECT_EXT),
        khr ? uint32_t(GL_QUERY) : uint32_t(GL_QUERY_OBJECT_EXT),
        GL_TRANSFORM_FEEDBACK,
        GL_SAMPLER,
        GL_TEXTURE,
        GL_RENDERBUFFER,
        GL_FRAMEBUFFER};
    memcpy(m_ObjectLabelTypes, labels, sizeof(labels));

    // Without separate draw and read targets both become GL_FRAMEBUFFER. Binding for reading then
    // also replaces the framebuffer being drawn to.
    m_DrawFramebuffer = gl.hasMSAAResolve ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    m_ReadFramebuffer = gl.hasMSAAResolve ? GL_READ_FRAMEBUFFER : GL_FRAMEBUFFER;
}

const GLESEnumTables::FormatDesc& GLESEnumTables::Format(int graphicsFormat) const
{
    return m_Formats[graphicsFormat >= 0 && graphicsFormat < kGLESGraphicsFormatCount ? graphicsFormat : 0];
}

int GLESEnumTables::DimensionOfTarget(uint32_t target) const
{
    // The multisample target is absent from kTextureTarget, so it is mapped to the 2D dimension
    // before the search.
    if (target == GL_TEXTURE_2D_MULTISAMPLE)
        return kTexDim2D;
    for (int i = 0; i < 6; ++i)
        if (gles::kTextureTarget[i] == target)
            return i + 2;
    // Targets outside the main table are looked up with find, which does not add an entry for an
    // unknown one; those give -1.
    auto found = m_TargetDimensions.find(target);
    return found != m_TargetDimensions.end() ? found->second : -1;
}

int GLESEnumTables::DimensionOfSamplerType(uint32_t type) const
{
    auto found = m_SamplerDimensions.find(type);
    return found != m_SamplerDimensions.end() ? found->second : -1;
}

// Counts the standard target plus the alternates stored for the dimension, so a valid dimension
// from 2 to 7 has at least one candidate and any other has none.
int GLESEnumTables::CandidateCount(int dimension) const
{
    if (dimension < 2 || dimension > 7)
        return 0;
    return 1 + int(m_CandidateTargets[dimension - 2].size());
}

uint32_t GLESEnumTables::Candidate(int dimension, int index) const
{
    // This check covers the dimension as well: a bad one has a count of 0, so no index passes and
    // the array accesses below stay in range. Dimension 4, index 0 gives GL_TEXTURE_CUBE_MAP;
    // higher indices read the alternates from position index - 1.
    if (index < 0 || index >= CandidateCount(dimension))
        return 0;
    return index == 0 ? gles::kTextureTarget[dimension - 2] : m_CandidateTargets[dimension - 2][size_t(index - 1)];
}

bool GLESEnumTables::IsMultisampleSampler(uint32_t type)
{
    return type == GL_SAMPLER_2D_MULTISAMPLE;
}

int GLESEnumTables::GraphicsFormatOfInternalFormat(uint32_t internalFormat)
{
    for (const ReverseRow& row : kReverseFormats)
        if (row.internalFormat == internalFormat)
            return row.format;
    // Format 8 is the GL_RGBA8 format, so an unrecognised GL value is indistinguishable from a
    // real RGBA8 result.
    return 8;
}
