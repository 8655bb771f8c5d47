#pragma once

#include <vector>

class GameObject;
class Material;
class Object;
class Texture2D;

// The scene's badge: its generated texture, its sprite, and a sprite renderer with the given
// material on the game object. Answers the objects made, in the order they are stored.
std::vector<Object*> MakeBadgeSprite(GameObject& gameObject, Material& material);

// The splash screen's engine logo: its texture and a sprite over all of it, both named after
// the logo, in that order.
std::vector<Object*> MakeSplashEngineLogo();
// The spot lights' default cookie of the built-in resources.
Texture2D& MakeSoftCookie();
