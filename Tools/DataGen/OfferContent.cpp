/*
 * Assembles the reward and offer pieces of the menus and the stage: the reward view, the box
 * library, the slot bar with the ad box, and the mark on the rewards button. The functions share
 * one pattern: make the objects through the kit or the menu authoring, attach a script, then fill
 * its fields with script-side wrappers of those objects. The library's wrapper is the one result
 * handed on through the level catalogue.
 */
#include "Tools/DataGen/services/OfferContent.h"
#include "Tools/DataGen/menus/MenuAuthoringHelpers.h"
#include "Tools/DataGen/levels/ReachPlacementsI.h"

#include "Content/Manifest/services/Offers.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/ads/AdOffers.h"
#include "Scripts/Game/rewards/RewardBoxPickup.h"
#include "Scripts/Game/rewards/RewardBoxSlots.h"
#include "Scripts/Game/rewards/RewardItemView.h"
#include "Scripts/Game/rewards/RewardSlotIndicator.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"

namespace
{
namespace OfferTexts = Manifest::Offers;

// The cast is unchecked and relies on the wrapper of a native GameObject being the script-side
// GameObject type.
ZizavEngine::GameObject* OfferWrap(GameObject& object)
{
    return static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&object));
}

ZizavEngine::Transform* OfferTransformOf(GameObject& object)
{
    return static_cast<ZizavEngine::Transform*>(Scripting::ScriptingWrapperFor(&object.GetTransform()));
}
}

void MakeRewardViewParts(RewardContentKit& kit, GameObject& frame)
{
    GameObject& anchor = kit.make("IconAnchor", Vector3f(0, 0.1f, 0), &frame);
    auto& skeleton = *static_cast<Cobblecart::SkeletonAnimation*>(kit.attach(frame, *Cobblecart::SkeletonAnimation::StaticClass()));
    // Names and lengths are matched by index, so the second appear animation lasts 0.7 seconds. A
    // further animation needs an entry in both lists and a higher count in the two arrays and the
    // loop.
    const char* names[] = {OfferTexts::kAppearAnimationA, OfferTexts::kAppearAnimationB, OfferTexts::kConversionAnimation};
    const float seconds[] = {0.5f, 0.7f, 0.6f};
    skeleton.animationNames = plat::do2rur::NewArray<System::String*>(3);
    skeleton.animationSeconds = plat::do2rur::NewArray<float>(3);
    for (std::int32_t i = 0; i < 3; ++i)
    {
        (*skeleton.animationNames)[i] = System::String::New(names[i]);
        (*skeleton.animationSeconds)[i] = seconds[i];
    }
    auto& view = *static_cast<Cobblecart::RewardItemView*>(kit.attach(frame, *Cobblecart::RewardItemView::StaticClass()));
    view.iconAnchor = OfferTransformOf(anchor);
    view.selector = 2;
}

void MakeRewardLibrary(RewardContentKit& kit, GameObject& holder, Cobblecart::LevelCatalog& catalog)
{
    GameObject& library = kit.make("RewardBoxLibrary", Vector3f(0, 0, 0), &holder);
    auto& prefabs = *static_cast<Cobblecart::RewardBoxPrefabs*>(kit.attach(library, *Cobblecart::RewardBoxPrefabs::StaticClass()));
    // All three sets take the same models, so the catalogue's rewardBoxModels must be assigned
    // before this runs.
    prefabs.firstModels = catalog.rewardBoxModels;
    prefabs.secondModels = catalog.rewardBoxModels;
    prefabs.thirdModels = catalog.rewardBoxModels;
    library.SetActive(false);
    catalog.rewardBoxLibraryPrefab = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&library));
}

void AddRewardsPanelContent(DailyMenuAuthoring& a, GameObject& panel)
{
    GameObject& barObject = a.make(OfferTexts::kSlotBarObject, Vector3f(0, 0.9f, -0.1f), &panel);
    auto& bar = AttachMenuScript<Cobblecart::RewardBoxSlotBar>(a, barObject);
    // The same constant feeds the mark on the rewards button, which keeps the bar and the mark
    // agreed on how many slots there are.
    bar.slotCount = OfferTexts::kSlotCount;
    bar.slotSpacing = 2.2f;
    GameObject& full = a.label("FullIndicator", OfferTexts::kSlotsFullText, Vector3f(0, 1.4f, -0.3f), &barObject, 0.5f, true);
    bar.fullIndicator = OfferWrap(full);
    GameObject& boxObject = a.make(OfferTexts::kAdBoxObject, Vector3f(4.2f, -2.5f, -0.1f), &panel);
    GameObject& model = a.make("Model", Vector3f(0, 0, 0), &boxObject);
    auto& box = AttachMenuScript<Cobblecart::AdRewardBox>(a, boxObject);
    box.modelParent = OfferTransformOf(model);
    AddAdBoxPrompt(a, box);
}

void AddRewardSlotMark(DailyMenuAuthoring& a, GameObject& button)
{
    GameObject& markObject = a.make(OfferTexts::kSlotMarkObject, Vector3f(OfferTexts::kSlotMarkAt[0], OfferTexts::kSlotMarkAt[1], OfferTexts::kSlotMarkAt[2]), &button);
    // The badge is a child, so its size and its 1.2 drop shrink or grow with this scale. Depth
    // keeps a scale of 1, so the badge stays 0.2 in front.
    markObject.GetTransform().SetLocalScale(Vector3f(OfferTexts::kSlotMarkScale, OfferTexts::kSlotMarkScale, 1.0f));
    auto& mark = AttachMenuScript<Cobblecart::RewardSlotIndicator>(a, markObject);
    mark.slotCount = OfferTexts::kSlotCount;
    // Shown only with the icons.
    GameObject& badge = a.label(OfferTexts::kSlotMarkBadge, OfferTexts::kSlotMarkText, Vector3f(0, -1.2f, -0.2f), &markObject, 1.2f, false);
    badge.SetActive(false);
    mark.indicator = OfferWrap(badge);
}
