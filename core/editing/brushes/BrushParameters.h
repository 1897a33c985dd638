#pragma once

namespace transfer_function_editor::Services
{
// Settings of the active brush. Radii are in table indices; the other fields are unitless factors.
// Snapshots copy these values, not the brush type or its size choice.
struct BrushParameters
{
    int shape = 0;               // Standard window: 0 Gaussian, 1 Hamming, 2 Hann, 3 triangle
    int radius = 80;             // half-width of the window
    double sigma = 0.4;          // Gaussian width relative to the radius
    double strength = 0.5;       // Roller: how far values move toward the smoothed curve
    double frequency = 40.0;     // Spray: frequency multiplier of the chirp
    double intensityRate = 0.05; // noise brushes: starting intensity and growth per stroke point
    double amplitude = 0.2;      // noise brushes: amplitude of the noise
    double noiseScale = 0.5;     // noise brushes: spatial scale of the noise
    int octaves = 4;             // Spray and Texture: octaves of the fractal noise
    double persistence = 0.5;    // Spray and Texture: amplitude factor from one octave to the next

    bool operator== (const BrushParameters&) const = default;
};
} // namespace transfer_function_editor::Services
