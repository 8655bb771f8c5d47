/*
 * Answers which variants a level offers and which of them are collected, and keeps per-variant
 * marks in the saved progress under keys built from the variant's name. Most queries walk the
 * level's sets through one shared visitor and filter by category and by a state mask; the random
 * picks and the achievement check build on the arrays those queries return. The chosen variant of
 * a part type is stored separately, in the settings store, under a key that depends on who is
 * logged in.
 */
#include "Content/Manifest/services/Achievements.h"
#include "Content/Manifest/parts/Variants.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/rewards/CollectibleGroupRotation.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/leagues/SocialLogin.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelPartLibrary.h"
#include "Scripts/Game/level/LevelPartPrefabs.h"
#include "Scripts/Game/level/VariantSet.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/progress/ExperienceMeter.h"
#include "Scripts/Game/progress/SaveSettings.h"
#include "Scripts/Game/rewards/RewardProgress.h"

#include <vector>

// The variant registry's marks and queries over the level's variant sets; the unlock flag
// itself is kept with the reward code's (RewardProgress.cpp). Outside a level there are no
// variant sets and no part prefabs to walk.
namespace Cobblecart
{
namespace
{
namespace Keys = Manifest::Variants;

// The name identifies a variant in the saved marks, so two variants with the same name share their
// marks, and renaming one loses them. A null variant raises a null reference; a missing name gives
// an empty string.
std::string VariantName(ZizavEngine::Object* variant)
{
    if (variant == nullptr)
        plat::do2rur::RaiseNullReference();
    System::String* name = variant->get_name();
    return name != nullptr ? name->ToUtf8() : std::string();
}

// Turns a level that is set but no longer alive into null, so callers need only a null check.
LevelManager* Catalogue()
{
    LevelManager* level = LevelManager::Current();
    return IsAlive(level) ? level : nullptr;
}

// Every variant of every set, in set order and then list order; sets without a list are skipped.
template<class Visit>
void ForEachSetVariant(Visit&& visit)
{
    LevelManager* level = Catalogue();
    plat::do2rur::Array<VariantSet*>* sets = level != nullptr ? LevelPartLibrary::Of(level)->variantSets : nullptr;
    for (std::int32_t s = 0; sets != nullptr && s < sets->Length(); ++s)
    {
        VariantSet* set = (*sets)[s];
        if (set == nullptr || set->get_Variants() == nullptr)
            continue;
        for (std::int32_t i = 0; i < set->get_Count(); ++i)
            if (BasePart* variant = set->GetVariant(i))
                visit(variant);
    }
}

// The managed array is created at its final length, so matches are gathered in a vector first. No
// matches give an empty array, not null; callers read its length unchecked.
plat::do2rur::Array<BasePart*>* ToArray(const std::vector<BasePart*>& found)
{
    auto* list = plat::do2rur::NewArray<BasePart*>(static_cast<std::int32_t>(found.size()));
    for (std::size_t i = 0; i < found.size(); ++i)
        (*list)[static_cast<std::int32_t>(i)] = found[i];
    return list;
}

// Categories other than 2, 3 and 4 share the first source, including the 0 that SetRewardMark
// passes for an object that is not a part.
ExperienceSource RewardSourceOf(std::int32_t category)
{
    switch (category)
    {
    case 2: return ExperienceSource::VariantRewardB;
    case 3: return ExperienceSource::VariantRewardC;
    case 4: return ExperienceSource::VariantRewardD;
    default: return ExperienceSource::VariantRewardA;
    }
}

// The mask and the flag choice apply only to the fallback list: the group rotation is given the
// category alone, and its pick is returned as it is. In the fallback, flagC true tests flagB and
// false tests flagA.
BasePart* PickWithFlag(std::int32_t category, std::int32_t mask, bool flagC)
{
    // The collectible groups offer theirs first while any is left.
    if (CollectibleGroupRotation* rotation = GenericSingleton<CollectibleGroupRotation>::GetStoredInstance(); IsAlive(rotation) && !rotation->AllGroupsUsed())
        if (BasePart* picked = nullptr; rotation->TryPickObject(category, picked) && picked != nullptr)
            return picked;
    plat::do2rur::Array<BasePart*>* list = ObjectNameFlags::GetObjects(category, mask);
    const std::int32_t count = list->Length();
    if (count == 0)
        return nullptr;
    // Starts at a random index and wraps round, so a flagged variant is found if there is one.
    // With 5 entries and start 3 the order is 3, 4, 0, 1, 2.
    const std::int32_t start = ZizavEngine::Random::RandomRangeInt(0, count);
    for (std::int32_t step = 0; step < count; ++step)
    {
        BasePart* variant = (*list)[(start + step) % count];
        if (flagC ? variant->flagB : variant->flagA)
            return variant;
    }
    return nullptr;
}
}

// Keeps the stored count in step with the marks by changing it only when a mark really changes.
// Marking A and B gives 2, and clearing A gives 1; clearing A again changes nothing.
void ObjectNameFlags::SetNewMark(ZizavEngine::Object* variant, bool isNew)
{
    const std::string key = RewardFormat(Keys::NewMarkKeyFormat, VariantName(variant));
    if (isNew)
    {
        // Tests for the key, not its value: a cleared mark leaves its key behind as false, so a
        // variant that was once new cannot become new again.
        if (GameProgress::HasKey(key))
            return;
        GameProgress::SetBool(key, true);
        GameProgress::SetInt(Keys::NewObjectCountKey, GetNewObjectCount() + 1);
        return;
    }
    if (!GameProgress::GetBool(key, false))
        return;
    GameProgress::SetBool(key, false);
    GameProgress::SetInt(Keys::NewObjectCountKey, GetNewObjectCount() - 1);
}

bool ObjectNameFlags::IsMarkedNew(ZizavEngine::Object* variant)
{
    return GameProgress::GetBool(RewardFormat(Keys::NewMarkKeyFormat, VariantName(variant)), false);
}

std::int32_t ObjectNameFlags::GetNewObjectCount()
{
    return GameProgress::GetInt(Keys::NewObjectCountKey, 0);
}

// A grant is one-way. Passing false only writes a first false entry and leaves an existing true
// alone; passing true adds experience the first time and returns early afterwards.
void ObjectNameFlags::SetRewardMark(ZizavEngine::Object* variant, bool granted)
{
    const std::string key = RewardFormat(Keys::RewardMarkKeyFormat, VariantName(variant));
    if (!granted)
    {
        if (!GameProgress::HasKey(key))
            GameProgress::SetBool(key, false);
        return;
    }
    if (GameProgress::GetBool(key, false))
        return;
    GameProgress::SetBool(key, true);
    BasePart* part = plat::do2rur::As<BasePart>(variant);
    if (ExperienceMeter* meter = ExperienceMeter::get_Instance(); meter != nullptr)
        meter->AddExperience(RewardSourceOf(part != nullptr ? part->variantCategory : 0));
}

bool ObjectNameFlags::IsRewardMarked(ZizavEngine::Object* variant)
{
    return GameProgress::GetBool(RewardFormat(Keys::RewardMarkKeyFormat, VariantName(variant)), false);
}

bool ObjectNameFlags::MatchesState(BasePart* variant, std::int32_t mask)
{
    if (!IsAlive(variant))
        return false;
    // Bit 1 means not collected, 2 flagA and 4 flagB. An uncollected variant with flagB has state
    // 5: masks 1, 4 and 5 match it, while mask 3 fails because 5 & 3 is 1. Mask 0 accepts any live
    // variant, and no mask selects collected ones only.
    const std::int32_t state = (IsSet(variant) ? 0 : 1) + (variant->flagA ? 2 : 0) + (variant->flagB ? 4 : 0);
    return (state & mask) == mask;
}

std::int32_t ObjectNameFlags::CountCollected(bool byCategory, std::int32_t category)
{
    // A negative cache means not counted yet. The total is then reused until the cache is made
    // negative again, so code that changes a collected flag must reset it or get the old number.
    // Counts by category are made afresh on each call.
    if (!byCategory && cachedCollectedTotal >= 0)
        return cachedCollectedTotal;
    std::int32_t count = 0;
    ForEachSetVariant([&](BasePart* variant) {
        if (IsSet(variant) && (!byCategory || variant->variantCategory == category))
            ++count;
    });
    if (!byCategory)
        cachedCollectedTotal = count;
    return count;
}

std::int32_t ObjectNameFlags::GetTypeTotal(std::int32_t category)
{
    // A non-negative entry in the table overrides the real count; a negative entry or a category
    // outside the table falls back to counting.
    if (category >= 0 && category < static_cast<std::int32_t>(std::size(typeTotals)) && typeTotals[category] >= 0)
        return typeTotals[category];
    return GetObjects(category, 0)->Length();
}

plat::do2rur::Array<BasePart*>* ObjectNameFlags::GetObjects(std::int32_t category, std::int32_t mask)
{
    std::vector<BasePart*> found;
    if (category == 0)
    {
        LevelManager* level = Catalogue();
        plat::do2rur::Array<ZizavEngine::GameObject*>* parts = level != nullptr ? LevelPartLibrary::Of(level)->partPrefabs : nullptr;
        // Category 0 means the level's plain part prefabs, which are not tested for state, so a
        // nonzero mask yields an empty array here.
        if (mask == 0)
            for (std::int32_t i = 0; parts != nullptr && i < parts->Length(); ++i)
                if (BasePart* part = PartOf((*parts)[i]))
                    found.push_back(part);
        return ToArray(found);
    }
    ForEachSetVariant([&](BasePart* variant) {
        if (variant->variantCategory == category && MatchesState(variant, mask))
            found.push_back(variant);
    });
    return ToArray(found);
}

// A negative category accepts all categories, which is how GetGroupObjects uses it. The state mask
// plays no part here; only the collected flag can exclude a variant.
plat::do2rur::Array<BasePart*>* ObjectNameFlags::GetGroupObjectsOfType(std::int32_t partType, std::int32_t category, bool onlyUncollected)
{
    std::vector<BasePart*> found;
    if (VariantSet* set = Catalogue() != nullptr ? LevelPartPrefabs(*Catalogue()).GetVariantSet(partType) : nullptr)
        for (std::int32_t i = 0; i < set->get_Count(); ++i)
            if (BasePart* variant = set->GetVariant(i); variant != nullptr && (category < 0 || variant->variantCategory == category) && !(onlyUncollected && IsSet(variant)))
                found.push_back(variant);
    return ToArray(found);
}

plat::do2rur::Array<BasePart*>* ObjectNameFlags::GetGroupObjects(std::int32_t partType, bool onlyUncollected)
{
    return GetGroupObjectsOfType(partType, -1, onlyUncollected);
}

// Category 0 has no special case here, unlike in GetObjects: it counts set variants whose own
// category is 0, not part prefabs.
std::int32_t ObjectNameFlags::CountMatching(std::int32_t category, std::int32_t mask)
{
    std::int32_t count = 0;
    ForEachSetVariant([&](BasePart* variant) {
        if (variant->variantCategory == category && MatchesState(variant, mask))
            ++count;
    });
    return count;
}

BasePart* ObjectNameFlags::PickRandom(std::int32_t category, std::int32_t mask)
{
    plat::do2rur::Array<BasePart*>* list = GetObjects(category, mask);
    // The empty list is ruled out first, as there would be no valid index to draw.
    return list->Length() == 0 ? nullptr : (*list)[ZizavEngine::Random::RandomRangeInt(0, list->Length())];
}

BasePart* ObjectNameFlags::PickRandomFlagB(std::int32_t category, std::int32_t mask)
{
    return PickWithFlag(category, mask, false);
}

BasePart* ObjectNameFlags::PickRandomFlagC(std::int32_t category, std::int32_t mask)
{
    return PickWithFlag(category, mask, true);
}

void ObjectNameFlags::CheckAchievements()
{
    if (!GenericSingleton<AchievementReporter>::IsInstantiated())
        return;
    namespace Achievements = Manifest::Achievements;
    std::int32_t counts[3] = {};
    bool tagged = false;
    // Categories 1 to 3 go to counts 0 to 2, which also index the achievement table. Variants of
    // other categories are neither counted nor searched for the tag.
    for (std::int32_t c = 1; c <= 3; ++c)
    {
        plat::do2rur::Array<BasePart*>* objects = GetObjects(c, 0);
        for (std::int32_t i = 0; i < objects->Length(); ++i)
        {
            BasePart* variant = (*objects)[i];
            if (!IsSet(variant))
                continue;
            ++counts[c - 1];
            // One collected variant with the tag is enough, and the result stays true for the rest
            // of the walk. Missing tag lists and null tags are passed over.
            for (std::int32_t t = 0; variant->tags != nullptr && t < variant->tags->Length(); ++t)
                tagged = tagged || ((*variant->tags)[t] != nullptr && (*variant->tags)[t]->ToUtf8() == Keys::AchievementTag);
        }
    }
    AchievementReporter* reporter = GenericSingleton<AchievementReporter>::GetStoredInstance();
    for (std::int32_t c = 0; c < 3; ++c)
        if (counts[c] >= 1)
            reporter->TryReportProgress(System::String::New(Achievements::kVariantCategoryAchievements[c].id), 100.0, AchievementCountCondition(counts[c]));
    if (tagged)
        reporter->ReportProgress(System::String::New(Achievements::kVariantTagAchievement), 100.0);
}

// A logged-in player's id goes in front of the key, so players sharing a device keep separate
// choices; without a login the key has no prefix and the choice is shared.
std::string ObjectNameFlags::KindCountKey(std::int32_t partType)
{
    std::string player;
    if (BackendClient* client = GameServices::get_BackendClient(); client != nullptr && FacebookLogin::IsLoggedIn())
        player = client->get_PlayerId() + Keys::PlayerKeySuffix;
    return player + Keys::KindCountKeyPart + Keys::PartTypeName(partType);
}

// Stores the index of the chosen variant for the part type, not a tally, and overwrites the
// previous choice.
void ObjectNameFlags::SetKindCount(std::int32_t partType, std::int32_t variantIndex)
{
    SaveSettings::SetIntAndSave(KindCountKey(partType), variantIndex);
}

// Builds its key anew on each call, so a login or logout since SetKindCount can make it read
// another player's entry or the shared one.
std::int32_t ObjectNameFlags::GetKindCount(std::int32_t partType)
{
    // A player started without its settings store (a level scene opened by itself before any
    // boot scene) has no saved choice: the part's own look.
    return SaveSettings::get_IsOpen() ? SaveSettings::GetInt(KindCountKey(partType), 0) : 0;
}
}
