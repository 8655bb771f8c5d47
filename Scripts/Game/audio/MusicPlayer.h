#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/NuboBehaviour.h"

namespace ZizavEngine
{
class AudioSource;
} // namespace ZizavEngine

// The game's background music: it hears the level flow's state changes and the screens' events,
// picks the track for the new situation, starts it after a short delay while the previous one
// fades out, and remembers where a track stopped so that it can go on from there. It survives
// scene loads; the tracks are the project's music resources unless the scene gives others.
namespace Cobblecart
{
struct FlowStateChangedEvent;

// A screen's event for the music: 1 a level's menu, 6 the alternative music, 8 and 23 fade out.
struct MusicScreenEvent
{
    std::int32_t screen;
};

// A track waiting to start: when (engine time), what, its stored extra and whether it resumes
// where it last stopped.
class ScheduledTrack : public System::Object
{
    DO2RUR_CLASS(ScheduledTrack, System::Object)
public:
    DO2RUR_FIELD(Public, float, startTime)
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, source)
    DO2RUR_FIELD(Public, float, extra)
    DO2RUR_FIELD(Public, bool, resume)
    DO2RUR_END
};

class MusicPlayer : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(MusicPlayer, ZizavEngine::NuboBehaviour)
public:
    // The tracks by role: the two menu tracks, the levels', the special and seasonal ones, the
    // results', the final one and the alternative one.
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, menuTrack)
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, selectionTrack)
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, levelTrack)
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, specialTrack)
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, seasonalTrack)
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, resultTrack)
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, finalTrack)
    DO2RUR_FIELD(Public, ZizavEngine::AudioSource*, alternativeTrack)
    // The tracks waiting to start; at most one.
    DO2RUR_FIELD(Private, System::Collections::Generic::List<ScheduledTrack*>*, scheduled)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, currentMusic)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, currentTemplate)
    DO2RUR_FIELD(Private, std::int32_t, currentTemplateId)
    // Where each track stopped, in seconds, by its prefab's instance id: ids and positions
    // pairwise.
    DO2RUR_FIELD(Private, System::Collections::Generic::List<std::int32_t>*, resumeIds)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<float>*, resumePositions)
    DO2RUR_FIELD(Private, float, musicVolumeFactor)
    DO2RUR_FIELD(Private, bool, fadingOut)
    DO2RUR_FIELD(Private, float, fadeSpeed)

    static constexpr float kGameStateExtra = 2.2f;
    static constexpr float kScreenExtra = 0.2f;
    // The editor's keys: M toggles the music, P plays the device's music starting or stopping.
    static constexpr std::int32_t kMusicKeyCode = 109;
    static constexpr std::int32_t kDeviceMusicKeyCode = 112;
    // The month (1 to 12) whose special screens play the seasonal track.
    static constexpr std::int32_t kSeasonalMonth = 12;

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void Update();
    DO2RUR_METHOD(Update)
    void OnApplicationFocus(bool focused);
    DO2RUR_METHOD(OnApplicationFocus)
    // Back from the background the device's own music may have started or stopped.
    void OnApplicationPause(bool paused);
    DO2RUR_METHOD(OnApplicationPause)

    // The music player, made on its own object when there is none yet.
    static MusicPlayer* Ensure();

    void Schedule(ZizavEngine::AudioSource* source, float delay, float extra, bool resume);
    void FadeOut(float seconds);
    void StopMusic();
    void SetSilenced(bool silenced);
    // The game's music goes silent while the device's own music player plays, and comes back
    // when it stops.
    void CheckDeviceMusic();
    static bool IsDeviceMusicPlaying();
    // The seasonal track instead of the special one: the synced clock's date is in its month.
    static bool IsSeasonalTime();
    // The flow's previous state first, its new state second.
    void OnGameStateChanged(std::int32_t first, std::int32_t second);
    void OnScreenEvent(std::int32_t screen);
    ZizavEngine::GameObject* GetCurrentMusic() { return currentMusic; }
    ZizavEngine::AudioSource* GetCurrentSource();
    bool HasScheduled() { return scheduled != nullptr && scheduled->Count() > 0; }
    ZizavEngine::AudioSource* GetScheduledSource() { return HasScheduled() ? (*scheduled)[0]->source : nullptr; }
    bool IsFadingOut() { return fadingOut; }
    float GetVolumeFactor() { return musicVolumeFactor; }
    std::int32_t get_CurrentTemplateId() { return currentTemplateId; }
    // The stored position of the prefab's track, or -1 when none is stored.
    float GetResumePosition(std::int32_t templateId);
    DO2RUR_END

private:
    void Play(ScheduledTrack* track);
    void LoadMissingTracks();
    static void OnFlowEvent(System::Object* target, const FlowStateChangedEvent& event);
    static void OnScreen(System::Object* target, const MusicScreenEvent& event);
    // The last answer of the device's music player.
    static inline bool deviceMusicPlaying = false;
};

// How loud an audio source plays now against its volume at start, times a scale.
class AudioVolumeProbe : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(AudioVolumeProbe, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, float, scale)
    DO2RUR_FIELD(Private, float, baseVolume)
    void Start();
    DO2RUR_METHOD(Start)
    float RelativeVolume();
    DO2RUR_END
};
}
