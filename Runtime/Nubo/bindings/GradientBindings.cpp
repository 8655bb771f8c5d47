/*
 * Ties a native Gradient's lifetime to a script object: Init allocates one and keeps its address
 * in the object's first field, and Cleanup deletes it through that same field.
 */
#include "Platform/ScriptRuntime/Layout.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Nubo/bindings/CoreModuleBindings.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

namespace
{
// Returned by reference so that Init and Cleanup can replace the stored address as well as read
// it.
Gradient*& GradientField(ScriptingObjectPtr self)
{
    return *reinterpret_cast<Gradient**>(reinterpret_cast<char*>(self) + plat::do2rur::layout::kFirstFieldOffset);
}

void Gradient_Init(ScriptingObjectPtr self)
{
    GradientField(Scripting::CheckNotNull(self)) = new Gradient();
}

// The address is cleared with the gradient, so a second clean-up frees nothing.
void Gradient_Cleanup(ScriptingObjectPtr self)
{
    if (self == nullptr || GradientField(self) == nullptr)
        return;
    delete GradientField(self);
    GradientField(self) = nullptr;
}
}

void RegisterGradientInternalCalls()
{
    scripting_add_internal_call("ZizavEngine.Gradient::Init", reinterpret_cast<const void*>(&Gradient_Init));
    scripting_add_internal_call("ZizavEngine.Gradient::Cleanup", reinterpret_cast<const void*>(&Gradient_Cleanup));
}
