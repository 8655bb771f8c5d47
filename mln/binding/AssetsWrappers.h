#pragma once

#include "mln/assets/Assets.h"
#include "mln/binding/BindingRuntime.h"

// Script entry points of the asset service's answers, each given the callback handle first;
// maps and lists pass by address, valid during the call.
extern "C"
{
    typedef void (*MlnAssetsRemoveFailedEntry)(void* handle, int code, char* message);
    typedef void (*MlnAssetsProgressEntry)(void* handle, void* loaded, void* pending, double done, double total);
    typedef void (*MlnAssetsRecordEntry)(void* handle, void* record);
    typedef void (*MlnAssetsErrorEntry)(void* handle, void* failed, void* missing, int code, char* message);
}

// The asset service whose answers go to the connected script entry points; an answer for an
// entry point not connected is dropped.
class SwigDirector_Assets : public mln::Assets, public Swig::Director
{
public:
    using mln::Assets::Assets;

    void swig_connect_director(MlnAssetsRemoveFailedEntry removeFailed, MlnAssetsProgressEntry progress,
        MlnAssetsRecordEntry metadataLoaded, MlnAssetsRecordEntry success, MlnAssetsErrorEntry error,
        MlnAssetsRecordEntry removeComplete);

    void onRemoveObsoleteAssetsFailedCallback(RemoveFailedCallback* callback, ErrorCode code,
        const std::string& message) override;
    void onProgressCallback(ProgressCallback* callback, const std::map<std::string, std::string>& loaded,
        const std::vector<std::string>& pending, double done, double total) override;
    void onLoadMetadataSuccessCallback(MetadataCallback* callback, const std::map<std::string, Info>& infos) override;
    void onSuccessCallback(SuccessCallback* callback, const std::map<std::string, std::string>& paths) override;
    void onErrorCallback(ErrorCallback* callback, const std::vector<std::string>& failed,
        const std::vector<std::string>& missing, ErrorCode code, const std::string& message) override;
    void onRemoveObsoleteAssetsCompleteCallback(RemovedCallback* callback,
        const std::vector<std::string>& removed) override;

private:
    MlnAssetsRemoveFailedEntry m_RemoveFailed = nullptr;
    MlnAssetsProgressEntry m_Progress = nullptr;
    MlnAssetsRecordEntry m_MetadataLoaded = nullptr;
    MlnAssetsRecordEntry m_Success = nullptr;
    MlnAssetsErrorEntry m_Error = nullptr;
    MlnAssetsRecordEntry m_RemoveComplete = nullptr;
};

extern "C"
{
    // The address of a heap shared pointer to the session; null reports and makes nothing.
    void* _Mln_new_Assets_0(void* session);
    void* _Mln_new_Assets_1(void* session, unsigned int resumeDownloads);
    void _Mln_delete_Assets(void* assets);
    void _Mln_Assets_director_connect(void* assets, MlnAssetsRemoveFailedEntry removeFailed,
        MlnAssetsProgressEntry progress, MlnAssetsRecordEntry metadataLoaded, MlnAssetsRecordEntry success,
        MlnAssetsErrorEntry error, MlnAssetsRecordEntry removeComplete);

    // The record: setters ignore a null record; a null text reports "null string".
    void* _Mln_new_Assets_Info();
    void _Mln_delete_Assets_Info(void* info);
    void _Mln_Assets_Info_Name_set(void* info, const char* value);
    char* _Mln_Assets_Info_Name_get(void* info);
    void _Mln_Assets_Info_Hash_set(void* info, const char* value);
    char* _Mln_Assets_Info_Hash_get(void* info);
    void _Mln_Assets_Info_CdnUrl_set(void* info, const char* value);
    char* _Mln_Assets_Info_CdnUrl_get(void* info);
    void _Mln_Assets_Info_Size_set(void* info, long long value);
    long long _Mln_Assets_Info_Size_get(void* info);
    char* _Mln_Assets_Info_ToString(void* info);

    // Names are native vectors of texts. One handle stands for every callback of a call: success,
    // error and progress (S, E, P), or removal complete and failed (C, F).
    char* _Mln_Assets_Get(void* assets, const char* name);
    char* _Mln_Assets_GetChecksum(void* assets, const char* name);
    void _Mln_Assets_Load_0(void* assets, void* names, void* success, void* error, void* progress);
    void _Mln_Assets_Load_1(void* assets, void* names, void* success, void* error);
    void _Mln_Assets_Load_2(void* assets, void* names, int flags, void* success, void* error, void* progress);
    void _Mln_Assets_Load_3(void* assets, void* names, int flags, void* success, void* error);
    void _Mln_Assets_LoadMetadata_0(void* assets, void* names, void* success, void* error);
    void _Mln_Assets_LoadMetadata_1(void* assets, void* success, void* error);
    void _Mln_Assets_RemoveObsoleteAssets_0(void* assets, void* complete, void* failed);
    void _Mln_Assets_RemoveObsoleteAssets_1(void* assets, void* complete);
    void _Mln_Assets_RemoveObsoleteAssets_2(void* assets);

    // The callback members called directly; the explicit forms run the service's own (nothing).
    void _Mln_Assets_OnRemoveObsoleteAssetsFailedCallback(void* assets, void* handle, int code, const char* message);
    void _Mln_Assets_OnRemoveObsoleteAssetsFailedCallbackSwigExplicitAssets(void* assets, void* handle, int code,
        const char* message);
    void _Mln_Assets_OnProgressCallback(void* assets, void* handle, void* loaded, void* pending, double done,
        double total);
    void _Mln_Assets_OnProgressCallbackSwigExplicitAssets(void* assets, void* handle, void* loaded, void* pending,
        double done, double total);
    void _Mln_Assets_OnLoadMetadataSuccessCallback(void* assets, void* handle, void* infos);
    void _Mln_Assets_OnLoadMetadataSuccessCallbackSwigExplicitAssets(void* assets, void* handle, void* infos);
    void _Mln_Assets_OnSuccessCallback(void* assets, void* handle, void* paths);
    void _Mln_Assets_OnSuccessCallbackSwigExplicitAssets(void* assets, void* handle, void* paths);
    void _Mln_Assets_OnErrorCallback(void* assets, void* handle, void* failed, void* missing, int code,
        const char* message);
    void _Mln_Assets_OnErrorCallbackSwigExplicitAssets(void* assets, void* handle, void* failed, void* missing, int code,
        const char* message);
    void _Mln_Assets_OnRemoveObsoleteAssetsCompleteCallback(void* assets, void* handle, void* removed);
    void _Mln_Assets_OnRemoveObsoleteAssetsCompleteCallbackSwigExplicitAssets(void* assets, void* handle, void* removed);
}
