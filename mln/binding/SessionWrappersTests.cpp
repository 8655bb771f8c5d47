/*
 * The tests play the script's part: plain functions stand in for its callbacks and write what they
 * receive into shared lists, which the tests then compare in order. The fixture clears those lists
 * and registers the exception and string functions before a test, and unregisters them afterwards
 * because the registration is global. Covered are directors before and after connection, a null
 * token answer, and null arguments on a session that is not a director.
 */
#include "mln/binding/SessionWrappers.h"

#include "mln/binding/BindingRuntime.h"
#include "mln/session/AccessToken.h"
#include "mln/session/IdentitySessionParameters.h"
#include "mln/session/PlayerFactory.h"
#include "mln/session/TestSession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

// Named, not anonymous: the test files share one jumbo unit.
namespace session_wrappers_tests
{
std::vector<std::string> s_NullReports;
std::vector<std::string> s_Calls;
const char* s_Token = nullptr;

// The wrappers report without a parameter name, so a name that did arrive would add "/param" and
// break the comparison.
void onArgumentNull(const char* message, const char* paramName)
{
    s_NullReports.push_back(std::string(message ? message : "<null>") + (paramName ? "/param" : ""));
}

// Stands in for the two other exception kinds, so a report of the wrong kind shows up as a
// mismatch.
void onOther(const char*, const char*)
{
    s_NullReports.push_back("<other kind>");
}

// strdup allocates with malloc, which is why taken() releases with std::free.
char* copyText(const char* text)
{
    return strdup(text);
}

// Copies before freeing, so the caller gets a string that owns its text. A null result reads as
// "<null>", which keeps it distinct from an empty text.
std::string taken(char* text)
{
    std::string copy = text ? text : "<null>";
    std::free(text);
    return copy;
}

// Global because the script entries are plain function pointers and cannot capture the fixture.
void* s_Handle = nullptr;

// Code 4 with the right handle is recorded as "failure 4"; another handle adds " wrong handle" and
// fails the comparison.
void onFailure(void* handle, int code)
{
    s_Calls.push_back("failure " + std::to_string(code) + (handle == s_Handle ? "" : " wrong handle"));
}

void onPlayers(void* handle, void* players)
{
    const auto& found = *static_cast<std::map<std::string, mln::OtherPlayer>*>(players);
    s_Calls.push_back("players " + std::to_string(found.size()) + (handle == s_Handle ? "" : " wrong handle"));
}

void onNewSession(void* handle)
{
    s_Calls.push_back(std::string("new session") + (handle == s_Handle ? "" : " wrong handle"));
}

void onAccessToken(void* handle, void* token)
{
    s_Calls.push_back("token " + static_cast<mln::AccessToken*>(token)->getToken() + (handle == s_Handle ? "" : " wrong handle"));
}

const char* onTokenRequest(void* handle)
{
    s_Calls.push_back(std::string("token request") + (handle == s_Handle ? "" : " wrong handle"));
    return s_Token;
}

class SessionWrappers : public testing::Test
{
protected:
    void SetUp() override
    {
        s_NullReports.clear();
        s_Calls.clear();
        s_Token = nullptr;
        s_Handle = &m_Handle;
        // The null-argument function belongs in the middle position; the other two positions take
        // the marker.
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(onOther, onArgumentNull, onOther);
        SWIGRegisterStringCallback_MLNSDK(copyText);
    }

    void TearDown() override
    {
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(nullptr, nullptr, nullptr);
        SWIGRegisterStringCallback_MLNSDK(nullptr);
    }

    // Fires the five hooks through the virtual exports, in the order the expected list relies on.
    // Only the token request returns something, so its answer is kept apart in m_Answers.
    void fireAll(void* session)
    {
        std::map<std::string, mln::OtherPlayer> players;
        // Indexing inserts a default player under "a", which makes the size 1 that "players 1"
        // expects.
        players["a"];
        mln::AccessToken token("abc", 10);
        _Mln_Session_OnFailureCallback(session, &m_Handle, 4);
        _Mln_Session_OnFindPlayersSuccessCallback(session, &m_Handle, &players);
        _Mln_Session_OnNewSessionSuccessCallback(session, &m_Handle);
        _Mln_Session_OnUpdateAccessTokenCallback(session, &m_Handle, &token);
        m_Answers.push_back(taken(_Mln_Session_OnAttachedTokenUpdateRequestedCallback(session, &m_Handle)));
    }

    int m_Handle = 0;
    std::vector<std::string> m_Answers;
};

// The session a script makes and the one a migration makes are both directors: once connected,
// each slot reaches its script function with the handle.
TEST_F(SessionWrappers, ConnectedSessionsCallEachScriptFunctionWithItsHandle)
{
    mln::IdentitySessionParameters parameters;
    void* made = _Mln_new_Session(&parameters);
    std::unique_ptr<mln::Session> migrated(mln::MigratedSessionFactory::createSession(parameters));
    // The migrated pointer is a Session pointer when it turns into void*, the same form the made
    // session has.
    for (void* session : {made, static_cast<void*>(migrated.get())})
    {
        s_Calls.clear();
        m_Answers.clear();
        s_Token = "attached";
        // Before connection the slots are empty: no script function runs, and the token request
        // adds "" to m_Answers. The second round then adds "attached".
        fireAll(session);
        EXPECT_TRUE(s_Calls.empty());
        _Mln_Session_director_connect(session, onFailure, onPlayers, onNewSession, onAccessToken, onTokenRequest);
        fireAll(session);
        EXPECT_EQ((std::vector<std::string> {"failure 4", "players 1", "new session", "token abc", "token request"}),
            s_Calls);
        EXPECT_EQ((std::vector<std::string> {"", "attached"}), m_Answers);
        // The explicit form bypasses the connected function, so the answer is empty although
        // s_Token is set, and the call count stays at 5.
        EXPECT_EQ("", taken(_Mln_Session_OnAttachedTokenUpdateRequestedCallbackSwigExplicitSession(session, &m_Handle)));
        EXPECT_EQ(5u, s_Calls.size());
    }
    EXPECT_TRUE(s_NullReports.empty());
    _Mln_delete_Session(made);
    _Mln_delete_Session(nullptr);
}

TEST_F(SessionWrappers, ANullTokenFromTheScriptIsReportedAndTheSessionGetsAnEmptyText)
{
    mln::IdentitySessionParameters parameters;
    void* session = _Mln_new_Session(&parameters);
    // Just the token slot is filled; the other four may be null.
    _Mln_Session_director_connect(session, nullptr, nullptr, nullptr, nullptr, onTokenRequest);
    s_Token = nullptr;
    const std::string answer =
        static_cast<mln::Session*>(session)->onAttachedTokenUpdateRequestedCallback(nullptr);
    EXPECT_EQ("", answer);
    EXPECT_EQ((std::vector<std::string> {"null string"}), s_NullReports);
    _Mln_delete_Session(session);
}

TEST_F(SessionWrappers, NullArgumentsReportAndPlainSessionsTakeNoConnection)
{
    EXPECT_EQ(nullptr, _Mln_new_Session(nullptr));
    EXPECT_EQ(nullptr, _Mln_Session_GetEnvironment(nullptr));
    // Not a director, so its hooks have no path to the script functions.
    mln::TestSession plain;
    _Mln_Session_Login(&plain, nullptr, &m_Handle, &m_Handle);
    _Mln_Session_Restore_1(&plain, nullptr, &m_Handle, &m_Handle);
    _Mln_Session_FindPlayers(&plain, 0, nullptr, &m_Handle, &m_Handle);
    _Mln_Session_OnFindPlayersSuccessCallback(&plain, &m_Handle, nullptr);
    _Mln_Session_OnUpdateAccessTokenCallback(&plain, &m_Handle, nullptr);
    // Seven calls with a null argument give seven reports in call order, the first two with the
    // same text because both take session parameters.
    EXPECT_EQ((std::vector<std::string> {"mln::IdentitySessionParameters const & type is null",
                  "mln::IdentitySessionParameters const & type is null", "mln::NetworkCredentials const & type is null",
                  "null string", "std::vector< std::string > const & type is null",
                  "std::map< std::string,mln::OtherPlayer,std::less< std::string > > const & type is null",
                  "mln::AccessToken const & type is null"}),
        s_NullReports);

    _Mln_Session_director_connect(&plain, onFailure, onPlayers, onNewSession, onAccessToken, onTokenRequest);
    _Mln_Session_director_connect(nullptr, onFailure, onPlayers, onNewSession, onAccessToken, onTokenRequest);
    // Neither connection above took hold, so the hook runs without adding to s_Calls.
    _Mln_Session_OnFailureCallback(&plain, &m_Handle, 1);
    EXPECT_TRUE(s_Calls.empty());
    EXPECT_EQ(static_cast<mln::IdentitySessionBase*>(&plain), _Mln_Session_Upcast(&plain));
    EXPECT_EQ("account", taken(_Mln_Session_GetAccountId(&plain)));
}
}
