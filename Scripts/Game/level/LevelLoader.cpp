/*
 * Reads level bytes into a tree of LevelNode records, writes such a tree back to bytes, and builds
 * game objects from it. Reading finishes before the first node is built: ReadLevelData hands over
 * the whole tree or, on the first bad value, an empty list and an error text. The nested reads
 * share one cursor, so ReadNode must take the fields in exactly the order PutNode writes them, and
 * a change of layout has to be made in both. LevelLoader::Build then walks the tree parent first,
 * and dataKind selects what is applied to an object once it is placed.
 */
#include "Scripts/Game/leveldata/LevelLoader.h"

#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/content/AssetRef.h"
#include "Scripts/Game/leveldata/ObjectTextApplier.h"
#include "Scripts/Game/terrain/PathTerrain.h"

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
// This comes to 17 bytes: 4 for the texture index, 12 for x, y and value, 1 for the flag. By the
// same count kMinNodeBytes is 2 + 1 + 12 = 15.
constexpr std::size_t kSegmentBytes = sizeof(std::int32_t) + 3 * sizeof(float) + 1;

// A cursor over bytes it does not own, which must outlive it. m_At moves only after a check that
// the bytes are there, so it never passes m_Size and m_Size - m_At cannot wrap around.
class LevelReader
{
public:
    LevelReader(const std::uint8_t* bytes, std::size_t size)
        : m_Bytes(bytes)
        , m_Size(size) {}

    template<class T>
    bool Read(T& value)
    {
        if (m_Size - m_At < sizeof(T))
            return Fail();
        // A value can start at any offset, for instance after a name of odd length, so it is
        // copied out instead of being read through a cast pointer.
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
    // The length comes first, seven bits to a byte with the lowest bits first, and a set top bit
    // says that another byte follows. PutString writes the same form.
    bool ReadString(std::string& text)
    {
        std::uint32_t length = 0;
        for (int shift = 0;; shift += 7)
        {
            std::uint8_t byte = 0;
            // Five length bytes, at shifts 0 to 28, are the most a 32-bit length needs; a sixth is
            // refused, so a run of bytes with the top bit set cannot keep the loop going.
            if (shift > 28 || !Read(byte))
                return Fail();
            // The bytes 0xAC 0x02 give 44 from the first and 2 << 7 = 256 from the second, a
            // length of 300.
            length |= static_cast<std::uint32_t>(byte & 0x7f) << shift;
            if ((byte & 0x80) == 0)
                break;
        }
        return ReadBytes(length, text);
    }
    template<class Bytes>
    bool ReadBytes(std::size_t count, Bytes& into)
    {
        // The count comes from the file and may be huge. It is compared with the bytes left before
        // assign makes room for it, and without adding it to m_At, where the sum could overflow.
        if (m_Size - m_At < count)
            return Fail();
        into.assign(m_Bytes + m_At, m_Bytes + m_At + count);
        m_At += count;
        return true;
    }
    bool ReadMesh(LevelMeshRecord& mesh)
    {
        std::int32_t vertices = 0;
        // A vertex takes two floats, 8 bytes, so with 100 bytes left a count above 12 is refused
        // before the resize. The indices below are held to 2 bytes each in the same way.
        if (!Read(vertices) || vertices < 0 || static_cast<std::size_t>(vertices) > (m_Size - m_At) / 8)
            return Fail();
        mesh.vertices.resize(static_cast<std::size_t>(vertices) * 2);
        if (!ReadFloats(mesh.vertices.data(), vertices * 2))
            return false;
        std::int32_t indices = 0;
        if (!Read(indices) || indices < 0 || static_cast<std::size_t>(indices) > (m_Size - m_At) / 2)
            return Fail();
        mesh.triangles.resize(static_cast<std::size_t>(indices));
        // Each index must name a vertex of this same mesh, since MakeMesh passes the indices on
        // unchecked. A mesh without vertices can therefore have no indices either.
        for (std::int16_t& index : mesh.triangles)
            if (!Read(index) || index < 0 || index >= vertices)
                return Fail();
        return true;
    }
    // Returns false so that a caller can fail and return in one statement. The cursor stays where
    // it is, and ReadLevelData reports that place: the start of a value that did not fit, or just
    // past one that was read and then refused.
    bool Fail()
    {
        m_Failed = true;
        return false;
    }
    std::size_t Offset() const { return m_At; }
    std::size_t Remaining() const { return m_Size - m_At; }

private:
    const std::uint8_t* m_Bytes;
    std::size_t m_Size;
    std::size_t m_At = 0;
    bool m_Failed = false;
};

// Reads one node and, by recursion, its children. The child count comes first and decides the
// form: above zero it is a group with a name, a position and children; at zero it is a leaf with a
// prefab index, a full placement and the data its dataKind calls for.
bool ReadNode(LevelReader& reader, LevelNode& node, int depth)
{
    // Top-level nodes are at depth 0, so 33 levels are accepted and a node at depth 33 fails
    // before any of its bytes are read.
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
        // Each child needs at least 15 bytes, so 480 bytes left allow at most 32 children. The
        // check has to precede the resize, which makes all the child records at once.
        if (static_cast<std::size_t>(children) > reader.Remaining() / kMinNodeBytes)
            return reader.Fail();
        node.children.resize(static_cast<std::size_t>(children));
        for (LevelNode& child : node.children)
            if (!ReadNode(reader, child, depth + 1))
                return false;
        return true;
    }
    if (!reader.Read(node.prefabIndex) || !reader.ReadFloats(node.position, 3) || !reader.ReadFloats(node.rotation, 3) || !reader.ReadFloats(node.scale, 3) || !reader.Read(node.dataKind))
        return false;
    if (node.dataKind == 1)
    {
        if (!reader.ReadFloats(node.fillOrigin, 2) || !reader.ReadMesh(node.fill) || !reader.Read(node.color) || !reader.Read(node.fillTexture) || !reader.ReadMesh(node.edge))
            return false;
        std::int32_t segments = 0;
        // Two limits apply: the fixed 65536, however long the file is, and what the bytes left can
        // hold at 17 bytes a segment.
        if (!reader.Read(segments) || segments < 0 || segments > 65536 || static_cast<std::size_t>(segments) > reader.Remaining() / kSegmentBytes)
            return reader.Fail();
        node.segments.resize(static_cast<std::size_t>(segments));
        for (LevelEdgeSegment& segment : node.segments)
        {
            // The flag is read as a byte and then compared with zero, because copying a file byte
            // other than 0 or 1 straight into a bool would be undefined.
            std::uint8_t flag = 0;
            if (!reader.Read(segment.textureIndex) || !reader.Read(segment.x) || !reader.Read(segment.y) || !reader.Read(flag) || !reader.Read(segment.value))
                return false;
            segment.flag = flag != 0;
        }
        std::int32_t embedded = 0;
        if (!reader.Read(embedded))
            return false;
        // The image length and bytes are there only when this number is positive. Otherwise the
        // collider byte follows at once, and node.image stays as it was.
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
        // Unlike a name, this text has a plain four-byte length in front. Zero is allowed and
        // gives an empty text.
        std::int32_t count = 0;
        if (!reader.Read(count) || count < 0 || !reader.ReadBytes(static_cast<std::size_t>(count), node.text))
            return reader.Fail();
    }
    else if (node.dataKind == LevelLoader::kPathTerrainData)
    {
        // No more points than the terrain takes, nor than the bytes left can hold.
        std::int32_t count = 0;
        if (!reader.Read(count) || count < 2 || count > PathTerrain::kMaxPoints || static_cast<std::size_t>(count) > reader.Remaining() / 12)
            return reader.Fail();
        node.path.resize(static_cast<std::size_t>(count));
        // NaN and infinity are valid float bit patterns, so they have to be refused by name before
        // they reach the terrain. Only a negative style is refused here; one that is too high for
        // the prefab is dealt with in BuildNode, where the prefab's styles are known.
        for (LevelPathPoint& point : node.path)
            if (!reader.Read(point.x) || !reader.Read(point.y) || !reader.Read(point.styleIndex) || !std::isfinite(point.x) || !std::isfinite(point.y) || point.styleIndex < 0)
                return reader.Fail();
    }
    // A dataKind that matches no branch above has no further bytes, so such a leaf ends right
    // after its dataKind.
    return true;
}

// Appends the value's bytes as they lie in memory, the counterpart of LevelReader::Read. The width
// written is that of T, so where the type is deduced, changing a field's type in the record
// changes the file layout.
template<class T>
void Put(std::vector<std::uint8_t>& out, T value)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof(T));
}

void PutString(std::vector<std::uint8_t>& out, const std::string& text)
{
    std::uint32_t length = static_cast<std::uint32_t>(text.size());
    // The loop runs at least once, so an empty text still writes its single zero length byte, the
    // one that kMinNodeBytes counts for a name. A length of 300 writes 0xAC, then 0x02.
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
    Put<std::int32_t>(out, static_cast<std::int32_t>(mesh.vertices.size() / 2));
    for (float value : mesh.vertices)
        Put(out, value);
    Put<std::int32_t>(out, static_cast<std::int32_t>(mesh.triangles.size()));
    for (std::int16_t index : mesh.triangles)
        Put(out, index);
}

// Writes a node in the order ReadNode takes it. The group flag is not stored as such: the reader
// tells a group from a leaf by the child count, which is written as 0 for a leaf.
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
        // An empty image stands for none: 0 is written and the length is left out, which the
        // reader expects.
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

// Makes a flat mesh at depth 0, or an extruded one with the same outline at depths -2 and 2. The
// texture coordinates are the distance from the origin: with origin (1, 0), the vertex (4, 1) gets
// (3, 1). The indices must already be in range, as ReadMesh makes sure.
ZizavEngine::Mesh* MakeMesh(const LevelMeshRecord& record, const float origin[2], bool extruded)
{
    using ZizavEngine::Vector2;
    using ZizavEngine::Vector3;
    auto* mesh = plat::do2rur::New<ZizavEngine::Mesh>();
    const std::int32_t count = static_cast<std::int32_t>(record.vertices.size() / 2);
    const std::int32_t layers = extruded ? 2 : 1;
    auto* vertices = plat::do2rur::NewArray<Vector3>(count * layers);
    auto* uv = plat::do2rur::NewArray<Vector2>(count * layers);
    for (std::int32_t layer = 0; layer < layers; ++layer)
        for (std::int32_t i = 0; i < count; ++i)
        {
            const float x = record.vertices[static_cast<std::size_t>(i) * 2];
            const float y = record.vertices[static_cast<std::size_t>(i) * 2 + 1];
            // The collision body reaches through the level's depth.
            (*vertices)[layer * count + i] = Vector3 {x, y, extruded ? (layer == 0 ? -2.0f : 2.0f) : 0.0f};
            (*uv)[layer * count + i] = Vector2 {x - origin[0], y - origin[1]};
        }
    const std::int32_t caps = static_cast<std::int32_t>(record.triangles.size());
    // caps counts indices, not triangles. One triangle has 3, and extruded it needs 3 for the
    // front, 3 for the back and 18 for its three sides of two triangles each: 3 * 2 + 3 * 6 = 24.
    auto* triangles = plat::do2rur::NewArray<std::int32_t>(extruded ? caps * 2 + caps * 6 : caps);
    std::int32_t at = 0;
    for (std::int32_t i = 0; i < caps; ++i)
        (*triangles)[at++] = record.triangles[static_cast<std::size_t>(i)];
    if (extruded)
    {
        for (std::int32_t i = 0; i + 2 < caps; i += 3)
        {
            const std::int32_t a = record.triangles[i], b = record.triangles[i + 1], c = record.triangles[i + 2];
            // The second layer's copy of vertex v is v + count. The back is listed in reverse
            // order, c, b, a, so that it faces away from the front.
            for (std::int32_t v : {c + count, b + count, a + count})
                (*triangles)[at++] = v;
            // The sides of every edge of the triangle.
            for (const auto& [p, q] : {std::pair {a, b}, std::pair {b, c}, std::pair {c, a}})
                for (std::int32_t v : {p, q + count, q, p, p + count, q + count})
                    (*triangles)[at++] = v;
        }
    }
    // The vertices go in before the triangles that index them, and the bounds are worked out last,
    // from the finished mesh.
    mesh->set_vertices(vertices);
    mesh->set_uv(uv);
    mesh->set_triangles(triangles);
    mesh->RecalculateBounds();
    return mesh;
}
}

// Replaces whatever nodes held. On failure the list is left empty, never half filled, and error,
// which may be null, gets the byte where reading stopped.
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
        // The first bad node ends the loop, so the offset in the error text is still the one where
        // that node failed.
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
    Put<std::int32_t>(out, static_cast<std::int32_t>(nodes.size()));
    for (const LevelNode& node : nodes)
        PutNode(out, node);
    return out;
}

System::String* LevelLoader::get_ContentBundleName() { return levelData != nullptr ? levelData->sourceName : nullptr; }

// Returns the number of objects made for nodes, 0 when there are no bytes and -1 when they cannot
// be read. The extra prefab and the ambient light are applied in all three cases and are not part
// of the count.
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
    // The flag is up during both reading and building, so code that runs as a piece is made or
    // activated sees it set. It is lowered before the result is looked at, so an unreadable level
    // does not leave it up.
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

// Makes the object, places it, applies its data and then builds its children under it. A leaf
// whose prefab index is out of range or whose prefab is gone returns null and is not counted, and
// the rest of the level is still built.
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
    // The parent is set first and the position after it, so the value from the file is the last
    // one to be applied.
    if (parent != nullptr)
        own->SetParent(parent, true);
    own->set_position(position);
    if (!node.group)
    {
        own->set_rotation(ZizavEngine::QuaternionMath::Euler(node.rotation[0], node.rotation[1], node.rotation[2]));
        own->set_localScale(Vector3 {node.scale[0], node.scale[1], node.scale[2]});
        // Woken where the level puts it, so that what it records at waking is its place there.
        made->SetActive(true);
    }
    if (node.dataKind == 1)
    {
        if (ZizavEngine::Transform* fill = own->Find(System::String::New(kFillChild)))
            if (auto* filter = GetComponentOf<ZizavEngine::MeshFilter>(fill->get_gameObject()))
                filter->set_sharedMesh(MakeMesh(node.fill, node.fillOrigin, false));
        if (ZizavEngine::Transform* edge = own->Find(System::String::New(kEdgeChild)))
            if (auto* filter = GetComponentOf<ZizavEngine::MeshFilter>(edge->get_gameObject()))
                filter->set_sharedMesh(MakeMesh(node.edge, node.fillOrigin, false));
        // Without the collider flag the whole child object is removed. With it, the child gets the
        // fill outline as an extruded mesh, not the flat one that is drawn.
        if (ZizavEngine::Transform* body = own->Find(System::String::New(kColliderChild)))
        {
            if (!node.collider)
                ZizavEngine::Object::Destroy(body->get_gameObject());
            else if (auto* collider = GetComponentOf<ZizavEngine::MeshCollider>(body->get_gameObject()))
                collider->set_sharedMesh(MakeMesh(node.fill, node.fillOrigin, true));
        }
    }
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
            // The points must exist before they can be given styles, and Rebuild comes last so
            // that it works with both the positions and the styles.
            terrain->SetPositions(positions);
            // Styles past the prefab's own fall back to its first.
            const std::int32_t styles = terrain->styles != nullptr ? terrain->styles->Count() : 0;
            // The loop stops at the shorter of the two lists. With two styles on the prefab, a
            // styleIndex of 1 is kept and 5 becomes 0; with no styles each point gets 0.
            for (std::size_t i = 0; i < node.path.size() && static_cast<std::int32_t>(i) < terrain->points->Count(); ++i)
                if (PathPoint* point = (*terrain->points)[static_cast<std::int32_t>(i)])
                    point->styleIndex = node.path[i].styleIndex < styles ? node.path[i].styleIndex : 0;
            terrain->Rebuild();
        }
    }
    for (const LevelNode& child : node.children)
        BuildNode(child, own);
    return made;
}

void LevelLoader::ApplyObjectText(ZizavEngine::GameObject* made, const LevelNode& node)
{
    // The table keeps the order and length of prefabs, so an index into it means the same as a
    // node's prefabIndex. Without prefabs it is empty but not null.
    auto* table = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::Object*>>();
    for (std::int32_t i = 0; prefabs != nullptr && i < prefabs->Length(); ++i)
        table->Add((*prefabs)[i]);
    // A managed exception from the text is logged with the node's name and goes no further, so the
    // object stays and BuildNode carries on with the remaining nodes. Other kinds of exception are
    // not caught here.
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
