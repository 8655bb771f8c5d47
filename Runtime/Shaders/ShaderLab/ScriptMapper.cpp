/*
 * Finds shaders by name and stores the list they come from. The map from instance ID to name is
 * the data that is kept and transferred; the map from name to ID is derived from it and rebuilt
 * after each change. A lookup tries the exact name first, then the one replacement that the tables
 * of old names give. Shaders are held by instance ID, so one that no longer resolves is passed
 * over at lookup instead of being removed.
 */
#include "Runtime/Shaders/ShaderLab/ScriptMapper.h"

#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"

#include <cstring>
#include <string>

IMPLEMENT_OBJECT_CLASS(ScriptMapper)
IMPLEMENT_OBJECT_SERIALIZE(ScriptMapper)

namespace
{
struct AlternativeName
{
    const char* oldName;
    const char* newName;
};

// Old names whose new name is the old one under "Legacy Shaders/".
const char* const kLegacyPrefixedNames[] = {"Diffuse", "Bumped Specular", "Bumped Diffuse", "VertexLit", "Parallax Specular",
    "Parallax Diffuse", "Specular", "Diffuse Detail", "Decal", "Reflective/Bumped Diffuse", "Reflective/VertexLit",
    "Reflective/Parallax Specular", "Reflective/Parallax Diffuse", "Reflective/Specular", "Reflective/Diffuse",
    "Reflective/Bumped VertexLit", "Reflective/Bumped Specular", "Reflective/Bumped Unlit", "Self-Illumin/Bumped Diffuse",
    "Self-Illumin/Parallax Specular", "Self-Illumin/Parallax Diffuse", "Self-Illumin/Specular", "Self-Illumin/Diffuse",
    "Self-Illumin/Bumped Specular", "Self-Illumin/VertexLit", "Transparent/Bumped Diffuse", "Transparent/VertexLit",
    "Transparent/Parallax Specular", "Transparent/Parallax Diffuse", "Transparent/Specular", "Transparent/Diffuse",
    "Transparent/Bumped Specular", "Transparent/Cutout/VertexLit", "Transparent/Cutout/Soft Edge Unlit",
    "Transparent/Cutout/Specular", "Transparent/Cutout/Diffuse", "Transparent/Cutout/Bumped Specular",
    "Transparent/Cutout/Bumped Diffuse", "Lightmapped/VertexLit", "Lightmapped/Diffuse", "Lightmapped/Specular",
    "Lightmapped/Bumped Diffuse", "Lightmapped/Bumped Specular", "Diffuse Fast"};

// Names are compared whole, so the leading space in some old names counts: " Glossy" has a
// replacement, "Glossy" has none. The pairs are spelled out because a prefix alone does not turn
// these old names into the new ones.
const AlternativeName kOtherAlternativeNames[] = {
    {"RenderFX/Skybox Cubed", "Skybox/Cubemap"},
    {"RenderFX/Skybox", "Skybox/6 Sided"},
    {" VertexLit", "Legacy Shaders/VertexLit"},
    {" Diffuse", "Legacy Shaders/Diffuse"},
    {" Glossy", "Legacy Shaders/Specular"},
    {" Bumped", "Legacy Shaders/Bumped Diffuse"},
    {" BumpedSpecular", "Legacy Shaders/Bumped Specular"},
    {"ParallaxBump/Diffuse", "Legacy Shaders/Parallax Diffuse"},
    {"ParallaxBump/Specular", "Legacy Shaders/Parallax Specular"},
    {"Alpha/VertexLit", "Legacy Shaders/Transparent/VertexLit"},
    {"Alpha/Diffuse", "Legacy Shaders/Transparent/Diffuse"},
    {"Alpha/Glossy", "Legacy Shaders/Transparent/Specular"},
    {"Alpha/Bumped", "Legacy Shaders/Transparent/Bumped Diffuse"},
    {"Alpha/BumpedSpecular", "Legacy Shaders/Transparent/Bumped Specular"},
    {"ParallaxBump/AlphaDiffuse", "Legacy Shaders/Transparent/Parallax Diffuse"},
    {"ParallaxBump/AlphaSpecular", "Legacy Shaders/Transparent/Parallax Specular"},
    {"Reflective/Glossy", "Legacy Shaders/Reflective/Specular"},
    {"Reflective/Bumped", "Legacy Shaders/Reflective/Bumped Diffuse"},
    {"Reflective/BumpedSpecular", "Legacy Shaders/Reflective/Bumped Specular"},
    {"ParallaxBump/ReflectDiffuse", "Legacy Shaders/Reflective/Parallax Diffuse"},
    {"ParallaxBump/ReflectSpecular", "Legacy Shaders/Reflective/Parallax Specular"},
    {"Lightmapped/Glossy", "Legacy Shaders/Lightmapped/Specular"},
    {"Lightmapped/Bumped", "Legacy Shaders/Lightmapped/Bumped Diffuse"},
    {"Lightmapped/BumpedSpecular", "Legacy Shaders/Lightmapped/Bumped Specular"},
    {"Self-Illumin/Glossy", "Legacy Shaders/Self-Illumin/Specular"},
    {"Self-Illumin/Bumped", "Legacy Shaders/Self-Illumin/Bumped Diffuse"},
    {"Self-Illumin/BumpedSpecular", "Legacy Shaders/Self-Illumin/Bumped Specular"},
    {"ParallaxBump/IlluminDiffuse", "Legacy Shaders/Self-Illumin/Parallax Diffuse"},
    {"ParallaxBump/IlluminSpecular", "Legacy Shaders/Self-Illumin/Parallax Specular"},
    {" DiffuseDetail", "Legacy Shaders/Diffuse Detail"},
    {" Diffuse (fast)", "Legacy Shaders/Diffuse Fast"},
    {" Decal", "Legacy Shaders/Decal"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-FirstPass", "Nature/Terrain/Diffuse"},
    {"Hidden/TerrainEngine/Splatmap/Lightmap-AddPass", "Hidden/TerrainEngine/Splatmap/Diffuse-AddPass"},
};

// The prefixed names, built once; the pointers live as long as the process.
const std::string* PrefixedNames()
{
    // The array is constructed before the flag below, whose initialiser fills it; both happen on
    // the first call only, and C++ makes other threads wait for them. The strings do not change
    // afterwards, which keeps the c_str pointers given out by GetAlternativeShaderName valid.
    static std::string s_Names[sizeof(kLegacyPrefixedNames) / sizeof(kLegacyPrefixedNames[0])];
    static bool s_Built = [] {
        for (size_t i = 0; i < sizeof(kLegacyPrefixedNames) / sizeof(kLegacyPrefixedNames[0]); ++i)
            s_Names[i] = std::string("Legacy Shaders/") + kLegacyPrefixedNames[i];
        return true;
    }();
    (void)s_Built;
    return s_Names;
}

// A mask tested for all its bits at once: flags of 1 or 60 do not count as hidden, 61 and 63 do.
constexpr uint32_t kHideFlagsDontWin = 61;
}

// The result points to static storage, so the caller must not free it. The name must not be null,
// because strcmp reads it.
const char* GetAlternativeShaderName(const char* name)
{
    const std::string* prefixed = PrefixedNames();
    for (size_t i = 0; i < sizeof(kLegacyPrefixedNames) / sizeof(kLegacyPrefixedNames[0]); ++i)
        if (std::strcmp(name, kLegacyPrefixedNames[i]) == 0)
            return prefixed[i].c_str();
    for (const AlternativeName& entry : kOtherAlternativeNames)
        if (std::strcmp(name, entry.oldName) == 0)
            return entry.newName;
    return nullptr;
}

void ScriptMapper::RegisterClass()
{
    RegisterObjectClass<ScriptMapper>(kClassID, "ScriptMapper");
}

ScriptMapper::ScriptMapper(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
}

void ScriptMapper::AddShader(Shader* shader, const EngineString& name)
{
    if (shader == nullptr)
        return;
    m_ObjectToName.emplace(shader->GetInstanceID(), name);
    // Rebuilt as a whole, because appending would leave equal names in the order they were added,
    // while the lookup counts on ascending instance IDs.
    RebuildNameMap();
}

// Walks the IDs in ascending order, and a multimap keeps equal keys in insertion order, so shaders
// that share a name end up sorted by instance ID.
void ScriptMapper::RebuildNameMap()
{
    m_NameToObject.clear();
    for (const auto& entry : m_ObjectToName)
        m_NameToObject.emplace(entry.second, entry.first);
}

// Goes through the shaders of that name from the lowest instance ID up and lets a later one
// replace the result unless it is hidden. With IDs 10 and 20, 20 wins; if 20 is hidden, 10 stays;
// if both are hidden, 10 is returned, since the first that resolves is taken whatever its flags.
Shader* ScriptMapper::FindShaderByExactName(const EngineString& name) const
{
    Shader* result = nullptr;
    auto range = m_NameToObject.equal_range(name);
    for (auto it = range.first; it != range.second; ++it)
    {
        Shader* shader = PPtr<Shader>::FromInstanceID(it->second);
        if (shader == nullptr)
            continue;
        if (result == nullptr || (shader->GetHideFlags() & kHideFlagsDontWin) != kHideFlagsDontWin)
            result = shader;
    }
    return result;
}

// The exact name goes first, so a shader really called "Diffuse" is preferred to "Legacy
// Shaders/Diffuse". The replacement is searched by exact name too, so replacements are not
// chained.
Shader* ScriptMapper::FindShader(const EngineString& name) const
{
    if (Shader* shader = FindShaderByExactName(name))
        return shader;
    const char* alternative = GetAlternativeShaderName(name.c_str());
    return alternative != nullptr ? FindShaderByExactName(EngineString(alternative)) : nullptr;
}

Shader* ScriptMapper::FindShaderInList(const ScriptMapper* mapper, const EngineString& name, dynamic_array<PPtr<Shader>>& list, int mode)
{
    if (mode == 1)
    {
        const char* alternative = GetAlternativeShaderName(name.c_str());
        // List order decides here: the first entry bearing either the asked name or its
        // replacement is returned, so a replacement early in the list beats an exact match further
        // on. Hide flags play no part.
        for (const PPtr<Shader>& reference : list)
        {
            Shader* shader = reference;
            if (shader == nullptr)
                continue;
            if (shader->NeedsParse())
                shader->ParseIfNeeded();
            if (shader->GetNameString() == name || (alternative != nullptr && shader->GetNameString() == alternative))
                return shader;
        }
        return nullptr;
    }
    if (mapper == nullptr)
        return nullptr;
    Shader* shader = mapper->FindShader(name);
    if (shader == nullptr)
        return nullptr;
    if (shader->NeedsParse())
        shader->ParseIfNeeded();
    if (mode == 0)
    {
        // Compared by instance ID, so a second mode 0 search that finds the same shader adds
        // nothing.
        bool present = false;
        for (const PPtr<Shader>& reference : list)
            present = present || reference.GetInstanceID() == shader->GetInstanceID();
        if (!present)
            list.push_back(PPtr<Shader>(shader));
    }
    return shader;
}

template<class TransferFunction>
void ScriptMapper::NameToObjectMap::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ObjectToName, "m_ObjectToName");
}

template<class TransferFunction>
void ScriptMapper::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    constexpr TransferKind kind = TransferFunction::kKind;
    // Tested before the flag itself is transferred, since the flag comes last in the data; a read
    // with this option goes by the value the mapper already holds.
    const bool skipShaders = (transfer.GetOptions() & kSkipShadersUnlessPreloaded) != 0 && !m_PreloadShaders;
    if (!skipShaders)
    {
        NameToObjectMap stored;
        if constexpr (kind != TransferKind::kBinaryRead && kind != TransferKind::kCheckedRead)
            for (const auto& entry : m_ObjectToName)
                stored.m_ObjectToName.push_back(ShaderEntry {PPtr<Shader>::FromInstanceID(entry.first), entry.second});
        transfer.Transfer(stored, "m_Shaders");
        if constexpr (kind == TransferKind::kBinaryRead || kind == TransferKind::kCheckedRead)
        {
            m_ObjectToName.clear();
            for (const ShaderEntry& entry : stored.m_ObjectToName)
                m_ObjectToName.emplace(entry.first.GetInstanceID(), entry.second);
            RebuildNameMap();
        }
        else if constexpr (kind == TransferKind::kRemapPPtr)
        {
            // Without write-back the references come back as they were: nothing to rebuild.
            if (!transfer.IsWriteBack())
                return transfer.Transfer(m_PreloadShaders, "m_PreloadShaders");
            // Remapping changes the instance IDs, which are the map's keys and cannot be altered
            // in place, so a new map is filled and swapped in. If two entries come back with the
            // same ID, the first in the old order keeps its name.
            std::map<int32_t, EngineString> remapped;
            for (const ShaderEntry& entry : stored.m_ObjectToName)
                remapped.emplace(entry.first.GetInstanceID(), entry.second);
            m_ObjectToName.swap(remapped);
            RebuildNameMap();
        }
    }
    transfer.Transfer(m_PreloadShaders, "m_PreloadShaders");
}

// The cast is not checked at run time, so the slot must hold a ScriptMapper or null.
ScriptMapper* GetScriptMapper()
{
    return static_cast<ScriptMapper*>(GetGlobalManager(kScriptMapperSlot));
}
