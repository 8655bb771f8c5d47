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
}
