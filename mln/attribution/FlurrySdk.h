#pragma once

#include <string>

namespace mln
{

// The adapter class "FlurrySdk" through which the SDK core starts the outside analytics client's
// session (Application::startFlurrySession finds it by name).
class FlurrySdk
{
public:
    // Registers the class and its class method "startSession:"; the app's start-up calls it once.
    static void registerAdapter();
    // Session reports are sent when the app pauses; then the session starts with the key.
    static void startSession(const std::string& apiKey);
};

} // namespace mln
