/*
 * Every receiver override here reduces to one step: it calls Dispatch with the TriggerEventKind
 * that matches it, so seventeen interfaces share a single walk over one list. The list in
 * m_Triggers is the only state, and Dispatch reaches it through get_triggers, so a trigger with no
 * configuration walks an empty list. Each EventTriggerEntry pairs a kind with a callback, and the
 * event record is passed to that callback as a plain System::Object*.
 */
#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/UI/Events/EventReceivers.h"
#include "Scripts/Engine/UI/Events/EventRecords.h"
#include "Scripts/Engine/UI/UIComponentBase.h"
#include "Scripts/Engine/ZizavEvent.h"

// A component that receives every UI event kind and forwards each to the callbacks configured
// for its kind, in list order.
namespace ZizavEngine::EventSystems
{
// Stored in scenes by number.
enum class TriggerEventKind : std::int32_t
{
    // These numbers are repeated by hand in RegisterEventSystemClasses; a kind added or renumbered
    // here has to change there too.
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    UpdateSelected = 8,
    Select = 9,
    Deselect = 10,
    Move = 11,
    // Numbers 12 to 14 belong to dragging although Drag itself is 5: the numeric order says
    // nothing about the order in which events arrive, so never compare kinds with less-than.
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
    Submit = 15,
    Cancel = 16,
};

// The serializable event of one record argument.
class EventTriggerCallback : public Events::ZizavEvent<System::Object*>
{
    DO2RUR_CLASS(EventTriggerCallback, Events::ZizavEvent<System::Object*>)
    DO2RUR_END
};

class EventTriggerEntry : public System::Object
{
    DO2RUR_CLASS(EventTriggerEntry, System::Object)
public:
    void Ctor()
    {
        // Starts as a click, number 4, rather than PointerEnter, the kind with number 0.
        eventKind = TriggerEventKind::PointerClick;
        // Made up front so that listeners can be added to a new entry at once. Setting the field
        // to null later is allowed and makes Dispatch skip the entry.
        callback = plat::do2rur::New<EventTriggerCallback>();
    }
    DO2RUR_METHOD(Ctor)

    DO2RUR_FIELD(Public, TriggerEventKind, eventKind)
    DO2RUR_FIELD(Public, EventTriggerCallback*, callback)
    DO2RUR_END
};

class EventTrigger : public UIComponentBase,
                     public IPointerEnterReceiver,
                     public IPointerExitReceiver,
                     public IPointerDownReceiver,
                     public IPointerUpReceiver,
                     public IPointerClickReceiver,
                     public IInitializePotentialDragReceiver,
                     public IBeginDragReceiver,
                     public IDragReceiver,
                     public IEndDragReceiver,
                     public IDropReceiver,
                     public IScrollReceiver,
                     public IUpdateSelectedReceiver,
                     public ISelectReceiver,
                     public IDeselectReceiver,
                     public IMoveReceiver,
                     public ISubmitReceiver,
                     public ICancelReceiver
{
    DO2RUR_CLASS(EventTrigger, UIComponentBase)
public:
    using EntryList = System::Collections::Generic::List<EventTriggerEntry*>;

    // Created empty on first read.
    EntryList* get_triggers();
    DO2RUR_METHOD(get_triggers)
    void set_triggers(EntryList* value) { m_Triggers = value; }
    // Keeps the caller's list itself, so later edits by the caller show in the next dispatch.
    // Passing null drops the list, and the next get_triggers creates a new empty one.
    DO2RUR_METHOD(set_triggers)
    // Obsolete (an error): "Please use triggers instead (ZizavUpgradable) -> triggers".
    EntryList* get_delegates() { return get_triggers(); }
    DO2RUR_METHOD(get_delegates)
    void set_delegates(EntryList* value) { set_triggers(value); }
    // Both names work on m_Triggers, so a list set through delegates is the one that triggers
    // returns.
    DO2RUR_METHOD(set_delegates)

    void OnPointerEnter(PointerEventInfo* eventInfo) override { Dispatch(TriggerEventKind::PointerEnter, eventInfo); }
    void OnPointerExit(PointerEventInfo* eventInfo) override { Dispatch(TriggerEventKind::PointerExit, eventInfo); }
    void OnPointerDown(PointerEventInfo* eventInfo) override { Dispatch(TriggerEventKind::PointerDown, eventInfo); }
    void OnPointerUp(PointerEventInfo* eventInfo) override { Dispatch(TriggerEventKind::PointerUp, eventInfo); }
    void OnPointerClick(PointerEventInfo* eventInfo) override { Dispatch(TriggerEventKind::PointerClick, eventInfo); }
    void OnInitializePotentialDrag(PointerEventInfo* eventInfo) override { Dispatch(TriggerEventKind::InitializePotentialDrag, eventInfo); }
    void OnBeginDrag(PointerEventInfo* eventInfo) override { Dispatch(TriggerEventKind::BeginDrag, eventInfo); }
    void OnDrag(PointerEventInfo* eventInfo) override { Dispatch(TriggerEventKind::Drag, eventInfo); }
    void OnEndDrag(PointerEventInfo* eventInfo) override { Dispatch(TriggerEventKind::EndDrag, eventInfo); }
    void OnDrop(PointerEventInfo* eventInfo) override { Dispatch(TriggerEventKind::Drop, eventInfo); }
    void OnScroll(PointerEventInfo* eventInfo) override { Dispatch(TriggerEventKind::Scroll, eventInfo); }
    void OnUpdateSelected(BaseEventInfo* eventInfo) override { Dispatch(TriggerEventKind::UpdateSelected, eventInfo); }
    void OnSelect(BaseEventInfo* eventInfo) override { Dispatch(TriggerEventKind::Select, eventInfo); }
    void OnDeselect(BaseEventInfo* eventInfo) override { Dispatch(TriggerEventKind::Deselect, eventInfo); }
    // The axis record passes as its base type; a listener that needs the move direction has to
    // cast its System::Object* argument back.
    void OnMove(AxisEventInfo* eventInfo) override { Dispatch(TriggerEventKind::Move, eventInfo); }
    void OnSubmit(BaseEventInfo* eventInfo) override { Dispatch(TriggerEventKind::Submit, eventInfo); }
    void OnCancel(BaseEventInfo* eventInfo) override { Dispatch(TriggerEventKind::Cancel, eventInfo); }

    // Null until the first read or set. The field is private but serialized, because the class
    // definition attaches SerializeField to the name "m_Triggers"; a rename must be made in both
    // places.
    DO2RUR_FIELD(Private, EntryList*, m_Triggers)
    DO2RUR_END

protected:
    // Every entry of the kind with a callback, in list order; entries a callback appends wait
    // for the next dispatch.
    void Dispatch(TriggerEventKind kind, BaseEventInfo* eventInfo);
};
}
