#pragma once

#include <cstdint>

#include "Scripts/Game/common/CachedBehaviour.h"

// The connector display on the machine's object: every part of the two connector types shows
// a small connector object on each side that faces a neighbour it can be joined to. Styles
// below 2 show nothing, 2 shows connector A, 3 connector B.
namespace Cobblecart
{
class BasePart;
class ContraptionController;

// On each connector part: one bit per side that carries a connector object.
class ConnectorMask : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(ConnectorMask, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, std::int32_t, mask)
    DO2RUR_END
};

class ConnectorDisplay : public CachedBehaviour
{
    DO2RUR_CLASS(ConnectorDisplay, CachedBehaviour)
public:
    DO2RUR_FIELD(Private, std::int32_t, mode)

    std::int32_t get_Mode() { return mode; }
    // The part types that show connectors: 5 and 18.
    static bool IsConnectorPartType(std::int32_t partType) { return partType == 5 || partType == 18; }
    void AddConnector(ConnectorMask* connectors, std::int32_t side, std::int32_t style);
    void RemoveConnector(ConnectorMask* connectors, std::int32_t side);
    void UpdateSide(BasePart* part, BasePart* neighbour, std::int32_t side, std::int32_t style);
    void Rebuild(ContraptionController* machine, std::int32_t style);
    static void ClearAll(ContraptionController* machine);
    static bool HasConnectors(ContraptionController* machine);
    DO2RUR_END
};
}
