// The credits screen on the player and the default data set, opened from the main menu's settings:
// the credits lay their sections out in name order and rise at their constant speed, follow a
// drag and start over once they have run to their end; their version plates, privacy page and
// frame; Escape closes them; their named panel. Runs in a process of its own.
#include "Content/Manifest/menus/Credits.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/services/PrivacyWeb.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/credits/CreditsRoll.h"
#include "Scripts/Game/credits/CreditsSection.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/screens/FrameLayout.h"
#include "Scripts/Game/screens/TapToCollect.h"
#include "Scripts/Game/text/Localization.h"
#include "Scripts/Game/dialogs/NamedPanel.h"
#include "Scripts/Game/menus/TitleShine.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/PresentationTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace game_credits_startup_tests
{
namespace
{
using namespace PointerTesting;
using Cobblecart::IsAlive;
namespace Credits = Manifest::Credits;

// The presentation suites' booted player with the credits opened from its main menu.
class GameCreditsStartup : public presentation_testing::PresentationStartup
{
protected:
    // Searches the scene anew at each call and may return null, so the tests open the credits
    // first and check the result before they use it.
    static Cobblecart::CreditsRoll* Roll()
    {
        return plat::do2rur::As<Cobblecart::CreditsRoll>(ZizavEngine::Object::FindObjectOfType(Cobblecart::TypeOfClass<Cobblecart::CreditsRoll>()));
    }
    // Takes the player's way in: the settings button first, then the credits button behind it. The
    // two frames afterwards let the opened screen run its first updates. A stage that fails makes
    // the whole result false and skips the later ones, so callers assert on it.
    static bool OpenCredits()
    {
        if (!WaitForMenu(*s_Harness))
            return false;
        return s_Harness->Step([] {
            Menu()->OnMenuButton(Cobblecart::MainMenu::kOpenSettings, 0);
            Menu()->OnMenuButton(Cobblecart::MainMenu::kCredits, 0);
        }) && s_Harness->Frames(2);
    }
};

// Records each opening of the privacy page.
class RecordingPrivacyPage : public Cobblecart::PrivacyWeb
{
public:
    // One call's arguments, stored by value so that they can still be compared once the page has
    // been taken out of the services.
    struct Opening
    {
        std::string language;
        Parameters parameters;
    };
    std::vector<Opening> openings;

protected:
    // Only this last stage is replaced: whatever the base class does before it still runs, and the
    // call ends in the list instead of a real page.
    void OpenNative(const std::string& language, const Parameters& parameters) override { openings.push_back({language, parameters}); }
};

// Rebuilds the order of the sections from the heights of their titles and compares it with the
// manifest's list, which therefore has to be written in the expected order. The same pass over the
// text meshes picks up one long line to check how its objects are named.
TEST_F(GameCreditsStartup, TheCreditsLayTheirSectionsOutInNameOrderWithShadowedLines)
{
    ASSERT_TRUE(OpenCredits());
    Cobblecart::CreditsRoll* roll = Roll();
    ASSERT_NE(nullptr, roll);
    ASSERT_TRUE(roll->get_gameObject()->get_activeInHierarchy());
    std::vector<std::string> titles;
    std::vector<float> titleDepths;
    float titleSize = 0.0f;
    std::string shortened, shadowName;
    ASSERT_TRUE(s_Harness->Step([&] {
        // The last argument asks for inactive children too, so a text is found whether or not its
        // object is active at the moment.
        plat::do2rur::Array<ZizavEngine::Component*>* texts = roll->get_gameObject()->GetComponentsInChildren(Cobblecart::TypeOfClass<ZizavEngine::TextMesh>(), true);
        for (std::int32_t i = 0; i < texts->Length(); ++i)
        {
            auto* text = plat::do2rur::As<ZizavEngine::TextMesh>((*texts)[i]);
            const std::string name = Text(text->get_gameObject()->get_name());
            // A title is known by its shine component. The suffix test drops shadow copies, which
            // would otherwise enter a title twice, and blank titles are left out because they
            // cannot be matched with the manifest.
            if (Cobblecart::GetComponentOf<Cobblecart::TitleShine>(text->get_gameObject()) != nullptr && name.find(Credits::kShadowNameSuffix) == std::string::npos &&
                !Text(text->get_text()).empty())
            {
                titles.push_back(Text(text->get_text()));
                titleDepths.push_back(text->get_transform()->get_localPosition().y);
                titleSize = text->get_characterSize();
            }
            // This text has 21 characters, so its object carries a cut name. The line and its
            // shadow show the same text and differ only by the suffix, which is why the two
            // searches test the suffix in opposite ways.
            if (Text(text->get_text()) == "A physics puzzle game" && name.find(Credits::kShadowNameSuffix) == std::string::npos)
                shortened = name;
            if (Text(text->get_text()) == "A physics puzzle game" && name.find(Credits::kShadowNameSuffix) != std::string::npos)
                shadowName = name;
        }
    }));
    std::vector<std::string> expected;
    for (const Credits::Section& section : Credits::kSections)
        expected.push_back(section.title);
    std::vector<std::string> byDepth = titles;
    // The sections stack downwards in the order of their objects' names.
    std::vector<std::size_t> order(titles.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Indexes are sorted rather than titles, so each title stays paired with its height. A larger
    // y lies higher, hence the descending order: a title at 0 comes before one at -3.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return titleDepths[a] > titleDepths[b]; });
    for (std::size_t i = 0; i < order.size(); ++i)
        byDepth[i] = titles[order[i]];
    // Whole lists are compared, so a missing, extra or repeated title fails as surely as a wrong
    // order.
    EXPECT_EQ(expected, byDepth);
    EXPECT_FLOAT_EQ(Credits::kTitleCharacterSize, titleSize);
    // An eleven-character or longer text names its objects by its first nine characters.
    EXPECT_EQ("A physics", shortened);
    EXPECT_EQ(std::string("A physics") + Credits::kShadowNameSuffix, shadowName);
}

// The stages run on one roll and build on each other: free rise, drag, release, clipping to the
// frame and the wrap at the end. A stage moved elsewhere would start from another position or
// pointer state.
TEST_F(GameCreditsStartup, TheCreditsRiseAtTheirSpeedFollowADragAndStartOverAtTheirEnd)
{
    ASSERT_TRUE(OpenCredits());
    Cobblecart::CreditsRoll* roll = Roll();
    ASSERT_NE(nullptr, roll);
    // Frames have already passed since the credits opened, so the roll is put back to its start
    // before anything is measured.
    ASSERT_TRUE(s_Harness->Step([&] { roll->RestartRoll(); }));
    EXPECT_TRUE(roll->autoScroll);
    EXPECT_FLOAT_EQ(Credits::kEndSectionDepth + Cobblecart::CreditsRoll::kExtraLength, roll->endY);

    float y0 = 0, t0 = 0, y1 = 0, t1 = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        y0 = roll->get_transform()->get_localPosition().y;
        t0 = ZizavEngine::Time::get_time();
    }));
    // Forty frames are only a stretch to measure over. The expected rise comes from the game
    // clock, not from the frame count: at 1.5 units a second, 0.8 seconds must give 1.2 units,
    // within 0.05.
    ASSERT_TRUE(s_Harness->Frames(40));
    ASSERT_TRUE(s_Harness->Step([&] {
        y1 = roll->get_transform()->get_localPosition().y;
        t1 = ZizavEngine::Time::get_time();
    }));
    ASSERT_GT(t1, t0);
    EXPECT_NEAR(Cobblecart::CreditsRoll::kAutoSpeed * (t1 - t0), y1 - y0, 0.05f);

    // A finger on the roll stops it; moving it drags the roll by the world distance it moved.
    s_Pointer.position = ZizavEngine::Vector3 {kScreenWidth * 0.5f, kScreenHeight * 0.5f, 0.0f};
    // A new touch needs all three values together: pressed for its beginning, held for its
    // duration and a touch count of one.
    s_Pointer.pressed = true;
    s_Pointer.held = true;
    s_Pointer.touchCount = 1;
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(roll->autoScroll);
    float before = 0, after = 0;
    ZizavEngine::Vector3 from {}, to {};
    ASSERT_TRUE(s_Harness->Step([&] {
        before = roll->get_transform()->get_localPosition().y;
        // The pointer is turned into a world point by the same camera before and after the move,
        // so the expected distance holds whatever the scale between pixels and world units.
        from = Cobblecart::GuiManager::FindTaggedComponent()->ScreenToWorldPoint(Cobblecart::GuiManager::GetPointerInput()->position);
    }));
    // The pointer moves once and then rests for the remaining frames. The roll must follow by that
    // one distance; adding it again on each frame would overshoot the small tolerance.
    s_Pointer.position.y += 60.0f;
    ASSERT_TRUE(s_Harness->Frames(3));
    ASSERT_TRUE(s_Harness->Step([&] {
        after = roll->get_transform()->get_localPosition().y;
        to = Cobblecart::GuiManager::FindTaggedComponent()->ScreenToWorldPoint(Cobblecart::GuiManager::GetPointerInput()->position);
    }));
    // Makes sure that the move was an upward one in the world too, since two equal points would
    // let a roll that ignores the drag pass.
    ASSERT_GT(to.y, from.y);
    EXPECT_NEAR(to.y - from.y, after - before, 0.02f);
    EXPECT_GE(roll->get_SampleCount(), 1);
    // The end of the touch is the mirror of its start: released is set while held and the touch
    // count are cleared. Scrolling by itself must then resume.
    s_Pointer.released = true;
    s_Pointer.held = false;
    s_Pointer.touchCount = 0;
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(roll->autoScroll);

    // Only the lines wholly inside the frame are drawn; the rest of the roll waits unseen (the
    // first lines rise into the frame in their time).
    const auto anyDrawn = [&] {
        // One enabled renderer is enough for a yes; an absent list counts as nothing drawn.
        auto* texts = roll->get_gameObject()->GetComponentsInChildren(Cobblecart::TypeOfClass<ZizavEngine::TextMesh>(), true);
        for (std::int32_t i = 0; texts != nullptr && i < texts->Length(); ++i)
            if (Cobblecart::GetComponentOf<ZizavEngine::Renderer>(plat::do2rur::As<ZizavEngine::Component>((*texts)[i])->get_gameObject())->get_enabled())
                return true;
        return false;
    };
    // The wait is bounded: if no line ever appears the loop runs out, and the count of drawn lines
    // below reports it.
    for (int frame = 0; frame < 600 && !anyDrawn(); ++frame)
        ASSERT_TRUE(s_Harness->Frames(1, 0.1));
    {
        ZizavEngine::GameObject* frame = ZizavEngine::GameObject::Find(System::String::New(Credits::kFrame));
        ASSERT_TRUE(IsAlive(frame));
        const float middle = frame->get_transform()->get_position().y;
        // Half the full height of the frame. The roll's own limit lies a margin of 0.4 further in,
        // so this checks the outer bound and not the exact point at which a line is switched off.
        const float reach = Credits::kFrameHeight * 0.5f;
        auto* texts = roll->get_gameObject()->GetComponentsInChildren(Cobblecart::TypeOfClass<ZizavEngine::TextMesh>(), true);
        ASSERT_NE(nullptr, texts);
        int drawn = 0, hidden = 0;
        for (std::int32_t i = 0; i < texts->Length(); ++i)
        {
            auto* text = plat::do2rur::As<ZizavEngine::Component>((*texts)[i]);
            auto* renderer = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(text->get_gameObject());
            ASSERT_NE(nullptr, renderer);
            const ZizavEngine::Bounds bounds = renderer->get_bounds();
            // Hidden lines may lie anywhere, so only their number matters and their bounds are not
            // checked.
            if (!renderer->get_enabled())
            {
                ++hidden;
                continue;
            }
            ++drawn;
            // Both edges of a line are tested, not its centre. With the middle at 0 and a reach of
            // 5, a line centred at 4.8 with a half height of 0.3 ends at 5.1 and fails.
            EXPECT_GE(bounds.m_Center.y - bounds.m_Extents.y, middle - reach) << Text(text->get_gameObject()->get_name());
            EXPECT_LE(bounds.m_Center.y + bounds.m_Extents.y, middle + reach) << Text(text->get_gameObject()->get_name());
        }
        // Both counts must be above zero: with nothing drawn the bounds checks would never run,
        // and with nothing hidden the clipping would not have been exercised.
        EXPECT_GT(drawn, 0);
        EXPECT_GT(hidden, 0);
    }

    // Past its end the roll starts over from the top.
    ASSERT_TRUE(s_Harness->Step([&] { roll->JumpToEnd(); }));
    // The jump lands exactly on the end, which is still a valid position. The next frame's rise
    // carries the roll past it, and the result is the start height itself, with no leftover
    // movement added.
    EXPECT_FLOAT_EQ(roll->endY, roll->get_transform()->get_localPosition().y);
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FLOAT_EQ(Cobblecart::CreditsRoll::kStartY, roll->get_transform()->get_localPosition().y);
    ASSERT_TRUE(s_Harness->Step([&] { Menu()->OnMenuButton(Cobblecart::MainMenu::kClosePanel, 0); }));
}

// The roll starts with its first line just under the frame's window: it rises into view within a
// second instead of leaving the frame empty for seconds.
TEST_F(GameCreditsStartup, TheCreditsFirstLineRisesIntoTheFrameWithinASecondOfTheStart)
{
    ASSERT_TRUE(OpenCredits());
    Cobblecart::CreditsRoll* roll = Roll();
    ASSERT_NE(nullptr, roll);
    ASSERT_TRUE(s_Harness->Step([&] { roll->RestartRoll(); }));
    // The highest bottom edge begins far below any line, so the first one measured replaces it; if
    // there are no lines it stays there and the distance check fails.
    float lowest = 0.0f, highestBottom = -1e9f, start = 0.0f;
    int drawnAtStart = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* frame = ZizavEngine::GameObject::Find(System::String::New(Credits::kFrame));
        ASSERT_TRUE(IsAlive(frame));
        // The lowest height at which a line's bottom edge may lie and still be drawn. For a frame
        // 12 high centred on 0 this is -(6 - 0.4), or -5.6.
        lowest = frame->get_transform()->get_position().y - (Credits::kFrameHeight * 0.5f - Cobblecart::CreditsRoll::kFrameMargin);
        auto* texts = roll->get_gameObject()->GetComponentsInChildren(Cobblecart::TypeOfClass<ZizavEngine::TextMesh>(), true);
        for (std::int32_t i = 0; texts != nullptr && i < texts->Length(); ++i)
        {
            auto* renderer = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(plat::do2rur::As<ZizavEngine::Component>((*texts)[i])->get_gameObject());
            const ZizavEngine::Bounds bounds = renderer->get_bounds();
            // A line appears when its bottom edge clears the lower limit, so the highest bottom
            // edge belongs to the line that comes in first.
            highestBottom = std::max(highestBottom, bounds.m_Center.y - bounds.m_Extents.y);
            drawnAtStart += renderer->get_enabled() ? 1 : 0;
        }
        start = ZizavEngine::Time::get_time();
    }));
    // It rises in from under the window rather than showing up in the middle of it.
    EXPECT_EQ(0, drawnAtStart);
    EXPECT_LT(highestBottom, lowest);
    EXPECT_GT(highestBottom, lowest - Cobblecart::CreditsRoll::kAutoSpeed * 1.0f) << "the first line waits " << (lowest - highestBottom) / Cobblecart::CreditsRoll::kAutoSpeed << " s under the frame";
    bool drawn = false;
    float now = start;
    // Ends at the first drawn line, after 1.5 seconds of game time or after 600 frames. The time
    // limit is longer than the second allowed, so a late line is still seen and its delay can be
    // judged.
    for (int frame = 0; frame < 600 && !drawn && now - start < 1.5f; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_TRUE(s_Harness->Step([&] {
            now = ZizavEngine::Time::get_time();
            auto* texts = roll->get_gameObject()->GetComponentsInChildren(Cobblecart::TypeOfClass<ZizavEngine::TextMesh>(), true);
            // The search stops as soon as a line is drawn; going on would let a hidden line
            // further down the list overwrite the result.
            for (std::int32_t i = 0; texts != nullptr && i < texts->Length() && !drawn; ++i)
                drawn = Cobblecart::GetComponentOf<ZizavEngine::Renderer>(plat::do2rur::As<ZizavEngine::Component>((*texts)[i])->get_gameObject())->get_enabled();
        }));
    }
    EXPECT_TRUE(drawn) << "no line in the frame " << now - start << " s after the start";
    EXPECT_LT(now - start, 1.0f);
    ASSERT_TRUE(s_Harness->Step([&] { Menu()->OnMenuButton(Cobblecart::MainMenu::kClosePanel, 0); }));
}

// Three checks in one opening of the credits: the version text on both plates, the looping pulse,
// and the privacy button pressed without a page, without a player and with one.
TEST_F(GameCreditsStartup, TheCreditsShowTheVersionOnPulsingPlatesAndOpenThePrivacyPageForThePlayer)
{
    ASSERT_TRUE(OpenCredits());
    std::string expected;
    ASSERT_TRUE(s_Harness->Step([&] {
        // The build is asked for only when the settings are there; otherwise a null string goes
        // into the expected text.
        System::String* build = Cobblecart::GameConfig::get_HasSettings() ? Cobblecart::GameConfig::get_BuildId() : nullptr;
        expected = "Version " + Cobblecart::GameConfig::get_Number3() + " (" + Text(build) + ")";
    }));
    // With the number and the build both empty, the text would be exactly this, with two spaces,
    // and matching labels would prove nothing.
    ASSERT_NE("Version  ()", expected);
    float scaleA = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] {
        for (const char* name : {Credits::VersionLabelA, Credits::VersionLabelB})
        {
            auto* label = Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(ZizavEngine::GameObject::Find(System::String::New(name)));
            ASSERT_NE(nullptr, label) << name;
            EXPECT_EQ(expected, Text(label->get_text())) << name;
        }
        // Each plate is paired with its own clip, so an animation that plays some other clip on
        // the plate doesn't count.
        for (const auto& [plate, clip] : {std::pair {Credits::LabelObjectA, Credits::LabelAnimationA}, std::pair {Credits::LabelObjectB, Credits::LabelAnimationB}})
        {
            auto* animation = Cobblecart::GetComponentOf<ZizavEngine::Animation>(ZizavEngine::GameObject::Find(System::String::New(plate)));
            ASSERT_NE(nullptr, animation) << plate;
            EXPECT_TRUE(animation->IsPlaying(System::String::New(clip))) << plate;
        }
        // Kept from before the wait and checked after it, so the lower bound of the pulse is
        // tested at two moments.
        scaleA = ZizavEngine::GameObject::Find(System::String::New(Credits::LabelObjectA))->get_transform()->get_localScale().x;
    }));
    // The pulse runs two seconds and loops: after three the plate still breathes.
    ASSERT_TRUE(RunFor(3.0f));
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* animation = Cobblecart::GetComponentOf<ZizavEngine::Animation>(ZizavEngine::GameObject::Find(System::String::New(Credits::LabelObjectA)));
        EXPECT_TRUE(animation->IsPlaying(System::String::New(Credits::LabelAnimationA)));
        const float now = ZizavEngine::GameObject::Find(System::String::New(Credits::LabelObjectA))->get_transform()->get_localScale().x;
        EXPECT_GE(now, 1.0f);
        // The pulse may enlarge the plate by at most six hundredths; the tiny addition allows for
        // rounding at the peak.
        EXPECT_LE(now, 1.06f + 1e-4f);
        EXPECT_GE(scaleA, 1.0f);
    }));

    // The panel's Privacy button: without a page nothing opens; with one, the page opens in the
    // current language, naming the player only while one is signed in.
    Cobblecart::MenuButton* privacy = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        privacy = Cobblecart::GetComponentOf<Cobblecart::MenuButton>(ZizavEngine::GameObject::Find(System::String::New(Credits::kPrivacyButton)));
    }));
    ASSERT_NE(nullptr, privacy);
    // The presses below send the action and argument stored on the button, so this confirms first
    // that the button is wired to the privacy action.
    EXPECT_EQ(Cobblecart::MainMenu::kCreditsPrivacy, privacy->action);
    RecordingPrivacyPage page;
    // The first press relies on no page being installed; with one already there it would not test
    // the empty case.
    ASSERT_EQ(nullptr, Cobblecart::GameServices::get_PrivacyPage());
    ASSERT_TRUE(s_Harness->Step([&] { Menu()->OnMenuButton(privacy->action, privacy->argument); }));
    // The services are handed the address of a local object, so it has to be taken out again
    // before this test returns.
    Cobblecart::GameServices::set_PrivacyPage(&page);
    // Makes sure that no player is signed in for the second press, whatever happened earlier, so
    // its parameters must come out empty.
    Cobblecart::BackendClient::get_Instance().ClearPlayer();
    ASSERT_TRUE(s_Harness->Step([&] { Menu()->OnMenuButton(privacy->action, privacy->argument); }));
    Cobblecart::BackendClient::get_Instance().SetPlayer("player-7");
    std::string language;
    // The language is read in the same step as the press, so both refer to the same moment.
    ASSERT_TRUE(s_Harness->Step([&] {
        Menu()->OnMenuButton(privacy->action, privacy->argument);
        language = Text(Cobblecart::GenericSingleton<Cobblecart::Localization>::GetInstance()->get_CurrentLanguage());
    }));
    Cobblecart::BackendClient::get_Instance().ClearPlayer();
    Cobblecart::GameServices::set_PrivacyPage(nullptr);
    // Three presses but two openings: the first had no page to open. The check is an assertion
    // because the lines below index both entries.
    ASSERT_EQ(2u, page.openings.size());
    EXPECT_FALSE(language.empty());
    EXPECT_EQ(language, page.openings[0].language);
    EXPECT_TRUE(page.openings[0].parameters.empty());
    EXPECT_EQ(language, page.openings[1].language);
    // The whole parameter list is compared, so the player's id must be there and nothing else may
    // go with it.
    EXPECT_EQ((Cobblecart::PrivacyWeb::Parameters {{Credits::PlayerIdKey, "player-7"}}), page.openings[1].parameters);
    ASSERT_TRUE(s_Harness->Step([&] { Menu()->OnMenuButton(Cobblecart::MainMenu::kClosePanel, 0); }));
}

// Works out where each piece of the frame belongs from the frame's size alone, compares that with
// the scene and then looks at the picture actually presented.
TEST_F(GameCreditsStartup, TheCreditsFrameLaysItsDrawnPiecesOutAroundTheRoll)
{
    ASSERT_TRUE(OpenCredits());
    ASSERT_TRUE(s_Harness->Step([] {
        ZizavEngine::GameObject* holder = ZizavEngine::GameObject::Find(System::String::New(Credits::kFrame));
        ASSERT_NE(nullptr, holder);
        auto* frame = Cobblecart::GetComponentOf<Cobblecart::FrameLayout>(holder);
        ASSERT_NE(nullptr, frame);
        // The pieces' centres lie half a unit inside the frame's outline: a width of 20 puts the
        // side pieces at 9.5 on either side of the middle.
        const float hw = (Credits::kFrameWidth - 1.0f) * 0.5f, hh = (Credits::kFrameHeight - 1.0f) * 0.5f;
        // The extra stretch grows with the size beyond 10. For a width of 20 it is 1.5, so the top
        // edge is scaled to 1.5 + 9.5 = 11 and the centre to 11.2.
        const float ex = (Credits::kFrameWidth - 10.0f) * 0.15f, ey = (Credits::kFrameHeight - 10.0f) * 0.15f;
        const auto piece = [](const char* name) { return ZizavEngine::GameObject::Find(System::String::New(name))->get_transform(); };
        // Only x and y are compared; the depth of a piece is left open.
        const auto near = [](ZizavEngine::Vector3 want, ZizavEngine::Vector3 got, const char* which) {
            EXPECT_NEAR(want.x, got.x, 1e-4f) << which;
            EXPECT_NEAR(want.y, got.y, 1e-4f) << which;
        };
        // The order is clockwise from the top left corner, with the left edge eighth and the
        // centre last. It has to match the order of the piece names, since both are read with the
        // same index.
        const ZizavEngine::Vector3 at[9] = {{-hw, hh, 0}, {0, hh, 0}, {hw, hh, 0}, {hw, 0, 0}, {hw, -hh, 0}, {0, -hh, 0}, {-hw, -hh, 0}, {-hw, 0, 0}, {0, 0, 0}};
        for (int i = 0; i < 9; ++i)
        {
            near(at[i], piece(Credits::kFramePieceNames[i])->get_localPosition(), Credits::kFramePieceNames[i]);
            // Every piece is a drawn picture.
            auto* renderer = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(piece(Credits::kFramePieceNames[i])->get_gameObject());
            ASSERT_NE(nullptr, renderer) << Credits::kFramePieceNames[i];
            EXPECT_NE(nullptr, renderer->get_sprite()) << Credits::kFramePieceNames[i];
        }
        near(ZizavEngine::Vector3 {ex + hw, 1, 0}, piece(Credits::kFramePieceNames[1])->get_localScale(), "top edge");
        // The length of the left edge is in its x scale, just as for the top edge, although it
        // stands upright.
        near(ZizavEngine::Vector3 {ey + hh, 1, 0}, piece(Credits::kFramePieceNames[7])->get_localScale(), "left edge");
        near(ZizavEngine::Vector3 {ex + hw + 0.2f, ey + hh + 0.2f, 0}, piece(Credits::kFramePieceNames[8])->get_localScale(), "centre");
        // The posts stand 8.2 units beyond the side pieces, at 17.7 for a frame 20 wide.
        near(ZizavEngine::Vector3 {8.2f + hw, 0, 0}, piece(Credits::kFrameSideNames[0])->get_localPosition(), "right post");
        near(ZizavEngine::Vector3 {-(8.2f + hw), 0, 0}, piece(Credits::kFrameSideNames[1])->get_localPosition(), "left post");
    }));
    // On screen the corner studs are drawn gold, the top bar in wood brown.
    ASSERT_TRUE(s_Harness->Frames(2));
    // Taken after two more frames, so that the last presented picture already shows the open
    // credits.
    const plat::CapturedFrame frame = plat::LastPresentedFrame();
    ASSERT_FALSE(frame.Empty());
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Camera* camera = ZizavEngine::Camera::get_main();
        ASSERT_NE(nullptr, camera);
        const auto colourAt = [&](const char* name, float dx) {
            ZizavEngine::Vector3 at = ZizavEngine::GameObject::Find(System::String::New(name))->get_transform()->get_position();
            at.x += dx;
            const ZizavEngine::Vector3 screen = camera->WorldToScreenPoint(at);
            // The column is clamped into the picture, so a point just outside the view reads a
            // border pixel instead of memory beyond the row.
            const std::uint32_t column = std::uint32_t(std::clamp(int(std::floor(screen.x)), 0, int(frame.width) - 1));
            // Screen heights count from the bottom and picture rows from the top. In a picture 720
            // high, a height of 700.4 becomes row 720 - 1 - 700 = 19.
            const std::uint32_t row = std::uint32_t(std::clamp(int(frame.height) - 1 - int(std::floor(screen.y)), 0, int(frame.height) - 1));
            const std::uint32_t pixel = frame.Pixel(column, row);
            // The three upper bytes are red, green and blue, from the highest down; the lowest is
            // dropped. A pixel of 0xC89632FF gives 200, 150 and 50.
            return std::array<int, 3> {int(pixel >> 24), int((pixel >> 16) & 0xFF), int((pixel >> 8) & 0xFF)};
        };
        for (const auto& [name, dx] : {std::pair {Credits::kFramePieceNames[0], 0.0f}, std::pair {Credits::kFramePieceNames[1], 2.0f}})
        {
            const std::array<int, 3> c = colourAt(name, dx);
            // Gold and wood brown share the same order of channels, so the test asks for a clear
            // red above green above blue and not for exact shades. A grey pixel, with its channels
            // equal, fails.
            EXPECT_GT(c[0], 100) << name;
            EXPECT_GT(c[0], c[1]) << name;
            EXPECT_GT(c[1], c[2]) << name;
        }
    }));
    ASSERT_TRUE(s_Harness->Step([&] { Menu()->OnMenuButton(Cobblecart::MainMenu::kClosePanel, 0); }));
}

// A roll of its own from the data set's text and shadow: its sections go by their names in the
// culture's order whatever their place under it, each line one unit under the last, named by
// its whole text up to ten characters; the roll wraps at both ends, takes one drag sample's
// movement as its speed, and its glide stops at the threshold.
TEST_F(GameCreditsStartup, AOwnRollSortsItsSectionsByCultureNamesItsLinesWrapsAndGlidesToAStop)
{
    ASSERT_TRUE(OpenCredits());
    Cobblecart::CreditsRoll* shipped = Roll();
    ASSERT_NE(nullptr, shipped);
    Cobblecart::CreditsSection* model = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        plat::do2rur::Array<ZizavEngine::Component*>* sections = shipped->get_gameObject()->GetComponentsInChildren(Cobblecart::TypeOfClass<Cobblecart::CreditsSection>(), true);
        ASSERT_TRUE(sections != nullptr && sections->Length() > 0);
        // Only the text prefab and the shadow material are borrowed from this section; titles,
        // lines and sizes are the test's own.
        model = plat::do2rur::As<Cobblecart::CreditsSection>((*sections)[0]);
    }));
    ASSERT_NE(nullptr, model);
    ASSERT_TRUE(s_Harness->Step([&] { Menu()->OnMenuButton(Cobblecart::MainMenu::kClosePanel, 0); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // Nothing may still be blocking input and the pointer is reset below, so a touch left over
    // from earlier can't act on the new roll.
    ASSERT_EQ(0, Cobblecart::InputBlocker::get_BlockerCount());
    s_Pointer = Cobblecart::PointerRecord {};

    Cobblecart::CreditsRoll* roll = nullptr;
    Cobblecart::CreditsSection* upper = nullptr;
    Cobblecart::CreditsSection* lower = nullptr;
    float lowerEnd = 0.0f, emptyEnd = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestRoll"));
        // Far to the side, so that the test's lines don't mix with the menu's in the view.
        holder->get_transform()->set_position(ZizavEngine::Vector3 {500.0f, 0.0f, 0.0f});
        // Makes a section under the holder, ready to be built. An empty list of texts gives an
        // array of length zero, not a null one.
        const auto section = [&](const char* name, const char* title, std::initializer_list<const char*> texts) {
            auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
            object->get_transform()->SetParent(holder->get_transform(), false);
            auto* made = Cobblecart::AddComponentTo<Cobblecart::CreditsSection>(object);
            made->textPrefab = model->textPrefab;
            made->shadowMaterial = model->shadowMaterial;
            made->title = System::String::New(title);
            // Chosen to differ from the prefab's size, which is asserted below, so that a title
            // can be told from a plain line by its size.
            made->titleCharacterSize = 0.25f;
            made->lines = plat::do2rur::NewArray<System::String*>(static_cast<std::int32_t>(texts.size()));
            std::int32_t i = 0;
            for (const char* text : texts)
                (*made->lines)[i++] = System::String::New(text);
            return made;
        };
        // Ordinal order would put the capital first.
        lower = section("Banana", "Lower", {"Ten chars!", "Eleven char"});
        // Made second, so creation order would put it last as well; only sorting by the culture
        // brings it to the top.
        upper = section("apple", "Upper", {});
        // Moves the section's object, not its lines. The lines' heights below are local and
        // unaffected, while the roll's end is worked out from this depth of 40.
        lower->get_transform()->set_localPosition(ZizavEngine::Vector3 {0.0f, -40.0f, 0.0f});
        roll = Cobblecart::AddComponentTo<Cobblecart::CreditsRoll>(holder);
        // Paused before any frame can run, so the roll stays where the test puts it.
        roll->paused = true;
        // On a section of its own, with no lines the next one starts half a unit under the title.
        auto* alone = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestLoneSection"));
        auto* lone = Cobblecart::AddComponentTo<Cobblecart::CreditsSection>(alone);
        lone->textPrefab = model->textPrefab;
        lone->shadowMaterial = model->shadowMaterial;
        emptyEnd = lone->BuildSection(ZizavEngine::Vector3 {3.0f, 7.0f, 1.0f});
        ZizavEngine::Object::Destroy(alone);

        roll->BuildColumn();
        // Built a second time just for the returned height. The positions checked below are the
        // ones from BuildColumn; this title would lie at 7.
        lowerEnd = lower->BuildSection(ZizavEngine::Vector3 {0.0f, 7.0f, 0.0f});
    }));
    // The start height less the half unit: 7 - 0.5. The x and z of the start don't enter the
    // result.
    EXPECT_FLOAT_EQ(6.5f, emptyEnd);
    // 7 less one unit for each of the two lines and less the half unit.
    EXPECT_FLOAT_EQ(4.5f, lowerEnd) << "two lines under the title and half a unit";
    // Looks a line up by its object's name under the section and turns a missing one into a plain
    // null, which the assertions can compare.
    const auto child = [](Cobblecart::CreditsSection* section, const char* name) {
        ZizavEngine::Transform* found = section->get_transform()->Find(System::String::New(name));
        return IsAlive(found) ? found : nullptr;
    };
    ASSERT_NE(nullptr, child(upper, "Upper"));
    ASSERT_NE(nullptr, child(lower, "Lower"));
    EXPECT_FLOAT_EQ(0.0f, child(upper, "Upper")->get_localPosition().y) << "the culture puts apple first";
    // The upper section starts at 0 and, having no lines, ends at -0.5; the gap of 2 between
    // sections then gives -2.5.
    EXPECT_FLOAT_EQ(-2.5f, child(lower, "Lower")->get_localPosition().y);
    ZizavEngine::Transform* ten = child(lower, "Ten chars!");
    ZizavEngine::Transform* eleven = child(lower, "Eleven ch");
    ASSERT_NE(nullptr, ten) << "ten characters name the line whole";
    ASSERT_NE(nullptr, eleven) << "eleven are cut to nine";
    EXPECT_NE(nullptr, child(lower, (std::string("Ten chars!") + Credits::kShadowNameSuffix).c_str()));
    EXPECT_NE(nullptr, child(lower, (std::string("Eleven ch") + Credits::kShadowNameSuffix).c_str()));
    EXPECT_FLOAT_EQ(-3.5f, ten->get_localPosition().y);
    EXPECT_FLOAT_EQ(-4.5f, eleven->get_localPosition().y);
    const float prefabSize = Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(model->textPrefab)->get_characterSize();
    ASSERT_NE(0.25f, prefabSize);
    EXPECT_FLOAT_EQ(0.25f, Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(child(lower, "Lower")->get_gameObject())->get_characterSize());
    EXPECT_FLOAT_EQ(prefabSize, Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(ten->get_gameObject())->get_characterSize()) << "a plain line keeps the prefab's size";

    // Driven by hand: the roll is paused between the steps, so its own updates leave it alone.
    struct After
    {
        float y;
        ZizavEngine::Vector3 velocity;
        // The frame time in force during the update, needed to work out the expected glide.
        float dt;
    };
    // Runs exactly one update from a chosen height and speed. Automatic scrolling is switched off
    // so that only the given speed can move the roll, and the pause is back in place before the
    // step ends.
    const auto update = [&](float y, ZizavEngine::Vector3 velocity) {
        After after {};
        EXPECT_TRUE(s_Harness->Step([&] {
            roll->paused = false;
            roll->autoScroll = false;
            roll->rollPosition.y = y;
            roll->velocity = velocity;
            roll->UpdateRoll();
            roll->paused = true;
            after = After {roll->get_transform()->get_localPosition().y, roll->velocity, ZizavEngine::Time::get_deltaTime()};
        }));
        return after;
    };
    ASSERT_TRUE(s_Harness->Step([&] {
        roll->paused = false;
        roll->InitRoll();
        roll->paused = true;
    }));
    EXPECT_FLOAT_EQ(Cobblecart::CreditsRoll::kStartY, roll->get_transform()->get_localPosition().y);
    // 40 + 12 = 52, so the roll moves between 25 and 52 in the checks that follow.
    EXPECT_FLOAT_EQ(40.0f + Cobblecart::CreditsRoll::kExtraLength, roll->endY) << "the deepest section and the extra length";
    // 24.9 lies just under the start at 25, so the roll wraps backwards to 52.
    EXPECT_FLOAT_EQ(roll->endY, update(24.9f, {}).y) << "dragged down past the start it shows its end";
    // 52.1 lies just past the end, so the roll wraps forwards to 25.
    EXPECT_FLOAT_EQ(Cobblecart::CreditsRoll::kStartY, update(roll->endY + 0.1f, {}).y) << "past its end it starts over";
    // The speed equals the threshold and must count as stopped. In a sixtieth of a second it would
    // move the roll by about 0.00017, which the float comparison still tells apart from 30.
    EXPECT_FLOAT_EQ(30.0f, update(30.0f, ZizavEngine::Vector3 {0.0f, 0.01f, 0.0f}).y) << "at the threshold the glide has stopped";
    const After glide = update(30.0f, ZizavEngine::Vector3 {0.0f, 2.0f, 0.0f});
    // With no time passed the roll would neither move nor slow down, and the next two checks would
    // hold for any glide.
    ASSERT_GT(glide.dt, 0.0f);
    // The movement uses the speed from before the slowing: a frame of a sixtieth of a second goes
    // from 30 to about 30.033.
    EXPECT_NEAR(30.0f + 2.0f * glide.dt, glide.y, 1e-4f);
    // The decay is counted in sixtieths of a second, so it doesn't depend on the frame rate. One
    // sixtieth leaves 2 x 0.925 = 1.85, and a frame twice as long leaves about 1.71.
    EXPECT_NEAR(2.0f * std::pow(0.925f, glide.dt * 60.0f), glide.velocity.y, 1e-4f);

    // One sample spans no time: its movement is the speed; a second in the same frame adds to it.
    ZizavEngine::Vector3 one {}, two {};
    // Both samples are added within one step, so no frame passes between them and their movements
    // of 0.3 and 0.2 add up to 0.5.
    ASSERT_TRUE(s_Harness->Step([&] {
        roll->AddDragSample(ZizavEngine::Vector3 {0.0f, 0.3f, 0.0f});
        one = roll->velocity;
        roll->AddDragSample(ZizavEngine::Vector3 {0.0f, 0.2f, 0.0f});
        two = roll->velocity;
    }));
    EXPECT_FLOAT_EQ(0.3f, one.y);
    EXPECT_FLOAT_EQ(0.5f, two.y);

    // With no sections at all the end lies under the start: every frame wraps to the start.
    Cobblecart::CreditsRoll* bare = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestBareRoll"));
        // This roll is not paused: its own start and updates drive it over the next three frames.
        bare = Cobblecart::AddComponentTo<Cobblecart::CreditsRoll>(holder);
    }));
    ASSERT_TRUE(s_Harness->Frames(3));
    // The end at 11 lies under the start at 25, so any position from the start upwards is already
    // past the end.
    EXPECT_FLOAT_EQ(11.0f, bare->endY);
    EXPECT_TRUE(bare->autoScroll);
    EXPECT_FLOAT_EQ(Cobblecart::CreditsRoll::kStartY, bare->get_transform()->get_localPosition().y);
    ASSERT_TRUE(s_Harness->Step([&] {
        // Both rolls are removed, since a later search for a roll by its type could find one of
        // them instead of the menu's.
        ZizavEngine::Object::Destroy(bare->get_gameObject());
        ZizavEngine::Object::Destroy(roll->get_gameObject());
    }));
}

// Escape (the device's back key) closes the credits as their close button does: the main
// panel comes back, and no quit question is asked.
TEST_F(GameCreditsStartup, EscapeClosesTheCreditsBackToTheMainPanel)
{
    ASSERT_TRUE(OpenCredits());
    Cobblecart::MainMenu* menu = Menu();
    ASSERT_NE(nullptr, menu);
    // The starting state is asserted the other way round, so the expectations after the key show a
    // real change of panels.
    ASSERT_TRUE(menu->creditsPanel->get_activeSelf());
    ASSERT_FALSE(menu->mainPanel->get_activeSelf());
    // 27 is the code of the Escape key. It is raised as a key event, so the menu's own handling
    // has to close the panel.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::InputBlocker::RaiseKeyPressed(27); }));
    EXPECT_FALSE(menu->creditsPanel->get_activeSelf());
    EXPECT_TRUE(menu->mainPanel->get_activeSelf());
    EXPECT_FALSE(menu->quitConfirm->get_activeSelf());
}

// The credits screen itself isn't opened here: the routine looks for an object by name, so a panel
// made by the test is enough.
TEST_F(GameCreditsStartup, TheCreditsOpenTheirNamedPanelUnlessPanelsAreHeldClosed)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    ZizavEngine::GameObject* shown = nullptr;
    ZizavEngine::GameObject* hidden = nullptr;
    ZizavEngine::GameObject* holder = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // Nothing to open yet: nothing happens.
        Cobblecart::CreditsActions::OpenNamedPanel();
        // The name is what the routine searches for; the call just above ran before any such
        // object was made by this test.
        holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(Credits::PanelObjectName));
        shown = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Shown"));
        hidden = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Hidden"));
        shown->get_transform()->set_parent(holder->get_transform());
        hidden->get_transform()->set_parent(holder->get_transform());
        // The children begin opposite to the opened state, one inactive and the other active, so
        // opening has to change both.
        shown->SetActive(false);
        auto* panel = Cobblecart::AddComponentTo<Cobblecart::NamedPanel>(holder);
        panel->shownChild = shown;
        panel->hiddenChild = hidden;
        // The hold is a static setting, not one of this panel's own, so it has to be lifted again
        // before the test ends.
        Cobblecart::NamedPanel::set_HeldClosed(true);
        Cobblecart::CreditsActions::OpenNamedPanel();
    }));
    EXPECT_FALSE(shown->get_activeSelf());
    EXPECT_TRUE(hidden->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] {
        // The same call on the same panel now succeeds, which shows that the hold alone kept it
        // closed before.
        Cobblecart::NamedPanel::set_HeldClosed(false);
        Cobblecart::CreditsActions::OpenNamedPanel();
    }));
    EXPECT_TRUE(shown->get_activeSelf());
    EXPECT_FALSE(hidden->get_activeSelf());
    // Removes the holder and its two children, so that no later search by name finds this panel.
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(holder); }));
}
}
}
