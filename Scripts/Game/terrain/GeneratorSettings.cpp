/*
 * Builds one shared table of named presets and moves parameter values between settings objects and
 * a terrain generator. A request goes through GetPresets, which fills the table on the first call
 * and afterwards hands out the same rows. Those rows hold the shared presets themselves, so
 * writing to an entry changes it for later readers, while GetDefault returns a separate object. In
 * each kind, Clone and ApplyTo both rely on CopyFrom, so a field missing there is lost in both.
 */
#include "Scripts/Game/terrain/GeneratorSettings.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Game/terrain/TerrainGenerator.h"

DO2RUR_DEFINE(Cobblecart::GeneratorSettings, "Cobblecart.dll", "Cobblecart", "GeneratorSettings", .serializable())
DO2RUR_DEFINE(Cobblecart::DisplacementSettings, "Cobblecart.dll", "Cobblecart", "DisplacementSettings", .serializable())
DO2RUR_DEFINE(Cobblecart::OctaveNoiseSettings, "Cobblecart.dll", "Cobblecart", "OctaveNoiseSettings", .serializable())
DO2RUR_DEFINE(Cobblecart::ControlCurveSettings, "Cobblecart.dll", "Cobblecart", "ControlCurveSettings", .serializable())
DO2RUR_DEFINE(Cobblecart::SlopeWalkSettings, "Cobblecart.dll", "Cobblecart", "SlopeWalkSettings", .serializable())

namespace Cobblecart
{
namespace
{
// The table of presets, built on first use; static data keeps it alive for the collector.
plat::do2rur::Array<plat::do2rur::Array<GeneratorSettings*>*>* s_Presets = nullptr;

// Returns the pointer with its own type instead of the base type, so the makers below can go on to
// set fields that only their kind has.
template<class T>
T* Named(const char* name, T* settings)
{
    settings->name = System::String::New(name);
    return settings;
}

OctaveNoiseSettings* Octaves(const char* name, std::int32_t octaves, float frequency, float persistence)
{
    auto* s = Named(name, plat::do2rur::New<OctaveNoiseSettings>());
    s->octaves = octaves;
    s->frequency = frequency;
    s->persistence = persistence;
    return s;
}

// useGuides is not a parameter here, so it keeps the false of a new object in each displacement
// preset.
DisplacementSettings* Displacement(const char* name, float featureFrequency, float roughness)
{
    auto* s = Named(name, plat::do2rur::New<DisplacementSettings>());
    s->featureFrequency = featureFrequency;
    s->roughness = roughness;
    return s;
}

// As with Displacement, useGuides stays false; the table passes 1 or 2 as the mode.
ControlCurveSettings* Curve(const char* name, std::int32_t mode, float frequency, float variation, float sharpness)
{
    auto* s = Named(name, plat::do2rur::New<ControlCurveSettings>());
    s->mode = mode;
    s->frequency = frequency;
    s->variation = variation;
    s->sharpness = sharpness;
    return s;
}

SlopeWalkSettings* Slope(const char* name, float turnRate, float bendFrequency, float flatness)
{
    auto* s = Named(name, plat::do2rur::New<SlopeWalkSettings>());
    s->turnRate = turnRate;
    s->bendFrequency = bendFrequency;
    s->flatness = flatness;
    return s;
}

// The array is exactly as long as the list and keeps its order, so the place in the braces is the
// preset's index: "Rolling" is 0, "Jagged" 1 and "Choppy" 2. Index 0 is also what GetDefault
// copies, so reordering a row can change the default.
plat::do2rur::Array<GeneratorSettings*>* Row(std::initializer_list<GeneratorSettings*> presets)
{
    auto* row = plat::do2rur::NewArray<GeneratorSettings*>(static_cast<std::int32_t>(presets.size()));
    std::int32_t i = 0;
    for (GeneratorSettings* preset : presets)
        (*row)[i++] = preset;
    return row;
}

void BuildTable()
{
    // The slots are filled through a local pointer. Slot 4 gets an array of length zero instead of
    // null, so callers can ask for its length like that of the other slots.
    auto* table = plat::do2rur::NewArray<plat::do2rur::Array<GeneratorSettings*>*>(GeneratorSettings::kTableSlots);
    (*table)[GeneratorSettings::kOctaveNoise] = Row({Octaves("Rolling", 3, 0.02f, 0.3f), Octaves("Jagged", 11, 0.001f, 0.51f), Octaves("Choppy", 2, 0.117f, 0.155f)});
    (*table)[GeneratorSettings::kDisplacement] =
        Row({Displacement("Hills", 0.025f, 0.082f), Displacement("Crags", 0.001f, 0.709f), Displacement("Bumps", 0.084f, 0.327f)});
    (*table)[GeneratorSettings::kControlCurve] =
        Row({Curve("Swells", 1, 0.025f, 0.755f, 0.21f), Curve("Ramps", 2, 0.012f, 0.664f, 0.21f), Curve("Ripples", 1, 0.037f, 0.237f, 0.21f)});
    (*table)[GeneratorSettings::kSlopeWalk] = Row({Slope("Winding", 56.0f, 0.5f, 0.855f), Slope("Plains", 39.0f, 0.269f, 2.0f)});
    (*table)[4] = plat::do2rur::NewArray<GeneratorSettings*>(0);
    // Stored last, because a non-null s_Presets is the sign that the table is complete. If an
    // allocation raises earlier, the pointer stays null and the next GetPresets builds again.
    s_Presets = table;
}

// Gives CopyFrom a pointer it can read without further checks: null raises a null reference and a
// different kind raises in the cast.
template<class T>
T* SameKind(System::Object* other)
{
    if (other == nullptr)
        plat::do2rur::RaiseNullReference();
    return plat::do2rur::Cast<T>(other);
}
}

// The kind is used directly as the slot index, so valid values run from 0 to 4.
plat::do2rur::Array<GeneratorSettings*>* GeneratorSettings::GetPresets(std::int32_t kind)
{
    if (s_Presets == nullptr)
        BuildTable();
    return (*s_Presets)[kind];
}

// The clone keeps callers from editing the shared preset. For kind 0 it holds 3 octaves, frequency
// 0.02 and persistence 0.3, with a null name because CopyFrom leaves the name out.
GeneratorSettings* GeneratorSettings::GetDefault(std::int32_t kind)
{
    return (*GetPresets(kind))[0]->Clone();
}

void DisplacementSettings::CopyFrom(System::Object* other)
{
    // Checked before the first assignment, so a refused source leaves this object as it was.
    DisplacementSettings* from = SameKind<DisplacementSettings>(other);
    featureFrequency = from->featureFrequency;
    roughness = from->roughness;
    useGuides = from->useGuides;
}

GeneratorSettings* DisplacementSettings::Clone()
{
    auto* copy = plat::do2rur::New<DisplacementSettings>();
    copy->CopyFrom(this);
    return copy;
}

void DisplacementSettings::ApplyTo(TerrainGenerator* generator)
{
    // An object is created only when the generator has none. Otherwise the values are written into
    // the existing one, so references to it stay valid and see the new numbers.
    if (generator->displacementSettings == nullptr)
        generator->displacementSettings = plat::do2rur::New<DisplacementSettings>();
    generator->displacementSettings->CopyFrom(this);
}

void OctaveNoiseSettings::CopyFrom(System::Object* other)
{
    OctaveNoiseSettings* from = SameKind<OctaveNoiseSettings>(other);
    octaves = from->octaves;
    frequency = from->frequency;
    persistence = from->persistence;
}

GeneratorSettings* OctaveNoiseSettings::Clone()
{
    auto* copy = plat::do2rur::New<OctaveNoiseSettings>();
    copy->CopyFrom(this);
    return copy;
}

void OctaveNoiseSettings::ApplyTo(TerrainGenerator* generator)
{
    if (generator->octaveSettings == nullptr)
        generator->octaveSettings = plat::do2rur::New<OctaveNoiseSettings>();
    generator->octaveSettings->CopyFrom(this);
}

// The mode is copied as it stands, with no range check.
void ControlCurveSettings::CopyFrom(System::Object* other)
{
    ControlCurveSettings* from = SameKind<ControlCurveSettings>(other);
    mode = from->mode;
    frequency = from->frequency;
    variation = from->variation;
    sharpness = from->sharpness;
    useGuides = from->useGuides;
}

// The copy is complete except for the name, so code that shows preset names must read them from
// the table's entry, not from a clone.
GeneratorSettings* ControlCurveSettings::Clone()
{
    auto* copy = plat::do2rur::New<ControlCurveSettings>();
    copy->CopyFrom(this);
    return copy;
}

void ControlCurveSettings::ApplyTo(TerrainGenerator* generator)
{
    // The generator gets its own object, never this one, so a shared preset can be applied and
    // later edits to the generator's settings don't reach the table.
    if (generator->curveSettings == nullptr)
        generator->curveSettings = plat::do2rur::New<ControlCurveSettings>();
    generator->curveSettings->CopyFrom(this);
}

void SlopeWalkSettings::CopyFrom(System::Object* other)
{
    SlopeWalkSettings* from = SameKind<SlopeWalkSettings>(other);
    turnRate = from->turnRate;
    bendFrequency = from->bendFrequency;
    flatness = from->flatness;
}

GeneratorSettings* SlopeWalkSettings::Clone()
{
    auto* copy = plat::do2rur::New<SlopeWalkSettings>();
    copy->CopyFrom(this);
    return copy;
}

void SlopeWalkSettings::ApplyTo(TerrainGenerator* generator)
{
    if (generator->slopeSettings == nullptr)
        generator->slopeSettings = plat::do2rur::New<SlopeWalkSettings>();
    generator->slopeSettings->CopyFrom(this);
}

// Each class that has a DO2RUR_DEFINE at the top is also listed here, the base before its four
// subclasses.
void RegisterGeneratorSettingsClasses(plat::do2rur::AssemblyBuilder& a)
{
    a.Reg<GeneratorSettings>().Reg<DisplacementSettings>().Reg<OctaveNoiseSettings>().Reg<ControlCurveSettings>().Reg<SlopeWalkSettings>();
}
}
