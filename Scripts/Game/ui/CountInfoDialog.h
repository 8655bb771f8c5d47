#pragma once

#include <cstdint>
#include <string>

#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/sprites/MeshSprite.h"

namespace ZizavEngine
{
class TextMesh;
} // namespace ZizavEngine

// A small dialog with a title picture chosen by its mode and the language, a line made of the
// mode's word and two numbers, and a count shown twice. Its opener sets the mode, the numbers
// and the count, then shows it.
namespace Cobblecart
{

class CountInfoDialog : public Dialog
{
    DO2RUR_CLASS(CountInfoDialog, Dialog)
public:
    static constexpr const char* kModeWordA = "Stars";
    static constexpr const char* kModeWordB = "Keys";

    DO2RUR_FIELD(Public, plat::do2rur::Array<LanguageText*>*, titleKeysA)
    DO2RUR_FIELD(Public, plat::do2rur::Array<LanguageText*>*, titleKeysB)
    DO2RUR_FIELD(Public, std::int32_t, mode)
    DO2RUR_FIELD(Public, std::int32_t, valueA)
    DO2RUR_FIELD(Public, std::int32_t, valueB)
    DO2RUR_FIELD(Public, std::int32_t, count)
    DO2RUR_FIELD(Public, MeshSprite*, titleImage)
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, countTextB)
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, countTextA)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::TextMesh*>*, lineTexts)

    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void SetTitle();
    void SetTexts();
    void Show();
    DO2RUR_METHOD(Show)
    void Close() override { Dialog::Close(); }
    DO2RUR_METHOD(Close)
    void Confirm() { RaiseConfirm(); }
    DO2RUR_METHOD(Confirm)
    // Cancelling closes the dialog without its confirm handlers.
    void Cancel() { Dialog::Close(); }
    DO2RUR_METHOD(Cancel)

    std::int32_t get_Mode() { return mode; }
    void set_Mode(std::int32_t value) { mode = value; }
    std::int32_t get_ValueA() { return valueA; }
    void set_ValueA(std::int32_t value) { valueA = value; }
    std::int32_t get_ValueB() { return valueB; }
    void set_ValueB(std::int32_t value) { valueB = value; }
    std::int32_t get_Count() { return count; }
    void set_Count(std::int32_t value) { count = value; }
    static std::string CountText(std::int32_t count);
    static std::string LineText(std::int32_t mode, std::int32_t a, std::int32_t b);
    DO2RUR_END
};
}
