#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace dsp_core
{
// Catmull-Rom interpolation between p1 (t = 0) and p2 (t = 1). Inline, so that the audio thread's
// per-sample lookups compile into their loops.
inline double cubicInterpolate (double p0, double p1, double p2, double p3, double t) noexcept
{
    return 0.5 * (2.0 * p1 + (p2 - p0) * t + (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3) * t * t +
                  (3.0 * p1 - p0 - 3.0 * p2 + p3) * t * t * t);
}

// Three lookup tables shared by the renderer (writer) and the audio thread (reader). The audio
// thread plays the active table and, after a swap, crossfades from the previous one; writers fill
// the back table. Which slot plays which role, and whether the back table is ready, live in one
// atomic state word: a writer clears "ready" before it touches the back slot and sets it when done,
// and the audio thread rotates the slots only with a compare-and-swap that still sees "ready". So
// the audio thread never reads a slot that is being written, and never locks or allocates.
class LUTTripleBuffer
{
public:
    static constexpr int tableSize = 16384;
    static constexpr double crossfadeMilliseconds = 50.0;

    struct LUTSlot
    {
        std::array<double, tableSize> table{}; // entry k for x = k / 16383 * 2 - 1
        int64_t version = 0;                   // function version the table was rendered from
        int32_t extrapolationMode = 0;         // 0 Clamp, any other value Linear
    };

    LUTTripleBuffer();

    LUTTripleBuffer (const LUTTripleBuffer&) = delete;
    LUTTripleBuffer& operator= (const LUTTripleBuffer&) = delete;

    // Host sample rate (not multiplied by the oversampling factor); the crossfade lasts
    // int (rate * 50 / 1000) frames of the wave shaper's stream, at least one. A rate of 0 or
    // less (or NaN) is ignored. Not called while processBlock runs.
    void prepare (double newSampleRate);

    // Audio thread: shapes every sample in place, swapping in a ready table at the block start. A
    // result beyond the safe sample range (engine/pipeline/SampleGuard.h) becomes 0.
    void processBlock (juce::AudioBuffer<double>& buffer) noexcept;

    // Four-point Catmull-Rom lookup; a non-finite x is shaped as 0.
    static double lookup (const LUTSlot& slot, double x) noexcept;
    // The same, on a blend of two tables; the extrapolation mode of `to` decides for both.
    static double lookupCrossfaded (const LUTSlot& from, const LUTSlot& to, double x, double fromWeight,
                                    double toWeight) noexcept;

    // Writer side (renderer thread, synchronous render; never the audio thread). Fills the back
    // slot and marks it ready. Writers are serialised, so two never share the back slot.
    template <typename FillFunction> void writeBackSlot (FillFunction&& fill)
    {
        const std::scoped_lock lock (writerLock);
        const auto index = beginBackSlotWrite();
        fill (slots[(size_t)index]);
        padTable (index);
        notePlayable (index);
        publishBackSlot();
    }

    // Observers. The indices and flags are exact on the audio thread or while it is idle.
    int getActiveIndex() const noexcept;
    int getPreviousIndex() const noexcept;
    int getBackIndex() const noexcept;
    bool isLutReady() const noexcept;
    bool isCrossfading() const noexcept { return crossfading.load (std::memory_order_acquire); }
    int getCrossfadeSamples() const noexcept { return crossfadeSamples.load (std::memory_order_relaxed); }
    int getCrossfadePosition() const noexcept { return crossfadePosition.load (std::memory_order_relaxed); }
    double getSampleRate() const noexcept { return sampleRate; }
    const LUTSlot& getSlot (int index) const noexcept { return slots[(size_t)index]; }

    // Slot `index`'s table with the entries for indices -1, 16384 and 16385 added by its extrapolation
    // mode: entry j at [j + 1]. The audio thread's lookups read these, so that inputs up to |x| = 1
    // (all of a clipped signal) need no clamping.
    using PaddedTable = std::array<double, tableSize + 3>;

private:
    int beginBackSlotWrite() noexcept;
    void publishBackSlot() noexcept;
    void padTable (int index) noexcept;     // by the slot's owner, after every change of its table
    void notePlayable (int index) noexcept; // likewise

    std::array<LUTSlot, 3> slots;
    std::array<PaddedTable, 3> paddedTables;
    // Per slot: every entry lies in the safe sample range (SampleGuard.h). A table that is not, a
    // curve of 1e300 say, is never faded from, and a new table replaces it at once: a fade would
    // only stretch the overflow it causes.
    std::array<bool, 3> isPlayable{true, true, true};
    // Per slot: every padded entry lies within half the safe range, so that no interpolation between
    // them (nor between two such tables) can leave it: the Catmull-Rom weights' magnitudes add up to
    // at most 1.25. Lookups in such a table within the padded range need no check; every other
    // lookup checks its result.
    std::array<bool, 3> isBounded{true, true, true};

    // Bits 0-1 active index, 2-3 previous index, 4-5 back index, bit 6 "back slot ready".
    std::atomic<uint32_t> state;
    std::mutex writerLock; // writers only

    double sampleRate = 44100.0;
    std::atomic<int> crossfadeSamples{441};
    std::atomic<int> crossfadePosition{0}; // written by the audio thread, read by prepare
    std::atomic<bool> crossfading{false};
    const LUTSlot* fadeFrom = nullptr; // audio thread only: table being faded out
    const LUTSlot* fadeTo = nullptr;   // audio thread only: table being faded in
};
} // namespace dsp_core
