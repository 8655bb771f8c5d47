/*
 * Hands out the single callback record, a function-local static.
 */
#include "Runtime/Misc/GlobalCallbacks.h"

GlobalCallbacks& GlobalCallbacks::Get()
{
    static GlobalCallbacks s_Callbacks;
    return s_Callbacks;
}
