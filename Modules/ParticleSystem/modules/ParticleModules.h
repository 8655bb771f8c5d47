/*
 * Gathers the parts of a particle system's configuration and behaviour into one block held by
 * value, so a system that has the block has every module at once, including those that are
 * switched off. One memory label given at construction is passed on to each module. Code then
 * reaches a module by its member and changes it in place. The random salts sit beside the block as
 * plain constants and hold no state.
 */
#pragma once

#include "Modules/ParticleSystem/modules/ClampVelocityModule.h"
#include "Modules/ParticleSystem/modules/CollisionModule.h"
#include "Modules/ParticleSystem/modules/ColorModules.h"
#include "Modules/ParticleSystem/modules/CustomDataModule.h"
#include "Modules/ParticleSystem/modules/EmissionModule.h"
#include "Modules/ParticleSystem/modules/ExternalForcesModule.h"
#include "Modules/ParticleSystem/modules/ForceModule.h"
#include "Modules/ParticleSystem/modules/InheritVelocityModule.h"
#include "Modules/ParticleSystem/modules/InitialModule.h"
#include "Modules/ParticleSystem/modules/LightsModule.h"
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/modules/NoiseModule.h"
#include "Modules/ParticleSystem/modules/ParticleModuleBase.h"
#include "Modules/ParticleSystem/modules/RotationModules.h"
#include "Modules/ParticleSystem/modules/ShapeModule.h"
#include "Modules/ParticleSystem/modules/SizeModules.h"
#include "Modules/ParticleSystem/modules/SubModule.h"
#include "Modules/ParticleSystem/modules/TrailModule.h"
#include "Modules/ParticleSystem/modules/TriggerModule.h"
#include "Modules/ParticleSystem/modules/UVModule.h"
#include "Modules/ParticleSystem/modules/VelocityModule.h"
#include "Modules/ParticleSystem/ParticleRandom.h"
#include "Modules/ParticleSystem/ParticleSystemSettings.h"
#include "Runtime/Math/Vector3f.h"

#include <algorithm>
#include <cstdint>

class ParticleBuffer;

// The modules of one system in their fixed order.
struct ParticleSystemModuleBlock
{
    // Members are built in the order they are declared below, whatever the order of this list, so
    // keep the two in step when adding a module. Being explicit, it stops a bare label from
    // turning into a whole block by accident.
    explicit ParticleSystemModuleBlock(MemLabelId label)
        : initial(label)
        , shape(label)
        , emission(label)
        , size(label)
        , rotation(label)
        , color(label)
        , uv(label)
        , velocity(label)
        , inheritVelocity(label)
        , force(label)
        , externalForces(label)
        , clampVelocity(label)
        , noise(label)
        , sizeBySpeed(label)
        , rotationBySpeed(label)
        , colorBySpeed(label)
        , collision(label)
        , trail(label)
        , trigger(label)
        , sub(label)
        , lights(label)
        , customData(label)
    {
    }

    InitialModule initial;
    ShapeModule shape;
    EmissionModule emission;
    SizeModule size;
    RotationModule rotation;
    ColorModule color;
    UVModule uv;
    VelocityModule velocity;
    InheritVelocityModule inheritVelocity;
    ForceModule force;
    ExternalForcesModule externalForces;
    ClampVelocityModule clampVelocity;
    NoiseModule noise;
    SizeBySpeedModule sizeBySpeed;
    RotationBySpeedModule rotationBySpeed;
    ColorBySpeedModule colorBySpeed;
    CollisionModule collision;
    TrailModule trail;
    TriggerModule trigger;
    SubModule sub;
    LightsModule lights;
    // Declared last, so it is built last and destroyed first.
    CustomDataModule customData;
};

// The per-particle random salts.
enum : uint32_t
{
    // The fixed unsigned type matters here: 0x96AA4DE3 is 2527743459, above the signed 32-bit
    // maximum of 2147483647.
    kSaltStartSpeed = 0x96AA4DE3u,
    kSaltGravity = 0xE2B7C3C3u,
    kSaltInheritVelocity = 0x0033E627u,
    kSaltForce = 0x12460F3Bu,
    // Keep each salt distinct: two equal ones, mixed alike with the same seed, would give the same
    // result.
    kSaltSubEmitterDelay = 0x34BFA39Au,
};
