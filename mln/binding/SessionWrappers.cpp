/*
 * Flat C functions let a script drive a C++ session: pointers arrive as untyped addresses and are
 * cast back, and results leave as numbers, addresses or script texts. An argument that is to be
 * dereferenced as a reference is checked first, and a null one is reported and ends the call
 * before the session is touched. Asynchronous calls wrap the script's handles in completions that
 * call hooks on the session, and a connected director passes those hooks on to script functions. A
 * session therefore has to be made and then connected before the script can hear answers.
 */
#include "mln/binding/SessionWrappers.h"

#include "mln/binding/CallbackAdapter.h"

#include "mln/binding/BindingRuntime.h"
#include "mln/session/AccessToken.h"
#include "mln/session/IdentitySessionParameters.h"
#include "mln/session/PlayerFactory.h"

using mln::AccessToken;
using mln::IdentitySessionParameters;
using mln::OtherPlayer;
using mln::Session;
using mln::SwigDirector_Session;
using mln::binding::BindingArgumentExceptionKind;
using mln::binding::reportArgumentException;
using mln::binding::toScriptString;

namespace session_wrappers
{
// These texts go into the report unchanged, and the tests compare them character for character,
// inner spaces included.
const char* const kNullString = "null string";
const char* const kNullParameters = "mln::IdentitySessionParameters const & type is null";
const char* const kNullCredentials = "mln::NetworkCredentials const & type is null";
const char* const kNullIds = "std::vector< std::string > const & type is null";
const char* const kNullPlayers = "std::map< std::string,mln::OtherPlayer,std::less< std::string > > const & type is null";
const char* const kNullToken = "mln::AccessToken const & type is null";

using Players = std::map<std::string, OtherPlayer>;

// Reporting does not unwind the C++ stack: control comes back here with false, so a caller has to
// return by itself or it would dereference the null argument.
bool given(const void* argument, const char* message)
{
    if (argument != nullptr)
        return true;
    reportArgumentException(BindingArgumentExceptionKind::ArgumentNull, message, nullptr);
    return false;
}

// The cast is right only if the address was a Session pointer when it lost its type, so code that
// hands out a session converts to Session first. Null stays null.
Session* session(void* address)
{
    return static_cast<Session*>(address);
}

// Each handle becomes a completion that calls the session's hook virtually, so a director's
// override answers the script.
Session::SuccessCallback newSessionOf(Session* self, void* handle)
{
    return mln::binding::adapt(self, &Session::onNewSessionSuccessCallback, handle);
}

Session::FailureCallback failureOf(Session* self, void* handle)
{
    return mln::binding::adapt(self, &Session::onFailureCallback, handle);
}

Session::PlayersCallback playersOf(Session* self, void* handle)
{
    return mln::binding::adapt(self, &Session::onFindPlayersSuccessCallback, handle);
}

Session::AccessTokenCallback accessTokenOf(Session* self, void* handle)
{
    return mln::binding::adapt(self, &Session::onUpdateAccessTokenCallback, handle);
}

// Unlike the other completions, this one brings a value back: the hook's text is the token asked
// for.
Session::TokenRequestCallback tokenRequestOf(Session* self, void* handle)
{
    return mln::binding::adapt(self, &Session::onAttachedTokenUpdateRequestedCallback, handle);
}
}

extern "C"
{
    void* _Mln_new_Session(void* parameters)
    {
        if (!session_wrappers::given(parameters, session_wrappers::kNullParameters))
            return nullptr;
        // The director becomes a Session pointer before it becomes an untyped address, because
        // session() casts straight back to Session. Making a director here, not a plain Session,
        // is what lets director_connect find script slots later.
        return static_cast<Session*>(new SwigDirector_Session(*static_cast<const IdentitySessionParameters*>(parameters)));
    }

    void _Mln_delete_Session(void* session)
    {
        // Deleting null does nothing. A director is destroyed through its Session pointer, which
        // needs a virtual destructor to reach the director's own part.
        delete session_wrappers::session(session);
    }

    void _Mln_Session_RegisterPlayer(void* session, void* success, void* failure)
    {
        Session* self = session_wrappers::session(session);
        // Both completions call back into self, so the session has to be alive when either one
        // runs.
        self->registerPlayer(session_wrappers::newSessionOf(self, success), session_wrappers::failureOf(self, failure));
    }

    void _Mln_Session_Login(void* session, void* credentials, void* success, void* failure)
    {
        // With null credentials no completion is built and login is not called, so the script
        // learns of it from the report and not through its failure handle.
        if (!session_wrappers::given(credentials, session_wrappers::kNullCredentials))
            return;
        Session* self = session_wrappers::session(session);
        self->login(*static_cast<const mln::NetworkCredentials*>(credentials), session_wrappers::newSessionOf(self, success),
            session_wrappers::failureOf(self, failure));
    }

    void _Mln_Session_Restore_0(void* session, void* success, void* failure)
    {
        Session* self = session_wrappers::session(session);
        self->restore(session_wrappers::newSessionOf(self, success), session_wrappers::failureOf(self, failure));
    }

    void _Mln_Session_Restore_1(void* session, const char* refreshToken, void* success, void* failure)
    {
        // Building a std::string from a null pointer is undefined, hence the check first. An empty
        // text is not null and goes on to restore.
        if (!session_wrappers::given(refreshToken, session_wrappers::kNullString))
            return;
        Session* self = session_wrappers::session(session);
        self->restore(std::string(refreshToken), session_wrappers::newSessionOf(self, success),
            session_wrappers::failureOf(self, failure));
    }

    void _Mln_Session_Attach(void* session, void* tokenRequest, void* failure)
    {
        Session* self = session_wrappers::session(session);
        self->attach(session_wrappers::tokenRequestOf(self, tokenRequest), session_wrappers::failureOf(self, failure));
    }

    unsigned int _Mln_Session_HasRestorableSession()
    {
        // The bool becomes 1 or 0 in a plain C type, so the script side need not agree with C++ on
        // the size of bool.
        return Session::hasRestorableSession() ? 1 : 0;
    }

    void* _Mln_Session_GetCurrentPlayer(void* session)
    {
        return session_wrappers::session(session)->getCurrentPlayer();
    }

    void _Mln_Session_FindPlayers(void* session, int idType, void* ids, void* success, void* failure)
    {
        if (!session_wrappers::given(ids, session_wrappers::kNullIds))
            return;
        Session* self = session_wrappers::session(session);
        // The number becomes an IdType without a lookup, so the script's values have to match the
        // C++ enumerators one for one.
        self->findPlayers(static_cast<Session::IdType>(idType), *static_cast<const std::vector<std::string>*>(ids),
            session_wrappers::playersOf(self, success), session_wrappers::failureOf(self, failure));
    }

    char* _Mln_Session_GetRefreshToken(void* session)
    {
        // toScriptString gives a text made by the registered string function, so the pointer does
        // not lead into the session's own string.
        return toScriptString(session_wrappers::session(session)->getRefreshToken());
    }

    void* _Mln_Session_GetAccessToken(void* session)
    {
        return new AccessToken(session_wrappers::session(session)->getAccessToken());
    }

    void _Mln_Session_UpdateAccessToken_0(void* session, void* success, void* failure)
    {
        Session* self = session_wrappers::session(session);
        self->updateAccessToken(session_wrappers::accessTokenOf(self, success), session_wrappers::failureOf(self, failure));
    }

    void _Mln_Session_UpdateAccessToken_1(void* session)
    {
        session_wrappers::session(session)->updateAccessToken();
    }

    char* _Mln_Session_GetEncodedAppEnv(void* session)
    {
        return toScriptString(session_wrappers::session(session)->getEncodedAppEnv());
    }

    char* _Mln_Session_GetEnvironment(void* parameters)
    {
        if (!session_wrappers::given(parameters, session_wrappers::kNullParameters))
            return nullptr;
        // Works from the parameters alone, so a script can ask before it has made a session.
        return toScriptString(Session::getEnvironment(*static_cast<const IdentitySessionParameters*>(parameters)));
    }

    unsigned long long _Mln_Session_GetSessionId(void* session)
    {
        return static_cast<unsigned long long>(session_wrappers::session(session)->getSessionId());
    }

    char* _Mln_Session_GetAccountId(void* session)
    {
        return toScriptString(session_wrappers::session(session)->getAccountId());
    }

    char* _Mln_Session_GetSharedAccountId(void* session)
    {
        return toScriptString(session_wrappers::session(session)->getSharedAccountId());
    }

    char* _Mln_Session_GetAccessTokenString(void* session)
    {
        return toScriptString(session_wrappers::session(session)->getAccessTokenString());
    }

    void* _Mln_Session_GetParams(void* session)
    {
        // This is the address of the object getParams refers to, not a copy as in GetAccessToken,
        // so the script must not delete it. The const_cast is needed because a pointer to const
        // does not convert to void*.
        return const_cast<IdentitySessionParameters*>(&session_wrappers::session(session)->getParams());
    }

    void _Mln_Session_OnFailureCallback(void* session, void* handle, int code)
    {
        // A virtual call, so on a connected director it runs the script's function. The handle is
        // not read here; the cast just fits it to the hook's parameter.
        session_wrappers::session(session)->onFailureCallback(static_cast<Session::FailureCallback*>(handle),
            static_cast<Session::ErrorCode>(code));
    }

    void _Mln_Session_OnFailureCallbackSwigExplicitSession(void* session, void* handle, int code)
    {
        // Naming Session:: switches virtual dispatch off and runs the base hook. A script override
        // that wants the base behaviour needs this, since the virtual call would lead back to the
        // override and recurse.
        session_wrappers::session(session)->Session::onFailureCallback(static_cast<Session::FailureCallback*>(handle),
            static_cast<Session::ErrorCode>(code));
    }

    void _Mln_Session_OnFindPlayersSuccessCallback(void* session, void* handle, void* players)
    {
        if (session_wrappers::given(players, session_wrappers::kNullPlayers))
            session_wrappers::session(session)->onFindPlayersSuccessCallback(static_cast<Session::PlayersCallback*>(handle),
                *static_cast<const session_wrappers::Players*>(players));
    }

    void _Mln_Session_OnFindPlayersSuccessCallbackSwigExplicitSession(void* session, void* handle, void* players)
    {
        if (session_wrappers::given(players, session_wrappers::kNullPlayers))
            session_wrappers::session(session)->Session::onFindPlayersSuccessCallback(
                static_cast<Session::PlayersCallback*>(handle), *static_cast<const session_wrappers::Players*>(players));
    }

    void _Mln_Session_OnNewSessionSuccessCallback(void* session, void* handle)
    {
        session_wrappers::session(session)->onNewSessionSuccessCallback(static_cast<Session::SuccessCallback*>(handle));
    }

    void _Mln_Session_OnNewSessionSuccessCallbackSwigExplicitSession(void* session, void* handle)
    {
        session_wrappers::session(session)->Session::onNewSessionSuccessCallback(static_cast<Session::SuccessCallback*>(handle));
    }

    void _Mln_Session_OnUpdateAccessTokenCallback(void* session, void* handle, void* token)
    {
        if (session_wrappers::given(token, session_wrappers::kNullToken))
            session_wrappers::session(session)->onUpdateAccessTokenCallback(static_cast<Session::AccessTokenCallback*>(handle),
                *static_cast<const AccessToken*>(token));
    }

    void _Mln_Session_OnUpdateAccessTokenCallbackSwigExplicitSession(void* session, void* handle, void* token)
    {
        if (session_wrappers::given(token, session_wrappers::kNullToken))
            session_wrappers::session(session)->Session::onUpdateAccessTokenCallback(
                static_cast<Session::AccessTokenCallback*>(handle), *static_cast<const AccessToken*>(token));
    }

    char* _Mln_Session_OnAttachedTokenUpdateRequestedCallback(void* session, void* handle)
    {
        // This hook answers with a text: a director with no token function connected gives an
        // empty one, and a connected director gives the script's token.
        return toScriptString(session_wrappers::session(session)->onAttachedTokenUpdateRequestedCallback(
            static_cast<Session::TokenRequestCallback*>(handle)));
    }

    char* _Mln_Session_OnAttachedTokenUpdateRequestedCallbackSwigExplicitSession(void* session, void* handle)
    {
        return toScriptString(session_wrappers::session(session)->Session::onAttachedTokenUpdateRequestedCallback(
            static_cast<Session::TokenRequestCallback*>(handle)));
    }

    void _Mln_Session_director_connect(void* session, MlnSessionFailureEntry failure,
        MlnSessionPlayersEntry findPlayersSuccess, MlnSessionSuccessEntry newSessionSuccess,
        MlnSessionAccessTokenEntry updateAccessToken, MlnSessionTokenRequestEntry attachedTokenUpdateRequested)
    {
        // The dynamic_cast yields null for a null session and for one that is not a director, and
        // both are passed over without a report. The functions have to stay in the order
        // swig_connect_director takes them.
        if (auto* director = dynamic_cast<SwigDirector_Session*>(session_wrappers::session(session)))
            director->swig_connect_director(failure, findPlayersSuccess, newSessionSuccess, updateAccessToken,
                attachedTokenUpdateRequested);
    }

    void* _Mln_Session_Upcast(void* session)
    {
        // Converting from a typed Session pointer lets the compiler apply the base's offset, if
        // there is one; a cast from the bare address could not.
        return static_cast<mln::IdentitySessionBase*>(session_wrappers::session(session));
    }
}
