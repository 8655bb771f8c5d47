#version 100
// A renderer's lightmap UVs as positions: its first UVs placed by the lightmap scale-offset
// ("_StaticUV1" picks the baked one) drawn in the overlay's unit square, in one colour.
#ifdef VERTEX
uniform highp mat4 zizav_MatrixVP;
uniform highp vec4 zizav_LightmapST;
uniform highp vec4 zizav_DynamicLightmapST;
uniform mediump float _StaticUV1;
attribute highp vec4 _glesVertex;
attribute highp vec2 _glesMultiTexCoord0;
void main()
{
    highp vec4 st = _StaticUV1 > 0.5 ? zizav_LightmapST : zizav_DynamicLightmapST;
    gl_Position = zizav_MatrixVP * vec4(_glesMultiTexCoord0 * st.xy + st.zw, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
void main()
{
    gl_FragData[0] = _Color;
}
#endif
