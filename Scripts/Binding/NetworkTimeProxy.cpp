#include "Scripts/Binding/NetworkTimeProxy.h"

#include "Scripts/Binding/CloudSession.h"
#include "mln/core/NetworkTime.h"

namespace MlnBinding
{
NetworkTimeProxy::NetworkTimeProxy(const CloudSession& session)
    : m_Service(std::make_unique<mln::NetworkTime>(session.Identity()))
{
}

NetworkTimeProxy::~NetworkTimeProxy() = default;

void NetworkTimeProxy::Sync(const Synced& synced, const Failed& failed)
{
    m_Service->sync(
        [synced](unsigned long long seconds) {
            if (synced)
                synced(static_cast<std::uint64_t>(seconds));
        },
        [failed](int code, const std::string& message) {
            if (failed)
                failed(static_cast<std::int32_t>(code), message);
        });
}
}
