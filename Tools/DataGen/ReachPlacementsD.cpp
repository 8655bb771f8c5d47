#include "Tools/DataGen/levels/ReachPlacementsD.h"

#include "Content/Manifest/levels/CakeRace.h"
#include "Content/Manifest/levels/Level.h"
#include "Content/Manifest/menus/NotificationToggle.h"
#include "Content/Manifest/services/Notifications.h"
#include "Content/Manifest/levels/LevelOverlay.h"
#include "Content/Manifest/levels/RaceHud.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Modules/TextRendering/TextMesh.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/Animation/legacy/Animation.h"
#include "Runtime/Animation/clips/AnimationClip.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Modules/Physics/BoxCollider.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/ShaderLab/Material.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/notify/NotificationService.h"
#include "Scripts/Game/level/GameStateScreens.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/race/CakeRaceHud.h"
#include "Scripts/Game/race/CakeRaceResults.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/ui/ActionRecord.h"
#include "Tools/DataGen/services/DailyContent.h"
#include "Tools/DataGen/menus/MenuAuthoringHelpers.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Tools/DataGen/art/FontContent.h"
#include "Tools/DataGen/art/SkeletonClipContent.h"
#include "Tools/DataGen/art/SpriteArt.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace
{
namespace Hud = Manifest::RaceHud;
using namespace SpriteArt;
constexpr float kHudPixelsPerUnit = 100.0f;

SpriteArt::Style Raised(const Colour& colour, float top, float bottom)
{
    Style style;
    style.fill = VerticalGradient(Shade(colour, 1.25f), top, Shade(colour, 0.75f), bottom);
    style.outline = Shade(colour, 0.35f);
    style.outlineWidth = 0.04f;
    style.bevelWidth = 0.07f;
    style.bevelStrength = 0.3f;
    style.shadowOffsetY = -0.04f;
    style.shadowSoftness = 0.05f;
    style.shadowAlpha = 0.35f;
    return style;
}

// A badge's plate: a rounded band in the side's colour, a round level seal at its outer end.
Canvas BadgePicture(const Colour& colour, bool sealLeft)
{
    const float w = Hud::kBadgeSize[0], h = Hud::kBadgeSize[1];
    Canvas c(int(w * kHudPixelsPerUnit * 0.5f), int(h * kHudPixelsPerUnit * 0.5f), w, h);
    c.Draw(RoundedRect(w * 0.5f, h * 0.5f, w * 0.5f - 0.06f, h * 0.5f - 0.06f, 0.35f), Raised(colour, h, 0.0f));
    c.Draw(RoundedRect(w * 0.5f, h * 0.32f, w * 0.44f, h * 0.2f, 0.15f), Flat(Shade(colour, 0.55f)));
    const float sealX = sealLeft ? 0.5f : w - 0.5f;
    Style seal = Raised(Rgb(250, 205, 70), h * 0.5f + 0.4f, h * 0.5f - 0.4f);
    c.Draw(Disc(sealX, h * 0.62f, 0.36f), seal);
    return c;
}

// A cake star: five gold points with a glint.
Canvas StarPicture()
{
    const float s = Hud::kStarSize;
    Canvas c(int(s * kHudPixelsPerUnit * 1.5f), s);
    const float m = s * 0.5f;
    Style star;
    star.fill = RadialGradient(m * 0.85f, m * 1.15f, m, Rgb(255, 246, 170), Rgb(235, 160, 20));
    star.outline = Rgb(120, 70, 10);
    star.outlineWidth = 0.02f;
    star.shadowOffsetY = -0.015f;
    star.shadowSoftness = 0.02f;
    star.shadowAlpha = 0.35f;
    c.Draw(Star(m, m, m * 0.95f, m * 0.42f, 5), star);
    c.Draw(Ellipse(m * 0.8f, m * 1.2f, m * 0.14f, m * 0.08f), Flat(Rgb(255, 255, 255, 0.7f)));
    return c;
}

// The race's character: a round strawberry cake with eyes, cheeks and a smile under a candle.
Canvas CharacterPicture()
{
    const float s = Hud::kCharacterSize;
    Canvas c(int(s * kHudPixelsPerUnit), s);
    const float m = s * 0.5f;
    c.Draw(RoundedRect(m, s * 0.36f, s * 0.4f, s * 0.28f, s * 0.12f), Raised(Rgb(240, 200, 140), s * 0.64f, s * 0.08f));
    c.Draw(RoundedRect(m, s * 0.6f, s * 0.42f, s * 0.08f, s * 0.06f), Raised(Rgb(250, 140, 180), s * 0.68f, s * 0.52f));
    for (int i = 0; i < 4; ++i)
        c.Draw(Disc(m - s * 0.3f + s * 0.2f * float(i), s * 0.52f, s * 0.05f), Flat(Rgb(235, 110, 160)));
    c.Draw(RoundedRect(m, s * 0.78f, s * 0.035f, s * 0.1f, s * 0.01f), Raised(Rgb(120, 170, 240), s * 0.88f, s * 0.68f));
    c.Draw(Ellipse(m, s * 0.93f, s * 0.03f, s * 0.05f), RadialGradient(m, s * 0.93f, s * 0.05f, Rgb(255, 250, 190), Rgb(255, 140, 30)));
    Style eye;
    eye.fill = Flat(Rgb(40, 24, 16));
    for (float side : {-1.0f, 1.0f})
    {
        c.Draw(Ellipse(m + side * s * 0.13f, s * 0.36f, s * 0.045f, s * 0.065f), eye);
        c.Draw(Disc(m + side * s * 0.13f + s * 0.015f, s * 0.38f, s * 0.015f), Flat(Rgb(255, 255, 255)));
        c.Draw(Ellipse(m + side * s * 0.25f, s * 0.27f, s * 0.05f, s * 0.03f), Flat(Rgb(250, 130, 130, 0.7f)));
    }
    c.Draw(Difference(Ellipse(m, s * 0.24f, s * 0.09f, s * 0.06f), Ellipse(m, s * 0.27f, s * 0.1f, s * 0.05f)), eye);
    return c;
}

ZizavEngine::TextMesh* TextOn(GameObject& label)
{
    return static_cast<ZizavEngine::TextMesh*>(Scripting::ScriptingWrapperFor(label.QueryComponent<TextRenderingPrivate::TextMesh>()));
}

plat::do2rur::Array<ZizavEngine::TextMesh*>* Texts(std::initializer_list<GameObject*> labels)
{
    auto* texts = plat::do2rur::NewArray<ZizavEngine::TextMesh*>(static_cast<std::int32_t>(labels.size()));
    std::int32_t i = 0;
    for (GameObject* label : labels)
        (*texts)[i++] = TextOn(*label);
    return texts;
}

// A label with its shadow a little below and behind it.
std::pair<GameObject*, GameObject*> ShadowedLabel(GameObject& parent, const char* name, const Vector3f& at, const char* text, float size, const FontContent& fonts,
    GameLevelContent& content)
{
    const std::string shadowName = std::string(name) + "Shadow";
    GameObject& shadow = AddContentLabel(parent, shadowName.c_str(), Vector3f(at.x + Hud::kShadowOffset, at.y - Hud::kShadowOffset, at.z + 0.01f), text, size, Hud::kShadowColour, fonts, content);
    GameObject& label = AddContentLabel(parent, name, at, text, size, Hud::kTextColour, fonts, content);
    return {&label, &shadow};
}

// The bell on its round plate: ringing lines beside it while on, a red cross over it while off.
Canvas BellPicture(bool on)
{
    namespace Toggle = Manifest::NotificationToggleButton;
    const float s = Toggle::kSize;
    Canvas c(Toggle::kPixels, s);
    const float m = s * 0.5f;
    Style plate = Raised(on ? Rgb(80, 160, 110) : Rgb(120, 120, 135), s, 0.0f);
    c.Draw(Disc(m, m, m - 0.04f), plate);
    Style bell;
    bell.fill = VerticalGradient(Rgb(255, 235, 140), s * 0.78f, Rgb(215, 150, 40), s * 0.25f);
    bell.outline = Rgb(100, 60, 10);
    bell.outlineWidth = 0.02f;
    c.Draw(Union(Union(Ellipse(m, s * 0.56f, s * 0.19f, s * 0.22f), RoundedRect(m, s * 0.4f, s * 0.24f, s * 0.07f, s * 0.04f)), Disc(m, s * 0.79f, s * 0.04f)), bell);
    c.Draw(Disc(m, s * 0.28f, s * 0.06f), bell);
    Style mark;
    if (on)
    {
        mark.fill = Flat(Rgb(255, 252, 240));
        for (float side : {-1.0f, 1.0f})
            c.Draw(Capsule(m + side * s * 0.3f, s * 0.62f, m + side * s * 0.36f, s * 0.7f, s * 0.025f), mark);
    }
    else
    {
        mark.fill = Flat(Rgb(220, 50, 45));
        c.Draw(Capsule(m - s * 0.27f, s * 0.25f, m + s * 0.27f, s * 0.8f, s * 0.035f), mark);
    }
    return c;
}

// The results' plate: a wide cream card with a gold rim and a darker band for the scores.
Canvas ResultsPicture()
{
    const float w = Hud::kResultsSize[0], h = Hud::kResultsSize[1];
    Canvas c(int(w * kHudPixelsPerUnit * 0.5f), int(h * kHudPixelsPerUnit * 0.5f), w, h);
    Style card = Raised(Rgb(120, 86, 160), h, 0.0f);
    card.outline = Rgb(222, 176, 52);
    card.outlineWidth = 0.08f;
    c.Draw(RoundedRect(w * 0.5f, h * 0.5f, w * 0.5f - 0.1f, h * 0.5f - 0.1f, 0.4f), card);
    c.Draw(RoundedRect(w * 0.5f, h * 0.45f, w * 0.42f, h * 0.18f, 0.2f), Flat(Rgb(70, 46, 100)));
    return c;
}

// The button that leads on: a green disc with a white arrow.
Canvas ContinuePicture()
{
    const float s = Hud::kContinueSize;
    Canvas c(int(s * kHudPixelsPerUnit), s);
    const float m = s * 0.5f;
    c.Draw(Disc(m, m, m - 0.04f), Raised(Rgb(80, 180, 90), s, 0.0f));
    Style arrow;
    arrow.fill = Flat(Rgb(255, 252, 240));
    c.Draw(Union(Capsule(m - s * 0.22f, m, m + s * 0.18f, m, s * 0.06f),
               Union(Capsule(m + s * 0.2f, m, m + s * 0.04f, m + s * 0.16f, s * 0.06f), Capsule(m + s * 0.2f, m, m + s * 0.04f, m - s * 0.16f, s * 0.06f))),
        arrow);
    return c;
}

// The won crate of a reward kind: a wooden box banded in the kind's colour.
Canvas CratePicture(const Colour& band)
{
    const float s = 1.0f;
    Canvas c(int(s * kHudPixelsPerUnit), s);
    const float m = s * 0.5f;
    c.Draw(RoundedRect(m, m, s * 0.42f, s * 0.38f, s * 0.06f), Raised(Rgb(176, 120, 62), s * 0.88f, s * 0.12f));
    c.Draw(RoundedRect(m, m, s * 0.44f, s * 0.07f, s * 0.03f), Raised(band, s * 0.57f, s * 0.43f));
    c.Draw(RoundedRect(m, m, s * 0.07f, s * 0.4f, s * 0.03f), Raised(band, s * 0.9f, s * 0.1f));
    return c;
}

// A results character: its picture on a child so the scale keys move it about its feet, and a
// skeleton of the named clips (the first of each pair keyed with one event, the second with
// another), the clip named `loopFrom` and after it looping.
Cobblecart::SkeletonAnimation& MakeResultsCharacter(GameObject& parent, const char* name, const Vector3f& at, float scale, const std::vector<const char*>& clips,
    std::size_t loopFrom, const std::vector<std::pair<const char*, const char*>>& events, Material& look, GameLevelContent& content)
{
    GameObject& character = MakeContentObject(name, &parent, at, content);
    GameObject& body = MakeContentObject("Body", &character, Vector3f(0, Hud::kCharacterSize * 0.5f * scale, 0), content);
    AttachContentPicture(body, name, CharacterPicture(), kHudPixelsPerUnit / scale, look, content);
    std::vector<std::pair<AnimationClip*, float>> made;
    for (std::size_t i = 0; i < clips.size(); ++i)
    {
        const bool loops = i >= loopFrom;
        const float length = loops ? 1.2f : 0.9f;
        made.emplace_back(&MakeScaleClip(clips[i], length, loops ? 2 : 1,
                              {{0.0f, Vector3f(1, 1, 1)}, {0.35f, Vector3f(1.12f, 0.88f, 1)}, {0.7f, Vector3f(0.92f, 1.15f, 1)}, {1.0f, Vector3f(1, 1, 1)}}, content),
            length);
    }
    auto& skeleton = AttachSkeletonClips(character, made, content);
    skeleton.eventAnimations = plat::do2rur::NewArray<System::String*>(static_cast<std::int32_t>(events.size()));
    skeleton.eventNames = plat::do2rur::NewArray<System::String*>(static_cast<std::int32_t>(events.size()));
    skeleton.eventTimes = plat::do2rur::NewArray<float>(static_cast<std::int32_t>(events.size()));
    for (std::size_t i = 0; i < events.size(); ++i)
    {
        (*skeleton.eventAnimations)[static_cast<std::int32_t>(i)] = System::String::New(events[i].first);
        (*skeleton.eventNames)[static_cast<std::int32_t>(i)] = System::String::New(events[i].second);
        (*skeleton.eventTimes)[static_cast<std::int32_t>(i)] = 0.3f;
    }
    return skeleton;
}

// The race's results under the level camera, off until the race is over; its button sends the
// level's way back, which the race turns into the lobby.
void MakeResults(GameObject& camera, Material& look, const FontContent& fonts, GameLevelContent& content)
{
    GameObject& results = MakeContentObject(Hud::kResults, &camera, Vector3f(0, 0, Manifest::LevelOverlay::kLocalDepth - 0.2f), content);
    GameObject& panel = MakeContentObject(Hud::kResultsPanel, &results, Vector3f(0, 0, 0), content);
    AttachContentPicture(panel, Hud::kResultsPanel, ResultsPicture(), kHudPixelsPerUnit * 0.5f, look, content);
    const float h = Hud::kResultsSize[1];
    auto [title, titleShadow] = ShadowedLabel(panel, Hud::kResultsTitle, Vector3f(0, h * 0.32f, -0.03f), "", 0.16f, fonts, content);
    std::pair<GameObject*, GameObject*> names[2];
    std::pair<GameObject*, GameObject*> scores[2];
    for (int side = 0; side < 2; ++side)
    {
        const float x = side == 0 ? -1.6f : 1.6f;
        names[side] = ShadowedLabel(panel, Hud::kResultsNames[side], Vector3f(x, h * 0.12f, -0.03f), "", 0.1f, fonts, content);
        scores[side] = ShadowedLabel(panel, Hud::kResultsScores[side], Vector3f(x, -h * 0.08f, -0.03f), "", 0.16f, fonts, content);
    }
    GameObject& lost = MakeContentObject(Hud::kResultsLost, &panel, Vector3f(0, -h * 0.08f, -0.03f), content);
    AttachContentPicture(lost, Hud::kResultsLost, CharacterPicture(), kHudPixelsPerUnit * 1.6f, look, content);

    GameObject& next = MakeContentObject(Hud::kResultsContinue, &panel, Vector3f(0, 0, -0.05f), content);
    AttachContentPicture(next, Hud::kResultsContinue, ContinuePicture(), kHudPixelsPerUnit, look, content);
    auto& tap = AttachContentScript<Cobblecart::OverlayButton>(next, MakeContentScript(*Cobblecart::OverlayButton::StaticClass(), content), content);
    tap.command = Cobblecart::kCommandBack;
    tap.halfSize = Hud::kContinueSize * 0.5f;
    tap.anchorX = 0.0f;
    tap.anchorY = Hud::kContinueAnchorY;

    auto& shown = AttachContentScript<Cobblecart::CakeRaceResults>(results, MakeContentScript(*Cobblecart::CakeRaceResults::StaticClass(), content), content);
    shown.panel = ContentWrap(panel)->get_transform();
    shown.titleTexts = Texts({title, titleShadow});
    shown.playerNameTexts = Texts({names[0].first, names[0].second});
    shown.opponentNameTexts = Texts({names[1].first, names[1].second});
    shown.playerScoreTexts = Texts({scores[0].first, scores[0].second});
    shown.opponentScoreTexts = Texts({scores[1].first, scores[1].second});
    shown.winTitle = System::String::New(Hud::kWinTitle);
    shown.lossTitle = System::String::New(Hud::kLossTitle);
    shown.lostObject = ContentWrap(lost);

    // The host above the plate, the player's cake on its left and the opponent's on its right;
    // the crowd below cheers a win; the banner behind the host shows with the title.
    const auto clips = [](std::initializer_list<const char*> list) { return std::vector<const char*>(list); };
    const auto event = [](int index) { return Hud::kResultEvents[index]; };
    auto& host = MakeResultsCharacter(results, Hud::kResultsCharacters[1], Vector3f(0, h * 0.5f + 0.2f, -0.1f), 1.0f,
        clips({Hud::kHostClips[0], Hud::kHostClips[2], Hud::kHostClips[3], Hud::kHostClips[1], Hud::kHostClips[4], Hud::kHostClips[5]}), 3,
        {{Hud::kHostClips[0], event(0)}, {Hud::kHostClips[2], event(2)}, {Hud::kHostClips[3], event(4)}, {Hud::kHostClips[4], event(9)}, {Hud::kHostClips[5], event(5)}}, look,
        content);
    auto& player = MakeResultsCharacter(results, Hud::kResultsCharacters[0], Vector3f(-Hud::kResultsSize[0] * 0.5f - 0.6f, -h * 0.5f, -0.1f), 0.8f,
        clips({Hud::kPlayerClips[0], Hud::kPlayerClips[1]}), 2, {{Hud::kPlayerClips[0], event(6)}, {Hud::kPlayerClips[1], event(3)}}, look, content);
    auto& opponent = MakeResultsCharacter(results, Hud::kResultsCharacters[2], Vector3f(Hud::kResultsSize[0] * 0.5f + 0.6f, -h * 0.5f, -0.1f), 0.8f,
        clips({Hud::kOpponentClips[0], Hud::kOpponentClips[1]}), 2, {{Hud::kOpponentClips[0], event(1)}, {Hud::kOpponentClips[1], event(7)}}, look, content);
    auto& crowd = MakeResultsCharacter(results, Hud::kResultsCrowd, Vector3f(0, -h * 0.5f - 0.9f, -0.12f), 0.6f, clips({Hud::kCrowdClip}), 0,
        {{Hud::kCrowdClip, event(8)}, {Hud::kCrowdClip, event(10)}}, look, content);
    shown.firstCharacter = &player;
    shown.secondCharacter = &host;
    shown.thirdCharacter = &opponent;
    shown.secondIntro = System::String::New(Hud::kHostClips[0]);
    shown.secondLoop = System::String::New(Hud::kHostClips[1]);
    shown.secondReactionWin = System::String::New(Hud::kHostClips[2]);
    shown.secondReactionLoss = System::String::New(Hud::kHostClips[3]);
    shown.secondFollowWin = System::String::New(Hud::kHostClips[4]);
    shown.secondFollowLoss = System::String::New(Hud::kHostClips[5]);
    shown.firstWin = System::String::New(Hud::kPlayerClips[0]);
    shown.firstLoss = System::String::New(Hud::kPlayerClips[1]);
    // The opponent's cake cheers when the player lost.
    shown.thirdWin = System::String::New(Hud::kOpponentClips[1]);
    shown.thirdLoss = System::String::New(Hud::kOpponentClips[0]);
    shown.extraAnimation = System::String::New(Hud::kCrowdClip);
    shown.extraCharacters = plat::do2rur::NewArray<Cobblecart::SkeletonAnimation*>(1);
    (*shown.extraCharacters)[0] = &crowd;
    GameObject& banner = MakeContentObject(Hud::kResultsBanner, &results, Vector3f(0, h * 0.5f + 0.9f, -0.05f), content);
    AttachContentPicture(banner, Hud::kResultsBanner, StarPicture(), float(StarPicture().Width()) / 1.2f, look, content);
    shown.fourthObject = ContentWrap(banner);

    // The crates by reward kind wait switched off; the won one is copied onto the plate.
    const Colour bands[Hud::kCrateKinds] = {Rgb(90, 150, 230), Rgb(90, 200, 110), Rgb(200, 90, 200), Rgb(235, 190, 60)};
    shown.cratePrefabs = plat::do2rur::NewArray<ZizavEngine::GameObject*>(Hud::kCrateKinds);
    for (int kind = 0; kind < Hud::kCrateKinds; ++kind)
    {
        const std::string crateName = std::string(Hud::kResultsCrate) + std::to_string(kind);
        GameObject& crate = MakeContentObject(crateName.c_str(), &results, Vector3f(0, 0, 0), content);
        AttachContentPicture(crate, crateName.c_str(), CratePicture(bands[kind]), kHudPixelsPerUnit, look, content);
        crate.SetActive(false);
        (*shown.cratePrefabs)[kind] = ContentWrap(crate);
    }
    shown.crateParent = ContentWrap(panel)->get_transform();

    // The balance marker between its anchors along the plate's lower edge: the player's side on
    // the left; it leans toward the winner.
    GameObject& first = MakeContentObject(Hud::kBalanceAnchors[0], &panel, Vector3f(-Hud::kBalanceHalfWidth, -h * 0.34f, -0.03f), content);
    GameObject& second = MakeContentObject(Hud::kBalanceAnchors[1], &panel, Vector3f(Hud::kBalanceHalfWidth, -h * 0.34f, -0.03f), content);
    GameObject& marker = MakeContentObject(Hud::kBalanceMarker, &panel, Vector3f(0, -h * 0.34f, -0.04f), content);
    AttachContentPicture(marker, Hud::kBalanceMarker, StarPicture(), float(StarPicture().Width()) / Hud::kStarSize, look, content);
    shown.anchorA = ContentWrap(first)->get_transform();
    shown.anchorB = ContentWrap(second)->get_transform();
    shown.balanceMarker = ContentWrap(marker)->get_transform();
    results.SetActive(false);
}

Cobblecart::RaceBadge& MakeBadge(GameObject& hud, int side, std::vector<AnimationClip*> starClips, Material& look, const FontContent& fonts, GameLevelContent& content)
{
    const bool player = side == 0;
    const float x = player ? -Hud::kBadgeX : Hud::kBadgeX;
    GameObject& badgeObject = MakeContentObject(Hud::kBadges[side], &hud, Vector3f(x, 0.0f, 0.0f), content);
    const Colour colour = player ? Rgb(70, 130, 220) : Rgb(210, 70, 70);
    AttachContentPicture(badgeObject, Hud::kBadges[side], BadgePicture(colour, player), kHudPixelsPerUnit * 0.5f, look, content);
    const float w = Hud::kBadgeSize[0], h = Hud::kBadgeSize[1];
    const float sealX = player ? -w * 0.5f + 0.5f : w * 0.5f - 0.5f;
    const float textX = player ? 0.35f : -0.35f;
    auto [name, nameShadow] = ShadowedLabel(badgeObject, "Name", Vector3f(textX, h * 0.12f + 0.15f, -0.03f), Manifest::CakeRace::kEmptyBadgeName, 0.09f, fonts, content);
    auto [level, levelShadow] = ShadowedLabel(badgeObject, "Level", Vector3f(sealX, h * 0.12f, -0.03f), "1", 0.09f, fonts, content);
    auto [score, scoreShadow] = ShadowedLabel(badgeObject, "Score", Vector3f(player ? w * 0.5f + 0.45f : -w * 0.5f - 0.45f, 0.1f, -0.03f), "0", 0.12f, fonts, content);
    auto& badge = AttachContentScript<Cobblecart::RaceBadge>(badgeObject, MakeContentScript(*Cobblecart::RaceBadge::StaticClass(), content), content);
    badge.appearAnimation = System::String::New(Hud::kAppearClip);
    badge.idleAnimation = System::String::New(Hud::kIdleClip);
    badge.collectAnimation = System::String::New(Hud::kCollectClip);
    badge.nameTexts = Texts({name, nameShadow});
    badge.levelTexts = Texts({level, levelShadow});
    badge.scoreTexts = Texts({score, scoreShadow});

    // The five stars along the plate's lower band, found by their names when the badge shows.
    const Canvas star = StarPicture();
    for (int i = 0; i < Manifest::CakeRace::kStarCount; ++i)
    {
        std::string starName = Manifest::CakeRace::kStarNameFormat;
        starName.replace(starName.find("{0}"), 3, std::to_string(i));
        const float starX = textX + (static_cast<float>(i) - 2.0f) * Hud::kStarGap;
        GameObject& starObject = MakeContentObject(starName.c_str(), &badgeObject, Vector3f(starX, -h * 0.18f, -0.02f), content);
        AttachContentPicture(starObject, (std::string(Hud::kBadges[side]) + starName).c_str(), star, float(star.Width()) / Hud::kStarSize, look, content);
        AttachSkeletonClips(starObject, {{starClips[0], Hud::kAppearLength}, {starClips[1], Hud::kIdleLength}, {starClips[2], Hud::kCollectLength}}, content);
    }
    return badge;
}
}

void MakeCakeRaceHudContent(GameLevelContent& content, const FontContent& fonts, const LevelMaterialMaker& makeMaterial)
{
    GameObject* camera = FindContentRoot(content, Manifest::Level::kCamera);
    if (camera == nullptr)
        return;
    const float white[4] = {1, 1, 1, 1};
    Material& look = makeMaterial("RaceHudLook", Manifest::Shaders::kSprite, white);
    content.objects.push_back(&look);
    content.assets.push_back(&look);

    GameObject& hud = MakeContentObject(Hud::kObject, camera, Vector3f(Hud::kAt[0], Hud::kAt[1], Manifest::LevelOverlay::kLocalDepth), content);
    auto [clock, clockShadow] = ShadowedLabel(hud, Hud::kClock, Vector3f(0, 0, 0), "0:00.00", Hud::kClockSize, fonts, content);

    // The stars pop in, breathe while waiting and jump when their cake is taken.
    std::vector<AnimationClip*> starClips = {
        &MakeScaleClip(Hud::kAppearClip, Hud::kAppearLength, 1, {{0.0f, Vector3f(0.05f, 0.05f, 1)}, {0.7f, Vector3f(1.25f, 1.25f, 1)}, {1.0f, Vector3f(1, 1, 1)}}, content),
        &MakeScaleClip(Hud::kIdleClip, Hud::kIdleLength, 2, {{0.0f, Vector3f(1, 1, 1)}, {0.5f, Vector3f(1.08f, 1.08f, 1)}, {1.0f, Vector3f(1, 1, 1)}}, content),
        &MakeScaleClip(Hud::kCollectClip, Hud::kCollectLength, 1, {{0.0f, Vector3f(1, 1, 1)}, {0.4f, Vector3f(1.7f, 1.7f, 1)}, {1.0f, Vector3f(1.2f, 1.2f, 1)}}, content)};
    auto* badges = plat::do2rur::NewArray<Cobblecart::RaceBadge*>(2);
    for (int side = 0; side < 2; ++side)
        (*badges)[side] = &MakeBadge(hud, side, starClips, look, fonts, content);

    // The character's moods: a hop at the start, a slow sway, a bounce at half time, a quick
    // shiver in the last seconds and a stretch at the result; its picture sits on a child so the
    // scale keys move it about its feet.
    GameObject& character = MakeContentObject(Hud::kCharacter, &hud, Vector3f(Hud::kCharacterAt[0], Hud::kCharacterAt[1] - Hud::kCharacterSize * 0.5f, -0.05f), content);
    GameObject& body = MakeContentObject("Body", &character, Vector3f(0, Hud::kCharacterSize * 0.5f, 0), content);
    AttachContentPicture(body, Hud::kCharacter, CharacterPicture(), kHudPixelsPerUnit, look, content);
    const std::vector<std::vector<std::pair<float, Vector3f>>> moods = {
        {{0.0f, Vector3f(1, 1, 1)}, {0.3f, Vector3f(1.15f, 0.85f, 1)}, {0.6f, Vector3f(0.9f, 1.2f, 1)}, {1.0f, Vector3f(1, 1, 1)}},
        {{0.0f, Vector3f(1, 1, 1)}, {0.5f, Vector3f(1.04f, 0.97f, 1)}, {1.0f, Vector3f(1, 1, 1)}},
        {{0.0f, Vector3f(1, 1, 1)}, {0.25f, Vector3f(1.1f, 0.9f, 1)}, {0.5f, Vector3f(0.95f, 1.1f, 1)}, {1.0f, Vector3f(1, 1, 1)}},
        {{0.0f, Vector3f(1, 1, 1)}, {0.25f, Vector3f(1.06f, 0.96f, 1)}, {0.5f, Vector3f(0.96f, 1.06f, 1)}, {0.75f, Vector3f(1.06f, 0.96f, 1)}, {1.0f, Vector3f(1, 1, 1)}},
        {{0.0f, Vector3f(1, 1, 1)}, {0.4f, Vector3f(0.85f, 1.3f, 1)}, {1.0f, Vector3f(1, 1, 1)}}};
    std::vector<std::pair<AnimationClip*, float>> moodClips;
    auto* moodAnimations = plat::do2rur::NewArray<Cobblecart::AnimationForValue*>(5);
    for (int mood = 0; mood < 5; ++mood)
    {
        // The start and result moods play once, the others loop.
        const bool loops = mood != 0 && mood != 4;
        moodClips.emplace_back(&MakeScaleClip(Hud::kMoodClips[mood], Hud::kMoodLengths[mood], loops ? 2 : 1, moods[static_cast<std::size_t>(mood)], content), Hud::kMoodLengths[mood]);
        auto* entry = plat::do2rur::New<Cobblecart::AnimationForValue>();
        entry->value = mood;
        entry->animationName = System::String::New(Hud::kMoodClips[mood]);
        (*moodAnimations)[mood] = entry;
    }
    auto& skeleton = AttachSkeletonClips(character, moodClips, content);

    // The display starts after the level, which makes the game mode it looks for at its start.
    NuboScript& script = MakeContentScript(*Cobblecart::CakeRaceHud::StaticClass(), content);
    script.SetExecutionOrder(Hud::kExecutionOrder);
    auto& display = AttachContentScript<Cobblecart::CakeRaceHud>(hud, script, content);
    display.badges = badges;
    display.clockTexts = Texts({clock, clockShadow});
    display.character = &skeleton;
    display.moodAnimations = moodAnimations;
    MakeResults(*camera, look, fonts, content);
}

void AddNotificationToggle(DailyMenuAuthoring& a, GameObject& settings)
{
    namespace Toggle = Manifest::NotificationToggleButton;
    namespace Service = Manifest::NotificationService;
    GameObject& button = a.make(Toggle::kObject, Vector3f(Toggle::kAt[0], Toggle::kAt[1], -0.1f), &settings);
    for (bool on : {false, true})
    {
        GameObject& look = a.make(on ? Service::OnIndicatorName : Service::OffIndicatorName, Vector3f(0, 0, 0), &button);
        AddMenuPicture(a, look, on ? "NotificationBellOn" : "NotificationBellOff", BellPicture(on), float(Toggle::kPixels) / Toggle::kSize, Toggle::kSortingOrder);
    }
    BoxCollider* box = static_cast<BoxCollider*>(AddComponent(button, TypeOf<BoxCollider>()));
    box->SetSize(Vector3f(Toggle::kSize, Toggle::kSize, 0.2f));
    a.add(box);
    auto& toggle = AttachMenuScript<Cobblecart::NotificationToggle>(a, button);
    // A tap runs the toggle's press through the button's action.
    auto& press = AttachMenuScript<Cobblecart::CallbackHolder>(a, button);
    press.Action->Set(&toggle, System::String::New("OnPressed"));
}
