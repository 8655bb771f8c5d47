#pragma once

#include "mln/core/ErasedCall.h"
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mln
{
class IdentitySessionBase;

// The application's assets: their descriptions from the backend, and downloads from their CDN
// addresses into app data (valid local copies reused, partial downloads optionally resumed),
// each checked against the backend's size and MD5. Callbacks run on the SDK's update thread.
class Assets
{
public:
    struct Info
    {
        std::string name;
        std::string hash;
        std::string cdnUrl;
        int64_t size = 0;
        // Name, hash and URL separated by single blanks.
        std::string toString() const { return name + " " + hash + " " + cdnUrl; }
    };
    enum ErrorCode : int
    {
        AssetsNotFound = -1,
        OtherError = -100,
    };
    using SuccessCallback = core::ErasedCall<const std::map<std::string, std::string>&>;
    using ErrorCallback = core::ErasedCall<const std::vector<std::string>&, const std::vector<std::string>&, ErrorCode, const std::string&>;
    using ProgressCallback = core::ErasedCall<const std::map<std::string, std::string>&, const std::vector<std::string>&, double, double>;
    using MetadataCallback = core::ErasedCall<const std::map<std::string, Info>&>;
    using RemovedCallback = core::ErasedCall<const std::vector<std::string>&>;
    using RemoveFailedCallback = core::ErasedCall<ErrorCode, const std::string&>;

    explicit Assets(std::shared_ptr<IdentitySessionBase> session);
    // Throws mln::Exception("Assets: Identity is null.") without a session.
    Assets(std::shared_ptr<IdentitySessionBase> session, bool resumeDownloads);
    virtual ~Assets();
    Assets(const Assets&) = delete;
    Assets& operator=(const Assets&) = delete;

    // Hooks for the script binding; nothing here.
    virtual void onRemoveObsoleteAssetsFailedCallback(RemoveFailedCallback*, ErrorCode, const std::string&) {}
    virtual void onProgressCallback(ProgressCallback*, const std::map<std::string, std::string>&, const std::vector<std::string>&, double, double) {}
    virtual void onLoadMetadataSuccessCallback(MetadataCallback*, const std::map<std::string, Info>&) {}
    virtual void onSuccessCallback(SuccessCallback*, const std::map<std::string, std::string>&) {}
    virtual void onErrorCallback(ErrorCallback*, const std::vector<std::string>&, const std::vector<std::string>&, ErrorCode, const std::string&) {}
    virtual void onRemoveObsoleteAssetsCompleteCallback(RemovedCallback*, const std::vector<std::string>&) {}

    // The absolute path of a stored asset; empty when it is not stored.
    std::string get(const std::string& name) const;
    // The stored MD5 of an asset while its file exists; empty otherwise.
    std::string getChecksum(const std::string& name) const;
    // Exactly one of onSuccess (every asset's path) or onError follows zero or more progress
    // reports. An empty list loads every asset of the application.
    void load(const std::vector<std::string>& names, const SuccessCallback& onSuccess, const ErrorCallback& onError,
        const ProgressCallback& onProgress) const;
    void load(const std::vector<std::string>& names, int flags, const SuccessCallback& onSuccess, const ErrorCallback& onError,
        const ProgressCallback& onProgress) const;
    void loadMetadata(const std::vector<std::string>& names, const MetadataCallback& onSuccess, const ErrorCallback& onError) const;
    void loadMetadata(const MetadataCallback& onSuccess, const ErrorCallback& onError) const;
    // Deletes every stored file whose name, without a trailing ".part", the backend no longer lists.
    void removeObsoleteAssets(const RemovedCallback& onSuccess, const RemoveFailedCallback& onError) const;

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

// Reads the backend's metadata answer; throws mln::Exception for an unusable one.
class JsonAssetsParser
{
public:
    static std::map<std::string, Assets::Info> toAssetInfo(const std::string& body);
    static std::vector<std::string> toFailedAssets(const std::string& body);
};

} // namespace mln
