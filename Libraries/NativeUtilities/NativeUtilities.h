#pragma once

#include <map>
#include <string>

// Native services scripts call by name: the rating prompt, store pages, other apps' URL
// schemes, the music player's state and the analytics client.
extern "C"
{
    void ShowRatePrompt(const char* title, const char* message, const char* otherButton, const char* cancelButton, const char* delegateObject);
    bool OpenStoreRatingPage(const char* appId);
    bool CanOpenAppWithScheme(const char* scheme, const char* variant);
    bool OpenAppWithScheme(const char* scheme);
    bool IsOtherMusicPlaying();
    void AnalyticsStart(const char* applicationKey);
    void AnalyticsLogEvent(const char* eventName);
    void AnalyticsLogEventWithParameters(const char* eventName, const char* parameters);
    void AnalyticsNoOp();
}

// "a::x##b::y##" -> {a: x, b: y}: every pair before the last "##" is a key and a value
// split at "::"; the text after the last "##" is ignored. A pair without "::" is a key with
// an empty value.
std::map<std::string, std::string> ParseAnalyticsParameters(const std::string& text);
// The store page's URL for the app; the legacy form before system 7.0.
std::string StoreRatingPageURL(const std::string& appId);
// Back to no rating prompt (tests).
void ResetAppRater();
