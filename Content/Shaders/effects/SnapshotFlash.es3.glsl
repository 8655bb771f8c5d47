#version 300 es
// The snapshot flash: the frame weighed by _SceneWeight with white added by _FlashWeight.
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
uniform highp float _SceneWeight;
uniform highp float _FlashWeight;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    highp vec2 uv = vs_TEXCOORD0;
    lowp vec4 c = texture(_MainTex, uv);
    mediump vec4 o;
    o = vec4(min(c.rgb * _SceneWeight + vec3(_FlashWeight), vec3(1.0)), c.a);
    SV_Target0 = o;
}
#endif
