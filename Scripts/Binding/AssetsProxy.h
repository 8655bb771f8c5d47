#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace mln
{
class Assets;
}

// The SDK's assets service of the session. Results come from Application::Update and stop
// with the proxy; callers hand only native callbacks.
namespace MlnBinding
{
class CloudSession;

class AssetsProxy
{
public:
    using Names = std::vector<std::string>;
    using Loaded = std::function<void(const std::map<std::string, std::string>& paths)>;
    using Failed = std::function<void(const Names& names, const Names& failed, std::int32_t code, const std::string& message)>;
    using Progress = std::function<void(const std::map<std::string, std::string>& reported, const Names& remaining, double total, double done)>;
    using Hashes = std::function<void(const std::map<std::string, std::string>& hashes)>;

    explicit AssetsProxy(const CloudSession& session);
    ~AssetsProxy();
    AssetsProxy(const AssetsProxy&) = delete;
    AssetsProxy& operator=(const AssetsProxy&) = delete;

    void Load(const Names& names, const Loaded& loaded, const Failed& failed, const Progress& progress);
    void LoadMetadata(const Names& names, const Hashes& hashes, const Failed& failed);
    // The folder, under the app's persistent data folder, in which the service keeps the
    // assets it downloaded.
    static std::string CacheFolderName();

private:
    // Shared with the callbacks: an answer after the proxy went finds it cleared.
    std::shared_ptr<bool> m_Alive;
    std::unique_ptr<mln::Assets> m_Service;
};
}
