#pragma once

#include <cstdint>
#include <vector>

class ParticleSystem;
struct RuntimeTypeInfo;

// One module's animatable values, read and written by the index it registered them under.
class IParticleSystemModulePropertyBindings
{
public:
    struct Entry
    {
        uint32_t key; // CRC-32 of the path
        const IParticleSystemModulePropertyBindings* module;
        const RuntimeTypeInfo* valueType;
        int index;
    };

    virtual void RegisterPaths(std::vector<Entry>& table) const = 0;
    virtual float ReadValue(ParticleSystem& system, int index) const = 0;
    virtual void WriteValue(ParticleSystem& system, int index, float value) const = 0;

protected:
    ~IParticleSystemModulePropertyBindings() = default;
    void AddPropertyBinding(std::vector<Entry>& table, const char* path, bool isBool, int index) const;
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
