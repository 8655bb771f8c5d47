/*
 * Describes a group of game classes to the script runtime and enters them in the game assembly. It
 * works in two steps: each DO2RUR_DEFINE ties a C++ class to its assembly, namespace and managed
 * name, with its traits, and RegisterUtilityTypeClasses then passes the same classes to the
 * assembly builder. The classes themselves are declared in the included headers, so a change to
 * their fields or methods is made there, while a change of managed name, interface or trait is
 * made here.
 */
#include "Scripts/Game/common/UtilityTypeScripts.h"

#include "Scripts/Engine/rendering/Material.h"
#include "Scripts/Engine/modules/PhysicsModule.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Game/common/ObjectEvent.h"
#include "Scripts/Game/common/TypedObjectCall.h"
#include "Scripts/Game/common/UtilityTypes.h"
#include "Scripts/Game/services/WalletVouchers.h"
#include "Scripts/Game/effects/SnapshotFlash.h"
#include "Scripts/Game/effects/CurveEffect.h"
#include "Scripts/Game/scene/SmallSceneBehaviours.h"
#include "Scripts/Game/results/UnlockHintPopup.h"
#include "Scripts/Game/parts/SwitchPart.h"
#include "Scripts/Game/dialogs/CountDialog.h"
#include "Scripts/Game/text/LanguageVariantSwap.h"

// The last string is the managed name and need not equal the C++ one: ObjectEventBase is known as
// ObjectEvent. The three serializable classes are the parts of a typed call that are stored as
// data; TypedCallRecord is not marked, since Invoke makes the record at run time. WalletVouchers
// is finalizable because it can own a native list, which the collector does not free by itself.
// Its enumerator holds only managed references and two integers, so it has no finalizer.
DO2RUR_DEFINE(Cobblecart::ObjectEventBase, "Cobblecart.dll", "Cobblecart", "ObjectEvent")
DO2RUR_DEFINE(Cobblecart::RecordEntry, "Cobblecart.dll", "Cobblecart", "RecordEntry")
DO2RUR_DEFINE(Cobblecart::RecordList, "Cobblecart.dll", "Cobblecart", "RecordList")
DO2RUR_DEFINE(Cobblecart::TypedCallRecord, "Cobblecart.dll", "Cobblecart", "TypedCallRecord")
DO2RUR_DEFINE(Cobblecart::TypeNameReference, "Cobblecart.dll", "Cobblecart", "TypeNameReference", .serializable())
DO2RUR_DEFINE(Cobblecart::CallArgument, "Cobblecart.dll", "Cobblecart", "CallArgument", .serializable())
DO2RUR_DEFINE(Cobblecart::TypedObjectCall, "Cobblecart.dll", "Cobblecart", "TypedObjectCall", .serializable())
DO2RUR_DEFINE(Cobblecart::GridAlignedObject, "Cobblecart.dll", "Cobblecart", "GridAlignedObject")
DO2RUR_DEFINE(Cobblecart::LevelCompletedTrigger, "Cobblecart.dll", "Cobblecart", "LevelCompletedTrigger")
DO2RUR_DEFINE(Cobblecart::GizmoMarker, "Cobblecart.dll", "Cobblecart", "GizmoMarker")
DO2RUR_DEFINE(Cobblecart::LevelPrefabSpawner, "Cobblecart.dll", "Cobblecart", "LevelPrefabSpawner")
DO2RUR_DEFINE(Cobblecart::ReferenceHolder, "Cobblecart.dll", "Cobblecart", "ReferenceHolder")
DO2RUR_DEFINE(Cobblecart::ParentPlaneKeeper, "Cobblecart.dll", "Cobblecart", "ParentPlaneKeeper")
DO2RUR_DEFINE(Cobblecart::CurveEffectTrigger, "Cobblecart.dll", "Cobblecart", "CurveEffectTrigger")
DO2RUR_DEFINE(Cobblecart::SortableEntry, "Cobblecart.dll", "Cobblecart", "SortableEntry")
DO2RUR_DEFINE(Cobblecart::UnlockHintPopup, "Cobblecart.dll", "Cobblecart", "UnlockHintPopup")
DO2RUR_DEFINE(Cobblecart::LanguageVariantSwap, "Cobblecart.dll", "Cobblecart", "LanguageVariantSwap")
DO2RUR_DEFINE(Cobblecart::GizmoArrow, "Cobblecart.dll", "Cobblecart", "GizmoArrow")
DO2RUR_DEFINE(Cobblecart::SwitchPart, "Cobblecart.dll", "Cobblecart", "SwitchPart")
DO2RUR_DEFINE(Cobblecart::CountDialog, "Cobblecart.dll", "Cobblecart", "CountDialog")
DO2RUR_DEFINE(Cobblecart::SnapshotFlash, "Cobblecart.dll", "Cobblecart", "SnapshotFlash")
DO2RUR_DEFINE(Cobblecart::PaymentVoucher, "Cobblecart.dll", "Cobblecart", "PaymentVoucher")
DO2RUR_DEFINE(Cobblecart::WalletVouchers, "Cobblecart.dll", "Cobblecart", "WalletVouchers",
    .implements<System::Collections::IEnumerable>().implements<System::IDisposable>().finalizable())
DO2RUR_DEFINE(Cobblecart::VoucherListEnumerator, "Cobblecart.dll", "Cobblecart", "VoucherListEnumerator",
    .implements<System::Collections::IEnumerator>().implements<System::IDisposable>())

void RegisterUtilityTypeClasses(plat::do2rur::AssemblyBuilder& a)
{
    using namespace Cobblecart;
    // The definitions above and the registrations here name the same classes, so a class added to
    // or removed from one list belongs in the other too.
    a.Reg<ObjectEventBase>().Reg<RecordEntry>().Reg<RecordList>().Reg<GizmoArrow>().Reg<SwitchPart>().Reg<CountDialog>();
    a.Reg<GridAlignedObject>().Reg<LevelCompletedTrigger>().Reg<GizmoMarker>().Reg<LevelPrefabSpawner>().Reg<ReferenceHolder>().Reg<ParentPlaneKeeper>().Reg<CurveEffectTrigger>().Reg<SortableEntry>().Reg<LanguageVariantSwap>();
    a.Reg<UnlockHintPopup>();
    // WalletVouchers creates the other two voucher classes itself: GetItem makes a PaymentVoucher
    // and GetVoucherEnumerator a VoucherListEnumerator.
    a.Reg<SnapshotFlash>().Reg<PaymentVoucher>().Reg<WalletVouchers>().Reg<VoucherListEnumerator>();
    a.Reg<TypedCallRecord>().Reg<TypeNameReference>().Reg<CallArgument>().Reg<TypedObjectCall>();
}
