/*
 * Shows a text in one shared dialog, made from a resource on first use and kept in s_Notice for
 * later calls. Show makes or reuses it, places it before the interface camera, sets its text and
 * opens it. get_Open hands it out only while it is open.
 */
#include "Scripts/Game/dialogs/Notice.h"

#include "Content/Manifest/menus/Notices.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/HierarchyUtil.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/dialogs/MessageDialog.h"
#include "Scripts/Game/ui/MethodInvocation.h"

#include <string>

namespace Cobblecart
{
namespace Notices = Manifest::Notices;

// Gives null when the resource or its MessageDialog cannot be had, so the caller must test the
// result. A null text is shown as an empty one.
MessageDialog* Notice::Show(const char* text)
{
    if (!IsAlive(s_Notice))
    {
        s_Notice = nullptr;
        auto* prefab = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Resources::Load(System::String::New(Notices::kResource)));
        if (!IsAlive(prefab))
        {
            ZizavEngine::Debug::LogWarning(System::String::New((std::string("Notice not found: ") + Notices::kResource).c_str()));
            return nullptr;
        }
        auto* made = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(prefab));
        if (!IsAlive(made))
            return nullptr;
        made->set_name(System::String::New(Notices::kObject));
        s_Notice = GetComponentOf<MessageDialog>(made);
        if (s_Notice == nullptr)
            return nullptr;
        ZizavEngine::Transform* button = made->get_transform()->Find(System::String::New(Notices::kButton));
        // The method is named by a string, so the compiler will not notice if Close is renamed on
        // the dialog.
        if (CallbackHolder* holder = IsAlive(button) ? GetComponentOf<CallbackHolder>(button->get_gameObject()) : nullptr)
            holder->Invocation = plat::do2rur::New<MethodInvocation>(static_cast<ZizavEngine::Component*>(s_Notice), System::String::New("Close"));
    }
    ZizavEngine::GameObject* object = s_Notice->get_gameObject();
    // In front of the interface camera of the screen that asked, on its layer, so that its button
    // is what the pointer meets there.
    if (ZizavEngine::Camera* camera = GuiManager::FindTaggedComponent())
    {
        // Done on every call, since a reused dialog must follow the camera found now. With a
        // forward of (0, 0, 1) it keeps the camera's x and y and stands kCameraDistance further
        // along z.
        ZizavEngine::Transform* eye = camera->get_transform();
        const ZizavEngine::Vector3 at = eye->get_position();
        const ZizavEngine::Vector3 ahead = eye->get_forward();
        object->get_transform()->set_position(ZizavEngine::Vector3 {at.x + ahead.x * Notices::kCameraDistance, at.y + ahead.y * Notices::kCameraDistance,
            at.z + ahead.z * Notices::kCameraDistance});
        HierarchyUtil::SetLayerRecursive(object, camera->get_gameObject()->get_layer(), true);
    }
    s_Notice->SetText(System::String::New(text != nullptr ? text : ""));
    s_Notice->Open();
    return s_Notice;
}

MessageDialog* Notice::get_Open()
{
    return IsAlive(s_Notice) && s_Notice->get_IsOpen() ? s_Notice : nullptr;
}
}
