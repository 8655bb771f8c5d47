#include "Runtime/Shaders/ShaderLab/SerializedShader.h"
#include "Runtime/Shaders/ShaderLab/ShaderLabTesting.h"
#include "Runtime/Shaders/ShaderLab/ShaderProgram.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <memory>

namespace
{
using namespace ShaderLab;

class ShaderProgramTests : public ShaderLabTest
{
protected:
    void SetUp() override
    {
        ShaderLabTest::SetUp();
        UseDevice(programs = new StandInProgramDevice(11));
    }

    // A program with one variant per keyword list; each variant's code is its keywords.
    std::unique_ptr<Program> MakeProgram(const std::vector<std::vector<const char*>>& variants)
    {
        SerializedProgram serialized;
        for (const auto& keywords : variants)
        {
            SerializedSubProgram variant;
            variant.m_GpuProgramType = 4;
            std::string code = "code";
            for (const char* keyword : keywords)
            {
                variant.m_KeywordSet.Enable(GetShaderKeywordIndex(keyword));
                code += std::string(" ") + keyword;
            }
            variant.m_Code.assign(code.begin(), code.end());
            serialized.m_SubPrograms.push_back(std::move(variant));
        }
        return std::unique_ptr<Program>(CreateProgram(serialized, kProgramStageVertex, -1, &names, nullptr));
    }

    static ShaderKeywordSet Set(const std::vector<const char*>& keywords)
    {
        ShaderKeywordSet set;
        for (const char* keyword : keywords)
            set.Enable(GetShaderKeywordIndex(keyword));
        return set;
    }

    std::string Chosen(Program& program, const std::vector<const char*>& requested)
    {
        int status = -1;
        SubProgram* chosen = program.GetMatchingSubProgram(Set(requested), nullptr, &status);
        if (chosen == nullptr)
            return "none";
        EngineString names;
        ShaderKeywordSetToString(chosen->GetKeywords(), names);
        return names.c_str() + std::string("|") + std::to_string(status);
    }

    StandInProgramDevice* programs = nullptr;
    std::vector<int> names;
};

TEST_F(ShaderProgramTests, TheBestMatchingVariantIsChosen)
{
    struct Case
    {
        std::vector<std::vector<const char*>> variants;
        std::vector<const char*> requested;
        size_t expected;
    };
    const Case cases[] = {
        {{{}, {"FOG_LINEAR"}}, {"FOG_LINEAR", "SHADOWS_SCREEN"}, 1},
        {{{}, {"FOG_LINEAR"}}, {}, 0},
        {{{}, {"A"}}, {"B"}, 0},
        {{{"A", "B"}, {"A"}}, {"A"}, 1},
        {{{"A", "B"}, {"A"}}, {"A", "B"}, 0},
        {{{"A"}, {"B"}}, {"A", "B"}, 0},
    };
    for (const Case& c : cases)
    {
        auto program = MakeProgram(c.variants);
        int status = -1;
        SubProgram* chosen = program->GetMatchingSubProgram(Set(c.requested), nullptr, &status);
        ASSERT_NE(nullptr, chosen);
        EXPECT_EQ(0, status);
        EXPECT_TRUE(chosen->GetKeywords() == Set(c.variants[c.expected])) << c.expected;
    }
}

TEST_F(ShaderProgramTests, DeviceProgramsAreMadeWhenFirstChosenAndAnswersAreCached)
{
    auto program = MakeProgram({{}, {"FOG_LINEAR"}, {"FOG_EXP"}});
    // The first variant is made at once, the others on demand.
    ASSERT_EQ(1u, programs->created.size());
    EXPECT_EQ("code", programs->created[0]);
    EXPECT_EQ("FOG_EXP|0", Chosen(*program, {"FOG_EXP"}));
    ASSERT_EQ(2u, programs->created.size());
    EXPECT_EQ("code FOG_EXP", programs->created[1]);
    EXPECT_EQ("FOG_EXP|0", Chosen(*program, {"FOG_EXP"}));
    EXPECT_EQ(2u, programs->created.size());
    // Code is released once the device program exists.
    EXPECT_TRUE(program->GetSubProgram(2)->GetCode().empty());
}

TEST_F(ShaderProgramTests, TheFirstUsableVariantIsMadeAtOnceWhenEarlierOnesAreSkipped)
{
    GetGraphicsCaps().activeTier = 1;
    SerializedProgram serialized;
    for (int tier : {2, 3, 3})
    {
        SerializedSubProgram variant;
        variant.m_GpuProgramType = 4;
        variant.m_ShaderHardwareTier = int8_t(tier);
        const std::string code = "tier " + std::to_string(tier) + " #" + std::to_string(serialized.m_SubPrograms.size());
        variant.m_Code.assign(code.begin(), code.end());
        serialized.m_SubPrograms.push_back(std::move(variant));
    }
    std::unique_ptr<Program> program(CreateProgram(serialized, kProgramStageVertex, -1, &names, nullptr));
    ASSERT_EQ(2, program->GetSubProgramCount());
    ASSERT_EQ(1u, programs->created.size());
    EXPECT_EQ("tier 3 #1", programs->created[0]);
}

TEST_F(ShaderProgramTests, ARefusedVariantIsAvoidedFromThenOn)
{
    programs->refused.insert("code FOG_LINEAR");
    auto program = MakeProgram({{}, {"FOG_LINEAR"}});
    ShaderKeywordSet failing;
    int status = -1;
    SubProgram* chosen = program->GetMatchingSubProgram(Set({"FOG_LINEAR"}), &failing, &status);
    ASSERT_NE(nullptr, chosen);
    EXPECT_EQ(int(Program::kMatchUnsupported), status);
    EXPECT_TRUE(failing == Set({"FOG_LINEAR"}));
    EXPECT_EQ("|0", Chosen(*program, {"FOG_LINEAR"}));
    EXPECT_EQ("|0", Chosen(*program, {"FOG_LINEAR"}));
}

TEST_F(ShaderProgramTests, AProgramWhoseOnlyVariantIsRefusedIsNotUsable)
{
    programs->refused.insert("code");
    auto program = MakeProgram({{}});
    EXPECT_FALSE(program->IsUsable());
    PassState state;
    state.InstallProgram(kProgramStageVertex, program.get());
    EXPECT_FALSE(state.IsUsable());
    EXPECT_EQ(nullptr, state.GetProgram(kProgramStageVertex));
}

TEST_F(ShaderProgramTests, VariantsForAnotherTierOrMissingRequirementsAreSkipped)
{
    GetGraphicsCaps().activeTier = 1;
    GetGraphicsCaps().shaderRequirements = 0x3;
    struct Case
    {
        int tier;
        int requirements;
        bool kept;
    };
    const Case cases[] = {{3, 0, true}, {1, 0, true}, {2, 0, false}, {3, 0x2, true}, {3, 0x4, false}};
    for (const Case& c : cases)
    {
        SerializedSubProgram variant;
        variant.m_ShaderHardwareTier = int8_t(c.tier);
        variant.m_ShaderRequirements = c.requirements;
        std::unique_ptr<SubProgram> made(CreateSubProgram(variant, nullptr, nullptr));
        EXPECT_EQ(c.kept, made != nullptr) << c.tier << " " << c.requirements;
    }
}

TEST_F(ShaderProgramTests, ParametersChannelsAndLimitsOfAVariant)
{
    SerializedSubProgram variant;
    variant.m_Channels.Bind(3, 14);
    variant.m_Channels.Bind(5, 14);
    EXPECT_EQ(1u, variant.m_Channels.m_Channels.size());
    EXPECT_EQ((1 << 3) | (1 << 5), variant.m_Channels.m_SourceMap);
    variant.AddVectorParam("_Color", 0, 0, 0, 4);
    variant.AddConstantBuffer("ZizavInstancing_Props", 20);
    variant.AddTextureParam("_MainTex", 0, 0, false, 2);
    std::vector<int> stateNames;
    std::unique_ptr<SubProgram> made(CreateSubProgram(variant, &stateNames, nullptr));
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(2, made->channelMap[5]);
    EXPECT_EQ(-1, made->channelMap[3]);
    ASSERT_EQ(1u, made->GetParameters().GetConstantBuffers().size());
    EXPECT_EQ(32, made->GetParameters().GetConstantBuffers()[0].size);
    EXPECT_EQ(1, made->GetParameters().GetConstantBuffers()[0].bindKind);
    EXPECT_NE(stateNames.end(), std::find(stateNames.begin(), stateNames.end(), GetPropertyID("_Color")));

    GetGraphicsCaps().maxTextureUnits = 0;
    ScopedLogCapture capture;
    EXPECT_EQ(nullptr, CreateSubProgram(variant, nullptr, nullptr));
    ASSERT_EQ(1u, capture.Count());
    EXPECT_EQ("Shader '<unknown shader>' uses 1 texture parameters, more than the 0 supported by the current graphics device.", capture.Messages()[0]);
}

TEST_F(ShaderProgramTests, ADottedParameterJoinsAStructOfTheLastConstantBufferOnly)
{
    SerializedSubProgram variant;
    variant.AddConstantBuffer("First", 64);
    variant.AddStructParam("light", 0, 1, 32);
    variant.AddConstantBuffer("Second", 64);
    variant.AddStructParam("spot", 0, 1, 32);
    variant.AddVectorParam("spot.color", 0, 0, 0, 4);
    variant.AddMatrixParam("spot.world", 16, 0, 0, 4);
    variant.AddVectorParam("light.color", 48, 0, 0, 4);
    variant.AddVectorParam("spotty.range", 52, 0, 0, 1);
    ASSERT_EQ(2u, variant.m_ConstantBuffers.size());
    EXPECT_TRUE(variant.m_ConstantBuffers[0].m_VectorParams.empty());
    const ConstantBuffer& second = variant.m_ConstantBuffers[1];
    ASSERT_EQ(1u, second.m_StructParams[0].m_VectorMembers.size());
    EXPECT_STREQ("color", second.m_StructParams[0].m_VectorMembers[0].m_Name.c_str());
    ASSERT_EQ(1u, second.m_StructParams[0].m_MatrixMembers.size());
    EXPECT_STREQ("world", second.m_StructParams[0].m_MatrixMembers[0].m_Name.c_str());
    ASSERT_EQ(2u, second.m_VectorParams.size());
    EXPECT_STREQ("light.color", second.m_VectorParams[0].m_Name.c_str());
    EXPECT_STREQ("spotty.range", second.m_VectorParams[1].m_Name.c_str());
}

TEST_F(ShaderProgramTests, ConstantBuffersTakeTheBindingOfTheirName)
{
    SerializedSubProgram variant;
    variant.AddConstantBuffer("Globals", 16);
    variant.AddConstantBuffer("PerDraw", 64);
    variant.AddConstantBufferBinding("Other", 1);
    variant.AddConstantBufferBinding("PerDraw", 3);
    variant.AddConstantBufferBinding("PerDraw", 5);
    std::unique_ptr<SubProgram> made(CreateSubProgram(variant, nullptr, nullptr));
    ASSERT_NE(nullptr, made);
    const auto& buffers = made->GetParameters().GetConstantBuffers();
    ASSERT_EQ(2u, buffers.size());
    EXPECT_EQ(-1, buffers[0].bindIndex);
    EXPECT_EQ(3, buffers[1].bindIndex);
}

// Instancing buffers are told apart by name on every device; the stereo buffers only on the
// devices that render stereo, and only at their expected size (else a warning and an ordinary buffer).
TEST_F(ShaderProgramTests, InstancingAndStereoBuffersAreToldApartByNameAndSize)
{
    struct Case
    {
        int renderer;
        const char* name;
        int size, kind;
        const char* warning;
    };
    const Case cases[] = {
        {11, "ZizavInstancing_Props", 20, 1, nullptr},
        {16, "ZizavInstancing_Props", 20, 1, nullptr},
        {16, "ZizavStereoGlobals", 1088, 2, nullptr},
        {11, "ZizavStereoGlobals", 1088, 0, nullptr},
        {2, "ZizavStereoEyeIndices", 32, 2, nullptr},
        {13, "ZizavDrawCallInfo", 16, 2, nullptr},
        {16, "ZizavStereoEyeIndex", 20, 0,
            "Expected size of ZizavStereoEyeIndex constant buffer is 16, but found 32 in shader '<unknown shader>'. Stereo rendering may "
            "not work."},
        {16, "PerDraw", 1088, 0, nullptr},
    };
    for (const Case& c : cases)
    {
        UseDevice(new StandInProgramDevice(c.renderer));
        SerializedSubProgram variant;
        variant.AddConstantBuffer(c.name, c.size);
        ScopedLogCapture capture;
        std::unique_ptr<SubProgram> made(CreateSubProgram(variant, nullptr, nullptr));
        ASSERT_NE(nullptr, made) << c.name;
        ASSERT_EQ(1u, made->GetParameters().GetConstantBuffers().size());
        EXPECT_EQ(c.kind, made->GetParameters().GetConstantBuffers()[0].bindKind) << c.renderer << " " << c.name;
        ASSERT_EQ(c.warning != nullptr ? 1u : 0u, capture.Count()) << c.renderer << " " << c.name;
        if (c.warning != nullptr)
        {
            EXPECT_EQ(c.warning, capture.Messages()[0]);
        }
    }
}

TEST_F(ShaderProgramTests, VariantCacheKeysHashTheirWordsWithXXH32)
{
    ShaderKeywordSet set;
    set.Enable(5);
    set.Enable(200);
    uint32_t words[ShaderKeywordSet::kWordCount] = {};
    words[0] = 1u << 5;
    words[200 / 32] = 1u << (200 % 32);
    EXPECT_EQ(size_t(XXH32(words, sizeof(words), 0x8f37154b)), KeywordSetHash()(set));
    EXPECT_NE(KeywordSetHash()(ShaderKeywordSet()), KeywordSetHash()(set));
}
}
