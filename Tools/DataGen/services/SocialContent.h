#pragma once

class GameObject;
struct DailyMenuAuthoring;

// The settings' social button: a round plate with the network's letter while not connected and
// a check mark once connected, the connect dialog it opens (three lines, Connect, and OK after a
// failed login) and the connected-account dialog, both templates waiting below the view.
void AddSocialButton(DailyMenuAuthoring& authoring, GameObject& settings);
