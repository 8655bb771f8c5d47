#pragma once

// The vectors of texts that several services' exports take and hand out. An index outside a
// vector reports "index" out of range.
extern "C"
{
    void* _Mln_new_StringList();
    void _Mln_delete_StringList(void* list);
    int _Mln_StringList_size(void* list);
    char* _Mln_StringList_getitem(void* list, int index);
    // A null text reports "null string" and adds nothing.
    void _Mln_StringList_Add(void* list, const char* text);
}

// The ordered maps that scripts and the SDK pass to each other: fourteen exports per map type.
// A null key reports "null string", a null value the type's value-null message, an absent key
// on getitem "key not found" and a present key on Add "key already exists"; a failed call
// changes nothing. Text results are the string callback's copies; record values are returned
// by their address inside the map, valid while the entry lives. An iterator cell, made by
// create_iterator_begin and freed by destroy_iterator, is read at most size times.
#define MLN_DECLARE_DICT(Name, KeyArg, KeyResult, ValueArg, ValueResult) \
    void* _Mln_new_##Name##_0();                                         \
    void* _Mln_new_##Name##_1(void* other);                              \
    unsigned int _Mln_##Name##_size(void* map);                          \
    unsigned int _Mln_##Name##_empty(void* map);                         \
    void _Mln_##Name##_Clear(void* map);                                 \
    ValueResult _Mln_##Name##_getitem(void* map, KeyArg key);            \
    void _Mln_##Name##_setitem(void* map, KeyArg key, ValueArg value);   \
    unsigned int _Mln_##Name##_ContainsKey(void* map, KeyArg key);       \
    void _Mln_##Name##_Add(void* map, KeyArg key, ValueArg value);       \
    unsigned int _Mln_##Name##_Remove(void* map, KeyArg key);            \
    void* _Mln_##Name##_create_iterator_begin(void* map);                \
    KeyResult _Mln_##Name##_get_next_key(void* map, void* iterator);     \
    void _Mln_##Name##_destroy_iterator(void* map, void* iterator);      \
    void _Mln_delete_##Name(void* map);

extern "C"
{
    MLN_DECLARE_DICT(VariantDict, const char*, char*, void*, void*)
    MLN_DECLARE_DICT(StringDict, const char*, char*, const char*, char*)
    MLN_DECLARE_DICT(NetworkProviderDict, int, int, const char*, char*)
    MLN_DECLARE_DICT(AssetsInfoDict, const char*, char*, void*, void*)
    MLN_DECLARE_DICT(ItemsDict, const char*, char*, unsigned int, unsigned int)
    MLN_DECLARE_DICT(MessagingActorPermissionsDict, const char*, char*, int, int)
}

#undef MLN_DECLARE_DICT

#include "mln/binding/BindingRuntime.h"

#include <vector>

namespace mln::binding
{
// The element of the vector behind an export's address; null after an out-of-range report.
template<typename Element>
Element* ElementAt(void* address, int index)
{
    std::vector<Element>& elements = *static_cast<std::vector<Element>*>(address);
    if (index < 0 || static_cast<size_t>(index) >= elements.size())
    {
        ReportArgumentOutOfRange("index");
        return nullptr;
    }
    return &elements[static_cast<size_t>(index)];
}

template<typename Element>
int SizeOf(void* address)
{
    return static_cast<int>(static_cast<std::vector<Element>*>(address)->size());
}
}
