#include "Tessel/aes/AES.h"
#include "Tessel/lang/Log.h"
#include "Tessel/pf/Launcher.h"
#include "mln/core/Application.h"
#include "mln/core/Cloud.h"
#include "mln/core/Logging.h"
#include "mln/core/ServerLogger.h"

#include <vector>

namespace mln
{
namespace
{
void initializeWith(Cloud::AppMetaData metaData)
{
    // Builds the cipher's shared tables before another thread can need them.
    aes::AES tables(std::vector<unsigned char>(16, 0), aes::AES::KEY_LENGTH_BITS_128, aes::AES::PAD_MODE_PKCS7);
    (void)tables;
    Cloud::initDefaultPaths(std::move(metaData));
}
}

void Application::initialize(const std::string& first, const std::string& second)
{
    initializeWith({first, second, std::string()});
}

void Application::initializeWithPath(const std::string& path)
{
    initializeWith({std::string(), std::string(), path});
}

void Application::logRemote(LogLevel level, const std::string& tag, const std::string& message)
{
    lang::log::Event event;
    event.timestamp = int64_t(getLoggerTimestamp());
    event.priority = level;
    event.tag = tag;
    event.message = message;
    ServerLogger::logEvent(event);
}

void Application::setRequestTimeout(int milliseconds)
{
    Cloud::setRequestTimeout(milliseconds);
}

void Application::requestRatingsPrompt()
{
    pf::RatingsPrompt::requestRatingsPrompt();
}

bool Application::isRatingsPromptSupported()
{
    return pf::RatingsPrompt::isSupported();
}

void Application::urlOpened(const std::string&, const std::string&) {}

void Application::overwriteServiceConfiguration(const std::string&, const std::string&, const std::map<std::string, std::string>&) {}

} // namespace mln
