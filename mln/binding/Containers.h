#pragma once

// The vectors that scripts and the SDK pass to each other: twelve exports per list type. An index
// outside the list reports "index" out of range and a negative capacity "capacity"; a null value
// reports "null string" or the element type's null message, a null source list the list type's;
// a range outside the list reports "invalid range"; a failed call changes nothing. getitem gives a record by its address inside the list (valid
// until the list grows, shrinks before it or goes), getitemcopy a new copy the caller deletes.
#define MLN_DECLARE_LIST(Name, ValueArg, ValueResult)                    \
    void* _Mln_new_##Name##_0();                                         \
    void* _Mln_new_##Name##_1(void* other);                              \
    void* _Mln_new_##Name##_2(int capacity);                             \
    void _Mln_delete_##Name(void* list);                                 \
    void _Mln_##Name##_Clear(void* list);                                \
    void _Mln_##Name##_Add(void* list, ValueArg value);                  \
    unsigned int _Mln_##Name##_size(void* list);                         \
    unsigned int _Mln_##Name##_capacity(void* list);                     \
    void _Mln_##Name##_reserve(void* list, unsigned int count);          \
    ValueResult _Mln_##Name##_getitemcopy(void* list, int index);        \
    ValueResult _Mln_##Name##_getitem(void* list, int index);            \
    void _Mln_##Name##_setitem(void* list, int index, ValueArg value);   \
    void _Mln_##Name##_AddRange(void* list, void* values);               \
    void* _Mln_##Name##_GetRange(void* list, int index, int count);      \
    void _Mln_##Name##_Insert(void* list, int index, ValueArg value);    \
    void _Mln_##Name##_InsertRange(void* list, int index, void* values); \
    void _Mln_##Name##_RemoveAt(void* list, int index);                  \
    void _Mln_##Name##_RemoveRange(void* list, int index, int count);    \
    void* _Mln_##Name##_Repeat(ValueArg value, int count);               \
    void _Mln_##Name##_Reverse_0(void* list);                            \
    void _Mln_##Name##_Reverse_1(void* list, int index, int count);      \
    void _Mln_##Name##_SetRange(void* list, int index, void* values);

// The searches of the text and byte lists: an equal element, compared byte for byte; IndexOf and
// LastIndexOf answer -1 when there is none, and 0 after a null text's report.
#define MLN_DECLARE_LIST_SEARCH(Name, ValueArg)                      \
    unsigned int _Mln_##Name##_Contains(void* list, ValueArg value); \
    int _Mln_##Name##_IndexOf(void* list, ValueArg value);           \
    int _Mln_##Name##_LastIndexOf(void* list, ValueArg value);       \
    unsigned int _Mln_##Name##_Remove(void* list, ValueArg value);

extern "C"
{
    MLN_DECLARE_LIST(StringList, const char*, char*)
    MLN_DECLARE_LIST(ByteList, unsigned char, unsigned char)
    MLN_DECLARE_LIST_SEARCH(StringList, const char*)
    MLN_DECLARE_LIST_SEARCH(ByteList, unsigned char)
    MLN_DECLARE_LIST(ConsentItems, void*, void*)
    MLN_DECLARE_LIST(ConsentSections, void*, void*)
    MLN_DECLARE_LIST(PurchasedSubscriptions, void*, void*)
    MLN_DECLARE_LIST(AvailableProducts, void*, void*)
    MLN_DECLARE_LIST(PurchasedConsumables, void*, void*)
    MLN_DECLARE_LIST(PurchasedNonConsumables, void*, void*)
    MLN_DECLARE_LIST(ConsumableItems, void*, void*)
    MLN_DECLARE_LIST(SubscriptionPeriods, void*, void*)
    MLN_DECLARE_LIST(GameLogItems, void*, void*)
    MLN_DECLARE_LIST(LeaderboardScores, void*, void*)
    MLN_DECLARE_LIST(LeaderboardResults, void*, void*)
    MLN_DECLARE_LIST(Messages, void*, void*)
    MLN_DECLARE_LIST(MessagingFetchRequests, void*, void*)
    MLN_DECLARE_LIST(MessagingFetchResponses, void*, void*)
    MLN_DECLARE_LIST(WalletVouchers, void*, void*)
    MLN_DECLARE_LIST(CatalogProducts, void*, void*)
}

#undef MLN_DECLARE_LIST
#undef MLN_DECLARE_LIST_SEARCH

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
    MLN_DECLARE_DICT(OtherPlayerDict, const char*, char*, void*, void*)
    MLN_DECLARE_DICT(ItemsDict, const char*, char*, unsigned int, unsigned int)
    MLN_DECLARE_DICT(MessagingActorPermissionsDict, const char*, char*, int, int)
}

#undef MLN_DECLARE_DICT

#include "mln/binding/BindingRuntime.h"

#include <vector>
