#pragma once

#include "Platform/Metal/MetalDevice.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

namespace plat
{
class MetalLayer;

// One of the layer's drawables: its texture is shown when a command buffer that presents it
// completes. It is in flight from NextDrawable until then, or until it is dropped unshown.
class MetalDrawable
{
public:
    ~MetalDrawable();
    const std::shared_ptr<MTLTexture>& Texture() const { return m_Texture; }
    bool WasPresented() const { return m_Presented.load(); }

private:
    friend class MetalLayer;
    friend class MTLCommandBuffer;
    MetalDrawable(std::shared_ptr<MetalLayer> layer, size_t slot, std::shared_ptr<MTLTexture> texture)
        : m_Layer(std::move(layer)), m_Slot(slot), m_Texture(std::move(texture))
    {
    }
    void Shown();

    std::shared_ptr<MetalLayer> m_Layer;
    size_t m_Slot;
    std::shared_ptr<MTLTexture> m_Texture;
    std::atomic<bool> m_Presented {false};
};

// The layer of a Metal view, with three drawables of `drawableSize`.
class MetalLayer : public std::enable_shared_from_this<MetalLayer>
{
public:
    static constexpr size_t kDrawableCount = 3;

    static std::shared_ptr<MetalLayer> Create() { return std::shared_ptr<MetalLayer>(new MetalLayer()); }

    // Kept as set.
    std::shared_ptr<MTLDevice> device;
    uint32_t pixelFormat = kMTLPixelFormatBGRA8Unorm;
    bool framebufferOnly = true;
    bool presentsWithTransaction = false;
    bool drawsAsynchronously = false;
    std::array<float, 4> backgroundColor = {0, 0, 0, 0};
    std::string colorspace;
    uint32_t drawableWidth = 0;
    uint32_t drawableHeight = 0;
    // The object's own lock (the runtime's per-object synchronisation), for callers that
    // share state with the layer's users.
    std::mutex monitor;

    // A free drawable of the current size and format; null without a device or a size, or
    // while all three are in flight.
    std::shared_ptr<MetalDrawable> NextDrawable();
    size_t DrawablesInFlight() const;
    uint64_t PresentCount() const;
    // The texture shown by the last present (null before the first).
    std::shared_ptr<MTLTexture> LastPresentedTexture() const;

private:
    friend class MetalDrawable;
    MetalLayer() = default;
    void Release(size_t slot, const std::shared_ptr<MTLTexture>& shown);

    mutable std::mutex m_Mutex;
    std::array<bool, kDrawableCount> m_InFlight = {};
    std::array<std::shared_ptr<MTLTexture>, kDrawableCount> m_Textures;
    uint64_t m_PresentCount = 0;
    std::shared_ptr<MTLTexture> m_LastPresented;
};
}
