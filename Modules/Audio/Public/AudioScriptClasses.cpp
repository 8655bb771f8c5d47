/*
 * Looks up the audio module's script classes and methods by name, keeps them in one table and
 * calls script methods through it. ModuleScriptClassTable runs FillAudioScriptClasses to fill the
 * table, and the three accessors only forward to it. The ScriptInvoke functions take their method
 * from the table, build a ScriptCall with its arguments and end in the local Invoke, which decides
 * between logging an exception and handing it back.
 */
#include "Modules/Audio/Public/AudioScriptClasses.h"

#include "Modules/Audio/Public/AudioSource.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ModuleScriptingClasses.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"

namespace
{
const char* const kAssembly = "ZizavEngine.AudioModule.dll";

// An entry whose lookup finds nothing can be null, so code that uses the table tests the entry
// first, as the ScriptInvoke functions do.
void FillAudioScriptClasses(AudioScriptClasses& table)
{
    table.audioClipPlayable = GetClassOrLog(kAssembly, "ZizavEngine.Audio", "AudioClipPlayable");
    table.audioMixerPlayable = GetClassOrLog(kAssembly, "ZizavEngine.Audio", "AudioMixerPlayable");
    table.audioPlayableOutput = GetClassOrLog(kAssembly, "ZizavEngine.Audio", "AudioPlayableOutput");
    table.audioClipInvokePCMReaderCallback = GetMethodOrLog(kAssembly, "ZizavEngine", "AudioClip", "InvokePCMReaderCallback_Internal");
    table.audioClipInvokePCMSetPositionCallback = GetMethodOrLog(kAssembly, "ZizavEngine", "AudioClip", "InvokePCMSetPositionCallback_Internal");
    table.audioSettingsInvokeOnAudioConfigurationChanged = GetMethodOrLog(kAssembly, "ZizavEngine", "AudioSettings", "InvokeOnAudioConfigurationChanged");
    table.audioSettingsInvokeOnAudioManagerUpdate = GetMethodOrLog(kAssembly, "ZizavEngine", "AudioSettings", "InvokeOnAudioManagerUpdate");
    table.audioSettingsInvokeOnAudioSourcePlay = GetMethodOrLog(kAssembly, "ZizavEngine", "AudioSettings", "InvokeOnAudioSourcePlay");
    // Unlike the entries above, this one does not go through the logging lookup.
    table.webCamDevice = FindClass(kAssembly, "ZizavEngine", "WebCamDevice");
}

using Table = ModuleScriptClassTable<AudioScriptClasses, FillAudioScriptClasses>;

void Invoke(ScriptCall& call, ScriptingExceptionPtr* exception)
{
    // Logging must be switched off before the call runs, or an exception the caller wants to
    // handle would be logged too.
    if (exception != nullptr)
        call.SetLogExceptions(false);
    call.Invoke(exception);
}
}

const AudioScriptClasses& GetAudioScriptClasses()
{
    return Table::Get();
}

void CleanupAudioScriptClasses()
{
    Table::Cleanup();
}

const AudioScriptClasses* PeekAudioScriptClasses()
{
    return Table::Peek();
}

void ScriptInvokeOnAudioConfigurationChanged(bool deviceWasChanged, ScriptingExceptionPtr* exception)
{
    ScriptingMethodPtr method = GetAudioScriptClasses().audioSettingsInvokeOnAudioConfigurationChanged;
    if (method == nullptr)
        return;
    ScriptCall call(method);
    call.AddBoolean(deviceWasChanged ? 1 : 0);
    Invoke(call, exception);
}

void ScriptInvokeOnAudioManagerUpdate(ScriptingExceptionPtr* exception)
{
    ScriptingMethodPtr method = GetAudioScriptClasses().audioSettingsInvokeOnAudioManagerUpdate;
    if (method == nullptr)
        return;
    ScriptCall call(method);
    Invoke(call, exception);
}

void ScriptInvokeOnAudioSourcePlay(AudioSource& source, ScriptingExceptionPtr* exception)
{
    ScriptingMethodPtr method = GetAudioScriptClasses().audioSettingsInvokeOnAudioSourcePlay;
    if (method == nullptr)
        return;
    ScriptingObjectPtr wrapper = Scripting::ScriptingWrapperFor(&source);
    ScriptCall call(method);
    call.AddObject(wrapper);
    // Ties the call to this source by its instance ID, in addition to the wrapper passed as
    // argument.
    call.SetContextInstanceID(source.GetInstanceID());
    Invoke(call, exception);
}
