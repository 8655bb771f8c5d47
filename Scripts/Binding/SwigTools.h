#pragma once

#include "Scripts/Binding/MlnSdkDict.h"

#include <map>
#include <string>

// The binding's conversions of script data into the SDK's native containers, whose native
// pointers the proxies pass to the exports.
namespace MlnBinding
{
class SwigTools
{
public:
    // A new owned map with the entries; the native map orders its keys itself.
    static StringDict ToStringDict(const std::map<std::string, std::string>& dictionary);
};
}
