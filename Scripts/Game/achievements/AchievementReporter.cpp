/*
 * Takes progress reports for achievements, keeps the highest value seen per id, and passes each
 * accepted report on to the saved store and to the platform's backend. ReportProgress is the
 * central path, and TryReportProgress puts a threshold test in front of it. The ids and their
 * values live in two parallel arrays that share one count, so an index from IndexOf is valid for
 * both. Scores take a separate route straight to the social API.
 */
#include "Scripts/Game/achievements/AchievementReporter.h"

#include "Scripts/Engine/modules/GameCenterModule.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Scripts/Game/common/KeyedList.h"
#include "Scripts/Game/achievements/AchievementStore.h"
#include "Scripts/Game/achievements/AchievementThresholdTable.h"

#include <cmath>
#include <string>

namespace Cobblecart
{
void AchievementReporter::Awake()
{
    GenericSingleton<AchievementReporter>::SetPersistentInstance(this);
}

// Compares the text and not the object, since two string objects can hold the same id. With a
// count of zero the loop never touches the arrays, so calling this before they exist is fine. The
// id itself must not be null.
std::int32_t AchievementReporter::IndexOf(System::String* id)
{
    const std::string wanted = id->ToUtf8();
    for (std::int32_t i = 0; i < count; ++i)
        if ((*ids)[i]->ToUtf8() == wanted)
            return i;
    return -1;
}

bool AchievementReporter::ReportProgress(System::String* id, double value)
{
    // The null test has to come first because the next one dereferences the id. NaN needs the
    // finite test, as it would pass both range comparisons. 0 and 100 themselves are accepted.
    if (id == nullptr || id->ToUtf8().empty() || !std::isfinite(value) || value < 0.0 || value > 100.0)
        return false;
    std::int32_t index = IndexOf(id);
    if (index == -1)
    {
        if (ids == nullptr || count >= ids->Length())
        {
            // Capacity starts at 8 and then doubles, so the ninth id moves the arrays to 16 slots.
            // Both arrays must grow together to keep their indexes matched.
            const std::int32_t capacity = count < 4 ? 8 : count * 2;
            auto* grownIds = plat::do2rur::NewArray<System::String*>(capacity);
            auto* grownProgress = plat::do2rur::NewArray<double>(capacity);
            for (std::int32_t i = 0; i < count; ++i)
            {
                (*grownIds)[i] = (*ids)[i];
                (*grownProgress)[i] = (*progress)[i];
            }
            ids = grownIds;
            progress = grownProgress;
        }
        index = count++;
        (*ids)[index] = id;
        (*progress)[index] = 0.0;
    }
    // Only the reporter's own value is held at its maximum. The store and the backend below
    // receive the value as reported, so after 60 a report of 40 still reaches the platform.
    if (value > (*progress)[index])
        (*progress)[index] = value;
    RecordInStore(id, value);
    get_Platform()->ReportProgress(id, value);
    return true;
}

bool AchievementReporter::TryReportProgress(System::String* id, double progress, const AchievementCondition& condition)
{
    try
    {
        AchievementThresholdTable* table = GenericSingleton<AchievementThresholdTable>::GetInstance();
        if (table == nullptr)
            plat::do2rur::RaiseNullReference();
        const std::int32_t threshold = table->GetThreshold(id);
        // The condition is checked after the lookup, so an id missing from the table returns false
        // even when the condition is empty. With a known id, an empty condition raises and the
        // handler below rethrows it.
        if (!condition)
            plat::do2rur::RaiseNullReference();
        if (!condition(threshold))
            return false;
        // A progress the reporter refuses is not a report made.
        return ReportProgress(id, progress);
    }
    catch (const plat::do2rur::ManagedException& error)
    {
        // Only an id the table does not hold is answered here; every other error goes on.
        if (error.As<KeyedListMissingKeyException>() == nullptr)
            throw;
        return false;
    }
}

bool AchievementReporter::ReportScore(System::String* board, std::int64_t score, ZizavEngine::Events::ZizavAction<bool>* callback)
{
    // A refused score returns without invoking the callback, so a caller waiting on it must look
    // at the return value.
    if (board == nullptr || board->ToUtf8().empty())
        return false;
    ZizavEngine::SocialPlatforms::GameCenter::SocialApi::ReportScore(score, board, callback);
    return true;
}

void AchievementReporter::SetPlatform(ISocialBackend* backend)
{
    // Does nothing when there is no reporter instance. Passing null clears the field, and the next
    // use then creates the default backend.
    if (AchievementReporter* reporter = GenericSingleton<AchievementReporter>::GetInstance())
        reporter->platform = dynamic_cast<System::Object*>(backend);
}

ISocialBackend* AchievementReporter::get_Platform()
{
    auto* backend = dynamic_cast<ISocialBackend*>(platform);
    if (backend == nullptr)
    {
        auto* services = plat::do2rur::New<GameServicesBackend>();
        platform = services;
        backend = services;
    }
    return backend;
}

void AchievementReporter::RecordInStore(System::String* id, double value)
{
    AchievementStore* store = GenericSingleton<AchievementStore>::GetInstance();
    if (!IsAlive(store))
        return;
    const std::string key = id->ToUtf8();
    const AchievementProgress before = store->GetProgress(key);
    // Progress in the store only rises. An equal value stops here too, so repeating 100 neither
    // writes again nor shows the banner again.
    if (value <= before.percent)
        return;
    const bool complete = value >= 100.0;
    // A defined achievement that completes is announced once, in the run it completes in.
    bool announced = before.isAnnounced;
    if (complete && !announced && store->get_Definitions().count(key) != 0)
        if (AchievementBanner* banner = AchievementBanner::get_Instance(); IsAlive(banner))
        {
            // The flag is set only when a live banner was there to show the id, so the stored
            // entry does not claim an announcement that never appeared.
            banner->Show(id);
            announced = true;
        }
    store->SetProgress(key, value, complete, announced);
}

// Answers from the reporter's arrays and does not consult the store. An id that is null or was
// never reported gives 0.
double AchievementReporter::GetProgress(System::String* id)
{
    if (id == nullptr)
        return 0.0;
    const std::int32_t index = IndexOf(id);
    return index == -1 ? 0.0 : (*progress)[index];
}
}
