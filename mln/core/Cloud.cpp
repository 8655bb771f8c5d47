#include "mln/core/Cloud.h"

#include "Platform/Core/storage/Bundle.h"
#include "Platform/Core/storage/UserFolders.h"
#include "Tessel/io/PathName.h"

#include <atomic>
#include <chrono>
#include <string>

namespace mln
{

lang::event::Event<void()> Cloud::SIGNET_ACTIVATE;
lang::event::Event<void()> Cloud::SIGNET_PRE_SUSPEND;
lang::event::Event<void()> Cloud::SIGNET_SUSPEND;
lang::event::Event<void()> Cloud::SIGNET_DESTROY;

namespace
{
std::atomic<int> g_requestTimeout {0};
// The server's offset plus one; 0 while none is known, so that a server whose clock agrees with
// the device's to the second (a local backend) counts as known.
std::atomic<uint64_t> g_serverTimeOffset {0};

// The server's time is in seconds since the epoch, so the device's must be too: the framework's
// millisecond clock counts from boot and would let any server time pass the "behind" check.
uint64_t deviceSeconds()
{
    const int64_t seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    return uint64_t(seconds < 0 ? 0 : seconds);
}
}

void Cloud::setRequestTimeout(int milliseconds)
{
    g_requestTimeout = milliseconds <= 0 ? 30000 : milliseconds;
}

int Cloud::requestTimeout()
{
    return g_requestTimeout;
}

void Cloud::setServerTime(unsigned long long seconds)
{
    const uint64_t now = deviceSeconds();
    if (seconds < now)
        return;
    g_serverTimeOffset.exchange(seconds - now + 1);
}

unsigned long long Cloud::getServerTime()
{
    const uint64_t offset = g_serverTimeOffset.load();
    return offset == 0 ? 0 : offset - 1 + deviceSeconds();
}

void Cloud::initDefaultPaths(AppMetaData)
{
    static std::atomic<bool> done {false};
    if (done.exchange(true))
        return;
    std::string caches = plat::GetUserFolder(plat::UserFolder::kCaches);
    if (!caches.empty() && caches.back() != '/')
        caches += '/';
    io::detail::setFileCachePath(caches);
    const std::string documents = plat::GetUserFolder(plat::UserFolder::kDocuments);
    if (!documents.empty())
        io::detail::setAppdataPath(documents);
    io::detail::setBundlePath(plat::Bundle::Main().Path());
}

} // namespace mln
