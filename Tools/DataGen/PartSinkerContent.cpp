/*
 * Builds the inactive prefab for the sinker and stores it in the level loader's prefab table. The
 * object gets a trigger box, a frozen body, a painted picture, a break effect child and its
 * script, then is switched off and filed under EpisodeLevels::kSinker. The new object and its
 * parts are also recorded in the content lists as they are made.
 */
#include "Tools/DataGen/levels/PartSinkerContent.h"

#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/Rigidbody.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/leveldata/LevelLoader.h"
#include "Scripts/Game/parts/PartSinker.h"
#include "Tools/DataGen/parts/CharacterContent.h"
#include "Tools/DataGen/levels/EpisodeLevels.h"
#include "Tools/DataGen/art/SpriteArt.h"

namespace
{
using namespace SpriteArt;

// Three reeds on a mossy foot, drawn over a unit the level stretches upward.
Canvas SinkerPicture()
{
    Canvas c(64, 1.0f);
    Style reed;
    reed.fill = VerticalGradient(Rgb(150, 190, 90), 1.0f, Rgb(80, 120, 50), 0.0f);
    reed.outline = Rgb(40, 70, 30);
    reed.outlineWidth = 0.03f;
    for (float x : {0.3f, 0.5f, 0.7f})
        c.Draw(RoundedRect(x, 0.5f, 0.06f, 0.46f, 0.03f), reed);
    Style foot;
    foot.fill = Flat(Rgb(90, 110, 60));
    foot.outline = Rgb(40, 60, 30);
    foot.outlineWidth = 0.03f;
    // The foot is drawn last so that it covers the lower ends of the reeds.
    c.Draw(RoundedRect(0.5f, 0.08f, 0.4f, 0.06f, 0.03f), foot);
    return c;
}
}

namespace PartSinkerContent
{
// loader.prefabs must already point to an array that reaches index EpisodeLevels::kSinker, since
// the last step writes that slot directly.
void MakeSinkerPrefab(Cobblecart::LevelLoader& loader, Material& spriteLook, GameLevelContent& content)
{
    GameObject& sinker = CreateGameObjectWithComponents(kPrefab, "Transform", nullptr);
    sinker.GetTransform().SetLocalPosition(Vector3f(0, -30, 0));
    // Only the object itself goes into roots, while objects also takes its transform and
    // components one by one.
    content.roots.push_back(&sinker);
    content.objects.push_back(&sinker);
    content.objects.push_back(&sinker.GetTransform());
    // A trigger: the machine passes through it, so the run goes as it would without it.
    BoxCollider* box = static_cast<BoxCollider*>(AddComponent(sinker, TypeOf<BoxCollider>()));
    box->SetIsTrigger(true);
    content.objects.push_back(box);
    // Held in place until it sinks: no gravity, every motion frozen.
    Rigidbody* body = static_cast<Rigidbody*>(AddComponent(sinker, TypeOf<Rigidbody>()));
    body->SetUseGravity(false);
    body->SetConstraints(126);
    content.objects.push_back(body);
    AttachContentPicture(sinker, kPrefab, SinkerPicture(), 64.0f, spriteLook, content);
    CharacterContent::EffectChild(sinker, "BreakEffect", Vector3f(0, 0, -0.2f), content);
    AttachContentScript<Cobblecart::PartSinker>(sinker, MakeContentScript(*Cobblecart::PartSinker::StaticClass(), content), content);
    // Copies of an inactive object start inactive too, so a spawned sinker has to be activated.
    sinker.SetActive(false);
    (*loader.prefabs)[EpisodeLevels::kSinker] = ContentWrap(sinker);
}
}
