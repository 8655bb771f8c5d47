/*
 * Answers threshold queries from a private copy of the configured entries, made and checked on the
 * first query. Bad entries therefore raise their error at that query and not in Awake.
 */
#include "Scripts/Game/achievements/AchievementThresholdTable.h"

#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/Raise.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/KeyedList.h"

namespace Cobblecart
{
void AchievementThresholdTable::Awake()
{
    GenericSingleton<AchievementThresholdTable>::SetPersistentInstance(this);
}

namespace
{
// Searches only the first count slots, which must all be filled, since each id is read without a
// null check.
AchievementThreshold* FindIn(plat::do2rur::Array<AchievementThreshold*>* list, std::int32_t count, const std::string& id)
{
    for (std::int32_t i = 0; i < count; ++i)
        if ((*list)[i]->id->ToUtf8() == id)
            return (*list)[i];
    return nullptr;
}
}

std::int32_t AchievementThresholdTable::GetThreshold(System::String* id)
{
    if (!loaded)
    {
        if (entries == nullptr)
            plat::do2rur::RaiseNullReference();
        auto* copies = plat::do2rur::NewArray<AchievementThreshold*>(entries->Length());
        for (std::int32_t i = 0; i < entries->Length(); ++i)
        {
            AchievementThreshold* entry = (*entries)[i];
            if (entry == nullptr || entry->id == nullptr)
                plat::do2rur::RaiseNullReference();
            // Only the i copies made so far are searched; the slots after them are still empty.
            if (FindIn(copies, i, entry->id->ToUtf8()) != nullptr)
            {
                const std::string message = "An item with the same key has already been added. Key: " + entry->id->ToUtf8();
                plat::do2rur::Throw(plat::do2rur::NewCoreException("System", "ArgumentException", message.c_str()));
            }
            auto* copy = plat::do2rur::New<AchievementThreshold>();
            copy->id = entry->id;
            copy->releaseThreshold = entry->releaseThreshold;
            copy->debugThreshold = entry->debugThreshold;
            (*copies)[i] = copy;
        }
        // Set only after every entry has passed, so a failed first call leaves the table unloaded
        // and the next call checks the entries again.
        lookup = copies;
        loaded = true;
    }
    if (id == nullptr)
        plat::do2rur::RaiseNullReference();
    const std::string key = id->ToUtf8();
    AchievementThreshold* found = FindIn(lookup, lookup->Length(), key);
    if (found == nullptr)
        plat::do2rur::Throw(plat::do2rur::New<KeyedListMissingKeyException>(System::String::New((kNotFoundMessage + key).c_str())));
    const double value = ZizavEngine::Debug::get_isDebugBuild() ? found->debugThreshold : found->releaseThreshold;
    // Out-of-range values saturate rather than being undefined.
    if (!(value > -2147483649.0))
        return value != value ? 0 : INT32_MIN;
    // The cast drops the fraction, so 2147483647.9 still fits as 2147483647 while 2147483648.0
    // does not. The negated test above also catches NaN, which gives 0.
    if (value >= 2147483648.0)
        return INT32_MAX;
    return static_cast<std::int32_t>(value);
}
}
