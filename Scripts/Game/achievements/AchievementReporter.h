#pragma once

#include <cstdint>
#include <functional>

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/leagues/SocialBackend.h"

namespace ZizavEngine::Events
{
template<class... A>
class ZizavAction;
} // namespace ZizavEngine::Events

// Where the game reports achievement progress (100.0 = complete). It keeps the highest
// progress reported per achievement id, keeps it in the achievement store (whose banner
// announces a completion once) and passes every valid report on to its social backend, the
// one entry to the platform's social services, to which it forwards the backend's other
// operations too.
namespace Cobblecart
{
// Given an achievement's threshold, whether it is earned.
using AchievementCondition = std::function<bool(std::int32_t threshold)>;
// Earned once the count reached the threshold.
inline AchievementCondition AchievementCountCondition(std::int32_t count)
{
    return [count](std::int32_t threshold) { return count >= threshold; };
}

class AchievementReporter : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(AchievementReporter, ZizavEngine::NuboBehaviour)
public:
    void Awake();
    DO2RUR_METHOD(Awake)

    // False for an empty id or a progress outside 0..100 (nothing is stored).
    bool ReportProgress(System::String* id, double progress);
    // Reports only when the condition accepts the achievement's threshold from the threshold
    // table; false (and no report) when the table holds no threshold for the id.
    bool TryReportProgress(System::String* id, double progress, const AchievementCondition& condition);
    // Reports the score on the leaderboard through the platform's social interface; the
    // callback hears whether the platform took it. False (and no report) for a leaderboard
    // without an id.
    bool ReportScore(System::String* board, std::int64_t score, ZizavEngine::Events::ZizavAction<bool>* callback);
    // The highest progress reported for the id; 0 for none.
    double GetProgress(System::String* id);

    // The backend of the reporter there is; the game-services backend until one is set.
    static void SetPlatform(ISocialBackend* backend);
    ISocialBackend* get_Platform();
    bool Operation0() { return get_Platform()->Operation0(); }
    void Operation1() { get_Platform()->Operation1(); }
    void Operation2() { get_Platform()->Operation2(); }
    void Operation3() { get_Platform()->Operation3(); }
    void Operation4() { get_Platform()->Operation4(); }
    void Operation5() { get_Platform()->Operation5(); }
    void Operation6(System::Object* value) { get_Platform()->Operation6(value); }
    void Operation8(std::int32_t a, std::int32_t b, std::int32_t c, System::Object* value) { get_Platform()->Operation8(a, b, c, value); }
    void Operation9() { get_Platform()->Operation9(); }
    void Operation10() { get_Platform()->Operation10(); }
    void Operation11() { get_Platform()->Operation11(); }
    bool Operation12() { return get_Platform()->Operation12(); }
    // The query and the call the level select uses: the sign-in query and its sign-in call,
    // the pair a menu action makes of operations 0 and 1.
    bool GetPlatformFlag() { return Operation0(); }
    void InvokePlatform() { Operation1(); }

    // Held as the object it is, which the collector follows; used through its interface.
    DO2RUR_FIELD(Private, System::Object*, platform)

    DO2RUR_FIELD(Private, plat::do2rur::Array<System::String*>*, ids)
    DO2RUR_FIELD(Private, plat::do2rur::Array<double>*, progress)
    DO2RUR_FIELD(Private, std::int32_t, count)
    DO2RUR_END

private:
    std::int32_t IndexOf(System::String* id);
    // Keeps the progress in the achievement store, and announces a completion.
    void RecordInStore(System::String* id, double value);
};
}
