#pragma once

#include "engine/LayeredTransferFunction.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <functional>

namespace dsp_core
{
class LUTRenderer;

// Message thread, every 8 ms once its owner starts it (startTimer (intervalMs)): recomputes the
// 1024-point display curve when the live function changed and calls the editor's callback on
// every tick.
class VisualizerUpdateTimer : public juce::Timer
{
public:
    static constexpr int intervalMs = 8;
    static constexpr int curveSize = 1024;

    explicit VisualizerUpdateTimer (LUTRenderer& renderer);
    ~VisualizerUpdateTimer() override;

    // `curve` points at curveSize doubles (or is null); an empty callback removes it.
    void setOutput (double* curve, std::function<void()> callback);

    void timerCallback() override;

    int64_t getLastVersion() const noexcept { return lastVersion; }
    void setLastVersion (int64_t version) noexcept { lastVersion = version; }

    // curve[i] = f (i / 1023 * 2 - 1) with the scalar the display uses: 1 while normalisation is
    // off, a fresh one in Harmonics mode outside a paint stroke, else the stored one.
    static void computeCurve (LayeredTransferFunction& function, double* curve);

private:
    LayeredTransferFunction& transferFunction;
    double* curve = nullptr;
    std::function<void()> callback;
    int64_t lastVersion = 0;
};
} // namespace dsp_core
