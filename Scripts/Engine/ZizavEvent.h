#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Serialization.h"
#include "Scripts/Engine/ZizavAction.h"

namespace plat::do2rur
{
class AssemblyBuilder;
}

// ZizavEngine.Events: serializable events with persistent listeners (records stored with the
// data, resolved by reflection on the first invoke after loading) and runtime listeners
// (callables scripts add). Persistent listeners run first, each kind in the order added; a
// change during an invoke takes effect at the next one. Main thread only; nothing here catches
// a listener's exception.
//
// A method descriptor is the method's identity as a callable holds it (ZizavAction::get_Method):
// the metadata record of a script method, or the entry point of a bound C++ function.
namespace ZizavEngine::Events
{
using MethodKey = const void*;

enum class PersistentListenerMode : std::int32_t
{
    EventDefined = 0,
    Void = 1,
    EngineObject = 2,
    Int = 3,
    Float = 4,
    String = 5,
    Bool = 6,
};

enum class ZizavEventCallState : std::int32_t
{
    Off = 0,
    EditorAndRuntime = 1,
    RuntimeOnly = 2,
};

// A growable list of script objects in insertion order.
class CallList : public System::Object
{
    DO2RUR_CLASS(CallList, System::Object)
public:
    std::int32_t Count() const { return m_Size; }
    System::Object* At(std::int32_t index) { return (*m_Items)[index]; }
    void Add(System::Object* item);
    void AddAll(CallList* other);
    void Clear() { m_Size = 0; }
    bool Contains(System::Object* item);
    // Removes every element that is also in the other list (reference identity).
    void RemoveAllIn(CallList* other);

    DO2RUR_FIELD(Private, plat::do2rur::Array<System::Object*>*, m_Items)
    DO2RUR_FIELD(Private, std::int32_t, m_Size)
    DO2RUR_END
};

class BaseInvokableCall : public System::Object
{
    DO2RUR_CLASS(BaseInvokableCall, System::Object)
public:
    virtual void Invoke(plat::do2rur::Array<System::Object*>* args) = 0;
    // Whether this call stands for the target's method.
    virtual bool Find(System::Object* targetObj, MethodKey method) = 0;

    // False only while the callable's target is a destroyed engine object; no callable raises
    // NullReferenceException.
    template<class D>
    static bool AllowInvoke(D* action)
    {
        return AllowInvokeTarget(plat::do2rur::Ref<D>(action)->get_Target());
    }
    static bool AllowInvokeTarget(System::Object* target);

protected:
    // ArgumentNullException for a missing target, then for a missing method.
    static void CheckCallTarget(System::Object* target, Do2rurMethod* method);
    DO2RUR_END
};

namespace detail
{
[[noreturn]] void RaiseArgumentCount(std::int32_t expected);
[[noreturn]] void RaiseArgumentType(System::Object* given, plat::do2rur::Class* expected);

template<class T>
plat::do2rur::Class* ArgumentClass()
{
    if constexpr (std::is_pointer_v<T>)
        return plat::do2rur::ClassOf<std::remove_pointer_t<T>>();
    else
        return plat::do2rur::ClassOf<T>();
}

// A non-null argument that is not a T raises ArgumentException; null passes.
template<class T>
void ThrowOnInvalidArg(System::Object* argument)
{
    if (argument != nullptr && !plat::do2rur::IsSubclassOf(argument->do2rurClass, ArgumentClass<T>(), true))
        RaiseArgumentType(argument, ArgumentClass<T>());
}

// Values are unboxed (null raises NullReferenceException), references cast.
template<class T>
T ConvertArgument(System::Object* argument)
{
    if constexpr (std::is_pointer_v<T>)
        return plat::do2rur::Cast<std::remove_pointer_t<T>>(argument);
    else
    {
        if (argument == nullptr)
            plat::do2rur::RaiseNullReference();
        return *static_cast<T*>(do2rur_object_unbox(argument));
    }
}

template<class... T>
void CheckArguments(plat::do2rur::Array<System::Object*>* args)
{
    if (args == nullptr)
        plat::do2rur::RaiseNullReference();
    if (args->Length() != static_cast<std::int32_t>(sizeof...(T)))
        RaiseArgumentCount(static_cast<std::int32_t>(sizeof...(T)));
    std::int32_t i = 0;
    (ThrowOnInvalidArg<T>((*args)[i++]), ...);
}

template<class... T, std::size_t... I>
void InvokeWithArguments(ZizavAction<T...>* action, plat::do2rur::Array<System::Object*>* args, std::index_sequence<I...>)
{
    plat::do2rur::Ref<ZizavAction<T...>>(action)->Invoke(ConvertArgument<T>((*args)[static_cast<std::int32_t>(I)])...);
}
}

template<class... T>
class InvokableCall;

// The argument-less bound call.
template<>
class InvokableCall<> : public BaseInvokableCall
{
    DO2RUR_CLASS(InvokableCall, BaseInvokableCall)
public:
    void Ctor(System::Object* target, Do2rurMethod* method)
    {
        CheckCallTarget(target, method);
        add_Delegate(ZizavAction<>::ForMethod(target, method));
    }
    void Ctor(ZizavAction<>* action) { add_Delegate(action); }
    void add_Delegate(ZizavAction<>* value) { CombineInto(Delegate, value); }
    void remove_Delegate(ZizavAction<>* value) { RemoveFrom(Delegate, value); }

    // The array is ignored.
    void Invoke(plat::do2rur::Array<System::Object*>*) override { Invoke(); }
    void Invoke()
    {
        if (AllowInvoke(Delegate))
            Delegate->Invoke();
    }
    bool Find(System::Object* targetObj, MethodKey method) override
    {
        ZizavAction<>* call = plat::do2rur::Ref<ZizavAction<>>(Delegate);
        return call->get_Target() == targetObj && call->get_Method() == method;
    }

    DO2RUR_FIELD(Private, ZizavAction<>*, Delegate)
    DO2RUR_END
};

// The one-argument bound call, with a typed Invoke that events call without boxing.
template<class T1>
class InvokableCall<T1> : public BaseInvokableCall
{
    DO2RUR_CLASS(InvokableCall, BaseInvokableCall)
public:
    void Ctor(System::Object* target, Do2rurMethod* method)
    {
        CheckCallTarget(target, method);
        add_Delegate(ZizavAction<T1>::ForMethod(target, method));
    }
    void Ctor(ZizavAction<T1>* action) { add_Delegate(action); }
    void add_Delegate(ZizavAction<T1>* value) { CombineInto(Delegate, value); }
    void remove_Delegate(ZizavAction<T1>* value) { RemoveFrom(Delegate, value); }

    void Invoke(plat::do2rur::Array<System::Object*>* args) override
    {
        detail::CheckArguments<T1>(args);
        if (!AllowInvoke(Delegate))
            return;
        detail::InvokeWithArguments<T1>(Delegate, args, std::index_sequence_for<T1> {});
    }
    virtual void Invoke(T1 value)
    {
        if (AllowInvoke(Delegate))
            Delegate->Invoke(value);
    }
    bool Find(System::Object* targetObj, MethodKey method) override
    {
        ZizavAction<T1>* call = plat::do2rur::Ref<ZizavAction<T1>>(Delegate);
        return call->get_Target() == targetObj && call->get_Method() == method;
    }

    DO2RUR_FIELD(Private, ZizavAction<T1>*, Delegate)
    DO2RUR_END
};

// Bound calls of two to four arguments: made from a target and a method only.
template<class... T>
class InvokableCall : public BaseInvokableCall
{
    static_assert(sizeof...(T) >= 2 && sizeof...(T) <= 4);
    DO2RUR_CLASS(InvokableCall, BaseInvokableCall)
public:
    void Ctor(System::Object* target, Do2rurMethod* method)
    {
        CheckCallTarget(target, method);
        Delegate = ZizavAction<T...>::ForMethod(target, method);
    }
    void Invoke(plat::do2rur::Array<System::Object*>* args) override
    {
        detail::CheckArguments<T...>(args);
        if (!AllowInvoke(Delegate))
            return;
        detail::InvokeWithArguments<T...>(Delegate, args, std::index_sequence_for<T...> {});
    }
    bool Find(System::Object* targetObj, MethodKey method) override
    {
        ZizavAction<T...>* call = plat::do2rur::Ref<ZizavAction<T...>>(Delegate);
        return call->get_Target() == targetObj && call->get_Method() == method;
    }

    DO2RUR_FIELD(Private, ZizavAction<T...>*, Delegate)
    DO2RUR_END
};

// A bound call that always passes its stored argument, whatever it is given.
template<class T>
class CachedInvokableCall : public InvokableCall<T>
{
    DO2RUR_CLASS(CachedInvokableCall, InvokableCall<T>)
public:
    void Ctor(ZizavEngine::Object* target, Do2rurMethod* method, T argument)
    {
        InvokableCall<T>::Ctor(target, method);
        m_Arg1 = argument;
    }
    void Invoke(plat::do2rur::Array<System::Object*>*) override { InvokableCall<T>::Invoke(m_Arg1); }
    void Invoke(T) override { InvokableCall<T>::Invoke(m_Arg1); }

    DO2RUR_FIELD(Private, T, m_Arg1)
    DO2RUR_END
};

// The cached argument of one persistent call.
class ArgumentCache : public System::Object, public ISerializationCallbackReceiver
{
    DO2RUR_CLASS(ArgumentCache, System::Object)
public:
    ZizavEngine::Object* get_zizavObjectArgument() { return m_ObjectArgument; }
    System::String* get_zizavObjectArgumentAssemblyTypeName() { return m_ObjectArgumentAssemblyTypeName; }
    std::int32_t get_intArgument() { return m_IntArgument; }
    float get_floatArgument() { return m_FloatArgument; }
    System::String* get_stringArgument() { return m_StringArgument; }
    bool get_boolArgument() { return m_BoolArgument; }

    // Both cut the object type's name to the type and a bare assembly name.
    void OnBeforeSerialize() override { TidyAssemblyTypeName(); }
    void OnAfterDeserialize() override { TidyAssemblyTypeName(); }
    void TidyAssemblyTypeName();

    DO2RUR_FIELD(Private, ZizavEngine::Object*, m_ObjectArgument)
    DO2RUR_FIELD(Private, System::String*, m_ObjectArgumentAssemblyTypeName)
    DO2RUR_FIELD(Private, std::int32_t, m_IntArgument)
    DO2RUR_FIELD(Private, float, m_FloatArgument)
    DO2RUR_FIELD(Private, System::String*, m_StringArgument)
    DO2RUR_FIELD(Private, bool, m_BoolArgument)
    DO2RUR_END
};

class ZizavEventBase;

// One persistent listener: an engine object, a method name, how it is called and its cached
// argument.
class PersistentCall : public System::Object
{
    DO2RUR_CLASS(PersistentCall, System::Object)
public:
    void Ctor();
    DO2RUR_METHOD(Ctor)
    ZizavEngine::Object* get_target() { return m_Target; }
    System::String* get_methodName() { return m_MethodName; }
    PersistentListenerMode get_mode() { return m_Mode; }
    ArgumentCache* get_arguments() { return m_Arguments; }

    // A live target and a method name.
    bool IsValid();
    // The bound call for the owning event, or null when it cannot be resolved.
    BaseInvokableCall* GetRuntimeCall(ZizavEventBase* theEvent);
    static BaseInvokableCall* GetObjectCall(ZizavEngine::Object* target, Do2rurMethod* method, ArgumentCache* arguments);

    DO2RUR_FIELD(Private, ZizavEngine::Object*, m_Target)
    DO2RUR_FIELD(Private, System::String*, m_MethodName)
    DO2RUR_FIELD(Private, PersistentListenerMode, m_Mode)
    DO2RUR_FIELD(Private, ArgumentCache*, m_Arguments)
    DO2RUR_FIELD(Private, ZizavEventCallState, m_CallState)
    DO2RUR_END
};

class InvokableCallList;

class PersistentCallGroup : public System::Object
{
    DO2RUR_CLASS(PersistentCallGroup, System::Object)
public:
    void Ctor() { m_Calls = plat::do2rur::New<System::Collections::Generic::List<PersistentCall*>>(); }
    DO2RUR_METHOD(Ctor)
    // Adds the bound call of every valid record that resolves, in order.
    void Initialize(InvokableCallList* invokableList, ZizavEventBase* theEvent);

    // A corlib list, so the field serializer reads the records.
    DO2RUR_FIELD(Private, System::Collections::Generic::List<PersistentCall*>*, m_Calls)
    DO2RUR_END
};

// The run-time call list of one event: the bound calls of the persistent records, those scripts
// added, and the execution copy (one list for the call list's lifetime, refilled in place).
class InvokableCallList : public System::Object
{
    DO2RUR_CLASS(InvokableCallList, System::Object)
public:
    void Ctor();
    void AddPersistentInvokableCall(BaseInvokableCall* call);
    void AddListener(BaseInvokableCall* call);
    // Removes every runtime call that stands for the target's method.
    void RemoveListener(System::Object* targetObj, MethodKey method);
    void ClearPersistent();
    CallList* PrepareInvoke();

    DO2RUR_FIELD(Private, CallList*, m_PersistentCalls)
    DO2RUR_FIELD(Private, CallList*, m_RuntimeCalls)
    DO2RUR_FIELD(Private, CallList*, m_ExecutingCalls)
    DO2RUR_FIELD(Private, bool, m_NeedsUpdate)
    DO2RUR_END
};

class ZizavEventBase : public System::Object, public ISerializationCallbackReceiver
{
    DO2RUR_CLASS(ZizavEventBase, System::Object)
public:
    // Registered, so the field serializer's construction of a loaded event runs it.
    void Ctor();
    DO2RUR_METHOD(Ctor)

    void AddCall(BaseInvokableCall* call) { m_Calls->AddListener(call); }
    void RemoveListener(System::Object* targetObj, MethodKey method) { m_Calls->RemoveListener(targetObj, method); }
    // The execution list: persistent calls first, resolved again after a load.
    CallList* PrepareInvoke();

    Do2rurMethod* FindMethod(PersistentCall* call);
    Do2rurMethod* FindMethod(System::String* name, System::Object* listener, PersistentListenerMode mode, plat::do2rur::Class* argumentType);
    // An instance method of the object's class or a base (the root excluded) with that name
    // whose parameters accept the types and agree with them on being primitive.
    static Do2rurMethod* GetValidMethodInfo(System::Object* obj, System::String* functionName, plat::do2rur::Class* const* argumentTypes, std::int32_t count);

    void OnBeforeSerialize() override {}
    void OnAfterDeserialize() override;
    System::String* ToString() override;

    virtual Do2rurMethod* FindMethod_Impl(System::String* name, System::Object* targetObj) = 0;
    virtual BaseInvokableCall* GetDelegate(System::Object* target, Do2rurMethod* theFunction) = 0;

    DO2RUR_FIELD(Private, InvokableCallList*, m_Calls)
    DO2RUR_FIELD(Private, PersistentCallGroup*, m_PersistentCalls)
    DO2RUR_FIELD(Private, System::String*, m_TypeName)
    DO2RUR_FIELD(Private, bool, m_CallsDirty)
    DO2RUR_END
};

template<class... T>
class ZizavEvent;

// The argument-less event.
template<>
class ZizavEvent<> : public ZizavEventBase
{
    DO2RUR_CLASS(ZizavEvent, ZizavEventBase)
public:
    void Ctor() { ZizavEventBase::Ctor(); }
    DO2RUR_METHOD(Ctor)
    // No duplicate test: a callable added twice runs twice.
    void AddListener(ZizavAction<>* call) { AddCall(GetDelegate(call)); }
    void RemoveListener(ZizavAction<>* call) { ZizavEventBase::RemoveListener(plat::do2rur::Ref<ZizavAction<>>(call)->get_Target(), call->get_Method()); }
    void Invoke();

    Do2rurMethod* FindMethod_Impl(System::String* name, System::Object* targetObj) override { return GetValidMethodInfo(targetObj, name, nullptr, 0); }
    BaseInvokableCall* GetDelegate(System::Object* target, Do2rurMethod* theFunction) override
    {
        return plat::do2rur::New<InvokableCall<>>(target, theFunction);
    }
    static BaseInvokableCall* GetDelegate(ZizavAction<>* action) { return plat::do2rur::New<InvokableCall<>>(action); }

    DO2RUR_FIELD(Private, plat::do2rur::Array<System::Object*>*, m_InvokeArray)
    DO2RUR_END
};

// The one-argument event.
template<class T0>
class ZizavEvent<T0> : public ZizavEventBase
{
    DO2RUR_CLASS(ZizavEvent, ZizavEventBase)
public:
    void Ctor() { ZizavEventBase::Ctor(); }
    DO2RUR_METHOD(Ctor)
    void AddListener(ZizavAction<T0>* call) { AddCall(GetDelegate(call)); }
    void RemoveListener(ZizavAction<T0>* call) { ZizavEventBase::RemoveListener(plat::do2rur::Ref<ZizavAction<T0>>(call)->get_Target(), call->get_Method()); }

    void Invoke(T0 value)
    {
        CallList* calls = PrepareInvoke();
        for (std::int32_t i = 0; i < calls->Count(); ++i)
        {
            System::Object* call = calls->At(i);
            if (auto* typed = plat::do2rur::As<InvokableCall<T0>>(call))
                typed->Invoke(value);
            else if (auto* plain = plat::do2rur::As<InvokableCall<>>(call))
                plain->Invoke();
            else
            {
                if (m_InvokeArray == nullptr)
                    m_InvokeArray = plat::do2rur::NewArray<System::Object*>(1);
                (*m_InvokeArray)[0] = BoxArgument(value);
                static_cast<BaseInvokableCall*>(call)->Invoke(m_InvokeArray);
            }
        }
    }

    Do2rurMethod* FindMethod_Impl(System::String* name, System::Object* targetObj) override
    {
        plat::do2rur::Class* types[] = {detail::ArgumentClass<T0>()};
        return GetValidMethodInfo(targetObj, name, types, 1);
    }
    BaseInvokableCall* GetDelegate(System::Object* target, Do2rurMethod* theFunction) override
    {
        return plat::do2rur::New<InvokableCall<T0>>(target, theFunction);
    }
    static BaseInvokableCall* GetDelegate(ZizavAction<T0>* action) { return plat::do2rur::New<InvokableCall<T0>>(action); }

    DO2RUR_FIELD(Private, plat::do2rur::Array<System::Object*>*, m_InvokeArray)
    DO2RUR_END

private:
    static System::Object* BoxArgument(T0& value)
    {
        if constexpr (std::is_pointer_v<T0>)
            return value;
        else
            return plat::do2rur::Box(plat::do2rur::ClassOf<T0>(), &value);
    }
};

// Events of two to four arguments: construction, method lookup and bound-call creation.
template<class... T>
class ZizavEvent : public ZizavEventBase
{
    static_assert(sizeof...(T) >= 2 && sizeof...(T) <= 4);
    DO2RUR_CLASS(ZizavEvent, ZizavEventBase)
public:
    void Ctor() { ZizavEventBase::Ctor(); }
    DO2RUR_METHOD(Ctor)
    Do2rurMethod* FindMethod_Impl(System::String* name, System::Object* targetObj) override
    {
        plat::do2rur::Class* types[] = {detail::ArgumentClass<T>()...};
        return GetValidMethodInfo(targetObj, name, types, static_cast<std::int32_t>(sizeof...(T)));
    }
    BaseInvokableCall* GetDelegate(System::Object* target, Do2rurMethod* theFunction) override
    {
        return plat::do2rur::New<InvokableCall<T...>>(target, theFunction);
    }
    DO2RUR_END
};

// Adds the event classes and their closed generic forms to the core module's registration list.
void RegisterEventClasses(plat::do2rur::AssemblyBuilder& a);
}
