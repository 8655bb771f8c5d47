#pragma once

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/BaseBehaviour.h"
#include "Scripts/Game/terrain/TerrainMath.h"

#include <cstdint>
#include <vector>

namespace ZizavEngine
{
class Mesh;
class MeshCollider;
class MeshFilter;
class Renderer;
class Texture2D;
class Transform;
}

// The ground of a 2D level built at run time from a path of points: a filled body closed
// against the bounds rectangle, triangulated, and a collider band extruded from the same
// outline, both on child objects of the component.
namespace Cobblecart
{
// An empty behaviour whose presence marks an object (the terrain's built children).
class MarkerBehaviour : public BaseBehaviour
{
    DO2RUR_CLASS(MarkerBehaviour, BaseBehaviour)
public:
    DO2RUR_END
};

class PathPoint : public System::Object
{
    DO2RUR_CLASS(PathPoint, System::Object)
public:
    DO2RUR_FIELD(Public, float, x)
    DO2RUR_FIELD(Public, float, y)
    DO2RUR_FIELD(Public, std::int32_t, styleIndex)
    DO2RUR_FIELD(Public, float, value)
    DO2RUR_FIELD(Private, bool, flag)

    void Ctor(float px, float py)
    {
        x = px;
        y = py;
    }
    DO2RUR_METHOD(Ctor)
    static PathPoint* New(float px, float py);
    void CopyFrom(PathPoint* other);
    bool get_Flag() { return flag; }
    void set_Flag(bool v) { flag = v; }
    ZizavEngine::Vector2 Position() const { return ZizavEngine::Vector2 {x, y}; }
    // Positions only.
    bool SamePosition(PathPoint* other) const;
    std::int32_t GetHashCode() const;
    DO2RUR_END
};

class EdgeStyle : public System::Object
{
    DO2RUR_CLASS(EdgeStyle, System::Object)
public:
    DO2RUR_FIELD(Public, ZizavEngine::Texture2D*, texture)
    DO2RUR_FIELD(Public, float, tileLength)
    DO2RUR_FIELD(Public, float, width)
    DO2RUR_FIELD(Public, bool, shaderFlag)
    DO2RUR_FIELD(Public, float, shaderParam)

    void Ctor(ZizavEngine::Texture2D* withTexture)
    {
        texture = withTexture;
        tileLength = 1.0f;
        width = 1.0f;
        shaderParam = 0.3f;
    }
    DO2RUR_METHOD(Ctor)
    void CopyFrom(EdgeStyle* other);
    DO2RUR_END
};

class PathTerrain;
class PathTerrainEdge;

// What the builders share: the owner and the terrain's child objects.
class PathTerrainPart : public System::Object
{
    DO2RUR_CLASS(PathTerrainPart, System::Object)
public:
    DO2RUR_FIELD(Public, PathTerrain*, owner)

    ZizavEngine::Transform* OwnerTransform();
    System::Collections::Generic::List<PathPoint*>* Points();
    // The children by name; missing ones are made under the owner.
    void EnsureChildren();
    void EnsureComponents();
    void ResetChildTransforms();
    void DestroyChildren();
    ZizavEngine::GameObject* Child(const char* name);
    DO2RUR_END
};

class PathTerrainBounds : public PathTerrainPart
{
    DO2RUR_CLASS(PathTerrainBounds, PathTerrainPart)
public:
    void Grow();
    TerrainBounds Current();
    void ClampToBounds(TerrainPoint& position);
    std::vector<TerrainPoint> Corners();
    // Onto the nearest side the end reaches without crossing the owner's path; the side's number.
    std::int32_t ProjectFirst(TerrainPoint& position);
    std::int32_t ProjectLast(TerrainPoint& position);
    void ProjectToSide(TerrainPoint& position, std::int32_t side);
    DO2RUR_END
};

class PathTerrainFill : public PathTerrainPart
{
    DO2RUR_CLASS(PathTerrainFill, PathTerrainPart)
public:
    void Build();
    std::vector<TerrainPoint> BuildOutline();
    void Destroy();
    bool HasBuiltMesh();
    bool MaterialMissing();
    // A new material of the fill shader with the owner's fill texture, loaded from the game's
    // resources when the owner has none.
    void ApplyMaterial();
    void DestroyMaterials();
    static constexpr const char* kFillShader = "Unlit/Texture";
    static constexpr const char* kFillTexturePath = "Terrain/GroundFill";
    ZizavEngine::Vector2 UvAt(ZizavEngine::Vector2 position);
    ZizavEngine::Renderer* GetRenderer();
    ZizavEngine::GameObject* GetGameObject() { return Child(kFillChild()); }
    static const char* kFillChild();
    DO2RUR_END
};

class PathTerrainCollider : public PathTerrainPart
{
    DO2RUR_CLASS(PathTerrainCollider, PathTerrainPart)
public:
    void Build();
    void ClearMesh();
    void Destroy();
    ZizavEngine::MeshCollider* GetMeshCollider();
    ZizavEngine::GameObject* GetGameObject();
    DO2RUR_END
};

class PathTerrain : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(PathTerrain, ZizavEngine::NuboBehaviour)
public:
    static constexpr std::int32_t kMaxPoints = 8192;

    DO2RUR_FIELD(Public, System::Collections::Generic::List<PathPoint*>*, points)
    DO2RUR_FIELD(Public, ZizavEngine::Rect, bounds)
    DO2RUR_FIELD(Public, ZizavEngine::Texture2D*, fillTexture)
    DO2RUR_FIELD(Public, ZizavEngine::Vector2, fillUvScale)
    DO2RUR_FIELD(Public, ZizavEngine::Vector2, fillUvOffset)
    DO2RUR_FIELD(Public, bool, closed)
    DO2RUR_FIELD(Public, bool, noCollider)
    DO2RUR_FIELD(Public, System::Collections::Generic::List<EdgeStyle*>*, styles)
    DO2RUR_FIELD(Public, bool, flagA)
    DO2RUR_FIELD(Public, bool, flagB)
    DO2RUR_FIELD(Private, PathTerrainFill*, fill)
    DO2RUR_FIELD(Private, PathTerrainCollider*, collider)
    DO2RUR_FIELD(Private, PathTerrainEdge*, edge)
    DO2RUR_FIELD(Private, PathTerrainBounds*, boundsHelper)
    DO2RUR_FIELD(Private, bool, selfIntersecting)
    DO2RUR_FIELD(Private, System::Object*, startState)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Awake();
    DO2RUR_METHOD(Awake)

    bool HasPath() { return points != nullptr && points->Count() > 1; }
    PathTerrainFill* get_Fill() { return fill; }
    PathTerrainCollider* get_Collider() { return collider; }
    PathTerrainEdge* get_Edge() { return edge; }
    PathTerrainBounds* get_BoundsHelper() { return boundsHelper; }
    bool get_SelfIntersecting() { return selfIntersecting; }
    static std::int32_t MaxPoints() { return kMaxPoints; }

    // The rebuild steps, in this order.
    void Validate();
    void RecalculateBounds();
    void RebuildMaterials();
    void RebuildMeshes();
    void Rebuild();
    void Clear();
    void DestroyLookupTextures();

    void InsertPoint(std::int32_t index, float px, float py);
    void RemovePoint(std::int32_t index, bool shiftFollowing);
    void ReplacePoints(const std::vector<TerrainPoint>& positions, std::int32_t first, std::int32_t last);
    void AlignPoint(std::int32_t index, std::int32_t referenceIndex, bool vertical);
    bool IntersectsPath(std::int32_t from, std::int32_t to, TerrainPoint a, TerrainPoint b);

    // The points' positions, in order.
    std::vector<TerrainPoint> Positions();
    void SetPositions(const std::vector<TerrainPoint>& positions);
    DO2RUR_END

private:
    void EnsureBuilders();
};
}
