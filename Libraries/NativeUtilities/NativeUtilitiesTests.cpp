/*
 * Runs the script-facing services against recorders in place of the real URL opener, URL probe and
 * system log. Each recorder appends what it receives to a file-level list, and the two URL
 * recorders return an answer the test can switch. The tests call a service, then compare the
 * lists, the visible alerts, the queued script messages or the analytics client's events. Since
 * all of that is process-wide, the fixture clears it around each test.
 */
#include "Libraries/NativeUtilities/NativeUtilities.h"

#include "Platform/Core/AnalyticsClient.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/Core/OpenURL.h"
#include "Platform/Core/SystemLog.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/MusicPlayer.h"
#include "Runtime/Scripting/NativeMessageQueue.h"

#include <gtest/gtest.h>

namespace
{
using Lines = std::vector<std::string>;
Lines s_Opened;
Lines s_Probed;
Lines s_Log;
// The reply of both URL recorders; false plays a system that refuses the URL.
bool s_Answer = true;

bool RecordOpen(const char* url)
{
    s_Opened.emplace_back(url);
    return s_Answer;
}
bool RecordProbe(const char* url)
{
    s_Probed.emplace_back(url);
    return s_Answer;
}
void RecordLog(const char* line)
{
    s_Log.emplace_back(line);
}
}

class NativeUtilitiesTests : public testing::Test
{
protected:
    void SetUp() override
    {
        s_Opened.clear();
        s_Probed.clear();
        s_Log.clear();
        s_Answer = true;
        plat::SetURLOpener(RecordOpen);
        plat::SetURLProbe(RecordProbe);
        plat::SetSystemLogSink(RecordLog);
        // The queue outlives a test, so messages left by an earlier one are dropped here.
        TakeQueuedNativeMessages();
    }
    void TearDown() override
    {
        // Without these two steps the next test would still see this one's alerts in Visible(),
        // and its prompt would report to the receiver named here.
        plat::ui::AlertView::DismissAll();
        ResetAppRater();
        plat::SetURLOpener(nullptr);
        plat::SetURLProbe(nullptr);
        plat::SetSystemLogSink(nullptr);
        plat::ResetDeviceProfile();
        plat::AnalyticsClient::Shared().Reset();
        plat::ui::SystemMusicPlayer::SetPlaybackState(plat::ui::SystemMusicPlayer::kStopped);
        TakeQueuedNativeMessages();
    }

    static void UseSystem(const char* version)
    {
        // Starts from the fixed profile, so the version is the one thing a test changes.
        plat::DeviceProfile profile = plat::FixedProfile();
        profile.systemVersion = version;
        plat::SetDeviceProfile(profile);
    }
};

TEST_F(NativeUtilitiesTests, TheRatePromptReportsThePressedButtonToTheFirstReceiver)
{
    ShowRatePrompt("Enjoying Cobblecart?", "Rate it", "Rate now", "Later", "RateManager");
    std::vector<std::shared_ptr<plat::ui::AlertView>> shown = plat::ui::AlertView::Visible();
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ("Enjoying Cobblecart?", shown[0]->Title());
    // The cancel button comes first, so index 0 is "Later" and index 1 is "Rate now".
    EXPECT_EQ((Lines {"Later", "Rate now"}), shown[0]->Buttons());
    ASSERT_TRUE(shown[0]->TapButton(1));

    // The prompt object already exists, so "SomeoneElse" is ignored and the second message below
    // still goes to "RateManager".
    ShowRatePrompt("Again?", "", "Yes", "No", "SomeoneElse");
    ASSERT_TRUE(plat::ui::AlertView::Visible().at(0)->TapButton(0));

    std::vector<NativeMessage> messages = TakeQueuedNativeMessages();
    ASSERT_EQ(2u, messages.size());
    EXPECT_EQ("RateManager", messages[0].objectName);
    EXPECT_EQ("OnButtonPressed", messages[0].methodName);
    EXPECT_EQ("1", messages[0].value.stringValue);
    EXPECT_EQ("RateManager", messages[1].objectName);
    EXPECT_EQ("0", messages[1].value.stringValue);
}

TEST_F(NativeUtilitiesTests, StorePagesFollowTheSystemVersion)
{
    // One version on each side of 7.0; "11.2" also shows that the comparison is by number and not
    // by text.
    UseSystem("11.2");
    EXPECT_TRUE(OpenStoreRatingPage("123456"));
    UseSystem("6.1");
    EXPECT_TRUE(OpenStoreRatingPage("123456"));
    EXPECT_EQ((Lines {"itms-apps://itunes.apple.com/app/id123456", "itms-apps://phobos.apple.com/WebObjects/MZStore.woa/wa/viewSoftware?id=123456"}), s_Opened);
    // The URL is still well formed, so the false result comes from the opener's answer.
    s_Answer = false;
    EXPECT_FALSE(OpenStoreRatingPage("1"));
}

TEST_F(NativeUtilitiesTests, SchemeProbesBuildTheOpenURL)
{
    EXPECT_TRUE(CanOpenAppWithScheme("game", ""));
    EXPECT_TRUE(CanOpenAppWithScheme("game", "hd"));
    EXPECT_TRUE(CanOpenAppWithScheme("game", nullptr));
    EXPECT_EQ((Lines {"game://open", "game-hd://open", "game://open"}), s_Probed);
    EXPECT_TRUE(OpenAppWithScheme("game"));
    EXPECT_EQ(Lines {"game://open"}, s_Opened);
    // Text the platform makes no URL of is never opened.
    EXPECT_FALSE(OpenAppWithScheme("two words"));
    // The recorder would have answered true, so the refusal came before the opener; the one entry
    // is from the call with "game".
    EXPECT_EQ(1u, s_Opened.size());
}

TEST_F(NativeUtilitiesTests, MusicIsOnOnlyWhilePlaying)
{
    struct Case
    {
        int state;
        bool playing;
    };
    for (const Case& c : {Case {plat::ui::SystemMusicPlayer::kPlaying, true}, Case {plat::ui::SystemMusicPlayer::kPaused, false},
             Case {plat::ui::SystemMusicPlayer::kStopped, false}})
    {
        // Each round expects exactly one line, so the earlier round's line has to go first.
        s_Log.clear();
        plat::ui::SystemMusicPlayer::SetPlaybackState(c.state);
        EXPECT_EQ(c.playing, IsOtherMusicPlaying());
        EXPECT_EQ(Lines {c.playing ? "Music is on." : "Music is off."}, s_Log);
    }
}

TEST_F(NativeUtilitiesTests, AnalyticsParametersArePairsEachFollowedByTheSeparator)
{
    using Map = std::map<std::string, std::string>;
    // The cases in turn: two complete pairs; a last pair dropped for want of its "##"; no
    // separator at all; empty text; a repeated key, where the later value wins; and a key without
    // a value beside a value cut at its second "::".
    EXPECT_EQ((Map {{"a", "x"}, {"b", "y"}}), ParseAnalyticsParameters("a::x##b::y##"));
    EXPECT_EQ((Map {{"a", "x"}}), ParseAnalyticsParameters("a::x##b::y"));
    EXPECT_EQ(Map {}, ParseAnalyticsParameters("a::x"));
    EXPECT_EQ(Map {}, ParseAnalyticsParameters(""));
    EXPECT_EQ((Map {{"a", "y"}}), ParseAnalyticsParameters("a::x##a::y##"));
    EXPECT_EQ((Map {{"a", ""}, {"b", "1"}}), ParseAnalyticsParameters("a##b::1::2##"));
}

TEST_F(NativeUtilitiesTests, AnalyticsEventsReachTheClientOnceStarted)
{
    // Logged before the start, this event is not kept: the client holds two events at the end, not
    // three.
    AnalyticsLogEvent("before start");
    AnalyticsStart("APPKEY");
    AnalyticsLogEvent("level_start");
    AnalyticsLogEventWithParameters("level_end", "level::3##stars::2##");
    AnalyticsNoOp();
    const plat::AnalyticsClient& client = plat::AnalyticsClient::Shared();
    EXPECT_EQ("APPKEY", client.ApplicationKey());
    EXPECT_TRUE(client.SessionReportsOnClose());
    ASSERT_EQ(2u, client.Events().size());
    EXPECT_EQ("level_start", client.Events()[0].name);
    EXPECT_TRUE(client.Events()[0].parameters.empty());
    EXPECT_EQ("level_end", client.Events()[1].name);
    EXPECT_EQ((std::map<std::string, std::string> {{"level", "3"}, {"stars", "2"}}), client.Events()[1].parameters);
}
