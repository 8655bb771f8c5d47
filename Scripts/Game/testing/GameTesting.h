#pragma once

// For the game's start-up tests.

#include "Platform/ScriptRuntime/Script.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/Transform.h"
#include "Content/Manifest/Boost.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/screens/Cooldown.h"
#include "Scripts/Game/level/LevelHelpers.h"
#include "Scripts/Game/screens/HorizontalDrifter.h"
#include "Scripts/Game/ui/MeshSprite.h"
#include "Scripts/Game/ui/RealTimeSpinner.h"
#include "Scripts/Game/widgets/RandomSpawner.h"

#include <string>
#include <vector>

// A script text as UTF-8; empty for none.
inline std::string Text(System::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string();
}

inline std::string ActiveScene()
{
    return Text(ZizavEngine::SceneManagement::SceneManager::GetActiveScene().get_name());
}

// Every loaded object of the script type, in the engine's order.
template<class T>
std::vector<T*> AllOf()
{
    std::vector<T*> all;
    plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<T>());
    for (std::int32_t i = 0; found != nullptr && i < found->Length(); ++i)
        all.push_back(plat::do2rur::As<T>((*found)[i]));
    return all;
}

// The first loaded object of the script type; null when there is none.
template<class T>
T* FirstOf()
{
    plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<T>());
    return found != nullptr && found->Length() > 0 ? plat::do2rur::As<T>((*found)[0]) : nullptr;
}

// The script component of the type on the game object; null when it has none.
template<class T>
T* ScriptOn(GameObject* gameObject)
{
    if (gameObject == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        if (auto* behaviour = dynamic_cast<NuboBehaviour*>(&gameObject->GetComponentAtIndex(i)))
            if (T* instance = plat::do2rur::As<T>(behaviour->GetInstance()))
                return instance;
    return nullptr;
}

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
        else if (plat::do2rur::As<Cobblecart::WrappingMover>(instance) != nullptr || plat::do2rur::As<Cobblecart::HorizontalDrifter>(instance) != nullptr ||
                 plat::do2rur::As<Cobblecart::RandomSpriteTicker>(instance) != nullptr || plat::do2rur::As<Cobblecart::MeshSpriteSelector>(instance) != nullptr ||
                 plat::do2rur::As<Cobblecart::RealTimeSpinner>(instance) != nullptr)
            behaviour.SetEnabled(false);
    }
}

// Lays the scenes' randomly scattered scenery out again from the seed, as the spawners placed it
// at their start: processes whose scenes started after different numbers of random draws then
// draw the same scenery. Main thread, inside a step.
inline void ScatterSceneryFromSeed(uint32_t seed)
{
    ZizavEngine::Random::InitState(static_cast<std::int32_t>(seed));
    dynamic_array<Object*> behaviours(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<NuboBehaviour>(), behaviours);
    for (Object* object : behaviours)
    {
        auto* spawner = plat::do2rur::As<Cobblecart::RandomSpawner>(static_cast<NuboBehaviour*>(object)->GetInstance());
        if (spawner == nullptr || spawner->spawned == nullptr)
            continue;
        const ZizavEngine::Vector3 at = spawner->get_transform()->get_position();
        for (std::int32_t i = 0; i < spawner->spawned->Count(); ++i)
        {
            const float x = ZizavEngine::Random::Range(-spawner->halfWidth, spawner->halfWidth);
            const float y = ZizavEngine::Random::Range(-spawner->halfHeight, spawner->halfHeight);
            const float z = ZizavEngine::Random::Range(0.0f, spawner->depth);
            (*spawner->spawned)[i]->set_position(ZizavEngine::Vector3 {at.x + x, at.y + y, at.z + z});
        }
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
    Cobblecart::Cooldown* boost = Cobblecart::Cooldown::get_Instance();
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
