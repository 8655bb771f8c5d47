#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Game/common/CachedBehaviour.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// The app's version check against a small configuration text of the content service: the
// installed version is current, has an optional update, or must be updated, with a grace period
// (kept in the progress store) before the requirement applies.
namespace Cobblecart
{
class UpdateGate
{
public:
    static constexpr std::int32_t kNotEvaluated = -1;
    static constexpr std::int32_t kCurrent = 0;
    static constexpr std::int32_t kOptional = 1;
    static constexpr std::int32_t kRequiredInGrace = 2;
    static constexpr std::int32_t kRequired = 3;

    static std::int32_t get_State() { return s_State; }
    static void SetState(std::int32_t state) { s_State = state; }
    static const std::string& get_LatestVersion() { return s_Latest; }
    static const std::string& get_RequiredVersion() { return s_Required; }
    static bool get_FlagA() { return s_FlagA; }
    // The configuration's B key, exposed negated.
    static bool get_NotFlagB() { return !s_FlagB; }
    static bool get_Enabled() { return s_Enabled; }
    static std::int32_t get_Grace() { return s_Grace; }
    static const std::string& get_MinOs(std::int32_t platform) { return platform == 0 ? s_MinOs0 : s_MinOs1; }
    static std::int64_t get_Deadline() { return s_Deadline; }

    // a.b.c as a x 10000 + b x 100 + c (a part that does not parse counts 0); any other shape 0.
    static std::int32_t EncodeVersion(const std::string& text);
    // The version of the device's system: what follows the marker, three characters on, with
    // missing parts filled in.
    static std::int32_t OsVersion(const std::string& operatingSystem);
    // Reads the configuration's fields and, when it is enabled, the grace deadline.
    static void Parse(const std::string& text);
    // The state the configuration gives the installed app.
    static std::int32_t Evaluate(const std::string& text);
    // Whole seconds until the deadline, within [0, 2147483647].
    static std::int64_t SecondsLeft();

    // The last configuration error reported, for the developer.
    static const std::string& get_LastError() { return s_LastError; }
    // The time now, in seconds since the epoch; a seam for tests.
    static inline std::int64_t (*s_Now)() = nullptr;

    // A date-time as the store keeps it ("YYYY-MM-DDTHH:MM:SSZ"), and back; false for other text.
    static std::string FormatTime(std::int64_t seconds);
    static bool ParseTime(const std::string& text, std::int64_t& seconds);

private:
    static std::int64_t Now();
    static void ReportError(const std::string& text);
    static inline std::int32_t s_State = 0;
    static inline std::int64_t s_Deadline = 0;
    static inline bool s_DeadlineSet = false;
    static inline bool s_Enabled = false;
    static inline std::string s_Latest;
    static inline std::string s_Required;
    static inline std::int32_t s_Grace = -1;
    static inline std::string s_MinOs0;
    static inline std::string s_MinOs1;
    static inline bool s_FlagA = true;
    static inline bool s_FlagB = true;
    static inline std::string s_LastError;
};

// Fetches the configuration text (30-second time-out) and reports the gate's state to a
// callback; while an update is required within its grace it keeps counting the grace down, and
// goes away when it is over. It also records the player's answer to the date prompt.
class UpdateGateLoader : public CachedBehaviour
{
    DO2RUR_CLASS(UpdateGateLoader, CachedBehaviour)
public:
    using AnswerCallback = ZizavEngine::Events::ZizavAction<bool>;
    using ResultCallback = ZizavEngine::Events::ZizavAction<std::int32_t>;
    static constexpr float kTimeout = 30.0f;
    static constexpr float kCheckInterval = 5.0f;

    DO2RUR_FIELD(Public, std::int32_t, result)
    DO2RUR_FIELD(Public, bool, isLoading)
    DO2RUR_FIELD(Public, bool, isPromptOpen)
    DO2RUR_FIELD(Public, float, nextCheckTime)
    DO2RUR_FIELD(Public, System::String*, configKey)
    DO2RUR_FIELD(Public, AnswerCallback*, answerCallback)
    DO2RUR_FIELD(Public, ResultCallback*, resultCallback)
    DO2RUR_FIELD(Public, bool, timedOut)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Begin(ResultCallback* callback);
    void OnTimeout();
    void Finish();
    void OnLoaded(plat::do2rur::Array<System::String*>* names, plat::do2rur::Array<System::String*>* paths);
    void StoreAnsweredDate(System::String* text);
    void StoreDeclined();
    void Update();
    DO2RUR_METHOD(Update)
    DO2RUR_END

private:
    plat::do2rur::Iterator TimeoutRoutine();
    static void HandleFiles(System::Object* target, plat::do2rur::Array<System::String*>* names, plat::do2rur::Array<System::String*>* paths);
    static void HandleFailure(System::Object* target, plat::do2rur::Array<System::String*>* names, plat::do2rur::Array<System::String*>* moreNames, std::int32_t code, System::String* message);
};
}
