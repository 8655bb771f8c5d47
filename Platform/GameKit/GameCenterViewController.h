#pragma once

#include "Platform/UI/ViewController.h"

#include <string>

namespace plat::gamekit
{
class GameCenterViewController;

class GameCenterControllerDelegate
{
public:
    virtual ~GameCenterControllerDelegate() = default;
    virtual void GameCenterViewControllerDidFinish(GameCenterViewController* controller) = 0;
};

// The service's own screen of leaderboards (view state 0) or achievements (1). Nothing is
// drawn; Finish() stands for the player closing it.
class GameCenterViewController : public ui::ViewController
{
public:
    const char* ClassName() const override { return "GKGameCenterViewController"; }

    // A plain pointer; the delegate outlives the screen it presents.
    GameCenterControllerDelegate* gameCenterDelegate = nullptr;
    int viewState = -1;
    std::string leaderboardIdentifier;
    std::string leaderboardCategory; // the older name of the identifier
    int leaderboardTimeScope = 2;

    void Finish()
    {
        if (gameCenterDelegate != nullptr)
            gameCenterDelegate->GameCenterViewControllerDidFinish(this);
    }
};
}
