// The platform helpers on the player: the debug log facade prints informational output only in
// a debug build (errors and formatted warnings in every build), logs a format with a single
// engine object as its context unformatted, and the seeded option pool gives the same option for
// the same offset and stored seed while reseeding the shared generator. Runs in a process of its
// own.
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Settings/BuildSettings.h"
#include "Scripts/Engine/math/Random.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Game/testing/MachineTesting.h"
#include "Scripts/Game/common/DebugLog.h"
#include "Scripts/Game/common/SeededOptionPool.h"
#include "Scripts/Game/progress/GameProgress.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace game_platform_startup_tests
{
namespace
{
using Cobblecart::DebugLog;

struct Entry
{
    LogType type;
    std::string message;
    int instance;
};

void Record(void* entries, const LogEntryData& entry, LogType type, bool)
{
    static_cast<std::vector<Entry>*>(entries)->push_back({type, entry.message != nullptr ? entry.message : "", entry.instanceID});
}

class GamePlatformStartup : public MachineTesting::MachineStartup
{
protected:
    // The entries the call logs, in a build of the given kind.
    static std::vector<Entry> Logged(bool debugBuild, const std::function<void()>& call)
    {
        std::vector<Entry> entries;
        BuildSettings& settings = GetBuildSettings();
        const std::uint8_t was = settings.flags[11];
        settings.flags[11] = debugBuild ? 1 : 0;
        RegisterLogCallback(&Record, &entries);
        EXPECT_TRUE(s_Harness->Step(call));
        UnregisterLogCallback(&Record, &entries);
        settings.flags[11] = was;
        return entries;
    }
};

TEST_F(GamePlatformStartup, InformationIsLoggedOnlyInADebugBuildAndErrorsAlways)
{
    auto* none = plat::do2rur::NewArray<System::Object*>(0);
    auto text = [](const char* t) { return static_cast<System::Object*>(System::String::New(t)); };
    struct Case
    {
        const char* what;
        std::function<void()> call;
        LogType type;
        bool inRelease;
    };
    const Case cases[] = {
        {"log", [&] { DebugLog::Log(text("plain")); }, kLogTypeLog, false},
        {"log format", [&] { DebugLog::LogFormat(System::String::New("plain"), none); }, kLogTypeLog, false},
        {"warning", [&] { DebugLog::LogWarning(text("plain")); }, kLogTypeWarning, false},
        {"warning format", [&] { DebugLog::LogWarningFormat(System::String::New("plain"), none); }, kLogTypeWarning, true},
        {"error", [&] { DebugLog::LogError(text("plain")); }, kLogTypeError, true},
        {"error format", [&] { DebugLog::LogErrorFormat(System::String::New("plain"), none); }, kLogTypeError, true},
    };
    for (const Case& c : cases)
    {
        const std::vector<Entry> debug = Logged(true, c.call);
        ASSERT_EQ(1u, debug.size()) << c.what;
        EXPECT_EQ(c.type, debug[0].type) << c.what;
        EXPECT_NE(std::string::npos, debug[0].message.find("plain")) << c.what;
        EXPECT_EQ(c.inRelease ? 1u : 0u, Logged(false, c.call).size()) << c.what;
    }
}

TEST_F(GamePlatformStartup, AFormatWithOneEngineObjectIsLoggedAsItIsWithThatContext)
{
    ZizavEngine::GameObject* object = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] { object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Context")); }));
    auto* one = plat::do2rur::NewArray<System::Object*>(1);
    (*one)[0] = object;
    const std::vector<Entry> raw = Logged(false, [&] { DebugLog::LogErrorFormat(System::String::New("at {0}"), one); });
    ASSERT_EQ(1u, raw.size());
    EXPECT_NE(std::string::npos, raw[0].message.find("at {0}"));
    EXPECT_EQ(object->GetInstanceID(), raw[0].instance);
    // With any other arguments the text is formatted and has no context.
    auto* two = plat::do2rur::NewArray<System::Object*>(2);
    (*two)[0] = System::String::New("a");
    (*two)[1] = System::String::New("b");
    const std::vector<Entry> formatted = Logged(false, [&] { DebugLog::LogErrorFormat(System::String::New("{0}+{1}"), two); });
    ASSERT_EQ(1u, formatted.size());
    EXPECT_NE(std::string::npos, formatted[0].message.find("a+b"));
    EXPECT_EQ(0, formatted[0].instance);
}

TEST_F(GamePlatformStartup, TheSeededPoolRepeatsItsPickAndReseedsTheSharedGenerator)
{
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* pool = plat::do2rur::New<Cobblecart::SeededOptionPool>();
        pool->options = plat::do2rur::New<Cobblecart::SeededOptionPool::OptionList>();
        for (int i = 0; i < 8; ++i)
            pool->options->Add(Cobblecart::OptionPair {i, 10 * i});
        const std::int32_t stored = Cobblecart::GameProgress::GetInt(Cobblecart::SeedSource::kSeedKey, 0);
        Cobblecart::SeedSource::SetStoredSeed(1234);
        EXPECT_EQ(1234 + 5, Cobblecart::SeedSource::GetSeed(5));

        auto* first = pool->PickOptions(5);
        const float after = ZizavEngine::Random::Range(0.0f, 1.0f);
        auto* second = pool->PickOptions(5);
        ASSERT_EQ(1, first->Count());
        ASSERT_EQ(1, second->Count());
        EXPECT_EQ((*first)[0].first, (*second)[0].first);
        EXPECT_EQ(10 * (*first)[0].first, (*first)[0].second);
        // Later draws of other code repeat too.
        EXPECT_EQ(after, ZizavEngine::Random::Range(0.0f, 1.0f));
        // Across offsets the picks spread over the pool.
        std::vector<bool> seen(8, false);
        for (int offset = 0; offset < 64; ++offset)
            seen[static_cast<std::size_t>((*pool->PickOptions(offset))[0].first)] = true;
        EXPECT_GT(std::count(seen.begin(), seen.end(), true), 2);
        // Every option, the list itself, with useAll; an empty pool gives nothing.
        pool->useAll = true;
        EXPECT_EQ(pool->options, pool->PickOptions(5));
        pool->useAll = false;
        pool->options = plat::do2rur::New<Cobblecart::SeededOptionPool::OptionList>();
        EXPECT_EQ(0, pool->PickOptions(5)->Count());
        Cobblecart::SeedSource::SetStoredSeed(stored);
    }));
}
}
}
