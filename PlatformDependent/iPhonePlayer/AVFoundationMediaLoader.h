#pragma once

#include "Platform/Media/MediaResourceLoader.h"
#include "Platform/Media/MediaTime.h"
#include "Runtime/Utilities/EngineString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat
{
class MediaAsset;
class MediaAudioTap;
class MediaComposition;
class MediaPlayer;
class MediaPlayerItem;
class MediaVideoOutput;
class PixelBuffer;
class GLESTextureCache;
class GLESCacheTexture;
struct MediaTrack;
}
class AVFoundationVideoPlayback;
class SimpleLock;
class VideoDataFileProvider;

// Turns the loader's pixel buffers into textures of the owner.
struct PixelBufferBlitter
{
    std::shared_ptr<plat::GLESTextureCache> textureCache;
    std::shared_ptr<plat::GLESCacheTexture> texture;
};

// What the loader shares with its owner; it uses only the playback pointer.
struct PlayerPriv
{
    void* owner = nullptr;
    AVFoundationVideoPlayback* playback = nullptr;
    bool flag = false;
    PixelBufferBlitter blitter;
};

// The volume and mute of an audio track that plays directly.
struct DirectAudioInfo
{
    float volume = 1.0f;
    float mute = 0.0f;
};

// The platform back end of the engine's video player: one loader plays one clip from a URL or
// from a range of a file in the player's data (served through the "dodazarezi" scheme), hands
// frames over as BGRA pixel buffers, taps the audio tracks routed to audio sources and reports
// ready, error, reached-end and seek-completed events.
class AVFoundationMediaLoader : public plat::MediaResourceLoaderDelegate
{
public:
    using ErrorCallback = void (*)(void* target, const EngineString& message);
    using EventCallback = void (*)(void* target);

    AVFoundationMediaLoader(PlayerPriv* playerPriv, bool hasSplitAlpha);
    ~AVFoundationMediaLoader() override;
    AVFoundationMediaLoader(const AVFoundationMediaLoader&) = delete;
    AVFoundationMediaLoader& operator=(const AVFoundationMediaLoader&) = delete;

    void StopOutput();
    bool IsTerminated() const { return m_PlayerPriv == nullptr; }

    static bool SchemeSupported(const std::string& scheme);
    bool OpenWithURL(const EngineString& text);
    bool OpenWithFile(const EngineString& path, uint32_t offset, uint32_t size);
    bool Open(const std::string& url);
    void Close();

    void SetErrorCallback(ErrorCallback callback, void* target);
    void SetReadyCallback(EventCallback callback, void* target);
    void SetReachedEndCallback(EventCallback callback, void* target);

    bool IsReady() const;
    bool IsPlaying() const;
    uint32_t GetWidth() const;
    uint32_t GetHeight() const;
    int GetPixelFormat() const;
    bool HasSplitAlpha() const { return m_HasSplitAlpha; }
    double GetFrameRate() const;
    double GetDuration() const;
    int32_t GetTimeScale() const;
    plat::MediaTime GetCurrentTime() const;
    bool GetLoop() const { return m_Looping; }
    int32_t GetStatus() const { return m_Status; }
    void SetStatus(int32_t status) { m_Status = status; }
    float GetPlaybackRate() const { return m_PlaybackRate; }
    bool CanStep() const;
    uint32_t GetReadChunkSize() const { return m_ReadChunkSize; }
    int32_t GetCompositionRateMultiplier() const { return m_CompositionRateMultiplier; }
    bool IsInitialized() const { return m_Initialized; }
    const std::shared_ptr<plat::MediaPlayer>& GetPlayer() const { return m_Player; }
    const std::shared_ptr<plat::MediaPlayerItem>& GetPlayerItem() const { return m_PlayerItem; }

    void Play();
    void Pause();
    void Stop();
    void SeekTo(const plat::MediaTime& time);
    void SeekTo(const plat::MediaTime& time, bool doCallbacks, EventCallback completion, void* completionTarget,
        const plat::MediaTime& toleranceBefore, const plat::MediaTime& toleranceAfter);
    void StepForwards();
    void SetPlaybackRate(float rate);
    void SetEffectivePlayerRate(float rate);
    void SetLoop(bool loop);

    // The frame due at a clip time, or null when no new frame is due; the caller keeps it.
    std::shared_ptr<plat::PixelBuffer> CopyPixelBufferForItemTime(const plat::MediaTime& time);

    // Audio routing.
    bool ConfigureAudioOutput();
    uint16_t GetNumAudioTracks() const { return static_cast<uint16_t>(m_AudioTaps.size()); }
    EngineString GetAudioLanguageCode(uint16_t track) const;
    uint16_t GetNumAudioChannels(uint16_t track) const;
    void SetDirectAudioVolume(float volume, uint16_t track);
    float GetDirectAudioVolume(uint16_t track) const;
    void SetDirectAudioMute(bool mute, uint16_t track);
    bool GetDirectAudioMute(uint16_t track) const;
    size_t GetDirectAudioInfoCount() const { return m_DirectAudioInfos.size(); }

    // Streaming through the "dodazarezi" scheme.
    bool ShouldWaitForLoadingOfRequestedResource(plat::MediaLoadingRequest& request) override;
    void DidCancelLoadingRequest(plat::MediaLoadingRequest& request) override;

    // The platform's observations and notifications.
    void ObserveItemStatus(int status);
    void ObserveCurrentItem(bool hasItem);
    void PlayerReachedEnd();
    void HandleStallNotification();

    static plat::MediaTime DivideTime(const plat::MediaTime& time, int32_t divisor);
    static bool TrackHasAlpha(const plat::MediaTrack& track);
    // The resource-loader read size for a track's data rate and frame rate.
    static uint32_t ReadChunkSizeFor(float estimatedDataRate, float frameRate);

private:
    void Prepare(const std::shared_ptr<plat::MediaAsset>& asset, const std::vector<std::string>& keys);
    void ConfigureOutput();
    void ReportError(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void PostToMain(void (*task)(AVFoundationMediaLoader&));
    void InstallMix(uint16_t track, float volume);

    std::shared_ptr<plat::MediaAsset> m_Asset;
    std::shared_ptr<plat::MediaPlayerItem> m_PlayerItem;
    std::shared_ptr<plat::MediaComposition> m_Composition;
    int32_t m_CompositionRateMultiplier;
    plat::MediaTime m_PendingSeekTime;
    bool m_ChangingCompositionRateMultiplier;
    std::shared_ptr<plat::MediaPlayer> m_Player;
    std::shared_ptr<plat::MediaVideoOutput> m_VideoOutput;
    VideoDataFileProvider* m_DataProvider;
    // Made with the loader, like the data provider; held by pointer so that users of the header
    // need only its declaration.
    SimpleLock* const m_DataProviderLock;
    std::vector<std::shared_ptr<plat::MediaAudioTap>> m_AudioTaps;
    std::vector<DirectAudioInfo> m_DirectAudioInfos;
    bool m_Initialized;
    bool m_PlayerReady;
    bool m_PlayerItemReady;
    bool m_AssetTracksReady;
    uint32_t m_ReadChunkSize;
    int32_t m_FailedLoadTracksAttempts;
    bool m_ShouldStartPlaying;
    float m_TrackWidth;
    float m_TrackHeight;
    int32_t m_TimeScale;
    double m_Duration;
    float m_PlaybackRate;
    double m_FrameRate;
    bool m_SourceHasAlpha;
    bool m_HasSplitAlpha;
    int32_t m_Status;
    ErrorCallback m_ErrorCallback;
    EventCallback m_ReadyCallback;
    EventCallback m_ReachedEndCallback;
    EventCallback m_SeekCompletedCallback;
    void* m_ErrorCallbackTarget;
    void* m_ReadyCallbackTarget;
    void* m_ReachedEndCallbackTarget;
    void* m_SeekCompletedCallbackTarget;
    bool m_Looping;
    PlayerPriv* m_PlayerPriv;
    // Tasks posted to the main queue hold this; it is cleared when the loader goes.
    std::shared_ptr<AVFoundationMediaLoader*> m_Self;
};
