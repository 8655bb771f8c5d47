#include "Scripts/Engine/layout/CoroutineTween.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Nubo/NuboTesting.h"
#include "Scripts/Engine/layout/UIGenerics.h"
#include "Scripts/Engine/layout/UIVertex.h"

#include <cstddef>
#include <vector>

namespace
{
using ZizavEngine::Color;
using ZizavEngine::UI::TweenRunner;
using ZizavEngine::UI::CoroutineTween::ColorTween;
using ZizavEngine::UI::CoroutineTween::ColorTweenChannels;
using ZizavEngine::UI::CoroutineTween::FloatTween;

std::vector<Color>& Colors()
{
    static std::vector<Color> colors;
    return colors;
}
std::vector<float>& Floats()
{
    static std::vector<float> floats;
    return floats;
}
void OnColor(Color value) { Colors().push_back(value); }
void OnFloat(float value) { Floats().push_back(value); }
void OnFloatTwice(float value) { Floats().push_back(value * 2.0f); }

void ExpectColor(const Color& actual, const Color& expected)
{
    EXPECT_FLOAT_EQ(actual.r, expected.r);
    EXPECT_FLOAT_EQ(actual.g, expected.g);
    EXPECT_FLOAT_EQ(actual.b, expected.b);
    EXPECT_FLOAT_EQ(actual.a, expected.a);
}

class CoroutineTweenTests : public NuboTest
{
protected:
    void SetUp() override
    {
        NuboTest::SetUp();
        gameObject = &MakeObject("Fader");
        container = static_cast<ZizavEngine::NuboBehaviour*>(AddScript(*gameObject, MakeScript("Walker")).GetInstance());
        for (int i = 0; i < 3; ++i)
            Frame(0.05);
        Colors().clear();
        Floats().clear();
    }

    static ColorTween MakeColorTween(ColorTweenChannels mode)
    {
        ColorTween tween {};
        tween.set_startColor(Color {0.0f, 0.2f, 0.4f, 1.0f});
        tween.set_targetColor(Color {1.0f, 0.6f, 0.0f, 0.0f});
        tween.set_channels(mode);
        tween.set_duration(1.0f);
        tween.AddTargetListener(ZizavEngine::Events::ZizavAction<Color>::Bind<&OnColor>());
        return tween;
    }

    GameObject* gameObject = nullptr;
    ZizavEngine::NuboBehaviour* container = nullptr;
};

TEST_F(CoroutineTweenTests, AColourTweenSendsTheChannelsOfItsModeAndClampsTheProgress)
{
    struct Case
    {
        ColorTweenChannels mode;
        float progress;
        Color expected;
    };
    const Case cases[] = {
        {ColorTweenChannels::All, 0.5f, {0.5f, 0.4f, 0.2f, 0.5f}},
        {ColorTweenChannels::RGB, 0.5f, {0.5f, 0.4f, 0.2f, 1.0f}},
        {ColorTweenChannels::Alpha, 0.5f, {0.0f, 0.2f, 0.4f, 0.5f}},
        {ColorTweenChannels::All, 2.0f, {1.0f, 0.6f, 0.0f, 0.0f}},
        {ColorTweenChannels::All, -1.0f, {0.0f, 0.2f, 0.4f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.mode));
        SCOPED_TRACE(c.progress);
        Colors().clear();
        MakeColorTween(c.mode).TweenValue(c.progress);
        ASSERT_EQ(Colors().size(), 1u);
        ExpectColor(Colors()[0], c.expected);
    }
}

TEST_F(CoroutineTweenTests, ATweenWithoutListenersSendsNothingAndEveryListenerGetsEachValue)
{
    FloatTween bare {};
    bare.set_startValue(1.0f);
    bare.set_targetValue(3.0f);
    EXPECT_FALSE(bare.ValidTarget());
    bare.TweenValue(0.5f);
    EXPECT_TRUE(Floats().empty());

    bare.AddTargetListener(ZizavEngine::Events::ZizavAction<float>::Bind<&OnFloat>());
    bare.AddTargetListener(ZizavEngine::Events::ZizavAction<float>::Bind<&OnFloatTwice>());
    EXPECT_TRUE(bare.ValidTarget());
    bare.TweenValue(0.25f);
    EXPECT_EQ(Floats(), (std::vector<float> {1.5f, 3.0f}));
}

TEST_F(CoroutineTweenTests, TheRunnerFadesAFloatOverTheFramesToItsTarget)
{
    auto* runner = plat::do2rur::New<TweenRunner<FloatTween>>();
    runner->SetHost(container);
    FloatTween fade {};
    fade.set_startValue(0.0f);
    fade.set_targetValue(10.0f);
    fade.set_duration(1.0f);
    fade.AddTargetListener(ZizavEngine::Events::ZizavAction<float>::Bind<&OnFloat>());
    Frame(0.25);
    runner->StartTween(fade);
    for (int i = 0; i < 6; ++i)
        Frame(0.25);
    const std::vector<float> expected {2.5f, 5.0f, 7.5f, 10.0f, 10.0f};
    ASSERT_EQ(Floats().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(Floats()[i], expected[i], 1e-4f) << i;
}

TEST_F(CoroutineTweenTests, TheRunnerCrossFadesAColourAndAnInactiveHostJumpsToTheEnd)
{
    auto* runner = plat::do2rur::New<TweenRunner<ColorTween>>();
    runner->SetHost(container);
    Frame(0.25);
    runner->StartTween(MakeColorTween(ColorTweenChannels::All));
    for (int i = 0; i < 6; ++i)
        Frame(0.25);
    ASSERT_EQ(Colors().size(), 5u);
    ExpectColor(Colors()[0], Color {0.25f, 0.3f, 0.3f, 0.75f});
    ExpectColor(Colors().back(), Color {1.0f, 0.6f, 0.0f, 0.0f});

    Colors().clear();
    gameObject->SetActive(false);
    runner->StartTween(MakeColorTween(ColorTweenChannels::RGB));
    ASSERT_EQ(Colors().size(), 1u);
    ExpectColor(Colors()[0], Color {1.0f, 0.6f, 0.0f, 1.0f});
}

TEST_F(CoroutineTweenTests, TheVertexRecordHasItsDefaultsAndItsListPoolHandsBackClearedLists)
{
    const ZizavEngine::UIVertex vertex = ZizavEngine::UIVertex::simpleVert();
    EXPECT_EQ(vertex.normal.z, -1.0f);
    EXPECT_EQ(vertex.color.r, 255);
    EXPECT_EQ(vertex.color.a, 255);
    EXPECT_EQ(vertex.tangent.x, 1.0f);
    EXPECT_EQ(vertex.tangent.w, -1.0f);
    EXPECT_EQ(vertex.uv3.y, 0.0f);
    Do2rurClass* klass = ZizavEngine::UIVertex::StaticClass();
    EXPECT_EQ(do2rur_class_value_size(klass), 76);
    EXPECT_EQ(do2rur_field_get_offset(do2rur_class_get_field_from_name(klass, "color")) - do2rur_field_get_offset(do2rur_class_get_field_from_name(klass, "position")), 24);
    EXPECT_EQ(do2rur_field_get_offset(do2rur_class_get_field_from_name(klass, "tangent")) - do2rur_field_get_offset(do2rur_class_get_field_from_name(klass, "position")), 60);

    using Pool = ZizavEngine::UI::ListPool<ZizavEngine::UIVertex>;
    auto* list = Pool::Get();
    list->Add(vertex);
    list->Add(vertex);
    Pool::Release(list);
    auto* again = Pool::Get();
    EXPECT_EQ(again, list);
    EXPECT_EQ(again->Count(), 0);
    Pool::Release(again);
}
}
