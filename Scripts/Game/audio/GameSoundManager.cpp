/*
 * Plays the game's sounds by instantiating AudioSource prefabs and tracking the live copies in
 * counted arrays: plain, positioned, looping and persistent. Those arrays are what mute and pause
 * act on, so a start method appends its copy, and the matching end routine or stop method takes it
 * out again. A single manager outlives scene loads; Awake registers it, reads the saved mute
 * setting and listens for game state changes, which pause and resume the arrays. Update sweeps out
 * entries whose objects died on their own and refreshes the looping pools. Materials are also
 * registered here, grouped by name.
 */
#include "Scripts/Game/audio/GameSoundManager.h"

#include "Content/Manifest/levels/Level.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/AudioFader.h"
#include "Scripts/Game/audio/LoopingSoundPool.h"
#include "Scripts/Game/common/DebugCheck.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/TypedEvent.h"

#include <string>
#include <type_traits>

namespace Cobblecart
{
namespace
{
using ZizavEngine::AudioSource;

// Takes out the first entry equal to source, keeps the order of the rest and lowers the caller's
// count through the reference. With a count of 4 and the match at index 1, entries 2 and 3 move
// down, slot 3 becomes null and the count ends at 3. The match is by pointer, so a destroyed
// source can still be removed, and a source that is not listed changes nothing.
void RemoveFrom(plat::do2rur::Array<AudioSource*>* list, std::int32_t& count, AudioSource* source)
{
    for (std::int32_t i = 0; i < count; ++i)
        if ((*list)[i] == source)
        {
            for (std::int32_t j = i + 1; j < count; ++j)
                (*list)[j - 1] = (*list)[j];
            (*list)[--count] = nullptr;
            return;
        }
}

// Removes one dead entry per call at most, so a sweep costs a single shift of the array. Since i
// is the first dead entry, the pointer search in RemoveFrom lands on that same slot.
void RemoveFirstDead(plat::do2rur::Array<AudioSource*>* list, std::int32_t& count)
{
    for (std::int32_t i = 0; i < count; ++i)
        if (!IsAlive((*list)[i]))
        {
            RemoveFrom(list, count, (*list)[i]);
            return;
        }
}

// Dead entries are skipped rather than removed; they leave the list through Update or the copy's
// own routine.
void SetMuteAll(plat::do2rur::Array<AudioSource*>* list, std::int32_t count, bool mute)
{
    for (std::int32_t i = 0; i < count; ++i)
        if (IsAlive((*list)[i]))
            (*list)[i]->set_mute(mute);
}

// Pausing keeps each source's place (its play resumes it); resuming plays only sources whose
// object is active and whose component is enabled.
void SetPausedAll(plat::do2rur::Array<AudioSource*>* list, std::int32_t count, bool paused)
{
    for (std::int32_t i = 0; i < count; ++i)
    {
        AudioSource* source = (*list)[i];
        if (!IsAlive(source))
            continue;
        if (paused)
        {
            if (source->get_isPlaying())
                source->Pause();
        }
        else if (!source->get_isPlaying() && source->get_gameObject()->get_activeInHierarchy() && source->get_enabled())
        {
            source->Play();
        }
    }
}

// Mutes and stops the copies but leaves them in the list, so they still count towards the live
// limit until their own routine removes them. A false silence does nothing at all: what was
// silenced here is not brought back.
void SilenceAll(plat::do2rur::Array<AudioSource*>* list, std::int32_t count, bool silence)
{
    if (!silence)
        return;
    for (std::int32_t i = 0; i < count; ++i)
        if (IsAlive((*list)[i]))
        {
            (*list)[i]->set_mute(true);
            (*list)[i]->Stop();
        }
}

// Builds a copy's name from the prefix and the object's own name. A dead or unnamed object yields
// the prefix alone. PlayLoopingSound searches by this name, so the same prefix and object must
// keep giving the same text.
System::String* CopyNameOf(const char* prefix, ZizavEngine::Object* object)
{
    std::string name = prefix;
    if (IsAlive(object))
        if (System::String* own = object->get_name())
            name += own->ToUtf8();
    return System::String::New(name.c_str());
}

// A plain function stands in as the handler, with the listener passed along as target. The cast
// holds because Awake registers this function with a GameSoundManager as its target. Note the
// order of the arguments: new state first, then old.
void SoundsOnStateChanged(System::Object* target, const GameStateChangedEvent& event)
{
    static_cast<GameSoundManager*>(target)->OnGameStateChanged(event.newState, event.oldState);
}

void SoundsOnKeyPressed(System::Object* target, const KeyPressedEvent& event)
{
    static_cast<GameSoundManager*>(target)->OnKeyPressed(event.keyCode);
}

// Both pause states count as one, so moving from one to the other neither pauses nor resumes
// anything in OnGameStateChanged.
bool IsPauseState(std::int32_t state)
{
    return state == GameState::PausedWhileRunning || state == GameState::PausedWhileBuilding;
}
}

void GameSoundManager::Awake()
{
    // One manager for the whole run: it survives scene loads, and the copy each new load of
    // its scene brings goes away.
    if (GameSoundManager* kept = GenericSingleton<GameSoundManager>::GetStoredInstance(); kept != nullptr && kept != this)
    {
        // The extra copy leaves before it registers, loads the setting or listens, so the kept
        // manager stays the registered one and state changes are not handled twice.
        ZizavEngine::Object::Destroy(get_gameObject());
        return;
    }
    GenericSingleton<GameSoundManager>::SetPersistentInstance(this);
    ZizavEngine::Object::DontDestroyOnLoad(get_gameObject());
    LoadMuteSetting();
    // Paired with OnDestroy rather than OnDisable: a disabled manager still follows pause changes,
    // while the mute key works only between OnEnable and OnDisable.
    TypedEvent<GameStateChangedEvent>::AddListener(this, &SoundsOnStateChanged);
}

void GameSoundManager::OnDestroy()
{
    TypedEvent<GameStateChangedEvent>::RemoveListener(this, &SoundsOnStateChanged);
}

void GameSoundManager::OnEnable()
{
    InputBlocker::add_OnBlockChanged(this, &SoundsOnKeyPressed);
}

void GameSoundManager::OnDisable()
{
    InputBlocker::remove_OnBlockChanged(this, &SoundsOnKeyPressed);
}

// Acts only on crossing the border between paused and unpaused. Going from running to
// PausedWhileRunning pauses; from there to PausedWhileBuilding does nothing; leaving for a state
// that is not a pause resumes.
void GameSoundManager::OnGameStateChanged(std::int32_t newState, std::int32_t oldState)
{
    if (IsPauseState(newState) && !IsPauseState(oldState))
        SetPaused(true);
    else if (IsPauseState(oldState) && !IsPauseState(newState))
        SetPaused(false);
}

// An absent key reads as 0, so sound is on by default. The listener volume is set as well, which
// makes a saved mute hold before any source exists. No MuteChanged event is sent from here.
void GameSoundManager::LoadMuteSetting()
{
    isMuted = ZizavEngine::PlayerPrefs::GetInt(System::String::New(Manifest::Level::kMuteKey), 0) != 0;
    ZizavEngine::AudioListener::set_volume(isMuted ? 0.0f : 1.0f);
}

// Only sets the value in PlayerPrefs; this method does not call PlayerPrefs::Save.
void GameSoundManager::SaveMuteSetting()
{
    ZizavEngine::PlayerPrefs::SetInt(System::String::New(Manifest::Level::kMuteKey), isMuted ? 1 : 0);
}

// Answers from the manager's own flag while one is instantiated, and otherwise from the saved
// setting that its LoadMuteSetting would read.
bool GameSoundManager::IsMuteInForce()
{
    if (GenericSingleton<GameSoundManager>::IsInstantiated())
        return GenericSingleton<GameSoundManager>::GetStoredInstance()->IsMuted();
    return ZizavEngine::PlayerPrefs::GetInt(System::String::New(Manifest::Level::kMuteKey), 0) != 0;
}

// Does the parts of ToggleMute that need no manager: setting, listener volume and event. It does
// not touch an existing manager's isMuted or its sources, so it is for use when none is
// instantiated.
void GameSoundManager::SetMuteWithoutManager(bool muted)
{
    ZizavEngine::PlayerPrefs::SetInt(System::String::New(Manifest::Level::kMuteKey), muted ? 1 : 0);
    ZizavEngine::AudioListener::set_volume(muted ? 0.0f : 1.0f);
    TypedEvent<MuteChanged>::Send(MuteChanged {muted});
}

void GameSoundManager::OnKeyPressed(std::int32_t keyCode)
{
    if (keyCode == kMuteKeyCode)
        ToggleMute();
}

void GameSoundManager::Update()
{
    if (updatesSuspended)
        return;
    // Each list loses at most one dead entry every eleven frames; the copies' own routines do
    // the main clean-up.
    if (++frameCounter >= 11)
        frameCounter = 0;
    else if (frameCounter == 1)
        RemoveFirstDead(loopingSources, loopingCount);
    else if (frameCounter == 2)
        RemoveFirstDead(positionedSources, positionedCount);
    else if (frameCounter == 3)
        RemoveFirstDead(sounds, soundCount);
    // A pool whose prefab went with its scene has nothing left to play: the manager outlives
    // scene loads, so such pools would pile up.
    std::int32_t kept = 0;
    // Packs the pools with living prefabs to the front in their old order, then clears the slots
    // behind them so that the array no longer refers to the dropped pools. With pools A, B, C and
    // B's prefab gone, the array becomes A, C, null and the count 2.
    for (std::int32_t i = 0; i < poolCount; ++i)
        if (IsAlive((*loopingPools)[i]->GetPrefab()))
            (*loopingPools)[kept++] = (*loopingPools)[i];
    for (std::int32_t i = kept; i < poolCount; ++i)
        (*loopingPools)[i] = nullptr;
    poolCount = kept;
    // Runs after the packing, so Refresh is called on no pool whose prefab was found dead this
    // frame.
    for (std::int32_t i = 0; i < poolCount; ++i)
        (*loopingPools)[i]->Refresh();
}

// Flips the flag first, since everything after it reads the new value. The listener volume
// silences the whole output, and the mute flags on the tracked sources are kept in step with it;
// sources started later take theirs from isMuted.
void GameSoundManager::ToggleMute()
{
    isMuted = !isMuted;
    ZizavEngine::AudioListener::set_volume(isMuted ? 0.0f : 1.0f);
    // Plain sounds are left as they are: none start while muted.
    SetMuteAll(loopingSources, loopingCount, isMuted);
    SetMuteAll(positionedSources, positionedCount, isMuted);
    SetMuteAll(persistentSources, persistentCount, isMuted);
    SaveMuteSetting();
    // Sent last, so a handler that asks IsMuteInForce or reads the saved setting already gets the
    // new state.
    TypedEvent<MuteChanged>::Send(MuteChanged {isMuted});
}

// The handler type is named separately from TypedEvent's own; this stops the build if the two
// drift apart, since add_MuteChanged passes one straight on as the other.
static_assert(std::is_same_v<MuteChangedHandler, TypedEvent<MuteChanged>::Handler>);

void GameSoundManager::add_MuteChanged(System::Object* target, MuteChangedHandler handler)
{
    TypedEvent<MuteChanged>::AddListener(target, handler);
}

void GameSoundManager::remove_MuteChanged(System::Object* target, MuteChangedHandler handler)
{
    TypedEvent<MuteChanged>::RemoveListener(target, handler);
}

// Looping, persistent and positioned sources are paused and can resume. Plain sounds are cut off
// instead: they are muted and stopped on pausing, and the call with false leaves them so.
void GameSoundManager::SetPaused(bool paused)
{
    isPaused = paused;
    SetPausedAll(loopingSources, loopingCount, paused);
    SetPausedAll(persistentSources, persistentCount, paused);
    SetPausedAll(positionedSources, positionedCount, paused);
    SilenceAll(sounds, soundCount, paused);
}

// Ends the short sounds, plain and positioned, without touching looping or persistent ones. The
// copies are not destroyed here; their waiting routines still do that.
void GameSoundManager::StopTransientSounds()
{
    SilenceAll(sounds, soundCount, true);
    SilenceAll(positionedSources, positionedCount, true);
}

// Makes a copy of the prefab's whole object at the given world position, without rotation. As a
// child of the manager it survives scene loads with it, and the true in SetParent keeps its world
// position. The copy is not listed, muted or played here, so callers do that, after checking the
// result for null.
AudioSource* GameSoundManager::MakeCopy(AudioSource* prefab, ZizavEngine::Vector3 position)
{
    auto* copy = plat::do2rur::As<ZizavEngine::GameObject>(
        ZizavEngine::Object::Instantiate(prefab->get_gameObject(), position, ZizavEngine::Quaternion {0, 0, 0, 1}));
    if (!IsAlive(copy))
        return nullptr;
    copy->set_name(CopyNameOf(Manifest::Level::kSoundCopyPrefix, prefab->get_gameObject()));
    copy->get_transform()->SetParent(get_transform(), true);
    // Prefabs wait inactive in the level; their copies play.
    copy->SetActive(true);
    return GetComponentOf<AudioSource>(copy);
}

// Returns the first living material with this name. A null name is treated as an empty one, and an
// unset materials array gives null.
ZizavEngine::Material* GameSoundManager::FindMaterial(System::String* name)
{
    const std::string wanted = name != nullptr ? name->ToUtf8() : std::string();
    for (std::int32_t i = 0; materials != nullptr && i < materials->Length(); ++i)
        if (ZizavEngine::Material* material = (*materials)[i]; IsAlive(material) && material->get_name()->ToUtf8() == wanted)
            return material;
    return nullptr;
}

// Hands out the group's own list, not a copy, so later registrations show up in it. A null key, or
// a name that was never registered, gives null.
System::Collections::Generic::List<ZizavEngine::Material*>* GameSoundManager::GetRegisteredMaterials(System::String* key)
{
    for (std::int32_t i = 0; key != nullptr && materialGroups != nullptr && i < materialGroups->Count(); ++i)
        if (MaterialGroup* group = (*materialGroups)[i]; group->key->Equals(key))
            return group->materials;
    return nullptr;
}

// Files the material under its name at the time of the call. Two different materials with the same
// name share one group; the same material is listed there once however often it registers.
void GameSoundManager::RegisterMaterial(ZizavEngine::Material* material)
{
    if (!IsAlive(material))
        return;
    System::String* key = material->get_name();
    if (key == nullptr)
        key = System::String::New("");
    System::Collections::Generic::List<ZizavEngine::Material*>* list = GetRegisteredMaterials(key);
    if (list == nullptr)
    {
        if (materialGroups == nullptr)
            materialGroups = plat::do2rur::New<System::Collections::Generic::List<MaterialGroup*>>();
        auto* group = plat::do2rur::New<MaterialGroup>();
        group->key = key;
        // Sets list too, so that the Add at the end reaches the new group's list.
        group->materials = list = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::Material*>>();
        materialGroups->Add(group);
    }
    // Awake and enable both register; one listing is released by one unregister.
    for (std::int32_t i = 0; i < list->Count(); ++i)
        if ((*list)[i] == material)
            return;
    list->Add(material);
}

void GameSoundManager::UnregisterMaterial(ZizavEngine::Material* material)
{
    // By identity: a destroyed material has no name left to find its list by.
    for (std::int32_t g = 0; material != nullptr && materialGroups != nullptr && g < materialGroups->Count(); ++g)
    {
        System::Collections::Generic::List<ZizavEngine::Material*>* list = (*materialGroups)[g]->materials;
        for (std::int32_t i = 0; i < list->Count(); ++i)
        {
            if ((*list)[i] != material)
                continue;
            // Closes the gap by hand: later entries move down one, the last slot is cleared so the
            // list keeps no reference to it, and the size drops. The version goes up as with an
            // ordinary removal, so an enumeration in progress can notice the change. The group
            // itself stays, even when its list is now empty.
            for (std::int32_t j = i; j + 1 < list->Count(); ++j)
                (*list)[j] = (*list)[j + 1];
            (*list)[list->Count() - 1] = nullptr;
            --list->_size;
            ++list->_version;
            return;
        }
    }
}

bool GameSoundManager::get_Exists()
{
    return GenericSingleton<GameSoundManager>::GetInstance() != nullptr;
}

// When the singleton lookup finds nothing, a manager is added to a new, otherwise empty object;
// its Awake does the registering.
GameSoundManager* GameSoundManager::EnsureInstance()
{
    if (GameSoundManager* found = GenericSingleton<GameSoundManager>::GetInstance())
        return found;
    return AddComponentTo<GameSoundManager>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(Manifest::Level::kSoundManagerObject)));
}

// Plays a short sound that gets no position of its own. Nothing starts while muted, because
// ToggleMute leaves this list alone and could not unmute the copy later. The count may reach
// kLiveLimit but not pass it; a call at the limit returns null, so callers must expect that.
AudioSource* GameSoundManager::PlaySound(AudioSource* prefab)
{
    if (!IsAlive(prefab) || !get_gameObject()->get_activeInHierarchy() || isMuted || soundCount > kLiveLimit - 1)
        return nullptr;
    AudioSource* source = MakeCopy(prefab, get_transform()->get_position());
    if (source == nullptr)
        return nullptr;
    source->Play();
    sounds = Append(sounds, soundCount, source);
    StartCoroutine(DestroyWhenDone(source));
    return source;
}

// Unlike PlaySound, this starts while muted too: the copy runs with its mute flag set, and
// ToggleMute can make the rest of it audible.
AudioSource* GameSoundManager::PlaySoundAt(AudioSource* prefab, ZizavEngine::Vector3 position)
{
    if (!IsAlive(prefab) || !get_gameObject()->get_activeInHierarchy() || positionedCount > kLiveLimit - 1)
        return nullptr;
    AudioSource* source = MakeCopy(prefab, position);
    if (source == nullptr)
        return nullptr;
    source->set_mute(isMuted);
    source->Play();
    positionedSources = Append(positionedSources, positionedCount, source);
    StartCoroutine(DestroyPositionedWhenDone(source));
    return source;
}

// The copy follows parent and goes away with it. If that happens early, the waiting routine or
// Update's sweep still clears its list entry. It shares the positioned list, and so its limit,
// with PlaySoundAt.
AudioSource* GameSoundManager::PlaySoundUnder(AudioSource* prefab, ZizavEngine::Transform* parent)
{
    if (!IsAlive(prefab) || !IsAlive(parent) || !get_gameObject()->get_activeInHierarchy() || positionedCount > kLiveLimit - 1)
        return nullptr;
    AudioSource* source = MakeCopy(prefab, parent->get_position());
    if (source == nullptr)
        return nullptr;
    source->set_mute(isMuted);
    source->get_transform()->SetParent(parent, true);
    source->get_transform()->set_localPosition(ZizavEngine::Vector3 {0, 0, 0});
    source->Play();
    positionedSources = Append(positionedSources, positionedCount, source);
    StartCoroutine(DestroyPositionedWhenDone(source));
    return source;
}

plat::do2rur::Iterator GameSoundManager::DestroyWhenDone(AudioSource* source)
{
    return DestroyAfterClip(source, false);
}

plat::do2rur::Iterator GameSoundManager::DestroyPositionedWhenDone(AudioSource* source)
{
    return DestroyAfterClip(source, true);
}

// Waits for the length of the clip, then unlists and destroys the copy. The positioned flag must
// name the list the copy was appended to, or its entry would stay behind.
plat::do2rur::Iterator GameSoundManager::DestroyAfterClip(AudioSource* source, bool positioned)
{
    ZizavEngine::AudioClip* clip = source->get_clip();
    // Read before the wait, as the source may be gone afterwards. Without a clip the wait is 0
    // seconds, so the copy is cleared away almost at once.
    const float length = IsAlive(clip) ? clip->get_length() : 0.0f;
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(length);
    // Unlisting comes before the alive check, so a copy destroyed during the wait leaves the list
    // too. If Update has already swept it, the search finds nothing.
    if (positioned)
        RemoveFrom(positionedSources, positionedCount, source);
    else
        RemoveFrom(sounds, soundCount, source);
    if (IsAlive(source))
        ZizavEngine::Object::Destroy(source->get_gameObject());
}

// The first prefab's clip stands for the whole set in the repeat guard, so two variants cannot
// start in quick succession even when the random picks differ. The upper bound of Range is
// exclusive for integers: 3 prefabs give index 0, 1 or 2. The set must hold at least one entry.
AudioSource* GameSoundManager::PlayRandomSoundAt(plat::do2rur::Array<AudioSource*>* prefabs, ZizavEngine::Vector3 position)
{
    plat::do2rur::Ref<plat::do2rur::Array<AudioSource*>> list(prefabs);
    if (!CanPlaySource((*list)[0]))
        return nullptr;
    return PlaySoundAt((*prefabs)[ZizavEngine::Random::Range(0, prefabs->Length())], position);
}

AudioSource* GameSoundManager::PlayRandomSoundUnder(plat::do2rur::Array<AudioSource*>* prefabs, ZizavEngine::Transform* parent)
{
    plat::do2rur::Ref<plat::do2rur::Array<AudioSource*>> list(prefabs);
    if (!CanPlaySource((*list)[0]))
        return nullptr;
    return PlaySoundUnder((*prefabs)[ZizavEngine::Random::Range(0, prefabs->Length())], parent);
}

// The mute check comes first, so a call made while muted does not count as a start in the repeat
// guard. The sound played here is in none of the lists, so SetPaused does not reach it.
void GameSoundManager::PlayClip(ZizavEngine::AudioClip* clip)
{
    if (!isMuted && CanPlayClip(clip))
        AudioSource::PlayClipAtPoint(clip, ZizavEngine::Vector3 {0, 0, 0}, 1.0f);
}

bool GameSoundManager::CanPlaySource(AudioSource* source)
{
    return CanPlayClip(IsAlive(source) ? source->get_clip() : nullptr);
}

// Asking also records: a true answer notes the clip as started now, so call this once per intended
// play. Real time is used, which runs on when game time is stopped.
bool GameSoundManager::CanPlayClip(ZizavEngine::AudioClip* clip)
{
    // A missing clip has nothing to guard and nothing to play.
    if (!IsAlive(clip))
        return false;
    const float now = ZizavEngine::Time::get_realtimeSinceStartup();
    for (std::int32_t i = 0; i < lastStartCount; ++i)
        if ((*lastStartClips)[i] == clip)
        {
            // A refused start leaves the recorded time as it was, so steady requests cannot block
            // a clip for good. If the interval were 0.1 s, a start at 5.00 would refuse one at
            // 5.05 and allow one at 5.20.
            if ((*lastStartTime)[i] >= now - kRepeatInterval)
                return false;
            (*lastStartTime)[i] = now;
            return true;
        }
    // Starts older than the guard's interval guard nothing: dropping them keeps the manager,
    // which outlives every scene, from holding each clip it ever played.
    std::int32_t kept = 0;
    for (std::int32_t i = 0; i < lastStartCount; ++i)
        if ((*lastStartTime)[i] >= now - kRepeatInterval)
        {
            (*lastStartClips)[kept] = (*lastStartClips)[i];
            (*lastStartTime)[kept] = (*lastStartTime)[i];
            ++kept;
        }
    for (std::int32_t i = kept; i < lastStartCount; ++i)
        (*lastStartClips)[i] = nullptr;
    lastStartCount = kept;
    // The clip and time arrays are parallel and share one count. Append raises the count it is
    // given, so the clip goes in with a local copy and only the time's append moves
    // lastStartCount; both land in the same slot.
    std::int32_t count = lastStartCount;
    lastStartClips = Append(lastStartClips, count, clip);
    lastStartTime = AppendValue(lastStartTime, lastStartCount, now);
    return true;
}

// Makes a copy that outlives scene loads on its own, not as a child of the manager. It is muted to
// match the current setting, but Play is not called here. The caller keeps the returned object and
// ends it with DestroyPersistentSound.
ZizavEngine::GameObject* GameSoundManager::CreatePersistentSound(AudioSource* prefab)
{
    if (!IsAlive(prefab))
        return nullptr;
    auto* copy = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab->get_gameObject()));
    AudioSource* source = GetComponentOf<AudioSource>(copy);
    if (source == nullptr)
        return nullptr;
    // Prefabs wait inactive in the level; their copies play.
    copy->SetActive(true);
    source->set_mute(isMuted);
    ZizavEngine::Object::DontDestroyOnLoad(copy);
    persistentSources = Append(persistentSources, persistentCount, source);
    return copy;
}

void GameSoundManager::DestroyPersistentSound(ZizavEngine::GameObject* sound)
{
    if (!IsAlive(sound))
        return;
    if (AudioSource* source = GetComponentOf<AudioSource>(sound))
    {
        if (source->get_isPlaying())
            source->Stop();
        // Must happen before the object is destroyed: Update does not sweep the persistent list,
        // so this is where its entries leave.
        RemoveFrom(persistentSources, persistentCount, source);
    }
    ZizavEngine::Object::DestroyImmediate(sound);
}

// Starts a source that already exists, without copying it; the null parent leaves it where it is.
void GameSoundManager::PlayLooping(AudioSource* source)
{
    DebugCheck::IsAlive(source);
    StartLooping(source, nullptr);
}

// For callers that must not bring a manager into being: without one, nothing plays and the result
// is null.
ZizavEngine::GameObject* GameSoundManager::PlayLoopingSoundIfRunning(AudioSource* prefab, ZizavEngine::Transform* parent)
{
    if (!GenericSingleton<GameSoundManager>::IsInstantiated())
        return nullptr;
    return GenericSingleton<GameSoundManager>::GetInstance()->PlayLoopingSound(prefab, parent);
}

ZizavEngine::GameObject* GameSoundManager::PlayLoopingSound(AudioSource* prefab, ZizavEngine::Transform* parent)
{
    DebugCheck::IsAlive(prefab);
    if (!IsAlive(prefab) || !IsAlive(parent))
        return nullptr;
    // The name is built from the clip, not the prefab, and serves as the key for finding an
    // earlier copy under the same parent. A second request there starts that child again instead
    // of adding another copy.
    System::String* name = CopyNameOf(Manifest::Level::kLoopingCopyPrefix, prefab->get_clip());
    AudioSource* source = nullptr;
    if (ZizavEngine::Transform* child = parent->Find(name); IsAlive(child))
        source = GetComponentOf<AudioSource>(child->get_gameObject());
    else
        source = MakeCopy(prefab, parent->get_position());
    if (source == nullptr)
        return nullptr;
    // MakeCopy names its copies with a different prefix; without this renaming, the next call's
    // Find would miss the copy.
    source->get_gameObject()->set_name(CopyNameOf(Manifest::Level::kLoopingCopyPrefix, source->get_clip()));
    StartLooping(source, parent);
    return source->get_gameObject();
}

// Shared by PlayLooping and PlayLoopingSound. A disabled source is not played but is still muted
// to match and listed, so later mute changes reach it.
void GameSoundManager::StartLooping(AudioSource* source, ZizavEngine::Transform* parent)
{
    // Looping prefabs carry their loop flag; the source only starts here.
    if (!IsAlive(source))
        return;
    if (IsAlive(parent))
    {
        source->get_transform()->SetParent(parent, true);
        source->get_transform()->set_localPosition(ZizavEngine::Vector3 {0, 0, 0});
    }
    if (source->get_enabled())
    {
        if (AudioFader* fader = GetComponentOf<AudioFader>(source->get_gameObject()))
        {
            // The mode is set before the routine starts, so the fader is already marked as fading
            // in when FadeIn runs.
            fader->mode = AudioFader::kFadingIn;
            fader->StartCoroutine(fader->FadeIn());
        }
        source->Play();
    }
    source->set_mute(isMuted);
    loopingSources = Append(loopingSources, loopingCount, source);
}

void GameSoundManager::StopLoopingSound(AudioSource* source)
{
    if (!IsAlive(source) || !source->get_isPlaying())
        return;
    // Unlisted before the fade, since a resume plays listed sources that are not playing and could
    // start this one again after it stops.
    RemoveFrom(loopingSources, loopingCount, source);
    AudioFader* fader = GetComponentOf<AudioFader>(source->get_gameObject());
    // The delayed stop runs as a routine on the manager, so it needs the manager's object to be
    // active. Otherwise, or without a fader, the source stops at once.
    if (fader != nullptr && get_gameObject()->get_activeInHierarchy())
    {
        // Faded out first, then stopped.
        fader->mode = AudioFader::kFadingOut;
        fader->StartCoroutine(fader->FadeOut());
        StartCoroutine(StopAfter(source, fader->duration));
        return;
    }
    source->Stop();
}

plat::do2rur::Iterator GameSoundManager::StopAfter(AudioSource* source, float seconds)
{
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(seconds);
    // The source may have been destroyed during the fade, for example along with its parent.
    if (IsAlive(source))
        source->Stop();
}

bool GameSoundManager::ReleaseLoopingObject(ZizavEngine::GameObject*& object)
{
    if (!IsAlive(object))
        return false;
    if (AudioSource* source = GetComponentOf<AudioSource>(object))
    {
        source->Stop();
        RemoveFrom(loopingSources, loopingCount, source);
        object = nullptr;
    }
    return false;
}

// Pools are told apart by the prefab object itself, not by its name or clip.
LoopingSoundPool* GameSoundManager::FindPool(AudioSource* prefab)
{
    for (std::int32_t i = 0; i < poolCount; ++i)
        if ((*loopingPools)[i]->GetPrefab() == prefab)
            return (*loopingPools)[i];
    return nullptr;
}

// The first request for a prefab creates its pool, and later ones join it. Keep the returned
// object: RemoveLoopingSource takes it, together with the same prefab, to release the emitter.
ZizavEngine::GameObject* GameSoundManager::AddLoopingSource(AudioSource* prefab, ZizavEngine::Transform* parent)
{
    if (!IsAlive(prefab))
        return nullptr;
    LoopingSoundPool* pool = FindPool(prefab);
    if (pool == nullptr)
    {
        pool = plat::do2rur::New<LoopingSoundPool>(prefab);
        loopingPools = Append(loopingPools, poolCount, pool);
    }
    return pool->AddSource(parent);
}

// Does nothing when the prefab has no pool, as after Update has dropped it because the prefab
// died.
void GameSoundManager::RemoveLoopingSource(AudioSource* prefab, ZizavEngine::GameObject* emitter)
{
    if (LoopingSoundPool* pool = FindPool(prefab))
        pool->RemoveSource(emitter);
}
}
