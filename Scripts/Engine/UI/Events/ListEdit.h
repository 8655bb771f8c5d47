/*
 * Shifts elements one slot at a time inside the runtime's own list, so the others keep their
 * order.
 */
#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"

// Removal and insertion in the middle of a script list, which the runtime's list lacks.
namespace ZizavEngine::EventSystems
{
template<class T>
void ListRemoveAt(System::Collections::Generic::List<T>* list, std::int32_t index)
{
    for (std::int32_t j = index + 1; j < list->Count(); ++j)
        (*list)[j - 1] = (*list)[j];
    (*list)[list->Count() - 1] = T {};
    // The emptied last slot was cleared first, so the list keeps no stale reference beyond its new
    // size.
    --list->_size;
    ++list->_version;
}

template<class T>
void ListInsert(System::Collections::Generic::List<T>* list, std::int32_t index, T value)
{
    // Adding makes room at the end: x at 1 in [a, b, c] gives [a, b, c, x], then [a, b, b, c],
    // then [a, x, b, c].
    list->Add(value);
    for (std::int32_t j = list->Count() - 1; j > index; --j)
        (*list)[j] = (*list)[j - 1];
    (*list)[index] = value;
}

template<class T>
std::int32_t ListIndexOf(System::Collections::Generic::List<T>* list, T value)
{
    for (std::int32_t i = 0; i < list->Count(); ++i)
        if ((*list)[i] == value)
            return i;
    return -1;
}
}
