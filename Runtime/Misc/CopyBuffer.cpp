#include "Runtime/Misc/CopyBuffer.h"

namespace
{
EngineString& CopyBufferText()
{
    // Never destroyed: the text may be read during static destruction.
    static EngineString* text = new EngineString(kMemString);
    return *text;
}
}

const EngineString& GetCopyBuffer()
{
    return CopyBufferText();
}

void SetCopyBuffer(const EngineString& text)
{
    CopyBufferText() = text;
}
