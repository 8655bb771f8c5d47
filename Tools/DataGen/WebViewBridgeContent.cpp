/*
 * Puts one object carrying the web view bridge script under the given flow object, at that
 * object's own local origin.
 */
#include "Tools/DataGen/menus/WebViewBridgeContent.h"

#include "Content/Manifest/services/WebPages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Scripts/Game/screens/WebViewBridge.h"
#include "Tools/DataGen/menus/MenuAuthoringHelpers.h"

void AddWebViewBridge(DailyMenuAuthoring& a, GameObject& flow)
{
    AttachMenuScript<Cobblecart::WebViewBridge>(a, a.make(Manifest::WebPages::kBridgeObject, Vector3f(0, 0, 0), &flow));
}
