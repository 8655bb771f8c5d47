#pragma once

#include "PlatformDependent/iPhonePlayer/AVFoundationMediaLoader.h"
#include "PlatformDependent/iPhonePlayer/VideoAudioTrackOutput.h"

#include <memory>

namespace plat
{
class GLESContext;
}
class AudioSource;

// The engine's video playback of one clip over the media loader: it routes the clip's audio
// tracks, keeps the last frame and turns it into a texture of the current GL context.
class AVFoundationVideoPlayback
{
public:
    explicit AVFoundationVideoPlayback(bool hasSplitAlpha = false);
    ~AVFoundationVideoPlayback();
    AVFoundationVideoPlayback(const AVFoundationVideoPlayback&) = delete;
    AVFoundationVideoPlayback& operator=(const AVFoundationVideoPlayback&) = delete;

    AVFoundationMediaLoader& GetLoader() { return *m_Loader; }
    VideoAudioTrackOutput& GetAudioTrackOutput() { return m_AudioTracks; }
    PlayerPriv& GetPlayerPriv() { return m_PlayerPriv; }

    // Routes an audio track before the clip opens: to the source, or directly without one.
    void SetAudioTrack(uint16_t track, bool enabled, AudioSource* source) { m_AudioTracks.SetTrack(track, enabled, source); }

    // Takes the frame due at the loader's current time; true when it is a new one.
    bool UpdateFrame();
    const std::shared_ptr<plat::PixelBuffer>& GetLastFrame() const { return m_Frame; }
    // The last frame as a texture of the context's share group (the context current); its GL
    // name, or 0 without a frame.
    uint32_t UpdateTexture(const std::shared_ptr<plat::GLESContext>& context);

    bool IsReady() const { return m_Ready; }
    int GetReachedEndCount() const { return m_ReachedEnd; }
    const EngineString& GetLastError() const { return m_Error; }

private:
    static void OnReady(void* target);
    static void OnReachedEnd(void* target);
    static void OnError(void* target, const EngineString& message);

    PlayerPriv m_PlayerPriv;
    VideoAudioTrackOutput m_AudioTracks;
    std::unique_ptr<AVFoundationMediaLoader> m_Loader;
    std::shared_ptr<plat::PixelBuffer> m_Frame;
    std::shared_ptr<plat::PixelBuffer> m_TextureFrame;
    bool m_Ready;
    int m_ReachedEnd;
    EngineString m_Error;
};
