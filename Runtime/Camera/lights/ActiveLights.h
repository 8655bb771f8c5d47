#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/Jobs/JobRanges.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector4f.h"

#include <cstdint>
#include <vector>

struct Plane;
struct SharedLightData;

// One light as a camera's render loops see it.
struct ActiveLightRecord
{
    // Holds one reference, owned by the list.
    SharedLightData* state = nullptr;
    int bakingMode = 4;
    int mixedLightingMode = 0;
    bool castsShadows = false;
    bool visible = false;
    int bakeClass = 0;
    uint32_t cullingMask = 0;
    bool crossesNearPlane = false;
    bool reachesFarPlane = false;
    AABB bounds;
    // Per eye, in 0 to 1 of the viewport.
    Rectf screenRects[2];
    bool twoEyes = false;
    int renderMode = 0;
    int type = 0;
    Vector4f boundingSphere;
    Vector3f position;
    float range = 0.0f;
    float brightness = 0.0f;
    bool notVisible = false;
    float fade = 1.0f;
    // The light's shadow-caster culling record; -1 for a light without shadows.
    int shadowCasterRecord = -1;
};

// The lights of one camera render; record 0 is the main light when hasMainLight is set. Copies
// take their own references on the lights' states.
class ActiveLightList
{
public:
    ActiveLightList() = default;
    ActiveLightList(const ActiveLightList& other);
    ActiveLightList& operator=(const ActiveLightList& other);
    ~ActiveLightList();

    // A new record at the end, not yet filled.
    ActiveLightRecord& AppendActiveLightRecord();
    void Clear();

    std::vector<ActiveLightRecord> records;
    bool hasMainLight = false;
    int directionalCount = 0;
    bool anyShadows = false;
    bool mixedShadowMode = false;
    // The local lights behind the directional ones, by kind: on screen (extra lights from
    // producers included), off screen, and of those on screen how many the producers gave.
    int onscreenSpotCount = 0, onscreenPointCount = 0;
    int offscreenSpotCount = 0, offscreenPointCount = 0;
    int extraSpotCount = 0, extraPointCount = 0;
    // Bit 0: a local light's record reaches from the near plane to the far plane.
    uint8_t flags = 0;
};

// The brightest light (times 16 with shadows), skipping lights never drawn per pixel; the first
// of equal lights wins; -1 for none.
int FindMainLight(SharedLightData* const* lights, int count);
// A record for the light, seen everywhere: infinite bounds, the whole viewport.
void FillActiveLightRecord(SharedLightData& light, ActiveLightRecord& record);
// The directional part of the list: the main light first, then the others in input order.
void BuildDirectionalActiveLights(SharedLightData* const* lights, int count, ActiveLightList& list);

// The outcome of culling local lights by their bounding spheres.
struct LightCullingOutput
{
    std::vector<int> visible;
    std::vector<int> offscreen;
    // One per off-screen light: how far inside the fading band it is.
    std::vector<float> offscreenFades;
    // Two per light (one per eye) and an eye mask per light, set for the visible spot and point lights.
    std::vector<Rectf> screenRects;
    std::vector<uint32_t> eyeMasks;
};

// How far a point lies behind the planes it is behind (the smallest such distance); 0 inside all.
float GetDistanceOutsidePlanes(const Plane* planes, int planeCount, const Vector3f& point);

enum
{
    kMinLightsPerCullingJob = 16
};

// The temporary memory of one light-culling pass; the completion step frees it.
struct LightCullingJobData
{
    const Plane* planes = nullptr;
    int planeCount = 0;
    const Vector4f* spheres = nullptr;
    int lightCount = 0;
    SharedLightData* const* states = nullptr;
    Matrix4x4f eyeViewProjections[2];
    int eyeCount = 1;
    LightCullingOutput* output = nullptr;
    // Per range: how many of its slots of the visible and off-screen lists it filled.
    int visibleCounts[kMaxJobRanges] = {};
    int offscreenCounts[kMaxJobRanges] = {};
    JobRange ranges[kMaxJobRanges] = {};
    int rangeCount = 0;
};

// Culls the local lights in ranges of at least 16 lights a job: visible when the sphere's centre
// lies outside the planes by less than its radius (spot and point lights with a state then get
// their screen rectangles), off-screen (fading out) up to twice the radius. The inputs and the
// output must outlive the fence; nothing is scheduled for 0 lights.
void ScheduleLightCullingJob(JobFence& fence, const JobFence& dependency, const Plane* planes, int planeCount, const Vector4f* spheres,
    SharedLightData* const* states, int count, const Matrix4x4f* eyeViewProjections, int eyeCount, LightCullingOutput& out);
void CullLightsJob(void* data, unsigned range);
void CombineLightCullingResults(void* data);

// The screen rectangles of a spot or point light, one per eye; answers the mask of eyes that see
// it. Other light types get nothing.
uint32_t ComputeLightScreenRects(const Matrix4x4f* eyeViewProjections, int eyeCount, const SharedLightData& light, Rectf rects[2]);

// What the local-light record needs of the camera.
struct LocalLightCameraData
{
    // The camera's forward plane: depth = dot(normal, p) + distance.
    Vector3f planeNormal;
    float planeDistance = 0.0f;
    // Lights whose nearest point lies beyond this are not visible.
    float farLimit = 0.0f;
    bool shadowsAllowed = false;
    float nearClip = 0.0f;
    float farClip = 0.0f;
    float shadowDistance = 0.0f;
};
void FillLocalActiveLightRecord(const LocalLightCameraData& camera, SharedLightData& light, const Vector4f& sphere, const Rectf eyeRects[2],
    bool twoEyes, bool visible, float fade, ActiveLightRecord& record);

// The five corners of a spot light's cone: apex, then the far quad.
void GetSpotLightPoints(const SharedLightData& light, Vector3f points[5]);
