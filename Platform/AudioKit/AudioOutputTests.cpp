#include "Platform/AudioKit/AudioOutput.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/Core/Clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace
{
using namespace plat::audiokit;

// Waits on the real clock until the count reaches the wanted one or a second has passed.
bool WaitForBlocks(const std::atomic<int>& blocks, int wanted)
{
    for (int i = 0; i < 1000 && blocks.load() < wanted; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return blocks.load() >= wanted;
}

// The silent output mixes by the process's clock: under a stepped clock the sound never runs
// ahead of the stepped time, however much real time passes (blocks of 10 ms here).
TEST(AudioOutput, TheSilentOutputMixesOneBlockPerBlockLengthOfTheProcesssClock)
{
    plat::ManualClock clock(100.0);
    plat::SetClock(&clock);
    std::atomic<int> blocks {0};
    std::unique_ptr<AudioOutput> output;
    ASSERT_EQ(kOk, CreateAudioOutput(
                       kOutputNoSound, AudioOutputFormat {48000, 2, 480}, "", 0, [&](float*, unsigned) { ++blocks; }, output));
    output->Start();
    // The first block is due at once; then real time alone brings no more.
    ASSERT_TRUE(WaitForBlocks(blocks, 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(1, blocks.load());
    // Five and a half block lengths of the clock bring five more, and no more than those.
    clock.Advance(0.055);
    EXPECT_TRUE(WaitForBlocks(blocks, 6));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(6, blocks.load());
    // A long jump of the clock is caught up by at most a second of blocks.
    clock.Advance(1000.0);
    EXPECT_TRUE(WaitForBlocks(blocks, 106));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_LE(blocks.load(), 107);
    output->Stop();
    plat::SetClock(nullptr);
}
}
