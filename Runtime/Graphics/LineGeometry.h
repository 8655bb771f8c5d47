#pragma once

#include "Runtime/Graphics/LineBuilder.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"

#include <atomic>
#include <cstdint>
#include <vector>

// A vertex of lit line geometry: position, normal, packed colour, u, v and a tangent.
struct LitLineVertex
{
    float x, y, z;
    float nx, ny, nz;
    uint32_t color;
    float u, v;
    float tx, ty, tz, tw;
};
static_assert(sizeof(LitLineVertex) == 52);

// The shape of a line, shared by reference count between its renderer and render jobs and
// copied before a change while shared.
struct LineParameters
{
    std::atomic<int32_t> refCount {1};
    float widthMultiplier = 1.0f;
    AnimationCurve widthCurve;
    Gradient colorGradient;
    int32_t numCornerVertices = 0;
    int32_t numCapVertices = 0;
    // 0: the strip faces the origin of shaping space; any other value: it lies in the x-y plane.
    int32_t alignment = 0;
    // 0 stretch (u 0 to 1 by length), 1 tile (u the length), 2 by point (0 to 1), 3 the point index.
    int32_t textureMode = 0;
    bool generateLightingData = false;

    LineParameters() = default;
    LineParameters(const LineParameters& other);
    LineParameters& operator=(const LineParameters&) = delete;

    void AddRef() { refCount.fetch_add(1, std::memory_order_acq_rel); }
    void Release();
    // The owner's record to change: a private copy when it is shared.
    static void MakeUnique(LineParameters*& parameters);
};

// What the preparation step works on; one per build.
struct LineBuildScratch
{
    std::vector<Vector4f> slotPositions;
    std::vector<float> segmentLengths;
    std::vector<float> widthRatios;
    std::vector<Vector2f> slotNormals;
    std::vector<Vector2f> cornerOffsets;
    int32_t cornerVertexCount = 0;
    int32_t capVertexCount = 0;
    int32_t slotCount = 0;
    int32_t alignment = 0;
    bool loop = false;
};

// Slots, segment lengths, width ratios, normals and join vectors of a line of `count`
// positions (a loop passes its point count + 1); the total length comes back.
void PrepareLinePoints(LineBuildScratch& scratch, float& totalLength, const Matrix4x4f& shaping, const Vector3f* positions, int count,
    bool loop, float widthMultiplier, int alignment);
// The vertices a build writes, for sizing the output.
uint32_t LineGeometryVertexCount(const LineParameters& parameters, int count, bool loop);
// Appends the line's vertices at the cursor (LineVertex, or LitLineVertex with lighting data)
// and returns the cursor past them. Widening happens in shaping space; `output` takes the
// widened points to the vertices' space.
uint8_t* BuildLineGeometry(uint8_t* cursor, const LineParameters& parameters, const Matrix4x4f& shaping, const Matrix4x4f& output,
    const Vector3f* positions, int count, bool loop);
// One vertex at `output` × point; the lit one adds the normal and a tangent across the 2D normal.
uint8_t* WriteLineVertex(uint8_t* cursor, const Matrix4x4f& output, const Vector3f& point, uint32_t color, float u, float v);
uint8_t* WriteLitLineVertex(uint8_t* cursor, const Matrix4x4f& output, const Vector3f& point, uint32_t color, float u, float v, const Vector2f& normal2D);
// The vertices of slot i of a prepared line at that width: a pair, a round corner, or a pair
// with its cap at an open end. Each returns the cursor past what it wrote.
uint8_t* EmitLinePoint(int i, uint8_t* cursor, const Matrix4x4f& output, const LineBuildScratch& scratch, float width, float u, uint32_t color);
uint8_t* EmitLitLinePoint(int i, uint8_t* cursor, const Matrix4x4f& output, const LineBuildScratch& scratch, float width, float u, uint32_t color);
uint8_t* EmitRoundCorner(uint8_t* cursor, const Matrix4x4f& output, const LineBuildScratch& scratch, int i, float halfWidth, uint32_t color, float u);
uint8_t* EmitLitRoundCorner(uint8_t* cursor, const Matrix4x4f& output, const LineBuildScratch& scratch, int i, float halfWidth, uint32_t color, float u);
uint8_t* EmitRoundCap(
    uint8_t* cursor, const Matrix4x4f& output, const LineBuildScratch& scratch, int i, const Vector2f& normal, float halfWidth, uint32_t color, float u, bool endCap);
uint8_t* EmitLitRoundCap(
    uint8_t* cursor, const Matrix4x4f& output, const LineBuildScratch& scratch, int i, const Vector2f& normal, float halfWidth, uint32_t color, float u, bool endCap);
// A gradient's colour at t as bytes, red first.
uint32_t EvaluateGradientRGBA32(const Gradient& gradient, float t);
// atan2 of the line code's single-precision polynomial.
float LineAtan2(float y, float x);
