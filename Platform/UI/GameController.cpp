#include "Platform/UI/GameController.h"

#include <algorithm>
#include <mutex>

namespace plat::ui
{
const char* const kGameControllerFramework = "/System/Library/Frameworks/GameController.framework";

namespace
{
std::mutex s_Mutex;
std::vector<std::shared_ptr<GameController>> s_Controllers;
}

std::vector<std::shared_ptr<GameController>> GameController::Controllers()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    return s_Controllers;
}

void GameController::Connect(const std::shared_ptr<GameController>& controller)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_Controllers.push_back(controller);
}

void GameController::Disconnect(const GameController* controller)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_Controllers.erase(std::remove_if(s_Controllers.begin(), s_Controllers.end(),
                            [&](const auto& c) { return c.get() == controller; }),
        s_Controllers.end());
}

void GameController::DisconnectAll()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_Controllers.clear();
}

void GameController::RegisterClass()
{
    static const bool registered = [] {
        plat::RegisterClass(
            "GCController", [] { return std::unique_ptr<plat::Object>(new GameController()); },
            kGameControllerFramework);
        return true;
    }();
    (void)registered;
}

void GameController::PressPause()
{
    if (controllerPausedHandler)
        controllerPausedHandler(*this);
}
}
