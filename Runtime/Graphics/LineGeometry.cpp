/*
 * Turns a list of points into the vertices of a line with width, optionally with round corners,
 * round caps and lighting data. BuildLineGeometry has PrepareLinePoints move the points to shaping
 * space and fill a scratch with normals and join vectors. It then walks the slots, works out u,
 * colour and width for each, and lets LineEmitter write them through the output matrix. The
 * emitter only reads the scratch, so preparation must come first. Vertices go to a raw byte
 * cursor, so the caller sizes the buffer from LineGeometryVertexCount beforehand.
 */
#include "Runtime/Graphics/LineGeometry.h"

#include "Runtime/Math/ColorRGBA.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr float kLinePi = 3.14159265358979f;
constexpr float kLineDirectionEpsilon = 1e-6f;
constexpr float kLineSlopeLimit = 100000.0f;

Vector2f Normalize2(float x, float y)
{
    const float length = std::sqrt(x * x + y * y);
    return Vector2f(x / length, y / length);
}

// Raises a magnitude below 0.01 to 0.01 and keeps the sign: -0.003 becomes -0.01. The facing
// normal is a cross product with the point and would vanish for a point at the origin.
float AwayFromZero(float value)
{
    return std::fabs(value) >= 0.01f ? value : std::copysign(0.01f, value);
}

Vector4f Transform4(const Matrix4x4f& m, const Vector3f& p)
{
    return Vector4f(m.Get(0, 0) * p.x + m.Get(0, 1) * p.y + m.Get(0, 2) * p.z + m.Get(0, 3),
        m.Get(1, 0) * p.x + m.Get(1, 1) * p.y + m.Get(1, 2) * p.z + m.Get(1, 3),
        m.Get(2, 0) * p.x + m.Get(2, 1) * p.y + m.Get(2, 2) * p.z + m.Get(2, 3),
        m.Get(3, 0) * p.x + m.Get(3, 1) * p.y + m.Get(3, 2) * p.z + m.Get(3, 3));
}

Vector2f Rotate(const Vector2f& v, float angle)
{
    float s, c;
    RoundCapSinCos(angle, s, c);
    return Vector2f(v.x * c - v.y * s, v.x * s + v.y * c);
}

// One point's vertices, unlit or lit; the named emitters below are its two instantiations.
template<bool kLit>
struct LineEmitter
{
    const LineBuildScratch& scratch;
    const Matrix4x4f& output;
    uint8_t* cursor;

    void Write(float x, float y, float z, uint32_t color, float u, float v, const Vector2f& normal2D)
    {
        if constexpr (kLit)
            cursor = WriteLitLineVertex(cursor, output, Vector3f(x, y, z), color, u, v, normal2D);
        else
            cursor = WriteLineVertex(cursor, output, Vector3f(x, y, z), color, u, v);
    }

    void Cap(const Vector4f& p, const Vector2f& normal, float h, uint32_t color, float u, bool endCap)
    {
        const int c = scratch.capVertexCount;
        if constexpr (!kLit)
        {
            // The line builder's own cap; the point array it reads the orientation from is the
            // capped point alone.
            const Vector3f centre(p.x, p.y, p.z);
            LineGeometryData line;
            line.points = &centre;
            line.pointCount = 1;
            line.capVertexCount = c;
            const float halfWidth[2] = {h, h};
            const float offset[2] = {normal.x, normal.y};
            LineVertex* vertices = reinterpret_cast<LineVertex*>(cursor);
            LineBuilder::AddRoundCap(0, vertices, output, line, halfWidth, centre, &color, &u, endCap ? 1 : 0, offset);
            cursor = reinterpret_cast<uint8_t*>(vertices);
            return;
        }
        // An end cap turns clockwise and a start cap counter-clockwise, so each bulges away from
        // the line: from normal (0, 1) the quarter turn is (1, 0) at the end and (-1, 0) at the
        // start. Above z = 0 they swap, because the facing normal of a line in the x-y plane is
        // reversed there.
        const bool flip = endCap != (p.z > 0.0f);
        float step = kLinePi / float(c + 1);
        if (flip)
            step = -step;
        // Running to c + 1 inclusive gives c + 2 pairs, which cover both ends of the half circle.
        // With c = 1 the angles are 0, 90 and 180 degrees and v is 0, 0.5 and 1.
        for (int k = 0; k <= c + 1; ++k)
        {
            const Vector2f r = Rotate(normal, float(k) * step);
            const float v = float(k) / float(c + 1);
            // Swapping the order inside a pair offsets the reversed sweep, so triangles taken from
            // the pairs as a strip keep their winding.
            if (!flip)
            {
                Write(p.x + h * r.x, p.y + h * r.y, p.z, color, u, v, normal);
                Write(p.x, p.y, p.z, color, u, 0.5f, normal);
            }
            else
            {
                Write(p.x, p.y, p.z, color, u, 0.5f, normal);
                Write(p.x + h * r.x, p.y + h * r.y, p.z, color, u, v, normal);
            }
        }
    }

    // Fans the outer edge around a fixed inner point, from the incoming segment's normal to the
    // outgoing one's. Needs c of at least 1, because the angle is divided by it, and an inner
    // slot, because slot i + 1 and join i - 1 are read.
    void Corner(int i, const Vector4f& p, float h, uint32_t color, float u)
    {
        const int c = scratch.cornerVertexCount;
        const Vector2f& in = scratch.slotNormals[size_t(i)];
        const Vector2f& out = scratch.slotNormals[size_t(i + 1)];
        float delta = LineAtan2(out.y, out.x) - LineAtan2(in.y, in.x);
        // The difference of two angles can leave the range from -pi to pi. Wrapping picks the
        // shorter turn, so -270 degrees becomes 90.
        if (delta < -kLinePi)
            delta += 2.0f * kLinePi;
        else if (delta > kLinePi)
            delta -= 2.0f * kLinePi;
        // The join vector lies on the minus normal side, the outside of a left turn, so sigma = -1
        // steps to the inside. For (0, 0), (2, 0), (2, 2) with h = 0.5 the join is about (1, -1)
        // and the inner point (1.5, 0.5).
        float sigma = delta >= 0.0f ? -1.0f : 1.0f;
        if (p.z > 0.0f)
            sigma = -sigma;
        const Vector2f& join = scratch.cornerOffsets[size_t(i - 1)];
        const float qx = p.x + sigma * h * join.x, qy = p.y + sigma * h * join.y;
        // A loop's slot 1 and its last emitted slot are the same point. The whole corner is
        // written at the last one, so the start needs just the final pair, already turned to the
        // outgoing normal.
        const int first = scratch.loop && i == 1 ? c : 0;
        for (int k = first; k <= c; ++k)
        {
            const Vector2f r = Rotate(in, float(k) * delta / float(c));
            const float ox = qx + sigma * 2.0f * h * r.x, oy = qy + sigma * 2.0f * h * r.y;
            const bool outerFirst = sigma * h < 0.0f;
            const float ax = outerFirst ? ox : qx, ay = outerFirst ? oy : qy;
            const float bx = outerFirst ? qx : ox, by = outerFirst ? qy : oy;
            // The tangent's normal runs from the first vertex of the pair to the second.
            const Vector2f across(bx - ax, by - ay);
            Write(ax, ay, p.z, color, u, 1.0f, across);
            Write(bx, by, p.z, color, u, 0.0f, across);
        }
    }

    void Point(int i, float h, uint32_t color, float u)
    {
        const int slots = scratch.slotCount;
        const Vector4f& p = scratch.slotPositions[size_t(i)];
        const Vector2f& normal = scratch.slotNormals[size_t(std::min(i + 1, slots - 1))];
        if (i > 0 && i < slots - 1)
        {
            if (scratch.cornerVertexCount >= 1)
            {
                Corner(i, p, h, color, u);
                return;
            }
            const Vector2f& join = scratch.cornerOffsets[size_t(i - 1)];
            Write(p.x + h * join.x, p.y + h * join.y, p.z, color, u, 1.0f, normal);
            Write(p.x - h * join.x, p.y - h * join.y, p.z, color, u, 0.0f, normal);
            return;
        }
        // The start cap goes before its pair and the end cap after, which keeps the vertices in
        // order along the line.
        if (i == 0 && scratch.capVertexCount >= 1)
            Cap(p, normal, h, color, u, false);
        Write(p.x - h * normal.x, p.y - h * normal.y, p.z, color, u, 1.0f, normal);
        Write(p.x + h * normal.x, p.y + h * normal.y, p.z, color, u, 0.0f, normal);
        if (i == slots - 1 && scratch.capVertexCount >= 1)
            Cap(p, normal, h, color, u, true);
    }
};
}

uint8_t* WriteLineVertex(uint8_t* cursor, const Matrix4x4f& output, const Vector3f& point, uint32_t color, float u, float v)
{
    const Vector4f p = Transform4(output, point);
    const LineVertex vertex {p.x, p.y, p.z, color, u, v};
    memcpy(cursor, &vertex, sizeof(vertex));
    return cursor + sizeof(vertex);
}

// The normal is the image of the z axis under the output matrix. The tangent is the image of the
// 2D normal turned a quarter clockwise: (0, 1) gives (1, 0, 0) under identity. Neither is
// normalised, so their lengths follow the matrix's scale and normal2D.
uint8_t* WriteLitLineVertex(uint8_t* cursor, const Matrix4x4f& output, const Vector3f& point, uint32_t color, float u, float v, const Vector2f& normal2D)
{
    const Matrix4x4f& m = output;
    const Vector4f p = Transform4(output, point);
    LitLineVertex vertex;
    vertex.x = p.x;
    vertex.y = p.y;
    vertex.z = p.z;
    vertex.nx = m.Get(0, 2);
    vertex.ny = m.Get(1, 2);
    vertex.nz = m.Get(2, 2);
    vertex.color = color;
    vertex.u = u;
    vertex.v = v;
    vertex.tx = m.Get(0, 0) * normal2D.y - m.Get(0, 1) * normal2D.x;
    vertex.ty = m.Get(1, 0) * normal2D.y - m.Get(1, 1) * normal2D.x;
    vertex.tz = m.Get(2, 0) * normal2D.y - m.Get(2, 1) * normal2D.x;
    vertex.tw = 1.0f;
    memcpy(cursor, &vertex, sizeof(vertex));
    return cursor + sizeof(vertex);
}

// Goes past the checks in Point, so i must be an inner slot and cornerVertexCount at least 1.
uint8_t* EmitRoundCorner(uint8_t* cursor, const Matrix4x4f& output, const LineBuildScratch& scratch, int i, float halfWidth, uint32_t color, float u)
{
    LineEmitter<false> emitter {scratch, output, cursor};
    emitter.Corner(i, scratch.slotPositions[size_t(i)], halfWidth, color, u);
    return emitter.cursor;
}

uint8_t* EmitLitRoundCorner(uint8_t* cursor, const Matrix4x4f& output, const LineBuildScratch& scratch, int i, float halfWidth, uint32_t color, float u)
{
    LineEmitter<true> emitter {scratch, output, cursor};
    emitter.Corner(i, scratch.slotPositions[size_t(i)], halfWidth, color, u);
    return emitter.cursor;
}

uint8_t* EmitRoundCap(
    uint8_t* cursor, const Matrix4x4f& output, const LineBuildScratch& scratch, int i, const Vector2f& normal, float halfWidth, uint32_t color, float u, bool endCap)
{
    LineEmitter<false> emitter {scratch, output, cursor};
    emitter.Cap(scratch.slotPositions[size_t(i)], normal, halfWidth, color, u, endCap);
    return emitter.cursor;
}

uint8_t* EmitLitRoundCap(
    uint8_t* cursor, const Matrix4x4f& output, const LineBuildScratch& scratch, int i, const Vector2f& normal, float halfWidth, uint32_t color, float u, bool endCap)
{
    LineEmitter<true> emitter {scratch, output, cursor};
    emitter.Cap(scratch.slotPositions[size_t(i)], normal, halfWidth, color, u, endCap);
    return emitter.cursor;
}

uint8_t* EmitLinePoint(int i, uint8_t* cursor, const Matrix4x4f& output, const LineBuildScratch& scratch, float width, float u, uint32_t color)
{
    LineEmitter<false> emitter {scratch, output, cursor};
    emitter.Point(i, width * 0.5f, color, u);
    return emitter.cursor;
}

uint8_t* EmitLitLinePoint(int i, uint8_t* cursor, const Matrix4x4f& output, const LineBuildScratch& scratch, float width, float u, uint32_t color)
{
    LineEmitter<true> emitter {scratch, output, cursor};
    emitter.Point(i, width * 0.5f, color, u);
    return emitter.cursor;
}

// The copy starts with one holder of its own; taking over the count would keep it from reaching
// zero.
LineParameters::LineParameters(const LineParameters& other)
    : refCount(1), widthMultiplier(other.widthMultiplier), widthCurve(other.widthCurve), colorGradient(other.colorGradient), numCornerVertices(other.numCornerVertices), numCapVertices(other.numCapVertices), alignment(other.alignment), textureMode(other.textureMode), generateLightingData(other.generateLightingData)
{
}

// fetch_sub returns the count before the decrement, so 1 marks the last holder. Acquire-release
// order makes the other holders' writes visible before the delete. The record must have come from
// new.
void LineParameters::Release()
{
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void LineParameters::MakeUnique(LineParameters*& parameters)
{
    if (parameters->refCount.load(std::memory_order_acquire) == 1)
        return;
    // The copy comes before the release, because the other holders may have let go since the check
    // and Release would then delete the source.
    LineParameters* copy = new LineParameters(*parameters);
    parameters->Release();
    parameters = copy;
}

// Brings the ratio into 0 to 1, where the polynomial approximates the arctangent, then undoes
// that: pi/2 - p for ratios above 1, pi - a for negative x, and y's sign last. For y = 1, x = -1,
// p is about pi/4 and the result 3pi/4. At least one argument must be nonzero.
float LineAtan2(float y, float x)
{
    const float t = y / x;
    const float at = std::fabs(t);
    const float z = at <= 1.0f ? at : 1.0f / at;
    const float z2 = z * z;
    const float p =
        z * (0.999999464f +
                z2 * (-0.333264589f + z2 * (0.198815241f + z2 * (-0.134872660f + z2 * (0.0838713571f + z2 * (-0.0370131433f + z2 * 0.00786250830f))))));
    float a = at > 1.0f ? kLinePi / 2.0f - p : p;
    if (x < 0.0f)
        a = kLinePi - a;
    return std::copysign(a, y);
}

// The evaluators take four times at once, so t fills all lanes and the first result is used. A
// mode other than blend is evaluated as fixed.
uint32_t EvaluateGradientRGBA32(const Gradient& gradient, float t)
{
    const float times[4] = {t, t, t, t};
    ColorRGBA32 colors[4];
    if (gradient.m_Mode == Gradient::kModeBlend)
        EvaluateColor32x4Blend(colors, gradient, times);
    else
        EvaluateColor32x4Fixed(colors, gradient, times);
    uint32_t packed;
    memcpy(&packed, &colors[0], 4);
    return packed;
}

// Segment i runs from slot i - 1 to slot i; slot 0 has none and borrows the first segment's
// direction. The arrays are reset on each call, so a scratch can be reused, but its corner and cap
// counts are left to the caller.
void PrepareLinePoints(LineBuildScratch& scratch, float& totalLength, const Matrix4x4f& shaping, const Vector3f* positions, int count,
    bool loop, float widthMultiplier, int alignment)
{
    totalLength = 0.0f;
    const int slots = loop ? count + 2 : count;
    scratch.slotCount = slots;
    scratch.loop = loop;
    scratch.alignment = alignment;
    scratch.slotPositions.assign(size_t(std::max(slots, 0)), Vector4f(0, 0, 0, 0));
    scratch.segmentLengths.assign(scratch.slotPositions.size(), 0.0f);
    scratch.widthRatios.assign(scratch.slotPositions.size(), 0.0f);
    scratch.slotNormals.assign(scratch.slotPositions.size(), Vector2f(0, 0));
    scratch.cornerOffsets.assign(size_t(std::max(slots - 2, 0)), Vector2f(0, 0));
    if (slots < 2)
        return;
    std::vector<Vector4f>& slot = scratch.slotPositions;
    // The slots are the last point, all n points, then the first and second again, so each emitted
    // slot has a neighbour on both sides. Points A, B, C become C A B C A B. The closing position
    // is counted but not read.
    if (loop)
    {
        const int n = count - 1;
        for (int k = 0; k < n; ++k)
            slot[size_t(k + 1)] = Transform4(shaping, positions[k]);
        slot[0] = slot[size_t(n)];
        slot[size_t(n + 1)] = slot[1];
        slot[size_t(n + 2)] = slot[2];
    }
    else
        for (int i = 0; i < count; ++i)
            slot[size_t(i)] = Transform4(shaping, positions[i]);

    const float inverseWidth = 1.0f / (2.0f * widthMultiplier);
    Vector4f previousDirection(1, 0, 0, 0);
    for (int i = 0; i < slots; ++i)
    {
        const int r = std::max(i, 1);
        const Vector4f d = slot[size_t(r - 1)] - slot[size_t(r)];
        const float squared = d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w;
        const float length = std::sqrt(squared);
        // In a loop the segment into slot 1 returns at slots - 2, and the one into the last slot
        // repeats slot 2's, so each side is counted once. The skipped lengths stay 0, which starts
        // the distance travelled at 0 in slot 1.
        const bool counted = loop ? (i != 0 && i != 1 && i != slots - 1) : i != 0;
        if (counted)
        {
            scratch.segmentLengths[size_t(i)] = length;
            totalLength += length;
        }
        scratch.widthRatios[size_t(i)] = std::sqrt(d.x * d.x + d.y * d.y) * inverseWidth;

        // A segment shorter than about 0.001 has no reliable direction. It takes the next
        // segment's or, failing that, the last one used, which starts as (1, 0).
        Vector4f direction = previousDirection;
        if (squared >= kLineDirectionEpsilon)
            direction = d;
        else if (r < slots - 1)
        {
            const Vector4f next = slot[size_t(r)] - slot[size_t(r + 1)];
            if (next.x * next.x + next.y * next.y + next.z * next.z + next.w * next.w >= kLineDirectionEpsilon)
                direction = next;
        }
        previousDirection = direction;

        Vector2f& normal = scratch.slotNormals[size_t(i)];
        if (alignment != 0)
            normal = Normalize2(direction.y, -direction.x);
        else
        {
            // This is the x-y part of point x direction, which is perpendicular to the ray from
            // the origin, so the strip faces the origin.
            const Vector4f& at = slot[size_t(i)];
            const float px = AwayFromZero(at.x), py = AwayFromZero(at.y), pz = AwayFromZero(at.z);
            normal = Normalize2(direction.z * py - direction.y * pz, direction.x * pz - direction.z * px);
        }

        // Blends the normals at both ends of a short segment towards their average; s is the share
        // each keeps. For a flat segment at width 1, a length of 1 or less gives s = 0 and one
        // shared normal, 1.5 gives 0.5, and from 2 on both stay as they were.
        const bool smoothed = loop ? (i >= 1 && i < slots - 2) : i >= 1;
        if (smoothed && length < 2.0f * widthMultiplier)
        {
            const float s = std::max(scratch.widthRatios[size_t(i)] - 0.5f, 0.0f) * 2.0f;
            Vector2f& before = scratch.slotNormals[size_t(i - 1)];
            const Vector2f a((before.x + normal.x) * 0.5f, (before.y + normal.y) * 0.5f);
            before = Normalize2(a.x + s * (before.x - a.x), a.y + s * (before.y - a.y));
            normal = Normalize2(a.x + s * (normal.x - a.x), a.y + s * (normal.y - a.y));
        }
    }

    // Entry k belongs to slot k + 1. It is where the two minus normal edges meet at unit distance
    // from the point, and the emitters scale it by half the width.
    for (int k = 0; k + 2 < slots; ++k)
    {
        const Vector2f& A = scratch.slotNormals[size_t(k + 1)];
        const Vector2f& B = scratch.slotNormals[size_t(k + 2)];
        const float mA = std::clamp(-A.x / A.y, -kLineSlopeLimit, kLineSlopeLimit);
        const float mB = std::clamp(-B.x / B.y, -kLineSlopeLimit, kLineSlopeLimit);
        Vector2f join(-A.x, -A.y);
        if (std::fabs(mA - mB) >= 1e-5f)
        {
            // Writes both edges as y = m x + b. Normals (0, 1) and (-1, 0) give the edges y = -1
            // and x = 1, which meet at about (1, -1); the clamp above stands in for the upright
            // edge's infinite slope.
            const float bA = -A.y + mA * A.x, bB = -B.y + mB * B.x;
            const float ix = (bB - bA) / (mA - mB);
            const float iy = bA + mA * ix;
            const float dx = B.x - A.x, dy = B.y - A.y, sx = A.x + B.x, sy = A.y + B.y;
            // Fades the mitre back to the plain normal as the two normals become nearly equal or
            // nearly opposite. It is full once both squared lengths reach 0.02.
            const float f = std::min(std::clamp(50.0f * (dx * dx + dy * dy), 0.0f, 1.0f), std::clamp(50.0f * (sx * sx + sy * sy), 0.0f, 1.0f));
            join = Vector2f(-A.x + f * (ix + A.x), -A.y + f * (iy + A.y));
        }
        // Limits the join to between 1 and 3 half widths so that it can't grow into a long spike.
        // A ratio of 0.25 gives 0.75, raised to 1.
        const float q = std::max(3.0f * std::clamp(scratch.widthRatios[size_t(k)], 0.0f, 1.0f), 1.0f);
        const float joinSquared = join.x * join.x + join.y * join.y;
        if (joinSquared > q * q)
        {
            const float scale = q / std::sqrt(joinSquared);
            join = Vector2f(join.x * scale, join.y * scale);
        }
        scratch.cornerOffsets[size_t(k)] = join;
    }
    // The build divides by the total, so it must stay above zero even when all points coincide.
    totalLength = std::max(totalLength, 1e-6f);
}

// Must be kept in step with the emitters. An open line has 4 end vertices, its inner corners and
// two caps: two points with one cap vertex make 4 + 12 = 16.
uint32_t LineGeometryVertexCount(const LineParameters& parameters, int count, bool loop)
{
    if (count < 2)
        return 0;
    const int slots = loop ? count + 2 : count;
    const uint32_t corner = parameters.numCornerVertices >= 1 ? 2u * uint32_t(parameters.numCornerVertices + 1) : 2u;
    if (loop)
    {
        // count includes the closing point. One pair opens the loop and each point then gets a
        // full corner: three points with two corner vertices give 2 + 3 x 6 = 20.
        const uint32_t points = uint32_t(count - 1);
        return parameters.numCornerVertices >= 1 ? 2u + points * corner : 2u * (points + 1);
    }
    uint32_t total = 4u + uint32_t(slots - 2) * corner;
    if (parameters.numCapVertices >= 1)
        total += 4u * uint32_t(parameters.numCapVertices + 2);
    return total;
}

uint8_t* BuildLineGeometry(uint8_t* cursor, const LineParameters& parameters, const Matrix4x4f& shaping, const Matrix4x4f& output,
    const Vector3f* positions, int count, bool loop)
{
    if (count < 2 || (loop && count < 3))
        return cursor;
    LineBuildScratch scratch;
    scratch.cornerVertexCount = parameters.numCornerVertices;
    scratch.capVertexCount = parameters.numCapVertices;
    float total = 0.0f;
    PrepareLinePoints(scratch, total, shaping, positions, count, loop, parameters.widthMultiplier, parameters.alignment);
    const int slots = scratch.slotCount;
    const int first = loop ? 1 : 0, last = loop ? count : count - 1;
    float travelled = 0.0f;
    for (int i = first; i <= last; ++i)
    {
        float t;
        if (parameters.textureMode == 2 || parameters.textureMode == 3)
            t = float(i) * (1.0f / float(slots - 1));
        else
        {
            travelled += scratch.segmentLengths[size_t(i)];
            t = travelled * (1.0f / total);
        }
        float u = t;
        // Mode 1 undoes the division by the total and leaves the distance travelled; mode 3 turns
        // the fraction back into the slot index.
        if (parameters.textureMode == 1)
            u = total * t;
        else if (parameters.textureMode == 3)
            u = float(slots - 1) * t;
        const float c = std::clamp(t, 0.0f, 1.0f);
        const uint32_t color = EvaluateGradientRGBA32(parameters.colorGradient, c);
        // A curve without keys counts as 1. The curve scales only the emitted width; the smoothing
        // and join limits were worked out from the multiplier alone.
        const float curve = parameters.widthCurve.GetKeyCount() > 0 ? parameters.widthCurve.Evaluate(c) : 1.0f;
        const float width = curve * parameters.widthMultiplier;
        cursor = parameters.generateLightingData ? EmitLitLinePoint(i, cursor, output, scratch, width, u, color)
                                                 : EmitLinePoint(i, cursor, output, scratch, width, u, color);
    }
    return cursor;
}
