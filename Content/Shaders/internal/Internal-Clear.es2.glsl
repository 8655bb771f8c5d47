#version 100
// Clears by drawing: positions as given, the vertex colour as the clear colour.
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_MatrixVP;
attribute highp vec4 _glesVertex;
attribute mediump vec4 _glesColor;
varying mediump vec4 xlv_COLOR0;
void main()
{
    xlv_COLOR0 = _glesColor;
    gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * vec4(_glesVertex.xyz, 1.0));
}
#endif
#ifdef FRAGMENT
varying mediump vec4 xlv_COLOR0;
void main()
{
    gl_FragData[0] = xlv_COLOR0;
}
#endif
