#pragma once

#include "Scripts/Game/dialogs/Dialog.h"

// The dialog that offers to connect the player's account: it shows the backend client's text,
// and until the player opened it once in this run or is logged in with the social network, a
// badge that advertises it (its showing is reported with the remotely tuned number). The
// cross-promotion panel stays hidden while it is open.
namespace Cobblecart
{
struct SocialLoginChangedEvent;

class ConnectOfferDialog : public Dialog
{
    DO2RUR_CLASS(ConnectOfferDialog, Dialog)
public:
    static constexpr const char* kBadgeEvent = "connect_offer_badge";
    static constexpr const char* kTunedKey = "tuned_value";

    DO2RUR_FIELD(Public, ZizavEngine::TextMesh*, label)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, badge)

    void Awake() override;
    DO2RUR_METHOD(Awake)
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    void RefreshLabel();
    void Open();
    DO2RUR_METHOD(Open)
    void Close() override;
    DO2RUR_METHOD(Close)

    static bool get_OpenedThisRun() { return openedThisRun; }
    // Tests start a new run.
    static void ResetRun() { openedThisRun = false; }
    DO2RUR_END

private:
    // A login made elsewhere takes the badge away.
    static void OnLoginChanged(System::Object* target, const SocialLoginChangedEvent& event);
    static inline bool openedThisRun = false;
};
}
