#version 300 es
#define MOTION_OBJECT 1
// Motion vectors (this file: the objects' pass): an object's screen-space motion since the last frame, from its previous and
// current matrices ("_ForceNoMotion" writes none); without the OBJECT keyword, the motion the
// camera alone gives the depth buffer's surfaces. Half the difference of the two normalized device
// positions: the motion in fractions of the target.
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_MatrixVP;
uniform highp mat4 _PreviousM;
uniform highp mat4 _PreviousVP;
uniform highp mat4 _NonJitteredVP;
in highp vec4 in_POSITION0;
out highp vec4 vs_CURRENT;
out highp vec4 vs_PREVIOUS;
void main()
{
    highp vec4 world = zizav_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0);
    gl_Position = zizav_MatrixVP * world;
    vs_CURRENT = _NonJitteredVP * world;
    vs_PREVIOUS = _PreviousVP * (_PreviousM * vec4(in_POSITION0.xyz, 1.0));
}
#endif
#ifdef FRAGMENT
uniform highp float _ForceNoMotion;
uniform highp sampler2D _CameraDepthTexture;
uniform highp mat4 _MotionClipToWorld;
uniform highp mat4 _PreviousVP;
uniform highp vec4 _MotionScreenSize;
in highp vec4 vs_CURRENT;
in highp vec4 vs_PREVIOUS;
layout(location = 0) out highp vec4 SV_Target0;
void main()
{
#ifdef MOTION_OBJECT
    highp vec2 motion = (vs_CURRENT.xy / vs_CURRENT.w - vs_PREVIOUS.xy / vs_PREVIOUS.w) * 0.5;
    if (_ForceNoMotion > 0.5)
        motion = vec2(0.0);
#else
    highp vec2 uv = gl_FragCoord.xy * _MotionScreenSize.zw;
    highp vec4 ndc = vec4(uv * 2.0 - 1.0, texture(_CameraDepthTexture, uv).r * 2.0 - 1.0, 1.0);
    highp vec4 world = _MotionClipToWorld * ndc;
    highp vec4 previous = _PreviousVP * (world / world.w);
    highp vec2 motion = (ndc.xy - previous.xy / previous.w) * 0.5;
#endif
    SV_Target0 = vec4(motion, 0.0, 1.0);
}
#endif
