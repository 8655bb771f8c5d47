#version 100
// Text: the font texture's alpha times the vertex colour times _Color.
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_MatrixVP;
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
attribute mediump vec4 _glesColor;
varying mediump vec4 xlv_COLOR0;
varying highp vec2 xlv_TEXCOORD0;
void main()
{
    xlv_COLOR0 = _glesColor;
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
    gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * vec4(_glesVertex.xyz, 1.0));
}
#endif
#ifdef FRAGMENT
uniform lowp sampler2D _MainTex;
uniform mediump vec4 _Color;
varying mediump vec4 xlv_COLOR0;
varying highp vec2 xlv_TEXCOORD0;
void main()
{
    mediump vec4 color = xlv_COLOR0 * _Color;
    color.a *= texture2D(_MainTex, xlv_TEXCOORD0).a;
    gl_FragData[0] = color;
}
#endif
