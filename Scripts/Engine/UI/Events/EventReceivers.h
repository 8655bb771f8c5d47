/*
 * Declares one interface per UI event, each with a single operation that takes the record of that
 * event. EventDispatch finds implementers with dynamic_cast and calls the operation through a call
 * bound to the same interface and record type.
 */
#pragma once

#include "Platform/ScriptRuntime/Script.h"

namespace ZizavEngine::EventSystems
{
// Forward declarations are enough, because the operations take only pointers to the records.
class BaseEventInfo;
class AxisEventInfo;
class PointerEventInfo;
}

// The receivers of UI events: a component reacts to an event kind by implementing its
// interface. Each derives from the marker IEventReceiver (virtually, so a component may
// implement many).
namespace ZizavEngine::EventSystems
{
// Virtual inheritance leaves one IEventReceiver in a component with several interfaces, so
// converting it to the marker stays unambiguous.
class IEventReceiver
{
    DO2RUR_INTERFACE(IEventReceiver)
    DO2RUR_END
};

// The operation is pure virtual, so a component that names the interface must implement it before
// it can be created.
#define ZIZAV_EVENT_RECEIVER(Interface, Operation, Record) \
    class Interface : public virtual IEventReceiver        \
    {                                                      \
        DO2RUR_INTERFACE(Interface)                        \
    public:                                                \
        virtual void Operation(Record* eventInfo) = 0;     \
        DO2RUR_METHOD(Operation)                           \
        DO2RUR_END                                         \
    };

// The third argument must agree with the record type that EventDispatch binds for the interface:
// pointer events take PointerEventInfo, the move event AxisEventInfo, and selection, submit and
// cancel the plain BaseEventInfo.
ZIZAV_EVENT_RECEIVER(IPointerEnterReceiver, OnPointerEnter, PointerEventInfo)
ZIZAV_EVENT_RECEIVER(IPointerExitReceiver, OnPointerExit, PointerEventInfo)
ZIZAV_EVENT_RECEIVER(IPointerDownReceiver, OnPointerDown, PointerEventInfo)
ZIZAV_EVENT_RECEIVER(IPointerUpReceiver, OnPointerUp, PointerEventInfo)
ZIZAV_EVENT_RECEIVER(IPointerClickReceiver, OnPointerClick, PointerEventInfo)
ZIZAV_EVENT_RECEIVER(IInitializePotentialDragReceiver, OnInitializePotentialDrag, PointerEventInfo)
ZIZAV_EVENT_RECEIVER(IBeginDragReceiver, OnBeginDrag, PointerEventInfo)
ZIZAV_EVENT_RECEIVER(IDragReceiver, OnDrag, PointerEventInfo)
ZIZAV_EVENT_RECEIVER(IEndDragReceiver, OnEndDrag, PointerEventInfo)
ZIZAV_EVENT_RECEIVER(IDropReceiver, OnDrop, PointerEventInfo)
ZIZAV_EVENT_RECEIVER(IScrollReceiver, OnScroll, PointerEventInfo)
ZIZAV_EVENT_RECEIVER(IUpdateSelectedReceiver, OnUpdateSelected, BaseEventInfo)
ZIZAV_EVENT_RECEIVER(ISelectReceiver, OnSelect, BaseEventInfo)
ZIZAV_EVENT_RECEIVER(IDeselectReceiver, OnDeselect, BaseEventInfo)
ZIZAV_EVENT_RECEIVER(IMoveReceiver, OnMove, AxisEventInfo)
ZIZAV_EVENT_RECEIVER(ISubmitReceiver, OnSubmit, BaseEventInfo)
ZIZAV_EVENT_RECEIVER(ICancelReceiver, OnCancel, BaseEventInfo)
#undef ZIZAV_EVENT_RECEIVER
}
