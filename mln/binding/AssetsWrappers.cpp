#include "mln/binding/AssetsWrappers.h"

#include "mln/binding/CallbackAdapter.h"
#include "mln/core/Exception.h"

#include <map>
#include <string>
#include <vector>

using mln::Assets;
using mln::binding::BindingArgumentExceptionKind;
using mln::binding::reportArgumentException;
using mln::binding::toScriptString;

namespace assets_wrappers
{
const char* const kNullSession = "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >";
const char* const kNullString = "null string";
const char* const kNullNames = "std::vector< std::string > const & type is null";
const char* const kNullPaths = "std::map< std::string,std::string,std::less< std::string > > const & type is null";
const char* const kNullInfos = "std::map< std::string,mln::Assets::Info,std::less< std::string > > const & type is null";

using Names = std::vector<std::string>;
using Paths = std::map<std::string, std::string>;
using Infos = std::map<std::string, Assets::Info>;

// A null argument reports its message; the export then returns without calling the service.
bool given(const void* argument, const char* message)
{
    if (argument != nullptr)
        return true;
    reportArgumentException(BindingArgumentExceptionKind::ArgumentNull, message, nullptr);
    return false;
}

// A holder without a session is refused by the service's throw; the script side gets a report.
template<typename Make>
Assets* refusedWithoutSession(Make&& make)
{
    try
    {
        return make();
    }
    catch (const mln::Exception& error)
    {
        reportArgumentException(BindingArgumentExceptionKind::Argument, error.what(), "session");
        return nullptr;
    }
}

Assets* service(void* address)
{
    return static_cast<Assets*>(address);
}

Assets::Info* info(void* address)
{
    return static_cast<Assets::Info*>(address);
}

template<class Value>
const Value& at(void* address)
{
    return *static_cast<const Value*>(address);
}

void setText(void* record, std::string Assets::Info::*field, const char* value)
{
    if (given(value, kNullString) && record != nullptr)
        info(record)->*field = value;
}

// The answers of one call, each calling its callback member through the virtual table with the
// script's handle first; a callback an overload does not take stays empty.
Assets::SuccessCallback success(Assets* assets, void* handle)
{
    return mln::binding::adapt(assets, &Assets::onSuccessCallback, handle);
}

Assets::ErrorCallback error(Assets* assets, void* handle)
{
    return mln::binding::adapt(assets, &Assets::onErrorCallback, handle);
}

Assets::ProgressCallback progress(Assets* assets, void* handle)
{
    return mln::binding::adapt(assets, &Assets::onProgressCallback, handle);
}

Assets::MetadataCallback metadata(Assets* assets, void* handle)
{
    return mln::binding::adapt(assets, &Assets::onLoadMetadataSuccessCallback, handle);
}

Assets::RemovedCallback removed(Assets* assets, void* handle)
{
    return mln::binding::adapt(assets, &Assets::onRemoveObsoleteAssetsCompleteCallback, handle);
}

Assets::RemoveFailedCallback removeFailed(Assets* assets, void* handle)
{
    return mln::binding::adapt(assets, &Assets::onRemoveObsoleteAssetsFailedCallback, handle);
}

template<typename Value>
void* address(const Value& value)
{
    return const_cast<Value*>(&value);
}
}

void SwigDirector_Assets::swig_connect_director(MlnAssetsRemoveFailedEntry removeFailed, MlnAssetsProgressEntry progress,
    MlnAssetsRecordEntry metadataLoaded, MlnAssetsRecordEntry success, MlnAssetsErrorEntry error,
    MlnAssetsRecordEntry removeComplete)
{
    m_RemoveFailed = removeFailed;
    m_Progress = progress;
    m_MetadataLoaded = metadataLoaded;
    m_Success = success;
    m_Error = error;
    m_RemoveComplete = removeComplete;
}

void SwigDirector_Assets::onRemoveObsoleteAssetsFailedCallback(RemoveFailedCallback* callback, ErrorCode code,
    const std::string& message)
{
    if (m_RemoveFailed)
        m_RemoveFailed(callback, static_cast<int>(code), toScriptString(message));
}

void SwigDirector_Assets::onProgressCallback(ProgressCallback* callback, const std::map<std::string, std::string>& loaded,
    const std::vector<std::string>& pending, double done, double total)
{
    if (m_Progress)
        m_Progress(callback, assets_wrappers::address(loaded), assets_wrappers::address(pending), done, total);
}

void SwigDirector_Assets::onLoadMetadataSuccessCallback(MetadataCallback* callback,
    const std::map<std::string, Info>& infos)
{
    if (m_MetadataLoaded)
        m_MetadataLoaded(callback, assets_wrappers::address(infos));
}

void SwigDirector_Assets::onSuccessCallback(SuccessCallback* callback, const std::map<std::string, std::string>& paths)
{
    if (m_Success)
        m_Success(callback, assets_wrappers::address(paths));
}

void SwigDirector_Assets::onErrorCallback(ErrorCallback* callback, const std::vector<std::string>& failed,
    const std::vector<std::string>& missing, ErrorCode code, const std::string& message)
{
    if (m_Error)
        m_Error(callback, assets_wrappers::address(failed), assets_wrappers::address(missing), static_cast<int>(code),
            toScriptString(message));
}

void SwigDirector_Assets::onRemoveObsoleteAssetsCompleteCallback(RemovedCallback* callback,
    const std::vector<std::string>& removed)
{
    if (m_RemoveComplete)
        m_RemoveComplete(callback, assets_wrappers::address(removed));
}

extern "C"
{
    void* _Mln_new_Assets_0(void* session)
    {
        if (session == nullptr)
        {
            reportArgumentException(BindingArgumentExceptionKind::ArgumentNull, assets_wrappers::kNullSession, nullptr);
            return nullptr;
        }
        return assets_wrappers::refusedWithoutSession([&] {
            return new SwigDirector_Assets(*static_cast<std::shared_ptr<mln::IdentitySessionBase>*>(session));
        });
    }

    void* _Mln_new_Assets_1(void* session, unsigned int resumeDownloads)
    {
        if (session == nullptr)
        {
            reportArgumentException(BindingArgumentExceptionKind::ArgumentNull, assets_wrappers::kNullSession, nullptr);
            return nullptr;
        }
        return assets_wrappers::refusedWithoutSession([&] {
            return new SwigDirector_Assets(
                *static_cast<std::shared_ptr<mln::IdentitySessionBase>*>(session), resumeDownloads != 0);
        });
    }

    void _Mln_delete_Assets(void* assets)
    {
        delete static_cast<Assets*>(assets);
    }

    void _Mln_Assets_director_connect(void* assets, MlnAssetsRemoveFailedEntry removeFailed,
        MlnAssetsProgressEntry progress, MlnAssetsRecordEntry metadataLoaded, MlnAssetsRecordEntry success,
        MlnAssetsErrorEntry error, MlnAssetsRecordEntry removeComplete)
    {
        if (auto* director = dynamic_cast<SwigDirector_Assets*>(static_cast<Assets*>(assets)))
            director->swig_connect_director(removeFailed, progress, metadataLoaded, success, error, removeComplete);
    }

    void* _Mln_new_Assets_Info()
    {
        return new Assets::Info();
    }

    void _Mln_delete_Assets_Info(void* info)
    {
        delete assets_wrappers::info(info);
    }

    void _Mln_Assets_Info_Name_set(void* info, const char* value)
    {
        assets_wrappers::setText(info, &Assets::Info::name, value);
    }

    char* _Mln_Assets_Info_Name_get(void* info)
    {
        return toScriptString(assets_wrappers::info(info)->name);
    }

    void _Mln_Assets_Info_Hash_set(void* info, const char* value)
    {
        assets_wrappers::setText(info, &Assets::Info::hash, value);
    }

    char* _Mln_Assets_Info_Hash_get(void* info)
    {
        return toScriptString(assets_wrappers::info(info)->hash);
    }

    void _Mln_Assets_Info_CdnUrl_set(void* info, const char* value)
    {
        assets_wrappers::setText(info, &Assets::Info::cdnUrl, value);
    }

    char* _Mln_Assets_Info_CdnUrl_get(void* info)
    {
        return toScriptString(assets_wrappers::info(info)->cdnUrl);
    }

    void _Mln_Assets_Info_Size_set(void* info, long long value)
    {
        if (info != nullptr)
            assets_wrappers::info(info)->size = value;
    }

    long long _Mln_Assets_Info_Size_get(void* info)
    {
        return assets_wrappers::info(info)->size;
    }

    char* _Mln_Assets_Info_ToString(void* info)
    {
        return toScriptString(assets_wrappers::info(info)->toString());
    }

    char* _Mln_Assets_Get(void* assets, const char* name)
    {
        if (!assets_wrappers::given(name, assets_wrappers::kNullString))
            return nullptr;
        return toScriptString(assets_wrappers::service(assets)->get(name));
    }

    char* _Mln_Assets_GetChecksum(void* assets, const char* name)
    {
        if (!assets_wrappers::given(name, assets_wrappers::kNullString))
            return nullptr;
        return toScriptString(assets_wrappers::service(assets)->getChecksum(name));
    }

    void _Mln_Assets_Load_0(void* assets, void* names, void* success, void* error, void* progress)
    {
        _Mln_Assets_Load_2(assets, names, 0, success, error, progress);
    }

    void _Mln_Assets_Load_1(void* assets, void* names, void* success, void* error)
    {
        _Mln_Assets_Load_3(assets, names, 0, success, error);
    }

    void _Mln_Assets_Load_2(void* assets, void* names, int flags, void* success, void* error, void* progress)
    {
        if (!assets_wrappers::given(names, assets_wrappers::kNullNames))
            return;
        Assets* service = assets_wrappers::service(assets);
        service->load(assets_wrappers::at<assets_wrappers::Names>(names), flags, assets_wrappers::success(service, success),
            assets_wrappers::error(service, error), assets_wrappers::progress(service, progress));
    }

    void _Mln_Assets_Load_3(void* assets, void* names, int flags, void* success, void* error)
    {
        if (!assets_wrappers::given(names, assets_wrappers::kNullNames))
            return;
        Assets* service = assets_wrappers::service(assets);
        service->load(assets_wrappers::at<assets_wrappers::Names>(names), flags, assets_wrappers::success(service, success),
            assets_wrappers::error(service, error), Assets::ProgressCallback());
    }

    void _Mln_Assets_LoadMetadata_0(void* assets, void* names, void* success, void* error)
    {
        if (!assets_wrappers::given(names, assets_wrappers::kNullNames))
            return;
        Assets* service = assets_wrappers::service(assets);
        service->loadMetadata(assets_wrappers::at<assets_wrappers::Names>(names), assets_wrappers::metadata(service, success),
            assets_wrappers::error(service, error));
    }

    void _Mln_Assets_LoadMetadata_1(void* assets, void* success, void* error)
    {
        Assets* service = assets_wrappers::service(assets);
        service->loadMetadata(assets_wrappers::metadata(service, success), assets_wrappers::error(service, error));
    }

    void _Mln_Assets_RemoveObsoleteAssets_0(void* assets, void* complete, void* failed)
    {
        Assets* service = assets_wrappers::service(assets);
        service->removeObsoleteAssets(assets_wrappers::removed(service, complete), assets_wrappers::removeFailed(service, failed));
    }

    void _Mln_Assets_RemoveObsoleteAssets_1(void* assets, void* complete)
    {
        Assets* service = assets_wrappers::service(assets);
        service->removeObsoleteAssets(assets_wrappers::removed(service, complete), Assets::RemoveFailedCallback());
    }

    void _Mln_Assets_RemoveObsoleteAssets_2(void* assets)
    {
        assets_wrappers::service(assets)->removeObsoleteAssets(Assets::RemovedCallback(), Assets::RemoveFailedCallback());
    }

    void _Mln_Assets_OnRemoveObsoleteAssetsFailedCallback(void* assets, void* handle, int code, const char* message)
    {
        if (assets_wrappers::given(message, assets_wrappers::kNullString))
            assets_wrappers::service(assets)->onRemoveObsoleteAssetsFailedCallback(static_cast<Assets::RemoveFailedCallback*>(handle), static_cast<Assets::ErrorCode>(code), message);
    }

    void _Mln_Assets_OnRemoveObsoleteAssetsFailedCallbackSwigExplicitAssets(void* assets, void* handle, int code, const char* message)
    {
        if (assets_wrappers::given(message, assets_wrappers::kNullString))
            assets_wrappers::service(assets)->Assets::onRemoveObsoleteAssetsFailedCallback(static_cast<Assets::RemoveFailedCallback*>(handle), static_cast<Assets::ErrorCode>(code), message);
    }

    void _Mln_Assets_OnProgressCallback(void* assets, void* handle, void* loaded, void* pending, double done, double total)
    {
        if (assets_wrappers::given(loaded, assets_wrappers::kNullPaths) && assets_wrappers::given(pending, assets_wrappers::kNullNames))
            assets_wrappers::service(assets)->onProgressCallback(static_cast<Assets::ProgressCallback*>(handle), assets_wrappers::at<assets_wrappers::Paths>(loaded), assets_wrappers::at<assets_wrappers::Names>(pending), done, total);
    }

    void _Mln_Assets_OnProgressCallbackSwigExplicitAssets(void* assets, void* handle, void* loaded, void* pending, double done, double total)
    {
        if (assets_wrappers::given(loaded, assets_wrappers::kNullPaths) && assets_wrappers::given(pending, assets_wrappers::kNullNames))
            assets_wrappers::service(assets)->Assets::onProgressCallback(static_cast<Assets::ProgressCallback*>(handle), assets_wrappers::at<assets_wrappers::Paths>(loaded), assets_wrappers::at<assets_wrappers::Names>(pending), done, total);
    }

    void _Mln_Assets_OnLoadMetadataSuccessCallback(void* assets, void* handle, void* infos)
    {
        if (assets_wrappers::given(infos, assets_wrappers::kNullInfos))
            assets_wrappers::service(assets)->onLoadMetadataSuccessCallback(static_cast<Assets::MetadataCallback*>(handle), assets_wrappers::at<assets_wrappers::Infos>(infos));
    }

    void _Mln_Assets_OnLoadMetadataSuccessCallbackSwigExplicitAssets(void* assets, void* handle, void* infos)
    {
        if (assets_wrappers::given(infos, assets_wrappers::kNullInfos))
            assets_wrappers::service(assets)->Assets::onLoadMetadataSuccessCallback(static_cast<Assets::MetadataCallback*>(handle), assets_wrappers::at<assets_wrappers::Infos>(infos));
    }

    void _Mln_Assets_OnSuccessCallback(void* assets, void* handle, void* paths)
    {
        if (assets_wrappers::given(paths, assets_wrappers::kNullPaths))
            assets_wrappers::service(assets)->onSuccessCallback(static_cast<Assets::SuccessCallback*>(handle), assets_wrappers::at<assets_wrappers::Paths>(paths));
    }

    void _Mln_Assets_OnSuccessCallbackSwigExplicitAssets(void* assets, void* handle, void* paths)
    {
        if (assets_wrappers::given(paths, assets_wrappers::kNullPaths))
            assets_wrappers::service(assets)->Assets::onSuccessCallback(static_cast<Assets::SuccessCallback*>(handle), assets_wrappers::at<assets_wrappers::Paths>(paths));
    }

    void _Mln_Assets_OnErrorCallback(void* assets, void* handle, void* failed, void* missing, int code, const char* message)
    {
        if (assets_wrappers::given(failed, assets_wrappers::kNullNames) && assets_wrappers::given(missing, assets_wrappers::kNullNames) && assets_wrappers::given(message, assets_wrappers::kNullString))
            assets_wrappers::service(assets)->onErrorCallback(static_cast<Assets::ErrorCallback*>(handle), assets_wrappers::at<assets_wrappers::Names>(failed), assets_wrappers::at<assets_wrappers::Names>(missing), static_cast<Assets::ErrorCode>(code), message);
    }

    void _Mln_Assets_OnErrorCallbackSwigExplicitAssets(void* assets, void* handle, void* failed, void* missing, int code, const char* message)
    {
        if (assets_wrappers::given(failed, assets_wrappers::kNullNames) && assets_wrappers::given(missing, assets_wrappers::kNullNames) && assets_wrappers::given(message, assets_wrappers::kNullString))
            assets_wrappers::service(assets)->Assets::onErrorCallback(static_cast<Assets::ErrorCallback*>(handle), assets_wrappers::at<assets_wrappers::Names>(failed), assets_wrappers::at<assets_wrappers::Names>(missing), static_cast<Assets::ErrorCode>(code), message);
    }

    void _Mln_Assets_OnRemoveObsoleteAssetsCompleteCallback(void* assets, void* handle, void* removed)
    {
        if (assets_wrappers::given(removed, assets_wrappers::kNullNames))
            assets_wrappers::service(assets)->onRemoveObsoleteAssetsCompleteCallback(static_cast<Assets::RemovedCallback*>(handle), assets_wrappers::at<assets_wrappers::Names>(removed));
    }

    void _Mln_Assets_OnRemoveObsoleteAssetsCompleteCallbackSwigExplicitAssets(void* assets, void* handle, void* removed)
    {
        if (assets_wrappers::given(removed, assets_wrappers::kNullNames))
            assets_wrappers::service(assets)->Assets::onRemoveObsoleteAssetsCompleteCallback(static_cast<Assets::RemovedCallback*>(handle), assets_wrappers::at<assets_wrappers::Names>(removed));
    }
}
