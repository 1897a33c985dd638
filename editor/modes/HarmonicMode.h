#pragma once

#include "editor/modes/EditorMode.h"

#include "core/editing/events/SubscriptionToken.h"
#include "toolkit/labels/HarmonicBalanceDisplay.h"
#include "toolkit/lookandfeel/CustomScrollBarLookAndFeel.h"
#include "toolkit/sliders/VerticalSlider.h"

#include <array>
#include <memory>

// The editing mode in which 41 vertical sliders set the harmonic layer: slider 0 weights the base
// table ("WT"), sliders 1..40 set the amounts of harmonics 1..40. A drag is one undo step "Adjust
// Harmonics"; a wheel notch too; a key press is a step of its own. With Goldilocks scaling on, a
// slider's position passes through a curve that puts the harmonic's sweet spot at its middle.
// Under odd symmetry the even harmonic sliders are hidden and held at 0.
//
// A slider change writes only that slider's coefficient (and zeroes the even harmonics under odd
// symmetry): the others keep their exact values, including ones outside 0..1 that the sliders can
// only show at their ends. Non-finite coefficients are shown at 0 (NaN, -inf) or at the top (+inf).
//
// Message thread only. The controller must outlive the mode.
class HarmonicMode : public EditorMode,
                     private juce::Slider::Listener,
                     private transfer_function_editor::Controllers::TransferFunctionController::SymmetrySettingsListener
{
public:
    static constexpr int numSliders = 41;
    static constexpr int minimumColumnWidth = 24; // pixels; narrower modes scroll sideways
    static constexpr int scrollBarThickness = 8;

    explicit HarmonicMode (Controller& controllerToUse);
    ~HarmonicMode() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void activate (const transfer_function_editor::Snapshot& snapshot) override;
    void deactivate() override;
    juce::String getStatusText() const override;

    // Puts every slider at its coefficient's position and renews the tooltips; sends nothing.
    void refreshSliders();

    // Shows or hides the even harmonics' sliders by the controller's odd symmetry and lays them out;
    // changes no coefficient.
    void showOddSymmetrySetting();

    ui_core::VerticalSlider& getSlider (int index) const { return *sliders[(size_t)index]; }
    juce::Viewport& getViewport() const noexcept { return *viewport; }
    juce::Component& getSliderContainer() const noexcept;
    int getDraggedIndex() const noexcept { return draggedIndex; }

    // The slider position that shows `coefficient` on slider `index`: finite and within 0..1.
    static double positionForCoefficient (int index, double coefficient, bool goldilocks);

private:
    // The viewport's content: lays the visible sliders out in equal columns, at least
    // minimumColumnWidth wide, and shades the edge where columns are scrolled out of view.
    class SliderContainer : public juce::Component
    {
    public:
        explicit SliderContainer (std::array<std::unique_ptr<ui_core::VerticalSlider>, numSliders>& slidersToLayOut);
        void paint (juce::Graphics& g) override;
        void resized() override;

    private:
        std::array<std::unique_ptr<ui_core::VerticalSlider>, numSliders>& sliders;
    };

    // Scrolls a slider that takes the keyboard focus into view. Registered with the desktop for the
    // mode's whole life.
    class SliderFocusListener : public juce::FocusChangeListener
    {
    public:
        SliderFocusListener (juce::Viewport& viewportToScroll, juce::Component& containerToWatch);
        void globalFocusChanged (juce::Component* focusedComponent) override;

    private:
        juce::Viewport* viewport;
        juce::Component* container;
    };

    // Tells the balance display which slider the mouse is over.
    class SliderMouseTracker : public juce::MouseListener
    {
    public:
        SliderMouseTracker (HarmonicMode& modeToTell, int sliderIndex);
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;

    private:
        HarmonicMode* mode;
        int index;
    };

    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;
    void oddSymmetryChanged() override;
    void goldilocksScalingChanged() override;

    int indexOf (const juce::Slider* slider) const;
    double coefficientAt (int index) const; // 0 where the function has fewer coefficients
    juce::String describeSlider (int index) const;
    void applySlider (int index);
    void updateSliderTooltips();
    void updateEvenSliderVisibility();
    void endDrag();

    std::array<std::unique_ptr<ui_core::VerticalSlider>, numSliders> sliders;
    std::unique_ptr<ui_components::HarmonicBalanceDisplay> balanceDisplay; // only while active
    int draggedIndex = -1;
    bool dragTransactionOpen = false;
    std::unique_ptr<juce::Viewport> viewport;
    std::unique_ptr<SliderContainer> sliderContainer;
    std::unique_ptr<ui_core::CustomScrollBarLookAndFeel> scrollBarLookAndFeel;
    std::unique_ptr<SliderFocusListener> focusListener;
    juce::Colour backgroundColour;
    tfe::SubscriptionToken harmonicsSubscription;
    std::array<std::unique_ptr<SliderMouseTracker>, numSliders> mouseTrackers; // only while active

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HarmonicMode)
};
