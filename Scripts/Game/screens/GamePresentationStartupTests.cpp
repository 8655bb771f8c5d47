// The presentation pieces on the player and the default data set: the web view bridge opens the
// game's own pages through the web view plugin and refuses every other address; frames, trigger
// zones and the physics' messages, collision feedback, falling debris, the busy spinner, the disc
// mesh, hidden objects, the ambient, housekeeping and bobbing pieces, data table flags, colour
// sequences, the texts' device language, and the menus' hidden acorn and sun. Runs in a process
// of its own; the credits are GameCreditsStartupTests.cpp's.
#include "Content/Manifest/menus/Credits.h"
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/engine/Shaders.h"
#include "Content/Manifest/levels/TapCollect.h"
#include "Content/Manifest/menus/MenuAmbience.h"
#include "Content/Manifest/levels/TriggerZones.h"
#include "Libraries/WebViewPlugin/WebViewImpl.h"
#include "PlatformDependent/iPhonePlayer/ShellServices.h"
#include "PlatformDependent/iPhonePlayer/SystemInfo.h"
#include "Platform/Core/DeviceProfile.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Screen.h"
#include "Platform/Testing/LifecycleHarness.h"
#include "Runtime/Threads/Thread.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/testing/GameBootTesting.h"
#include "Scripts/Game/testing/SceneTesting.h"
#include "Scripts/Game/testing/PointerTesting.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Game/common/TypedEvent.h"
#include "Content/Manifest/menus/Screens.h"
#include "Scripts/Game/audio/GameSoundManager.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/input/InputBlocker.h"
#include "Platform/GLES/FrameCapture.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Scripts/Engine/modules/AnimationModule.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Game/boot/BackendClient.h"
#include "Scripts/Game/services/PrivacyWeb.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/clocks/GameClock.h"
#include "Scripts/Game/content/GameDataTable.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Engine/math/AnimationCurve.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Game/scenery/AmbientBehaviours.h"
#include "Scripts/Game/scenery/BobbingMotion.h"
#include "Scripts/Game/screens/BusySpinner.h"
#include "Scripts/Game/screens/CollisionFeedback.h"
#include "Scripts/Game/scenery/ColorSequencePlayer.h"
#include "Scripts/Game/credits/CreditsRoll.h"
#include "Scripts/Game/credits/CreditsSection.h"
#include "Scripts/Game/screens/DataDrivenActivation.h"
#include "Scripts/Game/scenery/FallingDebris.h"
#include "Scripts/Game/screens/FrameLayout.h"
#include "Scripts/Game/screens/SmallUtilities.h"
#include "Scripts/Game/screens/TapToCollect.h"
#include "Scripts/Game/screens/TriggerZone.h"
#include "Scripts/Game/screens/WebViewBridge.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/menus/ItemsMenu.h"
#include "Scripts/Game/text/Localization.h"
#include "Scripts/Game/text/LocalizedText.h"
#include "Scripts/Game/menus/MainMenu.h"
#include "Scripts/Game/dialogs/NamedPanel.h"
#include "Scripts/Game/menus/TitleShine.h"
#include "Scripts/Game/testing/ObjectQueryTesting.h"
#include "Scripts/Game/testing/PresentationTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace game_presentation_startup_tests
{
namespace
{
using namespace PointerTesting;
using Cobblecart::IsAlive;

// What the bridge's event delivered, in order.
std::vector<std::pair<int, std::string>> s_Changes;
// Keeps the code with a copy of the text, so the list can be compared after the Step that raised
// the event. In the bridge's test a shown page arrives as 1 and a hidden one as 0.
void RecordChange(std::int32_t code, System::String* text)
{
    s_Changes.emplace_back(code, Text(text));
}

// The zone events heard, in order: entered as +id, left as -id.
std::vector<int> s_ZoneEvents;
// The sign tells entering from leaving, so a test needs a zone id other than 0. The tests here use
// 7 and 9.
void OnZoneEntered(System::Object*, const Cobblecart::ZoneEnteredEvent& event)
{
    s_ZoneEvents.push_back(event.zoneId);
}
void OnZoneLeft(System::Object*, const Cobblecart::ZoneLeftEvent& event)
{
    s_ZoneEvents.push_back(-event.zoneId);
}

// Set once the coroutine has waited out its real-time second.
bool s_DeadlinePassed = false;
// Runs up to the yield and resumes only once the deadline object is done, so the flag stays false
// as long as the wait lasts.
plat::do2rur::Iterator WaitOneRealSecond()
{
    co_yield plat::do2rur::New<Cobblecart::RealtimeDeadline>(1);
    s_DeadlinePassed = true;
}

// Both handlers write to one list, so it shows the order of showing and hiding as well as their
// number.
std::vector<std::string> s_PanelEvents;
void OnPanelShown()
{
    s_PanelEvents.push_back("shown");
}
void OnPanelHidden()
{
    s_PanelEvents.push_back("hidden");
}

// A cube around the given point with a collider but no body: size 2 at y 500 reaches from 499 to
// 501. Without a body it stays where it is put. A test that wants it to fall adds a Rigidbody
// itself.
ZizavEngine::GameObject* MakeBox(const char* name, ZizavEngine::Vector3 at, float size)
{
    auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
    object->get_transform()->set_position(at);
    Cobblecart::AddComponentTo<ZizavEngine::BoxCollider>(object)->set_size(ZizavEngine::Vector3 {size, size, size});
    return object;
}

// Adds nothing of its own. It gives the tests below their suite name, while the booted player and
// helpers such as RunFor come from the base.
class GamePresentationStartup : public presentation_testing::PresentationStartup
{
};

TEST_F(GamePresentationStartup, TheWebViewBridgeOpensTheGamesOwnPagesThroughThePluginAndRefusesOthers)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    // The plugin's instance is reached through a global call and outlives a test, so it is reset
    // before and after. A view left over would spoil the checks on the list of loaded pages.
    ResetWebViewPlugin();
    Cobblecart::WebViewBridge* bridge = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestWebBridge"));
        // The holder's name matters: the plugin keeps it as the object that its callbacks are
        // addressed to, which is checked below.
        bridge = Cobblecart::AddComponentTo<Cobblecart::WebViewBridge>(holder);
        s_Changes.clear();
        // The event belongs to the class and not to this bridge, so the handler has to be removed
        // again before the test ends.
        Cobblecart::WebViewBridge::add_Changed(Cobblecart::WebViewBridge::ChangedHandler::Bind<&RecordChange>());
        // Before the web view exists the plugin ignores these.
        Cobblecart::WebViewBridge::Show();
        Cobblecart::WebViewBridge::Hide();
        bridge->Create(10, 20, 300, 200);
    }));
    EXPECT_TRUE(bridge->get_Created());
    // Creating the view does not show it. The view itself starts hidden as well.
    EXPECT_FALSE(bridge->get_Visible());
    WebViewImpl* plugin = WebViewPluginInstance();
    ASSERT_NE(nullptr, plugin);
    ASSERT_NE(nullptr, plugin->webView());
    EXPECT_EQ("TestWebBridge", plugin->delegateObject());
    // The plugin halves the frame on a screen of scale 2.
    const double scale = plat::ui::Screen::Main() != nullptr && plat::ui::Screen::Main()->Scale() == 2.0 ? 2.0 : 1.0;
    // On a screen of scale 2 the origin (10, 20) becomes (5, 10); at any other scale it stays as
    // given.
    EXPECT_EQ(10.0 / scale, plugin->webView()->Frame().origin.x);
    EXPECT_EQ(20.0 / scale, plugin->webView()->Frame().origin.y);
    EXPECT_TRUE(plugin->webView()->hidden);

    ASSERT_TRUE(s_Harness->Step([] {
        Cobblecart::WebViewBridge::Show();
        Cobblecart::WebViewBridge::LoadURL(System::String::New("https://www.cobblecart.example/news?page=2"));
        // Other schemes, other hosts, look-alike hosts, user information and no address at all.
        for (const char* refused : {"http://www.cobblecart.example/news", "https://www.cobblecart.example.evil.test/", "https://evil.test/www.cobblecart.example",
                 "https://player@www.cobblecart.example/", "javascript:alert(1)", "file:///etc/passwd", "www.cobblecart.example/news", ""})
            Cobblecart::WebViewBridge::LoadURL(System::String::New(refused));
        Cobblecart::WebViewBridge::LoadURL(nullptr);
        Cobblecart::WebViewBridge::LoadURL(System::String::New("https://help.cobblecart.example/"));
    }));
    EXPECT_FALSE(plugin->webView()->hidden);
    // The whole list is compared, so each refused address is shown to be absent. Of the eleven
    // loads asked for, two arrive, in the order they were asked for.
    EXPECT_EQ((std::vector<std::string> {"https://www.cobblecart.example/news?page=2", "https://help.cobblecart.example/"}), plugin->webView()->LoadedURLs());

    // The plugin's shown and hidden callbacks arrive as messages to the bridge's object.
    ASSERT_TRUE(s_Harness->Step([&] { bridge->get_gameObject()->SendMessage(System::String::New("OnShown"), System::String::New("Page"), 1); }));
    EXPECT_TRUE(bridge->get_Visible());
    ASSERT_TRUE(s_Harness->Step([&] { bridge->get_gameObject()->SendMessage(System::String::New("OnHidden"), System::String::New("Gone"), 1); }));
    EXPECT_FALSE(bridge->get_Visible());
    // One entry for each callback and in their order, so neither of them was delivered twice.
    EXPECT_EQ((std::vector<std::pair<int, std::string>> {{1, "Page"}, {0, "Gone"}}), s_Changes);

    ASSERT_TRUE(s_Harness->Step([&] {
        // The delegate is built anew here and still removes the one added above, because both are
        // bound to the same function.
        Cobblecart::WebViewBridge::remove_Changed(Cobblecart::WebViewBridge::ChangedHandler::Bind<&RecordChange>());
        // Without subscribers only the default handler runs.
        Cobblecart::WebViewBridge::RaiseChanged(1, System::String::New("Nobody"));
        bridge->Destroy();
        ZizavEngine::Object::Destroy(bridge->get_gameObject());
    }));
    // Still the two entries from before: the change raised after the removal did not reach the
    // recorder.
    EXPECT_EQ(2u, s_Changes.size());
    EXPECT_FALSE(bridge->get_Created());
    ResetWebViewPlugin();
}

}

namespace
{

TEST_F(GamePresentationStartup, AFrameLaysItsPiecesOutAroundItsSizeStretchingEdgesAndCentre)
{
    // Each case gives a frame size and the places and scales expected from it. The corner stands
    // at half of the size less one, after the size is held between 3 and 100. Width 20 gives -(20
    // - 1) / 2 = -9.5, width 2 counts as 3 and gives -1, and 500 counts as 100 and gives -49.5.
    // The 0.5 added to x is the offset of the piece.
    const struct
    {
        const char* what;
        float width, height;
        // Nine offsets move all nine pieces. With none, the corner keeps the place it was given
        // when it was made.
        int offsetCount;
        // Top-left corner, top edge scale x, right edge scale x, centre scale, right side x.
        ZizavEngine::Vector3 corner;
        // The centre takes both edge scales and adds 0.2 to each, so edges of 11 and 1 go with a
        // centre of 11.2 by 1.2.
        float topScale, rightScale;
        ZizavEngine::Vector3 centreScale;
        // Half of the clamped width plus 7.7: 1.5 + 7.7 = 9.2 for the smallest frame, 10 + 7.7 =
        // 17.7 for width 20 and 50 + 7.7 = 57.7 for width 500.
        float sideX;
    } cases[] = {
        {"defaults clamp to three", 2.0f, 2.0f, 9, {-1.0f + 0.5f, 1.0f, 0.0f}, 1.0f, 1.0f, {1.2f, 1.2f, 0.0f}, 9.2f},
        {"twenty wide", 20.0f, 2.0f, 9, {-9.5f + 0.5f, 1.0f, 0.0f}, 11.0f, 1.0f, {11.2f, 1.2f, 0.0f}, 17.7f},
        // The position clamps at a hundred, the extra stretch reads the size as given.
        {"five hundred wide", 500.0f, 12.0f, 9, {-49.5f + 0.5f, 5.5f, 0.0f}, 123.0f, 5.8f, {123.2f, 5.8f + 0.2f, 0.0f}, 57.7f},
        // Pieces past the offsets keep their place but are still stretched.
        {"no offsets", 20.0f, 2.0f, 0, {7.0f, 7.0f, 7.0f}, 11.0f, 1.0f, {11.2f, 1.2f, 0.0f}, 17.7f},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(s_Harness->Step([&] {
            // Each case builds a frame of its own and destroys it at the end, so no place or scale
            // carries over to the next case.
            auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Frame"));
            auto* frame = Cobblecart::AddComponentTo<Cobblecart::FrameLayout>(holder);
            EXPECT_TRUE(frame->layoutEnabled);
            frame->pieces = plat::do2rur::NewArray<ZizavEngine::Transform*>(9);
            for (int i = 0; i < 9; ++i)
            {
                auto* piece = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Piece"));
                piece->get_transform()->set_parent(holder->get_transform());
                // A place that no layout in the table gives, so a piece still standing there was
                // not moved.
                piece->get_transform()->set_localPosition(ZizavEngine::Vector3 {7.0f, 7.0f, 7.0f});
                (*frame->pieces)[i] = piece->get_transform();
            }
            frame->offsets = plat::do2rur::NewArray<ZizavEngine::Vector3>(c.offsetCount);
            for (int i = 0; i < c.offsetCount; ++i)
                (*frame->offsets)[i] = ZizavEngine::Vector3 {0.5f, 0.0f, 0.0f};
            frame->sidePieces = plat::do2rur::NewArray<ZizavEngine::Transform*>(1);
            auto* side = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("Side"));
            side->get_transform()->set_parent(holder->get_transform());
            (*frame->sidePieces)[0] = side->get_transform();
            frame->width = c.width;
            frame->height = c.height;
            // Called by hand, so the layout is there to check within this Step and no frame has to
            // run.
            frame->RefreshFirst();
            // Puts the case and the piece into the message, since the same checks run for each row
            // of the table.
            const auto near = [&](ZizavEngine::Vector3 want, ZizavEngine::Vector3 got, const char* which) {
                EXPECT_NEAR(want.x, got.x, 1e-4f) << c.what << " " << which;
                EXPECT_NEAR(want.y, got.y, 1e-4f) << c.what << " " << which;
                EXPECT_NEAR(want.z, got.z, 1e-4f) << c.what << " " << which;
            };
            near(c.corner, (*frame->pieces)[0]->get_localPosition(), "corner");
            near(ZizavEngine::Vector3 {1.0f, 1.0f, 1.0f}, (*frame->pieces)[0]->get_localScale(), "corner scale");
            // The pieces are told apart by their index: 0 is a corner, 1 the top edge, 3 the right
            // edge and 8 the centre. An edge is stretched along its own x only, and the stretched
            // pieces have a z scale of 0, while the corner keeps 1.
            near(ZizavEngine::Vector3 {c.topScale, 1.0f, 0.0f}, (*frame->pieces)[1]->get_localScale(), "top edge");
            near(ZizavEngine::Vector3 {c.rightScale, 1.0f, 0.0f}, (*frame->pieces)[3]->get_localScale(), "right edge");
            near(c.centreScale, (*frame->pieces)[8]->get_localScale(), "centre");
            near(ZizavEngine::Vector3 {c.sideX, 0.0f, -5.0f}, side->get_transform()->get_localPosition(), "side");
            // Switched off, the frame leaves its pieces where they are.
            frame->layoutEnabled = false;
            // A width that would matter if the frame were on: with an offset of 0.5 the corner
            // would go to -19.5 + 0.5 = -19.
            frame->width = 40.0f;
            frame->Layout();
            near(c.corner, (*frame->pieces)[0]->get_localPosition(), "corner while off");
            ZizavEngine::Object::Destroy(holder);
        }));
    }
}

TEST_F(GamePresentationStartup, ATriggerZoneAnnouncesTheCartEnteringAndLeavingAfterItsDelay)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    Cobblecart::TriggerZone* zone = nullptr;
    ZizavEngine::Collider* cart = nullptr;
    ZizavEngine::Collider* stranger = nullptr;
    ZizavEngine::GameObject* indicator = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // Far from the menu's own objects, so that nothing else takes part. The cart and the
        // stranger stand 10 and 20 away and never touch the zone: what it hears here is sent by
        // hand.
        ZizavEngine::GameObject* area = MakeBox("TestZone", ZizavEngine::Vector3 {400.0f, 400.0f, 0.0f}, 2.0f);
        Cobblecart::GetComponentOf<ZizavEngine::BoxCollider>(area)->set_isTrigger(true);
        // The indicator is a child with the agreed name and is there before the component is
        // added, because the zone finds it by that name.
        indicator = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(Manifest::TriggerZones::kIndicatorChildName));
        indicator->get_transform()->set_parent(area->get_transform());
        zone = Cobblecart::AddComponentTo<Cobblecart::TriggerZone>(area);
        zone->zoneId = 7;
        zone->releaseDelay = 0.3f;
        // Only the tag makes this box a cart. The stranger below has neither the tag nor, for now,
        // the zone's layer.
        ZizavEngine::GameObject* tagged = MakeBox("TestCart", ZizavEngine::Vector3 {400.0f, 410.0f, 0.0f}, 0.5f);
        tagged->set_tag(System::String::New(Manifest::TriggerZones::kZoneTag));
        cart = Cobblecart::GetComponentOf<ZizavEngine::BoxCollider>(tagged);
        stranger = Cobblecart::GetComponentOf<ZizavEngine::BoxCollider>(MakeBox("TestStranger", ZizavEngine::Vector3 {400.0f, 420.0f, 0.0f}, 0.5f));
        // Emptied before listening, as the list is shared with the physics test.
        s_ZoneEvents.clear();
        Cobblecart::TypedEvent<Cobblecart::ZoneEnteredEvent>::AddListener(nullptr, &OnZoneEntered);
        Cobblecart::TypedEvent<Cobblecart::ZoneLeftEvent>::AddListener(nullptr, &OnZoneLeft);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(indicator, zone->indicator);

    // The engine's trigger messages, as the cart and an untagged object on the default layer
    // pass through.
    const auto message = [&](const char* name, ZizavEngine::Collider* other) {
        // Sends what the engine would send on a contact, so each entering, staying and leaving
        // comes at a moment the test chooses.
        return s_Harness->Step([&] { zone->get_gameObject()->SendMessage(System::String::New(name), other, 1); });
    };
    // An object with neither the tag nor the layer leaves no event and does not occupy the zone.
    ASSERT_TRUE(message("OnTriggerEnter", stranger));
    EXPECT_TRUE(s_ZoneEvents.empty());
    ASSERT_TRUE(message("OnTriggerEnter", cart));
    // The entry is announced within the message itself. The zone is taken at once and the
    // indicator goes out.
    EXPECT_EQ(std::vector<int> {7}, s_ZoneEvents);
    EXPECT_TRUE(zone->isOccupied);
    EXPECT_FALSE(indicator->get_activeSelf());

    // Out and back in within the delay: entered again, never left.
    ASSERT_TRUE(message("OnTriggerExit", cart));
    // The zone counts as free from the moment of leaving; only the announcement waits for the
    // delay.
    EXPECT_FALSE(zone->isOccupied);
    ASSERT_TRUE(RunFor(0.1f));
    ASSERT_TRUE(message("OnTriggerEnter", cart));
    // 0.5 s is longer than the delay of 0.3 s, so a release still pending from the first leaving
    // would have been heard by now. The list shows that the second entry cancelled it.
    ASSERT_TRUE(RunFor(0.5f));
    EXPECT_EQ((std::vector<int> {7, 7}), s_ZoneEvents);
    EXPECT_TRUE(zone->isOccupied);

    // Out for longer than the delay: left, the indicator back; a stay brings it in again.
    ASSERT_TRUE(message("OnTriggerExit", cart));
    // 0.2 s is still within the delay of 0.3 s, so nothing is announced. Another 0.3 s makes 0.5
    // s, and the zone is left.
    ASSERT_TRUE(RunFor(0.2f));
    EXPECT_EQ((std::vector<int> {7, 7}), s_ZoneEvents);
    ASSERT_TRUE(RunFor(0.3f));
    EXPECT_EQ((std::vector<int> {7, 7, -7}), s_ZoneEvents);
    EXPECT_FALSE(zone->isOccupied);
    EXPECT_TRUE(indicator->get_activeSelf());
    // A stay alone occupies a free zone again, so a cart that never went fully out is not lost. It
    // also sets up the occupied zone that the level's states are tried on next.
    ASSERT_TRUE(message("OnTriggerStay", cart));
    EXPECT_TRUE(zone->isOccupied);

    // The level's state: from 2 to 1 keeps the zone, from 9 to 1 releases it.
    s_ZoneEvents.clear();
    // All four states go out in one Step and the release is heard with no frame in between, so it
    // does not wait for the delay. What counts is the state before: 2 then 1 keeps the zone, while
    // 9 then 1 lets it go. One release in the list shows that only one of the two did it.
    ASSERT_TRUE(s_Harness->Step([&] {
        for (std::int32_t state : {2, 1, 9, 1})
            Cobblecart::TypedEvent<Cobblecart::GameStateChangedEvent>::Send(Cobblecart::GameStateChangedEvent {state, 0});
    }));
    EXPECT_EQ(std::vector<int> {-7}, s_ZoneEvents);

    // Latching: an occupied zone ignores entries, and a leave of a collider on the zone layer
    // alone does not release it.
    s_ZoneEvents.clear();
    ASSERT_TRUE(s_Harness->Step([&] {
        zone->latching = true;
        // From here on the stranger counts by its layer, though it still has no tag.
        stranger->get_gameObject()->set_layer(ZizavEngine::LayerMask::NameToLayer(System::String::New(Manifest::TriggerZones::kZoneLayerName)));
    }));
    ASSERT_TRUE(message("OnTriggerEnter", stranger));
    ASSERT_TRUE(message("OnTriggerEnter", cart));
    ASSERT_TRUE(message("OnTriggerExit", stranger));
    ASSERT_TRUE(RunFor(0.5f));
    // The one entry is the stranger's: its layer is enough to occupy the free zone. The cart's
    // entry after it is ignored because the zone is taken, and the stranger's leaving brings no
    // release even after the delay has passed.
    EXPECT_EQ(std::vector<int> {7}, s_ZoneEvents);
    EXPECT_TRUE(zone->isOccupied);
    // The tagged cart leaving still releases a latching zone.
    ASSERT_TRUE(message("OnTriggerExit", cart));
    ASSERT_TRUE(RunFor(0.5f));
    // It is the tag that releases a latching zone, although the stranger was the one that had
    // occupied it.
    EXPECT_EQ((std::vector<int> {7, -7}), s_ZoneEvents);
    EXPECT_FALSE(zone->isOccupied);
    EXPECT_TRUE(indicator->get_activeSelf());

    ASSERT_TRUE(s_Harness->Step([&] {
        // The events are shared by the whole process, so a listener left here would go on writing
        // into the list during later tests.
        Cobblecart::TypedEvent<Cobblecart::ZoneEnteredEvent>::RemoveListener(nullptr, &OnZoneEntered);
        Cobblecart::TypedEvent<Cobblecart::ZoneLeftEvent>::RemoveListener(nullptr, &OnZoneLeft);
        ZizavEngine::Object::Destroy(zone->get_gameObject());
        ZizavEngine::Object::Destroy(cart->get_gameObject());
        ZizavEngine::Object::Destroy(stranger->get_gameObject());
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

// A collision record as the engine hands it to the collision messages.
ZizavEngine::Collision* MakeCollision(ZizavEngine::Vector3 relativeVelocity, std::initializer_list<std::pair<ZizavEngine::Collider*, ZizavEngine::Vector3>> contacts)
{
    // Fills the record's fields directly, so a test chooses the impact speed and the contacts
    // without any simulation. Contacts keep the order given, which matters to a receiver that
    // takes the first match.
    auto* collision = plat::do2rur::New<ZizavEngine::Collision>();
    collision->m_RelativeVelocity = relativeVelocity;
    collision->m_Contacts = plat::do2rur::NewArray<ZizavEngine::ContactPoint>(static_cast<std::int32_t>(contacts.size()));
    std::int32_t i = 0;
    for (const auto& [other, point] : contacts)
    {
        ZizavEngine::ContactPoint& contact = (*collision->m_Contacts)[i++];
        contact.m_Point = point;
        // A contact names its collider by instance id and not by pointer, so the collider has to
        // be alive when the receiver looks it up.
        contact.m_OtherColliderInstanceID = other->GetInstanceID();
    }
    return collision;
}

// Gives the places of the objects whose name begins with the prefix and is longer than it. A copy
// gets a suffix to its name, so for "TestSpark" the original is left out and "TestSpark(Clone)" is
// counted. It searches the whole scene, so it should be called inside a Step.
std::vector<ZizavEngine::Vector3> ClonesNamed(const char* prefix)
{
    std::vector<ZizavEngine::Vector3> found;
    plat::do2rur::Array<ZizavEngine::Object*>* all = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<ZizavEngine::Transform>());
    for (std::int32_t i = 0; i < all->Length(); ++i)
    {
        auto* transform = plat::do2rur::As<ZizavEngine::Transform>((*all)[i]);
        // Searching backwards from position 0 can only match at the start of the name, which makes
        // this a test for the prefix. The lengths compare as they should because the prefixes are
        // plain ASCII.
        if (Text(transform->get_gameObject()->get_name()).rfind(prefix, 0) == 0 && transform->get_gameObject()->get_name()->get_Length() > static_cast<std::int32_t>(std::strlen(prefix)))
            found.push_back(transform->get_position());
    }
    return found;
}

// Added at run time in the main menu, scripts hear the physics itself (a trigger or collision
// message needs a body on one side; the hand-sent tests' boxes have none): a cart with a body of
// its own falls through a zone's trigger and out again, and a crate with a body lands fast on a
// floor whose collision feedback clones its effect at the contact.
TEST_F(GamePresentationStartup, ComponentsAddedInTheMainMenuHearTheTriggerAndCollisionMessagesOfThePhysics)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    Cobblecart::TriggerZone* zone = nullptr;
    ZizavEngine::Rigidbody* body = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* area = MakeBox("PhysicsZone", ZizavEngine::Vector3 {500.0f, 500.0f, 0.0f}, 2.0f);
        Cobblecart::GetComponentOf<ZizavEngine::BoxCollider>(area)->set_isTrigger(true);
        zone = Cobblecart::AddComponentTo<Cobblecart::TriggerZone>(area);
        zone->zoneId = 9;
        // Without a delay the leaving is announced as the cart drops out, and the list can be
        // checked right after the fall.
        zone->releaseDelay = 0.0f;
        ZizavEngine::GameObject* cart = MakeBox("PhysicsCart", ZizavEngine::Vector3 {500.0f, 504.0f, 0.0f}, 0.5f);
        cart->set_tag(System::String::New(Manifest::TriggerZones::kZoneTag));
        // The body lets the cart fall and makes the physics send messages to the zone, which has
        // no body itself.
        body = Cobblecart::AddComponentTo<ZizavEngine::Rigidbody>(cart);
        s_ZoneEvents.clear();
        Cobblecart::TypedEvent<Cobblecart::ZoneEnteredEvent>::AddListener(nullptr, &OnZoneEntered);
        Cobblecart::TypedEvent<Cobblecart::ZoneLeftEvent>::AddListener(nullptr, &OnZoneLeft);
    }));
    // Falling from 4 m above the zone's middle, through its 2 m and out below within 1.5 s.
    bool entered = false;
    for (int frame = 0; frame < 120 && !entered; ++frame)
    {
        // Looked at after each frame, because the zone is occupied only while the cart passes
        // through. The 0.5 m cart touches the 2 m zone from about 0.75 s to 1.04 s of its fall.
        ASSERT_TRUE(s_Harness->Frames(1));
        entered = zone->isOccupied;
    }
    EXPECT_TRUE(entered);
    ASSERT_TRUE(RunFor(1.5f));
    // The zone's lower face is at 499, so below 498 the cart, 0.25 m from middle to edge, is
    // wholly out.
    EXPECT_LT(body->get_position().y, 498.0f);
    EXPECT_EQ((std::vector<int> {9, -9}), s_ZoneEvents);
    EXPECT_FALSE(zone->isOccupied);

    Cobblecart::CollisionFeedback* feedback = nullptr;
    ZizavEngine::GameObject* crate = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* floor = MakeBox("PhysicsFloor", ZizavEngine::Vector3 {700.0f, 500.0f, 0.0f}, 2.0f);
        auto* spark = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("PhysicsSpark"));
        // The effect's original is parked far below the scene. The copies are made at the contact,
        // so its own place plays no part.
        spark->get_transform()->set_position(ZizavEngine::Vector3 {0.0f, -900.0f, 0.0f});
        feedback = Cobblecart::AddComponentTo<Cobblecart::CollisionFeedback>(floor);
        feedback->actions->Add(static_cast<std::int32_t>(Cobblecart::FeedbackAction::Clone));
        feedback->effectObject = spark;
        const std::int32_t layer = ZizavEngine::LayerMask::NameToLayer(System::String::New("Parts"));
        // The mask has one bit for each layer: layer 3 would give 1 << 3 = 8. The crate is put on
        // the same layer below, otherwise its landing would be ignored.
        feedback->layerMask = ZizavEngine::LayerMask::op_Implicit(1 << layer);
        feedback->minImpactSpeed = 1.0f;
        crate = MakeBox("PhysicsCrate", ZizavEngine::Vector3 {700.0f, 504.0f, 0.0f}, 0.5f);
        crate->set_layer(layer);
        Cobblecart::AddComponentTo<ZizavEngine::Rigidbody>(crate);
    }));
    // Three metres of fall: about 7.7 m/s at the floor.
    bool cloned = false;
    // Bounded by frames, so a crate that never lands fails the check below instead of hanging the
    // suite.
    for (int frame = 0; frame < 120 && !cloned; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_TRUE(s_Harness->Step([&] { cloned = !ClonesNamed("PhysicsSpark").empty(); }));
    }
    EXPECT_TRUE(cloned);
    // An impact that was answered leaves its time here, and the cooldown is measured from that.
    EXPECT_GT(feedback->lastFeedbackTime, 0.0f);
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::TypedEvent<Cobblecart::ZoneEnteredEvent>::RemoveListener(nullptr, &OnZoneEntered);
        Cobblecart::TypedEvent<Cobblecart::ZoneLeftEvent>::RemoveListener(nullptr, &OnZoneLeft);
        ZizavEngine::Object::Destroy(zone->get_gameObject());
        ZizavEngine::Object::Destroy(body->get_gameObject());
        ZizavEngine::Object::Destroy(feedback->get_gameObject());
        ZizavEngine::Object::Destroy(crate);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
}

TEST_F(GamePresentationStartup, CollisionFeedbackClonesItsEffectAtTheContactOfAFastImpactOnAMatchingLayer)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    Cobblecart::CollisionFeedback* feedback = nullptr;
    ZizavEngine::Collider* matching = nullptr;
    ZizavEngine::Collider* other = nullptr;
    const std::int32_t layer = ZizavEngine::LayerMask::NameToLayer(System::String::New("Parts"));
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::GameObject* floor = MakeBox("TestFloor", ZizavEngine::Vector3 {600.0f, 400.0f, 0.0f}, 2.0f);
        auto* spark = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestSpark"));
        spark->get_transform()->set_position(ZizavEngine::Vector3 {0.0f, -900.0f, 0.0f});
        feedback = Cobblecart::AddComponentTo<Cobblecart::CollisionFeedback>(floor);
        feedback->actions->Add(static_cast<std::int32_t>(Cobblecart::FeedbackAction::Clone));
        // A number that stands for no action: it has to be passed over without disturbing the
        // clone action beside it.
        feedback->actions->Add(99);
        feedback->effectObject = spark;
        feedback->layerMask = ZizavEngine::LayerMask::op_Implicit(1 << layer);
        feedback->minImpactSpeed = 1.0f;
        feedback->cooldown = 0.5f;
        // Added to the z of the contact, so a contact at z 0 gets its effect at -0.5.
        feedback->depthOffset = -0.5f;
        ZizavEngine::GameObject* faller = MakeBox("TestFaller", ZizavEngine::Vector3 {600.0f, 402.0f, 0.0f}, 0.5f);
        // Only this box is on the layer the feedback listens to. The other one supplies the
        // contacts that must not count.
        faller->set_layer(layer);
        matching = Cobblecart::GetComponentOf<ZizavEngine::BoxCollider>(faller);
        other = Cobblecart::GetComponentOf<ZizavEngine::BoxCollider>(MakeBox("TestOther", ZizavEngine::Vector3 {603.0f, 402.0f, 0.0f}, 0.5f));
    }));
    EXPECT_TRUE(feedback->IsFeedbackEnabled());
    // The record is built inside the Step that sends it, so the message goes out while the record
    // is new and the colliders it names are alive.
    const auto hit = [&](const char* message, ZizavEngine::Vector3 speed, std::initializer_list<std::pair<ZizavEngine::Collider*, ZizavEngine::Vector3>> contacts) {
        return s_Harness->Step([&] { feedback->get_gameObject()->SendMessage(System::String::New(message), MakeCollision(speed, contacts), 1); });
    };
    const ZizavEngine::Vector3 fast {0.0f, -8.0f, 0.0f};
    // Three contacts on another layer: nothing; a slow impact: nothing; another phase: nothing.
    ASSERT_TRUE(hit("OnCollisionEnter", fast, {{other, {603, 401, 0}}, {other, {603.2f, 401, 0}}, {other, {603.4f, 401, 0}}}));
    // The right layer, but 0.5 is below the least impact speed of 1.
    ASSERT_TRUE(hit("OnCollisionEnter", {0.0f, -0.5f, 0.0f}, {{matching, {600, 401, 0}}}));
    ASSERT_TRUE(hit("OnCollisionStay", fast, {{matching, {600, 401, 0}}}));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_TRUE(ClonesNamed("TestSpark").empty());
    // An impact that is refused does not set the time, so it cannot start a cooldown that would
    // swallow the next real one.
    EXPECT_EQ(0.0f, feedback->lastFeedbackTime);
    // A fast entry: one clone at the first matching contact, pushed by the depth offset.
    ASSERT_TRUE(hit("OnCollisionEnter", fast, {{other, {603, 401, 0}}, {matching, {600.1f, 401, 0}}, {matching, {599.9f, 401, 0}}}));
    ASSERT_TRUE(s_Harness->Frames(1));
    std::vector<ZizavEngine::Vector3> clones;
    ASSERT_TRUE(s_Harness->Step([&] { clones = ClonesNamed("TestSpark"); }));
    // The contact on the other layer comes first in the record, yet the clone stands at x 600.1
    // and not at 603: the search passes over contacts that don't match and stops at the first that
    // does.
    ASSERT_EQ(1u, clones.size());
    EXPECT_FLOAT_EQ(600.1f, clones[0].x);
    EXPECT_FLOAT_EQ(401.0f, clones[0].y);
    EXPECT_FLOAT_EQ(-0.5f, clones[0].z);
    EXPECT_GT(feedback->lastFeedbackTime, 0.0f);
    // The cooldown holds the next impact back; re-enabling clears it.
    ASSERT_TRUE(hit("OnCollisionEnter", fast, {{matching, {600, 401, 0}}}));
    ASSERT_TRUE(s_Harness->Step([&] { clones = ClonesNamed("TestSpark"); }));
    EXPECT_EQ(1u, clones.size());
    // Enabling resets the time of the last feedback even though the component was already enabled.
    ASSERT_TRUE(s_Harness->Step([&] { feedback->SetFeedbackEnabled(true); }));
    EXPECT_EQ(0.0f, feedback->lastFeedbackTime);
    // Every contact once the cooldown is gone and all contacts count.
    ASSERT_TRUE(s_Harness->Step([&] {
        feedback->cooldown = 0.0f;
        feedback->allContacts = true;
    }));
    ASSERT_TRUE(hit("OnCollisionEnter", fast, {{matching, {600, 401, 0}}, {matching, {600.2f, 401, 0}}}));
    ASSERT_TRUE(s_Harness->Step([&] { clones = ClonesNamed("TestSpark"); }));
    // The one clone from before and one for each of the two matching contacts.
    EXPECT_EQ(3u, clones.size());
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(feedback->get_gameObject());
        ZizavEngine::Object::Destroy(matching->get_gameObject());
        ZizavEngine::Object::Destroy(other->get_gameObject());
    }));
}

TEST_F(GamePresentationStartup, FallingDebrisKeepsItsLaunchSpeedSinksBySquaredStepsSpinsAndGoesWhenItsTimeIsUp)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    Cobblecart::FallingDebris* debris = nullptr;
    ZizavEngine::GameObject* holder = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestDebris"));
        holder->get_transform()->set_position(ZizavEngine::Vector3 {800.0f, 400.0f, 0.0f});
        debris = Cobblecart::AddComponentTo<Cobblecart::FallingDebris>(holder);
    }));
    // Before its launch nothing moves.
    ASSERT_TRUE(s_Harness->Frames(3));
    // Compared exactly: an unlaunched piece must not move at all, not even by the sinking.
    EXPECT_EQ(400.0f, holder->get_transform()->get_position().y);
    ASSERT_TRUE(s_Harness->Step([&] { debris->Launch(ZizavEngine::Vector3 {2.0f, 0.0f, 0.0f}, 90.0f, 0.5f); }));
    // Each frame: x by 2·dt, y down by 9.81·dt², the spin by 90·dt degrees.
    float x = 800.0f, y = 400.0f, angle = 0.0f;
    bool gone = false;
    for (int frame = 0; frame < 200 && !gone; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_TRUE(s_Harness->Step([&] {
            // Asked first, because in the frame that ends the piece there is no transform left to
            // read.
            gone = !IsAlive(holder);
            if (gone)
                return;
            // The step of the frame that has just run, and so the one the piece moved by. Reading
            // it once per frame keeps the sum in line with the piece.
            const float dt = ZizavEngine::Time::get_deltaTime();
            x += 2.0f * dt;
            y -= 9.81f * dt * dt;
            angle += 90.0f * dt;
            const ZizavEngine::Vector3 at = holder->get_transform()->get_position();
            EXPECT_NEAR(x, at.x, 1e-3f);
            EXPECT_NEAR(y, at.y, 1e-3f);
            const ZizavEngine::Quaternion turn = holder->get_transform()->get_rotation();
            // For a turn about z the quaternion's z is the sine of half the angle, hence 360 and
            // not 180 in the conversion: 45 degrees give sin(22.5°), about 0.383. The size alone
            // is compared, so either direction passes.
            EXPECT_NEAR(std::sin(angle * 3.14159265f / 360.0f), std::fabs(turn.z), 1e-3f);
        }));
    }
    EXPECT_TRUE(gone);
    // Half a second at 2 per second makes 1. The tolerance allows for the last step, which can
    // fall short of the half second or go past it.
    EXPECT_NEAR(801.0f, x, 0.1f);
}

// No time to live: the first update still moves it one step (sinking even at rest) before it
// goes. Launched again while flying, its time starts over with the new speed and spin.
TEST_F(GamePresentationStartup, FallingDebrisWithNoTimeLeftMovesOneStepThenGoesAndALaunchAgainStartsItsTimeOver)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    const auto make = [](const char* name) {
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
        holder->get_transform()->set_position(ZizavEngine::Vector3 {800.0f, 400.0f, 0.0f});
        return Cobblecart::AddComponentTo<Cobblecart::FallingDebris>(holder);
    };
    Cobblecart::FallingDebris* spent = nullptr;
    ZizavEngine::GameObject* holder = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        spent = make("TestSpentDebris");
        holder = spent->get_gameObject();
        // At rest, without spin and with no time to live, so whatever moves in the update is the
        // sinking alone.
        spent->Launch(ZizavEngine::Vector3 {0.0f, 0.0f, 0.0f}, 0.0f, 0.0f);
    }));
    ASSERT_TRUE(s_Harness->Step([&] {
        const float dt = ZizavEngine::Time::get_deltaTime();
        ASSERT_GT(dt, 0.0f);
        // Called by hand to get exactly one update between the launch and the check. It moves the
        // piece before it looks at the time, which is why even a spent piece sinks once.
        spent->UpdateDebris();
        const ZizavEngine::Vector3 at = holder->get_transform()->get_position();
        EXPECT_FLOAT_EQ(800.0f, at.x);
        EXPECT_NEAR(400.0f - 9.81f * dt * dt, at.y, 1e-4f) << "at rest it still sinks";
        EXPECT_LE(spent->lifetime, 0.0f);
    }));
    // The object is still there within the Step that spent it. It is gone once a frame has run.
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(IsAlive(holder));

    Cobblecart::FallingDebris* debris = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        debris = make("TestRelaunchedDebris");
        holder = debris->get_gameObject();
        debris->Launch(ZizavEngine::Vector3 {2.0f, 0.0f, 0.0f}, 90.0f, 0.2f);
    }));
    ASSERT_TRUE(s_Harness->Frames(3));
    ASSERT_TRUE(IsAlive(holder));
    // The new values replace the old ones rather than adding to them: x goes from 2 to 0 and the
    // time from what was left of 0.2 s to the full 0.6 s.
    ASSERT_TRUE(s_Harness->Step([&] { debris->Launch(ZizavEngine::Vector3 {0.0f, 3.0f, 0.0f}, -45.0f, 0.6f); }));
    EXPECT_FLOAT_EQ(0.0f, debris->velocity.x);
    EXPECT_FLOAT_EQ(3.0f, debris->velocity.y);
    EXPECT_FLOAT_EQ(-45.0f, debris->spinSpeed);
    EXPECT_FLOAT_EQ(0.6f, debris->lifetime);
    float lived = 0.0f;
    // The limit of two seconds ends the loop if the piece never goes, and the check after it then
    // fails.
    while (IsAlive(holder) && lived < 2.0f)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_TRUE(s_Harness->Step([&] { lived += ZizavEngine::Time::get_deltaTime(); }));
    }
    EXPECT_FALSE(IsAlive(holder));
    // Less than 0.2 s was left of the first launch, so living beyond 0.5 s needs the second
    // launch's time.
    EXPECT_GT(lived, 0.5f) << "its time started over at the second launch";
}

TEST_F(GamePresentationStartup, TheBusySpinnerShowsWhileABusyPeriodIsOpenAndSpinsItsTarget)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    Cobblecart::BusySpinner* spinner = nullptr;
    ZizavEngine::Renderer* look = nullptr;
    ZizavEngine::Transform* wheel = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestSpinner"));
        auto* child = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestSpinnerWheel"));
        child->get_transform()->set_parent(holder->get_transform());
        // The renderer sits on the child and is made before the spinner is added. The spinner then
        // switches it off, as checked below, so it reaches the renderers beneath its own object.
        look = Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(child);
        wheel = child->get_transform();
        spinner = Cobblecart::AddComponentTo<Cobblecart::BusySpinner>(holder);
        spinner->spinTarget = wheel;
        // A constant speed factor of 1 over the cycle.
        auto* keys = plat::do2rur::NewArray<ZizavEngine::Keyframe>(2);
        (*keys)[0].Ctor(0.0f, 1.0f);
        (*keys)[1].Ctor(1.0f, 1.0f);
        spinner->speedCurve = plat::do2rur::New<ZizavEngine::AnimationCurve>(keys);
    }));
    // Two full turns a second, before the speed curve is applied.
    EXPECT_EQ(720.0f, spinner->degreesPerSecond);
    EXPECT_FALSE(look->get_enabled());
    // Sends all the codes in one Step, so the spinner hears them in order with no frame in
    // between.
    const auto send = [&](std::initializer_list<int> codes) {
        return s_Harness->Step([&] {
            for (int code : codes)
                Cobblecart::TypedEvent<Cobblecart::BusyStateEvent>::Send(Cobblecart::BusyStateEvent {code});
        });
    };
    // Code 1 opens a busy period and 2 closes one, so the count goes 1, 2, 1. Codes 5 and 0 leave
    // it as it is.
    ASSERT_TRUE(send({1, 1, 2, 5, 0}));
    EXPECT_TRUE(look->get_enabled());
    EXPECT_EQ(1, spinner->busyCount);
    // The close of the second period set the flag down while one is still open, as the count says.
    ASSERT_TRUE(send({3}));
    EXPECT_TRUE(spinner->isVisible);
    ZizavEngine::Quaternion before {}, after {};
    float dt = 0.0f;
    // Read on both sides of a single frame, so that the turn can be compared with that one frame's
    // step.
    ASSERT_TRUE(s_Harness->Step([&] { before = wheel->get_localRotation(); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        after = wheel->get_localRotation();
        dt = Cobblecart::GameTime::get_DeltaTime();
    }));
    // Twice the arc tangent of z over w gives the angle of each rotation in radians, and the
    // difference is the turn. The absolute value drops the direction, which is checked by itself
    // below.
    const float turned = 2.0f * std::atan2(std::fabs(after.z), after.w) - 2.0f * std::atan2(std::fabs(before.z), before.w);
    // The speed in degrees times the step, turned into radians: with dt 0.01 that is 7.2 degrees,
    // or about 0.126.
    EXPECT_NEAR(720.0f * dt * 3.14159265f / 180.0f, turned, 1e-3f);
    // A negative z means a clockwise turn.
    EXPECT_LT(after.z, 0.0f);
    ASSERT_TRUE(send({2, 4}));
    EXPECT_FALSE(look->get_enabled());
    EXPECT_EQ(0, spinner->busyCount);
    // A close without an open drives the count below zero; the next open shows it again at 0.
    ASSERT_TRUE(send({2}));
    // The count is not held at zero, so an extra close is carried over to the next opening.
    EXPECT_EQ(-1, spinner->busyCount);
    ASSERT_TRUE(send({1}));
    EXPECT_TRUE(look->get_enabled());
    EXPECT_EQ(0, spinner->busyCount);
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(spinner->get_gameObject()); }));
}

TEST_F(GamePresentationStartup, TheDiscMeshIsAFanOfItsSegmentsRebuiltWhenTheirCountChanges)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    Cobblecart::DiscMeshBuilder* disc = nullptr;
    ZizavEngine::GameObject* mirror = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestDisc"));
        // The filter is there before the builder, which puts its mesh into it. The mirror object
        // gets one for the same reason.
        Cobblecart::AddComponentTo<ZizavEngine::MeshFilter>(holder);
        mirror = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestDiscMirror"));
        Cobblecart::AddComponentTo<ZizavEngine::MeshFilter>(mirror);
        disc = Cobblecart::AddComponentTo<Cobblecart::DiscMeshBuilder>(holder);
        disc->segmentCount = 3;
        disc->radius = 4.0f;
        // The same disc is written to this object's mesh as well. The test compares the triangles
        // of the two.
        disc->mirrorObject = mirror;
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    std::vector<int> triangles, mirrorTriangles;
    std::vector<ZizavEngine::Vector3> vertices;
    // Empties the lists before filling them, so it can be called again after the segments change.
    const auto read = [&] {
        return s_Harness->Step([&] {
            ZizavEngine::Mesh* mesh = disc->get_Mesh();
            triangles.clear();
            vertices.clear();
            mirrorTriangles.clear();
            plat::do2rur::Array<std::int32_t>* t = mesh->get_triangles();
            for (std::int32_t i = 0; i < t->Length(); ++i)
                triangles.push_back((*t)[i]);
            plat::do2rur::Array<ZizavEngine::Vector3>* v = mesh->get_vertices();
            for (std::int32_t i = 0; i < v->Length(); ++i)
                vertices.push_back((*v)[i]);
            plat::do2rur::Array<std::int32_t>* m = Cobblecart::GetComponentOf<ZizavEngine::MeshFilter>(mirror)->get_mesh()->get_triangles();
            for (std::int32_t i = 0; i < m->Length(); ++i)
                mirrorTriangles.push_back((*m)[i]);
        });
    };
    ASSERT_TRUE(read());
    // Each triangle starts at the centre, vertex 0, and names its two rim vertices in falling
    // order. The last one closes the fan by going back to vertex 1 and not on to a vertex 4.
    EXPECT_EQ((std::vector<int> {0, 2, 1, 0, 3, 2, 0, 1, 3}), triangles);
    EXPECT_EQ(triangles, mirrorTriangles);
    // The centre and one rim vertex for each segment. The rim starts at (1, 0) and goes on by 360
    // / 3 = 120 degrees, so the next vertex is at (-0.5, 0.866).
    ASSERT_EQ(4u, vertices.size());
    // The radius setting has no effect: the disc has unit radius.
    EXPECT_NEAR(1.0f, vertices[1].x, 1e-6f);
    EXPECT_NEAR(-0.5f, vertices[2].x, 1e-6f);
    EXPECT_NEAR(std::sqrt(3.0f) / 2.0f, vertices[2].y, 1e-6f);
    // Only the field is changed. The builder notices the new count by itself in the next frame.
    ASSERT_TRUE(s_Harness->Step([&] { disc->segmentCount = 8; }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(read());
    // 8 segments need 8 + 1 = 9 vertices and 8 * 3 = 24 indices.
    EXPECT_EQ(9u, vertices.size());
    EXPECT_EQ(24u, triangles.size());
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(disc->get_gameObject());
        ZizavEngine::Object::Destroy(mirror);
    }));
}

TEST_F(GamePresentationStartup, AHiddenObjectIsCollectedOnItsThirdTapAndIsGoneFromTheNextStart)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    Cobblecart::TapToCollect* hidden = nullptr;
    ZizavEngine::SpriteRenderer* look = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // In the middle of the screen, in front of the menu, on the layer taps are cast on.
        ZizavEngine::Camera* eye = Cobblecart::GuiManager::FindTaggedComponent();
        const ZizavEngine::Vector3 centre = eye->get_transform()->get_position();
        ZizavEngine::GameObject* object = MakeBox("TestHiddenCoin", ZizavEngine::Vector3 {centre.x, centre.y, -8.0f}, 1.0f);
        object->set_layer(ZizavEngine::LayerMask::NameToLayer(System::String::New(Manifest::TapCollect::TapLayerName)));
        look = Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(object);
        hidden = Cobblecart::AddComponentTo<Cobblecart::TapToCollect>(object);
        // Taps are cast through this camera, and the coin stands on its axis, so a tap in the
        // middle of the view meets it.
        hidden->rayCamera = eye;
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_EQ(3, hidden->tapsLeft);
    const plat::ui::View* view = shell::GameView();
    ASSERT_NE(nullptr, view);
    // Touches are given in points of the view and not in pixels of the screen, so both places are
    // taken from the view's bounds.
    const plat::ui::Point middle {view->Bounds().size.width * 0.5, view->Bounds().size.height * 0.5};
    const plat::ui::Point corner {view->Bounds().size.width * 0.05, view->Bounds().size.height * 0.05};
    const auto tap = [&](plat::ui::Point at) {
        // The finger goes down, a frame reads it, then it lifts and two frames let the tap take
        // effect. A failure at any stage stops the chain and gives false.
        return s_Harness->Touches({{1, plat::ui::kTouchPhaseBegan, at}}) && s_Harness->Frames(1) && s_Harness->Touches({{1, plat::ui::kTouchPhaseEnded, at}}) && s_Harness->Frames(2);
    };
    // A tap beside it does not count.
    ASSERT_TRUE(tap(corner));
    EXPECT_EQ(3, hidden->tapsLeft);
    // Of two touches beginning in one frame only the later is cast.
    ASSERT_TRUE(s_Harness->Touches({{1, plat::ui::kTouchPhaseBegan, middle}, {2, plat::ui::kTouchPhaseBegan, corner}}) && s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Touches({{1, plat::ui::kTouchPhaseEnded, middle}, {2, plat::ui::kTouchPhaseEnded, corner}}) && s_Harness->Frames(2));
    // The later touch went down in the corner, so the cast misses the coin although the earlier
    // touch was on it.
    EXPECT_EQ(3, hidden->tapsLeft);
    // Another collider of the layer in front of it takes the tap.
    ZizavEngine::GameObject* blocker = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        const ZizavEngine::Vector3 at = hidden->get_transform()->get_position();
        const float eyeZ = hidden->rayCamera->get_transform()->get_position().z;
        // Halfway between the coin and the camera: with the coin at z -8 and a camera at -20 it
        // would stand at -14. The same x and y keep it right in the line of the tap.
        blocker = MakeBox("TestHiddenCoinBlocker", ZizavEngine::Vector3 {at.x, at.y, at.z + (eyeZ - at.z) * 0.5f}, 1.0f);
        blocker->set_layer(hidden->get_gameObject()->get_layer());
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(tap(middle));
    EXPECT_EQ(3, hidden->tapsLeft);
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(blocker); }));
    // The destroyed box still has its collider until a frame has run, and would take the next tap
    // too.
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(tap(middle));
    ASSERT_TRUE(tap(middle));
    // Two taps take the count from 3 to 1 and the coin can still be seen. It is hidden and saved
    // by the tap that brings the count to 0.
    EXPECT_EQ(1, hidden->tapsLeft);
    EXPECT_TRUE(look->get_enabled());
    ASSERT_TRUE(tap(middle));
    EXPECT_EQ(0, hidden->tapsLeft);
    EXPECT_FALSE(look->get_enabled());
    EXPECT_TRUE(Cobblecart::GameProgress::GetBool(Manifest::TapCollect::TapCollectKey, false));
    // Taps after the collection count on without collecting again.
    ASSERT_TRUE(tap(middle));
    EXPECT_EQ(-1, hidden->tapsLeft);

    // Collected once, a new copy of it is gone at its start.
    ZizavEngine::GameObject* again = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(hidden->get_gameObject());
        again = MakeBox("TestHiddenCoinAgain", ZizavEngine::Vector3 {0.0f, -900.0f, 0.0f}, 1.0f);
        // This copy is given no key and no camera, so it looks under its default key, which is the
        // one the first copy saved to.
        Cobblecart::AddComponentTo<Cobblecart::TapToCollect>(again);
    }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(IsAlive(again));
}
TEST_F(GamePresentationStartup, AmbientSelectorsShareOneChoiceAndASpinnerTurnsOnUnscaledTime)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    Cobblecart::RandomVariantSelector* first = nullptr;
    Cobblecart::RandomVariantSelector* second = nullptr;
    Cobblecart::RandomVariantSelector* shorter = nullptr;
    std::vector<ZizavEngine::GameObject*> firstVariants, secondVariants;
    Cobblecart::RandomSpinner* spinner = nullptr;
    ZizavEngine::GameObject* shown = nullptr;
    ZizavEngine::GameObject* shortShown = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        const auto selector = [](const char* name, int count, std::vector<ZizavEngine::GameObject*>& made) {
            auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
            // Kept inactive while it is set up, so the selector can't wake and choose before its
            // variants are in the list.
            holder->SetActive(false);
            auto* component = Cobblecart::AddComponentTo<Cobblecart::RandomVariantSelector>(holder);
            component->variants = plat::do2rur::New<System::Collections::Generic::List<ZizavEngine::GameObject*>>();
            for (int i = 0; i < count; ++i)
            {
                auto* variant = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New(name));
                made.push_back(variant);
                component->variants->Add(variant);
            }
            return component;
        };
        std::vector<ZizavEngine::GameObject*> none;
        first = selector("TestSelectorA", 3, firstVariants);
        second = selector("TestSelectorB", 3, secondVariants);
        // A selector with no variants, for which any shared index is out of range.
        shorter = selector("TestSelectorC", 0, none);
        // The draw is made once, on the first selector. The others only apply the result, which
        // they can do because the index belongs to the class and not to the object.
        first->PickVariant();
        shown = first->ApplyVariant();
        second->ApplyVariant();
        shortShown = shorter->ApplyVariant();
        auto* wheel = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestAmbientSpinner"));
        wheel->get_transform()->set_rotation(ZizavEngine::QuaternionMath::Euler(0.0f, 0.0f, 30.0f));
        spinner = Cobblecart::AddComponentTo<Cobblecart::RandomSpinner>(wheel);
        // Equal bounds leave the draw a single outcome, so the speed is known to be 90.
        spinner->minSpeed = 90.0f;
        spinner->maxSpeed = 90.0f;
    }));
    const std::int32_t index = Cobblecart::RandomVariantSelector::get_SelectedIndex();
    ASSERT_GE(index, 0);
    ASSERT_LT(index, 3);
    EXPECT_EQ(firstVariants[static_cast<std::size_t>(index)], shown);
    for (std::size_t i = 0; i < 3; ++i)
    {
        // Exactly the chosen variant is active, and the second selector agrees entry by entry
        // although it never drew.
        EXPECT_EQ(static_cast<std::int32_t>(i) == index, firstVariants[i]->get_activeSelf());
        EXPECT_EQ(firstVariants[i]->get_activeSelf(), secondVariants[i]->get_activeSelf());
    }
    // An index beyond the list gives null instead of reading past its end.
    EXPECT_EQ(nullptr, shortShown);

    // With the game's time stopped the spinner still turns by its speed times the real step.
    ASSERT_TRUE(s_Harness->Frames(1));
    float startAngle = 0.0f, unscaled = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] {
        // The frame before this lets the spinner start, and that is when its speed is there to be
        // read.
        EXPECT_FLOAT_EQ(90.0f, spinner->speed);
        startAngle = spinner->angle;
        ZizavEngine::Time::set_timeScale(0.0f);
    }));
    for (int frame = 0; frame < 10; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        // Added up frame by frame, so the sum covers the same ten steps the spinner turned by.
        ASSERT_TRUE(s_Harness->Step([&] { unscaled += ZizavEngine::Time::get_unscaledDeltaTime(); }));
    }
    float turned = 0.0f, z = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] {
        // The game's time is set running again before the checks, so that one that fails does not
        // leave the player stopped for the next test.
        ZizavEngine::Time::set_timeScale(1.0f);
        turned = spinner->angle - startAngle;
        z = spinner->get_transform()->get_rotation().z;
    }));
    ASSERT_GT(unscaled, 0.0f);
    // At 90 degrees a second, 0.2 s of real steps would make 18 degrees.
    EXPECT_NEAR(90.0f * unscaled, turned, 1e-2f);
    // The object's rotation has to follow from the angle, and for a turn about z its z part is the
    // sine of half that angle.
    EXPECT_NEAR(std::sin(spinner->angle * 3.14159265f / 360.0f), z, 1e-3f);
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(spinner->get_gameObject());
        for (Cobblecart::RandomVariantSelector* s : {first, second, shorter})
            ZizavEngine::Object::Destroy(s->get_gameObject());
    }));
}
TEST_F(GamePresentationStartup, HousekeepingPiecesRemoveThemselvesAndASimplePanelClosesOnTheBackCode)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    ZizavEngine::GameObject* empty = nullptr;
    ZizavEngine::GameObject* waiting = nullptr;
    Cobblecart::DestroyWhenAllSet* gate = nullptr;
    Cobblecart::SimplePanel* panel = nullptr;
    ZizavEngine::GameObject* self = nullptr;
    s_PanelEvents.clear();
    ASSERT_TRUE(s_Harness->Step([&] {
        empty = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestAllSetEmpty"));
        Cobblecart::AddComponentTo<Cobblecart::DestroyWhenAllSet>(empty)->references = plat::do2rur::NewArray<ZizavEngine::Object*>(0);
        waiting = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestAllSetWaiting"));
        gate = Cobblecart::AddComponentTo<Cobblecart::DestroyWhenAllSet>(waiting);
        // Entry 0 is set here and entry 1 stays empty. The object in entry 0 is itself about to
        // go, because its own list is empty.
        gate->references = plat::do2rur::NewArray<ZizavEngine::Object*>(2);
        (*gate->references)[0] = empty;
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestSimplePanel"));
        panel = Cobblecart::AddComponentTo<Cobblecart::SimplePanel>(holder);
        panel->add_Shown(ZizavEngine::Events::ZizavAction<>::Bind<&OnPanelShown>());
        panel->add_Hidden(ZizavEngine::Events::ZizavAction<>::Bind<&OnPanelHidden>());
        self = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestDeactivateSelf"));
        Cobblecart::AddComponentTo<Cobblecart::DeactivateSelf>(self)->Deactivate();
    }));
    // Two frames, so that the components have looked at their lists and the destroyed object is
    // really gone.
    ASSERT_TRUE(s_Harness->Frames(2));
    // An empty list is complete at once; one empty entry keeps the other.
    EXPECT_FALSE(IsAlive(empty));
    EXPECT_TRUE(IsAlive(waiting));
    EXPECT_FALSE(self->get_activeSelf());
    // An entry whose object was destroyed is empty too: the first entry's object is gone.
    ASSERT_TRUE(s_Harness->Step([&] { (*gate->references)[1] = self; }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_TRUE(IsAlive(waiting)) << "a destroyed reference counted as set";
    // Both entries now name the same live object. Each is checked by itself, so a repeated object
    // does no harm.
    ASSERT_TRUE(s_Harness->Step([&] { (*gate->references)[0] = self; }));
    ASSERT_TRUE(s_Harness->Frames(2));
    EXPECT_FALSE(IsAlive(waiting));

    // While shown, the panel blocks input; the back code hides it.
    EXPECT_TRUE(Cobblecart::InputBlocker::IsTop(panel));
    // Any code but the back code is passed over, and the panel stays open.
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::InputBlocker::RaiseKeyPressed(13); }));
    EXPECT_TRUE(panel->get_gameObject()->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] { Cobblecart::InputBlocker::RaiseKeyPressed(27); }));
    EXPECT_FALSE(panel->get_gameObject()->get_activeSelf());
    // A hidden panel gives up its place at the top of the input blocker, so that input gets
    // through again.
    EXPECT_FALSE(Cobblecart::InputBlocker::IsTop(panel));
    ASSERT_TRUE(s_Harness->Step([&] { panel->Show(); }));
    EXPECT_TRUE(panel->get_gameObject()->get_activeSelf());
    // Making the panel is not announced as shown: the first entry is the hiding by the back code.
    EXPECT_EQ((std::vector<std::string> {"hidden", "shown"}), s_PanelEvents);
    // Another panel's showing and hiding is not this panel's news.
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* other = Cobblecart::AddComponentTo<Cobblecart::SimplePanel>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestOtherPanel")));
        other->Hide();
        other->Show();
        ZizavEngine::Object::Destroy(other->get_gameObject());
    }));
    EXPECT_EQ((std::vector<std::string> {"hidden", "shown"}), s_PanelEvents);
    ASSERT_TRUE(s_Harness->Step([&] {
        panel->remove_Shown(ZizavEngine::Events::ZizavAction<>::Bind<&OnPanelShown>());
        panel->remove_Hidden(ZizavEngine::Events::ZizavAction<>::Bind<&OnPanelHidden>());
        // Without handlers hiding only deactivates it.
        panel->Hide();
        // The panel and the object used for the references go last, after the handlers have been
        // removed.
        ZizavEngine::Object::Destroy(panel->get_gameObject());
        ZizavEngine::Object::Destroy(self);
    }));
    EXPECT_EQ(2u, s_PanelEvents.size());
}

TEST_F(GamePresentationStartup, ABobbingObjectFloatsOnTheRealTimeClockWhileTheGameIsPaused)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    Cobblecart::BobbingMotion* bob = nullptr;
    ZizavEngine::Transform* child = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestBobbing"));
        holder->get_transform()->set_position(ZizavEngine::Vector3 {900.0f, 400.0f, 0.0f});
        auto* leaf = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestBobbingChild"));
        leaf->get_transform()->set_parent(holder->get_transform());
        child = leaf->get_transform();
        bob = Cobblecart::AddComponentTo<Cobblecart::BobbingMotion>(holder);
        // The defaults are checked before the test puts its own values in.
        EXPECT_EQ(1.5f, bob->scaleAmplitude);
        EXPECT_EQ(1.0f, bob->scalePhase0);
        bob->useRealtime = true;
        bob->upAmplitude = 1.0f;
        // High speeds, so that the wave goes through its full height within the few frames the
        // test runs.
        bob->upSpeed = 40.0f;
        // Just below pi, so that the phase soon has to wrap round and the check of its range meets
        // that case.
        bob->upPhase0 = 3.0f;
        bob->scaleAmplitude = 0.5f;
        bob->scaleSpeed = 30.0f;
        // Stopped in the same Step, so the object never gets a frame of running game time.
        // Whatever moves it after this is the real-time clock.
        ZizavEngine::Time::set_timeScale(0.0f);
    }));
    float lowest = 400.0f, highest = 400.0f, leaned = 0.0f;
    for (int frame = 0; frame < 30; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_TRUE(s_Harness->Step([&] {
            const ZizavEngine::Vector3 at = bob->get_transform()->get_position();
            lowest = std::min(lowest, at.y);
            highest = std::max(highest, at.y);
            // The running phases stay within (-pi, pi] and place the object on its waves.
            for (float phase : {bob->upPhase, bob->scalePhase})
            {
                EXPECT_GT(phase, -3.14159265f);
                EXPECT_LE(phase, 3.14159265f);
            }
            // The place is worked out from the phase the object reports, so the check holds for
            // any frame length: a phase of 1.5 puts it at 400 + 0.997.
            EXPECT_NEAR(400.0f + std::sin(bob->upPhase), at.y, 1e-3f);
            // The scale swings about 1 by the amplitude: between 0.5 and 1.5 here.
            EXPECT_NEAR(1.0f + 0.5f * std::sin(bob->scalePhase), bob->get_transform()->get_localScale().x, 1e-4f);
            // The lean is seen on the child, so only its greatest value over all the frames is
            // kept.
            leaned = std::max(leaned, std::fabs(child->get_rotation().x));
        }));
    }
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Time::set_timeScale(1.0f); }));
    // With the game's clock stopped it still went up and down its whole wave, leaning as it sank.
    EXPECT_LT(lowest, 399.5f);
    EXPECT_GT(highest, 400.5f);
    EXPECT_GT(leaned, 0.01f);
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(bob->get_gameObject()); }));
}
TEST_F(GamePresentationStartup, AnObjectFollowsItsDataTableFlagOnceTheTableLoadsAndARealTimeWaitRunsWhilePaused)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    bool wasLoaded = false;
    ZizavEngine::GameObject* keyed = nullptr;
    ZizavEngine::GameObject* plain = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // Remembered so that the table can be marked as it was at the end. The test needs it
        // unloaded to see what happens before it loads.
        wasLoaded = Cobblecart::GameDataTable::get_IsLoaded();
        Cobblecart::GameDataTable::MarkUnloaded();
        keyed = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestDataDriven"));
        // Inactive until the keys are in, so the component wakes with them and not as one without
        // keys.
        keyed->SetActive(false);
        auto* activation = Cobblecart::AddComponentTo<Cobblecart::DataDrivenActivation>(keyed);
        activation->tableKey = System::String::New("presentationTest");
        activation->entryKey = System::String::New("shown");
        activation->defaultActive = false;
        keyed->SetActive(true);
        // Without keys the object keeps its configured state and never listens.
        plain = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestDataDrivenPlain"));
        plain->SetActive(false);
        Cobblecart::AddComponentTo<Cobblecart::DataDrivenActivation>(plain);
        plain->SetActive(true);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // The table is not loaded, so the object has taken its default and switched itself off.
    EXPECT_FALSE(keyed->get_activeSelf());
    EXPECT_TRUE(plain->get_activeSelf());
    ASSERT_TRUE(s_Harness->Step([&] {
        // The value is set before the table is marked as loaded, because it is the loading that
        // makes the object read its flag.
        Cobblecart::GameDataTable::SetValue("presentationTest", "shown", "true");
        Cobblecart::GameDataTable::MarkLoaded();
    }));
    // It comes on within that same Step, although it was inactive: it goes on listening while it
    // is switched off.
    EXPECT_TRUE(keyed->get_activeSelf());
    EXPECT_TRUE(plain->get_activeSelf());

    // A coroutine waiting one real-time second resumes after it, with the game's time stopped.
    s_DeadlinePassed = false;
    float started = 0.0f, resumed = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Time::set_timeScale(0.0f);
        started = ZizavEngine::Time::get_realtimeSinceStartup();
        // The coroutine is started on the object that is still active. The component only carries
        // it and has no other part in the wait.
        Cobblecart::GetComponentOf<Cobblecart::DataDrivenActivation>(plain)->StartCoroutine(WaitOneRealSecond());
    }));
    // Ends at the first frame that sees the flag. The clock is read after each frame, so the time
    // kept is that of the frame in which the wait ended.
    for (int frame = 0; frame < 2000 && !s_DeadlinePassed; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        ASSERT_TRUE(s_Harness->Step([&] { resumed = ZizavEngine::Time::get_realtimeSinceStartup(); }));
    }
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Time::set_timeScale(1.0f);
        // The mark goes back to how it was found, so later tests see the table as they would have
        // without this one.
        if (!wasLoaded)
            Cobblecart::GameDataTable::MarkUnloaded();
        ZizavEngine::Object::Destroy(keyed);
        ZizavEngine::Object::Destroy(plain);
    }));
    EXPECT_TRUE(s_DeadlinePassed);
    EXPECT_GE(resumed - started, 1.0f);
    // The upper bound allows for a slow frame, yet would still catch a wait of two seconds.
    EXPECT_LT(resumed - started, 1.5f);
}
TEST_F(GamePresentationStartup, AColourSequencePlaysItsKeysOnAPrivateMaterialCopyOnTheGameClockAndPutsTheSharedOneBack)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    Cobblecart::ColorSequencePlayer* player = nullptr;
    ZizavEngine::SpriteRenderer* look = nullptr;
    ZizavEngine::Material* shared = nullptr;
    const ZizavEngine::Color red {1.0f, 0.0f, 0.0f, 1.0f};
    const ZizavEngine::Color blue {0.0f, 0.0f, 1.0f, 1.0f};
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestColourSequence"));
        // Set up while inactive, so that the player wakes with its material and keys in place.
        holder->SetActive(false);
        look = Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(holder);
        shared = plat::do2rur::New<ZizavEngine::Material>(ZizavEngine::Shader::Find(System::String::New(Manifest::Shaders::kSprite)));
        look->set_sharedMaterial(shared);
        player = Cobblecart::AddComponentTo<Cobblecart::ColorSequencePlayer>(holder);
        player->keys = plat::do2rur::New<System::Collections::Generic::List<Cobblecart::ColorKey*>>();
        auto* first = plat::do2rur::New<Cobblecart::ColorKey>();
        first->color = red;
        first->duration = 0.3f;
        // A key of no duration lasts 0.01 s.
        auto* second = plat::do2rur::New<Cobblecart::ColorKey>();
        second->color = blue;
        second->duration = 0.0f;
        player->keys->Add(first);
        player->keys->Add(second);
        holder->SetActive(true);
    }));
    // The copy is made as the object wakes, before anything is played.
    ASSERT_NE(nullptr, player->get_MaterialCopy());
    // At rest the count stands at -1, and it returns to that once a sequence has ended.
    EXPECT_EQ(-1, player->remainingRepeats);
    ASSERT_TRUE(s_Harness->Step([&] { player->Play(1); }));
    EXPECT_TRUE(player->playing);
    // While it plays, the renderer shows the copy, so another object with the shared material is
    // not tinted along with it.
    EXPECT_EQ(player->get_MaterialCopy(), look->get_sharedMaterial());
    const auto colour = [&] { return player->get_MaterialCopy()->get_color(); };
    // The first key's colour is there at once, without waiting for a frame.
    EXPECT_EQ(red.r, colour().r);
    // A second play while one runs only sets the remaining count.
    ASSERT_TRUE(s_Harness->Step([&] { player->Play(0); }));
    // The repeat asked for by the first play is taken back, so the sequence stops at the end of
    // this pass.
    EXPECT_EQ(0, player->remainingRepeats);
    bool sawBlue = false;
    for (int frame = 0; frame < 400 && player->playing; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        // Blue lasts only 0.01 s, so the colour is looked at after each frame and a single
        // sighting is kept.
        sawBlue = sawBlue || colour().b == 1.0f;
    }
    EXPECT_TRUE(sawBlue);
    EXPECT_FALSE(player->playing);
    EXPECT_EQ(shared, look->get_sharedMaterial());
    EXPECT_EQ(-1, player->remainingRepeats);

    // Smooth: each segment starts at its key's colour and blends back toward the one before.
    ASSERT_TRUE(s_Harness->Step([&] {
        player->smooth = true;
        (*player->keys)[1]->duration = 0.4f;
        player->Play(0);
    }));
    bool blended = false;
    for (int frame = 0; frame < 400 && player->playing; ++frame)
    {
        ASSERT_TRUE(s_Harness->Frames(1));
        const ZizavEngine::Color now = colour();
        // Red and blue both have to lie well between their ends at the same time. Neither key
        // shows that by itself, so only a blend can pass.
        blended = blended || (now.r > 0.05f && now.r < 0.95f && now.b > 0.05f && now.b < 0.95f);
    }
    EXPECT_TRUE(blended);
    EXPECT_EQ(shared, look->get_sharedMaterial());
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(player->get_gameObject()); }));
}

// With the sound manager running, a colour sequence's copy is listed with it once, though both its
// wake and its enable register it, and it leaves the list as the sequence goes.
TEST_F(GamePresentationStartup, AColourSequencesCopyIsListedOnceWithTheRunningSoundManagerUntilItGoes)
{
    ASSERT_TRUE(WaitForMenu(*s_Harness));
    Cobblecart::GameSoundManager* sounds = nullptr;
    Cobblecart::ColorSequencePlayer* player = nullptr;
    bool made = false;
    ASSERT_TRUE(s_Harness->Step([&] {
        // There may be no sound manager in the main menu. The test then makes one and remembers
        // it, so that at the end it destroys only its own.
        sounds = Cobblecart::GenericSingleton<Cobblecart::GameSoundManager>::GetInstance();
        made = sounds == nullptr;
        if (made)
            sounds = Cobblecart::AddComponentTo<Cobblecart::GameSoundManager>(plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestSounds")));
        auto* holder = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestListedSequence"));
        holder->SetActive(false);
        auto* look = Cobblecart::AddComponentTo<ZizavEngine::SpriteRenderer>(holder);
        look->set_sharedMaterial(plat::do2rur::New<ZizavEngine::Material>(ZizavEngine::Shader::Find(System::String::New(Manifest::Shaders::kSprite))));
        player = Cobblecart::AddComponentTo<Cobblecart::ColorSequencePlayer>(holder);
        // Waking, switching off and switching on again give the copy several chances to be
        // registered, and it may still be listed only once.
        holder->SetActive(true);
        holder->SetActive(false);
        holder->SetActive(true);
    }));
    ZizavEngine::Material* copy = player->get_MaterialCopy();
    ASSERT_NE(nullptr, copy);
    // The manager keeps its lists by material name. This one is held on to and counted again after
    // the player has gone, without being asked for anew.
    System::Collections::Generic::List<ZizavEngine::Material*>* listed = sounds->GetRegisteredMaterials(copy->get_name());
    ASSERT_NE(nullptr, listed);
    // Counts this very copy and not others of the same name, so materials registered elsewhere
    // don't disturb the result.
    const auto times = [&] {
        int n = 0;
        for (std::int32_t i = 0; i < listed->Count(); ++i)
            n += (*listed)[i] == copy ? 1 : 0;
        return n;
    };
    EXPECT_EQ(1, times());
    // Destroyed at once and not at the end of a frame, so the removal has already happened when
    // the list is counted. The copy's pointer is only compared after this and never followed.
    ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::DestroyImmediate(player->get_gameObject()); }));
    EXPECT_EQ(0, times());
    if (made)
    {
        ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::DestroyImmediate(sounds->get_gameObject()); }));
    }
}

// Shared by the two language tests; each sets it to zero before it counts.
int s_LanguageEvents = 0;
std::string s_LastLanguage;
void HeardLanguage(System::Object*, const Cobblecart::LanguageChangedEvent& event)
{
    ++s_LanguageEvents;
    s_LastLanguage = Text(event.language);
}

TEST_F(GamePresentationStartup, TheTextsFollowTheDeviceLanguageBackFromTheBackgroundOnlyWhenItsCodeChangedAndFallBackToTheDefaultLanguage)
{
    Cobblecart::Localization* localization = nullptr;
    std::string device;
    s_LanguageEvents = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        localization = Cobblecart::GenericSingleton<Cobblecart::Localization>::GetInstance();
        device = Text(localization->DetectLanguage());
        Cobblecart::TypedEvent<Cobblecart::LanguageChangedEvent>::AddListener(nullptr, &HeardLanguage);
    }));
    ASSERT_NE(nullptr, localization);
    EXPECT_EQ(device, Text(localization->get_CurrentLanguage()));
    // Leaves the game and comes back to it, with two frames on each side so that both changes are
    // taken in.
    const auto backFromTheBackground = [&] { return s_Harness->ResignActive() && s_Harness->Frames(2) && s_Harness->BecomeActive() && s_Harness->Frames(2); };
    // The device's language unchanged: nothing reloads.
    ASSERT_TRUE(backFromTheBackground());
    EXPECT_EQ(0, s_LanguageEvents);
    // The texts in another language than the device's now: back, they follow it, announced once.
    const std::string other = device == "fr" ? "de" : "fr";
    // Written straight to the field, so no change is announced and the count stays at zero until
    // the return from the background.
    ASSERT_TRUE(s_Harness->Step([&] { localization->currentLanguage = System::String::New(other.c_str()); }));
    ASSERT_TRUE(backFromTheBackground());
    EXPECT_EQ(1, s_LanguageEvents);
    EXPECT_EQ(device, s_LastLanguage);
    EXPECT_EQ(device, Text(localization->get_CurrentLanguage()));
    // A build offering none of the device's codes takes the default one.
    ASSERT_TRUE(s_Harness->Step([&] {
        localization->supportedLanguages = plat::do2rur::NewArray<System::String*>(1);
        (*localization->supportedLanguages)[0] = System::String::New("xx");
        EXPECT_EQ(Manifest::Screens::kDefaultCode, Text(localization->DetectLanguage()));
        // Null takes the restriction away again, so that the test leaves no limited list behind.
        localization->supportedLanguages = nullptr;
        Cobblecart::TypedEvent<Cobblecart::LanguageChangedEvent>::RemoveListener(nullptr, &HeardLanguage);
    }));
    // A language the text file lacks shows the default language's texts; a key no language has
    // shows itself at the natural size.
    ASSERT_TRUE(s_Harness->Step([&] {
        localization->SetLanguage(System::String::New("xx"));
        // The request for a language without a section ends at the default one. Asking for the
        // default by its code, as below, has to give the same text.
        EXPECT_EQ("Paused", Text(localization->GetEntry(System::String::New(Manifest::Screens::kPauseTitleKey))->text));
        EXPECT_EQ("Paused", Text(localization->GetEntry(System::String::New(Manifest::Screens::kPauseTitleKey), System::String::New(Manifest::Screens::kDefaultCode))->text));
        // An entry comes back even for an unknown key, so a label shows the key and does not have
        // to deal with null.
        Cobblecart::TextEntry* missing = localization->GetEntry(System::String::New("NO_SUCH_TEXT"));
        EXPECT_EQ("NO_SUCH_TEXT", Text(missing->text));
        EXPECT_EQ(1.0f, missing->characterSizeScale);
        EXPECT_EQ(1.0f, missing->lineSpacingScale);
        // The listener has been removed by now, so this last change back to the device's language
        // is not counted.
        localization->SetLanguage(System::String::New(device.c_str()));
    }));
}

// The device switched to French while the game was in the background: back, the visible label
// shows the French text of the data set's text file, set smaller by its factor, in the font the
// French section names; the change is announced; and back in English likewise.
TEST_F(GamePresentationStartup, BackFromTheBackgroundInANewDeviceLanguageTheLabelsShowItsTextsSizesAndFont)
{
    namespace Screens = Manifest::Screens;
    Cobblecart::Localization* localization = nullptr;
    Cobblecart::LocalizedText* label = nullptr;
    // Kept as a whole, so the device can be put back exactly as it was at the end.
    const plat::DeviceProfile profileBefore = plat::GetDeviceProfile();
    // Makes the device report another language and takes the game through the background. The
    // cached system information has to be cleared in between, or the old language would be read
    // again. It starts from the kept profile each time, so only the language differs.
    const auto deviceIn = [&](const char* tag) {
        plat::DeviceProfile profile = profileBefore;
        profile.preferredLanguage = tag;
        plat::SetDeviceProfile(profile);
        ClearCachedSystemInfo();
        return s_Harness->ResignActive() && s_Harness->Frames(2) && s_Harness->BecomeActive() && s_Harness->Frames(2);
    };
    ASSERT_TRUE(deviceIn("en-GB"));
    // Set to zero after the switch to English, so only the changes made by the two cases are
    // counted.
    s_LanguageEvents = 0;
    ASSERT_TRUE(s_Harness->Step([&] {
        localization = Cobblecart::GenericSingleton<Cobblecart::Localization>::GetInstance();
        Cobblecart::TypedEvent<Cobblecart::LanguageChangedEvent>::AddListener(nullptr, &HeardLanguage);
        auto* object = plat::do2rur::New<ZizavEngine::GameObject>(System::String::New("TestPauseText"));
        Cobblecart::AddComponentTo<ZizavEngine::MeshRenderer>(object);
        ZizavEngine::TextMesh* mesh = Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(object);
        // The label takes the text it finds on the mesh as its key, so the key, the size and the
        // line spacing are all set before the component is added.
        mesh->set_text(System::String::New(Screens::kPauseTextKey));
        mesh->set_characterSize(0.5f);
        mesh->set_lineSpacing(2.0f);
        label = Cobblecart::AddComponentTo<Cobblecart::LocalizedText>(object);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    const std::string english = "Take a breath. Your machine waits on the meadow until you come back to it.";
    const std::string french = "Respire un peu. Ta machine t'attend dans la prairie jusqu'\u00e0 ton retour.";
    ZizavEngine::Font* dataSetFont = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // The region is left out of the code: the device says en-GB and the texts run under the
        // default code.
        EXPECT_EQ(Screens::kDefaultCode, Text(localization->get_CurrentLanguage()));
        EXPECT_EQ(english, Text(label->textMesh->get_text()));
        dataSetFont = Cobblecart::Localization::GetFont(nullptr);
        ASSERT_NE(nullptr, dataSetFont);
        EXPECT_EQ(dataSetFont, label->textMesh->get_font());
        EXPECT_EQ(dataSetFont, localization->get_DefaultFont());
    }));
    struct Case
    {
        const char* tag;
        const char* code;
        // A reference to one of the two texts above, which outlive the table.
        const std::string& text;
        float size;
    };
    // French scales the size by 0.9, from 0.5 to 0.45. The way back expects 0.5 exactly, so the
    // factor has to apply to the label's own size and not to the size shown last.
    const Case cases[] = {{"fr-FR", "fr", french, 0.5f * 0.9f}, {"en-US", Screens::kDefaultCode, english, 0.5f}};
    for (const Case& c : cases)
    {
        ASSERT_TRUE(deviceIn(c.tag));
        ASSERT_TRUE(s_Harness->Step([&] {
            EXPECT_EQ(c.code, Text(localization->get_CurrentLanguage())) << c.tag;
            EXPECT_EQ(c.text, Text(label->textMesh->get_text())) << c.tag;
            EXPECT_FLOAT_EQ(c.size, label->textMesh->get_characterSize()) << c.tag;
            EXPECT_FLOAT_EQ(2.0f, label->textMesh->get_lineSpacing()) << c.tag;
            EXPECT_EQ(dataSetFont, label->textMesh->get_font()) << c.tag;
            EXPECT_EQ(dataSetFont, Cobblecart::Localization::GetFont(System::String::New(c.code))) << c.tag;
            // The default language's texts stay at hand in every language.
            EXPECT_EQ(english, Text(localization->GetEntry(System::String::New(Screens::kPauseTextKey), System::String::New(Screens::kDefaultCode))->text)) << c.tag;
        }));
        EXPECT_EQ(c.code, s_LastLanguage) << c.tag;
    }
    // One change to French and one back to English, and nothing announced twice.
    EXPECT_EQ(2, s_LanguageEvents);
    plat::SetDeviceProfile(profileBefore);
    ClearCachedSystemInfo();
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::TypedEvent<Cobblecart::LanguageChangedEvent>::RemoveListener(nullptr, &HeardLanguage);
        // Comes after the profile has been restored and the cache cleared, so the texts are loaded
        // for the device as it was before the test.
        localization->Reload();
        ZizavEngine::Object::Destroy(label->get_gameObject());
    }));
}
}

namespace
{
// The shipped main menu's hidden acorn, or null when the menu has none.
Cobblecart::TapToCollect* MenuAcorn()
{
    plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<Cobblecart::TapToCollect>());
    // Other tests make collectors of their own, so the name is compared too and not only the type.
    // No array at all counts as none found.
    for (std::int32_t i = 0; found != nullptr && i < found->Length(); ++i)
        if (auto* collector = plat::do2rur::As<Cobblecart::TapToCollect>((*found)[i]); collector != nullptr && Text(collector->get_gameObject()->get_name()) == Manifest::TapCollect::kMenuObject)
            return collector;
    return nullptr;
}
}

// The main menu as it ships hides an acorn in its upper right corner: on the layer taps are cast
// on, seen through the menu's camera, it pops at each tap and the third collects it (saved, hidden);
// the menu shown again has it no more.
TEST_F(GamePresentationStartup, TheMainMenusHiddenAcornPopsAtEachTapAndTheThirdCollectsItForGood)
{
    namespace TapCollect = Manifest::TapCollect;
    ASSERT_NE(nullptr, BackToMenu(*s_Harness));
    // A test before may have collected with the same flag: the menu comes up again without it.
    ASSERT_TRUE(s_Harness->Step([] { Cobblecart::GameProgress::SetBool(TapCollect::TapCollectKey, false); }));
    // The menu is loaded after the flag has been cleared, because a collector decides at its start
    // whether it is still there.
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Manifest::Menus::kMainMenuScene));
    ASSERT_NE(nullptr, WaitForMenu(*s_Harness));
    Cobblecart::TapToCollect* acorn = nullptr;
    ZizavEngine::SpriteRenderer* look = nullptr;
    plat::ui::Point on {};
    ASSERT_TRUE(s_Harness->Step([&] {
        acorn = MenuAcorn();
        // An ASSERT in here leaves only the lambda and not the test, so the pointer is checked
        // once more after the Step.
        ASSERT_NE(nullptr, acorn);
        ZizavEngine::GameObject* object = acorn->get_gameObject();
        EXPECT_EQ(ZizavEngine::LayerMask::NameToLayer(System::String::New(TapCollect::TapLayerName)), object->get_layer());
        EXPECT_EQ(TapCollect::TapCollectKey, Text(acorn->savedKey));
        EXPECT_EQ(3, acorn->tapsLeft);
        ZizavEngine::Camera* eye = Cobblecart::GuiManager::FindTaggedComponent();
        ASSERT_NE(nullptr, eye);
        // Nobody sets the camera here: the collector in the menu already has the menu's own.
        EXPECT_EQ(eye, acorn->rayCamera);
        ASSERT_TRUE(IsAlive(acorn->tapAnimation));
        look = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(object);
        ASSERT_NE(nullptr, look);
        EXPECT_TRUE(look->get_enabled());
        EXPECT_NE(nullptr, look->get_sprite());
        // Where it is drawn on the screen, as a point of the view (y down).
        const float w = static_cast<float>(ZizavEngine::Screen::get_width());
        const float h = static_cast<float>(ZizavEngine::Screen::get_height());
        const ZizavEngine::Vector3 at = eye->WorldToScreenPoint(object->get_transform()->get_position());
        EXPECT_TRUE(at.x > 0.0f && at.x < w && at.y > 0.0f && at.y < h) << at.x << ", " << at.y;
        const plat::ui::View* view = shell::GameView();
        ASSERT_NE(nullptr, view);
        // Scales from screen to view and turns y over. On a screen of 1000 by 800 with a view of
        // 500 by 400, the point (900, 600) becomes (450, 100).
        on = plat::ui::Point {at.x / w * view->Bounds().size.width, (h - at.y) / h * view->Bounds().size.height};
    }));
    ASSERT_NE(nullptr, acorn);
    // Untouched, it pops by itself within the idle's five seconds.
    Cobblecart::RandomIdleAnimation* idle = Cobblecart::GetComponentOf<Cobblecart::RandomIdleAnimation>(acorn->get_gameObject());
    ASSERT_NE(nullptr, idle);
    EXPECT_EQ(TapCollect::kMenuTapClip, Text(idle->animationName));
    EXPECT_FLOAT_EQ(2.0f, idle->minDelay);
    EXPECT_FLOAT_EQ(5.0f, idle->maxDelay);
    bool popped = false;
    float start = 0.0f, now = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] { start = now = ZizavEngine::Time::get_time(); }));
    // Measured on the game's time, with half a second beyond the longest delay. The number of
    // frames is bounded as well, in case that clock does not move.
    for (int frame = 0; frame < 2000 && !popped && now - start < 5.5f; ++frame)
        ASSERT_TRUE(s_Harness->Frames(1) && s_Harness->Step([&] {
            popped = acorn->tapAnimation->get_isPlaying();
            now = ZizavEngine::Time::get_time();
        }));
    EXPECT_TRUE(popped) << "no idle pop in " << now - start << " s";
    // A pop of its own accord uses up no tap.
    EXPECT_EQ(3, acorn->tapsLeft);
    // From here on only taps pop it.
    ASSERT_TRUE(s_Harness->Step([&] { idle->StopAllCoroutines(); }) && s_Harness->Frames(30));
    EXPECT_FALSE(acorn->tapAnimation->get_isPlaying());
    // Runs no frame after the finger lifts, so that the pop can be seen playing right after the
    // first tap.
    const auto tap = [&] {
        return s_Harness->Touches({{1, plat::ui::kTouchPhaseBegan, on}}) && s_Harness->Frames(1) && s_Harness->Touches({{1, plat::ui::kTouchPhaseEnded, on}});
    };
    ASSERT_TRUE(tap());
    EXPECT_EQ(2, acorn->tapsLeft);
    EXPECT_TRUE(acorn->tapAnimation->get_isPlaying());
    // Lets the pop end before the next tap.
    ASSERT_TRUE(s_Harness->Frames(30));
    ASSERT_TRUE(tap() && s_Harness->Frames(2));
    EXPECT_EQ(1, acorn->tapsLeft);
    EXPECT_TRUE(look->get_enabled());
    // Two taps save nothing; the flag is written with the third.
    EXPECT_FALSE(Cobblecart::GameProgress::GetBool(TapCollect::TapCollectKey, false));
    ASSERT_TRUE(tap() && s_Harness->Frames(2));
    EXPECT_EQ(0, acorn->tapsLeft);
    EXPECT_FALSE(look->get_enabled());
    EXPECT_TRUE(Cobblecart::GameProgress::GetBool(TapCollect::TapCollectKey, false));

    // Collected, the menu shown again starts without it.
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Manifest::Menus::kMainMenuScene));
    ASSERT_NE(nullptr, WaitForMenu(*s_Harness));
    // The collector that finds the flag saved is gone from the scene, so the search comes back
    // empty.
    ASSERT_TRUE(s_Harness->Step([] { EXPECT_EQ(nullptr, MenuAcorn()); }));
}

// The episode select as it ships has a sun in its upper right corner whose rays turn at a speed
// drawn between its bounds, on the unscaled clock: they turn on while the game is paused; its
// face stays upright and shows the one look drawn as the scene woke.
TEST_F(GamePresentationStartup, TheEpisodeSelectsSunTurnsAtItsDrawnSpeedAlsoWhilePaused)
{
    namespace Ambience = Manifest::MenuAmbience;
    ASSERT_NE(nullptr, BackToMenu(*s_Harness));
    ASSERT_TRUE(LoadSceneAlone(*s_Harness, Manifest::Menus::kEpisodeSelectScene));
    Cobblecart::RandomSpinner* spinner = nullptr;
    float before = 0.0f, unscaledBefore = 0.0f;
    ASSERT_TRUE(s_Harness->Step([&] {
        plat::do2rur::Array<ZizavEngine::Object*>* found = ZizavEngine::Object::FindObjectsOfType(Cobblecart::TypeOfClass<Cobblecart::RandomSpinner>());
        // Picked by name, as a scene may hold more than one spinner.
        for (std::int32_t i = 0; found != nullptr && i < found->Length(); ++i)
            if (auto* one = plat::do2rur::As<Cobblecart::RandomSpinner>((*found)[i]); one != nullptr && Text(one->get_gameObject()->get_name()) == Ambience::kEpisodeSun)
                spinner = one;
        ASSERT_NE(nullptr, spinner);
        EXPECT_FLOAT_EQ(Ambience::kEpisodeSunMinSpeed, spinner->minSpeed);
        EXPECT_FLOAT_EQ(Ambience::kEpisodeSunMaxSpeed, spinner->maxSpeed);
        // The speed is drawn between the bounds, so the test can only check the range and has to
        // use the drawn value in its sums.
        EXPECT_GE(spinner->speed, Ambience::kEpisodeSunMinSpeed);
        EXPECT_LE(spinner->speed, Ambience::kEpisodeSunMaxSpeed);
        ZizavEngine::SpriteRenderer* look = Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(spinner->get_gameObject());
        ASSERT_NE(nullptr, look);
        EXPECT_NE(nullptr, look->get_sprite());
        // The clock is stopped and both starting values are read in one Step, so the angle and the
        // time count from the same moment.
        ZizavEngine::Time::set_timeScale(0.0f);
        before = spinner->angle;
        unscaledBefore = ZizavEngine::Time::get_unscaledTime();
    }));
    // Checked again out here, since the ASSERT inside the lambda does not end the test.
    ASSERT_NE(nullptr, spinner);
    ASSERT_TRUE(s_Harness->Frames(30));
    ASSERT_TRUE(s_Harness->Step([&] {
        const float passed = ZizavEngine::Time::get_unscaledTime() - unscaledBefore;
        ZizavEngine::Time::set_timeScale(1.0f);
        EXPECT_GT(passed, 0.0f);
        // The tolerance is what the sun turns in 0.05 s. At 20 degrees a second, 0.5 s would give
        // 10 degrees, give or take 1.
        EXPECT_NEAR(spinner->speed * passed, spinner->angle - before, spinner->speed * 0.05f);
        // The sprite's own turn follows the angle.
        float apart = std::fmod(spinner->angle - spinner->get_transform()->get_eulerAngles().z, 360.0f);
        // Brings the rest to between -180 and 180, so two nearly equal turns on either side of
        // zero don't look far apart: 359.8 becomes -0.2.
        apart = apart > 180.0f ? apart - 360.0f : (apart < -180.0f ? apart + 360.0f : apart);
        EXPECT_NEAR(0.0f, apart, 0.5f);
        // Its face, a child, stays upright while the rays turn.
        ZizavEngine::Transform* face = spinner->get_transform()->Find(System::String::New(Ambience::kEpisodeSunFace));
        ASSERT_NE(nullptr, face);
        EXPECT_NE(nullptr, Cobblecart::GetComponentOf<Cobblecart::ResetRotation>(face->get_gameObject()));
        const ZizavEngine::Quaternion upright = face->get_rotation();
        // An upright rotation has a w of 1 or -1, as both signs mean the same turn, so its size is
        // compared.
        EXPECT_NEAR(1.0f, std::fabs(upright.w), 1e-4f) << upright.x << " " << upright.y << " " << upright.z;
        // The rays must really have turned by now, otherwise the upright face would prove nothing.
        EXPECT_GT(std::fabs(spinner->get_transform()->get_rotation().z), 1e-3f);
        // It shows the one look the scene drew as it woke.
        Cobblecart::RandomVariantSelector* looks = Cobblecart::GetComponentOf<Cobblecart::RandomVariantSelector>(face->get_gameObject());
        ASSERT_NE(nullptr, looks);
        ASSERT_EQ(static_cast<std::int32_t>(std::size(Ambience::kEpisodeSunLooks)), looks->variants->Count());
        const std::int32_t chosen = Cobblecart::RandomVariantSelector::get_SelectedIndex();
        // Checked before the loop, because an index outside the list would leave every look
        // inactive and the cause unclear.
        ASSERT_TRUE(chosen >= 0 && chosen < looks->variants->Count()) << chosen;
        for (std::int32_t i = 0; i < looks->variants->Count(); ++i)
        {
            ZizavEngine::GameObject* look = (*looks->variants)[i];
            EXPECT_EQ(Ambience::kEpisodeSunLooks[i], Text(look->get_name()));
            // The chosen look is active and each other one is not, so exactly one is shown.
            EXPECT_EQ(i == chosen, look->get_activeSelf()) << Ambience::kEpisodeSunLooks[i];
            EXPECT_NE(nullptr, Cobblecart::GetComponentOf<ZizavEngine::SpriteRenderer>(look)->get_sprite());
        }
    }));
    // Leaves the menu open for whichever test comes next.
    ASSERT_NE(nullptr, BackToMenu(*s_Harness));
}
}
