/*
 * Keeps one persistent popup that any caller reaches through the static Show. Awake registers it
 * before hiding it, so that Show can find it while it is inactive.
 */
#include "Scripts/Game/rewards/RewardPopup.h"

#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"

namespace Cobblecart
{
void RewardPopup::Awake()
{
    GenericSingleton<RewardPopup>::SetPersistentInstance(this);
    // A scene's popup waits hidden until an offer shows it.
    get_gameObject()->SetActive(false);
}

void RewardPopup::Show(std::int32_t style, std::int32_t mode, ZizavEngine::Component* camera, System::String* title, System::String* value)
{
    RewardPopup* popup = GenericSingleton<RewardPopup>::GetInstance();
    if (!IsAlive(popup))
        return;
    popup->style = style;
    popup->mode = mode;
    if (IsAlive(popup->titleText))
        popup->titleText->set_text(title);
    if (IsAlive(popup->valueText))
        popup->valueText->set_text(value);
    if (IsAlive(camera))
    {
        ZizavEngine::Vector3 at = camera->get_transform()->get_position();
        // The offset runs along the world's z axis, whichever way the camera is turned: a camera
        // at z -10 puts the popup at z 0. Without a camera the popup keeps its last position.
        at.z += kCameraDistance;
        popup->get_transform()->set_position(at);
    }
    popup->get_gameObject()->SetActive(true);
}
}
