/*
 * Drives the identity-service proxies into failure and compares what each call raises, and what it
 * leaves registered or pending, with tables of expected results. Each test builds one table and
 * hands it to ExpectFailureTable, which runs the rows in order on one fixture. Many rows make
 * their proxy through a fixture helper that parks it in a Held box; the row's after looks into the
 * same box and often empties it. Records disposed in SetUp serve as the released arguments. The
 * last test sends requests straight to the exports, or disposes a proxy early, and then pumps for
 * answers.
 */
#include "Platform/GameKit/LocalPlayer.h"
#include "Scripts/Binding/privacy/Eraser.h"
#include "Scripts/Binding/privacy/ErasureDialog.h"
#include "Scripts/Binding/FailurePathsTesting.h"
#include "Scripts/Binding/engagement/GameLogs.h"
#include "Scripts/Binding/engagement/GameLogsLists.h"
#include "Scripts/Binding/session/IdentitySessionParameters.h"
#include "Scripts/Binding/session/IdentityToSessionMigration.h"
#include "Scripts/Binding/social/Leaderboard.h"
#include "Scripts/Binding/social/LeaderboardLists.h"
#include "Scripts/Binding/MlnSdkDict.h"
#include "Scripts/Binding/session/NetworkCredentials.h"
#include "Scripts/Binding/session/Session.h"
#include "Scripts/Binding/Variant.h"
#include "mln/session/CloudTestSupport.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// How the credential, erasure, game-log, identity and leaderboard proxies fail: one row per
// member and condition, with the failure raised and what it left behind.
namespace MlnBinding
{
namespace
{
using testing::DisposedOf;
using testing::ExpectFailureTable;
using testing::FailureRow;
using testing::kGoneSession;
using testing::kNoCurrent;
using testing::kNotStarted;
using testing::kNullCallback;
using testing::kNullSession;
using testing::kPending;
using testing::kTooMany;
using testing::NativeNull;
using testing::NativeRange;
using testing::NegativeArgument;
using testing::none;
using testing::TakesLeftPending;
using testing::WithPending;

// A box for one proxy that a row's call fills and its after reads. The call usually ends by
// throwing, so a proxy kept in a local of the call would be gone before the after could ask it for
// its pending count.
template<class Proxy>
struct Held
{
    std::unique_ptr<Proxy> proxy;
};

// The records the rows find released, and the proxies they make, held so a row's `after` can
// look at them; every proxy is freed before the fixture's own end checks.
class IdentityServicesFailurePaths : public testing::FailurePathsFixture
{
protected:
    // The base comes first, as it builds the session and parameters that the helpers use. The
    // released records are built alive together with the fixture object and disposed here, so when
    // a row runs their wrappers exist but have no native record behind them.
    void SetUp() override
    {
        FailurePathsFixture::SetUp();
        releasedErasure.Dispose();
        releasedItem.Dispose();
        releasedScore.Dispose();
        releasedResult.Dispose();
        releasedVariant.Dispose();
        releasedParameters.Dispose();
        // Each slot wraps a null native pointer, so a refused CopyTo can be checked for having
        // written nothing: slot 0 must still give a null pointer.
        array.emplace_back(nullptr, false);
        array.emplace_back(nullptr, false);
    }
    // Frees what rows left in their boxes; resetting an empty box does nothing. The proxies go
    // before the base's TearDown, which frees the session they were made from and then expects
    // zero registered callback handles.
    void TearDown() override
    {
        builder->proxy.reset();
        eraser->proxy.reset();
        dialog->proxy.reset();
        logs->proxy.reset();
        migration->proxy.reset();
        board->proxy.reset();
        items->proxy.reset();
        counts->proxy.reset();
        copied->proxy.reset();
        FailurePathsFixture::TearDown();
    }

    // Makes a fresh builder, disposes it and returns a pointer that the box still owns. The
    // pointer is good until the box is filled or reset again. The wrapper itself stays alive, so
    // calls on it can report the disposal.
    GameCenterNetworkCredentialsBuilder* disposedBuilder()
    {
        builder->proxy = std::make_unique<GameCenterNetworkCredentialsBuilder>();
        builder->proxy->Dispose();
        return builder->proxy.get();
    }
    // Made from the live session, so a later refusal comes from the eraser's own disposal and not
    // from a disposed session, which already fails in the constructor.
    Eraser* disposedEraser()
    {
        eraser->proxy = std::make_unique<Eraser>(*session);
        eraser->proxy->Dispose();
        return eraser->proxy.get();
    }
    ErasureDialog* disposedDialog()
    {
        dialog->proxy = std::make_unique<ErasureDialog>(*session, "en");
        dialog->proxy->Dispose();
        return dialog->proxy.get();
    }
    GameLogs* disposedLogs()
    {
        logs->proxy = std::make_unique<GameLogs>(*session);
        logs->proxy->Dispose();
        return logs->proxy.get();
    }
    // Takes the fixture's parameters instead of the session. They must be the live ones:
    // releasedParameters would make the constructor raise before there is a migration to dispose.
    IdentityToSessionMigration* disposedMigration()
    {
        migration->proxy = std::make_unique<IdentityToSessionMigration>(*parameters);
        migration->proxy->Dispose();
        return migration->proxy.get();
    }
    // Filling the box again frees an earlier board only after the new one is built, because
    // make_unique runs before the assignment. A row that needs the same board twice has to go
    // through board->proxy, as a second call here makes another.
    Leaderboard* disposedBoard()
    {
        board->proxy = std::make_unique<Leaderboard>(*session);
        board->proxy->Dispose();
        return board->proxy.get();
    }
    // Nothing stays registered for a request that never went out.
    template<class Proxy>
    static std::function<void()> noneWaiting(std::shared_ptr<Held<Proxy>>& held)
    {
        // The table is built before its calls run, so the box is captured by reference and read
        // late. The proxy must exist by then: in disposedEraser()->CancelErasure(none, nullptr)
        // the helper fills the box before the member throws. The count is asked even of a disposed
        // proxy. The reference means that held has to be a fixture member or something else that
        // outlives the table.
        return [&held] {
            EXPECT_EQ(0u, held->proxy->PendingCallbackCount());
            held->proxy.reset();
        };
    }
    // Two elements give the list rows their numbers: indexes 0 and 1 exist, 2 is the first past
    // the end, and a capacity of 1 is below the count while 2 is just enough. Each call starts a
    // new list, so changes made by one row do not reach the next.
    GameLogItems* twoItems()
    {
        items->proxy = std::make_unique<GameLogItems>();
        items->proxy->Add(GameLogs::Item("a", "a.txt", "text/plain", {'a'}));
        items->proxy->Add(GameLogs::Item("b", "b.txt", "text/plain", {'b'}));
        return items->proxy.get();
    }
    // The single pair makes gems the key already present and leaves absent as a missing one. Its
    // value 3 differs from the 4 that the duplicate Add offers, so an overwrite would show.
    ItemsDict* oneCount()
    {
        counts->proxy = std::make_unique<ItemsDict>();
        counts->proxy->Add("gems", 3);
        return counts->proxy.get();
    }

    // An empty shared pointer for the constructors that take one, as against gone, a Session proxy
    // that was disposed. The two fail differently: the empty pointer gives an argument error, the
    // disposed proxy a null-reference one.
    const std::shared_ptr<mln::IdentitySessionBase> noSession;
    // The same released wrapper can fail in two ways: as the source of a copy it gives the null
    // error that names mln::Eraser::Erasure, while its own GetState gives the disposed error.
    Eraser::Erasure releasedErasure;
    GameLogs::Item releasedItem = GameLogs::Item("crash", "log.txt", "text/plain", {'o', 'k'});
    Leaderboard::Score releasedScore = Leaderboard::Score("level-1");
    Leaderboard::Result releasedResult;
    Variant releasedVariant = Variant(3);
    IdentitySessionParameters releasedParameters;

    std::shared_ptr<Held<GameCenterNetworkCredentialsBuilder>> builder = std::make_shared<Held<GameCenterNetworkCredentialsBuilder>>();
    std::shared_ptr<Held<Eraser>> eraser = std::make_shared<Held<Eraser>>();
    std::shared_ptr<Held<ErasureDialog>> dialog = std::make_shared<Held<ErasureDialog>>();
    std::shared_ptr<Held<GameLogs>> logs = std::make_shared<Held<GameLogs>>();
    std::shared_ptr<Held<IdentityToSessionMigration>> migration = std::make_shared<Held<IdentityToSessionMigration>>();
    std::shared_ptr<Held<Leaderboard>> board = std::make_shared<Held<Leaderboard>>();
    std::shared_ptr<Held<GameLogItems>> items = std::make_shared<Held<GameLogItems>>();
    std::shared_ptr<Held<ItemsDict>> counts = std::make_shared<Held<ItemsDict>>();
    // Stays empty when the copy constructor throws, because make_unique then returns nothing to
    // assign. The row for copying released parameters checks exactly that.
    std::shared_ptr<Held<IdentitySessionParameters>> copied = std::make_shared<Held<IdentitySessionParameters>>();
    // Two released items.
    std::vector<GameLogs::Item> array;
    // A single slot: copying the one pair to index 1 would need 1 + 1 = 2 places, so the call is
    // refused.
    std::vector<ItemsDict::Pair> pairs = std::vector<ItemsDict::Pair>(1);
    // Live credentials, so a call that passes them to a disposed migration is refused for the
    // disposal and not for the record. The builder's success callback rows use them for the same
    // reason.
    const NetworkCredentials credentials = DummyNetworkCredentialsBuilder::Create("player");
    // Carries the handle from the row's call, which registers it, to the row's after, which erases
    // it.
    std::uintptr_t foreign = 0;
    // Counts success and error answers alike. It is a fixture member because the callbacks capture
    // it by reference, and an answer that came late could run after the row's call had returned.
    int answered = 0;
};

// Callback arguments are checked before disposal: Authenticate with a null failure callback on a
// disposed builder reports the null callback. Either refusal must leave no registered callback,
// which noneWaiting confirms.
TEST_F(IdentityServicesFailurePaths, TheCredentialBuildersTheEraserAndTheErasureDialogFailAsListed)
{
    // The rows fix which answers look at a pending failure first. Eraser's OnSuccessCallback,
    // given a record, and OnErrorCallback, given a text, raise the failure pending on the thread.
    // OnCancelSuccessCallback, given neither, raises its missing-callback error and leaves the
    // pending one in place. TakesLeftPending then confirms that failure and takes it, without
    // which the table's own check for a leftover failure would fail the row.
    ExpectFailureTable({
        // Credential builders.
        {"GameCenterNetworkCredentialsBuilder.Authenticate", "disposed", DisposedOf("GameCenterNetworkCredentialsBuilder"),
            [&] { disposedBuilder()->Authenticate([](const NetworkCredentials&) {}, [](const std::string&) {}); }, noneWaiting(builder)},
        {"GameCenterNetworkCredentialsBuilder.Authenticate", "null failure callback, disposed", kNullCallback,
            [&] { disposedBuilder()->Authenticate([](const NetworkCredentials&) {}, nullptr); }, noneWaiting(builder)},
        {"GameCenterNetworkCredentialsBuilder.OnAuthenticateSuccessCallback", "failure pending", kPending,
            WithPending([&] { GameCenterNetworkCredentialsBuilder::OnAuthenticateSuccessCallback(nullptr, credentials); })},
        {"GameCenterNetworkCredentialsBuilder.OnAuthenticateSuccessCallback", "no callback",
            "argument-null|callback|An authentication answer has no callback to go to",
            [&] { GameCenterNetworkCredentialsBuilder::OnAuthenticateSuccessCallback(nullptr, credentials); }},
        {"GameCenterNetworkCredentialsBuilder.OnAuthenticateFailureCallback", "failure pending", kPending,
            WithPending([] { GameCenterNetworkCredentialsBuilder::OnAuthenticateFailureCallback(nullptr, "x"); })},

        // Eraser and its record.
        {"Eraser constructor", "session disposed", "null-reference|A disposed Session has no session to share", [&] { Eraser made(*gone); }},
        {"Eraser constructor", "no native session", kNullSession, [&] { Eraser made(noSession); }},
        {"Eraser.RequestErasure", "disposed", DisposedOf("Eraser"), [&] { disposedEraser()->RequestErasure(none, none); }, noneWaiting(eraser)},
        {"Eraser.GetErasureState", "disposed", DisposedOf("Eraser"), [&] { disposedEraser()->GetErasureState(none, none); }, noneWaiting(eraser)},
        {"Eraser.CancelErasure", "disposed", DisposedOf("Eraser"), [&] { disposedEraser()->CancelErasure(none, none); }, noneWaiting(eraser)},
        {"Eraser.CancelErasure", "null error callback, disposed", kNullCallback,
            [&] { disposedEraser()->CancelErasure(none, nullptr); }, noneWaiting(eraser)},
        {"Eraser.OnSuccessCallback", "failure pending", kPending, WithPending([&] { Eraser::OnSuccessCallback(nullptr, releasedErasure); })},
        {"Eraser.OnSuccessCallback", "no callback", "argument-null|callback|An erasure answer has no callback to go to",
            [&] { Eraser::OnSuccessCallback(nullptr, releasedErasure); }},
        {"Eraser.OnErrorCallback", "failure pending", kPending, WithPending([] { Eraser::OnErrorCallback(nullptr, 1, "x"); })},
        {"Eraser.OnCancelSuccessCallback", "no callback, failure pending", "argument-null|callback|An erasure answer has no callback to go to",
            WithPending([] { Eraser::OnCancelSuccessCallback(nullptr); }), TakesLeftPending},
        {"Eraser.Erasure copy constructor", "source disposed", NativeNull("mln::Eraser::Erasure const & type is null"),
            [&] { Eraser::Erasure copy(releasedErasure); }},
        {"Eraser.Erasure.State get", "disposed", DisposedOf("Erasure"), [&] { releasedErasure.GetState(); }},
        {"Eraser.Erasure.State set", "disposed", DisposedOf("Erasure"), [&] { releasedErasure.SetState(Eraser::Erasure::Scheduled); }},
        {"Eraser.Erasure.Created set", "disposed", DisposedOf("Erasure"), [&] { releasedErasure.SetCreated(1); }},
        {"Eraser.Erasure.LastModified set", "disposed", DisposedOf("Erasure"), [&] { releasedErasure.SetLastModified(1); }},
        {"Eraser.Erasure.ScheduledErasure set", "disposed", DisposedOf("Erasure"), [&] { releasedErasure.SetScheduledErasure(1); }},

        // Erasure dialog.
        {"ErasureDialog constructor (session, locale)", "session disposed", "null-reference|A disposed Session has no session to share",
            [&] { ErasureDialog made(*gone, "en"); }},
        {"ErasureDialog constructor (session)", "no native session", kNullSession, [&] { ErasureDialog made(noSession); }},
        {"ErasureDialog constructor (session, locale)", "no native session", kNullSession, [&] { ErasureDialog made(noSession, "en"); }},
        {"ErasureDialog.Initialize", "disposed", DisposedOf("ErasureDialog"), [&] { disposedDialog()->Initialize(none, none); }, noneWaiting(dialog)},
        {"ErasureDialog.Show", "disposed", DisposedOf("ErasureDialog"), [&] { disposedDialog()->Show(none); }, noneWaiting(dialog)},
        {"ErasureDialog.GetErasureCompleted", "disposed", DisposedOf("ErasureDialog"),
            [&] { disposedDialog()->GetErasureCompleted(); }, noneWaiting(dialog)},
        {"ErasureDialog.IsSupported", "static", "none", [] { ErasureDialog::IsSupported(); }},
        {"ErasureDialog.OnInitSuccessCallback", "no callback, failure pending",
            "argument-null|callback|An erasure dialog answer has no callback to go to",
            WithPending([] { ErasureDialog::OnInitSuccessCallback(nullptr); }), TakesLeftPending},
        {"ErasureDialog.OnDialogDismissedCallback", "no callback, failure pending",
            "argument-null|callback|An erasure dialog answer has no callback to go to",
            WithPending([] { ErasureDialog::OnDialogDismissedCallback(nullptr); }), TakesLeftPending},
        {"ErasureDialog.OnErrorCallback", "failure pending", kPending, WithPending([] { ErasureDialog::OnErrorCallback(nullptr, 1, "x"); })},

    });
}

// The log id passed to OnSuccessCallback is a plain number, and that entry leaves a pending
// failure alone; OnErrorCallback, which carries a text, raises it. The row that refuses an empty
// session expects a named parameter, so its text has the form kind, parameter, message, where the
// null-type errors leave the parameter empty.
TEST_F(IdentityServicesFailurePaths, TheGameLogsTheirItemsAndListsFailAsListed)
{
    // The CopyTo rows make several arguments bad at once to fix which one is named: a null array
    // before a negative count, index before arrayIndex, arrayIndex before count. The range comes
    // last. Copying 2 items from index 1 needs 1 + 2 = 3 in a list of 2, and copying both to array
    // index 1 needs 3 slots of 2; both give the same too-many error.
    ExpectFailureTable({
        // Game logs, their items and lists.
        {"GameLogs constructor", "session disposed", "null-reference|A disposed Session has no session to share", [&] { GameLogs made(*gone); }},
        // The export refuses an empty session in its own words.
        {"GameLogs constructor", "no native session", "argument|identity|GameLogs::GameLogs: Invalid 'identity' argument.",
            [&] { GameLogs made(noSession); }},
        {"GameLogs.Post", "disposed", DisposedOf("GameLogs"), [&] { disposedLogs()->Post("crash", {}, none, none); }, noneWaiting(logs)},
        {"GameLogs.Post", "a null item", NativeNull("mln::GameLogs::Item const & type is null"),
            [&] {
                // The service is live, so the refusal has to come from the item alone. It is put
                // in the box before Post, since noneWaiting asks it for its count after the throw.
                logs->proxy = std::make_unique<GameLogs>(*session);
                logs->proxy->Post("crash", {nullptr}, none, none);
            },
            noneWaiting(logs)},
        {"GameLogs.Post", "a released item", NativeNull("mln::GameLogs::Item const & type is null"),
            [&] {
                logs->proxy = std::make_unique<GameLogs>(*session);
                // The address passed is not null, only the native record under the wrapper is
                // gone, yet Post must raise the same error as for a null item.
                logs->proxy->Post("crash", {&releasedItem}, none, none);
            },
            noneWaiting(logs)},
        {"GameLogs.OnSuccessCallback", "no callback, failure pending", "argument-null|callback|A game-log answer has no callback to go to",
            WithPending([] { GameLogs::OnSuccessCallback(nullptr, 1); }), TakesLeftPending},
        {"GameLogs.OnErrorCallback", "failure pending", kPending, WithPending([] { GameLogs::OnErrorCallback(nullptr, 1, "x"); })},
        {"GameLogs.Item copy constructor", "source disposed", NativeNull("mln::GameLogs::Item const & type is null"),
            [&] { GameLogs::Item copy(releasedItem); }},
        {"GameLogItems constructor from a collection", "null collection", "argument-null|c|",
            [] { GameLogItems made(static_cast<const std::vector<GameLogs::Item>*>(nullptr)); }},
        {"GameLogItems.Add", "null item", NativeNull("mln::GameLogs::Item const & type is null"),
            [&] { twoItems()->Add(static_cast<const GameLogs::Item*>(nullptr)); }, [&] { EXPECT_EQ(2, items->proxy->Count()); }},
        {"GameLogItems.Capacity set", "below the count", "argument-out-of-range|Capacity|", [&] { twoItems()->SetCapacity(1); },
            [&] { EXPECT_EQ(2, items->proxy->Count()); }},
        {"GameLogItems.Capacity set", "at the count", "none", [&] { twoItems()->SetCapacity(2); }},
        {"GameLogItems.CopyTo", "null array and a negative count", "argument-null|array|", [&] { twoItems()->CopyTo(0, nullptr, 0, -1); }},
        {"GameLogItems.CopyTo", "negative index", NegativeArgument("index"), [&] { twoItems()->CopyTo(-1, &array, -1, -1); }},
        {"GameLogItems.CopyTo", "negative array index", NegativeArgument("arrayIndex"), [&] { twoItems()->CopyTo(0, &array, -1, -1); }},
        {"GameLogItems.CopyTo", "negative count", NegativeArgument("count"), [&] { twoItems()->CopyTo(0, &array, 0, -1); }},
        {"GameLogItems.CopyTo", "range past the count", kTooMany, [&] { twoItems()->CopyTo(1, &array, 0, 2); },
            [&] { EXPECT_EQ(nullptr, GameLogs::Item::GetNativePtr(&array[0])); }},
        {"GameLogItems.CopyTo", "range past the array", kTooMany, [&] { twoItems()->CopyTo(&array, 1); }},
        {"GameLogItems.getitem", "index past the end", NativeRange("index"), [&] { twoItems()->Get(2); }},
        {"GameLogItems enumerator Current", "before MoveNext", kNotStarted, [&] { twoItems()->GetEnumerator().Current(); }},
        {"GameLogItems enumerator Current", "after the last", kNoCurrent,
            [&] {
                // Only the enumerator is a local; the list it walks is owned by the box and lives
                // on after this statement.
                auto step = twoItems()->GetEnumerator();
                while (step.MoveNext())
                {
                }
                // Two steps succeed and the third returns false. Current past the end raises the
                // text also used for a changed list, not the not-started text given before the
                // first step.
                step.Current();
            }},
        {"GameLogItems enumerator Reset", "count changed", kNoCurrent,
            [&] {
                auto step = twoItems()->GetEnumerator();
                // One step in, so the not-started state seen in the catch below must come from
                // Reset and not from a walk that had yet to begin.
                step.MoveNext();
                // The list changes through the box, from 2 items to 1. Calling twoItems() again
                // would change a new list and free the one being walked.
                items->proxy->RemoveAt(0);
                // Reset puts the walk before its first element whether or not it raises.
                try
                {
                    step.Reset();
                }
                catch (...)
                {
                    // Raised turns this second failure into text, so it does not replace the one
                    // from Reset that is still being handled.
                    EXPECT_EQ(kNotStarted, testing::Raised([&] { step.Current(); }));
                    // Passes Reset's own failure on to the table; if it ended here, the row would
                    // see no failure and report a mismatch.
                    throw;
                }
            }},

    });
}

// The members called on gone belong to the identity session base but report the name Session.
// Copying released parameters reports the disposal, whereas copying a released Erasure, Item,
// Score or Result reports the null native type.
TEST_F(IdentityServicesFailurePaths, TheSessionBaseItsParametersAndTheMigrationFailAsListed)
{
    // A released value is named by its route: SetProfileField gives mln::Variant, SetProfileFields
    // the mapped_type of the native map. The table compares whole strings, so these spellings must
    // be kept to the letter, down to the missing space after the comma in the map's type.
    ExpectFailureTable({
        // The session base and its parameters.
        {"IdentitySessionBase.GetAccountId", "disposed", DisposedOf("Session"), [&] { gone->GetAccountId(); }},
        {"IdentitySessionBase.SetProfileFields", "disposed", DisposedOf("Session"), [&] { gone->SetProfileFields({}); }},
        {"IdentitySessionBase.SetProfileField", "released value", NativeNull("mln::Variant const & type is null"),
            [&] { session->SetProfileField("title", releasedVariant); }},
        {"IdentitySessionBase.SetProfileFields", "a released value",
            NativeNull("std::map< std::string,mln::Variant >::mapped_type const & type is null"),
            [&] {
                std::map<std::string, Variant> fields;
                // A wrapper around no native value under a valid key, so the value is the one
                // thing wrong with the map.
                fields.emplace("title", Variant(nullptr, false));
                session->SetProfileFields(fields);
            }},
        {"IdentitySessionParameters.Locale get", "disposed", DisposedOf("IdentitySessionParameters"), [&] { releasedParameters.get_Locale(); }},
        {"IdentitySessionParameters.Locale set", "disposed", DisposedOf("IdentitySessionParameters"),
            [&] { releasedParameters.set_Locale("en_GB"); }},
        {"IdentitySessionParameters copy constructor", "source disposed", DisposedOf("IdentitySessionParameters"),
            [&] { copied->proxy = std::make_unique<IdentitySessionParameters>(releasedParameters); },
            [&] { EXPECT_EQ(nullptr, copied->proxy); }},

        // Migration.
        {"IdentityToSessionMigration constructor", "parameters disposed", NativeNull("mln::IdentitySessionParameters const & type is null"),
            [&] { IdentityToSessionMigration made(releasedParameters); }},
        {"IdentityToSessionMigration.RestoreMigratableIdentity (callbacks)", "disposed", DisposedOf("IdentityToSessionMigration"),
            [&] { disposedMigration()->RestoreMigratableIdentity(none, none); }, noneWaiting(migration)},
        {"IdentityToSessionMigration.RestoreMigratableIdentity (ids)", "disposed", DisposedOf("IdentityToSessionMigration"),
            [&] { disposedMigration()->RestoreMigratableIdentity({"id"}, none, none); }, noneWaiting(migration)},
        {"IdentityToSessionMigration.LoginMigratableIdentity", "null credentials", NativeNull("mln::NetworkCredentials const & type is null"),
            [&] {
                // The migration is live, unlike in the disposed rows, so the null credentials are
                // what gets refused. noneWaiting then checks that the two callbacks given along
                // with them are not still registered.
                migration->proxy = std::make_unique<IdentityToSessionMigration>(*parameters);
                migration->proxy->LoginMigratableIdentity(nullptr, none, none);
            },
            noneWaiting(migration)},
        {"IdentityToSessionMigration.LoginMigratableIdentity (ids)", "released credentials",
            NativeNull("mln::NetworkCredentials const & type is null"),
            [&] {
                // A separate object is released here, because the credentials member must stay
                // live for the row that tests a disposed migration.
                NetworkCredentials released = DummyNetworkCredentialsBuilder::Create("player");
                released.Dispose();
                migration->proxy = std::make_unique<IdentityToSessionMigration>(*parameters);
                migration->proxy->LoginMigratableIdentity(&released, {"id"}, none, none);
            },
            noneWaiting(migration)},
        {"IdentityToSessionMigration.IsExistingIdentityUser", "null credentials", NativeNull("mln::NetworkCredentials const & type is null"),
            [&] {
                migration->proxy = std::make_unique<IdentityToSessionMigration>(*parameters);
                migration->proxy->IsExistingIdentityUser(nullptr, none, none);
            },
            noneWaiting(migration)},
        {"IdentityToSessionMigration.IsExistingIdentityUser", "disposed", DisposedOf("IdentityToSessionMigration"),
            [&] { disposedMigration()->IsExistingIdentityUser(&credentials, none, none); }, noneWaiting(migration)},

    });
}

// A missing or duplicate key comes back as an out-of-range error whose parameter part holds the
// native text, as in argument-out-of-range|key not found|. Contains with a pair looks the key up
// too, so an absent key raises instead of giving false.
TEST_F(IdentityServicesFailurePaths, TheCountsDictionaryFailsAsListed)
{
    // CopyTo with a null array and index -1 must name the array, which shows that the array is
    // checked before the index.
    ExpectFailureTable({
        // The counts dictionary.
        {"ItemsDict.getitem", "key absent", NativeRange("key not found"), [&] { oneCount()->Get("absent"); }},
        {"ItemsDict.Add", "key present", NativeRange("key already exists"), [&] { oneCount()->Add("gems", 4); },
            [&] { EXPECT_EQ(3u, counts->proxy->Get("gems")); }},
        {"ItemsDict.Contains a pair", "key absent", NativeRange("key not found"), [&] { oneCount()->Contains({"absent", 1}); }},
        {"ItemsDict.CopyTo", "null array", "argument-null|array|", [&] { oneCount()->CopyTo(nullptr, -1); }},
        {"ItemsDict.CopyTo", "negative index", NegativeArgument("arrayIndex"), [&] { oneCount()->CopyTo(&pairs, -1); }},
        {"ItemsDict.CopyTo", "array too short", kTooMany, [&] { oneCount()->CopyTo(&pairs, 1); }},
        {"ItemsDict.Count", "disposed", DisposedOf("ItemsDict"),
            [&] {
                // Disposes first, then reaches the same dictionary through the box. A second
                // oneCount() would hand back a new, live one, and the row would raise nothing.
                oneCount()->Dispose();
                counts->proxy->Count();
            }},
        // A constant reaches no export, so a released plain collection still answers it; every
        // member that reaches one refuses.
        {"ItemsDict.IsReadOnly", "disposed", "none",
            [&] {
                oneCount()->Dispose();
                EXPECT_FALSE(counts->proxy->IsReadOnly());
            }},
        {"GameLogItems.IsReadOnly", "disposed", "none",
            [&] {
                twoItems()->Dispose();
                EXPECT_FALSE(items->proxy->IsReadOnly());
            }},
        {"GameLogItems.Capacity set", "disposed", DisposedOf("GameLogItems"),
            [&] {
                twoItems()->Dispose();
                // A capacity of 4 would suit a live list of 2 items, so the disposal is what must
                // refuse it.
                items->proxy->SetCapacity(4);
            }},
        {"ItemsDict enumerator Reset", "after an Add", kNoCurrent,
            [&] {
                // No MoveNext here: the count going from 1 to 2 is enough to make Reset raise,
                // even for a walk that has not begun.
                auto step = oneCount()->GetEnumerator();
                counts->proxy->Add("coins", 1);
                step.Reset();
            }},

    });
}

// OnErrorCallback carries a code and no text here, and leaves a pending failure alone, unlike the
// error callbacks of the eraser and the game logs. OnScoresFetchedCallback and
// OnScoreFetchedCallback, which bring records, raise the pending failure before they look at the
// missing callback.
TEST_F(IdentityServicesFailurePaths, TheLeaderboardItsRecordsAndListsFailAsListed)
{
    // A released Score fails according to the member used. SetPoints, GetProperty and ToString
    // report the disposed wrapper, while the copy constructor and the comparisons report the null
    // native type, whether the released score stands left or right of the operator.
    ExpectFailureTable({
        // Leaderboard and its records.
        {"Leaderboard constructor", "session disposed", "null-reference|A disposed Session has no session to share",
            [&] { Leaderboard made(*gone); }},
        {"Leaderboard.SubmitScore", "disposed", DisposedOf("Leaderboard"),
            [&] { disposedBoard()->SubmitScore(Leaderboard::Score("level-1"), none, none); }, noneWaiting(board)},
        {"Leaderboard.FetchTopScores", "disposed", DisposedOf("Leaderboard"), [&] { disposedBoard()->FetchTopScores("level-1", 3, none, none); },
            noneWaiting(board)},
        {"Leaderboard.FetchScore", "null failure callback, disposed", kNullCallback,
            [&] { disposedBoard()->FetchScore("level-1", none, nullptr); }, noneWaiting(board)},
        // No answer comes for a request the export refused.
        {"Leaderboard.SubmitScore", "released score", NativeNull("mln::Leaderboard::Score const & type is null"),
            [&] {
                // The board is live, so the released score is what gets refused. The error is
                // raised by the call itself and not delivered later to the error callback.
                board->proxy = std::make_unique<Leaderboard>(*session);
                board->proxy->SubmitScore(releasedScore, none, none);
            },
            noneWaiting(board)},
        {"Leaderboard.SubmitScores", "a released score", NativeNull("mln::Leaderboard::Score const & type is null"),
            [&] {
                board->proxy = std::make_unique<Leaderboard>(*session);
                std::vector<Leaderboard::Score> scores;
                // A good score goes first, to show that a bad entry further on still fails the
                // whole submission and leaves no callback waiting.
                scores.emplace_back("level-1");
                scores.emplace_back(nullptr, false);
                board->proxy->SubmitScores(scores, none, none);
            },
            noneWaiting(board)},
        {"Leaderboard.OnScoresFetchedCallback", "failure pending", kPending, WithPending([] { Leaderboard::OnScoresFetchedCallback(nullptr, {}); })},
        {"Leaderboard.OnScoreFetchedCallback", "failure pending", kPending,
            WithPending([&] { Leaderboard::OnScoreFetchedCallback(nullptr, releasedResult); })},
        {"Leaderboard.OnErrorCallback", "no callback, failure pending", "argument-null|callback|A leaderboard answer has no callback to go to",
            WithPending([] { Leaderboard::OnErrorCallback(nullptr, Leaderboard::NotFound); }), TakesLeftPending},
        {"Leaderboard.OnScoreSubmittedCallback", "no callback, failure pending",
            "argument-null|callback|A leaderboard answer has no callback to go to",
            WithPending([] { Leaderboard::OnScoreSubmittedCallback(nullptr); }), TakesLeftPending},
        {"Leaderboard.OnScoresFetchedCallback", "no callback", "argument-null|callback|A leaderboard answer has no callback to go to",
            [] { Leaderboard::OnScoresFetchedCallback(nullptr, {}); }},
        {"Leaderboard.Result constructor (rank, score)", "released score", NativeNull("mln::Leaderboard::Score const & type is null"),
            [&] { Leaderboard::Result made(1, releasedScore); }},
        {"Leaderboard.Result copy constructor", "source disposed", NativeNull("mln::Leaderboard::Result const & type is null"),
            [&] { Leaderboard::Result copy(releasedResult); }},
        {"Leaderboard.Result.GetRank", "disposed", DisposedOf("Result"), [&] { releasedResult.GetRank(); }},
        {"Leaderboard.Result.GetScore", "disposed", DisposedOf("Result"), [&] { releasedResult.GetScore(); }},
        {"Leaderboard.Score copy constructor", "source disposed", NativeNull("mln::Leaderboard::Score const & type is null"),
            [&] { Leaderboard::Score copy(releasedScore); }},
        {"Leaderboard.Score.SetPoints", "disposed", DisposedOf("Score"), [&] { releasedScore.SetPoints(1); }},
        {"Leaderboard.Score.GetProperty", "disposed", DisposedOf("Score"), [&] { releasedScore.GetProperty("k"); }},
        {"Leaderboard.Score.ToString", "disposed", DisposedOf("Score"), [&] { releasedScore.ToString(); }},
        {"Leaderboard.Score <", "released operand", NativeNull("mln::Leaderboard::Score const & type is null"),
            [&] { (void)(Leaderboard::Score("level-1") < releasedScore); }},
        {"Leaderboard.Score >=", "released receiver", NativeNull("mln::Leaderboard::Score const & type is null"),
            [&] { (void)(releasedScore >= Leaderboard::Score("level-1")); }},
        {"LeaderboardResults constructor from a collection", "null collection", "argument-null|c|",
            [] { LeaderboardResults made(static_cast<const std::vector<Leaderboard::Result>*>(nullptr)); }},
    });
}

// Sending through the export skips the proxy's own bookkeeping, so its pending count stays 0 and
// the answer has only the raw handle to go by. Each row expects none: an answer with a zero or
// foreign handle, or one for a disposed proxy, must not turn into a raised failure.
TEST_F(IdentityServicesFailurePaths, ACallbackEntryWithoutItsHandleOrAfterADisposalRunsNothing)
{
    // AnsweredWithoutHandle is called while the table is built but only wraps the request; the
    // warnings are counted when the row runs. Their number must rise by exactly one, say from 3 to
    // 4, so each wrapped request has to bring one answer and no more.
    ExpectFailureTable({
        // Callback entries.
        {"Eraser callback entry", "handle 0", "none",
            AnsweredWithoutHandle([&] {
                eraser->proxy = std::make_unique<Eraser>(*session);
                // Null goes into both callback positions, so whichever of success and error
                // answers, it arrives with handle 0.
                MlnSdkPInvoke::Mln_Eraser_GetErasureState(Eraser::GetNativePtr(eraser->proxy.get()), nullptr, nullptr);
            }),
            noneWaiting(eraser)},
        {"GameLogs callback entry", "handle 0", "none",
            AnsweredWithoutHandle([&] {
                logs->proxy = std::make_unique<GameLogs>(*session);
                // An empty list is enough to get an answer. It ends when the request returns,
                // before the wrapper starts to pump for that answer.
                const GameLogItems posted;
                MlnSdkPInvoke::Mln_GameLogs_Post(GameLogs::GetNativePtr(logs->proxy.get()), "crash", GameLogItems::GetNativePtr(&posted), nullptr, nullptr);
            }),
            noneWaiting(logs)},
        {"IdentityToSessionMigration callback entry", "handle 0", "none",
            AnsweredWithoutHandle([&] {
                migration->proxy = std::make_unique<IdentityToSessionMigration>(*parameters);
                MlnSdkPInvoke::Mln_IdentityToSessionMigration_RestoreMigratableIdentity_0(
                    IdentityToSessionMigration::GetNativePtr(migration->proxy.get()), nullptr, nullptr);
            }),
            noneWaiting(migration)},
        {"GameCenterNetworkCredentialsBuilder callback entry", "handle 0", "none",
            AnsweredWithoutHandle([&] {
                // A player already signed in: the answer comes at once.
                plat::gamekit::LocalPlayerFake::Reset();
                plat::gamekit::LocalPlayerFake::SetAuthenticated(true, "G:77");
                plat::gamekit::LocalPlayerFake::SetVerification({"https://k.example/gc.cer", "sig", "salt", 1700000000000ull});
                builder->proxy = std::make_unique<GameCenterNetworkCredentialsBuilder>();
                MlnSdkPInvoke::Mln_GameCenterNetworkCredentialsBuilder_Authenticate(
                    GameCenterNetworkCredentialsBuilder::GetNativePtr(builder->proxy.get()), nullptr, nullptr);
            }),
            [&] {
                // The fake player's state is static and would otherwise stay signed in for later
                // tests. noneWaiting only returns a function, so the second pair of parentheses is
                // what runs the check.
                plat::gamekit::LocalPlayerFake::Reset();
                noneWaiting(builder)();
            }},
        {"Leaderboard callback entry", "handle 0", "none",
            AnsweredWithoutHandle([&] {
                board->proxy = std::make_unique<Leaderboard>(*session);
                MlnSdkPInvoke::Mln_Leaderboard_FetchScore(Leaderboard::GetNativePtr(board->proxy.get()), "level-1", nullptr, nullptr);
            }),
            noneWaiting(board)},
        // An answer through a handle of another kind of request runs nothing and frees nothing.
        {"Leaderboard callback entry", "handle of another kind", "none",
            [&] {
                board->proxy = std::make_unique<Leaderboard>(*session);
                // A shared int takes the place of a callback group. The handle is a registered
                // one, so only the type of what it holds can show that it does not belong to a
                // leaderboard request.
                foreign = MlnSdkCallbackTable::Register(std::make_shared<int>(1));
                void* handle = MlnSdkCallbackTable::AsHandle(foreign);
                // The same handle goes into both positions, so a success and an error would each
                // meet the wrong kind.
                MlnSdkPInvoke::Mln_Leaderboard_FetchScore(Leaderboard::GetNativePtr(board->proxy.get()), "level-1", handle, handle);
                // Pumps until the log line appears; the 5 seconds are only the limit, and reaching
                // it fails the row.
                EXPECT_TRUE(PumpUntil([&] { return Logged("An answer came with the handle of another kind of request"); }, std::chrono::seconds(5)));
            },
            [&] {
                // The entry must still be in the table after the mismatched answer, because a
                // handle is freed only by the kind of request it belongs to.
                EXPECT_TRUE(MlnSdkCallbackTable::Holds(foreign));
                // No proxy owns this handle, so it is erased by hand. Left in, it would fail the
                // base's TearDown, which expects a count of 0.
                MlnSdkCallbackTable::Erase(foreign);
                board->proxy.reset();
            }},
        {"Leaderboard.FetchScore", "disposed before its answer", "none",
            [&] {
                board->proxy = std::make_unique<Leaderboard>(*session);
                // Both callbacks raise the same counter, so an answer of either kind would show.
                board->proxy->FetchScore(
                    "level-1", [&](const Leaderboard::Result&) { ++answered; }, [&](Leaderboard::ErrorCode) { ++answered; });
                // Comes before the row pumps, while the request is still waiting for its answer.
                board->proxy->Dispose();
                // Something that must not happen gives no event to stop on, so the row pumps for a
                // fixed 300 milliseconds before the counter is read.
                PumpFor(std::chrono::milliseconds(300));
            },
            [&] {
                EXPECT_EQ(0, answered);
                // The waiting group has to be gone as well, although no answer came to take it
                // out.
                EXPECT_EQ(0u, board->proxy->PendingCallbackCount());
                board->proxy.reset();
            }},
        {"Eraser.GetErasureState", "disposed before its answer", "none",
            [&] {
                eraser->proxy = std::make_unique<Eraser>(*session);
                eraser->proxy->GetErasureState([&](const Eraser::Erasure&) { ++answered; }, [&](Eraser::ErrorCode, const std::string&) { ++answered; });
                // Ask, dispose, then pump: pumping first could let the answer through and raise
                // the counter to 1.
                eraser->proxy->Dispose();
                PumpFor(std::chrono::milliseconds(300));
            },
            [&] {
                // The counter is shared with the leaderboard row above and is not set back between
                // them, so a value other than 0 may stem from that row.
                EXPECT_EQ(0, answered);
                eraser->proxy.reset();
            }},
    });
}
}
}
