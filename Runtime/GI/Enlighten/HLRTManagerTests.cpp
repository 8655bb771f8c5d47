/*
 * Runs the solver's update manager on real worker threads and watches what reaches the atlas
 * record. The fixture serializes a small scene, parses it back into solver objects, and gives the
 * manager a system, output textures, albedo and a light. The tests then check the thread count,
 * the workers' start and end, the upload flags, the region count, and a release in the middle of a
 * solve.
 */
#include "Runtime/GI/Enlighten/HLRTManager.h"

#include "Platform/GI/EnlightenTesting.h"
#include "Runtime/GI/Enlighten/HLRTThreadGroup.h"

#include "Runtime/GI/Enlighten/GIThreadTesting.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
TEST(HLRTThreadGroup, TheThreadCountFollowsTheTiersCPUUsage)
{
    struct Case
    {
        int processors, usage, expected;
    };
    // The share is clamped to 0..1 and the product cut down, with 1 as the least: 150 percent of 8
    // stays 8, -20 percent gives 0 and so 1, and 66 percent of 3 is 1.98 and so 1.
    const Case cases[] = {{1, 100, 1}, {4, 25, 1}, {8, 50, 4}, {8, 100, 8}, {8, 150, 8}, {8, 0, 1}, {8, -20, 1}, {3, 66, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ComputeEnlightenThreadCount(c.processors, c.usage)) << c.processors << " " << c.usage;
}

TEST(HLRTThreadGroup, RunsOneTaskRecordPerThreadAndANullRecordOnlySignalsDone)
{
    HLRTThreadGroup* group = new HLRTThreadGroup(3);
    group->CreateThreads();
    // Each worker names itself before it first waits, so all are named once they answered.
    group->RunTasks(nullptr);
    EXPECT_EQ(3, CountThreadsNamed("EnlightenWorker"));
    // A second round returns only if each worker went back to waiting after the first.
    group->RunTasks(nullptr);
    group->DestroyThreads();
    EXPECT_EQ(0, CountThreadsNamed("EnlightenWorker"));
    group->Release();
}

struct Loaded
{
    // The parsed blocks of core and workspace point into these bytes, so they must stay unchanged
    // for as long as a system uses either object.
    std::vector<std::vector<uint8_t>> files;
    Enlighten::RadSystemCore core {};
    Enlighten::InputWorkspace workspace {};
};

// Parses the writers' bytes into the objects' fixed parts and blocks, pointing into the bytes.
void Parse(const std::vector<uint8_t>& bytes, void* fixed, size_t fixedSize, std::initializer_list<Enlighten::DataBlock*> blocks)
{
    // The first 8 bytes are skipped as a header; the fixed part follows, then the blocks one after
    // another.
    size_t at = 8;
    std::memcpy(fixed, bytes.data() + at, fixedSize);
    at += fixedSize;
    for (Enlighten::DataBlock* block : blocks)
    {
        // A block starts with 8 bytes: the type in the first 2, the length in the last 4. Its data
        // follows directly, so the blocks must be listed in the order they were written.
        std::memcpy(&block->m_Type, bytes.data() + at, 2);
        std::memcpy(&block->m_Length, bytes.data() + at + 4, 4);
        at += 8;
        // An empty block gets null, not a pointer to the next block's header.
        block->m_Data = block->m_Length ? const_cast<uint8_t*>(bytes.data() + at) : nullptr;
        at += block->m_Length;
    }
}

std::unique_ptr<Loaded> Load(const Enlighten::SystemDescription& system)
{
    auto loaded = std::make_unique<Loaded>();
    // The bytes are stored in their final place before parsing, since Parse keeps pointers into
    // them.
    loaded->files = {Enlighten::WriteRadSystemCore(system), Enlighten::WriteInputWorkspace(system)};
    auto& c = loaded->core;
    auto& w = loaded->workspace;
    Parse(loaded->files[0], &c, Enlighten::kRadSystemCoreFixedSize, {&c.m_Texels, &c.m_Reserved8, &c.m_Links, &c.m_Reserved1});
    Parse(loaded->files[1], &w, Enlighten::kInputWorkspaceFixedSize, {&w.m_Clusters, &w.m_Points, &w.m_Reserved8, &w.m_Reserved16});
    return loaded;
}

Hash128 Guid(uint8_t b)
{
    Hash128 h {};
    h.bytes[0] = b;
    return h;
}

// A manager over the engine's worker threads with one wall-and-floor system in an atlas.
struct Solver
{
    static constexpr int kSize = 8;
    // Declared before loaded, because members are initialized in this order and Load reads the
    // description.
    Enlighten::SystemDescription description;
    std::unique_ptr<Loaded> loaded;
    AtlasOutputRecord atlas;
    std::vector<uint8_t> pixels[2];
    HLRTThreadGroup* group;
    HLRTManager* manager;

    explicit Solver(int clusters, Enlighten::ILimiter* limiter = nullptr)
        : description(Enlighten::testing::MakeWallAndFloor(Guid(1), clusters, kSize))
        , loaded(Load(description))
    {
        Enlighten::UpdateManagerProperties properties;
        properties.m_IrradianceOutputFormat = Enlighten::kIrradianceOutputRGB9E5;
        group = new HLRTThreadGroup(2);
        properties.m_ThreadGroup = group;
        properties.m_Limiter = limiter;
        manager = new HLRTManager(properties);
        // The cast relies on HLRTManager::CreateSystemObject, which makes AtlasedSystem objects.
        auto* system = static_cast<AtlasedSystem*>(manager->AllocateSystem(&loaded->core, &loaded->workspace, 1));
        EXPECT_NE(nullptr, system);
        // Without the atlas, OnUpdateComplete would commit the result but set no upload flag.
        system->atlas = &atlas;
        Enlighten::IGpuTexture* textures[2];
        for (int output = 0; output < 2; ++output)
        {
            // 8 texels by 16 rows at 4 bytes each, 512 bytes in all, matching the row pitch of 32
            // and the height given to the updater below.
            pixels[output].assign(size_t(kSize) * kSize * 2 * 4, 0);
            textures[output] = CreateZizavGPUTexture(CreateZizavGPUTextureUpdater(output == 0 ? Enlighten::kGpuTextureFormatRGB9E5 : Enlighten::kGpuTextureFormatRGBA8,
                kSize * 4, kSize, kSize * 2, pixels[output].data(), 1, output));
        }
        Enlighten::SolutionSpace* space = manager->AllocateSystemSolutionSpace(&loaded->core, textures[0], textures[1], Enlighten::kIrradianceOutputRGB9E5);
        manager->SetSystemSolutionSpaces(system, &space, 1);
        // Takes by hand the two regions that the system's destructor gives back, bringing the
        // count from 1 to 3.
        atlas.useCount.fetch_add(2);
        EXPECT_TRUE(manager->AddSystem(system));
        std::vector<float> albedo(description.clusters.size() * 4, 0.8f);
        manager->SetSystemAlbedo(description.guid, albedo.data(), nullptr);
        Enlighten::DirectionalLight light;
        light.guid = Guid(9);
        light.colour[0] = light.colour[1] = light.colour[2] = 1.0f;
        light.direction[0] = -1.0f;
        light.direction[2] = 0.0f;
        manager->UpdateLight(light);
    }
    ~Solver()
    {
        // The manager goes first because it was given the group to run on. The atlas and pixels
        // are members, so they outlive this body and are still there while the manager shuts down.
        manager->Release();
        group->Release();
    }
};

TEST(HLRTManager, ASolveOnTheWorkerThreadsMarksTheAtlasForUpload)
{
    Solver solver(4);
    solver.manager->Update();
    solver.manager->FinishPendingWork();
    // The finished solve alone sets no flag; the result is committed and the atlas marked during
    // the next Update.
    EXPECT_FALSE(solver.atlas.needsUpload[0]);
    solver.manager->Update();
    EXPECT_TRUE(solver.atlas.needsUpload[0]);
    EXPECT_TRUE(solver.atlas.needsUpload[1]);
    EXPECT_TRUE(solver.atlas.hasContent[0]);
    uint32_t floorNextToWall;
    // The first texel of row 4: 4 * 8 * 4 = byte 128, read as one packed 32-bit value.
    std::memcpy(&floorNextToWall, &solver.pixels[0][(size_t(Solver::kSize / 2) * Solver::kSize) * 4], 4);
    EXPECT_NE(0u, floorNextToWall);
}

TEST(HLRTManager, RemovingASystemReturnsTheTwoRegionsItTook)
{
    Solver solver(2);
    EXPECT_EQ(3, solver.atlas.useCount.load());
    solver.manager->RemoveSystem(solver.description.guid);
    // The count is read only after pending work has finished, when the removed system must be
    // gone.
    solver.manager->FinishPendingWork();
    EXPECT_EQ(1, solver.atlas.useCount.load());
}

// Holds the workers inside their first task until the manager is asked to stop.
class HoldUntilStop : public Enlighten::ILimiter
{
public:
    // Called on a worker between two task steps. It reports the arrival, then spins until a stop
    // is requested, so the manager pointer must be set before the first Update.
    bool ShouldStop() override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            entered = true;
        }
        changed.notify_all();
        while (!manager->IsStopRequested())
            std::this_thread::yield();
        return true;
    }
    void WaitEntered()
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate covers a worker that arrived before this wait began, as well as spurious
        // wakeups.
        changed.wait(lock, [this] { return entered; });
    }
    Enlighten::MultithreadCpuUpdateManager* manager = nullptr;
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
};

TEST(HLRTManager, ReleasingDuringASolveLeavesNoWorkerThreadRunning)
{
    HoldUntilStop limiter;
    auto solver = std::make_unique<Solver>(3, &limiter);
    // A second system, so that a worker asks the limiter between two task steps.
    Enlighten::SystemDescription second = Enlighten::testing::MakeWallAndFloor(Guid(2), 2, 2);
    std::unique_ptr<Loaded> loaded = Load(second);
    // This system gets no atlas, so its destruction leaves the first system's region count alone.
    ASSERT_TRUE(solver->manager->AddSystem(solver->manager->AllocateSystem(&loaded->core, &loaded->workspace, 1)));
    limiter.manager = solver->manager;
    solver->manager->Update();
    limiter.WaitEntered();
    EXPECT_TRUE(solver->manager->IsWorkerBusy());
    // The worker held in its task has named itself; the other may not have started yet.
    EXPECT_GE(CountThreadsNamed("EnlightenWorker"), 1);
    // Releases the manager while the limiter and the second system's data still exist; loaded was
    // declared later and would otherwise be destroyed before the solver.
    solver.reset();
    EXPECT_EQ(0, CountThreadsNamed("EnlightenWorker"));
}
} // namespace
