#pragma once

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/CorlibConsole.h"

namespace System
{
class Exception;
} // namespace System

// What the engine calls when the script runtime starts: the console writer that sends script
// console output to the engine's log, and the reporting of exceptions no script caught.
namespace ZizavEngine
{

// Reports exceptions no script caught: each of the chain is logged, then the engine is told.
class UnhandledExceptionHandler : public System::Object
{
    DO2RUR_CLASS(UnhandledExceptionHandler, System::Object)
public:
    // Adds the cached handler (made on first use) to the domain's unhandled-exception event; a
    // second call adds it again.
    static void RegisterUECatcher();
    DO2RUR_METHOD(RegisterUECatcher)
    // The event's exception object (anything else reports nulls).
    static void HandleUnhandledException(System::Object* sender, System::UnhandledExceptionEventArgs* args);
    DO2RUR_METHOD(HandleUnhandledException)
    // The exception and each inner one, outermost first; the title is not used.
    static void PrintException(System::String* title, System::Exception* exception);
    DO2RUR_METHOD(PrintException)
    static void NativeUnhandledExceptionHandler(System::String* managedExceptionType, System::String* managedExceptionMessage, System::String* managedExceptionStack);
    DO2RUR_METHOD(NativeUnhandledExceptionHandler)
    DO2RUR_END

private:
    static inline System::UnhandledExceptionEventHandler* s_Handler = nullptr;
};

// Console output of the scripts, as engine console output without a log entry.
class ZizavLogWriter : public System::IO::TextWriter
{
    DO2RUR_CLASS(ZizavLogWriter, System::IO::TextWriter)
public:
    // A new writer becomes the console's output.
    static void Init();
    DO2RUR_METHOD(Init)
    System::Text::Encoding* get_Encoding() override { return System::Text::Encoding::get_UTF8(); }
    void Write(char16_t value) override;
    void Write(System::String* value) override;
    static void WriteStringToZizavLog(System::String* text);
    DO2RUR_METHOD(WriteStringToZizavLog)
    DO2RUR_END
};

// Called by the engine when the script runtime starts.
class ClassLibraryInitializer : public System::Object
{
    DO2RUR_CLASS(ClassLibraryInitializer, System::Object)
public:
    static void Init();
    DO2RUR_METHOD(Init)
    DO2RUR_END
};
}
