#pragma once

#include "Runtime/Utilities/EngineString.h"

// The immediate-mode GUI's clipboard text: one process-wide string, empty at start. There is
// no system clipboard behind it. Main thread only.
const EngineString& GetCopyBuffer();
void SetCopyBuffer(const EngineString& text);
