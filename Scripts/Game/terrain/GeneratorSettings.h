#pragma once

#include "Platform/ScriptRuntime/CorlibClasses.h"

#include <cstdint>

namespace plat::do2rur
{
class AssemblyBuilder;
}

// The parameters of the terrain generator's four height-profile kinds, and the named presets of
// each kind. A new settings object holds zeros and no name until a preset, a copy or the
// behaviour's saved data fills it.
namespace Cobblecart
{
class TerrainGenerator;

class GeneratorSettings : public System::Object
{
    DO2RUR_CLASS(GeneratorSettings, System::Object)
public:
    // The kinds, as the generator's weights and the preset table number them.
    static constexpr std::int32_t kOctaveNoise = 0;
    static constexpr std::int32_t kDisplacement = 1;
    static constexpr std::int32_t kControlCurve = 2;
    static constexpr std::int32_t kSlopeWalk = 3;
    // Slot 4 of the table stays empty.
    static constexpr std::int32_t kTableSlots = 5;

    DO2RUR_FIELD(Public, System::String*, name)

    // Copies the kind's own fields, not the name; another kind is an invalid cast.
    virtual void CopyFrom(System::Object* other) = 0;
    virtual GeneratorSettings* Clone() = 0;
    // Copies this object into the generator's settings of its kind.
    virtual void ApplyTo(TerrainGenerator* generator) = 0;

    // The presets of a kind (the built table, made once); empty for slot 4.
    static plat::do2rur::Array<GeneratorSettings*>* GetPresets(std::int32_t kind);
    // A copy of the kind's first preset; an index error for a kind without presets.
    static GeneratorSettings* GetDefault(std::int32_t kind);
    DO2RUR_END
};

class DisplacementSettings : public GeneratorSettings
{
    DO2RUR_CLASS(DisplacementSettings, GeneratorSettings)
public:
    DO2RUR_FIELD(Public, float, featureFrequency)
    DO2RUR_FIELD(Public, float, roughness)
    DO2RUR_FIELD(Public, bool, useGuides)

    void CopyFrom(System::Object* other) override;
    GeneratorSettings* Clone() override;
    void ApplyTo(TerrainGenerator* generator) override;
    DO2RUR_END
};

class OctaveNoiseSettings : public GeneratorSettings
{
    DO2RUR_CLASS(OctaveNoiseSettings, GeneratorSettings)
public:
    DO2RUR_FIELD(Public, std::int32_t, octaves)
    DO2RUR_FIELD(Public, float, frequency)
    DO2RUR_FIELD(Public, float, persistence)

    void CopyFrom(System::Object* other) override;
    GeneratorSettings* Clone() override;
    void ApplyTo(TerrainGenerator* generator) override;
    DO2RUR_END
};

class ControlCurveSettings : public GeneratorSettings
{
    DO2RUR_CLASS(ControlCurveSettings, GeneratorSettings)
public:
    DO2RUR_FIELD(Public, std::int32_t, mode)
    DO2RUR_FIELD(Public, float, frequency)
    DO2RUR_FIELD(Public, float, variation)
    DO2RUR_FIELD(Public, float, sharpness)
    DO2RUR_FIELD(Public, bool, useGuides)

    void CopyFrom(System::Object* other) override;
    GeneratorSettings* Clone() override;
    void ApplyTo(TerrainGenerator* generator) override;
    DO2RUR_END
};

class SlopeWalkSettings : public GeneratorSettings
{
    DO2RUR_CLASS(SlopeWalkSettings, GeneratorSettings)
public:
    DO2RUR_FIELD(Public, float, turnRate)
    DO2RUR_FIELD(Public, float, bendFrequency)
    DO2RUR_FIELD(Public, float, flatness)

    void CopyFrom(System::Object* other) override;
    GeneratorSettings* Clone() override;
    void ApplyTo(TerrainGenerator* generator) override;
    DO2RUR_END
};

// The table's preset of a kind at an index, as its own class.
template<class T>
T* PresetOf(std::int32_t kind, std::int32_t index)
{
    return plat::do2rur::Cast<T>((*GeneratorSettings::GetPresets(kind))[index]);
}

void RegisterGeneratorSettingsClasses(plat::do2rur::AssemblyBuilder& a);
}
