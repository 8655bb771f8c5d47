#version 100
// Mode 2: the image in sepia tones.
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
    o = vec4(clamp(vec3(dot(c.rgb, vec3(0.393, 0.769, 0.189)), dot(c.rgb, vec3(0.349, 0.686, 0.168)), dot(c.rgb, vec3(0.272, 0.534, 0.131))), 0.0, 1.0), c.a);
    gl_FragData[0] = o;
}
#endif
