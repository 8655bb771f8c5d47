/*
 * Turns a serialized shader into subshaders and passes that the current GPU can run, then picks
 * the ones to use. CreateRuntimeShader builds the shader's own subshaders, appends those of its
 * fallback and removes what is unsupported, giving null when nothing is left. PostLoad works on
 * the surviving list: it fills in light paths and queues and chooses the active subshader. Passes
 * are reference counted because used and fallback passes are shared between shaders, while a
 * subshader belongs to a single shader. Tags are compared as integer IDs, with 0 meaning absent.
 */
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"

#include "Runtime/Shaders/ShaderLab/PropertyValueLookup.h"

#include "Runtime/Logging/Console.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderLab/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLab/SerializedShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderLab/ShaderProgram.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace ShaderLab
{
namespace
{
// Path class of each light-mode kind; -1 for none.
const int kPathClassOfLightMode[kLightModeCount] = {-1, 0, 1, 1, 2, 2, 3, 3, -1, -1, 4, -1, 5, -1, -1};

// Gives 0 for a missing key without inserting it, so a tag stored as 0 can't be told from an
// absent one.
int FindIn(const std::map<int, int>& tags, int key)
{
    auto found = tags.find(key);
    return found != tags.end() ? found->second : 0;
}

// Without a script mapper the search is forced to list mode 1; otherwise the caller's mode is
// passed on unchanged.
Shader* ResolveShader(const EngineString& name, dynamic_array<PPtr<Shader>>& list, int listMode)
{
    ScriptMapper* mapper = GetScriptMapper();
    if (listMode == 1 || mapper == nullptr)
        return ScriptMapper::FindShaderInList(mapper, name, list, 1);
    return ScriptMapper::FindShaderInList(mapper, name, list, listMode);
}

// The operation the device state will get: truncated toward zero, clamped to the last one, so
// that the test asks for the blending that is then set (and a wild value converts safely).
int BlendOperationOf(float value)
{
    constexpr int kLastBlendOperation = 35;
    // Written as a negated comparison so that NaN, for which every comparison is false, also ends
    // up as 0.
    if (!(value > 0.0f))
        return 0;
    // The range is tested before the cast, as converting a float too large for int is undefined.
    // So 4.9 gives 4 and 1e20 gives 35.
    return value >= float(kLastBlendOperation) ? kLastBlendOperation : int(value);
}

bool IsBlendSupported(const SerializedShaderState& state)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (state.rtSeparateBlend && !caps.hasIndependentBlend)
        return false;
    // Without separate blending only entry 0 applies, so the other entries are not allowed to fail
    // the pass.
    const int used = state.rtSeparateBlend ? SerializedShaderState::kBlendStateCount : 1;
    for (int i = 0; i < used; ++i)
    {
        const int color = BlendOperationOf(state.rtBlend[i].blendOp.val);
        const int alpha = BlendOperationOf(state.rtBlend[i].blendOpAlpha.val);
        if (((color >= 3 && color <= 4) || (alpha >= 3 && alpha <= 4)) && !caps.hasBlendMinMax)
            return false;
        if (color >= 5 && color <= 20 && !caps.hasLogicalBlend)
            return false;
        // Operations 21 to 35 need one operation for both colour and alpha: colour 21 with alpha 0
        // fails here, and colour 0 with alpha 21 fails at the next test.
        if (color >= 21 && color <= 35 && (!caps.hasAdvancedBlend || alpha != color))
            return false;
        if (alpha >= 21 && alpha <= 35 && alpha != color)
            return false;
    }
    return true;
}

// Decides by pass kind. A grab pass depends on the grab capability alone; a normal pass needs
// vertex and fragment programs, a usable state and supported blending. BuildNormalPass has already
// removed unsupported variants by the time this runs.
bool IsPassSupported(const Pass& pass, const char* shaderName)
{
    switch (pass.GetKind())
    {
    case kPassUse: return false;
    case kPassGrab: return GetGraphicsCaps().grabLevel > 0;
    default: break;
    }
    const PassState& state = pass.GetState();
    if (state.GetProgram(kProgramStageVertex) == nullptr)
    {
        ConsolePrintf("WARNING: Shader ");
        ConsolePrintf("Unsupported: '%s' - Pass '%s' has no vertex shader\n", shaderName, pass.GetName().c_str());
        return false;
    }
    if (state.GetProgram(kProgramStageFragment) == nullptr)
    {
        ConsolePrintf("WARNING: Shader ");
        ConsolePrintf("Unsupported: '%s' - Pass '%s' has no fragment shader\n", shaderName, pass.GetName().c_str());
        return false;
    }
    return state.IsUsable() && IsBlendSupported(state.state);
}

// Gives up one reference per pass, so a pass shared with another subshader lives on there.
// Clearing the list keeps it from holding pointers that may now be dangling.
void ReleasePasses(std::vector<Pass*>& passes)
{
    for (Pass* pass : passes)
        pass->Release();
    passes.clear();
}

// Bit 0: the pass requires soft vegetation; bit 1: forward-base for directional lights only.
int PassFlagsOf(const Pass& pass)
{
    // Matches a word anywhere in the tag's text, ignoring case, so a tag listing several options
    // still matches. An absent tag never does.
    auto tagContains = [&](int key, const char* word) {
        const int value = pass.FindTag(key);
        if (value == 0)
            return false;
        std::string text = GetShaderTagName(value).c_str();
        // The cast to unsigned char is needed because toupper is undefined for negative char
        // values other than EOF.
        for (char& c : text)
            c = char(std::toupper(static_cast<unsigned char>(c)));
        return text.find(word) != std::string::npos;
    };
    return (tagContains(kTagRequireOptions, "SOFTVEGETATION") ? Pass::kFlagSoftVegetation : 0) |
           (tagContains(kTagPassFlags, "ONLYDIRECTIONAL") ? Pass::kFlagOnlyDirectional : 0);
}

int FindShadowCasterIndex(const std::vector<Pass*>& passes)
{
    for (size_t i = 0; i < passes.size(); ++i)
        if (passes[i]->FindTag(kTagLightMode) == LightModeTagIDs[kLightModeShadowCaster])
            return int(i);
    return -1;
}
}

Pass::Pass(PassKind kind)
    : m_Kind(kind)
{
}

Pass::~Pass() = default;

// The last release deletes the object, so a caller must not touch the pass afterwards. Code that
// stores a newly made pass takes no extra reference: the pass starts out owned by its creator.
void Pass::Release()
{
    if (--m_RefCount == 0)
        delete this;
}

int Pass::FindTag(int key) const
{
    return FindIn(m_Tags, key);
}

// A missing tag counts as Always and an unknown one as NeverExecuted. Callers index
// kPathClassOfLightMode and shift bits with the result, so every kind returned has to stay inside
// that table.
int Pass::GetLightMode() const
{
    const int value = FindTag(kTagLightMode);
    if (value == 0)
        return kLightModeAlways;
    for (int kind = 0; kind < kLightModeCount; ++kind)
        if (LightModeTagIDs[kind] == value)
            return kind;
    return kLightModeNeverExecuted;
}

SubShader::~SubShader()
{
    ReleasePasses(m_Passes);
}

int SubShader::FindTag(int key) const
{
    return FindIn(m_Tags, key);
}

// Appends every pass with exactly this name and takes a reference for the receiving list, which is
// expected to release it later.
void SubShader::FindPassesByName(const EngineString& name, std::vector<Pass*>& passes) const
{
    for (Pass* pass : m_Passes)
        if (pass->GetName() == name)
        {
            pass->AddRef();
            passes.push_back(pass);
        }
}

namespace
{
uint32_t GammaFlag(const SerializedProperty& property)
{
    return (property.m_Flags & 0x20) != 0 ? ShaderPropertySheet::kFlagSRGBColor : 0u;
}
}

Pass* BuildNormalPass(const SerializedPass& serialized, Shader* owner)
{
    // A deferred pass is skipped here instead of being built and found unsupported later. It
    // therefore never reaches RemoveUnsupportedPasses, where a removed pass also takes related
    // passes with it.
    if (!GetGraphicsCaps().hasDeferredShading && serialized.m_State.m_Tags.Find(kTagLightMode) == LightModeTagIDs[kLightModeDeferred])
        return nullptr;
    Pass* pass = new Pass(kPassNormal);
    pass->m_State.BuildFromSerialized(serialized.m_State);
    // Records the stencil reference only when it is driven by a property: -1 means no name, and
    // built-in IDs are left out.
    const int stencilRef = serialized.m_State.stencilRef.nameID;
    if (stencilRef != -1 && !IsBuiltinPropertyId(stencilRef))
        pass->m_StateNames.push_back(stencilRef);
    pass->m_Tags = serialized.m_State.m_Tags.tags;
    // A pass with fixed lighting but no light mode is treated as a vertex-lit one; an explicit tag
    // is kept.
    if (serialized.m_State.lighting && pass->m_Tags.find(kTagLightMode) == pass->m_Tags.end())
        pass->m_Tags[kTagLightMode] = kTagVertex;
    pass->m_HasInstancingVariant = serialized.m_HasInstancingVariant;
    pass->m_Name = serialized.m_State.m_Name;
    for (int stage = kProgramStageVertex; stage < kProgramStageCount; ++stage)
    {
        // Bit n of the mask says whether stage n has a program.
        if ((serialized.m_ProgramMask & (1u << stage)) == 0)
            continue;
        Program* program = CreateProgram(serialized.programs[stage], stage, serialized.m_State.gpuProgramID, &pass->m_StateNames, owner);
        pass->m_State.InstallProgram(stage, program);
        // Drops the creator's reference once the program is installed, leaving the pass state to
        // hold it. Releasing before installing could destroy the program.
        program->Release();
    }
    pass->m_State.RemoveUnsupportedVariants();
    // CreateProgram is handed the same name list, so names can repeat. std::unique removes only
    // adjacent duplicates, hence the sort: 7, 3, 7 becomes 3, 7, 7 and then 3, 7.
    std::sort(pass->m_StateNames.begin(), pass->m_StateNames.end());
    pass->m_StateNames.erase(std::unique(pass->m_StateNames.begin(), pass->m_StateNames.end()), pass->m_StateNames.end());
    return pass;
}

RuntimeShader::RuntimeShader()
    : m_DefaultProperties(new ShaderPropertySheet())
{
}

// Deleting a subshader releases its passes, so those shared with other shaders survive this one.
RuntimeShader::~RuntimeShader()
{
    for (SubShader* subShader : m_SubShaders)
        delete subShader;
    delete m_DefaultProperties;
}

// Returns a new sheet that starts as a copy of the shader's default values; the caller owns it.
ShaderPropertySheet* RuntimeShader::CreatePropertySheet(MemLabelId label) const
{
    return new ShaderPropertySheet(label, *m_DefaultProperties);
}

// The active subshader's tag wins. Unless activeOnly is set, the first subshader in list order
// that has the tag answers next. The empty check comes first because there is then no active
// subshader to ask.
int RuntimeShader::FindTag(int key, bool activeOnly) const
{
    if (m_SubShaders.empty())
        return 0;
    const int active = GetActiveSubShader().FindTag(key);
    if (active != 0 || activeOnly)
        return active;
    for (const SubShader* subShader : m_SubShaders)
        if (int value = subShader->FindTag(key))
            return value;
    return 0;
}

// A subshader without a valid Queue tag holds -1 and takes the shader's queue, which PostLoad
// derives from the active subshader. The index is not checked.
int RuntimeShader::GetSubShaderQueue(int index) const
{
    const int queue = m_SubShaders[size_t(index)]->m_RenderQueue;
    return queue != -1 ? queue : m_RenderQueue;
}

// Works in two rounds. The first removes unsupported passes and notes their light-mode kinds and
// path classes; the second removes remaining passes of those kinds or classes, so that no lighting
// path stays half complete. For example, losing a pass of kind 2 sets path bit 1, and a pass of
// kind 3, also of class 1, goes too. False means the whole subshader must be dropped.
bool RuntimeShader::RemoveUnsupportedPasses(SubShader& subShader)
{
    uint32_t removedPaths = 0, removedKinds = 0;
    bool removedAny = false;
    std::vector<Pass*>& passes = subShader.m_Passes;
    for (size_t i = 0; i < passes.size();)
    {
        Pass* pass = passes[i];
        pass->m_PassFlags = PassFlagsOf(*pass);
        if (IsPassSupported(*pass, m_Name.c_str()))
        {
            ++i;
            continue;
        }
        const int lightMode = pass->FindTag(kTagLightMode);
        // Losing an untagged or vertex-lit pass fails the entire subshader at once. The remaining
        // passes stay in its list and are released when the caller deletes it.
        if (lightMode == 0 || lightMode == kTagVertex || lightMode == kTagVertexLM || lightMode == kTagVertexLMRGBM)
            return false;
        const int kind = pass->GetLightMode();
        removedKinds |= 1u << kind;
        if (kPathClassOfLightMode[kind] >= 0)
            removedPaths |= 1u << kPathClassOfLightMode[kind];
        pass->Release();
        // The index stays put after an erase because the next pass moves into this slot.
        passes.erase(passes.begin() + long(i));
        removedAny = true;
    }
    if (removedAny)
    {
        for (size_t i = 0; i < passes.size();)
        {
            const int kind = passes[i]->GetLightMode();
            const int path = kPathClassOfLightMode[kind];
            if ((removedKinds & (1u << kind)) != 0 || (path >= 0 && (removedPaths & (1u << path)) != 0))
            {
                passes[i]->Release();
                passes.erase(passes.begin() + long(i));
            }
            else
                ++i;
        }
        // Erasing shifts positions, so an index copied from a fallback would go stale: a caster at
        // 2 moves to 1 once pass 0 is gone.
        if (subShader.m_ShadowCasterPass != -1)
            subShader.m_ShadowCasterPass = FindShadowCasterIndex(passes);
    }
    // A grab pass left on its own has no pass to use what it grabs, so the subshader is emptied
    // and reported as unsupported.
    if (passes.size() == 1 && passes[0]->GetKind() == kPassGrab)
        ReleasePasses(passes);
    if (passes.empty())
    {
        ConsolePrintf("WARNING: Shader ");
        ConsolePrintf("Unsupported: '%s' - All passes removed\n", m_Name.c_str());
        return false;
    }
    return true;
}

void RuntimeShader::RemoveUnsupportedSubShaders()
{
    std::vector<SubShader*> removed;
    // Runs backwards so that erasing an entry doesn't move those still to be visited. The order of
    // the survivors, which decides their priority, is unchanged.
    for (size_t i = m_SubShaders.size(); i-- > 0;)
        if (!RemoveUnsupportedPasses(*m_SubShaders[i]))
        {
            removed.push_back(m_SubShaders[i]);
            m_SubShaders.erase(m_SubShaders.begin() + long(i));
        }
    for (SubShader* subShader : removed)
        delete subShader;
}

// Derives all selection data afresh from the current passes and tags, so it can run repeatedly.
// The outcome depends on the LOD limits and the render pipeline name, and stays as it was until
// the next call when those change. The owner is used only for error messages and may be null.
void RuntimeShader::PostLoad(Shader* owner)
{
    const char* ownerName = owner != nullptr ? owner->GetName() : "Unknown";
    const int ownerID = owner != nullptr ? owner->GetInstanceID() : 0;
    auto logUndefinedQueue = [&](int valueID) {
        const EngineString text = GetShaderTagName(valueID);
        const EngineString message = Format("Shader %s uses undefined Queue: '%s'", ownerName, text.c_str());
        LogString(message.c_str(), 0, "", 0, kLogModeError, ownerID);
    };
    m_HasLitPasses = false;
    for (SubShader* subShader : m_SubShaders)
    {
        uint32_t mask = 0;
        bool hasNormal = false;
        subShader->m_ForwardBaseOnlyDirectional = subShader->m_HasForwardAddPass = subShader->m_ForwardAddShadows = false;
        for (Pass* pass : subShader->m_Passes)
        {
            const int kind = pass->GetLightMode();
            const int path = kPathClassOfLightMode[kind];
            if (path >= 0)
                mask |= 1u << path;
            hasNormal = hasNormal || pass->GetKind() == kPassNormal;
            if (kind == kLightModeForwardBase && (pass->GetPassFlags() & Pass::kFlagOnlyDirectional) != 0)
                subShader->m_ForwardBaseOnlyDirectional = true;
            if (kind != kLightModeForwardAdd)
                continue;
            subShader->m_HasForwardAddPass = true;
            // Shadow support comes from an explicit tag or, failing that, from any program that
            // has shadow variants. One such forward-add pass is enough for the subshader.
            bool shadowVariants = pass->FindTag(kTagShadowSupport) != 0;
            for (int stage = 0; stage < kProgramStageCount && !shadowVariants; ++stage)
                shadowVariants = pass->GetState().GetProgram(stage) != nullptr && pass->GetState().GetProgram(stage)->HasShadowVariants();
            subShader->m_ForwardAddShadows = subShader->m_ForwardAddShadows || shadowVariants;
        }
        // 0xD covers path classes 0, 2 and 3, so class 1 alone (mask 2) is not lit. This must come
        // before the default mask below, whose value 5 would make an unlit subshader look lit.
        subShader->m_HasLitPasses = (mask & 0xD) != 0;
        // With normal passes but no path class, the subshader is offered to classes 0 and 2
        // (binary 101).
        if (mask == 0 && hasNormal)
            mask = 5;
        subShader->m_PathMask = mask;
        subShader->m_ShadowCasterPass = FindShadowCasterIndex(subShader->m_Passes);
        subShader->m_CastsShadows = subShader->FindTag(kTagForceNoShadowCasting) != kTagTrue;
        // -1 stands for no queue of its own, and also remains when the tag's text can't be parsed,
        // after logging an error.
        subShader->m_RenderQueue = -1;
        if (const int queueTag = subShader->FindTag(kTagQueue))
        {
            int queue = 0;
            if (ParseRenderQueue(GetShaderTagName(queueTag).c_str(), &queue))
                subShader->m_RenderQueue = queue;
            else
                logUndefinedQueue(queueTag);
        }
        m_HasLitPasses = m_HasLitPasses || subShader->m_HasLitPasses;
    }

    // The shader's own limit, when set, replaces the global one even if it is higher.
    const int maximumLOD = m_MaximumLOD != -1 ? m_MaximumLOD : Shader::GetGlobalMaximumLOD();
    auto usable = [&](const SubShader& subShader) {
        if (subShader.m_Passes.empty() || subShader.m_LOD > maximumLOD)
            return false;
        const int pipeline = subShader.FindTag(kTagRenderPipeline);
        return pipeline == 0 || GetShaderTagName(pipeline) == GetCurrentRenderPipeline();
    };
    int active = -1;
    for (int path = 0; path < kPathClassCount; ++path)
    {
        m_PathSubShaders[path] = -1;
        for (size_t i = 0; i < m_SubShaders.size(); ++i)
        {
            if (!usable(*m_SubShaders[i]))
                continue;
            // The first usable subshader becomes active whatever its paths are. It is found during
            // the first path's scan and not changed after that.
            if (active == -1)
                active = int(i);
            if ((m_SubShaders[i]->m_PathMask & (1u << path)) != 0)
            {
                m_PathSubShaders[path] = int(i);
                break;
            }
        }
    }
    // List order outranks the path: a class from 2 up is given up when a lower class has an
    // earlier subshader. If class 0 uses subshader 0 and class 2 uses subshader 1, class 2 becomes
    // -1; if both use subshader 0, both stay.
    for (int path = 2; path < kPathClassCount; ++path)
        for (int cheaper = 0; cheaper < path; ++cheaper)
            if (m_PathSubShaders[cheaper] != -1 && m_PathSubShaders[path] != -1 && m_PathSubShaders[cheaper] < m_PathSubShaders[path])
                m_PathSubShaders[path] = -1;
    // Falls back to index 0 when no subshader is usable. For an empty list that index is not
    // valid, which is why the code below returns before fetching the active subshader.
    m_ActiveSubShader = active != -1 ? active : 0;

    m_RenderQueue = 2000;
    m_IgnoreProjector = false;
    m_DisableBatching = 0;
    if (m_SubShaders.empty())
        return;
    const SubShader& activeSubShader = GetActiveSubShader();
    // The shader's queue follows the active subshader; a missing or undefined tag leaves the 2000
    // set above.
    if (const int queueTag = activeSubShader.FindTag(kTagQueue))
    {
        int queue = 0;
        if (ParseRenderQueue(GetShaderTagName(queueTag).c_str(), &queue))
            m_RenderQueue = queue;
        else
            logUndefinedQueue(queueTag);
    }
    m_IgnoreProjector = activeSubShader.FindTag(kTagIgnoreProjector) == kTagTrue;
    const int batching = activeSubShader.FindTag(kTagDisableBatching);
    // 1 disables batching, 2 is the LodFading case, and 0 stands for a missing tag or another
    // value.
    m_DisableBatching = batching == kTagTrue ? 1 : batching == kTagLodFading ? 2
                                                                             : 0;
}

// The steps of making a runtime shader from its serialized form.
class RuntimeShaderBuilder
{
public:
    // Fills the sheet that CreatePropertySheet later copies. Floats and ranges use only the first
    // default component, and unknown property types are skipped.
    static void SetDefaultProperties(RuntimeShader& shader, const SerializedShader& serialized)
    {
        for (const SerializedProperty& property : serialized.m_PropInfo.m_Props)
        {
            const int id = GetPropertyID(property.m_Name.c_str());
            switch (property.m_Type)
            {
            // Colours (and values marked as gamma) are held linear in linear colour space.
            case kPropertyColor: shader.m_DefaultProperties->SetVector(id, property.m_DefValue, ShaderPropertySheet::kFlagSRGBColor); break;
            case kPropertyVector: shader.m_DefaultProperties->SetVector(id, property.m_DefValue, GammaFlag(property)); break;
            case kPropertyFloat:
            case kPropertyRange: shader.m_DefaultProperties->SetFloat(id, property.m_DefValue[0], GammaFlag(property)); break;
            case kPropertyTexture:
            {
                ShaderPropertySheet::TextureBindingRecord definition;
                MakeTextureDefinition(definition, property.m_DefTexture);
                shader.m_DefaultProperties->AddTexture(id, &definition);
                break;
            }
            default: break;
            }
        }
    }

    static Pass* MakeGrabPass(const SerializedPass& serializedPass)
    {
        Pass* pass = new Pass(kPassGrab);
        pass->m_Name = serializedPass.m_Name;
        pass->m_Tags = serializedPass.m_Tags.tags;
        // An unnamed grab leaves the texture name at the pass's initial value.
        if (!serializedPass.m_TextureName.empty())
            pass->m_GrabTextureName = GetPropertyID(serializedPass.m_TextureName.c_str());
        return pass;
    }

    // "Shader/Pass": the named passes of the other shader's first subshader. False when none was
    // found (the subshader is then dropped).
    static bool AddUsedPasses(const SerializedPass& serializedPass, SubShader& subShader, dynamic_array<PPtr<Shader>>& list, int listMode)
    {
        const EngineString& useName = serializedPass.m_UseName;
        // The last slash separates the two names because shader names may contain slashes:
        // "A/B/BASE" is pass BASE of shader A/B. A missing or leading slash finds nothing.
        const size_t slash = useName.rfind("/", EngineString::npos, 1);
        size_t before = subShader.m_Passes.size();
        if (slash != EngineString::npos && slash != 0)
        {
            const EngineString shaderName(useName.c_str(), slash);
            const EngineString passName(useName.c_str() + slash + 1, useName.size() - slash - 1);
            Shader* used = ResolveShader(shaderName, list, listMode);
            // The other shader may be parsed at this point, in the middle of building this one.
            RuntimeShader* runtime = used != nullptr ? used->ParseIfNeeded() : nullptr;
            if (runtime != nullptr && runtime->GetSubShaderCount() > 0)
                runtime->GetSubShader(0).FindPassesByName(passName, subShader.m_Passes);
        }
        // Growth of the list is the only sign of success, so an unresolved shader, an empty one
        // and an unknown pass name all give false.
        return subShader.m_Passes.size() != before;
    }

    // Null when a used pass was not found.
    static SubShader* BuildSubShader(const SerializedSubShader& serializedSubShader, dynamic_array<PPtr<Shader>>& list, int listMode, Shader* owner)
    {
        SubShader* subShader = new SubShader();
        subShader->m_Passes.reserve(serializedSubShader.m_Passes.size());
        for (const SerializedPass& serializedPass : serializedSubShader.m_Passes)
        {
            if (serializedPass.m_Type == kPassTypeNormal)
            {
                // Null here means a pass that was skipped on purpose, so the subshader goes on
                // without it, unlike a failed used pass.
                if (Pass* pass = BuildNormalPass(serializedPass, owner))
                    subShader->m_Passes.push_back(pass);
            }
            else if (serializedPass.m_Type == kPassTypeGrab)
                subShader->m_Passes.push_back(MakeGrabPass(serializedPass));
            else if (serializedPass.m_Type == kPassTypeUse && !AddUsedPasses(serializedPass, *subShader, list, listMode))
            {
                // Deleting the partly built subshader also releases the passes gathered so far.
                delete subShader;
                return nullptr;
            }
        }
        subShader->m_Tags = serializedSubShader.m_Tags.tags;
        subShader->m_LOD = serializedSubShader.m_LOD;
        return subShader;
    }

    // The fallback's subshaders after the shader's own, sharing its passes.
    static void AppendFallback(RuntimeShader& shader, const SerializedShader& serialized, dynamic_array<PPtr<Shader>>& list, int listMode)
    {
        Shader* fallback = ResolveShader(shader.m_FallbackName, list, listMode);
        RuntimeShader* runtime = fallback != nullptr ? fallback->ParseIfNeeded() : nullptr;
        if (fallback == nullptr)
        {
            ConsolePrintf("Shader '%s': fallback shader '%s' not found\n", serialized.m_Name.c_str(), shader.m_FallbackName.c_str());
            return;
        }
        // Ending up with the default runtime shader counts as failure, so its passes are not mixed
        // into this shader.
        if (runtime == nullptr || runtime == Shader::GetDefaultRuntimeShader())
        {
            ConsolePrintf("Shader '%s': failed to set fallback shader '%s'\n", serialized.m_Name.c_str(), shader.m_FallbackName.c_str());
            return;
        }
        for (const SubShader* source : runtime->m_SubShaders)
        {
            // Each fallback subshader gets a new object with its own pass list, so later removals
            // here don't alter the fallback's list. Path mask and queue aren't copied, since
            // PostLoad works them out again.
            SubShader* copy = new SubShader();
            for (Pass* pass : source->m_Passes)
            {
                // The copy needs its own reference, as both subshaders will release the pass.
                pass->AddRef();
                copy->m_Passes.push_back(pass);
            }
            copy->m_LOD = source->m_LOD;
            copy->m_Tags = source->m_Tags;
            copy->m_CastsShadows = source->m_CastsShadows;
            copy->m_ShadowCasterPass = source->m_ShadowCasterPass;
            shader.m_SubShaders.push_back(copy);
        }
    }
};

// The caller owns the result and must handle null. PostLoad is not called here, so the active
// subshader and queue are not chosen yet.
RuntimeShader* CreateRuntimeShader(SerializedShader& serialized, dynamic_array<PPtr<Shader>>& list, int listMode, Shader* owner)
{
    if (listMode == 0)
        list.clear();
    RuntimeShader* shader = new RuntimeShader();
    // A shader naming itself as fallback is treated as having none; otherwise it would be asked to
    // parse itself while still being built.
    if (serialized.m_FallbackName != serialized.m_Name)
        shader->m_FallbackName = serialized.m_FallbackName;
    shader->m_Name = serialized.m_Name;
    shader->m_CustomEditorName = serialized.m_CustomEditorName;
    for (const SerializedShaderDependency& dependency : serialized.m_Dependencies)
        shader->m_Dependencies.emplace_back(dependency.from, dependency.to);
    RuntimeShaderBuilder::SetDefaultProperties(*shader, serialized);

    for (const SerializedSubShader& serializedSubShader : serialized.m_SubShaders)
        if (SubShader* subShader = RuntimeShaderBuilder::BuildSubShader(serializedSubShader, list, listMode, owner))
            shader->m_SubShaders.push_back(subShader);
    // Fallback subshaders go last because PostLoad takes the first usable one, so the shader's own
    // are preferred.
    if (!shader->m_FallbackName.empty())
        RuntimeShaderBuilder::AppendFallback(*shader, serialized, list, listMode);
    // A missing dependency is only reported; the shader is still created.
    for (const auto& dependency : shader->m_Dependencies)
        if (ResolveShader(dependency.second, list, listMode) == nullptr)
            ConsolePrintf("Shader '%s': dependency '%s' shader '%s' not found\n", serialized.m_Name.c_str(), dependency.first.c_str(),
                dependency.second.c_str());
    // Runs after the fallback is appended, so its subshaders are checked too, and before property
    // names are collected, so that only surviving passes contribute.
    shader->RemoveUnsupportedSubShaders();
    for (const SubShader* subShader : shader->m_SubShaders)
        for (Pass* pass : subShader->m_Passes)
            if (pass->GetKind() == kPassNormal)
                pass->m_State.CollectPropertyNames(*shader->m_DefaultProperties, shader->m_StatePropertyNames);

    if (shader->m_SubShaders.empty())
    {
        if (!serialized.m_DisableNoSubshadersMessage)
        {
            ConsolePrintf("ERROR: Shader ");
            ConsolePrintf("Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)");
        }
        delete shader;
        return nullptr;
    }
    return shader;
}

// Adds an entry under this key to every normal pass of all subshaders, not just the active one.
// Grab passes are left out.
void RuntimeShader::PrepareMaterialStates(int key, const ShaderPropertySheet& material, const ShaderPropertySheet& global)
{
    for (const SubShader* subShader : m_SubShaders)
        for (Pass* pass : subShader->m_Passes)
            if (pass->GetKind() == kPassNormal)
                pass->m_State.AddStateEntry(key, material, global);
}

// Accepts a queue name in any case with an optional offset: "Transparent+100" gives 3100 and
// "Geometry-10" gives 1990. The output is written only on success, so callers keep their default
// when this returns false.
bool ParseRenderQueue(const char* text, int* queue)
{
    struct QueueName
    {
        const char* name;
        int value;
    };
    static const QueueName kQueues[] = {{"BACKGROUND", 1000}, {"GEOMETRY", 2000}, {"ALPHATEST", 2450}, {"TRANSPARENT", 3000}, {"OVERLAY", 4000}};
    std::string upper(text);
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    for (const QueueName& entry : kQueues)
    {
        const size_t length = std::strlen(entry.name);
        if (upper.compare(0, length, entry.name) != 0)
            continue;
        if (upper.size() == length)
        {
            *queue = entry.value;
            return true;
        }
        const char* rest = upper.c_str() + length;
        char* end = nullptr;
        const long long offset = std::strtoll(rest, &end, 10);
        // At least one digit must follow the name, so "Geometry+" is rejected. Text after the
        // number is ignored. The offset is clamped before the sum, which keeps the addition itself
        // within long long.
        if (end != rest)
        {
            // The tag comes from the shader's file: a huge offset saturates rather than wraps.
            const long long sum = std::clamp<long long>(offset, 2LL * INT_MIN, 2LL * INT_MAX) + entry.value;
            *queue = int(std::clamp<long long>(sum, INT_MIN, INT_MAX));
            return true;
        }
    }
    return false;
}
}
