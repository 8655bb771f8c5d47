/*
 * Stamps out one bindings class per module from a single macro, so that all of them override the
 * same three methods of the common interface. The classes declare no data of their own; ReadValue
 * and WriteValue get the system and an index, and that index must mean the same value as the one
 * RegisterPaths stored for its path. The macro is undefined at the end and does not reach the
 * files that include this one.
 */
#pragma once

#include "Modules/ParticleSystem/ParticleModuleBindingBase.h"

// The animatable values of the limit velocity, collision, colour, custom data, external forces, lights, noise, shape, velocity, rotation,
// size, trail, trigger and texture-sheet modules; each
// module's source file holds its paths.
#define PARTICLE_MODULE_BINDINGS(Name)                                                  \
    class Name final : public IParticleSystemModulePropertyBindings                     \
    {                                                                                   \
    public:                                                                             \
        void RegisterPaths(std::vector<Entry>& table) const override;                   \
        float ReadValue(ParticleSystem& system, int index) const override;              \
        void WriteValue(ParticleSystem& system, int index, float value) const override; \
    };

// A new line here only declares the class: the three methods still need definitions, or a program
// that uses the class does not link.
PARTICLE_MODULE_BINDINGS(ClampVelocityModulePropertyBindings)
PARTICLE_MODULE_BINDINGS(CollisionModulePropertyBindings)
PARTICLE_MODULE_BINDINGS(ColorBySpeedModulePropertyBindings)
PARTICLE_MODULE_BINDINGS(ColorModulePropertyBindings)
PARTICLE_MODULE_BINDINGS(CustomDataModulePropertyBindings)
PARTICLE_MODULE_BINDINGS(ExternalForcesModulePropertyBindings)
PARTICLE_MODULE_BINDINGS(LightsModulePropertyBindings)
PARTICLE_MODULE_BINDINGS(NoiseModulePropertyBindings)
PARTICLE_MODULE_BINDINGS(RotationBySpeedModulePropertyBindings)
PARTICLE_MODULE_BINDINGS(RotationModulePropertyBindings)
PARTICLE_MODULE_BINDINGS(ShapeModulePropertyBindings)
PARTICLE_MODULE_BINDINGS(SizeBySpeedModulePropertyBindings)
PARTICLE_MODULE_BINDINGS(SizeModulePropertyBindings)
PARTICLE_MODULE_BINDINGS(TrailModulePropertyBindings)
PARTICLE_MODULE_BINDINGS(TriggerModulePropertyBindings)
PARTICLE_MODULE_BINDINGS(UVModulePropertyBindings)
PARTICLE_MODULE_BINDINGS(VelocityModulePropertyBindings)

#undef PARTICLE_MODULE_BINDINGS
