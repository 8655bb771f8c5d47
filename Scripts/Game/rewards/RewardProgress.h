#pragma once

#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Script.h"

// The reward feature's saved values beyond the progress store's own accessors: the second
// currency's change notice, part unlock flags under the part object's name, and the text
// formats of the feature.
namespace ZizavEngine
{
class Object;
}

namespace Cobblecart
{
class BasePart;

// A variant was unlocked.
struct ObjectCollected
{
    ZizavEngine::Object* variant;
};

// The registry of unlocked part variants: the unlock flag of a part under its object's name,
// with the label it was unlocked with; a new mark and a reward mark per name; the count of new
// marks; the chosen variant per part type; and queries over the level's variant sets
// (parts/ObjectNameFlags.cpp). Variants of one name share their flag and marks.
class ObjectNameFlags
{
public:
    // Unlocks once: the later calls change nothing.
    static void Set(ZizavEngine::Object* object, const std::string& label);
    static bool IsSet(ZizavEngine::Object* object);
    static bool IsSetByName(const std::string& name);

    // A variant is marked new at most once; clearing an unset mark changes nothing.
    static void SetNewMark(ZizavEngine::Object* variant, bool isNew);
    static bool IsMarkedNew(ZizavEngine::Object* variant);
    static bool HasNewObjects() { return GetNewObjectCount() > 0; }
    static std::int32_t GetNewObjectCount();
    // Granted once per name, with the experience of the variant's category.
    static void SetRewardMark(ZizavEngine::Object* variant, bool granted);
    static bool IsRewardMarked(ZizavEngine::Object* variant);
    // The state's bits: 1 locked, 2 state flag B, 4 state flag C; true when all of the mask's are.
    static bool MatchesState(BasePart* variant, std::int32_t mask);
    static std::int32_t CountCollected(bool byCategory, std::int32_t category);
    static std::int32_t GetTypeTotal(std::int32_t category);
    static plat::do2rur::Array<BasePart*>* GetObjects(std::int32_t category, std::int32_t mask);
    // A category below 0 takes every category.
    static plat::do2rur::Array<BasePart*>* GetGroupObjectsOfType(std::int32_t partType, std::int32_t category, bool onlyUncollected);
    static plat::do2rur::Array<BasePart*>* GetGroupObjects(std::int32_t partType, bool onlyUncollected);
    static std::int32_t CountMatching(std::int32_t category, std::int32_t mask);
    static BasePart* PickRandom(std::int32_t category, std::int32_t mask);
    static BasePart* PickRandomFlagB(std::int32_t category, std::int32_t mask);
    static BasePart* PickRandomFlagC(std::int32_t category, std::int32_t mask);
    // The chosen variant index of the part type, in the settings store; 0 until one is chosen.
    static void SetKindCount(std::int32_t partType, std::int32_t variantIndex);
    static std::int32_t GetKindCount(std::int32_t partType);
    static std::string KindCountKey(std::int32_t partType);
    // Reports the unlock achievements: each of categories 1 to 3 by its count of unlocked
    // variants, and the collector's one once an unlocked variant carries its tag.
    static void CheckAchievements();

    // Per category 0 to 3: a fixed total, or -1 to count the catalogue.
    static constexpr std::int32_t typeTotals[4] = {-1, -1, -1, -1};

private:
    static inline std::int32_t cachedCollectedTotal = -1;
};

// The format with {0} and {1} replaced.
std::string RewardFormat(const char* format, const std::string& first, const std::string& second = std::string());
}
