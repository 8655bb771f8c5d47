#version 100
// Lens flares: the flare texture times the vertex colour, added.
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
uniform lowp sampler2D _FlareTexture;
varying mediump vec4 xlv_COLOR0;
varying highp vec2 xlv_TEXCOORD0;
void main()
{
    gl_FragData[0] = texture2D(_FlareTexture, xlv_TEXCOORD0) * xlv_COLOR0;
}
#endif
