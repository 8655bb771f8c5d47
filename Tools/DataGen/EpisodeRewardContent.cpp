/*
 * Draws a gold trophy in code and hangs it, hidden, on the level-complete screen as its episode
 * reward. AddEpisodeReward makes a reveal root and a trophy object under the completion object,
 * takes the trophy's sprite from DrawTrophy and stores wrappers of both objects in the screen's
 * fields. The texture and the sprite are listed in the content before the renderer that shows
 * them.
 */
#include "Tools/DataGen/services/EpisodeRewardContent.h"

#include "Content/Manifest/levels/Episode.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/textures/Texture2D.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/results/LevelCompleteScreen.h"
#include "Tools/DataGen/levels/GameLevelContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

#include <string>

namespace
{
namespace Episode = Manifest::Episode;

constexpr int kTrophyPixels = 96;
// x, y and z, used for both the reveal root and the trophy, so that the two coincide.
constexpr float kRevealAt[3] = {-5.7f, -1.6f, -1.0f};
constexpr float kTrophyScale = 1.6f;

// The cup: a bowl on a stem and a stepped foot, two handles, a star on the bowl.
Sprite& DrawTrophy(GameLevelContent& content)
{
    const float size = float(kTrophyPixels);
    // The canvas is 96 units across for 96 pixels, so one unit is one pixel and the outline of 2.5
    // below is 2.5 pixels wide.
    SpriteArt::Canvas canvas(kTrophyPixels, size);
    SpriteArt::Style gold;
    gold.fill = SpriteArt::VerticalGradient(SpriteArt::Rgb(255, 236, 140), size * 0.95f, SpriteArt::Rgb(196, 128, 18), size * 0.05f);
    gold.outline = SpriteArt::Rgb(92, 56, 8);
    gold.outlineWidth = 2.5f;
    gold.bevelWidth = 4.0f;
    gold.bevelStrength = 0.3f;
    gold.shadowOffsetX = 2.0f;
    gold.shadowOffsetY = -2.0f;
    gold.shadowSoftness = 4.0f;
    gold.shadowAlpha = 0.35f;
    // Two discs less two smaller ones at the same centres leave rings: 0.13 - 0.07 = 0.06 of the
    // size, or about 5.8 pixels thick.
    const SpriteArt::Shape handles = SpriteArt::Difference(SpriteArt::Union(SpriteArt::Disc(size * 0.24f, size * 0.66f, size * 0.13f), SpriteArt::Disc(size * 0.76f, size * 0.66f, size * 0.13f)),
        SpriteArt::Union(SpriteArt::Disc(size * 0.24f, size * 0.66f, size * 0.07f), SpriteArt::Disc(size * 0.76f, size * 0.66f, size * 0.07f)));
    const SpriteArt::Shape bowl = SpriteArt::Union(SpriteArt::Polygon({{size * 0.26f, size * 0.88f}, {size * 0.74f, size * 0.88f}, {size * 0.66f, size * 0.52f}, {size * 0.34f, size * 0.52f}}),
        SpriteArt::Ellipse(size * 0.5f, size * 0.52f, size * 0.16f, size * 0.1f));
    const SpriteArt::Shape stem = SpriteArt::RoundedRect(size * 0.5f, size * 0.34f, size * 0.05f, size * 0.1f, 2.0f);
    const SpriteArt::Shape foot = SpriteArt::Union(SpriteArt::RoundedRect(size * 0.5f, size * 0.2f, size * 0.16f, size * 0.05f, 3.0f),
        SpriteArt::RoundedRect(size * 0.5f, size * 0.11f, size * 0.24f, size * 0.05f, 3.0f));
    // The parts are joined before drawing, so that one outline and bevel run round the whole cup
    // and not between its parts.
    canvas.Draw(SpriteArt::Union(SpriteArt::Union(handles, bowl), SpriteArt::Union(stem, foot)), gold);
    SpriteArt::Style star;
    star.fill = SpriteArt::RadialGradient(size * 0.48f, size * 0.74f, size * 0.12f, SpriteArt::Rgb(255, 255, 255), SpriteArt::Rgb(255, 214, 70));
    star.outline = SpriteArt::Rgb(150, 96, 10);
    star.outlineWidth = 1.5f;
    canvas.Draw(SpriteArt::Star(size * 0.5f, size * 0.71f, size * 0.12f, size * 0.05f, 5), star);
    const std::string textureName = std::string(Episode::kEpisodeRewardModel) + "Texture";
    Texture2D& texture = SpriteArt::MakeTexture(textureName.c_str(), canvas);
    // 96 pixels at 96 pixels per unit make a sprite one unit wide, which kTrophyScale later turns
    // into 1.6 units.
    Sprite& sprite = SpriteArt::MakeSprite(Episode::kEpisodeRewardModel, texture, size);
    content.assets.insert(content.assets.end(), {&texture, &sprite});
    content.objects.insert(content.objects.end(), {&texture, &sprite});
    return sprite;
}
}

void AddEpisodeReward(Cobblecart::LevelCompleteScreen& screen, GameObject& complete, Material& spriteLook, GameLevelContent& content)
{
    GameObject& root = MakeContentObject(Episode::kRewardRevealRoot, &complete, Vector3f(kRevealAt[0], kRevealAt[1], kRevealAt[2]), content);
    GameObject& trophy = MakeContentObject(Episode::kEpisodeRewardModel, &complete, Vector3f(kRevealAt[0], kRevealAt[1], kRevealAt[2]), content);
    trophy.GetTransform().SetLocalScale(Vector3f(kTrophyScale, kTrophyScale, 1.0f));
    content.objects.push_back(&SpriteArt::AttachSpriteRenderer(trophy, DrawTrophy(content), spriteLook));
    // The trophy waits inactive, while the reveal root at the same spot stays active.
    trophy.SetActive(false);
    screen.rewardRevealRoot = ContentWrap(root);
    screen.episodeRewardModels = plat::do2rur::NewArray<ZizavEngine::GameObject*>(1);
    (*screen.episodeRewardModels)[0] = ContentWrap(trophy);
    screen.finalRewardModel = nullptr;
}
