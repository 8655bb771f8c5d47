/*
 * Declares the C boundary between a script and a session: handles, objects and texts cross it as
 * plain pointers, and enums and flags as integers. The script makes a session, connects its five
 * functions, and then starts requests whose handles come back to those functions. Numbered endings
 * tell overloads apart, because C linkage allows one function per name.
 */
#pragma once

// The session: sign-in, renewal, player queries and its director's five script entry points
// (failure, players found, new session, access token, attached-token request). Success handles
// come before failure handles.
extern "C"
{
    // The handle is the one given with the request, and the code is a Session::ErrorCode as an
    // integer.
    typedef void (*MlnSessionFailureEntry)(void* handle, int code);
    // players points to a std::map from std::string to mln::OtherPlayer, not to an array.
    typedef void (*MlnSessionPlayersEntry)(void* handle, void* players);
    typedef void (*MlnSessionSuccessEntry)(void* handle);
    // token points to an mln::AccessToken.
    typedef void (*MlnSessionAccessTokenEntry)(void* handle, void* token);
    // The attached identity's token; null is refused and the session gets an empty text.
    typedef const char* (*MlnSessionTokenRequestEntry)(void* handle);

    // Returns null, after a report, when parameters is null.
    void* _Mln_new_Session(void* parameters);
    void _Mln_delete_Session(void* session);
    void _Mln_Session_RegisterPlayer(void* session, void* success, void* failure);
    void _Mln_Session_Login(void* session, void* credentials, void* success, void* failure);
    void _Mln_Session_Restore_0(void* session, void* success, void* failure);
    void _Mln_Session_Restore_1(void* session, const char* refreshToken, void* success, void* failure);
    void _Mln_Session_Attach(void* session, void* tokenRequest, void* failure);
    unsigned int _Mln_Session_HasRestorableSession();
    void* _Mln_Session_GetCurrentPlayer(void* session);
    void _Mln_Session_FindPlayers(void* session, int idType, void* ids, void* success, void* failure);
    // The text is made by the registered string function, so it must be released in the way that
    // matches that function.
    char* _Mln_Session_GetRefreshToken(void* session);
    // A new record the caller frees with its delete export.
    void* _Mln_Session_GetAccessToken(void* session);
    void _Mln_Session_UpdateAccessToken_0(void* session, void* success, void* failure);
    void _Mln_Session_UpdateAccessToken_1(void* session);
    char* _Mln_Session_GetEncodedAppEnv(void* session);
    char* _Mln_Session_GetEnvironment(void* parameters);
    unsigned long long _Mln_Session_GetSessionId(void* session);
    char* _Mln_Session_GetAccountId(void* session);
    char* _Mln_Session_GetSharedAccountId(void* session);
    char* _Mln_Session_GetAccessTokenString(void* session);
    // Borrowed from the session, unlike the access token record.
    void* _Mln_Session_GetParams(void* session);
    void _Mln_Session_OnFailureCallback(void* session, void* handle, int code);
    // The SwigExplicit form runs the base hook even on a connected director; the plain form
    // dispatches virtually and can reach the script.
    void _Mln_Session_OnFailureCallbackSwigExplicitSession(void* session, void* handle, int code);
    void _Mln_Session_OnFindPlayersSuccessCallback(void* session, void* handle, void* players);
    void _Mln_Session_OnFindPlayersSuccessCallbackSwigExplicitSession(void* session, void* handle, void* players);
    void _Mln_Session_OnNewSessionSuccessCallback(void* session, void* handle);
    void _Mln_Session_OnNewSessionSuccessCallbackSwigExplicitSession(void* session, void* handle);
    void _Mln_Session_OnUpdateAccessTokenCallback(void* session, void* handle, void* token);
    void _Mln_Session_OnUpdateAccessTokenCallbackSwigExplicitSession(void* session, void* handle, void* token);
    char* _Mln_Session_OnAttachedTokenUpdateRequestedCallback(void* session, void* handle);
    char* _Mln_Session_OnAttachedTokenUpdateRequestedCallbackSwigExplicitSession(void* session, void* handle);
    // Does nothing for a session that is not a director. A null function leaves its slot silent.
    void _Mln_Session_director_connect(void* session, MlnSessionFailureEntry failure,
        MlnSessionPlayersEntry findPlayersSuccess, MlnSessionSuccessEntry newSessionSuccess,
        MlnSessionAccessTokenEntry updateAccessToken, MlnSessionTokenRequestEntry attachedTokenUpdateRequested);
    // The same address, as the session base.
    void* _Mln_Session_Upcast(void* session);
}
