/*
 * Takes a renderer's local box through the world into the space of its game object's transform.
 * The game object overload looks the renderer up and passes it on, null included, so the missing
 * cases are handled in one place.
 */
#include "Runtime/Graphics/renderer/RendererBounds.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Transform/Transform.h"

bool GetRendererBoundsInTransformSpace(Renderer* renderer, AABB& out)
{
    // Cleared before the first check, so that the early returns leave the zero box.
    out = AABB::zero;
    GameObject* gameObject = renderer != nullptr ? renderer->GetGameObjectPtr() : nullptr;
    Transform* transform = gameObject != nullptr ? gameObject->QueryTransform() : nullptr;
    if (transform == nullptr)
        return false;
    const AABB local = renderer->GetLocalAABB();
    if (local.m_Extent == Vector3f::zero)
        return false;
    // The renderer may draw with a matrix of its own, not its transform's.
    const Matrix4x4f toTransform = transform->GetWorldToLocalMatrix() * renderer->GetWorldMatrix();
    TransformAABB(local, toTransform, out);
    return true;
}

bool GetRendererBoundsInTransformSpace(GameObject& gameObject, AABB& out)
{
    return GetRendererBoundsInTransformSpace(gameObject.QueryComponent<Renderer>(), out);
}
