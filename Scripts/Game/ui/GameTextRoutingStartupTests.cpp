// Game-wide helpers on the player and the default data set, in the first level: a text mesh
// re-broken by the current language (by characters for Chinese and Japanese, by words otherwise,
// rich-text tags kept whole) and a wrapped label at its script's width, key events that reach
// only the top blocker's handler, typed reads of the tuned tables and the saved values, the
// inline pictures of a dialog's texts as it opens, the progress number label and the small
// records.
#include "Scripts/Game/testing/MachineTesting.h"

#include "Content/Manifest/menus/Screens.h"
#include "Content/Manifest/menus/SpriteTokens.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Content/Manifest/services/Achievements.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Game/achievements/AchievementStore.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/ui/HudLabels.h"
#include "Scripts/Game/text/Localization.h"
#include "Scripts/Game/text/LocalizedText.h"
#include "Scripts/Game/sprites/SmallRecords.h"

#include <string>
#include <vector>

namespace game_text_routing_startup_tests
{
using namespace MachineTesting;

namespace
{
namespace Screens = Manifest::Screens;
using Cobblecart::IsAlive;

// Used for plain ASCII literals; the non-Latin texts below go through NewUtf16 with an explicit
// length instead.
System::String* S(const char* text)
{
    return System::String::New(text);
}

// Takes the expected text through the same String and ToUtf8 conversion as the actual text, so
// both sides compare as UTF-8 bytes. The length counts UTF-16 units up to the terminating null.
std::string Utf8(const char16_t* text)
{
    return System::String::NewUtf16(text, static_cast<std::int32_t>(std::char_traits<char16_t>::length(text)))->ToUtf8();
}

// Shared by the two plain-function handlers below, which have no captures to write to. Entries
// keep the order of the calls, and the list outlives a test, so clear it before raising keys.
std::vector<std::string> s_Heard;
// Records the handler's letter and the key code, so key 3 becomes "A3"; the sender is ignored.
void HeardByA(System::Object*, const Cobblecart::KeyPressedEvent& event)
{
    s_Heard.push_back("A" + std::to_string(event.keyCode));
}
void HeardByB(System::Object*, const Cobblecart::KeyPressedEvent& event)
{
    s_Heard.push_back("B" + std::to_string(event.keyCode));
}

// Every test here starts from a build holding a single frame box. A fatal failure in SetUp makes
// the test framework skip the test body, so the bodies need not check the build again.
class GameTextRoutingStartup : public MachineStartup
{
protected:
    void SetUp() override { ASSERT_NE(nullptr, Build({{0, 0, PartTypes::kFrameBox}})); }
};

TEST_F(GameTextRoutingStartup, ATextMeshBreaksByCharactersInChineseAndJapaneseAndByWordsOtherwise)
{
    struct Case
    {
        const char* language;
        const char16_t* text;
        int width;
        // When true, a hyphen also parts words and comes out as a space: "long-range cart" at
        // width 10 gives "long range", exactly 10 characters, and then "cart".
        bool hyphens;
        const char16_t* expected;
    };
    // By characters, eight signs at width 3 become lines of 3, 3 and 2. By words, "roll the" is
    // exactly 8 and stays together, while "cart home" would be 9 and is parted. The space after a
    // word stays before the line feed and does not count against the width, so the expected texts
    // have spaces at their line ends.
    const Case cases[] = {
        {"zh", u"\u4e00\u4e8c\u4e09\u56db\u4e94\u516d\u4e03\u516b", 3, false, u"\u4e00\u4e8c\u4e09\n\u56db\u4e94\u516d\u4e03\n\u516b"},
        // A colour tag across the break is copied whole and counts for nothing.
        {"ja", u"\u3042\u3044<color=#ff0000>\u3046\u3048</color>\u304a", 3, false, u"\u3042\u3044<color=#ff0000>\u3046\n\u3048</color>\u304a"},
        {"en", u"roll the cart home", 8, false, u"roll the \ncart \nhome"},
        {"en", u"long-range cart", 10, true, u"long range \ncart"},
        // A tag piece is never split and counts as one character; not being a placed word, it
        // leaves one more space at the end.
        {"en", u"go <b>bold</b> and onwards", 8, false, u"go <b>bold</b> and \nonwards "},
        // Korean is written with spaces: by words.
        {"ko", u"\uc548\ub155 \ud558\uc138\uc694 \uce5c\uad6c", 3, false, u"\uc548\ub155 \n\ud558\uc138\uc694 \n\uce5c\uad6c"},
        // No width: untouched, line feeds and all.
        {"zh", u"\u4e00\n\u4e8c", 0, false, u"\u4e00\n\u4e8c"},
    };
    // A fatal assertion inside the lambda leaves the lambda, not the test, so code after a step
    // cannot take it for granted that the step ran to its end.
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::Localization* localization = Cobblecart::GenericSingleton<Cobblecart::Localization>::GetInstance();
        ASSERT_NE(nullptr, localization);
        // The localization is one shared instance, so its language is put back at the end. Between
        // the first SetLanguage and that restore use EXPECT: a fatal assertion would return early
        // and leave the language switched.
        System::String* before = localization->get_CurrentLanguage();
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(S("WrappedText"));
        auto* mesh = Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(holder);
        ASSERT_NE(nullptr, mesh);
        for (const Case& c : cases)
        {
            localization->SetLanguage(S(c.language));
            // The static query follows the language just set. Korean must answer false here, which
            // agrees with its case being broken by words.
            EXPECT_EQ(std::string(c.language) == "zh" || std::string(c.language) == "ja", Cobblecart::Localization::IsAsianLanguage()) << c.language;
            // The text is set anew in each round because FormatTextMesh writes its result back
            // into the same mesh.
            mesh->set_text(System::String::NewUtf16(c.text, static_cast<std::int32_t>(std::char_traits<char16_t>::length(c.text))));
            // No language is passed in; the choice between characters and words comes from the
            // current language, so SetLanguage has to come first.
            Cobblecart::Localization::FormatTextMesh(mesh, c.width, c.hyphens);
            EXPECT_EQ(Utf8(c.expected), mesh->get_text()->ToUtf8()) << c.language << " at " << c.width;
        }
        // A missing text mesh is no error.
        Cobblecart::Localization::FormatTextMesh(nullptr, 5, false);
        localization->SetLanguage(before);
        ZizavEngine::Object::Destroy(holder);
    }));
}

// The dialog body's wrapper breaks its label at the width of the current language's script when
// the label tells it its text changed.
TEST_F(GameTextRoutingStartup, AWrappedLabelBreaksAtTheWidthOfItsLanguagesScript)
{
    // The expected breaks follow from the two widths set below: Latin text at 8, Japanese and
    // Chinese at 3. Five Japanese signs give 3 and 2, four Chinese signs give 3 and 1.
    const struct
    {
        const char* language;
        const char16_t* text;
        const char16_t* expected;
    } cases[] = {
        {"en", u"roll the cart home", u"roll the \ncart \nhome"},
        {"ja", u"\u3042\u3044\u3046\u3048\u304a", u"\u3042\u3044\u3046\n\u3048\u304a"},
        {"zh", u"\u4e00\u4e8c\u4e09\u56db", u"\u4e00\u4e8c\u4e09\n\u56db"},
    };
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::Localization* localization = Cobblecart::GenericSingleton<Cobblecart::Localization>::GetInstance();
        ASSERT_NE(nullptr, localization);
        System::String* before = localization->get_CurrentLanguage();
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(S("WrappedLabel"));
        auto* mesh = Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(holder);
        auto* wrapped = Cobblecart::AddComponentTo<Cobblecart::WrappedText>(holder);
        ASSERT_NE(nullptr, wrapped);
        // The widths differ enough for a mix-up to show: English at 3 would put each word on its
        // own line, and the five Japanese signs at 8 would not break at all.
        wrapped->widthLatin = 8;
        wrapped->widthAsian = 3;
        for (const auto& c : cases)
        {
            localization->SetLanguage(S(c.language));
            mesh->set_text(System::String::NewUtf16(c.text, static_cast<std::int32_t>(std::char_traits<char16_t>::length(c.text))));
            // The message is found by its name, so the string must match the method. Its argument
            // is the object whose text changed, here the wrapper's own.
            holder->SendMessage(S("OnTextChanged"), holder, 1);
            EXPECT_EQ(Utf8(c.expected), mesh->get_text()->ToUtf8()) << c.language;
        }
        // Another object's change is not its own.
        mesh->set_text(S("roll the cart home"));
        wrapped->OnTextChanged(plat::do2rur::New<ZizavEngine::GameObject>(S("Other")));
        EXPECT_EQ("roll the cart home", mesh->get_text()->ToUtf8());
        localization->SetLanguage(before);
        ZizavEngine::Object::Destroy(holder);
    }));
}

TEST_F(GameTextRoutingStartup, AKeyReachesOnlyTheTopBlockersHandlerAndEveryHandlerWithoutBlockers)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        // The first key below must meet no blocker at all; one left registered from elsewhere
        // would change who hears it.
        ASSERT_EQ(0, Cobblecart::InputBlocker::get_BlockerCount());
        auto* a = plat::do2rur::New<ZizavEngine::GameObject>(S("BlockerA"));
        auto* b = plat::do2rur::New<ZizavEngine::GameObject>(S("BlockerB"));
        auto* deaf = plat::do2rur::New<ZizavEngine::GameObject>(S("BlockerWithoutHandler"));
        // Each handler is added under its own object, and that object is what ties it to a blocker
        // later. Despite the method's name, what the handlers receive are key events.
        Cobblecart::InputBlocker::add_OnBlockChanged(a, &HeardByA);
        Cobblecart::InputBlocker::add_OnBlockChanged(b, &HeardByB);
        s_Heard.clear();
        // With nothing registered the key goes to both handlers, in the order they were added: A1,
        // then B1.
        Cobblecart::InputBlocker::RaiseKeyPressed(1);
        Cobblecart::InputBlocker::Register(a);
        // The last one registered is on top, so key 2 reaches B alone although A is registered
        // too.
        Cobblecart::InputBlocker::Register(b);
        Cobblecart::InputBlocker::RaiseKeyPressed(2);
        // Taking B away uncovers A, which then hears key 3 alone.
        Cobblecart::InputBlocker::Unregister(b);
        Cobblecart::InputBlocker::RaiseKeyPressed(3);
        // A top blocker without a handler: nobody hears it.
        Cobblecart::InputBlocker::Register(deaf);
        Cobblecart::InputBlocker::RaiseKeyPressed(4);
        // Both remaining blockers are taken off again, so the count returns to the 0 this test
        // itself starts from.
        Cobblecart::InputBlocker::Unregister(deaf);
        Cobblecart::InputBlocker::Unregister(a);
        // Key 4 must leave no entry: a top blocker without a handler does not let the key fall
        // through to A below it.
        EXPECT_EQ(std::vector<std::string>({"A1", "B1", "B2", "A3"}), s_Heard);
        // Removal names the same object and function as the adding did, and is done while the
        // objects still exist.
        Cobblecart::InputBlocker::remove_OnBlockChanged(a, &HeardByA);
        Cobblecart::InputBlocker::remove_OnBlockChanged(b, &HeardByB);
        for (ZizavEngine::GameObject* each : {a, b, deaf})
            ZizavEngine::Object::Destroy(each);
    }));
}

TEST_F(GameTextRoutingStartup, TypedReadsGiveTheDefaultOfTheTypeForMissingOrBadTextsAndSavedValuesComeBack)
{
    ASSERT_TRUE(s_Harness->Step([] {
        // The values are all JSON strings, so each typed read has to parse text.
        Cobblecart::GameDataTable::LoadTables(R"({"tuned": {"count": "12", "bad": "12a", "on": "TRUE", "off": "yes", "rate": "0.5"}})");
    }));
    struct IntCase
    {
        const char* section;
        const char* key;
        int expected;
    };
    // A text must parse as a whole: "12a" gives 0, not 12. A missing key and a missing section
    // give the same 0, so a caller cannot tell these cases from a stored zero.
    const IntCase ints[] = {{"tuned", "count", 12}, {"tuned", "bad", 0}, {"tuned", "missing", 0}, {"absent", "count", 0}};
    for (const IntCase& c : ints)
        EXPECT_EQ(c.expected, Cobblecart::GameDataTable::GetValueAs<std::int32_t>(c.section, c.key)) << c.section << "/" << c.key;
    // The comparison ignores case, so "TRUE" counts as true, while "yes" is not accepted and reads
    // as false.
    EXPECT_TRUE(Cobblecart::GameDataTable::GetValueAs<bool>("tuned", "on"));
    EXPECT_FALSE(Cobblecart::GameDataTable::GetValueAs<bool>("tuned", "off"));
    EXPECT_FALSE(Cobblecart::GameDataTable::GetValueAs<bool>("absent", "on"));
    EXPECT_FLOAT_EQ(0.5f, Cobblecart::GameDataTable::GetValueAs<float>("tuned", "rate"));
    ASSERT_TRUE(s_Harness->Step([] {
        // The saved timers' values, under the prefix and the two names.
        Cobblecart::GameProgress::SetPrefixedValue("audit", Screens::kTimerEndSuffix, 42);
        EXPECT_EQ(42, Cobblecart::GameProgress::GetPrefixedValue("audit", Screens::kTimerEndSuffix));
        // The same value read by its full key shows how that key is built: prefix, name and suffix
        // joined with nothing between them. The fallback 0 differs from 42, so a wrong key would
        // fail.
        EXPECT_EQ(42, Cobblecart::GameProgress::GetInt(std::string(Screens::kPrefixedValuePrefix) + "audit" + Screens::kTimerEndSuffix, 0));
        // Deleting also keeps the test value out of the saved progress; afterwards the read falls
        // back to 0.
        Cobblecart::GameProgress::DeletePrefixedValue("audit", Screens::kTimerEndSuffix);
        EXPECT_EQ(0, Cobblecart::GameProgress::GetPrefixedValue("audit", Screens::kTimerEndSuffix));
    }));
}

TEST_F(GameTextRoutingStartup, OpeningADialogGivesItsTextsTheirInlinePicturesInactiveOnesToo)
{
    GameObject* root = FindRoot(Screens::kPauseDialog);
    ASSERT_NE(nullptr, root);
    auto* dialog = ScriptOn<Cobblecart::Dialog>(root);
    ASSERT_NE(nullptr, dialog);
    // Declared outside the steps because the last step needs it to find and destroy the added
    // line.
    ZizavEngine::TextMesh* hidden = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* line = plat::do2rur::New<ZizavEngine::GameObject>(S("CoinLine"));
        // The line must hang below the dialog before Open, since opening treats the texts among
        // the dialog's children.
        line->get_transform()->SetParent(dialog->get_transform(), false);
        hidden = Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(line);
        hidden->set_text(S((std::string("Pay ") + Manifest::SpriteTokens::kTokens[0]).c_str()));
        // Switched off before Open, so the text is reached only if the search includes inactive
        // children.
        line->SetActive(false);
        dialog->Open();
        // Read in the same step, with no frame between: the pictures are in place when Open
        // returns. The token itself must be gone and a picture tag must stand in the text.
        const std::string text = hidden->get_text()->ToUtf8();
        EXPECT_NE(std::string::npos, text.find(Manifest::SpriteTokens::kTagOpen)) << text;
        EXPECT_EQ(std::string::npos, text.find(Manifest::SpriteTokens::kTokens[0])) << text;
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] {
        dialog->Close();
        // The pause dialog belongs to the scene, so the added line is removed from it again.
        ZizavEngine::Object::Destroy(hidden->get_gameObject());
    }));
}

TEST_F(GameTextRoutingStartup, TheProgressLabelShowsItsNumberAndTheSmallRecordsHoldTheirValues)
{
    ZizavEngine::TextMesh* label = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(S("ProgressLabel"));
        auto* child = plat::do2rur::New<ZizavEngine::GameObject>(S("Number"));
        child->get_transform()->SetParent(holder->get_transform(), false);
        label = Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(child);
        // A placeholder that differs from the expected "0", so the number can only have come from
        // the script.
        label->set_text(S("-"));
        // The script goes on the parent and the text mesh on the child, so it has to look among
        // its children; the child is therefore complete before the script is added.
        Cobblecart::AddComponentTo<Cobblecart::ProgressNumberLabel>(holder);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    ASSERT_TRUE(s_Harness->Step([&] {
        // No cloud copy merges on this device: 0, found in the children.
        EXPECT_EQ("0", label->get_text()->ToUtf8());
        // The holder was local to the earlier step, so it is reached through the label's parent;
        // destroying it takes the child along.
        ZizavEngine::Object::Destroy(label->get_transform()->get_parent()->get_gameObject());

        // After the id come x, y, width and height, then the number for the label. From 1, 2, 3, 4
        // the far corner is 1 + 3 = 4 and 2 + 4 = 6. The corners start at (1, 2) and go along y
        // first: (1, 6), (4, 6), (4, 2).
        auto* corners = plat::do2rur::New<Cobblecart::RectCorners>(7, 1.0f, 2.0f, 3.0f, 4.0f, 5.0f);
        ASSERT_EQ(4, corners->corners->Length());
        const ZizavEngine::Vector2 expected[4] = {{1, 2}, {1, 6}, {4, 6}, {4, 2}};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_FLOAT_EQ(expected[i].x, (*corners->corners)[i].x) << i;
            EXPECT_FLOAT_EQ(expected[i].y, (*corners->corners)[i].y) << i;
        }
        EXPECT_EQ(7, corners->id);
        // The float 5.0 is written without a decimal part.
        EXPECT_EQ("5", corners->label->ToUtf8());
        auto* named = plat::do2rur::New<Cobblecart::NamedList>();
        EXPECT_EQ("", named->name->ToUtf8());
        // A new record already owns an empty list, so items can be added without creating one
        // first.
        ASSERT_NE(nullptr, named->items);
        EXPECT_EQ(0, named->items->Count());
    }));
}

// The title is translated in the language now chosen: the default language's own table when
// that is the one, the current table otherwise.
TEST_F(GameTextRoutingStartup, TheBannersTitleIsTranslatedInTheCurrentLanguage)
{
    Cobblecart::AchievementBanner* banner = Cobblecart::AchievementBanner::get_Instance();
    ASSERT_NE(nullptr, banner);
    struct Case
    {
        const char* language;
        const char* shown;
    };
    const Case cases[] = {{Screens::kDefaultCode, "Default title"}, {"de", "Current title"}};
    for (const Case& c : cases)
        ASSERT_TRUE(s_Harness->Step([&] {
            Cobblecart::Localization* localization = Cobblecart::GenericSingleton<Cobblecart::Localization>::GetInstance();
            ASSERT_NE(nullptr, localization);
            // The tables and the language are swapped by writing the fields, not through
            // SetLanguage, so the two made-up tables stay in place while the banner reads them.
            System::Collections::Hashtable* savedCurrent = localization->currentTable;
            System::Collections::Hashtable* savedDefault = localization->defaultTable;
            System::String* savedLanguage = localization->currentLanguage;
            // Both tables hold the same key with different texts, so the title shown tells which
            // table was read.
            const auto tableWith = [](const char* text) {
                auto* table = plat::do2rur::New<System::Collections::Hashtable>();
                auto* entry = plat::do2rur::New<Cobblecart::TextEntry>();
                entry->text = S(text);
                table->set_Item(S(Manifest::Achievements::kPowerBoost), entry);
                return table;
            };
            localization->currentTable = tableWith("Current title");
            localization->defaultTable = tableWith("Default title");
            localization->currentLanguage = S(c.language);
            banner->Show(S(Manifest::Achievements::kPowerBoost));
            ZizavEngine::TextMesh* title = banner->titleText;
            // Everything is put back before the checks, because the fatal assertion below would
            // otherwise leave the shared localization with the made-up tables. This works because
            // Show has already set the title when it returns.
            localization->currentTable = savedCurrent;
            localization->defaultTable = savedDefault;
            localization->currentLanguage = savedLanguage;
            ASSERT_TRUE(IsAlive(title));
            EXPECT_EQ(c.shown, Text(title->get_text())) << c.language;
        }));
    // Ends whatever Show left running on the banner, so it does not reach into later steps.
    ASSERT_TRUE(s_Harness->Step([&] { banner->StopAllCoroutines(); }));
}

TEST_F(GameTextRoutingStartup, TheBannerShowsTheIconOfTheAchievementsNameAndShowAllAnnouncesEachInTurn)
{
    Cobblecart::AchievementBanner* banner = Cobblecart::AchievementBanner::get_Instance();
    ASSERT_NE(nullptr, banner);
    ASSERT_NE(nullptr, banner->iconSprite);
    ASSERT_TRUE(s_Harness->Step([&] {
        // Cleared first, so a sprite found afterwards must have been set by this Show.
        banner->iconSprite->set_sprite(nullptr);
        banner->Show(S(Manifest::Achievements::kPowerBoost));
        // The icon comes from the resource folder by the definition's icon name.
        ZizavEngine::Sprite* icon = banner->iconSprite->get_sprite();
        ASSERT_NE(nullptr, icon);
        EXPECT_EQ(Screens::kBannerSprite, Text(icon->get_name()));
        EXPECT_TRUE(banner->iconSprite->get_enabled());
        // The renderer is optional; where there is one, it must be off while the sprite shows the
        // icon.
        if (IsAlive(banner->iconRenderer))
        {
            EXPECT_FALSE(banner->iconRenderer->get_enabled());
        }
    }));
    // Counted from here because the Show above, and earlier ones, may already have raised the
    // number.
    const std::int32_t before = banner->get_ShownCount();
    ASSERT_TRUE(s_Harness->Step([&] { banner->ShowAll(); }));
    ASSERT_TRUE(s_Harness->Frames(1, 1.0f / 60.0f));
    EXPECT_EQ(before + 1, banner->get_ShownCount());
    // Together with the frame before, 171 frames of 1/60 second make 2.85 seconds, just short of
    // the wait.
    ASSERT_TRUE(s_Harness->Frames(170, 1.0f / 60.0f));
    EXPECT_EQ(before + 1, banner->get_ShownCount()) << "the next one waits 3 seconds";
    // Now 186 frames, or 3.1 seconds, have passed and the second one is due.
    ASSERT_TRUE(s_Harness->Frames(15, 1.0f / 60.0f));
    EXPECT_EQ(before + 2, banner->get_ShownCount());
    // Three more seconds bring the total to 6.1: enough for the third, too early for a fourth.
    ASSERT_TRUE(s_Harness->Frames(180, 1.0f / 60.0f));
    EXPECT_EQ(before + 3, banner->get_ShownCount());
    // Stops the sequence here, so any achievements still to come are not announced after the test.
    ASSERT_TRUE(s_Harness->Step([&] { banner->StopAllCoroutines(); }));
}
}
}
