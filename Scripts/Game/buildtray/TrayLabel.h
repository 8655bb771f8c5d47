#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"

namespace ZizavEngine
{
class TextMesh;
} // namespace ZizavEngine

// The number on a tray slot: the entry's remaining count, kept as its value and shown by the
// text mesh beside it.
namespace Cobblecart
{
class TrayLabel : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(TrayLabel, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Private, std::int32_t, value)
    DO2RUR_FIELD(Private, System::String*, text)
    DO2RUR_FIELD(Private, ZizavEngine::TextMesh*, mesh)

    void SetValue(std::int32_t amount);
    // The text mesh that shows the count from now on.
    void ShowWith(ZizavEngine::TextMesh* shown);
    std::int32_t GetValue() { return value; }
    System::String* GetText() { return text; }
    DO2RUR_END
};
}
