#include "Scripts/Game/screens/PresentationScripts.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Game/screens/AmbientBehaviours.h"
#include "Scripts/Game/screens/BobbingMotion.h"
#include "Scripts/Game/screens/BusySpinner.h"
#include "Scripts/Game/screens/CollisionFeedback.h"
#include "Scripts/Game/screens/ColorSequencePlayer.h"
#include "Scripts/Game/screens/CreditsRoll.h"
#include "Scripts/Game/screens/CreditsSection.h"
#include "Scripts/Game/screens/DataDrivenActivation.h"
#include "Scripts/Game/screens/FallingDebris.h"
#include "Scripts/Game/screens/SmallUtilities.h"
#include "Scripts/Game/screens/TapToCollect.h"
#include "Scripts/Game/screens/TriggerZone.h"
#include "Scripts/Game/screens/WebViewBridge.h"
#include "Scripts/Game/ui/NamedPanel.h"

DO2RUR_DEFINE(Cobblecart::WebViewChangedHandler, "Cobblecart.dll", "Cobblecart", "WebViewBridge/ChangedHandler")
DO2RUR_DEFINE(Cobblecart::WebViewBridge, "Cobblecart.dll", "Cobblecart", "WebViewBridge")
DO2RUR_DEFINE(Cobblecart::CreditsSection, "Cobblecart.dll", "Cobblecart", "CreditsSection")
DO2RUR_DEFINE(Cobblecart::DragSample, "Cobblecart.dll", "Cobblecart", "DragSample")
DO2RUR_DEFINE(Cobblecart::CreditsRoll, "Cobblecart.dll", "Cobblecart", "CreditsRoll")
DO2RUR_DEFINE(Cobblecart::TriggerZone::ValueA, "Cobblecart.dll", "Cobblecart", "TriggerZone/ValueA")
DO2RUR_DEFINE(Cobblecart::TriggerZone::ValueB, "Cobblecart.dll", "Cobblecart", "TriggerZone/ValueB")
DO2RUR_DEFINE(Cobblecart::TriggerZone, "Cobblecart.dll", "Cobblecart", "TriggerZone")
DO2RUR_DEFINE(Cobblecart::CollisionFeedback, "Cobblecart.dll", "Cobblecart", "CollisionFeedback")
DO2RUR_DEFINE(Cobblecart::FallingDebris, "Cobblecart.dll", "Cobblecart", "FallingDebris")
DO2RUR_DEFINE(Cobblecart::DiscMeshBuilder, "Cobblecart.dll", "Cobblecart", "DiscMeshBuilder")
DO2RUR_DEFINE(Cobblecart::BusySpinner, "Cobblecart.dll", "Cobblecart", "BusySpinner")
DO2RUR_DEFINE(Cobblecart::TapToCollect, "Cobblecart.dll", "Cobblecart", "TapToCollect")
DO2RUR_DEFINE(Cobblecart::RandomIdleAnimation, "Cobblecart.dll", "Cobblecart", "RandomIdleAnimation")
DO2RUR_DEFINE(Cobblecart::RandomVariantSelector, "Cobblecart.dll", "Cobblecart", "RandomVariantSelector")
DO2RUR_DEFINE(Cobblecart::RandomSpinner, "Cobblecart.dll", "Cobblecart", "RandomSpinner")
DO2RUR_DEFINE(Cobblecart::GizmoBox, "Cobblecart.dll", "Cobblecart", "GizmoBox")
DO2RUR_DEFINE(Cobblecart::DestroyWhenSilent, "Cobblecart.dll", "Cobblecart", "DestroyWhenSilent")
DO2RUR_DEFINE(Cobblecart::DestroyWhenAllSet, "Cobblecart.dll", "Cobblecart", "DestroyWhenAllSet")
DO2RUR_DEFINE(Cobblecart::DeactivateSelf, "Cobblecart.dll", "Cobblecart", "DeactivateSelf")
DO2RUR_DEFINE(Cobblecart::SimplePanel, "Cobblecart.dll", "Cobblecart", "SimplePanel")
DO2RUR_DEFINE(Cobblecart::ExclusivePart, "Cobblecart.dll", "Cobblecart", "ExclusivePart")
DO2RUR_DEFINE(Cobblecart::BobbingMotion, "Cobblecart.dll", "Cobblecart", "BobbingMotion")
DO2RUR_DEFINE(Cobblecart::DataDrivenActivation, "Cobblecart.dll", "Cobblecart", "DataDrivenActivation")
DO2RUR_DEFINE(Cobblecart::RealtimeDeadline, "Cobblecart.dll", "Cobblecart", "RealtimeDeadline")
DO2RUR_DEFINE(Cobblecart::ColorKey, "Cobblecart.dll", "Cobblecart", "ColorKey")
DO2RUR_DEFINE(Cobblecart::ColorSequencePlayer, "Cobblecart.dll", "Cobblecart", "ColorSequencePlayer")
DO2RUR_DEFINE(Cobblecart::NamedPanel, "Cobblecart.dll", "Cobblecart", "NamedPanel")

void RegisterPresentationClasses(plat::do2rur::AssemblyBuilder& a)
{
    using namespace Cobblecart;
    a.Reg<WebViewChangedHandler>().Reg<WebViewBridge>();
    a.Reg<CreditsSection>().Reg<DragSample>().Reg<CreditsRoll>();
    a.Reg<TriggerZone::ValueA>().Reg<TriggerZone::ValueB>().Reg<TriggerZone>().Reg<CollisionFeedback>();
    a.Reg<FallingDebris>().Reg<DiscMeshBuilder>().Reg<BusySpinner>().Reg<TapToCollect>();
    a.Reg<RandomIdleAnimation>().Reg<RandomVariantSelector>().Reg<RandomSpinner>();
    a.Reg<GizmoBox>().Reg<DestroyWhenSilent>().Reg<DestroyWhenAllSet>().Reg<DeactivateSelf>().Reg<SimplePanel>().Reg<ExclusivePart>();
    a.Reg<BobbingMotion>().Reg<DataDrivenActivation>().Reg<RealtimeDeadline>();
    a.Reg<ColorKey>().Reg<ColorSequencePlayer>().Reg<NamedPanel>();
}
