#pragma once

#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Utilities/LinkedList.h"

class WindZone;
using WindZoneList = List<WindZone>;

// A source of wind: directional zones blow along their forward axis everywhere, spherical ones
// outwards from their position within their radius. Enabled zones are in one list.
class WindZone : public Behaviour
{
    DECLARE_OBJECT_CLASS(WindZone, Behaviour)
    DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr int kClassID = 182;
    enum Mode
    {
        kDirectional = 0,
        kSpherical = 1,
    };

    WindZone(MemLabelId label, ObjectCreationMode mode);

    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    int32_t mode;
    float radius;
    float windMain;
    float windTurbulence;
    float windPulseMagnitude;
    float windPulseFrequency;

private:
    ListNode<WindZone> m_Node;
};

// A box-shaped region a zone acts on.
struct WindRegion
{
    Vector3f center;
    Vector3f extents;
};

// A unit direction and a strength.
struct WindForce
{
    float x, y, z, strength;
};

// The process-wide list of enabled zones, created on first use.
WindZoneList& GetWindZoneList();
// 1 when the zone acts on the region (the force is written), 0 when not.
int ComputeWindZoneForce(const WindZone& zone, const WindRegion& region, WindForce& force);
// Direction times strength summed over the zones of one mode that act on the region.
void SumWindForces(Vector3f& sum, const WindZoneList& zones, const WindRegion& region, int mode);

template<class TransferFunction>
void WindZone::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(mode, "m_Mode");
    transfer.Transfer(radius, "m_Radius");
    transfer.Transfer(windMain, "m_WindMain");
    transfer.Transfer(windTurbulence, "m_WindTurbulence");
    transfer.Transfer(windPulseMagnitude, "m_WindPulseMagnitude");
    transfer.Transfer(windPulseFrequency, "m_WindPulseFrequency");
}
