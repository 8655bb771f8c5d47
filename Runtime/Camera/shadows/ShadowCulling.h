#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"

#include <cstdint>

class Shader;
struct CameraCullingParameters;
struct ShaderKeywordSet;

// What the shadow code needs of one culled camera: filled once per camera when shadows are on.
struct ShadowCullData
{
    static constexpr int kLayerCount = 32;

    Matrix4x4f cameraToWorld;
    Matrix4x4f clipToWorld;
    Matrix4x4f worldToClip;
    Matrix4x4f projection;
    Matrix4x4f worldToCamera;
    uint32_t cullingMask = 0;
    Vector3f cameraPosition;
    Vector3f viewDirection;
    float pixelWidth = 0.0f, pixelHeight = 0.0f;
    bool orthographic = false;
    // The camera's far plane normal offset for the planar per-layer test.
    float planarLayerOffset = 0.0f;
    Plane cameraPlanes[6];
    // The planes every shadow volume starts from: the camera frustum ending at the shadow distance.
    Plane shadowCullPlanes[6];
    Vector3f fadeSphereCenter;
    float fadeSphereRadius = 0.0f;
    float fadeSphereRadiusSq = 0.0f;
    bool useFadeSphere = false;
    float shadowDistance = 0.0f;
    float nearClip = 0.0f, farClip = 0.0f;
    // Where the shadow range starts: the near plane of the shadow culling planes.
    float shadowNearDistance = 0.0f;
    float fieldOfView = 60.0f;
    float shadowDistanceRatio = 0.0f;
    // 0: no limit for the layer.
    float layerCullDistances[kLayerCount] = {};
    bool layerCullSpherical = false;
    Shader* replacementShader = nullptr;
    int replacementTag = 0;
};

// The fade-sphere factor: how far the sphere's centre moves ahead of the camera, in shadow distances.
float ShadowFadeSphereFactor(bool orthographic, float fieldOfView);

// Fills the record from the camera's culling parameters. shadowDistance is the nearer of the
// quality level's shadow distance and the far clip; useFadeSphere is the stable-fit projection.
void SetupShadowCullData(const CameraCullingParameters& camera, float fieldOfView, bool orthographic, float shadowDistance, bool useFadeSphere,
    ShadowCullData& out);

// At most this many planes close one light's caster volume.
inline constexpr int kMaxShadowCullPlanes = 10;

struct ShadowCasterCullPlanes
{
    Plane planes[kMaxShadowCullPlanes];
    int count = 0;
};

// The camera planes that face the light, closed by silhouette planes along the light's
// direction (directional) or towards its position (spot and point). lightVector is the
// direction for a directional light and the position otherwise.
void CalculateShadowCasterCullPlanes(bool orthographic, const Plane cameraPlanes[6], const Matrix4x4f& clipToWorld, const Vector3f& cameraPosition,
    float nearScale, float farScale, int lightType, const Vector3f& lightVector, ShadowCasterCullPlanes& out, const bool skip[6]);

// The plane through the frustum edge that planes a and b share, containing the light direction
// or position; false when the edge gives none.
bool MakeSilhouettePlane(bool orthographic, const Plane cameraPlanes[6], const Matrix4x4f& clipToWorld, const Vector3f& cameraPosition, float nearScale,
    float farScale, int a, int b, int third, int lightType, const Vector3f& lightVector, Plane& out);

// The caster volume of one light for the camera: nearScale 1, farScale the shadow-distance ratio.
void SetupLightShadowCulling(const ShadowCullData& data, int lightType, const Vector3f& lightVector, ShadowCasterCullPlanes& out);

// (1 - strength, far clip / shadow distance, fade scale, fade bias): fade runs from 0 at
// fadeEnd - 0.2 x shadowDistance to 1 at fadeEnd.
Vector4f ComputeShadowFadeParams(float farClip, float strength, float shadowDistance, float fadeEnd);
// How much of an object's baked shadow its realtime shadows replace where the shadow mask only
// fills in beyond the shadow range: 1 up to fadeEnd - 0.2 x shadowDistance from the camera,
// falling to 0 at fadeEnd; 0 without a fade end.
float ComputeObjectShadowFade(float shadowDistance, float fadeEnd, float distance);
// The fade centre with type 1 for the fade sphere and 0 without; the fade end is the sphere
// radius with it, the shadow distance without.
void GetShadowFadeCenterAndType(const ShadowCullData& data, Vector4f& centerAndType, float& shadowDistance, float& fadeEnd);

// The device can render and compare shadow maps, the build has shadows and the quality level
// asks for them (and, when asked, a distance above 0).
bool IsShadowRenderingEnabled(bool requireDistance);
// Soft shadows: both build flags, quality shadows 2, a device that filters them and a distance above 0.
bool AreSoftShadowsEnabled(bool hasShadows, bool hasSoftShadows, int qualityShadows, float qualityShadowDistance);

// The pass's shadow keywords for a light; Clear drops all six.
void SetShadowKeywords(ShaderKeywordSet& keywords, int lightType, int lightShadows, int projection, bool screenSpace, bool softAllowed);
void ClearShadowKeywords(ShaderKeywordSet& keywords);

// Whether a receiver's box lies within the camera's shadow range.
bool IsWithinShadowRange(const ShadowCullData& data, const AABB& box);
