#pragma once

#include <QLabel>

namespace brennic::gui {

// A label of plain text that does not wrap: a form's captions, the status bar's panes.
// QLabel works its size out three times for its minimum size (at no width, at any width
// and as its size hint), laying its text out each time; a label that does not wrap has
// one size for all three. A form label works it out once per text, font, alignment and
// margins, with the call QLabel makes, and leaves anything else to QLabel (wrapping,
// rich text, a buddy's shortcut, a margin or indent, a pixmap, a frame beside text set
// against one of its sides).
class FormLabel : public QLabel {
public:
    using QLabel::QLabel;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    bool Plain() const;

    mutable QSize m_hint;
    mutable QString m_text;
    mutable QFont m_font;
    mutable Qt::Alignment m_align;
    mutable QMargins m_margins;
};

}  // namespace brennic::gui
