/*
 * Slides a row of items sideways until the selected one stands at world x 0, and exchanges two
 * sets of items by a flip. Awake replaces the prefabs with instances and Layout places them; after
 * that Update turns presses and drags into calls of PickAt and Scroll, then lets inertia and a
 * settling motion finish. The parts meet in selected, velocity and settlePending: a tap or an
 * index only changes the selection, and Update brings the item to the centre. SetFlip changes the
 * active set, and SaveSettings keeps the page and its index for the next Layout.
 */
#include "Scripts/Game/widgets/PageCarousel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Content/Manifest/menus/Carousel.h"
#include "Content/Manifest/menus/Menus.h"
#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/math/AnimationCurve.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/AtlasQuad.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/progress/SaveSettings.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/sprites/MeshSprite.h"

namespace Cobblecart
{
namespace
{
namespace CarouselNames = Manifest::Carousel;
using ZizavEngine::GameObject;
using ZizavEngine::Vector2;
using ZizavEngine::Vector3;

// Searches from the end, so the last of several duplicates is found. An absent item or a null
// array gives -1, which callers clamp or use as the slot before the first.
std::int32_t CarouselIndexOf(plat::do2rur::Array<GameObject*>* items, GameObject* item)
{
    for (std::int32_t i = items != nullptr ? items->Length() - 1 : -1; i >= 0; --i)
        if ((*items)[i] == item)
            return i;
    return -1;
}

float CarouselWorldX(GameObject* item)
{
    return item->get_transform()->get_position().x;
}

Vector3 CarouselLerp(Vector3 a, Vector3 b, float t)
{
    return Vector3 {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
}

void PageCarousel::Ctor()
{
    minSpacing = 6.0f;
    maxSpacing = 6.0f;
    margin = 0.65f;
    edge = 0.5f;
    inertiaDivisor = 10;
    overscroll = 3.0f;
    scaleCurve = ZizavEngine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    interactive = true;
    // The flip position runs from -1, page one at rest, through 0, where the pages change, to 1,
    // page two at rest.
    flipPosition = -1.0f;
    scaleFar = 60.0f;
}

// Spreads the items over the visible width, up to maxSpacing. If they would stand closer than
// minSpacing it returns 6.5 and also changes margin, minSpacing and pageSize, so later calls
// measure with the new values. With a visible width of 17.78, items 4 wide, and the constructor's
// margins and limits, two items could have 11.48 and get 6; three could have 5.74 and get 6.5.
float PageCarousel::ComputeSpacing()
{
    const float visibleWidth = viewCamera->get_orthographicSize() * 2.0f * float(ZizavEngine::Screen::get_width()) / float(ZizavEngine::Screen::get_height());
    // Fewer than two items have no spacing: they sit at the widest.
    if (get_ActiveCount() < 2)
        return maxSpacing;
    const float spacing = (visibleWidth - 2.0f * (edge + margin + itemWidth / 2.0f)) / float(get_ActiveCount() - 1);
    if (spacing >= minSpacing)
        return std::min(spacing, maxSpacing);
    margin = 2.0f;
    minSpacing = 6.5f;
    pageSize = std::int32_t((visibleWidth - 2.0f * (edge + 2.0f + itemWidth / 2.0f)) / 6.5f) + 1;
    if (pageSize < get_ActiveCount() && IsAlive(itemSource) && itemSource->get_EpisodeCount() < pageSize)
        pageSize = itemSource->get_EpisodeCount();
    return 6.5f;
}

float PageCarousel::get_ContentWidth()
{
    return ComputeSpacing() * float(get_ActiveCount()) - itemWidth / 2.0f;
}

// The array comes in holding prefabs and goes out holding their instances, so run this once per
// array or the instances would be copied in turn. Each prefab needs a CarouselItem on its root to
// take the link back to the carousel.
void PageCarousel::ReplaceByInstances(plat::do2rur::Array<GameObject*>* items, bool deactivate)
{
    for (std::int32_t i = 0; i < Count(items); ++i)
    {
        auto* instance = plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate((*items)[i]));
        instance->get_transform()->SetParent(container->get_transform(), false);
        if (deactivate)
            instance->SetActive(false);
        plat::do2rur::Ref(GetComponentOf<CarouselItem>(instance))->carousel = this;
        (*items)[i] = instance;
    }
}

void PageCarousel::Awake()
{
    gizmoMarkA = 0.0f;
    gizmoMarkB = 0.0f;
    s_Instance = this;
    GameObject* cameraObject = GameObject::FindGameObjectWithTag(System::String::New(Manifest::Menus::kGuiCameraTag));
    viewCamera = GetComponentOf<ZizavEngine::Camera>(plat::do2rur::Ref(cameraObject));
    container = plat::do2rur::Ref(get_transform()->Find(System::String::New(CarouselNames::kContainerChild)))->get_gameObject();
    Select(nullptr);
    ReplaceByInstances(pageOneItems, false);
    ReplaceByInstances(pageTwoItems, true);
    if (HasLead())
        ReplaceByInstances(leadItems, false);
    lastScreenWidth = ZizavEngine::Screen::get_width();
    lastScreenHeight = ZizavEngine::Screen::get_height();
    // Must be set before Layout: SetFlip returns early without it, and a saved page two would not
    // be restored.
    initialised = true;
    Layout();
}

void PageCarousel::Layout()
{
    const float spacing = ComputeSpacing();
    // The first item's size: a screen-scaled sprite's, else its pixel-sized quad's; an item
    // with neither (or no item) has no size rather than stopping the layout.
    GameObject* lead = Count(pageOneItems) > 0 ? (*pageOneItems)[0] : nullptr;
    Vector2 size {0.0f, 0.0f};
    if (MeshSprite* sprite = IsAlive(lead) ? GetComponentOf<MeshSprite>(lead) : nullptr; IsAlive(sprite))
        size = ScreenScale::GetScaleFactor(sprite);
    else if (AtlasQuad* quad = IsAlive(lead) ? GetComponentOf<AtlasQuad>(lead) : nullptr; IsAlive(quad))
        size = quad->GetWorldSize();
    itemWidth = size.x;
    itemHeight = size.y;
    // Both pages use the same slots, so a flip exchanges items in place. With width 4 and spacing
    // 6 they stand at 2, 8 and 14.
    for (plat::do2rur::Array<GameObject*>* items : {pageOneItems, pageTwoItems})
        for (std::int32_t j = 0; j < Count(items); ++j)
            (*items)[j]->get_transform()->set_localPosition(Vector3 {itemWidth / 2.0f + spacing * float(j), 0.0f, 0.0f});
    // The first lead item keeps its own place, so leadOffsets needs one entry fewer than
    // leadItems. Each offset is multiplied by the item's index: 3 and 2.5 give -3 and -5.
    for (std::int32_t k = 1; k < Count(leadItems); ++k)
        (*leadItems)[k]->get_transform()->set_localPosition(Vector3 {-(*leadOffsets)[k - 1] * float(k), 0.0f, 0.0f});
    const bool savedPageTwo = SaveSettings::GetBool(CarouselNames::kPageTwoKey, false);
    if (savedPageTwo)
    {
        const std::int32_t index = std::clamp(SaveSettings::GetInt(CarouselNames::kPageTwoIndexKey, 1), 0, Count(pageTwoItems) - 1);
        selected = index == 0 && HasLead() ? Lead() : (*pageTwoItems)[index];
    }
    else
        selected = Count(leadItems) > 1 ? Lead() : (*pageOneItems)[0];
    if (IsAlive(selected))
    {
        plat::do2rur::Array<GameObject*>* saved = savedPageTwo ? pageTwoItems : pageOneItems;
        // The row moves by the negated position of the selected slot: with width 4 and spacing 6,
        // slot 2 gives -14. A selection outside the array counts as -1 and puts the row at 4.
        const std::int32_t b = std::min(CarouselIndexOf(saved, selected), Count(saved) - 1);
        ZizavEngine::Transform* row = container->get_transform();
        row->set_localPosition(Vector3 {-(itemWidth / 2.0f + spacing * float(b)), row->get_localPosition().y, 0.0f});
    }
    Scroll(0.0f, false);
    settlePending = true;
    // Comes after the placing because the change to page two remaps the selection, which turns a
    // saved last slot into the one before it.
    if (savedPageTwo)
        SetFlip(1.0f);
}

// The lead item takes the place of slot 0 on page one; on page two a request for it yields that
// page's first item.
void PageCarousel::Select(GameObject* item)
{
    if (HasLead() && item == Lead())
        selected = pageTwo ? (*pageTwoItems)[0] : Lead();
    else
        selected = item;
}

// delta is in world units, positive to the right. Beyond a limit the row stays put and velocity is
// cleared, but only for movement further out, so it can still be pulled back. With 5 items,
// spacing 6, width 4 and overscroll 3, the limits are -31 on one side and 3 on the other, or 5
// with two or more lead items.
void PageCarousel::Scroll(float delta, bool reselect)
{
    plat::do2rur::Array<GameObject*>* active = get_ActiveItems();
    const std::int32_t count = Count(active);
    const float lead = Count(leadItems) > 1 ? 2.0f : 0.0f;
    ZizavEngine::Transform* row = container->get_transform();
    Vector3 at = row->get_localPosition();
    if (delta > 0.0f && at.x > lead + overscroll)
    {
        selected = Count(leadItems) >= 2 ? Lead() : (*active)[0];
        velocity = 0.0f;
    }
    else if (delta < 0.0f && at.x < -(ComputeSpacing() * float(count) - itemWidth / 2.0f) - overscroll)
    {
        selected = (*active)[std::max(0, count - 2)];
        velocity = 0.0f;
    }
    else
    {
        at.x += delta;
        row->set_localPosition(at);
    }
    if (!reselect)
        return;
    // Takes the item nearest to x 0; on a tie the current selection stays. When the last of
    // several slots is nearest, the one before it is selected instead.
    for (std::int32_t i = 0; i < count; ++i)
        if (!IsAlive(selected) || std::fabs(CarouselWorldX((*active)[i])) < std::fabs(CarouselWorldX(selected)))
        {
            const std::int32_t index = std::clamp(i, 0, std::max(0, count - 2));
            selected = index == 0 && HasLead() ? Lead() : (*active)[index];
        }
}

void PageCarousel::ApplyScales()
{
    for (plat::do2rur::Array<GameObject*>* items : {pageOneItems, pageTwoItems, leadItems})
        for (std::int32_t i = 0; i < Count(items); ++i)
        {
            GameObject* item = (*items)[i];
            const float t = (std::fabs(CarouselWorldX(item)) - scaleNear) / (scaleFar - scaleNear);
            float s = std::clamp(scaleCurve->Evaluate(t), 0.0f, 1.0f);
            // Equal near and far distances can give 0 / 0, and clamp lets a NaN through, hence the
            // separate test.
            if (std::isnan(s))
                s = 0.0f;
            // Page items below 0.98 of full size lose their collider, so the ray in PickAt cannot
            // hit them. Colliders of lead items are not switched here.
            if (items != leadItems)
                if (ZizavEngine::Collider* collider = GetComponentOf<ZizavEngine::Collider>(item); IsAlive(collider))
                    collider->set_enabled(s >= 0.98f);
            item->get_transform()->set_localScale(Vector3 {s, s, 1.0f});
        }
}

void PageCarousel::OnItemTapped(ZizavEngine::Component* component)
{
    Select(plat::do2rur::Ref(component)->get_gameObject());
    // Ending the press lets Update get past its early return and start to settle.
    pressing = false;
    settlePending = true;
}

// Unlike Select, this also stores the choice, page one by item name and page two by index. The
// index is clamped first, so one that is too large means the last item.
void PageCarousel::SelectIndex(std::int32_t index, bool onPageTwo)
{
    if (onPageTwo)
    {
        index = std::clamp(index, 0, Count(pageTwoItems) - 1);
        SaveSettings::SetIntAndSave(CarouselNames::kPageTwoIndexKey, index);
        Select(index == 0 && HasLead() ? Lead() : (*pageTwoItems)[index]);
    }
    else
    {
        index = std::clamp(index, 0, Count(pageOneItems) - 1);
        SaveSettings::SetStringAndSave(CarouselNames::kPageOneSelectionKey, (*pageOneItems)[index]->get_name()->ToUtf8());
        Select(index == 0 && HasLead() ? Lead() : (*pageOneItems)[index]);
    }
    pressing = false;
    settlePending = true;
}

// Keeps the slot across a flip: item 3 of one page becomes item 3 of the other, so pageTwo must
// already name the new page. A selection in neither array becomes slot 0, and the last slot drops
// to the one before it.
void PageCarousel::RemapSelection()
{
    std::int32_t index = CarouselIndexOf(pageOneItems, selected);
    if (index < 0)
        index = CarouselIndexOf(pageTwoItems, selected);
    index = std::clamp(index, 0, std::max(0, get_ActiveCount() - 2));
    selected = index == 0 && HasLead() ? Lead() : (*get_ActiveItems())[index];
}

void PageCarousel::SetFlip(float position)
{
    if (!initialised)
        return;
    flipPosition = position;
    const bool showTwo = position >= 0.0f;
    if (showTwo != pageTwo)
    {
        pageTwo = showTwo;
        RemapSelection();
        SaveSettings::SetBoolAndSave(CarouselNames::kPageTwoKey, pageTwo);
    }
    // The shown page turns from 0 to 90 degrees, then the other comes in from 90 to 0. At -0.5
    // page one stands at 45, at 0 the pages change while edge-on, and at 0.5 page two stands at
    // 45. The inactive page's angle is not seen.
    const Vector3 up90 {0.0f, 90.0f, 0.0f};
    const Vector3 zero {0.0f, 0.0f, 0.0f};
    const Vector3 from = pageTwo ? up90 : zero;
    const Vector3 to = pageTwo ? zero : up90;
    const float t = pageTwo ? 1.0f - position : position + 1.0f;
    for (std::int32_t i = 0; i < Count(pageOneItems); ++i)
    {
        GameObject* item = (*pageOneItems)[i];
        item->get_transform()->set_localRotation(ZizavEngine::QuaternionMath::Euler(CarouselLerp(from, to, t)));
        if (item->get_activeSelf() == pageTwo)
            item->SetActive(!pageTwo);
    }
    for (std::int32_t i = 0; i < Count(pageTwoItems); ++i)
    {
        GameObject* item = (*pageTwoItems)[i];
        item->get_transform()->set_localRotation(ZizavEngine::QuaternionMath::Euler(CarouselLerp(to, from, t)));
        if (item->get_activeSelf() != pageTwo)
            item->SetActive(pageTwo);
    }
}

void PageCarousel::StartFlip(bool toOtherPage)
{
    if (!flipping)
        StartCoroutine(FlipRoutine(toOtherPage));
}

plat::do2rur::Iterator PageCarousel::FlipRoutine(bool toOtherPage)
{
    if (flipping)
        co_return;
    flipping = true;
    // With toOtherPage false the target is the side already shown, so the routine brings a partial
    // flip back to rest.
    float target = pageTwo ? 1.0f : -1.0f;
    if (toOtherPage)
        target = -target;
    float current = flipPosition;
    // Leaving page one plays the clip's second half and leaving page two its first half. Start
    // poses the clip to match, at 0.5 for page one and 1 for page two.
    const float spanStart = pageTwo ? 0.0f : 0.5f;
    const float spanEnd = pageTwo ? 0.5f : 1.0f;
    ZizavEngine::AnimationState* state = nullptr;
    if (IsAlive(flipAnimation))
        state = flipAnimation->get_Item(System::String::New(CarouselNames::kFlipState));
    if (state != nullptr && !IsAlive(state->get_clip()))
        state = nullptr;
    if (state != nullptr)
    {
        flipAnimation->set_clip(state->get_clip());
        state->set_enabled(true);
        // Speed 0 keeps the clip from running by itself, as the loop sets its time. Without a clip
        // the pages still turn.
        state->set_speed(0.0f);
        state->set_normalizedTime(0.0f);
        flipAnimation->Play();
    }
    float progress = 0.0f;
    while (progress < 1.0f)
    {
        if (state != nullptr && IsAlive(flipAnimation))
        {
            state->set_time(spanStart + (spanEnd - spanStart) * progress);
            flipAnimation->Sample();
        }
        // Covers the fraction progress of the remaining way. With frames of 0.05 seconds progress
        // is 0, 0.25, 0.5, 0.75 and the position goes -1, -0.5, 0.25, 0.81; the SetFlip after the
        // loop then lands exactly on the target.
        current = current + (target - current) * progress;
        SetFlip(current);
        progress += ZizavEngine::Time::get_deltaTime() * 5.0f;
        co_yield nullptr;
    }
    if (state != nullptr && IsAlive(flipAnimation))
    {
        state->set_normalizedTime(spanEnd);
        flipAnimation->Sample();
        flipAnimation->Stop();
    }
    SetFlip(target);
    flipping = false;
}

bool PageCarousel::IsInTouchBand(float y)
{
    const float height = float(ZizavEngine::Screen::get_height());
    return y > height * 0.1f && y < height * 0.8f;
}

void PageCarousel::OnKeyEvent(std::int32_t keyCode)
{
    if (keyCode != kEscapeKey)
        return;
    if (AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled(); reporter != nullptr)
        reporter->LogEvent(System::String::New(CarouselNames::kBackEvent));
    if (LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance(); flow != nullptr)
        flow->ShowScreen1(true);
}

// The target is the object passed in OnEnable, handed back untyped; a destroyed carousel is
// skipped.
void PageCarousel::OnKeyPressed(System::Object* target, const KeyPressedEvent& event)
{
    if (auto* carousel = static_cast<PageCarousel*>(target); IsAlive(carousel))
        carousel->OnKeyEvent(event.keyCode);
}

void PageCarousel::OnEnable()
{
    InputBlocker::add_OnBlockChanged(this, &PageCarousel::OnKeyPressed);
}

void PageCarousel::OnDisable()
{
    InputBlocker::remove_OnBlockChanged(this, &PageCarousel::OnKeyPressed);
}

// Stopping right after the sample leaves a pose instead of a running clip. The caller must have
// checked that flipAnimation is alive.
void PageCarousel::PoseFlipAnimation(float normalizedTime)
{
    ZizavEngine::AnimationState* state = flipAnimation->get_Item(System::String::New(CarouselNames::kFlipState));
    if (state == nullptr || !IsAlive(state->get_clip()))
        return;
    flipAnimation->set_clip(state->get_clip());
    state->set_enabled(true);
    state->set_speed(0.0f);
    state->set_normalizedTime(normalizedTime);
    flipAnimation->Play();
    flipAnimation->Sample();
    flipAnimation->Stop();
}

void PageCarousel::Start()
{
    if (GameProgress::HasKey(CarouselNames::kNoticeFlag))
    {
        // Deleting the key makes the panel open once for each time the flag is set.
        GameProgress::DeleteKey(CarouselNames::kNoticeFlag);
        LevelManager::OpenPanel();
    }
    if (ZizavEngine::Transform* child = get_transform()->Find(System::String::New(CarouselNames::kFlipChild)); IsAlive(child))
        flipAnimation = GetComponentOf<ZizavEngine::Animation>(child->get_gameObject());
    if (IsAlive(flipAnimation))
        PoseFlipAnimation(pageTwo ? 1.0f : 0.5f);
}

float PageCarousel::WorldXOfPointer(Vector2 position)
{
    return viewCamera->ScreenToWorldPoint(Vector3 {position.x, position.y, 0.0f}).x;
}

// A miss leaves the selection alone. A hit on a direct child counts for its parent item unless the
// child carries a CarouselItemBlocker. An object named as the press blocker ends the press, but
// the selection below still goes on.
void PageCarousel::PickAt(Vector2 position)
{
    ZizavEngine::RaycastHit hit {};
    const ZizavEngine::Ray ray = viewCamera->ScreenPointToRay(Vector3 {position.x, position.y, 0.0f});
    if (!ZizavEngine::Physics::Raycast(ray, &hit, ZizavEngine::Mathf::Infinity) || !IsAlive(hit.get_collider()))
        return;
    GameObject* hitObject = hit.get_collider()->get_gameObject();
    if (hitObject->get_name()->ToUtf8() == CarouselNames::kPressBlocker)
        pressing = false;
    ZizavEngine::Transform* parent = hitObject->get_transform()->get_parent();
    if (GetComponentOf<CarouselItem>(hitObject) != nullptr)
        selected = hitObject;
    else if (GetComponentOf<CarouselItemBlocker>(hitObject) == nullptr && parent != nullptr && GetComponentOf<CarouselItem>(parent->get_gameObject()) != nullptr)
        selected = parent->get_gameObject();
    else
        return;
    plat::do2rur::Array<GameObject*>* active = get_ActiveItems();
    const std::int32_t count = Count(active);
    if (count > 0 && selected == (*active)[0] && HasLead())
        selected = Lead();
    else if (count > 1 && selected == (*active)[count - 1])
        selected = (*active)[count - 2];
    // A selection that is not in pageTwoItems has index -1 and is stored as 0.
    if (pageTwo)
        SaveSettings::SetIntAndSave(CarouselNames::kPageTwoIndexKey, std::clamp(CarouselIndexOf(pageTwoItems, selected), 0, std::max(0, Count(pageTwoItems) - 1)));
}

void PageCarousel::Update()
{
    if (ZizavEngine::Screen::get_width() != lastScreenWidth || ZizavEngine::Screen::get_height() != lastScreenHeight)
    {
        lastScreenWidth = ZizavEngine::Screen::get_width();
        lastScreenHeight = ZizavEngine::Screen::get_height();
        Layout();
    }
    PointerInput* pointer = GuiManager::GetPointerInput();
    const Vector2 position {pointer->position.x, pointer->position.y};
    if (pointer->down)
    {
        pressStart = position;
        lastPointer = position;
        // Set before PickAt, which may clear it again when the press lands on the blocker.
        pressing = true;
        PickAt(position);
    }
    // An open dialog takes the input.
    const bool inputElsewhere = Dialog::get_IsDialogShown();
    if (pointer->held && !inputElsewhere && pressing && interactive)
    {
        // The movement of this frame in world units, kept as the speed after release. A pointer
        // held still gives 0, so letting go then causes no glide. lastPointer may move on only
        // after this.
        velocity = WorldXOfPointer(position) - WorldXOfPointer(lastPointer);
        lastPointer = position;
        if (velocity != 0.0f)
            Scroll(velocity, true);
        const Vector3 start = viewCamera->ScreenToWorldPoint(Vector3 {pressStart.x, pressStart.y, 0.0f});
        const Vector3 now = viewCamera->ScreenToWorldPoint(Vector3 {position.x, position.y, 0.0f});
        // A wobble of up to 0.1 units from the press point is not a drag. Once set, the flag lasts
        // until release, even if the pointer returns.
        if (!dragging && std::hypot(now.x - start.x, now.y - start.y) > 0.1f)
            dragging = true;
        if (dragging)
            if (GuiManager* gui = GenericSingleton<GuiManager>::GetInstance(); IsAlive(gui))
                gui->CancelPointers();
    }
    if (pointer->up)
    {
        if (pressing)
        {
            settlePending = true;
            pressing = false;
            dragging = false;
        }
    }
    else if (pressing)
    {
        ApplyScales();
        return;
    }
    if (interactive && inertiaDivisor > 0 && IsAlive(selected))
    {
        // With the divisor at 10 the speed loses a tenth per frame, whatever the frame's length: 1
        // becomes 0.9, then 0.81, and falls below 0.1 after 22 frames and about 9 units. Settling
        // waits until then.
        if (std::fabs(velocity) > 0.1f)
        {
            Scroll(velocity, true);
            velocity -= velocity / float(inertiaDivisor);
        }
        else if (settlePending)
        {
            const float x = CarouselWorldX(selected);
            // SmoothDamp returns the next x and Scroll needs the difference: from 2 to 1.7 is
            // -0.3. Reselecting is off so that the target stays the same on the way, and
            // settleSpeed carries the damping speed between frames.
            Scroll(ZizavEngine::Mathf::SmoothDamp(x, 0.0f, settleSpeed, 0.2f) - x, false);
        }
    }
    ApplyScales();
}

void PageCarouselButton::SelectInCarousel()
{
    if (IsAlive(carousel))
        carousel->SelectIndex(index, pageTwo);
}

// Stores the index as it is and leaves the current selection alone; Layout clamps the value when
// it reads it.
void PageCarouselButton::StoreAsPageTwoIndex()
{
    SaveSettings::SetIntAndSave(Manifest::Carousel::kPageTwoIndexKey, index);
}
}
