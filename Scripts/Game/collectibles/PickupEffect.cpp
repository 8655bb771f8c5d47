/*
 * Lets a part of the machine pick up a goal item and plays out the item's end. A contact has to
 * pass the tests in TryTrigger, which then starts Run, a coroutine that spreads sound, swelling,
 * burst and removal over time. The triggered flag is set between the two and not cleared
 * afterwards, so an item is collected once. The level hears of it only near the end of Run.
 */
#include "Scripts/Game/collectibles/PickupEffect.h"

#include "Content/Manifest/levels/Level.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/audio/SoundLibrary.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelFinish.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/collectibles/LevelCollectibles.h"

#include <cmath>

namespace Cobblecart
{
void PickupEffect::OnTriggerEnter(ZizavEngine::Collider* other)
{
    if (IsAlive(other))
        TryTrigger(other->get_transform());
}

void PickupEffect::TryTrigger(ZizavEngine::Transform* t)
{
    System::String* partTag = System::String::New(Manifest::Level::kMachinePartTag);
    ZizavEngine::Transform* tagged = nullptr;
    // The touched collider may sit on a child of the part, so the search climbs to the nearest
    // tagged ancestor. Once triggered is set the loop body does not run, tagged stays null and the
    // method returns.
    for (ZizavEngine::Transform* at = t; !triggered && IsAlive(at); at = at->get_parent())
        if (at->get_gameObject()->CompareTag(partTag))
        {
            tagged = at;
            break;
        }
    if (tagged == nullptr)
        return;
    // The machine's wheels do not collect goal items.
    if (BasePart* part = GetComponentOf<BasePart>(tagged->get_gameObject()); IsAlive(part) && part->partType >= 1 && part->partType <= 3)
        return;
    LevelManager* level = get_sceneRef3();
    if (!IsAlive(level))
        return;
    ContraptionController* machine = level->GetGameModeValueB();
    BasePart* core = IsAlive(machine) ? machine->FindPartOfType10() : nullptr;
    if (!IsAlive(core))
        return;
    const ZizavEngine::Vector3 a = tagged->get_position();
    const ZizavEngine::Vector3 b = core->get_transform()->get_position();
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    // The distance runs between the transforms, not the collider surfaces: an offset of (1, 1, 0)
    // gives 1.41 and collects, while (2, 1, 0) gives 2.24 and does not. A refusal leaves triggered
    // clear, so a later contact can still succeed.
    if (std::sqrt(dx * dx + dy * dy + dz * dz) > kReach)
        return;
    // Set before the coroutine starts, so that contacts during the animation do not start a second
    // run.
    triggered = true;
    StartCoroutine(Run());
}

plat::do2rur::Iterator PickupEffect::Run()
{
    LevelManager* level = get_sceneRef3();
    if (IsAlive(level) && IsAlive(SoundLibrary::Shared()))
        if (GameSoundManager* sounds = GenericSingleton<GameSoundManager>::GetInstance(); IsAlive(sounds))
            sounds->PlaySound(SoundLibrary::Shared()->get_PickupSound());
    float s = 1.0f;
    // s runs 1, 0.97, 0.94 and so on down to 0.01, which makes 34 steps. The first adds 0.1 and
    // the second about 0.094; together they add about 1.16 to each axis of the scale and to the
    // height.
    while (s > 0.0f)
    {
        ZizavEngine::Transform* own = get_transform();
        const float grow = 0.1f * s * s;
        const ZizavEngine::Vector3 scale = own->get_localScale();
        own->set_localScale(ZizavEngine::Vector3 {scale.x + grow, scale.y + grow, scale.z + grow});
        const ZizavEngine::Vector3 at = own->get_position();
        own->set_position(ZizavEngine::Vector3 {at.x, at.y + grow, at.z});
        s -= kSwellStep;
        co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(kSwellStep);
    }
    // Only the renderer goes off here, because the object must live on to run the rest of this
    // coroutine.
    if (ZizavEngine::Renderer* renderer = get_renderer(); IsAlive(renderer))
        renderer->set_enabled(false);
    // Looked up again after the waits, since the level may have gone in the meantime.
    level = get_sceneRef3();
    ZizavEngine::GameObject* burst = nullptr;
    LevelCollectibles* collectibles = IsAlive(level) ? GetComponentOf<LevelCollectibles>(level->get_gameObject()) : nullptr;
    if (collectibles != nullptr && IsAlive(collectibles->pickupBurstEffect))
    {
        burst = plat::do2rur::As<ZizavEngine::GameObject>(
            ZizavEngine::Object::Instantiate(collectibles->pickupBurstEffect, get_transform()->get_position(), ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f}));
        if (IsAlive(burst))
        {
            burst->SetActive(true);
            if (auto* emitter = GetComponentOf<ZizavEngine::ParticleEmitter>(burst); IsAlive(emitter))
                emitter->set_emit(true);
        }
    }
    co_yield plat::do2rur::New<ZizavEngine::WaitForSeconds>(kBurstSeconds);
    level = get_sceneRef3();
    if (IsAlive(level))
        LevelFinish::Of(level)->NotifyGoalCollected();
    if (IsAlive(burst))
        ZizavEngine::Object::Destroy(burst);
    ZizavEngine::Object::Destroy(get_gameObject());
}
}
