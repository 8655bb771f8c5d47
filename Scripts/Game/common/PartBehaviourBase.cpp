#include "Scripts/Game/common/PartBehaviourBase.h"

#include "Scripts/Game/common/ScriptHelpers.h"

#include <algorithm>

namespace Cobblecart
{
namespace
{
char16_t Folded(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

int CompareObjectNames(PartBehaviourBase* a, PartBehaviourBase* b)
{
    System::String* left = a->get_gameObject()->get_name();
    System::String* right = b->get_gameObject()->get_name();
    if (left == nullptr || right == nullptr)
        return (left != nullptr) - (right != nullptr);
    return PartBehaviourBase::CompareNames(left->Chars(), left->get_Length(), right->Chars(), right->get_Length());
}
}

int PartBehaviourBase::CompareNames(const char16_t* a, std::int32_t aLength, const char16_t* b, std::int32_t bLength)
{
    const std::int32_t shorter = std::min(aLength, bLength);
    for (std::int32_t i = 0; i < shorter; ++i)
        if (Folded(a[i]) != Folded(b[i]))
            return Folded(a[i]) < Folded(b[i]) ? -1 : 1;
    if (aLength != bLength)
        return aLength < bLength ? -1 : 1;
    for (std::int32_t i = 0; i < shorter; ++i)
        if (a[i] != b[i])
            // Lower case before upper case.
            return a[i] > b[i] ? -1 : 1;
    return 0;
}

void PartBehaviourBase::Register()
{
    s_All = Append(s_All, s_Count, this);
    Renumber();
}

void PartBehaviourBase::Unregister()
{
    for (std::int32_t i = 0; i < s_Count; ++i)
        if ((*s_All)[i] == this)
        {
            for (std::int32_t j = i + 1; j < s_Count; ++j)
                (*s_All)[j - 1] = (*s_All)[j];
            (*s_All)[--s_Count] = nullptr;
            break;
        }
    Renumber();
}

void PartBehaviourBase::Renumber()
{
    if (s_All == nullptr)
        return;
    // Insertion sort in place: the lists are short, and the comparison calls into the engine.
    for (std::int32_t i = 1; i < s_Count; ++i)
    {
        PartBehaviourBase* moving = (*s_All)[i];
        std::int32_t j = i;
        for (; j > 0 && CompareObjectNames((*s_All)[j - 1], moving) > 0; --j)
            (*s_All)[j] = (*s_All)[j - 1];
        (*s_All)[j] = moving;
    }
    for (std::int32_t i = 0; i < s_Count; ++i)
        (*s_All)[i]->number = i + 1;
}
}
