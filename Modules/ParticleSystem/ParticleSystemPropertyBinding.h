/*
 * Lets the animation system read and write particle module settings as floats. Each module binding
 * registers entries in one table; an entry ties a hashed path to a module binding and to the index
 * that module understands. Resolving a path gives a GenericBinding, BindCurve turns that into a
 * BoundCurve for one target, and the float read and write then work from the BoundCurve alone,
 * without the path text.
 */
#pragma once

#include "Runtime/PropertyBinding/IAnimationBinding.h"

#include <cstdint>
#include <vector>

class ParticleSystem;

// One module's animatable values, read and written by the index it registered them under.
class IParticleSystemModulePropertyBindings
{
public:
    struct Entry
    {
        uint32_t key; // CRC-32 of the path
        // Not owned: the entry is usable only while the module binding it points to is alive.
        const IParticleSystemModulePropertyBindings* module;
        const RuntimeTypeInfo* valueType;
        // Has meaning only together with `module`, since another module may use the same number
        // for a different value.
        int index;
    };

    virtual void RegisterPaths(std::vector<Entry>& table) const = 0;
    virtual float ReadValue(ParticleSystem& system, int index) const = 0;
    virtual void WriteValue(ParticleSystem& system, int index, float value) const = 0;

protected:
    // Protected and not virtual, so a module binding can't be deleted through this interface; its
    // owner holds it by its concrete type.
    ~IParticleSystemModulePropertyBindings() = default;
    // A value flagged `isBool` still travels as a float, the one type ReadValue and WriteValue
    // handle.
    void Register(std::vector<Entry>& table, const char* path, bool isBool, int index) const;
};

// Like the other module bindings it has no fields: the system comes in with each call, so one
// object serves all systems.
class InitialModulePropertyBindings final : public IParticleSystemModulePropertyBindings
{
public:
    void RegisterPaths(std::vector<Entry>& table) const override;
    float ReadValue(ParticleSystem& system, int index) const override;
    void WriteValue(ParticleSystem& system, int index, float value) const override;
};

class EmissionModulePropertyBindings final : public IParticleSystemModulePropertyBindings
{
public:
    void RegisterPaths(std::vector<Entry>& table) const override;
    float ReadValue(ParticleSystem& system, int index) const override;
    void WriteValue(ParticleSystem& system, int index, float value) const override;
};

class InheritVelocityModulePropertyBindings final : public IParticleSystemModulePropertyBindings
{
public:
    void RegisterPaths(std::vector<Entry>& table) const override;
    float ReadValue(ParticleSystem& system, int index) const override;
    void WriteValue(ParticleSystem& system, int index, float value) const override;
};

class ForceModulePropertyBindings final : public IParticleSystemModulePropertyBindings
{
public:
    void RegisterPaths(std::vector<Entry>& table) const override;
    float ReadValue(ParticleSystem& system, int index) const override;
    void WriteValue(ParticleSystem& system, int index, float value) const override;
};

// The animation system's way to particle module values: paths such as
// "InitialModule.startSpeed.scalar", found by the CRC-32 of their text.
class ParticleSystemPropertyBinding final : public IAnimationBinding
{
public:
    static constexpr int kBindingKind = 27;

    ParticleSystemPropertyBinding();

    float ReadFloatValue(const BoundCurve& bound) const override;
    void WriteFloatValue(const BoundCurve& bound, float value) const override;
    // Object references aren't animatable here: a write is dropped and a read gives 0.
    void WriteReferenceValue(const BoundCurve&, int32_t) const override {}
    int32_t ReadReferenceValue(const BoundCurve&) const override { return 0; }
    bool ResolveAttribute(const EngineString& path, bool isPPtrCurve, GenericBinding& binding) const override;
    const RuntimeTypeInfo* BindCurve(Object& target, const GenericBinding& binding, BoundCurve& bound) const override;
    // Both reverse lookups give an empty string; an entry keeps the hash of its path, not the
    // text.
    EngineString PropertyPathToAttributeName(Object&, const EngineString&) const override { return EngineString(); }
    EngineString BoundCurveToPropertyPath(const BoundCurve&) const override { return EngineString(); }

    // The entry of a key, or null.
    const IParticleSystemModulePropertyBindings::Entry* Find(uint32_t key) const;
    static uint32_t KeyOf(const char* path);

private:
    // Find hands out pointers to entries, so adding to the table later could move them and leave
    // those pointers dangling.
    std::vector<IParticleSystemModulePropertyBindings::Entry> m_Table;
    InitialModulePropertyBindings m_Initial;
    EmissionModulePropertyBindings m_Emission;
    InheritVelocityModulePropertyBindings m_InheritVelocity;
    ForceModulePropertyBindings m_Force;
};

// Created at module start-up when the animation module is there, and registered with it.
void InitializeParticleSystemPropertyBinding();
void CleanupParticleSystemPropertyBinding();
ParticleSystemPropertyBinding* GetParticleSystemPropertyBinding();
