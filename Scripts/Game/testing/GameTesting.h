#pragma once

// For the game's start-up tests that hold scenes still for pictures or set the rewarded boost, and
// the script look-ups beside them.

#include "Runtime/Animation/legacy/Animation.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/Transform.h"
#include "Content/Manifest/services/Boost.h"
#include "Content/Manifest/parts/Character.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/TransformSearch.h"
#include "Scripts/Game/characters/CharacterPart.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/screens/Cooldown.h"
#include "Scripts/Game/level/LevelHelpers.h"
#include "Scripts/Game/scenery/HorizontalDrifter.h"
#include "Scripts/Game/sprites/MeshSprite.h"
#include "Scripts/Game/ui/RealTimeSpinner.h"
#include "Scripts/Game/widgets/RandomSpawner.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"

#include <algorithm>

// Holds the loaded scenes still, so that two frames compare pixel for pixel: every legacy
// animation stops (the goal's marker bobs in every level), drifting scenery, sprite tickers and
// real-time spinners stop with the pictures they show, and a flash still lit is put away.
inline void HoldScenesStill()
{
    dynamic_array<Object*> animations(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<Animation>(), animations);
    for (Object* object : animations)
    {
        Animation& animation = *static_cast<Animation*>(object);
        animation.Stop();
        animation.SetEnabled(false);
    }
    dynamic_array<Object*> behaviours(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<NuboBehaviour>(), behaviours);
    for (Object* object : behaviours)
    {
        auto& behaviour = *static_cast<NuboBehaviour*>(object);
        System::Object* instance = behaviour.GetInstance();
        if (plat::do2rur::As<Cobblecart::ColourFlash>(instance) != nullptr)
            behaviour.GetGameObject().SetActive(false);
        else if (auto* drifter = plat::do2rur::As<Cobblecart::HorizontalDrifter>(instance))
        {
            // Where a cloud has drifted to follows the frames' times: it stands at its parent's middle.
            behaviour.SetEnabled(false);
            const ZizavEngine::Vector3 at = drifter->get_transform()->get_localPosition();
            drifter->get_transform()->set_localPosition(ZizavEngine::Vector3 {0.0f, at.y, at.z});
        }
        else if (plat::do2rur::As<Cobblecart::WrappingMover>(instance) != nullptr ||
                 plat::do2rur::As<Cobblecart::RandomSpriteTicker>(instance) != nullptr || plat::do2rur::As<Cobblecart::MeshSpriteSelector>(instance) != nullptr ||
                 plat::do2rur::As<Cobblecart::RealTimeSpinner>(instance) != nullptr)
            behaviour.SetEnabled(false);
        else if (auto* character = plat::do2rur::As<Cobblecart::CharacterPart>(instance))
        {
            // The rider's eyes glance at random and follow their gaze by the frame's time: they
            // look straight ahead and stay.
            behaviour.SetEnabled(false);
            if (ZizavEngine::Transform* pupil =
                    Cobblecart::TransformSearch::FindDeepChild(character->get_transform(), System::String::New(Manifest::Character::PupilChildName));
                Cobblecart::IsAlive(pupil))
            {
                const ZizavEngine::Vector3 at = pupil->get_localPosition();
                pupil->set_localPosition(ZizavEngine::Vector3 {0.0f, 0.0f, at.z});
            }
        }
    }
}

// Scatters the scenes' random scenery again from the seed, through the spawners' own routine:
// each spawner's copies go and as many are made again, so which prefab lands where is the same in
// processes whose scenes started after different numbers of random draws. Main thread, inside a
// step; the old copies go at the end of the frame.
inline void ScatterSceneryFromSeed(uint32_t seed)
{
    ZizavEngine::Random::InitState(static_cast<std::int32_t>(seed));
    dynamic_array<Object*> behaviours(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<NuboBehaviour>(), behaviours);
    // Spawners in instance ID order: the search's order need not be the same in every process.
    std::sort(behaviours.begin(), behaviours.end(), [](Object* a, Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    for (Object* object : behaviours)
    {
        auto* spawner = plat::do2rur::As<Cobblecart::RandomSpawner>(static_cast<NuboBehaviour*>(object)->GetInstance());
        if (spawner == nullptr || spawner->spawned == nullptr)
            continue;
        const std::int32_t count = spawner->spawned->Count();
        for (std::int32_t i = 0; i < count; ++i)
            if (ZizavEngine::Transform* copy = (*spawner->spawned)[i]; Cobblecart::IsAlive(copy))
                ZizavEngine::Object::Destroy(copy->get_gameObject());
        spawner->spawned->Clear();
        for (std::int32_t i = 0; i < count; ++i)
            spawner->SpawnOne();
    }
}

// The rewarded video's boost set running, as a watched video's synchronised time does, or
// ended, as a confirmed clock without a saved reward time does; a manager is made for it when
// no scene brought one. Main thread, inside a step.
inline void SetRewardedBoostRunning(bool running)
{
    // The manager reads its boost's length from the data table once it is there.
    if (!Cobblecart::GameDataTable::get_IsLoaded())
        Cobblecart::GameDataTable::MarkLoaded();
    Cobblecart::Cooldown* boost = Cobblecart::GenericSingleton<Cobblecart::Cooldown>::GetStoredInstance();
    if (boost == nullptr)
    {
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("RewardedBoost"));
        boost = plat::do2rur::As<Cobblecart::Cooldown>(holder->AddComponent(Cobblecart::TypeOfClass<Cobblecart::Cooldown>()));
    }
    constexpr std::int32_t kNetworkSeconds = 1700000000;
    if (running)
        boost->OnRewardTime(true, kNetworkSeconds);
    else
    {
        Cobblecart::GameProgress::DeleteKey(Manifest::Boost::kLastRewardKey);
        boost->OnTimeConfirmed(kNetworkSeconds);
    }
}
