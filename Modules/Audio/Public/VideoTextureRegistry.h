#pragma once

// A video texture as the audio module drives it: the module follows the frame, the level change
// and the quit of every registered one. No type of the game registers yet; the registry is the
// hook such a type would join.
class VideoTexture
{
public:
    virtual ~VideoTexture() = default;

    // Quit, in this order: playback stops, the frame leaves the device, the decoder closes.
    virtual void Stop() = 0;
    virtual void UnloadFromGfxDevice() = 0;
    virtual void CloseDecoder() = 0;
    // Per frame while playing: decode and upload the next frame.
    virtual void Update() = 0;
    // A single-mode scene load replaces the level.
    virtual void OnLevelChange() = 0;
    virtual void HookA() = 0;
    virtual void HookB() = 0;

    // Cleared at the start of every rendered frame; the texture sets it once it uploaded a frame.
    bool m_DidUpdateThisFrame = false;
    bool m_IsPlaying = false;
};

// The process-wide list (video memory label), empty at start. A texture joins once and must leave
// before it dies.
void RegisterVideoTexture(VideoTexture* texture);
void UnregisterVideoTexture(VideoTexture* texture);
int GetVideoTextureCount();
// Runs the operation on every registered texture, in order of joining; a texture that left
// during the walk (perhaps by an earlier texture's operation) is skipped.
void ForEachVideoTexture(void (*operation)(VideoTexture& texture));
