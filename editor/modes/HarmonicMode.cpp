/*
 * Shows one slider per coefficient in a horizontally scrolling viewport and sends each slider move
 * to the controller's setHarmonics as a full coefficient array. A slider drag opens a controller
 * transaction that endDrag commits as "Adjust Harmonics"; deactivate and the destructor call
 * endDrag too. Positions come from the live function's coefficients, through Goldilocks scaling
 * when the controller enables it, and are refreshed on each harmonics event while the mode is
 * active. Under odd symmetry, the even sliders from 2 up are hidden and their coefficients are
 * sent as 0.
 */
#include "editor/modes/HarmonicMode.h"

#include "editor/modes/GoldilocksScaling.h"
#include "engine/LayeredTransferFunction.h"
#include "toolkit/theme/StyleBuilders.h"
#include "toolkit/theme/ThemeTokens.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr auto dragStepName = "Adjust Harmonics";

ui_core::CustomScrollBarLookAndFeel::Style scrollBarStyle()
{
    const auto& p = ui_core::theme::palette();

    ui_core::CustomScrollBarLookAndFeel::Style style;
    // One palette colour at rising opacity serves the thumb at rest, on hover and while dragged.
    style.thumb = p[46].withAlpha ((juce::uint8)0x40);
    style.thumbHover = p[46].withAlpha ((juce::uint8)0x66);
    style.thumbDragging = p[46].withAlpha ((juce::uint8)0x99);
    style.track = juce::Colours::transparentBlack;
    style.trackHover = p[3].withAlpha ((juce::uint8)0x0d);
    style.width = (float)HarmonicMode::scrollBarThickness;
    style.cornerRadius = 2.0f;
    return style;
}
} // namespace

HarmonicMode::HarmonicMode (Controller& controllerToUse) : EditorMode (controllerToUse)
{
    for (int i = 0; i < numSliders; ++i)
    {
        auto& slider = sliders[(size_t)i];
        slider = ui_core::theme::createAmountSlider();
        slider->addListener (this);
        // Slider 0 is labelled "WT" and the others by their index, so slider 3 reads "3".
        slider->setLabel (i == 0 ? juce::String ("WT") : juce::String (i));
    }

    viewport = std::make_unique<juce::Viewport>();
    sliderContainer = std::make_unique<SliderContainer> (sliders);
    // The viewport does not own the container; sliderContainer does, which is why the destructor
    // detaches it before resetting it.
    viewport->setViewedComponent (sliderContainer.get(), false);
    for (auto& slider : sliders)
        sliderContainer->addAndMakeVisible (*slider);
    viewport->setScrollBarsShown (false, true);
    viewport->setScrollBarThickness (scrollBarThickness);

    scrollBarLookAndFeel = std::make_unique<ui_core::CustomScrollBarLookAndFeel>();
    scrollBarLookAndFeel->setStyle (scrollBarStyle());
    // The look-and-feel object is held here; the destructor clears it from the scroll bar before
    // resetting it.
    viewport->getHorizontalScrollBar().setLookAndFeel (scrollBarLookAndFeel.get());
    viewport->getHorizontalScrollBar().setAutoHide (true);

    addAndMakeVisible (*viewport);
    focusListener = std::make_unique<SliderFocusListener> (*viewport, *sliderContainer);
    juce::Desktop::getInstance().addFocusChangeListener (focusListener.get());

    backgroundColour =
        getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId).withAlpha ((juce::uint8)0);

    // The sliders show the live function from construction on, before any activate.
    refreshSliders();
}

HarmonicMode::~HarmonicMode()
{
    // An editor closed in the middle of a drag keeps the edit as an undo step.
    endDrag();

    // The desktop listener and the slider listeners go first, so that no callback reaches the
    // parts reset below.
    juce::Desktop::getInstance().removeFocusChangeListener (focusListener.get());
    controller.removeSymmetrySettingsListener (this);
    for (auto& slider : sliders)
        slider->removeListener (this);
    viewport->getHorizontalScrollBar().setLookAndFeel (nullptr);

    // Trackers are detached from their sliders before being destroyed, so no slider keeps a
    // pointer to a freed listener.
    for (int i = 0; i < numSliders; ++i)
        if (auto& tracker = mouseTrackers[(size_t)i])
            sliders[(size_t)i]->removeMouseListener (tracker.get());
    for (auto& tracker : mouseTrackers)
        tracker.reset();

    harmonicsSubscription.reset();
    focusListener.reset();
    scrollBarLookAndFeel.reset();
    // Detached before sliderContainer is reset, so the viewport does not keep a freed component.
    viewport->setViewedComponent (nullptr, false);
    sliderContainer.reset();
    viewport.reset();
    balanceDisplay.reset();
}

juce::Component& HarmonicMode::getSliderContainer() const noexcept
{
    return *sliderContainer;
}

//==================================================================================================

void HarmonicMode::activate (const transfer_function_editor::Snapshot& snapshot)
{
    EditorMode::activate (snapshot);

    controller.getTransferFunction().setRenderMode (dsp_core::LayeredTransferFunction::RenderMode::Harmonics);

    // The event's coefficients are not read: the sliders show the live function.
    harmonicsSubscription = controller.harmonicsChangedEmitter.subscribe ([this] (const tfe::events::HarmonicsChanged&)
                                                                          { refreshSliders(); });
    // Routes the symmetry and Goldilocks changes to oddSymmetryChanged and
    // goldilocksScalingChanged while the mode is active.
    controller.addSymmetrySettingsListener (this);

    balanceDisplay = std::make_unique<ui_components::HarmonicBalanceDisplay>();
    addAndMakeVisible (*balanceDisplay);

    for (int i = 0; i < numSliders; ++i)
    {
        auto& tracker = mouseTrackers[(size_t)i];
        // A tracker left from an earlier activation is detached first, so each slider carries
        // exactly one.
        if (tracker != nullptr)
            sliders[(size_t)i]->removeMouseListener (tracker.get());
        tracker = std::make_unique<SliderMouseTracker> (*this, i);
        sliders[(size_t)i]->addMouseListener (tracker.get(), false);
    }

    // Visibility is set before layout, so the container and the scroll bar see the final set of
    // sliders; the values are refreshed last.
    updateEvenSliderVisibility();
    sliderContainer->resized();
    resized();
    refreshSliders();
}

void HarmonicMode::deactivate()
{
    endDrag();

    harmonicsSubscription.reset();
    controller.removeSymmetrySettingsListener (this);

    for (int i = 0; i < numSliders; ++i)
    {
        if (auto& tracker = mouseTrackers[(size_t)i])
        {
            sliders[(size_t)i]->removeMouseListener (tracker.get());
            tracker.reset();
        }
    }

    balanceDisplay.reset();

    EditorMode::deactivate();
}

juce::String HarmonicMode::getStatusText() const
{
    // draggedIndex is −1 outside a drag, so the status text is empty then.
    if (draggedIndex >= 0 && draggedIndex < numSliders)
        return describeSlider (draggedIndex);

    return {};
}

//==================================================================================================

double HarmonicMode::positionForCoefficient (int index, double coefficient, bool goldilocks)
{
    // NaN gives position 0. Without Goldilocks the values are clamped, so 1.7 shows as 1.0 and
    // −0.2 as 0.0.
    if (std::isnan (coefficient))
        return 0.0;

    if (goldilocks)
        return transfer_function_editor::goldilocksToPosition (coefficient,
                                                               transfer_function_editor::goldilocksSweetSpot (index));

    return std::clamp (coefficient, 0.0, 1.0);
}

double HarmonicMode::coefficientAt (int index) const
{
    const auto& coefficients = controller.getTransferFunction().getCoefficients();
    // An index past the function's coefficients reads as 0.
    return index >= 0 && (size_t)index < coefficients.size() ? coefficients[(size_t)index] : 0.0;
}

int HarmonicMode::indexOf (const juce::Slider* slider) const
{
    for (int i = 0; i < numSliders; ++i)
        if (sliders[(size_t)i].get() == slider)
            return i;

    return -1;
}

juce::String HarmonicMode::describeSlider (int index) const
{
    const auto coefficient = coefficientAt (index);

    if (index == 0)
        return juce::String::formatted ("Wavetable Mix: %.2f", coefficient);

    return juce::String::formatted ("Harmonic %d Amount: %.2f", index, coefficient);
}

void HarmonicMode::refreshSliders()
{
    // The scroll position is read first and set again after the values change, so the view stays
    // where the user left it.
    const auto viewX = viewport != nullptr ? viewport->getViewPositionX() : 0;
    const auto goldilocks = controller.goldilocksScalingEnabled;

    // No notification is sent, so sliderValueChanged does not write these positions back to the
    // function.
    for (int i = 0; i < numSliders; ++i)
        sliders[(size_t)i]->setValue (positionForCoefficient (i, coefficientAt (i), goldilocks),
                                      juce::dontSendNotification);

    if (viewport != nullptr)
        viewport->setViewPosition (viewX, 0);

    updateSliderTooltips();
}

void HarmonicMode::updateSliderTooltips()
{
    for (int i = 0; i < numSliders; ++i)
        sliders[(size_t)i]->setTooltip (describeSlider (i));
}

void HarmonicMode::updateEvenSliderVisibility()
{
    const auto oddSymmetry = controller.oddSymmetryEnabled;
    const auto goldilocks = controller.goldilocksScalingEnabled;

    for (int i = 0; i < numSliders; ++i)
    {
        auto& slider = *sliders[(size_t)i];

        // Sliders 0 and 1 and every odd index always show; the even ones from 2 follow odd
        // symmetry. With it on, slider 4 is hidden and set to 0 without a notification, so the
        // function keeps its coefficient until the next applySlider zeroes it.
        if (i < 2 || i % 2 == 1)
        {
            slider.setVisible (true);
            continue;
        }

        slider.setVisible (!oddSymmetry);
        slider.setValue (oddSymmetry ? 0.0 : positionForCoefficient (i, coefficientAt (i), goldilocks),
                         juce::dontSendNotification);
    }
}

void HarmonicMode::applySlider (int index)
{
    // Every other coefficient is written back exactly as the function holds it: the sliders cannot
    // show values outside 0..1 or NaN, and a Goldilocks round trip is not exact.
    std::array<double, transfer_function_editor::Snapshot::numCoefficients> values{};
    for (int i = 0; i < numSliders; ++i)
        values[(size_t)i] = coefficientAt (i);

    const auto position = sliders[(size_t)index]->getValue();
    // With Goldilocks off, the position is the coefficient. With it on, slider 2 at 0.5 writes its
    // sweet spot, about 0.2505.
    values[(size_t)index] = controller.goldilocksScalingEnabled
                                ? transfer_function_editor::goldilocksFromPosition (
                                      position, transfer_function_editor::goldilocksSweetSpot (index))
                                : std::clamp (position, 0.0, 1.0);

    // Odd symmetry zeroes indices 2, 4, 6 and so on in the array sent, whatever the function held.
    if (controller.oddSymmetryEnabled)
        for (size_t i = 2; i < values.size(); i += 2)
            if (values[i] != 0.0)
                values[i] = 0.0;

    controller.setHarmonics (values);
}

void HarmonicMode::endDrag()
{
    // Cleared even without a transaction, so the status text ends with the drag.
    draggedIndex = -1;

    if (!dragTransactionOpen)
        return;

    // The flag drops before the commit, so a second endDrag commits nothing.
    dragTransactionOpen = false;
    controller.commitTransaction (dragStepName);
}

//==================================================================================================

void HarmonicMode::sliderValueChanged (juce::Slider* slider)
{
    // A hidden mode takes no input: a drag that outlived deactivate ends here.
    const auto index = indexOf (slider);
    if (index < 0 || !isActive())
        return;

    applySlider (index);
    updateSliderTooltips();
}

void HarmonicMode::sliderDragStarted (juce::Slider* slider)
{
    if (!isActive())
        return;

    draggedIndex = indexOf (slider);
    // Opened at drag start, so every value change of the drag lands in the one step that endDrag
    // commits.
    controller.beginTransaction();
    dragTransactionOpen = true;
}

void HarmonicMode::sliderDragEnded (juce::Slider*)
{
    endDrag();
}

void HarmonicMode::oddSymmetryChanged()
{
    showOddSymmetrySetting();
}

void HarmonicMode::showOddSymmetrySetting()
{
    updateEvenSliderVisibility();
    sliderContainer->resized();
    resized();
}

void HarmonicMode::goldilocksScalingChanged()
{
    refreshSliders();
}

//==================================================================================================

void HarmonicMode::paint (juce::Graphics& g)
{
    // Alpha 3 out of 255 gives a barely visible wash of the window's background colour.
    g.setColour (backgroundColour.withAlpha ((juce::uint8)3));
    g.fillRect (getLocalBounds());
}

void HarmonicMode::resized()
{
    // A 1 px border on each side: a 300 × 120 mode gives a 298 × 118 view.
    const auto viewWidth = juce::jmax (0, getWidth() - 2);
    const auto viewHeight = juce::jmax (0, getHeight() - 2);

    viewport->setBounds (1, 1, viewWidth, viewHeight);
    sliderContainer->setSize (viewWidth, viewHeight);

    // The scroll bar lies over the bottom of the view: keep the sliders clear of it.
    if (viewport->getHorizontalScrollBar().isVisible())
        sliderContainer->setSize (sliderContainer->getWidth(),
                                  juce::jmax (0, viewHeight - scrollBarThickness - ui_core::theme::metrics()[5]));
}
