/*
 * Turns the collider's closed paths into convex Box2D polygons, or into integer Clipper paths for
 * a composite. Both routes start from m_Points and, when tiling is active, first replace the paths
 * with tiled ones that are united and cleaned in integer space. The collider's own shapes then go
 * through DecomposePaths, which maps, welds, cuts and checks each piece. Edits to the points reach
 * Box2D only after OnPathsChanged has rebuilt the shapes.
 */
#include "Modules/Physics2D/PolygonCollider2D.h"

#include "Modules/Physics2D/Physics2DTuning.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/2D/ConvexPolygonDecomposer.h"
#include "Runtime/2D/SpriteColliderTiling.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"

#include <clipper.hpp>

#include <box2d/b2_polygon_shape.h>

#include <cmath>
#include <memory>

IMPLEMENT_OBJECT_CLASS(PolygonCollider2D)
IMPLEMENT_OBJECT_SERIALIZE(PolygonCollider2D)

namespace
{
// A length in units, whereas kWeld is its square (0.00000625) because it is compared with squared
// distances; points 0.0025 or less apart are merged.
constexpr float kTolerance = 0.0025f;
constexpr float kWeld = kTolerance * kTolerance;
constexpr float kSnap = 1.1920929e-06f;

void InitializePolygonCollider2DClass()
{
    // Data saved under the field name m_Poly still loads into m_Points.
    RegisterRenamedField("PolygonCollider2D", "m_Poly", "m_Points");
}

// Union with non-zero fill, then Clipper's cleaning at 1.415 integer units.
void CleanPaths(const ClipperLib::Paths& input, ClipperLib::Paths& output)
{
    ClipperLib::Clipper clipper;
    clipper.AddPaths(input, ClipperLib::ptSubject, true);
    ClipperLib::Paths united;
    // Under non-zero fill, paths wound the same way merge where they overlap instead of cancelling
    // each other out.
    clipper.Execute(ClipperLib::ctUnion, united, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    ClipperLib::CleanPolygons(united, output, 1.415);
}

// Each point moved by the offset, mapped by the matrix and truncated at 1e7 units per unit.
void ToClipperPaths(const Polygon2D& paths, ClipperLib::Paths& output, const Matrix4x4f& m, const Vector2f& offset)
{
    output.clear();
    for (size_t p = 0; p < paths.GetPathCount(); ++p)
    {
        ClipperLib::Path path;
        for (const Vector2f& point : paths.GetPath(p))
        {
            const Vector3f q = m.MultiplyPoint3(Vector3f(point.x + offset.x, point.y + offset.y, 0.0f));
            // The cast drops the fraction: 1.5 becomes 15000000, while 1234567.8 becomes 1234567.
            path.push_back(ClipperLib::IntPoint(static_cast<ClipperLib::cInt>(1e7 * q.x), static_cast<ClipperLib::cInt>(1e7 * q.y)));
        }
        output.push_back(std::move(path));
    }
}

// The way back from integer space: with a factor of 1e-7, 15000000 becomes 1.5 again.
void FromClipperPaths(const ClipperLib::Paths& paths, double factor, Polygon2D& output)
{
    output.SetPathCount(static_cast<unsigned>(paths.size()));
    std::vector<Vector2f> points;
    for (size_t p = 0; p < paths.size(); ++p)
    {
        points.clear();
        for (const ClipperLib::IntPoint& point : paths[p])
            points.push_back(Vector2f(static_cast<float>(factor * static_cast<double>(point.X)), static_cast<float>(factor * static_cast<double>(point.Y))));
        output.SetPath(static_cast<int>(p), points.data(), points.size());
    }
}
}

int TransformPath(const Vector2f* points, int count, const Matrix4x4f& m, const Vector2f& offset, float weldSquared, std::vector<Vector2f>& out)
{
    out.clear();
    for (int i = 0; i < count; ++i)
    {
        const Vector3f q = m.MultiplyPoint3(Vector3f(points[i].x + offset.x, points[i].y + offset.y, 0.0f));
        // One bad point discards the whole path, so callers see 0 points rather than a distorted
        // outline. The limit is on the squared length, hence 1e12 for 1,000,000 units, and a
        // square that overflows to infinity fails it too.
        if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || q.x * q.x + q.y * q.y + q.z * q.z > 1e12f)
        {
            out.clear();
            return 0;
        }
        const Vector2f p(std::fabs(q.x) < kSnap ? 0.0f : q.x, std::fabs(q.y) < kSnap ? 0.0f : q.y);
        if (!out.empty())
        {
            // The distance is taken from the last point kept, not the last one read, so a run of
            // close points cannot vanish altogether. With x = 0, 0.002 and 0.004 and a weld of
            // 0.0025, the second is dropped and the third, 0.004 from the first, is kept.
            const float dx = p.x - out.back().x, dy = p.y - out.back().y;
            if (!(dx * dx + dy * dy > weldSquared))
                continue;
        }
        out.push_back(p);
    }
    return static_cast<int>(out.size());
}

void PolygonCollider2D::RegisterClass()
{
    ObjectClassOptions options;
    options.initializeClass = &InitializePolygonCollider2DClass;
    RegisterObjectClass<PolygonCollider2D>(60, "PolygonCollider2D", options);
}

PolygonCollider2D::PolygonCollider2D(MemLabelId label, ObjectCreationMode mode)
    : Collider2D(label, mode)
    , m_Points(label)
{
}

// Leaves no path at all, so CreateShapes reports kNoShapes until ResetOnAdd or an edit supplies
// one.
void PolygonCollider2D::Reset()
{
    Super::Reset();
    m_AutoTiling = false;
    m_Points.Clear();
}

void PolygonCollider2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Points.ReplaceNonFinitePoints();
}

// Must follow each change made through GetPointsForEdit, as that accessor rebuilds nothing by
// itself.
void PolygonCollider2D::OnPathsChanged()
{
    m_Points.ReplaceNonFinitePoints();
    RecreateShapes();
}

void PolygonCollider2D::OnSetPolygon2D(const Polygon2D& polygon)
{
    // A polygon without paths leaves the collider as it was; otherwise only its path 0 is taken
    // over and the collider's further paths stay.
    if (polygon.GetPathCount() == 0)
        return;
    m_Points.SetPath(0, polygon.GetPath(0));
    OnPathsChanged();
}

void PolygonCollider2D::ResetOnAdd()
{
    Super::ResetOnAdd();
    // A sprite's outline first; the pentagon only when it gives no path.
    if (GetGameObjectPtr() != nullptr)
        if (const SpriteRenderer* sprites = GetGameObject().QueryComponent<SpriteRenderer>())
        {
            PPtr<Sprite> reference;
            reference.SetInstanceID(sprites->GetSpriteID());
            if (Sprite* sprite = reference)
            {
                m_Points.GenerateFromSprite(*sprite, Vector2f(0, 0), 0.25f, 200, true);
                if (m_Points.GetPathCount() != 0)
                {
                    InitFromSpriteRenderer(GetGameObject());
                    return;
                }
            }
        }
    Vector2f centre(0, 0);
    float r = 1.0f;
    if (GetGameObjectPtr() != nullptr)
        if (Renderer* renderer = GetGameObject().QueryComponent<Renderer>())
        {
            const AABB& bounds = renderer->GetLocalAABB();
            centre = Vector2f(bounds.m_Center.x, bounds.m_Center.y);
            r = std::max(bounds.m_Extent.x, bounds.m_Extent.y);
            // Written as a negation so that NaN, like a zero or negative extent, falls back to
            // radius 1.
            if (!(r > 0.0f))
                r = 1.0f;
        }
    Vector2f pentagon[5];
    float angle = 0.0f;
    // The first corner is the top one, at (centre.x, centre.y + r); the others follow
    // counter-clockwise in steps of 72 degrees.
    for (int k = 0; k < 5; ++k, angle += 2.0f * 3.14159265f / 5.0f)
        pentagon[k] = Vector2f(centre.x - r * std::sin(angle), centre.y + r * std::cos(angle));
    m_Points.Clear();
    m_Points.SetPath(0, pentagon, 5);
    if (GetGameObjectPtr() != nullptr)
        InitFromSpriteRenderer(GetGameObject());
}

bool PolygonCollider2D::CreateShapes(std::vector<b2Shape*>& shapes, const Matrix4x4f& m)
{
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActiveInHierarchy())
        return false;
    // Path 0 decides alone: with fewer than three points in it, no shapes are made even if later
    // paths are complete.
    if (m_Points.GetPathCount() == 0 || m_Points.GetPath(0).size() <= 2)
    {
        SetShapeErrorState(kNoShapes);
        return false;
    }
    if (!IsTilingActive())
        return DecomposePaths(shapes, m_Points, m, m_Offset);
    ClipperLib::Paths cleaned;
    // Identity and a zero offset keep the tiled paths in local space, because DecomposePaths
    // applies the matrix and m_Offset below; passing them here too would apply them twice.
    if (!TiledPaths(cleaned, Matrix4x4f::identity, Vector2f(0.0f, 0.0f)))
    {
        SetShapeErrorState(kNoShapes);
        return false;
    }
    Polygon2D paths(kMemTempAlloc);
    FromClipperPaths(cleaned, 1e-7, paths);
    return DecomposePaths(shapes, paths, m, m_Offset);
}

bool PolygonCollider2D::TiledPaths(ClipperLib::Paths& cleaned, const Matrix4x4f& m, const Vector2f& offset)
{
    Polygon2D tiled(kMemTempAlloc);
    JobFence fence;
    ScheduleTiledPolygonShapeJob(fence, m_SpriteTilingProperty, kTolerance, 3, m_Points, tiled);
    // The job reads m_Points and writes the local polygon, so it has to finish before the result
    // is read or the local goes out of scope.
    SyncFence(fence);
    ClipperLib::Paths integer;
    ToClipperPaths(tiled, integer, m, offset);
    CleanPaths(integer, cleaned);
    return !cleaned.empty();
}

bool PolygonCollider2D::GetCompositePaths(ClipperLib::Paths& paths, const Matrix4x4f& m)
{
    paths.clear();
    if (GetGameObjectPtr() == nullptr || !GetGameObject().IsActiveInHierarchy())
        return false;
    if (m_Points.GetPathCount() == 0 || m_Points.GetPath(0).size() <= 2)
    {
        SetShapeErrorState(kNoShapes);
        return false;
    }
    // The offset goes with the paths, as it does into the collider's own shapes.
    if (IsTilingActive())
        TiledPaths(paths, m, m_Offset);
    else
        ToClipperPaths(m_Points, paths, m, m_Offset);
    // Emptiness also covers a failed TiledPaths, whose return value is therefore not needed above.
    return !paths.empty();
}

// Gathers the usable paths as contours of a single decomposition, so that paths can cut holes in
// each other, then turns each convex element into a Box2D polygon.
bool PolygonCollider2D::DecomposePaths(std::vector<b2Shape*>& shapes, const Polygon2D& paths, const Matrix4x4f& m, const Vector2f& offset)
{
    ConvexPolygonDecomposer decomposer;
    std::vector<Vector2f> mapped;
    int contours = 0;
    for (size_t p = 0; p < paths.GetPathCount(); ++p)
    {
        const Polygon2D::TPath& path = paths.GetPath(p);
        if (path.size() <= 2)
            continue;
        if (TransformPath(path.data(), static_cast<int>(path.size()), m, offset, kWeld, mapped) > 2)
        {
            decomposer.AddContour(mapped.data(), sizeof(Vector2f), static_cast<int>(mapped.size()));
            ++contours;
        }
    }
    // With the odd winding rule, an area inside two nested paths wound the same way counts 2 and
    // stays open, which makes the inner path a hole.
    if (contours == 0 || !decomposer.Decompose(ConvexPolygonDecomposer::kWindingOdd, b2_maxPolygonVertices))
        return false;
    const int32_t* elements = decomposer.GetElements();
    const Vector2f* vertices = decomposer.GetVertices();
    for (int e = 0; e < decomposer.GetElementCount(); ++e)
    {
        b2Vec2 kept[b2_maxPolygonVertices];
        int count = 0;
        for (int k = 0; k < b2_maxPolygonVertices; ++k)
        {
            // Each element owns a fixed run of b2_maxPolygonVertices indices, and a negative index
            // ends a shorter one: a triangle uses three slots and the fourth is negative.
            const int32_t index = elements[e * b2_maxPolygonVertices + k];
            if (index < 0)
                break;
            const b2Vec2 v(vertices[index].x, vertices[index].y);
            if (count == 0 || (v - kept[count - 1]).LengthSquared() > kWeld)
                kept[count++] = v;
        }
        // Welding can leave a piece with fewer than three corners. Such a piece is reported and
        // skipped, and the remaining ones are still built.
        if (count < 3 || !IsValidPolygonShape(kept, count, kWeld))
        {
            SetShapeErrorState(kSomePiecesRejected);
            continue;
        }
        auto polygon = std::make_unique<b2PolygonShape>();
        polygon->Set(kept, count);
        polygon->m_radius = GetPhysics2DTuning().polygonRadius;
        // Ownership passes to the caller's list here; until then the unique_ptr holds the shape.
        shapes.push_back(polygon.release());
    }
    return !shapes.empty();
}
