// The threaded device's command stream and its replay: every call the client records reaches the
// real device with the same arguments and data, across the ring's wrap, inline and streamed
// blocks, in the threaded and the direct client modes.
#include "Runtime/GfxDevice/threaded/GfxDeviceClientTesting.h"

namespace gfx_client_tests
{
namespace
{
// Both callbacks have empty bodies, because the rows below need only a real function address to
// pass. The address is the same for the direct run and the client runs within one process.
void Nop(int) {}
void NopWithData(int, void*) {}

// States set through the four kinds of state object, made on the first call only.
void UseStateObjects(GfxDevice& d)
{
    GfxBlendState blend;
    blend.alphaToMask = 1;
    const DeviceBlendState* first = d.CreateBlendState(blend);
    // A second creation from an equal description must hand back the same pointer. The call still
    // leaves its own entry in the direct device's log, which is why the sharing test drops one
    // creation before it compares.
    EXPECT_EQ(first, d.CreateBlendState(blend));
    GfxDepthState depth;
    depth.depthFunc = 2;
    GfxStencilState stencil;
    stencil.stencilEnable = 1;
    GfxRasterState raster;
    raster.cullMode = 1;
    d.SetBlendState(first);
    // The creation is an argument, so it runs before the set that uses it. The log therefore holds
    // each creation just ahead of its set, and the sharing test rebuilds its expected order from
    // that pairing.
    d.SetDepthState(d.CreateDepthState(depth));
    d.SetStencilState(d.CreateStencilState(stencil), 9);
    d.SetRasterState(d.CreateRasterState(raster));
    // The description reads through the handle.
    EXPECT_EQ(1, first->sourceState.alphaToMask);
}

// A row's call runs against the direct device once and then many times over one client, so it must
// leave behind no state that would make its next run log something different. The name labels
// failures through SCOPED_TRACE.
struct CommandCase
{
    const char* name;
    std::function<void(GfxDevice&)> call;
};

const std::vector<uint8_t>& KeptBlock()
{
    // Static storage keeps these bytes alive after the row's lambda has returned, so a replay that
    // reads them late through the caller's pointer still finds them. The other rows build their
    // data in locals that die with the call.
    static const std::vector<uint8_t> block = Pattern(3000, 9);
    return block;
}

// One row per kind of command: fixed payloads, bytes, matrices, rectangles, names, and data
// blocks inline, at the inline limit, streamed past it and by reference.
const std::vector<CommandCase>& CommandCases()
{
    static const std::vector<CommandCase> cases = {
        {"no payload", [](GfxDevice& d) { d.InvalidateState(); }},
        {"word", [](GfxDevice& d) { d.SetDeviceWord(-77); }},
        {"clear record", [](GfxDevice& d) { d.Clear(7, ColorRGBAf(0.25f, 0.5f, 0.75f, 1.0f), 0.125f, 3); }},
        {"flag words",
            [](GfxDevice& d) {
                // Of these flags only the projection flip is set back at the end. The others get
                // the same value in each repeat and are still expected in the log every time, so a
                // client that dropped them as redundant would fail here.
                d.SetUserBackfaceMode(true);
                d.SetForceCullMode(2);
                d.SetInvertProjectionMatrix(true);
                d.SetSRGBWrite(true);
                d.SetWireframe(true);
                // Back again, so that the next repeat is not a redundant call, which writes nothing.
                d.SetInvertProjectionMatrix(false);
            }},
        {"byte field", [](GfxDevice& d) { d.SetBackfaceMode(true); }},
        {"matrices",
            [](GfxDevice& d) {
                d.SetWorldMatrix(TestMatrix(1.0f));
                d.SetViewMatrix(TestMatrix(-3.0f));
                d.SetProjectionMatrix(TestMatrix(0.25f));
                d.UpdateViewProjectionMatrix();
            }},
        {"rectangles",
            [](GfxDevice& d) {
                d.SetViewport(RectInt {1, 2, 300, 400});
                d.SetScissorRect(RectInt {5, 6, 7, 8});
                d.DisableScissor();
            }},
        {"two float words", [](GfxDevice& d) { d.SetGlobalDepthBias(1.5f, -2.25f); }},
        {"pointer and word", [](GfxDevice& d) { d.IssuePluginEventCallback(&Nop, 42); }},
        {"pointer and record",
            [](GfxDevice& d) {
                PluginCustomTextureUpdateParams params;
                params.textureID = 17;
                params.userData = 0xBEEF;
                params.width = 5;
                d.UpdateTextureByCallback(&NopWithData, params);
            }},
        {"texture words",
            [](GfxDevice& d) {
                d.CopyTexture(TextureID(11), TextureID(12));
                d.DeleteTexture(TextureID(12));
                d.BlendBarrier();
            }},
        {"names",
            [](GfxDevice& d) {
                d.SetTextureName(TextureID(11), "");
                // With a terminating zero, this name takes 4 bytes and the next one, of 31
                // characters, takes 32.
                d.SetTextureName(TextureID(11), "abc");
                d.SetTextureName(TextureID(13), "a name that takes several words");
            }},
        {"6-byte block",
            [](GfxDevice& d) {
                // Six bytes do not fill a whole number of four-byte words, so the record after
                // this one starts correctly only if writer and reader round the length the same
                // way. The vector is freed when the lambda returns, so a threaded client must have
                // taken the bytes by then.
                const std::vector<uint8_t> data = Pattern(6, 1);
                d.UploadTextureSubData2D(TextureID(11), data.data(), 6, 0, 1, 1, 1, 1, 4);
            }},
        {"sparse tiles",
            [](GfxDevice& d) {
                int tile[2] = {1, 1};
                // The same upload call is made with data, without data and with a block larger
                // than the whole ring, so one command has to record each form in a way the replay
                // can tell apart.
                d.CreateSparseTexture(tile, TextureID(19), 256, 128, 4, 3);
                const std::vector<uint8_t> data = Pattern(64 * 32 * 4, 5);
                d.UploadSparseTextureTile(TextureID(19), 1, 2, 0, data.data(), int(data.size()), 256);
                d.UploadSparseTextureTile(TextureID(19), 3, 0, 1, nullptr, 0, 0);
                const std::vector<uint8_t> streamed = Pattern(kTestRing + 7, 6);
                d.UploadSparseTextureTile(TextureID(19), 0, 1, 0, streamed.data(), int(streamed.size()), 512);
            }},
        {"block at the inline limit",
            [](GfxDevice& d) {
                // Half the ring is the largest block kept inline. The streamed row takes one byte
                // more, so the two rows sit on either side of the limit and catch a comparison
                // that is off by one.
                const std::vector<uint8_t> data = Pattern(kTestRing / 2, 2);
                d.UploadTexture2D(TextureID(14), 2, data.data(), int(data.size()), 32, 64, 4, 1, 0, 0);
            }},
        {"streamed block",
            [](GfxDevice& d) {
                const std::vector<uint8_t> data = Pattern(kTestRing / 2 + 1, 3);
                d.UploadTexture2D(TextureID(15), 2, data.data(), int(data.size()), 33, 64, 4, 1, 2, 1);
            }},
        {"large streamed block",
            [](GfxDevice& d) {
                // More than five rings of data can never sit in the ring at once, so the writer
                // has to go on filling while the worker drains. The extra 123 bytes leave an
                // uneven tail that must arrive with its exact length.
                const std::vector<uint8_t> data = Pattern(5 * kTestRing + 123, 4);
                d.UploadTextureSubData2D(TextureID(16), data.data(), int(data.size()), 1, 0, 0, 256, 81, 4);
            }},
        {"block by reference",
            [](GfxDevice& d) {
                // The arguments agree with the block: 25 * 30 * 4 is the 3000 bytes that KeptBlock
                // holds.
                d.UploadTexture2D(TextureID(17), 2, KeptBlock().data(), int(KeptBlock().size()), 25, 30, 4, 1, 1, 0);
            }},
        {"no data", [](GfxDevice& d) { d.UploadTexture2D(TextureID(18), 2, nullptr, 4096, 32, 32, 4, 1, 0, 0); }},
        {"cube, volume and array uploads",
            [](GfxDevice& d) {
                const std::vector<uint8_t> faces = Pattern(6 * 64, 7);
                // The size passed is that of one face, 64 of the 384 bytes. A client that copied
                // just the stated size would lose the other five faces, so the total has to be
                // worked out from the kind of texture.
                d.UploadTextureCube(TextureID(20), faces.data(), 64, 4, 4, 1, 0, 0);
                const std::vector<uint8_t> volume = Pattern(kTestRing, 8);
                d.UploadTexture3D(TextureID(21), volume.data(), int(volume.size()), 16, 16, 16, 4, 1, 0);
                const std::vector<uint8_t> layers = Pattern(3 * 100, 9);
                // Here the size is that of one layer, 100 bytes, and the layer count of 3 gives
                // the 300 bytes to carry.
                d.UploadTexture2DArray(TextureID(22), layers.data(), 100, 5, 5, 3, 4, 1, 2);
                const std::vector<uint8_t> cubes = Pattern(2 * 6 * 16, 10);
                // The size is again one face's: two cubes of six faces at 16 bytes make 192.
                d.UploadTextureCubeArray(TextureID(23), cubes.data(), 16, 2, 2, 4, 1, 0);
                // A null pointer comes with a size that is not zero, so the pointer and not the
                // size must decide whether there are bytes to read.
                d.UploadTextureCube(TextureID(24), nullptr, 64, 4, 4, 1, 0, 0);
            }},
        {"copies and names",
            [](GfxDevice& d) {
                d.CopyTextureElement(TextureID(11), 1, 2, 3, TextureID(12), 4, 5, 6);
                d.CopyTextureRegion(TextureID(11), 1, 2, 3, 4, 5, 6, 7, TextureID(12), 8, 9, 10, 11, 12);
                d.SetObjectName(7, "an object");
                // The address is made from an integer and points at nothing usable, so it may be
                // carried to the device but not followed. The same holds for the sub-program
                // below.
                d.RegisterNativeTexture(TextureID(25), reinterpret_cast<void*>(uintptr_t(0x4560)), 2);
                d.UnregisterNativeTexture(TextureID(25));
                d.DestroySubProgram(reinterpret_cast<void*>(uintptr_t(0x1230)));
            }},
        // A texture gives its pixels back as soon as the upload returns, flagged by reference or not.
        {"texture pixels freed after the call",
            [](GfxDevice& d) {
                const std::vector<uint8_t> data = Pattern(4 * 20 * 12, 6);
                d.UploadTexture2D(TextureID(19), 2, data.data(), int(data.size()), 20, 12, 4, 1, 3, 0);
            }},
        {"buffers and draws",
            [](GfxDevice& d) {
                const std::vector<uint8_t> vertices = Pattern(96, 5);
                GfxBufferDesc desc;
                desc.size = 96;
                GfxBuffer* vertexBuffer = d.CreateBuffer(desc, vertices.data());
                // The description is reused at once for the second buffer, while the first
                // creation may still be waiting in the ring. The client must therefore have taken
                // its contents and not its address.
                desc.size = 12;
                desc.target = kGfxBufferTargetIndex;
                GfxBuffer* indexBuffer = d.CreateBuffer(desc, nullptr);
                const std::vector<uint8_t> indices = Pattern(12, 6);
                // No length is passed, so the client has to know it from the 12 bytes given when
                // the buffer was created.
                d.UpdateBuffer(indexBuffer, indices.data(), 0);
                d.SetBufferName(vertexBuffer, "quad");
                const std::vector<uint8_t> range = Pattern(20, 11);
                // These 20 bytes go in at offset 8 and cover 8 to 27. The write that follows
                // covers 16 to 47, so the two overlap from 16 to 27 and the result depends on
                // their order.
                d.UpdateBufferRange(vertexBuffer, range.data(), 20, 8);
                uint8_t* block = static_cast<uint8_t*>(d.BeginBufferWrite(vertexBuffer, 16, 32));
                // ASSERT_NE returns from the lambda on failure, so the loop below never writes
                // through a null block.
                ASSERT_NE(nullptr, block);
                for (int i = 0; i < 32; ++i)
                    block[i] = uint8_t(200 + i);
                d.EndBufferWrite(vertexBuffer, 32);
                VertexChannelsLayout layout;
                layout.channels[0].dimension = 3;
                VertexDeclaration* declaration = d.GetVertexDeclaration(layout);
                // The streams and ranges are locals holding the caller's buffer handles, so a
                // recorded draw needs its own copy of both arrays. The next draw passes one of
                // each instead of two, so the replay has to take the counts from the record.
                VertexStreamSource streams[2] = {{vertexBuffer, 12}, {vertexBuffer, 0}};
                DrawBuffersRange ranges[2];
                ranges[0].indexCount = 6;
                ranges[1].firstIndexByte = 4;
                ranges[1].vertexCount = 3;
                d.DrawBuffers(indexBuffer, 2, streams, 2, ranges, 2, declaration, 5, 0);
                // The declaration is made once, on the first draw.
                d.DrawBuffers(nullptr, 0, streams, 1, ranges, 1, declaration, 1, 0);
                d.DrawBuffersIndirect(indexBuffer, 0, streams, 2, declaration, 5, ComputeBufferID(9), 16);
                d.DrawBuffersIndirect(nullptr, 3, streams, 1, declaration, 1, ComputeBufferID(8), 0);
                d.DrawIndexedNullGeometry(1, indexBuffer, 6, 2, 3);
                d.DrawIndexedNullGeometryIndirect(0, indexBuffer, ComputeBufferID(9), 32);
                std::vector<uint8_t> back(8, 0);
                // The read needs an answer before it returns, so the client has to wait until the
                // worker has replayed the earlier writes. Offset 16 is where the mapped write
                // began, hence 200 to 207; the range update replayed after it would have left its
                // own bytes there.
                d.GetBufferData(vertexBuffer, back.data(), 16, 8);
                EXPECT_EQ(200, back[0]);
                EXPECT_EQ(207, back[7]);
                // The row deletes what it creates, so repeats do not pile up live buffers.
                d.DeleteBuffer(indexBuffer);
                d.DeleteBuffer(vertexBuffer);
            }},
        {"textures and samplers",
            [](GfxDevice& d) {
                GfxTextureParam textures[3];
                for (int i = 0; i < 3; ++i)
                {
                    textures[i].texture = TextureID(uint32_t(20 + i));
                    textures[i].textureUnit = i;
                }
                d.SetTextures(1, 3, textures);
                // An empty list with a null pointer is a valid call and must still reach the
                // device as a command.
                d.SetTextures(0, 0, nullptr);
                GfxSamplerParam samplers[2] = {{4, 0}, {5, 1}};
                d.SetSamplers(1, 2, samplers);
                GfxSamplerSettings settings;
                settings.filter = 2;
                settings.mipBias = -0.5f;
                settings.hasMipmaps = true;
                settings.colorSpace = 1;
                d.SetTextureParams(TextureID(20), settings);
            }},
        {"constant buffers",
            [](GfxDevice& d) {
                const std::vector<uint8_t> values = Pattern(64, 7);
                d.UpdateConstantBuffer(3, 1, values.data(), 64);
                d.UpdateConstantBuffer(4, 2, nullptr, 0);
                // No value occurs twice in the two arrays, so exchanged arrays, entries or fields
                // cannot pass for the right ones.
                ConstantBufferBinding before[2] = {{1, 16}, {2, 32}};
                ConstantBufferBinding after[2] = {{3, 48}, {4, 64}};
                d.UpdateConstantBufferBindings(before, after, 2, 7);
                d.UpdateConstantBufferBindings(nullptr, nullptr, 0, 1);
            }},
        {"immediate geometry",
            [](GfxDevice& d) {
                // The attributes come before the three vertices and each call is its own command,
                // so the replay has to keep the exact call order.
                d.ImmediateBegin(2, -1, 1);
                d.ImmediateColor(1, 0.5f, 0.25f, 1);
                d.ImmediateNormal(0, 0, 1);
                d.ImmediateTexCoordAll(0.5f, 0.5f, 0);
                d.ImmediateTexCoord(1, 1, 0, 0);
                d.ImmediateVertex(-1, -1, 0);
                d.ImmediateVertex(1, -1, 0);
                d.ImmediateVertex(1, 1, 0);
                d.ImmediateEnd();
            }},
        {"stereo, random-write targets and null geometry",
            [](GfxDevice& d) {
                d.SetStereoMatrix(1, 2, TestMatrix(7.0f));
                d.UpdateStereoMatrices(1);
                d.SetSinglePassStereoEyeMask(2);
                d.SaveStereoState();
                const float vector[4] = {1, 2, 3, 4};
                d.SetStereoVector(0, vector);
                // Both vectors travel as one block of eight floats, from a local array that is
                // gone once the lambda returns.
                const float pair[2][4] = {{5, 6, 7, 8}, {9, 10, 11, 12}};
                d.SetStereoVectorPair(pair);
                d.RestoreStereoState();
                d.SetStereoActiveEye(1);
                d.FinishStereoEye(1);
                d.SetSinglePassStereo(2);
                d.SetStereoViewport(1, RectInt {8, 0, 8, 16});
                const RectInt scissors[2] = {{1, 2, 3, 4}, {9, 2, 3, 4}};
                d.SetStereoScissorRects(scissors);
                d.SetRandomWriteTargetTexture(1, TextureID(40));
                d.SetRandomWriteTargetBuffer(2, ComputeBufferID(5));
                d.ClearRandomWriteTargets();
                d.DrawNullGeometry(3, 6, 2);
                d.DrawNullGeometryIndirect(4, ComputeBufferID(6), 20);
                d.SetComputeOption230(11);
                // Back again, so that the next repeat is not a redundant call, which writes nothing.
                d.SetSinglePassStereo(0);
                d.SetSinglePassStereoEyeMask(3);
            }},
        {"frame",
            [](GfxDevice& d) {
                // Two complete frames run so that both ways of presenting follow a finished frame.
                d.BeginFrame();
                d.EndFrame();
                d.PresentFrame();
                d.BeginFrame();
                d.EndFrame();
                d.PresentFrameWithValue(0);
                d.FinishRendering();
            }},
    };
    return cases;
}
}

TEST(GfxDeviceClientTests, EveryCommandKindReachesTheRealDeviceUnchanged)
{
    for (const CommandCase& row : CommandCases())
    {
        SCOPED_TRACE(row.name);
        const std::vector<std::string> expected = DirectLog(row.call);
        // Two empty logs would compare equal, so a row that logged nothing would pass without
        // testing anything.
        ASSERT_FALSE(expected.empty());
        // Enough repeats that the ring wraps with the case's records at many offsets.
        const int repeat = 37;
        // One client runs all the repeats, so a row that logs 2 entries must give 74 in the same
        // order.
        EXPECT_EQ(Repeated(expected, repeat), ClientLog(true, repeat, row.call));
        EXPECT_EQ(expected, ClientLog(false, 1, row.call));
    }
}

TEST(GfxDeviceClientTests, EqualStateDescriptionsShareOneRecordAndOneCreation)
{
    std::vector<std::string> creations, sets;
    // The log is split by the prefix of each entry, keeping the order within each group. That
    // leaves five creations and four sets; with the repeated blend creation dropped, entry k of
    // one group belongs to entry k of the other.
    for (const std::string& entry : DirectLog(&UseStateObjects))
        (entry.rfind("Create", 0) == 0 ? creations : sets).push_back(entry);
    // The direct device sees each creation the caller makes; the client makes each state once.
    creations.erase(creations.begin());
    std::vector<std::string> expected = creations;
    for (int i = 0; i < 3; ++i)
    {
        std::vector<std::string> replayed = sets;
        if (i == 0)
        {
            expected.clear();
            for (size_t k = 0; k < sets.size(); ++k)
            {
                // On the first pass each state is created right before it is first set, giving
                // eight entries.
                expected.push_back(creations[k]);
                expected.push_back(sets[k]);
            }
        }
        else
        {
            // Later passes find their states already made, so only the four sets are added, and
            // three passes come to 8 + 4 + 4 = 16 entries. Setting the same state again is still
            // replayed and not skipped.
            expected.insert(expected.end(), sets.begin(), sets.end());
        }
    }
    EXPECT_EQ(expected, ClientLog(true, 3, &UseStateObjects));
    EXPECT_EQ(expected, ClientLog(false, 3, &UseStateObjects));
}

TEST(GfxDeviceClientTests, ADeclarationIsMadeOnceOnTheFirstDrawThatUsesIt)
{
    for (bool threaded : {true, false})
    {
        SCOPED_TRACE(threaded);
        // The device is declared outside the client's scope, because the client uses it until its
        // destructor has run and the log is read once more after that.
        RecordingDevice device;
        {
            GfxDeviceClient client(&device, threaded, kTestRing);
            client.StartWorkerThread();
            VertexChannelsLayout layout;
            layout.channels[0].dimension = 2;
            VertexDeclaration* declaration = client.GetVertexDeclaration(layout);
            EXPECT_EQ(declaration, client.GetVertexDeclaration(layout));
            // In threaded mode the worker writes the device's log, so the test waits for it to
            // finish before reading. Otherwise the count could miss entries or race with the
            // worker.
            client.FinishRenderingAndWait();
            // Nothing is asked of the real device before a draw.
            int lookups = 0;
            for (const std::string& entry : device.Log())
                lookups += entry.rfind("GetVertexDeclaration", 0) == 0 ? 1 : 0;
            EXPECT_EQ(0, lookups);
            DrawBuffersRange range;
            range.vertexCount = 3;
            for (int i = 0; i < 3; ++i)
                client.DrawBuffers(nullptr, 0, nullptr, 0, &range, 1, declaration, 1, 0);
            client.FinishRenderingAndWait();
        }
        // The counts start afresh over the whole log, including what was recorded before the first
        // draw. One lookup against three declared draws shows that the later draws reuse the
        // result of the first.
        int lookups = 0, declaredDraws = 0;
        for (const std::string& entry : device.Log())
        {
            lookups += entry.rfind("GetVertexDeclaration", 0) == 0 ? 1 : 0;
            declaredDraws += entry.find(" declared ") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(1, lookups);
        EXPECT_EQ(3, declaredDraws);
    }
}

TEST(GfxDeviceClientTests, AllCommandKindsInterleavedSurviveTheRingWrap)
{
    // Running the rows back to back puts records of very different sizes next to each other and
    // carries the state one row leaves into the next, which the test of single rows cannot do.
    auto all = [](GfxDevice& d) {
        for (const CommandCase& row : CommandCases())
            row.call(d);
    };
    EXPECT_EQ(Repeated(DirectLog(all), 9), ClientLog(true, 9, all));
}

TEST(GfxDeviceClientTests, EveryWordOffsetOfTheRingEndReadsBack)
{
    // A one-word command shifts where each following record meets the end of the ring, so a code
    // sits at the last word with its payload at offset 0, and records are moved whole to 0.
    for (int shift = 0; shift < 20; ++shift)
    {
        SCOPED_TRACE(shift);
        // The shift is captured by value and also goes into the clear colour and the matrix, so
        // the expected data differs from one shift to the next.
        auto call = [shift](GfxDevice& d) {
            for (int i = 0; i < shift; ++i)
                d.BlendBarrier();
            d.Clear(1, ColorRGBAf(float(shift), 0, 0, 1), 1.0f, 0);
            d.SetWorldMatrix(TestMatrix(float(shift)));
            d.SetTextureName(TextureID(11), "wrap");
        };
        // Every pass repeats the barriers, so the records start at a new place in the ring each
        // time round. A pass makes shift + 3 calls: 120 in all for shift 0 and 880 for shift 19.
        EXPECT_EQ(Repeated(DirectLog(call), 40), ClientLog(true, 40, call));
    }
}
}
