#include "Tools/DataGen/writing/BuiltinShaderContent.h"

#include "Content/Manifest/Effects.h"
#include "Content/Manifest/engine/Flares.h"
#include "Content/Manifest/engine/ParticleRendering.h"
#include "Content/Manifest/engine/RealtimeGI.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/BuiltinShaders.h"
#include "Runtime/Shaders/ShaderLab/SerializedShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Tools/DataGen/writing/MetalShaderWriter.h"
#include "Tools/DataGen/writing/ShaderPacker.h"
#include "Tools/DataGen/writing/StereoShaderVariants.h"

#include <string>
#include <utility>

namespace
{
using namespace ShaderLab;

// The shader compiler platforms written, with the GLSL program type each device accepts.
struct GLSLPlatform
{
    uint32_t platform;
    uint32_t programType;
    const char* suffix;
};
const GLSLPlatform kPlatforms[] = {{5, 5, ".es2.glsl"}, {9, 4, ".es3.glsl"}};
// Metal's programs, one a stage, are written from the OpenGL ES 3 text.
constexpr uint32_t kMetalPlatform = 14;
constexpr size_t kPlatformCount = sizeof(kPlatforms) / sizeof(kPlatforms[0]) + 1;

enum BlendFactor
{
    kBlendZero = 0,
    kBlendOne = 1,
    kBlendDstColor = 2,
    kBlendSrcAlpha = 5,
    kBlendOneMinusSrcAlpha = 10,
};
enum CompareFunction
{
    kCompareLessEqual = 4,
    kCompareAlways = 8,
};

struct PropertyDef
{
    const char* name;
    const char* description;
    int type;
    float value[4];
    const char* defaultTexture;
};

// A pass after the shader's own ones with a light mode and state of its own.
struct ExtraPassDef
{
    const char* source;
    const char* lightMode;
    std::vector<std::vector<const char*>> keywordVariants;
    float srcBlend, dstBlend;
    const char *srcBlendProperty, *dstBlendProperty;
    float zWrite, zTest, cull;
    bool readsNormals;
    // The pass's "ShadowmapFilter" tag; null for none.
    const char* shadowmapFilter = nullptr;
};

struct ShaderDef
{
    const char* name;
    const char* source;
    int64_t localID;
    std::vector<PropertyDef> properties;
    float srcBlend, dstBlend;
    // Material properties the state reads instead of constants; null for none.
    const char *srcBlendProperty, *dstBlendProperty, *zWriteProperty, *cullProperty, *zTestProperty;
    float zWrite, zTest, cull;
    const char* queue;
    std::vector<std::vector<const char*>> keywordVariants;
    // The pass's "LightMode" tag and whether its programs read normals.
    const char* lightMode = nullptr;
    bool readsNormals = false;
    // A grab pass ahead of the pass, into this texture ("" for the default one); null for none.
    const char* grabTexture = nullptr;
    // Eight passes, one per combination of the colour, depth and stencil clear flags.
    bool clearPasses = false;
    // The pass has programs for instanced draws (the "INSTANCING_ON" variants).
    bool instancing = false;
    // A "ShadowCaster" pass after it, with the programs of this source; null for none.
    const char* shadowCaster = nullptr;
    // The sub-shader's "RenderType" tag; null for none.
    const char* renderType = nullptr;
    // Further passes with the same state, each drawn by the programs of its source.
    std::vector<const char*> morePasses = {};
    // A "ForwardAdd" pass after the others that adds one pixel light each, with a program for
    // each light-type keyword; null for none.
    const char* forwardAdd = nullptr;
    std::vector<ExtraPassDef> extraPasses = {};
};

SerializedShaderFloatValue Value(float value, const char* property)
{
    SerializedShaderFloatValue result(value);
    if (property != nullptr)
        result.nameID = GetPropertyID(property);
    return result;
}

// The clear pass of a set of clear flags (bit 0 colour, bit 1 depth, bit 2 stencil): writes only
// what is cleared, depth and stencil whatever is there.
SerializedPass ClearPass(const SerializedPass& shared, int flags)
{
    SerializedPass pass = shared;
    SerializedShaderState& state = pass.m_State;
    state.rtBlend[0].colMask = SerializedShaderFloatValue((flags & 1) != 0 ? 15.0f : 0.0f);
    state.zWrite = SerializedShaderFloatValue((flags & 2) != 0 ? 1.0f : 0.0f);
    state.zTest = SerializedShaderFloatValue(kCompareAlways);
    state.culling = SerializedShaderFloatValue(0.0f);
    if ((flags & 4) != 0)
    {
        const float kStencilOpZero = 1.0f;
        for (SerializedStencilOp* op : {&state.stencilOpFront, &state.stencilOpBack})
        {
            op->comp = SerializedShaderFloatValue(kCompareAlways);
            op->pass = SerializedShaderFloatValue(kStencilOpZero);
        }
        state.stencilReadMask = state.stencilWriteMask = SerializedShaderFloatValue(255.0f);
    }
    return pass;
}

// A pass that does not use the stencil stores what a shader without a Stencil block has: each
// face's operations keep with an always-passing compare, and full masks.
void MarkUnusedStencil(SerializedShaderState& state)
{
    auto unset = [](const SerializedShaderFloatValue& value) { return value.nameID == -1 && value.val == 0.0f; };
    for (SerializedStencilOp* op : {&state.stencilOp, &state.stencilOpFront, &state.stencilOpBack})
        if (unset(op->comp) && unset(op->pass) && unset(op->fail) && unset(op->zFail))
            op->comp = SerializedShaderFloatValue(kCompareAlways);
    for (SerializedShaderFloatValue* mask : {&state.stencilReadMask, &state.stencilWriteMask})
        if (unset(*mask))
            *mask = SerializedShaderFloatValue(255.0f);
}

std::string WithKeywords(const char* source, const std::vector<const char*>& keywords)
{
    std::string text(source);
    size_t lineEnd = text.find('\n');
    lineEnd = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
    std::string defines;
    for (const char* keyword : keywords)
        defines += std::string("#define ") + keyword + " 1\n";
    text.insert(lineEnd, defines);
    return text;
}

void AddProperties(SerializedShader& parsed, const std::vector<PropertyDef>& properties)
{
    for (const PropertyDef& propertyDef : properties)
    {
        SerializedProperty property;
        property.m_Name = propertyDef.name;
        property.m_Description = propertyDef.description;
        property.m_Type = propertyDef.type;
        for (int i = 0; i < 4; ++i)
            property.m_DefValue[i] = propertyDef.value[i];
        if (propertyDef.defaultTexture != nullptr)
            property.m_DefTexture.m_DefaultName = propertyDef.defaultTexture;
        parsed.m_PropInfo.m_Props.push_back(std::move(property));
    }
}

// The shader's own pass without programs: its blend, depth and cull state, each a constant or
// the material property the definition names.
SerializedPass MainPass(const ShaderDef& def)
{
    SerializedPass pass;
    pass.m_Type = kPassTypeNormal;
    SerializedShaderState& state = pass.m_State;
    state.rtBlend[0].srcBlend = Value(def.srcBlend, def.srcBlendProperty);
    state.rtBlend[0].destBlend = Value(def.dstBlend, def.dstBlendProperty);
    state.rtBlend[0].srcBlendAlpha = Value(def.srcBlend, def.srcBlendProperty);
    state.rtBlend[0].destBlendAlpha = Value(def.dstBlend, def.dstBlendProperty);
    state.zWrite = Value(def.zWrite, def.zWriteProperty);
    state.zTest = Value(def.zTest, def.zTestProperty);
    state.culling = Value(def.cull, def.cullProperty);
    pass.m_ProgramMask = (1u << kProgramStageVertex) | (1u << kProgramStageFragment);
    pass.m_HasInstancingVariant = def.instancing;
    if (def.lightMode != nullptr)
        state.m_Tags.tags[GetShaderTagID("LightMode")] = GetShaderTagID(def.lightMode);
    return pass;
}

// The programs of every pass of a shader, gathered per platform: entry i of every platform's
// blob belongs to subprogram i of its pass.
class ShaderPrograms
{
public:
    // A subprogram per stage and keyword variant of the pass, with its program on each platform.
    void Add(SerializedPass& target, const char* sourceName, const std::vector<std::vector<const char*>>& ownVariants, bool readsNormals)
    {
        // Every program again for instanced single-pass stereo (OpenGL ES 3 and Metal; OpenGL ES 2
        // has no instancing and keeps the mono text).
        const std::vector<std::vector<const char*>> variants = WithStereoInstancingVariants(ownVariants);
        for (int stage = kProgramStageVertex; stage <= kProgramStageFragment; ++stage)
            for (const std::vector<const char*>& keywords : variants)
            {
                SerializedSubProgram subProgram;
                subProgram.m_BlobIndex = uint32_t(m_Entries[0].size());
                for (const char* keyword : keywords)
                    subProgram.m_KeywordSet.Enable(GetShaderKeywordIndex(keyword));
                target.programs[stage].m_SubPrograms.push_back(std::move(subProgram));
                AddGLSLPrograms(stage, sourceName, keywords, readsNormals);
                AddMetalProgram(stage, sourceName, keywords);
            }
    }

    void PackInto(Shader& shader) const
    {
        std::vector<std::pair<uint32_t, std::vector<uint8_t>>> blobs;
        for (size_t p = 0; p + 1 < kPlatformCount; ++p)
            blobs.emplace_back(kPlatforms[p].platform, BuildProgramBlob(m_Entries[p]));
        blobs.emplace_back(kMetalPlatform, BuildProgramBlob(m_Entries[kPlatformCount - 1]));
        ShaderPackedPrograms packed;
        PackProgramChunks(blobs, packed);
        shader.SetPackedPrograms(packed);
    }

private:
    void AddGLSLPrograms(int stage, const char* sourceName, const std::vector<const char*>& keywords, bool readsNormals)
    {
        const bool stereo = IsStereoInstancingVariant(keywords);
        for (size_t p = 0; p < sizeof(kPlatforms) / sizeof(kPlatforms[0]); ++p)
        {
            BinaryProgramDesc desc;
            desc.programType = kPlatforms[p].programType;
            for (const char* keyword : keywords)
                desc.keywords.emplace_back(keyword);
            // GLSL passes keep all stages in the vertex program's text.
            if (stage == kProgramStageVertex)
            {
                const char* source = FindShaderSource((std::string(sourceName) + kPlatforms[p].suffix).c_str());
                const std::string text = source != nullptr ? source : "";
                desc.code = WithKeywords(stereo && kPlatforms[p].programType == 4 ? StereoInstancingProgramText(text).c_str() : text.c_str(), keywords);
                desc.sourceMap = readsNormals ? 0x0F : 0x0D;
                desc.channels = {{0, 12}, {2, 14}, {3, 15}};
                if (readsNormals)
                    desc.channels.insert(desc.channels.begin() + 1, {1, 13});
            }
            m_Entries[p].push_back(WriteBinaryProgramData(desc));
        }
    }

    void AddMetalProgram(int stage, const char* sourceName, const std::vector<const char*>& keywords)
    {
        const bool stereo = IsStereoInstancingVariant(keywords);
        const char* es3 = FindShaderSource((std::string(sourceName) + ".es3.glsl").c_str());
        std::vector<std::string> names(keywords.begin(), keywords.end());
        const std::string es3Text = es3 != nullptr ? es3 : "";
        m_Entries[kPlatformCount - 1].push_back(WriteBinaryProgramData(
            WriteMetalProgram(stereo ? StereoInstancingProgramText(es3Text) : es3Text, names, stage == kProgramStageVertex ? 0 : 1).desc));
    }

    std::vector<std::vector<uint8_t>> m_Entries[kPlatformCount];
};

// Added on top of the base pass, one pixel light each: no depth writes, the depth test passes
// on equal depths.
SerializedPass ForwardAddPass(const SerializedPass& blankPass)
{
    SerializedPass pass = blankPass;
    SerializedShaderState& add = pass.m_State;
    for (SerializedShaderFloatValue* blend : {&add.rtBlend[0].srcBlend, &add.rtBlend[0].destBlend, &add.rtBlend[0].srcBlendAlpha, &add.rtBlend[0].destBlendAlpha})
        *blend = SerializedShaderFloatValue(kBlendOne);
    add.zWrite = SerializedShaderFloatValue(0.0f);
    add.zTest = SerializedShaderFloatValue(kCompareLessEqual);
    add.m_Tags.tags[GetShaderTagID("LightMode")] = GetShaderTagID("ForwardAdd");
    return pass;
}

SerializedPass ExtraPass(const SerializedPass& blankPass, const ExtraPassDef& extra)
{
    SerializedPass pass = blankPass;
    SerializedShaderState& state = pass.m_State;
    state.rtBlend[0].srcBlend = state.rtBlend[0].srcBlendAlpha = Value(extra.srcBlend, extra.srcBlendProperty);
    state.rtBlend[0].destBlend = state.rtBlend[0].destBlendAlpha = Value(extra.dstBlend, extra.dstBlendProperty);
    state.zWrite = SerializedShaderFloatValue(extra.zWrite);
    state.zTest = SerializedShaderFloatValue(extra.zTest);
    state.culling = SerializedShaderFloatValue(extra.cull);
    state.m_Tags.tags.erase(GetShaderTagID("LightMode"));
    if (extra.lightMode != nullptr)
        state.m_Tags.tags[GetShaderTagID("LightMode")] = GetShaderTagID(extra.lightMode);
    if (extra.shadowmapFilter != nullptr)
        state.m_Tags.tags[GetShaderTagID("ShadowmapFilter")] = GetShaderTagID(extra.shadowmapFilter);
    return pass;
}

// The passes after the shader's own one, in order: the further passes with its state, the
// forward-add pass and the extra passes, each with its programs.
std::vector<SerializedPass> LaterPasses(const ShaderDef& def, const SerializedPass& blankPass, ShaderPrograms& programs)
{
    std::vector<SerializedPass> passes;
    for (const char* source : def.morePasses)
    {
        passes.push_back(blankPass);
        programs.Add(passes.back(), source, def.keywordVariants, def.readsNormals);
    }
    if (def.forwardAdd != nullptr)
    {
        passes.push_back(ForwardAddPass(blankPass));
        // A shadowed spot light samples its own shadow map, hard or soft; a point light its cube;
        // a directional light other than the main one its cascaded map or its screen-space mask;
        // directional and point lights with cookies their cookies.
        programs.Add(passes.back(), def.forwardAdd,
            {{"POINT"}, {"SPOT"}, {"DIRECTIONAL"}, {"SPOT", "SHADOWS_DEPTH"}, {"SPOT", "SHADOWS_DEPTH", "SHADOWS_SOFT"}, {"POINT", "SHADOWS_CUBE"},
                {"DIRECTIONAL", "SHADOWS_DEPTH"}, {"DIRECTIONAL", "SHADOWS_DEPTH", "SHADOWS_SOFT"}, {"DIRECTIONAL", "SHADOWS_SCREEN"},
                {"DIRECTIONAL_COOKIE"}, {"POINT_COOKIE"}, {"POINT_COOKIE", "SHADOWS_CUBE"}},
            def.readsNormals);
    }
    for (const ExtraPassDef& extra : def.extraPasses)
    {
        passes.push_back(ExtraPass(blankPass, extra));
        programs.Add(passes.back(), extra.source, extra.keywordVariants, extra.readsNormals);
    }
    return passes;
}

// The drawing sub-shader: its tags, the grab pass, the shader's own pass (or its eight clear
// passes), then the later passes.
void AddDrawingSubShader(SerializedShader& parsed, const ShaderDef& def, const SerializedPass& pass, std::vector<SerializedPass> laterPasses)
{
    parsed.m_SubShaders.emplace_back();
    SerializedSubShader& subShader = parsed.m_SubShaders.back();
    if (def.queue != nullptr)
        subShader.m_Tags.tags[GetShaderTagID("Queue")] = GetShaderTagID(def.queue);
    if (def.renderType != nullptr)
        subShader.m_Tags.tags[GetShaderTagID("RenderType")] = GetShaderTagID(def.renderType);
    if (def.grabTexture != nullptr)
    {
        SerializedPass grab;
        grab.m_Type = kPassTypeGrab;
        grab.m_TextureName = def.grabTexture;
        subShader.m_Passes.push_back(std::move(grab));
    }
    if (def.clearPasses)
        for (int flags = 0; flags < 8; ++flags)
            subShader.m_Passes.push_back(ClearPass(pass, flags));
    else
        subShader.m_Passes.push_back(pass);
    for (SerializedPass& later : laterPasses)
        subShader.m_Passes.push_back(std::move(later));
}

// Depth only, with the main pass's depth test and culling, in a sub-shader of its own after the
// drawing one, as a fallback's: blits and the forward loop draw the passes of the active
// sub-shader only, and the depth pass finds the caster through the shader.
void AddShadowCasterSubShader(SerializedShader& parsed, const ShaderDef& def, const SerializedPass& pass, ShaderPrograms& programs)
{
    parsed.m_SubShaders.emplace_back();
    SerializedSubShader& fallback = parsed.m_SubShaders.back();
    fallback.m_Tags = parsed.m_SubShaders.front().m_Tags;
    SerializedPass caster;
    caster.m_Type = kPassTypeNormal;
    caster.m_State.zWrite = SerializedShaderFloatValue(1.0f);
    caster.m_State.zTest = pass.m_State.zTest;
    caster.m_State.culling = pass.m_State.culling;
    caster.m_ProgramMask = pass.m_ProgramMask;
    caster.m_State.m_Tags.tags[GetShaderTagID("LightMode")] = GetShaderTagID("ShadowCaster");
    // SHADOWS_CUBE: into a point light's cube; an instanced pass casts instanced too.
    caster.m_HasInstancingVariant = def.instancing;
    if (def.instancing)
        programs.Add(caster, def.shadowCaster, {{}, {"SHADOWS_CUBE"}, {"INSTANCING_ON"}, {"SHADOWS_CUBE", "INSTANCING_ON"}}, false);
    else
        programs.Add(caster, def.shadowCaster, {{}, {"SHADOWS_CUBE"}}, false);
    fallback.m_Passes.push_back(std::move(caster));
}

Shader* MakeShader(const ShaderDef& def)
{
    Shader* shader = CreateObjectOfType<Shader>();
    SerializedShader& parsed = *shader->GetParsedForm();
    parsed.m_Name = def.name;
    AddProperties(parsed, def.properties);

    ShaderPrograms programs;
    SerializedPass pass = MainPass(def);
    const SerializedPass blankPass = pass;
    programs.Add(pass, def.source, def.keywordVariants, def.readsNormals);
    AddDrawingSubShader(parsed, def, pass, LaterPasses(def, blankPass, programs));
    if (def.shadowCaster != nullptr)
        AddShadowCasterSubShader(parsed, def, pass, programs);
    for (SerializedSubShader& each : parsed.m_SubShaders)
        for (SerializedPass& written : each.m_Passes)
            MarkUnusedStencil(written.m_State);

    programs.PackInto(*shader);
    shader->SetName(def.name);
    return shader;
}

// What many built-in shaders share: a colour and a main texture property, float properties of a
// default, one variant without keywords, and the two depth tests they use.
const PropertyDef kColor {"_Color", "Color", kPropertyColor, {1, 1, 1, 1}, nullptr};
const PropertyDef kMainTex {"_MainTex", "Texture", kPropertyTexture, {0, 0, 0, 0}, "white"};
const std::vector<std::vector<const char*>> kNoKeywords = {{}};
constexpr float kLessEqual = kCompareLessEqual;
constexpr float kAlways = kCompareAlways;

PropertyDef FloatProperty(const char* name, float value)
{
    return PropertyDef {name, name, kPropertyFloat, {value, 0, 0, 0}, nullptr};
}

// The forward base pass's variants: without fog and per fog mode, each without and with vertex
// lights; each of those with the main light's shadows and its cookie; all of them again with a
// realtime lightmap.
std::vector<std::vector<const char*>> LitVariants()
{
    // One variant without fog and one per fog mode, each without and with vertex lights.
    const std::vector<std::vector<const char*>> unshadowedLitVariants = {{}, {"FOG_LINEAR"}, {"FOG_EXP"}, {"FOG_EXP2"}, {"VERTEXLIGHT_ON"},
        {"VERTEXLIGHT_ON", "FOG_LINEAR"}, {"VERTEXLIGHT_ON", "FOG_EXP"}, {"VERTEXLIGHT_ON", "FOG_EXP2"}};
    // Each of those again with the main light's shadow map, hard and soft (each also for a map of
    // one cascade, whose coordinate comes from the vertices), each under the close and the stable
    // fit, and with its screen-space mask.
    std::vector<std::vector<const char*>> litVariants = unshadowedLitVariants;
    for (const std::vector<const char*>& shadows : std::vector<std::vector<const char*>> {{"SHADOWS_DEPTH"}, {"SHADOWS_DEPTH", "SHADOWS_SOFT"},
             {"SHADOWS_DEPTH", "SHADOWS_SINGLE_CASCADE"}, {"SHADOWS_DEPTH", "SHADOWS_SOFT", "SHADOWS_SINGLE_CASCADE"},
             {"SHADOWS_DEPTH", "SHADOWS_SPLIT_SPHERES"}, {"SHADOWS_DEPTH", "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES"},
             {"SHADOWS_DEPTH", "SHADOWS_SINGLE_CASCADE", "SHADOWS_SPLIT_SPHERES"},
             {"SHADOWS_DEPTH", "SHADOWS_SOFT", "SHADOWS_SINGLE_CASCADE", "SHADOWS_SPLIT_SPHERES"}, {"SHADOWS_SCREEN"}})
        for (std::vector<const char*> variant : unshadowedLitVariants)
        {
            variant.insert(variant.end(), shadows.begin(), shadows.end());
            litVariants.push_back(std::move(variant));
        }
    // A main light with a cookie, unshadowed, shadowed hard and soft (under either fit) and
    // through its mask.
    for (const std::vector<const char*>& cookie : std::vector<std::vector<const char*>> {{"DIRECTIONAL_COOKIE"}, {"DIRECTIONAL_COOKIE", "SHADOWS_DEPTH"},
             {"DIRECTIONAL_COOKIE", "SHADOWS_DEPTH", "SHADOWS_SOFT"}, {"DIRECTIONAL_COOKIE", "SHADOWS_DEPTH", "SHADOWS_SPLIT_SPHERES"},
             {"DIRECTIONAL_COOKIE", "SHADOWS_DEPTH", "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES"}, {"DIRECTIONAL_COOKIE", "SHADOWS_SCREEN"}})
        litVariants.push_back(cookie);
    // Each of those again with a realtime lightmap.
    const size_t withoutRealtimeGI = litVariants.size();
    for (size_t i = 0; i < withoutRealtimeGI; ++i)
    {
        std::vector<const char*> variant = litVariants[i];
        variant.push_back("DYNAMICLIGHTMAP_ON");
        litVariants.push_back(std::move(variant));
    }
    return litVariants;
}

// The screen effect's modes: full-screen blits of _MainTex.
void AddScreenEffectShaders(std::vector<AuthoredShader>& shaders, int64_t& extraID)
{
    namespace E = Manifest::Effects;
    const std::pair<const char*, std::vector<PropertyDef>> modes[7] = {{"ScreenEffect-Grey", {kMainTex}},
        {"ScreenEffect-Vignette", {kMainTex, FloatProperty(E::kMode1Properties[0], 0.05f), FloatProperty(E::kMode1Properties[1], 0.2f),
                                      FloatProperty(E::kMode1Properties[2], 4.0f)}},
        {"ScreenEffect-Sepia", {kMainTex}}, {"ScreenEffect-Invert", {kMainTex}},
        {"ScreenEffect-Posterize", {kMainTex, FloatProperty(E::kMode4Properties[0], 0.2f), FloatProperty(E::kMode4Properties[1], 18.0f)}},
        {"ScreenEffect-Night", {kMainTex}}, {"ScreenEffect-BlurX", {kMainTex}}};
    for (int mode = 0; mode < 7; ++mode)
    {
        ShaderDef def {E::kModeShaders[mode], modes[mode].first, extraID++, modes[mode].second, kBlendOne, kBlendZero, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
            kAlways, 0, nullptr, kNoKeywords};
        if (mode == 4)
            def.morePasses = {"ScreenEffect-PosterizeDark"};
        if (mode == 6)
            def.morePasses = {"ScreenEffect-BlurY", "ScreenEffect-BlurYBright"};
        shaders.push_back(AuthoredShader {MakeShader(def), def.localID});
    }
}

// The canvas elements' shader: texture plus the alpha-only add, times vertex colour, cut by the
// sub-batch's clip rect; blended, both faces, no depth.
void AddCanvasShader(std::vector<AuthoredShader>& shaders, int64_t& extraID)
{
    namespace S = Manifest::Shaders;
    const auto vector = [](const char* name, float x, float y, float z, float w) {
        return PropertyDef {name, name, kPropertyVector, {x, y, z, w}, nullptr};
    };
    // The stencil and colour mask come from the material (stencil masks set them), the depth
    // test from the canvas manager (none for overlays, the scene's for camera and world
    // canvases); the clip-rect variant cuts clipped batches to their sub-batch's rectangle, the
    // alpha-clip variant drops transparent pixels so that a mask writes only its shape.
    const ShaderDef canvas {S::kUIDefault, "UI-Default", extraID++,
        {kMainTex, {"_AlphaTex", "External Alpha", kPropertyTexture, {0, 0, 0, 0}, "white"}, vector("_TextureSampleAdd", 0, 0, 0, 0),
            FloatProperty("_UseClipRect", 0.0f), vector("_ClipRect", -32767, -32767, 32767, 32767), FloatProperty("_StencilComp", 8.0f),
            FloatProperty("_Stencil", 0.0f), FloatProperty("_StencilOp", 0.0f), FloatProperty("_StencilWriteMask", 255.0f),
            FloatProperty("_StencilReadMask", 255.0f), FloatProperty("_ColorMask", 15.0f)},
        kBlendSrcAlpha, kBlendOneMinusSrcAlpha, nullptr, nullptr, nullptr, nullptr, "zizav_GUIZTestMode", 0, kAlways, 0, "Transparent",
        {{}, {"ZIZAV_UI_CLIP_RECT"}, {"ZIZAV_UI_ALPHACLIP"}, {"ZIZAV_UI_CLIP_RECT", "ZIZAV_UI_ALPHACLIP"}}};
    Shader* canvasShader = MakeShader(canvas);
    for (SerializedPass& drawn : canvasShader->GetParsedForm()->m_SubShaders.front().m_Passes)
    {
        SerializedShaderState& state = drawn.m_State;
        state.stencilRef = Value(0, "_Stencil");
        state.stencilReadMask = Value(255, "_StencilReadMask");
        state.stencilWriteMask = Value(255, "_StencilWriteMask");
        state.stencilOp.comp = Value(8, "_StencilComp");
        state.stencilOp.pass = Value(0, "_StencilOp");
        state.stencilOp.fail = state.stencilOp.zFail = SerializedShaderFloatValue(0.0f);
        state.rtBlend[0].colMask = Value(15, "_ColorMask");
    }
    shaders.push_back(AuthoredShader {canvasShader, canvas.localID});
}

// The deferred shading path's shaders: the light pass over the G-buffer (blended by "_SrcBlend"
// and "_DstBlend") with its low-dynamic-range composition, the stencil marking of light volumes,
// the motion vectors and the light pre-pass's lights.
void AddDeferredShadingShaders(std::vector<AuthoredShader>& shaders, int64_t& extraID)
{
    namespace S = Manifest::Shaders;
    const std::vector<std::vector<const char*>> lightVariants = {
        {"POINT"}, {"SPOT"}, {"DIRECTIONAL"}, {"POINT", "ZIZAV_HDR_ON"}, {"SPOT", "ZIZAV_HDR_ON"}, {"DIRECTIONAL", "ZIZAV_HDR_ON"}};
    // The deferred lights again with their shadow maps, hard and soft.
    std::vector<std::vector<const char*>> shadowedLightVariants = lightVariants;
    for (const std::vector<const char*>& shadowed : std::vector<std::vector<const char*>> {{"DIRECTIONAL", "SHADOWS_DEPTH"},
             {"SPOT", "SHADOWS_DEPTH"}, {"POINT", "SHADOWS_CUBE"}, {"DIRECTIONAL", "SHADOWS_DEPTH", "SHADOWS_SOFT"}, {"SPOT", "SHADOWS_DEPTH", "SHADOWS_SOFT"}})
    {
        shadowedLightVariants.push_back(shadowed);
        std::vector<const char*> hdr = shadowed;
        hdr.push_back("ZIZAV_HDR_ON");
        shadowedLightVariants.push_back(hdr);
    }
    ShaderDef deferred {S::kDeferredShading, "Internal-DeferredShading", extraID++,
        {FloatProperty("_SrcBlend", 1.0f), FloatProperty("_DstBlend", 1.0f), {"_LightBuffer", "_LightBuffer", kPropertyTexture, {0, 0, 0, 0}, "white"}},
        kBlendOne, kBlendOne, "_SrcBlend", "_DstBlend", nullptr, nullptr, nullptr, 0, kLessEqual, 2, nullptr, shadowedLightVariants};
    deferred.extraPasses = {{"Internal-DeferredFinal", nullptr, kNoKeywords, kBlendOne, kBlendZero, nullptr, nullptr, 0, kAlways, 0, false}};
    shaders.push_back(AuthoredShader {MakeShader(deferred), deferred.localID});
    const ShaderDef stencil {S::kStencilWrite, "Internal-StencilWrite", extraID++, {}, kBlendOne, kBlendZero, nullptr, nullptr, nullptr, nullptr,
        nullptr, 0, kLessEqual, 0, nullptr, kNoKeywords};
    shaders.push_back(AuthoredShader {MakeShader(stencil), stencil.localID});
    // Motion vectors: the objects' pass (0, "MotionVectors"), the camera's over the depth
    // texture (1) and the same with a depth buffer of its own (2); no depth writes.
    ShaderDef motion {S::kMotionVectors, "Internal-MotionVectorsObject", extraID++, {}, kBlendOne, kBlendZero, nullptr, nullptr, nullptr, nullptr,
        nullptr, 0, kLessEqual, 2, nullptr, kNoKeywords, "MOTIONVECTORS"};
    motion.extraPasses = {{"Internal-MotionVectors", nullptr, kNoKeywords, kBlendOne, kBlendZero, nullptr, nullptr, 0, kAlways, 0, false},
        {"Internal-MotionVectors", nullptr, kNoKeywords, kBlendOne, kBlendZero, nullptr, nullptr, 0, kAlways, 0, false}};
    shaders.push_back(AuthoredShader {MakeShader(motion), motion.localID});
    // The light pre-pass's lights into its light buffer: pass 0 for low dynamic range, pass 1
    // for HDR cameras; shadowed as the deferred lights are.
    ShaderDef prePass {S::kPrePassLighting, "Internal-PrePassLighting", extraID++,
        {FloatProperty("_SrcBlend", 1.0f), FloatProperty("_DstBlend", 1.0f)}, kBlendOne, kBlendOne, "_SrcBlend", "_DstBlend", nullptr, nullptr, nullptr, 0,
        kLessEqual, 2, nullptr, shadowedLightVariants};
    prePass.extraPasses = {
        {"Internal-PrePassLighting", nullptr, shadowedLightVariants, kBlendOne, kBlendOne, "_SrcBlend", "_DstBlend", 0, kLessEqual, 2, false}};
    shaders.push_back(AuthoredShader {MakeShader(prePass), prePass.localID});
}
}

std::vector<AuthoredShader> MakeBuiltinShaders()
{
    namespace S = Manifest::Shaders;
    int64_t extraID = S::kFirstExtraShaderID;
    const std::vector<std::vector<const char*>> litVariants = LitVariants();
    // The deferred passes: low and high dynamic range, each with and without a realtime lightmap.
    const std::vector<std::vector<const char*>> hdrAndRealtimeGI = {{}, {"ZIZAV_HDR_ON"}, {"DYNAMICLIGHTMAP_ON"}, {"ZIZAV_HDR_ON", "DYNAMICLIGHTMAP_ON"}};
    const ShaderDef definitions[] = {
        {S::kError, "Internal-ErrorShader", 17, {}, kBlendOne, kBlendZero, nullptr, nullptr, nullptr, nullptr, nullptr, 1, kLessEqual, 2, nullptr, kNoKeywords},
        {S::kClear, "Internal-Clear", 68, {}, kBlendOne, kBlendZero, nullptr, nullptr, nullptr, nullptr, nullptr, 1, kAlways, 0, nullptr, kNoKeywords, nullptr, false,
            nullptr, true},
        {S::kColored, "Internal-Colored", 69,
            {kColor, {"_SrcBlend", "SrcBlend", kPropertyFloat, {1, 0, 0, 0}, nullptr}, {"_DstBlend", "DstBlend", kPropertyFloat, {0, 0, 0, 0}, nullptr},
                {"_ZWrite", "ZWrite", kPropertyFloat, {1, 0, 0, 0}, nullptr}, {"_Cull", "Cull", kPropertyFloat, {2, 0, 0, 0}, nullptr},
                {"_ZTest", "ZTest", kPropertyFloat, {kLessEqual, 0, 0, 0}, nullptr}},
            kBlendOne, kBlendZero, "_SrcBlend", "_DstBlend", "_ZWrite", "_Cull", "_ZTest", 1, kLessEqual, 2, nullptr, kNoKeywords},
        {S::kText, "Internal-GUIText", 10101, {kMainTex, kColor}, kBlendSrcAlpha, kBlendOneMinusSrcAlpha, nullptr, nullptr, nullptr, nullptr, nullptr, 0, kAlways, 0,
            "Transparent", kNoKeywords},
        {S::kSprite, "Sprites-Default", extraID++, {kMainTex, kColor, {"_AlphaTex", "External Alpha", kPropertyTexture, {0, 0, 0, 0}, "white"}}, kBlendOne,
            kBlendOneMinusSrcAlpha, nullptr, nullptr, nullptr, nullptr, nullptr, 0, kLessEqual, 0, "Transparent", {{}, {"ETC1_EXTERNAL_ALPHA"}}},
        {S::kUnlitColor, "Unlit-Color", extraID++, {kColor}, kBlendOne, kBlendZero, nullptr, nullptr, nullptr, nullptr, nullptr, 1, kLessEqual, 2, nullptr, kNoKeywords,
            nullptr, false, nullptr, false, false, "Internal-DepthOnly", "Opaque"},
        {S::kUnlitTexture, "Unlit-Texture", extraID++, {kMainTex}, kBlendOne, kBlendZero, nullptr, nullptr, nullptr, nullptr, nullptr, 1, kLessEqual, 2, nullptr, kNoKeywords},
        {S::kBlitCopy, "BlitCopy", extraID++, {kMainTex}, kBlendOne, kBlendZero, nullptr, nullptr, nullptr, nullptr, nullptr, 0, kAlways, 0, nullptr, kNoKeywords},
        {S::kGUITexture, "Internal-GUITexture", extraID++, {kMainTex}, kBlendSrcAlpha, kBlendOneMinusSrcAlpha, nullptr, nullptr, nullptr, nullptr, nullptr, 0, kAlways,
            0, "Transparent", kNoKeywords},
        {S::kGUITextureClip, "Internal-GUITextureClip", extraID++, {kMainTex, {"_GUIClipTexture", "Clip Texture", kPropertyTexture, {0, 0, 0, 0}, "white"}},
            kBlendSrcAlpha, kBlendOneMinusSrcAlpha, nullptr, nullptr, nullptr, nullptr, nullptr, 0, kAlways, 0, "Transparent", kNoKeywords},
        {S::kDiffuse, "Legacy-Diffuse", extraID++, {kColor}, kBlendOne, kBlendZero, nullptr, nullptr, nullptr, nullptr, nullptr, 1, kLessEqual, 2, nullptr, litVariants,
            "FORWARDBASE", true, nullptr, false, false, "Internal-DepthOnly", nullptr, {}, "Legacy-DiffuseAdd",
            {{"Legacy-DiffuseDeferred", "DEFERRED", hdrAndRealtimeGI, kBlendOne, kBlendZero, nullptr, nullptr, 1, kLessEqual, 2, true},
                {"Legacy-DiffusePrePassBase", "PREPASSBASE", kNoKeywords, kBlendOne, kBlendZero, nullptr, nullptr, 1, kLessEqual, 2, true},
                {"Legacy-DiffusePrePassFinal", "PREPASSFINAL", hdrAndRealtimeGI, kBlendOne, kBlendZero, nullptr, nullptr, 0, kLessEqual, 2, false},
                // Realtime GI's albedo and emission, flattened into UV space: both faces, no depth.
                {"Legacy-DiffuseMeta", "META", kNoKeywords, kBlendOne, kBlendZero, nullptr, nullptr, 0, kAlways, 0, false}}},
        {S::kGrabTint, "Grab-Tint", extraID++, {kColor}, kBlendOne, kBlendZero, nullptr, nullptr, nullptr, nullptr, nullptr, 0, kLessEqual, 2, "Transparent", kNoKeywords,
            nullptr, false, ""},
        // With the probe keyword: on Metal, also through the object's proxy volume.
        {S::kProbeLit, "Probe-Lit", extraID++, {kColor}, kBlendOne, kBlendZero, nullptr, nullptr, nullptr, nullptr, nullptr, 1, kLessEqual, 2, nullptr,
            {{}, {"LIGHTPROBE_SH"}}, "FORWARDBASE", true},
        {S::kUnlitColorInstanced, "Unlit-ColorInstanced", extraID++, {kColor}, kBlendOne, kBlendZero, nullptr, nullptr, nullptr, nullptr, nullptr, 1, kLessEqual, 2,
            nullptr, {{}, {"INSTANCING_ON"}}, nullptr, false, nullptr, false, true, "Internal-DepthOnly"},
        {S::kBlitCopyWithDepth, "BlitCopyWithDepth", extraID++, {kMainTex}, kBlendOne, kBlendZero, nullptr, nullptr, nullptr, nullptr, nullptr, 1, kAlways, 0,
            nullptr, kNoKeywords},
        {S::kBlitCopyDepth, "BlitCopyDepth", extraID++, {kMainTex}, kBlendOne, kBlendZero, nullptr, nullptr, nullptr, nullptr, nullptr, 0, kAlways, 0, nullptr,
            kNoKeywords},
        {S::kDepthNormals, "Internal-DepthNormalsTexture", extraID++, {}, kBlendOne, kBlendZero, nullptr, nullptr, nullptr, nullptr, nullptr, 1, kLessEqual, 2,
            nullptr, kNoKeywords, nullptr, true, nullptr, false, false, nullptr, "Opaque"},
        {S::kSkyboxColor, "Skybox-Color", extraID++, {{"_Tint", "Tint Color", kPropertyColor, {0.5f, 0.5f, 0.5f, 1}, nullptr}}, kBlendOne, kBlendZero, nullptr,
            nullptr, nullptr, nullptr, nullptr, 0, kLessEqual, 0, "Background", kNoKeywords},
        // Particles: no depth writes, both faces, drawn after the opaque scene.
        {Manifest::ParticleRendering::kAdditiveShader, "Particles-Additive", extraID++, {kMainTex, kColor}, kBlendSrcAlpha, kBlendOne, nullptr, nullptr, nullptr,
            nullptr, nullptr, 0, kLessEqual, 0, "Transparent", kNoKeywords},
        {Manifest::ParticleRendering::kAlphaBlendedShader, "Particles-AlphaBlended", extraID++, {kMainTex, kColor}, kBlendSrcAlpha, kBlendOneMinusSrcAlpha,
            nullptr, nullptr, nullptr, nullptr, nullptr, 0, kLessEqual, 0, "Transparent", kNoKeywords},
        {S::kGUIRoundedRect, "Internal-GUIRoundedRect", extraID++,
            {kMainTex, {"_Rect", "Rect", kPropertyVector, {0, 0, 0, 0}, nullptr}, {"_CornerRadiuses", "Corner Radiuses", kPropertyVector, {0, 0, 0, 0}, nullptr},
                {"_BorderWidths", "Border Widths", kPropertyVector, {0, 0, 0, 0}, nullptr}, {"_PixelScale", "Pixel Scale", kPropertyFloat, {1, 0, 0, 0}, nullptr}},
            kBlendSrcAlpha, kBlendOneMinusSrcAlpha, nullptr, nullptr, nullptr, nullptr, nullptr, 0, kAlways, 0, "Transparent", kNoKeywords},
        {S::kCombineDepthNormals, "Internal-CombineDepthNormals", extraID++, {kMainTex}, kBlendOne, kBlendZero, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
            kAlways, 0, nullptr, kNoKeywords},
    };
    std::vector<AuthoredShader> shaders;
    for (const ShaderDef& def : definitions)
        shaders.push_back(AuthoredShader {MakeShader(def), def.localID});
    // The screen effect's modes, after every other shader so that no identifier moves.
    AddScreenEffectShaders(shaders, extraID);
    // The terrain's edge strip, after the effects for the same reason: each page of four styles
    // blends over the fill and the pages before it.
    {
        const auto texture = [](const char* name) { return PropertyDef {name, name, kPropertyTexture, {0, 0, 0, 0}, "white"}; };
        const auto vector = [](const char* name) { return PropertyDef {name, name, kPropertyVector, {1, 1, 0, 0.3f}, nullptr}; };
        const auto number = [](const char* name) { return PropertyDef {name, name, kPropertyFloat, {1, 0, 0, 0}, nullptr}; };
        const ShaderDef edge {S::kTerrainEdge, "Terrain-Edge", extraID++,
            {texture("_LookupTex"), number("_LookupSize"), number("_LookupInvSize"), number("_LookupHalfTexel"), texture("_EdgeTex0"), texture("_EdgeTex1"),
                texture("_EdgeTex2"), texture("_EdgeTex3"), vector("_EdgeParams0"), vector("_EdgeParams1"), vector("_EdgeParams2"), vector("_EdgeParams3")},
            kBlendSrcAlpha, kBlendOneMinusSrcAlpha, nullptr, nullptr, nullptr, nullptr, nullptr, 0, kLessEqual, 0, "Transparent", kNoKeywords};
        shaders.push_back(AuthoredShader {MakeShader(edge), edge.localID});
    }
    // The snapshot flash, last for the same reason.
    {
        namespace E = Manifest::Effects;
        const ShaderDef flash {E::kSnapshotFlashShader, "SnapshotFlash", extraID++,
            {kMainTex, FloatProperty(E::kSnapshotFlashProperties[0], 1.0f), FloatProperty(E::kSnapshotFlashProperties[1], 0.0f)}, kBlendOne, kBlendZero, nullptr,
            nullptr, nullptr, nullptr, nullptr, 0, kAlways, 0, nullptr, kNoKeywords};
        shaders.push_back(AuthoredShader {MakeShader(flash), flash.localID});
    }
    // The canvas elements' shader, last for the same reason.
    AddCanvasShader(shaders, extraID);
    // The light halos and lens flares, last for the same reason: added on top, both faces, no
    // depth writes; halos stay behind what is in front of them, flares over everything.
    {
        namespace F = Manifest::Flares;
        const ShaderDef halo {F::kHaloShader, "Internal-Halo", extraID++, {}, kBlendOne, kBlendOne, nullptr, nullptr, nullptr, nullptr, nullptr, 0, kLessEqual, 0,
            "Transparent", kNoKeywords};
        shaders.push_back(AuthoredShader {MakeShader(halo), halo.localID});
        const ShaderDef flare {F::kFlareShader, "Internal-Flare", extraID++, {}, kBlendOne, kBlendOne, nullptr, nullptr, nullptr, nullptr, nullptr, 0, kAlways, 0,
            "Transparent", kNoKeywords};
        shaders.push_back(AuthoredShader {MakeShader(flare), flare.localID});
    }
    // The reflection cubes' filters, last for the same reason: full-target quads, no depth.
    {
        namespace C = Manifest::CubeFilters;
        for (const auto& [name, source] : {std::pair {C::kBlendShader, "CubeBlend"}, std::pair {C::kBlurShader, "CubeBlur"}, std::pair {C::kCopyShader, "CubeCopy"}})
        {
            const ShaderDef def {name, source, extraID++, {}, kBlendOne, kBlendZero, nullptr, nullptr, nullptr, nullptr, nullptr, 0, kAlways, 0, nullptr, kNoKeywords};
            shaders.push_back(AuthoredShader {MakeShader(def), def.localID});
        }
    }
    // The deferred shading path's shaders, last for the same reason.
    AddDeferredShadingShaders(shaders, extraID);
    // The GI debug views, last for the same reason: a GI texture at its UVs, and a renderer's
    // lightmap UVs blended over it; no depth, both faces.
    {
        namespace GI = Manifest::RealtimeGI;
        const PropertyDef decode {"_Decode_HDR", "_Decode_HDR", kPropertyVector, {-1, 1, 0, 0}, nullptr};
        const ShaderDef texture {GI::kDebugTextureShader, "GIDebug-TextureUV", extraID++,
            {kMainTex, FloatProperty("_StaticUV1", 0.0f), decode, FloatProperty("_ConvertToLinearSpace", 0.0f)}, kBlendOne, kBlendZero, nullptr, nullptr,
            nullptr, nullptr, nullptr, 0, kAlways, 0, nullptr, kNoKeywords};
        shaders.push_back(AuthoredShader {MakeShader(texture), texture.localID});
        const ShaderDef layout {GI::kDebugUVLayoutShader, "GIDebug-UV1sAsPositions", extraID++, {kColor, FloatProperty("_StaticUV1", 0.0f)}, kBlendSrcAlpha,
            kBlendOneMinusSrcAlpha, nullptr, nullptr, nullptr, nullptr, nullptr, 0, kAlways, 0, "Transparent", kNoKeywords};
        shaders.push_back(AuthoredShader {MakeShader(layout), layout.localID});
    }
    // A directional light's shadow collected over the screen, last so that no identifier moves:
    // hard (pass 0) and filtered ("PCF_SOFT"), no depth test or writes.
    {
        ShaderDef collect {S::kScreenSpaceShadows, "Internal-ScreenSpaceShadows", extraID++, {}, kBlendOne, kBlendZero, nullptr, nullptr, nullptr, nullptr,
            nullptr, 0, kAlways, 0, nullptr, kNoKeywords};
        collect.extraPasses = {
            {"Internal-ScreenSpaceShadows", nullptr, {{"SHADOWS_SOFT"}}, kBlendOne, kBlendZero, nullptr, nullptr, 0, kAlways, 0, false, "PCF_SOFT"}};
        shaders.push_back(AuthoredShader {MakeShader(collect), collect.localID});
    }
    // A projector's colour multiplied over what it covers (no depth writes, after the opaque
    // scene) and a mirror of the reflection probes, last so that no identifier moves.
    {
        const ShaderDef projector {S::kProjectorMultiply, "Projector-Multiply", extraID++, {kColor}, kBlendDstColor, kBlendZero, nullptr, nullptr, nullptr,
            nullptr, nullptr, 0, kLessEqual, 2, "Transparent", kNoKeywords};
        shaders.push_back(AuthoredShader {MakeShader(projector), projector.localID});
        // A mirror of the object's reflection probes, in its forward base pass; in the deferred
        // G-buffer a white specular surface that the deferred reflections give its probes.
        ShaderDef reflective {S::kReflectiveProbe, "Reflective-Probe", extraID++, {}, kBlendOne, kBlendZero, nullptr, nullptr, nullptr, nullptr,
            nullptr, 1, kLessEqual, 2, nullptr, kNoKeywords, "FORWARDBASE", true};
        reflective.extraPasses = {{"Reflective-ProbeDeferred", "DEFERRED", hdrAndRealtimeGI, kBlendOne, kBlendZero, nullptr, nullptr, 1, kLessEqual, 2, true}};
        shaders.push_back(AuthoredShader {MakeShader(reflective), reflective.localID});
        // The deferred reflections, last so that no identifier moves: each probe over the G-buffer
        // into a target of its own (pass 0, blended by "_SrcBlend" and "_DstBlend", no depth
        // writes), then that target added to the light (pass 1).
        ShaderDef reflections {S::kDeferredReflections, "Internal-DeferredReflections", extraID++,
            {FloatProperty("_SrcBlend", 1.0f), FloatProperty("_DstBlend", 0.0f)}, kBlendOne, kBlendZero, "_SrcBlend", "_DstBlend", nullptr, nullptr, nullptr, 0,
            kLessEqual, 2, nullptr, kNoKeywords};
        reflections.extraPasses = {{"Internal-DeferredReflectionsApply", nullptr, {{}, {"ZIZAV_HDR_ON"}}, kBlendOne, kBlendZero, "_SrcBlend", "_DstBlend", 0,
            kAlways, 0, false}};
        shaders.push_back(AuthoredShader {MakeShader(reflections), reflections.localID});
    }
    // The immediate-mode GUI's text cut by the GUI clip texture, last so that no identifier moves.
    {
        const ShaderDef clipText {S::kGUITextureClipText, "Internal-GUITextureClipText", extraID++,
            {kMainTex, {"_GUIClipTexture", "Clip Texture", kPropertyTexture, {0, 0, 0, 0}, "white"}, kColor}, kBlendSrcAlpha, kBlendOneMinusSrcAlpha, nullptr,
            nullptr, nullptr, nullptr, nullptr, 0, kAlways, 0, "Transparent", kNoKeywords};
        shaders.push_back(AuthoredShader {MakeShader(clipText), clipText.localID});
    }
    return shaders;
}
