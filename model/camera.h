// The camera of a construction's view and its standard presets.
#pragma once

struct Camera {
    float panX = 0.0f;
    float panY = 0.0f;
    float distance = -15.0f;
    float rotationX = -60.0f;  // degrees
    float rotationY = 0.0f;
    float rotationZ = -135.0f;

    bool operator==(const Camera&) const = default;
};

// Standard-view commands.
inline constexpr int kViewStandard = 32802;
inline constexpr int kViewFront = 32803;
inline constexpr int kViewBack = 32804;
inline constexpr int kViewTop = 32805;
inline constexpr int kViewBottom = 32806;
inline constexpr int kViewLeft = 32807;
inline constexpr int kViewRight = 32808;

// Pan 0, distance -15, no turn about y; the x and z turns of the command
// (an unknown command keeps them).
void SetStandardView(Camera* camera, int command);
