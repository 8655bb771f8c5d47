// The player's loaded objects over repeated loads of a level, on the flow suite's booted player:
// after each load's unused-asset sweep, every class holds as many objects as after the one
// before, so a player who plays on does not carry each level's assets into the next.
#include "Content/Manifest/levels/Objectives.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Runtime/Allocator/LabelCounts.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/testing/GameFlowTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace level_memory_startup_tests
{
namespace
{
using namespace flow_testing;

using ObjectCounts = std::map<std::string, int>;

class LevelMemoryStartup : public GameFlowStartup
{
protected:
    static void SetUpTestSuite()
    {
        s_Undrawn = true;
        GameFlowStartup::SetUpTestSuite();
    }

    // The loaded objects per class, once the queued loads and sweeps are done.
    static ObjectCounts CountAfterSweep()
    {
        for (int frame = 0; frame < 600 && GetPreloadManager().HasPendingOperations(); ++frame)
            EXPECT_TRUE(s_Harness->Frames(1));
        EXPECT_FALSE(GetPreloadManager().HasPendingOperations());
        ObjectCounts counts;
        EXPECT_TRUE(s_Harness->Step([&] {
            dynamic_array<Object*> all(kMemTempAlloc);
            Object::FindObjectsOfType(TypeOf<Object>(), all);
            for (Object* object : all)
                ++counts[object->GetRuntimeType()->className];
        }));
        return counts;
    }

    // A label's growth over repeated loads of the first level: its figure after the last load less
    // its figure once the first loads have settled. `measure` reads the figure after each load's
    // sweep and prints it; `collect` runs a script collection first.
    template<class Measure>
    static int64_t GrowthOverRepeatedLoads(Measure measure, bool collect)
    {
        constexpr int kSettlingLoads = 2;
        constexpr int kLoads = 6;
        int64_t settled = 0;
        int64_t last = 0;
        labelcounts::Enable();
        for (int load = 0; load < kLoads; ++load)
        {
            SCOPED_TRACE(load);
            EXPECT_NE(nullptr, LoadLevel(0));
            CountAfterSweep();
            if (collect)
            {
                EXPECT_TRUE(s_Harness->Step([] { scripting_gc_collect(); }));
            }
            last = measure(load + 1);
            if (load + 1 == kSettlingLoads)
                settled = last;
        }
        labelcounts::Disable();
        return last - settled;
    }

    static bool Command(std::int32_t code)
    {
        return s_Harness->Step([&] { Cobblecart::TypedEvent<Cobblecart::GameCommandEvent>::Send({code}); }) && s_Harness->Frames(2);
    }

    static int Total(const ObjectCounts& counts)
    {
        int total = 0;
        for (const auto& [name, count] : counts)
            total += count;
        return total;
    }
};

TEST_F(LevelMemoryStartup, RepeatedLoadsOfALevelLeaveAsManyObjectsOfEachClassAsTheLoadBefore)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    // The first loads fill what the game keeps for good (its caches, pools and fonts).
    constexpr int kSettlingLoads = 2;
    constexpr int kLoads = 6;
    ObjectCounts settled;
    ObjectCounts last;
    for (int load = 0; load < kLoads; ++load)
    {
        SCOPED_TRACE(load);
        ASSERT_NE(nullptr, LoadLevel(0));
        last = CountAfterSweep();
        std::printf("load %d: %d objects (Material %d, AudioClip %d, TextAsset %d, Texture2D %d, Mesh %d)\n", load + 1, Total(last),
            last["Material"], last["AudioClip"], last["TextAsset"], last["Texture2D"], last["Mesh"]);
        if (load + 1 == kSettlingLoads)
            settled = last;
    }
    for (const auto& [name, count] : last)
        EXPECT_EQ(settled[name], count) << name;
    for (const auto& [name, count] : settled)
        EXPECT_EQ(count, last[name]) << name;
}

// A scene load's script handle holds its operation until the handle is collected, often for
// many loads more: what the operation read with the scene must not stay with it.
TEST_F(LevelMemoryStartup, RepeatedLoadsOfALevelLeaveTheDynamicArrayBytesFlat)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    const int64_t growth = GrowthOverRepeatedLoads(
        [](int load) {
            const int64_t bytes = labelcounts::Bytes(kMemDynamicArray);
            std::printf("load %d: DynamicArray %lld bytes in %lld blocks\n", load, static_cast<long long>(bytes),
                static_cast<long long>(labelcounts::Blocks(kMemDynamicArray)));
            return bytes;
        },
        false);
    // Each load's scene queue is some 100 KB; what varies from load to load is far less.
    EXPECT_LT(growth, 32 * 1024);
}

// Each load hands scripts handles of its operations (the scene load, the unused-asset sweep): once
// a collection finds a handle unreachable, its finalizer gives the operation back, so the load
// operations' label stays flat however many loads the player makes.
TEST_F(LevelMemoryStartup, RepeatedLoadsOfALevelGiveBackTheirOperationsOnceTheirHandlesAreCollected)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    const int64_t growth = GrowthOverRepeatedLoads(
        [](int load) {
            const int64_t blocks = labelcounts::Blocks(kMemFile);
            std::printf("load %d: File %lld bytes in %lld blocks\n", load, static_cast<long long>(labelcounts::Bytes(kMemFile)),
                static_cast<long long>(blocks));
            return blocks;
        },
        true);
    // A load leaves five blocks under the label while its handles live (the scene load, its
    // three paths and the sweep); a handle a stack slot still seems to reach may stay a while.
    EXPECT_LT(growth, 8);
}

// Each level has its own goal look, and the goal icons ask the persistent shared resources for
// its variant when the pause dialog shows the goals: once the next level is in and swept,
// neither the old look nor its variant stays.
TEST_F(LevelMemoryStartup, AnotherLevelLeavesNoneOfTheLastLevelsGoalLooks)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    constexpr int kLevels = 4;
    for (int index = 0; index < kLevels; ++index)
    {
        SCOPED_TRACE(index);
        ASSERT_NE(nullptr, LoadLevel(index));
        // The pause dialog shows the goals.
        ASSERT_TRUE(Command(Cobblecart::kCommandPause));
        ASSERT_TRUE(Command(Cobblecart::kCommandResume));
        CountAfterSweep();
        std::vector<std::string> looks;
        ASSERT_TRUE(s_Harness->Step([&] {
            dynamic_array<Object*> all(kMemTempAlloc);
            Object::FindObjectsOfType(TypeOf<Object>(), all);
            for (Object* object : all)
                if (std::string(object->GetRuntimeType()->className) == "Material" && std::string(object->GetName()).rfind("ObjectivesLook", 0) == 0)
                    looks.emplace_back(object->GetName());
        }));
        // The level's own look and the variant its icons show.
        EXPECT_EQ(2u, looks.size());
        EXPECT_EQ(1, std::count(looks.begin(), looks.end(), std::string("ObjectivesLook") + Manifest::Objectives::kVariantSuffix + "3"));
    }
}

// Every level loads the same scene: its pictures, sounds, clips and scripts, which the game never
// changes, stay loaded from one level to the next instead of being read again as new objects.
TEST_F(LevelMemoryStartup, TheNextLevelKeepsTheUnchangingAssetsOfTheLevelBefore)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    // Each class, and how many of its names the level scene holds at the least.
    const std::pair<const RuntimeTypeInfo*, int> kinds[] = {
        {TypeOf<Texture2D>(), 300}, {TypeOf<AudioClip>(), 40}, {TypeOf<AnimationClip>(), 40}, {TypeOf<NuboScript>(), 100}};
    using Identities = std::map<std::string, std::vector<int32_t>>;
    const auto identities = [&](const RuntimeTypeInfo* type) {
        Identities byName;
        EXPECT_TRUE(s_Harness->Step([&] {
            dynamic_array<Object*> all(kMemTempAlloc);
            Object::FindObjectsOfType(type, all);
            for (Object* object : all)
                byName[object->GetName()].push_back(object->GetInstanceID());
        }));
        for (auto& [name, ids] : byName)
            std::sort(ids.begin(), ids.end());
        return byName;
    };
    ASSERT_NE(nullptr, LoadLevel(0));
    CountAfterSweep();
    std::vector<Identities> before;
    for (const auto& [type, least] : kinds)
        before.push_back(identities(type));
    ASSERT_NE(nullptr, LoadLevel(1));
    CountAfterSweep();
    for (size_t kind = 0; kind < std::size(kinds); ++kind)
    {
        SCOPED_TRACE(kinds[kind].first->className);
        int shared = 0;
        for (const auto& [name, ids] : identities(kinds[kind].first))
            if (const auto found = before[kind].find(name); found != before[kind].end())
            {
                ++shared;
                EXPECT_EQ(found->second, ids) << name;
            }
        EXPECT_GT(shared, kinds[kind].second);
    }
}

// Every level of the episode in turn, as the start-up benchmark's memory run plays them, keeping
// each level's object names the way a measuring program keeps its records (aside from the
// counts): after each load's sweep the engine's NewDelete bytes stay near the first level's, so
// neither the engine nor the measuring keeps a share of every level played.
TEST_F(LevelMemoryStartup, EveryLevelInTurnLeavesTheNewDeleteBytesNearTheFirstLevels)
{
    ASSERT_NE(nullptr, EnterEpisodeAfter(0));
    int count = 0;
    ASSERT_TRUE(s_Harness->Step([&] { count = Flow()->get_LevelCount(); }));
    ASSERT_GT(count, 3);
    std::vector<std::vector<std::string>> kept;
    int64_t first = 0;
    int64_t most = 0;
    labelcounts::Enable();
    for (int index = 0; index < count; ++index)
    {
        SCOPED_TRACE(index);
        ASSERT_NE(nullptr, LoadLevel(index));
        CountAfterSweep();
        EXPECT_TRUE(s_Harness->Step([&] {
            dynamic_array<Object*> all(kMemTempAlloc);
            Object::FindObjectsOfType(TypeOf<Object>(), all);
            const labelcounts::Uncounted aside;
            std::vector<std::string>& names = kept.emplace_back();
            for (Object* object : all)
                names.emplace_back(std::string(object->GetRuntimeType()->className) + " " + object->GetName());
        }));
        const int64_t bytes = labelcounts::Bytes(kMemNewDelete);
        std::printf("level %d: NewDelete %lld bytes in %lld blocks\n", index, static_cast<long long>(bytes),
            static_cast<long long>(labelcounts::Blocks(kMemNewDelete)));
        if (index == 0)
            first = bytes;
        most = std::max(most, bytes - first);
    }
    labelcounts::Disable();
    // The levels differ in what they load (the last ones some 60 KB more than the first); the
    // names kept are some 450 KB a level.
    EXPECT_LT(most, 160 * 1024);
}
}
}
