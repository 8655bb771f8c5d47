/*
 * Renders a camera's motion vectors into a temporary texture: a full-screen pass turns the depth
 * texture into the camera's own motion, then the chosen opaque objects are drawn over it.
 * RenderMotionVectors drives the frame. It fills one template record with the camera's matrices,
 * copies it into a record per object, has a job sort the records and hands them to the device's
 * draw jobs together with the sort's fence. The jobs share the loop object, which they only read
 * apart from its two atomic counters, while each works on its own copy of the pass state. The
 * camera is given its matrices for the next frame last.
 */
#include "Runtime/Camera/renderloop/MotionVectorRenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/renderloop/DepthPass.h"
#include "Runtime/Camera/DeviceMatrixScopes.h"
#include "Runtime/Camera/drawing/DrawBatcher.h"
#include "Runtime/Camera/settings/GraphicsSettings.h"
#include "Runtime/Camera/drawing/LODFadeParameters.h"
#include "Runtime/Camera/renderloop/RenderLoopContext.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/culling/RenderNode.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/textures/RenderTexture.h"
#include "Runtime/Jobs/JobQueue.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Reset at the start of each RenderMotionVectors call, so a call that returns early leaves
// rendered false and texture null instead of the previous camera's values.
MotionVectorStats s_Stats;
// A two-channel half-float target.
constexpr int kMotionVectorFormat = 13;
// Bit 9 of a node's renderer flags. The two bits above it hold the motion mode, read as (flags >>
// 10) & 3, so flags of 0x0A00 mean mode 2 with last positions.
constexpr uint16_t kHasLastPositions = 1u << 9;

// The built-in motion-vector shader when it is set and compiled for the device, else null.
Shader* MotionVectorShader()
{
    const GraphicsSettings* settings = FindGraphicsSettings();
    if (settings == nullptr)
        return nullptr;
    const BuiltinShaderSettings& setting = settings->GetBuiltinShaderSetting(GraphicsSettings::kMotionVectors);
    // Mode 0 counts as no shader at all, even when the setting still refers to one.
    if (setting.m_Mode == 0)
        return nullptr;
    PPtr<Shader> reference;
    reference.SetInstanceID(setting.m_Shader.GetInstanceID());
    Shader* shader = reference;
    return shader != nullptr && shader != Shader::GetErrorShader() && shader->GetShaderLabShader() != nullptr ? shader : nullptr;
}

// Keeps one material between calls and makes a new one when the shader has changed. It answers
// null unless the active sub-shader has at least three passes, because DrawCameraMotion picks pass
// 1 or 2 by index.
Material* MotionVectorMaterial()
{
    static PPtr<Material> cache;
    Shader* shader = MotionVectorShader();
    const ShaderLab::RuntimeShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0 || runtime->GetSubShader(shader->GetActiveSubShaderIndex()).GetPassCount() <= 2)
        return nullptr;
    Material* material = cache;
    if (material == nullptr || material->GetShader() != shader)
    {
        material = Material::CreateMaterial(shader, 0x3D);
        // A failed creation stores ID 0, so the next call finds no material and tries again.
        cache.SetInstanceID(material != nullptr ? material->GetInstanceID() : 0);
    }
    return material;
}

// The active sub-shader's first MOTIONVECTORS pass and its index, or null.
ShaderLab::Pass* MotionVectorPass(Shader* shader, int* index)
{
    const ShaderLab::RuntimeShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return nullptr;
    ShaderLab::SubShader& subShader = runtime->GetSubShader(shader->GetActiveSubShaderIndex());
    // The index is written only on a match; without one the caller's value stays as it was.
    for (int i = 0; i < subShader.GetPassCount(); ++i)
        if (subShader.GetPass(i)->GetLightMode() == ShaderLab::kLightModeMotionVectors)
        {
            if (index != nullptr)
                *index = i;
            return subShader.GetPass(i);
        }
    return nullptr;
}

// Draws the unit square, which covers the view only under the unit orthographic projection
// DrawCameraMotion loads first. The corners go round the edge because a quad takes its vertices in
// that order. The channel mask is the one SetPass answered for the material.
void DrawFullScreenQuad(GfxDevice& device, uint32_t channels)
{
    device.ImmediateBegin(kPrimitiveQuads, int(channels));
    const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const auto& corner : corners)
        device.ImmediateVertex(corner[0], corner[1], 0.0f);
    device.ImmediateEnd();
}

// Sorting value, queue, coarse distance, mesh and submesh (descending), nearest first, then
// order value (descending) and list position.
bool CompareMotionVectorRecords(const MotionVectorRecord& a, const MotionVectorRecord& b, const MotionVectorRenderLoop& loop)
{
    const RenderObjectEntry& ea = loop.opaqueList[size_t(a.entry)];
    const RenderObjectEntry& eb = loop.opaqueList[size_t(b.entry)];
    // Compared as unsigned 32-bit values, so a value with its top bit set comes after those
    // without it.
    if (ea.sortingValue != eb.sortingValue)
        return uint32_t(ea.sortingValue) < uint32_t(eb.sortingValue);
    if (ea.renderQueue != eb.renderQueue)
        return ea.renderQueue < eb.renderQueue;
    uint32_t da = 0, db = 0;
    // Only the top byte of the float's bits is compared, that is the sign and the upper seven
    // exponent bits, which gives coarse distance buckets. For example -3 (0xC0400000) and -5
    // (0xC0A00000) share bucket 0xC0, while -10 (0xC1200000) falls into 0xC1 and comes later.
    std::memcpy(&da, &ea.sortDistance, 4);
    std::memcpy(&db, &eb.sortDistance, 4);
    if ((da >> 24) != (db >> 24))
        return (da >> 24) < (db >> 24);
    // Within one bucket, entries with the same mesh and submesh end up next to each other; the
    // exact distance decides only between those.
    if (ea.meshAndSubMesh != eb.meshAndSubMesh)
        return ea.meshAndSubMesh > eb.meshAndSubMesh;
    // The greater value comes first: of -3 and -5 in the same bucket, -3 is drawn first, which
    // agrees with the bucket order for negative values.
    if (ea.sortDistance != eb.sortDistance)
        return ea.sortDistance > eb.sortDistance;
    const RenderNodeQueue& nodes = *loop.context->renderNodes;
    const uint16_t oa = nodes.nodes[size_t(ea.node)].orderValue, ob = nodes.nodes[size_t(eb.node)].orderValue;
    if (oa != ob)
        return oa > ob;
    // CollectObjectMotion gives each record a different entry, so no two of its records tie and
    // std::sort, which is not stable, still gives the same order every time.
    return a.entry < b.entry;
}

// The sort job's entry point. It reorders the records in place, so nothing may read or add records
// between scheduling and the fence; the opaque list and the nodes are only read.
void SortMotionVectorRecords(void* userData)
{
    MotionVectorRenderLoop& loop = *static_cast<MotionVectorRenderLoop*>(userData);
    std::sort(loop.records.begin(), loop.records.end(),
        [&](const MotionVectorRecord& a, const MotionVectorRecord& b) { return CompareMotionVectorRecords(a, b, loop); });
}

// The property names the loop sets, resolved once on the main thread.
struct MotionVectorPropertyIDs
{
    int hasLastPositionData = ShaderLab::GetPropertyID("_HasLastPositionData");
    int forceNoMotion = ShaderLab::GetPropertyID("_ForceNoMotion");
    int previousM = ShaderLab::GetPropertyID("_PreviousM");
    int previousVP = ShaderLab::GetPropertyID("_PreviousVP");
    int nonJitteredVP = ShaderLab::GetPropertyID("_NonJitteredVP");
    int stereoPreviousVP = ShaderLab::GetPropertyID("_StereoPreviousVP");
    int stereoNonJitteredVP = ShaderLab::GetPropertyID("_StereoNonJitteredVP");
    int depthBias = ShaderLab::GetPropertyID("_MotionVectorDepthBias");
    int texture = ShaderLab::GetPropertyID("_CameraMotionVectorsTexture");
};
// The table is built on the first call. RenderMotionVectors makes that call before it schedules
// its jobs, so the draw jobs it starts find the IDs already resolved.
const MotionVectorPropertyIDs& PropertyIDs()
{
    static const MotionVectorPropertyIDs s_IDs;
    return s_IDs;
}

// SetArray is given a Matrix4x4f[2]. With padding in the type, eye 1's matrix would no longer
// begin 16 floats after eye 0's.
static_assert(sizeof(Matrix4x4f) == 16 * sizeof(float), "the eyes' matrices are set as one array");

// The camera's two matrices, or on a stereo device both eyes' as two-element arrays.
void SetCameraMotionProperties(ShaderPropertySheet& sheet, const MotionVectorRecord& record, bool stereo)
{
    const MotionVectorPropertyIDs& ids = PropertyIDs();
    if (stereo)
    {
        // Only one pair of names is written per sheet: the stereo arrays here, or the single
        // matrices below.
        sheet.SetArray(ids.stereoNonJitteredVP, ShaderPropertySheet::kKindMatrix, record.stereoNonJitteredViewProjection, 2);
        sheet.SetArray(ids.stereoPreviousVP, ShaderPropertySheet::kKindMatrix, record.stereoPreviousViewProjection, 2);
        return;
    }
    sheet.SetMatrix(ids.nonJitteredVP, record.nonJitteredViewProjection.GetPtr());
    sheet.SetMatrix(ids.previousVP, record.previousViewProjection.GetPtr());
}
}

// Takes a reference on the context, dropped by the destructor, and a copy of its opaque list, so
// the entry indices in the records keep their meaning for as long as the loop lives.
MotionVectorRenderLoop::MotionVectorRenderLoop(RenderLoopContext& loopContext)
    : context(&loopContext)
    , opaqueList(loopContext.opaqueList)
    , records(kMemTempJobAlloc)
{
    context->AddRef();
}

MotionVectorRenderLoop::~MotionVectorRenderLoop()
{
    context->Release();
}

MotionVectorRenderLoopScratch::~MotionVectorRenderLoopScratch()
{
    MotionVectorRenderLoopScratch::ReleaseAfterJob();
}

// Clearing the pointer makes a second call do nothing. The destructor calls this too, and a
// scratch already released after its job must not drop the reference twice.
void MotionVectorRenderLoopScratch::ReleaseAfterJob()
{
    if (context != nullptr)
        context->Release();
    context = nullptr;
}

bool IsMotionVectorRenderingSupported()
{
    return MotionVectorShader() != nullptr && GetGraphicsCaps().renderTextures.supportsFormat[kMotionVectorFormat];
}

namespace
{
// Without a device the answer is false, so the matrices are set up for one view.
bool DeviceRendersStereo()
{
    return IsGfxDevice() && GetGfxDevice().GetSinglePassStereo() != 0;
}

// The mask keeps the result at 0 or 1, the only indices the camera's per-eye matrices are read
// with here.
int DeviceCurrentEye()
{
    return IsGfxDevice() ? GetGfxDevice().GetStereoActiveEye() & 1 : 0;
}
}

// The stereo device is tested first because it draws both eyes in one pass and reads the per-eye
// arrays, as SetCameraMotionProperties does. In the other two cases the single matrices are
// filled.
void SetupCameraMotionMatrices(const Camera& camera, MotionVectorRecord& templateRecord)
{
    if (DeviceRendersStereo())
    {
        for (int eye = 0; eye < 2; ++eye)
        {
            templateRecord.stereoPreviousViewProjection[eye] = camera.GetStereoPreviousViewProjection(eye);
            templateRecord.stereoNonJitteredViewProjection[eye] = ComputeNonJitteredViewProjection(camera, eye);
        }
        return;
    }
    if (camera.IsStereoEnabled())
    {
        // The current eye's matrices go into the single fields, so the shader reads them under the
        // same property names as for a mono camera.
        const int eye = DeviceCurrentEye();
        templateRecord.previousViewProjection = camera.GetStereoPreviousViewProjection(eye);
        templateRecord.nonJitteredViewProjection = ComputeNonJitteredViewProjection(camera, eye);
        return;
    }
    templateRecord.previousViewProjection = camera.GetPreviousViewProjection();
    templateRecord.nonJitteredViewProjection = ComputeNonJitteredViewProjection(camera, kMonoEye);
}

void StoreCameraMotionMatrices(Camera& camera, const MotionVectorRecord& templateRecord)
{
    // A stereo camera makes its eyes' matrices next frame's previous ones, not its own.
    if (camera.IsStereoEnabled())
    {
        // When the eyes are rendered one by one, only the current eye is stored. After eye 1 is
        // drawn, eye 0 still has what its own render gave it.
        if (DeviceRendersStereo())
            for (int eye = 0; eye < 2; ++eye)
                camera.SetStereoNonJitteredViewProjection(eye, templateRecord.stereoNonJitteredViewProjection[eye]);
        else
            camera.SetStereoNonJitteredViewProjection(DeviceCurrentEye(), templateRecord.nonJitteredViewProjection);
        return;
    }
    camera.SetNonJitteredViewProjection(templateRecord.nonJitteredViewProjection);
}

// The job is given the loop's address, so the loop must stay alive and its records untouched until
// the fence is complete.
void ScheduleMotionVectorSort(MotionVectorRenderLoop& loop, JobFence& fence)
{
    ScheduleJob(fence, SortMotionVectorRecords, &loop);
}

void ExecuteMotionVectorLoop(GfxDevice& device, MotionVectorRenderLoop& loop, JobFence& sortFence)
{
    const JobQueue* queue = GetJobQueue();
    // At least one worker is assumed, which also keeps the division below from dividing by zero.
    const int workers = std::max(queue != nullptr ? queue->GetWorkerCount() : 1, 1);
    const int count = int(loop.records.size());
    // Adding 1 before the minimum keeps the number of jobs at or below the worker count. With 4
    // workers, 1000 records give 251 per job and four jobs; 300 records give 76, raised to 128, so
    // three jobs take 128, 128 and 44.
    const int perJob = std::max(count / workers + 1, 128);
    dynamic_array<GfxDeviceAsyncCommand::ArgScratch*> scratches(kMemTempJobAlloc);
    scratches.reserve(size_t(workers));
    // The test for an empty list lets the body run once when there are no records, making a single
    // job with the range [0, 0).
    for (int first = 0; first < count || scratches.empty(); first += perJob)
    {
        MotionVectorRenderLoopScratch* scratch = new MotionVectorRenderLoopScratch();
        // Each job needs its own copy because MotionVectorJob changes the keywords in it for every
        // object.
        scratch->passState.CopyFrom(GetShaderGlobalState());
        scratch->context = loop.context;
        // This is the reference that the scratch drops in ReleaseAfterJob.
        loop.context->AddRef();
        scratch->first = first;
        scratch->end = std::min(first + perJob, count);
        scratches.push_back(scratch);
    }
    // The sort's fence goes along with the jobs because they index the records by position;
    // running before the sort has ended, they could draw one record twice and miss another.
    device.ExecuteRenderJobs(int(scratches.size()), MotionVectorJob, scratches.data(), &loop, sortFence);
    for (GfxDeviceAsyncCommand::ArgScratch* scratch : scratches)
        scratch->Release();
}

// Draws the scratch's range of records one at a time, setting fade, mirroring and motion
// properties for each, then puts the device's fade and mirroring back to neutral and adds its
// counts to the loop.
void MotionVectorJob(GfxDeviceAsyncCommand::ArgScratch* scratchArg, const GfxDeviceAsyncCommand::Arg* loopArg)
{
    MotionVectorRenderLoopScratch& scratch = *static_cast<MotionVectorRenderLoopScratch*>(scratchArg);
    // The cast is needed only to add to the two atomic counters at the end; everything else in the
    // loop is read, since other jobs may be using it at the same time.
    MotionVectorRenderLoop& loop = *const_cast<MotionVectorRenderLoop*>(static_cast<const MotionVectorRenderLoop*>(loopArg));
    // Draws go to the device held by the scratch, not to the global one.
    GfxDevice& device = *scratch.device;
    const RenderNodeQueue& nodes = *loop.context->renderNodes;
    const MotionVectorPropertyIDs& ids = PropertyIDs();
    DrawBatcher batcher;
    batcher.Begin(device, nodes, false, false);
    const BuildSettings* build = GetBuildSettingsPtr();
    // Missing build settings count as dynamic batching being enabled and so give the bias of
    // -0.001.
    const float depthBias = build == nullptr || build->GetEnableDynamicBatching() ? -0.001f : 0.0f;
    const bool stereo = device.GetSinglePassStereo() != 0;
    int objects = 0;
    for (int i = scratch.first; i < scratch.end; ++i)
    {
        const MotionVectorRecord& record = loop.records[size_t(i)];
        const RenderObjectEntry& entry = loop.opaqueList[size_t(record.entry)];
        const RenderNode& node = nodes.nodes[size_t(entry.node)];
        // Every object is drawn alone.
        batcher.Flush();
        // Only the sign of the node's fade is passed on: 0.25 becomes 1, -0.4 becomes -1 and 0
        // stays 0. The keywords change in this job's pass state alone.
        ApplyLODFade(device.GetBuiltinParamValues(), scratch.passState.keywords, node.lodFade == 0.0f ? 0.0f : (node.lodFade > 0.0f ? 1.0f : -1.0f));
        DrawBatcher::SetMirroredSign(device, node.IsMirrored());
        const bool lastPositions = (node.rendererFlags & kHasLastPositions) != 0;
        ShaderPropertySheet& sheet = batcher.GetPerDrawSheet();
        sheet.SetFloat(ids.hasLastPositionData, lastPositions ? 1.0f : 0.0f);
        // Set for mode 2 alone, so the shader can write no motion for an object that is drawn even
        // though it may not have moved.
        sheet.SetFloat(ids.forceNoMotion, ((node.rendererFlags >> 10) & 3) == 2 ? 1.0f : 0.0f);
        sheet.SetFloat(ids.depthBias, depthBias);
        SetCameraMotionProperties(sheet, record, stereo);
        sheet.SetMatrix(ids.previousM, record.previousModel.GetPtr());
        // Comparing the count before and after the draw leaves out of the object total a record
        // that led to no draw.
        const int before = batcher.GetDrawCount();
        batcher.DrawSingle(scratch.passState, *record.material, *record.pass, record.shader, RenderNodeItem {entry.node, int(entry.materialSlot)}, lastPositions ? 1 : 0);
        objects += batcher.GetDrawCount() > before ? 1 : 0;
    }
    batcher.Flush();
    // Without these two resets, whatever the device draws next would inherit the last object's
    // fade and mirroring.
    ApplyLODFade(device.GetBuiltinParamValues(), scratch.passState.keywords, 0.0f);
    DrawBatcher::SetMirroredSign(device, false);
    // Each job adds its totals once, after its last draw. Relaxed order is enough because the
    // counters do not publish other data.
    loop.draws.fetch_add(batcher.GetDrawCount(), std::memory_order_relaxed);
    loop.objects.fetch_add(objects, std::memory_order_relaxed);
}

// Mode 0 is tested first and so wins over last positions and over a pass of the shader's own.
// Matrices are compared only when neither of those settles it.
bool ShouldDrawObjectMotion(uint16_t rendererFlags, bool shaderHasMotionPass, const Matrix4x4f& current, const Matrix4x4f& previous)
{
    const int mode = (rendererFlags >> 10) & 3;
    if (mode == 0)
        return false;
    if ((rendererFlags & kHasLastPositions) != 0 || shaderHasMotionPass)
        return true;
    bool moved = false;
    // Stops at the first element that differs by more than the tolerance. A shift of 0.000005 in x
    // is ignored, one of 0.01 counts as movement.
    for (int i = 0; i < 16 && !moved; ++i)
        moved = std::fabs(current.GetPtr()[i] - previous.GetPtr()[i]) > 1e-5f;
    return moved || mode == 2;
}

Matrix4x4f ComputeNonJitteredViewProjection(const Camera& camera, int eye)
{
    const bool mono = eye == kMonoEye;
    Matrix4x4f projection = mono ? camera.GetNonJitteredProjection() : camera.GetStereoNonJitteredProjection(eye);
    if (IsGfxDevice())
    {
        GfxDevice& device = GetGfxDevice();
        // The device's conversion is applied to the projection alone, before the view is
        // multiplied in. Without a device the projection is used as the camera gives it.
        device.CalculateDeviceProjectionMatrix(projection, true, device.GetInvertProjectionMatrix());
    }
    Matrix4x4f result = projection;
    // The product is projection times view, so a world position goes through the view first.
    result *= mono ? camera.GetWorldToCameraMatrix() : camera.GetStereoViewMatrix(eye);
    return result;
}

// Refers to the shared statistics, which the next RenderMotionVectors call overwrites; a caller
// that needs them longer has to copy them.
const MotionVectorStats& GetLastMotionVectorStats()
{
    return s_Stats;
}

namespace
{
// The camera's motion over the depth of what was drawn, in one full-screen pass; answers the
// draws.
int DrawCameraMotion(GfxDevice& device, Camera& camera, Material& material, RenderTexture& depthTexture, ShaderPropertySheet& globals, bool ownDepth)
{
    globals.SetTextureProperty(ShaderLab::GetPropertyID("_CameraDepthTexture"), depthTexture.GetTextureID(), kTexDim2D);
    // Keeps the device's matrices while the quad is drawn, since the projection and world matrices
    // are replaced below.
    DeviceMVPMatricesState saved(device);
    LoadUnitOrthoMatrix(0.0f, camera.GetEffectiveFar(), device);
    device.SetWorldMatrix(Matrix4x4f::identity);
    // Pass 2 goes with a motion texture that has its own depth, pass 1 with the camera's depth.
    const int channels = material.SetPass(ownDepth ? 2 : 1);
    // A negative mask means the pass could not be set; no quad is drawn and cameraMotion stays
    // false.
    if (channels < 0)
        return 0;
    DrawFullScreenQuad(device, uint32_t(channels));
    s_Stats.cameraMotion = true;
    return 1;
}

// A record for each object that moved (or asks for it), drawn by its own shader's pass where it
// has one and by the loop's material otherwise.
void CollectObjectMotion(MotionVectorRenderLoop& loop, const RenderNodeQueue& nodes, const MotionVectorRecord& templateRecord)
{
    // An entry yields at most one record, so this capacity is enough for the whole loop.
    loop.records.reserve(loop.opaqueList.size());
    for (size_t i = 0; i < loop.opaqueList.size(); ++i)
    {
        const RenderObjectEntry& entry = loop.opaqueList[i];
        const RenderNode& node = nodes.nodes[size_t(entry.node)];
        // The job draws through DrawSingle, so a node without a single-draw function is left out.
        if (node.draw.single == nullptr)
            continue;
        int ownIndex = 0;
        ShaderLab::Pass* own = MotionVectorPass(entry.shader, &ownIndex);
        if (!ShouldDrawObjectMotion(node.rendererFlags, own != nullptr, node.worldMatrix, node.previousWorldMatrix))
            continue;
        // Starting from the template gives the record the camera's matrices and the built-in
        // material and pass, which stay in place when the object's shader has no motion pass.
        MotionVectorRecord record = templateRecord;
        // An index into the loop's own opaque list. Sorting moves records but not that list, so
        // the index stays right.
        record.entry = int(i);
        record.previousModel = node.previousWorldMatrix;
        Material* slot = node.materials[entry.materialSlot].material;
        // An object whose slot has no material keeps the built-in one, even when its shader has a
        // motion pass.
        if (own != nullptr && slot != nullptr)
        {
            record.material = slot;
            record.shader = entry.shader;
            record.pass = own;
            record.passIndex = ownIndex;
        }
        loop.records.push_back(record);
    }
}
}

int RenderMotionVectors(GfxDevice& device, RenderLoopContext& context)
{
    s_Stats = MotionVectorStats();
    Camera& camera = *context.camera;
    const int mode = camera.GetDepthTextureMode();
    // Both depth-texture bits are needed. This return and the ones below come before the targets
    // are changed, so the camera's binding is left alone.
    if ((mode & kDepthTextureModeDepth) == 0 || (mode & kDepthTextureModeMotionVectors) == 0 || !IsMotionVectorRenderingSupported())
        return 0;
    Material* material = MotionVectorMaterial();
    CameraStackState* stack = GetRenderManager().GetCurrentStackState();
    RenderTexture* depthTexture = camera.GetDepthTexture();
    if (material == nullptr || stack == nullptr)
        return 0;
    const MotionVectorPropertyIDs& ids = PropertyIDs();
    MotionVectorRecord templateRecord;
    SetupCameraMotionMatrices(camera, templateRecord);
    // The pass for objects is found by its light mode, whereas the camera's passes go by index.
    // Without it there is nothing to draw shaders lacking a motion pass with, so the render stops
    // here.
    templateRecord.pass = MotionVectorPass(material->GetShader(), &templateRecord.passIndex);
    if (templateRecord.pass == nullptr)
        return 0;
    templateRecord.material = material;
    templateRecord.shader = material->GetShader();

    RenderTexture* target = camera.GetCurrentTarget();
    // The motion texture brings its own depth when the camera has no target texture to borrow
    // from, or when that target is multisampled.
    const bool ownDepth = target == nullptr || target->GetRenderTextureDesc().antiAliasing > 1;
    const RectInt pixels = camera.GetCameraPixelRect();
    RenderTexture* motion = stack->GetTemporaryBuiltin(15, pixels.width, pixels.height, ownDepth ? 2 : 0, kMotionVectorFormat, 0, 1, 0, 1);
    if (motion == nullptr)
        return 0;
    motion->SetName("Camera MotionVectors");
    motion->SetFilterMode(0);
    motion->Create();
    // A camera drawing straight into target buffers of its own tests against their depth and
    // gets them back afterwards, not the surfaces of the texture behind its first colour buffer.
    const bool explicitBuffers = camera.GetTargetTexture() == nullptr && !camera.RendersToScreen() && target == camera.GetTargetColorTexture(0);
    RenderSurfaceBase* color = motion->GetColorSurface();
    // Reading the target is valid here because a null target always sets ownDepth.
    RenderSurfaceBase* depth = ownDepth ? motion->GetDepthSurface() : target->GetDepthSurface();
    if (explicitBuffers)
        depth = camera.GetTargetDepthSurface() != nullptr ? camera.GetTargetDepthSurface() : device.GetBackBufferDepthSurface();
    RenderTexture::SetRenderTargets(1, &color, depth, motion, 0, -1, 0, 0);
    // A borrowed depth surface is not cleared, because the objects are tested against what the
    // camera has already drawn into it.
    if (ownDepth)
        device.Clear(kClearAll, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);

    ShaderPropertySheet& globals = GetGlobalShaderProperties();
    SetCameraMotionProperties(globals, templateRecord, device.GetSinglePassStereo() != 0);
    Matrix4x4f clipToWorld;
    Matrix4x4f::InvertFull(templateRecord.nonJitteredViewProjection, clipToWorld);
    globals.SetMatrix(ShaderLab::GetPropertyID("_MotionClipToWorld"), clipToWorld.GetPtr());
    // Size, then its reciprocals: 64 by 32 pixels gives 64, 32, 0.015625 and 0.03125. The lower
    // bound of 1 avoids dividing by zero for an empty rectangle.
    const float screen[4] = {float(pixels.width), float(pixels.height), 1.0f / float(std::max(pixels.width, 1)), 1.0f / float(std::max(pixels.height, 1))};
    globals.SetVector(ShaderLab::GetPropertyID("_MotionScreenSize"), screen);
    int draws = 0;

    // Without a depth texture the camera's motion is skipped, but the objects are still drawn.
    if (depthTexture != nullptr)
        draws += DrawCameraMotion(device, camera, *material, *depthTexture, globals, ownDepth);

    // The objects that moved (or ask for it), over it.
    MotionVectorRenderLoop* loop = new MotionVectorRenderLoop(context);
    loop->material = material;
    CollectObjectMotion(*loop, *context.renderNodes, templateRecord);
    device.SetViewMatrix(context.worldToCamera);
    JobFence sortFence;
    ScheduleMotionVectorSort(*loop, sortFence);
    ExecuteMotionVectorLoop(device, *loop, sortFence);
    // The sort job writes into the loop, so it must have ended before the loop is released below.
    CompleteFence(sortFence);
    draws += loop->draws.load(std::memory_order_relaxed);
    s_Stats.objects = loop->objects.load(std::memory_order_relaxed);
    // The counters are read above because the loop may be gone after this call.
    device.ReleaseAsyncCommandArg(loop);

    if (explicitBuffers)
    {
        // A camera without a colour surface of its own gets the back buffer's.
        RenderSurfaceBase* targetColor = camera.GetTargetColorSurface(0) != nullptr ? camera.GetTargetColorSurface(0) : device.GetBackBufferColorSurface();
        RenderTexture::SetRenderTargets(1, &targetColor, depth, target, 0, -1, 0, 0);
    }
    else
        RenderTexture::SetActive(target);
    // Set once the camera's target is bound again, so the motion texture is no longer the one
    // being drawn to when shaders start reading it.
    globals.SetTextureProperty(ids.texture, motion->GetTextureID(), kTexDim2D);
    // Reached only when the motion was rendered; the early returns above leave the camera's stored
    // matrices as they are.
    StoreCameraMotionMatrices(camera, templateRecord);
    s_Stats.rendered = true;
    s_Stats.texture = motion;
    return draws;
}
