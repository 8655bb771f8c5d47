#include "mln/binding/AdsWrappers.h"

#include "mln/session/TestSession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Named, not anonymous: the test files share one jumbo unit.
namespace ads_wrappers_tests
{
std::vector<std::string> s_NullReports;
std::vector<std::string> s_Calls;
int s_Answer = 0;

void onArgumentNull(const char* message, const char*)
{
    s_NullReports.push_back(message ? message : "<null>");
}

void onOther(const char*, const char*)
{
    s_NullReports.push_back("<other kind>");
}

char* copyText(const char* text)
{
    return strdup(text);
}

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
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(onOther, onArgumentNull, onOther);
        SWIGRegisterStringCallback_MLNSDK(copyText);
    }

    void TearDown() override
    {
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(nullptr, nullptr, nullptr);
        SWIGRegisterStringCallback_MLNSDK(nullptr);
    }
};

// Any nonzero answer of the script is true; an unconnected handler and the service's own answer
// false.
TEST_F(AdsWrappers, AnsweringHandlersTurnTheScriptsAnswerIntoATruthValue)
{
    std::shared_ptr<mln::IdentitySessionBase> session = std::make_shared<mln::TestSession>();
    void* ads = _Mln_new_Ads(&session);
    ASSERT_NE(nullptr, ads);
    int handle = 0;
    std::vector<uint8_t> content {1, 2, 3};
    EXPECT_EQ(0u, _Mln_Ads_OnActionInvokedHandler(ads, &handle, "top", "open"));
    EXPECT_TRUE(s_Calls.empty());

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
        EXPECT_EQ(answer.expected, _Mln_Ads_OnRendererHandler(ads, &handle, "top", "text/html", &content));
    }
    s_Answer = 1;
    EXPECT_EQ(0u, _Mln_Ads_OnActionInvokedHandlerSwigExplicitAds(ads, &handle, "top", "open"));
    _Mln_Ads_OnRewardResultHandler(ads, &handle, "video", 2, "");
    _Mln_Ads_OnSizeChangedHandler(ads, &handle, "top", 3, 4);
    EXPECT_EQ(9u, s_Calls.size());
    EXPECT_EQ("action top open", s_Calls.front());
    EXPECT_EQ("render top text/html 3", s_Calls[1]);
    EXPECT_EQ("reward video 2 ", s_Calls.back());

    EXPECT_EQ(0u, _Mln_Ads_OnActionInvokedHandler(ads, &handle, nullptr, nullptr));
    EXPECT_EQ(0u, _Mln_Ads_OnRendererHandler(ads, &handle, "top", "text/html", nullptr));
    EXPECT_EQ((std::vector<std::string> {"null string", "std::vector< unsigned char > const & type is null"}),
        s_NullReports);
    _Mln_delete_Ads(ads);
    _Mln_delete_Ads(nullptr);
    EXPECT_EQ(nullptr, _Mln_new_Ads(nullptr));
}
}
