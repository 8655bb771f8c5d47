#version 300 es
// Mode 4, pass 0: each channel rounded to _Steps levels, the original mixed back in by
// _Amount.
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
uniform highp float _Amount;
uniform highp float _Steps;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    highp vec2 uv = vs_TEXCOORD0;
    lowp vec4 c = texture(_MainTex, uv);
    mediump vec4 o;
    highp vec3 p = floor(c.rgb * _Steps + vec3(0.5)) / _Steps;
    o = vec4(mix(p, c.rgb, _Amount), c.a);
    SV_Target0 = o;
}
#endif
