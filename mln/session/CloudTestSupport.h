#pragma once

#include "Platform/Testing/CloudServicesFake.h"
#include "Tessel/lang/EventProcessor.h"
#include "Tessel/lang/RecordingLogListener.h"
#include "mln/core/AppDataTesting.h"
#include "mln/core/Application.h"
#include "mln/core/Cloud.h"
#include "mln/core/HttpRateLimiter.h"
#include "mln/session/IdentitySessionParameters.h"
#include "Platform/Testing/FunctionRef.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace mln::testing
{
// A fresh app-data folder, the cloud fake, the parameters of a session against it, a record of
// the log, and the frame pump.
class CloudFixture : public ::testing::Test
{
protected:
    // In process by default; over the program's backend process when told.
    explicit CloudFixture(plat::testing::CloudServicesFake::Mode mode = plat::testing::CloudServicesFake::Mode::InProcess)
        : backend(mode)
    {
    }
    // First: the folder outlives the backend and every member of a derived fixture.
    AppDataFolder appData;
    const std::string& folder = appData.path;
    plat::testing::CloudServicesFake backend;
    lang::testing::RecordingLogListener log;

    void SetUp() override { Cloud::setRequestTimeout(10000); }
    void TearDown() override
    {
        // Lets what services posted before they went run out.
        lang::event::process(0.0f);
    }

    // Registers a new player on the session; false when the backend never answered.
    template<class SessionType>
    bool Registered(SessionType& session)
    {
        bool done = false;
        // The SDK's own session or the script side's proxy of it.
        if constexpr (requires { session.RegisterPlayer([] {}, [](std::int32_t) {}); })
            session.RegisterPlayer([&] { done = true; }, [&](std::int32_t) { done = true; });
        else
            session.registerPlayer([&] { done = true; }, [&](typename SessionType::ErrorCode) { done = true; });
        return PumpUntil([&] { return done; });
    }

    IdentitySessionParameters Parameters() const
    {
        IdentitySessionParameters parameters;
        parameters.ServerUrl = backend.ServerUrl();
        parameters.ClientId = backend.ClientId();
        parameters.ClientVersion = "1.4.0";
        parameters.ClientSecret = backend.ClientSecret();
        parameters.Locale = "en_GB";
        parameters.DistributionChannel = "AppStore";
        parameters.BuildId = "build-77";
        return parameters;
    }

    // Runs frames as the game does until `done` holds.
    bool PumpUntil(plat::testing::FunctionRef<bool()> done, std::chrono::milliseconds limit = std::chrono::seconds(15))
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done() && std::chrono::steady_clock::now() < end)
        {
            Application::update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    void PumpFor(std::chrono::milliseconds duration)
    {
        const auto end = std::chrono::steady_clock::now() + duration;
        while (std::chrono::steady_clock::now() < end)
        {
            Application::update();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // No log line and no file of the app-data folder holds `secret`.
    void ExpectNowhere(const std::string& secret)
    {
        ASSERT_FALSE(secret.empty());
        for (const std::string& line : log.messages())
            EXPECT_EQ(std::string::npos, line.find(secret)) << line;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            EXPECT_EQ(std::string::npos, bytes.find(secret)) << entry.path();
        }
    }
    // Lifts the back-off that server errors put on the endpoints used so far.
    void LiftRateLimits()
    {
        for (const auto& request : backend.Requests())
            HttpRateLimiter::onStatus(backend.ServerUrl() + request.path, 200);
    }
    bool Logged(const std::string& text)
    {
        for (const std::string& line : log.messages())
        {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }
};

// A cloud fixture signed in: a session of the given type over the backend with a new player.
template<class SessionType>
class SignedInFixture : public CloudFixture
{
protected:
    std::shared_ptr<SessionType> session;

    void SetUp() override
    {
        CloudFixture::SetUp();
        session = std::make_shared<SessionType>(Parameters());
        ASSERT_TRUE(Registered(*session));
    }
    void TearDown() override
    {
        session.reset();
        CloudFixture::TearDown();
    }
};
}
