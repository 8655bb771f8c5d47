#include "Tools/DataGen/services/LeagueContent.h"

#include <string>

#include "Content/Manifest/services/Leagues.h"
#include "Modules/Physics/BoxCollider.h"
#include "Modules/TextRendering/TextMesh.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/leagues/Leagues.h"
#include "Scripts/Game/level/LevelIntroPanel.h"
#include "Scripts/Game/levelselect/LevelSelectScreen.h"
#include "Scripts/Game/text/LocalizedText.h"
#include "Scripts/Game/ui/ActionRecord.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Tools/DataGen/menus/ButtonContent.h"
#include "Tools/DataGen/menus/MenuAuthoringHelpers.h"

namespace
{
namespace L = Manifest::Leagues;
using namespace SpriteArt;

constexpr float kPixels = 100.0f;
constexpr float kBoardPixels = 40.0f;
// The rows: lines across the board, one below another, so many of them in view at once.
constexpr float kRowWidth = 10.4f;
constexpr float kRowHeight = 0.52f;
constexpr float kRowSpacingY = 0.6f;
constexpr int kRowsInView = 12;
// The top of the first line in view.
constexpr float kListTop = 2.7f;
// A week of a player's history, left of the player's numbers.
constexpr float kWeekWidth = 3.6f;
// The six steps' colours, from the lowest league up.
// Gold, silver and bronze for the first three ranks, a plain disc for any other.
const Colour kBadgeColours[4] = {Rgb(240, 196, 50), Rgb(196, 200, 210), Rgb(196, 124, 64), Rgb(140, 160, 190)};
// A button plate without a mark.
const Shape kNoMark = [](float, float) { return -1.0f; };
const Colour kStepColours[6] = {Rgb(176, 112, 60), Rgb(180, 186, 196), Rgb(232, 186, 48), Rgb(120, 200, 210), Rgb(120, 170, 250), Rgb(200, 90, 210)};

ZizavEngine::TextMesh* TextOf(GameObject& label)
{
    return static_cast<ZizavEngine::TextMesh*>(Scripting::ScriptingWrapperFor(label.QueryComponent<TextRenderingPrivate::TextMesh>()));
}

ZizavEngine::GameObject* Wrap(GameObject& object) { return WrapOf<ZizavEngine::GameObject>(object); }

ZizavEngine::Renderer* WrapRenderer(SpriteRenderer& renderer) { return WrapOf<ZizavEngine::Renderer>(renderer); }

// A label whose text the localization sets from the key.
GameObject& LocalizedLabel(DailyMenuAuthoring& a, const char* name, const char* key, const char* english, const Vector3f& at, GameObject& parent, float size, bool dark)
{
    GameObject& label = a.label(name, english, at, &parent, size, dark);
    AttachMenuScript<Cobblecart::LocalizedText>(a, label).key = System::String::New(key);
    return label;
}

Canvas Plate(float width, float height, const Colour& fill, const Colour& edge, float radius, float pixelsPerUnit = kPixels)
{
    Canvas canvas(int(width * pixelsPerUnit), int(height * pixelsPerUnit), width, height);
    canvas.Draw(RoundedRect(width * 0.5f, height * 0.5f, width * 0.5f - 0.04f, height * 0.5f - 0.04f, radius),
        Bevelled(VerticalGradient(Shade(fill, 1.12f), height, Shade(fill, 0.88f), 0.0f), edge, 0.03f));
    return canvas;
}

Canvas Frame(float width, float height, const Colour& colour)
{
    Canvas canvas(int(width * kPixels), int(height * kPixels), width, height);
    const Shape outer = RoundedRect(width * 0.5f, height * 0.5f, width * 0.5f - 0.01f, height * 0.5f - 0.01f, 0.1f);
    const Shape inner = RoundedRect(width * 0.5f, height * 0.5f, width * 0.5f - 0.05f, height * 0.5f - 0.05f, 0.07f);
    canvas.Draw(Difference(outer, inner), Flat(colour));
    return canvas;
}

Canvas Medal(float size, const Colour& colour, bool ring)
{
    Canvas canvas(int(size * kPixels), size);
    const float c = size * 0.5f;
    if (ring)
        canvas.Draw(Difference(Disc(c, c, c - 0.01f), Disc(c, c, c * 0.78f)), Flat(Shade(colour, 0.7f)));
    else
        canvas.Draw(Disc(c, c, c * 0.8f), Bevelled(RadialGradient(c * 0.8f, c * 1.2f, c, Shade(colour, 1.25f), colour), Shade(colour, 0.6f), 0.02f));
    return canvas;
}

Canvas StepStar(float size, const Colour& colour)
{
    Canvas canvas(int(size * kPixels), size);
    const float c = size * 0.5f;
    canvas.Draw(Star(c, c, c * 0.95f, c * 0.45f, 5), Bevelled(RadialGradient(c, c * 1.3f, c, Shade(colour, 1.3f), colour), Shade(colour, 0.55f), 0.025f));
    return canvas;
}

Canvas Coin(float size)
{
    Canvas canvas(int(size * kPixels), size);
    const float c = size * 0.5f;
    canvas.Draw(Disc(c, c, c * 0.9f), Bevelled(Flat(Rgb(250, 204, 60)), Rgb(170, 120, 20), 0.02f));
    canvas.Draw(Disc(c, c, c * 0.45f), Flat(Rgb(236, 176, 40)));
    return canvas;
}

// A pressable object: a collider of the size and a button that calls the behaviour's method.
void Pressable(DailyMenuAuthoring& a, GameObject& object, const Vector3f& size, ZizavEngine::Object& target, const char* method)
{
    BoxCollider& box = *static_cast<BoxCollider*>(AddComponent(object, TypeOf<BoxCollider>()));
    box.SetSize(size);
    a.add(&box);
    Cobblecart::CallbackHolder& holder = AttachMenuScript<Cobblecart::CallbackHolder>(a, object);
    holder.Ctor();
    holder.Action->target = &target;
    holder.Action->methodName = System::String::New(method);
    holder.Action->arguments = plat::do2rur::NewArray<Cobblecart::ActionArgument*>(0);
}

// The template of a leaderboard row: its plates, the rank with its badges, the name, the score
// and the reward; pressing it opens that player's history.
GameObject& MakeRowTemplate(DailyMenuAuthoring& a, const char* name)
{
    GameObject& row = a.make(name, Vector3f(0, -40, 0), nullptr);
    GameObject& normal = a.make("Plate", Vector3f(0, 0, 0.02f), &row);
    SpriteRenderer& normalPlate = AddMenuPicture(a, normal, "LeagueRowPlate", Plate(kRowWidth, kRowHeight, Rgb(246, 236, 210), Rgb(150, 110, 70), 0.12f), kPixels, 1);
    GameObject& own = a.make("OwnPlate", Vector3f(0, 0, 0.02f), &row);
    SpriteRenderer& ownPlate = AddMenuPicture(a, own, "LeagueOwnRowPlate", Plate(kRowWidth, kRowHeight, Rgb(255, 218, 120), Rgb(190, 120, 30), 0.12f), kPixels, 1);
    GameObject& frame = a.make("OwnFrame", Vector3f(0, 0, 0.01f), &row);
    SpriteRenderer& ownFrame = AddMenuPicture(a, frame, "LeagueOwnRowFrame", Frame(kRowWidth, kRowHeight, Rgb(220, 80, 40)), kPixels, 2);
    auto& script = AttachMenuScript<Cobblecart::LeagueRow>(a, row);
    script.normalBackground = WrapRenderer(normalPlate);
    script.ownBackground = WrapRenderer(ownPlate);
    script.ownFrame = WrapRenderer(ownFrame);
    script.rankBadgesA = plat::do2rur::NewArray<ZizavEngine::Renderer*>(4);
    script.rankBadgesB = plat::do2rur::NewArray<ZizavEngine::Renderer*>(4);
    const float rankX = -kRowWidth * 0.5f + 0.3f;
    for (int k = 0; k < 4; ++k)
    {
        for (const bool ring : {false, true})
        {
            GameObject& badge = a.make(ring ? "BadgeRing" : "Badge", Vector3f(rankX, 0, ring ? -0.015f : -0.01f), &row);
            const std::string picture = std::string(ring ? "LeagueBadgeRing" : "LeagueBadge") + std::to_string(k + 1);
            SpriteRenderer& renderer = AddMenuPicture(a, badge, picture.c_str(), Medal(0.42f, kBadgeColours[k], ring), kPixels, ring ? 13 : 12);
            (*(ring ? script.rankBadgesB : script.rankBadgesA))[k] = WrapRenderer(renderer);
        }
    }
    // The dialog scales the rank's digits to a tenth or so: their own size is one. They stand
    // beside the badge.
    a.label(L::kRankChild, "", Vector3f(rankX + 0.45f, 0, -0.03f), &row, 1.0f, true);
    GameObject& nameLabel = a.label(L::kNameChild, "", Vector3f(L::kNameLeft, 0, -0.03f), &row, 0.14f, true);
    if (auto* mesh = nameLabel.QueryComponent<TextRenderingPrivate::TextMesh>())
    {
        mesh->SetAnchor(3);
        mesh->SetAlignment(0);
    }
    a.label(L::kScoreChild, "", Vector3f(kRowWidth * 0.5f - 2.6f, 0, -0.03f), &row, 0.14f, true);
    GameObject& reward = a.make("RewardGroup", Vector3f(kRowWidth * 0.5f - 1.1f, 0, -0.02f), &row);
    GameObject& coin = a.make("Coin", Vector3f(-0.3f, 0, 0), &reward);
    AddMenuPicture(a, coin, "LeagueRewardCoin", Coin(0.32f), kPixels, 3);
    a.label(L::kRewardChild, "", Vector3f(0.25f, 0, -0.01f), &reward, 0.13f, true);
    script.rewardGroup = Wrap(reward);
    // One marker per reward tier: a dot in the tier's colour beside the coin.
    script.rewardMarkers = plat::do2rur::NewArray<ZizavEngine::GameObject*>(7);
    for (int tier = 0; tier < 7; ++tier)
    {
        GameObject& marker = a.make((std::string("Tier") + std::to_string(tier)).c_str(), Vector3f(-0.58f, 0, -0.01f), &reward);
        AddMenuPicture(a, marker, (std::string("LeagueTierDot") + std::to_string(tier)).c_str(), Medal(0.12f, kStepColours[tier < 6 ? tier : 5], false), kPixels, 3);
        marker.SetActive(false);
        (*script.rewardMarkers)[tier] = Wrap(marker);
    }
    Pressable(a, row, Vector3f(kRowWidth, kRowHeight, 0.2f), script, "OnPressed");
    row.SetActive(false);
    return row;
}

// The six steps of the league indicator, each a dim disc with the marker of the current league,
// its glow and the effect object.
void AddIndicator(DailyMenuAuthoring& a, GameObject& dialog, Cobblecart::LeagueLeaderboardDialog& script)
{
    GameObject& indicator = a.make("Indicator", Vector3f(0, 3.55f, -0.05f), &dialog);
    for (int n = 1; n <= 6; ++n)
    {
        std::string name = L::kStepNameFormat;
        name.replace(name.find("{0}"), 3, std::to_string(n));
        GameObject& step = a.make(name.c_str(), Vector3f(-3.75f + float(n - 1) * 1.5f, 0, 0), &indicator);
        AddMenuPicture(a, step, (std::string("LeagueStep") + std::to_string(n)).c_str(), Medal(0.8f, Shade(kStepColours[n - 1], 0.6f), false), kPixels, 3);
        GameObject& glow = a.make(L::kStepSecondMarker, Vector3f(0, 0, -0.01f), &step);
        AddMenuPicture(a, glow, (std::string("LeagueStepGlow") + std::to_string(n)).c_str(), Medal(1.0f, Rgb(255, 250, 200), true), kPixels, 4);
        glow.SetActive(false);
        GameObject& marker = a.make(L::kStepMarker, Vector3f(0, 0, -0.02f), &step);
        AddMenuPicture(a, marker, (std::string("LeagueStepStar") + std::to_string(n)).c_str(), StepStar(0.7f, kStepColours[n - 1]), kPixels, 4);
        marker.SetActive(false);
        a.make(L::kStepEffect, Vector3f(0, 0, -0.03f), &step).SetActive(false);
    }
    script.indicator = &AttachMenuScript<Cobblecart::LeagueIndicator>(a, indicator);
}

// The history panel: the player's rank, score and reward with the badges and tier markers,
// the own place counts, and the list of weeks (the week template it copies).
void AddHistoryPanel(DailyMenuAuthoring& a, GameObject& panel, Cobblecart::LeagueLeaderboardDialog& script)
{
    GameObject& history = a.make("History", Vector3f(-4.2f, 2.4f, 0), &panel);
    auto& list = AttachMenuScript<Cobblecart::ChildGridLayout>(a, history);
    list.Ctor();
    list.columns = 1;
    list.spacingY = 0.62f;
    script.historyList = &list;
    // The first cell of the list: the player's numbers, to the right of the weeks.
    GameObject& details = a.make("Details", Vector3f(0, 0, 0), &history);
    const float x = 6.4f;
    LocalizedLabel(a, "RankLabel", L::kRankLabelKey, L::kRankLabelText, Vector3f(x - 1.2f, 0, -0.03f), details, 0.16f, false);
    a.label(L::kRankChild, L::kPlaceholder, Vector3f(x + 0.9f, 0, -0.03f), &details, 0.2f, false);
    LocalizedLabel(a, "ScoreLabel", L::kScoreLabelKey, L::kScoreLabelText, Vector3f(x - 1.2f, -0.6f, -0.03f), details, 0.16f, false);
    a.label(L::kScoreChild, L::kPlaceholder, Vector3f(x + 0.9f, -0.6f, -0.03f), &details, 0.2f, false);
    LocalizedLabel(a, "RewardLabel", L::kRewardLabelKey, L::kRewardLabelText, Vector3f(x - 1.2f, -1.2f, -0.03f), details, 0.16f, false);
    a.label(L::kRewardChild, "", Vector3f(x + 0.9f, -1.2f, -0.03f), &details, 0.2f, false);
    GameObject& tiers = a.make("Tiers", Vector3f(x + 1.9f, -1.2f, -0.02f), &details);
    for (int tier = 0; tier < 7; ++tier)
    {
        GameObject& marker = a.make(L::kTierNames[tier], Vector3f(0, 0, 0), &tiers);
        AddMenuPicture(a, marker, (std::string("LeagueTierMarker") + std::to_string(tier)).c_str(), StepStar(0.4f, kStepColours[tier < 6 ? tier : 5]), kPixels, 4);
        marker.SetActive(false);
    }
    // Badges beside the rank: gold, silver, bronze, plain.
    for (int k = 0; k < 4; ++k)
    {
        GameObject& badge = a.make((std::string(L::kPanelBadgePrefix) + std::to_string(k + 1)).c_str(), Vector3f(x + 1.9f, 0, -0.02f), &details);
        AddMenuPicture(a, badge, (std::string("LeaguePanelBadge") + std::to_string(k + 1)).c_str(), Medal(0.5f, kBadgeColours[k], false), kPixels, 4);
    }
    // The player's own numbers: how often first, second and third, weeks played and best rank.
    GameObject& own = a.make(L::kOwnStatsChild, Vector3f(x, -2.0f, 0), &details);
    for (int k = 1; k <= 3; ++k)
    {
        GameObject& place = a.make(("Place" + std::to_string(k)).c_str(), Vector3f(-1.2f + float(k - 1) * 1.2f, 0, -0.02f), &own);
        AddMenuPicture(a, place, (std::string("LeaguePlace") + std::to_string(k)).c_str(), Medal(0.5f, kBadgeColours[k - 1], false), kPixels, 4);
        a.label("Count", "", Vector3f(0, 0, -0.02f), &place, 0.14f, true);
    }
    LocalizedLabel(a, "WeeksLabel", L::kWeeksLabelKey, L::kWeeksLabelText, Vector3f(-0.6f, -0.6f, -0.03f), own, 0.14f, false);
    a.label("StatA", "", Vector3f(1.2f, -0.6f, -0.03f), &own, 0.16f, false);
    LocalizedLabel(a, "BestLabel", L::kBestLabelKey, L::kBestLabelText, Vector3f(-0.6f, -1.1f, -0.03f), own, 0.14f, false);
    a.label("StatB", "", Vector3f(1.2f, -1.1f, -0.03f), &own, 0.16f, false);
    own.SetActive(false);

    GameObject& week = a.make("LeagueWeekTemplate", Vector3f(0, -40, 0), nullptr);
    AddMenuPicture(a, week, "LeagueWeekPlate", Plate(kWeekWidth, 0.5f, Rgb(236, 228, 206), Rgb(150, 110, 70), 0.14f), kPixels, 1);
    a.label("WeekText", L::kPlaceholder, Vector3f(0, 0, -0.03f), &week, 0.13f, true);
    week.SetActive(false);
    script.historySlotPrefab = Wrap(week);
}
}

void AddLeagueDialog(DailyMenuAuthoring& a, GameObject& root)
{
    GameObject& dialog = a.make("LeagueDialog", Vector3f(0, 0, 0), &root);
    dialog.SetActive(false);
    GameObject& board = a.make("Board", Vector3f(0, 0, 0.1f), &dialog);
    // The large board at a lower density: it is one smooth gradient.
    AddMenuPicture(a, board, "LeagueBoard", Plate(14.4f, 11.2f, Rgb(120, 170, 90), Rgb(60, 90, 40), 0.5f, kBoardPixels), kBoardPixels, -5);
    auto& script = AttachMenuScript<Cobblecart::LeagueLeaderboardDialog>(a, dialog);
    script.Ctor();
    script.titleText = TextOf(a.label(L::kTitleChild, "", Vector3f(0, 5.05f, -0.05f), &dialog, 0.24f, false));
    script.daysLeftText = TextOf(a.label("DaysLeft", "", Vector3f(0, 4.3f, -0.05f), &dialog, 0.15f, false));
    script.daysLeftKey = System::String::New(L::kDaysLeftKey);
    AddIndicator(a, dialog, script);

    // One panel per state: failed (offline), loading, the leaderboard, a player's history and
    // the advance.
    script.statePanels = plat::do2rur::NewArray<ZizavEngine::GameObject*>(5);
    const char* panelNames[5] = {"Failed", "Loading", "Leaderboard", "PlayerHistory", "Advance"};
    GameObject* panels[5] = {};
    for (int i = 0; i < 5; ++i)
    {
        panels[i] = &a.make(panelNames[i], Vector3f(0, 0, -0.05f), &dialog);
        (*script.statePanels)[i] = Wrap(*panels[i]);
    }
    LocalizedLabel(a, "Notice", L::kOfflineKey, L::kOfflineText, Vector3f(0, 0.5f, -0.02f), *panels[0], 0.13f, false);
    LocalizedLabel(a, "Notice", L::kLoadingKey, L::kLoadingText, Vector3f(0, 0.5f, -0.02f), *panels[1], 0.22f, false);
    LocalizedLabel(a, "Notice", L::kAdvanceKey, L::kAdvanceTitle, Vector3f(0, 0.5f, -0.02f), *panels[4], 0.3f, false);

    // The top list, a line a row, and the rows after it going on below it, both in the scroll
    // area that the dialog moves to bring the player's row into view.
    GameObject& scroll = a.make("Scroll", Vector3f(0, 0, 0), panels[2]);
    GameObject& top = a.make("TopList", Vector3f(0, kListTop - kRowHeight * 0.5f, 0), &scroll);
    auto& topList = AttachMenuScript<Cobblecart::ChildGridLayout>(a, top);
    topList.Ctor();
    topList.columns = 1;
    topList.spacingY = kRowSpacingY;
    GameObject& extra = a.make("ExtraList", Vector3f(0, kListTop - kRowHeight * 0.5f, 0), &scroll);
    auto& extraList = AttachMenuScript<Cobblecart::ChildGridLayout>(a, extra);
    extraList.Ctor();
    extraList.columns = 1;
    extraList.spacingY = kRowSpacingY;
    script.topList = &topList;
    script.extraList = &extraList;
    script.scrollArea = WrapOf<ZizavEngine::Transform>(scroll.GetTransform());
    script.visibleRows = kRowsInView;
    // In front of the rows in view, the area that drags the list and hands a tap to its row.
    const float window = kRowSpacingY * float(kRowsInView);
    GameObject& drag = a.make("ListDrag", Vector3f(0, kListTop - window * 0.5f, -0.3f), panels[2]);
    BoxCollider& dragArea = *static_cast<BoxCollider*>(AddComponent(drag, TypeOf<BoxCollider>()));
    dragArea.SetSize(Vector3f(kRowWidth, window, 0.2f));
    a.add(&dragArea);
    AttachMenuScript<Cobblecart::LeagueListScroller>(a, drag).dialog = &script;
    script.extraRanks = plat::do2rur::NewArray<std::int32_t>(2);
    (*script.extraRanks)[0] = 75;
    (*script.extraRanks)[1] = 100;
    script.rowPrefab = Wrap(MakeRowTemplate(a, "LeagueRowTemplate"));
    AddHistoryPanel(a, *panels[3], script);
    for (GameObject* panel : panels)
        panel->SetActive(false);

    GameObject& back = a.make("BackButton", Vector3f(-5.9f, -5.0f, -0.1f), &dialog);
    AddMenuPicture(a, back, "LeagueBackButton", ButtonPlatePicture(1.8f, 0.7f, Rgb(200, 70, 60), kNoMark, 0.3f), kPixels, 1);
    LocalizedLabel(a, "Label", L::kBackKey, L::kBackText, Vector3f(0, 0, -0.02f), back, 0.16f, false);
    Pressable(a, back, Vector3f(1.8f, 0.7f, 0.2f), script, "GoBack");
    script.backButton = Wrap(back);
    dialog.SetActive(true);
}

void AddLeagueButton(DailyMenuAuthoring& a, GameObject& screen, Cobblecart::EpisodeSelectionScreen& selection)
{
    GameObject& button = a.make(L::kMenuButton, Vector3f(L::kMenuButtonAt[0], L::kMenuButtonAt[1], 0), &screen);
    // Wide enough for the star at its left and the name beside it, neither over the other.
    AddMenuPicture(a, button, "LeagueMenuButton", ButtonPlatePicture(2.8f, 0.8f, Rgb(232, 170, 40), kNoMark, 0.3f), kPixels, 1);
    GameObject& star = a.make("Star", Vector3f(-1.05f, 0, -0.05f), &button);
    AddMenuPicture(a, star, "LeagueMenuStar", StepStar(0.5f, Rgb(255, 230, 120)), kPixels, 2);
    LocalizedLabel(a, "Label", L::kMenuButtonKey, L::kMenuButtonText, Vector3f(0.3f, 0, -0.1f), button, 0.16f, false);
    Pressable(a, button, Vector3f(2.8f, 0.8f, 0.2f), selection, "OnScreen10Pressed");
}
