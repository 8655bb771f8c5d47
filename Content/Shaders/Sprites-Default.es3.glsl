#version 300 es
// Sprites: texture times vertex colour times _Color; with ETC1_EXTERNAL_ALPHA the alpha comes from _AlphaTex.
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_MatrixVP;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
in mediump vec4 in_COLOR0;
out mediump vec4 vs_COLOR0;
out highp vec2 vs_TEXCOORD0;
void main()
{
    vs_COLOR0 = in_COLOR0;
    vs_TEXCOORD0 = in_TEXCOORD0;
    gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _MainTex;
#ifdef ETC1_EXTERNAL_ALPHA
uniform lowp sampler2D _AlphaTex;
#endif
uniform mediump vec4 _Color;
in mediump vec4 vs_COLOR0;
in highp vec2 vs_TEXCOORD0;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    mediump vec4 color = texture(_MainTex, vs_TEXCOORD0);
#ifdef ETC1_EXTERNAL_ALPHA
    color.a = texture(_AlphaTex, vs_TEXCOORD0).r;
#endif
    color *= vs_COLOR0 * _Color;
    color.rgb *= color.a;
    SV_Target0 = color;
}
#endif
