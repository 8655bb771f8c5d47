#version 100
// Writes only depth: the object's shadow caster and depth pass. For a point light's cube without
// depth cubes (SHADOWS_CUBE) it writes the light's distance over its range, encoded in the four
// colour bytes.
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_MatrixVP;
attribute highp vec4 _glesVertex;
#ifdef SHADOWS_CUBE
varying highp vec3 xlv_WORLD;
#endif
void main()
{
    highp vec4 world = zizav_ObjectToWorld * vec4(_glesVertex.xyz, 1.0);
#ifdef SHADOWS_CUBE
    xlv_WORLD = world.xyz;
#endif
    gl_Position = zizav_MatrixVP * world;
}
#endif
#ifdef FRAGMENT
#ifdef SHADOWS_CUBE
uniform highp vec4 _LightPositionRange;
varying highp vec3 xlv_WORLD;
#endif
void main()
{
#ifdef SHADOWS_CUBE
    highp float distance = min(length(xlv_WORLD - _LightPositionRange.xyz) * _LightPositionRange.w, 0.999);
    highp vec4 encoded = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * distance);
    encoded -= encoded.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
    gl_FragData[0] = encoded;
#else
    gl_FragData[0] = vec4(0.0);
#endif
}
#endif
