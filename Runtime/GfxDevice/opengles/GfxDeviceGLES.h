#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/ScreenBlitterGLES.h"
#include "Runtime/GfxDevice/opengles/VertexDeclarationGLES.h"
#include "Runtime/GfxDevice/opengles/ContextManagerGLES.h"
#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"
#include "Runtime/GfxDevice/opengles/DeviceStateGLES.h"
#include "Runtime/GfxDevice/opengles/GLESEnumTables.h"
#include "Platform/GLES/FrameCapture.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace plat
{
class GLESContext;
}

class GLESCallLayer;
class GlslGpuProgramGLES;
class TransformFeedbackSkinPoseBuffer;
struct GLESContextObject;

// The default camera background (0.192, 0.302, 0.475, 0.020): the player's frame is cleared to
// it while no camera renders.
extern const float kDefaultCameraBackground[4];

// Whether the device reads each presented frame back (the player's screenshot and desktop
// window): the frame then becomes the process's last presented frame, rows from the top, opaque.
void SetPresentReadbackGLES(bool enabled);
bool IsPresentReadbackGLES();

// The GL texture behind a texture id.
struct TextureGLES
{
    uint32_t name = 0;
    uint32_t target = 0x0DE1; // GL_TEXTURE_2D
    int format = 0;
    int width = 0;
    int height = 0;
    int depth = 1;
    int mipCount = 1;
    // The device's write serial of the last GPU write (image stores); barriers compare it.
    uint64_t writeSerial = 0;
    // The linear view an sRGB texture is bound through as an image; 0 until made.
    uint32_t linearView = 0;
};

// A compute program of the OpenGL ES device.
struct ComputeProgram
{
    uint32_t glProgram = 0;
};

// A GPU buffer of the OpenGL ES device (vertex, index or compute): its contents live in a data
// buffer of the pool, replaced by a fresh one when a write needs more room or the GPU may still
// read it.
class BufferGLES : public GfxBuffer
{
public:
    // Flags of the description's target word: the compute family, and of it append and counter
    // buffers.
    static constexpr uint32_t kComputeFlags = 0x7c;
    static constexpr uint32_t kAppendCounterFlags = 0x30;

    // The data buffer's usage: 9 for the compute family, index buffers 4 + update mode (5 for
    // modes past 2), vertex buffers the update mode (1 past 3), else 0.
    static int UsageOf(const GfxBufferDesc& desc);

    // Takes the data buffers; the initial data goes up whole when `upload` (a context is current).
    // Compute-family buffers get no storage where the caps have no compute.
    BufferGLES(const GfxBufferDesc& desc, const void* initialData, bool upload);
    // The data and counter buffers go back to the pool.
    ~BufferGLES() override;

    // The data buffer for `size` bytes: a held one that is smaller or in flight is replaced by one
    // from the pool. The replaced one is returned, not yet released (its bytes may be wanted).
    DataBufferGLES* TakeDataBuffer(uint32_t size);
    // The pool takes the data buffers now (the device goes and the pool with it).
    void ReleaseDataBuffers();
    uint32_t GetGLName() const { return dataBuffer != nullptr ? dataBuffer->GetGLName() : 0; }

    // The compute state: the serial of the last GPU write, the counter's place in the device's
    // shared counter buffer, the texture-buffer view.
    struct ComputeRecord
    {
        static constexpr uint32_t kIndirectArguments = 1u << 6;
        uint64_t writeSerial = 0;
        int32_t counterBinding = -1;
        int32_t counterOffset = -1;
        uint64_t counterWriteSerial = 0;
        int32_t sharedSlot = -1;
        TextureID bufferView;
        uint32_t flags = 0;
    };

    DataBufferGLES* dataBuffer = nullptr;
    // Four bytes, for append and counter buffers.
    DataBufferGLES* counterBuffer = nullptr;
    int usage = 0;
    std::unique_ptr<ComputeRecord> computeRecord;
    std::vector<uint8_t> staging;
    // OpenGL ES 2.0 cannot read buffers back: the device keeps a copy there.
    std::vector<uint8_t> shadow;
    size_t writeOffset = 0;
    // Bytes [0, definedEnd) of the data buffer were written since it was taken; past them no draw
    // reads it, so a write there need not wait for the draws before it.
    size_t definedEnd = 0;
    bool mapped = false;
};

// The state records the create operations intern, with their GL translation.
struct BlendStateRecordGLES : DeviceBlendState
{
    gles::BlendStateGLES gl;
};
struct DepthStateRecordGLES : DeviceDepthState
{
    uint32_t glFunc = 0;
};
struct StencilStateRecordGLES : DeviceStencilState
{
    gles::StencilStateGLES gl;
};

// What the device asks of the application shell; unset when a test drives the device on a
// context of its own.
struct GfxDeviceGLESShellGlue
{
    // The main display's engine colour and depth buffers, made current as the back buffer.
    void (*bindEngineBuffers)(RenderSurfaceBase** color, RenderSurfaceBase** depth) = nullptr;
    // Hands the frame and its statistics to the shell's present callback.
    void (*present)(ZizavFrameStats* stats) = nullptr;
    // Writes whether the main context was lost (its GL objects are gone) since the last
    // question and answers whether it can be drawn with; unset: usable and never lost.
    bool (*queryContextLost)(bool* lost) = nullptr;
};

// The GLES glue between the device and the shell. The master context is the shell's main one,
// made current on the calling thread; `api` (2 for OpenGL ES 2.0, 3 otherwise) is remembered.
// Without a shell main context nothing is done.
void InitMasterGLESContext(int api);
int GetMasterGLESRenderingAPI();
// The remembered master context (else the shell's main one) current on the calling thread;
// false when there is none.
bool MakeMasterGLESContextCurrent();
// This platform never reports the device invalid.
bool IsGLESDeviceValid();
// Hands the frame's statistics to the shell's present callback.
void PresentGLESFrame(ZizavFrameStats* stats);
// The main context is never lost here: false into `lost`, and usable.
bool QueryGLESContextLost(bool* lost);
// The glue above, as the device created for the shell uses it.
GfxDeviceGLESShellGlue ShellGlueGLES();

// The GL level a device of the renderer code starts from: 17 desktop OpenGL core (4.5), 11
// OpenGL ES 3.x (the shell's rendering API 2 to 5 picks the level, else 3.1 AEP), 8 OpenGL ES
// 2.0, any other code none. The driver may lower it at initialisation.
int StartingGLLevelForRenderer(int renderer, int api);
// For tests: the OpenGL ES 3.x level that devices of renderer 11 started from now on ask for in
// place of the one the shell's API gives (0: none), as on a shell that asks for OpenGL ES 3.1;
// the driver may still lower it.
void SetRequestedES3LevelForTesting(int level);

// The log name of a GL level (" <OpenGL ES 3.0>" ...); with the "force-clamped" switch the
// levels past 0 read " (no extensions)" before the closing bracket.
std::string GetGLLevelName(int level);

class GfxDeviceGLES;
// The device for renderer 8, 11 or 17 on the shell's main context; null when it cannot start.
GfxDeviceGLES* CreateGfxDeviceGLES(int renderer);

// The OpenGL ES device: the GfxDevice interface over the GLES call layer and its GL state
// cache, for OpenGL ES 2.0 and 3.x.
class GfxDeviceGLES : public GfxThreadableDevice
{
public:
    explicit GfxDeviceGLES(int renderer);
    ~GfxDeviceGLES() override;

    // Initialises the device for a GL level: the shell's master context (where there is a
    // shell) is made current and the device starts on the calling thread's current context;
    // the level may be lowered to what the driver runs. False without a current context.
    bool Init(int level);
    void SetShellGlue(const GfxDeviceGLESShellGlue& glue) { m_Glue = glue; }

    int GetGLLevel() const override { return m_Level; }
    void InvalidateState() override;
    // The cached GL state describes one context: when another one is current on this thread
    // (the argument must be null or that context), the cache is reset for it.
    void SetActiveContext(void* context) override;
    void BeforePluginRender() override;
    void AfterPluginRender() override;
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil) override;
    void SetInvertProjectionMatrix(bool) override {}
    void BlendBarrier() override;
    // sRGB writes as asked, where the context can switch them (and, where the caps say so, only
    // into a target that is not linear).
    void SetSRGBWrite(bool enable) override;
    bool GetSRGBWrite() override;

    // States.
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetStencilReference(int stencilRef) override;
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(int mode) override;
    void SetWireframe(bool) override {}
    bool GetWireframe() const override { return false; }

    // Matrices, viewport, scissor.
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    void SetBackfaceMode(bool backface) override;
    void SetViewport(const RectInt& rect) override;
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;

    // Textures and programs.
    void SetTextures(int shaderStage, int count, const GfxTextureParam* textures) override;
    void SetTextureParams(TextureID texture, const GfxSamplerSettings& settings) override;
    void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) override;
    void SetPerDrawProperties(const ShaderPropertySheet& properties) override;
    GpuProgram* CreateGpuProgram(int programType, const GpuProgramSource& source, CreateGpuProgramOutput& output) override;
    bool IsShaderActive(int stage) const override;
    void DestroyGpuProgram(GpuProgram* program) override;
    void SetShadersThreadable(GpuProgram* const programs[], const GpuProgramParameters* const parameters[],
        const uint8_t* const parameterBuffers[]) override;
    // Applies a values buffer (the layout of GpuProgramParameters::PrepareValues) to the current
    // program; nothing without one.
    // `bindBuffers`: the program was just bound, and its uniform buffers take its binding points.
    void ApplyParameterValues(const uint8_t* values, bool bindBuffers);

    // Buffers and draws.
    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc, const void* initialData) override;
    void UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    void GetBufferData(GfxBuffer* buffer, void* destination, int offset, int size) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override;
    void DrawBuffers(GfxBuffer* indexBuffer, int indexSize, const VertexStreamSource* streams, int streamCount,
        const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration, uint32_t channels,
        int stereo) override;
    void DrawNullGeometry(int topology, int vertexCount, int instanceCount) override;
    // Indirect draws take their counts from the argument buffer (a compute buffer, at the byte
    // offset); a handle the device does not know draws nothing, as does a context without
    // indirect draws.
    void DrawBuffersIndirect(GfxBuffer* indexBuffer, int topology, const VertexStreamSource* streams, int streamCount,
        VertexDeclaration* declaration, uint32_t channels, ComputeBufferID arguments, uint32_t offset) override;
    void DrawNullGeometryIndirect(int topology, ComputeBufferID arguments, uint32_t offset) override;
    void DrawIndexedNullGeometry(int topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount, int startIndex) override;
    void DrawIndexedNullGeometryIndirect(int topology, GfxBuffer* indexBuffer, ComputeBufferID arguments, uint32_t offset) override;
    DynamicVBO* CreateDynamicVBO() override;
    void BeforeDrawCall() override;
    // The stereo support finishes the draw.
    void AfterDrawCall() override;
    // The buffer named by the third id reads, per eye, the buffers named by the first two.
    void SetStereoConstantBuffer(int leftID, int rightID, int combinedID, int size) override;
    void SetSinglePassStereo(int mode) override;
    // Constant buffers become uniform buffers, one per buffer name, bound at draw time to the
    // binding point of the current program's block of that name.
    void UpdateConstantBuffer(int id, int size, const void* data, uint32_t dataSize) override;
    // Each (old, new) pair that differs: the new buffer takes the old one's binding point.
    void UpdateConstantBufferBindings(const ConstantBufferBinding* oldBindings,
        const ConstantBufferBinding* newBindings, int count, int layout) override;
    const UniformBufferListGLES& GetConstantBufferList() const { return m_DeviceState.constantBuffers; }
    using GfxDevice::DrawBuffers;

    // Render surfaces and targets.
    void ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination) override;
    void ResolveDepthSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination) override;
    // A pixel read or copy of the source (into the target when given) needs a single-sampled
    // resolve first: multisampled framebuffers without render-to-texture resolves, or a blit
    // between a float and a fixed-point format.
    bool NeedsResolveForRead(const RenderSurfaceBase* source, const RenderSurfaceBase* target) const;
    // The resolve bodies: the source's colour (read where it is attached) or depth into the target.
    void ResolveColorInto(RenderSurfaceBase* target, RenderSurfaceBase* source);
    void ResolveDepthInto(RenderSurfaceBase* target, RenderSurfaceBase* source);
    // A single-sampled surface of the source's size in the format surface's format, holding the
    // source resolved and bound for reading; null when no resolve is needed.
    RenderSurfaceBase* ResolveToTemporary(RenderSurfaceBase* source, const RenderSurfaceBase* formatSurface);
    // Re-binds the draw framebuffer and frees the temporary (nothing for null).
    void ReleaseTemporary(const GLESContextObject& drawBinding, RenderSurfaceBase* temporary);
    // Copies a rectangle of the current target to the surface's origin.
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height) override;
    void DiscardContents(RenderSurfaceHandle& handle) override;
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int renderTextureFormat) override;
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, int format) override;
    void DestroyRenderSurface(RenderSurfaceBase* surface) override;
    // Both identifiers name the same GL texture; the storage goes with the last surface.
    void AliasRenderSurfaceTexture(RenderSurfaceBase* surface, TextureID other) override;
    // The GL storage of a surface of the graphics format: a texture where the surface has an
    // identifier (and is not multisampled), else a renderbuffer. False when GL has no such format.
    bool CreateColorSurfaceStorage(RenderSurfaceBase* surface, int format);
    bool CreateDepthSurfaceStorage(RenderSurfaceBase* surface, int format);
    // A multisampled 2D surface whose samples shaders read (flag 0x4000) gets a multisampled
    // texture as its storage; false for any other surface, or where the context has none.
    bool AllocateMultisampledTexture(RenderSurfaceBase* surface, int format);
    // This surface lets go of its storage; the last one holding it deletes it.
    void DestroySurfaceStorage(RenderSurfaceBase* surface);
    void AliasSurfaceTexture(RenderSurfaceBase* surface, TextureID other);
    // A GL texture the shell owns, recorded under the identifier as a 2D texture of one level
    // (the target of a record made before is kept); forgetting it leaves the GL texture alone.
    void RegisterExternalTexture(TextureID texture, uint32_t name, int format, int width, int height);
    void ForgetExternalTexture(TextureID texture);
    // Drops the record and the device's bindings of its name, not the GL texture.
    void ForgetNativeTextureRecord(TextureID texture);
    void SetRenderTargets(const RenderTargetSetup& setup) override;
    // The current context's pending target (the base's record without a context).
    RenderSurfaceBase* GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceBase* GetActiveRenderDepthSurface() const override;
    int GetActiveRenderTargetCount() const override;
    RectInt GetViewportForCurrentTarget() const override { return m_Viewport; }

    // Compute: programs, buffers by their compute ids, random-write targets and the lazily
    // issued memory barriers.
    void UpdateBufferRange(GfxBuffer* buffer, const void* data, int size, int offset) override;
    void SetBufferCounterValue(GfxBuffer* buffer, uint32_t value) override;
    void CopyComputeBufferCount(GfxBuffer* source, GfxBuffer* destination, uint32_t offset) override;
    void SetRandomWriteTargetTexture(int index, TextureID texture) override;
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer) override;
    void ClearRandomWriteTargets() override;
    bool HasRandomWriteTargets() const override { return m_RandomWriteHighest != -1; }
    ComputeProgram* CreateComputeProgram(const uint8_t* source, int size) override;
    void DestroyComputeProgram(ComputeProgram*& program) override;
    void SetComputeUniforms(ComputeProgram* program, const ComputeUniformDescription& uniform, int byteSize,
        const void* data) override;
    void UpdateComputeResources(const ComputeResourceLists& lists) override;
    // Handles are compute-buffer ids (0: none made) of uniform buffers from the pool.
    void CreateComputeConstantBuffers(int count, const uint32_t* sizes, void** handles) override;
    void DestroyComputeConstantBuffers(int count, void** handles) override;
    void UpdateComputeConstantBuffers(int count, void** handles, uint32_t dirtyMask, const uint8_t* dataBase,
        const uint32_t* sizes, const uint32_t* offsets, const int* bindings) override;
    void DispatchComputeProgram(ComputeProgram* program, int x, int y, int z) override;
    void DispatchComputeProgramIndirect(ComputeProgram* program, ComputeBufferID arguments, uint32_t offset) override;

    // Issues, in one glMemoryBarrier, the pending kinds the current work may need.
    void IssuePendingBarriers();
    // An immediate barrier of one kind (its index) when the serial was written since its last.
    void BarrierIfWritten(uint64_t writeSerial, int kind);
    // A framebuffer read or write of the surface's texture waits for image stores into it.
    void FramebufferBarrierIfWritten(const RenderSurfaceBase* surface);
    // The barrier of the kind when the surface's texture was written by a shader since.
    void BarrierIfWritten(const RenderSurfaceBase* surface, int kind);
    static constexpr int kBarrierKindPixelBuffer = 6;
    static constexpr int kBarrierKindTextureUpdate = 7;
    static constexpr int kBarrierKindFramebuffer = 9;
    // The barriers an indirect draw may issue: those after an issue, and the command barrier.
    static constexpr uint32_t kEnabledForIndirectDraw = 15471;
    void BindImageTexture(TextureID texture, int unit);
    void BindComputeBuffer(ComputeBufferID handle, int binding, int counterBinding, int counterOffset, bool markUsed,
        bool written);
    BufferGLES* FindComputeBuffer(ComputeBufferID handle) const;

    // Skinning with transform feedback, where the caps offer GPU skinning.
    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override;
    void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* pose) override;
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* pose, const SkinInfo& info) override;
    void SkinWithPoseBuffer(const SkinJobDescription& job) override;
    void UploadSkinBones(TransformFeedbackSkinPoseBuffer& pose, const Matrix4x4f* bones, int boneCount);
    void SkinWithTransformFeedback(const SkinJobDescription& job);
    // Runs the queued skinning requests when one of them reads or writes the buffer or pose,
    // which is about to go.
    void FlushSkinningRequestsUsing(const void* resource);
    // Without GL the names are only forgotten (their context is gone).
    void DestroySkinningPrograms(bool withGL);
    uint64_t GetWriteSerial() const { return m_WriteSerial; }
    uint32_t GetPendingBarriers() const { return m_PendingBarriers; }

    // Textures.
    void RegisterNativeTexture(TextureID texture, void* nativeTexture, int dimension) override;
    void UnregisterNativeTexture(TextureID texture) override;
    void CopyTexture(TextureID source, TextureID destination) override;
    // Debug labels of the GL objects, where the context has them.
    void SetTextureName(TextureID texture, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    void CopyTextureElement(TextureID source, int sourceElement, int sourceMip, int sourceMipCount,
        TextureID destination, int destinationElement, int destinationMip, int destinationMipCount) override;
    void CopyTextureRegion(TextureID source, int sourceElement, int sourceMip, int sourceMipCount, int sourceX,
        int sourceY, int width, int height, TextureID destination, int destinationElement, int destinationMip,
        int destinationMipCount, int destinationX, int destinationY) override;
    void UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int size, int width, int height,
        int format, int mipCount, uint32_t uploadFlags, int usage) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int size, int mip, int x, int y, int width,
        int height, int format) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, int faceSize, int size, int format, int mipCount,
        int usage, uint32_t uploadFlags) override;
    void UploadTexture3D(TextureID texture, const uint8_t* data, int size, int width, int height, int depth,
        int format, int mipCount, uint32_t uploadFlags) override;
    void UploadTexture2DArray(TextureID texture, const uint8_t* data, int elementSize, int width, int height,
        int count, int format, int mipCount, uint32_t uploadFlags) override;
    // Refused (nothing made) where the capabilities have no cube-map arrays.
    void UploadTextureCubeArray(TextureID texture, const uint8_t* data, int faceDataSize, int width, int cubemapCount,
        int format, int mipCount, uint32_t uploadFlags) override;
    void DeleteTexture(TextureID texture) override;
    // A 2D texture whose pages are committed tile by tile; tile size 1 x 1 where the driver has
    // no sparse storage for it.
    void CreateSparseTexture(int tileSize[2], TextureID texture, int width, int height, int format, int mipCount) override;
    // Commits the tile's page and uploads it, or releases the page without data.
    bool UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const uint8_t* data, int size,
        int rowPitch) override;
    // The plug-in gets event 7 to fill the record with its pixels, which go into level 0, then event 8.
    void UpdateTextureByCallback(void (*callback)(int, void*), PluginCustomTextureUpdateParams& params) override;
    void GenerateMips(RenderSurfaceBase* surface) override;
    bool SupportsTextureReadback() const override { return true; }
    void* GetNativeTexturePointer(TextureID texture) override;
    void* GetNativeBufferPointer(GfxBuffer* buffer) override;

    // Frames.
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    void FinishRendering() override;
    void FinishRenderingAndWait() override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;
    bool IsValidState() override { return IsGLESDeviceValid(); }
    bool HandleInvalidState() override;
    // The running GL level, as plug-ins of this back end expect; not an object.
    void* GetNativeDevicePointer() override { return reinterpret_cast<void*>(intptr_t(m_Level)); }
    bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* rgba32) override;
    bool ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY) override;

    // Null before Init.
    GLESCallLayer* GetCallLayer() const { return m_CallLayer.get(); }
    ContextManagerGLES* GetContextManager() const { return m_ContextManager.get(); }
    // The texture record of an id; null when there is none.
    const TextureGLES* FindTexture(TextureID texture) const;
    // The copy of a texture onto the target, made on first use; it goes with the device.
    ScreenBlitterGLES& GetScreenBlitter() { return m_ScreenBlitter; }
    // The framebuffer object that holds the attachments of the current render target.
    uint32_t CurrentFramebufferName() const;
    // The current target's first colour surface, the back buffer's when it has none.
    RenderSurfaceBase* CurrentColorSurfaceForRead();
    // The framebuffer bound to the target (0 draw, 1 read), the current one when unknown.
    GLESContextObject KnownFramebufferBinding(int target);
    // The framebuffer setup of the current context; null before Init.
    FramebufferSetupGLES* GetFramebufferSetup() const;
    // The target the current context switches to at its next draw, clear or read (each
    // context keeps its own); an empty set without a context.
    const RenderTargetSetup& GetPendingTarget() const;
    // The shell's back buffer becomes the current context's back-buffer records.
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    // The stamp every parameter apply advances (programs upload what changed since theirs).
    uint32_t GetUniformStamp() const { return m_UniformStamp; }

private:
    // The stereo back end: per-eye viewports and scissors through the framebuffer setup, the
    // stereo blocks in the device's uniform buffers, the draws themselves (twice the instances
    // when one draw serves both eyes). A member, as its operations share names with the device's.
    class StereoImpl : public ISinglePassStereoImpl
    {
    public:
        explicit StereoImpl(GfxDeviceGLES& device)
            : m_Device(device) {}
        void SetViewport(const RectInt& rect) override { m_Device.ApplyViewport(rect); }
        void EnableScissor() override { m_Device.EnableScissorTest(); }
        void SetScissor(const RectInt& rect) override { m_Device.ApplyScissor(rect); }
        void SetActiveEye(int eye, bool switching) override;
        void CreateConstantBuffer(int block, int nameID, int size, const void* data) override;
        void UploadConstantBuffer(int block, const void* data) override;
        void UploadMatrix(int block, int offset, const float matrix[16]) override;
        void UploadVector(int block, int offset, const float vector[4]) override;
        void DrawBuffers(const void* drawArguments, bool instancedStereo) override;

    private:
        void Write(int block, int offset, const void* data, uint32_t size);

        GfxDeviceGLES& m_Device;
        // The stereo blocks' indices in the device's uniform buffer list (-1 none).
        int m_Buffers[2] = {-1, -1};
    };
    // What DrawBuffers hands the stereo support for each of its draws.
    struct StereoDrawArguments
    {
        GfxBuffer* indexBuffer;
        int indexSize;
        const VertexStreamSource* streams;
        int streamCount;
        const DrawBuffersRange* ranges;
        int rangeCount;
        const VertexDeclarationGLES* declaration;
        uint32_t channels;
        uint32_t vertices;
    };
    void DrawRanges(const StereoDrawArguments& draw, bool instancedStereo);
    void SetInstancedStereoEyeViewports();
    // The scissor test on, for the device and in the context, with the rectangle left as it is.
    void EnableScissorTest();
    StereoImpl m_StereoImpl {*this};

    TextureGLES& FindOrCreateTexture(TextureID texture, uint32_t target);
    // `to` names the GL texture `from` names (a copy of its record); the texture is not touched.
    void CopyTextureRecord(TextureID from, TextureID to);
    // The identifier names nothing any more; its GL texture stays for the others that name it.
    void ForgetTextureRecord(TextureID texture);
    void BindTextureForUpload(TextureGLES& record);
    // A rectangle of one level of a 2D texture.
    void UploadTextureSubImage2D(TextureGLES& record, int format, int mip, int x, int y, const uint8_t* data, int width, int height, int size);
    // Every level of the allocated texture from the data: each face of a cube map `faceStride`
    // bytes after the last, a volume's slices as one image per level; stops where the data
    // (`size` bytes) ends. The bytes uploaded.
    int UploadTextureImage(TextureGLES& record, int format, const uint8_t* data, int size, int faceStride, int width, int height, int depth);
    void UploadImage(TextureGLES& record, uint32_t target, int level, int width, int height, int depth, int format,
        const uint8_t* data, int byteSize, int slice);
    void AllocateTexture(TextureGLES& record, int format, int mipCount, int width, int height, int depth);
    void ReleaseTextureName(TextureGLES& record);
    void SparseTextureCreate(int tileSize[2], TextureID texture, int width, int height, int format, int mipCount);
    bool SparseTextureUploadTile(TextureID texture, int tileX, int tileY, int mip, const uint8_t* data, int size);
    // True when the identifier had a sparse record.
    static bool SparseTextureForget(TextureID texture);
    // The storage a write of [offset, offset + size) goes into: the buffer's whole size, fresh when
    // the GPU may still read the old one, which then hands over the bytes the write leaves alone.
    void PrepareBufferWrite(BufferGLES& buffer, size_t offset, size_t size);
    void WriteBufferBytes(BufferGLES& buffer, size_t offset, size_t size, const void* data);
    // The pool takes every live buffer's storage and goes (the device's end).
    void DestroyBufferPool(bool withGL);
    // A lost context took every GL buffer: nothing keeps their names.
    void ForgetBufferStorage();
    void MarkBuffersUsed(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount);
    // The argument buffer of an indirect draw, with the barriers the draw may issue widened to the
    // command barrier; null (nothing to draw) for an unknown handle or without indirect draws.
    BufferGLES* BeginIndirectDraw(ComputeBufferID arguments);
    // Warns once when the program's geometry stage reads other primitives than those drawn.
    void CheckGeometryInputTopology(int topology);
    void ApplyViewport(const RectInt& rect);
    void ApplyScissor(const RectInt& rect);
    void ApplyBlend(const BlendStateRecordGLES* state, bool force);
    void UpdateSRGBWrite();
    // Binds the requested target; `clearingFlags` are the buffers the caller clears whole next.
    void ApplyPending(uint32_t clearingFlags = 0);
    // The shown screen layers over the back buffer.
    void DrawScreenLayers();
    // The frame's background on the whole back buffer, the device's states as they were after.
    void ClearBackBufferToDefault();
    // A clear of the target that leaves the device's blend, depth and stencil states as they were.
    void ClearKeepingStates(uint32_t clearFlags, const ColorRGBAf& color);
    // The back buffer bound and given the frame's background, where no clear has covered it yet.
    void ResolveBackBufferBackground();
    // The level a target's surfaces are attached at: 0 where the context renders only there,
    // and never past the first colour texture's last level.
    int RenderableMipLevel(const RenderTargetSetup& setup) const;
    // The device's records of the target just made pending: the base's, the viewport and
    // scissor, whether sRGB writes apply.
    void FollowPendingTarget(const RenderTargetSetup& setup);
    // The two records of a texture copy; null (with the copy's error logged) when either has no
    // GL texture or their formats' blocks differ.
    bool FindCopyRecords(TextureID source, TextureID destination, const TextureGLES*& from, const TextureGLES*& to) const;
    void CopyImage(const TextureGLES& from, int sourceLevel, int sourceX, int sourceY, int sourceZ,
        const TextureGLES& to, int destinationLevel, int destinationX, int destinationY, int destinationZ, int width,
        int height, int depth);
    // Builds the mips of the colour surfaces left since they were rendered into, and forgets them.
    void GeneratePendingMips();
    // At the end of a frame the back buffer's depth and stencil are not needed again: a bound
    // back buffer drops them rather than storing them (where the driver can invalidate).
    void InvalidateBackBufferDepth();
    void SetVertexAttributes(uint32_t channels, const VertexDeclarationGLES& declaration,
        const VertexStreamSource* streams, int streamCount, uint32_t baseVertex, uint32_t defaultVertexCount);
    void UploadBuiltinMatrices();
    void CountDraw(int topology, uint32_t count, uint32_t instances, bool first);
    void CreateDefaultStates();
    void ReadBackPresentedFrame();
    bool HasCurrentContext() const;
    // The shell's main context current on this thread, else the one the device was made on.
    bool MakeMasterContextCurrent();

    std::unique_ptr<ContextManagerGLES> m_ContextManager;
    std::unique_ptr<GLESCallLayer> m_CallLayer;
    ScreenBlitterGLES m_ScreenBlitter;
    DeviceStateGLES m_DeviceState;
    GfxDeviceGLESShellGlue m_Glue;
    // The presented frame's read-back storage, kept between presents (megabytes a frame).
    std::vector<uint8_t> m_ReadBackRows;
    plat::CapturedFrame m_ReadBackFrame;
    int m_Level = 0;
    std::shared_ptr<plat::GLESContext> m_InitContext;

    // Texture records by id, read by any thread under the lock.
    mutable std::mutex m_TextureMutex;
    std::unordered_map<uint32_t, std::unique_ptr<TextureGLES>> m_Textures;

    // Interned states, keyed by their descriptions' bytes.
    std::map<std::vector<uint8_t>, std::unique_ptr<BlendStateRecordGLES>> m_BlendCache;
    std::map<std::vector<uint8_t>, std::unique_ptr<DepthStateRecordGLES>> m_DepthCache;
    std::map<std::vector<uint8_t>, std::unique_ptr<StencilStateRecordGLES>> m_StencilCache;
    std::map<std::vector<uint8_t>, std::unique_ptr<DeviceRasterState>> m_RasterCache;
    const BlendStateRecordGLES* m_Blend = nullptr;
    const DepthStateRecordGLES* m_Depth = nullptr;
    const StencilStateRecordGLES* m_Stencil = nullptr;
    const DeviceRasterState* m_Raster = nullptr;
    const DeviceRasterState* m_RequestedRaster = nullptr;
    const DepthStateRecordGLES* m_DepthOff = nullptr;
    const BlendStateRecordGLES* m_ColorWriteOff = nullptr;
    int m_StencilRef = 0;
    bool m_BlendEnabled = false;
    bool m_DepthWrite = false;

    // Colour surfaces with automatic mipmaps that were bound: their mips are made at the next switch.
    std::vector<RenderSurfaceBase*> m_PendingMips;
    void DeleteContextObjects(ContextRecordGLES& record);
    // Whether a back-buffer pointer is one of a context record's (else the device made it).
    bool IsContextBackBufferRecord(const RenderSurfaceBase* surface) const;
    bool m_ScissorOn = false;
    // The bound target has no sRGB colour surface and is not the back buffer.
    bool m_TargetLinear = false;
    bool m_SRGBWriteSent = false;
    // The frame's background is owed to the back buffer: given before it is first drawn or
    // read, or not at all where a clear of every one of its buffers comes first.
    bool m_BackBufferBackgroundPending = false;
    // Armed at the end of each frame where the caps ask for a finish before the next upload.
    bool m_FinishBeforeUpload = false;

    VertexDeclarationCacheGLES m_VertexDeclarations;

    // Barrier bookkeeping: the write serial, the serial each kind was last issued at, the
    // pending GL bits and those the next issue may cover.
    static constexpr int kBarrierKindCount = 13;
    uint64_t m_WriteSerial = 0;
    uint64_t m_BarrierSerials[kBarrierKindCount] = {};
    uint32_t m_PendingBarriers = 0;
    uint32_t m_EnabledBarriers = 0x3C2F;
    bool IsNewer(uint64_t writeSerial, int kind) const { return writeSerial > m_BarrierSerials[kind]; }
    std::unordered_map<uint32_t, BufferGLES*> m_ComputeBuffers;
    std::unordered_map<uint32_t, DataBufferGLES*> m_ComputeConstantBuffers;
    struct RandomWriteTarget
    {
        TextureID texture;
        ComputeBufferID buffer;
    };
    RandomWriteTarget m_RandomWrite[8] = {};
    int m_RandomWriteHighest = -1;
    // 256 counters of four bytes, made on first use, and the buffers owning their slots.
    DataBufferGLES* m_SharedCounters = nullptr;
    BufferGLES* m_CounterOwners[256] = {};
    void BindRandomWriteTargets();
    void ReleaseComputeState();

    // The current program and the built-in matrices it declares.
    GlslGpuProgramGLES* m_Program = nullptr;
    const GpuProgramParameters* m_ProgramParameters = nullptr;
    uint32_t m_UniformStamp = 1;
    bool m_WorldChanged = true;
    std::vector<uint8_t> m_ParameterScratch;

    // The layout value of the constant-buffer bindings: the instance count the bound blocks
    // hold, 0 outside instanced draws; the program's variant is chosen by it.
    int m_ConstantBufferLayout = 0;
    // Gives the current program's blocks their binding points in the constant-buffer list.
    void BindProgramConstantBuffers();
};
