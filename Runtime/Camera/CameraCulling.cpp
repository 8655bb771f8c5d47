#include "Runtime/Camera/CameraCulling.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/RendererScene.h"
#include "Runtime/Math/Matrix4x4f.h"

#include <cmath>

void ExtractFrustumPlanes(const Matrix4x4f& m, Plane planes[6])
{
    // Row 3 plus or minus rows 0, 1, 2 of the clip matrix.
    for (int axis = 0; axis < 3; ++axis)
    {
        for (int side = 0; side < 2; ++side)
        {
            const float sign = side == 0 ? 1.0f : -1.0f;
            Vector3f normal(m.Get(3, 0) + sign * m.Get(axis, 0), m.Get(3, 1) + sign * m.Get(axis, 1), m.Get(3, 2) + sign * m.Get(axis, 2));
            float distance = m.Get(3, 3) + sign * m.Get(axis, 3);
            const float length = Magnitude(normal);
            if (length > 0.0f)
            {
                normal = normal / length;
                distance /= length;
            }
            // Near comes before far: axis 2's +side is the near plane.
            const int index = axis < 2 ? axis * 2 + side : 4 + side;
            planes[index] = Plane(normal, distance);
        }
    }
}

namespace
{
// False when the box lies wholly outside one plane.
bool BoxTouchesPlanes(const AABB& box, const Plane planes[6])
{
    for (int i = 0; i < 6; ++i)
    {
        const Vector3f& n = planes[i].m_Normal;
        const float reach = std::fabs(n.x) * box.m_Extent.x + std::fabs(n.y) * box.m_Extent.y + std::fabs(n.z) * box.m_Extent.z;
        if (planes[i].GetDistanceToPoint(box.m_Center) + reach < 0.0f)
            return false;
    }
    return true;
}
}

void CullCamera(const Camera& camera, CullResults& results)
{
    results.visibleRenderers.clear();
    Plane planes[6];
    ExtractFrustumPlanes(camera.GetWorldToClipMatrix(), planes);
    const uint32_t mask = camera.GetCullingMask();
    RendererScene& scene = GetRendererScene();
    for (int handle = 0; handle < scene.GetNodeCount(); ++handle)
    {
        RendererScene::Node& node = scene.GetNode(handle);
        Renderer* renderer = node.renderer;
        if (renderer == nullptr || renderer->GetSceneHandle() != handle)
            continue;
        if ((mask & (1u << (renderer->GetLayer() & 31))) == 0)
            continue;
        if (!BoxTouchesPlanes(renderer->GetWorldAABB(), planes))
            continue;
        results.visibleRenderers.push_back(renderer);
    }
}
