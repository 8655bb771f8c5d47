#version 100
// Vertex colour times _Color; blending, culling and depth come from material properties.
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_MatrixVP;
uniform mediump vec4 _Color;
attribute highp vec4 _glesVertex;
attribute mediump vec4 _glesColor;
varying mediump vec4 xlv_COLOR0;
void main()
{
    xlv_COLOR0 = _glesColor * _Color;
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
