#version 100
// Draws everything it is given in magenta, so a missing or unusable shader stands out.
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_MatrixVP;
attribute highp vec4 _glesVertex;
void main()
{
    gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * vec4(_glesVertex.xyz, 1.0));
}
#endif
#ifdef FRAGMENT
void main()
{
    gl_FragData[0] = vec4(1.0, 0.0, 1.0, 1.0);
}
#endif
