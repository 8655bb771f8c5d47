/*
 * Checks the module interface slots: the getters listed return null before anything is set, and a
 * stored pointer comes back unchanged until null replaces it.
 */
#include "Runtime/Modules/ModuleInterfaces.h"

#include <gtest/gtest.h>

namespace
{
class FakeAudio : public IAudio
{
};

TEST(ModuleInterfaces, SlotsStartEmpty)
{
    EXPECT_EQ(nullptr, GetIAnimation());
    EXPECT_EQ(nullptr, GetIAnimationStateNetworkProvider());
    EXPECT_EQ(nullptr, GetIAudio());
    EXPECT_EQ(nullptr, GetIEnlighten());
    EXPECT_EQ(nullptr, GetIIMGUI());
    EXPECT_EQ(nullptr, GetIParticleSystem());
    EXPECT_EQ(nullptr, GetIPhysics());
    EXPECT_EQ(nullptr, GetIPhysics2D());
    EXPECT_EQ(nullptr, GetIRaycast());
    EXPECT_EQ(nullptr, GetITextRendering());
    EXPECT_EQ(nullptr, GetTerrainModule());
    EXPECT_EQ(nullptr, GetVRModule());
}

TEST(ModuleInterfaces, ASetSlotIsReadBackUntilCleared)
{
    FakeAudio audio;
    SetIAudio(&audio);
    EXPECT_EQ(&audio, GetIAudio());
    // Keeps the slot from pointing at the local `audio` after the test.
    SetIAudio(nullptr);
    EXPECT_EQ(nullptr, GetIAudio());
}
}
