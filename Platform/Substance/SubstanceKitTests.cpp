/*
 * Takes a graph from description to pixels: it is written as an assembly, pushed into a linker,
 * given shuffled outputs and linked, and the engine evaluates the binary and hands images to a
 * callback. The two linking tests copy the binary before releasing the linker that owns it, then
 * set inputs, request, start and complete. Helpers supply the graph, the allocator and the
 * receiver of the images.
 */
#include "Platform/Substance/SubstanceGraph.h"
#include "Platform/Substance/SubstanceKit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

using namespace plat::substance;

namespace
{
// A graph with a colour input (uid 1) feeding output 10 and a noise output 11.
Graph TwoOutputGraph()
{
    Graph graph;
    graph.name = "bricks";
    graph.inputs.push_back({1, kInputFloat4, "tint", {1, 0, 0, 1}});
    // The size is given as powers of two: {2, 1} makes outputs 2^2 = 4 wide and 2^1 = 2 high.
    graph.inputs.push_back({2, kInputInt2, "$outputsize", {2, 1, 0, 0}});
    GraphNode colour;
    colour.op = kNodeInputColor;
    colour.args[0] = 1;
    GraphNode noise;
    noise.op = kNodeNoise;
    noise.args[0] = 2;
    graph.nodes = {colour, noise};
    // Pairs of output uid and node index: 10 shows the colour node, 11 the noise node.
    graph.outputs = {{10, 0}, {11, 1}};
    return graph;
}

// Maps destination channel c to channel c of the same output. The braces zero the levels flag, so
// the 0 to 1 range is not applied.
ShuffleDescription Identity(uint32_t uid)
{
    ShuffleDescription description {};
    for (uint32_t c = 0; c < 4; ++c)
        description.channels[c] = {uid, c, 0.0f, 1.0f};
    return description;
}

struct Delivered
{
    std::map<uint32_t, OutputImage> images;
    ~Delivered()
    {
        for (auto& entry : images)
            std::free(entry.second.pixels);
    }
};

// std::aligned_alloc is given a multiple of the alignment, so the size is rounded up: 33 bytes at
// alignment 16 become (33 + 15) / 16 * 16 = 48.
void* Allocate(size_t size, size_t alignment)
{
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

// Keeps the latest image per uid and owns its pixels. A second delivery of a uid frees the earlier
// pixels, so pointers into them end there.
void Receive(void* user, EngineHandle*, uint32_t uid, const OutputImage& image)
{
    auto& images = static_cast<Delivered*>(user)->images;
    if (images.count(uid) != 0)
        std::free(images[uid].pixels);
    images[uid] = image;
}

// Global because the collision callback has no user pointer. Entries hold kind and old uid in call
// order; the new uid is left out, so the test does not depend on its value.
std::vector<std::pair<uint32_t, uint32_t>> gCollisions;
void RecordCollision(uint32_t kind, uint32_t oldUid, uint32_t newUid)
{
    gCollisions.push_back({kind, oldUid});
    (void)newUid;
}
}

TEST(SubstanceKitTests, AssemblyRoundTripsAndDamagedBytesAreRefused)
{
    const std::string bytes = WriteAssembly({TwoOutputGraph()});
    auto graphs = ReadAssembly(bytes.data(), bytes.size());
    ASSERT_TRUE(graphs.has_value());
    EXPECT_EQ("bricks", (*graphs)[0].name);
    EXPECT_EQ(2u, (*graphs)[0].outputs.size());

    EXPECT_FALSE(ReadAssembly(bytes.data(), bytes.size() - 1).has_value());
    std::string longer = bytes + "x";
    EXPECT_FALSE(ReadAssembly(longer.data(), longer.size()).has_value());
    std::string badMagic = bytes;
    badMagic[0] = 'X';
    EXPECT_FALSE(ReadAssembly(badMagic.data(), badMagic.size()).has_value());
    // A node may read only nodes before it; here node 0 reads node 1.
    Graph forward = TwoOutputGraph();
    forward.nodes[0].op = kNodeLevels;
    forward.nodes[0].args[0] = 1; // a later node
    const std::string cyclic = WriteAssembly({forward});
    EXPECT_FALSE(ReadAssembly(cyclic.data(), cyclic.size()).has_value());
}

TEST(SubstanceKitTests, LinkedGraphComputesOnlyRequestedOutputsWithTheirInputs)
{
    gCollisions.clear();
    const std::string assembly = WriteAssembly({TwoOutputGraph()});
    LinkerContext* context = nullptr;
    ASSERT_EQ(0, LinkerContextInit(&context, 0x10001, 27));
    ASSERT_EQ(0, LinkerContextSetCallback(context, 4, &RecordCollision));
    LinkerHandle* linker = nullptr;
    ASSERT_EQ(0, LinkerHandleInit(&linker, context));
    ASSERT_EQ(0, LinkerHandlePushAssemblyMemory(linker, assembly.data(), assembly.size()));
    EXPECT_TRUE(gCollisions.empty());
    // The same graph again: every UID collides and is renamed.
    ASSERT_EQ(0, LinkerHandlePushAssemblyMemory(linker, assembly.data(), assembly.size()));
    // Inputs are reported before outputs, in the graph's own order: kind 1 for uids 1 and 2, then
    // kind 0 for 10 and 11.
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>> {{1, 1}, {1, 2}, {0, 10}, {0, 11}}), gCollisions);

    uint32_t colourUid = 0, noiseUid = 0;
    // Uid 10 still names the first push's output; the second copy is the one renamed.
    ASSERT_EQ(0, LinkerHandleCreateShuffledOutput(linker, &colourUid, kKitFormatRGBA8, 1, 2, Identity(10)));
    ASSERT_EQ(0, LinkerHandleCreateShuffledOutput(linker, &noiseUid, kKitFormatRGBA8, 0, 2, Identity(11)));
    uint32_t unused = 0;
    EXPECT_EQ(kKitUnsupportedFormat, LinkerHandleCreateShuffledOutput(linker, &unused, 7, 1, 2, Identity(10)));
    EXPECT_EQ(kKitUnknownUid, LinkerHandleCreateShuffledOutput(linker, &unused, 0, 1, 2, Identity(99)));
    ASSERT_EQ(0, LinkerHandleSelectOutputs(linker, 2, 0));
    ASSERT_EQ(0, LinkerHandleSelect(linker, 1, colourUid));
    ASSERT_EQ(0, LinkerHandleSelect(linker, 1, noiseUid));
    const uint8_t* data = nullptr;
    size_t size = 0;
    ASSERT_EQ(0, LinkerHandleLink(linker, &data, &size));
    const std::vector<uint8_t> binary(data, data + size);
    LinkerHandleRelease(linker);
    LinkerContextRelease(context);

    Delivered delivered;
    EngineContext* engine = nullptr;
    ASSERT_EQ(0, EngineContextInit(&engine, &Allocate, &std::free, &Receive, &delivered));
    EngineHandle* handle = nullptr;
    ASSERT_EQ(0, HandleInit(&handle, engine, binary.data(), binary.size(), nullptr));
    EXPECT_EQ(1, GetLiveHandleCount());
    InputDescription description {};
    ASSERT_EQ(0, HandleGetInputDescription(handle, 0, &description));
    EXPECT_EQ(1u, description.uid);
    EXPECT_EQ(kKitIndexOutOfRange, HandleGetInputDescription(handle, 2, &description)); // the second instance was not selected

    // The graph holds red for this input, so a green texel proves that this value was used.
    const float green[4] = {0, 1, 0, 1};
    ASSERT_EQ(0, HandleSetInput(handle, 0, 0, kInputFloat4, green, nullptr));
    ASSERT_EQ(0, HandleRequestOutputs(handle, 2, &colourUid, 1, nullptr));
    ASSERT_EQ(0, HandleStart(handle, 0));
    ASSERT_EQ(0, HandleComplete(handle));
    ASSERT_EQ(1u, delivered.images.size());
    const OutputImage& image = delivered.images[colourUid];
    EXPECT_EQ(4, image.width);
    EXPECT_EQ(2, image.height);
    EXPECT_EQ(1, image.mipCount);
    const uint8_t* texel = static_cast<const uint8_t*>(image.pixels);
    EXPECT_EQ((std::vector<uint8_t> {0, 255, 0, 255}), std::vector<uint8_t>(texel, texel + 4));
    EXPECT_EQ(1u, HandleGetComputedOutputCount(handle));

    // A start with nothing requested computes nothing.
    ASSERT_EQ(0, HandleStart(handle, 0));
    ASSERT_EQ(0, HandleComplete(handle));
    // The first start used up the request, so the count stays at 1 instead of reaching 2.
    EXPECT_EQ(1u, HandleGetComputedOutputCount(handle));
    HandleRelease(handle);
    std::vector<uint8_t> damaged = binary;
    damaged.pop_back();
    // One byte short is refused, and the live count of 0 below shows that the failed call left no
    // handle behind.
    EXPECT_EQ(kKitInvalidData, HandleInit(&handle, engine, damaged.data(), damaged.size(), nullptr));
    EngineContextRelease(engine);
    EXPECT_EQ(0, GetLiveHandleCount());
}

TEST(SubstanceKitTests, TheImageNodeStretchesItsInputAndIgnoresADescriptionTooShortForItsRows)
{
    Graph graph;
    graph.name = "decal";
    graph.inputs.push_back({1, kInputImage, "decal", {0, 0, 0, 0}});
    graph.inputs.push_back({2, kInputInt2, "$outputsize", {2, 1, 0, 0}});
    GraphNode image;
    image.op = kNodeInputImage;
    image.args[0] = 1;
    graph.nodes = {image};
    graph.outputs = {{10, 0}};
    const std::string assembly = WriteAssembly({graph});
    LinkerContext* context = nullptr;
    ASSERT_EQ(0, LinkerContextInit(&context, 0x10001, 27));
    LinkerHandle* linker = nullptr;
    ASSERT_EQ(0, LinkerHandleInit(&linker, context));
    ASSERT_EQ(0, LinkerHandlePushAssemblyMemory(linker, assembly.data(), assembly.size()));
    uint32_t uid = 0;
    ASSERT_EQ(0, LinkerHandleCreateShuffledOutput(linker, &uid, kKitFormatRGBA8, 1, 2, Identity(10)));
    const uint8_t* data = nullptr;
    size_t size = 0;
    ASSERT_EQ(0, LinkerHandleLink(linker, &data, &size));
    const std::vector<uint8_t> binary(data, data + size);
    LinkerHandleRelease(linker);
    LinkerContextRelease(context);

    Delivered delivered;
    EngineContext* engine = nullptr;
    ASSERT_EQ(0, EngineContextInit(&engine, &Allocate, &std::free, &Receive, &delivered));
    EngineHandle* handle = nullptr;
    ASSERT_EQ(0, HandleInit(&handle, engine, binary.data(), binary.size(), nullptr));
    // 2 x 1 texels, rows padded to 12 bytes: red then blue, over a 4 x 2 output.
    const uint8_t pixels[12] = {255, 0, 0, 255, 0, 0, 255, 255, 7, 7, 7, 7};
    // Runs one whole computation and returns a copy of its 4 x 2 x 4 = 32 bytes, because the next
    // delivery frees the pixels. A start consumes the request, so it is made again for each run.
    auto generate = [&](const ImageDescription& description) {
        EXPECT_EQ(0, HandleSetInput(handle, 0, 0, kInputImage, &description, nullptr));
        EXPECT_EQ(0, HandleRequestOutputs(handle, 2, &uid, 1, nullptr));
        EXPECT_EQ(0, HandleStart(handle, 0));
        EXPECT_EQ(0, HandleComplete(handle));
        const uint8_t* texels = static_cast<const uint8_t*>(delivered.images[uid].pixels);
        return std::vector<uint8_t>(texels, texels + 4 * 2 * 4);
    };
    const std::vector<uint8_t> red {255, 0, 0, 255}, blue {0, 0, 255, 255};
    std::vector<uint8_t> expected;
    // Texels are repeated, not blended: columns 0 and 1 show red, 2 and 3 blue, and the single
    // source row fills both output rows.
    for (int row = 0; row < 2; ++row)
        for (const auto* texel : {&red, &red, &blue, &blue})
            expected.insert(expected.end(), texel->begin(), texel->end());
    EXPECT_EQ(expected, generate({2, 1, 0, 12, pixels}));
    // Two RGBA texels need 8 bytes a row, so 4 is too short. The calls still succeed and the
    // output is all zero; null pixels give the same.
    EXPECT_EQ(std::vector<uint8_t>(32, 0), generate({2, 1, 0, 4, pixels}));
    EXPECT_EQ(std::vector<uint8_t>(32, 0), generate({2, 1, 0, 12, nullptr}));
    HandleRelease(handle);
    EngineContextRelease(engine);
}
