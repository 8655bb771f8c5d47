/*
 * Declares the Metal back end of the engine's graphics device, with short bodies for getters, key
 * comparisons and stereo forwarding. A draw runs from a vertex declaration and streams through
 * PrepareDraw to a PipelineKey, which DrawBuffersCore takes and GetRenderPipelineState turns into
 * a Metal pipeline. Pipelines, depth-stencil states and compute pipelines are held in caches owned
 * by the device, so repeated state can reuse a built object. Render, compute and copy work share
 * the command state in m_Command, while m_Targets and m_PassOpen hold the current targets and
 * whether a pass is open. Blend, raster, depth and stencil states, programs and registered compute
 * buffers are held as plain pointers, so those objects must outlive their use here.
 */
#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/metal/MetalConstantBuffers.h"
#include "Runtime/GfxDevice/metal/MetalTextureBinding.h"
#include "Runtime/GfxDevice/RenderPassSetup.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Jobs/CappedSemaphore.h"
#include "Runtime/Math/VectorInt.h"

#include <atomic>
#include <map>
#include <memory>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace plat
{
// Forward declarations are enough here because shared_ptr can hold an incomplete type. Code that
// calls into these objects needs their full definitions.
class MTLBuffer;
class MTLCommandBuffer;
class MTLCommandQueue;
class MTLComputeCommandEncoder;
class MTLBlitCommandEncoder;
class MTLDevice;
class MTLRenderCommandEncoder;
class MTLRenderPassDescriptor;
class MTLRenderPipelineState;
class MTLDepthStencilState;
class MTLComputePipelineState;
class MTLFunction;
class MTLTexture;
}
class GpuProgramMetal;
class BufferMetal;
class MetalScratchBuffer;
class VertexDeclarationCacheMetal;

// The device's command buffer and its encoders: at most one command buffer open, at most one
// encoder of each kind in it.
struct MetalCommandState
{
    // The queue outlives the command buffers made from it. A Metal command buffer is single-use:
    // once committed it takes no more encoding, so the fields below are replaced over time while
    // this one stays.
    std::shared_ptr<plat::MTLCommandQueue> queue;
    std::shared_ptr<plat::MTLCommandBuffer> buffer;
    std::shared_ptr<plat::MTLRenderCommandEncoder> renderEncoder;
    std::shared_ptr<plat::MTLComputeCommandEncoder> computeEncoder;
    std::shared_ptr<plat::MTLRenderPassDescriptor> passDescriptor;
};

// The Metal device: records what the engine draws into Metal command buffers, opens render
// passes when the first draw or clear needs one and hands finished frames to the shell.
class GfxDeviceMetal : public GfxThreadableDevice
{
public:
    // Also the capacity given to m_FrameThrottle, so changing it changes how far the CPU may run
    // ahead of the GPU.
    static constexpr int kMaxFramesInFlight = 4;

    explicit GfxDeviceMetal(std::shared_ptr<plat::MTLDevice> device);
    // The body has to be defined where VertexDeclarationCacheMetal and MetalScratchBuffer are
    // complete types, because the unique_ptr members delete them. An inline default here would not
    // compile for a file that sees only the forward declarations.
    ~GfxDeviceMetal() override;

    // Command state.
    void EnsureCommandBuffer();
    void CreateCommandBuffer();
    // 0 no wait, 1 until scheduled, 2 until completed.
    void Commit(int waitMode);
    void BeginRenderEncoder(const plat::MTLRenderPassDescriptor& descriptor);
    // Metal allows one active encoder in a command buffer at a time, so an open encoder must be
    // ended before one of another kind is started and before the buffer is committed.
    void EndRenderEncoder();
    void EndComputeEncoder();
    // MetalCommandState has no slot for a blit encoder, so the caller is the one holding it. Metal
    // needs its encoding ended before another encoder starts on the same command buffer or the
    // buffer is committed.
    std::shared_ptr<plat::MTLBlitCommandEncoder> BlitEncoder();
    // Returned by value, so the caller's copy keeps the command buffer alive even after the device
    // moves on to a new one. It is null while no command buffer is open, and the two getters below
    // can be null in the same way.
    std::shared_ptr<plat::MTLCommandBuffer> CurrentCommandBuffer() const { return m_Command.buffer; }
    std::shared_ptr<plat::MTLRenderCommandEncoder> CurrentRenderEncoder() const { return m_Command.renderEncoder; }
    std::shared_ptr<plat::MTLRenderPassDescriptor> CurrentRenderPassDescriptor() const { return m_Command.passDescriptor; }
    // Returned by reference without touching the reference count. Copy the shared_ptr if it has to
    // outlive the device.
    const std::shared_ptr<plat::MTLDevice>& GetMetalDevice() const { return m_Device; }

    // Frame cycle.
    void BeginFrameWithBackBuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    void CommitFrame();
    // Both arguments are references, so a caller has to check for null before the call.
    void WaitForCommandBuffer(BufferMetal& buffer, plat::MTLCommandBuffer& commandBuffer);
    const CappedSemaphore& FrameThrottle() const { return m_FrameThrottle; }

    // Render passes (the engine's native-pass entries keep their names beside these).
    using GfxDevice::BeginRenderPass;
    using GfxDevice::EndRenderPass;
    // This overload would hide the base class's entry of the same name without the
    // using-declarations above, because C++ name lookup stops at the first class that declares the
    // name.
    void BeginRenderPass(uint32_t clearFlags, const ColorRGBAf& color, int stencil, float depth);
    void EnsureRenderPass();
    void EndRenderPass(bool keepTargets);
    void SetRenderTargetsImpl(const RenderTargetSetup& setup, const ColorRGBAf* clearColors, const float* depthStencilClear);
    // Reports the pass flag and not the presence of a render encoder, which CurrentRenderEncoder
    // gives.
    bool IsRenderPassOpen() const { return m_PassOpen; }
    // A live view of the device's targets: a reference kept across a target change shows the new
    // targets. Copy it to restore the old ones later.
    const RenderTargetSetup& GetRenderTargetState() const { return m_Targets; }
    RectInt GetAppliedViewport() const { return m_AppliedViewport; }
    RectInt GetAppliedScissor() const { return m_AppliedScissor; }
    uint32_t GetOutputRemap() const { return m_OutputRemap; }
    uint32_t GetInputRemap() const { return m_InputRemap; }

    // Compute buffers by ID.
    void RegisterComputeBuffer(uint32_t id, BufferMetal* buffer);
    // The table stores plain pointers, so a buffer has to be unregistered before it is freed;
    // otherwise a later lookup of its ID would return a dangling pointer.
    void UnregisterComputeBuffer(uint32_t id);
    // Dereferences m_ScratchRing unchecked, so it may be called only once the ring exists.
    MetalScratchBuffer& GetScratchRing() { return *m_ScratchRing; }

    // GfxDevice.
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    void FinishRendering() override;
    void FinishRenderingAndWait() override;
    // A borrowed pointer: the device keeps its ownership, and the caller must not free it or hold
    // it past the device's life.
    void* GetNativeDevicePointer() override { return m_Device.get(); }
    void* GetNativeDeviceObject() override { return m_Device.get(); }

    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc, const void* initialData) override;
    void UpdateBuffer(GfxBuffer* buffer, const void* data, uint32_t flags) override;
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override;
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override;
    void DeleteBuffer(GfxBuffer* buffer) override;
    void GetBufferData(GfxBuffer* buffer, void* destination, int offset, int size) override;
    void* GetNativeBufferPointer(GfxBuffer* buffer) override;
    void SetBufferName(GfxBuffer* buffer, const char* name) override;
    VertexDeclaration* GetVertexDeclaration(const VertexChannelsLayout& layout) override;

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
    void DeleteTexture(TextureID texture) override;
    void SetTextureParams(TextureID texture, const GfxSamplerSettings& settings) override;
    void* GetNativeTexturePointer(TextureID texture) override;
    // 27 (the wide-colour back buffer) when the player's colour gamut is Display P3, else 0.
    int GetNativeTextureFormatValue() override;
    void UpdateTextureByCallback(void (*callback)(int, void*), PluginCustomTextureUpdateParams& params) override;
    void RegisterNativeTexture(TextureID texture, void* nativeTexture, int format) override;
    void UnregisterNativeTexture(TextureID texture) override;
    void CopyTexture(TextureID source, TextureID destination) override;
    bool SupportsTextureReadback() const override { return true; }

    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase* surface, int format) override;
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase* surface, int format) override;
    void DestroyRenderSurface(RenderSurfaceBase* surface) override;
    void DeallocRenderSurface(RenderSurfaceBase* surface) override;
    // A released surface leaves the targets first (they fall back to the back buffer).
    void ReleaseRenderSurface(RenderSurfaceHandle& handle) override;
    void SetRenderSurfaceFlags(RenderSurfaceBase* surface, uint32_t flags) override;

    void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, int stencil) override;
    void SetViewport(const RectInt& rect) override;
    void SetScissorRect(const RectInt& rect) override;
    void DisableScissor() override;
    void ResolveColorSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination) override;
    void ResolveDepthSurface(RenderSurfaceBase* source, RenderSurfaceBase* destination) override;
    void DiscardContents(RenderSurfaceHandle& handle) override;
    RenderSurfaceBase* GetActiveRenderColorSurface(int index) const override;
    // Read from the stored target setup, so the answer does not depend on a render pass being
    // open.
    RenderSurfaceBase* GetActiveRenderDepthSurface() const override { return m_Targets.depth; }
    int GetActiveRenderTargetCount() const override { return m_Targets.colorCount; }
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    void CopyRenderSurfaceDesc(RenderSurfaceBase* dst, const RenderSurfaceBase* src) override;
    void AliasRenderSurfaceTexture(RenderSurfaceBase* surface, TextureID other) override;
    void GenerateMips(RenderSurfaceBase* surface) override;
    void SetRenderTargets(const RenderTargetSetup& setup) override;
    void BeginRenderPassImpl(const RenderPassSetup& setup) override;
    void NextSubPassImpl() override;
    void EndRenderPassImpl() override;
    void BeforeDrawCall() override;
    void AfterDrawCall() override;

    // Pipeline and depth-stencil states (32-byte pipeline key, 12-byte depth-stencil key).
    struct PipelineKey
    {
        // The four pointers count by address, not by content: two equal blend states at different
        // addresses give two keys. A key therefore means something only while the objects it names
        // are alive.
        const void* vertexProgram = nullptr;
        const void* fragmentProgram = nullptr;
        const void* declaration = nullptr;
        const void* blend = nullptr;
        uint32_t inputRemap = 0;
        uint32_t outputRemap = 0;
        uint32_t packed = 0;
        // With 4-byte pointers the fields take 16 + 12 + 4 = 32 bytes, and with 8-byte pointers 32
        // + 12 + 4 = 48. Neither layout has padding, which the byte comparison below relies on. A
        // new field must keep it that way.
        uint8_t strides[4] = {255, 255, 255, 255};
        // Compares raw bytes, so each field takes part: keys that differ only in strides[0], say
        // 16 against 20, are unequal and get separate pipelines. Padding bytes would make equal
        // keys compare unequal at random.
        bool operator==(const PipelineKey& other) const { return memcmp(this, &other, sizeof(*this)) == 0; }
    };
    struct DepthStencilKey
    {
        const void* depth = nullptr;
        const void* stencil = nullptr;
        uint8_t invertProjection = 0, hasDepth = 0, hasStencil = 0;
        // Must be a strict weak ordering, as the key orders a std::map. The three trailing bytes
        // leave padding at the end (8 + 8 + 3 = 19, rounded up to 24 with 8-byte pointers), and
        // the member initialisers do not set those bytes, so they must not influence the order.
        bool operator<(const DepthStencilKey& other) const;
    };
    struct PreparedDraw
    {
        PipelineKey key;
        // Starts false, so a result that was never filled in reads as not ready. Check it before
        // handing the key to DrawBuffersCore.
        bool ready = false;
    };
    // Takes the same streams and count that DrawBuffersCore takes later. Pass the same ones to
    // both, so that the key describes the streams that are drawn.
    PreparedDraw PrepareDraw(VertexDeclaration* declaration, const VertexStreamSource* streams, int streamCount, uint32_t channels);
    std::shared_ptr<plat::MTLRenderPipelineState> GetRenderPipelineState(const PipelineKey& key);
    std::shared_ptr<plat::MTLDepthStencilState> GetDepthStencilState(const DepthStencilKey& key);
    // Needs the shared_ptr and not a plain pointer, because the compute cache stores a share of
    // the function beside its pipeline.
    std::shared_ptr<plat::MTLComputePipelineState> GetComputePipelineState(const std::shared_ptr<plat::MTLFunction>& function);
    size_t PipelineCacheSize() const { return m_PipelineCache.size(); }
    size_t DepthStencilCacheSize() const { return m_DepthStencilCache.size(); }
    size_t TargetFormatSetCount() const { return m_TargetFormats.size(); }

    // Draws, buffers and compute.
    // Stage 0 compute, 1 vertex, 2 fragment.
    void BindBuffer(int stage, const std::shared_ptr<plat::MTLBuffer>& buffer, size_t offset, uint32_t index);
    void DrawBuffersCore(const PipelineKey& key, GfxBuffer* indexBuffer, int indexSize, const VertexStreamSource* streams,
        int streamCount, const DrawBuffersRange* ranges, int rangeCount, int instanceShift);
    // One indirect draw; without indirect draws in the caps the arguments are read when encoded.
    void DrawIndirectCore(plat::MTLRenderCommandEncoder* encoder, uint32_t primitive, BufferMetal* indices, BufferMetal* arguments,
        uint32_t offset);
    // The result is borrowed from the registration table and stays valid only until the buffer is
    // deleted.
    BufferMetal* FindComputeBuffer(uint32_t id) const;
    bool BeginComputeDispatch();
    void BindComputeBuffer(uint32_t id, uint32_t index, bool written);
    void BindRandomWriteBuffer(uint32_t id, uint32_t index, int stage, bool written);
    // Long runs of uint32_t arguments follow one another: source slice, level and origin, then the
    // same for the destination, then counts and extents. The compiler cannot catch two swapped
    // values, so check the order at each call.
    void CopyTextureCore(const std::shared_ptr<plat::MTLTexture>& source, uint32_t sourceSlice, uint32_t sourceLevel,
        uint32_t sourceX, uint32_t sourceY, uint32_t sourceZ, const std::shared_ptr<plat::MTLTexture>& destination,
        uint32_t destinationSlice, uint32_t destinationLevel, uint32_t destinationX, uint32_t destinationY,
        uint32_t destinationZ, uint32_t sliceCount, uint32_t levelCount, uint32_t width, uint32_t height, uint32_t depth,
        uint32_t minimumBlock, bool blitCompatible);
    MetalConstantBuffers& GetConstantBuffers() { return m_ConstantBuffers; }
    MetalTextureBindings& GetTextureBindings() { return m_TextureBindings; }
    // Stages outside 0 to 5 give null instead of reading past the six-entry array: 5 reads the
    // last slot, while 6 and -1 return null. A stage in range is also null while no program is
    // bound there. This range is wider than the three stages BindBuffer takes.
    GpuProgramMetal* GetCurrentProgram(int stage) const { return stage >= 0 && stage < 6 ? m_Programs[stage] : nullptr; }

    // Built-in shaders: the in-pass clear and the blit onto a texture (the shell's display blit).
    bool EnsureClearShader();
    void ClearWithQuad(uint32_t clearFlags, const ColorRGBAf& color);
    // The defaults select slice 0 and mip level 0 on both sides, so a plain 2D blit can leave them
    // out.
    void BlitToTexture(const std::shared_ptr<plat::MTLTexture>& source, const std::shared_ptr<plat::MTLTexture>& target, int fitMode,
        uint32_t sourceSlice = 0, uint32_t sourceLevel = 0, uint32_t targetSlice = 0, uint32_t targetLevel = 0);

    void InvalidateState() override;
    void SetInvertProjectionMatrix(bool invert) override;
    void SetBlendState(const DeviceBlendState* state) override;
    void SetRasterState(const DeviceRasterState* state) override;
    void SetDepthState(const DeviceDepthState* state) override;
    void SetStencilState(const DeviceStencilState* state, int stencilRef) override;
    void SetStencilReference(int stencilRef) override;
    void SetUserBackfaceMode(bool enable) override;
    void SetForceCullMode(int mode) override;
    void SetWireframe(bool wire) override;
    bool GetWireframe() const override { return m_WireframeMetal; }
    void SetBackfaceMode(bool backface) override;
    void SetGlobalDepthBias(float bias, float slopeBias) override;
    void SetTextures(int shaderStage, int count, const GfxTextureParam* textures) override;
    void SetShaderPropertiesCopied(const ShaderPropertySheet& properties) override;
    GpuProgram* CreateGpuProgram(int programType, const GpuProgramSource& source, CreateGpuProgramOutput& output) override;
    bool IsShaderActive(int stage) const override;
    void DestroySubProgram(void* parameters) override;
    void DestroyGpuProgram(GpuProgram* program) override;
    void SetGpuProgramName(GpuProgram* program, const char* name) override;
    void UpdateConstantBuffer(int name, int size, const void* data, uint32_t flags) override;
    void UpdateConstantBufferBindings(const ConstantBufferBinding* oldBindings, const ConstantBufferBinding* newBindings,
        int count, int flags) override;
    void SetShadersThreadable(GpuProgram* const programs[], const GpuProgramParameters* const parameters[],
        const uint8_t* const parameterBuffers[]) override;
    void DrawBuffers(GfxBuffer* indexBuffer, int indexSize, const VertexStreamSource* streams, int streamCount,
        const DrawBuffersRange* ranges, int rangeCount, VertexDeclaration* declaration, uint32_t channels, int extra) override;
    void DrawBuffersIndirect(GfxBuffer* indexBuffer, int primitive, const VertexStreamSource* streams, int streamCount,
        VertexDeclaration* declaration, uint32_t channels, ComputeBufferID arguments, uint32_t offset) override;
    void DrawNullGeometry(int primitive, int vertexCount, int instanceCount) override;
    void DrawIndexedNullGeometry(int primitive, GfxBuffer* indexBuffer, int indexCount, int instanceCount, int startIndex) override;
    void DrawNullGeometryIndirect(int primitive, ComputeBufferID arguments, uint32_t offset) override;
    void DrawIndexedNullGeometryIndirect(int primitive, GfxBuffer* indexBuffer, ComputeBufferID arguments, uint32_t offset) override;
    DynamicVBO* CreateDynamicVBO() override;
    void UpdateBufferRange(GfxBuffer* buffer, const void* data, int size, int offset) override;
    void SetBufferCounterValue(GfxBuffer* buffer, uint32_t value) override;
    void CopyComputeBufferCount(GfxBuffer* source, GfxBuffer* destination, uint32_t destinationOffset) override;
    void SetRandomWriteTargetTexture(int index, TextureID texture) override;
    void SetRandomWriteTargetBuffer(int index, ComputeBufferID buffer) override;
    void ClearRandomWriteTargets() override;
    // The highest index is -1 when nothing is bound. Index 0 is a real target, so the test is
    // against -1 and not against zero.
    bool HasRandomWriteTargets() const override { return m_RandomWriteHighest != -1; }
    ComputeProgram* CreateComputeProgram(const uint8_t* code, int size) override;
    void DestroyComputeProgram(ComputeProgram*& program) override;
    void UpdateComputeConstantBuffers(int count, void** buffers, uint32_t mask, const uint8_t* data, const uint32_t* sizes,
        const uint32_t* offsets, const int* bindings) override;
    void UpdateComputeResources(const ComputeResourceLists& lists) override;
    void PrepareComputeDispatch(ComputeProgram* program) override;
    void DispatchComputeProgram(ComputeProgram* program, int x, int y, int z) override;
    void DispatchComputeProgramIndirect(ComputeProgram* program, ComputeBufferID arguments, uint32_t offset) override;
    void CopyTextureElement(TextureID source, int sourceElement, int sourceMip, int unused, TextureID destination,
        int destinationElement, int destinationMip, int unused2) override;
    void CopyTextureRegion(TextureID source, int sourceElement, int sourceMip, int x, int y, int width, int height, int unused,
        TextureID destination, int destinationElement, int destinationMip, int destinationX, int destinationY, int unused2) override;
    void SetTextureName(TextureID texture, const char* name) override;
    void SetRenderSurfaceName(RenderSurfaceBase* surface, const char* name) override;
    bool CaptureScreenshot(int x, int y, int width, int height, uint8_t* out) override;
    bool ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destinationX, int destinationY) override;
    void GrabIntoRenderTexture(RenderSurfaceHandle color, RenderSurfaceHandle depth, int x, int y, int width, int height) override;
    // The surface's pixels of the region (rows from the bottom unless the projection is
    // inverted), in its read-back format; what the GPU had to finish is committed and waited for.
    bool ReadMetalSurfacePixels(RenderSurfaceBase& surface, int x, int y, int width, int height, std::vector<uint8_t>& pixels,
        int& format, size_t& rowBytes);
    // The same region flipped to rows from the top and converted into the destination image.
    bool ReadMetalSurfaceIntoImage(const ImageReference& destination, RenderSurfaceBase& surface, int x, int y, int width, int height);

private:
    void ResetPassActions();
    void WriteBuiltinMatrices();
    void UpdateMatrixTable();
    void SetProgramsInternal(GpuProgram* const programs[], const GpuProgramParameters* const parameters[],
        const uint8_t* const parameterBuffers[]);
    void SetViewportRaw(const RectInt& rect);
    void SetScissorRaw(const RectInt& rect);
    void ResetScissorToTarget();
    void ApplyViewport();
    void ApplyScissor();
    void ResetViewportToTarget();
    // The attachment is passed untyped, so the compiler cannot check it. The caller must pass the
    // kind of attachment object the implementation casts to.
    void SetAttachmentLevelAndSlice(const RenderSurfaceBase& surface, int mip, int face, int slice, void* attachment);

    // The single-pass stereo back end: per-eye viewports go to the encoder as given, per-eye
    // scissors flipped for the target first. A member, as its operations share names with the
    // device's.
    class StereoImpl : public ISinglePassStereoImpl
    {
    public:
        explicit StereoImpl(GfxDeviceMetal& device)
            : m_Device(device) {}
        // Bypasses the device's own SetViewport. The call is qualified through m_Device because
        // this class has an operation of the same name.
        void SetViewport(const RectInt& rect) override { m_Device.SetViewportRaw(rect); }
        // Only sets the flag; nothing is sent to the encoder here. A nested class may reach the
        // device's non-public members, which is what lets this compile.
        void EnableScissor() override { m_Device.m_ScissorEnabled = true; }
        void SetScissor(const RectInt& rect) override;
        void SetActiveEye(int eye, bool perDraw) override;
        // This and the four operations below do nothing: the interface requires them, but
        // constants, matrices, vectors and draws passed through it have no effect on this device.
        void CreateConstantBuffer(int, int, int, const void*) override {}
        void UploadConstantBuffer(int, const void*) override {}
        void UploadMatrix(int, int, const float[16]) override {}
        void UploadVector(int, int, const float[4]) override {}
        void DrawBuffers(const void*, bool) override {}

    private:
        // A reference back to the enclosing device. It is valid for as long as this object lives,
        // because the device contains it, but it also ties the device to its address: it must not
        // be copied or moved.
        GfxDeviceMetal& m_Device;
    };

    // Declared before the other Metal objects. Members are destroyed in reverse order, so the
    // device's share is released after the command state, buffers and caches below.
    std::shared_ptr<plat::MTLDevice> m_Device;
    // Receives the device while it is still being constructed. That works because the constructor
    // only stores the reference and calls nothing on it.
    StereoImpl m_StereoImpl {*this};
    MetalCommandState m_Command;
    RenderTargetSetup m_Targets;
    // One colour for each of up to eight colour attachments, the same number that TargetFormats
    // has room for.
    ColorRGBAf m_ClearColors[8];
    float m_ClearDepth = 0.0f;
    int m_ClearStencil = 0;
    RectInt m_AppliedViewport;
    RectInt m_AppliedScissor;
    bool m_PassOpen = false;
    int m_TargetFormatIndex = -1;
    // The pipeline key has a field for each remap, so draws with different remaps use different
    // pipelines even with the same programs and states.
    uint32_t m_OutputRemap = 0x1234567;
    uint32_t m_InputRemap = 0x1234567;
    std::unique_ptr<VertexDeclarationCacheMetal> m_VertexDeclarations;
    std::shared_ptr<plat::MTLBuffer> m_DefaultVertexStream;
    // Does not own the buffers; entries are added and removed by RegisterComputeBuffer and
    // UnregisterComputeBuffer.
    std::unordered_map<uint32_t, BufferMetal*> m_ComputeBuffers;
    std::unique_ptr<MetalScratchBuffer> m_ScratchRing;
    CappedSemaphore m_FrameThrottle {kMaxFramesInFlight};
    // Pipeline state.
    struct PipelineKeyHash
    {
        // Must give equal keys equal hashes. Equality covers the whole key, so a hash over its
        // bytes, or over some of its fields, meets this.
        size_t operator()(const PipelineKey& key) const;
    };
    struct TargetFormats
    {
        uint16_t color[8] = {};
        uint16_t depth = 0, stencil = 0;
        // The fields add up to 16 + 4 + 2 = 22 bytes at an alignment of 2, so there is no padding
        // for the byte comparison to trip over.
        uint8_t samples = 1, count = 0;
        // Orders by bytes, not by numeric value: on a little-endian machine a first colour format
        // of 256 (bytes 00 01) sorts before 1 (bytes 01 00). A std::map needs only a consistent
        // order, so this is enough, but the order carries no other meaning.
        bool operator<(const TargetFormats& other) const { return memcmp(this, &other, sizeof(*this)) < 0; }
    };
    std::unordered_map<PipelineKey, std::shared_ptr<plat::MTLRenderPipelineState>, PipelineKeyHash> m_PipelineCache;
    std::map<DepthStencilKey, std::shared_ptr<plat::MTLDepthStencilState>> m_DepthStencilCache;
    // Keyed by address, with a share of the function kept in the value. While an entry exists the
    // function cannot be freed, so its address cannot be reused by another function and match the
    // wrong pipeline.
    std::map<const plat::MTLFunction*, std::pair<std::shared_ptr<plat::MTLFunction>, std::shared_ptr<plat::MTLComputePipelineState>>> m_ComputeCache;
    // The map goes from a set of formats to its number, and the vector below holds the sets
    // themselves. The two have to grow together for a number to stay meaningful.
    std::map<TargetFormats, int> m_TargetFormatSets;
    std::vector<TargetFormats> m_TargetFormats;
    // Plain pointers, null while a stage has no program. A program being destroyed must not be
    // left in this array.
    GpuProgramMetal* m_Programs[6] = {};
    const GpuProgramParameters* m_ProgramParameters[6] = {};
    // These four states are borrowed and null until first set, so code that reads them has to
    // allow for null.
    const DeviceBlendState* m_Blend = nullptr;
    const DeviceRasterState* m_Raster = nullptr;
    const DeviceDepthState* m_Depth = nullptr;
    const DeviceStencilState* m_Stencil = nullptr;
    int m_StencilRef = 0;
    // Both dirty flags start true, so state counts as changed before anything has been sent. A new
    // Metal encoder starts with default state and inherits nothing from the one before it.
    bool m_RasterDirty = true;
    bool m_DepthStencilDirty = true;
    std::shared_ptr<plat::MTLRenderPipelineState> m_CurrentPipeline;
    bool m_BackfaceMetal = false;
    bool m_WireframeMetal = false;
    int m_ForcedCull = -1;
    float m_DepthBias = 0.0f, m_SlopeBias = 0.0f;
    int m_DepthStencilLabel = 0;
    // Also built while the device is under construction. Members declared below this line are not
    // yet initialised at that point, so its constructor must not use them through the reference.
    MetalConstantBuffers m_ConstantBuffers {*this};
    MetalTextureBindings m_TextureBindings;
    // Buffer bindings of stages 0 compute, 1 vertex and 2 fragment.
    struct BufferBinding
    {
        // Held for comparison only and does not keep the buffer alive.
        const plat::MTLBuffer* buffer = nullptr;
        // Signed so that -1 can mean no binding. Real offsets start at 0, so a fresh entry cannot
        // match a real binding, not even one at offset 0.
        int64_t offset = -1;
    };
    // Metal gives each stage 31 buffer slots, so valid indices are 0 to 30. An index of 31 would
    // run into the next stage's row.
    BufferBinding m_BufferBindings[3][31];
    // Built-in matrices of the bound programs: per matrix and stage the constant-buffer entry
    // and offset (-1 none).
    struct MatrixSlot
    {
        int entry = -1;
        int offset = -1;
    };
    // Indexed by matrix first and stage second. Both dimensions are six, so swapped indices would
    // stay in range and silently read the wrong slot.
    MatrixSlot m_MatrixSlots[6][6];
    // Random-write targets.
    int m_RandomWriteHighest = -1;
    // Runs parallel to the buffer IDs below: one index, 0 to 7, names a slot in both arrays.
    TextureID m_RandomWriteTextures[8];
    uint32_t m_RandomWriteBuffers[8] = {};
    // Compute.
    ComputeProgram* m_ComputeProgram = nullptr;
    std::shared_ptr<plat::MTLComputePipelineState> m_CurrentComputePipeline;
    // The in-pass clear's programs and parameters.
    GpuProgramMetal* m_ClearVertex = nullptr;
    // The two clear programs are plain pointers, while their parameters below are owned by
    // unique_ptr. Destroying the device's members frees the parameters but not the programs, which
    // need an explicit release.
    GpuProgramMetal* m_ClearFragment = nullptr;
    std::unique_ptr<GpuProgramParameters> m_ClearVertexParameters;
    std::unique_ptr<GpuProgramParameters> m_ClearFragmentParameters;
    // One buffer for each of the six program stages. A vector keeps its capacity when cleared, so
    // reuse avoids an allocation, but pointers into it become invalid when it grows.
    std::vector<uint8_t> m_ParameterScratch[6];
    // Both back-buffer records are stored by value, so pointers to them stay valid for the
    // device's whole life, even when their contents change.
    RenderSurfaceBase m_BackBufferColorRecord;
    RenderSurfaceBase m_BackBufferDepthRecord;
    bool m_FrameBegun = false;
};

// The device for the shell's Metal device; null (and nothing built) without one.
GfxDeviceMetal* CreateGfxDeviceMetal();
