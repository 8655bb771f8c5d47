#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

// Where the game reports achievement progress (100.0 = complete). It keeps the highest
// progress reported per achievement id, keeps it in the achievement store (whose banner
// announces a completion once) and passes every valid report on to the game services.
namespace Cobblecart
{
class AchievementReporter : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(AchievementReporter, ZizavEngine::NuboBehaviour)
public:
    void Awake();
    DO2RUR_METHOD(Awake)

    // False for an empty id or a progress outside 0..100 (nothing is stored).
    bool ReportProgress(System::String* id, double progress);
    // Asks the test with the achievement's threshold and reports only when it answers true.
    template<class Test>
    bool TryReportProgress(System::String* id, std::int32_t threshold, double value, Test&& test)
    {
        return test(threshold) && ReportProgress(id, value);
    }
    // The highest progress reported for the id; 0 for none.
    double GetProgress(System::String* id);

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
