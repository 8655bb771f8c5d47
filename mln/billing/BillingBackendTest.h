#pragma once

#include "Platform/Core/queues/RunLoop.h"
#include "Platform/Testing/BackendProcess.h"
#include "Platform/Testing/FunctionRef.h"
#include "Tessel/lang/Analytics.h"
#include "Tessel/lang/EventProcessor.h"
#include "Tools/Backend/Settings.h"
#include "mln/core/Application.h"
#include "mln/core/AsyncServiceBase.h"
#include "mln/core/Cloud.h"
#include "mln/session/IdentitySessionParameters.h"
#include "mln/session/Session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace mln::billing::testing
{
// Counts the validations that reached their verdict: each ends in one analytics event, after
// the verdict's own work (such as arming the retry timer) is done.
struct FinishedValidations : lang::analytics::Listener
{
    int count = 0;
    FinishedValidations() { lang::analytics::addListener(this); }
    ~FinishedValidations() override { lang::analytics::removeListener(this); }
    FinishedValidations(const FinishedValidations&) = delete;
    FinishedValidations& operator=(const FinishedValidations&) = delete;
    void onAnalyticsEvent(const lang::analytics::Event& event) override { count += event.name == "billing_purchase_flow"; }
};

// Frames as the player runs them (the main run loop's turn, then the update) until `done` holds.
inline bool PumpFramesUntil(plat::testing::FunctionRef<bool()> done, std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < end)
    {
        plat::RunLoop::Main().RunUntilIdle();
        Application::update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

// A billing service's base with a signed-in player at a backend program of the test's own,
// whose answers a test may replace.
class BillingBackendTest : public ::testing::Test
{
protected:
    std::unique_ptr<plat::testing::BackendProcess> server;
    std::shared_ptr<Session> session;
    std::unique_ptr<core::AsyncServiceBase> service;

    void SetUp() override
    {
        Cloud::setRequestTimeout(10000);
        plat::RunLoop::Main().Reset();
        server = std::make_unique<plat::testing::BackendProcess>();
        IdentitySessionParameters parameters;
        parameters.ServerUrl = server->Url();
        parameters.ClientId = backend::Settings().clientId;
        parameters.ClientSecret = backend::Settings().clientSecret;
        parameters.ClientVersion = "1.4.0";
        parameters.Locale = "en_GB";
        session = std::make_shared<Session>(parameters);
        bool done = false;
        session->registerPlayer([&] { done = true; }, [&](Session::ErrorCode) { done = true; });
        ASSERT_TRUE(PumpUntil([&] { return done; }));
        ASSERT_FALSE(session->getAccountId().empty());
        service = std::make_unique<core::AsyncServiceBase>("Billing");
    }

    // After this nothing the service posted runs; the fixture's own members go last.
    void ShutDown()
    {
        service->onShutdown();
        service->stopHttp();
    }

    void TearDown() override
    {
        service.reset();
        session.reset();
        lang::event::process(0.0f);
        plat::RunLoop::Main().Reset();
        server.reset();
    }

    bool PumpUntil(plat::testing::FunctionRef<bool()> done, std::chrono::milliseconds limit = std::chrono::seconds(20))
    {
        return PumpFramesUntil(done, limit);
    }

    // Lets what was posted arrive.
    void Settle()
    {
        PumpUntil([] { return false; }, std::chrono::milliseconds(50));
    }

    // The next `count` requests to `path` (of `method`, "" any) get this answer instead of the backend's.
    void Answer(const std::string& path, int status, const std::string& body, int count = 1, const std::string& method = "")
    {
        backend::Fault fault;
        fault.method = method;
        fault.path = path;
        fault.count = count;
        fault.status = status;
        fault.body = body;
        server->AddFault(fault);
    }

    // The next request to `path` gets no answer.
    void Drop(const std::string& path)
    {
        backend::Fault fault;
        fault.kind = backend::Fault::Kind::Drop;
        fault.path = path;
        fault.count = 1;
        server->AddFault(fault);
    }

    std::vector<plat::testing::LocalHttpServer::Request> RequestsTo(const std::string& path)
    {
        std::vector<plat::testing::LocalHttpServer::Request> found;
        for (const auto& request : server->Requests())
            if (request.path.size() >= path.size() && request.path.compare(request.path.size() - path.size(), path.size(), path) == 0)
                found.push_back(request);
        return found;
    }
};
}
