/*
 * Ties the C++ script classes of the tutorial, cake race, visibility and a few part and link
 * features to their names in the script runtime, then hands them to the assembly builder. It works
 * in two stages: a definition at file scope gives each type its assembly, namespace and runtime
 * name, and RegisterTutorialClasses lists the same types on the builder it is given. The two lists
 * match type for type, so a class added to one belongs in the other as well.
 */
#include "Scripts/Game/tutorial/TutorialScripts.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Game/air/CanopyPart.h"
#include "Scripts/Game/air/WindArea.h"
#include "Scripts/Game/common/AtlasQuad.h"
#include "Scripts/Game/common/ConditionalVisibility.h"
#include "Scripts/Game/projectiles/StickyProjectile.h"
#include "Scripts/Game/links/ExternalLinks.h"
#include "Scripts/Game/race/CakeRaceRecord.h"
#include "Scripts/Game/race/CakeRaceTracks.h"
#include "Scripts/Game/tutorial/GestureHints.h"
#include "Scripts/Game/tutorial/GuidedTutorial.h"
#include "Scripts/Game/tutorial/TutorialHint.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/parts/BasePart.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/tutorial/TutorialPointer.h"
#include "Scripts/Game/contraption/PartTrayController.h"
#include "Scripts/Game/buildtray/PartToolbox.h"
#include "Scripts/Game/tutorial/HintSequence.h"
#include "Scripts/Game/tutorial/MenuHint.h"
#include "Scripts/Game/tutorial/PointerHints.h"

// The strings are the runtime's names and are written separately from the C++ type, so renaming a
// type here does not rename it there. The two can differ: a slash marks a nested type, so
// Cobblecart::VisibilityEntry is known as Entry inside ConditionalVisibilityAll, and
// Cobblecart::VisibilityContext as Context inside VisibilityConditions. The trailing serializable
// option is set on five types: GridLayout, ObjectLocation, AllowedPart, CakeRaceInfo and
// VisibilityEntry.
DO2RUR_DEFINE(Cobblecart::HintHand, "Cobblecart.dll", "Cobblecart", "HintHand")
DO2RUR_DEFINE(Cobblecart::HintStep, "Cobblecart.dll", "Cobblecart", "HintStep")
DO2RUR_DEFINE(Cobblecart::WaitStep, "Cobblecart.dll", "Cobblecart", "WaitStep")
DO2RUR_DEFINE(Cobblecart::PathStep, "Cobblecart.dll", "Cobblecart", "PathStep")
DO2RUR_DEFINE(Cobblecart::PressStep, "Cobblecart.dll", "Cobblecart", "PressStep")
DO2RUR_DEFINE(Cobblecart::ReleaseStep, "Cobblecart.dll", "Cobblecart", "ReleaseStep")
DO2RUR_DEFINE(Cobblecart::HideStep, "Cobblecart.dll", "Cobblecart", "HideStep")
DO2RUR_DEFINE(Cobblecart::ChildList, "Cobblecart.dll", "Cobblecart", "ChildList")
DO2RUR_DEFINE(Cobblecart::TutorialHand, "Cobblecart.dll", "Cobblecart", "TutorialHand")
DO2RUR_DEFINE(Cobblecart::HintSequence, "Cobblecart.dll", "Cobblecart", "HintSequence")
DO2RUR_DEFINE(Cobblecart::PointerHints, "Cobblecart.dll", "Cobblecart", "PointerHints")
DO2RUR_DEFINE(Cobblecart::GestureHints, "Cobblecart.dll", "Cobblecart", "GestureHints")
DO2RUR_DEFINE(Cobblecart::TutorialHint, "Cobblecart.dll", "Cobblecart", "TutorialHint")
DO2RUR_DEFINE(Cobblecart::GuidedTutorial, "Cobblecart.dll", "Cobblecart", "GuidedTutorial")
DO2RUR_DEFINE(Cobblecart::TutorialPointer, "Cobblecart.dll", "Cobblecart", "TutorialPointer")
DO2RUR_DEFINE(Cobblecart::TutorialIntro, "Cobblecart.dll", "Cobblecart", "TutorialIntro")
DO2RUR_DEFINE(Cobblecart::MenuHint, "Cobblecart.dll", "Cobblecart", "MenuHint")
DO2RUR_DEFINE(Cobblecart::ExternalLinks, "Cobblecart.dll", "Cobblecart", "ExternalLinks")
DO2RUR_DEFINE(Cobblecart::CakeRaceRecord, "Cobblecart.dll", "Cobblecart", "CakeRaceRecord")
DO2RUR_DEFINE(Cobblecart::GridLayout, "Cobblecart.dll", "Cobblecart", "GridLayout", .serializable())
DO2RUR_DEFINE(Cobblecart::ObjectLocation, "Cobblecart.dll", "Cobblecart", "ObjectLocation", .serializable())
DO2RUR_DEFINE(Cobblecart::AllowedPart, "Cobblecart.dll", "Cobblecart", "AllowedPart", .serializable())
DO2RUR_DEFINE(Cobblecart::CakeRaceInfo, "Cobblecart.dll", "Cobblecart", "CakeRaceInfo", .serializable())
DO2RUR_DEFINE(Cobblecart::CakeRaceTrackSet, "Cobblecart.dll", "Cobblecart", "CakeRaceTrackSet")
DO2RUR_DEFINE(Cobblecart::VisibilityContext, "Cobblecart.dll", "Cobblecart", "VisibilityConditions/Context")
DO2RUR_DEFINE(Cobblecart::VisibilityCondition, "Cobblecart.dll", "Cobblecart", "VisibilityConditions/Condition")
DO2RUR_DEFINE(Cobblecart::VisibilityListener, "Cobblecart.dll", "Cobblecart", "VisibilityConditions/Listener")
DO2RUR_DEFINE(Cobblecart::VisibilityConditions, "Cobblecart.dll", "Cobblecart", "VisibilityConditions")
DO2RUR_DEFINE(Cobblecart::ConditionalVisibility, "Cobblecart.dll", "Cobblecart", "ConditionalVisibility")
DO2RUR_DEFINE(Cobblecart::VisibilityEntry, "Cobblecart.dll", "Cobblecart", "ConditionalVisibilityAll/Entry", .serializable())
DO2RUR_DEFINE(Cobblecart::ConditionalVisibilityAll, "Cobblecart.dll", "Cobblecart", "ConditionalVisibilityAll")
DO2RUR_DEFINE(Cobblecart::WindArea, "Cobblecart.dll", "Cobblecart", "WindArea")
DO2RUR_DEFINE(Cobblecart::CanopyPart, "Cobblecart.dll", "Cobblecart", "CanopyPart")
DO2RUR_DEFINE(Cobblecart::StickyProjectile, "Cobblecart.dll", "Cobblecart", "StickyProjectile")
DO2RUR_DEFINE(Cobblecart::AtlasQuad, "Cobblecart.dll", "Cobblecart", "AtlasQuad")

void RegisterTutorialClasses(plat::do2rur::AssemblyBuilder& a)
{
    using namespace Cobblecart;
    // Reg returns something that can be chained, and each statement starts again from the same
    // builder, so the split into lines only groups related types. This group holds the hand, the
    // steps and the list that TutorialPointer assembles its demonstrations from.
    a.Reg<HintHand>().Reg<HintStep>().Reg<WaitStep>().Reg<PathStep>().Reg<PressStep>().Reg<ReleaseStep>().Reg<HideStep>().Reg<ChildList>().Reg<PointerHints>();
    a.Reg<TutorialHand>().Reg<HintSequence>();
    // The behaviours that show hints are listed after the hand, step and sequence types they work
    // with.
    a.Reg<GuidedTutorial>().Reg<TutorialPointer>().Reg<GestureHints>().Reg<TutorialHint>().Reg<TutorialIntro>().Reg<MenuHint>().Reg<ExternalLinks>();
    // Four of the five serializable types are in this group; the fifth is VisibilityEntry below.
    a.Reg<CakeRaceRecord>().Reg<GridLayout>().Reg<ObjectLocation>().Reg<AllowedPart>().Reg<CakeRaceInfo>().Reg<CakeRaceTrackSet>();
    // Nested types come before the type that contains them: the context, condition and listener
    // precede VisibilityConditions, and VisibilityEntry precedes ConditionalVisibilityAll in the
    // next statement.
    a.Reg<VisibilityContext>().Reg<VisibilityCondition>().Reg<VisibilityListener>().Reg<VisibilityConditions>().Reg<ConditionalVisibility>().Reg<VisibilityEntry>();
    a.Reg<ConditionalVisibilityAll>().Reg<WindArea>().Reg<CanopyPart>().Reg<StickyProjectile>().Reg<AtlasQuad>();
}
