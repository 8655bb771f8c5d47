#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/ObjectSerializeDeclarations.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderLab/ZizavPropertySheet.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Utilities/EngineString.h"

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

class GpuProgramParameters;
class Shader;
struct ShaderGlobalState;
namespace ShaderLab
{
class GrabCache;
class Pass;
}

// A material's derived state, shared with holders that read it while the material changes:
// every change copies it first when someone else holds it.
struct SharedMaterialData
{
    enum Flags : uint8_t
    {
        kPropertiesBuilt = 1,
        kInstancingEnabled = 2,
        kHashesStale = 4,
    };

    std::atomic<int> refCount {1};
    Shader* shader = nullptr;
    ShaderPropertySheet properties;
    ShaderKeywordSet keywords;
    // Of the shader's shadow-caster pass for these values and keywords (0 when it has none).
    int32_t shadowCasterHash = 0;
    // The key of the device states every pass keeps for these render-state values.
    int32_t stateHash = 0;
    uint8_t flags = 0;
    int32_t owner = 0;
    std::vector<int> disabledPasses;
    // Sorted by key, one value per key.
    std::vector<std::pair<int, int>> tags;

    SharedMaterialData() = default;
    SharedMaterialData(const SharedMaterialData& other);
    void AddRef() { refCount.fetch_add(1, std::memory_order_relaxed); }
    void Release();
};

// A shader paired with saved property values, keywords and tags; it builds the property sheet
// its shader reads and sets up a pass of its shader for drawing.
class Material : public NamedObject
{
    DECLARE_OBJECT_CLASS(Material, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr int kClassID = 21;

    Material(MemLabelId label, ObjectCreationMode mode);
    ~Material() override;

    void Reset() override;
    void OnLoaded(int mode) override;
    void PreDestroyCleanup() override;

    static Material* CreateMaterial(Shader* shader, uint32_t hideFlags);
    // A new material with the source's name, shader, saved values and settings.
    static Material* CreateMaterialFromMaterial(Material& source, uint32_t hideFlags);
    // Takes the other material's saved values, keywords, render queue and flags; keeps its own
    // shader.
    void CopyPropertiesFrom(Material& other);
    // The material of a renderer that names none: the render pipeline's default material when
    // it gives one, else one cached material of the "Standard" shader (the error shader where
    // there is none).
    static Material* GetDefaultMaterial();
    // The render pipeline's answer, asked first; null switches the question off.
    using PipelineDefaultMaterialLookup = Material* (*)();
    static void SetPipelineDefaultMaterialLookup(PipelineDefaultMaterialLookup lookup);
    static Material* GetStandardMaterial();
    // One cached material of "Hidden/Internal-StencilWrite" (the error shader where there is none).
    static Material* GetStencilWriteMaterial();
    // A material without a shader, made once the graphics are up; null before.
    static Material* GetBlankMaterial();
    // The renderer's own copy of the material (of the default material for null); the material
    // itself when it already belongs to that renderer.
    static Material* InstantiateForRenderer(Material* material, const Object& renderer, bool quiet);
    // Both copies ask this first: a material of a subclass that copies itself its own way (a
    // procedural one) answers with its copy, any other with null.
    using SubclassCloneHook = Material* (*)(Material& source);
    static void SetSubclassCloneHook(SubclassCloneHook hook);
    static SubclassCloneHook GetSubclassCloneHook();
    // The keywords, queue, flags, tags and disabled passes of the other material.
    void CopySettingsFromOther(Material& other);
    // The instance ID of the renderer the material was instantiated for; 0 for a shared one.
    int32_t GetOwner() const { return m_Owner; }

    // Never null: the error shader stands in for none.
    Shader* GetShader() const;
    int32_t GetShaderInstanceID() const { return m_Shader.GetInstanceID(); }
    void SetShader(Shader* shader);
    int GetRenderQueue() const;
    void SetRenderQueue(int queue) { m_CustomRenderQueue = queue; }
    // -1 when the shader's queue applies.
    int GetCustomRenderQueue() const { return m_CustomRenderQueue; }
    int GetPassCount() const;
    // Bit 0 emission for realtime GI, bit 1 for baked GI, bit 2 the emission is black.
    uint32_t GetLightmapFlags() const { return m_LightmapFlags; }
    // Sets the pass up on the device; the vertex channels it reads, or -1.
    // A grab pass binds the cache's prepared grab when one is given, else grabs at once.
    // `stages`, when given, receives the chosen programs' parameters per stage. A renderer's
    // property block, when given, overrides the material's values for this pass. The keywords of
    // the render pass state, when given (a render job's own copy), join the material's; else the
    // process's do.
    int SetPass(int passIndex, int subShaderIndex = 0, ShaderLab::GrabCache* grabCache = nullptr, const GpuProgramParameters* stages[6] = nullptr,
        const ShaderPropertySheet* propertyBlock = nullptr, const ShaderGlobalState* state = nullptr);
    // Sets up a pass of any shader (a replacement shader's, or a shadow caster another sub-shader
    // holds) with this material's values and keywords; the vertex channels it reads, or -1.
    // `stages`, a renderer's property block and the render pass state as for SetPass.
    int SetPassWithShader(ShaderLab::Pass& pass, Shader* shader, const GpuProgramParameters* stages[6] = nullptr, const ShaderPropertySheet* propertyBlock = nullptr,
        const ShaderGlobalState* state = nullptr);
    // Whether the material's passes may be drawn instanced.
    bool GetEnableInstancingVariants() const { return m_EnableInstancingVariants; }
    void SetEnableInstancingVariants(bool enable);

    void SetFloat(int nameID, float value);
    float GetFloat(int nameID);
    void SetColor(int nameID, const float color[4]);
    void GetColor(int nameID, float color[4]);
    // One channel (0 to 3) of a colour, the others kept (an animated channel).
    void SetColorComponent(int nameID, int component, float value);
    // The texture's instance ID (0 for none) in the saved entry.
    void SetTexture(int nameID, int32_t textureInstanceID);
    int32_t GetTexture(int nameID);
    // A texture's scale (two floats) and offset (two floats), as its "_ST" vector.
    void SetTextureScaleAndOffset(int nameID, const float scale[2], const float offset[2]);
    // One of scale x, scale y, offset x, offset y (components 0 to 3).
    void SetTextureScaleAndOffsetComponent(int nameID, int component, float value);
    // Scale x, scale y, offset x, offset y; (1, 1, 0, 0) with an error when the material has
    // no such texture.
    void GetTextureScaleAndOffset(int nameID, float values[4]);
    bool HasProperty(int nameID);
    // Values the engine sets for one draw (arrays included): in the built sheet only, never
    // saved, so they leave ComputeCRC alone. Array counts are in elements.
    void SetSheetVector(int nameID, const float value[4]);
    void SetSheetMatrix(int nameID, const float value[16]);
    void SetSheetFloatArray(int nameID, const float* values, int count);
    void SetSheetVectorArray(int nameID, const float* values, int count);
    void SetSheetMatrixArray(int nameID, const float* values, int count);
    void SetRuntimeTexture(int nameID, TextureID texture, int dimension);
    // A checksum of what the material saves: its shader, keywords and saved values.
    uint32_t ComputeCRC() const;

    void EnableKeyword(const char* name);
    void DisableKeyword(const char* name);
    bool IsKeywordEnabled(const char* name) const;
    const EngineString& GetKeywordString() const { return m_ShaderKeywords; }

    void SetTag(int key, int value);
    int GetTag(int key) const;

    void BuildProperties();
    // Both hashes from the built sheet, and every pass's device states for the state hash.
    void UpdateHashes();
    // After a property changed: the hashes go stale when the property can change render state.
    void OnPropertyChanged(int nameID);
    void InvalidateProperties();
    const ShaderPropertySheet& GetProperties();
    const ZizavPropertySheet& GetSavedProperties() const { return m_SavedProperties; }
    // Authoring: the saved values, written as they are.
    ZizavPropertySheet& GetSavedProperties() { return m_SavedProperties; }
    // Every material whose built state names the destroyed shader (or none, for null) takes
    // the error shader instead, when it is loaded.
    static void DetachDestroyedShader(Shader* shader);
    // The built sheet's properties bound to any of the textures (sorted by ID) are left with none.
    void RemoveTextureReferences(const TextureID* textures, size_t count);
    // Builds the state and refreshes its hashes, then adds a reference; the holder releases it.
    SharedMaterialData* AcquireSharedMaterialData();
    // A reference to the state only when it is built with fresh hashes, else null; builds nothing.
    SharedMaterialData* TryAcquireSharedMaterialData();
    bool IsSharedMaterialDataReady() const { return GetBuiltSharedMaterialData() != nullptr; }
    // Sets up a pass with a held state (a render loop's snapshot) instead of the material's
    // current one; the vertex channels it reads, or -1.
    static int SetPassFromSharedData(const SharedMaterialData& data, Shader* shader, ShaderLab::Pass& pass, ShaderLab::GrabCache* grabCache = nullptr,
        const GpuProgramParameters* stages[6] = nullptr);
    // The built state when it is built and current, else null; builds nothing.
    const SharedMaterialData* GetBuiltSharedMaterialData() const
    {
        const uint8_t ready = SharedMaterialData::kPropertiesBuilt;
        return m_Shared != nullptr && (m_Shared->flags & (ready | SharedMaterialData::kHashesStale)) == ready ? m_Shared : nullptr;
    }

private:
    // The built, unshared sheet a sheet-only setter writes.
    ShaderPropertySheet& SheetForChange();
    void EnsureSharedData();
    void UnshareMaterialData();
    void EnsureBuilt();
    bool ShaderHasOwnRuntime() const;
    void LogMissing(const char* format, int nameID) const;
    void ParseKeywords();

    PPtr<Shader> m_Shader;
    int32_t m_CustomRenderQueue = -1;
    ZizavPropertySheet m_SavedProperties;
    EngineString m_ShaderKeywords;
    bool m_EnableInstancingVariants = false;
    bool m_DoubleSidedGI = false;
    uint32_t m_LightmapFlags = 4;
    SharedMaterialData* m_Shared = nullptr;
    int32_t m_Owner = 0;
};
