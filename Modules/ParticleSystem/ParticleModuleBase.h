#pragma once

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
