/*
 * Checks the conversion to UTF-8, the replace and skip rules of the header dictionary, and which
 * URLs reach the opener. The URL test installs a recording function as the opener and compares the
 * recorded list, in order, with the expected one.
 */
#include "PlatformDependent/iPhonePlayer/PlatformStrings.h"

#include "Platform/Core/OpenURL.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{
TEST(PlatformStrings, PlatformStringBecomesUtf8EngineString)
{
    // U+00E9 becomes the two bytes C3 A9; U+1F600, a surrogate pair in UTF-16, becomes the four
    // bytes F0 9F 98 80.
    EXPECT_STREQ("caf\xC3\xA9 \xF0\x9F\x98\x80", NSStringToEngineString(u"caf\u00E9 \U0001F600").c_str());
    EXPECT_STREQ("", NSStringToEngineString(u"").c_str());
}

TEST(PlatformStrings, HeaderDictionaryKeepsTheLastValue)
{
    std::unique_ptr<plat::StringDictionary> headers(NewHeaderDictionary(8));
    EXPECT_EQ(8u, headers->Capacity());
    SetHeaderDictionaryValue(headers.get(), EngineString("X-Zizav-Version"), EngineString("2017.4.26f1"));
    SetHeaderDictionaryValue(headers.get(), EngineString("Accept"), EngineString("*/*"));
    SetHeaderDictionaryValue(headers.get(), EngineString("Accept"), EngineString("text/plain"));
    // Three stores under two names: the second "Accept" replaced the first instead of adding an
    // entry.
    EXPECT_EQ(2u, headers->Count());
    EXPECT_EQ(u"text/plain", *headers->Find(u"Accept"));
    EXPECT_EQ(u"2017.4.26f1", *headers->Find(u"X-Zizav-Version"));
}

TEST(PlatformStrings, HeaderThatIsNotUtf8IsLeftOut)
{
    std::unique_ptr<plat::StringDictionary> headers(NewHeaderDictionary(2));
    // The byte FF never occurs in UTF-8, and C3 opens a two-byte sequence that is cut short. The
    // first spoils a name, the second a value, and either is enough to drop the entry.
    SetHeaderDictionaryValue(headers.get(), EngineString("Bad\xFF"), EngineString("value"));
    SetHeaderDictionaryValue(headers.get(), EngineString("Name"), EngineString("\xC3"));
    EXPECT_EQ(0u, headers->Count());
}

std::vector<std::string> s_Opened;

bool RecordOpen(const char* url)
{
    // Null is recorded as text, since a std::string cannot be built from a null pointer.
    s_Opened.push_back(url != nullptr ? url : "(null)");
    return true;
}

TEST(PlatformStrings, OpenURLPassesWellFormedURLsAndNullOtherwise)
{
    s_Opened.clear();
    plat::SetURLOpener(RecordOpen);
    PlatformOpenURL("https://example.com/path?q=1%20x");
    // A raw space here, and below an escape whose digits are not hexadecimal, make the URL
    // ill-formed, so each arrives as null.
    PlatformOpenURL("https://example.com/with space");
    PlatformOpenURL("https://example.com/%zz");
    PlatformOpenURL("itms-apps://itunes.apple.com/app/id1");
    PlatformOpenURL(nullptr);
    plat::SetURLOpener(nullptr);
    const std::vector<std::string> expected = {"https://example.com/path?q=1%20x", "(null)", "(null)",
        "itms-apps://itunes.apple.com/app/id1", "(null)"};
    EXPECT_EQ(expected, s_Opened);
}
}
