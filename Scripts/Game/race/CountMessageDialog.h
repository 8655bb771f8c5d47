#pragma once

#include <cstdint>

#include "Scripts/Game/dialogs/Dialog.h"

// A small dialog showing a localized message with a number in it, and the number.
namespace ZizavEngine
{
class TextMesh;
}

namespace Cobblecart
{
class CountMessageDialog : public Dialog
{
    DO2RUR_CLASS(CountMessageDialog, Dialog)
public:
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::TextMesh*>*, messageTexts)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::TextMesh*>*, countTexts)
    DO2RUR_FIELD(Public, System::String*, messageKey)

    static constexpr std::int32_t kAsianLineWidth = 8;
    static constexpr std::int32_t kLineWidth = 16;

    void CloseDialog() { Close(); }
    void ShowCount(std::int32_t count);
    DO2RUR_END
};
}
