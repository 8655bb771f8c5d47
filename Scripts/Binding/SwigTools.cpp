#include "Scripts/Binding/SwigTools.h"

namespace MlnBinding
{
StringDict SwigTools::ToStringDict(const std::map<std::string, std::string>& dictionary)
{
    StringDict converted;
    for (const auto& [key, value] : dictionary)
        converted.Add(key, value);
    return converted;
}
}
