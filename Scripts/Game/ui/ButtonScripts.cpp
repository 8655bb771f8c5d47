/*
 * Describes the button classes to the script runtime and hands them to an assembly builder. The
 * definitions give each class its assembly, namespace and name, and RegisterButtonClasses then
 * registers the same set of types. The pointer callback is the one type whose definition is
 * written out by hand. A class added here needs both a definition and a Reg call.
 */
#include "Scripts/Game/ui/ButtonScripts.h"

#include "Scripts/Engine/modules/AnimationModule.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/GenericDefinitions.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/ui/ActionRecord.h"
#include "Scripts/Game/ui/ButtonHelpers.h"
#include "Scripts/Game/ui/CallbackHolder.h"
#include "Scripts/Game/ui/MethodInvocation.h"
#include "Scripts/Game/levelselect/NewItemHighlighter.h"
#include "Scripts/Game/levelselect/LockedEntryButtons.h"
#include "Scripts/Game/menus/OfferBadge.h"
#include "Scripts/Game/common/FocusController.h"

// Only the argument and the action record are marked serializable. PointerEventRecord, by
// contrast, just carries a single event to its handlers.
DO2RUR_DEFINE(Cobblecart::ActionArgument, "Cobblecart.dll", "Cobblecart", "ActionArgument", .serializable())
DO2RUR_DEFINE(Cobblecart::ActionRecord, "Cobblecart.dll", "Cobblecart", "ActionRecord", .serializable())
DO2RUR_DEFINE(Cobblecart::PointerEventRecord, "Cobblecart.dll", "Cobblecart", "PointerEventRecord")
DO2RUR_DEFINE(Cobblecart::CallbackHolder, "Cobblecart.dll", "Cobblecart", "CallbackHolder")
DO2RUR_DEFINE(Cobblecart::ButtonClipPlayer, "Cobblecart.dll", "Cobblecart", "ButtonClipPlayer")
DO2RUR_DEFINE(Cobblecart::CallbackSoundHook, "Cobblecart.dll", "Cobblecart", "CallbackSoundHook")
DO2RUR_DEFINE(Cobblecart::SwipeActivator, "Cobblecart.dll", "Cobblecart", "SwipeActivator")
DO2RUR_DEFINE(Cobblecart::AnimationRelay, "Cobblecart.dll", "Cobblecart", "AnimationRelay")
DO2RUR_DEFINE(Cobblecart::UnlockRevealMarker, "Cobblecart.dll", "Cobblecart", "UnlockRevealMarker")
DO2RUR_DEFINE(Cobblecart::FocusController, "Cobblecart.dll", "Cobblecart", "FocusController")
DO2RUR_DEFINE(Cobblecart::NewItemHighlighter, "Cobblecart.dll", "Cobblecart", "NewItemHighlighter")
DO2RUR_DEFINE(Cobblecart::EntrySelector, "Cobblecart.dll", "Cobblecart", "EntrySelector")
DO2RUR_DEFINE(Cobblecart::LockedEntryButton, "Cobblecart.dll", "Cobblecart", "LockedEntryButton")
DO2RUR_DEFINE(Cobblecart::EntryButton, "Cobblecart.dll", "Cobblecart", "EntryButton")
DO2RUR_DEFINE(Cobblecart::OfferBadge, "Cobblecart.dll", "Cobblecart", "OfferBadge")
DO2RUR_DEFINE(Cobblecart::CountGatedButton, "Cobblecart.dll", "Cobblecart", "CountGatedButton")

// The button's callback type of its own.
template<>
void Cobblecart::PointerEventCallback::DefineClass(::plat::do2rur::ClassBuilder& builder)
{
    ::plat::do2rur::ClassBuilderT<Cobblecart::PointerEventCallback> b(builder, "Cobblecart.dll", "Cobblecart", "CallbackHolder/PointerEvent");
    // No members are added before finishing: the type contributes its name, in which the slash
    // marks PointerEvent as nested inside CallbackHolder.
    b.Finish();
}

// The builder is passed in by the caller and only added to here; each Reg returns something the
// next can be chained on.
void RegisterButtonClasses(plat::do2rur::AssemblyBuilder& a)
{
    using namespace Cobblecart;
    // The button itself with the types it works with: its action, the event record and the
    // callback that delivers it.
    a.Reg<ActionArgument>().Reg<ActionRecord>().Reg<PointerEventRecord>().Reg<PointerEventCallback>().Reg<CallbackHolder>();
    // The behaviours from ButtonHelpers, which look up a CallbackHolder on their own object or on
    // its parent.
    a.Reg<ButtonClipPlayer>().Reg<CallbackSoundHook>().Reg<SwipeActivator>().Reg<AnimationRelay>().Reg<UnlockRevealMarker>();
    // Focus, level selection and offer classes, whose headers come from other folders but which
    // are registered together with the button.
    a.Reg<FocusController>().Reg<NewItemHighlighter>().Reg<EntrySelector>().Reg<LockedEntryButton>().Reg<CountGatedButton>().Reg<EntryButton>().Reg<OfferBadge>();
}
