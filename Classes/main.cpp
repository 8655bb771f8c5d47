#include "Classes/Player.h"
#include "Libraries/ValmoNotifications/ValmoNotifications.h"

int main(int argc, char** argv)
{
    // The plugin's classes load before the process entry: its delegate takes the shell's place.
    ValmoNotificationsLoad();
    return CobblecartMain(argc, argv);
}
