#include "Runtime/Nubo/bindings/AdvertisingIdentifierRequest.h"

#include "PlatformDependent/iPhonePlayer/SystemInfo.h"
#include "Runtime/Misc/StartupInstanceHolder.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingGCHandle.h"
#include "Runtime/Utilities/EngineString.h"

#include <vector>

namespace
{
struct AdvertisingIdentifierState
{
    EngineString identifier;
    bool trackingEnabled = false;
    EngineString error; // the platform reports no errors here
    std::vector<ScriptingGCHandle> pending;
};

StartupInstanceHolder<AdvertisingIdentifierState> s_AdvertisingIdentifierState("", "", StartupInstanceHolder<AdvertisingIdentifierState>::kCreateAtStartup, 0);

void AnswerRequests(AdvertisingIdentifierState& state, ScriptingObjectPtr callback)
{
    state.pending.emplace_back();
    state.pending.back().AcquireStrong(callback);
    state.identifier = GetAdvertisingIdentifier();
    state.trackingEnabled = GetAdvertisingTrackingEnabled();
    // The callbacks run from a list of their own: one that asks again adds to the state's list
    // (and is answered by that request) instead of growing the list walked here.
    std::vector<ScriptingGCHandle> answering;
    answering.swap(state.pending);
    for (ScriptingGCHandle& handle : answering)
    {
        if (ScriptingObjectPtr target = handle.Resolve())
        {
            // A throwing callback is logged by the call and the others still run.
            ScriptCall call(target, "Invoke");
            call.AddString(state.identifier.c_str());
            call.AddBoolean(state.trackingEnabled ? 1 : 0);
            call.AddString(state.error.c_str());
            ScriptingExceptionPtr exception = nullptr;
            call.Invoke(&exception);
        }
        handle.ReleaseAndClear();
    }
}
}

bool RequestAdvertisingIdentifier(ScriptingObjectPtr callback)
{
    if (AdvertisingIdentifierState* state = s_AdvertisingIdentifierState.Get())
    {
        AnswerRequests(*state, callback);
        return true;
    }
    // Before the start-up pass (or after shutdown) the request is answered all the same.
    AdvertisingIdentifierState transient;
    AnswerRequests(transient, callback);
    return true;
}
