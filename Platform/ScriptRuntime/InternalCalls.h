#pragma once

#include <atomic>
#include <type_traits>

#include "Platform/ScriptRuntime/Script.h"

// Script-side wrappers of internal calls. A wrapper keeps its native function in a static
// slot, resolved on first use by full signature, then by the bare name before "("; when
// neither is registered every call raises MissingMethodException with the signature:
//
//   bool ZizavEngine::Behaviour::get_enabled() {
//     DO2RUR_ICALL(std::int32_t (*)(Behaviour*), "ZizavEngine.Behaviour::get_enabled()");
//     return icall(this) != 0;
//   }
namespace plat::do2rur
{

// The function registered under the signature or its bare name; raises MissingMethodException
// carrying the signature when there is none.
const void* ResolveInternalCallOrRaise(const char* signature);

// The type a native function declares for a script type: the bindings take every script
// object as System::Object*, strings as System::String* and arrays as System::Array*, whatever
// class the wrapper names. Other types are the same on both sides.
template<class T>
struct IcallNativeType
{
    using type = T;
};
template<class T>
requires std::is_base_of_v<::System::Object, T>
struct IcallNativeType<T*>
{
    using type = std::conditional_t<std::is_base_of_v<::System::String, T>, ::System::String*, std::conditional_t<std::is_base_of_v<::System::Array, T>, ::System::Array*, ::System::Object*>>;
};
template<class T>
struct IcallNativeType<Array<T>*>
{
    using type = ::System::Array*;
};

template<class T>
typename IcallNativeType<T>::type ToIcallNative(T value)
{
    if constexpr (std::is_same_v<T, typename IcallNativeType<T>::type>)
        return value;
    else if constexpr (std::is_same_v<typename IcallNativeType<T>::type, ::System::Array*> && !std::is_base_of_v<::System::Object, std::remove_pointer_t<T>>)
        return value != nullptr ? value->AsObject() : nullptr;
    else
        return value;
}

template<class T>
T FromIcallNative(typename IcallNativeType<T>::type value)
{
    if constexpr (std::is_same_v<T, typename IcallNativeType<T>::type>)
        return value;
    else if constexpr (std::is_same_v<typename IcallNativeType<T>::type, ::System::Array*> && !std::is_base_of_v<::System::Object, std::remove_pointer_t<T>>)
        return std::remove_pointer_t<T>::Of(value);
    else
        return static_cast<T>(value);
}

// A wrapper's call of its native function, through the function's own type (so that a
// sanitizer checking indirect calls finds the type it was defined with).
template<class FunctionType>
struct IcallCaller;
template<class R, class... A>
struct IcallCaller<R (*)(A...)>
{
    using Native = typename IcallNativeType<R>::type (*)(typename IcallNativeType<A>::type...);
    const void* address;
    R operator()(A... arguments) const
    {
        const Native native = reinterpret_cast<Native>(const_cast<void*>(address));
        if constexpr (std::is_void_v<R>)
            native(ToIcallNative<A>(arguments)...);
        else
            return FromIcallNative<R>(native(ToIcallNative<A>(arguments)...));
    }
};

} // namespace plat::do2rur

#define DO2RUR_ICALL(FunctionType, Signature)                                         \
    static std::atomic<const void*> do2rurIcallSlot {nullptr};                        \
    const void* do2rurIcallAddress = do2rurIcallSlot.load(std::memory_order_relaxed); \
    if (do2rurIcallAddress == nullptr)                                                \
    {                                                                                 \
        do2rurIcallAddress = ::plat::do2rur::ResolveInternalCallOrRaise(Signature);   \
        do2rurIcallSlot.store(do2rurIcallAddress, std::memory_order_relaxed);         \
    }                                                                                 \
    const auto icall = ::plat::do2rur::IcallCaller<FunctionType> { do2rurIcallAddress }
