#pragma once
// A window's placement as stored per user ("Left", "Top", "Width", "Height" in twips,
// "WindowState" 0 normal or 2 maximised) and the rules for reading and saving it: the main
// window's under the program's key, a form's under its own sub-key.
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include "shared/settings_keys.h"

namespace windowplacement {

enum WindowStates { kNormal = 0, kMaximised = 2 };

struct Placement {
    QRect rect;     // twips
    int state = kNormal;
};

// 15 % of the screen from its left and top edges, 70 % of its width and height, normal state.
Placement DefaultPlacement(const QSize& screenTwips);

// The stored placement; each missing value falls back to its share of the screen, a state other
// than 0 and 2 is normal, and a window that would lie outside every screen (rectangles in
// twips) gets the default placement. Never raises: a failing read gives the default.
Placement ReadPlacement(const QSize& screenTwips, const QList<QRect>& screensTwips,
                        const QString& aKeyPath = SettingsKeys::Product());

enum class ShownAs { Hidden, Minimised, Normal, Maximised };
// Nothing for a hidden or minimised window; a maximised one writes only "WindowState", so the
// edges of the last normal-state exit stay; a normal one writes the state and its edges.
void SavePlacement(ShownAs shown, const QRect& normalRectTwips, const QString& aKeyPath = SettingsKeys::Product());

// Forms that keep only their position ("Left", "Top" in twips, "WindowState") under a key of their
// own. Each missing value takes aDefault's; a state other than 0 and 2 is normal; a form of
// aDefault's size that would lie outside every screen opens at aDefault. Never raises.
Placement ReadFormPosition(const QString& aKeyPath, const QRect& aDefault, const QList<QRect>& screensTwips);
// Nothing for a hidden or minimised form; else "WindowState", and for a normal one "Left" and "Top".
void SaveFormPosition(const QString& aKeyPath, ShownAs shown, const QPoint& aTopLeftTwips);

}  // namespace windowplacement

namespace panesplit {

// The bottom pane's remembered share of the splitter when it is hidden: kept from before when
// the splitter is 50 pixels high or less or the pane 10 pixels or less.
double RatioOnHide(double previousRatio, int bottomPixels, int splitterPixels);
// The bottom pane's height when it is shown again below a main pane of mainPixels; -1 leaves
// the splitter's own choice (main pane of 10 pixels or less).
int BottomHeightOnShow(double ratio, int mainPixels, int splitterPixels);
// The share the window is designed with: about a third of the splitter.
inline constexpr double kDesignedRatio = 1.0 / 3.0;

}  // namespace panesplit
