#version 100
// Copies the depth of _MainTex, a depth texture, into red, green and blue.
#ifdef VERTEX
uniform highp mat4 zizav_ObjectToWorld;
uniform highp mat4 zizav_MatrixVP;
attribute highp vec4 _glesVertex;
attribute highp vec4 _glesMultiTexCoord0;
varying highp vec2 xlv_TEXCOORD0;
void main()
{
    xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
    gl_Position = zizav_MatrixVP * (zizav_ObjectToWorld * vec4(_glesVertex.xyz, 1.0));
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _MainTex;
varying highp vec2 xlv_TEXCOORD0;
void main()
{
    gl_FragData[0] = vec4(vec3(texture2D(_MainTex, xlv_TEXCOORD0).r), 1.0);
}
#endif
