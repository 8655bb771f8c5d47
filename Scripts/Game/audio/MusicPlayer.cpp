/*
 * Turns flow states and screen events into one playing copy of a music prefab. An event handler
 * picks a prefab's AudioSource and passes it to Schedule; Update later takes the due entry and
 * hands it to Play, which creates the copy through GameSoundManager or keeps the one already
 * playing. FadeOut only sets a speed: Update lowers the volume frame by frame and calls StopMusic
 * at zero, which stores the position by prefab id. currentMusic, currentTemplate and
 * currentTemplateId describe the same copy and change together in Play and StopMusic. The volume
 * set at a start is the prefab's own times musicVolumeFactor. Awake has to run first, since it
 * creates the position lists and subscribes to the events.
 */
#include "Scripts/Game/audio/MusicPlayer.h"

#include "Libraries/NativeUtilities/NativeUtilities.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "Content/Manifest/Audio.h"
#include "Content/Manifest/levels/Level.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/clocks/ServerClock.h"
#include "Scripts/Game/progress/SaveSettings.h"

namespace Cobblecart
{
using ZizavEngine::AudioSource;
using ZizavEngine::GameObject;

namespace
{
AudioSource* LoadTrack(const char* name)
{
    // The resource path is the music prefix followed by the name. A resource that is not a
    // GameObject, or one without an AudioSource, gives null, and LoadMissingTracks then tries
    // again on its next call.
    const std::string path = std::string(Manifest::Audio::kMusicResourcePrefix) + name;
    auto* prefab = plat::do2rur::As<GameObject>(ZizavEngine::Resources::Load(System::String::New(path.c_str())));
    return IsAlive(prefab) ? GetComponentOf<AudioSource>(prefab) : nullptr;
}

// An episode that brings its own level music (or its own alternative music) plays it instead
// of the game's.
AudioSource* EpisodeTrackOr(AudioSource* track, bool alternative = false)
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance();
    if (flow == nullptr || !(alternative ? flow->get_HasEpisodeMusicB() : flow->get_HasEpisodeMusicA()))
        return track;
    AudioSource* own = alternative ? flow->GetMusicB() : flow->GetMusicA();
    // The flow can announce episode music whose source is not alive; the game's own track then
    // plays rather than none.
    return IsAlive(own) ? own : track;
}

// The sound manager makes the music's copies; a run that started outside a level has none yet.
GameSoundManager* SoundManager()
{
    if (GameSoundManager* kept = GenericSingleton<GameSoundManager>::GetStoredInstance())
        return kept;
    auto* holder = plat::do2rur::New<GameObject>(System::String::New(Manifest::Level::kSoundManagerObject));
    return AddComponentTo<GameSoundManager>(holder);
}
}

MusicPlayer* MusicPlayer::Ensure()
{
    if (MusicPlayer* kept = GenericSingleton<MusicPlayer>::GetStoredInstance())
        return kept;
    // Awake of the new component stores it as the persistent instance, which is what later calls
    // find.
    auto* holder = plat::do2rur::New<GameObject>(System::String::New(Manifest::Audio::kMusicPlayerObject));
    return AddComponentTo<MusicPlayer>(holder);
}

void MusicPlayer::Awake()
{
    // A second player, for instance from a scene that contains one, destroys its object and leaves
    // before it subscribes, so one event does not start music twice.
    if (MusicPlayer* kept = GenericSingleton<MusicPlayer>::GetStoredInstance(); kept != nullptr && kept != this)
    {
        ZizavEngine::Object::Destroy(get_gameObject());
        return;
    }
    GenericSingleton<MusicPlayer>::SetPersistentInstance(this);
    ZizavEngine::Object::DontDestroyOnLoad(get_gameObject());
    // StopMusic reads both lists without a null check, so they must exist before a track can play.
    // They are created together because an id and its position share an index.
    if (resumeIds == nullptr)
    {
        resumeIds = plat::do2rur::New<System::Collections::Generic::List<std::int32_t>>();
        resumePositions = plat::do2rur::New<System::Collections::Generic::List<float>>();
    }
    // Before the settings store opens nothing is saved yet: the music is audible.
    const float saved = SaveSettings::get_IsOpen() ? SaveSettings::GetFloat(Manifest::Audio::MusicVolumeKey, 1.0f) : 1.0f;
    // The finite check is needed because clamp lets NaN through, and a NaN factor would spoil each
    // volume computed from it. A saved 1.7 becomes 1, -0.2 becomes 0 and NaN becomes 1.
    musicVolumeFactor = std::isfinite(saved) ? std::clamp(saved, 0.0f, 1.0f) : 1.0f;
    LoadMissingTracks();
    TypedEvent<FlowStateChangedEvent>::AddListener(this, &MusicPlayer::OnFlowEvent);
    TypedEvent<MusicScreenEvent>::AddListener(this, &MusicPlayer::OnScreen);
}

void MusicPlayer::OnDestroy()
{
    TypedEvent<FlowStateChangedEvent>::RemoveListener(this, &MusicPlayer::OnFlowEvent);
    TypedEvent<MusicScreenEvent>::RemoveListener(this, &MusicPlayer::OnScreen);
}

void MusicPlayer::LoadMissingTracks()
{
    namespace Audio = Manifest::Audio;
    // Each slot is loaded only when its track is not alive, so one assigned by the scene stays.
    // Both event handlers call this before they choose, which replaces a track that has died in
    // the meantime.
    if (!IsAlive(menuTrack))
        menuTrack = LoadTrack(Audio::kMenuTrack);
    if (!IsAlive(selectionTrack))
        selectionTrack = LoadTrack(Audio::kSelectionTrack);
    if (!IsAlive(levelTrack))
        levelTrack = LoadTrack(Audio::kLevelTrack);
    if (!IsAlive(specialTrack))
        specialTrack = LoadTrack(Audio::kSpecialTrack);
    if (!IsAlive(seasonalTrack))
        seasonalTrack = LoadTrack(Audio::kSeasonalTrack);
    if (!IsAlive(resultTrack))
        resultTrack = LoadTrack(Audio::kResultTrack);
    if (!IsAlive(finalTrack))
        finalTrack = LoadTrack(Audio::kFinalTrack);
    if (!IsAlive(alternativeTrack))
        alternativeTrack = LoadTrack(Audio::kAlternativeTrack);
}

void MusicPlayer::OnFlowEvent(System::Object* target, const FlowStateChangedEvent& event)
{
    // The target is the object given to AddListener in Awake, hence the cast without a type check.
    // The alive test covers an event that reaches a player already destroyed.
    if (auto* player = static_cast<MusicPlayer*>(target); IsAlive(player))
        player->OnGameStateChanged(event.previousState, event.newState);
}

void MusicPlayer::OnScreen(System::Object* target, const MusicScreenEvent& event)
{
    if (auto* player = static_cast<MusicPlayer*>(target); IsAlive(player))
        player->OnScreenEvent(event.screen);
}

AudioSource* MusicPlayer::GetCurrentSource()
{
    return IsAlive(currentMusic) ? GetComponentOf<AudioSource>(currentMusic) : nullptr;
}

void MusicPlayer::Schedule(AudioSource* source, float delay, float extra, bool resume)
{
    if (scheduled == nullptr)
        scheduled = plat::do2rur::New<System::Collections::Generic::List<ScheduledTrack*>>();
    // Clearing comes before the check of the source, so a new request replaces the waiting one,
    // and a request with a missing track cancels it. At time 30 a delay of 0.6 makes the new entry
    // due at 30.6.
    scheduled->Clear();
    // A missing track schedules nothing.
    if (!IsAlive(source))
        return;
    auto* track = plat::do2rur::New<ScheduledTrack>();
    track->startTime = ZizavEngine::Time::get_time() + delay;
    track->source = source;
    track->extra = extra;
    track->resume = resume;
    scheduled->Add(track);
}

void MusicPlayer::FadeOut(float seconds)
{
    AudioSource* source = GetCurrentSource();
    if (source == nullptr)
        return;
    fadingOut = true;
    // The speed is volume per second, so seconds must be above 0. From volume 0.8 over 0.4 seconds
    // it is 2, and a frame of 0.02 seconds takes off 0.04, which ends the fade after about 20
    // frames. A silenced source gives speed 0 and is stopped by the next Update.
    fadeSpeed = source->get_volume() / seconds;
}

void MusicPlayer::Update()
{
    // The first due track starts, and no other one this frame.
    for (std::int32_t i = 0; scheduled != nullptr && i < scheduled->Count(); ++i)
    {
        ScheduledTrack* track = (*scheduled)[i];
        if (track->startTime > ZizavEngine::Time::get_time())
            continue;
        // Takes entry i out by hand: later entries move down one place and the freed last slot is
        // cleared, so the list does not keep the track referenced. The slot is addressed through
        // Count(), so it must be cleared before the size shrinks.
        for (std::int32_t k = i; k + 1 < scheduled->Count(); ++k)
            (*scheduled)[k] = (*scheduled)[k + 1];
        (*scheduled)[scheduled->Count() - 1] = nullptr;
        --scheduled->_size;
        ++scheduled->_version;
        Play(track);
        break;
    }
    // This runs after the start above, and Play resets fadingOut, so a track started in this frame
    // is not faded by the request meant for its predecessor.
    if (AudioSource* source = GetCurrentSource(); fadingOut && source != nullptr)
    {
        const float volume = std::clamp(source->get_volume() - ZizavEngine::Time::get_deltaTime() * fadeSpeed, 0.0f, 1.0f);
        source->set_volume(volume);
        // The exact comparison works because the clamp returns 0 itself once the step goes below
        // it.
        if (volume == 0.0f)
        {
            fadingOut = false;
            StopMusic();
        }
    }
    if (ZizavEngine::Application::get_isEditor())
    {
        if (ZizavEngine::Input::GetKeyDownInt(kMusicKeyCode))
        {
            musicVolumeFactor = musicVolumeFactor > 0.0f ? 0.0f : 1.0f;
            if (AudioSource* source = GetCurrentSource(); source != nullptr && IsAlive(currentTemplate))
                if (AudioSource* track = GetComponentOf<AudioSource>(currentTemplate))
                    source->set_volume(track->get_volume() * musicVolumeFactor);
        }
        if (ZizavEngine::Input::GetKeyDownInt(kDeviceMusicKeyCode))
        {
            // Stands in for a change of the device's player. The next CheckDeviceMusic overwrites
            // the flag with the real answer.
            deviceMusicPlaying = !deviceMusicPlaying;
            SetSilenced(deviceMusicPlaying);
        }
    }
}

void MusicPlayer::Play(ScheduledTrack* scheduledTrack)
{
    fadingOut = false;
    AudioSource* track = scheduledTrack->source;
    const bool resume = scheduledTrack->resume;
    if (!IsAlive(track))
        return;
    GameObject* prefab = track->get_gameObject();
    // Another prefab's copy is stopped first, which stores its position and clears currentMusic,
    // so the branch below creates the new copy. With the same prefab the copy stays.
    if (IsAlive(currentMusic) && currentTemplate != prefab)
        StopMusic();
    if (!IsAlive(currentMusic))
    {
        currentMusic = SoundManager()->CreatePersistentSound(track);
        AudioSource* source = GetCurrentSource();
        if (source == nullptr)
            return;
        currentTemplate = prefab;
        currentTemplateId = prefab->GetInstanceID();
        // Without a stored position the result is -1, and the track starts at its beginning, as it
        // does when resume is false. A track stopped at 12.5 seconds goes on from 12.5.
        if (const float position = GetResumePosition(currentTemplateId); resume && position >= 0.0f)
            source->set_time(position);
        source->set_volume(track->get_volume() * musicVolumeFactor);
        source->Play();
        return;
    }
    AudioSource* source = GetCurrentSource();
    // The same track is already there: it plays on from where it is, and setting the volume undoes
    // a fade that had begun.
    source->set_volume(track->get_volume() * musicVolumeFactor);
    if (!source->get_isPlaying())
        source->Play();
}

void MusicPlayer::StopMusic()
{
    AudioSource* source = GetCurrentSource();
    if (source == nullptr)
        return;
    // Where the track stopped, for a later start that resumes it.
    std::int32_t slot = 0;
    // Looks for the track's slot; reaching Count() means it was never stopped before. With ids 40
    // and 52, template 52 overwrites position 1, while 77 is appended to both lists as position 2.
    while (slot < resumeIds->Count() && (*resumeIds)[slot] != currentTemplateId)
        ++slot;
    if (slot == resumeIds->Count())
    {
        resumeIds->Add(currentTemplateId);
        resumePositions->Add(source->get_time());
    }
    else
        (*resumePositions)[slot] = source->get_time();
    // The copy goes only after its time has been read, and the id is reset only after it has
    // served as the key. The scheduled list is left alone, so a waiting track still starts.
    SoundManager()->DestroyPersistentSound(currentMusic);
    fadingOut = false;
    currentTemplateId = 0;
    currentTemplate = nullptr;
    currentMusic = nullptr;
    // The stopped track's clip is no longer held by anything that plays.
    ZizavEngine::Resources::UnloadUnusedAssets();
}

float MusicPlayer::GetResumePosition(std::int32_t templateId)
{
    for (std::int32_t i = 0; resumeIds != nullptr && i < resumeIds->Count(); ++i)
        if ((*resumeIds)[i] == templateId)
            return (*resumePositions)[i];
    return -1.0f;
}

void MusicPlayer::SetSilenced(bool silenced)
{
    musicVolumeFactor = silenced ? 0.0f : 1.0f;
    // The volume is worked out from the prefab and not from the copy, because a copy silenced to 0
    // no longer tells how loud the track should be.
    if (AudioSource* source = GetCurrentSource(); source != nullptr && IsAlive(currentTemplate))
        if (AudioSource* track = GetComponentOf<AudioSource>(currentTemplate))
            source->set_volume(track->get_volume() * musicVolumeFactor);
}

void MusicPlayer::OnGameStateChanged(std::int32_t first, std::int32_t second)
{
    LoadMissingTracks();
    // Leaving the level stops its music at once; staying in it starts the level's track anew.
    if (first == kFlowPlaying && second != kFlowPlaying)
        StopMusic();
    AudioSource* track = nullptr;
    float delay = 0.0f;
    switch (second)
    {
    case 1: track = menuTrack; break;
    // These states share a track, so moving between them does not interrupt it: Play finds the
    // same prefab and leaves the copy running.
    case 2:
    case 3:
    case 8: track = selectionTrack; break;
    case 4:
        // The fade ends before the next start is due: begun at time 10, it stops the old copy at
        // about 10.4 and the new one starts at 10.6. As the old copy is gone by then, even the
        // same track begins anew.
        FadeOut(0.4f);
        track = EpisodeTrackOr(levelTrack);
        delay = 0.6f;
        break;
    case 5:
    case 7: FadeOut(0.4f); break;
    case 10:
        FadeOut(0.4f);
        track = IsSeasonalTime() ? seasonalTrack : specialTrack;
        delay = 0.6f;
        break;
    case 11:
        FadeOut(0.4f);
        track = resultTrack;
        delay = 0.6f;
        break;
    case 12:
        FadeOut(0.4f);
        track = finalTrack;
        delay = 0.6f;
        break;
    default: break;
    }
    // States that pick no track do not touch the list, so a start scheduled earlier remains due.
    if (track != nullptr)
        Schedule(track, delay, kGameStateExtra, false);
}

void MusicPlayer::OnScreenEvent(std::int32_t screen)
{
    LoadMissingTracks();
    switch (screen)
    {
    case 1:
    {
        AudioSource* track = EpisodeTrackOr(levelTrack);
        if (!IsAlive(track))
            break;
        // Tracks are compared by prefab name here. When nothing plays or the name is the same,
        // there is no fade and the track is due at once; otherwise a fade of 0.5 seconds precedes
        // a start after 0.7. Resuming lets the level track go on after another one has interrupted
        // it.
        const bool other = IsAlive(currentTemplate) && currentTemplate->get_name()->ToUtf8() != track->get_gameObject()->get_name()->ToUtf8();
        if (other)
            FadeOut(0.5f);
        Schedule(track, other ? 0.7f : 0.0f, kScreenExtra, true);
        break;
    }
    // There is no fade: the next Update swaps the copies, and the position stored by StopMusic
    // lets screen 1 resume the level track later.
    case 6: Schedule(EpisodeTrackOr(alternativeTrack, true), 0.0f, kScreenExtra, false); break;
    case 8:
    case 23: FadeOut(0.5f); break;
    default: break;
    }
    CheckDeviceMusic();
}

bool MusicPlayer::IsSeasonalTime()
{
    ServerClock* clock = GenericSingleton<ServerClock>::GetStoredInstance();
    if (!IsAlive(clock) || !clock->IsSynced())
        return false;
    // The game clock's seconds are the device's local time: read them as a calendar date as is.
    const std::time_t seconds = static_cast<std::time_t>(clock->GetGameTime());
    std::tm date {};
    if (gmtime_r(&seconds, &date) == nullptr)
        return false;
    // tm_mon counts from 0, so December is 11 and needs the 1 added to match kSeasonalMonth.
    // Without a synced clock the answer is false and the special track plays.
    return date.tm_mon + 1 == kSeasonalMonth;
}

bool MusicPlayer::IsDeviceMusicPlaying()
{
    return IsOtherMusicPlaying();
}

void MusicPlayer::CheckDeviceMusic()
{
    const bool playing = IsDeviceMusicPlaying();
    // The factor is touched only when the answer changes. With no device music from the start, the
    // flag stays false and the volume read in Awake remains in force.
    const bool changed = playing != deviceMusicPlaying;
    deviceMusicPlaying = playing;
    if (changed)
        SetSilenced(playing);
}

void MusicPlayer::OnApplicationPause(bool paused)
{
    if (!paused)
        CheckDeviceMusic();
}

void MusicPlayer::OnApplicationFocus(bool focused)
{
    // Pausing the listener holds all sound while the application is out of focus, not just the
    // music.
    ZizavEngine::AudioListener::set_pause(!focused);
    if (focused)
        CheckDeviceMusic();
}

void AudioVolumeProbe::Start()
{
    AudioSource* source = GetComponentOf<AudioSource>(get_gameObject());
    // This is the reference for RelativeVolume; without a source it is 0, which makes that method
    // return 0.
    baseVolume = source != nullptr ? source->get_volume() : 0.0f;
}

float AudioVolumeProbe::RelativeVolume()
{
    AudioSource* source = GetComponentOf<AudioSource>(get_gameObject());
    // A source that started silent has no loudness to compare with.
    if (source == nullptr || baseVolume <= 0.0f)
        return 0.0f;
    // With scale 2, a starting volume of 0.5 and a present one of 0.25 the result is 1.
    return scale * source->get_volume() / baseVolume;
}
}
