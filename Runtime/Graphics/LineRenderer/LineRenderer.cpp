/*
 * Turns the point lists of line renderers into vertex strips in a dynamic buffer and draws them.
 * Culling hands the visible lines to PrepareLineGeometry, which sizes each strip, runs one build
 * job per line, waits for the batch and stores the chunk and byte offset on the renderer.
 * Extraction then copies that range into a LineNodeData, and DrawLineNodes merges neighbouring
 * nodes into shared calls, so geometry must be prepared before a node is filled. Points and
 * settings live in reference-counted blocks that jobs may hold, so writers make them unique first.
 * File-level statics carry the running preparation, which allows one at a time.
 */
#include "Runtime/Graphics/LineRenderer/LineRenderer.h"
#include "Runtime/Graphics/LineRenderer/LineRendererBindings.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/IntermediateRenderer.h"
#include "Runtime/Graphics/renderer/RendererScene.h"
#include "Runtime/Graphics/renderer/RendererUpdateManager.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/PropertyBinding/GenericPropertyBinding.h"
#include "Runtime/Serialize/CheckedReadTransfer.h"
#include "Runtime/Serialize/CurveTransfers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/ValueTypeTransfers.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <new>
#include <vector>

IMPLEMENT_OBJECT_CLASS(LineRenderer)
IMPLEMENT_OBJECT_SERIALIZE(LineRenderer)

template<>
struct SerializeTraits<LineParameters>
{
    static const char* GetTypeString() { return "LineParameters"; }
    // The fields go through Transfer one by one, since the curve and gradient are objects rather
    // than raw bytes.
    static constexpr bool kIsPlainBlock = false;
    template<class TransferFunction>
    static void Transfer(LineParameters& data, TransferFunction& transfer)
    {
        // Version 2 is the multiplier-and-curve form; data stored as version 1 or lower goes on to
        // ConvertFirstVersion.
        transfer.SetVersion(2);
        transfer.Transfer(data.widthMultiplier, "widthMultiplier");
        transfer.Transfer(data.widthCurve, "widthCurve");
        transfer.Transfer(data.colorGradient, "colorGradient");
        transfer.Transfer(data.numCornerVertices, "numCornerVertices");
        transfer.Transfer(data.numCapVertices, "numCapVertices");
        transfer.Transfer(data.alignment, "alignment");
        transfer.Transfer(data.textureMode, "textureMode");
        transfer.Transfer(data.generateLightingData, "generateLightingData");
        // The bool before this can leave the stream off its alignment, so whatever follows the
        // block starts aligned again.
        transfer.Align();
        // Conversion is compiled for the checked read alone and runs after the ordinary fields, so
        // the values it derives overwrite what those reads left in the curve, multiplier and
        // gradient.
        if constexpr (TransferFunction::kKind == TransferKind::kCheckedRead)
        {
            if (transfer.FileVersionAtMost(1))
                ConvertFirstVersion(data, transfer);
        }
    }

    // The first form kept two widths and two colours; missing values read as the defaults.
    template<class TransferFunction>
    static void ConvertFirstVersion(LineParameters& data, TransferFunction& transfer)
    {
        float startWidth = 1.0f, endWidth = 1.0f;
        ColorRGBA32 startColor(255, 255, 255, 255), endColor(255, 255, 255, 255);
        transfer.Transfer(startWidth, "startWidth");
        transfer.Transfer(endWidth, "endWidth");
        const float widest = startWidth >= endWidth ? startWidth : endWidth;
        // The multiplier never drops below 1, which also keeps the divisions below away from zero.
        // Widths 2 and 0.5 give multiplier 2 with keys 1 and 0.25; widths 0.5 and 0.25 give
        // multiplier 1 with keys 0.5 and 0.25.
        data.widthMultiplier = widest > 1.0f ? widest : 1.0f;
        // The curve may already hold keys, such as the one from ResetLineParameters; they go first
        // so that the two converted keys are the whole curve.
        data.widthCurve.RemoveKeys(0, data.widthCurve.GetKeyCount());
        data.widthCurve.AddKeySmoothed(0.0f, startWidth / data.widthMultiplier);
        data.widthCurve.AddKeySmoothed(1.0f, endWidth / data.widthMultiplier);
        transfer.Transfer(startColor, "m_StartColor");
        transfer.Transfer(endColor, "m_EndColor");
        const auto toFloat = [](ColorRGBA32 c) { return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f); };
        const ColorRGBAf start = toFloat(startColor), end = toFloat(endColor);
        const GradientColorKey colors[2] = {{start, 0.0f}, {end, 1.0f}};
        // Alpha has its own key list in the gradient, so the opacity of the two old colours is
        // carried over separately from their RGB.
        const GradientAlphaKey alphas[2] = {{start.a, 0.0f}, {end.a, 1.0f}};
        data.colorGradient.SetColorKeys(colors, 2);
        data.colorGradient.SetAlphaKeys(alphas, 2);
    }
};

namespace
{
// A line's vertices hold one of two channel sets. The lit set is a superset of the plain one, and
// DrawLineNodes picks between them by the node's lightingData flag.
constexpr uint32_t kLineChannels = (1u << 0) | (1u << 2) | (1u << 3);
constexpr uint32_t kLitLineChannels = kLineChannels | (1u << 1) | (1u << 7);
// Upper limit for both corner and cap vertices, applied in CheckConsistency.
constexpr int kLineMaxSmoothingVertices = 90;
constexpr int kLineTopologyStrip = 1;

// Built on first use and kept for the life of the process, so successive preparations share one
// job state.
GeometryJobState& LineGeometryJobs()
{
    static GeometryJobState state(kMemDefault);
    return state;
}

// What one job needs to build one line. The two pointers each own a reference from the moment
// PrepareLineGeometry fills the record until LineGeometryJob releases them.
struct LineJobRecord
{
    LineParameters* parameters = nullptr;
    SharedLinePositions* positions = nullptr;
    Matrix4x4f toBuildSpace = Matrix4x4f::identity;
    Matrix4x4f toWorld = Matrix4x4f::identity;
    // Counts the closing point of a loop, so for a looped line it is one more than the number of
    // stored points.
    int32_t pointCount = 0;
    bool loop = false;
};

// One block per preparation: this root, the instructions, then the job records (16-byte
// aligned), freed by FreeLineJobData.
struct LineJobData
{
    GeometryJobInstruction* instructions = nullptr;
    LineJobRecord* records = nullptr;
    int count = 0;
};

// Rounds up with a bit mask, so the alignment must be a power of two: offset 20 at alignment 16
// gives 35 with the low four bits cleared, which is 32.
constexpr size_t AlignedTo(size_t offset, size_t alignment)
{
    return (offset + alignment - 1) & ~(alignment - 1);
}

// Room for `capacity` lines; null when the memory cannot be had.
LineJobData* AllocateLineJobData(int capacity)
{
    constexpr size_t kInstructionsAt = AlignedTo(sizeof(LineJobData), alignof(GeometryJobInstruction));
    const size_t recordsAt = AlignedTo(kInstructionsAt + sizeof(GeometryJobInstruction) * size_t(capacity), 16);
    const size_t bytes = recordsAt + sizeof(LineJobRecord) * size_t(capacity);
    char* block = static_cast<char*>(LabelledAlloc(bytes, 16, kMemTempJobAlloc, __FILE__, __LINE__));
    if (block == nullptr)
        return nullptr;
    // Only the root is constructed here. Instructions and records are raw memory until
    // PrepareLineGeometry constructs them in place, and `count` says how many exist.
    LineJobData* root = new (block) LineJobData();
    root->instructions = reinterpret_cast<GeometryJobInstruction*>(block + kInstructionsAt);
    root->records = reinterpret_cast<LineJobRecord*>(block + recordsAt);
    return root;
}

// Frees the one block without running destructors. The references in the records must have been
// released by then, which LineGeometryJob does.
void FreeLineJobData(LineJobData* root)
{
    LabelledFree(root, kMemTempJobAlloc);
}

// The scheduled renderers, on the stack up to about 2,000 bytes.
class ScheduledLines
{
public:
    // The heap array is taken only above kOnStack entries. m_Data is initialised from m_Heap, so
    // m_Heap has to stay declared before it.
    explicit ScheduledLines(int capacity)
        : m_Heap(capacity > kOnStack ? static_cast<LineRenderer**>(LabelledAlloc(sizeof(LineRenderer*) * size_t(capacity), alignof(LineRenderer*),
                                           kMemTempAlloc, __FILE__, __LINE__))
                                     : nullptr)
        , m_Data(capacity > kOnStack ? m_Heap : m_Stack)
    {
    }
    ~ScheduledLines()
    {
        if (m_Heap != nullptr)
            LabelledFree(m_Heap, kMemTempAlloc);
    }
    // A copy would free the same heap array twice, or keep pointing into the other object's stack
    // array.
    ScheduledLines(const ScheduledLines&) = delete;
    ScheduledLines& operator=(const ScheduledLines&) = delete;

    // False when the heap array could not be had; Push must not be called then.
    bool Usable() const { return m_Data != nullptr; }
    // There is no bounds check: the caller pushes at most `capacity` lines.
    void Push(LineRenderer* line) { m_Data[m_Count++] = line; }
    int Count() const { return m_Count; }
    LineRenderer* operator[](int i) const { return m_Data[i]; }

private:
    static constexpr int kOnStack = 499;
    LineRenderer* m_Stack[kOnStack];
    LineRenderer** m_Heap;
    LineRenderer** m_Data;
    int m_Count = 0;
};

// Set while the batched extraction fills a node: culling has built the lines' geometry for the
// camera already. Main thread.
bool s_FillingCulledLineNodes = false;

// The preparation running now; it waits for its jobs before it returns.
LineJobData* s_PreparingLines = nullptr;
// Chooses at each preparation whether the vertices are written by jobs or by the main thread.
bool s_LineGeometryOnMainThread = false;

// Builds line `index` of the running preparation. Instructions and records are parallel arrays, so
// one index serves both, and the job reaches them through s_PreparingLines instead of its user
// pointer.
void LineGeometryJob(void*, unsigned index)
{
    const GeometryJobInstruction& instruction = s_PreparingLines->instructions[index];
    LineJobRecord& record = s_PreparingLines->records[index];
    if (instruction.vertexDest != nullptr)
        BuildLineGeometry(static_cast<uint8_t*>(instruction.vertexDest), *record.parameters, record.toBuildSpace, record.toWorld,
            record.positions->points.data(), record.pointCount, record.loop);
    // Released even when there was no destination to write to, otherwise the blocks would leak and
    // later writers would keep copying them. If the renderer has let go in the meantime, this is
    // the last reference and deletes the block.
    record.positions->Release();
    record.parameters->Release();
    record.positions = nullptr;
    record.parameters = nullptr;
}

// Stands in for the build job in main-thread mode. It leaves the records untouched, because
// RunLineGeometryOnMainThread still needs them and releases their references.
void SkipLineGeometryJob(void*, unsigned) {}

// Waits for the scheduled placeholder jobs, then builds the lines one after another on the calling
// thread.
void RunLineGeometryOnMainThread(const JobFence& fence)
{
    SyncFence(fence);
    for (int i = 0; i < s_PreparingLines->count; ++i)
        LineGeometryJob(nullptr, unsigned(i));
}

// Valid only for nodes whose draw data was set by SetLineNodeDraw; the cast is unchecked.
const LineNodeData& LineNodeOf(const RenderNodeQueue& queue, int nodeIndex)
{
    return *static_cast<const LineNodeData*>(queue.nodes[size_t(nodeIndex)].drawData);
}

// The frame and vertex address take part too, so a reused chunk index does not pass for the same
// chunk.
bool SameChunk(const DynamicVBOChunkHandle& a, const DynamicVBOChunkHandle& b)
{
    return a.chunkIndex == b.chunkIndex && a.frame == b.frame && a.vertexAddress == b.vertexAddress;
}

// Each line is a strip of its own; consecutive lines of one chunk and stride share a call.
int DrawLineNodes(GfxDevice& device, const RenderNodeQueue& queue, const RenderNodeBatch& batch, uint32_t channels)
{
    DynamicVBO* vbo = device.GetDynamicVBOIfAny();
    if (vbo == nullptr || batch.count <= 0)
        return 0;
    // The vertices are drawn under an identity world matrix, so they must already be in world
    // space; the toWorld matrix given to the build serves that.
    device.SetWorldMatrixAndType(Matrix4x4f::identity, 0);
    std::vector<DynamicVBODrawRange> ranges;
    ranges.reserve(size_t(batch.count));
    const LineNodeData* first = nullptr;
    int draws = 0;
    // Submits the ranges gathered so far as one call and starts a new group. `first` stands for
    // the group: its chunk and lighting flag hold for every range in it.
    const auto flush = [&] {
        if (first != nullptr && !ranges.empty())
        {
            const uint32_t present = first->lightingData ? kLitLineChannels : kLineChannels;
            vbo->DrawChunk(first->geometryChunk, channels, present, GetInterleavedVertexDeclaration(device, present), ranges.data(), int(ranges.size()));
            ++draws;
        }
        ranges.clear();
        first = nullptr;
    };
    for (int i = 0; i < batch.count; ++i)
    {
        const LineNodeData& line = LineNodeOf(queue, batch.items[i].nodeIndex);
        if (line.vertexCount <= 0)
            continue;
        // A group ends where the chunk or the vertex layout changes. Four nodes that are plain in
        // chunk A, plain in A, lit in A and lit in B give three calls.
        if (first != nullptr && (!SameChunk(first->geometryChunk, line.geometryChunk) || first->lightingData != line.lightingData))
            flush();
        if (first == nullptr)
            first = &line;
        const uint32_t stride = line.lightingData ? uint32_t(sizeof(LitLineVertex)) : uint32_t(sizeof(LineVertex));
        ranges.push_back(DynamicVBODrawRange {stride, line.vertexByteOffset, uint32_t(line.vertexCount), 0, 0, 0});
    }
    // The last group has no following node to end it.
    flush();
    return draws;
}

int DrawLineNode(GfxDevice& device, const RenderNodeQueue& queue, int nodeIndex, uint32_t channels, int subIndex)
{
    return DrawNodeAsBatchOfOne<&DrawLineNodes>(device, queue, nodeIndex, channels, subIndex);
}

// The node's draw reads the line's range of this camera's chunk from `memory`.
void SetLineNodeDraw(const LineRenderer& line, RenderNode& node, void* memory)
{
    // Placed in memory owned by the caller's node allocator, which is why the node gets no cleanup
    // function.
    LineNodeData* data = new (memory) LineNodeData();
    line.FillLineNodeData(*data);
    node.drawData = data;
    node.draw.single = &DrawLineNode;
    node.draw.multi = &DrawLineNodes;
    node.draw.cleanup = nullptr;
    node.draw.batchWords[0] = kRenderNodeBatchable;
    // Lit and plain lines get different words, in step with the split DrawLineNodes makes on the
    // same flag.
    node.draw.batchWords[1] = line.GetGeometryHasLightingData() ? 1u : 0u;
}

// Gives null for an empty entry or another renderer type, so callers can use the result as both
// type check and cast.
const LineRenderer* LineOfEntry(const SceneNode& entry)
{
    return entry.renderer != nullptr && entry.renderer->GetRendererType() == kRendererLine ? static_cast<const LineRenderer*>(entry.renderer)
                                                                                           : nullptr;
}

// The cull callback. Strips depend on the view, so the visible lines are built again for each
// camera that culls them.
void PrepareVisibleLines(Renderer* const* renderers, int count, const Camera& camera)
{
    PrepareLineGeometry(renderers, count, camera.GetWorldToCameraMatrix());
}

// The transform-change callback of the line type: bounds and matrices from the points.
void UpdateLineTransformInfo(Renderer& renderer)
{
    renderer.UpdateTransformInfo();
}

GenericPropertyBinding* s_LineAnimationBinding = nullptr;

float GetLineWidthMultiplier(Object& target)
{
    return static_cast<LineRenderer&>(target).GetParameters().widthMultiplier;
}

// GetParametersWritable also marks the transform info dirty, so the padding of the bounds follows
// an animated width.
void SetLineWidthMultiplier(Object& target, float value)
{
    // Made private first: a geometry job may hold the settings.
    static_cast<LineRenderer&>(target).GetParametersWritable().widthMultiplier = value;
}

void InitializeLineRendererClass()
{
    // Data that stores the flag under the old name is still read into m_UseWorldSpace.
    RegisterRenamedField("LineRenderer", "m_WorldSpace", "m_UseWorldSpace");
    GetRendererUpdateManager().RegisterRendererType(kRendererLine, &UpdateLineTransformInfo);
    RegisterRendererTypeCullCallback(kRendererLine, &PrepareVisibleLines);
    RegisterMainThreadRenderNodeExtractor(kRendererLine, &PrepareLineRenderNodes);
    RegisterRenderNodeExtractor(kRendererLine, nullptr, &PrepareLineRenderNodesIfReady, nullptr, nullptr);
    RegisterLineRendererInternalCalls();
    // The binding exists only when the animation module is present, and the null check keeps a
    // second call from replacing a registered one.
    if (IAnimation* animation = GetIAnimation(); animation != nullptr && s_LineAnimationBinding == nullptr)
    {
        s_LineAnimationBinding = new GenericPropertyBinding();
        s_LineAnimationBinding->Register("m_Parameters.widthMultiplier", &PlainTypes::Float, &GetLineWidthMultiplier, &SetLineWidthMultiplier);
        animation->RegisterIAnimationBinding(TypeOf<LineRenderer>(), kBindLineRendererProperties, s_LineAnimationBinding);
    }
}

void CleanupLineRendererClass()
{
    // The update manager can already be gone at shutdown, so it is asked for by pointer first.
    if (GetRendererUpdateManagerPtr() != nullptr)
        GetRendererUpdateManager().UnregisterRendererType(kRendererLine);
    RegisterRendererTypeCullCallback(kRendererLine, nullptr);
    RegisterMainThreadRenderNodeExtractor(kRendererLine, nullptr);
    RegisterRenderNodeExtractor(kRendererLine, nullptr, nullptr, nullptr, nullptr);
    delete s_LineAnimationBinding;
    s_LineAnimationBinding = nullptr;
}

}

// The thread that drops the last reference deletes the block. Acquire-release ordering makes the
// other holders' accesses complete before the delete.
void SharedLinePositions::Release()
{
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

// Leaves `to` with capacity requested for exactly the points, or with no storage for an empty
// list. The copy is finished before the swap, so `from` and `to` may be the same array, as they
// are in Transfer.
void SharedLinePositions::CopyExactly(const dynamic_array<Vector3f>& from, dynamic_array<Vector3f>& to)
{
    dynamic_array<Vector3f> copy(kMemDynamicArray);
    if (!from.empty())
    {
        copy.reserve(from.size());
        copy.assign(from.begin(), from.end());
    }
    to.swap(copy);
}

// Copy-on-write: a count of 1 means the caller is the sole holder and may write in place.
// Otherwise the caller's pointer moves to a fresh copy and the other holders keep the old points,
// so references taken into the array before this call must not be used after it.
void SharedLinePositions::MakeUnique(SharedLinePositions*& positions)
{
    if (positions->refCount.load(std::memory_order_acquire) == 1)
        return;
    SharedLinePositions* copy = new SharedLinePositions();
    CopyExactly(positions->points, copy->points);
    positions->Release();
    positions = copy;
}

// Writes in place, so the block must be private: the constructor passes a new one and Reset calls
// MakeUnique first.
void ResetLineParameters(LineParameters& parameters)
{
    parameters.widthMultiplier = 1.0f;
    parameters.widthCurve.RemoveKeys(0, parameters.widthCurve.GetKeyCount());
    parameters.widthCurve.AddKeySmoothed(0.0f, 1.0f);
    parameters.colorGradient = Gradient();
    parameters.numCornerVertices = 0;
    parameters.numCapVertices = 0;
    parameters.alignment = 0;
    parameters.textureMode = 0;
    parameters.generateLightingData = false;
}

// Must agree with what BuildLineGeometry writes, because the buffer range and the draw are both
// sized by it. Pass the stored point count, without the closing point, which is added here.
uint32_t LineVertexCount(const LineParameters& parameters, int pointCount, bool loop)
{
    if (pointCount < 2)
        return 0;
    const int n = pointCount + (loop ? 1 : 0);
    // Joints are the places where two segments meet: the inner points of an open line, or one per
    // point of a loop. With 2 corner vertices, 3 open points give n = 3, 1 joint and 6 + 4 = 10
    // vertices; looped they give n = 4, 3 joints and 8 + 12 = 20.
    const int joints = n - 2 + (loop ? 1 : 0);
    const int corners = std::max(parameters.numCornerVertices, 0);
    uint32_t vertices = uint32_t(2 * n + 2 * corners * joints);
    // A loop has no ends to cap. One cap vertex on an open line adds 4 + 8 = 12 vertices, and zero
    // adds none.
    if (parameters.numCapVertices >= 1 && !loop)
        vertices += uint32_t(4 * parameters.numCapVertices + 8);
    return vertices;
}

// Gives the matrix from the line's points to the space the strip is built in, and the one from
// there to world space. The second branch reads the world matrix and bounds, so
// UpdateTransformInfo must have run since the last change.
void ComputeLineBuildMatrices(const LineRenderer& renderer, const Matrix4x4f& view, const Matrix4x4f& viewInverse, Matrix4x4f& toBuild,
    Matrix4x4f& toWorld)
{
    const RendererTransformInfo& info = renderer.GetTransformInfo();
    if (renderer.GetParameters().alignment == 0)
    {
        // Built in camera space, where the eye is the origin the strip turns to.
        toBuild = view;
        toWorld = viewInverse;
    }
    else
    {
        const Vector3f c[3] = {info.worldMatrix.GetAxisX(), info.worldMatrix.GetAxisY(), info.worldMatrix.GetAxisZ()};
        const Vector3f& e = info.worldAABB.m_Extent;
        // The build origin is moved along the transform's Z axis by 1 plus the largest extent.
        // With identity axes and extents (2, 1, 0) it lies at (0, 0, 3), so a point at the world
        // origin becomes (0, 0, -3) and toWorld brings it back.
        const Vector3f origin = c[2] * (1.0f + std::max(e.x, std::max(e.y, e.z)));
        toWorld = Matrix4x4f::identity;
        for (int axis = 0; axis < 3; ++axis)
            for (int r = 0; r < 3; ++r)
                toWorld.Get(r, axis) = c[axis][r];
        for (int r = 0; r < 3; ++r)
            toWorld.Get(r, 3) = origin[r];
        // The inverse of the axes, a pseudo-inverse collapsing vanishing axes when nearly
        // singular, and all zero without usable axes: every point then goes to the origin.
        Vector3f inverse[3];
        SafeInverse3x3(c, inverse);
        toBuild = Matrix4x4f::identity;
        for (int col = 0; col < 3; ++col)
            for (int r = 0; r < 3; ++r)
                toBuild.Get(r, col) = inverse[col][r];
        // Undoes the translation of toWorld: the inverse of "axes, then origin" moves by minus the
        // origin expressed in those axes.
        const Vector3f shift = -(inverse[0] * origin.x + inverse[1] * origin.y + inverse[2] * origin.z);
        for (int r = 0; r < 3; ++r)
            toBuild.Get(r, 3) = shift[r];
    }
    // Local points need the object's world matrix first; it stands on the right, so it is applied
    // before the step into build space. World-space points skip it.
    if (!renderer.GetUseWorldSpace())
        toBuild = toBuild * info.worldMatrix;
}

// Every entry must be a LineRenderer, as the cast below is unchecked. On return the jobs are
// finished and each line of two or more points knows its range, unless there was no device or no
// memory.
void PrepareLineGeometry(Renderer* const* renderers, int count, const Matrix4x4f& view)
{
    if (!IsGfxDevice() || count <= 0)
        return;
    Matrix4x4f viewInverse;
    InvertAffine(view, viewInverse);
    ScheduledLines scheduled(count);
    // Taken before any reference is added, so a failed allocation can return with nothing to undo.
    LineJobData* data = scheduled.Usable() ? AllocateLineJobData(count) : nullptr;
    if (data == nullptr)
        return;
    uint32_t running = 0;
    for (int i = 0; i < count; ++i)
    {
        LineRenderer& line = static_cast<LineRenderer&>(*renderers[i]);
        if (line.GetPositionsCount() < 2)
            continue;
        // Indexed by the number accepted, not by `i`, so skipped lines leave no gaps. If the
        // second of three lines has one point, the first and third get indices 0 and 1 in the
        // records, the instructions and `scheduled` alike.
        LineJobRecord& record = *new (&data->records[data->count]) LineJobRecord();
        record.positions = line.GetSharedPositions();
        record.parameters = line.GetSharedParameters();
        // Keeps both blocks alive and unchanged for the job: with a second holder, any writer that
        // makes its block unique gets a copy.
        record.positions->AddRef();
        record.parameters->AddRef();
        record.loop = line.GetLoop();
        // The closing point is added for the build here, while LineVertexCount below gets the
        // stored count and adds it itself.
        record.pointCount = line.GetPositionsCount() + (record.loop ? 1 : 0);
        ComputeLineBuildMatrices(line, view, viewInverse, record.toBuildSpace, record.toWorld);
        const bool lighting = record.parameters->generateLightingData;
        GeometryJobInstruction& instruction = *new (&data->instructions[data->count]) GeometryJobInstruction();
        instruction.vertexCount = LineVertexCount(*record.parameters, line.GetPositionsCount(), record.loop);
        instruction.indexCount = 0;
        instruction.vertexStride = lighting ? uint32_t(sizeof(LitLineVertex)) : uint32_t(sizeof(LineVertex));
        instruction.indexSize = 2;
        // Lines lie back to back, each from a multiple of its own stride, as the device cuts them.
        const uint32_t at = (running + instruction.vertexStride - 1) / instruction.vertexStride * instruction.vertexStride;
        running = at + instruction.vertexStride * instruction.vertexCount;
        // The chunk is unknown until the jobs are scheduled, so the line holds an empty handle for
        // now. The offset is kept on the renderer and read back by the last loop.
        line.SetPreparedGeometry(DynamicVBOChunkHandle(), at, lighting);
        ++data->count;
        scheduled.Push(&line);
    }
    if (data->count == 0)
    {
        FreeLineJobData(data);
        return;
    }
    GfxDevice& device = GetGfxDevice();
    GeometryJobState& jobs = LineGeometryJobs();
    DynamicVBOChunkHandle chunk;
    // Set before scheduling, since a job may start at once and finds its data through this
    // pointer.
    s_PreparingLines = data;
    if (s_LineGeometryOnMainThread)
        jobs.ScheduleGeometryJobs(
            device, &SkipLineGeometryJob, nullptr, &RunLineGeometryOnMainThread, data->instructions, data->count, kLineTopologyStrip, &chunk);
    else
        jobs.ScheduleGeometryJobs(device, &LineGeometryJob, nullptr, nullptr, data->instructions, data->count, kLineTopologyStrip, &chunk);
    // The frame's other dynamic geometry shares the buffer: the chunk is complete and released
    // before anything else asks for one.
    jobs.FinishGeometryJobBatch(device);
    // Cleared and freed only after the batch has finished, because the jobs read the block.
    s_PreparingLines = nullptr;
    FreeLineJobData(data);
    for (int i = 0; i < scheduled.Count(); ++i)
        scheduled[i]->SetPreparedGeometry(chunk, scheduled[i]->GetVertexByteOffset(), scheduled[i]->GetGeometryHasLightingData());
}

// Main-thread extraction of one list entry; returns the node's index, or -1 when there is none. A
// list without scene nodes holds intermediate renderers, which are filled with the culling flag
// left off.
int PrepareLineRenderNodes(RenderNodeQueue& queue, const SceneNodeListView& list, int index)
{
    if (list.nodes == nullptr)
    {
        IntermediateRenderer* renderer = list.intermediate[index].renderer;
        return renderer != nullptr ? FillRenderNode(queue, *renderer, 0.0f) : -1;
    }
    const SceneNode& entry = list.nodes[index];
    const LineRenderer* line = LineOfEntry(entry);
    // A line of fewer than two points makes no node (FillRenderNode asks).
    if (line == nullptr || (entry.flags & SceneNode::kRemovedWhileLocked) != 0)
        return -1;
    // Tells SetRenderNodeDraw that culling has built this line, so it does not prepare the
    // geometry a second time.
    s_FillingCulledLineNodes = true;
    const int node = FillRenderNode(queue, *entry.renderer, 0.0f);
    s_FillingCulledLineNodes = false;
    return node;
}

// The job counterpart of PrepareLineRenderNodes. It attaches the draw directly instead of through
// SetRenderNodeDraw, so it never starts a preparation and relies on the one done by culling.
void PrepareLineRenderNodesIfReady(RenderNodeJobContext& context, int list, int index, void*)
{
    const SceneNode* found = JobExtractionNode(context, list, index);
    if (found == nullptr)
        return;
    const LineRenderer* line = LineOfEntry(*found);
    if (line == nullptr || !line->EmitsRenderNode())
        return;
    Renderer& renderer = *found->renderer;
    // A material that still has to load or build is the main thread's.
    if (!AreMaterialsReady(renderer))
    {
        // Decided before a node is appended, so a deferred line does not leave a half-filled node
        // behind.
        DeferToMainThread(context, list, index);
        return;
    }
    RenderNode& node = context.AppendNode();
    FillNodeBase(renderer, 0.0f, node);
    FillNodeLighting(renderer, node.worldAABB, context.lightProbes, nullptr, node);
    FillNodeMaterialsLoaded(renderer, context.pages, node);
    // Brings the next allocation to a 16-byte boundary, for example from 40 used bytes to 48. The
    // minimum keeps the count from passing the page's end.
    context.pages.usedBytes = std::min(context.pages.pageSize, (context.pages.usedBytes + 15) & ~size_t(15));
    SetLineNodeDraw(*line, node, context.pages.Allocate(sizeof(LineNodeData)));
}

// Null until the class is initialised with an animation module present, and again after cleanup.
const GenericPropertyBinding* GetLineRendererAnimationBinding()
{
    return s_LineAnimationBinding;
}

void SetLineGeometryOnMainThread(bool mainThread)
{
    s_LineGeometryOnMainThread = mainThread;
}

void LineRenderer::RegisterClass()
{
    ObjectClassOptions options;
    options.initializeClass = &InitializeLineRendererClass;
    options.cleanupClass = &CleanupLineRendererClass;
    RegisterObjectClass<LineRenderer>(kClassID, "LineRenderer", options);
}

LineRenderer::LineRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererLine)
    , m_UseWorldSpace(true)
    , m_Loop(false)
    , m_Parameters(nullptr)
    , m_Positions(nullptr)
    , m_VertexByteOffset(0)
    , m_GeometryHasLightingData(false)
{
    // Held until both blocks are made: a throw on the way frees what was made (the language
    // destroys the renderer base).
    std::unique_ptr<LineParameters> parameters(new LineParameters());
    // The settings start at their defaults, while the point list stays empty until Reset or
    // loading fills it.
    ResetLineParameters(*parameters);
    std::unique_ptr<SharedLinePositions> positions(new SharedLinePositions());
    m_Parameters = parameters.release();
    m_Positions = positions.release();
    m_Flags &= ~(uint32_t(kMotionVectorsMask) | kReflectionProbeMask | kLightProbeMask);
}

LineRenderer::~LineRenderer()
{
    // Released rather than deleted, as a geometry job may still hold a reference.
    m_Parameters->Release();
    m_Positions->Release();
}

void LineRenderer::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // Loading writes the fields without going through the setters, so the bounds have to be queued
    // for an update here.
    MarkTransformInfoDirty();
}

void LineRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    LineParameters& parameters = GetParametersWritable();
    // Written as a comparison so that NaN, which fails it, becomes 0 just as a negative width
    // does.
    parameters.widthMultiplier = parameters.widthMultiplier > 0.0f ? parameters.widthMultiplier : 0.0f;
    // Bounds the vertex count that LineVertexCount derives from these: 120 becomes 90 and -3
    // becomes 0.
    parameters.numCornerVertices = std::clamp(parameters.numCornerVertices, 0, kLineMaxSmoothingVertices);
    parameters.numCapVertices = std::clamp(parameters.numCapVertices, 0, kLineMaxSmoothingVertices);
}

void LineRenderer::Reset()
{
    Super::Reset();
    m_UseWorldSpace = true;
    m_Loop = false;
    SharedLinePositions::MakeUnique(m_Positions);
    // The old storage is given up so that the two default points take just their own room.
    m_Positions->points.clear_dealloc();
    m_Positions->points.reserve(2);
    m_Positions->points.push_back(Vector3f(0, 0, 0));
    m_Positions->points.push_back(Vector3f(0, 0, 1));
    LineParameters::MakeUnique(m_Parameters);
    ResetLineParameters(*m_Parameters);
    MarkTransformInfoDirty();
}

// Queues the line for UpdateTransformInfo. Outside a scene nothing is queued.
void LineRenderer::MarkTransformInfoDirty()
{
    if (GetSceneHandle() != -1 && GetRendererUpdateManagerPtr() != nullptr)
        GetRendererUpdateManager().DirtyTransform(*this);
}

// Added points start at (0, 0, 0), so growing from 3 to 5 leaves two at the origin, which also
// count towards the bounds until they are set.
void LineRenderer::SetPositionsCount(int count)
{
    if (count < 0)
    {
        LogString("LineRenderer.SetPositionsCount: Vertex count can't be set to negative value!", 0, __FILE__, __LINE__, kLogModeError,
            GetInstanceID());
        count = 0;
    }
    SharedLinePositions::MakeUnique(m_Positions);
    m_Positions->points.resize_initialized(size_t(count), Vector3f(0, 0, 0), size_t(count) > m_Positions->points.capacity());
    MarkTransformInfoDirty();
}

void LineRenderer::SetPosition(int index, const Vector3f& position)
{
    SharedLinePositions::MakeUnique(m_Positions);
    if (index >= 0 && index < GetPositionsCount())
        m_Positions->points[size_t(index)] = position;
    else
        LogString("LineRenderer.SetPosition index out of bounds!", 0, __FILE__, __LINE__, kLogModeError, GetInstanceID());
    MarkTransformInfoDirty();
}

// An index out of range gives the zero vector without a message, unlike SetPosition, which logs an
// error.
Vector3f LineRenderer::GetPosition(int index) const
{
    return index >= 0 && index < GetPositionsCount() ? m_Positions->points[size_t(index)] : Vector3f(0, 0, 0);
}

void LineRenderer::SetUseWorldSpace(bool value)
{
    m_UseWorldSpace = value;
    MarkTransformInfoDirty();
}

// The closing segment runs between two points already in the box, so the bounds need no update
// here.
void LineRenderer::SetLoop(bool value)
{
    m_Loop = value;
}

// The way to change settings: it makes the block private and queues the bounds update before the
// caller writes. The reference should not be kept, since a later call may replace the block.
LineParameters& LineRenderer::GetParametersWritable()
{
    LineParameters::MakeUnique(m_Parameters);
    MarkTransformInfoDirty();
    return *m_Parameters;
}

void LineRenderer::SetPreparedGeometry(const DynamicVBOChunkHandle& chunk, uint32_t byteOffset, bool lighting)
{
    m_GeometryChunk = chunk;
    m_VertexByteOffset = byteOffset;
    m_GeometryHasLightingData = lighting;
}

// Chunk, offset and layout come from the last preparation, but the vertex count is worked out from
// the current points and settings. They describe the same strip only while those stay as they were
// when it was built.
void LineRenderer::FillLineNodeData(LineNodeData& out) const
{
    out.geometryChunk = m_GeometryChunk;
    out.vertexByteOffset = m_VertexByteOffset;
    out.lightingData = m_GeometryHasLightingData;
    out.vertexCount = int32_t(LineVertexCount(*m_Parameters, GetPositionsCount(), m_Loop));
}

void LineRenderer::UpdateTransformInfo()
{
    Transform* transform = GetLiveTransform();
    // Without a live transform the previous bounds and matrices stay in place.
    if (transform == nullptr)
        return;
    const Matrix4x4f world = transform->GetLocalToWorldMatrix();
    RendererTransformInfo& info = m_TransformInfo;
    // The previous matrix moves once per pass, however often the line is updated in it; on
    // entering the scene it is the current one.
    const int32_t passStamp = GetRendererUpdateManager().GetStamp();
    if (info.stamp != passStamp)
    {
        info.previousWorldMatrix = info.stamp == -1 ? world : info.worldMatrix;
        info.stamp = passStamp;
    }
    info.hasPrevious = true;
    info.worldMatrix = world;
    info.transformType = transform->GetWorldScaleType();
    const dynamic_array<Vector3f>& points = m_Positions->points;
    if (points.empty())
    {
        // Never drawn: a box of no size at the transform.
        info.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        info.worldAABB = AABB(world.GetPosition(), Vector3f(0, 0, 0));
    }
    else
    {
        // Opposite infinities let the first point set both corners without a special case.
        const float infinity = std::numeric_limits<float>::infinity();
        Vector3f low(infinity, infinity, infinity), high(-infinity, -infinity, -infinity);
        for (const Vector3f& p : points)
        {
            low = Vector3f(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = Vector3f(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
        // The width curve is not consulted: the multiplier alone pads the box.
        const float pad = m_Parameters->widthMultiplier * 0.5f;
        // Centre and half-size from the corners, padded by half the width on each axis. Points (0,
        // 0, 0) and (0, 0, 1) with multiplier 1 give centre (0, 0, 0.5) and extents (0.5, 0.5, 1).
        const AABB box((low + high) * 0.5f, (high - low) * 0.5f + Vector3f(pad, pad, pad));
        // The box is in the space of the points; the other one is derived through the matrix,
        // which depends on m_UseWorldSpace.
        if (m_UseWorldSpace)
        {
            info.worldAABB = box;
            TransformAABB(box, transform->GetWorldToLocalMatrix(), info.localAABB);
        }
        else
        {
            info.localAABB = box;
            TransformAABB(box, world, info.worldAABB);
        }
    }
    // The scene keeps its own copy of the world box, which has to follow this one while the line
    // is in a scene.
    if (m_SceneHandle != -1)
        GetGlobalIntermediateRenderers().GetBounds(m_SceneHandle) = info.worldAABB;
}

void LineRenderer::SetRenderNodeDraw(RenderNodeQueue& queue, int nodeIndex)
{
    // A node filled for this line alone (a command buffer's draw) has had no culling build its
    // geometry: it is built here for the current camera, or in world space without one.
    if (!s_FillingCulledLineNodes)
    {
        const Camera* camera = GetRenderManager().GetCurrentCamera();
        Renderer* self = this;
        // Comes before SetLineNodeDraw, which copies the chunk and offset this call stores on the
        // line.
        PrepareLineGeometry(&self, 1, camera != nullptr ? camera->GetWorldToCameraMatrix() : Matrix4x4f::identity);
    }
    SetLineNodeDraw(*this, queue.nodes[size_t(nodeIndex)], queue.AllocateNodeData(sizeof(LineNodeData)));
}

template<class TransferFunction>
void LineRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    constexpr bool kReading = TransferFunction::kKind == TransferKind::kCheckedRead || TransferFunction::kKind == TransferKind::kBinaryRead;
    if constexpr (kReading)
    {
        // Reading writes into both blocks, so they are made private first; a job that holds the
        // old ones keeps them unchanged. Writing out needs no copy.
        SharedLinePositions::MakeUnique(m_Positions);
        LineParameters::MakeUnique(m_Parameters);
    }
    transfer.Transfer(m_Positions->points, "m_Positions");
    // Read points take exactly their room, however much the list had or grew by.
    if constexpr (kReading)
    {
        if (m_Positions->points.capacity() != m_Positions->points.size())
            SharedLinePositions::CopyExactly(m_Positions->points, m_Positions->points);
    }
    transfer.Align();
    // The order of these calls is the stored layout, so moving one changes the format.
    transfer.Transfer(*m_Parameters, "m_Parameters");
    transfer.Transfer(m_UseWorldSpace, "m_UseWorldSpace");
    transfer.Transfer(m_Loop, "m_Loop");
}
