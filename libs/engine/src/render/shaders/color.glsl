// The tone map and the sRGB encoding, written once for every pass.
// TONE_KNEE comes from the engine's C++ constant (render/light.hpp).
//
// Filmic shoulder: linear up to the knee, then an exponential roll-off that
// approaches white smoothly (values up to ~8 stay distinguishable). Keeping
// the lower range linear means unlit colours and alpha blending below the
// knee show exactly as authored.
vec3 tonemap(vec3 x) {
  x = max(x, vec3(0.0));
  vec3 shoulder = TONE_KNEE + (1.0 - TONE_KNEE) * (1.0 - exp(-(x - TONE_KNEE) / (1.0 - TONE_KNEE)));
  return mix(x, shoulder, vec3(greaterThan(x, vec3(TONE_KNEE))));
}
// The inverse of the tone map: the scene value that displays as `y`
// (itself below the shoulder, so unlit colours blend as on a plain display).
vec3 untonemap(vec3 y) {
  y = clamp(y, 0.0, 0.999);
  vec3 shoulder = TONE_KNEE - (1.0 - TONE_KNEE) * log(1.0 - (y - TONE_KNEE) / (1.0 - TONE_KNEE));
  return mix(y, shoulder, vec3(greaterThan(y, vec3(TONE_KNEE))));
}
vec3 encode_srgb(vec3 c) {
  vec3 lo = c * 12.92;
  vec3 hi = 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055;
  return mix(hi, lo, vec3(lessThanEqual(c, vec3(0.0031308))));
}
