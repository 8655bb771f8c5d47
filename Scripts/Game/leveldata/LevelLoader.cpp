/*
 * Turns a packed byte description of a level into live scene objects, and writes such descriptions
 * back to bytes. Build passes the bytes to ReadLevelData, whose cursor and recursive ReadNode fill
 * a tree of plain LevelNode records and refuse bad counts and indices on the way. Once the whole
 * tree has been read, BuildNode walks it, each parent before its children, and dispatches on a
 * leaf's data kind to fill in ground meshes, texts or path terrain. The writing half follows the
 * same field order, so the two must change together.
 */
#include "Scripts/Game/leveldata/LevelLoader.h"

#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/content/AssetRef.h"
#include "Scripts/Game/leveldata/ObjectTextApplier.h"
#include "Scripts/Game/terrain/PathTerrain.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Cobblecart
{
namespace
{
// Nodes nest at most this deep, so a hostile file cannot exhaust the stack.
constexpr int kMaxDepth = 32;
// The fewest bytes any node takes (its child count, an empty name and a position), and those of
// an edge segment: a count of either is refused before anything is made for it when the bytes
// left could not hold that many, so a small file cannot make the reader reserve much memory.
constexpr std::size_t kMinNodeBytes = sizeof(std::int16_t) + 1 + 3 * sizeof(float);
// 17 bytes: a texture index, three floats (x, y and the value) and one flag byte. A field added to
// the segment format has to be counted here too.
constexpr std::size_t kSegmentBytes = sizeof(std::int32_t) + 3 * sizeof(float) + 1;

// A forward-only cursor over bytes it borrows, so the buffer must outlive it. Each read checks the
// bytes left before it touches them, and reports failure through its return value, which lets
// callers chain reads with ||.
class LevelReader
{
public:
    LevelReader(const std::uint8_t* bytes, std::size_t size)
        : m_Bytes(bytes)
        , m_Size(size) {}

    template<class T>
    bool Read(T& value)
    {
        // The offset never passes the size, so the subtraction cannot wrap. Adding to the offset
        // and comparing with the size could overflow instead when a count is huge, which is why
        // the checks here are all written this way round.
        if (m_Size - m_At < sizeof(T))
            return Fail();
        // Copied rather than read through a cast pointer, because names of varying length leave
        // the following numbers at unaligned offsets.
        std::memcpy(&value, m_Bytes + m_At, sizeof(T)); // little-endian, as this machine
        m_At += sizeof(T);
        return true;
    }
    bool ReadFloats(float* values, int count)
    {
        for (int i = 0; i < count; ++i)
            if (!Read(values[i]))
                return false;
        return true;
    }
    bool ReadString(std::string& text)
    {
        // Seven bits a byte, lowest group first, with the high bit set while more follow. The
        // bytes AC 02 give 0x2C + (2 << 7) = 44 + 256 = 300.
        std::uint32_t length = 0;
        for (int shift = 0;; shift += 7)
        {
            std::uint8_t byte = 0;
            // Shifts run 0, 7, 14, 21, 28, so a length takes at most five bytes. A sixth would
            // shift by 35, which is undefined for a 32-bit value.
            if (shift > 28 || !Read(byte))
                return Fail();
            length |= static_cast<std::uint32_t>(byte & 0x7f) << shift;
            if ((byte & 0x80) == 0)
                break;
        }
        return ReadBytes(length, text);
    }
    // Fills a string or a byte vector alike, as both have an assign from a pointer range. The
    // count is checked first, so a huge length in a short file fails before anything is allocated.
    template<class Bytes>
    bool ReadBytes(std::size_t count, Bytes& into)
    {
        if (m_Size - m_At < count)
            return Fail();
        into.assign(m_Bytes + m_At, m_Bytes + m_At + count);
        m_At += count;
        return true;
    }
    bool ReadMesh(LevelMeshRecord& mesh)
    {
        std::int32_t vertices = 0;
        // The count is of points, each two floats or 8 bytes: with 80 bytes left, 10 points pass
        // and 11 are refused before the resize. This bound also keeps the doubling below within
        // range.
        if (!Read(vertices) || vertices < 0 || static_cast<std::size_t>(vertices) > (m_Size - m_At) / 8)
            return Fail();
        mesh.vertices.resize(static_cast<std::size_t>(vertices) * 2);
        if (!ReadFloats(mesh.vertices.data(), vertices * 2))
            return false;
        std::int32_t indices = 0;
        if (!Read(indices) || indices < 0 || static_cast<std::size_t>(indices) > (m_Size - m_At) / 2)
            return Fail();
        mesh.triangles.resize(static_cast<std::size_t>(indices));
        // An index has to name a point read just above, so a mesh built from this record never
        // refers past its vertices. With no points, the first index fails.
        for (std::int16_t& index : mesh.triangles)
            if (!Read(index) || index < 0 || index >= vertices)
                return Fail();
        return true;
    }
    bool Fail()
    {
        m_Failed = true;
        return false;
    }
    // A read that fails for lack of bytes leaves the offset where it was, while a value that reads
    // but is refused has already moved it on. The offset in an error message can therefore lie
    // just after the bad value.
    std::size_t Offset() const { return m_At; }
    std::size_t Remaining() const { return m_Size - m_At; }

private:
    const std::uint8_t* m_Bytes;
    std::size_t m_Size;
    std::size_t m_At = 0;
    bool m_Failed = false;
};

// Reads one node and everything below it. A positive child count makes a group, which has just a
// name, a position and its children; a count of zero makes a leaf, with a prefab index, a full
// transform and data chosen by its kind.
bool ReadNode(LevelReader& reader, LevelNode& node, int depth)
{
    if (depth > kMaxDepth)
        return reader.Fail();
    std::int16_t children = 0;
    if (!reader.Read(children) || children < 0 || !reader.ReadString(node.name))
        return false;
    if (children > 0)
    {
        node.group = true;
        if (!reader.ReadFloats(node.position, 3))
            return false;
        // The largest count, 32767, needs at least 32767 * 15 = 491505 bytes to follow.
        if (static_cast<std::size_t>(children) > reader.Remaining() / kMinNodeBytes)
            return reader.Fail();
        // Sized once before the recursion, so the references handed to ReadNode stay valid while
        // the children are filled.
        node.children.resize(static_cast<std::size_t>(children));
        for (LevelNode& child : node.children)
            if (!ReadNode(reader, child, depth + 1))
                return false;
        return true;
    }
    // The operands run left to right, and that order is the order of the fields in the file.
    // Moving one changes the format, and PutNode has to move with it.
    if (!reader.Read(node.prefabIndex) || !reader.ReadFloats(node.position, 3) || !reader.ReadFloats(node.rotation, 3) || !reader.ReadFloats(node.scale, 3) || !reader.Read(node.dataKind))
        return false;
    if (node.dataKind == 1)
    {
        if (!reader.ReadFloats(node.fillOrigin, 2) || !reader.ReadMesh(node.fill) || !reader.Read(node.color) || !reader.Read(node.fillTexture) || !reader.ReadMesh(node.edge))
            return false;
        std::int32_t segments = 0;
        // Two limits apply: a fixed ceiling of 65536 segments, and the 17 bytes each one needs
        // from what is left.
        if (!reader.Read(segments) || segments < 0 || segments > 65536 || static_cast<std::size_t>(segments) > reader.Remaining() / kSegmentBytes)
            return reader.Fail();
        node.segments.resize(static_cast<std::size_t>(segments));
        for (LevelEdgeSegment& segment : node.segments)
        {
            std::uint8_t flag = 0;
            if (!reader.Read(segment.textureIndex) || !reader.Read(segment.x) || !reader.Read(segment.y) || !reader.Read(flag) || !reader.Read(segment.value))
                return false;
            // Read as a byte and compared, since copying a byte other than 0 or 1 straight into a
            // bool would be undefined. Any non-zero byte counts as true.
            segment.flag = flag != 0;
        }
        std::int32_t embedded = 0;
        if (!reader.Read(embedded))
            return false;
        // A marker says whether a picture follows. Its byte count is present just when the marker
        // is positive, so a piece without a picture goes straight on to the collider byte.
        if (embedded > 0)
        {
            std::int32_t count = 0;
            if (!reader.Read(count) || count < 0 || !reader.ReadBytes(static_cast<std::size_t>(count), node.image))
                return reader.Fail();
        }
        std::uint8_t collider = 0;
        if (!reader.Read(collider))
            return false;
        node.collider = collider != 0;
    }
    else if (node.dataKind == 2 || node.dataKind == LevelLoader::kObjectTextData)
    {
        std::int32_t count = 0;
        if (!reader.Read(count) || count < 0 || !reader.ReadBytes(static_cast<std::size_t>(count), node.text))
            return reader.Fail();
    }
    else if (node.dataKind == LevelLoader::kPathTerrainData)
    {
        // No more points than the terrain takes, nor than the bytes left can hold.
        std::int32_t count = 0;
        // A path needs at least two points. Each takes 12 bytes, two floats and a style index, so
        // 120 bytes left allow ten.
        if (!reader.Read(count) || count < 2 || count > PathTerrain::kMaxPoints || static_cast<std::size_t>(count) > reader.Remaining() / 12)
            return reader.Fail();
        node.path.resize(static_cast<std::size_t>(count));
        // NaN and infinite coordinates are refused here, before they can reach the terrain. A
        // style index is checked just for being non-negative, because the number of styles is
        // known only once the prefab has been made; BuildNode handles the upper end.
        for (LevelPathPoint& point : node.path)
            if (!reader.Read(point.x) || !reader.Read(point.y) || !reader.Read(point.styleIndex) || !std::isfinite(point.x) || !std::isfinite(point.y) || point.styleIndex < 0)
                return reader.Fail();
    }
    // Kinds without a branch above, 0 among them, carry no further bytes and leave the node with
    // its transform alone.
    return true;
}

// Appends the value's bytes as they lie in memory, so T sets the width in the file. Callers name T
// outright where the expression's own type differs: a bare size() would write a size_t where the
// reader takes four bytes.
template<class T>
void Put(std::vector<std::uint8_t>& out, T value)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

void PutString(std::vector<std::uint8_t>& out, const std::string& text)
{
    std::uint32_t length = static_cast<std::uint32_t>(text.size());
    // The loop body runs at least once, so an empty text still writes its single zero length byte.
    // A length of 300 writes 44 with the high bit set, then 2.
    do
    {
        std::uint8_t byte = length & 0x7f;
        length >>= 7;
        Put<std::uint8_t>(out, static_cast<std::uint8_t>(byte | (length != 0 ? 0x80 : 0)));
    } while (length != 0);
    out.insert(out.end(), text.begin(), text.end());
}

void PutMesh(std::vector<std::uint8_t>& out, const LevelMeshRecord& mesh)
{
    // Counts points, not floats: eight floats are written as 4, and ReadMesh doubles the number
    // again.
    Put<std::int32_t>(out, static_cast<std::int32_t>(mesh.vertices.size() / 2));
    for (float value : mesh.vertices)
        Put(out, value);
    Put<std::int32_t>(out, static_cast<std::int32_t>(mesh.triangles.size()));
    for (std::int16_t index : mesh.triangles)
        Put(out, index);
}

// Writes a node depth first in the order ReadNode takes it. A field added here needs the same
// place and the same width there.
void PutNode(std::vector<std::uint8_t>& out, const LevelNode& node)
{
    Put<std::int16_t>(out, static_cast<std::int16_t>(node.group ? node.children.size() : 0));
    PutString(out, node.name);
    if (node.group)
    {
        for (float value : node.position)
            Put(out, value);
        for (const LevelNode& child : node.children)
            PutNode(out, child);
        return;
    }
    Put(out, node.prefabIndex);
    // The arrays decay to pointers in the list, so the inner loop has to supply the length of
    // three itself.
    for (const float* values : {node.position, node.rotation, node.scale})
        for (int i = 0; i < 3; ++i)
            Put(out, values[i]);
    Put(out, node.dataKind);
    if (node.dataKind == 1)
    {
        Put(out, node.fillOrigin[0]);
        Put(out, node.fillOrigin[1]);
        PutMesh(out, node.fill);
        Put(out, node.color);
        Put(out, node.fillTexture);
        PutMesh(out, node.edge);
        Put<std::int32_t>(out, static_cast<std::int32_t>(node.segments.size()));
        for (const LevelEdgeSegment& segment : node.segments)
        {
            Put(out, segment.textureIndex);
            Put(out, segment.x);
            Put(out, segment.y);
            Put<std::uint8_t>(out, segment.flag ? 1 : 0);
            Put(out, segment.value);
        }
        Put<std::int32_t>(out, node.image.empty() ? 0 : 1);
        if (!node.image.empty())
        {
            Put<std::int32_t>(out, static_cast<std::int32_t>(node.image.size()));
            out.insert(out.end(), node.image.begin(), node.image.end());
        }
        Put<std::uint8_t>(out, node.collider ? 1 : 0);
    }
    else if (node.dataKind == 2 || node.dataKind == LevelLoader::kObjectTextData)
    {
        Put<std::int32_t>(out, static_cast<std::int32_t>(node.text.size()));
        out.insert(out.end(), node.text.begin(), node.text.end());
    }
    else if (node.dataKind == LevelLoader::kPathTerrainData)
    {
        Put<std::int32_t>(out, static_cast<std::int32_t>(node.path.size()));
        for (const LevelPathPoint& point : node.path)
        {
            Put(out, point.x);
            Put(out, point.y);
            Put(out, point.styleIndex);
        }
    }
}

// Shared by the fill and the strip. The two arrays hold one entry per point in the same order, and
// the 16-bit indices of the record are widened to the 32 bits the mesh takes.
ZizavEngine::Mesh* MakeMesh(plat::do2rur::Array<ZizavEngine::Vector3>* vertices, plat::do2rur::Array<ZizavEngine::Vector2>* uv, const std::vector<std::int16_t>& indices)
{
    auto* mesh = plat::do2rur::New<ZizavEngine::Mesh>();
    auto* triangles = plat::do2rur::NewArray<std::int32_t>(static_cast<std::int32_t>(indices.size()));
    for (std::size_t i = 0; i < indices.size(); ++i)
        (*triangles)[static_cast<std::int32_t>(i)] = indices[i];
    mesh->set_vertices(vertices);
    mesh->set_uv(uv);
    mesh->set_triangles(triangles);
    mesh->RecalculateBounds();
    return mesh;
}

// The fill: the record's points on the level's plane, its texture tiled from the origin.
ZizavEngine::Mesh* MakeFillMesh(const LevelMeshRecord& record, ZizavEngine::Vector2 origin, float tileWidth, float tileHeight)
{
    using ZizavEngine::Vector2;
    using ZizavEngine::Vector3;
    const std::int32_t count = static_cast<std::int32_t>(record.vertices.size() / 2);
    auto* vertices = plat::do2rur::NewArray<Vector3>(count);
    auto* uv = plat::do2rur::NewArray<Vector2>(count);
    // With an origin x of 2 and a tile 4 wide, a point at x = 10 gets u = (10 - 2) / 4 = 2, two
    // whole tiles along. The tile sizes are divisors, so the caller replaces zero and non-finite
    // ones beforehand.
    for (std::int32_t i = 0; i < count; ++i)
    {
        const float x = record.vertices[static_cast<std::size_t>(i) * 2];
        const float y = record.vertices[static_cast<std::size_t>(i) * 2 + 1];
        (*vertices)[i] = Vector3 {x, y, 0.0f};
        (*uv)[i] = Vector2 {(x - origin.x) / tileWidth, (y - origin.y) / tileHeight};
    }
    return MakeMesh(vertices, uv, record.triangles);
}

// The edge: a strip whose even points are its outer row and odd points its inner one; a pair's
// texture runs along the strip by the outer row's length so far, and across it by the pair.
ZizavEngine::Mesh* MakeStripMesh(const LevelMeshRecord& record)
{
    using ZizavEngine::Vector2;
    using ZizavEngine::Vector3;
    const std::int32_t count = static_cast<std::int32_t>(record.vertices.size() / 2);
    auto* vertices = plat::do2rur::NewArray<Vector3>(count);
    // Both points of a pair share one texture coordinate, so the tangent's x tells the rows apart:
    // 1 for the outer row, 0 for the inner.
    auto* rows = plat::do2rur::NewArray<ZizavEngine::Vector4>(count);
    auto* uv = plat::do2rur::NewArray<Vector2>(count);
    for (std::int32_t i = 0; i < count; ++i)
    {
        (*vertices)[i] = Vector3 {record.vertices[static_cast<std::size_t>(i) * 2], record.vertices[static_cast<std::size_t>(i) * 2 + 1], LevelLoader::kEdgeDepth};
        (*rows)[i] = ZizavEngine::Vector4 {i % 2 == 0 ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f};
        (*uv)[i] = Vector2 {0.0f, 0.0f};
    }
    // Distances need at least two pairs. A shorter strip, the first pair and an unpaired last
    // point all keep the (0, 0) set above.
    if (count >= 4)
    {
        float along = 0.0f;
        for (std::int32_t pair = 1; 2 * pair + 1 < count; ++pair)
        {
            const Vector3 from = (*vertices)[2 * pair - 2], to = (*vertices)[2 * pair];
            // Outer points (0, 0), (3, 4) and (3, 10) give lengths 0, 5 and 11, so the second pair
            // gets (5, 1) and the third (11, 2).
            along += std::hypot(to.x - from.x, to.y - from.y);
            (*uv)[2 * pair] = (*uv)[2 * pair + 1] = Vector2 {along, static_cast<float>(pair)};
        }
    }
    ZizavEngine::Mesh* mesh = MakeMesh(vertices, uv, record.triangles);
    mesh->set_tangents(rows);
    return mesh;
}

// The collision body: the edge's outline pushed through the level's depth, each outline step a
// quad, the last closing the loop.
ZizavEngine::Mesh* MakeCollisionMesh(const LevelMeshRecord& edge, float depth)
{
    using ZizavEngine::Vector3;
    const std::int32_t count = static_cast<std::int32_t>(edge.vertices.size() / 2);
    auto* mesh = plat::do2rur::New<ZizavEngine::Mesh>();
    // Each outline point i becomes two vertices, the near one at 2i and the far one at 2i + 1. A
    // depth of 4 puts them at z = -2 and z = 2.
    auto* vertices = plat::do2rur::NewArray<Vector3>(2 * count);
    for (std::int32_t i = 0; i < count; ++i)
    {
        const float x = edge.vertices[static_cast<std::size_t>(i) * 2], y = edge.vertices[static_cast<std::size_t>(i) * 2 + 1];
        (*vertices)[2 * i] = Vector3 {x, y, -depth / 2.0f};
        (*vertices)[2 * i + 1] = Vector3 {x, y, depth / 2.0f};
    }
    auto* triangles = plat::do2rur::NewArray<std::int32_t>(6 * count);
    for (std::int32_t i = 0; i < count; ++i)
    {
        // The modulo below wraps the last quad back to the first two vertices. With four points, i
        // = 3 gives 6, 7, 8, 8, 7, 9, which becomes 6, 7, 0, 0, 7, 1. With no points the loop does
        // not run, so there is no division by zero.
        const std::int32_t quad[] = {2 * i, 2 * i + 1, 2 * i + 2, 2 * i + 2, 2 * i + 1, 2 * i + 3};
        for (std::int32_t k = 0; k < 6; ++k)
            (*triangles)[6 * i + k] = quad[k] % (2 * count);
    }
    mesh->set_vertices(vertices);
    mesh->set_triangles(triangles);
    mesh->RecalculateBounds();
    return mesh;
}
}

// The caller's vector is emptied first and again on failure, so it holds either the whole tree or
// nothing. The error text is written on failure alone, and a null error pointer is accepted.
bool ReadLevelData(const std::uint8_t* bytes, std::size_t size, std::vector<LevelNode>& nodes, std::string* error)
{
    LevelReader reader(bytes, size);
    std::int32_t count = 0;
    nodes.clear();
    bool ok = reader.Read(count) && count >= 0 && static_cast<std::size_t>(count) <= reader.Remaining() / kMinNodeBytes;
    if (!ok)
        reader.Fail();
    if (ok)
    {
        nodes.resize(static_cast<std::size_t>(count));
        for (LevelNode& node : nodes)
            if (!(ok = ReadNode(reader, node, 0)))
                break;
    }
    if (!ok)
    {
        nodes.clear();
        if (error != nullptr)
            *error = "level data unreadable at byte " + std::to_string(reader.Offset());
    }
    return ok;
}

std::vector<std::uint8_t> WriteLevelData(const std::vector<LevelNode>& nodes)
{
    std::vector<std::uint8_t> out;
    // The node count leads the file, so an empty level is four zero bytes, which ReadLevelData
    // accepts as a level with no nodes.
    Put<std::int32_t>(out, static_cast<std::int32_t>(nodes.size()));
    for (const LevelNode& node : nodes)
        PutNode(out, node);
    return out;
}

System::String* LevelLoader::get_ContentBundleName() { return levelData != nullptr ? levelData->sourceName : nullptr; }

// The count covers groups as well as prefab instances, but not the extra prefab. Null or empty
// bytes give 0, with the extra prefab and the ambient light already in place, while unreadable
// bytes give -1.
std::int32_t LevelLoader::Build(plat::do2rur::Array<std::uint8_t>* bytes, ZizavEngine::GameObject* parent)
{
    builtCount = 0;
    if (IsAlive(extraPrefab))
        ZizavEngine::Object::Instantiate(extraPrefab);
    // The level's pieces are lit by a white ambient light, whatever the scene before had set.
    ZizavEngine::RenderSettings::set_ambientLight(ZizavEngine::Color {1.0f, 1.0f, 1.0f, 1.0f});
    if (bytes == nullptr || bytes->Length() == 0)
        return 0;
    std::vector<LevelNode> nodes;
    std::string error;
    // The flag is static, so it speaks for every loader. It stays up through both reading and
    // building, which lets code that runs while objects are being made see that a level is
    // loading.
    s_IsLoading = true;
    const bool read = ReadLevelData(bytes->Data(), static_cast<std::size_t>(bytes->Length()), nodes, &error);
    if (read)
        for (const LevelNode& node : nodes)
            BuildNode(node, IsAlive(parent) ? parent->get_transform() : nullptr);
    s_IsLoading = false;
    if (!read)
    {
        ZizavEngine::Debug::LogError(System::String::New(error.c_str()));
        return -1;
    }
    return builtCount;
}

// Makes one node and its subtree. A leaf whose prefab index is out of range, or whose prefab is
// gone, yields null and is not counted, and its siblings are still built.
ZizavEngine::GameObject* LevelLoader::BuildNode(const LevelNode& node, ZizavEngine::Transform* parent)
{
    using ZizavEngine::GameObject;
    using ZizavEngine::Vector3;
    const Vector3 position {node.position[0], node.position[1], node.position[2]};
    GameObject* made = nullptr;
    if (node.group)
        made = plat::do2rur::New<GameObject>(System::String::New(node.name.c_str()));
    else if (prefabs != nullptr && node.prefabIndex >= 0 && node.prefabIndex < prefabs->Length() && IsAlive((*prefabs)[node.prefabIndex]))
    {
        made = plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate((*prefabs)[node.prefabIndex]));
        if (IsAlive(made))
            made->set_name(System::String::New(node.name.c_str()));
    }
    if (!IsAlive(made))
        return nullptr;
    ++builtCount;
    ZizavEngine::Transform* own = made->get_transform();
    // The parent is attached first and the place set afterwards, so the node's recorded position
    // is the last word, whatever attaching did to the transform.
    if (parent != nullptr)
        own->SetParent(parent, true);
    own->set_position(position);
    // Groups carry no rotation or scale in the file, so theirs are left as the new object has
    // them.
    if (!node.group)
    {
        own->set_rotation(ZizavEngine::QuaternionMath::Euler(node.rotation[0], node.rotation[1], node.rotation[2]));
        own->set_localScale(Vector3 {node.scale[0], node.scale[1], node.scale[2]});
        // Woken where the level puts it, so that what it records at waking is its place there.
        made->SetActive(true);
    }
    if (node.dataKind == kGroundPieceData)
        BuildGroundPiece(made, node);
    else if (node.dataKind == 2)
    {
        if (auto* text = GetComponentOf<LevelText>(made))
            text->text = System::String::New(node.text.c_str());
    }
    else if (node.dataKind == kObjectTextData)
        ApplyObjectText(made, node);
    else if (node.dataKind == kPathTerrainData)
    {
        if (auto* terrain = GetComponentOf<PathTerrain>(made); IsAlive(terrain))
        {
            std::vector<TerrainPoint> positions;
            positions.reserve(node.path.size());
            for (const LevelPathPoint& point : node.path)
                positions.push_back({point.x, point.y});
            // The order matters: positions first, so that the point list exists, then each point's
            // style, then Rebuild, which makes the terrain from both.
            terrain->SetPositions(positions);
            // Styles past the prefab's own fall back to its first.
            const std::int32_t styles = terrain->styles != nullptr ? terrain->styles->Count() : 0;
            // Bounded by the terrain's own list as well as the node's, so neither is indexed past
            // its end. With three styles, index 2 stays 2 and index 5 becomes 0; without a style
            // list every point gets 0.
            for (std::size_t i = 0; i < node.path.size() && static_cast<std::int32_t>(i) < terrain->points->Count(); ++i)
                if (PathPoint* point = (*terrain->points)[static_cast<std::int32_t>(i)])
                    point->styleIndex = node.path[i].styleIndex < styles ? node.path[i].styleIndex : 0;
            terrain->Rebuild();
        }
    }
    // Children come last, when this object already has its place, and hang from its transform.
    for (const LevelNode& child : node.children)
        BuildNode(child, own);
    return made;
}

// An index out of range, such as -1, gives null rather than an error, so a ground piece may name
// no texture.
ZizavEngine::Texture2D* LevelLoader::TextureAt(std::int32_t index)
{
    if (textures == nullptr || index < 0 || index >= textures->Length())
        return nullptr;
    auto* texture = plat::do2rur::As<ZizavEngine::Texture2D>((*textures)[index]);
    return IsAlive(texture) ? texture : nullptr;
}

// Fits a prefab instance to its record through its named children. The LevelGround component and
// each child are optional: without the component, tiles are one unit, the default collision depth
// applies, and the segments and embedded picture are passed over.
void LevelLoader::BuildGroundPiece(ZizavEngine::GameObject* made, const LevelNode& node)
{
    ZizavEngine::Transform* own = made->get_transform();
    LevelGround* ground = GetComponentOf<LevelGround>(made);
    if (ground != nullptr)
        ground->fillOrigin = ZizavEngine::Vector2 {node.fillOrigin[0], node.fillOrigin[1]};
    // A tile of no size would make every texture coordinate infinite.
    const auto tile = [](float size) { return std::isfinite(size) && size != 0.0f ? size : 1.0f; };
    const ZizavEngine::Vector2 origin {node.fillOrigin[0], node.fillOrigin[1]};
    if (ZizavEngine::Transform* fill = own->Find(System::String::New(kFillChild)))
    {
        ZizavEngine::GameObject* fillObject = fill->get_gameObject();
        if (auto* filter = GetComponentOf<ZizavEngine::MeshFilter>(fillObject))
            filter->set_sharedMesh(MakeFillMesh(node.fill, origin, tile(ground != nullptr ? ground->tileWidth : 1.0f), tile(ground != nullptr ? ground->tileHeight : 1.0f)));
        auto* renderer = GetComponentOf<ZizavEngine::Renderer>(fillObject);
        if (ZizavEngine::Material* material = IsAlive(renderer) ? renderer->get_sharedMaterial() : nullptr; IsAlive(material))
        {
            // Red, green, blue and alpha from the highest byte to the lowest.
            const auto channel = [&](int shift) { return static_cast<float>((node.color >> shift) & 0xffu) / 255.0f; };
            // A color of 0xFF800040 gives red 1, green 128 / 255 or about 0.5, blue 0 and alpha 64
            // / 255 or about 0.25.
            material->set_color(ZizavEngine::Color {channel(24), channel(16), channel(8), channel(0)});
            material->set_mainTexture(TextureAt(node.fillTexture));
        }
    }
    if (ZizavEngine::Transform* edge = own->Find(System::String::New(kEdgeChild)))
        if (auto* filter = GetComponentOf<ZizavEngine::MeshFilter>(edge->get_gameObject()))
            filter->set_sharedMesh(MakeStripMesh(node.edge));
    if (ground != nullptr)
    {
        for (std::size_t i = 0; i < node.segments.size(); ++i)
        {
            // Segments the component already holds are overwritten in place, and SegmentAt adds
            // those it lacks.
            LevelGroundSegment* segment = ground->SegmentAt(static_cast<std::int32_t>(i));
            segment->texture = TextureAt(node.segments[i].textureIndex);
            segment->point = ZizavEngine::Vector2 {node.segments[i].x, node.segments[i].y};
            segment->flag = node.segments[i].flag;
            segment->value = node.segments[i].value;
        }
        if (!node.image.empty())
        {
            // Made one pixel in size, as LoadImage below fills it from the encoded picture.
            auto* picture = plat::do2rur::New<ZizavEngine::Texture2D>(1, 1, kEmbeddedTextureFormat, false);
            picture->set_filterMode(1);
            picture->set_wrapMode(1);
            picture->set_anisoLevel(1);
            auto* bytes = plat::do2rur::NewArray<std::uint8_t>(static_cast<std::int32_t>(node.image.size()));
            std::copy(node.image.begin(), node.image.end(), bytes->Data());
            ZizavEngine::ImageConversion::LoadImage(picture, bytes);
            // The embedded picture becomes the whole texture set. ApplyTextures then puts it on
            // the fill material in place of the table texture set earlier, so this block has to
            // stay after the fill's.
            ground->textures->Clear();
            ground->textures->Add(picture);
            ground->ApplyTextures();
        }
    }
    System::String* bodyName = ground != nullptr && ground->colliderChild != nullptr ? ground->colliderChild : System::String::New(kColliderChild);
    ZizavEngine::Transform* body = own->Find(bodyName);
    // A piece without collision loses its collider child altogether, so a shape the prefab came
    // with does not remain. Everything below is for pieces that keep one.
    if (!node.collider)
    {
        if (body != nullptr)
            ZizavEngine::Object::Destroy(body->get_gameObject());
        return;
    }
    if (body == nullptr)
        return;
    if (auto* collider = GetComponentOf<ZizavEngine::MeshCollider>(body->get_gameObject()))
        collider->set_sharedMesh(MakeCollisionMesh(node.edge, ground != nullptr ? ground->collisionDepth : LevelGround::kDefaultCollisionDepth));
    // The collision mesh uses the same coordinates as the edge mesh, in the piece's own frame. Any
    // offset, turn or scale left on the child would shift the body away from the visible edge.
    body->set_localPosition(ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f});
    body->set_localRotation(ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f});
    body->set_localScale(ZizavEngine::Vector3 {1.0f, 1.0f, 1.0f});
    if (made->get_layer() == ZizavEngine::LayerMask::NameToLayer(System::String::New(kGroundLayer)))
        body->get_gameObject()->set_layer(made->get_layer());
}

void LevelGround::Ctor()
{
    tileWidth = 1.0f;
    tileHeight = 1.0f;
    // SegmentAt and the embedded picture use these lists without a null check, so they have to
    // exist from the start.
    segments = plat::do2rur::New<System::Collections::Generic::List<LevelGroundSegment*>>();
    textures = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::Texture2D*>>();
    colliderChild = System::String::New(LevelLoader::kColliderChild);
    collisionDepth = kDefaultCollisionDepth;
}

// Does nothing when the fill child, its renderer, its material or a first texture is absent, so
// the material keeps what it had.
void LevelGround::ApplyTextures()
{
    ZizavEngine::Transform* fill = get_transform()->Find(System::String::New(LevelLoader::kFillChild));
    auto* renderer = fill != nullptr ? GetComponentOf<ZizavEngine::Renderer>(fill->get_gameObject()) : nullptr;
    ZizavEngine::Material* material = IsAlive(renderer) ? renderer->get_sharedMaterial() : nullptr;
    if (IsAlive(material) && textures != nullptr && textures->Count() > 0)
        material->set_mainTexture((*textures)[0]);
}

// The index must not be negative. Gaps are filled too: index 2 on an empty list adds three
// segments and returns the last.
LevelGroundSegment* LevelGround::SegmentAt(std::int32_t index)
{
    while (segments->Count() <= index)
        segments->Add(plat::do2rur::New<LevelGroundSegment>());
    return (*segments)[index];
}

void LevelLoader::ApplyObjectText(ZizavEngine::GameObject* made, const LevelNode& node)
{
    // The applier takes a list, so the prefab array is copied into one entry by entry. Order and
    // gaps are kept, because the text refers to prefabs by their index in the table.
    auto* table = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::Object*>>();
    for (std::int32_t i = 0; prefabs != nullptr && i < prefabs->Length(); ++i)
        table->Add((*prefabs)[i]);
    try
    {
        ObjectTextApplier::ApplyLevelText(made, node.text, table);
    }
    catch (const plat::do2rur::ManagedException& e)
    {
        System::String* message = e.Get() != nullptr ? e.Get()->get_Message() : nullptr;
        const std::string text = "Level object '" + node.name + "': " + (message != nullptr ? message->ToUtf8() : std::string("its text does not apply"));
        ZizavEngine::Debug::LogError(System::String::New(text.c_str()));
    }
}
}
