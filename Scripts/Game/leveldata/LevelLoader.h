#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Engine/math/MathTypes.h"

// Builds a level's scenery at run time from its packed level-data file: a tree of groups and
// prefab instances with their places, turns and scales; ground pieces get their fill and edge
// meshes and a collision mesh extruded from the fill, text-described objects their text, path
// terrain its path (the terrain builds its own fill, edge strip and collider from it). The
// file is little-endian; texts are length-prefixed UTF-8 with a 7-bit encoded length.
namespace ZizavEngine
{
class Texture2D;
}

namespace Cobblecart
{
class AssetRef;

struct LevelMeshRecord
{
    std::vector<float> vertices; // x, y pairs
    std::vector<std::int16_t> triangles;
};

struct LevelEdgeSegment
{
    std::int32_t textureIndex;
    float x, y;
    bool flag;
    float value;
};

// A point of a path-terrain node: its place in the node's own frame and its edge style.
struct LevelPathPoint
{
    float x = 0, y = 0;
    std::int32_t styleIndex = 0;
};

struct LevelNode
{
    std::string name;
    bool group = false;
    std::int16_t prefabIndex = -1;
    float position[3] = {0, 0, 0};
    float rotation[3] = {0, 0, 0};
    float scale[3] = {1, 1, 1};
    std::uint8_t dataKind = 0;
    // Ground piece.
    float fillOrigin[2] = {0, 0};
    LevelMeshRecord fill;
    std::uint32_t color = 0;
    std::int32_t fillTexture = 0;
    LevelMeshRecord edge;
    std::vector<LevelEdgeSegment> segments;
    std::vector<std::uint8_t> image;
    bool collider = false;
    // Text-described object, or the object text of a configured one.
    std::string text;
    // Path terrain: the ground path its prefab's terrain is rebuilt from.
    std::vector<LevelPathPoint> path;
    std::vector<LevelNode> children;
};

// Reads a level-data file; false with a message for a truncated or malformed one.
bool ReadLevelData(const std::uint8_t* bytes, std::size_t size, std::vector<LevelNode>& nodes, std::string* error);
// Writes one; ReadLevelData reads it back.
std::vector<std::uint8_t> WriteLevelData(const std::vector<LevelNode>& nodes);

// The text of a text-described object of the scenery.
class LevelText : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LevelText, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, System::String*, text)
    DO2RUR_END
};

// One edge segment of a ground piece: its texture (a table entry that is a texture), a point, a
// flag and a value, as the level-data file gives them.
class LevelGroundSegment : public System::Object
{
    DO2RUR_CLASS(LevelGroundSegment, System::Object)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Texture2D*, texture)
    DO2RUR_FIELD(Public, ZizavEngine::Vector2, point)
    DO2RUR_FIELD(Public, bool, flag)
    DO2RUR_FIELD(Public, float, value)
    DO2RUR_END
};

// The ground component of a ground-piece prefab: the fill's texture origin and tile size, the
// edge segments the level data gives it, its texture set, and the settings of its collision
// body (the collider child's name and the depth the body reaches through).
class LevelGround : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LevelGround, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Vector2, fillOrigin)
    DO2RUR_FIELD(Public, float, tileWidth)
    DO2RUR_FIELD(Public, float, tileHeight)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<LevelGroundSegment*>*, segments)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<ZizavEngine::Texture2D*>*, textures)
    DO2RUR_FIELD(Public, System::String*, colliderChild)
    DO2RUR_FIELD(Public, float, collisionDepth)
    static constexpr float kDefaultCollisionDepth = 4.0f;

    // A tile of one unit, no segments or textures, the collider child "Collider" four units deep.
    void Ctor();
    DO2RUR_METHOD(Ctor)
    // Puts the first texture of the set on the fill child's material.
    void ApplyTextures();
    // The segment at the index, made when the list is shorter.
    LevelGroundSegment* SegmentAt(std::int32_t index);
    DO2RUR_END
};

class LevelLoader : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LevelLoader, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, extraPrefab)
    // Leaf nodes name their prefab by index.
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, prefabs)
    // Ground pieces name their fill and edge textures by index; only entries that are textures
    // are used.
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::Object*>*, textures)
    // The level's data asset; its source names the content bundle the level needs loaded.
    DO2RUR_FIELD(Public, AssetRef*, levelData)

    static bool get_IsLoading() { return s_IsLoading; }
    // The content bundle the loading screen waits for before the level scene; null without one.
    System::String* get_ContentBundleName();
    // Builds the file's nodes under the parent; the number of objects made, -1 for a file that
    // does not read (nothing is built then).
    std::int32_t Build(plat::do2rur::Array<std::uint8_t>* bytes, ZizavEngine::GameObject* parent);
    std::int32_t get_BuiltCount() { return builtCount; }
    DO2RUR_FIELD(Private, std::int32_t, builtCount)
    // The fill and edge children of a ground piece prefab, and its collider child.
    static constexpr const char* kFillChild = "Fill";
    static constexpr const char* kEdgeChild = "Edge";
    static constexpr const char* kColliderChild = "Collider";
    // A ground piece on this layer gives its collision body its own layer.
    static constexpr const char* kGroundLayer = "Ground";
    // An embedded picture is read into a texture of this format (ARGB32).
    static constexpr std::int32_t kEmbeddedTextureFormat = 5;
    // The edge strip lies this far before the fill.
    static constexpr float kEdgeDepth = -0.01f;
    // The kinds of data a leaf carries after its transform.
    static constexpr std::uint8_t kGroundPieceData = 1;
    static constexpr std::uint8_t kTextData = 2;
    static constexpr std::uint8_t kPathTerrainData = 3;
    // An object text applied to the made object; its references index the prefab table.
    static constexpr std::uint8_t kObjectTextData = 4;
    DO2RUR_END

private:
    ZizavEngine::GameObject* BuildNode(const LevelNode& node, ZizavEngine::Transform* parent);
    void BuildGroundPiece(ZizavEngine::GameObject* made, const LevelNode& node);
    // The table's entry at the index when it is a texture; null otherwise.
    ZizavEngine::Texture2D* TextureAt(std::int32_t index);
    // A text that does not apply is reported with the node's name; the level builds on.
    void ApplyObjectText(ZizavEngine::GameObject* made, const LevelNode& node);
    static inline bool s_IsLoading = false;
};
}
