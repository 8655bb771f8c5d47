#include "mln/binding/PlayerWrappers.h"

#include "mln/binding/BindingRuntime.h"
#include "mln/session/PlayerData.h"
#include "mln/session/PlayerFactory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Named, not anonymous: the test files share one jumbo unit.
namespace player_wrappers_tests
{
std::vector<std::string> s_NullReports;
std::vector<std::pair<void*, int>> s_Failures;
std::vector<void*> s_Successes;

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

void onFailure(void* handle, int code)
{
    s_Failures.emplace_back(handle, code);
}

void onSuccess(void* handle)
{
    s_Successes.push_back(handle);
}

class PlayerWrappers : public testing::Test
{
protected:
    void SetUp() override
    {
        s_NullReports.clear();
        s_Failures.clear();
        s_Successes.clear();
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(onOther, onArgumentNull, onOther);
        SWIGRegisterStringCallback_MLNSDK(copyText);
    }

    void TearDown() override
    {
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(nullptr, nullptr, nullptr);
        SWIGRegisterStringCallback_MLNSDK(nullptr);
    }
};

// The session's first player is made by the SDK's factory; once connected, its updates answer
// the script through the failure handle (it has no session to send with).
TEST_F(PlayerWrappers, TheFactorysPlayerAnswersTheConnectedScriptWithTheFailureHandle)
{
    std::unique_ptr<mln::Player> player(mln::PlayerFactory::createDummyPlayer());
    mln::PlayerData data;
    mln::NetworkCredentials credentials(mln::NetworkProvider::Dummy, "token");
    int success = 0;
    int failure = 0;
    const struct
    {
        const char* name;
        std::function<void()> start;
    } updates[] = {
        {"set data", [&] { _Mln_Player_SetData(player.get(), &data, &success, &failure); }},
        {"add network", [&] { _Mln_Player_AddNetwork(player.get(), &credentials, &success, &failure); }},
        {"remove network", [&] { _Mln_Player_RemoveNetwork(player.get(), 2, &success, &failure); }},
    };
    for (const auto& update : updates)
    {
        SCOPED_TRACE(update.name);
        s_Failures.clear();
        _Mln_Player_director_connect(player.get(), nullptr, nullptr);
        update.start();
        EXPECT_TRUE(s_Failures.empty());
        _Mln_Player_director_connect(player.get(), onFailure, onSuccess);
        update.start();
        EXPECT_EQ((std::vector<std::pair<void*, int>> {{&failure, mln::Player::Other}}), s_Failures);
    }
    EXPECT_TRUE(s_Successes.empty());
    EXPECT_TRUE(s_NullReports.empty());
}

TEST_F(PlayerWrappers, NullRecordsReportAndStartNothing)
{
    std::unique_ptr<mln::Player> player(mln::PlayerFactory::createDummyPlayer());
    _Mln_Player_director_connect(player.get(), onFailure, onSuccess);
    int handle = 0;
    _Mln_Player_SetData(player.get(), nullptr, &handle, &handle);
    _Mln_Player_AddNetwork(player.get(), nullptr, &handle, &handle);
    EXPECT_EQ(nullptr, _Mln_new_Player_0(nullptr));
    EXPECT_EQ((std::vector<std::string> {"mln::PlayerData const & type is null",
                  "mln::NetworkCredentials const & type is null", "mln::Player const & type is null"}),
        s_NullReports);
    EXPECT_TRUE(s_Failures.empty());
}

// A copy made for a script is a director of its own; the slot exports reach a connected script,
// their explicit twins never do.
TEST_F(PlayerWrappers, CopiesAreDirectorsAndExplicitSlotsSkipTheScript)
{
    std::unique_ptr<mln::Player> original(mln::PlayerFactory::createDummyPlayer());
    void* copy = _Mln_new_Player_0(original.get());
    ASSERT_NE(nullptr, dynamic_cast<mln::SwigDirector_Player*>(static_cast<mln::Player*>(copy)));
    _Mln_Player_director_connect(copy, onFailure, onSuccess);
    int handle = 0;
    _Mln_Player_OnFailureCallbackSwigExplicitPlayer(copy, &handle, 3);
    _Mln_Player_OnSuccessCallbackSwigExplicitPlayer(copy, &handle);
    EXPECT_TRUE(s_Failures.empty());
    EXPECT_TRUE(s_Successes.empty());
    _Mln_Player_OnFailureCallback(copy, &handle, 3);
    _Mln_Player_OnSuccessCallback(copy, &handle);
    EXPECT_EQ((std::vector<std::pair<void*, int>> {{&handle, 3}}), s_Failures);
    EXPECT_EQ(std::vector<void*> {&handle}, s_Successes);

    // A plain player is not a director: connect stores nothing.
    mln::Player plain(*original);
    s_Failures.clear();
    _Mln_Player_director_connect(&plain, onFailure, onSuccess);
    _Mln_Player_OnFailureCallback(&plain, &handle, 1);
    _Mln_Player_director_connect(nullptr, onFailure, onSuccess);
    EXPECT_TRUE(s_Failures.empty());
    _Mln_delete_Player(copy);
    _Mln_delete_Player(nullptr);
}
}

namespace player_wrappers_tests
{
// The record's setters refuse null texts and maps with 0 and change nothing; copies are whole.
TEST_F(PlayerWrappers, PlayerDataSettersRefuseNullsAndCopiesAreWhole)
{
    void* data = _Mln_new_PlayerData_0();
    EXPECT_EQ(1u, _Mln_PlayerData_SetPublic_1(data, "level", "7"));
    EXPECT_EQ(1u, _Mln_PlayerData_SetPrivate_1(data, "secret", "s"));
    EXPECT_EQ(0u, _Mln_PlayerData_SetPublic_1(data, nullptr, "x"));
    EXPECT_EQ(0u, _Mln_PlayerData_SetPrivate_1(data, "k", nullptr));
    EXPECT_EQ(0u, _Mln_PlayerData_SetPublic_0(data, nullptr));
    _Mln_PlayerData_SetBirthday(data, "1990-05-01");
    _Mln_PlayerData_SetBirthday(data, nullptr);
    _Mln_PlayerData_SetGender(data, mln::PlayerData::Female);

    void* copy = _Mln_new_PlayerData_1(data);
    const auto& shown = *static_cast<std::map<std::string, std::string>*>(_Mln_PlayerData_GetPublic(copy));
    const std::map<std::string, std::string> expected {{"level", "7"}};
    EXPECT_EQ(expected, shown);
    using Texts = std::map<std::string, std::string>;
    EXPECT_EQ(1u, static_cast<Texts*>(_Mln_PlayerData_GetPrivate(copy))->size());
    EXPECT_EQ(mln::PlayerData::Female, _Mln_PlayerData_GetGender(copy));
    char* birthday = _Mln_PlayerData_GetBirthday(copy);
    EXPECT_STREQ("1990-05-01", birthday);
    std::free(birthday);

    void* seen = _Mln_new_OtherPlayerData_0(copy);
    const auto& seenPublic = *static_cast<std::map<std::string, std::string>*>(_Mln_OtherPlayerData_GetPublic(seen));
    EXPECT_EQ(expected, seenPublic);
    EXPECT_EQ(nullptr, _Mln_new_OtherPlayerData_1(nullptr));
    EXPECT_EQ(nullptr, _Mln_new_OtherPlayer_1(nullptr));
    EXPECT_EQ((std::vector<std::string> {"null string", "null string",
                  "std::map< std::string,std::string,std::less< std::string > > const & type is null", "null string",
                  "mln::OtherPlayerData const & type is null", "mln::OtherPlayer const & type is null"}),
        s_NullReports);
    _Mln_delete_OtherPlayerData(seen);
    _Mln_delete_PlayerData(copy);
    _Mln_delete_PlayerData(data);
    _Mln_delete_PlayerData(nullptr);
}
}
