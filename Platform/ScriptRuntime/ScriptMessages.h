#pragma once

// The methods the engine calls on script behaviours by name. A class that declares
// kDo2rurReceivesMessages (the behaviour base does) has those of its own members that carry one
// of these names registered without a macro. Overloaded names are not seen.
// The list keeps its table layout, which the formatter would not hold steady.
// clang-format off
#define DO2RUR_SCRIPT_MESSAGES(X)                                                              \
  X(Update) X(LateUpdate) X(FixedUpdate) X(Awake) X(__internalAwake) X(Start) X(Main)          \
  X(OnRenderObject) X(OnEnable) X(OnDisable) X(OnDisableINTERNAL) X(OnRenderImage)             \
  X(OnDrawGizmos) X(OnGUI) X(OnValidate) X(OnSerializeNetworkView) X(OnNetworkInstantiate)     \
  X(OnDestroy) X(OnAudioFilterRead) X(OnDidApplyAnimationProperties) X(OnStateEnter)           \
  X(OnStateExit) X(OnStateUpdate) X(OnStateMove) X(OnStateIK) X(OnStateMachineEnter)           \
  X(OnStateMachineExit) X(OnCollisionEnter) X(OnCollisionStay) X(OnCollisionExit)              \
  X(OnCollisionEnter2D) X(OnCollisionStay2D) X(OnCollisionExit2D) X(OnTriggerEnter)            \
  X(OnTriggerStay) X(OnTriggerExit) X(OnTriggerEnter2D) X(OnTriggerStay2D) X(OnTriggerExit2D)  \
  X(OnJointBreak) X(OnJointBreak2D) X(OnControllerColliderHit) X(OnParticleCollision)          \
  X(OnParticleTrigger) X(OnParticleSystemStopped) X(OnApplicationPause) X(OnApplicationFocus)  \
  X(OnApplicationQuit) X(OnBecameVisible) X(OnBecameInvisible) X(OnLevelWasLoaded)             \
  X(OnPreCull) X(OnPreRender) X(OnPostRender) X(OnWillRenderObject) X(OnAnimatorMove)          \
  X(OnAnimatorIK) X(OnTransformParentChanged) X(OnBeforeTransformParentChanged)                \
  X(OnTransformChildrenChanged) X(OnRectTransformDimensionsChange) X(OnRectTransformRemoved)   \
  X(OnCanvasGroupChanged) X(OnCanvasHierarchyChanged) X(OnDidAddComponent)                     \
  X(OnDidRemoveComponent) X(OnConnectedToServer) X(OnDisconnectedFromServer)                   \
  X(OnFailedToConnect) X(OnServerInitialized) X(OnPlayerConnected) X(OnPlayerDisconnected)     \
  X(OnMasterServerEvent) X(OnFailedToConnectToMasterServer) X(OnDisconnectedFromMasterServer)
// clang-format on
