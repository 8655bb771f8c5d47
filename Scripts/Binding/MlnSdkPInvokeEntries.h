// Written by Tools/BindingStubs/make_stubs.py from the exports of mln/binding; do not edit.
#pragma once

// The entry points the native directors call, as their exports declare them.
extern "C"
{
    typedef int (*MlnAdsActionEntry)(void* handle, char* placement, char* action);
    typedef void (*MlnAdsNewContentEntry)(void* handle, char* placement, int unseenAds);
    typedef int (*MlnAdsRendererEntry)(void* handle, char* placement, char* mimeType, void* content);
    typedef void (*MlnAdsRewardEntry)(void* handle, char* placement, int result, char* data);
    typedef void (*MlnAdsSizeEntry)(void* handle, char* placement, int width, int height);
    typedef void (*MlnAdsStateEntry)(void* handle, char* placement, int state);
    typedef void (*MlnArgumentExceptionCallback)(const char* message, const char* paramName);
    typedef void (*MlnAssetsErrorEntry)(void* handle, void* failed, void* missing, int code, char* message);
    typedef void (*MlnAssetsProgressEntry)(void* handle, void* loaded, void* pending, double done, double total);
    typedef void (*MlnAssetsRecordEntry)(void* handle, void* record);
    typedef void (*MlnAssetsRemoveFailedEntry)(void* handle, int code, char* message);
    typedef void (*MlnBillingDoneEntry)(void* handle);
    typedef void (*MlnBillingErrorEntry)(void* handle, int code, char* message);
    typedef void (*MlnBillingPromotedEntry)(void* handle, void* product, char* id);
    typedef void (*MlnBillingPurchaseErrorEntry)(void* handle, int code, void* info);
    typedef void (*MlnBillingRecordEntry)(void* handle, void* record);
    typedef void (*MlnCodeTextEntry)(void* handle, int code, char* text);
    typedef void (*MlnCredentialsFailureEntry)(void* handle, char* message);
    typedef void (*MlnCredentialsSuccessEntry)(void* handle, void* credentials);
    typedef void (*MlnDoneEntry)(void* handle);
    typedef void (*MlnExceptionCallback)(const char* message);
    typedef void (*MlnGameLogsErrorEntry)(void* handle, int code, char* message);
    typedef void (*MlnGameLogsSuccessEntry)(void* handle, long long id);
    typedef void (*MlnGetAttributesEntry)(void* handle, int code, void* attributes);
    typedef void (*MlnLeaderboardErrorEntry)(void* handle, int code);
    typedef void (*MlnLeaderboardScoreEntry)(void* handle, void* result);
    typedef void (*MlnLeaderboardScoresEntry)(void* handle, void* results);
    typedef void (*MlnLeaderboardSubmittedEntry)(void* handle);
    typedef void (*MlnMailboxCodeEntry)(void* handle, int code);
    typedef void (*MlnMailboxDoneEntry)(void* handle);
    typedef void (*MlnMailboxMessagesEntry)(void* handle, void* messages);
    typedef void (*MlnMatchUsersEntry)(void* handle, int code, void* accounts);
    typedef void (*MlnMessagingDoneEntry)(void* handle);
    typedef void (*MlnMessagingErrorEntry)(void* handle, int code);
    typedef void (*MlnMessagingRecordEntry)(void* handle, void* record);
    typedef void (*MlnMigrationExistsEntry)(void* handle, unsigned int exists);
    typedef void (*MlnMigrationFailureEntry)(void* handle, int code);
    typedef void (*MlnMigrationSessionEntry)(void* handle, void* session);
    typedef void (*MlnMigrationSessionWithIdsEntry)(void* handle, void* session, void* ids);
    typedef void (*MlnNetworkTimeErrorEntry)(void* handle, int code, char* message);
    typedef void (*MlnNetworkTimeSyncEntry)(void* handle, unsigned long long time);
    typedef void (*MlnPaymentErrorEntry)(void* handle, int code, char* text);
    typedef void (*MlnPaymentExternalPurchaseEntry)(void* handle, void* product, char* text);
    typedef void (*MlnPaymentProgressEntry)(void* handle, void* info);
    typedef void (*MlnPaymentPurchaseErrorEntry)(void* handle, int code, void* info);
    typedef void (*MlnPaymentPurchaseSuccessEntry)(void* handle, void* info);
    typedef void (*MlnPaymentSuccessEntry)(void* handle, char* text);
    typedef void (*MlnPlayerFailureEntry)(void* handle, int code);
    typedef void (*MlnPlayerSuccessEntry)(void* handle);
    typedef void (*MlnPrivacyDoneEntry)(void* handle);
    typedef void (*MlnPrivacyErrorEntry)(void* handle, int code, char* message);
    typedef void (*MlnPrivacyRecordEntry)(void* handle, void* record);
    typedef void (*MlnPrivacyStateEntry)(void* handle, int state);
    typedef void (*MlnSessionAccessTokenEntry)(void* handle, void* token);
    typedef void (*MlnSessionFailureEntry)(void* handle, int code);
    typedef void (*MlnSessionPlayersEntry)(void* handle, void* players);
    typedef void (*MlnSessionSuccessEntry)(void* handle);
    typedef const char* (*MlnSessionTokenRequestEntry)(void* handle);
    typedef void (*MlnSetAttributesEntry)(void* handle, int code);
    typedef void (*MlnStorageAccountValuesEntry)(void* handle, char* key, void* values);
    typedef const char* (*MlnStorageConflictEntry)(void* handle, char* key, char* localValue, char* serverValue);
    typedef void (*MlnStorageGetEntry)(void* handle, char* key, char* value);
    typedef void (*MlnStorageKeyCodeEntry)(void* handle, char* key, int code);
    typedef void (*MlnStorageSetEntry)(void* handle, char* key);
    typedef char* (*MlnStringCallback)(const char* text);
    typedef void (*MlnTextEntry)(void* handle, char* text);
}
