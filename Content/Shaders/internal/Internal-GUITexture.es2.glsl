#version 100
// GUI textures: texture (scaled and offset by _MainTex_ST) times vertex colour, doubled as
// the GUI expects.
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_MatrixVP;
uniform highp vec4 _MainTex_ST;
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
attribute mediump vec4 _glesColor;
varying mediump vec4 xlv_COLOR0;
varying highp vec2 xlv_TEXCOORD0;
void main()
{
    xlv_COLOR0 = _glesColor;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * vec4(_glesVertex.xyz, 1.0));
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _MainTex;
varying mediump vec4 xlv_COLOR0;
varying highp vec2 xlv_TEXCOORD0;
void main()
{
    gl_FragData[0] = 2.0 * texture2D(_MainTex, xlv_TEXCOORD0) * xlv_COLOR0;
}
#endif
