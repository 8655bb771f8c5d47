#version 300 es
// Mode 5: night sight, the luma in green with a tenth of it in red and blue.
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
    lowp vec4 c = texture(_MainTex, uv);
    mediump vec4 o;
    float l = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    o = vec4(0.1 * l, l, 0.1 * l, c.a);
    SV_Target0 = o;
}
#endif
