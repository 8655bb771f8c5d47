#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/EventFunction.h"
#include "Scripts/Engine/UI/Events/EventReceivers.h"

namespace ZizavEngine
{
class Component;
class GameObject;
class Transform;
}

// Delivers an event to the eligible receivers of one game object, or of the nearest object up
// its hierarchy that has any. A receiver that throws is logged and the others still run; the
// caller never sees the exception. Main thread only; re-entrant (a receiver may dispatch).
namespace ZizavEngine::EventSystems
{
// Calls one receiver (the receiver interface's operation) with a record.
using ReceiverCall = EventFunction<System::Object*>;

class EventDispatch : public System::Object
{
    DO2RUR_CLASS(EventDispatch, System::Object)
public:
    using ReceiverList = System::Collections::Generic::List<System::Object*>;
    using TransformList = System::Collections::Generic::List<Transform*>;
    // Whether a component implements the receiver interface.
    using ImplementsTest = bool (*)(System::Object* component);

    static ReceiverCall* get_pointerEnterCall();
    DO2RUR_METHOD(get_pointerEnterCall)
    static ReceiverCall* get_pointerExitCall();
    DO2RUR_METHOD(get_pointerExitCall)
    static ReceiverCall* get_pointerDownCall();
    DO2RUR_METHOD(get_pointerDownCall)
    static ReceiverCall* get_pointerUpCall();
    DO2RUR_METHOD(get_pointerUpCall)
    static ReceiverCall* get_pointerClickCall();
    DO2RUR_METHOD(get_pointerClickCall)
    static ReceiverCall* get_initializePotentialDragCall();
    DO2RUR_METHOD(get_initializePotentialDragCall)
    static ReceiverCall* get_beginDragCall();
    DO2RUR_METHOD(get_beginDragCall)
    static ReceiverCall* get_dragCall();
    DO2RUR_METHOD(get_dragCall)
    static ReceiverCall* get_endDragCall();
    DO2RUR_METHOD(get_endDragCall)
    static ReceiverCall* get_dropCall();
    DO2RUR_METHOD(get_dropCall)
    static ReceiverCall* get_scrollCall();
    DO2RUR_METHOD(get_scrollCall)
    static ReceiverCall* get_updateSelectedCall();
    DO2RUR_METHOD(get_updateSelectedCall)
    static ReceiverCall* get_selectCall();
    DO2RUR_METHOD(get_selectCall)
    static ReceiverCall* get_deselectCall();
    DO2RUR_METHOD(get_deselectCall)
    static ReceiverCall* get_moveCall();
    DO2RUR_METHOD(get_moveCall)
    static ReceiverCall* get_submitCall();
    DO2RUR_METHOD(get_submitCall)
    static ReceiverCall* get_cancelCall();
    DO2RUR_METHOD(get_cancelCall)

    // True when the target had at least one eligible receiver of T, whether or not the calls
    // succeeded.
    template<class T>
    static bool Execute(GameObject* target, BaseEventInfo* eventInfo, ReceiverCall* call)
    {
        return ExecuteWith(&Implements<T>, target, eventInfo, call);
    }
    // The object of the root's chain (root first) that handled the event, or null.
    template<class T>
    static GameObject* ExecuteUpHierarchy(GameObject* root, BaseEventInfo* eventInfo, ReceiverCall* call)
    {
        return ExecuteUpHierarchyWith(&Implements<T>, root, eventInfo, call);
    }
    // The nearest object from the root up that has an eligible receiver of T, or null.
    template<class T>
    static GameObject* FindReceiver(GameObject* root)
    {
        return FindReceiverWith(&Implements<T>, root);
    }
    template<class T>
    static bool CanReceive(GameObject* target)
    {
        return CanReceiveWith(&Implements<T>, target);
    }
    template<class T>
    static void CollectReceivers(GameObject* target, ReceiverList* results)
    {
        CollectReceiversWith(&Implements<T>, target, results);
    }
    // Implements T; a behaviour only while active and enabled.
    template<class T>
    static bool IsEligibleReceiver(Component* component)
    {
        return IsEligibleWith(&Implements<T>, component);
    }
    // The record as R; an argument error names both types when it is not one.
    template<class R>
    static R* CastEventInfo(BaseEventInfo* eventInfo)
    {
        return static_cast<R*>(CastEventInfoTo(eventInfo, R::StaticClass()));
    }
    static void BuildAncestorChain(GameObject* root, TransformList* chain);
    DO2RUR_METHOD(BuildAncestorChain)

    static bool ExecuteWith(ImplementsTest test, GameObject* target, BaseEventInfo* eventInfo, ReceiverCall* call);
    static GameObject* ExecuteUpHierarchyWith(ImplementsTest test, GameObject* root, BaseEventInfo* eventInfo, ReceiverCall* call);
    static GameObject* FindReceiverWith(ImplementsTest test, GameObject* root);
    static bool CanReceiveWith(ImplementsTest test, GameObject* target);
    static void CollectReceiversWith(ImplementsTest test, GameObject* target, ReceiverList* results);
    static bool IsEligibleWith(ImplementsTest test, Component* component);
    static BaseEventInfo* CastEventInfoTo(BaseEventInfo* eventInfo, plat::do2rur::Class* recordClass);
    DO2RUR_END

private:
    template<class T>
    static bool Implements(System::Object* component)
    {
        return dynamic_cast<T*>(component) != nullptr;
    }
};
}
