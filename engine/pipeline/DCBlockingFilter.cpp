#include "engine/pipeline/DCBlockingFilter.h"

#include <algorithm>

namespace dsp_core::audio_pipeline
{
void DCBlockingFilter::prepare (double newSampleRate, int)
{
    // Filters for every channel the chain can carry are made here, once; process never resizes.
    if (filters.size() != (size_t)maxChannels)
        filters.resize ((size_t)maxChannels);

    if (newSampleRate > 0.0)
        sampleRate = newSampleRate;

    updateCoefficients();
}

void DCBlockingFilter::updateCoefficients() noexcept
{
    // The same values juce::dsp::IIR::Coefficients::makeFirstOrderHighPass gives, written into each
    // filter's existing coefficient storage: no allocation, so a factor change on the audio thread
    // may call this.
    const auto values = juce::dsp::IIR::ArrayCoefficients<double>::makeFirstOrderHighPass (sampleRate, cutoffHz);

    for (auto& filter : filters)
        *filter.coefficients = values;
}

void DCBlockingFilter::process (juce::AudioBuffer<double>& buffer)
{
    if (!isEnabled())
        return;

    const auto numChannels = std::min (buffer.getNumChannels(), (int)filters.size());
    const auto numFrames = buffer.getNumSamples();

    for (int c = 0; c < numChannels; ++c)
    {
        auto& filter = filters[(size_t)c];
        auto* samples = buffer.getWritePointer (c);

        for (int f = 0; f < numFrames; ++f)
            samples[f] = filter.processSample (samples[f]);
    }
}

void DCBlockingFilter::reset()
{
    for (auto& filter : filters)
        filter.reset();
}

juce::Array<double> DCBlockingFilter::getCoefficients() const
{
    if (filters.empty())
        return {};

    return filters.front().coefficients->coefficients;
}
} // namespace dsp_core::audio_pipeline
