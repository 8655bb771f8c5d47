#include "Scripts/Game/widgets/WidgetScripts.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/TextRenderingModule.h"
#include "Scripts/Game/ui/LocalizedText.h"
#include "Scripts/Game/ui/MeshSprite.h"
#include "Scripts/Game/ui/SmallRecords.h"
#include "Scripts/Game/widgets/LayerRegistry.h"
#include "Scripts/Game/widgets/RandomSpawner.h"
#include "Scripts/Game/widgets/SceneBehaviours.h"
#include "Scripts/Game/widgets/ScenePlacement.h"
#include "Scripts/Game/widgets/SceneStateToggle.h"
#include "Scripts/Game/widgets/ShownStateNotifier.h"
#include "Scripts/Game/widgets/SheetCellQuad.h"
#include "Scripts/Game/widgets/SpeechBubble.h"
#include "Scripts/Game/widgets/SpriteFont.h"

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

void RegisterWidgetClasses(plat::do2rur::AssemblyBuilder& a)
{
    using namespace Cobblecart;
    a.Reg<SpeechBubble>().Reg<SheetCellQuad>().Reg<Glyph>().Reg<SpriteFont>().Reg<SpriteFontText>().Reg<SceneStateToggle>().Reg<ScreenAnchor>().Reg<ChildSpawner>().Reg<GroupToggle>();
    a.Reg<LayerMember>().Reg<LayerRegistry>().Reg<RandomSpawner>().Reg<WrappingMover>().Reg<ShownStateNotifier>();
    a.Reg<RandomChildSelector>().Reg<AspectScaler>().Reg<TransformSnapshot>().Reg<CameraFacing>();
}
