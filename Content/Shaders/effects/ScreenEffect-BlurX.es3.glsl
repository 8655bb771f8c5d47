#version 300 es
// Mode 6, pass 0: a five-tap box blur along x, taps 0.003 of the width apart.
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
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    highp vec2 uv = vs_TEXCOORD0;
    highp vec2 offset = vec2(0.003, 0.0);
    mediump vec4 c = (texture(_MainTex, uv - 2.0 * offset) + texture(_MainTex, uv - offset) + texture(_MainTex, uv) + texture(_MainTex, uv + offset) + texture(_MainTex, uv + 2.0 * offset)) * 0.2;
    mediump vec4 o;
    o = vec4(min(c.rgb * 1.0, vec3(1.0)), c.a);
    SV_Target0 = o;
}
#endif
