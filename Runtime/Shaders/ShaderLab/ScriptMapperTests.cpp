#include "Runtime/Shaders/ShaderLab/ScriptMapper.h"
#include "Runtime/Shaders/ShaderLab/ShaderLabTesting.h"

#include <gtest/gtest.h>

namespace
{
class ScriptMapperTests : public ShaderLabTest
{
protected:
    void SetUp() override
    {
        ShaderLabTest::SetUp();
        mapper = CreateObjectOfType<ScriptMapper>();
    }

    Shader* Add(const char* name, uint32_t hideFlags = 0)
    {
        Shader* shader = CreateObjectOfType<Shader>();
        shader->SetName(name);
        shader->SetHideFlags(hideFlags);
        mapper->AddShader(shader, EngineString(name));
        return shader;
    }

    ScriptMapper* mapper = nullptr;
};

TEST_F(ScriptMapperTests, LegacyNamesResolveToTheirReplacements)
{
    Shader* diffuse = Add("Legacy Shaders/Diffuse");
    Shader* specular = Add("Legacy Shaders/Specular");
    EXPECT_EQ(diffuse, mapper->FindShader(EngineString("Diffuse")));
    EXPECT_EQ(specular, mapper->FindShader(EngineString(" Glossy")));
    EXPECT_EQ(nullptr, mapper->FindShader(EngineString("Glossy")));
    EXPECT_STREQ("Skybox/6 Sided", GetAlternativeShaderName("RenderFX/Skybox"));
    EXPECT_EQ(nullptr, GetAlternativeShaderName("Unlit/Color"));
}

TEST_F(ScriptMapperTests, ALaterShaderOfTheSameNameWinsUnlessItIsHidden)
{
    Shader* one = Add("Same");
    Shader* other = Add("Same");
    // The map is ordered by instance ID: the later entry is the one with the larger ID.
    Shader* earlier = one->GetInstanceID() < other->GetInstanceID() ? one : other;
    Shader* later = earlier == one ? other : one;
    EXPECT_EQ(later, mapper->FindShader(EngineString("Same")));
    later->SetHideFlags(61);
    EXPECT_EQ(earlier, mapper->FindShader(EngineString("Same")));
}

TEST_F(ScriptMapperTests, ListModesSearchAndRecordAsAsked)
{
    Shader* shader = Add("Listed");
    dynamic_array<PPtr<Shader>> list(kMemTempAlloc);
    EXPECT_EQ(nullptr, ScriptMapper::FindShaderInList(mapper, EngineString("Listed"), list, 1));
    EXPECT_EQ(shader, ScriptMapper::FindShaderInList(mapper, EngineString("Listed"), list, 0));
    EXPECT_EQ(shader, ScriptMapper::FindShaderInList(mapper, EngineString("Listed"), list, 0));
    ASSERT_EQ(1u, list.size());
    EXPECT_EQ(shader, ScriptMapper::FindShaderInList(nullptr, EngineString("Listed"), list, 1));
    EXPECT_EQ(shader, ScriptMapper::FindShaderInList(mapper, EngineString("Listed"), list, 2));
    EXPECT_EQ(1u, list.size());
}
}
