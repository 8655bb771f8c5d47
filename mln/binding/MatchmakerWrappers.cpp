#include "mln/binding/MatchmakerWrappers.h"

#include "mln/binding/CallbackAdapter.h"

#include "mln/binding/BindingRuntime.h"
#include "mln/core/Exception.h"

using mln::OfflineMatchmaker;
using mln::Variant;
using mln::binding::toScriptString;

namespace matchmaker_wrappers
{
using Attributes = OfflineMatchmaker::Attributes;
const char* const kNullString = "null string";
const char* const kNullVariant = "mln::Variant const & type is null";
const char* const kNullMap = "mln::VariantMap const & type is null";
const char* const kNullTexts = "std::vector< std::string > const & type is null";
const char* const kNullSession = "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >";

bool given(const void* argument, const char* message)
{
    if (argument == nullptr)
        mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::ArgumentNull, message, nullptr);
    return argument != nullptr;
}

Variant& variant(void* value)
{
    return *static_cast<Variant*>(value);
}

OfflineMatchmaker* matcher(void* matchmaker)
{
    return static_cast<OfflineMatchmaker*>(matchmaker);
}

// The SDK throws for a read of the wrong type; the script side gets a report and a neutral value.
template<typename Read>
auto read(void* value, Read&& reader) -> decltype(reader(variant(value)))
{
    try
    {
        return reader(variant(value));
    }
    catch (const mln::Exception& error)
    {
        mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::Argument, error.what(), "variant");
        return {};
    }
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
    void* _Mln_new_Variant_0()
    {
        return new Variant();
    }

    void* _Mln_new_Variant_1(const char* text)
    {
        return matchmaker_wrappers::given(text, matchmaker_wrappers::kNullString) ? new Variant(std::string(text)) : nullptr;
    }

    void* _Mln_new_Variant_2(unsigned int value)
    {
        return new Variant(value != 0);
    }

    void* _Mln_new_Variant_3(int value)
    {
        return new Variant(value);
    }

    void* _Mln_new_Variant_4(long long value)
    {
        return new Variant(value);
    }

    void* _Mln_new_Variant_5(double value)
    {
        return new Variant(value);
    }

    void* _Mln_new_Variant_6(void* value)
    {
        return matchmaker_wrappers::given(value, matchmaker_wrappers::kNullVariant) ? new Variant(matchmaker_wrappers::variant(value)) : nullptr;
    }

    void _Mln_delete_Variant(void* value)
    {
        delete static_cast<Variant*>(value);
    }

    int _Mln_Variant_GetVariantType(void* value)
    {
        return matchmaker_wrappers::variant(value).getVariantType();
    }

    char* _Mln_Variant_StringValue(void* value)
    {
        const std::string* text = matchmaker_wrappers::read(value, [](Variant& v) { return &v.stringValue(); });
        return text ? toScriptString(*text) : nullptr;
    }

    long long _Mln_Variant_IntValue(void* value)
    {
        return matchmaker_wrappers::read(value, [](Variant& v) { return v.intValue(); });
    }

    double _Mln_Variant_DoubleValue(void* value)
    {
        return matchmaker_wrappers::read(value, [](Variant& v) { return v.doubleValue(); });
    }

    unsigned int _Mln_Variant_BoolValue(void* value)
    {
        return matchmaker_wrappers::read(value, [](Variant& v) { return v.boolValue() ? 1u : 0u; });
    }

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
