/*
 * Declares the object through which animation curves drive particle systems, together with the
 * binding classes of four modules. Each module class registers paths with indices and then reads
 * or writes a value by index. ParticleSystemPropertyBinding owns one instance per module and a
 * shared table that ties path hashes to those instances. The initialize, get and cleanup functions
 * manage its single instance.
 */
#pragma once

#include "Modules/ParticleSystem/modules/ParticleModuleBindingBase.h"
#include "Modules/ParticleSystem/modules/ParticleModuleBindings.h"
#include "Runtime/PropertyBinding/IAnimationBinding.h"

#include <cstdint>
#include <vector>

class ParticleSystem;

// Covers the initial module and also the looping, speed and delay settings of the system itself,
// so its methods work on two different objects.
class InitialModulePropertyBindings final : public IParticleSystemModulePropertyBindings
{
public:
    void RegisterPaths(PropertyBindingTable& table) const override;
    float ReadValue(ParticleSystem& system, int index) const override;
    void WriteValue(ParticleSystem& system, int index, float value) const override;
};

// Burst paths are registered for every slot up to the maximum, whatever the current burst count
// is, so a curve can address a burst that is not counted yet.
class EmissionModulePropertyBindings final : public IParticleSystemModulePropertyBindings
{
public:
    void RegisterPaths(PropertyBindingTable& table) const override;
    float ReadValue(ParticleSystem& system, int index) const override;
    void WriteValue(ParticleSystem& system, int index, float value) const override;
};

// Binds the enabled flag and both scalars of one curve; written scalars are limited to plus or
// minus 100000.
class InheritVelocityModulePropertyBindings final : public IParticleSystemModulePropertyBindings
{
public:
    void RegisterPaths(PropertyBindingTable& table) const override;
    float ReadValue(ParticleSystem& system, int index) const override;
    void WriteValue(ParticleSystem& system, int index, float value) const override;
};

// Binds the enabled flag, three axis curves and the per-frame randomize flag.
class ForceModulePropertyBindings final : public IParticleSystemModulePropertyBindings
{
public:
    void RegisterPaths(PropertyBindingTable& table) const override;
    float ReadValue(ParticleSystem& system, int index) const override;
    void WriteValue(ParticleSystem& system, int index, float value) const override;
};

// The animation system's way to particle module values: paths such as
// "InitialModule.startSpeed.scalar", found by the CRC-32 of their text. One object, with the
// particle label.
class alignas(16) ParticleSystemPropertyBinding final : public IAnimationBinding
{
public:
    // Passed to the animation system at registration to identify this binding.
    static constexpr int kBindingKind = 27;

    ParticleSystemPropertyBinding();

    float GetFloatValue(const BoundCurve& bound) const override;
    void SetFloatValue(const BoundCurve& bound, float value) const override;
    // Object references are not supported: BindValue refuses such curves, so these two methods
    // have nothing to do.
    void SetPPtrValue(const BoundCurve&, int32_t) const override {}
    int32_t GetPPtrValue(const BoundCurve&) const override { return 0; }
    bool GenerateBinding(const EngineString& path, bool isPPtrCurve, GenericBinding& binding) const override;
    const RuntimeTypeInfo* BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const override;
    // There is no way back from a bound curve to its path, since the table keeps hashes and not
    // the text.
    EngineString PropertyPathToAttributeName(Object&, const EngineString&) const override { return EngineString(); }
    EngineString BoundCurveToPropertyPath(const BoundCurve&) const override { return EngineString(); }

    // The entry of a key, or null.
    const PropertyBindingEntry* Find(uint32_t key) const;
    static uint32_t KeyOf(const char* path);
    // Read-only access, because bound curves refer to entries by position and reordering them
    // would redirect those curves.
    const PropertyBindingTable& GetTable() const { return m_Table; }

private:
    // Its entries point at the module members below, so a copy of this object would hold a table
    // that still refers to the original's members.
    PropertyBindingTable m_Table;
    InitialModulePropertyBindings m_Initial;
    EmissionModulePropertyBindings m_Emission;
    InheritVelocityModulePropertyBindings m_InheritVelocity;
    ForceModulePropertyBindings m_Force;
    ClampVelocityModulePropertyBindings m_ClampVelocity;
    CollisionModulePropertyBindings m_Collision;
    ColorBySpeedModulePropertyBindings m_ColorBySpeed;
    CustomDataModulePropertyBindings m_CustomData;
    ExternalForcesModulePropertyBindings m_ExternalForces;
    LightsModulePropertyBindings m_Lights;
    NoiseModulePropertyBindings m_Noise;
    ColorModulePropertyBindings m_Color;
    RotationBySpeedModulePropertyBindings m_RotationBySpeed;
    RotationModulePropertyBindings m_Rotation;
    ShapeModulePropertyBindings m_Shape;
    SizeBySpeedModulePropertyBindings m_SizeBySpeed;
    SizeModulePropertyBindings m_Size;
    TrailModulePropertyBindings m_Trail;
    TriggerModulePropertyBindings m_Trigger;
    UVModulePropertyBindings m_UV;
    VelocityModulePropertyBindings m_Velocity;
};

// Created at module start-up when the animation module is there, and registered with it.
void InitializeParticleSystemPropertyBinding();
// Ends the life of the shared object, so pointers obtained earlier from the getter are invalid
// afterwards.
void CleanupParticleSystemPropertyBinding();
// Returns null while no shared object exists, so callers have to check.
ParticleSystemPropertyBinding* GetParticleSystemPropertyBinding();
