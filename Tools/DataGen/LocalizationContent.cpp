/*
 * Writes the game's English and French texts as one XML document and adds it to the level content
 * as a text resource, together with the path of the font that both languages name. The texts come
 * from a fixed table in which each row becomes one entry, in table order. The document starts with
 * a section that gives each language its font; the entries follow, using the same language codes
 * as element names, and those codes are what tie a text to its font. The document is built in
 * memory and returned as a string, so the text can also be had without any level content.
 */
#include "Tools/DataGen/menus/LocalizationContent.h"

#include "Content/Manifest/levels/CakeRace.h"
#include "Content/Manifest/services/Leagues.h"
#include "Content/Manifest/levels/LevelConditions.h"
#include "Content/Manifest/menus/Screens.h"
#include "Modules/TextRendering/Font.h"
#include "Tools/DataGen/art/FontContent.h"
#include "Tools/DataGen/art/SpriteFrameContent.h"

#include <cstdio>
#include <pugixml.hpp>
#include <sstream>

namespace
{
namespace Screens = Manifest::Screens;

// A key's English and French texts and the French size factor (the longer French texts are
// set a little smaller); every other factor is 1.
struct LocalizedTextRow
{
    // Written as an element's text and not as its name, so a key may hold dots, as
    // cobblecart.boost does.
    const char* key;
    // English has no size factor of its own: LocalizationText passes 1 for it.
    const char* english;
    const char* french;
    // Exactly 1 means that no size attribute is written. The value multiplies nothing here; it is
    // only passed on in the file.
    float frenchSize;
};
// To add a text, add a row; the loop in LocalizationText takes whatever is here. Nothing checks
// for a key used twice: both rows would be written as separate entries. Placeholders such as {0}
// go into the file unchanged, so a translation has to carry the same ones as its English text.
// Rows built from manifest constants take their key from there, and mostly their English text too,
// so changing such a constant changes the file, while the French beside it has to be adapted by
// hand.
const LocalizedTextRow kLocalizedTextRows[] = {
    {"TIME_HOUR", "hour", "heure", 1.0f},
    {"TIME_HOURS", "hours", "heures", 1.0f},
    {"TIME_MINUTE", "minute", "minute", 1.0f},
    {"TIME_MINUTES", "minutes", "minutes", 1.0f},
    {"TIME_SECOND", "second", "seconde", 1.0f},
    {"TIME_SECONDS", "seconds", "secondes", 1.0f},
    {"DIALOG_PAUSE_TITLE", "Paused", "Pause", 1.0f},
    {"DIALOG_PAUSE_TEXT", "Take a breath. Your machine waits on the meadow until you come back to it.", "Respire un peu. Ta machine t'attend dans la prairie jusqu'à ton retour.", 0.9f},
    {"PAUSE_RESUME", "Resume", "Reprendre", 0.9f},
    {"PAUSE_BUILD", "Build", "Construire", 0.8f},
    {"PAUSE_RESTART", "Restart", "Recommencer", 0.8f},
    {"PAUSE_LEVELS", "Levels", "Niveaux", 1.0f},
    {"DIALOG_CLOSE", "Close", "Fermer", 1.0f},
    {"DIALOG_CONFIRM", "OK", "OK", 1.0f},
    {"LABEL_COLLECTED", "Collected", "Ramassé", 1.0f},
    {"LEVEL_INTRO_HINT", "Tap to start building", "Touche pour commencer à construire", 0.9f},
    {"WHEEL_POWERUP", "Power-up", "Bonus", 1.0f},
    {"POWERUP_SUPERGLUE", "Super glue", "Super colle", 1.0f},
    {"POWERUP_MAGNET", "Magnet", "Aimant", 1.0f},
    {"POWERUP_TURBOCHARGE", "Turbo charge", "Turbo", 1.0f},
    {"POWERUP_NIGHTVISION", "Night vision", "Vision nocturne", 0.9f},
    {"POWERUP_BLUEPRINT", "Blueprint", "Plan", 1.0f},
    {"LABEL_TAP_TO_CONTINUE", "Tap to continue", "Touche pour continuer", 1.0f},
    {"REWARD_SLOT_UNLOCKING", "Unlocking", "Ouverture", 1.0f},
    {"REWARD_SLOT_READY_TITLE", "Your box is ready", "Ta boîte est prête", 1.0f},
    {"REWARD_SLOT_READY_BODY", "A reward box has unlocked. Come and open it!", "Une boîte à récompenses s'est ouverte. Viens la découvrir !", 0.9f},
    {"ACHIEVEMENT_UNLOCKED", "Achievement unlocked", "Succès débloqué", 1.0f},
    {"cobblecart.connectors", "Connected on every side", "Relié de tous les côtés", 1.0f},
    {"cobblecart.boost", "Full power", "Pleine puissance", 1.0f},
    {"cobblecart.core_on_connector", "Pilot on a connector", "Pilote sur un raccord", 1.0f},
    {"cobblecart.captured", "Caught whole", "Attrapé en entier", 1.0f},
    {"cobblecart.upside_down_wheel", "Wheels up", "Roues en l'air", 1.0f},
    {"cobblecart.balloons_1", "First pop", "Premier ballon éclaté", 1.0f},
    {"cobblecart.balloons_10", "Ten balloons popped", "Dix ballons éclatés", 1.0f},
    {"cobblecart.balloons_50", "Fifty balloons popped", "Cinquante ballons éclatés", 1.0f},
    {"cobblecart.breaks_1", "Something came loose", "Une pièce s'est détachée", 1.0f},
    {"cobblecart.breaks_25", "Twenty-five parts broken", "Vingt-cinq pièces cassées", 1.0f},
    {"cobblecart.breaks_100", "A hundred parts broken", "Cent pièces cassées", 1.0f},
    {"cobblecart.parts_8", "Eight-part machine", "Machine de huit pièces", 1.0f},
    {"cobblecart.marker_0", "Two part types of the first mark", "Deux types de pièces de la première marque", 0.9f},
    {"cobblecart.marker_1", "Two part types of the second mark", "Deux types de pièces de la deuxième marque", 0.9f},
    {"cobblecart.marker_2", "Two part types of the third mark", "Deux types de pièces de la troisième marque", 0.9f},
    {"cobblecart.marker_3", "Two part types of the fourth mark", "Deux types de pièces de la quatrième marque", 0.9f},
    {"DAILY_LOADING_1", "Loading.", "Chargement.", 1.0f},
    {"DAILY_LOADING_2", "Loading..", "Chargement..", 1.0f},
    {"DAILY_LOADING_3", "Loading...", "Chargement...", 1.0f},
    {"DAILY_TIME_LEFT", "New challenges in {0}", "Nouveaux défis dans {0}", 1.0f},
    {"DAILY_NOTIFY_TITLE_1", "New daily challenges", "Nouveaux défis du jour", 1.0f},
    {"DAILY_NOTIFY_BODY_1", "Three new challenges are waiting in the meadow.", "Trois nouveaux défis t'attendent dans la prairie.", 0.9f},
    {"DAILY_NOTIFY_TITLE_2", "Your challenges miss you", "Tes défis t'attendent", 1.0f},
    {"DAILY_NOTIFY_BODY_2", "Come back and win today's daily rewards!", "Reviens gagner les récompenses du jour !", 0.9f},
    {"DAILY_GIFT_TITLE_0", "A bag of coins", "Un sac de pièces", 1.0f},
    {"DAILY_GIFT_TITLE_1", "A red gem", "Une gemme rouge", 1.0f},
    {"DAILY_GIFT_TITLE_2", "A blue gem", "Une gemme bleue", 1.0f},
    {"DAILY_GIFT_TITLE_3", "A green gem", "Une gemme verte", 1.0f},
    {"DAILY_GIFT_TITLE_4", "A golden gem", "Une gemme dorée", 1.0f},
    {"DAILY_GIFT_TITLE_SEVERAL", "A bundle of gifts", "Un paquet de cadeaux", 1.0f},
    {"DAILY_GIFT_DAY", "Day", "Jour", 1.0f},
    {"DAILY_GIFT_TODAY", "Today", "Aujourd'hui", 1.0f},
    {"DAILY_GIFT_COME_BACK", "Come back tomorrow for your next gift", "Reviens demain pour ton prochain cadeau", 0.9f},
    {"DAILY_GIFT_READY", "Your gift is ready!", "Ton cadeau est prêt !", 1.0f},
    {"DAILY_GIFT_NO_CONNECTION", "No connection. Try again later.", "Pas de connexion. Réessaie plus tard.", 0.9f},
    {"DAILY_GIFT_CLAIM", "Claim", "Prendre", 1.0f},
    {"DAILY_GIFT_WAIT", "Next gift", "Prochain cadeau", 1.0f},
    {"RATE_TITLE", "Enjoying Cobblecart?", "Cobblecart te plaît ?", 1.0f},
    {"RATE_MESSAGE", "If you like building machines with us, please take a moment to rate the game.", "Si tu aimes construire des machines avec nous, prends un moment pour noter le jeu.", 0.9f},
    {"RATE_BUTTON_RATE", "Rate now", "Noter", 1.0f},
    {"RATE_BUTTON_LATER", "No, thanks", "Non, merci", 1.0f},
    {"SHOP_BONUS_PERCENT", "{0} more coins", "{0} pièces en plus", 1.0f},
    {"SHOP_REMINDER_SPRING", "The spring sale is on: coins cost less today!", "Les soldes de printemps sont là : les pièces coûtent moins cher aujourd'hui !", 0.9f},
    {"SHOP_REMINDER_SUMMER", "The summer sale is on: grab your coins now!", "Les soldes d'été sont là : prends tes pièces maintenant !", 0.9f},
    {"SHOP_EVENT_SALE_TITLE", "A sale starts", "Les soldes commencent", 1.0f},
    {"SHOP_EVENT_ANNIVERSARY_TITLE", "Happy anniversary!", "Joyeux anniversaire !", 1.0f},
    {"SHOP_EVENT_SPRING_BODY", "The spring sale has begun in the shop.", "Les soldes de printemps ont commencé dans la boutique.", 0.9f},
    {"SHOP_EVENT_SUMMER_BODY", "The summer sale has begun in the shop.", "Les soldes d'été ont commencé dans la boutique.", 0.9f},
    {"SHOP_EVENT_ANNIVERSARY_BODY", "Cobblecart turns one: come and celebrate in the shop.", "Cobblecart a un an : viens fêter ça dans la boutique.", 0.9f},
    {Manifest::CakeRace::kDaysLeftKey, Manifest::CakeRace::kDaysLeftFormat, "{0} jours restants", 1.0f},
    {Manifest::CakeRace::kRaceNumberKey, Manifest::CakeRace::kRaceNumberFormat, "Course {0}", 1.0f},
    {Manifest::CakeRace::kWeeklyNotificationTitleKey, Manifest::CakeRace::kWeeklyNotificationTitle, "La saison de la course aux gâteaux finit aujourd'hui", 1.0f},
    {Manifest::CakeRace::kWeeklyNotificationBodyKey, Manifest::CakeRace::kWeeklyNotificationBody, "Cours encore les pistes de la semaine avant que les ligues soient décidées !", 0.9f},
    {Manifest::LevelConditions::kDefaultLabel, Manifest::LevelConditions::kDefaultLabelEnglish, Manifest::LevelConditions::kDefaultLabelFrench, 0.9f},
    {Manifest::Leagues::kDaysLeftKey, Manifest::Leagues::kDaysLeftFormat, "{0} jours restants", 1.0f},
    {Manifest::Leagues::kOfflineKey, Manifest::Leagues::kOfflineText, "La ligue est injoignable. Vérifie ta connexion.", 0.9f},
    {Manifest::Leagues::kLoadingKey, Manifest::Leagues::kLoadingText, "Chargement de la ligue...", 1.0f},
    {Manifest::Leagues::kAdvanceKey, Manifest::Leagues::kAdvanceTitle, "Nouvelle ligue !", 1.0f},
    {Manifest::Leagues::kYouKey, "You", "Toi", 1.0f},
    {Manifest::Leagues::kBackKey, Manifest::Leagues::kBackText, "Retour", 1.0f},
    {Manifest::Leagues::kRankLabelKey, Manifest::Leagues::kRankLabelText, "Rang", 1.0f},
    {Manifest::Leagues::kScoreLabelKey, Manifest::Leagues::kScoreLabelText, "Score", 1.0f},
    {Manifest::Leagues::kRewardLabelKey, Manifest::Leagues::kRewardLabelText, "Gain", 1.0f},
    {Manifest::Leagues::kWeeksLabelKey, Manifest::Leagues::kWeeksLabelText, "Semaines", 1.0f},
    {Manifest::Leagues::kBestLabelKey, Manifest::Leagues::kBestLabelText, "Record", 1.0f},
    {Manifest::Leagues::kMenuButtonKey, Manifest::Leagues::kMenuButtonText, "Ligue", 1.0f},
};

// Adds one language's text under an entry, with the language code as the element's name, which
// therefore has to be a valid XML name. For PAUSE_BUILD the entry gets "Build" without an
// attribute and "Construire" with a size of 0.8.
void AddLocalizedText(pugi::xml_node entry, const char* code, const char* text, float size)
{
    pugi::xml_node element = entry.append_child(code);
    // The comparison can be exact, because the default is the literal 1.0f itself and not a
    // computed value. Leaving the attribute out keeps the ordinary entries short.
    if (size != 1.0f)
    {
        char number[32];
        // The float 0.9f is really about 0.89999998; %g rounds to six significant digits and drops
        // trailing zeros, so the file reads 0.9. Such a number is far shorter than the buffer.
        std::snprintf(number, sizeof number, "%g", static_cast<double>(size));
        // The attribute takes its own copy of the characters, so the local buffer may go out of
        // scope.
        element.append_attribute(Screens::kSizeScaleAttribute) = number;
    }
    // Plain text goes in here; characters such as & and < are escaped by pugixml when the document
    // is saved, so the table must not escape them itself.
    element.text() = text;
}
}

// Builds the whole document anew at each call from constants alone, so repeated calls give the
// same string.
std::string LocalizationText()
{
    // The document owns all the nodes; the node variables below are light handles that are valid
    // only while it lives.
    pugi::xml_document document;
    pugi::xml_node root = document.append_child(Screens::kTextRoot);
    pugi::xml_node languages = root.append_child(Screens::kLanguageSection);
    // Both languages name the same font. A further language would need its code here, a text
    // column in the table and a call of AddLocalizedText in the loop below.
    for (const char* code : {Screens::kDefaultCode, Screens::kFrenchCode})
        languages.append_child(code).append_child(Screens::kFontNameElement).text() = Screens::kTextFontName;
    for (const LocalizedTextRow& row : kLocalizedTextRows)
    {
        // The key comes first in each entry, then the default language, then French.
        pugi::xml_node entry = root.append_child(Screens::kEntryElement);
        entry.append_child(Screens::kKeyElement).text() = row.key;
        AddLocalizedText(entry, Screens::kDefaultCode, row.english, 1.0f);
        AddLocalizedText(entry, Screens::kFrenchCode, row.french, row.frenchSize);
    }
    std::ostringstream out;
    // The table's strings reach pugixml as UTF-8 and are written as UTF-8, so this source file has
    // to stay in that encoding or the French accents would be spoiled. The indentation goes
    // between elements and doesn't add spaces to the texts.
    document.save(out, "  ", pugi::format_indent, pugi::encoding_utf8);
    return out.str();
}

// Needs the fonts made beforehand, since the resource entry points at the font object itself.
void MakeLocalizationContent(GameLevelContent& content, const FontContent& fonts)
{
    AddTextResource(Screens::kTextFileObject, Screens::kTextFilePath, LocalizationText(), content);
    // The font stays among the built-in resources; only its path is listed.
    content.resources.emplace_back(std::string(Screens::kFontFolder) + Screens::kTextFontName, static_cast<Object*>(fonts.font));
}
