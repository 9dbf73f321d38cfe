#version 330 core
// A warm evening tint: the picture is multiplied part of the way towards the flux colour,
// taking blue out more than red, with the levels stretch and brightness of the normal pass.
in vec2 vUv;
uniform sampler2D _MainTex;
uniform float _LevelsCorrection;
uniform float _Brightness;
uniform vec4 _FluxColor;  // warm white, e.g. (249, 211, 171) / 255
out vec4 fragColor;

const float kTintStrength = 0.6;

vec3 Levels(vec3 c, float correction) {
    float k = clamp(correction, 0.0, 0.4) * 0.5;
    return clamp((c - k) / (1.0 - 2.0 * k), 0.0, 1.0);
}

vec3 Brightness(vec3 c, float b) {
    return c * mix(0.45, 1.0, clamp(b, 0.0, 1.0));
}

void main() {
    vec4 src = texture(_MainTex, vUv);
    vec3 c = Levels(src.rgb, _LevelsCorrection);
    c *= mix(vec3(1.0), _FluxColor.rgb, kTintStrength * _FluxColor.a);
    fragColor = vec4(Brightness(c, _Brightness), src.a);
}
