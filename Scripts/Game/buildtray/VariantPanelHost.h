#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Game/common/BaseBehaviour.h"

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// The build screen's opener of the variant panel: it shows the panel for the part types the
// level's tray offers, holds the building (game state 20) while the panel is open and brings
// the state it found back on close, and shows its marker while one of those part types has a
// new variant.
namespace ZizavEngine
{
class GameObject;
}

namespace Cobblecart
{
class BasePart;
class ContraptionController;
class HierarchyNotifier;
class LevelManager;
class PartVariantPanel;
class VariantPanelHost;
class VariantSlotBinder;
struct LevelStartedEvent;
struct ObjectCollected;
struct PartCellEvent;
struct PartDraggedEvent;
struct PartPositionEvent;

// One opening of the panel: what its close brings back.
class VariantPanelCloseRecord : public System::Object
{
    DO2RUR_CLASS(VariantPanelCloseRecord, System::Object)
public:
    DO2RUR_FIELD(Public, LevelManager*, level)
    DO2RUR_FIELD(Public, std::int32_t, stateToRestore)
    DO2RUR_FIELD(Public, VariantPanelHost*, host)

    void Ctor(VariantPanelHost* owner);
    void OnPanelClosed();
    DO2RUR_END
};

class VariantPanelHost : public BaseBehaviour
{
    DO2RUR_CLASS(VariantPanelHost, BaseBehaviour)
public:
    DO2RUR_FIELD(Public, HierarchyNotifier*, markerTarget)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, newMarker)
    DO2RUR_FIELD(Public, PartVariantPanel*, panel)
    DO2RUR_FIELD(Public, ContraptionController*, contraption)
    DO2RUR_FIELD(Public, VariantSlotBinder*, binder)
    DO2RUR_FIELD(Public, std::int32_t, focusPartType)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<std::int32_t>*, partTypes)
    DO2RUR_FIELD(Public, ZizavEngine::Events::ZizavAction<std::int32_t>*, onVariantChosen)

    void Start() { StartHost(); }
    DO2RUR_METHOD(Start)
    void OnDestroy() { StopHost(); }
    DO2RUR_METHOD(OnDestroy)

    void StartHost();
    void StopHost();
    // After every choice in the panel: the stored callback is spent and the marker target hears.
    void AcknowledgeChoice();
    void EnsurePanel();
    void RefreshFilter();
    void CollectPartTypes(LevelManager* level);
    void RefreshNewMarker();
    bool HasNewVariant();
    // Opens the panel at the focus part's type (or where it was) for the callback, or null.
    void OpenPanel(BasePart* focusPart, ZizavEngine::Events::ZizavAction<std::int32_t>* chosen);
    void ShowPanel();
    // Whether the progress reaches the current level's threshold for the value; true when the
    // level sets none for it.
    bool IsProgressEnough(std::int32_t value);
    DO2RUR_END

private:
    static void OnPartFocused(System::Object* target, const PartDraggedEvent& event);
    static void OnVariantsChanged(System::Object* target, const ObjectCollected& event);
    static void OnLevelStarted(System::Object* target, const LevelStartedEvent& event);
    static void OnPartPlaced(System::Object* target, const PartCellEvent& event);
    static void OnPartRemoved(System::Object* target, const PartPositionEvent& event);
    void OnContraptionChanged() { RefreshFilter(); }
};
}
