#pragma once

// Goldilocks scaling of Harmonic mode's sliders: a two-piece power curve per slider that puts a
// "sweet spot" coefficient at the middle of the slider, so the useful small amounts of the higher
// harmonics get most of the slider's travel. 0 maps to 0, the sweet spot to 0.5 and 1 to 1.
namespace transfer_function_editor
{
// The coefficient that sits at the middle of slider `index` (0 = wavetable mix, 1..40 = harmonics).
double goldilocksSweetSpot (int index);

// Slider position in 0..1 for `coefficient`, which is clamped to 0..1 first; NaN counts as 0.
double goldilocksToPosition (double coefficient, double sweetSpot);

// The inverse: coefficient in 0..1 for a slider position, clamped to 0..1 first; NaN counts as 0.
double goldilocksFromPosition (double position, double sweetSpot);
} // namespace transfer_function_editor
