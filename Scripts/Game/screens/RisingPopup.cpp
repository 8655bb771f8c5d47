/*
 * Spawns pop-ups from one cached prefab, at once or through a coroutine on the shared runner. Each
 * pop-up then looks after itself: Start plays a random sound, and Update moves, scales and finally
 * destroys it. The promotion actions switch the state of a shared host, and their delayed sound
 * uses the same level check as the pop-up's.
 */
#include "Scripts/Game/screens/RisingPopup.h"

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/CoroutineRunner.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/promo/PromoHost.h"

namespace Cobblecart
{
namespace
{
// Gives null unless both the level manager and the library are alive, so outside a level the
// callers stay silent.
SoundLibrary* LevelSounds()
{
    LevelManager* level = CachedBehaviour::get_sceneRef3();
    return IsAlive(level) && IsAlive(SoundLibrary::Shared()) ? SoundLibrary::Shared() : nullptr;
}
}

void RisingPopup::Spawn(ZizavEngine::Vector3 position, float delay)
{
    // Loaded on first use and again if the stored prefab is gone. A failed load ends the call, and
    // the next call tries again.
    if (!IsAlive(s_PopupPrefab))
        s_PopupPrefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(kPrefabResource), TypeOfClass<ZizavEngine::GameObject>()));
    if (!IsAlive(s_PopupPrefab))
        return;
    if (delay > kImmediateDelay)
    {
        // Spawn is static and has no behaviour of its own to run the coroutine, so the shared
        // runner carries it.
        CoroutineRunner* runner = CoroutineRunner::get_Instance();
        runner->StartCoroutine(SpawnLater(position, delay));
        return;
    }
    // Only a copy that was really made is counted.
    if (IsAlive(ZizavEngine::Object::Instantiate(s_PopupPrefab, position, ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f})))
        ++s_SpawnCount;
}

plat::do2rur::Iterator RisingPopup::SpawnLater(ZizavEngine::Vector3 position, float delay)
{
    // Taken before the wait, so it can be compared with the scene that is active afterwards. The
    // second Spawn passes 0, which is under kImmediateDelay, so it doesn't wait again.
    const std::int32_t scene = ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_handle();
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(delay);
    // The player left the scene that earned it: no pop-up in the next one.
    if (scene == ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_handle())
        Spawn(position, 0.0f);
}

void RisingPopup::Start()
{
    SoundLibrary* sounds = LevelSounds();
    plat::do2rur::Array<ZizavEngine::AudioSource*>* set = sounds != nullptr ? sounds->GetSoundArray(kSoundSet) : nullptr;
    GameSoundManager* manager = GenericSingleton<GameSoundManager>::GetInstance();
    if (set != nullptr && set->Length() > 0 && IsAlive(manager))
        manager->PlayRandomSoundAt(set, ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f});
}

void RisingPopup::Update()
{
    const float dt = ZizavEngine::Time::get_deltaTime();
    lifetime -= dt;
    ZizavEngine::Transform* own = get_transform();
    own->set_position(own->get_position() + ZizavEngine::Vector3 {0.0f, riseSpeed, 0.0f} * dt);
    // Stays at 1 until half a second is left, then falls to 0. With 0.25 s left t is 0.5 and the
    // scale 0.505; at the end the scale is 0.01, so it doesn't reach zero or turn negative.
    const float t = ZizavEngine::Mathf::Clamp01(2.0f * lifetime);
    const float s = 0.01f + (1.0f - 0.01f) * t;
    own->set_localScale(ZizavEngine::Vector3 {s, s, s});
    if (lifetime <= 0.0f)
        ZizavEngine::Object::Destroy(get_gameObject());
}

void PromoToggleActions::HidePromo()
{
    ZizavEngine::Debug::Log(System::String::New(kHideMessage));
    // Without a live host the message is logged and nothing else happens.
    if (StateToggleHost* host = StateToggleHost::get_Instance(); IsAlive(host))
        host->SetState(false);
}

void PromoToggleActions::ShowPromo()
{
    if (StateToggleHost* host = StateToggleHost::get_Instance(); IsAlive(host))
        host->SetState(true);
}

plat::do2rur::Iterator PromoToggleActions::PlayDelayedSound()
{
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(kSoundDelay);
    // Looked up after the wait, so a level that ended in the meantime gives no library and no
    // sound.
    SoundLibrary* sounds = LevelSounds();
    ZizavEngine::AudioSource* sound = sounds != nullptr ? sounds->get_PickupSound() : nullptr;
    GameSoundManager* manager = GenericSingleton<GameSoundManager>::GetInstance();
    if (IsAlive(sound) && IsAlive(manager))
        manager->PlaySound(sound);
}
}
