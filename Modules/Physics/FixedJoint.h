#pragma once

#include "Modules/Physics/Joint.h"

namespace Zizav
{
// Locks its body to the connected body (or the world) where they are when it is created.
class FixedJoint : public Joint
{
    DECLARE_OBJECT_CLASS(FixedJoint, Joint)
    DECLARE_OBJECT_SERIALIZE()
public:
    FixedJoint(MemLabelId label, ObjectCreationMode mode);
    void Reset() override;

protected:
    void Create() override;
};
}

template<class TransferFunction>
void Zizav::FixedJoint::Transfer(TransferFunction& transfer)
{
    TransferHead(transfer, kNoAnchors);
    TransferTail(transfer);
}
