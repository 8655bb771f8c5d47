/*
 * Turns a shape's outline into a mesh collider on a named child, and drives two small display
 * helpers. Apply samples the path into points and hands them to Build, which picks the walking
 * direction, has BandVertices and BandTriangles make the geometry, and puts the mesh on the
 * child's collider. The two band helpers share one vertex layout and must change together.
 * RendererSwitch passes renderers from Hide to Show through its fields, so Hide has to come first.
 */
#include "Scripts/Game/scene/OutlineCollider.h"

#include "Content/Manifest/menus/SceneComponents.h"
#include "Scripts/Engine/rendering/Graphics.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/shapes/BezierPath.h"
#include "Scripts/Game/shapes/BezierShape.h"

namespace Cobblecart
{
namespace SceneNames = Manifest::SceneComponents;

namespace
{
ZizavEngine::GameObject* OutlineSwitchChild(ZizavEngine::GameObject* object, const char* name)
{
    ZizavEngine::Transform* child = object->get_transform()->Find(System::String::New(name));
    return IsAlive(child) ? child->get_gameObject() : nullptr;
}
}

void OutlineCollider::Apply(ZizavEngine::Component* component)
{
    if (!IsAlive(component))
        return;
    auto* shape = GetComponentOf<BezierShape>(component->get_gameObject());
    if (!IsAlive(shape) || shape->path == nullptr || shape->path->Count() == 0)
        return;
    // The shape's outline as its fill samples it: the path taken as closed, t = 0 repeating 1.
    std::vector<ZizavEngine::Vector2> outline;
    // Sampling runs from i = 1 up to t = 1: with 4 segments the points lie at 0.25, 0.5, 0.75 and
    // 1. A segment count of zero or less gives Build an empty outline.
    const std::int32_t n = shape->segments;
    for (std::int32_t i = 1; i <= n; ++i)
    {
        const ZizavEngine::Vector3 p = BezierPath::GetPoint(shape->path, static_cast<float>(i) / static_cast<float>(n), true);
        outline.push_back(ZizavEngine::Vector2 {p.x, p.y});
    }
    Build(component->get_gameObject(), outline);
}

std::vector<ZizavEngine::Vector3> OutlineCollider::BandVertices(const std::vector<ZizavEngine::Vector2>& outline)
{
    const float half = 0.5f * SceneNames::kOutlineColliderDepth;
    std::vector<ZizavEngine::Vector3> vertices;
    vertices.reserve(outline.size() * 2);
    for (const ZizavEngine::Vector2& p : outline)
    {
        // Point i gets vertex 2i on the negative depth side and 2i + 1 on the positive side;
        // BandTriangles counts on this order.
        vertices.push_back(ZizavEngine::Vector3 {p.x, p.y, -half});
        vertices.push_back(ZizavEngine::Vector3 {p.x, p.y, half});
    }
    return vertices;
}

std::vector<std::int32_t> OutlineCollider::BandTriangles(std::int32_t pointCount)
{
    std::vector<std::int32_t> triangles;
    const std::int32_t count = 2 * pointCount;
    if (count == 0)
        return triangles;
    triangles.reserve(static_cast<std::size_t>(6 * pointCount));
    // Each outline edge becomes two triangles over its own two vertices and the next point's two.
    // The modulo closes the band: with 3 points, i = 2 gives 4, 5, 0 and 0, 5, 1, joining the last
    // point to the first.
    for (std::int32_t i = 0; i < pointCount; ++i)
        for (const std::int32_t k : {0, 1, 2, 2, 1, 3})
            triangles.push_back((2 * i + k) % count);
    return triangles;
}

void OutlineCollider::Build(ZizavEngine::GameObject* object, const std::vector<ZizavEngine::Vector2>& outline)
{
    if (!IsAlive(object))
        return;
    // The child must already exist; without it no collider is made. A collider found on it is
    // reused, so a second Build replaces the mesh instead of adding another component.
    ZizavEngine::GameObject* child = OutlineSwitchChild(object, SceneNames::kOutlineColliderChild);
    if (child == nullptr)
        return;
    auto* collider = GetComponentOf<ZizavEngine::MeshCollider>(child);
    if (collider == nullptr)
        collider = AddComponentTo<ZizavEngine::MeshCollider>(child);
    if (!IsAlive(collider))
        return;
    // The band's winding faces outwards for a clockwise outline; a counter-clockwise one (positive
    // area) is walked backwards, so that one-sided rays from outside meet its near wall.
    float twiceArea = 0.0f;
    // Shoelace sum, with the last point paired to the first. The unit square (0,0), (1,0), (1,1),
    // (0,1) gives 0 + 1 + 1 + 0 = 2, so it is counter-clockwise and gets reversed; a sum of zero
    // keeps the given order.
    for (std::size_t i = 0; i < outline.size(); ++i)
    {
        const ZizavEngine::Vector2& a = outline[i];
        const ZizavEngine::Vector2& b = outline[(i + 1) % outline.size()];
        twiceArea += a.x * b.y - b.x * a.y;
    }
    const std::vector<ZizavEngine::Vector2> walked = twiceArea > 0.0f ? std::vector<ZizavEngine::Vector2>(outline.rbegin(), outline.rend()) : outline;
    const std::vector<ZizavEngine::Vector3> vertices = BandVertices(walked);
    const std::vector<std::int32_t> triangles = BandTriangles(static_cast<std::int32_t>(walked.size()));
    auto* vertexArray = plat::do2rur::NewArray<ZizavEngine::Vector3>(static_cast<std::int32_t>(vertices.size()));
    for (std::size_t i = 0; i < vertices.size(); ++i)
        (*vertexArray)[static_cast<std::int32_t>(i)] = vertices[i];
    auto* indexArray = plat::do2rur::NewArray<std::int32_t>(static_cast<std::int32_t>(triangles.size()));
    for (std::size_t i = 0; i < triangles.size(); ++i)
        (*indexArray)[static_cast<std::int32_t>(i)] = triangles[i];
    auto* mesh = plat::do2rur::New<ZizavEngine::Mesh>();
    mesh->set_vertices(vertexArray);
    mesh->set_triangles(indexArray);
    collider->set_sharedMesh(mesh);
    ZizavEngine::Transform* t = child->get_transform();
    // The vertices are in the shape's local space, so the child must sit on its parent without
    // offset, turn or scale, or the band would leave the outline.
    t->set_localPosition(ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f});
    t->set_localRotation(ZizavEngine::Quaternion {0.0f, 0.0f, 0.0f, 1.0f});
    t->set_localScale(ZizavEngine::Vector3 {1.0f, 1.0f, 1.0f});
    const std::int32_t layer = ZizavEngine::LayerMask::NameToLayer(System::String::New(SceneNames::kOutlineColliderLayer));
    // With a negative index the child keeps the layer it had.
    if (layer >= 0)
        collider->get_gameObject()->set_layer(layer);
}

void PointGizmos::Ctor()
{
    pointsA = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::Vector3>>();
    pointsB = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::Vector3>>();
}

void PointGizmos::OnDrawGizmos()
{
    for (std::int32_t i = 0; pointsA != nullptr && i < pointsA->Count(); ++i)
        ZizavEngine::Gizmos::DrawWireSphere((*pointsA)[i], 0.01f);
    // The colour is set after the first list, so pointsA is drawn in whatever colour is current
    // and pointsB in red, with spheres ten times as wide.
    ZizavEngine::Gizmos::set_color(ZizavEngine::Color {1.0f, 0.0f, 0.0f, 1.0f});
    for (std::int32_t i = 0; pointsB != nullptr && i < pointsB->Count(); ++i)
        ZizavEngine::Gizmos::DrawWireSphere((*pointsB)[i], 0.1f);
}

void RendererSwitch::Hide()
{
    ZizavEngine::GameObject* self = get_gameObject();
    if (ZizavEngine::GameObject* a = OutlineSwitchChild(self, SceneNames::kSwitchChildA))
        rendererA = GetComponentOf<ZizavEngine::Renderer>(a);
    if (ZizavEngine::GameObject* b = OutlineSwitchChild(self, SceneNames::kSwitchChildB))
        rendererB = GetComponentOf<ZizavEngine::Renderer>(b);
    for (ZizavEngine::Renderer* renderer : {rendererA, rendererB})
        if (IsAlive(renderer))
            renderer->set_enabled(false);
}

void RendererSwitch::Show()
{
    // Uses the renderer Hide found. A side with no live renderer or material is left as it is, so
    // after Hide it stays hidden.
    if (IsAlive(rendererA) && IsAlive(materialA))
    {
        rendererA->set_material(materialA);
        rendererA->set_enabled(true);
    }
    if (IsAlive(rendererB) && IsAlive(materialB))
    {
        rendererB->set_material(materialB);
        rendererB->set_enabled(true);
    }
}
}
