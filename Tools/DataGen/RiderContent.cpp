/*
 * Makes a bird prefab and the mounts that refer to it. The first function draws the bird, gives it
 * a fly-away clip and files it among the content's resources under its path. The second finds it
 * again by that path and adds two mounts to a core prefab, each with a list holding the bird. The
 * bird therefore has to be made before the mounts; without it no mount is added.
 */
#include "Tools/DataGen/levels/RiderContent.h"

#include <climits>

#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/parts/Riders.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/Animation/legacy/Animation.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/screens/FlyOffRider.h"
#include "Tools/DataGen/levels/GameLevelContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

namespace
{
using namespace SpriteArt;

// The bird's prefab among the content's resources, once made.
GameObject* FindBird(const GameLevelContent& content)
{
    // The first entry with the path decides. If it is not a game object the cast gives null, which
    // the caller treats like a missing bird.
    for (const auto& [path, object] : content.resources)
        if (path == Manifest::Riders::kBirdPrefab)
            return dynamic_cast<GameObject*>(object);
    return nullptr;
}

// A round little bird facing right: body, head, wing, beak and eye.
Canvas BirdPicture()
{
    // The canvas is 64 pixels over one unit, so the coordinates below are fractions of the
    // picture.
    Canvas c(64, 1.0f);
    Style body;
    body.fill = VerticalGradient(Rgb(236, 120, 90), 0.8f, Rgb(196, 82, 62), 0.2f);
    body.outline = Rgb(110, 46, 36);
    body.outlineWidth = 0.04f;
    // Body and head are joined before drawing, so one outline runs around both and no line divides
    // them. Wing, beak and eye follow because later shapes cover earlier ones.
    c.Draw(Union(Ellipse(0.45f, 0.4f, 0.3f, 0.24f), Disc(0.68f, 0.6f, 0.17f)), body);
    Style wing;
    wing.fill = Flat(Rgb(170, 66, 50));
    c.Draw(Ellipse(0.38f, 0.42f, 0.16f, 0.1f), wing);
    Style beak;
    beak.fill = Flat(Rgb(250, 200, 60));
    c.Draw(Polygon({{0.82f, 0.64f}, {0.97f, 0.58f}, {0.82f, 0.53f}}), beak);
    Style eye;
    eye.fill = Flat(Rgb(30, 24, 20));
    c.Draw(Disc(0.72f, 0.64f, 0.035f), eye);
    return c;
}
}

void MakeRiderBirdContent(Material& spriteLook, GameLevelContent& content)
{
    namespace Riders = Manifest::Riders;
    // Collected apart from the caller's content, because the helpers fill the plain object list
    // and a prefab belongs among the resource objects.
    GameLevelContent made;
    GameObject& bird = MakeContentObject(Riders::kBirdName, nullptr, Vector3f(Riders::kBirdAt[0], Riders::kBirdAt[1], Riders::kBirdAt[2]), made);
    bird.SetLayer(Manifest::Level::kPartLayer);
    // The inner part stays upright when the bird is blown off.
    GameObject& body = MakeContentObject(Riders::RiderInnerName, &bird, Vector3f(0, 0, 0), made);
    body.SetLayer(Manifest::Level::kPartLayer);
    const Canvas picture = BirdPicture();
    // Dividing the pixel width by the bird's size fixes its width in units whatever the
    // resolution. With 64 pixels and a size of 0.5 this gives 128 pixels per unit.
    AttachContentPicture(body, Riders::kBirdName, picture, float(picture.Width()) / Riders::kBirdSize, spriteLook, made);

    AnimationClip* away = CreateObjectOfType<AnimationClip>();
    away->SetName(Riders::kBirdClip);
    away->SetLegacy(true);
    away->SetSampleRate(30.0f);
    away->SetWrapMode(1);
    Vector3Curve path;
    // The curve holds positions, not offsets, so its first key repeats the place where the prefab
    // was put. Otherwise the bird would jump when the clip starts.
    const Vector3f from(Riders::kBirdAt[0], Riders::kBirdAt[1], Riders::kBirdAt[2]);
    const Vector3f to(from.x + Riders::kBirdFlight[0], from.y + Riders::kBirdFlight[1], from.z + Riders::kBirdFlight[2]);
    const KeyframeTpl<Vector3f> keys[] = {KeyframeTpl<Vector3f>(0.0f, from), KeyframeTpl<Vector3f>(Riders::kBirdFlightSeconds, to)};
    path.curve.Assign(keys, keys + 2);
    away->GetPositionCurves().push_back(path);
    Animation* clips = static_cast<Animation*>(AddComponent(bird, TypeOf<Animation>()));
    clips->AddClip(away, away->GetName(), INT32_MIN, INT32_MAX, false);
    clips->SetClip(away);
    // The bird sits still until something starts the clip.
    clips->SetPlayAutomatically(false);
    // The component and the clip were made without the local record, so they are entered by hand.
    // The clip counts as an asset as well.
    made.objects.push_back(clips);
    made.objects.push_back(away);
    made.assets.push_back(away);

    // FindBird looks for exactly this path.
    made.resources.emplace_back(Riders::kBirdPrefab, &bird);
    // The prefab's objects change lists here, from the local plain objects to the caller's
    // resource objects.
    content.resourceObjects.insert(content.resourceObjects.end(), made.objects.begin(), made.objects.end());
    content.assets.insert(content.assets.end(), made.assets.begin(), made.assets.end());
    content.roots.insert(content.roots.end(), made.roots.begin(), made.roots.end());
    content.resources.insert(content.resources.end(), made.resources.begin(), made.resources.end());
}

void AddRiderMount(GameObject& corePrefab, GameLevelContent& content)
{
    namespace Riders = Manifest::Riders;
    GameObject* bird = FindBird(content);
    // The return comes before anything is created, so the core prefab and the content stay
    // unchanged.
    if (bird == nullptr)
        return;
    const float* at = Riders::kMountAt;
    // The mounts are parts of the core prefab and go straight into the caller's content, without
    // the detour that the bird takes.
    GameObject& mount = MakeContentObject(Riders::kRiderMount, &corePrefab, Vector3f(at[0], at[1], at[2]), content);
    mount.SetLayer(Manifest::Level::kPartLayer);
    auto& rider = AttachContentScript<Cobblecart::FlyOffRider>(mount, MakeContentScript(*Cobblecart::FlyOffRider::StaticClass(), content), content);
    // Each mount gets a list of its own, so a change to one leaves the other alone, though both
    // name the same bird prefab.
    rider.riderPrefabs = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::GameObject*>>();
    rider.riderPrefabs->Add(static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(bird)));
    // The timed twin belongs to the sequence; elsewhere it stays an empty holder.
    GameObject& timedMount = MakeContentObject(Riders::kTimedRiderMount, &corePrefab, Vector3f(at[0], at[1], at[2]), content);
    timedMount.SetLayer(Manifest::Level::kPartLayer);
    auto& timed = AttachContentScript<Cobblecart::FlyOffRiderTimed>(timedMount, MakeContentScript(*Cobblecart::FlyOffRiderTimed::StaticClass(), content), content);
    timed.riderPrefabs = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::GameObject*>>();
    timed.riderPrefabs->Add(static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(bird)));
}
