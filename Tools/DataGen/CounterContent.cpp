/*
 * Builds two pieces of the main menu: the coin counter, and the level gate that can show a locked
 * plate in the daily button's place. Both work through the callbacks of DailyMenuAuthoring, making
 * objects, labels and scripts and then filling the script fields with wrappers of what was made.
 * Their pictures are drawn in code and pass through CounterPicture, which turns a canvas into
 * texture, sprite and renderer. The gate refers to an existing daily button, so the button has to
 * be made first.
 */
#include "Tools/DataGen/menus/CounterContent.h"

#include "Content/Manifest/menus/Counters.h"
#include "Content/Manifest/menus/Menus.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Modules/TextRendering/TextMesh.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/counters/FlyToCounter.h"
#include "Scripts/Game/counters/ValueLabel.h"
#include "Scripts/Game/progress/RemoteTunedValue.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Tools/DataGen/services/DailyContent.h"
#include "Tools/DataGen/engine/ParticleContent.h"
#include "Tools/DataGen/art/SpriteArt.h"
#include "Tools/DataGen/menus/MenuAuthoringHelpers.h"

#include <string>
#include <vector>

namespace
{
namespace Counters = Manifest::Counters;
// Sizes the canvases and also the sprites cut from them, so a picture keeps the world size it was
// drawn for. The pixel count is truncated: 0.8 units give 51.2, thus 51 pixels.
constexpr float kCounterPixelsPerUnit = 64.0f;

// A gold coin: a shaded rim, a raised face with a star stamped in it.
SpriteArt::Canvas CounterCoinPicture()
{
    using namespace SpriteArt;
    // The measures below follow from this size: with 0.8 the centre is 0.4, the rim's radius 0.352
    // and the face's 0.264. The rim stops 0.048 short of the canvas edge, which leaves room for
    // its outline and shadow.
    const float size = 0.8f;
    Canvas canvas(static_cast<int>(size * kCounterPixelsPerUnit), size);
    const float c = size * 0.5f;
    Style rim;
    // The bright centre lies up and left of the middle, so the rim looks lit from that side.
    rim.fill = RadialGradient(c - 0.1f, c + 0.12f, size * 0.55f, Rgb(255, 230, 120), Rgb(200, 130, 20));
    rim.outline = Rgb(110, 65, 10);
    rim.outlineWidth = 0.035f;
    rim.shadowOffsetY = -0.03f;
    rim.shadowSoftness = 0.04f;
    rim.shadowAlpha = 0.35f;
    canvas.Draw(Disc(c, c, size * 0.44f), rim);
    Style face;
    face.fill = VerticalGradient(Rgb(255, 220, 90), c + 0.3f, Rgb(225, 155, 30), c - 0.3f);
    face.outline = Rgb(170, 105, 15);
    face.outlineWidth = 0.02f;
    face.bevelWidth = 0.04f;
    face.bevelStrength = 0.4f;
    canvas.Draw(Disc(c, c, size * 0.33f), face);
    Style stamp;
    stamp.fill = Flat(Rgb(250, 240, 170));
    stamp.outline = Rgb(170, 105, 15);
    stamp.outlineWidth = 0.015f;
    canvas.Draw(Star(c, c, size * 0.2f, size * 0.09f, 5), stamp);
    return canvas;
}

// The locked daily button: a grey plate with a padlock on its left.
SpriteArt::Canvas CounterLockedPlatePicture()
{
    using namespace SpriteArt;
    // Taken from the menu's button size, so that the plate covers the same area as a button.
    const float width = Manifest::Menus::kButtonWorldWidth;
    const float height = Manifest::Menus::kButtonWorldHeight;
    Canvas canvas(static_cast<int>(width * kCounterPixelsPerUnit), static_cast<int>(height * kCounterPixelsPerUnit), width, height);
    Style plate;
    plate.fill = VerticalGradient(Rgb(185, 185, 195), height, Rgb(120, 120, 132), 0.0f);
    plate.outline = Rgb(45, 45, 55);
    plate.outlineWidth = 0.06f;
    plate.bevelWidth = 0.08f;
    plate.bevelStrength = 0.3f;
    canvas.Draw(RoundedRect(width * 0.5f, height * 0.5f, width * 0.5f - 0.04f, height * 0.5f - 0.04f, 0.25f), plate);
    // A fixed distance from the plate's left edge, not a share of the width. The lock's body
    // reaches from 0.31 to 0.79, and the caption in AddDailyLevelGate is shifted right to clear
    // it.
    const float lockX = 0.55f;
    const float lockY = height * 0.5f;
    Style lock;
    lock.fill = VerticalGradient(Rgb(255, 215, 90), lockY + 0.3f, Rgb(200, 135, 25), lockY - 0.3f);
    lock.outline = Rgb(90, 55, 10);
    lock.outlineWidth = 0.04f;
    // Taking the smaller disc out leaves a ring 0.08 thick. Its lower part falls inside the lock's
    // body, and the union below gives both one common outline, so an arch remains above the body.
    const Shape shackle = Difference(Disc(lockX, lockY + 0.12f, 0.2f), Disc(lockX, lockY + 0.12f, 0.12f));
    canvas.Draw(Union(shackle, RoundedRect(lockX, lockY - 0.1f, 0.24f, 0.18f, 0.04f)), lock);
    canvas.Draw(Disc(lockX, lockY - 0.1f, 0.05f), Flat(Rgb(70, 45, 10)));
    return canvas;
}

// Texture and sprite are handed to the authoring's asset, the renderer to its add; a picture that
// skipped these calls would not be registered with the authoring. A higher order draws over a
// lower one.
SpriteRenderer& CounterPicture(DailyMenuAuthoring& a, GameObject& holder, const char* name, int order, const SpriteArt::Canvas& canvas)
{
    Texture2D& texture = SpriteArt::MakeTexture(name, canvas);
    Sprite& sprite = SpriteArt::MakeSprite(name, texture, kCounterPixelsPerUnit);
    SpriteRenderer& renderer = SpriteArt::AttachSpriteRenderer(holder, sprite, *a.spriteLook);
    renderer.SetSortingOrder(order);
    a.asset(&texture);
    a.asset(&sprite);
    a.add(&renderer);
    return renderer;
}
}

void AddCoinCounter(DailyMenuAuthoring& a, GameObject& panel)
{
    GameObject& holder = a.make(Counters::kCoinCounter, Vector3f(Counters::kCounterPosition[0], Counters::kCounterPosition[1], -0.2f), &panel);
    // Both scripts sit on the holder, not on the parts they drive; the parts are linked through
    // the fields filled below.
    Cobblecart::SavedValueLabelA& label = AttachMenuScript<Cobblecart::SavedValueLabelA>(a, holder);
    Cobblecart::FlyToCounter& counter = AttachMenuScript<Cobblecart::FlyToCounter>(a, holder);
    GameObject& icon = a.make(Counters::kCoinIcon, Vector3f(0, 0, 0), &holder);
    // Order 5 keeps the resting coin under the flying one, which has order 6.
    CounterPicture(a, icon, Counters::kCoinIcon, 5, CounterCoinPicture());
    // The balance grows rightwards from beside the coin, so a longer one never covers it.
    GameObject& number = a.label(Counters::kCoinNumber, "0", Vector3f(Counters::kNumberLeft, 0, -0.1f), &holder, 0.16f, false);
    number.QueryComponent<TextRenderingPrivate::TextMesh>()->SetAnchor(Counters::kNumberAnchor);
    label.labels = plat::do2rur::NewArray<ZizavEngine::TextMesh*>(1);
    (*label.labels)[0] = static_cast<ZizavEngine::TextMesh*>(Scripting::ScriptingWrapperFor(number.QueryComponent<TextRenderingPrivate::TextMesh>()));
    // Script fields hold engine script types, so a runtime object has to go through its scripting
    // wrapper first. The icon itself is the target that coins fly to.
    counter.target = static_cast<ZizavEngine::Transform*>(Scripting::ScriptingWrapperFor(&icon.GetTransform()));
    // Each landing coin throws a few sparks about the coin.
    GameObject& sparks = a.make(Counters::kCoinSparks, Vector3f(0, 0, -0.15f), &holder);
    // AddEffectParticles knows nothing of the authoring and only collects its objects here, so
    // they are registered one by one afterwards.
    std::vector<Object*> sparkObjects;
    AddEffectParticles(sparks, sparkObjects);
    for (Object* object : sparkObjects)
        a.add(object);
    // Without a child there is no particle system to refer to, and the counter's burst stays
    // unset.
    if (sparks.GetTransform().GetChildCount() > 0)
    {
        GameObject& system = sparks.GetTransform().GetChild(0).GetGameObject();
        // The child was not made through the authoring, so it gets its parent's layer by hand; a
        // camera that selects by layer then treats both alike.
        system.SetLayer(sparks.GetLayer());
        counter.burst = static_cast<ZizavEngine::ParticleSystem*>(Scripting::ScriptingWrapperFor(system.QueryComponent<ParticleSystem>()));
    }
    // The flying coin waits inactive under the counter.
    GameObject& coin = a.make(Counters::kFlyingCoin, Vector3f(0, -30, 0), &holder);
    CounterPicture(a, coin, Counters::kFlyingCoin, 6, CounterCoinPicture());
    // A copy of an inactive object starts inactive too, so whoever copies the coin has to switch
    // the copy on and move it from its place 30 units down.
    coin.SetActive(false);
    counter.itemPrefab = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&coin));
}

void AddDailyLevelGate(DailyMenuAuthoring& a, GameObject& panel, GameObject& dailyButton)
{
    // The position is local to the button's parent but is reused under the panel, so holder and
    // button coincide only while the button is a direct child of an unshifted panel or of this
    // one.
    const Vector3f at = dailyButton.GetTransform().GetLocalPosition();
    GameObject& holder = a.make(Counters::kDailyGate, Vector3f(at.x, at.y, at.z), &panel);
    Cobblecart::RemoteTunedValue& gate = AttachMenuScript<Cobblecart::RemoteTunedValue>(a, holder);
    gate.requiredLevel = Counters::kDailyGateLevel;
    gate.remoteKey = System::String::New(Counters::kDailyGateKey);
    GameObject& locked = a.make(Counters::kDailyLocked, Vector3f(0, 0, 0), &holder);
    CounterPicture(a, locked, Counters::kDailyLocked, 1, CounterLockedPlatePicture());
    a.label("Caption", "Daily from level", Vector3f(0.25f, 0, -0.1f), &locked, 0.11f, false);
    // Left empty here; the gate gets this text as requiredLevelLabel, next to the level it
    // requires.
    GameObject& number = a.label(Counters::kDailyLockedLevel, "", Vector3f(1.75f, 0, -0.1f), &locked, 0.13f, false);
    // The locked plate starts hidden, while the button keeps the state it came with.
    locked.SetActive(false);
    gate.lockedObject = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&locked));
    // This is the menu's own daily button and not a copy, so switching it affects the real one.
    gate.unlockedObject = static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&dailyButton));
    gate.requiredLevelLabel = static_cast<ZizavEngine::TextMesh*>(Scripting::ScriptingWrapperFor(number.QueryComponent<TextRenderingPrivate::TextMesh>()));
}
