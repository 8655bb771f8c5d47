/*
 * Turns the alpha channel of an image into closed outlines around its solid areas and, on request,
 * around the holes in them. Pixels become a mask, the mask becomes a grid of pixel corners, and a
 * working copy of that grid is traced and consumed one contour at a time until no corner is set.
 * Contours are then reduced to significant points, pushed out from the solid side, optionally
 * simplified and rounded to whole coordinates. The orientation given to a contour after tracing
 * matters to the later steps, because the vertex normals and the choice of removable points depend
 * on it.
 */
#include "Runtime/Geometry/SpriteOutline.h"

#include "Runtime/Math/FloatMath.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace
{
// Bit grid, row after row, 32 bits per word.
class BitGrid
{
public:
    // The word count is rounded up. Set and Toggle ignore positions outside the grid, so the spare
    // bits of the last word stay 0 and FindFirst cannot return an index past the grid.
    BitGrid(int width, int height)
        : m_Width(width), m_Height(height), m_Bits((size_t(width) * height + 31) / 32, 0u) {}

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_Width && y < m_Height; }
    // Reads outside the grid give false, which lets the tracer probe past the edges. With width
    // 40, position (3, 1) has index 43: word 1, bit 11.
    bool Get(int x, int y) const { return Inside(x, y) && (m_Bits[Index(x, y) >> 5] >> (Index(x, y) & 31)) & 1u; }
    void Set(int x, int y)
    {
        if (Inside(x, y))
            m_Bits[Index(x, y) >> 5] |= 1u << (Index(x, y) & 31);
    }
    void Clear(int x, int y)
    {
        if (Inside(x, y))
            m_Bits[Index(x, y) >> 5] &= ~(1u << (Index(x, y) & 31));
    }
    void Toggle(int x, int y)
    {
        if (Inside(x, y))
            m_Bits[Index(x, y) >> 5] ^= 1u << (Index(x, y) & 31);
    }
    // Row-major index of the first set bit, or -1.
    long FindFirst() const
    {
        // The zero test is required, since __builtin_ctz is undefined for 0.
        for (size_t w = 0; w < m_Bits.size(); ++w)
            if (m_Bits[w])
                return long(w * 32 + __builtin_ctz(m_Bits[w]));
        return -1;
    }

private:
    size_t Index(int x, int y) const { return size_t(y) * m_Width + x; }

    int m_Width;
    int m_Height;
    std::vector<uint32_t> m_Bits;
};

// A point where pixels meet, not a pixel: a pixel at (x, y) spans the corners (x, y) to (x + 1, y
// + 1).
struct Corner
{
    int x, y;
    bool operator==(const Corner& o) const { return x == o.x && y == o.y; }
};

// The eight neighbours in turning order, starting at the left. Codes one apart, modulo 8, differ
// by 45 degrees, and codes four apart are opposite; probing and run splitting both rely on this
// order.
constexpr int kRing[8][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}};

inline int Sign(int v)
{
    return (v > 0) - (v < 0);
}

// Ring code of a step by the signs of its change; -1 for no move.
int RingCode(int dx, int dy)
{
    for (int i = 0; i < 8; ++i)
        if (kRing[i][0] == dx && kRing[i][1] == dy)
            return i;
    return -1;
}

// First ring direction to probe, from where the previous position lies.
int FirstProbe(const Corner& previous, const Corner& current)
{
    const int dx = Sign(previous.x - current.x);
    const int dy = Sign(previous.y - current.y);
    // Starts one place after the previous position, so the step straight back is probed last and
    // is taken only when no other neighbour is set.
    return (RingCode(dx, dy) + 1) & 7;
}

float Cross(float ax, float ay, float bx, float by)
{
    return ax * by - ay * bx;
}

// Solid pixels, grown by a city-block distance transform.
BitGrid BuildMask(const uint8_t* pixels, int width, int height, int alphaTolerance, int extrude)
{
    // The longest city-block distance inside the image is width + height - 2, so this start value
    // is above any real distance, and adding 1 to it cannot wrap for ordinary image sizes.
    const uint32_t far = uint32_t(width + height);
    std::vector<uint32_t> distance(size_t(width) * height);
    for (size_t i = 0; i < distance.size(); ++i)
        distance[i] = int(pixels[i * 4 + 3]) > alphaTolerance ? 0 : far;
    // The first pass carries distances down and to the right, the second up and to the left;
    // together they give the distance to the nearest solid pixel. With extrude 1, a lone pixel
    // away from the borders grows into a plus of five pixels.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            uint32_t& d = distance[size_t(y) * width + x];
            if (y > 0)
                d = std::min(d, distance[size_t(y - 1) * width + x] + 1);
            if (x > 0)
                d = std::min(d, distance[size_t(y) * width + x - 1] + 1);
        }
    for (int y = height - 1; y >= 0; --y)
        for (int x = width - 1; x >= 0; --x)
        {
            uint32_t& d = distance[size_t(y) * width + x];
            if (y + 1 < height)
                d = std::min(d, distance[size_t(y + 1) * width + x] + 1);
            if (x + 1 < width)
                d = std::min(d, distance[size_t(y) * width + x + 1] + 1);
        }
    BitGrid mask(width, height);
    const uint32_t grow = uint32_t(std::max(extrude, 0));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (distance[size_t(y) * width + x] <= grow)
                mask.Set(x, y);
    return mask;
}

// Marks the four corners of every mask pixel, so the grid is one larger each way. Tracing corners
// instead of pixel centres gives a one-pixel-wide line an outline with real width.
BitGrid BuildCorners(const BitGrid& mask)
{
    BitGrid corners(mask.Width() + 1, mask.Height() + 1);
    for (int y = 0; y < mask.Height(); ++y)
        for (int x = 0; x < mask.Width(); ++x)
            if (mask.Get(x, y))
            {
                corners.Set(x, y);
                corners.Set(x + 1, y);
                corners.Set(x, y + 1);
                corners.Set(x + 1, y + 1);
            }
    return corners;
}

// Moore-neighbour tracing from start over the set corners of grid; returns the signed area.
float TraceContour(const BitGrid& grid, const Corner& start, std::vector<Corner>& contour)
{
    contour.assign(1, start);
    // The start comes from FindFirst, so the corner to its left is unset or outside the grid and
    // can serve as the position the trace came from.
    Corner previous {start.x - 1, start.y};
    Corner current = start;
    float area = 0.0f;
    // A contour visits each corner from at most eight sides.
    const size_t maxSteps = size_t(grid.Width()) * grid.Height() * 8 + 8;
    for (size_t step = 0; step < maxSteps; ++step)
    {
        const int first = FirstProbe(previous, current);
        bool found = false;
        Corner next {};
        for (int k = 0; k < 8; ++k)
        {
            const int dir = (first + k) & 7;
            next = Corner {current.x + kRing[dir][0], current.y + kRing[dir][1]};
            if (grid.Get(next.x, next.y))
            {
                found = true;
                break;
            }
        }
        // An isolated corner has no set neighbour. The contour is then just the start, with area
        // 0.
        if (!found)
            break;
        // Adds the shoelace term before the test for the start, so the closing edge counts too. A
        // single pixel gives (0, 0), (1, 0), (1, 1), (0, 1) and area +1.
        area += 0.5f * (float(current.x) * float(next.y) - float(next.x) * float(current.y));
        if (next == start)
            break;
        contour.push_back(next);
        previous = current;
        current = next;
    }
    return area;
}

// Removes the traced region from grid and turns the empty regions it encloses into set ones.
void ConsumeContour(BitGrid& grid, const std::vector<Corner>& contour)
{
    // Fills by parity. Every contour point flips its row from the reference column c0 up to, but
    // not including, itself, so two points on one row leave just the stretch between them flipped.
    // In the 3 x 3 corners of a 2 x 2 pixel block, point (2, 1) flips x = 0 and 1 of row 1, which
    // clears the untraced centre.
    const int c0 = contour[0].x;
    const size_t n = contour.size();
    auto toggleSpan = [&](const Corner& p) {
        for (int x = std::min(c0, p.x); x < std::max(c0, p.x); ++x)
            grid.Toggle(x, p.y);
    };
    for (size_t i = 0; i < n; ++i)
    {
        const Corner& p = contour[i];
        toggleSpan(p);
        if (i + 1 < n)
        {
            const Corner& prev = contour[(i + n - 1) % n];
            const Corner& next = contour[i + 1];
            // When both neighbours lie on one row and the point on another, it is the tip of a
            // peak. Flipping a second time cancels the first, since no partner on that row would
            // close the span.
            if (prev.y == next.y && prev.y != p.y)
                toggleSpan(p);
        }
    }
    // The half-open spans do not settle the state of the contour points themselves, so these are
    // cleared outright. That includes the start, which the next search therefore cannot find
    // again.
    for (const Corner& p : contour)
        grid.Clear(p.x, p.y);
}

// Sum of the unit normals (d.y, -d.x) / |d| of the edges prev->p and p->next, normalised.
void VertexNormal(float px, float py, float x, float y, float nx, float ny, float& outX, float& outY)
{
    float sx = 0.0f, sy = 0.0f;
    auto add = [&](float dx, float dy) {
        const float length = std::sqrt(dx * dx + dy * dy);
        // Edges too short to have a usable direction add nothing. If both are short, or the two
        // normals cancel as at a spike, the result is the zero vector and the point does not move.
        if (length >= 1e-5f)
        {
            sx += dy / length;
            sy += -dx / length;
        }
    };
    add(x - px, y - py);
    add(nx - x, ny - y);
    const float length = std::sqrt(sx * sx + sy * sy);
    if (length < 1e-5f)
    {
        outX = outY = 0.0f;
        return;
    }
    outX = sx / length;
    outY = sy / length;
}

// Keeps the in-between points of a..b that stand out from the chord, then b.
void SplitRun(const std::vector<Corner>& contour, size_t a, size_t b, std::vector<Corner>& kept)
{
    const size_t n = contour.size();
    const Corner& pa = contour[a % n];
    const Corner& pb = contour[b % n];
    const float chordX = float(pb.x - pa.x), chordY = float(pb.y - pa.y);
    float best = -1.0f;
    size_t bestIndex = 0;
    for (size_t i = a + 1; i < b; ++i)
    {
        const Corner& p = contour[i % n];
        const float value = std::fabs(Cross(float(p.x - pa.x), float(p.y - pa.y), chordX, chordY));
        if (value > best)
        {
            best = value;
            bestIndex = i;
        }
    }
    // The cross product divided by the longer chord component is the offset from the chord along
    // the other axis, so a point must stand out by more than half a pixel. For chord (4, 0), point
    // (2, 1) gives 4 > 2 and splits; for chord (4, 1), point (2, 0) gives 2, which is not above 2,
    // and is dropped.
    if (b > a + 1 && best > 0.5f * std::max(std::fabs(chordX), std::fabs(chordY)))
    {
        SplitRun(contour, a, bestIndex, kept);
        SplitRun(contour, bestIndex, b, kept);
        return;
    }
    kept.push_back(pb);
}

// Cuts the contour into runs that keep to one general direction and keeps their significant
// points, each moved out by one pixel along its vertex normal.
std::vector<SpriteOutlinePoint> ReduceContour(const std::vector<Corner>& contour, float moveDistance)
{
    const size_t n = contour.size();
    std::vector<Corner> kept;
    if (n < 3)
    {
        kept = contour;
    }
    else
    {
        std::vector<size_t> breaks;
        int opening = -1;
        unsigned used = 0;
        for (size_t i = 0; i < n; ++i)
        {
            const Corner& a = contour[i];
            const Corner& b = contour[(i + 1) % n];
            const int code = RingCode(Sign(b.x - a.x), Sign(b.y - a.y));
            if (code < 0)
                continue;
            if (opening < 0)
            {
                opening = code;
                used = 1u << code;
                continue;
            }
            // A run accepts its opening direction and one of the two beside it. Codes 4, 4, 5, 4
            // stay together; a following 3 is also next to 4 but would be the third direction, so
            // the run breaks there.
            const bool nearOpening = code == opening || code == ((opening + 1) & 7) || code == ((opening + 7) & 7);
            const unsigned withThis = used | (1u << code);
            if (!nearOpening || __builtin_popcount(withThis) >= 3)
            {
                // The break lies at the start of the step that did not fit. That step opens no run
                // itself; the one after it does.
                breaks.push_back(i);
                opening = -1;
                used = 0;
                continue;
            }
            used = withThis;
        }
        // A closed contour needs two breaks to form runs with different ends; with fewer, all of
        // its points are kept.
        if (breaks.size() < 2)
        {
            kept = contour;
        }
        else
        {
            for (size_t k = 0; k < breaks.size(); ++k)
            {
                const size_t a = breaks[k];
                // The last run wraps round to the first break, so its end index is raised by n to
                // stay above its start.
                const size_t b = k + 1 < breaks.size() ? breaks[k + 1] : breaks[0] + n;
                SplitRun(contour, a, b, kept);
            }
        }
    }

    const size_t m = kept.size();
    std::vector<SpriteOutlinePoint> points(m, SpriteOutlinePoint {});
    for (size_t i = 0; i < m; ++i)
    {
        points[i].x = float(kept[i].x);
        points[i].y = float(kept[i].y);
    }
    // Normals are read from the unmoved points while the results go to a copy; moving in place
    // would let each shifted point bend the normal of the next.
    std::vector<SpriteOutlinePoint> moved = points;
    for (size_t i = 0; i < m; ++i)
    {
        const SpriteOutlinePoint& prev = points[(i + m - 1) % m];
        const SpriteOutlinePoint& next = points[(i + 1) % m];
        float nx, ny;
        VertexNormal(prev.x, prev.y, points[i].x, points[i].y, next.x, next.y, nx, ny);
        moved[i].x = points[i].x + nx * moveDistance;
        moved[i].y = points[i].y + ny * moveDistance;
    }
    return moved;
}

// Solves for the position of the crossing along each segment, s on a..b and t on c..d. End points
// count, so touching segments cross, while parallel ones are reported as not crossing.
bool SegmentsCross(float ax, float ay, float bx, float by, float cx, float cy, float dx, float dy)
{
    const float ux = bx - ax, uy = by - ay;
    const float vx = dx - cx, vy = dy - cy;
    const float det = Cross(ux, uy, vx, vy);
    if (std::fabs(det) < 1e-5f)
        return false;
    const float wx = cx - ax, wy = cy - ay;
    const float s = Cross(wx, wy, vx, vy) / det;
    const float t = Cross(wx, wy, ux, uy) / det;
    return s >= 0.0f && s <= 1.0f && t >= 0.0f && t <= 1.0f;
}

// Takes the dot product of the neighbours' unit normals and refuses angles above 90 degrees, as
// well as values within ten float steps above 0 or on either side of 1. Bit patterns of
// non-negative floats rise with their value, so integer comparison measures those steps.
bool IsUnremovableDot(float dot)
{
    if (dot < 0.0f)
        return true;
    const uint32_t bits = FloatAsBits(dot);
    const uint32_t one = FloatAsBits(1.0f);
    return bits <= 10u || (bits >= one - 10u && bits <= one + 10u);
}

// Greedy removal of outline points down to a target count, keeping the solid pixels inside.
class Simplifier
{
public:
    explicit Simplifier(SpriteOutlineShape& shape)
        : m_Shape(shape), m_Points(shape.points) {}

    void Run(float detail)
    {
        const size_t n = m_Points.size();
        // A stored detail outside [0, 1] or NaN would make the float-to-count conversion undefined.
        const float kept = std::isnan(detail) ? 1.0f : 1.0f - std::clamp(detail, 0.0f, 1.0f);
        size_t target = size_t(float(n) * kept);
        // Detail 0.25 on 40 points gives a target of 30, and detail 1 would give 0. The floor of
        // five keeps a point and its two neighbours on each side distinct, as cost and removal
        // need them.
        target = std::max<size_t>(target, 5);
        m_Shape.pending.clear();
        for (size_t i = 0; i < n; ++i)
            m_Shape.pending.push_back(int(i));
        for (;;)
        {
            const size_t startCount = m_Points.size();
            const bool removed = Pass();
            // Compares the count from before the pass, so at least one pass runs. A pass removes
            // at most one point.
            if (startCount <= target || !removed)
                break;
        }
    }

private:
    int Wrap(long i) const
    {
        const long n = long(m_Points.size());
        // The remainder of a negative number is negative or 0 in C++, hence the added n: with five
        // points, index -1 becomes 4.
        return int(((i % n) + n) % n);
    }
    SpriteOutlinePoint& At(long i) { return m_Points[Wrap(i)]; }

    void EvaluateNormalAndSide(int i)
    {
        const SpriteOutlinePoint& prev = At(i - 1);
        const SpriteOutlinePoint& next = At(i + 1);
        SpriteOutlinePoint& p = m_Points[i];
        VertexNormal(prev.x, prev.y, p.x, p.y, next.x, next.y, p.nx, p.ny);
        // With the orientation set after tracing, a negative value means the point sticks out from
        // the solid side, and a positive one means it forms a dent. Points exactly on the chord
        // are decided by the chord's direction.
        const float c = Cross(next.x - prev.x, next.y - prev.y, p.x - prev.x, p.y - prev.y);
        const bool positive = c > 0.0f || (c == 0.0f && (prev.y - next.y < 0.0f || (prev.y == next.y && next.x - prev.x < 0.0f)));
        p.side = positive ? 1 : -1;
    }

    void EvaluateCost(int i)
    {
        const SpriteOutlinePoint& prev2 = At(i - 2);
        const SpriteOutlinePoint& prev = At(i - 1);
        const SpriteOutlinePoint& next = At(i + 1);
        const SpriteOutlinePoint& next2 = At(i + 2);
        SpriteOutlinePoint& p = m_Points[i];
        const float chord = Cross(next.x - prev.x, next.y - prev.y, p.x - prev.x, p.y - prev.y);
        // Cutting off a dent only adds area, so the neighbours can stay put and the cost is twice
        // the area of the triangle filled.
        if (p.side > 0)
        {
            p.removalCost = chord >= 0.0f ? chord : -1.0f;
            return;
        }
        // Removing an outward point would cut into the solid side. Its two neighbours have to move
        // out along their normals by a common distance t until the line between them passes
        // through the point.
        if (IsUnremovableDot(prev.nx * next.nx + prev.ny * next.ny))
        {
            p.removalCost = -1.0f;
            return;
        }
        // cross(next' - prev', p - prev') = 0 with prev' = prev + t n_prev, next' = next + t n_next.
        const float dx = next.x - prev.x, dy = next.y - prev.y;
        const float ex = next.nx - prev.nx, ey = next.ny - prev.ny;
        const float fx = p.x - prev.x, fy = p.y - prev.y;
        const float a2 = Cross(prev.nx, prev.ny, next.nx, next.ny);
        const float a1 = Cross(ex, ey, fx, fy) - Cross(dx, dy, prev.nx, prev.ny);
        const float a0 = Cross(dx, dy, fx, fy);
        float t;
        if (std::fabs(a2) < 1e-5f)
        {
            if (std::fabs(a1) <= 1e-5f)
            {
                p.removalCost = -1.0f;
                return;
            }
            t = -a0 / a1;
        }
        else
        {
            const float discriminant = a1 * a1 - 4.0f * a2 * a0;
            if (discriminant < 0.0f)
            {
                p.removalCost = -1.0f;
                return;
            }
            const float root = std::sqrt(discriminant);
            const float r0 = (-a1 - root) / (2.0f * a2);
            const float r1 = (-a1 + root) / (2.0f * a2);
            // Takes the nearer of two positive solutions, so the outline grows as little as
            // possible; otherwise the larger root, which the next test rejects if it is negative.
            t = (r0 > 0.0f && r1 > 0.0f) ? std::min(r0, r1) : std::max(r0, r1);
        }
        if (!(t >= 0.0f))
        {
            p.removalCost = -1.0f;
            return;
        }
        const float px2 = prev.x + t * prev.nx, py2 = prev.y + t * prev.ny;
        const float nx2 = next.x + t * next.nx, ny2 = next.y + t * next.ny;
        // Sums twice the signed areas of the four triangles between the old and the moved outline,
        // the same unit as the dent case, so both kinds of cost can be compared.
        p.removalCost = Cross(px2 - prev2.x, py2 - prev2.y, prev.x - prev2.x, prev.y - prev2.y) +
                        Cross(p.x - px2, p.y - py2, prev.x - px2, prev.y - py2) +
                        Cross(nx2 - p.x, ny2 - p.y, next.x - p.x, next.y - p.y) +
                        Cross(next2.x - nx2, next2.y - ny2, next.x - nx2, next.y - ny2);
        p.offset = t;
    }

    // Whether segment (a, b) between vertices ia and ib crosses an edge of the outline that
    // touches neither vertex.
    bool CrossesOutline(float ax, float ay, float bx, float by, int ia, int ib) const
    {
        const int n = int(m_Points.size());
        for (int j = 0; j < n; ++j)
        {
            const int k = (j + 1) % n;
            if (j == ia || j == ib || k == ia || k == ib)
                continue;
            if (SegmentsCross(ax, ay, bx, by, m_Points[j].x, m_Points[j].y, m_Points[k].x, m_Points[k].y))
                return true;
        }
        return false;
    }

    bool TryRemove(int i)
    {
        // The new edges are tested before anything is changed, so a refused removal leaves the
        // outline as it was. A dent yields one new edge; an outward point yields three, because
        // both neighbours move.
        const int ip = Wrap(i - 1), in = Wrap(i + 1), ip2 = Wrap(i - 2), in2 = Wrap(i + 2);
        SpriteOutlinePoint& p = m_Points[i];
        SpriteOutlinePoint& prev = m_Points[ip];
        SpriteOutlinePoint& next = m_Points[in];
        const SpriteOutlinePoint& prev2 = m_Points[ip2];
        const SpriteOutlinePoint& next2 = m_Points[in2];
        float px = prev.x, py = prev.y, qx = next.x, qy = next.y;
        if (p.side > 0)
        {
            if (CrossesOutline(px, py, qx, qy, ip, in))
                return false;
        }
        else
        {
            px += p.offset * prev.nx;
            py += p.offset * prev.ny;
            qx += p.offset * next.nx;
            qy += p.offset * next.ny;
            if (CrossesOutline(prev2.x, prev2.y, px, py, ip2, ip) || CrossesOutline(px, py, qx, qy, ip, in) ||
                CrossesOutline(qx, qy, next2.x, next2.y, in, in2))
                return false;
        }
        const float cost = p.removalCost;
        prev.x = px;
        prev.y = py;
        next.x = qx;
        next.y = qy;
        // The neighbours inherit the cost, which makes further removals at the same place dearer
        // and spreads the loss around the outline.
        prev.accumulatedCost += cost;
        next.accumulatedCost += cost;
        // The neighbours must be written before this, since erasing shifts the later points and
        // the references then no longer fit. Index i afterwards holds the former next point.
        m_Points.erase(m_Points.begin() + i);
        // Every point whose cost reads the removed one: two on each side of it.
        for (int k : {i - 2, i - 1, i, i + 1})
            m_Shape.pending.push_back(Wrap(k));
        return true;
    }

    bool Pass()
    {
        std::vector<int> listed;
        // Takes over the list and leaves it empty for the indices that a removal in this pass will
        // add.
        listed.swap(m_Shape.pending);
        for (int i : listed)
            EvaluateNormalAndSide(i);
        // A separate loop, because a cost reads the normals of the neighbouring points, which must
        // be up to date first.
        for (int i : listed)
            EvaluateCost(i);

        const int n = int(m_Points.size());
        for (int attempt = 0; attempt < n; ++attempt)
        {
            int best = -1;
            float bestCost = 0.0f;
            for (int i = 0; i < n; ++i)
            {
                const SpriteOutlinePoint& p = m_Points[i];
                // Here -1 marks a point that may not be removed. Equal costs go to the lowest
                // index.
                if (p.removalCost == -1.0f)
                    continue;
                const float cost = p.accumulatedCost + p.removalCost;
                if (best < 0 || cost < bestCost)
                {
                    best = i;
                    bestCost = cost;
                }
            }
            if (best < 0)
                return false;
            if (TryRemove(best))
                return true;
            // A refused point drops out and the next cheapest is tried. The mark stays until a
            // removal nearby lists the point for evaluation again.
            m_Points[best].removalCost = -1.0f;
        }
        return false;
    }

    SpriteOutlineShape& m_Shape;
    std::vector<SpriteOutlinePoint>& m_Points;
};

// Sutherland-Hodgman against one axis-aligned bound, crossings computed in double precision.
void ClipToBound(std::vector<SpriteOutlinePoint>& points, int axis, double bound, bool keepAbove)
{
    const size_t n = points.size();
    if (n == 0)
        return;
    std::vector<SpriteOutlinePoint> out;
    out.reserve(n + 4);
    auto coord = [axis](const SpriteOutlinePoint& p) { return double(axis == 0 ? p.x : p.y); };
    auto inside = [&](const SpriteOutlinePoint& p) { return keepAbove ? coord(p) >= bound : coord(p) <= bound; };
    for (size_t i = 0; i < n; ++i)
    {
        const SpriteOutlinePoint& a = points[i];
        const SpriteOutlinePoint& b = points[(i + 1) % n];
        const bool aInside = inside(a), bInside = inside(b);
        if (aInside)
            out.push_back(a);
        if (aInside != bInside)
        {
            // The two ends lie on different sides of the bound, so the divisor is not 0. From x =
            // -1 to x = 3 with bound 0, t is 0.25.
            const double t = (bound - coord(a)) / (coord(b) - coord(a));
            SpriteOutlinePoint c {};
            c.x = float(double(a.x) + t * (double(b.x) - double(a.x)));
            c.y = float(double(a.y) + t * (double(b.y) - double(a.y)));
            if (axis == 0)
                c.x = float(bound);
            else
                c.y = float(bound);
            out.push_back(c);
        }
    }
    points.swap(out);
}

void ComputeBounds(SpriteOutlineShape& shape)
{
    shape.minX = shape.minY = FLT_MAX;
    shape.maxX = shape.maxY = FLT_MIN;
    for (const SpriteOutlinePoint& p : shape.points)
    {
        shape.minX = std::min(shape.minX, p.x);
        shape.minY = std::min(shape.minY, p.y);
        shape.maxX = std::max(shape.maxX, p.x);
        shape.maxY = std::max(shape.maxY, p.y);
    }
    const float w = float(shape.width), h = float(shape.height);
    // Moving points outwards can take them past the image, so the box is limited to it. Clipping
    // after simplification uses this box.
    shape.minX = std::clamp(shape.minX, 0.0f, w);
    shape.maxX = std::clamp(shape.maxX, 0.0f, w);
    shape.minY = std::clamp(shape.minY, 0.0f, h);
    shape.maxY = std::clamp(shape.maxY, 0.0f, h);
}

float DistanceToSegment(const SpriteOutlinePoint& p, const SpriteOutlinePoint& a, const SpriteOutlinePoint& b)
{
    const float abx = b.x - a.x, aby = b.y - a.y;
    const float apx = p.x - a.x, apy = p.y - a.y;
    const float lengthSq = abx * abx + aby * aby;
    // A segment of length 0 gives t = 0, and so the distance to a.
    float t = lengthSq > 0.0f ? (apx * abx + apy * aby) / lengthSq : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float dx = apx - t * abx, dy = apy - t * aby;
    return std::sqrt(dx * dx + dy * dy);
}
}

void TraceSpriteOutline(std::vector<SpriteOutlineShape>& shapes, const uint8_t* pixels, int width, int height, float detail,
    int alphaTolerance, bool holeDetection, int extrude, int simplificationMode)
{
    // Cleared before the arguments are checked, so invalid input yields an empty list rather than
    // old shapes.
    shapes.clear();
    if (pixels == nullptr || width <= 0 || height <= 0)
        return;
    const BitGrid mask = BuildMask(pixels, width, height, alphaTolerance, std::min(extrude, 32));
    const BitGrid solid = BuildCorners(mask);
    BitGrid work = solid;

    std::vector<Corner> contour;
    const long cornerCount = long(work.Width()) * work.Height();
    for (long round = 0; round < cornerCount; ++round)
    {
        const long first = work.FindFirst();
        if (first < 0)
            break;
        const Corner start {int(first % work.Width()), int(first / work.Width())};
        // The working grid also holds hole regions that earlier rounds switched on. The untouched
        // grid tells them apart: a start that was unset there belongs to a hole.
        const int32_t kind = solid.Get(start.x, start.y) ? kSpriteOutlineOuter : kSpriteOutlineHole;
        float area = TraceContour(work, start, contour);
        // Runs before any contour is skipped, so small or unwanted ones still leave the grid.
        // Consuming a hole also switches solid islands inside it back on, to be found in later
        // rounds.
        ConsumeContour(work, contour);

        if (std::fabs(area) < 4.0f)
            continue;
        // Gives outer contours positive and holes negative area. The vertex normals then point
        // away from the solid side in both cases: outwards for an outer contour, into the gap for
        // a hole.
        if ((area < 0.0f && kind == kSpriteOutlineOuter) || (area > 0.0f && kind == kSpriteOutlineHole))
            std::reverse(contour.begin(), contour.end());
        area = std::fabs(area);
        if (kind == kSpriteOutlineHole && !holeDetection)
            continue;

        SpriteOutlineShape shape;
        shape.width = width;
        shape.height = height;
        shape.kind = kind;
        shape.area = area;
        shape.points = ReduceContour(contour, 1.0f);
        ComputeBounds(shape);
        // Keeps the reduced points as they are before simplification, clipping and rounding.
        shape.unsimplified = shape.points;
        shapes.push_back(std::move(shape));
    }

    for (SpriteOutlineShape& shape : shapes)
    {
        if (simplificationMode == 1)
        {
            if (shape.points.size() >= 5)
                Simplifier(shape).Run(detail);
            if (shape.kind == kSpriteOutlineOuter)
            {
                ClipToBound(shape.points, 0, shape.minX, true);
                ClipToBound(shape.points, 0, shape.maxX, false);
                ClipToBound(shape.points, 1, shape.minY, true);
                ClipToBound(shape.points, 1, shape.maxY, false);
            }
        }
        for (SpriteOutlinePoint& p : shape.points)
        {
            // Rounds to the nearest whole number with halves going up: 2.5 becomes 3 and -2.5
            // becomes -2.
            p.x = std::floor(p.x + 0.5f);
            p.y = std::floor(p.y + 0.5f);
        }
    }
}

// Returns a cleaned copy and leaves the list unchanged; an index past the end gives a default
// shape. Points almost on the line between their neighbours are dropped, so (0, 0), (1, 0), (2,
// 0), (2, 2) loses (1, 0).
SpriteOutlineShape ExtractShape(const std::vector<SpriteOutlineShape>& shapes, size_t index)
{
    if (index >= shapes.size())
        return SpriteOutlineShape();
    SpriteOutlineShape shape = shapes[index];
    std::vector<SpriteOutlinePoint>& p = shape.points;
    constexpr float kCollinear = 0.0001f;
    for (size_t i = 1; i + 1 < p.size();)
    {
        if (DistanceToSegment(p[i], p[i - 1], p[i + 1]) <= kCollinear)
            p.erase(p.begin() + i);
        else
            ++i;
    }
    // The loop skips both ends, whose neighbours lie across the closing edge. The last point is
    // tested against whichever point is first by then.
    if (p.size() > 2 && DistanceToSegment(p.front(), p.back(), p[1]) <= kCollinear)
        p.erase(p.begin());
    if (p.size() > 2 && DistanceToSegment(p.back(), p[p.size() - 2], p.front()) <= kCollinear)
        p.pop_back();
    return shape;
}
