// The timed offer dialog on the player and the default data set: its countdown's text, and the
// dialog that stops the game, counts the day's offer down and, once it ran out, keeps open on
// Escape. Runs in a process of its own.
#include "Scripts/Game/testing/GameRewardsTesting.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/testing/NotificationTesting.h"

#include <algorithm>
#include <functional>
#include <cmath>

#include "Scripts/Game/dialogs/TimedOfferDialog.h"
#include "Scripts/Game/clocks/OfferClock.h"
#include "Content/Manifest/menus/SmallBehaviours.h"
#include "Content/Manifest/levels/StandardMode.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Game/testing/EpisodeSuiteTesting.h"
#include "Scripts/Game/testing/SolutionTesting.h"

namespace game_timed_offer_startup_tests
{
namespace
{
using namespace rewards_testing;

// The reward boxes' booted player: the dialog is made of plain objects over its main menu.
class GameTimedOfferStartup : public GameRewardsStartup
{
};

TEST_F(GameTimedOfferStartup, TheOfferCountdownReadsWholeHoursMinutesAndSeconds)
{
    const struct
    {
        std::int32_t seconds;
        const char* text;
    } cases[] = {{0, "0:00:00"}, {59, "0:00:59"}, {3661, "1:01:01"}, {90000, "25:00:00"}, {-5, "0:00:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(c.text, Cobblecart::TimedOfferDialog::FormatRemaining(c.seconds)) << c.seconds;
}

int s_OfferConfirms = 0;
int s_OfferCloses = 0;
void CountOfferConfirm()
{
    ++s_OfferConfirms;
}
void CountOfferClose()
{
    ++s_OfferCloses;
}

TEST_F(GameTimedOfferStartup, ATimedOfferStopsTheGameCountsDownItsOfferAndOnceItRanOutEscapeNoLongerClosesIt)
{
    namespace Names = Manifest::SmallBehaviours;
    namespace Keys = Manifest::StandardMode;
    constexpr std::int32_t kNow = 1'700'000'000;
    Cobblecart::ServerClock* clock = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { clock = Cobblecart::GenericSingleton<Cobblecart::ServerClock>::GetInstance(); }));
    ASSERT_NE(nullptr, clock);
    for (int frame = 0; frame < 40 && clock->GetElapsed() < 1; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1, 0.25));
    s_OfferConfirms = s_OfferCloses = 0;
    const auto open = [&](bool offerRunning) {
        Cobblecart::TimedOfferDialog* made = nullptr;
        EXPECT_TRUE(s_Harness->Step([&] {
            clock->OnServerTime(kNow);
            Cobblecart::GameDataTable::Clear();
            // Three seconds of the day's offer left.
            if (offerRunning)
                Cobblecart::GameProgress::SetInt(Keys::kOfferStartKey, kNow - Cobblecart::OfferClock::GetDurationSeconds() + 3);
            else
                Cobblecart::GameProgress::DeleteKey(Keys::kOfferStartKey);
            ZizavEngine::GameObject* object = NewObject("TimedOffer");
            object->SetActive(false);
            ZizavEngine::GameObject* text = NewObject("Text", object);
            Cobblecart::AddComponentTo<ZizavEngine::MeshRenderer>(text);
            Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(text);
            ZizavEngine::GameObject* countdown = NewObject("Countdown", object);
            Cobblecart::AddComponentTo<ZizavEngine::MeshRenderer>(countdown);
            Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(countdown);
            NewObject(Names::kOfferButtons, object);
            made = Cobblecart::AddComponentTo<Cobblecart::TimedOfferDialog>(object);
            made->textObject = text;
            made->countdownObject = countdown;
            made->add_OnConfirm(Cobblecart::TimedOfferDialog::Callback::Bind<&CountOfferConfirm>());
            made->add_OnClose(Cobblecart::TimedOfferDialog::Callback::Bind<&CountOfferClose>());
            object->SetActive(true);
            made->SetText(System::String::New("A day's deal"));
        }));
        EXPECT_TRUE(s_Harness->Frames(1, 0.25));
        return made;
    };
    const auto countdownRenderer = [](Cobblecart::TimedOfferDialog* dialog) { return Cobblecart::GetComponentOf<ZizavEngine::Renderer>(dialog->countdownObject); };
    const auto textOf = [](ZizavEngine::GameObject* object) { return Text(Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(object)->get_text()); };

    // A running offer: the game stops, the text is written on the next frame and the countdown
    // shows the offer clock's time left.
    Cobblecart::TimedOfferDialog* dialog = open(true);
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(16, dialog->textSize);
    EXPECT_FLOAT_EQ(0.0f, ZizavEngine::Time::get_timeScale());
    EXPECT_TRUE(dialog->get_IsCountdownShown());
    EXPECT_TRUE(countdownRenderer(dialog)->get_enabled());
    EXPECT_EQ("A day's deal", textOf(dialog->textObject));
    ASSERT_TRUE(s_Harness->Step([&] {
        const std::int32_t left = Cobblecart::OfferClock::GetRemainingSeconds();
        EXPECT_GT(left, 0);
        EXPECT_LE(left, 3);
        EXPECT_EQ(Cobblecart::TimedOfferDialog::FormatRemaining(left), textOf(dialog->countdownObject));
    }));
    EXPECT_FALSE(dialog->get_IsExpired());
    // Run out: the buttons and the countdown go, the text says so, and Escape keeps it open.
    ASSERT_TRUE(s_Harness->Frames(16, 0.25));
    EXPECT_TRUE(dialog->get_IsExpired());
    EXPECT_FALSE(dialog->get_transform()->Find(System::String::New(Names::kOfferButtons))->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(countdownRenderer(dialog)->get_enabled());
    // Broken for the language into lines of the dialog's text size.
    std::string ended = textOf(dialog->textObject);
    EXPECT_NE(std::string::npos, ended.find('\n'));
    for (size_t start = 0, end = 0; start <= ended.size(); start = end + 1)
    {
        end = std::min(ended.find('\n', start), ended.size());
        EXPECT_LE(end - start, 16u);
    }
    ended.erase(std::remove(ended.begin(), ended.end(), '\n'), ended.end());
    EXPECT_EQ(Names::kOfferExpiredText, ended);
    ASSERT_TRUE(PressKey(27));
    EXPECT_TRUE(dialog->get_gameObject()->get_activeSelf());
    EXPECT_EQ(0, s_OfferCloses);
    // Confirmed, it goes and the game runs again.
    ASSERT_TRUE(s_Harness->Step([&] { dialog->Confirm(); }));
    EXPECT_FALSE(dialog->get_gameObject()->get_activeSelf());
    EXPECT_EQ(1, s_OfferConfirms);
    EXPECT_FLOAT_EQ(1.0f, ZizavEngine::Time::get_timeScale());
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(dialog->get_gameObject()); }));

    // Without an offer there is no countdown, nothing runs out, and Escape closes it.
    dialog = open(false);
    ASSERT_NE(nullptr, dialog);
    EXPECT_FALSE(dialog->get_IsCountdownShown());
    EXPECT_FALSE(countdownRenderer(dialog)->get_enabled());
    ASSERT_TRUE(s_Harness->Frames(16, 0.25));
    EXPECT_FALSE(dialog->get_IsExpired());
    ASSERT_TRUE(PressKey(27));
    EXPECT_FALSE(dialog->get_gameObject()->get_activeSelf());
    EXPECT_EQ(1, s_OfferCloses);
    EXPECT_EQ(1, s_OfferConfirms);
    EXPECT_FLOAT_EQ(1.0f, ZizavEngine::Time::get_timeScale());
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(dialog->get_gameObject()); }));
}
}
}
