/*
 * Carries sign-in, friends, achievements and scores between scripts and the engine. A script call
 * enters at SocialApi, crosses ISocialBackend into GameCenterPlatform and leaves through an
 * Internal_ method, usually with the script's callback as a plain object. Answers arrive as flat
 * Gc records, whose To methods build the objects scripts read through the interfaces. Lists that
 * come entry by entry gather in static buffers until a trigger method is called with the callback.
 * A leaderboard object's load works differently: a GcLeaderboard wrapper made for that load
 * receives the results and writes them into the GenericLeaderboard the script already holds.
 */
#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Platform/ScriptRuntime/CoreTypes.h"
#include "Platform/ScriptRuntime/Script.h"

namespace ZizavEngine
{
// Named here only through pointers, so a forward declaration is enough; code that looks inside a
// texture needs the full type.
class Texture2D;
class Texture;
} // namespace ZizavEngine

namespace ZizavEngine::Events
{
// The parameter list must match the template's real definition. The callback aliases below only
// form pointers to its instances, so this header never needs the body.
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// The script side of the Game Center platform ("ZizavEngine.GameCenterModule.dll"): SocialApi,
// the platform behind it (always GameCenterPlatform), the records the engine fills and the
// objects scripts receive. Requests go to the engine through internal calls; results come back
// through the static methods the engine calls by name, some at once from its completion
// handlers and the rest from its result queue, one per frame.
namespace ZizavEngine::SocialPlatforms::GameCenter
{
// The callback aliases and the Gc records mention these classes before they are defined, always as
// pointers or as pointer elements of an array.
class AchievementInfo;
class AchievementProgress;
class GenericLeaderboard;
class ILocalPlayerProfile;
class LocalPlayerProfile;
class PlayerProfile;
class ScoreEntry;

// GameKit's values, passed on unchanged; this module only ever sets presence 3.
enum class PresenceState : std::int32_t
{
    // The enum has no name for 0, so a presence field left zeroed would not compare equal to
    // Unknown; it has to be set explicitly.
    Unknown = 3,
};
// The leaderboard query hands this to the engine as a 32-bit integer, which is why the underlying
// type is fixed. Renumbering a value would still compile but would ask for a different set of
// players.
enum class PlayerScope : std::int32_t
{
    Global = 0,
    FriendsOnly = 1,
};
// Crosses to the engine as a bare integer in both GcLeaderboard::Internal_LoadScores and
// ShowSpecificLeaderboardUI. The latter takes an std::int32_t rather than this type, so the
// compiler does not check there that the value is one of these three.
enum class ScoreTimeScope : std::int32_t
{
    Today = 0,
    Week = 1,
    AllTime = 2,
};

using BoolCallback = Events::ZizavAction<bool>;
using SignInCallback = Events::ZizavAction<bool, System::String*>;
using DescriptionsCallback = Events::ZizavAction<plat::do2rur::Array<AchievementInfo*>*>;
using AchievementsCallback = Events::ZizavAction<plat::do2rur::Array<AchievementProgress*>*>;
using ScoresCallback = Events::ZizavAction<plat::do2rur::Array<ScoreEntry*>*>;
using PlayersCallback = Events::ZizavAction<plat::do2rur::Array<PlayerProfile*>*>;

// The records the engine writes, field for field in the engine's order.
struct GcUserProfileData
{
    // The engine fills this memory directly, so inserting, reordering or resizing a field here
    // shifts the ones after it away from where the engine writes them. The record has no presence,
    // which PlayerProfile does have; the value therefore has to come from the conversion.
    // StoreInto takes the address of a buffer pointer, so the same routine can serve the friend
    // buffer and the user buffer.
    DO2RUR_STRUCT(GcUserProfileData)
    DO2RUR_FIELD(Public, System::String*, alias)
    DO2RUR_FIELD(Public, System::String*, playerId)
    DO2RUR_FIELD(Public, std::int32_t, friendFlag)
    DO2RUR_FIELD(Public, Texture2D*, image)
    DO2RUR_END

    PlayerProfile* ToProfile() const;
    // Logs and stores nothing for an index outside the buffer.
    void StoreInto(plat::do2rur::Array<PlayerProfile*>** buffer, std::int32_t index) const;
};

// One achievement's fixed description, as opposed to GcAchievementData, which holds the player's
// progress on it. The field order differs from AchievementInfo, where the id comes last instead of
// first, so ToInfo has to carry values over by name and the two can't be copied as a block.
struct GcAchievementDescriptionData
{
    DO2RUR_STRUCT(GcAchievementDescriptionData)
    DO2RUR_FIELD(Public, System::String*, m_Id)
    DO2RUR_FIELD(Public, System::String*, m_Title)
    DO2RUR_FIELD(Public, Texture2D*, m_Image)
    DO2RUR_FIELD(Public, System::String*, m_AchievedText)
    DO2RUR_FIELD(Public, System::String*, m_UnachievedText)
    DO2RUR_FIELD(Public, std::int32_t, m_HiddenFlag)
    DO2RUR_FIELD(Public, std::int32_t, m_MaxPoints)
    DO2RUR_END

    AchievementInfo* ToInfo() const;
};

// The flags and the report time are 32-bit integers here, while AchievementProgress holds two
// bools and a System::DateTime. ToProgress is where those types meet, so a change to either side
// has to be followed there.
struct GcAchievementData
{
    DO2RUR_STRUCT(GcAchievementData)
    DO2RUR_FIELD(Public, System::String*, m_Id)
    DO2RUR_FIELD(Public, double, m_Percent)
    DO2RUR_FIELD(Public, std::int32_t, m_CompletedFlag)
    DO2RUR_FIELD(Public, std::int32_t, m_HiddenFlag)
    DO2RUR_FIELD(Public, std::int32_t, m_ReportedAt)
    DO2RUR_END

    AchievementProgress* ToProgress() const;
};

// The engine splits the 64-bit score into two signed halves. Value casts the low half to unsigned
// first: otherwise a low half with its top bit set would be sign-extended and overwrite the high
// half with ones. For example, high 1 and low -1 give 4294967296 + 4294967295 = 8589934591, and
// high -1 with low -2 gives back -2.
struct GcScoreData
{
    DO2RUR_STRUCT(GcScoreData)
    DO2RUR_FIELD(Public, System::String*, m_BoardId)
    DO2RUR_FIELD(Public, std::int32_t, m_ValueLow)
    DO2RUR_FIELD(Public, std::int32_t, m_ValueHigh)
    DO2RUR_FIELD(Public, std::int32_t, m_DateSeconds)
    DO2RUR_FIELD(Public, System::String*, m_DisplayText)
    DO2RUR_FIELD(Public, System::String*, m_PlayerId)
    DO2RUR_FIELD(Public, std::int32_t, m_Position)
    DO2RUR_END

    // The high half times 2^32 plus the unsigned low half.
    std::int64_t Value() const { return std::int64_t((std::uint64_t(std::uint32_t(m_ValueHigh)) << 32) | std::uint32_t(m_ValueLow)); }
    // The entry needs the joined score, so take it from Value() and not from either half alone.
    // ScoreEntry also orders its fields differently from this record, with the date first and the
    // board id near the end.
    ScoreEntry* ToEntry() const;
};

// The read-only view of a player. It leaves out the thumbnail, which only the PlayerProfile class
// offers, so code that wants the picture needs the class and not this interface.
class IPlayerProfile
{
    DO2RUR_INTERFACE(IPlayerProfile)
    virtual System::String* get_alias() = 0;
    DO2RUR_METHOD(get_alias)
    virtual System::String* get_playerId() = 0;
    DO2RUR_METHOD(get_playerId)
    virtual bool get_isFriend() = 0;
    DO2RUR_METHOD(get_isFriend)
    virtual PresenceState get_presence() = 0;
    DO2RUR_METHOD(get_presence)
    DO2RUR_END
};

// Used for friends and looked-up users, and as the base of the local player. The setters only
// replace a stored pointer, so a profile already handed to a script shows a new alias or image as
// soon as one is set, without any notification.
class PlayerProfile : public System::Object, public IPlayerProfile
{
    DO2RUR_CLASS(PlayerProfile, System::Object)
public:
    void Ctor();
    // Ctor is overloaded, so a bare name would not say which one is meant; DO2RUR_METHOD_AS spells
    // out the signature. Classes with a single method of that name use the shorter DO2RUR_METHOD.
    // Adding an overload anywhere in this header means switching the existing registration to the
    // longer form.
    DO2RUR_METHOD_AS(Ctor, void (PlayerProfile::*)())
    void Ctor(System::String* alias, System::String* playerId, bool isFriend, PresenceState presence, Texture2D* thumbnail);
    DO2RUR_METHOD_AS(Ctor, void (PlayerProfile::*)(System::String*, System::String*, bool, PresenceState, Texture2D*))
    System::String* get_alias() override { return alias; }
    DO2RUR_METHOD(get_alias)
    System::String* get_playerId() override { return playerId; }
    DO2RUR_METHOD(get_playerId)
    bool get_isFriend() override { return isFriend; }
    DO2RUR_METHOD(get_isFriend)
    PresenceState get_presence() override { return presence; }
    DO2RUR_METHOD(get_presence)
    Texture2D* get_thumbnail() { return thumbnail; }
    DO2RUR_METHOD(get_thumbnail)
    void SetAlias(System::String* value) { alias = value; }
    DO2RUR_METHOD(SetAlias)
    void SetPlayerId(System::String* value) { playerId = value; }
    DO2RUR_METHOD(SetPlayerId)
    void SetImage(Texture2D* value) { thumbnail = value; }
    // The texture can reach a profile in two ways: inside the engine's record, or later on its own
    // through SetFriendImage or SetUserImage. Readers of the thumbnail should therefore expect it
    // to change after the profile exists.
    DO2RUR_METHOD(SetImage)
    System::String* ToString() override;
    DO2RUR_METHOD(ToString)

    DO2RUR_FIELD(Public, System::String*, alias)
    DO2RUR_FIELD(Public, System::String*, playerId)
    DO2RUR_FIELD(Public, bool, isFriend)
    DO2RUR_FIELD(Public, PresenceState, presence)
    DO2RUR_FIELD(Public, Texture2D*, thumbnail)
    DO2RUR_END
};

// Does not extend IPlayerProfile, so through this interface a caller can only sign in and ask
// whether that worked. Alias, id, friends and the underage flag need the LocalPlayerProfile class.
class ILocalPlayerProfile
{
    DO2RUR_INTERFACE(ILocalPlayerProfile)
    virtual void Authenticate(BoolCallback* callback) = 0;
    DO2RUR_METHOD(Authenticate)
    virtual bool get_signedIn() = 0;
    DO2RUR_METHOD(get_signedIn)
    DO2RUR_END
};

// The one local player; PopulateLocalUser refreshes it and the friends trigger sets its friends.
class LocalPlayerProfile : public PlayerProfile, public ILocalPlayerProfile
{
    // ILocalPlayerProfile is a second base, so a pointer to it need not hold the same address as
    // the object pointer. Convert between the two with a real cast, never by reinterpreting the
    // pointer.
    DO2RUR_CLASS(LocalPlayerProfile, PlayerProfile)
public:
    void Ctor();
    // This declaration hides both PlayerProfile constructors, so the name is unique within the
    // class and the short registration is enough.
    DO2RUR_METHOD(Ctor)
    // Through the active platform's one-argument sign-in.
    void Authenticate(BoolCallback* callback) override;
    DO2RUR_METHOD(Authenticate)
    bool get_signedIn() override { return signedIn; }
    DO2RUR_METHOD(get_signedIn)
    plat::do2rur::Array<PlayerProfile*>* get_friends() { return friends; }
    DO2RUR_METHOD(get_friends)
    bool get_underage() { return underage; }
    DO2RUR_METHOD(get_underage)
    void SetFriends(plat::do2rur::Array<PlayerProfile*>* value) { friends = value; }
    // Keeps the array it is given without copying it. A buffer passed here and then changed
    // elsewhere would show those changes to scripts that read get_friends.
    DO2RUR_METHOD(SetFriends)
    void SetAuthenticated(bool value) { signedIn = value; }
    DO2RUR_METHOD(SetAuthenticated)
    void SetUnderage(bool value) { underage = value; }
    DO2RUR_METHOD(SetUnderage)

    DO2RUR_FIELD(Public, plat::do2rur::Array<PlayerProfile*>*, friends)
    DO2RUR_FIELD(Public, bool, signedIn)
    DO2RUR_FIELD(Public, bool, underage)
    DO2RUR_END
};

// Only the id and the percentage can be written through this interface. Completed, hidden and the
// last report time are read-only here, as they describe what Game Center last said and not what
// the script intends to report.
class IAchievementProgress
{
    DO2RUR_INTERFACE(IAchievementProgress)
    virtual System::String* get_achievementId() = 0;
    DO2RUR_METHOD(get_achievementId)
    virtual void set_achievementId(System::String* value) = 0;
    DO2RUR_METHOD(set_achievementId)
    virtual double get_percent() = 0;
    DO2RUR_METHOD(get_percent)
    virtual void set_percent(double value) = 0;
    DO2RUR_METHOD(set_percent)
    virtual bool get_completed() = 0;
    DO2RUR_METHOD(get_completed)
    virtual bool get_hidden() = 0;
    DO2RUR_METHOD(get_hidden)
    virtual System::DateTime get_lastReported() = 0;
    DO2RUR_METHOD(get_lastReported)
    DO2RUR_END
};

// The setters change this object alone and send nothing to the engine; ReportProgress takes an id
// and a percentage, not this object. The fields are also independent: set_percent(100.0) leaves
// completed as it was, and get_completed keeps returning the old flag.
class AchievementProgress : public System::Object, public IAchievementProgress
{
    DO2RUR_CLASS(AchievementProgress, System::Object)
public:
    void Ctor(System::String* id, double percent, bool completed, bool hidden, System::DateTime lastReported);
    DO2RUR_METHOD_AS(Ctor, void (AchievementProgress::*)(System::String*, double, bool, bool, System::DateTime))
    // Neither completed nor hidden, reported at the date type's minimum.
    void Ctor(System::String* id, double percent);
    DO2RUR_METHOD_AS(Ctor, void (AchievementProgress::*)(System::String*, double))
    void Ctor();
    DO2RUR_METHOD_AS(Ctor, void (AchievementProgress::*)())
    System::String* get_achievementId() override { return achievementId; }
    DO2RUR_METHOD(get_achievementId)
    void set_achievementId(System::String* value) override { achievementId = value; }
    DO2RUR_METHOD(set_achievementId)
    double get_percent() override { return percent; }
    DO2RUR_METHOD(get_percent)
    void set_percent(double value) override { percent = value; }
    DO2RUR_METHOD(set_percent)
    bool get_completed() override { return completed; }
    DO2RUR_METHOD(get_completed)
    bool get_hidden() override { return hidden; }
    DO2RUR_METHOD(get_hidden)
    System::DateTime get_lastReported() override { return lastReported; }
    DO2RUR_METHOD(get_lastReported)
    System::String* ToString() override;
    DO2RUR_METHOD(ToString)

    DO2RUR_FIELD(Public, bool, completed)
    DO2RUR_FIELD(Public, bool, hidden)
    DO2RUR_FIELD(Public, System::DateTime, lastReported)
    DO2RUR_FIELD(Public, System::String*, achievementId)
    DO2RUR_FIELD(Public, double, percent)
    DO2RUR_END
};

// What an achievement looks like to the player, with separate texts for before and after it is
// earned. The player's own progress is in IAchievementProgress; the two are matched by achievement
// id.
class IAchievementInfo
{
    DO2RUR_INTERFACE(IAchievementInfo)
    virtual System::String* get_achievementId() = 0;
    DO2RUR_METHOD(get_achievementId)
    virtual void set_achievementId(System::String* value) = 0;
    DO2RUR_METHOD(set_achievementId)
    virtual System::String* get_title() = 0;
    DO2RUR_METHOD(get_title)
    virtual System::String* get_achievedText() = 0;
    DO2RUR_METHOD(get_achievedText)
    virtual System::String* get_unachievedText() = 0;
    DO2RUR_METHOD(get_unachievedText)
    virtual bool get_hidden() = 0;
    DO2RUR_METHOD(get_hidden)
    virtual std::int32_t get_points() = 0;
    DO2RUR_METHOD(get_points)
    DO2RUR_END
};

// The thumbnail can be set after construction through SetImage, which matches the separate image
// message for descriptions. The texts, points and hidden flag have no setters.
class AchievementInfo : public System::Object, public IAchievementInfo
{
    DO2RUR_CLASS(AchievementInfo, System::Object)
public:
    void Ctor(System::String* id, System::String* title, Texture2D* thumbnail, System::String* achievedText, System::String* unachievedText,
        bool hidden, std::int32_t points);
    DO2RUR_METHOD(Ctor)
    System::String* get_achievementId() override { return achievementId; }
    DO2RUR_METHOD(get_achievementId)
    void set_achievementId(System::String* value) override { achievementId = value; }
    DO2RUR_METHOD(set_achievementId)
    System::String* get_title() override { return title; }
    DO2RUR_METHOD(get_title)
    System::String* get_achievedText() override { return achievedText; }
    DO2RUR_METHOD(get_achievedText)
    System::String* get_unachievedText() override { return unachievedText; }
    DO2RUR_METHOD(get_unachievedText)
    bool get_hidden() override { return hidden; }
    DO2RUR_METHOD(get_hidden)
    std::int32_t get_points() override { return points; }
    DO2RUR_METHOD(get_points)
    Texture2D* get_thumbnail() { return thumbnail; }
    DO2RUR_METHOD(get_thumbnail)
    void SetImage(Texture2D* value) { thumbnail = value; }
    DO2RUR_METHOD(SetImage)
    System::String* ToString() override;
    DO2RUR_METHOD(ToString)

    DO2RUR_FIELD(Public, System::String*, title)
    DO2RUR_FIELD(Public, Texture2D*, thumbnail)
    DO2RUR_FIELD(Public, System::String*, achievedText)
    DO2RUR_FIELD(Public, System::String*, unachievedText)
    DO2RUR_FIELD(Public, bool, hidden)
    DO2RUR_FIELD(Public, std::int32_t, points)
    DO2RUR_FIELD(Public, System::String*, achievementId)
    DO2RUR_END
};

// The player id and the date are missing from this interface; they can only be read through
// ScoreEntry itself.
class IScoreEntry
{
    DO2RUR_INTERFACE(IScoreEntry)
    virtual System::String* get_boardId() = 0;
    DO2RUR_METHOD(get_boardId)
    virtual void set_boardId(System::String* value) = 0;
    DO2RUR_METHOD(set_boardId)
    virtual std::int64_t get_scoreValue() = 0;
    DO2RUR_METHOD(get_scoreValue)
    virtual void set_scoreValue(std::int64_t value) = 0;
    DO2RUR_METHOD(set_scoreValue)
    virtual System::String* get_displayText() = 0;
    DO2RUR_METHOD(get_displayText)
    virtual std::int32_t get_rank() = 0;
    DO2RUR_METHOD(get_rank)
    DO2RUR_END
};

// Either built by a script from a board and a value, or made from an engine record with a real
// date, text and rank. The display text is stored, not computed: after set_scoreValue,
// get_displayText still returns the text from construction.
class ScoreEntry : public System::Object, public IScoreEntry
{
    DO2RUR_CLASS(ScoreEntry, System::Object)
public:
    // Dated now, the default display text and player id, rank -1.
    void Ctor(System::String* boardId, std::int64_t scoreValue);
    DO2RUR_METHOD_AS(Ctor, void (ScoreEntry::*)(System::String*, std::int64_t))
    void Ctor(System::String* boardId, std::int64_t scoreValue, System::String* playerId, System::DateTime date, System::String* displayText,
        std::int32_t rank);
    DO2RUR_METHOD_AS(Ctor, void (ScoreEntry::*)(System::String*, std::int64_t, System::String*, System::DateTime, System::String*, std::int32_t))
    System::String* get_boardId() override { return boardId; }
    DO2RUR_METHOD(get_boardId)
    void set_boardId(System::String* value) override { boardId = value; }
    DO2RUR_METHOD(set_boardId)
    std::int64_t get_scoreValue() override { return scoreValue; }
    DO2RUR_METHOD(get_scoreValue)
    void set_scoreValue(std::int64_t value) override { scoreValue = value; }
    DO2RUR_METHOD(set_scoreValue)
    System::String* get_displayText() override { return displayText; }
    DO2RUR_METHOD(get_displayText)
    std::int32_t get_rank() override { return rank; }
    DO2RUR_METHOD(get_rank)
    System::String* get_playerId() { return playerId; }
    DO2RUR_METHOD(get_playerId)
    System::DateTime get_date() { return date; }
    DO2RUR_METHOD(get_date)
    System::String* ToString() override;
    DO2RUR_METHOD(ToString)

    DO2RUR_FIELD(Public, System::DateTime, date)
    DO2RUR_FIELD(Public, System::String*, displayText)
    DO2RUR_FIELD(Public, System::String*, playerId)
    DO2RUR_FIELD(Public, std::int32_t, rank)
    DO2RUR_FIELD(Public, System::String*, boardId)
    DO2RUR_FIELD(Public, std::int64_t, scoreValue)
    DO2RUR_END
};

// A start and a length, not a start and an end. From 11 with count 10 covers ranks 11 to 20,
// because the last rank is from + count - 1.
struct ScoreRange
{
    DO2RUR_STRUCT(ScoreRange)
    DO2RUR_FIELD(Public, std::int32_t, from)
    DO2RUR_FIELD(Public, std::int32_t, count)
    DO2RUR_END
};

// Covers loading and reading the query, but of the query settings only the board id can be changed
// through it. NewLeaderboard returns this type, so a script that wants to set the range, the
// scopes or a player filter, or to read the scores, has to cast to GenericLeaderboard.
class IGenericLeaderboard
{
    DO2RUR_INTERFACE(IGenericLeaderboard)
    virtual void LoadScores(BoolCallback* callback) = 0;
    DO2RUR_METHOD(LoadScores)
    virtual System::String* get_boardId() = 0;
    DO2RUR_METHOD(get_boardId)
    virtual void set_boardId(System::String* value) = 0;
    DO2RUR_METHOD(set_boardId)
    virtual PlayerScope get_playerScope() = 0;
    DO2RUR_METHOD(get_playerScope)
    virtual ScoreRange get_range() = 0;
    DO2RUR_METHOD(get_range)
    virtual ScoreTimeScope get_timeScope() = 0;
    DO2RUR_METHOD(get_timeScope)
    DO2RUR_END
};

// A board query (range from 1, 10 scores, everyone, all time) and its results, which only its
// wrapper's setters write.
class GenericLeaderboard : public System::Object, public IGenericLeaderboard
{
    // Settings and results share one object, and the setters start no load. Changing the range or
    // a scope after LoadScores leaves the scores already stored in place, so they can then belong
    // to different settings than the getters report.
    DO2RUR_CLASS(GenericLeaderboard, System::Object)
public:
    void Ctor();
    DO2RUR_METHOD(Ctor)
    // Through the active platform.
    void LoadScores(BoolCallback* callback) override;
    DO2RUR_METHOD(LoadScores)
    System::String* get_boardId() override { return boardId; }
    DO2RUR_METHOD(get_boardId)
    void set_boardId(System::String* value) override { boardId = value; }
    DO2RUR_METHOD(set_boardId)
    PlayerScope get_playerScope() override { return playerScope; }
    DO2RUR_METHOD(get_playerScope)
    void set_playerScope(PlayerScope value) { playerScope = value; }
    DO2RUR_METHOD(set_playerScope)
    ScoreRange get_range() override { return range; }
    // Returns a copy of the struct. Changing from or count on the returned value does not affect
    // the board; write it back with set_range.
    DO2RUR_METHOD(get_range)
    void set_range(ScoreRange value) { range = value; }
    DO2RUR_METHOD(set_range)
    ScoreTimeScope get_timeScope() override { return timeScope; }
    DO2RUR_METHOD(get_timeScope)
    void set_timeScope(ScoreTimeScope value) { timeScope = value; }
    DO2RUR_METHOD(set_timeScope)
    plat::do2rur::Array<System::String*>* get_playerFilter() { return playerFilter; }
    DO2RUR_METHOD(get_playerFilter)
    void SetUserFilter(plat::do2rur::Array<System::String*>* value) { playerFilter = value; }
    // Keeps the caller's array itself, so editing that array later also edits the board's filter.
    DO2RUR_METHOD(SetUserFilter)
    ScoreEntry* get_localPlayerScore() { return localPlayerScore; }
    DO2RUR_METHOD(get_localPlayerScore)
    plat::do2rur::Array<ScoreEntry*>* get_scores() { return scores; }
    DO2RUR_METHOD(get_scores)
    std::uint32_t get_maxRange() { return maxRange; }
    DO2RUR_METHOD(get_maxRange)
    System::String* get_title() { return title; }
    DO2RUR_METHOD(get_title)
    bool get_loading() { return loading; }
    DO2RUR_METHOD(get_loading)
    void SetLocalPlayerScore(ScoreEntry* value) { localPlayerScore = value; }
    DO2RUR_METHOD(SetLocalPlayerScore)
    void SetMaxRange(std::uint32_t value) { maxRange = value; }
    DO2RUR_METHOD(SetMaxRange)
    void SetScores(plat::do2rur::Array<ScoreEntry*>* value) { scores = value; }
    DO2RUR_METHOD(SetScores)
    void SetTitle(System::String* value) { title = value; }
    // Despite the similar names, these four setters are not the ones the engine calls. It calls
    // those on GcLeaderboard, which take engine records or a boxed count where these take finished
    // objects and plain values.
    DO2RUR_METHOD(SetTitle)
    System::String* ToString() override;
    DO2RUR_METHOD(ToString)

    DO2RUR_FIELD(Public, bool, loading)
    DO2RUR_FIELD(Public, ScoreEntry*, localPlayerScore)
    DO2RUR_FIELD(Public, std::uint32_t, maxRange)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ScoreEntry*>*, scores)
    DO2RUR_FIELD(Public, System::String*, title)
    DO2RUR_FIELD(Public, plat::do2rur::Array<System::String*>*, playerFilter)
    DO2RUR_FIELD(Public, System::String*, boardId)
    DO2RUR_FIELD(Public, PlayerScope, playerScope)
    DO2RUR_FIELD(Public, ScoreRange, range)
    DO2RUR_FIELD(Public, ScoreTimeScope, timeScope)
    DO2RUR_END
};

// What every social platform offers; SocialApi, GenericLeaderboard and LocalPlayerProfile reach
// the platform only through it.
class ISocialBackend
{
    // A new platform has to implement all of these, since SocialApi forwards to whichever one is
    // active without asking what it supports. Requests with a callback return nothing; their
    // outcome is reported through that callback.
    DO2RUR_INTERFACE(ISocialBackend)
    virtual ILocalPlayerProfile* get_LocalPlayer() = 0;
    DO2RUR_METHOD(get_LocalPlayer)
    virtual void ReportProgress(System::String* id, double percent, BoolCallback* callback) = 0;
    DO2RUR_METHOD(ReportProgress)
    virtual void LoadAchievementDescriptions(DescriptionsCallback* callback) = 0;
    DO2RUR_METHOD(LoadAchievementDescriptions)
    virtual void LoadAchievements(AchievementsCallback* callback) = 0;
    DO2RUR_METHOD(LoadAchievements)
    virtual void ReportScore(std::int64_t value, System::String* boardId, BoolCallback* callback) = 0;
    DO2RUR_METHOD(ReportScore)
    virtual IGenericLeaderboard* NewLeaderboard() = 0;
    DO2RUR_METHOD(NewLeaderboard)
    virtual void ShowAchievementsUI() = 0;
    DO2RUR_METHOD(ShowAchievementsUI)
    virtual void ShowLeaderboardUI() = 0;
    DO2RUR_METHOD(ShowLeaderboardUI)
    virtual void Authenticate(ILocalPlayerProfile* player, BoolCallback* callback) = 0;
    // The two overloads differ only in the callback type, so a literal nullptr as the callback is
    // ambiguous and does not compile. Cast it to BoolCallback* or SignInCallback* to choose one.
    // The second also delivers an error text.
    DO2RUR_METHOD_AS(Authenticate, void (ISocialBackend::*)(ILocalPlayerProfile*, BoolCallback*))
    virtual void Authenticate(ILocalPlayerProfile* player, SignInCallback* callback) = 0;
    DO2RUR_METHOD_AS(Authenticate, void (ISocialBackend::*)(ILocalPlayerProfile*, SignInCallback*))
    virtual void LoadFriends(ILocalPlayerProfile* player, BoolCallback* callback) = 0;
    DO2RUR_METHOD(LoadFriends)
    virtual void LoadScores(IGenericLeaderboard* board, BoolCallback* callback) = 0;
    // This overload answers with a success flag and leaves the scores on the board object. The one
    // taking a board id passes the scores themselves to its callback and uses no board object.
    DO2RUR_METHOD_AS(LoadScores, void (ISocialBackend::*)(IGenericLeaderboard*, BoolCallback*))
    virtual void LoadUsers(plat::do2rur::Array<System::String*>* ids, PlayersCallback* callback) = 0;
    DO2RUR_METHOD(LoadUsers)
    virtual void LoadScores(System::String* boardId, ScoresCallback* callback) = 0;
    DO2RUR_METHOD_AS(LoadScores, void (ISocialBackend::*)(System::String*, ScoresCallback*))
    virtual bool IsBoardLoading(IGenericLeaderboard* board) = 0;
    DO2RUR_METHOD(IsBoardLoading)
    virtual AchievementProgress* NewAchievement() = 0;
    // Returns the concrete class, unlike NewLeaderboard, so callers reach all its members without
    // a cast.
    DO2RUR_METHOD(NewAchievement)
    DO2RUR_END
};

// Declared early because the platform keeps an array of pointers to these wrappers, while the
// class itself comes after the platform.
class GcLeaderboard;

// The platform: no fields of its own; its state is static and shared.
class GameCenterPlatform : public System::Object, public ISocialBackend
{
    DO2RUR_CLASS(GameCenterPlatform, System::Object)
public:
    // The conversion from LocalPlayerProfile* to the interface can adjust the address, so
    // LocalPlayerProfile has to be fully defined before this class; a forward declaration would
    // not compile here.
    ILocalPlayerProfile* get_LocalPlayer() override { return GetLocalPlayer(); }
    DO2RUR_METHOD(get_LocalPlayer)
    void Authenticate(ILocalPlayerProfile* player, BoolCallback* callback) override;
    DO2RUR_METHOD_AS(Authenticate, void (GameCenterPlatform::*)(ILocalPlayerProfile*, BoolCallback*))
    void Authenticate(ILocalPlayerProfile* player, SignInCallback* callback) override;
    DO2RUR_METHOD_AS(Authenticate, void (GameCenterPlatform::*)(ILocalPlayerProfile*, SignInCallback*))
    void LoadFriends(ILocalPlayerProfile* player, BoolCallback* callback) override;
    DO2RUR_METHOD(LoadFriends)
    void LoadAchievementDescriptions(DescriptionsCallback* callback) override;
    DO2RUR_METHOD(LoadAchievementDescriptions)
    void ReportProgress(System::String* id, double percent, BoolCallback* callback) override;
    DO2RUR_METHOD(ReportProgress)
    void LoadAchievements(AchievementsCallback* callback) override;
    DO2RUR_METHOD(LoadAchievements)
    void ReportScore(std::int64_t value, System::String* boardId, BoolCallback* callback) override;
    DO2RUR_METHOD(ReportScore)
    void LoadScores(System::String* boardId, ScoresCallback* callback) override;
    DO2RUR_METHOD_AS(LoadScores, void (GameCenterPlatform::*)(System::String*, ScoresCallback*))
    void LoadScores(IGenericLeaderboard* board, BoolCallback* callback) override;
    DO2RUR_METHOD_AS(LoadScores, void (GameCenterPlatform::*)(IGenericLeaderboard*, BoolCallback*))
    bool IsBoardLoading(IGenericLeaderboard* board) override;
    DO2RUR_METHOD(IsBoardLoading)
    void ShowAchievementsUI() override;
    DO2RUR_METHOD(ShowAchievementsUI)
    void ShowLeaderboardUI() override;
    DO2RUR_METHOD(ShowLeaderboardUI)
    void LoadUsers(plat::do2rur::Array<System::String*>* ids, PlayersCallback* callback) override;
    DO2RUR_METHOD(LoadUsers)
    IGenericLeaderboard* NewLeaderboard() override;
    DO2RUR_METHOD(NewLeaderboard)
    AchievementProgress* NewAchievement() override;
    DO2RUR_METHOD(NewAchievement)
    static void ResetAllAchievements(BoolCallback* callback);
    DO2RUR_METHOD(ResetAllAchievements)
    static void ShowDefaultAchievementBanner(bool value) { Internal_ShowDefaultAchievementBanner(value); }
    // Goes straight to the engine with no signed-in check. As it is static and not part of
    // ISocialBackend, scripts call it on this class and not through SocialApi.
    DO2RUR_METHOD(ShowDefaultAchievementBanner)
    static void ShowSpecificLeaderboardUI(System::String* boardId, std::int32_t timeScope) { Internal_ShowSpecificLeaderboardUI(boardId, timeScope); }
    DO2RUR_METHOD(ShowSpecificLeaderboardUI)

    // The shared local player, filled in once the engine reports a sign-in.
    static LocalPlayerProfile* GetLocalPlayer();
    DO2RUR_METHOD(GetLocalPlayer)

    // What the engine calls by name.
    static void AuthenticateCallbackWrapper(std::int32_t result, System::String* error);
    // Carries no callback parameter, unlike most of the wrappers below, because
    // Internal_Authenticate takes none. The waiting callback has to be found in s_SignInCallback.
    DO2RUR_METHOD(AuthenticateCallbackWrapper)
    static void ClearFriends(std::int32_t size);
    // Friends arrive in pieces: a size here, then one record per index, possibly a texture per
    // index, and finally the trigger with the script's callback. Users follow the same pattern
    // with their own buffer and methods, so a fix or change in one group usually belongs in the
    // other too.
    DO2RUR_METHOD(ClearFriends)
    static void SetFriends(GcUserProfileData data, std::int32_t index);
    DO2RUR_METHOD(SetFriends)
    static void SetFriendImage(Texture2D* texture, std::int32_t index);
    DO2RUR_METHOD(SetFriendImage)
    static void TriggerFriendsCallbackWrapper(System::Object* callback, std::int32_t result);
    // Takes a result flag because LoadFriends answers with a bool, the friends themselves going
    // onto the local player. TriggerUsersCallbackWrapper has none: its callback type receives the
    // array of profiles.
    DO2RUR_METHOD(TriggerFriendsCallbackWrapper)
    static void ClearUsers(std::int32_t size);
    DO2RUR_METHOD(ClearUsers)
    static void SetUser(GcUserProfileData data, std::int32_t index);
    DO2RUR_METHOD(SetUser)
    static void SetUserImage(Texture2D* texture, std::int32_t index);
    DO2RUR_METHOD(SetUserImage)
    static void SafeSetUserImage(plat::do2rur::Array<PlayerProfile*>** array, Texture2D* texture, std::int32_t index);
    // Receives the address of a buffer pointer, so the friend and user images can share one
    // implementation.
    DO2RUR_METHOD(SafeSetUserImage)
    static void TriggerUsersCallbackWrapper(System::Object* callback);
    DO2RUR_METHOD(TriggerUsersCallbackWrapper)
    static void PopulateLocalUser();
    DO2RUR_METHOD(PopulateLocalUser)
    static void ClearAchievementDescriptions(std::int32_t size);
    DO2RUR_METHOD(ClearAchievementDescriptions)
    static void SetAchievementDescription(GcAchievementDescriptionData data, std::int32_t index);
    DO2RUR_METHOD(SetAchievementDescription)
    static void SetAchievementDescriptionImage(Texture2D* texture, std::int32_t index);
    DO2RUR_METHOD(SetAchievementDescriptionImage)
    static void TriggerAchievementDescriptionCallback(System::Object* callback);
    DO2RUR_METHOD(TriggerAchievementDescriptionCallback)
    static void AchievementCallbackWrapper(System::Object* callback, plat::do2rur::Array<GcAchievementData>* result);
    // Achievements come as one complete array, so they need no static buffer or index calls,
    // unlike the descriptions above.
    DO2RUR_METHOD(AchievementCallbackWrapper)
    static void ProgressCallbackWrapper(System::Object* callback, std::int32_t success);
    // The callback comes back as a plain object, so each wrapper has to turn it into the same type
    // the matching request accepted: a BoolCallback here, a ScoresCallback for
    // ScoreLoaderCallbackWrapper. A mismatch would not be caught at compile time.
    DO2RUR_METHOD(ProgressCallbackWrapper)
    static void ScoreCallbackWrapper(System::Object* callback, std::int32_t success);
    DO2RUR_METHOD(ScoreCallbackWrapper)
    static void ScoreLoaderCallbackWrapper(System::Object* callback, plat::do2rur::Array<GcScoreData>* result);
    DO2RUR_METHOD(ScoreLoaderCallbackWrapper)
    static void LeaderboardCallbackWrapper(System::Object* callback, std::int32_t success);
    // Ends the load of a leaderboard object and carries only a flag, because the scores, title and
    // range go to the GcLeaderboard wrapper. ScoreLoaderCallbackWrapper answers the load by board
    // id and brings the records along.
    DO2RUR_METHOD(LeaderboardCallbackWrapper)
    static void TriggerResetAchievementCallback(std::int32_t result);
    DO2RUR_METHOD(TriggerResetAchievementCallback)

    // The engine's side.
    static void Internal_Authenticate();
    // These queries take no player argument: they answer for whoever is the engine's current local
    // user. Together they supply the signed-in flag, alias, id, underage flag and image, the same
    // values LocalPlayerProfile and its base have setters for.
    static bool Internal_Authenticated();
    static System::String* Internal_UserName();
    static System::String* Internal_UserID();
    static bool Internal_Underage();
    static Texture2D* Internal_UserImage();
    static void Internal_LoadFriends(System::Object* callback);
    static void Internal_LoadUsers(plat::do2rur::Array<System::String*>* userIds, System::Object* callback);
    static void Internal_LoadAchievementDescriptions(System::Object* callback);
    static void Internal_LoadAchievements(System::Object* callback);
    static void Internal_ReportProgress(System::String* id, double progress, System::Object* callback);
    // Takes no callback, so the script's one waits in s_ResetCallback until
    // TriggerResetAchievementCallback is called.
    static void Internal_ResetAllAchievements();
    static void Internal_ShowDefaultAchievementBanner(bool value);
    static void Internal_ShowAchievementsUI();
    static void Internal_ReportScore(std::int64_t score, System::String* boardId, System::Object* callback);
    // The load by board id alone, with no range, scope or filter. The query with those settings is
    // the member of the same name on GcLeaderboard.
    static void Internal_LoadScores(System::String* boardId, System::Object* callback);
    static void Internal_ShowLeaderboardUI();
    static void Internal_ShowSpecificLeaderboardUI(System::String* boardId, std::int32_t timeScope);

    // Logs M4 and answers false when the local player is not signed in.
    static bool RequireSignedIn();
    // Back to the state before the first use (for tests and a new engine start).
    static void ResetStaticState();

    // A single slot shared by the whole program, so it can hold only one waiting sign-in callback.
    // One-argument callbacks can share it by way of SignInAdapter.
    static SignInCallback* s_SignInCallback;
    // One buffer for each kind of list, not one per request. Two overlapping loads of the same
    // kind therefore write to the same buffer, and an index is only meaningful for the size given
    // by the latest clear.
    static plat::do2rur::Array<AchievementInfo*>* s_DescriptionBuffer;
    static plat::do2rur::Array<PlayerProfile*>* s_FriendBuffer;
    static plat::do2rur::Array<PlayerProfile*>* s_UserBuffer;
    // Like the sign-in slot, holds one callback for the platform, not one for each request.
    static BoolCallback* s_ResetCallback;
    // Scripts can keep this pointer across sign-ins, so refreshing the player means updating this
    // object; putting a new one here would leave them holding stale data.
    static LocalPlayerProfile* s_LocalPlayer;
    // Every wrapper a board score load made, oldest first, the first s_BoardWrapperCount used;
    // it grows by doubling and never shrinks.
    static plat::do2rur::Array<GcLeaderboard*>* s_BoardWrappers;
    // The number of wrappers in use, while the array's length is its capacity. Loops must stop at
    // this count: when a full array of 4 doubles to 8 for a fifth wrapper, the count is 5 and the
    // last three slots hold none.
    static std::int32_t s_BoardWrapperCount;
    DO2RUR_END
};

// Passes only the success flag of a two-argument sign-in answer on.
class SignInAdapter : public System::Object
{
    // Needed because the sign-in slot takes only two-argument callbacks, while
    // LocalPlayerProfile::Authenticate and one overload of the platform's Authenticate accept a
    // bool callback. The error text is dropped, so callers who need it must use the two-argument
    // overload.
    DO2RUR_CLASS(SignInAdapter, System::Object)
public:
    // Stores the callback unchecked, so a null one is kept as null until Answer runs.
    void Ctor(BoolCallback* callback) { m_Callback = callback; }
    DO2RUR_METHOD(Ctor)
    void Answer(bool success, System::String* error);
    DO2RUR_METHOD(Answer)
    DO2RUR_FIELD(Private, BoolCallback*, m_Callback)
    DO2RUR_END
};

// Ties one GenericLeaderboard to the engine's native query of one load; its first field is the
// engine's handle. Kept alive by the platform's wrapper list while the query can answer.
class GcLeaderboard : public System::Object
{
    // m_NativeBoard must stay the first field, since the engine looks for its handle there; put
    // new fields after m_GenericLeaderboard. The handle is marked NotSerialized because a native
    // pointer means nothing once saved and loaded again.
    DO2RUR_CLASS(GcLeaderboard, System::Object)
public:
    void Ctor(GenericLeaderboard* board);
    DO2RUR_METHOD(Ctor)
    bool Wraps(IGenericLeaderboard* board);
    // Wrappers are made per load, not per board. A board loaded twice can appear twice in the
    // platform's list, so a search by board may match more than one wrapper.
    DO2RUR_METHOD(Wraps)
    bool Loading();
    DO2RUR_METHOD(Loading)
    void Dispose();
    DO2RUR_METHOD(Dispose)
    void Finalize() override;
    void Internal_LoadScores(System::String* boardId, std::int32_t from, std::int32_t count, plat::do2rur::Array<System::String*>* filter,
        std::int32_t playerScope, std::int32_t timeScope, System::Object* callback);

    // What the engine calls on the object.
    void SetScores(plat::do2rur::Array<GcScoreData>* scores);
    // Receives raw records, while GenericLeaderboard::SetScores takes finished ScoreEntry objects;
    // the conversion through ToEntry belongs between the two.
    DO2RUR_METHOD(SetScores)
    void SetLocalScore(GcScoreData score);
    DO2RUR_METHOD(SetLocalScore)
    // The engine passes the boxed unsigned 32-bit count.
    void SetMaxRange(System::Object* maxRange);
    DO2RUR_METHOD(SetMaxRange)
    void SetTitle(System::String* title);
    DO2RUR_METHOD(SetTitle)

    DO2RUR_FIELD(Private | NotSerialized, System::IntPtr, m_NativeBoard)
    DO2RUR_FIELD(Public, GenericLeaderboard*, m_GenericLeaderboard)
    DO2RUR_END
};

// Creates the active platform on first use and keeps it for the program's life.
class SocialPlatformHolder : public System::Object
{
    // Code should ask get_Instance for the platform and not read s_Active, which is empty until
    // the first request creates it.
    DO2RUR_CLASS(SocialPlatformHolder, System::Object)
public:
    static ISocialBackend* get_Instance();
    DO2RUR_METHOD(get_Instance)
    static ISocialBackend* SelectPlatform();
    DO2RUR_METHOD(SelectPlatform)
    static ISocialBackend* s_Active;
    DO2RUR_END
};

// The scripts' entry point: each call goes to the active platform.
class SocialApi : public System::Object
{
    // Holds no state of its own. Each forwarder uses the result of get_Active at once without a
    // null test, so get_Instance must always return a platform.
    DO2RUR_CLASS(SocialApi, System::Object)
public:
    static ISocialBackend* get_Active() { return SocialPlatformHolder::get_Instance(); }
    DO2RUR_METHOD(get_Active)
    static ILocalPlayerProfile* get_LocalPlayer() { return get_Active()->get_LocalPlayer(); }
    // Calls that are not part of ISocialBackend, such as ResetAllAchievements or
    // ShowSpecificLeaderboardUI, have no forwarder here and are reached on GameCenterPlatform
    // directly.
    DO2RUR_METHOD(get_LocalPlayer)
    static void ReportProgress(System::String* id, double percent, BoolCallback* callback) { get_Active()->ReportProgress(id, percent, callback); }
    DO2RUR_METHOD(ReportProgress)
    static void LoadAchievementDescriptions(DescriptionsCallback* callback) { get_Active()->LoadAchievementDescriptions(callback); }
    DO2RUR_METHOD(LoadAchievementDescriptions)
    static void LoadAchievements(AchievementsCallback* callback) { get_Active()->LoadAchievements(callback); }
    DO2RUR_METHOD(LoadAchievements)
    static void ReportScore(std::int64_t value, System::String* boardId, BoolCallback* callback) { get_Active()->ReportScore(value, boardId, callback); }
    DO2RUR_METHOD(ReportScore)
    static IGenericLeaderboard* NewLeaderboard() { return get_Active()->NewLeaderboard(); }
    DO2RUR_METHOD(NewLeaderboard)
    static void ShowAchievementsUI() { get_Active()->ShowAchievementsUI(); }
    DO2RUR_METHOD(ShowAchievementsUI)
    static void ShowLeaderboardUI() { get_Active()->ShowLeaderboardUI(); }
    DO2RUR_METHOD(ShowLeaderboardUI)
    DO2RUR_END
};
}

// Registers the assembly (and the core module it builds on).
void RegisterZizavEngineGameCenterModule();
