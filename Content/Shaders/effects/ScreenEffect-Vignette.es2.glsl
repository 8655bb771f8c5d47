#version 100
// Mode 1: lifted by _Lift and darkened towards the corners: by _Darken at the distance
// from the centre (1 at an edge's middle) to the power _Falloff.
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_MatrixVP;
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
varying highp vec2 xlv_TEXCOORD0;
void main()
{
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
    gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * vec4(_glesVertex.xyz, 1.0));
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _MainTex;
uniform highp float _Lift;
uniform highp float _Darken;
uniform highp float _Falloff;
varying highp vec2 xlv_TEXCOORD0;
void main()
{
    highp vec2 uv = xlv_TEXCOORD0;
    lowp vec4 c = texture2D(_MainTex, uv);
    mediump vec4 o;
    highp float d = length(uv - vec2(0.5)) * 2.0;
    o = vec4(c.rgb * (1.0 - _Darken * pow(d, _Falloff)) + vec3(_Lift), c.a);
    gl_FragData[0] = o;
}
#endif
