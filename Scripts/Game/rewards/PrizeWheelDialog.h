#pragma once

#include <cstdint>

#include "Scripts/Game/dialogs/Dialog.h"

// The one dialog that frames the prize wheel: it floats in front of the GUI camera, prepares the
// wheel when it opens, switches its two pairs of objects for the wheel's states, fills its
// texts, quiets the slot panel's second slot while it is open and announces its opening and
// closing. The looks of its renderers are recorded at awake and put back on request.
namespace ZizavEngine
{
class Material;
}

namespace Cobblecart
{
class LootWheel;

// Asks every recorder of looks to put its renderers' recorded materials back.
struct RestoreLooksEvent
{
};

class PrizeWheelDialog : public Dialog
{
    DO2RUR_CLASS(PrizeWheelDialog, Dialog)
public:
    // Each recorded renderer with its shared materials at awake.
    DO2RUR_FIELD(Private, plat::do2rur::Array<ZizavEngine::Component*>*, recordedRenderers)
    DO2RUR_FIELD(Private, plat::do2rur::Array<plat::do2rur::Array<ZizavEngine::Material*>*>*, recordedMaterials)
    DO2RUR_FIELD(Public, LootWheel*, wheel)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, stateOn)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, stateOff)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, labelOn)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, labelOff)
    DO2RUR_FIELD(Private, bool, slotWasVisible)

    static constexpr float kCameraDistance = 6.0f;
    static constexpr std::int32_t kOpenedCode = 45;
    static constexpr std::int32_t kClosedCode = 46;
    static constexpr std::int32_t kQuietedSlot = 1;

    void Awake() override;
    DO2RUR_METHOD(Awake)
    void Start();
    DO2RUR_METHOD(Start)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)

    static PrizeWheelDialog* get_Instance() { return s_Instance; }
    static bool get_IsOpen();
    void Open() override;
    void SetState(bool on);
    bool get_StateShown();
    void HideState(bool hide);
    bool get_BothStatesShown();
    void SetLabel(bool on);
    bool get_LabelShown();
    void SetText(System::String* text);
    void RefreshTexts();
    void RestoreMaterials();
    // The button's forward: the dialog closes.
    static void OnCloseButton(System::Object* target);
    DO2RUR_END

private:
    plat::do2rur::Array<ZizavEngine::Component*>* LabelChildren(System::Type* type);
    static void OnRestoreLooks(System::Object* target, const RestoreLooksEvent& event);
    // Static data is a root of the collector.
    static inline PrizeWheelDialog* s_Instance = nullptr;
};
}
