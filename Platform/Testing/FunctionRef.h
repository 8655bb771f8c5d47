#pragma once

#include <type_traits>
#include <utility>

namespace plat::testing
{
template<class Signature>
class FunctionRef;

// A callable referred to for a call alone (never kept, never empty), for the helpers the booted
// suites hand their lambdas to: a std::function made from each lambda compiles a dozen functions
// per lambda type (a quarter of a booted unit's compile time), this reference one call function
// and its constructor.
template<class Result, class... Args>
class FunctionRef<Result(Args...)>
{
public:
    template<class Callable,
        std::enable_if_t<!std::is_same_v<std::remove_cvref_t<Callable>, FunctionRef> && std::is_object_v<std::remove_reference_t<Callable>>, int> = 0>
    // Two stores: inlined into the call, it is no function of its own per lambda (and per value
    // category), which at -Og made some eight thousand of them in the booted program.
    __attribute__((always_inline)) FunctionRef(Callable&& callable) noexcept
        : m_Object(const_cast<void*>(static_cast<const void*>(__builtin_addressof(callable))))
        , m_Call(&CallObject<std::remove_reference_t<Callable>>)
    {
    }
    FunctionRef(Result (*function)(Args...)) noexcept
        : m_Function(function)
        , m_Call(&CallFunction)
    {
    }
    Result operator()(Args... args) const { return m_Call(*this, std::forward<Args>(args)...); }

private:
    template<class Callable>
    static Result CallObject(const FunctionRef& self, Args... args)
    {
        return (*static_cast<Callable*>(self.m_Object))(std::forward<Args>(args)...);
    }
    static Result CallFunction(const FunctionRef& self, Args... args) { return self.m_Function(std::forward<Args>(args)...); }

    union
    {
        void* m_Object;
        Result (*m_Function)(Args...);
    };
    Result (*m_Call)(const FunctionRef&, Args...);
};
}
