#include "mln/binding/BindingRuntime.h"
#include "mln/binding/PaymentWrappers.h"

using mln::Payment;
using mln::binding::MakeText;

namespace
{
using TextMap = std::map<std::string, std::string>;

template <typename Element>
std::vector<Element>& vectorOf(void* address)
{
    return *static_cast<std::vector<Element>*>(address);
}

// Null after an out-of-range report.
template <typename Element>
Element* elementAt(void* address, int index)
{
    std::vector<Element>& elements = vectorOf<Element>(address);
    if (index < 0 || static_cast<size_t>(index) >= elements.size())
    {
        mln::binding::ReportArgumentOutOfRange("index");
        return nullptr;
    }
    return &elements[static_cast<size_t>(index)];
}

int sizeOf(size_t size)
{
    return static_cast<int>(size);
}
}

extern "C"
{
void _Mln_delete_CatalogProducts(void* products)
{
    delete static_cast<std::vector<Payment::Product>*>(products);
}

int _Mln_CatalogProducts_size(void* products)
{
    return sizeOf(vectorOf<Payment::Product>(products).size());
}

void* _Mln_CatalogProducts_getitem(void* products, int index)
{
    return elementAt<Payment::Product>(products, index);
}

void _Mln_delete_WalletVouchers(void* vouchers)
{
    delete static_cast<std::vector<Payment::Voucher>*>(vouchers);
}

int _Mln_WalletVouchers_size(void* vouchers)
{
    return sizeOf(vectorOf<Payment::Voucher>(vouchers).size());
}

void* _Mln_WalletVouchers_getitem(void* vouchers, int index)
{
    return elementAt<Payment::Voucher>(vouchers, index);
}

void _Mln_delete_StringList(void* list)
{
    delete static_cast<std::vector<std::string>*>(list);
}

int _Mln_StringList_size(void* list)
{
    return sizeOf(vectorOf<std::string>(list).size());
}

char* _Mln_StringList_getitem(void* list, int index)
{
    const std::string* text = elementAt<std::string>(list, index);
    return text ? MakeText(*text) : nullptr;
}

unsigned int _Mln_StringDict_size(void* map)
{
    return static_cast<unsigned int>(static_cast<TextMap*>(map)->size());
}

void* _Mln_StringDict_create_iterator_begin(void* map)
{
    return new TextMap::const_iterator(static_cast<TextMap*>(map)->cbegin());
}

char* _Mln_StringDict_get_next_key(void*, void* iterator)
{
    auto& cell = *static_cast<TextMap::const_iterator*>(iterator);
    char* key = MakeText(cell->first);
    ++cell;
    return key;
}

void _Mln_StringDict_destroy_iterator(void*, void* iterator)
{
    delete static_cast<TextMap::const_iterator*>(iterator);
}

char* _Mln_StringDict_getitem(void* map, const char* key)
{
    if (key == nullptr)
    {
        mln::binding::ReportArgumentNull("null string");
        return nullptr;
    }
    const TextMap& entries = *static_cast<TextMap*>(map);
    const auto found = entries.find(key);
    if (found == entries.end())
    {
        mln::binding::ReportArgumentOutOfRange("key not found");
        return nullptr;
    }
    return MakeText(found->second);
}
}
