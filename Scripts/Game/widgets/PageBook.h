#pragma once

#include <cstdint>

#include "Platform/ScriptRuntime/CorlibClasses.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Game/common/CachedBehaviour.h"

// A list of page prefabs shown as an open book of two facing pages behind a cover that opens
// when the book comes up; pages turn about the spine on the pivots' clips. Only the spreads
// the player has reached can be browsed: the highest and lowest spread ever shown are kept in
// the progress store and widen only when the book opens. Pages are copies made while shown.
namespace Cobblecart
{
class PageBook : public CachedBehaviour
{
    DO2RUR_CLASS(PageBook, CachedBehaviour)
public:
    // The spread a special book opens at, and the one it then shows.
    static constexpr std::int32_t kSpecialRangeSpread = 119;
    static constexpr std::int32_t kSpecialSpread = 110;
    static constexpr float kSpreadWidth = 4.4f;

    DO2RUR_FIELD(Public, System::Collections::Generic::List<ZizavEngine::GameObject*>*, pages)
    DO2RUR_FIELD(Public, std::int32_t, spread)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, turnPivot)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, rightPagePosition)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, leftPagePosition)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, leftPage)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, rightPage)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, turningPage)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, turningPagePosition)
    DO2RUR_FIELD(Private, bool, opening)
    DO2RUR_FIELD(Private, bool, turningForward)
    DO2RUR_FIELD(Private, bool, turningBack)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, coverInside)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, coverOutside)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, coverPivot)
    DO2RUR_FIELD(Private, bool, halfTurned)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, navigation)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, nextButton)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, previousButton)
    DO2RUR_FIELD(Private, std::int32_t, highestSpread)
    DO2RUR_FIELD(Private, std::int32_t, lowestSpread)

    void Ctor();
    DO2RUR_METHOD(Ctor)
    // The start message: the opening spread and the reachable range, then the set-up.
    void Start() { Open(); }
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)

    void Setup();
    DO2RUR_METHOD(Setup)
    void Open();
    DO2RUR_METHOD(Open)
    void TurnForward();
    DO2RUR_METHOD(TurnForward)
    void TurnBack();
    DO2RUR_METHOD(TurnBack)
    // Counted from 1; null outside the list.
    ZizavEngine::GameObject* GetPage(std::int32_t n);
    DO2RUR_METHOD(GetPage)
    void ShowLeftPage();
    DO2RUR_METHOD(ShowLeftPage)
    void ShowRightPage();
    DO2RUR_METHOD(ShowRightPage)
    // The object's renderer draws `delta` higher, each level of its children one more.
    static void AddSortingOrder(ZizavEngine::GameObject* target, std::int32_t delta);
    DO2RUR_METHOD(AddSortingOrder)

    bool get_IsOpening() const { return opening; }
    bool get_IsTurningForward() const { return turningForward; }
    bool get_IsTurningBack() const { return turningBack; }
    std::int32_t get_HighestSpread() const { return highestSpread; }
    std::int32_t get_LowestSpread() const { return lowestSpread; }
    ZizavEngine::GameObject* get_LeftPage() const { return leftPage; }
    ZizavEngine::GameObject* get_RightPage() const { return rightPage; }
    ZizavEngine::GameObject* get_TurningPage() const { return turningPage; }
    ZizavEngine::GameObject* get_NextButton() const { return nextButton; }
    ZizavEngine::GameObject* get_PreviousButton() const { return previousButton; }
    ZizavEngine::GameObject* get_Navigation() const { return navigation; }
    DO2RUR_END

private:
    ZizavEngine::GameObject* PageAt(std::int32_t index);
    ZizavEngine::GameObject* ShowFlatPage(ZizavEngine::GameObject* old, std::int32_t index, ZizavEngine::Vector3 position);
    // A copy of the page at the index carried by the pivot at the turning page's place.
    ZizavEngine::GameObject* CarryPage(std::int32_t index, ZizavEngine::GameObject* pivot, ZizavEngine::Vector3 position, ZizavEngine::Quaternion rotation);
    void DestroyTurningPage();
    void PlayTurnSound();
    static void MirrorBackSide(ZizavEngine::GameObject* page);
    static void SetRendererEnabled(ZizavEngine::GameObject* target, bool enabled);
    static float PivotAngle(ZizavEngine::GameObject* pivot);
    std::int32_t OpeningIndex(ZizavEngine::GameObject* page);
};
}
