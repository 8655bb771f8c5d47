#version 100
// Mode 0: the image in grey, by its luma.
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
uniform lowp sampler2D _MainTex;
varying highp vec2 xlv_TEXCOORD0;
void main()
{
    highp vec2 uv = xlv_TEXCOORD0;
    lowp vec4 c = texture2D(_MainTex, uv);
    mediump vec4 o;
    float l = dot(c.rgb, vec3(0.299, 0.587, 0.114));
    o = vec4(l, l, l, c.a);
    gl_FragData[0] = o;
}
#endif
