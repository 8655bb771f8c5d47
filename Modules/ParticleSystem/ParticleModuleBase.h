#pragma once

// The base of every module: its serialized "enabled" flag.
class ParticleSystemModule
{
public:
    virtual ~ParticleSystemModule() = default;

    template<class TransferFunction>
    void TransferEnabled(TransferFunction& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
    }

    bool enabled = false;
};
