// The Animator's internal calls: parameters by name, each failure reported as the engine's
// warning for that result.
#include "Runtime/Animation/AnimatorBindings.h"

#include "Runtime/Animation/Animator.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Nubo/BindingSelf.h"
#include "Runtime/Scripting/ScriptingApi.h"

#include <cstdio>

using Scripting::SelfOf;

namespace
{
// A null script string becomes an empty name, so the callers below need no null test.
EngineString ParameterNameOf(ScriptingStringPtr name)
{
    return name == nullptr ? EngineString() : scripting_string_to_engine_string(name);
}

// An empty name gets ID 0 directly, without going through the hash.
int32_t ParameterIdOf(const EngineString& name)
{
    return name.empty() ? 0 : Animator::StringToHash(name.c_str());
}

// Results without a text, such as kControllerNotValid, are passed over in silence. The name is an
// argument and never the format, so percent signs in it print as they are. Messages longer than
// the buffer are cut off by snprintf, which still ends them properly.
void ReportParameterError(int result, const EngineString& name, const Animator& animator)
{
    const char* format = nullptr;
    if (result == Animator::kParameterDrivenByCurve)
        format = "Parameter '%s' is controlled by a curve.";
    else if (result == Animator::kParameterNotFound)
        format = "Parameter '%s' does not exist.";
    else if (result == Animator::kParameterTypeMismatch)
        format = "Parameter type '%s' does not match.";
    if (format == nullptr)
        return;
    char message[512];
    std::snprintf(message, sizeof(message), format, name.c_str());
    // The instance ID ties the warning to the animator it is about.
    LogString(message, 0, __FILE__, __LINE__, kLogModeWarning, animator.GetInstanceID());
}

void Animator_SetFloatString(ScriptingObjectPtr self, ScriptingStringPtr name, float value)
{
    Animator& animator = SelfOf<Animator>(self);
    // Kept as a local because it is needed twice, for the ID and for the warning text.
    const EngineString text = ParameterNameOf(name);
    const int result = animator.SetFloat(ParameterIdOf(text), value);
    if (result != Animator::kParameterDone)
        ReportParameterError(result, text, animator);
}

// A name that belongs to a trigger gives the type warning and changes nothing.
void Animator_SetBoolString(ScriptingObjectPtr self, ScriptingStringPtr name, bool value)
{
    Animator& animator = SelfOf<Animator>(self);
    const EngineString text = ParameterNameOf(name);
    const int result = animator.SetBool(ParameterIdOf(text), value);
    if (result != Animator::kParameterDone)
        ReportParameterError(result, text, animator);
}

// The warning covers a missing name as well as one of another type, such as a plain bool.
void Animator_SetTriggerString(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Animator& animator = SelfOf<Animator>(self);
    const EngineString text = ParameterNameOf(name);
    const int result = animator.SetTrigger(ParameterIdOf(text));
    if (result != Animator::kParameterDone)
        ReportParameterError(result, text, animator);
}

// Also reads triggers. After a failure the script gets false along with the warning, so the value
// alone does not tell the two cases apart.
bool Animator_GetBoolString(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Animator& animator = SelfOf<Animator>(self);
    const EngineString text = ParameterNameOf(name);
    bool value = false;
    const int result = animator.GetBool(ParameterIdOf(text), value);
    if (result != Animator::kParameterDone)
        ReportParameterError(result, text, animator);
    return value;
}
}

void RegisterAnimatorInternalCalls()
{
// The cast drops the function's type, so the compiler cannot check it against the script side.
// When a signature changes here, the script declaration must change with it, and the name string
// must match exactly.
#define ANIMATOR_ICALL(Name, Function) scripting_add_internal_call(Name, reinterpret_cast<const void*>(&Function))
    ANIMATOR_ICALL("ZizavEngine.Animator::SetFloatString", Animator_SetFloatString);
    ANIMATOR_ICALL("ZizavEngine.Animator::SetBoolString", Animator_SetBoolString);
    ANIMATOR_ICALL("ZizavEngine.Animator::SetTriggerString", Animator_SetTriggerString);
    ANIMATOR_ICALL("ZizavEngine.Animator::GetBoolString", Animator_GetBoolString);
#undef ANIMATOR_ICALL
}
