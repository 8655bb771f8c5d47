#pragma once

// The containers of texts that several services' exports take and hand out: vectors of texts and
// maps of text to text. An index outside a vector reports "index" out of range.
extern "C"
{
    void* _Mln_new_StringList();
    void _Mln_delete_StringList(void* list);
    int _Mln_StringList_size(void* list);
    char* _Mln_StringList_getitem(void* list, int index);
    // A null text reports "null string" and adds nothing.
    void _Mln_StringList_Add(void* list, const char* text);
    unsigned int _Mln_StringDict_size(void* map);
    // A cell at the map's first entry, freed by the destroy export.
    void* _Mln_StringDict_create_iterator_begin(void* map);
    // The key under the cell, and the cell moved on; called at most size times.
    char* _Mln_StringDict_get_next_key(void* map, void* iterator);
    void _Mln_StringDict_destroy_iterator(void* map, void* iterator);
    // An absent key reports "key not found" out of range.
    char* _Mln_StringDict_getitem(void* map, const char* key);
}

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
        reportArgumentException(BindingArgumentExceptionKind::ArgumentOutOfRange, nullptr, "index");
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
