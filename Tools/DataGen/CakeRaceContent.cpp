#include "Tools/DataGen/CakeRaceContent.h"

#include "Content/Manifest/CakeRace.h"
#include "Modules/Physics/SphereCollider.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/race/CollectableCake.h"
#include "Tools/DataGen/GameLevelContent.h"
#include "Tools/DataGen/SpriteArt.h"

namespace
{
namespace Race = Manifest::CakeRace;
constexpr float kCakePixelsPerUnit = 96.0f;

// A rounded box by its edges.
SpriteArt::Shape Box(float left, float bottom, float right, float top, float radius)
{
    return SpriteArt::RoundedRect((left + right) * 0.5f, (bottom + top) * 0.5f, (right - left) * 0.5f, (top - bottom) * 0.5f, radius);
}

// Two sponge layers with cream between, pink icing dripping over the top, a cherry and a candle.
SpriteArt::Canvas CakePicture(float size)
{
    using namespace SpriteArt;
    Canvas canvas(static_cast<int>(size * kCakePixelsPerUnit + 0.5f), size);
    const float c = size * 0.5f;
    const float left = size * 0.14f, right = size * 0.86f;
    Style sponge;
    sponge.fill = VerticalGradient(Rgb(250, 215, 150), size * 0.55f, Rgb(205, 150, 80), size * 0.12f);
    sponge.outline = Rgb(110, 65, 30);
    sponge.outlineWidth = 0.03f;
    sponge.shadowOffsetY = -0.03f;
    sponge.shadowSoftness = 0.04f;
    sponge.shadowAlpha = 0.3f;
    canvas.Draw(Box(left, size * 0.12f, right, size * 0.56f, size * 0.06f), sponge);
    canvas.Draw(Box(left, size * 0.31f, right, size * 0.36f, size * 0.02f), Flat(Rgb(255, 248, 235)));
    Style icing;
    icing.fill = VerticalGradient(Rgb(255, 175, 205), size * 0.64f, Rgb(225, 90, 140), size * 0.46f);
    icing.outline = Rgb(140, 40, 80);
    icing.outlineWidth = 0.025f;
    canvas.Draw(Box(left - size * 0.02f, size * 0.48f, right + size * 0.02f, size * 0.62f, size * 0.06f), icing);
    for (int i = 0; i < 4; ++i)
        canvas.Draw(Disc(left + size * (0.1f + 0.17f * static_cast<float>(i)), size * 0.47f, size * 0.045f), icing);
    Style candle;
    candle.fill = VerticalGradient(Rgb(200, 230, 255), size * 0.82f, Rgb(90, 150, 220), size * 0.62f);
    candle.outline = Rgb(30, 60, 120);
    candle.outlineWidth = 0.02f;
    canvas.Draw(Box(c - size * 0.03f, size * 0.62f, c + size * 0.03f, size * 0.82f, size * 0.01f), candle);
    Style flame;
    flame.fill = RadialGradient(c, size * 0.87f, size * 0.06f, Rgb(255, 250, 190), Rgb(255, 150, 30));
    canvas.Draw(Ellipse(c, size * 0.87f, size * 0.035f, size * 0.06f), flame);
    Style cherry;
    cherry.fill = RadialGradient(c + size * 0.17f, size * 0.68f, size * 0.07f, Rgb(255, 110, 110), Rgb(170, 10, 30));
    cherry.outline = Rgb(90, 0, 10);
    cherry.outlineWidth = 0.02f;
    canvas.Draw(Disc(c + size * 0.19f, size * 0.66f, size * 0.06f), cherry);
    canvas.Draw(Ellipse(c - size * 0.2f, size * 0.58f, size * 0.09f, size * 0.025f), Flat(Rgb(255, 255, 255, 0.6f)));
    return canvas;
}
}

void MakeCakeRaceContent(Material& spriteLook, GameLevelContent& content)
{
    GameLevelContent cake;
    GameObject& holder = MakeContentObject(Race::kCakePrefab, nullptr, Vector3f(0, 0, 0), cake);
    AttachContentPicture(holder, Race::kCakePrefab, CakePicture(1.0f), kCakePixelsPerUnit, spriteLook, cake);
    SphereCollider* trigger = static_cast<SphereCollider*>(AddComponent(holder, TypeOf<SphereCollider>()));
    trigger->SetRadius(Race::kCakeRadius);
    trigger->SetIsTrigger(true);
    cake.objects.push_back(trigger);
    AttachContentScript<Cobblecart::CollectableCake>(holder, MakeContentScript(*Cobblecart::CollectableCake::StaticClass(), cake), cake);
    cake.resources.emplace_back(Race::kCakeResource, &holder);
    content.resourceObjects.insert(content.resourceObjects.end(), cake.objects.begin(), cake.objects.end());
    content.assets.insert(content.assets.end(), cake.assets.begin(), cake.assets.end());
    content.roots.insert(content.roots.end(), cake.roots.begin(), cake.roots.end());
    content.resources.insert(content.resources.end(), cake.resources.begin(), cake.resources.end());
}
