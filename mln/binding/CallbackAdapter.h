#pragma once

#include <type_traits>
#include <utility>

namespace mln::binding
{
// The target of an SDK callback made from a script's callback handle: calls the service's hook
// with the handle first and the callback's arguments as they came (references passed on, by-value
// arguments moved). The hook is looked up in the object's virtual table at each call, so a
// director's override answers. It owns nothing: the service must outlive every call.
template<class Service, class Hook, class Handle>
class CallbackAdapter
{
public:
    CallbackAdapter(Hook hook, Service* service, Handle handle)
        : m_Hook(hook), m_Service(service), m_Handle(handle)
    {
    }

    template<class... Args>
    decltype(auto) operator()(Args&&... args) const
    {
        return (m_Service->*m_Hook)(m_Handle, std::forward<Args>(args)...);
    }

private:
    Hook m_Hook;
    Service* m_Service;
    Handle m_Handle;
};

// The SDK callback of type `Callback` (by default the one the hook's handle points to) whose
// target is the adapter over the service, the hook and the handle.
template<class Callback = void, class Service, class Base, class R, class Handle, class... Params>
auto adapt(Service* service, R (Base::*hook)(Handle, Params...), void* handle)
{
    static_assert(std::is_base_of_v<Base, Service>);
    using Made = std::conditional_t<std::is_void_v<Callback>, std::remove_pointer_t<Handle>, Callback>;
    return Made(CallbackAdapter<Base, R (Base::*)(Handle, Params...), Handle>(hook, service, static_cast<Handle>(handle)));
}
}
