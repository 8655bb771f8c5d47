/*
 * Holds one pointer for each optional module's interface, which the setters fill and the getters
 * return as it stands. There is no locking and no ownership here: whoever publishes an object must
 * keep it alive while it is in its slot, and set null before it goes away.
 */
#include "Runtime/Modules/ModuleInterfaces.h"

namespace
{
// Null by constant initialization, so a getter called while other static objects are being
// constructed already sees an empty slot.
IAnimation* s_Animation = 0;
IAnimationStateNetworkProvider* s_AnimationStateNetworkProvider = 0;
IAudio* s_Audio = 0;
IEnlighten* s_Enlighten = 0;
IIMGUI* s_IMGUI = 0;
IParticleSystem* s_ParticleSystem = 0;
IPhysics* s_Physics = 0;
IPhysics2D* s_Physics2D = 0;
IRaycast* s_Raycast = 0;
IVRModule* s_VRModule = 0;
TextRendering::ITextRendering* s_TextRendering = 0;
IUISystem* s_UISystem = 0;
}

IAnimation* GetIAnimation() { return s_Animation; }
// Replaces the pointer without deleting the previous object; passing null empties the slot. The
// other setters work the same way.
void SetIAnimation(IAnimation* animation) { s_Animation = animation; }
IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider() { return s_AnimationStateNetworkProvider; }
void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* provider) { s_AnimationStateNetworkProvider = provider; }
IAudio* GetIAudio() { return s_Audio; }
void SetIAudio(IAudio* audio) { s_Audio = audio; }
IEnlighten* GetIEnlighten() { return s_Enlighten; }
void SetIEnlighten(IEnlighten* enlighten) { s_Enlighten = enlighten; }
IIMGUI* GetIIMGUI() { return s_IMGUI; }
void SetIIMGUI(IIMGUI* imgui) { s_IMGUI = imgui; }
IParticleSystem* GetIParticleSystem() { return s_ParticleSystem; }
void SetIParticleSystem(IParticleSystem* particleSystem) { s_ParticleSystem = particleSystem; }
IPhysics* GetIPhysics() { return s_Physics; }
void SetIPhysics(IPhysics* physics) { s_Physics = physics; }
IPhysics2D* GetIPhysics2D() { return s_Physics2D; }
void SetIPhysics2D(IPhysics2D* physics2D) { s_Physics2D = physics2D; }
IRaycast* GetIRaycast() { return s_Raycast; }
void SetIRaycast(IRaycast* raycast) { s_Raycast = raycast; }
TextRendering::ITextRendering* GetITextRendering() { return s_TextRendering; }
void SetITextRendering(TextRendering::ITextRendering* textRendering) { s_TextRendering = textRendering; }
void SetIUISystem(IUISystem* uiSystem) { s_UISystem = uiSystem; }
// Has no slot or setter behind it, so callers always take their path for a missing module.
ITerrainModule* GetTerrainModule() { return 0; }
IVRModule* GetVRModule() { return s_VRModule; }
void SetVRModule(IVRModule* module) { s_VRModule = module; }
