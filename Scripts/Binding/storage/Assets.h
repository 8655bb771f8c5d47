#pragma once

#include "Scripts/Binding/MlnSdkCallbacks.h"
#include "Scripts/Binding/MlnSdkProxy.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mln
{
class IdentitySessionBase;
}

// The SDK's assets service of the session as scripts hold it: downloads of named assets and their
// local files, the assets' metadata, and the removal of obsolete ones. Each request answers once,
// inside Application::Update, after any progress reports; answers stop with the proxy. Callers
// hand only native callbacks.
namespace MlnBinding
{
class Session;

class Assets : public MlnSdkDirectorProxy<Assets, &MlnSdkPInvoke::Mln_delete_Assets>
{
public:
    static constexpr const char* kProxyName = "Assets";

    enum class ErrorCode : std::int32_t
    {
        AssetsNotFound = -1,
        OtherError = -100,
    };

    // One asset's metadata record.
    class Info : public MlnSdkProxy<Info, MlnSdkPInvoke::Mln_delete_Assets_Info>
    {
    public:
        static constexpr const char* kProxyName = "Info";
        // Empty texts and size 0.
        Info();
        // A new record with the other's fields, read through its members: a null other raises the
        // null-reference error, a disposed one its disposed error.
        explicit Info(const Info* other);
        Info(void* pointer, bool owns);
        Info(const Info&) = delete;
        Info(Info&&) = default;
        Info& operator=(Info&&) = default;

        std::string GetName() const;
        // A null text is the native side's null-argument error; the field keeps its value.
        void SetName(MlnSdkText value);
        std::string GetHash() const;
        void SetHash(MlnSdkText value);
        std::string GetCdnUrl() const;
        void SetCdnUrl(MlnSdkText value);
        std::int64_t GetSize() const;
        void SetSize(std::int64_t value);
        // Name, hash and download address separated by single spaces.
        std::string ToString() const;
    };

    using Names = std::vector<std::string>;
    using Paths = std::map<std::string, std::string>;
    // Load success: each asset's local file.
    using AssetsCallbackDelegateB = std::function<void(const Paths& paths)>;
    // Load or metadata error: the names that failed, the names missing, the code and a message.
    using AssetsCallbackDelegateA = std::function<void(const Names& failed, const Names& missing, ErrorCode code, const std::string& message)>;
    // Load progress: the assets loaded so far, the names still pending and the service's two numbers.
    using AssetsCallbackDelegateD = std::function<void(const Paths& loaded, const Names& pending, double done, double total)>;
    // Metadata success: records viewing the service's own, valid while the callback runs.
    using AssetsCallbackDelegateC = std::function<void(const std::map<std::string, Info>& infos)>;
    // Removal complete: the names removed.
    using AssetsCallbackDelegateE = std::function<void(const Names& removed)>;
    // Removal failed.
    using AssetsCallbackDelegateF = std::function<void(ErrorCode code, const std::string& message)>;

    explicit Assets(const Session& session);
    Assets(const Session& session, bool resumeDownloads);
    // A null or disposed session raises the null-reference error before anything is made; one whose
    // holder was released is the native side's null-argument error.
    explicit Assets(const std::shared_ptr<mln::IdentitySessionBase>& session);
    Assets(const std::shared_ptr<mln::IdentitySessionBase>& session, bool resumeDownloads);
    // Adopts a native service and connects its director.
    Assets(void* nativePtr, bool ownsNative);

    // The full path of the asset's local file; empty when it has none.
    std::string Get(MlnSdkText name);
    std::string GetChecksum(MlnSdkText name);
    // An empty list loads every asset of the application. Every callback given is needed: a null
    // one raises the argument error before anything is registered.
    void Load(const Names& names, const AssetsCallbackDelegateB& success, const AssetsCallbackDelegateA& error,
        const AssetsCallbackDelegateD& progress);
    void Load(const Names& names, const AssetsCallbackDelegateB& success, const AssetsCallbackDelegateA& error);
    void Load(const Names& names, std::int32_t flags, const AssetsCallbackDelegateB& success,
        const AssetsCallbackDelegateA& error, const AssetsCallbackDelegateD& progress);
    void Load(const Names& names, std::int32_t flags, const AssetsCallbackDelegateB& success,
        const AssetsCallbackDelegateA& error);
    void LoadMetadata(const Names& names, const AssetsCallbackDelegateC& success, const AssetsCallbackDelegateA& error);
    void LoadMetadata(const AssetsCallbackDelegateC& success, const AssetsCallbackDelegateA& error);
    void RemoveObsoleteAssets(const AssetsCallbackDelegateE& complete, const AssetsCallbackDelegateF& failed);
    void RemoveObsoleteAssets(const AssetsCallbackDelegateE& complete);
    void RemoveObsoleteAssets();

    // The folder, under the app's persistent data folder, in which the service keeps the
    // assets it downloaded.
    static std::string CacheFolderName();

    // The invoke steps of the native callbacks: a failure pending on this thread is raised first,
    // then a missing callback raises the null-argument error; the callback runs last.
    static void OnRemoveObsoleteAssetsFailedCallback(const AssetsCallbackDelegateF& callback, ErrorCode code, const std::string& message);
    static void OnProgressCallback(const AssetsCallbackDelegateD& callback, const Paths& loaded, const Names& pending, double done, double total);
    static void OnLoadMetadataSuccessCallback(const AssetsCallbackDelegateC& callback, const std::map<std::string, Info>& infos);
    static void OnSuccessCallback(const AssetsCallbackDelegateB& callback, const Paths& paths);
    static void OnErrorCallback(const AssetsCallbackDelegateA& callback, const Names& failed, const Names& missing, ErrorCode code,
        const std::string& message);
    static void OnRemoveObsoleteAssetsCompleteCallback(const AssetsCallbackDelegateE& callback, const Names& removed);

private:
    void ConnectDirector();
    // Registers the request's group of callbacks (refused while disposed) and hands back its handle.
    void* RegisterRequest(std::shared_ptr<MlnSdkCallbackSet> group);

    static void DirectorOnRemoveObsoleteAssetsFailedCallback(void* handle, int code, char* message);
    static void DirectorOnProgressCallback(void* handle, void* loaded, void* pending, double done, double total);
    static void DirectorOnLoadMetadataSuccessCallback(void* handle, void* infos);
    static void DirectorOnSuccessCallback(void* handle, void* paths);
    static void DirectorOnErrorCallback(void* handle, void* failed, void* missing, int code, char* message);
    static void DirectorOnRemoveObsoleteAssetsCompleteCallback(void* handle, void* removed);
};
}
