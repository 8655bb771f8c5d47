#include "Scripts/Game/audio/GameSoundManager.h"

#include "Content/Manifest.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/AudioFader.h"
#include "Scripts/Game/audio/LoopingSoundPool.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"

#include <string>

namespace Cobblecart
{
namespace
{
using ZizavEngine::AudioSource;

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

void RemoveFirstDead(plat::do2rur::Array<AudioSource*>* list, std::int32_t& count)
{
    for (std::int32_t i = 0; i < count; ++i)
        if (!IsAlive((*list)[i]))
        {
            RemoveFrom(list, count, (*list)[i]);
            return;
        }
}

void SetMuteAll(plat::do2rur::Array<AudioSource*>* list, std::int32_t count, bool mute)
{
    for (std::int32_t i = 0; i < count; ++i)
        if (IsAlive((*list)[i]))
            (*list)[i]->set_mute(mute);
}

// Resuming plays only sources whose object is active and whose component is enabled.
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
                source->Stop();
        }
        else if (!source->get_isPlaying() && source->get_gameObject()->get_activeInHierarchy() && source->get_enabled())
        {
            source->Play();
        }
    }
}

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

System::String* CopyNameOf(const char* prefix, ZizavEngine::Object* object)
{
    std::string name = prefix;
    if (IsAlive(object))
        if (System::String* own = object->get_name())
            name += own->ToUtf8();
    return System::String::New(name.c_str());
}
}

void GameSoundManager::Awake()
{
    GenericSingleton<GameSoundManager>::SetPersistentInstance(this);
    isMuted = ZizavEngine::PlayerPrefs::GetInt(System::String::New(Manifest::Level::kMuteKey), 0) != 0;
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
    for (std::int32_t i = 0; i < poolCount; ++i)
        (*loopingPools)[i]->Refresh();
}

void GameSoundManager::ToggleMute()
{
    isMuted = !isMuted;
    SetMuteAll(loopingSources, loopingCount, isMuted);
    SetMuteAll(positionedSources, positionedCount, isMuted);
    ZizavEngine::PlayerPrefs::SetInt(System::String::New(Manifest::Level::kMuteKey), isMuted ? 1 : 0);
}

void GameSoundManager::SetPaused(bool paused)
{
    isPaused = paused;
    SetPausedAll(loopingSources, loopingCount, paused);
    SetPausedAll(positionedSources, positionedCount, paused);
    SilenceAll(sounds, soundCount, paused);
}

void GameSoundManager::StopTransientSounds()
{
    SilenceAll(sounds, soundCount, true);
    SilenceAll(positionedSources, positionedCount, true);
}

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

AudioSource* GameSoundManager::PlaySound(AudioSource* prefab)
{
    if (!IsAlive(prefab) || !get_gameObject()->get_activeInHierarchy() || isMuted || soundCount > kLiveLimit - 1)
        return nullptr;
    AudioSource* source = MakeCopy(prefab, get_transform()->get_position());
    if (source == nullptr)
        return nullptr;
    source->Play();
    sounds = Append(sounds, soundCount, source);
    StartCoroutine(DestroyWhenDone(source, false));
    return source;
}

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
    StartCoroutine(DestroyWhenDone(source, true));
    return source;
}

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
    StartCoroutine(DestroyWhenDone(source, true));
    return source;
}

plat::do2rur::Iterator GameSoundManager::DestroyWhenDone(AudioSource* source, bool positioned)
{
    ZizavEngine::AudioClip* clip = source->get_clip();
    const float length = IsAlive(clip) ? clip->get_length() : 0.0f;
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(length);
    if (positioned)
        RemoveFrom(positionedSources, positionedCount, source);
    else
        RemoveFrom(sounds, soundCount, source);
    if (IsAlive(source))
        ZizavEngine::Object::Destroy(source->get_gameObject());
}

ZizavEngine::GameObject* GameSoundManager::PlayLoopingSound(AudioSource* prefab, ZizavEngine::Transform* parent)
{
    if (!IsAlive(prefab) || !IsAlive(parent))
        return nullptr;
    System::String* name = CopyNameOf(Manifest::Level::kLoopingCopyPrefix, prefab->get_clip());
    AudioSource* source = nullptr;
    if (ZizavEngine::Transform* child = parent->Find(name); IsAlive(child))
        source = GetComponentOf<AudioSource>(child->get_gameObject());
    else
        source = MakeCopy(prefab, parent->get_position());
    if (source == nullptr)
        return nullptr;
    source->get_gameObject()->set_name(CopyNameOf(Manifest::Level::kLoopingCopyPrefix, source->get_clip()));
    StartLooping(source, parent);
    return source->get_gameObject();
}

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
    RemoveFrom(loopingSources, loopingCount, source);
    AudioFader* fader = GetComponentOf<AudioFader>(source->get_gameObject());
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

LoopingSoundPool* GameSoundManager::FindPool(AudioSource* prefab)
{
    for (std::int32_t i = 0; i < poolCount; ++i)
        if ((*loopingPools)[i]->GetPrefab() == prefab)
            return (*loopingPools)[i];
    return nullptr;
}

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

void GameSoundManager::RemoveLoopingSource(AudioSource* prefab, ZizavEngine::GameObject* emitter)
{
    if (LoopingSoundPool* pool = FindPool(prefab))
        pool->RemoveSource(emitter);
}
}
