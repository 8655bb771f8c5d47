#pragma once

// The game's notice: where a button has nothing to reach on this device (a web page with no
// browser, sharing with nothing to share to) it says so instead of doing nothing. One notice of
// the resources per scene, made on first use in front of the interface camera; it is a dialog,
// so nothing behind it answers until its button closes it.
namespace Cobblecart
{
class MessageDialog;

class Notice
{
public:
    // Shows the text on the notice; the open notice, or null when the data has none.
    static MessageDialog* Show(const char* text);
    // The notice while it is open, else null.
    static MessageDialog* get_Open();

private:
    // Static data is a root of the collector.
    static inline MessageDialog* s_Notice = nullptr;
};
}
