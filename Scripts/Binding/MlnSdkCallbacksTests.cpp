/*
 * Exercises the callback table, the pending lists and the director proxy from registration to
 * release, with a fake proxy standing in for a real service. A request registers its callbacks as
 * one group and yields a handle; the test then plays the native side by handing that handle back
 * to a static answer function. What is checked afterwards is which callbacks ran, what was logged
 * and how many handles are left. The handle table is shared by the whole process, so each test has
 * to free what it registered before its teardown counts the entries.
 */
#include "Scripts/Binding/MlnSdkCallbacks.h"

#include "mln/session/CloudTestSupport.h"

#include "Platform/ScriptRuntime/Api.h"

#include <climits>
#include <cstdint>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace MlnBinding
{
namespace
{
// Holds a pending list without being a director. Nothing frees its handles when it goes out of
// scope, so a test that adds to it has to call RemoveAll itself.
struct Owner
{
    MlnSdkPendingCalls pendingCalls;
};

// Unrelated to MlnSdkCallbackSet on purpose: registered under its own type, it gives the table a
// handle that Dispatch must refuse.
struct Group
{
    Owner* owner = nullptr;
    bool progress = false;
};

// Every test ends with no handle registered: answers, refusals and disposal free them all.
class MlnSdkCallbacks : public mln::testing::CloudFixture
{
protected:
    void TearDown() override
    {
        // Counted over all proxies, so a handle leaked by one test would also make the teardown of
        // later tests fail.
        EXPECT_EQ(0u, MlnSdkCallbackTable::Count());
        CloudFixture::TearDown();
    }
};

// A director proxy over a fake native object: its delete export counts, its requests register
// the callbacks they are given.
int s_Deleted = 0;
// Ignores the pointer it is given, which is why the fake native address never has to point at
// anything.
void deleteFake(void*)
{
    ++s_Deleted;
}

using Done = std::function<void()>;
using Failed = std::function<void(int code)>;

// The delete function is a template argument, so the proxy base calls deleteFake through
// MlnSdkReleaseOnAnswerThread without a virtual call.
class FakeDirector : public MlnSdkDirectorProxy<FakeDirector, &deleteFake>
{
public:
    // Read by CheckDisposed in the base, which puts it in the disposed error.
    static constexpr const char* kProxyName = "FakeDirector";
    FakeDirector(void* pointer, bool owns)
        : MlnSdkDirectorProxy(pointer, owns)
    {
    }
    // Adopts, then raises what the native side reported.
    FakeDirector(void* pointer, const char* failure)
        : FakeDirector(pointer, true)
    {
        // The delegated constructor has already completed here, so the language runs the
        // destructor when this throws, and that releases the adopted pointer. Thrown from a
        // constructor that did not delegate, it would skip the destructor of this class.
        if (failure != nullptr)
            throw std::runtime_error(failure);
    }
    // Both callbacks share one group and one handle. The group is registered before the callbacks
    // are added and before the disposed check, and is unregistered again if either step throws.
    void* Request(const Done& onDone, const Failed& onFailed) { return Register(onDone, onFailed); }
    static void AnswerDone(void* handle)
    {
        // The callback is looked up by its exact type, so Done and Failed must stay distinct types
        // for the two answers to find their own.
        Dispatch<Done>(handle, "Fake", [](const Done& done) { done(); });
    }
    static void AnswerFailed(void* handle, int code)
    {
        Dispatch<Failed>(handle, "Fake", [code](const Failed& failed) { failed(code); });
    }
    // An answer that may come again: its group stays.
    static void AnswerProgress(void* handle)
    {
        // The last argument is the keep predicate; as it returns true, Dispatch skips the release
        // both after a normal return and after a throw.
        Dispatch<Done>(
            handle, "Fake", [](const Done& done) { done(); }, [](const MlnSdkCallbackSet&) { return true; });
    }
};

// Only has to differ from null, because ReleaseNative skips a null pointer; it is never
// dereferenced.
void* const kNative = reinterpret_cast<void*>(0x10);

// Each case registers one group, does something to it before the answer, then answers its handle
// (or the zero handle) twice.
TEST_F(MlnSdkCallbacks, AnAnswerReachesItsLiveGroupOnceAndIsDroppedOtherwise)
{
    struct Case
    {
        const char* name;
        bool zeroHandle;
        bool disposeFirst;
        bool progress;
        bool throws;
        int expectedRuns;
        // Read before the final Dispose, so it shows what the answers alone left registered.
        size_t expectedLeft;
        const char* expectedLog;
    };
    // With two answers per row, a normal group runs once, since the first answer frees it and the
    // second finds nothing. The progress row keeps its group, giving 2 runs and 1 left. The zero
    // handle never reaches the group, giving 0 runs and 1 left. A throwing callback still counts
    // as answered, giving 1 run and 0 left.
    const Case cases[] = {
        {"answered", false, false, false, false, 1, 0, nullptr},
        {"zero handle", true, false, false, false, 0, 1, "An answer came without a callback handle"},
        {"owner disposed", false, true, false, false, 0, 0, nullptr},
        {"progress stays", false, false, true, false, 2, 1, nullptr},
        {"callback threw", false, false, false, true, 1, 0, "A script callback failed: boom"},
    };
    for (const Case& test : cases)
    {
        FakeDirector owner(kNative, false);
        int runs = 0;
        void* handle = owner.Request(
            [&] {
                ++runs;
                if (test.throws)
                    throw std::runtime_error("boom");
            },
            [](int) {});
        if (test.disposeFirst)
            owner.Dispose();
        void* answered = test.zeroHandle ? nullptr : handle;
        for (int i = 0; i < 2; ++i)
        {
            if (test.progress)
                FakeDirector::AnswerProgress(answered);
            else
                FakeDirector::AnswerDone(answered);
        }
        EXPECT_EQ(test.expectedRuns, runs) << test.name;
        EXPECT_EQ(test.expectedLeft, owner.PendingCallbackCount()) << test.name;
        if (test.expectedLog != nullptr)
        {
            EXPECT_TRUE(Logged(test.expectedLog)) << test.name;
        }
        // Frees the group that the zero-handle and progress rows leave behind; for the row
        // disposed earlier it returns at once on the disposed flag.
        owner.Dispose();
        EXPECT_EQ(nullptr, MlnSdkCallbackTable::Find(handle, "Test")) << test.name;
        // The collector's own handle went with it.
        EXPECT_EQ(nullptr, do2rur_gchandle_get_target(static_cast<std::uint32_t>(MlnSdkCallbackTable::OfHandle(handle)))) << test.name;
    }
}

// A group's handle is a strong handle of the collector to a holder in the collected heap, which
// keeps the group through collections until the handle is freed, once: a handle freed again, a
// stale one, or the handle of another script object finds nothing.
TEST_F(MlnSdkCallbacks, AHandleIsTheCollectorsHandleOfAHolderThatKeepsItsGroupUntilItIsFreedOnce)
{
    const size_t before = MlnSdkCallbackTable::Count();
    auto group = std::make_shared<Group>();
    const std::weak_ptr<Group> seen = group;
    // Moving the pointer in leaves the table's entry as the sole owner, so the weak pointer
    // expires exactly when that entry is destroyed.
    const std::uintptr_t handle = MlnSdkCallbackTable::Register(std::move(group));
    ASSERT_LE(handle, UINT32_MAX);
    Do2rurObject* holder = do2rur_gchandle_get_target(static_cast<std::uint32_t>(handle));
    ASSERT_NE(nullptr, holder);
    EXPECT_STREQ("MlnSdkCallbackHolder", do2rur_class_get_name(do2rur_object_get_class(holder)));
    // Cleared before collecting, so that this local does not refer to the holder and the handle is
    // what has to keep it alive.
    holder = nullptr;
    do2rur_gc_collect(0);
    EXPECT_FALSE(seen.expired());
    // The shared pointer returned here is a temporary that dies with the statement; kept in a
    // variable, it would hold the group alive past the Erase below.
    EXPECT_NE(nullptr, MlnSdkCallbackTable::FindAs<Group>(MlnSdkCallbackTable::AsHandle(handle), "Test"));
    EXPECT_EQ(before + 1, MlnSdkCallbackTable::Count());

    MlnSdkCallbackTable::Erase(handle);
    EXPECT_TRUE(seen.expired());
    EXPECT_EQ(nullptr, do2rur_gchandle_get_target(static_cast<std::uint32_t>(handle)));
    EXPECT_EQ(before, MlnSdkCallbackTable::Count());
    // The handle no longer resolves to a holder, so Erase returns before it touches the runtime
    // handle or the entry map, and the count stays the same.
    MlnSdkCallbackTable::Erase(handle);
    EXPECT_EQ(before, MlnSdkCallbackTable::Count());
    EXPECT_FALSE(MlnSdkCallbackTable::Holds(handle));

    // A later group may take the freed slot; the old handle still finds nothing.
    const std::uintptr_t next = MlnSdkCallbackTable::Register(std::make_shared<Group>());
    EXPECT_EQ(nullptr, MlnSdkCallbackTable::Find(MlnSdkCallbackTable::AsHandle(handle), "Test"));
    EXPECT_NE(nullptr, MlnSdkCallbackTable::Find(MlnSdkCallbackTable::AsHandle(next), "Test"));
    MlnSdkCallbackTable::Erase(next);

    // A live handle the table did not make. Its target is a string, not a holder, so the class
    // check in holderOf turns it away before any entry is read.
    const std::uint32_t other = do2rur_gchandle_new(reinterpret_cast<Do2rurObject*>(do2rur_string_new_wrapper("not a group")), 1);
    EXPECT_EQ(nullptr, MlnSdkCallbackTable::Find(MlnSdkCallbackTable::AsHandle(other), "Test"));
    // Must leave the foreign handle alone: freeing it would pull the object away from whoever made
    // the handle, which the next line checks.
    MlnSdkCallbackTable::Erase(other);
    EXPECT_NE(nullptr, do2rur_gchandle_get_target(other));
    EXPECT_EQ(before, MlnSdkCallbackTable::Count());
    // The table never owned this handle, so the test frees it directly.
    do2rur_gchandle_free(other);
}

TEST_F(MlnSdkCallbacks, AGroupRefusesNullCallbacksAndGivesTheFirstOfEachType)
{
    // A null owner is enough here, as Add and Get do not read it.
    MlnSdkCallbackSet group(nullptr);
    std::vector<std::string> heard;
    group.Add(Done([&] { heard.push_back("first"); })).Add(Failed([&](int code) { heard.push_back(std::to_string(code)); }));
    // Get walks the callbacks in the order they were added and stops at the first match, so this
    // second Done is stored but never returned.
    group.Add(Done([&] { heard.push_back("second"); }));
    // An empty std::function tests false, so Add throws before storing anything. The null-argument
    // error is expected through its base type.
    EXPECT_THROW(group.Add(Done()), ArgumentError);
    group.Get<Done>()();
    group.Get<Failed>()(7);
    EXPECT_EQ((std::vector<std::string> {"first", "7"}), heard);
    // A type it does not hold is named in the error.
    try
    {
        group.Get<std::function<void(std::string)>>();
        ADD_FAILURE() << "no callback of that type";
    }
    catch (const InvalidOperationError& error)
    {
        // Compares just the fixed part of the message, because the type name after it comes from
        // typeid and differs between compilers.
        EXPECT_NE(nullptr, std::strstr(error.what(), "callback of type"));
    }
}

// Each case makes one request, does something before the answers, then answers twice in a row.
TEST_F(MlnSdkCallbacks, ADirectorAnswerReachesOneCallbackOnceAndNothingAfterItsGroupWent)
{
    // What happens ahead of the first answer, or inside its callback.
    enum class Before
    {
        Nothing,
        DisposeOwner,
        DestroyOwnerInCallback,
        CallbackThrows,
    };
    struct Case
    {
        const char* name;
        Before before;
        bool failedFirst;
        std::vector<std::string> expectedHeard;
        size_t expectedLeft;
        const char* expectedLog;
    };
    // Success and failure share one group, so whichever answer comes first frees it and the other
    // finds nothing: with the failure first, "failed 5" is heard and "done" is not. Disposing the
    // owner beforehand frees the group, and neither is heard.
    const Case cases[] = {
        {"success then failure", Before::Nothing, false, {"done"}, 0, nullptr},
        {"failure then success", Before::Nothing, true, {"failed 5"}, 0, nullptr},
        {"owner disposed", Before::DisposeOwner, false, {}, 0, nullptr},
        {"callback destroys its owner", Before::DestroyOwnerInCallback, false, {"done"}, 0, nullptr},
        {"callback throws", Before::CallbackThrows, false, {"done"}, 0, "A script callback failed: boom"},
    };
    for (const Case& test : cases)
    {
        std::vector<std::string> heard;
        // Held by pointer so that the callback can destroy the proxy while its own answer is still
        // running.
        auto owner = std::make_unique<FakeDirector>(kNative, false);
        const Done done = [&] {
            heard.push_back("done");
            // Destroying the proxy erases the handle in the middle of Dispatch. The running
            // callback survives because Dispatch holds its own shared pointer to the group, and
            // the later release works on the table alone, finds nothing and does not touch the
            // dead proxy.
            if (test.before == Before::DestroyOwnerInCallback)
                owner.reset();
            if (test.before == Before::CallbackThrows)
                throw std::runtime_error("boom");
        };
        void* handle = owner->Request(done, [&](int code) { heard.push_back("failed " + std::to_string(code)); });
        // Handles are counted, not callbacks: the two callbacks of one request make one.
        EXPECT_EQ(1u, owner->PendingCallbackCount()) << test.name;
        if (test.before == Before::DisposeOwner)
            owner->Dispose();
        if (test.failedFirst)
        {
            FakeDirector::AnswerFailed(handle, 5);
            FakeDirector::AnswerDone(handle);
        }
        else
        {
            FakeDirector::AnswerDone(handle);
            FakeDirector::AnswerFailed(handle, 5);
        }
        EXPECT_EQ(test.expectedHeard, heard) << test.name;
        // Empty in the row whose callback destroyed the proxy, so there is no count to read.
        if (owner)
        {
            EXPECT_EQ(test.expectedLeft, owner->PendingCallbackCount()) << test.name;
        }
        EXPECT_EQ(nullptr, MlnSdkCallbackTable::Find(handle, "Test")) << test.name;
        if (test.expectedLog != nullptr)
        {
            EXPECT_TRUE(Logged(test.expectedLog)) << test.name;
        }
    }
}

// A native thread that never ran script code answers: the callback runs on it, attached to the
// runtime, and the thread leaves the runtime again afterwards.
TEST_F(MlnSdkCallbacks, AnAnswerOnAThreadOutsideTheRuntimeRunsAttachedAndLeavesItOutside)
{
    FakeDirector owner(kNative, false);
    std::thread::id ranOn;
    bool attachedInCallback = false;
    void* handle = owner.Request(
        [&] {
            ranOn = std::this_thread::get_id();
            attachedInCallback = do2rur_thread_current() != nullptr;
        },
        [](int) {});
    bool outsideBefore = false;
    bool outsideAfter = false;
    std::thread::id answerer;
    std::thread native([&] {
        answerer = std::this_thread::get_id();
        // Sampled on the new thread itself, before and after the answer, since attachment belongs
        // to the thread that asks.
        outsideBefore = do2rur_thread_current() == nullptr;
        FakeDirector::AnswerDone(handle);
        outsideAfter = do2rur_thread_current() == nullptr;
    });
    // The join comes before the results are read: it orders the other thread's writes before these
    // checks, which need no lock for that reason.
    native.join();
    EXPECT_TRUE(outsideBefore);
    EXPECT_EQ(answerer, ranOn);
    EXPECT_TRUE(attachedInCallback);
    EXPECT_TRUE(outsideAfter);
    EXPECT_EQ(0u, owner.PendingCallbackCount());
}

TEST_F(MlnSdkCallbacks, AnAnswerThatFindsNoCallbackOfItsKindDeliversNothing)
{
    std::vector<std::string> heard;
    FakeDirector owner(kNative, false);
    // A handle of another kind of request: neither group is touched.
    Owner other;
    // Registered as Group, while Dispatch asks for MlnSdkCallbackSet; the types differ, so the
    // table logs and returns null, and the entry stays.
    const std::uintptr_t foreign = other.pendingCalls.Add(std::make_shared<Group>(Group {&other, false}));
    FakeDirector::AnswerDone(MlnSdkCallbackTable::AsHandle(foreign));
    EXPECT_TRUE(Logged("An answer came with the handle of another kind of request"));
    EXPECT_EQ(1u, other.pendingCalls.Count());
    // A group without the answer's callback type: the error is logged and the group stays.
    auto group = std::make_shared<MlnSdkCallbackSet>(&owner);
    group->Add(Failed([&](int) { heard.push_back("failed"); }));
    // Registered directly, because Request would always add a Done as well.
    const std::uintptr_t handle = owner.RegisterCallbackSet(group);
    // Get throws inside the guarded step but ahead of the inner try that releases, so the error is
    // logged and the group remains registered for an answer that does match.
    FakeDirector::AnswerDone(MlnSdkCallbackTable::AsHandle(handle));
    EXPECT_TRUE(Logged("A script callback failed: The callback group holds no callback of type"));
    EXPECT_EQ(1u, owner.PendingCallbackCount());
    FakeDirector::AnswerDone(nullptr);
    EXPECT_TRUE(Logged("An answer came without a callback handle"));
    EXPECT_TRUE(heard.empty());
    bool disposed = false;
    // Needed for the teardown count: the pending list does not free its handles on destruction.
    // The flag is merely the output RemoveAll requires.
    other.pendingCalls.RemoveAll(disposed);
}

TEST_F(MlnSdkCallbacks, ADirectorProxyReleasesItsNativeObjectOnceAndOnlyWhenItOwnsIt)
{
    struct Case
    {
        const char* name;
        bool owns;
        int disposals;
        int expectedDeletes;
    };
    // Disposed twice, the first call clears the pointer and the ownership and the second stops at
    // the disposed flag, so there is one delete. With 0 disposals the destructor makes that one
    // delete. A borrowed pointer is forgotten without any.
    const Case cases[] = {
        {"owning, disposed twice", true, 2, 1},
        {"owning, left to its destructor", true, 0, 1},
        {"borrowing", false, 1, 0},
    };
    for (const Case& test : cases)
    {
        s_Deleted = 0;
        {
            FakeDirector proxy(kNative, test.owns);
            EXPECT_EQ(kNative, FakeDirector::GetNativePtr(&proxy)) << test.name;
            for (int i = 0; i < test.disposals; ++i)
                proxy.Dispose();
            if (test.disposals > 0)
            {
                EXPECT_EQ(nullptr, FakeDirector::GetNativePtr(&proxy)) << test.name;
                // The group is already registered when the disposed check throws; the count of
                // zero below shows that the refusal took it out again.
                EXPECT_THROW(proxy.Request([] {}, [](int) {}), ObjectDisposedError) << test.name;
                EXPECT_EQ(0u, proxy.PendingCallbackCount()) << test.name;
            }
        }
        // Checked after the inner scope so that the destructor has run. The delete is immediate
        // because the proxy was made on this thread and no answer is being delivered; otherwise it
        // would wait in the event queue and not be counted yet.
        EXPECT_EQ(test.expectedDeletes, s_Deleted) << test.name;
    }
    EXPECT_EQ(nullptr, FakeDirector::GetNativePtr(nullptr));

    // A constructor that raises after adopting still releases what it adopted.
    s_Deleted = 0;
    EXPECT_THROW(FakeDirector(kNative, "native failure"), std::runtime_error);
    EXPECT_EQ(1, s_Deleted);
}

TEST_F(MlnSdkCallbacks, ARefusedRequestAndAProxyGoneWithRequestsOutstandingLeaveNoGroupBehind)
{
    void* handle = nullptr;
    void* late = nullptr;
    {
        FakeDirector proxy(kNative, false);
        // The first callback is accepted and the empty second one throws, so the handle registered
        // for the half-filled group has to be undone.
        EXPECT_THROW(proxy.Request([] {}, Failed()), ArgumentNullError);
        EXPECT_EQ(0u, proxy.PendingCallbackCount());
        handle = proxy.Request([] {}, [](int) {});
        FakeDirector disposed(kNative, false);
        disposed.Dispose();
        // RegisterCallbackSet has no disposed check, so this group gets in after disposal. The
        // proxy's Dispose then returns early, and it is the base director's destructor that frees
        // the handle.
        late = MlnSdkCallbackTable::AsHandle(disposed.RegisterCallbackSet(std::make_shared<MlnSdkCallbackSet>(&disposed)));
    }
    EXPECT_EQ(nullptr, MlnSdkCallbackTable::Find(handle, "Test"));
    EXPECT_EQ(nullptr, MlnSdkCallbackTable::Find(late, "Test"));
    // An answer arriving after the proxy is gone: the handle resolves to nothing, so no member of
    // the destroyed proxy is reached.
    FakeDirector::AnswerDone(handle);
}

// An ask: its sent answer leaves the group for the reply, which gets its own callback although
// both take one text.
TEST_F(MlnSdkCallbacks, AKeptAnswerLeavesItsGroupAndCallbacksOfOneSignatureStayApart)
{
    using Sent = MlnSdkDelegate<struct SentTag, void(const std::string&)>;
    using Replied = MlnSdkDelegate<struct RepliedTag, void(const std::string&)>;
    FakeDirector owner(kNative, false);
    std::vector<std::string> heard;
    auto group = std::make_shared<MlnSdkCallbackSet>(&owner);
    group->Add(Sent([&](const std::string& text) { heard.push_back("sent " + text); }));
    group->Add(Replied([&](const std::string& text) { heard.push_back("replied " + text); }));
    void* handle = MlnSdkCallbackTable::AsHandle(owner.RegisterCallbackSet(group));
    // Captures nothing, so the unary plus below can turn it into the plain function pointer that
    // Dispatch takes.
    const auto keep = [](const MlnSdkCallbackSet&) { return true; };
    MlnSdkDirector::Dispatch<Sent>(
        handle, "Test", [](const Sent& sent) { sent("a"); }, +keep);
    EXPECT_EQ(1u, owner.PendingCallbackCount());
    // Passes no keep predicate, so this answer ends the request and frees the group; the next one,
    // with "c", is dropped.
    MlnSdkDirector::Dispatch<Replied>(handle, "Test", [](const Replied& replied) { replied("b"); });
    MlnSdkDirector::Dispatch<Replied>(handle, "Test", [](const Replied& replied) { replied("c"); });
    EXPECT_EQ((std::vector<std::string> {"sent a", "replied b"}), heard);
    EXPECT_EQ(0u, owner.PendingCallbackCount());
}

// A standing callback answers every time until it is replaced; the one it replaced, a null one
// and a handle of another kind reach nothing, and no answer frees a standing handle.
TEST_F(MlnSdkCallbacks, AStandingCallbackAnswersUntilItIsReplaced)
{
    std::vector<std::string> heard;
    const auto answer = [](std::uintptr_t handle, int code) {
        MlnSdkDirector::DispatchStanding<Failed>(MlnSdkCallbackTable::AsHandle(handle), "Test", [code](const Failed& failed) { failed(code); });
    };
    // Zero means no standing callback yet; Stand erases the previous handle first, and erasing
    // zero does nothing.
    std::uintptr_t standing = 0;
    const std::uintptr_t first = MlnSdkDirector::Stand(Failed([&](int code) {
        heard.push_back("first " + std::to_string(code));
        if (code == 2)
            throw std::runtime_error("boom");
    }),
        standing);
    EXPECT_EQ(first, standing);
    answer(first, 1);
    // The callback records the code and then throws. The error is logged and the handle stays, so
    // code 3 still arrives.
    answer(first, 2);
    answer(first, 3);
    EXPECT_TRUE(Logged("A script callback failed: boom"));
    // Frees the first handle before registering the new callback, which is why code 4 sent to the
    // first handle is not heard.
    const std::uintptr_t second = MlnSdkDirector::Stand(Failed([&](int code) { heard.push_back("second " + std::to_string(code)); }), standing);
    answer(first, 4);
    answer(second, 5);
    // A group's handle is of another kind.
    FakeDirector owner(kNative, false);
    void* request = owner.Request([] {}, [&](int) { heard.push_back("request"); });
    // The request is registered as a callback set, not as a Failed, so the type check refuses it
    // even though the set contains a Failed.
    answer(MlnSdkCallbackTable::OfHandle(request), 6);
    EXPECT_TRUE(Logged("An answer came with the handle of another kind of request"));
    EXPECT_EQ((std::vector<std::string> {"first 1", "first 2", "first 3", "second 5"}), heard);
    EXPECT_EQ(1u, owner.PendingCallbackCount());
    // An empty callback erases the second handle and registers nothing. This is also the cleanup:
    // no proxy owns a standing handle made this way, so it would otherwise remain in the table.
    EXPECT_EQ(0u, MlnSdkDirector::Stand(Failed(), standing));
    EXPECT_EQ(nullptr, MlnSdkCallbackTable::Find(MlnSdkCallbackTable::AsHandle(second), "Test"));
}
}
}
