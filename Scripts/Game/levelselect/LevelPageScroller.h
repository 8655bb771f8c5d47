#pragma once

#include <cstdint>

#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/ui/GuiManager.h"

// The episode selection: its buttons in one row across the screen, split into pages one
// screen wide when they do not fit, which the player swipes or steps through; the page shown
// is remembered per scene. Its episode buttons lead to an episode's level select; Escape goes
// back to the main menu.
namespace ZizavEngine
{
class Material;
class Camera;
}

namespace Cobblecart
{
class EpisodeButton;

class LevelPageScroller : public MenuScreen
{
    DO2RUR_CLASS(LevelPageScroller, MenuScreen)
public:
    // The buttons' actions: an episode button (argument: its index), the back button.
    static constexpr std::int32_t kOpenSet = 1;
    static constexpr std::int32_t kBack = 2;

    DO2RUR_FIELD(Public, System::Object*, levelData)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, buttons)
    DO2RUR_FIELD(Public, float, minSpacing)
    DO2RUR_FIELD(Public, float, maxSpacing)
    DO2RUR_FIELD(Public, float, edgeMargin)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, dotPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, prevButton)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, nextButton)
    DO2RUR_FIELD(Public, float, sideMargin)
    DO2RUR_FIELD(Private, std::int32_t, screenWidth)
    DO2RUR_FIELD(Private, std::int32_t, screenHeight)
    DO2RUR_FIELD(Private, ZizavEngine::Camera*, menuCamera)
    DO2RUR_FIELD(Private, std::int32_t, perPage)
    DO2RUR_FIELD(Private, std::int32_t, pageCount)
    DO2RUR_FIELD(Private, std::int32_t, currentPage)
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::GameObject*>*, dots)
    DO2RUR_FIELD(Private, bool, dragging)
    DO2RUR_FIELD(Private, ZizavEngine::Vector2, pressPosition)
    DO2RUR_FIELD(Private, ZizavEngine::Vector2, lastPosition)
    DO2RUR_FIELD(Private, float, maxX)
    DO2RUR_FIELD(Private, float, minX)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, content)

    void Start();
    DO2RUR_METHOD(Start)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void Update();
    DO2RUR_METHOD(Update)

    void OnMenuButton(std::int32_t action, std::int32_t argument) override;
    void ShowPage(std::int32_t index);
    void NextPage();
    void PreviousPage();
    void OnKey(std::int32_t keyCode);
    void OnScroll(float amount);
    void GoBack();
    std::int32_t GetPageUnderContent();
    static bool IsInVerticalBand(float y);
    plat::do2rur::Array<ZizavEngine::GameObject*>* get_Buttons() { return buttons; }
    std::int32_t get_PageCount() { return pageCount; }
    std::int32_t get_CurrentPage() { return currentPage; }
    std::int32_t get_PerPage() { return perPage; }
    EpisodeButton* GetEpisodeButton(std::int32_t index);
    DO2RUR_END

private:
    void Layout();
    void CreateDots();
    void UpdateDots();
    // After a new layout: dots made again for a new page count, hidden for a single page.
    void RefreshDots();
    float PageX(std::int32_t page);
    float WorldXOfScreen(float x);
    float VisibleWidth();
    System::String* PageKey();
    // The page kept for this scene in the settings store.
    std::int32_t StoredPage();
    static void OnKeyPressed(System::Object* target, const KeyPressedEvent& event);
    static void OnScrollCode(System::Object* target, const CodeDEvent& event);
};

// One level set's button on the episode selection: the scene it leads to, its lock, its "new"
// badge, its tint, and the stars collected against the stars available.
class EpisodeButton : public CachedBehaviour
{
    DO2RUR_CLASS(EpisodeButton, CachedBehaviour)
public:
    static constexpr std::int32_t kEpisode = 1;
    static constexpr std::int32_t kCustom = 2;
    static constexpr std::int32_t kSequence = 3;

    DO2RUR_FIELD(Public, ZizavEngine::Color, tint)
    DO2RUR_FIELD(Public, std::int32_t, setKind)
    DO2RUR_FIELD(Public, std::int32_t, episodeIndex)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, newBadgePrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, extraPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, lockPrefab)
    DO2RUR_FIELD(Public, bool, firstGate)
    DO2RUR_FIELD(Public, bool, secondGate)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, hideWhenLocked)
    DO2RUR_FIELD(Public, System::String*, sceneName)
    DO2RUR_FIELD(Public, ZizavEngine::Material*, backgroundMaterial)
    // The lock stands on the button and its press is gone.
    DO2RUR_FIELD(Private, bool, locked)
    DO2RUR_FIELD(Private, std::int32_t, collected)
    DO2RUR_FIELD(Private, std::int32_t, total)

    void Start();
    DO2RUR_METHOD(Start)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    std::int32_t get_EpisodeIndex() { return episodeIndex; }
    bool get_IsLocked() { return locked; }
    std::int32_t get_Collected() { return collected; }
    std::int32_t get_Total() { return total; }
    void OnActivate(ZizavEngine::GameObject* target);
    std::int32_t CountEpisodeStars();
    static std::int32_t CountCustomStars();
    static std::int32_t CountSequenceStars();
    // The stars available in an episode of the level count with the gate flags.
    static std::int32_t EpisodeTotal(std::int32_t levelCount, bool firstGate, bool secondGate);
    DO2RUR_END
};

// An object under an episode button (its extra) that shows only while the first level of the
// button's episode is open; without a button above it, it hides.
class EpisodeButtonExtra : public CachedBehaviour
{
    DO2RUR_CLASS(EpisodeButtonExtra, CachedBehaviour)
public:
    void Start();
    DO2RUR_METHOD(Start)
    DO2RUR_END
};
}
