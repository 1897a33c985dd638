/*
 * A single-producer, single-consumer ring in which every channel's vector shares one read and one
 * write position, and one slot stays empty so equal positions mean no unread data. The writer
 * copies first and then publishes writePos with release; the reader acquires it before scanning.
 * Clearing leaves readPos alone and posts discardUpTo, which the reader swaps out and adopts.
 */
#include "engine/pipeline/AudioRingBuffer.h"

#include <algorithm>
#include <cmath>

namespace dsp_core::audio_pipeline
{
// Capacity is at least 2, so one slot can stay empty with room left for a frame; numChannels
// starts at 0, so no samples are stored until setNumChannels.
AudioRingBuffer::AudioRingBuffer (int maxChannels, int newCapacity)
    : capacity (std::max (2, newCapacity)),
      channels ((size_t)std::max (0, maxChannels), std::vector<double> ((size_t)capacity, 0.0))
{
}

void AudioRingBuffer::setNumChannels (int newNumChannels)
{
    numChannels.store (std::clamp (newNumChannels, 0, getMaxChannels()), std::memory_order_relaxed);
    clear();
}

void AudioRingBuffer::clear() noexcept
{
    discardUpTo.store (writePos.load (std::memory_order_relaxed), std::memory_order_release);
}

int AudioRingBuffer::unreadBetween (int readPosition, int writePosition) const noexcept
{
    // Example with capacity 48000: read 47990 and write 10 give 48000 - 47980 = 20 unread.
    return writePosition >= readPosition ? writePosition - readPosition : capacity - (readPosition - writePosition);
}

int AudioRingBuffer::getNumUnread() const noexcept
{
    const auto w = writePos.load (std::memory_order_relaxed);
    const auto discard = discardUpTo.load (std::memory_order_acquire);
    // A pending discard that the reader has not taken yet stands in for the read position.
    return unreadBetween (discard >= 0 ? discard : readPos.load (std::memory_order_acquire), w);
}

void AudioRingBuffer::write (const juce::AudioBuffer<double>& buffer) noexcept
{
    const auto w = writePos.load (std::memory_order_relaxed);
    // Until the reader has taken up a clear, the old read position still guards its samples.
    const auto r = readPos.load (std::memory_order_acquire);
    const auto freeSpace = capacity - 1 - unreadBetween (r, w);
    const auto n = std::min (freeSpace, buffer.getNumSamples());

    if (n <= 0)
        return;

    // Two segments when the block wraps at the end of the storage.
    const auto firstPart = std::min (n, capacity - w);
    const auto channelsToWrite = std::min (numChannels.load (std::memory_order_relaxed), buffer.getNumChannels());

    for (int c = 0; c < channelsToWrite; ++c)
    {
        const auto* source = buffer.getReadPointer (c);
        auto& destination = channels[(size_t)c];
        std::copy (source, source + firstPart, destination.data() + w);
        std::copy (source + firstPart, source + n, destination.data());
    }

    writePos.store ((w + n) % capacity, std::memory_order_release);
}

double AudioRingBuffer::readPeakAndConsume() noexcept
{
    auto r = readPos.load (std::memory_order_relaxed);

    // exchange takes the request exactly once; a clear posted after this point lands on the next
    // read.
    const auto discard = discardUpTo.exchange (-1, std::memory_order_acq_rel);
    if (discard >= 0)
    {
        r = discard;
        readPos.store (r, std::memory_order_release);
    }

    const auto w = writePos.load (std::memory_order_acquire);
    const auto unread = unreadBetween (r, w);

    if (unread == 0)
        return 0.0;

    // Unread data that wraps splits into r to the end and 0 to secondPart, e.g. r = 47995 with 10
    // unread gives 5 then 5 frames.
    const auto firstPart = std::min (unread, capacity - r);
    const auto secondPart = unread - firstPart;
    const auto channelsToRead = std::min (numChannels.load (std::memory_order_relaxed), getMaxChannels());

    double peak = 0.0;
    for (int c = 0; c < channelsToRead; ++c)
    {
        const auto* samples = channels[(size_t)c].data();
        for (int i = 0; i < firstPart; ++i)
            peak = std::max (peak, std::abs (samples[r + i]));
        for (int i = 0; i < secondPart; ++i)
            peak = std::max (peak, std::abs (samples[i]));
    }

    readPos.store ((r + unread) % capacity, std::memory_order_release);
    return peak;
}
} // namespace dsp_core::audio_pipeline
