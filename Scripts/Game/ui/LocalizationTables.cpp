/*
 * Keeps the game's English texts in a constant array and looks a text up by its key and language
 * code. The lookup walks the array from the top and hands back a pointer to the matching row
 * itself, so the text and both factors arrive together. Every row here is English, so a request
 * for another code ends in null and the caller has to supply the fallback. Nothing is built or
 * changed at run time, so there is no setup call to make first.
 */
#include "Scripts/Game/ui/Localization.h"

#include <cstring>

// The game's texts: key, language, text, size and line-spacing factors.
namespace Cobblecart
{
namespace
{
// Each row needs a key and a language that are not null, because the lookup compares both with a
// std::string. Keys are matched exactly, capitals and dots included: "DIALOG_CLOSE" and
// "dialog_close" would be two different keys. A {0} in a text, as in DAILY_TIME_LEFT, is stored as
// plain characters; nothing here fills it in. A factor of 1.0f leaves a label's size or line
// spacing as it was authored.
const LocalizedTextRow kTextRows[] = {
    {"TIME_HOUR", "en", "hour", 1.0f, 1.0f},
    {"TIME_HOURS", "en", "hours", 1.0f, 1.0f},
    {"TIME_MINUTE", "en", "minute", 1.0f, 1.0f},
    {"TIME_MINUTES", "en", "minutes", 1.0f, 1.0f},
    {"TIME_SECOND", "en", "second", 1.0f, 1.0f},
    {"TIME_SECONDS", "en", "seconds", 1.0f, 1.0f},
    {"DIALOG_PAUSE_TITLE", "en", "Paused", 1.0f, 1.0f},
    {"DIALOG_PAUSE_TEXT", "en", "Take a breath. Your machine waits on the meadow until you come back to it.", 1.0f, 1.0f},
    {"DIALOG_CLOSE", "en", "Close", 1.0f, 1.0f},
    {"DIALOG_CONFIRM", "en", "OK", 1.0f, 1.0f},
    {"LABEL_COLLECTED", "en", "Collected", 1.0f, 1.0f},
    {"LEVEL_INTRO_HINT", "en", "Tap to start building", 1.0f, 1.0f},
    {"LABEL_TAP_TO_CONTINUE", "en", "Tap to continue", 1.0f, 1.0f},
    {"REWARD_SLOT_UNLOCKING", "en", "Unlocking", 1.0f, 1.0f},
    {"REWARD_SLOT_READY_TITLE", "en", "Your box is ready", 1.0f, 1.0f},
    {"REWARD_SLOT_READY_BODY", "en", "A reward box has unlocked. Come and open it!", 1.0f, 1.0f},
    {"ACHIEVEMENT_UNLOCKED", "en", "Achievement unlocked", 1.0f, 1.0f},
    {"cobblecart.connectors", "en", "Connected on every side", 1.0f, 1.0f},
    {"cobblecart.boost", "en", "Full power", 1.0f, 1.0f},
    {"cobblecart.core_on_connector", "en", "Pilot on a connector", 1.0f, 1.0f},
    {"cobblecart.captured", "en", "Caught whole", 1.0f, 1.0f},
    {"cobblecart.upside_down_wheel", "en", "Wheels up", 1.0f, 1.0f},
    {"cobblecart.balloons_1", "en", "First pop", 1.0f, 1.0f},
    {"cobblecart.balloons_10", "en", "Ten balloons popped", 1.0f, 1.0f},
    {"cobblecart.balloons_50", "en", "Fifty balloons popped", 1.0f, 1.0f},
    {"cobblecart.breaks_1", "en", "Something came loose", 1.0f, 1.0f},
    {"cobblecart.breaks_25", "en", "Twenty-five parts broken", 1.0f, 1.0f},
    {"cobblecart.breaks_100", "en", "A hundred parts broken", 1.0f, 1.0f},
    {"cobblecart.parts_8", "en", "Eight-part machine", 1.0f, 1.0f},
    {"cobblecart.marker_0", "en", "Two part types of the first mark", 1.0f, 1.0f},
    {"cobblecart.marker_1", "en", "Two part types of the second mark", 1.0f, 1.0f},
    {"cobblecart.marker_2", "en", "Two part types of the third mark", 1.0f, 1.0f},
    {"cobblecart.marker_3", "en", "Two part types of the fourth mark", 1.0f, 1.0f},
    {"DAILY_LOADING_1", "en", "Loading.", 1.0f, 1.0f},
    {"DAILY_LOADING_2", "en", "Loading..", 1.0f, 1.0f},
    {"DAILY_LOADING_3", "en", "Loading...", 1.0f, 1.0f},
    {"DAILY_TIME_LEFT", "en", "New challenges in {0}", 1.0f, 1.0f},
    {"DAILY_NOTIFY_TITLE_1", "en", "New daily challenges", 1.0f, 1.0f},
    {"DAILY_NOTIFY_BODY_1", "en", "Three new challenges are waiting in the meadow.", 1.0f, 1.0f},
    {"DAILY_NOTIFY_TITLE_2", "en", "Your challenges miss you", 1.0f, 1.0f},
    {"DAILY_NOTIFY_BODY_2", "en", "Come back and win today's daily rewards!", 1.0f, 1.0f},
    {"DAILY_GIFT_TITLE_0", "en", "A bag of coins", 1.0f, 1.0f},
    {"DAILY_GIFT_TITLE_1", "en", "A red gem", 1.0f, 1.0f},
    {"DAILY_GIFT_TITLE_2", "en", "A blue gem", 1.0f, 1.0f},
    {"DAILY_GIFT_TITLE_3", "en", "A green gem", 1.0f, 1.0f},
    {"DAILY_GIFT_TITLE_4", "en", "A golden gem", 1.0f, 1.0f},
    {"DAILY_GIFT_TITLE_SEVERAL", "en", "A bundle of gifts", 1.0f, 1.0f},
    {"DAILY_GIFT_DAY", "en", "Day", 1.0f, 1.0f},
    {"DAILY_GIFT_TODAY", "en", "Today", 1.0f, 1.0f},
    {"DAILY_GIFT_COME_BACK", "en", "Come back tomorrow for your next gift", 1.0f, 1.0f},
    {"DAILY_GIFT_READY", "en", "Your gift is ready!", 1.0f, 1.0f},
    {"DAILY_GIFT_NO_CONNECTION", "en", "No connection. Try again later.", 1.0f, 1.0f},
    {"DAILY_GIFT_CLAIM", "en", "Claim", 1.0f, 1.0f},
    {"DAILY_GIFT_WAIT", "en", "Next gift", 1.0f, 1.0f},
    {"RATE_TITLE", "en", "Enjoying Cobblecart?", 1.0f, 1.0f},
    {"RATE_MESSAGE", "en", "If you like building machines with us, please take a moment to rate the game.", 1.0f, 1.0f},
    {"RATE_BUTTON_RATE", "en", "Rate now", 1.0f, 1.0f},
    {"RATE_BUTTON_LATER", "en", "No, thanks", 1.0f, 1.0f},
    {"SHOP_BONUS_PERCENT", "en", "{0} more coins", 1.0f, 1.0f},
    {"SHOP_REMINDER_SPRING", "en", "The spring sale is on: coins cost less today!", 1.0f, 1.0f},
    {"SHOP_REMINDER_SUMMER", "en", "The summer sale is on: grab your coins now!", 1.0f, 1.0f},
    {"SHOP_EVENT_SALE_TITLE", "en", "A sale starts", 1.0f, 1.0f},
    {"SHOP_EVENT_ANNIVERSARY_TITLE", "en", "Happy anniversary!", 1.0f, 1.0f},
    {"SHOP_EVENT_SPRING_BODY", "en", "The spring sale has begun in the shop.", 1.0f, 1.0f},
    {"SHOP_EVENT_SUMMER_BODY", "en", "The summer sale has begun in the shop.", 1.0f, 1.0f},
    {"SHOP_EVENT_ANNIVERSARY_BODY", "en", "Cobblecart turns one: come and celebrate in the shop.", 1.0f, 1.0f},
};
}

// The returned pointer refers to the constant array, so it stays valid for the whole run and must
// not be freed. Callers have to test it for null before they read the text or the factors.
const LocalizedTextRow* FindLocalizedText(const std::string& key, const std::string& language)
{
    // The first row that matches both parts wins, so the order of rows would matter only for two
    // rows with the same key and language. For "DAILY_GIFT_DAY" and "en" the walk stops at the row
    // with "Day"; for the same key and "fr" it passes every row without a match.
    for (const LocalizedTextRow& row : kTextRows)
        if (key == row.key && language == row.language)
            return &row;
    // Null means that this exact pair is absent; English is not tried in place of another language
    // here.
    return nullptr;
}
}
