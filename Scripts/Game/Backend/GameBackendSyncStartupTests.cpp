// The game's use of its backend on the player and the default data set, against the local
// backend (cobble-backend, one for the program): the login manager signs in with the device
// identifier and sets the display name, the value upload queue stores values in calls of ten
// after its pause and waits ten seconds after a failed call, change calls come back with the
// backend's resulting value, and the event reporter's calls reach the backend. Runs in a process
// of its own (the engine starts once).
#include "Content/Manifest/services/Backend.h"
#include "Content/Manifest/services/Progress.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/Testing/BackendProcess.h"
#include "Scripts/Game/Backend/Api/BackendClientApi.h"
#include "Scripts/Game/Backend/Client/BackendClientSettings.h"
#include "Scripts/Game/Backend/Client/BackendHttpTransport.h"
#include "Scripts/Game/Backend/Json/JsonCodec.h"
#include "Scripts/Game/Backend/Sync/BackendEventReporter.h"
#include "Scripts/Game/Backend/Sync/BackendLoginManager.h"
#include "Scripts/Game/Backend/Sync/SyncedEntries.h"
#include "Scripts/Game/Backend/Sync/SyncedProgressStore.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/counters/ValueLabel.h"
#include "Scripts/Game/level/ContextFlagManager.h"
#include "Scripts/Game/flow/LoadingScreen.h"
#include "Scripts/Game/level/VariantSet.h"
#include "Scripts/Game/progress/ExperienceMeter.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/progress/KeyValueStore.h"
#include "Scripts/Game/progress/ProgressSyncRecord.h"
#include "Scripts/Game/rewards/RewardProgress.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include "Platform/Core/values/Json.h"
#include "Tools/Backend/Database.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace game_backend_sync_startup_tests
{
namespace
{
using namespace Cobblecart;
using Json = nlohmann::json;
using plat::testing::BackendProcess;
using plat::testing::LocalHttpServer;

// Boots the game once, points it at the shared local backend and checks both ends of the sync:
// what the game holds and what the backend recorded. Work on the game runs inside a harness step,
// then frames are pumped until the answer has come back, since sign-in, uploads and downloads
// finish on later frames. Results are read from the backend's request log and database, from
// GameProgress, and from lists that the static callbacks fill. The login manager, the account and
// those lists are shared by the whole program, so SetUp waits for the manager to go quiet before a
// test starts, and a test that makes a progress store destroys it again.
System::String* S(const std::string& text) { return System::String::New(text.c_str()); }

// Notification codes in the order they were heard. SetUp empties the list and some tests empty it
// again midway, so that sizes such as 2 or 4 count only what came after that point.
std::vector<int> s_HubValues;
// Registered with a null target, because it is a free function. TearDownTestSuite has to name the
// same null and function to take it off again.
void HeardHub(System::Object*, const NotificationCodeEvent& event) { s_HubValues.push_back(event.code); }

// Filled by OnValue and OnRejected with UTF-8 copies, so that expected lists compare by content
// and nothing here points at a runtime string after the call that gave it.
std::vector<std::pair<std::string, std::string>> s_Values;
std::vector<std::pair<std::string, int>> s_Rejected;
void OnValue(System::String* key, System::String* value) { s_Values.emplace_back(key->ToUtf8(), value->ToUtf8()); }
// The key is dereferenced, so a rejection without a key has to arrive with an empty text and not
// with null. The case that has a value but no key expects exactly an empty key with code 0.
void OnRejected(System::String* key, std::int32_t code) { s_Rejected.emplace_back(key->ToUtf8(), code); }
// SetUp leaves this counter and the next one alone. One test uses them, and it waits for their sum
// to reach 4, so another test that binds OnReported or OnReportFailed would upset that count.
int s_Reported = 0;
int s_ReportFailed = 0;
// The result handlers are bound by result type, so each kind of reporting call needs a function of
// its own signature. The counter lies outside the template, which lets the different
// instantiations add to one number.
template<class TResult>
void OnReported(TResult*)
{
    ++s_Reported;
}
void OnReportFailed(BackendError*) { ++s_ReportFailed; }

// Handed out by address to GameServices and to the login manager, so it has static lifetime. Setup
// assigns a fresh value into this object instead of making another one, which keeps the address
// the same.
BackendClient s_Account;

// Keeps its state in statics, since the engine starts once for the process. There is no teardown
// after a single test: a test that changes the account's network user, the markers or a fault has
// to leave them in a state the next test can start from.
class GameBackendSyncStartup : public ::testing::Test
{
protected:
    // The order matters: the player boots, the backend's address goes into the client settings,
    // the account is registered, the manager is created, and only then does the sign-in begin.
    // Tests read the player identifier without a null check, so the suite waits here until the
    // sign-in is done.
    static void SetUpTestSuite()
    {
        s_Bundle = CopyDataSetBundle("/tmp/cobble-backend-sync-XXXXXX");
        s_Harness = NewGameHarness(*s_Bundle);
        ASSERT_TRUE(BootGamePlayer(*s_Harness));
        // Checked before the backend's Url goes into the settings below. Without it a backend that
        // did not start would show up later, as waits that run out of frames.
        ASSERT_TRUE(BackendProcess::Shared().Running());
        ASSERT_TRUE(s_Harness->Step([] {
            // The suite drives stores of its own; the boot's rides on its login object.
            if (BackendLoginManager* boot = GenericSingleton<BackendLoginManager>::GetStoredInstance())
                if (auto* bootStore = GetComponentOf<SyncedProgressStore>(boot->get_gameObject()))
                    ZizavEngine::Object::DestroyImmediate(bootStore);
            // Forgets a connection the boot may have made, so that the requests that follow do not
            // go on using it. The new settings are put in place in the same step, with no frame in
            // between.
            BackendHttpTransport::connectionObject = nullptr;
            auto* settings = static_cast<BackendClientSettings*>(ZizavEngine::ScriptableObject::CreateInstance(TypeOfClass<BackendClientSettings>()));
            settings->applicationId = S(Manifest::Backend::kApplicationId);
            settings->serverUrl = S(BackendProcess::Shared().Url());
            settings->timeoutMs = 5000;
            // Assigned after the fields are filled, so whoever reads the cached settings finds the
            // application, the address and the timeout together.
            BackendClientSettings::cachedAsset = settings;
            s_Account = BackendClient();
            s_Account.set_DeviceId("sync-device-1");
            // Eight characters long, and the display name tests count on that: a name part is cut
            // to 24 - 8 = 16 characters, then a number sign and this tag follow. Another length
            // would change their expected texts.
            s_Account.set_PlayerTag("ABCDEFGH");
            GameServices::set_BackendClient(&s_Account);
            ZizavEngine::GameObject* holder = plat::do2rur::New<ZizavEngine::GameObject>(S("BackendLogin"));
            // Goes onto the same object as the manager, and before it, so it is already there when
            // the manager is added. The event test later fetches it through the manager's
            // get_EventReporter.
            AddComponentTo<BackendEventReporter>(holder);
            s_Manager = AddComponentTo<BackendLoginManager>(holder);
            TypedEvent<NotificationCodeEvent>::AddListener(nullptr, &HeardHub);
        }));
        // A step that returns true says only that it ran. The pointer is checked on its own
        // because the next line and almost everything after it dereferences it.
        ASSERT_NE(nullptr, s_Manager);
        // The step only starts the sign-in. Its answer is handled on later frames, which is why
        // the wait is a separate statement and not part of the step.
        ASSERT_TRUE(s_Harness->Step([] { s_Manager->SignIn(&s_Account); }));
        ASSERT_TRUE(FramesUntil([] { return s_Manager->get_IsSignedIn(); }));
    }
    // Goes backwards through the setup: the listener and the account are withdrawn while the
    // player still exists, then the player ends, then its bundle is removed, and the backend stops
    // last, so the ending player still has one to talk to.
    static void TearDownTestSuite()
    {
        TypedEvent<NotificationCodeEvent>::RemoveListener(nullptr, &HeardHub);
        GameServices::set_BackendClient(nullptr);
        EndPlayer(s_Harness);
        RemoveBundle(s_Bundle);
        BackendProcess::StopShared();
    }
    // The lists are cleared last, after the manager is quiet and two more frames have passed.
    // Cleared any earlier, a late notification from the test before would be counted by the test
    // that is starting.
    void SetUp() override
    {
        // What a test before queued or sent ends before this one listens.
        ASSERT_TRUE(FramesUntil([] {
            // The map may be null, which counts as empty here and in the other quiet checks of
            // this suite.
            PendingValueMap* pending = s_Manager->get_PendingValues();
            // The three parts cover different moments: a call that is out, a pause before a flush,
            // and values that wait without either. Sending also stays true through the ten seconds
            // after a failed call, which is 600 frames at 1/60 second and fits in the 3000 frames
            // of the wait.
            return !s_Manager->get_IsSending() && !s_Manager->get_FlushTimerActive() && (pending == nullptr || pending->get_Count() == 0);
        }));
        ASSERT_TRUE(s_Harness->Frames(2));
        s_HubValues.clear();
        s_Values.clear();
        s_Rejected.clear();
    }

    // Looks at the condition before the first frame, so one that already holds costs no time, and
    // a test that needs fresh work must count or clear beforehand. The default of 3000 frames at
    // 1/60 second is 50 seconds of game time. A larger step length makes the game's timers run out
    // in fewer frames.
    template<class F>
    static bool FramesUntil(F done, int frames = 3000, double seconds = 1.0 / 60.0)
    {
        for (int frame = 0; frame < frames; ++frame)
        {
            if (done())
                return true;
            try
            {
                // When the harness gives no further frame, more waiting cannot help, so the result
                // is false at once and the condition is not asked again.
                if (!s_Harness->Frames(1, seconds))
                    return false;
            }
            catch (const plat::do2rur::ManagedException& e)
            {
                // A managed exception is turned into a failure that names its class and message.
                // Returning false as well lets the caller's ASSERT_TRUE stop the test there and
                // not run on with half-finished work.
                ADD_FAILURE() << "raised: " << do2rur_class_get_name(e.Get()->do2rurClass) << ": " << e.Get()->get_Message()->ToUtf8();
                return false;
            }
        }
        // Asked once more after the loop, so that what the last frame brought about still counts.
        return done();
    }

    // Reads the request log from the start of the program, not from the start of the test. Callers
    // therefore note the size beforehand or look at the last entries. A body that is not JSON
    // becomes a discarded value and does not throw, because exceptions are switched off in the
    // parse.
    static std::vector<Json> BodiesTo(const char* path)
    {
        std::vector<Json> found;
        for (const LocalHttpServer::Request& request : BackendProcess::Shared().Requests())
            if (request.path == path)
                found.push_back(Json::parse(request.body, nullptr, false));
        return found;
    }

    // The player's stored value under the key in the backend's database, or "".
    static std::string StoredValue(const std::string& key)
    {
        // Opened anew for each call, so a wait that polls this sees what was written since its
        // last look. The transaction is declared after the database and so ends before the
        // database object goes away.
        std::unique_ptr<backend::Database> database = BackendProcess::Shared().OpenDatabase();
        backend::Database::Transaction reading(*database, false);
        // The player identifier comes from the manager, so a sign-in has to have happened before.
        // A key that was never stored and a key stored as an empty text both give an empty result;
        // tests that wait for a first upload wait for a text that is not empty.
        const auto stored = database->Get("gameValues", s_Manager->get_PlayerId()->ToUtf8(), key);
        return stored ? stored->value("value", "") : "";
    }

    // Builds the runtime map that the manager's queue calls take. The order of the pairs matters
    // to the flush tests, because calls are filled from the front of the pending values.
    static ValueTextMap* Values(const std::vector<std::pair<std::string, std::string>>& pairs)
    {
        auto* values = plat::do2rur::New<ValueTextMap>();
        for (const auto& [key, value] : pairs)
            values->set_Item(S(key), S(value));
        return values;
    }

    // Null until SetUpTestSuite has filled them in. The bundle and the harness are handed to
    // RemoveBundle and EndPlayer at the end of the suite, and not deleted here.
    inline static std::filesystem::path* s_Bundle = nullptr;
    inline static plat::testing::LifecycleHarness* s_Harness = nullptr;
    inline static BackendLoginManager* s_Manager = nullptr;
};

// Expects exactly one display name request in the log of the whole program, the one that followed
// the suite's sign-in. A test placed before this one that sends a name would break the count.
TEST_F(GameBackendSyncStartup, TheSignInSetsTheDisplayNameBuiltFromTheDefaultsAndTheTag)
{
    ASSERT_NE(nullptr, s_Manager->get_PlayerId());
    EXPECT_FALSE(s_Manager->get_PlayerId()->ToUtf8().empty());
    // No social user: the default name and initial, the tag's first six characters, cut to
    // 24 - 8 characters before the tag.
    ASSERT_TRUE(FramesUntil([] { return !s_Account.get_DisplayName().empty(); }));
    // Traced: the default name and initial give "Tinkerer T.", 11 characters. The tag's first six
    // make it 17, the cut to 16 drops the F, and then come the number sign and the whole tag, 25
    // characters together.
    EXPECT_EQ("Tinkerer T.ABCDE#ABCDEFGH", s_Account.get_DisplayName());
    const std::vector<Json> names = BodiesTo("/Client/SetDisplayName");
    ASSERT_EQ(1u, names.size());
    // The same name again is not sent.
    ASSERT_TRUE(s_Harness->Step([] { s_Manager->BuildDisplayName("", ""); }));
    // A request that must not come cannot be waited for. Ten frames give an unwanted one time to
    // reach the log before the count is compared.
    ASSERT_TRUE(s_Harness->Frames(10));
    EXPECT_EQ(1u, BodiesTo("/Client/SetDisplayName").size());
}

// Names are counted and cut by characters, so that a name of other letters is never cut inside
// one; the tag has 8 characters, so the name part keeps 16.
TEST_F(GameBackendSyncStartup, AProfileNameIsCutByCharactersBeforeTheTag)
{
    // The lengths are UTF-16 units. The second first name is exactly 16 long, so nothing of the
    // last name is left. The third is one letter and eight pairs, 17 units; a cut at 16 would
    // split the eighth pair, so seven pairs stay, 15 units. The fourth shows that an initial made
    // of a pair is taken whole.
    const struct
    {
        const char* first;
        const char* last;
        const char* expected;
    } cases[] = {
        {"\u00d6d\u00f6n", "\u00c1bel", "\u00d6d\u00f6n \u00c1.#ABCDEFGH"},
        {"Zs\u00f3fia-\u00c9va-\u00c1gnes", "\u00d6t", "Zs\u00f3fia-\u00c9va-\u00c1gnes#ABCDEFGH"},
        // A pair of units that the cut would part is left out whole.
        {"a\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600", "Xu",
            "a\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600#ABCDEFGH"},
        {"Al", "\U0001F600x", "Al \U0001F600.#ABCDEFGH"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expected);
        // Taken before the call, because names sent by earlier cases stay in the log. The wait
        // below is for one request more than this.
        const size_t sent = BodiesTo("/Client/SetDisplayName").size();
        ASSERT_TRUE(s_Harness->Step([&] { s_Manager->BuildDisplayName(c.first, c.last); }));
        ASSERT_TRUE(FramesUntil([&] { return BodiesTo("/Client/SetDisplayName").size() > sent; }));
        const Json body = BodiesTo("/Client/SetDisplayName").back();
        // Looks for the JSON form of the name, quotes included, so a longer name that merely
        // contains the expected one does not match. Both sides go through dump and so get the same
        // escaping.
        EXPECT_NE(std::string::npos, body.dump().find(Json(c.expected).dump())) << body.dump();
        // The backend has logged the request before the game has handled the answer, so the
        // account's name can change some frames after the request was seen.
        ASSERT_TRUE(FramesUntil([&] { return s_Account.get_DisplayName() == c.expected; }));
    }
}

// Traced: 20 values are queued, then six more of which one key is already there, so 25 wait. They
// go out as calls of 10, 10 and 5, all within one flush, which gives one starting and one ending
// code on the hub.
TEST_F(GameBackendSyncStartup, QueuedValuesAreStoredInCallsOfTenOnceTheQueuePauses)
{
    // Earlier tests and the sign-in may have stored values already, so the calls of this test are
    // found by their place after this count.
    const size_t before = BodiesTo("/Client/StoreValues").size();
    std::vector<std::pair<std::string, std::string>> first;
    for (int i = 0; i < 20; ++i)
        first.emplace_back("value" + std::to_string(100 + i), std::to_string(i));
    ASSERT_TRUE(s_Harness->Step([&] { s_Manager->QueueValues(Values(first), 0); }));
    // One second of game time, half of the two-second pause, so the timer is still running.
    ASSERT_TRUE(s_Harness->Frames(60));
    EXPECT_TRUE(s_Manager->get_FlushTimerActive());
    // A later queue within the pause restarts it and replaces a pending text.
    ASSERT_TRUE(s_Harness->Step([&] { s_Manager->QueueValues(Values({{"value100", "changed"}, {"value200", "a"}, {"value201", "b"}, {"value202", "c"}, {"value203", "d"}, {"value204", "e"}}), 0); }));
    // Back at the full two seconds although one second had already passed: the second queue call
    // restarted the pause and did not let the old one run on.
    EXPECT_NEAR(2.0f, s_Manager->get_FlushDelay(), 1e-5f);
    // 20 + 6 - 1: value100 was in both calls and is held once, with the later text.
    EXPECT_EQ(25, s_Manager->get_PendingValues()->Count());
    // About 1.67 seconds. Counted from the first queue call that makes 2.67, more than the pause,
    // so the silence on the hub proves the restart.
    ASSERT_TRUE(s_Harness->Frames(100));
    EXPECT_TRUE(s_HubValues.empty());
    ASSERT_TRUE(FramesUntil([] { return s_HubValues.size() == 2; }));
    EXPECT_EQ((std::vector<int> {1, 2}), s_HubValues);
    // The flush ends once the last call is out; its answer ends the sending.
    ASSERT_TRUE(FramesUntil([] { return !s_Manager->get_IsSending(); }));
    const std::vector<Json> stored = BodiesTo("/Client/StoreValues");
    // The flush makes a call for each group of ten and one for the rest, so 25 values need three
    // calls and no fourth, empty one.
    ASSERT_EQ(before + 3, stored.size());
    EXPECT_EQ(10u, stored[before]["data"].size());
    EXPECT_EQ(10u, stored[before + 1]["data"].size());
    EXPECT_EQ(5u, stored[before + 2]["data"].size());
    // The batch number given to QueueValues goes out with each call. The batch test further down
    // mixes two numbers.
    for (size_t i = before; i < stored.size(); ++i)
        EXPECT_EQ(0, stored[i]["batch"]);
    EXPECT_EQ("changed", StoredValue("value100"));
    EXPECT_EQ("19", StoredValue("value119"));
    EXPECT_EQ("e", StoredValue("value204"));
    EXPECT_EQ(0, s_Manager->get_PendingValues()->Count());
    // The answers to the store calls leave a data version in the sync record. Downloads later
    // compare against it to tell whether the backend has anything.
    EXPECT_GT(GameProgress::get_SyncRecord()->dataVersion, 0);
}

// Timeline: the call fails and the pause begins, 16 frames of half a second bring it to 8 seconds,
// another value is queued, and 6 more frames bring it to 11, past the ten. Nothing is sent when
// the pause ends; the next queue call after it carries the waiting value along.
TEST_F(GameBackendSyncStartup, AFailedStoreCallPutsItsValuesBackAndPausesTenSeconds)
{
    backend::Fault fault;
    fault.kind = backend::Fault::Kind::Status;
    fault.method = "POST";
    fault.path = "/Client/StoreValues";
    // Refuses one request only. The call made after the pause meets a working backend again
    // without the fault having to be taken back.
    fault.count = 1;
    fault.status = 500;
    BackendProcess::Shared().AddFault(fault);
    ASSERT_FALSE(s_Manager->get_IsSending());
    ASSERT_TRUE(s_Harness->Step([&] { s_Manager->QueueValues(Values({{"retried", "1"}}), 0); }));
    // The two codes mark the start and the end of the flush, and the flush ends once its call is
    // out. The failure comes later, so the value's return to the queue needs a wait of its own.
    ASSERT_TRUE(FramesUntil([] { return s_HubValues.size() == 2; }));
    // The failure put the value back; the pause keeps the queue sending.
    ASSERT_TRUE(FramesUntil([] { return s_Manager->get_PendingValues()->ContainsKey(S("retried")); }));
    EXPECT_TRUE(s_Manager->get_IsSending());
    // Half-second frames make the game's timer advance 8 seconds in 16 frames, where 1/60 second
    // would need 480.
    ASSERT_TRUE(s_Harness->Frames(16, 0.5));
    EXPECT_TRUE(s_Manager->get_IsSending());
    // A queue run within the pause only merges its values.
    ASSERT_TRUE(s_Harness->Step([&] { s_Manager->QueueValues(Values({{"retried", "2"}}), 0); }));
    ASSERT_TRUE(s_Harness->Frames(6, 0.5));
    EXPECT_FALSE(s_Manager->get_IsSending());
    // Still the two codes of the first flush: neither the queue call during the pause nor the end
    // of the pause started another one.
    EXPECT_EQ(2u, s_HubValues.size());
    // The one call that carried this key was refused, so the backend has no value for it yet.
    EXPECT_EQ("", StoredValue("retried"));
    // The next queue after the pause sends it.
    ASSERT_TRUE(s_Harness->Step([&] { s_Manager->QueueValues(Values({{"other", "x"}}), 0); }));
    ASSERT_TRUE(FramesUntil([] { return s_HubValues.size() == 4 && !s_Manager->get_IsSending(); }));
    // The text queued during the pause won over the one that the failed call had put back: 2 is
    // stored, not 1.
    EXPECT_EQ("2", StoredValue("retried"));
    EXPECT_EQ("x", StoredValue("other"));
}

// Traced: the backend holds 1,2,3,4,5 and gets the difference 1,0,0,0,-5. Added place by place
// that gives 2,2,3,4,0, which comes back through the value callback. The second key has no value
// on the backend to add to, so it is turned down with code 1.
TEST_F(GameBackendSyncStartup, ChangeCallsBringTheBackendsResultingValueBackOrAskForTheWholeValue)
{
    ASSERT_TRUE(s_Harness->Step([&] { s_Manager->QueueValues(Values({{"counters", "1,2,3,4,5"}}), 0); }));
    ASSERT_TRUE(FramesUntil([] { return s_HubValues.size() == 2 && !s_Manager->get_IsSending(); }));
    ASSERT_EQ("1,2,3,4,5", StoredValue("counters"));
    // Drops the two codes of the flush that stored the starting value, so that the counts below
    // belong to the change calls alone.
    s_HubValues.clear();
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* changes = plat::do2rur::New<PendingChangeMap>();
        auto* difference = plat::do2rur::New<PendingChange>();
        // The 1 chooses the kind of change. The request checked at the end of the test shows it
        // going out as "Difference".
        difference->Ctor(S("1,0,0,0,-5"), 1);
        changes->set_Item(S("counters"), difference);
        auto* unknown = plat::do2rur::New<PendingChange>();
        unknown->Ctor(S("1,0,0"), 1);
        changes->set_Item(S("experienceOfNobody"), unknown);
        s_Manager->SendChanges(changes, BackendTextPairCallback::Bind<&OnValue>(), BackendKeyCodeCallback::Bind<&OnRejected>());
    }));
    // Read right after the step, before another frame has run: a 3 is heard for each change as it
    // is sent. The 4s follow one by one as the answers are handled, which makes four codes for two
    // changes.
    EXPECT_EQ((std::vector<int> {3, 3}), s_HubValues);
    ASSERT_TRUE(FramesUntil([] { return s_HubValues.size() == 4; }));
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>> {{"counters", "2,2,3,4,0"}}), s_Values);
    EXPECT_EQ((std::vector<std::pair<std::string, int>> {{"experienceOfNobody", 1}}), s_Rejected);
    EXPECT_EQ("2,2,3,4,0", StoredValue("counters"));
    // The two calls may arrive in either order.
    const std::vector<Json> sent = BodiesTo("/Client/ApplyValueChange");
    // The log also holds earlier change calls, so this test's two are taken from its end. There
    // must be at least two before the indexes below can be formed.
    ASSERT_GE(sent.size(), 2u);
    const Json& a = sent[sent.size() - 2]["functionParameter"];
    const Json& b = sent[sent.size() - 1]["functionParameter"];
    // The comparison picks whichever of the two requests carries the counters key.
    EXPECT_EQ((Json {{"key", "counters"}, {"change", "1,0,0,0,-5"}, {"kind", "Difference"}}), a["key"] == "counters" ? a : b);
}

// First checks the names by themselves, then makes five calls under a set mode flag and reads
// their bodies from the log. The kinds, modes and expected names in the table show the rule that
// the calls afterwards depend on.
TEST_F(GameBackendSyncStartup, TheEventReporterNamesItsEventsByKindAndModeAndReachesTheBackend)
{
    BackendEventReporter* reporter = s_Manager->get_EventReporter();
    ASSERT_NE(nullptr, reporter);
    // With mode 0 the request decides: asking for the alternate gives the Alt name. Any other mode
    // in the table, 1 or 3, turns the request round, so asking for the alternate gives the plain
    // name and the other way about. Started and Purchase keep their one name even when the
    // alternate is asked for.
    const struct
    {
        BackendEventKind kind;
        bool alternate;
        int mode;
        const char* name;
    } names[] = {
        {BackendEventKind::LevelFailed, true, 0, "LevelFailedAlt"},
        {BackendEventKind::LevelFailed, false, 0, "LevelFailed"},
        {BackendEventKind::LevelFailed, true, 1, "LevelFailed"},
        {BackendEventKind::LevelFailed, false, 3, "LevelFailedAlt"},
        {BackendEventKind::Started, true, 0, "Started"},
        {BackendEventKind::Purchase, true, 0, "Purchase"},
        {BackendEventKind::HintUsed, false, 1, "HintUsedAlt"},
    };
    ASSERT_TRUE(s_Harness->Step([&] {
        for (const auto& c : names)
        {
            SCOPED_TRACE(c.name);
            GameProgress::SetInt(BackendEventReporter::kModeFlagKey, c.mode);
            EXPECT_EQ(c.name, BackendEventReporter::GetEventName(c.kind, c.alternate)->ToUtf8());
        }
        // Under mode 1 the calls below come out reversed: MachineRun is asked for as alternate and
        // is sent plain, while PartPlaced is asked for as plain and is sent as PartPlacedAlt.
        GameProgress::SetInt(BackendEventReporter::kModeFlagKey, 1);
        auto failed = BackendErrorCallback::Bind<&OnReportFailed>();
        reporter->ReportValue(BackendEventKind::LevelCompleted, S("level-3"), BackendResultHandler<BackendResult120>::Bind<&OnReported<BackendResult120>>(), failed);
        reporter->ReportValueQuietly(BackendEventKind::Shared, S("quiet"));
        reporter->ReportNameList(BackendEventKind::LevelStarted, BackendResultHandler<BackendResult037>::Bind<&OnReported<BackendResult037>>(), failed);
        reporter->ReportWithData(BackendEventKind::MachineRun, BackendResultHandler<BackendResult031>::Bind<&OnReported<BackendResult031>>(), failed, true, S("data"), 7);
        reporter->ReportWithNumber(BackendEventKind::PartPlaced, BackendResultHandler<BackendResult029>::Bind<&OnReported<BackendResult029>>(), failed, false, 9);
        // Can go in the same step, because a name is settled while its call is made. Leaving the
        // flag set would turn the names round for anything reported later.
        GameProgress::DeleteKey(BackendEventReporter::kModeFlagKey);
    }));
    // Four of the five calls take handlers; the quiet one has none and does not count. Adding the
    // failures to the sum lets a refused call end the wait, and the next line then reports it as a
    // failure and not as a timeout.
    ASSERT_TRUE(FramesUntil([] { return s_Reported + s_ReportFailed == 4; }));
    EXPECT_EQ(0, s_ReportFailed);
    // With the mode flag set, the plain request gives the alternate name (the calls may arrive
    // in either order).
    std::vector<std::string> items;
    for (const Json& body : BodiesTo("/Client/ReportNamedValues"))
        items.push_back(body["items"].dump());
    std::sort(items.begin(), items.end());
    EXPECT_EQ((std::vector<std::string> {R"([{"name":"LevelCompletedAlt","value":"level-3"}])", R"([{"name":"Shared","value":"quiet"}])"}), items);
    // Index 0 relies on this being the program's first request to that path. The same holds for
    // the two checks that follow.
    EXPECT_EQ((Json {"LevelStarted"}), BodiesTo("/Client/ReportNames")[0]["names"]);
    EXPECT_EQ((Json {{"value", 7}, {"playerId", nullptr}, {"data", "data"}, {"name", "MachineRun"}, {"timestamp", 0}}), BodiesTo("/Client/WriteStatisticValue")[0]);
    EXPECT_EQ((Json {{"value", 9}, {"name", "PartPlacedAlt"}}), BodiesTo("/Client/WriteStatisticCount")[0]);
}

// Declared ahead because the next test uses it before its definition. The unnamed namespace is
// reopened further down in the same source, where it is still the same namespace, so both are one
// function.
SyncedProgressStore* NewStore();

// Has two halves: calls made while signed out are dropped and not kept for later, whereas a store
// started while signed out does wait and begins its work when the sign-in succeeds. The test has
// to end signed in, since the ones after it expect that.
TEST_F(GameBackendSyncStartup, WhileSignedOutNothingIsQueuedOrSent)
{
    const size_t stores = BodiesTo("/Client/StoreValues").size();
    const size_t changes = BodiesTo("/Client/ApplyValueChange").size();
    ASSERT_TRUE(s_Harness->Step([&] {
        // Signs the manager out in the same step as the calls that follow, so no frame lies
        // between in which something else could sign it in again.
        s_Manager->ResetState();
        s_Manager->QueueValues(Values({{"dropped", "1"}}), 0);
        auto* map = plat::do2rur::New<PendingChangeMap>();
        auto* change = plat::do2rur::New<PendingChange>();
        change->Ctor(S("1"), 1);
        map->set_Item(S("dropped"), change);
        s_Manager->SendChanges(map, nullptr, nullptr);
        s_Manager->SetDisplayName(S("Another Name"));
    }));
    // About 3.3 seconds, longer than the two-second pause of the queue. Had the value been queued,
    // its flush would have started by now.
    ASSERT_TRUE(s_Harness->Frames(200));
    EXPECT_TRUE(s_HubValues.empty());
    EXPECT_EQ(stores, BodiesTo("/Client/StoreValues").size());
    EXPECT_EQ(changes, BodiesTo("/Client/ApplyValueChange").size());
    // A store started while signed out waits; it makes its file once the manager signs in.
    const std::string user = "signed-out-store";
    SyncedProgressStore* store = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        s_Account.set_NetworkUserId(user);
        // Removes what an earlier run may have left under this name. Otherwise the file's
        // existence after the sign-in would not show that this store made it.
        std::filesystem::remove(SyncedProgressStore::UserFilePath(user));
        store = NewStore();
    }));
    ASSERT_TRUE(s_Harness->Frames(5));
    EXPECT_FALSE(SyncedProgressStore::UserFileExists(user));
    // Signing in again (the device is known) comes back as the same player.
    const std::string player = s_Manager->get_PlayerId()->ToUtf8();
    ASSERT_TRUE(s_Harness->Step([] { s_Manager->ResetAndSignIn(); }));
    ASSERT_TRUE(FramesUntil([] { return s_Manager->get_IsSignedIn(); }));
    // The account still carries the same device identifier, so the backend answers with the player
    // it already knows.
    EXPECT_EQ(player, s_Manager->get_PlayerId()->ToUtf8());
    // Asked without another frame in between: the waiting store has made its file by the time the
    // manager counts as signed in.
    EXPECT_TRUE(SyncedProgressStore::UserFileExists(user));
    // The new store downloads and may upload. Both have to end before it is closed, or their
    // answers would arrive with the store gone.
    ASSERT_TRUE(FramesUntil([] { return !SyncedProgressStore::get_DownloadInFlight() && !s_Manager->get_IsSending(); }));
    // Closes the store before its object is destroyed, then deletes its file and empties the
    // network user, so the next test chooses its own user and finds no file of this one.
    ASSERT_TRUE(s_Harness->Step([&] {
        store->CloseStore();
        ZizavEngine::Object::DestroyImmediate(store->get_gameObject());
        std::filesystem::remove(SyncedProgressStore::UserFilePath(user));
        s_Account.set_NetworkUserId("");
    }));
}
}

namespace
{
// The word of a level slot in a level words text.
std::uint32_t WordOf(const std::string& text, std::size_t slot)
{
    // Each level slot takes four bytes, lowest byte first: slot 1 is bytes 4 to 7, and the bytes
    // 1, 0, 0, 0 give the word 1. The tests look at bit 0, the level's completion.
    const std::vector<std::uint8_t> bytes = SyncedEntryText::FromBase64(text);
    // A slot beyond the text, or one with fewer than four bytes left, counts as 0: with 8 bytes,
    // slots 0 and 1 can be read and slot 2 gives 0. The top byte is widened before its shift
    // because a value of 128 or more moved up 24 places does not fit a signed int.
    return slot * 4 + 3 < bytes.size() ? bytes[slot * 4] | bytes[slot * 4 + 1] << 8 | bytes[slot * 4 + 2] << 16 | static_cast<std::uint32_t>(bytes[slot * 4 + 3]) << 24 : 0;
}

// Takes levels from the first episode and checks neither the episode nor the index. The tests use
// indexes 0 to 3, so the data set needs at least four levels there.
std::string LevelName(std::int32_t index)
{
    LevelCatalog* catalog = GameProgress::get_Instance()->levelCatalog;
    return (*(*catalog->episodes)[0]->levels)[index]->name->ToUtf8();
}

// Gives each store an object of its own. Tests end a store by destroying its game object, and on
// the manager's object that would take the manager away too. The store does its first work on a
// later frame, so callers run at least one before they look at it.
SyncedProgressStore* NewStore()
{
    ZizavEngine::GameObject* holder = plat::do2rur::New<ZizavEngine::GameObject>(S("SyncedProgress"));
    return AddComponentTo<SyncedProgressStore>(holder);
}

// Another home of the same player: its change call straight to the backend.
Json ChangeFromElsewhere(const std::string& key, const std::string& value)
{
    // Goes past the game's own transport, so the game hears nothing of the change: no code on the
    // hub and no callback. The store learns of it at its next download.
    httplib::Client client(BackendProcess::Shared().Url());
    // Borrows the session of the signed-in game, which makes the backend count the change as the
    // same player's. It therefore needs a finished sign-in.
    const std::string session = BackendHttpTransport::Connection()->get_SessionToken()->ToUtf8();
    // "Replace" overwrites the whole stored text. Callers who want to keep what the backend
    // already holds have to build on that text first.
    const Json body = {{"functionName", "applyValueChange"}, {"functionParameter", {{"key", key}, {"change", value}, {"kind", "Replace"}}}};
    const httplib::Result answer = client.Post("/Client/ApplyValueChange", {{"X-Cobble-Session", session}}, body.dump(), "application/json");
    return answer ? Json::parse(answer->body, nullptr, false) : Json();
}
}

// Five stages on one player: first upload, a local change, a change from elsewhere, texts that
// cannot be read, and a restart after a refused call. Each builds on the last, and at the end the
// backend must hold levels 0, 1 and 3, each of which came by a different way.
TEST_F(GameBackendSyncStartup, ProgressIsUploadedChangedAppliedFromElsewhereAndSurvivesARestartOfTheStore)
{
    const std::string key = LevelWordsEntry(0, 1).Key();
    SyncedProgressStore* store = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // The network user names the store's file, so it has to be set before the file is removed
        // and before the store is made.
        s_Account.set_NetworkUserId(s_Manager->get_PlayerId()->ToUtf8());
        std::filesystem::remove(SyncedProgressStore::UserFilePath(s_Account.get_NetworkUserId()));
        // Clears the four levels the test works with, so that each completion seen later was set
        // by the stage that claims it.
        for (int i = 0; i < 4; ++i)
            GameProgress::DeleteKey(LevelName(i) + Manifest::Progress::kCompletedSuffix);
        store = NewStore();
    }));
    ASSERT_NE(nullptr, store);
    // First run here: the file is made, the snapshot taken, and the backend gets every value (a
    // test before may have stored this player's values already: they are the same).
    ASSERT_TRUE(FramesUntil([&] {
        // A value on the backend is not enough, as an earlier test may have left one. Comparing it
        // with the store's own text, once sending is over, shows that the two agree now.
        return SyncedProgressStore::UserFileExists(s_Account.get_NetworkUserId()) && !StoredValue(key).empty() && !s_Manager->get_IsSending() &&
               SyncedProgressStore::StoredText(key) == StoredValue(key);
    }));
    EXPECT_TRUE(SyncedProgressStore::UserFileExists(s_Account.get_NetworkUserId()));
    EXPECT_EQ(SyncedProgressStore::StoredText(key), StoredValue(key));
    EXPECT_EQ(0u, WordOf(StoredValue(key), 0) & 1);

    // A level completed and saved: the change goes out as a mask and the backend applies it.
    ASSERT_TRUE(s_Harness->Step([] {
        GameProgress::SetSuffixFlagA(LevelName(0));
        // The save is what the store acts on: the flag set above goes out with it.
        GameProgress::Save();
    }));
    ASSERT_TRUE(FramesUntil([&] { return (WordOf(StoredValue(key), 0) & 1) != 0; }));
    const std::vector<Json> changes = BodiesTo("/Client/ApplyValueChange");
    ASSERT_FALSE(changes.empty());
    // A level change goes out as a mask and not as the whole text. The last checks of this test
    // rely on it: after level 3's mask, levels 0 and 1 are still set.
    EXPECT_EQ("Mask", changes.back()["functionParameter"]["kind"]);
    EXPECT_EQ(key, changes.back()["functionParameter"]["key"].get<std::string>());

    // Another home completes the second level; the download brings it into local progress and
    // keeps the first.
    const std::string elsewhere = [&] {
        // Makes the text as long as the one the store holds by taking the word count from its
        // entry. Entry gives a base type, so the cast is needed to reach the words, and a missing
        // entry counts as no words.
        LevelWordsEntry words(0, static_cast<std::int32_t>(SyncedProgressStore::Entry(key) != nullptr ? dynamic_cast<const LevelWordsEntry*>(SyncedProgressStore::Entry(key))->words.size() : 0));
        // Level 0 has to be set again here, because the text replaces the stored one. Without it
        // the other home would take back the level completed a moment ago.
        words.OrWord(0, 1);
        words.OrWord(1, 1);
        return words.ValueText();
    }();
    // A missing code reads as -1 and so fails the check; 0 has to be there in the answer.
    ASSERT_EQ(0, ChangeFromElsewhere(key, elsewhere)["data"]["functionResult"].value("code", -1));
    ASSERT_TRUE(s_Harness->Step([&] { store->RequestDownload(); }));
    // Relies on the flag being up when the step above returns. It goes down once the answer has
    // been handled, so the progress checks that follow need no further wait.
    ASSERT_TRUE(FramesUntil([] { return !SyncedProgressStore::get_DownloadInFlight(); }));
    EXPECT_TRUE(GameProgress::GetPrefixedInt(LevelName(0)));
    EXPECT_TRUE(GameProgress::GetPrefixedInt(LevelName(1)));
    EXPECT_FALSE(GameProgress::GetPrefixedInt(LevelName(2)));

    // Hostile values never reach local progress: a text of part words, no Base64, numbers too
    // large for their counters.
    const std::string counters = FiveCountersEntry(0, 0, 0, 0, 0).Key();
    // Gives the first counter a known value that must still be there after the unreadable texts.
    // The counters' text starts with it, so the wait looks for "7," at the very beginning.
    ASSERT_TRUE(s_Harness->Step([] {
        GameProgress::SetCounter(0, 7);
        GameProgress::Save();
    }));
    ASSERT_TRUE(FramesUntil([&] { return StoredValue(counters).rfind("7,", 0) == 0; }));
    for (const std::string& hostile : {std::string("AQIDBAU="), std::string("@@not base64@@")})
    {
        SCOPED_TRACE(hostile);
        // The backend accepts the text and stores it as it is. What keeps it out of the player's
        // progress is the game's own reading of the download.
        ASSERT_EQ(0, ChangeFromElsewhere(key, hostile)["data"]["functionResult"].value("code", -1));
        // The first number is above 2147483647, the largest that fits a signed 32-bit counter, and
        // none of the other four is a plain whole number. The counter set to 7 above must keep its
        // value.
        ASSERT_EQ(0, ChangeFromElsewhere(counters, "99999999999,x,{},-,1e9")["data"]["functionResult"].value("code", -1));
        ASSERT_TRUE(s_Harness->Step([&] { store->RequestDownload(); }));
        ASSERT_TRUE(FramesUntil([] { return !SyncedProgressStore::get_DownloadInFlight() && !s_Manager->get_IsSending(); }));
        EXPECT_TRUE(GameProgress::GetPrefixedInt(LevelName(0)));
        EXPECT_TRUE(GameProgress::GetPrefixedInt(LevelName(1)));
        EXPECT_FALSE(GameProgress::GetPrefixedInt(LevelName(2)));
        EXPECT_EQ(7, GameProgress::GetCounter(0));
    }

    // Puts a readable text back, since the loop left the last unreadable one on the backend. The
    // restart stage then begins with levels 0 and 1 set and level 3 clear.
    ASSERT_EQ(0, ChangeFromElsewhere(key, elsewhere)["data"]["functionResult"].value("code", -1));

    // A change whose call never gets through (the game is stopped before its upload): after the
    // store starts again from its file, the change reaches the backend's database.
    backend::Fault fault;
    fault.kind = backend::Fault::Kind::Status;
    fault.method = "POST";
    fault.path = "/Client/ApplyValueChange";
    fault.count = 1;
    fault.status = 500;
    BackendProcess::Shared().AddFault(fault);
    s_HubValues.clear();
    ASSERT_TRUE(s_Harness->Step([] {
        GameProgress::SetSuffixFlagA(LevelName(3));
        GameProgress::Save();
    }));
    // The 4 tells that the change call is over, whether it succeeded or failed. The next line
    // shows that it failed, as the backend still lacks level 3.
    ASSERT_TRUE(FramesUntil([] { return std::count(s_HubValues.begin(), s_HubValues.end(), 4) >= 1; }));
    EXPECT_EQ(0u, WordOf(StoredValue(key), 3) & 1);
    // Stands in for a restart of the game: the entries in memory go with the old store, and the
    // new one has nothing but the file to find the unsent change in.
    ASSERT_TRUE(s_Harness->Step([&] {
        store->CloseStore();
        ZizavEngine::Object::DestroyImmediate(store->get_gameObject());
        store = NewStore();
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // The new store has read its file but holds its contents back until a scene load, which the
    // next step announces.
    EXPECT_TRUE(store->get_NeedsApply());
    // The next scene load applies the file and downloads; the change goes up with it.
    ASSERT_TRUE(s_Harness->Step([] { TypedEvent<SceneLoadingEvent>::Send(SceneLoadingEvent {0, 0, S("")}); }));
    // Already false when the step ends: the file is applied while the event is sent, and not on a
    // later frame.
    EXPECT_FALSE(store->get_NeedsApply());
    ASSERT_TRUE(FramesUntil([&] { return (WordOf(StoredValue(key), 3) & 1) != 0; }));
    EXPECT_NE(0u, WordOf(StoredValue(key), 0) & 1);
    EXPECT_NE(0u, WordOf(StoredValue(key), 1) & 1);
    EXPECT_TRUE(GameProgress::GetPrefixedInt(LevelName(3)));
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::DestroyImmediate(store->get_gameObject()); }));
}

namespace
{
// The first two part variants whose unlock flag is clear, with their places in the object flags.
struct FlagPlace
{
    // Points into the level catalog and is not owned. The group is the variant's index within its
    // set, and the category is the number the catalog finds the set by.
    ZizavEngine::GameObject* object = nullptr;
    std::int32_t group = 0;
    std::int32_t category = 0;
};

// Goes through the categories in order and stops at the second find, in both loops. It may come
// back with fewer than two, so the caller checks the size before it uses the indexes 0 and 1.
std::vector<FlagPlace> ClearVariants()
{
    std::vector<FlagPlace> found;
    LevelCatalog* catalog = GameProgress::get_Instance()->levelCatalog;
    for (std::int32_t category = 0; category < SyncedProgressStore::kCategoryCount && found.size() < 2; ++category)
    {
        VariantSet* set = catalog->FindPartCategory(category);
        // A category without a set, or a set without variants, is passed over by the loop
        // condition and needs no branch of its own.
        for (std::int32_t group = 0; set != nullptr && set->variants != nullptr && group < set->variants->Length() && found.size() < 2; ++group)
            if (!ObjectNameFlags::IsSet((*set->variants)[group]))
                found.push_back({(*set->variants)[group], group, category});
    }
    return found;
}

// Merges the text into an empty entry, so the answer depends on that text alone. The group comes
// before the category here, as in the entry's own calls.
bool FlagOf(const std::string& text, std::int32_t group, std::int32_t category)
{
    ObjectFlagsEntry flags;
    flags.MergeText(text);
    return flags.GetFlag(group, category);
}

// Prefers the live meter, because that is where the current numbers are while one exists. The text
// is level, points and overflow, such as "5,2,-1".
std::string ExperienceText()
{
    ExperienceMeter* meter = GenericSingleton<ExperienceMeter>::GetStoredInstance();
    if (IsAlive(meter))
        return ExperienceEntry(meter->get_Level(), meter->get_Points(), meter->get_Overflow()).ValueText();
    // Without a meter the saved keys are read. If nothing was saved the defaults give "1,0,-1".
    return ExperienceEntry(GameProgress::GetInt(ExperienceMeter::LevelKey, 1), GameProgress::GetInt(ExperienceMeter::PointsKey, 0),
        GameProgress::GetInt(ExperienceMeter::OverflowKey, -1))
        .ValueText();
}

// Follows the same choice as ExperienceText. Writing the keys while a meter is alive would not
// reach the numbers that ExperienceText reads from the meter.
void SetExperience(std::int32_t level, std::int32_t points)
{
    ExperienceMeter* meter = GenericSingleton<ExperienceMeter>::GetStoredInstance();
    if (IsAlive(meter))
        meter->SetProgress(level, points, -1);
    else
    {
        GameProgress::SetInt(ExperienceMeter::LevelKey, level);
        GameProgress::SetInt(ExperienceMeter::PointsKey, points);
        GameProgress::SetInt(ExperienceMeter::OverflowKey, -1);
    }
}
}

// Goes through three stages: values played here go up, values from another home come down, and a
// store then starts from a file that lacks the experience. The levels 3, 5 and 4 differ, so each
// check can tell which stage the experience came from.
TEST_F(GameBackendSyncStartup, ExperienceCoinsAndUnlockedVariantsGoUpComeBackAndAreNotWipedByAnOlderFile)
{
    const std::vector<FlagPlace> variants = ClearVariants();
    ASSERT_EQ(2u, variants.size());
    SyncedProgressStore* store = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        s_Account.set_NetworkUserId(s_Manager->get_PlayerId()->ToUtf8());
        std::filesystem::remove(SyncedProgressStore::UserFilePath(s_Account.get_NetworkUserId()));
        store = NewStore();
    }));
    // The store starts from the backend's values; what is played after that goes up.
    ASSERT_TRUE(s_Harness->Frames(1));
    // The download has to be over before anything is played. A snapshot taken while one is out
    // reads nothing, and its answer could write over the values set below.
    ASSERT_TRUE(FramesUntil([] {
        return SyncedProgressStore::UserFileExists(s_Account.get_NetworkUserId()) && !StoredValue(ObjectFlagsEntry().Key()).empty() && !s_Manager->get_IsSending() &&
               !SyncedProgressStore::get_DownloadInFlight();
    }));

    // Played here: experience, coins and an unlocked variant reach the backend after the save.
    ASSERT_TRUE(s_Harness->Step([&] {
        SetExperience(3, 1);
        GameProgress::SetCurrencyB(345);
        ObjectNameFlags::Set(variants[0].object, "test");
        GameProgress::SetBool(Manifest::Progress::kProfileBoolKeys[0], false);
        GameProgress::SetFlagB(true);
        GameProgress::SetInt(Manifest::Progress::kProfileCountKeys[0], 5);
        GameProgress::Save();
    }));
    ASSERT_TRUE(FramesUntil([&] {
        // The commas around 345 make it a whole field between two others, so a number such as
        // 13450 would not match.
        return StoredValue(ExperienceEntry(0, 0, 0).Key()) == "3,1,-1" && FlagOf(StoredValue(ObjectFlagsEntry().Key()), variants[0].group, variants[0].category) &&
               StoredValue(SlotCountsEntry(0, 0, nullptr).Key()).find(",345,") != std::string::npos;
    }));
    // The profile's flag B (and the flag C it sets with it) and a count above zero are marks.
    ASSERT_TRUE(FramesUntil([] {
        const std::vector<std::string> marks = SyncedEntryText::Split(StoredValue(ProfileFlagsEntry().Key()));
        // The size is checked first, so the indexes exist. Place 0 is the bool key set to false,
        // places 1 and 3 are flags B and C, and place 5 is the count of 5, which goes up as the
        // mark 1.
        return marks.size() == 7 && marks[0] == "0" && marks[1] == "1" && marks[3] == "1" && marks[5] == "1";
    }));
    // The second variant must still be clear on the backend. Its flag after the download can then
    // come only from the change made elsewhere.
    EXPECT_FALSE(FlagOf(StoredValue(ObjectFlagsEntry().Key()), variants[1].group, variants[1].category));

    // Played elsewhere: more experience and the second variant; the download brings both.
    ObjectFlagsEntry elsewhere;
    // Starts from the backend's own text and adds one flag. The change replaces the whole text, so
    // a fresh entry would have dropped the first variant.
    elsewhere.MergeText(StoredValue(ObjectFlagsEntry().Key()));
    elsewhere.SetFlag(variants[1].group, variants[1].category, true);
    ASSERT_EQ(0, ChangeFromElsewhere(ExperienceEntry(0, 0, 0).Key(), "5,2,-1")["data"]["functionResult"].value("code", -1));
    ASSERT_EQ(0, ChangeFromElsewhere(ObjectFlagsEntry().Key(), elsewhere.ValueText())["data"]["functionResult"].value("code", -1));
    ASSERT_EQ(0, ChangeFromElsewhere(ProfileFlagsEntry().Key(), "1,1,0,1,0,5,0")["data"]["functionResult"].value("code", -1));
    ASSERT_TRUE(s_Harness->Step([&] { store->RequestDownload(); }));
    ASSERT_TRUE(FramesUntil([] { return !SyncedProgressStore::get_DownloadInFlight(); }));
    EXPECT_EQ("5,2,-1", ExperienceText());
    EXPECT_TRUE(GameProgress::GetBool(Manifest::Progress::kProfileBoolKeys[0], false));
    // Only a mark travels for this key: the 5 in the other home's text is taken as set, and the
    // local count, which was 5 as well, becomes 1.
    EXPECT_EQ(1, GameProgress::GetInt(Manifest::Progress::kProfileCountKeys[0], 0));
    EXPECT_TRUE(ObjectNameFlags::IsSet(variants[1].object));
    EXPECT_TRUE(GameProgress::GetBool(SyncedProgressStore::kObjectFlagsRestoredKey, false));
    // No coins were changed elsewhere, so the download must leave the balance from the first stage
    // alone.
    EXPECT_EQ(345, GameProgress::GetCurrencyB());

    // A file written before the experience was synced holds no experience: starting from it
    // leaves the player's experience as it is rather than writing the defaults back.
    ASSERT_TRUE(FramesUntil([] { return !s_Manager->get_IsSending(); }));
    ASSERT_TRUE(s_Harness->Step([&] {
        store->CloseStore();
        ZizavEngine::Object::DestroyImmediate(store->get_gameObject());
        const std::string user = s_Account.get_NetworkUserId();
        // Opens the file the way the store does, with the pass text made from the user and the
        // store's own constants. The old store has to be closed by then, or it could write its
        // entries over the edited file.
        KeyValueStore older(SyncedProgressStore::UserFilePath(user), true, SyncedEntryText::Format(SyncedProgressStore::kPassFormat, {user, SyncedProgressStore::kPassText}));
        older.Load();
        older.DeleteKey(ExperienceEntry(0, 0, 0).Key());
        older.Save();
        // Set between the two stores, so that neither the old store nor the edited file knows of
        // level 4. If it is still there afterwards, starting from the file did not touch it.
        SetExperience(4, 1);
        store = NewStore();
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(store->get_NeedsApply());
    ASSERT_TRUE(s_Harness->Step([] { TypedEvent<SceneLoadingEvent>::Send(SceneLoadingEvent {0, 0, S("")}); }));
    // Read before the wait for the download, so that it speaks for the file alone. The backend
    // still holds an experience of its own, from the change made elsewhere.
    EXPECT_EQ("4,1,-1", ExperienceText());
    ASSERT_TRUE(FramesUntil([] { return !SyncedProgressStore::get_DownloadInFlight() && !s_Manager->get_IsSending(); }));
    ASSERT_TRUE(s_Harness->Step([&] {
        store->CloseStore();
        ZizavEngine::Object::DestroyImmediate(store->get_gameObject());
        std::filesystem::remove(SyncedProgressStore::UserFilePath(s_Account.get_NetworkUserId()));
        s_Account.set_NetworkUserId("");
    }));
}

// Coins earned in another home come down with the other slot counts, and the coin counter on the
// menu shows the new balance as soon as it is applied.
TEST_F(GameBackendSyncStartup, CoinsFromAnotherHomeShowOnTheMenusCounterOnceApplied)
{
    // The counter belongs to the menu scene, so the menu has to be up before its instance is asked
    // for.
    ASSERT_NE(nullptr, WaitForMenu(*s_Harness));
    SavedValueLabelA* counter = SavedValueLabelA::get_Instance();
    ASSERT_TRUE(IsAlive(counter));
    SyncedProgressStore* store = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        s_Account.set_NetworkUserId(s_Manager->get_PlayerId()->ToUtf8());
        std::filesystem::remove(SyncedProgressStore::UserFilePath(s_Account.get_NetworkUserId()));
        store = NewStore();
    }));
    const std::string key = SlotCountsEntry(0, 0, nullptr).Key();
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(FramesUntil([&] { return !StoredValue(key).empty() && !s_Manager->get_IsSending() && !SyncedProgressStore::get_DownloadInFlight(); }));
    const std::int32_t before = GameProgress::GetCurrencyB();
    // Label and balance must agree to begin with, or the equality after the download would not
    // show that the label followed the change.
    ASSERT_EQ(before, counter->get_ShownValue());

    SlotCountsEntry elsewhere(0, 0, nullptr);
    // Takes over the stored counts before changing one. They are replaced as a whole, so an entry
    // with just the coins would set the others back.
    elsewhere.MergeText(StoredValue(key));
    elsewhere.countB = before + 250;
    ASSERT_EQ(0, ChangeFromElsewhere(key, elsewhere.ValueText())["data"]["functionResult"].value("code", -1));
    ASSERT_TRUE(s_Harness->Step([&] { store->RequestDownload(); }));
    ASSERT_TRUE(FramesUntil([] { return !SyncedProgressStore::get_DownloadInFlight(); }));
    EXPECT_EQ(before + 250, GameProgress::GetCurrencyB());
    // Checked without another frame or scene load: the label is told when the value is applied.
    EXPECT_EQ(before + 250, counter->get_ShownValue());

    ASSERT_TRUE(FramesUntil([] { return !s_Manager->get_IsSending(); }));
    ASSERT_TRUE(s_Harness->Step([&] {
        store->CloseStore();
        ZizavEngine::Object::DestroyImmediate(store->get_gameObject());
        std::filesystem::remove(SyncedProgressStore::UserFilePath(s_Account.get_NetworkUserId()));
        s_Account.set_NetworkUserId("");
        // Put back after the store is closed and destroyed, so that the store does not take the
        // old balance for a new change.
        GameProgress::SetCurrencyB(before);
    }));
}

// Pending values of both batch numbers: each call takes the leading run of its batch number, and a
// call that would take nothing ends at once so that the flush goes on with the other number.
TEST_F(GameBackendSyncStartup, AFlushSendsTheLeadingRunOfEachBatchNumberInTurn)
{
    const size_t before = BodiesTo("/Client/StoreValues").size();
    // The pending order becomes batchedX with 1, batchedY and batchedZ with 0, then batchedW with
    // 1. Doing it in one step keeps a flush from starting between the calls.
    ASSERT_TRUE(s_Harness->Step([&] {
        s_Manager->MergeIntoPending(Values({{"batchedX", "x"}}), 1);
        s_Manager->QueueValues(Values({{"batchedY", "y"}, {"batchedZ", "z"}}), 0);
        s_Manager->MergeIntoPending(Values({{"batchedW", "w"}}), 1);
    }));
    ASSERT_TRUE(FramesUntil([] { return s_HubValues.size() == 2 && !s_Manager->get_IsSending(); }));
    EXPECT_EQ((std::vector<int> {1, 2}), s_HubValues);
    const std::vector<Json> stored = BodiesTo("/Client/StoreValues");
    // Four values would fit in one call of ten, but a call carries one batch number. The run ends
    // at each change of number, which gives calls of one, two and one values, in the order they
    // were queued.
    ASSERT_EQ(before + 3, stored.size());
    EXPECT_EQ((Json {{"batchedX", "x"}}), stored[before]["data"]);
    EXPECT_EQ(1, stored[before]["batch"]);
    EXPECT_EQ((Json {{"batchedY", "y"}, {"batchedZ", "z"}}), stored[before + 1]["data"]);
    EXPECT_EQ(0, stored[before + 1]["batch"]);
    EXPECT_EQ((Json {{"batchedW", "w"}}), stored[before + 2]["data"]);
    EXPECT_EQ(1, stored[before + 2]["batch"]);
    EXPECT_EQ("w", StoredValue("batchedW"));
}

// What a change call's answer leads to: the backend's resulting value, a rejection with its code,
// or, without a return value, only the end of the call on the event hub.
TEST_F(GameBackendSyncStartup, AChangeAnswerGivesTheValueOnlyWithCodeZeroAndBothTexts)
{
    // A missing code and one that is no number both count as 0. With code 0 the value is passed on
    // only if key and value are both there and not empty; otherwise it is a rejection that carries
    // code 0. Any other code is a rejection even when a value came along.
    const struct
    {
        std::vector<std::pair<const char*, const char*>> members;
        bool hasReturnValue;
        std::vector<std::pair<std::string, std::string>> values;
        std::vector<std::pair<std::string, int>> rejected;
    } cases[] = {
        {{{"code", "0"}, {"key", "k"}, {"value", "1,2"}}, true, {{"k", "1,2"}}, {}},
        {{{"key", "k"}, {"value", "1,2"}}, true, {{"k", "1,2"}}, {}},
        {{{"code", "not a number"}, {"key", "k"}, {"value", "3"}}, true, {{"k", "3"}}, {}},
        {{{"code", "0"}, {"key", "k"}, {"value", ""}}, true, {}, {{"k", 0}}},
        {{{"code", "0"}, {"value", "3"}}, true, {}, {{"", 0}}},
        {{{"code", "1"}, {"key", "k"}}, true, {}, {{"k", 1}}},
        {{{"code", "2"}, {"key", "k"}, {"value", "3"}}, true, {}, {{"k", 2}}},
        {{}, false, {}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.members.empty() ? std::string("no return value") : c.members[0].first + std::string("=") + c.members[0].second);
        s_HubValues.clear();
        s_Values.clear();
        s_Rejected.clear();
        ASSERT_TRUE(s_Harness->Step([&] {
            // The handler is driven directly with a result made by hand, so no request is sent and
            // the outcome can be read as soon as the step ends.
            auto* handler = plat::do2rur::New<ChangeResultHandler>();
            handler->onValue = BackendTextPairCallback::Bind<&OnValue>();
            handler->onRejected = BackendKeyCodeCallback::Bind<&OnRejected>();
            auto* result = plat::do2rur::New<BackendResult016>();
            if (c.hasReturnValue)
            {
                result->functionResult = plat::do2rur::New<JsonObject>();
                for (const auto& [key, value] : c.members)
                    result->functionResult->Add(S(key), S(value));
            }
            handler->HandleResult(result);
        }));
        EXPECT_EQ(c.values, s_Values);
        EXPECT_EQ(c.rejected, s_Rejected);
        // One 4 is heard in each case, the one without a return value included. Whoever counts 3s
        // against 4s to see whether changes are still out depends on this.
        EXPECT_EQ((std::vector<int> {4}), s_HubValues);
    }
}

// The store's answers from the backend, on a store that has its file and entries: a download
// result arriving late, the data versions that ask for uploads, values pushed back by a change
// call, and rejected changes.
TEST_F(GameBackendSyncStartup, TheStoresCallbacksUploadWhatTheBackendLacksAndApplyWhatItSends)
{
    SyncedProgressStore* store = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        s_Account.set_NetworkUserId(s_Manager->get_PlayerId()->ToUtf8());
        std::filesystem::remove(SyncedProgressStore::UserFilePath(s_Account.get_NetworkUserId()));
        store = NewStore();
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // Waits for more than the end of sending, because the checks below compare the pending keys
    // exactly. A value still waiting from the store's start would show up among them.
    ASSERT_TRUE(FramesUntil([] {
        PendingValueMap* pending = s_Manager->get_PendingValues();
        return SyncedProgressStore::UserFileExists(s_Account.get_NetworkUserId()) && !SyncedProgressStore::get_DownloadInFlight() && !s_Manager->get_IsSending() &&
               !s_Manager->get_FlushTimerActive() && (pending == nullptr || pending->Count() == 0);
    }));
    // The store's last download request lists the keys it syncs, in its own order. The test uses
    // that list as its expectation, so it need not know the entries itself.
    const std::vector<Json> downloads = BodiesTo("/Client/GetStoredValues");
    ASSERT_FALSE(downloads.empty());
    std::vector<std::string> keys;
    for (const Json& key : downloads.back()["keys"])
        keys.push_back(key.get<std::string>());
    // With more than three keys, the first, the last and the ones between are different, which the
    // case with missing keys needs.
    ASSERT_GT(keys.size(), 3u);
    const std::int32_t version = store->get_DataVersion();
    const auto pendingKeys = [] {
        std::vector<std::string> found;
        for (std::int32_t i = 0; s_Manager->get_PendingValues() != nullptr && i < s_Manager->get_PendingValues()->Count(); ++i)
            found.push_back(s_Manager->get_PendingValues()->KeyAt(i)->ToUtf8());
        return found;
    };
    // Builds a download answer that gives, for each key named, the text the store already has.
    // Applying it changes no progress, so what happens depends on the version and on the keys left
    // out.
    const auto result = [&](std::uint32_t dataVersion, const std::vector<std::string>& held) {
        auto* answer = plat::do2rur::New<BackendResult057>();
        answer->dataVersion = dataVersion;
        answer->data = plat::do2rur::New<TextDictionary<BackendData37*>>();
        for (const std::string& key : held)
        {
            auto* item = plat::do2rur::New<BackendData37>();
            item->value = S(SyncedProgressStore::StoredText(key));
            answer->data->set_Item(S(key), item);
        }
        return answer;
    };
    const auto quiet = [] {
        PendingValueMap* pending = s_Manager->get_PendingValues();
        return !s_Manager->get_IsSending() && !s_Manager->get_FlushTimerActive() && (pending == nullptr || pending->Count() == 0);
    };

    // A result after the download ended changes nothing.
    s_HubValues.clear();
    ASSERT_TRUE(s_Harness->Step([&] {
        // With the flag down the store is not waiting for an answer. The version in this result is
        // 7 higher, so it would be noticed if the result were taken.
        SyncedProgressStore::set_DownloadInFlight(false);
        store->OnDownloadResult(result(version + 7, {}));
    }));
    EXPECT_EQ(version, store->get_DataVersion());
    EXPECT_EQ(version, GameProgress::GetInt(SyncedProgressStore::kDataVersionKey, 0));
    EXPECT_TRUE(pendingKeys().empty());
    EXPECT_TRUE(s_HubValues.empty());

    // Version 0: the backend holds nothing, every entry goes up.
    ASSERT_TRUE(s_Harness->Step([&] {
        // Has to be raised by hand, since an answer that comes with the flag down is ignored, as
        // the case above shows.
        SyncedProgressStore::set_DownloadInFlight(true);
        store->OnDownloadResult(result(0, {keys[0]}));
    }));
    EXPECT_FALSE(SyncedProgressStore::get_DownloadInFlight());
    EXPECT_EQ(0, GameProgress::GetInt(SyncedProgressStore::kDataVersionKey, -1));
    // keys[0] was in the answer and still goes up: with version 0 the store does not look at what
    // the answer holds.
    EXPECT_EQ(keys, pendingKeys());
    EXPECT_NE(s_HubValues.end(), std::find(s_HubValues.begin(), s_HubValues.end(), 5));
    // Lets the uploads finish, so that the next comparison of pending keys starts from an empty
    // map.
    ASSERT_TRUE(FramesUntil(quiet));

    // A later version without some keys: exactly those go up.
    ASSERT_TRUE(s_Harness->Step([&] {
        SyncedProgressStore::set_DownloadInFlight(true);
        // Leaves out the first and the last key. Those two, and none of the keys the answer has,
        // must then be waiting for upload.
        std::vector<std::string> held(keys.begin() + 1, keys.end() - 1);
        store->OnDownloadResult(result(static_cast<std::uint32_t>(version + 1), held));
    }));
    EXPECT_EQ(version + 1, store->get_DataVersion());
    EXPECT_EQ(version + 1, GameProgress::GetInt(SyncedProgressStore::kDataVersionKey, 0));
    EXPECT_EQ((std::vector<std::string> {keys.front(), keys.back()}), pendingKeys());
    ASSERT_TRUE(FramesUntil(quiet));

    // A value pushed back: the text held already changes nothing; another one is applied at once.
    const std::string counters = FiveCountersEntry(0, 0, 0, 0, 0).Key();
    const std::string held = SyncedProgressStore::StoredText(counters);
    const std::int32_t counterE = GameProgress::GetCounter(4);
    FiveCountersEntry raised(0, 0, 0, 0, 0);
    // Builds on the text the store holds, so that the pushed value differs in the last counter
    // alone, by 3.
    raised.MergeText(held);
    raised.values[4] = counterE + 3;
    s_HubValues.clear();
    ASSERT_TRUE(s_Harness->Step([&] { store->OnRemoteValue(S(counters), S(held)); }));
    EXPECT_TRUE(s_HubValues.empty());
    ASSERT_TRUE(s_Harness->Step([&] { store->OnRemoteValue(S(counters), S(raised.ValueText())); }));
    // The code, the store's text and the counter are all read right after the step: a pushed value
    // is applied during the call and needs neither a download nor a scene load.
    EXPECT_EQ((std::vector<int> {5}), s_HubValues);
    EXPECT_EQ(raised.ValueText(), SyncedProgressStore::StoredText(counters));
    EXPECT_EQ(counterE + 3, GameProgress::GetCounter(4));

    // A rejected change: code 1 sends the key's whole value, other codes nothing.
    for (const std::int32_t code : {0, 2, 1})
    {
        SCOPED_TRACE(code);
        ASSERT_TRUE(s_Harness->Step([&] { store->OnChangeRejected(S(counters), code); }));
        // Code 1 is the last of the three, since the value it queues is examined after the loop.
        // For 0 and 2 the pending map must still be empty at this point.
        if (code != 1)
        {
            EXPECT_TRUE(pendingKeys().empty());
        }
    }
    ASSERT_EQ((std::vector<std::string> {counters}), pendingKeys());
    // The whole current text waits under the key, not a difference. It is read back from the
    // pending entry before the flush takes it away.
    EXPECT_EQ(raised.ValueText(), s_Manager->get_PendingValues()->get_Item(S(counters)) != nullptr
                                      ? static_cast<PendingValue*>(s_Manager->get_PendingValues()->get_Item(S(counters)))->get_ValueText()->ToUtf8()
                                      : std::string());
    ASSERT_TRUE(FramesUntil(quiet));
    EXPECT_EQ(raised.ValueText(), StoredValue(counters));

    ASSERT_TRUE(s_Harness->Step([&] {
        GameProgress::SetCounter(4, counterE);
        store->CloseStore();
        ZizavEngine::Object::DestroyImmediate(store->get_gameObject());
        std::filesystem::remove(SyncedProgressStore::UserFilePath(s_Account.get_NetworkUserId()));
        s_Account.set_NetworkUserId("");
    }));
}

namespace
{
// The local progress keys a level's word reads and writes.
void ClearLevelKeys(const std::string& level)
{
    // Clears what the cases below set for a level, so that each starts from nothing. A key added
    // to the level's word needs its line here as well, or one case would leak into the next.
    GameProgress::DeleteKey(level + Manifest::Progress::kCompletedSuffix);
    GameProgress::DeleteKey(level + Manifest::Progress::StarCountSuffix);
    GameProgress::DeleteKey(level + Manifest::Progress::kSuffixBoolSuffix);
    for (int i = 0; i < 3; ++i)
        GameProgress::DeleteKey(level + Manifest::Progress::kIndexSeparator + std::to_string(i));
    // The event count keys are formatted with the kind first and the level second, unlike the
    // others, which start with the level's name.
    for (int kind = 0; kind < 6; ++kind)
        GameProgress::DeleteKey(SyncedEntryText::Format(Manifest::Progress::kEventCountFormat, {std::to_string(kind), level}));
}
}

// A level's word from local progress: completion, challenges reached once or twice, the second
// flag, and the kind counters (the alternate kinds for every fifth level); and back.
TEST_F(GameBackendSyncStartup, ALevelsWordIsReadFromItsProgressAndWrittenBack)
{
    // A name used by this test alone, so that clearing and counting do not touch a level that
    // other tests play.
    const std::string level = "syncWordLevel";
    // The bits: completion is 1, challenges 1 and 2 reached once are 2 and 4, challenges 0 to 2
    // reached twice are 8, 16 and 32, and the second flag is 64. So a completed level with
    // challenge 1 twice is 1 + 2 + 16 = 19. A counted kind shows only on the side it belongs to:
    // kind 3 gives 128 for an alternate level and nothing for a plain one.
    const struct
    {
        const char* name;
        void (*progress)(const std::string&);
        bool alternate;
        std::uint32_t before;
        std::uint32_t word;
    } reads[] = {
        {"completed, challenge 1 twice", [](const std::string& n) { GameProgress::SetSuffixFlagA(n); GameProgress::SetIndexedState(n, 1, true, true); }, false, 0, 1 + 2 + 16},
        {"challenge 0 twice without completion", [](const std::string& n) { GameProgress::SetIndexedState(n, 0, true, true); }, false, 0, 8},
        {"challenge 2 once", [](const std::string& n) { GameProgress::SetIndexedState(n, 2, true, false); }, false, 0, 4},
        {"kind 3 counted, alternate", [](const std::string& n) { GameProgress::IncrementEventCount(3, n); }, true, 0, 128},
        {"kind 3 counted, plain", [](const std::string& n) { GameProgress::IncrementEventCount(3, n); }, false, 0, 0},
        {"kind 2 counted, plain", [](const std::string& n) { GameProgress::IncrementEventCount(2, n); }, false, 0, 512},
        {"kind 1 counted, alternate", [](const std::string& n) { GameProgress::IncrementEventCount(1, n); }, true, 0, 0},
        {"second flag", [](const std::string& n) { GameProgress::SetSuffixBool(n, true); }, false, 0, 64},
        {"nothing, bits held stay", [](const std::string&) {}, false, 64 + 1, 64 + 1},
    };
    for (const auto& c : reads)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(s_Harness->Step([&] {
            ClearLevelKeys(level);
            c.progress(level);
            // Uses the second of two words, so that the check on the first shows that the slot is
            // respected. Reading only adds bits: the case that starts with 65 and has no progress
            // must end with 65.
            LevelWordsEntry entry(0, 2);
            entry.OrWord(1, c.before);
            SyncedProgressStore::ReadLevelWord(level, entry, 1, c.alternate);
            EXPECT_EQ(c.word, entry.words[1]);
            EXPECT_EQ(0u, entry.words[0]);
        }));
    }

    // The stars are the number of challenges reached at least once: the word 1 + 2 + 4 + 32 gives
    // the challenges 1, 1, 2 and three stars. The word 2 + 16 gives one star and no completion.
    // The same bit means another kind on an alternate level: 512 counts kind 2 on a plain level
    // and kind 5 on an alternate one.
    const struct
    {
        std::uint32_t word;
        bool alternate;
        bool completed;
        std::int32_t challenges[3];
        std::int32_t stars;
        std::int32_t kinds[6];
    } writes[] = {
        {64, false, false, {0, 0, 0}, 0, {0, 0, 0, 0, 0, 0}},
        {1 + 8, false, true, {2, 0, 0}, 1, {0, 0, 0, 0, 0, 0}},
        {1 + 2 + 4 + 32, false, true, {1, 1, 2}, 3, {0, 0, 0, 0, 0, 0}},
        {2 + 16, false, false, {0, 2, 0}, 1, {0, 0, 0, 0, 0, 0}},
        // Applied twice: the kind counters grow by 2.
        {128 + 512, true, false, {0, 0, 0}, 0, {0, 0, 0, 2, 0, 2}},
        {256, false, false, {0, 0, 0}, 0, {0, 2, 0, 0, 0, 0}},
    };
    for (const auto& c : writes)
    {
        SCOPED_TRACE(c.word);
        ASSERT_TRUE(s_Harness->Step([&] {
            ClearLevelKeys(level);
            LevelWordsEntry entry(0, 1);
            entry.OrWord(0, c.word);
            SyncedProgressStore::WriteLevelWord(level, entry, 0, c.alternate);
            // The second write must leave completion, challenges and stars as the first did. The
            // kind counters do not work that way, since each write adds one.
            SyncedProgressStore::WriteLevelWord(level, entry, 0, c.alternate);
            // Asks for the key and not only its value: a level that is not completed must get no
            // key at all, which a stored 0 would hide.
            EXPECT_EQ(c.completed, GameProgress::HasKey(level + Manifest::Progress::kCompletedSuffix));
            EXPECT_EQ(c.completed, GameProgress::GetPrefixedInt(level));
            for (int i = 0; i < 3; ++i)
                EXPECT_EQ(c.challenges[i], GameProgress::GetInt(level + Manifest::Progress::kIndexSeparator + std::to_string(i), 0)) << "challenge " << i;
            EXPECT_EQ(c.stars != 0, GameProgress::HasKey(level + Manifest::Progress::StarCountSuffix));
            EXPECT_EQ(c.stars, GameProgress::GetStars(level));
            for (int kind = 0; kind < 6; ++kind)
                EXPECT_EQ(c.kinds[kind], GameProgress::GetEventCount(kind, level)) << "kind " << kind;
        }));
    }
    ASSERT_TRUE(s_Harness->Step([&] { ClearLevelKeys(level); }));
}

// A collection's completion flag alone gives its completion bit; written back, the completion bit
// alone marks the collection complete and clears its reset count, and an item bit collects the
// item once.
TEST_F(GameBackendSyncStartup, ACollectionsCompletionBitNeedsNoItemAndIsWrittenBackAlone)
{
    const std::string id = "syncCollection";
    const std::string resetKey = std::string(Manifest::Progress::kCollectionResetText) + id;
    const std::string foundKey = std::string("syncBase") + Manifest::Progress::kFoundCountSuffix;
    ASSERT_TRUE(s_Harness->Step([&] {
        // Serves only to form the item keys. Its base name and its four items match the entries
        // read and written below.
        CollectionBitsEntry shape(id, "syncBase", 4);
        for (int i = 0; i < 4; ++i)
            GameProgress::DeleteKey(SyncedProgressStore::CollectionItemKey(shape, i));
        GameProgress::DeleteKey(foundKey);
        // Sets the collection's flag and no item, so the completion bit that is read can come only
        // from the flag.
        GameProgress::SetPrefixedBool(id, true);

        CollectionBitsEntry read(id, "syncBase", 4);
        SyncedProgressStore::ReadCollectionBits(read);
        EXPECT_TRUE(read.IsComplete());
        for (int i = 0; i < 4; ++i)
            EXPECT_FALSE(read.GetBit(i)) << i;

        GameProgress::SetPrefixedBool(id, false);
        // A reset count that writing the completion bit has to bring back to 0.
        GameProgress::SetPrefixedInt(resetKey, 5);
        CollectionBitsEntry complete(id, "syncBase", 4);
        complete.SetCompleteBit();
        SyncedProgressStore::WriteCollectionBits(complete);
        EXPECT_TRUE(GameProgress::GetPrefixedBool(id));
        EXPECT_EQ(0, GameProgress::GetPrefixedInt2(resetKey));
        // Completion alone must not hand out items, so none of the four item keys may appear.
        for (int i = 0; i < 4; ++i)
            EXPECT_FALSE(GameProgress::HasKey(SyncedProgressStore::CollectionItemKey(shape, i))) << i;

        // An item bit without the completion bit: collected once, and the entry is complete.
        GameProgress::SetPrefixedBool(id, false);
        CollectionBitsEntry item(id, "syncBase", 4);
        item.SetBit(2);
        SyncedProgressStore::WriteCollectionBits(item);
        SyncedProgressStore::WriteCollectionBits(item);
        EXPECT_EQ(2, GameProgress::GetInt(SyncedProgressStore::CollectionItemKey(shape, 2), 0));
        // Written twice, yet found once: the second write sees that the item is already collected.
        EXPECT_EQ(1, GameProgress::GetInt(foundKey, 0));
        // Writing also changes the entry it is given. One item bit of four was set, and the entry
        // counts as complete afterwards, as does the collection in local progress.
        EXPECT_TRUE(item.IsComplete());
        EXPECT_TRUE(GameProgress::GetPrefixedBool(id));

        GameProgress::DeleteKey(SyncedProgressStore::CollectionItemKey(shape, 2));
        GameProgress::DeleteKey(foundKey);
        GameProgress::SetPrefixedBool(id, false);
    }));
}

namespace
{
std::vector<std::pair<std::string, std::string>> s_SignedIn;
// Null is recorded as a word of its own, so that a listener called with null cannot pass for one
// called with two empty texts, which the refused link expects.
void HeardSignedIn(System::String* first, System::String* second) { s_SignedIn.emplace_back(first != nullptr ? first->ToUtf8() : "<null>", second != nullptr ? second->ToUtf8() : "<null>"); }

std::string MarkerKey(int i) { return SyncedEntryText::Format(BackendLoginManager::kMarkerKeyFormat, {std::to_string(i)}); }
}

// A sign-in answer's statistics go into local progress; the first statistic's keys are dropped
// first, and a first statistic below 1 clears the markers a former player left.
TEST_F(GameBackendSyncStartup, TheSignInCopiesItsStatisticsAndAFreshPlayerClearsTheMarkers)
{
    // A statistic is kept under the prefix and its name, and its version under the same key with a
    // suffix. The checks on "syncOther" below follow the same pattern.
    const std::string first = std::string(BackendLoginManager::kStatisticPrefix) + BackendLoginManager::kFirstStatistic;
    // The markers go only if the first statistic is in the answer and below 1: 0 clears them, 1
    // keeps them, and an answer without that statistic keeps them too.
    const struct
    {
        const char* name;
        bool markers;
        bool hasFirst;
        std::int32_t firstValue;
        bool markersAfter;
    } cases[] = {
        {"fresh player with markers", true, true, 0, false},
        {"player with progress", true, true, 1, true},
        {"no first statistic", true, false, 0, true},
        {"no markers", false, true, 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(s_Harness->Step([&] {
            for (int i = 0; i < BackendLoginManager::kMarkerKeyCount; ++i)
                if (c.markers)
                    GameProgress::SetInt(MarkerKey(i), 1);
                else
                    GameProgress::DeleteKey(MarkerKey(i));
            // Old numbers that must not outlive the sign-in. In the case without the first
            // statistic both keys have to be gone, not left at 9.
            GameProgress::SetInt(first, 9);
            GameProgress::SetInt(first + BackendLoginManager::kVersionSuffix, 9);
            auto* answer = plat::do2rur::New<BackendResult134>();
            // Keeps the player that is signed in, so that the manager goes on with the right
            // identifier in the tests that follow.
            answer->playerId = s_Manager->get_PlayerId();
            answer->info = plat::do2rur::New<BackendData12>();
            answer->info->statistics = plat::do2rur::New<System::Collections::Generic::List<BackendData02*>>();
            auto* other = plat::do2rur::New<BackendData02>();
            other->name = S("syncOther");
            other->value = 5;
            other->version = 2;
            answer->info->statistics->Add(other);
            if (c.hasFirst)
            {
                auto* statistic = plat::do2rur::New<BackendData02>();
                statistic->name = S(BackendLoginManager::kFirstStatistic);
                statistic->value = c.firstValue;
                statistic->version = 4;
                answer->info->statistics->Add(statistic);
            }
            // Called directly with an answer made by hand, so the backend is not asked and its own
            // statistics do not mix in.
            s_Manager->OnSignedIn(answer);
        }));
        EXPECT_TRUE(s_Manager->get_IsSignedIn());
        for (int i = 0; i < BackendLoginManager::kMarkerKeyCount; ++i)
            EXPECT_EQ(c.markersAfter, GameProgress::HasKey(MarkerKey(i))) << i;
        EXPECT_EQ(5, GameProgress::GetInt(std::string(BackendLoginManager::kStatisticPrefix) + "syncOther", 0));
        EXPECT_EQ(2, GameProgress::GetInt(std::string(BackendLoginManager::kStatisticPrefix) + "syncOther" + BackendLoginManager::kVersionSuffix, 0));
        EXPECT_EQ(c.hasFirst, GameProgress::HasKey(first));
        // The default of -1 differs from the values used, 0 included, so an absent key can be told
        // from a stored 0.
        EXPECT_EQ(c.hasFirst ? c.firstValue : -1, GameProgress::GetInt(first, -1));
        EXPECT_EQ(c.hasFirst ? 4 : -1, GameProgress::GetInt(first + BackendLoginManager::kVersionSuffix, -1));
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        BackendLoginManager::ClearMarkerKeys();
        GameProgress::DeleteKey(first);
        GameProgress::DeleteKey(first + BackendLoginManager::kVersionSuffix);
        GameProgress::DeleteKey(std::string(BackendLoginManager::kStatisticPrefix) + "syncOther");
        GameProgress::DeleteKey(std::string(BackendLoginManager::kStatisticPrefix) + "syncOther" + BackendLoginManager::kVersionSuffix);
    }));
}

// No account sends nothing; a link refused for its token (1011, 1012) signs in again from the
// start, any other refusal tells the listener two empty texts.
TEST_F(GameBackendSyncStartup, ANullAccountSendsNothingAndALinkRefusedForItsTokenSignsInAgain)
{
    // Adds up the three ways to sign in or link, so that a null account is seen to use none of
    // them.
    const auto signIns = [] { return BodiesTo("/Client/SignInWithDevice").size() + BodiesTo("/Client/SignInWithToken").size() + BodiesTo("/Client/LinkAccount").size(); };
    const size_t before = signIns();
    ASSERT_TRUE(s_Harness->Step([] { s_Manager->SignIn(nullptr); }));
    ASSERT_TRUE(s_Harness->Frames(30));
    EXPECT_EQ(before, signIns());
    // A null account is ignored altogether: it does not sign out the player who is there.
    EXPECT_TRUE(s_Manager->get_IsSignedIn());

    const std::string player = s_Manager->get_PlayerId()->ToUtf8();
    s_SignedIn.clear();
    ASSERT_TRUE(s_Harness->Step([] { s_Manager->onSignedIn = BackendTextPairCallback::Bind<&HeardSignedIn>(); }));
    for (const std::int32_t code : {1011, 1012, 1010, 0})
    {
        SCOPED_TRACE(code);
        // Counted anew for each code, since the codes 1011 and 1012 each add a device sign-in to
        // the log.
        const size_t devices = BodiesTo("/Client/SignInWithDevice").size();
        s_SignedIn.clear();
        ASSERT_TRUE(s_Harness->Step([&] {
            auto* error = plat::do2rur::New<BackendError>();
            error->code = code;
            s_Manager->OnLinkFailed(error);
        }));
        if (code == 1011 || code == 1012)
        {
            // Signed out as soon as the step ends. Without this check the wait on the next line
            // could be met by the old sign-in.
            EXPECT_FALSE(s_Manager->get_IsSignedIn());
            ASSERT_TRUE(FramesUntil([] { return s_Manager->get_IsSignedIn(); }));
            EXPECT_EQ(devices + 1, BodiesTo("/Client/SignInWithDevice").size());
            EXPECT_EQ(player, s_Manager->get_PlayerId()->ToUtf8());
            // The listener hears of the new sign-in once and is not told of the refusal as well.
            ASSERT_EQ(1u, s_SignedIn.size());
        }
        else
        {
            // Any other refusal leaves the device's sign-in in place. The listener still gets its
            // answer, so a caller waiting for the link is not left without one.
            EXPECT_TRUE(s_Manager->get_IsSignedIn());
            ASSERT_TRUE(s_Harness->Frames(10));
            EXPECT_EQ(devices, BodiesTo("/Client/SignInWithDevice").size());
            EXPECT_EQ((std::vector<std::pair<std::string, std::string>> {{"", ""}}), s_SignedIn);
        }
    }
    s_SignedIn.clear();
    ASSERT_TRUE(s_Harness->Step([] {
        // No error object at all is treated like a refusal that is not about the token: two empty
        // texts and no new sign-in.
        s_Manager->OnLinkFailed(nullptr);
        // Taken off so that sign-ins in later tests do not call this listener.
        s_Manager->onSignedIn = nullptr;
    }));
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>> {{"", ""}}), s_SignedIn);
}

// A snapshot without sending writes the file and leaves the entries clean, so what it found is
// never sent by a later snapshot; while a download is out a snapshot reads and writes nothing.
TEST_F(GameBackendSyncStartup, ASnapshotWithoutSendingIsNeverSentLaterAndNoneRunsDuringADownload)
{
    SyncedProgressStore* store = nullptr;
    s_HubValues.clear();
    ASSERT_TRUE(s_Harness->Step([&] {
        s_Account.set_NetworkUserId(s_Manager->get_PlayerId()->ToUtf8());
        std::filesystem::remove(SyncedProgressStore::UserFilePath(s_Account.get_NetworkUserId()));
        store = NewStore();
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(FramesUntil([] {
        PendingValueMap* pending = s_Manager->get_PendingValues();
        return SyncedProgressStore::UserFileExists(s_Account.get_NetworkUserId()) && !SyncedProgressStore::get_DownloadInFlight() && !s_Manager->get_IsSending() &&
               !s_Manager->get_FlushTimerActive() && (pending == nullptr || pending->Count() == 0) &&
               std::count(s_HubValues.begin(), s_HubValues.end(), 3) == std::count(s_HubValues.begin(), s_HubValues.end(), 4);
    }));
    const std::string counters = FiveCountersEntry(0, 0, 0, 0, 0).Key();
    const std::int32_t counterD = GameProgress::GetCounter(3);
    const size_t changes = BodiesTo("/Client/ApplyValueChange").size();
    s_HubValues.clear();
    // Runs both snapshots in one step, so that no frame can send or apply anything between them.
    ASSERT_TRUE(s_Harness->Step([&] {
        GameProgress::SetCounter(3, counterD + 2);
        store->TakeSnapshot(false);
        FiveCountersEntry held(0, 0, 0, 0, 0);
        held.MergeText(SyncedProgressStore::StoredText(counters));
        EXPECT_EQ(counterD + 2, held.GetValue(3));
        // The new counter is in the store's text, but the entry is not marked as changed. The
        // sending snapshot that follows compares progress with this entry, finds no difference and
        // has nothing to send.
        EXPECT_FALSE(SyncedProgressStore::Entry(counters)->IsDirty());
        store->TakeSnapshot(true);
    }));
    ASSERT_TRUE(s_Harness->Frames(30));
    EXPECT_EQ(changes, BodiesTo("/Client/ApplyValueChange").size());
    EXPECT_EQ(0, std::count(s_HubValues.begin(), s_HubValues.end(), 3));
    EXPECT_TRUE(s_Manager->get_PendingValues() == nullptr || s_Manager->get_PendingValues()->Count() == 0);

    ASSERT_TRUE(s_Harness->Step([&] {
        const std::string before = SyncedProgressStore::StoredText(counters);
        // Acts as a download whose answer has not come. The counter is raised to +5 meanwhile, and
        // both the stored text and the entry must stay as they were.
        SyncedProgressStore::set_DownloadInFlight(true);
        GameProgress::SetCounter(3, counterD + 5);
        store->TakeSnapshot(true);
        EXPECT_EQ(before, SyncedProgressStore::StoredText(counters));
        EXPECT_FALSE(SyncedProgressStore::Entry(counters)->IsDirty());
        // The flag is static and outlives the store. Left up, it would keep later snapshots from
        // running and make waits for the end of a download run out.
        SyncedProgressStore::set_DownloadInFlight(false);
        // Restores the counter before the store is closed; no snapshot has seen the +5, so there
        // is nothing to take back on the backend.
        GameProgress::SetCounter(3, counterD);
        store->CloseStore();
        ZizavEngine::Object::DestroyImmediate(store->get_gameObject());
        std::filesystem::remove(SyncedProgressStore::UserFilePath(s_Account.get_NetworkUserId()));
        s_Account.set_NetworkUserId("");
    }));
    ASSERT_TRUE(s_Harness->Frames(10));
    EXPECT_EQ(changes, BodiesTo("/Client/ApplyValueChange").size());
}
}
