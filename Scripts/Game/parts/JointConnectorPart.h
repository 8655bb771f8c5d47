#pragma once

#include "Scripts/Game/parts/BasePart.h"

// A part that holds on to the part it faces with a fixed joint of its own as the run starts,
// as strong as the two parts' strength classes together, and never collides with that part or
// anything under it. It joins nothing through the grid itself.
namespace Cobblecart
{
class JointConnectorPart : public BasePart
{
    DO2RUR_CLASS(JointConnectorPart, BasePart)
public:
    DO2RUR_FIELD(Private, ZizavEngine::Joint*, joint)

    bool IsFlagF() override { return true; }
    bool IsFlagG() override { return true; }
    void OnEnterSimulation() override { Connect(); }
    void Connect();
    // The part in the cell the connector faces (its rotation's side); null for none.
    BasePart* GetNeighbour();
    ZizavEngine::Joint* get_Joint() { return joint; }
    DO2RUR_END
};
}
