/*
 * Checks MixLoopingEmitters with plain numbers and no scene: a table covers the choice and the
 * volume, a second test the sawDead flag.
 */
#include "Scripts/Game/audio/LoopingMix.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Cobblecart::LoopingEmitter;
using Cobblecart::MixLoopingEmitters;

// One table row. choice indexes the whole emitter list, dead entries included, so a dead first
// entry makes the live second one choice 1.
struct MixCase
{
    const char* name;
    std::vector<LoopingEmitter> emitters;
    float prefabVolume;
    int choice;
    float volume;
};

// The louder emitter wins with 12 / 1.25 = 9.6 against 10 / 0.5 = 20. Two full emitters at one
// spot sum to 1 + 0.7, cut to 1. The far one scores 20000 / 0.25 = 80000, past the starting best
// of 10000.
TEST(LoopingMix, ChoosesTheEmitterThatMattersMostAndSumsTheRest)
{
    // The listener stands at the origin.
    const MixCase cases[] = {
        {"one emitter under the cap", {{true, 3, 0, 0, 0.5f}}, 0.4f, 0, 0.5f},
        {"two together reach the cap of 1", {{true, 2, 0, 0, 1.0f}, {true, 2, 0, 0, 1.0f}}, 1.0f, 0, 1.0f},
        {"a louder emitter farther away wins", {{true, 10, 0, 0, 0.25f}, {true, 12, 0, 0, 1.0f}}, 1.0f, 1, 1.0f},
        {"a quiet neighbour adds its share", {{true, 1, 0, 0, 0.2f}, {true, 5, 0, 0, 0.1f}}, 1.0f, 0, 0.2f + 0.1f * 0.7f * 4.0f / 8.0f},
        {"equal scores: the first wins", {{true, 0, 4, 0, 0.5f}, {true, 4, 0, 0, 0.5f}}, 1.0f, 0, 0.5f + 0.5f * 0.7f * 4.0f / (5.656854f + 4.0f)},
        {"dead emitters are skipped", {{false, 1, 0, 0, 1.0f}, {true, 6, 0, 0, 0.3f}}, 1.0f, 1, 0.3f},
        {"nothing alive: no choice", {{false, 1, 0, 0, 1.0f}}, 1.0f, -1, 0.0f},
        {"too far away: no choice", {{true, 20000, 0, 0, 0.0f}}, 1.0f, -1, 0.0f},
    };
    for (const MixCase& c : cases)
    {
        const auto result = MixLoopingEmitters(c.emitters.data(), static_cast<int>(c.emitters.size()), 0, 0, 0, c.prefabVolume);
        EXPECT_EQ(c.choice, result.choice) << c.name;
        EXPECT_NEAR(c.volume, result.volume, 1e-5f) << c.name;
    }
}

TEST(LoopingMix, ReportsADeadEmitterSoThePoolDropsIt)
{
    const LoopingEmitter emitters[] = {{true, 1, 0, 0, 1.0f}, {false, 0, 0, 0, 1.0f}};
    EXPECT_TRUE(MixLoopingEmitters(emitters, 2, 0, 0, 0, 1.0f).sawDead);
    // A count of 1 keeps the dead second entry out of the call.
    EXPECT_FALSE(MixLoopingEmitters(emitters, 1, 0, 0, 0, 1.0f).sawDead);
}
}
