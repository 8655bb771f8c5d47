#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace mln
{
class Storage;
}

// The SDK's key-value storage of the signed-in player. Results come from
// Application::Update; callers hand only native callbacks.
namespace MlnBinding
{
class CloudSession;

class CloudStorageProxy
{
public:
    using Stored = std::function<void(const std::string& key)>;
    using Failed = std::function<void(const std::string& key, std::int32_t code)>;
    using Resolve = std::function<std::string(const std::string& key, const std::string& first, const std::string& second)>;
    using Read = std::function<void(const std::string& key, const std::string& value)>;

    explicit CloudStorageProxy(const CloudSession& session);
    ~CloudStorageProxy();
    CloudStorageProxy(const CloudStorageProxy&) = delete;
    CloudStorageProxy& operator=(const CloudStorageProxy&) = delete;

    // The resolver is given the value sent first, then the stored one.
    void Set(const std::string& key, const std::string& value, const Stored& stored, const Failed& failed,
        const Resolve& resolve);
    void Get(const std::string& key, const Read& read, const Failed& failed);

private:
    std::unique_ptr<mln::Storage> m_Storage;
};
}
