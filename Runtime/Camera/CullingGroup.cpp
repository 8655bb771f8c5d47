/*
 * Tracks which bounding spheres of a group its target camera sees and in which distance band they
 * lie, and reports changes to the group's script object. A group joins the live list when
 * constructed and leaves it when destroyed. CullAndSendEvents picks the camera's groups from that
 * list, recomputes one state byte per sphere and sends the differences through SendEvents. Groups
 * let go of on another thread wait in a locked queue until the next CullAndSendEvents deletes
 * them.
 */
#include "Runtime/Camera/CullingGroup.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingMethodLookup.h"
#include "Runtime/Threads/CurrentThread.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Scripting/ScriptingApi.h"

#include <algorithm>

namespace
{
dynamic_array<CullingGroup*>& LiveCullingGroups()
{
    static dynamic_array<CullingGroup*> groups;
    return groups;
}

ScriptingMethodPtr s_SendEvents = nullptr;

Mutex& QueuedMutex()
{
    static Mutex mutex;
    return mutex;
}
dynamic_array<CullingGroup*>& QueuedForDestruction()
{
    static dynamic_array<CullingGroup*> groups;
    return groups;
}

// The queue is swapped into a local array under the lock and the groups are deleted after it is
// released, so a Destroy on another thread waits for the swap and not for the destructors.
void FreeQueuedGroups()
{
    dynamic_array<CullingGroup*> queued(kMemTempAlloc);
    {
        Mutex::AutoLock lock(QueuedMutex());
        queued.swap(QueuedForDestruction());
    }
    for (CullingGroup* group : queued)
        ZIZAV_DELETE(group, kMemRenderer);
}
}

// Null is ignored. Off the main thread the group stays in the live list until the queue is next
// emptied.
void CullingGroup::Destroy(CullingGroup* group)
{
    if (group == nullptr)
        return;
    if (CurrentThread::IsMainThread())
    {
        ZIZAV_DELETE(group, kMemRenderer);
        return;
    }
    Mutex::AutoLock lock(QueuedMutex());
    QueuedForDestruction().push_back(group);
}

CullingGroup::CullingGroup()
{
    LiveCullingGroups().push_back(this);
}

CullingGroup::~CullingGroup()
{
    dynamic_array<CullingGroup*>& groups = LiveCullingGroups();
    groups.erase(std::remove(groups.begin(), groups.end(), this), groups.end());
    m_ScriptObject.ReleaseAndClear();
}

void CullingGroup::SetTargetCamera(const Camera* camera)
{
    m_TargetCameraID = camera != nullptr ? camera->GetInstanceID() : 0;
}

// Copies the spheres and puts their states back to 0, so the next Update reports each sphere whose
// state is not 0, even one reported before.
void CullingGroup::SetBoundingSpheres(const Sphere* spheres, int count)
{
    m_Spheres.assign(spheres, spheres + count);
    m_States.clear();
    m_States.resize(static_cast<size_t>(count), uint8_t(0));
}

void CullingGroup::SetBoundingDistances(const float* distances, int count)
{
    m_Distances.assign(distances, distances + count);
}

// A state byte is kVisibleFlag plus the band, capped at kDistanceMask. A visible sphere at (11, 0,
// 0) with radius 2 and limits 3 and 25 measures 121 - 4 = 117, past both limits: band 2, state 128
// | 2 = 130.
void CullingGroup::Update(const Plane* planes, int planeCount, dynamic_array<Event>& changes)
{
    SceneCullingParameters parameters;
    parameters.cullingPlaneCount = std::min(planeCount, SceneCullingParameters::kMaxPlanes);
    std::copy_n(planes, parameters.cullingPlaneCount, parameters.cullingPlanes);
    dynamic_array<uint8_t> visible(m_States.size(), uint8_t(0), kMemTempAlloc);
    SphereCullingContext context;
    context.parameters = &parameters;
    context.flags = visible.data();
    MarkVisibleSpheres(m_Spheres.data(), 0, int(m_Spheres.size()), context);
    // The bands by the culling's one rule: squared distance less squared radius, against the
    // band values as given (squared distances).
    dynamic_array<uint8_t> bands(m_States.size(), uint8_t(0), kMemTempAlloc);
    ComputeDistanceBands(m_Spheres.data(), 0, int(m_Spheres.size()), m_ReferencePoint, m_Distances.data(), int(m_Distances.size()), bands.data());
    for (size_t i = 0; i < m_Spheres.size(); ++i)
    {
        const uint8_t state = uint8_t((visible[i] & kVisibleFlag) | std::min(bands[i], kDistanceMask));
        if (state == m_States[i])
            continue;
        changes.push_back(Event {int32_t(i), m_States[i], state, {0, 0}});
        m_States[i] = state;
    }
}

void CullingGroup::SendEvents(const dynamic_array<Event>& changes)
{
    ScriptingObjectPtr object = m_ScriptObject.Resolve();
    if (changes.empty() || object == nullptr || !IsScriptingRuntimeAvailable())
        return;
    // Looked up on first use and kept; a failed lookup is tried again at the next call.
    if (s_SendEvents == nullptr)
        s_SendEvents = FindMethodInAssembly("ZizavEngine.CoreModule.dll", "ZizavEngine", "CullingGroup", "SendEvents");
    if (s_SendEvents == nullptr)
        return;
    ScriptCall call(s_SendEvents);
    call.AddObject(object);
    call.AddIntPtr(const_cast<Event*>(changes.data()));
    call.AddInt(int32_t(changes.size()));
    call.Invoke(nullptr);
}

void CullingGroup::CullAndSendEvents(const Camera& camera, const Plane planes[6])
{
    FreeQueuedGroups();
    // A handler may dispose of groups: the targets are collected first and looked up again.
    dynamic_array<CullingGroup*> targets(kMemTempAlloc);
    for (CullingGroup* group : LiveCullingGroups())
        if (group->m_TargetCameraID == camera.GetInstanceID())
            targets.push_back(group);
    for (CullingGroup* group : targets)
    {
        // The search compares addresses and does not read the group, which a handler may have
        // deleted.
        const dynamic_array<CullingGroup*>& live = LiveCullingGroups();
        if (std::find(live.begin(), live.end(), group) == live.end())
            continue;
        dynamic_array<Event> changes(kMemTempAlloc);
        group->Update(planes, 6, changes);
        group->SendEvents(changes);
    }
}
