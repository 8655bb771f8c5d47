#include "mln/binding/Containers.h"

#include <map>
#include <string>

using mln::binding::ElementAt;
using mln::binding::toScriptString;

namespace
{
using TextMap = std::map<std::string, std::string>;
}

extern "C"
{
    void* _Mln_new_StringList()
    {
        return new std::vector<std::string>();
    }

    void _Mln_delete_StringList(void* list)
    {
        delete static_cast<std::vector<std::string>*>(list);
    }

    int _Mln_StringList_size(void* list)
    {
        return mln::binding::SizeOf<std::string>(list);
    }

    char* _Mln_StringList_getitem(void* list, int index)
    {
        const std::string* text = ElementAt<std::string>(list, index);
        return text ? toScriptString(*text) : nullptr;
    }

    void _Mln_StringList_Add(void* list, const char* text)
    {
        if (text == nullptr)
            return mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::ArgumentNull, "null string", nullptr);
        static_cast<std::vector<std::string>*>(list)->push_back(text);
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
        char* key = toScriptString(cell->first);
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
            mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::ArgumentNull, "null string", nullptr);
            return nullptr;
        }
        const TextMap& entries = *static_cast<TextMap*>(map);
        const auto found = entries.find(key);
        if (found == entries.end())
        {
            mln::binding::reportArgumentException(mln::binding::BindingArgumentExceptionKind::ArgumentOutOfRange, nullptr, "key not found");
            return nullptr;
        }
        return toScriptString(found->second);
    }
}
