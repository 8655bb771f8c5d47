/*
 * Lays out clones of the page objects in a row and moves them by changing their local x. Start
 * makes the clones and calls Layout, which computes the spacing and the wrap limits; Update then
 * scales the pages, follows the pointer, and after release coasts and snaps. Movement goes through
 * Move, which folds pages round the limits and can choose a new centre page. The velocity field
 * links the phases: dragging sets it, coasting wears it down, and Move clears it at an end of a
 * strip that does not wrap.
 */
#include "Scripts/Game/widgets/MenuPageCarousel.h"
#include "Scripts/Game/widgets/PageCarousel.h"

#include <algorithm>
#include <cmath>

#include "Content/Manifest/menus/MenuCarousel.h"
#include "Content/Manifest/menus/Menus.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/rendering/Graphics.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/analytics/AnalyticsReporter.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/sprites/MeshSprite.h"

namespace Cobblecart::Menus
{
namespace
{
namespace Names = Manifest::MenuCarousel;
using ZizavEngine::GameObject;
using ZizavEngine::Transform;
using ZizavEngine::Vector2;
using ZizavEngine::Vector3;

float LocalX(GameObject* page)
{
    return page->get_transform()->get_localPosition().x;
}

void SetLocalX(GameObject* page, float x)
{
    Transform* transform = page->get_transform();
    const Vector3 local = transform->get_localPosition();
    transform->set_localPosition(Vector3 {x, local.y, local.z});
}
} // namespace

// Starting values; Layout replaces spacing as soon as there is a page to measure.
void PageCarousel::Ctor()
{
    spacing = 6.0f;
    damping = 10;
    falloffDistance = 20.0f;
    snapSpeed = 10.0f;
    wrap = true;
    inputEnabled = true;
}

void PageCarousel::Start()
{
    GameObject* cameraObject = GameObject::FindGameObjectWithTag(System::String::New(Manifest::Menus::kGuiCameraTag));
    camera = GetComponentOf<ZizavEngine::Camera>(plat::do2rur::Ref(cameraObject));
    container = plat::do2rur::Ref(get_transform()->Find(System::String::New(Names::kContainerChild)))->get_gameObject();
    for (std::int32_t i = 0; i < PageCount(); ++i)
    {
        // The clone takes the place of its source in the array, so the layout, movement and
        // scaling code works on the instances.
        auto* instance = plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate((*pages)[i]));
        instance->SetActive(true);
        instance->get_transform()->set_parent(container->get_transform());
        (*pages)[i] = instance;
    }
    // Stored before Layout, which divides by the screen height, and compared in Update to notice a
    // resize.
    screenWidth = ZizavEngine::Screen::get_width();
    screenHeight = ZizavEngine::Screen::get_height();
    Layout();
}

void PageCarousel::Layout()
{
    if (PageCount() == 0)
        return;
    const float size = plat::do2rur::Ref(camera)->get_orthographicSize();
    // A first page without a screen-scaled sprite has no size rather than stopping the layout.
    MeshSprite* sprite = GetComponentOf<MeshSprite>((*pages)[0]);
    const Vector2 pageSize = IsAlive(sprite) ? ScreenScale::GetScaleFactor(sprite) : Vector2 {0.0f, 0.0f};
    pageWidth = pageSize.x;
    pageHeight = pageSize.y;
    // Chosen so that five pages and the four gaps between them fill the view's width. With size
    // 10, a 2000 x 1000 screen and pages 4 wide, the view is 40 wide and the gap is (40 - 20) *
    // 0.25 = 5.
    spacing = (size * 2.0f * float(screenWidth) / float(screenHeight) - 5.0f * pageWidth) * 0.25f;
    const float step = pageWidth + spacing;
    for (std::int32_t i = 0; i < PageCount(); ++i)
        (*pages)[i]->get_transform()->set_position(Vector3 {step * float(i), 0.0f, 0.0f});
    centrePage = (*pages)[0];
    // Integer division: six pages give 5 / 2 + 1 = 3 steps, so a wrapped page jumps 6 steps, the
    // length of the whole row.
    rightLimit = step * float((PageCount() - 1) / 2 + 1);
    leftLimit = -rightLimit;
    // A zero move still does work: with wrapping on, it folds pages that lie beyond the right
    // limit over to the left, then picks the centre page.
    Move(0.0f, true);
}

// Shifts the strip by dx. With findCentre false the centre page stays as it was, which the snap in
// Update relies on to keep one target.
void PageCarousel::Move(float dx, bool findCentre)
{
    const std::int32_t count = PageCount();
    if (count == 0)
        return;
    // Without wrapping the strip stops once an end page reaches the centre: it may not push that
    // page farther out (however far one frame's move is), but may always bring it back.
    if (!wrap && IsAlive(centrePage))
    {
        const bool first = centrePage == (*pages)[0];
        const bool last = centrePage == (*pages)[count - 1];
        const float offset = centrePage->get_transform()->get_position().x - get_transform()->get_position().x;
        if ((first && dx > 0.0f && offset >= 0.0f) || (last && dx < 0.0f && offset <= 0.0f))
        {
            // Clearing the velocity also ends any coasting against the end.
            velocity = 0.0f;
            return;
        }
    }
    for (std::int32_t i = 0; i < count; ++i)
    {
        GameObject* page = (*pages)[i];
        // Folding is tested before dx is added, so a page that this move carries past a limit is
        // folded by the next call.
        if (wrap)
        {
            if (page->get_transform()->get_position().x > rightLimit)
                SetLocalX(page, LocalX(page) - 2.0f * rightLimit);
            else if (LocalX(page) < leftLimit)
                SetLocalX(page, LocalX(page) + 2.0f * rightLimit);
        }
        SetLocalX(page, LocalX(page) + dx);
    }
    if (!findCentre)
        return;
    centrePage = (*pages)[0];
    // The comparison is strict, so of two equally near pages the earlier one in the array wins.
    for (std::int32_t i = 1; i < count; ++i)
        if (std::fabs(LocalX((*pages)[i])) < std::fabs(LocalX(centrePage)))
            centrePage = (*pages)[i];
}

void PageCarousel::ScalePages()
{
    for (std::int32_t i = 0; i < PageCount(); ++i)
    {
        GameObject* page = (*pages)[i];
        const float d = std::fabs(LocalX(page)) / falloffDistance;
        // A page exactly at the centre keeps the scale and collider state it had. Written as a
        // negation, the test also skips the NaN of 0 / 0 when falloffDistance is 0.
        if (!(d > 0.0f))
            continue;
        // With a falloff of 20, a page 10 away gives 1 / 0.5, clamped to full size, and one 40
        // away gives 0.5. Colliders are therefore on up to a distance of 20 and off beyond it.
        const float s = std::clamp(1.0f / d, 0.0f, 1.0f);
        if (ZizavEngine::Collider* collider = GetComponentOf<ZizavEngine::Collider>(page); IsAlive(collider))
            collider->set_enabled(s >= 1.0f);
        page->get_transform()->set_localScale(Vector3 {s, s, 1.0f});
    }
}

void PageCarousel::Update()
{
    if (ZizavEngine::Screen::get_width() != screenWidth || ZizavEngine::Screen::get_height() != screenHeight)
    {
        screenWidth = ZizavEngine::Screen::get_width();
        screenHeight = ZizavEngine::Screen::get_height();
        // A new layout starts again from the first page, whichever page was at the centre.
        Layout();
    }
    ScalePages();
    PointerInput* pointer = GuiManager::GetPointerInput();
    const Vector2 position {pointer->position.x, pointer->position.y};
    if (pointer->down)
    {
        dragStartScreen = position;
        lastScreen = position;
        dragging = true;
    }
    if (pointer->held && dragging && inputEnabled)
    {
        const float depth = pointer->position.z;
        // Both points are converted to world space, so the strip moves as far as the pointer does
        // at any screen resolution.
        const Vector3 last = camera->ScreenToWorldPoint(Vector3 {lastScreen.x, lastScreen.y, depth});
        const Vector3 now = camera->ScreenToWorldPoint(Vector3 {position.x, position.y, depth});
        // Distance moved in this frame, not per second; a pointer held still sets it to 0, so
        // nothing is left to coast on.
        velocity = now.x - last.x;
        if (velocity != 0.0f)
            Move(velocity, true);
        lastScreen = position;
        const Vector3 start = camera->ScreenToWorldPoint(Vector3 {dragStartScreen.x, dragStartScreen.y, depth});
        // A drag, not a press: the button under the finger is not clicked.
        if (std::fabs(now.x - start.x) > 1.0f)
            if (GuiManager* gui = GenericSingleton<GuiManager>::GetInstance(); IsAlive(gui))
                gui->CancelPointers();
    }
    // The last drag velocity is kept, and coasting starts in this same frame because dragging is
    // now false.
    if (pointer->up && dragging)
    {
        coasting = true;
        dragging = false;
    }
    // The finger moves the strip itself; coasting would move it a second time.
    if (damping < 1 || dragging || !IsAlive(centrePage))
        return;
    // Each frame removes 1 / damping of the speed: with 10, a velocity of 1 goes to 0.9, then
    // 0.81, and drops below 0.1 after 22 frames. The early return for damping below 1 also keeps
    // this division from meeting a zero.
    if (std::fabs(velocity) > 0.1f)
    {
        Move(velocity, true);
        velocity -= velocity / float(damping);
        // Slow enough and close enough to the centre already, so the coast ends here and the page
        // is not carried on past it.
        if (std::fabs(LocalX(centrePage)) < 0.2f && std::fabs(velocity) < 0.15f)
            velocity = 0.0f;
    }
    else if (coasting)
    {
        const float x = LocalX(centrePage);
        // Moves towards zero at snapSpeed units per second, about 0.17 per frame at 10 and 60
        // frames a second, until the page is within 0.2 of the centre.
        if (std::fabs(x) > 0.2f)
            Move(-(x > 0.0f ? 1.0f : -1.0f) * ZizavEngine::Time::get_deltaTime() * snapSpeed, false);
        else
            coasting = false;
    }
}

void PageCarousel::OnKey(std::int32_t keyCode)
{
    if (keyCode == kEscapeKey)
        GoBack();
}

void PageCarousel::OnMenuButton(std::int32_t action, std::int32_t)
{
    if (action == kBack)
        GoBack();
}

// Escape and the back button both end here. Reporting is optional: without a reporter the screen
// change still happens.
void PageCarousel::GoBack()
{
    if (AnalyticsReporter* reporter = AnalyticsReporter::GetEnabled(); reporter != nullptr)
        reporter->LogEvent(System::String::New(Names::kBackEvent));
    if (LevelFlowManager* flow = GenericSingleton<LevelFlowManager>::GetInstance(); flow != nullptr)
        flow->ShowScreen1(true);
}

void PageCarousel::ConsumePendingFlag()
{
    if (!GameProgress::GetBool(Names::kPendingFlag, false))
        return;
    // Deleted before the panel opens, so one setting of the flag opens it once.
    GameProgress::DeleteKey(Names::kPendingFlag);
    LevelManager::OpenPanel();
}

bool PageCarousel::IsInBand(float y)
{
    // The qualified name is needed: inside this namespace, plain PageCarousel means this class.
    return Cobblecart::PageCarousel::IsInTouchBand(y);
}

void PageCarousel::OnKeyPressed(System::Object* target, const KeyPressedEvent& event)
{
    // The cast relies on OnEnable having registered this object as the target; a carousel
    // destroyed since then is ignored.
    if (auto* carousel = static_cast<PageCarousel*>(target); IsAlive(carousel))
        carousel->OnKey(event.keyCode);
}

void PageCarousel::OnEnable()
{
    InputBlocker::add_OnBlockChanged(this, &PageCarousel::OnKeyPressed);
}

void PageCarousel::OnDisable()
{
    // Has to name the same target and handler as OnEnable, so that the pair cancels out.
    InputBlocker::remove_OnBlockChanged(this, &PageCarousel::OnKeyPressed);
}

// Marks the centre page in blue, the strip itself in yellow and the two wrap limits in green.
void PageCarousel::OnDrawGizmos()
{
    if (IsAlive(centrePage))
    {
        ZizavEngine::Gizmos::set_color(ZizavEngine::Color {0.0f, 0.0f, 1.0f, 1.0f});
        ZizavEngine::Gizmos::DrawSphere(centrePage->get_transform()->get_localPosition(), 0.5f);
        ZizavEngine::Gizmos::set_color(ZizavEngine::Color {1.0f, 0.92f, 0.016f, 1.0f});
        ZizavEngine::Gizmos::DrawSphere(get_transform()->get_localPosition(), 0.5f);
    }
    ZizavEngine::Gizmos::set_color(ZizavEngine::Color {0.0f, 1.0f, 0.0f, 1.0f});
    ZizavEngine::Gizmos::DrawSphere(Vector3 {leftLimit, 0.0f, 0.0f}, 0.5f);
    ZizavEngine::Gizmos::DrawSphere(Vector3 {rightLimit, 0.0f, 0.0f}, 0.5f);
}
} // namespace Cobblecart::Menus
