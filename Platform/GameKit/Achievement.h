#pragma once

#include "Platform/UI/Application.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace plat::gamekit
{
// A game-services achievement of the local player.
struct Achievement
{
    Achievement() = default;
    explicit Achievement(std::string id)
        : identifier(std::move(id)) {}

    std::string identifier;
    double percentComplete = 0.0;
    bool showsCompletionBanner = true;
    bool hidden = false;
    double lastReportedDate = 0.0; // seconds since 1970
    bool IsCompleted() const { return percentComplete >= 100.0; }

    using ReportCompletion = std::function<void(const ui::Error* error)>;
    // Reports the achievements; the completion runs later on a background queue of the
    // service's own (DispatchQueue::Global), with the error set by the test or none.
    static void ReportAchievements(const std::vector<Achievement>& achievements, ReportCompletion completion);
};

// Test control of the game-services fake.
class GameCenterFake
{
public:
    // The error every later report answers with; none: reports succeed.
    static void SetReportError(std::optional<ui::Error> error);
    // Every achievement reported so far, successful or not, in order.
    static std::vector<Achievement> Reported();
    // Waits until every completion given so far has run.
    static void WaitForCompletions();
    static void Reset();
};
}
