#include "mln/binding/AssetsWrappers.h"

using mln::Assets;
using mln::binding::BindingArgumentExceptionKind;
using mln::binding::reportArgumentException;
using mln::binding::toScriptString;

namespace assets_wrappers
{
const char* const kNullSession = "Attempt to dereference null std::shared_ptr< mln::IdentitySessionBase >";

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
        return static_cast<Assets*>(new SwigDirector_Assets(*static_cast<std::shared_ptr<mln::IdentitySessionBase>*>(session)));
    }

    void* _Mln_new_Assets_1(void* session, unsigned int resumeDownloads)
    {
        if (session == nullptr)
        {
            reportArgumentException(BindingArgumentExceptionKind::ArgumentNull, assets_wrappers::kNullSession, nullptr);
            return nullptr;
        }
        return static_cast<Assets*>(new SwigDirector_Assets(
            *static_cast<std::shared_ptr<mln::IdentitySessionBase>*>(session), resumeDownloads != 0));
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
}
