// The threaded device client's render thread: replay on the worker, synchronous calls, fences,
// frames and presents, codes without an operation, the device handed between threads, a lost
// device and the frame statistics.
#include "Runtime/GfxDevice/threaded/GfxDeviceClientTesting.h"

#include <chrono>
#include <thread>

namespace gfx_client_tests
{
// These tests run a client over a device that logs the calls it gets and the thread of each, then
// compare the log with the expected order. FinishRenderingAndWait serves as the barrier: once it
// returns, the commands before it have been replayed and the log and counters can be compared
// exactly. Where start-up calls would get in the way, a mark taken after such a wait cuts them
// off. Several tests run both with and without the render thread, and others check the worker's
// own state, such as its fences, present signals and read position.
TEST(GfxDeviceClientTests, CommandsReplayOnTheRenderThreadWhichTakesTheDevice)
{
    RecordingDevice device;
    // This thread has to own the device first, so that starting the worker causes a real handover:
    // the first release and acquire in the expected log.
    SetRealGfxDeviceThreadOwnership(pthread_self());
    {
        // The inner scope destroys the client before the checks. Its destructor brings the device
        // back to this thread, which adds the last release and acquire to the log.
        GfxDeviceClient client(&device, true, kTestRing);
        client.StartWorkerThread();
        client.InvalidateState();
        client.FinishRenderingAndWait();
        EXPECT_FALSE(IsRealGfxDeviceThreadOwner());
        // Taken back: the render thread lets go before the main thread takes it.
        client.AcquireThreadOwnership();
        EXPECT_TRUE(IsRealGfxDeviceThreadOwner());
        EXPECT_FALSE(client.GetWorker()->OwnsDevice());
        client.ReleaseThreadOwnership();
        EXPECT_TRUE(client.GetWorker()->OwnsDevice());
        client.SetDeviceWord(5);
        // Waits so that the word set above is replayed before the client goes away.
        client.FinishRenderingAndWait();
    }
    EXPECT_TRUE(IsRealGfxDeviceThreadOwner());
    const std::vector<std::string> log = device.Log();
    const std::vector<pthread_t> threads = device.Threads();
    const std::vector<std::string> expected = {"ReleaseThreadOwnership", "AcquireThreadOwnership", "InvalidateState",
        "FinishRenderingAndWait", "ReleaseThreadOwnership", "AcquireThreadOwnership", "ReleaseThreadOwnership",
        "AcquireThreadOwnership", "SetDeviceWord 5", "FinishRenderingAndWait", "ReleaseThreadOwnership",
        "AcquireThreadOwnership"};
    // An assertion that stops the test, since the loop below indexes onMain by the log's positions
    // and needs the lengths to match.
    ASSERT_EQ(expected, log);
    const pthread_t self = pthread_self();
    // Main lets go, the worker takes it and replays, the worker lets go, main takes it, ...
    const std::vector<bool> onMain = {true, false, false, false, false, true, true, false, false, false, false, true};
    for (size_t i = 0; i < log.size(); ++i)
        EXPECT_EQ(onMain[i], pthread_equal(threads[i], self) != 0) << i << " " << log[i];
}

TEST(GfxDeviceClientTests, SynchronousCallsHandTheirResultsBack)
{
    RecordingDevice device;
    GfxDeviceClient client(&device, true, kTestRing);
    client.StartWorkerThread();

    for (int i = 0; i < 50; ++i)
        client.Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
    client.FinishRenderingAndWait();
    // Safe to read without a further wait: the call above returns only after the render thread has
    // run it, and the 50 clears were in the stream before it.
    EXPECT_TRUE(device.finished.load());
    EXPECT_EQ(50, device.clears.load());

    // Four pixels wide, three high and two bytes each gives 24 bytes in rows of 8. Checking bytes
    // 0 and 23 covers both ends of the image.
    std::vector<uint8_t> pixels(4 * 3 * 2, 0);
    ImageReference image(4, 3, 8, 4, pixels.data());
    EXPECT_TRUE(client.ReadbackImage(image, 1, 2, 4, 3, 0, 0));
    EXPECT_EQ(0x40, pixels[0]);
    EXPECT_EQ(0x42, pixels[23]);
    // A width of zero makes the read fail, and that false has to travel back from the render
    // thread just as the true did.
    EXPECT_FALSE(client.ReadbackImage(image, 1, 2, 0, 3, 0, 0));

    std::vector<uint8_t> shot(2 * 2 * 4, 0);
    EXPECT_TRUE(client.CaptureScreenshot(0, 0, 2, 2, shot.data()));
    EXPECT_EQ(std::vector<uint8_t>(16, 0x7A), shot);

    // The worker starts from a tile of one texel and the device's size comes back.
    int tile[2] = {0, 0};
    client.CreateSparseTexture(tile, TextureID(9), 128, 128, 4, 1);
    EXPECT_EQ(64, tile[0]);
    EXPECT_EQ(32, tile[1]);
    // The call has waited, so its entry is the last in the log. The two ones at its end are the
    // tile size the device was given: the client had replaced the zeros before sending.
    EXPECT_EQ("CreateSparseTexture 9 128,128,4,1,1,1,", device.Log().back());
}

TEST(GfxDeviceClientTests, CpuFencesWaitForTheCommandsBeforeThem)
{
    RecordingDevice device;
    GfxDeviceClient client(&device, true, kTestRing);
    client.StartWorkerThread();
    uint32_t fence = 0;
    for (int round = 1; round <= 20; ++round)
    {
        for (int i = 0; i < 30; ++i)
            client.Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        // Fences count up by one from 1, so in the first round the next fence is 1 while the last
        // one held here is still 0.
        EXPECT_EQ(fence + 1, client.GetNextCPUFence());
        fence = client.InsertCPUFence();
        EXPECT_EQ(uint32_t(round), fence);
        client.WaitOnCPUFence(fence);
        // The equality is exact because the wait covers all clears before the fence and none has
        // been recorded after it: round 3 must show 90.
        EXPECT_EQ(30 * round, device.clears.load());
        // The worker's completed fence may equal the one waited for or be past it, so only the
        // lower bound is a rule.
        EXPECT_LE(fence, client.GetWorker()->GetCompletedFence());
    }
}

TEST(GfxDeviceClientTests, BeginFrameWaitsForThePreviousPresent)
{
    RecordingDevice device;
    GfxDeviceClient client(&device, true, kTestRing);
    client.StartWorkerThread();
    for (int frame = 1; frame <= 10; ++frame)
    {
        // The present of this frame is not recorded yet, so the count compared next cannot run
        // ahead either: 0 in frame 1 and 9 in frame 10.
        client.BeginFrame();
        // At most one frame ahead: the previous frame's present has run.
        EXPECT_EQ(frame - 1, device.presents.load());
        client.Clear(1, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        client.EndFrame();
        client.PresentFrame();
    }
    // The last present has no later BeginFrame to wait for it, so the test waits here before it
    // reads the frame number.
    client.FinishRenderingAndWait();
    EXPECT_EQ(10, client.GetWorker()->GetPresentedFrame());
}

TEST(GfxDeviceClientTests, CodesWithoutAnOperationAreReportedAndReplayGoesOn)
{
    // Declared before the client so that it outlives it, since the render thread reports its
    // errors while the client runs.
    LoggedErrors errors;
    RecordingDevice device;
    {
        GfxDeviceClient client(&device, true, kTestRing);
        client.StartWorkerThread();
        client.SetDeviceWord(1);
        // A named command the worker does not replay, a code with no command, one past the last.
        client.WriteCommand(kGfxCmd_EndGeometryJobFrame);
        // These codes are written without arguments, so the worker can go on at the very next
        // word. Arguments behind an unknown code would be read as further codes.
        client.WriteCommand(GfxCommand(10047));
        client.WriteCommand(GfxCommand(10250));
        client.SetDeviceWord(2);
        client.FinishRenderingAndWait();
    }
    // The log also holds ownership and finish calls, so only the device words are compared. Both
    // must be there, in order, to show that replay went on past the three codes.
    std::vector<std::string> calls;
    for (const std::string& entry : device.Log())
        if (entry.rfind("SetDeviceWord", 0) == 0)
            calls.push_back(entry);
    EXPECT_EQ((std::vector<std::string> {"SetDeviceWord 1", "SetDeviceWord 2"}), calls);
    // The messages come from the render thread, so they are read under the lock. In the expected
    // text 10043 becomes the last command although it was not handled, while 10047 does not: the
    // third message still names 10043.
    std::lock_guard<std::mutex> lock(errors.mutex);
    EXPECT_EQ((std::vector<std::string> {"Gfx command not handled: 10043 (Last command: 10002)",
                  "Gfx command not handled: 10047 (Last command: 10043)", "Gfx command not handled: 10250 (Last command: 10043)"}),
        errors.messages);
}

TEST(GfxDeviceClientTests, AnUnstartedWorkerReplaysTheRingOnTheCallingThread)
{
    RecordingDevice device;
    // The client records as usual, but with no worker thread started its commands stay in the ring
    // until Run is called below.
    GfxDeviceClient client(&device, true, kTestRing);
    client.Clear(2, ColorRGBAf(1, 0, 0, 1), 0.5f, 1);
    client.SetTextureName(TextureID(20), "x");
    // Run keeps reading until it meets a stop. Without one it would wait on this thread for
    // commands that nobody is left to write.
    client.WriteCommand(kGfxCmd_StopStream);
    client.SubmitCommands();
    client.GetWorker()->Run(client.GetCommandQueue());
    // DirectLog makes the same calls on a device without a client, so the check is that recording
    // and replaying change neither the calls nor their order.
    EXPECT_EQ(DirectLog([](GfxDevice& d) {
        d.Clear(2, ColorRGBAf(1, 0, 0, 1), 0.5f, 1);
        d.SetTextureName(TextureID(20), "x");
    }),
        device.Log());
}

TEST(GfxDeviceClientTests, ALostDeviceRecoversOnTheCallingThreadWhileTheRenderThreadHoldsNothing)
{
    RecordingDevice device;
    GfxDeviceClient client(&device, true, kTestRing);
    client.StartWorkerThread();
    const pthread_t self = pthread_self();
    // Calls from `from` on, each with whether it ran on this thread.
    auto callsFrom = [&](size_t from) {
        // The two lists run in parallel: entry i of one is the thread that made call i of the
        // other.
        const std::vector<std::string> log = device.Log();
        const std::vector<pthread_t> threads = device.Threads();
        std::vector<std::string> out;
        for (size_t i = from; i < log.size(); ++i)
            out.push_back((pthread_equal(threads[i], self) != 0 ? "main " : "render ") + log[i]);
        return out;
    };
    EXPECT_TRUE(client.HandleInvalidState()) << "a valid device needs nothing";
    client.FinishRenderingAndWait();
    size_t mark = device.Log().size();

    // The frame is left open on purpose, so that recovery has to close it and begin another.
    client.BeginFrame();
    device.valid.store(false);
    EXPECT_FALSE(client.IsValidState()) << "the real device answers at once";
    EXPECT_TRUE(client.HandleInvalidState());
    EXPECT_TRUE(client.IsInsideFrame()) << "a frame was open: a new one begins";
    client.FinishRenderingAndWait();
    // The frame is ended on the render thread while that still owns the device. Then the device
    // moves to this thread for the recovery and back again, and only after that does the new frame
    // begin, so no call runs on a thread that does not own it.
    EXPECT_EQ((std::vector<std::string> {"render BeginFrame", "render EndFrame", "render ReleaseThreadOwnership",
                  "main AcquireThreadOwnership", "main HandleInvalidState", "main ReleaseThreadOwnership",
                  "render AcquireThreadOwnership", "render BeginFrame", "render FinishRenderingAndWait"}),
        callsFrom(mark));
    EXPECT_TRUE(client.GetWorker()->OwnsDevice());

    // A device that cannot be used: the frame is over and the caller skips it; the render
    // thread goes on replaying.
    mark = device.Log().size();
    device.usable.store(false);
    // The frame begun by the recovery above is still open, so this one starts with EndFrame as
    // well. No BeginFrame follows, because the device could not be brought back.
    EXPECT_FALSE(client.HandleInvalidState());
    EXPECT_FALSE(client.IsInsideFrame());
    // Shows that the failed recovery gave the device back to the render thread: this word must be
    // replayed there.
    client.SetDeviceWord(4);
    client.FinishRenderingAndWait();
    EXPECT_EQ((std::vector<std::string> {"render EndFrame", "render ReleaseThreadOwnership", "main AcquireThreadOwnership",
                  "main HandleInvalidState", "main ReleaseThreadOwnership", "render AcquireThreadOwnership",
                  "render SetDeviceWord 4", "render FinishRenderingAndWait"}),
        callsFrom(mark));
}

TEST(GfxDeviceClientTests, WhileThisThreadHoldsTheDeviceCallsReachItDirectlyAndNestedPairsHandOverOnce)
{
    RecordingDevice device;
    GfxDeviceClient client(&device, true, kTestRing);
    client.StartWorkerThread();
    client.FinishRenderingAndWait();
    const size_t mark = device.Log().size();
    // Only the outermost acquire moves the device. The second one just adds a level, so two
    // releases are needed before the render thread gets it back.
    client.AcquireThreadOwnership();
    client.AcquireThreadOwnership();
    EXPECT_TRUE(client.IsDeviceOwnedHere());
    EXPECT_FALSE(client.IsRecording());
    // Not recorded while the device is held here: it runs at once on this thread, as the third
    // entry of onMain requires.
    client.SetDeviceWord(6);
    client.ReleaseThreadOwnership();
    EXPECT_TRUE(client.IsDeviceOwnedHere()) << "the inner release keeps the device here";
    client.SetDeviceWord(7);
    client.ReleaseThreadOwnership();
    EXPECT_FALSE(client.IsDeviceOwnedHere());
    EXPECT_TRUE(client.IsRecording());
    // A third release for two acquires. If it lowered a count below zero or handed over again, the
    // checks below would see the wrong owner or extra entries in the log.
    client.ReleaseThreadOwnership();
    EXPECT_TRUE(client.GetWorker()->OwnsDevice()) << "a release without an acquire does nothing";
    client.SetDeviceWord(8);
    client.FinishRenderingAndWait();
    const std::vector<std::string> log = device.Log();
    const std::vector<pthread_t> threads = device.Threads();
    const std::vector<std::string> expected = {"ReleaseThreadOwnership", "AcquireThreadOwnership", "SetDeviceWord 6",
        "SetDeviceWord 7", "ReleaseThreadOwnership", "AcquireThreadOwnership", "SetDeviceWord 8", "FinishRenderingAndWait"};
    // One release and acquire in each direction, although acquire was called twice and release
    // three times.
    ASSERT_EQ(expected, std::vector<std::string>(log.begin() + long(mark), log.end()));
    const std::vector<bool> onMain = {false, true, true, true, true, false, false, false};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(onMain[i], pthread_equal(threads[mark + i], pthread_self()) != 0) << expected[i];
}

TEST(GfxDeviceClientTests, FrameStatisticsReachTheRealDeviceAndSynchronisingReadsTheLastFinishedFrame)
{
    // Draws counted by the real device only: the client learns them by synchronising.
    class CountingDevice : public RecordingDevice
    {
    public:
        void ResetFrameStats() override { Record("ResetFrameStats"); }
        void BeginFrameStats() override { Record("BeginFrameStats"); }
        void EndFrameStats() override
        {
            Record("EndFrameStats");
            // Added on the real device's side alone, so the client can show 7 draws only if the
            // statistics were brought over.
            GetFrameStats().counters[FrameStats::kDrawCalls] += 7;
        }
        void SaveDrawStats() override { Record("SaveDrawStats"); }
        void RestoreDrawStats() override { Record("RestoreDrawStats"); }
        void SynchronizeStats() override { Record("SynchronizeStats"); }
    };
    // Run directly first and then with the render thread, as the moment at which the numbers
    // become visible differs between the two.
    for (const bool threaded : {false, true})
    {
        CountingDevice device;
        GfxDeviceClient client(&device, threaded, kTestRing);
        client.StartWorkerThread();
        client.FinishRenderingAndWait();
        const size_t mark = device.Log().size();
        client.ResetFrameStats();
        client.BeginFrameStats();
        EXPECT_TRUE(client.GetFrameStats().timerRunning) << threaded;
        client.EndFrameStats();
        EXPECT_FALSE(client.GetFrameStats().timerRunning) << threaded;
        client.SaveDrawStats();
        client.RestoreDrawStats();
        client.SynchronizeStats();
        // With the render thread the first answer is the snapshot taken before this frame.
        const uint64_t first = client.GetFrameStats().counters[FrameStats::kDrawCalls];
        // Lets the render thread replay the first SynchronizeStats, which makes this frame's
        // numbers ready for the next one to pick up. That is why the threaded client answers 0
        // first and 7 afterwards, while the direct one answers 7 both times.
        client.FinishRenderingAndWait();
        client.SynchronizeStats();
        EXPECT_EQ(threaded ? 0u : 7u, first) << threaded;
        EXPECT_EQ(7u, client.GetFrameStats().counters[FrameStats::kDrawCalls]) << threaded;
        client.FinishRenderingAndWait();
        const std::vector<std::string> log = device.Log();
        std::vector<std::string> expected = {"ResetFrameStats", "BeginFrameStats", "EndFrameStats", "SaveDrawStats",
            "RestoreDrawStats"};
        // Only the threaded client passes SynchronizeStats on to the device, once for each of the
        // two calls above.
        if (threaded)
            expected.insert(expected.end(), {"SynchronizeStats", "SynchronizeStats"});
        expected.push_back("FinishRenderingAndWait");
        std::vector<std::string> got(log.begin() + long(mark), log.end());
        // Takes the waits out wherever they fell and puts a single one back at the end, so the
        // comparison depends on the statistics calls and not on where the test waited.
        got.erase(std::remove(got.begin(), got.end(), "FinishRenderingAndWait"), got.end());
        got.push_back("FinishRenderingAndWait");
        EXPECT_EQ(expected, got) << threaded;
    }
}

TEST(GfxDeviceClientTests, TheRenderThreadsFrameTimeLeavesOutItsWaitForCommands)
{
    RecordingDevice device;
    GfxDeviceClient client(&device, true, kTestRing);
    client.StartWorkerThread();
    client.FinishRenderingAndWait();
    client.BeginFrameStats();
    // Sends the begin off now, so that the render thread starts its timing before the sleep and
    // spends the sleep waiting inside the measured frame.
    client.SubmitCommands();
    // The render thread has nothing to replay meanwhile: it sleeps waiting for commands.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    client.EndFrameStats();
    client.FinishRenderingAndWait();
    const double frameTime = device.GetFrameStats().accumulatedTime;
    // The limit is half of the sleep: had the wait been counted, the time would be at least 0.2
    // seconds.
    EXPECT_LT(frameTime, 0.1);
    // The wait is subtracted from the measured span, so a result slightly under zero is allowed
    // for.
    EXPECT_GT(frameTime, -0.01);
}

TEST(GfxDeviceClientTests, TheStereoValueIsTheRealDevicesAsOfTheLastBeginFrame)
{
    class StereoDevice : public RecordingDevice
    {
    public:
        int GetStereoValue() const override { return value.load(); }
        // Atomic because the test changes it while the render thread may be reading it.
        std::atomic<int> value {3};
    };
    for (const bool threaded : {false, true})
    {
        StereoDevice device;
        GfxDeviceClient client(&device, threaded, kTestRing);
        client.StartWorkerThread();
        EXPECT_EQ(3, client.GetStereoValue()) << threaded;
        device.value = 5;
        // The device already says 5, but the client keeps the value it took earlier until a frame
        // begins. Callers therefore see one value for the whole frame, in both modes.
        EXPECT_EQ(3, client.GetStereoValue()) << threaded;
        client.BeginFrame();
        EXPECT_EQ(5, client.GetStereoValue()) << threaded;
        client.EndFrame();
        client.FinishRenderingAndWait();
    }
}

TEST(GfxDeviceClientTests, TheWorkerReleasesReadSpaceEvery64CommandsAndAtAListsEnd)
{
    class PeekedStream : public ThreadedStreamBuffer
    {
    public:
        using ThreadedStreamBuffer::ThreadedStreamBuffer;
        // Gives the test the read position as the writing side would see it, which the base class
        // does not make public.
        uint32_t Published() const { return m_PublishedReadPosition.load(); }
    };
    // Each command takes two words, its code and its value, so 8 bytes.
    const auto deviceWords = [](int count) {
        std::vector<int32_t> words;
        for (int i = 0; i < count; ++i)
            words.insert(words.end(), {kGfxCmd_SetDeviceWord, i});
        return words;
    };
    struct Case
    {
        const char* name;
        std::vector<int32_t> words;
        uint32_t published;
        size_t replayed;
    };
    // The stop counts as a command too. With 62 words set it is the 63rd and nothing is released.
    // With 63 it is the 64th, so 63 * 8 + 4 = 508 bytes are released, the stop included. With 64
    // the release comes before it, at 64 * 8 = 512. A list's end releases its 4 bytes at once,
    // whatever the count.
    std::vector<Case> cases = {
        {"a stop alone", {kGfxCmd_StopStream}, 0, 0},
        {"an empty list's end", {kGfxCmd_DisplayListEnd}, 4, 0},
        {"a null nested stream", {kGfxCmd_NestedStream, 0, 0, kGfxCmd_StopStream}, 0, 0},
        {"63 commands", deviceWords(62), 0, 62},
        {"64 commands", deviceWords(63), 63 * 8 + 4, 63},
        {"65 commands", deviceWords(64), 64 * 8, 64},
    };
    // The first three cases carry their own end. The ones built by deviceWords need a stop added,
    // or Run would read past their last command.
    for (size_t i = 3; i < cases.size(); ++i)
        cases[i].words.push_back(kGfxCmd_StopStream);
    for (const Case& c : cases)
    {
        RecordingDevice device;
        GfxDeviceWorker worker(nullptr);
        worker.SetRealDevice(&device);
        // The stream is laid over the case's own words, which have to stay in place until Run
        // returns.
        PeekedStream stream(c.words.data(), uint32_t(c.words.size() * sizeof(int32_t)));
        worker.Run(&stream);
        EXPECT_EQ(c.published, stream.Published()) << c.name;
        EXPECT_EQ(c.replayed, device.Log().size()) << c.name;
    }
}

TEST(GfxDeviceClientTests, AProgramAskedForOnTheRenderThreadIsMadeThereAtOnce)
{
    class ProgramDevice : public RecordingDevice
    {
    public:
        // Returning null is enough, since the test looks only at the thread on which the call
        // arrives.
        GpuProgram* CreateGpuProgram(int type, const GpuProgramSource&, CreateGpuProgramOutput&) override
        {
            Record("CreateGpuProgram " + std::to_string(type));
            return nullptr;
        }
        void IssuePluginEventCallback(void (*callback)(int), int eventId) override { callback(eventId); }
    };
    // Static because the callback below is passed as a plain function pointer, so its lambda
    // cannot capture the client.
    static GfxDeviceClient* s_Client = nullptr;
    ProgramDevice device;
    GfxDeviceClient client(&device, true, kTestRing);
    s_Client = &client;
    client.StartWorkerThread();
    // A plug-in event replayed on the render thread, which owns the device, asks for a program.
    client.IssuePluginEventCallback(
        [](int type) {
            GpuProgramSource source;
            CreateGpuProgramOutput output;
            // Called from the render thread itself. If the client queued this and waited, the
            // thread would be waiting for a command that only it can replay, so the call has to
            // reach the device directly.
            s_Client->CreateGpuProgram(type, source, output);
        },
        7);
    client.FinishRenderingAndWait();
    const std::vector<std::string> log = device.Log();
    const auto made = std::find(log.begin(), log.end(), "CreateGpuProgram 7");
    // Has to stop the test on failure, because the position found is used as an index into the
    // threads next.
    ASSERT_NE(log.end(), made);
    EXPECT_EQ(0, pthread_equal(device.Threads()[size_t(made - log.begin())], pthread_self()));
    // The client is about to be destroyed, and the static pointer would outlive it.
    s_Client = nullptr;
}

TEST(GfxDeviceClientTests, RedundantCallsAndAnEndWithoutABeginWriteNothing)
{
    for (const bool threaded : {false, true})
    {
        RecordingDevice device;
        GfxDeviceClient client(&device, threaded, kTestRing);
        client.StartWorkerThread();
        client.FinishRenderingAndWait();
        const size_t mark = device.Log().size();
        // No frame is open yet, so this must leave no trace in the log.
        client.EndFrame();
        // The first call must differ from the client's starting value to get through, and the
        // second repeats it and is dropped. The two stereo setters below follow the same pattern.
        client.SetInvertProjectionMatrix(true);
        client.SetInvertProjectionMatrix(true);
        client.SetSinglePassStereoEyeMask(1);
        client.SetSinglePassStereoEyeMask(1);
        client.SetSinglePassStereo(2);
        client.SetSinglePassStereo(2);
        client.BeginFrame();
        client.EndFrame();
        client.EndFrame();
        client.FinishRenderingAndWait();
        const std::vector<std::string> log = device.Log();
        // Six entries are left of eleven calls: one for each setter, one begin, one end and the
        // final wait.
        const std::vector<std::string> expected = {"SetInvertProjectionMatrix 1", "SetSinglePassStereoEyeMask 1",
            "SetSinglePassStereo 2", "BeginFrame", "EndFrame", "FinishRenderingAndWait"};
        std::vector<std::string> got(log.begin() + long(mark), log.end());
        EXPECT_EQ(expected, got) << (threaded ? "threaded" : "direct");
    }
}

TEST(GfxDeviceClientTests, WaitingOnAFenceNeverInsertedIsReportedAndDoesNotBlock)
{
    RecordingDevice device;
    GfxDeviceClient client(&device, true, kTestRing);
    client.StartWorkerThread();
    const uint32_t fence = client.InsertCPUFence();
    // Collects errors from here on, so whatever was logged during start-up does not count.
    LoggedErrors errors;
    // No command in the stream will ever complete this fence, so a real wait would hang the test.
    // The client has to compare it with the fences it has handed out.
    client.WaitOnCPUFence(fence + 1);
    client.WaitOnCPUFence(fence + 1000);
    client.WaitOnCPUFence(fence);
    // Zero lies below the first fence, 1, so it counts as passed and is not reported.
    client.WaitOnCPUFence(0);
    EXPECT_LE(fence, client.GetWorker()->GetCompletedFence());
    std::lock_guard<std::mutex> lock(errors.mutex);
    // Exactly two messages: one for each fence that was never inserted, none for the valid one or
    // for zero.
    EXPECT_EQ(std::vector<std::string>(2, "CPU fence is invalid or very old!"), errors.messages);
}

TEST(GfxDeviceClientTests, PresentsWithoutAFrameBetweenThemSignalOnceSoEachBeginFrameWaitsForItsPresent)
{
    RecordingDevice device;
    GfxDeviceClient client(&device, true, kTestRing);
    client.StartWorkerThread();
    client.PresentFrame();
    client.PresentFrame();
    client.FinishRenderingAndWait();
    // The second present has no frame before it, so it adds no signal. The one signal left is
    // taken by the first BeginFrame in the loop.
    EXPECT_EQ(1, client.GetWorker()->GetPresentSignalCount());
    for (int frame = 1; frame <= 3; ++frame)
    {
        client.BeginFrame();
        client.EndFrame();
        client.PresentFrame();
        // A second present in the same frame, made through the other call, which must not signal
        // again either.
        client.PresentFrameWithValue(frame);
    }
    // Takes the signal of the third frame. Together with the three in the loop that makes four
    // waits, matching the four signals.
    client.BeginFrame();
    client.FinishRenderingAndWait();
    // One signal per wait: nothing is left over for a later frame to run ahead on.
    EXPECT_EQ(4, client.GetWorker()->GetPresentSignalCount());
    // Every present still reaches the device, signal or not: 2 before the loop and 2 in each of 3
    // frames.
    EXPECT_EQ(8, device.presents.load());
}
}
