/*
 * Ties nine script classes around the counters to the script runtime. The definitions give each
 * C++ type its runtime identity, and the function adds the same nine types to an assembly builder.
 * The two lists are kept in step by hand.
 */
#include "Scripts/Game/counters/CounterScripts.h"
#include "Scripts/Engine/math/AnimationCurve.h"
#include "Scripts/Engine/modules/AudioModule.h"
#include "Scripts/Engine/modules/ParticleSystemModule.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/Transform.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Game/counters/FlyToCounter.h"
#include "Scripts/Game/counters/FlyToCounterSpawner.h"
#include "Scripts/Game/counters/SavedValueLabelB.h"
#include "Scripts/Game/counters/TrayCounterLabel.h"
#include "Scripts/Game/counters/ValueLabel.h"
#include "Scripts/Game/screens/SlotPanel.h"

// Each definition names the C++ type, then the assembly, namespace and class name as strings. The
// strings do not follow the C++ type: renaming a class in code leaves its runtime name as written
// here until the string is changed too.
DO2RUR_DEFINE(Cobblecart::FlyToCounterListener, "Cobblecart.dll", "Cobblecart", "FlyToCounterListener")
DO2RUR_DEFINE(Cobblecart::FlyingItem, "Cobblecart.dll", "Cobblecart", "FlyingItem")
DO2RUR_DEFINE(Cobblecart::FlyToCounter, "Cobblecart.dll", "Cobblecart", "FlyToCounter")
DO2RUR_DEFINE(Cobblecart::FlyToCounterSpawner, "Cobblecart.dll", "Cobblecart", "FlyToCounterSpawner")
DO2RUR_DEFINE(Cobblecart::ValueLabel, "Cobblecart.dll", "Cobblecart", "ValueLabel")
DO2RUR_DEFINE(Cobblecart::SavedValueLabelA, "Cobblecart.dll", "Cobblecart", "SavedValueLabelA")
DO2RUR_DEFINE(Cobblecart::SavedValueLabelB, "Cobblecart.dll", "Cobblecart", "SavedValueLabelB")
DO2RUR_DEFINE(Cobblecart::IconHolder, "Cobblecart.dll", "Cobblecart", "IconHolder")
// The results screen has a counter label of its own in the game's namespace.
DO2RUR_DEFINE(Cobblecart::Tray::CounterLabel, "Cobblecart.dll", "Cobblecart.Tray", "CounterLabel")

void RegisterCounterClasses(plat::do2rur::AssemblyBuilder& a)
{
    using namespace Cobblecart;
    // The calls chain on one builder, so a new class is one more link here plus its definition
    // above.
    a.Reg<FlyToCounterListener>().Reg<FlyingItem>().Reg<FlyToCounter>().Reg<FlyToCounterSpawner>().Reg<ValueLabel>().Reg<SavedValueLabelA>().Reg<SavedValueLabelB>().Reg<IconHolder>().Reg<Tray::CounterLabel>();
}
