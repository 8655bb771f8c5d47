/*
 * Lets many emitters of one looping sound share a single audible copy. The emitters are silent
 * objects that only supply a position and a volume; current holds the copy that is heard.
 * AddSource and RemoveSource change the emitter list and then call Refresh, which mixes the list
 * for the listener's present position and creates, restarts, moves or stops the copy to match.
 */
#include "Scripts/Game/audio/LoopingSoundPool.h"

#include "Content/Manifest/levels/Level.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/audio/LoopingMix.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"

#include <string>
#include <vector>

namespace Cobblecart
{
namespace
{
using ZizavEngine::AudioSource;
using ZizavEngine::GameObject;

GameSoundManager* Manager()
{
    return GenericSingleton<GameSoundManager>::GetInstance();
}
}

// Returns the silent emitter, which is also the handle RemoveSource expects, or null when there is
// no manager or the new object has no audio source; in both cases the list stays as it was.
GameObject* LoopingSoundPool::AddSource(ZizavEngine::Transform* parent)
{
    GameSoundManager* manager = Manager();
    if (manager == nullptr)
        return nullptr;
    GameObject* emitter = manager->PlayLoopingSound(prefab, parent);
    AudioSource* source = GetComponentOf<AudioSource>(emitter);
    if (source == nullptr)
        return nullptr;
    // An emitter never plays: its volume is its weight in the mix.
    source->Stop();
    source->set_enabled(false);
    emitters = Append(emitters, emitterCount, emitter);
    Refresh();
    return emitter;
}

// Closes the gap and keeps the order, which decides between equal scores. With 4 emitters,
// removing index 1 moves 2 and 3 down, clears slot 3 and leaves a count of 3.
void LoopingSoundPool::RemoveAt(std::int32_t index)
{
    for (std::int32_t j = index + 1; j < emitterCount; ++j)
        (*emitters)[j - 1] = (*emitters)[j];
    (*emitters)[--emitterCount] = nullptr;
}

// The entry leaves the list before Refresh, so the new mix no longer counts it. The manager is
// asked to release the object even if the list didn't hold it.
void LoopingSoundPool::RemoveSource(GameObject* emitter)
{
    for (std::int32_t i = 0; i < emitterCount; ++i)
        if ((*emitters)[i] == emitter)
        {
            RemoveAt(i);
            break;
        }
    if (GameSoundManager* manager = Manager())
        manager->ReleaseLoopingObject(emitter);
    Refresh();
}

void LoopingSoundPool::Refresh()
{
    GameSoundManager* manager = Manager();
    GameObject* listener = GameObject::FindGameObjectWithTag(System::String::New(Manifest::Level::kListenerTag));
    // Without a manager, listener or prefab the list and the copy stay as they are until a later
    // call.
    if (manager == nullptr || !IsAlive(listener) || !IsAlive(prefab))
        return;
    const ZizavEngine::Vector3 ear = listener->get_transform()->get_position();
    // Runs parallel to emitters: dead ones keep their slot, so result.choice is valid as an index
    // into both.
    std::vector<LoopingEmitter> mix(static_cast<std::size_t>(emitterCount));
    for (std::int32_t i = 0; i < emitterCount; ++i)
    {
        GameObject* emitter = (*emitters)[i];
        AudioSource* source = GetComponentOf<AudioSource>(emitter);
        LoopingEmitter& entry = mix[static_cast<std::size_t>(i)];
        entry.alive = source != nullptr;
        if (!entry.alive)
            continue;
        const ZizavEngine::Vector3 at = emitter->get_transform()->get_position();
        entry.x = at.x;
        entry.y = at.y;
        entry.z = at.z;
        entry.volume = source->get_volume();
    }
    const LoopingMixResult result = MixLoopingEmitters(mix.data(), emitterCount, ear.x, ear.y, ear.z, prefab->get_volume());
    GameObject* choice = result.choice >= 0 ? (*emitters)[result.choice] : nullptr;
    AudioSource* audible = GetComponentOf<AudioSource>(current);
    if (choice != nullptr && audible != nullptr)
        audible->set_volume(result.volume);
    if (choice != nullptr)
    {
        // The copy hangs under the choice's parent, the transform given to AddSource, not under
        // the silent emitter.
        ZizavEngine::Transform* parent = choice->get_transform()->get_parent();
        if (audible == nullptr)
        {
            auto* copy = plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(prefab->get_gameObject()));
            if (IsAlive(copy))
            {
                std::string name = Manifest::Level::kPooledCopyPrefix;
                if (ZizavEngine::AudioClip* clip = prefab->get_clip(); IsAlive(clip))
                    name += clip->get_name()->ToUtf8();
                copy->set_name(System::String::New(name.c_str()));
                copy->SetActive(true);
                current = copy;
                if (AudioSource* started = GetComponentOf<AudioSource>(copy))
                {
                    started->set_volume(result.volume);
                    manager->StartLooping(started, parent);
                }
            }
        }
        else if (!audible->get_isPlaying() && !manager->IsPaused() && current->get_activeInHierarchy() && audible->get_enabled())
        {
            // Picks up a copy that has stopped, for example after a refresh that found no choice.
            // A paused manager, an inactive object or a disabled source holds it back.
            manager->StartLooping(audible, parent);
        }
    }
    else if (audible != nullptr)
    {
        // Nothing was chosen, so the sound ends; current isn't cleared here.
        manager->StopLoopingSound(audible);
    }
    // Read again, because the branch above may have just created the copy.
    audible = GetComponentOf<AudioSource>(current);
    if (choice != nullptr && audible != nullptr && current->get_transform()->get_parent() != choice->get_transform()->get_parent())
    {
        // Moves the copy when the choice has changed to another parent; the zero local position
        // then puts it right at that parent.
        current->get_transform()->SetParent(choice->get_transform()->get_parent(), true);
        current->get_transform()->set_localPosition(ZizavEngine::Vector3 {0, 0, 0});
    }
    if (result.sawDead)
        for (std::int32_t i = 0; i < emitterCount; ++i)
            if (!mix[static_cast<std::size_t>(i)].alive)
            {
                // Removal waits until the end because it shifts emitters away from mix and
                // result.choice. For the same reason it stops after one entry: two dead emitters
                // take two refreshes.
                RemoveAt(i);
                break;
            }
}
}
