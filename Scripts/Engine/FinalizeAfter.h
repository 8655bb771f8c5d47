#pragma once

#include "Platform/ScriptRuntime/CoreTypes.h"

namespace ZizavEngine
{
// A finaliser's own release, then the base finaliser, which runs also when the release throws.
template<class Release>
void FinalizeAfter(System::Object& self, Release&& release)
{
    try
    {
        release();
    }
    catch (...)
    {
        self.System::Object::Finalize();
        throw;
    }
    self.System::Object::Finalize();
}
}
