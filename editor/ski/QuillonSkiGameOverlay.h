#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace dsp_core
{
class LUTRenderer;
}

namespace ui_core
{
class WaveformVisualizer;
}

namespace transfer_function_editor
{
class TransferFunctionPanel;

// A hidden game over the curve view: while the logo is held, a skier slides leftwards along the
// displayed transfer curve from its right end, flies where the curve drops away faster than its
// path, lands again and tilts with the slope. It only reads the renderer's display curve and the
// visualiser's plot rectangle; it changes nothing.
//
// Positions are in curve units (x01, y01 in the unit square of the plot, y01 = 1 at the top),
// velocities in curve units per second, times in seconds, angles in radians. Message thread only.
class QuillonSkiGameOverlay : public juce::Component, private juce::Timer
{
public:
    enum class RunState
    {
        idle,
        sliding,
        flying,
        ended
    };

    static constexpr int timerIntervalMs = 33;
    static constexpr double stepSeconds = 1.0 / 30.0; // every tick is one fixed step
    static constexpr double maxRunSeconds = 100.0;
    static constexpr double endedSeconds = 0.5;

    // Gives the curve view whose plot rectangle places the sprite, or null.
    using VisualizerSource = std::function<const ui_core::WaveformVisualizer*()>;

    // The renderer must outlive the overlay; without one the ground is flat at 0. The panel's
    // curve view places the sprite; without a panel (or a curve view) it sits at the origin.
    QuillonSkiGameOverlay (const dsp_core::LUTRenderer* renderer, TransferFunctionPanel* panel);
    QuillonSkiGameOverlay (const dsp_core::LUTRenderer* renderer, VisualizerSource visualizerSource);
    ~QuillonSkiGameOverlay() override;

    // Starts a run at the curve's right end; the overlay shows and takes the mouse clicks over the
    // panel until the run stops.
    void startRun();
    void stopRun();
    bool isIdle() const noexcept { return state == RunState::idle; }

    // One fixed step of the game; the 33 ms timer calls it.
    void timerCallback() override;
    void paint (juce::Graphics& g) override;

    RunState getState() const noexcept { return state; }
    juce::Point<double> getPosition() const noexcept { return {posX, posY}; }
    juce::Point<double> getVelocity() const noexcept { return {velX, velY}; }
    double getSpeed() const noexcept { return speed; }
    bool isFastPose() const noexcept { return fastPose != 0; }
    int getAnimationFrame() const noexcept { return animFrame; }
    double getTilt() const noexcept { return tilt; }
    bool isRunning() const noexcept { return isTimerRunning(); }

    // The embedded sprite drawing for a pose and frame (0 or 1).
    static const char* spriteSvg (bool isFast, int frame);

private:
    void stepOnCurve (double dt);
    double sampleCurve (double x01) const;
    double slopeAt (double x01) const;
    juce::Point<float> curveToLocal (double x01, double y01) const;
    void checkForEnd();

    const dsp_core::LUTRenderer* renderer;
    VisualizerSource visualizerSource;
    RunState state = RunState::idle;
    double posX = 1.0, posY = 1.0;
    double velX = 0.0, velY = 0.0;
    double speed = 0.0; // along the curve while sliding, length of the velocity while flying
    bool onCurve = false;
    int fastPose = 1;
    int animFrame = 0;
    double animTime = 0.0;
    double tilt = 0.0;
    double runTime = 0.0;
    double endTime = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillonSkiGameOverlay)
};
} // namespace transfer_function_editor
