/*
 * Checks the line breaking, the choice of language, the reading of text entries from XML and the
 * typed reads of the game data table. Most tests run a table of cases through one call and add the
 * case to the failure message, so a new rule usually needs just a new row. The file tests parse
 * small XML strings in memory and need no asset on disk. The data table is reached through static
 * calls, so its test clears it before and after use.
 */
#include "Scripts/Game/text/Localization.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

namespace
{
using Cobblecart::Localization;

// One call of Localization::Break with the text that must come out, line feeds and trailing spaces
// included.
struct WrapCase
{
    const char16_t* text;
    // The limit the breaking counts against; 0 must leave the text as it is.
    int width;
    // When set, "long-range" is taken as two words and comes out as "long range".
    bool hyphens;
    // Chooses breaking by characters over breaking by words, so a case does not depend on the
    // current language.
    bool asian;
    const char16_t* expected;
};

std::string Utf8(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text)
        if (c < 0x80)
            out += static_cast<char>(c);
        else
            out += "\\u" + std::to_string(static_cast<int>(c));
    return out;
}

TEST(LocalizationWrap, BreaksByCharactersForChineseAndJapaneseAndByWordsOtherwise)
{
    // In the word cases the letters decide and the spaces between words add nothing. At width 8,
    // "roll" and "the" make 7 and share a line, while "cart" and "home" make 8 and part; at width
    // 9 those two stay together. The space before a break is kept at the end of its line, so the
    // expected texts contain it.
    const WrapCase cases[] = {
        // Characters: the first line holds `width`, later ones one more (the breaking one is uncounted).
        {u"\u4e00\u4e8c\u4e09\u56db\u4e94\u516d", 3, false, true, u"\u4e00\u4e8c\u4e09\n\u56db\u4e94\u516d"},
        {u"\u4e00\u4e8c\u4e09\u56db\u4e94\u516d\u4e03", 3, false, true, u"\u4e00\u4e8c\u4e09\n\u56db\u4e94\u516d\u4e03"},
        {u"\u4e00\u4e8c\u4e09\u56db\u4e94\u516d\u4e03\u516b", 3, false, true, u"\u4e00\u4e8c\u4e09\n\u56db\u4e94\u516d\u4e03\n\u516b"},
        // Japanese kana; a colour tag across the break is copied whole and counts for nothing.
        {u"\u3042\u3044<color=#ff0000>\u3046\u3048</color>\u304a", 3, false, true, u"\u3042\u3044<color=#ff0000>\u3046\n\u3048</color>\u304a"},
        // Words: a break goes before the word that reaches the width.
        {u"roll the cart home", 9, false, false, u"roll the \ncart home"},
        {u"roll the cart home", 8, false, false, u"roll the \ncart \nhome"},
        // The first word is never preceded by a break, however long.
        {u"contraption go", 4, false, false, u"contraption \ngo"},
        // Hyphens split only when asked, and come back as spaces.
        {u"long-range cart", 10, true, false, u"long range \ncart"},
        {u"long-range cart", 10, false, false, u"long-range \ncart"},
        // Existing line feeds become spaces before the text breaks again.
        {u"one\ntwo", 40, false, false, u"one two"},
        // A tag piece counts as one character and is never split.
        {u"big <b>bold</b> end", 40, false, false, u"big <b>bold</b> end "},
        // Korean is written with spaces and breaks by words.
        {u"\uc548\ub155 \ud558\uc138\uc694 \uce5c\uad6c", 3, false, false, u"\uc548\ub155 \n\ud558\uc138\uc694 \n\uce5c\uad6c"},
        // No width: nothing changes.
        {u"a b c", 0, false, false, u"a b c"},
    };
    for (const WrapCase& c : cases)
        EXPECT_EQ(Utf8(c.expected), Utf8(Localization::Break(c.text, c.width, c.hyphens, c.asian))) << Utf8(c.text) << " at " << c.width;
}

// The codes come back as C strings, so the checks compare their characters and not their
// addresses. Three system numbers, 6, 40 and 41, share the one code "zh".
TEST(LocalizationWrap, SystemLanguagesMapToTheirCodes)
{
    EXPECT_STREQ("zh", Localization::CodeForSystemLanguage(6));
    EXPECT_STREQ("zh", Localization::CodeForSystemLanguage(40));
    EXPECT_STREQ("zh", Localization::CodeForSystemLanguage(41));
    EXPECT_STREQ("ja", Localization::CodeForSystemLanguage(22));
    EXPECT_STREQ("ar", Localization::CodeForSystemLanguage(1));
    EXPECT_STREQ("pl", Localization::CodeForSystemLanguage(27));
    EXPECT_STREQ("es", Localization::CodeForSystemLanguage(34));
    // Korean, Dutch and the rest have no texts of their own.
    EXPECT_STREQ("en", Localization::CodeForSystemLanguage(23));
    EXPECT_STREQ("en", Localization::CodeForSystemLanguage(7));
    EXPECT_STREQ("en", Localization::CodeForSystemLanguage(42));
}

// The rows show which rule wins. Language 14 is "fr" with no list or with a list that has it, but
// "en" when the list holds only "en". On platform 2 the list has no say: 22 gives "ja" although
// only "en" is supported, and 14 gives "en" although nothing is restricted.
TEST(LocalizationWrap, TheDetectedLanguageKeepsToTheSupportedCodesAndPlatformTwoKnowsOnlyJapanese)
{
    const struct
    {
        std::int32_t system;
        std::int32_t platform;
        std::vector<std::string> supported;
        const char* code;
    } cases[] = {
        {14, 0, {}, "fr"},
        {14, 0, {"en"}, "en"},
        {14, 0, {"en", "fr"}, "fr"},
        {41, 0, {"zh"}, "zh"},
        {22, 2, {"en"}, "ja"},
        {14, 2, {}, "en"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.code, Localization::DetectLanguageFor(c.system, c.platform, c.supported)) << c.system << " on " << c.platform;
}

// A factor counts only when the whole attribute is a finite number above zero. So "0,9", "wide",
// "0.8x", "0", "-2", "inf" and an empty attribute all give 1, and one bad factor does not spoil
// the other or the text.
TEST(LocalizationFile, AnEntryTakesItsTextAndTheFactorsOfItsAttributesAndOneForAbsentOrBadOnes)
{
    const struct
    {
        const char* element;
        const char* text;
        float size;
        float spacing;
    } cases[] = {
        {"<en>Paused</en>", "Paused", 1.0f, 1.0f},
        {"<en size=\"0.9\" spacing=\"1.25\">Pause</en>", "Pause", 0.9f, 1.25f},
        {"<en spacing=\"0.5\">a &amp; b</en>", "a & b", 1.0f, 0.5f},
        {"<en size=\"0,9\" spacing=\"wide\">x</en>", "x", 1.0f, 1.0f},
        {"<en size=\"0\" spacing=\"-2\">x</en>", "x", 1.0f, 1.0f},
        {"<en size=\"inf\" spacing=\"0.8x\">x</en>", "x", 1.0f, 1.0f},
        {"<en size=\"\"/>", "", 1.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        pugi::xml_document document;
        // An assertion and not an expectation, since the lines after it read the parsed element.
        ASSERT_TRUE(document.load_string(c.element)) << c.element;
        // The fragment's root is the language element itself, which is what ParseEntry takes. An
        // empty element still gives an entry with empty text; falling back to the key is left to
        // GetEntry.
        Cobblecart::TextEntry* entry = Localization::ParseEntry(document.first_child());
        EXPECT_EQ(c.text, TextOrNull(entry->text)) << c.element;
        EXPECT_FLOAT_EQ(c.size, entry->characterSizeScale) << c.element;
        EXPECT_FLOAT_EQ(c.spacing, entry->lineSpacingScale) << c.element;
    }
}

// The one document feeds two tables, the current language's and the default one's. BOTH must give
// "Fermer" with 0.9 from its first entry and not "Deuxieme" from the second; ENGLISH has no French
// text and gives "Day". GERMAN has neither French nor English text and EMPTY has an empty one, so
// both give their own key.
TEST(LocalizationFile, ALanguageFallsBackToTheDefaultTextPerKeyKeepsTheFirstOfTwinKeysAndSkipsEntriesWithoutKeyOrText)
{
    pugi::xml_document first;
    ASSERT_TRUE(first.load_string("<texts>"
                                  "<entry><key>BOTH</key><en>Close</en><fr size=\"0.9\">Fermer</fr></entry>"
                                  "<entry><key>ENGLISH</key><en>Day</en></entry>"
                                  "<entry><key>BOTH</key><en>Second</en><fr>Deuxieme</fr></entry>"
                                  "<entry><en>No key</en></entry>"
                                  "<entry><key>GERMAN</key><de>Tag</de></entry>"
                                  "<entry><key>EMPTY</key><en></en></entry>"
                                  "</texts>"));
    auto* localization = plat::do2rur::New<Localization>();
    localization->LoadLanguage(&first, "fr");
    // A null language asks for the current one; "en" asks for the default table, whatever language
    // is loaded.
    const auto entry = [&](const char* key, const char* language) {
        return localization->GetEntry(System::String::New(key), language != nullptr ? System::String::New(language) : nullptr);
    };
    const struct
    {
        const char* key;
        const char* language;
        const char* text;
        float size;
    } cases[] = {
        {"BOTH", nullptr, "Fermer", 0.9f},
        {"BOTH", "en", "Close", 1.0f},
        {"ENGLISH", nullptr, "Day", 1.0f},
        {"ENGLISH", "en", "Day", 1.0f},
        {"GERMAN", nullptr, "GERMAN", 1.0f},
        {"EMPTY", nullptr, "EMPTY", 1.0f},
        {"No key", nullptr, "No key", 1.0f},
        {"MISSING", "en", "MISSING", 1.0f},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.text, TextOrNull(entry(c.key, c.language)->text)) << c.key << " " << (c.language != nullptr ? c.language : "current");
        EXPECT_FLOAT_EQ(c.size, entry(c.key, c.language)->characterSizeScale) << c.key;
    }
    // The default language's table is read once: a later file changes the current table only.
    pugi::xml_document second;
    ASSERT_TRUE(second.load_string("<texts><entry><key>LATER</key><en>Later</en><de>Spaeter</de></entry></texts>"));
    // LATER has an English text in this second file, yet asking for it in "en" must give the key,
    // because the default table still holds what the first file gave it.
    localization->LoadLanguage(&second, "de");
    EXPECT_EQ("Spaeter", TextOrNull(entry("LATER", nullptr)->text));
    EXPECT_EQ("LATER", TextOrNull(entry("LATER", "en")->text));
    // No file at all: nothing to read, every key shows itself.
    auto* empty = plat::do2rur::New<Localization>();
    empty->LoadLanguage(nullptr, "en");
    EXPECT_EQ("Close", TextOrNull(empty->GetEntry(System::String::New("Close"), System::String::New("en"))->text));
}

// A missing table, a missing key and a text that does not parse as a whole all give the type's
// default: "12a" reads as 0 and not as 12. For a bool, "TRUE" counts in capitals and "yes" is
// false.
TEST(GameDataTableTyped, ReadsTypedValuesWithTheDefaultOfTheTypeForMissingOrBadTexts)
{
    using Cobblecart::GameDataTable;
    GameDataTable::Clear();
    GameDataTable::SetValue("ads", "cooldown", "12");
    GameDataTable::SetValue("ads", "bad", "12a");
    GameDataTable::SetValue("ads", "on", "TRUE");
    GameDataTable::SetValue("ads", "off", "yes");
    GameDataTable::SetValue("ads", "scale", "1.5");
    EXPECT_EQ(12, GameDataTable::GetValueAs<std::int32_t>("ads", "cooldown"));
    EXPECT_EQ(0, GameDataTable::GetValueAs<std::int32_t>("ads", "bad"));
    EXPECT_EQ(0, GameDataTable::GetValueAs<std::int32_t>("ads", "missing"));
    EXPECT_EQ(0, GameDataTable::GetValueAs<std::int32_t>("nosuch", "cooldown"));
    EXPECT_TRUE(GameDataTable::GetValueAs<bool>("ads", "on"));
    EXPECT_FALSE(GameDataTable::GetValueAs<bool>("ads", "off"));
    EXPECT_FLOAT_EQ(1.5f, GameDataTable::GetValueAs<float>("ads", "scale"));
    EXPECT_EQ("", GameDataTable::GetValueAs<std::string>("ads", "missing"));
    // The values would otherwise stay in the shared table for tests that run later.
    GameDataTable::Clear();
}
}
