#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <vector>

namespace dsp_core::audio_pipeline
{
// Carries the signal from the audio thread (single producer) to the level meter on the message
// thread (single consumer): 48000 samples per channel, at most 47999 unread, every channel at the
// same positions. Samples that do not fit are dropped. The storage is allocated once, in the
// constructor.
//
// Emptying it (setNumChannels, clear) is a producer-side operation that never moves the reader's
// position itself: it records where the unread data now starts, and the reader jumps there on its
// next read. So emptying while the meter drains is safe.
class AudioRingBuffer
{
public:
    static constexpr int defaultCapacity = 48000;

    explicit AudioRingBuffer (int maxChannels = 2, int capacity = defaultCapacity);

    // Producer side (prepare): channels in use, clamped to [0, maxChannels]; empties the buffer.
    void setNumChannels (int newNumChannels);
    // Producer side: drops every unread sample.
    void clear() noexcept;

    // Audio thread: appends as many frames of the block as fit; writes channels below both
    // channel counts and leaves the others' samples as they were.
    void write (const juce::AudioBuffer<double>& buffer) noexcept;

    // Message thread: the largest |sample| over every unread sample of every channel (0 when none
    // are unread), then marks them read.
    double readPeakAndConsume() noexcept;

    int getCapacity() const noexcept { return capacity; }
    int getNumChannels() const noexcept { return numChannels.load (std::memory_order_relaxed); }
    int getMaxChannels() const noexcept { return (int)channels.size(); }
    // Unread frames as the producer sees them.
    int getNumUnread() const noexcept;

private:
    int unreadBetween (int readPosition, int writePosition) const noexcept;

    int capacity;
    std::atomic<int> numChannels{0};
    std::vector<std::vector<double>> channels;
    std::atomic<int> writePos{0};     // written by the producer only
    std::atomic<int> readPos{0};      // written by the consumer only
    std::atomic<int> discardUpTo{-1}; // producer's request: unread data starts here (-1: none)
};
} // namespace dsp_core::audio_pipeline
