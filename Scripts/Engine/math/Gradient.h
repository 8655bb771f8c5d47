#pragma once

#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/Script.h"

// ZizavEngine.Gradient: a script handle of one engine gradient, made by Init and freed by Cleanup
// from the finalizer; serialized fields move the engine gradient it owns.
namespace ZizavEngine
{
class Gradient : public System::Object
{
    DO2RUR_CLASS(Gradient, System::Object)
public:
    void Ctor() { Init(); }
    DO2RUR_METHOD_AS(Ctor, void (Gradient::*)())
    // Frees the engine gradient, then the base finalizer, which runs even when the clean-up raises.
    void Finalize() override;
    void Init();
    DO2RUR_METHOD(Init)
    void Cleanup();
    DO2RUR_METHOD(Cleanup)

    DO2RUR_FIELD(Internal, System::IntPtr, m_Ptr)
    DO2RUR_END
};
}
