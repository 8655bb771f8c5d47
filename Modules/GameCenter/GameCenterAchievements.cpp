// Achievement descriptions, the player's achievements, progress reports through the local
// cache, the reset and the achievements screen.
#include "Modules/GameCenter/GameCenterInternal.h"
#include "Modules/GameCenter/GameCenterScriptClasses.h"

#include "Platform/GameKit/Achievement.h"
#include "Platform/GameKit/GameCenterViewController.h"
#include "Platform/UI/ViewController.h"
#include "Runtime/Misc/Format.h"
#include "Runtime/Scripting/ScriptingApi.h"

#include <atomic>
#include <cmath>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>

namespace GameCenter
{
using namespace detail;

namespace
{
using plat::gamekit::Achievement;
using plat::gamekit::AchievementDescription;

// Identifier to achievement; absent until the first successful load or report. The kit's
// completions and the internal calls both touch it, so it is locked.
std::mutex s_CacheMutex;
// Absent and empty differ: without a cache ReportProgress first loads the kit's achievements,
// while with an empty one it reports at once.
std::optional<std::map<std::string, Achievement>> AchievementCache;
// Copied into each achievement as it is reported, so a change touches later reports only. Atomic,
// since the script sets it while a report may be going out from a completion of the kit.
std::atomic<bool> ShowCompletionBannerFlag {false};
// Images answered so far, failed ones included; goes back to 0 when the last one is in.
std::atomic<int32_t> s_DescriptionImageCounter {0};

// Presents the achievements screen and is its delegate. It must live until the kit says that the
// screen has finished, which is why s_AchievementScreen owns it and not the function that shows
// it.
class AchievementWrapper : public plat::gamekit::GameCenterControllerDelegate
{
public:
    void Show();
    void GameCenterViewControllerDidFinish(plat::gamekit::GameCenterViewController* controller) override;

private:
    std::shared_ptr<plat::gamekit::GameCenterViewController> m_AchievementsView;
};
// Null until the first request and again after a screen has finished.
std::unique_ptr<AchievementWrapper> s_AchievementScreen;

void AchievementWrapper::Show()
{
    m_AchievementsView = std::make_shared<plat::gamekit::GameCenterViewController>();
    m_AchievementsView->gameCenterDelegate = this;
    m_AchievementsView->viewState = 1;
    if (plat::ui::ViewController* root = RootViewController())
        root->PresentViewController(m_AchievementsView);
    SetFocus(false);
}

// Runs on the object that it gives up: ownership moves to a local, so the object lives until the
// method returns, while the global is already empty. Resetting the global here would destroy the
// object in the middle of its own method.
void AchievementWrapper::GameCenterViewControllerDidFinish(plat::gamekit::GameCenterViewController*)
{
    // The screen object goes with the screen; the next request makes a new one.
    std::unique_ptr<AchievementWrapper> self = std::move(s_AchievementScreen);
    if (plat::ui::ViewController* root = RootViewController())
        root->DismissViewController();
    SetFocus(true);
}

using ProgressCallback = std::function<void(bool success)>;

// Reports only a progress that raises the cached one. With 40 cached, 60 is stored and sent, while
// 40 or 30 sends nothing and answers false; once 100 is cached, nothing more goes out. An
// identifier that the cache does not know is sent whatever its progress.
void ReportProgressWithCache(double progress, const std::string& identifier, const ProgressCallback& userCallback)
{
    // Not a progress: a cached one would block every later report of the achievement.
    if (std::isnan(progress))
    {
        userCallback(false);
        return;
    }
    // A copy, so that it can be sent after the lock is gone; empty means that there is nothing to
    // report.
    std::optional<Achievement> report;
    {
        std::lock_guard<std::mutex> lock(s_CacheMutex);
        // The caller looked at the cache under an earlier lock, and a reset may have come in
        // between.
        if (!AchievementCache)
            AchievementCache.emplace();
        auto found = AchievementCache->find(identifier);
        if (found != AchievementCache->end())
        {
            Achievement& cached = found->second;
            if (cached.percentComplete < 100.0 && progress > cached.percentComplete)
            {
                cached.showsCompletionBanner = ShowCompletionBannerFlag;
                cached.percentComplete = progress;
                report = cached;
            }
        }
        else
        {
            Achievement created(identifier);
            created.percentComplete = progress;
            created.showsCompletionBanner = ShowCompletionBannerFlag;
            (*AchievementCache)[created.identifier] = created;
            report = created;
        }
    }
    // The lock is released by here. The mutex is not recursive, so a callback or completion that
    // ran at once and touched the cache would otherwise hang.
    if (!report)
    {
        userCallback(false);
        return;
    }
    Achievement::ReportAchievements({*report}, [userCallback](const plat::ui::Error* error) { userCallback(error == nullptr); });
}
}

// The script learns the count first, then gets each description and image by index at once. Its
// callback is queued last, when every image has been answered.
void LoadAchievementDescriptions(ScriptingObjectPtr callback)
{
    if (!HasGameKitClass(kGKAchievementDescription))
        return;
    // The completions come later, and the collector knows nothing of a bare object pointer kept in
    // a lambda.
    ScriptingGCHandle handle = HoldCallback(callback);
    AchievementDescription::LoadAchievementDescriptions(
        [handle](const std::vector<AchievementDescription>* descriptions, const plat::ui::Error* error) {
            if (error != nullptr || descriptions == nullptr)
            {
                Log(Format("Failed to load achievement descriptions %s\n", DescriptionOf(error).value_or("(null)").c_str()).c_str());
                // Both calls go through the queue, which delivers the oldest first and one per
                // frame, so the list is cleared before the callback runs.
                QueueGameCenterCallback("ClearAchievementDescriptions", 0);
                QueueGameCenterCallback("TriggerAchievementDescriptionCallback", handle);
                return;
            }
            const int32_t count = int32_t(descriptions->size());
            {
                ThreadAttachScope attach;
                ScriptCallArguments clear;
                clear.AddInt(count);
                InvokeGameCenterPlatformMethod("ClearAchievementDescriptions", clear);
            }
            // Without descriptions no image completion would ever queue the callback.
            if (count == 0)
            {
                QueueGameCenterCallback("TriggerAchievementDescriptionCallback", handle);
                return;
            }
            for (int32_t i = 0; i < count; ++i)
            {
                const AchievementDescription& description = (*descriptions)[size_t(i)];
                {
                    ThreadAttachScope attach;
                    GcAchievementDescriptionData record {StringOrNull(description.identifier), StringOrNull(description.title), nullptr,
                        StringOrNull(description.achievedDescription), StringOrNull(description.unachievedDescription),
                        description.hidden ? 1 : 0, description.maximumPoints};
                    ScriptCallArguments arguments;
                    arguments.AddStruct(&record);
                    arguments.AddInt(i);
                    InvokeGameCenterPlatformMethod("SetAchievementDescription", arguments);
                }
                // Index and count are captured by value, as the loop may be long over when an
                // image arrives.
                description.LoadImage([handle, i, count](const plat::gamekit::Photo* image, const plat::ui::Error* imageError) {
                    // A failed image counts too, or it would hold the callback back for good. With
                    // 3 descriptions the third answer queues it, in whatever order they come.
                    s_DescriptionImageCounter.fetch_add(1);
                    if (imageError == nullptr)
                    {
                        ThreadAttachScope attach;
                        ScriptCallArguments arguments;
                        arguments.AddObject(TextureFromPlayerPhoto(image));
                        arguments.AddInt(i);
                        InvokeGameCenterPlatformMethod("SetAchievementDescriptionImage", arguments);
                    }
                    if (s_DescriptionImageCounter == count)
                    {
                        s_DescriptionImageCounter = 0;
                        QueueGameCenterCallback("TriggerAchievementDescriptionCallback", handle);
                    }
                });
            }
        });
}

// Replaces the cache with the kit's list and hands the script an array of it. On an error the
// cache stays as it was, and the callback still runs, with an array of no elements.
void LoadAchievements(ScriptingObjectPtr callback)
{
    if (!HasGameKitClass(kGKAchievement))
        return;
    ScriptingGCHandle handle = HoldCallback(callback);
    // The lambda is mutable because it clears its captured handle at the end.
    Achievement::LoadAchievements([handle](const std::vector<Achievement>* achievements, const plat::ui::Error* error) mutable {
        ThreadAttachScope attach;
        ScriptingClassPtr element = GetGameCenterScriptClasses().gcAchievementData;
        const size_t count = error == nullptr && achievements != nullptr ? achievements->size() : 0;
        ScriptingArrayPtr array = element != nullptr ? scripting_array_new(element, sizeof(GcAchievementData), count) : nullptr;
        if (error != nullptr || achievements == nullptr)
            Log(Format("Failed to load achievements %s\n", DescriptionOf(error).value_or("(null)").c_str()).c_str());
        else
        {
            std::lock_guard<std::mutex> lock(s_CacheMutex);
            // On a cache that exists, emplace destroys the old map and starts an empty one, so no
            // old entry survives.
            AchievementCache.emplace();
            for (size_t i = 0; i < count; ++i)
            {
                const Achievement& achievement = (*achievements)[i];
                Log(Format("Nr %d: %s - %d - %s\n", int(i), achievement.identifier.c_str(), achievement.IsCompleted() ? 1 : 0,
                    DateDescription(achievement.lastReportedDate).c_str())
                        .c_str());
                (*AchievementCache)[achievement.identifier] = achievement;
                // Without the script class there is no array to fill, but the loop goes on for the
                // cache.
                if (array == nullptr)
                    continue;
                auto* record = static_cast<GcAchievementData*>(scripting_array_element_ptr(array, sizeof(GcAchievementData), i));
                *record = {StringOrNull(achievement.identifier), achievement.percentComplete, achievement.IsCompleted() ? 1 : 0,
                    achievement.hidden ? 1 : 0, int32_t(achievement.lastReportedDate)};
            }
        }
        ScriptCallArguments arguments;
        arguments.AddObject(handle.Resolve());
        arguments.AddArray(array);
        InvokeGameCenterPlatformMethod("AchievementCallbackWrapper", arguments);
        // No queue entry takes the handle over on this path, so it is released here, after the
        // call that needed the object.
        handle.ReleaseAndClear();
    });
}

// The first report loads the kit's achievements, so that it is compared with the real progress: if
// the kit has 80, a report of 50 answers false. If that load fails, the cache stays absent and the
// next report tries again.
void ReportProgress(const std::string& identifier, double progress, ScriptingObjectPtr callback)
{
    if (!HasGameKitClass(kGKAchievement))
        return;
    ScriptingGCHandle handle = HoldCallback(callback);
    // Each path below ends in one call of this, so the handle is queued once.
    ProgressCallback userCallback = [handle](bool success) { QueueGameCenterCallback("ProgressCallbackWrapper", handle, success ? 1 : 0); };
    bool cached = false;
    {
        // Held only for the look, since ReportProgressWithCache takes the same lock.
        std::lock_guard<std::mutex> lock(s_CacheMutex);
        cached = AchievementCache.has_value();
    }
    if (cached)
    {
        ReportProgressWithCache(progress, identifier, userCallback);
        return;
    }
    Achievement::LoadAchievements(
        [progress, identifier, userCallback](const std::vector<Achievement>* achievements, const plat::ui::Error* error) {
            if (error != nullptr || achievements == nullptr)
            {
                userCallback(false);
                return;
            }
            {
                std::lock_guard<std::mutex> lock(s_CacheMutex);
                // Looked at again, because another load or report may have made the cache while
                // this load ran; filling it anew would lose progress recorded since.
                if (!AchievementCache)
                {
                    AchievementCache.emplace();
                    for (const Achievement& achievement : *achievements)
                        (*AchievementCache)[achievement.identifier] = achievement;
                }
            }
            ReportProgressWithCache(progress, identifier, userCallback);
        });
}

void ResetAllAchievements()
{
    if (!HasGameKitClass(kGKAchievement))
        return;
    Achievement::ResetAchievements(
        [](const plat::ui::Error* error) { QueueGameCenterCallback("TriggerResetAchievementCallback", error == nullptr ? 1 : 0); });
}

void SetShowCompletionBanner(bool show)
{
    ShowCompletionBannerFlag = show;
}

void ShowAchievementsUI()
{
    if (!HasGameKitClass(kGKGameCenterViewController))
        return;
    if (s_AchievementScreen == nullptr)
        s_AchievementScreen = std::make_unique<AchievementWrapper>();
    s_AchievementScreen->Show();
}

namespace detail
{
// The cache becomes absent and not just empty, so the next report loads the kit's achievements
// again.
void ResetAchievementState()
{
    std::lock_guard<std::mutex> lock(s_CacheMutex);
    AchievementCache.reset();
    ShowCompletionBannerFlag = false;
    s_DescriptionImageCounter = 0;
    s_AchievementScreen.reset();
}
}
}
