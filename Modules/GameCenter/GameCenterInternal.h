#pragma once

#include "Runtime/Scripting/ScriptCall.h"
#include "Runtime/Scripting/ScriptingGCHandle.h"

#include <functional>
#include <optional>
#include <string>

class Texture2D;

namespace plat::gamekit
{
struct Photo;
}
namespace plat::ui
{
struct Error;
class ViewController;
}

// What the Game Center sources share; not for other code.
namespace GameCenter::detail
{
// The kit's classes, looked up by name once per process on first need.
enum GameKitClass
{
    kGKScore,
    kGKAchievement,
    kGKAchievementDescription,
    kGKLeaderboard,
    kGKPlayer,
    kGKGameCenterViewController,
    kGKLocalPlayer,
    kGameKitClassCount,
};
bool HasGameKitClass(GameKitClass which);
// The process state exists from here on; answers whether the kit is available.
bool EnsureState();
bool RespondsTo(const char* className, const char* selector);

// The records the script side declares, field for field, in its order.
struct GcUserProfileData
{
    ScriptingStringPtr userName;
    ScriptingStringPtr userID;
    int32_t isFriend;
    ScriptingObjectPtr image;
};

struct GcAchievementDescriptionData
{
    ScriptingStringPtr identifier;
    ScriptingStringPtr title;
    ScriptingObjectPtr image;
    ScriptingStringPtr achievedDescription;
    ScriptingStringPtr unachievedDescription;
    int32_t hidden;
    int32_t points;
};

struct GcAchievementData
{
    ScriptingStringPtr identifier;
    double percentCompleted;
    int32_t completed;
    int32_t hidden;
    int32_t lastReportedDate;
};

struct GcScoreData
{
    ScriptingStringPtr category;
    int32_t valueLow;
    int32_t valueHigh;
    int32_t date;
    ScriptingStringPtr formattedValue;
    ScriptingStringPtr playerID;
    int32_t rank;
};

// Attaches the calling thread to the script runtime while it lives (unless it already is).
class ThreadAttachScope
{
public:
    ThreadAttachScope();
    ~ThreadAttachScope();
    ThreadAttachScope(const ThreadAttachScope&) = delete;
    ThreadAttachScope& operator=(const ThreadAttachScope&) = delete;

private:
    ScriptingThreadPtr m_Thread = nullptr;
};

// A static call of the named GameCenterPlatform method with these arguments, now, on this
// thread (attached for the call). A script exception is logged, not passed on.
void InvokeGameCenterPlatformMethod(const char* method, ScriptCallArguments& arguments);
// A call of the named method of a script object, likewise.
void InvokeObjectMethod(ScriptingObjectPtr target, const char* method, ScriptCallArguments& arguments, bool onlyWithOneParameter = false);

// A queued completion callback. The callback handle is taken over (released once delivered).
// Its text is made a script string when delivered: the queue lives in engine memory, which the
// collector does not scan.
void QueueGameCenterCallback(const char* method, ScriptingGCHandle callback);
void QueueGameCenterCallback(const char* method, ScriptingGCHandle callback, int32_t value);
void QueueGameCenterCallback(const char* method, int32_t value);
void QueueGameCenterCallback(const char* method, int32_t value, const std::optional<std::string>& text);

// A strong handle with the target cached.
ScriptingGCHandle HoldCallback(ScriptingObjectPtr callback);

// A script string of the text; null for none.
ScriptingStringPtr StringOrNull(const std::optional<std::string>& text);
std::optional<std::string> DescriptionOf(const plat::ui::Error* error);

// Pictures as script textures (Texture2D wrappers).
ScriptingObjectPtr CreatePlaceholderUserImage();
ScriptingObjectPtr TextureFromPlayerPhoto(const plat::gamekit::Photo* photo);
ScriptingObjectPtr ImageFromPhotoResult(const plat::gamekit::Photo* photo, const plat::ui::Error* error);

// Screens.
plat::ui::ViewController* RootViewController();
void SetFocus(bool focused);

// How the kit describes a date: "2017-05-01 12:00:00 +0000".
std::string DateDescription(double secondsSince1970);

// The system log line of the back end's failures and listings.
void Log(const std::string& line);

void ResetAchievementState();
void ResetLeaderboardState();
}
