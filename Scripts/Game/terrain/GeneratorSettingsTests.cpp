/*
 * Checks the preset table and the copying rules for the four kinds. Values flattens any settings
 * object into a list of floats, so one comparison serves all kinds, and FieldOfKind finds the
 * matching object in a generator. The first test compares the table with numbers written out again
 * here, so a changed preset must be changed in both places.
 */
#include "Scripts/Game/terrain/GeneratorSettings.h"

#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Game/terrain/TerrainGenerator.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace Cobblecart;

// The kind's own numbers, in declaration order; flags as 0 or 1.
std::vector<float> Values(GeneratorSettings* s)
{
    if (auto* o = plat::do2rur::As<OctaveNoiseSettings>(s))
        return {float(o->octaves), o->frequency, o->persistence};
    if (auto* d = plat::do2rur::As<DisplacementSettings>(s))
        return {d->featureFrequency, d->roughness, float(d->useGuides)};
    if (auto* c = plat::do2rur::As<ControlCurveSettings>(s))
        return {float(c->mode), c->frequency, c->variation, c->sharpness, float(c->useGuides)};
    // Cast instead of As: whatever is left must be a SlopeWalkSettings, and another class raises
    // here instead of passing as an empty list.
    auto* w = plat::do2rur::Cast<SlopeWalkSettings>(s);
    return {w->turnRate, w->bendFrequency, w->flatness};
}

// Returns the generator's own pointer, not a copy, so the tests can compare identity as well as
// values. Any number outside 0 to 2 gives the slope settings.
GeneratorSettings* FieldOfKind(TerrainGenerator* generator, std::int32_t kind)
{
    switch (kind)
    {
    case GeneratorSettings::kOctaveNoise: return generator->octaveSettings;
    case GeneratorSettings::kDisplacement: return generator->displacementSettings;
    case GeneratorSettings::kControlCurve: return generator->curveSettings;
    default: return generator->slopeSettings;
    }
}

TEST(GeneratorSettings, ThePresetTableHoldsEachKindsNamedPresetsAndLeavesItsFifthSlotEmpty)
{
    // The trailing 0 in the displacement and control curve rows is useGuides. Exact float
    // comparison works because both sides start from the same literals.
    const struct
    {
        std::int32_t kind;
        std::vector<std::vector<float>> presets;
    } cases[] = {
        {GeneratorSettings::kOctaveNoise, {{3, 0.02f, 0.3f}, {11, 0.001f, 0.51f}, {2, 0.117f, 0.155f}}},
        {GeneratorSettings::kDisplacement, {{0.025f, 0.082f, 0}, {0.001f, 0.709f, 0}, {0.084f, 0.327f, 0}}},
        {GeneratorSettings::kControlCurve, {{1, 0.025f, 0.755f, 0.21f, 0}, {2, 0.012f, 0.664f, 0.21f, 0}, {1, 0.037f, 0.237f, 0.21f, 0}}},
        {GeneratorSettings::kSlopeWalk, {{56, 0.5f, 0.855f}, {39, 0.269f, 2.0f}}},
    };
    for (const auto& c : cases)
    {
        plat::do2rur::Array<GeneratorSettings*>* presets = GeneratorSettings::GetPresets(c.kind);
        // Must stop the test on a mismatch, since the loop below indexes the expected list by the
        // table's length.
        ASSERT_EQ(static_cast<std::int32_t>(c.presets.size()), presets->Length()) << c.kind;
        for (std::int32_t i = 0; i < presets->Length(); ++i)
        {
            EXPECT_EQ(c.presets[i], Values((*presets)[i])) << c.kind << " " << i;
            ASSERT_NE(nullptr, (*presets)[i]->name);
            EXPECT_FALSE((*presets)[i]->name->ToUtf8().empty());
        }
        // The table is made once.
        EXPECT_EQ(presets, GeneratorSettings::GetPresets(c.kind));
        // The default is a copy of the first preset, without its name.
        GeneratorSettings* made = GeneratorSettings::GetDefault(c.kind);
        EXPECT_NE((*presets)[0], made);
        EXPECT_EQ(c.presets[0], Values(made));
        EXPECT_EQ(nullptr, made->name);
    }
    EXPECT_EQ(0, GeneratorSettings::GetPresets(4)->Length());
    // Slot 4 has no entry 0 to clone, so the index raises.
    EXPECT_THROW(GeneratorSettings::GetDefault(4), plat::do2rur::ManagedException);
}

TEST(GeneratorSettings, ACopyTakesOnlyItsOwnKindAndApplyingFillsTheGeneratorsFieldOfThatKind)
{
    auto* generator = plat::do2rur::New<TerrainGenerator>();
    // One generator serves all four rounds, so if applying one kind disturbed a later one, that
    // kind's starting check would fail.
    for (std::int32_t kind = 0; kind < 4; ++kind)
    {
        // The generator starts on the first preset of every kind.
        EXPECT_EQ(Values(GeneratorSettings::GetDefault(kind)), Values(FieldOfKind(generator, kind))) << kind;
        // The last preset differs from the first in every kind, so the effect of applying it
        // shows: for kind 3 the turn rate goes from 56 to 39.
        GeneratorSettings* last = (*GeneratorSettings::GetPresets(kind))[GeneratorSettings::GetPresets(kind)->Length() - 1];
        // Kept from before ApplyTo, to show afterwards that the same object was refilled and not
        // replaced.
        GeneratorSettings* field = FieldOfKind(generator, kind);
        last->ApplyTo(generator);
        EXPECT_EQ(Values(last), Values(FieldOfKind(generator, kind))) << kind;
        EXPECT_NE(last, FieldOfKind(generator, kind)) << kind;
        EXPECT_EQ(field, FieldOfKind(generator, kind)) << kind;
        // Another kind is refused, and so is nothing.
        GeneratorSettings* other = GeneratorSettings::GetDefault((kind + 1) % 4);
        // The next kind wraps round, so kind 3 is offered an object of kind 0.
        EXPECT_THROW(field->CopyFrom(other), plat::do2rur::ManagedException) << kind;
        EXPECT_THROW(field->CopyFrom(nullptr), plat::do2rur::ManagedException) << kind;
        // Both refused copies must leave the earlier values whole.
        EXPECT_EQ(Values(last), Values(field)) << kind;
    }
}
}
