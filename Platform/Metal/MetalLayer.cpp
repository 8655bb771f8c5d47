/*
 * Hands out a layer's textures as drawables and takes the slots back. NextDrawable marks a slot in
 * flight, and Release frees it, called either from Shown with the texture or from the drawable's
 * destructor with null. The layer's mutex covers the slot flags, the present count and the last
 * shown texture.
 */
#include "Platform/Metal/MetalLayer.h"

namespace plat
{
MetalDrawable::~MetalDrawable()
{
    // After Shown the slot may already belong to a newer drawable, so releasing it again here
    // would free a slot still in use.
    if (!m_Presented)
        m_Layer->Release(m_Slot, nullptr);
}

void MetalDrawable::Shown()
{
    if (m_Presented)
        return;
    m_Presented = true;
    m_Layer->Release(m_Slot, m_Texture);
}

std::shared_ptr<MetalDrawable> MetalLayer::NextDrawable()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (!device || drawableWidth == 0 || drawableHeight == 0)
        return nullptr;
    for (size_t slot = 0; slot < kDrawableCount; ++slot)
    {
        if (m_InFlight[slot])
            continue;
        std::shared_ptr<MTLTexture>& texture = m_Textures[slot];
        // A slot keeps its texture between frames and replaces it only when size or format
        // differs.
        if (!texture || texture->Width() != drawableWidth || texture->Height() != drawableHeight ||
            texture->PixelFormat() != pixelFormat)
        {
            MTLTextureDescriptor descriptor = MTLTextureDescriptor::Texture2D(pixelFormat, drawableWidth, drawableHeight, false);
            descriptor.usage = framebufferOnly ? uint32_t(kMTLTextureUsageRenderTarget)
                                               : uint32_t(kMTLTextureUsageRenderTarget | kMTLTextureUsageShaderRead);
            texture = device->NewTexture(descriptor);
            if (!texture)
                return nullptr;
        }
        // Marked only once the texture exists, so a failed allocation leaves the slot free.
        m_InFlight[slot] = true;
        return std::shared_ptr<MetalDrawable>(new MetalDrawable(shared_from_this(), slot, texture));
    }
    return nullptr;
}

size_t MetalLayer::DrawablesInFlight() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    size_t count = 0;
    for (bool inFlight : m_InFlight)
        count += inFlight ? 1 : 0;
    return count;
}

uint64_t MetalLayer::PresentCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_PresentCount;
}

std::shared_ptr<MTLTexture> MetalLayer::LastPresentedTexture() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_LastPresented;
}

void MetalLayer::Release(size_t slot, const std::shared_ptr<MTLTexture>& shown)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_InFlight[slot] = false;
    if (shown)
    {
        ++m_PresentCount;
        m_LastPresented = shown;
    }
}
}
