#pragma once

#include "Modules/ParticleSystem/modules/ParticleModuleBase.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstdint>

class ParticleSystem;

// The start values an emission on behalf of a parent particle imposes; neutral otherwise.
struct InheritedStartValues
{
    uint32_t color = 0xFFFFFFFFu;
    Vector3f sizeScale = Vector3f(1, 1, 1);
    Vector3f rotationOffset = Vector3f(0, 0, 0);
    Vector3f axisOfRotation = Vector3f(0, 0, 0);
    float lifetimeScale = 1.0f;
    uint32_t tag = 0;
};

// When a sub-emitter spawns; in a namespace of its own, as Collision names a class too.
namespace SubEmitterType
{
enum Value : int32_t
{
    Birth = 0,
    Collision = 1,
    Death = 2,
};
}

// What the spawned particles take from the particle that spawns them.
namespace SubEmitterProperties
{
enum Value : int32_t
{
    InheritColor = 1,
    InheritSize = 2,
    InheritRotation = 4,
    InheritLifetime = 8,
};
}

struct SubEmitterData
{
    static const char* GetTypeString() { return "SubEmitterData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(emitter, "emitter");
        transfer.Transfer(type, "type");
        transfer.Transfer(properties, "properties");
        // The lifetime was not inherited before version 2.
        if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
            if (transfer.FileVersionAtMost(1))
                properties &= ~static_cast<int32_t>(SubEmitterProperties::InheritLifetime);
    }

    PPtr<ParticleSystem> emitter;
    int32_t type = SubEmitterType::Birth;
    int32_t properties = 0;
};

// The systems a system spawns particles of when its own particles are born, collide or die.
class SubModule : public ParticleSystemModule
{
public:
    explicit SubModule(MemLabelId label);
    void Reset();
    static const char* GetTypeString() { return "SubModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // An upper bound of what GetSubEmitters gives.
    int GetSubEmittersCount() const;
    // The distinct usable sub-emitters sorted by type (births, collisions, deaths), each with its
    // properties; main thread.
    int GetSubEmitters(ParticleSystem** systems, int32_t* properties, int& births, int& collisions, int& deaths) const;
    bool AnyInheritsSize() const;

    dynamic_array<SubEmitterData> subEmitters;
};

template<class TransferFunction>
void SubModule::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    TransferEnabled(transfer);
    transfer.Transfer(subEmitters, "subEmitters");
    transfer.Align();
    if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
    {
        // Version 1 kept two fixed references per kind.
        if (transfer.FileVersionAtMost(1))
        {
            subEmitters.clear();
            static const char* const kNames[] = {"subEmitterBirth", "subEmitterBirth1", "subEmitterCollision", "subEmitterCollision1", "subEmitterDeath", "subEmitterDeath1"};
            for (int i = 0; i < 6; ++i)
            {
                PPtr<ParticleSystem> old;
                transfer.Transfer(old, kNames[i]);
                if (old.IsNull())
                    continue;
                SubEmitterData data;
                data.emitter = old;
                data.type = i / 2;
                subEmitters.push_back(data);
            }
            if (subEmitters.empty())
                subEmitters.push_back(SubEmitterData());
        }
    }
}
