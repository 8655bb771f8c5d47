#pragma once

#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Sphere.h"
#include "Runtime/Scripting/ScriptingGCHandle.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class Camera;

// A set of bounding spheres whose visibility from one camera, and distance band from a
// reference point, the engine works out at that camera's culling. Each change of a sphere's
// state goes to the script culling group through its "SendEvents". Main thread only.
class CullingGroup
{
public:
    // One sphere's change as the script side reads it: 8 bytes.
    struct Event
    {
        int32_t index;
        uint8_t previousState;
        uint8_t currentState;
        uint8_t padding[2];
    };
    // A state: the visible flag, and the distance band in the low bits.
    static constexpr uint8_t kVisibleFlag = 0x80;
    static constexpr uint8_t kDistanceMask = 0x7F;

    CullingGroup();
    ~CullingGroup();
    CullingGroup(const CullingGroup&) = delete;
    CullingGroup& operator=(const CullingGroup&) = delete;

    // Held weakly: the script object owns this group, not the other way round.
    void SetScriptObject(ScriptingObjectPtr object) { m_ScriptObject.AcquireWeak(object); }
    ScriptingObjectPtr GetScriptObject() const { return m_ScriptObject.Resolve(); }
    void SetTargetCamera(const Camera* camera);
    int32_t GetTargetCameraID() const { return m_TargetCameraID; }
    void SetTargetCameraID(int32_t cameraID) { m_TargetCameraID = cameraID; }
    // The spheres are copied; every state starts at 0 (not visible, first band).
    void SetBoundingSpheres(const Sphere* spheres, int count);
    void SetDistanceReferencePoint(const Vector3f& point) { m_ReferencePoint = point; }
    // Ascending band limits, as squared distances: a sphere's band is how many of them its
    // squared distance less its squared radius exceeds.
    void SetBoundingDistances(const float* distances, int count);
    int GetSphereCount() const { return int(m_Spheres.size()); }
    // The group's place among the live groups; the last one moves into the place a freed group
    // leaves.
    int GetIndex() const { return m_Index; }
    bool HasDistanceBands() const { return !m_Distances.empty(); }
    uint8_t GetState(int index) const { return m_States[index]; }

    // Spheres past the last band stay visible unless this is cleared.
    void SetKeepBeyondLastBandVisible(bool keep) { m_KeepBeyondLastBand = keep; }

    // Works every sphere's state out against the planes (inside when the sphere reaches the
    // positive side of each) and appends the changed ones: the visible ones first, then the
    // others, each in index order.
    void Update(const Plane* planes, int planeCount, dynamic_array<Event>& changes);
    // The state each sphere has now, before its change is reported.
    uint8_t GetCurrentState(int index) const { return m_Current[index]; }
    // The changed visible spheres (first pass) or every other changed one, each taken as
    // reported.
    void CollectEvents(bool visiblePass, dynamic_array<Event>& changes);
    // Sends the changes to the script object, also when there are none.
    void SendEvents(const dynamic_array<Event>& changes);

    // Every group: its distance bands from this camera's culling, its visibility too when it
    // targets the camera, in jobs; then each targeting group's changes sent to its script
    // object, the visible ones first. The engine's culling of each camera calls it.
    static void CullAndSendEvents(const Camera& camera, const Plane planes[6]);
    // Frees the group; off the main thread (a finalizer) it is only queued, and the main
    // thread frees it at its next culling, since it may be reading the group right then.
    static void Destroy(CullingGroup* group);

private:
    friend struct CullingGroupJobs;

    ScriptingGCHandle m_ScriptObject;
    int m_Index = -1;
    int32_t m_TargetCameraID = 0;
    dynamic_array<Sphere> m_Spheres;
    // What was last reported, and what the culling found now.
    dynamic_array<uint8_t> m_States;
    dynamic_array<uint8_t> m_Current;
    dynamic_array<float> m_Distances;
    Vector3f m_ReferencePoint;
    bool m_KeepBeyondLastBand = true;
};

// "ZizavEngine.CullingGroup::Dispose" and "::FinalizerFailure": the script culling group's
// first field holds its native group, which they free and zero.
void RegisterCullingGroupInternalCalls();

struct JobFence;
struct CullingGroupJobs;
// The groups' state updates for the camera, at least 256 spheres per job; null without groups.
// The fence covers them; the record is freed by UpdateCullingGroupsForCamera.
CullingGroupJobs* ScheduleCullingGroupJobs(JobFence& fence, const Plane* planes, int planeCount, int32_t cameraID,
    const dynamic_array<CullingGroup*>& groups);
// Frees the record once its fence is complete.
void DestroyCullingGroupJobs(CullingGroupJobs* jobs);
// Schedules, waits and sends the events of every group that targets the camera.
void UpdateCullingGroupsForCamera(const Camera& camera, const Plane planes[6]);
// A native group owned by the script culling group, as disposal frees it.
CullingGroup* CreateOwnedCullingGroup(ScriptingObjectPtr scriptCullingGroup);
