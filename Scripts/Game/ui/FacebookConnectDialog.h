#pragma once

#include <cstdint>

#include "Scripts/Game/dialogs/Dialog.h"

// The pop-up that connects the game to the social network: its connect button starts the login
// with the GUI switched off and the texture sets released, and the login's answer brings them
// back and shows the main content with the connected texts or the failure content with the
// failure texts. A logout closes it.
namespace Cobblecart
{
struct SocialLoginChangedEvent;
struct SocialLoggedOutEvent;

class FacebookConnectDialog : public Dialog
{
    DO2RUR_CLASS(FacebookConnectDialog, Dialog)
public:
    static constexpr std::int32_t kLineCount = 3;
    static constexpr float kCameraDistance = 2.0f;

    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, labels)
    DO2RUR_FIELD(Public, plat::do2rur::Array<System::String*>*, defaultTexts)
    DO2RUR_FIELD(Public, plat::do2rur::Array<System::String*>*, connectedTexts)
    DO2RUR_FIELD(Public, plat::do2rur::Array<System::String*>*, failedTexts)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, mainContent)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, failureContent)
    DO2RUR_FIELD(Private, std::int32_t, loginRunning)

    void Awake() override;
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)

    void Connect();
    DO2RUR_METHOD(Connect)
    void OnLoginFinished(bool loggedIn);
    void CloseAndRestore();
    DO2RUR_METHOD(CloseAndRestore)
    void CloseOnly();
    DO2RUR_METHOD(CloseOnly)
    bool get_LoginRunning() { return loginRunning != 0; }
    DO2RUR_END

private:
    void WriteLabels(plat::do2rur::Array<System::String*>* lines);
    static void RestoreGuiManager();
    static void OnLoginResult(System::Object* target, const SocialLoginChangedEvent& event);
    static void OnLoggedOut(System::Object* target, const SocialLoggedOutEvent& event);
};
}
