#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"

// Text output of the class library: encodings by name, the text writer that console output goes
// through, the console with its replaceable output writer, and the application domain's
// unhandled-exception event.
namespace System
{
namespace Text
{
class Encoding : public Object
{
    DO2RUR_CLASS(Encoding, Object)
public:
    virtual String* get_WebName() { return nullptr; }
    DO2RUR_METHOD(get_WebName)
    // One instance per process.
    static Encoding* get_UTF8();
    DO2RUR_METHOD(get_UTF8)
    DO2RUR_END
};

class UTF8Encoding : public Encoding
{
    DO2RUR_CLASS(UTF8Encoding, Encoding)
public:
    String* get_WebName() override;
    DO2RUR_END
};
} // namespace Text

namespace IO
{
// Characters out. Write(String) sends each character to Write(Char), which writes nothing here:
// a subclass overrides one or both.
class TextWriter : public Object
{
    DO2RUR_CLASS(TextWriter, Object)
public:
    virtual Text::Encoding* get_Encoding() { return nullptr; }
    DO2RUR_METHOD(get_Encoding)
    virtual void Write(char16_t) {}
    DO2RUR_METHOD_AS(Write, void (TextWriter::*)(char16_t))
    // Null writes nothing.
    virtual void Write(String* value);
    DO2RUR_METHOD_AS(Write, void (TextWriter::*)(String*))
    // The text, then "\n".
    virtual void WriteLine(String* value);
    DO2RUR_METHOD(WriteLine)
    virtual void Flush() {}
    DO2RUR_METHOD(Flush)
    DO2RUR_END
};

// The process's standard output, in UTF-8: the console's writer until one is set.
class StandardOutputWriter : public TextWriter
{
    DO2RUR_CLASS(StandardOutputWriter, TextWriter)
public:
    Text::Encoding* get_Encoding() override { return Text::Encoding::get_UTF8(); }
    void Write(char16_t value) override;
    void Write(String* value) override;
    void Flush() override;
    DO2RUR_END
};
} // namespace IO

class Console : public Object
{
    DO2RUR_CLASS(Console, Object)
public:
    static IO::TextWriter* get_Out();
    DO2RUR_METHOD(get_Out)
    // Null raises ArgumentNullException.
    static void SetOut(IO::TextWriter* newOut);
    DO2RUR_METHOD(SetOut)
    static void Write(String* value);
    DO2RUR_METHOD(Write)
    static void WriteLine(String* value);
    DO2RUR_METHOD(WriteLine)
    DO2RUR_END
};

class EventArgs : public Object
{
    DO2RUR_CLASS(EventArgs, Object)
    DO2RUR_END
};

class UnhandledExceptionEventArgs : public EventArgs
{
    DO2RUR_CLASS(UnhandledExceptionEventArgs, EventArgs)
public:
    void Ctor(Object* exception, bool isTerminating)
    {
        _exception = exception;
        _isTerminating = isTerminating;
    }
    DO2RUR_METHOD(Ctor)
    Object* get_ExceptionObject() { return _exception; }
    DO2RUR_METHOD(get_ExceptionObject)
    bool get_IsTerminating() { return _isTerminating; }
    DO2RUR_METHOD(get_IsTerminating)

    DO2RUR_FIELD(Private, Object*, _exception)
    DO2RUR_FIELD(Private, bool, _isTerminating)
    DO2RUR_END
};

// A callable of (sender, event arguments): a static function, with a link to the handlers
// combined before it. Combining and removing make new handlers; a handler never changes.
class UnhandledExceptionEventHandler : public MulticastDelegate
{
    DO2RUR_CLASS(UnhandledExceptionEventHandler, MulticastDelegate)
public:
    using Function = void (*)(Object* sender, UnhandledExceptionEventArgs* e);

    static UnhandledExceptionEventHandler* Bind(Function function);
    // The handlers combined earlier first; nothing is caught.
    void Invoke(Object* sender, UnhandledExceptionEventArgs* e);
    DO2RUR_METHOD(Invoke)
    // b's handlers after a's; either may be null.
    static UnhandledExceptionEventHandler* Combine(UnhandledExceptionEventHandler* a, UnhandledExceptionEventHandler* b);
    // Without the last handler of value's function; the source itself when there is none.
    static UnhandledExceptionEventHandler* Remove(UnhandledExceptionEventHandler* source, UnhandledExceptionEventHandler* value);

    DO2RUR_FIELD(Private, IntPtr, m_Function)
    DO2RUR_FIELD(Private, UnhandledExceptionEventHandler*, m_Previous)
    DO2RUR_END
};

class AppDomain : public Object
{
    DO2RUR_CLASS(AppDomain, Object)
public:
    // One domain per process.
    static AppDomain* get_CurrentDomain();
    DO2RUR_METHOD(get_CurrentDomain)
    // Atomic: a concurrent change is never lost.
    void add_UnhandledException(UnhandledExceptionEventHandler* value);
    DO2RUR_METHOD(add_UnhandledException)
    void remove_UnhandledException(UnhandledExceptionEventHandler* value);
    DO2RUR_METHOD(remove_UnhandledException)
    // Hands an exception no script caught to the event's handlers (the domain as sender);
    // without handlers its text goes to the standard error. Whether it was handled.
    bool RaiseUnhandledException(Object* exception);

    DO2RUR_FIELD(Private, UnhandledExceptionEventHandler*, UnhandledException)
    DO2RUR_END
};
} // namespace System
