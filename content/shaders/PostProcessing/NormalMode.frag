#version 330 core
// The everyday colour pass: a levels stretch when the camera is zoomed in close, then the
// player's brightness.
// neutral when: _LevelsCorrection = 0, _Brightness = 1
in vec2 vUv;
uniform sampler2D _MainTex;
uniform float _LevelsCorrection;  // 0 .. 0.2, raised by the camera when zoomed in
uniform float _Brightness;        // 0 .. 1, 1 = unchanged
out vec4 fragColor;

// Moves the black and white points in by half the correction each, so close-ups keep
// their contrast when the drawing's flat colours fill the screen.
vec3 Levels(vec3 c, float correction) {
    float k = clamp(correction, 0.0, 0.4) * 0.5;
    return clamp((c - k) / (1.0 - 2.0 * k), 0.0, 1.0);
}

// Brightness 0 still leaves the picture readable.
vec3 Brightness(vec3 c, float b) {
    return c * mix(0.45, 1.0, clamp(b, 0.0, 1.0));
}

void main() {
    vec4 src = texture(_MainTex, vUv);
    fragColor = vec4(Brightness(Levels(src.rgb, _LevelsCorrection), _Brightness), src.a);
}
