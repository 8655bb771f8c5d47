#include "mln/binding/MigrationWrappers.h"

#include "mln/binding/CoreWrappers.h"
#include "mln/session/IdentitySessionParameters.h"
#include "mln/session/PlayerFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Named, not anonymous: the test files share one jumbo unit.
namespace migration_wrappers_tests
{
std::vector<std::string> s_NullReports;
std::vector<void*> s_Holders;
std::vector<std::string> s_Ids;
long s_UseCountInCall = 0;

void onArgumentNull(const char* message, const char*)
{
    s_NullReports.push_back(message ? message : "<null>");
}

void onOther(const char*, const char*)
{
    s_NullReports.push_back("<other kind>");
}

void onSession(void*, void* session)
{
    s_Holders.push_back(session);
    s_UseCountInCall = static_cast<std::shared_ptr<mln::Session>*>(session)->use_count();
}

void onSessionWithIds(void*, void* session, void* ids)
{
    s_Holders.push_back(session);
    for (const auto& entry : *static_cast<std::map<std::string, std::string>*>(ids))
        s_Ids.push_back(entry.first + "=" + entry.second);
}

class MigrationWrappers : public testing::Test
{
protected:
    void SetUp() override
    {
        s_NullReports.clear();
        s_Holders.clear();
        s_Ids.clear();
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(onOther, onArgumentNull, onOther);
    }

    void TearDown() override
    {
        for (void* holder : s_Holders)
            _Mln_SwigTools_FreeSessionSharedPtr(holder);
        if (m_Migration)
            _Mln_delete_IdentityToSessionMigration(m_Migration);
        SWIGRegisterExceptionArgumentCallbacks_MLNSDK(nullptr, nullptr, nullptr);
    }

    mln::IdentitySessionParameters m_Parameters;
    void* m_Migration = _Mln_new_IdentityToSessionMigration(&m_Parameters);
    int m_Handle = 0;
};

// Each delivered session becomes one new holder the script owns; the call itself keeps no extra
// owner, and once the script frees the holder the count is back where it was.
TEST_F(MigrationWrappers, EachDeliveredSessionIsOneHolderOwnedByTheScript)
{
    std::shared_ptr<mln::Session> session(mln::MigratedSessionFactory::createSession(m_Parameters));
    _Mln_IdentityToSessionMigration_OnSuccessCallback(m_Migration, &m_Handle, &session);
    EXPECT_TRUE(s_Holders.empty());
    EXPECT_EQ(1, session.use_count());

    _Mln_IdentityToSessionMigration_director_connect(m_Migration, nullptr, nullptr, onSession, onSessionWithIds);
    _Mln_IdentityToSessionMigration_OnSuccessCallback(m_Migration, &m_Handle, &session);
    ASSERT_EQ(1u, s_Holders.size());
    EXPECT_EQ(session.get(), _Mln_SwigTools_GetSessionPtr(s_Holders[0]));
    // In the call: the test's owner, the export's copy moved into the holder.
    EXPECT_EQ(2, s_UseCountInCall);
    EXPECT_EQ(2, session.use_count());

    std::map<std::string, std::string> ids {{"old", "new"}};
    _Mln_IdentityToSessionMigration_OnSuccessWithIdsCallback(m_Migration, &m_Handle, &session, &ids);
    ASSERT_EQ(2u, s_Holders.size());
    EXPECT_EQ(std::vector<std::string> {"old=new"}, s_Ids);
    EXPECT_EQ(3, session.use_count());

    // The explicit twins only check their arguments.
    _Mln_IdentityToSessionMigration_OnSuccessCallbackSwigExplicitIdentityToSessionMigration(m_Migration, &m_Handle,
        &session);
    EXPECT_EQ(2u, s_Holders.size());

    for (void* holder : s_Holders)
        _Mln_SwigTools_FreeSessionSharedPtr(holder);
    s_Holders.clear();
    EXPECT_EQ(1, session.use_count());
    EXPECT_TRUE(s_NullReports.empty());
}

TEST_F(MigrationWrappers, NullArgumentsReportInParameterOrderAndStartNothing)
{
    std::vector<std::string> ids;
    int handle = 0;
    EXPECT_EQ(nullptr, _Mln_new_IdentityToSessionMigration(nullptr));
    _Mln_IdentityToSessionMigration_LoginMigratableIdentity_1(m_Migration, nullptr, nullptr, &handle, &handle);
    _Mln_IdentityToSessionMigration_LoginMigratableIdentity_0(m_Migration, nullptr, &handle, &handle);
    _Mln_IdentityToSessionMigration_RestoreMigratableIdentity_1(m_Migration, nullptr, &handle, &handle);
    _Mln_IdentityToSessionMigration_IsExistingIdentityUser(m_Migration, nullptr, &handle, &handle);
    _Mln_IdentityToSessionMigration_OnSuccessCallback(m_Migration, &handle, nullptr);
    _Mln_IdentityToSessionMigration_OnSuccessWithIdsCallback(m_Migration, &handle, nullptr, nullptr);
    EXPECT_EQ((std::vector<std::string> {"mln::IdentitySessionParameters const & type is null",
                  "mln::NetworkCredentials const & type is null", "mln::NetworkCredentials const & type is null",
                  "std::vector< std::string > const & type is null", "mln::NetworkCredentials const & type is null",
                  "Attempt to dereference null std::shared_ptr< mln::Session >",
                  "Attempt to dereference null std::shared_ptr< mln::Session >"}),
        s_NullReports);
}
}
