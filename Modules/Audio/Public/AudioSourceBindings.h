#pragma once

// Audio sources and clips for scripts.
void RegisterAudioInternalCalls();
