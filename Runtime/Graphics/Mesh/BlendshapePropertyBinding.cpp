/*
 * Connects animation curves to blend-shape weights on a skinned mesh renderer. An attribute name
 * is hashed into a binding, BindValue resolves the hash to a channel index on the target's mesh,
 * and the float accessors then use that index directly. Two further methods translate between
 * serialized property paths and attribute names or bound curves. A single instance is registered
 * with the animation module and held in s_Binding.
 */
#include "Runtime/Graphics/Mesh/BlendshapePropertyBinding.h"

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinnedMeshRenderer.h"
#include "Runtime/Misc/CRC32.h"
#include "Runtime/Modules/ModuleInterfaces.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr const char kAttributePrefix[] = "blendShape.";
constexpr const char kWeightsPathPrefix[] = "m_BlendShapeWeights.Array.data[";

BlendshapePropertyBinding* s_Binding = nullptr;

// The cast is unchecked. It relies on BindValue having accepted the target, which it does only for
// a SkinnedMeshRenderer.
SkinnedMeshRenderer& RendererOf(const BoundCurve& bound)
{
    return *static_cast<SkinnedMeshRenderer*>(bound.targetObject);
}
}

float BlendshapePropertyBinding::GetFloatValue(const BoundCurve& bound) const
{
    return RendererOf(bound).GetBlendShapeWeight(bound.customBindingIndex);
}

void BlendshapePropertyBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    RendererOf(bound).SetBlendShapeWeight(bound.customBindingIndex, value);
}

// Weights are floats, and GenerateBinding refuses object-reference curves, so this accessor pair
// has nothing to do.
void BlendshapePropertyBinding::SetPPtrValue(const BoundCurve&, int32_t) const
{
}

int32_t BlendshapePropertyBinding::GetPPtrValue(const BoundCurve&) const
{
    return 0;
}

// Only the text after the prefix is hashed: "blendShape.Smile" stores the CRC of "Smile". Channel
// lookup compares that value with the channels' name hashes.
bool BlendshapePropertyBinding::GenerateBinding(const EngineString& path, bool isPPtrCurve, GenericBinding& binding) const
{
    const char* text = path.c_str();
    if (isPPtrCurve || std::strncmp(text, kAttributePrefix, sizeof(kAttributePrefix) - 1) != 0)
        return false;
    const char* name = text + sizeof(kAttributePrefix) - 1;
    binding.attribute = CRC32End(CRC32Update(CRC32Begin(), name, std::strlen(name)));
    return true;
}

// Null means the target cannot be bound: wrong type, no mesh, or no channel with that hash. The
// index found here is kept in the bound curve and not looked up again on each access.
const RuntimeTypeInfo* BlendshapePropertyBinding::BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const
{
    SkinnedMeshRenderer* renderer = dynamic_cast<SkinnedMeshRenderer*>(&target);
    Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    if (mesh == nullptr)
        return nullptr;
    const int channel = mesh->GetBlendShapeData().GetChannelIndex(binding.attribute);
    if (channel == -1)
        return nullptr;
    bound.customBindingIndex = uint32_t(channel);
    return &PlainTypes::Float;
}

EngineString BlendshapePropertyBinding::PropertyPathToAttributeName(Object& target, const EngineString& propertyPath) const
{
    const char* text = propertyPath.c_str();
    if (std::strncmp(text, kWeightsPathPrefix, sizeof(kWeightsPathPrefix) - 1) != 0)
        return EngineString();
    const char* digits = text + sizeof(kWeightsPathPrefix) - 1;
    char* end = nullptr;
    // strtol reports overflow through errno but does not clear it on success, so an old value must
    // be reset first.
    errno = 0;
    const long index = std::strtol(digits, &end, 10);
    if (end == digits || errno != 0 || index < 0)
        return EngineString();
    SkinnedMeshRenderer* renderer = dynamic_cast<SkinnedMeshRenderer*>(&target);
    Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    // The range check comes before the index is narrowed to int below.
    if (mesh == nullptr || uint64_t(index) >= mesh->GetBlendShapeData().GetChannelCount())
        return EngineString();
    return EngineString(kAttributePrefix) + mesh->GetBlendShapeData().GetChannelName(int(index));
}

EngineString BlendshapePropertyBinding::BoundCurveToPropertyPath(const BoundCurve& bound) const
{
    // The prefix takes 31 characters, a 32-bit index at most 10, and the bracket one, so 64 bytes
    // are enough.
    char path[64];
    snprintf(path, sizeof(path), "%s%u]", kWeightsPathPrefix, bound.customBindingIndex);
    return EngineString(path);
}

void InitializeBlendshapePropertyBinding()
{
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr || s_Binding != nullptr)
        return;
    s_Binding = new BlendshapePropertyBinding();
    animation->RegisterIAnimationBinding(TypeOf<SkinnedMeshRenderer>(), BlendshapePropertyBinding::kBindingKind, s_Binding);
}

void CleanupBlendshapePropertyBinding()
{
    delete s_Binding;
    s_Binding = nullptr;
}

const BlendshapePropertyBinding* GetBlendshapePropertyBinding()
{
    return s_Binding;
}
