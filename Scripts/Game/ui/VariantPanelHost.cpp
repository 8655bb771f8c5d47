/*
 * Connects the variant panel to the level being built: it gathers the part types the tray offers,
 * filters the panel to them, and keeps the new-variant marker up to date. StartHost finds the
 * machine and subscribes to the events, and StopHost has to undo the same subscriptions. ShowPanel
 * blocks edits, switches the game state and hands the panel a close record, whose callback puts
 * both back. The part type list serves the filter and the marker alike and stays null until there
 * is a build screen to read.
 */
#include "Scripts/Game/buildtray/VariantPanelHost.h"
#include "Scripts/Game/level/LevelSetup.h"

#include "Content/Manifest/parts/Variants.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/contraption/BuildScreenEvents.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/contraption/PartCounter.h"
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelCatalogue.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Game/rewards/RewardProgress.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/buildtray/PartVariantPanel.h"
#include "Scripts/Game/buildtray/VariantSlotBinder.h"

namespace Cobblecart
{
namespace
{
using IntList = System::Collections::Generic::List<std::int32_t>;

bool Contains(IntList* list, std::int32_t value)
{
    for (std::int32_t i = 0; i < list->Count(); ++i)
        if ((*list)[i] == value)
            return true;
    return false;
}

LevelManager* SceneLevel()
{
    return plat::do2rur::As<LevelManager>(ZizavEngine::Object::FindObjectOfType(TypeOfClass<LevelManager>()));
}
}

void VariantPanelCloseRecord::Ctor(VariantPanelHost* owner)
{
    host = owner;
    // ShowPanel overwrites this default with the level's own state whenever it finds a level.
    stateToRestore = GameState::Building;
}

void VariantPanelCloseRecord::OnPanelClosed()
{
    // With the host destroyed nothing is undone, as the machine to unblock and the marker are
    // reached through it.
    if (!IsAlive(host))
        return;
    if (IsAlive(host->contraption))
        host->contraption->SetInteractionBlocked(false);
    if (IsAlive(level))
        level->SetGameState(stateToRestore);
    // Taps in the panel can clear new marks, so the marker is worked out again on closing.
    host->RefreshNewMarker();
}

void VariantPanelHost::StartHost()
{
    contraption = plat::do2rur::As<ContraptionController>(ZizavEngine::Object::FindObjectOfType(TypeOfClass<ContraptionController>()));
    TypedEvent<PartDraggedEvent>::AddListener(this, &VariantPanelHost::OnPartFocused);
    TypedEvent<ObjectCollected>::AddListener(this, &VariantPanelHost::OnVariantsChanged);
    EnsurePanel();
    RefreshNewMarker();
    // The level makes its machine and tray as it starts, maybe after this start.
    TypedEvent<LevelStartedEvent>::AddListener(this, &VariantPanelHost::OnLevelStarted);
    TypedEvent<PartCellEvent>::AddListener(this, &VariantPanelHost::OnPartPlaced);
    TypedEvent<PartPositionEvent>::AddListener(this, &VariantPanelHost::OnPartRemoved);
}

void VariantPanelHost::StopHost()
{
    TypedEvent<LevelStartedEvent>::RemoveListener(this, &VariantPanelHost::OnLevelStarted);
    TypedEvent<PartCellEvent>::RemoveListener(this, &VariantPanelHost::OnPartPlaced);
    TypedEvent<PartPositionEvent>::RemoveListener(this, &VariantPanelHost::OnPartRemoved);
    TypedEvent<PartDraggedEvent>::RemoveListener(this, &VariantPanelHost::OnPartFocused);
    TypedEvent<ObjectCollected>::RemoveListener(this, &VariantPanelHost::OnVariantsChanged);
}

// Clears only the host's copy of the callback. The binder keeps its own until the next BindPanel,
// so a second tap in the same opening still invokes it, while a later ShowPanel without OpenPanel
// binds none.
void VariantPanelHost::AcknowledgeChoice()
{
    onVariantChosen = nullptr;
    if (IsAlive(markerTarget))
        markerTarget->NotifyRoot();
}

void VariantPanelHost::EnsurePanel()
{
    if (IsAlive(panel))
        return;
    panel = PartVariantPanel::get_Instance();
    if (panel == nullptr)
        return;
    // The panel goes under the host's grandparent, beside the host's parent; if the host has no
    // live parent, the panel gets none either.
    ZizavEngine::Transform* parent = get_transform()->get_parent();
    panel->get_transform()->set_parent(IsAlive(parent) ? parent->get_parent() : nullptr);
    panel->Close();
    // Without a build screen the list is still null after this, and ShowPanel collects again
    // before opening.
    if (partTypes == nullptr)
        CollectPartTypes(SceneLevel());
    panel->SetFilter(partTypes);
}

void VariantPanelHost::RefreshFilter()
{
    CollectPartTypes(SceneLevel());
    if (IsAlive(panel))
        panel->SetFilter(partTypes);
}

void VariantPanelHost::CollectPartTypes(LevelManager* level)
{
    // Before the level has made its build screen there is nothing to collect yet.
    PartTrayController* tray = IsAlive(level) ? LevelSetup::Of(level)->GetBuildScreen() : nullptr;
    if (!IsAlive(tray))
        return;
    // The old list is replaced only once a tray is known, so a call without a build screen keeps
    // the last result. Regular entries are added as they come, bonus entries only when their type
    // is not yet listed: regular types 3 and 5 with bonus types 5 and 8 give 3, 5, 8.
    partTypes = plat::do2rur::New<IntList>();
    for (std::int32_t i = 0; i < tray->GetEntryCount(); ++i)
        if (PartCounter* entry = tray->GetEntry(i); entry != nullptr && IsAlive(entry->part))
            partTypes->Add(entry->part->partType);
    for (std::int32_t i = 0; i < tray->GetBonusEntryCount(); ++i)
        if (PartCounter* entry = tray->GetBonusEntry(i); entry != nullptr && IsAlive(entry->part) && !Contains(partTypes, entry->part->partType))
            partTypes->Add(entry->part->partType);
}

void VariantPanelHost::RefreshNewMarker()
{
    if (IsAlive(newMarker))
        newMarker->SetActive(HasNewVariant());
}

bool VariantPanelHost::HasNewVariant()
{
    // A null list means nothing was collected yet, so the general query answers; an empty list
    // skips the loop and gives false.
    if (partTypes == nullptr)
        return ObjectNameFlags::HasNewObjects();
    for (std::int32_t i = 0; i < partTypes->Count(); ++i)
    {
        plat::do2rur::Array<BasePart*>* variants = ObjectNameFlags::GetGroupObjects((*partTypes)[i], false);
        for (std::int32_t v = 0; variants != nullptr && v < variants->Length(); ++v)
            if (ObjectNameFlags::IsMarkedNew((*variants)[v]))
                return true;
    }
    return false;
}

void VariantPanelHost::OpenPanel(BasePart* focusPart, ZizavEngine::Events::ZizavAction<std::int32_t>* chosen)
{
    onVariantChosen = chosen;
    // Without a live focus part, the type remembered from the last drag stays in force.
    if (IsAlive(focusPart))
        focusPartType = focusPart->partType;
    ShowPanel();
}

void VariantPanelHost::ShowPanel()
{
    // A fresh record per opening keeps the state to restore tied to that opening.
    auto* record = plat::do2rur::New<VariantPanelCloseRecord>(this);
    // The machine takes no edits while the panel is over it.
    if (IsAlive(contraption))
        contraption->SetInteractionBlocked(true);
    if (!IsAlive(panel))
        EnsurePanel();
    if (!IsAlive(panel))
        return;
    if (partTypes == nullptr)
        RefreshFilter();
    LevelManager* level = SceneLevel();
    record->level = level;
    if (IsAlive(level))
    {
        // The state has to be read before it is replaced, or closing would bring back
        // PartVariants.
        record->stateToRestore = level->get_GameState();
        level->SetGameState(GameState::PartVariants);
    }
    panel->SetFocusPartType(focusPartType);
    panel->Open(ZizavEngine::Events::ZizavAction<>::Bind<&VariantPanelCloseRecord::OnPanelClosed>(record));
    if (!IsAlive(binder))
    {
        // The binder is made once and reused. Its owner is set before BindPanel runs, because
        // BindPanel stores the marker target on the owner.
        binder = AddComponentTo<VariantSlotBinder>(get_gameObject());
        binder->owner = this;
    }
    // Binding follows Open because it walks the slots that opening builds.
    binder->BindPanel(panel, onVariantChosen);
    // The focus serves one opening; a later one starts from 0 unless a drag or OpenPanel sets it
    // again.
    focusPartType = 0;
}

// Compares progress plus bonus with the threshold listed for the value in the current level's
// record. With keys {2, 5} and thresholds {10, 30}, value 5 passes at 18 + 12 = 30 and fails at
// 29. A value that is not listed, or a level without a record, passes.
bool VariantPanelHost::IsProgressEnough(std::int32_t value)
{
    const std::int32_t total = GameProgress::GetProgressTotal() + GameProgress::GetBonusCounter();
    LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::IsInstantiated() ? GenericSingleton<LevelFlowManager>::GetInstance() : nullptr;
    LevelCatalogue* catalogue = LevelCatalogue::OfFlow();
    ExtraRecord* record = catalogue != nullptr ? catalogue->FindExtraRecord(flow->GetCurrentLevelName()) : nullptr;
    // A key without its threshold sets none.
    const std::int32_t entries = record != nullptr && record->thresholdKeys != nullptr && record->thresholds != nullptr ? std::min(record->thresholdKeys->Length(), record->thresholds->Length()) : 0;
    for (std::int32_t i = 0; i < entries; ++i)
        if ((*record->thresholdKeys)[i] == value)
            return total >= (*record->thresholds)[i];
    return true;
}

// The listeners are static, so the host arrives as the target and is checked first; an event that
// reaches a destroyed host does nothing.
void VariantPanelHost::OnPartFocused(System::Object* target, const PartDraggedEvent& event)
{
    if (auto* self = plat::do2rur::As<VariantPanelHost>(target); IsAlive(self))
        self->focusPartType = event.partType;
}

void VariantPanelHost::OnVariantsChanged(System::Object* target, const ObjectCollected&)
{
    if (auto* self = plat::do2rur::As<VariantPanelHost>(target); IsAlive(self))
        self->RefreshNewMarker();
}

void VariantPanelHost::OnLevelStarted(System::Object* target, const LevelStartedEvent&)
{
    if (auto* self = plat::do2rur::As<VariantPanelHost>(target); IsAlive(self))
    {
        self->OnContraptionChanged();
        self->RefreshNewMarker();
    }
}

void VariantPanelHost::OnPartPlaced(System::Object* target, const PartCellEvent&)
{
    if (auto* self = plat::do2rur::As<VariantPanelHost>(target); IsAlive(self))
        self->OnContraptionChanged();
}

void VariantPanelHost::OnPartRemoved(System::Object* target, const PartPositionEvent&)
{
    if (auto* self = plat::do2rur::As<VariantPanelHost>(target); IsAlive(self))
        self->OnContraptionChanged();
}
}
