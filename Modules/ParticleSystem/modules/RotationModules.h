#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/modules/ParticleModuleBase.h"
#include "Runtime/Math/Vector2f.h"

#include <algorithm>

class ParticleBuffer;

// Rotational speed over the particles' age (radians per second), about the third axis or all
// three.
class RotationModule : public ParticleSystemModule
{
public:
    explicit RotationModule(MemLabelId label);
    void Reset();
    static const char* GetTypeString() { return "RotationModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Adds to angularVelocity of [first, end); threshold is the initial module's
    // randomizeRotationDirection.
    void Update(ParticleBuffer& particles, float threshold, size_t first, size_t end) const;
    // For particles created with an age: adds the rotation the module turned them by since
    // birth.
    void IntegrateFromBirth(ParticleBuffer& particles, float threshold) const;

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve curve;
    bool separateAxes;
};

// Rotational speed by the particles' speed, mapped from range to [0, 1].
class RotationBySpeedModule : public ParticleSystemModule
{
public:
    explicit RotationBySpeedModule(MemLabelId label);
    void Reset();
    static const char* GetTypeString() { return "RotationBySpeedModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void Update(ParticleBuffer& particles, float threshold, size_t first, size_t end) const;

    MinMaxCurve x;
    MinMaxCurve y;
    MinMaxCurve curve;
    Vector2f range;
    bool separateAxes;
};

enum : uint32_t
{
    // The sign of a random spin direction.
    kSaltSpin = 0xFF2BB1A4u,
    kSaltRotation = 0x6AED452Eu,
    kSaltRotationBySpeed = 0xDEC4AEA1u,
};

template<class TransferFunction>
void RotationModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer);
    TransferCurve(x, transfer, "x");
    TransferCurve(y, transfer, "y");
    TransferCurve(curve, transfer, "curve");
    transfer.Transfer(separateAxes, "separateAxes");
    transfer.Align();
}

template<class TransferFunction>
void RotationBySpeedModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer);
    TransferCurve(x, transfer, "x");
    TransferCurve(y, transfer, "y");
    TransferCurve(curve, transfer, "curve");
    transfer.Transfer(separateAxes, "separateAxes");
    transfer.Align();
    TransferSpeedRange(range, transfer);
}
