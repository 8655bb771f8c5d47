/*
 * Derives what shadow rendering needs from the camera's culling state: the volume that can hold
 * casters for a light, the distance fade, and the shader keywords. SetupShadowCullData comes
 * first, as the per-light planes, the fade centre and the range test all read the ShadowCullData
 * it fills. The caster volume starts from the shadow-culling planes, drops those through which a
 * light can throw shadows into the view, and closes the opening with planes through the frustum's
 * outline as seen from the light.
 */
#include "Runtime/Camera/shadows/ShadowCulling.h"

#include "Runtime/Camera/culling/CameraCullingParameters.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// One unit vector per frustum plane, in plane order (left, right, bottom, top, near, far).
const Vector3f& ClipAxis(int plane)
{
    static const Vector3f kAxes[6] = {
        Vector3f(-1, 0, 0),
        Vector3f(1, 0, 0),
        Vector3f(0, -1, 0),
        Vector3f(0, 1, 0),
        Vector3f(0, 0, -1),
        Vector3f(0, 0, 1),
    };
    return kAxes[plane];
}

// The side planes walked around the frustum: left, bottom, right, top.
constexpr int kSideRing[4] = {0, 2, 1, 3};

Vector3f UnprojectClipPoint(const Matrix4x4f& clipToWorld, const Vector3f& p)
{
    // MultiplyPoint3 leaves out the perspective divide, so w is worked out here from the last row.
    // A w near zero gives the origin instead of a division by almost nothing.
    const Vector4f row = clipToWorld.GetRow(3);
    const float w = row.x * p.x + row.y * p.y + row.z * p.z + row.w;
    if (std::fabs(w) <= 1e-7f)
        return Vector3f(0, 0, 0);
    return clipToWorld.MultiplyPoint3(p) / w;
}

// A false result means that no room is left, even when this plane has just taken the last slot.
// Callers stop there.
bool AppendCullPlane(ShadowCasterCullPlanes& out, const Plane& plane)
{
    if (out.count >= kMaxShadowCullPlanes)
        return false;
    out.planes[out.count++] = plane;
    return out.count < kMaxShadowCullPlanes;
}
}

float ShadowFadeSphereFactor(bool orthographic, float fieldOfView)
{
    if (orthographic)
        return 0.4f;
    // Wider views get a smaller factor: 60 degrees gives 0.4 * 0.667 = 0.267, and 180 or more
    // gives 0.
    const float h = 1.0f - fieldOfView / 180.0f;
    if (h < 0.0f)
        return 0.0f;
    return 0.4f * std::min(h, 1.0f);
}

void SetupShadowCullData(const CameraCullingParameters& camera, float fieldOfView, bool orthographic, float shadowDistance, bool useFadeSphere,
    ShadowCullData& out)
{
    // Resetting first keeps values of an earlier camera out of any field not set below.
    out = ShadowCullData();
    out.cameraToWorld = camera.cameraToWorld;
    out.clipToWorld = camera.clipToWorld;
    out.worldToClip = camera.worldToClip;
    out.projection = camera.regularProjection;
    out.worldToCamera = camera.worldToCamera;
    out.cullingMask = camera.cullingMask;
    out.cameraPosition = camera.position;
    out.viewDirection = camera.viewDirection;
    out.pixelWidth = camera.pixelRect.width;
    out.pixelHeight = camera.pixelRect.height;
    out.orthographic = orthographic;
    out.planarLayerOffset = camera.shadowFarBase;
    std::copy(camera.cullingPlanes, camera.cullingPlanes + 6, out.cameraPlanes);
    std::copy(camera.shadowCullingPlanes, camera.shadowCullingPlanes + 6, out.shadowCullPlanes);
    out.nearClip = camera.nearClip;
    out.farClip = camera.farClip;
    // The near shadow-culling plane lies along the view axis; its distance from the eye is where
    // the shadow range starts.
    out.shadowNearDistance = std::max(0.0f, -out.shadowCullPlanes[4].GetDistanceToPoint(camera.position));
    out.fieldOfView = fieldOfView;
    std::copy_n(camera.layerCullDistances, ShadowCullData::kLayerCount, out.layerCullDistances);
    out.layerCullSpherical = camera.layerCullSpherical != 0;
    out.shadowDistance = shadowDistance;
    // The share of the camera's depth that shadows cover, such as 50 / 1000 = 0.05.
    // SetupLightShadowCulling uses it to pull far corners in to the shadow distance.
    out.shadowDistanceRatio = out.farClip > 0.0f ? shadowDistance / out.farClip : 0.0f;
    if (useFadeSphere)
    {
        const float g = ShadowFadeSphereFactor(orthographic, fieldOfView);
        // The sphere sits ahead of the camera, which looks along -z, and ends exactly at the
        // shadow distance. With g = 0.267 and a distance of 100, the centre is 26.7 ahead and the
        // radius is 73.3.
        out.fadeSphereCenter = out.cameraPosition + out.cameraToWorld.MultiplyVector3(Vector3f(0, 0, -g * shadowDistance));
        out.fadeSphereRadius = (1.0f - g) * shadowDistance;
        out.fadeSphereRadiusSq = out.fadeSphereRadius * out.fadeSphereRadius;
        out.useFadeSphere = true;
    }
    else
    {
        out.fadeSphereCenter = Vector3f(0, 0, 0);
        // Without a fade sphere the radius is practically endless, and the squared value next to
        // it stays its true square.
        out.fadeSphereRadius = 1e15f;
        out.fadeSphereRadiusSq = 1e30f;
        out.useFadeSphere = false;
    }
}

// Builds the plane that holds both the light and the edge where frustum planes a and b meet.
// Returns false, with out untouched, if edge and light are too nearly in line to define a plane.
bool MakeSilhouettePlane(bool orthographic, const Plane cameraPlanes[6], const Matrix4x4f& clipToWorld, const Vector3f& cameraPosition, float nearScale,
    float farScale, int a, int b, int third, int lightType, const Vector3f& lightVector, Plane& out)
{
    // Adding three axes gives a frustum corner in clip space, so the two ends of the edge differ
    // only in the third axis. For left, bottom and far they are (-1, -1, -1) and (-1, -1, 1).
    const Vector3f clipMinus = ClipAxis(a) + ClipAxis(b) - ClipAxis(third);
    const Vector3f clipPlus = ClipAxis(a) + ClipAxis(b) + ClipAxis(third);
    Vector3f minus = UnprojectClipPoint(clipToWorld, clipMinus);
    Vector3f plus = UnprojectClipPoint(clipToWorld, clipPlus);
    if (!orthographic)
    {
        // Scaling along the ray from the camera scales depth by the same factor: a far corner 1000
        // deep with a scale of 0.05 lands at depth 50.
        minus = cameraPosition + (minus - cameraPosition) * (clipMinus.z < 0.0f ? nearScale : farScale);
        plus = cameraPosition + (plus - cameraPosition) * (clipPlus.z < 0.0f ? nearScale : farScale);
    }
    Vector3f edge = plus - minus;
    Vector3f normal;
    if (lightType == kLightDirectional)
    {
        const float length = Magnitude(edge);
        edge = length <= 1e-5f ? Vector3f(0, 0, 0) : edge / length;
        normal = Cross(edge, lightVector);
        const float n = Magnitude(normal);
        if (n < 0.001f)
            return false;
        normal = normal / n;
    }
    else
    {
        // For other light types the vector is a position, so the plane goes through the edge and
        // that point.
        normal = Cross(edge, lightVector - minus);
        const float n = Magnitude(normal);
        if (n < 1e-5f)
            return false;
        normal = normal / n;
    }
    // The two camera planes show which side is inside; the new plane must face the same way or it
    // would reject the casters it should keep.
    if (Dot(normal, cameraPlanes[a].m_Normal + cameraPlanes[b].m_Normal) < 0.0f)
        normal = -normal;
    // The distance makes the plane pass through the edge: with normal (1, 0, 0) and a corner at x
    // = -3 it is 3.
    out = Plane(normal, -Dot(normal, minus));
    return true;
}

void CalculateShadowCasterCullPlanes(bool orthographic, const Plane cameraPlanes[6], const Matrix4x4f& clipToWorld, const Vector3f& cameraPosition,
    float nearScale, float farScale, int lightType, const Vector3f& lightVector, ShadowCasterCullPlanes& out, const bool skip[6])
{
    out.count = 0;
    bool facing[6] = {};
    bool usable[6] = {};
    const bool directional = lightType == kLightDirectional;
    for (int i = 0; i < 6; ++i)
    {
        Plane plane = cameraPlanes[i];
        usable[i] = true;
        if (directional)
        {
            const float s = Dot(plane.m_Normal, lightVector);
            // The plane stays if the light vector points out through it, because a caster beyond
            // it then shadows only things farther out. A right plane with normal (-1, 0, 0) stays
            // for light along +x and goes for light along -x.
            facing[i] = s < 0.0f;
            if (!facing[i])
                continue;
        }
        else
        {
            const float s = plane.GetDistanceToPoint(lightVector);
            facing[i] = false;
            // The light is beyond this plane, so casters out there can shadow the view and the
            // side must stay open.
            if (s <= -0.01f)
                continue;
            facing[i] = true;
            // Too close to the plane to make an edge with it.
            if (s < 0.01f)
                usable[i] = false;
            // A light just behind the plane would fall outside its own volume. At s = -0.005 the
            // distance grows by 0.005, and the plane then passes through the light.
            if (s < 0.0f)
                plane.m_Distance -= s;
        }
        // Stopping when the list is full leaves out planes, which can only make the volume larger:
        // extra casters may pass, but none are lost.
        if (!skip[i] && !AppendCullPlane(out, plane))
            return;
    }
    Plane made;
    for (int k = 0; k < 4; ++k)
    {
        // Neighbours in the ring share an edge, and the modulo joins top back to left. Only an
        // edge between a facing and a non-facing plane is on the outline, so other pairs are
        // skipped.
        const int p = kSideRing[k], q = kSideRing[(k + 1) % 4];
        if (skip[p] || facing[p] == facing[q] || !usable[p] || !usable[q])
            continue;
        if (MakeSilhouettePlane(orthographic, cameraPlanes, clipToWorld, cameraPosition, nearScale, farScale, p, q, 5, lightType, lightVector, made) &&
            !AppendCullPlane(out, made))
            return;
    }
    // The near and far planes each meet all four sides. The next side in the ring serves as third,
    // so the edge runs between two corners of that cap.
    for (int c = 4; c < 6; ++c)
    {
        if (skip[c])
            continue;
        for (int k = 0; k < 4; ++k)
        {
            const int p = kSideRing[k], q = kSideRing[(k + 1) % 4];
            if (facing[c] == facing[p] || !usable[c] || !usable[p])
                continue;
            if (MakeSilhouettePlane(orthographic, cameraPlanes, clipToWorld, cameraPosition, nearScale, farScale, c, p, q, lightType, lightVector, made) &&
                !AppendCullPlane(out, made))
                return;
        }
    }
}

void SetupLightShadowCulling(const ShadowCullData& data, int lightType, const Vector3f& lightVector, ShadowCasterCullPlanes& out)
{
    const bool skip[6] = {};
    // The planes already end at the shadow distance but the clip matrix covers the camera's full
    // depth, hence the ratio as far scale.
    CalculateShadowCasterCullPlanes(data.orthographic, data.shadowCullPlanes, data.clipToWorld, data.cameraPosition, 1.0f, data.shadowDistanceRatio,
        lightType, lightVector, out, skip);
}

Vector4f ComputeShadowFadeParams(float farClip, float strength, float shadowDistance, float fadeEnd)
{
    if (fadeEnd > 0.0f)
    {
        // Fading takes up the last fifth of the shadow distance. With distance and fade end both
        // 100, r is 20 and the last two values are 0.05 and -4, so distance * 0.05 - 4 rises from
        // 0 at 80 to 1 at 100.
        const float r = 0.2f * shadowDistance;
        return Vector4f(1.0f - strength, farClip / shadowDistance, 1.0f / r, -(fadeEnd - r) / r);
    }
    // A scale of 0 with an offset of 1 gives fully faded at every distance.
    return Vector4f(1.0f - strength, std::numeric_limits<float>::infinity(), 0.0f, 1.0f);
}

float ComputeObjectShadowFade(float shadowDistance, float fadeEnd, float distance)
{
    if (!(fadeEnd > 0.0f))
        return 0.0f;
    const float r = 0.2f * shadowDistance;
    // The same ramp as in ComputeShadowFadeParams, turned round so that 1 is full shadow: with
    // both distances 100, an object at 90 gets 0.5.
    const float v = (distance - (fadeEnd - r)) / r;
    if (v < 0.0f)
        return 1.0f;
    return 1.0f - std::min(1.0f, v);
}

void GetShadowFadeCenterAndType(const ShadowCullData& data, Vector4f& centerAndType, float& shadowDistance, float& fadeEnd)
{
    centerAndType = Vector4f(data.fadeSphereCenter.x, data.fadeSphereCenter.y, data.fadeSphereCenter.z, data.useFadeSphere ? 1.0f : 0.0f);
    shadowDistance = data.shadowDistance;
    // The fade end is measured from the centre returned here, so with a sphere it is the radius
    // and not the shadow distance.
    fadeEnd = data.useFadeSphere ? data.fadeSphereRadius : data.shadowDistance;
}

bool IsShadowRenderingEnabled(bool requireDistance)
{
    if (!GetBuildSettings().GetHasShadows())
        return false;
    // A shadow map is a depth texture the device renders into and samples again; comparing in
    // hardware is optional (the map then holds plain depth).
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!caps.hasDepthTextures || !caps.renderTextures.hasNativeDepthTextures)
        return false;
    const QualitySettings* quality = FindQualitySettings();
    if (quality == nullptr || quality->GetCurrent().shadows == 0)
        return false;
    // Without requireDistance a shadow distance of zero still counts as enabled.
    return !requireDistance || quality->GetCurrent().shadowDistance > 0.0f;
}

bool AreSoftShadowsEnabled(bool hasShadows, bool hasSoftShadows, int qualityShadows, float qualityShadowDistance)
{
    // OpenGL ES 2 level devices filter no soft shadows.
    return hasShadows && hasSoftShadows && qualityShadows > 1 && GetGraphicsCaps().isES2LevelCode == 0 && qualityShadowDistance > 0.0f;
}

void SetShadowKeywords(ShaderKeywordSet& keywords, int lightType, int lightShadows, int projection, bool screenSpace, bool softAllowed)
{
    if (lightShadows == 2 && softAllowed)
        keywords.Enable(kKeywordShadowsSoft);
    else
        keywords.Disable(kKeywordShadowsSoft);
    if (lightType == kLightDirectional && projection == 1 && lightShadows != 0)
        keywords.Enable(kKeywordShadowsSplitSpheres);
    else
        keywords.Disable(kKeywordShadowsSplitSpheres);
    // Only one of these three may be on, so all are cleared first; otherwise the choice for an
    // earlier light could remain. Screen space wins over the light type.
    keywords.Disable(kKeywordShadowsDepth);
    keywords.Disable(kKeywordShadowsScreen);
    keywords.Disable(kKeywordShadowsCube);
    keywords.Enable(screenSpace ? kKeywordShadowsScreen : lightType == kLightPoint ? kKeywordShadowsCube
                                                                                   : kKeywordShadowsDepth);
}

void ClearShadowKeywords(ShaderKeywordSet& keywords)
{
    // Relies on the keyword numbering: whatever lies between these two values is cleared, so
    // reordering them changes the result.
    for (int bit = kKeywordShadowsDepth; bit <= kKeywordShadowsSingleCascade; ++bit)
        keywords.Disable(bit);
}

bool IsWithinShadowRange(const ShadowCullData& data, const AABB& box)
{
    // Without a sphere only the far shadow plane limits the range.
    if (!data.useFadeSphere)
        return IntersectAABBPlaneBounds(box, &data.shadowCullPlanes[5], 1);
    // A centre inside the sphere settles it cheaply; the box test below catches boxes that only
    // reach in from outside.
    if (SqrMagnitude(box.m_Center - data.fadeSphereCenter) < data.fadeSphereRadiusSq)
        return true;
    return IntersectAABBSphere(box, Sphere(data.fadeSphereCenter, data.fadeSphereRadius));
}
