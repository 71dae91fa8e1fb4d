#pragma once
// GLSL ES 3.00 sources of the renderer's programs: the lit world (with and without fog), the sky and the
// interface.

namespace tv::shaders {

// The bend, shared by the world and (in C++) BendEyePoint: eye space, -z ahead.
#define TV_BEND_GLSL                                                        \
  "uniform vec4 uBend;\n"                                                   \
  "vec4 Bend(vec4 e) {\n"                                                   \
  "  float d = max(-e.z, 0.0);\n"                                           \
  "  float dx = max(d - uBend.z, 0.0), dy = max(d - uBend.w, 0.0);\n"       \
  "  e.x += uBend.x * dx * dx * 0.001; e.y += uBend.y * dy * dy * 0.001;\n" \
  "  return e;\n"                                                           \
  "}\n"

inline const char* kWorldVertex =
    "#version 300 es\n"
    "layout(location = 0) in vec3 aPos;\n"
    "layout(location = 1) in vec3 aNormal;\n"
    "layout(location = 2) in vec4 aColor;\n"
    "layout(location = 3) in vec4 iM0;\n"
    "layout(location = 4) in vec4 iM1;\n"
    "layout(location = 5) in vec4 iM2;\n"
    "layout(location = 6) in vec4 iM3;\n"
    "layout(location = 7) in vec4 iColor;\n"
    "uniform mat4 uView, uProj;\n"
    "uniform vec3 uLightDir, uLightColor, uAmbient;\n"
    "uniform vec4 uMatColor;\n"
    "uniform float uUnlit;\n"
    TV_BEND_GLSL
    "out vec4 vColor;\n"
    "out float vDist;\n"
    "void main() {\n"
    "  mat4 m = mat4(iM0, iM1, iM2, iM3);\n"
    "  vec4 world = m * vec4(aPos, 1.0);\n"
    "  vec3 n = normalize(mat3(m) * aNormal);\n"
    // A little wrap-around light keeps the shadow sides from going flat grey.
    "  float diff = max(dot(n, -uLightDir), 0.0);\n"
    "  float sky = 0.5 + 0.5 * n.y;\n"
    "  vec3 lit = uAmbient * (0.6 + 0.3 * sky) + uLightColor * diff;\n"
    "  vec4 c = aColor * iColor * uMatColor;\n"
    "  c.rgb *= mix(lit, vec3(1.0), uUnlit);\n"
    "  vColor = c;\n"
    "  vec4 eye = Bend(uView * world);\n"
    "  vDist = length(eye.xyz);\n"
    "  gl_Position = uProj * eye;\n"
    "}\n";

inline const char* kWorldFragment =
    "#version 300 es\n"
    "precision mediump float;\n"
    "in vec4 vColor;\n"
    "in float vDist;\n"
    "uniform vec3 uFogColor;\n"
    "uniform vec2 uFog;\n"  // start, end; end <= start turns it off
    "out vec4 outColor;\n"
    "void main() {\n"
    "  vec4 c = vColor;\n"
    "  if (uFog.y > uFog.x) {\n"
    "    float f = clamp((uFog.y - vDist) / (uFog.y - uFog.x), 0.0, 1.0);\n"
    "    c.rgb = mix(uFogColor, c.rgb, f);\n"
    "  }\n"
    "  outColor = c;\n"
    "}\n";

// The world's pieces wholly nearer than the fog's start: the same colour, none of the fog's work.
inline const char* kWorldFragmentClear =
    "#version 300 es\n"
    "precision mediump float;\n"
    "in vec4 vColor;\n"
    "out vec4 outColor;\n"
    "void main() { outColor = vColor; }\n";

inline const char* kSkyVertex =
    "#version 300 es\n"
    "layout(location = 0) in vec3 aPos;\n"
    "uniform mat4 uView, uProj;\n"
    "out vec3 vDir;\n"
    "void main() {\n"
    "  vDir = aPos;\n"
    "  vec4 p = uProj * vec4(mat3(uView) * aPos, 1.0);\n"
    "  gl_Position = p.xyww;\n"  // on the far plane, behind everything
    "}\n";

inline const char* kSkyFragment =
    "#version 300 es\n"
    "precision highp float;\n"
    "in vec3 vDir;\n"
    "uniform vec3 uTop, uHorizon, uBottom, uSun, uSunDir;\n"
    "uniform float uRotation, uSunSize, uClouds;\n"
    "out vec4 outColor;\n"
    "float Profile(float a) {\n"
    "  return 0.5 * sin(3.0 * a) + 0.35 * sin(7.0 * a + 1.3) + 0.25 * sin(13.0 * a + 4.1) + 0.1;\n"
    "}\n"
    "void main() {\n"
    "  vec3 d = normalize(vDir);\n"
    "  float h = d.y;\n"
    "  vec3 c = h > 0.0 ? mix(uHorizon, uTop, pow(clamp(h, 0.0, 1.0), 0.6))\n"
    "                   : mix(uHorizon, uBottom, pow(clamp(-h * 3.0, 0.0, 1.0), 0.7));\n"
    // The sun's direction comes from the renderer: it turns with the sky, the same for every pixel.
    "  float s = max(dot(d, uSunDir), 0.0);\n"
    "  c += uSun * (pow(s, 900.0 / max(uSunSize, 0.05)) * 1.2 + pow(s, 12.0) * 0.25);\n"
    // Cloud banks with a faceted, low-poly outline: the height profile is sampled at fixed azimuth steps
    // and joined by straight lines.
    "  if (uClouds > 0.0) {\n"
    "    float az = atan(d.z, d.x) + radians(uRotation);\n"
    "    float steps = 56.0;\n"
    "    float k = az * steps / 6.2831853;\n"
    "    float i0 = floor(k);\n"
    "    float p = mix(Profile(i0 * 6.2831853 / steps), Profile((i0 + 1.0) * 6.2831853 / steps), k - i0);\n"
    "    float top = 0.015 + 0.11 * max(p, 0.0);\n"
    "    float band = step(0.0, h) * step(h, top) * step(0.02, p);\n"
    "    vec3 cloud = mix(vec3(1.0), uHorizon, 0.25 + 0.5 * (1.0 - h / max(top, 0.001)));\n"
    "    c = mix(c, cloud, band * uClouds);\n"
    "  }\n"
    "  outColor = vec4(c, 1.0);\n"
    "}\n";

inline const char* kUiVertex =
    "#version 300 es\n"
    "layout(location = 0) in vec2 aPos;\n"
    "layout(location = 1) in vec2 aUv;\n"
    "layout(location = 2) in vec4 aColor;\n"
    "uniform vec2 uScreen;\n"
    "out vec2 vUv;\n"
    "out vec4 vColor;\n"
    "void main() {\n"
    "  vUv = aUv; vColor = aColor;\n"
    "  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);\n"
    "}\n";

inline const char* kUiFragment =
    "#version 300 es\n"
    "precision mediump float;\n"
    "in vec2 vUv;\n"
    "in vec4 vColor;\n"
    "uniform sampler2D uTex;\n"
    "uniform int uMode;\n"  // 0 colour only, 1 coverage (glyphs), 2 picture
    "out vec4 outColor;\n"
    "void main() {\n"
    "  vec4 t = texture(uTex, vUv);\n"
    "  outColor = uMode == 0 ? vColor : uMode == 1 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;\n"
    "}\n";

#undef TV_BEND_GLSL

}  // namespace tv::shaders
