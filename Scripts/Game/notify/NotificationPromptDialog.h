#pragma once

#include "Scripts/Game/dialogs/Dialog.h"

// The dialog that asks the player to allow notifications: accepting turns them on, declining
// off, dismissing leaves the setting as it is; each choice is logged with the place that opened
// the prompt. Every prompt is a fresh copy, destroyed once closed.
namespace Cobblecart
{
class NotificationPromptDialog : public Dialog
{
    DO2RUR_CLASS(NotificationPromptDialog, Dialog)
public:
    // The analytics name of the place that opened the prompt, set in the prefab.
    DO2RUR_FIELD(Public, System::String*, source)

    void Awake() override;
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void OnAccept();
    DO2RUR_METHOD(OnAccept)
    void OnDecline();
    DO2RUR_METHOD(OnDecline)
    void OnDismiss();
    DO2RUR_METHOD(OnDismiss)
    void OnCloseButton() { Close(); }
    DO2RUR_METHOD(OnCloseButton)
    DO2RUR_END

private:
    void LogChoice(const char* eventName);
    static void DestroySelf(System::Object* target, Dialog* dialog);
};
}
