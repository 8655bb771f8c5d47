/*
 * Plays the game service in memory: tests put players, achievements, scores, pictures and errors
 * into one shared state, and the load and report calls answer from it. A request copies what it
 * needs under the state's mutex when it is made, then queues its completion on one serial queue,
 * so a setter called afterwards affects only later requests. Completions run without that mutex
 * and may make new requests. Counters of queued and finished answers let a test wait until none is
 * left.
 */
#include "Platform/GameKit/GameCenterFake.h"

#include "Platform/Core/ClassRegistry.h"
#include "Platform/Core/queues/DispatchQueue.h"
#include "Platform/Core/threads/ThreadStops.h"
#include "Platform/Core/threads/UnscannedStatic.h"
#include "Platform/GameKit/GameKitClasses.h"
#include "Platform/GameKit/LocalPlayer.h"

#include <png.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>

namespace plat::gamekit
{
const char* const kGameKitFramework = "/System/Library/Frameworks/GameKit.framework";

void RegisterGameKitClasses()
{
    // The static's initialiser runs once even if several threads call this together, so the names
    // are not registered again.
    static const bool registered = [] {
        for (const char* name : {"GKScore", "GKAchievement", "GKAchievementDescription", "GKLeaderboard", "GKPlayer",
                 "GKGameCenterViewController", "GKLocalPlayer"})
            RegisterClass(name, nullptr, kGameKitFramework);
        return true;
    }();
    (void)registered;
}

namespace
{
// The mutex guards all the data here. The state lives as long as the process, so a field added
// here must also be cleared in GameCenterFake::Reset, or its value carries over into the next
// test.
struct ServiceState
{
    std::mutex mutex;
    std::condition_variable resumed;
    bool held = false;

    std::vector<Player> players;
    // A set, so identifiers come back sorted and without duplicates, whatever order the test gave.
    std::set<std::string> friends;
    std::optional<ui::Error> loadPlayersError;
    std::map<std::string, PhotoAnswer> photos;

    std::vector<Achievement> achievements;
    std::optional<ui::Error> loadAchievementsError;
    std::optional<ui::Error> reportError;
    std::vector<Achievement> reported;
    std::optional<ui::Error> resetError;
    int resets = 0;

    std::vector<AchievementDescription> descriptions;
    std::optional<ui::Error> loadDescriptionsError;
    std::map<std::string, PhotoAnswer> descriptionImages;

    std::optional<ui::Error> scoreReportError;
    std::vector<Score> reportedScores;
    std::map<std::string, LeaderboardContent> leaderboards;
    std::optional<ui::Error> loadScoresError;
    std::vector<LeaderboardRequest> loadedLeaderboards;
};

ServiceState& State()
{
    // Never freed, so an answer that still runs at exit finds a live mutex and condition variable.
    static ServiceState* s_State = new ServiceState();
    return *s_State;
}

// Never destroyed: answers may still be queued at exit. Its tear-down drops the waiting calls
// and waits (bounded) for the running one.
DispatchQueue& ServiceQueue()
{
    static SerialDispatchQueue* s_Queue = [] {
        auto* made = new SerialDispatchQueue("gamekit.service");
        made->StopAtTearDown(kThreadStopWait);
        return made;
    }();
    return *s_Queue;
}

// Answers may ask for more answers; waiting ends when all of them ran. Counters, never script
// references: the script runtime's walk over the program's statics skips them.
std::atomic<uint64_t> s_Submitted PLAT_UNSCANNED_STATIC {0};
std::atomic<uint64_t> s_Finished PLAT_UNSCANNED_STATIC {0};

// Queues one answer and keeps the two counters that WaitForCompletions compares. The submission is
// counted before the task is queued, so the finished count cannot get ahead of it.
void Answer(Task task)
{
    ++s_Submitted;
    ServiceQueue().Async([task = std::move(task)] {
        task();
        // Counted after the task returns, when requests made inside it are already counted. An
        // answer that asks for one more goes from 1 submitted and 0 finished to 2 and 0, then 2
        // and 1, and the counts meet only at 2 and 2.
        ++s_Finished;
    });
}

// The pointer leads into the optional passed in, so that must outlive its use. The answers pass
// the copy their own lambda holds, which makes the pointer good only during the completion.
const ui::Error* ErrorOrNull(const std::optional<ui::Error>& error)
{
    return error ? &*error : nullptr;
}

void AnswerPhoto(const PhotoAnswer& answer, PhotoCompletion completion)
{
    Answer([answer, completion = std::move(completion)] {
        if (completion)
            completion(answer.photo ? &*answer.photo : nullptr, ErrorOrNull(answer.error));
    });
}

// The caller holds the state's mutex. A key without an entry gives neither picture nor error, and
// looking it up adds nothing to the table.
PhotoAnswer PhotoFor(const std::map<std::string, PhotoAnswer>& table, const std::string& key)
{
    auto found = table.find(key);
    return found != table.end() ? found->second : PhotoAnswer();
}

// The answer when none of the requested players is known and the test set no error of its own.
const ui::Error kUnknownPlayers {"GKErrorDomain", 17, "The requested operation could not be completed because one or more parameters are invalid."};
}

// Makes a one-colour picture as PNG data in memory, so tests need no image files.
Photo Photo::Solid(int width, int height, unsigned red, unsigned green, unsigned blue, unsigned alpha)
{
    Photo photo;
    photo.width = width;
    photo.height = height;
    // Four bytes per pixel, red first: 2 x 3 pixels take 24 bytes. Converting before multiplying
    // keeps the product out of int range limits.
    std::vector<png_byte> pixels(size_t(width) * size_t(height) * 4);
    for (size_t i = 0; i < pixels.size(); i += 4)
    {
        // The conversion keeps only the low eight bits, so channel values belong in 0 to 255; 256
        // would become 0.
        pixels[i] = png_byte(red);
        pixels[i + 1] = png_byte(green);
        pixels[i + 2] = png_byte(blue);
        pixels[i + 3] = png_byte(alpha);
    }
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer given, libpng only works out the size needed. The row stride of 0 means
    // tightly packed rows. If this fails, the picture has its dimensions but no PNG data.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr))
        return photo;
    photo.png.resize(size);
    if (!png_image_write_to_memory(&image, photo.png.data(), &size, 0, pixels.data(), 0, nullptr))
        photo.png.clear();
    photo.png.resize(size);
    return photo;
}

void Player::LoadPlayersForIdentifiers(const std::vector<std::string>& identifiers, PlayersCompletion completion)
{
    std::vector<Player> found;
    std::optional<ui::Error> error;
    {
        ServiceState& state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        error = state.loadPlayersError;
        // Results follow the order of the request, and an identifier asked for twice is found
        // twice. Unknown ones are skipped.
        for (const std::string& id : identifiers)
        {
            auto known = std::find_if(state.players.begin(), state.players.end(), [&](const Player& p) { return p.playerID == id; });
            if (known != state.players.end())
                found.push_back(*known);
        }
    }
    // A partly known request succeeds: asking for a and b when only a is known gives a list of one
    // and no error. An empty request finds nobody and so gets the error.
    if (!error && found.empty())
        error = kUnknownPlayers;
    Answer([found, error, completion = std::move(completion)] {
        if (completion)
            completion(error ? nullptr : &found, ErrorOrNull(error));
    });
}

// The size is ignored; the picture comes as the test set it.
void Player::LoadPhotoForSize(int, PhotoCompletion completion) const
{
    PhotoAnswer answer;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        answer = PhotoFor(State().photos, playerID);
    }
    AnswerPhoto(answer, std::move(completion));
}

void LocalPlayer::LoadPhotoForSize(int size, PhotoCompletion completion) const
{
    // A temporary is enough, since the call below looks up the answer by identifier before it
    // returns and keeps no pointer to this player.
    Player self;
    self.playerID = PlayerID();
    self.LoadPhotoForSize(size, std::move(completion));
}

void LocalPlayer::LoadFriendPlayers(Player::PlayersCompletion completion) const
{
    std::vector<Player> friends;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        // Keeps the order of the known players. A friend identifier without a matching player is
        // left out here, though LoadFriendIdentifiers still gives it.
        for (const Player& player : State().players)
            if (State().friends.count(player.playerID) != 0)
                friends.push_back(player);
    }
    // Marks the copies only; the players in the shared state keep the flag the test gave them.
    for (Player& player : friends)
        player.isFriend = true;
    Answer([friends, completion = std::move(completion)] {
        if (completion)
            completion(&friends, nullptr);
    });
}

void LocalPlayer::LoadFriendIdentifiers(IdentifiersCompletion completion) const
{
    std::vector<std::string> ids;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        ids.assign(State().friends.begin(), State().friends.end());
    }
    Answer([ids, completion = std::move(completion)] {
        if (completion)
            completion(&ids, nullptr);
    });
}

void Achievement::ReportAchievements(const std::vector<Achievement>& achievements, ReportCompletion completion)
{
    std::optional<ui::Error> error;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        error = State().reportError;
        // Recorded during the call itself, even when the answer will be an error, so a test can
        // read the report before the completion has run.
        State().reported.insert(State().reported.end(), achievements.begin(), achievements.end());
    }
    Answer([completion = std::move(completion), error] {
        if (completion)
            completion(ErrorOrNull(error));
    });
}

void Achievement::LoadAchievements(LoadCompletion completion)
{
    std::vector<Achievement> achievements;
    std::optional<ui::Error> error;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        achievements = State().achievements;
        error = State().loadAchievementsError;
    }
    Answer([achievements, error, completion = std::move(completion)] {
        // An error takes the place of the list: the completion gets null achievements even if the
        // test set some.
        if (completion)
            completion(error ? nullptr : &achievements, ErrorOrNull(error));
    });
}

void Achievement::ResetAchievements(ReportCompletion completion)
{
    std::optional<ui::Error> error;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        error = State().resetError;
        // Counts the request whether or not it answers with an error. The achievements set by the
        // test stay, so a later load still gives them.
        ++State().resets;
    }
    Answer([error, completion = std::move(completion)] {
        if (completion)
            completion(ErrorOrNull(error));
    });
}

void AchievementDescription::LoadAchievementDescriptions(LoadCompletion completion)
{
    std::vector<AchievementDescription> descriptions;
    std::optional<ui::Error> error;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        descriptions = State().descriptions;
        error = State().loadDescriptionsError;
    }
    Answer([descriptions, error, completion = std::move(completion)] {
        if (completion)
            completion(error ? nullptr : &descriptions, ErrorOrNull(error));
    });
}

void AchievementDescription::LoadImage(PhotoCompletion completion) const
{
    PhotoAnswer answer;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        // Looked up by identifier alone, so a description the test built by hand gets its picture
        // too.
        answer = PhotoFor(State().descriptionImages, identifier);
    }
    AnswerPhoto(answer, std::move(completion));
}

void Score::ReportScores(const std::vector<Score>& scores, ReportCompletion completion)
{
    std::optional<ui::Error> error;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        // Scores have an error of their own, apart from the one for achievement reports.
        error = State().scoreReportError;
        State().reportedScores.insert(State().reportedScores.end(), scores.begin(), scores.end());
    }
    Answer([error, completion = std::move(completion)] {
        if (completion)
            completion(ErrorOrNull(error));
    });
}

// Keeps only the identifiers. An empty list of players leaves no filter, and LoadScores then
// considers the whole board.
Leaderboard::Leaderboard(const std::vector<Player>& players)
{
    for (const Player& player : players)
        playerIDs.push_back(player.playerID);
}

// Picks the scores at once from a copy of the board, but fills in this object's own fields only
// when the answer runs on the service queue.
void Leaderboard::LoadScores(ScoresCompletion completion)
{
    std::vector<Score> scores;
    std::optional<ui::Error> error;
    LeaderboardContent content;
    {
        ServiceState& state = State();
        std::lock_guard<std::mutex> lock(state.mutex);
        error = state.loadScoresError;
        // Noted before the outcome is known, so loads that end in an error or name an unknown
        // board are listed too.
        state.loadedLeaderboards.push_back({identifier, timeScope, playerScope, rangeLocation, rangeLength, playerIDs});
        // An unknown identifier leaves the content empty, and the completion gets an empty list
        // rather than an error.
        auto found = state.leaderboards.find(identifier);
        if (found != state.leaderboards.end())
            content = found->second;
    }
    if (!error)
    {
        std::vector<Score> board = content.scores;
        // Ranks are given before the players are filtered, so they stay places on the whole board:
        // the third score keeps rank 3 even if it is the only one left.
        for (size_t i = 0; i < board.size(); ++i)
            board[i].rank = int(i) + 1;
        if (!playerIDs.empty())
            board.erase(std::remove_if(board.begin(), board.end(),
                            [&](const Score& s) { return std::find(playerIDs.begin(), playerIDs.end(), s.playerID) == playerIDs.end(); }),
                board.end());
        // The range counts ranks from 1, not positions in the filtered list. Location 2 and length
        // 2 take ranks 2 and 3.
        for (const Score& score : board)
            if (score.rank >= rangeLocation && score.rank < rangeLocation + rangeLength)
                scores.push_back(score);
    }
    // Set before queuing, because the answer may run at once on the other thread and its clearing
    // of the flag must come last.
    m_Loading = true;
    // Holds a plain pointer to this leaderboard, which must therefore live until the answer has
    // run.
    Answer([this, scores, error, content, completion = std::move(completion)] {
        // After an error the title, range and local score keep what an earlier load gave them.
        if (!error)
        {
            title = content.title;
            // The size of the whole board, not the number of scores answered.
            maxRange = uint32_t(content.scores.size());
            localPlayerScore = content.localPlayerScore;
        }
        // Cleared first, so the completion sees the load as over and can start the next one.
        m_Loading = false;
        if (completion)
            completion(error ? nullptr : &scores, ErrorOrNull(error));
    });
}

void GameCenterFake::SetPlayers(const std::vector<Player>& players)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().players = players;
}

void GameCenterFake::SetFriends(const std::vector<std::string>& playerIds)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().friends = std::set<std::string>(playerIds.begin(), playerIds.end());
}

void GameCenterFake::SetLoadPlayersError(std::optional<ui::Error> error)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().loadPlayersError = std::move(error);
}

void GameCenterFake::SetPhoto(const std::string& playerId, PhotoAnswer answer)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    // Replaces the answer for this player only; those of other players stay.
    State().photos[playerId] = std::move(answer);
}

void GameCenterFake::SetAchievements(const std::vector<Achievement>& achievements)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().achievements = achievements;
}

void GameCenterFake::SetLoadAchievementsError(std::optional<ui::Error> error)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().loadAchievementsError = std::move(error);
}

void GameCenterFake::SetReportError(std::optional<ui::Error> error)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().reportError = std::move(error);
}

std::vector<Achievement> GameCenterFake::Reported()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    // The copy is made while the lock is held, so later reports do not alter what the test got.
    return State().reported;
}

void GameCenterFake::SetResetError(std::optional<ui::Error> error)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().resetError = std::move(error);
}

// Counts calls of ResetAchievements; GameCenterFake::Reset sets it back to zero.
int GameCenterFake::ResetCount()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().resets;
}

void GameCenterFake::SetDescriptions(const std::vector<AchievementDescription>& descriptions)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().descriptions = descriptions;
}

void GameCenterFake::SetLoadDescriptionsError(std::optional<ui::Error> error)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().loadDescriptionsError = std::move(error);
}

void GameCenterFake::SetDescriptionImage(const std::string& identifier, PhotoAnswer answer)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().descriptionImages[identifier] = std::move(answer);
}

void GameCenterFake::SetScoreReportError(std::optional<ui::Error> error)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().scoreReportError = std::move(error);
}

std::vector<Score> GameCenterFake::ReportedScores()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().reportedScores;
}

void GameCenterFake::SetLeaderboard(const std::string& identifier, const LeaderboardContent& content)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().leaderboards[identifier] = content;
}

void GameCenterFake::SetLoadScoresError(std::optional<ui::Error> error)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().loadScoresError = std::move(error);
}

std::vector<LeaderboardRequest> GameCenterFake::LoadedLeaderboards()
{
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().loadedLeaderboards;
}

// Stops the serial queue by giving it a task that sleeps. Answers queued earlier still run, and
// those queued later wait behind it.
void GameCenterFake::HoldAnswers()
{
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        // Holding twice without resuming must not queue a second sleeping task.
        if (State().held)
            return;
        State().held = true;
    }
    Answer([] {
        std::unique_lock<std::mutex> lock(State().mutex);
        // Waiting gives up the mutex, so requests can still read and record state meanwhile. If
        // ResumeAnswers came before this task started, the condition already holds and it ends at
        // once.
        State().resumed.wait(lock, [] { return !State().held; });
    });
}

void GameCenterFake::ResumeAnswers()
{
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        State().held = false;
    }
    State().resumed.notify_all();
}

// Must not be called from a completion: the answer running it would not count as finished, so the
// wait could not end.
void GameCenterFake::WaitForCompletions()
{
    // Comes first, since a held queue would never reach the empty task below.
    ResumeAnswers();
    // One pass covers what was queued before it. Answers may have queued more behind the empty
    // task, so it repeats until both counts agree.
    do
        ServiceQueue().Sync([] {});
    while (s_Finished.load() != s_Submitted.load());
}

void GameCenterFake::Reset()
{
    // Must come before the lock is taken: a held answer needs the mutex to wake up, and
    // completions may need it for new requests. It also clears the held flag, which is why that is
    // not reset below.
    WaitForCompletions();
    ServiceState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.players.clear();
    state.friends.clear();
    state.loadPlayersError.reset();
    state.photos.clear();
    state.achievements.clear();
    state.loadAchievementsError.reset();
    state.reportError.reset();
    state.reported.clear();
    state.resetError.reset();
    state.resets = 0;
    state.descriptions.clear();
    state.loadDescriptionsError.reset();
    state.descriptionImages.clear();
    state.scoreReportError.reset();
    state.reportedScores.clear();
    state.leaderboards.clear();
    state.loadScoresError.reset();
    state.loadedLeaderboards.clear();
}
}
