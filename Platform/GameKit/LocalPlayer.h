#pragma once

#include "Platform/GameKit/Player.h"
#include "Platform/UI/Application.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace plat::ui
{
class ViewController;
}

namespace plat::gamekit
{
// What the game service returns to prove the local player's identity to a server.
struct IdentityVerification
{
    std::string publicKeyUrl;
    std::string signature; // raw bytes
    std::string salt;      // raw bytes
    uint64_t timestamp = 0;
};

// The device's signed-in game-services player. Everything runs on the main thread.
class LocalPlayer
{
public:
    static LocalPlayer& Local();

    bool IsAuthenticated() const;
    std::string PlayerID() const;
    std::string Alias() const;
    bool IsUnderage() const;
    // As a player: the picture the test set for the local player's identifier.
    void LoadPhotoForSize(int size, PhotoCompletion completion) const;
    // The friends as players (newer systems), or their identifiers (older ones); both answer
    // later on the service's queue.
    void LoadFriendPlayers(Player::PlayersCompletion completion) const;
    using IdentifiersCompletion = std::function<void(const std::vector<std::string>* identifiers, const ui::Error* error)>;
    void LoadFriendIdentifiers(IdentifiersCompletion completion) const;

    // Called with a sign-in view controller to present, or with none and an error or none once
    // the sign-in has ended. Setting a handler starts a sign-in.
    using AuthenticateHandler =
        std::function<void(const std::shared_ptr<ui::ViewController>& controller, const ui::Error* error)>;
    void SetAuthenticateHandler(AuthenticateHandler handler);

    using VerificationCompletion = std::function<void(const IdentityVerification* verification, const ui::Error* error)>;
    // Answers at once with the scripted signature or error.
    void GenerateIdentityVerificationSignature(VerificationCompletion completion);
};

// Test control of the local player.
class LocalPlayerFake
{
public:
    static void SetAuthenticated(bool authenticated, const std::string& playerId = "G:local");
    static void SetProfile(const std::string& alias, bool underage);
    static void SetVerification(const IdentityVerification& verification);
    // Every later verification fails with this error; none: they succeed.
    static void SetVerificationError(std::optional<ui::Error> error);
    // How many sign-ins were started by setting a handler.
    static int AuthenticationsStarted();
    // Calls the handler as the service would: with a view controller, or with the sign-in's end.
    // On the calling thread; the test calls them on the thread it plays the service on.
    static void PresentSignIn();
    static void FinishSignIn(bool authenticated, std::optional<ui::Error> error = std::nullopt);
    // Restores the defaults: not authenticated, player "G:local" with alias "Local Player",
    // not underage, no handler.
    static void Reset();
};
}
