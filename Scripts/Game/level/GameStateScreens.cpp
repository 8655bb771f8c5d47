/*
 * Keeps one screen per group of level game states under the level camera and shows the one that
 * fits the current state. GameStateScreens builds the screens switched off, then follows
 * GameStateChangedEvent: a state maps to a slot, and the slot's screen replaces the current one.
 * Buttons on those screens and in the pause dialog turn pointer presses into GameCommandEvent
 * messages and do not change the level's state themselves. LevelOverlay switches the whole set off
 * while a panel covers the level and back on afterwards. The overlay is scaled with the camera's
 * view, so placing and hit tests depend on the same reference size.
 */
#include "Scripts/Game/level/GameStateScreens.h"
#include "Scripts/Game/common/GenericSingleton.h"

#include <algorithm>
#include <cmath>

#include "Scripts/Game/contraption/LevelBuildGrid.h"
#include "Content/Manifest/levels/LevelOverlay.h"
#include "Content/Manifest/menus/Screens.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Scripts/Game/input/PointerInput.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/camera/LevelCamera.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/screens/SlotPanel.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/collectibles/PendingPartUnlock.h"
#include "Scripts/Game/screens/ObjectivesPanel.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/menus/ItemsMenu.h"
#include "Scripts/Game/ui/GuiManager.h"

namespace Cobblecart
{
using ZizavEngine::GameObject;
using ZizavEngine::Vector3;
namespace Overlay = Manifest::LevelOverlay;

namespace
{
// Null while there is no level camera, so callers test the result with IsAlive and fall back to a
// plain value.
ZizavEngine::Camera* OverlayCamera()
{
    LevelCamera* eye = LevelCamera::Current();
    return eye != nullptr ? GetComponentOf<ZizavEngine::Camera>(eye->get_gameObject()) : nullptr;
}

// The narrower of the view and the pointer's screen: the buttons stay inside both.
float OverlayAspect()
{
    // Zero means no aspect is known yet. With a camera at 1.78 and a pointer screen of 1200 by 900
    // the result is 1.33; with neither source it is 1, which keeps Place from working with a zero
    // width.
    float aspect = 0.0f;
    if (ZizavEngine::Camera* camera = OverlayCamera(); IsAlive(camera))
        aspect = camera->get_aspect();
    const PointerRecord& pointer = GetPointerInput();
    if (pointer.screenWidth > 0.0f && pointer.screenHeight > 0.0f)
        aspect = aspect > 0.0f ? std::fmin(aspect, pointer.screenWidth / pointer.screenHeight) : pointer.screenWidth / pointer.screenHeight;
    return aspect > 0.0f ? aspect : 1.0f;
}

// Accepts an empty slot and gives null for it, so Awake can ask every slot without checking which
// prefabs were set.
template<class T>
T* MainComponentOf(GameObject* screen)
{
    return IsAlive(screen) ? GetComponentOf<T>(screen) : nullptr;
}
}

// Positions are in the overlay's unscaled units, where half the view's height is kReferenceSize
// and half its width is that times the aspect. An anchor of -1 or 1 puts the button one margin in
// from that edge, and 0 centres it on that axis.
void OverlayButton::Place()
{
    const float reach = Overlay::kReferenceSize - margin;
    get_transform()->set_localPosition(Vector3 {anchorX * (Overlay::kReferenceSize * OverlayAspect() - margin), anchorY * reach, 0.0f});
}

// Tests a square around the button in world units. The half size is multiplied by the factor
// LateUpdate gives the overlay, so at twice the reference view size the square is twice as wide,
// like the button's picture.
bool OverlayButton::Contains(Vector3 world)
{
    const Vector3 at = get_transform()->get_position();
    ZizavEngine::Camera* camera = OverlayCamera();
    const float half = halfSize * (IsAlive(camera) ? GameStateScreens::ScaleForSize(camera->get_orthographicSize()) : 1.0f);
    return std::fabs(world.x - at.x) <= half && std::fabs(world.y - at.y) <= half;
}

// Takes the level's pending unlock, if there is one, and shows a copy of it as a child of this
// view. OnDisable destroys the copy, so it lives for one opening.
void UnlockAnnouncement::OnEnable()
{
    LevelManager* level = LevelManager::Current();
    auto* pending = IsAlive(level) ? plat::do2rur::As<GameObject>(PendingPartUnlock::Of(level)->pendingUnlock) : nullptr;
    if (!IsAlive(pending))
        return;
    // Shown once: a later opening of the view is the objective's own.
    PendingPartUnlock::Of(level)->pendingUnlock = nullptr;
    shown = plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(pending));
    if (shown == nullptr)
        return;
    // False keeps the copy's local values instead of its world placement; the next line then sets
    // its position relative to this view.
    shown->get_transform()->SetParent(get_transform(), false);
    shown->get_transform()->set_localPosition(ZizavEngine::Vector3 {0.0f, 0.0f, -0.5f});
    shown->SetActive(true);
}

void UnlockAnnouncement::OnDisable()
{
    if (IsAlive(shown))
        ZizavEngine::Object::Destroy(shown);
    shown = nullptr;
}

// Placed at once, so the button does not show a frame at a stale position before the first Update.
void OverlayButton::OnEnable()
{
    Place();
}

// Placing is repeated each frame because the aspect can change while the screen is open. It comes
// before the hit test, which reads the button's position.
void OverlayButton::Update()
{
    Place();
    // Under an open dialog the level's buttons take no taps.
    if (GuiManager::get_OpenDialogCount() > 0)
        return;
    LevelManager* level = LevelManager::Current();
    const PointerRecord& pointer = GetPointerInput();
    // The level is needed for the conversion of the pointer to world space, so without one a press
    // is ignored. The order of the conditions keeps the dereference behind the null check.
    if (level == nullptr || !pointer.pressed || !Contains(LevelBuildGrid(*level).ScreenToWorld(pointer)))
        return;
    ++pressCount;
    TypedEvent<GameCommandEvent>::Send(GameCommandEvent {command});
}

// Prepares the dialog before opening it: position, opening time, close listener and button row.
// The listening flag keeps a repeated enable from adding the close handler twice, which would send
// the resume command twice.
void PauseScreen::OnEnable()
{
    if (!IsAlive(dialog))
        return;
    // The dialog stands where the camera looks now, at its own depth.
    if (LevelCamera* eye = LevelCamera::Current())
    {
        const Vector3 view = eye->get_transform()->get_position();
        ZizavEngine::Transform* place = dialog->get_transform();
        place->set_position(Vector3 {view.x, view.y, place->get_position().z});
    }
    openTime = 0.0f;
    if (!listening)
        dialog->add_OnClose(this, &PauseScreen::OnDialogClosed);
    listening = true;
    LevelManager* level = LevelManager::Current();
    ArrangeButtons(level != nullptr ? level->get_GameState() : GameState::PausedWhileBuilding);
    dialog->Open();
}

// Shows the build button only when a run is paused, since a level paused while building is already
// there; the other buttons are switched on in both cases. The shorter of the two arrays sets the
// count, so a button without a command is left alone.
void PauseScreen::ArrangeButtons(std::int32_t state)
{
    const std::int32_t count = buttons != nullptr && buttonCommands != nullptr ? std::min(buttons->Length(), buttonCommands->Length()) : 0;
    for (std::int32_t i = 0; i < count; ++i)
        if (IsAlive((*buttons)[i]))
            (*buttons)[i]->SetActive((*buttonCommands)[i] != kCommandBuild || state == GameState::PausedWhileRunning);
    // The row's layout centres the ones shown.
    if (ZizavEngine::Transform* row = count > 0 && IsAlive((*buttons)[0]) ? (*buttons)[0]->get_transform()->get_parent() : nullptr)
        if (ChildLayout* layout = GetComponentOf<ChildLayout>(row->get_gameObject()))
            layout->Layout();
}

// Returns the index of the first shown button whose square holds the point, or -1. Hidden buttons
// are skipped, so the build button takes no tap while ArrangeButtons has it off.
std::int32_t PauseScreen::ButtonAt(Vector3 world)
{
    const std::int32_t count = buttons != nullptr && buttonCommands != nullptr ? std::min(buttons->Length(), buttonCommands->Length()) : 0;
    // The dialog grows into place: its buttons' squares grow with it.
    const float half = buttonHalfSize * (IsAlive(dialog) ? dialog->get_transform()->get_localScale().x : 1.0f);
    for (std::int32_t i = 0; i < count; ++i)
    {
        GameObject* button = (*buttons)[i];
        if (!IsAlive(button) || !button->get_activeInHierarchy())
            continue;
        const Vector3 centre = button->get_transform()->get_position();
        if (std::fabs(world.x - centre.x) <= half && std::fabs(world.y - centre.y) <= half)
            return i;
    }
    return -1;
}

// The close handler is removed before the dialog is closed. Otherwise closing it from here would
// reach OnDialogClosed as if the player had closed it.
void PauseScreen::OnDisable()
{
    if (!IsAlive(dialog))
        return;
    if (listening)
        dialog->remove_OnClose(this, &PauseScreen::OnDialogClosed);
    listening = false;
    if (dialog->get_IsOpen())
        dialog->Close();
}

void PauseScreen::Update()
{
    if (!IsAlive(dialog) || !dialog->get_IsOpen())
        return;
    // The game's clock stands while paused: the opening runs on the real one.
    const float length = Manifest::Screens::kDialogOpenLength;
    // Read before the time advances, so the frame that reaches the full length still samples the
    // clip's last pose. Taps are accepted from the frame after that.
    const bool opening = openTime < length;
    openTime = std::fmin(openTime + GameTime::get_RealDeltaTime(), length);
    if (opening && GameTime::get_IsPaused())
        if (auto* animation = GetComponentOf<ZizavEngine::Animation>(dialog->get_gameObject()); IsAlive(animation))
            if (ZizavEngine::AnimationState* state = animation->get_Item(System::String::New(Manifest::Screens::kDialogOpenClip)); state != nullptr)
            {
                // The time is set by hand and the pose applied with Sample, because the animation
                // would not advance by itself while game time stands still.
                state->set_time(openTime);
                animation->Sample();
            }
    // Once the dialog stands, a tap on one of its buttons sends the button's command; a tap
    // elsewhere on the screen does nothing (escape still closes the dialog and play goes on).
    LevelManager* level = LevelManager::Current();
    const PointerRecord& pointer = GetPointerInput();
    if (opening || !pointer.pressed || level == nullptr)
        return;
    const Vector3 world = LevelBuildGrid(*level).ScreenToWorld(pointer);
    const std::int32_t pressed = ButtonAt(world);
    if (pressed < 0)
    {
        // The goals under the frame are the dialog's too: a tap on one shows that objective.
        if (auto* goals = dialog->get_gameObject()->GetComponentInChildren<ObjectivesPanel>(false); IsAlive(goals))
            goals->ChooseSlotAt(world);
        return;
    }
    // The index is within buttonCommands too, since ButtonAt searches only as far as the shorter
    // array.
    lastCommand = (*buttonCommands)[pressed];
    TypedEvent<GameCommandEvent>::Send(GameCommandEvent {lastCommand});
}

// Resumes play only if the level is still in a paused state. When a button's command has already
// moved it on, the dialog's closing must not send a resume on top.
void PauseScreen::OnDialogClosed(System::Object* target, Dialog*)
{
    auto* screen = static_cast<PauseScreen*>(target);
    LevelManager* level = LevelManager::Current();
    if (!IsAlive(screen) || level == nullptr)
        return;
    const std::int32_t state = level->get_GameState();
    if (state == GameState::PausedWhileRunning || state == GameState::PausedWhileBuilding)
        TypedEvent<GameCommandEvent>::Send(GameCommandEvent {kCommandResume});
}

// Walks the whole subtree, subtracting each local z on the way down, and returns the largest value
// met. With a start of 0, a panel at local z 0, a child at -2 and a grandchild at -1 give 0, 2 and
// 3, so the result is 3. Scales and rotations are not taken into account.
float PanelShortcuts::PanelDepth(ZizavEngine::Transform* transform, float start)
{
    const float value = start - transform->get_localPosition().z;
    float deepest = value;
    for (std::int32_t i = 0; i < transform->get_childCount(); ++i)
        deepest = std::fmax(deepest, PanelDepth(transform->GetChild(i), value));
    return deepest;
}

// Starts from the panel's world z, from which PanelDepth first subtracts the panel's own local z.
// For a panel without a parent the two cancel, and the result is the depth of its children alone.
float PanelShortcuts::GetPanelDepth(ZizavEngine::Component* component)
{
    ZizavEngine::Transform* place = component->get_transform();
    return PanelDepth(place, place->get_position().z);
}

// Does nothing when there is no living GuiManager, as does PopPanel.
void PanelShortcuts::PushPanel(ZizavEngine::Transform* panel)
{
    if (GuiManager* gui = GenericSingleton<GuiManager>::GetInstance(); IsAlive(gui))
        gui->PushPanel(panel);
}

void PanelShortcuts::PopPanel(ZizavEngine::Transform* panel)
{
    if (GuiManager* gui = GenericSingleton<GuiManager>::GetInstance(); IsAlive(gui))
        gui->PopPanel(panel);
}

// Needs both the catalogue's overlay prefab and a living level; without either nothing is created.
// The new object becomes the level's child, so it goes away with the level.
void LevelOverlay::Create()
{
    LevelCatalog* holder = get_sceneRef4();
    if (!IsAlive(holder) || !IsAlive(holder->overlayPrefab))
        return;
    LevelManager* level = get_sceneRef3();
    if (!IsAlive(level))
        return;
    auto* overlay = plat::do2rur::As<ZizavEngine::GameObject>(ZizavEngine::Object::Instantiate(holder->overlayPrefab, level->get_OverlayPosition(), ZizavEngine::QuaternionMath::get_identity()));
    plat::do2rur::Ref(overlay)->set_name(System::String::New(Manifest::LevelOverlay::kOverlayObject));
    overlay->get_transform()->set_parent(level->get_transform());
    // An overlay without a picture of its own has nowhere to show the level's texture.
    if (auto* picture = GetComponentOf<ZizavEngine::GUITexture>(overlay); IsAlive(level->overlayTexture) && IsAlive(picture))
        picture->set_texture(level->overlayTexture);
}

// Switches off the object that carries GameStateScreens, which also stops it listening for state
// changes. Show brings it back, and its OnEnable then reads the level's current state, so changes
// made in between are caught up.
void LevelOverlay::Hide(LevelManager* level)
{
    if (GameStateScreens* hud = IsAlive(level) ? level->get_LevelUi() : nullptr; hud != nullptr)
        hud->get_gameObject()->SetActive(false);
}

void LevelOverlay::Show(LevelManager* level)
{
    if (GameStateScreens* hud = IsAlive(level) ? level->get_LevelUi() : nullptr; hud != nullptr)
        hud->get_gameObject()->SetActive(true);
}

// Adds the component on first use. It sits on the level's own object, which ShowLevelUi relies on
// to find the LevelManager.
LevelOverlay* LevelOverlay::Of(LevelManager* level)
{
    return IsAlive(level) ? GetOrAddComponent<LevelOverlay>(level->get_gameObject()) : nullptr;
}

// Hides the level UI first and leaves its return to onClose, so the callback has to show it again.
// It runs exactly once here when no panel can be opened; otherwise it is passed on with the page
// to the host.
void LevelOverlay::OpenPanelOverLevelUi(LevelManager* level, ZizavEngine::Events::ZizavAction<>* onClose, System::String* page)
{
    LevelOverlay::Hide(level);
    PanelHost* host = GenericSingleton<PanelHost>::GetStoredInstance();
    // Without a panel to open nothing would run the callback: the level UI comes back at once.
    if (host == nullptr || !host->HasPanel())
    {
        onClose->Invoke();
        return;
    }
    host->ForwardToPanel(onClose, page);
}

bool LevelOverlay::get_RewardPanelFlag(LevelManager* level)
{
    return level->rewardPanelFlag;
}

void LevelOverlay::ShowLevelUi()
{
    LevelOverlay::Show(GetComponentOf<LevelManager>(get_gameObject()));
}

// The level UI is shown before the slot panel is touched, and the slot step is skipped if no such
// panel is alive.
void LevelOverlay::OnChoicePanelClosed()
{
    ShowLevelUi();
    if (SlotPanel* slots = SlotPanel::get_Instance(); IsAlive(slots))
        slots->SetSlotState(0, false, true);
}

// Maps a state to a slot in the screens array. -1 means no screen at all, as for the reward box,
// and -2 means the state leaves the present screen alone: the variant panel, state 20, opens with
// the build screen still showing.
std::int32_t GameStateScreens::ScreenForState(std::int32_t state)
{
    switch (state)
    {
    case 1:
    case 14: return 0;
    case 4:
    case 5: return 2;
    case 6:
    case 7: return 1;
    case 8: return 4;
    case 9:
    case 10: return 3;
    case 13: return 5;
    case 18: return 6;
    case 21: return -1;
    case 23: return 7;
    default: return -2;
    }
}

// A size of zero or less gives 1, so the overlay is not collapsed or mirrored.
float GameStateScreens::ScaleForSize(float size)
{
    return size > 0.0f ? size / Overlay::kReferenceSize : 1.0f;
}

GameObject* GameStateScreens::CreateScreen(GameObject* prefab)
{
    if (!IsAlive(prefab))
        return nullptr;
    auto* screen = plat::do2rur::As<GameObject>(ZizavEngine::Object::Instantiate(prefab));
    if (!IsAlive(screen))
        return nullptr;
    screen->set_name(prefab->get_name());
    ZizavEngine::Transform* place = screen->get_transform();
    // Moved to this object's place before parenting, because the true below keeps the world
    // position.
    place->set_position(get_transform()->get_position());
    place->SetParent(get_transform(), true);
    // Screens start switched off; ShowScreen turns on the one that is wanted.
    screen->SetActive(false);
    return screen;
}

// The array has kScreenCount entries whatever the prefab list holds, with null for a missing
// prefab, so ScreenForState's indices stay valid. The order of the slots must match that mapping.
// The numbered fields count from one: screen4 is slot 3, the pause screen.
void GameStateScreens::Awake()
{
    screens = plat::do2rur::NewArray<GameObject*>(kScreenCount);
    for (std::int32_t i = 0; i < kScreenCount; ++i)
        (*screens)[i] = CreateScreen(screenPrefabs != nullptr && i < screenPrefabs->Length() ? (*screenPrefabs)[i] : nullptr);
    buildScreen = MainComponentOf<BuildScreen>((*screens)[0]);
    runningScreen = MainComponentOf<OverlayScreen>((*screens)[1]);
    overviewScreen = MainComponentOf<OverlayScreen>((*screens)[2]);
    screen4 = MainComponentOf<PauseScreen>((*screens)[3]);
    screen5 = MainComponentOf<OverlayScreen>((*screens)[4]);
    screen6 = MainComponentOf<OverlayScreen>((*screens)[5]);
    screen7 = MainComponentOf<OverlayScreen>((*screens)[6]);
    screen8 = MainComponentOf<OverlayScreen>((*screens)[7]);
    if (GameObject* running = (*screens)[1]; IsAlive(running))
        if (auto* found = running->GetComponentsInChildren(TypeOfClass<OverlayButton>(), true); found != nullptr && found->Length() > 0)
            runningChild = plat::do2rur::As<OverlayButton>((*found)[0]);
}

// The flag keeps the listener registered once, and OnDisable removes it so that no event is sent
// to a disabled object.
void GameStateScreens::OnEnable()
{
    if (!listening)
        TypedEvent<GameStateChangedEvent>::AddListener(this, &GameStateScreens::OnStateEvent);
    listening = true;
    // A level already past its start shows its screen at once.
    if (LevelManager* level = LevelManager::Current())
        OnGameStateChanged(level->get_GameState());
}

void GameStateScreens::OnDisable()
{
    if (listening)
        TypedEvent<GameStateChangedEvent>::RemoveListener(this, &GameStateScreens::OnStateEvent);
    listening = false;
}

void GameStateScreens::OnStateEvent(System::Object* target, const GameStateChangedEvent& event)
{
    if (auto* self = static_cast<GameStateScreens*>(target); IsAlive(self))
        self->OnGameStateChanged(event.newState);
}

void GameStateScreens::OnGameStateChanged(std::int32_t state)
{
    const std::int32_t index = ScreenForState(state);
    if (index == -2)
        return;
    if (index == -1)
    {
        SetCurrentActive(false);
        // Forgetting the screen matters: ShowScreen returns early for the current one, so a later
        // return to the same screen would otherwise leave it hidden.
        current = nullptr;
        return;
    }
    ShowScreen(GetScreen(index));
}

// States sharing a slot, such as 6 and 7, return early here, so the screen is not switched off and
// on again. The old screen is disabled before the new one is enabled, which lets its OnDisable
// finish first.
void GameStateScreens::ShowScreen(GameObject* screen)
{
    if (screen == current)
        return;
    if (IsAlive(current))
        current->SetActive(false);
    current = screen;
    if (IsAlive(screen))
        screen->SetActive(true);
}

void GameStateScreens::SetCurrentActive(bool active)
{
    if (IsAlive(current))
        current->SetActive(active);
}

// Runs after the frame's Update calls, so a view size changed there is used in the same frame. The
// parent must carry the camera; without one the overlay keeps its last scale. A view at twice the
// reference size gives a scale of 2, while z stays at 1 so depths inside the overlay do not
// stretch.
void GameStateScreens::LateUpdate()
{
    // The overlay keeps its size on the screen: it grows with the view.
    ZizavEngine::Transform* parent = get_transform()->get_parent();
    auto* camera = IsAlive(parent) ? GetComponentOf<ZizavEngine::Camera>(parent->get_gameObject()) : nullptr;
    if (!IsAlive(camera))
        return;
    const float scale = ScaleForSize(camera->get_orthographicSize());
    get_transform()->set_localScale(Vector3 {scale, scale, 1.0f});
    get_transform()->set_localPosition(Vector3 {0.0f, 0.0f, Overlay::kLocalDepth});
}
}
