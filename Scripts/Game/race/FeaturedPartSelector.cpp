/*
 * Asks the backend for the season's seed and draws the featured part from it. A request starts on
 * waking, when a backend becomes ready or on Reset, and requestRunning keeps a second one from
 * going out meanwhile. The answer passes through a static callback to OnSeedData and, if it is a
 * whole number, to Choose.
 */
#include "Scripts/Game/race/FeaturedPartSelector.h"

#include "Content/Manifest/levels/CakeRace.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/common/CachedBehaviour.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/race/CakeRaceMode.h"
#include "Scripts/Game/race/RaceHelpers.h"

namespace Cobblecart
{
void FeaturedPartSelector::Awake()
{
    // Each backend that becomes ready is asked (a request already out is not repeated).
    CakeRaceBackend::add_Ready(this, &FeaturedPartSelector::OnBackendReady);
    // A backend that is ready by now is asked at once, without waiting for the next ready signal.
    if (CakeRaceBackend::get_IsReady())
        RequestSeed();
    GenericSingleton<FeaturedPartSelector>::SetPersistentInstance(this);
}

void FeaturedPartSelector::OnDestroy()
{
    CakeRaceBackend::remove_Ready(this, &FeaturedPartSelector::OnBackendReady);
}

void FeaturedPartSelector::OnBackendReady(System::Object* target)
{
    // The target may have been destroyed since it was registered, so it is checked before use.
    if (auto* selector = plat::do2rur::As<FeaturedPartSelector>(target); IsAlive(selector))
        selector->RequestSeed();
}

void FeaturedPartSelector::RequestSeed()
{
    CakeRaceBackend* backend = CakeRaceBackend::get_Current();
    if (requestRunning || backend == nullptr)
        return;
    // Set before the request goes out: if the answer came during the call, setting it afterwards
    // would block later requests.
    requestRunning = true;
    backend->RequestUserData(Manifest::CakeRace::kFeaturedSeedKey, this, &FeaturedPartSelector::OnSeedAnswer);
}

void FeaturedPartSelector::Reset()
{
    featuredPartType = -1;
    featuredCustomIndex = 0;
    RequestSeed();
}

void FeaturedPartSelector::OnSeedAnswer(System::Object* target, const std::string* text)
{
    if (auto* selector = plat::do2rur::As<FeaturedPartSelector>(target); IsAlive(selector))
        selector->OnSeedData(text);
}

void FeaturedPartSelector::OnSeedData(const std::string* text)
{
    // Cleared before the text is looked at, so a missing or unreadable answer still allows another
    // request.
    requestRunning = false;
    std::int32_t parsed = 0;
    if (text != nullptr && RaceHelpers::ParseWhole(*text, parsed))
        Choose(parsed);
}

void FeaturedPartSelector::Choose(std::int32_t newSeed)
{
    const ZizavEngine::Random::State saved = ZizavEngine::Random::get_state();
    seed = newSeed;
    ZizavEngine::Random::InitState(newSeed);
    // The tier is drawn first and the part second. This order and the catalogue's order must stay
    // the same, or one seed would give different parts.
    const std::int32_t tier = ZizavEngine::Random::Range(0, kTierCount);
    // The catalogue's reward parts of the tier (their category), in catalogue order.
    auto* candidates = plat::do2rur::New<System::Collections::Generic::List<BasePart*>>();
    if (LevelCatalog* catalogue = CachedBehaviour::get_sceneRef4(); IsAlive(catalogue) && catalogue->rewardParts != nullptr)
        for (std::int32_t i = 0; i < catalogue->rewardParts->Length(); ++i)
        {
            // A part without a category entry counts as 0: with five parts and three categories,
            // the last two belong to tier 0.
            const std::int32_t category = catalogue->rewardPartCategories != nullptr && i < catalogue->rewardPartCategories->Length() ? (*catalogue->rewardPartCategories)[i] : 0;
            ZizavEngine::GameObject* prefab = (*catalogue->rewardParts)[i];
            if (category != tier || !IsAlive(prefab))
                continue;
            if (BasePart* part = GetComponentOf<BasePart>(prefab))
                candidates->Add(part);
        }
    // With no candidate in the tier the part chosen before stays, yet the listeners below are
    // still called.
    if (candidates->Count() > 0)
    {
        BasePart* chosen = (*candidates)[ZizavEngine::Random::Range(0, candidates->Count())];
        SetFeaturedPart(chosen->partType, chosen->customPartIndex);
    }
    if (onChosen != nullptr)
        onChosen->Invoke();
    // Restored after the listeners ran, so random numbers they draw do not shift the shared
    // sequence either.
    ZizavEngine::Random::set_state(saved);
}

void FeaturedPartSelector::SetFeaturedPart(std::int32_t partType, std::int32_t customIndex)
{
    featuredPartType = partType;
    featuredCustomIndex = customIndex;
}
}
