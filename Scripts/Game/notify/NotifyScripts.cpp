/*
 * Describes the notification classes to the script runtime and adds them to an assembly. The
 * definitions tie each C++ type to its assembly, namespace and class name, and
 * RegisterNotificationClasses then hands the same types to the builder it is given. A class added
 * here needs both steps.
 */
#include "Scripts/Game/notify/NotifyScripts.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/GenericDefinitions.h"
#include "Scripts/Game/notify/NotificationPromptDialog.h"
#include "Scripts/Game/notify/NotificationScheduler.h"
#include "Scripts/Game/notify/NotificationService.h"

// Of these, the settings class alone is marked serializable.
DO2RUR_DEFINE(Cobblecart::ScheduledNotification, "Cobblecart.dll", "Cobblecart", "ScheduledNotification")
DO2RUR_DEFINE(Cobblecart::ReceivedNotification, "Cobblecart.dll", "Cobblecart", "ReceivedNotification")
DO2RUR_DEFINE(Cobblecart::NotificationSettings, "Cobblecart.dll", "Cobblecart", "NotificationSettings", .serializable())
DO2RUR_DEFINE(Cobblecart::NotificationScheduler, "Cobblecart.dll", "Cobblecart", "NotificationScheduler")
DO2RUR_DEFINE(Cobblecart::IosNotificationScheduler, "Cobblecart.dll", "Cobblecart", "IosNotificationScheduler")
DO2RUR_DEFINE(Cobblecart::NotificationService, "Cobblecart.dll", "Cobblecart", "NotificationService")
DO2RUR_DEFINE(Cobblecart::NotificationToggle, "Cobblecart.dll", "Cobblecart", "NotificationToggle")
DO2RUR_DEFINE(Cobblecart::NotificationPromptDialog, "Cobblecart.dll", "Cobblecart", "NotificationPromptDialog")

// The scheduler's three handler types, nested in its base.
template<>
void Cobblecart::NotificationScheduler::TokenReceivedHandler::DefineClass(::plat::do2rur::ClassBuilder& builder)
{
    ::plat::do2rur::ClassBuilderT<Cobblecart::NotificationScheduler::TokenReceivedHandler> b(builder, "Cobblecart.dll", "Cobblecart", "NotificationScheduler/TokenReceivedHandler");
    // Nothing is added between construction and Finish, so the description holds no members of its
    // own.
    b.Finish();
}
// The handler names are aliases of one template, told apart by their arguments alone. Two with
// equal arguments would be the same type, and their specializations would collide.
template<>
void Cobblecart::NotificationScheduler::LaunchedHandler::DefineClass(::plat::do2rur::ClassBuilder& builder)
{
    ::plat::do2rur::ClassBuilderT<Cobblecart::NotificationScheduler::LaunchedHandler> b(builder, "Cobblecart.dll", "Cobblecart", "NotificationScheduler/LaunchedHandler");
    b.Finish();
}
template<>
void Cobblecart::NotificationScheduler::ReceivedHandler::DefineClass(::plat::do2rur::ClassBuilder& builder)
{
    ::plat::do2rur::ClassBuilderT<Cobblecart::NotificationScheduler::ReceivedHandler> b(builder, "Cobblecart.dll", "Cobblecart", "NotificationScheduler/ReceivedHandler");
    b.Finish();
}

void RegisterNotificationClasses(plat::do2rur::AssemblyBuilder& a)
{
    using namespace Cobblecart;
    a.Reg<ScheduledNotification>().Reg<ReceivedNotification>().Reg<NotificationSettings>().Reg<NotificationScheduler>().Reg<IosNotificationScheduler>().Reg<NotificationService>().Reg<NotificationToggle>().Reg<NotificationPromptDialog>();
    // The specializations above must stay ahead of this use, as C++ wants them declared before
    // anything instantiates the general version.
    a.Reg<NotificationScheduler::TokenReceivedHandler>().Reg<NotificationScheduler::LaunchedHandler>().Reg<NotificationScheduler::ReceivedHandler>();
}
