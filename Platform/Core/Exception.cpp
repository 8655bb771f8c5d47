/*
 * Records the call stack when an exception object is made and routes failures to an installed
 * handler or a default. The uncaught-exception handler is one atomic for the whole process, while
 * the assertion handler is thread-local, so setting it affects the calling thread alone. Without
 * an assertion handler a failure becomes a thrown Exception.
 */
#include "Platform/Core/Exception.h"

#include "Platform/Core/Process.h"
#include "Platform/Core/SystemLog.h"

#include <atomic>
#include <execinfo.h>
#include <cstdlib>

namespace plat
{
const char* const kInternalInconsistencyException = "NSInternalInconsistencyException";

namespace
{
std::atomic<UncaughtExceptionHandler> s_Uncaught {nullptr};
thread_local AssertionHandler t_AssertionHandler = nullptr;
}

Exception::Exception(std::string name, std::string reason)
    : m_Name(std::move(name)), m_Reason(std::move(reason))
{
    // Keeps at most 64 frames; a deeper stack is cut off there.
    void* frames[64];
    int count = backtrace(frames, 64);
    if (char** symbols = backtrace_symbols(frames, count))
    {
        for (int i = 0; i < count; ++i)
            m_CallStack.emplace_back(symbols[i]);
        // backtrace_symbols allocates the array and its strings as one block, so the names are
        // copied first and a single free releases everything.
        free(symbols);
    }
}

std::string Exception::CallStackText() const
{
    std::string text;
    for (size_t i = 0; i < m_CallStack.size(); ++i)
    {
        if (i > 0)
            text += '\n';
        text += m_CallStack[i];
    }
    return text;
}

UncaughtExceptionHandler GetUncaughtExceptionHandler()
{
    return s_Uncaught.load();
}

void SetUncaughtExceptionHandler(UncaughtExceptionHandler handler)
{
    s_Uncaught.store(handler);
}

void ReportUncaughtException(const Exception& exception)
{
    if (UncaughtExceptionHandler handler = s_Uncaught.load())
        handler(exception);
    std::string reason = "uncaught exception " + exception.Name() + ": " + exception.Reason();
    // Reached when no handler is set or the handler returns.
    Abort(reason.c_str());
}

void HandleAssertionFailure(const char* method, const void* object, const char* file, int line, const char* description)
{
    if (t_AssertionHandler != nullptr)
    {
        t_AssertionHandler(method, object, file, line, description);
        // A handler that returns suppresses the log line and the throw, and the caller goes on
        // past the failed assertion.
        return;
    }
    SystemLog("*** Assertion failure in %s, %s:%d", method != nullptr ? method : "", file != nullptr ? file : "<Unknown File>", line);
    throw Exception(kInternalInconsistencyException, description != nullptr ? description : "");
}

AssertionHandler SetCurrentThreadAssertionHandler(AssertionHandler handler)
{
    AssertionHandler previous = t_AssertionHandler;
    t_AssertionHandler = handler;
    return previous;
}
}
