/*
 * Ties the widget classes to their names in the game's script assembly and adds them to its
 * builder. This takes two steps: a definition at global scope gives each class its assembly,
 * namespace and name, and RegisterWidgetClasses then passes the same classes to the builder. The
 * two lists must stay in step, and they cover the same set of classes, though in a different
 * order. The widget headers are included because both steps name the concrete types.
 */
#include "Scripts/Game/widgets/WidgetScripts.h"

#include "Scripts/Engine/modules/AnimationModule.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/math/AnimationCurve.h"
#include "Scripts/Engine/rendering/Camera.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/text/LocalizedText.h"
#include "Scripts/Game/sprites/MeshSprite.h"
#include "Scripts/Game/sprites/SmallRecords.h"
#include "Scripts/Game/widgets/LayerRegistry.h"
#include "Scripts/Game/widgets/LayoutAtlasQuad.h"
#include "Scripts/Game/widgets/MenuPageCarousel.h"
#include "Scripts/Game/widgets/ModeWidgets.h"
#include "Scripts/Game/widgets/PageBook.h"
#include "Scripts/Game/widgets/PageCarousel.h"
#include "Scripts/Game/widgets/RandomSpawner.h"
#include "Scripts/Game/widgets/SceneBehaviours.h"
#include "Scripts/Game/widgets/ScenePlacement.h"
#include "Scripts/Game/widgets/SceneStateToggle.h"
#include "Scripts/Game/widgets/ShownStateNotifier.h"
#include "Scripts/Game/widgets/SheetCellQuad.h"
#include "Scripts/Game/widgets/SpeechBubble.h"
#include "Scripts/Game/widgets/SpriteFont.h"

// Each definition takes the C++ type, the assembly's file name, the script namespace and the class
// name. The strings repeat the C++ names exactly, so renaming a class means changing both. The
// namespace is part of the identity: two classes are called PageCarousel, and only "Cobblecart"
// against "Cobblecart.Menus" tells them apart. The types are written in full because these lines
// stand outside the namespace.
DO2RUR_DEFINE(Cobblecart::RandomChildSelector, "Cobblecart.dll", "Cobblecart", "RandomChildSelector")
DO2RUR_DEFINE(Cobblecart::AspectScaler, "Cobblecart.dll", "Cobblecart", "AspectScaler")
DO2RUR_DEFINE(Cobblecart::TransformSnapshot, "Cobblecart.dll", "Cobblecart", "TransformSnapshot")
DO2RUR_DEFINE(Cobblecart::CameraFacing, "Cobblecart.dll", "Cobblecart", "CameraFacing")
DO2RUR_DEFINE(Cobblecart::LayerMember, "Cobblecart.dll", "Cobblecart", "LayerMember")
DO2RUR_DEFINE(Cobblecart::LayerRegistry, "Cobblecart.dll", "Cobblecart", "LayerRegistry")
DO2RUR_DEFINE(Cobblecart::RandomSpawner, "Cobblecart.dll", "Cobblecart", "RandomSpawner")
DO2RUR_DEFINE(Cobblecart::WrappingMover, "Cobblecart.dll", "Cobblecart", "WrappingMover")
DO2RUR_DEFINE(Cobblecart::SpeechBubble, "Cobblecart.dll", "Cobblecart", "SpeechBubble")
DO2RUR_DEFINE(Cobblecart::SheetCellQuad, "Cobblecart.dll", "Cobblecart", "SheetCellQuad")
DO2RUR_DEFINE(Cobblecart::ScreenAnchor, "Cobblecart.dll", "Cobblecart", "ScreenAnchor")
DO2RUR_DEFINE(Cobblecart::ChildSpawner, "Cobblecart.dll", "Cobblecart", "ChildSpawner")
DO2RUR_DEFINE(Cobblecart::GroupToggle, "Cobblecart.dll", "Cobblecart", "GroupToggle")
DO2RUR_DEFINE(Cobblecart::SceneStateToggle, "Cobblecart.dll", "Cobblecart", "SceneStateToggle")
DO2RUR_DEFINE(Cobblecart::ShownStateNotifier, "Cobblecart.dll", "Cobblecart", "ShownStateNotifier")
DO2RUR_DEFINE(Cobblecart::Glyph, "Cobblecart.dll", "Cobblecart", "Glyph")
DO2RUR_DEFINE(Cobblecart::SpriteFont, "Cobblecart.dll", "Cobblecart", "SpriteFont")
DO2RUR_DEFINE(Cobblecart::SpriteFontText, "Cobblecart.dll", "Cobblecart", "SpriteFontText")
DO2RUR_DEFINE(Cobblecart::PagerBehaviour, "Cobblecart.dll", "Cobblecart", "PagerBehaviour")
DO2RUR_DEFINE(Cobblecart::GameModeIndicator, "Cobblecart.dll", "Cobblecart", "GameModeIndicator")
DO2RUR_DEFINE(Cobblecart::LevelPanel, "Cobblecart.dll", "Cobblecart", "LevelPanel")
DO2RUR_DEFINE(Cobblecart::FilteredPager, "Cobblecart.dll", "Cobblecart", "FilteredPager")
DO2RUR_DEFINE(Cobblecart::ChoiceDialog, "Cobblecart.dll", "Cobblecart", "ChoiceDialog")
DO2RUR_DEFINE(Cobblecart::CarouselItem, "Cobblecart.dll", "Cobblecart", "CarouselItem")
DO2RUR_DEFINE(Cobblecart::CarouselItemBlocker, "Cobblecart.dll", "Cobblecart", "CarouselItemBlocker")
DO2RUR_DEFINE(Cobblecart::PageCarousel, "Cobblecart.dll", "Cobblecart", "PageCarousel")
DO2RUR_DEFINE(Cobblecart::PageCarouselButton, "Cobblecart.dll", "Cobblecart", "PageCarouselButton")
DO2RUR_DEFINE(Cobblecart::Menus::PageCarousel, "Cobblecart.dll", "Cobblecart.Menus", "PageCarousel")
DO2RUR_DEFINE(Cobblecart::PageBook, "Cobblecart.dll", "Cobblecart", "PageBook")
DO2RUR_DEFINE(Cobblecart::Contraption::AtlasQuad, "Cobblecart.dll", "Cobblecart.Contraption", "AtlasQuad")

void RegisterWidgetClasses(plat::do2rur::AssemblyBuilder& a)
{
    using namespace Cobblecart;
    // Reg can be chained, so the line breaks only group the classes. Glyph is a plain object
    // rather than a behaviour, yet it is registered like the rest, since SpriteFont keeps a list
    // of glyphs.
    a.Reg<SpeechBubble>().Reg<SheetCellQuad>().Reg<Glyph>().Reg<SpriteFont>().Reg<SpriteFontText>().Reg<SceneStateToggle>().Reg<ScreenAnchor>().Reg<ChildSpawner>().Reg<GroupToggle>();
    a.Reg<LayerMember>().Reg<LayerRegistry>().Reg<RandomSpawner>().Reg<WrappingMover>().Reg<ShownStateNotifier>();
    a.Reg<RandomChildSelector>().Reg<AspectScaler>().Reg<TransformSnapshot>().Reg<CameraFacing>();
    a.Reg<PagerBehaviour>().Reg<GameModeIndicator>().Reg<LevelPanel>().Reg<FilteredPager>().Reg<ChoiceDialog>();
    // PageCarousel without a qualifier is the one directly in Cobblecart, found through the using
    // directive above.
    a.Reg<CarouselItem>().Reg<CarouselItemBlocker>().Reg<PageCarousel>().Reg<PageCarouselButton>().Reg<PageBook>();
    // These two sit in nested namespaces that the using directive does not open, so they need
    // their qualifier. Dropping it from Menus::PageCarousel would name the other carousel a second
    // time and leave this one out.
    a.Reg<Contraption::AtlasQuad>().Reg<Menus::PageCarousel>();
}
