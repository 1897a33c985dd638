#include "engine/LUTTripleBuffer.h"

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

// True when all four points around p are table entries, i.e. i = trunc (p) lies in [1, 16381]; false
// for NaN and infinite positions too, which then take the general path.
bool isInteriorPosition (double p) noexcept
{
    return p >= 1.0 && p < (double)(lastIndex - 1);
}

double interiorLookup (const double* table, double p) noexcept
{
    const auto i = (int)p;
    return cubicInterpolate (table[i - 1], table[i], table[i + 1], table[i + 2], p - (double)i);
}

// Frames checked at a time in the steady state: a run wholly inside the table goes through a loop
// without branches, which the compiler vectorises.
constexpr int runLength = 256;

bool isWhollyInterior (const double* samples, int numFrames) noexcept
{
    // A double flag rather than a bool keeps the scan vectorisable.
    double outside = 0.0;
    for (int f = 0; f < numFrames; ++f)
        outside = isInteriorPosition (tablePosition (samples[f])) ? outside : 1.0;
    return outside == 0.0;
}

// Only for samples whose positions are all interior. The table and the samples never overlap. Kept
// out of line: inlined into processBlock, g++ 12 no longer vectorises the loop.
[[gnu::noinline]] void shapeInterior (const double* __restrict table, double* __restrict samples,
                                      int numFrames) noexcept
{
    for (int f = 0; f < numFrames; ++f)
        samples[f] = interiorLookup (table, tablePosition (samples[f]));
}

double interiorLookupCrossfaded (const double* from, const double* to, double p, double fromWeight,
                                 double toWeight) noexcept
{
    const auto i = (int)p;
    return cubicInterpolate (fromWeight * from[i - 1] + toWeight * to[i - 1], fromWeight * from[i] + toWeight * to[i],
                             fromWeight * from[i + 1] + toWeight * to[i + 1],
                             fromWeight * from[i + 2] + toWeight * to[i + 2], p - (double)i);
}

// The fade-in weight of the frame `position` frames into a fade of `length` frames: t^2 (3 - 2 t),
// t = position / length. Only called with 0 <= position < length, where t already lies in [0, 1):
// no clamp, whose branches would keep the crossfade loop from vectorising.
double crossfadeWeight (int position, int length) noexcept
{
    const auto t = (double)position / (double)length;
    return t * t * (3.0 - 2.0 * t);
}

// Only for samples whose positions are all interior; out of line for the same reason as
// shapeInterior.
[[gnu::noinline]] void shapeInteriorCrossfaded (const double* __restrict from, const double* __restrict to,
                                                double* __restrict samples, int numFrames, int firstPosition,
                                                int length) noexcept
{
    for (int f = 0; f < numFrames; ++f)
    {
        const auto w = crossfadeWeight (firstPosition + f, length);
        samples[f] = interiorLookupCrossfaded (from, to, tablePosition (samples[f]), 1.0 - w, w);
    }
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

// One run of crossfaded frames, frame f being frame firstPosition + f of the fade.
void shapeRunCrossfaded (const LUTTripleBuffer::LUTSlot& from, const LUTTripleBuffer::LUTSlot& to, double* samples,
                         int numFrames, int firstPosition, int length) noexcept
{
    if (isWhollyInterior (samples, numFrames))
    {
        shapeInteriorCrossfaded (from.table.data(), to.table.data(), samples, numFrames, firstPosition, length);
        return;
    }

    for (int f = 0; f < numFrames; ++f)
    {
        const auto w = crossfadeWeight (firstPosition + f, length);
        const auto x = samples[f];
        const auto p = tablePosition (x);
        samples[f] = isInteriorPosition (p)
                         ? interiorLookupCrossfaded (from.table.data(), to.table.data(), p, 1.0 - w, w)
                         : LUTTripleBuffer::lookupCrossfaded (from, to, x, 1.0 - w, w);
    }
}
} // namespace

LUTTripleBuffer::LUTTripleBuffer() : state (packState (0, 1, 2, false))
{
    for (auto& slot : slots)
        for (int k = 0; k < tableSize; ++k)
            slot.table[(size_t)k] = (double)k / (double)lastIndex * 2.0 - 1.0;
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

    if (readyOf (s) && !crossfading.load (std::memory_order_relaxed))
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
                fadeFrom = &slots[(size_t)a];
                fadeTo = &slots[(size_t)b];
                crossfadePosition.store (0, std::memory_order_relaxed);
                crossfading.exchange (true, std::memory_order_acq_rel);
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

        for (int c = 0; c < numChannels; ++c)
            for (int start = 0; start < fadeFrames; start += runLength)
                shapeRunCrossfaded (*fadeFrom, *fadeTo, channels[c] + start, std::min (runLength, fadeFrames - start),
                                    position + start, length);

        frame = fadeFrames;
        crossfadePosition.store (position + fadeFrames, std::memory_order_relaxed);
        if (position + fadeFrames >= length)
            crossfading.exchange (false, std::memory_order_acq_rel);
    }

    // Runs inside the table take the vectorised path; a run with a sample elsewhere (near or beyond the
    // ends, non-finite) goes sample by sample, the general lookup taking the ones outside. Both give
    // the general lookup's values.
    const auto* table = active.table.data();

    for (int c = 0; c < numChannels; ++c)
    {
        for (int start = frame; start < numFrames; start += runLength)
        {
            auto* samples = channels[c] + start;
            const auto length = std::min (runLength, numFrames - start);

            if (isWhollyInterior (samples, length))
            {
                shapeInterior (table, samples, length);
                continue;
            }

            for (int f = 0; f < length; ++f)
            {
                const auto x = samples[f];
                const auto p = tablePosition (x);
                samples[f] = isInteriorPosition (p) ? interiorLookup (table, p) : lookup (active, x);
            }
        }
    }
}
} // namespace dsp_core
