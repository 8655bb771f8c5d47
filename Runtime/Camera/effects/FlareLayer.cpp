/*
 * Enters the Camera on the same game object into the flare manager's brightness table when the
 * behaviour is added, and erases it when the behaviour is removed.
 */
#include "Runtime/Camera/effects/FlareLayer.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/effects/FlareManager.h"

IMPLEMENT_OBJECT_CLASS(FlareLayer)

void FlareLayer::RegisterClass()
{
    RegisterObjectClass<FlareLayer>(124, "FlareLayer");
}

FlareLayer::FlareLayer(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode)
{
}

void FlareLayer::AddToManager()
{
    Camera* camera = GetGameObject().QueryComponent<Camera>();
    if (FlareManager* manager = GetFlareManager(); manager != nullptr && camera != nullptr)
        manager->AddFlareCamera(*camera);
}

void FlareLayer::RemoveFromManager()
{
    // The manager is null once DestroyFlareManager has run, so removal during shutdown does
    // nothing.
    Camera* camera = GetGameObject().QueryComponent<Camera>();
    if (FlareManager* manager = GetFlareManager(); manager != nullptr && camera != nullptr)
        manager->RemoveFlareCamera(*camera);
}
