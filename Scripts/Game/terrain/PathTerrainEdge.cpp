/*
 * Draws the ground's border as a strip between the path and an offset line, textured by the
 * terrain's edge styles. ComputeOffsets gives each path point an outer partner, and Build joins
 * the pairs into quads whose coordinates carry the length along the path and the point's index.
 * Lookup textures hold one texel per point that says which style it has. Styles are grouped into
 * pages, with a material and a lookup texture for each, so the styles, lookups and materials have
 * to stay in step. UpdateLookupTextures must follow a change of points or style indices, and
 * ApplyMaterials a change of the styles themselves.
 */
#include "Scripts/Game/terrain/PathTerrainEdge.h"

#include "Content/Manifest/engine/Shaders.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/terrain/GeometryConstants.h"
#include "Scripts/Game/terrain/TerrainMath.h"

#include <cmath>
#include <string>

namespace Cobblecart
{
namespace
{
// The shader the edge pages draw with, and the names of what each page passes it.
constexpr const char* kEdgeShader = Manifest::Shaders::kTerrainEdge;
// These strings must match the property names in the shader, since the materials are set by name.
constexpr const char* kLookupSize = "_LookupSize";
constexpr const char* kLookupInverseSize = "_LookupInvSize";
constexpr const char* kLookupHalfTexel = "_LookupHalfTexel";
constexpr const char* kLookupTexture = "_LookupTex";
// The slot number is appended to both prefixes, giving _EdgeTex0 to _EdgeTex3 with four styles per
// page.
constexpr const char* kSlotTexturePrefix = "_EdgeTex";
constexpr const char* kSlotParameterPrefix = "_EdgeParams";
// The first slot's texture is also the page's main texture, for shaders that draw only one.
constexpr const char* kMainTexture = "_MainTex";

// The unit direction turned a quarter clockwise: from (0, 0) to (3, 4) gives (0.8, -0.6), and a
// path running right gets (0, -1), below it. Two equal points give (0, 0) and so avoid a division
// by zero.
TerrainPoint EdgeNormal(TerrainPoint from, TerrainPoint to)
{
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    return length > 0.0f ? TerrainPoint {dy / length, -dx / length} : TerrainPoint {0, 0};
}

// The list without its entry at the index.
template<class T>
System::Collections::Generic::List<T>* EdgeListWithout(System::Collections::Generic::List<T>* list, std::int32_t index)
{
    // Builds a new list and leaves the given one untouched, so callers must store the result.
    auto* rest = plat::do2rur::New<System::Collections::Generic::List<T>>();
    for (std::int32_t i = 0; i < list->Count(); ++i)
        if (i != index)
            rest->Add((*list)[i]);
    return rest;
}

// Two normals that cancel, where the path doubles back on itself, give (0, 0); the offset then
// falls on the path point.
TerrainPoint EdgeUnit(TerrainPoint v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0.0f ? TerrainPoint {v.x / length, v.y / length} : TerrainPoint {0, 0};
}
}

void PathTerrainEdge::Ctor()
{
    // Made here so that the other methods can count and index the list without a null test.
    lookupTextures = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::Texture2D*>>();
}

float PathTerrainEdge::WidthAt(std::int32_t index)
{
    const std::int32_t style = (*Points())[index]->styleIndex;
    // Outside the list: the runtime's index error, as any list read.
    return (*owner->styles)[style]->width;
}

// Averages the normals of the two segments that meet here and steps the style's width along the
// result. For (0, 0), (2, 0), (2, 2) and width 1, the normals (0, -1) and (1, 0) give about (2.71,
// -0.71). The step is one width long whatever the angle, so the strip is narrower at sharp
// corners. It needs a neighbour on both sides, so the ends go through EndOffset.
TerrainPoint PathTerrainEdge::InnerOffset(std::int32_t index)
{
    auto* points = Points();
    const TerrainPoint before = (*points)[index - 1]->Position(), at = (*points)[index]->Position(), after = (*points)[index + 1]->Position();
    const TerrainPoint na = EdgeNormal(before, at), nb = EdgeNormal(at, after);
    const TerrainPoint n = EdgeUnit(TerrainPoint {na.x + nb.x, na.y + nb.y});
    const float width = WidthAt(index);
    TerrainPoint outer {at.x + n.x * width, at.y + n.y * width};
    // Keeps the strip from reaching outside the terrain's rectangle.
    owner->get_BoundsHelper()->Current().ClampToBounds(outer);
    return outer;
}

// Places the strip's end on the line from the path's end to its projection on the bounds, where
// the offset edge of the end segment meets that line. The strip then closes along that line and
// not at a right angle to the path.
TerrainPoint PathTerrainEdge::EndOffset(bool first)
{
    auto* points = Points();
    const std::int32_t n = points->Count();
    const std::int32_t end = first ? 0 : n - 1;
    const TerrainPoint p = (*points)[end]->Position();
    const TerrainBounds bounds = owner->get_BoundsHelper()->Current();
    TerrainPoint q = p;
    if (first)
        bounds.ProjectFirst(owner->Positions(), q);
    else
        bounds.ProjectLast(owner->Positions(), q);
    // An end already on the side has no line to follow, so it becomes its own partner and the
    // strip tapers to nothing there.
    if (TerrainMath::SamePosition(q, p))
        return p;
    const TerrainPoint other = (*points)[first ? 1 : n - 2]->Position();
    // Points along the path's direction at both ends, so the normal falls on the same side as for
    // the inner points.
    const TerrainPoint d = first ? TerrainPoint {other.x - p.x, other.y - p.y} : TerrainPoint {p.x - other.x, p.y - other.y};
    const TerrainPoint unit = EdgeNormal(TerrainPoint {0, 0}, d);
    const float width = WidthAt(end);
    const TerrainPoint normal {unit.x * width, unit.y * width};
    TerrainPoint crossing {};
    bool ahead = false;
    TerrainPoint outer = p;
    // Worked out with the path's end as origin, then moved back. With the end at (0, 5), the next
    // point at (4, 5), width 1 and a projection on (0, 0), the crossing is (0, -1) and the outer
    // point (0, 4). Without a usable crossing the end itself is kept.
    if (TerrainMath::LineIntersection(TerrainPoint {0, 0}, TerrainPoint {q.x - p.x, q.y - p.y}, normal, TerrainPoint {normal.x + d.x, normal.y + d.y}, crossing, ahead) && ahead)
        outer = TerrainPoint {p.x + crossing.x, p.y + crossing.y};
    bounds.ClampToBounds(outer);
    return outer;
}

TerrainPoint PathTerrainEdge::FirstOffset()
{
    return EndOffset(true);
}

TerrainPoint PathTerrainEdge::LastOffset()
{
    return EndOffset(false);
}

// On tight bends the offset line crosses itself. Each loop found is folded into its crossing
// point: when segments 1 and 4 cross, points 2, 3 and 4 all move there. The number of points stays
// the same, because Build pairs them with the path by index.
void PathTerrainEdge::RemoveLoops(std::vector<TerrainPoint>& outer)
{
    const std::size_t n = outer.size();
    for (std::size_t f = 0; f + 1 < n; ++f)
        for (std::size_t j = f + 2; j + 1 < n; ++j)
        {
            TerrainPoint crossing {};
            if (TerrainMath::SegmentsIntersect(outer[f], outer[f + 1], outer[j], outer[j + 1], crossing))
            {
                for (std::size_t k = f + 1; k <= j; ++k)
                    outer[k] = crossing;
                break;
            }
        }
}

// Needs at least two points, which Build checks first; with exactly two there are just the end
// offsets. Loops are removed last, when the whole line is known.
std::vector<TerrainPoint> PathTerrainEdge::ComputeOffsets()
{
    const std::int32_t n = Points()->Count();
    std::vector<TerrainPoint> outer;
    outer.reserve(static_cast<std::size_t>(n));
    outer.push_back(FirstOffset());
    for (std::int32_t i = 1; i + 1 < n; ++i)
        outer.push_back(InnerOffset(i));
    outer.push_back(LastOffset());
    RemoveLoops(outer);
    return outer;
}

void PathTerrainEdge::Build()
{
    if (!owner->HasPath() || owner->get_SelfIntersecting())
    {
        Destroy();
        return;
    }
    EnsureComponents();
    ResetChildTransforms();
    const std::vector<TerrainPoint> outer = ComputeOffsets();
    auto* points = Points();
    const std::int32_t n = points->Count();
    offsets = plat::do2rur::NewArray<ZizavEngine::Vector3>(n);
    // Even vertices lie on the path and odd ones on the offset line. Five points make 10 vertices
    // and, with six indices per segment, 24 indices.
    auto* vertices = plat::do2rur::NewArray<ZizavEngine::Vector3>(2 * n);
    auto* uv = plat::do2rur::NewArray<ZizavEngine::Vector2>(2 * n);
    auto* colours = plat::do2rur::NewArray<ZizavEngine::Color>(2 * n);
    auto* triangles = plat::do2rur::NewArray<std::int32_t>(6 * (n - 1));
    // Red falls from 1 on the path to 0 on the outer line, so its interpolated value tells how far
    // across the strip a pixel lies.
    const ZizavEngine::Color onPath {1, 0, 0, 0}, outside {0, 0, 0, 0};
    float distance = 0.0f;
    for (std::int32_t a = 0; a < n; ++a)
    {
        const TerrainPoint p = (*points)[a]->Position();
        const TerrainPoint o = outer[static_cast<std::size_t>(a)];
        (*offsets)[a] = ZizavEngine::Vector3 {o.x, o.y, 0.0f};
        if (a > 0)
        {
            const TerrainPoint q = (*points)[a - 1]->Position();
            distance += std::sqrt((p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y));
        }
        // Past the first, the path's vertices stand a little towards the viewer.
        (*vertices)[2 * a] = ZizavEngine::Vector3 {p.x, p.y, a == 0 ? 0.0f : -0.01f};
        (*vertices)[2 * a + 1] = ZizavEngine::Vector3 {o.x, o.y, 0.0f};
        // First the length along the path, then the point's index. Points (0, 0), (3, 4), (3, 10)
        // get (0, 0), (5, 1), (11, 2). Both vertices of a pair share it, so it does not vary
        // across the strip.
        const ZizavEngine::Vector2 coordinate = a == 0 ? ZizavEngine::Vector2 {0, 0} : ZizavEngine::Vector2 {distance, static_cast<float>(a)};
        (*uv)[2 * a] = coordinate;
        (*uv)[2 * a + 1] = coordinate;
        (*colours)[2 * a] = onPath;
        (*colours)[2 * a + 1] = outside;
        if (a == 0)
            continue;
        // A and B are the previous point's path and outer vertices, C and D this point's: 0, 1, 2,
        // 3 for the first segment.
        const std::int32_t A = 2 * a - 2, B = 2 * a - 1, C = 2 * a, D = 2 * a + 1;
        const TerrainPoint pa = (*points)[a - 1]->Position(), pb = outer[static_cast<std::size_t>(a - 1)];
        const std::int32_t at = 6 * (a - 1);
        const std::int32_t split[2][6] = {{A, D, B, A, C, D}, {A, C, B, B, C, D}};
        // When the outer point lies inside the triangle of the other three corners, the quad is
        // dented there and must be cut from A to D; a cut from B to C would cover area outside it.
        // Other quads are cut from B to C.
        const auto& chosen = TerrainMath::PointInTriangle(o, pa, p, pb) ? split[0] : split[1];
        for (std::int32_t k = 0; k < 6; ++k)
            (*triangles)[at + k] = chosen[k];
    }
    auto* filter = GetComponentOf<ZizavEngine::MeshFilter>(GetGameObject());
    if (!IsAlive(filter) || !IsAlive(filter->get_sharedMesh()))
        return;
    ZizavEngine::Mesh* mesh = filter->get_sharedMesh();
    mesh->Clear();
    mesh->set_vertices(vertices);
    mesh->set_uv(uv);
    mesh->set_colors(colours);
    mesh->set_triangles(triangles);
    mesh->RecalculateBounds();
    if (MaterialMissing())
        ApplyMaterials();
}

ZizavEngine::Renderer* PathTerrainEdge::GetRenderer()
{
    return GetComponentOf<ZizavEngine::MeshRenderer>(GetGameObject());
}

bool PathTerrainEdge::MaterialMissing()
{
    EnsureComponents();
    ZizavEngine::Renderer* renderer = GetRenderer();
    return !IsAlive(renderer) || !IsAlive(renderer->get_sharedMaterial());
}

void PathTerrainEdge::DestroyMaterials()
{
    if (ZizavEngine::Renderer* renderer = GetRenderer(); IsAlive(renderer))
        if (plat::do2rur::Array<ZizavEngine::Material*>* materials = renderer->get_sharedMaterials())
            for (std::int32_t i = 0; i < materials->Length(); ++i)
                if (IsAlive((*materials)[i]))
                    ZizavEngine::Object::DestroyImmediate((*materials)[i], true);
    // The page material is usually also the first in the renderer's array and gone by now, hence
    // the test. If the renderer was missing, this is where it is freed.
    if (IsAlive(pageMaterial))
        ZizavEngine::Object::DestroyImmediate(pageMaterial, true);
    pageMaterial = nullptr;
}

// Rounds up, so a part-filled page counts: 4 styles take one page, 5 take two, none take none.
std::int32_t PathTerrainEdge::PageCount()
{
    const std::int32_t styles = owner->styles != nullptr ? owner->styles->Count() : 0;
    return styles / GeometryConstants::stylesPerMaterial + (styles % GeometryConstants::stylesPerMaterial != 0 ? 1 : 0);
}

// Rounded up to a power of two, so the textures keep their size through most edits: 5 to 8 points
// all give 8. An empty path still gets one texel, as a texture cannot be zero wide.
std::int32_t PathTerrainEdge::LookupWidth()
{
    const std::int32_t n = Points()->Count();
    return n == 0 ? 1 : ZizavEngine::Mathf::NextPowerOfTwo(n);
}

// Sets one channel on the page that holds the style and leaves the others at zero. Style 6 is on
// page 1 (6 / 4) in slot 2 (6 % 4), so its texel there is blue, and on page 0 it is blank. The
// style must not be negative.
ZizavEngine::Color PathTerrainEdge::LookupTexel(std::int32_t style, std::int32_t page)
{
    ZizavEngine::Color texel {0, 0, 0, 0};
    if (style / GeometryConstants::stylesPerMaterial != page)
        return texel;
    float* channels[] = {&texel.r, &texel.g, &texel.b, &texel.a};
    *channels[style % GeometryConstants::stylesPerMaterial] = 1.0f;
    return texel;
}

ZizavEngine::Texture2D* PathTerrainEdge::CreateLookupTexture(ZizavEngine::Color colour)
{
    const std::int32_t width = LookupWidth();
    // 8 bits a channel, no mipmaps; bilinear, clamped. RGBA32, the order the shader reads the
    // lookup's slots in, with nothing to convert at the upload.
    auto* texture = plat::do2rur::New<ZizavEngine::Texture2D>(width, 1, 4, false);
    texture->set_filterMode(1);
    texture->set_wrapMode(1);
    texture->set_anisoLevel(1);
    auto* texels = plat::do2rur::NewArray<ZizavEngine::Color>(width);
    // Fills the full width, because UpdateLookupTextures later writes just the texels that belong
    // to points.
    for (std::int32_t i = 0; i < width; ++i)
        (*texels)[i] = colour;
    texture->SetPixels(texels);
    texture->Apply();
    return texture;
}

void PathTerrainEdge::SetPageProperties(ZizavEngine::Material* material, ZizavEngine::Texture2D* lookup)
{
    // Falls back to 1 so the divisions below hold without a texture. A width of 8 gives 0.125 and
    // 0.0625; the centre of point 3's texel is then at 3 * 0.125 + 0.0625 = 0.4375.
    const float w = IsAlive(lookup) ? static_cast<float>(lookup->get_width()) : 1.0f;
    material->SetFloat(System::String::New(kLookupSize), w);
    material->SetFloat(System::String::New(kLookupInverseSize), 1.0f / w);
    material->SetFloat(System::String::New(kLookupHalfTexel), 0.5f / w);
    material->SetTexture(System::String::New(kLookupTexture), lookup);
}

// Matches the number of lookup textures to the pages, replaces those of the wrong size, or all of
// them when forced, and rewrites the texels from the points' styles. A page added here has no
// material until ApplyMaterials runs.
void PathTerrainEdge::UpdateLookupTextures(bool force)
{
    const std::int32_t pages = PageCount();
    // Surplus pages go from the end, so the remaining ones keep their numbers.
    while (lookupTextures->Count() > pages)
    {
        if (ZizavEngine::Texture2D* last = (*lookupTextures)[lookupTextures->Count() - 1]; IsAlive(last))
            ZizavEngine::Object::DestroyImmediate(last, true);
        lookupTextures = EdgeListWithout(lookupTextures, lookupTextures->Count() - 1);
    }
    while (lookupTextures->Count() < pages)
        lookupTextures->Add(CreateLookupTexture(ZizavEngine::Color {0, 0, 0, 0}));
    auto* points = Points();
    const std::int32_t n = points->Count();
    for (std::int32_t i = 0; i < pages; ++i)
    {
        ZizavEngine::Texture2D* texture = (*lookupTextures)[i];
        if (force || !IsAlive(texture) || texture->get_width() != LookupWidth())
        {
            if (IsAlive(texture))
                ZizavEngine::Object::DestroyImmediate(texture, true);
            texture = CreateLookupTexture(ZizavEngine::Color {0, 0, 0, 0});
            (*lookupTextures)[i] = texture;
            EnsureComponents();
            // The page's material takes the new lookup: every page's, not only the last one's,
            // or the others would draw with a destroyed texture.
            if (ZizavEngine::Renderer* renderer = GetRenderer(); IsAlive(renderer))
                if (plat::do2rur::Array<ZizavEngine::Material*>* materials = renderer->get_sharedMaterials();
                    materials != nullptr && i < materials->Length() && IsAlive((*materials)[i]))
                    SetPageProperties((*materials)[i], texture);
        }
        if (n == 0)
            continue;
        auto* texels = plat::do2rur::NewArray<ZizavEngine::Color>(n);
        for (std::int32_t j = 0; j < n; ++j)
            (*texels)[j] = LookupTexel((*points)[j]->styleIndex, i);
        // Texels past the last point may keep old values; no vertex carries an index that high, so
        // they do not show.
        texture->SetPixels(0, 0, n, 1, texels);
        texture->Apply();
    }
}

EdgeStyle* PathTerrainEdge::NewDefaultStyle()
{
    // The game's data carries no edge texture of its own: the engine's white one stands in.
    return plat::do2rur::New<EdgeStyle>(ZizavEngine::Texture2D::get_whiteTexture());
}

// Makes sure there is a style, so that ApplyMaterials gets at least one page. An existing list
// with entries is left alone.
void PathTerrainEdge::EnsureDefaultStyle()
{
    if (owner->styles == nullptr)
        owner->styles = plat::do2rur::New<System::Collections::Generic::List<EdgeStyle*>>();
    if (owner->styles->Count() > 0)
        return;
    owner->styles->Add(NewDefaultStyle());
    DestroyLookupTextures();
    // Red alone in every texel means style 0 on page 0, the same as LookupTexel(0, 0), which fits
    // points that have the default style index.
    lookupTextures->Add(CreateLookupTexture(ZizavEngine::Color {1, 0, 0, 0}));
}

// Appended at the end, so the indices stored in the points stay valid. The fifth style opens a
// second page.
void PathTerrainEdge::AddStyle()
{
    if (owner->styles == nullptr)
        owner->styles = plat::do2rur::New<System::Collections::Generic::List<EdgeStyle*>>();
    owner->styles->Add(NewDefaultStyle());
    UpdateLookupTextures(false);
}

void PathTerrainEdge::RemoveStyle(std::int32_t index)
{
    auto* styles = owner->styles;
    if (styles == nullptr || index < 0 || index >= styles->Count())
        return;
    owner->styles = EdgeListWithout(styles, index);
    auto* points = Points();
    for (std::int32_t i = 0; i < points->Count(); ++i)
    {
        PathPoint* point = (*points)[i];
        // Points of the removed style fall back to 0, and higher indices drop by one to follow
        // their style. Removing 2 turns 2 into 0 and 5 into 4, and leaves 1 as it is.
        if (point->styleIndex == index)
            point->styleIndex = 0;
        else if (point->styleIndex > index)
            --point->styleIndex;
    }
    UpdateLookupTextures(false);
}

void PathTerrainEdge::ApplyMaterials()
{
    EnsureComponents();
    ZizavEngine::Renderer* renderer = GetRenderer();
    if (!IsAlive(renderer))
        return;
    DestroyMaterials();
    // Must precede the page count, which would be zero for a terrain without styles.
    EnsureDefaultStyle();
    const std::int32_t pages = PageCount();
    // The loop below takes one lookup per page by index, so the list has to be the right length
    // first, for instance after Destroy emptied it.
    if (pages != lookupTextures->Count())
        UpdateLookupTextures(false);
    ZizavEngine::Shader* shader = ZizavEngine::Shader::Find(System::String::New(kEdgeShader));
    ZizavEngine::Material* first = nullptr;
    auto* materials = plat::do2rur::NewArray<ZizavEngine::Material*>(pages);
    for (std::int32_t page = 0; page < pages; ++page)
    {
        auto* material = plat::do2rur::New<ZizavEngine::Material>(shader);
        SetPageProperties(material, (*lookupTextures)[page]);
        // The last page may be part-filled: with six styles, page 1 sets slots 0 and 1 for styles
        // 4 and 5.
        for (std::int32_t slot = 0; slot < GeometryConstants::stylesPerMaterial && page * GeometryConstants::stylesPerMaterial + slot < owner->styles->Count(); ++slot)
        {
            EdgeStyle* style = (*owner->styles)[page * GeometryConstants::stylesPerMaterial + slot];
            const std::string digit = std::to_string(slot);
            material->SetTexture(System::String::New((kSlotTexturePrefix + digit).c_str()), style->texture);
            // The inverse tile length turns length along the path into texture repeats: a tile
            // length of 4 gives 0.25, so length 10 reads 2.5. The tile length must not be zero.
            material->SetVector(System::String::New((kSlotParameterPrefix + digit).c_str()),
                ZizavEngine::Vector4 {1.0f / style->tileLength, style->width, style->shaderFlag ? 1.0f : 0.0f, style->shaderParam});
            if (page == 0 && slot == 0)
                material->SetTexture(System::String::New(kMainTexture), style->texture);
        }
        if (first == nullptr)
            first = material;
        (*materials)[page] = material;
    }
    // The mesh has one part: the renderer draws it once per page, each page over the ones before.
    pageMaterial = first;
    renderer->set_sharedMaterials(materials);
}

// Destroys the textures before emptying the list that refers to them; the list itself stays in
// use.
void PathTerrainEdge::DestroyLookupTextures()
{
    for (std::int32_t i = 0; i < lookupTextures->Count(); ++i)
        if (ZizavEngine::Texture2D* texture = (*lookupTextures)[i]; IsAlive(texture))
            ZizavEngine::Object::DestroyImmediate(texture, true);
    lookupTextures->Clear();
}

// Keeps the child and its components. The next Build gets a new mesh from EnsureComponents, finds
// the material missing, and ApplyMaterials then makes the lookups again.
void PathTerrainEdge::Destroy()
{
    EnsureChildren();
    if (auto* filter = GetComponentOf<ZizavEngine::MeshFilter>(GetGameObject()); IsAlive(filter) && IsAlive(filter->get_sharedMesh()))
        ZizavEngine::Object::DestroyImmediate(filter->get_sharedMesh(), true);
    DestroyMaterials();
    DestroyLookupTextures();
}
}
