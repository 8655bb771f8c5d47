/*
 * Links procedural texture graphs into one binary and renders that binary on the CPU. The linker
 * half takes in assemblies, renames UIDs that clash, records channel shuffles and fixed inputs,
 * and serialises what the selection keeps. The engine half parses those bytes, holds the current
 * input values, and moves output UIDs from requested to started to delivered. Rendering happens
 * inside HandleComplete, on the calling thread, and each finished image goes out through the
 * context's callback. Assemblies must be pushed before shuffles, constants or selections can name
 * their UIDs, and a context must outlive the handles that use it, since they keep only a pointer
 * to it.
 */
#include "Platform/Substance/SubstanceKit.h"

#include "Platform/Substance/SubstanceGraph.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

namespace plat::substance
{
namespace
{
constexpr char kBinaryMagic[4] = {'S', 'B', 'S', 'B'};
constexpr uint32_t kBinaryVersion = 1;
constexpr uint32_t kContextVersion = 0x10001;
constexpr uint32_t kFirstRenamedUid = 0x40000000;
// Output sizes are powers of two from 1 to 1024; "$outputsize" holds the two exponents.
constexpr int kMaximumSizeExponent = 10;
// Used when a graph has no "$outputsize" input: 1 << 4 gives a 16 x 16 image.
constexpr int kDefaultSizeExponent = 4;

// Counts engine handles only: HandleInit adds one on success and HandleRelease takes one away.
// Linker handles are not included.
std::atomic<int> gLiveHandles {0};

// An output assembled from four channels, each taken from a channel of some graph output. The
// linker creates it and the engine renders it, so the same struct travels through the binary. A
// mipmaps value of 0 asks for the full chain.
struct Shuffle
{
    uint32_t uid = 0;
    uint32_t format = 0;
    int32_t mipmaps = 0;
    ShuffleDescription description {};
};

// Values stay integers in the binary whatever the input's type; HandleInit converts them, so 1 on
// a float input becomes 1.0.
struct Constant
{
    uint32_t uid = 0;
    int32_t values[4] = {0, 0, 0, 0};
};

// What a link keeps: the graphs of the kept outputs, their fixed inputs and the outputs.
struct LinkedBinary
{
    std::vector<Graph> graphs;
    std::vector<Constant> constants;
    std::vector<Shuffle> outputs;
};

// Checked both when a shuffle is created and when it is read back, because Deliver treats whatever
// is neither RGBA8 nor RG float as four float channels.
bool IsGeneratedFormat(uint32_t format)
{
    return format == kKitFormatRGBA8 || format == kKitFormatRGBAFloat || format == kKitFormatRGFloat;
}

// The field order must match ReadShuffle. One record takes 12 bytes of header, 4 x 16 of channels
// and 4 of levels: the 80 bytes that ReadBinary passes as the minimum item size.
void WriteShuffle(ByteWriter& writer, const Shuffle& shuffle)
{
    writer.U32(shuffle.uid);
    writer.U32(shuffle.format);
    writer.I32(shuffle.mipmaps);
    for (const ShuffleChannel& channel : shuffle.description.channels)
    {
        writer.U32(channel.sourceUid);
        writer.U32(channel.sourceChannel);
        writer.F32(channel.levelLow);
        writer.F32(channel.levelHigh);
    }
    writer.U32(shuffle.description.levels);
}

bool ReadShuffle(ByteReader& reader, Shuffle& shuffle)
{
    if (!reader.U32(shuffle.uid) || !reader.U32(shuffle.format) || !reader.I32(shuffle.mipmaps))
        return false;
    // The source channel later indexes into an RGBA texel, so a value above 3 has to be refused
    // here.
    for (ShuffleChannel& channel : shuffle.description.channels)
        if (!reader.U32(channel.sourceUid) || !reader.U32(channel.sourceChannel) || !reader.F32(channel.levelLow) || !reader.F32(channel.levelHigh) || channel.sourceChannel > 3)
            return false;
    return reader.U32(shuffle.description.levels) && IsGeneratedFormat(shuffle.format);
}

std::string WriteBinary(const LinkedBinary& binary)
{
    ByteWriter writer;
    writer.Bytes().append(kBinaryMagic, 4);
    writer.U32(kBinaryVersion);
    writer.U32(uint32_t(binary.graphs.size()));
    for (const Graph& graph : binary.graphs)
        writer.Graph(graph);
    writer.U32(uint32_t(binary.constants.size()));
    for (const Constant& constant : binary.constants)
    {
        writer.U32(constant.uid);
        for (int32_t value : constant.values)
            writer.I32(value);
    }
    writer.U32(uint32_t(binary.outputs.size()));
    for (const Shuffle& shuffle : binary.outputs)
        WriteShuffle(writer, shuffle);
    // Bytes() returns a reference to the writer's member, so without the move the whole string
    // would be copied.
    return std::move(writer.Bytes());
}

// Sections are read in the order WriteBinary emits them. On failure the binary may be left partly
// filled, so the caller must discard it, as HandleInit does.
bool ReadBinary(const void* data, size_t size, LinkedBinary& binary)
{
    // The size test also keeps the subtraction of the four magic bytes below from wrapping around.
    if (data == nullptr || size < 8 || std::memcmp(data, kBinaryMagic, 4) != 0)
        return false;
    ByteReader reader(static_cast<const uint8_t*>(data) + 4, size - 4);
    uint32_t version, count;
    // Count checks the number against the bytes that remain, so a corrupt count fails here instead
    // of driving a huge resize.
    if (!reader.U32(version) || version != kBinaryVersion || !reader.Count(count, 16))
        return false;
    binary.graphs.resize(count);
    for (Graph& graph : binary.graphs)
        if (!reader.Graph(graph))
            return false;
    // A constant is a UID and four integers: 4 + 4 x 4 = 20 bytes.
    if (!reader.Count(count, 20))
        return false;
    binary.constants.resize(count);
    for (Constant& constant : binary.constants)
    {
        if (!reader.U32(constant.uid))
            return false;
        for (int32_t& value : constant.values)
            if (!reader.I32(value))
                return false;
    }
    if (!reader.Count(count, 80))
        return false;
    binary.outputs.resize(count);
    for (Shuffle& shuffle : binary.outputs)
        if (!ReadShuffle(reader, shuffle))
            return false;
    // Trailing bytes make the binary invalid, so nothing may be appended after the outputs without
    // changing this reader.
    return reader.AtEnd();
}

// Replaces an input UID in the node arguments that name inputs.
void RenameInputInNodes(Graph& graph, uint32_t from, uint32_t to)
{
    for (GraphNode& node : graph.nodes)
    {
        if (node.op == kNodeInputColor && uint32_t(node.args[0]) == from)
            node.args[0] = int32_t(to);
        if (node.op == kNodeInputScale && uint32_t(node.args[1]) == from)
            node.args[1] = int32_t(to);
    }
}

using Image = std::vector<float>; // RGBA per texel

// Mixes a lattice point and seed into 32 bits. The casts to unsigned make the multiplications wrap
// instead of overflowing a signed integer, and the shifts carry high bits down into the low 24
// that Lattice keeps.
uint32_t Hash(int32_t x, int32_t y, int32_t seed)
{
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ uint32_t(seed) * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

// Pseudo-random value from 0 to 1 at a lattice point. Coordinates wrap at the cell count, so the
// noise tiles: with 4 cells, x = 4 gives 0 and x = -1 gives 3. Twenty-four bits are kept because a
// float holds integers of that size exactly.
float Lattice(int32_t x, int32_t y, int32_t cells, int32_t seed)
{
    const int32_t wrappedX = ((x % cells) + cells) % cells, wrappedY = ((y % cells) + cells) % cells;
    return float(Hash(wrappedX, wrappedY, seed) & 0xFFFFFF) / float(0xFFFFFF);
}

// Eases 0..1 with zero slope at both ends, which hides the cell borders in the noise: 0.25 becomes
// 0.15625 and 0.5 stays 0.5.
float Smooth(float t)
{
    return t * t * (3.0f - 2.0f * t);
}
}

struct LinkerContext
{
    // When null, colliding UIDs are still renamed but nobody is told.
    UidCollisionCallback callback = nullptr;
};

// Collects everything pushed, shuffled, fixed and selected until LinkerHandleLink writes it out.
// Linking only reads these lists, so a handle can be extended and linked again.
struct LinkerHandle
{
    // Not owned. The callback is looked up through it at each push, so the context must still
    // exist then.
    LinkerContext* context = nullptr;
    std::vector<Graph> graphs;
    std::vector<Shuffle> shuffles;
    std::vector<Constant> constants;
    // Inputs, graph outputs and shuffles share this one set, so an output whose UID equals an
    // earlier input's UID also counts as a collision.
    std::set<uint32_t> usedUids;
    // False until LinkerHandleSelectOutputs is called; until then a link keeps all graphs and
    // shuffles.
    bool selectByList = false;
    std::set<uint32_t> selected;
    uint32_t nextUid = kFirstRenamedUid;
    // Backs the pointer handed out by LinkerHandleLink, which therefore stays valid only until the
    // next link or the handle's release.
    std::string linked;

    // Skips UIDs that assemblies already use and reserves the one it returns. If 0x40000000 is
    // taken, it returns 0x40000001 and the next search starts at 0x40000002.
    uint32_t TakeFreshUid()
    {
        while (usedUids.count(nextUid) != 0)
            ++nextUid;
        usedUids.insert(nextUid);
        return nextUid++;
    }
    // Shuffles are deliberately not searched. Creation uses this test on its sources, so a shuffle
    // cannot feed another shuffle and the recursion in GraphOfOutput stops after one step.
    bool IsGraphOutput(uint32_t uid) const
    {
        for (const Graph& graph : graphs)
            for (const GraphOutput& output : graph.outputs)
                if (output.uid == uid)
                    return true;
        return false;
    }
    int GraphOfOutput(uint32_t uid) const
    {
        for (size_t i = 0; i < graphs.size(); ++i)
            for (const GraphOutput& output : graphs[i].outputs)
                if (output.uid == uid)
                    return int(i);
        // A shuffle belongs to the graph of its first channel; creation has already checked that
        // the other three channels come from the same graph.
        for (const Shuffle& shuffle : shuffles)
            if (shuffle.uid == uid)
                return GraphOfOutput(shuffle.description.channels[0].sourceUid);
        return -1;
    }
};

struct EngineContext
{
    KitMalloc allocate = nullptr;
    KitFree release = nullptr;
    OutputCallback callback = nullptr;
    void* user = nullptr;
};

// Current value of one graph input. HandleInit flattens the inputs of all graphs into one list, so
// each entry carries its graph's index.
struct EngineInput
{
    size_t graph;
    uint32_t uid;
    uint32_t type;
    // Set when the link carried a constant for this input; HandleSetInput then leaves the value
    // alone.
    bool fixed;
    // Integer inputs are stored as floats too, so nodes read one representation. Integers beyond
    // 2^24 may be rounded.
    float values[4];
    std::string text;
    // Raw bytes of an ImageDescription. Only the description is held, not the pixels it points to,
    // so the caller must keep those alive until HandleComplete has used them. The zero bytes set
    // at creation mean no image.
    uint8_t image[24] = {};
};

struct EngineHandle
{
    EngineContext* context = nullptr;
    LinkedBinary binary;
    std::vector<EngineInput> inputs;
    // UIDs wait here until HandleStart moves them to the started list, from which HandleComplete
    // renders. Both lists are kept free of duplicates, so an output is delivered once per round.
    std::vector<uint32_t> requested;
    std::vector<uint32_t> started;
    // Counted by the generating thread, read by any (how many outputs a handle computed so far).
    std::atomic<uint32_t> computed {0};
    uint32_t memoryBudget = 0;

    const EngineInput* FindInput(size_t graph, uint32_t uid) const
    {
        for (const EngineInput& input : inputs)
            if (input.graph == graph && input.uid == uid)
                return &input;
        return nullptr;
    }
    // Names exist only in the graph, while current values live in the input list, so the name is
    // first turned into a UID. Returns null when the graph has no such input.
    const EngineInput* FindInputByName(size_t graph, const char* name) const
    {
        const Graph& source = binary.graphs[graph];
        for (const GraphInput& input : source.inputs)
            if (input.name == name)
                return FindInput(graph, input.uid);
        return nullptr;
    }
    // Searches graph outputs, not shuffles. The node is written only on a match, so callers must
    // check for -1 before relying on it.
    int GraphOfOutput(uint32_t uid, uint32_t* node) const
    {
        for (size_t i = 0; i < binary.graphs.size(); ++i)
            for (const GraphOutput& output : binary.graphs[i].outputs)
                if (output.uid == uid)
                {
                    *node = output.node;
                    return int(i);
                }
        return -1;
    }
    void OutputSize(size_t graph, int& width, int& height) const
    {
        width = height = 1 << kDefaultSizeExponent;
        if (const EngineInput* size = FindInputByName(graph, "$outputsize"))
        {
            // Clamping keeps the shift valid and the image between 1 and 1024 texels a side:
            // exponents 9 and 8 give 512 x 256, and 12 is cut to 10.
            const int exponentX = std::clamp(int(size->values[0]), 0, kMaximumSizeExponent);
            const int exponentY = std::clamp(int(size->values[1]), 0, kMaximumSizeExponent);
            width = 1 << exponentX;
            height = 1 << exponentY;
        }
    }
    float Seed(size_t graph) const
    {
        const EngineInput* seed = FindInputByName(graph, "$randomseed");
        return seed != nullptr ? seed->values[0] : 0.0f;
    }
    std::vector<Image> Evaluate(size_t graphIndex, int width, int height) const;
    void EvaluateTexel(size_t graphIndex, const GraphNode& node, const std::vector<Image>& images, int x, int y, int width, int height, int32_t seed,
        float* texel) const;
    bool Deliver(const Shuffle& shuffle, std::map<size_t, std::vector<Image>>& evaluated);
};

namespace
{
// Value noise of the node's cell count and seed at the texel's centre, smoothly interpolated
// between lattice points.
float NoiseValue(const GraphNode& node, int x, int y, int width, int height, int32_t seed)
{
    // At least one cell is needed, since Lattice takes a remainder by this number.
    const int32_t cells = std::clamp(node.args[0], 1, 1024);
    // Texel centres are mapped to cell units. With 16 texels and 4 cells, x = 5 gives 5.5 / 16 x 4
    // = 1.375: cell 1, and 0.375 of the way to the next point.
    const float fx = (float(x) + 0.5f) / float(width) * float(cells), fy = (float(y) + 0.5f) / float(height) * float(cells);
    const int32_t ix = int32_t(std::floor(fx)), iy = int32_t(std::floor(fy));
    const float tx = Smooth(fx - float(ix)), ty = Smooth(fy - float(iy));
    const int32_t s = node.args[1] + seed;
    const float top = Lattice(ix, iy, cells, s) + (Lattice(ix + 1, iy, cells, s) - Lattice(ix, iy, cells, s)) * tx;
    const float bottom = Lattice(ix, iy + 1, cells, s) + (Lattice(ix + 1, iy + 1, cells, s) - Lattice(ix, iy + 1, cells, s)) * tx;
    return top + (bottom - top) * ty;
}
}

// One texel of a node, from the graph's inputs and the images of the nodes before it.
void EngineHandle::EvaluateTexel(size_t graphIndex, const GraphNode& node, const std::vector<Image>& images, int x, int y, int width, int height,
    int32_t seed, float* texel) const
{
    // Index of the texel's first float. It fits all node images because Evaluate gives them the
    // same size.
    const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 4;
    switch (node.op)
    {
    case kNodeConstant:
        std::copy(node.params, node.params + 4, texel);
        break;
    case kNodeInputColor:
    {
        // A missing input yields zero in all four channels, alpha included. Inputs with two or
        // more components copy all four stored values, so a three-component colour takes its alpha
        // from the fourth one.
        const EngineInput* input = FindInput(graphIndex, uint32_t(node.args[0]));
        const bool grey = input == nullptr || input->type == kInputFloat1 || input->type == kInputInt1;
        for (int c = 0; c < 4; ++c)
            texel[c] = input == nullptr ? 0.0f : grey ? (c == 3 ? 1.0f : input->values[0])
                                                      : input->values[c];
        break;
    }
    case kNodeGradient:
    {
        const float t = node.args[0] == 0 ? (float(x) + 0.5f) / float(width) : (float(y) + 0.5f) / float(height);
        const float v = node.params[0] + (node.params[1] - node.params[0]) * t;
        texel[0] = texel[1] = texel[2] = v;
        texel[3] = 1.0f;
        break;
    }
    case kNodeNoise:
        texel[0] = texel[1] = texel[2] = NoiseValue(node, x, y, width, height, seed);
        texel[3] = 1.0f;
        break;
    case kNodeBlend:
    {
        // The weight is not clamped, so a red value outside 0..1 extrapolates beyond a or b.
        const float t = images[size_t(node.args[2])][at];
        for (int c = 0; c < 4; ++c)
        {
            const float a = images[size_t(node.args[0])][at + size_t(c)], b = images[size_t(node.args[1])][at + size_t(c)];
            texel[c] = a + (b - a) * t;
        }
        break;
    }
    case kNodeLevels:
    {
        const float range = node.params[1] - node.params[0];
        for (int c = 0; c < 3; ++c)
        {
            const float v = images[size_t(node.args[0])][at + size_t(c)];
            // Equal bounds would divide by zero, so they act as a threshold instead. Reversed
            // bounds invert the image: with 1 and 0, a value of 0.2 becomes (0.2 - 1) / -1 = 0.8.
            // Alpha passes through unchanged.
            texel[c] = range == 0.0f ? (v >= node.params[0] ? 1.0f : 0.0f) : std::clamp((v - node.params[0]) / range, 0.0f, 1.0f);
        }
        texel[3] = images[size_t(node.args[0])][at + 3];
        break;
    }
    case kNodeMultiply:
        for (int c = 0; c < 4; ++c)
            texel[c] = images[size_t(node.args[0])][at + size_t(c)] * images[size_t(node.args[1])][at + size_t(c)];
        break;
    case kNodeInputScale:
    {
        const EngineInput* input = FindInput(graphIndex, uint32_t(node.args[1]));
        // Without the input the node passes its source through. Alpha is not scaled in either
        // case.
        const float scale = input != nullptr ? input->values[0] : 1.0f;
        for (int c = 0; c < 3; ++c)
            texel[c] = images[size_t(node.args[0])][at + size_t(c)] * scale;
        texel[3] = images[size_t(node.args[0])][at + 3];
        break;
    }
    case kNodeInputImage:
    {
        const EngineInput* input = FindInput(graphIndex, uint32_t(node.args[0]));
        ImageDescription image {};
        if (input != nullptr && input->type == kInputImage)
            std::memcpy(&image, input->image, sizeof(image));
        // Leaving early keeps the zeros Evaluate put in the texel, so an absent or unusable image
        // reads as transparent black. The last test ensures a row holds all the texels sampled
        // below.
        if (image.pixels == nullptr || image.format != 0 || image.width == 0 || image.height == 0 || image.rowBytes < image.width * 4)
            break;
        // Multiplying before dividing keeps the precision and a result below the image's size: for
        // 64 source texels over 16 output texels, x = 3 reads column 12 and x = 15 reads column
        // 60.
        const size_t sx = size_t(x) * image.width / size_t(width), sy = size_t(y) * image.height / size_t(height);
        const uint8_t* source = image.pixels + sy * image.rowBytes + sx * 4;
        for (int c = 0; c < 4; ++c)
            texel[c] = float(source[c]) / 255.0f;
        break;
    }
    default:
        break;
    }
}

// Renders all nodes of a graph in list order and returns their images, indexed by node. Each texel
// takes 16 bytes, so a 1024 x 1024 graph needs 16 MiB per node.
std::vector<Image> EngineHandle::Evaluate(size_t graphIndex, int width, int height) const
{
    const Graph& graph = binary.graphs[graphIndex];
    const size_t texels = size_t(width) * size_t(height);
    const int32_t seed = int32_t(Seed(graphIndex));
    std::vector<Image> images(graph.nodes.size());
    // The order matters: the images of later nodes are still empty vectors, so a node may read
    // only those before it.
    for (size_t n = 0; n < graph.nodes.size(); ++n)
    {
        Image& out = images[n];
        // The zero fill is relied on, because EvaluateTexel leaves the texel untouched for an
        // unusable image or an unknown operation.
        out.assign(texels * 4, 0.0f);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                EvaluateTexel(graphIndex, graph.nodes[n], images, x, y, width, height, seed, &out[(size_t(y) * size_t(width) + size_t(x)) * 4]);
    }
    return images;
}

// Renders one shuffle: evaluates its graph if needed, gathers the four channels, builds the mip
// chain, packs it in the requested format and calls the callback. Returns false, without calling
// back, if the graph is not found or the allocation fails.
bool EngineHandle::Deliver(const Shuffle& shuffle, std::map<size_t, std::vector<Image>>& evaluated)
{
    uint32_t firstNode = 0;
    const int graph = GraphOfOutput(shuffle.description.channels[0].sourceUid, &firstNode);
    if (graph < 0)
        return false;
    int width, height;
    OutputSize(size_t(graph), width, height);
    // Outputs of the same graph share one evaluation, held in the caller's map for the length of a
    // HandleComplete call.
    auto found = evaluated.find(size_t(graph));
    if (found == evaluated.end())
        found = evaluated.emplace(size_t(graph), Evaluate(size_t(graph), width, height)).first;
    const std::vector<Image>& images = found->second;

    // The top level in float RGBA, then each smaller level by averaging 2 x 2 texels.
    int levels = 1;
    // Counts levels down to 1 x 1, halving each side but not below 1: 16 x 4, 8 x 2, 4 x 1, 2 x 1
    // and 1 x 1 make five.
    for (int w = width, h = height; w > 1 || h > 1; w = std::max(1, w / 2), h = std::max(1, h / 2))
        ++levels;
    // A positive request only shortens the chain; asking for more levels than exist yields the
    // full one.
    if (shuffle.mipmaps > 0)
        levels = std::min(levels, int(shuffle.mipmaps));
    std::vector<Image> chain(1, Image(size_t(width) * size_t(height) * 4));
    for (int c = 0; c < 4; ++c)
    {
        const ShuffleChannel& channel = shuffle.description.channels[c];
        uint32_t node = 0;
        // A source that is not an output of this graph reads as 0, because its node index would
        // not refer to these images.
        const float* source = GraphOfOutput(channel.sourceUid, &node) == graph ? images[node].data() : nullptr;
        for (size_t t = 0; t < size_t(width) * size_t(height); ++t)
        {
            float v = source != nullptr ? source[t * 4 + channel.sourceChannel] : 0.0f;
            // Maps 0..1 onto low..high, so low 1 and high 0 invert the channel. It also applies to
            // a channel without a source, which then becomes its low level.
            if (shuffle.description.levels != 0)
                v = channel.levelLow + (channel.levelHigh - channel.levelLow) * v;
            chain[0][t * 4 + size_t(c)] = v;
        }
    }
    for (int level = 1, w = width, h = height; level < levels; ++level)
    {
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        Image next(size_t(nw) * size_t(nh) * 4);
        const Image& prev = chain.back();
        for (int y = 0; y < nh; ++y)
            for (int x = 0; x < nw; ++x)
                for (int c = 0; c < 4; ++c)
                {
                    float sum = 0;
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx)
                        {
                            // Once a side has shrunk to 1, the second sample is clamped onto the
                            // first. Four samples are still summed, so the division by 4 stays
                            // right.
                            const int sx = std::min(w - 1, x * 2 + dx), sy = std::min(h - 1, y * 2 + dy);
                            sum += prev[(size_t(sy) * size_t(w) + size_t(sx)) * 4 + size_t(c)];
                        }
                    next[(size_t(y) * size_t(nw) + size_t(x)) * 4 + size_t(c)] = sum / 4.0f;
                }
        chain.push_back(std::move(next));
        // The old size is needed to index the previous level, so it is replaced only after the new
        // level is complete.
        w = nw;
        h = nh;
    }

    const size_t channelsOut = shuffle.format == kKitFormatRGFloat ? 2 : 4;
    const size_t bytesPerChannel = shuffle.format == kKitFormatRGBA8 ? 1 : 4;
    size_t total = 0;
    // Dividing by 4 turns floats into texels. A full 16 x 16 RGBA8 chain has 256 + 64 + 16 + 4 + 1
    // = 341 texels, or 1364 bytes.
    for (const Image& level : chain)
        total += level.size() / 4 * channelsOut * bytesPerChannel;
    uint8_t* pixels = static_cast<uint8_t*>(context->allocate(total, 16));
    if (pixels == nullptr)
        return false;
    // Levels follow one another from largest to smallest, with no padding between rows or levels.
    uint8_t* cursor = pixels;
    for (const Image& level : chain)
        for (size_t t = 0; t < level.size() / 4; ++t)
            for (size_t c = 0; c < channelsOut; ++c)
            {
                const float v = level[t * 4 + c];
                // Clamping first keeps the result within a byte; rounding is to nearest, so 0.5
                // gives 127.5 and is stored as 128.
                if (bytesPerChannel == 1)
                    *cursor++ = uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
                else
                {
                    std::memcpy(cursor, &v, 4);
                    cursor += 4;
                }
            }
    // A full chain is reported with a mip count of 0, although all its levels are in the buffer;
    // otherwise the count is the number of levels written. Sizes fit 16 bits because OutputSize
    // stops at 1024.
    OutputImage image {pixels, uint16_t(width), uint16_t(height), uint8_t(shuffle.format), 0, uint8_t(shuffle.mipmaps == 0 ? 0 : levels)};
    // Raised before the callback, so a count read from inside it already includes this output. The
    // buffer is not freed here afterwards; it is left to the callback's side.
    ++computed;
    context->callback(context->user, this, shuffle.uid, image);
    return true;
}

int LinkerContextInit(LinkerContext** context, uint32_t version, uint32_t platform)
{
    (void)platform;
    if (context == nullptr || version != kContextVersion)
        return kKitInvalidArgument;
    *context = new (std::nothrow) LinkerContext();
    return *context != nullptr ? kKitOk : kKitOutOfMemory;
}

// A null callback is accepted and turns collision reports off.
int LinkerContextSetCallback(LinkerContext* context, uint32_t kind, UidCollisionCallback callback)
{
    if (context == nullptr || kind != kLinkerCallbackUidCollision)
        return kKitInvalidArgument;
    context->callback = callback;
    return kKitOk;
}

int LinkerContextRelease(LinkerContext* context)
{
    delete context;
    return kKitOk;
}

int LinkerHandleInit(LinkerHandle** handle, LinkerContext* context)
{
    if (handle == nullptr || context == nullptr)
        return kKitInvalidArgument;
    *handle = new (std::nothrow) LinkerHandle();
    if (*handle == nullptr)
        return kKitOutOfMemory;
    (*handle)->context = context;
    return kKitOk;
}

int LinkerHandlePushAssemblyMemory(LinkerHandle* handle, const void* bytes, size_t size)
{
    if (handle == nullptr)
        return kKitInvalidArgument;
    // The whole assembly is parsed before the handle changes, so invalid data leaves earlier
    // pushes intact.
    std::optional<std::vector<Graph>> graphs = ReadAssembly(bytes, size);
    if (!graphs)
        return kKitInvalidData;
    for (Graph& graph : *graphs)
    {
        // A graph pushed again is a new instance: its UIDs that are taken get fresh ones.
        for (GraphInput& input : graph.inputs)
            if (!handle->usedUids.insert(input.uid).second)
            {
                const uint32_t renamed = handle->TakeFreshUid();
                if (handle->context->callback != nullptr)
                    handle->context->callback(kCollisionInput, input.uid, renamed);
                // The nodes and the callback both need the old UID, so the input itself is updated
                // last.
                RenameInputInNodes(graph, input.uid, renamed);
                input.uid = renamed;
            }
        for (GraphOutput& output : graph.outputs)
            if (!handle->usedUids.insert(output.uid).second)
            {
                const uint32_t renamed = handle->TakeFreshUid();
                if (handle->context->callback != nullptr)
                    handle->context->callback(kCollisionOutput, output.uid, renamed);
                // Nodes need no change here, since an output refers to its node by index and nodes
                // do not name output UIDs.
                output.uid = renamed;
            }
        handle->graphs.push_back(std::move(graph));
    }
    return kKitOk;
}

// Builds a new output from channels of existing graph outputs. All four channels must name outputs
// of one graph, because Deliver evaluates a single graph per shuffle. The UID is taken only after
// the checks, so a refused call uses none up.
int LinkerHandleCreateShuffledOutput(LinkerHandle* handle, uint32_t* newUid, uint32_t format, int32_t mipmaps, uint32_t mode,
    const ShuffleDescription& description)
{
    if (handle == nullptr || newUid == nullptr || mode != 2)
        return kKitInvalidArgument;
    if (!IsGeneratedFormat(format))
        return kKitUnsupportedFormat;
    const int graph = handle->GraphOfOutput(description.channels[0].sourceUid);
    for (const ShuffleChannel& channel : description.channels)
        if (!handle->IsGraphOutput(channel.sourceUid) || channel.sourceChannel > 3 || handle->GraphOfOutput(channel.sourceUid) != graph)
            return kKitUnknownUid;
    Shuffle shuffle;
    shuffle.uid = handle->TakeFreshUid();
    shuffle.format = format;
    // Negative counts become 0, which means the full chain.
    shuffle.mipmaps = std::max(0, mipmaps);
    shuffle.description = description;
    handle->shuffles.push_back(shuffle);
    *newUid = shuffle.uid;
    return kKitOk;
}

int LinkerHandleSetConstant(LinkerHandle* handle, uint32_t inputUid, const int32_t values[4])
{
    if (handle == nullptr || values == nullptr)
        return kKitInvalidArgument;
    for (const Graph& graph : handle->graphs)
        for (const GraphInput& input : graph.inputs)
            if (input.uid == inputUid)
            {
                Constant constant;
                constant.uid = inputUid;
                std::copy(values, values + 4, constant.values);
                // Calls are appended, not merged. HandleInit applies them in order, so the last
                // constant set for an input wins.
                handle->constants.push_back(constant);
                return kKitOk;
            }
    return kKitUnknownUid;
}

// Switches the handle to explicit selection and empties the list. Linking right after this, with
// nothing selected, keeps no outputs and no graphs.
int LinkerHandleSelectOutputs(LinkerHandle* handle, uint32_t mode, uint32_t reserved)
{
    (void)reserved;
    if (handle == nullptr || mode != 2)
        return kKitInvalidArgument;
    handle->selectByList = true;
    handle->selected.clear();
    return kKitOk;
}

int LinkerHandleSelect(LinkerHandle* handle, uint32_t mode, uint32_t uid)
{
    if (handle == nullptr || mode != 1)
        return kKitInvalidArgument;
    // Either a shuffle or a plain graph output may be selected. The latter stands for the shuffles
    // whose first channel reads it.
    bool known = handle->IsGraphOutput(uid);
    for (const Shuffle& shuffle : handle->shuffles)
        known = known || shuffle.uid == uid;
    if (!known)
        return kKitUnknownUid;
    handle->selected.insert(uid);
    return kKitOk;
}

int LinkerHandleLink(LinkerHandle* handle, const uint8_t** data, size_t* size)
{
    if (handle == nullptr || data == nullptr || size == nullptr)
        return kKitInvalidArgument;
    LinkedBinary binary;
    std::set<int> keptGraphs;
    for (const Shuffle& shuffle : handle->shuffles)
        if (!handle->selectByList || handle->selected.count(shuffle.uid) != 0 || handle->selected.count(shuffle.description.channels[0].sourceUid) != 0)
        {
            binary.outputs.push_back(shuffle);
            // Graphs are kept on behalf of shuffles, so under explicit selection a graph without a
            // kept shuffle is left out.
            keptGraphs.insert(handle->GraphOfOutput(shuffle.uid));
        }
    for (size_t i = 0; i < handle->graphs.size(); ++i)
        if (!handle->selectByList || keptGraphs.count(int(i)) != 0)
            binary.graphs.push_back(handle->graphs[i]);
    // Constants of dropped graphs are written as well; the engine matches them by input UID, so
    // they find nothing to fix.
    for (const Constant& constant : handle->constants)
        binary.constants.push_back(constant);
    handle->linked = WriteBinary(binary);
    *data = reinterpret_cast<const uint8_t*>(handle->linked.data());
    *size = handle->linked.size();
    return kKitOk;
}

int LinkerHandleRelease(LinkerHandle* handle)
{
    delete handle;
    return kKitOk;
}

int EngineContextInit(EngineContext** context, KitMalloc allocate, KitFree release, OutputCallback callback, void* user)
{
    if (context == nullptr || allocate == nullptr || release == nullptr || callback == nullptr)
        return kKitInvalidArgument;
    *context = new (std::nothrow) EngineContext {allocate, release, callback, user};
    return *context != nullptr ? kKitOk : kKitOutOfMemory;
}

int EngineContextRelease(EngineContext* context)
{
    delete context;
    return kKitOk;
}

int HandleInit(EngineHandle** handle, EngineContext* context, const void* data, size_t size, void* reserved)
{
    (void)reserved;
    if (handle == nullptr || context == nullptr)
        return kKitInvalidArgument;
    // Owned by a unique_ptr until the end, so a binary that fails to parse frees the handle and
    // leaves the caller's pointer unwritten.
    auto created = std::make_unique<EngineHandle>();
    created->context = context;
    if (!ReadBinary(data, size, created->binary))
        return kKitInvalidData;
    // This order, graph by graph and input by input, defines the indices used by
    // HandleGetInputDescription and HandleSetInput.
    for (size_t g = 0; g < created->binary.graphs.size(); ++g)
        for (const GraphInput& input : created->binary.graphs[g].inputs)
        {
            EngineInput engineInput {g, input.uid, input.type, false, {}, {}, {}};
            std::copy(input.defaults, input.defaults + 4, engineInput.values);
            // The loop runs on after a match so that the last constant for a UID takes effect. A
            // "$outputsize" fixed to 9, 9 replaces the default and renders at 512 x 512.
            for (const Constant& constant : created->binary.constants)
                if (constant.uid == input.uid)
                {
                    engineInput.fixed = true;
                    for (int c = 0; c < 4; ++c)
                        engineInput.values[c] = float(constant.values[c]);
                }
            created->inputs.push_back(engineInput);
        }
    *handle = created.release();
    gLiveHandles.fetch_add(1);
    return kKitOk;
}

int HandleGetInputDescription(EngineHandle* handle, uint32_t index, InputDescription* description)
{
    if (handle == nullptr || description == nullptr)
        return kKitInvalidArgument;
    if (index >= handle->inputs.size())
        return kKitIndexOutOfRange;
    description->uid = handle->inputs[index].uid;
    description->type = handle->inputs[index].type;
    return kKitOk;
}

int HandleSetInput(EngineHandle* handle, uint32_t flags, uint32_t index, uint32_t type, const void* value, void* reserved)
{
    (void)reserved;
    if (handle == nullptr || index >= handle->inputs.size())
        return kKitInvalidArgument;
    EngineInput& input = handle->inputs[index];
    // A hint succeeds before the value and type are looked at, so it may carry a null value; the
    // index must still be valid.
    if ((flags & kInputHint) != 0)
        return kKitOk;
    if (value == nullptr || type != input.type)
        return kKitInvalidArgument;
    // Setting a fixed input reports success and changes nothing, but only if the value and type
    // pass the checks above.
    if (input.fixed)
        return kKitOk;
    switch (type)
    {
    case kInputFloat1:
    case kInputFloat2:
    case kInputFloat3:
    case kInputFloat4:
        // Sixteen bytes are read even for a single float, so the caller's buffer must hold four
        // components. The integer types below have the same rule.
        std::memcpy(input.values, value, 16);
        break;
    case kInputInt1:
    case kInputInt2:
    case kInputInt3:
    case kInputInt4:
    {
        int32_t ints[4];
        std::memcpy(ints, value, 16);
        for (int c = 0; c < 4; ++c)
            input.values[c] = float(ints[c]);
        break;
    }
    case kInputImage:
        std::memcpy(input.image, value, sizeof(input.image));
        break;
    case kInputString:
        // Copies the text up to its terminating zero, so the caller's buffer need not outlive the
        // call.
        input.text = static_cast<const char*>(value);
        break;
    default:
        return kKitInvalidArgument;
    }
    return kKitOk;
}

int HandleRequestOutputs(EngineHandle* handle, uint32_t flags, const uint32_t* uids, uint32_t count, void* reserved)
{
    (void)reserved;
    if (handle == nullptr || (count > 0 && uids == nullptr))
        return kKitInvalidArgument;
    // All UIDs are checked before any is queued, so one unknown UID leaves the requests as they
    // were. Hints get the same check but queue nothing.
    for (uint32_t i = 0; i < count; ++i)
    {
        bool known = false;
        for (const Shuffle& shuffle : handle->binary.outputs)
            known = known || shuffle.uid == uids[i];
        if (!known)
            return kKitUnknownUid;
    }
    if ((flags & kOutputsHint) != 0)
        return kKitOk;
    for (uint32_t i = 0; i < count; ++i)
        if (std::find(handle->requested.begin(), handle->requested.end(), uids[i]) == handle->requested.end())
            handle->requested.push_back(uids[i]);
    return kKitOk;
}

// Only moves the requests over; no rendering begins until HandleComplete.
int HandleStart(EngineHandle* handle, uint32_t flags)
{
    (void)flags;
    if (handle == nullptr)
        return kKitInvalidArgument;
    for (uint32_t uid : handle->requested)
        if (std::find(handle->started.begin(), handle->started.end(), uid) == handle->started.end())
            handle->started.push_back(uid);
    handle->requested.clear();
    return kKitOk;
}

int HandleComplete(EngineHandle* handle)
{
    if (handle == nullptr)
        return kKitInvalidArgument;
    // Lives for this call alone, so inputs changed before the next call are picked up by a fresh
    // evaluation.
    std::map<size_t, std::vector<Image>> evaluated;
    int result = kKitOk;
    // A failed output does not stop the rest; the error is remembered and returned at the end.
    for (uint32_t uid : handle->started)
        for (const Shuffle& shuffle : handle->binary.outputs)
            if (shuffle.uid == uid && !handle->Deliver(shuffle, evaluated))
                result = kKitOutOfMemory;
    // Cleared even after a failure, so retrying takes a new request and start. Requests that were
    // not started are dropped too.
    handle->started.clear();
    handle->requested.clear();
    return result;
}

int HandleSetMemoryBudget(EngineHandle* handle, const uint8_t* record)
{
    if (handle == nullptr || record == nullptr)
        return kKitInvalidArgument;
    // The record must be at least 72 bytes long. Copying bytewise avoids assuming that the pointer
    // is aligned for a 32-bit read.
    std::memcpy(&handle->memoryBudget, record + 68, 4);
    return kKitOk;
}

int HandleRelease(EngineHandle* handle)
{
    // Null is refused here, unlike in the other release functions, so that the live count drops
    // only for a real handle.
    if (handle == nullptr)
        return kKitInvalidArgument;
    delete handle;
    gLiveHandles.fetch_sub(1);
    return kKitOk;
}

// The counter is atomic, so another thread may poll it during HandleComplete, as long as the
// handle is not being released.
uint32_t HandleGetComputedOutputCount(const EngineHandle* handle)
{
    return handle != nullptr ? handle->computed.load() : 0;
}

uint32_t HandleGetMemoryBudget(const EngineHandle* handle)
{
    return handle != nullptr ? handle->memoryBudget : 0;
}

int GetLiveHandleCount()
{
    return gLiveHandles.load();
}
}
