/*
 * Draws a label-and-value drop-down and turns a click into an asynchronous popup menu built from
 * the item list. paint lays out two rows with makeLabelRowLayout, draws the hover frame only while
 * enabled, and dims the text when disabled. Each menu entry's action and the menu's close callback
 * hold a SafePointer, so a choice or close that arrives after the box is deleted does nothing.
 * isMenuOpen tracks the open menu so the destructor can dismiss it. choose stores the id and then
 * calls onSelectionChanged.
 */
#include "toolkit/inputs/InlineComboBox.h"

#include "toolkit/labels/LabelRowLayout.h"
#include "toolkit/theme/ColourAlpha.h"

namespace ui_core
{
namespace
{
// Alpha multiplier for the label and value text while disabled: a colour at alpha 1.0 is drawn at
// 0.4.
constexpr float disabledOpacity = 0.4f;
}

InlineComboBox::InlineComboBox (const juce::String& labelText) : label (labelText)
{
    // An initial size, so the box has an area before any parent sets its bounds.
    setSize (100, 40);
}

InlineComboBox::~InlineComboBox()
{
    // JUCE 7's deletion check only cancels the choice of a menu whose target has gone; the menu
    // itself would stay on screen until the next click or focus change. Only one menu can be open
    // at a time, so when ours is open it is the one dismissed here.
    if (isMenuOpen)
        juce::PopupMenu::dismissAllActiveMenus();
}

void InlineComboBox::setStyle (const Style& newStyle)
{
    if (newStyle == style)
        return;

    style = newStyle;
    // The popup style is part of Style, so the look-and-feel is restyled along with the box; it
    // skips the work itself when its part is unchanged.
    popupLookAndFeel.setStyle (style.popupMenu);
    repaint();
}

void InlineComboBox::addItem (const juce::String& text, int id)
{
    // Duplicate ids are not rejected: getSelectedText returns the first match, and the menu ticks
    // every duplicate.
    items.push_back ({text, id});
    repaint();
}

void InlineComboBox::setSelectedId (int id)
{
    if (id == selectedId)
        return;

    // Any id is accepted, even one no item has; the value row then draws empty.
    selectedId = id;
    repaint();
}

juce::String InlineComboBox::getSelectedText() const
{
    for (const auto& item : items)
        if (item.id == selectedId)
            return item.text;
    return {};
}

void InlineComboBox::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void InlineComboBox::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void InlineComboBox::mouseDown (const juce::MouseEvent&)
{
    // A disabled box ignores clicks. It still tracks hover, but paint draws the frame only when
    // enabled.
    if (isEnabled())
        showPopupMenu();
}

void InlineComboBox::enablementChanged()
{
    // Repaints so the 0.4 dimming and the hover frame follow the enabled state at once.
    repaint();
}

void InlineComboBox::paint (juce::Graphics& g)
{
    const auto enabled = isEnabled();
    const auto opacity = enabled ? 1.0f : disabledOpacity;
    const auto bounds = getLocalBounds().toFloat();

    if (hovered && enabled)
    {
        g.setColour (withFloatAlpha (style.background, style.backgroundAlpha));
        g.fillRoundedRectangle (bounds, style.cornerRadius);
        g.setColour (withFloatAlpha (style.border, style.borderAlpha));
        g.drawRoundedRectangle (bounds, style.cornerRadius, style.borderThickness);
    }

    // Example: 100 x 40 with padding 10/6 and gap 2 gives content 80 x 28; the label row is 13
    // high at y 6 and the value row is 13 high at y 21.
    const auto layout = makeLabelRowLayout (getWidth(), getHeight(), style.paddingX, style.paddingY, style.labelGap);
    const juce::Justification justification (style.justification);

    // An empty label draws nothing, but its row is still reserved, so the value stays in the lower
    // row.
    if (label.isNotEmpty())
    {
        g.setColour (style.labelColour.withMultipliedAlpha (opacity));
        g.setFont (style.labelFont);
        g.drawText (label, layout.labelRow, justification, true);
    }

    g.setColour (style.valueColour.withMultipliedAlpha (opacity));
    g.setFont (style.valueFont);
    g.drawText (getSelectedText(), layout.valueRow, justification, true);
}

void InlineComboBox::choose (int id)
{
    // The selection is stored before the callback runs, so getSelectedId already returns the new
    // id inside it.
    setSelectedId (id);
    if (onSelectionChanged)
        onSelectionChanged (id);
}

void InlineComboBox::showPopupMenu()
{
    // Rebuilt on each click, so items added or a selection changed since the last click show up.
    juce::PopupMenu menu;
    for (const auto& item : items)
    {
        juce::PopupMenu::Item entry (item.text);
        entry.itemID = item.id;
        entry.isEnabled = true;
        entry.isTicked = item.id == selectedId;
        // The action is posted after the menu closes; the combo box may be gone by then.
        entry.action = [safeThis = juce::Component::SafePointer<InlineComboBox> (this), id = item.id]
        {
            if (safeThis != nullptr)
                safeThis->choose (id);
        };
        menu.addItem (std::move (entry));
    }

    // The menu draws with the box's own look-and-feel member, so the popup follows
    // style.popupMenu.
    menu.setLookAndFeel (&popupLookAndFeel);
    // Set before showing. It is cleared only by the close callback, which skips a box that is
    // already deleted.
    isMenuOpen = true;
    // Placed against the box's screen area and at least as wide as the box; the deletion check
    // cancels the choice if the box is gone.
    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withTargetComponent (this)
                            .withDeletionCheck (*this)
                            .withTargetScreenArea (getScreenBounds())
                            .withMinimumWidth (getWidth()),
                        [safeThis = juce::Component::SafePointer<InlineComboBox> (this)] (int)
                        {
                            if (safeThis != nullptr)
                                safeThis->isMenuOpen = false;
                        });
}
} // namespace ui_core
