#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"

// The level's collectible part variants in the order of a game data table, once the game data
// has loaded: how many the player has not found yet and which one is next. Found is the saved
// flag named after the object.
namespace ZizavEngine
{
class GameObject;
}

namespace Cobblecart
{
class CollectibleOrder
{
public:
    // The candidates' kind arguments of the level's variant query.
    static constexpr std::int32_t kCandidateCategory = 4;
    static constexpr std::int32_t kCandidateMask = 2;

    static void Initialize();
    static void Build();
    static bool IsBuilt() { return isBuilt; }
    static std::int32_t CountUnfound();
    static bool HasUnfound() { return CountUnfound() > 0; }
    static bool TryGetNextUnfound(ZizavEngine::GameObject*& next);
    static std::int32_t get_Count();
    static ZizavEngine::GameObject* Get(std::int32_t index);
    // Forgets the order, so that the next Initialize builds it from the data again.
    static void Reset();

private:
    static void OnDataReady(System::Object* target);

    static inline bool isBuilt = false;
    static inline System::Collections::Generic::List<ZizavEngine::GameObject*>* ordered = nullptr;
    // The data-loaded subscription's target, made once and reused.
    static inline System::Object* onDataReady = nullptr;
};
}
