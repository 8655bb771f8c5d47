/*
 * Tests how the lighting data of several scenes is merged into one set of arrays, cut out again,
 * queried and serialized. MakeMapping builds a small mapping whose IDs and hashes follow from its
 * arguments, so each expected number can be worked out by hand. Merging appends a scene's arrays
 * and shifts the indices inside them; removal has to undo that shift for the scenes that follow.
 * Renderer queries go through a lookup that is separate from the arrays and must be rebuilt after
 * direct edits.
 */
#include "Runtime/Graphics/EnlightenSceneMapping.h"

#include "Runtime/Serialize/BinaryReadTransfer.h"
#include "Runtime/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <gtest/gtest.h>

namespace
{
// These addresses only tell scenes apart. No scene object lies behind them, so they must not be
// dereferenced.
const RuntimeScene* const kSceneA = reinterpret_cast<const RuntimeScene*>(0x10);
const RuntimeScene* const kSceneB = reinterpret_cast<const RuntimeScene*>(0x20);
const RuntimeScene* const kSceneC = reinterpret_cast<const RuntimeScene*>(0x30);

Hash128 HashOf(uint8_t value)
{
    // The other fifteen bytes stay zero, so two hashes made here are equal exactly when their
    // first bytes are.
    Hash128 hash {};
    hash.bytes[0] = value;
    return hash;
}

// A mapping of `systems` systems of two renderers each (instance IDs from firstRenderer), one
// atlas per system, one probe set, and a terrain grid over all systems.
EnlightenSceneMapping MakeMapping(int systems, int32_t firstRenderer, uint8_t firstHash)
{
    // MakeMapping(3, 200, 11), for instance, gives renderers 200 to 205, systems with hashes 11,
    // 12 and 13, three atlases, probe set 111 and one terrain grid of 3 by 1 systems. All indices
    // inside it start at 0.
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
    if (systems > 0)
        mapping.m_TerrainChunks.push_back(EnlightenTerrainChunksInformation {0, systems, 1});
    // The arrays were filled directly, so the renderer lookup has to be built once they are
    // complete.
    mapping.RebuildRendererLookup();
    return mapping;
}

TEST(EnlightenSceneMapping, MergingIntoAnEmptyMappingKeepsEveryIndex)
{
    EnlightenSceneMapping mapping;
    const EnlightenSceneMapping other = MakeMapping(2, 100, 1);
    mapping.Merge(kSceneA, other);
    ASSERT_EQ(1u, mapping.m_SceneRanges.size());
    // In a scene range the first pair counts systems, here 2, and the second pair counts probe
    // sets, here 1.
    EXPECT_EQ(0, mapping.m_SceneRanges[0].firstStart);
    EXPECT_EQ(2, mapping.m_SceneRanges[0].firstCount);
    EXPECT_EQ(1, mapping.m_SceneRanges[0].secondCount);
    for (size_t i = 0; i < other.m_Systems.size(); ++i)
    {
        EXPECT_EQ(other.m_Systems[i].rendererIndex, mapping.m_Systems[i].rendererIndex);
        EXPECT_EQ(other.m_Systems[i].atlasIndex, mapping.m_Systems[i].atlasIndex);
    }
    // ID 103 is 100 + 2 * 1 + 1, the second renderer of system 1.
    ASSERT_NE(nullptr, mapping.FindRenderer(103));
    EXPECT_EQ(1, mapping.FindRenderer(103)->systemId);
}

TEST(EnlightenSceneMapping, AMergedSceneIsShiftedAndCutOutAgain)
{
    EnlightenSceneMapping mapping;
    mapping.Merge(kSceneA, MakeMapping(3, 100, 1));
    mapping.Merge(kSceneB, MakeMapping(3, 200, 11));
    mapping.Merge(kSceneC, MakeMapping(1, 300, 21));
    // Scene B's systems follow A's: renderers, atlases and terrain shifted by A's counts.
    EXPECT_EQ(3, mapping.FindRenderer(200)->systemId);
    // A has 3 systems with 2 renderers each, so B's first renderer lies at index 6.
    EXPECT_EQ(6u, mapping.m_Systems[3].rendererIndex);
    EXPECT_EQ(3, mapping.m_Systems[3].atlasIndex);
    EXPECT_EQ(3, mapping.m_SystemAtlases[3].firstSystemId);
    EXPECT_EQ(3, mapping.m_TerrainChunks[1].firstSystemId);
    Vector4f st;
    // Hash 12 belongs to B's second system, index 4 after the merge. The grid starts at system 3
    // and is 3 wide, so this is column 1: scale 1/3 and offset 1/3.
    ASSERT_TRUE(mapping.GetTerrainChunkScaleOffset(200, HashOf(12), st));
    EXPECT_FLOAT_EQ(1.0f / 3.0f, st.x);
    EXPECT_FLOAT_EQ(1.0f / 3.0f, st.z);

    // B's atlases were 3 to 5: later realtime indices move down by 3 from 6 on.
    const std::pair<int, int> moved = mapping.RemoveScene(mapping.FindSceneRange(kSceneB));
    EXPECT_EQ(std::make_pair(6, -3), moved);
    EXPECT_EQ(nullptr, mapping.FindRenderer(200));
    ASSERT_NE(nullptr, mapping.FindRenderer(300));
    // C's only system was at 6 behind A's and B's three each; without B it is at 3. Its renderers
    // likewise move from 12 down to 6.
    EXPECT_EQ(3, mapping.FindRenderer(300)->systemId);
    EXPECT_EQ(6u, mapping.m_Systems[3].rendererIndex);
    EXPECT_EQ(3, mapping.m_Systems[3].atlasIndex);
    EXPECT_EQ(3, mapping.m_SystemAtlases[3].firstSystemId);
    ASSERT_EQ(2u, mapping.m_TerrainChunks.size());
    EXPECT_EQ(3, mapping.m_TerrainChunks[1].firstSystemId);
    ASSERT_EQ(2u, mapping.m_SceneRanges.size());
    EXPECT_EQ(3, mapping.m_SceneRanges[1].firstStart);
    // A and B had one probe set each, so C's started at 2 and now starts at 1.
    EXPECT_EQ(1, mapping.m_SceneRanges[1].secondStart);
    EXPECT_EQ(2u, mapping.m_Probesets.size());

    // The last range: nothing after it moves.
    EXPECT_EQ(std::make_pair(-1, 0), mapping.RemoveScene(mapping.FindSceneRange(kSceneC)));
    EXPECT_EQ(3u, mapping.m_Systems.size());
}

TEST(EnlightenSceneMapping, AProbeOnlySceneErasesOnlyItsProbeSets)
{
    EnlightenSceneMapping mapping;
    // With no systems the mapping holds just probe set 101: no renderers, atlases or terrain grid.
    mapping.Merge(kSceneA, MakeMapping(0, 0, 1));
    mapping.Merge(kSceneB, MakeMapping(1, 10, 5));
    EXPECT_EQ(0, mapping.m_SceneRanges[0].firstCount);
    // The removed scene had no atlases, so no realtime index moves and the answer is (-1, 0).
    EXPECT_EQ(std::make_pair(-1, 0), mapping.RemoveScene(0));
    ASSERT_EQ(1u, mapping.m_Probesets.size());
    // 105 is B's 5 + 100, so the probe set that went was A's.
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
    // The mapping's system hashes are 1 and 2, so 99 matches none.
    EXPECT_EQ(-1, mapping.FindSystemIndex(HashOf(99)));
    EXPECT_EQ(nullptr, mapping.GetAtlasOfSystem(nullptr));
    EXPECT_EQ(&mapping.m_SystemAtlases[1], mapping.FindAtlasOfSystem(HashOf(2)));
    EXPECT_EQ(0, mapping.GetRendererInputSystemHash(555).bytes[0]);
    // A renderer listed twice is found at its first entry.
    mapping.m_Renderers[3].renderer.SetInstanceID(100);
    // Entry 3 changed behind the lookup's back, which would still know it as 103.
    mapping.RebuildRendererLookup();
    EXPECT_EQ(&mapping.m_Renderers[0], mapping.FindRenderer(100));
    const Vector4f own(2, 4, 0.5f, 0.25f);
    EnlightenRendererInformation entry;
    entry.dynamicLightmapSTInSystem = Vector4f(1, 2, 3, 4);
    // The result is meant to follow the renderer's own transform and give the entry's. For u, own
    // yields 2u + 0.5; times 0.5 plus 2.75 that is u + 3, the entry's scale 1 and offset 3.
    const Vector4f st = EnlightenSceneMapping::GetDynamicLightmapST(&own, entry);
    EXPECT_FLOAT_EQ(0.5f, st.x);
    EXPECT_FLOAT_EQ(0.5f, st.y);
    EXPECT_FLOAT_EQ(3.0f - 1.0f * 0.5f / 2.0f, st.z);
    EXPECT_FLOAT_EQ(4.0f - 2.0f * 0.25f / 4.0f, st.w);
}

TEST(EnlightenSceneMapping, TheStoredFormHoldsTheFiveArraysAndTheLookupIsRebuiltOnRead)
{
    // One system stores 20 bytes of counts and 200 bytes of elements, 220 in all. The lookup adds
    // nothing to that.
    EnlightenSceneMapping mapping = MakeMapping(1, 7, 1);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    BinaryWriteTransfer write(bytes, 0);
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
}
