#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/modules/ParticleModuleBase.h"
#include "Runtime/Math/Vector2f.h"

#include <algorithm>

class ParticleBuffer;

// The current size as the start size times a factor over the particles' age.
class SizeModule : public ParticleSystemModule
{
public:
    explicit SizeModule(MemLabelId label);
    void Reset();
    static const char* GetTypeString() { return "SizeModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Writes the current size of [first, end).
    void Update(ParticleBuffer& particles, size_t first, size_t end) const;

    MinMaxCurve curve;
    MinMaxCurve y;
    MinMaxCurve z;
    bool separateAxes;
};

// A factor on the size by the particles' speed, mapped from range to [0, 1].
class SizeBySpeedModule : public ParticleSystemModule
{
public:
    explicit SizeBySpeedModule(MemLabelId label);
    void Reset();
    static const char* GetTypeString() { return "SizeBySpeedModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // With sizeWritten the factor multiplies the current size, otherwise the start size.
    void Update(ParticleBuffer& particles, size_t first, size_t end, bool sizeWritten) const;

    MinMaxCurve curve;
    MinMaxCurve y;
    MinMaxCurve z;
    Vector2f range;
    bool separateAxes;
};

enum : uint32_t
{
    kSaltSize = 0x8D2C8431u,
    kSaltSizeBySpeed = 0xF3857F6Fu,
};

template<class TransferFunction>
void SizeModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer);
    TransferCurve(curve, transfer, "curve");
    TransferCurve(y, transfer, "y");
    TransferCurve(z, transfer, "z");
    transfer.Transfer(separateAxes, "separateAxes");
    transfer.Align();
}

template<class TransferFunction>
void SizeBySpeedModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer);
    TransferCurve(curve, transfer, "curve");
    TransferCurve(y, transfer, "y");
    TransferCurve(z, transfer, "z");
    TransferSpeedRange(range, transfer);
    transfer.Transfer(separateAxes, "separateAxes");
    transfer.Align();
}
