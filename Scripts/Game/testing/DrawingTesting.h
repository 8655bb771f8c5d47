#pragma once

// Booted suites' frames that no check looks at the picture of: a level's run to its goal, a
// running machine, or every frame of a suite whose checks look only at the game's objects. On
// the software rasterizer drawing is most of a booted frame's cost.

#include "Platform/GLES/FrameCapture.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Image/Image.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Scripts/Engine/rendering/Graphics.h"
#include "Scripts/Engine/rendering/Texture.h"

// While it lives, frames run every step of the game but draw nothing: the player loop's
// rendering entry is left out and no presented frame is read back. Everything else of the frame
// runs as before (scripts, physics, the end-of-frame calls and the present), unlike the player's
// batch mode, which also holds back the end-of-frame calls. Renderers keep the visibility of the
// last drawn frame (culling is part of drawing). The next frame after it is drawn as usual.
class UndrawnFrames
{
public:
    // The player loop's rendering slot (the cameras, the overlays and their culling).
    static constexpr int kRenderSlot = 95;

    UndrawnFrames()
        : m_Render(gPlayerLoopCallbacks.entries[kRenderSlot])
        , m_Readback(IsPresentReadbackGLES())
        , m_Capture(plat::IsPresentCaptureEnabled())
    {
        gPlayerLoopCallbacks.entries[kRenderSlot] = nullptr;
        SetPresentReadbackGLES(false);
        plat::SetPresentCapture(false);
    }
    ~UndrawnFrames()
    {
        gPlayerLoopCallbacks.entries[kRenderSlot] = m_Render;
        SetPresentReadbackGLES(m_Readback);
        plat::SetPresentCapture(m_Capture);
    }
    UndrawnFrames(const UndrawnFrames&) = delete;
    UndrawnFrames& operator=(const UndrawnFrames&) = delete;

    // Whether the rendering slot was set (the engine started) when it began.
    bool RendererWasSet() const { return m_Render != nullptr; }

private:
    PlayerLoopCallback m_Render;
    bool m_Readback;
    bool m_Capture;
};

// A readable copy of what the device holds for a texture: the data set's drawn textures keep no
// pixels in memory once uploaded, so checks of their pictures read them back. Null when the
// device gave nothing back.
inline ZizavEngine::Texture2D* DeviceCopy(ZizavEngine::Texture2D* texture)
{
    const std::int32_t width = texture->get_width(), height = texture->get_height();
    ZizavEngine::RenderTexture* target = ZizavEngine::RenderTexture::GetTemporary(width, height);
    ZizavEngine::Graphics::Blit(texture, target);
    auto* copy = plat::do2rur::New<ZizavEngine::Texture2D>(width, height);
    ::RenderTexture* previous = ::RenderTexture::GetActive(0);
    ::RenderTexture::SetActive(static_cast<::RenderTexture*>(target->GetCachedPtr()));
    auto* pixels = static_cast<::Texture2D*>(copy->GetCachedPtr());
    ImageReference image(width, height, width * 4, 4, pixels->GetWritablePixels());
    const bool read = GetGfxDevice().ReadbackImage(image, 0, 0, width, height, 0, 0);
    ::RenderTexture::SetActive(previous);
    ZizavEngine::RenderTexture::ReleaseTemporary(target);
    return read ? copy : nullptr;
}
