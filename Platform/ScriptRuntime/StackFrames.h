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
    explicit InvokeFrame(const Method* method)
        : m_Method(method)
        , m_Caller(tInnermost)
    {
        tInnermost = this;
    }
    ~InvokeFrame() { tInnermost = m_Caller; }
    InvokeFrame(const InvokeFrame&) = delete;
    InvokeFrame& operator=(const InvokeFrame&) = delete;

private:
    friend class InvokeFrameRun;
    friend std::string FormatCurrentStackTrace(int skipFrames);
    InvokeFrame() = default;
    // Defined here so that a call inlined into the engine's per-frame loop opens its frame
    // without a call of its own.
    static inline thread_local InvokeFrame* tInnermost = nullptr;
    const Method* m_Method = nullptr;
    InvokeFrame* m_Caller = nullptr;
};

// Calls made one after another in one frame, as a per-frame loop makes them: opened at the
// first, named after each method it runs, closed before anything else runs on the thread (a
// call of another kind, a log). During each call the frames read as with an InvokeFrame of its
// own; the loop no longer passes the thread's innermost frame through memory at every call.
class InvokeFrameRun
{
public:
    InvokeFrameRun() = default;
    InvokeFrameRun(const InvokeFrameRun&) = delete;
    InvokeFrameRun& operator=(const InvokeFrameRun&) = delete;
    ~InvokeFrameRun() { Close(); }

    void Enter(const Method* method)
    {
        if (!m_Open)
        {
            m_Frame.m_Caller = InvokeFrame::tInnermost;
            InvokeFrame::tInnermost = &m_Frame;
            m_Open = true;
        }
        m_Frame.m_Method = method;
    }
    void Close()
    {
        if (m_Open)
        {
            InvokeFrame::tInnermost = m_Frame.m_Caller;
            m_Open = false;
        }
    }

private:
    InvokeFrame m_Frame;
    bool m_Open = false;
};

// The running script frames of this thread, innermost first, one line each:
// "Namespace.Class:Method (System.Int32,System.String)\n". The innermost skipFrames are left out.
std::string FormatCurrentStackTrace(int skipFrames = 0);

} // namespace plat::do2rur
