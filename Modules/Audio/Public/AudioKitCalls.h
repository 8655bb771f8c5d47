#pragma once

// How this module reports failed audio kit calls.

#include "Platform/AudioKit/AudioKit.h"

// Logs "%s(%d) : Error executing %s (%s)" as an error when the result is not 0; answers it.
plat::audiokit::Result LogKitResult(const char* file, int line, const char* call, plat::audiokit::Result result);

// The call's own text goes into the message.
#define AUDIO_KIT_CALL(file, call) LogKitResult(file, __LINE__, #call, (call))
