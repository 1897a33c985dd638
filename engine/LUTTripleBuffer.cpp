#include "engine/LUTTripleBuffer.h"

#include "engine/pipeline/SampleGuard.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dsp_core
{
namespace
{
constexpr uint32_t indexMask = 0x3u;
constexpr int activeShift = 0;
constexpr int previousShift = 2;
constexpr int backShift = 4;
constexpr uint32_t readyBit = 1u << 6;

constexpr int lastIndex = LUTTripleBuffer::tableSize - 1;

// Keeps table positions far inside int range; beyond it Linear extrapolation is meaningless anyway.
constexpr double positionLimit = 1.0e9;

constexpr uint32_t packState (int active, int previous, int back, bool ready) noexcept
{
    return ((uint32_t)active << activeShift) | ((uint32_t)previous << previousShift) | ((uint32_t)back << backShift) |
           (ready ? readyBit : 0u);
}

constexpr int activeOf (uint32_t s) noexcept
{
    return (int)((s >> activeShift) & indexMask);
}
constexpr int previousOf (uint32_t s) noexcept
{
    return (int)((s >> previousShift) & indexMask);
}
constexpr int backOf (uint32_t s) noexcept
{
    return (int)((s >> backShift) & indexMask);
}
constexpr bool readyOf (uint32_t s) noexcept
{
    return (s & readyBit) != 0;
}

struct TablePosition
{
    int index;       // i: the four points are i - 1 .. i + 2
    double fraction; // t in [0, 1) (negative only left of the table)
};

// Table position of x: (x + 1) * 0.5 * 16383. Halving x + 1 is exact (the sum is never subnormal), so
// one multiplication by 8191.5 rounds to the same value.
constexpr double positionScale = 0.5 * (double)lastIndex;

double tablePosition (double x) noexcept
{
    return (x + 1.0) * positionScale;
}

TablePosition positionFor (double x) noexcept
{
    if (!std::isfinite (x))
        x = 0.0;

    const auto p = std::clamp (tablePosition (x), -positionLimit, positionLimit);
    const auto i = (int)p; // truncation toward zero
    return {i, p - (double)i};
}

// Positions p whose four points, at i - 1 .. i + 2 for i = trunc (p), a table holds: the table itself
// for i in [1, 16381]; a padded table for i in [0, 16383], which covers x in [-1, 1 + 1 / 8191.5).
// NaN and infinite positions lie in neither.
struct PositionRange
{
    double low;
    double high; // exclusive
    // A magnitude of x that the range holds all of, [-magnitude, magnitude], whatever the rounding of
    // the position: x in [-1, 1] gives p in [0, 16383] exactly; the table's own range keeps a margin
    // of one position at each end, p in about [2, 16381].
    double magnitude;
};
constexpr PositionRange tableRange{1.0, (double)(lastIndex - 1), 1.0 - 2.0 / positionScale};
constexpr PositionRange paddedRange{0.0, (double)LUTTripleBuffer::tableSize, 1.0};

bool isWithin (double p, PositionRange range) noexcept
{
    return p >= range.low && p < range.high;
}

// `padded` holds entry j at [j + 1].
double paddedLookup (const double* padded, double p) noexcept
{
    const auto i = (int)p;
    return cubicInterpolate (padded[i], padded[i + 1], padded[i + 2], padded[i + 3], p - (double)i);
}

double paddedLookupCrossfaded (const double* from, const double* to, double p, double fromWeight,
                               double toWeight) noexcept
{
    const auto i = (int)p;
    return cubicInterpolate (fromWeight * from[i] + toWeight * to[i], fromWeight * from[i + 1] + toWeight * to[i + 1],
                             fromWeight * from[i + 2] + toWeight * to[i + 2],
                             fromWeight * from[i + 3] + toWeight * to[i + 3], p - (double)i);
}

// Frames checked at a time: a run whose samples all lie within the range's magnitude goes through a
// loop without branches, which the compiler vectorises. A run with a sample beyond it goes sample by
// sample, which gives the same values.
constexpr int runLength = 256;

// Only for samples whose positions all lie in the padded range. The tables and the samples never
// overlap. Kept out of line: inlined into processBlock, g++ 12 no longer vectorises the loop.
[[gnu::noinline]] void shapeWithin (const double* __restrict padded, double* __restrict samples, int numFrames) noexcept
{
    for (int f = 0; f < numFrames; ++f)
        samples[f] = paddedLookup (padded, tablePosition (samples[f]));
}

// The fade-in weight of the frame `position` frames into a fade of `length` frames: t^2 (3 - 2 t),
// t = position / length. Only called with 0 <= position < length, where t already lies in [0, 1):
// no clamp, whose branches would keep the crossfade loop from vectorising.
double crossfadeWeight (int position, int length) noexcept
{
    const auto t = (double)position / (double)length;
    return t * t * (3.0 - 2.0 * t);
}

// Only for samples whose positions all lie in a range both padded tables hold for the incoming
// table's extrapolation mode; out of line for the same reason as shapeWithin.
[[gnu::noinline]] void shapeWithinCrossfaded (const double* __restrict from, const double* __restrict to,
                                              double* __restrict samples, int numFrames, int firstPosition,
                                              int length) noexcept
{
    for (int f = 0; f < numFrames; ++f)
    {
        const auto w = crossfadeWeight (firstPosition + f, length);
        samples[f] = paddedLookupCrossfaded (from, to, tablePosition (samples[f]), 1.0 - w, w);
    }
}

// A lookup's result, or 0 where it left the safe range.
double safeOrSilent (double y) noexcept
{
    return audio_pipeline::isSafeSample (y) ? y : 0.0;
}

bool isInterior (int i) noexcept
{
    return i >= 1 && i <= lastIndex - 2;
}

double clampedEntry (const double* table, int j) noexcept
{
    return table[std::clamp (j, 0, lastIndex)];
}

double linearEntry (const double* table, int j) noexcept
{
    if (j < 0)
        return table[0] + (table[1] - table[0]) * (double)j;
    if (j > lastIndex)
        return table[lastIndex] + (table[lastIndex] - table[lastIndex - 1]) * (double)(j - lastIndex);
    return table[j];
}

double entryFor (const double* table, int j, bool linear) noexcept
{
    return linear ? linearEntry (table, j) : clampedEntry (table, j);
}

// One run of crossfaded frames, frame f being frame firstPosition + f of the fade. The extrapolation
// mode of `to` decides for both tables; the padded entries of `from` follow its own mode, so they serve
// only when the two agree. `bothBounded`: neither table can give an unsafe result within the padded
// range.
void shapeRunCrossfaded (const LUTTripleBuffer::LUTSlot& from, const LUTTripleBuffer::LUTSlot& to,
                         const double* paddedFrom, const double* paddedTo, bool bothBounded, double* samples,
                         int numFrames, int firstPosition, int length) noexcept
{
    const auto range = (from.extrapolationMode != 0) == (to.extrapolationMode != 0) ? paddedRange : tableRange;

    if (audio_pipeline::areAllSamplesWithin (samples, numFrames, range.magnitude))
    {
        shapeWithinCrossfaded (paddedFrom, paddedTo, samples, numFrames, firstPosition, length);
        if (!bothBounded)
            audio_pipeline::silenceUnsafeSamples (samples, numFrames);
        return;
    }

    for (int f = 0; f < numFrames; ++f)
    {
        const auto w = crossfadeWeight (firstPosition + f, length);
        const auto x = samples[f];
        const auto p = tablePosition (x);
        samples[f] = safeOrSilent (isWithin (p, range) ? paddedLookupCrossfaded (paddedFrom, paddedTo, p, 1.0 - w, w)
                                                       : LUTTripleBuffer::lookupCrossfaded (from, to, x, 1.0 - w, w));
    }
}
} // namespace

LUTTripleBuffer::LUTTripleBuffer() : state (packState (0, 1, 2, false))
{
    for (int index = 0; index < (int)slots.size(); ++index)
    {
        for (int k = 0; k < tableSize; ++k)
            slots[(size_t)index].table[(size_t)k] = (double)k / (double)lastIndex * 2.0 - 1.0;
        padTable (index);
    }
}

void LUTTripleBuffer::padTable (int index) noexcept
{
    const auto& slot = slots[(size_t)index];
    const auto* table = slot.table.data();
    const auto linear = slot.extrapolationMode != 0;
    auto& padded = paddedTables[(size_t)index];

    padded.front() = entryFor (table, -1, linear);
    std::copy (slot.table.begin(), slot.table.end(), padded.begin() + 1);
    padded[(size_t)tableSize + 1] = entryFor (table, tableSize, linear);
    padded[(size_t)tableSize + 2] = entryFor (table, tableSize + 1, linear);
}

void LUTTripleBuffer::notePlayable (int index) noexcept
{
    const auto& table = slots[(size_t)index].table;
    isPlayable[(size_t)index] = audio_pipeline::areAllSamplesSafe (table.data(), (int)table.size());

    const auto& padded = paddedTables[(size_t)index];
    isBounded[(size_t)index] = audio_pipeline::areAllSamplesWithin (padded.data(), (int)padded.size(),
                                                                    0.5 * audio_pipeline::maxSampleMagnitude);
}

void LUTTripleBuffer::prepare (double newSampleRate)
{
    if (!(newSampleRate > 0.0))
        return;

    sampleRate = newSampleRate;
    const auto length = std::clamp (std::floor (newSampleRate * crossfadeMilliseconds / 1000.0), 1.0,
                                    (double)std::numeric_limits<int>::max());
    crossfadeSamples.store ((int)length, std::memory_order_relaxed);

    if (crossfading.load (std::memory_order_acquire) &&
        crossfadePosition.load (std::memory_order_relaxed) >= (int)length)
        crossfading.exchange (false, std::memory_order_acq_rel);
}

int LUTTripleBuffer::beginBackSlotWrite() noexcept
{
    // Clearing "ready" first keeps the audio thread from swapping in the slot while it is written;
    // the back index cannot change while "ready" is clear, because only a swap rotates it.
    auto s = state.load (std::memory_order_acquire);
    while (!state.compare_exchange_weak (s, s & ~readyBit, std::memory_order_acq_rel, std::memory_order_acquire))
    {
    }
    return backOf (s);
}

void LUTTripleBuffer::publishBackSlot() noexcept
{
    auto s = state.load (std::memory_order_relaxed);
    while (!state.compare_exchange_weak (s, s | readyBit, std::memory_order_release, std::memory_order_relaxed))
    {
    }
}

int LUTTripleBuffer::getActiveIndex() const noexcept
{
    return activeOf (state.load (std::memory_order_acquire));
}
int LUTTripleBuffer::getPreviousIndex() const noexcept
{
    return previousOf (state.load (std::memory_order_acquire));
}
int LUTTripleBuffer::getBackIndex() const noexcept
{
    return backOf (state.load (std::memory_order_acquire));
}
bool LUTTripleBuffer::isLutReady() const noexcept
{
    return readyOf (state.load (std::memory_order_acquire));
}

double LUTTripleBuffer::lookup (const LUTSlot& slot, double x) noexcept
{
    const auto [i, t] = positionFor (x);
    const auto* table = slot.table.data();

    if (isInterior (i))
        return cubicInterpolate (table[i - 1], table[i], table[i + 1], table[i + 2], t);

    const auto linear = slot.extrapolationMode != 0;
    return cubicInterpolate (entryFor (table, i - 1, linear), entryFor (table, i, linear),
                             entryFor (table, i + 1, linear), entryFor (table, i + 2, linear), t);
}

double LUTTripleBuffer::lookupCrossfaded (const LUTSlot& from, const LUTSlot& to, double x, double fromWeight,
                                          double toWeight) noexcept
{
    const auto [i, t] = positionFor (x);
    const auto* a = from.table.data();
    const auto* b = to.table.data();

    if (isInterior (i))
        return cubicInterpolate (fromWeight * a[i - 1] + toWeight * b[i - 1], fromWeight * a[i] + toWeight * b[i],
                                 fromWeight * a[i + 1] + toWeight * b[i + 1],
                                 fromWeight * a[i + 2] + toWeight * b[i + 2], t);

    const auto linear = to.extrapolationMode != 0;
    const auto blended = [&] (int j)
    { return fromWeight * entryFor (a, j, linear) + toWeight * entryFor (b, j, linear); };
    return cubicInterpolate (blended (i - 1), blended (i), blended (i + 1), blended (i + 2), t);
}

void LUTTripleBuffer::processBlock (juce::AudioBuffer<double>& buffer) noexcept
{
    auto s = state.load (std::memory_order_acquire);

    // A table that cannot be played waits for no fade: a ready one replaces it at once, also in the
    // middle of the fade towards it.
    if (readyOf (s) && (!crossfading.load (std::memory_order_relaxed) || !isPlayable[(size_t)activeOf (s)]))
    {
        // Only this thread rotates the indices; a writer may only clear "ready" meanwhile, which
        // makes the exchange fail and the swap wait for its table.
        while (readyOf (s))
        {
            const auto a = activeOf (s);
            const auto p = previousOf (s);
            const auto b = backOf (s);
            const auto rotated = packState (b, a, p, false);

            if (state.compare_exchange_weak (s, rotated, std::memory_order_acq_rel, std::memory_order_acquire))
            {
                const auto fades = isPlayable[(size_t)a];
                fadeFrom = fades ? &slots[(size_t)a] : nullptr;
                fadeTo = fades ? &slots[(size_t)b] : nullptr;
                crossfadePosition.store (0, std::memory_order_relaxed);
                crossfading.exchange (fades, std::memory_order_acq_rel);
                s = rotated;
                break;
            }
        }
    }

    const auto numChannels = buffer.getNumChannels();
    const auto numFrames = buffer.getNumSamples();
    auto* const* channels = buffer.getArrayOfWritePointers();
    const auto& active = slots[(size_t)activeOf (s)];

    int frame = 0;

    if (crossfading.load (std::memory_order_relaxed) && fadeFrom != nullptr && fadeTo != nullptr)
    {
        const auto length = std::max (1, crossfadeSamples.load (std::memory_order_relaxed));
        const auto position = crossfadePosition.load (std::memory_order_relaxed);
        // Frame f of the block is frame position + f of the fade, for every channel alike.
        const auto fadeFrames = std::clamp (length - position, 0, numFrames);
        const auto* paddedFrom = paddedTables[(size_t)(fadeFrom - slots.data())].data();
        const auto* paddedTo = paddedTables[(size_t)(fadeTo - slots.data())].data();

        const auto bothBounded =
            isBounded[(size_t)(fadeFrom - slots.data())] && isBounded[(size_t)(fadeTo - slots.data())];

        for (int c = 0; c < numChannels; ++c)
            for (int start = 0; start < fadeFrames; start += runLength)
                shapeRunCrossfaded (*fadeFrom, *fadeTo, paddedFrom, paddedTo, bothBounded, channels[c] + start,
                                    std::min (runLength, fadeFrames - start), position + start, length);

        frame = fadeFrames;
        crossfadePosition.store (position + fadeFrames, std::memory_order_relaxed);
        if (position + fadeFrames >= length)
            crossfading.exchange (false, std::memory_order_acq_rel);
    }

    // Runs within |x| <= 1, which the padded table holds, take the vectorised path; a run with a sample
    // beyond (past the ends, non-finite) goes sample by sample, the general lookup taking the ones
    // beyond the padded table. Both give the general lookup's values, and check them only where they
    // may leave the safe range.
    const auto* padded = paddedTables[(size_t)activeOf (s)].data();
    const auto bounded = isBounded[(size_t)activeOf (s)];

    for (int c = 0; c < numChannels; ++c)
    {
        for (int start = frame; start < numFrames; start += runLength)
        {
            auto* samples = channels[c] + start;
            const auto length = std::min (runLength, numFrames - start);

            if (audio_pipeline::areAllSamplesWithin (samples, length, paddedRange.magnitude))
            {
                shapeWithin (padded, samples, length);
                if (!bounded)
                    audio_pipeline::silenceUnsafeSamples (samples, length);
                continue;
            }

            for (int f = 0; f < length; ++f)
            {
                const auto x = samples[f];
                const auto p = tablePosition (x);
                samples[f] = safeOrSilent (isWithin (p, paddedRange) ? paddedLookup (padded, p) : lookup (active, x));
            }
        }
    }
}
} // namespace dsp_core
