#pragma once

#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Api.h"

// The reward feature's saved values beyond the progress store's own accessors: the second
// currency's change notice, part unlock flags under the part object's name, and the text
// formats of the feature.
namespace ZizavEngine
{
class Object;
}

namespace Cobblecart
{
// Sent when currency A changed by an amount added with notification.
struct CurrencyAChangedEvent
{
    std::int32_t amount;
    std::int32_t balance;
};

// The unlock flag of a part under its object's name, with the label it was unlocked with.
class ObjectNameFlags
{
public:
    static void Set(ZizavEngine::Object* object, const std::string& label);
    static bool IsSet(ZizavEngine::Object* object);
    static bool IsSetByName(const std::string& name);
};

// The format with {0} and {1} replaced.
std::string RewardFormat(const char* format, const std::string& first, const std::string& second = std::string());
}
