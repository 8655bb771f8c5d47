#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"
#include "Runtime/Shaders/ShaderLab/PassState.h"
#include "Runtime/Utilities/EngineString.h"
#include "Runtime/Utilities/dynamic_array.h"

#include <map>
#include <utility>
#include <vector>

class Shader;
class ShaderPropertySheet;

namespace ShaderLab
{
struct SerializedShader;
struct SerializedPass;
struct SerializedSubShader;
class RuntimeShader;
class RuntimeShaderBuilder;

enum PassKind
{
    kPassNormal = 0,
    kPassUse = 1,
    kPassGrab = 2,
};

// One pass: its render state and programs, light mode and tags. Shared by reference counting
// between the subshaders (and shaders) that use it.
class Pass
{
public:
    explicit Pass(PassKind kind);
    ~Pass();
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

    void AddRef() { ++m_RefCount; }
    void Release();

    PassKind GetKind() const { return m_Kind; }
    PassState& GetState() { return m_State; }
    const PassState& GetState() const { return m_State; }
    const EngineString& GetName() const { return m_Name; }
    const std::map<int, int>& GetTags() const { return m_Tags; }
    int FindTag(int key) const;
    int GetLightMode() const;
    int GetGrabTextureName() const { return m_GrabTextureName; }
    const std::vector<int>& GetStateNames() const { return m_StateNames; }
    bool HasInstancingVariant() const { return m_HasInstancingVariant; }
    enum PassFlags
    {
        kFlagSoftVegetation = 1,
        kFlagOnlyDirectional = 2,
    };
    // From the "REQUIREOPTIONS" and "PASSFLAGS" tags, once the shader's support test ran.
    int GetPassFlags() const { return m_PassFlags; }

private:
    friend class RuntimeShader;
    friend RuntimeShader* CreateRuntimeShader(SerializedShader& serialized, dynamic_array<PPtr<Shader>>& list, int listMode, Shader* owner);
    friend class RuntimeShaderBuilder;
    friend Pass* BuildNormalPass(const SerializedPass& serialized, Shader* owner);

    PassState m_State;
    EngineString m_Name;
    PassKind m_Kind;
    int m_RefCount = 1;
    std::map<int, int> m_Tags;
    int m_GrabTextureName = -1;
    std::vector<int> m_StateNames;
    bool m_HasInstancingVariant = false;
    int m_PassFlags = 0;
};

class SubShader
{
public:
    SubShader() = default;
    ~SubShader();
    SubShader(const SubShader&) = delete;
    SubShader& operator=(const SubShader&) = delete;

    int GetPassCount() const { return int(m_Passes.size()); }
    Pass* GetPass(int index) const { return m_Passes[size_t(index)]; }
    const std::map<int, int>& GetTags() const { return m_Tags; }
    int FindTag(int key) const;
    int GetLOD() const { return m_LOD; }
    bool CastsShadows() const { return m_CastsShadows; }
    int GetShadowCasterPassIndex() const { return m_ShadowCasterPass; }
    int GetRenderQueue() const { return m_RenderQueue; }
    bool HasForwardAddPass() const { return m_HasForwardAddPass; }
    // Whether any pass is lit (vertex-lit, forward or light pre-pass).
    bool HasLitPasses() const { return m_HasLitPasses; }
    bool IsForwardBaseOnlyDirectional() const { return m_ForwardBaseOnlyDirectional; }
    bool HasForwardAddShadows() const { return m_ForwardAddShadows; }
    void FindPassesByName(const EngineString& name, std::vector<Pass*>& passes) const;

private:
    friend class RuntimeShader;
    friend RuntimeShader* CreateRuntimeShader(SerializedShader& serialized, dynamic_array<PPtr<Shader>>& list, int listMode, Shader* owner);
    friend class RuntimeShaderBuilder;

    std::vector<Pass*> m_Passes;
    std::map<int, int> m_Tags;
    int m_LOD = 0;
    uint32_t m_PathMask = 0;
    bool m_HasForwardAddPass = false;
    bool m_ForwardBaseOnlyDirectional = false;
    bool m_ForwardAddShadows = false;
    bool m_HasLitPasses = false;
    bool m_CastsShadows = true;
    int m_ShadowCasterPass = -1;
    int m_RenderQueue = -1;
};

// The runtime form of a shader: subshaders in priority order (its own, then its fallback's),
// the chosen one, the render queue and the declared property defaults.
class RuntimeShader
{
public:
    static constexpr int kPathClassCount = 6;

    RuntimeShader();
    ~RuntimeShader();
    RuntimeShader(const RuntimeShader&) = delete;
    RuntimeShader& operator=(const RuntimeShader&) = delete;

    void PostLoad(Shader* owner);
    void RemoveUnsupportedSubShaders();
    // A new sheet with the default property values; the caller owns it.
    // A new sheet holding the default property values, allocated under `label`.
    ShaderPropertySheet* CreatePropertySheet(MemLabelId label = kMemShader) const;
    const ShaderPropertySheet& GetDefaultProperties() const { return *m_DefaultProperties; }
    int FindTag(int key, bool activeOnly) const;
    int GetSubShaderQueue(int index) const;

    int GetSubShaderCount() const { return int(m_SubShaders.size()); }
    SubShader& GetSubShader(int index) const { return *m_SubShaders[size_t(index)]; }
    SubShader& GetActiveSubShader() const { return *m_SubShaders[size_t(m_ActiveSubShader)]; }
    int GetActiveSubShaderIndex() const { return m_ActiveSubShader; }
    int GetPathSubShader(int pathClass) const { return m_PathSubShaders[pathClass]; }
    int GetRenderQueue() const { return m_RenderQueue; }
    int GetMaximumLOD() const { return m_MaximumLOD; }
    // From the "DisableBatching" tag: 0 batching allowed, 1 never, 2 not while LOD-fading.
    int GetDisableBatching() const { return m_DisableBatching; }
    void SetMaximumLOD(int lod) { m_MaximumLOD = lod; }
    const EngineString& GetName() const { return m_Name; }
    const EngineString& GetFallbackName() const { return m_FallbackName; }
    // The ordinary properties any pass's render state reads; a material's state key is taken
    // over them.
    const std::vector<int>& GetStatePropertyNames() const { return m_StatePropertyNames; }
    // Every normal pass gets the device states of the key (made from these sheets) unless it has
    // them.
    void PrepareMaterialStates(int key, const ShaderPropertySheet& material, const ShaderPropertySheet& global);

private:
    friend RuntimeShader* CreateRuntimeShader(SerializedShader& serialized, dynamic_array<PPtr<Shader>>& list, int listMode, Shader* owner);
    friend class RuntimeShaderBuilder;

    bool RemoveUnsupportedPasses(SubShader& subShader);

    std::vector<SubShader*> m_SubShaders;
    int m_PathSubShaders[kPathClassCount] = {-1, -1, -1, -1, -1, -1};
    int m_ActiveSubShader = 0;
    int m_RenderQueue = 2000;
    int m_MaximumLOD = -1;
    bool m_IgnoreProjector = false;
    int m_DisableBatching = 0;
    bool m_HasLitPasses = false;
    std::vector<int> m_StatePropertyNames;
    ShaderPropertySheet* m_DefaultProperties;
    EngineString m_Name;
    EngineString m_CustomEditorName;
    EngineString m_FallbackName;
    std::vector<std::pair<EngineString, EngineString>> m_Dependencies;
};

// The runtime form of a parsed shader, or null (after its console line) when no subshader is
// left. List mode 1 resolves names only within the list; mode 0 through the shader name map,
// appending every shader found.
RuntimeShader* CreateRuntimeShader(SerializedShader& serialized, dynamic_array<PPtr<Shader>>& list, int listMode, Shader* owner);

// "Geometry+1" and the like; false when the text names no queue.
bool ParseRenderQueue(const char* text, int* queue);
}
