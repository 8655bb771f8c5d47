// Sign-in, the local player, other players and friends, and what every request shares: the
// kit lookup, the process state, the callback queue and the script invocations.
#include "Modules/GameCenter/GameCenter.h"
#include "Modules/GameCenter/GameCenterInternal.h"
#include "Modules/GameCenter/GameCenterScriptClasses.h"

#include "Platform/Core/storage/Bundle.h"
#include "Platform/Core/ClassRegistry.h"
#include "Platform/Core/SystemLog.h"
#include "Platform/GameKit/GameKitClasses.h"
#include "Platform/GameKit/LocalPlayer.h"
#include "Platform/UI/ViewController.h"
#include "Runtime/Graphics/textures/ImageConversion.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Threads/Mutex.h"

#include <atomic>
#include <ctime>
#include <deque>
#include <memory>
#include <set>

namespace GameCenter
{
namespace detail
{
namespace
{
// Indexed by GameKitClass, so names and enumerators must keep the same order: kGKPlayer is 4 and
// entry 4 is "GKPlayer".
const char* const kGameKitClassNames[kGameKitClassCount] = {
    "GKScore", "GKAchievement", "GKAchievementDescription", "GKLeaderboard", "GKPlayer", "GKGameCenterViewController", "GKLocalPlayer"};

struct GameKitLookup
{
    std::mutex mutex;
    bool attempted = false;
    bool found[kGameKitClassCount] = {};
};

// Allocated once and never deleted, so no static destructor can take the lock away from a thread
// still using it at exit.
GameKitLookup& Lookup()
{
    static GameKitLookup* s_Lookup = new GameKitLookup();
    return *s_Lookup;
}

// Created by the first request that needs it and kept for the process.
struct GameCenterState
{
    bool available = false;
    ScriptingGCHandle localUserImage;
};
GameCenterState* s_State = nullptr;
// Remembers that the sign-in view took the focus, so that the next result without a view gives it
// back.
std::atomic<bool> s_AuthenticationViewShown {false};

// One call to a GameCenterPlatform method. The arguments go in the order callback, value, text,
// and those not present are left out entirely, so the fields must match the parameters of the
// named method.
struct PendingScriptCallback
{
    // Only the pointer is stored, so the name must outlive the entry; string literals do.
    const char* method;
    ScriptingGCHandle callback;
    // Tells an entry without a callback parameter from one whose callback is null.
    bool hasCallback = false;
    std::optional<int32_t> value;
    bool hasText = false;
    std::optional<std::string> text;
};

// Recursive: a callback method may make a request that queues again while it is delivered.
struct GameCenterCallbackQueue
{
    Mutex mutex;
    std::deque<PendingScriptCallback> entries;
};

GameCenterCallbackQueue& Queue()
{
    static GameCenterCallbackQueue* s_Queue = new GameCenterCallbackQueue();
    return *s_Queue;
}

// Shared by the photo loads of one users or friends request.
std::atomic<int32_t> s_PhotoCounter {0};

plat::ui::ViewController* (*s_RootViewController)() = nullptr;
void (*s_SetPlayerFocus)(bool) = nullptr;

void Enqueue(PendingScriptCallback entry)
{
    Mutex::AutoLock lock(Queue().mutex);
    Queue().entries.push_back(std::move(entry));
}
}

namespace
{
// Attempted once: a framework that failed to load is not tried again. The lookup's lock is held.
void LoadGameKitClasses(GameKitLookup& lookup)
{
    if (lookup.attempted)
        return;
    // Set before the load, so that a failure counts as an attempt too. ResetGameCenterState clears
    // it.
    lookup.attempted = true;
    plat::Bundle* bundle = plat::Bundle::AtPath(plat::gamekit::kGameKitFramework);
    if (bundle != nullptr && bundle->Load())
        for (int i = 0; i < kGameKitClassCount; ++i)
            lookup.found[i] = bundle->ClassNamed(kGameKitClassNames[i]) != nullptr;
}
}

bool HasGameKitClass(GameKitClass which)
{
    GameKitLookup& lookup = Lookup();
    std::lock_guard<std::mutex> lock(lookup.mutex);
    LoadGameKitClasses(lookup);
    return lookup.found[which];
}

// Whatever it answers, s_State is not null afterwards; GetLocalUserImage counts on that. The class
// lookup runs only when the state is made.
bool EnsureState()
{
    if (s_State == nullptr)
    {
        s_State = new GameCenterState();
        s_State->available = HasGameKitClass(kGKLocalPlayer);
    }
    return s_State->available;
}

bool RespondsTo(const char* className, const char* selector)
{
    return plat::RespondsToSelector(className, selector);
}

ThreadAttachScope::ThreadAttachScope()
{
    // m_Thread is set only if this scope did the attaching, so a nested scope leaves the outer
    // attachment in place when it ends.
    if (!scripting_thread_is_attached())
        m_Thread = scripting_thread_attach(scripting_domain_get());
}

ThreadAttachScope::~ThreadAttachScope()
{
    if (m_Thread != nullptr)
        scripting_thread_detach(m_Thread);
}

void InvokeGameCenterPlatformMethod(const char* method, ScriptCallArguments& arguments)
{
    ThreadAttachScope attach;
    ScriptingClassPtr platform = GetGameCenterScriptClasses().gameCenterPlatform;
    if (platform == nullptr)
        return;
    ScriptCall call(platform, method);
    if (call.Method() == nullptr)
        return;
    // Assigns only the argument part of the call; the method it has looked up stays.
    static_cast<ScriptCallArguments&>(call) = arguments;
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
}

// Makes no attachment itself, so the calling thread must already be attached. A null target or an
// unknown method makes it do nothing.
void InvokeObjectMethod(ScriptingObjectPtr target, const char* method, ScriptCallArguments& arguments, bool onlyWithOneParameter)
{
    if (target == nullptr)
        return;
    ScriptCall call(target, method);
    if (call.Method() == nullptr)
        return;
    if (onlyWithOneParameter && scripting_method_get_param_count(call.Method()) != 1)
        return;
    static_cast<ScriptCallArguments&>(call) = arguments;
    ScriptingExceptionPtr exception = nullptr;
    call.Invoke(&exception);
}

void QueueGameCenterCallback(const char* method, ScriptingGCHandle callback)
{
    Enqueue({method, callback, true, std::nullopt, false, std::nullopt});
}

void QueueGameCenterCallback(const char* method, ScriptingGCHandle callback, int32_t value)
{
    Enqueue({method, callback, true, value, false, std::nullopt});
}

void QueueGameCenterCallback(const char* method, int32_t value)
{
    Enqueue({method, ScriptingGCHandle(), false, value, false, std::nullopt});
}

void QueueGameCenterCallback(const char* method, int32_t value, const std::optional<std::string>& text)
{
    Enqueue({method, ScriptingGCHandle(), false, value, true, text});
}

// The caller must release the handle or pass it on to the queue, which does so after delivery.
ScriptingGCHandle HoldCallback(ScriptingObjectPtr callback)
{
    ScriptingGCHandle handle;
    handle.Acquire(callback, kGCHandleStrongCached);
    return handle;
}

ScriptingStringPtr StringOrNull(const std::optional<std::string>& text)
{
    return text ? scripting_string_new_len(text->data(), int32_t(text->size())) : nullptr;
}

std::optional<std::string> DescriptionOf(const plat::ui::Error* error)
{
    if (error == nullptr)
        return std::nullopt;
    return error->localizedDescription;
}

ScriptingObjectPtr CreatePlaceholderUserImage()
{
    Texture2D* texture = CreateObjectOfType<Texture2D>();
    texture->Reset();
    texture->InitTexture(76, 76, 5, 0, 1, 1, nullptr, 2);
    return Scripting::ScriptingWrapperFor(texture);
}

// Without a photo the texture is set up with size 0 by 0 and no picture bytes. A wrapper is
// returned in either case, even if the set-up fails.
ScriptingObjectPtr TextureFromPlayerPhoto(const plat::gamekit::Photo* photo)
{
    Texture2D* texture = CreateObjectOfType<Texture2D>();
    texture->Reset();
    const int width = photo != nullptr ? int(photo->width) : 0;
    const int height = photo != nullptr ? int(photo->height) : 0;
    if (texture->InitTexture(width, height, 5, 0, 1, 1, nullptr, 2))
    {
        const std::string png = photo != nullptr ? photo->png : std::string();
        ::LoadImageIntoTexture(*texture, reinterpret_cast<const uint8_t*>(png.data()), png.size(), 0, false);
    }
    return Scripting::ScriptingWrapperFor(texture);
}

ScriptingObjectPtr ImageFromPhotoResult(const plat::gamekit::Photo* photo, const plat::ui::Error* error)
{
    // A photo wins over an error that came with it. Only an error alone gives the placeholder;
    // with neither, TextureFromPlayerPhoto is called with null.
    if (error != nullptr && photo == nullptr)
        return CreatePlaceholderUserImage();
    return TextureFromPlayerPhoto(photo);
}

plat::ui::ViewController* RootViewController()
{
    return s_RootViewController != nullptr ? s_RootViewController() : nullptr;
}

void SetFocus(bool focused)
{
    if (s_SetPlayerFocus != nullptr)
        s_SetPlayerFocus(focused);
}

// Drops the fraction and breaks the time down in UTC, which is why the offset can be fixed text:
// 1493640000.9 gives 2017-05-01 12:00:00 +0000.
std::string DateDescription(double secondsSince1970)
{
    const std::time_t seconds = std::time_t(secondsSince1970);
    std::tm parts {};
    gmtime_r(&seconds, &parts);
    char text[40];
    std::strftime(text, sizeof(text), "%Y-%m-%d %H:%M:%S +0000", &parts);
    return text;
}

void Log(const std::string& line)
{
    // Passed as an argument, not as the format, so a percent sign in a player's name is printed as
    // it is.
    plat::SystemLog("%s", line.c_str());
}
}

using namespace detail;

namespace
{
using plat::gamekit::LocalPlayer;
using plat::gamekit::Photo;
using plat::gamekit::Player;

// The direct way to the callback, for answers known during GameCenterAuthenticate itself. It
// passes a number and a text just as the queued entries do.
void InvokeAuthenticateResult(int32_t success, const char* text)
{
    ScriptCallArguments arguments;
    arguments.AddInt(success);
    if (text != nullptr)
        arguments.AddString(text);
    else
        arguments.AddNullString();
    InvokeGameCenterPlatformMethod("AuthenticateCallbackWrapper", arguments);
}

// Stores the picture before it queues the success, so that a script asking for the image in its
// callback finds it. The success is queued even if the photo failed, because the sign-in itself
// worked.
void StoreLocalPlayerPhoto(const Photo* photo, const plat::ui::Error* error)
{
    {
        ThreadAttachScope attach;
        ScriptingObjectPtr image = ImageFromPhotoResult(photo, error);
        if (s_State != nullptr)
            s_State->localUserImage.Acquire(image, kGCHandleStrongCached);
    }
    QueueGameCenterCallback("AuthenticateCallbackWrapper", 1, std::nullopt);
}

// Can run more than once for one sign-in: first with a view controller to show, which queues no
// result, then without one when the player is done with it.
void HandleAuthenticationResult(const std::shared_ptr<plat::ui::ViewController>& controller, const plat::ui::Error* error)
{
    if (controller != nullptr)
    {
        s_AuthenticationViewShown = true;
        if (plat::ui::ViewController* root = RootViewController())
            root->PresentViewController(controller);
        SetFocus(false);
        return;
    }
    // The exchange reads and clears the flag in one step, so focus is given back only if the
    // sign-in view took it, and once.
    if (s_AuthenticationViewShown.exchange(false))
        SetFocus(true);
    // Success waits for the photo; StoreLocalPlayerPhoto queues it. A failure is queued here with
    // the error's text, or a null text without an error.
    if (LocalPlayer::Local().IsAuthenticated())
        LocalPlayer::Local().LoadPhotoForSize(0, &StoreLocalPlayerPhoto);
    else
        QueueGameCenterCallback("AuthenticateCallbackWrapper", 0, DescriptionOf(error));
}

// The caller's trigger once a users or friends request has finished.
using UserCallback = std::function<void()>;
using IsFriendCallback = std::function<bool(const Player&)>;

// The users and friends requests: each ends by calling its user callback once.
struct PlayerWrapper
{
    static void LoadFriends(const UserCallback& userCallback);
    // The condition is 0 for the script's user list and 1 for its friend list.
    static void LoadUserIds(const std::vector<std::string>* identifiers, int condition, const UserCallback& userCallback);
    static void ProcessUsers(const std::vector<Player>* players, int condition, const UserCallback& userCallback, const IsFriendCallback& isFriend);
    static void ProcessNonFriendUsersUsingNewAPI(const std::vector<Player>* players, const UserCallback& userCallback,
        const std::vector<Player>* friends);
    static void LoadUserPhotoAsyncAndTriggerCallbackWhenNeeded(const Player& player, int condition, int32_t index, int32_t total,
        const UserCallback& userCallback);
};

// The index is the player's place in the script list. The photo that brings the shared counter to
// the total triggers the callback: with 3 players the third answer sees 2 + 1 == 3, whichever
// player it belongs to.
void PlayerWrapper::LoadUserPhotoAsyncAndTriggerCallbackWhenNeeded(const Player& player, int condition, int32_t index, int32_t total,
    const UserCallback& userCallback)
{
    player.LoadPhotoForSize(0, [condition, index, total, userCallback](const Photo* photo, const plat::ui::Error* error) {
        {
            ThreadAttachScope attach;
            ScriptCallArguments arguments;
            arguments.AddObject(ImageFromPhotoResult(photo, error));
            arguments.AddInt(index);
            InvokeGameCenterPlatformMethod(condition != 0 ? "SetFriendImage" : "SetUserImage", arguments);
        }
        if (s_PhotoCounter.fetch_add(1) + 1 == total)
        {
            s_PhotoCounter = 0;
            userCallback();
        }
    });
}

// Clears the script list with the new count, fills it with placeholder pictures, then asks for the
// photos, which replace the placeholders as they arrive. A null list counts as an empty one.
void PlayerWrapper::ProcessUsers(const std::vector<Player>* players, int condition, const UserCallback& userCallback, const IsFriendCallback& isFriend)
{
    const int32_t count = players != nullptr ? int32_t(players->size()) : 0;
    {
        ThreadAttachScope attach;
        ScriptCallArguments clear;
        clear.AddInt(count);
        InvokeGameCenterPlatformMethod(condition == 1 ? "ClearFriends" : "ClearUsers", clear);
        for (int32_t i = 0; i < count; ++i)
        {
            const Player& player = (*players)[size_t(i)];
            GcUserProfileData record {StringOrNull(player.alias), StringOrNull(player.playerID), isFriend(player) ? 1 : 0,
                CreatePlaceholderUserImage()};
            ScriptCallArguments arguments;
            arguments.AddStruct(&record);
            arguments.AddInt(i);
            InvokeGameCenterPlatformMethod(condition == 1 ? "SetFriends" : "SetUser", arguments);
        }
    }
    // A second pass, because a photo may be answered at once and its record must be in place
    // before SetUserImage or SetFriendImage.
    for (int32_t i = 0; i < count; ++i)
        LoadUserPhotoAsyncAndTriggerCallbackWhenNeeded((*players)[size_t(i)], condition, i, count, userCallback);
    // No photo will arrive to trigger the callback, so it is done here.
    if (count == 0)
        userCallback();
}

bool AlwaysFriend(const Player&)
{
    return true;
}

void PlayerWrapper::ProcessNonFriendUsersUsingNewAPI(const std::vector<Player>* players, const UserCallback& userCallback,
    const std::vector<Player>* friends)
{
    std::set<std::string> friendIds;
    if (friends != nullptr)
        for (const Player& player : *friends)
            friendIds.insert(player.playerID);
    ProcessUsers(players, 0, userCallback, [friendIds](const Player& player) { return friendIds.count(player.playerID) != 0; });
}

void PlayerWrapper::LoadUserIds(const std::vector<std::string>* identifiers, int condition, const UserCallback& userCallback)
{
    if (identifiers == nullptr || identifiers->empty())
    {
        userCallback();
        return;
    }
    Player::LoadPlayersForIdentifiers(*identifiers, [condition, userCallback](const std::vector<Player>* players, const plat::ui::Error* error) {
        // A failed load leaves the script lists as they are and only triggers the callback.
        if (players == nullptr || error != nullptr)
            userCallback();
        else if (condition != 0)
            ProcessUsers(players, 1, userCallback, &AlwaysFriend);
        else if (RespondsTo("GKLocalPlayer", "loadFriendPlayersWithCompletionHandler:"))
        {
            // Copied, because the friends may be answered after this answer and its list are gone.
            std::vector<Player> found = *players;
            LocalPlayer::Local().LoadFriendPlayers([found, userCallback](const std::vector<Player>* friends, const plat::ui::Error*) {
                ProcessNonFriendUsersUsingNewAPI(&found, userCallback, friends);
            });
        }
        else
            ProcessUsers(players, 0, userCallback, [](const Player& player) { return player.isFriend; });
    });
}

void PlayerWrapper::LoadFriends(const UserCallback& userCallback)
{
    // Where the kit can give the friends as players they go straight to ProcessUsers. Otherwise it
    // gives identifiers, and LoadUserIds turns them into players first.
    if (RespondsTo("GKLocalPlayer", "loadFriendPlayersWithCompletionHandler:"))
        LocalPlayer::Local().LoadFriendPlayers([userCallback](const std::vector<Player>* players, const plat::ui::Error*) {
            ProcessUsers(players, 1, userCallback, &AlwaysFriend);
        });
    else
        LocalPlayer::Local().LoadFriendIdentifiers([userCallback](const std::vector<std::string>* ids, const plat::ui::Error*) {
            LoadUserIds(ids, 1, userCallback);
        });
}

// The handle is shared by the callback's copies; whichever runs queues it once.
UserCallback QueueOnce(const char* method, ScriptingGCHandle handle, std::optional<int32_t> value)
{
    // The value picks the overload: friends requests pass 1, users requests pass none, so
    // TriggerUsersCallbackWrapper gets the callback as its only argument.
    return [method, handle, value] {
        if (value)
            QueueGameCenterCallback(method, handle, *value);
        else
            QueueGameCenterCallback(method, handle);
    };
}
}

void SetRootViewControllerSource(plat::ui::ViewController* (*rootViewController)())
{
    s_RootViewController = rootViewController;
}

void SetPlayerFocusFunction(void (*setPlayerFocus)(bool))
{
    s_SetPlayerFocus = setPlayerFocus;
}

// Without the kit, or if the player is already signed in, the callback is invoked before this
// returns. Otherwise the answer comes from HandleAuthenticationResult through the queue.
void GameCenterAuthenticate()
{
    if (!EnsureState())
    {
        InvokeAuthenticateResult(0, "GameCenter is not supported");
        return;
    }
    if (IsLocalPlayerAuthenticated())
    {
        InvokeAuthenticateResult(1, nullptr);
        return;
    }
    LocalPlayer::Local().SetAuthenticateHandler(&HandleAuthenticationResult);
}

bool IsLocalPlayerAuthenticated()
{
    return EnsureState() && LocalPlayer::Local().IsAuthenticated();
}

std::string GetLocalPlayerAlias()
{
    return EnsureState() ? LocalPlayer::Local().Alias() : std::string();
}

std::string GetLocalPlayerID()
{
    return EnsureState() ? LocalPlayer::Local().PlayerID() : std::string();
}

bool IsLocalPlayerUnderage()
{
    return EnsureState() && LocalPlayer::Local().IsUnderage();
}

ScriptingObjectPtr GetLocalUserImage()
{
    // Called for its side effect: s_State must exist before the lines below use it, whether or not
    // the kit is available.
    EnsureState();
    if (IsLocalPlayerAuthenticated())
        if (ScriptingObjectPtr stored = s_State->localUserImage.Resolve())
            return stored;
    // Not signed in, or no picture stored yet. The placeholder becomes the stored one until
    // StoreLocalPlayerPhoto replaces it.
    ScriptingObjectPtr placeholder = CreatePlaceholderUserImage();
    s_State->localUserImage.Acquire(placeholder, kGCHandleStrongCached);
    return placeholder;
}

void LoadFriendsRequest(ScriptingObjectPtr callback)
{
    if (!EnsureState())
        return;
    PlayerWrapper::LoadFriends(QueueOnce("TriggerFriendsCallbackWrapper", HoldCallback(callback), 1));
}

void LoadUsersRequest(const std::vector<std::string>& identifiers, ScriptingObjectPtr callback)
{
    if (!HasGameKitClass(kGKPlayer))
        return;
    PlayerWrapper::LoadUserIds(&identifiers, 0, QueueOnce("TriggerUsersCallbackWrapper", HoldCallback(callback), std::nullopt));
}

// Delivers at most one entry per call, oldest first, so three queued callbacks take three frames.
// The lock stays held during the script method; it is recursive, so that method can queue on this
// thread, while other threads wait.
void PumpCallbacks()
{
    GameCenterCallbackQueue& queue = Queue();
    Mutex::AutoLock lock(queue.mutex);
    if (queue.entries.empty())
        return;
    PendingScriptCallback entry = queue.entries.front();
    {
        ThreadAttachScope attach;
        ScriptCallArguments arguments;
        if (entry.hasCallback)
            arguments.AddObject(entry.callback.Resolve());
        if (entry.value)
            arguments.AddInt(*entry.value);
        if (entry.hasText)
        {
            if (entry.text)
                arguments.AddString(entry.text->c_str());
            else
                arguments.AddNullString();
        }
        InvokeGameCenterPlatformMethod(entry.method, arguments);
    }
    // The method may have queued more behind the entry; it is still the front one.
    entry.callback.ReleaseAndClear();
    if (!queue.entries.empty())
        queue.entries.pop_front();
}

// Asked from within a delivered callback, it still counts that entry.
size_t PendingCallbackCount()
{
    Mutex::AutoLock lock(Queue().mutex);
    return Queue().entries.size();
}

void ResetGameCenterState()
{
    {
        Mutex::AutoLock lock(Queue().mutex);
        // Undelivered callbacks are dropped without a call, but their handles must be released or
        // the script objects stay alive.
        for (PendingScriptCallback& entry : Queue().entries)
            entry.callback.ReleaseAndClear();
        Queue().entries.clear();
    }
    if (s_State != nullptr)
        s_State->localUserImage.ReleaseAndClear();
    delete s_State;
    s_State = nullptr;
    s_AuthenticationViewShown = false;
    s_PhotoCounter = 0;
    {
        std::lock_guard<std::mutex> lock(Lookup().mutex);
        // Lets the next need of a class load the framework again.
        Lookup().attempted = false;
        for (bool& found : Lookup().found)
            found = false;
    }
    ResetAchievementState();
    ResetLeaderboardState();
}
}
