#include "mln/binding/CoreWrappers.h"

#include "mln/binding/BindingRuntime.h"
#include "mln/core/Application.h"
#include "mln/core/Exception.h"
#include "mln/core/Variant.h"
#include "mln/core/Version.h"
#include "mln/session/IdentitySessionParameters.h"

#include <map>
#include <string>

using mln::Application;
using mln::IdentitySessionBase;
using mln::IdentitySessionParameters;
using mln::Session;
using mln::Variant;
using mln::Version;
using mln::binding::BindingArgumentExceptionKind;
using mln::binding::reportArgumentException;
using mln::binding::toScriptString;

namespace core_wrappers
{
const char* const kNullString = "null string";
const char* const kNullVariant = "mln::Variant const & type is null";
const char* const kNullVariantMap = "mln::VariantMap const & type is null";
const char* const kNullStringMap = "std::map< std::string,std::string,std::less< std::string > > const & type is null";

// A null argument reports its message once; the export then returns without calling the SDK.
bool given(const void* argument, const char* message)
{
    if (argument != nullptr)
        return true;
    reportArgumentException(BindingArgumentExceptionKind::ArgumentNull, message, nullptr);
    return false;
}

Variant& variant(void* value)
{
    return *static_cast<Variant*>(value);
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

Version* version(void* address)
{
    return static_cast<Version*>(address);
}

IdentitySessionParameters* parameters(void* address)
{
    return static_cast<IdentitySessionParameters*>(address);
}

IdentitySessionBase* base(void* address)
{
    return static_cast<IdentitySessionBase*>(address);
}

// A text field's setter: a null text reports and stores nothing, a null record stores nothing.
void setText(std::string* field, const char* value)
{
    if (given(value, kNullString) && field != nullptr)
        *field = value;
}

// An empty one-byte object that only gives the script side something to own.
struct Empty
{
};
}

namespace mln
{
// The shared pointer owns the object before the holder is allocated, so a failed allocation of
// either deletes the object once and leaks nothing.
std::shared_ptr<IdentitySessionBase>* SwigTools::makeIdentitySharedPtr(IdentitySessionBase* session)
{
    std::shared_ptr<IdentitySessionBase> owner(session);
    return new std::shared_ptr<IdentitySessionBase>(std::move(owner));
}

std::shared_ptr<Session>* SwigTools::makeSessionSharedPtr(Session* session)
{
    std::shared_ptr<Session> owner(session);
    return new std::shared_ptr<Session>(std::move(owner));
}
}

extern "C"
{
    int _Mln_SignetSdkMajor_get()
    {
        return 5;
    }

    int _Mln_SignetSdkMinor_get()
    {
        return 1;
    }

    int _Mln_SignetSdkRevision_get()
    {
        return 1;
    }

    int _Mln_SignetSdkHotfix_get()
    {
        return 0;
    }

    int _Mln_SignetSdkVersion_get()
    {
        return 5010100;
    }

    void* _Mln_SdkVersion_get()
    {
        return &mln::sdkVersion;
    }

    void* _Mln_EngineVersion_get()
    {
        return &mln::engineVersion;
    }

    void _Mln_Version_Major_set(void* version, int value)
    {
        if (version != nullptr)
            core_wrappers::version(version)->Major = value;
    }

    int _Mln_Version_Major_get(void* version)
    {
        return core_wrappers::version(version)->Major;
    }

    void _Mln_Version_Minor_set(void* version, int value)
    {
        if (version != nullptr)
            core_wrappers::version(version)->Minor = value;
    }

    int _Mln_Version_Minor_get(void* version)
    {
        return core_wrappers::version(version)->Minor;
    }

    void _Mln_Version_Revision_set(void* version, int value)
    {
        if (version != nullptr)
            core_wrappers::version(version)->Revision = value;
    }

    int _Mln_Version_Revision_get(void* version)
    {
        return core_wrappers::version(version)->Revision;
    }

    void _Mln_Version_Hotfix_set(void* version, int value)
    {
        if (version != nullptr)
            core_wrappers::version(version)->Hotfix = value;
    }

    int _Mln_Version_Hotfix_get(void* version)
    {
        return core_wrappers::version(version)->Hotfix;
    }

    void _Mln_Version_String_set(void* version, const char* value)
    {
        core_wrappers::setText(version ? &core_wrappers::version(version)->String : nullptr, value);
    }

    char* _Mln_Version_String_get(void* version)
    {
        return toScriptString(core_wrappers::version(version)->String);
    }

    void* _Mln_new_Version()
    {
        return new Version();
    }

    void _Mln_delete_Version(void* version)
    {
        delete core_wrappers::version(version);
    }

    char* _Mln_Application_ServerProduction_get()
    {
        return toScriptString(Application::SERVER_PRODUCTION);
    }

    char* _Mln_Application_ServerStaging_get()
    {
        return toScriptString(Application::SERVER_STAGING);
    }

    char* _Mln_Application_ServerDevelopment_get()
    {
        return toScriptString(Application::SERVER_DEVELOPMENT);
    }

    void _Mln_Application_SetRequestTimeout(int milliseconds)
    {
        Application::setRequestTimeout(milliseconds);
    }

    void _Mln_Application_Initialize_0(const char* first, const char* second)
    {
        if (core_wrappers::given(first, core_wrappers::kNullString) && core_wrappers::given(second, core_wrappers::kNullString))
            Application::initialize(first, second);
    }

    void _Mln_Application_Initialize_1(const char* first)
    {
        if (core_wrappers::given(first, core_wrappers::kNullString))
            Application::initialize(first, std::string());
    }

    void _Mln_Application_Initialize_2()
    {
        Application::initialize(std::string(), std::string());
    }

    void _Mln_Application_InitializeWithPath_0(const char* path)
    {
        if (core_wrappers::given(path, core_wrappers::kNullString))
            Application::initializeWithPath(path);
    }

    void _Mln_Application_InitializeWithPath_1()
    {
        Application::initializeWithPath(std::string());
    }

    void _Mln_Application_Update()
    {
        Application::update();
    }

    void _Mln_Application_Activate()
    {
        Application::activate();
    }

    void _Mln_Application_Suspend()
    {
        Application::suspend();
    }

    void _Mln_Application_UrlOpened_0(const char* url, const char* sourceApplication)
    {
        if (core_wrappers::given(url, core_wrappers::kNullString) && core_wrappers::given(sourceApplication, core_wrappers::kNullString))
            Application::urlOpened(url, sourceApplication);
    }

    void _Mln_Application_UrlOpened_1(const char* url)
    {
        if (core_wrappers::given(url, core_wrappers::kNullString))
            Application::urlOpened(url, std::string());
    }

    void _Mln_Application_Destroy()
    {
        Application::destroy();
    }

    void _Mln_Application_SetLogger(void (*callback)(const char* line))
    {
        Application::setLogger(callback);
    }

    void _Mln_Application_EnableInternalLogger()
    {
        Application::enableInternalLogger();
    }

    void _Mln_Application_DisableInternalLogger()
    {
        Application::disableInternalLogger();
    }

    unsigned int _Mln_Application_IsInternalLoggerEnabled()
    {
        return Application::isInternalLoggerEnabled() ? 1 : 0;
    }

    void _Mln_Application_OverwriteServiceConfiguration(const char* service, const char* configuration, void* values)
    {
        if (core_wrappers::given(service, core_wrappers::kNullString) &&
            core_wrappers::given(configuration, core_wrappers::kNullString) &&
            core_wrappers::given(values, core_wrappers::kNullStringMap))
            Application::overwriteServiceConfiguration(service, configuration,
                *static_cast<const std::map<std::string, std::string>*>(values));
    }

    void _Mln_Application_StartFlurrySession(const char* key)
    {
        if (core_wrappers::given(key, core_wrappers::kNullString))
            Application::startFlurrySession(key);
    }

    void _Mln_Application_RequestRatingsPrompt()
    {
        Application::requestRatingsPrompt();
    }

    unsigned int _Mln_Application_IsRatingsPromptSupported()
    {
        return Application::isRatingsPromptSupported() ? 1 : 0;
    }

    void _Mln_Application_LogRemote(int level, const char* tag, const char* message)
    {
        if (core_wrappers::given(tag, core_wrappers::kNullString) && core_wrappers::given(message, core_wrappers::kNullString))
            Application::logRemote(level, tag, message);
    }

    void* _Mln_new_Application()
    {
        return new core_wrappers::Empty();
    }

    void _Mln_delete_Application(void* application)
    {
        delete static_cast<core_wrappers::Empty*>(application);
    }

#define COBBLE_PARAMETERS_FIELD(Field)                                                                       \
    void _Mln_IdentitySessionParameters_##Field##_set(void* parameters, const char* value)                   \
    {                                                                                                        \
        core_wrappers::setText(parameters ? &core_wrappers::parameters(parameters)->Field : nullptr, value); \
    }                                                                                                        \
    char* _Mln_IdentitySessionParameters_##Field##_get(void* parameters)                                     \
    {                                                                                                        \
        return toScriptString(core_wrappers::parameters(parameters)->Field);                                 \
    }

    COBBLE_PARAMETERS_FIELD(ServerUrl)
    COBBLE_PARAMETERS_FIELD(ClientId)
    COBBLE_PARAMETERS_FIELD(ClientVersion)
    COBBLE_PARAMETERS_FIELD(ClientSecret)
    COBBLE_PARAMETERS_FIELD(Locale)
    COBBLE_PARAMETERS_FIELD(DistributionChannel)
    COBBLE_PARAMETERS_FIELD(Definition)
    COBBLE_PARAMETERS_FIELD(BuildId)
#undef COBBLE_PARAMETERS_FIELD

    void* _Mln_new_IdentitySessionParameters()
    {
        return new IdentitySessionParameters();
    }

    void _Mln_delete_IdentitySessionParameters(void* parameters)
    {
        delete core_wrappers::parameters(parameters);
    }

    void _Mln_delete_IdentitySessionBase(void* session)
    {
        delete core_wrappers::base(session);
    }

    char* _Mln_IdentitySessionBase_GetAccountId(void* session)
    {
        return toScriptString(core_wrappers::base(session)->getAccountId());
    }

    char* _Mln_IdentitySessionBase_GetSharedAccountId(void* session)
    {
        return toScriptString(core_wrappers::base(session)->getSharedAccountId());
    }

    char* _Mln_IdentitySessionBase_GetAccessTokenString(void* session)
    {
        return toScriptString(core_wrappers::base(session)->getAccessTokenString());
    }

    void* _Mln_IdentitySessionBase_GetParams(void* session)
    {
        return const_cast<IdentitySessionParameters*>(&core_wrappers::base(session)->getParams());
    }

    void _Mln_IdentitySessionBase_SetProfileField(void* session, const char* name, void* value)
    {
        if (core_wrappers::given(name, core_wrappers::kNullString) && core_wrappers::given(value, core_wrappers::kNullVariant))
            core_wrappers::base(session)->setProfileField(name, *static_cast<const mln::Variant*>(value));
    }

    void _Mln_IdentitySessionBase_SetProfileFields(void* session, void* fields)
    {
        if (core_wrappers::given(fields, core_wrappers::kNullVariantMap))
            core_wrappers::base(session)->setProfileFields(*static_cast<const std::map<std::string, mln::Variant>*>(fields));
    }

    void _Mln_IdentitySessionBase_ClearProfileFields(void* session)
    {
        core_wrappers::base(session)->clearProfileFields();
    }

    char* _Mln_IdentitySessionBase_GetProfileFieldsAsJson(void* session)
    {
        return toScriptString(core_wrappers::base(session)->getProfileFieldsAsJson());
    }

    void* _Mln_SwigTools_MakeIdentitySharedPtr(void* session)
    {
        return mln::SwigTools::makeIdentitySharedPtr(core_wrappers::base(session));
    }

    void _Mln_SwigTools_FreeIdentitySharedPtr(void* holder)
    {
        delete static_cast<std::shared_ptr<IdentitySessionBase>*>(holder);
    }

    void* _Mln_SwigTools_MakeSessionSharedPtr(void* session)
    {
        return mln::SwigTools::makeSessionSharedPtr(static_cast<Session*>(session));
    }

    void _Mln_SwigTools_FreeSessionSharedPtr(void* holder)
    {
        delete static_cast<std::shared_ptr<Session>*>(holder);
    }

    // The reading tools give null for a released holder (address 0) rather than read through it.
    void* _Mln_SwigTools_CopySessionSharedPtr(void* holder)
    {
        if (holder == nullptr)
            return nullptr;
        return new std::shared_ptr<Session>(*static_cast<std::shared_ptr<Session>*>(holder));
    }

    // The session's reference as the base the services take, sharing its ownership.
    void* _Mln_SwigTools_DowncastSessionSharedPtr(void* holder)
    {
        if (holder == nullptr)
            return nullptr;
        return new std::shared_ptr<IdentitySessionBase>(*static_cast<std::shared_ptr<Session>*>(holder));
    }

    void* _Mln_SwigTools_GetSessionPtr(void* holder)
    {
        return holder != nullptr ? static_cast<std::shared_ptr<Session>*>(holder)->get() : nullptr;
    }

    void* _Mln_SwigTools_GetIdentitySessionBasePtr(void* holder)
    {
        return holder != nullptr ? static_cast<std::shared_ptr<IdentitySessionBase>*>(holder)->get() : nullptr;
    }

    void* _Mln_new_SwigTools()
    {
        return new core_wrappers::Empty();
    }

    void _Mln_delete_SwigTools(void* tools)
    {
        delete static_cast<core_wrappers::Empty*>(tools);
    }

    void _Mln_RemoveSessionRefreshToken()
    {
        mln::removeSessionRefreshToken();
    }

    void* _Mln_new_Variant_0()
    {
        return new Variant();
    }

    void* _Mln_new_Variant_1(const char* text)
    {
        return core_wrappers::given(text, core_wrappers::kNullString) ? new Variant(std::string(text)) : nullptr;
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
        return core_wrappers::given(value, core_wrappers::kNullVariant) ? new Variant(core_wrappers::variant(value)) : nullptr;
    }

    void _Mln_delete_Variant(void* value)
    {
        delete static_cast<Variant*>(value);
    }

    int _Mln_Variant_GetVariantType(void* value)
    {
        return core_wrappers::variant(value).getVariantType();
    }

    char* _Mln_Variant_StringValue(void* value)
    {
        const std::string* text = core_wrappers::read(value, [](Variant& v) { return &v.stringValue(); });
        return text ? toScriptString(*text) : nullptr;
    }

    long long _Mln_Variant_IntValue(void* value)
    {
        return core_wrappers::read(value, [](Variant& v) { return v.intValue(); });
    }

    double _Mln_Variant_DoubleValue(void* value)
    {
        return core_wrappers::read(value, [](Variant& v) { return v.doubleValue(); });
    }

    unsigned int _Mln_Variant_BoolValue(void* value)
    {
        return core_wrappers::read(value, [](Variant& v) { return v.boolValue() ? 1u : 0u; });
    }
}
