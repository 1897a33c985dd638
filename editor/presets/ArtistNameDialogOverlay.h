#pragma once

#include "editor/presets/ArtistNameDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Dims the whole window and holds the artist-name form in its centre. A click on the dimmed area
// cancels the form. It keeps covering its parent when the host resizes the window. Message thread
// only.
class ArtistNameDialogOverlay : public juce::Component, private juce::ComponentListener
{
public:
    ArtistNameDialogOverlay();
    ~ArtistNameDialogOverlay() override;

    ArtistNameDialog& getDialog() noexcept { return dialog; }

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void parentHierarchyChanged() override;

private:
    void componentMovedOrResized (juce::Component& parent, bool wasMoved, bool wasResized) override;

    ArtistNameDialog dialog;
    juce::Component::SafePointer<juce::Component> watchedParent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArtistNameDialogOverlay)
};
