#pragma once

// A version such as "2017.4.26f1": major.minor.patch, a release type letter and a number.
enum VersionReleaseType
{
    kVersionAlpha = 0,        // "a"
    kVersionBeta = 1,         // "b"
    kVersionFinal = 2,        // "f"
    kVersionPatch = 3,        // "p"
    kVersionExperimental = 4, // "x"
};

struct VersionRecord
{
    int major = 0;
    int minor = 0;
    int patch = 0;
    int releaseType = 0;
    int releaseNumber = 0;
};

// Reads as much of the text as is well formed; an unexpected character is logged as an error
// and ends the parsing with what was read so far.
VersionRecord ParseVersion(const char* text);

// Compares major, minor, patch, release type and release number in that order.
bool VersionIsLessThan(const VersionRecord& a, const VersionRecord& b);

// The engine's own version, parsed from kEngineVersionNumber once.
const VersionRecord& EngineVersion();

constexpr const char* kEngineVersionNumber = "2017.4.26f1";

// The version text printed at start-up: "2017.4.26f1 (3b349d10f010)".
const char* GetEngineVersion();
