#pragma once

#include "mln/session/Session.h"

#include <memory>

namespace mln
{
// The shared-pointer holders that scripts keep for sessions: each factory takes ownership of the
// object and hands back a new heap shared pointer, freed by the matching free export.
class SwigTools
{
public:
    static std::shared_ptr<IdentitySessionBase>* makeIdentitySharedPtr(IdentitySessionBase* session);
    static std::shared_ptr<Session>* makeSessionSharedPtr(Session* session);
};
}

// The SDK's version records, the application's static entry points, the session parameters,
// the session base, the shared-pointer tools and the typed value. Texts arrive as zero-terminated texts (null
// reports "null string"); text results go through the string callback.
extern "C"
{
    int _Mln_SignetSdkMajor_get();
    int _Mln_SignetSdkMinor_get();
    int _Mln_SignetSdkRevision_get();
    int _Mln_SignetSdkHotfix_get();
    int _Mln_SignetSdkVersion_get();
    // The globals themselves: not to be freed; a setter on them changes them.
    void* _Mln_SdkVersion_get();
    void* _Mln_EngineVersion_get();

    void _Mln_Version_Major_set(void* version, int value);
    int _Mln_Version_Major_get(void* version);
    void _Mln_Version_Minor_set(void* version, int value);
    int _Mln_Version_Minor_get(void* version);
    void _Mln_Version_Revision_set(void* version, int value);
    int _Mln_Version_Revision_get(void* version);
    void _Mln_Version_Hotfix_set(void* version, int value);
    int _Mln_Version_Hotfix_get(void* version);
    void _Mln_Version_String_set(void* version, const char* value);
    char* _Mln_Version_String_get(void* version);
    void* _Mln_new_Version();
    void _Mln_delete_Version(void* version);

    char* _Mln_Application_ServerProduction_get();
    char* _Mln_Application_ServerStaging_get();
    char* _Mln_Application_ServerDevelopment_get();
    void _Mln_Application_SetRequestTimeout(int milliseconds);
    void _Mln_Application_Initialize_0(const char* first, const char* second);
    void _Mln_Application_Initialize_1(const char* first);
    void _Mln_Application_Initialize_2();
    void _Mln_Application_InitializeWithPath_0(const char* path);
    void _Mln_Application_InitializeWithPath_1();
    void _Mln_Application_Update();
    void _Mln_Application_Activate();
    void _Mln_Application_Suspend();
    void _Mln_Application_UrlOpened_0(const char* url, const char* sourceApplication);
    void _Mln_Application_UrlOpened_1(const char* url);
    void _Mln_Application_Destroy();
    void _Mln_Application_SetLogger(void (*callback)(const char* line));
    void _Mln_Application_EnableInternalLogger();
    void _Mln_Application_DisableInternalLogger();
    unsigned int _Mln_Application_IsInternalLoggerEnabled();
    // The configuration is a native map of text to text.
    void _Mln_Application_OverwriteServiceConfiguration(const char* service, const char* configuration, void* values);
    void _Mln_Application_StartFlurrySession(const char* key);
    void _Mln_Application_RequestRatingsPrompt();
    unsigned int _Mln_Application_IsRatingsPromptSupported();
    void _Mln_Application_LogRemote(int level, const char* tag, const char* message);
    void* _Mln_new_Application();
    void _Mln_delete_Application(void* application);

    void _Mln_IdentitySessionParameters_ServerUrl_set(void* parameters, const char* value);
    char* _Mln_IdentitySessionParameters_ServerUrl_get(void* parameters);
    void _Mln_IdentitySessionParameters_ClientId_set(void* parameters, const char* value);
    char* _Mln_IdentitySessionParameters_ClientId_get(void* parameters);
    void _Mln_IdentitySessionParameters_ClientVersion_set(void* parameters, const char* value);
    char* _Mln_IdentitySessionParameters_ClientVersion_get(void* parameters);
    void _Mln_IdentitySessionParameters_ClientSecret_set(void* parameters, const char* value);
    char* _Mln_IdentitySessionParameters_ClientSecret_get(void* parameters);
    void _Mln_IdentitySessionParameters_Locale_set(void* parameters, const char* value);
    char* _Mln_IdentitySessionParameters_Locale_get(void* parameters);
    void _Mln_IdentitySessionParameters_DistributionChannel_set(void* parameters, const char* value);
    char* _Mln_IdentitySessionParameters_DistributionChannel_get(void* parameters);
    void _Mln_IdentitySessionParameters_Definition_set(void* parameters, const char* value);
    char* _Mln_IdentitySessionParameters_Definition_get(void* parameters);
    void _Mln_IdentitySessionParameters_BuildId_set(void* parameters, const char* value);
    char* _Mln_IdentitySessionParameters_BuildId_get(void* parameters);
    void* _Mln_new_IdentitySessionParameters();
    void _Mln_delete_IdentitySessionParameters(void* parameters);

    void _Mln_delete_IdentitySessionBase(void* session);
    char* _Mln_IdentitySessionBase_GetAccountId(void* session);
    char* _Mln_IdentitySessionBase_GetSharedAccountId(void* session);
    char* _Mln_IdentitySessionBase_GetAccessTokenString(void* session);
    // The session's own parameters, valid while the session lives.
    void* _Mln_IdentitySessionBase_GetParams(void* session);
    void _Mln_IdentitySessionBase_SetProfileField(void* session, const char* name, void* value);
    void _Mln_IdentitySessionBase_SetProfileFields(void* session, void* fields);
    void _Mln_IdentitySessionBase_ClearProfileFields(void* session);
    char* _Mln_IdentitySessionBase_GetProfileFieldsAsJson(void* session);

    void* _Mln_SwigTools_MakeIdentitySharedPtr(void* session);
    void _Mln_SwigTools_FreeIdentitySharedPtr(void* holder);
    void* _Mln_SwigTools_MakeSessionSharedPtr(void* session);
    void _Mln_SwigTools_FreeSessionSharedPtr(void* holder);
    void* _Mln_SwigTools_CopySessionSharedPtr(void* holder);
    // The session base as a session, sharing ownership; the object's class is not checked.
    void* _Mln_SwigTools_DowncastSessionSharedPtr(void* holder);
    void* _Mln_SwigTools_GetSessionPtr(void* holder);
    void* _Mln_SwigTools_GetIdentitySessionBasePtr(void* holder);
    void* _Mln_new_SwigTools();
    // Empties the stored refresh token; live sessions keep theirs.
    void _Mln_RemoveSessionRefreshToken();
    void _Mln_delete_SwigTools(void* tools);

    // The typed value.
    void* _Mln_new_Variant_0();
    void* _Mln_new_Variant_1(const char* text);
    void* _Mln_new_Variant_2(unsigned int value);
    void* _Mln_new_Variant_3(int value);
    void* _Mln_new_Variant_4(long long value);
    void* _Mln_new_Variant_5(double value);
    void* _Mln_new_Variant_6(void* variant);
    void _Mln_delete_Variant(void* variant);
    int _Mln_Variant_GetVariantType(void* variant);
    // A read of another type than the value holds reports "Invalid type for Variant".
    char* _Mln_Variant_StringValue(void* variant);
    long long _Mln_Variant_IntValue(void* variant);
    double _Mln_Variant_DoubleValue(void* variant);
    unsigned int _Mln_Variant_BoolValue(void* variant);
}
