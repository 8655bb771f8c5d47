#pragma once

#include "Platform/Testing/BackendProcess.h"
#include "Platform/Testing/FunctionRef.h"
#include "Scripts/Game/boot/BackendLinkWrapper.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/CloudSessionTesting.h"
#include "Tools/Backend/Settings.h"
#include "mln/session/IdentitySessionParameters.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace BackendPlayerTesting
{
using Cobblecart::BackendLinkWrapper;
using Cobblecart::GameServices;
using Cobblecart::InternetCheck;

// The session a booted test signs in with at the local backend program.
inline mln::IdentitySessionParameters TestSessionParameters(const std::string& serverUrl)
{
    return CloudSessionTesting::GameSessionParameters(serverUrl, backend::Settings().clientId, backend::Settings().clientSecret);
}

// A booted player against the local backend program: what a test started is ended after it, and
// the platform's hooks the test set are put back.
class BackendPlayerTest : public ::testing::Test
{
protected:
    std::unique_ptr<plat::testing::BackendProcess> server;
    std::filesystem::path* bundle = nullptr;
    plat::testing::LifecycleHarness* harness = nullptr;

    void TearDown() override
    {
        if (harness != nullptr)
            EndPlayer(harness);
        if (bundle != nullptr)
            RemoveBundle(bundle);
        GameServices::SetSessionParameters(nullptr);
        InternetCheck::set_Provider(nullptr);
        BackendLinkWrapper::set_Linker(nullptr);
        server.reset();
    }

    // The reachability check's answer in these tests: the backend program is always reachable.
    static void ScriptedReachability(Cobblecart::GameCallbackDelegate* callback) { callback->Invoke(true); }

    // Frames of the player, each with time for the backend's answers, until `done` holds.
    bool FramesUntil(plat::testing::FunctionRef<bool()> done, int frames = 3000)
    {
        return FramesWithPausesUntil(*harness, done, frames);
    }
};
}
