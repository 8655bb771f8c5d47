/*
 * Drives custom render textures through a frame: Update steps the registered textures, runs queued
 * initializations, then one-shot updates, then the continuous ones. Both kinds of update go
 * through SortByDependencies, so a texture is drawn after those it reads. UpdateTexture splits the
 * work into cube faces or volume slices, and DrawUpdate issues one draw per batch of zones,
 * passing the zone data through material arrays. The lists hold raw pointers, which is why
 * textures must register and unregister themselves. A single global manager is created on demand
 * and destroyed explicitly.
 */
#include "Runtime/Graphics/drawing/CustomRenderTextureManager.h"

#include "Runtime/Camera/effects/GraphicsBlit.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/drawing/CustomRenderTexture.h"
#include "Runtime/Graphics/textures/TextureCopy.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderLab/ScriptMapper.h"

#include <algorithm>
#include <map>
#include <set>

namespace
{
CustomRenderTextureManager* s_Manager = nullptr;

void Remove(std::vector<CustomRenderTexture*>& list, const CustomRenderTexture* texture)
{
    list.erase(std::remove(list.begin(), list.end(), texture), list.end());
}

// Keeps a list free of duplicates, so a texture queued several times before an Update is handled
// once.
void AddOnce(std::vector<CustomRenderTexture*>& list, CustomRenderTexture* texture)
{
    if (std::find(list.begin(), list.end(), texture) == list.end())
        list.push_back(texture);
}

int VolumeDepth(const CustomRenderTexture& texture)
{
    // At least 1, because SetParameters divides by this value.
    return std::max(texture.GetRenderTextureDesc().volumeDepth, 1);
}

// x: zones in pixels, y: slice over depth, z: a volume.
void SetParameters(Material& material, int parametersID, int infoID, const CustomRenderTexture& texture, int sliceOrFace)
{
    const RenderTextureDesc& desc = texture.GetRenderTextureDesc();
    const bool volume = desc.dimension == kTexDim3D;
    // For slice 2 of a volume with depth 8, y is 2 / 8 = 0.25, while the info vector below carries
    // the plain slice number 2.
    const float parameters[4] = {texture.GetUpdateZoneSpace() == CustomRenderTexture::kZoneSpacePixel ? 1.0f : 0.0f,
        float(sliceOrFace) / float(VolumeDepth(texture)), volume ? 1.0f : 0.0f, 0.0f};
    material.SetSheetVector(parametersID, parameters);
    const float info[4] = {float(desc.width), float(desc.height), float(VolumeDepth(texture)), float(sliceOrFace)};
    material.SetSheetVector(infoID, info);
}
}

CustomRenderTextureManager::CustomRenderTextureManager()
    : m_CentersID(ShaderLab::GetPropertyID("CustomRenderTextureCenters"))
    , m_SizesAndRotationsID(ShaderLab::GetPropertyID("CustomRenderTextureSizesAndRotations"))
    , m_PrimitiveIDsID(ShaderLab::GetPropertyID("CustomRenderTexturePrimitiveIDs"))
    , m_ParametersID(ShaderLab::GetPropertyID("CustomRenderTextureParameters"))
    , m_InfoID(ShaderLab::GetPropertyID("_CustomRenderTextureInfo"))
    , m_Self2DID(ShaderLab::GetPropertyID("_SelfTexture2D"))
    , m_Self3DID(ShaderLab::GetPropertyID("_SelfTexture3D"))
    , m_SelfCubeID(ShaderLab::GetPropertyID("_SelfTextureCube"))
{
}

CustomRenderTextureManager::~CustomRenderTextureManager()
{
    // The blit material is found through its instance ID, which needs the object system to be
    // still running.
    if (!Object::IsObjectSystemInitialized())
        return;
    if (Material* blit = m_BlitMaterial)
        DestroySingleObject(blit);
}

void CustomRenderTextureManager::Register(CustomRenderTexture& texture)
{
    // This is called from the texture's constructor, so just the address is stored and the object
    // is not used yet.
    AddOnce(m_Textures, &texture);
    m_Resort = true;
}

void CustomRenderTextureManager::Unregister(CustomRenderTexture& texture)
{
    // The texture is taken out of every list, since a pointer left in one would dangle once the
    // texture is destroyed.
    for (std::vector<CustomRenderTexture*>* list : {&m_Textures, &m_Initialize, &m_InitializeSecond, &m_Continuous, &m_OneShot})
        Remove(*list, &texture);
    m_Resort = true;
}

void CustomRenderTextureManager::QueueUpdate(CustomRenderTexture& texture)
{
    // Continuous textures are ignored here; Update collects them itself from their mode.
    if (texture.GetUpdateMode() != CustomRenderTexture::kModeRealtime)
        AddOnce(m_OneShot, &texture);
}

void CustomRenderTextureManager::QueueInitialization(CustomRenderTexture& texture)
{
    // Goes to the second list, which Update works through after the one filled on loading.
    AddOnce(m_InitializeSecond, &texture);
}

bool CustomRenderTextureManager::IsQueuedForUpdate(const CustomRenderTexture& texture) const
{
    // Looks at the one-shot list alone, which Update empties before it draws, so the answer turns
    // false once the request has been taken up.
    return std::find(m_OneShot.begin(), m_OneShot.end(), &texture) != m_OneShot.end();
}

void CustomRenderTextureManager::MakeSharedState()
{
    if (m_Made)
        return;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(EngineString("Hidden/BlitCopy")) : nullptr;
    // If the shader is not found, m_BlitMaterial stays null and InitializeTexture clears to the
    // colour instead of blitting.
    if (shader != nullptr)
        m_BlitMaterial = Material::CreateMaterial(shader, 61);
    if (IsGfxDevice())
    {
        GfxDepthState depth;
        depth.depthWrite = 0;
        depth.depthFunc = 8;
        m_DepthState = GetGfxDevice().CreateDepthState(depth);
    }
    // Set whatever was found above, so the shader lookup and state creation happen once per
    // manager.
    m_Made = true;
}

void CustomRenderTextureManager::SetInitialZoneArrays(Material& material)
{
    // Four floats for each of 16 zones, 64 in all. The primitive ID array uses the first 16 of
    // them. DrawUpdate later sets just as many entries as a batch holds.
    const float zeros[4 * CustomRenderTexture::kMaxZonesPerBatch] = {};
    material.SetSheetVectorArray(m_CentersID, zeros, CustomRenderTexture::kMaxZonesPerBatch);
    material.SetSheetVectorArray(m_SizesAndRotationsID, zeros, CustomRenderTexture::kMaxZonesPerBatch);
    material.SetSheetFloatArray(m_PrimitiveIDsID, zeros, CustomRenderTexture::kMaxZonesPerBatch);
}

void CustomRenderTextureManager::OnTexturesLoaded()
{
    // Nothing is drawn here; the work is queued and waits for the next Update that runs.
    MakeSharedState();
    for (CustomRenderTexture* texture : m_Textures)
    {
        if (Material* material = texture->GetMaterial())
            SetInitialZoneArrays(*material);
        if (texture->GetInitializationMode() != CustomRenderTexture::kModeRealtime)
            AddOnce(m_Initialize, texture);
        QueueUpdate(*texture);
    }
}

// First collects what each texture reads, directly or through others, then places textures in
// repeated passes over those left. For the input C, A, B, where C reads B and B reads A, the first
// pass skips C and places A, then B; the second places C.
std::vector<CustomRenderTexture*> CustomRenderTextureManager::SortByDependencies(const std::vector<CustomRenderTexture*>& textures)
{
    // Each texture's transitive reads; a texture comes after everything in its set.
    std::map<int32_t, std::set<int32_t>> closure;
    for (CustomRenderTexture* texture : textures)
    {
        std::set<int32_t>& reads = closure[texture->GetInstanceID()];
        std::vector<int32_t> pending(texture->GetDependencies().begin(), texture->GetDependencies().end());
        while (!pending.empty())
        {
            const int32_t id = pending.back();
            pending.pop_back();
            // An ID already in the set is not followed again, which ends the walk when textures
            // read each other.
            if (!reads.insert(id).second)
                continue;
            // Reads are followed through textures outside the given list too. If A reads X and X
            // reads B, A still comes after B when X is not being sorted.
            if (Object* object = Object::IDToPointer(id); object != nullptr && object->Is<CustomRenderTexture>())
                for (int32_t next : static_cast<CustomRenderTexture*>(object)->GetDependencies())
                    pending.push_back(next);
        }
    }
    std::vector<CustomRenderTexture*> sorted;
    std::vector<CustomRenderTexture*> left = textures;
    std::set<int32_t> placed;
    while (!left.empty())
    {
        bool progressed = false;
        for (auto it = left.begin(); it != left.end();)
        {
            // A read blocks this texture only while it is itself waiting in the list. Reads
            // outside the list or already placed do not hold it back.
            const std::set<int32_t>& reads = closure[(*it)->GetInstanceID()];
            const bool ready = std::all_of(reads.begin(), reads.end(), [&](int32_t id) {
                const bool listed = std::any_of(left.begin(), left.end(), [&](CustomRenderTexture* t) { return t->GetInstanceID() == id; });
                // Textures that read each other keep their order among themselves.
                return !listed || placed.count(id) != 0 || closure[id].count((*it)->GetInstanceID()) != 0;
            });
            if (ready)
            {
                placed.insert((*it)->GetInstanceID());
                sorted.push_back(*it);
                it = left.erase(it);
                progressed = true;
            }
            else
                ++it;
        }
        // Without this exit, a pass that places nothing would repeat forever. The rest is appended
        // in its given order.
        if (!progressed)
        {
            sorted.insert(sorted.end(), left.begin(), left.end());
            break;
        }
    }
    return sorted;
}

void CustomRenderTextureManager::Update(bool force)
{
    const TimeManager* time = GetTimeManagerPtr();
    // Without a time manager the number moves on by one, so each call counts as a new frame, with
    // a time step of zero.
    const int frame = time != nullptr ? time->GetFrameCount() : m_LastFrame + 1;
    if (frame == m_LastFrame && !force)
        return;
    m_LastFrame = frame;
    MakeSharedState();
    const float delta = time != nullptr ? time->GetDeltaTime() : 0.0f;
    // Walks a copy, so a change to m_Textures during a step cannot invalidate the iteration.
    // Stepping comes before drawing because it builds the zones and second buffers used below and
    // may queue one-shot updates.
    const std::vector<CustomRenderTexture*> textures = m_Textures;
    for (CustomRenderTexture* texture : textures)
        texture->FrameStep(delta);
    // Initialization comes before the updates, so that they draw over the initial contents rather
    // than being wiped by them.
    for (std::vector<CustomRenderTexture*>* list : {&m_Initialize, &m_InitializeSecond})
    {
        const std::vector<CustomRenderTexture*> pending = *list;
        // Cleared before the work starts, so a request for this list made meanwhile is kept
        // instead of lost.
        list->clear();
        for (CustomRenderTexture* texture : pending)
            InitializeTexture(*texture);
    }
    std::vector<CustomRenderTexture*> oneShot;
    // Swapping empties the member list first; a request made while these are drawn waits for the
    // next Update.
    oneShot.swap(m_OneShot);
    UpdateTextures(oneShot, true);
    std::vector<CustomRenderTexture*> continuous;
    for (CustomRenderTexture* texture : m_Textures)
        if (texture->GetUpdateMode() == CustomRenderTexture::kModeRealtime)
            continuous.push_back(texture);
    // The stored order is reused when no texture has registered or left since and the list, in
    // registration order, equals the stored one.
    if (m_Resort || continuous != m_Continuous)
        m_Continuous = SortByDependencies(continuous);
    UpdateTextures(m_Continuous, false);
    m_Resort = false;
}

// Fills each face or slice from one of three sources. An initialization material comes first, then
// the initialization texture drawn with the colour through the blit material, and otherwise a
// clear to the colour. The last case also applies when a texture is set but there is no blit
// material.
void CustomRenderTextureManager::InitializeTexture(CustomRenderTexture& texture)
{
    if (!IsGfxDevice())
        return;
    GfxDevice& device = GetGfxDevice();
    RenderTexture* previous = RenderTexture::GetActive();
    const RenderTextureDesc& desc = texture.GetRenderTextureDesc();
    const bool cube = desc.dimension == kTexDimCube;
    const bool volume = desc.dimension == kTexDim3D;
    // Number of separate draws per target: six faces, one per slice, or one for a flat texture.
    const int units = cube ? 6 : volume ? VolumeDepth(texture)
                                        : 1;
    Material* init = texture.GetInitializationMaterial();
    Texture* source = texture.GetInitializationTexture();
    Material* blit = m_BlitMaterial;
    const ColorRGBAf color = texture.GetInitializationColor();
    ShaderKeywordSet& keywords = ShaderLab::GetGlobalShaderKeywords();
    std::vector<RenderTexture*> targets;
    // The second buffer gets the same initial contents as the texture, so the two start out equal.
    if (texture.IsDoubleBuffered() && texture.GetDoubleBufferTexture() != nullptr)
        targets.push_back(texture.GetDoubleBufferTexture());
    targets.push_back(&texture);
    for (RenderTexture* target : targets)
        for (int unit = 0; unit < units; ++unit)
        {
            const int face = cube ? unit : -1;
            const int slice = volume ? unit : 0;
            if (init != nullptr)
            {
                SetParameters(*init, m_ParametersID, m_InfoID, texture, unit);
                BlitWithMaterial(keywords, nullptr, target, slice, *init, 0, kBlitSetRenderTarget, face, Vector2f(1, 1), Vector2f(0, 0));
            }
            else if (source == nullptr || blit == nullptr)
            {
                RenderTexture::SetActive(target, 0, face, slice);
                device.Clear(kClearColor, color, 1.0f, 0);
            }
            else
            {
                blit->SetColor(ShaderLab::GetPropertyID("_Color"), color.GetPtr());
                BlitWithMaterial(keywords, source, target, slice, *blit, 0, kBlitSetRenderTarget | kBlitSetMainTexture, face,
                    Vector2f(1, 1), Vector2f(0, 0));
            }
        }
    // Drawing changed the active render texture, so the caller's is put back.
    RenderTexture::SetActive(previous);
}

void CustomRenderTextureManager::UpdateTextures(std::vector<CustomRenderTexture*>& textures, bool sort)
{
    // The sorted order replaces the caller's list. The continuous list arrives already sorted and
    // is passed without this step.
    if (sort)
        textures = SortByDependencies(textures);
    for (CustomRenderTexture* texture : textures)
        UpdateTexture(*texture);
}

void CustomRenderTextureManager::UpdateTexture(CustomRenderTexture& texture)
{
    // The period holds back continuous textures, not one-shot updates. With a period of 0.5 and
    // frames of 0.2, the sums 0.2 and 0.4 are skipped and 0.6 draws. The reset below goes to zero,
    // so the extra 0.1 is not carried over. A period of zero draws on each Update.
    if (texture.GetUpdateMode() == CustomRenderTexture::kModeRealtime && texture.GetUpdatePeriod() > texture.GetTimeAccumulator())
        return;
    texture.ResetTimeAccumulator();
    Material* material = texture.GetMaterial();
    if (material == nullptr || !IsGfxDevice())
        return;
    if (texture.IsDoubleBuffered() && texture.GetDoubleBufferTexture() != nullptr)
        CopyTexture(texture.GetDoubleBufferTexture(), &texture);
    RenderTexture* previous = RenderTexture::GetActive();
    const RenderTextureDesc& desc = texture.GetRenderTextureDesc();
    if (desc.dimension == kTexDimCube)
    {
        for (int face = 0; face < 6; ++face)
            if (texture.GetCubemapFaceMask() & (1u << face))
                DrawUpdate(texture, *material, face, 0);
    }
    else if (desc.dimension == kTexDim3D)
    {
        int first = 0, end = 0;
        texture.GetUpdatedSlices(first, end);
        // An empty range, with first at or above end, simply draws no slice.
        for (int slice = first; slice < end; ++slice)
            DrawUpdate(texture, *material, -1, slice);
    }
    else
        DrawUpdate(texture, *material, -1, 0);
    RenderTexture::SetActive(previous);
}

// Draws the batches into one face or slice. Target, parameters and self textures are set on every
// call, because one material may serve several textures and would otherwise keep the values of the
// last one.
void CustomRenderTextureManager::DrawUpdate(CustomRenderTexture& texture, Material& material, int face, int slice)
{
    GfxDevice& device = GetGfxDevice();
    RenderTexture::SetActive(&texture, 0, face, slice);
    SetParameters(material, m_ParametersID, m_InfoID, texture, face >= 0 ? face : slice);
    // The previous contents under the name of the texture's dimension; none without a second buffer.
    const RenderTexture* second = texture.IsDoubleBuffered() ? texture.GetDoubleBufferTexture() : nullptr;
    const int dimension = texture.GetRenderTextureDesc().dimension;
    const std::pair<int, int> selves[] = {{m_Self2DID, kTexDim2D}, {m_Self3DID, kTexDim3D}, {m_SelfCubeID, kTexDimCube}};
    // At most one of the three names gets the second buffer, the one matching the texture's
    // dimension. The others are reset to an empty ID, so nothing from an earlier texture stays
    // bound.
    for (const auto& [nameID, selfDimension] : selves)
        material.SetRuntimeTexture(nameID, second != nullptr && dimension == selfDimension ? second->GetTextureID() : TextureID(), selfDimension);
    if (m_DepthState != nullptr)
        device.SetDepthState(m_DepthState);
    const std::vector<Vector4f>& centers = texture.GetZoneCenters();
    const std::vector<Vector4f>& sizes = texture.GetZoneSizesAndRotations();
    const std::vector<float>& ids = texture.GetZonePrimitiveIDs();
    size_t zone = 0;
    bool firstBatch = true;
    for (const CustomRenderTexture::Batch& batch : texture.GetBatches())
    {
        // The first batch needs no copy of its own, since UpdateTexture has already made one
        // before drawing. Later batches copy when their first zone asks for it.
        if (!firstBatch && batch.needSwap && second != nullptr)
        {
            CopyTexture(const_cast<RenderTexture*>(second), &texture);
            // The target is set again so that the next draw goes to this face and slice, whatever
            // the copy left active.
            RenderTexture::SetActive(&texture, 0, face, slice);
        }
        firstBatch = false;
        // Stops before the pointers below would reach past the end of the zone arrays.
        if (zone + size_t(batch.zoneCount) > centers.size())
            break;
        // Passes a pointer into the vector, so the batch's entries are read as consecutive groups
        // of four floats.
        material.SetSheetVectorArray(m_CentersID, centers[zone].GetPtr(), batch.zoneCount);
        material.SetSheetVectorArray(m_SizesAndRotationsID, sizes[zone].GetPtr(), batch.zoneCount);
        material.SetSheetFloatArray(m_PrimitiveIDsID, &ids[zone], batch.zoneCount);
        // Moves on before the pass is set, so a batch whose pass fails still gives up its zones
        // and the next one starts at the right entry.
        zone += size_t(batch.zoneCount);
        if (material.SetPass(batch.passIndex == -1 ? texture.GetShaderPass() : batch.passIndex) < 0)
            continue;
        // Six vertices per zone and no vertex buffer: a full batch of 16 zones draws 96 vertices,
        // placed from the arrays set above.
        device.DrawNullGeometry(0, 6 * batch.zoneCount, 1);
    }
}

CustomRenderTextureManager& GetCustomRenderTextureManager()
{
    if (s_Manager == nullptr)
        s_Manager = new CustomRenderTextureManager();
    return *s_Manager;
}

CustomRenderTextureManager* GetCustomRenderTextureManagerPtr()
{
    return s_Manager;
}

void DestroyCustomRenderTextureManager()
{
    delete s_Manager;
    // Cleared so that the pointer accessor returns null and textures destroyed later skip
    // unregistering. A later call to GetCustomRenderTextureManager would create a new manager.
    s_Manager = nullptr;
}
