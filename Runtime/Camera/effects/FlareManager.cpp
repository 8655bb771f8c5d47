/*
 * Keeps a table of lens flares and draws them for the current camera as textured quads. Handles
 * from AddFlare index m_Entries, and a camera's list in m_Brightness runs parallel to that table.
 * RenderFlares drives the work: UpdateFlareOcclusion first places the flares and fades their
 * brightness in raycasting jobs, then quads are built in view space for flares above zero and
 * drawn in runs that share a texture. Entries point at transforms that can be destroyed or
 * replaced elsewhere, so instance IDs and a hierarchy callback keep those pointers valid.
 */
#include "Runtime/Camera/effects/FlareManager.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/settings/GraphicsSettings.h"
#include "Runtime/Camera/effects/HaloManager.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/lights/LightManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/settings/RenderSettings.h"
#include "Runtime/Camera/effects/ScreenTextureDrawing.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/textures/Texture.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"

#include <algorithm>
#include <cmath>

// Ids from the hierarchy dispatch, -1 until a manager registers. An entry picks one by the lowest
// bit of its system number, so 0 and 2 share the first and 1 and 3 the second.
int FlareManager::s_HierarchySystems[2] = {-1, -1};

namespace
{
FlareManager* s_FlareManager = nullptr;

// Clamps to 0..1 and rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128. A NaN becomes 0,
// because std::fmax returns its other argument.
uint8_t Quantize(float value)
{
    return uint8_t(std::fmin(std::fmax(value, 0.0f), 1.0f) * 255.0f + 0.5f);
}

struct UVRect
{
    float ua, ub, va, vb;
};

// The element's rectangle in the flare texture, inset by half a texel on each side.
UVRect LayoutRect(int layout, int image, float tx, float ty)
{
    if (layout == 0)
    {
        if (image <= 0)
            return {tx, 1 - tx, ty, 0.5f - ty};
        // Image 0 fills the upper half; the others are cells half as wide as the texture and a
        // quarter as high, two to a row below it. Image 4 gives k = 3, so u runs 0.5 to 1 and v
        // 0.75 to 1 before the inset.
        const int k = image - 1;
        return {0.5f * float(k % 2) + tx, 0.5f * float(k % 2 + 1) - tx, 0.5f + 0.25f * float(k / 2) + ty, 0.5f + 0.25f * float(k / 2 + 1) - ty};
    }
    if (layout == 1)
    {
        if (image <= 0)
            return {0, 1 - tx, 0, 0.5f - ty};
        if (image == 1)
            return {0, 0.5f - tx, 0.5f, 0.75f - ty};
        if (image == 2)
            return {0, 0.5f - tx, 0.75f, 1 - ty};
        const int k = image - 3;
        return {0.5f + 0.25f * float(k % 2) + tx, 0.5f + 0.25f * float(k % 2 + 1) - tx, 0.5f + 0.125f * float(k / 2) + ty,
            0.5f + 0.125f * float(k / 2 + 1) - ty};
    }
    // From layout 2 on, the texture is a square grid with layout - 1 cells a side, so layout 2 is
    // the whole texture. In layout 4, image 5 lies in row 1, column 2: u from 2/3 to 1, v from 1/3
    // to 2/3.
    const int m = layout - 1;
    const int row = image / m, column = image % m;
    return {float(column) / float(m) + tx, float(column + 1) / float(m) - tx, float(row) / float(m) + ty, float(row + 1) / float(m) - ty};
}

const Texture* FlareTexture(const FlareEntry& entry)
{
    return entry.flare != nullptr ? static_cast<Texture*>(entry.flare->texture) : nullptr;
}
}

FlareManager::FlareManager()
{
    TransformHierarchyChangeDispatch& dispatch = GetTransformHierarchyChangeDispatch();
    for (int& system : s_HierarchySystems)
        system = dispatch.RegisterSystem("s_HierarchySystemFlareTransformReplacement", TransformHierarchyChangeDispatch::kInterestedInTransformReplacement,
            &FlareManager::OnTransformReplaced);
}

FlareManager::~FlareManager()
{
    TransformHierarchyChangeDispatch& dispatch = GetTransformHierarchyChangeDispatch();
    for (int& system : s_HierarchySystems)
        dispatch.UnregisterSystem(system);
}

// Takes the first released slot before growing the table, so handles already given out stay valid.
// Either way the new flare's brightness is 0 for the registered cameras, which keeps their lists
// as long as the table and makes the flare fade in.
int FlareManager::AddFlare(int32_t system)
{
    for (size_t i = 0; i < m_Entries.size(); ++i)
        if (!m_Entries[i].inUse)
        {
            m_Entries[i].inUse = true;
            for (auto& [camera, values] : m_Brightness)
                values[i] = 0.0f;
            return int(i);
        }
    FlareEntry entry;
    entry.system = system;
    m_Entries.push_back(entry);
    for (auto& [camera, values] : m_Brightness)
        values.push_back(0.0f);
    return int(m_Entries.size() - 1);
}

void FlareManager::UpdateFlare(int handle, const Flare* flare, Transform* transform, bool directional, float brightness, const ColorRGBAf& color,
    float fadeSpeed, int32_t layer, uint32_t ignoreLayers)
{
    if (handle < 0 || size_t(handle) >= m_Entries.size())
        return;
    FlareEntry& entry = m_Entries[size_t(handle)];
    entry.inUse = true;
    SetFlareTransform(entry, transform);
    entry.flare = flare;
    entry.directional = directional;
    entry.brightness = brightness;
    entry.color = color;
    entry.fadeSpeed = fadeSpeed;
    entry.layer = layer;
    entry.ignoreLayers = ignoreLayers;
}

void FlareManager::SetFlareTransform(FlareEntry& entry, Transform* transform)
{
    // The ID is compared as well as the pointer, because a new transform may lie at the address of
    // a destroyed one. For the same reason the old transform is looked up through LiveTransform
    // before its interest is dropped.
    if (entry.transform == transform && entry.transformID == (transform != nullptr ? transform->GetInstanceID() : 0))
        return;
    const int system = s_HierarchySystems[entry.system & 1];
    SetHierarchyInterest(LiveTransform(entry.transform, entry.transformID), system, false);
    SetHierarchyInterest(transform, system, true);
    entry.transform = transform;
    entry.transformID = transform != nullptr ? transform->GetInstanceID() : 0;
}

void FlareManager::ReleaseFlare(int handle)
{
    if (handle < 0 || size_t(handle) >= m_Entries.size())
        return;
    // The slot stays in the table, since erasing it would shift the handles of later flares.
    // Clearing the transform ends the hierarchy interest, and the brightness is left for AddFlare
    // to reset.
    SetFlareTransform(m_Entries[size_t(handle)], nullptr);
    m_Entries[size_t(handle)].inUse = false;
}

void FlareManager::AddFlareCamera(const Camera& camera)
{
    // A camera added a second time starts again from 0, so its flares fade in anew.
    std::vector<float>& values = m_Brightness[camera.GetInstanceID()];
    values.assign(m_Entries.size(), 0.0f);
}

void FlareManager::RemoveFlareCamera(const Camera& camera)
{
    m_Brightness.erase(camera.GetInstanceID());
}

const std::vector<float>* FlareManager::GetBrightness(const Camera& camera) const
{
    auto it = m_Brightness.find(camera.GetInstanceID());
    return it != m_Brightness.end() ? &it->second : nullptr;
}

void FlareManager::OnTransformReplaced(const TransformRef* transforms, int count)
{
    if (s_FlareManager == nullptr)
        return;
    for (int i = 0; i < count; ++i)
    {
        Transform* replaced = transforms[i].hierarchy->transforms[transforms[i].index];
        GameObject* owner = replaced != nullptr ? replaced->GetGameObjectPtr() : nullptr;
        if (owner == nullptr)
            continue;
        for (Light* light : GetLightManager().GetLights())
        {
            // The hierarchy slot already holds the new transform while the light still refers to
            // the one before it, so the two are matched through the game object that owns them
            // both.
            Transform* current = light->GetTransform();
            const int handle = light->GetFlareHandle();
            if (handle == -1 || current == nullptr || current->GetGameObjectPtr() != owner || size_t(handle) >= s_FlareManager->m_Entries.size())
                continue;
            // Pointer and ID change together, since LiveTransform is given the pair. A later
            // UpdateFlare with this transform then finds nothing changed and returns early from
            // SetFlareTransform.
            s_FlareManager->m_Entries[size_t(handle)].transform = replaced;
            s_FlareManager->m_Entries[size_t(handle)].transformID = replaced->GetInstanceID();
            light->SetTransform(replaced);
        }
    }
}

namespace
{
// One flare of an occlusion test: its entry, its brightness for the camera and where it lies in
// the camera's viewport.
struct PendingFlare
{
    const FlareEntry* entry;
    float* value;
    Vector3f viewport;
};

// What every occlusion job reads: the flares, in batches of kFlaresPerBatch, and the camera.
struct FlareOcclusionJob
{
    const PendingFlare* flares = nullptr;
    size_t count = 0;
    Vector3f eye;
    float farClip = 0.0f;
    float step = 0.0f;
    const IRaycast* raycast = nullptr;
    IPhysics2D* physics2D = nullptr;
};

// Tests one batch's flares against the colliders and fades their brightness; each job writes only
// its own flares' values.
void FlareOcclusionBatchJob(void* userData, unsigned batch)
{
    const FlareOcclusionJob& job = *static_cast<const FlareOcclusionJob*>(userData);
    const size_t first = size_t(batch) * FlareManager::kFlaresPerBatch;
    for (size_t i = first; i < std::min(job.count, first + FlareManager::kFlaresPerBatch); ++i)
    {
        const PendingFlare& flare = job.flares[i];
        const FlareEntry& entry = *flare.entry;
        float target = 0.0f;
        const bool inDepth = entry.directional || flare.viewport.z < job.farClip;
        if (inDepth && flare.viewport.x > 0.0f && flare.viewport.x < 1.0f && flare.viewport.y > 0.0f && flare.viewport.y < 1.0f)
        {
            // For a directional light the entry's position holds the direction it shines in, so
            // the ray runs against it, towards the light. For other lights the ray ends at the
            // flare.
            Vector3f direction = entry.directional ? -entry.position : entry.position - job.eye;
            const float distance = Magnitude(direction);
            const float length = entry.directional ? FlareManager::kDirectionalRayLength : distance;
            direction = distance > 0.0f ? direction / distance : Vector3f(0, 0, 1);
            const Ray ray(job.eye, direction);
            const int mask = int(~entry.ignoreLayers);
            target = 1.0f;
            // A hit in either physics world hides the flare, and 2D is asked only if 3D found
            // nothing. Without physics modules a flare in view counts as visible.
            if (job.raycast != nullptr && job.raycast->RaycastTest(ray, length, mask, 0))
                target = 0.0f;
            if (target == 1.0f && job.physics2D != nullptr && job.physics2D->RaycastTest(ray, length, mask))
                target = 0.0f;
        }
        float& value = *flare.value;
        // Fading out takes twice as long as fading in. With a fade speed of 3 and a step of 0.02,
        // a visible flare gains 0.06 a call and a hidden one loses 0.03.
        const float change = entry.fadeSpeed * job.step;
        if (target > value)
            value = std::min(value + change, 1.0f);
        else if (target < value)
            value = std::max(value - change * 0.5f, 0.0f);
    }
}
}

void FlareManager::UpdateFlareOcclusion(Camera& camera)
{
    auto found = m_Brightness.find(camera.GetInstanceID());
    if (found == m_Brightness.end())
        return;
    std::vector<float>& values = found->second;
    // Must come before the loop: the pending flares keep pointers into this list and into
    // m_Entries, so neither may grow until the jobs are done.
    values.resize(m_Entries.size(), 0.0f);
    std::vector<PendingFlare> pending;
    const Vector3f eye = camera.GetCameraToWorldMatrix().GetPosition();
    for (size_t i = 0; i < m_Entries.size(); ++i)
    {
        FlareEntry& entry = m_Entries[i];
        const Transform* transform = LiveTransform(entry.transform, entry.transformID);
        if (!entry.inUse || transform == nullptr)
            continue;
        // From here on position means a direction for directional flares and a world point for the
        // rest; the jobs and BuildFlareVertices both rely on that. A point one unit from the eye
        // stands in for the direction in the viewport test.
        entry.position = entry.directional ? transform->TransformDirection(Vector3f(0, 0, 1)) : transform->GetPosition();
        const Vector3f at = entry.directional ? eye + entry.position : entry.position;
        pending.push_back(PendingFlare {&entry, &values[i], camera.WorldToViewportPoint(at)});
    }
    if (pending.empty())
        return;

    // The colliders are brought up to date once; the queries then leave them as they are, so the
    // jobs only read them.
    IPhysics* physics = GetIPhysics();
    IPhysics2D* physics2D = GetIPhysics2D();
    const bool autoSync = physics != nullptr && physics->GetAutoSyncTransforms();
    const bool autoSync2D = physics2D != nullptr && physics2D->GetAutoSyncTransforms();
    if (autoSync)
        physics->SyncTransformsIfAuto();
    if (autoSync2D)
        physics2D->AutoSyncTransforms();
    if (physics != nullptr)
        physics->SetAutoSyncTransforms(false);
    if (physics2D != nullptr)
        physics2D->SetAutoSyncTransforms(false);

    FlareOcclusionJob job;
    // The jobs read this local vector and the job struct on the stack, so the fence has to be
    // completed before the function returns.
    job.flares = pending.data();
    job.count = pending.size();
    job.eye = eye;
    job.farClip = camera.GetFar();
    job.step = GetTimeManager().GetDeltaTime();
    job.raycast = GetIRaycast();
    job.physics2D = physics2D;
    // One job per batch of ten flares, all waited for.
    const int batches = int((pending.size() + kFlaresPerBatch - 1) / kFlaresPerBatch);
    JobFence fence;
    ScheduleJobRange(fence, FlareOcclusionBatchJob, &job, batches, nullptr);
    CompleteFence(fence);
    m_LastOcclusionJobs = batches;

    // The saved settings return only after the fence, as restoring them sooner would let queries
    // still running in jobs move the colliders.
    if (physics != nullptr)
        physics->SetAutoSyncTransforms(autoSync);
    if (physics2D != nullptr)
        physics2D->SetAutoSyncTransforms(autoSync2D);
}

int FlareManager::BuildFlareVertices(const FlareEntry& entry, const Flare& flare, const Texture& texture, float intensity, float fogDensity,
    float nearClip, const Matrix4x4f& worldToCamera, bool linear, GUITextureVertex* out)
{
    // A directional flare is put at the near clip distance, opposite to the light's direction. It
    // is turned as a vector, without translation, because it lies relative to the camera.
    const Vector3f p =
        entry.directional ? worldToCamera.MultiplyVector3(-(entry.position * nearClip)) : worldToCamera.MultiplyPoint3(entry.position);
    const float radial = std::sqrt(p.x * p.x + p.y * p.y);
    const Vector3f r = radial > 0.00001f ? Vector3f(p.x / radial, p.y / radial, 0) : Vector3f(1, 0, 0);
    float strength = intensity;
    // The exponent is squared, so the sign of the depth does not matter: density 0.01 at depth 100
    // gives exp(-1), about 0.37. Density 0 leaves the strength unchanged.
    if (flare.useFog)
        strength *= std::exp(-(fogDensity * p.z) * (fogDensity * p.z));
    const float gammaStrength = ShaderSheetLinearToGamma(strength);
    const float tx = 0.5f / float(std::max(texture.GetDataWidth(), 1)), ty = 0.5f / float(std::max(texture.GetDataHeight(), 1));
    int written = 0;
    for (const FlareElement& element : flare.elements)
    {
        const UVRect uv = LayoutRect(flare.textureLayout, element.imageIndex, tx, ty);
        const float va = 1.0f - uv.va, vb = 1.0f - uv.vb;
        // Scaling by depth keeps the size on screen constant under perspective. Size 10 at depth 5
        // gives a half side of 10 * 5 * 0.01 = 0.5; with zoom that is multiplied by the strength
        // too.
        const float s = element.size * p.z * (element.zoom ? strength * 0.01f : 0.01f);
        // The rotated half diagonal points along the line from the view's centre to the flare. The
        // factor 1.4, close to the square root of 2, keeps it about as long as the unrotated (s,
        // s).
        const Vector3f e = element.rotate ? Vector3f(1.4f * s * r.x, 1.4f * s * r.y, 0) : Vector3f(s, s, 0);
        ColorRGBAf c = element.color;
        if (!element.useLightColor)
            c = ColorRGBAf(c.r * gammaStrength, c.g * gammaStrength, c.b * gammaStrength, c.a * gammaStrength);
        else
        {
            // With the light's colour, strength dims the element only if fade is set; otherwise it
            // keeps its full colour until the flare's brightness reaches 0 and RenderFlares drops
            // it.
            c = ColorRGBAf(c.r * entry.color.r, c.g * entry.color.g, c.b * entry.color.b, c.a * entry.color.a);
            if (element.fade)
                c = ColorRGBAf(c.r * gammaStrength, c.g * gammaStrength, c.b * gammaStrength, c.a * gammaStrength);
        }
        ColorRGBA32 colour(Quantize(c.r), Quantize(c.g), Quantize(c.b), Quantize(c.a));
        if (linear)
            for (int channel = 0; channel < 3; ++channel)
                colour[channel] = Quantize(ShaderSheetGammaToLinear(float(colour[channel]) / 255.0f));
        const float t = element.position;
        // Position 0 puts the element on the flare, 1 at the centre of the view and 2 at the
        // mirrored point on the other side.
        const Vector3f centre((1 - t) * p.x, (1 - t) * p.y, p.z);
        const Vector3f corners[4] = {centre - e, centre + Vector3f(e.y, -e.x, 0), centre + e, centre + Vector3f(-e.y, e.x, 0)};
        const float us[4] = {uv.ub, uv.ua, uv.ua, uv.ub}, vs[4] = {va, va, vb, vb};
        for (int k = 0; k < 4; ++k)
        {
            GUITextureVertex& v = out[written++];
            v.position = Vector3f(corners[k].x, corners[k].y, p.z);
            v.color = colour;
            v.u = us[k];
            v.v = vs[k];
        }
    }
    return written;
}

void FlareManager::RenderFlares(const Matrix4x4f& worldToCamera)
{
    m_LastDrawCalls = 0;
    m_LastDrawnFlares = 0;
    GraphicsSettings* settings = FindGraphicsSettings();
    if (settings == nullptr)
        return;
    Material* material = LiveMaterial(m_MaterialID);
    PrepareRenderPathMaterial(settings->GetBuiltinShaderSetting(GraphicsSettings::kLensFlare), material, 1);
    m_MaterialID = material != nullptr ? material->GetInstanceID() : 0;
    if (material == nullptr || material->GetShader() == nullptr)
        return;
    Camera* camera = GetRenderManager().GetCurrentCamera();
    if (camera == nullptr)
        return;
    // Runs before the brightness is read, because it resizes and changes that list. It applies the
    // frame's delta time on each call, so a camera rendered twice in a frame also fades twice.
    UpdateFlareOcclusion(*camera);
    const std::vector<float>* values = GetBrightness(*camera);
    if (m_Entries.empty() || values == nullptr)
        return;

    std::vector<size_t> drawn;
    uint32_t elementCount = 0;
    for (size_t i = 0; i < m_Entries.size() && i < values->size(); ++i)
    {
        const FlareEntry& entry = m_Entries[i];
        if (entry.inUse && (*values)[i] > 0.0f && FlareTexture(entry) != nullptr)
        {
            drawn.push_back(i);
            elementCount += uint32_t(entry.flare->elements.size());
        }
    }
    if (drawn.empty() || elementCount == 0)
        return;

    const RenderSettings* renderSettings = GetRenderSettingsPtr();
    const float fogDensity = renderSettings != nullptr && renderSettings->m_Fog ? renderSettings->m_FogDensity : 0.0f;
    // In stereo the flares are placed in the world, where each eye's matrices find them.
    const bool stereo = camera->IsStereoEnabled() || GetGfxDevice().GetSinglePassStereo() != 0;
    const bool linear = IsLinearColorSpace();
    Matrix4x4f cameraToWorld;
    Matrix4x4f::InvertAffine(worldToCamera, cameraToWorld);

    GfxDevice& device = GetGfxDevice();
    DynamicVBO* vbo = device.GetDynamicVBOIfAny();
    DynamicVBOChunkHandle chunk;
    // The chunk has room for four vertices per element of the flares counted above. This is the
    // last early return; past it the device matrices are changed and must be restored.
    if (vbo == nullptr || !vbo->GetChunk(sizeof(GUITextureVertex), 4 * elementCount, 2, 0, DynamicVBO::kRenderModeQuads, &chunk))
        return;
    GUITextureVertex* vertices = static_cast<GUITextureVertex*>(chunk.vertexAddress);
    std::vector<uint32_t> firstVertex;
    uint32_t written = 0;
    for (size_t i : drawn)
    {
        const FlareEntry& entry = m_Entries[i];
        // Records where each flare starts, with the total added after the loop as the last end.
        // Flares of 3 and 5 elements give 0, 12, 32.
        firstVertex.push_back(written);
        const int count = BuildFlareVertices(
            entry, *entry.flare, *FlareTexture(entry), (*values)[i] * entry.brightness, fogDensity, camera->GetNear(), worldToCamera, linear, vertices + written);
        if (stereo)
            for (int v = 0; v < count; ++v)
                vertices[written + uint32_t(v)].position = cameraToWorld.MultiplyPoint3(vertices[written + uint32_t(v)].position);
        written += uint32_t(count);
    }
    firstVertex.push_back(written);
    vbo->ReleaseChunk(chunk, written, 0);
    m_LastDrawnFlares = int(drawn.size());

    const Matrix4x4f view = device.GetViewMatrix(), world = device.GetWorldMatrix();
    // Outside stereo the vertices are already in view space, so the view matrix must not be
    // applied again. In stereo they were taken back to world space and need it.
    if (!stereo)
        device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);
    const int flareTextureID = ShaderLab::GetPropertyID("_FlareTexture");
    auto draw = [&](uint32_t from, uint32_t to, int channels) {
        if (to <= from || channels < 0)
            return;
        // Four vertices make a quad of 6 two-byte indices, or 12 bytes. Vertices 12 to 32 start at
        // index byte 36 and use 30 indices.
        const DynamicVBODrawRange range {sizeof(GUITextureVertex), 0, written, 2, (from / 4) * 12, ((to - from) / 4) * 6};
        vbo->DrawChunk(chunk, uint32_t(channels), kGUITextureVertexFormat, GetInterleavedVertexDeclaration(device, kGUITextureVertexFormat), &range, 1);
        ++m_LastDrawCalls;
    };
    // Consecutive flares with one texture share a draw.
    const Texture* current = nullptr;
    uint32_t runStart = 0;
    int channels = -1;
    for (size_t k = 0; k < drawn.size(); ++k)
    {
        const Texture* texture = FlareTexture(m_Entries[drawn[k]]);
        // The finished run is drawn before the global texture property changes, or it would show
        // the next flare's texture. Flares are not sorted, so textures A, A, B, A take three
        // draws.
        if (texture != current)
        {
            draw(runStart, firstVertex[k], channels);
            runStart = firstVertex[k];
            current = texture;
            GetGlobalShaderProperties().SetTextureProperty(flareTextureID, texture->GetTextureID(), kTexDim2D);
            channels = material->SetPass(0, material->GetShader()->GetActiveSubShaderIndex());
        }
    }
    draw(runStart, written, channels);
    if (!stereo)
        device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
}

void CreateFlareManager()
{
    if (s_FlareManager == nullptr)
        s_FlareManager = new FlareManager();
}

void DestroyFlareManager()
{
    // The destructor unregisters the callbacks, and the pointer is then cleared so that
    // GetFlareManager gives null and a new manager can be created.
    delete s_FlareManager;
    s_FlareManager = nullptr;
}

FlareManager* GetFlareManager()
{
    return s_FlareManager;
}
