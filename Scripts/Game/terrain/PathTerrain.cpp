/*
 * Turns a list of path points into a drawn ground body, its edge strip and a collider mesh, held
 * on three child objects. PathTerrain owns the points, bounds and styles, and makes four helpers
 * on demand that reach this state through their owner pointer. Rebuild runs the whole chain from
 * points to meshes, while the point edits change just the list and the edge's lookup textures, so
 * the meshes follow at the next rebuild. Fill and collider start from the same outline, which
 * depends on the bounds being current. A path of fewer than two points, or one marked
 * self-intersecting, has its fill torn down instead of built.
 */
#include "Scripts/Game/terrain/PathTerrain.h"
#include "Scripts/Game/terrain/PathTerrainEdge.h"

#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/terrain/GeometryConstants.h"

#include <algorithm>
#include <cmath>

namespace Cobblecart
{
namespace
{
using PointList = System::Collections::Generic::List<PathPoint*>;

const char* const kTerrainChildNames[] = {GeometryConstants::fillChildName, GeometryConstants::edgeChildName, GeometryConstants::colliderChildName};

ZizavEngine::Mesh* NamedMesh(ZizavEngine::GameObject* child)
{
    auto* mesh = plat::do2rur::New<ZizavEngine::Mesh>();
    mesh->set_name(child->get_name());
    return mesh;
}

// Looking first keeps repeated EnsureComponents calls from stacking markers on the child.
void EnsureMarker(ZizavEngine::GameObject* child)
{
    if (GetComponentOf<MarkerBehaviour>(child) == nullptr)
        AddComponentTo<MarkerBehaviour>(child);
}

// Grows the list by appending, then shifts the tail right from the end and writes the point into
// the gap. For [A, B, C] with P at 1: [A, B, C, P], then [A, B, B, C], then [A, P, B, C]. The
// index must lie between 0 and the old count; the count itself simply appends.
void InsertAt(PointList* list, std::int32_t index, PathPoint* point)
{
    list->Add(point);
    for (std::int32_t i = list->Count() - 1; i > index; --i)
        (*list)[i] = (*list)[i - 1];
    (*list)[index] = point;
}

// Shifts the tail left over the removed entry and empties the last slot, so the list holds no
// stale reference there. The list must not be empty.
void RemoveAt(PointList* list, std::int32_t index)
{
    for (std::int32_t i = index; i + 1 < list->Count(); ++i)
        (*list)[i] = (*list)[i + 1];
    (*list)[list->Count() - 1] = nullptr;
    // Lowered after the slot is emptied, because that write finds its slot through Count().
    --list->_size;
    // A .NET list's enumerators compare this number to notice a change during iteration, so a
    // removal done by hand has to raise it too.
    ++list->_version;
}
}

PathPoint* PathPoint::New(float px, float py)
{
    return plat::do2rur::New<PathPoint>(px, py);
}

// Takes position, style and value, but leaves this point's flag as it was.
void PathPoint::CopyFrom(PathPoint* other)
{
    x = other->x;
    y = other->y;
    styleIndex = other->styleIndex;
    value = other->value;
}

bool PathPoint::SamePosition(PathPoint* other) const
{
    return other != nullptr && TerrainMath::SamePosition(Position(), other->Position());
}

// Sums the scaled fields and rounds: x 1.5, y 2, style 1 and value 0.25 give 1500 + 2000 + 1 + 250
// = 3751. Swapping x and y gives the same number, so equal hashes do not mean equal points.
std::int32_t PathPoint::GetHashCode() const
{
    return static_cast<std::int32_t>(std::nearbyint(x * 1000.0f + y * 1000.0f + static_cast<float>(styleIndex) + value * 1000.0f));
}

// The texture is taken by reference, so both styles then name the same texture object.
void EdgeStyle::CopyFrom(EdgeStyle* other)
{
    texture = other->texture;
    tileLength = other->tileLength;
    width = other->width;
    shaderFlag = other->shaderFlag;
    shaderParam = other->shaderParam;
}

// Null once the owner is gone, which turns Child into a null result and EnsureChildren into a
// no-op.
ZizavEngine::Transform* PathTerrainPart::OwnerTransform()
{
    return IsAlive(owner) ? owner->get_transform() : nullptr;
}

PointList* PathTerrainPart::Points()
{
    return owner != nullptr ? owner->points : nullptr;
}

// Looks the child up afresh on every call and caches nothing, so a child that was destroyed or
// replaced in between is noticed.
ZizavEngine::GameObject* PathTerrainPart::Child(const char* name)
{
    ZizavEngine::Transform* own = OwnerTransform();
    ZizavEngine::Transform* found = own != nullptr ? own->Find(System::String::New(name)) : nullptr;
    return found != nullptr ? found->get_gameObject() : nullptr;
}

void PathTerrainPart::EnsureChildren()
{
    ZizavEngine::Transform* own = OwnerTransform();
    if (own == nullptr)
        return;
    for (const char* name : kTerrainChildNames)
        if (Child(name) == nullptr)
        {
            auto* child = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
            // With false the child keeps its local transform, so it starts at the owner's origin
            // instead of holding its world position.
            child->get_transform()->SetParent(own, false);
            // Copied at creation alone: a later change of the owner's layer does not reach
            // children that already exist.
            child->set_layer(owner->get_gameObject()->get_layer());
        }
}

// Brings the children to a state the builders can write into, adding just what is missing, so it
// can run before each build. Fill and edge get a filter and a renderer, the collider child a mesh
// collider.
void PathTerrainPart::EnsureComponents()
{
    EnsureChildren();
    for (const char* name : {GeometryConstants::fillChildName, GeometryConstants::edgeChildName})
    {
        ZizavEngine::GameObject* child = Child(name);
        if (child == nullptr)
            continue;
        auto* filter = GetComponentOf<ZizavEngine::MeshFilter>(child);
        if (filter == nullptr)
            filter = AddComponentTo<ZizavEngine::MeshFilter>(child);
        // Destroy removes the mesh but leaves the filter, so this check is what gives a later
        // build a mesh to fill.
        if (IsAlive(filter) && !IsAlive(filter->get_sharedMesh()))
            filter->set_sharedMesh(NamedMesh(child));
        if (GetComponentOf<ZizavEngine::MeshRenderer>(child) == nullptr)
            AddComponentTo<ZizavEngine::MeshRenderer>(child);
        EnsureMarker(child);
    }
    if (ZizavEngine::GameObject* child = Child(GeometryConstants::colliderChildName))
    {
        auto* meshCollider = GetComponentOf<ZizavEngine::MeshCollider>(child);
        if (meshCollider == nullptr)
            meshCollider = AddComponentTo<ZizavEngine::MeshCollider>(child);
        if (IsAlive(meshCollider) && !IsAlive(plat::do2rur::As<ZizavEngine::Mesh>(meshCollider->get_sharedMesh())))
            meshCollider->set_sharedMesh(NamedMesh(child));
        EnsureMarker(child);
    }
}

// The vertices are written in the terrain's own coordinates, so a child that is moved, turned or
// scaled would show or collide away from the path.
void PathTerrainPart::ResetChildTransforms()
{
    for (const char* name : kTerrainChildNames)
        if (ZizavEngine::GameObject* child = Child(name))
        {
            ZizavEngine::Transform* t = child->get_transform();
            t->set_localPosition(ZizavEngine::Vector3 {0, 0, 0});
            t->set_localRotation(ZizavEngine::Quaternion {0, 0, 0, 1});
            t->set_localScale(ZizavEngine::Vector3 {1, 1, 1});
        }
}

void PathTerrainPart::DestroyChildren()
{
    EnsureChildren();
    for (const char* name : kTerrainChildNames)
        if (ZizavEngine::GameObject* child = Child(name))
            ZizavEngine::Object::DestroyImmediate(child);
}

// Turns minimum plus size into two corners: a minimum of (-5, 2) with size 10 by 4 gives a maximum
// of (5, 6). The result is a copy, so changing it leaves the owner's rectangle alone until someone
// writes it back, as Grow does.
TerrainBounds PathTerrainBounds::Current()
{
    const ZizavEngine::Rect& r = owner->bounds;
    TerrainBounds b;
    b.xMin = r.m_XMin;
    b.yMin = r.m_YMin;
    b.xMax = r.m_XMin + r.m_Width;
    b.yMax = r.m_YMin + r.m_Height;
    return b;
}

// Starts from the owner's present rectangle, takes in the path's points, and stores the corners
// back as minimum plus size.
void PathTerrainBounds::Grow()
{
    TerrainBounds b = Current();
    b.Grow(owner->Positions());
    owner->bounds.m_XMin = b.xMin;
    owner->bounds.m_YMin = b.yMin;
    owner->bounds.m_Width = b.xMax - b.xMin;
    owner->bounds.m_Height = b.yMax - b.yMin;
}

void PathTerrainBounds::ClampToBounds(TerrainPoint& position)
{
    Current().ClampToBounds(position);
}

std::vector<TerrainPoint> PathTerrainBounds::Corners()
{
    return Current().Corners();
}

std::int32_t PathTerrainBounds::ProjectFirst(TerrainPoint& position)
{
    return Current().ProjectFirst(owner->Positions(), position);
}

std::int32_t PathTerrainBounds::ProjectLast(TerrainPoint& position)
{
    return Current().ProjectLast(owner->Positions(), position);
}

void PathTerrainBounds::ProjectToSide(TerrainPoint& position, std::int32_t side)
{
    Current().ProjectToSide(position, side);
}

const char* PathTerrainFill::kFillChild()
{
    return GeometryConstants::fillChildName;
}

// The one source of the ground's shape: the fill and the collider both call it, so what is drawn
// and what is hit agree. It reads the bounds as they stand, so they must be grown beforehand.
std::vector<TerrainPoint> PathTerrainFill::BuildOutline()
{
    return BuildTerrainOutline(owner->Positions(), owner->closed, owner->get_BoundsHelper()->Current());
}

// Asks for vertices and not just a mesh, because EnsureComponents hands out empty meshes. Awake
// relies on this to tell a built terrain from a prepared one.
bool PathTerrainFill::HasBuiltMesh()
{
    auto* filter = GetComponentOf<ZizavEngine::MeshFilter>(GetGameObject());
    ZizavEngine::Mesh* mesh = IsAlive(filter) ? filter->get_sharedMesh() : nullptr;
    return IsAlive(mesh) && mesh->get_vertexCount() > 0;
}

ZizavEngine::Renderer* PathTerrainFill::GetRenderer()
{
    return GetComponentOf<ZizavEngine::MeshRenderer>(GetGameObject());
}

bool PathTerrainFill::MaterialMissing()
{
    ZizavEngine::Renderer* renderer = GetRenderer();
    return !IsAlive(renderer) || !IsAlive(renderer->get_sharedMaterial());
}

// The renderer's array is left in place with its destroyed entries. MaterialMissing sees those as
// missing, which makes the next Build apply a new material.
void PathTerrainFill::DestroyMaterials()
{
    ZizavEngine::Renderer* renderer = GetRenderer();
    if (!IsAlive(renderer))
        return;
    if (plat::do2rur::Array<ZizavEngine::Material*>* materials = renderer->get_sharedMaterials())
        for (std::int32_t i = 0; i < materials->Length(); ++i)
            if (IsAlive((*materials)[i]))
                ZizavEngine::Object::DestroyImmediate((*materials)[i], true);
}

void PathTerrainFill::ApplyMaterial()
{
    EnsureComponents();
    ZizavEngine::Renderer* renderer = GetRenderer();
    if (!IsAlive(renderer))
        return;
    // A new material is made on each call, so the previous one goes first; otherwise they would
    // pile up with the rebuilds.
    DestroyMaterials();
    auto* material = plat::do2rur::New<ZizavEngine::Material>(ZizavEngine::Shader::Find(System::String::New(kFillShader)));
    if (!IsAlive(owner->fillTexture))
    {
        ZizavEngine::Object* loaded = ZizavEngine::Resources::Load(System::String::New(kFillTexturePath), TypeOfClass<ZizavEngine::Texture2D>());
        // A resource of another type raises the runtime's cast error, while one that is not found
        // passes as null and leaves the material without a texture.
        if (loaded != nullptr && plat::do2rur::As<ZizavEngine::Texture2D>(loaded) == nullptr)
            plat::do2rur::RaiseInvalidCast();
        // Kept on the owner, so later calls find it and do not load again.
        owner->fillTexture = plat::do2rur::As<ZizavEngine::Texture2D>(loaded);
    }
    if (IsAlive(owner->fillTexture))
        material->set_mainTexture(owner->fillTexture);
    auto* materials = plat::do2rur::NewArray<ZizavEngine::Material*>(1);
    (*materials)[0] = material;
    renderer->set_sharedMaterials(materials);
}

// Ties the texture to the terrain's coordinates, so moving one point does not slide the picture
// elsewhere. A larger scale stretches it: position (6, 4), offset (1, 0) and scale (5, 2) give (1,
// 2). Neither part of the scale may be zero.
ZizavEngine::Vector2 PathTerrainFill::UvAt(ZizavEngine::Vector2 position)
{
    const ZizavEngine::Vector2 scale = owner->fillUvScale;
    const ZizavEngine::Vector2 offset = owner->fillUvOffset;
    return ZizavEngine::Vector2 {(position.x - offset.x) / scale.x, (position.y - offset.y) / scale.y};
}

// Removes the mesh and materials but keeps the child and its components, which EnsureComponents
// later equips with a new mesh.
void PathTerrainFill::Destroy()
{
    EnsureChildren();
    auto* filter = GetComponentOf<ZizavEngine::MeshFilter>(GetGameObject());
    if (IsAlive(filter) && IsAlive(filter->get_sharedMesh()))
        ZizavEngine::Object::DestroyImmediate(filter->get_sharedMesh(), true);
    DestroyMaterials();
}

void PathTerrainFill::Build()
{
    if (!owner->HasPath() || owner->get_SelfIntersecting())
    {
        Destroy();
        return;
    }
    // Must come before the mesh is fetched below: after an earlier Destroy the filter has no live
    // mesh until this call.
    EnsureComponents();
    ResetChildTransforms();
    const std::vector<TerrainPoint> outline = BuildOutline();
    std::vector<std::int32_t> indices = PolygonTriangulator(outline).Triangulate();
    // Reversing the whole list turns each triangle's winding round: {0, 1, 2, 0, 2, 3} becomes {3,
    // 2, 0, 2, 1, 0}. The triangles also change order, which does not alter the shape.
    std::reverse(indices.begin(), indices.end());
    const std::int32_t count = static_cast<std::int32_t>(outline.size());
    auto* vertices = plat::do2rur::NewArray<ZizavEngine::Vector3>(count);
    auto* normals = plat::do2rur::NewArray<ZizavEngine::Vector3>(count);
    auto* uv = plat::do2rur::NewArray<ZizavEngine::Vector2>(count);
    for (std::int32_t i = 0; i < count; ++i)
    {
        const TerrainPoint p = outline[static_cast<std::size_t>(i)];
        (*vertices)[i] = ZizavEngine::Vector3 {p.x, p.y, 0.0f};
        (*normals)[i] = ZizavEngine::Vector3 {0.0f, 0.0f, -1.0f};
        (*uv)[i] = UvAt(p);
    }
    auto* triangles = plat::do2rur::NewArray<std::int32_t>(static_cast<std::int32_t>(indices.size()));
    for (std::size_t i = 0; i < indices.size(); ++i)
        (*triangles)[static_cast<std::int32_t>(i)] = indices[i];
    ZizavEngine::Mesh* mesh = GetComponentOf<ZizavEngine::MeshFilter>(GetGameObject())->get_sharedMesh();
    // Emptied first and given vertices before triangles, because the indices are checked against
    // the vertices present; old triangles could otherwise point past a shorter new list.
    mesh->Clear();
    mesh->set_vertices(vertices);
    mesh->set_normals(normals);
    mesh->set_uv(uv);
    mesh->set_triangles(triangles);
    mesh->RecalculateBounds();
    // Applied when missing only, so rebuilding the meshes keeps the material in use.
    if (MaterialMissing())
        ApplyMaterial();
}

ZizavEngine::GameObject* PathTerrainCollider::GetGameObject()
{
    return Child(GeometryConstants::colliderChildName);
}

ZizavEngine::MeshCollider* PathTerrainCollider::GetMeshCollider()
{
    return GetComponentOf<ZizavEngine::MeshCollider>(GetGameObject());
}

void PathTerrainCollider::Destroy()
{
    auto* meshCollider = GetMeshCollider();
    if (IsAlive(meshCollider))
        if (auto* mesh = plat::do2rur::As<ZizavEngine::Mesh>(meshCollider->get_sharedMesh()); IsAlive(mesh))
        {
            // Detached before it is destroyed, so the collider is not left holding a dead mesh.
            meshCollider->set_sharedMesh(nullptr);
            ZizavEngine::Object::DestroyImmediate(mesh, true);
        }
}

// Empties the mesh but keeps it and the collider component, so a terrain with noCollider set has
// nothing to hit and can still be built later.
void PathTerrainCollider::ClearMesh()
{
    EnsureComponents();
    auto* meshCollider = GetMeshCollider();
    if (IsAlive(meshCollider))
        if (auto* mesh = plat::do2rur::As<ZizavEngine::Mesh>(meshCollider->get_sharedMesh()); IsAlive(mesh))
        {
            mesh->Clear();
            // The collider takes the emptied mesh anew.
            meshCollider->set_sharedMesh(nullptr);
            meshCollider->set_sharedMesh(mesh);
        }
    ResetChildTransforms();
}

void PathTerrainCollider::Build()
{
    if (!owner->HasPath() || owner->get_SelfIntersecting())
    {
        Destroy();
        return;
    }
    EnsureComponents();
    std::vector<ZizavEngine::Vector3> band;
    std::vector<std::int32_t> indices;
    // Takes the fill helper from the owner, so EnsureBuilders must have run, as RebuildMeshes sees
    // to. The outline is computed anew here and not taken from the fill's mesh.
    BuildColliderBand(owner->get_Fill()->BuildOutline(), GeometryConstants::colliderDepth, band, indices);
    auto* vertices = plat::do2rur::NewArray<ZizavEngine::Vector3>(static_cast<std::int32_t>(band.size()));
    for (std::size_t i = 0; i < band.size(); ++i)
        (*vertices)[static_cast<std::int32_t>(i)] = band[i];
    auto* triangles = plat::do2rur::NewArray<std::int32_t>(static_cast<std::int32_t>(indices.size()));
    for (std::size_t i = 0; i < indices.size(); ++i)
        (*triangles)[static_cast<std::int32_t>(i)] = indices[i];
    auto* meshCollider = GetMeshCollider();
    auto* mesh = plat::do2rur::As<ZizavEngine::Mesh>(meshCollider->get_sharedMesh());
    mesh->Clear();
    mesh->set_vertices(vertices);
    mesh->set_triangles(triangles);
    mesh->RecalculateBounds();
    // The collider cooks its shape when it is given a mesh other than its own.
    meshCollider->set_sharedMesh(nullptr);
    meshCollider->set_sharedMesh(mesh);
    ResetChildTransforms();
}

void PathTerrain::Ctor()
{
    fillUvScale = ZizavEngine::Vector2 {GeometryConstants::defaultFillUvScale[0], GeometryConstants::defaultFillUvScale[1]};
    fillUvOffset = ZizavEngine::Vector2 {GeometryConstants::defaultFillUvOffset[0], GeometryConstants::defaultFillUvOffset[1]};
    closed = GeometryConstants::defaultClosed;
    noCollider = GeometryConstants::defaultNoCollider;
    flagA = true;
    flagB = true;
    points = plat::do2rur::New<PointList>();
    styles = plat::do2rur::New<System::Collections::Generic::List<EdgeStyle*>>();
}

// Makes whichever helpers are missing and sets their owner at once, since their methods reach the
// terrain through it. The public steps call this first, so they also work before Awake has run.
void PathTerrain::EnsureBuilders()
{
    if (points == nullptr)
        points = plat::do2rur::New<PointList>();
    if (fill == nullptr)
    {
        fill = plat::do2rur::New<PathTerrainFill>();
        fill->owner = this;
    }
    if (collider == nullptr)
    {
        collider = plat::do2rur::New<PathTerrainCollider>();
        collider->owner = this;
    }
    if (edge == nullptr)
    {
        edge = plat::do2rur::New<PathTerrainEdge>();
        edge->owner = this;
    }
    if (boundsHelper == nullptr)
    {
        boundsHelper = plat::do2rur::New<PathTerrainBounds>();
        boundsHelper->owner = this;
    }
}

void PathTerrain::Awake()
{
    startState = nullptr;
    // Clearing the four fields forces new helpers, whose owner is surely this object.
    fill = nullptr;
    collider = nullptr;
    edge = nullptr;
    boundsHelper = nullptr;
    EnsureBuilders();
    // A terrain saved already built keeps its meshes; only its lookups are made anew.
    if (fill->HasBuiltMesh())
    {
        // Forcing matters here. The new edge helper starts with no lookup textures, and the saved
        // materials are handed the new ones just in the branch that force opens.
        edge->UpdateLookupTextures(true);
        return;
    }
    Rebuild();
}

// Validate comes first because it can move points the bounds must cover. The bounds precede the
// meshes, whose outline and edge offsets read them, and with the materials applied beforehand the
// mesh builds normally need not make their own.
void PathTerrain::Rebuild()
{
    Validate();
    RecalculateBounds();
    RebuildMaterials();
    RebuildMeshes();
}

// A copy: changing it does not move the points. Without a list it is empty.
std::vector<TerrainPoint> PathTerrain::Positions()
{
    std::vector<TerrainPoint> out;
    if (points == nullptr)
        return out;
    out.reserve(static_cast<std::size_t>(points->Count()));
    for (std::int32_t i = 0; i < points->Count(); ++i)
        out.push_back((*points)[i]->Position());
    return out;
}

void PathTerrain::SetPositions(const std::vector<TerrainPoint>& positions)
{
    EnsureBuilders();
    // The range covers the whole list. On an empty one, last is -1 and nothing is removed before
    // the new points go in.
    ReplacePoints(positions, 0, points->Count() - 1);
}

void PathTerrain::Validate()
{
    EnsureBuilders();
    const std::int32_t n = points->Count();
    for (std::int32_t i = 0; i < n; ++i)
    {
        PathPoint* p = (*points)[i];
        // One NaN would spread through the bounds and the outline, so each bad coordinate falls
        // back to 0 by itself.
        if (std::isnan(p->x))
            p->x = 0.0f;
        if (std::isnan(p->y))
            p->y = 0.0f;
    }
    // An open path must not end where it starts, so the last point moves halfway back to the one
    // before it: an end at (0, 0) after (4, 2) lands on (2, 1).
    if (!closed && n > 2 && (*points)[n - 1]->SamePosition((*points)[0]))
    {
        PathPoint* last = (*points)[n - 1];
        PathPoint* previous = (*points)[n - 2];
        last->x -= (last->x - previous->x) * 0.5f;
        last->y -= (last->y - previous->y) * 0.5f;
    }
    // A closed path holds its start twice: the last entry is overwritten with the first, style and
    // value included, so n entries stand for n - 1 distinct points.
    if (closed && n > 2)
        (*points)[n - 1]->CopyFrom((*points)[0]);
    if (GeometryConstants::validateSelfIntersection)
    {
        selfIntersecting = false;
        // Leaves out the closing duplicate, which would otherwise touch the first segment. The
        // test starts at four points: for j = 3 the segment from 2 to 3 is compared with points 0
        // to 1, skipping the neighbour that shares point 2.
        const std::int32_t m = closed ? n - 1 : n;
        if (m >= 4)
            for (std::int32_t j = 3; j < m && !selfIntersecting; ++j)
                selfIntersecting = IntersectsPath(0, j - 2, (*points)[j - 1]->Position(), (*points)[j]->Position());
    }
}

void PathTerrain::RecalculateBounds()
{
    EnsureBuilders();
    boundsHelper->Grow();
}

void PathTerrain::RebuildMaterials()
{
    EnsureBuilders();
    fill->ApplyMaterial();
    // The lookups are renewed before ApplyMaterials, which puts them into the materials it makes.
    edge->UpdateLookupTextures(true);
    edge->ApplyMaterials();
}

void PathTerrain::RebuildMeshes()
{
    EnsureBuilders();
    fill->Build();
    edge->Build();
    if (noCollider)
        collider->ClearMesh();
    else
        collider->Build();
}

// Drops the points, the bounds and what was built from them, but keeps the styles and the fill
// texture for the next path.
void PathTerrain::Clear()
{
    EnsureBuilders();
    points->Clear();
    bounds = ZizavEngine::Rect {};
    fill->Destroy();
    edge->Destroy();
    collider->Destroy();
}

// The new point takes the style of the point before it, or of the former first point when put in
// front, so an insertion does not change the look there. The index must lie between 0 and the
// count.
void PathTerrain::InsertPoint(std::int32_t index, float px, float py)
{
    EnsureBuilders();
    PathPoint* point = PathPoint::New(px, py);
    if (index >= 1 && index <= points->Count())
        point->styleIndex = (*points)[index - 1]->styleIndex;
    else if (index == 0 && points->Count() > 0)
        point->styleIndex = (*points)[0]->styleIndex;
    InsertAt(points, index, point);
    edge->UpdateLookupTextures(false);
}

void PathTerrain::RemovePoint(std::int32_t index, bool shiftFollowing)
{
    EnsureBuilders();
    if (index < 0 || index >= points->Count())
        plat::do2rur::RaiseIndexOutOfRange();
    TerrainPoint d {0.0f, 0.0f};
    // Measured before the removal, while both points are still in the list. For the last point it
    // stays zero.
    if (index + 1 < points->Count())
        d = TerrainPoint {(*points)[index + 1]->x - (*points)[index]->x, (*points)[index + 1]->y - (*points)[index]->y};
    RemoveAt(points, index);
    // Closes the gap by moving the rest of the path so that the next point lands where the removed
    // one was: with x at 0, 3, 5, 9, removing index 1 shifts by 2 and leaves 0, 3, 7.
    if (shiftFollowing)
        for (std::int32_t i = index; i < points->Count(); ++i)
        {
            (*points)[i]->x -= d.x;
            (*points)[i]->y -= d.y;
        }
    edge->UpdateLookupTextures(false);
}

// Replaces the points from first to last, both included; a last below first removes nothing and
// just inserts. The new points do not take a neighbour's style as InsertPoint's do.
void PathTerrain::ReplacePoints(const std::vector<TerrainPoint>& positions, std::int32_t first, std::int32_t last)
{
    EnsureBuilders();
    const std::int32_t removed = std::max(0, last - first + 1);
    const std::int32_t total = points->Count() - removed + static_cast<std::int32_t>(positions.size());
    // Checked before the first change, so a list that would grow too long is left whole. Ten
    // points, with 2 to 4 replaced by five, make 12.
    if (total > kMaxPoints)
        return;
    // Removing at the same index works because the following points slide down into it.
    for (std::int32_t i = 0; i < removed; ++i)
        RemoveAt(points, first);
    std::int32_t at = first;
    for (const TerrainPoint& p : positions)
        InsertAt(points, at++, PathPoint::New(p.x, p.y));
    edge->UpdateLookupTextures(false);
}

void PathTerrain::DestroyLookupTextures()
{
    EnsureBuilders();
    edge->DestroyLookupTextures();
}

// Copies one coordinate from the reference point: y when vertical is set, otherwise x. Indices
// outside the list are ignored. Styles do not change, so the lookup textures stay valid.
void PathTerrain::AlignPoint(std::int32_t index, std::int32_t referenceIndex, bool vertical)
{
    EnsureBuilders();
    const std::int32_t n = points->Count();
    if (index < 0 || index >= n || referenceIndex < 0 || referenceIndex >= n)
        return;
    if (vertical)
        (*points)[index]->y = (*points)[referenceIndex]->y;
    else
        (*points)[index]->x = (*points)[referenceIndex]->x;
}

bool PathTerrain::IntersectsPath(std::int32_t from, std::int32_t to, TerrainPoint a, TerrainPoint b)
{
    // The qualifier reaches the free function; without it the name would find this member.
    return Cobblecart::IntersectsPath(Positions(), from, to, a, b);
}
}
