#include "Scripts/Binding/privacy/ErasureDialog.h"

#include "Platform/Core/queues/DispatchQueue.h"
#include "Platform/UI/AlertView.h"
#include "Scripts/Binding/MlnSdkPInvoke.h"
#include "mln/binding/PrivacyWrappers.h"
#include "mln/session/CloudTestSupport.h"
#include "mln/session/Player.h"
#include "mln/session/Session.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace MlnBinding
{
namespace
{
class ErasureDialogProxy : public mln::testing::CloudFixture
{
protected:
    std::shared_ptr<mln::Session> session;
    std::vector<std::string> heard;

    void SetUp() override
    {
        CloudFixture::SetUp();
        plat::DispatchQueue::Main();
        plat::ui::AlertView::DismissAll();
        session = std::make_shared<mln::Session>(Parameters());
        ASSERT_TRUE(Registered(*session));
    }
    void TearDown() override
    {
        plat::ui::AlertView::DismissAll();
        session.reset();
        CloudFixture::TearDown();
    }
    std::string PlayerId() const { return session->getCurrentPlayer()->getPlayerId(); }
    ErasureDialog::InitSuccessCallback Ready()
    {
        return [this] { heard.push_back("ready"); };
    }
    ErasureDialog::ErrorCallback Failed()
    {
        return [this](ErasureDialog::ErrorCode code, const std::string&) { heard.push_back("error " + std::to_string(code)); };
    }
    ErasureDialog::DialogDismissedCallback Dismissed()
    {
        return [this] { heard.push_back("dismissed"); };
    }
};

TEST_F(ErasureDialogProxy, InitializeAnswersOnceAndShowIsAnsweredWhenTheDialogCloses)
{
    struct Case
    {
        const char* state;
        const char* initialized;
    };
    for (const Case& entry : {Case {"", "error 1"}, Case {"SUCCEEDED", "error 2"}, Case {"SCHEDULED", "ready"}})
    {
        SCOPED_TRACE(entry.state);
        heard.clear();
        backend.SetErasure(PlayerId(), entry.state, 1925114400000LL);
        ErasureDialog dialog(session, "en_GB");
        dialog.Initialize(Ready(), Failed());
        ASSERT_TRUE(PumpUntil([&] { return !heard.empty(); }));
        dialog.Show(Dismissed());
        // The one button of a shown dialog cancels the erasure and closes it.
        const auto shown = plat::ui::AlertView::Visible();
        EXPECT_EQ(std::string(entry.initialized) == "ready", !shown.empty());
        if (!shown.empty())
        {
            EXPECT_TRUE(shown.back()->TapButton(0));
        }
        ASSERT_TRUE(PumpUntil([&] { return heard.size() == 2; }));
        PumpFor(std::chrono::milliseconds(30));
        EXPECT_EQ((std::vector<std::string> {entry.initialized, "dismissed"}), heard);
        EXPECT_EQ(0u, dialog.PendingCallbackCount());
        EXPECT_FALSE(dialog.GetErasureCompleted());
        if (!shown.empty())
        {
            EXPECT_EQ("", backend.ErasureState(PlayerId()));
        }
    }
}

// Without a locale the dialog is made by its own export and takes the device's language, as an
// empty locale does.
TEST_F(ErasureDialogProxy, TheConstructorWithoutALocaleMakesADialogLikeAnEmptyLocale)
{
    backend.SetErasure(PlayerId(), "SCHEDULED", 1925114400000LL);
    std::shared_ptr<mln::IdentitySessionBase> identity = session;
    const std::function<std::unique_ptr<ErasureDialog>()> makers[] = {
        [&] { return std::make_unique<ErasureDialog>(identity); },
        [&] { return std::make_unique<ErasureDialog>(identity, ""); },
    };
    for (const auto& make : makers)
    {
        heard.clear();
        const std::unique_ptr<ErasureDialog> dialog = make();
        dialog->Initialize(Ready(), Failed());
        ASSERT_TRUE(PumpUntil([&] { return !heard.empty(); }));
        EXPECT_EQ((std::vector<std::string> {"ready"}), heard);
        EXPECT_FALSE(MlnSdkPendingException::Pending());
    }
}

TEST_F(ErasureDialogProxy, RefusedCallsSendNothingAndADisposedDialogHearsNothing)
{
    ErasureDialog::IsSupported();
    ErasureDialog dialog(session, "");
    EXPECT_THROW(dialog.Initialize(nullptr, Failed()), ArgumentNullError);
    EXPECT_THROW(dialog.Initialize(Ready(), nullptr), ArgumentNullError);
    EXPECT_THROW(dialog.Show(nullptr), ArgumentNullError);
    EXPECT_EQ(0u, dialog.PendingCallbackCount());

    dialog.Initialize(Ready(), Failed());
    EXPECT_EQ(1u, dialog.PendingCallbackCount());
    dialog.Dispose();
    dialog.Dispose();
    EXPECT_EQ(0u, dialog.PendingCallbackCount());
    EXPECT_THROW(dialog.Show(Dismissed()), ObjectDisposedError);
    EXPECT_THROW(dialog.GetErasureCompleted(), ObjectDisposedError);
    PumpFor(std::chrono::milliseconds(300));
    EXPECT_TRUE(heard.empty());

    // An empty session or a null locale is refused before a dialog is made.
    EXPECT_THROW(ErasureDialog(std::shared_ptr<mln::IdentitySessionBase>(), "en_GB"), ArgumentNullError);
    std::shared_ptr<mln::IdentitySessionBase> holder = session;
    try
    {
        EXPECT_EQ(nullptr, _Mln_new_ErasureDialog_0(&holder, nullptr));
        MlnSdkPendingException::ThrowIfPending();
        ADD_FAILURE() << "a null locale was taken";
    }
    catch (const ArgumentNullError& error)
    {
        EXPECT_STREQ("null string", error.what());
    }
    EXPECT_FALSE(MlnSdkPendingException::Pending());
}
}
}
