/*
 * Keeps a material's property values, keywords, tags and render queue and turns them into what
 * drawing needs. BuildProperties lays the saved values over the shader's defaults in a sheet
 * inside m_Shared, a reference-counted block that others can hold through
 * AcquireSharedMaterialData. Value setters therefore go through UnshareMaterialData, which copies
 * the block if someone else holds it. A change that touches render state only marks the hashes
 * stale, and SetPass or AcquireSharedMaterialData recomputes them before use. m_Shared can be
 * null, so EnsureBuilt or EnsureSharedData comes before code that relies on it.
 */
#include "Runtime/Shaders/ShaderLab/Material.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/CRC32.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/PassApplication.h"
#include "Runtime/Shaders/ShaderLab/PassState.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/ScriptMapper.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectDeletionBatch.h"
#include "Runtime/Graphics/textures/Texture.h"
#include "Runtime/Settings/PlayerSettings.h"
#include "Runtime/Shaders/ShaderLab/SerializedShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

IMPLEMENT_OBJECT_CLASS(Material)
IMPLEMENT_OBJECT_SERIALIZE(Material)

SharedMaterialData::SharedMaterialData(const SharedMaterialData& other)
    : refCount(1)
    , shader(other.shader)
    , properties(other.properties)
    , keywords(other.keywords)
    , shadowCasterHash(other.shadowCasterHash)
    , stateHash(other.stateHash)
    , flags(other.flags)
    , owner(other.owner)
    , disabledPasses(other.disabledPasses)
    , tags(other.tags)
{
}

void SharedMaterialData::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 means that this call dropped the
    // last reference. The acquire-release order makes the other holders' writes visible before the
    // block is deleted.
    if (refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

namespace
{
// Zero until the material is first made, and again after CleanupMaterialClass, because an instance
// ID means nothing once the class has been shut down.
int32_t s_StandardMaterial = 0;
int32_t s_StencilWriteMaterial = 0;
int32_t s_BlankMaterial = 0;

// Keeps a blank material that is still alive if the callback fires again. Having no shader of its
// own, the material is built from the error shader that GetShader falls back to.
void CreateBlankMaterial()
{
    // 61 is the value of kModuleMaterialHideFlags, which is declared further down.
    if (static_cast<Material*>(PPtr<Material>::FromInstanceID(s_BlankMaterial)) == nullptr)
        s_BlankMaterial = Material::CreateMaterial(nullptr, 61)->GetInstanceID();
}

// Textures destroyed in this thread's open deletion batch, for one pass over the materials at
// its end instead of one per texture.
thread_local std::vector<TextureID> t_DestroyedTextures;

void RemoveTexturesFromMaterials(std::vector<TextureID>& textures)
{
    // Material::RemoveTextureReferences searches this list with a binary search, so the order here
    // and its comparison there must both go by m_ID.
    std::sort(textures.begin(), textures.end(), [](TextureID a, TextureID b) { return a.m_ID < b.m_ID; });
    // The end of a batch may come after the deleter let go of the creation lock.
    LockObjectCreation();
    dynamic_array<Object*> materials(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<Material>(), materials);
    for (Object* object : materials)
        static_cast<Material*>(object)->RemoveTextureReferences(textures.data(), textures.size());
    UnlockObjectCreation();
}

void RemoveDestroyedTexturesFromMaterials()
{
    std::vector<TextureID> textures;
    // The swap empties the thread's list before the work starts, so the next batch begins with
    // none of these IDs, even when the object system is gone and nothing is done with them.
    textures.swap(t_DestroyedTextures);
    if (Object::IsObjectSystemInitialized())
        RemoveTexturesFromMaterials(textures);
}

// Materials' built sheets let go of a destroyed texture's device ID (IDs are never reused, so
// waiting for the end of a deletion batch cannot clear a newer texture).
void RemoveTextureFromMaterials(TextureID texture)
{
    // Without an object system there are no materials to search, so the ID is not queued either.
    if (!Object::IsObjectSystemInitialized())
        return;
    t_DestroyedTextures.push_back(texture);
    ObjectDeletionBatch::FlushAtEnd(&RemoveDestroyedTexturesFromMaterials);
}

void InitializeMaterialClass()
{
    CallbackArray& initialized = GlobalCallbacks::Get().graphicsInitialized;
    // The check keeps a repeated class initialization from registering the callback twice.
    if (!initialized.Contains(reinterpret_cast<void*>(&CreateBlankMaterial), nullptr))
        initialized.Register(&CreateBlankMaterial, nullptr, nullptr);
}

void CleanupMaterialClass()
{
    // Undoes what RegisterClass and InitializeMaterialClass installed, so that a texture destroyed
    // after this does not start a search for materials.
    SetTextureReferenceRemover(nullptr);
    GlobalCallbacks::Get().graphicsInitialized.Unregister(reinterpret_cast<void*>(&CreateBlankMaterial), nullptr);
    s_BlankMaterial = 0;
    s_StandardMaterial = 0;
    s_StencilWriteMaterial = 0;
}
}

void Material::RegisterClass()
{
    ObjectClassOptions options;
    options.initializeClass = &InitializeMaterialClass;
    options.cleanupClass = &CleanupMaterialClass;
    RegisterObjectClass<Material>(kClassID, "Material", options);
    SetTextureReferenceRemover(&RemoveTextureFromMaterials);
    RegisterSavedPropertyKeyConversion();
}

Material::Material(MemLabelId label, ObjectCreationMode mode)
    : NamedObject(label, mode)
{
}

Material::~Material()
{
    // Null when PreDestroyCleanup has already let go of the block.
    if (m_Shared != nullptr)
        m_Shared->Release();
}

void Material::EnsureSharedData()
{
    if (m_Shared == nullptr)
        m_Shared = new SharedMaterialData();
}

// The copy-on-write step: afterwards this material is the block's only holder. With a count of 3,
// the material moves to a copy with count 1 and the old block stays at 2 for the others. Pointers
// and references into m_Shared taken before the call may still mean the old block, so take them
// afterwards.
void Material::UnshareMaterialData()
{
    EnsureSharedData();
    if (m_Shared->refCount.load(std::memory_order_acquire) == 1)
        return;
    // Copied before the release, because this material's reference is what keeps the source block
    // alive during the copy.
    SharedMaterialData* copy = new SharedMaterialData(*m_Shared);
    m_Shared->Release();
    m_Shared = copy;
}

// Falls back to the error shader when m_Shader is unset or no longer resolves. UpdateHashes and
// OnPropertyChanged read m_Shader directly because the fallback must not count there.
Shader* Material::GetShader() const
{
    Shader* shader = m_Shader;
    return shader != nullptr ? shader : Shader::GetErrorShader();
}

bool Material::ShaderHasOwnRuntime() const
{
    Shader* shader = m_Shader;
    return shader != nullptr && shader->GetShaderLabShader() != nullptr && shader->IsSupported();
}

// m_ShaderKeywords is the saved text and the set in m_Shared is the working form. This goes from
// text to set; EnableKeyword and DisableKeyword rewrite the text from the set.
void Material::ParseKeywords()
{
    UnshareMaterialData();
    ParseShaderKeywords(m_ShaderKeywords, m_Shared->keywords);
}

void Material::Reset()
{
    Super::Reset();
    UnshareMaterialData();
    m_Shared->properties.Clear();
    // The ~ operator works on int, so the cast brings the mask back to the width of the flags.
    m_Shared->flags &= uint8_t(~SharedMaterialData::kPropertiesBuilt);
    m_SavedProperties = ZizavPropertySheet();
    m_Shared->shader = m_Shader;
    if (!m_Shader.IsNull() || Shader::GetErrorShaderIfLoaded() != nullptr)
    {
        m_EnableInstancingVariants = false;
        m_DoubleSidedGI = false;
        m_CustomRenderQueue = -1;
        // A value of 0 removes the tag, so the material no longer overrides the shader's render
        // type.
        SetTag(ShaderLab::kTagRenderType, 0);
        ParseKeywords();
        BuildProperties();
    }
}

void Material::SetEnableInstancingVariants(bool enable)
{
    m_EnableInstancingVariants = enable;
    if (enable)
        m_Shared->flags |= SharedMaterialData::kInstancingEnabled;
    else
        m_Shared->flags &= uint8_t(~SharedMaterialData::kInstancingEnabled);
}

// Rebuilds what is derived from the loaded fields: the keyword set, the instancing flag and the
// sheet. The built flag is dropped first so that, if the shader has no runtime yet and
// BuildProperties returns early, the next EnsureBuilt tries again.
void Material::OnLoaded(int)
{
    ParseKeywords();
    UnshareMaterialData();
    m_Shared->properties.Clear();
    m_Shared->flags &= uint8_t(~SharedMaterialData::kPropertiesBuilt);
    if (m_EnableInstancingVariants)
        m_Shared->flags |= SharedMaterialData::kInstancingEnabled;
    else
        m_Shared->flags &= uint8_t(~SharedMaterialData::kInstancingEnabled);
    BuildProperties();
}

void Material::PreDestroyCleanup()
{
    if (m_Shared != nullptr)
    {
        m_Shared->flags &= uint8_t(~SharedMaterialData::kPropertiesBuilt);
        m_Shared->Release();
        // Others may still hold the block. The null keeps the destructor from releasing this
        // material's reference a second time.
        m_Shared = nullptr;
    }
}

Material* Material::CreateMaterial(Shader* shader, uint32_t hideFlags)
{
    Material* material = CreateObjectOfType<Material>();
    material->SetHideFlags(hideFlags);
    if (shader != nullptr)
        material->SetName(shader->GetName());
    material->m_Shader = PPtr<Shader>(shader);
    material->UnshareMaterialData();
    // Recorded before the build because BuildProperties returns without recording anything when
    // the shader has no runtime.
    material->m_Shared->shader = shader;
    material->BuildProperties();
    return material;
}

namespace
{
Material::SubclassCloneHook s_SubclassCloneHook = nullptr;
}

void Material::SetSubclassCloneHook(SubclassCloneHook hook)
{
    s_SubclassCloneHook = hook;
}

Material::SubclassCloneHook Material::GetSubclassCloneHook()
{
    return s_SubclassCloneHook;
}

// The subclass hook gets the first try, and a null result from it leads to the plain copy. There
// the saved properties are merged in before the build, which lays them over the shader's defaults;
// the settings follow once both materials are built.
Material* Material::CreateMaterialFromMaterial(Material& source, uint32_t hideFlags)
{
    if (s_SubclassCloneHook != nullptr)
        if (Material* clone = s_SubclassCloneHook(source))
        {
            clone->SetHideFlags(hideFlags);
            clone->SetName(source.GetName());
            return clone;
        }
    Material* material = CreateObjectOfType<Material>();
    material->SetHideFlags(hideFlags);
    material->SetName(source.GetName());
    material->m_Shader = source.m_Shader;
    material->UnshareMaterialData();
    // m_Shader copies the reference as it stands, even one that does not resolve, while the shared
    // block records the shader that is really in use.
    material->m_Shared->shader = source.GetShader();
    material->m_SavedProperties.Merge(source.m_SavedProperties);
    material->BuildProperties();
    material->CopySettingsFromOther(source);
    return material;
}

void Material::CopyPropertiesFrom(Material& other)
{
    if (&other == this)
        return;
    m_SavedProperties = other.m_SavedProperties;
    UnshareMaterialData();
    other.EnsureBuilt();
    // The other's sheet as it is; this material's shader stays recorded.
    m_Shared->properties = other.m_Shared->properties;
    // Marks the copied sheet as built, so that EnsureBuilt inside CopySettingsFromOther does not
    // replace it with a fresh build when a shader is recorded.
    m_Shared->flags |= SharedMaterialData::kPropertiesBuilt;
    CopySettingsFromOther(other);
    UnshareMaterialData();
    // The hashes still describe the sheet from before the copy.
    m_Shared->flags |= SharedMaterialData::kHashesStale;
}

void Material::CopySettingsFromOther(Material& other)
{
    // Both materials are built first, since the lines below read and write both shared blocks.
    EnsureBuilt();
    other.EnsureBuilt();
    m_ShaderKeywords = other.m_ShaderKeywords;
    m_EnableInstancingVariants = other.m_EnableInstancingVariants;
    m_DoubleSidedGI = other.m_DoubleSidedGI;
    m_CustomRenderQueue = other.m_CustomRenderQueue;
    m_LightmapFlags = other.m_LightmapFlags;
    UnshareMaterialData();
    m_Shared->keywords = other.m_Shared->keywords;
    m_Shared->tags = other.m_Shared->tags;
    m_Shared->disabledPasses = other.m_Shared->disabledPasses;
    // Only the instancing bit comes from the other material. The built and stale bits describe
    // this material's own sheet and must stay.
    m_Shared->flags = uint8_t((m_Shared->flags & ~SharedMaterialData::kInstancingEnabled) | (other.m_Shared->flags & SharedMaterialData::kInstancingEnabled));
}

namespace
{
// Hidden and never saved or unloaded with a scene.
constexpr uint32_t kModuleMaterialHideFlags = 61;

// Module materials are looked up by instance ID each time, so a destroyed one is made anew.
Material* CachedMaterial(int32_t& instanceID, const char* shaderName)
{
    if (Material* cached = PPtr<Material>::FromInstanceID(instanceID))
        return cached;
    // Without a mapper, or when it does not know the name, the material is made with the error
    // shader. Its ID is kept all the same, so the shader is not looked for again while that
    // material lives.
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->FindShader(EngineString(shaderName)) : nullptr;
    Material* material = Material::CreateMaterial(shader != nullptr ? shader : Shader::GetErrorShader(), kModuleMaterialHideFlags);
    instanceID = material->GetInstanceID();
    return material;
}
}

Material* Material::GetStandardMaterial()
{
    return CachedMaterial(s_StandardMaterial, "Standard");
}

Material* Material::GetStencilWriteMaterial()
{
    return CachedMaterial(s_StencilWriteMaterial, "Hidden/Internal-StencilWrite");
}

// Never creates the material: null until CreateBlankMaterial has run.
Material* Material::GetBlankMaterial()
{
    return static_cast<Material*>(PPtr<Material>::FromInstanceID(s_BlankMaterial));
}

namespace
{
Material::PipelineDefaultMaterialLookup s_PipelineDefaultMaterialLookup = nullptr;
}

void Material::SetPipelineDefaultMaterialLookup(PipelineDefaultMaterialLookup lookup)
{
    s_PipelineDefaultMaterialLookup = lookup;
}

// A null answer from the pipeline's lookup means that it has no default of its own, and the
// Standard material is used.
Material* Material::GetDefaultMaterial()
{
    if (s_PipelineDefaultMaterialLookup != nullptr)
        if (Material* material = s_PipelineDefaultMaterialLookup())
            return material;
    return GetStandardMaterial();
}

// Gives a renderer its own copy of a material. m_Owner holds the renderer's instance ID, while the
// owner in the shared block is the ID of the material itself, so the two must not be mixed up.
Material* Material::InstantiateForRenderer(Material* material, const Object& renderer, bool quiet)
{
    if (material == nullptr)
        material = GetDefaultMaterial();
    // A copy made earlier for this renderer is returned as it is, so repeated calls do not pile up
    // copies.
    if (material->m_Owner == renderer.GetInstanceID())
        return material;
    // Only logs: the copy is made in edit mode too.
    if (!quiet && !IsPlaying())
        LogString("Instantiating material due to calling renderer.material during edit mode. This will leak materials into the scene. You most likely want to use renderer.sharedMaterial instead.",
            0, "", 0, kLogModeError, renderer.GetInstanceID());
    // Makes sure that m_Shared exists, since it is dereferenced for the copy below.
    material->EnsureBuilt();
    if (s_SubclassCloneHook != nullptr)
        if (Material* clone = s_SubclassCloneHook(*material))
        {
            clone->SetName((EngineString(material->GetName()) + " (Instance)").c_str());
            clone->m_Owner = renderer.GetInstanceID();
            return clone;
        }
    Material* copy = CreateObjectOfType<Material>();
    copy->SetName((EngineString(material->GetName()) + " (Instance)").c_str());
    copy->m_Shader = material->m_Shader;
    copy->m_Owner = renderer.GetInstanceID();
    // The new object may already have a shared block, whose reference would be lost by the
    // assignment below.
    if (copy->m_Shared != nullptr)
        copy->m_Shared->Release();
    // The copy starts with a count of 1 and brings the built sheet and hashes along. It also
    // brings the source's owner, which the next line replaces.
    copy->m_Shared = new SharedMaterialData(*material->m_Shared);
    copy->m_Shared->owner = copy->GetInstanceID();
    copy->CopySettingsFromOther(*material);
    if (copy != material)
        copy->m_SavedProperties = material->m_SavedProperties;
    return copy;
}

// The custom queue and the render type tag are dropped because they were chosen for the old
// shader. m_SavedProperties is kept, so BuildProperties lays the same saved values over the new
// shader's defaults.
void Material::SetShader(Shader* shader)
{
    m_Shader = PPtr<Shader>(shader);
    m_CustomRenderQueue = -1;
    SetTag(ShaderLab::kTagRenderType, 0);
    ParseKeywords();
    BuildProperties();
}

// Starts from the shader's defaults and lays the saved values on top: with a default of 0.5 and a
// saved 0.8 the sheet ends with 0.8. The sheet is replaced as a whole, so a value that was set on
// it without a saved entry does not survive a rebuild.
void Material::BuildProperties()
{
    Shader* shader = GetShader();
    ShaderLab::RuntimeShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    // The built flag is not set on this path, so an unbuilt material is tried again by the next
    // EnsureBuilt.
    if (runtime == nullptr)
        return;
    UnshareMaterialData();
    m_Shared->properties = runtime->GetDefaultProperties();
    // Runs while the sheet still holds plain defaults, so that properties without a saved entry
    // get the default as their saved value.
    m_SavedProperties.CompleteFromSheet(m_Shared->properties);
    m_Shared->properties.ApplySavedProperties(m_SavedProperties);
    m_Shared->shader = shader;
    m_Shared->flags |= SharedMaterialData::kPropertiesBuilt;
    m_Shared->owner = GetInstanceID();
    UpdateHashes();
}

void Material::UpdateHashes()
{
    UnshareMaterialData();
    // The flag is cleared and the keys are zeroed before the early return, so a material without a
    // runtime is not hashed again on each use.
    m_Shared->flags &= uint8_t(~SharedMaterialData::kHashesStale);
    m_Shared->shadowCasterHash = 0;
    m_Shared->stateHash = 0;
    // The referenced shader only: a material without one keeps key 0, the pass's own values.
    Shader* shader = m_Shader;
    ShaderLab::RuntimeShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (runtime == nullptr || (m_Shared->flags & SharedMaterialData::kPropertiesBuilt) == 0)
        return;
    const ShaderPropertySheet& global = GetGlobalShaderProperties();
    if (ShaderLab::Pass* caster = shader->GetShadowCasterPass())
        m_Shared->shadowCasterHash = ShaderLab::ComputeShadowCasterHash(*caster, m_Shared->keywords, m_Shared->properties, shader);
    m_Shared->stateHash = ShaderLab::ComputeStateKey(runtime->GetStatePropertyNames(), m_Shared->properties, global);
    // Comes after the key is computed and uses the same sheets, so that the states prepared under
    // the key match the values it was made from.
    runtime->PrepareMaterialStates(m_Shared->stateHash, m_Shared->properties, global);
}

// Called after a value has changed in the sheet. It marks the hashes stale only if the name is one
// that the shadow caster pass or the shader's render state reads, so other changes cost no rehash.
// An unbuilt material needs no mark, because BuildProperties computes the hashes itself.
void Material::OnPropertyChanged(int nameID)
{
    Shader* shader = m_Shader;
    ShaderLab::RuntimeShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (runtime == nullptr || m_Shared == nullptr || (m_Shared->flags & SharedMaterialData::kPropertiesBuilt) == 0)
        return;
    UnshareMaterialData();
    m_Shared->shader = shader;
    bool changesState = false;
    if (const ShaderLab::Pass* caster = shader->GetShadowCasterPass())
        changesState = std::binary_search(caster->GetStateNames().begin(), caster->GetStateNames().end(), nameID);
    const std::vector<int>& stateNames = runtime->GetStatePropertyNames();
    changesState = changesState || std::find(stateNames.begin(), stateNames.end(), nameID) != stateNames.end();
    if (changesState)
        m_Shared->flags |= SharedMaterialData::kHashesStale;
}

// Afterwards m_Shared is not null, but the sheet can still be unbuilt if the shader has no
// runtime.
void Material::EnsureBuilt()
{
    EnsureSharedData();
    // The recorded shader can be null in a built block, for example after DetachDestroyedShader
    // ran with no error shader loaded, and that also calls for a rebuild.
    if ((m_Shared->flags & SharedMaterialData::kPropertiesBuilt) == 0 || m_Shared->shader == nullptr)
        BuildProperties();
}

// The saved values stay, and the next EnsureBuilt makes the sheet again from them.
void Material::InvalidateProperties()
{
    UnshareMaterialData();
    m_Shared->properties.Clear();
    m_Shared->flags &= uint8_t(~SharedMaterialData::kPropertiesBuilt);
}

// The reference is good only until the next change of the material, which may move it to another
// shared block.
const ShaderPropertySheet& Material::GetProperties()
{
    EnsureBuilt();
    return m_Shared->properties;
}

// The caller must call Release on the result. While it is held the count is at least 2, so the
// next property change on this material goes into a copy and the holder's values stay as they
// were.
SharedMaterialData* Material::AcquireSharedMaterialData()
{
    EnsureBuilt();
    // Refreshed before the block is handed out, because SetPassFromSharedData uses the stored
    // state key as it is.
    if ((m_Shared->flags & SharedMaterialData::kHashesStale) != 0)
        UpdateHashes();
    m_Shared->AddRef();
    return m_Shared;
}

// Never builds or hashes: the caller gets null and has to use AcquireSharedMaterialData for that.
SharedMaterialData* Material::TryAcquireSharedMaterialData()
{
    if (!IsSharedMaterialDataReady())
        return nullptr;
    m_Shared->AddRef();
    return m_Shared;
}

// Works from the held block alone, so later changes to the material do not affect what is applied.
int Material::SetPassFromSharedData(
    const SharedMaterialData& data, Shader* shader, ShaderLab::Pass& pass, ShaderLab::GrabCache* grabCache, const GpuProgramParameters* stages[6])
{
    return ShaderLab::ApplyPassWithStateKey(pass, data.stateHash, data.properties, data.keywords, shader, grabCache, stages);
}

void Material::LogMissing(const char* format, int nameID) const
{
    // A material drawn with the error shader would lack most names it is asked for, so nothing is
    // reported for it.
    if (!ShaderHasOwnRuntime())
        return;
    const EngineString message = Format(format, ShaderLab::GetPropertyName(nameID));
    LogString(message.c_str(), 0, "", 0, kLogModeError, GetInstanceID());
}

void Material::SetFloat(int nameID, float value)
{
    // Only an existing saved entry is updated; any other name goes to the sheet alone. The saved
    // value is written before EnsureBuilt, so a build triggered there already uses it.
    auto saved = m_SavedProperties.floats.find(nameID);
    if (saved != m_SavedProperties.floats.end())
        saved->second = value;
    EnsureBuilt();
    // EnsureBuilt does not unshare a sheet that is already built, so this is needed before the
    // write.
    UnshareMaterialData();
    m_Shared->properties.SetFloat(nameID, value, 0);
    OnPropertyChanged(nameID);
}

ShaderPropertySheet& Material::SheetForChange()
{
    EnsureBuilt();
    UnshareMaterialData();
    return m_Shared->properties;
}

// This and the setters below change the sheet only. Transfer does not write such a value, and a
// rebuild replaces it.
void Material::SetSheetVector(int nameID, const float value[4])
{
    SheetForChange().SetVector(nameID, value, 0);
    OnPropertyChanged(nameID);
}

void Material::SetSheetMatrix(int nameID, const float value[16])
{
    SheetForChange().SetMatrix(nameID, value, 0);
    OnPropertyChanged(nameID);
}

void Material::SetSheetFloatArray(int nameID, const float* values, int count)
{
    SheetForChange().SetArray(nameID, ShaderPropertySheet::kKindFloat, values, count);
    OnPropertyChanged(nameID);
}

void Material::SetSheetVectorArray(int nameID, const float* values, int count)
{
    SheetForChange().SetArray(nameID, ShaderPropertySheet::kKindVector, values, count);
    OnPropertyChanged(nameID);
}

void Material::SetSheetMatrixArray(int nameID, const float* values, int count)
{
    SheetForChange().SetArray(nameID, ShaderPropertySheet::kKindMatrix, values, count);
    OnPropertyChanged(nameID);
}

// Binds a device texture directly and leaves the saved entry alone, so GetTexture goes on
// returning the saved instance ID.
void Material::SetRuntimeTexture(int nameID, TextureID texture, int dimension)
{
    EnsureBuilt();
    UnshareMaterialData();
    m_Shared->properties.SetTextureProperty(nameID, texture, dimension);
    OnPropertyChanged(nameID);
}

// Covers the shader reference, the keywords and the saved properties. Tags, the render queue and
// values held only by the sheet do not change the result.
uint32_t Material::ComputeCRC() const
{
    uint32_t crc = CRC32Begin();
    const int32_t shader = m_Shader.GetInstanceID();
    crc = CRC32Update(crc, &shader, sizeof(shader));
    // The method is const and cannot create the block, so a material without one counts as having
    // no keywords.
    const ShaderKeywordSet keywords = m_Shared != nullptr ? m_Shared->keywords : ShaderKeywordSet();
    crc = CRC32Update(crc, keywords.words, sizeof(keywords.words));
    for (const auto& [id, env] : m_SavedProperties.texEnvs)
    {
        crc = CRC32Update(crc, &id, sizeof(id));
        crc = CRC32Update(crc, env.scale, sizeof(env.scale));
        crc = CRC32Update(crc, env.offset, sizeof(env.offset));
        crc = CRC32Update(crc, &env.texture, sizeof(env.texture));
    }
    for (const auto& [id, value] : m_SavedProperties.floats)
    {
        crc = CRC32Update(crc, &id, sizeof(id));
        crc = CRC32Update(crc, &value, sizeof(value));
    }
    for (const auto& [id, color] : m_SavedProperties.colors)
    {
        crc = CRC32Update(crc, &id, sizeof(id));
        crc = CRC32Update(crc, color.values, sizeof(color.values));
    }
    return CRC32End(crc);
}

float Material::GetFloat(int nameID)
{
    EnsureBuilt();
    const int position = m_Shared->properties.FindPropertyIndex(nameID, ShaderPropertySheet::kKindFloat);
    if (position < 0)
    {
        LogMissing("Material doesn't have a float or range property '%s'", nameID);
        return 0.0f;
    }
    return m_Shared->properties.GetFloatAt(position);
}

// As in SetFloat, the saved entry is updated first and only if there is one.
void Material::SetColor(int nameID, const float color[4])
{
    auto saved = m_SavedProperties.colors.find(nameID);
    if (saved != m_SavedProperties.colors.end())
        std::copy(color, color + 4, saved->second.values);
    EnsureBuilt();
    UnshareMaterialData();
    m_Shared->properties.SetVector(nameID, color, 0);
    OnPropertyChanged(nameID);
}

void Material::SetColorComponent(int nameID, int component, float value)
{
    // Components 0 to 3 are accepted and other values are ignored, since they would write past the
    // saved color.
    if (component < 0 || component > 3)
        return;
    auto saved = m_SavedProperties.colors.find(nameID);
    if (saved != m_SavedProperties.colors.end())
        saved->second.values[component] = value;
    EnsureBuilt();
    UnshareMaterialData();
    const float none[4] = {0, 0, 0, 0};
    m_Shared->properties.SetVectorComponent(nameID, component, value, none, 0);
    OnPropertyChanged(nameID);
}

void Material::GetColor(int nameID, float color[4])
{
    EnsureBuilt();
    const int position = m_Shared->properties.FindPropertyIndex(nameID, ShaderPropertySheet::kKindVector);
    if (position < 0)
    {
        LogMissing("Material doesn't have a color property '%s'", nameID);
        // The output is filled even on failure, so the caller never reads unset values.
        std::fill(color, color + 4, 0.0f);
        return;
    }
    m_Shared->properties.GetVectorAt(position, color);
}

void Material::SetTexture(int nameID, int32_t textureInstanceID)
{
    auto saved = m_SavedProperties.texEnvs.find(nameID);
    if (saved != m_SavedProperties.texEnvs.end())
        saved->second.texture = textureInstanceID;
    Shader* shader = m_Shader;
    if (shader == nullptr || shader->GetShaderLabShader() == nullptr)
    {
        // Without a runtime there is no sheet to update. The saved entry holds the texture's
        // instance ID, and a later build picks it up from there.
        OnPropertyChanged(nameID);
        return;
    }
    SheetForChange().SetTexture(nameID, PPtr<Texture>::FromInstanceID(textureInstanceID));
    OnPropertyChanged(nameID);
}

void Material::SetTextureScaleAndOffset(int nameID, const float scale[2], const float offset[2])
{
    auto saved = m_SavedProperties.texEnvs.find(nameID);
    if (saved != m_SavedProperties.texEnvs.end())
    {
        std::copy(scale, scale + 2, saved->second.scale);
        std::copy(offset, offset + 2, saved->second.offset);
    }
    EnsureBuilt();
    UnshareMaterialData();
    m_Shared->properties.SetTextureScaleOffset(nameID, scale, offset);
    OnPropertyChanged(nameID);
}

// Components 0 and 1 are the scale and 2 and 3 the offset: component 3 writes offset[1].
void Material::SetTextureScaleAndOffsetComponent(int nameID, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    auto saved = m_SavedProperties.texEnvs.find(nameID);
    if (saved != m_SavedProperties.texEnvs.end())
        (component < 2 ? saved->second.scale[component] : saved->second.offset[component - 2]) = value;
    EnsureBuilt();
    UnshareMaterialData();
    m_Shared->properties.SetTextureScaleOffsetComponent(nameID, component, value);
    OnPropertyChanged(nameID);
}

void Material::GetTextureScaleAndOffset(int nameID, float values[4])
{
    EnsureBuilt();
    // Scale 1 and offset 0 are the answer whenever nothing better is found, also for a missing
    // property.
    const float none[4] = {1, 1, 0, 0};
    std::copy(none, none + 4, values);
    // The sheet is asked first because it can hold textures without a saved entry. If its scale
    // and offset vector is missing or does not have four values, the defaults above stand.
    if (m_Shared->properties.GetTexture(nameID) != nullptr)
    {
        int count = 0;
        const float* stored = m_Shared->properties.GetFloats(GetTextureAuxVectorID(nameID, "_ST"), &count);
        if (stored != nullptr && count == 4)
            std::copy(stored, stored + 4, values);
        return;
    }
    auto saved = m_SavedProperties.texEnvs.find(nameID);
    if (saved == m_SavedProperties.texEnvs.end())
    {
        LogMissing("Material doesn't have a texture property '%s'", nameID);
        return;
    }
    values[0] = saved->second.scale[0];
    values[1] = saved->second.scale[1];
    values[2] = saved->second.offset[0];
    values[3] = saved->second.offset[1];
}

int32_t Material::GetTexture(int nameID)
{
    // Building comes first because it also completes the saved entries from the shader's defaults,
    // and the answer is read from those.
    EnsureBuilt();
    auto saved = m_SavedProperties.texEnvs.find(nameID);
    if (saved == m_SavedProperties.texEnvs.end())
    {
        LogMissing("Material doesn't have a texture property '%s'", nameID);
        return 0;
    }
    return saved->second.texture;
}

bool Material::HasProperty(int nameID)
{
    EnsureBuilt();
    // Asks the sheet, so names that were set only at run time count as well.
    return m_Shared->properties.HasProperty(nameID);
}

void Material::EnableKeyword(const char* name)
{
    UnshareMaterialData();
    const int index = GetShaderKeywordIndex(name);
    // Returning here leaves the hashes valid when nothing changes.
    if (m_Shared->keywords.IsEnabled(index))
        return;
    m_Shared->keywords.Enable(index);
    ShaderKeywordSetToString(m_Shared->keywords, m_ShaderKeywords);
    // The shadow caster hash is computed over the keywords, so it no longer fits.
    m_Shared->flags |= SharedMaterialData::kHashesStale;
}

void Material::DisableKeyword(const char* name)
{
    UnshareMaterialData();
    const int index = GetShaderKeywordIndex(name);
    if (!m_Shared->keywords.IsEnabled(index))
        return;
    m_Shared->keywords.Disable(index);
    ShaderKeywordSetToString(m_Shared->keywords, m_ShaderKeywords);
    m_Shared->flags |= SharedMaterialData::kHashesStale;
}

bool Material::IsKeywordEnabled(const char* name) const
{
    return m_Shared != nullptr && m_Shared->keywords.IsEnabled(GetShaderKeywordIndex(name));
}

// Keeps the tags sorted by key; a value of 0 or less removes the entry. With keys 3 and 9 present,
// setting key 5 stops the search at 9, finds no match and inserts between the two.
void Material::SetTag(int key, int value)
{
    UnshareMaterialData();
    std::vector<std::pair<int, int>>& tags = m_Shared->tags;
    auto at = std::lower_bound(tags.begin(), tags.end(), key, [](const std::pair<int, int>& entry, int k) { return entry.first < k; });
    const bool present = at != tags.end() && at->first == key;
    if (value > 0)
    {
        if (present)
            at->second = value;
        else
            tags.insert(at, std::make_pair(key, value));
    }
    else if (present)
        tags.erase(at);
}

int Material::GetTag(int key) const
{
    if (m_Shared == nullptr)
        return 0;
    for (const auto& entry : m_Shared->tags)
        if (entry.first == key)
            return entry.second;
    // 0 is also the value that makes SetTag remove an entry, so it cannot be mistaken for a stored
    // one.
    return 0;
}

// A custom queue of 0 or more wins over the shader's, and -1 means that none is set. Without a
// runtime the answer is 2000.
int Material::GetRenderQueue() const
{
    if (m_CustomRenderQueue >= 0)
        return m_CustomRenderQueue;
    Shader* shader = GetShader();
    ShaderLab::RuntimeShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    return runtime != nullptr ? runtime->GetRenderQueue() : 2000;
}

int Material::GetPassCount() const
{
    Shader* shader = GetShader();
    ShaderLab::RuntimeShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    // The active subshader may only be asked for when there is at least one.
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return 0;
    return runtime->GetActiveSubShader().GetPassCount();
}

int Material::SetPass(int passIndex, int subShaderIndex, ShaderLab::GrabCache* grabCache, const GpuProgramParameters* stages[6],
    const ShaderPropertySheet* propertyBlock, const ShaderGlobalState* state)
{
    // Cleared before the checks, so a return of -1 leaves no pointers from an earlier pass in the
    // array.
    if (stages != nullptr)
        std::fill(stages, stages + 6, nullptr);
    Shader* shader = GetShader();
    ShaderLab::RuntimeShader* runtime = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    if (runtime == nullptr || subShaderIndex < 0 || subShaderIndex >= runtime->GetSubShaderCount())
        return -1;
    ShaderLab::SubShader& subShader = runtime->GetSubShader(subShaderIndex);
    if (passIndex < 0 || passIndex >= subShader.GetPassCount())
        return -1;
    EnsureBuilt();
    if ((m_Shared->flags & SharedMaterialData::kHashesStale) != 0)
        UpdateHashes();
    if (propertyBlock == nullptr || propertyBlock->IsEmpty())
        return ShaderLab::ApplyPassWithStateKey(
            *subShader.GetPass(passIndex), m_Shared->stateHash, m_Shared->properties, m_Shared->keywords, shader, grabCache, stages, state);
    // The block may hold render-state values, so its sheet brings its own state key.
    ShaderPropertySheet sheet(kMemTempAlloc, m_Shared->properties);
    // The block's values go on last and so win over the material's. They go into a temporary copy,
    // which keeps them out of the shared sheet.
    sheet.SetValuesFrom(*propertyBlock);
    return ShaderLab::ApplyPass(*subShader.GetPass(passIndex), sheet, m_Shared->keywords, shader, grabCache, stages, state);
}

int Material::SetPassWithShader(
    ShaderLab::Pass& pass, Shader* shader, const GpuProgramParameters* stages[6], const ShaderPropertySheet* propertyBlock, const ShaderGlobalState* state)
{
    if (stages != nullptr)
        std::fill(stages, stages + 6, nullptr);
    EnsureBuilt();
    if ((m_Shared->flags & SharedMaterialData::kHashesStale) != 0)
        UpdateHashes();
    // The pass may be another shader's, whose state properties this material's key is not over.
    if (propertyBlock == nullptr || propertyBlock->IsEmpty())
        return ShaderLab::ApplyPass(pass, m_Shared->properties, m_Shared->keywords, shader, nullptr, stages, state);
    ShaderPropertySheet sheet(kMemTempAlloc, m_Shared->properties);
    sheet.SetValuesFrom(*propertyBlock);
    return ShaderLab::ApplyPass(pass, sheet, m_Shared->keywords, shader, nullptr, stages, state);
}

void Material::RemoveTextureReferences(const TextureID* textures, size_t count)
{
    if (m_Shared == nullptr)
        return;
    const auto byID = [](TextureID a, TextureID b) { return a.m_ID < b.m_ID; };
    dynamic_array<TextureID> bound(kMemTempAlloc);
    // The IDs are collected first and removed later, since removal would change the sheet during
    // the walk. It also means that a material using none of the textures is never unshared.
    m_Shared->properties.ForEachTexture([&](int nameID) {
        const TextureID texture = m_Shared->properties.GetTexture(nameID)->texture;
        if (std::binary_search(textures, textures + count, texture, byID))
            bound.push_back(texture);
    });
    if (bound.empty())
        return;
    UnshareMaterialData();
    for (TextureID texture : bound)
        m_Shared->properties.RemoveTextureReferences(texture);
}

// Replaces the shader recorded in each material's block, which would otherwise dangle. m_Shader is
// left alone, and a null replacement makes the next EnsureBuilt rebuild.
void Material::DetachDestroyedShader(Shader* shader)
{
    if (!Object::IsObjectSystemInitialized())
        return;
    dynamic_array<Object*> materials(kMemTempAlloc);
    Object::FindObjectsOfType(TypeOf<Material>(), materials);
    for (Object* object : materials)
    {
        Material* material = static_cast<Material*>(object);
        if (material->m_Shared == nullptr || material->m_Shared->shader != shader)
            continue;
        material->UnshareMaterialData();
        material->m_Shared->shader = Shader::GetErrorShaderIfLoaded();
    }
}

template<class TransferFunction>
void Material::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(6);
    constexpr TransferKind kind = TransferFunction::kKind;
    constexpr bool kReading = kind == TransferKind::kBinaryRead || kind == TransferKind::kCheckedRead;
    if constexpr (kind == TransferKind::kBinaryWrite)
    {
        // A written material lists every property of its shader.
        if ((m_Shared == nullptr || (m_Shared->flags & SharedMaterialData::kPropertiesBuilt) == 0) && !m_Shader.IsNull())
        {
            Shader* shader = m_Shader;
            if (shader != nullptr && shader->GetShaderLabShader() != nullptr)
                m_SavedProperties.CompleteFromSheet(shader->GetShaderLabShader()->GetDefaultProperties());
        }
    }
    transfer.Transfer(m_Shader, "m_Shader");
    transfer.Transfer(m_ShaderKeywords, "m_ShaderKeywords");
    transfer.Align();
    transfer.Transfer(m_LightmapFlags, "m_LightmapFlags");
    transfer.Transfer(m_EnableInstancingVariants, "m_EnableInstancingVariants");
    transfer.Transfer(m_DoubleSidedGI, "m_DoubleSidedGI");
    // The single-byte flags above are padded here; order and alignment are both part of the stored
    // format.
    transfer.Align();
    transfer.Transfer(m_CustomRenderQueue, "m_CustomRenderQueue");

    dynamic_array<ShaderLab::SerializedStringPair> tags(kMemTempAlloc);
    dynamic_array<EngineString> disabled(kMemTempAlloc);
    if constexpr (kind == TransferKind::kBinaryWrite)
    {
        // The tags are sorted by ID in memory but written sorted by name, so the output does not
        // depend on how the IDs were handed out.
        std::map<std::string, std::string> byName;
        if (m_Shared != nullptr)
        {
            for (const auto& entry : m_Shared->tags)
            {
                const EngineString key = ShaderLab::GetShaderTagName(entry.first), value = ShaderLab::GetShaderTagName(entry.second);
                byName[std::string(key.c_str(), key.size())] = std::string(value.c_str(), value.size());
            }
            for (int id : m_Shared->disabledPasses)
                disabled.push_back(ShaderLab::GetShaderTagName(id));
        }
        for (const auto& entry : byName)
            tags.push_back(ShaderLab::SerializedStringPair {EngineString(entry.first.c_str()), EngineString(entry.second.c_str())});
    }
    transfer.Transfer(tags, "stringTagMap");
    transfer.Transfer(disabled, "disabledShaderPasses");
    // Transfers that neither write nor read see both lists empty and must not clear the tags.
    // After a read, the keywords and the sheet still wait for OnLoaded.
    if constexpr (kReading)
    {
        UnshareMaterialData();
        m_Shared->tags.clear();
        for (const ShaderLab::SerializedStringPair& pair : tags)
            SetTag(ShaderLab::GetShaderTagID(pair.first), ShaderLab::GetShaderTagID(pair.second));
        m_Shared->disabledPasses.clear();
        for (const EngineString& name : disabled)
            m_Shared->disabledPasses.push_back(ShaderLab::GetShaderTagID(name));
    }
    transfer.Transfer(m_SavedProperties, "m_SavedProperties");
}

// Materials of other libraries (procedural ones) transfer their base through these.
template void Material::Transfer(BinaryWriteTransfer&);
// The body of Transfer is visible only in this source file, so other libraries can link only to
// instantiations made here.
template void Material::Transfer(BinaryReadTransfer&);
template void Material::Transfer(CheckedReadTransfer&);
template void Material::Transfer(TypeTreeBuildTransfer&);
template void Material::Transfer(RemapPPtrTransfer&);
