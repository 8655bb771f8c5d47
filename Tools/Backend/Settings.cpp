#include "Tools/Backend/Settings.h"

namespace backend
{
std::string Settings::SigningKey() const
{
    std::string key = clientSecret;
    if (key.size() < 32)
        key.append(32 - key.size(), '=');
    return key;
}
}
