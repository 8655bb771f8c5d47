#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

namespace mln::core
{

// A copyable handler of any type taking `Args`, for the services' own requests and posted
// closures. A std::function made from each handler compiles its machinery once per handler;
// this compiles only a call and a copy per handler, and its std::function once per signature.
template<class... Args>
class ErasedCall
{
public:
    ErasedCall() noexcept = default;
    ErasedCall(std::nullptr_t) noexcept {}
    // An empty function makes an empty call.
    ErasedCall(std::function<void(Args...)> function)
        : m_object(function ? new std::function<void(Args...)>(std::move(function)) : nullptr)
        , m_call(&callStored<std::function<void(Args...)>>)
        , m_manage(&manageStored<std::function<void(Args...)>>)
    {}
    template<class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, ErasedCall> &&
             !std::is_same_v<std::remove_cvref_t<F>, std::function<void(Args...)>> &&
             !std::is_same_v<std::remove_cvref_t<F>, std::nullptr_t> && std::is_invocable_v<std::decay_t<F>&, Args...>)
        ErasedCall(F&& handler)
        // Made here rather than in a helper: one function fewer for every handler.
        : m_object(new std::decay_t<F>(std::forward<F>(handler)))
        , m_call(&callStored<std::decay_t<F>>)
        , m_manage(&manageStored<std::decay_t<F>>)
    {}
    ErasedCall(const ErasedCall& other)
        : m_object(other.m_object ? other.m_manage(other.m_object, false) : nullptr)
        , m_call(other.m_call)
        , m_manage(other.m_manage)
    {}
    ErasedCall(ErasedCall&& other) noexcept
        : m_object(std::exchange(other.m_object, nullptr)), m_call(other.m_call), m_manage(other.m_manage) {}
    ErasedCall& operator=(ErasedCall other) noexcept
    {
        std::swap(m_object, other.m_object);
        std::swap(m_call, other.m_call);
        std::swap(m_manage, other.m_manage);
        return *this;
    }
    ~ErasedCall()
    {
        if (m_object)
            m_manage(m_object, true);
    }

    explicit operator bool() const noexcept { return m_object != nullptr; }
    friend bool operator==(const ErasedCall& call, std::nullptr_t) noexcept { return !call; }

    void operator()(Args... args) const
    {
        if (!m_object)
            throw std::bad_function_call();
        m_call(m_object, std::forward<Args>(args)...);
    }

    // The function to keep; empty for an empty call.
    std::function<void(Args...)> function() &&
    {
        if (!m_object)
            return {};
        return std::function<void(Args...)>(std::move(*this));
    }

private:
    template<class Stored>
    static void callStored(void* object, Args&&... args)
    {
        (*static_cast<Stored*>(object))(std::forward<Args>(args)...);
    }
    // Returns a copy of the object, or deletes it when `destroy`.
    template<class Stored>
    static void* manageStored(void* object, bool destroy)
    {
        auto* stored = static_cast<Stored*>(object);
        if (destroy)
        {
            delete stored;
            return nullptr;
        }
        return new Stored(*stored);
    }

    void* m_object = nullptr;
    void (*m_call)(void*, Args&&...) = nullptr;
    void* (*m_manage)(void*, bool) = nullptr;
};

} // namespace mln::core
