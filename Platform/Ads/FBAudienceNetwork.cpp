/*
 * Models ad objects whose loads are answered by hand. Load calls only count and record; Loaded
 * makes the ad valid and tells the delegate, and a show uses that validity up. Objects list
 * themselves in s_Live for their whole lifetime, which is how outside code reaches ads the app
 * created.
 */
#include "Platform/Ads/FBAudienceNetwork.h"

#include <algorithm>

namespace plat::ads
{
namespace
{
std::vector<FBAd*> s_Live;
}

std::vector<std::string> FBAdSettings::testDevices;
std::string FBAdSettings::token;
int FBAdSettings::logLevel = 0;
bool FBAdSettings::childDirected = false;

void FBAdSettings::addTestDevice(const std::string& hash)
{
    testDevices.push_back(hash);
}
void FBAdSettings::setLogLevel(int level)
{
    logLevel = level;
}
void FBAdSettings::setIsChildDirected(bool value)
{
    childDirected = value;
}
void FBAdSettings::Reset()
{
    testDevices.clear();
    logLevel = 0;
    childDirected = false;
    token.clear();
}

FBAd::FBAd(std::string className, std::string placementId)
    : className(std::move(className))
    , placementId(std::move(placementId))
{
    s_Live.push_back(this);
}

FBAd::~FBAd()
{
    s_Live.erase(std::remove(s_Live.begin(), s_Live.end(), this), s_Live.end());
}

void FBAd::loadAd()
{
    ++loads;
}

void FBAd::loadAdWithBidPayload(const std::string& payload)
{
    bidPayload = payload;
    ++loads;
}

bool FBAd::showAdFromRootViewController(plat::ui::ViewController* controller)
{
    if (!m_Valid)
        return false;
    // One load pays for one show: after Loaded the first show returns true, and the next returns
    // false until Loaded runs again.
    m_Valid = false;
    presenter = controller;
    return true;
}

void FBAd::Loaded()
{
    m_Valid = true;
    if (m_Delegate)
        m_Delegate->adDidLoad();
}

void FBAd::Failed(int code, const std::string& description)
{
    if (m_Delegate)
        m_Delegate->adDidFail(code, description);
}

void FBAd::UserClicks()
{
    if (m_Delegate)
        m_Delegate->adDidClick();
}

void FBAd::VideoCompletes()
{
    if (m_Delegate)
        m_Delegate->videoDidComplete();
}

void FBAd::UserCloses()
{
    presenter = nullptr;
    if (m_Delegate)
    {
        m_Delegate->adWillClose();
        m_Delegate->adDidClose();
    }
}

std::vector<FBAd*> FBAd::LiveAds()
{
    // Returns a copy, so creating or destroying ads while walking it is harmless to the walk, but
    // its pointers are not owned and dangle once their ad is gone.
    return s_Live;
}
}
