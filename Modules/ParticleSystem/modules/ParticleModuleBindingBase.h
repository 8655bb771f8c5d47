#pragma once

#include <cstdint>
#include <span>
#include <vector>

class ParticleSystem;
struct RuntimeTypeInfo;

class IParticleSystemModulePropertyBindings;

// One animatable path: the CRC-32 of its text, the bindings object that serves it, the type
// record of bool or float, and the index that object knows it by.
struct PropertyBindingEntry
{
    uint32_t hash;
    const IParticleSystemModulePropertyBindings* object;
    const RuntimeTypeInfo* valueType;
    int index;
};

// The paths of every module's bindings: in registration order while they are registered,
// then sorted by hash compared as signed.
struct PropertyBindingTable
{
    std::vector<PropertyBindingEntry> entries;
};

void AddPropertyBinding(PropertyBindingTable& table, uint32_t hash, const IParticleSystemModulePropertyBindings* object, const RuntimeTypeInfo* valueType, int index);

// One module's animatable values, read and written by the index it registered them under.
class IParticleSystemModulePropertyBindings
{
public:
    virtual void RegisterPaths(PropertyBindingTable& table) const = 0;
    virtual float ReadValue(ParticleSystem& system, int index) const = 0;
    virtual void WriteValue(ParticleSystem& system, int index, float value) const = 0;

protected:
    ~IParticleSystemModulePropertyBindings() = default;
    void AddPropertyBinding(PropertyBindingTable& table, const char* path, bool isBool, int index) const;
    // The ".scalar" and ".minScalar" paths of each of `module`'s curves, numbered on from
    // `index`; returns the index after the last.
    int AddCurvePaths(PropertyBindingTable& table, const char* module, std::span<const char* const> curves, int index) const;
    // A by-speed module's "range.x" at `index` and "range.y" after it.
    void AddSpeedRangePaths(PropertyBindingTable& table, const char* module, int index) const;
};

// The bindings of a module whose values live in that module alone, so its source needs the
// module and not the whole component. The system hands the module over (ModuleOf, beside the
// component) after completing its pending update.
template<class Module>
class ParticleModuleBindings : public IParticleSystemModulePropertyBindings
{
public:
    float ReadValue(ParticleSystem& system, int index) const final { return ReadModuleValue(ModuleOf(system), index); }
    void WriteValue(ParticleSystem& system, int index, float value) const final { WriteModuleValue(ModuleOf(system), index, value); }

protected:
    ~ParticleModuleBindings() = default;
    virtual float ReadModuleValue(Module& m, int index) const = 0;
    virtual void WriteModuleValue(Module& m, int index, float value) const = 0;

private:
    static Module& ModuleOf(ParticleSystem& system);
};
