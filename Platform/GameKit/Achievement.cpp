/*
 * Records reported achievements and answers each report later on the global dispatch queue, with
 * the error a test has set or none. One mutex guards both the error and the record.
 */
#include "Platform/GameKit/Achievement.h"

#include "Platform/Core/DispatchQueue.h"

#include <mutex>

namespace plat::gamekit
{
namespace
{
std::mutex s_GameKitMutex;
std::optional<ui::Error> s_ReportError;
std::vector<Achievement> s_Reported;
}

void Achievement::ReportAchievements(const std::vector<Achievement>& achievements, ReportCompletion completion)
{
    std::optional<ui::Error> error;
    {
        std::lock_guard<std::mutex> lock(s_GameKitMutex);
        error = s_ReportError;
        s_Reported.insert(s_Reported.end(), achievements.begin(), achievements.end());
    }
    // The error was copied under the lock, so setting another one now does not change this answer.
    // The completion runs without the lock and may therefore report again.
    DispatchQueue::Global().Async([completion = std::move(completion), error] {
        if (completion)
            completion(error ? &*error : nullptr);
    });
}

void GameCenterFake::SetReportError(std::optional<ui::Error> error)
{
    std::lock_guard<std::mutex> lock(s_GameKitMutex);
    s_ReportError = std::move(error);
}

std::vector<Achievement> GameCenterFake::Reported()
{
    std::lock_guard<std::mutex> lock(s_GameKitMutex);
    return s_Reported;
}

void GameCenterFake::WaitForCompletions()
{
    DispatchQueue::Global().Sync([] {});
}

void GameCenterFake::Reset()
{
    std::lock_guard<std::mutex> lock(s_GameKitMutex);
    s_ReportError.reset();
    s_Reported.clear();
}
}
