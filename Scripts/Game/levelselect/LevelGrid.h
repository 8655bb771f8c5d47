#pragma once

#include <cstdint>

#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Platform/ScriptRuntime/CorlibClasses.h"

// The level buttons of a level-selection screen in one row; when they do not fit the view, in
// pages one view wide with a row of page dots, dragged and swiped (or stepped with the arrows
// and their keys), eased to the chosen page, which is kept per scene. It lays itself out again
// whenever the screen size changes.
namespace ZizavEngine
{
class Camera;
}

namespace Cobblecart
{
class PageDot;
struct KeyPressedEvent;

class LevelGrid : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LevelGrid, ZizavEngine::NuboBehaviour)
public:
    DO2RUR_FIELD(Public, System::Collections::Generic::List<ZizavEngine::GameObject*>*, buttons)
    DO2RUR_FIELD(Public, bool, inputBlocked)
    DO2RUR_FIELD(Public, float, minSpacing)
    DO2RUR_FIELD(Public, float, maxSpacing)
    DO2RUR_FIELD(Public, float, edgeMargin)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, dotPrefab)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, prevButton)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, nextButton)
    DO2RUR_FIELD(Public, float, sideMargin)
    DO2RUR_FIELD(Public, float, buttonWidth)
    DO2RUR_FIELD(Public, bool, notifyFlow)
    DO2RUR_FIELD(Public, std::int32_t, maxPerPage)
    DO2RUR_FIELD(Private, std::int32_t, screenWidth)
    DO2RUR_FIELD(Private, std::int32_t, screenHeight)
    DO2RUR_FIELD(Private, ZizavEngine::Camera*, gridCamera)
    DO2RUR_FIELD(Private, std::int32_t, perPage)
    DO2RUR_FIELD(Private, std::int32_t, pageCount)
    DO2RUR_FIELD(Private, std::int32_t, currentPage)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<PageDot*>*, dots)
    DO2RUR_FIELD(Private, bool, dragging)
    DO2RUR_FIELD(Private, ZizavEngine::Vector2, pressPos)
    DO2RUR_FIELD(Private, ZizavEngine::Vector2, lastPos)
    DO2RUR_FIELD(Private, float, scrollMax)
    DO2RUR_FIELD(Private, float, scrollMin)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, content)

    static constexpr float kPagedEdgeMargin = 2.5f;
    static constexpr float kEaseRate = 4.0f;
    static constexpr float kDotSpacing = 1.2f;
    static constexpr float kDotDepth = -95.0f;
    static constexpr std::int32_t kSwipeFraction = 16;

    void Ctor();
    DO2RUR_METHOD(Ctor)
    void Start();
    DO2RUR_METHOD(Start)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void Update() { UpdateGrid(); }
    DO2RUR_METHOD(Update)

    void SetInputBlocked(bool blocked) { inputBlocked = blocked; }
    bool IsInputBlocked() { return inputBlocked; }
    System::Collections::Generic::List<ZizavEngine::GameObject*>* get_Buttons() { return buttons; }
    std::int32_t get_PageCount() { return pageCount; }
    std::int32_t get_PerPage() { return perPage; }
    std::int32_t get_CurrentPage() { return currentPage; }
    System::Collections::Generic::List<PageDot*>* get_Dots() { return dots; }
    ZizavEngine::GameObject* get_Content() { return content; }
    void Layout();
    void BuildPageDots();
    void GoToPage(std::int32_t page);
    void NextPage();
    void PrevPage();
    std::int32_t GetPageFromContentPosition();
    std::int32_t GetPageOfButton(ZizavEngine::GameObject* button);
    static bool IsInSwipeBand(float screenY);
    void OnKeyPressed(std::int32_t keyCode);
    void OnSwipe(float dx);
    void UpdateGrid();
    DO2RUR_END

private:
    float ViewWidth();
    float WorldX(float screenX);
    float PageTargetX(std::int32_t page);
    void RefreshDots();
    std::int32_t ClampPage(std::int32_t page);
    // The page's key for the scene: restored under one suffix, saved under the other.
    std::string PageKey(const char* suffix);
    static void OnKey(System::Object* target, const KeyPressedEvent& event);
};
}
