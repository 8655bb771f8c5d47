/*
 * Checks the radiosity solver end to end by lighting a small wall-and-floor scene and reading the
 * packed pixels it writes. Scene descriptions are serialised by the writers, parsed back into core
 * and workspace structures, and handed to a manager that solves on test threads and writes through
 * test textures into plain byte vectors. The manager keeps pointers into the parsed data, so a
 * test takes its systems and probe sets out, or destroys the manager, before that data goes.
 * Pixels are read only after an update has committed a finished solve. Smaller tests cover refused
 * input and the packed colour and half-float conversions.
 */
#include "Platform/GI/EnlightenUpdateManager.h"

#include "Platform/GI/EnlightenTesting.h"
#include "Platform/GI/GeoCore.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Enlighten
{
namespace
{
// Parses what the writers wrote, the way the program's readers do: fixed part, then blocks.
struct Parsed
{
    std::vector<uint8_t> bytes;
    // Reading starts past the first eight bytes of the written data, which are not part of the
    // structure that Fixed fills.
    size_t at = 8;
    template<class T>
    T Get()
    {
        // Copied bytewise because a value that follows a block of odd length may not be aligned
        // for T.
        T v;
        std::memcpy(&v, bytes.data() + at, sizeof(T));
        at += sizeof(T);
        return v;
    }
    void Fixed(void* dst, size_t size)
    {
        std::memcpy(dst, bytes.data() + at, size);
        at += size;
    }
    // A block is an eight-byte header (two 16-bit fields and a 32-bit length) followed by its
    // payload. The payload goes into memory of its own that the caller must free with FreeBlock;
    // an empty block gets a null pointer and allocates nothing.
    void Block(DataBlock& block)
    {
        block.m_Type = Get<uint16_t>();
        block.m_Variant = Get<uint16_t>();
        block.m_Length = Get<uint32_t>();
        block.m_Data = block.m_Length ? Geo::GeoAlloc(block.m_Length, 16, "test block") : nullptr;
        if (block.m_Length)
            std::memcpy(block.m_Data, bytes.data() + at, block.m_Length);
        at += block.m_Length;
    }
};

// Owns the payload of every block it parses and frees them in the destructor, so it has to outlive
// any manager whose systems were allocated from it.
struct LoadedSystem
{
    RadSystemCore core {};
    InputWorkspace workspace {};
    ClusterAlbedoWorkspaceMaterialData material {};
    explicit LoadedSystem(const SystemDescription& system)
    {
        Parsed c {WriteRadSystemCore(system)};
        c.Fixed(&core, kRadSystemCoreFixedSize);
        // Blocks carry no name or offset, so they must be read in exactly the order the writer
        // emitted them; swapping two would load one block's payload into the other.
        for (DataBlock* b : {&core.m_Texels, &core.m_Reserved8, &core.m_Links, &core.m_Reserved1})
            c.Block(*b);
        Parsed w {WriteInputWorkspace(system)};
        w.Fixed(&workspace, kInputWorkspaceFixedSize);
        for (DataBlock* b : {&workspace.m_Clusters, &workspace.m_Points, &workspace.m_Reserved8, &workspace.m_Reserved16})
            w.Block(*b);
        Parsed m {WriteClusterAlbedoWorkspaceMaterialData(system)};
        m.Fixed(&material, kClusterAlbedoFixedSize);
        m.Block(material.m_Samples);
        m.Block(material.m_Materials);
    }
    ~LoadedSystem()
    {
        for (DataBlock* b : {&core.m_Texels, &core.m_Reserved8, &core.m_Links, &core.m_Reserved1, &workspace.m_Clusters, &workspace.m_Points,
                 &workspace.m_Reserved8, &workspace.m_Reserved16, &material.m_Samples, &material.m_Materials})
            FreeBlock(*b, "test block");
    }
};

// Writes straight into the caller's vector by reference. The vector must outlive the updater and
// must not be resized while a destination pointer is in use.
class PixelUpdater : public IGpuTextureUpdater
{
public:
    PixelUpdater(std::vector<uint8_t>& pixels, int pitch, int format)
        : m_Pixels(pixels)
        , m_Pitch(pitch)
        , m_Format(format)
    {
    }
    void Release() override { delete this; }
    void* GetDestination() override { return m_Pixels.data(); }
    int GetRowPitch() override { return m_Pitch; }
    int GetLockFlags() override { return 0; }
    int GetUpdateGranularity() override { return 1; }
    bool IsFormat(int format) override { return format == m_Format; }

private:
    std::vector<uint8_t>& m_Pixels;
    int m_Pitch;
    int m_Format;
};

class PixelTexture : public IGpuTexture
{
public:
    explicit PixelTexture(IGpuTextureUpdater* updater)
        : m_Updater(updater)
    {
    }
    // The texture owns its updater, so releasing the texture ends both.
    void Release() override
    {
        m_Updater->Release();
        delete this;
    }
    IGpuTextureUpdater* GetTextureUpdater() override { return m_Updater; }

private:
    IGpuTextureUpdater* m_Updater;
};

// std::thread workers handing tasks over as the program's group does.
class TestThreadGroup : public IThreadGroup
{
public:
    explicit TestThreadGroup(int count)
        : m_Count(count)
    {
    }
    void Release() override { delete this; }
    ~TestThreadGroup() override { DestroyThreads(); }
    void CreateThreads() override
    {
        // Joins any earlier threads first. That also raises m_Quit, which is why the flag is
        // cleared before new threads start; no thread exists at that moment, so no lock is needed.
        DestroyThreads();
        m_Quit = false;
        for (int i = 0; i < m_Count; ++i)
            m_Threads.emplace_back([this, i] { Main(i); });
    }
    void DestroyThreads() override
    {
        {
            // The flag changes under the mutex so that a worker between testing its condition and
            // going to sleep cannot miss the wake-up.
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Quit = true;
        }
        m_Wake.notify_all();
        for (std::thread& t : m_Threads)
            t.join();
        m_Threads.clear();
    }
    int GetNumThreads() override { return m_Count; }
    void RunTasks(TaskRecord* tasks) override
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        // The lock is held from here until the wait, so no worker can count down before the batch
        // is fully set up. With two threads m_Pending goes 2, 1, 0 and the last one wakes the
        // caller; the task array need only live until then.
        m_Tasks = tasks;
        m_Pending = m_Count;
        ++m_Generation;
        m_Wake.notify_all();
        m_Done.wait(lock, [this] { return m_Pending == 0; });
    }

private:
    void Main(int index)
    {
        uint64_t seen = 0;
        for (;;)
        {
            TaskRecord record;
            {
                std::unique_lock<std::mutex> lock(m_Mutex);
                // Comparing generations lets each worker take a batch once. Without it, a spurious
                // wake-up or a worker that finishes early would run the same record again.
                m_Wake.wait(lock, [&] { return m_Quit || m_Generation != seen; });
                if (m_Quit)
                    return;
                seen = m_Generation;
                record = m_Tasks[index];
            }
            // Steps run without the mutex, so workers overlap. The limiter is asked only after a
            // step that reports more work, so at least one step runs per record and a task that
            // ends in its first step never reaches the limiter.
            while (ExecuteTaskStep(record.context, record.threadIndex) && !(record.limiter && record.limiter->ShouldStop()))
            {
            }
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (--m_Pending == 0)
                m_Done.notify_all();
        }
    }
    int m_Count;
    std::vector<std::thread> m_Threads;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::condition_variable m_Done;
    TaskRecord* m_Tasks = nullptr;
    int m_Pending = 0;
    uint64_t m_Generation = 0;
    bool m_Quit = false;
};

// Guids differ only in the first byte, so each object in a test needs its own number: the room's
// system is 1, its light 9.
Hash128 MakeGuid(uint8_t b)
{
    Hash128 h {};
    h.bytes[0] = b;
    h.bytes[15] = 0x5A;
    return h;
}

// Members are in dependency order: the description is parsed into loaded, and the manager comes
// after the data and pixels it uses.
struct Room
{
    static constexpr int kSize = 8;
    SystemDescription description = testing::MakeWallAndFloor(MakeGuid(1), 6, kSize);
    LoadedSystem loaded {description};
    // Each row is 8 texels of 4 bytes, so the pitch is 32 and the 512 bytes hold 16 rows.
    std::vector<uint8_t> irradiance = std::vector<uint8_t>(kSize * kSize * 2 * 4);
    std::vector<uint8_t> direction = std::vector<uint8_t>(kSize * kSize * 2 * 4);
    std::unique_ptr<MultithreadCpuUpdateManager> manager;

    explicit Room(int threads, ILimiter* limiter = nullptr)
    {
        UpdateManagerProperties properties;
        properties.m_IrradianceOutputFormat = kIrradianceOutputRGB9E5;
        properties.m_ThreadGroup = new TestThreadGroup(threads);
        properties.m_Limiter = limiter;
        group = properties.m_ThreadGroup;
        manager = std::make_unique<MultithreadCpuUpdateManager>(properties);
        BaseSystem* system = manager->AllocateSystem(&loaded.core, &loaded.workspace, 1);
        EXPECT_NE(nullptr, system);
        EXPECT_TRUE(manager->AddSystem(system));
        auto* irr = new PixelTexture(new PixelUpdater(irradiance, kSize * 4, kGpuTextureFormatRGB9E5));
        auto* dir = new PixelTexture(new PixelUpdater(direction, kSize * 4, kGpuTextureFormatRGBA8));
        SolutionSpace* space = manager->AllocateSystemSolutionSpace(&loaded.core, irr, dir, kIrradianceOutputRGB9E5);
        manager->SetSystemSolutionSpaces(system, &space, 1);
        // Red wall, white floor.
        std::vector<float> albedo(description.clusters.size() * 4);
        for (size_t c = 0; c < description.clusters.size(); ++c)
        {
            // Material 0 is the wall. Its albedo reflects 0.8 of red but 0.05 of green, a ratio of
            // 16, which leaves room for the factor of 4 the tests ask for.
            const bool wall = description.clusters[c].material == 0;
            const float colour[4] = {0.8f, wall ? 0.05f : 0.8f, wall ? 0.05f : 0.8f, 1.0f};
            std::memcpy(&albedo[c * 4], colour, 16);
        }
        std::vector<float> emissive(albedo.size(), 0.0f);
        manager->SetSystemAlbedo(description.guid, albedo.data(), emissive.data());
    }
    ~Room()
    {
        // The manager solves on the group's threads, so it must be gone before the group is
        // released.
        manager.reset();
        group->Release();
    }
    void Light(float r, float g, float b)
    {
        DirectionalLight light;
        // The guid is the same on every call, so a second call changes the existing light instead
        // of adding another.
        light.guid = MakeGuid(9);
        light.colour[0] = r;
        light.colour[1] = g;
        light.colour[2] = b;
        light.direction[0] = -1.0f;
        light.direction[1] = 0.0f;
        light.direction[2] = 0.0f;
        manager->UpdateLight(light);
    }
    // One frame: update, then wait for the solve, then commit it.
    void Solve()
    {
        manager->Update();
        manager->FinishPendingWork();
        // This update commits the solve that just finished and may start another; the wait after
        // it leaves the worker idle before the test goes on.
        manager->Update();
        manager->FinishPendingWork();
    }
    // Reads row 4, where x runs away from the wall: x = 0 is at byte 128 and x = 7 at byte 156.
    void FloorTexel(int x, float rgb[3]) const
    {
        uint32_t packed;
        std::memcpy(&packed, &irradiance[(size_t(kSize / 2) * kSize + x) * 4], 4);
        UnpackRGB9E5(packed, rgb);
    }
    IThreadGroup* group;
};

TEST(EnlightenUpdateManager, ALitRedWallBouncesRedOntoTheFloorBesideIt)
{
    Room room(2);
    room.Light(1, 1, 1);
    room.Solve();
    float nearWall[3], farFromWall[3];
    room.FloorTexel(0, nearWall);
    room.FloorTexel(Room::kSize - 1, farFromWall);
    EXPECT_GT(nearWall[0], 0.02f);
    // This holds only if the floor is lit by way of the wall. White light falling directly on the
    // white floor would bring green close to red.
    EXPECT_GT(nearWall[0], 4.0f * nearWall[1]);
    // Bounce falls off away from the wall.
    EXPECT_GT(nearWall[0], farFromWall[0]);
}

TEST(EnlightenUpdateManager, ChangingTheLightColourChangesTheBounceAtTheNextSolve)
{
    Room room(1);
    room.Light(1, 1, 1);
    room.Solve();
    float before[3];
    room.FloorTexel(0, before);
    // With no red in the light, no emission and no environment set, any red still on the floor can
    // only be left over from earlier solves.
    room.Light(0, 0, 1);
    room.Solve();
    float after[3];
    room.FloorTexel(0, after);
    // A blue light on a red wall bounces far less.
    EXPECT_LT(after[0], 0.2f * before[0]);
}

TEST(EnlightenUpdateManager, EmissiveClustersLightTheFloorWithoutALight)
{
    Room room(2);
    std::vector<float> albedo(room.description.clusters.size() * 4, 0.5f);
    std::vector<float> emissive(albedo.size(), 0.0f);
    // Only the wall emits, and only in green. The albedo is an even grey, so bounces keep the
    // channels' proportions and green must dominate on the floor.
    for (size_t c = 0; c < room.description.clusters.size(); ++c)
        if (room.description.clusters[c].material == 0)
            emissive[c * 4 + 1] = 2.0f;
    room.manager->SetSystemAlbedo(room.description.guid, albedo.data(), emissive.data());
    room.Solve();
    float texel[3];
    room.FloorTexel(0, texel);
    EXPECT_GT(texel[1], 0.05f);
    EXPECT_GT(texel[1], 4.0f * texel[0]);
}

TEST(EnlightenUpdateManager, RGB9E5RoundTripsWithinItsPrecision)
{
    const float cases[][3] = {{0, 0, 0}, {1, 0.5f, 0.25f}, {0.001f, 0.002f, 0.003f}, {100, 1, 0}};
    for (const auto& c : cases)
    {
        float back[3];
        UnpackRGB9E5(PackRGB9E5(c), back);
        // The three channels share one exponent, set by the largest, so the tolerance follows the
        // largest too. For (100, 1, 0) the step is 0.25 and the tolerance about 0.39, even for the
        // channel holding 1. The small constant covers black.
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(c[k], back[k], std::max(c[0], std::max(c[1], c[2])) / 256.0f + 1e-7f);
    }
}

// Holds the workers inside their tasks until the manager is asked to stop.
class HoldUntilStop : public ILimiter
{
public:
    // Runs on a group thread in the middle of a task. It reports its arrival, then spins until
    // Stop raises the manager's flag, so the solve cannot end before the test has looked at it.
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
        changed.wait(lock, [this] { return entered; });
    }
    MultithreadCpuUpdateManager* manager = nullptr;
    std::mutex mutex;
    std::condition_variable changed;
    bool entered = false;
};

TEST(EnlightenUpdateManager, StoppingDuringASolveEndsTheSolveAndItsThreads)
{
    HoldUntilStop limiter;
    auto room = std::make_unique<Room>(1, &limiter);
    // Two systems, so the first task step is followed by a limiter check.
    SystemDescription second = testing::MakeWallAndFloor(MakeGuid(2), 2, 2);
    LoadedSystem loaded(second);
    BaseSystem* system = room->manager->AllocateSystem(&loaded.core, &loaded.workspace, 1);
    ASSERT_TRUE(room->manager->AddSystem(system));
    // The limiter has to exist before the room, so it learns of the manager afterwards. This must
    // come before Update, since the first ShouldStop call dereferences the pointer.
    limiter.manager = room->manager.get();
    room->manager->Update();
    limiter.WaitEntered();
    // Not a race: the worker is held in the limiter and cannot go idle until Stop is called.
    EXPECT_TRUE(room->manager->IsWorkerBusy());
    room->manager->Stop();
    EXPECT_FALSE(room->manager->IsWorkerBusy());
    room->manager->RemoveSystem(second.guid);
    room->manager->FinishPendingWork();
    // Locals are destroyed in reverse order, so loaded would go before room. Resetting here ends
    // the manager while the second system's data is still there.
    room.reset();
}

TEST(EnlightenUpdateManager, InconsistentSystemsAreRefused)
{
    SystemDescription system = testing::MakeWallAndFloor(MakeGuid(3), 2, 2);
    LoadedSystem loaded(system);
    UpdateManagerProperties properties;
    MultithreadCpuUpdateManager manager(properties);
    auto* links = static_cast<Link*>(loaded.core.m_Links.m_Data);
    // The block begins with one LinkRange per cluster and the Link array follows, so this is the
    // first Link after the ranges.
    Link& last = reinterpret_cast<Link*>(reinterpret_cast<LinkRange*>(links) + loaded.core.m_ClusterCount)[0];
    const uint32_t saved = last.cluster;
    last.cluster = 100000;
    EXPECT_EQ(nullptr, manager.AllocateSystem(&loaded.core, &loaded.workspace, 1));
    // Each fault is undone before the next is made, so every refusal has a single cause, and the
    // last allocation shows that the restored data is accepted.
    last.cluster = saved;
    loaded.workspace.m_ClusterCount += 1;
    EXPECT_EQ(nullptr, manager.AllocateSystem(&loaded.core, &loaded.workspace, 1));
    loaded.workspace.m_ClusterCount -= 1;
    BaseSystem* ok = manager.AllocateSystem(&loaded.core, &loaded.workspace, 1);
    EXPECT_NE(nullptr, ok);
    // The system was never added to the manager, so the test deletes it itself.
    delete ok;
}

TEST(EnlightenUpdateManager, ProbesGatherTheBounceOfTheirSystems)
{
    Room room(2);
    ProbeSetDescription probes;
    probes.guid = MakeGuid(7);
    const std::vector<float> positions = {0.3f, 0.3f, 1.0f, 1.0f};
    ComputeProbeLinks(probes, {&room.description}, positions);
    Parsed p {WriteRadProbeSetCore(probes)};
    RadProbeSetCore core {};
    p.Fixed(&core, kRadProbeSetCoreFixedSize);
    for (DataBlock* b : {&core.m_Probes, &core.m_Systems, &core.m_Links, &core.m_Reserved4, &core.m_Reserved16})
        p.Block(*b);
    // Nine coefficients for each of three channels, stored one channel after another: output[0]
    // and output[9] are the first terms of the first two channels.
    std::vector<float> output(27, 0.0f);
    ProbeSet* set = room.manager->AllocateProbeSet(&core, 0, nullptr, output.data(), 1, 9);
    ASSERT_NE(nullptr, set);
    ASSERT_TRUE(room.manager->AddProbeSet(set));
    room.Light(1, 1, 1);
    room.Solve();
    EXPECT_GT(room.manager->GetProbeSetOutputCounter(probes.guid), 0);
    // The DC term: red above green and blue.
    EXPECT_GT(output[0], 0.01f);
    EXPECT_GT(output[0], 2.0f * output[9]);
    // The probe set keeps a reference to core and writes into output. It is removed, and the
    // removal waited for, before the blocks are freed and these locals go out of scope.
    room.manager->RemoveProbeSet(probes.guid);
    room.manager->FinishPendingWork();
    for (DataBlock* b : {&core.m_Probes, &core.m_Systems, &core.m_Links, &core.m_Reserved4, &core.m_Reserved16})
        FreeBlock(*b, "test block");
}

TEST(GeoCore, HalfConversionsKeepDenormalsAndOverflowToInfinity)
{
    EXPECT_EQ(0x3C00, Geo::FloatToHalf(1.0f));
    // The largest finite half is 65504, so a million becomes infinity.
    EXPECT_EQ(0x7C00, Geo::FloatToHalf(1e6f));
    // This is 2 to the power of -24, the smallest denormal half, which sets only the lowest
    // mantissa bit; flushing denormals to zero would lose it.
    EXPECT_EQ(0x0001, Geo::FloatToHalf(5.9604645e-8f));
    EXPECT_FLOAT_EQ(5.9604645e-8f, Geo::HalfToFloat(0x0001));
    EXPECT_FLOAT_EQ(-2.5f, Geo::HalfToFloat(Geo::FloatToHalf(-2.5f)));
}
} // namespace
} // namespace Enlighten
