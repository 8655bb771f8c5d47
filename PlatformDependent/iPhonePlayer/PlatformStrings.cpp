/*
 * Converts text between engine strings and platform strings, fills header dictionaries and hands
 * URLs to the application. Text that is not valid UTF-8 has no platform string, and each user of
 * the conversion settles that in its own way: a header is dropped, a URL becomes null.
 */
#include "PlatformDependent/iPhonePlayer/PlatformStrings.h"

#include "Platform/Core/OpenURL.h"

EngineString NSStringToEngineString(const plat::String& text)
{
    std::string utf8 = plat::StringToUTF8(text);
    // The length goes along with the data, so the copy does not depend on a terminator.
    return EngineString(utf8.data(), utf8.size());
}

plat::StringDictionary* NewHeaderDictionary(size_t capacity)
{
    return new plat::StringDictionary(capacity);
}

void SetHeaderDictionaryValue(plat::StringDictionary* dictionary, const EngineString& name, const EngineString& value)
{
    std::optional<plat::String> key = plat::StringFromUTF8(name.c_str(), name.size());
    std::optional<plat::String> text = plat::StringFromUTF8(value.c_str(), value.size());
    // The platform refuses a null key or value outright; skip the entry instead.
    if (dictionary == nullptr || !key || !text)
        return;
    dictionary->Set(*key, *text);
}

void PlatformOpenURL(const char* url)
{
    // The null test must stay first, as the two checks after it read the text.
    if (url == nullptr || !plat::StringFromUTF8(url) || !plat::IsWellFormedURL(url))
    {
        plat::OpenURL(nullptr);
        return;
    }
    plat::OpenURL(url);
}
