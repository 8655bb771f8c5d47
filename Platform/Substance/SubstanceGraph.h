#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plat::substance
{
// Input types of a graph: 0-3 float1-4, 4 int, 5 image, 6 string, 8-10 int2-4.
enum InputType : uint32_t
{
    kInputFloat1 = 0,
    kInputFloat2 = 1,
    kInputFloat3 = 2,
    kInputFloat4 = 3,
    kInputInt1 = 4,
    kInputImage = 5,
    kInputString = 6,
    kInputInt2 = 8,
    kInputInt3 = 9,
    kInputInt4 = 10,
};

// Node operations; each node yields an RGBA float image of the graph's output size.
enum NodeOp : uint8_t
{
    kNodeConstant = 0,   // params = RGBA
    kNodeInputColor = 1, // args[0] = input UID: its value as RGBA (one component: grey, alpha 1)
    kNodeGradient = 2,   // args[0] = axis (0 x, 1 y); grey from params[0] to params[1]
    kNodeNoise = 3,      // args[0] = cells per side, args[1] = seed; value noise, offset by "$randomseed"
    kNodeBlend = 4,      // args[0], args[1] = nodes a, b; args[2] = node t (red channel): a + (b - a) t
    kNodeLevels = 5,     // args[0] = node; (v - params[0]) / (params[1] - params[0]), clamped to 0..1
    kNodeMultiply = 6,   // args[0], args[1] = nodes
    kNodeInputScale = 7, // args[0] = node, args[1] = input UID: node times the input's first value
    kNodeInputImage = 8, // args[0] = image input UID: the image stretched over the output (nearest)
    kNodeOpCount = 9,
};

struct GraphInput
{
    uint32_t uid = 0;
    uint32_t type = kInputFloat1;
    std::string name;
    float defaults[4] = {0, 0, 0, 0};
};

struct GraphNode
{
    uint8_t op = kNodeConstant;
    int32_t args[4] = {0, 0, 0, 0};
    float params[4] = {0, 0, 0, 0};
};

struct GraphOutput
{
    uint32_t uid = 0;
    uint32_t node = 0;
};

// One graph of an assembly. Nodes reference only nodes before them, so a graph is acyclic.
struct Graph
{
    std::string name;
    std::vector<GraphInput> inputs;
    std::vector<GraphNode> nodes;
    std::vector<GraphOutput> outputs;
};

// Assembly bytes: "SBSA", version 1, then the graphs (CONTRACT.md gives the layout).
std::string WriteAssembly(const std::vector<Graph>& graphs);
// The graphs, or none when the bytes are not a well-formed assembly.
std::optional<std::vector<Graph>> ReadAssembly(const void* bytes, size_t size);

// Little-endian byte writer and checked reader shared by the assembly and the linked binary.
class ByteWriter
{
public:
    void U8(uint8_t value) { m_Bytes.push_back(char(value)); }
    void U32(uint32_t value);
    void I32(int32_t value) { U32(uint32_t(value)); }
    void F32(float value);
    void Str(const std::string& value);
    void Graph(const substance::Graph& graph);
    std::string& Bytes() { return m_Bytes; }

private:
    std::string m_Bytes;
};

class ByteReader
{
public:
    ByteReader(const void* bytes, size_t size)
        : m_Data(static_cast<const uint8_t*>(bytes)), m_Size(bytes == nullptr ? 0 : size) {}
    bool U8(uint8_t& value);
    bool U32(uint32_t& value);
    bool I32(int32_t& value);
    bool F32(float& value);
    bool Str(std::string& value);
    // A count of items of at least `minimumItemSize` bytes each that the rest can hold.
    bool Count(uint32_t& value, size_t minimumItemSize);
    bool Graph(substance::Graph& graph);
    bool AtEnd() const { return m_Offset == m_Size; }

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Offset = 0;
};

// Whether every node references only earlier nodes and every output a node, and the UIDs of
// inputs and of outputs are each unique.
bool IsGraphWellFormed(const Graph& graph);
}
