#pragma once

#include "Runtime/Camera/renderloop/RenderLoopContext.h"
#include "Runtime/GfxDevice/GfxDeviceAsyncCommand.h"
#include "Runtime/Jobs/JobTypes.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <atomic>
#include <cstdint>

class Camera;
class GfxDevice;
class Material;
class RenderTexture;
class Shader;
namespace ShaderLab
{
class Pass;
}

// One object the motion-vector pass draws: the pass it draws with (its own shader's, or the
// built-in motion-vector material's), its entry in the loop's copy of the opaque list, and the
// matrices it reads (the camera's, from the template record, and its node's previous world matrix).
// On a stereo device the per-eye matrices are read instead of the single ones.
struct MotionVectorRecord
{
    Material* material = nullptr;
    Shader* shader = nullptr;
    ShaderLab::Pass* pass = nullptr;
    int passIndex = 0;
    int entry = 0;
    Matrix4x4f previousViewProjection = Matrix4x4f::identity;
    Matrix4x4f previousModel = Matrix4x4f::identity;
    Matrix4x4f nonJitteredViewProjection = Matrix4x4f::identity;
    Matrix4x4f stereoPreviousViewProjection[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
    Matrix4x4f stereoNonJitteredViewProjection[2] = {Matrix4x4f::identity, Matrix4x4f::identity};
};

// The draws of one camera's object motion, shared read-only by its jobs.
struct MotionVectorRenderLoop final : GfxDeviceAsyncCommand::Arg
{
    explicit MotionVectorRenderLoop(RenderLoopContext& loopContext);
    ~MotionVectorRenderLoop() override;
    MotionVectorRenderLoop(const MotionVectorRenderLoop&) = delete;
    MotionVectorRenderLoop& operator=(const MotionVectorRenderLoop&) = delete;

    // Counted while the loop lives.
    RenderLoopContext* context;
    dynamic_array<RenderObjectEntry> opaqueList;
    dynamic_array<MotionVectorRecord> records;
    Material* material = nullptr;
    std::atomic<int> draws {0};
    std::atomic<int> objects {0};
};

// One draw job's copy of the render pass state and its share [first, end) of the records.
struct MotionVectorRenderLoopScratch final : GfxDeviceAsyncCommand::ArgScratch
{
    ~MotionVectorRenderLoopScratch() override;
    // Drops the job's reference on the render-loop context.
    void ReleaseAfterJob() override;

    ShaderGlobalState passState;
    uint8_t cleared = 0;
    // Counted while set.
    RenderLoopContext* context = nullptr;
    int first = 0;
    int end = 0;
};

// The built-in motion-vector shader (built-in shader setting 5) is set, resolves to a shader
// other than the error shader, and the device can render its two-channel half-float target.
bool IsMotionVectorRenderingSupported();

// The camera's matrices every record copies: its previous view-projection and the non-jittered
// one; both eyes' on a stereo device, the device's current eye's for a camera rendering its eyes
// one by one, else the camera's own.
void SetupCameraMotionMatrices(const Camera& camera, MotionVectorRecord& templateRecord);
// Hands the non-jittered view-projection to the camera (per eye as it was set up), which makes it
// next frame's previous one.
void StoreCameraMotionMatrices(Camera& camera, const MotionVectorRecord& templateRecord);

// Sorts the records on a job (sorting value, queue, coarse distance, mesh and submesh descending,
// distance descending, order value descending, list position); the fence stands for it.
void ScheduleMotionVectorSort(MotionVectorRenderLoop& loop, JobFence& fence);
// The records split into the device's draw jobs (at least 128 records each, at least one job)
// run after the sort.
void ExecuteMotionVectorLoop(GfxDevice& device, MotionVectorRenderLoop& loop, JobFence& sortFence);
// One draw job: each record drawn alone with its pass, with its motion values per draw.
void MotionVectorJob(GfxDeviceAsyncCommand::ArgScratch* scratch, const GfxDeviceAsyncCommand::Arg* loop);

// Whether an opaque object is drawn again by the motion-vector pass: not with motion mode 0
// (camera motion only); always with last-frame positions or a shader pass of its own; else
// only when it moved (some matrix element by more than 1e-5) or its mode (2) forces no motion.
bool ShouldDrawObjectMotion(uint16_t rendererFlags, bool shaderHasMotionPass, const Matrix4x4f& current, const Matrix4x4f& previous);

// The camera's view-projection without jitter (an eye's for eye 0 or 1, the camera's own for
// kMonoEye), in the device's convention.
constexpr int kMonoEye = 2;
Matrix4x4f ComputeNonJitteredViewProjection(const Camera& camera, int eye);

// What the last motion-vector render drew.
struct MotionVectorStats
{
    bool rendered = false;
    // The camera's motion was drawn over the depth texture.
    bool cameraMotion = false;
    int objects = 0;
    RenderTexture* texture = nullptr;
};
const MotionVectorStats& GetLastMotionVectorStats();

// A camera whose depth-texture mode asks for depth and motion vectors gets its motion-vectors
// texture ("_CameraMotionVectorsTexture"): the camera's motion over the depth texture, then the
// moving opaque objects' own; the non-jittered view-projection is kept for the next frame.
// Answers the draws made.
int RenderMotionVectors(GfxDevice& device, RenderLoopContext& context);
