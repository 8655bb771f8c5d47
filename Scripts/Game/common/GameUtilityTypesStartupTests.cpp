// The switch part, the count dialog, the typed call and the small utility types on the player
// and the default data set, in a level. Runs in a process of its own (the engine starts once).
#include "Content/Manifest/engine/Bundles.h"
#include "Scripts/Game/flow/LevelCatalog.h"
#include "Content/Manifest/levels/CarrierCreature.h"
#include "Content/Manifest/menus/Menus.h"
#include "Content/Manifest/services/Progress.h"
#include "Content/Manifest/menus/Screens.h"
#include "Content/Manifest/parts/UtilityTypes.h"
#include "Platform/GameKit/Achievement.h"
#include "Platform/GameKit/GameCenterFake.h"
#include "Platform/ScriptRuntime/Api.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/ManagedException.h"
#include "Platform/ScriptRuntime/SystemExceptions.h"
#include "Scripts/Engine/math/Mathf.h"
#include "Scripts/Engine/rendering/Mesh.h"
#include "Scripts/Engine/SceneManager.h"
#include "Scripts/Engine/SendMouseEvents.h"
#include "Scripts/Engine/modules/TextRenderingModule.h"
#include "Scripts/Engine/rendering/Texture.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/ScriptText.h"
#include "Scripts/Game/testing/MachineTesting.h"
#include "Scripts/Game/common/GenericSingleton.h"
#include "Scripts/Game/common/ScriptHelpers.h"
#include "Scripts/Game/common/TypedObjectCall.h"
#include "Scripts/Game/common/UtilityTypes.h"
#include "Scripts/Game/services/WalletVouchers.h"
#include "Scripts/Game/achievements/AchievementReporter.h"
#include "Scripts/Game/content/AssetBundleCache.h"
#include "Scripts/Game/content/AssetRef.h"
#include "Scripts/Game/progress/GameProgress.h"
#include "Scripts/Game/flow/LevelFlowManager.h"
#include "Scripts/Game/scene/SmallSceneBehaviours.h"
#include "Scripts/Game/results/UnlockHintPopup.h"
#include "Scripts/Game/content/GameConfig.h"
#include "Scripts/Game/ui/GuiManager.h"
#include "Scripts/Game/level/LevelManager.h"
#include "Scripts/Game/parts/SwitchPart.h"
#include "Scripts/Game/dialogs/CountDialog.h"
#include "Scripts/Game/levelselect/LevelSelectScreen.h"
#include "Scripts/Game/text/LanguageVariantSwap.h"
#include "Scripts/Game/text/Localization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace game_utility_types_startup_tests
{
namespace
{
// A record the tests' typed calls make: a kind, an amount, a flag and a label.
class SignalRecord : public Cobblecart::TypedCallRecord
{
    DO2RUR_CLASS(SignalRecord, Cobblecart::TypedCallRecord)
public:
    DO2RUR_FIELD(Public, std::int32_t, kind)
    DO2RUR_FIELD(Public, std::int32_t, amount)
    DO2RUR_FIELD(Public, bool, loud)
    DO2RUR_FIELD(Public, System::String*, label)
    DO2RUR_END
};
}
// The same assembly name as in the registrar below, which BootSuite receives when the suite
// starts.
DO2RUR_DEFINE(SignalRecord, "CobblecartTests.dll", "", "SignalRecord")

namespace
{
DO2RUR_ASSEMBLY(RegisterUtilityTestScripts, "CobblecartTests.dll")
{
    a.Reg<SignalRecord>();
}

using Cobblecart::CallArgument;
using Cobblecart::CallParameterKind;
using Cobblecart::CallParameterType;
using Cobblecart::TypedCallTypes;
using Cobblecart::TypedObjectCall;
using ZizavEngine::GameObject;
using ZizavEngine::Vector3;

// Parameters hold the addresses of these constants and the tests compare them, so they live at
// namespace scope. An enumeration value is the position of its name: Quiet is 0, Loud 1 and Urgent
// 2.
const CallParameterType kKindType {"SignalKind", CallParameterKind::kEnum, {"Quiet", "Loud", "Urgent"}};
const CallParameterType kIntType {"Int32", CallParameterKind::kInt, {}};
const CallParameterType kBoolType {"Boolean", CallParameterKind::kBool, {}};
const CallParameterType kStringType {"String", CallParameterKind::kString, {}};

// Takes as many values as were given, in the constructor's order; the rest stay zero.
Cobblecart::TypedCallRecord* MakeSignal(plat::do2rur::Array<System::Object*>* values)
{
    auto* record = plat::do2rur::New<SignalRecord>();
    // Reads a boxed 32-bit integer. The kind is read this way too, so an enumeration argument must
    // arrive here as its number and not as its name.
    const auto unboxInt = [&](std::int32_t i) { return *static_cast<std::int32_t*>(do2rur_object_unbox((*values)[i])); };
    // A null array counts as no values and gives a record of zeros.
    const std::int32_t count = values != nullptr ? values->Length() : 0;
    if (count > 0)
        record->kind = unboxInt(0);
    if (count > 1)
        record->amount = unboxInt(1);
    if (count > 2)
        record->loud = *static_cast<bool*>(do2rur_object_unbox((*values)[2]));
    if (count > 3)
        record->label = plat::do2rur::As<System::String>((*values)[3]);
    return record;
}

// Registering the same name again replaces the parameter list, which is how the tests act out a
// constructor that changed. The registration outlasts a test, so each test that needs one makes
// its own first.
void RegisterSignal(std::vector<TypedCallTypes::Parameter> constructor)
{
    TypedCallTypes::Register<SignalRecord>(TypedCallTypes::Qualified("SignalRecord"), std::move(constructor), &MakeSignal);
}

// Keeps the addresses of the records and not copies, so that a test can tell whether two sends
// carried the same object. The list is shared, so tests empty it before and after use.
std::vector<SignalRecord*> s_Signals;
void OnSignal(System::Object*, const SignalRecord& record)
{
    s_Signals.push_back(const_cast<SignalRecord*>(&record));
}

class GameUtilityTypesStartup : public MachineTesting::MachineStartup
{
protected:
    static void SetUpTestSuite() { BootSuite(&RegisterUtilityTestScripts); }
};

// A switch on the level, off at first, with its two looks.
struct SwitchRig
{
    Cobblecart::SwitchPart* part = nullptr;
    GameObject* on = nullptr;
    GameObject* off = nullptr;
};

// Builds the object with both looks as children. startOn is the state the switch has when it
// wakes, before any tap.
SwitchRig MakeSwitch(bool startOn)
{
    SwitchRig rig;
    auto* object = plat::do2rur::New<GameObject>(System::String::New("TestSwitch"));
    rig.on = plat::do2rur::New<GameObject>(System::String::New("OnLook"));
    rig.on->get_transform()->SetParent(object->get_transform());
    rig.off = plat::do2rur::New<GameObject>(System::String::New("OffLook"));
    rig.off->get_transform()->SetParent(object->get_transform());
    // The object is inactive while the part is added and its fields are filled, so the part wakes
    // at SetActive(true) below with its looks and its state already in place.
    object->SetActive(false);
    rig.part = Cobblecart::AddComponentTo<Cobblecart::SwitchPart>(object);
    rig.part->onObject = rig.on;
    rig.part->offObject = rig.off;
    rig.part->isOn = startOn;
    object->SetActive(true);
    return rig;
}

// Counts the reports for this achievement since the last Reset of the fake; reports for other
// achievements do not disturb the number.
int SwitchReports()
{
    int reports = 0;
    for (const plat::gamekit::Achievement& achievement : plat::gamekit::GameCenterFake::Reported())
        if (achievement.identifier == Manifest::SwitchPart::kAchievement)
            ++reports;
    return reports;
}

// Taps the switch while building, then twice in the run, then makes a second switch. The report
// count stays at 1 throughout, because achievementDone is set by the first flip and is already set
// on the later switch.
TEST_F(GameUtilityTypesStartup, ASwitchFlipsItsLooksOnlyInTheRunAndReportsItsAchievementOnce)
{
    ASSERT_NE(nullptr, Build({}));
    auto* reporter = Cobblecart::GenericSingleton<Cobblecart::AchievementReporter>::GetInstance();
    ASSERT_NE(nullptr, reporter);
    // Clears what starting the level or an earlier test may have reported, so the counts below
    // begin at zero.
    plat::gamekit::GameCenterFake::Reset();
    SwitchRig rig;
    ASSERT_TRUE(s_Harness->Step([&] { rig = MakeSwitch(false); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    // Checks the three signs of the state together: one look is active, the other is not, and the
    // power agrees with the visible look.
    const auto looks = [&](bool on) {
        EXPECT_EQ(on, rig.on->get_activeSelf());
        EXPECT_EQ(!on, rig.off->get_activeSelf());
        EXPECT_EQ(on, rig.part->IsPowerEnabled());
    };
    ASSERT_TRUE(s_Harness->Step([&] {
        // Awake showed the off look; a tap while building does nothing.
        looks(false);
        EXPECT_FALSE(rig.part->achievementDone);
        EXPECT_TRUE(rig.part->IsSwitchable());
        rig.part->Activate();
        looks(false);
    }));
    ASSERT_TRUE(Run());
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        rig.part->Activate();
        looks(true);
        EXPECT_TRUE(rig.part->achievementDone);
        // Progress is a percentage, so 100.0 is a completed achievement. The second switch finds
        // it in the same reporter.
        EXPECT_EQ(100.0, reporter->GetProgress(System::String::New(Manifest::SwitchPart::kAchievement)));
        rig.part->Activate();
        looks(false);
    }));
    // Lets the fake finish its outstanding completions before the reports are counted.
    plat::gamekit::GameCenterFake::WaitForCompletions();
    EXPECT_EQ(1, SwitchReports());

    // A switch made after the achievement is complete knows it from the reporter.
    SwitchRig later;
    // This one starts on, so its looks are checked the other way round from the first switch.
    ASSERT_TRUE(s_Harness->Step([&] { later = MakeSwitch(true); }));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_TRUE(later.on->get_activeSelf());
        EXPECT_FALSE(later.off->get_activeSelf());
        EXPECT_TRUE(later.part->achievementDone);
        // Toggle flips the switch directly instead of going through a tap. The count below shows
        // that this path does not report a second time either.
        later.part->Toggle();
    }));
    plat::gamekit::GameCenterFake::WaitForCompletions();
    EXPECT_EQ(1, SwitchReports());
    // The fake is shared by the tests of this process, so nothing is left in it for the next one.
    plat::gamekit::GameCenterFake::Reset();
    ASSERT_TRUE(s_Harness->Step([&] {
        ZizavEngine::Object::Destroy(rig.part->get_gameObject());
        ZizavEngine::Object::Destroy(later.part->get_gameObject());
    }));
}

ZizavEngine::TextMesh* AddText(GameObject* parent, const char* name)
{
    auto* object = plat::do2rur::New<GameObject>(System::String::New(name));
    object->get_transform()->SetParent(parent->get_transform());
    return Cobblecart::AddComponentTo<ZizavEngine::TextMesh>(object);
}

// A missing mesh reads as empty text, so an expectation fails with a readable difference instead
// of a crash.
std::string TextOf(ZizavEngine::TextMesh* mesh)
{
    return mesh != nullptr ? Utf8(mesh->get_text()) : std::string();
}

// Each case fills three texts with the number 7 and opens the dialog. In the count text {0}
// becomes the number and {1} the platform's name, in whatever order they stand: "{1}: {0}" on
// platform 4 gives "Television: 7".
TEST_F(GameUtilityTypesStartup, TheCountDialogWritesItsTextsWhenItOpensWithTheNumberAndThePlatformsName)
{
    namespace D = Manifest::PlatformCountDialog;
    ASSERT_NE(nullptr, Build({}));
    const struct
    {
        int platformIndex;
        const char* countText;
        const char* shown;
    } cases[] = {
        {1, "Built {0} on {1}", "Built 7 on Phone"},
        {4, "{1}: {0}", "Television: 7"},
        // Any other index names the last platform text.
        {0, "Built {0} on {1}", "Built 7 on Device"},
        {5, "Built {0} on {1}", "Built 7 on Device"},
        // Both placeholders are needed.
        {1, "Built {0}", "Built {0}"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "platform " << c.platformIndex << ", " << c.countText);
        Cobblecart::CountDialog* dialog = nullptr;
        ZizavEngine::TextMesh* title = nullptr;
        ZizavEngine::TextMesh* count = nullptr;
        ZizavEngine::TextMesh* other = nullptr;
        ASSERT_TRUE(s_Harness->Step([&] {
            auto* object = plat::do2rur::New<GameObject>(System::String::New("TestCountDialog"));
            dialog = Cobblecart::AddComponentTo<Cobblecart::CountDialog>(object);
            object->SetActive(false);
            // Both widths are larger than the longest expected text, "Built 7 on Device" with its
            // 17 characters, so the line width has no part in what the cases compare.
            dialog->lineWidth = 40;
            dialog->asianLineWidth = 20;
            title = AddText(object, "Title");
            // The object's name marks this mesh as the count text. The mesh named Other has both
            // placeholders as well and must keep them as they are.
            count = AddText(object, D::kCountObject);
            // Placeholders count only in the count text.
            other = AddText(object, "Other");
            const std::pair<ZizavEngine::TextMesh*, const char*> entries[] = {{title, "Well built"}, {count, c.countText}, {other, "{0} {1}"}};
            dialog->texts = plat::do2rur::NewArray<Cobblecart::TextKeyPair*>(3);
            for (int i = 0; i < 3; ++i)
            {
                auto* pair = plat::do2rur::New<Cobblecart::TextKeyPair>();
                pair->textMesh = entries[i].first;
                pair->text = System::String::New(entries[i].second);
                (*dialog->texts)[i] = pair;
            }
            dialog->Setup(7, c.platformIndex);
            // Setup writes nothing to the meshes; the texts appear with Open. A dialog opened
            // without this call would have no number of its own to show.
            EXPECT_EQ("", TextOf(count));
            dialog->Open();
            EXPECT_TRUE(dialog->get_IsOpen());
            EXPECT_EQ("Well built", TextOf(title));
            EXPECT_EQ(c.shown, TextOf(count));
            EXPECT_EQ("{0} {1}", TextOf(other));
        }));
        ASSERT_TRUE(s_Harness->Step([&] { ZizavEngine::Object::Destroy(dialog->get_gameObject()); }));
        // Destroy takes effect at the end of a frame, so one frame passes before the next case
        // builds a dialog with the same object names.
        ASSERT_TRUE(s_Harness->Frames(1));
    }
}

// An unknown type name is accepted here and shows up later as IsValid() being false, which the
// test below uses with NoSuchRecord.
TypedObjectCall* NewCall(const char* typeName)
{
    auto* call = plat::do2rur::New<TypedObjectCall>();
    call->SetType(System::String::New(typeName), nullptr);
    return call;
}

// Follows a call from its type name to the listener: SetType finds the registered type,
// RefreshArguments makes one entry per parameter, the entries are edited, and Invoke turns them
// into boxed values for MakeSignal and sends the record.
TEST_F(GameUtilityTypesStartup, ATypedCallMakesItsRecordFromTheEditedValuesAndSendsItOnItsChannel)
{
    ASSERT_NE(nullptr, Build({}));
    s_Signals.clear();
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::TypedEvent<SignalRecord>::AddListener(nullptr, &OnSignal);
        RegisterSignal({{&kKindType, "kind"}, {&kIntType, "amount"}, {&kBoolType, "loud"}, {&kStringType, "label"}});

        // No type, or a name of none, is no call.
        auto* none = plat::do2rur::New<TypedObjectCall>();
        EXPECT_EQ(Manifest::TypedCalls::kNoType, Utf8(none->get_TypeName()));
        for (TypedObjectCall* call : {none, NewCall("NoSuchRecord")})
        {
            EXPECT_FALSE(call->IsValid());
            // An invalid call gives an empty list and not null, so an editor can loop over the
            // result without a check.
            EXPECT_EQ(0, call->RefreshArguments()->Count());
            call->Invoke();
            EXPECT_EQ(nullptr, call->get_Record());
        }
        EXPECT_TRUE(s_Signals.empty());

        // The game's module qualification is optional.
        EXPECT_TRUE(NewCall("Cobblecart.SignalRecord")->IsValid());
        TypedObjectCall* call = NewCall("SignalRecord");
        ASSERT_TRUE(call->IsValid());
        // Returns the call's own list, as the pointer comparison below shows, so editing these
        // entries edits the call.
        auto* arguments = call->RefreshArguments();
        ASSERT_EQ(4, arguments->Count());
        ASSERT_EQ(arguments, call->arguments);
        const char* names[] = {"kind", "amount", "loud", "label"};
        const char* types[] = {"SignalKind", "Int32", "Boolean", "String"};
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ(names[i], Utf8((*arguments)[i]->name));
            EXPECT_EQ(types[i], Utf8((*arguments)[i]->typeName));
            // Texts start as empty strings for every type, including those whose value is kept in
            // intValue or boolValue.
            EXPECT_EQ("", Utf8((*arguments)[i]->stringValue));
        }
        (*arguments)[0]->stringValue = System::String::New("Urgent");
        (*arguments)[1]->intValue = 12;
        (*arguments)[2]->boolValue = true;
        (*arguments)[3]->stringValue = System::String::New("gate");
        call->Invoke();
        ASSERT_EQ(1u, s_Signals.size());
        // "Urgent" is the third name of kKindType, so the record carries position 2.
        EXPECT_EQ(2, s_Signals[0]->kind);
        EXPECT_EQ(12, s_Signals[0]->amount);
        EXPECT_TRUE(s_Signals[0]->loud);
        EXPECT_EQ("gate", Utf8(s_Signals[0]->label));
        // The record is made once and sent again on each call.
        call->Invoke();
        ASSERT_EQ(2u, s_Signals.size());
        EXPECT_EQ(s_Signals[0], s_Signals[1]);

        // An enumeration text that names no value makes no record and sends nothing.
        TypedObjectCall* unknown = NewCall("SignalRecord");
        unknown->RefreshArguments();
        (*unknown->arguments)[0]->stringValue = System::String::New("Shouting");
        unknown->Invoke();
        // A failed conversion leaves no record behind, and the listener's count stays at the two
        // sends from before.
        EXPECT_EQ(nullptr, unknown->get_Record());
        EXPECT_EQ(2u, s_Signals.size());

        // Values read from the data carry no parameter types: the call finds them itself.
        TypedObjectCall* stored = NewCall("SignalRecord");
        // These entries are made by hand, without RefreshArguments, and so have no name and no
        // type. Invoke pairs them with the parameters by position: "Loud" gives 1, the next entry
        // 3, and the two untouched ones give false and empty text.
        stored->arguments = plat::do2rur::New<System::Collections::Generic::List<CallArgument*>>();
        for (int i = 0; i < 4; ++i)
            stored->arguments->Add(plat::do2rur::New<CallArgument>());
        (*stored->arguments)[0]->stringValue = System::String::New("Loud");
        (*stored->arguments)[1]->intValue = 3;
        stored->Invoke();
        ASSERT_EQ(3u, s_Signals.size());
        EXPECT_EQ(1, s_Signals[2]->kind);
        EXPECT_EQ(3, s_Signals[2]->amount);
        EXPECT_FALSE(s_Signals[2]->loud);
        EXPECT_EQ("", Utf8(s_Signals[2]->label));
        // The channel is static and outlasts the test. A listener left on it would record each
        // signal of the next test twice.
        Cobblecart::TypedEvent<SignalRecord>::RemoveListener(nullptr, &OnSignal);
    }));
    s_Signals.clear();
}

// Registers three constructors in turn under one name, with two, three and one parameters, and
// refreshes the same call after each. Entries belong to positions and not to names, and a refresh
// never shortens the list.
TEST_F(GameUtilityTypesStartup, ARefreshAfterTheConstructorChangedKeepsTheEditedValuesInPlace)
{
    ASSERT_NE(nullptr, Build({}));
    s_Signals.clear();
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::TypedEvent<SignalRecord>::AddListener(nullptr, &OnSignal);
        RegisterSignal({{&kKindType, "kind"}, {&kIntType, "amount"}});
        TypedObjectCall* call = NewCall("SignalRecord");
        call->RefreshArguments();
        ASSERT_EQ(2, call->arguments->Count());
        // Kept so that the check after the refresh can show that the same entry object is still
        // there and not a copy with equal values.
        CallArgument* kind = (*call->arguments)[0];
        kind->stringValue = System::String::New("Loud");
        (*call->arguments)[1]->intValue = 9;

        // The type gains a parameter: the stored entries keep their values, a new one is added.
        RegisterSignal({{&kKindType, "kind"}, {&kIntType, "count"}, {&kBoolType, "loud"}});
        EXPECT_EQ(3, call->RefreshArguments()->Count());
        ASSERT_EQ(3, call->arguments->Count());
        EXPECT_EQ(kind, (*call->arguments)[0]);
        EXPECT_EQ("Loud", Utf8((*call->arguments)[0]->stringValue));
        EXPECT_EQ(9, (*call->arguments)[1]->intValue);
        // The second parameter was renamed from amount to count. The entry takes the new name and
        // keeps its 9, because it is matched by position.
        EXPECT_EQ("count", Utf8((*call->arguments)[1]->name));
        EXPECT_EQ("loud", Utf8((*call->arguments)[2]->name));
        EXPECT_FALSE((*call->arguments)[2]->boolValue);
        // The type pointer is set by the refresh and is the registered constant itself, so it can
        // be compared by address.
        EXPECT_EQ(&kBoolType, (*call->arguments)[2]->get_ParameterType());

        // It loses two: the entries past its count stay, without a type, and are not passed.
        RegisterSignal({{&kKindType, "kind"}});
        call->RefreshArguments();
        // Values past the constructor's count are kept in case the parameters come back; losing
        // their type is what marks them as unused.
        ASSERT_EQ(3, call->arguments->Count());
        EXPECT_EQ(&kKindType, (*call->arguments)[0]->get_ParameterType());
        EXPECT_EQ(nullptr, (*call->arguments)[1]->get_ParameterType());
        EXPECT_EQ(nullptr, (*call->arguments)[2]->get_ParameterType());
        EXPECT_EQ(9, (*call->arguments)[1]->intValue);
        call->Invoke();
        ASSERT_EQ(1u, s_Signals.size());
        EXPECT_EQ(1, s_Signals[0]->kind);
        // The second entry still holds 9, but one parameter means one value. MakeSignal gets an
        // array of length 1, and the amount stays 0.
        EXPECT_EQ(0, s_Signals[0]->amount);
        Cobblecart::TypedEvent<SignalRecord>::RemoveListener(nullptr, &OnSignal);
    }));
    s_Signals.clear();
}

// Two small types without shared state: a list that keeps triples in the order they were added,
// and an arrow worked out as line segments, each with a start and an end.
TEST_F(GameUtilityTypesStartup, ARecordListKeepsItsEntriesInOrderAndTheArrowGizmoHasAShaftAndTwoHeadStrokes)
{
    ASSERT_NE(nullptr, Build({}));
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* list = plat::do2rur::New<Cobblecart::RecordList>();
        ASSERT_NE(nullptr, list->get_Records());
        EXPECT_EQ(0, list->get_Records()->Count());
        System::String* second = System::String::New("second");
        list->Add(1, second, 3);
        // A null text is accepted and takes up an entry like any other.
        list->Add(4, nullptr, 6);
        ASSERT_EQ(2, list->get_Records()->Count());
        EXPECT_EQ(1, (*list->get_Records())[0]->first);
        // Compared by address: the entry keeps the string object it was given.
        EXPECT_EQ(second, (*list->get_Records())[0]->second);
        EXPECT_EQ(3, (*list->get_Records())[0]->third);
        EXPECT_EQ(4, (*list->get_Records())[1]->first);
        EXPECT_EQ(6, (*list->get_Records())[1]->third);

        Vector3 strokes[3][2];
        // A zero direction has no heading to turn the head strokes from, so there are no strokes
        // and the return value is 0.
        EXPECT_EQ(0, Cobblecart::GizmoArrow::Strokes(Vector3 {1, 2, 3}, Vector3 {0, 0, 0}, 0.5f, strokes));
        // The return value is the number of strokes written, so the array needs room for three. It
        // is asserted because the loop below reads all of them.
        ASSERT_EQ(3, Cobblecart::GizmoArrow::Strokes(Vector3 {1, 2, 0}, Vector3 {2, 0, 0}, 0.5f, strokes));
        // 210 degrees is straight back along the shaft plus 30. A head stroke is the shaft's
        // length times 0.5, here 2 * 0.5 = 1, so from the tip (3, 2) the strokes end near (2.134,
        // 1.5) and (2.134, 2.5).
        const float c = std::cos(210.0f * 3.14159265f / 180.0f), s = std::sin(210.0f * 3.14159265f / 180.0f);
        const Vector3 expected[3][2] = {
            {{1, 2, 0}, {3, 2, 0}},
            {{3, 2, 0}, {3 + 2 * c * 0.5f, 2 + 2 * s * 0.5f, 0}},
            {{3, 2, 0}, {3 + 2 * c * 0.5f, 2 - 2 * s * 0.5f, 0}},
        };
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 2; ++j)
            {
                SCOPED_TRACE(testing::Message() << "stroke " << i << " end " << j);
                EXPECT_NEAR(expected[i][j].x, strokes[i][j].x, 1e-5f);
                EXPECT_NEAR(expected[i][j].y, strokes[i][j].y, 1e-5f);
                EXPECT_NEAR(expected[i][j].z, strokes[i][j].z, 1e-5f);
            }
        // Drawing in the player raises nothing.
        Cobblecart::GizmoArrow::Draw(Vector3 {1, 2, 0}, Vector3 {2, 0, 0}, 0.5f);
    }));
}

// Compares two ways to an asset. AssetRef loads its source when needed, while
// AssetBundleCache::LoadAsset looks only in sources already loaded. Both must give the same
// object, and both give null when the path holds another type.
TEST_F(GameUtilityTypesStartup, TypedLoadsGiveTheAssetOfTheirTypeAndTheCachesLoadNeedsALoadedSource)
{
    namespace Bundles = Manifest::Bundles;
    using Cobblecart::AssetBundleCache;
    using Cobblecart::AssetRef;
    using ZizavEngine::Mesh;
    ASSERT_NE(nullptr, Build({}));
    ASSERT_TRUE(s_Harness->Step([&] {
        System::String* parts = System::String::New(Bundles::kPartsName);
        System::String* prefabPath = System::String::New(Bundles::kWheelPrefabPath);
        System::String* meshPath = System::String::New(Bundles::kWheelMeshPath);
        const auto ref = [](const char* source, const char* path) { return plat::do2rur::New<AssetRef>(System::String::New(source), System::String::New(path)); };
        // An earlier test or the level itself may have loaded this source. Without the unload the
        // next check would find the prefab and fail.
        AssetBundleCache::Unload(parts, true);
        // The cache loads nothing itself.
        EXPECT_EQ(nullptr, AssetBundleCache::LoadAsset<GameObject>(parts, prefabPath));
        EXPECT_FALSE(AssetBundleCache::IsLoaded(parts));
        // A reference loads its source on first use.
        Mesh* mesh = ref(Bundles::kPartsName, Bundles::kWheelMeshPath)->Load<Mesh>();
        ASSERT_TRUE(Cobblecart::IsAlive(mesh));
        EXPECT_TRUE(AssetBundleCache::IsLoaded(parts));
        // The reference left its source in the cache, so the direct load now succeeds and returns
        // the identical mesh.
        EXPECT_EQ(mesh, AssetBundleCache::LoadAsset<Mesh>(parts, meshPath));
        GameObject* wheel = AssetBundleCache::LoadAsset<GameObject>(parts, prefabPath);
        ASSERT_TRUE(Cobblecart::IsAlive(wheel));
        EXPECT_EQ(std::string(Bundles::kWheel), Utf8(wheel->get_name()));
        EXPECT_EQ(wheel, ref(Bundles::kPartsName, Bundles::kWheelPrefabPath)->LoadGameObject());
        // Asked for another type, the same path names nothing.
        EXPECT_EQ(nullptr, ref(Bundles::kPartsName, Bundles::kWheelPrefabPath)->Load<Mesh>());
        // The path exists, as the wheel above shows; the null comes from the requested type alone.
        EXPECT_EQ(nullptr, AssetBundleCache::LoadAsset<Mesh>(parts, prefabPath));
        // An empty asset name, and a name of no source.
        EXPECT_EQ(nullptr, AssetBundleCache::LoadAsset<GameObject>(parts, System::String::New("")));
        // A null asset name, a null source and an unknown source are all answered with null and
        // raise nothing.
        EXPECT_EQ(nullptr, AssetBundleCache::LoadAsset<GameObject>(parts, nullptr));
        EXPECT_EQ(nullptr, AssetBundleCache::LoadAsset<GameObject>(System::String::New("missing"), prefabPath));
        EXPECT_EQ(nullptr, AssetBundleCache::LoadAsset<GameObject>(nullptr, prefabPath));
        EXPECT_EQ(nullptr, ref(Bundles::kPartsName, "")->Load<Mesh>());
        // Without a source the path is a resource path.
        GameObject* creature = ref("", Manifest::CarrierCreature::kResource)->Load<GameObject>();
        EXPECT_TRUE(Cobblecart::IsAlive(creature));
        EXPECT_EQ(nullptr, ref("", Manifest::CarrierCreature::kResource)->Load<Mesh>());
        EXPECT_EQ(nullptr, ref("", "Creatures/NoSuchThing")->Load<GameObject>());
        // Leaves the source unloaded, the state this test set up at its start, and drops what the
        // references above brought in.
        AssetBundleCache::Unload(parts, true);
    }));
}

// Holds copies of the events, unlike s_Signals, since here the values matter and not which object
// was sent.
std::vector<Cobblecart::CodeFlagEvent> s_CodeFlags;
void OnCodeFlag(System::Object*, const Cobblecart::CodeFlagEvent& event)
{
    s_CodeFlags.push_back(event);
}

// Runs one trigger with level number 0, with an uncompleted level, with the same level completed,
// and with its neighbour. Exactly one event may come out of the four.
TEST_F(GameUtilityTypesStartup, ALevelCompletedTriggerAnnouncesOnlyACompletedLevelOfTheCurrentEpisode)
{
    ASSERT_NE(nullptr, Build({}));
    s_CodeFlags.clear();
    ASSERT_TRUE(s_Harness->Step([&] {
        auto* flow = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance();
        ASSERT_TRUE(Cobblecart::IsAlive(flow));
        // The catalogue counts levels from 0 and the trigger from 1, so index 1 here is the level
        // that levelNumber 2 names below.
        System::String* second = Cobblecart::LevelCatalog::GetLevelNameOf(flow->get_CurrentEpisodeIndex(), 1);
        ASSERT_NE(nullptr, second);
        const std::string completedKey = second->ToUtf8() + Manifest::Progress::kCompletedSuffix;
        // Stored progress could already mark the level as completed, and then the first checks
        // would see an event. The key is the level's name followed by the completed suffix.
        Cobblecart::GameProgress::DeleteKey(completedKey);
        Cobblecart::TypedEvent<Cobblecart::CodeFlagEvent>::AddListener(nullptr, &OnCodeFlag);
        auto* object = plat::do2rur::New<GameObject>(System::String::New("TestCompletedTrigger"));
        auto* trigger = Cobblecart::AddComponentTo<Cobblecart::LevelCompletedTrigger>(object);
        // No level, and a level not yet completed, send nothing.
        trigger->levelNumber = 0;
        trigger->Execute();
        trigger->levelNumber = 2;
        trigger->Execute();
        EXPECT_TRUE(s_CodeFlags.empty());
        // Writes the completion flag for this level, and the same trigger with unchanged fields
        // now fires: it looks the state up on each Execute.
        Cobblecart::GameProgress::SetSuffixFlagA(second->ToUtf8());
        trigger->Execute();
        ASSERT_EQ(1u, s_CodeFlags.size());
        EXPECT_EQ(31, s_CodeFlags[0].code);
        EXPECT_TRUE(s_CodeFlags[0].flag);
        // Level 1 is another level.
        trigger->levelNumber = 1;
        // Level 1 may be completed in the stored progress, in which case an event would be right.
        // The check is made only when it is not.
        if (!Cobblecart::LevelManager::IsLevelCompleted(flow->get_CurrentEpisodeIndex(), 0))
        {
            trigger->Execute();
            EXPECT_EQ(1u, s_CodeFlags.size());
        }
        Cobblecart::TypedEvent<Cobblecart::CodeFlagEvent>::RemoveListener(nullptr, &OnCodeFlag);
        Cobblecart::GameProgress::DeleteKey(completedKey);
        ZizavEngine::Object::Destroy(object);
    }));
    s_CodeFlags.clear();
}

// The keeper moves its object so that its world z is -1, whatever the height of its parent. The
// holder is checked beside it because it needs nothing but an object to sit on.
TEST_F(GameUtilityTypesStartup, APlaneKeeperStandsOneUnitInFrontOfTheWorldsZeroPlaneAndAHolderKeepsItsTarget)
{
    ASSERT_NE(nullptr, Build({}));
    GameObject* parent = nullptr;
    GameObject* child = nullptr;
    GameObject* loose = nullptr;
    Cobblecart::ReferenceHolder* holder = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        parent = plat::do2rur::New<GameObject>(System::String::New("TestPlaneParent"));
        // With the parent at z 3 and the child at local z 7 the child starts at world z 10. To
        // stand at -1 it needs local z -1 - 3 = -4, which is the value expected below.
        parent->get_transform()->set_position(Vector3 {4.0f, 5.0f, 3.0f});
        child = plat::do2rur::New<GameObject>(System::String::New("TestPlaneChild"));
        child->get_transform()->SetParent(parent->get_transform());
        child->get_transform()->set_localPosition(Vector3 {1.0f, 2.0f, 7.0f});
        Cobblecart::AddComponentTo<Cobblecart::ParentPlaneKeeper>(child);
        loose = plat::do2rur::New<GameObject>(System::String::New("TestPlaneLoose"));
        loose->get_transform()->set_position(Vector3 {1.0f, 2.0f, 7.0f});
        Cobblecart::AddComponentTo<Cobblecart::ParentPlaneKeeper>(loose);
        holder = Cobblecart::AddComponentTo<Cobblecart::ReferenceHolder>(loose);
        holder->set_Target(parent);
    }));
    // The keeper does its work in the engine's frame and not when it is added, so one frame has to
    // pass before the positions are read.
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        const Vector3 local = child->get_transform()->get_localPosition();
        // The child's local x and y, 1 and 2 before, are set to 0, so it stands right on its
        // parent's axis.
        EXPECT_NEAR(0.0f, local.x, 1e-5f);
        EXPECT_NEAR(0.0f, local.y, 1e-5f);
        EXPECT_NEAR(-4.0f, local.z, 1e-5f);
        EXPECT_NEAR(-1.0f, child->get_transform()->get_position().z, 1e-5f);
        // Without a parent the local and world positions are the same, and the same world z comes
        // out.
        EXPECT_NEAR(-1.0f, loose->get_transform()->get_position().z, 1e-5f);
        EXPECT_EQ(parent, holder->get_Target());
        // Destroying the parent takes the child with it, so the child needs no call of its own.
        ZizavEngine::Object::Destroy(parent);
        ZizavEngine::Object::Destroy(loose);
    }));
}

TEST_F(GameUtilityTypesStartup, SortableEntriesOrderByTheirKeysTextsAsTheCultureDoesAndACurveConeTakesWhatLiesInIt)
{
    ASSERT_NE(nullptr, Build({}));
    ASSERT_TRUE(s_Harness->Step([&] {
        // A null key is passed on as null and not turned into empty text, because the cases
        // compare null with real keys.
        const auto entry = [](const char* key, int value) {
            auto* made = plat::do2rur::New<Cobblecart::SortableEntry>(key != nullptr ? System::String::New(key) : nullptr, value);
            return made;
        };
        const struct
        {
            const char* a;
            const char* b;
            int sign;
        } cases[] = {
            {"apple", "banana", -1},
            // Not the code-unit order: letters before case.
            {"apple", "Banana", -1},
            {"b", "B", -1},
            {"item10", "item9", -1},
            {"same", "same", 0},
            {nullptr, "a", -1},
            {"a", nullptr, 1},
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(testing::Message() << (c.a ? c.a : "null") << " vs " << (c.b ? c.b : "null"));
            // The two entries carry the values 1 and 2, yet the pair "same" must compare as 0: the
            // value has no part in the order.
            const int result = entry(c.a, 1)->CompareTo(entry(c.b, 2));
            // Reduces the result to its sign, since a comparison promises no particular size: 5
            // gives 1 - 0 = 1, -7 gives 0 - 1 = -1 and 0 stays 0.
            EXPECT_EQ(c.sign, (result > 0) - (result < 0));
        }
        EXPECT_EQ(3, entry("x", 3)->value);

        using Cobblecart::CurveEffectTrigger;
        // Up is +y; an opening of 60 degrees takes offsets within 30 degrees of it.
        EXPECT_TRUE(CurveEffectTrigger::InCone(0, 1, 0.2f, 5.0f, 60.0f, 1.0f));
        // The offset (5, 5) lies 45 degrees from up, more than the 30 allowed, and about 7.07
        // away, so the border of 1 does not bring it in. The offset (0.2, 5) above is only about
        // 2.3 degrees off.
        EXPECT_FALSE(CurveEffectTrigger::InCone(0, 1, 5.0f, 5.0f, 60.0f, 1.0f));
        EXPECT_FALSE(CurveEffectTrigger::InCone(0, 1, 0.0f, -5.0f, 60.0f, 1.0f));
        // Anything within the range and border is reached, whatever its direction.
        EXPECT_TRUE(CurveEffectTrigger::InCone(0, 1, 0.0f, -0.9f, 60.0f, 1.0f));
        // An offset of zero has no direction to measure, and it still counts as inside even with a
        // border of 0.
        EXPECT_TRUE(CurveEffectTrigger::InCone(0, 1, 0.0f, 0.0f, 60.0f, 0.0f));
    }));
}

// The child is attached with its parent set at once, so it can be found through the parent's
// transform by name.
GameObject* ChildNamed(GameObject* parent, const char* name)
{
    auto* child = plat::do2rur::New<GameObject>(System::String::New(name));
    child->get_transform()->SetParent(parent->get_transform());
    return child;
}

// Switches the language from the default to Chinese, to French and to the default code. The named
// object is replaced on entering Chinese and on leaving it, and by nothing else. Each step is
// followed by a frame, because the replaced object is gone only after that.
TEST_F(GameUtilityTypesStartup, TheChineseVariantTakesTheNamedObjectsPlaceWhileTheLanguageIsChineseAndTheDefaultComesBackAfter)
{
    namespace V = Manifest::LanguageVariants;
    ASSERT_NE(nullptr, Build({}));
    GameObject* parent = nullptr;
    GameObject* original = nullptr;
    Cobblecart::LanguageVariantSwap* swap = nullptr;
    // Looks the object up by name each time, so it finds whichever copy currently stands in the
    // place. The copies must therefore carry the original's name and not that of their variant.
    const auto named = [] { return GameObject::Find(System::String::New(V::kObject)); };
    const auto send = [](const char* code) { Cobblecart::TypedEvent<Cobblecart::LanguageChangedEvent>::Send(Cobblecart::LanguageChangedEvent {System::String::New(code)}); };
    ASSERT_TRUE(s_Harness->Step([&] {
        parent = plat::do2rur::New<GameObject>(System::String::New("TestVariantHolder"));
        original = plat::do2rur::New<GameObject>(System::String::New(V::kObject));
        original->get_transform()->SetParent(parent->get_transform());
        // An uneven position, so that a copy left at the origin or at the variant's own place
        // would be noticed.
        original->get_transform()->set_position(Vector3 {3.0f, 4.0f, 0.5f});
        auto* chinese = plat::do2rur::New<GameObject>(System::String::New("TestChineseLook"));
        // The mark is a child that only this variant has. It tells later which variant a copy was
        // made from, since the copies share one name.
        ChildNamed(chinese, "ChineseMark");
        auto* fallback = plat::do2rur::New<GameObject>(System::String::New("TestDefaultLook"));
        ChildNamed(fallback, "DefaultMark");
        auto* owner = plat::do2rur::New<GameObject>(System::String::New("TestVariantSwap"));
        // Inactive while the two variants are assigned, so the swap is first enabled with both in
        // place.
        owner->SetActive(false);
        swap = Cobblecart::AddComponentTo<Cobblecart::LanguageVariantSwap>(owner);
        swap->chineseVariant = chinese;
        swap->defaultVariant = fallback;
        // Enabled in the default language it leaves the object alone.
        owner->SetActive(true);
        EXPECT_FALSE(swap->swapped);
        EXPECT_EQ(original, named());
        send(Manifest::Screens::kChineseCode);
        EXPECT_TRUE(swap->swapped);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    GameObject* chineseCopy = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // IsAlive is used because the pointer itself stays set after the engine has destroyed the
        // object.
        EXPECT_FALSE(Cobblecart::IsAlive(original));
        chineseCopy = named();
        ASSERT_TRUE(Cobblecart::IsAlive(chineseCopy));
        EXPECT_NE(nullptr, chineseCopy->get_transform()->Find(System::String::New("ChineseMark")));
        EXPECT_EQ(parent->get_transform(), chineseCopy->get_transform()->get_parent());
        const Vector3 at = chineseCopy->get_transform()->get_position();
        EXPECT_NEAR(3.0f, at.x, 1e-5f);
        EXPECT_NEAR(4.0f, at.y, 1e-5f);
        EXPECT_NEAR(0.5f, at.z, 1e-5f);
        // Any code that is not Chinese brings the default variant back; it need not be the default
        // language.
        send("fr");
        EXPECT_FALSE(swap->swapped);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    GameObject* defaultCopy = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_FALSE(Cobblecart::IsAlive(chineseCopy));
        defaultCopy = named();
        ASSERT_TRUE(Cobblecart::IsAlive(defaultCopy));
        EXPECT_NE(nullptr, defaultCopy->get_transform()->Find(System::String::New("DefaultMark")));
        // Another language that is not Chinese changes nothing more.
        send(Manifest::Screens::kDefaultCode);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        // The same object as before the last event: with swapped already false, no new copy was
        // made.
        EXPECT_EQ(defaultCopy, named());
        ZizavEngine::Object::Destroy(swap->get_gameObject());
        ZizavEngine::Object::Destroy(parent);
    }));
}

// Checks one aligned object while an episode screen exists and another after the screen is gone.
// The second must not move, so the offset depends on finding the screen and not just on the
// component.
TEST_F(GameUtilityTypesStartup, AGridAlignedObjectTakesTheGridsOffsetAsItsLocalXBesideAnEpisodeScreenOnly)
{
    ASSERT_NE(nullptr, Build({}));
    GameObject* screenObject = nullptr;
    GameObject* parent = nullptr;
    GameObject* aligned = nullptr;
    GameObject* alone = nullptr;
    ASSERT_TRUE(s_Harness->Step([&] {
        // The screen is only found, never run.
        screenObject = plat::do2rur::New<GameObject>(System::String::New(Manifest::Menus::kLevelScreen));
        // Inactive until its screen component has been disabled, so the component gets no frames
        // of its own once the object is active and can be found.
        screenObject->SetActive(false);
        auto* screen = Cobblecart::AddComponentTo<Cobblecart::EpisodeSelectionScreen>(screenObject);
        screen->set_enabled(false);
        screenObject->SetActive(true);
        parent = plat::do2rur::New<GameObject>(System::String::New("TestGridParent"));
        // The parent stands at x 10 to tell local from world. Had the offset been written as a
        // world x, the local x would come out 10 lower than expected.
        parent->get_transform()->set_position(Vector3 {10.0f, 0.0f, 0.0f});
        aligned = ChildNamed(parent, "TestAligned");
        aligned->get_transform()->set_localPosition(Vector3 {1.0f, 2.0f, 3.0f});
        Cobblecart::AddComponentTo<Cobblecart::GridAlignedObject>(aligned);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        const float offset = Cobblecart::EpisodeSelectionScreen::GetGridOffset();
        // Left of the view's middle: the first column less its margin.
        EXPECT_LT(offset, 0.0f);
        const Vector3 local = aligned->get_transform()->get_localPosition();
        EXPECT_NEAR(offset, local.x, 1e-5f);
        // Only x is taken over; y and z keep the values set above.
        EXPECT_NEAR(2.0f, local.y, 1e-5f);
        EXPECT_NEAR(3.0f, local.z, 1e-5f);
        // Without the screen the object stays where it is.
        ZizavEngine::Object::DestroyImmediate(screenObject);
        // The screen was removed with DestroyImmediate, so it is already gone when this object
        // gets its component. A plain Destroy would leave it to be found until the end of the
        // frame.
        alone = plat::do2rur::New<GameObject>(System::String::New("TestAlone"));
        alone->get_transform()->set_localPosition(Vector3 {1.0f, 2.0f, 3.0f});
        Cobblecart::AddComponentTo<Cobblecart::GridAlignedObject>(alone);
    }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(s_Harness->Step([&] {
        EXPECT_NEAR(1.0f, alone->get_transform()->get_localPosition().x, 1e-5f);
        ZizavEngine::Object::Destroy(parent);
        ZizavEngine::Object::Destroy(alone);
    }));
}
}

// The unlock hint stands before the camera and tells how many levels are open and up to which
// the next batch opens; with the last batch next it shows the trophy instead of the locks. Escape
// closes it unless it is locked. Outside the kiosk set-up the store button shows below.
TEST_F(GameUtilityTypesStartup, TheUnlockHintTellsTheOpenLevelsAndShowsTheLastBatchsTrophyAndOnlyALockedOneStays)
{
    namespace Hint = Manifest::UnlockHint;
    using Cobblecart::UnlockHintPopup;
    ASSERT_NE(nullptr, Build({}));
    auto* flow = Cobblecart::GenericSingleton<Cobblecart::LevelFlowManager>::GetInstance();
    ASSERT_TRUE(Cobblecart::IsAlive(flow));
    const std::int32_t episode = flow->get_CurrentEpisodeIndex();
    // Remembered so that the last line can put it back; the test overwrites the stored count
    // twice.
    const std::int32_t openBefore = Cobblecart::GameProgress::GetOpenLevelCount(episode);
    // The expected texts rest on these numbers: 25 levels in the episode, 20 of them regular.
    // Another data set would need other messages below.
    ASSERT_EQ(25, flow->get_LevelCount());
    EXPECT_EQ(20, UnlockHintPopup::RegularLevelCount());
    const auto child = [](UnlockHintPopup* popup, const char* name) { return popup->get_transform()->Find(System::String::New(name)); };
    // Reads the active flags of the layout's children in the order of kLayoutChildren, so the
    // expected vectors below must follow that order. A child missing from the prefab would be a
    // null dereference here.
    const auto shown = [&](UnlockHintPopup* popup) {
        std::vector<bool> active;
        for (const char* name : Hint::kLayoutChildren)
            active.push_back(child(popup, name)->get_gameObject()->get_activeSelf());
        return active;
    };
    const auto message = [&](UnlockHintPopup* popup) { return Utf8(Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(child(popup, Hint::kMessageChild)->get_gameObject())->get_text()); };

    // Six open of twenty: a further batch, up to level 15.
    UnlockHintPopup* popup = nullptr;
    const std::int32_t dialogsBefore = Cobblecart::GuiManager::get_OpenDialogCount();
    ASSERT_TRUE(s_Harness->Step([&] {
        // The count is stored before Show, since the popup builds its message and picks its layout
        // from it while opening.
        Cobblecart::GameProgress::SetOpenLevelCount(episode, 6);
        popup = UnlockHintPopup::Show();
    }));
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ(Hint::kObjectName, Utf8(popup->get_gameObject()->get_name()));
    ZizavEngine::Transform* camera = ZizavEngine::GameObject::FindGameObjectWithTag(System::String::New(Manifest::Menus::kGuiCameraTag))->get_transform();
    // Rotating (0, 0, 1) by the camera's rotation gives its viewing direction, and kDistance along
    // it from the camera is where the popup should stand.
    const Vector3 expectedAt = camera->get_position() + (camera->get_rotation() * Vector3 {0, 0, 1}) * Hint::kDistance;
    const Vector3 at = popup->get_transform()->get_position();
    EXPECT_NEAR(expectedAt.x, at.x, 1e-4f);
    EXPECT_NEAR(expectedAt.y, at.y, 1e-4f);
    EXPECT_NEAR(expectedAt.z, at.z, 1e-4f);
    EXPECT_EQ("6 levels are open.\nPlay on and levels up to 15 open!", message(popup));
    EXPECT_EQ((std::vector<bool> {true, true, true, true, true, true, false, true, false, false}), shown(popup));
    // An open popup counts as one dialog. The count is compared with the one from before, so
    // dialogs of the level itself do not matter.
    EXPECT_EQ(dialogsBefore + 1, Cobblecart::GuiManager::get_OpenDialogCount());
    // The data set is no kiosk: the store button below a taller plate.
    ASSERT_FALSE(Cobblecart::GameConfig::get_Text2IsFixedValue());
    ZizavEngine::Transform* store = child(popup, Hint::kStoreButtonChild);
    EXPECT_TRUE(store->get_gameObject()->get_activeSelf());
    EXPECT_FLOAT_EQ(-7.5f, store->get_localPosition().y);
    EXPECT_FLOAT_EQ(1.2f, child(popup, Hint::kPlateChild)->get_localScale().y);
    EXPECT_FLOAT_EQ(-1.7f, child(popup, Hint::kPlateChild)->get_localPosition().y);
    ASSERT_TRUE(PressKey(UnlockHintPopup::kEscapeKey));
    // The popup is destroyed at the end of a frame, so it can be checked as gone only after this
    // one.
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(Cobblecart::IsAlive(popup));
    EXPECT_EQ(dialogsBefore, Cobblecart::GuiManager::get_OpenDialogCount());

    // Twelve open: the next batch is the last, up to level 20.
    ASSERT_TRUE(s_Harness->Step([&] {
        Cobblecart::GameProgress::SetOpenLevelCount(episode, 12);
        popup = UnlockHintPopup::Show();
    }));
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ("12 levels are open.\nPlay on and levels up to 20 open!", message(popup));
    // The exact opposite of the first vector: every child shown for a further batch is hidden for
    // the last one, and the other way round.
    EXPECT_EQ((std::vector<bool> {false, false, false, false, false, false, true, false, true, true}), shown(popup));

    // Locked, it stays through Escape and Close; its message then carries the note.
    popup->locked = true;
    ASSERT_TRUE(PressKey(UnlockHintPopup::kEscapeKey));
    // Close is called directly as well, to show that the lock is kept in the closing itself and
    // not just in the key handling.
    ASSERT_TRUE(s_Harness->Step([&] { popup->Close(); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    ASSERT_TRUE(Cobblecart::IsAlive(popup));
    auto* label = Cobblecart::GetComponentOf<ZizavEngine::TextMesh>(child(popup, Hint::kMessageChild)->get_gameObject());
    // FillText replaces placeholders in the text the label has now. The message was already filled
    // when the popup opened, so the pattern has to be put back first.
    label->set_text(System::String::New(Hint::kMessageText));
    popup->FillText(label);
    EXPECT_EQ("Finish this episode first. 12 levels are open.\nPlay on and levels up to 20 open!", message(popup));
    // A text without the open count's placeholder is no hint.
    label->set_text(System::String::New("Level [next]"));
    popup->FillText(label);
    EXPECT_EQ("Level [next]", message(popup));
    popup->locked = false;
    // With the lock taken off, the same call that was refused above now closes the popup.
    ASSERT_TRUE(s_Harness->Step([&] { popup->Close(); }));
    ASSERT_TRUE(s_Harness->Frames(1));
    EXPECT_FALSE(Cobblecart::IsAlive(popup));

    // Every level open: one level named, in the singular.
    EXPECT_EQ("20 levels are open.\nPlay on and level 20 opens!", UnlockHintPopup::FormatHint(Hint::kMessageText, 20, 20, false, "note "));
    // The open count is stored progress and would carry over into later tests.
    Cobblecart::GameProgress::SetOpenLevelCount(episode, openBefore);
}

namespace
{
// The message of the invalid-operation error the call raises, or "" when it raises none.
std::string InvalidOperationOf(const std::function<void()>& call)
{
    try
    {
        call();
    }
    catch (const plat::do2rur::ManagedException& e)
    {
        // Another managed error gives a text that matches no expected message, so it shows up as a
        // failed comparison. A native exception is not caught here and reaches the test framework.
        if (e.As<System::InvalidOperationException>() != nullptr)
            return Utf8(e.Get()->get_Message());
        return "other error";
    }
    return "";
}
}

// Script code walks the wallet's voucher list through the untyped enumerable contract: a voucher
// proxy per step in the list's order, then a stop; a voucher added mid-walk stops it and a reset
// refuses, and an unchanged list walks again from its first voucher.
TEST_F(GameUtilityTypesStartup, TheVoucherListIsWalkedInOrderThroughTheEnumerableContractAndAnAddedVoucherStopsTheWalk)
{
    // The walk goes through the interface pointers, as script code would do it, and not through
    // the concrete enumerator. Each wrong use must raise an invalid-operation error with its own
    // message.
    ASSERT_NE(nullptr, Build({}));
    ASSERT_TRUE(s_Harness->Step([&] {
        using Cobblecart::PaymentVoucher;
        using Cobblecart::VoucherListEnumerator;
        EXPECT_TRUE(do2rur_class_is_subclass_of(plat::do2rur::ClassOf<VoucherListEnumerator>(), plat::do2rur::ClassOf<System::Collections::IEnumerator>(), 1));
        EXPECT_TRUE(do2rur_class_is_subclass_of(plat::do2rur::ClassOf<Cobblecart::WalletVouchers>(), plat::do2rur::ClassOf<System::Collections::IEnumerable>(), 1));
        auto* list = plat::do2rur::New<Cobblecart::WalletVouchers>();
        for (const char* id : {"first", "second", "third"})
            list->NativeList()->push_back(Cobblecart::NativeVoucher {id, "coins"});
        // One enumerator serves the whole test, so each check below also depends on the state the
        // previous one left.
        System::Collections::IEnumerator* walk = static_cast<System::Collections::IEnumerable*>(list)->GetEnumerator();
        ASSERT_NE(nullptr, walk);
        // The walk starts before the first voucher, and reading there is refused until MoveNext
        // has returned true.
        EXPECT_EQ(VoucherListEnumerator::kNotStartedMessage, InvalidOperationOf([&] { walk->get_Current(); }));
        std::vector<std::string> walked;
        std::vector<System::Object*> proxies;
        while (walk->MoveNext())
        {
            auto* voucher = plat::do2rur::As<PaymentVoucher>(walk->get_Current());
            ASSERT_NE(nullptr, voucher);
            walked.push_back(voucher->Native()->id);
            proxies.push_back(voucher);
        }
        EXPECT_EQ((std::vector<std::string> {"first", "second", "third"}), walked);
        ASSERT_EQ(3u, proxies.size());
        // Each step makes a proxy of its own around the native voucher.
        EXPECT_NE(proxies[0], proxies[1]);
        // Past the end there is no current voucher either, and the message is the one used for a
        // modified list, although the list has not changed here.
        EXPECT_EQ(VoucherListEnumerator::kModifiedMessage, InvalidOperationOf([&] { walk->get_Current(); }));

        // Allowed after a finished walk as long as the list is unchanged; the next MoveNext starts
        // again at the first voucher.
        walk->Reset();
        ASSERT_TRUE(walk->MoveNext());
        EXPECT_EQ("first", plat::do2rur::As<PaymentVoucher>(walk->get_Current())->Native()->id);
        // Added straight to the native list, with no call to the enumerator. The next MoveNext has
        // to notice it from the list and returns false although vouchers are left.
        list->NativeList()->push_back(Cobblecart::NativeVoucher {"fourth", "coins"});
        EXPECT_FALSE(walk->MoveNext());
        EXPECT_EQ(VoucherListEnumerator::kModifiedMessage, InvalidOperationOf([&] { walk->Reset(); }));
        // After the stopped walk the enumerator has no current voucher and answers as if it had
        // not started, not with the message for a changed list.
        EXPECT_EQ(VoucherListEnumerator::kNotStartedMessage, InvalidOperationOf([&] { walk->get_Current(); }));
        list->Dispose();
    }));
}
}
