/*
 * Checks message formatting, date writing and exact parsing, and whole-file reading by calling the
 * static functions of BackendUtil directly. Small helpers turn C++ values into the script strings,
 * boxed objects and argument arrays those functions take. Results are compared as UTF-8 text,
 * ticks or kinds, and raised script exceptions arrive as ManagedException.
 */
#include "Scripts/Game/Backend/Client/BackendUtil.h"

#include "Platform/ScriptRuntime/ManagedException.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace backendutiltests
{
using namespace Cobblecart;

System::String* S(const char* text) { return System::String::New(text); }

template<class T>
System::Object* Boxed(T value)
{
    // Box reads through a pointer, so the value is taken by copy to have an address even when the
    // caller passes a literal.
    return plat::do2rur::Box(plat::do2rur::ClassOf<T>(), &value);
}

plat::do2rur::Array<System::Object*>* Args(std::initializer_list<System::Object*> values)
{
    auto* args = plat::do2rur::NewArray<System::Object*>(static_cast<std::int32_t>(values.size()));
    std::int32_t i = 0;
    for (System::Object* value : values)
        (*args)[i++] = value;
    return args;
}

TEST(BackendUtilMessages, AreFormattedOnlyWithArguments)
{
    // With no arguments the braces are not parsed, so unbalanced ones pass through unchanged.
    EXPECT_EQ("a {b} }{", BackendUtil::FormatMessage(S("a {b} }{"), Args({}))->ToUtf8());
    // 9000000000 does not fit in 32 bits, and {{1}} must end as the literal {1}, not as argument
    // 1.
    EXPECT_EQ("x=9000000000 ok=True t {1}", BackendUtil::FormatMessage(S("x={0} ok={1} {2} {{1}}"), Args({Boxed<std::int64_t>(9000000000), Boxed<bool>(true), S("t")}))->ToUtf8());
    EXPECT_THROW(BackendUtil::FormatMessage(S("{1}"), Args({S("only")})), plat::do2rur::ManagedException);
    EXPECT_THROW(BackendUtil::FormatMessage(S("{0"), Args({S("x")})), plat::do2rur::ManagedException);
}

TEST(BackendUtilDates, TheWriteFormatReadsBackAndEveryFormatReads)
{
    // A tick is 100 ns, so 1230000 ticks add 123 ms, written below as .123 without trailing zeros.
    const System::DateTime when = System::DateTime::FromTicks(System::DateTime::FromParts(2026, 12, 31, 23, 59, 58, System::DateTimeKind::Utc).get_Ticks() + 1230000, System::DateTimeKind::Utc);
    System::String* written = BackendUtil::FormatDate(when, BackendUtil::DateFormats[2]);
    EXPECT_EQ("2026-12-31T23:59:58.123Z", written->ToUtf8());
    System::DateTime read {};
    ASSERT_TRUE(BackendUtil::ParseDateExact(written, BackendUtil::DateFormats, BackendUtil::kDateFormatCount, BackendUtil::DateParseStyles, read));
    EXPECT_EQ(when.get_Ticks(), read.get_Ticks());
    EXPECT_EQ(System::DateTimeKind::Utc, read.get_Kind());
    // A whole second drops its fraction and the point; a text without a mark keeps no kind.
    EXPECT_EQ("2026-01-02T03:04:05Z", BackendUtil::FormatDate(System::DateTime::FromParts(2026, 1, 2, 3, 4, 5, System::DateTimeKind::Utc), BackendUtil::DateFormats[2])->ToUtf8());
    ASSERT_TRUE(BackendUtil::ParseDateExact(S("2026-01-02 03:04:05"), BackendUtil::DateFormats, BackendUtil::kDateFormatCount, BackendUtil::DateParseStyles, read));
    EXPECT_EQ(System::DateTimeKind::Unspecified, read.get_Kind());
    // In turn: empty, month 13, 30 February, nine fraction digits, and no date at all.
    for (const char* bad : {"", "2026-13-01", "2026-02-30", "2026-01-02T03:04:05.123456789Z", "yesterday"})
        EXPECT_FALSE(BackendUtil::ParseDateExact(S(bad), BackendUtil::DateFormats, BackendUtil::kDateFormatCount, BackendUtil::DateParseStyles, read)) << bad;
    EXPECT_EQ(23, BackendUtil::NowText()->length);
}

TEST(BackendUtilFiles, ReadWholeTextsAndRaiseForAMissingFile)
{
    const std::string path = ::testing::TempDir() + "backend-util-read.txt";
    for (const std::string& content : {std::string(), std::string(6000, 'k') + "\xc3\xa9", std::string("\xEF\xBB\xBFmarked")})
    {
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the read.
        std::ofstream(path, std::ios::binary) << content;
        const std::string expected = content.rfind("\xEF\xBB\xBF", 0) == 0 ? content.substr(3) : content;
        EXPECT_EQ(expected, BackendUtil::ReadAllText(S(path.c_str()))->ToUtf8());
    }
    // Removing the file first makes the same path the missing one.
    std::remove(path.c_str());
    EXPECT_THROW(BackendUtil::ReadAllText(S(path.c_str())), plat::do2rur::ManagedException);
}
}
