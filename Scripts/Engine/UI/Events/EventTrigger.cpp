#include "Scripts/Engine/UI/Events/EventTrigger.h"

namespace ZizavEngine::EventSystems
{
EventTrigger::EntryList* EventTrigger::get_triggers()
{
    if (m_Triggers == nullptr)
        m_Triggers = plat::do2rur::New<EntryList>();
    return m_Triggers;
}

void EventTrigger::Dispatch(TriggerEventKind kind, BaseEventInfo* eventInfo)
{
    EntryList* entries = get_triggers();
    const std::int32_t count = entries->Count();
    for (std::int32_t i = 0; i < count; ++i)
    {
        // A callback that removed entries ends the walk with an index error, and an entry a script
        // left empty with the null-reference error; dispatch logs either.
        plat::do2rur::Ref<EventTriggerEntry> entry = (*entries)[i];
        if (entry->eventKind == kind && entry->callback != nullptr)
            entry->callback->Invoke(eventInfo);
    }
}
}
