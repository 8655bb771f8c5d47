/*
 * Derives a record's base name from its path and finds records by key. The name is worked out on
 * the first request and then kept in the record, while a lookup scans the list in order and
 * compares texts by content.
 */
#include "Scripts/Game/leveldata/PathRecordSet.h"

namespace Cobblecart
{
namespace
{
// Two nulls count as equal, so a null key finds the first record whose key is null.
bool SameText(System::String* a, System::String* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    if (a->get_Length() != b->get_Length())
        return false;
    for (std::int32_t i = 0; i < a->get_Length(); ++i)
        if (a->Chars()[i] != b->Chars()[i])
            return false;
    return true;
}
}

System::String* PathRecordB::get_BaseName()
{
    if (baseName != nullptr && baseName->get_Length() > 0)
        return baseName;
    // For "a/b/crate_02" start becomes 4 and end becomes 9, which gives "crate". A null path gives
    // an empty name.
    const char16_t* chars = path != nullptr ? path->Chars() : nullptr;
    const std::int32_t length = path != nullptr ? path->get_Length() : 0;
    std::int32_t start = 0;
    for (std::int32_t i = 0; i < length; ++i)
        if (chars[i] == u'/')
            start = i + 1;
    std::int32_t end = length;
    // Scanning from the end cuts at the last underscore: "big_crate_02" gives "big_crate".
    // Stopping at start ignores underscores in folder names.
    for (std::int32_t i = length - 1; i >= start; --i)
        if (chars[i] == u'_')
        {
            end = i;
            break;
        }
    // A segment without an underscore is its own base name.
    baseName = System::String::NewUtf16(chars != nullptr ? chars + start : u"", end - start);
    return baseName;
}

PathRecordB* PathRecordSet::FindRecord(System::String* key)
{
    if (records == nullptr)
        return nullptr;
    for (std::int32_t i = 0; i < records->Count(); ++i)
        if (PathRecordB* record = (*records)[i]; record != nullptr && SameText(record->key, key))
            return record;
    return nullptr;
}
}
