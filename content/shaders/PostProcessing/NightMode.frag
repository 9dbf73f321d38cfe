#version 330 core
// A dark, cool picture for playing in the dark: colours are partly desaturated, shifted
// towards blue and dimmed, while a lifted shadow curve keeps outlines and shapes readable.
in vec2 vUv;
uniform sampler2D _MainTex;
uniform float _LevelsCorrection;
uniform float _Brightness;
out vec4 fragColor;

const vec3 kLuma = vec3(0.299, 0.587, 0.114);
const vec3 kMoonlight = vec3(0.70, 0.80, 1.00);
const float kKeepColour = 0.65;  // share of the original saturation kept
const float kDim = 0.58;         // overall light level of the night picture

vec3 Levels(vec3 c, float correction) {
    float k = clamp(correction, 0.0, 0.4) * 0.5;
    return clamp((c - k) / (1.0 - 2.0 * k), 0.0, 1.0);
}

vec3 Brightness(vec3 c, float b) {
    return c * mix(0.6, 1.0, clamp(b, 0.0, 1.0));
}

void main() {
    vec4 src = texture(_MainTex, vUv);
    vec3 c = Levels(src.rgb, _LevelsCorrection);
    float luma = dot(c, kLuma);
    c = mix(vec3(luma), c, kKeepColour) * kMoonlight;
    // A gentle gamma below 1 lifts the darks so dim scenery does not sink into black.
    c = pow(c * kDim, vec3(0.85));
    fragColor = vec4(Brightness(c, _Brightness), src.a);
}
