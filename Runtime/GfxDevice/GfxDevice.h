#pragma once

#include "Runtime/Math/VectorInt.h"
#include <pthread.h>
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceAsyncCommand.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/SinglePassStereoState.h"
#include "Runtime/Math/ColorRGBA.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <vector>

class GpuProgram;
class GpuProgramParameters;
class ShaderPropertySheet;
class VertexDeclaration;
struct DynamicScaleFrameRecord;
struct CreateGpuProgramOutput;
struct GpuProgramSource;
struct ImageReference;
struct GfxSamplerSettings;
struct VertexChannelsLayout;
struct SkinInfo;
struct BoneBufferHolder;
struct SkinJobDescription;
struct JobFence;
struct GPUSkinPoseBuffer;
struct SharedMeshData;
class GfxSyncObject;

// What a plug-in's custom blit gets: the source texture's device ID (0 for none), the
// destination colour surface (none for the back buffer), and the command's own words.
struct PluginCustomBlitParams
{
    uint32_t sourceTexture = 0;
    RenderSurfaceBase* destination = nullptr;
    uint32_t command = 0;
    uint32_t argument = 0;
    uint32_t flags = 0;
};
// What a plug-in's texture update gets and gives: its data (null: nothing to upload), its
// user data and the texture, and the texture's format, size and bytes per pixel from the device.
struct PluginCustomTextureUpdateParams
{
    void* data = nullptr;
    uint32_t userData = 0;
    uint32_t textureID = 0;
    int format = 0;
    int width = 0;
    int height = 0;
    int bytesPerPixel = 0;
};
template<class... Args>
class CallbackArrayWith;
using CallbackArray = CallbackArrayWith<>;
struct AsyncReadbackRequest;
struct ComputeProgram;
struct ComputeKernelResources;
struct ComputeUniformDescription;
struct ComputeResourceLists;
struct BuiltinParamsSnapshot;
struct BuiltinShaderParamValues;
struct RenderPassSetup;
struct RenderPassSubPassActions;
struct RenderTargetSetup;
struct GeometryJobDescriptor;

class GfxDevice;
class GPUFenceTracker;

// Counters of one frame and the statistics timer; the device keeps a current and a saved one.
struct FrameStats
{
    enum Counter
    {
        kDrawCalls,
        kBatches,
        kBatchedDrawCalls,
        kTriangles,
        kBatchedTriangles,
        kVertices,
        kBatchedVertices,
        kSetPassCalls,
        kRenderTargetSwitches,
        kShaderSwitches,
        kDynamicBatches,
        kDynamicBatchedMeshes,
        kDynamicBatchTime,
        kBatchingStats,
        kDynamicBatchPrimitives,
        kDynamicBatchVertices,
        kCounterCount = 22,
    };

    uint64_t counters[kCounterCount];
    uint32_t config[9];
    uint64_t moreCounters[8];
    double timerStart;
    double accumulatedTime;
    bool timerRunning;

    FrameStats();
    void ResetCounters();
};
static_assert(sizeof(FrameStats::counters) == 176);
static_assert(sizeof(FrameStats::moreCounters) == 64);

// What a device hands the shell's present callback: the frame's draw statistics, then the
// frame-timing record.
struct ZizavFrameStats
{
    FrameStats draws;
    uint32_t latestTimings = 0;
    uint64_t cpuTimerFrequency = 0;
    uint64_t gpuTimerFrequency = 0;
};

// The graphics device interface every renderer, texture, mesh and camera talks to, with the
// state all devices share. The virtual operations are declared in their table order; the base
// bodies are what a back end that does not override an operation gets. Operations every
// concrete device implements have neutral bodies here (nothing, zero or null), so a device
// that has not grown them yet still runs a frame.
class GfxDevice
{
public:
    explicit GfxDevice(int renderer = 4);
    GfxDevice(const GfxDevice&) = delete;
    GfxDevice& operator=(const GfxDevice&) = delete;

    // 0, 1
    virtual ~GfxDevice();
    // 2 to 12: lifetime, state invalidation and plug-in hooks
    virtual void InvalidateState();
    virtual void BeforePluginRender() { InvalidateState(); }
    virtual void AfterPluginRender() { InvalidateState(); }
    virtual int GetGLLevel() const { return 0; }
    virtual void SetCapsValue(int value);
    virtual void SetDeviceWord(int value) { m_DeviceWord = value; }
    virtual void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil);
    virtual void SetInvertProjectionMatrix(bool invert);
    virtual void BlendBarrier() {}
    virtual int GetRenderLoopJobCount(int nodeCount) const;
    virtual int GetMinRenderLoopNodesPerJob() const { return 128; }
    // Completes the fence, then runs the job once per scratch in order on the calling thread,
    // with the scratch's device set to this one, and releases each scratch after its job.
    virtual void ExecuteRenderJobs(int count, GfxDeviceAsyncCommand::JobFunc job, GfxDeviceAsyncCommand::ArgScratch* const* scratches,
        const GfxDeviceAsyncCommand::Arg* arg, JobFence& fence);
    // Drops one reference of the record once the device no longer uses it.
    virtual void ReleaseAsyncCommandArg(GfxDeviceAsyncCommand::Arg* arg) { arg->Release(); }

    // 13 to 27: fixed-function state objects
    virtual const DeviceBlendState* CreateBlendState(const GfxBlendState& state);
    virtual const DeviceDepthState* CreateDepthState(const GfxDepthState& state);
    virtual const DeviceStencilState* CreateStencilState(const GfxStencilState& state);
    virtual const DeviceRasterState* CreateRasterState(const GfxRasterState& state);
    virtual void SetBlendState(const DeviceBlendState* state);
    virtual void SetRasterState(const DeviceRasterState* state);
    virtual void SetDepthState(const DeviceDepthState* state);
    virtual void SetStencilState(const DeviceStencilState* state, int stencilRef);
    // Only the reference of the stencil state in use.
    virtual void SetStencilReference(int stencilRef);
    // The stencil value the render loops OR into their stencil references.
    virtual int StencilBaseValue() const { return 0; }
    virtual void SetSecondDeviceWord(int value) { m_SecondDeviceWord = value; }
    virtual void SetSRGBWrite(bool enable) { m_SRGBWrite = enable; }
    virtual bool GetSRGBWrite() { return m_SRGBWrite; }
    virtual void SetUserBackfaceMode(bool enable);
    virtual void SetForceCullMode(int mode);
    virtual void SetWireframe(bool wire) { m_Wireframe = wire; }
    virtual bool GetWireframe() const { return m_Wireframe; }

    // 28 to 47: matrices and stereo
    virtual void SetWorldMatrixAndType(const Matrix4x4f& matrix, uint32_t transformType);
    virtual void SetWorldMatrix(const Matrix4x4f& matrix);
    virtual void SetViewMatrix(const Matrix4x4f& matrix);
    virtual void SetProjectionMatrix(const Matrix4x4f& matrix);
    virtual void UpdateViewProjectionMatrix();
    virtual void UpdateStereoMatrices(int eye) { m_StereoState.UpdateViewProjection(eye, false); }
    virtual void SetStereoMatrix(int eye, int kind, const Matrix4x4f& matrix) { m_StereoState.SetMatrix(eye, kind, matrix); }
    virtual void GetStereoMatrix(int eye, int kind, Matrix4x4f& out) const { m_StereoState.GetMatrix(eye, kind, out); }
    virtual void SetStereoVector(int eye, const float value[4]);
    virtual void SetStereoVectorPair(const float values[2][4]);
    virtual void SetStereoConstantBuffer(int, int, int, int) {}
    // Each eye's viewport and both eyes' scissors: the switching draw applies the active eye's.
    virtual void SetStereoViewport(int eye, const RectInt& rect) { m_StereoState.SetEyeViewport(eye, rect, false); }
    virtual void SetStereoScissorRects(const RectInt rects[2]) { m_StereoState.SetEyeScissorRects(rects); }
    virtual void SetSinglePassStereoEyeMask(int mask);
    virtual void SaveStereoState();
    virtual void RestoreStereoState();
    virtual const Matrix4x4f& GetWorldViewMatrix() const;
    virtual const Matrix4x4f& GetWorldMatrix() const { return m_WorldMatrix; }
    virtual const Matrix4x4f& GetViewMatrix() const;
    virtual const Matrix4x4f& GetProjectionMatrix() const { return m_ProjectionMatrix; }
    virtual const Matrix4x4f& GetDeviceProjectionMatrix() const;
    virtual bool CalculateDeviceProjectionMatrix(Matrix4x4f& m, bool glStyle, bool invertY) const;

    // 48 to 69: viewport, scissor, textures, programs and constant buffers
    virtual void SetBackfaceMode(bool backface) { m_Backface = backface; }
    virtual void SetViewport(const RectInt& rect) { m_Viewport = rect; }
    virtual RectInt GetViewport() const { return m_Viewport; }
    virtual RectInt GetViewportForCurrentTarget() const { return GetViewport(); }
    virtual void SetScissorRect(const RectInt& rect);
    virtual void DisableScissor() { m_ScissorEnabled = false; }
    virtual bool IsScissorEnabled() const { return m_ScissorEnabled; }
    virtual RectInt GetScissorRect() const { return m_Scissor; }
    virtual void SetTextures(int shaderStage, int count, const GfxTextureParam* textures);
    virtual void SetSamplers(int, int, const GfxSamplerParam*) {}
    virtual void SetTextureParams(TextureID, const GfxSamplerSettings&) {}
    virtual void SetShaderPropertiesCopied(const ShaderPropertySheet&) {}
    virtual void SetShaderPropertiesShared(const ShaderPropertySheet& properties) { SetShaderPropertiesCopied(properties); }
    // Only the values the sheet names, over those of the pass set up last; built-ins it names are
    // taken from the device's current values.
    virtual void SetPerDrawProperties(const ShaderPropertySheet&) {}
    virtual GpuProgram* CreateGpuProgram(int programType, const GpuProgramSource& source, CreateGpuProgramOutput& output);
    virtual void SetShadersMainThread(GpuProgram* const programs[], const GpuProgramParameters* const parameters[],
        const uint8_t* const parameterBuffers[]);
    // The same with the values made from the sheet (flags: the values writer's extra argument).
    // The base makes them on the calling thread and binds them as its own device takes them; the
    // client writes them straight into its stream, where a display list can make them anew.
    virtual void SetShadersMainThread(GpuProgram* const programs[], const GpuProgramParameters* const parameters[],
        const ShaderPropertySheet& sheet, uint32_t flags);
    virtual bool IsShaderActive(int) const { return false; }
    virtual void DestroySubProgram(void*) {}
    virtual void DestroyGpuProgram(GpuProgram* program);
    virtual void UpdateConstantBuffer(int, int, const void*, uint32_t) {}
    virtual void UpdateConstantBufferBindings(const ConstantBufferBinding*, const ConstantBufferBinding*, int, int) {}
    virtual void AllocateConstantBufferUpdates(void* blocks[], void*, const int sizes[], int count);
    virtual void CommitConstantBufferUpdates(JobFence& fence, void* blocks[], const ConstantBufferBinding bindings[],
        const int sizes[], int count);

    // 70 to 96: buffers, draws, jobs, batching and skinning
    virtual GfxBuffer* CreateBuffer(const GfxBufferDesc& desc, const void* initialData);
    virtual void UpdateBuffer(GfxBuffer*, const void*, uint32_t) {}
    virtual void* BeginBufferWrite(GfxBuffer*, size_t, size_t) { return nullptr; }
    virtual void EndBufferWrite(GfxBuffer*, size_t) {}
    virtual void DeleteBuffer(GfxBuffer* buffer);
    virtual VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout&) { return nullptr; }
    virtual void GetDefaultVertexBuffer(VertexStreamSource& out, int kind, unsigned vertexCount);
    virtual void DrawBuffers(GfxBuffer*, int, const VertexStreamSource*, int, const DrawBuffersRange*, int,
        VertexDeclaration*, uint32_t, int) {}
    virtual void DrawBuffersIndirect(GfxBuffer*, int, const VertexStreamSource*, int, VertexDeclaration*, uint32_t,
        ComputeBufferID, uint32_t) {}
    virtual void BeginGeometryJobs(const GeometryJobDescriptor*, int, uint32_t) {}
    virtual void ScheduleGeometryJobs(void*, const GeometryJobDescriptor*, int, void*) {}
    virtual void EndGeometryJob(uint32_t) {}
    virtual void EndGeometryJobFrame() {}
    // Completes every job fence the device holds, newest first.
    virtual void SyncPendingJobs();
    // Dynamic batching: meshes of one layout are transformed on the CPU into one chunk of the
    // dynamic vertex buffer and drawn at once. `meshChannels` is the interleaved vertex layout
    // (shader channel bits: position, normal, colour, four texture coordinates, tangent).
    virtual void BeginDynamicBatching(uint32_t shaderChannels, uint32_t meshChannels, uint32_t stride,
        uint32_t vertexCapacity, uint32_t indexCapacity, int topology, int extra);
    virtual void DynamicBatchMesh(const void* vertices, const Matrix4x4f& transform, uint32_t firstVertex,
        uint32_t vertexCount, const uint16_t* indices, uint32_t indexCount, uint32_t flags);
    virtual void EndDynamicBatching(uint32_t transformType);
    virtual void AddBatchingStats() { ++m_FrameStats.counters[FrameStats::kBatchingStats]; }
    virtual void ReleaseSharedMeshData(SharedMeshData*) {}
    virtual void ReleaseSharedObject89(void*) {}
    virtual void ReleaseSharedObject90(void*) {}
    virtual GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() { return nullptr; }
    virtual void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer*) {}
    virtual void UpdateSkinPoseBuffer(GPUSkinPoseBuffer*, const SkinInfo&) {}
    virtual void SkinWithPoseBuffer(const SkinJobDescription&) {}
    // Skins with the built-in compute shader "internalskinning.compute": the source vertices
    // (position, then normal and tangent as the channels say), the skin buffer of bone
    // influences and the holder's bones, into the output; without the shader, or with channels
    // other than position, normal and tangent, nothing is skinned.
    virtual void SkinOnGPU(GfxBuffer** sourceVertices, GfxBuffer* skin, BoneBufferHolder* bones, GfxBuffer* output, int vertexCount, int bonesPerVertex,
        uint32_t channels);
    // Completes the pose's job, writes its bone matrices into the buffer and releases the pose.
    virtual void UpdateSkinBonePoses(GfxBuffer* boneBuffer, const SkinInfo& skin);

    // 97 to 130: render surfaces
    // format is the render-texture format (0 to 27); each back end maps it, with the surface's
    // sRGB flag, to its own pixel format.
    virtual RenderSurfaceBase* CreateRenderColorSurface(TextureID texture, int width, int height, int samples, int depth,
        int dimension, int format, uint32_t flags);
    virtual RenderSurfaceBase* CreateRenderDepthSurface(TextureID texture, int width, int height, int samples, int depth,
        int dimension, int depthFormat, uint32_t flags);
    virtual void ReleaseRenderSurface(RenderSurfaceHandle& handle);
    virtual void ResolveColorSurface(RenderSurfaceBase*, RenderSurfaceBase*) {}
    virtual void ResolveDepthSurface(RenderSurfaceBase*, RenderSurfaceBase*) {}
    virtual void DiscardContents(RenderSurfaceHandle&) {}
    virtual void IgnoreNextUnresolveOnCurrentRenderTarget() {}
    virtual void IgnoreNextUnresolveOnRenderSurface(RenderSurfaceHandle) {}
    virtual RenderSurfaceBase* GetActiveRenderColorSurface(int index) const;
    virtual RenderSurfaceBase* GetActiveRenderDepthSurface() const { return m_ActiveDepth; }
    virtual int GetActiveRenderTargetCount() const { return m_ActiveColorCount; }
    virtual int GetActiveRenderTargets(RenderSurfaceBase* colors[], RenderSurfaceBase** depth) const;
    virtual int GetCurrentTargetWidth() const;
    virtual int GetCurrentTargetHeight() const;
    virtual bool IsRenderingToBackBuffer() const;
    virtual RenderSurfaceBase* GetBackBufferColorSurface() const { return m_BackBufferColor; }
    virtual RenderSurfaceBase* GetBackBufferDepthSurface() const { return m_BackBufferDepth; }
    virtual void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    virtual void SetBackBufferOption(int) {}
    virtual size_t RenderSurfaceRecordSize(bool isColor) const;
    virtual RenderSurfaceBase* AllocRenderSurface(bool isColor);
    virtual void DeallocRenderSurface(RenderSurfaceBase* surface);
    virtual bool CreateColorRenderSurfacePlatform(RenderSurfaceBase*, int) { return true; }
    virtual bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase*, int) { return true; }
    virtual void SetColorSurfaceValue(RenderSurfaceBase*, int) {}
    virtual void SetDepthSurfaceValue(RenderSurfaceBase*, int) {}
    virtual void SetColorSurfaceRegion(RenderSurfaceBase*, int, int, int, int) {}
    virtual void SetDepthSurfaceRegion(RenderSurfaceBase*, int, int, int, int, int) {}
    virtual void SetRenderSurfaceScale(RenderSurfaceBase*, float, float) {}
    // The dynamic scale of a frame; empty on both devices here.
    virtual void SetDynamicResolutionScale(const DynamicScaleFrameRecord*) {}
    virtual void DestroyRenderSurface(RenderSurfaceBase*) {}
    virtual void CopyRenderSurfaceDesc(RenderSurfaceBase* dst, const RenderSurfaceBase* src);
    virtual void AliasRenderSurfaceTexture(RenderSurfaceBase*, TextureID) {}
    virtual bool IsRenderTargetSizeSupported(int width, int height) const;
    virtual void SetRenderSurfaceFlags(RenderSurfaceBase*, uint32_t) {}

    // 131 to 149: textures
    virtual TextureID CreateTextureID();
    virtual void FreeTextureID(TextureID) {}
    virtual void RegisterNativeTexture(TextureID texture, void* nativeTexture, int format);
    virtual void UnregisterNativeTexture(TextureID texture);
    virtual void UploadTexture2D(TextureID, int, const uint8_t*, int, int, int, int, int, uint32_t, int) {}
    virtual void UploadTextureSubData2D(TextureID, const uint8_t*, int, int, int, int, int, int, int) {}
    virtual void UploadTextureCube(TextureID, const uint8_t*, int, int, int, int, int, uint32_t) {}
    virtual void UploadTexture3D(TextureID, const uint8_t*, int, int, int, int, int, int, uint32_t) {}
    virtual void DeleteTexture(TextureID) {}
    virtual void UploadTexture2DArray(TextureID, const uint8_t*, int, int, int, int, int, int, uint32_t) {}
    virtual void UploadTextureCubeArray(TextureID, const uint8_t*, int, int, int, int, int, uint32_t) {}
    virtual void GenerateMips(RenderSurfaceBase*) {}
    virtual void CopyTexture(TextureID, TextureID) {}
    virtual void CopyTextureElement(TextureID, int, int, int, TextureID, int, int, int) {}
    virtual void CopyTextureRegion(TextureID, int, int, int, int, int, int, int, TextureID, int, int, int, int, int) {}
    virtual void CreateSparseTexture(int tileSize[2], TextureID, int, int, int, int);
    virtual bool UploadSparseTextureTile(TextureID, int, int, int, const uint8_t*, int, int) { return false; }
    virtual bool SupportsTextureReadback() const { return false; }
    virtual void SetActiveViewVariant() {}

    // 150 to 163: frame, presentation and thread ownership
    virtual void BeginFrame();
    virtual void EndFrame();
    virtual void PresentFrame() {}
    virtual void PresentFrameWithValue(int) { PresentFrame(); }
    // The end of a frame of the dynamic vertex buffer (DynamicVBO::StartNewFrame calls it).
    virtual void NewDynamicVBOFrame(uint32_t frameId);
    virtual bool IsValidState() { return true; }
    // True when the state may have become valid again; false makes the caller skip the frame.
    virtual bool HandleInvalidState() { return true; }
    // Makes the graphics resources again after the device lost them: bit 2 the textures, bit 1
    // the shaders (which cannot be reloaded here), bit 0 the render side, whose answer is returned.
    bool ReloadGraphicsResources(uint32_t flags);
    // What native plug-ins get as the device; null for none.
    virtual void* GetNativeDevicePointer() { return nullptr; }
    // Waits until the GPU has done all work given so far (before the interface rotates).
    virtual void FinishRendering() {}
    virtual void FinishRenderingAndWait() { FinishRendering(); }
    virtual uint32_t InsertCPUFence() { return 0; }
    virtual uint32_t GetNextCPUFence() { return 0; }
    virtual void WaitOnCPUFence(uint32_t) {}
    virtual void AcquireThreadOwnership() {}
    virtual void ReleaseThreadOwnership() {}

    // 164 to 176: immediate mode, read-back and draw hooks
    // Immediate geometry: vertices with the current normal, colour and texture coordinates,
    // collected between ImmediateBegin and ImmediateEnd and drawn through the dynamic vertex
    // buffer in chunks of kImmediateChunkVertices.
    virtual void ImmediateVertex(float x, float y, float z);
    virtual void ImmediateNormal(float x, float y, float z);
    virtual void ImmediateColor(float r, float g, float b, float a);
    virtual void ImmediateTexCoordAll(float x, float y, float z);
    virtual void ImmediateTexCoord(int unit, float x, float y, float z);
    // Ignored while geometry is open; a channel mask of -1 means all seven channels.
    // Flag bit 0: draw at the end without checking that a pass is set.
    static constexpr uint32_t kImmediateSkipPassCheck = 1;
    // The primitive of quads, which the dynamic vertex buffer turns into triangles.
    static constexpr int kImmediateQuads = 2;
    virtual void ImmediateBegin(int primitive, int channelMask, uint32_t flags = 0);
    // Normal and texture coordinates 0, colour opaque white.
    void ResetImmediateVertex();
    virtual void ImmediateEnd();
    virtual bool CaptureScreenshot(int, int, int, int, uint8_t*) { return false; }
    virtual bool ReadbackImage(ImageReference&, int, int, int, int, int, int) { return false; }
    virtual void GrabIntoRenderTexture(RenderSurfaceHandle, RenderSurfaceHandle, int, int, int, int) {}
    virtual void BeforeDrawCall() {}
    virtual void AfterDrawCall() {}
    virtual void SetActiveContext(void*) {}

    // 177 to 192: statistics, depth bias and reserved entries
    virtual void ResetFrameStats();
    virtual void BeginFrameStats();
    virtual void EndFrameStats();
    virtual void SaveDrawStats();
    virtual void RestoreDrawStats();
    virtual void SynchronizeStats() {}
    virtual void SetGlobalDepthBias(float bias, float slopeBias);
    virtual void GetGlobalDepthBias(float& bias, float& slopeBias) const;
    virtual void Reserved185() {}
    virtual void Reserved186() {}
    virtual void Reserved187() {}
    virtual int Reserved188() { return 0; }
    virtual void Reserved189() {}
    virtual void Reserved190() {}
    virtual void Reserved191() {}
    virtual int Reserved192() { return 0; }

    // 193 to 218: debug names, native handles, plug-in callbacks, buffer data, random-write targets
    virtual void SetTextureName(TextureID, const char*) {}
    virtual void SetRenderSurfaceName(RenderSurfaceBase*, const char*) {}
    virtual void SetBufferName(GfxBuffer*, const char*) {}
    virtual void SetGpuProgramName(GpuProgram*, const char*) {}
    virtual void SetObjectName(int, const char*) {}
    virtual int GetNativeTextureFormatValue() { return 0; }
    virtual int GetDefaultTextureFormatValue() { return 2; }
    virtual void* GetNativeDeviceObject() { return nullptr; }
    virtual void* GetNativeTexturePointer(TextureID) { return nullptr; }
    virtual void* GetNativeBufferPointer(GfxBuffer*) { return nullptr; }
    virtual RenderSurfaceBase* GetNativeRenderSurfacePointer(RenderSurfaceBase* surface) { return surface; }
    virtual void InvokeRenderingCallback(void (*callback)(int, int), int a, int b);
    virtual void InvokeRenderingEvent(void (*callback)(int, int), int value);
    virtual void ExecuteAsyncReadback(AsyncReadbackRequest*) {}
    virtual void IssuePluginEventCallback(void (*callback)(int), int eventId);
    virtual ComputeBufferID CreateComputeBufferID();
    virtual void FreeComputeBufferID(ComputeBufferID) {}
    virtual void UpdateBufferRange(GfxBuffer*, const void*, int, int) {}
    virtual void GetBufferData(GfxBuffer*, void*, int, int) {}
    virtual void SetBufferCounterValue(GfxBuffer*, uint32_t) {}
    virtual void CopyComputeBufferCount(GfxBuffer*, GfxBuffer*, uint32_t) {}
    virtual void SetRandomWriteTargetTexture(int, TextureID) {}
    virtual void SetRandomWriteTargetBuffer(int, ComputeBufferID) {}
    virtual void ClearRandomWriteTargets() {}
    virtual bool HasRandomWriteTargets() const { return false; }

    // 219 to 234: compute programs and procedural draws
    virtual ComputeProgram* CreateComputeProgram(const uint8_t*, int) { return nullptr; }
    virtual void DestroyComputeProgram(ComputeProgram*&) {}
    virtual void ResolveComputeProgramResources(ComputeProgram*, ComputeKernelResources&, void*, void*, bool) {}
    virtual void CreateComputeConstantBuffers(int, const uint32_t*, void**) {}
    virtual void DestroyComputeConstantBuffers(int, void**) {}
    virtual void SetComputeUniforms(ComputeProgram*, const ComputeUniformDescription&, int, const void*) {}
    // Per buffer i with a binding of 0 or more: when bit i of the mask is set, sizes[i] bytes from
    // dataBase + offsets[i] go up; the buffer is bound at its binding.
    virtual void UpdateComputeConstantBuffers(int, void**, uint32_t, const uint8_t*, const uint32_t*, const uint32_t*,
        const int*) {}
    virtual void UpdateComputeResources(const ComputeResourceLists&) {}
    virtual void PrepareComputeDispatch(ComputeProgram*) {}
    virtual void DispatchComputeProgram(ComputeProgram*, int, int, int) {}
    virtual void DispatchComputeProgramIndirect(ComputeProgram*, ComputeBufferID, uint32_t) {}
    virtual void SetComputeOption230(int) {}
    virtual void DrawNullGeometry(int, int, int) {}
    virtual void DrawNullGeometryIndirect(int, ComputeBufferID, uint32_t) {}
    virtual void DrawIndexedNullGeometry(int, GfxBuffer*, int, int, int) {}
    virtual void DrawIndexedNullGeometryIndirect(int, GfxBuffer*, ComputeBufferID, uint32_t) {}

    // 235 to 262: stereo, markers, built-in parameter snapshots, ownership and render targets
    virtual void SetStereoActiveEye(int eye) { m_StereoActiveEye = eye; }
    virtual void FinishStereoEye(int) {}
    virtual void SetSinglePassStereo(int mode);
    virtual void SetStereoTarget(void*, int) {}
    virtual bool IsStereoEnabled() const { return true; }
    virtual int GetStereoValue() const { return 0; }
    virtual int GetStereoTextureArrayEye() const { return 0; }
    // Which display is rendered next; no effect on the devices of this player.
    virtual void SetActiveDisplay(int) {}
    virtual void InsertCustomMarker(uint32_t, int, void*) {}
    virtual void WaitForMarker(void*, void*, int, int) {}
    virtual void SaveBuiltinParams(BuiltinParamsSnapshot& out) const;
    virtual void RestoreBuiltinParams(const BuiltinParamsSnapshot& snapshot);
    virtual void CopyBuiltinParamsFrom(const GfxDevice& other);
    virtual bool IsThreadable() const { return true; }
    virtual void SetOwnerThread(uint64_t) {}
    virtual void ExecuteBatchedJobs(int, void (*)(void*, void*), void**, void*, JobFence&);
    virtual RenderSurfaceBase* CreateRenderSurfaceRecord() { return nullptr; }
    virtual void InitRenderSurfaceRecord(RenderSurfaceBase** record, RenderSurfaceBase* real, int) { *record = real; }
    virtual int DestroyRenderSurfaceRecord(RenderSurfaceBase** record);
    virtual void ExecuteWithObject(void*, void (*)(void*)) {}
    virtual void ExecuteWithValue(void*, int) {}
    virtual DynamicVBO* CreateDynamicVBO() { return nullptr; }
    virtual void SetRenderTargets(const RenderTargetSetup& setup);
    virtual bool HasGPUFencePassed(uint32_t) { return true; }
    virtual void ReleaseGPUFence(uint32_t) {}
    virtual void BeginRenderPassImpl(const RenderPassSetup& setup);
    virtual void NextSubPassImpl();
    virtual void EndRenderPassImpl();

    // Engine-side hooks of this player's frame core (after the table).
    virtual bool PresentsAtEndOfFrame() const { return true; }
    // The maintenance the device runs once a frame after every display is drawn.
    virtual void FinishFrameMaintenance() {}
    // Command-buffer services: the queue commands go to (3 graphics, others asynchronous
    // compute), GPU syncs and plug-in callbacks run between the device's own work.
    virtual void SetActiveQueue(int queue) { m_ActiveQueue = queue; }
    virtual void GpuSyncA(GfxSyncObject*, uint32_t) {}
    virtual void GpuSyncB(GfxSyncObject*, uint32_t) {}
    virtual void RunPluginEvent(void (*callback)(int), int eventId) { IssuePluginEventCallback(callback, eventId); }
    virtual void RunPluginEventAndData(void (*callback)(int, void*), int eventId, void* data);
    // The callback gets event 6 and the parameters.
    virtual void RunPluginCustomBlit(void (*callback)(int, void*), PluginCustomBlitParams& params);
    // A plug-in fills a texture: the callback gets event 7 with the texture's format and size
    // and may give data for level 0, then event 8. Back ends that upload override this; the
    // default does nothing.
    virtual void UpdateTextureByCallback(void (*)(int, void*), PluginCustomTextureUpdateParams&) {}

    // Non-virtual services.
    // Only for devices whose CreateDynamicVBO makes one.
    DynamicVBO& GetDynamicVBO();
    // The dynamic vertex buffer, made on first use; null when the device makes none.
    DynamicVBO* GetDynamicVBOIfAny() { return EnsureDynamicVBO(); }
    void DestroyDynamicVBO();
    void ReleaseDefaultDeviceResources();
    int GetSinglePassStereoEyeMask() const { return m_State.eyeMask; }
    SinglePassStereoState& GetSinglePassStereoState() { return m_StereoState; }
    static constexpr uint32_t kImmediateChunkVertices = 768;
    bool IsImmediateOpen() const { return m_Immediate.open; }
    // The fences waiting for this device; made and destroyed with it.
    GPUFenceTracker& GetGPUFenceTracker() { return *m_FenceTracker; }
    int GetActiveQueue() const { return m_ActiveQueue; }
    // Primitives of an immediate draw of that many vertices.
    static uint32_t ImmediatePrimitiveCount(int primitive, uint32_t vertexCount);
    void DrawBuffers(GfxBuffer* indexBuffer, const VertexStreamSource* streams, int streamCount,
        const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration, uint32_t channels);
    bool IsViewportFullTarget() const;
    RenderSurfaceBase* CreateRenderSurfaceAlias(TextureID data, const RenderSurfaceBase* source);

    // The validating entries of render targets and passes.
    void SetRenderTargetsChecked(const RenderTargetSetup& setup);
    void BeginRenderPass(const RenderPassSetup& setup);
    void NextSubPass();
    void EndRenderPass();
    int GetCurrentSubPass() const { return m_CurrentSubPass; }
    const std::vector<RenderPassSubPassActions>& GetSubPassActions() const { return m_SubPassActions; }

    bool IsInsideFrame() const { return m_State.insideFrame; }
    int GetStereoActiveEye() const { return m_StereoActiveEye; }
    bool GetInvertProjectionMatrix() const { return m_State.invertProjection; }
    bool IsStateDirty() const { return m_State.stateDirty; }
    void ClearStateDirty() { m_State.stateDirty = false; }
    int GetForcedCullMode() const { return m_State.forcedCullMode; }
    bool GetUserBackfaceMode() const { return m_State.userBackface; }
    int GetSinglePassStereo() const { return m_State.stereoMode; }
    int GetRenderTargetMip() const { return m_State.targetMip; }
    int GetRenderTargetCubeFace() const { return m_State.targetCubeFace; }
    int GetRenderTargetSlice() const { return m_State.targetSlice; }
    uint32_t GetBuiltinMatrixChangeMask() const { return m_MatrixChangeMask; }
    const BuiltinShaderParamValues& GetBuiltinParamValues() const { return *m_BuiltinParamValues; }
    BuiltinShaderParamValues& GetBuiltinParamValues() { return *m_BuiltinParamValues; }
    const FrameStats& GetFrameStats() const { return m_FrameStats; }
    FrameStats& GetFrameStats() { return m_FrameStats; }
    const FrameStats& GetSavedFrameStats() const { return m_SavedFrameStats; }
    int GetDeviceWord() const { return m_DeviceWord; }
    int GetSecondDeviceWord() const { return m_SecondDeviceWord; }
    // A display list is being recorded on this device.
    bool IsRecordingDisplayList() const { return m_ClientFlags[0]; }
    int GetFrameBufferInputID(int index) const { return m_FrameBufferInputIDs[index]; }
    const List<GfxBuffer>& GetBufferList() const { return m_Buffers; }
    void AddPendingFence(const JobFence& fence);

    // 4 no device, 8 OpenGL ES 2.0, 11 OpenGL ES 3.x, 16 Metal, 17 desktop OpenGL core.
    int GetRenderer() const { return m_Renderer; }

    // The frame-statistics stopwatch: restarted once the first scene is in.
    void StartFrameStatsStopwatch(double now)
    {
        m_StopwatchRunning = true;
        m_StopwatchStart = now;
    }
    bool IsFrameStatsStopwatchRunning() const { return m_StopwatchRunning; }
    double GetFrameStatsStopwatchStart() const { return m_StopwatchStart; }

protected:
    // The part of the state SaveBuiltinParams copies.
    struct StateBlock
    {
        bool insideFrame = false;
        int targetCubeFace = -1;
        int targetMip = 0;
        int targetSlice = 0;
        int stereoMode = 0;
        int eyeMask = 3;
        bool invertProjection = false;
        bool userBackface = false;
        int forcedCullMode = -1;
        float depthBias = 0.0f;
        float slopeDepthBias = 0.0f;
        bool stateDirty = true;
    };

    // Records the targets a back end bound, for the active-target queries.
    void SetActiveRenderTargets(RenderSurfaceBase* const colors[], int count, RenderSurfaceBase* depth);
    void RegisterBuffer(GfxBuffer* buffer);
    // Creates the dynamic vertex buffer on first use; null when the device makes none.
    DynamicVBO* EnsureDynamicVBO();

    SinglePassStereoState m_StereoState;
    // Owned; held apart so that the device's includers need not see the value tables.
    BuiltinShaderParamValues* m_BuiltinParamValues;
    Matrix4x4f m_WorldMatrix;
    Matrix4x4f m_ProjectionMatrix;
    mutable Matrix4x4f m_WorldViewMatrix;
    mutable bool m_WorldViewDirty = true;
    StateBlock m_State;
    FrameStats m_FrameStats;
    FrameStats m_SavedFrameStats;
    bool m_ClientFlags[2] = {};
    GfxBuffer* m_DefaultVertexBuffers[2] = {};
    int m_SecondDeviceWord = 0;
    uint32_t m_MatrixChangeMask = 0;
    int m_Renderer;
    int m_DeviceWord = 0;
    RenderSurfaceBase* m_BackBufferColor = nullptr;
    RenderSurfaceBase* m_BackBufferDepth = nullptr;
    ColorRGBAf m_ImmediateColor;
    std::vector<JobFence> m_PendingFences;
    int m_CurrentSubPass = -1;
    // The pass begun last; owned and held by pointer for the same reason.
    RenderPassSetup* m_RenderPass;
    std::vector<RenderPassSubPassActions> m_SubPassActions;
    DynamicVBO* m_DynamicVBO = nullptr;
    List<GfxBuffer> m_Buffers;
    int m_FrameBufferInputIDs[8] = {};

    // The simple state the neutral bodies keep.
    bool m_SRGBWrite = false;
    bool m_Wireframe = false;
    bool m_Backface = false;
    bool m_ScissorEnabled = false;
    RectInt m_Viewport;
    RectInt m_Scissor;
    int m_StereoActiveEye = 0;
    RenderSurfaceBase* m_ActiveColors[8] = {};
    int m_ActiveColorCount = 0;
    RenderSurfaceBase* m_ActiveDepth = nullptr;

    std::vector<DeviceBlendState*> m_BlendStates;
    std::vector<DeviceDepthState*> m_DepthStates;
    std::vector<DeviceStencilState*> m_StencilStates;
    std::vector<DeviceRasterState*> m_RasterStates;

    struct DynamicBatchState
    {
        bool active = false;
        double startTime = 0.0;
        uint32_t shaderChannels = 0;
        uint32_t meshChannels = 0;
        uint32_t vertexCapacity = 0;
        uint32_t indexCapacity = 0;
        uint32_t verticesWritten = 0;
        uint32_t indicesWritten = 0;
        uint32_t meshesWritten = 0;
        int topology = 0;
        uint32_t stride = 0;
        DynamicVBOChunkHandle chunk;
        uint8_t* vertexWrite = nullptr;
        uint16_t* indexWrite = nullptr;
        int extra = 0;
    } m_DynamicBatch;

    bool m_StopwatchRunning = false;
    double m_StopwatchStart = 0.0;

    struct ImmediateVertexRecord
    {
        float position[3];
        float normal[3];
        ColorRGBAf color;
        float texCoords[4][3];
    };
    struct ImmediateGeometry
    {
        bool open = false;
        int primitive = 0;
        uint32_t channels = 0;
        uint32_t flags = 0;
        float normal[3] = {};
        float texCoords[4][3] = {};
        std::vector<ImmediateVertexRecord> vertices;
    } m_Immediate;
    GPUFenceTracker* m_FenceTracker;
    int m_ActiveQueue = 3;
    // Draws the collected vertices; false when nothing could be drawn.
    bool DrawImmediateVertices();
    // Draws them when a pass is set or the batch skips the check; else reports and drops them.
    void FlushImmediateVertices();
};

// Devices that may run on a render thread: programs are bound through SetShadersThreadable.
class GfxThreadableDevice : public GfxDevice
{
public:
    explicit GfxThreadableDevice(int renderer)
        : GfxDevice(renderer) {}
    ~GfxThreadableDevice() override = default;

    void SetShadersMainThread(GpuProgram* const programs[], const GpuProgramParameters* const parameters[],
        const uint8_t* const parameterBuffers[]) override;
    using GfxDevice::SetShadersMainThread;
    // 263, 264
    virtual void NotifyCallingThread(bool) {}
    virtual void SetShadersThreadable(GpuProgram* const[], const GpuProgramParameters* const[], const uint8_t* const[]) {}
};

// The current device; GetGfxDevice must only be called when IsGfxDevice is true.
GfxDevice& GetGfxDevice();

// Native plug-ins' device events.
enum GfxDeviceEventType
{
    kGfxDeviceEventInitialize = 0,
    kGfxDeviceEventShutdown = 1,
};
// Tells every device-event callback a plug-in added, in order.
void SendGraphicsDeviceEvent(int eventType);
// The device's two callback lists: run when a lost device is found (before its resources are
// made again), and once it renders again with its resources made anew.
CallbackArray& GetGfxDeviceLostCallbacks();
CallbackArray& GetGfxDeviceRestoredCallbacks();
// The texture reload a device asks for once its context was lost; set by the texture code,
// which the device cannot reach itself.
using ReloadAllTexturesFunction = void (*)(bool unload, bool load, bool forceUnloadAll);
void SetReloadAllTexturesFunction(ReloadAllTexturesFunction function);
bool IsGfxDevice();
// Installs the device the start-up created (null when it is destroyed); the caller owns it.
void SetGfxDevice(GfxDevice* device);
// The back end behind the current device (the same device while no client stands in front).
GfxDevice& GetRealGfxDevice();
GfxDevice* GetUncheckedRealGfxDevice();
void SetRealGfxDevice(GfxDevice* device);
// The current device, null before creation and after destruction.
GfxDevice* GetUncheckedGfxDevice();
// Whether the calling thread may use the real device; the thread that takes the device says so
// (and a real device is told too).
bool IsRealGfxDeviceThreadOwner();
void SetRealGfxDeviceThreadOwnership(pthread_t thread);
// Waits for the current device's pending jobs (before texture or mesh code frees GPU data).
void SyncGfxDevicePendingJobs();
// Destroys the real device behind a client and clears it; nothing when there is none.
void DestroyRealGfxDevice();

// The native texture registered for an id; null when none.
void* GetRegisteredNativeTexture(TextureID texture);

// Rectangle helpers of the back ends.
void FlipRectForSurface(const RenderSurfaceBase* surface, RectInt& rect);
RectInt FitRectPreservingAspect(int srcWidth, int srcHeight, int dstWidth, int dstHeight);
bool ShouldDrawForEye(const GfxDevice& device, int currentEye, int eyeMask, int pass);
// One draw's frame statistics: a batch, its vertices and primitives, and a draw call unless it
// continues the batch of the draw before.
void AddDrawStats(FrameStats& stats, uint64_t primitives, uint64_t vertices, bool batched);
// Appends count 16-bit indices of one mesh to a batch, rebased from the mesh's first vertex to
// baseVertex; strips get two joining indices after the first mesh and an odd strip its last index
// again, so every mesh keeps its winding. Answers the indices written.
uint32_t AppendBatchIndices(uint16_t* destination, const uint16_t* source, uint32_t sourceByteOffset, uint32_t count, uint32_t sourceFirstVertex,
    uint32_t destinationBaseVertex, bool strip);
// Copies count interleaved vertices (layout `channels`, `stride` bytes each) from firstVertex on,
// with positions, normals (bit 1) and tangents (bit 7) transformed. Answers count.
uint32_t AppendBatchVertices(uint8_t* writer, const Matrix4x4f& transform, const void* vertices, uint32_t firstVertex, uint32_t count, uint32_t channels,
    uint32_t stride);
int GetStaticBatchIndexLimit();
