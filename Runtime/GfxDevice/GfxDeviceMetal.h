/*
 * Declares the state and entry points through which engine rendering calls reach Metal. A draw
 * first passes through BeforeDrawCall, which calls EnsureRenderPass, so drawing code does not open
 * a pass itself. The target setup, the pass flag and the applied rectangles live in the device and
 * can be read back through plain getters. Single-pass stereo calls arrive through a nested object
 * that works on the same device state. Metal objects are held by shared pointers, while buffers
 * registered for compute are held by raw pointers and belong to someone else.
 */
#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderPassSetup.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Jobs/CappedSemaphore.h"

#include <atomic>
#include <map>
#include <memory>
#include <unordered_map>

namespace plat
{
// Forward declarations are enough here, as the header uses these types only through pointers and
// references; code that calls into them needs their full definitions.
class MTLBuffer;
class MTLCommandBuffer;
class MTLCommandQueue;
class MTLComputeCommandEncoder;
class MTLBlitCommandEncoder;
class MTLDevice;
class MTLRenderCommandEncoder;
class MTLRenderPassDescriptor;
}
class BufferMetal;
class MetalScratchBuffer;
class VertexDeclarationMetal;

// The device's command buffer and its encoders: at most one command buffer open, at most one
// encoder of each kind in it.
struct MetalCommandState
{
    // These pointers start empty, and an empty one means that there is no such object at present.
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
    // Also initialises m_FrameThrottle, so a change here changes the semaphore's cap with it.
    static constexpr int kMaxFramesInFlight = 4;

    explicit GfxDeviceMetal(std::shared_ptr<plat::MTLDevice> device);
    // Has to be defined where VertexDeclarationMetal and MetalScratchBuffer are complete types:
    // the unique_ptr members delete them, and this header only forward-declares both. Defaulting
    // the destructor here would not compile in files that lack those definitions.
    ~GfxDeviceMetal() override;

    // Command state.
    void EnsureCommandBuffer();
    void CreateCommandBuffer();
    // 0 no wait, 1 until scheduled, 2 until completed.
    void Commit(int waitMode);
    void BeginRenderEncoder(const plat::MTLRenderPassDescriptor& descriptor);
    void EndRenderEncoder();
    void EndComputeEncoder();
    std::shared_ptr<plat::MTLBlitCommandEncoder> BlitEncoder();
    // This getter and the two after it return copies of the shared pointers, so what a caller
    // holds stays alive even if the device moves on to another object. The result can be empty and
    // has to be tested before use.
    std::shared_ptr<plat::MTLCommandBuffer> CurrentCommandBuffer() const { return m_Command.buffer; }
    std::shared_ptr<plat::MTLRenderCommandEncoder> CurrentRenderEncoder() const { return m_Command.renderEncoder; }
    std::shared_ptr<plat::MTLRenderPassDescriptor> CurrentRenderPassDescriptor() const { return m_Command.passDescriptor; }
    // Refers to the member itself; take a copy to keep the Metal device beyond the life of this
    // object.
    const std::shared_ptr<plat::MTLDevice>& GetMetalDevice() const { return m_Device; }

    // Frame cycle.
    void BeginFrameWithBackBuffer(RenderSurfaceBase* color, RenderSurfaceBase* depth);
    void CommitFrame();
    void WaitForCommandBuffer(BufferMetal& buffer, plat::MTLCommandBuffer& commandBuffer);
    const CappedSemaphore& FrameThrottle() const { return m_FrameThrottle; }

    // Render passes (the engine's native-pass entries keep their names beside these).
    using GfxDevice::BeginRenderPass;
    using GfxDevice::EndRenderPass;
    // Stencil comes before depth here, while Clear takes depth before stencil. Both convert
    // silently between int and float, so swapped arguments compile: a depth of 0.5 passed as the
    // stencil becomes 0.
    void BeginRenderPass(uint32_t clearFlags, const ColorRGBAf& color, int stencil, float depth);
    void EnsureRenderPass();
    void EndRenderPass(bool keepTargets);
    void SetRenderTargetsImpl(const RenderTargetSetup& setup, const ColorRGBAf* clearColors, const float* depthStencilClear);
    bool IsRenderPassOpen() const { return m_PassOpen; }
    const RenderTargetSetup& GetRenderTargetState() const { return m_Targets; }
    RectInt GetAppliedViewport() const { return m_AppliedViewport; }
    RectInt GetAppliedScissor() const { return m_AppliedScissor; }
    uint32_t GetOutputRemap() const { return m_OutputRemap; }
    uint32_t GetInputRemap() const { return m_InputRemap; }

    // Compute buffers by ID.
    void RegisterComputeBuffer(uint32_t id, BufferMetal* buffer);
    void UnregisterComputeBuffer(uint32_t id);
    // Dereferences the owner without a test, so the ring must exist before the first call.
    MetalScratchBuffer& GetScratchRing() { return *m_ScratchRing; }

    // GfxDevice.
    void BeginFrame() override;
    void EndFrame() override;
    void PresentFrame() override;
    void FinishRendering() override;
    void FinishRenderingAndWait() override;
    // Gives the same raw pointer as GetNativeDeviceObject, with no share in its ownership; it is
    // null if the device was built from an empty pointer.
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
    // Reads the target setup directly, as does the count below, so the answer does not depend on
    // whether a pass is open.
    RenderSurfaceBase* GetActiveRenderDepthSurface() const override { return m_Targets.depth; }
    int GetActiveRenderTargetCount() const override { return m_Targets.colorCount; }
    void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override;
    void GenerateMips(RenderSurfaceBase* surface) override;
    void SetRenderTargets(const RenderTargetSetup& setup) override;
    void BeginRenderPassImpl(const RenderPassSetup& setup) override;
    void NextSubPassImpl() override;
    void EndRenderPassImpl() override;
    // The hook runs EnsureRenderPass ahead of a draw, so ending a pass early does not oblige the
    // next draw's caller to reopen it.
    void BeforeDrawCall() override { EnsureRenderPass(); }

private:
    // The stereo back end calls this directly, so a per-eye rectangle does not go through the
    // device's own SetViewport.
    void SetViewportRaw(const RectInt& rect);
    void SetScissorRaw(const RectInt& rect);
    void ResetScissorToTarget();
    void ApplyViewport();
    void ApplyScissor();
    void ResetViewportToTarget();
    void SetAttachmentLevelAndSlice(const RenderSurfaceBase& surface, int mip, int face, int slice, void* attachment);

    // The single-pass stereo back end: per-eye viewports go to the encoder as given, per-eye
    // scissors flipped for the target first. A member, as its operations share names with the
    // device's.
    class StereoImpl : public ISinglePassStereoImpl
    {
    public:
        // Only binds the reference. It runs while the device is still being constructed, before
        // the members declared after m_StereoImpl exist, so it must not call into the device.
        explicit StereoImpl(GfxDeviceMetal& device)
            : m_Device(device) {}
        void SetViewport(const RectInt& rect) override { m_Device.SetViewportRaw(rect); }
        // Only raises the device's flag; no rectangle is set here, that comes with SetScissor.
        // Being nested, the class may reach the device's non-public members.
        void EnableScissor() override { m_Device.m_ScissorEnabled = true; }
        void SetScissor(const RectInt& rect) override;
        // This and the overrides below it accept their arguments and do nothing, so in this back
        // end a caller gets no constant buffer, upload or draw from them.
        void SetActiveEye(int, bool) override {}
        void CreateConstantBuffer(int, int, int, const void*) override {}
        void UploadConstantBuffer(int, const void*) override {}
        void UploadMatrix(int, int, const float[16]) override {}
        void UploadVector(int, int, const float[4]) override {}
        void DrawBuffers(const void*, bool) override {}

    private:
        // Stays valid because this object is itself a member of the device it refers to. A copy
        // placed in another device would still point at the first one.
        GfxDeviceMetal& m_Device;
    };

    // Members are destroyed in reverse order of declaration, so this share of the Metal device is
    // released after the command state, the scratch ring and the other members below. Keep it
    // ahead of them.
    std::shared_ptr<plat::MTLDevice> m_Device;
    StereoImpl m_StereoImpl {*this};
    MetalCommandState m_Command;
    RenderTargetSetup m_Targets;
    // Eight entries, so an index into it has to stay within 0 to 7.
    ColorRGBAf m_ClearColors[8];
    float m_ClearDepth = 0.0f;
    int m_ClearStencil = 0;
    RectInt m_AppliedViewport;
    RectInt m_AppliedScissor;
    bool m_PassOpen = false;
    int m_TargetFormatIndex = -1;
    uint32_t m_OutputRemap = 0x1234567;
    uint32_t m_InputRemap = 0x1234567;
    // Owns one declaration per distinct layout, so equal layouts can share one. The layout's
    // ordering must take in every field that matters, or two different layouts would land on the
    // same entry. Each declaration sits behind its own pointer, so its address does not change as
    // the map grows.
    std::map<VertexChannelsLayout, std::unique_ptr<VertexDeclarationMetal>> m_VertexDeclarations;
    std::shared_ptr<plat::MTLBuffer> m_DefaultVertexStream;
    // Not owned: destroying the map leaves the buffers themselves untouched.
    std::unordered_map<uint32_t, BufferMetal*> m_ComputeBuffers;
    std::unique_ptr<MetalScratchBuffer> m_ScratchRing;
    CappedSemaphore m_FrameThrottle {kMaxFramesInFlight};
    // Both back buffer records are held by value, so their addresses last as long as the device,
    // and a pointer to either must never be deleted.
    RenderSurfaceBase m_BackBufferColorRecord;
    RenderSurfaceBase m_BackBufferDepthRecord;
    bool m_FrameBegun = false;
};

// The device for the shell's Metal device; null (and nothing built) without one.
GfxDeviceMetal* CreateGfxDeviceMetal();
