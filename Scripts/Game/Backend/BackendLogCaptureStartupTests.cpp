// The backend client's log capture on the player and the default data set: installed once on
// the request core, registered after the end of a frame once the behaviour is enabled, fed by
// the engine's log bridge, and drained by its sender thread in batches (the device report text
// first), on a manual clock whose pauses the test lets pass one by one. Runs in a process of its
// own (the engine starts once).
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Game/Backend/Client/BackendDeviceReport.h"
#include "Scripts/Game/Backend/Client/BackendClientSettings.h"
#include "Scripts/Game/Backend/Client/BackendHttpTransport.h"
#include "Scripts/Game/Backend/Client/BackendLogCapture.h"
#include "Scripts/Game/testing/GameBootTesting.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Api.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace backend_log_capture_startup_tests
{
namespace
{
using namespace Cobblecart;
using ZizavEngine::LogType;

System::String* S(const std::string& text) { return System::String::New(text.c_str()); }

// What the sender hooks saw, and the pauses the test lets pass.
std::mutex s_Lock;
std::condition_variable s_Changed;
std::vector<std::string> s_Sent; // "begin", the lines, "end"
int s_Pauses = 0;
int s_Permits = 0;
std::atomic<std::int64_t> s_Ticks {System::DateTime::FromParts(2026, 12, 31, 12, 0, 0, System::DateTimeKind::Utc).get_Ticks()};

void Record(std::string event)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    s_Sent.push_back(std::move(event));
    s_Changed.notify_all();
}

std::int64_t ManualTicks() { return s_Ticks.load(); }

// A pause waits for a permit of the test, then moves the manual clock on.
void ManualPause(std::int32_t milliseconds)
{
    std::unique_lock<std::mutex> lock(s_Lock);
    ++s_Pauses;
    s_Changed.notify_all();
    s_Changed.wait(lock, [] { return s_Permits > 0; });
    --s_Permits;
    s_Ticks += static_cast<std::int64_t>(milliseconds) * 10000;
}

template<class F>
bool WaitFor(F done)
{
    std::unique_lock<std::mutex> lock(s_Lock);
    return s_Changed.wait_for(lock, std::chrono::seconds(60), done);
}

void Permit(int count)
{
    std::lock_guard<std::mutex> lock(s_Lock);
    s_Permits += count;
    s_Changed.notify_all();
}

int Ends()
{
    int ends = 0;
    for (const std::string& event : s_Sent)
        ends += event == "end" ? 1 : 0;
    return ends;
}

class RecordingLogCapture : public BackendLogCapture
{
    DO2RUR_CLASS(RecordingLogCapture, BackendLogCapture)
public:
    void Ctor() { BackendLogCapture::Ctor(); }
    void BeginBatch() override { Record("begin"); }
    void SendLine(System::String* line) override { Record(line->ToUtf8()); }
    void EndBatch() override { Record("end"); }
    DO2RUR_END
};
}

DO2RUR_DEFINE(RecordingLogCapture, "CobblecartTests.dll", "", "RecordingLogCapture")

namespace
{
DO2RUR_ASSEMBLY(RegisterLogCaptureTestScripts, "CobblecartTests.dll")
{
    a.Reg<RecordingLogCapture>();
}

class BackendLogCaptureStartup : public ::testing::Test
{
protected:
    static inline std::filesystem::path* s_Bundle = nullptr;
    static inline plat::testing::LifecycleHarness* s_Harness = nullptr;
    static inline std::uint32_t s_Capture = 0;

    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-log-capture-XXXXXX");
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness, &RegisterLogCaptureTestScripts));
        BackendLogCapture::timing = {&ManualTicks, &ManualPause};
    }
    static void TearDownTestSuite()
    {
        // The player's own last lines are not captured, and no sender waits for a permit.
        s_Harness->Step([] { BackendClientSettings::set_LogCaptureEnabled(false); });
        Permit(1000000);
        if (s_Capture != 0)
            do2rur_gchandle_free(s_Capture);
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
    }
    static RecordingLogCapture* Capture() { return static_cast<RecordingLogCapture*>(do2rur_gchandle_get_target(s_Capture)); }
    static void Log(const char* message, const char* stackTrace, std::int32_t type)
    {
        ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Application::CallLogCallback(S(message), S(stackTrace), type, true); }));
    }
    static bool Sending()
    {
        bool sending = false;
        EXPECT_TRUE(s_Harness->Step([&] { sending = Capture()->get_IsSending(); }));
        return sending;
    }
    // The request core's behaviour disabled, then enabled, and a few frames for its capture's
    // registration after the end of a frame.
    static void Reenable()
    {
        ASSERT_TRUE(s_Harness->Step([] {
            BackendHttpTransport::get_Instance()->set_enabled(false);
            BackendHttpTransport::get_Instance()->set_enabled(true);
        }));
        ASSERT_TRUE(s_Harness->Frames(3));
    }
};

// The capture is installed once per process: its destroy is the sending test's last phase.
struct BackendLogCaptureStartupPhases : BackendLogCaptureStartup
{
    // After its destroy a pass that takes lines no longer keeps the sender alive.
    static void AfterItsDestroyAPassThatTakesLinesNoLongerKeepsTheSenderAlive();
};

void BackendLogCaptureStartupPhases::AfterItsDestroyAPassThatTakesLinesNoLongerKeepsTheSenderAlive()
{
    ASSERT_NE(0u, s_Capture);
    ASSERT_TRUE(WaitFor([] { return s_Permits == 0; }));
    ASSERT_TRUE(s_Harness->Step([] { Capture()->OnDestroy(); }));
    int pausesBefore = 0;
    {
        std::lock_guard<std::mutex> lock(s_Lock);
        s_Sent.clear();
        pausesBefore = s_Pauses;
    }
    Log("late", "", LogType::Log);
    ASSERT_TRUE(WaitFor([&] { return s_Pauses == pausesBefore + 1; }));
    Log("later", "", LogType::Log);
    // Passes at 0 to 60 s keep running on the start's keep-alive alone; the pass at 70 s ends it
    // although the second one took a line.
    Permit(7);
    ASSERT_TRUE(WaitFor([&] { return s_Pauses == pausesBefore + 8; }));
    EXPECT_FALSE(Sending());
    {
        std::lock_guard<std::mutex> lock(s_Lock);
        EXPECT_EQ(8, Ends());
        EXPECT_EQ((std::vector<std::string> {"begin", "Log: late", "end", "begin", "Log: later", "end"}),
            std::vector<std::string>(s_Sent.begin(), s_Sent.begin() + 6));
    }
    Permit(1);
}

TEST_F(BackendLogCaptureStartup, LinesGoToTheSenderInBatchesAfterTheDeviceReportWhileTheSettingsAllow)
{
    std::string deviceText;
    ASSERT_TRUE(s_Harness->Step([&] {
        // The behaviour exists before the capture, so that only the re-enabling registers it.
        BackendHttpTransport::get_Instance();
        BackendClientSettings::set_LogCaptureTarget(S("tests"));
        BackendClientSettings::set_LogCaptureEnabled(false);
        auto* capture = plat::do2rur::New<RecordingLogCapture>();
        s_Capture = do2rur_gchandle_new(capture, 0);
        BackendHttpTransport::SetLogCapture(capture);
        deviceText = BackendDeviceReport::DeviceText(BackendDeviceReport::ReadDeviceInfo())->ToUtf8();
        // Installed once: a second capture is refused and the first stays.
        EXPECT_THROW(BackendHttpTransport::SetLogCapture(nullptr), plat::do2rur::ManagedException);
        EXPECT_EQ(static_cast<IBackendLogCapture*>(capture), BackendHttpTransport::LogCapture());
    }));
    Reenable();

    // Not enabled: ignored, and no sender starts.
    Log("ignored", "", LogType::Warning);
    EXPECT_FALSE(Sending());
    ASSERT_TRUE(s_Harness->Step([] { BackendClientSettings::set_LogCaptureEnabled(true); }));

    // The first pass hands over the device report, then the warning (type, separator, message).
    Log("careful", "", LogType::Warning);
    ASSERT_TRUE(WaitFor([] { return s_Pauses == 1; }));
    EXPECT_TRUE(Sending());
    {
        std::lock_guard<std::mutex> lock(s_Lock);
        EXPECT_EQ((std::vector<std::string> {"begin", deviceText, "Warning: careful", "end"}), s_Sent);
        s_Sent.clear();
    }
    ASSERT_TRUE(s_Harness->Step([] { EXPECT_EQ(2, Capture()->get_LastBatchCount()); }));

    // An assert makes no line; an error carries its stack trace, then the current one. The
    // second pass, 10 s later, takes the error and keeps the sender 60 s past itself.
    Log("never", "", LogType::Assert);
    Log("boom", "at Level.Run()\n", LogType::Error);
    Permit(1);
    ASSERT_TRUE(WaitFor([] { return s_Pauses == 2; }));
    {
        std::lock_guard<std::mutex> lock(s_Lock);
        ASSERT_EQ(3u, s_Sent.size());
        EXPECT_EQ("begin", s_Sent[0]);
        EXPECT_EQ(0u, s_Sent[1].find(std::string("Error: boom") + BackendLogCapture::kStackTraceLead + "at Level.Run()\n")) << s_Sent[1];
        EXPECT_EQ("end", s_Sent[2]);
    }
    // Empty passes at 20 to 70 s keep it running; the pass at 80 s ends it.
    Permit(7);
    ASSERT_TRUE(WaitFor([] { return s_Pauses == 9; }));
    EXPECT_FALSE(Sending());
    {
        std::lock_guard<std::mutex> lock(s_Lock);
        EXPECT_EQ(8, Ends());
        s_Sent.clear();
    }
    Permit(1);

    // Without a target the enabled behaviour adds no handler, so nothing starts a sender; a
    // disable then has nothing to remove.
    ASSERT_TRUE(s_Harness->Step([] { BackendHttpTransport::get_Instance()->set_enabled(false); }));
    ASSERT_TRUE(s_Harness->Step([] {
        BackendClientSettings::set_LogCaptureTarget(S(""));
        BackendHttpTransport::get_Instance()->set_enabled(true);
    }));
    ASSERT_TRUE(s_Harness->Frames(3));
    Log("untargeted", "", LogType::Log);
    EXPECT_FALSE(Sending());
    ASSERT_TRUE(s_Harness->Step([] { BackendHttpTransport::get_Instance()->set_enabled(false); }));
    ASSERT_TRUE(s_Harness->Step([] { BackendClientSettings::set_LogCaptureTarget(S("tests")); }));
    Reenable();

    // An assert alone makes no line but starts a sender, which passes empty on its start's
    // keep-alive and ends at the pass at 70 s.
    int pausesBefore = 0;
    {
        std::lock_guard<std::mutex> lock(s_Lock);
        s_Sent.clear();
        pausesBefore = s_Pauses;
    }
    Log("alone", "", LogType::Assert);
    EXPECT_TRUE(Sending());
    ASSERT_TRUE(WaitFor([&] { return s_Pauses == pausesBefore + 1; }));
    Permit(7);
    ASSERT_TRUE(WaitFor([&] { return s_Pauses == pausesBefore + 8; }));
    EXPECT_FALSE(Sending());
    {
        std::lock_guard<std::mutex> lock(s_Lock);
        EXPECT_EQ(8, Ends());
        EXPECT_EQ(16u, s_Sent.size());
        s_Sent.clear();
    }
    Permit(1);

    // Disabled behaviour: the handler is gone, so nothing starts a sender.
    ASSERT_TRUE(s_Harness->Step([] { BackendHttpTransport::get_Instance()->set_enabled(false); }));
    Log("unheard", "", LogType::Log);
    EXPECT_FALSE(Sending());
    ASSERT_TRUE(s_Harness->Step([] { BackendHttpTransport::get_Instance()->set_enabled(true); }));
    ASSERT_TRUE(s_Harness->Frames(3));
    ASSERT_NO_FATAL_FAILURE(BackendLogCaptureStartupPhases::AfterItsDestroyAPassThatTakesLinesNoLongerKeepsTheSenderAlive());
}

}
}
