#pragma once

// The binding's booted suites: the player on a copy of the data set, signed in to a backend
// program of its own through the cloud session, reachability answered yes and the backend link
// answered at once.

#include "Scripts/Binding/session/IdentitySessionParameters.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/testing/BackendPlayerTesting.h"
#include "mln/session/IdentitySessionParameters.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

class SignedInPlayerStartup : public BackendPlayerTesting::BackendPlayerTest
{
protected:
    mln::IdentitySessionParameters parameters;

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
        parameters = BackendPlayerTesting::TestSessionParameters(server->Url());
        Cobblecart::GameServices::SetSessionParameters(parameters);
        bundle = CopyDataSetBundle(bundleTemplate);
        harness = NewGameHarness(*bundle);
        ASSERT_TRUE(BootGamePlayer(*harness)) << harness->AbortReason().value_or("");
        ASSERT_TRUE(FramesUntil([] { return Cobblecart::GameServices::get_IsSignInOver(); }));
        ASSERT_TRUE(Cobblecart::GameServices::get_IsReady());
        ASSERT_NE(nullptr, Cobblecart::GameServices::get_Session());
    }

    // Frees the suite's script proxies (in a step of the player), ends the player and the backend
    // program, and takes back the globals the sign-in set.
    void SignOut(const std::function<void()>& freeProxies)
    {
        if (harness != nullptr)
            harness->Step(freeProxies);
        BackendPlayerTest::TearDown();
        harness = nullptr;
        bundle = nullptr;
    }
};
