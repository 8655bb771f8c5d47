/*
 * Draws the prompt's picture and turns it into an inactive object that the level catalogue holds
 * as its prefab. The picture is drawn on a canvas one unit wide, so its shapes are placed in
 * fractions of that width and the size in the scene is chosen only when the picture is attached.
 */
#include "Tools/DataGen/menus/FlowPromptContent.h"

#include "Content/Manifest/Flow.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Math/Vector3f.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Tools/DataGen/levels/GameLevelContent.h"

SpriteArt::Canvas FlowPromptPicture()
{
    using namespace SpriteArt;
    Canvas c(128, 1.0f);
    const Colour cream = Rgb(255, 246, 220);
    const Colour ink = Rgb(92, 60, 28);
    // The bubble with its tail towards the lower left.
    Style bubble;
    bubble.fill = VerticalGradient(cream, 0.9f, Rgb(236, 214, 170), 0.2f);
    bubble.outline = ink;
    bubble.outlineWidth = 0.035f;
    bubble.bevelWidth = 0.06f;
    bubble.bevelStrength = 0.3f;
    bubble.shadowOffsetX = 0.015f;
    bubble.shadowOffsetY = -0.025f;
    bubble.shadowSoftness = 0.03f;
    bubble.shadowAlpha = 0.3f;
    // The rectangle's last sizes are half extents, so its bottom lies at 0.56 - 0.32 = 0.24 while
    // the tail starts at 0.3. The overlap lets the union draw bubble and tail under a single
    // outline.
    c.Draw(Union(RoundedRect(0.5f, 0.56f, 0.42f, 0.32f, 0.14f), Polygon({{0.2f, 0.3f}, {0.38f, 0.3f}, {0.12f, 0.08f}})), bubble);
    // A golden star inside, glossy towards its upper left.
    Style star;
    star.fill = RadialGradient(0.42f, 0.66f, 0.3f, Rgb(255, 244, 160), Rgb(222, 150, 20));
    star.outline = Rgb(140, 80, 10);
    star.outlineWidth = 0.025f;
    star.bevelWidth = 0.04f;
    star.bevelStrength = 0.35f;
    c.Draw(Star(0.5f, 0.56f, 0.22f, 0.1f, 5), star);
    // Two sparkles beside it.
    c.Draw(Star(0.8f, 0.76f, 0.06f, 0.02f, 4), Flat(Rgb(255, 255, 255, 0.9f)));
    c.Draw(Star(0.2f, 0.72f, 0.045f, 0.015f, 4), Flat(Rgb(255, 255, 255, 0.8f)));
    return c;
}

void MakeFlowPromptContent(Cobblecart::LevelCatalog& catalog, GameObject& flowObject, Material& spriteLook, GameLevelContent& content)
{
    namespace Flow = Manifest::Flow;
    GameObject& prompt = MakeContentObject(Flow::kPromptObject, &flowObject, Vector3f(0, -30, -0.2f), content);
    const SpriteArt::Canvas picture = FlowPromptPicture();
    // Dividing the pixel width by the wanted size keeps the prompt kPromptSize units wide even if
    // the canvas resolution changes.
    AttachContentPicture(prompt, Flow::kPromptObject, picture, float(picture.Width()) / Flow::kPromptSize, spriteLook, content);
    prompt.SetActive(false);
    catalog.promptPrefab = ContentWrap(prompt);
}
