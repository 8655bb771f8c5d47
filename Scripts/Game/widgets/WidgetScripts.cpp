#include "Scripts/Game/widgets/WidgetScripts.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Mesh.h"
#include "Scripts/Engine/TextRenderingModule.h"
#include "Scripts/Game/ui/LocalizedText.h"
#include "Scripts/Game/ui/MeshSprite.h"
#include "Scripts/Game/ui/SmallRecords.h"
#include "Scripts/Game/widgets/ScenePlacement.h"
#include "Scripts/Game/widgets/SceneStateToggle.h"
#include "Scripts/Game/widgets/SheetCellQuad.h"
#include "Scripts/Game/widgets/SpeechBubble.h"
#include "Scripts/Game/widgets/SpriteFont.h"

DO2RUR_DEFINE(Cobblecart::SpeechBubble, "Cobblecart.dll", "Cobblecart", "SpeechBubble")
DO2RUR_DEFINE(Cobblecart::SheetCellQuad, "Cobblecart.dll", "Cobblecart", "SheetCellQuad")
DO2RUR_DEFINE(Cobblecart::ScreenAnchor, "Cobblecart.dll", "Cobblecart", "ScreenAnchor")
DO2RUR_DEFINE(Cobblecart::ChildSpawner, "Cobblecart.dll", "Cobblecart", "ChildSpawner")
DO2RUR_DEFINE(Cobblecart::GroupToggle, "Cobblecart.dll", "Cobblecart", "GroupToggle")
DO2RUR_DEFINE(Cobblecart::SceneStateToggle, "Cobblecart.dll", "Cobblecart", "SceneStateToggle")
DO2RUR_DEFINE(Cobblecart::Glyph, "Cobblecart.dll", "Cobblecart", "Glyph")
DO2RUR_DEFINE(Cobblecart::SpriteFont, "Cobblecart.dll", "Cobblecart", "SpriteFont")
DO2RUR_DEFINE(Cobblecart::SpriteFontText, "Cobblecart.dll", "Cobblecart", "SpriteFontText")

void RegisterWidgetClasses(plat::do2rur::AssemblyBuilder& a)
{
    using namespace Cobblecart;
    a.Reg<SpeechBubble>().Reg<SheetCellQuad>().Reg<Glyph>().Reg<SpriteFont>().Reg<SpriteFontText>().Reg<SceneStateToggle>().Reg<ScreenAnchor>().Reg<ChildSpawner>().Reg<GroupToggle>();
}
