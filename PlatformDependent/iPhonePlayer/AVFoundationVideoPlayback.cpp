/*
 * Pulls the frame due now from the media loader and turns it into a GL texture in two steps:
 * UpdateFrame replaces the kept frame, then UpdateTexture builds a texture from it, reusing the
 * last one while frame and context stay the same. The loader reports readiness, the end of the
 * clip and errors through static callbacks that get this object as their target.
 */
#include "PlatformDependent/iPhonePlayer/AVFoundationVideoPlayback.h"

#include "Platform/Core/PixelBuffer.h"
#include "Platform/GLES/GLESTextureCache.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

AVFoundationVideoPlayback::AVFoundationVideoPlayback(bool hasSplitAlpha)
    : m_Ready(false)
    , m_ReachedEnd(0)
{
    m_PlayerPriv.owner = this;
    m_PlayerPriv.playback = this;
    m_Loader = std::make_unique<AVFoundationMediaLoader>(&m_PlayerPriv, hasSplitAlpha);
    m_Loader->SetReadyCallback(&AVFoundationVideoPlayback::OnReady, this);
    m_Loader->SetReachedEndCallback(&AVFoundationVideoPlayback::OnReachedEnd, this);
    m_Loader->SetErrorCallback(&AVFoundationVideoPlayback::OnError, this);
}

AVFoundationVideoPlayback::~AVFoundationVideoPlayback()
{
    // The taps stop writing before the audio tracks go.
    m_Loader->StopOutput();
    // The loader was given the address of m_PlayerPriv, so it goes before the texture and cache
    // held there.
    m_Loader.reset();
    m_PlayerPriv.blitter.texture.reset();
    m_PlayerPriv.blitter.textureCache.reset();
}

bool AVFoundationVideoPlayback::UpdateFrame()
{
    // A null result leaves m_Frame alone, so UpdateTexture goes on serving the previous picture.
    std::shared_ptr<plat::PixelBuffer> frame = m_Loader->CopyPixelBufferForItemTime(m_Loader->GetCurrentTime());
    if (!frame)
        return false;
    m_Frame = std::move(frame);
    return true;
}

uint32_t AVFoundationVideoPlayback::UpdateTexture(const std::shared_ptr<plat::GLESContext>& context)
{
    if (!m_Frame)
        return 0;
    PixelBufferBlitter& blitter = m_PlayerPriv.blitter;
    if (!blitter.textureCache || blitter.textureCache->Context() != context)
    {
        // The texture came from the old context's cache, so it is dropped before that cache.
        blitter.texture.reset();
        blitter.textureCache.reset();
        if (plat::GLESTextureCache::Create(context, &blitter.textureCache) != plat::kPixelBufferSuccess)
            return 0;
    }
    // m_TextureFrame keeps its buffer alive, so a new frame cannot reuse the address and pass for
    // the old one.
    if (blitter.texture && m_TextureFrame == m_Frame)
        return blitter.texture->Name();
    blitter.texture.reset();
    blitter.textureCache->Flush(0);
    const int32_t width = static_cast<int32_t>(m_Frame->Width());
    const int32_t height = static_cast<int32_t>(m_Frame->Height());
    if (blitter.textureCache->CreateTextureFromImage(m_Frame, GL_TEXTURE_2D, GL_RGBA, width, height, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 0, &blitter.texture) != plat::kPixelBufferSuccess)
        return 0;
    // Recorded only after success, so a failed creation is not remembered as this frame's texture.
    m_TextureFrame = m_Frame;
    return blitter.texture->Name();
}

void AVFoundationVideoPlayback::OnReady(void* target)
{
    static_cast<AVFoundationVideoPlayback*>(target)->m_Ready = true;
}

void AVFoundationVideoPlayback::OnReachedEnd(void* target)
{
    ++static_cast<AVFoundationVideoPlayback*>(target)->m_ReachedEnd;
}

void AVFoundationVideoPlayback::OnError(void* target, const EngineString& message)
{
    static_cast<AVFoundationVideoPlayback*>(target)->m_Error = message;
}
