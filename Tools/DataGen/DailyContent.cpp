#include "Tools/DataGen/DailyContent.h"

#include "Content/Manifest.h"
#include "Modules/Physics/SphereCollider.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Nubo/NuboBehaviour.h"
#include "Runtime/Nubo/NuboObjectOperations.h"
#include "Runtime/Nubo/NuboScript.h"
#include "Runtime/Transform/Transform.h"
#include "Scripts/Game/daily/ChallengeCollectible.h"
#include "Scripts/Game/daily/DailyChallengeBoard.h"
#include "Scripts/Game/daily/DailyChallengeManager.h"
#include "Scripts/Game/daily/DailyLayoutDecorator.h"
#include "Scripts/Game/daily/DailyLayoutTable.h"
#include "Tools/DataGen/EpisodeLevels.h"
#include "Tools/DataGen/SpriteArt.h"

#include <string>

namespace
{
namespace Daily = Manifest::Daily;
constexpr float kDailyPixelsPerUnit = 64.0f;

template<class T>
T& DailyAttach(DailyMenuAuthoring& a, GameObject& gameObject)
{
    NuboBehaviour* behaviour = CreateObjectOfType<NuboBehaviour>();
    gameObject.AttachComponentQuietly(behaviour);
    behaviour->SetScript(PPtr<NuboScript>(&a.script(*T::StaticClass())), nullptr);
    a.add(behaviour);
    return *static_cast<T*>(behaviour->GetInstance());
}

ZizavEngine::GameObject* DailyWrap(GameObject& object)
{
    return static_cast<ZizavEngine::GameObject*>(Scripting::ScriptingWrapperFor(&object));
}

void DailyPicture(DailyMenuAuthoring& a, GameObject& holder, const std::string& name, const SpriteArt::Canvas& canvas, int order)
{
    Texture2D& texture = SpriteArt::MakeTexture(name.c_str(), canvas);
    Sprite& sprite = SpriteArt::MakeSprite(name.c_str(), texture, kDailyPixelsPerUnit);
    SpriteRenderer& renderer = SpriteArt::AttachSpriteRenderer(holder, sprite, *a.spriteLook);
    renderer.SetSortingOrder(order);
    a.asset(&texture);
    a.asset(&sprite);
    a.add(&renderer);
}

// The colour of each challenge kind.
SpriteArt::Colour DailyKindColour(int kind)
{
    static const SpriteArt::Colour kColours[Daily::kKindCount] = {SpriteArt::Rgb(80, 160, 230), SpriteArt::Rgb(120, 190, 70),
        SpriteArt::Rgb(235, 150, 50), SpriteArt::Rgb(200, 90, 200), SpriteArt::Rgb(230, 80, 80), SpriteArt::Rgb(70, 190, 170),
        SpriteArt::Rgb(240, 200, 60)};
    return kColours[kind];
}

// The emblem of a kind, centred in a square of the size.
SpriteArt::Shape DailyKindEmblem(int kind, float c, float r)
{
    using namespace SpriteArt;
    switch (kind)
    {
    case 0: return Star(c, c, r, r * 0.45f, 5);
    case 1: return Gear(c, c, r * 0.75f, r * 0.25f, 8);
    case 2: return Polygon({{c, c + r}, {c + r, c - r * 0.8f}, {c - r, c - r * 0.8f}});
    case 3: return Difference(Disc(c, c, r), Disc(c, c, r * 0.5f));
    case 4: return Polygon({{c, c + r}, {c + r, c}, {c, c - r}, {c - r, c}});
    case 5: return Union(Capsule(c - r, c, c + r, c, r * 0.3f), Capsule(c, c - r, c, c + r, r * 0.3f));
    default: return Star(c, c, r, r * 0.6f, 8);
    }
}

// A marker of the board: a round plate in the kind's colour, lit from the top, with its emblem.
SpriteArt::Canvas DailyMarkerPicture(int kind)
{
    using namespace SpriteArt;
    const float size = 1.6f;
    Canvas canvas(static_cast<int>(size * kDailyPixelsPerUnit), size);
    const float c = size * 0.5f;
    const Colour colour = DailyKindColour(kind);
    Style plate;
    plate.fill = VerticalGradient(Shade(colour, 1.25f), size, Shade(colour, 0.75f), 0.0f);
    plate.outline = Shade(colour, 0.35f);
    plate.outlineWidth = 0.06f;
    plate.bevelWidth = 0.08f;
    plate.bevelStrength = 0.35f;
    plate.shadowOffsetX = 0.03f;
    plate.shadowOffsetY = -0.05f;
    plate.shadowSoftness = 0.06f;
    plate.shadowAlpha = 0.4f;
    canvas.Draw(RoundedRect(c, c, size * 0.44f, size * 0.44f, size * 0.14f), plate);
    Style emblem;
    emblem.fill = VerticalGradient(Rgb(255, 255, 250), size, Rgb(225, 220, 205), 0.0f);
    emblem.outline = Shade(colour, 0.4f);
    emblem.outlineWidth = 0.04f;
    canvas.Draw(DailyKindEmblem(kind, c, size * 0.27f), emblem);
    return canvas;
}

// The pending mark: a small red badge with a white bar and dot, an exclamation.
SpriteArt::Canvas DailyPendingPicture(int kind)
{
    using namespace SpriteArt;
    const float size = 0.6f;
    Canvas canvas(static_cast<int>(size * kDailyPixelsPerUnit), size);
    const float c = size * 0.5f;
    Style badge;
    badge.fill = RadialGradient(c - 0.06f, c + 0.08f, size * 0.5f, Rgb(255, 110, 90), Rgb(190, 30, 25));
    badge.outline = Mix(Rgb(90, 15, 10), Shade(DailyKindColour(kind), 0.4f), 0.3f);
    badge.outlineWidth = 0.04f;
    canvas.Draw(Disc(c, c, size * 0.45f), badge);
    canvas.Draw(Union(Capsule(c, c + 0.15f, c, c - 0.02f, 0.04f), Disc(c, c - 0.13f, 0.045f)), Flat(Rgb(255, 255, 255)));
    return canvas;
}

// A decoration's base: a round plinth in the kind's colour, lit from the top.
SpriteArt::Canvas DailyPlinthPicture(int kind)
{
    using namespace SpriteArt;
    const float size = 1.2f;
    Canvas canvas(static_cast<int>(size * kDailyPixelsPerUnit), size);
    const float c = size * 0.5f;
    const Colour colour = DailyKindColour(kind);
    Style plinth;
    plinth.fill = RadialGradient(c - 0.15f, c + 0.2f, size * 0.6f, Shade(colour, 1.3f), Shade(colour, 0.7f));
    plinth.outline = Shade(colour, 0.35f);
    plinth.outlineWidth = 0.05f;
    plinth.shadowOffsetY = -0.04f;
    plinth.shadowSoftness = 0.05f;
    plinth.shadowAlpha = 0.35f;
    canvas.Draw(Disc(c, c, size * 0.44f), plinth);
    return canvas;
}

// A decoration's overlay: the kind's emblem in white with a dark rim.
SpriteArt::Canvas DailyEmblemPicture(int kind)
{
    using namespace SpriteArt;
    const float size = 0.8f;
    Canvas canvas(static_cast<int>(size * kDailyPixelsPerUnit), size);
    Style emblem;
    emblem.fill = VerticalGradient(Rgb(255, 255, 250), size, Rgb(215, 210, 195), 0.0f);
    emblem.outline = Shade(DailyKindColour(kind), 0.3f);
    emblem.outlineWidth = 0.04f;
    canvas.Draw(DailyKindEmblem(kind, size * 0.5f, size * 0.36f), emblem);
    return canvas;
}

// The challenge's collectible in its level: a wrapped gift box with a ribbon and a bow.
SpriteArt::Canvas DailyCollectiblePicture()
{
    using namespace SpriteArt;
    const float size = 1.0f;
    Canvas canvas(static_cast<int>(size * kDailyPixelsPerUnit), size);
    const float c = size * 0.5f;
    Style box;
    box.fill = VerticalGradient(Rgb(120, 200, 255), size, Rgb(40, 110, 200), 0.0f);
    box.outline = Rgb(20, 50, 100);
    box.outlineWidth = 0.04f;
    box.bevelWidth = 0.06f;
    box.bevelStrength = 0.35f;
    canvas.Draw(RoundedRect(c, c - 0.08f, 0.36f, 0.3f, 0.05f), box);
    const Shape ribbon = Union(RoundedRect(c, c - 0.08f, 0.07f, 0.3f, 0.01f), RoundedRect(c, c - 0.02f, 0.36f, 0.06f, 0.01f));
    canvas.Draw(ribbon, Flat(Rgb(250, 210, 60)));
    Style bow;
    bow.fill = Flat(Rgb(250, 210, 60));
    bow.outline = Rgb(150, 100, 10);
    bow.outlineWidth = 0.03f;
    canvas.Draw(Union(Ellipse(c - 0.12f, c + 0.3f, 0.12f, 0.08f), Ellipse(c + 0.12f, c + 0.3f, 0.12f, 0.08f)), bow);
    return canvas;
}
}

void AddDailyManager(DailyMenuAuthoring& a, GameObject& flow)
{
    GameObject& holder = a.make(Daily::kManagerObject, Vector3f(0, 0, 0), &flow);
    Cobblecart::DailyChallengeManager& manager = DailyAttach<Cobblecart::DailyChallengeManager>(a, holder);
    manager.defaultConfigs = System::String::New(Daily::kDefaultConfigs);
    manager.defaultDateTable = System::String::New("");
    manager.defaultWeekdayTable = System::String::New(Daily::kDefaultWeekdayTable);

    // Two places on each level's road: shortly before and after the level's pickup.
    NuboBehaviour* table = CreateObjectOfType<NuboBehaviour>();
    table->SetScript(PPtr<NuboScript>(&a.script(*Cobblecart::LevelPlacementTable::StaticClass())), nullptr);
    table->SetName(Daily::kPlacementTableName);
    a.asset(table);
    auto* placements = static_cast<Cobblecart::LevelPlacementTable*>(table->GetInstance());
    const std::vector<EpisodeLevels::Level>& levels = EpisodeLevels::Levels();
    for (std::size_t i = 0; i < levels.size(); ++i)
    {
        auto* record = plat::do2rur::New<Cobblecart::LevelPlacements>(0, static_cast<std::int32_t>(i));
        for (float dx : {-2.5f, 2.5f})
            record->AddPosition(ZizavEngine::Vector3 {levels[i].pickup[0] + dx, levels[i].pickup[1], 0.0f});
        placements->Add(record);
    }
    manager.placementTable = placements;

    // One collectible for every kind, waiting inactive under the flow.
    GameObject& gift = a.make(Daily::kCollectiblePrefab, Vector3f(0, -30, 0), &holder);
    DailyPicture(a, gift, Daily::kCollectiblePrefab, DailyCollectiblePicture(), 3);
    SphereCollider* trigger = static_cast<SphereCollider*>(AddComponent(gift, TypeOf<SphereCollider>()));
    trigger->SetRadius(0.5f);
    trigger->SetIsTrigger(true);
    a.add(trigger);
    DailyAttach<Cobblecart::ChallengeCollectible>(a, gift);
    gift.SetActive(false);
    manager.collectiblePrefabs = plat::do2rur::NewArray<ZizavEngine::GameObject*>(1);
    (*manager.collectiblePrefabs)[0] = DailyWrap(gift);
}

void AddDailyBoard(DailyMenuAuthoring& a, GameObject& panel)
{
    GameObject& boardObject = a.make(Daily::kBoard, Vector3f(0, 0, -0.2f), &panel);
    Cobblecart::DailyChallengeBoard& board = DailyAttach<Cobblecart::DailyChallengeBoard>(a, boardObject);
    board.anchors = plat::do2rur::NewArray<ZizavEngine::Transform*>(3);
    for (int i = 0; i < 3; ++i)
    {
        GameObject& anchor = a.make(Daily::kAnchor, Vector3f(Daily::kAnchorX[i], Daily::kAnchorY, 0), &boardObject);
        (*board.anchors)[i] = static_cast<ZizavEngine::Transform*>(Scripting::ScriptingWrapperFor(&anchor.GetTransform()));
    }
    board.markerPrefabs = plat::do2rur::NewArray<ZizavEngine::GameObject*>(Daily::kKindCount);
    board.pendingPrefabs = plat::do2rur::NewArray<ZizavEngine::GameObject*>(Daily::kKindCount);
    for (int kind = 0; kind < Daily::kKindCount; ++kind)
    {
        const std::string suffix = std::to_string(kind);
        GameObject& marker = a.make(Daily::kMarker, Vector3f(0, -30, 0), &boardObject);
        DailyPicture(a, marker, std::string(Daily::kMarker) + suffix, DailyMarkerPicture(kind), 2);
        a.label(Cobblecart::DailyChallengeBoard::kDescriptionChild, "", Vector3f(0, -1.15f, -0.1f), &marker, 0.14f, true);
        marker.SetActive(false);
        (*board.markerPrefabs)[kind] = DailyWrap(marker);
        // The badge sits on the marker's upper right corner.
        GameObject& pending = a.make(Daily::kPending, Vector3f(0, -30, 0), &boardObject);
        GameObject& badge = a.make("Badge", Vector3f(0.62f, 0.62f, 0), &pending);
        DailyPicture(a, badge, std::string(Daily::kPending) + suffix, DailyPendingPicture(kind), 4);
        pending.SetActive(false);
        (*board.pendingPrefabs)[kind] = DailyWrap(pending);
    }
    GameObject& loading = a.make(Daily::kLoading, Vector3f(0, 0.6f, -0.1f), &boardObject);
    a.label(Cobblecart::DailyChallengeBoard::kLoadingTextChild, "", Vector3f(0, 0, 0), &loading, 0.16f, true);
    board.loadingObject = DailyWrap(loading);
    a.label(Cobblecart::DailyChallengeBoard::kTimeLabelChild, "", Vector3f(0, -1.4f, -0.1f), &boardObject, 0.13f, true);
}

void AddDailyDecorator(DailyMenuAuthoring& a, GameObject& panel)
{
    GameObject& holder = a.make(Daily::kDecorator, Vector3f(0, 0, -0.05f), &panel);
    Cobblecart::DailyLayoutDecorator& decorator = DailyAttach<Cobblecart::DailyLayoutDecorator>(a, holder);
    decorator.markers = plat::do2rur::NewArray<ZizavEngine::GameObject*>(3);
    for (int i = 0; i < 3; ++i)
    {
        GameObject& marker = a.make(Daily::kDecorationMarker, Vector3f(Daily::kDecorationX[i], Daily::kDecorationY, 0), &holder);
        (*decorator.markers)[i] = DailyWrap(marker);
    }
    decorator.basePrefabs = plat::do2rur::NewArray<ZizavEngine::GameObject*>(Daily::kKindCount);
    decorator.overlayPrefabs = plat::do2rur::NewArray<ZizavEngine::GameObject*>(Daily::kKindCount);
    for (int kind = 0; kind < Daily::kKindCount; ++kind)
    {
        const std::string suffix = std::to_string(kind);
        GameObject& base = a.make((std::string(Daily::kDecorationBase) + suffix).c_str(), Vector3f(0, -30, 0), &holder);
        DailyPicture(a, base, std::string(Daily::kDecorationBase) + suffix, DailyPlinthPicture(kind), 1);
        base.SetActive(false);
        (*decorator.basePrefabs)[kind] = DailyWrap(base);
        GameObject& overlay = a.make((std::string(Daily::kDecorationOverlay) + suffix).c_str(), Vector3f(0, -30, 0), &holder);
        DailyPicture(a, overlay, std::string(Daily::kDecorationOverlay) + suffix, DailyEmblemPicture(kind), 2);
        overlay.SetActive(false);
        (*decorator.overlayPrefabs)[kind] = DailyWrap(overlay);
    }
}
