#pragma once

#include <exception>
#include <string>
#include <vector>

namespace plat
{
// The platform's exception object: a name, a reason and the call stack at the raise.
class Exception : public std::exception
{
public:
    Exception(std::string name, std::string reason);

    const std::string& Name() const { return m_Name; }
    const std::string& Reason() const { return m_Reason; }
    const std::vector<std::string>& CallStackSymbols() const { return m_CallStack; }
    // The call stack as one text, one frame a line.
    std::string CallStackText() const;
    const char* what() const noexcept override { return m_Reason.c_str(); }

private:
    std::string m_Name;
    std::string m_Reason;
    std::vector<std::string> m_CallStack;
};

// Name of the exceptions raised by the default assertion handler.
extern const char* const kInternalInconsistencyException;

// The process's uncaught-exception handler, run when an exception reaches the top of the
// application's event handling; the process then ends through Abort.
using UncaughtExceptionHandler = void (*)(const Exception& exception);
UncaughtExceptionHandler GetUncaughtExceptionHandler();
void SetUncaughtExceptionHandler(UncaughtExceptionHandler handler);
// Runs the handler (if any), then Abort("uncaught exception <name>: <reason>").
[[noreturn]] void ReportUncaughtException(const Exception& exception);

// The assertion handler of the current thread. The default one writes
// "*** Assertion failure in <method>, <file>:<line>" to the system log and raises an Exception
// named kInternalInconsistencyException with the description as its reason.
using AssertionHandler = void (*)(const char* method, const void* object, const char* file, int line, const char* description);
void HandleAssertionFailure(const char* method, const void* object, const char* file, int line, const char* description);
// Null restores the default handler. Answers the handler it replaces (null for the default).
AssertionHandler SetCurrentThreadAssertionHandler(AssertionHandler handler);
}
