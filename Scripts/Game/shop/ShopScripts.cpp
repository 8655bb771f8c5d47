/*
 * Gives the script classes of the shop, promotion, touch, layout, cloud storage and notification
 * code their names in the script runtime, and adds them to the game assembly's builder. A class
 * passes through two steps: a definition that ties the C++ type to an assembly, a namespace and a
 * class name, then a Reg call in RegisterShopClasses that puts the type on the list. Most
 * definitions are one macro line, while three callback types have a handwritten DefineClass
 * because their names are nested in another class. The headers are included for the complete types
 * that both steps name.
 */
#include "Scripts/Game/shop/ShopScripts.h"

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/GenericDefinitions.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/TextAsset.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/saves/CloudStorage.h"
#include "Scripts/Game/services/KeyedEntries.h"
#include "Scripts/Game/services/SectionLoader.h"
#include "Scripts/Game/common/StartupBootstrap.h"
#include "Scripts/Game/promo/PromoHost.h"
#include "Scripts/Game/promo/PromoPanel.h"
#include "Scripts/Game/rewards/RewardPopup.h"
#include "Scripts/Game/rewards/SkeletonAnimation.h"
#include "Scripts/Game/shop/PanelHost.h"
#include "Scripts/Game/shop/ShopContent.h"
#include "Scripts/Game/shop/ProductButton.h"
#include "Scripts/Game/shop/ShopPanel.h"
#include "Scripts/Game/shop/ShopScreenView.h"
#include "Scripts/Game/shop/StoreManager.h"
#include "Scripts/Game/store/ShopPanel.h"
#include "Scripts/Game/dialogs/Dialog.h"
#include "Scripts/Game/ui/InertiaScroller.h"
#include "Scripts/Game/menus/ItemShelf.h"
#include "Scripts/Game/notify/RemoteNotificationBridge.h"
#include "Scripts/Game/ui/PosedPartGroup.h"
#include "Scripts/Game/ui/RaisableItemGroup.h"
#include "Scripts/Game/ui/ScreenFitting.h"
#include "Scripts/Game/ui/TouchWidgets.h"

// The names are plain strings, separate from the C++ identifiers, so renaming a C++ type does not
// change its registered name, and a mistyped string still compiles. A C++ namespace below
// Cobblecart becomes a dotted one in the string: Cobblecart::Lists::DragScroller is registered as
// DragScroller in "Cobblecart.Lists". That namespace is what separates it from
// Cobblecart::DragScroller, and it separates Store::ShopPanel from ShopPanel in the same way.
// PlatformPrefab is the one entry here that passes an extra option.
DO2RUR_DEFINE(Cobblecart::PlatformPrefab, "Cobblecart.dll", "Cobblecart", "PlatformPrefab", .serializable())
DO2RUR_DEFINE(Cobblecart::StartupBootstrap, "Cobblecart.dll", "Cobblecart", "StartupBootstrap")
DO2RUR_DEFINE(Cobblecart::PanelHost, "Cobblecart.dll", "Cobblecart", "PanelHost")
DO2RUR_DEFINE(Cobblecart::ShopProductButton, "Cobblecart.dll", "Cobblecart", "ShopProductButton")
DO2RUR_DEFINE(Cobblecart::ShopBadgeEntry, "Cobblecart.dll", "Cobblecart", "ShopBadgeEntry")
DO2RUR_DEFINE(Cobblecart::ShopPanel, "Cobblecart.dll", "Cobblecart", "ShopPanel")
DO2RUR_DEFINE(Cobblecart::ShopContent, "Cobblecart.dll", "Cobblecart", "ShopContent")
DO2RUR_DEFINE(Cobblecart::PromoSprite, "Cobblecart.dll", "Cobblecart", "PromoSprite")
DO2RUR_DEFINE(Cobblecart::PromoLayer, "Cobblecart.dll", "Cobblecart", "PromoLayer")
DO2RUR_DEFINE(Cobblecart::PromoPanel, "Cobblecart.dll", "Cobblecart", "PromoPanel")
DO2RUR_DEFINE(Cobblecart::StateToggleHost, "Cobblecart.dll", "Cobblecart", "StateToggleHost")
DO2RUR_DEFINE(Cobblecart::PromoVisibilityListener, "Cobblecart.dll", "Cobblecart", "PromoVisibilityListener")
DO2RUR_DEFINE(Cobblecart::TouchButtonListener, "Cobblecart.dll", "Cobblecart", "TouchButtonListener")
DO2RUR_DEFINE(Cobblecart::TouchButton, "Cobblecart.dll", "Cobblecart", "TouchButton")
DO2RUR_DEFINE(Cobblecart::DragScroller, "Cobblecart.dll", "Cobblecart", "DragScroller")
DO2RUR_DEFINE(Cobblecart::Lists::DragScroller, "Cobblecart.dll", "Cobblecart.Lists", "DragScroller")
DO2RUR_DEFINE(Cobblecart::Lists::ScrollTapForwarder, "Cobblecart.dll", "Cobblecart.Lists", "ScrollTapForwarder")
DO2RUR_DEFINE(Cobblecart::ItemShelf, "Cobblecart.dll", "Cobblecart", "ItemShelf")
DO2RUR_DEFINE(Cobblecart::ScreenEdgeAnchor, "Cobblecart.dll", "Cobblecart", "ScreenEdgeAnchor")
DO2RUR_DEFINE(Cobblecart::CroppedViewport, "Cobblecart.dll", "Cobblecart", "CroppedViewport")
DO2RUR_DEFINE(Cobblecart::ScrollListFiller, "Cobblecart.dll", "Cobblecart", "ScrollListFiller")
DO2RUR_DEFINE(Cobblecart::RendererSortingSetter, "Cobblecart.dll", "Cobblecart", "RendererSortingSetter")
DO2RUR_DEFINE(Cobblecart::PosedPartGroup, "Cobblecart.dll", "Cobblecart", "PosedPartGroup")
DO2RUR_DEFINE(Cobblecart::RegionButtonBar, "Cobblecart.dll", "Cobblecart", "RegionButtonBar")
DO2RUR_DEFINE(Cobblecart::RaisableItemGroup, "Cobblecart.dll", "Cobblecart", "RaisableItemGroup")
DO2RUR_DEFINE(Cobblecart::PlatformServiceListener, "Cobblecart.dll", "Cobblecart", "PlatformServiceListener")
DO2RUR_DEFINE(Cobblecart::KeyedEntry, "Cobblecart.dll", "Cobblecart", "KeyedEntry")
DO2RUR_DEFINE(Cobblecart::KeyedEntries, "Cobblecart.dll", "Cobblecart", "KeyedEntries")
DO2RUR_DEFINE(Cobblecart::CloudStorage, "Cobblecart.dll", "Cobblecart", "CloudStorage")
DO2RUR_DEFINE(Cobblecart::GameServices, "Cobblecart.dll", "Cobblecart", "GameServices")
DO2RUR_DEFINE(Cobblecart::MainThreadDispatcher, "Cobblecart.dll", "Cobblecart", "MainThreadDispatcher")
DO2RUR_DEFINE(Cobblecart::NotificationClosure, "Cobblecart.dll", "Cobblecart", "NotificationClosure")
DO2RUR_DEFINE(Cobblecart::StoreManager, "Cobblecart.dll", "Cobblecart", "StoreManager")
DO2RUR_DEFINE(Cobblecart::ShopScreenView, "Cobblecart.dll", "Cobblecart", "ShopScreenView")
DO2RUR_DEFINE(Cobblecart::ProductButton, "Cobblecart.dll", "Cobblecart", "ProductButton")
DO2RUR_DEFINE(Cobblecart::RewardPopup, "Cobblecart.dll", "Cobblecart", "RewardPopup")
DO2RUR_DEFINE(Cobblecart::Store::ShopPanel, "Cobblecart.dll", "Cobblecart.Store", "ShopPanel")

// The store manager's handler type of its own.
template<>
void Cobblecart::StoreManager::StoreHandler::DefineClass(::plat::do2rur::ClassBuilder& builder)
{
    ::plat::do2rur::ClassBuilderT<Cobblecart::StoreManager::StoreHandler> b(builder, "Cobblecart.dll", "Cobblecart", "StoreManager/StoreHandler");
    // Nothing is added between making the builder and finishing it, so this body contributes just
    // the three names. The slash marks a nested type: StoreHandler inside StoreManager, with the
    // namespace argument staying that of the outer class. As a full specialization, this function
    // is not implicitly inline, so it belongs in one source file; moved into a shared header as it
    // stands, it would be defined more than once at link time.
    b.Finish();
}

// The bridge's two callback types of their own.
template<>
void Cobblecart::RegistrationSucceeded::DefineClass(::plat::do2rur::ClassBuilder& builder)
{
    ::plat::do2rur::ClassBuilderT<Cobblecart::RegistrationSucceeded> b(builder, "Cobblecart.dll", "Cobblecart", "RemoteNotificationBridge/RegistrationSucceeded");
    // In C++ this type is reached directly in Cobblecart, yet its registered name nests it in
    // RemoteNotificationBridge, so the string cannot be derived from the C++ spelling.
    b.Finish();
}
// This must remain a different C++ type from RegistrationSucceeded: if both names meant one type,
// the second specialization would be a redefinition and would not compile.
template<>
void Cobblecart::RegistrationFailed::DefineClass(::plat::do2rur::ClassBuilder& builder)
{
    ::plat::do2rur::ClassBuilderT<Cobblecart::RegistrationFailed> b(builder, "Cobblecart.dll", "Cobblecart", "RemoteNotificationBridge/RegistrationFailed");
    b.Finish();
}

// Each Reg takes its class as a template argument, so a misspelled type fails to compile, but a
// class that is defined above and left out here gives no error at this point. A new class
// therefore needs both its definition and its entry in one of these chains. The specializations
// stand above this function because C++ requires them to be declared before a use that would
// instantiate the general version.
void RegisterShopClasses(plat::do2rur::AssemblyBuilder& a)
{
    using namespace Cobblecart;
    a.Reg<PlatformPrefab>().Reg<StartupBootstrap>().Reg<PanelHost>().Reg<ShopProductButton>().Reg<ShopBadgeEntry>().Reg<ShopPanel>().Reg<ShopContent>().Reg<PromoSprite>().Reg<PromoLayer>().Reg<PromoPanel>().Reg<StateToggleHost>().Reg<PromoVisibilityListener>();
    a.Reg<TouchButtonListener>().Reg<TouchButton>().Reg<DragScroller>().Reg<ItemShelf>();
    // The Lists qualifier matters: without it, DragScroller would name the class already
    // registered in the chain above.
    a.Reg<Lists::DragScroller>().Reg<Lists::ScrollTapForwarder>();
    a.Reg<ScreenEdgeAnchor>().Reg<CroppedViewport>().Reg<ScrollListFiller>().Reg<RendererSortingSetter>();
    // The chains do not follow the order of the definitions; PlatformServiceListener, for example,
    // comes before PosedPartGroup here and after it above. Compare the two lists by name, not by
    // position.
    a.Reg<PlatformServiceListener>().Reg<PosedPartGroup>().Reg<RegionButtonBar>().Reg<RaisableItemGroup>();
    a.Reg<KeyedEntry>().Reg<KeyedEntries>().Reg<CloudStorage>().Reg<GameServices>();
    a.Reg<MainThreadDispatcher>().Reg<NotificationClosure>().Reg<RegistrationSucceeded>().Reg<RegistrationFailed>();
    // StoreHandler is written through StoreManager because it is a member type there, and it has
    // an entry of its own beside its outer class. Store::ShopPanel is the second of the two panel
    // classes; the first is registered in the opening chain.
    a.Reg<StoreManager>().Reg<ShopScreenView>().Reg<StoreManager::StoreHandler>().Reg<ProductButton>().Reg<RewardPopup>().Reg<Store::ShopPanel>();
}
