#include "Scripts/Binding/AppConfigurationProxy.h"

#include "Scripts/Binding/Session.h"
#include "mln/appconfig/AppConfiguration.h"

namespace MlnBinding
{
AppConfigurationProxy::AppConfigurationProxy(const Session& session)
    : m_Service(std::make_unique<mln::AppConfiguration>(session.Identity()))
{
}

AppConfigurationProxy::~AppConfigurationProxy() = default;

void AppConfigurationProxy::Fetch(const Fetched& fetched, const Failed& failed)
{
    m_Service->fetch(
        [fetched](const std::string& configuration) {
            if (fetched)
                fetched(configuration);
        },
        [failed](mln::AppConfiguration::ErrorCode code, const std::string& message) {
            if (failed)
                failed(static_cast<std::int32_t>(code), message);
        });
}
}
