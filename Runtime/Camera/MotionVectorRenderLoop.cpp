/*
 * Renders a camera's motion-vector texture in two layers and publishes it as a global shader
 * texture. A full-screen quad first derives motion from the depth texture; opaque objects that
 * qualify are then collected, sorted and drawn over it with their previous model matrix. An object
 * uses its own shader's motion pass if it has one and the shared built-in material otherwise. The
 * previous view-projection is read at the start and this frame's is handed to the camera at the
 * end, so that order must hold. Statistics are reset on entry and marked rendered at the end.
 */
#include "Runtime/Camera/MotionVectorRenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStack.h"
#include "Runtime/Camera/DepthPass.h"
#include "Runtime/Camera/DeviceMatrixScopes.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoopContext.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderNode.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/RenderTexture.h"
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
#include <vector>

namespace
{
MotionVectorStats s_Stats;
// A two-channel half-float target.
constexpr int kMotionVectorFormat = 13;
// Sits just below the two-bit motion mode, which occupies bits 10 and 11 of the same flags.
constexpr uint16_t kHasLastPositions = 1u << 9;

// Gives the shared material, or null when settings are absent, the mode is 0, or the shader is
// missing, is the error shader or has too few passes. The material is cached across calls and
// replaced when the configured shader changes.
Material* MotionVectorMaterial()
{
    static PPtr<Material> cache;
    const GraphicsSettings* settings = GetGraphicsSettingsPtr();
    if (settings == nullptr)
        return nullptr;
    const BuiltinShaderSettings& setting = settings->GetBuiltinShaderSetting(GraphicsSettings::kMotionVectors);
    if (setting.m_Mode == 0)
        return nullptr;
    PPtr<Shader> reference;
    reference.SetInstanceID(setting.m_Shader.GetInstanceID());
    Shader* shader = reference;
    const ShaderLab::RuntimeShader* runtime = shader != nullptr && shader != Shader::GetErrorShader() ? shader->GetShaderLabShader() : nullptr;
    // The camera quad uses pass 1 or 2 by index, so at least three passes must exist.
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0 || runtime->GetSubShader(shader->GetActiveSubShaderIndex()).GetPassCount() <= 2)
        return nullptr;
    Material* material = cache;
    if (material == nullptr || material->GetShader() != shader)
    {
        material = Material::CreateMaterial(shader, 0x3D);
        // A failed creation stores 0, so the next call tries again.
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
    for (int i = 0; i < subShader.GetPassCount(); ++i)
        if (subShader.GetPass(i)->GetLightMode() == ShaderLab::kLightModeMotionVectors)
        {
            if (index != nullptr)
                *index = i;
            return subShader.GetPass(i);
        }
    return nullptr;
}

// The corners run from 0 to 1 and cover the screen only under the unit orthographic matrix, which
// the caller loads first. The channels are those the applied pass reported.
void DrawFullScreenQuad(GfxDevice& device, uint32_t channels)
{
    device.ImmediateBegin(kPrimitiveQuads, int(channels));
    const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const auto& corner : corners)
        device.ImmediateVertex(corner[0], corner[1], 0.0f);
    device.ImmediateEnd();
}

// One object to draw: its list entry and the pass it draws with.
struct MotionVectorRecord
{
    // Points into the context's opaque list, which must not change while records exist. The final
    // comparison also relies on the entries sharing one array.
    const RenderObjectEntry* entry;
    Material* material;
    ShaderLab::Pass* pass;
    Shader* shader;
    Matrix4x4f previousModel;
};

// Sorting value, queue, coarse distance, mesh and submesh (descending), nearest first, then
// order value (descending) and list position.
bool CompareMotionVectorRecords(const MotionVectorRecord& a, const MotionVectorRecord& b, const RenderNodeQueue& nodes)
{
    const RenderObjectEntry& ea = *a.entry;
    const RenderObjectEntry& eb = *b.entry;
    // Compared as unsigned, so values with the top bit set come after the others.
    if (ea.sortingValue != eb.sortingValue)
        return uint32_t(ea.sortingValue) < uint32_t(eb.sortingValue);
    if (ea.renderQueue != eb.renderQueue)
        return ea.renderQueue < eb.renderQueue;
    // The top byte of the float's bits holds the sign and seven exponent bits, so distances within
    // a factor of four can share a bucket and be grouped by mesh. For example -3 and -5 both give
    // 0xC0, while -9 gives 0xC1 and sorts later.
    uint32_t da = 0, db = 0;
    std::memcpy(&da, &ea.sortDistance, 4);
    std::memcpy(&db, &eb.sortDistance, 4);
    if ((da >> 24) != (db >> 24))
        return (da >> 24) < (db >> 24);
    if (ea.meshAndSubMesh != eb.meshAndSubMesh)
        return ea.meshAndSubMesh > eb.meshAndSubMesh;
    if (ea.sortDistance != eb.sortDistance)
        return ea.sortDistance > eb.sortDistance;
    const uint16_t oa = nodes.nodes[size_t(ea.node)].orderValue, ob = nodes.nodes[size_t(eb.node)].orderValue;
    if (oa != ob)
        return oa > ob;
    // Breaks remaining ties by list position, which keeps the result fixed although std::sort is
    // not stable.
    return a.entry < b.entry;
}
}

bool ShouldDrawObjectMotion(uint16_t rendererFlags, bool shaderHasMotionPass, const Matrix4x4f& current, const Matrix4x4f& previous)
{
    // Flags 0x0400 hold mode 1, 0x0800 mode 2, and 0x0600 mode 1 with last-frame positions.
    const int mode = (rendererFlags >> 10) & 3;
    if (mode == 0)
        return false;
    if ((rendererFlags & kHasLastPositions) != 0 || shaderHasMotionPass)
        return true;
    // Reached only without last-frame positions or an own pass; the scan stops at the first
    // element that differs enough. A move of 0.01 counts, one of 0.000005 does not.
    bool moved = false;
    for (int i = 0; i < 16 && !moved; ++i)
        moved = std::fabs(current.GetPtr()[i] - previous.GetPtr()[i]) > 1e-5f;
    return moved || mode == 2;
}

Matrix4x4f ComputeNonJitteredViewProjection(const Camera& camera)
{
    Matrix4x4f projection = camera.GetNonJitteredProjection();
    // With no device present, the camera's projection is used unconverted.
    if (IsGfxDevice())
    {
        GfxDevice& device = GetGfxDevice();
        device.CalculateDeviceProjectionMatrix(projection, true, device.GetInvertProjectionMatrix());
    }
    Matrix4x4f result = projection;
    // The view goes on the right, so a world position is taken to view space before it is
    // projected.
    result *= camera.GetWorldToCameraMatrix();
    return result;
}

const MotionVectorStats& GetLastMotionVectorStats()
{
    return s_Stats;
}

int RenderMotionVectors(GfxDevice& device, RenderLoopContext& context)
{
    // Cleared before the early returns, so a skipped render does not leave the previous frame's
    // numbers behind.
    s_Stats = MotionVectorStats();
    Camera& camera = *context.camera;
    const int mode = camera.GetDepthTextureMode();
    if ((mode & kDepthTextureModeDepth) == 0 || (mode & kDepthTextureModeMotionVectors) == 0)
        return 0;
    if (!GetGraphicsCaps().renderTextures.supportsFormat[kMotionVectorFormat])
        return 0;
    Material* material = MotionVectorMaterial();
    CameraStackState* stack = GetRenderManager().GetCurrentStackState();
    RenderTexture* depthTexture = camera.GetDepthTexture();
    if (material == nullptr || stack == nullptr)
        return 0;
    int objectPassIndex = 0;
    ShaderLab::Pass* objectPass = MotionVectorPass(material->GetShader(), &objectPassIndex);
    if (objectPass == nullptr)
        return 0;

    // Must be read before the end of this function gives the camera the new matrix; otherwise both
    // frames would match and no camera motion would remain.
    const Matrix4x4f previousVP = camera.GetPreviousViewProjection();
    const Matrix4x4f nonJitteredVP = ComputeNonJitteredViewProjection(camera);
    RenderTexture* target = camera.GetCurrentTarget();
    // Without a target there is no depth surface to borrow, and a multisampled one is not borrowed
    // either. Otherwise the motion texture is drawn against the target's existing depth.
    const bool ownDepth = target == nullptr || target->GetRenderTextureDesc().antiAliasing > 1;
    const RectInt pixels = camera.GetCameraPixelRect();
    RenderTexture* motion = stack->GetTemporaryBuiltin(15, pixels.width, pixels.height, ownDepth ? 2 : 0, kMotionVectorFormat, 0, 1, 0, 1);
    if (motion == nullptr)
        return 0;
    motion->SetName("Camera MotionVectors");
    motion->SetFilterMode(0);
    motion->Create();
    RenderSurfaceBase* color = motion->GetColorSurface();
    RenderSurfaceBase* depth = ownDepth ? motion->GetDepthSurface() : target->GetDepthSurface();
    RenderTexture::SetRenderTargets(1, &color, depth, motion, 0, -1, 0, 0);
    // A shared depth surface must not be cleared, since that would wipe the scene depth the
    // objects are tested against.
    if (ownDepth)
        device.Clear(kClearAll, ColorRGBAf(0, 0, 0, 0), 1.0f, 0);

    ShaderPropertySheet& globals = GetGlobalShaderProperties();
    globals.SetMatrix(ShaderLab::GetPropertyID("_PreviousVP"), previousVP.GetPtr());
    globals.SetMatrix(ShaderLab::GetPropertyID("_NonJitteredVP"), nonJitteredVP.GetPtr());
    Matrix4x4f clipToWorld;
    Matrix4x4f::InvertFull(nonJitteredVP, clipToWorld);
    globals.SetMatrix(ShaderLab::GetPropertyID("_MotionClipToWorld"), clipToWorld.GetPtr());
    // Size, then its reciprocals; the clamp to 1 avoids dividing by zero for an empty rectangle.
    // 1920 x 1080 gives (1920, 1080, 1/1920, 1/1080).
    const float screen[4] = {float(pixels.width), float(pixels.height), 1.0f / float(std::max(pixels.width, 1)), 1.0f / float(std::max(pixels.height, 1))};
    globals.SetVector(ShaderLab::GetPropertyID("_MotionScreenSize"), screen);
    int draws = 0;

    // The camera's motion over the depth of what was drawn.
    if (depthTexture != nullptr)
    {
        globals.SetTextureProperty(ShaderLab::GetPropertyID("_CameraDepthTexture"), depthTexture->GetTextureID(), kTexDim2D);
        // Limits the orthographic set-up to the quad. The object draws below set view and world
        // matrices but no projection, so they rely on the one in force before this block.
        DeviceMVPMatricesState saved(device);
        LoadUnitOrthoMatrix(0.0f, camera.GetEffectiveFar(), device);
        device.SetWorldMatrix(Matrix4x4f::identity);
        const int channels = material->SetPass(ownDepth ? 2 : 1);
        // A negative result means the pass could not be applied; the quad is skipped and the
        // objects are still drawn.
        if (channels >= 0)
        {
            DrawFullScreenQuad(device, uint32_t(channels));
            s_Stats.cameraMotion = true;
            ++draws;
        }
    }

    // The objects that moved (or ask for it), over it.
    const RenderNodeQueue& nodes = *context.renderNodes;
    std::vector<MotionVectorRecord> records;
    records.reserve(context.opaqueList.size());
    for (const RenderObjectEntry& entry : context.opaqueList)
    {
        const RenderNode& node = nodes.nodes[size_t(entry.node)];
        if (node.draw.single == nullptr)
            continue;
        int ownIndex = 0;
        ShaderLab::Pass* own = MotionVectorPass(entry.shader, &ownIndex);
        if (!ShouldDrawObjectMotion(node.rendererFlags, own != nullptr, node.worldMatrix, node.previousWorldMatrix))
            continue;
        Material* slot = node.materials[entry.materialSlot].material;
        // An own pass needs the object's material for its properties. With an empty slot the
        // object falls back to the shared material, although its shader's pass already qualified
        // it.
        if (own != nullptr && slot != nullptr)
            records.push_back({&entry, slot, own, entry.shader, node.previousWorldMatrix});
        else
            records.push_back({&entry, material, objectPass, material->GetShader(), node.previousWorldMatrix});
    }
    std::sort(records.begin(), records.end(), [&](const MotionVectorRecord& a, const MotionVectorRecord& b) { return CompareMotionVectorRecords(a, b, nodes); });
    device.SetViewMatrix(context.worldToCamera);
    const bool dynamicBatching = true;
    const float depthBias = dynamicBatching ? -0.001f : 0.0f;
    for (const MotionVectorRecord& record : records)
    {
        const RenderNode& node = nodes.nodes[size_t(record.entry->node)];
        const int modeBits = (node.rendererFlags >> 10) & 3;
        // These globals are shared by successive draws, so they are written anew for each record,
        // and before its pass is applied. A skipped write would leave the previous object's value
        // in place.
        globals.SetFloat(ShaderLab::GetPropertyID("_HasLastPositionData"), (node.rendererFlags & kHasLastPositions) != 0 ? 1.0f : 0.0f);
        globals.SetFloat(ShaderLab::GetPropertyID("_ForceNoMotion"), modeBits == 2 ? 1.0f : 0.0f);
        globals.SetFloat(ShaderLab::GetPropertyID("_MotionVectorDepthBias"), depthBias);
        globals.SetMatrix(ShaderLab::GetPropertyID("_PreviousM"), record.previousModel.GetPtr());
        const int channels = record.material->SetPassWithShader(*record.pass, record.shader);
        if (channels < 0)
            continue;
        device.SetWorldMatrixAndType(node.worldMatrix, node.transformFlags);
        // The callback reports its own draw count, so the total can differ from the object count,
        // which grows by one per record.
        draws += node.draw.single(device, nodes, record.entry->node, uint32_t(channels), record.entry->materialSlot);
        ++s_Stats.objects;
    }

    // The camera's target is made active again before the motion texture is offered for sampling,
    // so it is no longer being rendered to.
    RenderTexture::SetActive(target);
    globals.SetTextureProperty(ShaderLab::GetPropertyID("_CameraMotionVectorsTexture"), motion->GetTextureID(), kTexDim2D);
    camera.SetNonJitteredViewProjection(nonJitteredVP);
    s_Stats.rendered = true;
    s_Stats.texture = motion;
    return draws;
}
