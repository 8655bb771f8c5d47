/*
 * Holds the local player's state in one process-wide record: LocalPlayer reads it and stores the
 * sign-in handler there, and LocalPlayerFake scripts its values. Each access takes the record's
 * mutex, and callbacks run after it is released, on the calling thread. Storing a handler counts
 * as a started sign-in but calls nothing; PresentSignIn and FinishSignIn call it later.
 */
#include "Platform/GameKit/LocalPlayer.h"

#include "Platform/UI/ViewController.h"

#include <mutex>

namespace plat::gamekit
{
namespace
{
struct LocalPlayerState
{
    std::mutex mutex;
    bool authenticated = false;
    std::string playerId = "G:local";
    std::string alias = "Local Player";
    bool underage = false;
    IdentityVerification verification {"https://static.gc.example/public-key.cer", "signature", "salt", 1700000000000ull};
    std::optional<ui::Error> verificationError;
    LocalPlayer::AuthenticateHandler handler;
    int started = 0;
};

LocalPlayerState& playerState()
{
    // Built on first use, so the record is ready even for callers that run during static
    // initialisation.
    static LocalPlayerState s_State;
    return s_State;
}
}

LocalPlayer& LocalPlayer::Local()
{
    static LocalPlayer s_Player;
    return s_Player;
}

bool LocalPlayer::IsAuthenticated() const
{
    std::lock_guard<std::mutex> lock(playerState().mutex);
    return playerState().authenticated;
}

std::string LocalPlayer::PlayerID() const
{
    std::lock_guard<std::mutex> lock(playerState().mutex);
    return playerState().playerId;
}

std::string LocalPlayer::Alias() const
{
    std::lock_guard<std::mutex> lock(playerState().mutex);
    return playerState().alias;
}

bool LocalPlayer::IsUnderage() const
{
    std::lock_guard<std::mutex> lock(playerState().mutex);
    return playerState().underage;
}

void LocalPlayer::SetAuthenticateHandler(AuthenticateHandler handler)
{
    std::lock_guard<std::mutex> lock(playerState().mutex);
    playerState().handler = std::move(handler);
    // Counts each call, also one that replaces a handler or passes an empty one.
    ++playerState().started;
}

void LocalPlayer::GenerateIdentityVerificationSignature(VerificationCompletion completion)
{
    IdentityVerification verification;
    std::optional<ui::Error> error;
    {
        // Copies both values under the lock, because the completion may call back into LocalPlayer
        // and the mutex is not recursive.
        std::lock_guard<std::mutex> lock(playerState().mutex);
        verification = playerState().verification;
        error = playerState().verificationError;
    }
    if (!completion)
        return;
    // A scripted error wins over the signature. Either pointer refers to a local, so the
    // completion must copy what it wants to keep.
    if (error)
        completion(nullptr, &*error);
    else
        completion(&verification, nullptr);
}

void LocalPlayerFake::SetAuthenticated(bool authenticated, const std::string& playerId)
{
    std::lock_guard<std::mutex> lock(playerState().mutex);
    playerState().authenticated = authenticated;
    playerState().playerId = playerId;
}

void LocalPlayerFake::SetProfile(const std::string& alias, bool underage)
{
    std::lock_guard<std::mutex> lock(playerState().mutex);
    playerState().alias = alias;
    playerState().underage = underage;
}

void LocalPlayerFake::SetVerification(const IdentityVerification& verification)
{
    std::lock_guard<std::mutex> lock(playerState().mutex);
    playerState().verification = verification;
}

void LocalPlayerFake::SetVerificationError(std::optional<ui::Error> error)
{
    std::lock_guard<std::mutex> lock(playerState().mutex);
    playerState().verificationError = std::move(error);
}

int LocalPlayerFake::AuthenticationsStarted()
{
    std::lock_guard<std::mutex> lock(playerState().mutex);
    return playerState().started;
}

void LocalPlayerFake::PresentSignIn()
{
    LocalPlayer::AuthenticateHandler handler;
    {
        std::lock_guard<std::mutex> lock(playerState().mutex);
        // Works on a copy, so the handler can replace itself through SetAuthenticateHandler while
        // it runs.
        handler = playerState().handler;
    }
    if (handler)
        handler(std::make_shared<ui::ViewController>(), nullptr);
}

void LocalPlayerFake::FinishSignIn(bool authenticated, std::optional<ui::Error> error)
{
    LocalPlayer::AuthenticateHandler handler;
    {
        std::lock_guard<std::mutex> lock(playerState().mutex);
        // Set before the handler runs, so that IsAuthenticated already gives the new answer inside
        // it. Without an error the handler gets two nulls whether `authenticated` is true or
        // false, and has to ask.
        playerState().authenticated = authenticated;
        handler = playerState().handler;
    }
    if (handler)
        handler(nullptr, error ? &*error : nullptr);
}

void LocalPlayerFake::Reset()
{
    std::lock_guard<std::mutex> lock(playerState().mutex);
    LocalPlayerState& state = playerState();
    // These values repeat the initialisers of LocalPlayerState; change both together, or tests
    // after a Reset start from another state than the first one.
    state.authenticated = false;
    state.playerId = "G:local";
    state.alias = "Local Player";
    state.underage = false;
    state.verification = {"https://static.gc.example/public-key.cer", "signature", "salt", 1700000000000ull};
    state.verificationError.reset();
    state.handler = nullptr;
    state.started = 0;
}
}
