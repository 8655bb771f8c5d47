#include "mln/binding/CredentialsWrappers.h"
#include "mln/binding/ExportTableTesting.h"
#include "mln/binding/MigrationWrappers.h"
#include "mln/binding/NetworkTimeWrappers.h"
#include "mln/binding/PlayerWrappers.h"
#include "mln/binding/SessionWrappers.h"

#include "mln/session/AccessToken.h"
#include "mln/session/IdentitySessionParameters.h"
#include "mln/session/NetworkCredentials.h"
#include "mln/session/Player.h"
#include "mln/session/PlayerData.h"
#include "mln/session/PlayerFactory.h"
#include "mln/session/TestSession.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

// Named, not anonymous: the test files share one jumbo unit.
namespace identity_exports_tests
{
using namespace mln::binding::testing;

const char* const kParameters = "mln::IdentitySessionParameters const & type is null";
const char* const kCredentials = "mln::NetworkCredentials const & type is null";
const char* const kIds = "std::vector< std::string > const & type is null";
const char* const kPlayers = "std::map< std::string,mln::OtherPlayer,std::less< std::string > > const & type is null";
const char* const kToken = "mln::AccessToken const & type is null";
const char* const kPlayer = "mln::Player const & type is null";
const char* const kPlayerData = "mln::PlayerData const & type is null";
const char* const kOtherPlayerData = "mln::OtherPlayerData const & type is null";
const char* const kOtherPlayer = "mln::OtherPlayer const & type is null";
const char* const kStringMap = "std::map< std::string,std::string,std::less< std::string > > const & type is null";
const char* const kSessionBase = "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >";
const char* const kSharedSession = "Attempt to dereference null std::shared_ptr< mln::Session >";

// The credential, player and session exports, in the order their classes declare them.
const std::vector<ExportRow> kIdentityExports = {
    MLN_EXPORT_ROW(_Mln_new_NetworkCredentials_0, value(), text()),
    MLN_EXPORT_ROW(_Mln_new_NetworkCredentials_1, checked(kCredentials, "credentials")),
    MLN_EXPORT_ROW(_Mln_delete_NetworkCredentials, self("NetworkCredentials")),
    MLN_EXPORT_ROW(_Mln_NetworkCredentials_GetNetworkProvider, self("NetworkCredentials")),
    MLN_EXPORT_ROW(_Mln_NetworkCredentials_GetNetworkName, self("NetworkCredentials")),
    MLN_EXPORT_ROW(_Mln_NetworkCredentials_GetCredentials, self("NetworkCredentials")),
    MLN_EXPORT_ROW(_Mln_GameCenterNetworkCredentialsBuilder_Create, text(), text(), text(), text(), text(), value()),
    MLN_EXPORT_ROW(_Mln_DummyNetworkCredentialsBuilder_Create, text()),
    MLN_EXPORT_ROW(_Mln_ZuvezUdovareNetworkCredentialsBuilder_Create, text(), text()),
    MLN_EXPORT_ROW(_Mln_FacebookNetworkCredentialsBuilder_Create, text()),
    MLN_EXPORT_ROW(_Mln_GoogleNetworkCredentialsBuilder_Create_0, text(), text(), text(), text()),
    MLN_EXPORT_ROW(_Mln_GoogleNetworkCredentialsBuilder_Create_1, text(), text()),
    MLN_EXPORT_ROW(_Mln_delete_DummyNetworkCredentialsBuilder, self("DummyNetworkCredentialsBuilder")),
    MLN_EXPORT_ROW(_Mln_delete_ZuvezUdovareNetworkCredentialsBuilder, self("ZuvezUdovareNetworkCredentialsBuilder")),
    MLN_EXPORT_ROW(_Mln_delete_FacebookNetworkCredentialsBuilder, self("FacebookNetworkCredentialsBuilder")),
    MLN_EXPORT_ROW(_Mln_delete_GoogleNetworkCredentialsBuilder, self("GoogleNetworkCredentialsBuilder")),
    MLN_EXPORT_ROW(_Mln_new_GameCenterNetworkCredentialsBuilder),
    MLN_EXPORT_ROW(_Mln_delete_GameCenterNetworkCredentialsBuilder, self("GameCenterNetworkCredentialsBuilder")),
    MLN_EXPORT_ROW(_Mln_GameCenterNetworkCredentialsBuilder_Authenticate, self("GameCenterNetworkCredentialsBuilder"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_GameCenterNetworkCredentialsBuilder_OnAuthenticateSuccessCallback, self("GameCenterNetworkCredentialsBuilder"), handle(), checked(kCredentials, "credentials")),
    MLN_EXPORT_ROW(_Mln_GameCenterNetworkCredentialsBuilder_OnAuthenticateSuccessCallbackSwigExplicitGameCenterNetworkCredentialsBuilder, self("GameCenterNetworkCredentialsBuilder"), handle(), checked(kCredentials, "credentials")),
    MLN_EXPORT_ROW(_Mln_GameCenterNetworkCredentialsBuilder_OnAuthenticateFailureCallback, self("GameCenterNetworkCredentialsBuilder"), handle(), text()),
    MLN_EXPORT_ROW(_Mln_GameCenterNetworkCredentialsBuilder_OnAuthenticateFailureCallbackSwigExplicitGameCenterNetworkCredentialsBuilder, self("GameCenterNetworkCredentialsBuilder"), handle(), text()),
    MLN_EXPORT_ROW(_Mln_GameCenterNetworkCredentialsBuilder_director_connect, self("GameCenterNetworkCredentialsBuilder"), value(), value()),
    MLN_EXPORT_ROW(_Mln_new_Player_0, checked(kPlayer, "player")),
    MLN_EXPORT_ROW(_Mln_new_Player_1, value()),
    MLN_EXPORT_ROW(_Mln_delete_Player, self("Player")),
    MLN_EXPORT_ROW(_Mln_Player_AddNetwork, self("Player"), checked(kCredentials, "credentials"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Player_RemoveNetwork, self("Player"), value(), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Player_SetData, self("Player"), checked(kPlayerData, "player data"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Player_GetPlayerId, self("Player")),
    MLN_EXPORT_ROW(_Mln_Player_GetCustomerId, self("Player")),
    MLN_EXPORT_ROW(_Mln_Player_GetNetworks, self("Player")),
    MLN_EXPORT_ROW(_Mln_Player_GetData, self("Player")),
    MLN_EXPORT_ROW(_Mln_Player_IsMigrated, self("Player")),
    MLN_EXPORT_ROW(_Mln_Player_OnFailureCallback, self("Player"), handle(), value()),
    MLN_EXPORT_ROW(_Mln_Player_OnFailureCallbackSwigExplicitPlayer, self("Player"), handle(), value()),
    MLN_EXPORT_ROW(_Mln_Player_OnSuccessCallback, self("Player"), handle()),
    MLN_EXPORT_ROW(_Mln_Player_OnSuccessCallbackSwigExplicitPlayer, self("Player"), handle()),
    MLN_EXPORT_ROW(_Mln_Player_director_connect, self("Player"), value(), value()),
    MLN_EXPORT_ROW(_Mln_new_PlayerData_0),
    MLN_EXPORT_ROW(_Mln_new_PlayerData_1, checked(kPlayerData, "player data")),
    MLN_EXPORT_ROW(_Mln_delete_PlayerData, self("PlayerData")),
    MLN_EXPORT_ROW(_Mln_PlayerData_GetPublic, self("PlayerData")),
    MLN_EXPORT_ROW(_Mln_PlayerData_GetPrivate, self("PlayerData")),
    MLN_EXPORT_ROW(_Mln_PlayerData_SetPublic_0, self("PlayerData"), checked(kStringMap, "string map")),
    MLN_EXPORT_ROW(_Mln_PlayerData_SetPrivate_0, self("PlayerData"), checked(kStringMap, "string map")),
    MLN_EXPORT_ROW(_Mln_PlayerData_SetPublic_1, self("PlayerData"), text(), text()),
    MLN_EXPORT_ROW(_Mln_PlayerData_SetPrivate_1, self("PlayerData"), text(), text()),
    MLN_EXPORT_ROW(_Mln_PlayerData_SetBirthday, self("PlayerData"), text()),
    MLN_EXPORT_ROW(_Mln_PlayerData_SetBirthdayFromAge, self("PlayerData"), value()),
    MLN_EXPORT_ROW(_Mln_PlayerData_GetBirthday, self("PlayerData")),
    MLN_EXPORT_ROW(_Mln_PlayerData_SetGender, self("PlayerData"), value()),
    MLN_EXPORT_ROW(_Mln_PlayerData_GetGender, self("PlayerData")),
    MLN_EXPORT_ROW(_Mln_new_OtherPlayerData_0, checked(kPlayerData, "player data")),
    MLN_EXPORT_ROW(_Mln_new_OtherPlayerData_1, checked(kOtherPlayerData, "other player data")),
    MLN_EXPORT_ROW(_Mln_delete_OtherPlayerData, self("OtherPlayerData")),
    MLN_EXPORT_ROW(_Mln_OtherPlayerData_GetPublic, self("OtherPlayerData")),
    MLN_EXPORT_ROW(_Mln_new_OtherPlayer_0),
    MLN_EXPORT_ROW(_Mln_new_OtherPlayer_1, checked(kOtherPlayer, "other player")),
    MLN_EXPORT_ROW(_Mln_delete_OtherPlayer, self("OtherPlayer")),
    MLN_EXPORT_ROW(_Mln_OtherPlayer_GetPlayerId, self("OtherPlayer")),
    MLN_EXPORT_ROW(_Mln_OtherPlayer_GetData, self("OtherPlayer")),
    MLN_EXPORT_ROW(_Mln_OtherPlayer_GetNetworks, self("OtherPlayer")),
    MLN_EXPORT_ROW(_Mln_new_Session, checked(kParameters, "parameters")),
    MLN_EXPORT_ROW(_Mln_delete_Session, self("Session")),
    MLN_EXPORT_ROW(_Mln_Session_RegisterPlayer, self("Session"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Session_Login, self("Session"), checked(kCredentials, "credentials"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Session_Restore_0, self("Session"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Session_Restore_1, self("Session"), text(), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Session_Attach, self("Session"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Session_HasRestorableSession),
    MLN_EXPORT_ROW(_Mln_Session_GetCurrentPlayer, self("Session")),
    MLN_EXPORT_ROW(_Mln_Session_FindPlayers, self("Session"), value(), checked(kIds, "ids"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Session_GetRefreshToken, self("Session")),
    MLN_EXPORT_ROW(_Mln_Session_GetAccessToken, self("Session")),
    MLN_EXPORT_ROW(_Mln_Session_UpdateAccessToken_0, self("Session"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_Session_UpdateAccessToken_1, self("Session")),
    MLN_EXPORT_ROW(_Mln_Session_GetEncodedAppEnv, self("Session")),
    MLN_EXPORT_ROW(_Mln_Session_GetEnvironment, checked(kParameters, "parameters")),
    MLN_EXPORT_ROW(_Mln_Session_GetSessionId, self("Session")),
    MLN_EXPORT_ROW(_Mln_Session_GetAccountId, self("Session")),
    MLN_EXPORT_ROW(_Mln_Session_GetSharedAccountId, self("Session")),
    MLN_EXPORT_ROW(_Mln_Session_GetAccessTokenString, self("Session")),
    MLN_EXPORT_ROW(_Mln_Session_GetParams, self("Session")),
    MLN_EXPORT_ROW(_Mln_Session_OnFailureCallback, self("Session"), handle(), value()),
    MLN_EXPORT_ROW(_Mln_Session_OnFailureCallbackSwigExplicitSession, self("Session"), handle(), value()),
    MLN_EXPORT_ROW(_Mln_Session_OnFindPlayersSuccessCallback, self("Session"), handle(), checked(kPlayers, "players")),
    MLN_EXPORT_ROW(_Mln_Session_OnFindPlayersSuccessCallbackSwigExplicitSession, self("Session"), handle(), checked(kPlayers, "players")),
    MLN_EXPORT_ROW(_Mln_Session_OnNewSessionSuccessCallback, self("Session"), handle()),
    MLN_EXPORT_ROW(_Mln_Session_OnNewSessionSuccessCallbackSwigExplicitSession, self("Session"), handle()),
    MLN_EXPORT_ROW(_Mln_Session_OnUpdateAccessTokenCallback, self("Session"), handle(), checked(kToken, "token")),
    MLN_EXPORT_ROW(_Mln_Session_OnUpdateAccessTokenCallbackSwigExplicitSession, self("Session"), handle(), checked(kToken, "token")),
    MLN_EXPORT_ROW(_Mln_Session_OnAttachedTokenUpdateRequestedCallback, self("Session"), handle()),
    MLN_EXPORT_ROW(_Mln_Session_OnAttachedTokenUpdateRequestedCallbackSwigExplicitSession, self("Session"), handle()),
    MLN_EXPORT_ROW(_Mln_Session_director_connect, self("Session"), value(), value(), value(), value(), value()),
    MLN_EXPORT_ROW(_Mln_Session_Upcast, self("Session")),
    MLN_EXPORT_ROW(_Mln_new_NetworkTime, checked(kSessionBase, "shared session")),
    MLN_EXPORT_ROW(_Mln_delete_NetworkTime, self("NetworkTime")),
    MLN_EXPORT_ROW(_Mln_NetworkTime_Sync, self("NetworkTime"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_NetworkTime_GetTime, self("NetworkTime")),
    MLN_EXPORT_ROW(_Mln_NetworkTime_IsSync, self("NetworkTime")),
    MLN_EXPORT_ROW(_Mln_NetworkTime_OnSyncSuccessCallback, self("NetworkTime"), handle(), value()),
    MLN_EXPORT_ROW(_Mln_NetworkTime_OnSyncSuccessCallbackSwigExplicitNetworkTime, self("NetworkTime"), handle(), value()),
    MLN_EXPORT_ROW(_Mln_NetworkTime_OnSyncErrorCallback, self("NetworkTime"), handle(), value(), text()),
    MLN_EXPORT_ROW(_Mln_NetworkTime_OnSyncErrorCallbackSwigExplicitNetworkTime, self("NetworkTime"), handle(), value(), text()),
    MLN_EXPORT_ROW(_Mln_NetworkTime_director_connect, self("NetworkTime"), value(), value()),
    MLN_EXPORT_ROW(_Mln_new_IdentityToSessionMigration, checked(kParameters, "parameters")),
    MLN_EXPORT_ROW(_Mln_delete_IdentityToSessionMigration, self("IdentityToSessionMigration")),
    MLN_EXPORT_ROW(_Mln_IdentityToSessionMigration_HasMigratableIdentity, self("IdentityToSessionMigration")),
    MLN_EXPORT_ROW(_Mln_IdentityToSessionMigration_RestoreMigratableIdentity_0, self("IdentityToSessionMigration"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_IdentityToSessionMigration_RestoreMigratableIdentity_1, self("IdentityToSessionMigration"), checked(kIds, "ids"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_IdentityToSessionMigration_LoginMigratableIdentity_0, self("IdentityToSessionMigration"), checked(kCredentials, "credentials"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_IdentityToSessionMigration_LoginMigratableIdentity_1, self("IdentityToSessionMigration"), checked(kCredentials, "credentials"), checked(kIds, "ids"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_IdentityToSessionMigration_IsExistingIdentityUser, self("IdentityToSessionMigration"), checked(kCredentials, "credentials"), handle(), handle()),
    MLN_EXPORT_ROW(_Mln_IdentityToSessionMigration_OnFailureCallback, self("IdentityToSessionMigration"), handle(), value()),
    MLN_EXPORT_ROW(_Mln_IdentityToSessionMigration_OnFailureCallbackSwigExplicitIdentityToSessionMigration, self("IdentityToSessionMigration"), handle(), value()),
    MLN_EXPORT_ROW(_Mln_IdentityToSessionMigration_OnUserExistsSuccessCallback, self("IdentityToSessionMigration"), handle(), value()),
    MLN_EXPORT_ROW(_Mln_IdentityToSessionMigration_OnUserExistsSuccessCallbackSwigExplicitIdentityToSessionMigration, self("IdentityToSessionMigration"), handle(), value()),
    MLN_EXPORT_ROW(_Mln_IdentityToSessionMigration_OnSuccessCallback, self("IdentityToSessionMigration"), handle(), checked(kSharedSession, "shared migrated session")),
    MLN_EXPORT_ROW(_Mln_IdentityToSessionMigration_OnSuccessCallbackSwigExplicitIdentityToSessionMigration, self("IdentityToSessionMigration"), handle(), checked(kSharedSession, "shared migrated session")),
    MLN_EXPORT_ROW(_Mln_IdentityToSessionMigration_OnSuccessWithIdsCallback, self("IdentityToSessionMigration"), handle(), checked(kSharedSession, "shared migrated session"), checked(kStringMap, "string map")),
    MLN_EXPORT_ROW(_Mln_IdentityToSessionMigration_OnSuccessWithIdsCallbackSwigExplicitIdentityToSessionMigration, self("IdentityToSessionMigration"), handle(), checked(kSharedSession, "shared migrated session"), checked(kStringMap, "string map")),
    MLN_EXPORT_ROW(_Mln_IdentityToSessionMigration_director_connect, self("IdentityToSessionMigration"), value(), value(), value(), value()),
};

class IdentityExportTable : public ExportTableTest
{
protected:
    void TearDown() override
    {
        _Mln_delete_IdentityToSessionMigration(m_Migration);
        _Mln_delete_GameCenterNetworkCredentialsBuilder(m_Builder);
        _Mln_delete_Session(m_Session);
        _Mln_delete_NetworkTime(m_NetworkTime);
        ExportTableTest::TearDown();
    }

    void* Object(const std::string& provider) override
    {
        if (provider == "Session")
        {
            if (m_Session == nullptr)
                m_Session = _Mln_new_Session(&m_Parameters);
            return m_Session;
        }
        if (provider == "Player")
            return m_Player.get();
        if (provider == "PlayerData")
            return &m_PlayerData;
        if (provider == "IdentityToSessionMigration")
        {
            if (m_Migration == nullptr)
                m_Migration = _Mln_new_IdentityToSessionMigration(&m_Parameters);
            return m_Migration;
        }
        if (provider == "GameCenterNetworkCredentialsBuilder")
        {
            if (m_Builder == nullptr)
                m_Builder = _Mln_new_GameCenterNetworkCredentialsBuilder();
            return m_Builder;
        }
        if (provider == "NetworkTime")
        {
            if (m_NetworkTime == nullptr)
                m_NetworkTime = _Mln_new_NetworkTime(&m_SessionBase);
            return m_NetworkTime;
        }
        if (provider == "parameters")
            return &m_Parameters;
        if (provider == "credentials")
            return &m_Credentials;
        if (provider == "ids")
            return &m_Ids;
        if (provider == "players")
            return &m_Players;
        if (provider == "token")
            return &m_Token;
        if (provider == "player")
            return m_Player.get();
        if (provider == "player data")
            return &m_PlayerData;
        if (provider == "other player data")
            return &m_OtherPlayerData;
        if (provider == "other player")
            return &m_OtherPlayer;
        if (provider == "string map")
            return &m_StringMap;
        if (provider == "shared session")
            return &m_SessionBase;
        if (provider == "shared migrated session")
            return &m_MigratedSession;
        ADD_FAILURE() << "no live " << provider << " in this table's fixture";
        return nullptr;
    }

private:
    mln::IdentitySessionParameters m_Parameters;
    void* m_Session = nullptr;
    void* m_Migration = nullptr;
    void* m_Builder = nullptr;
    void* m_NetworkTime = nullptr;
    std::unique_ptr<mln::Player> m_Player {mln::PlayerFactory::createDummyPlayer()};
    mln::PlayerData m_PlayerData;
    mln::OtherPlayerData m_OtherPlayerData {mln::PlayerData {}};
    mln::OtherPlayer m_OtherPlayer;
    mln::NetworkCredentials m_Credentials {mln::NetworkProvider::Dummy, "token"};
    std::vector<std::string> m_Ids {"a"};
    std::map<std::string, mln::OtherPlayer> m_Players;
    std::map<std::string, std::string> m_StringMap {{"id", "a"}};
    mln::AccessToken m_Token {"abc", 10};
    std::shared_ptr<mln::IdentitySessionBase> m_SessionBase = std::make_shared<mln::TestSession>();
    std::shared_ptr<mln::Session> m_MigratedSession {mln::MigratedSessionFactory::createSession(m_Parameters)};
};

TEST_P(IdentityExportTable, ChecksItsArgumentsInOrderAndReportsTheFirstNullOnce)
{
    CheckRow();
}

INSTANTIATE_TEST_SUITE_P(Identity, IdentityExportTable, testing::ValuesIn(kIdentityExports), ExportTableTest::Name);
}
