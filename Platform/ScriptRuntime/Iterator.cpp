/*
 * Lets a C++20 coroutine serve as a script enumerator: the promise creates the enumerator and
 * gives it the frame handle, and MoveNext resumes that frame to its next suspension.
 */
#include "Platform/ScriptRuntime/Iterator.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Platform/ScriptRuntime/RuntimeState.h"

namespace plat::do2rur
{

void* Iterator::promise_type::operator new(std::size_t size) { return AllocateScanned(size); }

Iterator Iterator::promise_type::get_return_object()
{
    auto* enumerator = New<IteratorEnumerator>();
    enumerator->frame = std::coroutine_handle<promise_type>::from_promise(*this);
    return Iterator {enumerator};
}

bool IteratorEnumerator::Finished() const { return !frame || frame.done(); }

bool IteratorEnumerator::MoveNext()
{
    if (Finished())
        return false;
    // A throwing body passes through resume, since unhandled_exception rethrows. The coroutine
    // then counts as finished, so the next call returns false through Finished.
    frame.resume();
    return !frame.done();
}

System::Object* IteratorEnumerator::get_Current() { return frame ? frame.promise().current : nullptr; }

void IteratorEnumerator::Reset()
{
    Throw(NewCoreException("System", "NotSupportedException", "Specified method is not supported."));
}

} // namespace plat::do2rur

DO2RUR_DEFINE(plat::do2rur::IteratorEnumerator, "mscorlib.dll", "System.Runtime.CompilerServices", "IteratorEnumerator",
    .implements<System::Collections::IEnumerator>())
