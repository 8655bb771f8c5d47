#pragma once

#include <coroutine>
#include <cstddef>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/Script.h"

// Script iterators as C++20 coroutines. A method returning Iterator is an enumerator method: its
// body runs on the enumerator's MoveNext up to the next co_yield, whose value becomes Current;
// co_return (or the end of the body) ends it. The coroutine frame lives in the collected heap
// and is kept by the enumerator object, so the frame's locals may hold managed pointers.
//
//   plat::do2rur::Iterator Blink(std::int32_t times) {
//     for (std::int32_t i = 0; i < times; ++i) co_yield nullptr;
//   }
//
// Registered with DO2RUR_METHOD, such a method reports System.Collections.IEnumerator as its
// return type and hands the enumerator to callers. A script exception raised in the body leaves
// MoveNext and ends the iterator. Frames are never destroyed, only collected: locals with
// destructors are not allowed, as in every script class.
namespace plat::do2rur
{

class IteratorEnumerator;

class Iterator
{
public:
    struct promise_type
    {
        static void* operator new(std::size_t size);
        static void operator delete(void*) noexcept {}

        Iterator get_return_object();
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(System::Object* value) noexcept
        {
            current = value;
            return {};
        }
        std::suspend_always yield_value(std::nullptr_t) noexcept
        {
            current = nullptr;
            return {};
        }
        template<class T>
        std::suspend_always yield_value(Ref<T> value) noexcept
        {
            return yield_value(static_cast<System::Object*>(value.Get()));
        }
        // A nested iterator: its enumerator is the yielded value.
        std::suspend_always yield_value(Iterator nested) noexcept;
        void return_void() noexcept { current = nullptr; }
        [[noreturn]] void unhandled_exception() { throw; }

        System::Object* current;
    };

    IteratorEnumerator* enumerator;
};

// The enumerator of one iterator call; Reset is not supported.
class IteratorEnumerator : public System::Object, public System::Collections::IEnumerator
{
    DO2RUR_CLASS(IteratorEnumerator, System::Object)
public:
    bool MoveNext() override;
    DO2RUR_METHOD(MoveNext)
    System::Object* get_Current() override;
    DO2RUR_METHOD(get_Current)
    void Reset() override;
    DO2RUR_METHOD(Reset)

    bool Finished() const;
    std::coroutine_handle<Iterator::promise_type> frame;
    DO2RUR_END
};

inline std::suspend_always Iterator::promise_type::yield_value(Iterator nested) noexcept
{
    current = nested.enumerator;
    return {};
}

// Iterator stands for its enumerator in the metadata: an IEnumerator reference.
template<>
struct ClassTraits<Iterator>
{
    static Class* Get() { return ClassOf<System::Collections::IEnumerator>(); }
};
static_assert(sizeof(Iterator) == sizeof(void*), "an Iterator result is read as one reference");

} // namespace plat::do2rur
