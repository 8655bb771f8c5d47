/*
 * Attaches a colour-sequence script to a badge and fills it from the manifest's key table, so that
 * the badge's colour cycles without end.
 */
#include "Tools/DataGen/menus/BadgePulseContent.h"

#include "Content/Manifest/menus/BadgePulse.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Scripts/Game/scenery/ColorSequencePlayer.h"
#include "Tools/DataGen/menus/MenuAuthoringHelpers.h"

void AddNewBadgePulse(DailyMenuAuthoring& a, GameObject& badge)
{
    Cobblecart::ColorSequencePlayer& pulse = AttachMenuScript<Cobblecart::ColorSequencePlayer>(a, badge);
    pulse.keys = plat::do2rur::New<System::Collections::Generic::List<Cobblecart::ColorKey*>>();
    // Each row must hold five floats: four colour components, then the key's duration.
    for (const float* key : Manifest::BadgePulse::kKeys)
    {
        auto* entry = plat::do2rur::New<Cobblecart::ColorKey>();
        entry->color = ZizavEngine::Color {key[0], key[1], key[2], key[3]};
        entry->duration = key[4];
        pulse.keys->Add(entry);
    }
    pulse.smooth = true;
    pulse.playOnStart = true;
    // Forever.
    pulse.repeatCount = -1;
}
