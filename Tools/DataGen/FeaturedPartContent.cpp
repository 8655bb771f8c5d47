#include "Tools/DataGen/FeaturedPartContent.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Scripts/Game/race/FeaturedPartSelector.h"
#include "Tools/DataGen/MenuAuthoringHelpers.h"

void AddFeaturedPartSelector(DailyMenuAuthoring& a, GameObject& flow)
{
    AttachMenuScript<Cobblecart::FeaturedPartSelector>(a, flow);
}
