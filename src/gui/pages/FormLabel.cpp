#include "gui/pages/FormLabel.h"

#include <QStyle>

namespace brennic::gui {

QSize FormLabel::sizeHint() const {
    if (!Plain()) return QLabel::sizeHint();
    ensurePolished();
    const QString text = this->text();
    const QFont font = this->font();
    const Qt::Alignment align = alignment();
    // A frame is part of the contents margins.
    const QMargins margins = contentsMargins();
    if (!m_hint.isValid() || m_text != text || m_font != font || m_align != align || m_margins != margins) {
        // Centring is left out, as QLabel leaves it out, to keep its halving from
        // rounding the size.
        const int flags = static_cast<int>(align & ~(Qt::AlignVCenter | Qt::AlignHCenter));
        const QRect bounds =
            fontMetrics().boundingRect(0, 0, 2000 - (margins.left() + margins.right()), 2000, flags, text);
        m_hint = QSize(bounds.width() + margins.left() + margins.right(),
                       bounds.height() + margins.top() + margins.bottom());
        m_text = text;
        m_font = font;
        m_align = align;
        m_margins = margins;
    }
    return m_hint.expandedTo(minimumSize());
}

QSize FormLabel::minimumSizeHint() const {
    return Plain() ? sizeHint() : QLabel::minimumSizeHint();
}

bool FormLabel::Plain() const {
    // A framed label without an indent of its own indents text set against a side (by
    // about an "x"); centred text it leaves as it is.
    constexpr Qt::Alignment kSides = Qt::AlignLeft | Qt::AlignRight | Qt::AlignTop | Qt::AlignBottom;
    // (Text without a horizontal alignment is set against the left.)
    const bool frameIndents =
        frameWidth() != 0 && (QStyle::visualAlignment(Qt::LeftToRight, alignment()) & kSides);
    return !wordWrap() && margin() == 0 && indent() < 0 && !frameIndents && !buddy() &&
           textFormat() != Qt::RichText && !(textFormat() == Qt::AutoText && Qt::mightBeRichText(text())) &&
           pixmap().isNull();
}

}  // namespace brennic::gui
