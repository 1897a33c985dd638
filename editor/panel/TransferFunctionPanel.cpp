/*
 * Builds and lays out the editor's editing area: a transparent toolbar of mode buttons on top, the
 * current mode's component under it, and the curve view filling the rest. A mode change starts at
 * a mode button or a SplineChanged event, goes through the controller and the mode coordinator,
 * and then updateForCurrentMode brings the buttons, child components, option buttons and layout
 * into line. The controller holds a raw pointer to the panel's coordinator for the panel's
 * lifetime, so the constructor links it and the destructor unlinks it before deleting the
 * coordinator. In Harmonic mode a draggable handle resizes the slider area, within limits set by
 * limitHarmonicAreaHeight.
 */
#include "editor/panel/TransferFunctionPanel.h"

#include "editor/modes/HarmonicMode.h"
#include "editor/modes/ModeCoordinator.h"
#include "editor/modes/spline/SplineMode.h"
#include "editor/panel/PanelIcons.h"
#include "editor/panel/ResizeHandle.h"
#include "toolkit/panels/EditorPanel.h"
#include "toolkit/theme/ColourAlpha.h"
#include "toolkit/theme/StyleBuilders.h"
#include "toolkit/theme/ThemeTokens.h"
#include "toolkit/visualizer/WaveformVisualizer.h"

#include <cmath>

namespace transfer_function_editor
{
namespace
{
// Used by the toolbar style and by both layout calculations, so the bar's height and the room left
// under it stay in step.
constexpr int toolbarHeight = 32;
// Height of the drag strip placed directly under Harmonic mode's area.
constexpr int resizeHandleHeight = 6;
// Pixels kept free under the curve view at the panel's bottom edge.
constexpr int visualizerBottomInset = 4;

ui_panels::EditorPanel::Style toolbarStyle()
{
    const auto& palette = ui_core::theme::palette();

    // The toolbar draws nothing of its own: the panel's surface shows through.
    ui_panels::EditorPanel::Style style;
    style.height = toolbarHeight;
    style.buttonSize = 30;
    style.secondaryButtonSize = 24;
    style.buttonSpacing = 6;
    style.secondarySpacing = 2;
    style.groupGap = 8;
    style.padding = 6;
    style.background = palette[5];
    style.backgroundAlpha = 0.0f;
    style.border = palette[17];
    style.borderAlpha = 0.0f;
    style.borderThickness = 0.0f;
    style.cornerRadius = 8.0f;
    style.shadowAlpha = 0.0f;
    return style;
}

// The main display's scale factor; 1 without a display.
float mainDisplayScale()
{
    if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        return (float)display->scale;
    return 1.0f;
}
} // namespace

// The minimum is checked first, so a proposal below it gives the minimum even on a panel too short
// to hold it.
int limitHarmonicAreaHeight (int proposedHeight, int panelHeight, const TransferFunctionPanel::LayoutStyle& style)
{
    const auto m = style.margin;
    const auto minimum = style.minHarmonicHeight;

    if (proposedHeight < minimum)
        return minimum;

    // Room under the toolbar and its following margin: for a 400-pixel panel with margin 3, 400 -
    // 6 - 3 - 32 = 359.
    const auto t = juce::jmax (0, panelHeight - 2 * m) - m - toolbarHeight;
    // Takes off the gap above the curve view, one more margin and 10 further pixels; with the
    // default gap of 32 this gives 359 - 32 - 3 - 10 = 314.
    const auto available = t - style.visualizerGap - m - 10;
    // With integer division, 314 - (314 - 100) / 4 = 314 - 53 = 261; the result never drops below
    // the minimum, even when available is smaller.
    const auto upper = juce::jmax (minimum, available - (available - minimum) / 4);
    // Continuing the example, a proposal of 300 becomes 261, and 200 passes unchanged.
    return juce::jmin (proposedHeight, upper);
}

TransferFunctionPanel::TransferFunctionPanel (Controller& controllerToUse) : controller (controllerToUse)
{
    // The default launcher copies the const menu it receives and shows the copy. Every option menu
    // is shown through this member, so replacing it changes how all of them appear.
    showMenu =
        [] (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options, std::function<void (int)> onResult)
    { juce::PopupMenu (menu).showMenuAsync (options, std::move (onResult)); };

    // Created before the coordinator, which is handed a pointer to it.
    visualizer = std::make_unique<ui_core::WaveformVisualizer>();
    visualizer->setStyle (ui_core::theme::visualizerStyle());
    addAndMakeVisible (*visualizer);

    modeCoordinator = std::make_unique<ModeCoordinator> (controller, visualizer.get());
    // The controller reaches the modes through this raw pointer; the destructor clears it before
    // the coordinator is deleted.
    controller.modeCoordinator = modeCoordinator.get();

    splineChangedToken = controller.subscribeToSplineChanges (
        [this] (const tfe::events::SplineChanged& event)
        {
            if (event.splineActive)
            {
                // Every anchor edit (a nudge, each step of a drag) arrives here while Spline mode is
                // shown and focused: it stays in place, or its focus and its open edit would go.
                const auto wasShown = showsMode (Spline);
                // setMode may change which component is current, so wasShown is read before it and
                // showsMode is asked again afterwards.
                if (controller.modeCoordinator != nullptr)
                    controller.modeCoordinator->setMode (Spline);

                // The lighter refresh runs only when Spline was already laid out and still is; a
                // first entry into Spline takes the full update, which also lays it out.
                if (wasShown && showsMode (Spline))
                    refreshShownMode();
                else
                    updateForCurrentMode();
                snapButton->setEnabled (true);
            }
            else
            {
                // Grid snap only applies while a spline is active, so the button is disabled
                // otherwise.
                snapButton->setEnabled (false);
            }
        });

    // Both setups fill modeButtons and optionButtons, which the toolbar reads just below, so they
    // must run before it.
    setupEditingModeButtons();
    setupEditorOptionButtons();

    toolbar = std::make_unique<ui_panels::EditorPanel>();
    toolbar->setStyle (toolbarStyle());
    addAndMakeVisible (*toolbar);
    toolbar->setLeftButtons (modeButtons);
    toolbar->setRightButtons (optionButtons);

    // Starts at the minimum; resized clamps it again against the real panel height.
    harmonicAreaHeight = layoutStyle.minHarmonicHeight;

    resizeHandle = std::make_unique<ResizeHandle>();
    // A drag is measured from the height at its start, so each drag step sets an absolute height
    // instead of adding to the last one.
    resizeHandle->onDragStart = [this] { dragStartHeight = harmonicAreaHeight; };
    resizeHandle->onDrag = [this] (int distance) { dragResizeHandle (distance); };
    // Added hidden; resized shows it only while Harmonic mode is laid out.
    addChildComponent (*resizeHandle);

    // Harmonic mode's component is shown from the start, matching the Harmonic button's initial
    // toggle.
    if (auto* harmonic = modeCoordinator->getMode (Harmonic))
        addAndMakeVisible (*harmonic);

    visualizer->onMouseEvent = [this] (const juce::MouseEvent& event, const juce::String& name)
    {
        if (modeCoordinator != nullptr)
            modeCoordinator->handleVisualizerMouseEvent (event, name);
    };

    // The curve view starts on the identity line from (-1, -1) to (1, 1).
    visualizer->setCurvePoints ({{-1.0, -1.0}, {1.0, 1.0}});

    // Hides the option buttons that do not belong to the starting mode.
    updateOptionButtonVisibility();
}

TransferFunctionPanel::~TransferFunctionPanel()
{
    // A menu still open refers to its look-and-feel and answers into this panel.
    if (openMenus > 0)
        juce::PopupMenu::dismissAllActiveMenus();

    // Nothing may reach the modes while they go: first the events and the curve view's callbacks,
    // then the controller's link to the coordinator, then the coordinator while the curve view exists.
    settingsChangedToken.reset();
    splineChangedToken.reset();
    controller.removeSymmetrySettingsListener (this);
    visualizer->onMouseEvent = nullptr;
    resizeHandle->onDragStart = nullptr;
    resizeHandle->onDrag = nullptr;

    controller.modeCoordinator = nullptr;
    // Members are destroyed in reverse declaration order, which would delete the curve view before
    // the coordinator; this explicit reset reverses that order.
    modeCoordinator.reset();
}

//==================================================================================================
// Mode buttons

void TransferFunctionPanel::setupEditingModeButtons()
{
    // Holds a reference to the panel's member pointer, so assigning through choice.button in the
    // loop creates the panel's own buttons.
    struct ModeButtonChoice
    {
        Button& button;
        const char* name;
        const char* tooltip;
        const char* icon;
        int mode;
        const char* stepName;
    };

    // Array order is only creation order; the toolbar order comes from modeButtons below.
    const ModeButtonChoice choices[] = {
        {drawButton, "drawEditor", "Draw Mode - Draw transfer function with precise line segments",
         panel_icons::drawMode, Paint, "Switch to Paint Mode"},
        {harmonicButton, "harmonicEditor", "Harmonic Mode - Adjust individual harmonic coefficients",
         panel_icons::harmonicMode, Harmonic, "Switch to Harmonic Mode"},
        {splineButton, "splineEditor", "Spline Mode - Edit transfer function using control points and curves",
         panel_icons::splineMode, Spline, "Enter Spline Mode"},
        {equationButton, "equationEditor", "Equation Mode - Define transfer function using mathematical expressions",
         panel_icons::equationMode, Equation, "Switch to Equation Mode"},
    };

    for (const auto& choice : choices)
    {
        choice.button = std::make_unique<ui_core::IconButton> (choice.name);
        auto& button = *choice.button;
        button.setStyle (ui_core::theme::modeButtonStyle());
        button.setIconSvg (choice.icon);
        button.setTooltip (choice.tooltip);
        button.setClickingTogglesState (true);
        // All four share radio group 1, so turning one on turns the others off.
        button.setRadioGroupId (1);
        addAndMakeVisible (button);

        const auto mode = choice.mode;
        const juce::String stepName (choice.stepName);
        // Mode and step name are captured by value because choices is local to this function.
        button.onClick = [this, mode, stepName] { switchModeFromButton (mode, stepName); };
    }

    harmonicButton->setToggleState (true, juce::dontSendNotification);
    // The toolbar shows the buttons in this list's order, which differs from creation order.
    modeButtons = {harmonicButton.get(), splineButton.get(), drawButton.get(), equationButton.get()};
}

void TransferFunctionPanel::switchModeFromButton (int mode, const juce::String& stepName)
{
    // Without a coordinator, Harmonic counts as current.
    const auto currentMode = modeCoordinator != nullptr ? modeCoordinator->currentMode() : Harmonic;

    // Mode clicks are ignored while the controller restores a snapshot, and a click on the current
    // mode changes nothing.
    if (controller.isRestoringSnapshot() || mode == currentMode)
    {
        // The radio button has switched itself on; show the mode that is really current.
        harmonicButton->setToggleState (currentMode == Harmonic, juce::dontSendNotification);
        splineButton->setToggleState (currentMode == Spline, juce::dontSendNotification);
        drawButton->setToggleState (currentMode == Paint, juce::dontSendNotification);
        equationButton->setToggleState (currentMode == Equation, juce::dontSendNotification);
        return;
    }

    if (mode == Spline)
    {
        // The SplineChanged reaction shows the mode.
        controller.enterSplineMode (stepName);
        return;
    }

    // For every mode except Spline, the controller switches first and the panel then updates
    // itself directly.
    controller.setEditingModeForUser (mode, stepName);
    updateForCurrentMode();
}

void TransferFunctionPanel::updateForCurrentMode()
{
    const auto mode = modeCoordinator != nullptr ? modeCoordinator->currentMode() : Harmonic;

    // The order matters: resized runs last, so the layout sees the components that
    // updateModeComponents just attached and the option buttons just shown.
    updateModeButtons();
    updateModeComponents();
    updateOptionButtonVisibility();

    if (mode == Harmonic && modeCoordinator != nullptr)
        if (auto* harmonic = dynamic_cast<HarmonicMode*> (modeCoordinator->getMode (Harmonic)))
            harmonic->refreshSliders();

    repaint();
    resized();
}

void TransferFunctionPanel::updateModeButtons()
{
    const auto mode = modeCoordinator != nullptr ? modeCoordinator->currentMode() : Harmonic;

    harmonicButton->setToggleState (mode == Harmonic, juce::dontSendNotification);
    splineButton->setToggleState (mode == Spline, juce::dontSendNotification);
    drawButton->setToggleState (mode == Paint, juce::dontSendNotification);
    equationButton->setToggleState (mode == Equation, juce::dontSendNotification);
}

bool TransferFunctionPanel::showsMode (int mode) const
{
    if (modeCoordinator == nullptr || modeCoordinator->currentMode() != mode)
        return false;

    const auto* component = modeCoordinator->getMode (mode);
    // A current component that is not yet attached, or is hidden, does not count, so the first
    // entry into a mode takes the full update path.
    return component != nullptr && component->getParentComponent() == this && component->isVisible();
}

void TransferFunctionPanel::refreshShownMode()
{
    updateModeButtons();
    updateOptionButtonVisibility();
    if (modeCoordinator != nullptr)
        modeCoordinator->refreshSplineAnchors();
}

void TransferFunctionPanel::updateModeComponents()
{
    if (modeCoordinator == nullptr)
        return;

    const auto current = modeCoordinator->currentMode();
    // Paint mode has no component here. In Paint mode shown stays null, so the loop over every
    // mode id from Paint to Equation detaches each mode component.
    auto* shown =
        current == Harmonic || current == Spline || current == Equation ? modeCoordinator->getMode (current) : nullptr;

    // The shown mode's component stays where it is: taking it off would take its keyboard focus.
    for (int mode = Paint; mode <= Equation; ++mode)
        if (auto* component = modeCoordinator->getMode (mode);
            component != nullptr && component != shown && component->getParentComponent() == this)
            removeChildComponent (component);

    if (shown != nullptr)
    {
        // A component that is already attached is only made visible again, which keeps its focus;
        // otherwise it is added.
        if (shown->getParentComponent() != this)
            addAndMakeVisible (shown);
        else
            shown->setVisible (true);
    }

    repaint();
}

//==================================================================================================
// Layout and painting

void TransferFunctionPanel::resized()
{
    // Stacks the areas from the top: toolbar, a margin, then either the Harmonic area with its
    // handle or the Equation row, then the curve view down to the bottom. Spline mode's component
    // sits over the curve view.
    const auto W = getWidth();
    const auto H = getHeight();
    const auto m = layoutStyle.margin;
    const auto g = layoutStyle.visualizerGap;
    const auto innerWidth = juce::jmax (0, W - 2 * m);
    const auto innerHeight = juce::jmax (0, H - 2 * m);

    // The bar shrinks only when the panel is shorter than the toolbar plus its margins.
    const auto barHeight = juce::jmin (toolbarHeight, innerHeight);
    if (toolbar != nullptr)
        toolbar->setBounds (m, m, innerWidth, barHeight);

    auto y = m + barHeight;
    auto remaining = innerHeight - barHeight;
    // Each advance takes at most what remains, so y never passes the inner bottom and remaining
    // never goes below zero.
    const auto advance = [&y, &remaining] (int amount)
    {
        const auto taken = juce::jmin (remaining, amount);
        y += taken;
        remaining -= taken;
        return taken;
    };
    advance (m);

    // -1 matches no mode, so without a coordinator only the toolbar and the curve view are placed.
    const auto mode = modeCoordinator != nullptr ? modeCoordinator->currentMode() : -1;
    auto* modeComponent = modeCoordinator != nullptr ? modeCoordinator->getMode (mode) : nullptr;

    if (mode == Harmonic && modeComponent != nullptr)
    {
        // Clamped here as well as while dragging, so a shrinking panel also shrinks the stored
        // height.
        harmonicAreaHeight = limitHarmonicAreaHeight (harmonicAreaHeight, H, layoutStyle);
        // Example on a 600 by 400 panel with the default style: the toolbar ends at y 35 and the
        // margin moves y to 38. The 261-pixel area then runs to 299, the handle to 305 and the
        // next margin to 308.
        const auto areaHeight = juce::jmin (remaining, harmonicAreaHeight);
        modeComponent->setBounds (m, y, innerWidth, areaHeight);
        if (resizeHandle != nullptr)
        {
            resizeHandle->setBounds (m, y + areaHeight, innerWidth, resizeHandleHeight);
            resizeHandle->setVisible (true);
            // Raised above its siblings without taking focus, so the mode component does not cover
            // it.
            resizeHandle->toFront (false);
        }
        advance (areaHeight);
        advance (resizeHandleHeight);
        advance (m);
    }
    else if (resizeHandle != nullptr)
    {
        resizeHandle->setVisible (false);
    }

    if (mode == Equation && modeComponent != nullptr)
    {
        modeComponent->setBounds (m, y, innerWidth, juce::jmin (remaining, layoutStyle.equationRowHeight));
        advance (modeComponent->getHeight());
        advance (m);
    }

    // Full width, starting the style's gap below y and stopping visualizerBottomInset above the
    // bottom; in the example it starts at 340 and is 400 - 32 - 308 - 4 = 56 pixels high.
    visualizer->setBounds (0, y + g, W, juce::jmax (0, H - g - y - visualizerBottomInset));
    visualizer->toFront (false);

    if (mode == Spline && modeComponent != nullptr)
    {
        // Spline mode covers the curve view exactly and comes to the front with focus, so it gets
        // the mouse and keys before the view.
        modeComponent->setBounds (visualizer->getBounds());
        modeComponent->toFront (true);

        if (auto* spline = dynamic_cast<SplineMode*> (modeComponent))
        {
            spline->setPlotBounds (visualizer->getPlotArea());
            // The hit radius is 8 pixels times the display scale, so a scale of 2 gives 16.
            spline->setHitRadius (8.0f * mainDisplayScale());
        }
    }
}

void TransferFunctionPanel::dragResizeHandle (int distance)
{
    // A drag that started at 150 and moved 40 pixels proposes 190 before clamping.
    const auto height = limitHarmonicAreaHeight (dragStartHeight + distance, getHeight(), layoutStyle);
    // Layout is skipped when clamping leaves the height as it was, as happens at either limit.
    if (height == harmonicAreaHeight)
        return;

    harmonicAreaHeight = height;
    resized();
}

void TransferFunctionPanel::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    // Capped at half the width and height so the corners never overlap on a tiny panel.
    const auto radius = juce::jmin (layoutStyle.cornerRadius, bounds.getWidth() / 2.0f, bounds.getHeight() / 2.0f);

    juce::Path surface;
    // Only the two top corners are rounded; the bottom edge stays square.
    surface.addRoundedRectangle (bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), radius, radius,
                                 true, true, false, false);

    if (layoutStyle.shadowAlpha > 0.0f)
    {
        const juce::DropShadow shadow (ui_core::withFloatAlpha (juce::Colours::black, layoutStyle.shadowAlpha),
                                       layoutStyle.shadowRadius, {0, layoutStyle.shadowOffsetY});

        if (ui_core::alphaToByte (layoutStyle.backgroundAlpha) == 255)
        {
            // The opaque fill hides the shadow everywhere but in the two rounded-off top corners and
            // along the fill's anti-aliased outer pixels; blurring only those keeps a full repaint of
            // a large panel cheap, with the same picture (a few pixels round one step differently).
            const auto W = getWidth();
            const auto H = getHeight();
            // The corner squares are one pixel wider than the rounded part: a radius of 6 gives 7
            // by 7 pixels.
            const auto corner = (int)std::ceil (radius) + 1;
            juce::RectangleList<int> visibleShadow; // kept free of overlaps, so no pixel is shaded twice
            for (const auto area :
                 {juce::Rectangle<int> (0, 0, corner, corner), juce::Rectangle<int> (W - corner, 0, corner, corner),
                  juce::Rectangle<int> (0, 0, 1, H), juce::Rectangle<int> (W - 1, 0, 1, H),
                  juce::Rectangle<int> (0, H - 1, W, 1)})
                visibleShadow.add (area.getIntersection (getLocalBounds()));

            for (const auto& area : visibleShadow)
            {
                juce::Graphics::ScopedSaveState state (g);
                // Each strip draws under its own clip, which is restored afterwards; an empty clip
                // skips the drawing.
                if (g.reduceClipRegion (area))
                    shadow.drawForPath (g, surface);
            }
        }
        else
        {
            // A translucent fill lets the shadow show through everywhere, so it is drawn whole.
            shadow.drawForPath (g, surface);
        }
    }

    // The fill comes after the shadow and covers the shadow's inner part.
    g.setColour (ui_core::withFloatAlpha (layoutStyle.background, layoutStyle.backgroundAlpha));
    g.fillPath (surface);
}

juce::String TransferFunctionPanel::getCursorReadout() const
{
    if (visualizer == nullptr)
        return {};

    const auto position = visualizer->getLocalPoint (nullptr, juce::Desktop::getMousePosition()).toFloat();
    if (position.x < 0.0f || position.y < 0.0f || position.x >= (float)visualizer->getWidth() ||
        position.y >= (float)visualizer->getHeight())
        return {};

    const auto plot = visualizer->getPlotArea();
    // Maps the plot's left edge to -1 and its right edge to 1: a plot at x 10 with width 200 and
    // the mouse at 110 gives 100 / 200 * 2 - 1 = 0. Points inside the curve view but outside the
    // plot read beyond that range.
    const auto x = plot.getWidth() != 0.0f ? (position.x - plot.getX()) / plot.getWidth() * 2.0 - 1.0 : 0.0;
    // Flipped so the plot's top reads 1: a plot at y 0 with height 100 and the mouse at 25 gives
    // (1 - 0.25) * 2 - 1 = 0.5. A zero-size plot reads 0.
    const auto y = plot.getHeight() != 0.0f ? (1.0 - (position.y - plot.getY()) / plot.getHeight()) * 2.0 - 1.0 : 0.0;
    return juce::String::formatted ("X: %.2f  Y: %.2f", x, y);
}
} // namespace transfer_function_editor
