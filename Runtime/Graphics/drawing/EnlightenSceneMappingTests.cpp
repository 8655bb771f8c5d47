/*
 * Builds small scene mappings with known indices and hashes, then checks them as scenes are merged
 * in, cut out, stored and read back. A merge appends a scene's arrays and records a range for it,
 * so indices are shifted on merge and shifted back when an earlier scene is removed. The expected
 * values follow from the builder's fixed layout of two renderers and one atlas per system. The
 * last two tests damage a link or a range, then query widely to check that a bad index ends in a
 * logged error.
 */
#include "Runtime/Graphics/drawing/EnlightenSceneMapping.h"

#include "Runtime/Misc/LogCaptureTesting.h"
#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// No scene objects stand behind these addresses, so the mapping can use them only as keys to tell
// scenes apart; reading through one would fault.
const RuntimeScene* const kSceneA = reinterpret_cast<const RuntimeScene*>(0x10);
const RuntimeScene* const kSceneB = reinterpret_cast<const RuntimeScene*>(0x20);
const RuntimeScene* const kSceneC = reinterpret_cast<const RuntimeScene*>(0x30);

// The value fills byte 0 and the rest stays zero, so different values give different hashes and a
// test can read the value back from bytes[0].
Hash128 HashOf(uint8_t value)
{
    Hash128 hash {};
    hash.bytes[0] = value;
    return hash;
}

// A mapping of `systems` systems of two renderers each (instance IDs from firstRenderer), one
// atlas per system, one probe set, and a terrain grid over all systems.
EnlightenSceneMapping MakeMapping(int systems, int32_t firstRenderer, uint8_t firstHash)
{
    // With (2, 100, 1) this gives renderers 100 to 103, systems 0 and 1 with hashes 1 and 2,
    // atlases 0 and 1, and a probe set with hash 101. The indices are local and start at 0; Merge
    // shifts them.
    EnlightenSceneMapping mapping;
    for (int s = 0; s < systems; ++s)
    {
        for (int r = 0; r < 2; ++r)
        {
            EnlightenRendererInformation renderer;
            renderer.renderer.SetInstanceID(firstRenderer + 2 * s + r);
            renderer.systemId = s;
            mapping.m_Renderers.push_back(renderer);
        }
        EnlightenSystemInformation system;
        system.rendererIndex = uint32_t(2 * s);
        system.rendererSize = 2;
        system.atlasIndex = s;
        system.inputSystemHash = HashOf(uint8_t(firstHash + s));
        mapping.m_Systems.push_back(system);
        EnlightenSystemAtlasInformation atlas;
        atlas.firstSystemId = s;
        mapping.m_SystemAtlases.push_back(atlas);
    }
    mapping.m_Probesets.push_back(HashOf(uint8_t(firstHash + 100)));
    // With no systems there is nothing for a grid to cover, so a count of 0 leaves a mapping that
    // holds a probe set alone.
    if (systems > 0)
        mapping.m_TerrainChunks.push_back(EnlightenTerrainChunksInformation {0, systems, 1});
    // FindRenderer answers from a lookup beside the array, so it has to be rebuilt after renderers
    // are added or their IDs change.
    mapping.RebuildRendererLookup();
    return mapping;
}

TEST(EnlightenSceneMapping, MergingIntoAnEmptyMappingKeepsEveryIndex)
{
    EnlightenSceneMapping mapping;
    const EnlightenSceneMapping other = MakeMapping(2, 100, 1);
    mapping.Merge(kSceneA, other);
    ASSERT_EQ(1u, mapping.m_SceneRanges.size());
    EXPECT_EQ(0, mapping.m_SceneRanges[0].firstStart);
    EXPECT_EQ(2, mapping.m_SceneRanges[0].firstCount);
    EXPECT_EQ(1, mapping.m_SceneRanges[0].secondCount);
    for (size_t i = 0; i < other.m_Systems.size(); ++i)
    {
        EXPECT_EQ(other.m_Systems[i].rendererIndex, mapping.m_Systems[i].rendererIndex);
        EXPECT_EQ(other.m_Systems[i].atlasIndex, mapping.m_Systems[i].atlasIndex);
    }
    ASSERT_NE(nullptr, mapping.FindRenderer(103));
    EXPECT_EQ(1, mapping.FindRenderer(103)->systemId);
}

// The scenes occupy systems 0 to 2, 3 to 5 and 6, and renderers 0 to 5, 6 to 11 and 12 to 13.
// Removing the middle one shows both halves of the rule: entries in front stay put, and entries
// behind move down by the removed counts.
TEST(EnlightenSceneMapping, AMergedSceneIsShiftedAndCutOutAgain)
{
    EnlightenSceneMapping mapping;
    mapping.Merge(kSceneA, MakeMapping(3, 100, 1));
    mapping.Merge(kSceneB, MakeMapping(3, 200, 11));
    mapping.Merge(kSceneC, MakeMapping(1, 300, 21));
    // Scene B's systems follow A's: renderers, atlases and terrain shifted by A's counts.
    EXPECT_EQ(3, mapping.FindRenderer(200)->systemId);
    EXPECT_EQ(6u, mapping.m_Systems[3].rendererIndex);
    EXPECT_EQ(3, mapping.m_Systems[3].atlasIndex);
    EXPECT_EQ(3, mapping.m_SystemAtlases[3].firstSystemId);
    EXPECT_EQ(3, mapping.m_TerrainChunks[1].firstSystemId);
    Vector4f st;
    // Hash 12 is scene B's second system, number 4 in the merged mapping. Its grid starts at
    // system 3 and is 3 by 1, so it is chunk 1 in x: scale 1/3, offset 1/3.
    ASSERT_TRUE(mapping.GetTerrainChunkScaleOffset(200, HashOf(12), st));
    EXPECT_FLOAT_EQ(1.0f / 3.0f, st.x);
    EXPECT_FLOAT_EQ(1.0f / 3.0f, st.z);

    // B's atlases were 3 to 5: later realtime indices move down by 3 from 6 on.
    const std::pair<int, int> moved = mapping.RemoveScene(mapping.FindSceneRange(kSceneB));
    // The pair is the first old atlas index that moves and the amount to add: C's atlas was 6 and
    // becomes 3.
    EXPECT_EQ(std::make_pair(6, -3), moved);
    EXPECT_EQ(nullptr, mapping.FindRenderer(200));
    ASSERT_NE(nullptr, mapping.FindRenderer(300));
    EXPECT_EQ(3, mapping.FindRenderer(300)->systemId);
    EXPECT_EQ(6u, mapping.m_Systems[3].rendererIndex);
    EXPECT_EQ(3, mapping.m_Systems[3].atlasIndex);
    EXPECT_EQ(3, mapping.m_SystemAtlases[3].firstSystemId);
    ASSERT_EQ(2u, mapping.m_TerrainChunks.size());
    EXPECT_EQ(3, mapping.m_TerrainChunks[1].firstSystemId);
    ASSERT_EQ(2u, mapping.m_SceneRanges.size());
    EXPECT_EQ(3, mapping.m_SceneRanges[1].firstStart);
    EXPECT_EQ(1, mapping.m_SceneRanges[1].secondStart);
    EXPECT_EQ(2u, mapping.m_Probesets.size());

    // The last range: nothing after it moves.
    EXPECT_EQ(std::make_pair(-1, 0), mapping.RemoveScene(mapping.FindSceneRange(kSceneC)));
    EXPECT_EQ(3u, mapping.m_Systems.size());
}

TEST(EnlightenSceneMapping, AProbeOnlySceneErasesOnlyItsProbeSets)
{
    EnlightenSceneMapping mapping;
    mapping.Merge(kSceneA, MakeMapping(0, 0, 1));
    mapping.Merge(kSceneB, MakeMapping(1, 10, 5));
    EXPECT_EQ(0, mapping.m_SceneRanges[0].firstCount);
    // Another scene follows, yet the answer is (-1, 0), because the removed scene had no atlases
    // and so no atlas index moves.
    EXPECT_EQ(std::make_pair(-1, 0), mapping.RemoveScene(0));
    ASSERT_EQ(1u, mapping.m_Probesets.size());
    EXPECT_EQ(105, mapping.m_Probesets[0].bytes[0]);
    EXPECT_EQ(0, mapping.m_SceneRanges[0].secondStart);
    EXPECT_EQ(0, mapping.m_SceneRanges[0].firstStart);
    EXPECT_EQ(1u, mapping.m_Systems.size());
}

TEST(EnlightenSceneMapping, QueriesAnswerNothingForUnknownSystemsAndTheFirstEntryOfARenderer)
{
    EnlightenSceneMapping mapping = MakeMapping(2, 100, 1);
    EXPECT_EQ(nullptr, mapping.GetFirstRendererOfSystem(-1));
    EXPECT_EQ(nullptr, mapping.GetFirstRendererOfSystem(2));
    EXPECT_EQ(0u, mapping.GetRendererCountOfSystem(5));
    EXPECT_EQ(-1, mapping.FindSystemIndex(HashOf(99)));
    EXPECT_EQ(nullptr, mapping.GetAtlasOfSystem(nullptr));
    EXPECT_EQ(&mapping.m_SystemAtlases[1], mapping.FindAtlasOfSystem(HashOf(2)));
    EXPECT_EQ(0, mapping.GetRendererInputSystemHash(555).bytes[0]);
    // A renderer listed twice is found at its first entry.
    mapping.m_Renderers[3].renderer.SetInstanceID(100);
    // Entry 3 now carries the ID of entry 0. The rebuild has to keep the first entry it meets for
    // an ID, or the query below would return entry 3.
    mapping.RebuildRendererLookup();
    EXPECT_EQ(&mapping.m_Renderers[0], mapping.FindRenderer(100));
    // The result undoes the renderer's own scale and offset and then applies the entry's. In x, u
    // goes to 2u + 0.5, and 0.5 * (2u + 0.5) + 2.75 is u + 3, exactly the entry's scale 1 and
    // offset 3.
    const Vector4f own(2, 4, 0.5f, 0.25f);
    EnlightenRendererInformation entry;
    entry.dynamicLightmapSTInSystem = Vector4f(1, 2, 3, 4);
    const Vector4f st = EnlightenSceneMapping::GetDynamicLightmapST(&own, entry);
    EXPECT_FLOAT_EQ(0.5f, st.x);
    EXPECT_FLOAT_EQ(0.5f, st.y);
    EXPECT_FLOAT_EQ(3.0f - 1.0f * 0.5f / 2.0f, st.z);
    EXPECT_FLOAT_EQ(4.0f - 2.0f * 0.25f / 4.0f, st.w);
}

TEST(EnlightenSceneMapping, TheStoredFormHoldsTheFiveArraysAndTheLookupIsRebuiltOnRead)
{
    EnlightenSceneMapping mapping = MakeMapping(1, 7, 1);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BinaryWriteTransfer write(bytes, 0);
    // The sum below is 20 bytes of counts and 200 of elements, 220 in total. Scene ranges and the
    // renderer lookup add nothing to it, so neither is part of the stored form.
    write.Transfer(mapping, "m_EnlightenSceneMapping");
    // Each array: a count, then its elements at their stored sizes.
    EXPECT_EQ(5u * 4u + 2u * 48u + 52u + 16u + 24u + 12u, bytes.size());
    EnlightenSceneMapping back;
    BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
    read.Transfer(back, "m_EnlightenSceneMapping");
    ASSERT_EQ(2u, back.m_Renderers.size());
    ASSERT_NE(nullptr, back.FindRenderer(8));
    EXPECT_EQ(101, back.m_Probesets[0].bytes[0]);
}

// Every query over the renderers, systems and hashes the test mappings use, so that an index
// pointing outside an array is read.
void QueryEverythingOfMapping(const EnlightenSceneMapping& mapping)
{
    // The limits go past the IDs 100 to 103 and 200 to 203 that the tests use, so unknown keys are
    // asked for too. The answers are dropped; only the reads matter.
    for (int32_t id = 95; id < 215; ++id)
    {
        mapping.GetRendererInputSystemHash(id);
        int first = 0, x = 0, y = 0;
        mapping.FindTerrainChunks(id, first, x, y);
    }
    for (int system = -1; system < 8; ++system)
    {
        mapping.GetFirstRendererOfSystem(system);
        mapping.GetRendererCountOfSystem(system);
    }
    for (int hash = 0; hash < 30; ++hash)
    {
        mapping.FindAtlasOfSystem(HashOf(uint8_t(hash)));
        int x = 0, y = 0;
        mapping.FindTerrainChunkGrid(HashOf(uint8_t(hash)), x, y);
        Vector4f st;
        mapping.GetTerrainChunkScaleOffset(100, HashOf(uint8_t(hash)), st);
        mapping.GetTerrainChunkScaleOffset(200, HashOf(uint8_t(hash)), st);
    }
}

bool MentionsOutsideItsArrays(const std::vector<std::string>& errors)
{
    return errors.size() == 1 && errors[0].find("points outside its own arrays") != std::string::npos;
}

TEST(EnlightenSceneMapping, AStoredMappingWithAnIndexOutsideItsArraysIsRefusedWithAnError)
{
    struct Case
    {
        const char* name;
        std::function<void(EnlightenSceneMapping&)> corrupt;
    };
    // The undamaged mapping has 4 renderers, 2 systems and 2 atlases, and each case breaks one
    // field of it. The size 0xFFFFFFFF is a wrap-around case: 2 + 0xFFFFFFFF is 1 in 32 bits,
    // which a plain comparison of the block's end with the renderer count would accept.
    const Case cases[] = {
        {"a renderer's system past the systems", [](EnlightenSceneMapping& m) { m.m_Renderers[1].systemId = 2; }},
        {"a negative renderer system", [](EnlightenSceneMapping& m) { m.m_Renderers[0].systemId = -1; }},
        {"a system's renderers starting past the renderers", [](EnlightenSceneMapping& m) { m.m_Systems[1].rendererIndex = 9; }},
        {"a system's renderer block running past the renderers", [](EnlightenSceneMapping& m) { m.m_Systems[1].rendererSize = 0xFFFFFFFFu; }},
        {"a system's atlas past the atlases", [](EnlightenSceneMapping& m) { m.m_Systems[0].atlasIndex = 2; }},
        {"a negative system atlas", [](EnlightenSceneMapping& m) { m.m_Systems[1].atlasIndex = -3; }},
        {"an atlas's first system past the systems", [](EnlightenSceneMapping& m) { m.m_SystemAtlases[0].firstSystemId = 7; }},
        {"a terrain grid larger than the systems", [](EnlightenSceneMapping& m) { m.m_TerrainChunks[0].numChunksInX = 3; }},
        {"a terrain grid with a negative count", [](EnlightenSceneMapping& m) { m.m_TerrainChunks[0].numChunksInY = -1; }},
        {"a terrain grid starting before the systems", [](EnlightenSceneMapping& m) { m.m_TerrainChunks[0].firstSystemId = -1; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EnlightenSceneMapping stored = MakeMapping(2, 200, 11);
        c.corrupt(stored);
        dynamic_array<uint8_t> bytes(kMemTempAlloc);
        BinaryWriteTransfer write(bytes, 0);
        write.Transfer(stored, "m_EnlightenSceneMapping");

        ScopedLogCapture log;
        EnlightenSceneMapping back;
        BinaryReadTransfer read(bytes.data(), bytes.size(), 0);
        read.Transfer(back, "m_EnlightenSceneMapping");
        EXPECT_TRUE(MentionsOutsideItsArrays(log.Errors()));
        // One bad index costs the whole mapping; the intact entries are not kept either.
        EXPECT_FALSE(back.HasSystemsOrProbeSets());
        EXPECT_TRUE(back.m_Renderers.empty());
        EXPECT_TRUE(back.m_SystemAtlases.empty());
        EXPECT_TRUE(back.m_TerrainChunks.empty());

        // An additive load of it after a scene of its own, and both unloaded again.
        EnlightenSceneMapping current;
        current.Merge(kSceneA, MakeMapping(1, 100, 1));
        current.Merge(kSceneB, back);
        QueryEverythingOfMapping(current);
        current.RemoveScene(current.FindSceneRange(kSceneA));
        QueryEverythingOfMapping(current);
        current.RemoveScene(current.FindSceneRange(kSceneB));
        QueryEverythingOfMapping(current);
        // The refused mapping brought in no systems, so none remain once A is gone. The error
        // count of 1 also means that merging, querying and unloading it logged nothing more.
        EXPECT_TRUE(current.m_Systems.empty());
        EXPECT_EQ(1u, log.Errors().size());
    }
}

TEST(EnlightenSceneMapping, AnUnloadTheMappingCannotCutOutCleanlyNeverReachesOutsideItsArrays)
{
    struct Case
    {
        const char* name;
        std::function<void(EnlightenSceneMapping&)> corrupt;
        // Systems left once both scenes are unloaded, and the errors expected.
        size_t systemsLeft;
        std::vector<const char*> errors;
    };
    const char* const kNotInside = "do not lie inside the scene mapping";
    const char* const kOutside = "points outside its own arrays";
    // Before the damage A holds systems 0 and 1 and B holds system 2. Where B's range is broken, A
    // comes out and B is refused, which leaves 1 system. Where A claims 3 systems it takes B's
    // with it, and B's range then has nothing left to name, so 0 remain.
    const Case cases[] = {
        {"a range past the systems", [](EnlightenSceneMapping& m) { m.m_SceneRanges[1].firstCount = 5; }, 1, {kNotInside}},
        {"a negative system count", [](EnlightenSceneMapping& m) { m.m_SceneRanges[1].firstCount = -2; }, 1, {kNotInside}},
        {"a negative first system", [](EnlightenSceneMapping& m) { m.m_SceneRanges[1].firstStart = -1; }, 1, {kNotInside}},
        {"a probe range past the probe sets", [](EnlightenSceneMapping& m) { m.m_SceneRanges[1].secondCount = 4; }, 1, {kNotInside}},
        {"ranges that overlap", [](EnlightenSceneMapping& m) { m.m_SceneRanges[0].firstCount = 3; }, 0, {kNotInside}},
        {"a system whose atlas lies outside the atlases", [](EnlightenSceneMapping& m) { m.m_Systems[0].atlasIndex = 6; }, 0, {kNotInside, kOutside}},
        {"renderer blocks out of their systems' order",
            [](EnlightenSceneMapping& m) {
                // Scene A's system takes the renderers after scene B's first: every index is
                // valid, but cutting A out moves that system's renderers to before the array.
                m.m_Systems[0].rendererIndex = 2;
                // System 1 belongs to B but its block starts at 0. When A's two renderers go, the
                // shift takes this start to 2 below zero, although no index was wrong before.
                m.m_Systems[1].rendererIndex = 0;
                m.m_Systems[2].rendererIndex = 4;
                m.m_Renderers[0].systemId = 1;
                m.m_Renderers[1].systemId = 1;
                m.m_Renderers[2].systemId = 0;
                m.m_Renderers[3].systemId = 0;
                m.m_SceneRanges[0].firstCount = 1;
                m.m_SceneRanges[1] = SceneRange {kSceneB, 1, 2, 1, 1};
            },
            0, {kOutside}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EnlightenSceneMapping mapping;
        mapping.Merge(kSceneA, MakeMapping(2, 100, 1));
        mapping.Merge(kSceneB, MakeMapping(1, 200, 11));
        c.corrupt(mapping);
        ScopedLogCapture log;
        mapping.RemoveScene(mapping.FindSceneRange(kSceneA));
        QueryEverythingOfMapping(mapping);
        // The range is looked up again by scene, because removing A moves B's range from index 1
        // to 0.
        mapping.RemoveScene(mapping.FindSceneRange(kSceneB));
        QueryEverythingOfMapping(mapping);
        EXPECT_EQ(c.systemsLeft, mapping.m_Systems.size());
        // A scene's range goes even when its systems could not be cut out, so no range is left
        // naming an unloaded scene.
        EXPECT_TRUE(mapping.m_SceneRanges.empty());
        const std::vector<std::string> errors = log.Errors();
        ASSERT_EQ(c.errors.size(), errors.size());
        for (size_t i = 0; i < errors.size(); ++i)
        {
            EXPECT_NE(std::string::npos, errors[i].find(c.errors[i])) << errors[i];
        }
    }
}
}
