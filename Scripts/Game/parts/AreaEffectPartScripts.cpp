/*
 * Gives the C++ script classes of this part of the game their managed names and enters them in the
 * game assembly's registration list. The work has two halves that must stay in step: a definition
 * at file scope ties a C++ type to an assembly, a namespace and a class name, and the function
 * below passes the same type to the assembly builder. The two are matched by type, not by
 * position, so their order may differ. A class added here needs an entry in both halves, along
 * with the include that declares it.
 */
#include "Scripts/Game/parts/AreaEffectPartScripts.h"

#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ZizavAction.h"
#include "Scripts/Game/contraption/ContraptionController.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/math/AnimationCurve.h"
#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/rendering/SpriteRenderer.h"
#include "Scripts/Game/level/CoroutineRunner.h"
#include "Scripts/Game/effects/CurveEffect.h"
#include "Scripts/Game/effects/EffectVisualBatcher.h"
#include "Scripts/Game/tutorial/HintTarget.h"
#include "Scripts/Game/level/VariantSet.h"
#include "Scripts/Game/characters/CharacterPart.h"
#include "Scripts/Game/characters/PassengerCharacterPart.h"
#include "Scripts/Game/parts/DriveWheelPart.h"
#include "Scripts/Game/characters/FaceController.h"
#include "Scripts/Game/characters/FaceSpriteSelector.h"
#include "Scripts/Game/parts/EffectPartVariants.h"
#include "Scripts/Game/parts/PulsingSpherePart.h"
#include "Scripts/Game/parts/TogglePart.h"
#include "Scripts/Game/ui/MethodInvocation.h"
#include "Scripts/Game/buildtray/DragHandle.h"
#include "Scripts/Game/buildtray/PartVariantPanel.h"
#include "Scripts/Game/buildtray/ScrollThumb.h"
#include "Scripts/Game/buildtray/SlotEventRelay.h"
#include "Scripts/Game/buildtray/VariantPanelHost.h"
#include "Scripts/Game/buildtray/VariantSlotBinder.h"

// Each definition names the C++ type first, then the assembly, the namespace and the class name as
// strings. The compiler checks the type but not the strings, so a renamed C++ class still builds
// with its old managed name. A slash marks a nested class: the flat C++ type
// PartVariantPanelSlotHolder is SlotHolder inside PartVariantPanel on the managed side. Two
// classes share the name CharacterPart and are told apart only by their namespaces, Cobblecart and
// Cobblecart.Passengers. VariantSet alone carries the extra serializable option.
DO2RUR_DEFINE(Cobblecart::EffectTriggerRelay, "Cobblecart.dll", "Cobblecart", "EffectTriggerRelay")
DO2RUR_DEFINE(Cobblecart::CurveEffect, "Cobblecart.dll", "Cobblecart", "CurveEffect")
DO2RUR_DEFINE(Cobblecart::EffectSegment, "Cobblecart.dll", "Cobblecart", "EffectSegment")
DO2RUR_DEFINE(Cobblecart::ConeSegment, "Cobblecart.dll", "Cobblecart", "ConeSegment")
DO2RUR_DEFINE(Cobblecart::EffectVisualBatcher, "Cobblecart.dll", "Cobblecart", "EffectVisualBatcher")
DO2RUR_DEFINE(Cobblecart::EffectBatchRebuildTrigger, "Cobblecart.dll", "Cobblecart", "EffectBatchRebuildTrigger")
DO2RUR_DEFINE(Cobblecart::EffectBatchHost, "Cobblecart.dll", "Cobblecart", "EffectBatchHost")
DO2RUR_DEFINE(Cobblecart::CoroutineRunner, "Cobblecart.dll", "Cobblecart", "CoroutineRunner")
DO2RUR_DEFINE(Cobblecart::DriveWheelPart, "Cobblecart.dll", "Cobblecart", "DriveWheelPart")
DO2RUR_DEFINE(Cobblecart::TogglePart, "Cobblecart.dll", "Cobblecart", "TogglePart")
DO2RUR_DEFINE(Cobblecart::PulseThrusterPart, "Cobblecart.dll", "Cobblecart", "PulseThrusterPart")
DO2RUR_DEFINE(Cobblecart::ToggleEffectPartVariant, "Cobblecart.dll", "Cobblecart", "ToggleEffectPartVariant")
DO2RUR_DEFINE(Cobblecart::PassivePartVariant, "Cobblecart.dll", "Cobblecart", "PassivePartVariant")
DO2RUR_DEFINE(Cobblecart::PulsingSpherePart, "Cobblecart.dll", "Cobblecart", "PulsingSpherePart")
DO2RUR_DEFINE(Cobblecart::FaceSpriteSelector, "Cobblecart.dll", "Cobblecart", "FaceSpriteSelector")
DO2RUR_DEFINE(Cobblecart::FaceController, "Cobblecart.dll", "Cobblecart", "FaceController")
DO2RUR_DEFINE(Cobblecart::ReactionTable, "Cobblecart.dll", "Cobblecart", "ReactionTable")
DO2RUR_DEFINE(Cobblecart::CharacterPart, "Cobblecart.dll", "Cobblecart", "CharacterPart")
DO2RUR_DEFINE(Cobblecart::Passengers::CharacterPart, "Cobblecart.dll", "Cobblecart.Passengers", "CharacterPart")
DO2RUR_DEFINE(Cobblecart::VariantSet, "Cobblecart.dll", "Cobblecart", "VariantSet", .serializable())
DO2RUR_DEFINE(Cobblecart::PartVariantPanelEntry, "Cobblecart.dll", "Cobblecart", "PartVariantPanelEntry")
DO2RUR_DEFINE(Cobblecart::PartVariantPanel, "Cobblecart.dll", "Cobblecart", "PartVariantPanel")
DO2RUR_DEFINE(Cobblecart::PartVariantPanelSlotHolder, "Cobblecart.dll", "Cobblecart", "PartVariantPanel/SlotHolder")
DO2RUR_DEFINE(Cobblecart::PartVariantPanelSlotView, "Cobblecart.dll", "Cobblecart", "PartVariantPanel/SlotView")
DO2RUR_DEFINE(Cobblecart::PartVariantPanelBadgeClosure, "Cobblecart.dll", "Cobblecart", "PartVariantPanel/BadgeClosure")
DO2RUR_DEFINE(Cobblecart::SlotEventRelay, "Cobblecart.dll", "Cobblecart", "SlotEventRelay")
DO2RUR_DEFINE(Cobblecart::BadgeTapRelay, "Cobblecart.dll", "Cobblecart", "BadgeTapRelay")
DO2RUR_DEFINE(Cobblecart::VariantPanelCloseRecord, "Cobblecart.dll", "Cobblecart", "VariantPanelCloseRecord")
DO2RUR_DEFINE(Cobblecart::VariantPanelHost, "Cobblecart.dll", "Cobblecart", "VariantPanelHost")
DO2RUR_DEFINE(Cobblecart::VariantSlotBinder, "Cobblecart.dll", "Cobblecart", "VariantSlotBinder")
DO2RUR_DEFINE(Cobblecart::ScrollMarker, "Cobblecart.dll", "Cobblecart", "ScrollMarker")
DO2RUR_DEFINE(Cobblecart::ScrollThumb, "Cobblecart.dll", "Cobblecart", "ScrollThumb")
DO2RUR_DEFINE(Cobblecart::DragHandle, "Cobblecart.dll", "Cobblecart", "DragHandle")
DO2RUR_DEFINE(Cobblecart::ParameterSlot, "Cobblecart.dll", "Cobblecart", "ParameterSlot")
DO2RUR_DEFINE(Cobblecart::MethodInvocation, "Cobblecart.dll", "Cobblecart", "MethodInvocation")
DO2RUR_DEFINE(Cobblecart::HintTarget, "Cobblecart.dll", "Cobblecart", "HintTarget")

void RegisterAreaEffectPartClasses(plat::do2rur::AssemblyBuilder& a)
{
    using namespace Cobblecart;
    // Reg takes the class as a template argument and its result accepts the next Reg, so a chain
    // adds its classes one after another. Splitting a chain into several statements on the
    // builder, as is done between the groups here, registers the same classes.
    a.Reg<EffectTriggerRelay>().Reg<CurveEffect>().Reg<EffectSegment>().Reg<ConeSegment>().Reg<EffectVisualBatcher>().Reg<EffectBatchRebuildTrigger>().Reg<EffectBatchHost>();
    a.Reg<CoroutineRunner>();
    // PulsingSpherePart stands before the two variants here but after them in the definitions,
    // which is harmless because nothing pairs the lists by position.
    a.Reg<DriveWheelPart>().Reg<TogglePart>().Reg<PulseThrusterPart>().Reg<PulsingSpherePart>().Reg<ToggleEffectPartVariant>().Reg<PassivePartVariant>();
    // The using directive makes the plain name CharacterPart mean the one directly in Cobblecart.
    // The other needs its Passengers qualifier, and without it the first would be registered twice
    // and the second not at all.
    a.Reg<FaceSpriteSelector>().Reg<FaceController>().Reg<ReactionTable>().Reg<CharacterPart>().Reg<Passengers::CharacterPart>();
    // The panel's nested classes are separate C++ types, so registering PartVariantPanel doesn't
    // bring them along; each needs its own entry.
    a.Reg<VariantSet>().Reg<PartVariantPanelEntry>().Reg<PartVariantPanel>().Reg<PartVariantPanelSlotHolder>().Reg<PartVariantPanelSlotView>().Reg<PartVariantPanelBadgeClosure>().Reg<SlotEventRelay>().Reg<BadgeTapRelay>().Reg<VariantPanelCloseRecord>().Reg<VariantPanelHost>().Reg<VariantSlotBinder>().Reg<ScrollMarker>().Reg<ScrollThumb>().Reg<DragHandle>();
    a.Reg<ParameterSlot>().Reg<MethodInvocation>();
    a.Reg<HintTarget>();
}
