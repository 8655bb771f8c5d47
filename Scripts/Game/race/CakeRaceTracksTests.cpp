/*
 * Checks track defaults, equality and hashing, then the set's lookups and counts. The tracks are
 * built directly and put in a small set, so no asset has to be loaded. The lookup test reuses one
 * result variable throughout, which also shows that a miss clears what an earlier hit left there.
 */
#include "Scripts/Game/race/CakeRaceTracks.h"

#include "Scripts/Game/race/CakeRaceRecord.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using Cobblecart::CakeRaceInfo;
using Cobblecart::CakeRaceTrackSet;

System::String* TrackString(const char* text)
{
    return System::String::New(text);
}

// The asset without the engine: its lookups need only its list.
CakeRaceTrackSet* MakeTrackSet(std::initializer_list<CakeRaceInfo*> tracks)
{
    auto* set = static_cast<CakeRaceTrackSet*>(plat::do2rur::NewObject(plat::do2rur::ClassOf<CakeRaceTrackSet>()));
    set->Tracks = plat::do2rur::NewArray<CakeRaceInfo*>(static_cast<std::int32_t>(tracks.size()));
    std::int32_t i = 0;
    for (CakeRaceInfo* track : tracks)
        (*set->Tracks)[i++] = track;
    return set;
}

TEST(CakeRaceInfo, BothKindsStartFromTheDefaults)
{
    CakeRaceInfo* numbered = plat::do2rur::New<CakeRaceInfo>(1, 4, 2);
    CakeRaceInfo* named = plat::do2rur::New<CakeRaceInfo>(TrackString("Alpine"), 3);
    EXPECT_TRUE(numbered->get_IsNumbered());
    EXPECT_TRUE(named->get_IsNamed());
    // A named track has no numbers, and -1 stands for that in both fields.
    EXPECT_EQ(-1, named->Episode);
    EXPECT_EQ(-1, named->Level);
    for (CakeRaceInfo* track : {numbered, named})
    {
        EXPECT_EQ(10, track->TimeLimit);
        EXPECT_EQ(0, track->Setting1);
        EXPECT_EQ(0, track->Setting2);
        EXPECT_EQ(-1, track->Setting3);
        // The length is read without a null check, so the array itself must exist, only empty.
        EXPECT_EQ(0, track->m_cakeLocations->Length());
        ASSERT_NE(nullptr, track->PartsList);
        EXPECT_EQ(0, track->PartsList->Count());
        ASSERT_NE(nullptr, track->Grid);
    }
}

TEST(CakeRaceInfo, EqualityAndHashLookOnlyAtTheFourNames)
{
    CakeRaceInfo* a = plat::do2rur::New<CakeRaceInfo>(1, 2, 3);
    CakeRaceInfo* b = plat::do2rur::New<CakeRaceInfo>(1, 2, 3);
    // The time limit is not part of a track's identity, so the two must stay equal and share a
    // hash.
    b->TimeLimit = 45;
    EXPECT_TRUE(a->Equals(b));
    EXPECT_EQ(a->GetHashCode(), b->GetHashCode());
    EXPECT_FALSE(a->Equals(plat::do2rur::New<CakeRaceInfo>(1, 2, 4)));
    // The text is what the key of track a would be, but a string object is not a track, so the
    // cast inside Equals gives null and the answer is false.
    EXPECT_FALSE(a->Equals(TrackString("1-2_3_race")));
    EXPECT_FALSE(a->Equals(nullptr));
    EXPECT_TRUE(CakeRaceInfo::Same(nullptr, nullptr));
    EXPECT_FALSE(CakeRaceInfo::Same(a, nullptr));
    CakeRaceInfo* named = plat::do2rur::New<CakeRaceInfo>(TrackString("Alpine"), 3);
    EXPECT_TRUE(named->Equals(plat::do2rur::New<CakeRaceInfo>(TrackString("Alpine"), 3)));
    // Names are compared with case.
    EXPECT_FALSE(named->Equals(plat::do2rur::New<CakeRaceInfo>(TrackString("alpine"), 3)));
    // The product wraps: large numbers give a hash, not a failure.
    CakeRaceInfo* big = plat::do2rur::New<CakeRaceInfo>(70000, 70000, 70000);
    EXPECT_EQ(big->GetHashCode(), plat::do2rur::New<CakeRaceInfo>(70000, 70000, 70000)->GetHashCode());
}

TEST(CakeRaceTrackSet, LooksUpByNumbersNamesAndKeys)
{
    CakeRaceInfo* numbered = plat::do2rur::New<CakeRaceInfo>(1, 2, 0);
    CakeRaceInfo* second = plat::do2rur::New<CakeRaceInfo>(1, 2, 1);
    // A named track with the same numbers is never a numbered answer.
    CakeRaceInfo* named = plat::do2rur::New<CakeRaceInfo>(TrackString("Alpine"), 0);
    // Gives the named track the same episode, level and index as the first numbered one. It also
    // stands first in the set, so a lookup that looked at the numbers alone would return it.
    named->Episode = 1;
    named->Level = 2;
    CakeRaceInfo* namedTwo = plat::do2rur::New<CakeRaceInfo>(TrackString("Alpine"), 1);
    CakeRaceTrackSet* set = MakeTrackSet({named, numbered, second, namedTwo});
    CakeRaceInfo* found = nullptr;
    ASSERT_TRUE(set->TryGetNumbered(1, 2, 0, found));
    EXPECT_EQ(numbered, found);
    EXPECT_FALSE(set->TryGetNumbered(1, 3, 0, found));
    // The result still held the numbered track from the hit above, so null here proves that the
    // miss cleared it.
    EXPECT_EQ(nullptr, found);
    ASSERT_TRUE(set->TryGetNamed(TrackString("Alpine"), 1, found));
    EXPECT_EQ(namedTwo, found);
    EXPECT_FALSE(set->TryGetNamed(TrackString(""), 0, found));
    // Three tracks in the set carry episode 1 and level 2, but the named one must not count.
    EXPECT_EQ(2, set->CountNumbered(1, 2));
    EXPECT_EQ(2, set->CountNamed(TrackString("Alpine")));
    // The two numbered tracks have empty names and must not be counted for an empty one.
    EXPECT_EQ(0, set->CountNamed(TrackString("")));

    // Every track's key finds it again.
    for (CakeRaceInfo* track : {numbered, second, named, namedTwo})
    {
        // The named track with numbers must give "Alpine_0_race" and not "1-2_0_race", or the key
        // would lead to the numbered track instead.
        const std::string key = track->ToKeyText();
        ASSERT_TRUE(set->TryGetByKey(key, found)) << key;
        EXPECT_EQ(track, found) << key;
    }
    struct Case
    {
        const char* key;
        CakeRaceInfo* track;
    };
    // In "Alpine_race" the second piece is "race", which is no index, so the key is refused
    // although tracks with that name exist.
    const Case cases[] = {
        {"1-2_1_race", second},
        {"Alpine_0_race", named},
        {"1-x_0_race", nullptr},   // not two numbers: taken as a name, which no track has
        {"1-2_one_race", nullptr}, // a second piece that is no number
        {"1-2_0", nullptr},        // without the suffix mark
        {"", nullptr},
        {"-1-2_0_race", nullptr}, // a negative episode finds nothing
        {"Alpine_race", nullptr},
    };
    for (const Case& c : cases)
    {
        const bool hit = set->TryGetByKey(c.key, found);
        EXPECT_EQ(c.track != nullptr, hit) << c.key;
        // Checked on misses too: the result must be null there, not the track of the case before.
        EXPECT_EQ(c.track, found) << c.key;
    }
}
}
