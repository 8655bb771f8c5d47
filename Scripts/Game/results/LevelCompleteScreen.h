#pragma once

#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Iterator.h"
#include "Scripts/Engine/math/MathTypes.h"
#include "Scripts/Engine/NuboBehaviour.h"
#include "Scripts/Game/ui/DoublerButton.h"

namespace ZizavEngine
{
class AudioSource;
} // namespace ZizavEngine

// The results screen after a finished run. When it starts it plays one timed sequence: the
// result panel slides in, each star appears at its time with its clip, chime, shake and
// sparkles, the coins of each objective paid for the first time fly into the coin counter, the
// results are recorded in the progress store (the best time, the completion, the objectives'
// states, the coins, the stars) and reported to analytics, the run-time panel slides in, holds
// and leaves, the rating or a follow-up panel comes in, and the buttons come last. Its texts
// (the level's title, the stars, the coins, the run and best times, the buttons' names) are
// text meshes in the game's font on its label objects; each label object also holds the text
// it shows. The next button leaves through the level flow's next level, the replay button
// plays the level again, the menu button returns to the level selection.
namespace Cobblecart
{
class LevelFlowManager;
class LevelManager;
class LevelText;
class MilestoneGroup;
class ObjectiveView;
class ProgressCounterPanel;
struct KeyPressedEvent;
struct CodeAEvent;
class Challenge;
class ContraptionController;
class GoalItemHolder;

class LevelCompleteScreen : public ZizavEngine::NuboBehaviour
{
    DO2RUR_CLASS(LevelCompleteScreen, ZizavEngine::NuboBehaviour)
public:
    // Completion star, first-challenge star (the pickup), second-challenge star (the time).
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, starObjects)
    // One objective display per star; their touch areas are off while the sequence runs.
    DO2RUR_FIELD(Public, plat::do2rur::Array<ObjectiveView*>*, objectiveViews)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, buttonsPanel)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, resultPanel)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, recordPanel)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, nextButton)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, retryButton)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, menuButton)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, newRecordBadge)
    // The label hooks: coins earned, the run time, the best time.
    DO2RUR_FIELD(Public, LevelText*, coinsLabel)
    DO2RUR_FIELD(Public, LevelText*, timeLabel)
    DO2RUR_FIELD(Public, LevelText*, bestTimeLabel)
    // The level's title, the stars earned, and the buttons' names.
    DO2RUR_FIELD(Public, LevelText*, titleLabel)
    DO2RUR_FIELD(Public, LevelText*, starsLabel)
    DO2RUR_FIELD(Public, LevelText*, nextLabel)
    DO2RUR_FIELD(Public, LevelText*, retryLabel)
    DO2RUR_FIELD(Public, LevelText*, menuLabel)
    // Half the size of a button's touch area, in world units.
    DO2RUR_FIELD(Public, float, buttonHalfSize)
    // The progress counters beside the result panel, refreshed once the sequence is over.
    DO2RUR_FIELD(Public, ProgressCounterPanel*, levelUiPanel)
    // Each panel's rest and the place it waits at out of view: the button row below, the result
    // and run-time panels above.
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, buttonsPanelRest)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, buttonsPanelHidden)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, resultPanelRest)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, resultPanelHidden)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, recordPanelRest)
    DO2RUR_FIELD(Private, ZizavEngine::Vector3, recordPanelHidden)
    // The level's completion objective and its challenges (the first two are used), set as the
    // sequence reads the level.
    DO2RUR_FIELD(Private, GoalItemHolder*, mainObjective)
    DO2RUR_FIELD(Private, System::Collections::Generic::List<Challenge*>*, challenges)
    // True while a star effect runs: it keeps the shake going.
    DO2RUR_FIELD(Private, bool, busy)
    // The star times: the completion star's, then each challenge star 0.7 s later.
    DO2RUR_FIELD(Private, float, T0)
    DO2RUR_FIELD(Private, float, T1)
    DO2RUR_FIELD(Private, float, T2)
    // When the sequence's timeline began (after its first wait), in game time.
    DO2RUR_FIELD(Private, float, timelineStart)
    // Bits 1, 2, 4: the rewards of stars 0, 1 and 2 paid in this showing.
    DO2RUR_FIELD(Private, std::int32_t, collectedMask)
    DO2RUR_FIELD(Private, std::int32_t, stars)
    DO2RUR_FIELD(Private, std::int32_t, starsThisRun)
    // The entry of the catalogue's star sounds the next star effect plays.
    DO2RUR_FIELD(Private, std::int32_t, soundIndex)
    // The looping result tune playing at this screen, or null before it started.
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, resultMusic)
    DO2RUR_FIELD(Private, std::int32_t, newStars)
    DO2RUR_FIELD(Private, std::int32_t, coinsEarned)
    DO2RUR_FIELD(Private, float, runTime)
    DO2RUR_FIELD(Private, float, bestTime)
    DO2RUR_FIELD(Private, bool, newBestTime)
    // The time display shows the run time: the level keeps its timer, or there is no level.
    DO2RUR_FIELD(Private, bool, timeShown)
    DO2RUR_FIELD(Private, bool, recorded)
    DO2RUR_FIELD(Private, bool, buttonsShown)
    DO2RUR_FIELD(Private, std::int32_t, starsShown)
    DO2RUR_FIELD(Private, bool, leaving)
    // The stars as the analytics result reports them: before this run, and first earned in it.
    DO2RUR_FIELD(Private, System::String*, oldStarsText)
    DO2RUR_FIELD(Private, System::String*, newStarsText)
    DO2RUR_FIELD(Private, std::int32_t, nextMode)
    DO2RUR_FIELD(Private, bool, listening)
    // The star count the rating shows once it came in; 0 before.
    DO2RUR_FIELD(Private, std::int32_t, ratingShown)
    DO2RUR_FIELD(Private, std::int32_t, ratingSparkles)
    // The star milestone this showing reached: its reward (0 for none) and its group.
    DO2RUR_FIELD(Private, std::int32_t, milestoneReward)
    DO2RUR_FIELD(Private, MilestoneGroup*, milestoneGroup)
    // The part type of the last part the first completion gave (0 for none), a new place the
    // level opened, and the group's bonus level this finish opened: each asks for its follow-up
    // panel in the rating's place.
    DO2RUR_FIELD(Private, std::int32_t, unlockedPartKey)
    DO2RUR_FIELD(Private, bool, hasPlacePanel)
    DO2RUR_FIELD(Private, bool, hasUnlockPanel)
    DO2RUR_FIELD(Private, bool, cutsceneEntryMoved)
    // The episode's reward, shown once when all its levels hold three stars: the root it appears
    // under, the model per episode, and the final episode's own model.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, rewardRevealRoot)
    DO2RUR_FIELD(Public, plat::do2rur::Array<ZizavEngine::GameObject*>*, episodeRewardModels)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, finalRewardModel)
    DO2RUR_FIELD(Private, ZizavEngine::GameObject*, revealedReward)
    // The coin doubler ran as the results were recorded: every reward counted twice.
    DO2RUR_FIELD(Private, bool, doublerActive)
    // The doubler's offer, shown with the buttons when no doubler ran; the parent of the second
    // holds the offer's animated children, restarted as it comes in.
    DO2RUR_FIELD(Public, DoublerButton*, doublerButton)
    DO2RUR_FIELD(Public, ZizavEngine::Component*, doublerOfferRoot)
    // The share button, and the rating button where the player may still be asked to rate.
    DO2RUR_FIELD(Public, ZizavEngine::Component*, shareButton)
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, rateButton)
    DO2RUR_FIELD(Private, bool, rateButtonShown)
    // The experience meter is held from the start of the sequence until its delayed resume is
    // under way.
    DO2RUR_FIELD(Private, bool, experienceHeld)
    DO2RUR_FIELD(Private, std::int32_t, experienceFlights)
    DO2RUR_FIELD(Private, std::int32_t, experienceEarned)
    DO2RUR_FIELD(Private, std::int32_t, offerRestarts)
    // The hidden items found in this level: shown only when there are some, a label over its
    // shadow.
    DO2RUR_FIELD(Public, ZizavEngine::GameObject*, foundItemsView)
    DO2RUR_FIELD(Public, LevelText*, foundItemsLabel)
    DO2RUR_FIELD(Public, LevelText*, foundItemsShadow)
    // The coins flown to the coin counter in this showing, and the shakes started.
    DO2RUR_FIELD(Private, std::int32_t, coinsFlown)
    DO2RUR_FIELD(Private, std::int32_t, shakes)

    static constexpr float kLabelCharacterSize = 0.3f;
    // The level's title, and on the result panel's bottom row the stars' count and the coins
    // earned.
    static constexpr float kTitleLabelSize = 0.26f;
    static constexpr float kCountLabelSize = 0.2f;
    static constexpr float kButtonLabelSize = 0.18f;
    // The run time and the best time side by side on the record panel, each within its half.
    static constexpr float kTimeLabelSize = 0.18f;
    static constexpr float kFoundItemsSize = 0.15f;

    void Awake();
    DO2RUR_METHOD(Awake)
    void Start();
    DO2RUR_METHOD(Start)
    void Update();
    DO2RUR_METHOD(Update)
    void OnDestroy();
    DO2RUR_METHOD(OnDestroy)
    // While shown, the keyboard's escape leaves for the level selection.
    void OnEnable();
    DO2RUR_METHOD(OnEnable)
    void OnDisable();
    DO2RUR_METHOD(OnDisable)
    void set_MainObjective(GoalItemHolder* value) { mainObjective = value; }
    void set_Challenges(System::Collections::Generic::List<Challenge*>* value) { challenges = value; }
    // While the configuration's seventh switch is on, a screen input picks the objective the
    // level shows: 2 and 3 the challenges, anything else the main objective.
    void OnScreenInput(std::int32_t value);
    void OnIgnoredCode(std::int32_t) {}
    // Shows the one follow-up entry of the button row: the next level (0), a cutscene (1), or
    // none at the end of a group or the episode (3).
    void SetupNextButtons();
    std::int32_t get_NextMode() { return nextMode; }

    std::int32_t get_Stars() { return stars; }
    std::int32_t get_StarsThisRun() { return starsThisRun; }
    std::int32_t get_NewStars() { return newStars; }
    std::int32_t get_CoinsEarned() { return coinsEarned; }
    std::int32_t get_CollectedMask() { return collectedMask; }
    float get_RunTime() { return runTime; }
    float get_BestTime() { return bestTime; }
    bool get_IsNewBestTime() { return newBestTime; }
    bool get_TimeShown() { return timeShown; }
    bool get_ButtonsShown() { return buttonsShown; }
    std::int32_t get_StarsShown() { return starsShown; }
    std::int32_t get_RatingShown() { return ratingShown; }
    std::int32_t get_SoundIndex() { return soundIndex; }
    bool get_Busy() { return busy; }
    float get_StarTime(std::int32_t k) { return k == 0 ? T0 : k == 1 ? T1
                                                                     : T2; }
    float get_TimelineStart() { return timelineStart; }
    std::int32_t get_CoinsFlown() { return coinsFlown; }
    std::int32_t get_Shakes() { return shakes; }
    ZizavEngine::Vector3 get_ButtonsPanelRest() { return buttonsPanelRest; }
    ZizavEngine::Vector3 get_ResultPanelRest() { return resultPanelRest; }
    ZizavEngine::Vector3 get_RecordPanelRest() { return recordPanelRest; }
    // The star effects: at once without animation, or after the delay with the star's clip,
    // then its chime, the shake, its sparkles; `ShowStar` always plays its sound;
    // `ShowStarDelayed` waits and then starts `ShowStar` 0.25 s later.
    plat::do2rur::Iterator ShowStarAt(std::int32_t star, float delay, bool animate, ZizavEngine::AudioSource* sound, System::String* clip);
    plat::do2rur::Iterator ShowStar(float delay, std::int32_t star, System::String* clip, ZizavEngine::AudioSource* sound);
    plat::do2rur::Iterator ShowStarDelayed(std::int32_t star, float delay, ZizavEngine::AudioSource* sound, System::String* clip);
    // Jolts the scene's shake target each frame while a star effect runs, then puts it back.
    plat::do2rur::Iterator Shake(float magnitude);
    plat::do2rur::Iterator SlideInResultPanel(float delay);
    // The run-time panel comes in, holds, and leaves 12.5 below its rest.
    plat::do2rur::Iterator SlideRecordPanel(float delay, float hold);
    // The button row comes in last; then the coin counter shows.
    plat::do2rur::Iterator SlideInButtons(float delay);
    ZizavEngine::GameObject* get_ResultMusic() { return resultMusic; }
    // Stops the level's music and loops the clip at this screen after the delay.
    plat::do2rur::Iterator PlayResultMusic(float delay, ZizavEngine::AudioSource* clip);
    // The catalogue's held hidden item, granted when the scene holds its tagged marker.
    void GrantHeldItem(LevelManager* level);
    // How many times the rating's sparkles were started.
    std::int32_t get_RatingSparkles() { return ratingSparkles; }
    // The button handlers: the next level, and the same level again.
    void OnAdvanceCode(std::int32_t code);
    void OnBackCode(std::int32_t code);
    bool NextLevel();
    bool Retry();
    bool ReturnToMenu();
    DO2RUR_METHOD(ReturnToMenu)
    bool GoToLevel(System::String* name);
    DO2RUR_METHOD(GoToLevel)
    // The sequence level once the bundle of the sequence levels is in: at once, or after the wait.
    bool GoToSequenceLevel(System::String* name);
    DO2RUR_METHOD(GoToSequenceLevel)
    // Loads the bundle and waits for it; a bundle that cannot load ends the wait, and the level
    // is built without its art rather than never.
    plat::do2rur::Iterator WaitForBundleThenLoad(System::String* name);
    bool PlayOutro();
    DO2RUR_METHOD(PlayOutro)
    bool PlayMidScene();
    DO2RUR_METHOD(PlayMidScene)
    // The shop, while the configuration's seventh switch offers it.
    bool OpenShop();
    DO2RUR_METHOD(OpenShop)
    // The flow shows a finished screen again: the button row, the challenge stars held, and the
    // rating unless a follow-up panel has the stage.
    void ShowAgain();
    // Lowers the third of the entries, with the catalogue's badge on it where there is one.
    static void LowerThirdEntry(plat::do2rur::Array<ZizavEngine::GameObject*>* entries);
    // The reward of the highest milestone threshold the gained stars crossed; 0 for none.
    std::int32_t CheckMilestoneReward(std::int32_t gained);
    std::int32_t get_MilestoneReward() { return milestoneReward; }
    std::int32_t get_UnlockedPartKey() { return unlockedPartKey; }
    bool get_HasPlacePanel() { return hasPlacePanel; }
    bool get_HasUnlockPanel() { return hasUnlockPanel; }
    // What a first completion gives: the level's parts, its new place, the next sequence level.
    void SetUnlocks(LevelManager* level, const std::string& levelName);
    // Starts the one follow-up panel this showing asks for, the bonus level first, then the
    // milestone, the part and the place; false when none is asked for. Moves `time` on where the
    // panel takes its time.
    bool ShowFollowUpPanel(float& time);
    plat::do2rur::Iterator ShowUnlockPanel(float delay, System::String* pageName);
    plat::do2rur::Iterator ShowPlacePanel(float delay);
    plat::do2rur::Iterator ShowMilestonePanel(float delay);
    plat::do2rur::Iterator ShowPartPanel(float delay);
    static void LogFollowUp(const std::string& levelName, const std::string& text);
    MilestoneGroup* get_MilestoneGroup() { return milestoneGroup; }
    System::String* get_OldStarsText() { return oldStarsText; }
    System::String* get_NewStarsText() { return newStarsText; }
    // Every particle system under the holder, the holder's own included.
    static void PlayParticles(ZizavEngine::Transform* holder);
    // The text as UTF-8; empty for none.
    // Shows the text on the label: its text mesh (made on first use) and its held text.
    static void ShowText(LevelText* label, const std::string& text, bool dark = false, float size = kLabelCharacterSize);
    // The analytics events of the screen, only while analytics is on.
    static void LogLevelComplete(const std::string& levelName);
    void LogResult(const std::string& levelName, LevelManager* level);
    // The episode's achievements the finished level earned: its last level, all its levels and
    // all its bonus levels with three stars; then those of the machine that finished it.
    void ReportAchievements();
    // The machine's own: one built of rotors and its core alone, and a core with no part linked.
    static void ReportMachineAchievements(ContraptionController* built);
    static void LogButton(const std::string& levelName, const std::string& argument);
    static void LogMilestoneReward(const std::string& levelName, const std::string& groupKey, const std::string& reward);
    // The run time as analytics reports it: seconds with two decimals.
    static System::String* FormatTime(float seconds);

    bool get_DoublerActive() { return doublerActive; }
    bool get_RateButtonShown() { return rateButtonShown; }
    std::int32_t get_ExperienceFlights() { return experienceFlights; }
    std::int32_t get_ExperienceEarned() { return experienceEarned; }
    // How many of the doubler offer's animated children were restarted as it came in.
    std::int32_t get_OfferRestarts() { return offerRestarts; }
    // The meter flies the amount from the source after the delay, unless both are gone.
    static void AddExperienceAt(ZizavEngine::GameObject* source, std::int32_t amount, float delay);
    // The rating button: the store's rating page, as the rating prompt's rate answer opens it.
    bool Rate();
    DO2RUR_METHOD(Rate)
    // The share button: nothing here takes a share, and the notice says so.
    void Share();
    DO2RUR_METHOD(Share)
    // The found items' view shows the level's count; finding every item of the level is an
    // achievement.
    void ShowFoundItems();
    // The episode's reward this showing revealed, or null.
    ZizavEngine::GameObject* get_RevealedReward() { return revealedReward; }
    // Once per episode, when every level holds three stars: its reward model appears.
    plat::do2rur::Iterator RevealEpisodeReward(float delay);
    static constexpr float kRevealHeight = 0.345f;
    // The completion star's effect time, later by the lead on a first completion; each challenge
    // star follows by the step. The result tune starts this long after the last star.
    static constexpr float kFirstStarTime = 2.0f;
    static constexpr float kFirstCompletionLead = 0.2f;
    static constexpr float kChallengeStarStep = 0.7f;
    static constexpr float kResultMusicDelay = 1.0f;
    // A coin leaves its star this long after the star's time, the next one each step later.
    static constexpr float kCoinLead = 0.875f;
    static constexpr float kCoinStep = 0.2f;
    static constexpr float kShakeMagnitude = 16.0f;
    // The result panel and the run-time panel start sliding this long into the timeline.
    static constexpr float kPanelDelay = 1.5f;
    // The time display's shadow waits this far above its place until the time shows.
    static constexpr float kTimeShadowShift = -1.4f;
    DO2RUR_END

private:
    // Each star's objective: completed in an earlier run, its reward paid in one, completed now.
    struct StarStates
    {
        bool completedBefore[3] = {};
        bool paidBefore[3] = {};
        bool completedNow[3] = {};
    };
    plat::do2rur::Iterator Sequence();
    // The run time into the time display, or the display off on a level without a timer; a new
    // best time is stored and badged, and the time goes to the level's leaderboard.
    void ShowTimeDisplay(LevelManager* level, const std::string& name);
    // The experience of the objectives first met, each flown from its star.
    void AddLevelExperience(const std::string& name, const StarStates& states);
    // The share button, or the rating button while the player may still rate.
    void ShowShareOrRate(const StarStates& states);
    void RestartOfferAnimations();
    // The challenges of the level, the second first when only it is completed.
    void ReadObjectives(LevelManager* level);
    // Takes the catalogue's star sound for the next star effect.
    ZizavEngine::AudioSource* TakeStarSound();
    // The results' store records and the star effects with their coins, started by time.
    void RecordResults(LevelManager* level, const std::int32_t (&rewards)[3], StarStates& states);
    void ShowStars(const std::string& name, const std::int32_t (&rewards)[3], StarStates& states);
    void FlyCoins(std::int32_t star, std::int32_t count, float at);
    void ShowResultTexts(LevelManager* level, const std::string& name);
    plat::do2rur::Iterator StarEffect(std::int32_t star, float delay, bool animate, ZizavEngine::AudioSource* sound, System::String* clip);
    void ShowStarObject(std::int32_t star);
    ObjectiveView* ViewOf(std::int32_t star);
    void SetViewsTouchable(bool on);
    // The rating beside the result panel: the rosette and the picture of the star count, grown in
    // when animated; three stars glow and sparkle for as long as the screen is up.
    plat::do2rur::Iterator ShowStarRating(float delay, std::int32_t shownStars, bool animate);
    void PlayRatingSparkles(ZizavEngine::Transform* holder);
    plat::do2rur::Iterator Slide(ZizavEngine::GameObject* panel, ZizavEngine::Vector3 from, ZizavEngine::Vector3 to, float seconds);
    bool Hit(ZizavEngine::GameObject* button, ZizavEngine::Vector3 at);
    void PressFollowUpButton(ZizavEngine::Vector3 at);
    // The cutscene entry of the button row: its handler, the cutscene's seen flag, its place.
    void SetupCutsceneEntry(LevelFlowManager* flow, ZizavEngine::Transform* entry);
    static void OnKey(System::Object* target, const KeyPressedEvent& event);
    static void OnCode(System::Object* target, const CodeAEvent& event);
    static void ResumeExperience(System::Object* target);
    static void OnScoreReported(bool taken);
};
}
