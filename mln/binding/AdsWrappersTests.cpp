/*
 * Tests the exported ads functions from the script's side, with plain C++ functions standing in
 * for script callbacks. The first fixture registers the report and string callbacks, and the
 * callbacks write what they receive into shared lists that the tests then compare. The second half
 * describes each export as a row of argument kinds, and a shared base fixture checks the nulls row
 * by row. Both halves pass addresses as void pointers, so the types behind them must match exactly
 * what the wrappers cast to.
 */
#include "mln/binding/AdsWrappers.h"
#include "mln/binding/ExportTableTesting.h"

#include "mln/session/TestSession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Named, not anonymous: the test files share one jumbo unit.
namespace ads_wrappers_tests
{
// Kept at namespace level because the registered callbacks are plain functions and cannot carry a
// fixture with them. SetUp empties both lists.
std::vector<std::string> s_NullReports;
std::vector<std::string> s_Calls;
// SetUp does not touch this one, so a test sets it before a call whose answer matters.
int s_Answer = 0;

void onArgumentNull(const char* message, const char*)
{
    // A null message gets a visible marker, since building a std::string from null is undefined.
    s_NullReports.push_back(message ? message : "<null>");
}

void onOther(const char*, const char*)
{
    // Takes the place of the two argument callbacks that no test expects. A report of the wrong
    // kind then shows up as an extra or different entry and breaks the exact comparison.
    s_NullReports.push_back("<other kind>");
}

char* copyText(const char* text)
{
    // Allocates with malloc, as strdup does, so the matching release in taken has to be free and
    // not delete.
    return strdup(text);
}

// Plays the script's part in the handover: it copies the text and frees the original, so each
// converted text must go through here exactly once.
std::string taken(char* text)
{
    std::string copy = text ? text : "<null>";
    std::free(text);
    return copy;
}

int onAction(void*, char* placement, char* action)
{
    s_Calls.push_back("action " + taken(placement) + " " + taken(action));
    return s_Answer;
}

int onRenderer(void*, char* placement, char* mimeType, void* content)
{
    // The size shows that the vector itself arrived and not just an address. It is read but not
    // freed, because it belongs to the caller.
    s_Calls.push_back("render " + taken(placement) + " " + taken(mimeType) + " " +
                      std::to_string(static_cast<std::vector<uint8_t>*>(content)->size()));
    return s_Answer;
}

void onReward(void*, char* placement, int result, char* data)
{
    s_Calls.push_back("reward " + taken(placement) + " " + std::to_string(result) + " " + taken(data));
}

class AdsWrappers : public testing::Test
{
protected:
    void SetUp() override
    {
        s_NullReports.clear();
        s_Calls.clear();
        // The order is argument, null argument, out of range, so the recording callback has to
        // stand in the middle.
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(onOther, onArgumentNull, onOther);
        SWIGRegisterStringCallback_MLNSDK(copyText);
    }

    void TearDown() override
    {
        // The callbacks are global to the process, and other test files share this unit, so they
        // are taken out again before the next fixture runs.
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(nullptr, nullptr, nullptr);
        SWIGRegisterStringCallback_MLNSDK(nullptr);
    }
};

// Any nonzero answer of the script is true; an unconnected handler and the service's own answer
// false.
TEST_F(AdsWrappers, AnsweringHandlersTurnTheScriptsAnswerIntoATruthValue)
{
    // Declared with the base type on purpose: the address crosses as void and is read back as a
    // shared pointer to the base, which a shared pointer to TestSession is not.
    std::shared_ptr<mln::IdentitySessionBase> session = std::make_shared<mln::TestSession>();
    void* ads = _Mln_new_Ads(&session);
    ASSERT_NE(nullptr, ads);
    // A handle is opaque to these callbacks, which ignore it, so the address of a local int will
    // do.
    int handle = 0;
    std::vector<uint8_t> content {1, 2, 3};
    // Nothing is connected yet, so the director answers false without calling out.
    EXPECT_EQ(0u, _Mln_Ads_OnActionInvokedHandler(ads, &handle, "top", "open"));
    EXPECT_TRUE(s_Calls.empty());

    // The size, state and new-content handlers are left null; the size handler is used below to
    // show that an unconnected one stays silent.
    _Mln_Ads_director_connect(ads, nullptr, onAction, onRenderer, nullptr, nullptr, onReward);
    const struct
    {
        int answer;
        unsigned int expected;
    } answers[] = {{0, 0}, {1, 1}, {2, 1}, {-1, 1}};
    for (const auto& answer : answers)
    {
        s_Answer = answer.answer;
        EXPECT_EQ(answer.expected, _Mln_Ads_OnActionInvokedHandler(ads, &handle, "top", "open"));
        // Each round makes two recorded calls, action then render, which fixes their places at the
        // front of the list.
        EXPECT_EQ(answer.expected, _Mln_Ads_OnRendererHandler(ads, &handle, "top", "text/html", &content));
    }
    s_Answer = 1;
    // The script would answer 1 now, so a 0 proves that the explicit variant went past it.
    EXPECT_EQ(0u, _Mln_Ads_OnActionInvokedHandlerSwigExplicitAds(ads, &handle, "top", "open"));
    _Mln_Ads_OnRewardResultHandler(ads, &handle, "video", 2, "");
    _Mln_Ads_OnSizeChangedHandler(ads, &handle, "top", 3, 4);
    // Four answers with two calls each make 8, and the reward call makes 9. The explicit action
    // and the unconnected size change add nothing.
    EXPECT_EQ(9u, s_Calls.size());
    EXPECT_EQ("action top open", s_Calls.front());
    EXPECT_EQ("render top text/html 3", s_Calls[1]);
    // The trailing blank is the separator before the empty data text, which shows that an empty
    // text gets through where a null would not.
    EXPECT_EQ("reward video 2 ", s_Calls.back());

    // Two nulls, yet one report: the list compared below has one entry for this call and one for
    // the missing content.
    EXPECT_EQ(0u, _Mln_Ads_OnActionInvokedHandler(ads, &handle, nullptr, nullptr));
    EXPECT_EQ(0u, _Mln_Ads_OnRendererHandler(ads, &handle, "top", "text/html", nullptr));
    EXPECT_EQ((std::vector<std::string> {"null string", "std::vector< unsigned char > const & type is null"}),
        s_NullReports);
    _Mln_delete_Ads(ads);
    _Mln_delete_Ads(nullptr);
    // Comes after the comparison because it adds a null report of its own.
    EXPECT_EQ(nullptr, _Mln_new_Ads(nullptr));
}

// Each member checks its texts, then its map, left to right, reports the first null only and
// leaves the service alone; the answering ones answer 0 then. A placement the service does not
// know is no error: not shown, and failed.
TEST_F(AdsWrappers, MembersReportTheirFirstNullArgumentAndLeaveTheServiceAlone)
{
    std::shared_ptr<mln::IdentitySessionBase> session = std::make_shared<mln::TestSession>();
    void* ads = _Mln_new_Ads(&session);
    ASSERT_NE(nullptr, ads);
    std::map<std::string, std::string> params {{"age", "21"}};
    const std::string kNullMap = "std::map< std::string,std::string,std::less< std::string > > const & type is null";
    const struct
    {
        const char* name;
        // Wrapped in a function without arguments so that calls of different shapes fit one table;
        // those that return a value check their 0 inside the lambda.
        std::function<void()> call;
        std::string report;
    } cases[] = {
        {"placement", [&] { _Mln_Ads_AddPlacement_0(ads, nullptr); }, "null string"},
        {"renderer placement", [&] { _Mln_Ads_AddPlacement_1(ads, nullptr, nullptr); }, "null string"},
        {"rectangle", [&] { _Mln_Ads_AddPlacement_2(ads, nullptr, 0, 0, 10, 10); }, "null string"},
        {"normalized", [&] { _Mln_Ads_AddPlacementNormalized(ads, nullptr, 0, 0, 1, 1); }, "null string"},
        {"show", [&] { EXPECT_EQ(0u, _Mln_Ads_Show(ads, nullptr)); }, "null string"},
        {"hide", [&] { _Mln_Ads_Hide(ads, nullptr); }, "null string"},
        {"targeting", [&] { _Mln_Ads_SetTargetingParams_0(ads, nullptr); }, kNullMap},
        {"placement targeting", [&] { _Mln_Ads_SetTargetingParams_1(ads, nullptr, nullptr); }, "null string"},
        {"placement targeting map", [&] { _Mln_Ads_SetTargetingParams_1(ads, "top", nullptr); }, kNullMap},
        {"state", [&] { EXPECT_EQ(0, _Mln_Ads_GetState(ads, nullptr)); }, "null string"},
        {"click", [&] { _Mln_Ads_HandleClick(ads, nullptr); }, "null string"},
        {"event", [&] { _Mln_Ads_TrackEvent_0(ads, nullptr, 0); }, "null string"},
        {"event extra", [&] { _Mln_Ads_TrackEvent_1(ads, "top", 1, nullptr); }, "null string"},
        {"refresh", [&] { _Mln_Ads_RefreshNativePlacement(ads, nullptr); }, "null string"},
        {"tracking", [&] { _Mln_Ads_SetTrackingParams(ads, "top", nullptr); }, kNullMap},
    };
    for (const auto& each : cases)
    {
        // Emptied before each case, so comparing with a list of one entry proves both the message
        // and that it was reported once.
        s_NullReports.clear();
        each.call();
        EXPECT_EQ(std::vector<std::string> {each.report}, s_NullReports) << each.name;
    }
    // The last table case leaves its report behind, which would spoil the check for an empty list
    // further down.
    s_NullReports.clear();
    _Mln_Ads_SetTargetingParams_0(ads, &params);
    // "top" was not added as a placement, and the call still makes no report: the wrappers check
    // for null, not for known names.
    _Mln_Ads_SetTargetingParams_1(ads, "top", &params);
    _Mln_Ads_SetTrackingParams(ads, "top", &params);
    _Mln_Ads_TrackEvent_1(ads, "top", 1, "x");
    EXPECT_EQ(0u, _Mln_Ads_Show(ads, "unknown"));
    // 4 is the number of the failed state as the script sees it, so renumbering Ads::State would
    // show up here.
    EXPECT_EQ(4, _Mln_Ads_GetState(ads, "unknown"));
    EXPECT_TRUE(s_NullReports.empty());
    _Mln_delete_Ads(ads);
}
}

// Named, not anonymous: the test files share one jumbo unit.
namespace ads_exports_tests
{
using namespace mln::binding::testing;

// Spelled out again instead of shared with the wrappers, so an accidental change of a message
// there makes a row fail.
const char* const kSession = "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >";
const char* const kStringMap = "std::map< std::string,std::string,std::less< std::string > > const & type is null";
const char* const kBytes = "std::vector< unsigned char > const & type is null";

// The ads service's exports, in declaration order.
const std::vector<ExportRow> kAdsExports = {
    MLN_EXPORT_ROW(_Mln_new_Ads, checked(kSession, "session")),
    MLN_EXPORT_ROW(_Mln_delete_Ads, self("Ads")),
    MLN_EXPORT_ROW(_Mln_Ads_director_connect, self("Ads"), value(), value(), value(), value(), value(), value()),
    MLN_EXPORT_ROW(_Mln_Ads_AddPlacement_0, self("Ads"), text()),
    MLN_EXPORT_ROW(_Mln_Ads_AddPlacement_1, self("Ads"), text(), handle()),
    MLN_EXPORT_ROW(_Mln_Ads_AddPlacement_2, self("Ads"), text(), value(), value(), value(), value()),
    MLN_EXPORT_ROW(_Mln_Ads_AddPlacementNormalized, self("Ads"), text(), value(), value(), value(), value()),
    MLN_EXPORT_ROW(_Mln_Ads_StartSession, self("Ads")),
    MLN_EXPORT_ROW(_Mln_Ads_Show, self("Ads"), text()),
    MLN_EXPORT_ROW(_Mln_Ads_Hide, self("Ads"), text()),
    MLN_EXPORT_ROW(_Mln_Ads_SetTargetingParams_0, self("Ads"), checked(kStringMap, "string map")),
    MLN_EXPORT_ROW(_Mln_Ads_SetTargetingParams_1, self("Ads"), text(), checked(kStringMap, "string map")),
    MLN_EXPORT_ROW(_Mln_Ads_SetStateChangedHandler, self("Ads"), handle()),
    MLN_EXPORT_ROW(_Mln_Ads_SetSizeChangedHandler, self("Ads"), handle()),
    MLN_EXPORT_ROW(_Mln_Ads_SetActionInvokedHandler, self("Ads"), handle()),
    MLN_EXPORT_ROW(_Mln_Ads_SetRewardResultHandler, self("Ads"), handle()),
    MLN_EXPORT_ROW(_Mln_Ads_SetNewContentHandler, self("Ads"), handle()),
    MLN_EXPORT_ROW(_Mln_Ads_GetState, self("Ads"), text()),
    MLN_EXPORT_ROW(_Mln_Ads_HandleClick, self("Ads"), text()),
    MLN_EXPORT_ROW(_Mln_Ads_TrackEvent_0, self("Ads"), text(), value()),
    MLN_EXPORT_ROW(_Mln_Ads_TrackEvent_1, self("Ads"), text(), value(), text()),
    MLN_EXPORT_ROW(_Mln_Ads_RefreshNativePlacement, self("Ads"), text()),
    MLN_EXPORT_ROW(_Mln_Ads_SetTrackingParams, self("Ads"), text(), checked(kStringMap, "string map")),
    MLN_EXPORT_ROW(_Mln_Ads_OnSizeChangedHandler, self("Ads"), handle(), text(), value(), value()),
    MLN_EXPORT_ROW(_Mln_Ads_OnSizeChangedHandlerSwigExplicitAds, self("Ads"), handle(), text(), value(), value()),
    MLN_EXPORT_ROW(_Mln_Ads_OnActionInvokedHandler, self("Ads"), handle(), text(), text()),
    MLN_EXPORT_ROW(_Mln_Ads_OnActionInvokedHandlerSwigExplicitAds, self("Ads"), handle(), text(), text()),
    MLN_EXPORT_ROW(_Mln_Ads_OnRendererHandler, self("Ads"), handle(), text(), text(), checked(kBytes, "bytes")),
    MLN_EXPORT_ROW(_Mln_Ads_OnRendererHandlerSwigExplicitAds, self("Ads"), handle(), text(), text(), checked(kBytes, "bytes")),
    MLN_EXPORT_ROW(_Mln_Ads_OnStateChangedHandler, self("Ads"), handle(), text(), value()),
    MLN_EXPORT_ROW(_Mln_Ads_OnStateChangedHandlerSwigExplicitAds, self("Ads"), handle(), text(), value()),
    MLN_EXPORT_ROW(_Mln_Ads_OnNewContentHandler, self("Ads"), handle(), text(), value()),
    MLN_EXPORT_ROW(_Mln_Ads_OnNewContentHandlerSwigExplicitAds, self("Ads"), handle(), text(), value()),
    MLN_EXPORT_ROW(_Mln_Ads_OnRewardResultHandler, self("Ads"), handle(), text(), value(), text()),
    MLN_EXPORT_ROW(_Mln_Ads_OnRewardResultHandlerSwigExplicitAds, self("Ads"), handle(), text(), value(), text()),
};

// Supplies the live objects that the rows ask for by name; the checking itself is in the base
// class.
class AdsExportTable : public ExportTableTest
{
protected:
    void TearDown() override
    {
        // Runs before the members are destroyed, so the service goes while its session still
        // exists. Rows that did not need a service leave the pointer null, which the delete
        // function accepts.
        _Mln_delete_Ads(m_Ads);
        ExportTableTest::TearDown();
    }

    // The names must equal those given to self and checked in the rows above. A new kind of object
    // in a row needs a branch here.
    void* Object(const std::string& provider) override
    {
        if (provider == "session")
            return &m_Session;
        // Made on first request and reused afterwards, so one test works with a single service and
        // TearDown has one address to delete.
        if (provider == "Ads")
            return m_Ads != nullptr ? m_Ads : (m_Ads = _Mln_new_Ads(&m_Session));
        if (provider == "string map")
            return &m_StringMap;
        if (provider == "bytes")
            return &m_Bytes;
        // An unknown name fails the test with its name in the message, as a bare null could pass
        // for the null a row passes on purpose.
        ADD_FAILURE() << "no live " << provider << " in this table's fixture";
        return nullptr;
    }

private:
    std::shared_ptr<mln::IdentitySessionBase> m_Session = std::make_shared<mln::TestSession>();
    void* m_Ads = nullptr;
    std::map<std::string, std::string> m_StringMap {{"key", "value"}};
    std::vector<unsigned char> m_Bytes {1, 2};
};

TEST_P(AdsExportTable, ChecksItsArgumentsInOrderAndReportsTheFirstNullOnce)
{
    CheckRow();
}

// Makes one test for each row, so a failure points to a single export. A new export is covered
// once it has a row in the table.
INSTANTIATE_TEST_SUITE_P(Ads, AdsExportTable, testing::ValuesIn(kAdsExports), ExportTableTest::Name);
}
