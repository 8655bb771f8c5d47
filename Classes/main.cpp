#include "Classes/Player.h"
#include "Libraries/ValmoNotifications/NotificationsExports.h"
#include "Libraries/ValmoNotifications/ValmoNotifications.h"
#include "Scripts/Game/leagues/GameCenterManager.h"

int main(int argc, char** argv)
{
    // The plugin's classes load before the process entry: its delegate takes the shell's place.
    ValmoNotificationsLoad();
    // Achievement reports of the game go through the plug-in's Game Center report, which shows
    // the system's completion banner.
    Cobblecart::GameCenterManager::set_NativeReport(&GameCenterReportAchievement);
    return CobblecartMain(argc, argv);
}
