#version 300 es
// Mode 1: lifted by _Lift and darkened towards the corners: by _Darken at the distance
// from the centre (1 at an edge's middle) to the power _Falloff.
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_MatrixVP;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 vs_TEXCOORD0;
void main()
{
    vs_TEXCOORD0 = in_TEXCOORD0;
    gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _MainTex;
uniform highp float _Lift;
uniform highp float _Darken;
uniform highp float _Falloff;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    highp vec2 uv = vs_TEXCOORD0;
    lowp vec4 c = texture(_MainTex, uv);
    mediump vec4 o;
    highp float d = length(uv - vec2(0.5)) * 2.0;
    o = vec4(c.rgb * (1.0 - _Darken * pow(d, _Falloff)) + vec3(_Lift), c.a);
    SV_Target0 = o;
}
#endif
