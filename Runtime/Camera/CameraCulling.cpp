/*
 * Finds what one camera sees and stores it in a CullResults. CullCamera turns the camera's
 * world-to-clip matrix into six inward-facing planes, then runs scene renderers, intermediate
 * renderers and lights through them in that order. Shadow-caster records are assigned from the
 * finished light list, and the callbacks run last, once the visible renderers are known. The type
 * callbacks live in one table that serves every camera.
 */
#include "Runtime/Camera/CameraCulling.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Camera/QualitySettings.h"
#include "Runtime/Camera/SharedRenderData.h"
#include "Runtime/Graphics/CameraIntermediateRendererMap.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/RendererScene.h"
#include "Runtime/Math/Matrix4x4f.h"

#include <cmath>

void ExtractFrustumPlanes(const Matrix4x4f& m, Plane planes[6])
{
    // Row 3 plus or minus rows 0, 1, 2 of the clip matrix.
    for (int axis = 0; axis < 3; ++axis)
    {
        // A clip-space point is inside when -w <= x <= w, that is w + x >= 0 and w - x >= 0, and
        // likewise for y and z. Each inequality gives one plane, so side 0 adds the axis row to
        // row 3 and side 1 subtracts it.
        for (int side = 0; side < 2; ++side)
        {
            const float sign = side == 0 ? 1.0f : -1.0f;
            Vector3f normal(m.Get(3, 0) + sign * m.Get(axis, 0), m.Get(3, 1) + sign * m.Get(axis, 1), m.Get(3, 2) + sign * m.Get(axis, 2));
            float distance = m.Get(3, 3) + sign * m.Get(axis, 3);
            const float length = Magnitude(normal);
            // Normal and distance are divided by the same length, so plane distances come out in
            // world units and can be compared with box extents and sphere radii. A zero normal is
            // stored as it is, since dividing by its length would give NaN.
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
        // The box's half-size measured along the normal. With extents (1, 2, 3) and normal (0, 1,
        // 0) it is 2, so a box whose centre lies 1.5 behind the plane still reaches 0.5 in front
        // and passes.
        const float reach = std::fabs(n.x) * box.m_Extent.x + std::fabs(n.y) * box.m_Extent.y + std::fabs(n.z) * box.m_Extent.z;
        if (planes[i].GetDistanceToPoint(box.m_Center) + reach < 0.0f)
            return false;
    }
    // The test may keep too much: a box beyond a frustum corner can be outside without lying
    // wholly behind a single plane.
    return true;
}
}

namespace
{
RendererTypeCullCallback s_TypeCullCallbacks[kRendererTypeCount] = {};

void RunRendererTypeCullCallbacks(const Camera& camera, const dynamic_array<Renderer*>& visible)
{
    for (int type = 0; type < kRendererTypeCount; ++type)
    {
        RendererTypeCullCallback callback = s_TypeCullCallbacks[type];
        if (callback == nullptr)
            continue;
        // The sublist is temporary and belongs to this loop pass, so a callback may use the
        // pointer only during its call. Types without a visible renderer get no call.
        dynamic_array<Renderer*> ofType(kMemTempAlloc);
        for (Renderer* renderer : visible)
            if (renderer->GetRendererType() == type)
                ofType.push_back(renderer);
        if (!ofType.empty())
            callback(ofType.data(), int(ofType.size()), camera);
    }
}
}

void RegisterRendererTypeCullCallback(int rendererType, RendererTypeCullCallback callback)
{
    // Types outside the table are ignored, and registering a type again replaces its earlier
    // callback.
    if (rendererType >= 0 && rendererType < kRendererTypeCount)
        s_TypeCullCallbacks[rendererType] = callback;
}

CullResults::~CullResults()
{
    ReleaseSharedRenderData(*this);
}

void CullCamera(const Camera& camera, CullResults& results)
{
    // Shared data from an earlier culling was built for the old lists, so it is released before
    // they are refilled.
    ReleaseSharedRenderData(results);
    results.visibleRenderers.clear();
    Plane planes[6];
    ExtractFrustumPlanes(camera.GetWorldToClipMatrix(), planes);
    const uint32_t mask = camera.GetCullingMask();
    RendererScene& scene = GetRendererScene();
    for (int handle = 0; handle < scene.GetNodeCount(); ++handle)
    {
        RendererScene::Node& node = scene.GetNode(handle);
        Renderer* renderer = node.renderer;
        // A node counts only when its renderer names the same handle in return, which skips empty
        // slots and keeps a renderer from being listed twice.
        if (renderer == nullptr || renderer->GetSceneHandle() != handle)
            continue;
        // Masking with 31 keeps the shift below the width of the mask, as a longer shift is
        // undefined. Layer 3 tests bit value 8.
        if ((mask & (1u << (renderer->GetLayer() & 31))) == 0)
            continue;
        if (!BoxTouchesPlanes(renderer->GetWorldAABB(), planes))
            continue;
        results.visibleRenderers.push_back(renderer);
    }
    // Cleared once here because CullIntermediateRenderers appends, and the shared list and the
    // camera's own list both go into it.
    results.visibleIntermediate.clear();
    CullIntermediateRenderers(scene.GetIntermediateRenderers(), mask, planes, results.visibleIntermediate);
    if (CameraIntermediateRendererMap::Bucket* own = GetCameraIntermediateRendererMap().Find(camera.GetInstanceID()))
        CullIntermediateRenderers(*own->value, mask, planes, results.visibleIntermediate);
    CullCameraLights(camera, planes, results.activeLights);
    results.shadowCasters.clear();
    AssignShadowCullingRecords(results.activeLights, results.shadowCasters, 0, int(results.activeLights.records.size()));
    RunWillRenderObjectCallbacks(results.visibleRenderers);
    RunRendererTypeCullCallbacks(camera, results.visibleRenderers);
}

void CullIntermediateRenderers(const IntermediateRendererList& list, uint32_t cullingMask, const Plane planes[6], dynamic_array<IntermediateRenderer*>& out)
{
    const IntermediateRendererList::Entry* entries = list.GetEntries();
    // Bounds and entries run in parallel: index i describes the same renderer in both.
    const AABB* bounds = list.GetBounds();
    for (size_t i = 0; i < list.size(); ++i)
    {
        if ((cullingMask & (1u << (uint32_t(entries[i].layer) & 31))) == 0)
            continue;
        if (!BoxTouchesPlanes(bounds[i], planes))
            continue;
        out.push_back(entries[i].renderer);
    }
}

void CullCameraLights(const Camera& camera, const Plane planes[6], ActiveLightList& lights)
{
    lights.Clear();
    VisibleLightInput input;
    GetLightManager().CollectVisibleLights(camera.GetCullingMask(), input);
    // Directional lights are not tested against the planes. They are appended first, and without
    // local lights the list ends with them.
    BuildDirectionalActiveLights(input.directional.data(), int(input.directional.size()), lights);
    if (input.local.empty())
        return;
    LightCullingOutput culled;
    CullLightSpheres(planes, 6, input.spheres.data(), int(input.local.size()), culled);

    const Matrix4x4f cameraToWorld = camera.GetCameraToWorldMatrix();
    const Vector3f eye = cameraToWorld.GetPosition();
    LocalLightCameraData data;
    // The camera looks down its -z.
    data.planeNormal = -cameraToWorld.GetAxisZ();
    const float length = Magnitude(data.planeNormal);
    if (length > 0.0f)
        data.planeNormal = data.planeNormal / length;
    // Puts the plane through the eye. With the eye at (0, 0, 5) looking along -z the distance is
    // 5, so the eye itself measures 0 and the origin measures 5 ahead.
    data.planeDistance = -Dot(data.planeNormal, eye);
    data.nearClip = camera.GetNear();
    data.farClip = camera.GetFar();
    data.farLimit = camera.GetFar();
    const QualitySettings* quality = FindQualitySettings();
    // Without quality settings the shadow distance is 0, which also turns shadowsAllowed off.
    data.shadowDistance = quality != nullptr ? quality->GetCurrentShadowDistance() : 0.0f;
    data.shadowsAllowed = data.shadowDistance > 0.0f;

    const Matrix4x4f worldToClip = camera.GetWorldToClipMatrix();
    for (int index : culled.visible)
    {
        Rectf rects[2];
        ComputeLightScreenRects(&worldToClip, 1, *input.local[size_t(index)], rects);
        FillLocalActiveLightRecord(data, *input.local[size_t(index)], input.spheres[size_t(index)], rects, false, true, 1.0f, lights.Append());
    }
    const Rectf none[2];
    for (size_t i = 0; i < culled.offscreen.size(); ++i)
    {
        const int index = culled.offscreen[i];
        // Lights in the offscreen list still get records, after the visible ones, with default
        // rectangles and a fade of their own in place of 1. The fade is looked up by position i in
        // that list, the light and its sphere by the stored index.
        FillLocalActiveLightRecord(
            data, *input.local[size_t(index)], input.spheres[size_t(index)], none, false, false, culled.offscreenFades[i], lights.Append());
    }
}
