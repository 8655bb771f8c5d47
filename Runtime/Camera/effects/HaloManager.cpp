/*
 * Keeps the list of halos and draws those a camera sees as one triangle strip. RenderCameraHalos
 * calls RenderHalos once, or once per eye in single-pass stereo; that refreshes each entry's
 * position, drops those too near, behind or masked out, and lets BuildHaloVertices fill 21
 * vertices for each one left. One manager, held in s_HaloManager, serves the free functions and
 * the static hierarchy callback. Transforms and the material may be destroyed between draws, so
 * they are kept with instance IDs and looked up again before use. CreateHaloManager must run
 * before there is anything to draw.
 */
#include "Runtime/Camera/effects/HaloManager.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/culling/CameraCulling.h"
#include "Runtime/Camera/settings/GraphicsSettings.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/lights/LightManager.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/effects/ScreenTextureDrawing.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"

#include <cmath>
#include <memory>

// A value of -1 means not registered; SetHierarchyInterest does nothing for a negative system.
int HaloManager::s_HierarchySystems[2] = {-1, -1};

namespace
{
// Owned here: made by CreateHaloManager and deleted by DestroyHaloManager. It is null outside that
// span, which callers have to check.
HaloManager* s_HaloManager = nullptr;

ColorRGBA32 ToLinear(ColorRGBA32 c)
{
    auto channel = [](uint8_t value) {
        const float linear = ShaderSheetGammaToLinear(float(value) / 255.0f);
        // Clamps before the cast, since a float outside 0 to 255 would not fit the byte, and
        // rounds to nearest instead of cutting off. Alpha is passed through below because it is
        // not a gamma-coded value.
        return uint8_t(std::lround(std::fmin(std::fmax(linear, 0.0f), 1.0f) * 255.0f));
    };
    return ColorRGBA32(channel(c.r), channel(c.g), channel(c.b), c.a);
}

}

HaloManager::HaloManager()
{
    // Both slots register the same callback, so a replacement reaches OnTransformReplaced
    // whichever of them watches the transform.
    TransformHierarchyChangeDispatch& dispatch = GetTransformHierarchyChangeDispatch();
    for (int& system : s_HierarchySystems)
        system = dispatch.RegisterSystem("s_HierarchySystemHaloTransformReplacement", TransformHierarchyChangeDispatch::kInterestedInTransformReplacement,
            &HaloManager::OnTransformReplaced);
}

HaloManager::~HaloManager()
{
    TransformHierarchyChangeDispatch& dispatch = GetTransformHierarchyChangeDispatch();
    for (int& system : s_HierarchySystems)
        dispatch.UnregisterSystem(system);
}

int32_t HaloManager::AddHalo(int32_t system)
{
    HaloEntry entry;
    // Entries are only appended or erased, so handles stay in rising order and the last one is the
    // highest. With 1 and 3 left the next is 4, but once the last entry of 1, 2, 3 is removed, 3
    // is given out again. An owner must therefore forget its handle when it removes the halo.
    entry.handle = m_Entries.empty() ? 1 : m_Entries.back().handle + 1;
    entry.system = system;
    m_Entries.push_back(entry);
    return entry.handle;
}

// The pointer leads into the vector, so it must not be kept across AddHalo or RemoveHalo, which
// can move the entries. Null means the handle is not in use.
HaloEntry* HaloManager::FindHalo(int32_t handle)
{
    for (HaloEntry& entry : m_Entries)
        if (entry.handle == handle)
            return &entry;
    return nullptr;
}

void HaloManager::RemoveHalo(int32_t handle)
{
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
        if (it->handle == handle)
        {
            // Withdraws the hierarchy interest while the entry still knows its transform; after
            // the erase nothing could find it again.
            SetHaloTransform(*it, nullptr);
            m_Entries.erase(it);
            return;
        }
}

void HaloManager::SetHaloTransform(HaloEntry& entry, Transform* transform)
{
    // The ID is compared as well as the pointer because a new transform can be allocated at the
    // address of a destroyed one; the pointer alone would then look unchanged and the new
    // transform would go unwatched.
    if (entry.transform == transform && entry.transformID == (transform != nullptr ? transform->GetInstanceID() : 0))
        return;
    const int system = s_HierarchySystems[entry.system & 1];
    // Must run before the fields are overwritten, as it needs the old pair. LiveTransform gives
    // null for a destroyed transform, which SetHierarchyInterest ignores; a null new transform
    // simply detaches the entry.
    SetHierarchyInterest(LiveTransform(entry.transform, entry.transformID), system, false);
    SetHierarchyInterest(transform, system, true);
    entry.transform = transform;
    entry.transformID = transform != nullptr ? transform->GetInstanceID() : 0;
}

bool HaloManager::HasHalos(const CullingResults* visible) const
{
    return !m_Entries.empty() && (visible == nullptr || visible->replacement.shader == nullptr);
}

void HaloManager::OnTransformReplaced(const TransformRef* transforms, int count)
{
    if (s_HaloManager == nullptr)
        return;
    for (int i = 0; i < count; ++i)
    {
        // Reads the transform that now occupies the hierarchy slot, which is the new one.
        Transform* replaced = transforms[i].hierarchy->transforms[transforms[i].index];
        if (replaced == nullptr)
            continue;
        GameObject* owner = replaced->GetGameObjectPtr();
        for (Light* light : GetLightManager().GetLights())
        {
            Transform* current = light->GetTransform();
            // The light still points to the old transform, so the match is made through the game
            // object that both transforms share.
            if (light->GetHaloHandle() == 0 || current == nullptr || owner == nullptr || current->GetGameObjectPtr() != owner)
                continue;
            if (HaloEntry* entry = s_HaloManager->FindHalo(light->GetHaloHandle()))
            {
                // Written directly rather than through SetHaloTransform: interest is set by
                // hierarchy and index, and is not moved here. The light gets the same transform
                // below, so that light and entry keep agreeing.
                entry->transform = replaced;
                entry->transformID = replaced->GetInstanceID();
            }
            light->SetTransform(replaced);
        }
    }
}

void HaloManager::BuildHaloVertices(const Vector3f& c, float s, ColorRGBA32 colour, bool linear, GUITextureVertex* out)
{
    // Fades out over the last size before the camera.
    if (c.z > -2.0f * s)
    {
        // Maps z from -s to -2s onto k from 0 to 255, and scales all four channels by (k + 1) /
        // 256. With s = 1 and z = -1.5, k is 128 and a channel of 200 becomes 200 * 129 / 256 =
        // 100. A z nearer than -s would make k negative; RenderHalos drops such halos first.
        const int k = int(std::floor(-255.0f * c.z / s - 255.0f + 0.5f));
        for (int i = 0; i < 4; ++i)
            colour[i] = uint8_t((int(colour[i]) * (k + 1)) / 256);
    }
    // Comes after the fade, which works on the gamma bytes; the other order would give a different
    // falloff.
    if (linear)
        colour = ToLinear(colour);
    // The view looks down negative z, so adding a third of the size lifts the centre towards the
    // camera and makes a shallow cone.
    const Vector3f centre(c.x, c.y, c.z + 0.333f * s);
    // Eight points around a square, starting at the middle of the left side, with the first
    // repeated as the ninth to close the ring. ringUV follows the same order.
    const Vector3f ring[9] = {{c.x - s, c.y, c.z}, {c.x - s, c.y - s, c.z}, {c.x, c.y - s, c.z}, {c.x + s, c.y - s, c.z}, {c.x + s, c.y, c.z},
        {c.x + s, c.y + s, c.z}, {c.x, c.y + s, c.z}, {c.x - s, c.y + s, c.z}, {c.x - s, c.y, c.z}};
    const float ringUV[9][2] = {{0, 0.5f}, {0, 0}, {0.5f, 0}, {1, 0}, {1, 0.5f}, {1, 1}, {0.5f, 1}, {0, 1}, {0, 0.5f}};
    auto put = [&](int index, const Vector3f& position, float u, float v) {
        out[index].position = position;
        out[index].color = colour;
        out[index].u = u;
        out[index].v = v;
    };
    // Repeated centres at both ends join consecutive halos into one strip.
    put(0, centre, 0.5f, 0.5f);
    for (int i = 0; i < 9; ++i)
    {
        // Odd places hold the centre and even ones the ring, so vertices 2, 3, 4 are ring 0,
        // centre, ring 1: a real triangle. Those in between use the centre twice and have no area.
        // The ring ends at place 18, which leaves 19 and 20 for the closing centres.
        put(1 + 2 * i, centre, 0.5f, 0.5f);
        put(2 + 2 * i, ring[i], ringUV[i][0], ringUV[i][1]);
    }
    put(19, centre, 0.5f, 0.5f);
    put(20, centre, 0.5f, 0.5f);
}

void HaloManager::RenderHalos(const CullingResults* visible, const ShaderKeywordSet&, const Matrix4x4f& worldToCamera)
{
    // Reset before the early returns, so that a call which draws nothing reports 0 and not the
    // count of the call before.
    m_LastDrawnVertices = 0;
    m_LastJobs = 0;
    if (!HasHalos(visible))
        return;
    GraphicsSettings* settings = FindGraphicsSettings();
    if (settings == nullptr)
        return;
    Material* material = LiveMaterial(m_MaterialID);
    // May put another material into the variable, so the ID is stored again afterwards. That
    // happens before the shader check, which lets a material that lost its shader be kept and take
    // a new one later.
    PrepareRenderPathMaterial(settings->GetBuiltinShaderSetting(GraphicsSettings::kLightHalo), material, 1);
    m_MaterialID = material != nullptr ? material->GetInstanceID() : 0;
    // The material outlives a destroyed shader: without one there is nothing to draw with.
    if (material == nullptr || material->GetShader() == nullptr)
        return;
    const Camera* camera = GetRenderManager().GetCurrentCamera();
    if (camera == nullptr)
        return;
    const uint32_t cullingMask = camera->GetCullingMask();
    // In stereo the halos are placed in the world, where each eye's matrices find them.
    const bool stereo = camera->IsStereoEnabled() || GetGfxDevice().GetSinglePassStereo() != 0;

    std::vector<const HaloEntry*> drawn;
    for (HaloEntry& entry : m_Entries)
    {
        const Transform* transform = LiveTransform(entry.transform, entry.transformID);
        if (transform == nullptr)
            continue;
        entry.worldPosition = transform->GetPosition();
        entry.viewPosition = worldToCamera.MultiplyPoint3(entry.worldPosition);
        // In front of the camera z is negative: a halo of size 2 is drawn at z = -2 or farther,
        // but not at -1.5. The limit also keeps the fade in BuildHaloVertices from going below 0.
        if (entry.viewPosition.z <= -entry.size && (entry.layer & cullingMask) != 0)
            drawn.push_back(&entry);
    }
    if (drawn.empty())
        return;

    GfxDevice& device = GetGfxDevice();
    DynamicVBO* vbo = device.GetDynamicVBOIfAny();
    const uint32_t vertexCount = uint32_t(drawn.size()) * kVerticesPerHalo;
    DynamicVBOChunkHandle chunk;
    // One chunk holds all the halos, for example 3 * 21 = 63 vertices. If it cannot be had, the
    // whole draw is skipped and the count stays 0.
    if (vbo == nullptr || !vbo->GetChunk(sizeof(GUITextureVertex), vertexCount, 0, 0, kPrimitiveTriangleStrip, &chunk))
        return;
    GUITextureVertex* vertices = static_cast<GUITextureVertex*>(chunk.vertexAddress);
    const bool linear = IsLinearColorSpace();
    Matrix4x4f cameraToWorld;
    Matrix4x4f::InvertAffine(worldToCamera, cameraToWorld);
    for (size_t i = 0; i < drawn.size(); ++i)
    {
        const HaloEntry& entry = *drawn[i];
        GUITextureVertex* out = vertices + i * kVerticesPerHalo;
        BuildHaloVertices(entry.viewPosition, entry.size, entry.colour, linear, out);
        if (stereo)
        {
            // The same shape in world space, facing the camera: each eye's view matrix stays.
            for (int v = 0; v < kVerticesPerHalo; ++v)
                out[v].position = cameraToWorld.MultiplyPoint3(out[v].position);
        }
    }
    vbo->ReleaseChunk(chunk, vertexCount, 0);
    // Rounds up: 64 halos count as 1 job and 65 as 2. It is just a number for GetLastJobCount; the
    // loop above has already built every vertex.
    m_LastJobs = int((drawn.size() + kHalosPerJob - 1) / kHalosPerJob);

    const Matrix4x4f view = device.GetViewMatrix(), world = device.GetWorldMatrix();
    // Outside stereo the vertices are already in view space, so the view matrix must not be
    // applied a second time. In stereo they were moved to world space and need it. The world
    // matrix is the identity in both cases.
    if (!stereo)
        device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);
    const int channels = material->SetPass(0, material->GetShader()->GetActiveSubShaderIndex());
    // A negative result means the pass could not be set; the matrices are still restored below.
    if (channels >= 0)
    {
        vbo->DrawChunk(chunk, uint32_t(channels), kGUITextureVertexFormat, GetInterleavedVertexDeclaration(device, kGUITextureVertexFormat));
        m_LastDrawnVertices = int(vertexCount);
    }
    if (!stereo)
        device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
}

int RenderCameraHalos(GfxDevice& device, const Camera& camera, const CullingResults* visible)
{
    HaloManager* halos = GetHaloManager();
    if (halos == nullptr || !halos->HasHalos(visible))
        return 0;
    if (device.GetSinglePassStereo() == 0)
    {
        halos->RenderHalos(visible, ShaderLab::GetGlobalShaderKeywords(), camera.GetRenderMatrices().worldToCamera);
        return halos->GetLastDrawnVertexCount();
    }
    // Each eye sees the halos in front of it.
    const int eyeMask = device.GetSinglePassStereoEyeMask();
    // RenderHalos resets its count on each call, so the eyes are added up here. A halo too near
    // for one eye but not the other counts 21 rather than 42.
    int vertices = 0;
    for (int eye = 0; eye < 2; ++eye)
    {
        device.SetSinglePassStereoEyeMask(1 << eye);
        halos->RenderHalos(visible, ShaderLab::GetGlobalShaderKeywords(), camera.GetStereoViewMatrix(eye));
        vertices += halos->GetLastDrawnVertexCount();
    }
    device.SetSinglePassStereoEyeMask(eyeMask);
    return vertices;
}

void SetHierarchyInterest(Transform* transform, int system, bool interested)
{
    if (transform == nullptr || system < 0 || transform->GetHierarchyInternal() == nullptr)
        return;
    GetTransformHierarchyChangeDispatch().SetSystemInterested(*transform->GetHierarchyInternal(), transform->GetHierarchyIndexInternal(), system,
        interested);
}

Transform* LiveTransform(Transform* transform, int32_t instanceID)
{
    // Compares the pointer with what the ID leads to and does not read through it, so a dangling
    // pointer can be passed in.
    return transform != nullptr && Object::IDToPointer(instanceID) == transform ? transform : nullptr;
}

Material* LiveMaterial(int32_t instanceID)
{
    Object* object = instanceID != 0 ? Object::IDToPointer(instanceID) : nullptr;
    // The type is checked before the cast, since an ID alone does not say what kind of object it
    // names.
    return object != nullptr && object->Is<Material>() ? static_cast<Material*>(object) : nullptr;
}

void CreateHaloManager()
{
    if (s_HaloManager == nullptr)
        s_HaloManager = new HaloManager();
}

void DestroyHaloManager()
{
    // Deleting null does nothing, so a second call is harmless. Clearing the pointer makes the
    // hierarchy callback return early from then on.
    delete s_HaloManager;
    s_HaloManager = nullptr;
}

HaloManager* GetHaloManager()
{
    return s_HaloManager;
}
