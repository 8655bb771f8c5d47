#pragma once

#include "Platform/GameKit/Player.h"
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
    // Records the achievements; the completion runs later on the service's queue, with the
    // error set by the test or none.
    static void ReportAchievements(const std::vector<Achievement>& achievements, ReportCompletion completion);
    using LoadCompletion = std::function<void(const std::vector<Achievement>* achievements, const ui::Error* error)>;
    // The local player's achievements the test set, later on the service's queue.
    static void LoadAchievements(LoadCompletion completion);
    // Counts the reset; answers later with the error set by the test or none.
    static void ResetAchievements(ReportCompletion completion);
};

// What an achievement is, as the game's configuration on the service describes it.
struct AchievementDescription
{
    std::string identifier;
    std::string title;
    std::string achievedDescription;
    std::string unachievedDescription;
    bool hidden = false;
    int maximumPoints = 0;

    using LoadCompletion = std::function<void(const std::vector<AchievementDescription>* descriptions, const ui::Error* error)>;
    static void LoadAchievementDescriptions(LoadCompletion completion);
    // The image the test set for this identifier (none and none by default), later.
    void LoadImage(PhotoCompletion completion) const;
};
}
