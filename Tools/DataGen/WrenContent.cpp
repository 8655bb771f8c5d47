/*
 * Draws the wren's small pictures and assembles three prefabs, the wren, its launcher and its
 * indicator, then connects them to a level loader. MakeWrenContent has to run first: it registers
 * the prefabs as resources, and AddWrensToLoader finds them by path and puts them in the loader's
 * prefab slots. The latter also makes the indicator manager and, if the level has its camera, an
 * anchor and a second camera for the indicators. AddWrenNoise stands apart and only adds a sound
 * script to an existing audio source's object.
 */
#include "Tools/DataGen/creatures/WrenContent.h"

#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/Project.h"
#include "Content/Manifest/menus/SpriteSheet.h"
#include "Content/Manifest/levels/Wren.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Modules/Physics/Rigidbody.h"
#include "Modules/Physics/SphereCollider.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/Animation/legacy/Animation.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Graphics/LineRenderer/LineRenderer.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/audio/SoundLevel.h"
#include "Scripts/Game/creatures/StateEffects.h"
#include "Scripts/Game/creatures/Wren.h"
#include "Scripts/Game/creatures/WrenIndicator.h"
#include "Scripts/Game/creatures/WrenLauncher.h"
#include "Scripts/Game/creatures/EyeController.h"
#include "Scripts/Game/leveldata/LevelLoader.h"
#include "Scripts/Game/sprites/MeshSprite.h"
#include "Tools/DataGen/levels/EpisodeLevels.h"
#include "Tools/DataGen/levels/GameLevelContent.h"
#include "Tools/DataGen/art/SpriteArt.h"
#include "Tools/DataGen/art/SpriteSheetContent.h"

#include <climits>
#include <cstring>
#include <iterator>

namespace
{
namespace WrenNames = Manifest::Wren;
namespace Sheet = Manifest::SpriteSheet;
using namespace SpriteArt;

// Used for the canvas sizes and the attach calls alike. Sizes are cut to whole pixels: the 1.6 by
// 2.6 launcher becomes 153 by 249.
constexpr float kWrenPixelsPerUnit = 96.0f;
// The jump into the launcher, in the clip's own frame: a hop up and over to the seat.
constexpr float kWrenJumpLength = 0.6f;

// Adds a native component and enters it in the content's objects, which AddComponent by itself
// does not do here.
template<class C>
C& AddWrenPiece(GameObject& object, GameLevelContent& content)
{
    auto* component = static_cast<C*>(AddComponent(object, TypeOf<C>()));
    content.objects.push_back(component);
    return *component;
}

// A tag's number is its place in the manifest's table counted from the first user tag, so the
// third name gives kFirstUserTag + 2. An unknown name gives 0.
int WrenTagNumber(const char* name)
{
    for (size_t i = 0; i < std::size(Manifest::kTags); ++i)
        if (std::strcmp(Manifest::kTags[i], name) == 0)
            return TagManager::kFirstUserTag + int(i);
    return 0;
}

// The same lookup for layers. The result also serves as a bit position in the indicator camera's
// culling mask.
int WrenLayerNumber(const char* name)
{
    for (size_t i = 0; i < std::size(Manifest::kLayers); ++i)
        if (std::strcmp(Manifest::kLayers[i], name) == 0)
            return int(TagManager::kFirstUserLayer) + int(i);
    return 0;
}

// Sets the layer on the object and everything below it. Children added afterwards are not reached,
// so call it once the tree is complete.
void SetLayerDeep(GameObject& object, int layer)
{
    object.SetLayer(layer);
    Transform& transform = object.GetTransform();
    for (int i = 0; i < transform.GetChildCount(); ++i)
        SetLayerDeep(transform.GetChild(i).GetGameObject(), layer);
}

// A bold exclamation mark on a yellow drop, outlined.
Canvas WrenAlertPicture()
{
    const float s = 0.5f;
    Canvas c(int(s * kWrenPixelsPerUnit), int(s * kWrenPixelsPerUnit), s, s);
    Style drop;
    drop.fill = RadialGradient(0.2f, 0.32f, 0.3f, Rgb(255, 244, 140), Rgb(236, 170, 30));
    drop.outline = Rgb(120, 70, 10);
    drop.outlineWidth = 0.02f;
    drop.bevelWidth = 0.03f;
    drop.bevelStrength = 0.3f;
    c.Draw(Disc(0.25f, 0.25f, 0.22f), drop);
    // The stroke's round end reaches down to 0.2 - 0.035 = 0.165 and the dot below reaches up to
    // 0.135, which leaves a gap of 0.03 between them.
    c.Draw(Capsule(0.25f, 0.2f, 0.25f, 0.38f, 0.035f), Flat(Rgb(80, 40, 10)));
    c.Draw(Disc(0.25f, 0.1f, 0.035f), Flat(Rgb(80, 40, 10)));
    return c;
}

// A wooden fork with a rubber band between its prongs.
Canvas WrenLauncherPicture()
{
    const float w = 1.6f, h = 2.6f;
    Canvas c(int(w * kWrenPixelsPerUnit), int(h * kWrenPixelsPerUnit), w, h);
    Style wood;
    wood.fill = VerticalGradient(Rgb(196, 140, 80), h, Rgb(120, 76, 36), 0.0f);
    wood.outline = Rgb(70, 40, 15);
    wood.outlineWidth = 0.04f;
    wood.bevelWidth = 0.05f;
    wood.bevelStrength = 0.3f;
    wood.shadowOffsetY = -0.03f;
    wood.shadowSoftness = 0.04f;
    wood.shadowAlpha = 0.3f;
    // The stem and both prongs meet at (0.8, 1.4) and are joined before drawing, so one outline
    // runs round the whole fork.
    c.Draw(Union(Capsule(0.8f, 0.1f, 0.8f, 1.4f, 0.12f), Union(Capsule(0.8f, 1.4f, 0.25f, 2.45f, 0.1f), Capsule(0.8f, 1.4f, 1.35f, 2.45f, 0.1f))), wood);
    // Stretches between the x positions of the prong tips, a little below them, and is drawn after
    // the wood so that it lies in front.
    c.Draw(Capsule(0.25f, 2.3f, 1.35f, 2.3f, 0.03f), Flat(Rgb(150, 40, 40)));
    return c;
}

// A round arrow head pointing up, for the indicator's first child.
Canvas WrenArrowPicture()
{
    const float s = 0.6f;
    Canvas c(int(s * kWrenPixelsPerUnit), int(s * kWrenPixelsPerUnit), s, s);
    Style style;
    style.fill = VerticalGradient(Rgb(255, 220, 120), s, Rgb(230, 130, 30), 0.0f);
    style.outline = Rgb(110, 60, 10);
    style.outlineWidth = 0.025f;
    style.bevelWidth = 0.03f;
    style.bevelStrength = 0.3f;
    // The tip is at x = 0.3, the middle of the 0.6 wide canvas, so the arrow does not lean to a
    // side.
    c.Draw(Polygon({{0.08f, 0.12f}, {0.52f, 0.12f}, {0.3f, 0.55f}}), style);
    return c;
}

// Builds the wren with its body, pictures, jump clip, eyes, alert mark and state effects. The
// state names link the parts: the picture selector and the effect switcher are given the same six.
GameObject& MakeWrenPrefab(Material& spriteLook, Material* sheet, GameLevelContent& wren)
{
    GameObject& root = MakeContentObject(WrenNames::kPrefab, nullptr, Vector3f(0, 0, 0), wren);
    AddWrenPiece<SphereCollider>(root, wren).SetRadius(WrenNames::kRadius);
    Rigidbody& body = AddWrenPiece<Rigidbody>(root, wren);
    body.SetMass(WrenNames::kMass);
    // Kinematic, so gravity and collisions do not move the wren until the flag is cleared.
    body.SetIsKinematic(true);
    // Six states share three pictures: stirring, awake and hit use the awake one, jumping and
    // flying the flying one. The picture shown at first is the sleeping one.
    Cobblecart::MeshSpriteSelector& poses = AddSheetSprite(root, Sheet::kEntries[Sheet::kPictureWrenAsleep],
        {{WrenNames::kSleepState, Sheet::kEntries[Sheet::kPictureWrenAsleep]}, {WrenNames::kStirState, Sheet::kEntries[Sheet::kPictureWrenAwake]},
            {WrenNames::kAwakeState, Sheet::kEntries[Sheet::kPictureWrenAwake]}, {WrenNames::kJumpState, Sheet::kEntries[Sheet::kPictureWrenFlying]},
            {WrenNames::kFlyState, Sheet::kEntries[Sheet::kPictureWrenFlying]}, {WrenNames::kHitState, Sheet::kEntries[Sheet::kPictureWrenAwake]}},
        sheet, wren);

    // The jump: sampled for its place only, so it never plays by itself.
    AnimationClip* jump = CreateObjectOfType<AnimationClip>();
    jump->SetName(WrenNames::kJumpClip);
    // The Animation component below plays legacy clips, so the clip has to be marked as one.
    jump->SetLegacy(true);
    jump->SetSampleRate(30.0f);
    jump->SetWrapMode(1);
    Vector3Curve path;
    // Both ends come from the script class's own constants, so that the clip and the script agree
    // on where the jump starts and lands.
    const Vector3f from(Cobblecart::Wren::kJumpFromX, Cobblecart::Wren::kJumpFromY, 0), to(Cobblecart::Wren::kJumpToX, Cobblecart::Wren::kJumpToY, 0);
    // Keys at 0, 0.36 and 0.6 seconds. The middle one is already above the landing point, 1.2
    // units up, so the last part of the hop goes straight down.
    const KeyframeTpl<Vector3f> keys[] = {KeyframeTpl<Vector3f>(0.0f, from), KeyframeTpl<Vector3f>(kWrenJumpLength * 0.6f, Vector3f(to.x, to.y + 1.2f, 0)),
        KeyframeTpl<Vector3f>(kWrenJumpLength, to)};
    path.curve.Assign(keys, keys + 3);
    jump->GetPositionCurves().push_back(path);
    Animation& clips = AddWrenPiece<Animation>(root, wren);
    // The widest possible frame range, so that the clip is added whole.
    clips.AddClip(jump, jump->GetName(), INT32_MIN, INT32_MAX, false);
    clips.SetPlayAutomatically(false);
    // The clip is not a component, so AddWrenPiece has not listed it. It is entered by hand, as an
    // object and as an asset.
    wren.objects.push_back(jump);
    wren.assets.push_back(jump);

    // The small negative z values, -0.01 here and -0.02 for the alert mark, set both apart from
    // the body's picture at 0.
    GameObject& head = MakeContentObject(WrenNames::kEyesParent, &root, Vector3f(0.15f, 0.12f, -0.01f), wren);
    GameObject& eyes = MakeContentObject(WrenNames::kEyes, &head, Vector3f(0, 0, 0), wren);
    AttachContentScript<Cobblecart::EyeController>(eyes, MakeContentScript(*Cobblecart::EyeController::StaticClass(), wren), wren);
    GameObject& alert = MakeContentObject(WrenNames::kAlertMark, &root, Vector3f(0, 0.8f, -0.02f), wren);
    AttachContentPicture(alert, WrenNames::kAlertMark, WrenAlertPicture(), kWrenPixelsPerUnit, spriteLook, wren);

    auto& effects = AttachContentScript<Cobblecart::StateEffectSwitcher>(root, MakeContentScript(*Cobblecart::StateEffectSwitcher::StaticClass(), wren), wren);
    effects.spriteSelector = &poses;
    const char* states[] = {WrenNames::kSleepState, WrenNames::kStirState, WrenNames::kAwakeState, WrenNames::kJumpState, WrenNames::kFlyState, WrenNames::kHitState};
    // As long as the list of names, with one entry filled for each in the loop below.
    effects.states = plat::do2rur::NewArray<Cobblecart::EffectState*>(static_cast<std::int32_t>(std::size(states)));
    for (size_t i = 0; i < std::size(states); ++i)
    {
        auto* state = plat::do2rur::New<Cobblecart::EffectState>();
        state->name = System::String::New(states[i]);
        // Empty arrays rather than null, so that a loop over a state's effects simply finds none.
        state->particles = plat::do2rur::NewArray<ZizavEngine::ParticleSystem*>(0);
        state->animations = plat::do2rur::NewArray<Cobblecart::AnimationEntry*>(0);
        (*effects.states)[static_cast<std::int32_t>(i)] = state;
    }
    AttachContentScript<Cobblecart::Wren>(root, MakeContentScript(*Cobblecart::Wren::StaticClass(), wren), wren);
    wren.resources.emplace_back(WrenNames::kResource, &root);
    return root;
}

// The launcher has no children: its tag, picture and script all sit on the root.
GameObject& MakeLauncherPrefab(Material& spriteLook, GameLevelContent& wren)
{
    GameObject& root = MakeContentObject(WrenNames::kLauncherPrefab, nullptr, Vector3f(0, 0, 0), wren);
    root.SetTag(WrenTagNumber(WrenNames::kLauncherTag));
    AttachContentPicture(root, WrenNames::kLauncherPrefab, WrenLauncherPicture(), kWrenPixelsPerUnit, spriteLook, wren, 0.5f, 0.0f);
    AttachContentScript<Cobblecart::WrenLauncher>(root, MakeContentScript(*Cobblecart::WrenLauncher::StaticClass(), wren), wren);
    wren.resources.emplace_back(WrenNames::kLauncherResource, &root);
    return root;
}

// Builds the indicator in layers along z: arrow at 0.01, frame at 0.005, the wren's picture on the
// root at 0 and the ring at -0.01. The gaps keep the overlapping pictures from sharing a depth.
GameObject& MakeIndicatorPrefab(Material& spriteLook, Material* sheet, GameLevelContent& wren)
{
    GameObject& root = MakeContentObject(WrenNames::kIndicatorPrefab, nullptr, Vector3f(0, 0, 0), wren);
    // The arrow is the first child: the indicator turns it towards its wren.
    AddPictureChild(root, "Arrow", Vector3f(0, 0, 0.01f), Vector3f(1.9f, 1.9f, 1), WrenArrowPicture(), spriteLook, wren);
    GameObject& frame = MakeContentObject(WrenNames::kFrameChild, &root, Vector3f(0, 0, 0.005f), wren);
    AddSheetSprite(frame, WrenNames::kAsleepFrame, {{WrenNames::kAsleepFrame, WrenNames::kAsleepFrame}, {WrenNames::kAwakeFrame, WrenNames::kAwakeFrame}}, sheet, wren);
    // Picture names are put together from the first kind's name and a suffix. The strings are kept
    // in locals because the call below takes pointers into them.
    const std::string asleep = std::string(WrenNames::kKindNames[0]) + WrenNames::kAsleepSuffix;
    const std::string awake = std::string(WrenNames::kKindNames[0]) + WrenNames::kAwakeSuffix;
    AddSheetSprite(root, asleep.c_str(), {{asleep.c_str(), asleep.c_str()}, {awake.c_str(), awake.c_str()}}, sheet, wren);
    GameObject& ring = MakeContentObject(WrenNames::kRingChild, &root, Vector3f(0, 0, -0.01f), wren);
    auto& line = AddWrenPiece<LineRenderer>(ring, wren);
    // In local space the ring's points move with the indicator. Only the material and width are
    // set here, not the points.
    line.SetUseWorldSpace(false);
    line.SetMaterialCount(1);
    line.SetMaterial(spriteLook.GetInstanceID(), 0);
    line.GetParametersWritable().widthMultiplier = WrenNames::kRingWidth;
    auto& indicator = AttachContentScript<Cobblecart::WrenIndicator>(root, MakeContentScript(*Cobblecart::WrenIndicator::StaticClass(), wren), wren);
    indicator.margin = WrenNames::kIndicatorMargin;
    // Has to follow the last child, as the indicators' camera draws this one layer and a part left
    // on another would not appear in it.
    SetLayerDeep(root, WrenLayerNumber(WrenNames::kIndicatorLayer));
    wren.resources.emplace_back(WrenNames::kIndicatorResource, &root);
    return root;
}
// A drawn prefab among the content's resources, by its path.
GameObject* WrenResource(const GameLevelContent& content, const char* path)
{
    // Takes the first entry with this path. The result is null if there is none or if the entry is
    // not a GameObject.
    for (const auto& [name, object] : content.resources)
        if (name == path)
            return dynamic_cast<GameObject*>(object);
    return nullptr;
}
}

// The sheet's material is looked up in the content passed in, so it has to be added there before
// this call.
void MakeWrenContent(Material& spriteLook, GameLevelContent& content)
{
    Material* sheet = FindSheetMaterial(content);
    GameLevelContent wren;
    MakeWrenPrefab(spriteLook, sheet, wren);
    MakeLauncherPrefab(spriteLook, wren);
    MakeIndicatorPrefab(spriteLook, sheet, wren);
    // The prefabs' objects go to resourceObjects, which keeps them apart from the objects of the
    // level itself.
    content.resourceObjects.insert(content.resourceObjects.end(), wren.objects.begin(), wren.objects.end());
    content.assets.insert(content.assets.end(), wren.assets.begin(), wren.assets.end());
    content.roots.insert(content.roots.end(), wren.roots.begin(), wren.roots.end());
    content.resources.insert(content.resources.end(), wren.resources.begin(), wren.resources.end());
}

// Fills the loader's slots for the wren, the launcher and the indicators with script wrappers of
// the prefabs.
void AddWrensToLoader(Cobblecart::LevelLoader& loader, GameLevelContent& content)
{
    GameObject* wren = WrenResource(content, WrenNames::kResource);
    GameObject* launcher = WrenResource(content, WrenNames::kLauncherResource);
    GameObject* indicator = WrenResource(content, WrenNames::kIndicatorResource);
    // All three prefabs and an array that reaches the indicators' slot are needed. Nothing has
    // been changed yet, so stopping here leaves the loader and the content as they were.
    if (wren == nullptr || launcher == nullptr || indicator == nullptr || loader.prefabs == nullptr || loader.prefabs->Length() <= EpisodeLevels::kWrenIndicators)
        return;
    (*loader.prefabs)[EpisodeLevels::kWren] = ContentWrap(*wren);
    (*loader.prefabs)[EpisodeLevels::kWrenLauncher] = ContentWrap(*launcher);
    // Made directly in the level's content, unlike the three prefabs, which were registered as
    // resources.
    GameObject& manager = MakeContentObject(WrenNames::kIndicatorManagerPrefab, nullptr, Vector3f(0, -30, 0), content);
    AttachContentScript<Cobblecart::WrenIndicatorManager>(manager, MakeContentScript(*Cobblecart::WrenIndicatorManager::StaticClass(), content), content).indicatorPrefab =
        ContentWrap(*indicator);
    // Inactive, so the object in the loader's slot does not itself run in the scene.
    manager.SetActive(false);
    (*loader.prefabs)[EpisodeLevels::kWrenIndicators] = ContentWrap(manager);
    // The indicators stand around the middle of the level's view.
    GameObject* eye = FindContentRoot(content, Manifest::Level::kCamera);
    // Without the level's camera the slots stay filled, but there is no anchor and no indicator
    // camera.
    if (eye == nullptr)
        return;
    // A child of the camera at its origin, so the anchor moves along with the view.
    MakeContentObject(WrenNames::kAnchorObject, eye, Vector3f(0, 0, 0), content).SetTag(WrenTagNumber(WrenNames::kAnchorTag));
    // Their own camera follows the level's view from behind it: at its size the indicators reach
    // the view's edge whatever the level's camera zooms to.
    const float depth = WrenNames::kIndicatorCameraZ - eye->GetTransform().GetLocalPosition().z;
    // The depth is relative to the parent: for a wanted z of -20 and a level camera at -10 the
    // child gets -10.
    GameObject& holder = MakeContentObject(WrenNames::kIndicatorCamera, eye, Vector3f(0, 0, depth), content);
    auto& camera = AddWrenPiece<Camera>(holder, content);
    // Clears depth but keeps the colours already drawn, so the indicators appear over the level's
    // picture instead of replacing it.
    camera.SetClearFlags(Camera::kClearDepthOnly);
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(WrenNames::kIndicatorViewHalfHeight);
    camera.SetDepth(WrenNames::kIndicatorCameraDepth);
    // A mask with a single bit, so this camera draws the indicators' layer and nothing else. Layer
    // 8 would give 256.
    camera.SetCullingMask(1u << WrenLayerNumber(WrenNames::kIndicatorLayer));
}

// Puts a SoundLevel script on the audio source's own object and gives it the factor and divisor
// for rolling noise.
void AddWrenNoise(AudioSource& loop, GameLevelContent& content)
{
    // Kept among the resource prefab's own objects.
    GameLevelContent noise;
    auto& level = AttachContentScript<Cobblecart::SoundLevel>(loop.GetGameObject(), MakeContentScript(*Cobblecart::SoundLevel::StaticClass(), noise), noise);
    level.factor = WrenNames::kRollNoiseFactor;
    level.divisor = WrenNames::kRollNoiseDivisor;
    // Only objects and assets are carried over, since no new root or resource was made: the script
    // joins an object that already exists.
    content.resourceObjects.insert(content.resourceObjects.end(), noise.objects.begin(), noise.objects.end());
    content.assets.insert(content.assets.end(), noise.assets.begin(), noise.assets.end());
}
