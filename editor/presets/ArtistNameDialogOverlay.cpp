/*
 * Covers its parent with a fill and holds the dialog centred at its own size. It listens to
 * whichever parent it currently has, so a resize of that parent resizes the overlay too. Clicks
 * inside the dialog go to the dialog's own components, so only a press on the surrounding area
 * reaches mouseDown and runs onCancel.
 */
#include "editor/presets/ArtistNameDialogOverlay.h"

ArtistNameDialogOverlay::ArtistNameDialogOverlay()
{
    addAndMakeVisible (dialog);
    setInterceptsMouseClicks (true, true);
}

ArtistNameDialogOverlay::~ArtistNameDialogOverlay()
{
    if (watchedParent != nullptr)
        watchedParent->removeComponentListener (this);
}

void ArtistNameDialogOverlay::parentHierarchyChanged()
{
    auto* parent = getParentComponent();
    // Listeners are swapped only when the parent really changes. The SafePointer lets the
    // destructor skip a parent that is already deleted.
    if (parent == watchedParent.getComponent())
        return;

    if (watchedParent != nullptr)
        watchedParent->removeComponentListener (this);
    watchedParent = parent;
    if (parent != nullptr)
        parent->addComponentListener (this);
}

void ArtistNameDialogOverlay::componentMovedOrResized (juce::Component& parent, bool, bool wasResized)
{
    if (wasResized)
        setBounds (parent.getLocalBounds());
}

void ArtistNameDialogOverlay::mouseDown (const juce::MouseEvent&)
{
    if (dialog.onCancel)
        dialog.onCancel();
}

void ArtistNameDialogOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x80000000));
}

void ArtistNameDialogOverlay::resized()
{
    auto size = dialog.getBounds().withZeroOrigin();
    // Only the position changes; the fallback size applies if the dialog has been given empty
    // bounds.
    if (size.isEmpty())
        size = {340, 200};
    dialog.setBounds (size.withCentre (getLocalBounds().getCentre()));
}
