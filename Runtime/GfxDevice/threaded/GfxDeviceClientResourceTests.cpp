// The threaded device client's resources: buffer writes, platform surfaces, compute programs,
// display lists, the surface records, back buffers and native render passes.
#include "Runtime/GfxDevice/threaded/GfxDeviceClientTesting.h"

namespace gfx_client_tests
{
// Runs a GfxDeviceClient on top of a fake device that logs the calls it receives, then compares
// that log and the client's own answers with what is expected. Several tests run the same calls
// once directly and once through the worker thread and expect the same result. What the render
// thread fills in, such as real surfaces and log entries, is read after FinishRenderingAndWait or
// after the client is gone, since replay may lag behind the calls. Fake devices are declared
// before their client, so they outlive it.
TEST(GfxDeviceClientTests, AWholeBufferStagesAndAnEmptyWriteSendsNothing)
{
    RecordingDevice device;
    {
        GfxDeviceClient client(&device, true, kTestRing);
        client.StartWorkerThread();
        GfxBufferDesc desc;
        desc.size = 40;
        GfxBuffer* buffer = client.CreateBuffer(desc, nullptr);
        // Offset 0 with size 0 asks for the whole buffer, so the block returned has room for all
        // 40 bytes of the description.
        uint8_t* whole = static_cast<uint8_t*>(client.BeginBufferWrite(buffer, 0, 0));
        ASSERT_NE(nullptr, whole);
        memset(whole, 0x33, 40);
        client.EndBufferWrite(buffer, 40);
        ASSERT_NE(nullptr, client.BeginBufferWrite(buffer, 8, 8));
        // Ending with 0 bytes written drops the write: the block was handed out, yet neither its
        // begin nor its end may reach the device.
        client.EndBufferWrite(buffer, 0);
        // Without data the update is sent but not published on its own.
        client.UpdateBuffer(buffer, nullptr, 0);
        client.DeleteBuffer(buffer);
        client.FinishRenderingAndWait();
    }
    std::vector<std::string> writes;
    // Entries are cut at the first space, which leaves the call names and their order to compare.
    for (const std::string& entry : device.Log())
        if (entry.find("BufferWrite") != std::string::npos || entry.rfind("UpdateBuffer", 0) == 0)
            writes.push_back(entry.substr(0, entry.find(' ')));
    // One begin and end pair stands for the whole-buffer write, and the last entry for the update
    // without data. A second pair would mean that the empty write had been sent.
    EXPECT_EQ((std::vector<std::string> {"BeginBufferWrite", "EndBufferWrite", "UpdateBuffer"}), writes);
    bool sawWhole = false;
    // The request for size 0 must arrive as offset 0 and size 40. The bytes in this entry are
    // forty zeros, not the 0x33 pattern.
    for (const std::string& entry : device.Log())
        sawWhole = sawWhole || entry == "BeginBufferWrite buffer " + Bytes(std::vector<uint8_t>(40, 0).data(), 40) + " 0 40";
    EXPECT_TRUE(sawWhole);
}

// The client hands out a block for illegal ranges too; the range is checked against the real
// buffer during replay, where the write is dropped and an error logged.
TEST(GfxDeviceClientTests, AWriteOutsideTheRealBufferIsReportedOnTheRenderThreadAndWritesNothing)
{
    struct Case
    {
        size_t offset, size;
        bool legal;
    };
    // The buffer has 40 bytes. 39+1 just fits and 36+8 ends at 44. With 41 and 41 the offset is
    // already past the end, so an unsigned 40-41 would wrap to a huge remainder. 0xFFFFFFF0+32
    // wraps to 16 in 32 bits, which would look legal.
    const Case cases[] = {{0, 40, true}, {8, 32, true}, {39, 1, true}, {36, 8, false}, {41, 41, false}, {0, 41, false},
        {size_t(0xFFFFFFF0u), 32, false}};
    for (const Case& c : cases)
    {
        // Made anew for each case, so a message from one case cannot count in the next.
        LoggedErrors errors;
        RecordingDevice device;
        {
            GfxDeviceClient client(&device, true, kTestRing);
            client.StartWorkerThread();
            GfxBufferDesc desc;
            desc.size = 40;
            GfxBuffer* buffer = client.CreateBuffer(desc, nullptr);
            uint8_t* block = static_cast<uint8_t*>(client.BeginBufferWrite(buffer, c.offset, c.size));
            // Not null even for an illegal range, so the caller can fill the block as usual and
            // the memset below stays within it.
            ASSERT_NE(nullptr, block);
            memset(block, 0x5A, c.size);
            client.EndBufferWrite(buffer, c.size);
            // A marker behind the write: its entry in the log shows that replay carried on in step
            // after a rejected write.
            client.SetDeviceWord(3);
            client.DeleteBuffer(buffer);
            client.FinishRenderingAndWait();
        }
        // One begin entry is expected for a legal range and none for an illegal one, so a write
        // that was both reported and carried out would fail here.
        int writes = 0;
        bool replayGoesOn = false;
        for (const std::string& entry : device.Log())
        {
            writes += entry.rfind("BeginBufferWrite", 0) == 0 ? 1 : 0;
            replayGoesOn = replayGoesOn || entry == "SetDeviceWord 3";
        }
        EXPECT_EQ(c.legal ? 1 : 0, writes) << c.offset << "+" << c.size;
        EXPECT_TRUE(replayGoesOn);
        // The messages can be added from the render thread, so they are read under their mutex.
        std::lock_guard<std::mutex> lock(errors.mutex);
        EXPECT_EQ(c.legal ? std::vector<std::string>() : std::vector<std::string> {"Illegal offset/size in BeginBufferWrite()"},
            errors.messages)
            << c.offset << "+" << c.size;
    }
}

// Covers colour and depth surfaces, each accepted and refused. The client returns true in all four
// cases, and a refusal shows up later as a flag on both the client's record and the real surface.
TEST(GfxDeviceClientTests, APlatformSurfaceTheRenderThreadCannotCreateIsMarkedOnBothRecords)
{
    // The client answers before the render thread tries: the failure can only be left on the records.
    class RefusingDevice : public RecordingDevice
    {
    public:
        bool refuse = false;
        bool CreateColorRenderSurfacePlatform(RenderSurfaceBase*, int) override { return !refuse; }
        bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase*, int) override { return !refuse; }
    };
    struct Case
    {
        bool color, refuse;
    };
    const Case cases[] = {{true, false}, {true, true}, {false, false}, {false, true}};
    for (const Case& c : cases)
    {
        RefusingDevice device;
        // Set before the client exists, so the render thread does not read the switch while it
        // changes.
        device.refuse = c.refuse;
        GfxDeviceClient client(&device, true, kTestRing);
        client.StartWorkerThread();
        RenderSurfaceBase* surface = client.AllocRenderSurface(c.color);
        // A starting bit that has to survive, which shows that a failure adds its flag instead of
        // replacing the others.
        surface->flags = 0x100;
        if (c.color)
            EXPECT_TRUE(client.CreateColorRenderSurfacePlatform(surface, 3));
        else
            EXPECT_TRUE(client.CreateDepthRenderSurfacePlatform(surface, 3));
        // The flags and realSurface are written during replay; reading them before this wait would
        // race with the render thread.
        client.FinishRenderingAndWait();
        const RenderSurfaceBase* real = static_cast<ClientRenderSurface*>(surface)->realSurface;
        ASSERT_NE(nullptr, real);
        // A refusal adds 0x40 to the 0x100 set above, giving 0x140; a success leaves 0x100.
        const uint32_t expected = c.refuse ? 0x140u : 0x100u;
        EXPECT_EQ(expected, surface->flags) << c.color << c.refuse;
        EXPECT_EQ(expected, real->flags) << c.color << c.refuse;
        client.DeallocRenderSurface(surface);
        client.FinishRenderingAndWait();
    }
}

// The client's handle is a box, so each call has to unwrap it before the device sees it. The same
// sequence runs directly and threaded and must give the same log.
TEST(GfxDeviceClientTests, AComputeProgramHandleReachesTheRealProgramInBothModes)
{
    // Records every compute call with the program it was given.
    class ComputeDevice : public RecordingDevice
    {
    public:
        ComputeProgram* CreateComputeProgram(const uint8_t* code, int size) override
        {
            Record("Create " + std::string(reinterpret_cast<const char*>(code), size_t(size)));
            // The returned pointer is the address of one of two ints, picked by the code size, and
            // serves as an identity that is not dereferenced. The 7 bytes used below give
            // programs[1], logged as "odd".
            return reinterpret_cast<ComputeProgram*>(&programs[size % 2]);
        }
        void DestroyComputeProgram(ComputeProgram*& program) override
        {
            // The name is taken before the pointer is cleared; afterwards it would read as
            // "other".
            Record("Destroy " + Name(program));
            program = nullptr;
        }
        void ResolveComputeProgramResources(ComputeProgram* program, ComputeKernelResources& resources, void* first,
            void* second, bool flag) override
        {
            // The last digit tells whether the resources reference and the second pointer are the
            // same address. The test passes one array as both, so 1 shows that the two arguments
            // arrived unchanged.
            Record("Resolve " + Name(program) + " " + std::to_string(flag) + " " +
                   std::to_string(static_cast<const void*>(&resources) == second));
            *static_cast<int*>(first) = 77;
        }
        void PrepareComputeDispatch(ComputeProgram* program) override { Record("Prepare " + Name(program)); }
        void DispatchComputeProgram(ComputeProgram* program, int x, int y, int z) override
        {
            Record("Dispatch " + Name(program) + " " + Words({x, y, z}));
        }
        void DispatchComputeProgramIndirect(ComputeProgram* program, ComputeBufferID buffer, uint32_t offset) override
        {
            Record("Indirect " + Name(program) + " " + Words({int(buffer.m_ID), int(offset)}));
        }
        // Turns a pointer into a stable word for the log. A box passed on without being unwrapped
        // would come out as "other".
        std::string Name(ComputeProgram* program) const
        {
            return program == reinterpret_cast<const ComputeProgram*>(&programs[0])   ? "even"
                   : program == reinterpret_cast<const ComputeProgram*>(&programs[1]) ? "odd"
                                                                                      : "other";
        }
        int programs[2] = {};
    };
    for (const bool threaded : {false, true})
    {
        ComputeDevice device;
        {
            GfxDeviceClient client(&device, threaded, kTestRing);
            if (threaded)
                client.StartWorkerThread();
            const uint8_t code[] = {'k', 'e', 'r', 'n', 'e', 'l', '!'};
            ComputeProgram* program = client.CreateComputeProgram(code, int(sizeof(code)));
            ASSERT_NE(nullptr, program);
            // The caller reads what the resolve filled in as soon as the call returns.
            int resolved = 0;
            // Raw aligned bytes pass for the resources object, which works because the fake device
            // uses nothing but its address.
            alignas(8) uint8_t resources[8] = {};
            client.ResolveComputeProgramResources(program, *reinterpret_cast<ComputeKernelResources*>(resources), &resolved,
                resources, true);
            // Read without a FinishRenderingAndWait, so the 77 can be there in threaded mode just
            // because the resolve itself blocks.
            EXPECT_EQ(77, resolved) << threaded;
            client.PrepareComputeDispatch(program);
            client.DispatchComputeProgram(program, 8, 4, 1);
            client.DispatchComputeProgramIndirect(program, ComputeBufferID(12), 16);
            // A null handle must be ignored: the dispatch of 1, 1, 1 and the destroy that use it
            // have no entries in the expected log.
            ComputeProgram* none = nullptr;
            client.DispatchComputeProgram(none, 1, 1, 1);
            client.DestroyComputeProgram(none);
            client.DestroyComputeProgram(program);
            // The handle is null as soon as the call returns, also in threaded mode, where the
            // real program may not be destroyed yet.
            EXPECT_EQ(nullptr, program);
            client.FinishRenderingAndWait();
        }
        std::vector<std::string> compute;
        for (const std::string& entry : device.Log())
            if (entry.rfind("Create", 0) == 0 || entry.rfind("Destroy", 0) == 0 || entry.rfind("Prepare", 0) == 0 || entry.rfind("Resolve", 0) == 0 ||
                entry.rfind("Dispatch", 0) == 0 || entry.rfind("Indirect", 0) == 0)
                compute.push_back(entry);
        // "Create kernel!" shows that the code bytes survived the trip. One dispatch, one indirect
        // call and one destroy remain, in the order they were made.
        const std::vector<std::string> expected = {"Create kernel!", "Resolve odd 1 1", "Prepare odd", "Dispatch odd " + Words({8, 4, 1}),
            "Indirect odd " + Words({12, 16}), "Destroy odd"};
        EXPECT_EQ(expected, compute) << threaded;
    }
}

TEST(GfxDeviceClientTests, BufferWrappersLeftAtShutdownAreFreedWithTheClient)
{
    // The leak checker of the sanitizer build fails the run if a wrapper outlives its client.
    RecordingDevice device;
    GfxBuffer* real = nullptr;
    {
        GfxDeviceClient client(&device, true, kTestRing);
        client.StartWorkerThread();
        GfxBufferDesc desc;
        desc.size = 16;
        GfxBuffer* buffer = client.CreateBuffer(desc, nullptr);
        // The write is begun and not ended, and the buffer is not deleted, so both the wrapper and
        // its open write are left for the client's destructor.
        client.BeginBufferWrite(buffer, 0, 0);
        client.FinishRenderingAndWait();
        // Taken while the wrapper still exists, and after the wait, because the real buffer is
        // created on the render thread.
        real = RealBuffer(buffer);
        EXPECT_FALSE(client.GetBufferList().empty());
    }
    ASSERT_NE(nullptr, real);
    // The client frees its wrapper but not the real buffer, so the test hands that one back to the
    // device itself.
    device.DeleteBuffer(real);
}

// Records one sequence, calls the list twice around a marker and compares the log with the same
// sequence run straight on a device.
TEST(GfxDeviceClientTests, DisplayListsReplayWhatTheyRecordedEachTimeTheyAreCalled)
{
    // Enough matrices that the list's stream grows several times.
    auto recorded = [](GfxDevice& d) {
        d.Clear(1, ColorRGBAf(0.5f, 0, 0, 1), 1.0f, 0);
        d.SetViewport(RectInt {0, 0, 8, 8});
        for (int i = 0; i < 100; ++i)
            d.SetWorldMatrix(TestMatrix(float(i)));
        const GfxTextureParam texture;
        d.SetTextures(0, 1, &texture);
    };
    const std::vector<std::string> once = DirectLog(recorded);
    for (bool threaded : {true, false})
    {
        SCOPED_TRACE(threaded);
        RecordingDevice device;
        {
            GfxDeviceClient client(&device, threaded, kTestRing);
            client.StartWorkerThread();
            ASSERT_TRUE(client.BeginRecording());
            recorded(client);
            GfxDisplayList* list = nullptr;
            ASSERT_TRUE(client.EndRecording(&list));
            ASSERT_NE(nullptr, list);
            list->Call();
            client.SetDeviceWord(3);
            list->Call();
            // Released before the wait, so in threaded mode the second call may still be unplayed;
            // the list has to stay usable until that replay is over.
            list->Release();
            client.FinishRenderingAndWait();
        }
        // The sequence is expected three times for two calls, because recording it also takes
        // effect once. That run and the first call come before the marker, and the second call
        // follows it.
        std::vector<std::string> expected = Repeated(once, 2);
        expected.push_back("SetDeviceWord 3");
        expected.insert(expected.end(), once.begin(), once.end());
        std::vector<std::string> calls;
        // Thread hand-over and finish entries depend on the mode and are not part of the direct
        // log, so they are left out.
        for (const std::string& entry : device.Log())
            if (entry != "ReleaseThreadOwnership" && entry != "AcquireThreadOwnership" && entry != "FinishRenderingAndWait")
                calls.push_back(entry);
        EXPECT_EQ(expected, calls);
    }
}

// A texture upload makes a recording unfit for replay. Its calls must still reach the device once
// and in order, while EndRecording reports failure and gives no list.
TEST(GfxDeviceClientTests, ARecordingThatUploadsTakesEffectOnceAndGivesNoList)
{
    for (bool threaded : {true, false})
    {
        SCOPED_TRACE(threaded);
        RecordingDevice device;
        {
            GfxDeviceClient client(&device, threaded, kTestRing);
            client.StartWorkerThread();
            client.BeginRecording();
            const std::vector<uint8_t> data = Pattern(64, 1);
            client.UploadTexture2D(TextureID(30), 2, data.data(), 64, 4, 4, 4, 1, 0, 0);
            client.SetDeviceWord(8);
            // Starts as a non-null pointer that is no list, so the null check below proves that a
            // failing EndRecording clears it.
            GfxDisplayList* list = reinterpret_cast<GfxDisplayList*>(&device);
            EXPECT_FALSE(client.EndRecording(&list));
            EXPECT_EQ(nullptr, list);
            // Recording ends: calls go where they went before.
            client.SetDeviceWord(9);
            client.FinishRenderingAndWait();
            // A threaded client still reports recording once the list has ended, because its calls
            // go to the ring; a direct client reports false.
            EXPECT_EQ(threaded, client.IsRecording());
        }
        std::vector<std::string> calls;
        // Each entry is cut to its name, and a final 8 or 9 is put back to tell the two words
        // apart. This relies on the upload entry not ending in either digit.
        for (const std::string& entry : device.Log())
            if (entry.rfind("UploadTexture2D", 0) == 0 || entry.rfind("SetDeviceWord", 0) == 0)
                calls.push_back(entry.substr(0, entry.find(' ')) + (entry.back() == '8' ? " 8" : entry.back() == '9' ? " 9"
                                                                                                                     : ""));
        EXPECT_EQ((std::vector<std::string> {"UploadTexture2D", "SetDeviceWord 8", "SetDeviceWord 9"}), calls);
    }
}

// Follows a small state per surface through binds, clears, draws and presents. The marks are kept
// by the client itself, so they are checked after each step without waiting for the render thread.
TEST(GfxDeviceClientTests, BoundSurfacesAreMarkedForTheFrameStatistics)
{
    for (const bool threaded : {false, true})
    {
        RecordingDevice device;
        GfxDeviceClient client(&device, threaded, kTestRing);
        client.StartWorkerThread();
        RenderSurfaceBase* a = client.AllocRenderSurface(true);
        RenderSurfaceBase* b = client.AllocRenderSurface(true);
        RenderSurfaceBase* d = client.AllocRenderSurface(false);
        RenderSurfaceBase* back = client.GetBackBufferColorSurface();
        // Binds the given colours in order with an optional depth; a null depth leaves no depth
        // surface bound.
        auto bind = [&](std::initializer_list<RenderSurfaceBase*> colors, RenderSurfaceBase* depth) {
            RenderTargetSetup setup;
            for (RenderSurfaceBase* color : colors)
                setup.color[setup.colorCount++] = color;
            setup.depth = depth;
            client.SetRenderTargets(setup);
        };
        // Gives four digits in the order a, b, d, back buffer, so "2330" means a is 2, b and d are
        // 3 and the back buffer is 0.
        auto marks = [&]() {
            std::string out;
            for (RenderSurfaceBase* surface : {a, b, d, back})
                out += std::to_string(static_cast<ClientRenderSurface*>(surface)->statisticsMark);
            return out;
        };
        struct Step
        {
            const char* what;
            std::function<void()> run;
            const char* marks;
        };
        const ColorRGBAf black(0, 0, 0, 1);
        // The steps build on each other. After statistics begin, a clear turns 0 into 1 for the
        // surfaces it covers: flag 1 marks a and b, flag 4 marks d. A draw sets the bound ones to
        // 2. Rebinding a alone moves b and d from 2 to 3 and leaves a at 2, hence "2330". Ignoring
        // a surface resets it to 0. Presenting, or beginning statistics again, resets the back
        // buffer but leaves a and d at 3.
        const Step steps[] = {
            {"bind a, b, d", [&] { bind({a, b}, d); }, "0000"},
            {"clear without statistics", [&] { client.Clear(7, black, 1.0f, 0); }, "0000"},
            {"draw without statistics", [&] { client.BeforeDrawCall(); }, "0000"},
            {"statistics begin", [&] { client.BeginFrameStats(); }, "0000"},
            {"clear colour", [&] { client.Clear(1, black, 1.0f, 0); }, "1100"},
            {"clear stencil", [&] { client.Clear(4, black, 1.0f, 0); }, "1110"},
            {"draw", [&] { client.BeforeDrawCall(); }, "2220"},
            {"rebind a only", [&] { bind({a}, nullptr); }, "2330"},
            {"ignore the current target", [&] { client.IgnoreNextUnresolveOnCurrentRenderTarget(); }, "0330"},
            {"ignore b", [&] { client.IgnoreNextUnresolveOnRenderSurface(RenderSurfaceHandle(b)); }, "0030"},
            {"ignore nothing", [&] { client.IgnoreNextUnresolveOnRenderSurface(RenderSurfaceHandle()); }, "0030"},
            {"immediate end draws", [&] { client.ImmediateEnd(); }, "2030"},
            {"rebind a and depth d", [&] { bind({a}, d); }, "2030"},
            {"bind the back buffer", [&] { bind({back}, nullptr); }, "3030"},
            {"draw to the back buffer", [&] { client.BeforeDrawCall(); }, "3032"},
            {"present", [&] { client.PresentFrame(); }, "3030"},
            {"draw again", [&] { client.BeforeDrawCall(); }, "3032"},
            {"statistics begin again", [&] { client.BeginFrameStats(); }, "3030"},
        };
        for (const Step& step : steps)
        {
            step.run();
            EXPECT_EQ(step.marks, marks()) << step.what << (threaded ? " threaded" : " direct");
        }
        // Binds the back buffer first, so that none of the three surfaces is a current target when
        // it is released.
        bind({back}, nullptr);
        for (RenderSurfaceBase* surface : {a, b, d})
            client.DeallocRenderSurface(surface);
        client.FinishRenderingAndWait();
    }
}

// The client hands out two fixed back buffer records. This checks that the real surfaces behind
// them change with the context and display, and that copying a description leaves those real
// pointers alone.
TEST(GfxDeviceClientTests, TheBackBufferRecordsFollowTheRealDevicesContextDisplayAndNewSurfaces)
{
    // Each context or display has its own back buffer on the real device.
    class SwitchingDevice : public RecordingDevice
    {
    public:
        RenderSurfaceBase colors[3], depths[3];
        SwitchingDevice()
        {
            for (int i = 0; i < 3; ++i)
            {
                // Widths of 100, 101 and 102 tell the three pairs apart.
                colors[i].width = depths[i].width = 100 + i;
                colors[i].backBuffer = depths[i].backBuffer = true;
                depths[i].color = false;
            }
            // The first pair is in place before the client is built on this device.
            Use(0);
        }
        void Use(int index)
        {
            m_BackBufferColor = &colors[index];
            m_BackBufferDepth = &depths[index];
        }
        void SetActiveContext(void* context) override
        {
            Record("SetActiveContext");
            // The context pointer carries the index itself, so the context made from 1 selects
            // colors[1] and depths[1].
            Use(int(reinterpret_cast<intptr_t>(context)));
        }
        void SetActiveDisplay(int display) override
        {
            Record("SetActiveDisplay " + std::to_string(display));
            Use(display);
        }
        void SetBackBufferColorDepthSurface(RenderSurfaceBase* color, RenderSurfaceBase* depth) override
        {
            // Logs whether the surfaces are the real ones stored in given; a client record passed
            // on without being unwrapped would show as "other".
            Record(std::string("SetBackBufferColorDepthSurface ") + (color == given[0] ? "real" : "other") + " " +
                   (depth == given[1] ? "real" : "other"));
        }
        void CopyRenderSurfaceDesc(RenderSurfaceBase* dst, const RenderSurfaceBase* src) override
        {
            Record(std::string("CopyRenderSurfaceDesc ") + (dst == given[0] ? "real" : "other") + " " +
                   (src == given[1] ? "real" : "other"));
        }
        RenderSurfaceBase* given[2] = {};
        // The arrays are members and are gone by the time the base destructor runs, so its
        // pointers into them are cleared first.
        ~SwitchingDevice() override { m_BackBufferColor = m_BackBufferDepth = nullptr; }
    };
    for (const bool threaded : {false, true})
    {
        SwitchingDevice device;
        GfxDeviceClient client(&device, threaded, kTestRing);
        client.StartWorkerThread();
        const char* mode = threaded ? " threaded" : " direct";
        // Fetched once and used to the end: the records keep their addresses while the real
        // surface behind them changes.
        RenderSurfaceBase* backColor = client.GetBackBufferColorSurface();
        RenderSurfaceBase* backDepth = client.GetBackBufferDepthSurface();
        client.SetActiveContext(reinterpret_cast<void*>(intptr_t(1)));
        // Synchronous: the records follow before the call returns.
        EXPECT_EQ(&device.colors[1], RealSurface(backColor)) << mode;
        EXPECT_EQ(&device.depths[1], RealSurface(backDepth)) << mode;
        client.SetActiveDisplay(2);
        // Unlike the context switch above, the display switch is checked after a wait, since its
        // effect on the records may come with the replay.
        client.FinishRenderingAndWait();
        EXPECT_EQ(&device.colors[2], RealSurface(backColor)) << mode;
        EXPECT_EQ(&device.depths[2], RealSurface(backDepth)) << mode;

        RenderSurfaceBase* color = client.AllocRenderSurface(true);
        RenderSurfaceBase* depth = client.AllocRenderSurface(false);
        color->width = depth->width = 640;
        color->height = depth->height = 360;
        static_cast<ClientRenderSurface*>(color)->statisticsMark = 2;
        // The real surfaces must exist before their addresses are stored for the device to compare
        // with. The device is idle after this wait, so writing to given does not race with it.
        client.FinishRenderingAndWait();
        device.given[0] = RealSurface(color);
        device.given[1] = RealSurface(depth);
        // Copies the size and the statistics mark into the back buffer records during the call.
        // They remain back buffers, one colour and one depth, and keep their own real surfaces.
        client.SetBackBufferColorDepthSurface(color, depth);
        EXPECT_EQ(640, backColor->width) << mode;
        EXPECT_EQ(360, backDepth->height) << mode;
        EXPECT_TRUE(backColor->backBuffer && backDepth->backBuffer) << mode;
        EXPECT_TRUE(backColor->color) << mode;
        EXPECT_FALSE(backDepth->color) << mode;
        EXPECT_EQ(2, static_cast<ClientRenderSurface*>(backColor)->statisticsMark) << mode;
        EXPECT_EQ(&device.colors[2], RealSurface(backColor)) << "the real back buffer stays" << mode;

        // A description copy moves the client's fields and asks the real device for its own.
        RenderSurfaceBase* copy = client.AllocRenderSurface(true);
        client.FinishRenderingAndWait();
        RenderSurfaceBase* const realCopy = RealSurface(copy);
        // Here given means destination and source: the real copy first, then the real surface of
        // the colour record.
        device.given[0] = realCopy;
        device.given[1] = RealSurface(color);
        client.CopyRenderSurfaceDesc(copy, color);
        EXPECT_EQ(640, copy->width) << mode;
        EXPECT_EQ(2, static_cast<ClientRenderSurface*>(copy)->statisticsMark) << mode;
        EXPECT_EQ(realCopy, RealSurface(copy)) << "the real surface is not copied" << mode;
        client.FinishRenderingAndWait();

        std::vector<std::string> log = device.Log();
        log.erase(std::remove(log.begin(), log.end(), "FinishRenderingAndWait"), log.end());
        // One entry per call, with "real real" in both surface calls, shows that the records were
        // unwrapped in either mode.
        const std::vector<std::string> expected = {"SetActiveContext", "SetActiveDisplay 2",
            "SetBackBufferColorDepthSurface real real", "CopyRenderSurfaceDesc real real"};
        std::vector<std::string> surfaceCalls;
        for (const std::string& entry : log)
            if (entry.rfind("SetActive", 0) == 0 || entry.rfind("SetBackBuffer", 0) == 0 || entry.rfind("CopyRender", 0) == 0)
                surfaceCalls.push_back(entry);
        EXPECT_EQ(expected, surfaceCalls) << mode;
        for (RenderSurfaceBase* surface : {color, depth, copy})
            client.DeallocRenderSurface(surface);
        client.FinishRenderingAndWait();
    }
}

// Wraps a surface that the device did not allocate in a client record, then checks how the current
// target size is worked out from the record, the real surface and the dynamic scale. It runs in
// direct mode, so no wait is needed.
TEST(GfxDeviceClientTests, ARecordOfASurfaceMadeOutsideTheDeviceCarriesItsDescriptionAndTargetSize)
{
    RecordingDevice device;
    GfxDeviceClient client(&device, false, kTestRing);
    RenderSurfaceBase outside;
    outside.width = 101;
    outside.height = 40;
    outside.flags = kRenderSurfaceDynamicScale;
    RenderSurfaceBase* record = client.CreateRenderSurfaceRecord();
    ASSERT_NE(nullptr, record);
    // A new record has no real surface; the init call below links it, copies the description and
    // stores the value 9.
    EXPECT_EQ(nullptr, RealSurface(record));
    client.InitRenderSurfaceRecord(&record, &outside, 9);
    EXPECT_EQ(&outside, RealSurface(record));
    EXPECT_EQ(9, static_cast<ClientRenderSurface*>(record)->value);
    EXPECT_EQ(101, record->width);
    EXPECT_EQ(40, client.GetNativeRenderSurfacePointer(record)->height);

    struct Case
    {
        int recordWidth, realWidth;
        uint32_t flags;
        float scale;
        int expected;
    };
    // A record width of 0 falls back to the real width, so 0 and 80 give 80, and two zeros give 0.
    // The scale counts just for surfaces with the dynamic scale flag: 101 at 0.5 gives 51 with it
    // and 101 without. The halves 50.5 and 40.5 become 51 and 41, which rules out truncation.
    const Case cases[] = {
        {101, 0, kRenderSurfaceDynamicScale, 0.5f, 51},
        {101, 0, 0, 0.5f, 101},
        {0, 80, 0, 1.0f, 80},
        {0, 81, kRenderSurfaceDynamicScale, 0.5f, 41},
        {0, 0, 0, 1.0f, 0},
    };
    for (const Case& c : cases)
    {
        // The record is edited after it was linked, so record and real surface can disagree;
        // height takes the same number as width, and both queries share one expected value.
        record->width = c.recordWidth;
        record->height = c.recordWidth;
        record->flags = c.flags;
        outside.width = outside.height = c.realWidth;
        // The scale manager is global, so its factors are put back to 1 after the loop; otherwise
        // later tests would run scaled.
        GetDynamicScaleManager().SetScaleFactors(c.scale, c.scale);
        RenderTargetSetup setup;
        setup.color[0] = record;
        setup.colorCount = 1;
        client.SetRenderTargets(setup);
        EXPECT_EQ(c.expected, client.GetCurrentTargetWidth()) << c.recordWidth << " " << c.realWidth;
        EXPECT_EQ(c.expected, client.GetCurrentTargetHeight()) << c.recordWidth << " " << c.realWidth;
    }
    GetDynamicScaleManager().SetScaleFactors(1.0f, 1.0f);
    // Makes the back buffer the current target, so the record is no longer bound when it is
    // destroyed.
    RenderTargetSetup none;
    none.color[0] = client.GetBackBufferColorSurface();
    none.colorCount = 1;
    client.SetRenderTargets(none);
    // The outside surface is declared after the client and is destroyed before it, so the record
    // has to go while the surface it points to still exists. The call also clears the caller's
    // pointer.
    EXPECT_EQ(0, client.DestroyRenderSurfaceRecord(&record));
    EXPECT_EQ(nullptr, record);
}

// Sends a pass with two sub-passes and three attachments through the client. The device must
// receive the complete description with real surfaces, while the client answers target queries
// from the sub-pass it is in.
TEST(GfxDeviceClientTests, ANativePassTravelsWholeAndItsSubPassAnswersTheTargetQueries)
{
    class PassDevice : public RecordingDevice
    {
    public:
        std::vector<RenderSurfaceBase*> known;
        // Names a surface by its place in known, which holds the real surfaces; a client record
        // that was not unwrapped would give "?".
        std::string Name(const RenderSurfaceBase* surface) const
        {
            for (size_t i = 0; i < known.size(); ++i)
                if (known[i] == surface)
                    return std::to_string(i);
            return "?";
        }
        void BeginRenderPassImpl(const RenderPassSetup& setup) override
        {
            std::string entry = "Begin";
            // Writes a sub-pass as its inputs, its colour attachments and an r for read-only depth
            // in brackets, so the second one below becomes "[i0c1r]".
            for (const RenderPassSubPass& subPass : setup.subPasses)
            {
                entry += " [";
                for (int index : subPass.inputs)
                    entry += "i" + std::to_string(index);
                for (int index : subPass.colorAttachments)
                    entry += "c" + std::to_string(index);
                entry += subPass.readOnlyDepth ? "r]" : "]";
            }
            for (const RenderPassAttachment& attachment : setup.attachments)
                entry += " " + Name(attachment.surface) + ":" + std::to_string(attachment.loadAction) +
                         Floats(attachment.clearValue.color, 1);
            Record(entry + " depth " + std::to_string(setup.depthAttachment));
        }
        // Logs the device's own sub-pass index, which must already have moved on when this is
        // called: the first step logs 1.
        void NextSubPassImpl() override { Record("Next " + std::to_string(GetCurrentSubPass())); }
        void EndRenderPassImpl() override { Record("End"); }
    };
    // The capabilities are global, so the old value is kept here and put back after the loop.
    const bool wasNative = GetGraphicsCaps().hasNativeRenderPasses;
    GetGraphicsCaps().hasNativeRenderPasses = true;
    for (const bool threaded : {false, true})
    {
        PassDevice device;
        GfxDeviceClient client(&device, threaded, kTestRing);
        client.StartWorkerThread();
        const char* mode = threaded ? " threaded" : " direct";
        RenderSurfaceBase* a = client.AllocRenderSurface(true);
        RenderSurfaceBase* b = client.AllocRenderSurface(true);
        RenderSurfaceBase* d = client.AllocRenderSurface(false);
        client.FinishRenderingAndWait();
        // Filled after the wait, when the real surfaces exist; the order a, b, d matches the
        // attachment order below, so names and indices agree.
        device.known = {RealSurface(a), RealSurface(b), RealSurface(d)};
        RenderPassSetup pass;
        pass.subPasses.resize(2);
        pass.subPasses[0].colorAttachments = {0, 1};
        // The second sub-pass reads what the first wrote to attachment 0 and goes on writing to 1,
        // so the two differ in colour count, inputs and depth use.
        pass.subPasses[1].inputs = {0};
        pass.subPasses[1].colorAttachments = {1};
        pass.subPasses[1].readOnlyDepth = true;
        for (RenderSurfaceBase* surface : {a, b, d})
        {
            RenderPassAttachment attachment;
            attachment.surface = surface;
            // Uses the number of attachments so far, before this one is added, so the three get
            // load actions 0, 1, 2 and first clear components 0, 0.25 and 0.5.
            attachment.loadAction = int(pass.attachments.size());
            attachment.clearValue.color[0] = 0.25f * float(pass.attachments.size());
            pass.attachments.push_back(attachment);
        }
        pass.depthAttachment = 2;
        client.BeginRenderPass(pass);
        // Asked straight after the call without a wait, so in threaded mode too the answers have
        // to come from the client's own copy of the pass.
        EXPECT_EQ(2, client.GetActiveRenderTargetCount()) << mode;
        EXPECT_EQ(a, client.GetActiveRenderColorSurface(0)) << mode;
        EXPECT_EQ(b, client.GetActiveRenderColorSurface(1)) << mode;
        EXPECT_EQ(nullptr, client.GetActiveRenderColorSurface(2)) << mode;
        EXPECT_EQ(d, client.GetActiveRenderDepthSurface()) << mode;
        client.NextSubPass();
        EXPECT_EQ(1, client.GetActiveRenderTargetCount()) << mode;
        // Colour index 0 counts within the sub-pass, whose first colour attachment is number 1, so
        // it now gives b instead of a.
        EXPECT_EQ(b, client.GetActiveRenderColorSurface(0)) << mode;
        EXPECT_EQ(nullptr, client.GetActiveRenderColorSurface(1)) << "an index at the sub-pass's count" << mode;
        client.EndRenderPass();
        // Surface a was a target through the pass alone, so once the pass has ended the query must
        // not return it any more.
        EXPECT_NE(a, client.GetActiveRenderColorSurface(0)) << "the mirror answers again" << mode;
        client.FinishRenderingAndWait();
        std::vector<std::string> passCalls;
        // The space after "Begin" keeps out other calls whose names start with the same word.
        for (const std::string& entry : device.Log())
            if (entry.rfind("Begin ", 0) == 0 || entry.rfind("Next", 0) == 0 || entry == "End")
                passCalls.push_back(entry);
        // An attachment reads as name, colon, load action and clear value without a gap:
        // "1:10.250000," is surface 1 with load action 1 and 0.250000.
        const std::vector<std::string> expected = {
            "Begin [c0c1] [i0c1r] 0:00.000000, 1:10.250000, 2:20.500000, depth 2", "Next 1", "End"};
        EXPECT_EQ(expected, passCalls) << mode;
        for (RenderSurfaceBase* surface : {a, b, d})
            client.DeallocRenderSurface(surface);
        client.FinishRenderingAndWait();
    }
    GetGraphicsCaps().hasNativeRenderPasses = wasNative;
}
}
