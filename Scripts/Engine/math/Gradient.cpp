/*
 * Forwards creation and release of the engine gradient to internal calls, passing the script
 * object itself.
 */
#include "Scripts/Engine/math/Gradient.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/InternalCalls.h"

namespace ZizavEngine
{
void Gradient::Init()
{
    DO2RUR_ICALL(void (*)(System::Object*), "ZizavEngine.Gradient::Init()");
    icall(this);
}

void Gradient::Finalize()
{
    try
    {
        Cleanup();
    }
    catch (...)
    {
        // The normal exit is never reached when Cleanup throws, so the base finalizer is called
        // here before the exception continues.
        System::Object::Finalize();
        throw;
    }
    System::Object::Finalize();
}

void Gradient::Cleanup()
{
    DO2RUR_ICALL(void (*)(System::Object*), "ZizavEngine.Gradient::Cleanup()");
    icall(this);
}
}

DO2RUR_DEFINE(ZizavEngine::Gradient, "ZizavEngine.CoreModule.dll", "ZizavEngine", "Gradient", .finalizable())
