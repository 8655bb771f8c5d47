#include "mln/binding/BindingRuntime.h"
#include "mln/binding/Containers.h"
#include "mln/binding/PaymentWrappers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

// Named, not anonymous: the test files share one jumbo unit.
namespace binding_runtime_tests
{
using mln::binding::BindingArgumentExceptionKind;

// One report as a callback received it; a null text is kept apart from the empty one.
struct Report
{
    std::string slot;
    std::optional<std::string> message;
    std::optional<std::string> paramName;
};
std::vector<Report> s_Reports;
int s_General = 0;
std::vector<std::string> s_Converted;

std::optional<std::string> textOf(const char* text)
{
    return text ? std::optional<std::string>(text) : std::nullopt;
}

void onGeneral(const char*)
{
    ++s_General;
}

template<char Slot>
void onReport(const char* message, const char* paramName)
{
    s_Reports.push_back({std::string(1, Slot), textOf(message), textOf(paramName)});
}

char s_ScriptString[] = "script string";

// Keeps the characters it was given and answers one fixed script string, so a result can be
// told from a copy made elsewhere.
char* convert(const char* text)
{
    s_Converted.emplace_back(text);
    return s_ScriptString;
}

char* copyText(const char* text)
{
    return strdup(text);
}

class BindingRuntimeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        s_Reports.clear();
        s_Converted.clear();
        s_General = 0;
        SWIGRegisterExceptionCallbacks_MLNSDK(onGeneral, onGeneral, onGeneral, onGeneral, onGeneral, onGeneral,
            onGeneral, onGeneral, onGeneral, onGeneral, onGeneral);
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(onReport<'a'>, onReport<'n'>, onReport<'r'>);
        SWIGRegisterStringCallback_MLNSDK(copyText);
    }

    void TearDown() override
    {
        SWIGRegisterExceptionCallbacks_MLNSDK(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
            nullptr, nullptr, nullptr);
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(nullptr, nullptr, nullptr);
        SWIGRegisterStringCallback_MLNSDK(nullptr);
    }
};

TEST_F(BindingRuntimeTest, EachKindReachesItsOwnSlotWithBothTextsAsGiven)
{
    struct Case
    {
        BindingArgumentExceptionKind kind;
        const char* message;
        const char* paramName;
        Report expected;
    };
    const Case cases[] = {
        {BindingArgumentExceptionKind::Argument, "invalid range", "", {"a", "invalid range", ""}},
        {BindingArgumentExceptionKind::ArgumentNull, "null string", nullptr, {"n", "null string", std::nullopt}},
        {BindingArgumentExceptionKind::ArgumentOutOfRange, nullptr, "key not found", {"r", std::nullopt, "key not found"}},
    };
    for (const Case& c : cases)
    {
        s_Reports.clear();
        mln::binding::reportArgumentException(c.kind, c.message, c.paramName);
        ASSERT_EQ(1u, s_Reports.size());
        EXPECT_EQ(c.expected.slot, s_Reports[0].slot);
        EXPECT_EQ(c.expected.message, s_Reports[0].message);
        EXPECT_EQ(c.expected.paramName, s_Reports[0].paramName);
    }
    EXPECT_EQ(0, s_General);
}

TEST_F(BindingRuntimeTest, ARepeatedRegistrationSendsTheNextReportToTheNewFunctions)
{
    SWIGRegisterExceptionArgumentCallbacks_MLNSDK(onReport<'A'>, onReport<'N'>, onReport<'R'>);
    mln::binding::reportArgumentException(BindingArgumentExceptionKind::ArgumentNull, "null string", nullptr);
    mln::binding::reportArgumentException(BindingArgumentExceptionKind::ArgumentOutOfRange, nullptr, "index");
    ASSERT_EQ(2u, s_Reports.size());
    EXPECT_EQ("N", s_Reports[0].slot);
    EXPECT_EQ("R", s_Reports[1].slot);
}

TEST_F(BindingRuntimeTest, TextsReachTheStringCallbackAndItsResultComesBackUnchanged)
{
    SWIGRegisterStringCallback_MLNSDK(convert);
    EXPECT_EQ(s_ScriptString, mln::binding::toScriptString(std::string()));
    EXPECT_EQ(s_ScriptString, mln::binding::toScriptString(std::string("a\xc3\xa9 b")));
    EXPECT_EQ((std::vector<std::string> {"", "a\xc3\xa9 b"}), s_Converted);
}

// The exports' refusals go through the argument slots only; the general callbacks are kept
// but never called.
TEST_F(BindingRuntimeTest, ExportsReportOnlyThroughTheArgumentSlotsAndReturnTheirNeutralResult)
{
    void* list = _Mln_new_StringList_0();
    EXPECT_EQ(nullptr, _Mln_StringList_getitem(list, -1));
    _Mln_StringList_Add(list, nullptr);
    EXPECT_EQ(0, _Mln_StringList_size(list));
    // Two null texts: only the first in parameter order is reported.
    EXPECT_EQ(nullptr, _Mln_new_Payment_0(nullptr, nullptr));
    _Mln_delete_StringList(list);

    ASSERT_EQ(3u, s_Reports.size());
    EXPECT_EQ("r", s_Reports[0].slot);
    EXPECT_EQ(std::nullopt, s_Reports[0].message);
    EXPECT_EQ(std::optional<std::string>("index"), s_Reports[0].paramName);
    for (size_t i = 1; i < s_Reports.size(); ++i)
    {
        EXPECT_EQ("n", s_Reports[i].slot);
        EXPECT_EQ(std::optional<std::string>("null string"), s_Reports[i].message);
        EXPECT_EQ(std::nullopt, s_Reports[i].paramName);
    }
    EXPECT_EQ(0, s_General);
}

// Before the script side registers, a refusal or a text is dropped instead of calling a null function.
TEST(BindingRuntimeUnregistered, ReportsAndTextsBeforeRegistrationDoNothing)
{
    SWIGRegisterExceptionArgumentCallbacks_MLNSDK(nullptr, nullptr, nullptr);
    SWIGRegisterStringCallback_MLNSDK(nullptr);
    mln::binding::reportArgumentException(BindingArgumentExceptionKind::Argument, "invalid range", "");
    EXPECT_EQ(nullptr, mln::binding::toScriptString(std::string("text")));
    EXPECT_EQ(nullptr, _Mln_new_Payment_0(nullptr, "second"));
}
}
