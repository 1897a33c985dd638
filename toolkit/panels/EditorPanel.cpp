/*
 * Lays out two caller-owned button groups on a rounded panel surface. adopt turns raw pointers
 * into SafePointers and parents any that are not yet children; each setter then lays out at once.
 * resized places the left group from the left inset, counting hidden buttons. It then right-aligns
 * the visible right buttons in the width left after the left group and groupGap. Both groups are
 * clipped to the inner width, so on a narrow panel the last buttons shrink or get zero size
 * instead of overflowing.
 */
#include "toolkit/panels/EditorPanel.h"

#include "toolkit/panels/PanelSurface.h"

namespace ui_panels
{
EditorPanel::EditorPanel() = default;

EditorPanel::~EditorPanel() = default;

void EditorPanel::setStyle (const Style& newStyle)
{
    style = newStyle;
    repaint();
}

EditorPanel::ButtonList EditorPanel::adopt (const std::vector<juce::Component*>& buttons)
{
    ButtonList list;
    list.reserve (buttons.size());
    for (auto* button : buttons)
    {
        // Null entries stay in the list as null SafePointers, which layout skips. A button already
        // inside the panel is not added again.
        if (button != nullptr && button->getParentComponent() != this)
            addAndMakeVisible (button);
        list.emplace_back (button);
    }
    return list;
}

void EditorPanel::setLeftButtons (const std::vector<juce::Component*>& buttons)
{
    leftButtons = adopt (buttons);
    resized();
}

void EditorPanel::setRightButtons (const std::vector<juce::Component*>& buttons)
{
    rightButtons = adopt (buttons);
    resized();
}

void EditorPanel::resized()
{
    const auto P = style.padding;
    const auto E = juce::jmax (getWidth() - 2 * P, 0);
    const auto H = getHeight();

    int leftCount = 0;
    for (const auto& button : leftButtons)
        if (button != nullptr)
            ++leftCount;

    // Left group: every live button, hidden ones included, from the left inset.
    const auto leftWidth =
        leftCount > 0 ? juce::jmin (E, leftCount * style.buttonSize + (leftCount - 1) * style.buttonSpacing) : 0;
    auto remaining = leftWidth;
    auto x = P;
    for (const auto& button : leftButtons)
    {
        if (button == nullptr)
            continue;
        // Buttons are centred on the nominal style.height, not the actual height: height 32 and
        // size 30 give y = 1.
        const auto y = juce::jmin (H, (style.height - style.buttonSize) / 2);
        auto w = juce::jmin (remaining, style.buttonSize);
        button->setBounds (x, y, w, juce::jmin (H - y, style.buttonSize));
        // The spacing is added only as far as the group width allows. Two 30-pixel buttons with
        // spacing 4 fill 64 exactly, and the remainder reaches 0.
        w += juce::jmin (remaining - w, style.buttonSpacing);
        x += w;
        remaining -= w;
    }

    // Without a left group the right group may reach the left inset: there is no group to keep a gap to.
    const auto rightSpace = leftCount > 0 ? juce::jmax (E - leftWidth - style.groupGap, 0) : E;

    int visibleRight = 0;
    for (const auto& button : rightButtons)
        if (button != nullptr && button->isVisible())
            ++visibleRight;
    if (visibleRight == 0)
        return;

    const auto y = juce::jmin (H, (style.height - style.secondaryButtonSize) / 2);
    // Example: three visible buttons of 24 with spacing 2 need 76. With less room the group still
    // starts at its clipped left edge, so the rightmost buttons shrink first.
    auto W =
        juce::jmin (rightSpace, visibleRight * style.secondaryButtonSize + (visibleRight - 1) * style.secondarySpacing);
    x = P + E - W;
    for (const auto& button : rightButtons)
    {
        if (button == nullptr || !button->isVisible())
            continue;
        auto w = juce::jmin (W, style.secondaryButtonSize);
        button->setBounds (x, y, w, juce::jmin (H - y, style.secondaryButtonSize));
        w += juce::jmin (W - w, style.secondarySpacing);
        x += w;
        W -= w;
    }
}

void EditorPanel::paint (juce::Graphics& g)
{
    juce::Path surface;
    surface.addRoundedRectangle (getLocalBounds().toFloat(), style.cornerRadius);

    paintPanelSurface (g, surface, style);
}
} // namespace ui_panels
