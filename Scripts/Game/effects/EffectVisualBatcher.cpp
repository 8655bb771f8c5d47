/*
 * Build gathers the scene's CurveEffects, clones segment and outline objects for them, bakes the
 * clones' meshes into one skinned mesh, then has each effect initialize itself. Data passes both
 * ways: MakeSegment copies an effect's shape onto its segments and writes the visuals and trigger
 * radius back to the effect. From then on FollowTargets only moves the clones, which are the
 * mesh's bones. Later rebuilds come through EffectBatchHost, which finds the batcher by its static
 * instance.
 */
#include "Scripts/Game/effects/EffectVisualBatcher.h"

#include "Content/Manifest/parts/AreaEffects.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/math/MatrixMath.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/effects/CurveEffect.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace Cobblecart
{
namespace
{
using ZizavEngine::Vector2;
using ZizavEngine::Vector3;
namespace BatchNames = Manifest::AreaEffects;

constexpr float kBatchPi = 3.14159265f;

System::String* SegmentName(const char* prefix, std::int32_t index)
{
    return System::String::New((std::string(prefix) + std::to_string(index)).c_str());
}

// Gives a clone an identity local transform whatever its prefab held; Combine counts on this when
// it adds only the bone's position to the mesh points.
void PlaceSegmentAtOrigin(ZizavEngine::Transform* at, ZizavEngine::Transform* parent)
{
    at->SetParent(parent, false);
    at->set_localPosition(Vector3 {0, 0, 0});
    at->set_localScale(Vector3 {1, 1, 1});
    at->set_localRotation(ZizavEngine::QuaternionMath::get_identity());
}

// A fan around the origin through the rim points, in order.
ZizavEngine::Mesh* MakeSegmentFan(const std::vector<Vector3>& rim, bool closed, const char* name)
{
    // Vertex 0 is the hub, so rim point i is vertex i + 1. The UVs map -1..1 to 0..1; a rim longer
    // than one unit runs outside that range.
    const std::int32_t n = static_cast<std::int32_t>(rim.size());
    auto* vertices = plat::do2rur::NewArray<Vector3>(n + 1);
    auto* uvs = plat::do2rur::NewArray<Vector2>(n + 1);
    (*vertices)[0] = Vector3 {0, 0, 0};
    (*uvs)[0] = Vector2 {0.5f, 0.5f};
    for (std::int32_t i = 0; i < n; ++i)
    {
        (*vertices)[i + 1] = rim[static_cast<std::size_t>(i)];
        (*uvs)[i + 1] = Vector2 {0.5f + rim[static_cast<std::size_t>(i)].x * 0.5f, 0.5f + rim[static_cast<std::size_t>(i)].y * 0.5f};
    }
    // A closed fan has one more triangle, joining the last rim point to the first: with n = 3 and
    // i = 2 the modulo gives (0, 1, 3). An open fan stops before the wrap, and the max keeps an
    // empty open rim from asking for a negative length.
    const std::int32_t triangles = closed ? n : n - 1;
    auto* indices = plat::do2rur::NewArray<std::int32_t>(std::max(triangles, 0) * 3);
    for (std::int32_t i = 0; i < triangles; ++i)
    {
        // Clockwise seen from the camera in front (looking along +z).
        (*indices)[i * 3] = 0;
        (*indices)[i * 3 + 1] = (i + 1) % n + 1;
        (*indices)[i * 3 + 2] = i + 1;
    }
    auto* mesh = plat::do2rur::New<ZizavEngine::Mesh>();
    mesh->set_name(System::String::New(name));
    mesh->set_vertices(vertices);
    mesh->set_uv(uvs);
    mesh->set_triangles(indices);
    mesh->RecalculateBounds();
    return mesh;
}
}

// Looks the filter up once and again if it has died. Combine reads the field directly, so Rebuild
// has to come through here first.
ZizavEngine::MeshFilter* EffectSegment::Filter()
{
    if (!IsAlive(meshFilter))
        meshFilter = GetComponentOf<ZizavEngine::MeshFilter>(get_gameObject());
    return meshFilter;
}

ZizavEngine::Mesh* EffectSegment::MakeDisc(float radius, std::int32_t steps)
{
    // Fewer than three points would enclose no area. The first point is not repeated at the end,
    // since the closed fan joins back to it.
    steps = std::max(steps, 3);
    std::vector<Vector3> rim;
    for (std::int32_t i = 0; i < steps; ++i)
    {
        const float a = 2.0f * kBatchPi * static_cast<float>(i) / static_cast<float>(steps);
        rim.push_back(Vector3 {std::cos(a) * radius, std::sin(a) * radius, 0.0f});
    }
    return MakeSegmentFan(rim, true, BatchNames::kDiscMeshName);
}

// Always a unit disc: size is not read here, because Combine scales the object afterwards.
void EffectSegment::Rebuild()
{
    if (ZizavEngine::MeshFilter* filter = Filter(); IsAlive(filter))
        filter->set_sharedMesh(MakeDisc(1.0f, resolution));
}

void ConeSegment::Rebuild()
{
    // Half the opening in radians. The steps are the cone's share of a full circle's: 90 degrees
    // at resolution 48 gives 12. At least two keep a rim point in the middle of the far edge.
    const float half = coneAngle * 0.5f * kBatchPi / 180.0f;
    const std::int32_t steps = std::max(2, static_cast<std::int32_t>(static_cast<float>(resolution) * coneAngle / 360.0f));
    std::vector<Vector3> rim;
    for (std::int32_t i = 0; i <= steps; ++i)
    {
        // u runs from -1 at one side to 1 at the other. With a cone factor of 1 the sides reach
        // 0.8 of the size and the middle all of it.
        const float u = -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(steps);
        // The far edge bows out at the middle by the cone factor's share of the length.
        const float reach = size * (1.0f - coneFactor * 0.2f * u * u);
        // The negated sine runs the rim counter-clockwise like the disc's, which the fan's winding
        // relies on.
        const float a = u * half;
        rim.push_back(Vector3 {-std::sin(a) * reach, std::cos(a) * reach, 0.0f});
    }
    if (ZizavEngine::MeshFilter* filter = Filter(); IsAlive(filter))
        filter->set_sharedMesh(MakeSegmentFan(rim, false, BatchNames::kConeMeshName));
    // One sphere over the far part of the cone, where it is widest.
    computedCenter = Vector3 {0.0f, size * 0.7f, 0.0f};
    // Half the cone's width at the sphere's centre, but no less than 0.3 of the size. Size 10
    // gives 7 at 90 degrees, while at 20 degrees the width is only about 1.2 and the floor of 3
    // applies. Capping the half angle at 1.4 radians stops the tangent from blowing up or turning
    // negative near and past a right angle.
    computedRadius = std::max(size * 0.3f, size * 0.7f * std::tan(std::min(half, 1.4f)));
}

void EffectVisualBatcher::Awake()
{
    // The first live batcher keeps the place; a later one destroys its own object.
    if (s_Instance == nullptr || !IsAlive(s_Instance))
    {
        s_Instance = this;
        return;
    }
    ZizavEngine::Object::Destroy(get_gameObject());
}

void EffectVisualBatcher::OnDestroy()
{
    // A duplicate being destroyed must not clear the surviving batcher's registration.
    if (s_Instance == this)
        s_Instance = nullptr;
}

void EffectVisualBatcher::Start()
{
    // A second batch is on its way out: it must not take the effects' visuals over.
    if (s_Instance != this)
        return;
    root = get_transform();
    Build();
}

// Starts over each time: old clones are dropped, lists emptied and segments made anew, while the
// container and the renderer object are reused. Every segment has to exist before Combine, which
// sizes the bone array from their count.
void EffectVisualBatcher::Build()
{
    // The host can call Build before Start has set the root.
    if (!IsAlive(root))
        root = get_transform();
    if (!IsAlive(container))
    {
        container = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(BatchNames::ContainerObjectName));
        PlaceSegmentAtOrigin(container->get_transform(), root);
    }
    ZizavEngine::Transform* holder = container->get_transform();
    // Segments and outlines are siblings in the container, so this clears both. The forward walk
    // relies on Destroy not detaching a child at once, which would make it skip the next one.
    for (std::int32_t i = 0; i < holder->get_childCount(); ++i)
        ZizavEngine::Object::Destroy(holder->GetChild(i)->get_gameObject());
    segments = nullptr;
    segmentCount = 0;
    effects = nullptr;
    effectCount = 0;
    if (plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(TypeOfClass<CurveEffect>()))
        for (std::int32_t i = 0; i < found->Length(); ++i)
            effects = Append(effects, effectCount, plat::do2rur::As<CurveEffect>((*found)[i]));
    for (std::int32_t i = 0; i < effectCount; ++i)
        MakeSegment(i, (*effects)[i]);
    // Parented to the root rather than the container, so the clearing above leaves it alone.
    if (!IsAlive(skinnedObject))
    {
        skinnedObject = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(BatchNames::SkinnedObjectName));
        ZizavEngine::Transform* at = skinnedObject->get_transform();
        at->SetParent(root, false);
        at->set_localPosition(Vector3 {0, 0, 0});
        at->set_localRotation(ZizavEngine::QuaternionMath::get_identity());
        skinnedRenderer = AddComponentTo<ZizavEngine::SkinnedMeshRenderer>(skinnedObject);
        // The bones travel far from where they were bound, so the bounds have to follow them or
        // the shapes could be culled while in view.
        skinnedRenderer->set_updateWhenOffscreen(true);
    }
    Combine();
}

EffectSegment* EffectVisualBatcher::CloneSegment(ZizavEngine::GameObject* prefab, const char* prefix, std::int32_t index)
{
    auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
    made->set_name(SegmentName(prefix, index));
    PlaceSegmentAtOrigin(made->get_transform(), container->get_transform());
    // A segment prefab without its component fails here as a null reference.
    plat::do2rur::Ref<EffectSegment> segment = GetComponentOf<EffectSegment>(made);
    segment->outline = CloneOutline(index);
    return segment.Get();
}

ZizavEngine::GameObject* EffectVisualBatcher::CloneOutline(std::int32_t index)
{
    auto* outline = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(outlinePrefab));
    outline->set_name(SegmentName(BatchNames::OutlineNamePrefix, index));
    ZizavEngine::Transform* at = outline->get_transform();
    PlaceSegmentAtOrigin(at, container->get_transform());
    // Only the starting depth; FollowTargets sets the outline's position every frame.
    at->set_localPosition(Vector3 {0, 0, 0.1f});
    // The outline is the disc drawn larger behind its segment.
    if (auto* filter = GetComponentOf<ZizavEngine::MeshFilter>(outline); IsAlive(filter) && !IsAlive(filter->get_sharedMesh()))
        filter->set_sharedMesh(EffectSegment::MakeDisc(1.0f, 48));
    return outline;
}

// Fills in one effect's segments. A cone takes two places in the list, its base disc first, so a
// segment's index is not its effect's: circle, cone, circle gives four segments, with the cone at
// 2.
void EffectVisualBatcher::MakeSegment(std::int32_t index, CurveEffect* effect)
{
    const bool cone = effect->kind != 0;
    EffectSegment* s = CloneSegment(cone ? conePrefab : discPrefab, cone ? BatchNames::ConeSegmentNamePrefix : BatchNames::DiscSegmentNamePrefix, index);
    s->size = effect->range;
    s->border = effect->borderWidth;
    s->target = effect->get_transform();
    s->resolution = effect->resolution;
    effect->visual = s->get_transform();
    s->kind = effect->kind;
    if (effect->kind == 1)
    {
        // A cone prefab of another class fails here as a bad cast.
        auto* coneSegment = plat::do2rur::Cast<ConeSegment>(s);
        coneSegment->coneAngle = effect->angle;
        coneSegment->coneFactor = effect->coneFactor;
        // The base shares the cone's target, so it stays at the tip and turns with it.
        EffectSegment* base = CloneSegment(discPrefab, BatchNames::ConeBaseNamePrefix, index);
        base->border = 0.5f;
        base->size = 0.5f;
        base->target = effect->get_transform();
        base->resolution = effect->resolution;
        effect->secondaryVisual = base->get_transform();
        base->kind = 0;
        base->Rebuild();
        segments = Append(segments, segmentCount, base);
    }
    // Has to follow the field copies, which the mesh is made from, and precede the reads below,
    // since a cone works out its trigger while rebuilding.
    s->Rebuild();
    // A circle's trigger reaches the rim of a unit outline disc: range 3 and border 0.5 give 3.5,
    // the scale FollowTargets gives the outline at full size. Its collider centre is left as it
    // was.
    if (effect->kind == 1)
    {
        auto* coneSegment = plat::do2rur::Cast<ConeSegment>(s);
        effect->activeRadius = coneSegment->computedRadius;
        effect->colliderCenter = coneSegment->computedCenter;
    }
    else
        effect->activeRadius = effect->range + effect->borderWidth;
    segments = Append(segments, segmentCount, s);
}

// Merges the clones' meshes in the root's space, then scales the visuals and initializes the
// effects. It must run on fresh clones, still unscaled and unrotated.
void EffectVisualBatcher::Combine()
{
    const std::int32_t n = segmentCount;
    // Two bones per segment: its own at i, the outlines from n on.
    bones = plat::do2rur::NewArray<ZizavEngine::Transform*>(2 * n);
    // Plain numbers: built here and copied into managed arrays at the end.
    std::vector<ZizavEngine::Matrix4x4> bindPoses;
    std::vector<ZizavEngine::BoneWeight> weights;
    std::vector<Vector3> vertices;
    std::vector<Vector2> uvs;
    std::vector<std::int32_t> triangles[2];
    ZizavEngine::Matrix4x4 rootToWorld {};
    root->INTERNAL_get_localToWorldMatrix(&rootToWorld);
    std::int32_t offset = 0;
    auto add = [&](ZizavEngine::Transform* bone, ZizavEngine::Mesh* mesh, std::int32_t boneIndex, int subMesh) {
        (*bones)[boneIndex] = bone;
        ZizavEngine::Matrix4x4 worldToBone {};
        bone->INTERNAL_get_worldToLocalMatrix(&worldToBone);
        // Takes a root-space vertex into the bone's own space, cancelling the position added
        // below. An outline point (1, 0, 0) is stored at z 0.1 and comes back to z 0 before the
        // bone places it.
        bindPoses.push_back(ZizavEngine::Matrix4x4Math::Multiply(worldToBone, rootToWorld));
        // Bone and pose are already recorded, so a segment without a mesh still keeps later poses
        // matched to their bones.
        if (!IsAlive(mesh))
            return;
        plat::do2rur::Array<Vector3>* points = mesh->get_vertices();
        plat::do2rur::Array<Vector2>* coords = mesh->get_uv();
        const Vector3 at = bone->get_localPosition();
        const std::int32_t count = points != nullptr ? points->Length() : 0;
        for (std::int32_t j = 0; j < count; ++j)
        {
            vertices.push_back(at + (*points)[j]);
            // Pads missing UVs so that there is one for each vertex.
            uvs.push_back(coords != nullptr && j < coords->Length() ? (*coords)[j] : Vector2 {0, 0});
            ZizavEngine::BoneWeight weight {};
            weight.set_boneIndex0(boneIndex);
            weight.set_weight0(1.0f);
            weights.push_back(weight);
        }
        if (plat::do2rur::Array<std::int32_t>* indices = mesh->get_triangles())
            for (std::int32_t k = 0; k < indices->Length(); ++k)
                triangles[subMesh].push_back((*indices)[k] + offset);
        // Moves on only after this mesh's indices are shifted. A 48-step disc has 49 vertices, so
        // the next mesh's hub becomes index 49.
        offset += count;
    };
    for (std::int32_t i = 0; i < n; ++i)
    {
        EffectSegment* s = (*segments)[i];
        ZizavEngine::MeshFilter* filter = s->meshFilter;
        add(s->get_transform(), IsAlive(filter) ? filter->get_sharedMesh() : nullptr, i, 0);
    }
    // Counted apart from i so that a segment without an outline leaves no gap between bone and
    // pose indices.
    std::int32_t k = n;
    for (std::int32_t i = 0; i < n; ++i)
    {
        EffectSegment* s = (*segments)[i];
        if (!IsAlive(s->outline))
            continue;
        auto* filter = GetComponentOf<ZizavEngine::MeshFilter>(s->outline);
        add(s->outline->get_transform(), IsAlive(filter) ? filter->get_sharedMesh() : nullptr, k, 1);
        ++k;
    }
    auto copy = [](const auto& values, auto* array) {
        for (std::size_t i = 0; i < values.size(); ++i)
            (*array)[static_cast<std::int32_t>(i)] = values[i];
        return array;
    };
    auto* mesh = plat::do2rur::New<ZizavEngine::Mesh>();
    mesh->set_name(System::String::New(BatchNames::MergedMeshName));
    // Vertices go in first because triangles, UVs and weights all refer to them; likewise the
    // sub-mesh count comes before the triangles of sub-mesh 1.
    mesh->set_vertices(copy(vertices, plat::do2rur::NewArray<Vector3>(static_cast<std::int32_t>(vertices.size()))));
    mesh->set_subMeshCount(2);
    for (int sub = 0; sub < 2; ++sub)
        mesh->SetTriangles(copy(triangles[sub], plat::do2rur::NewArray<std::int32_t>(static_cast<std::int32_t>(triangles[sub].size()))), sub);
    mesh->set_uv(copy(uvs, plat::do2rur::NewArray<Vector2>(static_cast<std::int32_t>(uvs.size()))));
    mesh->set_boneWeights(copy(weights, plat::do2rur::NewArray<ZizavEngine::BoneWeight>(static_cast<std::int32_t>(weights.size()))));
    mesh->set_bindposes(copy(bindPoses, plat::do2rur::NewArray<ZizavEngine::Matrix4x4>(static_cast<std::int32_t>(bindPoses.size()))));
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    mergedMesh = mesh;
    auto* materials = plat::do2rur::NewArray<ZizavEngine::Material*>(2);
    (*materials)[0] = segmentMaterial;
    (*materials)[1] = outlineMaterial;
    // Material order matches the sub-meshes: segments, then outlines.
    skinnedRenderer->set_materials(materials);
    skinnedRenderer->set_bones(bones);
    skinnedRenderer->set_sharedMesh(mesh);
    skinnedRenderer->set_shadowCastingMode(0);
    skinnedRenderer->set_receiveShadows(false);
    // Scaling waits until the bind poses are taken; a scale of 3 set earlier would be cancelled by
    // the pose. A cone keeps scale 1, as its mesh is already built to size, and only its base disc
    // is scaled. Initialize comes last, once the effect's visuals and radius are in place.
    for (std::int32_t i = 0; i < effectCount; ++i)
    {
        CurveEffect* e = (*effects)[i];
        if (e->kind != 0)
            plat::do2rur::Ref<ZizavEngine::Transform>(e->secondaryVisual)->set_localScale(Vector3 {0.5f, 0.5f, 1.0f});
        else
            e->visual->set_localScale(Vector3 {e->range, e->range, 1.0f});
        e->Initialize();
    }
}

void EffectVisualBatcher::FollowTargets()
{
    const Vector3 forward {0, 0, 1};
    for (std::int32_t i = 0; i < segmentCount; ++i)
    {
        EffectSegment* s = (*segments)[i];
        // The list keeps its entries until the next Build, so one may have been destroyed since.
        if (!IsAlive(s))
            continue;
        ZizavEngine::Transform* at = s->get_transform();
        if (IsAlive(s->target))
        {
            const Vector3 p = s->target->get_position();
            // Keeps the segment's own depth: that is where a switched-off effect parks its shape,
            // and the target's z would bring it back.
            at->set_position(Vector3 {p.x, p.y, at->get_position().z});
            // Only the turn about z is taken, so a tilted target does not tip the flat shape out
            // of the view plane.
            at->set_rotation(ZizavEngine::QuaternionMath::AngleAxis(ZizavEngine::QuaternionMath::EulerAngles(s->target->get_rotation()).z, forward));
        }
        if (!IsAlive(s->outline))
            continue;
        ZizavEngine::Transform* outline = s->outline->get_transform();
        // Runs even when the target is gone, so the outline stays behind a segment left in its
        // last place.
        outline->set_position(at->get_position() + forward * 0.5f);
        outline->set_rotation(ZizavEngine::QuaternionMath::AngleAxis(ZizavEngine::QuaternionMath::EulerAngles(at->get_rotation()).z, forward));
        const Vector3 scale = at->get_localScale();
        // Kind 0 grows by the border: a circle scaled 3 with border 0.5 gets 3.5, a cone's base
        // disc 0.5 + 0.5 = 1. Reading the current scale keeps the outline in step while the
        // segment is being resized.
        outline->set_localScale(s->kind != 0 ? scale : Vector3 {scale.x + s->border, scale.y + s->border, 1.0f});
    }
}

// Does nothing when no live host is registered.
void EffectBatchRebuildTrigger::RequestRebuild()
{
    if (EffectBatchHost* host = EffectBatchHost::get_Instance(); IsAlive(host))
        host->RequestRebuild(true);
}

void EffectBatchHost::OnDestroy()
{
    // Leaves the registration alone if another host has taken it over.
    if (s_Instance == this)
        s_Instance = nullptr;
}

void EffectBatchHost::RequestRebuild(bool deferred)
{
    if (deferred)
    {
        StartCoroutine(RebuildAtEndOfFrame());
        return;
    }
    // Counts every request that gets here, even with no live batcher to build; a deferred one is
    // counted when its coroutine comes back.
    ++rebuilds;
    if (EffectVisualBatcher* batcher = EffectVisualBatcher::get_Instance(); IsAlive(batcher))
        batcher->Build();
}

plat::do2rur::Iterator EffectBatchHost::RebuildAtEndOfFrame()
{
    co_yield plat::do2rur::New<ZizavEngine::WaitForEndOfFrame>();
    // Must pass false: true would start another coroutine each frame and never build.
    RequestRebuild(false);
}
}
