#pragma once
// A dialog laid out by hand (a card of fields placed by its design) whose fields scroll where the screen
// is smaller than the dialog: the fields stand on a page in this scroll area at the dialog's top left,
// and the buttons under them, children of the dialog, stay in view. On a screen large enough the dialog
// has its designed size and the page shows whole; where the available area of the screen it opens on is
// smaller, frame included, the dialog is no larger than that area, the page scrolls (across, down, or
// both) and the buttons keep their places from the dialog's bottom and its middle.
//
//   auto* fields = new ScrollingPage(dialog);       // the fields: children of fields->Page()
//   fields->SetDesign(QSize(w, h), {ok, cancel});   // the client size as designed, the buttons placed in it
//   fields->PlaceAt(storedTopLeft);                 // before it shows: its size on that screen, and its place
#include <QList>
#include <QPoint>
#include <QScrollArea>
#include <QSize>

#include <optional>

// A field taking the focus inside aArea from the keyboard (Tab, also from a button outside the area,
// a key that jumps) is scrolled into view whole; a click leaves the page where it is.
void KeepFocusInView(QScrollArea& aArea);
// aArea as the area a dialog's fields scroll in: no frame, the keys only ever on the fields (Tab
// never stops on the area itself, which shows nothing to type into), a field reached kept in view.
void MakeFieldsArea(QScrollArea& aArea);
// A new such area in aParent whose page takes the area's size where it needs no more.
QScrollArea* NewFieldsArea(QWidget* aParent);

// A dialog laid out around aFields, a scroll area holding its fields: fixed as large as the fields need,
// at most the available area of the screen it opens on (its parent's, else the primary one), frame
// included; the fields scroll where that area is smaller. Call before it shows.
void FitScrolling(QWidget& aDialog, QScrollArea& aFields);

class ScrollingPage : public QScrollArea {
public:
    explicit ScrollingPage(QWidget& aDialog);

    QWidget* Page() const { return widget(); }
    // The dialog at its designed client size aClient, its buttons already placed in it below the page's
    // fields; the page ends half-way between its lowest field and the highest button.
    void SetDesign(const QSize& aClient, const QList<QWidget*>& aButtons);
    // The dialog fitted to the screen its frame's top-left corner at aFrameTopLeft lands on (none: centred
    // on its owner's screen, screenarea::OwnersArea) and placed there inside the available area; again once
    // the desktop has framed it, where its frame was only guessed.
    void PlaceAt(const std::optional<QPoint>& aFrameTopLeft);

private:
    void Fit();

    QWidget& m_dialog;
    QSize m_natural;                          // the dialog's client size as designed
    QList<QPair<QWidget*, QPoint>> m_buttons;  // and each button's place in it
    std::optional<QPoint> m_place;
};
