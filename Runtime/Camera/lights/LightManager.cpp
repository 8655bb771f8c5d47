/*
 * Keeps a list of plain pointers to lights and turns it into the light records of one camera.
 * PrepareLightsForCulling filters the list and fills parallel arrays; the culling step answers
 * with indices into them, which BuildVisibleLights resolves, so the input has to stay alive and
 * unaltered in between. InvokeCullLightsCallbacks has to fill the extras before BuildVisibleLights
 * merges them. Transform moves are only marked as pending by the dispatch and reach the lights
 * when ApplyTransformChanges runs, either directly or through RefreshLight.
 */
#include "Runtime/Camera/lights/LightManager.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchy.h"

#include <algorithm>
#include <memory>

namespace
{
std::unique_ptr<LightManager>& ManagerSlot()
{
    // A function-local static is built on the first call, so the slot is usable no matter which
    // file's static initialisers run first.
    static std::unique_ptr<LightManager> s_Manager;
    return s_Manager;
}

bool IsLocalKind(int type)
{
    return type == kLightSpot || type == kLightPoint;
}
}

VisibleLightInput::~VisibleLightInput()
{
    // Pays back the AddRef made for each entry pushed into local. Directional lights are plain
    // pointers with no reference taken, so they need nothing here.
    for (SharedLightData* light : local)
        light->Release();
}

void InitializeLightManager()
{
    if (ManagerSlot() == nullptr)
        ManagerSlot() = std::make_unique<LightManager>();
}

void CleanupLightManager()
{
    // Drops the light list and the transform system index along with the manager; a later
    // GetLightManager starts again with an empty one.
    ManagerSlot().reset();
}

LightManager& GetLightManager()
{
    InitializeLightManager();
    return *ManagerSlot();
}

void LightManager::AddLight(Light& light)
{
    // Enabling a light twice must not list it twice, or it would be gathered and drawn twice.
    if (std::find(m_Lights.begin(), m_Lights.end(), &light) == m_Lights.end())
        m_Lights.push_back(&light);
}

void LightManager::WatchTransform(Transform& transform)
{
    TransformChangeDispatch& dispatch = GetTransformChangeDispatch();
    // Registration waits for the first watched transform. Until then the index stays -1, and the
    // other transform methods treat that as nothing to track.
    if (m_TransformSystem < 0)
        m_TransformSystem = dispatch.RegisterSystem("LightManager::kSystemTRS", TransformChangeDispatch::kTRSBits | TransformChangeDispatch::kParentBit);
    if (m_TransformSystem >= 0 && transform.GetHierarchyInternal() != nullptr)
        dispatch.SetSystemInterested(*transform.GetHierarchyInternal(), transform.GetHierarchyIndexInternal(), m_TransformSystem, true);
}

void LightManager::ApplyTransformChanges()
{
    if (m_TransformSystem < 0)
        return;
    dynamic_array<TransformRef> changed(kMemTempAlloc);
    // One call collects the pending moves of the whole system, not of a single light, so each
    // listed light on a changed transform has to be synced in this pass or its move would be lost.
    GetTransformChangeDispatch().GetChangedTransforms(m_TransformSystem, changed);
    for (const TransformRef& ref : changed)
    {
        const Transform* transform = ref.hierarchy->transforms[ref.index];
        if (transform == nullptr)
            continue;
        for (Light* light : m_Lights)
            if (light->GetTransform() == transform)
                light->SyncWithTransform();
    }
}

void LightManager::RemoveLight(Light& light)
{
    m_Lights.erase(std::remove(m_Lights.begin(), m_Lights.end(), &light), m_Lights.end());
}

bool LightManager::TransformUnchanged(const Light& light) const
{
    const Transform* transform = light.GetTransform();
    if (m_TransformSystem < 0 || transform == nullptr)
        return true;
    const TransformRef ref = transform->GetTransformRef();
    if (ref.hierarchy == nullptr || ref.index < 0)
        return true;
    // The system index is a bit number in the transform's 64-bit change mask: index 5 tests 0x20.
    // A set bit means a move that has not been applied yet.
    return (ref.hierarchy->changedMask[ref.index] & (uint64_t(1) << m_TransformSystem)) == 0;
}

void LightManager::RefreshLight(const Light& light)
{
    if (!TransformUnchanged(light))
        ApplyTransformChanges();
}

void LightManager::PrepareLightsForCulling(uint64_t sceneMask, uint32_t cullingMask, VisibleLightInput& out)
{
    for (Light* light : m_Lights)
    {
        const Transform* transform = light->GetTransform();
        const GameObject* holder = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        // One shared bit is enough: scene mask 0x10 passes a camera mask of 0x30 but not 0x20.
        if (holder != nullptr && (holder->GetCullSceneMask() & sceneMask) == 0)
            continue;
        // A light moved after the frame's update (by a camera's script, say) is read where it is now.
        RefreshLight(*light);
        SharedLightData* state = light->GetSharedState();
        if (!IsLightRenderable(*state, cullingMask))
            continue;
        if (state->type == kLightDirectional)
        {
            out.directional.push_back(light);
            continue;
        }
        if (!IsLocalKind(state->type))
        {
            LogString("Unsupported light type", 0, __FILE__, __LINE__, 1, state->instanceID);
            continue;
        }
        // The range bounds a point light directly. A spot's cone reaches further at its corners,
        // so its radius is scaled: range 5 at 90 degrees gives about 8.66.
        float radius = state->GetRange();
        if (state->type == kLightSpot)
            radius *= state->spotBoundingSphereFactor;
        // The sphere, state and shadow flag are pushed together, past the last continue, so one
        // index fits all three arrays.
        out.spheres.emplace_back(state->position.x, state->position.y, state->position.z, radius);
        state->AddRef();
        out.local.push_back(state);
        // Only full-strength shadows count: a light with a shadow type but strength 0.5 gets 0.
        out.shadowFlags.push_back(state->shadowType != 0 && state->shadowStrength >= 1.0f ? 1 : 0);
    }
}

Light* LightManager::FindMainDirectionalLight(int mode)
{
    std::vector<Light*> candidates;
    candidates.reserve(8);
    std::vector<SharedLightData*> states;
    states.reserve(8);
    for (Light* light : m_Lights)
    {
        if (mode == 1)
            RefreshLight(*light);
        const SharedLightData& state = light->GetState();
        if (state.type != kLightDirectional)
            continue;
        if (mode == 1 && !IsLightRenderable(state, 0xFFFFFFFFu))
            continue;
        candidates.push_back(light);
        states.push_back(light->GetSharedState());
    }
    // The two vectors grow in step, so the index found among the states also picks the light. A
    // negative index means no candidate won.
    const int index = FindMainLight(states.data(), int(states.size()));
    return index < 0 ? nullptr : candidates[size_t(index)];
}

void InvokeCullLightsCallbacks(const LightCullingContext& context, ActiveLightList& extras)
{
    int counts[2] = {0, 0};
    const int kinds[2] = {kLightSpot, kLightPoint};
    // The producers finish all spots before any points, so the extras' records lie spots first.
    // BuildVisibleLights relies on that layout to split them by count alone.
    for (int k = 0; k < 2; ++k)
        GlobalCallbacks::Get().cullLights.Invoke(context, extras, &counts[k], kinds[k]);
    extras.extraSpotCount = counts[0];
    extras.extraPointCount = counts[1];
}

void BuildVisibleLights(const LightCullingContext& context, const VisibleLightInput& input, const LightCullingOutput& culled,
    const ActiveLightList& extras, ActiveLightList& out)
{
    // Bit 0 is worked out afresh: it is set when a culled on-screen light both crosses the near
    // plane and reaches the far plane.
    out.flags &= uint8_t(~1u);
    std::vector<int> offscreen[2];
    std::vector<float> offscreenFades[2];
    const int kinds[2] = {kLightSpot, kLightPoint};
    int onscreen[2] = {0, 0};
    int extraFirst = 0;
    const int extraCounts[2] = {extras.extraSpotCount, extras.extraPointCount};
    for (int k = 0; k < 2; ++k)
    {
        for (int index : culled.visible)
        {
            SharedLightData& light = *input.local[size_t(index)];
            if (light.type != kinds[k])
                continue;
            ActiveLightRecord& record = out.AppendActiveLightRecord();
            FillLocalActiveLightRecord(
                context.camera, light, input.spheres[size_t(index)], &culled.screenRects[size_t(index) * 2], false, true, 1.0f, record);
            if (record.crossesNearPlane && record.reachesFarPlane)
                out.flags |= 1u;
            ++onscreen[k];
        }
        // The producers' records of this kind, copied whole behind the kind's own lights.
        for (int i = extraFirst; i < extraFirst + extraCounts[k] && i < int(extras.records.size()); ++i)
        {
            const ActiveLightRecord& extra = extras.records[size_t(i)];
            // The copied record points to the same state as the one in extras, so it needs a
            // reference of its own.
            if (extra.state != nullptr)
                extra.state->AddRef();
            out.records.push_back(extra);
            ++onscreen[k];
        }
        // With 2 extra spots and 3 extra points, the spot pass copies records 0 and 1 and the
        // point pass starts at 2.
        extraFirst += extraCounts[k];
        for (size_t i = 0; i < culled.offscreen.size(); ++i)
            if (input.local[size_t(culled.offscreen[i])]->type == kinds[k])
            {
                // Off-screen lights are set aside with their fades, since they may only be
                // appended once the on-screen records of both kinds are in place.
                offscreen[k].push_back(culled.offscreen[i]);
                offscreenFades[k].push_back(culled.offscreenFades[i]);
            }
    }
    out.onscreenSpotCount = onscreen[0];
    out.onscreenPointCount = onscreen[1];
    // Off-screen lights have no screen rectangles, so empty ones are passed, and the fade from
    // culling replaces the 1.0 used on screen.
    const Rectf none[2];
    for (int k = 0; k < 2; ++k)
        for (size_t i = 0; i < offscreen[k].size(); ++i)
        {
            const int index = offscreen[k][i];
            FillLocalActiveLightRecord(
                context.camera, *input.local[size_t(index)], input.spheres[size_t(index)], none, false, false, offscreenFades[k][i], out.AppendActiveLightRecord());
        }
    out.offscreenSpotCount = int(offscreen[0].size());
    out.offscreenPointCount = int(offscreen[1].size());
}
