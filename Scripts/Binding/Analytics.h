#pragma once

#include <map>
#include <memory>
#include <string>

namespace mln
{
class IdentitySessionBase;
}

// The SDK's analytics service of the session: events it is given are uploaded by the SDK.
namespace MlnBinding
{
class Session;

class Analytics
{
public:
    static constexpr const char* kProxyName = "MlnBinding.Analytics";

    explicit Analytics(const Session& session);
    // A null session raises the null-argument error before anything is made.
    explicit Analytics(const std::shared_ptr<mln::IdentitySessionBase>& session);
    ~Analytics();
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;
    void Dispose();
    // Null for null and for a released proxy; the disposed flag is not tested.
    static void* GetNativePtr(const Analytics* analytics);

    // A null map raises the null-argument error before the call; an empty name is logged.
    void Log(const std::string& name, const std::map<std::string, std::string>* parameters);
    void Log(const std::string& name);

private:
    void CheckDisposed() const;

    void* nativePtr = nullptr;
    bool ownsNative = false;
    bool isDisposed = false;
};
}
