#pragma once

class GameObject;
struct DailyMenuAuthoring;
namespace Cobblecart
{
class LevelCatalog;
}

// The prompt asking to allow notifications, waiting inactive under the menu's persistent flow
// and held by its catalogue: a drawn plate with its title and text, Yes, No and Later buttons
// and a close button, each calling the prompt's choice by name.
void AddNotificationPrompt(DailyMenuAuthoring& authoring, GameObject& flow, Cobblecart::LevelCatalog& catalog);
