#include "Runtime/Graphics/renderer/RendererAnimationBinding.h"

#include "Runtime/BaseClasses/GameObjectTesting.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Graphics/renderer/RendererUpdateManager.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/PropertyBinding/GenericPropertyBinding.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <vector>

namespace
{
class AnimatedRenderer : public Renderer
{
    DECLARE_OBJECT_CLASS(AnimatedRenderer, Renderer)
public:
    AnimatedRenderer(MemLabelId label, ObjectCreationMode mode)
        : Renderer(label, mode, kRendererMesh) {}
};
RuntimeTypeInfo AnimatedRenderer::s_RuntimeTypeInfo;

class RendererAnimationBindingTests : public GameObjectTest
{
protected:
    void RegisterTestClasses() override
    {
        Renderer::RegisterClass();
        Shader::RegisterClass();
        Material::RegisterClass();
        RegisterObjectClass<AnimatedRenderer>(5321, "AnimatedRenderer");
    }
    void RegisterMessageCallbacks() override
    {
        GetRendererUpdateManager().RegisterRendererType(kRendererMesh, [](Renderer& renderer) { renderer.UpdateTransformInfo(); });
    }
    void TearDown() override
    {
        GetRendererUpdateManager().UnregisterRendererType(kRendererMesh);
        GameObjectTest::TearDown();
    }

    Renderer& MakeRenderer(int materialCount)
    {
        GameObject& gameObject = CreateGameObjectWithComponents("Animated", "Transform", nullptr);
        Renderer& renderer = *static_cast<Renderer*>(AddComponent(gameObject, TypeOf<AnimatedRenderer>()));
        renderer.SetMaterialCount(materialCount);
        return renderer;
    }
    static Material& MakeMaterial()
    {
        return *Material::CreateMaterial(nullptr, 0);
    }
    // Resolves and binds the path for the renderer.
    static bool Bind(const IAnimationBinding& binding, Renderer& renderer, const char* path, bool isPPtrCurve, BoundCurve& bound)
    {
        GenericBinding record {0, isPPtrCurve};
        if (!binding.GenerateBinding(EngineString(path), isPPtrCurve, record))
            return false;
        bound.targetObject = &renderer;
        return binding.BindValue(renderer, record, bound) != nullptr;
    }
};

// Records the module's registrations.
class RecordingAnimation : public IAnimation
{
public:
    struct Registration
    {
        const RuntimeTypeInfo* type;
        int kind;
        IAnimationBinding* binding;
    };
    bool GetSkeletonIndicesFromBoneHashes(const Animator&, const uint32_t*, uint32_t, int16_t*) override { return false; }
    AnimatedPropertyEvaluator* CreateAnimatedPropertyEvaluator(AnimationClip*, ScriptingObjectPtr) override { return nullptr; }
    void DestroyAnimatedPropertyEvaluator(AnimatedPropertyEvaluator*&) override {}
    void RegisterIAnimationBinding(const RuntimeTypeInfo* type, int kind, IAnimationBinding* binding) override { registrations.push_back({type, kind, binding}); }
    std::vector<Registration> registrations;
};

TEST_F(RendererAnimationBindingTests, MaterialReferencePathsBindOnReferenceCurvesOnly)
{
    RendererAnimationBinding binding;
    struct Case
    {
        const char* path;
        bool isPPtrCurve;
        bool binds;
        uint32_t index;
    };
    const Case cases[] = {
        {"m_Materials.Array.data[2]", true, true, 2},
        {"m_Materials.Array.data[0]", true, true, 0},
        {"m_Materials.Array.data[2]", false, false, 0},
        {"m_Materials.Array.data[-1]", true, false, 0},
        {"m_Materials.Array.data[-7]", true, false, 0},
        {"m_Materials.Array.data[3", true, false, 0},
        {"m_Materials.Array.data[]", true, false, 0},
        {"m_Materials.Array.size]", true, false, 0},
        {"", true, false, 0},
    };
    for (const Case& c : cases)
    {
        GenericBinding record {99, c.isPPtrCurve};
        EXPECT_EQ(c.binds, binding.GenerateBinding(EngineString(c.path), c.isPPtrCurve, record)) << c.path;
        if (c.binds)
        {
            EXPECT_EQ(c.index, record.attribute) << c.path;
        }
    }
    Renderer& renderer = MakeRenderer(1);
    BoundCurve bound {nullptr, 0};
    ASSERT_TRUE(Bind(binding, renderer, "m_Materials.Array.data[2]", true, bound));
    EXPECT_EQ(2u, bound.customBindingIndex);
    EXPECT_EQ(TypeOf<Material>(), binding.BindValue(renderer, GenericBinding {2, true}, bound));
}

TEST_F(RendererAnimationBindingTests, MaterialReferencesAreReadAndWrittenOnlyWithinTheSlots)
{
    RendererAnimationBinding binding;
    Renderer& renderer = MakeRenderer(2);
    Material& first = MakeMaterial();
    Material& second = MakeMaterial();
    renderer.SetMaterial(first.GetInstanceID(), 0);
    BoundCurve slot1 {&renderer, 1}, slot2 {&renderer, 2}, slot0 {&renderer, 0};
    binding.SetPPtrValue(slot1, second.GetInstanceID());
    binding.SetPPtrValue(slot2, first.GetInstanceID());
    EXPECT_EQ(2, renderer.GetMaterialCount());
    EXPECT_EQ(second.GetInstanceID(), renderer.GetMaterial(1));
    EXPECT_EQ(first.GetInstanceID(), binding.GetPPtrValue(slot0));
    EXPECT_EQ(second.GetInstanceID(), binding.GetPPtrValue(slot1));
    EXPECT_EQ(0, binding.GetPPtrValue(slot2));
    EXPECT_EQ(0.0f, binding.GetFloatValue(slot0));
}

TEST_F(RendererAnimationBindingTests, ShaderPropertyPathsGiveTheirPropertyComponentAndKind)
{
    RendererMaterialAnimationBinding binding;
    struct Case
    {
        const char* path;
        bool isPPtrCurve;
        bool binds;
        const char* property;
        uint32_t component, kind;
    };
    using B = RendererMaterialAnimationBinding;
    const Case cases[] = {
        {"material._Color.a", false, true, "_Color", 3, B::kColorComponent},
        {"material._Color.r", false, true, "_Color", 0, B::kColorComponent},
        {"material._MainTex_ST.w", false, true, "_MainTex_ST", 3, B::kVectorComponent},
        {"material._Offset.y", false, true, "_Offset", 1, B::kVectorComponent},
        {"material._Glossiness", false, true, "_Glossiness", 0, B::kFloat},
        {"material._Color.rg", false, false, nullptr, 0, 0},
        {"material._Color.q", false, false, nullptr, 0, 0},
        {"material._Color.", false, false, nullptr, 0, 0},
        {"material._Glossiness", true, false, nullptr, 0, 0},
        {"materials._Glossiness", false, false, nullptr, 0, 0},
    };
    for (const Case& c : cases)
    {
        GenericBinding record {0, c.isPPtrCurve};
        ASSERT_EQ(c.binds, binding.GenerateBinding(EngineString(c.path), c.isPPtrCurve, record)) << c.path;
        if (!c.binds)
            continue;
        EXPECT_EQ(ShaderLab::GetPropertyNameHash(c.property), record.attribute & B::kPropertyMask) << c.path;
        EXPECT_EQ(c.component, (record.attribute >> B::kComponentShift) & 3u) << c.path;
        EXPECT_EQ(c.kind, record.attribute >> B::kKindShift) << c.path;
        // Binding swaps the hash for the name's ID and keeps the upper bits.
        Renderer& renderer = MakeRenderer(1);
        BoundCurve bound {&renderer, 0};
        EXPECT_EQ(&PlainTypes::Float, binding.BindValue(renderer, record, bound)) << c.path;
        EXPECT_EQ(uint32_t(ShaderLab::GetPropertyID(c.property)), bound.customBindingIndex & B::kPropertyMask) << c.path;
        EXPECT_EQ(record.attribute & ~B::kPropertyMask, bound.customBindingIndex & ~B::kPropertyMask) << c.path;
    }
}

TEST_F(RendererAnimationBindingTests, ReadingTakesTheBlockFirstThenTheFirstMaterialWithTheProperty)
{
    RendererMaterialAnimationBinding binding;
    Renderer& renderer = MakeRenderer(2);
    Material& plain = MakeMaterial();
    Material& glossy = MakeMaterial();
    const int glossiness = ShaderLab::GetPropertyID("_Glossiness");
    const int tint = ShaderLab::GetPropertyID("_Tint");
    glossy.SetFloat(glossiness, 0.75f);
    const float colour[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    glossy.SetColor(tint, colour);
    renderer.SetMaterial(plain.GetInstanceID(), 0);
    renderer.SetMaterial(glossy.GetInstanceID(), 1);

    BoundCurve gloss {nullptr, 0}, tintBlue {nullptr, 0}, missing {nullptr, 0};
    ASSERT_TRUE(Bind(binding, renderer, "material._Glossiness", false, gloss));
    ASSERT_TRUE(Bind(binding, renderer, "material._Tint.b", false, tintBlue));
    ASSERT_TRUE(Bind(binding, renderer, "material._Nothing", false, missing));
    EXPECT_FLOAT_EQ(0.75f, binding.GetFloatValue(gloss));
    EXPECT_FLOAT_EQ(0.75f, binding.GetFloatValue(tintBlue));
    EXPECT_EQ(0.0f, binding.GetFloatValue(missing));
    EXPECT_EQ(nullptr, renderer.GetPropertyBlock());

    renderer.GetPropertyBlockWritable().SetFloat(glossiness, 0.125f);
    EXPECT_FLOAT_EQ(0.125f, binding.GetFloatValue(gloss));
    // The block lacks the colour: the material still answers.
    EXPECT_FLOAT_EQ(0.75f, binding.GetFloatValue(tintBlue));
}

TEST_F(RendererAnimationBindingTests, WritingGoesToTheRenderersOwnBlockAndKeepsTheOtherChannels)
{
    RendererMaterialAnimationBinding binding;
    Renderer& renderer = MakeRenderer(1);
    Material& material = MakeMaterial();
    const int offset = ShaderLab::GetPropertyID("_Offset");
    const float start[4] = {1, 2, 3, 4};
    material.SetColor(offset, start);
    renderer.SetMaterial(material.GetInstanceID(), 0);
    BoundCurve offsetZ {nullptr, 0}, gloss {nullptr, 0};
    ASSERT_TRUE(Bind(binding, renderer, "material._Offset.z", false, offsetZ));
    ASSERT_TRUE(Bind(binding, renderer, "material._Glossiness", false, gloss));

    binding.SetFloatValue(offsetZ, 9.0f);
    const ShaderPropertySheet* block = renderer.GetPropertyBlock();
    ASSERT_NE(nullptr, block);
    const int position = block->FindPropertyIndex(offset, ShaderPropertySheet::kKindVector);
    ASSERT_GE(position, 0);
    float value[4];
    block->GetVectorAt(position, value);
    EXPECT_EQ((std::vector<float> {1, 2, 9, 4}), std::vector<float>(value, value + 4));
    EXPECT_FLOAT_EQ(9.0f, binding.GetFloatValue(offsetZ));
    // The material itself is untouched.
    float materialValue[4];
    material.GetColor(offset, materialValue);
    EXPECT_EQ(3.0f, materialValue[2]);

    // A block shared with someone else is copied before the write; the hash follows the values.
    ShaderPropertySheet* shared = const_cast<ShaderPropertySheet*>(block);
    shared->AddRef();
    const uint32_t hashBefore = block->GetHash();
    binding.SetFloatValue(gloss, 0.5f);
    EXPECT_NE(shared, renderer.GetPropertyBlock());
    EXPECT_NE(hashBefore, renderer.GetPropertyBlock()->GetHash());
    EXPECT_FALSE(shared->HasProperty(ShaderLab::GetPropertyID("_Glossiness")));
    EXPECT_FLOAT_EQ(0.5f, binding.GetFloatValue(gloss));
    shared->Release();
}

// Records the emission colours handed to realtime GI.
class RecordingEnlighten : public IEnlighten
{
public:
    bool SetRendererEmissiveColor(int32_t rendererInstanceID, const float colour[4]) override
    {
        calls.push_back({rendererInstanceID, {colour[0], colour[1], colour[2], colour[3]}});
        return true;
    }
    bool QueueMaterialUpdate(int32_t) override { return false; }
    void OnSceneLoaded(const RuntimeScene*, int) override {}
    void LoadScene(const RuntimeScene*, bool, const EngineString&) override {}
    bool IntegrateScene(float, const RuntimeScene*, LightmapSettings*, void*) override { return true; }
    void QueueAllMaterialUpdates() override {}
    void InvalidateEnvironment() override {}
    void SetSceneLoadPending() override {}
    struct Call
    {
        int32_t renderer;
        std::vector<float> colour;
    };
    std::vector<Call> calls;
};

// Animating the emission colour hands the whole colour to realtime GI once per frame (at its
// third channel), and only for renderers with a realtime lightmap.
TEST_F(RendererAnimationBindingTests, AnimatedEmissionReachesRealtimeGIAtItsThirdChannel)
{
    struct Case
    {
        const char* channels[3];
        uint16_t realtimeLightmap;
        bool handed;
    };
    const Case cases[] = {
        {{"material._EmissionColor.r", "material._EmissionColor.g", "material._EmissionColor.b"}, 0, true},
        {{"material._EmissionColor.x", "material._EmissionColor.y", "material._EmissionColor.z"}, 3, true},
        {{"material._EmissionColor.r", "material._EmissionColor.g", "material._EmissionColor.b"}, 0xFFFE, false},
        {{"material._EmissionColor.a", "material._EmissionColor.r", "material._EmissionColor.g"}, 0, false},
        {{"material._Color.r", "material._Color.g", "material._Color.b"}, 0, false},
    };
    RecordingEnlighten gi;
    SetIEnlighten(&gi);
    // The module goes again however the test ends.
    struct Uninstall
    {
        ~Uninstall() { SetIEnlighten(nullptr); }
    } uninstall;
    RendererMaterialAnimationBinding binding;
    for (const Case& c : cases)
    {
        gi.calls.clear();
        Renderer& renderer = MakeRenderer(0);
        renderer.SetLightmapIndices(0xFFFFu | (uint32_t(c.realtimeLightmap) << 16));
        const float values[3] = {0.25f, 0.5f, 0.75f};
        for (int i = 0; i < 3; ++i)
        {
            BoundCurve bound {nullptr, 0};
            ASSERT_TRUE(Bind(binding, renderer, c.channels[i], false, bound)) << c.channels[i];
            binding.SetFloatValue(bound, values[i]);
        }
        ASSERT_EQ(c.handed ? 1u : 0u, gi.calls.size()) << c.channels[2] << " " << c.realtimeLightmap;
        if (!c.handed)
            continue;
        EXPECT_EQ(renderer.GetInstanceID(), gi.calls[0].renderer);
        const float expected[4] = {0.25f, 0.5f, 0.75f, 0.0f};
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(expected[k], gi.calls[0].colour[k], 1e-5f) << k;
    }
}

TEST_F(RendererAnimationBindingTests, TheRendererTypeRegistersItsThreeBindingsOnlyWithTheAnimationModule)
{
    CleanupRendererAnimationBindings();
    InitializeRendererAnimationBindings();
    EXPECT_EQ(nullptr, GetRendererAnimationBinding());

    RecordingAnimation animation;
    SetIAnimation(&animation);
    InitializeRendererAnimationBindings();
    SetIAnimation(nullptr);
    ASSERT_EQ(3u, animation.registrations.size());
    const int kinds[3] = {21, 22, 26};
    const IAnimationBinding* bindings[3] = {GetRendererAnimationBinding(), GetRendererMaterialAnimationBinding(), GetRendererGenericPropertyBinding()};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(TypeOf<Renderer>(), animation.registrations[size_t(i)].type);
        EXPECT_EQ(kinds[i], animation.registrations[size_t(i)].kind);
        EXPECT_EQ(bindings[i], animation.registrations[size_t(i)].binding);
        EXPECT_NE(nullptr, bindings[i]);
    }

    // The generic binding reads receive-shadows as 0 or 1 and sets it beyond 0.001 either way.
    const GenericPropertyBinding& generic = *GetRendererGenericPropertyBinding();
    Renderer& renderer = MakeRenderer(1);
    BoundCurve bound {&renderer, 0};
    GenericBinding record {0, false};
    ASSERT_TRUE(generic.GenerateBinding(EngineString("m_ReceiveShadows"), false, record));
    EXPECT_EQ(&PlainTypes::Bool, generic.BindValue(renderer, record, bound));
    EXPECT_EQ(1.0f, generic.GetFloatValue(bound));
    struct Write
    {
        float value;
        bool receives;
    };
    for (const Write& w : {Write {0.0005f, false}, Write {-0.002f, true}, Write {-0.0005f, false}, Write {0.5f, true}})
    {
        generic.SetFloatValue(bound, w.value);
        EXPECT_EQ(w.receives, renderer.GetReceiveShadows()) << w.value;
        EXPECT_EQ(w.receives ? 1.0f : 0.0f, generic.GetFloatValue(bound)) << w.value;
    }
    CleanupRendererAnimationBindings();
    EXPECT_EQ(nullptr, GetRendererMaterialAnimationBinding());
}
}
