#pragma once

#include "Scripts/Game/dialogs/Dialog.h"

// A dialog that shows one text in its title and body and holds other input while open; the
// game hears it open and close.
namespace Cobblecart
{
class MessageDialog : public Dialog
{
    DO2RUR_CLASS(MessageDialog, Dialog)
public:
    static constexpr std::int32_t kOpenedCode = 66;
    static constexpr std::int32_t kClosedCode = 67;

    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, titleText)
    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, bodyText)
    // Every text mesh under it shows the text too, its localized labels refreshed.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, textRoot)

    void SetText(System::String* text);
    DO2RUR_METHOD(SetText)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void Open() { Dialog::Open(); }
    DO2RUR_METHOD(Open)
    void Close() override { Dialog::Close(); }
    DO2RUR_METHOD(Close)
    void Confirm() { RaiseConfirm(); }
    DO2RUR_METHOD(Confirm)
    void CloseDialog() { Dialog::Close(); }
    DO2RUR_METHOD(CloseDialog)
    DO2RUR_END
};
}
