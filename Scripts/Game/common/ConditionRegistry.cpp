/*
 * Keeps a list of set condition ids and tells channels when the verdict computed from those ids
 * changes. SetCondition and Register lead to Refresh, which evaluates the registered channels,
 * stores the new verdicts and then raises the channels whose verdict differs. The channels and
 * remembered lists run in parallel: index i in one belongs to index i in the other, so additions
 * and removals touch both. The tables are created on first write, and lookups before that answer
 * false or -1.
 */
#include "Scripts/Game/common/ConditionRegistry.h"

#include "Scripts/Game/screens/SlotPanel.h"

namespace Cobblecart
{
namespace
{
// The index must lie inside the list. Later entries move down one place, the freed last slot is
// cleared so that it holds no reference, and the version changes so that running enumerators
// notice: [5, 7, 9] without index 0 becomes [7, 9].
template<class T>
void RemoveListEntryAt(System::Collections::Generic::List<T>* list, std::int32_t index)
{
    for (std::int32_t i = index; i + 1 < list->Count(); ++i)
        (*list)[i] = (*list)[i + 1];
    (*list)[list->Count() - 1] = T {};
    --list->_size;
    ++list->_version;
}

bool ContainsId(System::Collections::Generic::List<std::int32_t>* list, std::int32_t id)
{
    if (list == nullptr)
        return false;
    for (std::int32_t i = 0; i < list->Count(); ++i)
        if ((*list)[i] == id)
            return true;
    return false;
}
}

void ConditionRegistry::EnsureTables()
{
    if (setConditions == nullptr)
        setConditions = plat::do2rur::New<System::Collections::Generic::List<std::int32_t>>();
    if (channels == nullptr)
        channels = plat::do2rur::New<System::Collections::Generic::List<ConditionChannel*>>();
    if (remembered == nullptr)
        remembered = plat::do2rur::New<System::Collections::Generic::List<bool>>();
}

std::int32_t ConditionRegistry::IndexOf(ConditionChannel* channel)
{
    if (channels == nullptr || channel == nullptr)
        return -1;
    for (std::int32_t i = 0; i < channels->Count(); ++i)
        if ((*channels)[i] == channel)
            return i;
    return -1;
}

void ConditionRegistry::SetCondition(std::int32_t id, bool value)
{
    EnsureTables();
    // Ignoring a value that is already in force also keeps ids unique in the list, which is why
    // the removal below can stop at the first match.
    if (IsConditionSet(id) == value)
        return;
    if (value)
        setConditions->Add(id);
    else
        for (std::int32_t i = 0; i < setConditions->Count(); ++i)
            if ((*setConditions)[i] == id)
            {
                RemoveListEntryAt(setConditions, i);
                break;
            }
    Refresh();
}

bool ConditionRegistry::IsConditionSet(std::int32_t id)
{
    return ContainsId(setConditions, id);
}

void ConditionRegistry::Register(ConditionChannel* channel, bool state)
{
    if (channel == nullptr)
        return;
    EnsureTables();
    // A known channel keeps its remembered state; the state passed in counts only for a new one.
    if (IndexOf(channel) < 0)
    {
        channels->Add(channel);
        remembered->Add(state);
    }
    Refresh();
}

void ConditionRegistry::Unregister(ConditionChannel* channel)
{
    const std::int32_t index = IndexOf(channel);
    if (index < 0)
        return;
    RemoveListEntryAt(channels, index);
    RemoveListEntryAt(remembered, index);
}

void ConditionRegistry::SetRemembered(ConditionChannel* channel, bool state)
{
    const std::int32_t index = IndexOf(channel);
    if (index >= 0)
        (*remembered)[index] = state;
}

bool ConditionRegistry::GetRemembered(ConditionChannel* channel)
{
    const std::int32_t index = IndexOf(channel);
    return index >= 0 && (*remembered)[index];
}

bool ConditionRegistry::Evaluate(ConditionChannel* channel)
{
    System::Collections::Generic::List<std::int32_t>* anyOf = channel->get_AnyOf();
    System::Collections::Generic::List<std::int32_t>* noneOf = channel->get_NoneOf();
    bool any = false;
    if (anyOf != nullptr)
        for (std::int32_t i = 0; i < anyOf->Count() && !any; ++i)
            any = IsConditionSet((*anyOf)[i]);
    // With no list or an empty one the channel reads false. Example: anyOf {1, 2} and noneOf {3}
    // give true with 2 set, and false with 2 and 3 set.
    if (!any)
        return false;
    if (noneOf != nullptr)
        for (std::int32_t i = 0; i < noneOf->Count(); ++i)
            if (IsConditionSet((*noneOf)[i]))
                return false;
    return true;
}

void ConditionRegistry::Refresh()
{
    if (channels == nullptr)
        return;
    // Computed over the whole table first: a handler may register or unregister channels.
    const std::int32_t count = channels->Count();
    auto* changed = plat::do2rur::NewArray<ConditionChannel*>(count);
    auto* states = plat::do2rur::NewArray<bool>(count);
    std::int32_t changes = 0;
    for (std::int32_t i = 0; i < count; ++i)
    {
        const bool state = Evaluate((*channels)[i]);
        if (state != (*remembered)[i])
        {
            (*changed)[changes] = (*channels)[i];
            (*states)[changes] = state;
            ++changes;
        }
    }
    // Stored before the handlers run, so a nested Refresh started by a handler compares against
    // the new states and does not report the same change twice.
    for (std::int32_t i = 0; i < changes; ++i)
        SetRemembered((*changed)[i], (*states)[i]);
    for (std::int32_t i = 0; i < changes; ++i)
        (*changed)[i]->Raise((*states)[i]);
}
}
