/*
 * Walks this thread's chain of open InvokeFrame records from callee to caller, only reading it,
 * and builds text from each frame's method metadata.
 */
#include "Platform/ScriptRuntime/StackFrames.h"

#include "Platform/ScriptRuntime/RuntimeState.h"

namespace plat::do2rur
{

std::string FormatCurrentStackTrace(int skipFrames)
{
    std::string text;
    for (const InvokeFrame* frame = InvokeFrame::tInnermost; frame != nullptr; frame = frame->m_Caller)
    {
        // Skips count before the metadata check, so a frame that would print nothing still uses
        // one up.
        if (skipFrames > 0)
        {
            --skipFrames;
            continue;
        }
        const Method* method = frame->m_Method;
        if (method == nullptr || method->klass == nullptr)
            continue;
        // Without a namespace the line starts at the class, "Class:Method ()", with no leading
        // dot.
        if (method->klass->nameSpace != nullptr && method->klass->nameSpace[0] != '\0')
        {
            text += method->klass->nameSpace;
            text += '.';
        }
        text += method->klass->name;
        text += ':';
        text += method->name;
        text += " (";
        for (std::size_t i = 0; i < method->params.size(); ++i)
        {
            if (i > 0)
                text += ',';
            text += TypeName(method->params[i]);
        }
        text += ")\n";
    }
    return text;
}

} // namespace plat::do2rur
