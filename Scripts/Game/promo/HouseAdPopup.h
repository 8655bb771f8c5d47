#pragma once

#include <cstdint>

#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/common/AtlasQuad.h"
#include "Scripts/Game/dialogs/SimplePopup.h"

namespace plat::do2rur
{
class Iterator;
} // namespace plat::do2rur

// The cloud's full-screen house ad as a pop-up over the menus: its image on a quad fitted to the
// screen with the close button at the image's top-right corner, shown only on screens that allow
// it, its impression and click reported, the screen object it covers hidden while it is up, and
// its showing and closing announced on the game's channel.
namespace ZizavEngine
{
class Camera;
class Component;
}

namespace Cobblecart
{
struct FlowStateChangedEvent;

class HouseAdPopup : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(HouseAdPopup, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, AtlasQuad*, imageRenderer)
    DO2RUR_FIELD(Public, ZizavEngine::Component*, closeButton)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, coveredObject)
    DO2RUR_FIELD(Public, float, shownAt)
    DO2RUR_FIELD(Public, ZizavEngine::Camera*, uiCamera)
    DO2RUR_FIELD(Private, SimplePopup*, popup)
    // A show is on its way (the object stays up for it).
    DO2RUR_FIELD(Private, bool, showPending)

    void Awake();
    DO2RUR_METHOD(Awake)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void ShowImage(bool show);
    void ShowNow();
    static bool CanShowNow();
    void OnLevelFlowChanged();
    void OnClick();
    DO2RUR_METHOD(OnClick)
    void Close();
    DO2RUR_METHOD(Close)
    void Finish();
    // Fits the image to the screen and puts the close button at its corner.
    void Layout();
    // The image's scale for an image of w x h pixels on a screen of W x H pixels.
    static float FitScale(float imageWidth, float imageHeight, float screenWidth, float screenHeight);
    DO2RUR_END

private:
    void OnPopupShown();
    void OnPopupHidden();
    void HideCoveredObject();
    plat::do2rur::Iterator ShowAfterFrame();
    static void OnFlowState(System::Object* target, const FlowStateChangedEvent& event);
};
}
