/*
 * Checks how a parsed shader becomes a runtime shader: which passes and subshaders survive the
 * device's capabilities, how fallbacks and borrowed passes are resolved, and which subshader each
 * rendering path picks. Most tests fill a SerializedShader by hand, pass it to CreateRuntimeShader
 * or to a Shader object's ParseIfNeeded, and compare the result and the console text with what
 * they expect. The fixture collects console output in one static string, so a test that builds
 * several shaders clears it in between where an earlier message could satisfy or spoil a later
 * check. The graphics capabilities and the script mapper slot are global state that tests set
 * before building, because support tests and name lookups read them during the build.
 */
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/SerializedShader.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/ShaderLab/ShaderLabTesting.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace
{
using namespace ShaderLab;

// Names match regardless of case and the signed offset is added to the named queue's base:
// AlphaTest+1 is 2450 + 1 = 2451, and Overlay-4000 is 4000 - 4000 = 0. Extra letters after a name,
// or a number without a name, make the parse fail.
TEST(RuntimeShader, QueueTagsParseByNameAndOffset)
{
    struct Case
    {
        const char* text;
        bool parsed;
        // Compared only when `parsed` is true; the zeros in the failing rows are filler.
        int queue;
    };
    // The sum is clamped, not the offset. Background-2147484648 is 1000 - 2147484648, exactly
    // INT_MIN, while clamping the offset to INT_MIN first would give 1000 + INT_MIN, the result of
    // the row before it.
    const Case cases[] = {{"Geometry", true, 2000}, {"geometry", true, 2000}, {"AlphaTest+1", true, 2451}, {"Overlay-4000", true, 0},
        {"Transparent-100", true, 2900}, {"Geometry+1", true, 2001}, {"Transparentx", false, 0}, {"2500", false, 0},
        // An offset beyond the int range saturates instead of wrapping into another queue.
        {"Overlay+2147483647", true, INT_MAX}, {"Background-2147483648", true, 1000 + INT_MIN}, {"Background-2147484648", true, INT_MIN}, {"Geometry+99999999999999999999", true, INT_MAX}};
    for (const Case& c : cases)
    {
        int queue = -1;
        EXPECT_EQ(c.parsed, ParseRenderQueue(c.text, &queue)) << c.text;
        // What a failed parse leaves in `queue` is not checked.
        if (c.parsed)
        {
            EXPECT_EQ(c.queue, queue) << c.text;
        }
    }
}

class RuntimeShaderTests : public ShaderLabTest
{
protected:
    // The recorded text is static and outlives each fixture object, so it is emptied here;
    // otherwise messages of an earlier test could satisfy a later search.
    void SetUp() override
    {
        ShaderLabTest::SetUp();
        UseDevice(programs = new StandInProgramDevice(11));
        SetConsoleHook(&RuntimeShaderTests::Record);
        Console().clear();
    }
    // The hook goes first, so nothing printed while the base class tears down is recorded.
    void TearDown() override
    {
        SetConsoleHook(nullptr);
        ShaderLabTest::TearDown();
    }

    // Static because the hook is a plain function with no fixture instance to reach. The string is
    // built on first use.
    static std::string& Console()
    {
        static std::string s_Text;
        return s_Text;
    }
    // Appends each message exactly as formatted, with no separator, so a message without a newline
    // runs into the next one. Text beyond 1023 characters is cut off by vsnprintf, which still
    // terminates the buffer.
    static int Record(int, const char* format, va_list args)
    {
        char text[1024];
        vsnprintf(text, sizeof(text), format, args);
        Console() += text;
        return 0;
    }

    // A parsed shader of one subshader with one pass per light mode given ("" for none); a
    // pass whose light mode is in `withoutFragment` has no fragment program.
    static void AddSubShader(SerializedShader& parsed, const std::vector<const char*>& lightModes, const std::vector<const char*>& withoutFragment = {})
    {
        // The new subshader is appended last, so callers can adjust it through m_SubShaders.back()
        // straight after the call.
        parsed.m_SubShaders.emplace_back();
        for (const char* lightMode : lightModes)
        {
            SerializedPass pass;
            // The light mode doubles as the pass name. That is why console lines quote names such
            // as 'FORWARDBASE', and why a use pass can ask for "BASE".
            pass.m_State.m_Name = lightMode;
            // An empty light mode leaves the tag out altogether instead of storing an empty one;
            // the untagged case has its own removal rule.
            if (lightMode[0] != '\0')
                pass.m_State.m_Tags.tags[kTagLightMode] = GetShaderTagID(lightMode);
            bool fragment = true;
            // Compares the text, not the pointers, so equal literals match wherever they are
            // stored. One match keeps `fragment` false for the rest of the loop.
            for (const char* missing : withoutFragment)
                fragment = fragment && std::string(missing) != lightMode;
            // A pass without a fragment program differs only in this mask: the loop below gives
            // both stages a subprogram either way, so the cleared fragment bit alone makes the
            // pass unsupported.
            pass.m_ProgramMask = (1u << kProgramStageVertex) | (fragment ? 1u << kProgramStageFragment : 0u);
            for (int stage = kProgramStageVertex; stage <= kProgramStageFragment; ++stage)
                pass.programs[stage].m_SubPrograms.emplace_back();
            parsed.m_SubShaders.back().m_Passes.push_back(std::move(pass));
        }
    }

    StandInProgramDevice* programs = nullptr;
};

// In the first subshader the failed forward base takes forward-add with it, though that pass has
// both programs, and the shadow caster stays. The second loses its only pass and is dropped with
// the "All passes removed" line, so one subshader with one pass is left.
TEST_F(RuntimeShaderTests, UnsupportedPassesTakeTheirPathAlongAndAnEmptySubShaderGoes)
{
    SerializedShader parsed;
    parsed.m_Name = "Test/Paths";
    AddSubShader(parsed, {"FORWARDBASE", "FORWARDADD", "SHADOWCASTER"}, {"FORWARDBASE"});
    AddSubShader(parsed, {"FORWARDBASE"}, {"FORWARDBASE"});
    dynamic_array<PPtr<Shader>> list(kMemTempAlloc);
    // List mode 1 keeps name lookups within the list, which is empty; this shader names no other.
    // The returned shader belongs to the test, which deletes it.
    RuntimeShader* shader = CreateRuntimeShader(parsed, list, 1, nullptr);
    ASSERT_NE(nullptr, shader);
    ASSERT_EQ(1, shader->GetSubShaderCount());
    ASSERT_EQ(1, shader->GetSubShader(0).GetPassCount());
    EXPECT_EQ(kLightModeShadowCaster, shader->GetSubShader(0).GetPass(0)->GetLightMode());
    EXPECT_NE(std::string::npos, Console().find("Unsupported: 'Test/Paths' - Pass 'FORWARDBASE' has no fragment shader\n"));
    EXPECT_NE(std::string::npos, Console().find("WARNING: Shader Unsupported: 'Test/Paths' - All passes removed\n"));
    delete shader;
}

// A pass whose blending the device cannot do is unsupported; the colour and alpha operations
// count as the device states will set them, clamped to the operations there are.
TEST_F(RuntimeShaderTests, RemovedPassesTakeTheirFollowersAndALoneGrabPassAlong)
{
    dynamic_array<PPtr<Shader>> list(kMemTempAlloc);
    // Forward-add goes with the failed forward base, then the grab pass is alone and goes too.
    SerializedShader followers;
    followers.m_Name = "Test/Followers";
    AddSubShader(followers, {"FORWARDBASE", "FORWARDADD"}, {"FORWARDBASE"});
    SerializedPass grab;
    grab.m_Type = kPassTypeGrab;
    // Inserted at the front, giving grab, forward base, forward add. Once the last two are gone
    // the grab pass has nothing left to serve.
    followers.m_SubShaders.back().m_Passes.insert(followers.m_SubShaders.back().m_Passes.begin(), std::move(grab));
    // A usable second subshader keeps the build from returning null, so the loss of the first
    // shows as a count of one.
    AddSubShader(followers, {"VERTEX"});
    RuntimeShader* shader = CreateRuntimeShader(followers, list, 1, nullptr);
    ASSERT_NE(nullptr, shader);
    ASSERT_EQ(1, shader->GetSubShaderCount());
    EXPECT_EQ(kLightModeVertex, shader->GetSubShader(0).GetPass(0)->GetLightMode());
    EXPECT_NE(std::string::npos, Console().find("WARNING: Shader Unsupported: 'Test/Followers' - All passes removed\n"));
    delete shader;

    // A failed pass without a light mode takes its whole subshader, without that line.
    Console().clear();
    SerializedShader untagged;
    untagged.m_Name = "Test/Untagged";
    // The forward-add pass is sound by itself; it goes because the untagged pass beside it fails.
    AddSubShader(untagged, {"FORWARDADD", ""}, {""});
    AddSubShader(untagged, {"VERTEX"});
    shader = CreateRuntimeShader(untagged, list, 1, nullptr);
    ASSERT_NE(nullptr, shader);
    ASSERT_EQ(1, shader->GetSubShaderCount());
    EXPECT_EQ(kLightModeVertex, shader->GetSubShader(0).GetPass(0)->GetLightMode());
    EXPECT_NE(std::string::npos, Console().find("Unsupported: 'Test/Untagged' - Pass '' has no fragment shader\n"));
    // Separates this route from the one above, where passes went one by one until none was left.
    // It relies on the console having been cleared since.
    EXPECT_EQ(std::string::npos, Console().find("All passes removed"));
    delete shader;

    // Without deferred shading a deferred pass is not even built.
    Console().clear();
    GetGraphicsCaps().hasDeferredShading = false;
    SerializedShader deferred;
    deferred.m_Name = "Test/Deferred";
    // The deferred pass also lacks its fragment program, so building it would print an
    // "Unsupported" line. The empty console below therefore shows it was skipped before any
    // support test.
    AddSubShader(deferred, {"DEFERRED", "FORWARDBASE"}, {"DEFERRED"});
    shader = CreateRuntimeShader(deferred, list, 1, nullptr);
    ASSERT_NE(nullptr, shader);
    ASSERT_EQ(1, shader->GetSubShaderCount());
    ASSERT_EQ(1, shader->GetSubShader(0).GetPassCount());
    EXPECT_EQ(kLightModeForwardBase, shader->GetSubShader(0).GetPass(0)->GetLightMode());
    EXPECT_EQ("", Console());
    delete shader;
}

// Each row builds a shader with a single pass, so a null result means that the pass was refused.
TEST_F(RuntimeShaderTests, APassNeedsTheBlendingItsOperationsAskFor)
{
    struct Case
    {
        bool minMax, logical, advanced, independent;
        bool separate;
        // Blend operations are floats, as in the serialized state. `color1` serves as both the
        // colour and the alpha operation of the second target.
        float color0, alpha0, color1;
        bool supported;
    };
    // Operation 3 or 4 needs min/max support, for alpha as much as for colour. Operation 21 needs
    // advanced support and the same operation on both sides: 21 with 21 passes, 21 with 0 does
    // not. Separate blending needs independent support even when every operation is 0, and then
    // the second target is tested too. An operation of -3 counts as 0 and needs nothing.
    const Case cases[] = {
        {false, false, false, false, false, 0, 0, 0, true},
        {false, false, false, false, false, 3, 0, 0, false},
        {true, false, false, false, false, 3, 4, 0, true},
        {false, false, false, false, false, 0, 4, 0, false},
        {false, false, false, false, false, 5, 0, 0, false},
        {false, true, false, false, false, 20, 0, 0, true},
        {false, false, false, false, false, 21, 21, 0, false},
        {false, false, true, false, false, 21, 21, 0, true},
        {false, false, true, false, false, 21, 0, 0, false},
        {false, false, true, false, false, 0, 22, 0, false},
        // Only the first target counts without separate blending.
        {false, false, false, false, false, 0, 0, 3, true},
        {false, false, false, false, true, 0, 0, 0, false},
        {false, false, false, true, true, 0, 0, 3, false},
        {true, false, false, true, true, 0, 0, 3, true},
        // Beyond the last operation the device gets the last, an advanced one.
        {false, false, false, false, false, 40, 40, 0, false},
        {false, false, true, false, false, 40, 40, 0, true},
        {false, false, false, false, false, -3, 0, 0, true},
    };
    GraphicsCaps& caps = GetGraphicsCaps();
    // The capabilities are global, so they are copied here and put back after the loop. The loop
    // uses EXPECT rather than ASSERT, so a failing row cannot return early and skip that.
    const GraphicsCaps saved = caps;
    for (const Case& c : cases)
    {
        caps.hasBlendMinMax = c.minMax;
        caps.hasLogicalBlend = c.logical;
        caps.hasAdvancedBlend = c.advanced;
        caps.hasIndependentBlend = c.independent;
        SerializedShader parsed;
        parsed.m_Name = "Test/Blend";
        // Refused rows are expected here, so the "not supported" message is switched off.
        parsed.m_DisableNoSubshadersMessage = true;
        AddSubShader(parsed, {""});
        // Taken after AddSubShader, because growing the vectors would invalidate the reference.
        SerializedShaderState& state = parsed.m_SubShaders.back().m_Passes[0].m_State;
        state.rtSeparateBlend = c.separate;
        state.rtBlend[0].blendOp = SerializedShaderFloatValue(c.color0);
        state.rtBlend[0].blendOpAlpha = SerializedShaderFloatValue(c.alpha0);
        // Set even when blending is not separate, which lets the row with 3 on this target show
        // that it is then ignored.
        state.rtBlend[1].blendOp = SerializedShaderFloatValue(c.color1);
        state.rtBlend[1].blendOpAlpha = SerializedShaderFloatValue(c.color1);
        dynamic_array<PPtr<Shader>> list(kMemTempAlloc);
        RuntimeShader* shader = CreateRuntimeShader(parsed, list, 1, nullptr);
        EXPECT_EQ(c.supported, shader != nullptr) << c.color0 << " " << c.alpha0 << " " << c.color1 << " separate " << c.separate;
        // Null for the refused rows, where delete does nothing.
        delete shader;
    }
    caps = saved;
}

// The only pass is untagged and has no fragment program, so its subshader goes and nothing remains
// to build from.
TEST_F(RuntimeShaderTests, AShaderWithoutUsableSubShadersIsRefusedWithItsMessage)
{
    SerializedShader parsed;
    parsed.m_Name = "Test/None";
    AddSubShader(parsed, {""}, {""});
    dynamic_array<PPtr<Shader>> list(kMemTempAlloc);
    EXPECT_EQ(nullptr, CreateRuntimeShader(parsed, list, 1, nullptr));
    EXPECT_NE(std::string::npos, Console().find("ERROR: Shader Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)"));
    EXPECT_EQ(std::string::npos, Console().find("All passes removed"));
    Console().clear();
    parsed.m_DisableNoSubshadersMessage = true;
    // The same parsed form is built a second time. The flag silences the message but does not
    // change the null result.
    EXPECT_EQ(nullptr, CreateRuntimeShader(parsed, list, 1, nullptr));
    EXPECT_EQ(std::string::npos, Console().find("ERROR: Shader "));
}

// The same refusal seen through a Shader object, which ends up with the shared default runtime
// shader instead of none.
TEST_F(RuntimeShaderTests, AShaderWithoutUsableSubShadersTakesTheDefaultRuntimeShaderWithItsWarning)
{
    struct Case
    {
        bool disableMessage;
        const char* console;
    };
    // The whole console text is compared. The error ends without a newline, so the warning follows
    // it directly; the flag drops the error but keeps the warning.
    const Case cases[] = {
        {false, "ERROR: Shader Shader is not supported on this GPU (none of subshaders/fallbacks are suitable)WARNING: Shader Unsupported: 'Test/None' - Setting to default shader.\n"},
        {true, "WARNING: Shader Unsupported: 'Test/None' - Setting to default shader.\n"},
    };
    for (const Case& c : cases)
    {
        Console().clear();
        Shader* shader = CreateObjectOfType<Shader>();
        SerializedShader& parsed = *shader->GetParsedForm();
        parsed.m_Name = "Test/None";
        parsed.m_DisableNoSubshadersMessage = c.disableMessage;
        // No subshader at all, so no subshader's own message comes first.
        shader->OnDataRead();
        // The name in the parsed form reaches the object only through ParseIfNeeded, as the check
        // after parsing shows.
        EXPECT_STREQ("", shader->GetName());
        shader->ParseIfNeeded();
        EXPECT_EQ(c.console, Console());
        // Having a runtime shader is not proof of support: the default one is in place and
        // IsSupported is still false.
        EXPECT_FALSE(shader->IsSupported());
        EXPECT_EQ(Shader::GetDefaultRuntimeShader(), shader->GetShaderLabShader());
        EXPECT_STREQ("Test/None", shader->GetName());
        DestroySingleObject(shader);
    }
}

TEST_F(RuntimeShaderTests, AParsedFormWithoutANameKeepsTheShadersName)
{
    Shader* shader = CreateObjectOfType<Shader>();
    shader->SetName("Kept");
    // m_Name is left unset in the parsed form, so parsing must not overwrite the name given above.
    AddSubShader(*shader->GetParsedForm(), {"FORWARDBASE"});
    shader->OnDataRead();
    ASSERT_NE(nullptr, shader->ParseIfNeeded());
    EXPECT_TRUE(shader->IsSupported());
    EXPECT_STREQ("Kept", shader->GetName());
    DestroySingleObject(shader);
}

TEST_F(RuntimeShaderTests, RevalidationThatLeavesNoSubShaderEndsInTheDefaultRuntimeShaderAtOnce)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    const bool hadMinMax = caps.hasBlendMinMax;
    // Must be on before the first parse, or the shader would be refused at once and there would be
    // nothing to lose later.
    caps.hasBlendMinMax = true;
    Shader* shader = CreateObjectOfType<Shader>();
    SerializedShader& parsed = *shader->GetParsedForm();
    parsed.m_Name = "Test/Lost";
    AddSubShader(parsed, {"FORWARDBASE"});
    // Min/max blending, which the device loses below.
    parsed.m_SubShaders[0].m_Passes[0].m_State.rtBlend[0].blendOp = SerializedShaderFloatValue(3.0f);
    shader->OnDataRead();
    ASSERT_NE(nullptr, shader->ParseIfNeeded());
    ASSERT_TRUE(shader->IsSupported());

    caps.hasBlendMinMax = false;
    // Queuing and processing are separate steps; the checks below rely on ProcessQueuedShaders
    // having run.
    Shader::QueueForRevalidation(shader);
    Shader::ProcessQueuedShaders();
    caps.hasBlendMinMax = hadMinMax;
    EXPECT_FALSE(shader->IsSupported());
    EXPECT_EQ(Shader::GetDefaultRuntimeShader(), shader->GetShaderLabShader());
    DestroySingleObject(shader);
}

// C's chain must give the subshaders of C, B and A in that order, each shader's own ahead of its
// fallback's.
TEST_F(RuntimeShaderTests, FallbackChainsFlattenAndMissingFallbacksAreReported)
{
    // Shaders in the list, parsed on demand: C falls back to B, B to A.
    auto makeShader = [&](const char* name, const char* fallback, const char* lightMode) {
        Shader* shader = CreateObjectOfType<Shader>();
        SerializedShader& parsed = *shader->GetParsedForm();
        parsed.m_Name = name;
        parsed.m_FallbackName = fallback;
        AddSubShader(parsed, {lightMode});
        shader->OnDataRead();
        return shader;
    };
    // A names itself as its fallback. The count of three below shows that this ends the chain
    // instead of repeating A's subshader.
    Shader* a = makeShader("Test/A", "Test/A", "SHADOWCASTER");
    Shader* b = makeShader("Test/B", "Test/A", "FORWARDBASE");
    Shader* c = makeShader("Test/C", "Test/B", "VERTEX");
    Shader* lost = makeShader("Test/Lost", "Test/Nowhere", "VERTEX");
    // Not baked: names resolve through the shader name map.
    ScriptMapper* mapper = CreateObjectOfType<ScriptMapper>();
    SetGlobalManager(kScriptMapperSlot, mapper);
    for (Shader* shader : {a, b, c})
        mapper->AddShader(shader, EngineString(shader->GetParsedForm()->m_Name));
    // Only C is parsed explicitly; B and A are reached through their names, so all three had to be
    // registered first.
    RuntimeShader* runtime = c->ParseIfNeeded();
    ASSERT_NE(nullptr, runtime);
    ASSERT_EQ(3, runtime->GetSubShaderCount());
    EXPECT_EQ(kLightModeVertex, runtime->GetSubShader(0).GetPass(0)->GetLightMode());
    EXPECT_EQ(kLightModeForwardBase, runtime->GetSubShader(1).GetPass(0)->GetLightMode());
    EXPECT_EQ(kLightModeShadowCaster, runtime->GetSubShader(2).GetPass(0)->GetLightMode());
    // The shaders found were recorded as the shader's dependencies.
    EXPECT_EQ(1u, c->GetDependencies().size());
    // The mapper is taken away before the last shader is parsed. A fallback that cannot be found
    // costs only a console line; the shader keeps its own subshader.
    SetGlobalManager(kScriptMapperSlot, nullptr);
    RuntimeShader* alone = lost->ParseIfNeeded();
    ASSERT_NE(nullptr, alone);
    EXPECT_EQ(1, alone->GetSubShaderCount());
    EXPECT_NE(std::string::npos, Console().find("Shader 'Test/Lost': fallback shader 'Test/Nowhere' not found\n"));
}

TEST_F(RuntimeShaderTests, AUsePassBorrowsEveryPassOfThatNameOrDiscardsItsSubShader)
{
    Shader* used = CreateObjectOfType<Shader>();
    used->GetParsedForm()->m_Name = "Legacy/Foo";
    // Pass names repeat on purpose: a use of BASE must borrow both passes, not just the first.
    // LATER sits in a second subshader to test how far the search goes.
    AddSubShader(*used->GetParsedForm(), {"BASE", "BASE", "OTHER"});
    AddSubShader(*used->GetParsedForm(), {"LATER"});
    used->OnDataRead();
    ScriptMapper* mapper = CreateObjectOfType<ScriptMapper>();
    SetGlobalManager(kScriptMapperSlot, mapper);
    mapper->AddShader(used, EngineString("Legacy/Foo"));
    struct Case
    {
        const char* useName;
        int borrowed;
    };
    // The text after the last slash is the pass and the rest is the shader: "Legacy/Foo/BASE" is
    // pass BASE of Legacy/Foo. LATER exists but only in the second subshader, so nothing is
    // borrowed. The other zero rows have an empty shader name, no slash, or an unknown shader.
    const Case cases[] = {
        {"Legacy/Foo/BASE", 2},
        {"Legacy/Foo/OTHER", 1},
        {"Legacy/Foo/LATER", 0},
        {"/BASE", 0},
        {"BASE", 0},
        {"Legacy/Missing/BASE", 0},
    };
    for (const Case& c : cases)
    {
        SerializedShader parsed;
        parsed.m_Name = "Test/User";
        parsed.m_SubShaders.emplace_back();
        SerializedPass usePass;
        usePass.m_Type = kPassTypeUse;
        usePass.m_UseName = c.useName;
        parsed.m_SubShaders.back().m_Passes.push_back(std::move(usePass));
        // An ordinary second subshader survives in every row, so the count tells the outcomes
        // apart: 2 when the use pass resolved, 1 when its subshader was discarded.
        AddSubShader(parsed, {"FORWARDBASE"});
        dynamic_array<PPtr<Shader>> list(kMemTempAlloc);
        // List mode 0, unlike most builds here, so that the used shader is found through the
        // script mapper.
        RuntimeShader* shader = CreateRuntimeShader(parsed, list, 0, nullptr);
        ASSERT_NE(nullptr, shader) << c.useName;
        ASSERT_EQ(c.borrowed > 0 ? 2 : 1, shader->GetSubShaderCount()) << c.useName;
        if (c.borrowed > 0)
        {
            const SubShader& source = used->GetShaderLabShader()->GetSubShader(0);
            // Two borrowed passes must be source passes 0 and 1, the BASE pair; a single one must
            // be source pass 2, OTHER. Comparing pointers shows they are the same objects.
            ASSERT_EQ(c.borrowed, shader->GetSubShader(0).GetPassCount()) << c.useName;
            // Shared, not copied.
            for (int i = 0; i < c.borrowed; ++i)
                EXPECT_EQ(source.GetPass(c.borrowed == 2 ? i : 2), shader->GetSubShader(0).GetPass(i)) << c.useName;
        }
        // Passes are reference counted, so deleting the borrower leaves the used shader's passes
        // alive for the next row.
        delete shader;
    }
    SetGlobalManager(kScriptMapperSlot, nullptr);
}

TEST_F(RuntimeShaderTests, EachPathTakesTheFirstUsableSubShaderNotLaterThanACheaperPathsChoice)
{
    GetGraphicsCaps().hasDeferredShading = true;
    struct Case
    {
        std::vector<std::vector<const char*>> subShaders;
        std::vector<int> lods;
        int maximumLOD;
        // Expected subshader indices; -1 means the path found none.
        int vertexPath, forwardPath, deferredPath, active;
    };
    // Row 1: only subshader 1 has a vertex pass, while forward takes 0. Row 2: deferred exists at
    // 1, but forward already chose 0, so deferred gets -1. Row 3: deferred at 0 comes before
    // forward at 1, so both stand. Row 4: LOD 300 exceeds the limit of 200, which leaves subshader
    // 1 for the vertex path and as the active one. Row 5: 300 and 250 both exceed it, so no path
    // has a choice and the active index is 0.
    const Case cases[] = {
        {{{"FORWARDBASE"}, {"VERTEX", "FORWARDBASE"}}, {0, 0}, -1, 1, 0, -1, 0},
        {{{"FORWARDBASE"}, {"DEFERRED"}}, {0, 0}, -1, -1, 0, -1, 0},
        {{{"DEFERRED"}, {"FORWARDBASE"}}, {0, 0}, -1, -1, 1, 0, 0},
        {{{"FORWARDBASE"}, {"VERTEX"}}, {300, 100}, 200, 1, -1, -1, 1},
        {{{"FORWARDBASE"}, {"VERTEX"}}, {300, 250}, 200, -1, -1, -1, 0},
    };
    for (const Case& c : cases)
    {
        SerializedShader parsed;
        parsed.m_Name = "Test/Paths";
        for (size_t i = 0; i < c.subShaders.size(); ++i)
        {
            AddSubShader(parsed, c.subShaders[i]);
            parsed.m_SubShaders.back().m_LOD = c.lods[i];
        }
        dynamic_array<PPtr<Shader>> list(kMemTempAlloc);
        RuntimeShader* shader = CreateRuntimeShader(parsed, list, 1, nullptr);
        ASSERT_NE(nullptr, shader);
        // Set before PostLoad, which chooses the subshaders under this limit. With -1 nothing is
        // excluded.
        shader->SetMaximumLOD(c.maximumLOD);
        shader->PostLoad(nullptr);
        const std::string label = std::string(c.subShaders[0][0]) + " lod " + std::to_string(c.maximumLOD);
        EXPECT_EQ(c.vertexPath, shader->GetPathSubShader(0)) << label;
        EXPECT_EQ(c.forwardPath, shader->GetPathSubShader(2)) << label;
        EXPECT_EQ(c.deferredPath, shader->GetPathSubShader(4)) << label;
        EXPECT_EQ(c.active, shader->GetActiveSubShaderIndex()) << label;
        delete shader;
    }
}

TEST_F(RuntimeShaderTests, ADamagedProgramChunkIsReportedAndTheShaderFallsBack)
{
    Shader* shader = CreateObjectOfType<Shader>();
    SerializedShader& parsed = *shader->GetParsedForm();
    parsed.m_Name = "Test/Damaged";
    AddSubShader(parsed, {""});
    // Index 0 points both stages at an entry the empty blob does not have.
    for (int stage = kProgramStageVertex; stage <= kProgramStageFragment; ++stage)
        parsed.m_SubShaders[0].m_Passes[0].programs[stage].m_SubPrograms[0].m_BlobIndex = 0;
    shader->OnDataRead();
    // Capturing starts just before the parse, so the first message belongs to it.
    ScopedLogCapture capture;
    shader->ParseIfNeeded();
    // The blob is empty: every variant reports the missing data, then runs without code.
    ASSERT_FALSE(capture.Messages().empty());
    EXPECT_EQ("Failed to find expected binary shader data in 'Test/Damaged'.", capture.Messages()[0]);
    // Missing program data is logged but does not make the shader unsupported.
    EXPECT_TRUE(shader->IsSupported());
}
}

namespace
{
// Post-load notes each subshader's forward-pass facts and each pass's flags; a subshader meant
// for another render pipeline is passed over; texture defaults keep their declared dimension and
// default texture name.
TEST_F(RuntimeShaderTests, PostLoadRecordsForwardPassFactsPassFlagsAndTextureDefinitions)
{
    SerializedShader parsed;
    parsed.m_Name = "Test/Forward";
    SerializedProperty texture;
    texture.m_Name = "_VolumeTex";
    texture.m_Type = kPropertyTexture;
    texture.m_DefTexture.m_TexDim = kTexDim3D;
    texture.m_DefTexture.m_DefaultName = "_DefaultVolume";
    parsed.m_PropInfo.m_Props.push_back(texture);
    AddSubShader(parsed, {"FORWARDBASE"});
    // Passed over but not removed: it keeps index 0, so the subshaders checked below are 1 and 2
    // and the active one is 1.
    parsed.m_SubShaders.back().m_Tags.tags[kTagRenderPipeline] = GetShaderTagID("OtherPipeline");
    AddSubShader(parsed, {"FORWARDBASE", "FORWARDADD"});
    // The tags go on different passes: OnlyDirectional on the forward base, shadow support on the
    // forward add. The subshader's facts are gathered from both.
    parsed.m_SubShaders.back().m_Passes[0].m_State.m_Tags.tags[kTagPassFlags] = GetShaderTagID("OnlyDirectional");
    parsed.m_SubShaders.back().m_Passes[1].m_State.m_Tags.tags[kTagShadowSupport] = GetShaderTagID("true");
    AddSubShader(parsed, {"FORWARDBASE"});
    parsed.m_SubShaders.back().m_Passes[0].m_State.m_Tags.tags[kTagRequireOptions] = GetShaderTagID("SoftVegetation");
    dynamic_array<PPtr<Shader>> list(kMemTempAlloc);
    RuntimeShader* shader = CreateRuntimeShader(parsed, list, 1, nullptr);
    ASSERT_NE(nullptr, shader);
    shader->PostLoad(nullptr);
    EXPECT_EQ(1, shader->GetActiveSubShaderIndex());

    const SubShader& forward = shader->GetSubShader(1);
    EXPECT_TRUE(forward.HasForwardAddPass());
    EXPECT_TRUE(forward.IsForwardBaseOnlyDirectional());
    EXPECT_TRUE(forward.HasForwardAddShadows());
    EXPECT_EQ(Pass::kFlagOnlyDirectional, forward.GetPass(0)->GetPassFlags());
    // This subshader is not the active one, yet its pass flags are filled in as well.
    const SubShader& plain = shader->GetSubShader(2);
    EXPECT_FALSE(plain.HasForwardAddPass());
    EXPECT_FALSE(plain.IsForwardBaseOnlyDirectional());
    EXPECT_FALSE(plain.HasForwardAddShadows());
    EXPECT_EQ(Pass::kFlagSoftVegetation, plain.GetPass(0)->GetPassFlags());

    // Looked up by property ID, since the sheet is keyed by ID and not by text.
    const ShaderPropertySheet::TextureBindingRecord* definition = shader->GetDefaultProperties().GetTexture(GetPropertyID("_VolumeTex"));
    ASSERT_NE(nullptr, definition);
    EXPECT_EQ(kTexDim3D, definition->expectedDimension);
    EXPECT_EQ(GetPropertyID("_DefaultVolume"), definition->defaultNameID);
    delete shader;
}
}
