#pragma once

#include <cstdint>

// Optional engine modules publish one interface object each through these slots when they
// initialize; the core fetches it through the getter and skips the work when it is null,
// so a module left out of a build costs its callers one null test. Slots are written on
// the main thread during start-up and shut-down only. Each module extends its interface
// with the operations its callers need.

class IAnimation
{
public:
    virtual ~IAnimation() {}
};

class IAnimationStateNetworkProvider
{
public:
    virtual ~IAnimationStateNetworkProvider() {}
};

class IAudio
{
public:
    virtual ~IAudio() {}
    virtual void SetListenerPause(bool) {}
    virtual void SetPlayerPause(bool) {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual uint64_t GetDSPClock() { return 0; }
    virtual int GetOutputSampleRate() { return 0; }
    virtual int GetDSPBufferSize() { return 0; }
    // Application quit: every source stops.
    virtual void StopAllSources() {}
    virtual void ApplyManagerSettings(int) {}
    virtual bool IsFormatSupported(const char*) { return false; }
    virtual int GetOutputDriverCount() { return 0; }
    virtual bool IsAudioDisabled() { return true; }
};

class IEnlighten
{
public:
    virtual ~IEnlighten() {}
};

class IIMGUI
{
public:
    virtual ~IIMGUI() {}
};

class IParticleSystem
{
public:
    virtual ~IParticleSystem() {}
};

class IPhysics
{
public:
    virtual ~IPhysics() {}
};

class IPhysics2D
{
public:
    virtual ~IPhysics2D() {}
};

class IRaycast
{
public:
    virtual ~IRaycast() {}
};

namespace TextRendering
{
class ITextRendering
{
public:
    virtual ~ITextRendering() {}
};
}

class IUISystem
{
public:
    virtual ~IUISystem() {}
};

// Modules this system never has: their getters always answer null.
class ITerrainModule
{
public:
    virtual ~ITerrainModule() {}
};

class IVRModule
{
public:
    virtual ~IVRModule() {}
};

IAnimation* GetIAnimation();
void SetIAnimation(IAnimation* animation);
IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider();
void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* provider);
IAudio* GetIAudio();
void SetIAudio(IAudio* audio);
IEnlighten* GetIEnlighten();
void SetIEnlighten(IEnlighten* enlighten);
IIMGUI* GetIIMGUI();
void SetIIMGUI(IIMGUI* imgui);
IParticleSystem* GetIParticleSystem();
void SetIParticleSystem(IParticleSystem* particleSystem);
IPhysics* GetIPhysics();
void SetIPhysics(IPhysics* physics);
IPhysics2D* GetIPhysics2D();
void SetIPhysics2D(IPhysics2D* physics2D);
IRaycast* GetIRaycast();
void SetIRaycast(IRaycast* raycast);
TextRendering::ITextRendering* GetITextRendering();
void SetITextRendering(TextRendering::ITextRendering* textRendering);
void SetIUISystem(IUISystem* uiSystem);
ITerrainModule* GetTerrainModule();
IVRModule* GetVRModule();
