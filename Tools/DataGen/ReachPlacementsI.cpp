#include "Tools/DataGen/ReachPlacementsI.h"

#include "Content/Manifest/Offers.h"
#include "Scripts/Game/ads/AdOffers.h"
#include "Scripts/Game/rewards/OfferHelpers.h"
#include "Scripts/Game/ui/ItemsMenu.h"
#include "Tools/DataGen/MenuAuthoringHelpers.h"

void AddAdBoxPrompt(DailyMenuAuthoring& a, Cobblecart::AdRewardBox& box)
{
    namespace Offers = Manifest::Offers;
    // A template waiting inactive at the scene's root: the box places its copy before the camera.
    GameObject& prompt = a.label(Offers::kAdBoxPrompt, Offers::kNoVideoPromptKey, Vector3f(0, 0, 0), nullptr, Offers::kAdBoxPromptSize, false);
    AttachMenuScript<Cobblecart::TextPrompt>(a, prompt).textKey = System::String::New(Offers::kNoVideoPromptKey);
    AttachMenuScript<Cobblecart::FadePopup>(a, prompt).rise = true;
    prompt.SetActive(false);
    box.promptPrefab = WrapOf<ZizavEngine::GameObject>(prompt);
}
