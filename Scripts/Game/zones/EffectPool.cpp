/*
 * Plays particle effects from reusable copies and shows the level's marker objects. A request goes
 * from EffectPool::Play through GetEntry, which keeps one entry per prefab, to Spawn, which reuses
 * a finished copy or instantiates a new one. Update calls Recycle on the entries each frame, and
 * that is what moves stopped copies from the playing queue to the finished one. Markers take a
 * separate path: Start creates them from the level data and ShowMarker places them.
 */
#include "Scripts/Game/zones/EffectPool.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/parts/TimedEffects.h"

namespace Cobblecart
{
namespace
{
using SystemList = System::Collections::Generic::List<ZizavEngine::ParticleSystem*>;

// Removes the front of a list that must not be empty, keeping the order of the rest. [A, B, C] is
// shifted to [B, C, C], then the last slot is cleared to drop its reference, and the size falls to
// 2.
ZizavEngine::ParticleSystem* TakeOldest(SystemList* list)
{
    ZizavEngine::ParticleSystem* oldest = (*list)[0];
    for (std::int32_t i = 0; i + 1 < list->Count(); ++i)
        (*list)[i] = (*list)[i + 1];
    (*list)[list->Count() - 1] = nullptr;
    --list->_size;
    // List enumerators compare this version, so one that is running notices the change.
    ++list->_version;
    return oldest;
}

// A live copy of the marker prefab with its renderer off, or null without a prefab.
ZizavEngine::GameObject* MakeMarker(ZizavEngine::GameObject* prefab)
{
    if (!IsAlive(prefab))
        return nullptr;
    auto* marker = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
    if (!IsAlive(marker))
        return nullptr;
    marker->set_name(prefab->get_name());
    marker->SetActive(true);
    // Only the renderer is switched off; the object stays active, and ShowMarker reads the
    // renderer's state to tell whether the marker is showing.
    if (auto* look = GetComponentOf<ZizavEngine::Renderer>(marker); IsAlive(look))
        look->set_enabled(false);
    return marker;
}
}

void EffectPoolEntry::Ctor(ZizavEngine::ParticleSystem* effect, ZizavEngine::GameObject* owner)
{
    parent = owner;
    maxPlaying = kMaxPlaying;
    prefab = effect;
    playing = plat::do2rur::New<SystemList>();
    finished = plat::do2rur::New<SystemList>();
}

ZizavEngine::ParticleSystem* EffectPoolEntry::Spawn(ZizavEngine::Vector3 position, bool force)
{
    // Copies destroyed with their scene drop out of the queues.
    while (finished->Count() > 0 && !IsAlive((*finished)[0]))
        TakeOldest(finished);
    // The cap matters only when a new copy would be needed. With five playing and none finished, a
    // sixth request returns null unless forced, while a finished copy is reused whatever the
    // number playing.
    if (finished->Count() == 0)
    {
        if (playing->Count() >= maxPlaying && !force)
            return nullptr;
        if (!IsAlive(prefab))
            return nullptr;
        auto* copy = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab->get_gameObject(), position, ZizavEngine::Quaternion {0, 0, 0, 1}));
        if (!IsAlive(copy))
            return nullptr;
        copy->set_name(prefab->get_gameObject()->get_name());
        copy->SetActive(true);
        auto* system = GetComponentOf<ZizavEngine::ParticleSystem>(copy);
        // Passing true keeps the world position, so the copy stays where it was asked for whatever
        // the parent's transform.
        if (IsAlive(parent))
            copy->get_transform()->SetParent(parent->get_transform(), true);
        // Only a copy with a live particle system is queued, because Recycle follows the system to
        // learn when it has stopped.
        if (IsAlive(system))
            playing->Add(system);
        return system;
    }
    // The loop at the top has already dropped dead copies from the front, so this one is alive. It
    // is activated before Play because Recycle had switched its object off.
    ZizavEngine::ParticleSystem* reused = TakeOldest(finished);
    reused->get_gameObject()->SetActive(true);
    reused->get_transform()->set_position(position);
    reused->set_time(0.0f);
    reused->Play(true);
    playing->Add(reused);
    return reused;
}

void EffectPoolEntry::Recycle()
{
    if (playing->Count() == 0)
        return;
    // Looks at the front only, and removes at most one copy per call. If the front runs for 3
    // seconds and the next for 1, the second waits in the queue until the first has left.
    ZizavEngine::ParticleSystem* oldest = (*playing)[0];
    if (!IsAlive(oldest))
        TakeOldest(playing);
    else if (!oldest->get_isPlaying())
    {
        // A finished copy waits out of sight until it plays again.
        oldest->get_gameObject()->SetActive(false);
        finished->Add(TakeOldest(playing));
    }
}

void EffectPool::Ctor()
{
    entries = plat::do2rur::New<System::Collections::Generic::List<EffectPoolEntry*>>();
}

void EffectPool::Start()
{
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::IsInstantiated() ? GenericSingleton<LevelFlowManager>::GetInstance() : nullptr;
    holder = IsAlive(flow) ? flow->get_LevelData() : nullptr;
    // Without level data the holder stays null, and ShowMarker then returns at once.
    if (holder == nullptr)
        return;
    // The letters do not follow the prefab numbers: A is made from 2, B from 1 and C from 3.
    // ShowMarker repeats this pairing, so the two must change together.
    markerA = MakeMarker(holder->markerPrefab2);
    markerB = MakeMarker(holder->markerPrefab1);
    markerC = MakeMarker(holder->markerPrefab3);
}

void EffectPool::ShowMarker(ZizavEngine::GameObject* prefab, ZizavEngine::Vector3 position, ZizavEngine::Quaternion rotation)
{
    if (holder == nullptr || !IsAlive(prefab))
        return;
    ZizavEngine::GameObject* marker = nullptr;
    // Prefabs are matched by identity, and one that is none of the three leaves the marker null,
    // so nothing is shown.
    if (prefab == holder->markerPrefab2)
        marker = markerA;
    else if (prefab == holder->markerPrefab1)
        marker = markerB;
    else if (prefab == holder->markerPrefab3)
        marker = markerC;
    if (!IsAlive(marker))
        return;
    auto* look = GetComponentOf<ZizavEngine::Renderer>(marker);
    if (IsAlive(look) && look->get_enabled())
        return;
    marker->get_transform()->set_position(position);
    marker->get_transform()->set_rotation(rotation);
    if (auto* timer = GetComponentOf<RendererFlash>(marker); IsAlive(timer))
        timer->Show();
}

void EffectPool::Update()
{
    for (std::int32_t i = 0; entries != nullptr && i < entries->Count(); ++i)
        (*entries)[i]->Recycle();
}

EffectPoolEntry* EffectPool::GetEntry(ZizavEngine::ParticleSystem* prefab)
{
    // Creates the list on demand, so an effect can be played even when the field is null; Update
    // allows for that case too.
    if (entries == nullptr)
        entries = plat::do2rur::New<System::Collections::Generic::List<EffectPoolEntry*>>();
    for (std::int32_t i = 0; i < entries->Count(); ++i)
        if ((*entries)[i]->prefab == prefab)
            return (*entries)[i];
    // The pool's own object becomes the parent of the copies this entry makes.
    auto* entry = plat::do2rur::New<EffectPoolEntry>(prefab, get_gameObject());
    entries->Add(entry);
    return entry;
}

ZizavEngine::ParticleSystem* EffectPool::Play(ZizavEngine::ParticleSystem* prefab, ZizavEngine::Vector3 position, bool force)
{
    if (!IsAlive(prefab))
        return nullptr;
    return GetEntry(prefab)->Spawn(position, force);
}

EffectPool* EffectPool::On(ZizavEngine::GameObject* object)
{
    if (!IsAlive(object))
        return nullptr;
    if (auto* pool = GetComponentOf<EffectPool>(object))
        return pool;
    return AddComponentTo<EffectPool>(object);
}

ZizavEngine::ParticleSystem* ComponentTools::ApplyToComponent(EffectPool* pool, ZizavEngine::Component* effect, float x, float y, float z, bool force)
{
    if (!IsAlive(pool) || !IsAlive(effect))
        return nullptr;
    // ParticleSystemOf may find nothing; Play then gets null and returns null without creating an
    // entry.
    return pool->Play(ParticleSystemOf(effect->get_gameObject()), ZizavEngine::Vector3 {x, y, z}, force);
}

ZizavEngine::ParticleSystem* ComponentTools::ParticleSystemOf(ZizavEngine::GameObject* effect)
{
    if (!IsAlive(effect))
        return nullptr;
    // An effect prefab may carry its system on a child beside its other looks.
    if (auto* own = GetComponentOf<ZizavEngine::ParticleSystem>(effect); IsAlive(own))
        return own;
    // The true argument includes inactive children in the search.
    return plat::do2rur::As<ZizavEngine::ParticleSystem>(effect->GetComponentInChildren(TypeOfClass<ZizavEngine::ParticleSystem>(), true));
}

void RegisterEffectPoolClasses(plat::do2rur::AssemblyBuilder& a)
{
    a.Reg<EffectPoolEntry>().Reg<EffectPool>();
}
}

DO2RUR_DEFINE(Cobblecart::EffectPoolEntry, "Cobblecart.dll", "Cobblecart", "EffectPoolEntry")
DO2RUR_DEFINE(Cobblecart::EffectPool, "Cobblecart.dll", "Cobblecart", "EffectPool")
