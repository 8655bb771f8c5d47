/*
 * Keeps a texture's device ID, sampler settings and streamed upload in step with the graphics
 * device, and carries global changes to the loaded textures. The constructor or EnsureTextureID
 * obtains the ID, RequestAsyncUpload queues an upload against it, and PreDestroyCleanup waits for
 * that upload before giving the ID back. Setters store a value and push it through ApplySettings.
 * The mip limit, anisotropy mode, rebuild hook and ID map are shared by all textures.
 */
#include "Runtime/Graphics/textures/Texture.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Image/TextureFormatTraits.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <cstring>
#include <map>

IMPLEMENT_OBJECT_CLASS(Texture)
IMPLEMENT_OBJECT_SERIALIZE(Texture)

namespace
{
int g_MasterTextureLimit = 0;
Texture::MipLimitRebuildHook g_MipLimitRebuildHook = nullptr;
int g_AnisoMode = 1;
constexpr AnisoLimits kForcedAnisoRange = {9, 16};

// Device texture IDs whose pixels reached the device, back to their textures.
std::map<uint32_t, Texture*>& TextureIdMap()
{
    // Built on first use, so it exists however early a texture registers itself.
    static std::map<uint32_t, Texture*> map;
    return map;
}

constexpr int32_t kProceduralTextureClassID = 186;

// Procedural textures are rebuilt by their materials (the reload hook), never reloaded as files.
bool IsProceduralTexture(const Object& object)
{
    // The class is looked up by number; while no such class is registered, nothing counts as
    // procedural.
    const RuntimeTypeInfo* procedural = FindRuntimeTypeByClassID(kProceduralTextureClassID);
    return procedural != nullptr && object.IsDerivedFromType(procedural);
}

void CollectTextures(dynamic_array<Object*>& textures)
{
    Object::FindObjectsOfType(TypeOf<Texture>(), textures, true);
}
}

void Texture::RegisterClass()
{
    ObjectClassOptions options;
    options.isAbstract = true;
    // A device that lost its context has every texture uploaded again.
    options.initializeClass = [] { SetReloadAllTexturesFunction(&Texture::ReloadAllTextures); };
    // Clearing the function keeps a later reload from calling into a class that has been cleaned
    // up.
    options.cleanupClass = [] { SetReloadAllTexturesFunction(nullptr); };
    RegisterObjectClass<Texture>(27, "Texture", options);
}

Texture::Texture(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_UsageMode(0)
    , m_ColorSpace(0)
    , m_ForcedFallbackFormat(4)
    , m_DownscaleFallback(false)
    , m_TexelSizeX(1.0f)
    , m_TexelSizeY(1.0f)
    , m_MipCount(1)
    , m_UploadCommand(nullptr)
    , m_UploadSequence(0)
{
    // Without a device the ID stays invalid until EnsureTextureID runs with one present.
    if (IsGfxDevice())
        m_TexID = GetGfxDevice().CreateTextureID();
}

TextureID Texture::EnsureTextureID()
{
    if (!m_TexID.IsValid() && IsGfxDevice())
        m_TexID = GetGfxDevice().CreateTextureID();
    return m_TexID;
}

bool Texture::IsAsyncUploadPending() const
{
    // Completion does not clear m_UploadCommand here, so a non-null pointer alone does not mean
    // pending; the sequence number saved at queueing tells which request is meant.
    return m_UploadCommand != nullptr && !AsyncUploadManager::IsUploadDone(m_UploadCommand, m_UploadSequence);
}

void Texture::AwaitAsyncUpload()
{
    if (IsAsyncUploadPending() && IsGfxDevice())
        GetAsyncUploadManager().AwaitAsyncResourceUpload(GetGfxDevice(), m_TexID, m_UploadCommand, m_UploadSequence);
    // Forgotten even when there was no device to wait on, so nothing is pending once this returns.
    m_UploadCommand = nullptr;
}

bool Texture::RequestAsyncUpload()
{
    // This early false logs nothing, while a failed fill below logs an error if a stream path is
    // set.
    if (m_StreamData.size == 0 || !IsGfxDevice())
        return false;
    AsyncUploadDesc desc;
    if (!FillAsyncUploadCommand(desc))
    {
        // No upload handle: the texture stays without device pixels, and says why.
        if (!m_StreamData.path.empty())
            LogString("No texture data available. Please mark the texture readable or don't instantiate it.", 0, "", 0, kLogModeError,
                GetInstanceID());
        return false;
    }
    // Asked for only after the fill succeeded, so a refused texture gains no ID from this call.
    desc.textureID = EnsureTextureID();
    desc.settings = m_TextureSettings;
    desc.colorSpace = GetActiveTextureColorSpace();
    desc.fileOffset = m_StreamData.offset;
    desc.filePath = ResolveStreamingPath(m_StreamData.path);
    desc.textureName = GetName();
    AsyncUploadManager& manager = GetAsyncUploadManager();
    AsyncUploadCommand* command = manager.AcquireCommand();
    // Assigns only the descriptor part and leaves the command's other state as AcquireCommand
    // returned it. It must be complete before QueueCommand hands it over.
    static_cast<AsyncUploadDesc&>(*command) = desc;
    m_UploadCommand = command;
    m_UploadSequence = manager.QueueCommand(command);
    return true;
}

void Texture::PreDestroyCleanup()
{
    // The device would otherwise take pixels into an ID given back below.
    AwaitAsyncUpload();
    if (m_TexID.IsValid())
    {
        // An entry left in the ID map would let FindTextureByID return a destroyed texture, so
        // references and entry go before the ID is freed.
        RemoveTextureReferencesEverywhere(m_TexID);
        UnregisterTextureID(m_TexID);
        if (IsGfxDevice())
            GetGfxDevice().FreeTextureID(m_TexID);
        m_TexID = TextureID();
    }
    Super::PreDestroyCleanup();
}

void Texture::CheckConsistency()
{
    Super::CheckConsistency();
    // Out-of-range values move to the nearest end: a filter mode of 7 becomes 2, a wrap mode of -1
    // becomes 0.
    m_TextureSettings.m_FilterMode = std::clamp(m_TextureSettings.m_FilterMode, 0, 2);
    m_TextureSettings.m_WrapU = std::clamp(m_TextureSettings.m_WrapU, 0, 3);
    m_TextureSettings.m_WrapV = std::clamp(m_TextureSettings.m_WrapV, 0, 3);
    m_TextureSettings.m_WrapW = std::clamp(m_TextureSettings.m_WrapW, 0, 3);
}

void Texture::Reset()
{
    Super::Reset();
    m_UsageMode = 0;
}

void Texture::SetName(const char* name)
{
    // Compared before Super::SetName replaces the stored name, so an unchanged name costs no
    // device call.
    if (m_TexID.IsValid() && std::strcmp(GetName(), name) != 0 && IsGfxDevice())
        GetGfxDevice().SetTextureName(m_TexID, name);
    Super::SetName(name);
}

int Texture::GetActiveTextureColorSpace() const
{
    const PlayerSettings* settings = GetPlayerSettingsIfExists();
    // The stored colour space counts only when the player settings select space 1; otherwise, or
    // without settings, the result is 0.
    return (settings != nullptr && settings->GetActiveColorSpace() == 1) ? m_ColorSpace : 0;
}

namespace
{
bool IsPowerOfTwo(int v)
{
    // v & (v - 1) clears the lowest set bit: 64 & 63 is 0, but 96 & 95 is 64. The v > 0 test keeps
    // out 0, which would otherwise pass.
    return v > 0 && (v & (v - 1)) == 0;
}
}

void Texture::ApplySettings()
{
    // The setters have stored their value by now, so only the device update is skipped, and a
    // later call makes it.
    if (!IsGfxDevice() || !m_TexID.IsValid())
        return;
    // One odd side is enough: 256 by 100 is npot, 256 by 128 is not.
    const bool npot = !(IsPowerOfTwo(GetGLWidth()) && IsPowerOfTwo(GetGLHeight()));
    m_TextureSettings.Apply(GetGfxDevice(), m_TexID, GetDimension(), HasMipMap(), npot, GetShadowSamplingMode(), GetActiveTextureColorSpace());
}

// Only the stored mode changes here; it reaches the device with the next ApplySettings.
void Texture::RestrictFilterForFormat(int32_t format)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (IsHalfFormat(format) && !caps.hasHalfFloatLinearFilter)
        m_TextureSettings.m_FilterMode = 0;
    if (IsFloatFormat(format) && !caps.hasFloatLinearFilter)
        m_TextureSettings.m_FilterMode = 0;
}

void Texture::SetFilterMode(int mode)
{
    if (m_TextureSettings.m_FilterMode == mode)
        return;
    m_TextureSettings.m_FilterMode = mode;
    ApplySettings();
}

void Texture::SetAnisoLevel(int level)
{
    if (m_TextureSettings.m_Aniso == level)
        return;
    m_TextureSettings.m_Aniso = level;
    ApplySettings();
}

void Texture::SetWrapMode(int mode)
{
    GLTextureSettings& s = m_TextureSettings;
    // All three axes must match before returning, because they can hold different modes.
    if (s.m_WrapU == mode && s.m_WrapV == mode && s.m_WrapW == mode)
        return;
    s.m_WrapU = s.m_WrapV = s.m_WrapW = mode;
    ApplySettings();
}

void Texture::SetUsageMode(int mode)
{
    if (m_UsageMode == mode)
        return;
    m_UsageMode = mode;
    ApplySettings();
}

void Texture::SetStoredColorSpace(int space)
{
    if (m_ColorSpace == space)
        return;
    m_ColorSpace = space;
    ApplySettings();
}

void Texture::SetMasterTextureLimit(int limit, bool reloadNow)
{
    if (limit == g_MasterTextureLimit)
        return;
    // Stored before the reload, so code that asks for the limit during an upload sees the new
    // value.
    g_MasterTextureLimit = limit;
    if (!reloadNow)
        return;
    dynamic_array<Object*> textures(kMemTempAlloc);
    CollectTextures(textures);
    for (Object* object : textures)
    {
        Texture* texture = static_cast<Texture*>(object);
        // Unloading comes first below, so a texture that cannot supply its data again must be
        // skipped or it would lose its pixels.
        if (IsProceduralTexture(*object) || !texture->HasReloadableData())
            continue;
        texture->UnloadFromGfxDevice(false);
        texture->UploadToGfxDevice();
    }
    if (g_MipLimitRebuildHook != nullptr)
        g_MipLimitRebuildHook(true, true);
    GlobalCallbacks::Get().texturesReloaded.Invoke();
}

int Texture::GetMasterTextureLimit()
{
    return g_MasterTextureLimit;
}

void Texture::SetMipLimitRebuildHook(MipLimitRebuildHook hook)
{
    g_MipLimitRebuildHook = hook;
}

Texture::MipLimitRebuildHook Texture::GetMipLimitRebuildHook()
{
    return g_MipLimitRebuildHook;
}

void Texture::SetAnisotropicFiltering(int mode, bool force)
{
    if (mode == g_AnisoMode && !force)
        return;
    g_AnisoMode = mode;
    // Mode 0 pins the limits to 1, mode 1 allows 1 to 16, and other values raise the minimum to 9.
    // The limits are set before the loop so that each ApplySettings runs under the new ones.
    if (mode == 0)
        SetGlobalAnisoLimits(1, 1);
    else if (mode == 1)
        SetGlobalAnisoLimits(1, kForcedAnisoRange.maximum);
    else
        SetGlobalAnisoLimits(kForcedAnisoRange.minimum, kForcedAnisoRange.maximum);
    dynamic_array<Object*> textures(kMemTempAlloc);
    CollectTextures(textures);
    for (Object* object : textures)
        static_cast<Texture*>(object)->ApplySettings();
}

// Unloading and loading can be split over two calls; with both flags set, each texture is unloaded
// and uploaded before the next one is touched. Unlike SetMasterTextureLimit, this does not ask for
// reloadable data.
void Texture::ReloadAllTextures(bool unload, bool load, bool forceUnloadAll)
{
    dynamic_array<Object*> textures(kMemTempAlloc);
    CollectTextures(textures);
    for (Object* object : textures)
    {
        if (IsProceduralTexture(*object))
            continue;
        Texture* texture = static_cast<Texture*>(object);
        if (unload)
            texture->UnloadFromGfxDevice(forceUnloadAll);
        if (load)
            texture->UploadToGfxDevice();
    }
    if (g_MipLimitRebuildHook != nullptr)
        g_MipLimitRebuildHook(unload, load);
    GlobalCallbacks::Get().texturesReloaded.Invoke();
}

Texture* Texture::FindTextureByID(TextureID texture)
{
    const auto& map = TextureIdMap();
    const auto it = map.find(texture.m_ID);
    return it == map.end() ? nullptr : it->second;
}

void Texture::RegisterTextureID(TextureID texture, Texture* owner)
{
    // emplace keeps an existing entry, so registering an ID twice leaves the first owner until
    // UnregisterTextureID removes it.
    if (texture.IsValid())
        TextureIdMap().emplace(texture.m_ID, owner);
}

void Texture::UnregisterTextureID(TextureID texture)
{
    // Erasing an unknown ID does nothing, so PreDestroyCleanup can call this for a texture that
    // was never registered.
    TextureIdMap().erase(texture.m_ID);
}
