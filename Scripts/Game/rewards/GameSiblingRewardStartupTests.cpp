// The sibling-app reward on the player, in the first level of the default data set: the reward
// query's answer reaches a script object and waits in the progress store, the data set's
// reward shows the kind's icon and the amount, and claiming pays the kind's counter once and
// plays the burst before the reward goes.
#include "Scripts/Game/testing/MachineTesting.h"

#include "Content/Manifest/services/SiblingReward.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Scripting/NativeMessageQueue.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/rewards/SiblingAppReward.h"

#include <string>

namespace game_sibling_reward_startup_tests
{
using namespace MachineTesting;

namespace
{
// Hears the reward query's answer and hands it to the reward's parser.
class SiblingRewardProbe : public ZizavEngine::NuboBehaviour
{
    // The class, its field and its method are declared through these macros so that the script
    // runtime knows them, as the answer is delivered to a method given by name, not through a C++
    // call.
    DO2RUR_CLASS(SiblingRewardProbe, ZizavEngine::NuboBehaviour)
public:
    // Tells an answer that never came (0) from one that came once (1), which the pending values
    // alone can't show.
    DO2RUR_FIELD(Public, std::int32_t, answers)
    void OnSiblingReward(System::String* text)
    {
        // Counted before parsing, so an answer the parser turns down still counts as heard.
        ++answers;
        Cobblecart::SiblingAppReward::ParseReward(text);
    }
    // This name has to match the string the tests hand to RequestReward.
    DO2RUR_METHOD(OnSiblingReward)
    DO2RUR_END
};
}
DO2RUR_DEFINE(SiblingRewardProbe, "CobblecartTests.dll", "", "SiblingRewardProbe")

namespace
{
// Handed to BootSuite below, which makes the probe known before a test adds it to an object. The
// assembly name is the same one the probe's definition gives.
DO2RUR_ASSEMBLY(RegisterSiblingRewardTestScripts, "CobblecartTests.dll")
{
    a.Reg<SiblingRewardProbe>();
}

namespace Sibling = Manifest::SiblingReward;
using Cobblecart::GetComponentOf;
using Cobblecart::IsAlive;
using Cobblecart::SiblingAppReward;
using RewardObject = ZizavEngine::GameObject;

System::String* S(const char* text)
{
    return System::String::New(text);
}

// The sibling app's answer as the plug-in sends it.
std::string s_Answer;
// Stands in for the plug-in's query once SetQuery installs it. It only queues the message, so the
// answer arrives while later frames run and not inside RequestReward. The text is read from
// s_Answer at the call, so a test sets s_Answer before it asks.
void AnswerQuery(const char* objectName, const char* methodName)
{
    QueueNativeSendMessage(objectName, methodName, s_Answer.c_str());
}

// Removes both halves of a waiting reward, after which the kind and the amount each read as -1.
void ClearPending()
{
    Cobblecart::GameProgress::DeleteKey(Sibling::kKindKey);
    Cobblecart::GameProgress::DeleteKey(Sibling::kAmountKey);
}

class GameSiblingRewardStartup : public MachineStartup
{
protected:
    // Runs once for the whole suite, so the tests share one booted program and its progress. That
    // is why each test clears the pending reward before and after itself.
    static void SetUpTestSuite() { BootSuite(&RegisterSiblingRewardTestScripts); }
    void SetUp() override
    {
        ASSERT_NE(nullptr, Build({{0, 0, PartTypes::kFrameBox}}));
        ClearPending();
    }
    void TearDown() override
    {
        // The query is static and would outlive the test; the next test may count on none being
        // installed.
        SiblingAppReward::SetQuery(nullptr);
        ClearPending();
    }
    // A copy of the data set's reward; it shows itself on its next frame.
    SiblingAppReward* Show()
    {
        // Stays null if the step fails before the copy is made, so callers check the result before
        // using it.
        SiblingAppReward* reward = nullptr;
        // EXPECT and not ASSERT, as a fatal assertion can't be used in a function that returns a
        // value.
        EXPECT_TRUE(s_Harness->Step([&] {
            auto* prefab = plat::do2rur::As<RewardObject>(ZizavEngine::Resources::Load(S(Sibling::kResource)));
            reward = GetComponentOf<SiblingAppReward>(plat::do2rur::As<RewardObject>(ZizavEngine::Object::Instantiate(prefab)));
        }));
        // Runs the frame in which the reward reads what is pending. SetPending or an accepted
        // answer has to come before Show, since a reward that finds nothing waiting removes
        // itself.
        EXPECT_TRUE(s_Harness->Frames(1));
        return reward;
    }
    // A mesh without text reads as an empty string, so the comparison fails plainly instead of
    // following a null pointer. The mesh itself must not be null.
    static std::string TextOf(ZizavEngine::TextMesh* mesh) { return mesh->get_text() != nullptr ? mesh->get_text()->ToUtf8() : std::string(); }
};
}

TEST_F(GameSiblingRewardStartup, OnlyAKindFromZeroToFourAndAnAmountMakeAPendingReward)
{
    // Rows with -1, -1 are answers that must be turned down whole: "2,x" has a good kind, yet not
    // even the kind may be stored.
    const struct
    {
        const char* text;
        std::int32_t kind, amount;
    } cases[] = {
        {"2,150", 2, 150},
        {"4,0", 4, 0},
        {"1,2,3", -1, -1},
        {"3,", -1, -1},
        {",5", -1, -1},
        {"7,5", -1, -1},
        {"-1,5", -1, -1},
        {"a,5", -1, -1},
        {"2,x", -1, -1},
        {"25", -1, -1},
    };
    for (const auto& c : cases)
    {
        // Without this, "1,2,3" would still read the 4 and 0 left by the accepted row before it.
        ClearPending();
        SiblingAppReward::ParseReward(S(c.text));
        EXPECT_EQ(c.kind, SiblingAppReward::GetPendingKind()) << c.text;
        EXPECT_EQ(c.amount, SiblingAppReward::GetPendingAmount()) << c.text;
    }
    // A bad answer leaves a reward already waiting as it was.
    SiblingAppReward::SetPending(1, 30);
    // Kind 9 lies outside 0 to 4, so nothing is written and 1 and 30 stay.
    SiblingAppReward::ParseReward(S("9,9"));
    EXPECT_EQ(1, SiblingAppReward::GetPendingKind());
    EXPECT_EQ(30, SiblingAppReward::GetPendingAmount());
    EXPECT_TRUE(SiblingAppReward::HasPending());
}

TEST_F(GameSiblingRewardStartup, TheQuerysAnswerIsShownAndClaimingPaysItsCounterOnceWithTheBurst)
{
    // No query installed: asking does nothing.
    RewardObject* listener = nullptr;
    SiblingRewardProbe* probe = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        listener = plat::do2rur::New<RewardObject>(S("TestSiblingRewardListener"));
        probe = Cobblecart::AddComponentTo<SiblingRewardProbe>(listener);
        SiblingAppReward::RequestReward(listener, S("OnSiblingReward"));
    }));
    // The same wait as for the real answer below, so a count of 0 means none was sent and not that
    // it was late.
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(0, probe->answers);

    // The sibling app left 150 of kind 2: the answer comes back on the main thread.
    s_Answer = "2,150";
    SiblingAppReward::SetQuery(&AnswerQuery);
    ASSERT_TRUE(s_Harness->Step([&] { SiblingAppReward::RequestReward(listener, S("OnSiblingReward")); }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(1, probe->answers);
    // Fatal, because the icon, text and payment checks below all rest on 150 of kind 2 waiting.
    ASSERT_EQ(2, SiblingAppReward::GetPendingKind());
    ASSERT_EQ(150, SiblingAppReward::GetPendingAmount());

    SiblingAppReward* reward = Show();
    ASSERT_NE(nullptr, reward);
    for (std::int32_t kind = 0; kind < Sibling::kKindCount; ++kind)
        EXPECT_EQ(kind == 2, (*reward->kindIcons)[kind]->get_enabled()) << kind;
    EXPECT_EQ("x150", TextOf(reward->amountText));

    // Read before the claim and compared by difference, since the counters may already hold
    // something.
    const std::int32_t counterB = Cobblecart::GameProgress::GetCounterB();
    const std::int32_t counterA = Cobblecart::GameProgress::GetCounterA();
    ZizavEngine::Transform* burst = reward->get_transform()->Find(S(Sibling::kCelebration));
    auto* thanks = GetComponentOf<ZizavEngine::TextMesh>(burst->Find(S(Sibling::kCelebrationText))->get_gameObject());
    auto* clip = GetComponentOf<ZizavEngine::Animation>(burst->get_gameObject());
    // Taken while the reward is alive, so its end can be watched after the burst.
    RewardObject* shown = reward->get_gameObject();
    ASSERT_TRUE(s_Harness->Step([&] { SiblingAppReward::ClaimPending(reward); }));
    EXPECT_EQ(counterB + 150, Cobblecart::GameProgress::GetCounterB());
    EXPECT_EQ(counterA, Cobblecart::GameProgress::GetCounterA());
    // The store is emptied by the claim itself, while the burst is still playing, so payment
    // doesn't wait for the animation.
    EXPECT_FALSE(SiblingAppReward::HasPending());
    EXPECT_EQ(-1, SiblingAppReward::GetPendingKind());
    EXPECT_TRUE(reward->celebrating);
    EXPECT_EQ("Thanks for playing!", TextOf(thanks));
    EXPECT_TRUE(clip->IsPlaying(S(Sibling::kClip)));
    // The burst plays out, then the reward goes.
    for (int frame = 0; frame < 200 && IsAlive(shown); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    // The loop gives up after 200 frames, so a burst that never ends fails here instead of hanging
    // the run.
    EXPECT_FALSE(IsAlive(shown));
    // A second claim finds nothing to pay.
    ASSERT_TRUE(s_Harness->Step([&] { SiblingAppReward::ClaimPending(nullptr); }));
    // Still 150 above the start, not 300.
    EXPECT_EQ(counterB + 150, Cobblecart::GameProgress::GetCounterB());
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(listener); }));
}

TEST_F(GameSiblingRewardStartup, AnAmountOfNothingShowsButPaysNothingKindZeroPaysTheThirdCounterAndNoneShowsNothing)
{
    // Nothing waits: the reward takes itself away.
    RewardObject* noneObject = nullptr;
    // Made by hand and not through Show, because the object itself is needed to see that it has
    // gone.
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* prefab = plat::do2rur::As<RewardObject>(ZizavEngine::Resources::Load(S(Sibling::kResource)));
        noneObject = plat::do2rur::As<RewardObject>(ZizavEngine::Object::Instantiate(prefab));
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(IsAlive(noneObject));

    SiblingAppReward::SetPending(1, 0);
    SiblingAppReward* empty = Show();
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ("x0", TextOf(empty->amountText));
    const std::int32_t counterA = Cobblecart::GameProgress::GetCounterA();
    ASSERT_TRUE(s_Harness->Step([&] { SiblingAppReward::ClaimPending(empty); }));
    EXPECT_EQ(counterA, Cobblecart::GameProgress::GetCounterA());
    // A claim of 0 still uses up the pending reward, though it starts no burst.
    EXPECT_FALSE(SiblingAppReward::HasPending());
    EXPECT_FALSE(empty->celebrating);

    SiblingAppReward::SetPending(0, 12);
    const std::int32_t counterC = Cobblecart::GameProgress::GetCounterC();
    // The claim pays what waits in the store, not what the reward showed: this one was shown for
    // kind 1 with "x0", and now pays 12 of kind 0.
    ASSERT_TRUE(s_Harness->Step([&] { SiblingAppReward::ClaimPending(empty); }));
    EXPECT_EQ(counterC + 12, Cobblecart::GameProgress::GetCounterC());
    // Read before the first claim, so this covers both claims.
    EXPECT_EQ(counterA, Cobblecart::GameProgress::GetCounterA());
    RewardObject* emptyObject = empty->get_gameObject();
    for (int frame = 0; frame < 200 && IsAlive(emptyObject); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(IsAlive(emptyObject));
}
}
