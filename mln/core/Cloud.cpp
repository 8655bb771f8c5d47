#include "mln/core/Cloud.h"

#include "Platform/Core/Bundle.h"
#include "Platform/Core/UserFolders.h"
#include "Tessel/io/PathName.h"

#include <atomic>
#include <string>

namespace mln
{

lang::event::Event<void()> Cloud::SIGNET_ACTIVATE("SIGNET_ACTIVATE");
lang::event::Event<void()> Cloud::SIGNET_PRE_SUSPEND("SIGNET_PRE_SUSPEND");
lang::event::Event<void()> Cloud::SIGNET_SUSPEND("SIGNET_SUSPEND");
lang::event::Event<void()> Cloud::SIGNET_DESTROY("SIGNET_DESTROY");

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
