#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceTypesThreaded.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/GfxDevice/threaded/ThreadedResources.h"
#include "Runtime/Threads/ThreadedStreamBuffer.h"

#include <map>
#include <string>

class GfxDeviceWorker;

// The device the engine talks to in the client modes. Threaded, every call becomes a command on
// the ring that the render thread's worker replays on the real device; otherwise each call goes
// to the real device at once on the calling thread. State the engine reads back is mirrored in
// the client's own base state, so reads never wait for the render thread.
class GfxDeviceClient : public GfxDevice
{
public:
    static constexpr uint32_t kCommandRingSize = 8 * 1024 * 1024;
    static constexpr uint32_t kStreamingChunkSize = 4096;

    // Threaded with a ring of ringSize bytes (the worker is created but not started), or direct.
    GfxDeviceClient(GfxDevice* realDevice, bool threaded, uint32_t ringSize = kCommandRingSize);
    // Threaded: sends the quit command and waits for the worker before freeing the ring.
    ~GfxDeviceClient() override;

    // Starts the render thread, which takes the real device over from the calling thread.
    void StartWorkerThread();

    bool IsThreaded() const { return m_Threaded; }
    // Commands are written (to the ring or a display list) rather than called on the real device.
    bool IsRecording() const { return m_Recording; }
    // The render thread has handed the real device to this thread.
    bool IsDeviceOwnedHere() const { return m_OwnedHere; }

    // One recording level: its stream (level 0 the ring, null without one; level 1 the display
    // list's), the patch tables the values writer fills while a list is recorded, and what the
    // level's commands did.
    struct StreamRecord
    {
        ThreadedStreamBuffer* stream = nullptr;
        GfxPatchInfo patches;
        bool notReplayable = false;
        bool shadersSet = false;
        uint8_t stageFlags[6] = {};
        int32_t deviceWord = 0;
        // Lists called while this level records a list, each with a reference the new list takes.
        std::vector<ThreadedDisplayList*> calledLists;
    };

    // Commands from here to EndRecording go into a display list instead. One level only: false
    // while a recording is open.
    bool BeginRecording();
    // Ends the recording and calls the list once (its values made from the patch source when one
    // is given, else as recorded); false with null when it cannot be replayed later.
    bool EndRecording(GfxDisplayList** outList, const ShaderPropertySheet* patchSource = nullptr);
    const StreamRecord& GetCurrentRecord() const { return m_Records[m_RecordingDepth]; }
    // A list called into the recording: the recorded list will hold its reference.
    void KeepCalledList(ThreadedDisplayList* list) { m_Records[m_RecordingDepth].calledLists.push_back(list); }
    // A called list's programs are those of the level it is called at.
    void SetCurrentStageFlags(const uint8_t flags[6]);
    GfxDevice* GetRealDevice() const { return m_RealDevice; }
    GfxDeviceWorker* GetWorker() const { return m_Worker; }
    ThreadedStreamBuffer* GetCommandQueue() const { return m_CommandQueue; }
    // The ring, or the display list being recorded.
    ThreadedStreamBuffer* GetCurrentStream() const { return m_CurrentStream; }

    // Makes everything written visible to the worker and wakes it when it waits.
    void SubmitCommands();
    // One block of bulk data: by reference, inline or streamed in chunks, then published.
    void WriteBufferData(const void* data, uint32_t size, bool byReference);
    // A name after its first argument: {argument, length with the zero} then the characters.
    void WriteName(uint32_t firstArgument, const char* name);
    void WriteName(const void* firstArgument, const char* name);
    // Publishes, then blocks until the worker has finished the synchronous command just written.
    void SubmitAndWait();

    template<class T>
    void WriteValue(const T& value)
    {
        m_CurrentStream->WriteValueType<T>(value);
    }
    void WriteCommand(GfxCommand code) { WriteValue<int32_t>(code); }

    // The real device's value as of the last BeginFrame: asked every frame, never of the worker.
    int GetStereoValue() const override { return m_StereoValue; }

    // Replayed operations.
    void InvalidateState() override;
    void SetDeviceWord(int value) override;
    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil) override;
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(int mode) override;
    void SetInvertProjectionMatrix(bool invert) override;
    void BlendBarrier() override;
    void SetSRGBWrite(bool enable) override;
    void SetWorldMatrix(const Matrix4x4f& matrix) override;
    void SetViewMatrix(const Matrix4x4f& matrix) override;
    void SetProjectionMatrix(const Matrix4x4f& matrix) override;
    void UpdateViewProjectionMatrix() override;
    void SetBackfaceMode(bool backface) override;
    void SetViewport(const RectInt& rect) override;
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    void UploadTexture2D(TextureID texture, int dimension, const uint8_t* data, int size, int width, int height,
        int format, int mipCount, uint32_t uploadFlags, int usage) override;
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int size, int mip, int x, int y, int width,
        int height, int format) override;
    void UploadTextureCube(TextureID texture, const uint8_t* data, int faceDataSize, int size, int format, int mipCount,
        int usage, uint32_t uploadFlags) override;
    void UploadTexture3D(TextureID texture, const uint8_t* data, int size, int width, int height, int depth, int format,
        int mipCount, uint32_t uploadFlags) override;
    void UploadTexture2DArray(TextureID texture, const uint8_t* data, int elementSize, int width, int height, int count,
        int format, int mipCount, uint32_t uploadFlags) override;
    void UploadTextureCubeArray(TextureID texture, const uint8_t* data, int faceDataSize, int width, int cubemapCount,
        int format, int mipCount, uint32_t uploadFlags) override;
    // A texture made outside the engine becomes the real device's texture of the ID.
    void RegisterNativeTexture(TextureID texture, void* nativeTexture, int format) override;
    void UnregisterNativeTexture(TextureID texture) override;
    void DeleteTexture(TextureID texture) override;
    // Waits for the worker's answer: the tile size.
    void CreateSparseTexture(int tileSize[2], TextureID texture, int width, int height, int format, int mipCount) override;
    // Recorded: true once the tile is on its way (the worker's own answer is not waited for).
    bool UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const uint8_t* data, int size,
        int rowPitch) override;
    void CopyTexture(TextureID source, TextureID destination) override;
    void CopyTextureElement(TextureID source, int a, int b, int c, TextureID destination, int d, int e, int f) override;
    void CopyTextureRegion(TextureID source, int a, int b, int c, int d, int e, int f, int g, TextureID destination, int h,
        int i, int j, int k, int l) override;
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    void SetObjectName(int object, const char* name) override;
    void UpdateBufferRange(GfxBuffer* buffer, const void* data, int size, int offset) override;
    void DestroySubProgram(void* subProgram) override;
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    void PresentFrameWithValue(int value) override;
    void FinishRendering() override;
    void FinishRenderingAndWait() override;
    uint32_t InsertCPUFence() override;
    uint32_t GetNextCPUFence() override;
    void WaitOnCPUFence(uint32_t fence) override;
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;
    bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* destination) override;
    bool ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destinationX,
        int destinationY) override;
    void SetGlobalDepthBias(float bias, float slopeBias) override;
    void SetWireframe(bool wire) override;
    void SetTextureName(TextureID texture, const char* name) override;
    // Programs are the real device's: the name reaches it in stream order.
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    void IssuePluginEventCallback(void (*callback)(int), int eventId) override;
    void UpdateTextureByCallback(void (*callback)(int, void*), PluginCustomTextureUpdateParams& params) override;
    // Asked of the real device at once.
    int GetNativeTextureFormatValue() override;
    int GetDefaultTextureFormatValue() override;
    bool SupportsTextureReadback() const override;
    // Asked of the real device at once; true without one.
    bool IsValidState() override;
    // The frame is ended and the real device, handed to this thread, recovers here; then the
    // render thread gets it back and, when a frame was open, a new one begins.
    bool HandleInvalidState() override;

    void SetTextures(int shaderStage, int count, const GfxTextureParam* textures) override;
    void SetSamplers(int shaderStage, int count, const GfxSamplerParam* samplers) override;
    void SetTextureParams(TextureID texture, const GfxSamplerSettings& settings) override;
    void UpdateConstantBuffer(int id, int second, const void* data, uint32_t size) override;
    void UpdateConstantBufferBindings(const ConstantBufferBinding* oldBindings, const ConstantBufferBinding* newBindings,
        int count, int value) override;
    void ImmediateVertex(float x, float y, float z) override;
    void ImmediateNormal(float x, float y, float z) override;
    void ImmediateColor(float r, float g, float b, float a) override;
    void ImmediateTexCoordAll(float x, float y, float z) override;
    void ImmediateTexCoord(int unit, float x, float y, float z) override;
    void ImmediateBegin(int primitive, int channelMask, uint32_t flags = 0) override;
    void ImmediateEnd() override;
    // Marks the bound surfaces as drawn to while statistics run; no command.
    void BeforeDrawCall() override;
    void IgnoreNextUnresolveOnCurrentRenderTarget() override;
    void IgnoreNextUnresolveOnRenderSurface(RenderSurfaceHandle surface) override;
    // The statistics kept here are corrected for the time this thread waited on a full ring.
    void ResetFrameStats() override;
    void BeginFrameStats() override;
    void EndFrameStats() override;
    void SaveDrawStats() override;
    void RestoreDrawStats() override;
    // With a ring: the statistics of the last frame the render thread finished.
    void SynchronizeStats() override;

    void SetStereoMatrix(int eye, int kind, const Matrix4x4f& matrix) override;
    void UpdateStereoMatrices(int eye) override;
    void SetSinglePassStereoEyeMask(int mask) override;
    void SaveStereoState() override;
    void RestoreStereoState() override;
    void SetStereoVector(int eye, const float value[4]) override;
    void SetStereoVectorPair(const float values[2][4]) override;
    void SetStereoActiveEye(int eye) override;
    void FinishStereoEye(int value) override;
    void SetSinglePassStereo(int mode) override;
    void SetStereoViewport(int eye, const RectInt& rect) override;
    void SetStereoScissorRects(const RectInt rects[2]) override;
    void SetRandomWriteTargetTexture(int index, TextureID texture) override;
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer) override;
    void ClearRandomWriteTargets() override;
    void DrawNullGeometry(int topology, int vertexCount, int instanceCount) override;
    void DrawBuffersIndirect(GfxBuffer* indexBuffer, int topology, const VertexStreamSource* streams, int streamCount,
        VertexDeclaration* declaration, uint32_t channels, ComputeBufferID arguments, uint32_t offset) override;
    void DrawNullGeometryIndirect(int topology, ComputeBufferID arguments, uint32_t offset) override;
    void DrawIndexedNullGeometry(int topology, GfxBuffer* indexBuffer, int indexCount, int instanceCount, int startIndex) override;
    void DrawIndexedNullGeometryIndirect(int topology, GfxBuffer* indexBuffer, ComputeBufferID arguments, uint32_t offset) override;
    void SetComputeOption230(int value) override;
    // Compute programs are client boxes holding the real device's program.
    ComputeProgram* CreateComputeProgram(const uint8_t* code, int size) override;
    void DestroyComputeProgram(ComputeProgram*& program) override;
    void ResolveComputeProgramResources(ComputeProgram* program, ComputeKernelResources& resources, void* first, void* second,
        bool flag) override;
    void PrepareComputeDispatch(ComputeProgram* program) override;
    void DispatchComputeProgram(ComputeProgram* program, int x, int y, int z) override;
    void DispatchComputeProgramIndirect(ComputeProgram* program, ComputeBufferID buffer, uint32_t offset) override;

    // Render surfaces are client records holding the real device's records.
    size_t RenderSurfaceRecordSize(bool isColor) const override;
    RenderSurfaceBase* AllocRenderSurface(bool isColor) override;
    void DeallocRenderSurface(RenderSurfaceBase* surface) override;
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int format) override;
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, int format) override;
    void DestroyRenderSurface(RenderSurfaceBase* surface) override;
    RenderSurfaceBase* GetNativeRenderSurfacePointer(RenderSurfaceBase* surface) override;
    void SetRenderSurfaceFlags(RenderSurfaceBase* surface, uint32_t flags) override;
    void GenerateMips(RenderSurfaceBase* surface) override;
    void ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination) override;
    void ResolveDepthSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination) override;
    // The record's contents are not needed any more: its next load does not care.
    void DiscardContents(RenderSurfaceHandle& handle) override;
    // Synchronous with the render thread's frame: published at once.
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width,
        int height) override;
    void SetRenderTargets(const RenderTargetSetup& setup) override;
    // With native passes the pass travels whole; otherwise the emulation sets render targets.
    void BeginRenderPassImpl(const RenderPassSetup& setup) override;
    void NextSubPassImpl() override;
    void EndRenderPassImpl() override;
    // Inside a native pass the bound targets are the current sub-pass's attachments.
    RenderSurfaceBase* GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceBase* GetActiveRenderDepthSurface() const override;
    int GetActiveRenderTargetCount() const override;
    // The client's back-buffer records take the new surfaces' descriptions; their real
    // surfaces stay the real device's back buffer.
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    // Both switch the real device's back buffer, which the client's back-buffer records follow.
    void SetActiveContext(void* context) override;
    void SetActiveDisplay(int display) override;
    // The description, value and mark, never the real surface.
    void CopyRenderSurfaceDesc(RenderSurfaceBase* dst, const RenderSurfaceBase* src) override;
    // A surface made outside the device, used through a record of the client's.
    RenderSurfaceBase* CreateRenderSurfaceRecord() override;
    void InitRenderSurfaceRecord(RenderSurfaceBase** record, RenderSurfaceBase* real, int value) override;
    int DestroyRenderSurfaceRecord(RenderSurfaceBase** record) override;

    // Programs are made on the render thread while the caller waits.
    GpuProgram* CreateGpuProgram(int programType, const GpuProgramSource& source, CreateGpuProgramOutput& output) override;
    void DestroyGpuProgram(GpuProgram* program) override;
    void SetShadersMainThread(GpuProgram* const programs[], const GpuProgramParameters* const parameters[],
        const uint8_t* const parameterBuffers[]) override;
    // Recorded, the values are written straight into the stream; while a display list is recorded
    // the writer notes where they lie, to be made anew at each call.
    void SetShadersMainThread(GpuProgram* const programs[], const GpuProgramParameters* const parameters[],
        const ShaderPropertySheet& sheet, uint32_t flags) override;
    // The current level's stage flags: the programs the last set shaders bound.
    bool IsShaderActive(int stage) const override;
    // Kept in the client and the current level; no command.
    void SetSecondDeviceWord(int value) override;
    void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) override;

    // State objects: one client record per distinct description.
    const DeviceBlendState* CreateBlendState(const GfxBlendState& state) override;
    const DeviceDepthState* CreateDepthState(const GfxDepthState& state) override;
    const DeviceStencilState* CreateStencilState(const GfxStencilState& state) override;
    const DeviceRasterState* CreateRasterState(const GfxRasterState& state) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetStencilReference(int stencilRef) override;
    void SetRasterState(const DeviceRasterState* state) override;

    // Buffers are handed out as wrappers whose real buffer the worker attaches.
    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc, const void* initialData) override;
    void UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    void GetBufferData(GfxBuffer* buffer, void* destination, int offset, int size) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override;
    // Skin pose buffers are wrappers too; with the render thread their commands go to the stream
    // (the skin info is held until the render thread has read it), otherwise to the real device.
    GPUSkinPoseBuffer* CreateGPUSkinPoseBuffer() override;
    void DeleteGPUSkinPoseBuffer(GPUSkinPoseBuffer* pose) override;
    void UpdateSkinPoseBuffer(GPUSkinPoseBuffer* pose, const SkinInfo& info) override;
    void SkinWithPoseBuffer(const SkinJobDescription& job) override;
    void UpdateSkinBonePoses(GfxBuffer* boneBuffer, const SkinInfo& skin) override;
    // The current colour target's size; a surface with the dynamic-scale flag at its scaled size.
    // Generated geometry goes through a buffer of the client's that ships each chunk's bytes.
    DynamicVBO* CreateDynamicVBO() override;
    void NewDynamicVBOFrame(uint32_t frameId) override;
    int GetCurrentTargetWidth() const override;
    int GetCurrentTargetHeight() const override;
    void DrawBuffers(GfxBuffer* indexBuffer, int indexSize, const VertexStreamSource* streams, int streamCount,
        const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration, uint32_t channels,
        int stereo) override;

private:
    GfxDevice* m_RealDevice = nullptr;
    bool m_Threaded = false;
    ThreadedStreamBuffer* m_CommandQueue = nullptr;
    ThreadedStreamBuffer* m_CurrentStream = nullptr;
    ThreadedStreamBuffer m_DisplayListStream {ThreadedStreamBuffer::kModeGrowable, 0, kMemGfxDevice};
    bool m_Recording = false;
    // The stencil state set last, which a reference-only change sends again.
    const ClientStencilState* m_LastStencil = nullptr;
    int m_RecordingDepth = 0;
    StreamRecord m_Records[2];
    void MarkNotReplayable() { m_Records[m_RecordingDepth].notReplayable = true; }
    // Step one of setting shaders: the level's stage flags from the programs.
    void NoteShadersSet(GpuProgram* const programs[]);
    // The values of the programs set while not recording, made on this thread.
    std::vector<uint8_t> m_ShaderValues;
    GfxDeviceWorker* m_Worker = nullptr;
    uint32_t m_CurrentCPUFence = 0;
    int32_t m_FrameId = 0;
    int m_StereoValue = 0;
    bool m_FramePresented = true;
    // The render thread holds the real device between ReleaseThreadOwnership and AcquireThreadOwnership.
    bool m_WorkerOwnsDevice = false;
    // Acquisitions not yet released: only the outermost pair hands the device over.
    int m_OwnershipCount = 0;
    // The render thread runs and has handed the device to this thread: calls go to it directly.
    bool m_OwnedHere = false;
    // Calls become commands on the ring (a display list's recording aside).
    bool RecordsToRing() const { return m_Threaded && !m_OwnedHere; }
    // Statistics marks of the bound records (statistics running) and of the back buffer.
    void MarkBoundSurfaces(int32_t colorMark, int32_t depthMark, bool force);
    void ResetBackBufferMarks();
    std::map<std::string, ClientBlendState*> m_BlendStateCache;
    std::map<std::string, ClientDepthState*> m_DepthStateCache;
    std::map<std::string, ClientStencilState*> m_StencilStateCache;
    std::map<std::string, ClientRasterState*> m_RasterStateCache;
    ThreadedVertexDeclarationCache m_VertexDeclarations;
};
