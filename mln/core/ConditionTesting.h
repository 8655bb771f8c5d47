#pragma once

#include <type_traits>

namespace mln::testing
{
// What a test waits for: a reference to a callable that outlives the wait (the call's own
// argument), so that each lambda compiles one small call rather than a std::function's machinery.
class Condition
{
public:
    template<class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, Condition> && std::is_invocable_r_v<bool, F&>)
        Condition(F&& condition)
        : m_object(const_cast<void*>(static_cast<const void*>(&condition))), m_call(&callAs<std::remove_reference_t<F>>)
    {}

    bool operator()() const { return m_call(m_object); }

private:
    template<class F>
    static bool callAs(void* object)
    {
        return (*static_cast<F*>(object))();
    }

    void* m_object;
    bool (*m_call)(void*);
};
} // namespace mln::testing
