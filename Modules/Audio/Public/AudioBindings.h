#pragma once

// The native side of the audio script API, registered under the bare internal-call names.
void RegisterAudioInternalCalls();
