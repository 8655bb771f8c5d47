// Written by Tools/BindingStubs/make_stubs.py from the exports of mln/binding; do not edit.
#include "Scripts/Binding/MlnSdkPInvoke.h"

#include "mln/binding/AdsWrappers.h"
#include "mln/binding/AssetsWrappers.h"
#include "mln/binding/BillingWrappers.h"
#include "mln/binding/CoreWrappers.h"
#include "mln/binding/CredentialsWrappers.h"
#include "mln/binding/LeaderboardWrappers.h"
#include "mln/binding/MailboxWrappers.h"
#include "mln/binding/MatchmakerWrappers.h"
#include "mln/binding/MessagingWrappers.h"
#include "mln/binding/MigrationWrappers.h"
#include "mln/binding/NetworkTimeWrappers.h"
#include "mln/binding/PaymentWrappers.h"
#include "mln/binding/PlayerWrappers.h"
#include "mln/binding/PrivacyWrappers.h"
#include "mln/binding/ServiceWrappers.h"
#include "mln/binding/SessionWrappers.h"
#include "mln/binding/StorageWrappers.h"
#include "mln/binding/Containers.h"

namespace MlnBinding
{
long long MlnSdkPInvoke::Mln_AccessToken_ExpiresInMillis(void* token)
{
    long long const stubResult = _Mln_AccessToken_ExpiresInMillis(token);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_AccessToken_GetToken(void* token)
{
    std::string stubResult = TakeText(_Mln_AccessToken_GetToken(token));
    return stubResult;
}

bool MlnSdkPInvoke::Mln_AccessToken_IsExpired(void* token)
{
    const bool stubResult = _Mln_AccessToken_IsExpired(token) != 0;
    return stubResult;
}

void MlnSdkPInvoke::Mln_Ads_AddPlacementNormalized(void* ads, MlnSdkText placement, float x, float y, float width, float height)
{
    _Mln_Ads_AddPlacementNormalized(ads, placement.data, x, y, width, height);
}

void MlnSdkPInvoke::Mln_Ads_AddPlacement_0(void* ads, MlnSdkText placement)
{
    _Mln_Ads_AddPlacement_0(ads, placement.data);
}

void MlnSdkPInvoke::Mln_Ads_AddPlacement_1(void* ads, MlnSdkText placement, void* renderer)
{
    _Mln_Ads_AddPlacement_1(ads, placement.data, renderer);
}

void MlnSdkPInvoke::Mln_Ads_AddPlacement_2(void* ads, MlnSdkText placement, int x, int y, int width, int height)
{
    _Mln_Ads_AddPlacement_2(ads, placement.data, x, y, width, height);
}

int MlnSdkPInvoke::Mln_Ads_GetState(void* ads, MlnSdkText placement)
{
    int const stubResult = _Mln_Ads_GetState(ads, placement.data);
    return stubResult;
}

void MlnSdkPInvoke::Mln_Ads_HandleClick(void* ads, MlnSdkText placement)
{
    _Mln_Ads_HandleClick(ads, placement.data);
}

void MlnSdkPInvoke::Mln_Ads_Hide(void* ads, MlnSdkText placement)
{
    _Mln_Ads_Hide(ads, placement.data);
}

bool MlnSdkPInvoke::Mln_Ads_OnActionInvokedHandler(void* ads, void* handle, MlnSdkText placement, MlnSdkText action)
{
    const bool stubResult = _Mln_Ads_OnActionInvokedHandler(ads, handle, placement.data, action.data) != 0;
    return stubResult;
}

bool MlnSdkPInvoke::Mln_Ads_OnActionInvokedHandlerSwigExplicitAds(void* ads, void* handle, MlnSdkText placement, MlnSdkText action)
{
    const bool stubResult = _Mln_Ads_OnActionInvokedHandlerSwigExplicitAds(ads, handle, placement.data, action.data) != 0;
    return stubResult;
}

void MlnSdkPInvoke::Mln_Ads_OnNewContentHandler(void* ads, void* handle, MlnSdkText placement, int unseenAds)
{
    _Mln_Ads_OnNewContentHandler(ads, handle, placement.data, unseenAds);
}

void MlnSdkPInvoke::Mln_Ads_OnNewContentHandlerSwigExplicitAds(void* ads, void* handle, MlnSdkText placement, int unseenAds)
{
    _Mln_Ads_OnNewContentHandlerSwigExplicitAds(ads, handle, placement.data, unseenAds);
}

bool MlnSdkPInvoke::Mln_Ads_OnRendererHandler(void* ads, void* handle, MlnSdkText placement, MlnSdkText mimeType, void* content)
{
    const bool stubResult = _Mln_Ads_OnRendererHandler(ads, handle, placement.data, mimeType.data, content) != 0;
    return stubResult;
}

bool MlnSdkPInvoke::Mln_Ads_OnRendererHandlerSwigExplicitAds(void* ads, void* handle, MlnSdkText placement, MlnSdkText mimeType, void* content)
{
    const bool stubResult = _Mln_Ads_OnRendererHandlerSwigExplicitAds(ads, handle, placement.data, mimeType.data, content) != 0;
    return stubResult;
}

void MlnSdkPInvoke::Mln_Ads_OnRewardResultHandler(void* ads, void* handle, MlnSdkText placement, int result, MlnSdkText data)
{
    _Mln_Ads_OnRewardResultHandler(ads, handle, placement.data, result, data.data);
}

void MlnSdkPInvoke::Mln_Ads_OnRewardResultHandlerSwigExplicitAds(void* ads, void* handle, MlnSdkText placement, int result, MlnSdkText data)
{
    _Mln_Ads_OnRewardResultHandlerSwigExplicitAds(ads, handle, placement.data, result, data.data);
}

void MlnSdkPInvoke::Mln_Ads_OnSizeChangedHandler(void* ads, void* handle, MlnSdkText placement, int width, int height)
{
    _Mln_Ads_OnSizeChangedHandler(ads, handle, placement.data, width, height);
}

void MlnSdkPInvoke::Mln_Ads_OnSizeChangedHandlerSwigExplicitAds(void* ads, void* handle, MlnSdkText placement, int width, int height)
{
    _Mln_Ads_OnSizeChangedHandlerSwigExplicitAds(ads, handle, placement.data, width, height);
}

void MlnSdkPInvoke::Mln_Ads_OnStateChangedHandler(void* ads, void* handle, MlnSdkText placement, int state)
{
    _Mln_Ads_OnStateChangedHandler(ads, handle, placement.data, state);
}

void MlnSdkPInvoke::Mln_Ads_OnStateChangedHandlerSwigExplicitAds(void* ads, void* handle, MlnSdkText placement, int state)
{
    _Mln_Ads_OnStateChangedHandlerSwigExplicitAds(ads, handle, placement.data, state);
}

void MlnSdkPInvoke::Mln_Ads_RefreshNativePlacement(void* ads, MlnSdkText placement)
{
    _Mln_Ads_RefreshNativePlacement(ads, placement.data);
}

void MlnSdkPInvoke::Mln_Ads_SetActionInvokedHandler(void* ads, void* handle)
{
    _Mln_Ads_SetActionInvokedHandler(ads, handle);
}

void MlnSdkPInvoke::Mln_Ads_SetNewContentHandler(void* ads, void* handle)
{
    _Mln_Ads_SetNewContentHandler(ads, handle);
}

void MlnSdkPInvoke::Mln_Ads_SetRewardResultHandler(void* ads, void* handle)
{
    _Mln_Ads_SetRewardResultHandler(ads, handle);
}

void MlnSdkPInvoke::Mln_Ads_SetSizeChangedHandler(void* ads, void* handle)
{
    _Mln_Ads_SetSizeChangedHandler(ads, handle);
}

void MlnSdkPInvoke::Mln_Ads_SetStateChangedHandler(void* ads, void* handle)
{
    _Mln_Ads_SetStateChangedHandler(ads, handle);
}

void MlnSdkPInvoke::Mln_Ads_SetTargetingParams_0(void* ads, void* parameters)
{
    _Mln_Ads_SetTargetingParams_0(ads, parameters);
}

void MlnSdkPInvoke::Mln_Ads_SetTargetingParams_1(void* ads, MlnSdkText placement, void* parameters)
{
    _Mln_Ads_SetTargetingParams_1(ads, placement.data, parameters);
}

void MlnSdkPInvoke::Mln_Ads_SetTrackingParams(void* ads, MlnSdkText placement, void* parameters)
{
    _Mln_Ads_SetTrackingParams(ads, placement.data, parameters);
}

bool MlnSdkPInvoke::Mln_Ads_Show(void* ads, MlnSdkText placement)
{
    const bool stubResult = _Mln_Ads_Show(ads, placement.data) != 0;
    return stubResult;
}

void MlnSdkPInvoke::Mln_Ads_StartSession(void* ads)
{
    _Mln_Ads_StartSession(ads);
}

void MlnSdkPInvoke::Mln_Ads_TrackEvent_0(void* ads, MlnSdkText placement, int type)
{
    _Mln_Ads_TrackEvent_0(ads, placement.data, type);
}

void MlnSdkPInvoke::Mln_Ads_TrackEvent_1(void* ads, MlnSdkText placement, int type, MlnSdkText extra)
{
    _Mln_Ads_TrackEvent_1(ads, placement.data, type, extra.data);
}

void MlnSdkPInvoke::Mln_Ads_director_connect(void* ads, MlnAdsSizeEntry sizeChanged, MlnAdsActionEntry actionInvoked, MlnAdsRendererEntry renderer, MlnAdsStateEntry stateChanged, MlnAdsNewContentEntry newContent, MlnAdsRewardEntry rewardResult)
{
    _Mln_Ads_director_connect(ads, sizeChanged, actionInvoked, renderer, stateChanged, newContent, rewardResult);
}

void MlnSdkPInvoke::Mln_Analytics_Log_0(void* analytics, MlnSdkText name, void* parameters)
{
    _Mln_Analytics_Log_0(analytics, name.data, parameters);
}

void MlnSdkPInvoke::Mln_Analytics_Log_1(void* analytics, MlnSdkText name)
{
    _Mln_Analytics_Log_1(analytics, name.data);
}

void MlnSdkPInvoke::Mln_AppConfiguration_Fetch(void* configuration, void* success, void* error)
{
    _Mln_AppConfiguration_Fetch(configuration, success, error);
}

std::string MlnSdkPInvoke::Mln_AppConfiguration_GetSignature(void* configuration)
{
    std::string stubResult = TakeText(_Mln_AppConfiguration_GetSignature(configuration));
    return stubResult;
}

void MlnSdkPInvoke::Mln_AppConfiguration_OnErrorCallback(void* configuration, void* handle, int code, MlnSdkText text)
{
    _Mln_AppConfiguration_OnErrorCallback(configuration, handle, code, text.data);
}

void MlnSdkPInvoke::Mln_AppConfiguration_OnErrorCallbackSwigExplicitAppConfiguration(void* configuration, void* handle, int code, MlnSdkText text)
{
    _Mln_AppConfiguration_OnErrorCallbackSwigExplicitAppConfiguration(configuration, handle, code, text.data);
}

void MlnSdkPInvoke::Mln_AppConfiguration_OnSuccessCallback(void* configuration, void* handle, MlnSdkText text)
{
    _Mln_AppConfiguration_OnSuccessCallback(configuration, handle, text.data);
}

void MlnSdkPInvoke::Mln_AppConfiguration_OnSuccessCallbackSwigExplicitAppConfiguration(void* configuration, void* handle, MlnSdkText text)
{
    _Mln_AppConfiguration_OnSuccessCallbackSwigExplicitAppConfiguration(configuration, handle, text.data);
}

void MlnSdkPInvoke::Mln_AppConfiguration_director_connect(void* configuration, MlnTextEntry success, MlnCodeTextEntry error)
{
    _Mln_AppConfiguration_director_connect(configuration, success, error);
}

void MlnSdkPInvoke::Mln_Application_Activate()
{
    _Mln_Application_Activate();
}

void MlnSdkPInvoke::Mln_Application_Destroy()
{
    _Mln_Application_Destroy();
}

void MlnSdkPInvoke::Mln_Application_DisableInternalLogger()
{
    _Mln_Application_DisableInternalLogger();
}

void MlnSdkPInvoke::Mln_Application_EnableInternalLogger()
{
    _Mln_Application_EnableInternalLogger();
}

void MlnSdkPInvoke::Mln_Application_InitializeWithPath_0(MlnSdkText path)
{
    _Mln_Application_InitializeWithPath_0(path.data);
}

void MlnSdkPInvoke::Mln_Application_InitializeWithPath_1()
{
    _Mln_Application_InitializeWithPath_1();
}

void MlnSdkPInvoke::Mln_Application_Initialize_0(MlnSdkText first, MlnSdkText second)
{
    _Mln_Application_Initialize_0(first.data, second.data);
}

void MlnSdkPInvoke::Mln_Application_Initialize_1(MlnSdkText first)
{
    _Mln_Application_Initialize_1(first.data);
}

void MlnSdkPInvoke::Mln_Application_Initialize_2()
{
    _Mln_Application_Initialize_2();
}

bool MlnSdkPInvoke::Mln_Application_IsInternalLoggerEnabled()
{
    const bool stubResult = _Mln_Application_IsInternalLoggerEnabled() != 0;
    return stubResult;
}

bool MlnSdkPInvoke::Mln_Application_IsRatingsPromptSupported()
{
    const bool stubResult = _Mln_Application_IsRatingsPromptSupported() != 0;
    return stubResult;
}

void MlnSdkPInvoke::Mln_Application_LogRemote(int level, MlnSdkText tag, MlnSdkText message)
{
    _Mln_Application_LogRemote(level, tag.data, message.data);
}

void MlnSdkPInvoke::Mln_Application_OverwriteServiceConfiguration(MlnSdkText service, MlnSdkText configuration, void* values)
{
    _Mln_Application_OverwriteServiceConfiguration(service.data, configuration.data, values);
}

void MlnSdkPInvoke::Mln_Application_RequestRatingsPrompt()
{
    _Mln_Application_RequestRatingsPrompt();
}

std::string MlnSdkPInvoke::Mln_Application_ServerDevelopment_get()
{
    std::string stubResult = TakeText(_Mln_Application_ServerDevelopment_get());
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Application_ServerProduction_get()
{
    std::string stubResult = TakeText(_Mln_Application_ServerProduction_get());
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Application_ServerStaging_get()
{
    std::string stubResult = TakeText(_Mln_Application_ServerStaging_get());
    return stubResult;
}

void MlnSdkPInvoke::Mln_Application_SetLogger(void (*callback)(const char* line))
{
    _Mln_Application_SetLogger(callback);
}

void MlnSdkPInvoke::Mln_Application_SetRequestTimeout(int milliseconds)
{
    _Mln_Application_SetRequestTimeout(milliseconds);
}

void MlnSdkPInvoke::Mln_Application_StartFlurrySession(MlnSdkText key)
{
    _Mln_Application_StartFlurrySession(key.data);
}

void MlnSdkPInvoke::Mln_Application_Suspend()
{
    _Mln_Application_Suspend();
}

void MlnSdkPInvoke::Mln_Application_Update()
{
    _Mln_Application_Update();
}

void MlnSdkPInvoke::Mln_Application_UrlOpened_0(MlnSdkText url, MlnSdkText sourceApplication)
{
    _Mln_Application_UrlOpened_0(url.data, sourceApplication.data);
}

void MlnSdkPInvoke::Mln_Application_UrlOpened_1(MlnSdkText url)
{
    _Mln_Application_UrlOpened_1(url.data);
}

void MlnSdkPInvoke::Mln_AssetsInfoDict_Add(void* map, MlnSdkText key, void* value)
{
    _Mln_AssetsInfoDict_Add(map, key.data, value);
}

void MlnSdkPInvoke::Mln_AssetsInfoDict_Clear(void* map)
{
    _Mln_AssetsInfoDict_Clear(map);
}

bool MlnSdkPInvoke::Mln_AssetsInfoDict_ContainsKey(void* map, MlnSdkText key)
{
    const bool stubResult = _Mln_AssetsInfoDict_ContainsKey(map, key.data) != 0;
    return stubResult;
}

bool MlnSdkPInvoke::Mln_AssetsInfoDict_Remove(void* map, MlnSdkText key)
{
    const bool stubResult = _Mln_AssetsInfoDict_Remove(map, key.data) != 0;
    return stubResult;
}

void* MlnSdkPInvoke::Mln_AssetsInfoDict_create_iterator_begin(void* map)
{
    void* const stubResult = _Mln_AssetsInfoDict_create_iterator_begin(map);
    return stubResult;
}

void MlnSdkPInvoke::Mln_AssetsInfoDict_destroy_iterator(void* map, void* iterator)
{
    _Mln_AssetsInfoDict_destroy_iterator(map, iterator);
}

bool MlnSdkPInvoke::Mln_AssetsInfoDict_empty(void* map)
{
    const bool stubResult = _Mln_AssetsInfoDict_empty(map) != 0;
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_AssetsInfoDict_get_next_key(void* map, void* iterator)
{
    std::string stubResult = TakeText(_Mln_AssetsInfoDict_get_next_key(map, iterator));
    return stubResult;
}

void* MlnSdkPInvoke::Mln_AssetsInfoDict_getitem(void* map, MlnSdkText key)
{
    void* const stubResult = _Mln_AssetsInfoDict_getitem(map, key.data);
    return stubResult;
}

void MlnSdkPInvoke::Mln_AssetsInfoDict_setitem(void* map, MlnSdkText key, void* value)
{
    _Mln_AssetsInfoDict_setitem(map, key.data, value);
}

unsigned int MlnSdkPInvoke::Mln_AssetsInfoDict_size(void* map)
{
    unsigned int const stubResult = _Mln_AssetsInfoDict_size(map);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Assets_Get(void* assets, MlnSdkText name)
{
    std::string stubResult = TakeText(_Mln_Assets_Get(assets, name.data));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Assets_GetChecksum(void* assets, MlnSdkText name)
{
    std::string stubResult = TakeText(_Mln_Assets_GetChecksum(assets, name.data));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Assets_Info_CdnUrl_get(void* info)
{
    std::string stubResult = TakeText(_Mln_Assets_Info_CdnUrl_get(info));
    return stubResult;
}

void MlnSdkPInvoke::Mln_Assets_Info_CdnUrl_set(void* info, MlnSdkText value)
{
    _Mln_Assets_Info_CdnUrl_set(info, value.data);
}

std::string MlnSdkPInvoke::Mln_Assets_Info_Hash_get(void* info)
{
    std::string stubResult = TakeText(_Mln_Assets_Info_Hash_get(info));
    return stubResult;
}

void MlnSdkPInvoke::Mln_Assets_Info_Hash_set(void* info, MlnSdkText value)
{
    _Mln_Assets_Info_Hash_set(info, value.data);
}

std::string MlnSdkPInvoke::Mln_Assets_Info_Name_get(void* info)
{
    std::string stubResult = TakeText(_Mln_Assets_Info_Name_get(info));
    return stubResult;
}

void MlnSdkPInvoke::Mln_Assets_Info_Name_set(void* info, MlnSdkText value)
{
    _Mln_Assets_Info_Name_set(info, value.data);
}

long long MlnSdkPInvoke::Mln_Assets_Info_Size_get(void* info)
{
    long long const stubResult = _Mln_Assets_Info_Size_get(info);
    return stubResult;
}

void MlnSdkPInvoke::Mln_Assets_Info_Size_set(void* info, long long value)
{
    _Mln_Assets_Info_Size_set(info, value);
}

std::string MlnSdkPInvoke::Mln_Assets_Info_ToString(void* info)
{
    std::string stubResult = TakeText(_Mln_Assets_Info_ToString(info));
    return stubResult;
}

void MlnSdkPInvoke::Mln_Assets_LoadMetadata_0(void* assets, void* names, void* success, void* error)
{
    _Mln_Assets_LoadMetadata_0(assets, names, success, error);
}

void MlnSdkPInvoke::Mln_Assets_LoadMetadata_1(void* assets, void* success, void* error)
{
    _Mln_Assets_LoadMetadata_1(assets, success, error);
}

void MlnSdkPInvoke::Mln_Assets_Load_0(void* assets, void* names, void* success, void* error, void* progress)
{
    _Mln_Assets_Load_0(assets, names, success, error, progress);
}

void MlnSdkPInvoke::Mln_Assets_Load_1(void* assets, void* names, void* success, void* error)
{
    _Mln_Assets_Load_1(assets, names, success, error);
}

void MlnSdkPInvoke::Mln_Assets_Load_2(void* assets, void* names, int flags, void* success, void* error, void* progress)
{
    _Mln_Assets_Load_2(assets, names, flags, success, error, progress);
}

void MlnSdkPInvoke::Mln_Assets_Load_3(void* assets, void* names, int flags, void* success, void* error)
{
    _Mln_Assets_Load_3(assets, names, flags, success, error);
}

void MlnSdkPInvoke::Mln_Assets_OnErrorCallback(void* assets, void* handle, void* failed, void* missing, int code, MlnSdkText message)
{
    _Mln_Assets_OnErrorCallback(assets, handle, failed, missing, code, message.data);
}

void MlnSdkPInvoke::Mln_Assets_OnErrorCallbackSwigExplicitAssets(void* assets, void* handle, void* failed, void* missing, int code, MlnSdkText message)
{
    _Mln_Assets_OnErrorCallbackSwigExplicitAssets(assets, handle, failed, missing, code, message.data);
}

void MlnSdkPInvoke::Mln_Assets_OnLoadMetadataSuccessCallback(void* assets, void* handle, void* infos)
{
    _Mln_Assets_OnLoadMetadataSuccessCallback(assets, handle, infos);
}

void MlnSdkPInvoke::Mln_Assets_OnLoadMetadataSuccessCallbackSwigExplicitAssets(void* assets, void* handle, void* infos)
{
    _Mln_Assets_OnLoadMetadataSuccessCallbackSwigExplicitAssets(assets, handle, infos);
}

void MlnSdkPInvoke::Mln_Assets_OnProgressCallback(void* assets, void* handle, void* loaded, void* pending, double done, double total)
{
    _Mln_Assets_OnProgressCallback(assets, handle, loaded, pending, done, total);
}

void MlnSdkPInvoke::Mln_Assets_OnProgressCallbackSwigExplicitAssets(void* assets, void* handle, void* loaded, void* pending, double done, double total)
{
    _Mln_Assets_OnProgressCallbackSwigExplicitAssets(assets, handle, loaded, pending, done, total);
}

void MlnSdkPInvoke::Mln_Assets_OnRemoveObsoleteAssetsCompleteCallback(void* assets, void* handle, void* removed)
{
    _Mln_Assets_OnRemoveObsoleteAssetsCompleteCallback(assets, handle, removed);
}

void MlnSdkPInvoke::Mln_Assets_OnRemoveObsoleteAssetsCompleteCallbackSwigExplicitAssets(void* assets, void* handle, void* removed)
{
    _Mln_Assets_OnRemoveObsoleteAssetsCompleteCallbackSwigExplicitAssets(assets, handle, removed);
}

void MlnSdkPInvoke::Mln_Assets_OnRemoveObsoleteAssetsFailedCallback(void* assets, void* handle, int code, MlnSdkText message)
{
    _Mln_Assets_OnRemoveObsoleteAssetsFailedCallback(assets, handle, code, message.data);
}

void MlnSdkPInvoke::Mln_Assets_OnRemoveObsoleteAssetsFailedCallbackSwigExplicitAssets(void* assets, void* handle, int code, MlnSdkText message)
{
    _Mln_Assets_OnRemoveObsoleteAssetsFailedCallbackSwigExplicitAssets(assets, handle, code, message.data);
}

void MlnSdkPInvoke::Mln_Assets_OnSuccessCallback(void* assets, void* handle, void* paths)
{
    _Mln_Assets_OnSuccessCallback(assets, handle, paths);
}

void MlnSdkPInvoke::Mln_Assets_OnSuccessCallbackSwigExplicitAssets(void* assets, void* handle, void* paths)
{
    _Mln_Assets_OnSuccessCallbackSwigExplicitAssets(assets, handle, paths);
}

void MlnSdkPInvoke::Mln_Assets_RemoveObsoleteAssets_0(void* assets, void* complete, void* failed)
{
    _Mln_Assets_RemoveObsoleteAssets_0(assets, complete, failed);
}

void MlnSdkPInvoke::Mln_Assets_RemoveObsoleteAssets_1(void* assets, void* complete)
{
    _Mln_Assets_RemoveObsoleteAssets_1(assets, complete);
}

void MlnSdkPInvoke::Mln_Assets_RemoveObsoleteAssets_2(void* assets)
{
    _Mln_Assets_RemoveObsoleteAssets_2(assets);
}

void MlnSdkPInvoke::Mln_Assets_director_connect(void* assets, MlnAssetsRemoveFailedEntry removeFailed, MlnAssetsProgressEntry progress, MlnAssetsRecordEntry metadataLoaded, MlnAssetsRecordEntry success, MlnAssetsErrorEntry error, MlnAssetsRecordEntry removeComplete)
{
    _Mln_Assets_director_connect(assets, removeFailed, progress, metadataLoaded, success, error, removeComplete);
}

void MlnSdkPInvoke::Mln_Attribution_OnDeferredDeepLinkHandler(void* attribution, void* handle, MlnSdkText link)
{
    _Mln_Attribution_OnDeferredDeepLinkHandler(attribution, handle, link.data);
}

void MlnSdkPInvoke::Mln_Attribution_OnDeferredDeepLinkHandlerSwigExplicitAttribution(void* attribution, void* handle, MlnSdkText link)
{
    _Mln_Attribution_OnDeferredDeepLinkHandlerSwigExplicitAttribution(attribution, handle, link.data);
}

void MlnSdkPInvoke::Mln_Attribution_SendPostInstallEvent(MlnSdkText event)
{
    _Mln_Attribution_SendPostInstallEvent(event.data);
}

void MlnSdkPInvoke::Mln_Attribution_SetDeferredDeepLinkHandler(void* attribution, void* handle)
{
    _Mln_Attribution_SetDeferredDeepLinkHandler(attribution, handle);
}

void MlnSdkPInvoke::Mln_Attribution_director_connect(void* attribution, MlnTextEntry deferredDeepLink)
{
    _Mln_Attribution_director_connect(attribution, deferredDeepLink);
}

void MlnSdkPInvoke::Mln_AvailableProducts_Add(void* list, void* value)
{
    _Mln_AvailableProducts_Add(list, value);
}

void MlnSdkPInvoke::Mln_AvailableProducts_AddRange(void* list, void* values)
{
    _Mln_AvailableProducts_AddRange(list, values);
}

void MlnSdkPInvoke::Mln_AvailableProducts_Clear(void* list)
{
    _Mln_AvailableProducts_Clear(list);
}

void* MlnSdkPInvoke::Mln_AvailableProducts_GetRange(void* list, int index, int count)
{
    void* const stubResult = _Mln_AvailableProducts_GetRange(list, index, count);
    return stubResult;
}

void MlnSdkPInvoke::Mln_AvailableProducts_Insert(void* list, int index, void* value)
{
    _Mln_AvailableProducts_Insert(list, index, value);
}

void MlnSdkPInvoke::Mln_AvailableProducts_InsertRange(void* list, int index, void* values)
{
    _Mln_AvailableProducts_InsertRange(list, index, values);
}

void MlnSdkPInvoke::Mln_AvailableProducts_RemoveAt(void* list, int index)
{
    _Mln_AvailableProducts_RemoveAt(list, index);
}

void MlnSdkPInvoke::Mln_AvailableProducts_RemoveRange(void* list, int index, int count)
{
    _Mln_AvailableProducts_RemoveRange(list, index, count);
}

void* MlnSdkPInvoke::Mln_AvailableProducts_Repeat(void* value, int count)
{
    void* const stubResult = _Mln_AvailableProducts_Repeat(value, count);
    return stubResult;
}

void MlnSdkPInvoke::Mln_AvailableProducts_Reverse_0(void* list)
{
    _Mln_AvailableProducts_Reverse_0(list);
}

void MlnSdkPInvoke::Mln_AvailableProducts_Reverse_1(void* list, int index, int count)
{
    _Mln_AvailableProducts_Reverse_1(list, index, count);
}

void MlnSdkPInvoke::Mln_AvailableProducts_SetRange(void* list, int index, void* values)
{
    _Mln_AvailableProducts_SetRange(list, index, values);
}

unsigned int MlnSdkPInvoke::Mln_AvailableProducts_capacity(void* list)
{
    unsigned int const stubResult = _Mln_AvailableProducts_capacity(list);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_AvailableProducts_getitem(void* list, int index)
{
    void* const stubResult = _Mln_AvailableProducts_getitem(list, index);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_AvailableProducts_getitemcopy(void* list, int index)
{
    void* const stubResult = _Mln_AvailableProducts_getitemcopy(list, index);
    return stubResult;
}

void MlnSdkPInvoke::Mln_AvailableProducts_reserve(void* list, unsigned int count)
{
    _Mln_AvailableProducts_reserve(list, count);
}

void MlnSdkPInvoke::Mln_AvailableProducts_setitem(void* list, int index, void* value)
{
    _Mln_AvailableProducts_setitem(list, index, value);
}

unsigned int MlnSdkPInvoke::Mln_AvailableProducts_size(void* list)
{
    unsigned int const stubResult = _Mln_AvailableProducts_size(list);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Billing_CatalogPrice_CountryCode_get(void* price)
{
    std::string stubResult = TakeText(_Mln_Billing_CatalogPrice_CountryCode_get(price));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Billing_CatalogPrice_LocalizedPrice_get(void* price)
{
    std::string stubResult = TakeText(_Mln_Billing_CatalogPrice_LocalizedPrice_get(price));
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Billing_CatalogPrice_Upcast(void* price)
{
    void* const stubResult = _Mln_Billing_CatalogPrice_Upcast(price);
    return stubResult;
}

void MlnSdkPInvoke::Mln_Billing_CompletePromotedPurchase(void* billing, MlnSdkText id, unsigned int proceed)
{
    _Mln_Billing_CompletePromotedPurchase(billing, id.data, proceed);
}

void* MlnSdkPInvoke::Mln_Billing_Consumable_GetItems(void* consumable)
{
    void* const stubResult = _Mln_Billing_Consumable_GetItems(consumable);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Billing_Consumable_GetPurchaseDetails(void* consumable)
{
    void* const stubResult = _Mln_Billing_Consumable_GetPurchaseDetails(consumable);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Billing_Consumable_GetStoreProductName(void* consumable)
{
    std::string stubResult = TakeText(_Mln_Billing_Consumable_GetStoreProductName(consumable));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Billing_Consumable_GetVirtualProductName(void* consumable)
{
    std::string stubResult = TakeText(_Mln_Billing_Consumable_GetVirtualProductName(consumable));
    return stubResult;
}

int MlnSdkPInvoke::Mln_Billing_Consumable_Item_Amount_get(void* item)
{
    int const stubResult = _Mln_Billing_Consumable_Item_Amount_get(item);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Billing_Consumable_Item_Name_get(void* item)
{
    std::string stubResult = TakeText(_Mln_Billing_Consumable_Item_Name_get(item));
    return stubResult;
}

int MlnSdkPInvoke::Mln_Billing_Consumable_Item_Used_get(void* item)
{
    int const stubResult = _Mln_Billing_Consumable_Item_Used_get(item);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Billing_Consumable_ToString(void* consumable)
{
    std::string stubResult = TakeText(_Mln_Billing_Consumable_ToString(consumable));
    return stubResult;
}

void MlnSdkPInvoke::Mln_Billing_Consume_0(void* billing, void* consumable, void* success, void* error)
{
    _Mln_Billing_Consume_0(billing, consumable, success, error);
}

void MlnSdkPInvoke::Mln_Billing_Consume_1(void* billing, MlnSdkText name, unsigned int amount, void* success, void* error)
{
    _Mln_Billing_Consume_1(billing, name.data, amount, success, error);
}

void* MlnSdkPInvoke::Mln_Billing_GetConsumables(void* billing)
{
    void* const stubResult = _Mln_Billing_GetConsumables(billing);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Billing_GetNonConsumables(void* billing)
{
    void* const stubResult = _Mln_Billing_GetNonConsumables(billing);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Billing_GetProducts(void* billing)
{
    void* const stubResult = _Mln_Billing_GetProducts(billing);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Billing_GetSubscriptions(void* billing)
{
    void* const stubResult = _Mln_Billing_GetSubscriptions(billing);
    return stubResult;
}

void MlnSdkPInvoke::Mln_Billing_Initialize_0(void* billing, void* success, void* error, void* purchase, void* promoted)
{
    _Mln_Billing_Initialize_0(billing, success, error, purchase, promoted);
}

void MlnSdkPInvoke::Mln_Billing_Initialize_1(void* billing, void* success, void* error, void* purchase)
{
    _Mln_Billing_Initialize_1(billing, success, error, purchase);
}

void* MlnSdkPInvoke::Mln_Billing_IntroductoryPrice_DiscountPeriod_get(void* price)
{
    void* const stubResult = _Mln_Billing_IntroductoryPrice_DiscountPeriod_get(price);
    return stubResult;
}

int MlnSdkPInvoke::Mln_Billing_IntroductoryPrice_PaymentMode_get(void* price)
{
    int const stubResult = _Mln_Billing_IntroductoryPrice_PaymentMode_get(price);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Billing_IntroductoryPrice_Upcast(void* price)
{
    void* const stubResult = _Mln_Billing_IntroductoryPrice_Upcast(price);
    return stubResult;
}

bool MlnSdkPInvoke::Mln_Billing_IsEnabled(void* billing)
{
    const bool stubResult = _Mln_Billing_IsEnabled(billing) != 0;
    return stubResult;
}

bool MlnSdkPInvoke::Mln_Billing_IsInitialized(void* billing)
{
    const bool stubResult = _Mln_Billing_IsInitialized(billing) != 0;
    return stubResult;
}

bool MlnSdkPInvoke::Mln_Billing_IsSupported()
{
    const bool stubResult = _Mln_Billing_IsSupported() != 0;
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Billing_NonConsumable_GetPurchaseDetails(void* nonConsumable)
{
    void* const stubResult = _Mln_Billing_NonConsumable_GetPurchaseDetails(nonConsumable);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Billing_NonConsumable_GetStoreProductName(void* nonConsumable)
{
    std::string stubResult = TakeText(_Mln_Billing_NonConsumable_GetStoreProductName(nonConsumable));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Billing_NonConsumable_GetVirtualProductName(void* nonConsumable)
{
    std::string stubResult = TakeText(_Mln_Billing_NonConsumable_GetVirtualProductName(nonConsumable));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Billing_NonConsumable_ToString(void* nonConsumable)
{
    std::string stubResult = TakeText(_Mln_Billing_NonConsumable_ToString(nonConsumable));
    return stubResult;
}

void MlnSdkPInvoke::Mln_Billing_OnConsumeSuccessCallback(void* billing, void* handle, void* consumed)
{
    _Mln_Billing_OnConsumeSuccessCallback(billing, handle, consumed);
}

void MlnSdkPInvoke::Mln_Billing_OnConsumeSuccessCallbackSwigExplicitBilling(void* billing, void* handle, void* consumed)
{
    _Mln_Billing_OnConsumeSuccessCallbackSwigExplicitBilling(billing, handle, consumed);
}

void MlnSdkPInvoke::Mln_Billing_OnErrorCallback(void* billing, void* handle, int code, MlnSdkText message)
{
    _Mln_Billing_OnErrorCallback(billing, handle, code, message.data);
}

void MlnSdkPInvoke::Mln_Billing_OnErrorCallbackSwigExplicitBilling(void* billing, void* handle, int code, MlnSdkText message)
{
    _Mln_Billing_OnErrorCallbackSwigExplicitBilling(billing, handle, code, message.data);
}

void MlnSdkPInvoke::Mln_Billing_OnPromotedPurchaseCallback(void* billing, void* handle, void* product, MlnSdkText id)
{
    _Mln_Billing_OnPromotedPurchaseCallback(billing, handle, product, id.data);
}

void MlnSdkPInvoke::Mln_Billing_OnPromotedPurchaseCallbackSwigExplicitBilling(void* billing, void* handle, void* product, MlnSdkText id)
{
    _Mln_Billing_OnPromotedPurchaseCallbackSwigExplicitBilling(billing, handle, product, id.data);
}

void MlnSdkPInvoke::Mln_Billing_OnPurchaseErrorCallback(void* billing, void* handle, int code, void* info)
{
    _Mln_Billing_OnPurchaseErrorCallback(billing, handle, code, info);
}

void MlnSdkPInvoke::Mln_Billing_OnPurchaseErrorCallbackSwigExplicitBilling(void* billing, void* handle, int code, void* info)
{
    _Mln_Billing_OnPurchaseErrorCallbackSwigExplicitBilling(billing, handle, code, info);
}

void MlnSdkPInvoke::Mln_Billing_OnPurchaseSuccessCallback(void* billing, void* handle, void* info)
{
    _Mln_Billing_OnPurchaseSuccessCallback(billing, handle, info);
}

void MlnSdkPInvoke::Mln_Billing_OnPurchaseSuccessCallbackSwigExplicitBilling(void* billing, void* handle, void* info)
{
    _Mln_Billing_OnPurchaseSuccessCallbackSwigExplicitBilling(billing, handle, info);
}

void MlnSdkPInvoke::Mln_Billing_OnSuccessCallback(void* billing, void* handle)
{
    _Mln_Billing_OnSuccessCallback(billing, handle);
}

void MlnSdkPInvoke::Mln_Billing_OnSuccessCallbackSwigExplicitBilling(void* billing, void* handle)
{
    _Mln_Billing_OnSuccessCallbackSwigExplicitBilling(billing, handle);
}

void MlnSdkPInvoke::Mln_Billing_PreInitProvider()
{
    _Mln_Billing_PreInitProvider();
}

std::string MlnSdkPInvoke::Mln_Billing_Price_CurrencyCode_get(void* price)
{
    std::string stubResult = TakeText(_Mln_Billing_Price_CurrencyCode_get(price));
    return stubResult;
}

long long MlnSdkPInvoke::Mln_Billing_Price_PriceAmountMicros_get(void* price)
{
    long long const stubResult = _Mln_Billing_Price_PriceAmountMicros_get(price);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Billing_Price_ToString(void* price)
{
    std::string stubResult = TakeText(_Mln_Billing_Price_ToString(price));
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Billing_Product_GetIntroductoryPrice(void* product)
{
    void* const stubResult = _Mln_Billing_Product_GetIntroductoryPrice(product);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Billing_Product_GetItems(void* product)
{
    void* const stubResult = _Mln_Billing_Product_GetItems(product);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Billing_Product_GetPrice(void* product)
{
    void* const stubResult = _Mln_Billing_Product_GetPrice(product);
    return stubResult;
}

int MlnSdkPInvoke::Mln_Billing_Product_GetProductType(void* product)
{
    int const stubResult = _Mln_Billing_Product_GetProductType(product);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Billing_Product_GetProperties(void* product)
{
    void* const stubResult = _Mln_Billing_Product_GetProperties(product);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Billing_Product_GetStoreProductId(void* product)
{
    std::string stubResult = TakeText(_Mln_Billing_Product_GetStoreProductId(product));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Billing_Product_GetStoreProductName(void* product)
{
    std::string stubResult = TakeText(_Mln_Billing_Product_GetStoreProductName(product));
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Billing_Product_GetSubscriptionPeriod(void* product)
{
    void* const stubResult = _Mln_Billing_Product_GetSubscriptionPeriod(product);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Billing_Product_GetVirtualProductId(void* product)
{
    std::string stubResult = TakeText(_Mln_Billing_Product_GetVirtualProductId(product));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Billing_Product_GetVirtualProductName(void* product)
{
    std::string stubResult = TakeText(_Mln_Billing_Product_GetVirtualProductName(product));
    return stubResult;
}

bool MlnSdkPInvoke::Mln_Billing_Product_IsEligibleForIntroductoryPrice(void* product)
{
    const bool stubResult = _Mln_Billing_Product_IsEligibleForIntroductoryPrice(product) != 0;
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Billing_Product_ToString(void* product)
{
    std::string stubResult = TakeText(_Mln_Billing_Product_ToString(product));
    return stubResult;
}

void MlnSdkPInvoke::Mln_Billing_Purchase(void* billing, void* product, void* success, void* error)
{
    _Mln_Billing_Purchase(billing, product, success, error);
}

long long MlnSdkPInvoke::Mln_Billing_PurchaseDetails_Created_get(void* details)
{
    long long const stubResult = _Mln_Billing_PurchaseDetails_Created_get(details);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Billing_PurchaseDetails_Price_get(void* details)
{
    void* const stubResult = _Mln_Billing_PurchaseDetails_Price_get(details);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Billing_PurchaseDetails_PurchaseId_get(void* details)
{
    std::string stubResult = TakeText(_Mln_Billing_PurchaseDetails_PurchaseId_get(details));
    return stubResult;
}

long long MlnSdkPInvoke::Mln_Billing_PurchaseDetails_Purchased_get(void* details)
{
    long long const stubResult = _Mln_Billing_PurchaseDetails_Purchased_get(details);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Billing_PurchaseDetails_ReceiptId_get(void* details)
{
    std::string stubResult = TakeText(_Mln_Billing_PurchaseDetails_ReceiptId_get(details));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Billing_PurchaseDetails_StoreId_get(void* details)
{
    std::string stubResult = TakeText(_Mln_Billing_PurchaseDetails_StoreId_get(details));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Billing_PurchaseDetails_StoreProductId_get(void* details)
{
    std::string stubResult = TakeText(_Mln_Billing_PurchaseDetails_StoreProductId_get(details));
    return stubResult;
}

int MlnSdkPInvoke::Mln_Billing_PurchaseDetails_Store_get(void* details)
{
    int const stubResult = _Mln_Billing_PurchaseDetails_Store_get(details);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Billing_PurchaseDetails_UsdPrice_get(void* details)
{
    void* const stubResult = _Mln_Billing_PurchaseDetails_UsdPrice_get(details);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Billing_PurchaseDetails_VirtualProductId_get(void* details)
{
    std::string stubResult = TakeText(_Mln_Billing_PurchaseDetails_VirtualProductId_get(details));
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Billing_PurchaseInfo_GetProduct(void* info)
{
    void* const stubResult = _Mln_Billing_PurchaseInfo_GetProduct(info);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Billing_PurchaseInfo_GetPurchaseId(void* info)
{
    std::string stubResult = TakeText(_Mln_Billing_PurchaseInfo_GetPurchaseId(info));
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Billing_PurchaseInfo_GetReceiptData(void* info)
{
    void* const stubResult = _Mln_Billing_PurchaseInfo_GetReceiptData(info);
    return stubResult;
}

int MlnSdkPInvoke::Mln_Billing_PurchaseInfo_GetStatus(void* info)
{
    int const stubResult = _Mln_Billing_PurchaseInfo_GetStatus(info);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Billing_PurchaseInfo_GetTransactionId(void* info)
{
    std::string stubResult = TakeText(_Mln_Billing_PurchaseInfo_GetTransactionId(info));
    return stubResult;
}

bool MlnSdkPInvoke::Mln_Billing_PurchasesRestoredAutomatically(void* billing)
{
    const bool stubResult = _Mln_Billing_PurchasesRestoredAutomatically(billing) != 0;
    return stubResult;
}

void MlnSdkPInvoke::Mln_Billing_RestorePurchases(void* billing, void* success, void* error)
{
    _Mln_Billing_RestorePurchases(billing, success, error);
}

void MlnSdkPInvoke::Mln_Billing_SetHeadlessMode_0(void* billing, unsigned int approve)
{
    _Mln_Billing_SetHeadlessMode_0(billing, approve);
}

void MlnSdkPInvoke::Mln_Billing_SetHeadlessMode_1(void* billing)
{
    _Mln_Billing_SetHeadlessMode_1(billing);
}

int MlnSdkPInvoke::Mln_Billing_SubscriptionPeriod_NumberOfUnits_get(void* period)
{
    int const stubResult = _Mln_Billing_SubscriptionPeriod_NumberOfUnits_get(period);
    return stubResult;
}

void MlnSdkPInvoke::Mln_Billing_SubscriptionPeriod_NumberOfUnits_set(void* period, int count)
{
    _Mln_Billing_SubscriptionPeriod_NumberOfUnits_set(period, count);
}

int MlnSdkPInvoke::Mln_Billing_SubscriptionPeriod_TimePeriodUnit_get(void* period)
{
    int const stubResult = _Mln_Billing_SubscriptionPeriod_TimePeriodUnit_get(period);
    return stubResult;
}

void MlnSdkPInvoke::Mln_Billing_SubscriptionPeriod_TimePeriodUnit_set(void* period, int unit)
{
    _Mln_Billing_SubscriptionPeriod_TimePeriodUnit_set(period, unit);
}

std::string MlnSdkPInvoke::Mln_Billing_Subscription_GetStoreProductName(void* subscription)
{
    std::string stubResult = TakeText(_Mln_Billing_Subscription_GetStoreProductName(subscription));
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Billing_Subscription_GetSubscriptionPeriods(void* subscription)
{
    void* const stubResult = _Mln_Billing_Subscription_GetSubscriptionPeriods(subscription);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Billing_Subscription_GetVirtualProductName(void* subscription)
{
    std::string stubResult = TakeText(_Mln_Billing_Subscription_GetVirtualProductName(subscription));
    return stubResult;
}

bool MlnSdkPInvoke::Mln_Billing_Subscription_IsActive(void* subscription)
{
    const bool stubResult = _Mln_Billing_Subscription_IsActive(subscription) != 0;
    return stubResult;
}

long long MlnSdkPInvoke::Mln_Billing_Subscription_Period_End_get(void* period)
{
    long long const stubResult = _Mln_Billing_Subscription_Period_End_get(period);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Billing_Subscription_Period_Price_get(void* period)
{
    void* const stubResult = _Mln_Billing_Subscription_Period_Price_get(period);
    return stubResult;
}

long long MlnSdkPInvoke::Mln_Billing_Subscription_Period_Start_get(void* period)
{
    long long const stubResult = _Mln_Billing_Subscription_Period_Start_get(period);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Billing_Subscription_Period_UsdPrice_get(void* period)
{
    void* const stubResult = _Mln_Billing_Subscription_Period_UsdPrice_get(period);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Billing_Subscription_ToString(void* subscription)
{
    std::string stubResult = TakeText(_Mln_Billing_Subscription_ToString(subscription));
    return stubResult;
}

void MlnSdkPInvoke::Mln_Billing_director_connect(void* billing, MlnBillingRecordEntry consumeSuccess, MlnBillingRecordEntry purchaseSuccess, MlnBillingDoneEntry success, MlnBillingPurchaseErrorEntry purchaseError, MlnBillingPromotedEntry promotedPurchase, MlnBillingErrorEntry error)
{
    _Mln_Billing_director_connect(billing, consumeSuccess, purchaseSuccess, success, purchaseError, promotedPurchase, error);
}

void MlnSdkPInvoke::Mln_ByteList_Add(void* list, unsigned char value)
{
    _Mln_ByteList_Add(list, value);
}

void MlnSdkPInvoke::Mln_ByteList_AddRange(void* list, void* values)
{
    _Mln_ByteList_AddRange(list, values);
}

void MlnSdkPInvoke::Mln_ByteList_Clear(void* list)
{
    _Mln_ByteList_Clear(list);
}

bool MlnSdkPInvoke::Mln_ByteList_Contains(void* list, unsigned char value)
{
    const bool stubResult = _Mln_ByteList_Contains(list, value) != 0;
    return stubResult;
}

void* MlnSdkPInvoke::Mln_ByteList_GetRange(void* list, int index, int count)
{
    void* const stubResult = _Mln_ByteList_GetRange(list, index, count);
    return stubResult;
}

int MlnSdkPInvoke::Mln_ByteList_IndexOf(void* list, unsigned char value)
{
    int const stubResult = _Mln_ByteList_IndexOf(list, value);
    return stubResult;
}

void MlnSdkPInvoke::Mln_ByteList_Insert(void* list, int index, unsigned char value)
{
    _Mln_ByteList_Insert(list, index, value);
}

void MlnSdkPInvoke::Mln_ByteList_InsertRange(void* list, int index, void* values)
{
    _Mln_ByteList_InsertRange(list, index, values);
}

int MlnSdkPInvoke::Mln_ByteList_LastIndexOf(void* list, unsigned char value)
{
    int const stubResult = _Mln_ByteList_LastIndexOf(list, value);
    return stubResult;
}

bool MlnSdkPInvoke::Mln_ByteList_Remove(void* list, unsigned char value)
{
    const bool stubResult = _Mln_ByteList_Remove(list, value) != 0;
    return stubResult;
}

void MlnSdkPInvoke::Mln_ByteList_RemoveAt(void* list, int index)
{
    _Mln_ByteList_RemoveAt(list, index);
}

void MlnSdkPInvoke::Mln_ByteList_RemoveRange(void* list, int index, int count)
{
    _Mln_ByteList_RemoveRange(list, index, count);
}

void* MlnSdkPInvoke::Mln_ByteList_Repeat(unsigned char value, int count)
{
    void* const stubResult = _Mln_ByteList_Repeat(value, count);
    return stubResult;
}

void MlnSdkPInvoke::Mln_ByteList_Reverse_0(void* list)
{
    _Mln_ByteList_Reverse_0(list);
}

void MlnSdkPInvoke::Mln_ByteList_Reverse_1(void* list, int index, int count)
{
    _Mln_ByteList_Reverse_1(list, index, count);
}

void MlnSdkPInvoke::Mln_ByteList_SetRange(void* list, int index, void* values)
{
    _Mln_ByteList_SetRange(list, index, values);
}

unsigned int MlnSdkPInvoke::Mln_ByteList_capacity(void* list)
{
    unsigned int const stubResult = _Mln_ByteList_capacity(list);
    return stubResult;
}

unsigned char MlnSdkPInvoke::Mln_ByteList_getitem(void* list, int index)
{
    unsigned char const stubResult = _Mln_ByteList_getitem(list, index);
    return stubResult;
}

unsigned char MlnSdkPInvoke::Mln_ByteList_getitemcopy(void* list, int index)
{
    unsigned char const stubResult = _Mln_ByteList_getitemcopy(list, index);
    return stubResult;
}

void MlnSdkPInvoke::Mln_ByteList_reserve(void* list, unsigned int count)
{
    _Mln_ByteList_reserve(list, count);
}

void MlnSdkPInvoke::Mln_ByteList_setitem(void* list, int index, unsigned char value)
{
    _Mln_ByteList_setitem(list, index, value);
}

unsigned int MlnSdkPInvoke::Mln_ByteList_size(void* list)
{
    unsigned int const stubResult = _Mln_ByteList_size(list);
    return stubResult;
}

void MlnSdkPInvoke::Mln_CatalogProducts_Add(void* list, void* value)
{
    _Mln_CatalogProducts_Add(list, value);
}

void MlnSdkPInvoke::Mln_CatalogProducts_AddRange(void* list, void* values)
{
    _Mln_CatalogProducts_AddRange(list, values);
}

void MlnSdkPInvoke::Mln_CatalogProducts_Clear(void* list)
{
    _Mln_CatalogProducts_Clear(list);
}

void* MlnSdkPInvoke::Mln_CatalogProducts_GetRange(void* list, int index, int count)
{
    void* const stubResult = _Mln_CatalogProducts_GetRange(list, index, count);
    return stubResult;
}

void MlnSdkPInvoke::Mln_CatalogProducts_Insert(void* list, int index, void* value)
{
    _Mln_CatalogProducts_Insert(list, index, value);
}

void MlnSdkPInvoke::Mln_CatalogProducts_InsertRange(void* list, int index, void* values)
{
    _Mln_CatalogProducts_InsertRange(list, index, values);
}

void MlnSdkPInvoke::Mln_CatalogProducts_RemoveAt(void* list, int index)
{
    _Mln_CatalogProducts_RemoveAt(list, index);
}

void MlnSdkPInvoke::Mln_CatalogProducts_RemoveRange(void* list, int index, int count)
{
    _Mln_CatalogProducts_RemoveRange(list, index, count);
}

void* MlnSdkPInvoke::Mln_CatalogProducts_Repeat(void* value, int count)
{
    void* const stubResult = _Mln_CatalogProducts_Repeat(value, count);
    return stubResult;
}

void MlnSdkPInvoke::Mln_CatalogProducts_Reverse_0(void* list)
{
    _Mln_CatalogProducts_Reverse_0(list);
}

void MlnSdkPInvoke::Mln_CatalogProducts_Reverse_1(void* list, int index, int count)
{
    _Mln_CatalogProducts_Reverse_1(list, index, count);
}

void MlnSdkPInvoke::Mln_CatalogProducts_SetRange(void* list, int index, void* values)
{
    _Mln_CatalogProducts_SetRange(list, index, values);
}

unsigned int MlnSdkPInvoke::Mln_CatalogProducts_capacity(void* list)
{
    unsigned int const stubResult = _Mln_CatalogProducts_capacity(list);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_CatalogProducts_getitem(void* list, int index)
{
    void* const stubResult = _Mln_CatalogProducts_getitem(list, index);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_CatalogProducts_getitemcopy(void* list, int index)
{
    void* const stubResult = _Mln_CatalogProducts_getitemcopy(list, index);
    return stubResult;
}

void MlnSdkPInvoke::Mln_CatalogProducts_reserve(void* list, unsigned int count)
{
    _Mln_CatalogProducts_reserve(list, count);
}

void MlnSdkPInvoke::Mln_CatalogProducts_setitem(void* list, int index, void* value)
{
    _Mln_CatalogProducts_setitem(list, index, value);
}

unsigned int MlnSdkPInvoke::Mln_CatalogProducts_size(void* list)
{
    unsigned int const stubResult = _Mln_CatalogProducts_size(list);
    return stubResult;
}

void MlnSdkPInvoke::Mln_ConsentItems_Add(void* list, void* value)
{
    _Mln_ConsentItems_Add(list, value);
}

void MlnSdkPInvoke::Mln_ConsentItems_AddRange(void* list, void* values)
{
    _Mln_ConsentItems_AddRange(list, values);
}

void MlnSdkPInvoke::Mln_ConsentItems_Clear(void* list)
{
    _Mln_ConsentItems_Clear(list);
}

void* MlnSdkPInvoke::Mln_ConsentItems_GetRange(void* list, int index, int count)
{
    void* const stubResult = _Mln_ConsentItems_GetRange(list, index, count);
    return stubResult;
}

void MlnSdkPInvoke::Mln_ConsentItems_Insert(void* list, int index, void* value)
{
    _Mln_ConsentItems_Insert(list, index, value);
}

void MlnSdkPInvoke::Mln_ConsentItems_InsertRange(void* list, int index, void* values)
{
    _Mln_ConsentItems_InsertRange(list, index, values);
}

void MlnSdkPInvoke::Mln_ConsentItems_RemoveAt(void* list, int index)
{
    _Mln_ConsentItems_RemoveAt(list, index);
}

void MlnSdkPInvoke::Mln_ConsentItems_RemoveRange(void* list, int index, int count)
{
    _Mln_ConsentItems_RemoveRange(list, index, count);
}

void* MlnSdkPInvoke::Mln_ConsentItems_Repeat(void* value, int count)
{
    void* const stubResult = _Mln_ConsentItems_Repeat(value, count);
    return stubResult;
}

void MlnSdkPInvoke::Mln_ConsentItems_Reverse_0(void* list)
{
    _Mln_ConsentItems_Reverse_0(list);
}

void MlnSdkPInvoke::Mln_ConsentItems_Reverse_1(void* list, int index, int count)
{
    _Mln_ConsentItems_Reverse_1(list, index, count);
}

void MlnSdkPInvoke::Mln_ConsentItems_SetRange(void* list, int index, void* values)
{
    _Mln_ConsentItems_SetRange(list, index, values);
}

unsigned int MlnSdkPInvoke::Mln_ConsentItems_capacity(void* list)
{
    unsigned int const stubResult = _Mln_ConsentItems_capacity(list);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_ConsentItems_getitem(void* list, int index)
{
    void* const stubResult = _Mln_ConsentItems_getitem(list, index);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_ConsentItems_getitemcopy(void* list, int index)
{
    void* const stubResult = _Mln_ConsentItems_getitemcopy(list, index);
    return stubResult;
}

void MlnSdkPInvoke::Mln_ConsentItems_reserve(void* list, unsigned int count)
{
    _Mln_ConsentItems_reserve(list, count);
}

void MlnSdkPInvoke::Mln_ConsentItems_setitem(void* list, int index, void* value)
{
    _Mln_ConsentItems_setitem(list, index, value);
}

unsigned int MlnSdkPInvoke::Mln_ConsentItems_size(void* list)
{
    unsigned int const stubResult = _Mln_ConsentItems_size(list);
    return stubResult;
}

void MlnSdkPInvoke::Mln_ConsentSections_Add(void* list, void* value)
{
    _Mln_ConsentSections_Add(list, value);
}

void MlnSdkPInvoke::Mln_ConsentSections_AddRange(void* list, void* values)
{
    _Mln_ConsentSections_AddRange(list, values);
}

void MlnSdkPInvoke::Mln_ConsentSections_Clear(void* list)
{
    _Mln_ConsentSections_Clear(list);
}

void* MlnSdkPInvoke::Mln_ConsentSections_GetRange(void* list, int index, int count)
{
    void* const stubResult = _Mln_ConsentSections_GetRange(list, index, count);
    return stubResult;
}

void MlnSdkPInvoke::Mln_ConsentSections_Insert(void* list, int index, void* value)
{
    _Mln_ConsentSections_Insert(list, index, value);
}

void MlnSdkPInvoke::Mln_ConsentSections_InsertRange(void* list, int index, void* values)
{
    _Mln_ConsentSections_InsertRange(list, index, values);
}

void MlnSdkPInvoke::Mln_ConsentSections_RemoveAt(void* list, int index)
{
    _Mln_ConsentSections_RemoveAt(list, index);
}

void MlnSdkPInvoke::Mln_ConsentSections_RemoveRange(void* list, int index, int count)
{
    _Mln_ConsentSections_RemoveRange(list, index, count);
}

void* MlnSdkPInvoke::Mln_ConsentSections_Repeat(void* value, int count)
{
    void* const stubResult = _Mln_ConsentSections_Repeat(value, count);
    return stubResult;
}

void MlnSdkPInvoke::Mln_ConsentSections_Reverse_0(void* list)
{
    _Mln_ConsentSections_Reverse_0(list);
}

void MlnSdkPInvoke::Mln_ConsentSections_Reverse_1(void* list, int index, int count)
{
    _Mln_ConsentSections_Reverse_1(list, index, count);
}

void MlnSdkPInvoke::Mln_ConsentSections_SetRange(void* list, int index, void* values)
{
    _Mln_ConsentSections_SetRange(list, index, values);
}

unsigned int MlnSdkPInvoke::Mln_ConsentSections_capacity(void* list)
{
    unsigned int const stubResult = _Mln_ConsentSections_capacity(list);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_ConsentSections_getitem(void* list, int index)
{
    void* const stubResult = _Mln_ConsentSections_getitem(list, index);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_ConsentSections_getitemcopy(void* list, int index)
{
    void* const stubResult = _Mln_ConsentSections_getitemcopy(list, index);
    return stubResult;
}

void MlnSdkPInvoke::Mln_ConsentSections_reserve(void* list, unsigned int count)
{
    _Mln_ConsentSections_reserve(list, count);
}

void MlnSdkPInvoke::Mln_ConsentSections_setitem(void* list, int index, void* value)
{
    _Mln_ConsentSections_setitem(list, index, value);
}

unsigned int MlnSdkPInvoke::Mln_ConsentSections_size(void* list)
{
    unsigned int const stubResult = _Mln_ConsentSections_size(list);
    return stubResult;
}

int MlnSdkPInvoke::Mln_Consents_Consent_Answer_get(void* consent)
{
    int const stubResult = _Mln_Consents_Consent_Answer_get(consent);
    return stubResult;
}

void MlnSdkPInvoke::Mln_Consents_Consent_Answer_set(void* consent, int value)
{
    _Mln_Consents_Consent_Answer_set(consent, value);
}

void* MlnSdkPInvoke::Mln_Consents_Consent_Grants_get(void* consent)
{
    void* const stubResult = _Mln_Consents_Consent_Grants_get(consent);
    return stubResult;
}

void MlnSdkPInvoke::Mln_Consents_Consent_Grants_set(void* consent, void* grants)
{
    _Mln_Consents_Consent_Grants_set(consent, grants);
}

std::string MlnSdkPInvoke::Mln_Consents_Consent_Id_get(void* consent)
{
    std::string stubResult = TakeText(_Mln_Consents_Consent_Id_get(consent));
    return stubResult;
}

void MlnSdkPInvoke::Mln_Consents_Consent_Id_set(void* consent, MlnSdkText value)
{
    _Mln_Consents_Consent_Id_set(consent, value.data);
}

long long MlnSdkPInvoke::Mln_Consents_Consent_Modified_get(void* consent)
{
    long long const stubResult = _Mln_Consents_Consent_Modified_get(consent);
    return stubResult;
}

void MlnSdkPInvoke::Mln_Consents_Consent_Modified_set(void* consent, long long value)
{
    _Mln_Consents_Consent_Modified_set(consent, value);
}

void* MlnSdkPInvoke::Mln_Consents_Consent_Properties_get(void* consent)
{
    void* const stubResult = _Mln_Consents_Consent_Properties_get(consent);
    return stubResult;
}

void MlnSdkPInvoke::Mln_Consents_Consent_Properties_set(void* consent, void* properties)
{
    _Mln_Consents_Consent_Properties_set(consent, properties);
}

void* MlnSdkPInvoke::Mln_Consents_Consent_Sections_get(void* consent)
{
    void* const stubResult = _Mln_Consents_Consent_Sections_get(consent);
    return stubResult;
}

void MlnSdkPInvoke::Mln_Consents_Consent_Sections_set(void* consent, void* sections)
{
    _Mln_Consents_Consent_Sections_set(consent, sections);
}

std::string MlnSdkPInvoke::Mln_Consents_Consent_Version_get(void* consent)
{
    std::string stubResult = TakeText(_Mln_Consents_Consent_Version_get(consent));
    return stubResult;
}

void MlnSdkPInvoke::Mln_Consents_Consent_Version_set(void* consent, MlnSdkText value)
{
    _Mln_Consents_Consent_Version_set(consent, value.data);
}

void MlnSdkPInvoke::Mln_Consents_GetConsents(void* consents, MlnSdkText locale, void* success, void* error)
{
    _Mln_Consents_GetConsents(consents, locale.data, success, error);
}

void MlnSdkPInvoke::Mln_Consents_OnErrorCallback(void* consents, void* handle, int code, MlnSdkText message)
{
    _Mln_Consents_OnErrorCallback(consents, handle, code, message.data);
}

void MlnSdkPInvoke::Mln_Consents_OnErrorCallbackSwigExplicitConsents(void* consents, void* handle, int code, MlnSdkText message)
{
    _Mln_Consents_OnErrorCallbackSwigExplicitConsents(consents, handle, code, message.data);
}

void MlnSdkPInvoke::Mln_Consents_OnGetConsentsSuccessCallback(void* consents, void* handle, void* items)
{
    _Mln_Consents_OnGetConsentsSuccessCallback(consents, handle, items);
}

void MlnSdkPInvoke::Mln_Consents_OnGetConsentsSuccessCallbackSwigExplicitConsents(void* consents, void* handle, void* items)
{
    _Mln_Consents_OnGetConsentsSuccessCallbackSwigExplicitConsents(consents, handle, items);
}

void MlnSdkPInvoke::Mln_Consents_OnUpdateAnswerSuccessCallback(void* consents, void* handle)
{
    _Mln_Consents_OnUpdateAnswerSuccessCallback(consents, handle);
}

void MlnSdkPInvoke::Mln_Consents_OnUpdateAnswerSuccessCallbackSwigExplicitConsents(void* consents, void* handle)
{
    _Mln_Consents_OnUpdateAnswerSuccessCallbackSwigExplicitConsents(consents, handle);
}

std::string MlnSdkPInvoke::Mln_Consents_Section_Id_get(void* section)
{
    std::string stubResult = TakeText(_Mln_Consents_Section_Id_get(section));
    return stubResult;
}

void MlnSdkPInvoke::Mln_Consents_Section_Id_set(void* section, MlnSdkText value)
{
    _Mln_Consents_Section_Id_set(section, value.data);
}

std::string MlnSdkPInvoke::Mln_Consents_Section_Locale_get(void* section)
{
    std::string stubResult = TakeText(_Mln_Consents_Section_Locale_get(section));
    return stubResult;
}

void MlnSdkPInvoke::Mln_Consents_Section_Locale_set(void* section, MlnSdkText value)
{
    _Mln_Consents_Section_Locale_set(section, value.data);
}

std::string MlnSdkPInvoke::Mln_Consents_Section_Text_get(void* section)
{
    std::string stubResult = TakeText(_Mln_Consents_Section_Text_get(section));
    return stubResult;
}

void MlnSdkPInvoke::Mln_Consents_Section_Text_set(void* section, MlnSdkText value)
{
    _Mln_Consents_Section_Text_set(section, value.data);
}

std::string MlnSdkPInvoke::Mln_Consents_Section_Url_get(void* section)
{
    std::string stubResult = TakeText(_Mln_Consents_Section_Url_get(section));
    return stubResult;
}

void MlnSdkPInvoke::Mln_Consents_Section_Url_set(void* section, MlnSdkText value)
{
    _Mln_Consents_Section_Url_set(section, value.data);
}

void MlnSdkPInvoke::Mln_Consents_UpdateAnswer(void* consents, MlnSdkText consentId, MlnSdkText version, int answer, void* success, void* error)
{
    _Mln_Consents_UpdateAnswer(consents, consentId.data, version.data, answer, success, error);
}

void MlnSdkPInvoke::Mln_Consents_director_connect(void* consents, MlnPrivacyDoneEntry updateAnswerSuccess, MlnPrivacyRecordEntry getConsentsSuccess, MlnPrivacyErrorEntry error)
{
    _Mln_Consents_director_connect(consents, updateAnswerSuccess, getConsentsSuccess, error);
}

void MlnSdkPInvoke::Mln_ConsumableItems_Add(void* list, void* value)
{
    _Mln_ConsumableItems_Add(list, value);
}

void MlnSdkPInvoke::Mln_ConsumableItems_AddRange(void* list, void* values)
{
    _Mln_ConsumableItems_AddRange(list, values);
}

void MlnSdkPInvoke::Mln_ConsumableItems_Clear(void* list)
{
    _Mln_ConsumableItems_Clear(list);
}

void* MlnSdkPInvoke::Mln_ConsumableItems_GetRange(void* list, int index, int count)
{
    void* const stubResult = _Mln_ConsumableItems_GetRange(list, index, count);
    return stubResult;
}

void MlnSdkPInvoke::Mln_ConsumableItems_Insert(void* list, int index, void* value)
{
    _Mln_ConsumableItems_Insert(list, index, value);
}

void MlnSdkPInvoke::Mln_ConsumableItems_InsertRange(void* list, int index, void* values)
{
    _Mln_ConsumableItems_InsertRange(list, index, values);
}

void MlnSdkPInvoke::Mln_ConsumableItems_RemoveAt(void* list, int index)
{
    _Mln_ConsumableItems_RemoveAt(list, index);
}

void MlnSdkPInvoke::Mln_ConsumableItems_RemoveRange(void* list, int index, int count)
{
    _Mln_ConsumableItems_RemoveRange(list, index, count);
}

void* MlnSdkPInvoke::Mln_ConsumableItems_Repeat(void* value, int count)
{
    void* const stubResult = _Mln_ConsumableItems_Repeat(value, count);
    return stubResult;
}

void MlnSdkPInvoke::Mln_ConsumableItems_Reverse_0(void* list)
{
    _Mln_ConsumableItems_Reverse_0(list);
}

void MlnSdkPInvoke::Mln_ConsumableItems_Reverse_1(void* list, int index, int count)
{
    _Mln_ConsumableItems_Reverse_1(list, index, count);
}

void MlnSdkPInvoke::Mln_ConsumableItems_SetRange(void* list, int index, void* values)
{
    _Mln_ConsumableItems_SetRange(list, index, values);
}

unsigned int MlnSdkPInvoke::Mln_ConsumableItems_capacity(void* list)
{
    unsigned int const stubResult = _Mln_ConsumableItems_capacity(list);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_ConsumableItems_getitem(void* list, int index)
{
    void* const stubResult = _Mln_ConsumableItems_getitem(list, index);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_ConsumableItems_getitemcopy(void* list, int index)
{
    void* const stubResult = _Mln_ConsumableItems_getitemcopy(list, index);
    return stubResult;
}

void MlnSdkPInvoke::Mln_ConsumableItems_reserve(void* list, unsigned int count)
{
    _Mln_ConsumableItems_reserve(list, count);
}

void MlnSdkPInvoke::Mln_ConsumableItems_setitem(void* list, int index, void* value)
{
    _Mln_ConsumableItems_setitem(list, index, value);
}

unsigned int MlnSdkPInvoke::Mln_ConsumableItems_size(void* list)
{
    unsigned int const stubResult = _Mln_ConsumableItems_size(list);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_DummyNetworkCredentialsBuilder_Create(MlnSdkText credentials)
{
    void* const stubResult = _Mln_DummyNetworkCredentialsBuilder_Create(credentials.data);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_EngineVersion_get()
{
    void* const stubResult = _Mln_EngineVersion_get();
    return stubResult;
}

void MlnSdkPInvoke::Mln_Eraser_CancelErasure(void* eraser, void* success, void* error)
{
    _Mln_Eraser_CancelErasure(eraser, success, error);
}

long long MlnSdkPInvoke::Mln_Eraser_Erasure_Created_get(void* erasure)
{
    long long const stubResult = _Mln_Eraser_Erasure_Created_get(erasure);
    return stubResult;
}

void MlnSdkPInvoke::Mln_Eraser_Erasure_Created_set(void* erasure, long long value)
{
    _Mln_Eraser_Erasure_Created_set(erasure, value);
}

long long MlnSdkPInvoke::Mln_Eraser_Erasure_LastModified_get(void* erasure)
{
    long long const stubResult = _Mln_Eraser_Erasure_LastModified_get(erasure);
    return stubResult;
}

void MlnSdkPInvoke::Mln_Eraser_Erasure_LastModified_set(void* erasure, long long value)
{
    _Mln_Eraser_Erasure_LastModified_set(erasure, value);
}

long long MlnSdkPInvoke::Mln_Eraser_Erasure_ScheduledErasure_get(void* erasure)
{
    long long const stubResult = _Mln_Eraser_Erasure_ScheduledErasure_get(erasure);
    return stubResult;
}

void MlnSdkPInvoke::Mln_Eraser_Erasure_ScheduledErasure_set(void* erasure, long long value)
{
    _Mln_Eraser_Erasure_ScheduledErasure_set(erasure, value);
}

int MlnSdkPInvoke::Mln_Eraser_Erasure_State_get(void* erasure)
{
    int const stubResult = _Mln_Eraser_Erasure_State_get(erasure);
    return stubResult;
}

void MlnSdkPInvoke::Mln_Eraser_Erasure_State_set(void* erasure, int state)
{
    _Mln_Eraser_Erasure_State_set(erasure, state);
}

void MlnSdkPInvoke::Mln_Eraser_GetErasureState(void* eraser, void* success, void* error)
{
    _Mln_Eraser_GetErasureState(eraser, success, error);
}

void MlnSdkPInvoke::Mln_Eraser_OnCancelSuccessCallback(void* eraser, void* handle)
{
    _Mln_Eraser_OnCancelSuccessCallback(eraser, handle);
}

void MlnSdkPInvoke::Mln_Eraser_OnCancelSuccessCallbackSwigExplicitEraser(void* eraser, void* handle)
{
    _Mln_Eraser_OnCancelSuccessCallbackSwigExplicitEraser(eraser, handle);
}

void MlnSdkPInvoke::Mln_Eraser_OnErrorCallback(void* eraser, void* handle, int code, MlnSdkText message)
{
    _Mln_Eraser_OnErrorCallback(eraser, handle, code, message.data);
}

void MlnSdkPInvoke::Mln_Eraser_OnErrorCallbackSwigExplicitEraser(void* eraser, void* handle, int code, MlnSdkText message)
{
    _Mln_Eraser_OnErrorCallbackSwigExplicitEraser(eraser, handle, code, message.data);
}

void MlnSdkPInvoke::Mln_Eraser_OnSuccessCallback(void* eraser, void* handle, void* erasure)
{
    _Mln_Eraser_OnSuccessCallback(eraser, handle, erasure);
}

void MlnSdkPInvoke::Mln_Eraser_OnSuccessCallbackSwigExplicitEraser(void* eraser, void* handle, void* erasure)
{
    _Mln_Eraser_OnSuccessCallbackSwigExplicitEraser(eraser, handle, erasure);
}

void MlnSdkPInvoke::Mln_Eraser_RequestErasure(void* eraser, void* success, void* error)
{
    _Mln_Eraser_RequestErasure(eraser, success, error);
}

void MlnSdkPInvoke::Mln_Eraser_director_connect(void* eraser, MlnPrivacyRecordEntry success, MlnPrivacyErrorEntry error, MlnPrivacyDoneEntry cancelSuccess)
{
    _Mln_Eraser_director_connect(eraser, success, error, cancelSuccess);
}

bool MlnSdkPInvoke::Mln_ErasureDialog_GetErasureCompleted(void* dialog)
{
    const bool stubResult = _Mln_ErasureDialog_GetErasureCompleted(dialog) != 0;
    return stubResult;
}

void MlnSdkPInvoke::Mln_ErasureDialog_Initialize(void* dialog, void* success, void* error)
{
    _Mln_ErasureDialog_Initialize(dialog, success, error);
}

bool MlnSdkPInvoke::Mln_ErasureDialog_IsSupported()
{
    const bool stubResult = _Mln_ErasureDialog_IsSupported() != 0;
    return stubResult;
}

void MlnSdkPInvoke::Mln_ErasureDialog_OnDialogDismissedCallback(void* dialog, void* handle)
{
    _Mln_ErasureDialog_OnDialogDismissedCallback(dialog, handle);
}

void MlnSdkPInvoke::Mln_ErasureDialog_OnDialogDismissedCallbackSwigExplicitErasureDialog(void* dialog, void* handle)
{
    _Mln_ErasureDialog_OnDialogDismissedCallbackSwigExplicitErasureDialog(dialog, handle);
}

void MlnSdkPInvoke::Mln_ErasureDialog_OnErrorCallback(void* dialog, void* handle, int code, MlnSdkText message)
{
    _Mln_ErasureDialog_OnErrorCallback(dialog, handle, code, message.data);
}

void MlnSdkPInvoke::Mln_ErasureDialog_OnErrorCallbackSwigExplicitErasureDialog(void* dialog, void* handle, int code, MlnSdkText message)
{
    _Mln_ErasureDialog_OnErrorCallbackSwigExplicitErasureDialog(dialog, handle, code, message.data);
}

void MlnSdkPInvoke::Mln_ErasureDialog_OnInitSuccessCallback(void* dialog, void* handle)
{
    _Mln_ErasureDialog_OnInitSuccessCallback(dialog, handle);
}

void MlnSdkPInvoke::Mln_ErasureDialog_OnInitSuccessCallbackSwigExplicitErasureDialog(void* dialog, void* handle)
{
    _Mln_ErasureDialog_OnInitSuccessCallbackSwigExplicitErasureDialog(dialog, handle);
}

void MlnSdkPInvoke::Mln_ErasureDialog_Show(void* dialog, void* dismissed)
{
    _Mln_ErasureDialog_Show(dialog, dismissed);
}

void MlnSdkPInvoke::Mln_ErasureDialog_director_connect(void* dialog, MlnPrivacyDoneEntry initSuccess, MlnPrivacyDoneEntry dismissed, MlnPrivacyErrorEntry error)
{
    _Mln_ErasureDialog_director_connect(dialog, initSuccess, dismissed, error);
}

void* MlnSdkPInvoke::Mln_FacebookNetworkCredentialsBuilder_Create(MlnSdkText credentials)
{
    void* const stubResult = _Mln_FacebookNetworkCredentialsBuilder_Create(credentials.data);
    return stubResult;
}

void MlnSdkPInvoke::Mln_GameCenterNetworkCredentialsBuilder_Authenticate(void* builder, void* success, void* failure)
{
    _Mln_GameCenterNetworkCredentialsBuilder_Authenticate(builder, success, failure);
}

void* MlnSdkPInvoke::Mln_GameCenterNetworkCredentialsBuilder_Create(MlnSdkText playerId, MlnSdkText bundleId, MlnSdkText salt, MlnSdkText publicKeyUrl, MlnSdkText signature, unsigned long long timestamp)
{
    void* const stubResult = _Mln_GameCenterNetworkCredentialsBuilder_Create(playerId.data, bundleId.data, salt.data, publicKeyUrl.data, signature.data, timestamp);
    return stubResult;
}

void MlnSdkPInvoke::Mln_GameCenterNetworkCredentialsBuilder_OnAuthenticateFailureCallback(void* builder, void* handle, MlnSdkText message)
{
    _Mln_GameCenterNetworkCredentialsBuilder_OnAuthenticateFailureCallback(builder, handle, message.data);
}

void MlnSdkPInvoke::Mln_GameCenterNetworkCredentialsBuilder_OnAuthenticateFailureCallbackSwigExplicitGameCenterNetworkCredentialsBuilder(void* builder, void* handle, MlnSdkText message)
{
    _Mln_GameCenterNetworkCredentialsBuilder_OnAuthenticateFailureCallbackSwigExplicitGameCenterNetworkCredentialsBuilder(builder, handle, message.data);
}

void MlnSdkPInvoke::Mln_GameCenterNetworkCredentialsBuilder_OnAuthenticateSuccessCallback(void* builder, void* handle, void* credentials)
{
    _Mln_GameCenterNetworkCredentialsBuilder_OnAuthenticateSuccessCallback(builder, handle, credentials);
}

void MlnSdkPInvoke::Mln_GameCenterNetworkCredentialsBuilder_OnAuthenticateSuccessCallbackSwigExplicitGameCenterNetworkCredentialsBuilder(void* builder, void* handle, void* credentials)
{
    _Mln_GameCenterNetworkCredentialsBuilder_OnAuthenticateSuccessCallbackSwigExplicitGameCenterNetworkCredentialsBuilder(builder, handle, credentials);
}

void MlnSdkPInvoke::Mln_GameCenterNetworkCredentialsBuilder_director_connect(void* builder, MlnCredentialsSuccessEntry success, MlnCredentialsFailureEntry failure)
{
    _Mln_GameCenterNetworkCredentialsBuilder_director_connect(builder, success, failure);
}

void MlnSdkPInvoke::Mln_GameLogItems_Add(void* list, void* value)
{
    _Mln_GameLogItems_Add(list, value);
}

void MlnSdkPInvoke::Mln_GameLogItems_AddRange(void* list, void* values)
{
    _Mln_GameLogItems_AddRange(list, values);
}

void MlnSdkPInvoke::Mln_GameLogItems_Clear(void* list)
{
    _Mln_GameLogItems_Clear(list);
}

void* MlnSdkPInvoke::Mln_GameLogItems_GetRange(void* list, int index, int count)
{
    void* const stubResult = _Mln_GameLogItems_GetRange(list, index, count);
    return stubResult;
}

void MlnSdkPInvoke::Mln_GameLogItems_Insert(void* list, int index, void* value)
{
    _Mln_GameLogItems_Insert(list, index, value);
}

void MlnSdkPInvoke::Mln_GameLogItems_InsertRange(void* list, int index, void* values)
{
    _Mln_GameLogItems_InsertRange(list, index, values);
}

void MlnSdkPInvoke::Mln_GameLogItems_RemoveAt(void* list, int index)
{
    _Mln_GameLogItems_RemoveAt(list, index);
}

void MlnSdkPInvoke::Mln_GameLogItems_RemoveRange(void* list, int index, int count)
{
    _Mln_GameLogItems_RemoveRange(list, index, count);
}

void* MlnSdkPInvoke::Mln_GameLogItems_Repeat(void* value, int count)
{
    void* const stubResult = _Mln_GameLogItems_Repeat(value, count);
    return stubResult;
}

void MlnSdkPInvoke::Mln_GameLogItems_Reverse_0(void* list)
{
    _Mln_GameLogItems_Reverse_0(list);
}

void MlnSdkPInvoke::Mln_GameLogItems_Reverse_1(void* list, int index, int count)
{
    _Mln_GameLogItems_Reverse_1(list, index, count);
}

void MlnSdkPInvoke::Mln_GameLogItems_SetRange(void* list, int index, void* values)
{
    _Mln_GameLogItems_SetRange(list, index, values);
}

unsigned int MlnSdkPInvoke::Mln_GameLogItems_capacity(void* list)
{
    unsigned int const stubResult = _Mln_GameLogItems_capacity(list);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_GameLogItems_getitem(void* list, int index)
{
    void* const stubResult = _Mln_GameLogItems_getitem(list, index);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_GameLogItems_getitemcopy(void* list, int index)
{
    void* const stubResult = _Mln_GameLogItems_getitemcopy(list, index);
    return stubResult;
}

void MlnSdkPInvoke::Mln_GameLogItems_reserve(void* list, unsigned int count)
{
    _Mln_GameLogItems_reserve(list, count);
}

void MlnSdkPInvoke::Mln_GameLogItems_setitem(void* list, int index, void* value)
{
    _Mln_GameLogItems_setitem(list, index, value);
}

unsigned int MlnSdkPInvoke::Mln_GameLogItems_size(void* list)
{
    unsigned int const stubResult = _Mln_GameLogItems_size(list);
    return stubResult;
}

void MlnSdkPInvoke::Mln_GameLogs_OnErrorCallback(void* gameLogs, void* handle, int code, MlnSdkText message)
{
    _Mln_GameLogs_OnErrorCallback(gameLogs, handle, code, message.data);
}

void MlnSdkPInvoke::Mln_GameLogs_OnErrorCallbackSwigExplicitGameLogs(void* gameLogs, void* handle, int code, MlnSdkText message)
{
    _Mln_GameLogs_OnErrorCallbackSwigExplicitGameLogs(gameLogs, handle, code, message.data);
}

void MlnSdkPInvoke::Mln_GameLogs_OnSuccessCallback(void* gameLogs, void* handle, long long id)
{
    _Mln_GameLogs_OnSuccessCallback(gameLogs, handle, id);
}

void MlnSdkPInvoke::Mln_GameLogs_OnSuccessCallbackSwigExplicitGameLogs(void* gameLogs, void* handle, long long id)
{
    _Mln_GameLogs_OnSuccessCallbackSwigExplicitGameLogs(gameLogs, handle, id);
}

void MlnSdkPInvoke::Mln_GameLogs_Post(void* gameLogs, MlnSdkText description, void* items, void* success, void* error)
{
    _Mln_GameLogs_Post(gameLogs, description.data, items, success, error);
}

void MlnSdkPInvoke::Mln_GameLogs_director_connect(void* gameLogs, MlnGameLogsSuccessEntry success, MlnGameLogsErrorEntry error)
{
    _Mln_GameLogs_director_connect(gameLogs, success, error);
}

void* MlnSdkPInvoke::Mln_GoogleNetworkCredentialsBuilder_Create_0(MlnSdkText applicationClientId, MlnSdkText clientSecret, MlnSdkText serverAuthCode, MlnSdkText redirectUri)
{
    void* const stubResult = _Mln_GoogleNetworkCredentialsBuilder_Create_0(applicationClientId.data, clientSecret.data, serverAuthCode.data, redirectUri.data);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_GoogleNetworkCredentialsBuilder_Create_1(MlnSdkText applicationClientId, MlnSdkText accessToken)
{
    void* const stubResult = _Mln_GoogleNetworkCredentialsBuilder_Create_1(applicationClientId.data, accessToken.data);
    return stubResult;
}

void MlnSdkPInvoke::Mln_IdentitySessionBase_ClearProfileFields(void* session)
{
    _Mln_IdentitySessionBase_ClearProfileFields(session);
}

std::string MlnSdkPInvoke::Mln_IdentitySessionBase_GetAccessTokenString(void* session)
{
    std::string stubResult = TakeText(_Mln_IdentitySessionBase_GetAccessTokenString(session));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_IdentitySessionBase_GetAccountId(void* session)
{
    std::string stubResult = TakeText(_Mln_IdentitySessionBase_GetAccountId(session));
    return stubResult;
}

void* MlnSdkPInvoke::Mln_IdentitySessionBase_GetParams(void* session)
{
    void* const stubResult = _Mln_IdentitySessionBase_GetParams(session);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_IdentitySessionBase_GetProfileFieldsAsJson(void* session)
{
    std::string stubResult = TakeText(_Mln_IdentitySessionBase_GetProfileFieldsAsJson(session));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_IdentitySessionBase_GetSharedAccountId(void* session)
{
    std::string stubResult = TakeText(_Mln_IdentitySessionBase_GetSharedAccountId(session));
    return stubResult;
}

void MlnSdkPInvoke::Mln_IdentitySessionBase_SetProfileField(void* session, MlnSdkText name, void* value)
{
    _Mln_IdentitySessionBase_SetProfileField(session, name.data, value);
}

void MlnSdkPInvoke::Mln_IdentitySessionBase_SetProfileFields(void* session, void* fields)
{
    _Mln_IdentitySessionBase_SetProfileFields(session, fields);
}

std::string MlnSdkPInvoke::Mln_IdentitySessionParameters_BuildId_get(void* parameters)
{
    std::string stubResult = TakeText(_Mln_IdentitySessionParameters_BuildId_get(parameters));
    return stubResult;
}

void MlnSdkPInvoke::Mln_IdentitySessionParameters_BuildId_set(void* parameters, MlnSdkText value)
{
    _Mln_IdentitySessionParameters_BuildId_set(parameters, value.data);
}

std::string MlnSdkPInvoke::Mln_IdentitySessionParameters_ClientId_get(void* parameters)
{
    std::string stubResult = TakeText(_Mln_IdentitySessionParameters_ClientId_get(parameters));
    return stubResult;
}

void MlnSdkPInvoke::Mln_IdentitySessionParameters_ClientId_set(void* parameters, MlnSdkText value)
{
    _Mln_IdentitySessionParameters_ClientId_set(parameters, value.data);
}

std::string MlnSdkPInvoke::Mln_IdentitySessionParameters_ClientSecret_get(void* parameters)
{
    std::string stubResult = TakeText(_Mln_IdentitySessionParameters_ClientSecret_get(parameters));
    return stubResult;
}

void MlnSdkPInvoke::Mln_IdentitySessionParameters_ClientSecret_set(void* parameters, MlnSdkText value)
{
    _Mln_IdentitySessionParameters_ClientSecret_set(parameters, value.data);
}

std::string MlnSdkPInvoke::Mln_IdentitySessionParameters_ClientVersion_get(void* parameters)
{
    std::string stubResult = TakeText(_Mln_IdentitySessionParameters_ClientVersion_get(parameters));
    return stubResult;
}

void MlnSdkPInvoke::Mln_IdentitySessionParameters_ClientVersion_set(void* parameters, MlnSdkText value)
{
    _Mln_IdentitySessionParameters_ClientVersion_set(parameters, value.data);
}

std::string MlnSdkPInvoke::Mln_IdentitySessionParameters_Definition_get(void* parameters)
{
    std::string stubResult = TakeText(_Mln_IdentitySessionParameters_Definition_get(parameters));
    return stubResult;
}

void MlnSdkPInvoke::Mln_IdentitySessionParameters_Definition_set(void* parameters, MlnSdkText value)
{
    _Mln_IdentitySessionParameters_Definition_set(parameters, value.data);
}

std::string MlnSdkPInvoke::Mln_IdentitySessionParameters_DistributionChannel_get(void* parameters)
{
    std::string stubResult = TakeText(_Mln_IdentitySessionParameters_DistributionChannel_get(parameters));
    return stubResult;
}

void MlnSdkPInvoke::Mln_IdentitySessionParameters_DistributionChannel_set(void* parameters, MlnSdkText value)
{
    _Mln_IdentitySessionParameters_DistributionChannel_set(parameters, value.data);
}

std::string MlnSdkPInvoke::Mln_IdentitySessionParameters_Locale_get(void* parameters)
{
    std::string stubResult = TakeText(_Mln_IdentitySessionParameters_Locale_get(parameters));
    return stubResult;
}

void MlnSdkPInvoke::Mln_IdentitySessionParameters_Locale_set(void* parameters, MlnSdkText value)
{
    _Mln_IdentitySessionParameters_Locale_set(parameters, value.data);
}

std::string MlnSdkPInvoke::Mln_IdentitySessionParameters_ServerUrl_get(void* parameters)
{
    std::string stubResult = TakeText(_Mln_IdentitySessionParameters_ServerUrl_get(parameters));
    return stubResult;
}

void MlnSdkPInvoke::Mln_IdentitySessionParameters_ServerUrl_set(void* parameters, MlnSdkText value)
{
    _Mln_IdentitySessionParameters_ServerUrl_set(parameters, value.data);
}

bool MlnSdkPInvoke::Mln_IdentityToSessionMigration_HasMigratableIdentity(void* migration)
{
    const bool stubResult = _Mln_IdentityToSessionMigration_HasMigratableIdentity(migration) != 0;
    return stubResult;
}

void MlnSdkPInvoke::Mln_IdentityToSessionMigration_IsExistingIdentityUser(void* migration, void* credentials, void* success, void* failure)
{
    _Mln_IdentityToSessionMigration_IsExistingIdentityUser(migration, credentials, success, failure);
}

void MlnSdkPInvoke::Mln_IdentityToSessionMigration_LoginMigratableIdentity_0(void* migration, void* credentials, void* success, void* failure)
{
    _Mln_IdentityToSessionMigration_LoginMigratableIdentity_0(migration, credentials, success, failure);
}

void MlnSdkPInvoke::Mln_IdentityToSessionMigration_LoginMigratableIdentity_1(void* migration, void* credentials, void* ids, void* success, void* failure)
{
    _Mln_IdentityToSessionMigration_LoginMigratableIdentity_1(migration, credentials, ids, success, failure);
}

void MlnSdkPInvoke::Mln_IdentityToSessionMigration_OnFailureCallback(void* migration, void* handle, int code)
{
    _Mln_IdentityToSessionMigration_OnFailureCallback(migration, handle, code);
}

void MlnSdkPInvoke::Mln_IdentityToSessionMigration_OnFailureCallbackSwigExplicitIdentityToSessionMigration(void* migration, void* handle, int code)
{
    _Mln_IdentityToSessionMigration_OnFailureCallbackSwigExplicitIdentityToSessionMigration(migration, handle, code);
}

void MlnSdkPInvoke::Mln_IdentityToSessionMigration_OnSuccessCallback(void* migration, void* handle, void* session)
{
    _Mln_IdentityToSessionMigration_OnSuccessCallback(migration, handle, session);
}

void MlnSdkPInvoke::Mln_IdentityToSessionMigration_OnSuccessCallbackSwigExplicitIdentityToSessionMigration(void* migration, void* handle, void* session)
{
    _Mln_IdentityToSessionMigration_OnSuccessCallbackSwigExplicitIdentityToSessionMigration(migration, handle, session);
}

void MlnSdkPInvoke::Mln_IdentityToSessionMigration_OnSuccessWithIdsCallback(void* migration, void* handle, void* session, void* ids)
{
    _Mln_IdentityToSessionMigration_OnSuccessWithIdsCallback(migration, handle, session, ids);
}

void MlnSdkPInvoke::Mln_IdentityToSessionMigration_OnSuccessWithIdsCallbackSwigExplicitIdentityToSessionMigration(void* migration, void* handle, void* session, void* ids)
{
    _Mln_IdentityToSessionMigration_OnSuccessWithIdsCallbackSwigExplicitIdentityToSessionMigration(migration, handle, session, ids);
}

void MlnSdkPInvoke::Mln_IdentityToSessionMigration_OnUserExistsSuccessCallback(void* migration, void* handle, unsigned int exists)
{
    _Mln_IdentityToSessionMigration_OnUserExistsSuccessCallback(migration, handle, exists);
}

void MlnSdkPInvoke::Mln_IdentityToSessionMigration_OnUserExistsSuccessCallbackSwigExplicitIdentityToSessionMigration(void* migration, void* handle, unsigned int exists)
{
    _Mln_IdentityToSessionMigration_OnUserExistsSuccessCallbackSwigExplicitIdentityToSessionMigration(migration, handle, exists);
}

void MlnSdkPInvoke::Mln_IdentityToSessionMigration_RestoreMigratableIdentity_0(void* migration, void* success, void* failure)
{
    _Mln_IdentityToSessionMigration_RestoreMigratableIdentity_0(migration, success, failure);
}

void MlnSdkPInvoke::Mln_IdentityToSessionMigration_RestoreMigratableIdentity_1(void* migration, void* ids, void* success, void* failure)
{
    _Mln_IdentityToSessionMigration_RestoreMigratableIdentity_1(migration, ids, success, failure);
}

void MlnSdkPInvoke::Mln_IdentityToSessionMigration_director_connect(void* migration, MlnMigrationFailureEntry failure, MlnMigrationExistsEntry userExists, MlnMigrationSessionEntry success, MlnMigrationSessionWithIdsEntry successWithIds)
{
    _Mln_IdentityToSessionMigration_director_connect(migration, failure, userExists, success, successWithIds);
}

void MlnSdkPInvoke::Mln_ItemsDict_Add(void* map, MlnSdkText key, unsigned int value)
{
    _Mln_ItemsDict_Add(map, key.data, value);
}

void MlnSdkPInvoke::Mln_ItemsDict_Clear(void* map)
{
    _Mln_ItemsDict_Clear(map);
}

bool MlnSdkPInvoke::Mln_ItemsDict_ContainsKey(void* map, MlnSdkText key)
{
    const bool stubResult = _Mln_ItemsDict_ContainsKey(map, key.data) != 0;
    return stubResult;
}

bool MlnSdkPInvoke::Mln_ItemsDict_Remove(void* map, MlnSdkText key)
{
    const bool stubResult = _Mln_ItemsDict_Remove(map, key.data) != 0;
    return stubResult;
}

void* MlnSdkPInvoke::Mln_ItemsDict_create_iterator_begin(void* map)
{
    void* const stubResult = _Mln_ItemsDict_create_iterator_begin(map);
    return stubResult;
}

void MlnSdkPInvoke::Mln_ItemsDict_destroy_iterator(void* map, void* iterator)
{
    _Mln_ItemsDict_destroy_iterator(map, iterator);
}

bool MlnSdkPInvoke::Mln_ItemsDict_empty(void* map)
{
    const bool stubResult = _Mln_ItemsDict_empty(map) != 0;
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_ItemsDict_get_next_key(void* map, void* iterator)
{
    std::string stubResult = TakeText(_Mln_ItemsDict_get_next_key(map, iterator));
    return stubResult;
}

unsigned int MlnSdkPInvoke::Mln_ItemsDict_getitem(void* map, MlnSdkText key)
{
    unsigned int const stubResult = _Mln_ItemsDict_getitem(map, key.data);
    return stubResult;
}

void MlnSdkPInvoke::Mln_ItemsDict_setitem(void* map, MlnSdkText key, unsigned int value)
{
    _Mln_ItemsDict_setitem(map, key.data, value);
}

unsigned int MlnSdkPInvoke::Mln_ItemsDict_size(void* map)
{
    unsigned int const stubResult = _Mln_ItemsDict_size(map);
    return stubResult;
}

void MlnSdkPInvoke::Mln_LeaderboardResults_Add(void* list, void* value)
{
    _Mln_LeaderboardResults_Add(list, value);
}

void MlnSdkPInvoke::Mln_LeaderboardResults_AddRange(void* list, void* values)
{
    _Mln_LeaderboardResults_AddRange(list, values);
}

void MlnSdkPInvoke::Mln_LeaderboardResults_Clear(void* list)
{
    _Mln_LeaderboardResults_Clear(list);
}

void* MlnSdkPInvoke::Mln_LeaderboardResults_GetRange(void* list, int index, int count)
{
    void* const stubResult = _Mln_LeaderboardResults_GetRange(list, index, count);
    return stubResult;
}

void MlnSdkPInvoke::Mln_LeaderboardResults_Insert(void* list, int index, void* value)
{
    _Mln_LeaderboardResults_Insert(list, index, value);
}

void MlnSdkPInvoke::Mln_LeaderboardResults_InsertRange(void* list, int index, void* values)
{
    _Mln_LeaderboardResults_InsertRange(list, index, values);
}

void MlnSdkPInvoke::Mln_LeaderboardResults_RemoveAt(void* list, int index)
{
    _Mln_LeaderboardResults_RemoveAt(list, index);
}

void MlnSdkPInvoke::Mln_LeaderboardResults_RemoveRange(void* list, int index, int count)
{
    _Mln_LeaderboardResults_RemoveRange(list, index, count);
}

void* MlnSdkPInvoke::Mln_LeaderboardResults_Repeat(void* value, int count)
{
    void* const stubResult = _Mln_LeaderboardResults_Repeat(value, count);
    return stubResult;
}

void MlnSdkPInvoke::Mln_LeaderboardResults_Reverse_0(void* list)
{
    _Mln_LeaderboardResults_Reverse_0(list);
}

void MlnSdkPInvoke::Mln_LeaderboardResults_Reverse_1(void* list, int index, int count)
{
    _Mln_LeaderboardResults_Reverse_1(list, index, count);
}

void MlnSdkPInvoke::Mln_LeaderboardResults_SetRange(void* list, int index, void* values)
{
    _Mln_LeaderboardResults_SetRange(list, index, values);
}

unsigned int MlnSdkPInvoke::Mln_LeaderboardResults_capacity(void* list)
{
    unsigned int const stubResult = _Mln_LeaderboardResults_capacity(list);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_LeaderboardResults_getitem(void* list, int index)
{
    void* const stubResult = _Mln_LeaderboardResults_getitem(list, index);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_LeaderboardResults_getitemcopy(void* list, int index)
{
    void* const stubResult = _Mln_LeaderboardResults_getitemcopy(list, index);
    return stubResult;
}

void MlnSdkPInvoke::Mln_LeaderboardResults_reserve(void* list, unsigned int count)
{
    _Mln_LeaderboardResults_reserve(list, count);
}

void MlnSdkPInvoke::Mln_LeaderboardResults_setitem(void* list, int index, void* value)
{
    _Mln_LeaderboardResults_setitem(list, index, value);
}

unsigned int MlnSdkPInvoke::Mln_LeaderboardResults_size(void* list)
{
    unsigned int const stubResult = _Mln_LeaderboardResults_size(list);
    return stubResult;
}

void MlnSdkPInvoke::Mln_LeaderboardScores_Add(void* list, void* value)
{
    _Mln_LeaderboardScores_Add(list, value);
}

void MlnSdkPInvoke::Mln_LeaderboardScores_AddRange(void* list, void* values)
{
    _Mln_LeaderboardScores_AddRange(list, values);
}

void MlnSdkPInvoke::Mln_LeaderboardScores_Clear(void* list)
{
    _Mln_LeaderboardScores_Clear(list);
}

bool MlnSdkPInvoke::Mln_LeaderboardScores_EQU(void* first, void* second)
{
    const bool stubResult = _Mln_LeaderboardScores_EQU(first, second) != 0;
    return stubResult;
}

bool MlnSdkPInvoke::Mln_LeaderboardScores_GT(void* first, void* second)
{
    const bool stubResult = _Mln_LeaderboardScores_GT(first, second) != 0;
    return stubResult;
}

bool MlnSdkPInvoke::Mln_LeaderboardScores_GTE(void* first, void* second)
{
    const bool stubResult = _Mln_LeaderboardScores_GTE(first, second) != 0;
    return stubResult;
}

void* MlnSdkPInvoke::Mln_LeaderboardScores_GetRange(void* list, int index, int count)
{
    void* const stubResult = _Mln_LeaderboardScores_GetRange(list, index, count);
    return stubResult;
}

void MlnSdkPInvoke::Mln_LeaderboardScores_Insert(void* list, int index, void* value)
{
    _Mln_LeaderboardScores_Insert(list, index, value);
}

void MlnSdkPInvoke::Mln_LeaderboardScores_InsertRange(void* list, int index, void* values)
{
    _Mln_LeaderboardScores_InsertRange(list, index, values);
}

bool MlnSdkPInvoke::Mln_LeaderboardScores_LT(void* first, void* second)
{
    const bool stubResult = _Mln_LeaderboardScores_LT(first, second) != 0;
    return stubResult;
}

bool MlnSdkPInvoke::Mln_LeaderboardScores_LTE(void* first, void* second)
{
    const bool stubResult = _Mln_LeaderboardScores_LTE(first, second) != 0;
    return stubResult;
}

bool MlnSdkPInvoke::Mln_LeaderboardScores_NEQ(void* first, void* second)
{
    const bool stubResult = _Mln_LeaderboardScores_NEQ(first, second) != 0;
    return stubResult;
}

void MlnSdkPInvoke::Mln_LeaderboardScores_RemoveAt(void* list, int index)
{
    _Mln_LeaderboardScores_RemoveAt(list, index);
}

void MlnSdkPInvoke::Mln_LeaderboardScores_RemoveRange(void* list, int index, int count)
{
    _Mln_LeaderboardScores_RemoveRange(list, index, count);
}

void* MlnSdkPInvoke::Mln_LeaderboardScores_Repeat(void* value, int count)
{
    void* const stubResult = _Mln_LeaderboardScores_Repeat(value, count);
    return stubResult;
}

void MlnSdkPInvoke::Mln_LeaderboardScores_Reverse_0(void* list)
{
    _Mln_LeaderboardScores_Reverse_0(list);
}

void MlnSdkPInvoke::Mln_LeaderboardScores_Reverse_1(void* list, int index, int count)
{
    _Mln_LeaderboardScores_Reverse_1(list, index, count);
}

void MlnSdkPInvoke::Mln_LeaderboardScores_SetRange(void* list, int index, void* values)
{
    _Mln_LeaderboardScores_SetRange(list, index, values);
}

unsigned int MlnSdkPInvoke::Mln_LeaderboardScores_capacity(void* list)
{
    unsigned int const stubResult = _Mln_LeaderboardScores_capacity(list);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_LeaderboardScores_getitem(void* list, int index)
{
    void* const stubResult = _Mln_LeaderboardScores_getitem(list, index);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_LeaderboardScores_getitemcopy(void* list, int index)
{
    void* const stubResult = _Mln_LeaderboardScores_getitemcopy(list, index);
    return stubResult;
}

void MlnSdkPInvoke::Mln_LeaderboardScores_reserve(void* list, unsigned int count)
{
    _Mln_LeaderboardScores_reserve(list, count);
}

void MlnSdkPInvoke::Mln_LeaderboardScores_setitem(void* list, int index, void* value)
{
    _Mln_LeaderboardScores_setitem(list, index, value);
}

unsigned int MlnSdkPInvoke::Mln_LeaderboardScores_size(void* list)
{
    unsigned int const stubResult = _Mln_LeaderboardScores_size(list);
    return stubResult;
}

void MlnSdkPInvoke::Mln_Leaderboard_FetchScore(void* leaderboard, MlnSdkText level, void* fetched, void* error)
{
    _Mln_Leaderboard_FetchScore(leaderboard, level.data, fetched, error);
}

void MlnSdkPInvoke::Mln_Leaderboard_FetchScores(void* leaderboard, void* accountIds, MlnSdkText level, void* fetched, void* error)
{
    _Mln_Leaderboard_FetchScores(leaderboard, accountIds, level.data, fetched, error);
}

void MlnSdkPInvoke::Mln_Leaderboard_FetchTopScores(void* leaderboard, MlnSdkText level, unsigned int amount, void* fetched, void* error)
{
    _Mln_Leaderboard_FetchTopScores(leaderboard, level.data, amount, fetched, error);
}

void MlnSdkPInvoke::Mln_Leaderboard_Matchmake(void* leaderboard, MlnSdkText level, int offset, unsigned int amount, void* fetched, void* error)
{
    _Mln_Leaderboard_Matchmake(leaderboard, level.data, offset, amount, fetched, error);
}

void MlnSdkPInvoke::Mln_Leaderboard_OnErrorCallback(void* leaderboard, void* handle, int code)
{
    _Mln_Leaderboard_OnErrorCallback(leaderboard, handle, code);
}

void MlnSdkPInvoke::Mln_Leaderboard_OnErrorCallbackSwigExplicitLeaderboard(void* leaderboard, void* handle, int code)
{
    _Mln_Leaderboard_OnErrorCallbackSwigExplicitLeaderboard(leaderboard, handle, code);
}

void MlnSdkPInvoke::Mln_Leaderboard_OnScoreFetchedCallback(void* leaderboard, void* handle, void* result)
{
    _Mln_Leaderboard_OnScoreFetchedCallback(leaderboard, handle, result);
}

void MlnSdkPInvoke::Mln_Leaderboard_OnScoreFetchedCallbackSwigExplicitLeaderboard(void* leaderboard, void* handle, void* result)
{
    _Mln_Leaderboard_OnScoreFetchedCallbackSwigExplicitLeaderboard(leaderboard, handle, result);
}

void MlnSdkPInvoke::Mln_Leaderboard_OnScoreSubmittedCallback(void* leaderboard, void* handle)
{
    _Mln_Leaderboard_OnScoreSubmittedCallback(leaderboard, handle);
}

void MlnSdkPInvoke::Mln_Leaderboard_OnScoreSubmittedCallbackSwigExplicitLeaderboard(void* leaderboard, void* handle)
{
    _Mln_Leaderboard_OnScoreSubmittedCallbackSwigExplicitLeaderboard(leaderboard, handle);
}

void MlnSdkPInvoke::Mln_Leaderboard_OnScoresFetchedCallback(void* leaderboard, void* handle, void* results)
{
    _Mln_Leaderboard_OnScoresFetchedCallback(leaderboard, handle, results);
}

void MlnSdkPInvoke::Mln_Leaderboard_OnScoresFetchedCallbackSwigExplicitLeaderboard(void* leaderboard, void* handle, void* results)
{
    _Mln_Leaderboard_OnScoresFetchedCallbackSwigExplicitLeaderboard(leaderboard, handle, results);
}

long long MlnSdkPInvoke::Mln_Leaderboard_Result_GetRank(void* result)
{
    long long const stubResult = _Mln_Leaderboard_Result_GetRank(result);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Leaderboard_Result_GetScore(void* result)
{
    void* const stubResult = _Mln_Leaderboard_Result_GetScore(result);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Leaderboard_Score_FromString(MlnSdkText text)
{
    void* const stubResult = _Mln_Leaderboard_Score_FromString(text.data);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Leaderboard_Score_GetAccountId(void* score)
{
    std::string stubResult = TakeText(_Mln_Leaderboard_Score_GetAccountId(score));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Leaderboard_Score_GetLevelName(void* score)
{
    std::string stubResult = TakeText(_Mln_Leaderboard_Score_GetLevelName(score));
    return stubResult;
}

long long MlnSdkPInvoke::Mln_Leaderboard_Score_GetPoints(void* score)
{
    long long const stubResult = _Mln_Leaderboard_Score_GetPoints(score);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Leaderboard_Score_GetProperties(void* score)
{
    void* const stubResult = _Mln_Leaderboard_Score_GetProperties(score);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Leaderboard_Score_GetProperty(void* score, MlnSdkText key)
{
    std::string stubResult = TakeText(_Mln_Leaderboard_Score_GetProperty(score, key.data));
    return stubResult;
}

bool MlnSdkPInvoke::Mln_Leaderboard_Score_HasProperty(void* score, MlnSdkText key)
{
    const bool stubResult = _Mln_Leaderboard_Score_HasProperty(score, key.data) != 0;
    return stubResult;
}

void MlnSdkPInvoke::Mln_Leaderboard_Score_SetPoints(void* score, long long points)
{
    _Mln_Leaderboard_Score_SetPoints(score, points);
}

void MlnSdkPInvoke::Mln_Leaderboard_Score_SetProperty(void* score, MlnSdkText key, MlnSdkText value)
{
    _Mln_Leaderboard_Score_SetProperty(score, key.data, value.data);
}

std::string MlnSdkPInvoke::Mln_Leaderboard_Score_ToString(void* score)
{
    std::string stubResult = TakeText(_Mln_Leaderboard_Score_ToString(score));
    return stubResult;
}

void MlnSdkPInvoke::Mln_Leaderboard_SubmitScore(void* leaderboard, void* score, void* submitted, void* error)
{
    _Mln_Leaderboard_SubmitScore(leaderboard, score, submitted, error);
}

void MlnSdkPInvoke::Mln_Leaderboard_SubmitScores(void* leaderboard, void* scores, void* submitted, void* error)
{
    _Mln_Leaderboard_SubmitScores(leaderboard, scores, submitted, error);
}

void MlnSdkPInvoke::Mln_Leaderboard_director_connect(void* leaderboard, MlnLeaderboardScoresEntry scoresFetched, MlnLeaderboardSubmittedEntry scoreSubmitted, MlnLeaderboardScoreEntry scoreFetched, MlnLeaderboardErrorEntry error)
{
    _Mln_Leaderboard_director_connect(leaderboard, scoresFetched, scoreSubmitted, scoreFetched, error);
}

void MlnSdkPInvoke::Mln_Mailbox_Erase(void* mailbox, MlnSdkText messageId, void* success, void* error)
{
    _Mln_Mailbox_Erase(mailbox, messageId.data, success, error);
}

void* MlnSdkPInvoke::Mln_Mailbox_GetMessages(void* mailbox)
{
    void* const stubResult = _Mln_Mailbox_GetMessages(mailbox);
    return stubResult;
}

int MlnSdkPInvoke::Mln_Mailbox_GetState(void* mailbox)
{
    int const stubResult = _Mln_Mailbox_GetState(mailbox);
    return stubResult;
}

void MlnSdkPInvoke::Mln_Mailbox_OnEraseErrorCallback(void* mailbox, void* handle, int code)
{
    _Mln_Mailbox_OnEraseErrorCallback(mailbox, handle, code);
}

void MlnSdkPInvoke::Mln_Mailbox_OnEraseErrorCallbackSwigExplicitMailbox(void* mailbox, void* handle, int code)
{
    _Mln_Mailbox_OnEraseErrorCallbackSwigExplicitMailbox(mailbox, handle, code);
}

void MlnSdkPInvoke::Mln_Mailbox_OnEraseSuccessCallback(void* mailbox, void* handle)
{
    _Mln_Mailbox_OnEraseSuccessCallback(mailbox, handle);
}

void MlnSdkPInvoke::Mln_Mailbox_OnEraseSuccessCallbackSwigExplicitMailbox(void* mailbox, void* handle)
{
    _Mln_Mailbox_OnEraseSuccessCallbackSwigExplicitMailbox(mailbox, handle);
}

void MlnSdkPInvoke::Mln_Mailbox_OnMessagesReceivedCallback(void* mailbox, void* handle, void* messages)
{
    _Mln_Mailbox_OnMessagesReceivedCallback(mailbox, handle, messages);
}

void MlnSdkPInvoke::Mln_Mailbox_OnMessagesReceivedCallbackSwigExplicitMailbox(void* mailbox, void* handle, void* messages)
{
    _Mln_Mailbox_OnMessagesReceivedCallbackSwigExplicitMailbox(mailbox, handle, messages);
}

void MlnSdkPInvoke::Mln_Mailbox_OnSendErrorCallback(void* mailbox, void* handle, int code)
{
    _Mln_Mailbox_OnSendErrorCallback(mailbox, handle, code);
}

void MlnSdkPInvoke::Mln_Mailbox_OnSendErrorCallbackSwigExplicitMailbox(void* mailbox, void* handle, int code)
{
    _Mln_Mailbox_OnSendErrorCallbackSwigExplicitMailbox(mailbox, handle, code);
}

void MlnSdkPInvoke::Mln_Mailbox_OnSendSuccessCallback(void* mailbox, void* handle)
{
    _Mln_Mailbox_OnSendSuccessCallback(mailbox, handle);
}

void MlnSdkPInvoke::Mln_Mailbox_OnSendSuccessCallbackSwigExplicitMailbox(void* mailbox, void* handle)
{
    _Mln_Mailbox_OnSendSuccessCallbackSwigExplicitMailbox(mailbox, handle);
}

void MlnSdkPInvoke::Mln_Mailbox_OnStateChangedCallback(void* mailbox, void* handle, int state)
{
    _Mln_Mailbox_OnStateChangedCallback(mailbox, handle, state);
}

void MlnSdkPInvoke::Mln_Mailbox_OnStateChangedCallbackSwigExplicitMailbox(void* mailbox, void* handle, int state)
{
    _Mln_Mailbox_OnStateChangedCallbackSwigExplicitMailbox(mailbox, handle, state);
}

void MlnSdkPInvoke::Mln_Mailbox_Send(void* mailbox, MlnSdkText recipientId, MlnSdkText content, void* success, void* error)
{
    _Mln_Mailbox_Send(mailbox, recipientId.data, content.data, success, error);
}

void MlnSdkPInvoke::Mln_Mailbox_SetMessagesReceivedCallback(void* mailbox, void* handle)
{
    _Mln_Mailbox_SetMessagesReceivedCallback(mailbox, handle);
}

void MlnSdkPInvoke::Mln_Mailbox_SetStateChangedCallback(void* mailbox, void* handle)
{
    _Mln_Mailbox_SetStateChangedCallback(mailbox, handle);
}

void MlnSdkPInvoke::Mln_Mailbox_StartMonitoring(void* mailbox)
{
    _Mln_Mailbox_StartMonitoring(mailbox);
}

void MlnSdkPInvoke::Mln_Mailbox_StopMonitoring(void* mailbox)
{
    _Mln_Mailbox_StopMonitoring(mailbox);
}

void MlnSdkPInvoke::Mln_Mailbox_Sync(void* mailbox)
{
    _Mln_Mailbox_Sync(mailbox);
}

void MlnSdkPInvoke::Mln_Mailbox_director_connect(void* mailbox, MlnMailboxCodeEntry sendError, MlnMailboxDoneEntry eraseSuccess, MlnMailboxCodeEntry stateChanged, MlnMailboxDoneEntry sendSuccess, MlnMailboxMessagesEntry messagesReceived, MlnMailboxCodeEntry eraseError)
{
    _Mln_Mailbox_director_connect(mailbox, sendError, eraseSuccess, stateChanged, sendSuccess, messagesReceived, eraseError);
}

std::string MlnSdkPInvoke::Mln_Message_GetContent(void* message)
{
    std::string stubResult = TakeText(_Mln_Message_GetContent(message));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Message_GetCreatorId(void* message)
{
    std::string stubResult = TakeText(_Mln_Message_GetCreatorId(message));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Message_GetCursor(void* message)
{
    std::string stubResult = TakeText(_Mln_Message_GetCursor(message));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Message_GetCustom_0(void* message, MlnSdkText key)
{
    std::string stubResult = TakeText(_Mln_Message_GetCustom_0(message, key.data));
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Message_GetCustom_1(void* message)
{
    void* const stubResult = _Mln_Message_GetCustom_1(message);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Message_GetId(void* message)
{
    std::string stubResult = TakeText(_Mln_Message_GetId(message));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Message_GetMessageType(void* message)
{
    std::string stubResult = TakeText(_Mln_Message_GetMessageType(message));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Message_GetSenderId(void* message)
{
    std::string stubResult = TakeText(_Mln_Message_GetSenderId(message));
    return stubResult;
}

unsigned long long MlnSdkPInvoke::Mln_Message_GetTimestamp(void* message)
{
    unsigned long long const stubResult = _Mln_Message_GetTimestamp(message);
    return stubResult;
}

void MlnSdkPInvoke::Mln_Message_SetId(void* message, MlnSdkText id)
{
    _Mln_Message_SetId(message, id.data);
}

void MlnSdkPInvoke::Mln_Messages_Add(void* list, void* value)
{
    _Mln_Messages_Add(list, value);
}

void MlnSdkPInvoke::Mln_Messages_AddRange(void* list, void* values)
{
    _Mln_Messages_AddRange(list, values);
}

void MlnSdkPInvoke::Mln_Messages_Clear(void* list)
{
    _Mln_Messages_Clear(list);
}

void* MlnSdkPInvoke::Mln_Messages_GetRange(void* list, int index, int count)
{
    void* const stubResult = _Mln_Messages_GetRange(list, index, count);
    return stubResult;
}

void MlnSdkPInvoke::Mln_Messages_Insert(void* list, int index, void* value)
{
    _Mln_Messages_Insert(list, index, value);
}

void MlnSdkPInvoke::Mln_Messages_InsertRange(void* list, int index, void* values)
{
    _Mln_Messages_InsertRange(list, index, values);
}

void MlnSdkPInvoke::Mln_Messages_RemoveAt(void* list, int index)
{
    _Mln_Messages_RemoveAt(list, index);
}

void MlnSdkPInvoke::Mln_Messages_RemoveRange(void* list, int index, int count)
{
    _Mln_Messages_RemoveRange(list, index, count);
}

void* MlnSdkPInvoke::Mln_Messages_Repeat(void* value, int count)
{
    void* const stubResult = _Mln_Messages_Repeat(value, count);
    return stubResult;
}

void MlnSdkPInvoke::Mln_Messages_Reverse_0(void* list)
{
    _Mln_Messages_Reverse_0(list);
}

void MlnSdkPInvoke::Mln_Messages_Reverse_1(void* list, int index, int count)
{
    _Mln_Messages_Reverse_1(list, index, count);
}

void MlnSdkPInvoke::Mln_Messages_SetRange(void* list, int index, void* values)
{
    _Mln_Messages_SetRange(list, index, values);
}

unsigned int MlnSdkPInvoke::Mln_Messages_capacity(void* list)
{
    unsigned int const stubResult = _Mln_Messages_capacity(list);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Messages_getitem(void* list, int index)
{
    void* const stubResult = _Mln_Messages_getitem(list, index);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Messages_getitemcopy(void* list, int index)
{
    void* const stubResult = _Mln_Messages_getitemcopy(list, index);
    return stubResult;
}

void MlnSdkPInvoke::Mln_Messages_reserve(void* list, unsigned int count)
{
    _Mln_Messages_reserve(list, count);
}

void MlnSdkPInvoke::Mln_Messages_setitem(void* list, int index, void* value)
{
    _Mln_Messages_setitem(list, index, value);
}

unsigned int MlnSdkPInvoke::Mln_Messages_size(void* list)
{
    unsigned int const stubResult = _Mln_Messages_size(list);
    return stubResult;
}

void MlnSdkPInvoke::Mln_MessagingActorPermissionsDict_Add(void* map, MlnSdkText key, int value)
{
    _Mln_MessagingActorPermissionsDict_Add(map, key.data, value);
}

void MlnSdkPInvoke::Mln_MessagingActorPermissionsDict_Clear(void* map)
{
    _Mln_MessagingActorPermissionsDict_Clear(map);
}

bool MlnSdkPInvoke::Mln_MessagingActorPermissionsDict_ContainsKey(void* map, MlnSdkText key)
{
    const bool stubResult = _Mln_MessagingActorPermissionsDict_ContainsKey(map, key.data) != 0;
    return stubResult;
}

bool MlnSdkPInvoke::Mln_MessagingActorPermissionsDict_Remove(void* map, MlnSdkText key)
{
    const bool stubResult = _Mln_MessagingActorPermissionsDict_Remove(map, key.data) != 0;
    return stubResult;
}

void* MlnSdkPInvoke::Mln_MessagingActorPermissionsDict_create_iterator_begin(void* map)
{
    void* const stubResult = _Mln_MessagingActorPermissionsDict_create_iterator_begin(map);
    return stubResult;
}

void MlnSdkPInvoke::Mln_MessagingActorPermissionsDict_destroy_iterator(void* map, void* iterator)
{
    _Mln_MessagingActorPermissionsDict_destroy_iterator(map, iterator);
}

bool MlnSdkPInvoke::Mln_MessagingActorPermissionsDict_empty(void* map)
{
    const bool stubResult = _Mln_MessagingActorPermissionsDict_empty(map) != 0;
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_MessagingActorPermissionsDict_get_next_key(void* map, void* iterator)
{
    std::string stubResult = TakeText(_Mln_MessagingActorPermissionsDict_get_next_key(map, iterator));
    return stubResult;
}

int MlnSdkPInvoke::Mln_MessagingActorPermissionsDict_getitem(void* map, MlnSdkText key)
{
    int const stubResult = _Mln_MessagingActorPermissionsDict_getitem(map, key.data);
    return stubResult;
}

void MlnSdkPInvoke::Mln_MessagingActorPermissionsDict_setitem(void* map, MlnSdkText key, int value)
{
    _Mln_MessagingActorPermissionsDict_setitem(map, key.data, value);
}

unsigned int MlnSdkPInvoke::Mln_MessagingActorPermissionsDict_size(void* map)
{
    unsigned int const stubResult = _Mln_MessagingActorPermissionsDict_size(map);
    return stubResult;
}

void MlnSdkPInvoke::Mln_MessagingFetchRequests_Add(void* list, void* value)
{
    _Mln_MessagingFetchRequests_Add(list, value);
}

void MlnSdkPInvoke::Mln_MessagingFetchRequests_AddRange(void* list, void* values)
{
    _Mln_MessagingFetchRequests_AddRange(list, values);
}

void MlnSdkPInvoke::Mln_MessagingFetchRequests_Clear(void* list)
{
    _Mln_MessagingFetchRequests_Clear(list);
}

void* MlnSdkPInvoke::Mln_MessagingFetchRequests_GetRange(void* list, int index, int count)
{
    void* const stubResult = _Mln_MessagingFetchRequests_GetRange(list, index, count);
    return stubResult;
}

void MlnSdkPInvoke::Mln_MessagingFetchRequests_Insert(void* list, int index, void* value)
{
    _Mln_MessagingFetchRequests_Insert(list, index, value);
}

void MlnSdkPInvoke::Mln_MessagingFetchRequests_InsertRange(void* list, int index, void* values)
{
    _Mln_MessagingFetchRequests_InsertRange(list, index, values);
}

void MlnSdkPInvoke::Mln_MessagingFetchRequests_RemoveAt(void* list, int index)
{
    _Mln_MessagingFetchRequests_RemoveAt(list, index);
}

void MlnSdkPInvoke::Mln_MessagingFetchRequests_RemoveRange(void* list, int index, int count)
{
    _Mln_MessagingFetchRequests_RemoveRange(list, index, count);
}

void* MlnSdkPInvoke::Mln_MessagingFetchRequests_Repeat(void* value, int count)
{
    void* const stubResult = _Mln_MessagingFetchRequests_Repeat(value, count);
    return stubResult;
}

void MlnSdkPInvoke::Mln_MessagingFetchRequests_Reverse_0(void* list)
{
    _Mln_MessagingFetchRequests_Reverse_0(list);
}

void MlnSdkPInvoke::Mln_MessagingFetchRequests_Reverse_1(void* list, int index, int count)
{
    _Mln_MessagingFetchRequests_Reverse_1(list, index, count);
}

void MlnSdkPInvoke::Mln_MessagingFetchRequests_SetRange(void* list, int index, void* values)
{
    _Mln_MessagingFetchRequests_SetRange(list, index, values);
}

unsigned int MlnSdkPInvoke::Mln_MessagingFetchRequests_capacity(void* list)
{
    unsigned int const stubResult = _Mln_MessagingFetchRequests_capacity(list);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_MessagingFetchRequests_getitem(void* list, int index)
{
    void* const stubResult = _Mln_MessagingFetchRequests_getitem(list, index);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_MessagingFetchRequests_getitemcopy(void* list, int index)
{
    void* const stubResult = _Mln_MessagingFetchRequests_getitemcopy(list, index);
    return stubResult;
}

void MlnSdkPInvoke::Mln_MessagingFetchRequests_reserve(void* list, unsigned int count)
{
    _Mln_MessagingFetchRequests_reserve(list, count);
}

void MlnSdkPInvoke::Mln_MessagingFetchRequests_setitem(void* list, int index, void* value)
{
    _Mln_MessagingFetchRequests_setitem(list, index, value);
}

unsigned int MlnSdkPInvoke::Mln_MessagingFetchRequests_size(void* list)
{
    unsigned int const stubResult = _Mln_MessagingFetchRequests_size(list);
    return stubResult;
}

void MlnSdkPInvoke::Mln_MessagingFetchResponses_Add(void* list, void* value)
{
    _Mln_MessagingFetchResponses_Add(list, value);
}

void MlnSdkPInvoke::Mln_MessagingFetchResponses_AddRange(void* list, void* values)
{
    _Mln_MessagingFetchResponses_AddRange(list, values);
}

void MlnSdkPInvoke::Mln_MessagingFetchResponses_Clear(void* list)
{
    _Mln_MessagingFetchResponses_Clear(list);
}

void* MlnSdkPInvoke::Mln_MessagingFetchResponses_GetRange(void* list, int index, int count)
{
    void* const stubResult = _Mln_MessagingFetchResponses_GetRange(list, index, count);
    return stubResult;
}

void MlnSdkPInvoke::Mln_MessagingFetchResponses_Insert(void* list, int index, void* value)
{
    _Mln_MessagingFetchResponses_Insert(list, index, value);
}

void MlnSdkPInvoke::Mln_MessagingFetchResponses_InsertRange(void* list, int index, void* values)
{
    _Mln_MessagingFetchResponses_InsertRange(list, index, values);
}

void MlnSdkPInvoke::Mln_MessagingFetchResponses_RemoveAt(void* list, int index)
{
    _Mln_MessagingFetchResponses_RemoveAt(list, index);
}

void MlnSdkPInvoke::Mln_MessagingFetchResponses_RemoveRange(void* list, int index, int count)
{
    _Mln_MessagingFetchResponses_RemoveRange(list, index, count);
}

void* MlnSdkPInvoke::Mln_MessagingFetchResponses_Repeat(void* value, int count)
{
    void* const stubResult = _Mln_MessagingFetchResponses_Repeat(value, count);
    return stubResult;
}

void MlnSdkPInvoke::Mln_MessagingFetchResponses_Reverse_0(void* list)
{
    _Mln_MessagingFetchResponses_Reverse_0(list);
}

void MlnSdkPInvoke::Mln_MessagingFetchResponses_Reverse_1(void* list, int index, int count)
{
    _Mln_MessagingFetchResponses_Reverse_1(list, index, count);
}

void MlnSdkPInvoke::Mln_MessagingFetchResponses_SetRange(void* list, int index, void* values)
{
    _Mln_MessagingFetchResponses_SetRange(list, index, values);
}

unsigned int MlnSdkPInvoke::Mln_MessagingFetchResponses_capacity(void* list)
{
    unsigned int const stubResult = _Mln_MessagingFetchResponses_capacity(list);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_MessagingFetchResponses_getitem(void* list, int index)
{
    void* const stubResult = _Mln_MessagingFetchResponses_getitem(list, index);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_MessagingFetchResponses_getitemcopy(void* list, int index)
{
    void* const stubResult = _Mln_MessagingFetchResponses_getitemcopy(list, index);
    return stubResult;
}

void MlnSdkPInvoke::Mln_MessagingFetchResponses_reserve(void* list, unsigned int count)
{
    _Mln_MessagingFetchResponses_reserve(list, count);
}

void MlnSdkPInvoke::Mln_MessagingFetchResponses_setitem(void* list, int index, void* value)
{
    _Mln_MessagingFetchResponses_setitem(list, index, value);
}

unsigned int MlnSdkPInvoke::Mln_MessagingFetchResponses_size(void* list)
{
    unsigned int const stubResult = _Mln_MessagingFetchResponses_size(list);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Messaging_ActorHandle_GetActorType(void* actor)
{
    std::string stubResult = TakeText(_Mln_Messaging_ActorHandle_GetActorType(actor));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Messaging_ActorHandle_GetId(void* actor)
{
    std::string stubResult = TakeText(_Mln_Messaging_ActorHandle_GetId(actor));
    return stubResult;
}

void MlnSdkPInvoke::Mln_Messaging_ActorHandle_SetId(void* actor, MlnSdkText id)
{
    _Mln_Messaging_ActorHandle_SetId(actor, id.data);
}

int MlnSdkPInvoke::Mln_Messaging_ActorInfo_GetMessageCount(void* info)
{
    int const stubResult = _Mln_Messaging_ActorInfo_GetMessageCount(info);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Messaging_ActorInfo_GetMetadata(void* info)
{
    std::string stubResult = TakeText(_Mln_Messaging_ActorInfo_GetMetadata(info));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Messaging_ActorInfo_GetOwnerAccountId(void* info)
{
    std::string stubResult = TakeText(_Mln_Messaging_ActorInfo_GetOwnerAccountId(info));
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Messaging_ActorInfo_GetPermissions(void* info)
{
    void* const stubResult = _Mln_Messaging_ActorInfo_GetPermissions(info);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Messaging_ActorInfo_GetProperties(void* info)
{
    void* const stubResult = _Mln_Messaging_ActorInfo_GetProperties(info);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Messaging_ActorInfo_GetRelations(void* info)
{
    void* const stubResult = _Mln_Messaging_ActorInfo_GetRelations(info);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Messaging_ActorPermissions_GetPermissions(void* permissions)
{
    void* const stubResult = _Mln_Messaging_ActorPermissions_GetPermissions(permissions);
    return stubResult;
}

void MlnSdkPInvoke::Mln_Messaging_ActorPermissions_RemovePermission(void* permissions, MlnSdkText accountId)
{
    _Mln_Messaging_ActorPermissions_RemovePermission(permissions, accountId.data);
}

void MlnSdkPInvoke::Mln_Messaging_ActorPermissions_SetPermission(void* permissions, MlnSdkText accountId, int permission)
{
    _Mln_Messaging_ActorPermissions_SetPermission(permissions, accountId.data, permission);
}

void MlnSdkPInvoke::Mln_Messaging_Ask_0(void* messaging, void* actor, void* message, void* sent, void* reply, void* error)
{
    _Mln_Messaging_Ask_0(messaging, actor, message, sent, reply, error);
}

void MlnSdkPInvoke::Mln_Messaging_Ask_1(void* messaging, void* actor, void* message, void* sent, void* reply)
{
    _Mln_Messaging_Ask_1(messaging, actor, message, sent, reply);
}

void MlnSdkPInvoke::Mln_Messaging_Ask_2(void* messaging, void* actor, void* message, void* sent)
{
    _Mln_Messaging_Ask_2(messaging, actor, message, sent);
}

void MlnSdkPInvoke::Mln_Messaging_Ask_3(void* messaging, void* actor, void* message)
{
    _Mln_Messaging_Ask_3(messaging, actor, message);
}

void MlnSdkPInvoke::Mln_Messaging_Ask_4(void* messaging, void* actor, void* messages, void* sent, void* replies, void* error)
{
    _Mln_Messaging_Ask_4(messaging, actor, messages, sent, replies, error);
}

void MlnSdkPInvoke::Mln_Messaging_Ask_5(void* messaging, void* actor, void* messages, void* sent, void* replies)
{
    _Mln_Messaging_Ask_5(messaging, actor, messages, sent, replies);
}

void MlnSdkPInvoke::Mln_Messaging_Ask_6(void* messaging, void* actor, void* messages, void* sent)
{
    _Mln_Messaging_Ask_6(messaging, actor, messages, sent);
}

void MlnSdkPInvoke::Mln_Messaging_Ask_7(void* messaging, void* actor, void* messages)
{
    _Mln_Messaging_Ask_7(messaging, actor, messages);
}

void MlnSdkPInvoke::Mln_Messaging_CreateActor_0(void* messaging, MlnSdkText actorType, void* permissions, MlnSdkText metadata, void* created, void* error)
{
    _Mln_Messaging_CreateActor_0(messaging, actorType.data, permissions, metadata.data, created, error);
}

void MlnSdkPInvoke::Mln_Messaging_CreateActor_1(void* messaging, MlnSdkText actorType, void* permissions, MlnSdkText metadata, void* created)
{
    _Mln_Messaging_CreateActor_1(messaging, actorType.data, permissions, metadata.data, created);
}

void MlnSdkPInvoke::Mln_Messaging_CreateActor_2(void* messaging, MlnSdkText actorType, void* permissions, MlnSdkText metadata)
{
    _Mln_Messaging_CreateActor_2(messaging, actorType.data, permissions, metadata.data);
}

void MlnSdkPInvoke::Mln_Messaging_CreateActor_3(void* messaging, MlnSdkText actorType, void* permissions, MlnSdkText metadata, unsigned long long timeToLive, unsigned long long timeToWrite, void* created, void* error)
{
    _Mln_Messaging_CreateActor_3(messaging, actorType.data, permissions, metadata.data, timeToLive, timeToWrite, created, error);
}

void MlnSdkPInvoke::Mln_Messaging_CreateActor_4(void* messaging, MlnSdkText actorType, void* permissions, MlnSdkText metadata, unsigned long long timeToLive, unsigned long long timeToWrite, void* created)
{
    _Mln_Messaging_CreateActor_4(messaging, actorType.data, permissions, metadata.data, timeToLive, timeToWrite, created);
}

void MlnSdkPInvoke::Mln_Messaging_CreateActor_5(void* messaging, MlnSdkText actorType, void* permissions, MlnSdkText metadata, unsigned long long timeToLive, unsigned long long timeToWrite)
{
    _Mln_Messaging_CreateActor_5(messaging, actorType.data, permissions, metadata.data, timeToLive, timeToWrite);
}

void MlnSdkPInvoke::Mln_Messaging_DeleteActor_0(void* messaging, void* actor, void* deleted, void* error)
{
    _Mln_Messaging_DeleteActor_0(messaging, actor, deleted, error);
}

void MlnSdkPInvoke::Mln_Messaging_DeleteActor_1(void* messaging, void* actor, void* deleted)
{
    _Mln_Messaging_DeleteActor_1(messaging, actor, deleted);
}

void MlnSdkPInvoke::Mln_Messaging_DeleteActor_2(void* messaging, void* actor)
{
    _Mln_Messaging_DeleteActor_2(messaging, actor);
}

void MlnSdkPInvoke::Mln_Messaging_DeleteMessage_0(void* messaging, void* actor, MlnSdkText messageId, void* deleted, void* error)
{
    _Mln_Messaging_DeleteMessage_0(messaging, actor, messageId.data, deleted, error);
}

void MlnSdkPInvoke::Mln_Messaging_DeleteMessage_1(void* messaging, void* actor, MlnSdkText messageId, void* deleted)
{
    _Mln_Messaging_DeleteMessage_1(messaging, actor, messageId.data, deleted);
}

void MlnSdkPInvoke::Mln_Messaging_DeleteMessage_2(void* messaging, void* actor, MlnSdkText messageId)
{
    _Mln_Messaging_DeleteMessage_2(messaging, actor, messageId.data);
}

void MlnSdkPInvoke::Mln_Messaging_FetchMany_0(void* messaging, void* requests, void* fetched, void* error)
{
    _Mln_Messaging_FetchMany_0(messaging, requests, fetched, error);
}

void MlnSdkPInvoke::Mln_Messaging_FetchMany_1(void* messaging, void* requests, void* fetched)
{
    _Mln_Messaging_FetchMany_1(messaging, requests, fetched);
}

void MlnSdkPInvoke::Mln_Messaging_FetchMany_2(void* messaging, void* requests)
{
    _Mln_Messaging_FetchMany_2(messaging, requests);
}

void* MlnSdkPInvoke::Mln_Messaging_FetchRequest_GetActorHandle(void* request)
{
    void* const stubResult = _Mln_Messaging_FetchRequest_GetActorHandle(request);
    return stubResult;
}

int MlnSdkPInvoke::Mln_Messaging_FetchRequest_GetAmount(void* request)
{
    int const stubResult = _Mln_Messaging_FetchRequest_GetAmount(request);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Messaging_FetchRequest_GetCursor(void* request)
{
    std::string stubResult = TakeText(_Mln_Messaging_FetchRequest_GetCursor(request));
    return stubResult;
}

int MlnSdkPInvoke::Mln_Messaging_FetchRequest_GetDirection(void* request)
{
    int const stubResult = _Mln_Messaging_FetchRequest_GetDirection(request);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Messaging_FetchResponse_GetActorHandle(void* response)
{
    void* const stubResult = _Mln_Messaging_FetchResponse_GetActorHandle(response);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Messaging_FetchResponse_GetErrorMessage(void* response)
{
    std::string stubResult = TakeText(_Mln_Messaging_FetchResponse_GetErrorMessage(response));
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Messaging_FetchResponse_GetMessages(void* response)
{
    void* const stubResult = _Mln_Messaging_FetchResponse_GetMessages(response);
    return stubResult;
}

void MlnSdkPInvoke::Mln_Messaging_Fetch_0(void* messaging, void* actor, MlnSdkText cursor, int direction, unsigned int amount, void* fetched, void* error)
{
    _Mln_Messaging_Fetch_0(messaging, actor, cursor.data, direction, amount, fetched, error);
}

void MlnSdkPInvoke::Mln_Messaging_Fetch_1(void* messaging, void* actor, MlnSdkText cursor, int direction, unsigned int amount, void* fetched)
{
    _Mln_Messaging_Fetch_1(messaging, actor, cursor.data, direction, amount, fetched);
}

void MlnSdkPInvoke::Mln_Messaging_Fetch_2(void* messaging, void* actor, MlnSdkText cursor, int direction, unsigned int amount)
{
    _Mln_Messaging_Fetch_2(messaging, actor, cursor.data, direction, amount);
}

std::string MlnSdkPInvoke::Mln_Messaging_GetServiceName(void* messaging)
{
    std::string stubResult = TakeText(_Mln_Messaging_GetServiceName(messaging));
    return stubResult;
}

void MlnSdkPInvoke::Mln_Messaging_ModifyActorPermissions_0(void* messaging, void* actor, void* permissions, MlnSdkText cursor, void* modified, void* error)
{
    _Mln_Messaging_ModifyActorPermissions_0(messaging, actor, permissions, cursor.data, modified, error);
}

void MlnSdkPInvoke::Mln_Messaging_ModifyActorPermissions_1(void* messaging, void* actor, void* permissions, MlnSdkText cursor, void* modified)
{
    _Mln_Messaging_ModifyActorPermissions_1(messaging, actor, permissions, cursor.data, modified);
}

void MlnSdkPInvoke::Mln_Messaging_ModifyActorPermissions_2(void* messaging, void* actor, void* permissions, MlnSdkText cursor)
{
    _Mln_Messaging_ModifyActorPermissions_2(messaging, actor, permissions, cursor.data);
}

void MlnSdkPInvoke::Mln_Messaging_OnActorCreatedCallback(void* messaging, void* handle, void* actor)
{
    _Mln_Messaging_OnActorCreatedCallback(messaging, handle, actor);
}

void MlnSdkPInvoke::Mln_Messaging_OnActorCreatedCallbackSwigExplicitMessaging(void* messaging, void* handle, void* actor)
{
    _Mln_Messaging_OnActorCreatedCallbackSwigExplicitMessaging(messaging, handle, actor);
}

void MlnSdkPInvoke::Mln_Messaging_OnActorDeletedCallback(void* messaging, void* handle, void* actor)
{
    _Mln_Messaging_OnActorDeletedCallback(messaging, handle, actor);
}

void MlnSdkPInvoke::Mln_Messaging_OnActorDeletedCallbackSwigExplicitMessaging(void* messaging, void* handle, void* actor)
{
    _Mln_Messaging_OnActorDeletedCallbackSwigExplicitMessaging(messaging, handle, actor);
}

void MlnSdkPInvoke::Mln_Messaging_OnActorPermissionsModifiedCallback(void* messaging, void* handle)
{
    _Mln_Messaging_OnActorPermissionsModifiedCallback(messaging, handle);
}

void MlnSdkPInvoke::Mln_Messaging_OnActorPermissionsModifiedCallbackSwigExplicitMessaging(void* messaging, void* handle)
{
    _Mln_Messaging_OnActorPermissionsModifiedCallbackSwigExplicitMessaging(messaging, handle);
}

void MlnSdkPInvoke::Mln_Messaging_OnActorQueriedCallback(void* messaging, void* handle, void* info)
{
    _Mln_Messaging_OnActorQueriedCallback(messaging, handle, info);
}

void MlnSdkPInvoke::Mln_Messaging_OnActorQueriedCallbackSwigExplicitMessaging(void* messaging, void* handle, void* info)
{
    _Mln_Messaging_OnActorQueriedCallbackSwigExplicitMessaging(messaging, handle, info);
}

void MlnSdkPInvoke::Mln_Messaging_OnErrorCallback(void* messaging, void* handle, int code)
{
    _Mln_Messaging_OnErrorCallback(messaging, handle, code);
}

void MlnSdkPInvoke::Mln_Messaging_OnErrorCallbackSwigExplicitMessaging(void* messaging, void* handle, int code)
{
    _Mln_Messaging_OnErrorCallbackSwigExplicitMessaging(messaging, handle, code);
}

void MlnSdkPInvoke::Mln_Messaging_OnMessageDeletedCallback(void* messaging, void* handle)
{
    _Mln_Messaging_OnMessageDeletedCallback(messaging, handle);
}

void MlnSdkPInvoke::Mln_Messaging_OnMessageDeletedCallbackSwigExplicitMessaging(void* messaging, void* handle)
{
    _Mln_Messaging_OnMessageDeletedCallbackSwigExplicitMessaging(messaging, handle);
}

void MlnSdkPInvoke::Mln_Messaging_OnMessageFetchedCallback(void* messaging, void* handle, void* messages)
{
    _Mln_Messaging_OnMessageFetchedCallback(messaging, handle, messages);
}

void MlnSdkPInvoke::Mln_Messaging_OnMessageFetchedCallbackSwigExplicitMessaging(void* messaging, void* handle, void* messages)
{
    _Mln_Messaging_OnMessageFetchedCallbackSwigExplicitMessaging(messaging, handle, messages);
}

void MlnSdkPInvoke::Mln_Messaging_OnMessageResponseReceivedCallback(void* messaging, void* handle, void* reply)
{
    _Mln_Messaging_OnMessageResponseReceivedCallback(messaging, handle, reply);
}

void MlnSdkPInvoke::Mln_Messaging_OnMessageResponseReceivedCallbackSwigExplicitMessaging(void* messaging, void* handle, void* reply)
{
    _Mln_Messaging_OnMessageResponseReceivedCallbackSwigExplicitMessaging(messaging, handle, reply);
}

void MlnSdkPInvoke::Mln_Messaging_OnMessageResponsesReceivedCallback(void* messaging, void* handle, void* replies)
{
    _Mln_Messaging_OnMessageResponsesReceivedCallback(messaging, handle, replies);
}

void MlnSdkPInvoke::Mln_Messaging_OnMessageResponsesReceivedCallbackSwigExplicitMessaging(void* messaging, void* handle, void* replies)
{
    _Mln_Messaging_OnMessageResponsesReceivedCallbackSwigExplicitMessaging(messaging, handle, replies);
}

void MlnSdkPInvoke::Mln_Messaging_OnMessageSentCallback(void* messaging, void* handle, void* message)
{
    _Mln_Messaging_OnMessageSentCallback(messaging, handle, message);
}

void MlnSdkPInvoke::Mln_Messaging_OnMessageSentCallbackSwigExplicitMessaging(void* messaging, void* handle, void* message)
{
    _Mln_Messaging_OnMessageSentCallbackSwigExplicitMessaging(messaging, handle, message);
}

void MlnSdkPInvoke::Mln_Messaging_OnMessagesFetchedCallback(void* messaging, void* handle, void* responses)
{
    _Mln_Messaging_OnMessagesFetchedCallback(messaging, handle, responses);
}

void MlnSdkPInvoke::Mln_Messaging_OnMessagesFetchedCallbackSwigExplicitMessaging(void* messaging, void* handle, void* responses)
{
    _Mln_Messaging_OnMessagesFetchedCallbackSwigExplicitMessaging(messaging, handle, responses);
}

void MlnSdkPInvoke::Mln_Messaging_OnMessagesSentCallback(void* messaging, void* handle, void* messages)
{
    _Mln_Messaging_OnMessagesSentCallback(messaging, handle, messages);
}

void MlnSdkPInvoke::Mln_Messaging_OnMessagesSentCallbackSwigExplicitMessaging(void* messaging, void* handle, void* messages)
{
    _Mln_Messaging_OnMessagesSentCallbackSwigExplicitMessaging(messaging, handle, messages);
}

void MlnSdkPInvoke::Mln_Messaging_QueryActor_0(void* messaging, void* actor, void* queried, void* error)
{
    _Mln_Messaging_QueryActor_0(messaging, actor, queried, error);
}

void MlnSdkPInvoke::Mln_Messaging_QueryActor_1(void* messaging, void* actor, void* queried)
{
    _Mln_Messaging_QueryActor_1(messaging, actor, queried);
}

void MlnSdkPInvoke::Mln_Messaging_QueryActor_2(void* messaging, void* actor)
{
    _Mln_Messaging_QueryActor_2(messaging, actor);
}

void MlnSdkPInvoke::Mln_Messaging_Tell_0(void* messaging, void* actor, void* message, void* sent, void* error)
{
    _Mln_Messaging_Tell_0(messaging, actor, message, sent, error);
}

void MlnSdkPInvoke::Mln_Messaging_Tell_1(void* messaging, void* actor, void* message, void* sent)
{
    _Mln_Messaging_Tell_1(messaging, actor, message, sent);
}

void MlnSdkPInvoke::Mln_Messaging_Tell_2(void* messaging, void* actor, void* message)
{
    _Mln_Messaging_Tell_2(messaging, actor, message);
}

void MlnSdkPInvoke::Mln_Messaging_Tell_3(void* messaging, void* actor, void* messages, void* sent, void* error)
{
    _Mln_Messaging_Tell_3(messaging, actor, messages, sent, error);
}

void MlnSdkPInvoke::Mln_Messaging_Tell_4(void* messaging, void* actor, void* messages, void* sent)
{
    _Mln_Messaging_Tell_4(messaging, actor, messages, sent);
}

void MlnSdkPInvoke::Mln_Messaging_Tell_5(void* messaging, void* actor, void* messages)
{
    _Mln_Messaging_Tell_5(messaging, actor, messages);
}

void MlnSdkPInvoke::Mln_Messaging_director_connect(void* messaging, MlnMessagingRecordEntry messageSent, MlnMessagingRecordEntry messageFetched, MlnMessagingRecordEntry actorDeleted, MlnMessagingRecordEntry messagesFetched, MlnMessagingRecordEntry messageResponseReceived, MlnMessagingRecordEntry messageResponsesReceived, MlnMessagingRecordEntry messagesSent, MlnMessagingDoneEntry actorPermissionsModified, MlnMessagingRecordEntry actorQueried, MlnMessagingRecordEntry actorCreated, MlnMessagingErrorEntry error, MlnMessagingDoneEntry messageDeleted)
{
    _Mln_Messaging_director_connect(messaging, messageSent, messageFetched, actorDeleted, messagesFetched, messageResponseReceived, messageResponsesReceived, messagesSent, actorPermissionsModified, actorQueried, actorCreated, error, messageDeleted);
}

std::string MlnSdkPInvoke::Mln_NetworkCredentials_GetCredentials(void* credentials)
{
    std::string stubResult = TakeText(_Mln_NetworkCredentials_GetCredentials(credentials));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_NetworkCredentials_GetNetworkName(void* credentials)
{
    std::string stubResult = TakeText(_Mln_NetworkCredentials_GetNetworkName(credentials));
    return stubResult;
}

int MlnSdkPInvoke::Mln_NetworkCredentials_GetNetworkProvider(void* credentials)
{
    int const stubResult = _Mln_NetworkCredentials_GetNetworkProvider(credentials);
    return stubResult;
}

void MlnSdkPInvoke::Mln_NetworkProviderDict_Add(void* map, int key, MlnSdkText value)
{
    _Mln_NetworkProviderDict_Add(map, key, value.data);
}

void MlnSdkPInvoke::Mln_NetworkProviderDict_Clear(void* map)
{
    _Mln_NetworkProviderDict_Clear(map);
}

bool MlnSdkPInvoke::Mln_NetworkProviderDict_ContainsKey(void* map, int key)
{
    const bool stubResult = _Mln_NetworkProviderDict_ContainsKey(map, key) != 0;
    return stubResult;
}

bool MlnSdkPInvoke::Mln_NetworkProviderDict_Remove(void* map, int key)
{
    const bool stubResult = _Mln_NetworkProviderDict_Remove(map, key) != 0;
    return stubResult;
}

void* MlnSdkPInvoke::Mln_NetworkProviderDict_create_iterator_begin(void* map)
{
    void* const stubResult = _Mln_NetworkProviderDict_create_iterator_begin(map);
    return stubResult;
}

void MlnSdkPInvoke::Mln_NetworkProviderDict_destroy_iterator(void* map, void* iterator)
{
    _Mln_NetworkProviderDict_destroy_iterator(map, iterator);
}

bool MlnSdkPInvoke::Mln_NetworkProviderDict_empty(void* map)
{
    const bool stubResult = _Mln_NetworkProviderDict_empty(map) != 0;
    return stubResult;
}

int MlnSdkPInvoke::Mln_NetworkProviderDict_get_next_key(void* map, void* iterator)
{
    int const stubResult = _Mln_NetworkProviderDict_get_next_key(map, iterator);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_NetworkProviderDict_getitem(void* map, int key)
{
    std::string stubResult = TakeText(_Mln_NetworkProviderDict_getitem(map, key));
    return stubResult;
}

void MlnSdkPInvoke::Mln_NetworkProviderDict_setitem(void* map, int key, MlnSdkText value)
{
    _Mln_NetworkProviderDict_setitem(map, key, value.data);
}

unsigned int MlnSdkPInvoke::Mln_NetworkProviderDict_size(void* map)
{
    unsigned int const stubResult = _Mln_NetworkProviderDict_size(map);
    return stubResult;
}

unsigned long long MlnSdkPInvoke::Mln_NetworkTime_GetTime(void* networkTime)
{
    unsigned long long const stubResult = _Mln_NetworkTime_GetTime(networkTime);
    return stubResult;
}

bool MlnSdkPInvoke::Mln_NetworkTime_IsSync(void* networkTime)
{
    const bool stubResult = _Mln_NetworkTime_IsSync(networkTime) != 0;
    return stubResult;
}

void MlnSdkPInvoke::Mln_NetworkTime_OnSyncErrorCallback(void* networkTime, void* handle, int code, MlnSdkText message)
{
    _Mln_NetworkTime_OnSyncErrorCallback(networkTime, handle, code, message.data);
}

void MlnSdkPInvoke::Mln_NetworkTime_OnSyncErrorCallbackSwigExplicitNetworkTime(void* networkTime, void* handle, int code, MlnSdkText message)
{
    _Mln_NetworkTime_OnSyncErrorCallbackSwigExplicitNetworkTime(networkTime, handle, code, message.data);
}

void MlnSdkPInvoke::Mln_NetworkTime_OnSyncSuccessCallback(void* networkTime, void* handle, unsigned long long time)
{
    _Mln_NetworkTime_OnSyncSuccessCallback(networkTime, handle, time);
}

void MlnSdkPInvoke::Mln_NetworkTime_OnSyncSuccessCallbackSwigExplicitNetworkTime(void* networkTime, void* handle, unsigned long long time)
{
    _Mln_NetworkTime_OnSyncSuccessCallbackSwigExplicitNetworkTime(networkTime, handle, time);
}

void MlnSdkPInvoke::Mln_NetworkTime_Sync(void* networkTime, void* success, void* error)
{
    _Mln_NetworkTime_Sync(networkTime, success, error);
}

void MlnSdkPInvoke::Mln_NetworkTime_director_connect(void* networkTime, MlnNetworkTimeSyncEntry syncSuccess, MlnNetworkTimeErrorEntry syncError)
{
    _Mln_NetworkTime_director_connect(networkTime, syncSuccess, syncError);
}

void MlnSdkPInvoke::Mln_OfflineMatchmaker_GetAttributes(void* matchmaker, void* handle)
{
    _Mln_OfflineMatchmaker_GetAttributes(matchmaker, handle);
}

void MlnSdkPInvoke::Mln_OfflineMatchmaker_MatchUsers_0(void* matchmaker, MlnSdkText query, void* arguments, void* handle, int amount)
{
    _Mln_OfflineMatchmaker_MatchUsers_0(matchmaker, query.data, arguments, handle, amount);
}

void MlnSdkPInvoke::Mln_OfflineMatchmaker_MatchUsers_1(void* matchmaker, MlnSdkText query, void* arguments, void* handle)
{
    _Mln_OfflineMatchmaker_MatchUsers_1(matchmaker, query.data, arguments, handle);
}

void MlnSdkPInvoke::Mln_OfflineMatchmaker_OnGetAttributesCallback(void* matchmaker, void* handle, int code, void* attributes)
{
    _Mln_OfflineMatchmaker_OnGetAttributesCallback(matchmaker, handle, code, attributes);
}

void MlnSdkPInvoke::Mln_OfflineMatchmaker_OnGetAttributesCallbackSwigExplicitOfflineMatchmaker(void* matchmaker, void* handle, int code, void* attributes)
{
    _Mln_OfflineMatchmaker_OnGetAttributesCallbackSwigExplicitOfflineMatchmaker(matchmaker, handle, code, attributes);
}

void MlnSdkPInvoke::Mln_OfflineMatchmaker_OnMatchUsersCallback(void* matchmaker, void* handle, int code, void* accounts)
{
    _Mln_OfflineMatchmaker_OnMatchUsersCallback(matchmaker, handle, code, accounts);
}

void MlnSdkPInvoke::Mln_OfflineMatchmaker_OnMatchUsersCallbackSwigExplicitOfflineMatchmaker(void* matchmaker, void* handle, int code, void* accounts)
{
    _Mln_OfflineMatchmaker_OnMatchUsersCallbackSwigExplicitOfflineMatchmaker(matchmaker, handle, code, accounts);
}

void MlnSdkPInvoke::Mln_OfflineMatchmaker_OnSetAttributesCallback(void* matchmaker, void* handle, int code)
{
    _Mln_OfflineMatchmaker_OnSetAttributesCallback(matchmaker, handle, code);
}

void MlnSdkPInvoke::Mln_OfflineMatchmaker_OnSetAttributesCallbackSwigExplicitOfflineMatchmaker(void* matchmaker, void* handle, int code)
{
    _Mln_OfflineMatchmaker_OnSetAttributesCallbackSwigExplicitOfflineMatchmaker(matchmaker, handle, code);
}

void MlnSdkPInvoke::Mln_OfflineMatchmaker_SetAttributes(void* matchmaker, void* attributes, void* handle)
{
    _Mln_OfflineMatchmaker_SetAttributes(matchmaker, attributes, handle);
}

void MlnSdkPInvoke::Mln_OfflineMatchmaker_director_connect(void* matchmaker, MlnMatchUsersEntry matchUsers, MlnSetAttributesEntry setAttributes, MlnGetAttributesEntry getAttributes)
{
    _Mln_OfflineMatchmaker_director_connect(matchmaker, matchUsers, setAttributes, getAttributes);
}

void* MlnSdkPInvoke::Mln_OtherPlayerData_GetPublic(void* data)
{
    void* const stubResult = _Mln_OtherPlayerData_GetPublic(data);
    return stubResult;
}

void MlnSdkPInvoke::Mln_OtherPlayerDict_Add(void* map, MlnSdkText key, void* value)
{
    _Mln_OtherPlayerDict_Add(map, key.data, value);
}

void MlnSdkPInvoke::Mln_OtherPlayerDict_Clear(void* map)
{
    _Mln_OtherPlayerDict_Clear(map);
}

bool MlnSdkPInvoke::Mln_OtherPlayerDict_ContainsKey(void* map, MlnSdkText key)
{
    const bool stubResult = _Mln_OtherPlayerDict_ContainsKey(map, key.data) != 0;
    return stubResult;
}

bool MlnSdkPInvoke::Mln_OtherPlayerDict_Remove(void* map, MlnSdkText key)
{
    const bool stubResult = _Mln_OtherPlayerDict_Remove(map, key.data) != 0;
    return stubResult;
}

void* MlnSdkPInvoke::Mln_OtherPlayerDict_create_iterator_begin(void* map)
{
    void* const stubResult = _Mln_OtherPlayerDict_create_iterator_begin(map);
    return stubResult;
}

void MlnSdkPInvoke::Mln_OtherPlayerDict_destroy_iterator(void* map, void* iterator)
{
    _Mln_OtherPlayerDict_destroy_iterator(map, iterator);
}

bool MlnSdkPInvoke::Mln_OtherPlayerDict_empty(void* map)
{
    const bool stubResult = _Mln_OtherPlayerDict_empty(map) != 0;
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_OtherPlayerDict_get_next_key(void* map, void* iterator)
{
    std::string stubResult = TakeText(_Mln_OtherPlayerDict_get_next_key(map, iterator));
    return stubResult;
}

void* MlnSdkPInvoke::Mln_OtherPlayerDict_getitem(void* map, MlnSdkText key)
{
    void* const stubResult = _Mln_OtherPlayerDict_getitem(map, key.data);
    return stubResult;
}

void MlnSdkPInvoke::Mln_OtherPlayerDict_setitem(void* map, MlnSdkText key, void* value)
{
    _Mln_OtherPlayerDict_setitem(map, key.data, value);
}

unsigned int MlnSdkPInvoke::Mln_OtherPlayerDict_size(void* map)
{
    unsigned int const stubResult = _Mln_OtherPlayerDict_size(map);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_OtherPlayer_GetData(void* player)
{
    void* const stubResult = _Mln_OtherPlayer_GetData(player);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_OtherPlayer_GetNetworks(void* player)
{
    void* const stubResult = _Mln_OtherPlayer_GetNetworks(player);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_OtherPlayer_GetPlayerId(void* player)
{
    std::string stubResult = TakeText(_Mln_OtherPlayer_GetPlayerId(player));
    return stubResult;
}

void MlnSdkPInvoke::Mln_Payment_CompleteExternalPurchase(void* payment, MlnSdkText identifier, unsigned int proceed)
{
    _Mln_Payment_CompleteExternalPurchase(payment, identifier.data, proceed);
}

int MlnSdkPInvoke::Mln_Payment_ConsumeVoucher_0(void* payment, void* voucher, void* success, void* error)
{
    int const stubResult = _Mln_Payment_ConsumeVoucher_0(payment, voucher, success, error);
    return stubResult;
}

int MlnSdkPInvoke::Mln_Payment_ConsumeVoucher_1(void* payment, void* voucher, void* success)
{
    int const stubResult = _Mln_Payment_ConsumeVoucher_1(payment, voucher, success);
    return stubResult;
}

int MlnSdkPInvoke::Mln_Payment_ConsumeVoucher_2(void* payment, void* voucher)
{
    int const stubResult = _Mln_Payment_ConsumeVoucher_2(payment, voucher);
    return stubResult;
}

int MlnSdkPInvoke::Mln_Payment_FetchCatalog_0(void* payment, void* success, void* error)
{
    int const stubResult = _Mln_Payment_FetchCatalog_0(payment, success, error);
    return stubResult;
}

int MlnSdkPInvoke::Mln_Payment_FetchCatalog_1(void* payment, void* success)
{
    int const stubResult = _Mln_Payment_FetchCatalog_1(payment, success);
    return stubResult;
}

int MlnSdkPInvoke::Mln_Payment_FetchCatalog_2(void* payment)
{
    int const stubResult = _Mln_Payment_FetchCatalog_2(payment);
    return stubResult;
}

int MlnSdkPInvoke::Mln_Payment_FetchWallet_0(void* payment, void* success, void* error)
{
    int const stubResult = _Mln_Payment_FetchWallet_0(payment, success, error);
    return stubResult;
}

int MlnSdkPInvoke::Mln_Payment_FetchWallet_1(void* payment, void* success)
{
    int const stubResult = _Mln_Payment_FetchWallet_1(payment, success);
    return stubResult;
}

int MlnSdkPInvoke::Mln_Payment_FetchWallet_2(void* payment)
{
    int const stubResult = _Mln_Payment_FetchWallet_2(payment);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Payment_GetCachedCatalog_0(MlnSdkText first, MlnSdkText second)
{
    void* const stubResult = _Mln_Payment_GetCachedCatalog_0(first.data, second.data);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Payment_GetCachedCatalog_1(MlnSdkText first)
{
    void* const stubResult = _Mln_Payment_GetCachedCatalog_1(first.data);
    return stubResult;
}

int MlnSdkPInvoke::Mln_Payment_GetCapabilities(void* payment)
{
    int const stubResult = _Mln_Payment_GetCapabilities(payment);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Payment_GetCatalog(void* payment)
{
    void* const stubResult = _Mln_Payment_GetCatalog(payment);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Payment_GetProviderName(void* payment)
{
    std::string stubResult = TakeText(_Mln_Payment_GetProviderName(payment));
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Payment_GetProviders()
{
    void* const stubResult = _Mln_Payment_GetProviders();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Payment_GetVouchers(void* payment)
{
    void* const stubResult = _Mln_Payment_GetVouchers(payment);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Payment_Info_GetProductId(void* info)
{
    std::string stubResult = TakeText(_Mln_Payment_Info_GetProductId(info));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Payment_Info_GetPurchaseId(void* info)
{
    std::string stubResult = TakeText(_Mln_Payment_Info_GetPurchaseId(info));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Payment_Info_GetReceiptId(void* info)
{
    std::string stubResult = TakeText(_Mln_Payment_Info_GetReceiptId(info));
    return stubResult;
}

int MlnSdkPInvoke::Mln_Payment_Info_GetStatus(void* info)
{
    int const stubResult = _Mln_Payment_Info_GetStatus(info);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Payment_Info_GetTransactionId(void* info)
{
    std::string stubResult = TakeText(_Mln_Payment_Info_GetTransactionId(info));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Payment_Info_GetVoucherId(void* info)
{
    std::string stubResult = TakeText(_Mln_Payment_Info_GetVoucherId(info));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Payment_Info_StatusToString(int status)
{
    std::string stubResult = TakeText(_Mln_Payment_Info_StatusToString(status));
    return stubResult;
}

int MlnSdkPInvoke::Mln_Payment_Initialize(void* payment, void* success, void* error, void* progress)
{
    int const stubResult = _Mln_Payment_Initialize(payment, success, error, progress);
    return stubResult;
}

int MlnSdkPInvoke::Mln_Payment_InitializeWithExternalPurchaseCallback(void* payment, void* success, void* error, void* progress, void* externalPurchase)
{
    int const stubResult = _Mln_Payment_InitializeWithExternalPurchaseCallback(payment, success, error, progress, externalPurchase);
    return stubResult;
}

bool MlnSdkPInvoke::Mln_Payment_IsEnabled(void* payment)
{
    const bool stubResult = _Mln_Payment_IsEnabled(payment) != 0;
    return stubResult;
}

bool MlnSdkPInvoke::Mln_Payment_IsInitialized(void* payment)
{
    const bool stubResult = _Mln_Payment_IsInitialized(payment) != 0;
    return stubResult;
}

bool MlnSdkPInvoke::Mln_Payment_IsSupported()
{
    const bool stubResult = _Mln_Payment_IsSupported() != 0;
    return stubResult;
}

void MlnSdkPInvoke::Mln_Payment_OnErrorCallback(void* payment, void* handle, int code, MlnSdkText text)
{
    _Mln_Payment_OnErrorCallback(payment, handle, code, text.data);
}

void MlnSdkPInvoke::Mln_Payment_OnErrorCallbackSwigExplicitPayment(void* payment, void* handle, int code, MlnSdkText text)
{
    _Mln_Payment_OnErrorCallbackSwigExplicitPayment(payment, handle, code, text.data);
}

void MlnSdkPInvoke::Mln_Payment_OnExternalPurchaseCallback(void* payment, void* handle, void* product, MlnSdkText text)
{
    _Mln_Payment_OnExternalPurchaseCallback(payment, handle, product, text.data);
}

void MlnSdkPInvoke::Mln_Payment_OnExternalPurchaseCallbackSwigExplicitPayment(void* payment, void* handle, void* product, MlnSdkText text)
{
    _Mln_Payment_OnExternalPurchaseCallbackSwigExplicitPayment(payment, handle, product, text.data);
}

void MlnSdkPInvoke::Mln_Payment_OnProgressCallback(void* payment, void* handle, void* info)
{
    _Mln_Payment_OnProgressCallback(payment, handle, info);
}

void MlnSdkPInvoke::Mln_Payment_OnProgressCallbackSwigExplicitPayment(void* payment, void* handle, void* info)
{
    _Mln_Payment_OnProgressCallbackSwigExplicitPayment(payment, handle, info);
}

void MlnSdkPInvoke::Mln_Payment_OnPurchaseErrorCallback(void* payment, void* handle, int code, void* info)
{
    _Mln_Payment_OnPurchaseErrorCallback(payment, handle, code, info);
}

void MlnSdkPInvoke::Mln_Payment_OnPurchaseErrorCallbackSwigExplicitPayment(void* payment, void* handle, int code, void* info)
{
    _Mln_Payment_OnPurchaseErrorCallbackSwigExplicitPayment(payment, handle, code, info);
}

void MlnSdkPInvoke::Mln_Payment_OnPurchaseSuccessCallback(void* payment, void* handle, void* info)
{
    _Mln_Payment_OnPurchaseSuccessCallback(payment, handle, info);
}

void MlnSdkPInvoke::Mln_Payment_OnPurchaseSuccessCallbackSwigExplicitPayment(void* payment, void* handle, void* info)
{
    _Mln_Payment_OnPurchaseSuccessCallbackSwigExplicitPayment(payment, handle, info);
}

void MlnSdkPInvoke::Mln_Payment_OnSuccessCallback(void* payment, void* handle, MlnSdkText text)
{
    _Mln_Payment_OnSuccessCallback(payment, handle, text.data);
}

void MlnSdkPInvoke::Mln_Payment_OnSuccessCallbackSwigExplicitPayment(void* payment, void* handle, MlnSdkText text)
{
    _Mln_Payment_OnSuccessCallbackSwigExplicitPayment(payment, handle, text.data);
}

void MlnSdkPInvoke::Mln_Payment_PreInitProvider()
{
    _Mln_Payment_PreInitProvider();
}

void* MlnSdkPInvoke::Mln_Payment_Product_GetClientData(void* product)
{
    void* const stubResult = _Mln_Payment_Product_GetClientData(product);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Payment_Product_GetClientDataString(void* product)
{
    std::string stubResult = TakeText(_Mln_Payment_Product_GetClientDataString(product));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Payment_Product_GetCountryCode(void* product)
{
    std::string stubResult = TakeText(_Mln_Payment_Product_GetCountryCode(product));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Payment_Product_GetCurrencyCode(void* product)
{
    std::string stubResult = TakeText(_Mln_Payment_Product_GetCurrencyCode(product));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Payment_Product_GetDescription(void* product)
{
    std::string stubResult = TakeText(_Mln_Payment_Product_GetDescription(product));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Payment_Product_GetId(void* product)
{
    std::string stubResult = TakeText(_Mln_Payment_Product_GetId(product));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Payment_Product_GetName(void* product)
{
    std::string stubResult = TakeText(_Mln_Payment_Product_GetName(product));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Payment_Product_GetPrice(void* product)
{
    std::string stubResult = TakeText(_Mln_Payment_Product_GetPrice(product));
    return stubResult;
}

int MlnSdkPInvoke::Mln_Payment_Product_GetProductType(void* product)
{
    int const stubResult = _Mln_Payment_Product_GetProductType(product);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Payment_Product_GetProviderData(void* product)
{
    void* const stubResult = _Mln_Payment_Product_GetProviderData(product);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Payment_Product_GetProviderDataString(void* product)
{
    std::string stubResult = TakeText(_Mln_Payment_Product_GetProviderDataString(product));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Payment_Product_GetProviderId(void* product)
{
    std::string stubResult = TakeText(_Mln_Payment_Product_GetProviderId(product));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Payment_Product_GetReferenceName(void* product)
{
    std::string stubResult = TakeText(_Mln_Payment_Product_GetReferenceName(product));
    return stubResult;
}

int MlnSdkPInvoke::Mln_Payment_Product_GetReferencePrice(void* product)
{
    int const stubResult = _Mln_Payment_Product_GetReferencePrice(product);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Payment_Product_GetSubscriptionPeriod(void* product)
{
    void* const stubResult = _Mln_Payment_Product_GetSubscriptionPeriod(product);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Payment_Product_GetToken(void* product)
{
    std::string stubResult = TakeText(_Mln_Payment_Product_GetToken(product));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Payment_Product_GetUnformattedPrice(void* product)
{
    std::string stubResult = TakeText(_Mln_Payment_Product_GetUnformattedPrice(product));
    return stubResult;
}

void MlnSdkPInvoke::Mln_Payment_Product_SetProviderInfo_0(void* product, MlnSdkText name, MlnSdkText price, MlnSdkText description, MlnSdkText unformattedPrice, MlnSdkText currencyCode, MlnSdkText countryCode)
{
    _Mln_Payment_Product_SetProviderInfo_0(product, name.data, price.data, description.data, unformattedPrice.data, currencyCode.data, countryCode.data);
}

void MlnSdkPInvoke::Mln_Payment_Product_SetProviderInfo_1(void* product, MlnSdkText name, MlnSdkText price, MlnSdkText description, MlnSdkText unformattedPrice, MlnSdkText currencyCode)
{
    _Mln_Payment_Product_SetProviderInfo_1(product, name.data, price.data, description.data, unformattedPrice.data, currencyCode.data);
}

void MlnSdkPInvoke::Mln_Payment_Product_SetProviderInfo_2(void* product, MlnSdkText name, MlnSdkText price, MlnSdkText description, MlnSdkText unformattedPrice)
{
    _Mln_Payment_Product_SetProviderInfo_2(product, name.data, price.data, description.data, unformattedPrice.data);
}

void MlnSdkPInvoke::Mln_Payment_Product_SetProviderInfo_3(void* product, MlnSdkText name, MlnSdkText price, MlnSdkText description)
{
    _Mln_Payment_Product_SetProviderInfo_3(product, name.data, price.data, description.data);
}

void MlnSdkPInvoke::Mln_Payment_Product_SetSubscriptionInfo(void* product, int unit, unsigned int count)
{
    _Mln_Payment_Product_SetSubscriptionInfo(product, unit, count);
}

std::string MlnSdkPInvoke::Mln_Payment_Product_ToJson(void* product)
{
    std::string stubResult = TakeText(_Mln_Payment_Product_ToJson(product));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Payment_Product_TypeToString(int type)
{
    std::string stubResult = TakeText(_Mln_Payment_Product_TypeToString(type));
    return stubResult;
}

int MlnSdkPInvoke::Mln_Payment_PurchaseProduct_0(void* payment, void* product, void* success, void* error, void* progress)
{
    int const stubResult = _Mln_Payment_PurchaseProduct_0(payment, product, success, error, progress);
    return stubResult;
}

int MlnSdkPInvoke::Mln_Payment_PurchaseProduct_1(void* payment, void* product, void* success, void* error)
{
    int const stubResult = _Mln_Payment_PurchaseProduct_1(payment, product, success, error);
    return stubResult;
}

int MlnSdkPInvoke::Mln_Payment_PurchaseProduct_2(void* payment, void* product, void* success, void* error, std::string& output, void* progress)
{
    char* outputBuffer = nullptr;
    int const stubResult = _Mln_Payment_PurchaseProduct_2(payment, product, success, error, &outputBuffer, progress);
    output = TakeText(outputBuffer);
    return stubResult;
}

int MlnSdkPInvoke::Mln_Payment_PurchaseProduct_3(void* payment, void* product, void* success, void* error, std::string& output)
{
    char* outputBuffer = nullptr;
    int const stubResult = _Mln_Payment_PurchaseProduct_3(payment, product, success, error, &outputBuffer);
    output = TakeText(outputBuffer);
    return stubResult;
}

int MlnSdkPInvoke::Mln_Payment_RestorePurchases_0(void* payment, void* success, void* error, void* progress)
{
    int const stubResult = _Mln_Payment_RestorePurchases_0(payment, success, error, progress);
    return stubResult;
}

int MlnSdkPInvoke::Mln_Payment_RestorePurchases_1(void* payment, void* success, void* error)
{
    int const stubResult = _Mln_Payment_RestorePurchases_1(payment, success, error);
    return stubResult;
}

int MlnSdkPInvoke::Mln_Payment_RestorePurchases_2(void* payment, void* success)
{
    int const stubResult = _Mln_Payment_RestorePurchases_2(payment, success);
    return stubResult;
}

int MlnSdkPInvoke::Mln_Payment_RestorePurchases_3(void* payment)
{
    int const stubResult = _Mln_Payment_RestorePurchases_3(payment);
    return stubResult;
}

void MlnSdkPInvoke::Mln_Payment_SetStealthMode(void* payment)
{
    _Mln_Payment_SetStealthMode(payment);
}

unsigned int MlnSdkPInvoke::Mln_Payment_SubscriptionPeriod_NumberOfUnits_get(void* period)
{
    unsigned int const stubResult = _Mln_Payment_SubscriptionPeriod_NumberOfUnits_get(period);
    return stubResult;
}

void MlnSdkPInvoke::Mln_Payment_SubscriptionPeriod_NumberOfUnits_set(void* period, unsigned int count)
{
    _Mln_Payment_SubscriptionPeriod_NumberOfUnits_set(period, count);
}

int MlnSdkPInvoke::Mln_Payment_SubscriptionPeriod_TimePeriodUnit_get(void* period)
{
    int const stubResult = _Mln_Payment_SubscriptionPeriod_TimePeriodUnit_get(period);
    return stubResult;
}

void MlnSdkPInvoke::Mln_Payment_SubscriptionPeriod_TimePeriodUnit_set(void* period, int unit)
{
    _Mln_Payment_SubscriptionPeriod_TimePeriodUnit_set(period, unit);
}

void* MlnSdkPInvoke::Mln_Payment_Voucher_GetClientData(void* voucher)
{
    void* const stubResult = _Mln_Payment_Voucher_GetClientData(voucher);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Payment_Voucher_GetClientDataString(void* voucher)
{
    std::string stubResult = TakeText(_Mln_Payment_Voucher_GetClientDataString(voucher));
    return stubResult;
}

unsigned long long MlnSdkPInvoke::Mln_Payment_Voucher_GetExpirationTime(void* voucher)
{
    unsigned long long const stubResult = _Mln_Payment_Voucher_GetExpirationTime(voucher);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Payment_Voucher_GetId(void* voucher)
{
    std::string stubResult = TakeText(_Mln_Payment_Voucher_GetId(voucher));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Payment_Voucher_GetProductId(void* voucher)
{
    std::string stubResult = TakeText(_Mln_Payment_Voucher_GetProductId(voucher));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Payment_Voucher_GetSourceId(void* voucher)
{
    std::string stubResult = TakeText(_Mln_Payment_Voucher_GetSourceId(voucher));
    return stubResult;
}

int MlnSdkPInvoke::Mln_Payment_Voucher_GetSourceType(void* voucher)
{
    int const stubResult = _Mln_Payment_Voucher_GetSourceType(voucher);
    return stubResult;
}

bool MlnSdkPInvoke::Mln_Payment_Voucher_IsAutorenewable(void* voucher)
{
    const bool stubResult = _Mln_Payment_Voucher_IsAutorenewable(voucher) != 0;
    return stubResult;
}

bool MlnSdkPInvoke::Mln_Payment_Voucher_IsConsumable(void* voucher)
{
    const bool stubResult = _Mln_Payment_Voucher_IsConsumable(voucher) != 0;
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Payment_Voucher_TypeToString(int type)
{
    std::string stubResult = TakeText(_Mln_Payment_Voucher_TypeToString(type));
    return stubResult;
}

void MlnSdkPInvoke::Mln_Payment_director_connect(void* payment, MlnPaymentSuccessEntry success, MlnPaymentProgressEntry progress, MlnPaymentPurchaseErrorEntry purchaseError, MlnPaymentExternalPurchaseEntry externalPurchase, MlnPaymentPurchaseSuccessEntry purchaseSuccess, MlnPaymentErrorEntry error)
{
    _Mln_Payment_director_connect(payment, success, progress, purchaseError, externalPurchase, purchaseSuccess, error);
}

std::string MlnSdkPInvoke::Mln_PlayerData_GetBirthday(void* data)
{
    std::string stubResult = TakeText(_Mln_PlayerData_GetBirthday(data));
    return stubResult;
}

int MlnSdkPInvoke::Mln_PlayerData_GetGender(void* data)
{
    int const stubResult = _Mln_PlayerData_GetGender(data);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_PlayerData_GetPrivate(void* data)
{
    void* const stubResult = _Mln_PlayerData_GetPrivate(data);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_PlayerData_GetPublic(void* data)
{
    void* const stubResult = _Mln_PlayerData_GetPublic(data);
    return stubResult;
}

void MlnSdkPInvoke::Mln_PlayerData_SetBirthday(void* data, MlnSdkText birthday)
{
    _Mln_PlayerData_SetBirthday(data, birthday.data);
}

void MlnSdkPInvoke::Mln_PlayerData_SetBirthdayFromAge(void* data, unsigned int age)
{
    _Mln_PlayerData_SetBirthdayFromAge(data, age);
}

void MlnSdkPInvoke::Mln_PlayerData_SetGender(void* data, int gender)
{
    _Mln_PlayerData_SetGender(data, gender);
}

bool MlnSdkPInvoke::Mln_PlayerData_SetPrivate_0(void* data, void* map)
{
    const bool stubResult = _Mln_PlayerData_SetPrivate_0(data, map) != 0;
    return stubResult;
}

bool MlnSdkPInvoke::Mln_PlayerData_SetPrivate_1(void* data, MlnSdkText key, MlnSdkText value)
{
    const bool stubResult = _Mln_PlayerData_SetPrivate_1(data, key.data, value.data) != 0;
    return stubResult;
}

bool MlnSdkPInvoke::Mln_PlayerData_SetPublic_0(void* data, void* map)
{
    const bool stubResult = _Mln_PlayerData_SetPublic_0(data, map) != 0;
    return stubResult;
}

bool MlnSdkPInvoke::Mln_PlayerData_SetPublic_1(void* data, MlnSdkText key, MlnSdkText value)
{
    const bool stubResult = _Mln_PlayerData_SetPublic_1(data, key.data, value.data) != 0;
    return stubResult;
}

void MlnSdkPInvoke::Mln_Player_AddNetwork(void* player, void* credentials, void* success, void* failure)
{
    _Mln_Player_AddNetwork(player, credentials, success, failure);
}

std::string MlnSdkPInvoke::Mln_Player_GetCustomerId(void* player)
{
    std::string stubResult = TakeText(_Mln_Player_GetCustomerId(player));
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Player_GetData(void* player)
{
    void* const stubResult = _Mln_Player_GetData(player);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Player_GetNetworks(void* player)
{
    void* const stubResult = _Mln_Player_GetNetworks(player);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Player_GetPlayerId(void* player)
{
    std::string stubResult = TakeText(_Mln_Player_GetPlayerId(player));
    return stubResult;
}

bool MlnSdkPInvoke::Mln_Player_IsMigrated(void* player)
{
    const bool stubResult = _Mln_Player_IsMigrated(player) != 0;
    return stubResult;
}

void MlnSdkPInvoke::Mln_Player_OnFailureCallback(void* player, void* handle, int code)
{
    _Mln_Player_OnFailureCallback(player, handle, code);
}

void MlnSdkPInvoke::Mln_Player_OnFailureCallbackSwigExplicitPlayer(void* player, void* handle, int code)
{
    _Mln_Player_OnFailureCallbackSwigExplicitPlayer(player, handle, code);
}

void MlnSdkPInvoke::Mln_Player_OnSuccessCallback(void* player, void* handle)
{
    _Mln_Player_OnSuccessCallback(player, handle);
}

void MlnSdkPInvoke::Mln_Player_OnSuccessCallbackSwigExplicitPlayer(void* player, void* handle)
{
    _Mln_Player_OnSuccessCallbackSwigExplicitPlayer(player, handle);
}

void MlnSdkPInvoke::Mln_Player_RemoveNetwork(void* player, int provider, void* success, void* failure)
{
    _Mln_Player_RemoveNetwork(player, provider, success, failure);
}

void MlnSdkPInvoke::Mln_Player_SetData(void* player, void* data, void* success, void* failure)
{
    _Mln_Player_SetData(player, data, success, failure);
}

void MlnSdkPInvoke::Mln_Player_director_connect(void* player, MlnPlayerFailureEntry failure, MlnPlayerSuccessEntry success)
{
    _Mln_Player_director_connect(player, failure, success);
}

void MlnSdkPInvoke::Mln_PrivacyWeb_OpenCustom_0(void* session, MlnSdkText locale, MlnSdkText url)
{
    _Mln_PrivacyWeb_OpenCustom_0(session, locale.data, url.data);
}

void MlnSdkPInvoke::Mln_PrivacyWeb_OpenCustom_1(void* session, MlnSdkText locale, MlnSdkText url, void* params)
{
    _Mln_PrivacyWeb_OpenCustom_1(session, locale.data, url.data, params);
}

void MlnSdkPInvoke::Mln_PrivacyWeb_Open_0(void* session, MlnSdkText locale)
{
    _Mln_PrivacyWeb_Open_0(session, locale.data);
}

void MlnSdkPInvoke::Mln_PrivacyWeb_Open_1(void* session, MlnSdkText locale, void* params)
{
    _Mln_PrivacyWeb_Open_1(session, locale.data, params);
}

void MlnSdkPInvoke::Mln_PurchasedConsumables_Add(void* list, void* value)
{
    _Mln_PurchasedConsumables_Add(list, value);
}

void MlnSdkPInvoke::Mln_PurchasedConsumables_AddRange(void* list, void* values)
{
    _Mln_PurchasedConsumables_AddRange(list, values);
}

void MlnSdkPInvoke::Mln_PurchasedConsumables_Clear(void* list)
{
    _Mln_PurchasedConsumables_Clear(list);
}

void* MlnSdkPInvoke::Mln_PurchasedConsumables_GetRange(void* list, int index, int count)
{
    void* const stubResult = _Mln_PurchasedConsumables_GetRange(list, index, count);
    return stubResult;
}

void MlnSdkPInvoke::Mln_PurchasedConsumables_Insert(void* list, int index, void* value)
{
    _Mln_PurchasedConsumables_Insert(list, index, value);
}

void MlnSdkPInvoke::Mln_PurchasedConsumables_InsertRange(void* list, int index, void* values)
{
    _Mln_PurchasedConsumables_InsertRange(list, index, values);
}

void MlnSdkPInvoke::Mln_PurchasedConsumables_RemoveAt(void* list, int index)
{
    _Mln_PurchasedConsumables_RemoveAt(list, index);
}

void MlnSdkPInvoke::Mln_PurchasedConsumables_RemoveRange(void* list, int index, int count)
{
    _Mln_PurchasedConsumables_RemoveRange(list, index, count);
}

void* MlnSdkPInvoke::Mln_PurchasedConsumables_Repeat(void* value, int count)
{
    void* const stubResult = _Mln_PurchasedConsumables_Repeat(value, count);
    return stubResult;
}

void MlnSdkPInvoke::Mln_PurchasedConsumables_Reverse_0(void* list)
{
    _Mln_PurchasedConsumables_Reverse_0(list);
}

void MlnSdkPInvoke::Mln_PurchasedConsumables_Reverse_1(void* list, int index, int count)
{
    _Mln_PurchasedConsumables_Reverse_1(list, index, count);
}

void MlnSdkPInvoke::Mln_PurchasedConsumables_SetRange(void* list, int index, void* values)
{
    _Mln_PurchasedConsumables_SetRange(list, index, values);
}

unsigned int MlnSdkPInvoke::Mln_PurchasedConsumables_capacity(void* list)
{
    unsigned int const stubResult = _Mln_PurchasedConsumables_capacity(list);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_PurchasedConsumables_getitem(void* list, int index)
{
    void* const stubResult = _Mln_PurchasedConsumables_getitem(list, index);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_PurchasedConsumables_getitemcopy(void* list, int index)
{
    void* const stubResult = _Mln_PurchasedConsumables_getitemcopy(list, index);
    return stubResult;
}

void MlnSdkPInvoke::Mln_PurchasedConsumables_reserve(void* list, unsigned int count)
{
    _Mln_PurchasedConsumables_reserve(list, count);
}

void MlnSdkPInvoke::Mln_PurchasedConsumables_setitem(void* list, int index, void* value)
{
    _Mln_PurchasedConsumables_setitem(list, index, value);
}

unsigned int MlnSdkPInvoke::Mln_PurchasedConsumables_size(void* list)
{
    unsigned int const stubResult = _Mln_PurchasedConsumables_size(list);
    return stubResult;
}

void MlnSdkPInvoke::Mln_PurchasedNonConsumables_Add(void* list, void* value)
{
    _Mln_PurchasedNonConsumables_Add(list, value);
}

void MlnSdkPInvoke::Mln_PurchasedNonConsumables_AddRange(void* list, void* values)
{
    _Mln_PurchasedNonConsumables_AddRange(list, values);
}

void MlnSdkPInvoke::Mln_PurchasedNonConsumables_Clear(void* list)
{
    _Mln_PurchasedNonConsumables_Clear(list);
}

void* MlnSdkPInvoke::Mln_PurchasedNonConsumables_GetRange(void* list, int index, int count)
{
    void* const stubResult = _Mln_PurchasedNonConsumables_GetRange(list, index, count);
    return stubResult;
}

void MlnSdkPInvoke::Mln_PurchasedNonConsumables_Insert(void* list, int index, void* value)
{
    _Mln_PurchasedNonConsumables_Insert(list, index, value);
}

void MlnSdkPInvoke::Mln_PurchasedNonConsumables_InsertRange(void* list, int index, void* values)
{
    _Mln_PurchasedNonConsumables_InsertRange(list, index, values);
}

void MlnSdkPInvoke::Mln_PurchasedNonConsumables_RemoveAt(void* list, int index)
{
    _Mln_PurchasedNonConsumables_RemoveAt(list, index);
}

void MlnSdkPInvoke::Mln_PurchasedNonConsumables_RemoveRange(void* list, int index, int count)
{
    _Mln_PurchasedNonConsumables_RemoveRange(list, index, count);
}

void* MlnSdkPInvoke::Mln_PurchasedNonConsumables_Repeat(void* value, int count)
{
    void* const stubResult = _Mln_PurchasedNonConsumables_Repeat(value, count);
    return stubResult;
}

void MlnSdkPInvoke::Mln_PurchasedNonConsumables_Reverse_0(void* list)
{
    _Mln_PurchasedNonConsumables_Reverse_0(list);
}

void MlnSdkPInvoke::Mln_PurchasedNonConsumables_Reverse_1(void* list, int index, int count)
{
    _Mln_PurchasedNonConsumables_Reverse_1(list, index, count);
}

void MlnSdkPInvoke::Mln_PurchasedNonConsumables_SetRange(void* list, int index, void* values)
{
    _Mln_PurchasedNonConsumables_SetRange(list, index, values);
}

unsigned int MlnSdkPInvoke::Mln_PurchasedNonConsumables_capacity(void* list)
{
    unsigned int const stubResult = _Mln_PurchasedNonConsumables_capacity(list);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_PurchasedNonConsumables_getitem(void* list, int index)
{
    void* const stubResult = _Mln_PurchasedNonConsumables_getitem(list, index);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_PurchasedNonConsumables_getitemcopy(void* list, int index)
{
    void* const stubResult = _Mln_PurchasedNonConsumables_getitemcopy(list, index);
    return stubResult;
}

void MlnSdkPInvoke::Mln_PurchasedNonConsumables_reserve(void* list, unsigned int count)
{
    _Mln_PurchasedNonConsumables_reserve(list, count);
}

void MlnSdkPInvoke::Mln_PurchasedNonConsumables_setitem(void* list, int index, void* value)
{
    _Mln_PurchasedNonConsumables_setitem(list, index, value);
}

unsigned int MlnSdkPInvoke::Mln_PurchasedNonConsumables_size(void* list)
{
    unsigned int const stubResult = _Mln_PurchasedNonConsumables_size(list);
    return stubResult;
}

void MlnSdkPInvoke::Mln_PurchasedSubscriptions_Add(void* list, void* value)
{
    _Mln_PurchasedSubscriptions_Add(list, value);
}

void MlnSdkPInvoke::Mln_PurchasedSubscriptions_AddRange(void* list, void* values)
{
    _Mln_PurchasedSubscriptions_AddRange(list, values);
}

void MlnSdkPInvoke::Mln_PurchasedSubscriptions_Clear(void* list)
{
    _Mln_PurchasedSubscriptions_Clear(list);
}

void* MlnSdkPInvoke::Mln_PurchasedSubscriptions_GetRange(void* list, int index, int count)
{
    void* const stubResult = _Mln_PurchasedSubscriptions_GetRange(list, index, count);
    return stubResult;
}

void MlnSdkPInvoke::Mln_PurchasedSubscriptions_Insert(void* list, int index, void* value)
{
    _Mln_PurchasedSubscriptions_Insert(list, index, value);
}

void MlnSdkPInvoke::Mln_PurchasedSubscriptions_InsertRange(void* list, int index, void* values)
{
    _Mln_PurchasedSubscriptions_InsertRange(list, index, values);
}

void MlnSdkPInvoke::Mln_PurchasedSubscriptions_RemoveAt(void* list, int index)
{
    _Mln_PurchasedSubscriptions_RemoveAt(list, index);
}

void MlnSdkPInvoke::Mln_PurchasedSubscriptions_RemoveRange(void* list, int index, int count)
{
    _Mln_PurchasedSubscriptions_RemoveRange(list, index, count);
}

void* MlnSdkPInvoke::Mln_PurchasedSubscriptions_Repeat(void* value, int count)
{
    void* const stubResult = _Mln_PurchasedSubscriptions_Repeat(value, count);
    return stubResult;
}

void MlnSdkPInvoke::Mln_PurchasedSubscriptions_Reverse_0(void* list)
{
    _Mln_PurchasedSubscriptions_Reverse_0(list);
}

void MlnSdkPInvoke::Mln_PurchasedSubscriptions_Reverse_1(void* list, int index, int count)
{
    _Mln_PurchasedSubscriptions_Reverse_1(list, index, count);
}

void MlnSdkPInvoke::Mln_PurchasedSubscriptions_SetRange(void* list, int index, void* values)
{
    _Mln_PurchasedSubscriptions_SetRange(list, index, values);
}

unsigned int MlnSdkPInvoke::Mln_PurchasedSubscriptions_capacity(void* list)
{
    unsigned int const stubResult = _Mln_PurchasedSubscriptions_capacity(list);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_PurchasedSubscriptions_getitem(void* list, int index)
{
    void* const stubResult = _Mln_PurchasedSubscriptions_getitem(list, index);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_PurchasedSubscriptions_getitemcopy(void* list, int index)
{
    void* const stubResult = _Mln_PurchasedSubscriptions_getitemcopy(list, index);
    return stubResult;
}

void MlnSdkPInvoke::Mln_PurchasedSubscriptions_reserve(void* list, unsigned int count)
{
    _Mln_PurchasedSubscriptions_reserve(list, count);
}

void MlnSdkPInvoke::Mln_PurchasedSubscriptions_setitem(void* list, int index, void* value)
{
    _Mln_PurchasedSubscriptions_setitem(list, index, value);
}

unsigned int MlnSdkPInvoke::Mln_PurchasedSubscriptions_size(void* list)
{
    unsigned int const stubResult = _Mln_PurchasedSubscriptions_size(list);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_PushNotifications_GetDeviceToken(void* push)
{
    std::string stubResult = TakeText(_Mln_PushNotifications_GetDeviceToken(push));
    return stubResult;
}

void MlnSdkPInvoke::Mln_PushNotifications_NotificationClicked(void* push, MlnSdkText campaignId, void* success, void* error)
{
    _Mln_PushNotifications_NotificationClicked(push, campaignId.data, success, error);
}

void MlnSdkPInvoke::Mln_PushNotifications_OnErrorCallback(void* push, void* handle, int code, MlnSdkText message)
{
    _Mln_PushNotifications_OnErrorCallback(push, handle, code, message.data);
}

void MlnSdkPInvoke::Mln_PushNotifications_OnErrorCallbackSwigExplicitPushNotifications(void* push, void* handle, int code, MlnSdkText message)
{
    _Mln_PushNotifications_OnErrorCallbackSwigExplicitPushNotifications(push, handle, code, message.data);
}

void MlnSdkPInvoke::Mln_PushNotifications_OnSuccessCallback(void* push, void* handle)
{
    _Mln_PushNotifications_OnSuccessCallback(push, handle);
}

void MlnSdkPInvoke::Mln_PushNotifications_OnSuccessCallbackSwigExplicitPushNotifications(void* push, void* handle)
{
    _Mln_PushNotifications_OnSuccessCallbackSwigExplicitPushNotifications(push, handle);
}

void MlnSdkPInvoke::Mln_PushNotifications_RegisterDevice(void* push, void* success, void* error)
{
    _Mln_PushNotifications_RegisterDevice(push, success, error);
}

void MlnSdkPInvoke::Mln_PushNotifications_UnregisterDevice(void* push, void* success, void* error)
{
    _Mln_PushNotifications_UnregisterDevice(push, success, error);
}

void MlnSdkPInvoke::Mln_PushNotifications_director_connect(void* push, MlnDoneEntry success, MlnCodeTextEntry error)
{
    _Mln_PushNotifications_director_connect(push, success, error);
}

void MlnSdkPInvoke::Mln_RemoveSessionRefreshToken()
{
    _Mln_RemoveSessionRefreshToken();
}

void* MlnSdkPInvoke::Mln_SdkVersion_get()
{
    void* const stubResult = _Mln_SdkVersion_get();
    return stubResult;
}

void MlnSdkPInvoke::Mln_Session_Attach(void* session, void* tokenRequest, void* failure)
{
    _Mln_Session_Attach(session, tokenRequest, failure);
}

void MlnSdkPInvoke::Mln_Session_FindPlayers(void* session, int idType, void* ids, void* success, void* failure)
{
    _Mln_Session_FindPlayers(session, idType, ids, success, failure);
}

void* MlnSdkPInvoke::Mln_Session_GetAccessToken(void* session)
{
    void* const stubResult = _Mln_Session_GetAccessToken(session);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Session_GetAccessTokenString(void* session)
{
    std::string stubResult = TakeText(_Mln_Session_GetAccessTokenString(session));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Session_GetAccountId(void* session)
{
    std::string stubResult = TakeText(_Mln_Session_GetAccountId(session));
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Session_GetCurrentPlayer(void* session)
{
    void* const stubResult = _Mln_Session_GetCurrentPlayer(session);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Session_GetEncodedAppEnv(void* session)
{
    std::string stubResult = TakeText(_Mln_Session_GetEncodedAppEnv(session));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Session_GetEnvironment(void* parameters)
{
    std::string stubResult = TakeText(_Mln_Session_GetEnvironment(parameters));
    return stubResult;
}

void* MlnSdkPInvoke::Mln_Session_GetParams(void* session)
{
    void* const stubResult = _Mln_Session_GetParams(session);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Session_GetRefreshToken(void* session)
{
    std::string stubResult = TakeText(_Mln_Session_GetRefreshToken(session));
    return stubResult;
}

unsigned long long MlnSdkPInvoke::Mln_Session_GetSessionId(void* session)
{
    unsigned long long const stubResult = _Mln_Session_GetSessionId(session);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Session_GetSharedAccountId(void* session)
{
    std::string stubResult = TakeText(_Mln_Session_GetSharedAccountId(session));
    return stubResult;
}

bool MlnSdkPInvoke::Mln_Session_HasRestorableSession()
{
    const bool stubResult = _Mln_Session_HasRestorableSession() != 0;
    return stubResult;
}

void MlnSdkPInvoke::Mln_Session_Login(void* session, void* credentials, void* success, void* failure)
{
    _Mln_Session_Login(session, credentials, success, failure);
}

std::string MlnSdkPInvoke::Mln_Session_OnAttachedTokenUpdateRequestedCallback(void* session, void* handle)
{
    std::string stubResult = TakeText(_Mln_Session_OnAttachedTokenUpdateRequestedCallback(session, handle));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Session_OnAttachedTokenUpdateRequestedCallbackSwigExplicitSession(void* session, void* handle)
{
    std::string stubResult = TakeText(_Mln_Session_OnAttachedTokenUpdateRequestedCallbackSwigExplicitSession(session, handle));
    return stubResult;
}

void MlnSdkPInvoke::Mln_Session_OnFailureCallback(void* session, void* handle, int code)
{
    _Mln_Session_OnFailureCallback(session, handle, code);
}

void MlnSdkPInvoke::Mln_Session_OnFailureCallbackSwigExplicitSession(void* session, void* handle, int code)
{
    _Mln_Session_OnFailureCallbackSwigExplicitSession(session, handle, code);
}

void MlnSdkPInvoke::Mln_Session_OnFindPlayersSuccessCallback(void* session, void* handle, void* players)
{
    _Mln_Session_OnFindPlayersSuccessCallback(session, handle, players);
}

void MlnSdkPInvoke::Mln_Session_OnFindPlayersSuccessCallbackSwigExplicitSession(void* session, void* handle, void* players)
{
    _Mln_Session_OnFindPlayersSuccessCallbackSwigExplicitSession(session, handle, players);
}

void MlnSdkPInvoke::Mln_Session_OnNewSessionSuccessCallback(void* session, void* handle)
{
    _Mln_Session_OnNewSessionSuccessCallback(session, handle);
}

void MlnSdkPInvoke::Mln_Session_OnNewSessionSuccessCallbackSwigExplicitSession(void* session, void* handle)
{
    _Mln_Session_OnNewSessionSuccessCallbackSwigExplicitSession(session, handle);
}

void MlnSdkPInvoke::Mln_Session_OnUpdateAccessTokenCallback(void* session, void* handle, void* token)
{
    _Mln_Session_OnUpdateAccessTokenCallback(session, handle, token);
}

void MlnSdkPInvoke::Mln_Session_OnUpdateAccessTokenCallbackSwigExplicitSession(void* session, void* handle, void* token)
{
    _Mln_Session_OnUpdateAccessTokenCallbackSwigExplicitSession(session, handle, token);
}

void MlnSdkPInvoke::Mln_Session_RegisterPlayer(void* session, void* success, void* failure)
{
    _Mln_Session_RegisterPlayer(session, success, failure);
}

void MlnSdkPInvoke::Mln_Session_Restore_0(void* session, void* success, void* failure)
{
    _Mln_Session_Restore_0(session, success, failure);
}

void MlnSdkPInvoke::Mln_Session_Restore_1(void* session, MlnSdkText refreshToken, void* success, void* failure)
{
    _Mln_Session_Restore_1(session, refreshToken.data, success, failure);
}

void* MlnSdkPInvoke::Mln_Session_Upcast(void* session)
{
    void* const stubResult = _Mln_Session_Upcast(session);
    return stubResult;
}

void MlnSdkPInvoke::Mln_Session_UpdateAccessToken_0(void* session, void* success, void* failure)
{
    _Mln_Session_UpdateAccessToken_0(session, success, failure);
}

void MlnSdkPInvoke::Mln_Session_UpdateAccessToken_1(void* session)
{
    _Mln_Session_UpdateAccessToken_1(session);
}

void MlnSdkPInvoke::Mln_Session_director_connect(void* session, MlnSessionFailureEntry failure, MlnSessionPlayersEntry findPlayersSuccess, MlnSessionSuccessEntry newSessionSuccess, MlnSessionAccessTokenEntry updateAccessToken, MlnSessionTokenRequestEntry attachedTokenUpdateRequested)
{
    _Mln_Session_director_connect(session, failure, findPlayersSuccess, newSessionSuccess, updateAccessToken, attachedTokenUpdateRequested);
}

int MlnSdkPInvoke::Mln_SignetSdkHotfix_get()
{
    int const stubResult = _Mln_SignetSdkHotfix_get();
    return stubResult;
}

int MlnSdkPInvoke::Mln_SignetSdkMajor_get()
{
    int const stubResult = _Mln_SignetSdkMajor_get();
    return stubResult;
}

int MlnSdkPInvoke::Mln_SignetSdkMinor_get()
{
    int const stubResult = _Mln_SignetSdkMinor_get();
    return stubResult;
}

int MlnSdkPInvoke::Mln_SignetSdkRevision_get()
{
    int const stubResult = _Mln_SignetSdkRevision_get();
    return stubResult;
}

int MlnSdkPInvoke::Mln_SignetSdkVersion_get()
{
    int const stubResult = _Mln_SignetSdkVersion_get();
    return stubResult;
}

void MlnSdkPInvoke::Mln_Storage_Get_0(void* storage, MlnSdkText key, void* get, void* getError)
{
    _Mln_Storage_Get_0(storage, key.data, get, getError);
}

void MlnSdkPInvoke::Mln_Storage_Get_1(void* storage, void* accountIds, MlnSdkText key, void* accountValues, void* getError)
{
    _Mln_Storage_Get_1(storage, accountIds, key.data, accountValues, getError);
}

void MlnSdkPInvoke::Mln_Storage_OnDataByAccountIdGetCallback(void* storage, void* handle, MlnSdkText key, void* values)
{
    _Mln_Storage_OnDataByAccountIdGetCallback(storage, handle, key.data, values);
}

void MlnSdkPInvoke::Mln_Storage_OnDataByAccountIdGetCallbackSwigExplicitStorage(void* storage, void* handle, MlnSdkText key, void* values)
{
    _Mln_Storage_OnDataByAccountIdGetCallbackSwigExplicitStorage(storage, handle, key.data, values);
}

void MlnSdkPInvoke::Mln_Storage_OnDataGetCallback(void* storage, void* handle, MlnSdkText key, MlnSdkText value)
{
    _Mln_Storage_OnDataGetCallback(storage, handle, key.data, value.data);
}

void MlnSdkPInvoke::Mln_Storage_OnDataGetCallbackSwigExplicitStorage(void* storage, void* handle, MlnSdkText key, MlnSdkText value)
{
    _Mln_Storage_OnDataGetCallbackSwigExplicitStorage(storage, handle, key.data, value.data);
}

void MlnSdkPInvoke::Mln_Storage_OnDataGetErrorCallback(void* storage, void* handle, MlnSdkText key, int code)
{
    _Mln_Storage_OnDataGetErrorCallback(storage, handle, key.data, code);
}

void MlnSdkPInvoke::Mln_Storage_OnDataGetErrorCallbackSwigExplicitStorage(void* storage, void* handle, MlnSdkText key, int code)
{
    _Mln_Storage_OnDataGetErrorCallbackSwigExplicitStorage(storage, handle, key.data, code);
}

void MlnSdkPInvoke::Mln_Storage_OnDataSetCallback(void* storage, void* handle, MlnSdkText key)
{
    _Mln_Storage_OnDataSetCallback(storage, handle, key.data);
}

void MlnSdkPInvoke::Mln_Storage_OnDataSetCallbackSwigExplicitStorage(void* storage, void* handle, MlnSdkText key)
{
    _Mln_Storage_OnDataSetCallbackSwigExplicitStorage(storage, handle, key.data);
}

std::string MlnSdkPInvoke::Mln_Storage_OnDataSetConflictCallback(void* storage, void* handle, MlnSdkText key, MlnSdkText localValue, MlnSdkText serverValue)
{
    std::string stubResult = TakeText(_Mln_Storage_OnDataSetConflictCallback(storage, handle, key.data, localValue.data, serverValue.data));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Storage_OnDataSetConflictCallbackSwigExplicitStorage(void* storage, void* handle, MlnSdkText key, MlnSdkText localValue, MlnSdkText serverValue)
{
    std::string stubResult = TakeText(_Mln_Storage_OnDataSetConflictCallbackSwigExplicitStorage(storage, handle, key.data, localValue.data, serverValue.data));
    return stubResult;
}

void MlnSdkPInvoke::Mln_Storage_OnDataSetFailedCallback(void* storage, void* handle, MlnSdkText key, int code)
{
    _Mln_Storage_OnDataSetFailedCallback(storage, handle, key.data, code);
}

void MlnSdkPInvoke::Mln_Storage_OnDataSetFailedCallbackSwigExplicitStorage(void* storage, void* handle, MlnSdkText key, int code)
{
    _Mln_Storage_OnDataSetFailedCallbackSwigExplicitStorage(storage, handle, key.data, code);
}

void MlnSdkPInvoke::Mln_Storage_Set_0(void* storage, MlnSdkText key, MlnSdkText value, void* set, void* setFailed, void* conflict, int mode)
{
    _Mln_Storage_Set_0(storage, key.data, value.data, set, setFailed, conflict, mode);
}

void MlnSdkPInvoke::Mln_Storage_Set_1(void* storage, MlnSdkText key, MlnSdkText value, void* set, void* setFailed, void* conflict)
{
    _Mln_Storage_Set_1(storage, key.data, value.data, set, setFailed, conflict);
}

void MlnSdkPInvoke::Mln_Storage_director_connect(void* storage, MlnStorageKeyCodeEntry getError, MlnStorageAccountValuesEntry accountValues, MlnStorageConflictEntry conflict, MlnStorageGetEntry get, MlnStorageSetEntry set, MlnStorageKeyCodeEntry setFailed)
{
    _Mln_Storage_director_connect(storage, getError, accountValues, conflict, get, set, setFailed);
}

void MlnSdkPInvoke::Mln_StringDict_Add(void* map, MlnSdkText key, MlnSdkText value)
{
    _Mln_StringDict_Add(map, key.data, value.data);
}

void MlnSdkPInvoke::Mln_StringDict_Clear(void* map)
{
    _Mln_StringDict_Clear(map);
}

bool MlnSdkPInvoke::Mln_StringDict_ContainsKey(void* map, MlnSdkText key)
{
    const bool stubResult = _Mln_StringDict_ContainsKey(map, key.data) != 0;
    return stubResult;
}

bool MlnSdkPInvoke::Mln_StringDict_Remove(void* map, MlnSdkText key)
{
    const bool stubResult = _Mln_StringDict_Remove(map, key.data) != 0;
    return stubResult;
}

void* MlnSdkPInvoke::Mln_StringDict_create_iterator_begin(void* map)
{
    void* const stubResult = _Mln_StringDict_create_iterator_begin(map);
    return stubResult;
}

void MlnSdkPInvoke::Mln_StringDict_destroy_iterator(void* map, void* iterator)
{
    _Mln_StringDict_destroy_iterator(map, iterator);
}

bool MlnSdkPInvoke::Mln_StringDict_empty(void* map)
{
    const bool stubResult = _Mln_StringDict_empty(map) != 0;
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_StringDict_get_next_key(void* map, void* iterator)
{
    std::string stubResult = TakeText(_Mln_StringDict_get_next_key(map, iterator));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_StringDict_getitem(void* map, MlnSdkText key)
{
    std::string stubResult = TakeText(_Mln_StringDict_getitem(map, key.data));
    return stubResult;
}

void MlnSdkPInvoke::Mln_StringDict_setitem(void* map, MlnSdkText key, MlnSdkText value)
{
    _Mln_StringDict_setitem(map, key.data, value.data);
}

unsigned int MlnSdkPInvoke::Mln_StringDict_size(void* map)
{
    unsigned int const stubResult = _Mln_StringDict_size(map);
    return stubResult;
}

void MlnSdkPInvoke::Mln_StringList_Add(void* list, MlnSdkText value)
{
    _Mln_StringList_Add(list, value.data);
}

void MlnSdkPInvoke::Mln_StringList_AddRange(void* list, void* values)
{
    _Mln_StringList_AddRange(list, values);
}

void MlnSdkPInvoke::Mln_StringList_Clear(void* list)
{
    _Mln_StringList_Clear(list);
}

bool MlnSdkPInvoke::Mln_StringList_Contains(void* list, MlnSdkText value)
{
    const bool stubResult = _Mln_StringList_Contains(list, value.data) != 0;
    return stubResult;
}

void* MlnSdkPInvoke::Mln_StringList_GetRange(void* list, int index, int count)
{
    void* const stubResult = _Mln_StringList_GetRange(list, index, count);
    return stubResult;
}

int MlnSdkPInvoke::Mln_StringList_IndexOf(void* list, MlnSdkText value)
{
    int const stubResult = _Mln_StringList_IndexOf(list, value.data);
    return stubResult;
}

void MlnSdkPInvoke::Mln_StringList_Insert(void* list, int index, MlnSdkText value)
{
    _Mln_StringList_Insert(list, index, value.data);
}

void MlnSdkPInvoke::Mln_StringList_InsertRange(void* list, int index, void* values)
{
    _Mln_StringList_InsertRange(list, index, values);
}

int MlnSdkPInvoke::Mln_StringList_LastIndexOf(void* list, MlnSdkText value)
{
    int const stubResult = _Mln_StringList_LastIndexOf(list, value.data);
    return stubResult;
}

bool MlnSdkPInvoke::Mln_StringList_Remove(void* list, MlnSdkText value)
{
    const bool stubResult = _Mln_StringList_Remove(list, value.data) != 0;
    return stubResult;
}

void MlnSdkPInvoke::Mln_StringList_RemoveAt(void* list, int index)
{
    _Mln_StringList_RemoveAt(list, index);
}

void MlnSdkPInvoke::Mln_StringList_RemoveRange(void* list, int index, int count)
{
    _Mln_StringList_RemoveRange(list, index, count);
}

void* MlnSdkPInvoke::Mln_StringList_Repeat(MlnSdkText value, int count)
{
    void* const stubResult = _Mln_StringList_Repeat(value.data, count);
    return stubResult;
}

void MlnSdkPInvoke::Mln_StringList_Reverse_0(void* list)
{
    _Mln_StringList_Reverse_0(list);
}

void MlnSdkPInvoke::Mln_StringList_Reverse_1(void* list, int index, int count)
{
    _Mln_StringList_Reverse_1(list, index, count);
}

void MlnSdkPInvoke::Mln_StringList_SetRange(void* list, int index, void* values)
{
    _Mln_StringList_SetRange(list, index, values);
}

unsigned int MlnSdkPInvoke::Mln_StringList_capacity(void* list)
{
    unsigned int const stubResult = _Mln_StringList_capacity(list);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_StringList_getitem(void* list, int index)
{
    std::string stubResult = TakeText(_Mln_StringList_getitem(list, index));
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_StringList_getitemcopy(void* list, int index)
{
    std::string stubResult = TakeText(_Mln_StringList_getitemcopy(list, index));
    return stubResult;
}

void MlnSdkPInvoke::Mln_StringList_reserve(void* list, unsigned int count)
{
    _Mln_StringList_reserve(list, count);
}

void MlnSdkPInvoke::Mln_StringList_setitem(void* list, int index, MlnSdkText value)
{
    _Mln_StringList_setitem(list, index, value.data);
}

unsigned int MlnSdkPInvoke::Mln_StringList_size(void* list)
{
    unsigned int const stubResult = _Mln_StringList_size(list);
    return stubResult;
}

void MlnSdkPInvoke::Mln_SubscriptionPeriods_Add(void* list, void* value)
{
    _Mln_SubscriptionPeriods_Add(list, value);
}

void MlnSdkPInvoke::Mln_SubscriptionPeriods_AddRange(void* list, void* values)
{
    _Mln_SubscriptionPeriods_AddRange(list, values);
}

void MlnSdkPInvoke::Mln_SubscriptionPeriods_Clear(void* list)
{
    _Mln_SubscriptionPeriods_Clear(list);
}

void* MlnSdkPInvoke::Mln_SubscriptionPeriods_GetRange(void* list, int index, int count)
{
    void* const stubResult = _Mln_SubscriptionPeriods_GetRange(list, index, count);
    return stubResult;
}

void MlnSdkPInvoke::Mln_SubscriptionPeriods_Insert(void* list, int index, void* value)
{
    _Mln_SubscriptionPeriods_Insert(list, index, value);
}

void MlnSdkPInvoke::Mln_SubscriptionPeriods_InsertRange(void* list, int index, void* values)
{
    _Mln_SubscriptionPeriods_InsertRange(list, index, values);
}

void MlnSdkPInvoke::Mln_SubscriptionPeriods_RemoveAt(void* list, int index)
{
    _Mln_SubscriptionPeriods_RemoveAt(list, index);
}

void MlnSdkPInvoke::Mln_SubscriptionPeriods_RemoveRange(void* list, int index, int count)
{
    _Mln_SubscriptionPeriods_RemoveRange(list, index, count);
}

void* MlnSdkPInvoke::Mln_SubscriptionPeriods_Repeat(void* value, int count)
{
    void* const stubResult = _Mln_SubscriptionPeriods_Repeat(value, count);
    return stubResult;
}

void MlnSdkPInvoke::Mln_SubscriptionPeriods_Reverse_0(void* list)
{
    _Mln_SubscriptionPeriods_Reverse_0(list);
}

void MlnSdkPInvoke::Mln_SubscriptionPeriods_Reverse_1(void* list, int index, int count)
{
    _Mln_SubscriptionPeriods_Reverse_1(list, index, count);
}

void MlnSdkPInvoke::Mln_SubscriptionPeriods_SetRange(void* list, int index, void* values)
{
    _Mln_SubscriptionPeriods_SetRange(list, index, values);
}

unsigned int MlnSdkPInvoke::Mln_SubscriptionPeriods_capacity(void* list)
{
    unsigned int const stubResult = _Mln_SubscriptionPeriods_capacity(list);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_SubscriptionPeriods_getitem(void* list, int index)
{
    void* const stubResult = _Mln_SubscriptionPeriods_getitem(list, index);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_SubscriptionPeriods_getitemcopy(void* list, int index)
{
    void* const stubResult = _Mln_SubscriptionPeriods_getitemcopy(list, index);
    return stubResult;
}

void MlnSdkPInvoke::Mln_SubscriptionPeriods_reserve(void* list, unsigned int count)
{
    _Mln_SubscriptionPeriods_reserve(list, count);
}

void MlnSdkPInvoke::Mln_SubscriptionPeriods_setitem(void* list, int index, void* value)
{
    _Mln_SubscriptionPeriods_setitem(list, index, value);
}

unsigned int MlnSdkPInvoke::Mln_SubscriptionPeriods_size(void* list)
{
    unsigned int const stubResult = _Mln_SubscriptionPeriods_size(list);
    return stubResult;
}

void MlnSdkPInvoke::Mln_Summary_OnErrorCallback(void* summary, void* handle, int code, MlnSdkText message)
{
    _Mln_Summary_OnErrorCallback(summary, handle, code, message.data);
}

void MlnSdkPInvoke::Mln_Summary_OnErrorCallbackSwigExplicitSummary(void* summary, void* handle, int code, MlnSdkText message)
{
    _Mln_Summary_OnErrorCallbackSwigExplicitSummary(summary, handle, code, message.data);
}

void MlnSdkPInvoke::Mln_Summary_OnSuccessCallback(void* summary, void* handle, void* response)
{
    _Mln_Summary_OnSuccessCallback(summary, handle, response);
}

void MlnSdkPInvoke::Mln_Summary_OnSuccessCallbackSwigExplicitSummary(void* summary, void* handle, void* response)
{
    _Mln_Summary_OnSuccessCallbackSwigExplicitSummary(summary, handle, response);
}

void MlnSdkPInvoke::Mln_Summary_RequestSummary(void* summary, void* success, void* error)
{
    _Mln_Summary_RequestSummary(summary, success, error);
}

long long MlnSdkPInvoke::Mln_Summary_Response_Completed_get(void* response)
{
    long long const stubResult = _Mln_Summary_Response_Completed_get(response);
    return stubResult;
}

void MlnSdkPInvoke::Mln_Summary_Response_Completed_set(void* response, long long value)
{
    _Mln_Summary_Response_Completed_set(response, value);
}

std::string MlnSdkPInvoke::Mln_Summary_Response_Details_get(void* response)
{
    std::string stubResult = TakeText(_Mln_Summary_Response_Details_get(response));
    return stubResult;
}

void MlnSdkPInvoke::Mln_Summary_Response_Details_set(void* response, MlnSdkText value)
{
    _Mln_Summary_Response_Details_set(response, value.data);
}

long long MlnSdkPInvoke::Mln_Summary_Response_EstimatedCompletion_get(void* response)
{
    long long const stubResult = _Mln_Summary_Response_EstimatedCompletion_get(response);
    return stubResult;
}

void MlnSdkPInvoke::Mln_Summary_Response_EstimatedCompletion_set(void* response, long long value)
{
    _Mln_Summary_Response_EstimatedCompletion_set(response, value);
}

std::string MlnSdkPInvoke::Mln_Summary_Response_Id_get(void* response)
{
    std::string stubResult = TakeText(_Mln_Summary_Response_Id_get(response));
    return stubResult;
}

void MlnSdkPInvoke::Mln_Summary_Response_Id_set(void* response, MlnSdkText value)
{
    _Mln_Summary_Response_Id_set(response, value.data);
}

long long MlnSdkPInvoke::Mln_Summary_Response_Requested_get(void* response)
{
    long long const stubResult = _Mln_Summary_Response_Requested_get(response);
    return stubResult;
}

void MlnSdkPInvoke::Mln_Summary_Response_Requested_set(void* response, long long value)
{
    _Mln_Summary_Response_Requested_set(response, value);
}

int MlnSdkPInvoke::Mln_Summary_Response_State_get(void* response)
{
    int const stubResult = _Mln_Summary_Response_State_get(response);
    return stubResult;
}

void MlnSdkPInvoke::Mln_Summary_Response_State_set(void* response, int value)
{
    _Mln_Summary_Response_State_set(response, value);
}

std::string MlnSdkPInvoke::Mln_Summary_Response_Url_get(void* response)
{
    std::string stubResult = TakeText(_Mln_Summary_Response_Url_get(response));
    return stubResult;
}

void MlnSdkPInvoke::Mln_Summary_Response_Url_set(void* response, MlnSdkText value)
{
    _Mln_Summary_Response_Url_set(response, value.data);
}

void MlnSdkPInvoke::Mln_Summary_director_connect(void* summary, MlnPrivacyRecordEntry success, MlnPrivacyErrorEntry error)
{
    _Mln_Summary_director_connect(summary, success, error);
}

void* MlnSdkPInvoke::Mln_SwigTools_CopySessionSharedPtr(void* holder)
{
    void* const stubResult = _Mln_SwigTools_CopySessionSharedPtr(holder);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_SwigTools_DowncastSessionSharedPtr(void* holder)
{
    void* const stubResult = _Mln_SwigTools_DowncastSessionSharedPtr(holder);
    return stubResult;
}

void MlnSdkPInvoke::Mln_SwigTools_FreeIdentitySharedPtr(void* holder)
{
    _Mln_SwigTools_FreeIdentitySharedPtr(holder);
}

void MlnSdkPInvoke::Mln_SwigTools_FreeSessionSharedPtr(void* holder)
{
    _Mln_SwigTools_FreeSessionSharedPtr(holder);
}

void* MlnSdkPInvoke::Mln_SwigTools_GetIdentitySessionBasePtr(void* holder)
{
    void* const stubResult = _Mln_SwigTools_GetIdentitySessionBasePtr(holder);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_SwigTools_GetSessionPtr(void* holder)
{
    void* const stubResult = _Mln_SwigTools_GetSessionPtr(holder);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_SwigTools_MakeIdentitySharedPtr(void* session)
{
    void* const stubResult = _Mln_SwigTools_MakeIdentitySharedPtr(session);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_SwigTools_MakeSessionSharedPtr(void* session)
{
    void* const stubResult = _Mln_SwigTools_MakeSessionSharedPtr(session);
    return stubResult;
}

int MlnSdkPInvoke::Mln_TosDialog_GetTosState(void* dialog)
{
    int const stubResult = _Mln_TosDialog_GetTosState(dialog);
    return stubResult;
}

void MlnSdkPInvoke::Mln_TosDialog_Initialize(void* dialog, void* success, void* error)
{
    _Mln_TosDialog_Initialize(dialog, success, error);
}

bool MlnSdkPInvoke::Mln_TosDialog_IsSupported()
{
    const bool stubResult = _Mln_TosDialog_IsSupported() != 0;
    return stubResult;
}

void MlnSdkPInvoke::Mln_TosDialog_OnDialogDismissedCallback(void* dialog, void* handle, int state)
{
    _Mln_TosDialog_OnDialogDismissedCallback(dialog, handle, state);
}

void MlnSdkPInvoke::Mln_TosDialog_OnDialogDismissedCallbackSwigExplicitTosDialog(void* dialog, void* handle, int state)
{
    _Mln_TosDialog_OnDialogDismissedCallbackSwigExplicitTosDialog(dialog, handle, state);
}

void MlnSdkPInvoke::Mln_TosDialog_OnErrorCallback(void* dialog, void* handle, int code, MlnSdkText message)
{
    _Mln_TosDialog_OnErrorCallback(dialog, handle, code, message.data);
}

void MlnSdkPInvoke::Mln_TosDialog_OnErrorCallbackSwigExplicitTosDialog(void* dialog, void* handle, int code, MlnSdkText message)
{
    _Mln_TosDialog_OnErrorCallbackSwigExplicitTosDialog(dialog, handle, code, message.data);
}

void MlnSdkPInvoke::Mln_TosDialog_OnInitSuccessCallback(void* dialog, void* handle, int state)
{
    _Mln_TosDialog_OnInitSuccessCallback(dialog, handle, state);
}

void MlnSdkPInvoke::Mln_TosDialog_OnInitSuccessCallbackSwigExplicitTosDialog(void* dialog, void* handle, int state)
{
    _Mln_TosDialog_OnInitSuccessCallbackSwigExplicitTosDialog(dialog, handle, state);
}

void MlnSdkPInvoke::Mln_TosDialog_Show(void* dialog, void* dismissed)
{
    _Mln_TosDialog_Show(dialog, dismissed);
}

std::string MlnSdkPInvoke::Mln_TosDialog_TosConsentIdentifier()
{
    std::string stubResult = TakeText(_Mln_TosDialog_TosConsentIdentifier());
    return stubResult;
}

void MlnSdkPInvoke::Mln_TosDialog_director_connect(void* dialog, MlnPrivacyStateEntry initSuccess, MlnPrivacyStateEntry dismissed, MlnPrivacyErrorEntry error)
{
    _Mln_TosDialog_director_connect(dialog, initSuccess, dismissed, error);
}

void MlnSdkPInvoke::Mln_VariantDict_Add(void* map, MlnSdkText key, void* value)
{
    _Mln_VariantDict_Add(map, key.data, value);
}

void MlnSdkPInvoke::Mln_VariantDict_Clear(void* map)
{
    _Mln_VariantDict_Clear(map);
}

bool MlnSdkPInvoke::Mln_VariantDict_ContainsKey(void* map, MlnSdkText key)
{
    const bool stubResult = _Mln_VariantDict_ContainsKey(map, key.data) != 0;
    return stubResult;
}

bool MlnSdkPInvoke::Mln_VariantDict_Remove(void* map, MlnSdkText key)
{
    const bool stubResult = _Mln_VariantDict_Remove(map, key.data) != 0;
    return stubResult;
}

void* MlnSdkPInvoke::Mln_VariantDict_create_iterator_begin(void* map)
{
    void* const stubResult = _Mln_VariantDict_create_iterator_begin(map);
    return stubResult;
}

void MlnSdkPInvoke::Mln_VariantDict_destroy_iterator(void* map, void* iterator)
{
    _Mln_VariantDict_destroy_iterator(map, iterator);
}

bool MlnSdkPInvoke::Mln_VariantDict_empty(void* map)
{
    const bool stubResult = _Mln_VariantDict_empty(map) != 0;
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_VariantDict_get_next_key(void* map, void* iterator)
{
    std::string stubResult = TakeText(_Mln_VariantDict_get_next_key(map, iterator));
    return stubResult;
}

void* MlnSdkPInvoke::Mln_VariantDict_getitem(void* map, MlnSdkText key)
{
    void* const stubResult = _Mln_VariantDict_getitem(map, key.data);
    return stubResult;
}

void MlnSdkPInvoke::Mln_VariantDict_setitem(void* map, MlnSdkText key, void* value)
{
    _Mln_VariantDict_setitem(map, key.data, value);
}

unsigned int MlnSdkPInvoke::Mln_VariantDict_size(void* map)
{
    unsigned int const stubResult = _Mln_VariantDict_size(map);
    return stubResult;
}

bool MlnSdkPInvoke::Mln_Variant_BoolValue(void* variant)
{
    const bool stubResult = _Mln_Variant_BoolValue(variant) != 0;
    return stubResult;
}

double MlnSdkPInvoke::Mln_Variant_DoubleValue(void* variant)
{
    double const stubResult = _Mln_Variant_DoubleValue(variant);
    return stubResult;
}

int MlnSdkPInvoke::Mln_Variant_GetVariantType(void* variant)
{
    int const stubResult = _Mln_Variant_GetVariantType(variant);
    return stubResult;
}

long long MlnSdkPInvoke::Mln_Variant_IntValue(void* variant)
{
    long long const stubResult = _Mln_Variant_IntValue(variant);
    return stubResult;
}

std::string MlnSdkPInvoke::Mln_Variant_StringValue(void* variant)
{
    std::string stubResult = TakeText(_Mln_Variant_StringValue(variant));
    return stubResult;
}

int MlnSdkPInvoke::Mln_Version_Hotfix_get(void* version)
{
    int const stubResult = _Mln_Version_Hotfix_get(version);
    return stubResult;
}

void MlnSdkPInvoke::Mln_Version_Hotfix_set(void* version, int value)
{
    _Mln_Version_Hotfix_set(version, value);
}

int MlnSdkPInvoke::Mln_Version_Major_get(void* version)
{
    int const stubResult = _Mln_Version_Major_get(version);
    return stubResult;
}

void MlnSdkPInvoke::Mln_Version_Major_set(void* version, int value)
{
    _Mln_Version_Major_set(version, value);
}

int MlnSdkPInvoke::Mln_Version_Minor_get(void* version)
{
    int const stubResult = _Mln_Version_Minor_get(version);
    return stubResult;
}

void MlnSdkPInvoke::Mln_Version_Minor_set(void* version, int value)
{
    _Mln_Version_Minor_set(version, value);
}

int MlnSdkPInvoke::Mln_Version_Revision_get(void* version)
{
    int const stubResult = _Mln_Version_Revision_get(version);
    return stubResult;
}

void MlnSdkPInvoke::Mln_Version_Revision_set(void* version, int value)
{
    _Mln_Version_Revision_set(version, value);
}

std::string MlnSdkPInvoke::Mln_Version_String_get(void* version)
{
    std::string stubResult = TakeText(_Mln_Version_String_get(version));
    return stubResult;
}

void MlnSdkPInvoke::Mln_Version_String_set(void* version, MlnSdkText value)
{
    _Mln_Version_String_set(version, value.data);
}

void MlnSdkPInvoke::Mln_WalletVouchers_Add(void* list, void* value)
{
    _Mln_WalletVouchers_Add(list, value);
}

void MlnSdkPInvoke::Mln_WalletVouchers_AddRange(void* list, void* values)
{
    _Mln_WalletVouchers_AddRange(list, values);
}

void MlnSdkPInvoke::Mln_WalletVouchers_Clear(void* list)
{
    _Mln_WalletVouchers_Clear(list);
}

void* MlnSdkPInvoke::Mln_WalletVouchers_GetRange(void* list, int index, int count)
{
    void* const stubResult = _Mln_WalletVouchers_GetRange(list, index, count);
    return stubResult;
}

void MlnSdkPInvoke::Mln_WalletVouchers_Insert(void* list, int index, void* value)
{
    _Mln_WalletVouchers_Insert(list, index, value);
}

void MlnSdkPInvoke::Mln_WalletVouchers_InsertRange(void* list, int index, void* values)
{
    _Mln_WalletVouchers_InsertRange(list, index, values);
}

void MlnSdkPInvoke::Mln_WalletVouchers_RemoveAt(void* list, int index)
{
    _Mln_WalletVouchers_RemoveAt(list, index);
}

void MlnSdkPInvoke::Mln_WalletVouchers_RemoveRange(void* list, int index, int count)
{
    _Mln_WalletVouchers_RemoveRange(list, index, count);
}

void* MlnSdkPInvoke::Mln_WalletVouchers_Repeat(void* value, int count)
{
    void* const stubResult = _Mln_WalletVouchers_Repeat(value, count);
    return stubResult;
}

void MlnSdkPInvoke::Mln_WalletVouchers_Reverse_0(void* list)
{
    _Mln_WalletVouchers_Reverse_0(list);
}

void MlnSdkPInvoke::Mln_WalletVouchers_Reverse_1(void* list, int index, int count)
{
    _Mln_WalletVouchers_Reverse_1(list, index, count);
}

void MlnSdkPInvoke::Mln_WalletVouchers_SetRange(void* list, int index, void* values)
{
    _Mln_WalletVouchers_SetRange(list, index, values);
}

unsigned int MlnSdkPInvoke::Mln_WalletVouchers_capacity(void* list)
{
    unsigned int const stubResult = _Mln_WalletVouchers_capacity(list);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_WalletVouchers_getitem(void* list, int index)
{
    void* const stubResult = _Mln_WalletVouchers_getitem(list, index);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_WalletVouchers_getitemcopy(void* list, int index)
{
    void* const stubResult = _Mln_WalletVouchers_getitemcopy(list, index);
    return stubResult;
}

void MlnSdkPInvoke::Mln_WalletVouchers_reserve(void* list, unsigned int count)
{
    _Mln_WalletVouchers_reserve(list, count);
}

void MlnSdkPInvoke::Mln_WalletVouchers_setitem(void* list, int index, void* value)
{
    _Mln_WalletVouchers_setitem(list, index, value);
}

unsigned int MlnSdkPInvoke::Mln_WalletVouchers_size(void* list)
{
    unsigned int const stubResult = _Mln_WalletVouchers_size(list);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_ZuvezUdovareNetworkCredentialsBuilder_Create(MlnSdkText email, MlnSdkText password)
{
    void* const stubResult = _Mln_ZuvezUdovareNetworkCredentialsBuilder_Create(email.data, password.data);
    return stubResult;
}

void MlnSdkPInvoke::Mln_delete_AccessToken(void* token)
{
    _Mln_delete_AccessToken(token);
}

void MlnSdkPInvoke::Mln_delete_Ads(void* ads)
{
    _Mln_delete_Ads(ads);
}

void MlnSdkPInvoke::Mln_delete_Analytics(void* analytics)
{
    _Mln_delete_Analytics(analytics);
}

void MlnSdkPInvoke::Mln_delete_AppConfiguration(void* configuration)
{
    _Mln_delete_AppConfiguration(configuration);
}

void MlnSdkPInvoke::Mln_delete_Application(void* application)
{
    _Mln_delete_Application(application);
}

void MlnSdkPInvoke::Mln_delete_Assets(void* assets)
{
    _Mln_delete_Assets(assets);
}

void MlnSdkPInvoke::Mln_delete_AssetsInfoDict(void* map)
{
    _Mln_delete_AssetsInfoDict(map);
}

void MlnSdkPInvoke::Mln_delete_Assets_Info(void* info)
{
    _Mln_delete_Assets_Info(info);
}

void MlnSdkPInvoke::Mln_delete_Attribution(void* attribution)
{
    _Mln_delete_Attribution(attribution);
}

void MlnSdkPInvoke::Mln_delete_AvailableProducts(void* list)
{
    _Mln_delete_AvailableProducts(list);
}

void MlnSdkPInvoke::Mln_delete_Billing(void* billing)
{
    _Mln_delete_Billing(billing);
}

void MlnSdkPInvoke::Mln_delete_Billing_CatalogPrice(void* price)
{
    _Mln_delete_Billing_CatalogPrice(price);
}

void MlnSdkPInvoke::Mln_delete_Billing_Consumable(void* consumable)
{
    _Mln_delete_Billing_Consumable(consumable);
}

void MlnSdkPInvoke::Mln_delete_Billing_Consumable_Item(void* item)
{
    _Mln_delete_Billing_Consumable_Item(item);
}

void MlnSdkPInvoke::Mln_delete_Billing_IntroductoryPrice(void* price)
{
    _Mln_delete_Billing_IntroductoryPrice(price);
}

void MlnSdkPInvoke::Mln_delete_Billing_NonConsumable(void* nonConsumable)
{
    _Mln_delete_Billing_NonConsumable(nonConsumable);
}

void MlnSdkPInvoke::Mln_delete_Billing_Price(void* price)
{
    _Mln_delete_Billing_Price(price);
}

void MlnSdkPInvoke::Mln_delete_Billing_Product(void* product)
{
    _Mln_delete_Billing_Product(product);
}

void MlnSdkPInvoke::Mln_delete_Billing_PurchaseDetails(void* details)
{
    _Mln_delete_Billing_PurchaseDetails(details);
}

void MlnSdkPInvoke::Mln_delete_Billing_PurchaseInfo(void* info)
{
    _Mln_delete_Billing_PurchaseInfo(info);
}

void MlnSdkPInvoke::Mln_delete_Billing_Subscription(void* subscription)
{
    _Mln_delete_Billing_Subscription(subscription);
}

void MlnSdkPInvoke::Mln_delete_Billing_SubscriptionPeriod(void* period)
{
    _Mln_delete_Billing_SubscriptionPeriod(period);
}

void MlnSdkPInvoke::Mln_delete_Billing_Subscription_Period(void* period)
{
    _Mln_delete_Billing_Subscription_Period(period);
}

void MlnSdkPInvoke::Mln_delete_ByteList(void* list)
{
    _Mln_delete_ByteList(list);
}

void MlnSdkPInvoke::Mln_delete_CatalogProducts(void* list)
{
    _Mln_delete_CatalogProducts(list);
}

void MlnSdkPInvoke::Mln_delete_ConsentItems(void* list)
{
    _Mln_delete_ConsentItems(list);
}

void MlnSdkPInvoke::Mln_delete_ConsentSections(void* list)
{
    _Mln_delete_ConsentSections(list);
}

void MlnSdkPInvoke::Mln_delete_Consents(void* consents)
{
    _Mln_delete_Consents(consents);
}

void MlnSdkPInvoke::Mln_delete_Consents_Consent(void* consent)
{
    _Mln_delete_Consents_Consent(consent);
}

void MlnSdkPInvoke::Mln_delete_Consents_Section(void* section)
{
    _Mln_delete_Consents_Section(section);
}

void MlnSdkPInvoke::Mln_delete_ConsumableItems(void* list)
{
    _Mln_delete_ConsumableItems(list);
}

void MlnSdkPInvoke::Mln_delete_DummyNetworkCredentialsBuilder(void* builder)
{
    _Mln_delete_DummyNetworkCredentialsBuilder(builder);
}

void MlnSdkPInvoke::Mln_delete_Eraser(void* eraser)
{
    _Mln_delete_Eraser(eraser);
}

void MlnSdkPInvoke::Mln_delete_Eraser_Erasure(void* erasure)
{
    _Mln_delete_Eraser_Erasure(erasure);
}

void MlnSdkPInvoke::Mln_delete_ErasureDialog(void* dialog)
{
    _Mln_delete_ErasureDialog(dialog);
}

void MlnSdkPInvoke::Mln_delete_FacebookNetworkCredentialsBuilder(void* builder)
{
    _Mln_delete_FacebookNetworkCredentialsBuilder(builder);
}

void MlnSdkPInvoke::Mln_delete_GameCenterNetworkCredentialsBuilder(void* builder)
{
    _Mln_delete_GameCenterNetworkCredentialsBuilder(builder);
}

void MlnSdkPInvoke::Mln_delete_GameLogItems(void* list)
{
    _Mln_delete_GameLogItems(list);
}

void MlnSdkPInvoke::Mln_delete_GameLogs(void* gameLogs)
{
    _Mln_delete_GameLogs(gameLogs);
}

void MlnSdkPInvoke::Mln_delete_GameLogs_Item(void* item)
{
    _Mln_delete_GameLogs_Item(item);
}

void MlnSdkPInvoke::Mln_delete_GoogleNetworkCredentialsBuilder(void* builder)
{
    _Mln_delete_GoogleNetworkCredentialsBuilder(builder);
}

void MlnSdkPInvoke::Mln_delete_IdentitySessionBase(void* session)
{
    _Mln_delete_IdentitySessionBase(session);
}

void MlnSdkPInvoke::Mln_delete_IdentitySessionParameters(void* parameters)
{
    _Mln_delete_IdentitySessionParameters(parameters);
}

void MlnSdkPInvoke::Mln_delete_IdentityToSessionMigration(void* migration)
{
    _Mln_delete_IdentityToSessionMigration(migration);
}

void MlnSdkPInvoke::Mln_delete_ItemsDict(void* map)
{
    _Mln_delete_ItemsDict(map);
}

void MlnSdkPInvoke::Mln_delete_Leaderboard(void* leaderboard)
{
    _Mln_delete_Leaderboard(leaderboard);
}

void MlnSdkPInvoke::Mln_delete_LeaderboardResults(void* list)
{
    _Mln_delete_LeaderboardResults(list);
}

void MlnSdkPInvoke::Mln_delete_LeaderboardScores(void* list)
{
    _Mln_delete_LeaderboardScores(list);
}

void MlnSdkPInvoke::Mln_delete_Leaderboard_Result(void* result)
{
    _Mln_delete_Leaderboard_Result(result);
}

void MlnSdkPInvoke::Mln_delete_Leaderboard_Score(void* score)
{
    _Mln_delete_Leaderboard_Score(score);
}

void MlnSdkPInvoke::Mln_delete_Mailbox(void* mailbox)
{
    _Mln_delete_Mailbox(mailbox);
}

void MlnSdkPInvoke::Mln_delete_Message(void* message)
{
    _Mln_delete_Message(message);
}

void MlnSdkPInvoke::Mln_delete_Messages(void* list)
{
    _Mln_delete_Messages(list);
}

void MlnSdkPInvoke::Mln_delete_Messaging(void* messaging)
{
    _Mln_delete_Messaging(messaging);
}

void MlnSdkPInvoke::Mln_delete_MessagingActorPermissionsDict(void* map)
{
    _Mln_delete_MessagingActorPermissionsDict(map);
}

void MlnSdkPInvoke::Mln_delete_MessagingFetchRequests(void* list)
{
    _Mln_delete_MessagingFetchRequests(list);
}

void MlnSdkPInvoke::Mln_delete_MessagingFetchResponses(void* list)
{
    _Mln_delete_MessagingFetchResponses(list);
}

void MlnSdkPInvoke::Mln_delete_Messaging_ActorHandle(void* actor)
{
    _Mln_delete_Messaging_ActorHandle(actor);
}

void MlnSdkPInvoke::Mln_delete_Messaging_ActorInfo(void* info)
{
    _Mln_delete_Messaging_ActorInfo(info);
}

void MlnSdkPInvoke::Mln_delete_Messaging_ActorPermissions(void* permissions)
{
    _Mln_delete_Messaging_ActorPermissions(permissions);
}

void MlnSdkPInvoke::Mln_delete_Messaging_FetchRequest(void* request)
{
    _Mln_delete_Messaging_FetchRequest(request);
}

void MlnSdkPInvoke::Mln_delete_Messaging_FetchResponse(void* response)
{
    _Mln_delete_Messaging_FetchResponse(response);
}

void MlnSdkPInvoke::Mln_delete_NetworkCredentials(void* credentials)
{
    _Mln_delete_NetworkCredentials(credentials);
}

void MlnSdkPInvoke::Mln_delete_NetworkProviderDict(void* map)
{
    _Mln_delete_NetworkProviderDict(map);
}

void MlnSdkPInvoke::Mln_delete_NetworkTime(void* networkTime)
{
    _Mln_delete_NetworkTime(networkTime);
}

void MlnSdkPInvoke::Mln_delete_OfflineMatchmaker(void* matchmaker)
{
    _Mln_delete_OfflineMatchmaker(matchmaker);
}

void MlnSdkPInvoke::Mln_delete_OtherPlayer(void* player)
{
    _Mln_delete_OtherPlayer(player);
}

void MlnSdkPInvoke::Mln_delete_OtherPlayerData(void* data)
{
    _Mln_delete_OtherPlayerData(data);
}

void MlnSdkPInvoke::Mln_delete_OtherPlayerDict(void* map)
{
    _Mln_delete_OtherPlayerDict(map);
}

void MlnSdkPInvoke::Mln_delete_Payment(void* payment)
{
    _Mln_delete_Payment(payment);
}

void MlnSdkPInvoke::Mln_delete_Payment_Info(void* info)
{
    _Mln_delete_Payment_Info(info);
}

void MlnSdkPInvoke::Mln_delete_Payment_Product(void* product)
{
    _Mln_delete_Payment_Product(product);
}

void MlnSdkPInvoke::Mln_delete_Payment_SubscriptionPeriod(void* period)
{
    _Mln_delete_Payment_SubscriptionPeriod(period);
}

void MlnSdkPInvoke::Mln_delete_Payment_Voucher(void* voucher)
{
    _Mln_delete_Payment_Voucher(voucher);
}

void MlnSdkPInvoke::Mln_delete_Player(void* player)
{
    _Mln_delete_Player(player);
}

void MlnSdkPInvoke::Mln_delete_PlayerData(void* data)
{
    _Mln_delete_PlayerData(data);
}

void MlnSdkPInvoke::Mln_delete_PrivacyWeb(void* web)
{
    _Mln_delete_PrivacyWeb(web);
}

void MlnSdkPInvoke::Mln_delete_PurchasedConsumables(void* list)
{
    _Mln_delete_PurchasedConsumables(list);
}

void MlnSdkPInvoke::Mln_delete_PurchasedNonConsumables(void* list)
{
    _Mln_delete_PurchasedNonConsumables(list);
}

void MlnSdkPInvoke::Mln_delete_PurchasedSubscriptions(void* list)
{
    _Mln_delete_PurchasedSubscriptions(list);
}

void MlnSdkPInvoke::Mln_delete_PushNotifications(void* push)
{
    _Mln_delete_PushNotifications(push);
}

void MlnSdkPInvoke::Mln_delete_Session(void* session)
{
    _Mln_delete_Session(session);
}

void MlnSdkPInvoke::Mln_delete_Storage(void* storage)
{
    _Mln_delete_Storage(storage);
}

void MlnSdkPInvoke::Mln_delete_StringDict(void* map)
{
    _Mln_delete_StringDict(map);
}

void MlnSdkPInvoke::Mln_delete_StringList(void* list)
{
    _Mln_delete_StringList(list);
}

void MlnSdkPInvoke::Mln_delete_SubscriptionPeriods(void* list)
{
    _Mln_delete_SubscriptionPeriods(list);
}

void MlnSdkPInvoke::Mln_delete_Summary(void* summary)
{
    _Mln_delete_Summary(summary);
}

void MlnSdkPInvoke::Mln_delete_Summary_Response(void* response)
{
    _Mln_delete_Summary_Response(response);
}

void MlnSdkPInvoke::Mln_delete_SwigTools(void* tools)
{
    _Mln_delete_SwigTools(tools);
}

void MlnSdkPInvoke::Mln_delete_TosDialog(void* dialog)
{
    _Mln_delete_TosDialog(dialog);
}

void MlnSdkPInvoke::Mln_delete_Variant(void* variant)
{
    _Mln_delete_Variant(variant);
}

void MlnSdkPInvoke::Mln_delete_VariantDict(void* map)
{
    _Mln_delete_VariantDict(map);
}

void MlnSdkPInvoke::Mln_delete_Version(void* version)
{
    _Mln_delete_Version(version);
}

void MlnSdkPInvoke::Mln_delete_WalletVouchers(void* list)
{
    _Mln_delete_WalletVouchers(list);
}

void MlnSdkPInvoke::Mln_delete_ZuvezUdovareNetworkCredentialsBuilder(void* builder)
{
    _Mln_delete_ZuvezUdovareNetworkCredentialsBuilder(builder);
}

void* MlnSdkPInvoke::Mln_new_AccessToken_0(MlnSdkText token, long long expiresAt)
{
    void* const stubResult = _Mln_new_AccessToken_0(token.data, expiresAt);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_AccessToken_1(void* other)
{
    void* const stubResult = _Mln_new_AccessToken_1(other);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Ads(void* session)
{
    void* const stubResult = _Mln_new_Ads(session);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Analytics(void* session)
{
    void* const stubResult = _Mln_new_Analytics(session);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_AppConfiguration(void* session)
{
    void* const stubResult = _Mln_new_AppConfiguration(session);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Application()
{
    void* const stubResult = _Mln_new_Application();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_AssetsInfoDict_0()
{
    void* const stubResult = _Mln_new_AssetsInfoDict_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_AssetsInfoDict_1(void* other)
{
    void* const stubResult = _Mln_new_AssetsInfoDict_1(other);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Assets_0(void* session)
{
    void* const stubResult = _Mln_new_Assets_0(session);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Assets_1(void* session, unsigned int resumeDownloads)
{
    void* const stubResult = _Mln_new_Assets_1(session, resumeDownloads);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Assets_Info()
{
    void* const stubResult = _Mln_new_Assets_Info();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Attribution(void* session)
{
    void* const stubResult = _Mln_new_Attribution(session);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_AvailableProducts_0()
{
    void* const stubResult = _Mln_new_AvailableProducts_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_AvailableProducts_1(void* other)
{
    void* const stubResult = _Mln_new_AvailableProducts_1(other);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_AvailableProducts_2(int capacity)
{
    void* const stubResult = _Mln_new_AvailableProducts_2(capacity);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Billing_0(void* session, int provider, unsigned int migrationRequired)
{
    void* const stubResult = _Mln_new_Billing_0(session, provider, migrationRequired);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Billing_1(void* session, int provider)
{
    void* const stubResult = _Mln_new_Billing_1(session, provider);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Billing_2(void* session)
{
    void* const stubResult = _Mln_new_Billing_2(session);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Billing_CatalogPrice_0()
{
    void* const stubResult = _Mln_new_Billing_CatalogPrice_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Billing_CatalogPrice_1(void* other)
{
    void* const stubResult = _Mln_new_Billing_CatalogPrice_1(other);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Billing_Consumable(void* other)
{
    void* const stubResult = _Mln_new_Billing_Consumable(other);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Billing_Consumable_Item_0()
{
    void* const stubResult = _Mln_new_Billing_Consumable_Item_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Billing_Consumable_Item_1(void* other)
{
    void* const stubResult = _Mln_new_Billing_Consumable_Item_1(other);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Billing_IntroductoryPrice_0()
{
    void* const stubResult = _Mln_new_Billing_IntroductoryPrice_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Billing_IntroductoryPrice_1(void* other)
{
    void* const stubResult = _Mln_new_Billing_IntroductoryPrice_1(other);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Billing_NonConsumable(void* other)
{
    void* const stubResult = _Mln_new_Billing_NonConsumable(other);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Billing_Price_0()
{
    void* const stubResult = _Mln_new_Billing_Price_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Billing_Price_1(void* other)
{
    void* const stubResult = _Mln_new_Billing_Price_1(other);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Billing_Product(void* other)
{
    void* const stubResult = _Mln_new_Billing_Product(other);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Billing_PurchaseDetails_0()
{
    void* const stubResult = _Mln_new_Billing_PurchaseDetails_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Billing_PurchaseDetails_1(void* other)
{
    void* const stubResult = _Mln_new_Billing_PurchaseDetails_1(other);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Billing_PurchaseInfo_0(void* other)
{
    void* const stubResult = _Mln_new_Billing_PurchaseInfo_0(other);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Billing_PurchaseInfo_1(int status, void* product)
{
    void* const stubResult = _Mln_new_Billing_PurchaseInfo_1(status, product);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Billing_PurchaseInfo_2(int status, void* product, MlnSdkText transactionId, MlnSdkText purchaseId)
{
    void* const stubResult = _Mln_new_Billing_PurchaseInfo_2(status, product, transactionId.data, purchaseId.data);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Billing_Subscription(void* other)
{
    void* const stubResult = _Mln_new_Billing_Subscription(other);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Billing_SubscriptionPeriod_0()
{
    void* const stubResult = _Mln_new_Billing_SubscriptionPeriod_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Billing_SubscriptionPeriod_1(void* other)
{
    void* const stubResult = _Mln_new_Billing_SubscriptionPeriod_1(other);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Billing_Subscription_Period_0()
{
    void* const stubResult = _Mln_new_Billing_Subscription_Period_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Billing_Subscription_Period_1(void* other)
{
    void* const stubResult = _Mln_new_Billing_Subscription_Period_1(other);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_ByteList_0()
{
    void* const stubResult = _Mln_new_ByteList_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_ByteList_1(void* other)
{
    void* const stubResult = _Mln_new_ByteList_1(other);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_ByteList_2(int capacity)
{
    void* const stubResult = _Mln_new_ByteList_2(capacity);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_CatalogProducts_0()
{
    void* const stubResult = _Mln_new_CatalogProducts_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_CatalogProducts_1(void* other)
{
    void* const stubResult = _Mln_new_CatalogProducts_1(other);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_CatalogProducts_2(int capacity)
{
    void* const stubResult = _Mln_new_CatalogProducts_2(capacity);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_ConsentItems_0()
{
    void* const stubResult = _Mln_new_ConsentItems_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_ConsentItems_1(void* other)
{
    void* const stubResult = _Mln_new_ConsentItems_1(other);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_ConsentItems_2(int capacity)
{
    void* const stubResult = _Mln_new_ConsentItems_2(capacity);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_ConsentSections_0()
{
    void* const stubResult = _Mln_new_ConsentSections_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_ConsentSections_1(void* other)
{
    void* const stubResult = _Mln_new_ConsentSections_1(other);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_ConsentSections_2(int capacity)
{
    void* const stubResult = _Mln_new_ConsentSections_2(capacity);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Consents(void* session)
{
    void* const stubResult = _Mln_new_Consents(session);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Consents_Consent_0(MlnSdkText id, MlnSdkText version, int answer, void* sections, void* properties, void* grants, long long modified)
{
    void* const stubResult = _Mln_new_Consents_Consent_0(id.data, version.data, answer, sections, properties, grants, modified);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Consents_Consent_1(void* consent)
{
    void* const stubResult = _Mln_new_Consents_Consent_1(consent);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Consents_Section_0(MlnSdkText id, MlnSdkText text, MlnSdkText locale, MlnSdkText url)
{
    void* const stubResult = _Mln_new_Consents_Section_0(id.data, text.data, locale.data, url.data);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Consents_Section_1(void* section)
{
    void* const stubResult = _Mln_new_Consents_Section_1(section);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_ConsumableItems_0()
{
    void* const stubResult = _Mln_new_ConsumableItems_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_ConsumableItems_1(void* other)
{
    void* const stubResult = _Mln_new_ConsumableItems_1(other);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_ConsumableItems_2(int capacity)
{
    void* const stubResult = _Mln_new_ConsumableItems_2(capacity);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Eraser(void* session)
{
    void* const stubResult = _Mln_new_Eraser(session);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Eraser_Erasure_0()
{
    void* const stubResult = _Mln_new_Eraser_Erasure_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Eraser_Erasure_1(int state, long long created, long long lastModified, long long scheduledErasure)
{
    void* const stubResult = _Mln_new_Eraser_Erasure_1(state, created, lastModified, scheduledErasure);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Eraser_Erasure_2(void* erasure)
{
    void* const stubResult = _Mln_new_Eraser_Erasure_2(erasure);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_ErasureDialog_0(void* session, MlnSdkText locale)
{
    void* const stubResult = _Mln_new_ErasureDialog_0(session, locale.data);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_ErasureDialog_1(void* session)
{
    void* const stubResult = _Mln_new_ErasureDialog_1(session);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_GameCenterNetworkCredentialsBuilder()
{
    void* const stubResult = _Mln_new_GameCenterNetworkCredentialsBuilder();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_GameLogItems_0()
{
    void* const stubResult = _Mln_new_GameLogItems_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_GameLogItems_1(void* other)
{
    void* const stubResult = _Mln_new_GameLogItems_1(other);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_GameLogItems_2(int capacity)
{
    void* const stubResult = _Mln_new_GameLogItems_2(capacity);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_GameLogs(void* session)
{
    void* const stubResult = _Mln_new_GameLogs(session);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_GameLogs_Item_0(MlnSdkText description, MlnSdkText fileName, MlnSdkText contentType, const unsigned char* data, unsigned long long size)
{
    void* const stubResult = _Mln_new_GameLogs_Item_0(description.data, fileName.data, contentType.data, data, size);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_GameLogs_Item_1(void* item)
{
    void* const stubResult = _Mln_new_GameLogs_Item_1(item);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_IdentitySessionParameters()
{
    void* const stubResult = _Mln_new_IdentitySessionParameters();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_IdentityToSessionMigration(void* parameters)
{
    void* const stubResult = _Mln_new_IdentityToSessionMigration(parameters);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_ItemsDict_0()
{
    void* const stubResult = _Mln_new_ItemsDict_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_ItemsDict_1(void* other)
{
    void* const stubResult = _Mln_new_ItemsDict_1(other);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Leaderboard(void* session)
{
    void* const stubResult = _Mln_new_Leaderboard(session);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_LeaderboardResults_0()
{
    void* const stubResult = _Mln_new_LeaderboardResults_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_LeaderboardResults_1(void* other)
{
    void* const stubResult = _Mln_new_LeaderboardResults_1(other);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_LeaderboardResults_2(int capacity)
{
    void* const stubResult = _Mln_new_LeaderboardResults_2(capacity);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_LeaderboardScores_0()
{
    void* const stubResult = _Mln_new_LeaderboardScores_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_LeaderboardScores_1(void* other)
{
    void* const stubResult = _Mln_new_LeaderboardScores_1(other);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_LeaderboardScores_2(int capacity)
{
    void* const stubResult = _Mln_new_LeaderboardScores_2(capacity);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Leaderboard_Result_0()
{
    void* const stubResult = _Mln_new_Leaderboard_Result_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Leaderboard_Result_1(long long rank, void* score)
{
    void* const stubResult = _Mln_new_Leaderboard_Result_1(rank, score);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Leaderboard_Result_2(void* result)
{
    void* const stubResult = _Mln_new_Leaderboard_Result_2(result);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Leaderboard_Score_0(MlnSdkText levelName)
{
    void* const stubResult = _Mln_new_Leaderboard_Score_0(levelName.data);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Leaderboard_Score_1(void* score)
{
    void* const stubResult = _Mln_new_Leaderboard_Score_1(score);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Leaderboard_Score_2()
{
    void* const stubResult = _Mln_new_Leaderboard_Score_2();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Leaderboard_Score_3(MlnSdkText levelName, MlnSdkText accountId)
{
    void* const stubResult = _Mln_new_Leaderboard_Score_3(levelName.data, accountId.data);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Mailbox(void* session)
{
    void* const stubResult = _Mln_new_Mailbox(session);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Message_0(MlnSdkText content)
{
    void* const stubResult = _Mln_new_Message_0(content.data);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Message_1(void* message)
{
    void* const stubResult = _Mln_new_Message_1(message);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Message_2()
{
    void* const stubResult = _Mln_new_Message_2();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Message_3(MlnSdkText messageType, MlnSdkText id, MlnSdkText cursor, MlnSdkText creatorId, MlnSdkText senderId, MlnSdkText content, unsigned long long timestamp, void* custom)
{
    void* const stubResult = _Mln_new_Message_3(messageType.data, id.data, cursor.data, creatorId.data, senderId.data, content.data, timestamp, custom);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Messages_0()
{
    void* const stubResult = _Mln_new_Messages_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Messages_1(void* other)
{
    void* const stubResult = _Mln_new_Messages_1(other);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Messages_2(int capacity)
{
    void* const stubResult = _Mln_new_Messages_2(capacity);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_MessagingActorPermissionsDict_0()
{
    void* const stubResult = _Mln_new_MessagingActorPermissionsDict_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_MessagingActorPermissionsDict_1(void* other)
{
    void* const stubResult = _Mln_new_MessagingActorPermissionsDict_1(other);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_MessagingFetchRequests_0()
{
    void* const stubResult = _Mln_new_MessagingFetchRequests_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_MessagingFetchRequests_1(void* other)
{
    void* const stubResult = _Mln_new_MessagingFetchRequests_1(other);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_MessagingFetchRequests_2(int capacity)
{
    void* const stubResult = _Mln_new_MessagingFetchRequests_2(capacity);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_MessagingFetchResponses_0()
{
    void* const stubResult = _Mln_new_MessagingFetchResponses_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_MessagingFetchResponses_1(void* other)
{
    void* const stubResult = _Mln_new_MessagingFetchResponses_1(other);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_MessagingFetchResponses_2(int capacity)
{
    void* const stubResult = _Mln_new_MessagingFetchResponses_2(capacity);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Messaging_0(void* session, MlnSdkText serviceName)
{
    void* const stubResult = _Mln_new_Messaging_0(session, serviceName.data);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Messaging_1(void* session)
{
    void* const stubResult = _Mln_new_Messaging_1(session);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Messaging_ActorHandle_0()
{
    void* const stubResult = _Mln_new_Messaging_ActorHandle_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Messaging_ActorHandle_1(MlnSdkText actorType, MlnSdkText id)
{
    void* const stubResult = _Mln_new_Messaging_ActorHandle_1(actorType.data, id.data);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Messaging_ActorHandle_2(MlnSdkText actorType)
{
    void* const stubResult = _Mln_new_Messaging_ActorHandle_2(actorType.data);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Messaging_ActorHandle_3(void* actor)
{
    void* const stubResult = _Mln_new_Messaging_ActorHandle_3(actor);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Messaging_ActorInfo_0()
{
    void* const stubResult = _Mln_new_Messaging_ActorInfo_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Messaging_ActorInfo_1(MlnSdkText ownerAccountId, void* relations, void* properties, void* permissions, MlnSdkText metadata, int messageCount)
{
    void* const stubResult = _Mln_new_Messaging_ActorInfo_1(ownerAccountId.data, relations, properties, permissions, metadata.data, messageCount);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Messaging_ActorInfo_2(void* info)
{
    void* const stubResult = _Mln_new_Messaging_ActorInfo_2(info);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Messaging_ActorPermissions_0()
{
    void* const stubResult = _Mln_new_Messaging_ActorPermissions_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Messaging_ActorPermissions_1(void* permissions)
{
    void* const stubResult = _Mln_new_Messaging_ActorPermissions_1(permissions);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Messaging_FetchRequest_0(void* actor, MlnSdkText cursor, int direction, unsigned int amount)
{
    void* const stubResult = _Mln_new_Messaging_FetchRequest_0(actor, cursor.data, direction, amount);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Messaging_FetchRequest_1(void* request)
{
    void* const stubResult = _Mln_new_Messaging_FetchRequest_1(request);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Messaging_FetchResponse_0(void* actor, void* messages, MlnSdkText errorMessage)
{
    void* const stubResult = _Mln_new_Messaging_FetchResponse_0(actor, messages, errorMessage.data);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Messaging_FetchResponse_1(void* response)
{
    void* const stubResult = _Mln_new_Messaging_FetchResponse_1(response);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_NetworkCredentials_0(int provider, MlnSdkText credentials)
{
    void* const stubResult = _Mln_new_NetworkCredentials_0(provider, credentials.data);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_NetworkCredentials_1(void* credentials)
{
    void* const stubResult = _Mln_new_NetworkCredentials_1(credentials);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_NetworkProviderDict_0()
{
    void* const stubResult = _Mln_new_NetworkProviderDict_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_NetworkProviderDict_1(void* other)
{
    void* const stubResult = _Mln_new_NetworkProviderDict_1(other);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_NetworkTime(void* session)
{
    void* const stubResult = _Mln_new_NetworkTime(session);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_OfflineMatchmaker(void* session)
{
    void* const stubResult = _Mln_new_OfflineMatchmaker(session);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_OtherPlayerData_0(void* data)
{
    void* const stubResult = _Mln_new_OtherPlayerData_0(data);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_OtherPlayerData_1(void* other)
{
    void* const stubResult = _Mln_new_OtherPlayerData_1(other);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_OtherPlayerDict_0()
{
    void* const stubResult = _Mln_new_OtherPlayerDict_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_OtherPlayerDict_1(void* other)
{
    void* const stubResult = _Mln_new_OtherPlayerDict_1(other);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_OtherPlayer_0()
{
    void* const stubResult = _Mln_new_OtherPlayer_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_OtherPlayer_1(void* other)
{
    void* const stubResult = _Mln_new_OtherPlayer_1(other);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Payment_0(MlnSdkText first, MlnSdkText second)
{
    void* const stubResult = _Mln_new_Payment_0(first.data, second.data);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Payment_1(MlnSdkText first)
{
    void* const stubResult = _Mln_new_Payment_1(first.data);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Payment_2(void* session, MlnSdkText first, MlnSdkText second, unsigned int cloud)
{
    void* const stubResult = _Mln_new_Payment_2(session, first.data, second.data, cloud);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Payment_3(void* session, MlnSdkText first, MlnSdkText second)
{
    void* const stubResult = _Mln_new_Payment_3(session, first.data, second.data);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Payment_4(void* session, MlnSdkText first)
{
    void* const stubResult = _Mln_new_Payment_4(session, first.data);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Payment_Info(void* info)
{
    void* const stubResult = _Mln_new_Payment_Info(info);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Payment_Product_0(void* product)
{
    void* const stubResult = _Mln_new_Payment_Product_0(product);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Payment_Product_1(MlnSdkText json)
{
    void* const stubResult = _Mln_new_Payment_Product_1(json.data);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Payment_SubscriptionPeriod()
{
    void* const stubResult = _Mln_new_Payment_SubscriptionPeriod();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Payment_Voucher_0(void* voucher)
{
    void* const stubResult = _Mln_new_Payment_Voucher_0(voucher);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Payment_Voucher_1(MlnSdkText id, MlnSdkText productId, unsigned int consumable, unsigned int autorenewable, MlnSdkText clientData, int sourceType, MlnSdkText sourceId, unsigned long long expirationTime)
{
    void* const stubResult = _Mln_new_Payment_Voucher_1(id.data, productId.data, consumable, autorenewable, clientData.data, sourceType, sourceId.data, expirationTime);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Payment_Voucher_2(MlnSdkText id, MlnSdkText productId, unsigned int consumable, unsigned int autorenewable, MlnSdkText clientData, int sourceType, MlnSdkText sourceId)
{
    void* const stubResult = _Mln_new_Payment_Voucher_2(id.data, productId.data, consumable, autorenewable, clientData.data, sourceType, sourceId.data);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_PlayerData_0()
{
    void* const stubResult = _Mln_new_PlayerData_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_PlayerData_1(void* data)
{
    void* const stubResult = _Mln_new_PlayerData_1(data);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Player_0(void* player)
{
    void* const stubResult = _Mln_new_Player_0(player);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Player_1(void* impl)
{
    void* const stubResult = _Mln_new_Player_1(impl);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_PrivacyWeb()
{
    void* const stubResult = _Mln_new_PrivacyWeb();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_PurchasedConsumables_0()
{
    void* const stubResult = _Mln_new_PurchasedConsumables_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_PurchasedConsumables_1(void* other)
{
    void* const stubResult = _Mln_new_PurchasedConsumables_1(other);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_PurchasedConsumables_2(int capacity)
{
    void* const stubResult = _Mln_new_PurchasedConsumables_2(capacity);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_PurchasedNonConsumables_0()
{
    void* const stubResult = _Mln_new_PurchasedNonConsumables_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_PurchasedNonConsumables_1(void* other)
{
    void* const stubResult = _Mln_new_PurchasedNonConsumables_1(other);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_PurchasedNonConsumables_2(int capacity)
{
    void* const stubResult = _Mln_new_PurchasedNonConsumables_2(capacity);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_PurchasedSubscriptions_0()
{
    void* const stubResult = _Mln_new_PurchasedSubscriptions_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_PurchasedSubscriptions_1(void* other)
{
    void* const stubResult = _Mln_new_PurchasedSubscriptions_1(other);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_PurchasedSubscriptions_2(int capacity)
{
    void* const stubResult = _Mln_new_PurchasedSubscriptions_2(capacity);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_PushNotifications(void* session, MlnSdkText deviceToken)
{
    void* const stubResult = _Mln_new_PushNotifications(session, deviceToken.data);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Session(void* parameters)
{
    void* const stubResult = _Mln_new_Session(parameters);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Storage_0(void* session, int scope)
{
    void* const stubResult = _Mln_new_Storage_0(session, scope);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Storage_1(void* session)
{
    void* const stubResult = _Mln_new_Storage_1(session);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_StringDict_0()
{
    void* const stubResult = _Mln_new_StringDict_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_StringDict_1(void* other)
{
    void* const stubResult = _Mln_new_StringDict_1(other);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_StringList_0()
{
    void* const stubResult = _Mln_new_StringList_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_StringList_1(void* other)
{
    void* const stubResult = _Mln_new_StringList_1(other);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_StringList_2(int capacity)
{
    void* const stubResult = _Mln_new_StringList_2(capacity);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_SubscriptionPeriods_0()
{
    void* const stubResult = _Mln_new_SubscriptionPeriods_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_SubscriptionPeriods_1(void* other)
{
    void* const stubResult = _Mln_new_SubscriptionPeriods_1(other);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_SubscriptionPeriods_2(int capacity)
{
    void* const stubResult = _Mln_new_SubscriptionPeriods_2(capacity);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Summary(void* session)
{
    void* const stubResult = _Mln_new_Summary(session);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Summary_Response_0()
{
    void* const stubResult = _Mln_new_Summary_Response_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Summary_Response_1(int state, long long requested, long long completed, long long estimatedCompletion, MlnSdkText id, MlnSdkText url, MlnSdkText details)
{
    void* const stubResult = _Mln_new_Summary_Response_1(state, requested, completed, estimatedCompletion, id.data, url.data, details.data);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Summary_Response_2(void* response)
{
    void* const stubResult = _Mln_new_Summary_Response_2(response);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_SwigTools()
{
    void* const stubResult = _Mln_new_SwigTools();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_TosDialog_0(void* session, MlnSdkText locale)
{
    void* const stubResult = _Mln_new_TosDialog_0(session, locale.data);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_TosDialog_1(void* session)
{
    void* const stubResult = _Mln_new_TosDialog_1(session);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_TosDialog_2(void* session, void* consent)
{
    void* const stubResult = _Mln_new_TosDialog_2(session, consent);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_VariantDict_0()
{
    void* const stubResult = _Mln_new_VariantDict_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_VariantDict_1(void* other)
{
    void* const stubResult = _Mln_new_VariantDict_1(other);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Variant_0()
{
    void* const stubResult = _Mln_new_Variant_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Variant_1(MlnSdkText text)
{
    void* const stubResult = _Mln_new_Variant_1(text.data);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Variant_2(unsigned int value)
{
    void* const stubResult = _Mln_new_Variant_2(value);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Variant_3(int value)
{
    void* const stubResult = _Mln_new_Variant_3(value);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Variant_4(long long value)
{
    void* const stubResult = _Mln_new_Variant_4(value);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Variant_5(double value)
{
    void* const stubResult = _Mln_new_Variant_5(value);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Variant_6(void* variant)
{
    void* const stubResult = _Mln_new_Variant_6(variant);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_Version()
{
    void* const stubResult = _Mln_new_Version();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_WalletVouchers_0()
{
    void* const stubResult = _Mln_new_WalletVouchers_0();
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_WalletVouchers_1(void* other)
{
    void* const stubResult = _Mln_new_WalletVouchers_1(other);
    return stubResult;
}

void* MlnSdkPInvoke::Mln_new_WalletVouchers_2(int capacity)
{
    void* const stubResult = _Mln_new_WalletVouchers_2(capacity);
    return stubResult;
}
}
