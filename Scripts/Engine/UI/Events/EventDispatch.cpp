/*
 * Finds the components of a game object that can take an event and calls them in turn. Execution
 * collects the eligible receivers into a pooled list, then invokes the given call on each, and the
 * bound Call function converts the receiver to its interface and the record to its type before
 * running the operation. The upward variants search from the root object through its parents and
 * stop at the first object with an eligible receiver. The calls, the list pool and the ancestor
 * chain are shared static state created by Ready, which must run before they are used.
 */
#include "Scripts/Engine/UI/Events/EventDispatch.h"

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/UI/Events/EventRecords.h"
#include "Scripts/Engine/layout/UIGenerics.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"

#include <string>

namespace ZizavEngine::EventSystems
{
namespace
{
using ReceiverPool = UI::RecyclePool<EventDispatch::ReceiverList*>;

std::string TypeName(System::Object* object);

// A receiver the call cannot convert (a call of another interface than the one collected) is
// refused with an exception naming both types, wrapping the conversion error; dispatch logs it.
[[noreturn]] void RefuseReceiver(System::Object* receiver, plat::do2rur::Class* expected)
{
    const std::string interfaceName = std::string(do2rur_class_get_namespace(expected)) + "." + do2rur_class_get_name(expected);
    // A null receiver is named "null" in both messages, since TypeName accepts null.
    const std::string cast = "Unable to cast object of type '" + TypeName(receiver) + "' to type '" + interfaceName + "'.";
    System::Exception* conversion = plat::do2rur::NewCoreException("System", "InvalidCastException", cast.c_str());
    const std::string message = "Type " + TypeName(receiver) + " expected " + interfaceName + " received.";
    plat::do2rur::Throw(plat::do2rur::New<System::Exception>(System::String::New(message.c_str()), conversion));
}

// Adapts an interface operation to the plain object signature of a ReceiverCall. The receiver is
// converted before the record, so a wrong receiver is the error reported when both are wrong.
// Either refusal leaves by exception, which ExecuteWith logs before it goes on to the next
// receiver.
template<class I, class R, void (I::*Operation)(R*)>
void Call(System::Object* receiver, System::Object* eventInfo)
{
    // Crosses from the object to an interface it may implement; a null receiver gives null here
    // and is refused like an unsuitable one.
    I* typed = dynamic_cast<I*>(receiver);
    if (typed == nullptr)
        RefuseReceiver(receiver, I::StaticClass());
    (typed->*Operation)(EventDispatch::CastEventInfo<R>(static_cast<BaseEventInfo*>(eventInfo)));
}

// Created once, on first use; static data, which the collector scans.
struct Calls
{
    // One call per receiver interface. A new interface needs a field here, a Bind in Ready and a
    // getter.
    ReceiverCall* pointerEnter;
    ReceiverCall* pointerExit;
    ReceiverCall* pointerDown;
    ReceiverCall* pointerUp;
    ReceiverCall* pointerClick;
    ReceiverCall* initializePotentialDrag;
    ReceiverCall* beginDrag;
    ReceiverCall* drag;
    ReceiverCall* endDrag;
    ReceiverCall* drop;
    ReceiverCall* scroll;
    ReceiverCall* updateSelected;
    ReceiverCall* select;
    ReceiverCall* deselect;
    ReceiverCall* move;
    ReceiverCall* submit;
    ReceiverCall* cancel;
};
Calls s_Calls;
// While this is false, the pool and the chain below are still null.
bool s_Ready = false;
ReceiverPool* s_ReceiverListPool = nullptr;
// Refilled by each upward dispatch, nested ones included, so its contents hold only until the next
// one starts.
EventDispatch::TransformList* s_AncestorChain = nullptr;

// Bound as an action of the receiver list pool. CollectReceiversWith only appends, so a reused
// list that was not emptied would deliver an event to the receivers of an earlier one.
void ClearList(EventDispatch::ReceiverList* list)
{
    list->Clear();
}

// Builds the whole shared state on the first request, whichever call is asked for, and afterwards
// only returns it.
const Calls& Ready()
{
    if (!s_Ready)
    {
        // The record type must be the parameter type of the operation, or the template does not
        // match. It also selects the check made at run time: the move call, for example, refuses a
        // PointerEventInfo because it is bound with AxisEventInfo.
        s_Calls.pointerEnter = ReceiverCall::Bind<&Call<IPointerEnterReceiver, PointerEventInfo, &IPointerEnterReceiver::OnPointerEnter>>();
        s_Calls.pointerExit = ReceiverCall::Bind<&Call<IPointerExitReceiver, PointerEventInfo, &IPointerExitReceiver::OnPointerExit>>();
        s_Calls.pointerDown = ReceiverCall::Bind<&Call<IPointerDownReceiver, PointerEventInfo, &IPointerDownReceiver::OnPointerDown>>();
        s_Calls.pointerUp = ReceiverCall::Bind<&Call<IPointerUpReceiver, PointerEventInfo, &IPointerUpReceiver::OnPointerUp>>();
        s_Calls.pointerClick = ReceiverCall::Bind<&Call<IPointerClickReceiver, PointerEventInfo, &IPointerClickReceiver::OnPointerClick>>();
        s_Calls.initializePotentialDrag = ReceiverCall::Bind<&Call<IInitializePotentialDragReceiver, PointerEventInfo, &IInitializePotentialDragReceiver::OnInitializePotentialDrag>>();
        s_Calls.beginDrag = ReceiverCall::Bind<&Call<IBeginDragReceiver, PointerEventInfo, &IBeginDragReceiver::OnBeginDrag>>();
        s_Calls.drag = ReceiverCall::Bind<&Call<IDragReceiver, PointerEventInfo, &IDragReceiver::OnDrag>>();
        s_Calls.endDrag = ReceiverCall::Bind<&Call<IEndDragReceiver, PointerEventInfo, &IEndDragReceiver::OnEndDrag>>();
        s_Calls.drop = ReceiverCall::Bind<&Call<IDropReceiver, PointerEventInfo, &IDropReceiver::OnDrop>>();
        s_Calls.scroll = ReceiverCall::Bind<&Call<IScrollReceiver, PointerEventInfo, &IScrollReceiver::OnScroll>>();
        s_Calls.updateSelected = ReceiverCall::Bind<&Call<IUpdateSelectedReceiver, BaseEventInfo, &IUpdateSelectedReceiver::OnUpdateSelected>>();
        s_Calls.select = ReceiverCall::Bind<&Call<ISelectReceiver, BaseEventInfo, &ISelectReceiver::OnSelect>>();
        s_Calls.deselect = ReceiverCall::Bind<&Call<IDeselectReceiver, BaseEventInfo, &IDeselectReceiver::OnDeselect>>();
        s_Calls.move = ReceiverCall::Bind<&Call<IMoveReceiver, AxisEventInfo, &IMoveReceiver::OnMove>>();
        s_Calls.submit = ReceiverCall::Bind<&Call<ISubmitReceiver, BaseEventInfo, &ISubmitReceiver::OnSubmit>>();
        s_Calls.cancel = ReceiverCall::Bind<&Call<ICancelReceiver, BaseEventInfo, &ICancelReceiver::OnCancel>>();
        s_ReceiverListPool = plat::do2rur::New<ReceiverPool>(static_cast<ReceiverPool::Action*>(nullptr), ReceiverPool::Action::Bind<&ClearList>());
        s_AncestorChain = plat::do2rur::New<EventDispatch::TransformList>();
        // Gives the chain room for 30 transforms up front, so usual depths need no growth while it
        // is filled; its count stays 0.
        s_AncestorChain->_items = plat::do2rur::NewArray<Transform*>(30);
        // Set last, so that an exception in the steps above leaves the flag false and the next
        // request builds everything again.
        s_Ready = true;
    }
    return s_Calls;
}

// The full name of the object's runtime class, for error messages.
std::string TypeName(System::Object* object)
{
    if (object == nullptr)
        return "null";
    plat::do2rur::Class* klass = object->do2rurClass;
    const std::string space = do2rur_class_get_namespace(klass);
    // A class without a namespace gets no leading dot: "System" and "String" give "System.String",
    // an empty namespace and "Foo" give "Foo".
    return space.empty() ? std::string(do2rur_class_get_name(klass)) : space + "." + do2rur_class_get_name(klass);
}
}

// These getters return the same call object each time, and the first one used creates all of them
// through Ready.
ReceiverCall* EventDispatch::get_pointerEnterCall() { return Ready().pointerEnter; }
ReceiverCall* EventDispatch::get_pointerExitCall() { return Ready().pointerExit; }
ReceiverCall* EventDispatch::get_pointerDownCall() { return Ready().pointerDown; }
ReceiverCall* EventDispatch::get_pointerUpCall() { return Ready().pointerUp; }
ReceiverCall* EventDispatch::get_pointerClickCall() { return Ready().pointerClick; }
ReceiverCall* EventDispatch::get_initializePotentialDragCall() { return Ready().initializePotentialDrag; }
ReceiverCall* EventDispatch::get_beginDragCall() { return Ready().beginDrag; }
ReceiverCall* EventDispatch::get_dragCall() { return Ready().drag; }
ReceiverCall* EventDispatch::get_endDragCall() { return Ready().endDrag; }
ReceiverCall* EventDispatch::get_dropCall() { return Ready().drop; }
ReceiverCall* EventDispatch::get_scrollCall() { return Ready().scroll; }
ReceiverCall* EventDispatch::get_updateSelectedCall() { return Ready().updateSelected; }
ReceiverCall* EventDispatch::get_selectCall() { return Ready().select; }
ReceiverCall* EventDispatch::get_deselectCall() { return Ready().deselect; }
ReceiverCall* EventDispatch::get_moveCall() { return Ready().move; }
ReceiverCall* EventDispatch::get_submitCall() { return Ready().submit; }
ReceiverCall* EventDispatch::get_cancelCall() { return Ready().cancel; }

// Applies the interface test first and the enabled state second. A null component fails the
// Implements test and so is not eligible.
bool EventDispatch::IsEligibleWith(ImplementsTest test, Component* component)
{
    if (!test(component))
        return false;
    // Only behaviours have an enabled state to ask for; another kind of component is eligible as
    // soon as it implements the interface.
    if (auto* behaviour = plat::do2rur::As<Behaviour>(component))
        return behaviour->get_isActiveAndEnabled();
    return true;
}

// Appends the eligible receivers of the target to the results, in the order the component query
// returns them. Entries already in the list are kept, so the caller must pass an empty list to get
// only this target's receivers.
void EventDispatch::CollectReceiversWith(ImplementsTest test, GameObject* target, ReceiverList* results)
{
    // Checked before the target, so a null list is an error even when there is nothing to collect.
    if (results == nullptr)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentException", "Results array is null"));
    // A missing or inactive target adds nothing and is not an error.
    if (!ZizavEngine::Object::op_Implicit(target) || !target->get_activeInHierarchy())
        return;
    using ComponentPool = UI::ListRecyclePool<System::Object*>;
    ReceiverList* components = ComponentPool::Get();
    target->GetComponentsInternal(SystemTypeOfClass(Component::StaticClass()), false, false, true, false, components);
    for (std::int32_t i = 0; i < components->Count(); ++i)
    {
        // The cast is unchecked and relies on the query above asking for the Component type.
        auto* component = static_cast<Component*>((*components)[i]);
        if (IsEligibleWith(test, component))
            results->Add(component);
    }
    ComponentPool::Release(components);
}

// Fixes the list of receivers before the first call. A receiver that disables a later one
// therefore does not keep that one from being called, because eligibility is not tested again.
bool EventDispatch::ExecuteWith(ImplementsTest test, GameObject* target, BaseEventInfo* eventInfo, ReceiverCall* call)
{
    Ready();
    // Held until the last call has returned, so that a nested dispatch works on a different list.
    ReceiverList* receivers = s_ReceiverListPool->Get();
    CollectReceiversWith(test, target, receivers);
    for (std::int32_t i = 0; i < receivers->Count(); ++i)
    {
        try
        {
            // The try block surrounds a single call, which is what lets the loop continue after a
            // receiver throws.
            plat::do2rur::Ref<ReceiverCall>(call)->Invoke((*receivers)[i], eventInfo);
        }
        catch (const plat::do2rur::ManagedException& e)
        {
            Debug::LogException(e.Get());
        }
    }
    // Read before the release, since the list then belongs to the pool, which may empty it.
    // Receivers that threw are counted too.
    const std::int32_t count = receivers->Count();
    s_ReceiverListPool->Release(receivers);
    return count > 0;
}

// Replaces the chain's contents with the root's transform followed by its parents, nearest first.
// A missing root leaves the chain empty, not stale.
void EventDispatch::BuildAncestorChain(GameObject* root, TransformList* chain)
{
    plat::do2rur::Ref<TransformList>(chain)->Clear();
    if (!ZizavEngine::Object::op_Implicit(root))
        return;
    for (Transform* t = root->get_transform(); ZizavEngine::Object::op_Implicit(t); t = t->get_parent())
        chain->Add(t);
}

// Takes the chain before any receiver runs. If the root has no eligible receiver and its parent
// has one, the parent is called and returned, and the objects above it are not tried.
GameObject* EventDispatch::ExecuteUpHierarchyWith(ImplementsTest test, GameObject* root, BaseEventInfo* eventInfo, ReceiverCall* call)
{
    Ready();
    BuildAncestorChain(root, s_AncestorChain);
    for (std::int32_t i = 0; i < s_AncestorChain->Count(); ++i)
    {
        // Kept here: a nested dispatch refills the shared chain.
        GameObject* handler = (*s_AncestorChain)[i]->get_gameObject();
        // The loop goes on only when no receiver was called, so a nested dispatch cannot have
        // changed the chain that the next step reads.
        if (ExecuteWith(test, handler, eventInfo, call))
            return handler;
    }
    return nullptr;
}

// Uses the same collection as ExecuteWith but calls nobody, so both agree on which objects can
// take an event.
bool EventDispatch::CanReceiveWith(ImplementsTest test, GameObject* target)
{
    Ready();
    ReceiverList* receivers = s_ReceiverListPool->Get();
    CollectReceiversWith(test, target, receivers);
    const std::int32_t count = receivers->Count();
    s_ReceiverListPool->Release(receivers);
    return count != 0;
}

// Walks the parents directly instead of filling the shared chain, so a search made inside a
// receiver leaves a running dispatch undisturbed.
GameObject* EventDispatch::FindReceiverWith(ImplementsTest test, GameObject* root)
{
    if (!ZizavEngine::Object::op_Implicit(root))
        return nullptr;
    for (Transform* t = root->get_transform(); ZizavEngine::Object::op_Implicit(t); t = t->get_parent())
    {
        GameObject* candidate = t->get_gameObject();
        if (CanReceiveWith(test, candidate))
            return candidate;
    }
    return nullptr;
}

// Returns the same pointer once its class is checked; CastEventInfo depends on this for its
// unchecked static_cast.
BaseEventInfo* EventDispatch::CastEventInfoTo(BaseEventInfo* eventInfo, plat::do2rur::Class* recordClass)
{
    if (eventInfo == nullptr)
        plat::do2rur::RaiseNullReference();
    // The class itself passes as well as classes derived from it: a PointerEventInfo is accepted
    // as PointerEventInfo and as BaseEventInfo, but not as AxisEventInfo.
    if (!plat::do2rur::IsSubclassOf(eventInfo->do2rurClass, recordClass, false))
    {
        const std::string message = "Invalid type: " + TypeName(eventInfo) + " passed to event expecting " + do2rur_class_get_namespace(recordClass) + "." + do2rur_class_get_name(recordClass);
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentException", message.c_str()));
    }
    return eventInfo;
}
}
