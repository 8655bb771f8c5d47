/*
 * Builds collider outlines for sprites drawn sliced or tiled, so that the shape follows the drawn
 * tiles. A polygon is first cut along the border lines into nine region shapes; then one job per
 * drawn section repeats its region's shape over the section's tiles, and a final step gathers the
 * results into the output. A box takes a single job that places its two corners through the same
 * tile code and spans rectangles between them. All steps share one heap-allocated job record,
 * filled before scheduling and freed by the last step, so nothing may touch it after that.
 */
#include "Runtime/2D/SpriteColliderTiling.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Jobs/Jobs.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace
{
// Squared, so split points closer than 0.00001 merge into one.
constexpr float kSplitMergeDistanceSquared = 1e-10f;
// Compared with a cross product, which grows with the lengths of both lines, so it is not a pure
// angle limit.
constexpr float kParallelTolerance = 1e-6f;
// In units of the segment's length; it keeps a crossing that falls on an end point from being lost
// to rounding.
constexpr float kSegmentSlack = 1e-5f;
constexpr float kBandEpsilon = 1e-6f;

// The border lines and the sprite's rectangle in sprite-local space.
struct SpriteGrid
{
    float xMin, xMax, yMin, yMax;
    float xL, xR, yB, yT;

    explicit SpriteGrid(const SpriteTilingProperty& p)
    {
        // The origin is the pivot. With a width of 10, pivot 0.5, left border 2 and right border
        // 3, the sprite runs from -5 to 5 and the border lines lie at -3 and 2.
        xMin = -p.pivot.x * p.spriteSize.x;
        xMax = xMin + p.spriteSize.x;
        yMin = -p.pivot.y * p.spriteSize.y;
        yMax = yMin + p.spriteSize.y;
        xL = xMin + p.border.x;
        xR = xMax - p.border.z;
        yB = yMin + p.border.y;
        yT = yMax - p.border.w;
    }

    // A point on a border line belongs to the region above or to the right of it.
    int Column(float x) const { return x >= xR ? 2 : x >= xL ? 1
                                                             : 0; }
    int Row(float y) const { return y >= yT ? 2 : y >= yB ? 1
                                                          : 0; }
    // Numbers the regions row by row from the bottom left: 0 is that corner, 4 the centre, 8 the
    // top right. The same numbers index regionShapes and sectionShapes and appear as a section's
    // index.
    int Region(const Vector2f& p) const { return Column(p.x) + 3 * Row(p.y); }
    // The lower left corner of a region. Region shapes are stored relative to it, so that placing
    // a tile needs only an offset.
    Vector2f Anchor(int region) const
    {
        const float xs[3] = {xMin, xL, xR}, ys[3] = {yMin, yB, yT};
        return Vector2f(xs[region % 3], ys[region / 3]);
    }
    // Limits a point only on the sides a region shares with another one; the outer sides stay
    // open, because a collider may reach beyond the sprite. With border lines at -3 and 2, an x of
    // -4 stays -4 in the left column, becomes -3 in the middle and 2 in the right one.
    Vector2f Clamp(const Vector2f& p, int region) const
    {
        const int c = region % 3, r = region / 3;
        const float x = c == 0 ? std::min(p.x, xL) : c == 1 ? std::clamp(p.x, xL, xR)
                                                            : std::max(p.x, xR);
        const float y = r == 0 ? std::min(p.y, yB) : r == 1 ? std::clamp(p.y, yB, yT)
                                                            : std::max(p.y, yT);
        return Vector2f(x, y);
    }
};

float DistanceSquared(const Vector2f& a, const Vector2f& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// The point where segment a-b meets the infinite line through c and d, when the parameter
// along the segment lies within [-slack, 1 + slack].
bool IntersectSegmentWithLine(const Vector2f& a, const Vector2f& b, const Vector2f& c, const Vector2f& d, float slack, Vector2f& out)
{
    const Vector2f r(b.x - a.x, b.y - a.y), s(d.x - c.x, d.y - c.y);
    const float cross = r.x * s.y - r.y * s.x;
    if (std::fabs(cross) <= kParallelTolerance)
        return false;
    // For a segment from (0, 0) to (4, 0) and a vertical line through (1, -1) and (1, 1) the cross
    // product is 8 and t is 2 / 8 = 0.25, which gives the point (1, 0). Only the segment is
    // bounded; c and d merely fix the line.
    const float t = ((c.x - a.x) * s.y - (c.y - a.y) * s.x) / cross;
    if (t < -slack || t > 1.0f + slack)
        return false;
    out = Vector2f(a.x + t * r.x, a.y + t * r.y);
    return true;
}

using WorkPath = std::vector<Vector2f>;

void AppendSplitPoint(WorkPath& path, const Vector2f& point)
{
    // The first point is compared too, because the path is closed and a last point equal to the
    // first would double it.
    if (!path.empty() && (DistanceSquared(path.back(), point) <= kSplitMergeDistanceSquared || DistanceSquared(path.front(), point) <= kSplitMergeDistanceSquared))
        return;
    path.push_back(point);
}

void AppendPath(Polygon2D& polygon, const WorkPath& points)
{
    const size_t index = polygon.GetPathCount();
    // The path count has to grow first, so that the new index exists when SetPath fills it. Paths
    // already in the polygon stay.
    polygon.SetPathCount(unsigned(index + 1));
    polygon.SetPath(int(index), points.data(), points.size());
}

// Appended unless within the tolerance of a point already in the list.
bool AppendUnlessNear(WorkPath& path, const Vector2f& point, float toleranceSquared)
{
    for (const Vector2f& existing : path)
        if (DistanceSquared(existing, point) <= toleranceSquared)
            return false;
    path.push_back(point);
    return true;
}

// The measures of one section while it is placed. An open side is an outer edge of the sprite with
// no neighbouring section, so points beyond it are kept; on a closed side the neighbour takes
// over. The tile count can have a fraction, which stands for a last tile that is cut.
struct SectionFrame
{
    Vector2f source, destination, scale, tile, count;
    bool openLeft, openRight, openBottom, openTop;
};

// One axis of a point in a full tile: scaled inside the source extent, beyond it (or below 0
// on an open side) at its own distance from the scaled tile's edge.
float MapFull(float v, float source, float scale, float tile, bool openLow)
{
    // With a source of 4 and a tile of 8, a point at 3 goes to 6 and one at 5 to 9: the overhang
    // of 1 is not scaled.
    if (v > source)
        return tile + (v - source);
    if (v < 0.0f && openLow)
        return v;
    return v * scale;
}

void PlaceFullTile(const WorkPath& path, const SectionFrame& f, const Vector2f& offset, float toleranceSquared, WorkPath& out)
{
    for (const Vector2f& p : path)
    {
        const Vector2f placed(offset.x + MapFull(p.x, f.source.x, f.scale.x, f.tile.x, f.openLeft), offset.y + MapFull(p.y, f.source.y, f.scale.y, f.tile.y, f.openBottom));
        AppendUnlessNear(out, placed, toleranceSquared);
    }
}

// A point beyond the covered part of a cut tile, moved as the cut asks.
Vector2f AdjustBeyond(const Vector2f& p, const SectionFrame& f, float limX, float limY)
{
    // With a source of 4 and a destination of 3, a point at 5 moves to 4 and so keeps its overhang
    // of 1 beyond the shorter section. A point between the cut and the source edge is pulled back
    // onto the cut.
    Vector2f q = p;
    if (q.x > f.source.x)
        q.x -= std::max(0.0f, f.source.x - f.destination.x);
    else if (q.x > limX)
        q.x = limX;
    if (q.y > f.source.y)
        q.y -= std::max(0.0f, f.source.y - f.destination.y);
    else if (q.y > limY)
        q.y = limY;
    return q;
}

void PlacePartialTile(const WorkPath& path, const SectionFrame& f, const Vector2f& offset, float limX, float limY, bool isBox, float toleranceSquared, WorkPath& out)
{
    // The path is closed, so the edge into the first point starts at the last one. This needs a
    // path that is not empty, which the caller checks.
    Vector2f previous = path.back();
    for (const Vector2f& source : path)
    {
        Vector2f from = previous;
        std::vector<Vector2f> list;
        const bool inside = source.x <= limX && source.y <= limY;
        Vector2f point = source;
        bool dropped = false;
        if (inside)
        {
            if (point.x < 0.0f && !f.openLeft)
                point.x = 0.0f;
            if (point.y < 0.0f && !f.openBottom)
                point.y = 0.0f;
            list.push_back(point);
        }
        else if (!f.openRight && !f.openTop)
            dropped = true;
        else
        {
            point = AdjustBeyond(source, f, limX, limY);
            // The start of the edge is moved by the same rule as its end when it lies past the
            // cut.
            if (!(from.x <= limX && from.y <= limY))
                from = AdjustBeyond(from, f, limX, limY);
            list.push_back(point);
        }
        if (!isBox)
        {
            Vector2f crossing;
            // The intersection test treats the cut as an endless line, so a crossing above the
            // tile is pulled down to its top, unless the top is open.
            if (!f.openRight && IntersectSegmentWithLine(from, source, Vector2f(limX, 0.0f), Vector2f(limX, limY), 0.0f, crossing))
                list.push_back(Vector2f(std::min(crossing.x, limX), f.openTop ? crossing.y : std::min(crossing.y, limY)));
            if (!f.openTop && IntersectSegmentWithLine(from, source, Vector2f(0.0f, limY), Vector2f(limX, limY), 0.0f, crossing))
                list.push_back(Vector2f(f.openRight ? crossing.x : std::min(crossing.x, limX), std::min(crossing.y, limY)));
        }
        else
        {
            // A box corner arrives as a path of one point, whose edge has no length and so crosses
            // nothing. Clamping takes the place of the crossings, and a dropped corner still
            // leaves a point for its tile.
            Vector2f clamped = dropped ? source : point;
            if (!f.openLeft)
                clamped.x = std::max(clamped.x, 0.0f);
            if (!f.openBottom)
                clamped.y = std::max(clamped.y, 0.0f);
            if (!f.openRight)
                clamped.x = std::min(clamped.x, limX);
            if (!f.openTop)
                clamped.y = std::min(clamped.y, limY);
            list.push_back(clamped);
        }
        // Crossings were added after the end point, so the list is put back into the order in
        // which the edge meets its points.
        std::stable_sort(list.begin(), list.end(), [&](const Vector2f& a, const Vector2f& b) { return DistanceSquared(a, from) < DistanceSquared(b, from); });
        for (const Vector2f& p : list)
            AppendUnlessNear(out, Vector2f(offset.x + p.x, offset.y + p.y), toleranceSquared);
        // Kept unmoved, because the next round adjusts it itself where needed.
        previous = source;
    }
}

void FreeJob(ColliderTilingJobData* job)
{
    // The record was built with placement new in raw memory, so its destructor has to be called by
    // hand before the memory goes back to the same allocator label.
    job->~ColliderTilingJobData();
    ZIZAV_FREE(kMemTempJobAlloc, job);
}

// Prepares what both kinds of job share. The caller adds the region shapes and schedules; the last
// step frees the record. Only a pointer to the output is kept, so the output has to live until the
// fence is done.
ColliderTilingJobData* NewJob(const SpriteTilingProperty& parameters, float tolerance, int minimumPoints, Polygon2D& output, bool isBox)
{
    void* memory = ZIZAV_MALLOC_ALIGNED(kMemTempJobAlloc, sizeof(ColliderTilingJobData), 16);
    ColliderTilingJobData* job = new (memory) ColliderTilingJobData();
    job->parameters = parameters;
    job->output = &output;
    job->tolerance = tolerance;
    job->minimumPoints = minimumPoints;
    job->isBox = isBox;
    const Vector2f origin(-parameters.drawSize.x * parameters.pivot.x, -parameters.drawSize.y * parameters.pivot.y);
    job->sectionCount = ComputeTilingSections(parameters.border, origin, parameters.drawSize, parameters.spriteSize, job->sections);
    // A grid the renderer cannot draw (a sliver of a centre tiled over a large size) would take
    // unbounded time and memory here; its shape is one piece per section instead.
    if (parameters.drawMode == kSpriteDrawModeTiled)
    {
        uint32_t vertices = 0, indices = 0;
        CountTiledGeometry(parameters.adaptiveThreshold, parameters.drawMode, parameters.adaptive, job->sections, job->sectionCount, vertices, indices);
        // Only the job's own copy of the draw mode changes; the later layout calls read that copy,
        // while the caller's parameters stay tiled.
        if (vertices > kSlicedSpriteMaxVertices || indices > kSlicedSpriteMaxIndices)
            job->parameters.drawMode = kSpriteDrawModeSliced;
    }
    return job;
}

void PlaceShapeInSectionJob(void* userData, unsigned index)
{
    PlaceShapeInSection(*static_cast<ColliderTilingJobData*>(userData), int(index));
}

// Gathers in section order, so the order of the output paths does not depend on which section job
// ended first. It appends to the output without clearing it, and it frees the record, so it has to
// run after all section jobs.
void MergeSectionShapes(void* userData)
{
    ColliderTilingJobData* job = static_cast<ColliderTilingJobData*>(userData);
    for (int s = 0; s < job->sectionCount; ++s)
    {
        const Polygon2D& shape = job->sectionShapes[job->sections[s].index];
        for (size_t p = 0; p < shape.GetPathCount(); ++p)
            if (!shape.GetPath(p).empty())
            {
                const Polygon2D::TPath& path = shape.GetPath(p);
                AppendPath(*job->output, WorkPath(path.begin(), path.end()));
            }
    }
    FreeJob(job);
}

// The sections decide the priority, not the list: with {1, 3, 5, 7} the result is the earliest
// section that has one of these indices. Returns -1 when none was drawn.
int FirstSectionOf(const ColliderTilingJobData& job, std::initializer_list<int> indices)
{
    for (int s = 0; s < job.sectionCount; ++s)
        for (int index : indices)
            if (job.sections[s].index == index)
                return s;
    return -1;
}

// Rows and columns of the box job's corners: a border band counts only when it is wider than
// the epsilon.
int BoxRow(const SpriteGrid& g, float y)
{
    // Without top and bottom borders yT equals yMax and yB equals yMin, so every y ends up in row
    // 1, also one above or below the sprite. SpriteGrid's Row would give 2 at the top edge and 0
    // below the sprite.
    if (y >= g.yT && std::fabs(g.yMax - g.yT) > kBandEpsilon)
        return 2;
    if (y >= g.yB && std::fabs(g.yMax - g.yB) > kBandEpsilon)
        return 1;
    if (g.yB - g.yMin > kBandEpsilon)
        return 0;
    return 1;
}

int BoxColumn(const SpriteGrid& g, float x)
{
    if (x >= g.xR && std::fabs(g.xMax - g.xR) > kBandEpsilon)
        return 2;
    if (x >= g.xL && std::fabs(g.xMax - g.xL) > kBandEpsilon)
        return 1;
    if (g.xL - g.xMin > kBandEpsilon)
        return 0;
    return 1;
}

bool BoxInMiddleRow(int region) { return region / 3 == 1; }
bool BoxInMiddleColumn(int region) { return region % 3 == 1; }

// How far into the stretched middle band each corner lies, as a fraction of it; 0 outside.
void BoxCornerFractions(const SpriteGrid& g, const Vector2f (&corner)[2], float (&tx)[2], float (&ty)[2])
{
    if (std::fabs(g.xR - g.xL) > kBandEpsilon)
    {
        // The first corner is measured from the left line, the second from the right one. With
        // lines at -3 and 3, corners at -1.5 and 1.5 both give 0.25. A corner exactly on its own
        // line gives 0 and counts as outside, and a band too thin to divide by leaves the caller's
        // 0.
        tx[0] = corner[0].x >= g.xL && corner[0].x <= g.xR ? (corner[0].x - g.xL) / (g.xR - g.xL) : 0.0f;
        tx[1] = corner[1].x >= g.xL && corner[1].x <= g.xR ? (g.xR - corner[1].x) / (g.xR - g.xL) : 0.0f;
    }
    if (std::fabs(g.yT - g.yB) > kBandEpsilon)
    {
        ty[0] = corner[0].y >= g.yB && corner[0].y <= g.yT ? (corner[0].y - g.yB) / (g.yT - g.yB) : 0.0f;
        ty[1] = corner[1].y >= g.yB && corner[1].y <= g.yT ? (g.yT - corner[1].y) / (g.yT - g.yB) : 0.0f;
    }
}

// The grid region of each corner and the section drawn there; a corner in a region without a
// section takes a neighbour's, or the other corner's. False when neither corner has one.
bool FindBoxCornerSections(ColliderTilingJobData& job, const SpriteGrid& g, const Vector2f (&corner)[2], int (&region)[2], int (&section)[2])
{
    for (int k = 0; k < 2; ++k)
    {
        region[k] = BoxColumn(g, corner[k].x) + 3 * BoxRow(g, corner[k].y);
        section[k] = FirstSectionOf(job, {region[k]});
    }
    if (section[0] < 0 && section[1] < 0)
        return false;
    for (int k = 0; k < 2; ++k)
    {
        if (section[k] >= 0)
            continue;
        int substitute = -1;
        // Edge regions look along their own row or column and the centre looks at its four sides;
        // a corner region takes the other corner's section.
        switch (region[k])
        {
        case 1: substitute = FirstSectionOf(job, {0, 2}); break;
        case 3: substitute = FirstSectionOf(job, {0, 6}); break;
        case 4: substitute = FirstSectionOf(job, {1, 3, 5, 7}); break;
        case 5: substitute = FirstSectionOf(job, {2, 8}); break;
        case 7: substitute = FirstSectionOf(job, {6, 8}); break;
        default: substitute = section[1 - k]; break;
        }
        if (substitute >= 0)
        {
            section[k] = substitute;
            // The region follows the section, because the anchor and the shape slots are chosen by
            // it. A corner that found nothing keeps -1 here, and PlaceBoxCorners then gives it the
            // other's section.
            region[k] = job.sections[substitute].index;
        }
    }
    return section[0] >= 0 || section[1] >= 0;
}

// Both corners beyond the same side of a middle band: the box misses the sprite.
bool BoxBesideBands(const SpriteGrid& g, const Vector2f (&corner)[2], const int (&region)[2])
{
    // A middle region does not prove that the corner lies in the band: BoxRow also answers 1 below
    // a sprite without a bottom border. So the positions themselves are compared.
    if (BoxInMiddleRow(region[0]) && BoxInMiddleRow(region[1]) &&
        ((corner[0].y < g.yB && corner[1].y < g.yB) || (corner[0].y > g.yT && corner[1].y > g.yT)))
        return true;
    return BoxInMiddleColumn(region[0]) && BoxInMiddleColumn(region[1]) &&
           ((corner[0].x < g.xL && corner[1].x < g.xL) || (corner[0].x > g.xR && corner[1].x > g.xR));
}

// Each corner placed into its section: the placed points (one for a sliced or outside corner)
// and the section's tile counts.
void PlaceBoxCorners(ColliderTilingJobData& job, const SpriteGrid& g, Vector2f (&corner)[2], int (&region)[2], int (&section)[2], const bool (&outside)[2],
    bool sliced, std::vector<Vector2f> (&copies)[2], Vector2f (&counts)[2])
{
    for (int k = 0; k < 2; ++k)
    {
        // The two regions become equal only at this point, too late for the clean-up at the end of
        // the first round, so what the other corner left in this slot is removed here.
        if (section[k] < 0)
        {
            section[k] = section[1 - k];
            region[k] = region[1 - k];
            job.sectionShapes[region[k]].Clear();
        }
        if (BoxInMiddleRow(region[k]))
            corner[k].y = std::clamp(corner[k].y, g.yB, g.yT);
        if (BoxInMiddleColumn(region[k]))
            corner[k].x = std::clamp(corner[k].x, g.xL, g.xR);
        Vector2f tile;
        GetSectionTileLayout(job.sections[section[k]], job.parameters.drawMode, job.parameters.adaptive, job.parameters.adaptiveThreshold, counts[k], tile);
        const Vector2f anchor = g.Anchor(region[k]);
        job.regionShapes[region[k]].Clear();
        // The corner travels as a shape of a single point in its region's slot, which is emptied
        // before and after so that the placement sees nothing else.
        AppendPath(job.regionShapes[region[k]], WorkPath {Vector2f(corner[k].x - anchor.x, corner[k].y - anchor.y)});
        PlaceShapeInSection(job, section[k]);
        job.regionShapes[region[k]].Clear();
        const Polygon2D& placed = job.sectionShapes[region[k]];
        if (sliced || outside[k])
        {
            // The corner now stands for a single tile. Tiles are placed from the bottom left to
            // the top right, so the first corner takes the first point and the second corner the
            // last, which spans the box over the whole section.
            counts[k] = Vector2f(1, 1);
            if (placed.GetPathCount() > 0)
            {
                const Polygon2D::TPath& path = placed.GetPath(k == 0 ? 0 : placed.GetPathCount() - 1);
                if (!path.empty())
                    copies[k].push_back(k == 0 ? path[0] : path[path.size() - 1]);
            }
        }
        else
            for (size_t p = 0; p < placed.GetPathCount(); ++p)
                for (const Vector2f& point : placed.GetPath(p))
                    copies[k].push_back(point);
        // Both corners share one result slot, so the first result has to be gone before the second
        // is placed.
        if (region[0] == region[1])
            job.sectionShapes[region[k]].Clear();
    }
}

// The box over the tiles between the two placed corners, one rectangle per tile.
void AppendTiledBox(ColliderTilingJobData& job, const int (&section)[2], const float (&tx)[2], const float (&ty)[2], const Vector2f (&counts)[2],
    const std::vector<Vector2f>& B, const std::vector<Vector2f>& A, Polygon2D& output)
{
    // A count of 2.5 means three tiles, the last one cut, so the counts are rounded up. The grid
    // then covers the longer of the two corners' sections on each axis.
    const int c0x = int(std::ceil(counts[0].x)), c0y = int(std::ceil(counts[0].y));
    const int c1x = int(std::ceil(counts[1].x)), c1y = int(std::ceil(counts[1].y));
    const int gridX = std::max(c0x, c1x), gridY = std::max(c0y, c1y);
    Vector2f t0, t1, unused;
    GetSectionTileLayout(job.sections[section[0]], job.parameters.drawMode, job.parameters.adaptive, job.parameters.adaptiveThreshold, unused, t0);
    GetSectionTileLayout(job.sections[section[1]], job.parameters.drawMode, job.parameters.adaptive, job.parameters.adaptiveThreshold, unused, t1);
    const Vector2f p0 = job.sections[section[0]].destinationPosition, p1 = job.sections[section[1]].destinationPosition;
    for (int j = 0; j < gridY; ++j)
        for (int i = 0; i < gridX; ++i)
        {
            // Copies are read row by row, in the order PlaceShapeInSection places tiles: with 3
            // columns, column 2 of row 1 is entry 5. Past its last tile a corner's index stays on
            // that tile.
            const size_t bIndex = size_t(std::min(j, c0y - 1) * c0x + std::min(i, c0x - 1));
            const size_t k = size_t(std::min(j, c1y - 1) * c1x + std::min(i, c1x - 1));
            if (bIndex >= B.size())
                continue;
            const Vector2f b = B[bIndex];
            // When the first corner has fewer columns, as in a left border with one tile, later
            // rectangles start at the left edge of the second corner's tile instead.
            const float x0 = i < c0x ? b.x : p1.x + float(i) * t1.x;
            const float y0 = j < c0y ? b.y : p1.y + float(j) * t1.y;
            float x1, y1;
            if (k < A.size())
            {
                x1 = A[k].x;
                y1 = A[k].y;
            }
            else
            {
                x1 = p0.x + float(i + 1) * t0.x;
                y1 = p0.y + float(j + 1) * t0.y;
            }
            // The second corner lies outside the middle band here, for example in the right
            // border, so only the last column may reach it. With 3 tiles of width 4, the first two
            // rectangles end 4 and 8 past the section's start.
            if (tx[1] <= 0.0f && i < c0x - 1)
                x1 = p0.x + float(i + 1) * t0.x;
            if (ty[1] <= 0.0f && j < c0y - 1)
                y1 = p0.y + float(j + 1) * t0.y;
            AppendPath(output, WorkPath {Vector2f(x0, y0), Vector2f(x0, y1), Vector2f(x1, y1), Vector2f(x1, y0)});
        }
}

// Writes nothing when the box misses the sprite or no corner could be placed, so the output then
// stays as it was.
void BuildBoxShape(ColliderTilingJobData& job)
{
    const Polygon2D::TPath& corners = job.regionShapes[0].GetPath(0);
    // Slot 0 carries the two raw corners from the scheduling call and not a region shape. They are
    // copied before the clear, as the slot is needed for real region shapes later.
    Vector2f corner[2] = {corners[0], corners[1]};
    job.regionShapes[0].Clear();
    const SpriteGrid g(job.parameters);

    float tx[2] = {0, 0}, ty[2] = {0, 0};
    BoxCornerFractions(g, corner, tx, ty);
    // Outside means in the middle band on neither axis, so a corner in an edge region is still
    // repeated along that edge.
    const bool outside[2] = {tx[0] <= 0.0f && ty[0] <= 0.0f, tx[1] <= 0.0f && ty[1] <= 0.0f};
    int region[2], section[2];
    if (!FindBoxCornerSections(job, g, corner, region, section) || BoxBesideBands(g, corner, region))
        return;

    const bool sliced = job.parameters.drawMode == kSpriteDrawModeSliced;
    std::vector<Vector2f> copies[2];
    Vector2f counts[2];
    PlaceBoxCorners(job, g, corner, region, section, outside, sliced, copies, counts);
    const std::vector<Vector2f>& B = copies[0];
    const std::vector<Vector2f>& A = copies[1];
    if (A.empty() || B.empty())
        return;
    Polygon2D& output = *job.output;
    if (sliced || (outside[0] && outside[1]))
    {
        // No repeated tiles lie between the corners, so a single rectangle covers them.
        const Vector2f b = B[0], a = A[0];
        AppendPath(output, WorkPath {b, Vector2f(b.x, a.y), a, Vector2f(a.x, b.y)});
        return;
    }
    AppendTiledBox(job, section, tx, ty, counts, B, A, output);
}

void BoxShapeJob(void* userData)
{
    ColliderTilingJobData* job = static_cast<ColliderTilingJobData*>(userData);
    BuildBoxShape(*job);
    FreeJob(job);
}
}

// Walks each closed path edge by edge and gives each region the part inside it, relative to the
// region's anchor. Points where an edge crosses a border line go to the regions on both sides, so
// that neighbouring pieces meet there.
void SplitShapeByRegions(const Polygon2D& input, const SpriteTilingProperty& parameters, Polygon2D regionShapes[9])
{
    const SpriteGrid g(parameters);
    std::vector<std::vector<WorkPath>> regions(9);
    const float lines[2][2] = {{g.yB, g.yT}, {g.xL, g.xR}};
    for (size_t p = 0; p < input.GetPathCount(); ++p)
    {
        const Polygon2D::TPath& path = input.GetPath(p);
        const size_t n = path.size();
        if (n == 0)
            continue;
        // Each region gets a slot for each path, even an empty one, so the pieces of one input
        // path share the same number everywhere.
        for (std::vector<WorkPath>& paths : regions)
            if (paths.size() < p + 1)
                paths.resize(p + 1);
        for (size_t k = 0; k < n; ++k)
        {
            // The first edge runs from the last point to the first. Each round adds its start
            // point only; the end point is added as the start of the next edge.
            const Vector2f start = path[(k + n - 1) % n], end = path[k];
            const int rs = g.Region(start), re = g.Region(end);
            const Vector2f anchorS = g.Anchor(rs);
            AppendSplitPoint(regions[rs][p], Vector2f(start.x - anchorS.x, start.y - anchorS.y));
            if (rs == re)
                continue;
            std::vector<Vector2f> collected[9];
            // Horizontal lines between the rows, then vertical lines between the columns.
            for (int axis = 0; axis < 2; ++axis)
            {
                const int a = axis == 0 ? rs / 3 : rs % 3, b = axis == 0 ? re / 3 : re % 3;
                const int low = std::min(a, b), high = std::max(a, b);
                for (int line = low; line < high; ++line)
                {
                    const float v = lines[axis][line];
                    const Vector2f c = axis == 0 ? Vector2f(g.xL, v) : Vector2f(v, g.yB);
                    const Vector2f d = axis == 0 ? Vector2f(g.xR, v) : Vector2f(v, g.yT);
                    Vector2f hit;
                    if (!IntersectSegmentWithLine(start, end, c, d, kSegmentSlack, hit))
                        continue;
                    // All three regions along each side of the line get the point, clamped into
                    // their own area. A region that the edge only passes by thereby gets its
                    // corner, which closes the piece there.
                    for (int band = line; band <= line + 1; ++band)
                        for (int other = 0; other < 3; ++other)
                        {
                            const int region = axis == 0 ? other + 3 * band : band + 3 * other;
                            collected[region].push_back(g.Clamp(hit, region));
                        }
                }
            }
            for (int region = 0; region < 9; ++region)
            {
                std::vector<Vector2f>& points = collected[region];
                // Row crossings were collected before column crossings, so they are sorted into
                // the order in which the edge runs through them.
                std::stable_sort(points.begin(), points.end(),
                    [&](const Vector2f& x, const Vector2f& y) { return DistanceSquared(x, start) < DistanceSquared(y, start); });
                const Vector2f anchor = g.Anchor(region);
                for (const Vector2f& point : points)
                    AppendSplitPoint(regions[region][p], Vector2f(point.x - anchor.x, point.y - anchor.y));
            }
        }
    }
    for (int region = 0; region < 9; ++region)
    {
        regionShapes[region].Clear();
        bool keep = false;
        // A region where no path has two points holds nothing but stray contacts and stays empty,
        // and PlaceShapeInSection then returns at once for its section.
        for (const WorkPath& path : regions[region])
            keep |= path.size() >= 2;
        if (!keep)
            continue;
        regionShapes[region].SetPathCount(unsigned(regions[region].size()));
        for (size_t p = 0; p < regions[region].size(); ++p)
            regionShapes[region].SetPath(int(p), regions[region][p].data(), regions[region][p].size());
    }
}

void PlaceShapeInSection(ColliderTilingJobData& job, int sectionIndex)
{
    const SpriteTilingSection& section = job.sections[sectionIndex];
    const int r = section.index;
    // Reads and writes only the slots of its own region, which lets the sections run as separate
    // jobs without a lock.
    const Polygon2D& shape = job.regionShapes[r];
    if (shape.GetPathCount() == 0)
        return;
    const SpriteTilingProperty& params = job.parameters;
    SectionFrame f;
    GetSectionTileLayout(section, params.drawMode, params.adaptive, params.adaptiveThreshold, f.count, f.tile);
    f.source = section.sourceSize;
    f.destination = section.destinationSize;
    f.scale = Vector2f(f.tile.x / f.source.x, f.tile.y / f.source.y);
    f.openLeft = r % 3 == 0;
    f.openRight = r % 3 == 2;
    f.openBottom = r / 3 == 0;
    f.openTop = r / 3 == 2;
    const bool continuous = params.drawMode == kSpriteDrawModeTiled && !params.adaptive;
    const float toleranceSquared = job.tolerance * job.tolerance;
    for (int j = 0; float(j) < f.count.y; ++j)
    {
        // In continuous tiling a count of 2.5 gives tiles of 1, 1 and 0.5, the last cut to half
        // its height. A count of 3 ends with exactly 1, so its last tile is placed whole. In the
        // other modes no tile is cut.
        const float fy = continuous && f.count.y - float(j) <= 1.0f ? f.count.y - float(j) : 1.0f;
        for (int c = 0; float(c) < f.count.x; ++c)
        {
            const float fx = continuous && f.count.x - float(c) <= 1.0f ? f.count.x - float(c) : 1.0f;
            const Vector2f offset(section.destinationPosition.x + float(c) * f.tile.x, section.destinationPosition.y + float(j) * f.tile.y);
            for (size_t p = 0; p < shape.GetPathCount(); ++p)
            {
                const Polygon2D::TPath& source = shape.GetPath(p);
                if (source.empty())
                    continue;
                const WorkPath points(source.begin(), source.end());
                WorkPath out;
                if (fx == 1.0f && fy == 1.0f)
                    PlaceFullTile(points, f, offset, toleranceSquared, out);
                else
                    PlacePartialTile(points, f, offset, fx * f.tile.x, fy * f.tile.y, job.isBox, toleranceSquared, out);
                // A cut can leave too few points for a usable outline; such a piece is left out.
                if (int(out.size()) >= job.minimumPoints)
                    AppendPath(job.sectionShapes[r], out);
            }
        }
    }
}

void ScheduleTiledPolygonShapeJob(JobFence& fence, const SpriteTilingProperty& parameters, float tolerance, int minimumPoints, const Polygon2D& input,
    Polygon2D& output)
{
    ColliderTilingJobData* job = NewJob(parameters, tolerance, minimumPoints, output, false);
    // The split is done before scheduling, on the calling thread, so the jobs work from the region
    // shapes and hold no reference to the input.
    SplitShapeByRegions(input, parameters, job->regionShapes);
    ScheduleJobRange(fence, &PlaceShapeInSectionJob, job, job->sectionCount, &MergeSectionShapes);
}

void ScheduleTiledBoxShapeJob(JobFence& fence, const SpriteTilingProperty& parameters, float tolerance, const Vector2f& bottomLeft, const Vector2f& topRight,
    Polygon2D& output)
{
    // The minimum is 1 because a corner is placed as a path of one point, which a higher limit
    // would discard.
    ColliderTilingJobData* job = NewJob(parameters, tolerance, 1, output, true);
    AppendPath(job->regionShapes[0], WorkPath {bottomLeft, topRight});
    ScheduleJob(fence, &BoxShapeJob, job);
}
