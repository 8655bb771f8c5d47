#include "Scripts/Binding/MlnSdkProxyTesting.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"

// The script class the binding's tests make their calls from, as game scripts call the binding.
namespace bindingtest
{
class BindingCall : public System::Object
{
    DO2RUR_CLASS(BindingCall, System::Object)
public:
    static void Run() { (*s_Call)(); }
    DO2RUR_METHOD(Run)
    // Run, set to call `call`.
    static Do2rurMethod* Running(const std::function<void()>& call);
    DO2RUR_END

private:
    static inline thread_local const std::function<void()>* s_Call = nullptr;
};

DO2RUR_ASSEMBLY(RegisterBindingCallAssembly, "BindingCalls.dll")
{
    a.Reg<BindingCall>();
}
}

DO2RUR_DEFINE(bindingtest::BindingCall, "BindingCalls.dll", "BindingCalls", "BindingCall")

namespace bindingtest
{
Do2rurMethod* BindingCall::Running(const std::function<void()>& call)
{
    static const bool registered = (RegisterBindingCallAssembly(), true);
    (void)registered;
    s_Call = &call;
    return do2rur_class_get_method_from_name(StaticClass(), "Run", 0);
}
}

namespace MlnBinding::testing
{
Do2rurObject* CallFromScript(const std::function<void()>& call)
{
    Do2rurObject* exception = nullptr;
    do2rur_runtime_invoke(bindingtest::BindingCall::Running(call), nullptr, nullptr, &exception);
    return exception;
}
}
