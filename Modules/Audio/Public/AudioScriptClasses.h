#pragma once

#include "Runtime/Scripting/ScriptingTypes.h"

class AudioSource;

// The audio module's script classes and methods, found by name on first use and again after
// each script reload.
struct AudioScriptClasses
{
    ScriptingClassPtr audioClipPlayable;
    ScriptingClassPtr audioMixerPlayable;
    ScriptingClassPtr audioPlayableOutput;
    ScriptingMethodPtr audioClipInvokePCMReaderCallback;
    ScriptingMethodPtr audioClipInvokePCMSetPositionCallback;
    ScriptingMethodPtr audioSettingsInvokeOnAudioConfigurationChanged;
    ScriptingMethodPtr audioSettingsInvokeOnAudioManagerUpdate;
    ScriptingMethodPtr audioSettingsInvokeOnAudioSourcePlay;
    ScriptingClassPtr webCamDevice;
};

const AudioScriptClasses& GetAudioScriptClasses();
// Frees the table (script assemblies unloaded); the next call builds it again.
void CleanupAudioScriptClasses();
// The table when it exists, else null; builds nothing.
const AudioScriptClasses* PeekAudioScriptClasses();

// The script methods the engine calls back through the table; nothing when the entry is null.
// Given a place, a raised exception is stored there and not logged; without one it is logged.
void ScriptInvokeOnAudioManagerUpdate(ScriptingExceptionPtr* exception = nullptr);
void ScriptInvokeOnAudioConfigurationChanged(bool deviceWasChanged, ScriptingExceptionPtr* exception = nullptr);
void ScriptInvokeOnAudioSourcePlay(AudioSource& source, ScriptingExceptionPtr* exception = nullptr);
