#pragma once

class GameObject;
struct DailyMenuAuthoring;
namespace Cobblecart
{
class EpisodeSelectionScreen;
}

// The weekly league's leaderboard dialog on the root of its scene: the board with its title and
// days left, the six-step league indicator, one panel per state of the dialog (the offline
// notice, loading, the top list with the rows after it, a player's history, the league advance),
// the row and week templates it copies, and the back button.
void AddLeagueDialog(DailyMenuAuthoring& authoring, GameObject& root);

// The level select's button that opens the league, on the screen's object, calling the
// selection screen.
void AddLeagueButton(DailyMenuAuthoring& authoring, GameObject& screen, Cobblecart::EpisodeSelectionScreen& selection);
