#include "Platform/Substance/SubstanceGraph.h"

#include <cstring>
#include <set>

namespace plat::substance
{
namespace
{
constexpr char kAssemblyMagic[4] = {'S', 'B', 'S', 'A'};
constexpr uint32_t kAssemblyVersion = 1;
// Smallest stored input (UID, type, empty name, four floats), node and output.
constexpr size_t kStoredInputSize = 4 + 4 + 4 + 16;
constexpr size_t kStoredNodeSize = 4 + 16 + 16;
constexpr size_t kStoredOutputSize = 8;
constexpr size_t kStoredGraphSize = 4 + 12;
}

void ByteWriter::U32(uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        m_Bytes.push_back(char((value >> (8 * i)) & 0xFF));
}

void ByteWriter::F32(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    U32(bits);
}

void ByteWriter::Str(const std::string& value)
{
    U32(uint32_t(value.size()));
    m_Bytes += value;
}

void ByteWriter::Graph(const substance::Graph& graph)
{
    Str(graph.name);
    U32(uint32_t(graph.inputs.size()));
    for (const GraphInput& input : graph.inputs)
    {
        U32(input.uid);
        U32(input.type);
        Str(input.name);
        for (float value : input.defaults)
            F32(value);
    }
    U32(uint32_t(graph.nodes.size()));
    for (const GraphNode& node : graph.nodes)
    {
        U8(node.op);
        U8(0);
        U8(0);
        U8(0);
        for (int32_t arg : node.args)
            I32(arg);
        for (float param : node.params)
            F32(param);
    }
    U32(uint32_t(graph.outputs.size()));
    for (const GraphOutput& output : graph.outputs)
    {
        U32(output.uid);
        U32(output.node);
    }
}

bool ByteReader::U8(uint8_t& value)
{
    if (m_Size - m_Offset < 1)
        return false;
    value = m_Data[m_Offset++];
    return true;
}

bool ByteReader::U32(uint32_t& value)
{
    if (m_Size - m_Offset < 4)
        return false;
    value = uint32_t(m_Data[m_Offset]) | uint32_t(m_Data[m_Offset + 1]) << 8 | uint32_t(m_Data[m_Offset + 2]) << 16 | uint32_t(m_Data[m_Offset + 3]) << 24;
    m_Offset += 4;
    return true;
}

bool ByteReader::I32(int32_t& value)
{
    uint32_t bits;
    if (!U32(bits))
        return false;
    value = int32_t(bits);
    return true;
}

bool ByteReader::F32(float& value)
{
    uint32_t bits;
    if (!U32(bits))
        return false;
    std::memcpy(&value, &bits, 4);
    return true;
}

bool ByteReader::Str(std::string& value)
{
    uint32_t length;
    if (!U32(length) || length > m_Size - m_Offset)
        return false;
    value.assign(reinterpret_cast<const char*>(m_Data + m_Offset), length);
    m_Offset += length;
    return true;
}

bool ByteReader::Count(uint32_t& value, size_t minimumItemSize)
{
    return U32(value) && (minimumItemSize == 0 || value <= (m_Size - m_Offset) / minimumItemSize);
}

bool ByteReader::Graph(substance::Graph& graph)
{
    uint32_t count;
    if (!Str(graph.name) || !Count(count, kStoredInputSize))
        return false;
    graph.inputs.resize(count);
    for (GraphInput& input : graph.inputs)
    {
        if (!U32(input.uid) || !U32(input.type) || !Str(input.name))
            return false;
        for (float& value : input.defaults)
            if (!F32(value))
                return false;
    }
    if (!Count(count, kStoredNodeSize))
        return false;
    graph.nodes.resize(count);
    for (GraphNode& node : graph.nodes)
    {
        uint8_t padding;
        if (!U8(node.op) || !U8(padding) || !U8(padding) || !U8(padding))
            return false;
        for (int32_t& arg : node.args)
            if (!I32(arg))
                return false;
        for (float& param : node.params)
            if (!F32(param))
                return false;
    }
    if (!Count(count, kStoredOutputSize))
        return false;
    graph.outputs.resize(count);
    for (GraphOutput& output : graph.outputs)
        if (!U32(output.uid) || !U32(output.node))
            return false;
    return IsGraphWellFormed(graph);
}

bool IsGraphWellFormed(const Graph& graph)
{
    std::set<uint32_t> inputs, outputs;
    for (const GraphInput& input : graph.inputs)
        if (input.type > kInputInt4 || input.type == 7 || !inputs.insert(input.uid).second)
            return false;
    for (size_t i = 0; i < graph.nodes.size(); ++i)
    {
        const GraphNode& node = graph.nodes[i];
        auto earlier = [&](int32_t index) { return index >= 0 && size_t(index) < i; };
        switch (node.op)
        {
        case kNodeConstant:
        case kNodeGradient:
        case kNodeNoise:
        case kNodeInputColor:
        case kNodeInputImage:
            break;
        case kNodeBlend:
            if (!earlier(node.args[0]) || !earlier(node.args[1]) || !earlier(node.args[2]))
                return false;
            break;
        case kNodeLevels:
        case kNodeInputScale:
            if (!earlier(node.args[0]))
                return false;
            break;
        case kNodeMultiply:
            if (!earlier(node.args[0]) || !earlier(node.args[1]))
                return false;
            break;
        default:
            return false;
        }
    }
    for (const GraphOutput& output : graph.outputs)
        if (output.node >= graph.nodes.size() || !outputs.insert(output.uid).second)
            return false;
    return true;
}

std::string WriteAssembly(const std::vector<Graph>& graphs)
{
    ByteWriter writer;
    writer.Bytes().append(kAssemblyMagic, 4);
    writer.U32(kAssemblyVersion);
    writer.U32(uint32_t(graphs.size()));
    for (const substance::Graph& graph : graphs)
        writer.Graph(graph);
    return std::move(writer.Bytes());
}

std::optional<std::vector<Graph>> ReadAssembly(const void* bytes, size_t size)
{
    if (bytes == nullptr || size < 12 || std::memcmp(bytes, kAssemblyMagic, 4) != 0)
        return std::nullopt;
    ByteReader reader(static_cast<const uint8_t*>(bytes) + 4, size - 4);
    uint32_t version, count;
    if (!reader.U32(version) || version != kAssemblyVersion || !reader.Count(count, kStoredGraphSize))
        return std::nullopt;
    std::vector<Graph> graphs(count);
    for (substance::Graph& graph : graphs)
        if (!reader.Graph(graph))
            return std::nullopt;
    if (!reader.AtEnd())
        return std::nullopt;
    return graphs;
}
}
