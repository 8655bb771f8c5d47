#include "Modules/Audio/Public/AudioScriptClasses.h"

#include "Modules/Audio/Public/AudioSource.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"

namespace
{
const char* const kAudioModuleAssembly = "ZizavEngine.AudioModule.dll";

ScriptingMethodPtr AudioSettingsMethod(ScriptingMethodPtr& cached, const char* name)
{
    if (cached == nullptr)
        cached = FindMethodInAssembly(kAudioModuleAssembly, "ZizavEngine", "AudioSettings", name);
    return cached;
}

ScriptingMethodPtr s_InvokeOnAudioManagerUpdate = nullptr;
ScriptingMethodPtr s_InvokeOnAudioSourcePlay = nullptr;
ScriptingMethodPtr s_InvokeOnAudioConfigurationChanged = nullptr;
}

void ScriptInvokeOnAudioConfigurationChanged(bool deviceWasChanged)
{
    ScriptingMethodPtr method = AudioSettingsMethod(s_InvokeOnAudioConfigurationChanged, "InvokeOnAudioConfigurationChanged");
    if (method == nullptr)
        return;
    ScriptCall call(method);
    call.AddBoolean(deviceWasChanged ? 1 : 0);
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
}

void ScriptInvokeOnAudioManagerUpdate()
{
    ScriptingMethodPtr method = AudioSettingsMethod(s_InvokeOnAudioManagerUpdate, "InvokeOnAudioManagerUpdate");
    if (method == nullptr)
        return;
    ScriptCall call(method);
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
}

void ScriptInvokeOnAudioSourcePlay(AudioSource& source)
{
    ScriptingMethodPtr method = AudioSettingsMethod(s_InvokeOnAudioSourcePlay, "InvokeOnAudioSourcePlay");
    if (method == nullptr)
        return;
    ScriptingObjectPtr wrapper = Scripting::ScriptingWrapperFor(&source);
    ScriptCall call(method);
    call.AddObject(wrapper);
    call.SetContextInstanceID(source.GetInstanceID());
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
}
