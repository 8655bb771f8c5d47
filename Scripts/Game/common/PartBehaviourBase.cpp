/*
 * Keeps a shared list of parts sorted by their objects' names and gives each part its position,
 * from 1, as its number. Register and Unregister change the list and then renumber it, so one part
 * coming or going can shift the numbers of others.
 */
#include "Scripts/Game/common/PartBehaviourBase.h"

#include <algorithm>

namespace Cobblecart
{
namespace
{
// Folds ASCII A to Z only; other characters compare by code unit.
char16_t Folded(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

}

std::int32_t PartBehaviourBase::NameOrder::Compare(PartBehaviourBase* a, PartBehaviourBase* b)
{
    System::String* left = a->get_gameObject()->get_name();
    System::String* right = b->get_gameObject()->get_name();
    // A null name sorts first: null against a name gives 0 - 1 = -1, and two nulls tie.
    if (left == nullptr || right == nullptr)
        return (left != nullptr) - (right != nullptr);
    return PartBehaviourBase::CompareNames(left->Chars(), left->get_Length(), right->Chars(), right->get_Length());
}

int PartBehaviourBase::CompareNames(const char16_t* a, std::int32_t aLength, const char16_t* b, std::int32_t bLength)
{
    const std::int32_t shorter = std::min(aLength, bLength);
    for (std::int32_t i = 0; i < shorter; ++i)
        if (Folded(a[i]) != Folded(b[i]))
            return Folded(a[i]) < Folded(b[i]) ? -1 : 1;
    // A name that is a prefix of the other comes first, whatever the case: "Arm" before "arm2".
    if (aLength != bLength)
        return aLength < bLength ? -1 : 1;
    // Only names that differ at most in case get here, so "arm" and "Arm" still have a fixed
    // order.
    for (std::int32_t i = 0; i < shorter; ++i)
        if (a[i] != b[i])
            // Lower case before upper case.
            return a[i] > b[i] ? -1 : 1;
    return 0;
}

PartBehaviourBase::List* PartBehaviourBase::GetAll()
{
    if (s_All == nullptr)
        s_All = plat::do2rur::New<List>();
    return s_All;
}

void PartBehaviourBase::Register()
{
    GetAll()->Add(this);
    Renumber();
}

void PartBehaviourBase::Unregister()
{
    List& all = *GetAll();
    for (std::int32_t i = 0; i < all.Count(); ++i)
        if (all[i] == this)
        {
            for (std::int32_t j = i + 1; j < all.Count(); ++j)
                all[j - 1] = all[j];
            // Clearing the vacated slot stops the list from keeping the part alive. This writes
            // the list's own fields, so the version is advanced by hand.
            all._items->Data()[--all._size] = nullptr;
            ++all._version;
            break;
        }
    Renumber();
}

void PartBehaviourBase::Renumber()
{
    List& all = *GetAll();
    NameOrder* order = plat::do2rur::New<NameOrder>();
    // Insertion sort in place: the lists are short, and the comparison calls into the engine.
    for (std::int32_t i = 1; i < all.Count(); ++i)
    {
        PartBehaviourBase* moving = all[i];
        std::int32_t j = i;
        // Strictly greater, so parts with equal names keep their relative order and their numbers
        // do not swap.
        for (; j > 0 && order->Compare(all[j - 1], moving) > 0; --j)
            all[j] = all[j - 1];
        all[j] = moving;
    }
    // After the second of three parts leaves, the third becomes number 2.
    for (std::int32_t i = 0; i < all.Count(); ++i)
        all[i]->number = i + 1;
    ++all._version;
}
}
