#include "Scripts/Game/audio/GameSoundManager.h"

#include "Content/Manifest.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"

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
}

void GameSoundManager::Awake()
{
    GenericSingleton<GameSoundManager>::SetPersistentInstance(this);
    isMuted = ZizavEngine::PlayerPrefs::GetInt(System::String::New(Manifest::Level::kMuteKey), 0) != 0;
}

void GameSoundManager::ToggleMute()
{
    isMuted = !isMuted;
    ZizavEngine::PlayerPrefs::SetInt(System::String::New(Manifest::Level::kMuteKey), isMuted ? 1 : 0);
    for (std::int32_t i = 0; i < positionedCount; ++i)
        if (IsAlive((*positionedSources)[i]))
            (*positionedSources)[i]->set_mute(isMuted);
}

AudioSource* GameSoundManager::MakeCopy(AudioSource* prefab, ZizavEngine::Vector3 position)
{
    auto* copy = plat::do2rur::As<ZizavEngine::GameObject>(
        ZizavEngine::Object::Instantiate(prefab->get_gameObject(), position, ZizavEngine::Quaternion {0, 0, 0, 1}));
    if (!IsAlive(copy))
        return nullptr;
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
}
