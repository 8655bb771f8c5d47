#pragma once

#include <cstdint>
#include <string>

// Number of graphics formats the format-usage table covers.
constexpr int kGraphicsFormatCount = 146;

// Usage bits of a graphics format.
enum GraphicsFormatUsage : uint32_t
{
    kUsageSample = 2,
    kUsageRandomWrite = 4,
    kUsageBlend = 8,
    kUsageRender = 16,
};

// Shader-capability bits the device layer tests.
enum ShaderCapsBits : uint32_t
{
    kShaderCapsMRT4 = 0x10,
    kShaderCaps2DArray = 0x400,
    kShaderCapsInstancing = 0x800,
    kShaderCapsGeometry = 0x1000,
    kShaderCapsCubeArray = 0x2000,
    kShaderCapsCompute = 0x4000,
    kShaderCapsRandomWrite = 0x8000,
    kShaderCapsTessellation = 0x30000,
    kShaderCapsMRT8 = 0x200000,
};

// The OpenGL ES part of the capability record; zero at construction.
struct GraphicsCapsGLES
{
    int level;
    int maxVertexAttributes;
    int maxSamples;
    int maxUniformBufferBindings;
    int maxTransformFeedbackBuffers;
    int maxStorageBufferBindings;
    int maxAtomicCounterBufferBindings;
    int maxUniformBlockSize;
    int maxVertexUniformComponents;
    int constant64;
    int instancingLimitA;
    int instancingArraySize;
    int versionFromString;
    int programKinds[10];
    int programKindCount;
    int backBufferFormatCode;
    int bufferCopyMode;
    uint32_t resolveFramebufferTarget;
    int majorVersion;
    int minorVersion;

    bool noExtensions;
    bool hasVertexTextures;
    bool isVideoCore, isPowerVR, isMali, isAdreno, isTegra, isIntel, isNvidia, isAmd, isVivante;
    bool isLegacyES2Gpu, isAdrenoCopy, isPowerVROrMali;
    bool hasSRGBDecode, hasSRGBWriteControl, hasTextureViews, hasES3Compatibility, hasES31Compatibility;
    bool hasProgramBinary, hasUniformBuffers, hasDebugOutput, hasDebugLabel, hasBlitFramebuffer;
    bool hasMSAAResolve, hasBlitScaled, hasInvalidateFramebuffer, hasDrawBuffers, desktopES2CompatFlag;
    bool hasDepth24, hasTextureSwizzle, hasTextureStorage, hasTextureBuffer, isESFlag, hasTextureBaseLevel;
    bool hasDirectStateAccess, hasSeamlessCubeMap, useTexStorageEXT, hasSamplerObjects, hasMapBuffer;
    bool hasMapBufferRange, hasCopyBuffer, isLevel31OrAboveA, hasDrawIndirect, hasBaseVertex;
    bool hasPackedDepthStencil, hasFenceSync, hasProgramPointSize, hasMultiview, hasClipDistance;
    bool hasDepthClamp, isLevel31OrAboveB, hasMultisampleTextures, hasHighpFragment, hasShaderTextureLod;
    bool noUniformBuffersWorkaround, geometryBinaryWorkaround, adrenoWorkaroundA, isAdreno4To6;
    bool isVivanteCopy, hasFullMipChainStorage, adrenoNoDepthCubeMap, highSierraNoMSAA;
    bool keepShadersAttached, isMaliCopy, hasPolygonMode, hasClearDepthf, hasDisjointTimerQuery;
    bool noIntelFlag, hasInternalFormatQuery2, hasNVDepthNonlinear, hasNVCoverageSample;
    bool canRenderToMipLevels;
    bool useMappedDynamicVBO, invalidateStencilSeparately, clearBeforePresent;
    bool unusedFlagA, unusedFlagB, unusedFlagC;
    bool unbindBuffersAfterUse, finishBeforeFirstUpload, blendOffByFactors, bindBufferWorkaround;
    bool acceptBareArrayNames, adrenoES3Define, glslStripTranspose, cubeLodWorkaround;
    bool forceProgramRebind, programBinaryRetrievableHint;
    // The sized BGRA8 format takes immutable storage (GL_EXT_texture_storage); the core storage of
    // OpenGL ES 3 does not know it.
    bool hasBGRA8Storage;
};

// Number of render-texture formats.
constexpr int kRenderTextureFormatCount = 28;

// What render textures may ask of the device. Sample masks have bit n set when n samples are
// possible; the depth masks are indexed by depth format (0 none, 1 16-bit, 2 with stencil).
struct RenderTextureCaps
{
    bool supportsFormat[kRenderTextureFormatCount] = {};
    bool supportsRandomWriteFormat[kRenderTextureFormatCount] = {};
    uint64_t colorSampleMasks[kRenderTextureFormatCount] = {};
    uint64_t colorSampleMasksSRGB[kRenderTextureFormatCount] = {};
    uint64_t depthSampleMasks[3] = {2, 2, 2};
    int defaultFormat = 0;
    int defaultHDRFormat = 2;
    // 0 none, 2 full.
    int npotSupport = 2;
    bool hasRandomWrite = false;
    bool hasCubemap = true;
    bool hasDepthCubemap = false;
    bool has3DTextures = false;
    bool has3D = false;
    bool has2DArrayTextures = false;
    bool hasCubeArrayTextures = false;
    bool hasNativeDepthTextures = false;
    bool hasNativeShadowMaps = false;
    bool hasMipMaps = true;
    // Mip levels of a cubemap render texture can be generated (reflection probes filter them).
    bool hasCubemapMipGeneration = true;
    bool noMipsOn3D = false;
    bool hasMultisampling = false;
    bool hasMultisampled2DArray = false;
    bool canSampleMultisampled2D = false;
    bool canSampleMultisampled2DArray = false;
    bool hasMemorylessMSAA = false;
    bool canSampleDepthOfColorTextures = false;
    bool hasDynamicResolution = false;
    // Rendering into a texture keeps the texture's rows the right way up.
    bool needsNoFlip = false;

    RenderTextureCaps();
};

// What only the Metal back end reads.
struct GraphicsCapsMetal
{
    bool hasMetalFamily2 = false;
    bool hasMetalFamily3 = false;
    bool hasMetalFamily3v2 = false;
    bool usesDeferredStoreActions = false;
    bool needsTargetSwitchFlagReset = false;
    bool hasIndirectDraws = false;
    bool hasComputePipelineDescriptors = false;
    bool swapsStencilFaces = false;
    bool hasBufferOffsetSetters = false;
    bool hasTextureViews = false;
    bool metalVendorAMD = false, metalVendorApple = false, metalVendorIntel = false, metalVendorNVIDIA = false;
    // The two flags the OpenGL ES path does not set: system 10 or later, and that with family 3 v2.
    bool systemVersion10 = false;
    bool systemVersion10Family3v2 = false;
    bool hasDisplayP3 = false;
    // One byte per engine texture format code: whether the device samples it.
    bool textureFormatSupported[64] = {};
};

// The process-wide capability record the device fills when it starts; everything else reads it.
struct GraphicsCaps
{
    GraphicsCaps();
    // Back to the constructor's values.
    void Reset();

    // Whether the graphics format has usage bit `usageBit`: mode 0 asks the format's own word;
    // mode 1 follows the format's fallback chain too; other modes answer false unless the own
    // word has it.
    bool IsFormatSupported(uint32_t format, int usageBit, int mode) const;
    bool IsFormatSampleable(uint32_t format) const { return IsFormatSupported(format, 1, 1); }
    // The same for a texture format, through its linear graphics format.
    bool IsTextureFormatSupported(int32_t textureFormat, int usageBit, int mode) const;

    // The derived flags, once the back end has filled the record; `renderer` is the device's
    // kind and `physicalMemoryMB` 0 when unknown. Device creation runs the graphics callbacks next.
    void PostInitialize(int renderer, int physicalMemoryMB);
    // Graphics shutdown: the five strings emptied and their memory given back.
    void ReleaseStrings();

    std::string rendererString, vendorString, versionString, fullVersionString, driverVersionString;

    int vendorID = 0;
    int deviceID = 0;
    int rendererCode = 0;
    int glConventionsCode = 0;
    int maxAnisotropy = 1;
    int maxTextureUnits = 8;
    int maxConstantBufferSize = 0;
    int maxTextureSize = 256;
    int maxCubeMapSize = 256;
    int maxRenderbufferSize = 256;
    int maxTextureArraySlices = 1;
    int maxMRTs = 1;
    int maxRandomWriteTargets = 0;
    int npotSupport = 1;
    int npotSupportCopy = 1;
    int vertexFormatMaskA = 0;
    int vertexFormatHalfMask = 0;
    int vertexFormatMasks[11] = {};
    int stereoPathCode = 0;
    int copyTextureSupport = 0;
    int isES2LevelCode = 0;
    int alwaysTrueFlagC = 0;
    // The feature word: shader level in the low bits, capability bits above (bit 7 feeds
    // PostInitialize, bit 14 is compute).
    uint32_t shaderCaps = 1;
    float videoMemoryMB = 16.0f;
    // Above 0 when image effects can run.
    int imageEffects = 0;
    // Compared with 3 by PostInitialize.
    int renderPathLevel = 1;

    bool isRecentIOSDevice = false;
    bool usesGLStyleClipSpace = false;
    bool usesReversedDepth = false;
    // Scales the depth epsilon of infinitely far projections (the sky's).
    float depthEpsilonFactor = 1.0f;
    bool hasZeroStrideVertexStreams = false;
    bool hasMemorylessSurfaces = false;
    bool hasNativeRenderPasses = false;
    bool hasAnisoFilter = false, hasMipLodBias = false, hasMipMaxLevel = false, hasStereoscopic3D = false;
    bool hasMultisampleFramebuffer = false, hasMultisampledRenderToTexture = false, hasLayeredRendering = false;
    bool hasMultiviewMSRTT = false, hasIndependentBlend = false, hasBlendMinMax = false, hasAdvancedBlend = false;
    bool hasAdvancedBlendCoherent = false, has32BitIndexBuffer = false, hasTimerQuery = false;
    bool isLevel31OrAboveC = false, hasHalfFloatLinearFilter = false, hasFloatLinearFilter = false;
    bool isDesktopFlagA = false, hasMirrorOnce = false, isESFlag = false, has3DTextures = false;
    bool hasSRGBTextures = false, has3DAndArrayTextures = false, hasNativeShadowMaps = false;
    bool hasShadowCompare = false, hasDepthTextures = false, hasDepthStencilTextures = false;
    // The deferred loops draw the fallback objects' depth with a depth bias.
    bool fallbackDepthNeedsBias = false;
    bool hasShadowSamplers = false, glesFixedFlagA = false, glesFixedFlagB = false, isDesktopFlagB = false;
    bool hasSparseTextures = false, hasGPUSkinning = false, hasComputeSkinning = false;
    bool srgbOffDuringBlit = false, srgbWriteDependsOnTarget = false, unusedMainFlag = false;
    bool hasWideColorFormats = false;

    // What shader variants may ask of the device: the active hardware tier (0 to 2) and the
    // shader-requirement bits it meets; the texture-parameter limit of one program is
    // maxTextureUnits.
    int activeTier = 0;
    uint32_t shaderRequirements = 0;
    bool hasLinearRendering = false;
    // Set by PostInitialize from memory, the feature word and the render-texture formats.
    bool hasFullFeatureMemory = false;
    bool hasFullFeatureRendering = false;
    // The Metal device's own verdict, ANDed into the second derived flag there.
    bool metalFullFeature = false;
    bool hasDeferredShading = false;
    // The light pre-pass: depth and stencil read back for its light buffer.
    bool hasLegacyDeferred = false;
    // Above 0 when grab passes can copy the render target.
    int grabLevel = 1;
    bool hasLogicalBlend = false;
    // Clears through the device: also of a viewport smaller than the target; never (a quad
    // drawn with the clear shader instead).
    bool hasPartialViewportClear = false;
    bool clearsMustBeDrawn = false;

    uint32_t formatUsage[kGraphicsFormatCount] = {};
    RenderTextureCaps renderTextures;
    // Read by the render-texture code, one byte per render-texture format.
    uint8_t renderTextureFormatFlagsA[kRenderTextureFormatCount];
    uint8_t renderTextureFormatFlagsB[kRenderTextureFormatCount];

    GraphicsCapsGLES gles;
    GraphicsCapsMetal metal;
};

GraphicsCaps& GetGraphicsCaps();

// Why the device cannot run the player, for the renderer kind and the project's colour space
// (1 linear); empty when it can.
std::string CheckGPUSupported(const GraphicsCaps& caps, int renderer, int colorSpace);
