/*
 * Keeps the enabled wind zones in one process-wide list and adds up their effect on a box-shaped
 * region. A zone links itself into the list through its own node in AddToManager and leaves it in
 * RemoveFromManager. SumWindForces walks the list and asks ComputeWindZoneForce for the
 * contribution of each zone of the wanted mode.
 */
#include "Runtime/Wind/WindZone.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/RuntimeInitializeAndCleanup.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Transform/Transform.h"

#include <cmath>

IMPLEMENT_OBJECT_CLASS(WindZone)
IMPLEMENT_OBJECT_SERIALIZE(WindZone)

namespace
{
WindZoneList* s_WindZones = nullptr;

void ReleaseWindZoneList(void*)
{
    if (s_WindZones == nullptr)
        return;
    // The zones outlive the list's head: unlink them first.
    s_WindZones->clear();
    delete s_WindZones;
    // Back to null, so that a later GetWindZoneList makes a new list instead of returning the
    // deleted one.
    s_WindZones = nullptr;
}
RegisterRuntimeInitializeAndCleanup s_WindZoneListEntry(nullptr, &ReleaseWindZoneList, 0);
}

WindZoneList& GetWindZoneList()
{
    if (s_WindZones == nullptr)
        s_WindZones = new WindZoneList();
    return *s_WindZones;
}

void WindZone::RegisterClass()
{
    RegisterObjectClass<WindZone>(kClassID, "WindZone");
}

WindZone::WindZone(MemLabelId label, ObjectCreationMode creation)
    : Behaviour(label, creation)
    , mode(kDirectional)
    , radius(20.0f)
    , windMain(1.0f)
    , windTurbulence(1.0f)
    , windPulseMagnitude(0.5f)
    , windPulseFrequency(0.01f)
    , m_Node(this)
{
}

// Repeats the constructor's defaults, so the two must be changed together. The list node is left
// alone: a reset does not unlink the zone.
void WindZone::Reset()
{
    Super::Reset();
    mode = kDirectional;
    radius = 20.0f;
    windMain = 1.0f;
    windTurbulence = 1.0f;
    windPulseMagnitude = 0.5f;
    windPulseFrequency = 0.01f;
}

void WindZone::AddToManager()
{
    GetWindZoneList().push_back(m_Node);
}

void WindZone::RemoveFromManager()
{
    m_Node.RemoveFromList();
}

int ComputeWindZoneForce(const WindZone& zone, const WindRegion& region, WindForce& force)
{
    const Transform& transform = zone.GetGameObject().GetTransform();
    const Vector3f position = transform.GetPosition();
    Vector3f direction;
    if (zone.mode == WindZone::kDirectional)
        direction = transform.TransformDirection(Vector3f(0, 0, 1));
    else
    {
        // Squared distance from the zone to the nearest point of the box, 0 when inside. With
        // extents of 1 and the zone 4 away along x, it is 9: radius 5 reaches the box, radius 3
        // just fails. Distance decides only whether the zone acts; the strength does not fade with
        // it.
        float d = 0.0f;
        for (int a = 0; a < 3; ++a)
        {
            const float outside = std::max(std::fabs(position[a] - region.center[a]) - region.extents[a], 0.0f);
            d += outside * outside;
        }
        // Written as "not inside": a zero or NaN radius gives NaN here, and reaches nothing.
        if (!(1.0f - d / (zone.radius * zone.radius) > 0.0f))
            return 0;
        // The sample point sits half the extent above the region's centre.
        Vector3f sample = region.center;
        sample.y += 0.25f * (2.0f * region.extents.y);
        direction = sample - position;
    }
    const float length = std::sqrt(Dot(direction, direction));
    // A zone exactly at the sample point has no direction; the zero vector is kept and adds
    // nothing to a sum.
    if (length > 0.0f)
        direction = direction / length;
    force = WindForce {direction.x, direction.y, direction.z, zone.windMain};
    return 1;
}

void SumWindForces(Vector3f& sum, const WindZoneList& zones, const WindRegion& region, int mode)
{
    Vector3f total(0, 0, 0);
    for (const ListNode<WindZone>* node = zones.begin(); node != zones.end(); node = node->GetNext())
    {
        const WindZone& zone = *node->GetData();
        WindForce force;
        // The mode is tested first, and force is read only after a result of 1, since otherwise it
        // has not been written.
        if (zone.mode == mode && ComputeWindZoneForce(zone, region, force) == 1)
            total += Vector3f(force.x, force.y, force.z) * force.strength;
    }
    // Replaces the caller's value instead of adding to it, so the sum is zero when no zone acts.
    sum = total;
}
