/*
 * Keeps the list of enabled reflection probes, captures realtime ones into pooled textures, and
 * picks for a renderer the two probes it reflects and their blend. RenderProbe only queues work;
 * ProcessRequests later runs it as faces, filter and finish steps, and finish copies the result
 * into the probe's target or own texture and frees the pool entry. Changes to the list or the
 * default, and finished captures, lead to RebuildVisibleProbes, which flattens the probes into
 * m_Visible, the data GetProbeBlendInfo is meant to read. Textures and the capture camera are held
 * by instance ID and looked up at each use, so a destroyed one reads as null.
 */
#include "Runtime/Camera/probes/ReflectionProbes.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/probes/CubeFilters.h"
#include "Runtime/Camera/probes/LightProbeSampling.h"
#include "Runtime/Camera/settings/QualitySettings.h"
#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/Camera/settings/RenderSettings.h"
#include "Runtime/Graphics/textures/BuiltinTextures.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Graphics/textures/TextureDecodeValues.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace
{
ReflectionProbes* s_Manager = nullptr;

constexpr uint32_t kProbeHideFlags = 61;
constexpr int kReflectionCameraType = 16;
constexpr int kMinResolution = 16;
constexpr int kMaxResolution = 2048;

// Gives null both when the ID finds nothing and when it finds an object of another type, so
// callers need a single check before they use the result.
template<class T>
T* ObjectOfID(int32_t id)
{
    Object* object = FindObjectByInstanceID(id);
    return object != nullptr && object->Is<T>() ? static_cast<T*>(object) : nullptr;
}

// Clears the caller's ID even when the texture is already gone, so no stale ID stays behind.
void DestroyTextureOfID(int32_t& id)
{
    if (RenderTexture* texture = ObjectOfID<RenderTexture>(id))
        DestroySingleObject(texture);
    id = 0;
}

// An ID of 0 stands for no object throughout this code.
int32_t IDOf(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}

// Falls back to an empty string, since the result goes straight into %s formats and SetName.
const char* ProbeName(const ReflectionProbe& probe)
{
    return probe.gameObject != nullptr ? probe.gameObject->GetName() : "";
}

// Free pool entries are kept between refreshes for reuse, so a scene change is the moment they are
// given up. Entries in use by a running refresh survive it.
void DestroyFreeEntriesOnSceneChange(int32_t, int32_t)
{
    if (s_Manager != nullptr)
        s_Manager->DestroyFreePoolEntries();
}

void RefreshAllProbesCallback()
{
    if (s_Manager != nullptr)
        s_Manager->RefreshAllProbes();
}

RealtimeGIReadinessTest s_GIReadiness = nullptr;

// The probe asks for high dynamic range and the device renders into its default HDR format.
bool UsesHDR(const ReflectionProbe& probe)
{
    const auto& targets = GetGraphicsCaps().renderTextures;
    const int format = targets.defaultHDRFormat;
    // The format is checked against both ends of the table before it is used as an index. The
    // bound is sizeof in bytes, which equals the number of flags as long as each flag takes one
    // byte.
    return probe.hdr && format >= 0 && format < int(sizeof(targets.supportsFormat)) && targets.supportsFormat[format];
}

float Volume(const AABB& box)
{
    // Extents are half sizes, so each axis contributes a factor of two: extents (1, 2, 3) give 2 *
    // 4 * 6 = 48.
    return 8.0f * box.m_Extent.x * box.m_Extent.y * box.m_Extent.z;
}

// The volume two boxes share; negative when they do not overlap.
float OverlapVolume(const AABB& a, const AABB& b)
{
    float volume = 1.0f;
    const Vector3f amin = a.GetMin(), amax = a.GetMax(), bmin = b.GetMin(), bmax = b.GetMax();
    const float lo[3] = {std::max(amin.x, bmin.x), std::max(amin.y, bmin.y), std::max(amin.z, bmin.z)};
    const float hi[3] = {std::min(amax.x, bmax.x), std::min(amax.y, bmax.y), std::min(amax.z, bmax.z)};
    for (int axis = 0; axis < 3; ++axis)
    {
        // Boxes that merely touch, or that have no thickness on an axis, count as not overlapping.
        // The early return also keeps two negative spans from multiplying into a positive volume.
        if (hi[axis] <= lo[axis])
            return -1.0f;
        volume *= hi[axis] - lo[axis];
    }
    return volume;
}

// A probe considered for a renderer. The index points into the bounds and probes arrays of the
// visible data; the weight is the shared volume, or 1 for an anchor's probe.
struct Candidate
{
    int index;
    float weight;
    int importance;
};

// Copies one visible probe into a record slot. The position is the translation column of the
// probe's matrix, without the box offset, while the box centre already includes it. The fourth
// position component carries the box projection flag, which GrowToRenderer reads back.
void FillSlot(const VisibleReflectionProbeData& data, const Candidate& candidate, ReflectionProbeRecord::Probe& slot)
{
    const AABB& box = data.bounds[size_t(candidate.index)];
    const VisibleReflectionProbeData::Probe& probe = data.probes[size_t(candidate.index)];
    slot.boxCenter = box.m_Center;
    slot.boxExtents = box.m_Extent;
    slot.texture = probe.texture;
    slot.hdr[0] = probe.hdr.x;
    slot.hdr[1] = probe.hdr.y;
    slot.hdr[2] = probe.hdr.z;
    slot.hdr[3] = probe.hdr.w;
    slot.position[0] = probe.localToWorld.Get(0, 3);
    slot.position[1] = probe.localToWorld.Get(1, 3);
    slot.position[2] = probe.localToWorld.Get(2, 3);
    slot.position[3] = probe.boxProjection ? 1.0f : 0.0f;
}

// A box-projected slot's box grown to hold the renderer.
void GrowToRenderer(ReflectionProbeRecord::Probe& slot, const AABB& renderer)
{
    if (slot.position[3] == 0.0f)
        return;
    // The result is the union of both boxes, so the whole renderer lies inside the projection box.
    // On one axis, a slot from -5 to 5 and a renderer from 4 to 7 give -5 to 7, that is centre 1
    // and extent 6.
    const Vector3f smin = slot.boxCenter - slot.boxExtents, smax = slot.boxCenter + slot.boxExtents;
    const Vector3f rmin = renderer.GetMin(), rmax = renderer.GetMax();
    const Vector3f lo(std::min(smin.x, rmin.x), std::min(smin.y, rmin.y), std::min(smin.z, rmin.z));
    const Vector3f hi(std::max(smax.x, rmax.x), std::max(smax.y, rmax.y), std::max(smax.z, rmax.z));
    slot.boxCenter = (lo + hi) * 0.5f;
    slot.boxExtents = (hi - lo) * 0.5f;
}
}

ReflectionProbes::ReflectionProbes()
{
    // Fills the default record, so the visible data can be read before a probe is added.
    RebuildVisibleProbes();
}

ReflectionProbes::~ReflectionProbes()
{
    for (PoolEntry& entry : m_Pool)
        if (entry.owned)
        {
            DestroyTextureOfID(entry.target);
            DestroyTextureOfID(entry.filtered);
        }
    if (GameObject* holder = ObjectOfID<GameObject>(m_ProbeCamera))
        DestroyGameObjectHierarchy(*holder);
}

// Being enabled means being listed: the search compares addresses, so a copy of a listed probe is
// not enabled.
bool ReflectionProbes::IsEnabled(const ReflectionProbe& probe) const
{
    return std::find(m_Probes.begin(), m_Probes.end(), &probe) != m_Probes.end();
}

// Stores the address, not a copy, so the probe has to stay alive and in place until RemoveProbe.
// It is listed before RenderProbe is called because ScheduleRequest drops requests for unlisted
// probes.
void ReflectionProbes::AddProbe(ReflectionProbe& probe)
{
    if (IsEnabled(probe))
        return;
    m_Probes.push_back(&probe);
    RebuildVisibleProbes();
    // A realtime probe refreshed on awake renders once when it is enabled.
    if (probe.mode == ReflectionProbe::kModeRealtime && probe.refreshMode == 0)
        RenderProbe(probe, probe.timeSlicingMode, nullptr, false);
}

// Undoes everything the manager holds for the probe. Adding it again later starts from clean
// bookkeeping.
void ReflectionProbes::RemoveProbe(ReflectionProbe& probe)
{
    m_Probes.erase(std::remove(m_Probes.begin(), m_Probes.end(), &probe), m_Probes.end());
    // Requests hold raw probe pointers, so those still waiting in either queue have to go with the
    // probe.
    m_AllAtOnce.erase(std::remove_if(m_AllAtOnce.begin(), m_AllAtOnce.end(), [&](const Request& r) { return r.probe == &probe; }), m_AllAtOnce.end());
    m_TimeSliced.erase(std::remove_if(m_TimeSliced.begin(), m_TimeSliced.end(), [&](const Request& r) { return r.probe == &probe; }), m_TimeSliced.end());
    // Only the entry's hold is released; its textures stay in the pool for another probe with the
    // same key.
    if (probe.poolEntry >= 0 && size_t(probe.poolEntry) < m_Pool.size())
        m_Pool[size_t(probe.poolEntry)].free = true;
    probe.poolEntry = -1;
    DestroyTextureOfID(probe.realtimeTexture);
    probe.realtimeValid = false;
    probe.refreshing = false;
    // RebuildVisibleProbes visits listed probes only, so it would leave the old index on this one.
    probe.index = -1;
    RebuildVisibleProbes();
}

// The ID is resolved at each rebuild, not here. One that finds no texture yields the black cube in
// the default record.
void ReflectionProbes::SetDefaultReflection(int32_t cubemapID, float intensity)
{
    m_DefaultReflection = cubemapID;
    m_DefaultIntensity = intensity;
    RebuildVisibleProbes();
}

int32_t ReflectionProbes::GetProbeTexture(const ReflectionProbe& probe) const
{
    switch (probe.mode)
    {
    case ReflectionProbe::kModeCustom: return IDOf(probe.customBakedTexture);
    case ReflectionProbe::kModeRealtime:
        // An explicit target wins from the moment RenderProbe sets it, even before the capture is
        // done. The probe's own texture counts only after a finish step has marked it valid, and
        // until then the baked texture stands in.
        if (probe.realtimeTarget != nullptr)
            return probe.realtimeTarget->GetInstanceID();
        if (probe.realtimeValid && ObjectOfID<RenderTexture>(probe.realtimeTexture) != nullptr)
            return probe.realtimeTexture;
        return IDOf(probe.bakedTexture);
    case ReflectionProbe::kModeBaked: return IDOf(probe.bakedTexture);
    default:
    {
        char message[64];
        std::snprintf(message, sizeof(message), "Unknown probe mode: %d", probe.mode);
        LogString(message, 0, __FILE__, __LINE__, kLogModeError);
        return 0;
    }
    }
}

TextureID ReflectionProbes::GetDefaultOrProbeTexture(int32_t textureID, bool& isDefault)
{
    // Written on both paths, so the caller need not initialise the flag.
    isDefault = false;
    if (const Texture* texture = ObjectOfID<Texture>(textureID))
        return texture->GetTextureID();
    isDefault = true;
    return builtintex::GetBlackCubeTextureID();
}

Vector4f ReflectionProbes::GetDecodeValues(int32_t textureID, float intensity)
{
    const Texture* texture = ObjectOfID<Texture>(textureID);
    // An ID without a texture is decoded with usage mode 0.
    return GetTextureDecodeValues(texture != nullptr ? texture->GetUsageMode() : 0, IsLinearColorSpace(), true, intensity);
}

Vector4f ReflectionProbes::GetProbeDecodeValues(const ReflectionProbe& probe) const
{
    return GetDecodeValues(GetProbeTexture(probe), probe.intensity);
}

// The box is aligned to the world axes: the transform gives its position, but rotation and scale
// do not change it. Negative sizes count by their magnitude. Size (10, -4, 10) at (1, 0, 0) with
// offset (0, 2, 0) gives centre (1, 2, 0) and extents (5, 2, 5).
AABB ReflectionProbes::GetProbeBounds(const ReflectionProbe& probe)
{
    const Vector3f position = probe.gameObject != nullptr ? probe.gameObject->GetTransform().GetPosition() : Vector3f(0, 0, 0);
    const Vector3f& s = probe.boxSize;
    return AABB(position + probe.boxOffset, Vector3f(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)) * 0.5f);
}

void ReflectionProbes::GetProbeAnchor(const Transform* anchor, const AABB& rendererBounds, AABB& bounds, int& index, int& importance) const
{
    bounds = rendererBounds;
    index = -1;
    importance = 0;
    if (anchor == nullptr)
        return;
    const GameObject* owner = anchor->GetGameObjectPtr();
    // The index has to come from the current visible data, so a probe without one is passed over.
    // If several probes sit on the anchor's object, the first one listed wins.
    for (const ReflectionProbe* probe : m_Probes)
        if (owner != nullptr && probe->gameObject == owner && probe->type == 0 && probe->index >= 0)
        {
            index = probe->index;
            importance = probe->importance;
            return;
        }
    bounds = AABB(anchor->GetPosition(), rendererBounds.m_Extent);
}

// Queues the steps of a refresh and returns at once; the rendering happens in ProcessRequests.
// Unless forced, a call during a running refresh changes nothing and returns the earlier ID.
int ReflectionProbes::RenderProbe(ReflectionProbe& probe, int timeSlicing, RenderTexture* target, bool force)
{
    // This only warns. ScheduleRequest is what refuses the requests of an unlisted probe.
    if (!IsEnabled(probe))
        LogString("Attempting to update a disabled Reflection Probe. Action will be ignored.", 0, __FILE__, __LINE__, kLogModeWarning,
            IDOf(probe.gameObject));
    if (probe.refreshing && !force)
        return probe.lastRenderID;
    // A forced refresh can arrive while an earlier one still holds an entry. Letting go of it
    // makes the next faces step pick an entry that fits the target set below.
    if (probe.poolEntry >= 0 && size_t(probe.poolEntry) < m_Pool.size())
        m_Pool[size_t(probe.poolEntry)].free = true;
    probe.poolEntry = -1;
    probe.realtimeTarget = target;
    probe.refreshing = true;
    if (timeSlicing == ReflectionProbe::kIndividualFaces)
    {
        // One request per face, with masks 1, 2, 4, 8, 16 and 32, which add up to 63. With filter
        // and finish that makes eight requests, and ProcessRequests runs one time-sliced request
        // per call, so the refresh spans at least eight calls.
        for (int face = 0; face < 6; ++face)
            ScheduleRequest(kRenderFaces, probe, 1 << face);
        ScheduleRequest(kFilter, probe, 63);
        ScheduleRequest(kFinish, probe, 63);
    }
    else if (timeSlicing == ReflectionProbe::kNoTimeSlicing)
        ScheduleRequest(kAllAtOnce, probe, 63);
    else
    {
        // All six faces go into one request here, so the refresh takes at least three calls of
        // ProcessRequests.
        ScheduleRequest(kRenderFaces, probe, 63);
        ScheduleRequest(kFilter, probe, 63);
        ScheduleRequest(kFinish, probe, 63);
    }
    // Nothing waits for the probe (a disabled probe, or a refresh asked for while one renders): no
    // finish would clear the flag, which would keep every later refresh of the probe away.
    if (!HasPendingRequest(probe))
        probe.refreshing = false;
    const TimeManager* time = GetTimeManagerPtr();
    // The ID is the frame count, so refreshes asked for in the same frame share it. Without a time
    // manager it is 0.
    probe.lastRenderID = time != nullptr ? time->GetFrameCount() : 0;
    return probe.lastRenderID;
}

bool ReflectionProbes::HasPendingRequest(const ReflectionProbe& probe) const
{
    const auto of = [&](const Request& r) { return r.probe == &probe; };
    return std::any_of(m_AllAtOnce.begin(), m_AllAtOnce.end(), of) || std::any_of(m_TimeSliced.begin(), m_TimeSliced.end(), of);
}

void ReflectionProbes::ScheduleRequest(int kind, ReflectionProbe& probe, int faceMask)
{
    if (!IsEnabled(probe))
        return;
    // The flag is false while ProcessRequests is executing. A refresh asked for from inside a
    // capture is dropped here, which keeps captures from nesting.
    if (!m_NotRendering)
    {
        char message[256];
        std::snprintf(message, sizeof(message), "Reflection Probe '%s' cannot schedule a refresh at this point. Recursive rendering has been detected.",
            ProbeName(probe));
        LogString(message, 0, __FILE__, __LINE__, kLogModeWarning, IDOf(probe.gameObject));
        return;
    }
    const Request request {&probe, faceMask, kind};
    if (kind == kAllAtOnce)
    {
        // One waiting request already covers the whole refresh, so a second for the same probe
        // adds nothing. Time-sliced steps are not merged this way, because each one does a
        // different part and their order matters.
        if (std::none_of(m_AllAtOnce.begin(), m_AllAtOnce.end(), [&](const Request& r) { return r.probe == &probe; }))
            m_AllAtOnce.push_back(request);
        return;
    }
    m_TimeSliced.push_back(request);
}

void ReflectionProbes::UpdateRealtimeProbes()
{
    // Loops over a copy, so a change to m_Probes on the way cannot invalidate the iteration. The
    // refresh is not forced, so a time-sliced probe still at work is left to finish.
    const std::vector<ReflectionProbe*> probes = m_Probes;
    for (ReflectionProbe* probe : probes)
        if (probe->refreshMode == 1 && probe->mode == ReflectionProbe::kModeRealtime)
            RenderProbe(*probe, probe->timeSlicingMode, nullptr, false);
}

void ReflectionProbes::RefreshAllProbes()
{
    // Takes the listed probes whatever their mode or refresh setting, and forces the refresh even
    // on those already refreshing. The null target sends results to the probe's own texture.
    const std::vector<ReflectionProbe*> probes = m_Probes;
    for (ReflectionProbe* probe : probes)
        RenderProbe(*probe, ReflectionProbe::kNoTimeSlicing, nullptr, true);
}

// Runs the waiting all-at-once requests and then at most one time-sliced request, which is what
// spreads a sliced refresh over several calls.
bool ReflectionProbes::ProcessRequests()
{
    const QualitySettings* quality = FindQualitySettings();
    m_QualitySwitch = quality != nullptr && quality->GetCurrent().realtimeReflectionProbes ? 1 : 0;
    // With realtime probes switched off, requests stay in their queues and run once the quality
    // level allows them.
    if (m_QualitySwitch == 0)
        return false;
    // Makes ScheduleRequest refuse new work until the flag is set again at the end, so no path in
    // between may return early.
    m_NotRendering = false;
    bool finished = false;
    // A probe refreshed on awake waits until realtime GI has its outputs; the others run now.
    const bool giReady = s_GIReadiness == nullptr || s_GIReadiness();
    // Moved into a local list so that held-back requests can go into the member again while the
    // loop runs. A moved-from vector has no specified content, hence the explicit clear.
    std::vector<Request> allAtOnce = std::move(m_AllAtOnce);
    m_AllAtOnce.clear();
    for (const Request& request : allAtOnce)
    {
        if (request.probe->refreshMode == 0 && !giReady)
        {
            // Pushed directly, because ScheduleRequest would refuse it while the flag says
            // rendering is under way.
            m_AllAtOnce.push_back(request);
            continue;
        }
        ExecuteRequest(request);
        finished = true;
    }
    if (!m_TimeSliced.empty())
    {
        // Copied and popped before it runs, so the request no longer depends on the queue.
        const Request request = m_TimeSliced.front();
        m_TimeSliced.pop_front();
        ExecuteRequest(request);
        // Faces and filter steps leave the probe's published texture as it was, so only the finish
        // step counts.
        finished = finished || request.kind == kFinish;
    }
    m_NotRendering = true;
    return finished;
}

RenderTexture* ReflectionProbes::GetCaptureTexture(const ReflectionProbe& probe) const
{
    // The entry is taken by the first faces step, so a refresh that is still waiting in the queue
    // also gives null.
    if (!probe.refreshing || probe.poolEntry < 0 || size_t(probe.poolEntry) >= m_Pool.size())
        return nullptr;
    return ObjectOfID<RenderTexture>(m_Pool[size_t(probe.poolEntry)].target);
}

int ReflectionProbes::ResolutionOf(const ReflectionProbe& probe) const
{
    // An explicit target decides the size by its width, and the probe's own setting is then
    // ignored. The value is not yet limited; CreateProbeTexture does that.
    return probe.realtimeTarget != nullptr ? probe.realtimeTarget->GetRenderTextureDesc().width : probe.resolution;
}

void ReflectionProbes::ExecuteRequest(const Request& request)
{
    ReflectionProbe& probe = *request.probe;
    const RenderSettings* settings = GetRenderSettingsPtr();
    // Without render settings, a single bounce is used.
    const int bounces = settings != nullptr ? settings->m_ReflectionBounces : 1;
    switch (request.kind)
    {
    case kRenderFaces:
    {
        // With several bounces the visible data is brought up to date first, so it holds the
        // probes' latest textures when the faces are captured.
        if (bounces != 1)
            RebuildVisibleProbes();
        // A probe that already holds an entry gets the same one back, so faces captured by
        // separate requests end up in the same target.
        const int index = FindOrCreatePoolEntry(probe);
        ReflectionProbeJobState job;
        InitReflectionProbeJobState(job);
        job.target = ObjectOfID<RenderTexture>(m_Pool[size_t(index)].target);
        ::RenderProbe(job, &probe, request.faceMask, probe.hdr ? 1 : 0);
        if (bounces > 1)
            RebuildVisibleProbes();
        break;
    }
    case kFilter:
    {
        // The entry may have been released since the faces were captured, as a forced refresh
        // does. Leftover filter and finish requests then do nothing.
        if (probe.poolEntry < 0)
            break;
        RenderTexture* target = ObjectOfID<RenderTexture>(m_Pool[size_t(probe.poolEntry)].target);
        RenderTexture* filtered = ObjectOfID<RenderTexture>(m_Pool[size_t(probe.poolEntry)].filtered);
        // Convolution works on the mip chain, so a target without mips goes on to the finish step
        // unfiltered.
        if (target != nullptr && target->IsCreated() && target->GetMipMapFlag())
            CubeConvolve(target, filtered, 0, request.faceMask, 1, ~0u, false);
        break;
    }
    case kFinish:
    {
        if (probe.poolEntry < 0)
            break;
        PoolEntry& entry = m_Pool[size_t(probe.poolEntry)];
        RenderTexture* source = ObjectOfID<RenderTexture>(entry.target);
        RenderTexture* filtered = ObjectOfID<RenderTexture>(entry.filtered);
        if (source != nullptr && source->GetMipMapFlag())
            CubeConvolve(source, filtered, 0, 63, 1, ~0u, true);
        RenderTexture* destination = probe.realtimeTarget;
        // With an explicit target the probe's own texture would no longer be read, so it is
        // destroyed.
        if (destination != nullptr)
            DestroyTextureOfID(probe.realtimeTexture);
        else
        {
            destination = ObjectOfID<RenderTexture>(probe.realtimeTexture);
            if (destination == nullptr && source != nullptr)
            {
                // The own texture is created at the first finish and reused afterwards.
                // CreateProbeTexture makes a pair and only the target is wanted, so the other is
                // destroyed at once. The local entry stays out of m_Pool, which keeps the
                // reference to the probe's entry valid.
                PoolEntry made;
                CreateProbeTexture(probe, source->GetMipMapFlag(), made);
                DestroyTextureOfID(made.filtered);
                probe.realtimeTexture = made.target;
                destination = ObjectOfID<RenderTexture>(made.target);
            }
        }
        // Both inputs are the same cube, so the blend serves as a copy into the destination.
        if (source != nullptr && destination != nullptr)
            CubeBlend(source, source, 1.0f, destination);
        // Has to precede RefreshProbeData, because GetProbeTexture offers the own texture only
        // when this is set. The entry is released after the copy, since another probe may then
        // take it over and draw into it.
        probe.realtimeValid = true;
        entry.free = true;
        probe.poolEntry = -1;
        probe.refreshing = false;
        RefreshProbeData(probe);
        break;
    }
    case kAllAtOnce:
        // Each finish publishes its result, so the next bounce captures with the previous one in
        // the visible data. Two bounces run six steps. The entry freed by one bounce can be found
        // again by the next, as its key has not changed.
        for (int bounce = 0; bounce < bounces; ++bounce)
        {
            ExecuteRequest(Request {&probe, 63, kRenderFaces});
            ExecuteRequest(Request {&probe, 63, kFilter});
            ExecuteRequest(Request {&probe, 63, kFinish});
        }
        // No bounce renders nothing; the probe is not left refreshing, which would hold off its
        // next refresh for good.
        if (bounces < 1)
            probe.refreshing = false;
        break;
    default: break;
    }
}

// The visible data is rebuilt as a whole, so it does not matter which probe changed.
void ReflectionProbes::RefreshProbeData(const ReflectionProbe&)
{
    RebuildVisibleProbes();
}

int ReflectionProbes::FindOrCreatePoolEntry(ReflectionProbe& probe)
{
    if (probe.poolEntry >= 0 && size_t(probe.poolEntry) < m_Pool.size())
        return probe.poolEntry;
    // The device's identity (0 for every device here) and the probe type; the resolution, HDR
    // use, colour space and sRGB writes.
    const bool linear = IsLinearColorSpace();
    const bool hdr = UsesHDR(probe);
    // Textures are shared only between probes whose keys match in full. Type 0 at resolution 128
    // with HDR in linear space gives a second word of 0x8000010100; without HDR it is
    // 0x8000000101, the last byte standing for sRGB writes.
    const uint64_t key[2] = {uint64_t(uint32_t(probe.type)),
        (uint64_t(uint32_t(ResolutionOf(probe))) << 32) | (uint64_t(hdr) << 16) | (uint64_t(linear) << 8) | uint64_t(linear && !hdr)};
    for (size_t i = 0; i < m_Pool.size(); ++i)
    {
        PoolEntry& entry = m_Pool[i];
        // An entry whose target was destroyed elsewhere is passed over, even when its key fits.
        if (entry.free && entry.key[0] == key[0] && entry.key[1] == key[1] && ObjectOfID<RenderTexture>(entry.target) != nullptr)
        {
            entry.free = false;
            probe.poolEntry = int(i);
            return int(i);
        }
    }
    PoolEntry entry;
    entry.key[0] = key[0];
    entry.key[1] = key[1];
    entry.free = false;
    entry.owned = true;
    CreateProbeTexture(probe, GetGraphicsCaps().renderTextures.hasCubemapMipGeneration, entry);
    // Appended at the end because probes refer to entries by position, so existing positions must
    // not shift.
    m_Pool.push_back(entry);
    probe.poolEntry = int(m_Pool.size() - 1);
    return probe.poolEntry;
}

// Makes two textures with identical settings and stores their IDs in the entry; the key and flags
// are left to the caller.
void ReflectionProbes::CreateProbeTexture(const ReflectionProbe& probe, bool useMips, PoolEntry& entry)
{
    int resolution = ResolutionOf(probe);
    const char* bound = nullptr;
    int limit = 0;
    // Sizes outside the range are replaced with a warning: 8 becomes 16 and 4096 becomes 2048.
    if (resolution < kMinResolution)
        bound = "minimum", limit = kMinResolution;
    else if (resolution > kMaxResolution)
        bound = "maximum", limit = kMaxResolution;
    if (bound != nullptr)
    {
        char message[256];
        std::snprintf(message, sizeof(message), "The %s cubemap resolution is %d. The reflection probe '%s' will use this resolution instead when baking the cubemap.",
            bound, limit, ProbeName(probe));
        LogString(message, 0, __FILE__, __LINE__, kLogModeWarning, IDOf(probe.gameObject));
        resolution = limit;
    }
    const bool hdr = UsesHDR(probe);
    const bool linear = IsLinearColorSpace();
    const auto& targets = GetGraphicsCaps().renderTextures;
    for (int32_t* slot : {&entry.target, &entry.filtered})
    {
        RenderTexture* texture = CreateObjectOfType<RenderTexture>();
        texture->Reset();
        texture->SetHideFlags(kProbeHideFlags);
        texture->SetName(ProbeName(probe));
        texture->SetWidth(resolution);
        texture->SetHeight(resolution);
        texture->SetColorFormat(hdr ? targets.defaultHDRFormat : targets.defaultFormat);
        texture->SetDepthFormat(0);
        texture->SetDimension(probe.type == 0 ? kTexDimCube : kTexDim2D);
        // The same condition as the low byte of the pool key, so a reused texture always has the
        // sRGB setting its probe needs.
        texture->SetSRGBReadWrite(linear && !hdr);
        texture->SetMipMap(useMips);
        // Mips are not generated automatically; the filter and finish steps run CubeConvolve on
        // textures that have them.
        texture->SetAutoGenerateMips(false);
        if (useMips)
            texture->GetSettings().m_FilterMode = 2;
        texture->Create();
        *slot = texture->GetInstanceID();
    }
}

void ReflectionProbes::DestroyFreePoolEntries()
{
    for (size_t i = 0; i < m_Pool.size();)
    {
        PoolEntry& entry = m_Pool[i];
        if (!entry.free)
        {
            ++i;
            continue;
        }
        if (entry.owned)
        {
            DestroyTextureOfID(entry.target);
            DestroyTextureOfID(entry.filtered);
        }
        // The position is not advanced, as the next entry has moved into it. With entries busy,
        // free, busy, erasing 1 turns entry 2 into 1, and its probe is corrected to match. No
        // probe holds the erased position, because freeing an entry also resets its probe's
        // poolEntry to -1.
        m_Pool.erase(m_Pool.begin() + std::ptrdiff_t(i));
        // Busy entries behind it move down by one.
        for (ReflectionProbe* probe : m_Probes)
            if (probe->poolEntry > int(i))
                --probe->poolEntry;
    }
}

// Rebuilds everything the renderers read and hands out the probe indices anew. Values are copied,
// so a probe moved or edited afterwards shows the change only at the next rebuild.
void ReflectionProbes::RebuildVisibleProbes()
{
    bool isDefault = false;
    const TextureID defaultTexture = GetDefaultOrProbeTexture(m_DefaultReflection, isDefault);
    m_Visible.defaults = MakeDefaultReflectionProbeRecord(defaultTexture, GetDecodeValues(m_DefaultReflection, m_DefaultIntensity));
    m_Visible.bounds.clear();
    m_Visible.probes.clear();
    for (ReflectionProbe* probe : m_Probes)
    {
        if (probe->type != 0)
        {
            probe->index = -1;
            continue;
        }
        // The size before the push is the position the probe is about to take; bounds and probes
        // grow together, so one index serves both. A cube, a flat and a cube probe get 0, -1 and
        // 1.
        probe->index = int(m_Visible.probes.size());
        m_Visible.bounds.push_back(GetProbeBounds(*probe));
        VisibleReflectionProbeData::Probe data;
        const int32_t textureID = GetProbeTexture(*probe);
        data.texture = GetDefaultOrProbeTexture(textureID, isDefault);
        data.hdr = GetProbeDecodeValues(*probe);
        data.boxOffset = probe->boxOffset;
        data.blendDistance = probe->blendDistance;
        data.localToWorld = probe->gameObject != nullptr ? probe->gameObject->GetTransform().GetLocalToWorldMatrix() : Matrix4x4f::identity;
        data.importance = probe->importance;
        data.textureInstanceID = textureID;
        data.boxProjection = probe->boxProjection;
        // This is the ID of the probe's game object, since the probe itself is a plain struct
        // without one.
        data.probeInstanceID = IDOf(probe->gameObject);
        m_Visible.probes.push_back(data);
    }
}

void ReflectionProbes::CopyVisibleProbeData(VisibleReflectionProbeData& destination, const VisibleReflectionProbeData& source)
{
    // Copies the arrays in full, so later rebuilds of the source do not disturb the destination.
    destination.bounds = source.bounds;
    destination.probes = source.probes;
    destination.defaults = source.defaults;
}

Camera* ReflectionProbes::GetProbeCamera()
{
    // If the holder was destroyed, its ID finds nothing and a new camera is made. The result can
    // be null when the holder has no camera component.
    if (GameObject* holder = ObjectOfID<GameObject>(m_ProbeCamera))
        return holder->QueryComponent<Camera>();
    GameObject& holder = CreateGameObject("Reflection Probes Camera", 1, kProbeHideFlags, "Camera", nullptr);
    m_ProbeCamera = holder.GetInstanceID();
    Camera* camera = holder.QueryComponent<Camera>();
    if (camera != nullptr)
    {
        // Rendered only when a probe asks.
        camera->SetEnabled(false);
        camera->SetCameraType(kReflectionCameraType);
    }
    return camera;
}

void GetProbeBlendInfo(const VisibleReflectionProbeData& data, const AABB& rendererBounds, int anchorIndex, int anchorImportance, int usage,
    ReflectionProbeRecord& out)
{
    // The defaults go in first, so the early returns leave a complete record, and a slot that gets
    // no probe keeps its default content.
    out = data.defaults;
    if (data.probes.empty())
        return;
    std::vector<Candidate> candidates;
    if (anchorIndex != -1)
    {
        if (anchorIndex < 0 || size_t(anchorIndex) >= data.probes.size())
            return;
        // An anchor's probe is the sole candidate and switches to usage 3, so it gets the full
        // blend whether or not its box touches the renderer.
        candidates.push_back(Candidate {anchorIndex, 1.0f, anchorImportance});
        usage = 3;
    }
    else
        for (size_t i = 0; i < data.probes.size(); ++i)
        {
            const float overlap = OverlapVolume(data.bounds[i], rendererBounds);
            if (overlap < 0.0f)
                continue;
            // The floor keeps the weight of an overlapping probe above zero, which the blend below
            // relies on to tell that a second probe exists.
            candidates.push_back(Candidate {int(i), std::max(overlap, 0.00001f), data.probes[i].importance});
        }
    if (candidates.empty())
        return;
    const Vector3f centre = rendererBounds.m_Center;
    // Orders by importance, then by larger overlap, then by the nearer box centre. Overlaps that
    // differ by less than about 0.003 count as equal, since the squared difference is compared:
    // 4.0 and 4.001 are decided by distance.
    std::sort(candidates.begin(), candidates.end(), [&](const Candidate& a, const Candidate& b) {
        if (a.importance != b.importance)
            return a.importance > b.importance;
        const float d = a.weight - b.weight;
        if (d * d > 0.00001f)
            return a.weight > b.weight;
        return SqrMagnitude(data.bounds[size_t(a.index)].m_Center - centre) < SqrMagnitude(data.bounds[size_t(b.index)].m_Center - centre);
    });
    FillSlot(data, candidates[0], out.probes[0]);
    if (candidates.size() > 1)
        FillSlot(data, candidates[1], out.probes[1]);
    // The blend is the share of the first slot; the second slot gets what is left.
    if (usage == 3)
        out.blend = 1.0f;
    else
    {
        // The floor avoids a division by zero for a renderer without volume.
        const float V = std::max(0.00001f, Volume(rendererBounds));
        const float w0 = candidates[0].weight;
        const float w1 = candidates.size() > 1 ? candidates[1].weight : 0.0f;
        const int i0 = candidates[0].importance;
        // A missing second probe reads as weight 0, which leads to the last branch. There usage 2
        // mixes the probe with the default by coverage: an overlap of 2 in a renderer volume of 8
        // gives 0.25. Other usages take the probe in full.
        const int i1 = candidates.size() > 1 ? candidates[1].importance : -1;
        // A probe that is more important, or contained in the other, gets the fraction of the
        // renderer it covers, and the other takes the rest. With a renderer volume of 8, w0 = 6
        // gives 0.75 when the first probe leads. When neither leads, the overlaps share in
        // proportion: 6 and 2 give 6 / 8 = 0.75, and 6 and 6 give 0.5.
        if (w1 > 0.0f)
        {
            const AABB& b0 = data.bounds[size_t(candidates[0].index)];
            const AABB& b1 = data.bounds[size_t(candidates[1].index)];
            if (i0 > i1)
                out.blend = w0 / V;
            else if (i1 > i0)
                out.blend = 1.0f - w1 / V;
            else if (IsContainedInAABB(b0, b1))
                out.blend = w0 / V;
            else if (IsContainedInAABB(b1, b0))
                out.blend = 1.0f - w1 / V;
            else
                out.blend = w0 / (w0 + w1);
        }
        else
            out.blend = usage == 2 ? std::clamp(w0 / V, 0.0f, 1.0f) : 1.0f;
    }
    // Only the boxes in the record grow; the weights above came from the boxes in the visible
    // data.
    GrowToRenderer(out.probes[0], rendererBounds);
    GrowToRenderer(out.probes[1], rendererBounds);
}

void GetRendererBlendInfo(const VisibleReflectionProbeData& data, const RenderNode& node, ReflectionProbeRecord& out)
{
    // The usage sits in bits 14 and 15 of the flags: 0x8000 gives 2 and 0xC000 gives 3.
    const int usage = (node.rendererFlags >> 14) & 3;
    if (usage == 0 || data.probes.empty())
    {
        out = data.defaults;
        return;
    }
    // An anchor's own probe was found when the render began; otherwise the probe volume is
    // centred on the anchor.
    const int anchorIndex = node.probeIndices[0];
    const AABB& volume = node.lightProbeVolume;
    // A volume with zero extents on all axes means none was set, and the renderer's own bounds are
    // used.
    const bool hasVolume = volume.m_Extent.x != 0.0f || volume.m_Extent.y != 0.0f || volume.m_Extent.z != 0.0f;
    GetProbeBlendInfo(data, anchorIndex != -1 || !hasVolume ? node.worldAABB : volume, anchorIndex, node.probeIndices[1], usage, out);
}

// Repeated calls do nothing, so the callbacks are registered once for each manager.
void InitializeReflectionProbes()
{
    if (s_Manager != nullptr)
        return;
    s_Manager = new ReflectionProbes();
    RegisterActiveSceneChangedCallback(&DestroyFreeEntriesOnSceneChange);
    CallbackArray& refreshAll = GlobalCallbacks::Get().refreshAllReflectionProbes;
    if (!refreshAll.Contains(reinterpret_cast<void*>(&RefreshAllProbesCallback), nullptr))
        refreshAll.Register(&RefreshAllProbesCallback, nullptr, nullptr);
}

void CleanupReflectionProbes()
{
    if (s_Manager == nullptr)
        return;
    // Both callbacks are removed before the manager is deleted, so neither can run against it on
    // the way out. Clearing the pointer lets InitializeReflectionProbes start afresh.
    UnregisterActiveSceneChangedCallback(&DestroyFreeEntriesOnSceneChange);
    GlobalCallbacks::Get().refreshAllReflectionProbes.Unregister(reinterpret_cast<void*>(&RefreshAllProbesCallback), nullptr);
    delete s_Manager;
    s_Manager = nullptr;
}

// Null before initialisation and after cleanup; unlike GetReflectionProbes, it never creates the
// manager.
ReflectionProbes* GetReflectionProbesPtr()
{
    return s_Manager;
}

ReflectionProbes& GetReflectionProbes()
{
    // Creates the manager on demand, so a call after cleanup brings a new, empty one to life
    // together with its callbacks.
    if (s_Manager == nullptr)
        InitializeReflectionProbes();
    return *s_Manager;
}

void SetReflectionProbeGIReadinessTest(RealtimeGIReadinessTest test)
{
    // The test is kept outside the manager, so it can be set before the manager exists and it
    // survives cleanup. Passing null lifts the wait.
    s_GIReadiness = test;
}

RealtimeGIReadinessTest GetReflectionProbeGIReadinessTest()
{
    return s_GIReadiness;
}
