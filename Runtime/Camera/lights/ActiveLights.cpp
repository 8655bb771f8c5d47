/*
 * Collects the lights that matter to a camera into records and works out which local lights it can
 * see. Directional lights go straight into a list, the main one first. Local lights pass through a
 * culling job that sorts them by distance outside the view planes, computes screen rectangles per
 * eye and packs its results in a completion step; FillLocalActiveLightRecord turns such results
 * into a record. Each record with a state holds one reference on it, taken when the record is
 * filled and dropped by Clear.
 */
#include "Runtime/Camera/lights/ActiveLights.h"

#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Math/Matrix4x4f.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Starts as an empty list and leaves the reference counting to the assignment.
ActiveLightList::ActiveLightList(const ActiveLightList& other)
{
    *this = other;
}

ActiveLightList& ActiveLightList::operator=(const ActiveLightList& other)
{
    // Without this check, Clear would empty the very records that are to be copied.
    if (this == &other)
        return *this;
    // The records hold plain pointers, so copying them adds no references by itself. Taking the
    // new references before Clear drops the old ones keeps a state held by both lists from losing
    // its count in between.
    for (const ActiveLightRecord& record : other.records)
        if (record.state != nullptr)
            record.state->AddRef();
    Clear();
    records = other.records;
    hasMainLight = other.hasMainLight;
    directionalCount = other.directionalCount;
    anyShadows = other.anyShadows;
    mixedShadowMode = other.mixedShadowMode;
    onscreenSpotCount = other.onscreenSpotCount;
    onscreenPointCount = other.onscreenPointCount;
    offscreenSpotCount = other.offscreenSpotCount;
    offscreenPointCount = other.offscreenPointCount;
    extraSpotCount = other.extraSpotCount;
    extraPointCount = other.extraPointCount;
    flags = other.flags;
    return *this;
}

ActiveLightList::~ActiveLightList()
{
    Clear();
}

// The reference is good until the next append, which may move the records to new storage.
ActiveLightRecord& ActiveLightList::AppendActiveLightRecord()
{
    records.emplace_back();
    return records.back();
}

// Releases one reference per record, so a record's state must not be overwritten or dropped
// elsewhere without its own Release.
void ActiveLightList::Clear()
{
    for (ActiveLightRecord& record : records)
        if (record.state != nullptr)
            record.state->Release();
    records.clear();
    hasMainLight = false;
    directionalCount = 0;
    anyShadows = false;
    mixedShadowMode = false;
    onscreenSpotCount = onscreenPointCount = offscreenSpotCount = offscreenPointCount = 0;
    extraSpotCount = extraPointCount = 0;
    flags = 0;
}

// Returns the index of the strongest light, or -1 if there are none or all are marked not
// important. Shadows count sixteenfold: a shadowed light of brightness 1 scores 16 and beats an
// unshadowed one of 10. On a tie the first wins, and the start value of -1 lets a light of
// brightness 0 be chosen.
int FindMainLight(SharedLightData* const* lights, int count)
{
    int best = -1;
    float bestValue = -1.0f;
    for (int i = 0; i < count; ++i)
    {
        const SharedLightData& light = *lights[i];
        if (light.renderMode == kLightRenderNotImportant)
            continue;
        float value = GetLightBrightness(light);
        if (light.HasShadows())
            value *= 16.0f;
        if (value > bestValue)
        {
            bestValue = value;
            best = i;
        }
    }
    return best;
}

namespace
{
void CopyLightSettings(const SharedLightData& light, ActiveLightRecord& record)
{
    // A light that is not baked gets 4 whatever its bakeType says, so IsMixedShadowmask, which
    // looks for 1, cannot match it.
    record.bakingMode = light.baked ? light.bakeType : 4;
    record.mixedLightingMode = light.mixedLightingMode;
    record.bakeClass = GetLightBakeClass(light);
    record.cullingMask = light.cullingMask;
    record.renderMode = light.renderMode;
    record.type = light.type;
    record.brightness = GetLightBrightness(light);
}

bool IsMixedShadowmask(const ActiveLightRecord& record)
{
    return record.bakingMode == 1 && record.mixedLightingMode == 2;
}
}

// Expects a record without a state, since an earlier pointer would be overwritten without a
// Release. The bounds are infinite and the rectangles cover the whole screen, because a
// directional light reaches everywhere.
void FillActiveLightRecord(SharedLightData& light, ActiveLightRecord& record)
{
    light.AddRef();
    record.state = &light;
    CopyLightSettings(light, record);
    record.castsShadows = true;
    record.visible = true;
    const float inf = std::numeric_limits<float>::infinity();
    record.bounds = AABB(Vector3f(0, 0, 0), Vector3f(inf, inf, inf));
    record.screenRects[0] = record.screenRects[1] = Rectf(0, 0, 1, 1);
    record.notVisible = false;
    record.fade = 1.0f;
    record.position = light.position;
    record.range = light.GetRange();
}

// Puts the main light at index 0 and the others after it in input order: with B as the main light,
// A, B, C become B, A, C. The list should come in without records, as they are not cleared here
// and directionalCount is taken from the total.
void BuildDirectionalActiveLights(SharedLightData* const* lights, int count, ActiveLightList& list)
{
    list.anyShadows = false;
    list.mixedShadowMode = false;
    const int main = FindMainLight(lights, count);
    list.hasMainLight = main >= 0;
    if (main >= 0)
    {
        ActiveLightRecord& record = list.AppendActiveLightRecord();
        FillActiveLightRecord(*lights[main], record);
        list.mixedShadowMode = IsMixedShadowmask(record);
    }
    for (int i = 0; i < count; ++i)
    {
        // Stands before the skip below so that the main light's shadows count too.
        if (lights[i]->HasShadows())
            list.anyShadows = true;
        if (i == main)
            continue;
        ActiveLightRecord& record = list.AppendActiveLightRecord();
        FillActiveLightRecord(*lights[i], record);
        list.mixedShadowMode = list.mixedShadowMode || IsMixedShadowmask(record);
    }
    list.directionalCount = int(list.records.size());
}

// Returns 0 for a point on or in front of all planes, otherwise the smallest distance by which it
// lies behind one. A point 3 behind one plane and 5 behind another gives 3. The flag is needed
// because the starting 0 would win every minimum.
float GetDistanceOutsidePlanes(const Plane* planes, int planeCount, const Vector3f& point)
{
    float outside = 0.0f;
    bool behindAny = false;
    for (int p = 0; p < planeCount; ++p)
    {
        const float d = planes[p].GetDistanceToPoint(point);
        if (d >= 0.0f)
            continue;
        outside = behindAny ? std::min(outside, -d) : -d;
        behindAny = true;
    }
    return outside;
}

// The planes, spheres, states and out are passed on by pointer and must live until the fence
// completes; the eye matrices are copied. With no lights it returns at once and leaves both fence
// and out as they were.
void ScheduleLightCullingJob(JobFence& fence, const JobFence& dependency, const Plane* planes, int planeCount, const Vector4f* spheres,
    SharedLightData* const* states, int count, const Matrix4x4f* eyeViewProjections, int eyeCount, LightCullingOutput& out)
{
    if (count <= 0)
        return;
    LightCullingJobData* data = new LightCullingJobData;
    data->planes = planes;
    data->planeCount = planeCount;
    data->spheres = spheres;
    data->lightCount = count;
    data->states = states;
    // At least one eye is read, so eyeViewProjections needs an entry even when eyeCount is 0.
    data->eyeCount = std::clamp(eyeCount, 1, 2);
    for (int eye = 0; eye < data->eyeCount; ++eye)
        data->eyeViewProjections[eye] = eyeViewProjections[eye];
    data->output = &out;
    // Each range writes only the slots of its own lights; the completion step packs them.
    out.visible.assign(size_t(count), 0);
    out.offscreen.assign(size_t(count), 0);
    out.offscreenFades.assign(size_t(count), 0.0f);
    // Two rectangles per light, one for each eye, at 2 * i and 2 * i + 1.
    out.screenRects.assign(size_t(count) * 2, Rectf(0, 0, 0, 0));
    out.eyeMasks.assign(size_t(count), 0u);
    data->rangeCount = SplitJobRanges(data->ranges, count, kMinLightsPerCullingJob);
    // From here on data belongs to the job; CombineLightCullingResults deletes it after the ranges
    // have run.
    ScheduleJobRangeAfter(fence, &CullLightsJob, data, data->rangeCount, dependency, &CombineLightCullingResults);
}

// Sorts one range of lights by how far their centres lie outside the planes. Below one radius a
// light is visible, from one to two radii it is offscreen and fading, and beyond that it is
// dropped. A sphere of radius 0 fails both tests, so the division by radius is never reached with
// zero.
void CullLightsJob(void* userData, unsigned range)
{
    LightCullingJobData& data = *static_cast<LightCullingJobData*>(userData);
    LightCullingOutput& out = *data.output;
    const JobRange& r = data.ranges[range];
    int visible = 0, offscreen = 0;
    for (uint32_t i = r.start; i < r.start + r.count; ++i)
    {
        out.eyeMasks[i] = 0;
        const Vector4f& sphere = data.spheres[i];
        const float radius = sphere.w;
        const float outside = GetDistanceOutsidePlanes(data.planes, data.planeCount, Vector3f(sphere.x, sphere.y, sphere.z));
        if (outside < radius)
        {
            // Hits are packed from the start of the range: if it begins at 8 and lights 9 and 11
            // are visible, slots 8 and 9 hold 9 and 11. The masks and rectangles are stored by
            // light index instead.
            out.visible[r.start + uint32_t(visible++)] = int(i);
            const SharedLightData* state = data.states != nullptr ? data.states[i] : nullptr;
            if (state != nullptr && (state->type == kLightSpot || state->type == kLightPoint))
                out.eyeMasks[i] = ComputeLightScreenRects(data.eyeViewProjections, data.eyeCount, *state, &out.screenRects[size_t(i) * 2]);
        }
        else if (outside < 2.0f * radius)
        {
            out.offscreen[r.start + uint32_t(offscreen)] = int(i);
            // Falls from 1 at one radius to 0 at two: with radius 4 and a distance of 5 the fade
            // is 0.75.
            out.offscreenFades[r.start + uint32_t(offscreen)] = 1.0f - (outside - radius) / radius;
            ++offscreen;
        }
    }
    data.visibleCounts[range] = visible;
    data.offscreenCounts[range] = offscreen;
}

// Closes the gaps between the ranges in place. Going through them in ascending order, the write
// position never passes the read position, so nothing is overwritten before it is moved. With
// ranges at 0 and 8 holding 3 and 2 hits, slots 8 and 9 move to 3 and 4. Rectangles and masks stay
// indexed by light.
void CombineLightCullingResults(void* userData)
{
    LightCullingJobData* data = static_cast<LightCullingJobData*>(userData);
    LightCullingOutput& out = *data->output;
    int visible = 0, offscreen = 0;
    for (int range = 0; range < data->rangeCount; ++range)
    {
        const uint32_t start = data->ranges[range].start;
        for (int k = 0; k < data->visibleCounts[range]; ++k)
            out.visible[size_t(visible++)] = out.visible[start + uint32_t(k)];
        for (int k = 0; k < data->offscreenCounts[range]; ++k)
        {
            out.offscreen[size_t(offscreen)] = out.offscreen[start + uint32_t(k)];
            out.offscreenFades[size_t(offscreen)] = out.offscreenFades[start + uint32_t(k)];
            ++offscreen;
        }
    }
    out.visible.resize(size_t(visible));
    out.offscreen.resize(size_t(offscreen));
    out.offscreenFades.resize(size_t(offscreen));
    delete data;
}

// Gives the tip and the four corners of a square base that encloses the cone's end. Half the
// base's side is range * tan(half the angle): 90 degrees and a range of 10 give 10. Corners 1 to 4
// go round the base, which the faces in ComputeLightScreenRects rely on.
void GetSpotLightPoints(const SharedLightData& light, Vector3f points[5])
{
    const float range = light.range;
    const float half = range * std::tan(light.spotAngle * 0.5f * 3.14159265f / 180.0f);
    const Vector3f x = light.lightToWorld.GetAxisX(), y = light.lightToWorld.GetAxisY();
    const Vector3f far = light.position + light.forward * range;
    points[0] = light.position;
    points[1] = far - x * half - y * half;
    points[2] = far + x * half - y * half;
    points[3] = far + x * half + y * half;
    points[4] = far - x * half + y * half;
}

namespace
{
// Sutherland-Hodgman against one clip-space half space: dot(plane, v) >= 0.
void ClipPolygonByPlane(std::vector<Vector4f>& polygon, const Vector4f& plane)
{
    std::vector<Vector4f> result;
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i)
    {
        const Vector4f& a = polygon[i];
        const Vector4f& b = polygon[(i + 1) % n];
        const float da = plane.x * a.x + plane.y * a.y + plane.z * a.z + plane.w * a.w;
        const float db = plane.x * b.x + plane.y * b.y + plane.z * b.z + plane.w * b.w;
        if (da >= 0.0f)
            result.push_back(a);
        // The edge crosses the plane when its ends lie on different sides, so da - db cannot be
        // zero. With da = 2 and db = -6, t is 0.25. All four components are interpolated, since
        // the divide by w comes after clipping.
        if ((da >= 0.0f) != (db >= 0.0f))
        {
            const float t = da / (da - db);
            result.emplace_back(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t);
        }
    }
    polygon.swap(result);
}

void AddFace(std::vector<std::vector<Vector3f>>& faces, std::initializer_list<Vector3f> corners)
{
    faces.emplace_back(corners);
}
}

// Projects the faces of the light's volume for each eye and returns a mask with bit n set when eye
// n has a rectangle of some area. Faces are clipped rather than corners merely projected, because
// a corner behind the eye would land in the wrong place after the divide. Light types other than
// point and spot have no faces and give a mask of 0. With one eye, rects[1] is not written.
uint32_t ComputeLightScreenRects(const Matrix4x4f* eyeViewProjections, int eyeCount, const SharedLightData& light, Rectf rects[2])
{
    std::vector<std::vector<Vector3f>> faces;
    if (light.type == kLightPoint)
    {
        const Vector3f c = light.position;
        const float r = light.range;
        Vector3f v[8];
        // The bits of i choose the sign on x, y and z: corner 5 is (+r, -r, +r) from the centre.
        // The faces below list their corners in order round the edge, as the clipping takes
        // neighbours in the list for edges.
        for (int i = 0; i < 8; ++i)
            v[i] = c + Vector3f((i & 1) ? r : -r, (i & 2) ? r : -r, (i & 4) ? r : -r);
        AddFace(faces, {v[0], v[1], v[3], v[2]});
        AddFace(faces, {v[4], v[5], v[7], v[6]});
        AddFace(faces, {v[0], v[1], v[5], v[4]});
        AddFace(faces, {v[2], v[3], v[7], v[6]});
        AddFace(faces, {v[0], v[2], v[6], v[4]});
        AddFace(faces, {v[1], v[3], v[7], v[5]});
    }
    else if (light.type == kLightSpot)
    {
        Vector3f p[5];
        GetSpotLightPoints(light, p);
        AddFace(faces, {p[1], p[2], p[3], p[4]});
        for (int i = 0; i < 4; ++i)
            AddFace(faces, {p[0], p[1 + i], p[1 + (i + 1) % 4]});
    }
    // Clip space of GL: -w <= x, y, z <= w.
    const Vector4f clipPlanes[6] = {{1, 0, 0, 1}, {-1, 0, 0, 1}, {0, 1, 0, 1}, {0, -1, 0, 1}, {0, 0, 1, 1}, {0, 0, -1, 1}};
    uint32_t mask = 0;
    const int eyes = std::clamp(eyeCount, 1, 2);
    for (int eye = 0; eye < eyes; ++eye)
    {
        const float inf = std::numeric_limits<float>::infinity();
        float minX = inf, minY = inf, maxX = -inf, maxY = -inf;
        for (const std::vector<Vector3f>& face : faces)
        {
            std::vector<Vector4f> polygon;
            for (const Vector3f& corner : face)
                polygon.push_back(eyeViewProjections[eye].MultiplyVector4(Vector4f(corner, 1.0f)));
            for (const Vector4f& plane : clipPlanes)
            {
                if (polygon.empty())
                    break;
                ClipPolygonByPlane(polygon, plane);
            }
            for (const Vector4f& v : polygon)
            {
                // Keeps a point with w = 0, which can survive the clipping, out of the division.
                if (v.w <= 0.0f)
                    continue;
                minX = std::min(minX, v.x / v.w);
                maxX = std::max(maxX, v.x / v.w);
                minY = std::min(minY, v.y / v.w);
                maxY = std::max(maxY, v.y / v.w);
            }
        }
        // Also catches the case where nothing survived, as the limits are then still infinite and
        // the wrong way round.
        if (maxX <= minX || maxY <= minY)
        {
            rects[eye] = Rectf(0, 0, 0, 0);
            continue;
        }
        // Maps -1..1 to 0..1: limits of -0.5 and 0.5 give a start of 0.25 and a size of 0.5.
        rects[eye] = Rectf((minX + 1.0f) * 0.5f, (minY + 1.0f) * 0.5f, (maxX - minX) * 0.5f, (maxY - minY) * 0.5f);
        mask |= 1u << eye;
    }
    return mask;
}

// Like FillActiveLightRecord, takes a reference and expects a record without a state. With one
// eye, the first rectangle stands in for both and eyeRects[1] is not used.
void FillLocalActiveLightRecord(const LocalLightCameraData& camera, SharedLightData& light, const Vector4f& sphere, const Rectf eyeRects[2],
    bool twoEyes, bool visible, float fade, ActiveLightRecord& record)
{
    light.AddRef();
    record.state = &light;
    record.visible = visible;
    record.twoEyes = twoEyes;
    record.screenRects[0] = eyeRects[0];
    record.screenRects[1] = twoEyes ? eyeRects[1] : eyeRects[0];
    record.fade = fade;
    record.boundingSphere = sphere;
    record.position = light.position;
    record.range = light.GetRange();
    CopyLightSettings(light, record);

    const Vector3f centre(sphere.x, sphere.y, sphere.z);
    // Depth of the sphere's centre along the camera plane's normal; the clip and shadow distances
    // below are compared on the same scale.
    const float d = Dot(camera.planeNormal, centre) + camera.planeDistance;
    const float r = sphere.w;
    float nearest;
    if (light.type == kLightSpot)
    {
        Vector3f points[5];
        GetSpotLightPoints(light, points);
        float smallest = std::numeric_limits<float>::infinity(), largest = -smallest;
        Vector3f lo = points[0], hi = points[0];
        for (const Vector3f& p : points)
        {
            const float depth = Dot(camera.planeNormal, p) + camera.planeDistance;
            smallest = std::min(smallest, depth);
            largest = std::max(largest, depth);
            lo = Vector3f(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
            hi = Vector3f(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
        }
        record.crossesNearPlane = smallest <= camera.nearClip * 1.001f;
        record.reachesFarPlane = camera.farClip * 0.999f <= largest;
        // Both values are lower limits for the light's depth, one from the pyramid and one from
        // the sphere, so the larger is the closer fit.
        nearest = std::max(smallest, d - r);
        if (camera.farLimit < nearest)
        {
            record.visible = false;
            record.screenRects[0] = record.screenRects[1] = Rectf(0, 0, 0, 0);
        }
        record.bounds = AABB((lo + hi) * 0.5f, (hi - lo) * 0.5f);
    }
    else
    {
        // The sphere is widened to 1.27 times its radius for the two plane tests, while nearest
        // uses the plain radius. With r = 10, d = 13 and a near plane of 0.3, 13 - 12.7 is 0.3, so
        // the light counts as crossing.
        record.crossesNearPlane = d - 1.27f * r <= camera.nearClip * 1.001f;
        record.reachesFarPlane = camera.farClip * 0.999f <= d + 1.27f * r;
        nearest = d - r;
        record.bounds = AABB(centre, Vector3f(r, r, r));
    }
    // Comes after the branches because the spot branch may have switched visible off; the shadow
    // flag below depends on the final value too.
    record.notVisible = !record.visible;
    // This system's cameras carry no shadow-culling sphere, so a visible light near enough casts.
    record.castsShadows = nearest < camera.shadowDistance && camera.shadowsAllowed && record.visible;
}
