#include "Tools/DataGen/LevelAnnouncerContent.h"

#include "Content/Manifest/Level.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Vector3f.h"
#include "Scripts/Game/level/LevelHelpers.h"
#include "Tools/DataGen/GameLevelContent.h"

void AddFlowStateAnnouncer(GameLevelContent& content)
{
    GameObject& announcer = MakeContentObject(Manifest::Level::kFlowAnnouncerObject, nullptr, Vector3f(0, 0, 0), content);
    AttachContentScript<Cobblecart::FlowStateAnnouncer>(announcer, MakeContentScript(*Cobblecart::FlowStateAnnouncer::StaticClass(), content), content);
}
