#version 300 es
// GUI text clipped by the GUI clip texture: the font texture's alpha times the vertex colour
// times _Color.
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_MatrixVP;
uniform highp mat4 zizav_GUIClipTextureMatrix;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
in mediump vec4 in_COLOR0;
out mediump vec4 vs_COLOR0;
out highp vec2 vs_TEXCOORD0;
out highp vec2 vs_TEXCOORD1;
void main()
{
    highp vec4 world = zizav_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0);
    vs_COLOR0 = in_COLOR0;
    vs_TEXCOORD0 = in_TEXCOORD0;
    vs_TEXCOORD1 = (zizav_GUIClipTextureMatrix * world).xy;
    gl_Position = zizav_MatrixVP * world;
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _MainTex;
uniform lowp sampler2D _GUIClipTexture;
uniform mediump vec4 _Color;
in mediump vec4 vs_COLOR0;
in highp vec2 vs_TEXCOORD0;
in highp vec2 vs_TEXCOORD1;
layout(location = 0) out mediump vec4 SV_Target0;
void main()
{
    mediump vec4 color = vs_COLOR0 * _Color;
    color.a *= texture(_MainTex, vs_TEXCOORD0).a * texture(_GUIClipTexture, vs_TEXCOORD1).a;
    SV_Target0 = color;
}
#endif
