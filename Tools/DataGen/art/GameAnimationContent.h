#pragma once

#include <vector>

class GameObject;
class Material;
class NuboScript;
class Object;

// The game scenes' legacy clips and the objects that play them.

// An arrow over the goal that bobs in a loop, a child of the goal's view (which is scaled to
// the goal's size). Its objects join the level file's objects in order; its clip, texture and
// sprite also join the assets destroyed after writing.
void AddGoalMarker(GameObject& goalView, Material& spriteLook, std::vector<Object*>& objects, std::vector<Object*>& assets);

// The main menu title's glow: its colour pulses through its renderer's material colour and two
// events a loop call the title's shine script.
void AddTitleGlow(GameObject& title, std::vector<Object*>& objects, std::vector<Object*>& assets);
