/*
 * Attaches the featured part selector script to the flow object, with no settings of its own here.
 */
#include "Tools/DataGen/parts/FeaturedPartContent.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Scripts/Game/race/FeaturedPartSelector.h"
#include "Tools/DataGen/menus/MenuAuthoringHelpers.h"

void AddFeaturedPartSelector(DailyMenuAuthoring& a, GameObject& flow)
{
    AttachMenuScript<Cobblecart::FeaturedPartSelector>(a, flow);
}
