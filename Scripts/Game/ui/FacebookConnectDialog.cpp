/*
 * Walks the dialog through one login attempt. OnEnable puts it in its starting state, Connect
 * hands over to FacebookLogin, and the answer comes back as a SocialLoginChangedEvent through the
 * static OnLoginResult into OnLoginFinished. What Connect switches off or releases must be brought
 * back on each way out, so OnLoginFinished and CloseAndRestore both go through RestoreGuiManager.
 * The listeners live from Awake to OnDestroy, so an event can also reach a dialog that is not
 * showing.
 */
#include "Scripts/Game/dialogs/FacebookConnectDialog.h"

#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/leagues/SocialLogin.h"
#include "Scripts/Game/content/TextureSetManager.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/text/LocalizedText.h"

namespace Cobblecart
{
void FacebookConnectDialog::Awake()
{
    Dialog::Awake();
    // The handlers are static and get the dialog back as their target argument. OnDestroy has to
    // name the same target and handler pairs to take them off again.
    TypedEvent<SocialLoginChangedEvent>::AddListener(this, &FacebookConnectDialog::OnLoginResult);
    TypedEvent<SocialLoggedOutEvent>::AddListener(this, &FacebookConnectDialog::OnLoggedOut);
}

void FacebookConnectDialog::OnDestroy()
{
    TypedEvent<SocialLoginChangedEvent>::RemoveListener(this, &FacebookConnectDialog::OnLoginResult);
    TypedEvent<SocialLoggedOutEvent>::RemoveListener(this, &FacebookConnectDialog::OnLoggedOut);
}

void FacebookConnectDialog::OnEnable()
{
    Dialog::OnEnable();
    if (ZizavEngine::Camera* camera = GuiManager::FindTaggedComponent(); IsAlive(camera))
    {
        ZizavEngine::Transform* view = camera->get_transform();
        // Turning the unit z axis by the camera's rotation gives its view direction, and the
        // dialog goes kCameraDistance, 2 units, along it. Without a live camera it stays where it
        // was.
        const ZizavEngine::Vector3 forward = view->get_rotation() * ZizavEngine::Vector3 {0.0f, 0.0f, 1.0f};
        get_transform()->set_position(view->get_position() + forward * kCameraDistance);
    }
    // This is the one place where the mark is cleared. After an answer, a further Connect in the
    // same showing therefore closes the dialog instead of starting a second login.
    loginRunning = 0;
    if (IsAlive(mainContent))
        mainContent->SetActive(true);
    if (IsAlive(failureContent))
        failureContent->SetActive(false);
    WriteLabels(defaultTexts);
}

void FacebookConnectDialog::Connect()
{
    FacebookLogin* login = GenericSingleton<FacebookLogin>::GetInstance();
    // Without the login component there is nothing to start either: the dialog just closes.
    if (loginRunning != 0 || !FacebookLogin::IsInitialized() || !IsAlive(login))
    {
        Dialog::Close();
        return;
    }
    loginRunning = 1;
    // Switched off before the login starts: an SDK that answers at once (the local one does)
    // then finds them off and turns them back on, instead of leaving the menus dead.
    if (GuiManager* gui = GenericSingleton<GuiManager>::GetStoredInstance(); IsAlive(gui))
        gui->set_enabled(false);
    if (TextureSetManager* sets = TextureSetManager::get_Instance(); IsAlive(sets))
        sets->ReleaseTextures();
    login->Login();
}

void FacebookConnectDialog::OnLoginFinished(bool loggedIn)
{
    // The textures come back after a failure as well as after a success, since Connect released
    // them before the outcome was known.
    if (TextureSetManager* sets = TextureSetManager::get_Instance(); IsAlive(sets))
        sets->RestoreTextures();
    if (IsAlive(mainContent))
        mainContent->SetActive(loggedIn);
    if (IsAlive(failureContent))
        failureContent->SetActive(!loggedIn);
    WriteLabels(loggedIn ? connectedTexts : failedTexts);
    RestoreGuiManager();
}

void FacebookConnectDialog::CloseAndRestore()
{
    RestoreGuiManager();
    Dialog::Close();
}

void FacebookConnectDialog::CloseOnly()
{
    Dialog::Close();
}

void FacebookConnectDialog::WriteLabels(plat::do2rur::Array<System::String*>* lines)
{
    // The shortest bound wins: with five labels only indices 0 to 2 are written, and a null label
    // array ends the loop before its first pass.
    for (std::int32_t i = 0; labels != nullptr && i < labels->Length() && i < kLineCount; ++i)
    {
        auto* mesh = GetComponentOf<ZizavEngine::TextMesh>((*labels)[i]);
        if (mesh == nullptr)
            continue;
        auto* one = plat::do2rur::NewArray<ZizavEngine::TextMesh*>(1);
        (*one)[0] = mesh;
        // A null or too short text array gives null for the remaining labels, and they still go
        // through SetTextAll instead of being skipped.
        System::String* text = lines != nullptr && i < lines->Length() ? (*lines)[i] : nullptr;
        TextMeshHelper::SetTextAll(one, text, true);
    }
}

void FacebookConnectDialog::RestoreGuiManager()
{
    if (!GenericSingleton<GuiManager>::IsInstantiated())
        return;
    if (GuiManager* gui = GenericSingleton<GuiManager>::GetStoredInstance(); IsAlive(gui))
        gui->set_enabled(true);
}

void FacebookConnectDialog::OnLoginResult(System::Object* target, const SocialLoginChangedEvent& event)
{
    // The target arrives as a plain object, so it is cast back, and a dialog that is no longer
    // alive ignores the event.
    auto* dialog = plat::do2rur::As<FacebookConnectDialog>(target);
    if (IsAlive(dialog))
        dialog->OnLoginFinished(event.loggedIn);
}

void FacebookConnectDialog::OnLoggedOut(System::Object* target, const SocialLoggedOutEvent&)
{
    if (auto* dialog = plat::do2rur::As<FacebookConnectDialog>(target); IsAlive(dialog))
        dialog->CloseAndRestore();
}
}
