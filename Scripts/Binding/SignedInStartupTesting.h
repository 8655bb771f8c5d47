#pragma once

// The binding's booted suites: the player on a copy of the data set, signed in to a backend
// program of its own through the cloud session, reachability answered yes and the backend link
// answered at once.

#include "Platform/Testing/BackendProcess.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/boot/BackendLinkWrapper.h"
#include "Scripts/Game/common/SectionLoader.h"
#include "Scripts/Game/leagues/InternetCheck.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Tools/Backend/Settings.h"
#include "mln/session/IdentitySessionParameters.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

class SignedInPlayerStartup : public ::testing::Test
{
protected:
    std::unique_ptr<plat::testing::BackendProcess> server;
    std::filesystem::path* bundle = nullptr;
    plat::testing::LifecycleHarness* harness = nullptr;
    mln::IdentitySessionParameters parameters;

    static void ScriptedReachability(System::Object* target, Cobblecart::InternetCheck::Answer answer) { answer(target, true); }

    // Starts the backend program (then `prepare`, before the player boots), boots the player on a
    // copy of the data set made from the mkdtemp template, and waits for its sign-in.
    void SignIn(const char* bundleTemplate, const std::function<void()>& prepare = {})
    {
        Cobblecart::InternetCheck::set_Provider(&ScriptedReachability);
        Cobblecart::BackendLinkWrapper::set_Linker([](const Cobblecart::BackendClient& client, std::function<void(const std::string&)> answer) {
            answer("backend-" + client.get_SessionPlayerId());
        });
        server = std::make_unique<plat::testing::BackendProcess>();
        if (prepare)
            prepare();
        parameters.ServerUrl = server->Url();
        parameters.ClientId = backend::Settings().clientId;
        parameters.ClientSecret = backend::Settings().clientSecret;
        parameters.ClientVersion = "1.0.0";
        parameters.BuildId = "test";
        parameters.DistributionChannel = "AppStore";
        Cobblecart::GameServices::SetSessionParameters(&parameters);
        bundle = CopyDataSetBundle(bundleTemplate);
        harness = NewGameHarness(*bundle);
        ASSERT_TRUE(BootPlayer(*harness)) << harness->AbortReason().value_or("");
        ASSERT_TRUE(FramesUntil([] { return Cobblecart::GameServices::get_IsSignInOver(); }));
        ASSERT_TRUE(Cobblecart::GameServices::get_IsReady());
        ASSERT_NE(nullptr, Cobblecart::GameServices::get_Session());
    }

    // Frees the suite's script proxies (in a step of the player), ends the player and the backend
    // program, and takes back the globals the sign-in set.
    void SignOut(const std::function<void()>& freeProxies)
    {
        if (harness != nullptr)
        {
            harness->Step(freeProxies);
            EndPlayer(harness);
        }
        if (bundle != nullptr)
            RemoveBundle(bundle);
        Cobblecart::GameServices::SetSessionParameters(nullptr);
        Cobblecart::InternetCheck::set_Provider(nullptr);
        Cobblecart::BackendLinkWrapper::set_Linker(nullptr);
        server.reset();
    }

    // Frames with a short pause after each, for the SDK's answers over the loopback.
    bool FramesUntil(const std::function<bool()>& done, int frames = 3000)
    {
        for (int frame = 0; frame < frames && !done(); ++frame)
        {
            if (!harness->Frames(1, 1.0f / 60.0f))
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
};
