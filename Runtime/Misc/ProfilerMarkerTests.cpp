/*
 * Uses two static markers, constructed in the order they are declared, to check that the later one
 * heads the list and that names are borrowed.
 */
#include "Runtime/Misc/ProfilerMarker.h"

#include <gtest/gtest.h>

namespace
{
const char kCollectName[] = "GC.Collect";
ProfilerMarker s_Collect(kCollectName, 13);
ProfilerMarker s_ReadObject("Loading.ReadObject", 4);
}

TEST(ProfilerMarker, MarkersJoinTheListAndBorrowTheirNames)
{
    EXPECT_EQ(&s_ReadObject, ProfilerMarker::GetFirst());
    EXPECT_EQ(&s_Collect, s_ReadObject.GetNext());
    EXPECT_STREQ("GC.Collect", s_Collect.GetName().c_str());
    // Compares pointers, not text: a copied name would fail here.
    EXPECT_EQ(kCollectName, s_Collect.GetName().c_str());
    EXPECT_EQ(13, s_Collect.GetCategory());
}
