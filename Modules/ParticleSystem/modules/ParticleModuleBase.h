#pragma once

#include <algorithm>
#include <cstdint>

// What the modules have in common as property holders: only their virtual destruction.
class IParticleSystemProperties
{
public:
    virtual ~IParticleSystemProperties() = default;
};

// The base of every module: its serialized "enabled" flag. The component calls every other
// operation on the concrete module class.
class ParticleSystemModule : public IParticleSystemProperties
{
public:
    template<class TransferFunction>
    void TransferEnabled(TransferFunction& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
    }

    bool enabled = false;
};

// Transfers an int field that must stay positive: 0 or below becomes 1.
template<class TransferFunction>
void TransferIntAtLeastOne(int32_t& value, TransferFunction& transfer, const char* name)
{
    transfer.Transfer(value, name);
    if (value <= 0)
        value = 1;
}

// Transfers a curve and rebuilds the polynomial form its evaluation reads.
template<class TransferFunction, class Curve>
void TransferCurve(Curve& curve, TransferFunction& transfer, const char* name)
{
    transfer.Transfer(curve, name);
    curve.BuildPolynomialForm();
}

// A by-speed module's speed range never reaches below 0 at either end.
template<class Range>
void ClampSpeedRange(Range& range)
{
    range.x = std::max(range.x, 0.0f);
    range.y = std::max(range.y, 0.0f);
}

// Transfers a by-speed module's speed range; an end below 0 becomes 0.
template<class TransferFunction, class Range>
void TransferSpeedRange(Range& range, TransferFunction& transfer)
{
    transfer.Transfer(range, "range");
    ClampSpeedRange(range);
}

// The end of a by-speed module's range a bound index names: x at `first`, y after it; null for
// any other index.
template<class Range>
float* SpeedRangeEnd(Range& range, int index, int first)
{
    if (index == first)
        return &range.x;
    return index == first + 1 ? &range.y : nullptr;
}
