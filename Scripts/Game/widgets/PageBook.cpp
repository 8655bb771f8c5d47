/*
 * Shows a book by keeping one index, spread, for the left page and spread + 1 for the right, and
 * by swapping page copies carried on two animated pivots. Open settles that index and the
 * reachable range, then Setup lays the first right page and starts the opening phase. From then on
 * Update polls the pivot's angle, changes the carried page halfway and lays it flat at the end.
 * TurnForward and TurnBack do nothing while opening, turningForward or turningBack is set, because
 * the phases share turningPage and halfTurned.
 */
#include "Scripts/Game/widgets/PageBook.h"

#include "Content/Manifest/menus/PageBook.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/widgets/PageBookOpening.h"

namespace Cobblecart
{
namespace
{
namespace PageBookNames = Manifest::PageBook;
using ZizavEngine::GameObject;
using ZizavEngine::Quaternion;
using ZizavEngine::QuaternionMath;
using ZizavEngine::Vector3;

GameObject* BookChild(GameObject* parent, const char* name)
{
    return plat::do2rur::Ref(plat::do2rur::Ref(parent)->get_transform()->Find(System::String::New(name)))->get_gameObject();
}

ZizavEngine::Renderer* RendererOf(GameObject* target)
{
    return GetComponentOf<ZizavEngine::Renderer>(target);
}

// Sampling right after Play puts the pivot into the clip's pose at once. Update judges a turn by
// the pivot's angle, and the 180 degrees left by a finished forward turn could otherwise be read
// as the end of the next one.
void PlayClip(GameObject* pivot, const char* clip)
{
    ZizavEngine::Animation* animation = plat::do2rur::Ref(GetComponentOf<ZizavEngine::Animation>(pivot));
    if (clip != nullptr)
        animation->Play(System::String::New(clip));
    else
        animation->Play();
    animation->Sample();
}
}

void PageBook::Ctor()
{
    pages = plat::do2rur::New<System::Collections::Generic::List<GameObject*>>();
}

void PageBook::Setup()
{
    coverPivot = BookChild(get_gameObject(), PageBookNames::kCoverPivot);
    coverInside = BookChild(coverPivot, PageBookNames::kCoverInside);
    coverOutside = BookChild(coverPivot, PageBookNames::kCoverOutside);
    turnPivot = BookChild(get_gameObject(), PageBookNames::kTurnPivot);
    turningPage = BookChild(turnPivot, PageBookNames::kTurningPage);
    navigation = BookChild(get_gameObject(), PageBookNames::kNavigation);
    nextButton = BookChild(navigation, PageBookNames::kNextButton);
    previousButton = BookChild(navigation, PageBookNames::kPreviousButton);

    // The page object already under the turn pivot serves as the measure: its local position
    // becomes that of the right page, and the left page lies 4.4 to the left of it.
    turningPagePosition = turningPage->get_transform()->get_localPosition();
    rightPagePosition = turningPagePosition;
    leftPagePosition = rightPagePosition - Vector3 {kSpreadWidth, 0.0f, 0.0f};
    ZizavEngine::Renderer* outside = plat::do2rur::Ref(RendererOf(coverOutside));
    // Lifts the cover in front of the pages for the first half of the opening; Update takes the
    // same 100 off again at the half turn.
    outside->set_sortingOrder(outside->get_sortingOrder() + 100);
    ShowRightPage();
    SetRendererEnabled(coverInside, false);
    halfTurned = false;
    opening = true;
    navigation->SetActive(false);
}

// A page missing from the list counts as index 0. An odd index steps down to the left page of its
// spread: a page at index 7 gives 6, so the book shows 6 and 7.
std::int32_t PageBook::OpeningIndex(GameObject* page)
{
    const std::int32_t count = plat::do2rur::Ref(pages)->Count();
    std::int32_t index = 0;
    for (std::int32_t i = 0; i < count; ++i)
        if ((*pages)[i] == page)
        {
            index = i;
            break;
        }
    if (index > count - 1)
        index = count - 1;
    if (index % 2 != 0)
        index -= 1;
    return index;
}

void PageBook::Open()
{
    // This local hides the member flag of the same name, which Setup sets later. If no special
    // book, requested page or episode page is found, spread keeps the value it already has.
    PageBookOpening* opening = PageBookOpening::Of(get_sceneRef3());
    bool special = false;
    if (opening != nullptr && opening->specialBook)
    {
        spread = kSpecialRangeSpread;
        special = true;
    }
    else if (opening != nullptr && IsAlive(opening->openAtPage))
    {
        spread = OpeningIndex(opening->openAtPage);
        // Clearing the request makes it count once; a later Open goes on to the episode's page
        // unless a new one is set.
        opening->openAtPage = nullptr;
    }
    else if (opening != nullptr && IsAlive(opening->GetCurrentEpisodeObject()))
    {
        spread = OpeningIndex(opening->GetCurrentEpisodeObject());
    }

    highestSpread = GameProgress::GetHighestPage();
    if (spread > highestSpread)
    {
        highestSpread = spread;
        GameProgress::SetHighestPage(highestSpread);
    }
    lowestSpread = GameProgress::GetLowestPage();
    if (spread < lowestSpread)
    {
        lowestSpread = spread;
        GameProgress::SetLowestPage(lowestSpread);
    }
    // The range has been measured with 119 by now, so the book opens at 110 but the range lets it
    // be turned on to at least 118.
    if (special)
        spread = kSpecialSpread;
    Setup();
}

void PageBook::TurnForward()
{
    if (opening || turningForward || turningBack)
        return;
    // The test works for an even or an odd highest: with 6 the last turn is from 4 to 6, with 119
    // it is from 116 to 118.
    if (spread >= highestSpread - 1)
    {
        ZizavEngine::Resources::UnloadUnusedAssets();
        return;
    }
    DestroyTurningPage();
    // The current right page must be copied to the pivot before spread moves on. The next right
    // page is then laid beneath it, and the extra 100 keeps the carried copy in front.
    turningPage = CarryPage(spread + 1, turnPivot, turningPagePosition, QuaternionMath::get_identity());
    AddSortingOrder(turningPage, 100);
    PlayClip(turnPivot, nullptr);
    halfTurned = false;
    turningForward = true;
    spread += 2;
    ShowRightPage();
    PlayTurnSound();
    ZizavEngine::Resources::UnloadUnusedAssets();
}

void PageBook::TurnBack()
{
    if (opening || turningForward || turningBack)
        return;
    if (spread >= lowestSpread + 2)
    {
        DestroyTurningPage();
        // A backward turn carries the current left page. Only afterwards does spread drop by 2, so
        // that ShowLeftPage lays the earlier left page under the moving one.
        turningPage = CarryPage(spread, turnPivot, turningPagePosition, QuaternionMath::get_identity());
        AddSortingOrder(turningPage, 100);
        MirrorBackSide(turningPage);
        PlayClip(turnPivot, PageBookNames::kTurnBackClip);
        halfTurned = false;
        turningBack = true;
        spread -= 2;
        ShowLeftPage();
        PlayTurnSound();
    }
    ZizavEngine::Resources::UnloadUnusedAssets();
}

void PageBook::Update()
{
    // Ends at the last spread of the list, whatever the stored range says: with 120 pages the
    // button goes at spread 118.
    if (pages != nullptr && spread == pages->Count() - 2 && IsAlive(nextButton))
        nextButton->SetActive(false);

    if (opening)
    {
        const float y = PivotAngle(coverPivot);
        // The cover's angle rises past 270 at the half turn and its end reads 0 rather than 360,
        // so the finish is an equality test that counts only once halfTurned is set.
        if (!halfTurned && y > 270.0f)
        {
            halfTurned = true;
            SetRendererEnabled(coverInside, true);
            SetRendererEnabled(coverOutside, false);
            const Vector3 at = coverInside->get_transform()->get_localPosition() + Vector3 {0.43f, -0.045f, 0.0f};
            turningPage = CarryPage(spread, coverPivot, at, QuaternionMath::AngleAxis(180.0f, Vector3 {0.0f, 1.0f, 0.0f}));
            MirrorBackSide(turningPage);
            AddSortingOrder(turningPage, 100);
            ZizavEngine::Renderer* outside = plat::do2rur::Ref(RendererOf(coverOutside));
            outside->set_sortingOrder(outside->get_sortingOrder() - 100);
        }
        if (halfTurned && y == 0.0f)
        {
            DestroyTurningPage();
            ShowLeftPage();
            opening = false;
            navigation->SetActive(true);
            if (spread >= highestSpread - 1)
                nextButton->SetActive(false);
            if (spread < lowestSpread + 2)
                previousButton->SetActive(false);
        }
    }
    else if (turningForward)
    {
        const float y = PivotAngle(turnPivot);
        // Past 90 degrees the sheet shows its other side, so the copy is exchanged. spread has
        // already moved on and now names the new left page: a turn from 4 carries 5 first, then 6.
        if (!halfTurned && y > 90.0f)
        {
            halfTurned = true;
            DestroyTurningPage();
            turningPage = CarryPage(spread, turnPivot, turningPagePosition, QuaternionMath::get_identity());
            MirrorBackSide(turningPage);
            AddSortingOrder(turningPage, 100);
        }
        if (halfTurned && y >= 180.0f)
        {
            ShowLeftPage();
            DestroyTurningPage();
            turningForward = false;
            previousButton->SetActive(true);
            if (spread >= highestSpread - 1)
                nextButton->SetActive(false);
        }
    }
    else if (turningBack)
    {
        const float y = PivotAngle(turnPivot);
        // The same exchange with a falling angle: going back from 6 carries 6 first, then 5, since
        // spread is already 4.
        if (!halfTurned && y < 90.0f)
        {
            halfTurned = true;
            DestroyTurningPage();
            turningPage = CarryPage(spread + 1, turnPivot, turningPagePosition, QuaternionMath::get_identity());
            AddSortingOrder(turningPage, 100);
        }
        if (halfTurned && y <= 0.0f)
        {
            ShowRightPage();
            DestroyTurningPage();
            turningBack = false;
            nextButton->SetActive(true);
            if (spread < lowestSpread + 2)
                previousButton->SetActive(false);
        }
    }
}

GameObject* PageBook::GetPage(std::int32_t n)
{
    if (pages == nullptr || n < 1 || n > pages->Count())
        return nullptr;
    return (*pages)[n - 1];
}

GameObject* PageBook::PageAt(std::int32_t index)
{
    return (*plat::do2rur::Ref(pages))[index];
}

void PageBook::ShowLeftPage()
{
    leftPage = ShowFlatPage(leftPage, spread, leftPagePosition);
}

void PageBook::ShowRightPage()
{
    rightPage = ShowFlatPage(rightPage, spread + 1, rightPagePosition);
}

// The caller must store the returned copy, because the old one is destroyed here. Switching off
// the renderer concerns the page object itself; its children's renderers are left as they are.
GameObject* PageBook::ShowFlatPage(GameObject* old, std::int32_t index, Vector3 position)
{
    if (IsAlive(old))
        ZizavEngine::Object::Destroy(old);
    auto* page = plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(PageAt(index)));
    plat::do2rur::Ref(page)->get_transform()->SetParent(get_transform(), false);
    page->get_transform()->set_localPosition(position);
    SetRendererEnabled(page, false);
    return page;
}

GameObject* PageBook::CarryPage(std::int32_t index, GameObject* pivot, Vector3 position, Quaternion rotation)
{
    auto* page = plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(PageAt(index)));
    ZizavEngine::Transform* transform = plat::do2rur::Ref(page)->get_transform();
    transform->SetParent(plat::do2rur::Ref(pivot)->get_transform(), false);
    transform->set_localPosition(position);
    transform->set_localRotation(rotation);
    return page;
}

// The field still refers to the destroyed object afterwards, and the IsAlive test lets a repeated
// call pass.
void PageBook::DestroyTurningPage()
{
    if (IsAlive(turningPage))
        ZizavEngine::Object::Destroy(turningPage);
}

void PageBook::PlayTurnSound()
{
    LevelCatalog* holder = get_sceneRef4();
    if (IsAlive(holder) && IsAlive(holder->pageTurnSound) && GenericSingleton<GameSoundManager>::IsInstantiated())
        GenericSingleton<GameSoundManager>::GetInstance()->PlaySound(holder->pageTurnSound);
}

// Meant for a fresh copy, once: a second call on the same page would undo the flip but move the
// child another 0.53 along x.
void PageBook::MirrorBackSide(GameObject* page)
{
    ZizavEngine::Transform* face = BookChild(page, PageBookNames::kMirroredChild)->get_transform();
    Vector3 scale = face->get_localScale();
    scale.x = -scale.x;
    face->set_localScale(scale);
    face->set_localPosition(face->get_localPosition() + Vector3 {-0.53f, 0.0f, 0.0f});
}

// An object without a renderer still passes the change down. A delta of 100 adds 100 to the page,
// 101 to its children and 102 to theirs.
void PageBook::AddSortingOrder(GameObject* target, std::int32_t delta)
{
    if (ZizavEngine::Renderer* renderer = RendererOf(target); IsAlive(renderer))
        renderer->set_sortingOrder(renderer->get_sortingOrder() + delta);
    ZizavEngine::Transform* transform = plat::do2rur::Ref(target)->get_transform();
    const std::int32_t count = transform->get_childCount();
    for (std::int32_t i = 0; i < count; ++i)
        AddSortingOrder(transform->GetChild(i)->get_gameObject(), delta + 1);
}

void PageBook::SetRendererEnabled(GameObject* target, bool enabled)
{
    if (ZizavEngine::Renderer* renderer = RendererOf(target); IsAlive(renderer))
        renderer->set_enabled(enabled);
}

float PageBook::PivotAngle(GameObject* pivot)
{
    return QuaternionMath::EulerAngles(plat::do2rur::Ref(pivot)->get_transform()->get_rotation()).y;
}
}
