/*
 * Gives scripts console output, one shared UTF-8 encoding and a process-wide event for uncaught
 * exceptions. Console calls fetch the current writer and pass the text to its virtual methods, so
 * a replaced writer takes effect from the next call. Shared objects are created on first use and
 * published by compare-and-swap, without locks. Event handlers form an immutable linked chain that
 * is swapped as a whole, and the C entry point at the end runs that chain or prints the exception.
 */
#include "Platform/ScriptRuntime/CorlibConsole.h"

#include <cstdio>
#include <string>

#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Platform/ScriptRuntime/Script.h"

namespace System
{
namespace
{
// Static data, which the collector scans.
Text::UTF8Encoding* s_UTF8 = nullptr;
IO::TextWriter* s_Out = nullptr;
AppDomain* s_CurrentDomain = nullptr;

template<class T>
T* SharedInstance(T*& slot)
{
    T* seen = __atomic_load_n(&slot, __ATOMIC_ACQUIRE);
    if (seen != nullptr)
        return seen;
    // The instance is built before it is known to be needed. If the exchange fails, it puts the
    // winner's pointer into seen, and this object is simply dropped.
    T* made = plat::do2rur::New<T>();
    // A racing thread may have made one first: every caller sees the same instance.
    if (!__atomic_compare_exchange_n(&slot, &seen, made, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
        return seen;
    return made;
}
} // namespace

Text::Encoding* Text::Encoding::get_UTF8() { return SharedInstance(s_UTF8); }

String* Text::UTF8Encoding::get_WebName() { return String::New("utf-8"); }

void IO::TextWriter::Write(String* value)
{
    if (value == nullptr)
        return;
    // The call is virtual, so a subclass that overrides only the character form still receives
    // whole strings: "ab" arrives as 'a', then 'b'.
    for (std::int32_t i = 0; i < value->get_Length(); ++i)
        Write(value->Chars()[i]);
}

void IO::TextWriter::WriteLine(String* value)
{
    // Null text adds nothing here, so WriteLine(nullptr) still ends the line.
    Write(value);
    Write(String::New("\n"));
}

void IO::StandardOutputWriter::Write(char16_t value) { Write(String::NewUtf16(&value, 1)); }

void IO::StandardOutputWriter::Write(String* value)
{
    if (value == nullptr)
        return;
    const std::string text = value->ToUtf8();
    // The length is passed explicitly, so a zero byte in the text does not cut it short.
    std::fwrite(text.data(), 1, text.size(), stdout);
}

void IO::StandardOutputWriter::Flush() { std::fflush(stdout); }

IO::TextWriter* Console::get_Out()
{
    IO::TextWriter* out = __atomic_load_n(&s_Out, __ATOMIC_ACQUIRE);
    if (out != nullptr)
        return out;
    // SetOut may run between the load above and the exchange below, which therefore succeeds only
    // while the slot is still null.
    IO::TextWriter* standard = plat::do2rur::New<IO::StandardOutputWriter>();
    // A writer set meanwhile wins.
    if (!__atomic_compare_exchange_n(&s_Out, &out, standard, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
        return out;
    return standard;
}

void Console::SetOut(IO::TextWriter* newOut)
{
    if (newOut == nullptr)
        plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentNullException", "Value cannot be null.\nParameter name: newOut"));
    // Release pairs with the acquire load in get_Out: a thread that sees the new pointer also sees
    // the writer's contents as set before this call.
    __atomic_store_n(&s_Out, newOut, __ATOMIC_RELEASE);
}

void Console::Write(String* value) { get_Out()->Write(value); }

void Console::WriteLine(String* value) { get_Out()->WriteLine(value); }

UnhandledExceptionEventHandler* UnhandledExceptionEventHandler::Bind(Function function)
{
    auto* handler = static_cast<UnhandledExceptionEventHandler*>(plat::do2rur::NewObject(StaticClass()));
    handler->m_Function.m_value = reinterpret_cast<void*>(function);
    return handler;
}

void UnhandledExceptionEventHandler::Invoke(Object* sender, UnhandledExceptionEventArgs* e)
{
    // Recursion reaches the oldest handler first. If one throws, the newer ones do not run.
    if (m_Previous != nullptr)
        m_Previous->Invoke(sender, e);
    reinterpret_cast<Function>(m_Function.m_value)(sender, e);
}

UnhandledExceptionEventHandler* UnhandledExceptionEventHandler::Combine(UnhandledExceptionEventHandler* a, UnhandledExceptionEventHandler* b)
{
    if (a == nullptr)
        return b;
    if (b == nullptr)
        return a;
    // b's chain is copied on top of a, earliest first.
    UnhandledExceptionEventHandler* result = Combine(a, b->m_Previous);
    // Nodes of b are copied, not relinked, since another chain may hold them. With a = A and b = C
    // linked to B, the recursion copies B onto A, then C onto that copy; Invoke runs A, B, C.
    UnhandledExceptionEventHandler* copy = Bind(reinterpret_cast<Function>(b->m_Function.m_value));
    copy->m_Previous = result;
    return copy;
}

UnhandledExceptionEventHandler* UnhandledExceptionEventHandler::Remove(UnhandledExceptionEventHandler* source, UnhandledExceptionEventHandler* value)
{
    if (source == nullptr || value == nullptr)
        return source;
    if (source->m_Function.m_value == value->m_Function.m_value)
        return source->m_Previous;
    UnhandledExceptionEventHandler* rest = Remove(source->m_Previous, value);
    // An unchanged tail means nothing matched, so no node is copied. Otherwise only the nodes
    // newer than the removed one are rebuilt: taking B from A, B, C copies C and links it to A.
    if (rest == source->m_Previous)
        return source;
    UnhandledExceptionEventHandler* copy = Bind(reinterpret_cast<Function>(source->m_Function.m_value));
    copy->m_Previous = rest;
    return copy;
}

AppDomain* AppDomain::get_CurrentDomain() { return SharedInstance(s_CurrentDomain); }

void AppDomain::add_UnhandledException(UnhandledExceptionEventHandler* value)
{
    UnhandledExceptionEventHandler* seen = __atomic_load_n(&UnhandledException, __ATOMIC_ACQUIRE);
    // A failed exchange reloads seen, and the next pass combines again from that newer chain, so a
    // handler added by another thread is kept.
    while (!__atomic_compare_exchange_n(&UnhandledException, &seen, UnhandledExceptionEventHandler::Combine(seen, value), false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
    {
    }
}

void AppDomain::remove_UnhandledException(UnhandledExceptionEventHandler* value)
{
    UnhandledExceptionEventHandler* seen = __atomic_load_n(&UnhandledException, __ATOMIC_ACQUIRE);
    while (!__atomic_compare_exchange_n(&UnhandledException, &seen, UnhandledExceptionEventHandler::Remove(seen, value), false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE))
    {
    }
}

bool AppDomain::RaiseUnhandledException(Object* exception)
{
    // One load fixes the chain for this report; handlers added or removed while it runs affect
    // only later ones.
    UnhandledExceptionEventHandler* handler = __atomic_load_n(&UnhandledException, __ATOMIC_ACQUIRE);
    if (handler == nullptr)
    {
        String* text = exception != nullptr ? exception->ToString() : nullptr;
        std::fprintf(stderr, "Unhandled Exception: %s\n", text != nullptr ? text->ToUtf8().c_str() : "");
        return false;
    }
    handler->Invoke(this, plat::do2rur::New<UnhandledExceptionEventArgs>(exception, true));
    return true;
}
} // namespace System

DO2RUR_DEFINE(System::Text::Encoding, "mscorlib.dll", "System.Text", "Encoding", .abstract_class())
DO2RUR_DEFINE(System::Text::UTF8Encoding, "mscorlib.dll", "System.Text", "UTF8Encoding")
DO2RUR_DEFINE(System::IO::TextWriter, "mscorlib.dll", "System.IO", "TextWriter", .abstract_class())
DO2RUR_DEFINE(System::IO::StandardOutputWriter, "mscorlib.dll", "System.IO", "StandardOutputWriter")
DO2RUR_DEFINE(System::Console, "mscorlib.dll", "System", "Console")
DO2RUR_DEFINE(System::EventArgs, "mscorlib.dll", "System", "EventArgs")
DO2RUR_DEFINE(System::UnhandledExceptionEventArgs, "mscorlib.dll", "System", "UnhandledExceptionEventArgs")
DO2RUR_DEFINE(System::UnhandledExceptionEventHandler, "mscorlib.dll", "System", "UnhandledExceptionEventHandler")
DO2RUR_DEFINE(System::AppDomain, "mscorlib.dll", "System", "AppDomain")

extern "C" int do2rur_unhandled_exception(Do2rurObject* exception)
{
    // Script exceptions stop here and do not unwind into the C caller. The result is 1 when
    // handlers ran, even if one threw, and 0 when the text went to standard error.
    try
    {
        return System::AppDomain::get_CurrentDomain()->RaiseUnhandledException(exception) ? 1 : 0;
    }
    catch (const plat::do2rur::ManagedException&)
    {
        // A handler that throws in turn ends the report; there is nobody left to tell.
        return 1;
    }
}
