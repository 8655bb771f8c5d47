#pragma once

#include <string>

// The SDK application's script-side operations: start-up, the per-frame event pump (which
// delivers every result of the session and storage proxies on the calling thread), pause,
// resume and the end.
namespace MlnBinding
{
class CloudApplication
{
public:
    static void Initialize(const std::string& first, const std::string& second);
    static void InitializeWithPath(const std::string& path);
    static void DisableInternalLogger();
    static void SetRequestTimeout(int milliseconds);
    static void Update();
    static void Suspend();
    static void Activate();
    static void Destroy();
};
}
