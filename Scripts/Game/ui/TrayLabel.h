#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

// The number under a tray slot: the entry's remaining count, kept as its value and as the text
// its hidden text object shows.
namespace Cobblecart
{
class TrayLabel : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(TrayLabel, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Private, std::int32_t, value)
    DO2RUR_FIELD(Private, System::String*, text)

    void SetValue(std::int32_t amount);
    std::int32_t GetValue() { return value; }
    System::String* GetText() { return text; }
    DO2RUR_END
};
}
