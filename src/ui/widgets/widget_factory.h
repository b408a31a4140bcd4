// The small helpers every window builds its controls with, so that a label, a read-only box or a
// command is made the same way everywhere.
#pragma once

#include <QFont>
#include <QSize>
#include <QString>
#include <string>

#include "plot/qt_text.h"

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace vorlane::ui {

class SpinButton;

// Text from the core (UTF-8) as Qt text.
using plot::Q;

QLabel* MakeLabel(const QString& text, const QString& name, QWidget* parent);

// A box that shows a value and takes no typing; it takes the focus only when clicked.
QLineEdit* MakeReadout(const char* name, int width, QWidget* parent);

// A command button that is never a dialog's default.
QPushButton* MakeCommand(const QString& caption, const char* name, QWidget* parent);

// A spin button of the given fixed size (its own size hint when the size is empty).
SpinButton* MakeSpin(const char* name, QWidget* parent, QSize size = {});

// The font scaled by a factor, in points or pixels as it is given, bold or not.
QFont Scaled(QFont font, double factor, bool bold = false);

// A frame with a thin border round inner, so that a white plot stands out from its window.
QWidget* Bordered(QWidget* inner, QWidget* parent);

// The plot with its y limits (or what stands in their place) at its top and bottom left, the y
// caption between them and under it, spanning the plot's column, the row of x limits and the x
// caption. The plot's row and column take the room. Either corner is a widget or a layout.
QGridLayout* PlotWithCorners(QWidget* owner, QWidget* topWidget, QLayout* topLayout,
                             QWidget* yCaption, QWidget* bottom, QWidget* plot, QLayout* xRow);

// The row under a plot: the x limits at its two ends, the caption centred between them.
QHBoxLayout* XLimitsRow(QWidget* xMin, QWidget* caption, QWidget* xMax);

// A control that comes and goes keeps its place, so that nothing else moves when it does.
void KeepPlaceWhenHidden(QWidget* widget);

// Marks a box whose text cannot be used: red text and the reason as its tooltip. An empty reason
// takes the mark away.
void MarkBox(QLineEdit* box, const QString& reason);

// A box's text by the leading-numeric-prefix rule.
double BoxNumber(const QLineEdit* box);

}  // namespace vorlane::ui
