/*
 * Registers a lasting controller and lets callers ask, without holding it, whether the object it
 * watches is active.
 */
#include "Scripts/Game/input/TouchInputController.h"

#include "Scripts/Engine/Object.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
void TouchInputController::Awake()
{
    GenericSingleton<TouchInputController>::SetPersistentInstance(this);
}

bool TouchInputController::IsWatchedObjectActive()
{
    // With no controller stored or its object gone, the answer is false.
    TouchInputController* controller = GenericSingleton<TouchInputController>::GetStoredInstance();
    return controller != nullptr && IsAlive(controller->watchedObject) && controller->watchedObject->get_activeInHierarchy();
}
}
