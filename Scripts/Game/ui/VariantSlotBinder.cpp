/*
 * Wires the variant panel's slots to taps and carries out the choice. BindPanel walks the entries,
 * categories and views, enables the colliders of unlocked variants and gives each callback holder
 * an invocation on this component that carries the part type and variant index. A tap then updates
 * the panel and the variant's marks, sends the chosen event, calls the opener's callback and
 * finally tells the host. The wiring is repeated only when the panel's view generation has
 * changed.
 */
#include "Scripts/Game/buildtray/VariantSlotBinder.h"

#include "Content/Manifest/parts/Variants.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/level/LevelPartPrefabs.h"
#include "Scripts/Game/level/VariantSet.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/rewards/RewardProgress.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/ui/MethodInvocation.h"
#include "Scripts/Game/buildtray/PartVariantPanel.h"
#include "Scripts/Game/buildtray/VariantPanelHost.h"

namespace Cobblecart
{
namespace
{
System::Object* Boxed(std::int32_t value)
{
    return plat::do2rur::Box(plat::do2rur::ClassOf<std::int32_t>(), &value);
}
}

void VariantSlotBinder::BindPanel(PartVariantPanel* target, ZizavEngine::Events::ZizavAction<std::int32_t>* chosen)
{
    // Both are taken before the early return, since an opening can bring a different callback even
    // when the slots need no new wiring.
    panel = target;
    onVariantChosen = chosen;
    // The panel builds its slots anew on each opening: a new set is wired once.
    if (bound && boundGeneration == panel->get_ViewGeneration())
        return;
    if (IsAlive(owner))
        if (ZizavEngine::Transform* child = panel->get_transform()->Find(System::String::New(Manifest::Variants::kMarkerChild)); IsAlive(child))
            owner->markerTarget = GetComponentOf<HierarchyNotifier>(child->get_gameObject());
    LevelManager* level = LevelManager::Current();
    for (std::int32_t e = 0; IsAlive(level) && e < panel->get_EntryCount(); ++e)
    {
        const std::int32_t partType = panel->GetEntry(e)->get_PartType();
        for (std::int32_t category = 0; category < PartVariantPanel::kCategoryCount; ++category)
        {
            System::Collections::Generic::List<ZizavEngine::GameObject*>* views = panel->GetViews(partType, category);
            for (std::int32_t v = 0; views != nullptr && v < views->Count(); ++v)
            {
                ZizavEngine::GameObject* view = (*views)[v];
                // A view is matched to its variant by object name; the index found here is what a
                // tap later uses to look the variant up.
                const std::int32_t index = LevelPartPrefabs(*level).GetVariantIndex(partType, view->get_name());
                // Category 0 counts as unlocked without a look at the flags; the others need their
                // variant's flag set.
                const bool unlocked = category == 0 || ObjectNameFlags::IsSet(LevelPartPrefabs(*level).GetSelectedVariant(partType, index));
                if (auto* collider = GetComponentOf<ZizavEngine::Collider>(view); collider != nullptr)
                    collider->set_enabled(unlocked);
                CallbackHolder* holder = GetComponentOf<CallbackHolder>(view);
                if (holder == nullptr)
                    continue;
                // The order has to match the parameters of OnVariantTapped, part type first and
                // index second, and the array holds objects, so both numbers are boxed.
                auto* arguments = plat::do2rur::NewArray<System::Object*>(2);
                (*arguments)[0] = Boxed(partType);
                (*arguments)[1] = Boxed(index);
                holder->Invocation = plat::do2rur::New<MethodInvocation>(static_cast<ZizavEngine::Component*>(this), System::String::New(kTapMethodName), arguments);
            }
        }
    }
    panel->CreateHeaders();
    bound = true;
    boundGeneration = panel->get_ViewGeneration();
}

void VariantSlotBinder::OnVariantTapped(std::int32_t partType, std::int32_t variantIndex)
{
    // The release that ends a drag of the row is no tap.
    if (!IsAlive(panel) || panel->get_DragDistance() > PartVariantPanel::kTapDragLimit)
        return;
    LevelManager* level = LevelManager::Current();
    BasePart* variant = IsAlive(level) ? LevelPartPrefabs(*level).GetSelectedVariant(partType, variantIndex) : nullptr;
    if (variant == nullptr)
        return;
    System::String* name = variant->get_gameObject()->get_name();
    panel->SelectVariant(partType, name);
    panel->PlayVariantSound(partType, name);
    // The mark is set along with the effect, so the effect plays on a variant's first tap and not
    // on later ones.
    if (!ObjectNameFlags::IsRewardMarked(variant))
    {
        panel->PlayUnlockEffect(partType, name);
        ObjectNameFlags::SetRewardMark(variant, true);
    }
    if (ObjectNameFlags::IsMarkedNew(variant))
        ObjectNameFlags::SetNewMark(variant, false);
    ObjectNameFlags::SetKindCount(partType, variantIndex);
    // Sent after the marks and the count are written, so listeners that read them see the new
    // choice.
    TypedEvent<VariantChosenEvent>::Send(VariantChosenEvent {partType, variantIndex});
    if (onVariantChosen != nullptr)
        onVariantChosen->Invoke(partType);
    if (IsAlive(owner))
        owner->AcknowledgeChoice();
}
}
