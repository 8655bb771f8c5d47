#pragma once

class AudioSource;

// The script methods of "ZizavEngine.AudioModule.dll" the engine calls back, found by name on
// first use (again while the module is not registered). An exception is logged by the call
// and does not reach the engine.
void ScriptInvokeOnAudioManagerUpdate();
void ScriptInvokeOnAudioConfigurationChanged(bool deviceWasChanged);
void ScriptInvokeOnAudioSourcePlay(AudioSource& source);
