#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"

#include <cstddef>
#include <cstdint>

struct GraphicsCaps;
struct QualitySetting;
struct ShaderKeywordSet;
struct ShadowCullData;

// What the shadow-map size rules read of the device.
struct ShadowMapDeviceLimits
{
    float graphicsMemoryMB = 0.0f;
    int maxRenderBufferSize = 0;
    int maxCubeMapSize = 0;
};
ShadowMapDeviceLimits GetShadowMapDeviceLimits(const GraphicsCaps& caps);

// The smallest power of two not below n (1 for n below 1).
int NextPowerOfTwo(int n);
// 3 minus the light's resolution level; the quality level's level when the light's is -1.
int ShadowResolutionShift(int lightResolution, int qualityResolution);
// The largest map the device and its memory allow for the light type.
int GetMaxShadowMapSize(const ShadowMapDeviceLimits& limits, int lightType, int customResolution, int shift);
// The map's size from the camera's pixel size and the light's screen extent (fractions of the screen).
int CalculateShadowMapSize(const ShadowMapDeviceLimits& limits, float pixelWidth, float pixelHeight, int lightType, float extentX, float extentY,
    int shift, int customResolution);

// Cascade count and split distances and ratios of a light: split k runs from distance k to k+1;
// the slots after the last cascade continue the series at x1.01 each.
struct ShadowCascadeSplits
{
    int cascadeCount = 1;
    float distances[5] = {};
    float ratios[5] = {};
};
// Directional lights seen by a perspective camera get the quality level's cascades when the tier
// allows cascaded maps; everything else one split from the shadow near distance to the shadow distance.
void CalculateShadowCascadeSplits(int lightType, bool orthographicCamera, bool cascadesAllowed, const QualitySetting& quality, float shadowNear,
    float shadowDistance, ShadowCascadeSplits& out);

// Render-texture format of the map: 3 (compared shadow map) or 1 (depth) for spot and
// directional lights; point lights need cube shadows: 3, else an encoded colour or float format;
// -1 when nothing fits.
int ChooseShadowMapFormat(const GraphicsCaps& caps, int lightType);

// The projection with its z row negated when depth is reversed.
Matrix4x4f ApplyReversedDepth(bool reversed, const Matrix4x4f& projection);

// The clip-to-texture bias: x, y, z from [-1, 1] to [0, 1].
Matrix4x4f ShadowTextureBiasMatrix();

// The view rotation of a cube face (+x, -x, +y, -y, +z, -z): rows are the basis vectors, the
// third the negated look direction.
Matrix4x4f CubeFaceViewRotation(int face);

// Capsule (p0, p1, radius r) inside the sphere (c, R).
bool IsCapsuleInsideSphere(const Vector3f& p0, const Vector3f& p1, float r, const Vector3f& c, float R);

// One cascade of a directional light's map: its view and close-fit orthographic projection,
// the slice of the camera frustum it covers seen along the light, reaching back to the casters.
struct DirectionalShadowSplit
{
    bool valid = false;
    Matrix4x4f view {Matrix4x4f::identity};
    Matrix4x4f projection {Matrix4x4f::identity};
    Matrix4x4f worldToLightClip {Matrix4x4f::identity};
    // Tile x bias x world-to-light-clip: where a world point falls in the whole map.
    Matrix4x4f worldToShadow {Matrix4x4f::identity};
    // (centre, radius squared); radius -1e9 until fitted.
    Vector4f sphere {0.0f, 0.0f, 0.0f, 1e18f};
    float texelSizeX = 0.0f, texelSizeY = 0.0f;
    float nearDistance = 0.0f, farDistance = 0.0f;
};

// What the cascade fit needs of the light and the map.
struct DirectionalShadowFitInput
{
    Vector3f direction {0.0f, 0.0f, 1.0f};
    Vector3f right {1.0f, 0.0f, 0.0f};
    Vector3f up {0.0f, 1.0f, 0.0f};
    Vector3f casterMin, casterMax;
    int mapWidth = 0, mapHeight = 0;
    float nearPlaneOffset = 0.0f;
    bool reversedDepth = false;
    // The quality level's projection 1: each cascade a sphere around its slice of the view, so
    // that the map's texels keep their size and place as the camera turns and moves.
    bool stableFit = false;
};

// The atlas of a cascade count: 4 as 2 x 2, 2 as 2 x 1, else one tile.
void ShadowCascadeAtlas(int cascadeCount, int& columns, int& rows);

// Fits every cascade of the splits: cascade k covers the view-range fractions f x ratio k to
// f x ratio k+1 of the camera frustum, f being where the shadow distance lies (for the stable
// fit, where the frustum's corner ray leaves the fade sphere). The close fit takes the slice's
// box seen from the light, clipped to the casters; the stable fit the slice's bounding sphere.
// Answers how many cascades were fitted (0 when the casters' box is empty).
int FitDirectionalShadowSplits(const ShadowCullData& data, const DirectionalShadowFitInput& light, const ShadowCascadeSplits& splits,
    DirectionalShadowSplit out[4]);

// How far a caster's shadow reaches from its centre along the light before it leaves the
// camera's frustum (the ray's exit, widened by the caster's radius at the exit plane's slant);
// 0 when the ray never leaves.
float ComputeShadowExtentInFrustum(const Vector3f& lightDirection, const Vector3f& casterCenter, float casterRadius, const Plane* cameraPlanes,
    int planeCount);

// A caster of a directional light's map and the cascades it is drawn into (bit k: cascade k).
struct ShadowCascadeCaster
{
    AABB bounds;
    uint32_t cascadeMask = 1;
};

// The cascades each caster can throw a shadow into, so that a cascade's tile draws only those.
// With the stable fit (projection 1) a caster goes into the cascades whose sphere its disc seen
// from the light overlaps without lying wholly beyond it, and no further than the first whose
// sphere holds its whole shadow; with more than one cascade, a cascade whose caster volume
// excludes the box drops it. One close-fit cascade takes every caster.
void AssignCastersToCascades(ShadowCascadeCaster* casters, size_t count, const DirectionalShadowSplit splits[4], int cascadeCount,
    const Matrix4x4f& worldToLightRotation, const Vector3f& lightDirection, const ShadowCullData& data, int projection);

// The factor F by which the stable fit stretches the shadow distance: the view depth where the
// frustum's corner ray leaves the fade sphere, in shadow distances; 1 for a degenerate projection.
float StableFitDistanceFactor(const Matrix4x4f& projection, float farClip, bool orthographic, float fieldOfView);

// Where a spot or point light's shadow map starts: the light's shadow near plane, but not nearer
// than a hundredth of the range up to 0.1.
float LocalShadowNearPlane(float shadowNearPlane, float range);

// A spot light's shadow view: the light looking down its +z, its cone's perspective from the near
// plane to the range, and where a world point falls in the map.
struct SpotShadowMatrices
{
    Matrix4x4f view {Matrix4x4f::identity};
    Matrix4x4f projection {Matrix4x4f::identity};
    Matrix4x4f worldToShadow {Matrix4x4f::identity};
    float nearPlane = 0.0f, farPlane = 0.0f;
};
void CalculateSpotShadowMatrices(const Matrix4x4f& worldToLight, float spotAngle, float range, float shadowNearPlane, bool reversedDepth,
    SpotShadowMatrices& out);

// A point light's cube shadow views, one per face (+x, -x, +y, -y, +z, -z): the face's rotation
// about the light's position, a 90-degree perspective from the near plane to 1.01 x the range,
// and what the receivers turn a face depth back with: (f / (n - f), n x f / (n - f), bias, 0.97).
struct PointShadowMatrices
{
    Matrix4x4f views[6];
    Matrix4x4f projection {Matrix4x4f::identity};
    float nearPlane = 0.0f, farPlane = 0.0f;
    Vector4f projectionParams;
};
void CalculatePointShadowMatrices(const Vector3f& position, float range, float shadowNearPlane, float bias, PointShadowMatrices& out);
