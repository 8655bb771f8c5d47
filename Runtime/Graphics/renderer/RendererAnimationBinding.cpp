#include "Runtime/Graphics/renderer/RendererAnimationBinding.h"

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/renderer/Renderer.h"
#include "Runtime/Modules/ModuleInterfaces.h"
#include "Runtime/PropertyBinding/GenericPropertyBinding.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr const char kMaterialsPrefix[] = "m_Materials.Array.data[";
constexpr const char kMaterialPrefix[] = "material.";

RendererAnimationBinding* s_MaterialsBinding = nullptr;
RendererMaterialAnimationBinding* s_MaterialPropertiesBinding = nullptr;
GenericPropertyBinding* s_GenericBinding = nullptr;

Renderer& RendererOf(const BoundCurve& bound)
{
    return *static_cast<Renderer*>(bound.targetObject);
}

float GetReceiveShadows(Object& target)
{
    return static_cast<Renderer&>(target).GetReceiveShadows() ? 1.0f : 0.0f;
}

void SetReceiveShadows(Object& target, float value)
{
    static_cast<Renderer&>(target).SetReceiveShadows(value > 0.001f || value < -0.001f);
}

struct MaterialAttribute
{
    int property;
    int component;
    uint32_t kind;
};

MaterialAttribute Decode(uint32_t attribute)
{
    return MaterialAttribute {int(attribute & RendererMaterialAnimationBinding::kPropertyMask),
        int((attribute >> RendererMaterialAnimationBinding::kComponentShift) & 3u), attribute >> RendererMaterialAnimationBinding::kKindShift};
}

// The value the renderer's materials give the property: the first material that has it.
bool ReadFromMaterials(Renderer& renderer, const MaterialAttribute& a, float& value)
{
    if (a.kind > RendererMaterialAnimationBinding::kFloat)
        return false;
    for (int i = 0; i < renderer.GetMaterialCount(); ++i)
    {
        Material* material = PPtr<Material>::FromInstanceID(renderer.GetMaterial(i));
        if (material == nullptr || !material->HasProperty(a.property))
            continue;
        if (a.kind == RendererMaterialAnimationBinding::kFloat)
            value = material->GetFloat(a.property);
        else
        {
            float vector[4];
            material->GetColor(a.property, vector);
            value = vector[a.component];
        }
        return true;
    }
    return false;
}
}

float RendererAnimationBinding::GetFloatValue(const BoundCurve&) const
{
    return 0.0f;
}

void RendererAnimationBinding::SetFloatValue(const BoundCurve&, float) const
{
}

void RendererAnimationBinding::SetPPtrValue(const BoundCurve& bound, int32_t instanceID) const
{
    Renderer& renderer = RendererOf(bound);
    if (bound.customBindingIndex < uint32_t(renderer.GetMaterialCount()))
        renderer.SetMaterial(instanceID, int(bound.customBindingIndex));
}

int32_t RendererAnimationBinding::GetPPtrValue(const BoundCurve& bound) const
{
    Renderer& renderer = RendererOf(bound);
    return bound.customBindingIndex < uint32_t(renderer.GetMaterialCount()) ? renderer.GetMaterial(int(bound.customBindingIndex)) : 0;
}

bool RendererAnimationBinding::GenerateBinding(const EngineString& path, bool isPPtrCurve, GenericBinding& binding) const
{
    const char* text = path.c_str();
    if (!isPPtrCurve || *text == '\0' || std::strchr(text, ']') == nullptr || std::strncmp(text, kMaterialsPrefix, sizeof(kMaterialsPrefix) - 1) != 0)
        return false;
    const char* digits = std::strchr(text, '[') + 1;
    char* end = nullptr;
    errno = 0;
    const long index = std::strtol(digits, &end, 10);
    // Only plain non-negative indices name a slot.
    if (end == digits || errno != 0 || index < 0 || index > INT32_MAX)
        return false;
    binding.attribute = uint32_t(index);
    return true;
}

const RuntimeTypeInfo* RendererAnimationBinding::BindValue(Object&, const GenericBinding& binding, BoundCurve& bound) const
{
    bound.customBindingIndex = binding.attribute;
    return TypeOf<Material>();
}

EngineString RendererAnimationBinding::PropertyPathToAttributeName(Object&, const EngineString&) const
{
    return EngineString();
}

EngineString RendererAnimationBinding::BoundCurveToPropertyPath(const BoundCurve&) const
{
    return EngineString();
}

float RendererMaterialAnimationBinding::GetFloatValue(const BoundCurve& bound) const
{
    Renderer& renderer = RendererOf(bound);
    const MaterialAttribute a = Decode(bound.customBindingIndex);
    if (const ShaderPropertySheet* block = renderer.GetPropertyBlock())
    {
        if (a.kind == kFloat)
        {
            const int position = block->FindPropertyIndex(a.property, ShaderPropertySheet::kKindFloat);
            if (position >= 0)
                return block->GetFloatAt(position);
        }
        else if (a.kind <= kColorComponent)
        {
            const int position = block->FindPropertyIndex(a.property, ShaderPropertySheet::kKindVector);
            if (position >= 0)
            {
                float vector[4];
                block->GetVectorAt(position, vector);
                return vector[a.component];
            }
        }
    }
    float value = 0.0f;
    return ReadFromMaterials(renderer, a, value) ? value : 0.0f;
}

void RendererMaterialAnimationBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    Renderer& renderer = RendererOf(bound);
    const MaterialAttribute a = Decode(bound.customBindingIndex);
    if (a.kind > kFloat)
        return;
    // A property the block lacks starts from the materials' value, so that animating one
    // channel keeps the others.
    float start[4] = {0, 0, 0, 0};
    if (a.kind != kFloat)
        for (int c = 0; c < 4; ++c)
        {
            MaterialAttribute channel = a;
            channel.component = c;
            ReadFromMaterials(renderer, channel, start[c]);
        }
    ShaderPropertySheet& block = renderer.GetPropertyBlockWritable();
    if (a.kind == kFloat)
        block.SetFloat(a.property, value);
    else
        block.SetVectorComponent(a.property, a.component, value, start, a.kind == kColorComponent ? ShaderPropertySheet::kFlagSRGBColor : 0u);
    block.ComputeHash();
    // An emission colour animated channel by channel reaches realtime GI once per frame: at its
    // blue channel, with the whole colour.
    static const int kEmissionColor = ShaderLab::GetPropertyID("_EmissionColor");
    IEnlighten* gi = a.component == 2 && a.kind != kFloat && a.property == kEmissionColor ? GetIEnlighten() : nullptr;
    if (gi != nullptr && (renderer.GetLightmapIndices() >> 16) < 0xFFFEu)
    {
        const int position = block.FindPropertyIndex(a.property, ShaderPropertySheet::kKindVector);
        float colour[4];
        block.GetVectorAt(position, colour);
        gi->SetRendererEmissiveColor(renderer.GetInstanceID(), colour);
    }
}

void RendererMaterialAnimationBinding::SetPPtrValue(const BoundCurve&, int32_t) const
{
}

int32_t RendererMaterialAnimationBinding::GetPPtrValue(const BoundCurve&) const
{
    return 0;
}

bool RendererMaterialAnimationBinding::GenerateBinding(const EngineString& path, bool isPPtrCurve, GenericBinding& binding) const
{
    const char* text = path.c_str();
    if (isPPtrCurve || std::strncmp(text, kMaterialPrefix, sizeof(kMaterialPrefix) - 1) != 0)
        return false;
    const EngineString rest(text + sizeof(kMaterialPrefix) - 1);
    const char* dot = std::strchr(rest.c_str(), '.');
    if (dot == nullptr)
    {
        ShaderLab::GetPropertyID(rest.c_str());
        binding.attribute = ShaderLab::GetPropertyNameHash(rest.c_str()) | (uint32_t(kFloat) << kKindShift);
        return true;
    }
    if (dot[1] == '\0' || dot[2] != '\0')
        return false;
    int component = -1;
    uint32_t kind = kVectorComponent;
    switch (dot[1])
    {
    case 'x': component = 0; break;
    case 'y': component = 1; break;
    case 'z': component = 2; break;
    case 'w': component = 3; break;
    case 'r': component = 0, kind = kColorComponent; break;
    case 'g': component = 1, kind = kColorComponent; break;
    case 'b': component = 2, kind = kColorComponent; break;
    case 'a': component = 3, kind = kColorComponent; break;
    default: return false;
    }
    const EngineString name(rest.c_str(), size_t(dot - rest.c_str()));
    ShaderLab::GetPropertyID(name.c_str());
    binding.attribute = ShaderLab::GetPropertyNameHash(name.c_str()) | (uint32_t(component) << kComponentShift) | (kind << kKindShift);
    return true;
}

const RuntimeTypeInfo* RendererMaterialAnimationBinding::BindValue(Object&, const GenericBinding& binding, BoundCurve& bound) const
{
    const int id = ShaderLab::FastPropertyName::FindByNameHash(binding.attribute & kPropertyMask);
    if (id == -1)
        return nullptr;
    bound.customBindingIndex = (uint32_t(id) & kPropertyMask) | (binding.attribute & ~kPropertyMask);
    return &PlainTypes::Float;
}

EngineString RendererMaterialAnimationBinding::PropertyPathToAttributeName(Object&, const EngineString&) const
{
    return EngineString();
}

EngineString RendererMaterialAnimationBinding::BoundCurveToPropertyPath(const BoundCurve&) const
{
    return EngineString();
}

void InitializeRendererAnimationBindings()
{
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr || s_MaterialsBinding != nullptr)
        return;
    s_MaterialsBinding = new RendererAnimationBinding();
    s_MaterialPropertiesBinding = new RendererMaterialAnimationBinding();
    s_GenericBinding = new GenericPropertyBinding();
    s_GenericBinding->Register("m_ReceiveShadows", &PlainTypes::Bool, &GetReceiveShadows, &SetReceiveShadows);
    animation->RegisterIAnimationBinding(TypeOf<Renderer>(), kBindRendererMaterials, s_MaterialsBinding);
    animation->RegisterIAnimationBinding(TypeOf<Renderer>(), kBindRendererMaterialProperties, s_MaterialPropertiesBinding);
    animation->RegisterIAnimationBinding(TypeOf<Renderer>(), kBindRendererGenericProperties, s_GenericBinding);
}

void CleanupRendererAnimationBindings()
{
    delete s_MaterialsBinding;
    delete s_MaterialPropertiesBinding;
    delete s_GenericBinding;
    s_MaterialsBinding = nullptr;
    s_MaterialPropertiesBinding = nullptr;
    s_GenericBinding = nullptr;
}

const RendererAnimationBinding* GetRendererAnimationBinding()
{
    return s_MaterialsBinding;
}

const RendererMaterialAnimationBinding* GetRendererMaterialAnimationBinding()
{
    return s_MaterialPropertiesBinding;
}

const GenericPropertyBinding* GetRendererGenericPropertyBinding()
{
    return s_GenericBinding;
}
