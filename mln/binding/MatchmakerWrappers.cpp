#include "mln/binding/MatchmakerWrappers.h"

#include "mln/binding/CallbackAdapter.h"

#include "mln/binding/BindingRuntime.h"

using mln::OfflineMatchmaker;
using mln::binding::toScriptString;

namespace matchmaker_wrappers
{
using Attributes = OfflineMatchmaker::Attributes;
const char* const kNullString = "null string";
const char* const kNullMap = "mln::VariantMap const & type is null";
const char* const kNullTexts = "std::vector< std::string > const & type is null";
const char* const kNullSession = "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >";

bool given(const void* argument, const char* message)
{
    if (argument == nullptr)
        mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::ArgumentNull, message, nullptr);
    return argument != nullptr;
}

OfflineMatchmaker* matcher(void* matchmaker)
{
    return static_cast<OfflineMatchmaker*>(matchmaker);
}

void matchUsers(void* matchmaker, const char* query, void* arguments, void* handle, int amount)
{
    if (!given(query, kNullString) || !given(arguments, kNullMap))
        return;
    OfflineMatchmaker* self = matcher(matchmaker);
    self->matchUsers(
        query, *static_cast<Attributes*>(arguments),
        mln::binding::adapt(self, &OfflineMatchmaker::onMatchUsersCallback, handle),
        amount);
}
}

SwigDirector_OfflineMatchmaker::SwigDirector_OfflineMatchmaker(std::shared_ptr<mln::IdentitySessionBase> session)
    : mln::OfflineMatchmaker(std::move(session))
{
}

void SwigDirector_OfflineMatchmaker::swig_connect_director(MlnMatchUsersEntry matchUsers, MlnSetAttributesEntry setAttributes,
    MlnGetAttributesEntry getAttributes)
{
    m_MatchUsers = matchUsers;
    m_SetAttributes = setAttributes;
    m_GetAttributes = getAttributes;
}

void SwigDirector_OfflineMatchmaker::onMatchUsersCallback(MatchUsersCallback* callback, ResultCode code,
    const std::vector<std::string>& accounts)
{
    if (m_MatchUsers)
        m_MatchUsers(callback, static_cast<int>(code), const_cast<std::vector<std::string>*>(&accounts));
}

void SwigDirector_OfflineMatchmaker::onSetAttributesCallback(SetAttributesCallback* callback, ResultCode code)
{
    if (m_SetAttributes)
        m_SetAttributes(callback, static_cast<int>(code));
}

void SwigDirector_OfflineMatchmaker::onGetAttributesCallback(GetAttributesCallback* callback, ResultCode code,
    const Attributes& attributes)
{
    if (m_GetAttributes)
        m_GetAttributes(callback, static_cast<int>(code), const_cast<Attributes*>(&attributes));
}

extern "C"
{
    void* _Mln_new_OfflineMatchmaker(void* session)
    {
        if (!matchmaker_wrappers::given(session, matchmaker_wrappers::kNullSession))
            return nullptr;
        // A holder without a session would make every later request throw out of its export.
        if (!*static_cast<std::shared_ptr<mln::IdentitySessionBase>*>(session))
        {
            mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::Argument,
                "OfflineMatchmaker::OfflineMatchmaker: Invalid 'identity' argument.", "identity");
            return nullptr;
        }
        return static_cast<OfflineMatchmaker*>(
            new SwigDirector_OfflineMatchmaker(*static_cast<std::shared_ptr<mln::IdentitySessionBase>*>(session)));
    }

    void _Mln_delete_OfflineMatchmaker(void* matchmaker)
    {
        delete matchmaker_wrappers::matcher(matchmaker);
    }

    void _Mln_OfflineMatchmaker_GetAttributes(void* matchmaker, void* handle)
    {
        OfflineMatchmaker* self = matchmaker_wrappers::matcher(matchmaker);
        self->getAttributes(mln::binding::adapt(self, &OfflineMatchmaker::onGetAttributesCallback, handle));
    }

    void _Mln_OfflineMatchmaker_SetAttributes(void* matchmaker, void* attributes, void* handle)
    {
        if (!matchmaker_wrappers::given(attributes, matchmaker_wrappers::kNullMap))
            return;
        OfflineMatchmaker* self = matchmaker_wrappers::matcher(matchmaker);
        self->setAttributes(*static_cast<matchmaker_wrappers::Attributes*>(attributes),
            mln::binding::adapt(self, &OfflineMatchmaker::onSetAttributesCallback, handle));
    }

    void _Mln_OfflineMatchmaker_MatchUsers_0(void* matchmaker, const char* query, void* arguments, void* handle, int amount)
    {
        matchmaker_wrappers::matchUsers(matchmaker, query, arguments, handle, amount);
    }

    void _Mln_OfflineMatchmaker_MatchUsers_1(void* matchmaker, const char* query, void* arguments, void* handle)
    {
        matchmaker_wrappers::matchUsers(matchmaker, query, arguments, handle, 20);
    }

    void _Mln_OfflineMatchmaker_OnMatchUsersCallback(void* matchmaker, void* handle, int code, void* accounts)
    {
        if (matchmaker_wrappers::given(accounts, matchmaker_wrappers::kNullTexts))
            matchmaker_wrappers::matcher(matchmaker)->onMatchUsersCallback(static_cast<OfflineMatchmaker::MatchUsersCallback*>(handle), static_cast<OfflineMatchmaker::ResultCode>(code), *static_cast<std::vector<std::string>*>(accounts));
    }

    void _Mln_OfflineMatchmaker_OnMatchUsersCallbackSwigExplicitOfflineMatchmaker(void* matchmaker, void* handle, int code, void* accounts)
    {
        if (matchmaker_wrappers::given(accounts, matchmaker_wrappers::kNullTexts))
            matchmaker_wrappers::matcher(matchmaker)->OfflineMatchmaker::onMatchUsersCallback(static_cast<OfflineMatchmaker::MatchUsersCallback*>(handle), static_cast<OfflineMatchmaker::ResultCode>(code), *static_cast<std::vector<std::string>*>(accounts));
    }

    void _Mln_OfflineMatchmaker_OnSetAttributesCallback(void* matchmaker, void* handle, int code)
    {
        matchmaker_wrappers::matcher(matchmaker)->onSetAttributesCallback(static_cast<OfflineMatchmaker::SetAttributesCallback*>(handle), static_cast<OfflineMatchmaker::ResultCode>(code));
    }

    void _Mln_OfflineMatchmaker_OnSetAttributesCallbackSwigExplicitOfflineMatchmaker(void* matchmaker, void* handle, int code)
    {
        matchmaker_wrappers::matcher(matchmaker)->OfflineMatchmaker::onSetAttributesCallback(static_cast<OfflineMatchmaker::SetAttributesCallback*>(handle), static_cast<OfflineMatchmaker::ResultCode>(code));
    }

    void _Mln_OfflineMatchmaker_OnGetAttributesCallback(void* matchmaker, void* handle, int code, void* attributes)
    {
        if (matchmaker_wrappers::given(attributes, matchmaker_wrappers::kNullMap))
            matchmaker_wrappers::matcher(matchmaker)->onGetAttributesCallback(static_cast<OfflineMatchmaker::GetAttributesCallback*>(handle), static_cast<OfflineMatchmaker::ResultCode>(code), *static_cast<matchmaker_wrappers::Attributes*>(attributes));
    }

    void _Mln_OfflineMatchmaker_OnGetAttributesCallbackSwigExplicitOfflineMatchmaker(void* matchmaker, void* handle, int code, void* attributes)
    {
        if (matchmaker_wrappers::given(attributes, matchmaker_wrappers::kNullMap))
            matchmaker_wrappers::matcher(matchmaker)->OfflineMatchmaker::onGetAttributesCallback(static_cast<OfflineMatchmaker::GetAttributesCallback*>(handle), static_cast<OfflineMatchmaker::ResultCode>(code), *static_cast<matchmaker_wrappers::Attributes*>(attributes));
    }

    void _Mln_OfflineMatchmaker_director_connect(void* matchmaker, MlnMatchUsersEntry matchUsers, MlnSetAttributesEntry setAttributes,
        MlnGetAttributesEntry getAttributes)
    {
        if (auto* director = dynamic_cast<SwigDirector_OfflineMatchmaker*>(matchmaker_wrappers::matcher(matchmaker)))
            director->swig_connect_director(matchUsers, setAttributes, getAttributes);
    }
}
