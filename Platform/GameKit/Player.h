#pragma once

#include "Platform/UI/Application.h"

#include <functional>
#include <string>
#include <vector>

namespace plat::gamekit
{
// A picture of a player or an achievement: its size in points and its PNG representation.
struct Photo
{
    double width = 0.0;
    double height = 0.0;
    std::string png;

    // A one-colour picture of that size (RGBA bytes, red first).
    static Photo Solid(int width, int height, unsigned red, unsigned green, unsigned blue, unsigned alpha = 255);
};
using PhotoCompletion = std::function<void(const Photo* photo, const ui::Error* error)>;

// A game-services player.
struct Player
{
    std::string playerID;
    std::string alias;
    bool isFriend = false;

    using PlayersCompletion = std::function<void(const std::vector<Player>* players, const ui::Error* error)>;
    // Answers later on the service's queue with the known players of the list, in list order;
    // with an error when none is known (or the one set by the test).
    static void LoadPlayersForIdentifiers(const std::vector<std::string>& identifiers, PlayersCompletion completion);
    // Answers later on the service's queue with the picture and error the test set for this
    // player (none and none by default).
    void LoadPhotoForSize(int size, PhotoCompletion completion) const;
};
}
