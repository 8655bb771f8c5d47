#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Shaders/ShaderKeywordSet.h"

#include <cstdint>
#include <map>
#include <vector>

class DynamicVBO;
class Shader;
struct DynamicVBOChunkHandle;

namespace ShaderLab
{
class Pass;
}

// One variant to make ready: a keyword set and the light-mode kind of the passes it is for.
struct ShaderVariantRecord
{
    ShaderKeywordSet keywords;
    uint32_t passType = 0;
};

// Shader variants to make ready before they are first drawn: warming applies every variant to
// every matching pass and draws one degenerate triangle with it, so the device builds its
// programs and states ahead of time.
class ShaderVariantCollection : public NamedObject
{
    DECLARE_OBJECT_CLASS(ShaderVariantCollection, NamedObject)
    DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr int kClassID = 200;

    // Callback of the walk over the variants' passes; false when the pass could not be applied.
    using VariantPassCallback = bool (*)(Shader& shader, int subShaderIndex, ShaderLab::Pass& pass, const ShaderVariantRecord& variant, DynamicVBO& vbo,
        DynamicVBOChunkHandle& chunk, ShaderKeywordSet& state);

    ShaderVariantCollection(MemLabelId label, ObjectCreationMode mode);

    void AddVariant(const Shader& shader, const ShaderVariantRecord& variant);
    // Shader instance ID to its variants, in key order.
    const std::map<int32_t, std::vector<ShaderVariantRecord>>& GetVariants() const { return m_Variants; }
    bool IsWarmedUp() const { return m_WarmedUp; }
    // Once per collection, inside a device frame (begun and ended here when none is running).
    void WarmUp();
    // The normal passes of every subshader within the global maximum LOD whose light mode is a
    // variant's pass type, in shader, variant, subshader and pass order.
    void ForEachVariantPass(VariantPassCallback callback, DynamicVBO& vbo, DynamicVBOChunkHandle& chunk) const;

private:
    std::map<int32_t, std::vector<ShaderVariantRecord>> m_Variants;
    bool m_WarmedUp = false;
};

namespace ShaderLab
{
// Applies the pass with exactly the variant's keywords and the shader's default properties, and
// draws the warm-up triangle.
bool WarmUpPassVariant(Shader& shader, int subShaderIndex, Pass& pass, const ShaderVariantRecord& variant, DynamicVBO& vbo, DynamicVBOChunkHandle& chunk,
    ShaderKeywordSet& state);
}
