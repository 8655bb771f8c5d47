/*
 * Declares, for each listed module, a final class that reads and writes its animatable values by
 * index. A call enters through the base's ReadValue or WriteValue, gets the module from ModuleOf
 * and ends in the class's ReadModuleValue or WriteModuleValue. RegisterPaths decides which index a
 * path has, so it and those two overrides must agree on the numbering. The modules are merely
 * forward-declared, so including this needs none of their definitions.
 */
#pragma once

#include "Modules/ParticleSystem/modules/ParticleModuleBindingBase.h"

// The animatable values of the limit velocity, collision, colour, custom data, external forces, lights, noise, shape, velocity, rotation,
// size, trail, trigger and texture-sheet modules; each
// module's source file holds its paths.
#define PARTICLE_MODULE_BINDINGS(Name, Module)                                   \
    class Module;                                                                \
    template<>                                                                   \
    Module& ParticleModuleBindings<Module>::ModuleOf(ParticleSystem& system);    \
    class Name final : public ParticleModuleBindings<Module>                     \
    {                                                                            \
    public:                                                                      \
        void RegisterPaths(PropertyBindingTable& table) const override;          \
                                                                                 \
    protected:                                                                   \
        float ReadModuleValue(Module& m, int index) const override;              \
        void WriteModuleValue(Module& m, int index, float value) const override; \
    };

// Each line declares the ModuleOf specialization ahead of the class. The language requires an
// explicit specialization to be declared before a use that would instantiate it, and the base's
// ReadValue and WriteValue call it. A new module needs a line here, a ModuleOf definition and the
// three overrides.
PARTICLE_MODULE_BINDINGS(ClampVelocityModulePropertyBindings, ClampVelocityModule)
PARTICLE_MODULE_BINDINGS(CollisionModulePropertyBindings, CollisionModule)
PARTICLE_MODULE_BINDINGS(ColorBySpeedModulePropertyBindings, ColorBySpeedModule)
PARTICLE_MODULE_BINDINGS(ColorModulePropertyBindings, ColorModule)
PARTICLE_MODULE_BINDINGS(CustomDataModulePropertyBindings, CustomDataModule)
PARTICLE_MODULE_BINDINGS(ExternalForcesModulePropertyBindings, ExternalForcesModule)
PARTICLE_MODULE_BINDINGS(LightsModulePropertyBindings, LightsModule)
PARTICLE_MODULE_BINDINGS(NoiseModulePropertyBindings, NoiseModule)
PARTICLE_MODULE_BINDINGS(RotationBySpeedModulePropertyBindings, RotationBySpeedModule)
PARTICLE_MODULE_BINDINGS(RotationModulePropertyBindings, RotationModule)
PARTICLE_MODULE_BINDINGS(ShapeModulePropertyBindings, ShapeModule)
PARTICLE_MODULE_BINDINGS(SizeBySpeedModulePropertyBindings, SizeBySpeedModule)
PARTICLE_MODULE_BINDINGS(SizeModulePropertyBindings, SizeModule)
PARTICLE_MODULE_BINDINGS(TrailModulePropertyBindings, TrailModule)
PARTICLE_MODULE_BINDINGS(TriggerModulePropertyBindings, TriggerModule)
PARTICLE_MODULE_BINDINGS(UVModulePropertyBindings, UVModule)
PARTICLE_MODULE_BINDINGS(VelocityModulePropertyBindings, VelocityModule)

#undef PARTICLE_MODULE_BINDINGS
