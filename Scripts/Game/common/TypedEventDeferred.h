#pragma once

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Game/common/TypedEvent.h"

// The deferred send of TypedEvent, apart because it runs on the script coroutines.
namespace Cobblecart
{
// Runs the routine as a coroutine of the behaviour (it ends with the behaviour); nothing without
// a live behaviour.
void RunOnBehaviour(ZizavEngine::NuboBehaviour* host, plat::do2rur::Iterator routine);

template<class T>
void TypedEvent<T>::SendDeferred(ZizavEngine::NuboBehaviour* host, const T& event)
{
    RunOnBehaviour(host, SendLater(event));
}

template<class T>
plat::do2rur::Iterator TypedEvent<T>::SendLater(T event)
{
    co_yield nullptr;
    Send(event);
}
}
