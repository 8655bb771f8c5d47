#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/CorlibAsync.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Metadata.h"
#include "Platform/ScriptRuntime/Script.h"
#include "Scripts/Engine/ZizavAction.h"

// Two generic helpers of the cloud binding. A callback bundle holds the proxy that started an
// asynchronous native call with the callbacks for its completion, and becomes an opaque handle
// native code carries as user data. A value copier copies one value: values and strings as
// they are, other classes through their copy constructor, so collections crossing to or from
// native code are independent copies. Each closed form has a class of its own, made when code
// first uses it; the open definitions' fields fix its layout.
namespace Cobblecart
{
class CallbackBundleDefinition : public System::Object
{
    DO2RUR_CLASS(CallbackBundleDefinition, System::Object)
public:
    DO2RUR_FIELD(Private, System::Object*, owner)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<System::Object*>*, items)
    DO2RUR_END
};

class ValueCopierDefinition : public System::Object
{
    DO2RUR_CLASS(ValueCopierDefinition, System::Object)
public:
    DO2RUR_FIELD(Private, System::Type*, type)
    DO2RUR_FIELD(Private, bool, byValue)
    DO2RUR_END
};

namespace binding_detail
{
[[noreturn]] void RaiseArgument(const char* message);
// The public instance constructor of the class taking exactly one argument of the class; null
// when it has none.
Do2rurMethod* FindCopyConstructor(plat::do2rur::Class* klass);
System::Object* CopyThrough(Do2rurMethod* constructor, plat::do2rur::Class* klass, System::Object* value);
System::Type* TypeOfClass(plat::do2rur::Class* klass);
bool IsStringClass(plat::do2rur::Class* klass);
}

template<class TOwner>
class CallbackBundle : public System::Object
{
public:
    // The definition's fields, in its order.
    System::Object* owner;
    System::Collections::Generic::List<System::Object*>* items;

    void Ctor() { items = plat::do2rur::New<System::Collections::Generic::List<System::Object*>>(); }
    // Each callback is added in array order; a null one raises as Add does.
    void Ctor(TOwner* value, plat::do2rur::Array<System::Object*>* callbacks)
    {
        Ctor();
        set_Owner(value);
        for (std::int32_t i = 0; callbacks != nullptr && i < callbacks->Length(); ++i)
            Add((*callbacks)[i]);
    }
    TOwner* get_Owner() { return static_cast<TOwner*>(owner); }
    void set_Owner(TOwner* value) { owner = value; }
    CallbackBundle* Add(System::Object* item)
    {
        if (item == nullptr)
            binding_detail::RaiseArgument("A callback bundle takes no null callback.");
        plat::do2rur::Ref(items)->Add(item);
        return this;
    }
    // The first item whose own class is U's: an item of a class derived from U does not match.
    template<class U>
    U* Get()
    {
        plat::do2rur::Class* wanted = plat::do2rur::ClassOf<U>();
        for (std::int32_t i = 0; items != nullptr && i < items->Count(); ++i)
            if (System::Object* item = (*items)[i]; item->do2rurClass == wanted)
                return static_cast<U*>(item);
        return nullptr;
    }
    // A strong handle on the bundle: it lives until the holder frees the handle.
    std::intptr_t ToHandle() { return static_cast<std::intptr_t>(do2rur_gchandle_new(reinterpret_cast<Do2rurObject*>(this), 0)); }
    static CallbackBundle* FromHandle(std::intptr_t handle)
    {
        return static_cast<CallbackBundle*>(reinterpret_cast<System::Object*>(do2rur_gchandle_get_target(static_cast<std::uint32_t>(handle))));
    }
};

class CopyFuncDefinition : public System::MulticastDelegate
{
    DO2RUR_CLASS(CopyFuncDefinition, System::MulticastDelegate)
public:
    DO2RUR_FIELD(Private, System::Object*, m_Target)
    DO2RUR_FIELD(Private, System::IntPtr, m_Entry)
    DO2RUR_FIELD(Private, System::Object*, m_Previous)
    DO2RUR_END
};

template<class T>
class ValueCopier;

// Takes a T, gives a T. Combined functions run in the order they were combined and give the
// last one's result; the asynchronous pair runs the call at once and hands its outcome (the
// result, or the exception raised again) to the end call.
template<class T>
class ValueCopierFunc : public System::MulticastDelegate
{
public:
    using Entry = T (*)(ValueCopierFunc* self, T value);
    // The definition's fields, in its order.
    System::Object* m_Target;
    System::IntPtr m_Entry;
    ValueCopierFunc* m_Previous;

    // The copier's Copy, called on the copier.
    static ValueCopierFunc* For(ValueCopier<T>* copier) { return Make(copier, &CallCopy); }
    static ValueCopierFunc* Of(Entry entry) { return Make(nullptr, entry); }
    T Invoke(T value)
    {
        if (m_Previous != nullptr)
            m_Previous->Invoke(value);
        return reinterpret_cast<Entry>(m_Entry.m_value)(this, value);
    }
    // b's functions after a's; either may be null.
    static ValueCopierFunc* Combine(ValueCopierFunc* a, ValueCopierFunc* b)
    {
        if (a == nullptr)
            return b;
        if (b == nullptr)
            return a;
        ValueCopierFunc* combined = Make(b->m_Target, reinterpret_cast<Entry>(b->m_Entry.m_value));
        combined->m_Previous = Combine(a, b->m_Previous);
        return combined;
    }
    System::IAsyncResult* BeginInvoke(T value, System::AsyncCallback* callback, System::Object* state)
    {
        // The request keeps the argument and, once run, the result.
        auto* kept = plat::do2rur::NewArray<System::Object*>(2);
        (*kept)[0] = ZizavEngine::Events::detail::BoxArgument(value);
        auto* request = plat::do2rur::New<System::Runtime::Remoting::Messaging::AsyncResult>(static_cast<System::Object*>(this), kept, callback, state);
        System::Exception* raised = nullptr;
        try
        {
            T result = Invoke(value);
            (*kept)[1] = ZizavEngine::Events::detail::BoxArgument(result);
        }
        catch (const plat::do2rur::ManagedException& e)
        {
            raised = e.Get();
        }
        request->Complete(raised);
        return request;
    }
    T EndInvoke(System::IAsyncResult* result)
    {
        System::Runtime::Remoting::Messaging::AsyncResult::End(result, this);
        System::Object* value = (*static_cast<System::Runtime::Remoting::Messaging::AsyncResult*>(result)->get_Arguments())[1];
        if constexpr (std::is_pointer_v<T>)
            return static_cast<T>(value);
        else
            return *static_cast<T*>(do2rur_object_unbox(reinterpret_cast<Do2rurObject*>(value)));
    }

private:
    static ValueCopierFunc* Make(System::Object* target, Entry entry)
    {
        auto* func = static_cast<ValueCopierFunc*>(plat::do2rur::NewObject(plat::do2rur::ClassOf<ValueCopierFunc>()));
        func->m_Target = target;
        func->m_Entry.m_value = reinterpret_cast<void*>(entry);
        return func;
    }
    static T CallCopy(ValueCopierFunc* self, T value) { return static_cast<ValueCopier<T>*>(self->m_Target)->Copy(value); }
};

template<class T>
class ValueCopier : public System::Object
{
public:
    System::Type* type;
    bool byValue;

    // The copy function of the binding's collection copies.
    using CopyFunc = ValueCopierFunc<T>;

    void Ctor()
    {
        plat::do2rur::Class* klass = plat::do2rur::ElementClass<T>::Get();
        type = binding_detail::TypeOfClass(klass);
        if (klass->rank > 0)
            binding_detail::RaiseArgument("A value copier does not copy arrays.");
        if (klass->valueType)
        {
            byValue = true;
            return;
        }
        byValue = binding_detail::IsStringClass(klass);
        if (byValue)
            return;
        if (binding_detail::FindCopyConstructor(klass) == nullptr)
        {
            const std::string message = std::string("The type ") + klass->nameSpace + "." + klass->name + " has no public copy constructor.";
            binding_detail::RaiseArgument(message.c_str());
        }
    }
    T Copy(T value)
    {
        if (byValue)
            return value;
        if constexpr (std::is_pointer_v<T>)
        {
            plat::do2rur::Class* klass = plat::do2rur::ElementClass<T>::Get();
            return static_cast<T>(binding_detail::CopyThrough(binding_detail::FindCopyConstructor(klass), klass, value));
        }
        else
            return value;
    }
};
}

namespace plat::do2rur
{
template<class TOwner>
struct ClassTraits<Cobblecart::CallbackBundle<TOwner>>
{
    static System::Object* Construct(void* memory) { return ::new (memory) Cobblecart::CallbackBundle<TOwner>(); }
    static Class* Get() { return GenericClassOf(Cobblecart::CallbackBundleDefinition::StaticClass(), ClassOf<TOwner>(), &Construct); }
};
template<class T>
struct ClassTraits<Cobblecart::ValueCopierFunc<T>>
{
    static System::Object* Construct(void* memory) { return ::new (memory) Cobblecart::ValueCopierFunc<T>(); }
    static Class* Get() { return GenericClassOf(Cobblecart::CopyFuncDefinition::StaticClass(), ElementClass<T>::Get(), &Construct); }
};
template<class T>
struct ClassTraits<Cobblecart::ValueCopier<T>>
{
    static System::Object* Construct(void* memory) { return ::new (memory) Cobblecart::ValueCopier<T>(); }
    static Class* Get() { return GenericClassOf(Cobblecart::ValueCopierDefinition::StaticClass(), ElementClass<T>::Get(), &Construct); }
};
} // namespace plat::do2rur
