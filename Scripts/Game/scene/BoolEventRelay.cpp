/*
 * Four parameterless handlers each hand a fixed true or false to one of two callbacks, through one
 * helper that does the null check.
 */
#include "Scripts/Game/scene/BoolEventRelay.h"

namespace Cobblecart
{
namespace
{
void Call(ZizavEngine::Events::ZizavEvent<bool>* callback, bool value)
{
    if (callback != nullptr)
        callback->Invoke(value);
}
}

void BoolEventRelay::FirstOn()
{
    Call(first, true);
}

void BoolEventRelay::FirstOff()
{
    Call(first, false);
}

void BoolEventRelay::SecondOn()
{
    Call(second, true);
}

void BoolEventRelay::SecondOff()
{
    Call(second, false);
}
}
