/*
 * Holds a light's settings in a reference-counted state that other holders can keep reading while
 * the light changes. Setters first call MakeStateUnique, which copies the state if anyone else
 * holds it, and those that affect derived values then recompute them. The light also keeps handles
 * to a halo and a flare, which are created, refreshed or dropped on each update depending on
 * whether it is shown in the scene. Free functions work on the shared state alone: they run its
 * command buffers, classify its baking and decide whether it can be drawn.
 */
#include "Runtime/Camera/lights/Light.h"
#include "Runtime/Camera/lights/LightColorBindings.h"

#include "Runtime/Allocator/LabelledAlloc.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/effects/FlareManager.h"
#include "Runtime/Camera/effects/HaloManager.h"
#include "Runtime/Camera/lights/LightManager.h"
#include "Runtime/Camera/settings/RenderSettings.h"
#include "Runtime/Camera/commands/RenderingCommandBuffer.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/textures/Texture.h"
#include "Runtime/Transform/Transform.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The copy starts with one reference of its own, whatever the count of the source. The command
// buffers are shared with the source, not duplicated. A field added to the struct has to be added
// to this list too, or copies will silently take its default.
SharedLightData::SharedLightData(const SharedLightData& other)
    : refCount(1), type(other.type), cullingMask(other.cullingMask), intensity(other.intensity), range(other.range), areaRange(other.areaRange), spotAngle(other.spotAngle), bounceIntensity(other.bounceIntensity), spotBoundingSphereFactor(other.spotBoundingSphereFactor), hasCookie(other.hasCookie), cookie(other.cookie), cookieDimension(other.cookieDimension), cookieSize(other.cookieSize), shadowType(other.shadowType), shadowStrength(other.shadowStrength), shadowNearPlane(other.shadowNearPlane), shadowBias(other.shadowBias), bakeType(other.bakeType), mixedLightingMode(other.mixedLightingMode), baked(other.baked), renderMode(other.renderMode), excludeFromMainLight(other.excludeFromMainLight), drawHalo(other.drawHalo), areaWidth(other.areaWidth), areaHeight(other.areaHeight), instanceID(other.instanceID), shadowResolution(other.shadowResolution), occlusionMaskChannel(other.occlusionMaskChannel), colorTemperature(other.colorTemperature), useColorTemperature(other.useColorTemperature), spotCotangent(other.spotCotangent), spotInverseCosine(other.spotInverseCosine), color(other.color), finalColor(other.finalColor), position(other.position), forward(other.forward), worldToLight(other.worldToLight), lightToWorld(other.lightToWorld), commandBuffers(other.commandBuffers)
{
    // The falloff table is counted, so the copy takes its own reference; a plain pointer copy
    // would let two destructors release a single one.
    AssignFalloffTableRef(giInput.falloffTable, other.giInput.falloffTable);
}

SharedLightData::~SharedLightData()
{
    DestroyLightGIInputRecord(giInput);
}

// Takes a copy of the values in its own block, so the caller's array need not outlive the call.
SharedLightData::ZizavInputLightFalloffTable::ZizavInputLightFalloffTable(const float values[kCount])
    : m_Table(static_cast<float*>(LabelledAlloc(sizeof(float) * kCount, 16, kMemGI, __FILE__, __LINE__)))
{
    std::memcpy(m_Table, values, sizeof(float) * kCount);
}

SharedLightData::ZizavInputLightFalloffTable::~ZizavInputLightFalloffTable()
{
    // The pointer is null when DestroyData has already freed the block.
    if (m_Table)
        LabelledFree(m_Table, kMemGI);
}

void SharedLightData::ZizavInputLightFalloffTable::DestroyData()
{
    LabelledFree(m_Table, kMemGI);
    // Cleared before the delete, because the destructor would otherwise free the same block again.
    m_Table = nullptr;
    delete this;
}

const float* GetLightFalloffTable(const SharedLightData::GIInputRecord& record)
{
    return record.falloffTable ? record.falloffTable->GetTable() : nullptr;
}

void AssignFalloffTableRef(SharedLightData::ZizavInputLightFalloffTable*& slot, SharedLightData::ZizavInputLightFalloffTable* table)
{
    // The new table is referenced before the old one is released. If both are the same table and
    // the slot holds its last reference, the other order would destroy it before it is stored
    // again.
    if (table)
        table->AddRef();
    ReleaseRefcountedData(slot);
    slot = table;
}

void DestroyLightGIInputRecord(SharedLightData::GIInputRecord& record)
{
    ReleaseRefcountedData(record.falloffTable);
}

void SharedLightData::Release()
{
    // The count before the subtraction is compared, so exactly one caller sees 1 and deletes. The
    // acquire-release order makes the other holders' earlier accesses visible to that caller
    // before the state goes away.
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void ExecuteLightCommandBuffers(const SharedLightData& light, int event, uint32_t passes)
{
    // Checked here as well as in the overload below, so a light without buffers does not pay for
    // building the context on the global properties and keywords.
    if (light.commandBuffers == nullptr || event < 0 || event >= kLightEventCount)
        return;
    CommandBufferPassContext context;
    context.properties = &GetGlobalShaderProperties();
    context.keywords = &ShaderLab::GetGlobalShaderKeywords();
    ExecuteLightCommandBuffers(light, event, passes, context);
}

void ExecuteLightCommandBuffers(const SharedLightData& light, int event, uint32_t passes, CommandBufferPassContext& context)
{
    if (light.commandBuffers == nullptr || event < 0 || event >= kLightEventCount)
        return;
    // The flag is set only for the duration of these buffers and then put back, since the context
    // belongs to the caller and may be used for other buffers afterwards.
    const uint8_t previous = context.lightEvent;
    context.lightEvent = 1;
    light.commandBuffers->ExecuteCommandBuffers(event, passes, context);
    context.lightEvent = previous;
}

void CleanupLightCommandBuffers(const SharedLightData& light)
{
    if (light.commandBuffers != nullptr)
        light.commandBuffers->CleanupCommandBuffers();
}

// Returns 2 for a light that is left entirely to baking, 1 for a mixed light in mode 1, whose
// light a lightmap already holds, and 0 for the rest. The stored bake type counts only if the
// light was really baked: type 2 with baked false is treated as 4 and gives 0.
int GetLightBakeClass(const SharedLightData& light)
{
    const int bakeType = light.baked ? light.bakeType : 4;
    if (light.type == kLightArea || bakeType == 2)
        return 2;
    if (bakeType == 1 && light.mixedLightingMode == 1)
        return 1;
    return 0;
}

bool IsLightRenderable(const SharedLightData& light, uint32_t cullingMask)
{
    // Only class 2 is ruled out here. Class 1 passes, as objects without a lightmap still need
    // that light.
    if (GetLightBakeClass(light) == 2 || (light.cullingMask & cullingMask) == 0 || light.intensity < 0.001f)
        return false;
    return IsLightShapeValid(light);
}

// Rejects shapes too small to build a usable volume from. The comparisons are also false for a NaN
// range or angle, so such a point or spot light is rejected as well.
bool IsLightShapeValid(const SharedLightData& light)
{
    if (light.type == kLightPoint)
        return light.range >= 0.00000001f;
    if (light.type == kLightSpot)
        return light.range >= 0.001f && light.spotAngle >= 0.001f;
    return true;
}

float GetLightBrightness(const SharedLightData& light)
{
    // The weights add up to 1, so a white light of intensity 2 has brightness 2. The set colour is
    // used, not the final one.
    return light.intensity * (0.3f * light.color.r + 0.59f * light.color.g + 0.11f * light.color.b);
}

namespace
{
int NextLightID()
{
    // Lights are no engine objects; negative numbers keep them apart from object instance IDs
    // in log contexts.
    static std::atomic<int> s_Next {-1};
    // The value before the subtraction is returned, so the first light gets -1 and the next -2.
    // Relaxed order is enough because only uniqueness matters.
    return s_Next.fetch_sub(1, std::memory_order_relaxed);
}
}

Light::Light()
    : m_State(new SharedLightData())
{
    m_State->instanceID = NextLightID();
    // Sets the default angle once more to fill in the bounding sphere factor and the derived
    // values that depend on it.
    SetSpotAngle(m_State->spotAngle);
}

Light::~Light()
{
    // The manager's list holds plain pointers, so the light has to leave it before it goes away.
    // SetEnabled returns early for a light that is already off, which is why the halo and flare
    // are dropped separately; a second drop does nothing.
    SetEnabled(false);
    DropHaloAndFlare();
    m_State->Release();
}

void Light::AddCommandBuffer(int event, RenderingCommandBuffer& buffer, uint32_t shadowPassMask)
{
    if (event < 0 || event >= kLightEventCount)
        return;
    if (m_State->commandBuffers == nullptr)
    {
        // Setting the pointer changes the state, so it must not happen in one that others share.
        // Later additions skip this step and go into the same container, where every state copied
        // from this one sees them.
        MakeStateUnique();
        m_State->commandBuffers = std::make_shared<RenderingEvents>(kLightEventCount);
    }
    m_State->commandBuffers->AddCommandBuffer(event, buffer, shadowPassMask);
}

void Light::RemoveCommandBuffers(int event)
{
    if (m_State->commandBuffers != nullptr && event >= 0 && event < kLightEventCount)
        m_State->commandBuffers->RemoveCommandBuffers(event);
}

void Light::RemoveAllCommandBuffers()
{
    if (m_State->commandBuffers != nullptr)
        m_State->commandBuffers->RemoveAllCommandBuffers();
}

int Light::GetCommandBufferCount() const
{
    return m_State->commandBuffers != nullptr ? m_State->commandBuffers->GetCommandBufferCount() : 0;
}

void Light::SetEnabled(bool enabled)
{
    // Keeps the light from being added to the manager's list twice.
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    if (enabled)
        GetLightManager().AddLight(*this);
    else
    {
        GetLightManager().RemoveLight(*this);
        // Out of the list, the light would keep its entries until it comes back.
        DropHaloAndFlare();
    }
}

void Light::SetDrawHalo(bool drawHalo)
{
    MakeStateUnique();
    m_State->drawHalo = drawHalo;
}

void Light::SetAreaSize(float width, float height)
{
    MakeStateUnique();
    m_State->areaWidth = width;
    m_State->areaHeight = height;
}

void Light::SetTransform(Transform* transform)
{
    // The transform is remembered by instance ID and looked up on each use, so a destroyed
    // transform yields null instead of a dangling pointer. Passing null keeps the last matrices.
    m_TransformID = transform != nullptr ? transform->GetInstanceID() : 0;
    if (transform == nullptr)
        return;
    GetLightManager().WatchTransform(*transform);
    SyncWithTransform();
}

Transform* Light::GetTransform() const
{
    Object* object = m_TransformID != 0 ? Object::IDToPointer(m_TransformID) : nullptr;
    return object != nullptr && object->Is<Transform>() ? static_cast<Transform*>(object) : nullptr;
}

bool Light::IsShownInScene() const
{
    const Transform* transform = GetTransform();
    const GameObject* owner = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    return owner != nullptr && owner->IsActiveInHierarchy() && m_Enabled;
}

void Light::DropHaloAndFlare()
{
    if (m_HaloHandle != 0)
    {
        if (HaloManager* halos = GetHaloManager())
            halos->RemoveHalo(m_HaloHandle);
        // The handle is reset even when the manager is already gone, so a later update cannot use
        // a stale one. No halo is 0, while no flare is -1.
        m_HaloHandle = 0;
    }
    if (m_FlareHandle != -1)
    {
        if (FlareManager* flares = GetFlareManager())
            flares->ReleaseFlare(m_FlareHandle);
        m_FlareHandle = -1;
    }
}

namespace
{

ColorRGBAf FinalColorForSpace(const SharedLightData& state)
{
    // In linear colour space the final colour is linear, so it is converted to gamma for the halo
    // and flare. Alpha is left as it is.
    ColorRGBAf c = state.finalColor;
    if (IsLinearColorSpace())
        c = ColorRGBAf(ShaderSheetLinearToGamma(c.r), ShaderSheetLinearToGamma(c.g), ShaderSheetLinearToGamma(c.b), c.a);
    return c;
}
}

// Brings the light's halo entry in line with its current state: removes it when it should not
// show, creates it on first need, and otherwise rewrites colour, size and layer.
void Light::UpdateHalo()
{
    HaloManager* halos = GetHaloManager();
    if (halos == nullptr)
        return;
    if (!m_State->drawHalo || !IsShownInScene())
    {
        if (m_HaloHandle != 0)
        {
            halos->RemoveHalo(m_HaloHandle);
            m_HaloHandle = 0;
        }
        return;
    }
    const RenderSettings* settings = GetRenderSettingsPtr();
    const float strength = settings != nullptr ? settings->GetHaloStrength() : 0.5f;
    if (m_HaloHandle == 0)
        m_HaloHandle = halos->AddHalo(1);
    // Adding can fail and leave the handle at 0; the next update then tries again.
    if (m_HaloHandle == 0)
        return;
    ColorRGBAf c = FinalColorForSpace(*m_State);
    // Scaled by the converted strength in either colour space.
    const float scale = ShaderSheetLinearToGamma(strength);
    c = ColorRGBAf(c.r * scale, c.g * scale, c.b * scale, c.a * scale);
    // A range of 10 at strength 0.5 gives size 5. An area light uses its longer side instead of
    // the range.
    const float size = (m_State->type == kLightArea ? std::max(m_State->areaWidth, m_State->areaHeight) : m_State->range) * strength;
    if (HaloEntry* entry = halos->FindHalo(m_HaloHandle))
    {
        // The transform and its game object exist here, because IsShownInScene has found both
        // above.
        Transform* transform = GetTransform();
        halos->SetHaloTransform(*entry, transform);
        entry->colour = PackColorBytes(c);
        entry->size = size;
        entry->layer = 1u << (transform->GetGameObject().GetLayer() & 31);
    }
}

void Light::UpdateFlare()
{
    FlareManager* flares = GetFlareManager();
    if (flares == nullptr)
        return;
    if (m_Flare == nullptr || !IsShownInScene())
    {
        if (m_FlareHandle != -1)
        {
            flares->ReleaseFlare(m_FlareHandle);
            m_FlareHandle = -1;
        }
        return;
    }
    const bool directional = m_State->type == kLightDirectional;
    // Takes the transform again so that the light's position and direction are current before the
    // flare is updated.
    SyncChangedLightTransforms(*this);
    if (m_FlareHandle == -1)
        m_FlareHandle = flares->AddFlare(1);
    const RenderSettings* settings = GetRenderSettingsPtr();
    const float strength = settings != nullptr ? settings->GetFlareStrength() : 1.0f;
    // Without render settings the flare falls back to full strength and a fade speed of 3.
    const float fadeSpeed = settings != nullptr ? settings->GetFlareFadeSpeed() : 3.0f;
    // Objects on layers 1 and 2 never hide a light's flare.
    Transform* transform = GetTransform();
    flares->UpdateFlare(m_FlareHandle, m_Flare, transform, directional, strength, FinalColorForSpace(*m_State), fadeSpeed,
        int32_t(1u << (transform->GetGameObject().GetLayer() & 31)), 6u);
}

void Light::SyncWithTransform()
{
    // A light without a transform keeps the matrices that were last set directly.
    if (const Transform* transform = GetTransform())
        SetMatricesFromTransform(transform->GetLocalToWorldMatrix());
}

// Selector 0 updates halos and flares, 1 halos only, 2 flares only; other values do nothing.
void UpdateLightHalosAndFlares(int selector)
{
    if (selector < 0 || selector > 2)
        return;
    // A copy: an update never changes the list, but the list is the manager's.
    const std::vector<Light*> lights = GetLightManager().GetLights();
    for (Light* light : lights)
    {
        if (selector != 2)
            light->UpdateHalo();
        if (selector != 1)
            light->UpdateFlare();
    }
}

void SyncChangedLightTransforms(Light& light)
{
    // Lights made by code have no change tracking: they always take their transform again.
    light.SyncWithTransform();
}

ColorRGBA32 PackColorBytes(const ColorRGBAf& color)
{
    // Clamps to 0..1 and rounds to the nearest byte: 0.5 becomes 128 and 1.7 becomes 255. A NaN
    // becomes 0, since fmax returns its other argument.
    auto pack = [](float value) { return uint8_t(std::fmin(std::fmax(value, 0.0f), 1.0f) * 255.0f + 0.5f); };
    return ColorRGBA32(pack(color.r), pack(color.g), pack(color.b), pack(color.a));
}

// Has to run before any write to the state. With a single reference the state is changed in place;
// otherwise the light moves to a copy and the other holders keep the old values. A pointer taken
// from the light earlier may thus no longer be its current state after a setter.
void Light::MakeStateUnique()
{
    if (m_State->refCount.load(std::memory_order_acquire) == 1)
        return;
    SharedLightData* copy = new SharedLightData(*m_State);
    m_State->Release();
    m_State = copy;
}

void Light::SetType(int type)
{
    MakeStateUnique();
    m_State->type = type;
}

void Light::SetColor(const ColorRGBAf& color)
{
    MakeStateUnique();
    m_State->color = color;
    UpdateDerived();
}

void Light::SetIntensity(float intensity)
{
    MakeStateUnique();
    m_State->intensity = intensity;
    UpdateDerived();
}

void Light::SetRange(float range)
{
    MakeStateUnique();
    m_State->range = range;
}

void Light::SetBounceIntensity(float intensity)
{
    MakeStateUnique();
    m_State->bounceIntensity = intensity;
}

void Light::SetSpotAngle(float degrees)
{
    MakeStateUnique();
    m_State->spotAngle = degrees;
    // The far face is a square of half-side range * tan(angle / 2).
    const float t = std::tan(degrees * 0.5f * 3.14159265f / 180.0f);
    // Times the range, this is the distance from the light to a corner of the far face. At 90
    // degrees t is 1 and the factor is the square root of 3, about 1.73; at 30 degrees it is about
    // 1.07.
    m_State->spotBoundingSphereFactor = std::sqrt(1.0f + 2.0f * t * t);
    UpdateDerived();
}

void Light::SetRenderMode(int mode)
{
    MakeStateUnique();
    m_State->renderMode = mode;
}

void Light::SetCullingMask(uint32_t mask)
{
    MakeStateUnique();
    m_State->cullingMask = mask;
}

void Light::SetShadowType(int type)
{
    MakeStateUnique();
    m_State->shadowType = type;
}

void Light::SetCookie(const Texture* cookie)
{
    MakeStateUnique();
    m_State->hasCookie = cookie != nullptr;
    // The state keeps the texture's ID and dimension, not the texture itself. Null resets all
    // three fields.
    m_State->cookie = cookie != nullptr ? cookie->GetTextureID() : TextureID();
    m_State->cookieDimension = cookie != nullptr ? cookie->GetDimension() : 0;
}

void Light::SetCookieSize(float size)
{
    MakeStateUnique();
    m_State->cookieSize = size;
}

void Light::SetMatricesFromTransform(const Matrix4x4f& localToWorld)
{
    MakeStateUnique();
    // Lights ignore scale: the basis is normalized.
    Vector3f x = localToWorld.GetAxisX(), y = localToWorld.GetAxisY(), z = localToWorld.GetAxisZ();
    // An axis scaled to zero cannot be normalized, so it falls back to the matching world axis
    // instead of dividing by zero.
    x = Magnitude(x) > 0.0f ? x / Magnitude(x) : Vector3f(1, 0, 0);
    y = Magnitude(y) > 0.0f ? y / Magnitude(y) : Vector3f(0, 1, 0);
    z = Magnitude(z) > 0.0f ? z / Magnitude(z) : Vector3f(0, 0, 1);
    m_State->position = localToWorld.GetPosition();
    m_State->forward = z;
    m_State->lightToWorld.SetPositionAndOrthoNormalBasis(m_State->position, x, y, z);
    // Inverted last, from the matrix just built, so both stay exact counterparts and neither
    // contains the transform's scale.
    Matrix4x4f::InvertAffine(m_State->lightToWorld, m_State->worldToLight);
}

void Light::UpdateDerived()
{
    PrecalculateLight(*m_State);
}
