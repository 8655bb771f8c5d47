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
}

template<class... A>
class ZizavAction : public System::MulticastDelegate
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
            m_Previous->Invoke(args...);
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

    // Of the callable combined last.
    System::Object* get_Target() const { return m_Target; }
    const void* get_Method() const { return m_Method.m_value; }
    // Same target, method and entry point (the links are not compared).
    bool SameCall(const ZizavAction* other) const
    {
        return other != nullptr && m_Target == other->m_Target && m_Method.m_value == other->m_Method.m_value && m_Entry.m_value == other->m_Entry.m_value;
    }

    // b's callables after a's; either may be null.
    static ZizavAction* Combine(ZizavAction* a, ZizavAction* b)
    {
        if (a == nullptr)
            return b;
        if (b == nullptr)
            return a;
        plat::do2rur::Array<ZizavAction*>* calls = Flatten(b);
        ZizavAction* result = a;
        for (std::int32_t i = 0; i < calls->Length(); ++i)
            result = Copy((*calls)[i], result);
        return result;
    }
    // The source without the last run of callables equal to value's; the source itself when
    // there is none, null when nothing is left.
    static ZizavAction* Remove(ZizavAction* source, ZizavAction* value)
    {
        if (source == nullptr || value == nullptr)
            return source;
        plat::do2rur::Array<ZizavAction*>* all = Flatten(source);
        plat::do2rur::Array<ZizavAction*>* removed = Flatten(value);
        const std::int32_t n = all->Length();
        const std::int32_t m = removed->Length();
        for (std::int32_t start = n - m; start >= 0; --start)
        {
            bool match = true;
            for (std::int32_t j = 0; match && j < m; ++j)
                match = (*all)[start + j]->SameCall((*removed)[j]);
            if (!match)
                continue;
            ZizavAction* result = nullptr;
            for (std::int32_t i = 0; i < n; ++i)
                if (i < start || i >= start + m)
                    result = Copy((*all)[i], result);
            return result;
        }
        return source;
    }

    DO2RUR_FIELD(Private, System::Object*, m_Target)
    DO2RUR_FIELD(Private, System::IntPtr, m_Method)
    DO2RUR_FIELD(Private, System::IntPtr, m_Entry)
    DO2RUR_FIELD(Private, ZizavAction*, m_Previous)
    DO2RUR_END

protected:
    static ZizavAction* Make(System::Object* target, const void* method, Entry entry) { return MakeOf(StaticClass(), target, method, entry); }
    // A callable of a derived class keeps its class through combining and removing.
    static ZizavAction* MakeOf(plat::do2rur::Class* klass, System::Object* target, const void* method, Entry entry)
    {
        auto* action = static_cast<ZizavAction*>(plat::do2rur::NewObject(klass));
        action->m_Target = target;
        action->m_Method.m_value = const_cast<void*>(method);
        action->m_Entry.m_value = reinterpret_cast<void*>(entry);
        return action;
    }
    static ZizavAction* Copy(ZizavAction* call, ZizavAction* previous)
    {
        ZizavAction* copy = MakeOf(call->do2rurClass, call->m_Target, call->m_Method.m_value, reinterpret_cast<Entry>(call->m_Entry.m_value));
        copy->m_Previous = previous;
        return copy;
    }
    // The single callables, the one combined first at index 0.
    static plat::do2rur::Array<ZizavAction*>* Flatten(ZizavAction* action)
    {
        std::int32_t count = 0;
        for (ZizavAction* a = action; a != nullptr; a = a->m_Previous)
            ++count;
        plat::do2rur::Array<ZizavAction*>* calls = plat::do2rur::NewArray<ZizavAction*>(count);
        for (ZizavAction* a = action; a != nullptr; a = a->m_Previous)
            (*calls)[--count] = a;
        return calls;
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
