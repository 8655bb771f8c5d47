#pragma once

#include <string>

namespace plat::do2rur
{

struct Method;

// One script method the runtime is running on this thread. The runtime's invoke entry points
// open one around each call, so a raised exception and the log can name the script frames
// between the engine and the failure. Frames are C++ stack objects linked per thread; they
// hold metadata only, never a managed pointer.
class InvokeFrame
{
public:
    explicit InvokeFrame(const Method* method);
    ~InvokeFrame();
    InvokeFrame(const InvokeFrame&) = delete;
    InvokeFrame& operator=(const InvokeFrame&) = delete;

private:
    friend std::string FormatCurrentStackTrace(int skipFrames);
    const Method* m_Method;
    InvokeFrame* m_Caller;
};

// The running script frames of this thread, innermost first, one line each:
// "Namespace.Class:Method (System.Int32,System.String)\n". The innermost skipFrames are left out.
std::string FormatCurrentStackTrace(int skipFrames = 0);

} // namespace plat::do2rur
