#include "Runtime/Player/PlayerLoopCallbacks.h"

PlayerLoopCallbacks gPlayerLoopCallbacks = {};
