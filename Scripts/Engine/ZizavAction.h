#pragma once

#include <cstdint>
#include <type_traits>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/Script.h"

namespace System
{
class AsyncCallback;
class IAsyncResult;
}

namespace plat::do2rur
{
struct Method;
} // namespace plat::do2rur

// ZizavEngine.Events.ZizavAction and ZizavAction<T0 .. T3>: typed callables that return
// nothing. A callable is a target (null for a free function), a method and its entry point,
// and a link to the callables combined before it; combining and removing make new callables,
// so a callable never changes once made. The method is a script method found by reflection
// (its metadata record) or a C++ function of script code (its entry point); either serves as
// the method's identity. A .cpp that registers a closed form includes GenericDefinitions.h.
namespace ZizavEngine::Events
{
namespace detail
{
// The pointer the runtime's invocation takes for an argument: references as the object,
// values by address.
template<class T>
void* InvokeArgument(T& value)
{
    if constexpr (std::is_pointer_v<T>)
        return const_cast<void*>(static_cast<const void*>(value));
    else
        return &value;
}

// An argument as the asynchronous request keeps it: values boxed, references as they are.
template<class T>
System::Object* BoxArgument(T& value)
{
    if constexpr (!std::is_pointer_v<T>)
        return plat::do2rur::Box(plat::do2rur::ClassOf<T>(), &value);
    else if constexpr (std::is_base_of_v<System::Object, std::remove_pointer_t<T>>)
        return value;
    else if constexpr (requires { value->AsObject(); })
        return value != nullptr ? value->AsObject() : nullptr;
    else
        return dynamic_cast<System::Object*>(value);
}

[[noreturn]] void RaiseIncompatibleMethod();
[[noreturn]] void RaiseNullArgument(const char* name);
// ArgumentNullException without a method, ArgumentException when it takes another number of
// parameters or is an instance method without a target (or a static one with a target).
void RequireFittingMethod(plat::do2rur::Method* method, std::uint32_t parameterCount, bool hasTarget);
// Runs a script method found by reflection; its exception propagates.
void InvokeReflected(plat::do2rur::Method* method, System::Object* target, void** params);
// The request of BeginInvoke: made first, then `call(context)` runs at once and what it raised
// is kept for EndInvoke; the callback then runs with the completed request.
System::IAsyncResult* InvokeAsync(System::Object* action, System::Array* arguments, System::AsyncCallback* callback, System::Object* state, void (*call)(void* context),
    void* context);
// Runs the callable `context` points at.
template<class F>
void RunCallable(void* context)
{
    (*static_cast<F*>(context))();
}
// Raises what the request's call raised, once it is this action's request (AsyncResult::End).
void EndInvoke(System::IAsyncResult* result, System::Object* action);

// What every ZizavAction holds and does whatever it takes: its fields, combining and removing.
// A plain C++ base (the script class's base is MulticastDelegate), compiled once rather than
// once per argument list; each action registers the fields as its own.
class ActionCalls : public System::MulticastDelegate
{
public:
    // Of the callable combined last.
    System::Object* get_Target() const { return m_Target; }
    const void* get_Method() const { return m_Method.m_value; }
    // Same target, method and entry point (the links are not compared).
    bool SameCall(const ActionCalls* other) const;

    System::Object* m_Target;
    System::IntPtr m_Method;
    System::IntPtr m_Entry;
    ActionCalls* m_Previous;

protected:
    static ActionCalls* MakeCall(plat::do2rur::Class* klass, System::Object* target, const void* method, void* entry);
    static ActionCalls* CopyCall(ActionCalls* call, ActionCalls* previous);
    // The single callables, the one combined first at index 0, in an array of elementClass.
    static System::Array* FlattenCalls(ActionCalls* action, plat::do2rur::Class* elementClass);
    // As ZizavAction's Combine and Remove; elementClass is the action's, for the arrays they fill.
    static ActionCalls* CombineCalls(ActionCalls* a, ActionCalls* b, plat::do2rur::Class* elementClass);
    static ActionCalls* RemoveCalls(ActionCalls* source, ActionCalls* value, plat::do2rur::Class* elementClass);
};
}

template<class... A>
class ZizavAction : public detail::ActionCalls
{
    DO2RUR_CLASS(ZizavAction, System::MulticastDelegate)
public:
    using Entry = void (*)(ZizavAction* self, A... args);

    // A member function of a script class, called on the target.
    template<auto F, class C>
    static ZizavAction* Bind(C* target)
    {
        return Make(target, reinterpret_cast<const void*>(&CallMember<F, C>), &CallMember<F, C>);
    }
    // A free or static function.
    template<void (*F)(A...)>
    static ZizavAction* Bind()
    {
        return Make(nullptr, reinterpret_cast<const void*>(&CallFree<F>), &CallFree<F>);
    }
    // A script method found by reflection, called on the target (virtually). Raises
    // ArgumentNullException without a method, ArgumentException when its parameters do not fit.
    static ZizavAction* ForMethod(System::Object* target, plat::do2rur::Method* method)
    {
        detail::RequireFittingMethod(method, sizeof...(A), target != nullptr);
        return Make(target, method, &CallReflected);
    }

    // The callables combined before this one first, then this one; nothing is caught.
    void Invoke(A... args)
    {
        if (m_Previous != nullptr)
            static_cast<ZizavAction*>(m_Previous)->Invoke(args...);
        reinterpret_cast<Entry>(m_Entry.m_value)(this, args...);
    }
    DO2RUR_METHOD(Invoke)

    // The call is made at once; its exception is kept for EndInvoke, and the callback then runs
    // with the completed request.
    System::IAsyncResult* BeginInvoke(A... args, System::AsyncCallback* callback, System::Object* state)
    {
        auto* arguments = plat::do2rur::NewArray<System::Object*>(static_cast<std::int32_t>(sizeof...(A)));
        [[maybe_unused]] std::int32_t next = 0;
        ((arguments->Data()[next++] = detail::BoxArgument(args)), ...);
        auto call = [&] { Invoke(args...); };
        return detail::InvokeAsync(this, arguments->AsObject(), callback, state, &detail::RunCallable<decltype(call)>, &call);
    }
    DO2RUR_METHOD(BeginInvoke)
    void EndInvoke(System::IAsyncResult* result) { detail::EndInvoke(result, this); }
    DO2RUR_METHOD(EndInvoke)

    // b's callables after a's; either may be null.
    static ZizavAction* Combine(ZizavAction* a, ZizavAction* b) { return static_cast<ZizavAction*>(CombineCalls(a, b, StaticClass())); }
    // The source without the last run of callables equal to value's; the source itself when
    // there is none, null when nothing is left.
    static ZizavAction* Remove(ZizavAction* source, ZizavAction* value) { return static_cast<ZizavAction*>(RemoveCalls(source, value, StaticClass())); }

    DO2RUR_BASE_FIELD(Private, System::Object*, m_Target)
    DO2RUR_BASE_FIELD(Private, System::IntPtr, m_Method)
    DO2RUR_BASE_FIELD(Private, System::IntPtr, m_Entry)
    DO2RUR_BASE_FIELD(Private, ZizavAction*, m_Previous)
    DO2RUR_END

protected:
    static ZizavAction* Make(System::Object* target, const void* method, Entry entry) { return MakeOf(StaticClass(), target, method, entry); }
    // A callable of a derived class keeps its class through combining and removing.
    static ZizavAction* MakeOf(plat::do2rur::Class* klass, System::Object* target, const void* method, Entry entry)
    {
        return static_cast<ZizavAction*>(MakeCall(klass, target, method, reinterpret_cast<void*>(entry)));
    }
    static ZizavAction* Copy(ZizavAction* call, ZizavAction* previous) { return static_cast<ZizavAction*>(CopyCall(call, previous)); }
    // The single callables, the one combined first at index 0.
    static plat::do2rur::Array<ZizavAction*>* Flatten(ZizavAction* action)
    {
        return plat::do2rur::Array<ZizavAction*>::Of(FlattenCalls(action, StaticClass()));
    }

    template<auto F, class C>
    static void CallMember(ZizavAction* self, A... args)
    {
        (plat::do2rur::Ref<C>(static_cast<C*>(self->m_Target))->*F)(args...);
    }
    template<void (*F)(A...)>
    static void CallFree(ZizavAction*, A... args)
    {
        F(args...);
    }
    static void CallReflected(ZizavAction* self, A... args)
    {
        void* params[sizeof...(A) + 1] = {detail::InvokeArgument(args)...};
        detail::InvokeReflected(static_cast<plat::do2rur::Method*>(self->m_Method.m_value), self->m_Target, params);
    }
};

// Combines or removes a handler on a delegate field with a compare-and-swap loop, so a
// concurrent change of the field is never lost.
template<class D>
void CombineInto(D*& field, D* handler)
{
    D* seen = __atomic_load_n(&field, __ATOMIC_ACQUIRE);
    while (!__atomic_compare_exchange_n(&field, &seen, D::Combine(seen, handler), false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
    {
    }
}
template<class D>
void RemoveFrom(D*& field, D* handler)
{
    D* seen = __atomic_load_n(&field, __ATOMIC_ACQUIRE);
    while (!__atomic_compare_exchange_n(&field, &seen, D::Remove(seen, handler), false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
    {
    }
}
}
