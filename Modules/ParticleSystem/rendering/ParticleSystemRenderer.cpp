/*
 * Turns the particles and trails of a camera's visible renderers into vertex and index data, and
 * later draws ranges of it. The cull callback applies late transform changes, then
 * PrepareParticleGeometry runs one job batch for trails and one for particles, leaving counts,
 * offsets and the chunk handle in each renderer's prepared geometry. Node extraction copies that
 * into a render node, so it has to follow preparation, and the draw functions gather a batch of
 * nodes into ranges. The jobs find their data through file-level pointers, so one preparation runs
 * at a time and waits for its jobs. The renderer class keeps settings, cached meshes and bounds,
 * and a zero streamLayoutKey makes the next preparation rebuild the vertex format.
 */
#include "Modules/ParticleSystem/rendering/ParticleSystemRenderer.h"
#include "Modules/ParticleSystem/ParticleTransformTracking.h"

#include "Modules/ParticleSystem/ActiveParticleSystems.h"
#include "Modules/ParticleSystem/rendering/ParticleGeometry.h"
#include "Modules/ParticleSystem/rendering/ParticleMeshGeometry.h"
#include "Modules/ParticleSystem/modules/ParticleSheetModule.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleArrays.h"
#include "Modules/ParticleSystem/modules/ParticleModules.h"
#include "Modules/ParticleSystem/rendering/ParticleTrailGeometry.h"
#include "Modules/ParticleSystem/rendering/ParticleVertexStreams.h"
#include "Runtime/2D/SpriteDrawing.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/GfxDevice/GeometryJobs.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/renderer/RendererScene.h"
#include "Runtime/Graphics/renderer/RendererUpdateManager.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/ValueTypeTransfers.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

IMPLEMENT_OBJECT_CLASS(ParticleSystemRenderer)
IMPLEMENT_OBJECT_SERIALIZE(ParticleSystemRenderer)

namespace
{
// Billboard geometry is drawn in pieces that 16-bit indices reach.
constexpr uint32_t kMaxQuadsPerDraw = 16384;

// What a render node carries to the draw: this frame's prepared geometry and the render mode.
struct ParticleRenderRecord
{
    // Held by value, so preparing the renderer again for another camera leaves the counts and
    // offsets of an already filled node as they were.
    PreparedParticleGeometry prepared;
    uint32_t renderMode;
    int32_t maskInteraction;
};

// Built at first use and shared by the trail batch and the particle batch; the first is finished
// before the second is scheduled.
GeometryJobState& ParticleGeometryJobs()
{
    static GeometryJobState state(kMemParticles);
    return state;
}

// The job's side of one geometry instruction, found at the same index. A default-constructed
// record, with null particles, stands for the shared quad indices.
struct ParticleJobRecord
{
    ParticleRenderConstants constants;
    ParticleRendererSettings settings;
    // Carries a reference taken when the record is queued; the job gives it back on both of its
    // paths, with or without memory to write to.
    const ParticleBuffer* particles = nullptr;
    // This and the module block point into the particle system itself. They stay usable because
    // preparation does not return before its jobs are done.
    const UVModule* uv = nullptr;
    const ParticleSystemModuleBlock* modules = nullptr;
    // Render mode 4: the meshes and what the particles take of them.
    bool isMesh = false;
    ParticleMeshDrawInfo mesh;
};

// Two arrays read in parallel: instructions[i] belongs to records[i]. Jobs hold references into
// both, so nothing may be appended once they are scheduled.
struct ParticleJobData
{
    std::vector<GeometryJobInstruction> instructions;
    std::vector<ParticleJobRecord> records;
};

// The preparation running now: the jobs get the descriptor array, and it waits for them.
ParticleJobData* s_PreparingJobData = nullptr;

// Writes one instruction's geometry, on a job thread or from the main-thread loop. It touches just
// the instruction and record of its own index, which lets the indices run side by side.
void ParticleGeometryJob(void*, unsigned index)
{
    ParticleJobData& data = *s_PreparingJobData;
    GeometryJobInstruction& instruction = data.instructions[index];
    ParticleJobRecord& record = data.records[index];
    // A null vertex destination has two causes: the shared index piece, which has no vertices, or
    // a renderer that got no memory. The record's particles pointer tells them apart.
    if (instruction.vertexDest == nullptr)
    {
        // The shared quad indices.
        if (instruction.indexDest != nullptr && record.particles == nullptr)
            WriteParticleQuadIndices(static_cast<uint16_t*>(instruction.indexDest), instruction.indexCount);
        // Given no room in the buffer, a renderer's job still lets go of its particles.
        if (record.particles != nullptr)
            const_cast<ParticleBuffer*>(record.particles)->Release();
        ReleaseMeshParticleDraw(record.mesh);
        return;
    }
    const ParticleBuffer& particles = *record.particles;
    ParticleScratchArrays scratch;
    // Room for sheet animation and for sorting is requested only when the uv module animates or a
    // sort mode is set.
    AllocateParticleScratch(scratch, uint32_t(particles.Count()), record.uv->AnimationInUse(), record.settings.m_SortMode != 0);
    // Runs before either writer, since both take the constants and the scratch arrays it is given
    // here.
    ComputeParticleRenderConstants(*record.uv, scratch, particles, record.constants, record.settings, record.modules);
    if (record.isMesh)
    {
        // Vertex memory can be there without index memory. Then nothing is written, but the mesh
        // data, the scratch and the particle reference below are still released.
        if (instruction.indexDest != nullptr)
        {
            // One mesh and several meshes have separate writers with the same signature, so the
            // choice is made once per renderer instead of per particle.
            const auto writer = record.mesh.meshCount > 1 ? &WriteMeshParticlesMulti : &WriteMeshParticles;
            writer(record.mesh, record.constants, record.settings, *record.uv, particles, scratch, static_cast<uint8_t*>(instruction.vertexDest),
                instruction.indexDest, record.modules);
        }
        ReleaseMeshParticleDraw(record.mesh);
    }
    else
        WriteParticleBillboards(static_cast<uint8_t*>(instruction.vertexDest), record.constants, record.settings, *record.uv, particles, scratch);
    FreeParticleScratch(scratch);
    // The particle system holds its own reference: the job's is never the last.
    const_cast<ParticleBuffer&>(particles).Release();
}

// When set, the scheduled jobs are empty and a callback writes the geometry on the main thread.
// Memory, fences and offsets take the same path in both modes.
bool s_GeometryOnMainThread = false;

// As with the particle data, instruction i and record i describe the same strip.
struct TrailJobData
{
    std::vector<GeometryJobInstruction> instructions;
    std::vector<TrailJobRecord> records;
};

// The trail preparation running now; it waits for its jobs before it returns.
TrailJobData* s_PreparingTrails = nullptr;

// Without vertex memory the strip is left out, but the reference is still released, so each
// AddReference in PrepareTrails has its match.
void ParticleTrailJob(void*, unsigned index)
{
    const GeometryJobInstruction& instruction = s_PreparingTrails->instructions[index];
    const TrailJobRecord& record = s_PreparingTrails->records[index];
    if (instruction.vertexDest != nullptr)
        WriteParticleTrails(static_cast<uint8_t*>(instruction.vertexDest), instruction.vertexCount, record);
    // The particle system holds its own reference: the job's is never the last.
    const_cast<ParticleBuffer*>(record.particles)->Release();
}

// Stands in for the real job in main-thread mode, so that scheduling still goes through the same
// call.
void SkipTrailJob(void*, unsigned) {}

void RunTrailGeometryOnMainThread(const JobFence& fence)
{
    // The wait comes before the loop, so the scheduled empty jobs are over when the real work
    // starts here.
    SyncFence(fence);
    for (size_t i = 0; i < s_PreparingTrails->instructions.size(); ++i)
        ParticleTrailJob(nullptr, unsigned(i));
}

// The trails of the renderers whose systems record them, one strip each in one chunk.
void PrepareTrails(ParticleSystemRenderer* const* renderers, int count, const Matrix4x4f& viewMatrix, GfxDevice& device, GeometryJobState& jobs)
{
    // Can live on the stack because the batch is finished before this function returns; no job is
    // left holding a pointer to it.
    TrailJobData data;
    std::vector<ParticleSystemRenderer*> listed;
    // Byte position in the chunk where the last strip placed so far ends.
    uint32_t running = 0;
    // The same for all the renderers of this camera, so it is inverted once before the loop and
    // copied into each record.
    const Matrix4x4f viewInverse = [&] {
        Matrix4x4f out;
        InvertAffine(viewMatrix, out);
        return out;
    }();
    for (int i = 0; i < count; ++i)
    {
        ParticleSystemRenderer& renderer = *renderers[i];
        PreparedParticleGeometry& prepared = renderer.GetPrepared();
        // Cleared ahead of every early continue: a renderer that drops out below must not draw the
        // range it had for an earlier camera.
        prepared.trailVertexCount = 0;
        ParticleSystem* system = renderer.GetParticleSystem();
        const ParticleRendererSettings& settings = renderer.GetRenderSettings();
        // Render mode none still draws trails; mesh particles without a usable first mesh
        // draw neither particles nor trails.
        if (system == nullptr)
            continue;
        const Mesh* firstMesh = settings.m_CachedMeshes[0];
        if (settings.m_RenderMode == ParticleSystemRenderer::kRenderMesh && (firstMesh == nullptr || firstMesh->GetVertexCount() == 0))
            continue;
        const TrailModule& trail = system->GetModules().trail;
        ParticleBuffer& particles = system->GetParticles();
        // The strip's vertex count is fixed here, before any job runs, because the memory is laid
        // out from it. Zero leaves the renderer out of the batch.
        const uint32_t budget = TrailVertexBudget(trail, particles);
        if (budget == 0)
            continue;
        const bool worldSimulation = system->GetSettings().moveWithTransform == kSimulationSpaceWorld;
        TrailJobRecord record;
        record.particles = &particles;
        record.trail = &trail;
        record.modules = &system->GetModules();
        // True for per-particle trails kept in world space while the particles are simulated in
        // another space. Points and particles then do not share a space, and the writer has to
        // know.
        record.pointsNeedTransform = trail.worldSpace && trail.mode == TrailMode::PerParticle && !worldSimulation;
        const Matrix4x4f simulationToWorld = worldSimulation ? Matrix4x4f::identity : system->GetPlayback().simulationMatrix;
        // World-space points need the view matrix alone. Otherwise the simulation matrix is
        // applied first, which is the identity for world simulation.
        record.trailToCamera = record.pointsNeedTransform ? viewMatrix : viewMatrix * simulationToWorld;
        record.cameraToWorld = viewInverse;
        record.systemLocalToWorld = system->GetPlayback().simulationMatrix;
        record.isMeshMode = settings.m_RenderMode == ParticleSystemRenderer::kRenderMesh;
        record.startSizeFactor = RibbonStartSizeFactor(system->GetModules().initial, particles.uses3DSize, record.isMeshMode);
        GeometryJobInstruction instruction;
        instruction.vertexCount = budget;
        instruction.vertexStride = TrailVertexStride(trail);
        // Trails are drawn as strips straight from their vertices, so they take no index memory.
        instruction.indexCount = 0;
        instruction.indexSize = 2;
        // Rounds up to a multiple of this strip's stride, so that it starts on a whole vertex.
        // After ten 24-byte vertices running is 240; a 52-byte strip then starts at (240 + 51) /
        // 52 * 52 = 260. The result has to agree with where the device puts the piece.
        const uint32_t at = (running + instruction.vertexStride - 1) / instruction.vertexStride * instruction.vertexStride;
        running = at + instruction.vertexStride * budget;
        prepared.trailVertexCount = budget;
        prepared.trailVertexByteOffset = at;
        prepared.trailHasLightingData = trail.generateLightingData ? 1 : 0;
        // FillNodeDraw combines this with the stream layout key by exclusive or. All ones flips
        // every bit, which keeps lit trails out of batches with plain ones, whose vertices are
        // smaller.
        renderer.GetRenderSettingsWritable().trailLightingKey = trail.generateLightingData ? 0xFFFFFFFFu : 0u;
        // Taken before scheduling, so the job that releases it can start at once.
        particles.AddReference();
        data.instructions.push_back(instruction);
        data.records.push_back(record);
        listed.push_back(&renderer);
    }
    if (listed.empty())
        return;
    DynamicVBOChunkHandle chunk;
    // Has to be set before scheduling, because a job may start and read it before the schedule
    // call returns.
    s_PreparingTrails = &data;
    constexpr int kTrailTopologyStrip = 1;
    if (s_GeometryOnMainThread)
        jobs.ScheduleGeometryJobs(device, &SkipTrailJob, nullptr, &RunTrailGeometryOnMainThread, data.instructions.data(),
            int(data.instructions.size()), kTrailTopologyStrip, &chunk);
    else
        jobs.ScheduleGeometryJobs(device, &ParticleTrailJob, nullptr, nullptr, data.instructions.data(), int(data.instructions.size()),
            kTrailTopologyStrip, &chunk);
    particlesystem_internal::RecordRenderPreparation(particlesystem_internal::ActiveParticleSystems::kTrailSlot, device.InsertCPUFence(), jobs.GetBatchFence());
    jobs.FinishGeometryJobBatch(device);
    s_PreparingTrails = nullptr;
    for (ParticleSystemRenderer* renderer : listed)
    {
        // The chunk is known only now, after the listed renderers were given their offsets into
        // it. A null address means no memory was obtained, and a zero count then keeps the strip
        // out of the draws.
        renderer->GetPrepared().trailChunk = chunk;
        if (chunk.vertexAddress == nullptr)
            renderer->GetPrepared().trailVertexCount = 0;
    }
}

void SkipParticleGeometryJob(void*, unsigned) {}

// With the jobs scheduled and their memory handed out: writes every instruction here.
void RunParticleGeometryOnMainThread(const JobFence& fence)
{
    SyncFence(fence);
    for (size_t i = 0; i < s_PreparingJobData->instructions.size(); ++i)
        ParticleGeometryJob(nullptr, unsigned(i));
}

// Valid for nodes filled by FillNodeDraw, which puts a ParticleRenderRecord behind drawData; the
// cast has no check of its own.
const ParticleRenderRecord& RecordOf(const RenderNodeQueue& queue, int nodeIndex)
{
    return *static_cast<const ParticleRenderRecord*>(queue.nodes[size_t(nodeIndex)].drawData);
}

// The trail strips of the batch's trail items in one draw: each renderer's strip is a range of
// the frame's shared trail chunk, and equal batching keys give equal vertex layouts.
int DrawParticleTrails(GfxDevice& device, DynamicVBO& vbo, const RenderNodeQueue& queue, const RenderNodeBatch& batch, uint32_t channels,
    std::vector<DynamicVBODrawRange>& ranges)
{
    // Bit masks of the channels in a trail vertex. Lit trails add two channels to the plain three,
    // and their stride below is 52 bytes instead of 24.
    constexpr uint32_t kTrailChannels = (1u << 0) | (1u << 2) | (1u << 3);
    constexpr uint32_t kLitTrailChannels = kTrailChannels | (1u << 1) | (1u << 7);
    ranges.clear();
    const PreparedParticleGeometry* first = nullptr;
    for (int i = 0; i < batch.count; ++i)
    {
        // Sub index 1 marks the trail items; the caller skips those and draws the rest.
        if (batch.items[i].subIndex != 1)
            continue;
        const PreparedParticleGeometry& g = RecordOf(queue, batch.items[i].nodeIndex).prepared;
        if (g.trailVertexCount == 0)
            continue;
        // Lends its chunk and its lighting flag to the whole draw, which is why the batch must not
        // mix lit and plain trails.
        if (first == nullptr)
            first = &g;
        // The three zeros are index size, index offset and index count: the range is drawn without
        // indices.
        ranges.push_back(DynamicVBODrawRange {g.trailHasLightingData != 0 ? 52u : 24u, g.trailVertexByteOffset, g.trailVertexCount, 0, 0, 0});
    }
    if (first == nullptr)
        return 0;
    const uint32_t present = first->trailHasLightingData != 0 ? kLitTrailChannels : kTrailChannels;
    vbo.DrawChunk(first->trailChunk, channels, present, GetInterleavedVertexDeclaration(device, present), ranges.data(), int(ranges.size()));
    // The caller goes on filling the same vector with particle ranges. Left in place, the strips
    // would be drawn a second time as particles.
    ranges.clear();
    return 1;
}

// Issues at most two draws for a batch, one for its trails and one for its particles, and returns
// how many it made. Without a dynamic vertex buffer or items it makes none.
int DrawParticleNodes(GfxDevice& device, const RenderNodeQueue& queue, const RenderNodeBatch& batch, uint32_t channels)
{
    DynamicVBO* vbo = device.GetDynamicVBOIfAny();
    if (vbo == nullptr || batch.count <= 0)
        return 0;
    // Transforms are already applied when the vertices are written, and a batch mixes several
    // renderers, so no single world matrix would fit.
    device.SetWorldMatrixAndType(Matrix4x4f::identity, 0);
    const ParticleRenderRecord& first = RecordOf(queue, batch.items[0].nodeIndex);
    // The first item can speak for all, since mask interaction is part of the batching key. Values
    // other than 1 and 2 leave the stencil state alone.
    if (first.maskInteraction == 1 || first.maskInteraction == 2)
        device.SetStencilState(GetSpriteMaskStencilState(device, first.maskInteraction), 1);
    std::vector<DynamicVBODrawRange> ranges;
    // Room for two ranges an item is a starting capacity, not a limit: a renderer with more than
    // 32768 particles needs three or more.
    ranges.reserve(size_t(batch.count) * 2);
    int draws = DrawParticleTrails(device, *vbo, queue, batch, channels, ranges);
    const ParticleRenderRecord* chosen = nullptr;
    for (int i = 0; i < batch.count; ++i)
    {
        // Material 1 is the trail material.
        if (batch.items[i].subIndex == 1)
            continue;
        const ParticleRenderRecord& record = RecordOf(queue, batch.items[i].nodeIndex);
        const PreparedParticleGeometry& g = record.prepared;
        if (record.renderMode == ParticleSystemRenderer::kRenderNone || g.particleCount == 0)
            continue;
        // The first record with something to draw supplies the vertex format and chunk for all
        // ranges of this batch.
        if (chosen == nullptr)
            chosen = &record;
        if (record.renderMode == ParticleSystemRenderer::kRenderMesh)
        {
            // Vertices without indices give nothing to draw, so such a renderer adds no range.
            if (g.meshIndexTotal != 0)
                ranges.push_back(DynamicVBODrawRange {g.vertexStride, g.vertexByteOffset, g.meshVertexTotal, g.meshIndexSize, g.indexByteOffset, g.meshIndexTotal});
            // Mesh particles bring their own indices and stay one range; the quad splitting below
            // is for billboards.
            continue;
        }
        // Equal batching keys give equal layouts; the chunk is the frame's shared one.
        for (uint32_t k = 0; k * kMaxQuadsPerDraw < g.particleCount; ++k)
        {
            // With 40000 particles the pieces are 16384, 16384 and 7232 quads. Each piece moves
            // the vertex offset on by 65536 vertices and starts the shared indices again from
            // their beginning, so the highest index used is 65535.
            const uint32_t quads = std::min(kMaxQuadsPerDraw, g.particleCount - kMaxQuadsPerDraw * k);
            ranges.push_back(
                DynamicVBODrawRange {g.vertexStride, g.vertexByteOffset + kMaxQuadsPerDraw * 4 * g.vertexStride * k, 4 * quads, 2, g.indexByteOffset, 6 * quads});
        }
    }
    // The trails may have been drawn already, so their count is returned even when there are no
    // particles.
    if (chosen == nullptr || ranges.empty() || chosen->prepared.vertexFormat == nullptr)
        return draws;
    MeshVertexFormat& format = *chosen->prepared.vertexFormat;
    VertexDeclaration* declaration = format.GetVertexDeclaration(format.GetAvailableChannels(), nullptr);
    // One index size in a batch: mesh particles with 32-bit indices are drawn alone.
    vbo->DrawChunk(chosen->prepared.geometryChunk, channels, format.GetAvailableChannels(), declaration, ranges.data(), int(ranges.size()));
    return draws + 1;
}

// Sends a single node through the batch function, so both ways of drawing share one set of rules.
int DrawParticleNode(GfxDevice& device, const RenderNodeQueue& queue, int nodeIndex, uint32_t channels, int subIndex)
{
    return DrawNodeAsBatchOfOne<&DrawParticleNodes>(device, queue, nodeIndex, channels, subIndex);
}

// The visible particle renderers of a camera get this frame's geometry.
void PrepareVisibleParticleRenderers(Renderer* const* renderers, int count, const Camera& camera)
{
    if (count == 0)
        return;
    // Moves after the frame's update reach the geometry; the simulation keeps its matrix.
    ParticleTransformTracking::ApplyLateTransformChanges();
    // This callback is registered for the particle renderer type alone, so the downcasts below
    // hold.
    std::vector<ParticleSystemRenderer*> list;
    list.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        list.push_back(static_cast<ParticleSystemRenderer*>(renderers[i]));
    ParticleCameraData data;
    data.orthographic = camera.GetOrthographic();
    data.projectionFactor = std::fabs(camera.GetProjectionMatrix().Get(1, 1));
    // Written as a negated comparison so that NaN is caught along with zero; either becomes 1.
    if (!(data.projectionFactor > 0.0f))
        data.projectionFactor = 1.0f;
    const Matrix4x4f view = camera.GetWorldToCameraMatrix();
    data.depthMatrix = view;
    // The orthographic size is half the view's height, so a size of 5 gives a factor of 10. A
    // perspective camera has no fixed height and gets the constant 2.
    data.sizeFactor = data.orthographic ? 2.0f * camera.GetOrthographicSize() : 2.0f;
    PrepareParticleGeometry(list.data(), int(list.size()), data, view);
}

void UpdateParticleRendererTransform(Renderer& renderer)
{
    renderer.UpdateTransformInfo();
}

// The node of a visible particle renderer, filled in a node-building job when its materials are
// ready (their shared data built); otherwise the main thread fills it, loading what it needs.
void PrepareParticleRenderNodesIfReady(RenderNodeJobContext& context, int list, int index, void*)
{
    const SceneNode* found = JobExtractionNode(context, list, index);
    if (found == nullptr)
        return;
    const SceneNode& entry = *found;
    // Checked before a node is appended, so an entry handed to the main thread leaves no
    // half-filled node behind.
    if (entry.renderer == nullptr || !AreMaterialsReady(*entry.renderer))
    {
        DeferToMainThread(context, list, index);
        return;
    }
    Renderer& renderer = *entry.renderer;
    RenderNode& node = context.AppendNode();
    FillNodeBase(renderer, 0.0f, node);
    FillNodeLighting(renderer, node.worldAABB, context.lightProbes, nullptr, node);
    FillNodeMaterialsLoaded(renderer, context.pages, node);
    // Draw data holds pointers and matrices: it starts 16-byte aligned.
    context.pages.usedBytes = std::min(context.pages.pageSize, (context.pages.usedBytes + 15) & ~size_t(15));
    // Allocated right after the rounding, so the record begins at the aligned position: 40 used
    // bytes become 48, and the record starts there.
    static_cast<const ParticleSystemRenderer&>(renderer).FillNodeDraw(node, context.pages.Allocate(ParticleSystemRenderer::kRenderRecordBytes));
}

// The cache holds raw mesh pointers, so a mesh going away has to be taken out before the next
// preparation reads it.
void OnParticleRendererMeshDestroyed(Object* receiver, int, MessageData& data)
{
    static_cast<ParticleSystemRenderer*>(receiver)->OnMeshDestroyed(data.GetData<Mesh*>());
}

// Connects the type to mesh deletion messages, transform updates, camera culling and node
// extraction. Culling is where the geometry is prepared, extraction where the result is picked up.
void InitializeParticleSystemRendererClass()
{
    GetMessageHandler().RegisterMessageCallback(TypeOf<ParticleSystemRenderer>(), kOnDidModifyMeshDelete, &OnParticleRendererMeshDestroyed, TypeOf<Mesh>());
    GetRendererUpdateManager().RegisterRendererType(kRendererParticleSystem, &UpdateParticleRendererTransform);
    RegisterRendererTypeCullCallback(kRendererParticleSystem, &PrepareVisibleParticleRenderers);
    RegisterRenderNodeExtractor(kRendererParticleSystem, nullptr, &PrepareParticleRenderNodesIfReady, nullptr, nullptr);
}

// Registering null callbacks takes the cull and extraction hooks back, so neither is called once
// the class is gone.
void CleanupParticleSystemRendererClass()
{
    GetRendererUpdateManager().UnregisterRendererType(kRendererParticleSystem);
    RegisterRendererTypeCullCallback(kRendererParticleSystem, nullptr);
    RegisterRenderNodeExtractor(kRendererParticleSystem, nullptr, nullptr, nullptr, nullptr);
}

// Gives the axis-aligned box around a box moved by the columns a and the translation t. The centre
// is transformed as a point, the extent by absolute values.
void BoxByMatrix(const Vector3f& centre, const Vector3f& extent, const Vector3f a[3], const Vector3f& t, AABB& out)
{
    out.m_Center = a[0] * centre.x + a[1] * centre.y + a[2] * centre.z + t;
    Vector3f e(0, 0, 0);
    // Absolute values keep the extent positive under rotation and mirroring. Turned 90 degrees
    // about z, with columns (0, 1, 0) and (-1, 0, 0), an extent of (2, 1, 0) becomes (1, 2, 0).
    for (int r = 0; r < 3; ++r)
        e[r] = std::fabs(a[0][r]) * extent.x + std::fabs(a[1][r]) * extent.y + std::fabs(a[2][r]) * extent.z;
    out.m_Extent = e;
}

// The mesh particles' draw in the batch: their instruction and job record; false when there
// is nothing they can draw.
bool QueueMeshParticles(ParticleSystemRenderer& renderer, ParticleSystem* system, const ParticleCameraData& camera, const Matrix4x4f& viewMatrix,
    ParticleJobData& data)
{
    ParticleRendererSettings& settings = renderer.GetRenderSettingsWritable();
    PreparedParticleGeometry& prepared = renderer.GetPrepared();
    ParticleJobRecord record;
    // The count is zero when there is no particle system, so this test also guards the uses of
    // system further down.
    if (prepared.particleCount == 0 || !MeshParticleLayoutSupported(settings))
        return false;
    if (!PrepareMeshParticleDraw(settings, renderer.GetMeshTriangleIndices(), system->GetParticles(), record.mesh, renderer.GetInstanceID()))
    {
        LogString("Trying to render a mesh with 32 bit indices, but only 16 bit indices are supported on this platform.", 0, __FILE__, __LINE__,
            kLogModeWarning, renderer.GetInstanceID());
        return false;
    }
    if (record.mesh.vertexTotal == 0)
        return false;
    SetupParticleJobRecord(renderer, *system, camera, viewMatrix, record.constants, record.settings);
    ParticleBuffer& particles = system->GetParticles();
    record.particles = &particles;
    record.uv = &system->GetModules().uv;
    record.modules = &system->GetModules();
    record.isMesh = true;
    GeometryJobInstruction instruction;
    instruction.vertexCount = record.mesh.vertexTotal;
    instruction.vertexStride = settings.vertexStride;
    instruction.indexCount = record.mesh.indexTotal;
    // FillNodeDraw reads this size again: mesh particles with 4-byte indices are kept from
    // batching.
    instruction.indexSize = record.mesh.uses32BitIndices != 0 ? 4 : 2;
    prepared.meshIndexSize = instruction.indexSize;
    prepared.meshVertexTotal = record.mesh.vertexTotal;
    prepared.meshIndexTotal = record.mesh.indexTotal;
    // Taken after the last failure return. A renderer that is not queued has no job to release a
    // reference for it.
    particles.AddReference();
    data.instructions.push_back(instruction);
    // Moved in, since the mesh draw data now belongs to the job, which releases it whether or not
    // it gets memory to write to.
    data.records.push_back(std::move(record));
    return true;
}

// The billboards' quads in the batch, their count padded to four (the quad indices are shared
// and sized for the largest); false when there is nothing to write, so that no node draws an
// earlier chunk or unwritten memory for them.
bool QueueBillboardParticles(ParticleSystemRenderer& renderer, ParticleSystem* system, const ParticleCameraData& camera, const Matrix4x4f& viewMatrix,
    ParticleJobData& data, uint32_t& maxQuadParticles)
{
    ParticleRendererSettings& settings = renderer.GetRenderSettingsWritable();
    const uint32_t particleCount = renderer.GetPrepared().particleCount;
    // A zero count covers the missing particle system here too. A zero stride has to be refused
    // because SetGeometryOffsets divides by it.
    if (particleCount == 0 || settings.m_RenderMode == ParticleSystemRenderer::kRenderNone || settings.vertexStride == 0 ||
        !HasParticleBillboardWriter(settings))
        return false;
    ParticleJobRecord record;
    SetupParticleJobRecord(renderer, *system, camera, viewMatrix, record.constants, record.settings);
    ParticleBuffer& particles = system->GetParticles();
    // Brings the particle arrays to a whole group of four before the jobs see them. Five particles
    // are padded to 8 and get 32 vertices, while the draw still covers 5 quads: 20 vertices and 30
    // indices.
    particles.PadToFour();
    record.particles = &particles;
    record.uv = &system->GetModules().uv;
    record.modules = &system->GetModules();
    const uint32_t padded = uint32_t(RoundUp4(particleCount));
    GeometryJobInstruction instruction;
    instruction.vertexCount = 4 * padded;
    instruction.vertexStride = settings.vertexStride;
    instruction.indexCount = 0;
    instruction.indexSize = 2;
    // The largest padded count in the batch decides how many shared quad indices are written.
    maxQuadParticles = std::max(maxQuadParticles, padded);
    particles.AddReference();
    data.instructions.push_back(instruction);
    data.records.push_back(record);
    return true;
}

// Each listed renderer's offsets as the device lays the pieces out: each at the next multiple
// of its stride. Mesh particles have indices of their own; billboards share the quad indices,
// the last piece.
void SetGeometryOffsets(const ParticleJobData& data, const std::vector<ParticleSystemRenderer*>& listed)
{
    uint32_t vertexEnd = 0, indexEnd = 0;
    for (size_t i = 0; i < data.instructions.size(); ++i)
    {
        const GeometryJobInstruction& d = data.instructions[i];
        // The index piece has no vertices and a stride of 1, so the same formula holds for it
        // without a division by zero. Index offsets are rounded alike: after nine 2-byte indices,
        // ending at 18, a 4-byte list starts at 20.
        const uint32_t vertexAt = (vertexEnd + d.vertexStride - 1) / d.vertexStride * d.vertexStride;
        const uint32_t indexAt = (indexEnd + d.indexSize - 1) / d.indexSize * d.indexSize;
        // Instruction i belongs to listed renderer i; the one past the end of the list is the
        // shared index piece.
        if (i < listed.size())
        {
            listed[i]->GetPrepared().vertexByteOffset = vertexAt;
            // Billboards get no index offset yet: the shared piece comes last, and its place is
            // known only when the loop reaches it.
            if (data.records[i].isMesh)
                listed[i]->GetPrepared().indexByteOffset = indexAt;
        }
        else
            for (size_t r = 0; r < listed.size(); ++r)
                if (!data.records[r].isMesh)
                    listed[r]->GetPrepared().indexByteOffset = indexAt;
        vertexEnd = vertexAt + d.vertexCount * d.vertexStride;
        indexEnd = indexAt + d.indexCount * d.indexSize;
    }
}
}

// Queues what each renderer can draw, lays the pieces out, runs the jobs and hands the chunk to
// the renderers. A renderer that ends with a particle count of zero is skipped by the draws, and
// each failure here is reported that way.
void PrepareParticleGeometry(ParticleSystemRenderer* const* renderers, int count, const ParticleCameraData& camera, const Matrix4x4f& viewMatrix)
{
    if (!IsGfxDevice())
        return;
    // Done first as a batch of its own. It is finished on return, so the particle batch can use
    // the same job state.
    PrepareTrails(renderers, count, viewMatrix, GetGfxDevice(), ParticleGeometryJobs());
    ParticleJobData* data = new ParticleJobData();
    // One more than the renderers, for the shared quad indices.
    data->instructions.reserve(size_t(count) + 1);
    data->records.reserve(size_t(count) + 1);
    std::vector<ParticleSystemRenderer*> listed;
    uint32_t maxQuadParticles = 0;
    for (int i = 0; i < count; ++i)
    {
        ParticleSystemRenderer& renderer = *renderers[i];
        PreparedParticleGeometry& prepared = renderer.GetPrepared();
        ParticleSystem* system = renderer.GetParticleSystem();
        const uint32_t particleCount = system != nullptr ? uint32_t(system->GetParticleCount()) : 0u;
        prepared.particleCount = particleCount;
        ParticleRendererSettings& settings = renderer.GetRenderSettingsWritable();
        if (particleCount != 0 || settings.streamLayoutKey == 0)
        {
            // A zero key marks the layout as out of date after a change of render mode or streams,
            // a load or a reference remap. It is built even when no particles are alive.
            if (settings.streamLayoutKey == 0)
            {
                // Mesh particles take the channels their first mesh has.
                const Mesh* mesh = settings.m_RenderMode == ParticleSystemRenderer::kRenderMesh ? settings.m_CachedMeshes[0] : nullptr;
                // The highest set present plus one, so gaps count too: a mesh with sets 0 and 2
                // gives 3.
                int uvSets = 0;
                for (int set = 0; mesh != nullptr && set < 4; ++set)
                    if (mesh->IsAvailable(kShaderChannelTexCoord0 + set))
                        uvSets = set + 1;
                const bool normals = mesh != nullptr && mesh->IsAvailable(kShaderChannelNormal);
                const bool tangents = mesh != nullptr && mesh->IsAvailable(kShaderChannelTangent);
                BuildParticleVertexFormat(settings, uvSets, normals, tangents, renderer.GetInstanceID());
                prepared.vertexFormat = settings.vertexFormat;
            }
        }
        // Done here, ahead of scheduling, because the jobs read the same uv module through their
        // records.
        if (system != nullptr)
            system->GetModules().uv.PrepareSprites(renderer);
        prepared.vertexStride = settings.vertexStride;
        // Cleared before queueing, which can give up early; totals from an earlier camera would
        // otherwise remain.
        prepared.meshIndexTotal = 0;
        prepared.meshVertexTotal = 0;
        const bool queued = settings.m_RenderMode == ParticleSystemRenderer::kRenderMesh
                                ? QueueMeshParticles(renderer, system, camera, viewMatrix, *data)
                                : QueueBillboardParticles(renderer, system, camera, viewMatrix, *data, maxQuadParticles);
        // The queue functions append exactly one instruction when they return true and none when
        // they return false. That keeps listed in step with the instructions.
        if (queued)
            listed.push_back(&renderer);
        else
            prepared.particleCount = 0;
    }
    // Appended after all the renderers, where SetGeometryOffsets expects it, and left out when the
    // batch has mesh particles alone.
    if (!listed.empty() && maxQuadParticles != 0)
    {
        GeometryJobInstruction indices;
        indices.vertexCount = 0;
        indices.vertexStride = 1;
        // Never more than one piece's worth: 16384 quads give 98304 indices. Renderers with more
        // particles go over the same indices again for each piece.
        indices.indexCount = std::min(maxQuadParticles, kMaxQuadsPerDraw) * 6;
        indices.indexSize = 2;
        data->instructions.push_back(indices);
        // Its null particles pointer is what tells ParticleGeometryJob to write quad indices.
        data->records.push_back(ParticleJobRecord());
    }
    // With nothing queued, no chunk is requested from the device at all.
    if (data->instructions.empty())
    {
        delete data;
        return;
    }
    SetGeometryOffsets(*data, listed);
    GfxDevice& device = GetGfxDevice();
    GeometryJobState& jobs = ParticleGeometryJobs();
    DynamicVBOChunkHandle chunk;
    // Set ahead of scheduling, as a job may read it before the call returns, and cleared again
    // before the data is deleted.
    s_PreparingJobData = data;
    if (s_GeometryOnMainThread)
        jobs.ScheduleGeometryJobs(device, &SkipParticleGeometryJob, nullptr, &RunParticleGeometryOnMainThread, data->instructions.data(),
            int(data->instructions.size()), 0, &chunk);
    else
        jobs.ScheduleGeometryJobs(device, &ParticleGeometryJob, nullptr, nullptr, data->instructions.data(), int(data->instructions.size()), 0, &chunk);
    particlesystem_internal::RecordRenderPreparation(particlesystem_internal::ActiveParticleSystems::kGeometrySlot, device.InsertCPUFence(), jobs.GetBatchFence());
    // The frame's other dynamic geometry shares the buffer: the chunk is complete and released
    // before anything else asks for one.
    jobs.FinishGeometryJobBatch(device);
    // Only queued renderers get the new handle. The others keep an old one, which their particle
    // count of zero stops from being drawn.
    for (ParticleSystemRenderer* renderer : listed)
    {
        renderer->GetPrepared().geometryChunk = chunk;
        if (chunk.vertexAddress == nullptr)
            renderer->GetPrepared().particleCount = 0;
    }
    s_PreparingJobData = nullptr;
    delete data;
}

// Read when a batch is scheduled, so a change takes effect with the next batch.
void SetParticleGeometryOnMainThread(bool mainThread)
{
    s_GeometryOnMainThread = mainThread;
}

void ParticleSystemRenderer::RegisterClass()
{
    ObjectClassOptions options;
    options.initializeClass = &InitializeParticleSystemRendererClass;
    options.cleanupClass = &CleanupParticleSystemRendererClass;
    RegisterObjectClass<ParticleSystemRenderer>(kClassID, "ParticleSystemRenderer", options);
}

ParticleSystemRenderer::ParticleSystemRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererParticleSystem)
    , m_MaskInteraction(0)
{
    // The node's data is what leads from a mesh's user list back to this renderer, so it is set
    // before any node can be added to a list.
    for (ListNode<Object>& node : m_MeshUserNodes)
        node.SetData(this);
    ResetSettings();
    SetCastShadows(0);
    // A new particle renderer neither casts nor receives shadows and uses no light or reflection
    // probes until told to.
    m_Flags &= ~(uint32_t(kReceiveShadowsBit) | kLightProbeMask | kReflectionProbeMask);
}

ParticleSystemRenderer::~ParticleSystemRenderer() = default;

// Shared by the constructor and Reset, so a new renderer and a reset one begin with the same
// settings.
void ParticleSystemRenderer::ResetSettings()
{
    m_Settings = ParticleRendererSettings();
    for (PPtr<Mesh>& mesh : m_Mesh)
        mesh.SetInstanceID(0);
    m_MaskInteraction = 0;
}

void ParticleSystemRenderer::Reset()
{
    Super::Reset();
    ResetSettings();
}

void ParticleSystemRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    ParticleRendererSettings& s = m_Settings;
    // The comparison is false for NaN as well, so both a negative value and NaN become 0.
    s.m_MinParticleSize = s.m_MinParticleSize > 0.0f ? s.m_MinParticleSize : 0.0f;
    // Needs the minimum corrected first. A maximum below it is raised to it: 0.5 and 0.2 become
    // 0.5 and 0.5.
    s.m_MaxParticleSize = s.m_MinParticleSize < s.m_MaxParticleSize ? s.m_MaxParticleSize : s.m_MinParticleSize;
    s.m_NormalDirection = s.m_NormalDirection < 0.0f ? 0.0f : std::min(s.m_NormalDirection, 1.0f);
}

void ParticleSystemRenderer::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // Sub index 1 is the trail material, so there have to be two slots even if one was stored.
    if (GetMaterialCount() <= 1)
        SetMaterialCount(2);
    UpdateCachedMeshes();
    UpdateMaskInteractionProperty();
}

// The nodes leave the meshes' user lists before the base class tears down; a mesh deleted later
// would otherwise still list this renderer.
void ParticleSystemRenderer::PreDestroyCleanup()
{
    for (ListNode<Object>& node : m_MeshUserNodes)
        node.RemoveFromList();
    Super::PreDestroyCleanup();
}

// Packs the usable meshes to the front of the cache, so entry 0 is the first usable one: slots
// holding nothing, A, nothing, B give A, B, null, null. It also renews the strip conversions, the
// bounds radius and the user lists.
void ParticleSystemRenderer::UpdateCachedMeshes()
{
    // The cache is overwritten below, but the user-list step at the end still has to know which
    // mesh each entry held before.
    Mesh* previous[4];
    std::copy(std::begin(m_Settings.m_CachedMeshes), std::end(m_Settings.m_CachedMeshes), previous);
    m_Settings.m_MeshBoundsRadius = 0.0f;
    int n = 0;
    for (int slot = 0; slot < 4; ++slot)
    {
        Mesh* mesh = m_Mesh[slot];
        if (mesh == nullptr)
            continue;
        // Vertices that cannot be read cannot be copied into particle geometry. The slot's
        // reference is cleared too, so the warning is not repeated on the next call.
        if (!mesh->IsReadable() && !mesh->GetKeepVertices())
        {
            char message[512];
            std::snprintf(message, sizeof(message),
                "No mesh data available for mesh %s on particle system %s. Make sure Read/Write Enabled is set in the importer to work on the particle "
                "system renderer",
                mesh->GetName(), GetName());
            LogString(message, 0, __FILE__, __LINE__, kLogModeWarning, GetInstanceID());
            m_Mesh[slot].SetInstanceID(0);
            continue;
        }
        // Passed over without a warning, and unlike the case above the slot keeps its reference.
        if (mesh->GetSubMeshCount() != 1)
            continue;
        m_Settings.m_CachedMeshes[n] = mesh;
        // Converted once here rather than by every frame's geometry preparation.
        if (mesh->GetSubMesh(0).topology == kPrimitiveTriangleStrip)
            mesh->GetTriangles(m_MeshTriangleIndices[n], 0, false);
        else
            m_MeshTriangleIndices[n].clear_dealloc();
        // The length of the half-size vector, so extents of (3, 4, 0) give 5; the largest over all
        // the cached meshes is kept.
        m_Settings.m_MeshBoundsRadius = std::max(m_Settings.m_MeshBoundsRadius, Magnitude(mesh->GetBounds().m_Extent));
        ++n;
    }
    // The tail still holds entries from the last call, and index lists that nothing would use any
    // more.
    for (int k = n; k < 4; ++k)
    {
        m_Settings.m_CachedMeshes[k] = nullptr;
        m_MeshTriangleIndices[k].clear_dealloc();
    }
    // Node k is in the list of the mesh entry k held before; it stays where that mesh is kept.
    Mesh* const* cached = m_Settings.m_CachedMeshes;
    // A mesh is joined once, through the first entry that holds it: with A, A, B cached, node 0 is
    // in A's list, node 1 in none and node 2 in B's.
    for (int k = 0; k < 4; ++k)
    {
        ListNode<Object>& node = m_MeshUserNodes[k];
        const bool first = cached[k] != nullptr && std::find(cached, cached + k, cached[k]) == cached + k;
        if (!first)
            node.RemoveFromList();
        else if (!node.IsInList() || previous[k] != cached[k])
            cached[k]->AddUser(node);
    }
}

// Goes through all four entries, since the same mesh can fill several of them. Removing a node
// that is in no list has to be harmless, as only the first such entry was joined.
void ParticleSystemRenderer::OnMeshDestroyed(const Mesh* mesh)
{
    for (int k = 0; k < 4; ++k)
        if (m_Settings.m_CachedMeshes[k] == mesh)
        {
            m_Settings.m_CachedMeshes[k] = nullptr;
            m_MeshUserNodes[k].RemoveFromList();
        }
}

void ParticleSystemRenderer::UpdateMaskInteractionProperty()
{
    // Looked up once and kept for all renderers.
    static const int kMaskProperty = ShaderLab::GetPropertyID("_MaskInteractionEnabled");
    ShaderPropertySheet& sheet = GetPropertyBlockWritable();
    sheet.ReserveProperties(1);
    sheet.SetFloat(kMaskProperty, m_MaskInteraction != 0 ? 1.0f : 0.0f);
    // Computed after the value is set, so that the hash describes the sheet's present contents.
    // Any nonzero mask interaction gives the shader 1.
    sheet.ComputeHash();
}

// The layout depends on the mode, so a real change marks it for rebuilding; setting the same mode
// again costs nothing.
void ParticleSystemRenderer::SetRenderMode(int mode)
{
    if (m_Settings.m_RenderMode != uint16_t(mode))
        m_Settings.streamLayoutKey = 0;
    m_Settings.m_RenderMode = uint16_t(mode);
}

void ParticleSystemRenderer::SetVertexStreams(const ParticleVertexStream* streams, int count, bool useCustom)
{
    // A negative count becomes an empty list and a large one is cut to the limit. The entries are
    // copied as single bytes, and the end mark goes right behind the last.
    count = std::clamp(count, 0, kParticleMaxVertexStreams);
    std::memcpy(m_Settings.m_VertexStreams, streams, size_t(count));
    m_Settings.m_VertexStreams[count] = StreamByte(ParticleVertexStream::StreamListEnd);
    m_Settings.m_UseCustomVertexStreams = useCustom ? 1 : 0;
    m_Settings.streamLayoutKey = 0;
}

// Changes the reference alone; drawing reads the cached meshes, which UpdateCachedMeshes fills. A
// slot outside 0 to 3 is ignored.
void ParticleSystemRenderer::SetMesh(int slot, int32_t instanceID)
{
    if (slot >= 0 && slot < 4)
        m_Mesh[slot].SetInstanceID(instanceID);
}

// Looked up on each call, and null without a game object or a particle system on it, so callers
// have to test the result.
ParticleSystem* ParticleSystemRenderer::GetParticleSystem() const
{
    GameObject* object = GetGameObjectPtr();
    return object != nullptr ? object->QueryComponent<ParticleSystem>() : nullptr;
}

void ParticleSystemRenderer::OnBecameVisible()
{
    Super::OnBecameVisible();
    if (ParticleSystem* system = GetParticleSystem())
        system->RendererBecameVisible();
}

void ParticleSystemRenderer::OnBecameInvisible()
{
    Super::OnBecameInvisible();
    if (ParticleSystem* system = GetParticleSystem())
        system->RendererBecameInvisible();
}

ParticleSystemRenderer* FindParticleSystemRenderer(const ParticleSystem& system)
{
    GameObject* object = system.GetGameObjectPtr();
    return object != nullptr ? object->QueryComponent<ParticleSystemRenderer>() : nullptr;
}

// A scene handle of -1 means the renderer is in no scene, and then there is no update to ask for.
void ParticleSystemRenderer::RequestBoundsUpdate()
{
    if (GetSceneHandle() != -1)
        GetRendererUpdateManager().DirtyTransform(*this);
}

void ParticleSystemRenderer::UpdateTransformInfo()
{
    Transform* transform = GetLiveTransform();
    // Without a transform the earlier matrices and bounds stay as they are.
    if (transform == nullptr)
        return;
    const Matrix4x4f world = transform->GetLocalToWorldMatrix();
    RendererTransformInfo& info = m_TransformInfo;
    // The previous matrix moves once per pass, however often the particles' bounds ask for an
    // update in it; on entering the scene it is the current one.
    const int32_t passStamp = GetRendererUpdateManager().GetStamp();
    if (info.stamp != passStamp)
    {
        info.previousWorldMatrix = info.stamp == -1 ? world : info.worldMatrix;
        info.stamp = passStamp;
    }
    info.hasPrevious = true;
    info.worldMatrix = world;
    info.transformType = transform->GetWorldScaleType();
    ParticleSystem* system = GetParticleSystem();
    if (system == nullptr)
    {
        // With no particle system there is no extent to give, so the world box shrinks to a point
        // at the transform's position.
        info.worldAABB = AABB(world.GetPosition(), Vector3f(0, 0, 0));
        info.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    }
    else
    {
        // Called before the bounds and the simulation matrix are read, so that both are taken
        // after the refresh.
        system->RefreshCulledTransform();
        const ParticleSystemRuntimeState& playback = system->GetPlayback();
        const Vector3f centre = (playback.boundsMin + playback.boundsMax) * 0.5f;
        const Vector3f extent = (playback.boundsMax - playback.boundsMin) * 0.5f;
        const Vector3f zero(0, 0, 0);
        // Particles simulated in world space have world bounds already; the others' bounds pass
        // through the simulation matrix.
        if (system->GetSettings().moveWithTransform == kSimulationSpaceWorld)
            info.worldAABB = AABB(centre, extent);
        else
        {
            const Matrix4x4f& m = playback.simulationMatrix;
            const Vector3f columns[3] = {m.GetAxisX(), m.GetAxisY(), m.GetAxisZ()};
            BoxByMatrix(centre, extent, columns, m.GetPosition(), info.worldAABB);
        }
        Vector3f inverse[3];
        Vector3f translation;
        // The local box is made by taking the world box back. With scaling mode 0 the whole matrix
        // is inverted, scale included; in the other modes only position and rotation are undone,
        // and the scale stays in the box.
        if (system->GetSettings().scalingMode == 0)
        {
            const Vector3f columns[3] = {world.GetAxisX(), world.GetAxisY(), world.GetAxisZ()};
            SafeInverse3x3(columns, inverse);
            const Vector3f t = world.GetPosition();
            // Inverting x' = Ax + t moves the translation behind the inverse, with its sign
            // turned. For a scale of 2 and t.x = 4 it is -(0.5 * 4) = -2, which takes world x = 4
            // back to 0.
            translation = -(inverse[0] * t.x + inverse[1] * t.y + inverse[2] * t.z);
        }
        else
        {
            Matrix4x4f rotation;
            rotation.SetTRInverse(transform->GetPosition(), transform->GetRotation());
            inverse[0] = rotation.GetAxisX();
            inverse[1] = rotation.GetAxisY();
            inverse[2] = rotation.GetAxisZ();
            translation = rotation.GetPosition();
        }
        // A box around a rotated box is drawn again here, so the local bounds can be larger than
        // the particles need but still enclose them.
        BoxByMatrix(info.worldAABB.m_Center, info.worldAABB.m_Extent, inverse, translation, info.localAABB);
    }
    // The scene keeps bounds of its own, so they are updated along with the renderer's, provided
    // it is in a scene.
    if (GetSceneHandle() != -1)
        GetGlobalIntermediateRenderers().GetBounds(GetSceneHandle()) = info.worldAABB;
}

// The record type is local to this file; the size lets code that sees just the class reserve
// memory for it.
const size_t ParticleSystemRenderer::kRenderRecordBytes = sizeof(ParticleRenderRecord);

void ParticleSystemRenderer::SetRenderNodeDraw(RenderNodeQueue& queue, int nodeIndex)
{
    // The queue's own memory serves here, where the extraction job uses its pages; both then go
    // through FillNodeDraw.
    void* memory = queue.AllocateNodeData(sizeof(ParticleRenderRecord));
    FillNodeDraw(queue.nodes[size_t(nodeIndex)], memory);
}

void ParticleSystemRenderer::FillNodeDraw(RenderNode& node, void* memory) const
{
    ParticleRenderRecord* record = new (memory) ParticleRenderRecord {m_Prepared, m_Settings.m_RenderMode, m_MaskInteraction};
    node.drawData = record;
    node.draw.single = &DrawParticleNode;
    node.draw.multi = &DrawParticleNodes;
    // Nothing runs the record's destructor, so it should hold only members that need none.
    node.draw.cleanup = nullptr;
    // Nodes draw together only with equal layouts and mask interaction, and mesh particles only
    // with 16-bit indices, which the billboards' shared quad indices have too.
    const bool wideIndices = m_Settings.m_RenderMode == kRenderMesh && m_Prepared.meshIndexSize == 4;
    node.draw.batchWords[0] = wideIndices ? 0u : uint32_t(kRenderNodeBatchable);
    // Equal words let nodes share a draw. A layout key of 0x10 with lit trails gives 0xFFFFFFEF,
    // and mask interaction 1 makes it 0xFFFFFFF0; with plain trails it would be 0x11.
    node.draw.batchWords[1] = (m_Settings.streamLayoutKey ^ m_Settings.trailLightingKey) + uint32_t(m_MaskInteraction);
    node.sortDistanceOffset = m_Settings.m_SortingFudge;
}

// The order of these calls and the alignment steps are the data layout for binary reads, so moving
// or inserting a field changes the format.
template<class TransferFunction>
void ParticleSystemRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(4);
    // Checked reads can ask for the file's version and whether a property was found; the upgrades
    // at the end run for them alone. Plain binary reads take the data as current.
    constexpr bool kChecked = TransferFunction::kKind == TransferKind::kCheckedRead;
    constexpr bool kReading = kChecked || TransferFunction::kKind == TransferKind::kBinaryRead;
    ParticleRendererSettings& s = m_Settings;
    // Kept to see after the read whether the mode changed, which makes the vertex layout out of
    // date.
    const uint16_t oldMode = s.m_RenderMode;
    transfer.Transfer(s.m_RenderMode, "m_RenderMode");
    transfer.Transfer(s.m_SortMode, "m_SortMode");
    transfer.Transfer(s.m_MinParticleSize, "m_MinParticleSize");
    transfer.Transfer(s.m_MaxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(s.m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(s.m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(s.m_LengthScale, "m_LengthScale");
    transfer.Transfer(s.m_SortingFudge, "m_SortingFudge");
    transfer.Transfer(s.m_NormalDirection, "m_NormalDirection");
    transfer.Transfer(s.m_RenderAlignment, "m_RenderAlignment", 0x800000);
    transfer.Transfer(s.m_Pivot, "m_Pivot", 0x200000);
    // Passes through a bool because the setting itself is stored as a number; it is copied back
    // when reading.
    bool custom = s.m_UseCustomVertexStreams != 0;
    transfer.Transfer(custom, "m_UseCustomVertexStreams", 0x800000);
    transfer.Align();
    dynamic_array<uint8_t> streams(kMemTempAlloc);
    // Counts the entries before the end mark, stopping at the limit if there is none.
    int n = 0;
    while (n < kParticleMaxVertexStreams && s.m_VertexStreams[n] != StreamByte(ParticleVertexStream::StreamListEnd))
        ++n;
    if constexpr (!kReading)
        streams.assign(s.m_VertexStreams, s.m_VertexStreams + n);
    bool streamsRead = false;
    transfer.Transfer(streams, "m_VertexStreams");
    transfer.Align();
    // A checked read may find no stream list, and the present one is then kept. A binary read has
    // no such test and counts the list as read.
    if constexpr (kChecked)
        streamsRead = transfer.DidReadLastProperty();
    else if constexpr (kReading)
        streamsRead = true;
    for (int i = 0; i < 4; ++i)
    {
        // The first slot's name has no number; the others count from 1.
        static const char* const kNames[4] = {"m_Mesh", "m_Mesh1", "m_Mesh2", "m_Mesh3"};
        transfer.Transfer(m_Mesh[i], kNames[i]);
    }
    transfer.Transfer(m_MaskInteraction, "m_MaskInteraction");
    if constexpr (kReading)
    {
        s.m_UseCustomVertexStreams = custom ? 1 : 0;
        if (streamsRead)
        {
            // More than the inline storage holds is cut to it.
            const size_t count = std::min<size_t>(streams.size(), kParticleMaxVertexStreams);
            std::memcpy(s.m_VertexStreams, streams.data(), count);
            s.m_VertexStreams[count] = StreamByte(ParticleVertexStream::StreamListEnd);
        }
        // A read that changed neither the streams nor the mode keeps the layout already built.
        if (streamsRead || s.m_RenderMode != oldMode)
            s.streamLayoutKey = 0;
    }
    if constexpr (kChecked)
    {
        // Up to version 3, mesh particles get alignment 2 whatever value was read above.
        if (transfer.FileVersionAtMost(3) && s.m_RenderMode == kRenderMesh)
            s.m_RenderAlignment = 2;
        // Stretched particles' pivots are halved when they come from these versions, so 1 becomes
        // 0.5.
        if (transfer.FileVersionAtMost(3) && s.m_RenderMode == kRenderStretch)
            s.m_Pivot = s.m_Pivot * 0.5f;
        if (transfer.FileVersionAtMost(2))
        {
            // Files up to version 2 hold a bit mask in place of the list. The default of 27 has
            // bits 0, 1, 3 and 4 set and gives the streams 0, 1, 3, 4 and 5; it stays in force if
            // the file has no mask.
            int32_t mask = 27;
            transfer.Transfer(mask, "m_VertexStreamMask");
            // Each row begins with the number of streams its bit stands for, followed by the
            // streams themselves, in the order they go into the list.
            static const uint8_t kBits[14][3] = {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 4, 5}, {3, 5, 8}, {2, 10, 11}, {2, 14, 12}, {2, 16, 15}, {2, 19, 31},
                {2, 21, 22}, {1, 34}, {1, 38}, {2, 25, 27}};
            int count = 0;
            for (int bit = 0; bit < 14; ++bit)
            {
                if ((mask & (1 << bit)) == 0)
                    continue;
                // This bit stands for three streams, more than a row has room for, so it takes
                // them from an array of its own.
                if (bit == 5)
                {
                    const uint8_t three[3] = {5, 8, 9};
                    for (uint8_t stream : three)
                        if (count < kParticleMaxVertexStreams)
                            s.m_VertexStreams[count++] = stream;
                    continue;
                }
                for (int k = 1; k <= kBits[bit][0] && k < 3; ++k)
                    if (count < kParticleMaxVertexStreams)
                        s.m_VertexStreams[count++] = kBits[bit][k];
            }
            s.m_VertexStreams[count] = StreamByte(ParticleVertexStream::StreamListEnd);
            // In a version 1 file, a mask that differs from the default is taken as a choice of
            // custom streams.
            if (transfer.FileVersionAtMost(1) && mask != 27)
                s.m_UseCustomVertexStreams = 1;
            s.streamLayoutKey = 0;
        }
    }
    // Remapping can put another mesh in a slot, and in mesh mode the first mesh's channels decide
    // the layout.
    if constexpr (TransferFunction::kKind == TransferKind::kRemapPPtr)
        s.streamLayoutKey = 0;
}
