#include "mln/binding/NetworkTimeWrappers.h"

#include "mln/session/TestSession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Named, not anonymous: the test files share one jumbo unit.
namespace network_time_wrappers_tests
{
std::vector<std::string> s_NullReports;
std::vector<std::string> s_Answers;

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

void onSync(void* handle, unsigned long long time)
{
    s_Answers.push_back("sync " + std::to_string(time) + (handle ? "" : " no handle"));
}

void onError(void* handle, int code, char* message)
{
    s_Answers.push_back("error " + std::to_string(code) + " " + (message ? message : "<null>") + (handle ? "" : " no handle"));
    std::free(message);
}

class NetworkTimeWrappers : public testing::Test
{
protected:
    void SetUp() override
    {
        s_NullReports.clear();
        s_Answers.clear();
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(onOther, onArgumentNull, onOther);
        SWIGRegisterStringCallback_MLNSDK(copyText);
    }

    void TearDown() override
    {
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(nullptr, nullptr, nullptr);
        SWIGRegisterStringCallback_MLNSDK(nullptr);
    }
};

// A time above 2^32 reaches the script whole; the text of an error is the script's own copy.
TEST_F(NetworkTimeWrappers, ConnectedClocksPassWholeTimesAndCopiedTexts)
{
    std::shared_ptr<mln::IdentitySessionBase> session = std::make_shared<mln::TestSession>();
    void* clock = _Mln_new_NetworkTime(&session);
    ASSERT_NE(nullptr, clock);
    int handle = 0;
    const unsigned long long time = (1ull << 32) + 7;
    _Mln_NetworkTime_OnSyncSuccessCallback(clock, &handle, time);
    EXPECT_TRUE(s_Answers.empty());
    _Mln_NetworkTime_director_connect(clock, onSync, onError);
    _Mln_NetworkTime_OnSyncSuccessCallback(clock, &handle, time);
    _Mln_NetworkTime_OnSyncErrorCallback(clock, &handle, 401, "");
    _Mln_NetworkTime_OnSyncErrorCallback(clock, &handle, 2, nullptr);
    _Mln_NetworkTime_OnSyncSuccessCallbackSwigExplicitNetworkTime(clock, &handle, 1);
    EXPECT_EQ((std::vector<std::string> {"sync 4294967303", "error 401 "}), s_Answers);
    EXPECT_EQ((std::vector<std::string> {"null string"}), s_NullReports);
    _Mln_delete_NetworkTime(clock);
    _Mln_delete_NetworkTime(nullptr);
    EXPECT_EQ(1, session.use_count());
}

// An empty shared pointer is refused as a null one: the clock would dereference it at once.
TEST_F(NetworkTimeWrappers, ANullOrEmptySessionReportsAndMakesNoClock)
{
    std::shared_ptr<mln::IdentitySessionBase> empty;
    EXPECT_EQ(nullptr, _Mln_new_NetworkTime(nullptr));
    EXPECT_EQ(nullptr, _Mln_new_NetworkTime(&empty));
    const std::string null = "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >";
    EXPECT_EQ((std::vector<std::string> {null, null}), s_NullReports);
}
}
