/*
 * Turns height profiles into ground points and puts them into the path terrain on the same game
 * object. Generate picks the sample count, mixes the heights, places the samples in the terrain's
 * plane and hands them to Apply, which asks FindRange which stretch to replace. SmoothRange and
 * AssignStyles use the same range but edit the existing points in place. Heights are worked on in
 * the quad's own frame and points are stored in the plane's, with QuadToPlane and PlaneToQuad
 * converting between them. Apply does not rebuild the terrain; its caller does.
 */
#include "Scripts/Game/terrain/TerrainGenerator.h"

#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/terrain/GeometryConstants.h"
#include "Scripts/Game/terrain/PathTerrain.h"
#include "Scripts/Game/terrain/TerrainMath.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Cobblecart
{
namespace
{
// Stretches the values in place to span 0 to 1: {2, 3, 6} becomes {0, 0.25, 1}. An empty or flat
// profile stays as it is, since a flat one would divide by zero.
void NormaliseProfile(std::vector<float>& values)
{
    if (values.empty())
        return;
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    // Copied before the loop, because the iterators point into the values being overwritten.
    const float min = *low, range = *high - *low;
    if (range <= FLT_MIN)
        return;
    for (float& v : values)
        v = (v - min) / range;
}

// Turns from the x axis towards the y axis: (1, 0) by 90 degrees gives (0, 1).
TerrainPoint RotateDegrees(TerrainPoint p, float degrees)
{
    const float r = degrees * 0.017453292f;
    const float c = std::cos(r), s = std::sin(r);
    return TerrainPoint {p.x * c - p.y * s, p.x * s + p.y * c};
}
}

void TerrainGenerator::Ctor()
{
    replaceWholePath = true;
    sampleSpacing = 0.5f;
    center = ZizavEngine::Vector2 {GeometryConstants::generatorSizeA[0], GeometryConstants::generatorSizeA[1]};
    size = ZizavEngine::Vector2 {GeometryConstants::generatorSizeB[0], GeometryConstants::generatorSizeB[1]};
    octaveSettings = plat::do2rur::Cast<OctaveNoiseSettings>(GeneratorSettings::GetDefault(GeneratorSettings::kOctaveNoise));
    curveSettings = plat::do2rur::Cast<ControlCurveSettings>(GeneratorSettings::GetDefault(GeneratorSettings::kControlCurve));
    displacementSettings = plat::do2rur::Cast<DisplacementSettings>(GeneratorSettings::GetDefault(GeneratorSettings::kDisplacement));
    slopeSettings = plat::do2rur::Cast<SlopeWalkSettings>(GeneratorSettings::GetDefault(GeneratorSettings::kSlopeWalk));
    guides = plat::do2rur::New<System::Collections::Generic::List<GuidePoint*>>();
    // MixProfile reads indexes 0 to 3, so the array must hold four entries.
    weights = plat::do2rur::NewArray<float>(4);
}

// Looks the component up again once the cached one is no longer alive. The result can still be
// missing, so callers test it with IsAlive.
PathTerrain* TerrainGenerator::GetTerrain()
{
    if (!IsAlive(terrain))
        terrain = GetComponentOf<PathTerrain>(get_gameObject());
    return terrain;
}

// Both ends of the width are sampled: a width of 10 at spacing 0.5 is 20 steps and 21 samples.
std::int32_t TerrainGenerator::SampleCount()
{
    // A spacing of zero rounds to the integer range's end; one more would overflow.
    const std::int32_t steps = ZizavEngine::Mathf::RoundToInt(size.x / sampleSpacing);
    return steps == INT32_MAX ? steps : steps + 1;
}

TerrainPoint TerrainGenerator::QuadToPlane(TerrainPoint local)
{
    const TerrainPoint turned = RotateDegrees(local, angle);
    return TerrainPoint {turned.x + center.x, turned.y + center.y};
}

// Undoes QuadToPlane in reverse order: the centre is taken off first, then the turn is reversed.
TerrainPoint TerrainGenerator::PlaneToQuad(TerrainPoint point)
{
    return RotateDegrees(TerrainPoint {point.x - center.x, point.y - center.y}, -angle);
}

// Generate and InsideQuad depend on this order: the corners run clockwise, and corners 0 and 3 are
// the ends of the bottom edge.
std::vector<TerrainPoint> TerrainGenerator::QuadCorners()
{
    const float w = size.x * 0.5f, h = size.y * 0.5f;
    return {QuadToPlane({-w, -h}), QuadToPlane({-w, h}), QuadToPlane({w, h}), QuadToPlane({w, -h})};
}

ZizavEngine::Rect TerrainGenerator::QuadRect()
{
    return ZizavEngine::Rect {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
}

// A turned quad has a larger box than its own size: 2 by 2 at 45 degrees gives about 2.83 by 2.83.
ZizavEngine::Rect TerrainGenerator::QuadBounds()
{
    const std::vector<TerrainPoint> c = QuadCorners();
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (const TerrainPoint& p : c)
    {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return ZizavEngine::Rect {minX, minY, maxX - minX, maxY - minY};
}

// With clockwise corners the interior lies to the right of each edge, so a positive cross product
// means outside. A point on an edge gives zero and counts as inside.
bool TerrainGenerator::InsideQuad(TerrainPoint point)
{
    const std::vector<TerrainPoint> c = QuadCorners();
    for (std::size_t i = 0; i < 4; ++i)
    {
        const TerrainPoint a = c[i], b = c[(i + 1) % 4];
        if (TerrainMath::Cross(TerrainPoint {b.x - a.x, b.y - a.y}, TerrainPoint {point.x - a.x, point.y - a.y}) > 0.0f)
            return false;
    }
    return true;
}

// Starts from a flat 0.5 and adds a kind's deviation from 0.5, scaled by its share of the total
// weight. With weights 1 and 3 and samples 1.0 and 0.5, the result is 0.5 + 0.5 * 1/4 + 0 = 0.625.
// If all weights are zero the profile stays flat at 0.5.
std::vector<float> TerrainGenerator::MixProfile(std::int32_t n)
{
    float total = 0.0f;
    for (std::int32_t k = 0; k < 4; ++k)
        total += (*weights)[k];
    std::vector<float> profile(static_cast<std::size_t>(n), 0.5f);
    std::vector<float> scratch(static_cast<std::size_t>(n));
    bool allNormalised = true;
    const ProfileQuad quad {size.x, size.y};
    std::vector<TerrainPoint> guideList;
    for (std::int32_t i = 0; guides != nullptr && i < guides->Count(); ++i)
        if (GuidePoint* g = (*guides)[i]; g != nullptr)
            guideList.push_back(TerrainPoint {g->x, g->y});
    const TerrainRandom random = EngineTerrainRandom();
    for (std::int32_t k = 0; k < 4; ++k)
    {
        const float weight = (*weights)[k];
        if (total == 0.0f || weight == 0.0f)
            continue;
        // The buffer is shared by the kinds, so the previous kind's samples are cleared first.
        std::fill(scratch.begin(), scratch.end(), 0.0f);
        switch (k)
        {
        case 0:
            FillOctaveNoise(scratch, *octaveSettings, quad, random);
            NormaliseProfile(scratch);
            break;
        case 1:
        {
            const bool wants = FillDisplacement(scratch, *displacementSettings, guideList, quad, random);
            if (wants)
                NormaliseProfile(scratch);
            allNormalised = allNormalised && wants;
            break;
        }
        case 2: allNormalised = allNormalised && FillControlCurve(scratch, *curveSettings, guideList, quad, random); break;
        default:
            FillSlopeWalk(scratch, *slopeSettings, quad, random);
            NormaliseProfile(scratch);
            break;
        }
        for (std::size_t i = 0; i < profile.size(); ++i)
            profile[i] += (scratch[i] - 0.5f) * weight / total;
    }
    // Mixing pulls heights towards the middle, and this restores the full 0 to 1 span. It is
    // skipped when a fill returned false: a lone displacement profile that did so comes out with
    // its heights unscaled.
    if (allNormalised)
        NormaliseProfile(profile);
    return profile;
}

void TerrainGenerator::Generate()
{
    const std::int32_t n = SampleCount();
    // More samples than the terrain can hold would be refused by it anyway; making them first
    // could exhaust memory.
    if (n <= 1 || n > PathTerrain::kMaxPoints)
        return;
    const std::vector<float> profile = MixProfile(n);
    const std::vector<TerrainPoint> c = QuadCorners();
    std::vector<TerrainPoint> points;
    for (std::int32_t i = 0; i < n; ++i)
    {
        const float t = static_cast<float>(i) / static_cast<float>(n - 1);
        const float h = profile[static_cast<std::size_t>(i)];
        // The base point slides along the bottom edge, and the height moves it along the left
        // edge's direction, so a rotated quad tilts the ground with it. For an unrotated 10 by 4
        // quad centred at the origin, t = 0.5 and h = 0.25 give base (0, -2) and point (0, -1).
        const TerrainPoint base {c[0].x * (1.0f - t) + c[3].x * t, c[0].y * (1.0f - t) + c[3].y * t};
        points.push_back(TerrainPoint {base.x + (c[1].x - c[0].x) * h, base.y + (c[1].y - c[0].y) * h});
    }
    Apply(points, replaceWholePath);
    if (PathTerrain* ground = GetTerrain(); IsAlive(ground))
    {
        ground->closed = false;
        RebuildTerrain();
    }
}

// Shared last step of Generate and SmoothRange, which move points. AssignStyles changes styles
// only and rebuilds just the materials and meshes.
void TerrainGenerator::RebuildTerrain()
{
    PathTerrain* ground = GetTerrain();
    if (!IsAlive(ground))
        return;
    ground->Validate();
    ground->RecalculateBounds();
    ground->RebuildMaterials();
    ground->RebuildMeshes();
}

// Ranges passed to ReplacePoints include both ends, and an end one below the start is an empty
// range: the new points are inserted and none removed.
void TerrainGenerator::Apply(const std::vector<TerrainPoint>& points, bool wholePath)
{
    PathTerrain* ground = GetTerrain();
    if (!IsAlive(ground))
        return;
    const std::vector<TerrainPoint> path = ground->Positions();
    const std::int32_t count = static_cast<std::int32_t>(path.size());
    if (wholePath || count == 0)
    {
        ground->ReplacePoints(points, 0, count - 1);
        return;
    }
    const auto [first, last] = FindRange();
    // The quad misses the path, so the new points join whichever end leaves the shorter gap:
    // before the path, its first point to the last new one; after it, its last point to the first
    // new one. A tie appends.
    if (first == -2)
    {
        const auto squared = [](TerrainPoint a, TerrainPoint b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); };
        if (squared(path.front(), points.back()) < squared(path.back(), points.front()))
            ground->ReplacePoints(points, 0, -1);
        else
            ground->ReplacePoints(points, count, count - 1);
        return;
    }
    ground->ReplacePoints(points, first, last);
}

// Returns the indexes of the first and last path points of the stretch, or -2 for none. If points
// 3 and 4 lie on either side of the quad with none inside, the result is (4, 3), an empty range
// that makes Apply insert between them. A path that leaves and re-enters the quad yields one
// range, including the points outside in between.
std::pair<std::int32_t, std::int32_t> TerrainGenerator::FindRange()
{
    PathTerrain* ground = GetTerrain();
    const std::vector<TerrainPoint> p = IsAlive(ground) ? ground->Positions() : std::vector<TerrainPoint> {};
    const std::int32_t count = static_cast<std::int32_t>(p.size());
    if (count == 0)
        return {-2, -2};
    const std::vector<TerrainPoint> c = QuadCorners();
    const auto crosses = [&](TerrainPoint a, TerrainPoint b) {
        for (std::size_t s = 0; s < 4; ++s)
        {
            TerrainPoint hit {};
            if (TerrainMath::SegmentsIntersect(a, b, c[s], c[(s + 1) % 4], hit))
                return true;
        }
        return false;
    };
    std::int32_t first = -2, last = -2;
    if (InsideQuad(p.front()))
        first = 0;
    else
        for (std::int32_t i = 0; i + 1 < count; ++i)
            if (crosses(p[static_cast<std::size_t>(i)], p[static_cast<std::size_t>(i) + 1]))
            {
                // The segment from i to i + 1 enters the quad, so i stays and the range starts
                // after it.
                first = i + 1;
                break;
            }
    if (InsideQuad(p.back()))
        last = count - 1;
    else
        for (std::int32_t i = count - 2; i >= 0; --i)
            if (crosses(p[static_cast<std::size_t>(i)], p[static_cast<std::size_t>(i) + 1]))
            {
                last = i;
                break;
            }
    return {first, last};
}

// Smooths height across the quad, not the plane's y, so points keep their position along the quad
// even when it is rotated. The first and last points of the range stay fixed, which keeps the
// joins to the rest of the path.
void TerrainGenerator::SmoothRange()
{
    const auto [first, last] = FindRange();
    const std::int32_t m = last - first + 1;
    if (first == -2 || m < 2)
        return;
    PathTerrain* ground = GetTerrain();
    std::vector<TerrainPoint> local;
    for (std::int32_t i = first; i <= last; ++i)
        local.push_back(PlaneToQuad((*ground->points)[i]->Position()));
    for (std::int32_t pass = 0; pass < smoothIterations; ++pass)
    {
        // Neighbours are read from a copy, so a pass does not depend on the order of points.
        // Heights 0, 4, 0 turn the middle into ((0 + 0) * 0.5 + 4) * 0.5 = 2.
        const std::vector<TerrainPoint> before = local;
        for (std::size_t i = 1; i + 1 < local.size(); ++i)
            local[i].y = ((before[i - 1].y + before[i + 1].y) * 0.5f + before[i].y) * 0.5f;
    }
    for (std::int32_t i = first; i <= last; ++i)
    {
        const TerrainPoint back = QuadToPlane(local[static_cast<std::size_t>(i - first)]);
        (*ground->points)[i]->x = back.x;
        (*ground->points)[i]->y = back.y;
    }
    RebuildTerrain();
}

// A weight, divided by the largest, is the upper height limit of its style's band. Weights 1, 2, 4
// give limits 0.25, 0.5 and 1, so a point at 0.4 of the quad's height takes style 1. Styles of
// zero or negative weight get no band.
void TerrainGenerator::AssignStyles()
{
    if (styleWeights == nullptr || styleWeights->Length() == 0)
        return;
    float maxWeight = 0.0f;
    for (std::int32_t i = 0; i < styleWeights->Length(); ++i)
        maxWeight = std::max(maxWeight, (*styleWeights)[i]);
    if (maxWeight <= 0.0f)
        return;
    std::vector<std::pair<float, std::int32_t>> bands;
    for (std::int32_t i = 0; i < styleWeights->Length(); ++i)
        if ((*styleWeights)[i] > 0.0f)
            bands.emplace_back((*styleWeights)[i] / maxWeight, i);
    // Ascending limits let the search below stop at the first band that reaches the point. Of
    // equal limits, the lower style index wins.
    std::stable_sort(bands.begin(), bands.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const auto [first, last] = FindRange();
    if (first == -2 || last - first + 1 < 2)
        return;
    PathTerrain* ground = GetTerrain();
    std::vector<TerrainPoint> local;
    for (std::int32_t j = first; j <= last; ++j)
    {
        local.push_back(PlaneToQuad((*ground->points)[j]->Position()));
        const float t = (local.back().y + size.y * 0.5f) / size.y;
        // A point above the quad's top exceeds the highest limit of 1 and keeps its style.
        for (const auto& [limit, style] : bands)
            if (limit >= t)
            {
                (*ground->points)[j]->styleIndex = style;
                break;
            }
    }
    // Runs after the height bands so that steepness overrides them. Both neighbouring segments
    // must be steep in the same direction: with a limit of 45, slopes of 50 and 60 qualify, but a
    // peak of 50 and -50 does not. The range's end points are left out, lacking a neighbour in the
    // range.
    for (std::size_t i = 1; i + 1 < local.size(); ++i)
    {
        const float a1 = std::atan2(local[i].y - local[i - 1].y, local[i].x - local[i - 1].x) * 57.29578f;
        const float a2 = std::atan2(local[i + 1].y - local[i].y, local[i + 1].x - local[i].x) * 57.29578f;
        if ((a1 >= steepAngle && a2 >= steepAngle) || (a1 <= -steepAngle && a2 <= -steepAngle))
            (*ground->points)[first + static_cast<std::int32_t>(i)]->styleIndex = steepStyle;
    }
    ground->RebuildMaterials();
    ground->RebuildMeshes();
}

// Sizes come first, because the guide limits derive from them: at width 10, a guide at x = 7 moves
// to 5. A positive size also keeps the clamp bounds in order and AssignStyles from dividing by
// zero.
void TerrainGenerator::ClampSettings()
{
    size.x = std::max(size.x, FLT_MIN);
    size.y = std::max(size.y, FLT_MIN);
    for (std::int32_t i = 0; guides != nullptr && i < guides->Count(); ++i)
    {
        GuidePoint* g = (*guides)[i];
        if (g == nullptr)
            continue;
        g->x = std::clamp(g->x, -size.x * 0.5f, size.x * 0.5f);
        g->y = std::clamp(g->y, -size.y * 0.5f, size.y * 0.5f);
    }
}
}
