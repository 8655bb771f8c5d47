#pragma once

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/Graphics/LineGeometry.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <atomic>
#include <cstdint>

class Camera;

// A line's points, shared by reference count between the renderer and its geometry jobs and
// copied before a change while shared.
struct SharedLinePositions
{
    std::atomic<int32_t> refCount {1};
    dynamic_array<Vector3f> points;

    SharedLinePositions()
        : points(kMemDynamicArray)
    {
    }
    void AddRef() { refCount.fetch_add(1, std::memory_order_acq_rel); }
    void Release();
    // The owner's points to change: a private copy, exactly as large as the points, when shared.
    static void MakeUnique(SharedLinePositions*& positions);
    // `to` becomes a copy of `from` with exactly as much room as points (none for no points).
    static void CopyExactly(const dynamic_array<Vector3f>& from, dynamic_array<Vector3f>& to);
};

// What a line's render node carries to the draw.
struct LineNodeData
{
    DynamicVBOChunkHandle geometryChunk;
    uint32_t vertexByteOffset = 0;
    bool lightingData = false;
    int32_t vertexCount = 0;
};

// Draws a polyline through its points as a strip whose width follows a curve and whose colour
// follows a gradient; the strip is built per camera on geometry jobs into the frame's dynamic
// buffer.
class LineRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(LineRenderer, Renderer)
    DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr int kClassID = 120;

    LineRenderer(MemLabelId label, ObjectCreationMode mode);
    ~LineRenderer() override;

    void OnLoaded(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void UpdateTransformInfo() override;
    // A line of fewer than two points has no geometry and makes no render node.
    bool EmitsRenderNode() const override { return GetPositionsCount() >= 2; }
    void SetRenderNodeDraw(RenderNodeQueue& queue, int nodeIndex) override;

    void SetPositionsCount(int count);
    void SetPosition(int index, const Vector3f& position);
    int GetPositionsCount() const { return int(m_Positions->points.size()); }
    Vector3f GetPosition(int index) const;
    const Vector3f* GetPositions() const { return m_Positions->points.data(); }
    void SetUseWorldSpace(bool value);
    bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    void SetLoop(bool value);
    bool GetLoop() const { return m_Loop; }

    const LineParameters& GetParameters() const { return *m_Parameters; }
    // The settings to change: made private first; the bounds follow.
    LineParameters& GetParametersWritable();

    // This camera's geometry, as the last preparation left it.
    const DynamicVBOChunkHandle& GetGeometryChunk() const { return m_GeometryChunk; }
    uint32_t GetVertexByteOffset() const { return m_VertexByteOffset; }
    bool GetGeometryHasLightingData() const { return m_GeometryHasLightingData; }
    void FillLineNodeData(LineNodeData& out) const;

    // For the per-camera preparation.
    SharedLinePositions* GetSharedPositions() const { return m_Positions; }
    LineParameters* GetSharedParameters() const { return m_Parameters; }
    void SetPreparedGeometry(const DynamicVBOChunkHandle& chunk, uint32_t byteOffset, bool lighting);

private:
    void MarkTransformInfoDirty();

    bool m_UseWorldSpace;
    bool m_Loop;
    LineParameters* m_Parameters;
    SharedLinePositions* m_Positions;
    DynamicVBOChunkHandle m_GeometryChunk;
    uint32_t m_VertexByteOffset;
    bool m_GeometryHasLightingData;
};

class GenericPropertyBinding;
// The animation module's binding kind of the line's animated properties.
constexpr int kBindLineRendererProperties = 29;
// Exposes "m_Parameters.widthMultiplier" to animation clips; made when the line class starts with
// the animation module present, else null.
const GenericPropertyBinding* GetLineRendererAnimationBinding();

// Back to the defaults: width 1, one width key (0, 1), a white opaque gradient, no corners or
// caps, view alignment, stretched texture, no lighting data.
void ResetLineParameters(LineParameters& parameters);
// Vertices a line of `pointCount` points builds (a loop walks one point more).
uint32_t LineVertexCount(const LineParameters& parameters, int pointCount, bool loop);
// The matrices of a line's build: `toBuild` carries its stored points into the space where the
// strip is widened, `toWorld` the widened vertices into world space.
void ComputeLineBuildMatrices(const LineRenderer& renderer, const Matrix4x4f& view, const Matrix4x4f& viewInverse, Matrix4x4f& toBuild,
    Matrix4x4f& toWorld);
// Once per camera: builds the visible line renderers' strips on geometry jobs into one chunk and
// leaves the chunk and each line's byte offset in the renderer.
void PrepareLineGeometry(Renderer* const* renderers, int count, const Matrix4x4f& view);
struct RenderNodeJobContext;
struct SceneNodeListView;
// The line type's render-node extraction, on the main thread (the node's index, or -1) and in
// jobs (deferring lines whose materials are not ready); lines of fewer than two points get none.
int PrepareLineRenderNodes(RenderNodeQueue& queue, const SceneNodeListView& list, int index);
void PrepareLineRenderNodesIfReady(RenderNodeJobContext& context, int list, int index, void* userData);
// Builds the geometry on the calling thread instead of the job queue (tests compare the two).
void SetLineGeometryOnMainThread(bool mainThread);
