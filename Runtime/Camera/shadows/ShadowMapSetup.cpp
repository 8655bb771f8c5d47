/*
 * Works out what a light's shadow map needs before it is drawn: its size, its format and the
 * matrices that lead from the world into it. For a directional light the steps build on each
 * other: the cascade ratios go into the fit, and the fitted splits then decide which casters each
 * cascade draws, so they have to run in that order. Spot and point lights need one call each for
 * their matrices, and both take their near plane from the same rule. Nothing is remembered between
 * calls; results depend on the arguments alone and leave through return values, out parameters and
 * the casters' masks.
 */
#include "Runtime/Camera/shadows/ShadowMapSetup.h"

#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/Camera/shadows/ShadowCulling.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <cmath>
#include <limits>

ShadowMapDeviceLimits GetShadowMapDeviceLimits(const GraphicsCaps& caps)
{
    ShadowMapDeviceLimits limits;
    limits.graphicsMemoryMB = caps.videoMemoryMB;
    limits.maxRenderBufferSize = caps.maxRenderbufferSize;
    limits.maxCubeMapSize = caps.maxCubeMapSize;
    return limits;
}

// Rounds up, so 1000 gives 1024 and 1024 stays 1024. Zero and negative input give 1, and the
// doubling stops at 2^30 so that the shift cannot overflow an int.
int NextPowerOfTwo(int n)
{
    int p = 1;
    while (p < n && p < (1 << 30))
        p <<= 1;
    return p;
}

// A light resolution of -1 takes the quality level's. The level is clamped to 0..3 and turned
// round into a right shift: level 3 keeps the full size, level 1 shifts by 2 and so gives a
// quarter of it per side.
int ShadowResolutionShift(int lightResolution, int qualityResolution)
{
    const int level = std::clamp(lightResolution == -1 ? qualityResolution : lightResolution, 0, 3);
    return 3 - level;
}

// A custom resolution lifts only the limit that depends on graphics memory; the device's own limit
// and 8192 still hold. Point lights are measured against the cube map limit, the other two kinds
// against the render buffer limit.
int GetMaxShadowMapSize(const ShadowMapDeviceLimits& limits, int lightType, int customResolution, int shift)
{
    const bool bigMemory = limits.graphicsMemoryMB >= 480.0f;
    switch (lightType)
    {
    case kLightSpot:
    {
        const int limit = std::min(limits.maxRenderBufferSize, 8192);
        return customResolution > 0 ? limit : std::min(limit, bigMemory ? 2048 : 1024);
    }
    case kLightDirectional:
    {
        const int limit = std::min(limits.maxRenderBufferSize, 8192);
        if (customResolution > 0)
            return limit;
        // Only a directional light's cap depends on the shift: with enough memory it is 4096 at
        // full resolution and 2048 at any reduced one.
        return std::min(limit, bigMemory ? (shift != 0 ? 2048 : 4096) : (shift != 0 ? 1024 : 2048));
    }
    case kLightPoint:
    {
        const int limit = std::min(limits.maxCubeMapSize, 8192);
        return customResolution > 0 ? limit : std::min(limit, bigMemory ? 1024 : 512);
    }
    default:
        return 8192;
    }
}

// The size follows the pixels the light covers, rounded up to a power of two before the shift. For
// a directional light on a 1920 x 1080 view that is 1920 x 3.8 = 7296, rounded to 8192; a shift of
// 1 makes it 4096, and the cap then brings it to at most 2048. Any other kind of light gets 128 at
// once, past both the lower bound and the cap.
int CalculateShadowMapSize(const ShadowMapDeviceLimits& limits, float pixelWidth, float pixelHeight, int lightType, float extentX, float extentY,
    int shift, int customResolution)
{
    int size = 0;
    if (customResolution >= 1)
    {
        // An asked-for size is still rounded up to a power of two, but the resolution level no
        // longer reduces it.
        size = NextPowerOfTwo(customResolution);
        shift = 0;
    }
    else if (lightType == kLightSpot)
        size = NextPowerOfTwo(int(std::max(pixelWidth * extentX, pixelHeight * extentY) * 2.0f)) >> shift;
    else if (lightType == kLightPoint)
        size = NextPowerOfTwo(int(std::max(pixelWidth * extentX, pixelHeight * extentY))) >> shift;
    else if (lightType == kLightDirectional)
        size = NextPowerOfTwo(int(float(int(std::max(pixelWidth, pixelHeight))) * 3.8f)) >> shift;
    else
        return 128;
    const int lower = lightType == kLightDirectional ? 32 : 16;
    // The cap is applied last, so a device limit below the lower bound wins over it.
    return std::min(std::max(size, lower), GetMaxShadowMapSize(limits, lightType, customResolution, shift));
}

// Only a directional light under a perspective camera gets several cascades, and only for a
// setting of exactly 2 or 4; any other value means one. With two cascades split at 0.25, a near
// distance of 0 and a shadow distance of 100, the distances begin 0, 25, 100.
void CalculateShadowCascadeSplits(int lightType, bool orthographicCamera, bool cascadesAllowed, const QualitySetting& quality, float shadowNear,
    float shadowDistance, ShadowCascadeSplits& out)
{
    out = ShadowCascadeSplits();
    int count = 1;
    if (lightType == kLightDirectional && !orthographicCamera && cascadesAllowed)
        count = quality.shadowCascades == 4 ? 4 : quality.shadowCascades == 2 ? 2
                                                                              : 1;
    out.cascadeCount = count;
    out.ratios[0] = 0.0f;
    out.ratios[count] = 1.0f;
    if (count == 4)
    {
        out.ratios[1] = quality.shadowCascade4Split.x;
        out.ratios[2] = quality.shadowCascade4Split.y;
        out.ratios[3] = quality.shadowCascade4Split.z;
    }
    else if (count == 2)
        out.ratios[1] = quality.shadowCascade2Split;
    for (int k = 0; k <= count; ++k)
        out.distances[k] = shadowNear + (shadowDistance - shadowNear) * out.ratios[k];
    // The entries past the last cascade are filled too, each one percent beyond the one before:
    // after 100 come 101 and 102.01. Positive distances therefore keep rising over all five
    // entries, and an unused cascade's range starts where the used ones end.
    for (int k = count + 1; k < 5; ++k)
    {
        out.distances[k] = out.distances[k - 1] * 1.01f;
        out.ratios[k] = out.ratios[k - 1] * 1.01f;
    }
}

// Returns -1 when a point light finds no usable format, which a caller has to check before making
// a map. The other kinds of light always get a format.
int ChooseShadowMapFormat(const GraphicsCaps& caps, int lightType)
{
    const RenderTextureCaps& rt = caps.renderTextures;
    if (lightType != kLightPoint)
        return rt.hasNativeShadowMaps ? 3 : 1;
    if (!rt.hasCubemap)
        return -1;
    if (rt.hasDepthCubemap && rt.hasNativeShadowMaps)
        return 3;
    // Without depth cube maps the depth is encoded into colour.
    if (!rt.hasDepthCubemap && rt.supportsFormat[0])
        return 0;
    // The order is the preference: the first supported format wins. A device with depth cube maps
    // but without native shadow maps also ends up here, having passed over format 0.
    for (int format : {14, 12, 15})
        if (rt.supportsFormat[format])
            return format;
    return -1;
}

// Negates the z row only, so clip depth -1..1 becomes 1..-1 while x, y and w stay. After the bias
// matrix the near plane then lies at 1 and the far plane at 0.
Matrix4x4f ApplyReversedDepth(bool reversed, const Matrix4x4f& projection)
{
    Matrix4x4f out = projection;
    if (reversed)
        for (int c = 0; c < 4; ++c)
            out.Get(2, c) = -out.Get(2, c);
    return out;
}

// Maps each clip coordinate from -1..1 to 0..1, as 0.5 x v + 0.5. The offset sits in the fourth
// column and so is scaled by w, which lets the matrix be applied before the perspective divide.
Matrix4x4f ShadowTextureBiasMatrix()
{
    Matrix4x4f bias(Matrix4x4f::identity);
    for (int i = 0; i < 3; ++i)
    {
        bias.Get(i, i) = 0.5f;
        bias.Get(i, 3) = 0.5f;
    }
    return bias;
}

// The rows are the face's view axes in world space. A view looks along its -z, so the third row is
// the opposite of the face's direction: face 0 has (-1, 0, 0) there and looks along +x. The face
// indexes the table directly and must be 0 to 5.
Matrix4x4f CubeFaceViewRotation(int face)
{
    static const Vector3f kRows[6][3] = {
        {Vector3f(0, 0, -1), Vector3f(0, -1, 0), Vector3f(-1, 0, 0)},
        {Vector3f(0, 0, 1), Vector3f(0, -1, 0), Vector3f(1, 0, 0)},
        {Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, -1, 0)},
        {Vector3f(1, 0, 0), Vector3f(0, 0, -1), Vector3f(0, 1, 0)},
        {Vector3f(1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, -1)},
        {Vector3f(-1, 0, 0), Vector3f(0, -1, 0), Vector3f(0, 0, 1)},
    };
    Matrix4x4f m(Matrix4x4f::identity);
    for (int r = 0; r < 3; ++r)
        m.SetRow(r, Vector4f(kRows[face][r].x, kRows[face][r].y, kRows[face][r].z, 0.0f));
    return m;
}

// Compares squares at the two end points only, and strictly: with R = 5 and r = 3 an end at
// distance 4 fails, because 25 is not greater than 9 + 16.
bool IsCapsuleInsideSphere(const Vector3f& p0, const Vector3f& p1, float r, const Vector3f& c, float R)
{
    const float R2 = R * R, r2 = r * r;
    return R2 > r2 + SqrMagnitude(c - p0) && R2 > r2 + SqrMagnitude(c - p1);
}

// Two cascades lie side by side in one row and four fill a 2 x 2 grid; any other count takes the
// whole map.
void ShadowCascadeAtlas(int cascadeCount, int& columns, int& rows)
{
    columns = cascadeCount == 4 || cascadeCount == 2 ? 2 : 1;
    rows = cascadeCount == 4 ? 2 : 1;
}

namespace
{
Vector3f Unproject(const Matrix4x4f& clipToWorld, const Vector3f& p)
{
    // The w of the transformed point, needed for the perspective divide. A point whose w is almost
    // zero has no finite position and comes back as the origin instead of as infinities.
    const Vector4f row = clipToWorld.GetRow(3);
    const float w = row.x * p.x + row.y * p.y + row.z * p.z + row.w;
    return std::fabs(w) <= 1e-7f ? Vector3f(0, 0, 0) : clipToWorld.MultiplyPoint3(p) / w;
}

// A sphere holding the eight corners of a frustum slice: its centre on the line between the
// near and far faces' centres, where it is as far from the near corners as from the far ones
// (the smallest such sphere for a symmetric frustum), grown to the farthest corner.
void BoundingSphereOfSlice(const Vector3f (&corners)[8], const Vector3f& nearCentre, const Vector3f& farCentre, Vector3f& centre, float& radius)
{
    float a2 = 0.0f, b2 = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        a2 = std::max(a2, SqrMagnitude(corners[i] - nearCentre));
        b2 = std::max(b2, SqrMagnitude(corners[i + 4] - farCentre));
    }
    const float length2 = SqrMagnitude(farCentre - nearCentre);
    // Solves a2 + t^2 x length2 = b2 + (1 - t)^2 x length2 for t. With a2 = 1, b2 = 9 and length2
    // = 16 this gives 0.75, and both sides are 10. A slice of almost no length takes the middle,
    // which avoids dividing by zero.
    float t = length2 > 1e-12f ? (length2 + b2 - a2) / (2.0f * length2) : 0.5f;
    // A far face that is wide for the slice's length would put the centre beyond it. Clamped, the
    // centre is no longer equally far from both faces, so the radius is measured afresh over all
    // corners below.
    t = std::clamp(t, 0.0f, 1.0f);
    centre = nearCentre + (farCentre - nearCentre) * t;
    float r2 = 0.0f;
    for (const Vector3f& corner : corners)
        r2 = std::max(r2, SqrMagnitude(corner - centre));
    radius = std::sqrt(r2);
}

// Starts inside out, with min at +infinity and max at -infinity, so the first point added sets
// both.
struct LightSpaceBox
{
    Vector3f min {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
    Vector3f max {-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    void Add(const Vector3f& p)
    {
        min = Vector3f(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
        max = Vector3f(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
    }
};
}

float StableFitDistanceFactor(const Matrix4x4f& projection, float farClip, bool orthographic, float fieldOfView)
{
    Matrix4x4f inverse;
    if (farClip <= 0.0f || !Matrix4x4f::InvertFull(projection, inverse))
        return 1.0f;
    const Vector4f row = inverse.GetRow(3);
    const float w = row.x + row.y + row.z + row.w;
    if (std::fabs(w) <= 1e-7f)
        return 1.0f;
    const float k = Magnitude(inverse.MultiplyPoint3(Vector3f(1, 1, 1)) / w) / farClip;
    const float g = ShadowFadeSphereFactor(orthographic, fieldOfView);
    const float k2 = k * k;
    if (k2 <= 0.0f)
        return 1.0f;
    return (g + std::sqrt(g * g + k2 * (1.0f - 2.0f * g))) / k2;
}

namespace
{
// The light's frame for the fit: its rotation, with its origin behind the casters.
struct LightFrame
{
    // The three axes must be unit vectors at right angles to each other: ToLight projects onto
    // them and ToWorld adds them up again, and only then do the two undo each other. Light-space z
    // grows along the light's direction.
    Vector3f origin, right, up, direction;

    Vector3f ToLight(const Vector3f& p) const
    {
        const Vector3f d = p - origin;
        return Vector3f(Dot(d, right), Dot(d, up), Dot(d, direction));
    }
    Vector3f ToWorld(const Vector3f& p) const { return origin + right * p.x + up * p.y + direction * p.z; }
};

// The stable fit's box of a slice (from and to, fractions of the clip range): the sphere around
// the slice's eight corners, which turns with the camera without changing size.
LightSpaceBox StableSliceBox(const ShadowCullData& data, const Matrix4x4f& clipToCamera, const LightFrame& frame, float from, float to,
    DirectionalShadowSplit& split)
{
    Vector3f corners[8];
    Vector3f nearCentre(0, 0, 0), farCentre(0, 0, 0);
    for (int corner = 0; corner < 4; ++corner)
    {
        const float x = corner & 1 ? 1.0f : -1.0f, y = corner & 2 ? 1.0f : -1.0f;
        const Vector3f nearCorner = Unproject(clipToCamera, Vector3f(x, y, -1.0f));
        const Vector3f farCorner = Unproject(clipToCamera, Vector3f(x, y, 1.0f));
        // Depth changes linearly along the edge from the near to the far corner, so a fraction of
        // the edge is the same fraction of the clip range.
        corners[corner] = nearCorner + (farCorner - nearCorner) * from;
        corners[corner + 4] = nearCorner + (farCorner - nearCorner) * to;
        nearCentre += corners[corner] * 0.25f;
        farCentre += corners[corner + 4] * 0.25f;
    }
    Vector3f centre;
    float radius = 0.0f;
    BoundingSphereOfSlice(corners, nearCentre, farCentre, centre, radius);
    // Replaces the far distance the caller set from the ratios: the sphere reaches deeper than the
    // slice it encloses, but shadows still end at the shadow distance.
    split.farDistance = std::min(std::fabs(centre.z) + radius, data.shadowDistance);
    const Vector3f world = data.cameraToWorld.MultiplyPoint3(centre);
    split.sphere = Vector4f(world.x, world.y, world.z, radius * radius);
    const Vector3f at = frame.ToLight(world);
    LightSpaceBox box;
    // A cube around the sphere has the same width for every rotation of camera and light, which
    // keeps the texel size constant. Its depth comes from the sphere too and not from the casters;
    // a nearPlaneOffset in FitSplitCamera is what reaches further back towards the light.
    box.min = at - Vector3f(radius, radius, radius);
    box.max = at + Vector3f(radius, radius, radius);
    return box;
}

// The close fit's box of a slice: the frustum's near and far corners interpolated, clipped to what
// the casters cover seen from the light, reaching back to them in depth; false when the casters
// cover none of it.
bool CloseSliceBox(const ShadowCullData& data, const LightSpaceBox& casters, const LightFrame& frame, float from, float to, LightSpaceBox& box)
{
    LightSpaceBox slice;
    for (int corner = 0; corner < 4; ++corner)
    {
        const float x = corner & 1 ? 1.0f : -1.0f, y = corner & 2 ? 1.0f : -1.0f;
        const Vector3f nearCorner = Unproject(data.clipToWorld, Vector3f(x, y, -1.0f));
        const Vector3f farCorner = Unproject(data.clipToWorld, Vector3f(x, y, 1.0f));
        slice.Add(frame.ToLight(nearCorner + (farCorner - nearCorner) * from));
        slice.Add(frame.ToLight(nearCorner + (farCorner - nearCorner) * to));
    }
    // Across the light the box is the overlap of slice and casters, but in depth it spans both,
    // since a caster between the light and the slice still throws its shadow into it.
    box.min = Vector3f(std::max(slice.min.x, casters.min.x), std::max(slice.min.y, casters.min.y), std::min(slice.min.z, casters.min.z));
    box.max = Vector3f(std::min(slice.max.x, casters.max.x), std::min(slice.max.y, casters.max.y), std::max(slice.max.z, casters.max.z));
    // Boxes that only touch still count as covered, so the result can have no width or no height.
    return !(box.min.x > box.max.x || box.min.y > box.max.y);
}

// The split's orthographic camera over its box, its centre snapped to the texel grid so that the
// map does not shimmer as the camera moves; cascades get a border of ten texels.
void FitSplitCamera(const DirectionalShadowFitInput& light, const LightFrame& frame, const LightSpaceBox& box, float tileWidth, float tileHeight,
    bool cascaded, DirectionalShadowSplit& split)
{
    float width = box.max.x - box.min.x, height = box.max.y - box.min.y;
    if (cascaded)
    {
        // With a tile 1000 texels wide and a box 100 units wide this adds 1 unit, five texels on
        // each side. It must come before the texel size, which has to describe the widened box.
        width += width / tileWidth * 10.0f;
        height += height / tileHeight * 10.0f;
    }
    split.texelSizeX = width / tileWidth;
    split.texelSizeY = height / tileHeight;
    Vector3f centre = frame.ToWorld((box.min + box.max) * 0.5f);
    // Cuts the centre's world coordinate along the axis down to a whole number of texels: 10.37
    // with texels of 0.1 becomes 10.3. The grid is thus fixed to the world's origin and not to the
    // camera. The test keeps a box without width from making fmod return NaN.
    if (split.texelSizeX > 0.0f)
        centre = centre - light.right * std::fmod(Dot(centre, light.right), split.texelSizeX);
    if (split.texelSizeY > 0.0f)
        centre = centre - light.up * std::fmod(Dot(centre, light.up), split.texelSizeY);
    // The smallest half depth keeps the near and far planes apart when the box is flat.
    const float h = std::max((box.max.z - box.min.z) * 0.5f, 1e-4f);
    // From 1.2 h in front of the centre the box spans the depths 0.2 h to 2.2 h, so the planes at
    // 0.1 h and 2.3 h leave a margin of 0.1 h on either side. A positive offset moves the near
    // plane towards the light, even behind the eye, which an orthographic projection permits.
    const Vector3f eye = centre - light.direction * (1.2f * h);
    const float nearPlane = 0.1f * h - 10.0f * std::max(0.0f, light.nearPlaneOffset);
    const float farPlane = 2.3f * h;
    split.projection.SetOrtho(-width * 0.5f, width * 0.5f, -height * 0.5f, height * 0.5f, nearPlane, farPlane);
    // The light looks along its direction: the view's -z.
    split.view.SetIdentity();
    split.view.SetRow(0, Vector4f(light.right.x, light.right.y, light.right.z, -Dot(light.right, eye)));
    split.view.SetRow(1, Vector4f(light.up.x, light.up.y, light.up.z, -Dot(light.up, eye)));
    split.view.SetRow(2, Vector4f(-light.direction.x, -light.direction.y, -light.direction.z, Dot(light.direction, eye)));
    // Only the combined matrix takes the reversed depth; split.projection keeps the plain one.
    split.worldToLightClip = ApplyReversedDepth(light.reversedDepth, split.projection) * split.view;
    // The stable fit has already stored its slice's sphere. The close fit takes half the diagonal
    // of the box's width and height, leaving its depth out.
    if (!light.stableFit)
    {
        const float radius = Magnitude(Vector3f(width, height, 0.0f)) * 0.5f;
        split.sphere = Vector4f(centre.x, centre.y, centre.z, radius * radius);
    }
}

// Cascade k's tile of the shared map, in the atlas's columns and rows.
Matrix4x4f CascadeTile(int k, int columns, int rows)
{
    // Works on coordinates already in 0..1. Cascade 3 of four lies in column 1, row 1: halved in x
    // and y, then moved by 0.5 in both.
    Matrix4x4f tile(Matrix4x4f::identity);
    const int column = k % columns, row = k / columns;
    tile.Get(0, 0) = 1.0f / float(columns);
    tile.Get(1, 1) = 1.0f / float(rows);
    tile.Get(0, 3) = float(column) / float(columns);
    tile.Get(1, 3) = float(row) / float(rows);
    return tile;
}
}

int FitDirectionalShadowSplits(const ShadowCullData& data, const DirectionalShadowFitInput& light, const ShadowCascadeSplits& splits,
    DirectionalShadowSplit out[4])
{
    // All four entries are reset, including those beyond the cascade count. The starting matrix
    // sends every position to one fixed point at the depth end nearest the light, 0 or, with
    // reversed depth, 1, so that a receiver using an unfitted cascade has no caster in front of
    // it.
    for (int k = 0; k < 4; ++k)
    {
        out[k] = DirectionalShadowSplit();
        out[k].worldToShadow.SetZero();
        out[k].worldToShadow.Get(3, 3) = 1.0f;
        if (light.reversedDepth)
            out[k].worldToShadow.Get(2, 3) = 1.0f;
    }
    // Written as a negated comparison so that NaN bounds are turned away along with empty ones.
    if (!(light.casterMin.x <= light.casterMax.x) || light.mapWidth <= 0 || light.mapHeight <= 0)
        return 0;
    int columns = 1, rows = 1;
    ShadowCascadeAtlas(splits.cascadeCount, columns, rows);
    const float tileWidth = float(light.mapWidth / columns), tileHeight = float(light.mapHeight / rows);
    const Vector3f casterCentre = (light.casterMin + light.casterMax) * 0.5f;
    const float casterRadius = Magnitude(light.casterMax - light.casterMin) * 0.5f;
    // The origin lies 1.2 radii before the casters' centre, which gives every corner of their
    // bounds a positive light-space depth.
    const LightFrame frame {casterCentre - light.direction * (1.2f * casterRadius), light.right, light.up, light.direction};
    LightSpaceBox casters;
    for (int corner = 0; corner < 8; ++corner)
        casters.Add(frame.ToLight(Vector3f(corner & 1 ? light.casterMax.x : light.casterMin.x, corner & 2 ? light.casterMax.y : light.casterMin.y,
            corner & 4 ? light.casterMax.z : light.casterMin.z)));

    const float range = data.farClip - data.nearClip;
    const float reach = light.stableFit ? data.shadowDistance * StableFitDistanceFactor(data.projection, data.farClip, data.orthographic, data.fieldOfView)
                                        : data.shadowDistance;
    // The fraction of the clip range at which shadows end. With clip planes at 1 and 101 and a
    // reach of 51 it is 0.5, so a cascade with ratios 0 to 0.5 covers the fractions 0 to 0.25 and
    // the distances 1 to 26.
    const float f = range > 0.0f ? (reach - data.nearClip) / range : 0.0f;
    Matrix4x4f clipToCamera;
    if (light.stableFit && !Matrix4x4f::InvertFull(data.projection, clipToCamera))
        return 0;
    int fitted = 0;
    for (int k = 0; k < splits.cascadeCount; ++k)
    {
        DirectionalShadowSplit& split = out[k];
        // The w of a sphere holds its squared radius. This huge one stays on a cascade that is
        // skipped below; either fit overwrites it.
        split.sphere = Vector4f(0, 0, 0, 1e18f);
        if (f <= 0.00001f)
            continue;
        const float from = f * splits.ratios[k], to = f * splits.ratios[k + 1];
        // Both distances have to be set before the box is made, because the stable fit then
        // replaces the far one.
        split.nearDistance = data.nearClip + range * from;
        split.farDistance = data.nearClip + range * to;
        LightSpaceBox box;
        if (light.stableFit)
            box = StableSliceBox(data, clipToCamera, frame, from, to, split);
        else if (!CloseSliceBox(data, casters, frame, from, to, box))
            continue;
        FitSplitCamera(light, frame, box, tileWidth, tileHeight, splits.cascadeCount > 1, split);
        // Read from the right: world to light clip space, clip space to 0..1, then into the
        // cascade's tile. The tile must come last since it scales 0..1 coordinates.
        split.worldToShadow = CascadeTile(k, columns, rows) * ShadowTextureBiasMatrix() * split.worldToLightClip;
        split.valid = true;
        // The close fit can skip a cascade and still fit a later one, so the count does not say
        // which entries are usable; their valid flags do.
        ++fitted;
    }
    return fitted;
}

// How far the shadow of a caster's bounding sphere runs before it has left the camera's frustum.
// Plane normals point inwards, so only planes with a negative rate are being approached, and the
// nearest of these ends the path. A centre already outside such a plane gives a path of 0 there.
float ComputeShadowExtentInFrustum(const Vector3f& lightDirection, const Vector3f& casterCenter, float casterRadius, const Plane* cameraPlanes,
    int planeCount)
{
    float exit = std::numeric_limits<float>::infinity();
    float exitDistance = 0.0f;
    for (int i = 0; i < planeCount; ++i)
    {
        const float rate = Dot(cameraPlanes[i].m_Normal, lightDirection);
        if (rate >= 0.0f)
            continue;
        const float distance = cameraPlanes[i].GetDistanceToPoint(casterCenter);
        const float t = std::max(0.0f, distance / -rate);
        if (t < exit)
        {
            exit = t;
            exitDistance = distance;
        }
    }
    // No plane lies ahead along the light, as with a plane count of 0.
    if (!std::isfinite(exit))
        return 0.0f;
    // The ratio s is the sine of the angle between the light and the exit plane. The flatter that
    // angle, the further the sphere must travel before its edge is through as well: with a
    // distance of 10 and a rate of -0.5 the centre exits after 20, and a radius of 1 adds about
    // 1.73.
    const float s = std::min(std::fabs(exitDistance) / (exit + 0.0001f), 1.0f);
    const float tangent = s / std::sqrt(std::max(1.0f - s * s, 1e-12f));
    return exit + casterRadius / (tangent + 0.0001f);
}

void AssignCastersToCascades(ShadowCascadeCaster* casters, size_t count, const DirectionalShadowSplit splits[4], int cascadeCount,
    const Matrix4x4f& worldToLightRotation, const Vector3f& lightDirection, const ShadowCullData& data, int projection)
{
    cascadeCount = std::clamp(cascadeCount, 1, 4);
    const bool stable = projection == 1;
    // A single close-fitted cascade needs no sorting: the casters' masks stay as the caller left
    // them.
    if (cascadeCount == 1 && !stable)
        return;
    // Per valid cascade: its sphere seen from the light and, with several, its caster volume.
    Vector3f sphereCentre[4];
    ShadowCasterCullPlanes planes[4];
    for (int k = 0; k < cascadeCount; ++k)
    {
        const DirectionalShadowSplit& split = splits[k];
        if (!split.valid)
            continue;
        if (stable)
            sphereCentre[k] = worldToLightRotation.MultiplyVector3(Vector3f(split.sphere.x, split.sphere.y, split.sphere.z));
        if (cascadeCount == 1)
            continue;
        // The camera's shadow volume narrowed to the cascade's slice of the view: the near plane
        // moved out to the split's near distance, the far plane in to its far distance; only the
        // first cascade keeps a near side and only the last a far side.
        Plane slice[6];
        std::copy_n(data.shadowCullPlanes, 6, slice);
        slice[4].m_Distance -= split.nearDistance - data.shadowNearDistance;
        slice[5].m_Distance += split.farDistance - data.shadowDistance;
        const bool skip[6] = {true, true, true, true, k != 0, k != cascadeCount - 1};
        // The split's distances as multiples of the clip distances: a near plane of 0.3 and a
        // split that starts at 3 give 10. A clip distance of 0 would divide by zero and gets 1.
        const float nearScale = data.nearClip > 0.0f ? split.nearDistance / data.nearClip : 1.0f;
        const float farScale = data.farClip > 0.0f ? split.farDistance / data.farClip : 1.0f;
        CalculateShadowCasterCullPlanes(data.orthographic, slice, data.clipToWorld, data.cameraPosition, nearScale, farScale, kLightDirectional,
            lightDirection, planes[k], skip);
    }
    const uint32_t all = (1u << cascadeCount) - 1u;
    for (size_t i = 0; i < count; ++i)
    {
        ShadowCascadeCaster& caster = casters[i];
        // The two fits work in opposite directions: the stable one starts empty and gains the bits
        // of the spheres a caster's shadow can reach, the close one starts full and only loses
        // bits to the volumes below.
        caster.cascadeMask = stable ? 0u : all;
        if (stable)
        {
            const Vector3f centre = worldToLightRotation.MultiplyVector3(caster.bounds.m_Center);
            const float r = Magnitude(caster.bounds.m_Extent);
            const float extent = ComputeShadowExtentInFrustum(lightDirection, caster.bounds.m_Center, r, data.cameraPlanes, 6);
            const Vector3f end = caster.bounds.m_Center + lightDirection * extent;
            for (int k = 0; k < cascadeCount; ++k)
            {
                const DirectionalShadowSplit& split = splits[k];
                if (!split.valid)
                    continue;
                const float R = std::sqrt(std::max(split.sphere.w, 0.0f));
                const float dx = centre.x - sphereCentre[k].x, dy = centre.y - sphereCentre[k].y;
                const float reach2 = (r + R) * (r + R), disc2 = dx * dx + dy * dy;
                // Seen along the light, the shadow can only meet the cascade's sphere when the two
                // discs overlap. In depth the caster may lie behind the sphere's centre by no more
                // than the root: radii 1 and 4 with the centres 3 apart across the light allow
                // sqrt(25 - 9) = 4. Anything deeper casts away from the sphere.
                if (disc2 <= reach2 && centre.z <= sphereCentre[k].z + std::sqrt(reach2 - disc2))
                    caster.cascadeMask |= 1u << k;
                // Its whole shadow falls inside this cascade: the later ones do not need it.
                if (IsCapsuleInsideSphere(caster.bounds.m_Center, end, r, Vector3f(split.sphere.x, split.sphere.y, split.sphere.z), R))
                    break;
            }
        }
        // No volumes were built for a single cascade, so its sphere test is final.
        if (cascadeCount == 1)
            continue;
        // Each bit still set must also pass its cascade's volume. The valid flag is tested first
        // because an unfitted cascade's planes were never filled in; its bit is cleared here for
        // the close fit, which began with all of them.
        for (int k = 0; k < cascadeCount; ++k)
            if ((caster.cascadeMask & (1u << k)) != 0 && (!splits[k].valid || !IntersectAABBPlaneBounds(caster.bounds, planes[k].planes, planes[k].count)))
                caster.cascadeMask &= ~(1u << k);
    }
}

// The floor keeps the near plane above zero for a positive range, as a perspective projection
// requires: a setting of 0 with a range of 5 gives 0.05. A larger setting wins unchanged.
float LocalShadowNearPlane(float shadowNearPlane, float range)
{
    return std::max(shadowNearPlane, std::min(0.01f * range, 0.1f));
}

void CalculateSpotShadowMatrices(const Matrix4x4f& worldToLight, float spotAngle, float range, float shadowNearPlane, bool reversedDepth,
    SpotShadowMatrices& out)
{
    out.nearPlane = LocalShadowNearPlane(shadowNearPlane, range);
    out.farPlane = range;
    Matrix4x4f flip;
    // The light looks along its +z but a view looks along -z, so z is turned round after the move
    // into light space.
    flip.SetScale(Vector3f(1, 1, -1));
    out.view = flip * worldToLight;
    // The clamp keeps the cotangent finite: it would be infinite at 0 degrees and fall to zero at
    // 180. A cone of 60 degrees gives 1 / tan(30) = 1.732.
    const float half = std::clamp(spotAngle, 0.0001f, 179.0f) * 0.5f * 3.14159265f / 180.0f;
    out.projection.SetPerspectiveCotan(1.0f / std::tan(half), out.nearPlane, out.farPlane);
    out.worldToShadow = ShadowTextureBiasMatrix() * ApplyReversedDepth(reversedDepth, out.projection) * out.view;
}

void CalculatePointShadowMatrices(const Vector3f& position, float range, float shadowNearPlane, float bias, PointShadowMatrices& out)
{
    out.nearPlane = LocalShadowNearPlane(shadowNearPlane, range);
    out.farPlane = 1.01f * range;
    out.projection.SetPerspective(90.0f, 1.0f, out.nearPlane, out.farPlane);
    Matrix4x4f translation;
    translation.SetTranslate(-position);
    // The translation is applied first, so each face turns about the light's position.
    for (int face = 0; face < 6; ++face)
        out.views[face] = CubeFaceViewRotation(face) * translation;
    const float n = out.nearPlane, f = out.farPlane;
    // With d the depth along the face's axis, y / d - x is its 0..1 map depth. For n = 0.05 and f
    // = 5.05, x is -1.01 and y is -0.0505, which gives 0 at the near plane and 1 at the far plane.
    // The values must use the same planes as the projection above, or compared depths would not
    // match the drawn ones.
    out.projectionParams = Vector4f(f / (n - f), n * f / (n - f), bias, 0.97f);
}
