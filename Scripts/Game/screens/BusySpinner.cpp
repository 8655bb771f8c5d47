/*
 * Builds a flat disc mesh from a triangle fan, and shows and turns a busy indicator. The disc side
 * compares its mesh with its settings on every Update and uploads geometry only on a difference,
 * so Start must have fetched the mesh first. On the indicator side an event moves busyCount, the
 * count decides the renderers and isVisible, and Update turns spinTarget only while isVisible is
 * set.
 */
#include "Scripts/Game/screens/BusySpinner.h"

#include <cmath>

#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/clocks/GameClock.h"

namespace Cobblecart
{
void DiscMeshBuilder::Ctor()
{
    radius = 1.0f;
    segmentCount = 100;
    unusedWidth = 0.3f;
}

void DiscMeshBuilder::Start()
{
    meshFilter = plat::do2rur::Ref<ZizavEngine::MeshFilter>(GetComponentOf<ZizavEngine::MeshFilter>(get_gameObject())).Get();
    mesh = plat::do2rur::Ref<ZizavEngine::MeshFilter>(meshFilter)->get_mesh();
}

plat::do2rur::Array<std::int32_t>* DiscMeshBuilder::FanTriangles(std::int32_t n)
{
    // Each triangle starts at the centre, vertex 0, and takes two rim vertices in falling order;
    // the last one wraps to vertex 1 to close the disc. For n = 4 the result is 0 2 1, 0 3 2, 0 4
    // 3, 0 1 4.
    auto* fan = plat::do2rur::NewArray<std::int32_t>(3 * n);
    for (std::int32_t t = 0; t < n; ++t)
    {
        (*fan)[3 * t] = 0;
        (*fan)[3 * t + 1] = t == n - 1 ? 1 : t + 2;
        (*fan)[3 * t + 2] = t == n - 1 ? n : t + 1;
    }
    return fan;
}

void DiscMeshBuilder::RebuildIfNeeded()
{
    // The disc keeps unit radius; the transform's scale sizes it.
    radius = 1.0f;
    if (IsAlive(mirrorObject))
        mirrorMesh = plat::do2rur::Ref<ZizavEngine::MeshFilter>(GetComponentOf<ZizavEngine::MeshFilter>(mirrorObject))->get_mesh();
    const plat::do2rur::Ref<ZizavEngine::Mesh> own(mesh);
    // The mesh's own vertex count, the centre plus one per segment, serves as the record of the
    // last segment count: 100 segments match 101 vertices.
    if (own->get_vertexCount() == segmentCount + 1 && radius == builtRadius)
        return;
    // Clearing first drops the old triangles, whose indexes could otherwise point past a shorter
    // vertex array.
    own->Clear();
    const std::int32_t n = segmentCount;
    vertices = plat::do2rur::NewArray<ZizavEngine::Vector3>(n + 1);
    (*vertices)[0] = ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f};
    triangles = FanTriangles(n);
    const ZizavEngine::Vector3 centre = (*vertices)[0];
    for (std::int32_t e = 0; e < n; ++e)
    {
        // With 100 segments, e = 25 is a quarter turn and puts vertex 26 at about (0, 1, 0).
        const float angle = 6.2831855f * static_cast<float>(e) / static_cast<float>(n);
        (*vertices)[e + 1] = ZizavEngine::Vector3 {centre.x + std::cos(angle) * radius, centre.y + std::sin(angle) * radius, 0.0f};
    }
    // Positions serve directly as texture coordinates, so on the unit disc they run from -1 to 1
    // with the centre at 0.
    const auto uvsOf = [](plat::do2rur::Array<ZizavEngine::Vector3>* points) {
        auto* made = plat::do2rur::NewArray<ZizavEngine::Vector2>(points->Length());
        for (std::int32_t k = 0; k < points->Length(); ++k)
            (*made)[k] = ZizavEngine::Vector2 {(*points)[k].x, (*points)[k].y};
        return made;
    };
    uvs = uvsOf(vertices);
    if (IsAlive(mirrorObject) && mirrorMesh != nullptr)
    {
        mirrorTriangles = FanTriangles(n);
        mirrorVertices = plat::do2rur::NewArray<ZizavEngine::Vector3>(n + 1);
        for (std::int32_t k = 0; k <= n; ++k)
            (*mirrorVertices)[k] = (*vertices)[k];
        mirrorUvs = uvsOf(mirrorVertices);
        mirrorMesh->set_vertices(mirrorVertices);
        mirrorMesh->set_uv(mirrorUvs);
        mirrorMesh->set_triangles(mirrorTriangles);
        mirrorMesh->RecalculateNormals();
        mirrorMesh->RecalculateBounds();
    }
    // Vertices go in before the triangles that index them; normals and bounds are derived from
    // that geometry, so they come last.
    own->set_vertices(vertices);
    own->set_uv(uvs);
    own->set_triangles(triangles);
    own->RecalculateNormals();
    own->RecalculateBounds();
    builtRadius = radius;
}

void BusySpinner::Awake()
{
    TypedEvent<BusyStateEvent>::AddListener(this, &BusySpinner::OnBusyEvent);
    // Inactive children are included, and the array must be filled before the hide call below,
    // which works through it.
    renderers = get_gameObject()->GetComponentsInChildren(TypeOfClass<ZizavEngine::Renderer>(), true);
    SetRenderersEnabled(false);
    ZizavEngine::Object::DontDestroyOnLoad(get_gameObject());
}

void BusySpinner::OnDestroy()
{
    TypedEvent<BusyStateEvent>::RemoveListener(this, &BusySpinner::OnBusyEvent);
}

void BusySpinner::OnBusyEvent(System::Object* target, const BusyStateEvent& event)
{
    if (auto* spinner = plat::do2rur::As<BusySpinner>(target); IsAlive(spinner))
        spinner->OnBusyState(event.code);
}

void BusySpinner::OnBusyState(std::int32_t code)
{
    if (code == 2 || code == 4)
    {
        // Two opens followed by two closes move the count 0, 1, 2, 1, 0, and only the step from 1
        // to 0 hides. A close with nothing open takes the count below zero and hides as well.
        const std::int32_t old = busyCount;
        busyCount -= 1;
        // Only the last close hides and stills the indicator: while another period is open it
        // stays shown, so it keeps turning.
        if (old == 1 || busyCount < 0)
        {
            SetRenderersEnabled(false);
            isVisible = false;
        }
    }
    else if (code == 1 || code == 3)
    {
        if (busyCount < 1)
            SetRenderersEnabled(true);
        busyCount += 1;
        isVisible = true;
    }
}

void BusySpinner::SetRenderersEnabled(bool enabled)
{
    const std::int32_t count = renderers != nullptr ? renderers->Length() : 0;
    for (std::int32_t i = 0; i < count; ++i)
        if (auto* renderer = plat::do2rur::As<ZizavEngine::Renderer>((*renderers)[i]); IsAlive(renderer))
            renderer->set_enabled(enabled);
}

void BusySpinner::Update()
{
    if (!isVisible || !IsAlive(spinTarget))
        return;
    const float step = GameTime::get_DeltaTime();
    phase += step;
    if (phase > 1.0f)
        phase -= 1.0f;
    const float factor = speedCurve != nullptr ? speedCurve->Evaluate(phase) : 0.0f;
    // A 0.02 s frame at the default 720 with a curve value of 1 turns 14.4 degrees. Without a
    // curve the factor is 0, so the target stands still while phase runs on.
    const float degrees = step * factor * degreesPerSecond;
    spinTarget->set_localRotation(spinTarget->get_localRotation() * ZizavEngine::QuaternionMath::AngleAxis(degrees, ZizavEngine::Vector3 {0.0f, 0.0f, -1.0f}));
}
}
