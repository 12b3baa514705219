/*
 * Shows a one-line text field without creating a QLineEdit until one is needed. While no field is
 * made, m_text holds the text, and the size hints and paintEvent ask the style for the measures
 * and frame of a line edit, so a page looks the same either way. Once Build has made the field,
 * its own text counts: Text and SetText look for it first and use m_text only when there is none.
 */
#include "pages/EditSlot.h"

#include <QAccessible>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

#include "pages/FieldComboBox.h"

namespace brennic::gui {

namespace {

// A QLineEdit's room around its text, inside its frame.
constexpr int kVerticalMargin = 1;
constexpr int kHorizontalMargin = 2;

}  // namespace

EditSlot::EditSlot(std::function<void(QWidget*)> place, QWidget* parent) : StandIn(std::move(place), parent) {
    // As a QLineEdit sets itself up.
    setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed, QSizePolicy::LineEdit));
    setCursor(Qt::IBeamCursor);
    setAttribute(Qt::WA_InputMethodEnabled);
    setBackgroundRole(QPalette::Base);
}

// Typing in the made field doesn't reach m_text, so the field has to be asked first.
QString EditSlot::Text() const {
    if (auto* edit = qobject_cast<QLineEdit*>(MadeControl())) return edit->text();
    return m_text;
}

void EditSlot::SetText(const QString& text) {
    // Right-to-left text is shown by the field, which lays it out in its own direction.
    QWidget* made = text.isRightToLeft() ? MakeControl() : MadeControl();
    // This path leaves m_text as it was. A field made just now for right-to-left text starts with
    // the old m_text and gets the new text here.
    if (auto* edit = qobject_cast<QLineEdit*>(made)) {
        edit->setText(text);
        // setText leaves the cursor at the end, which would scroll a long text to its last
        // characters.
        edit->setCursorPosition(0);
        return;
    }
    const QString before = m_text;
    m_text = text.left(kFieldMaxLength);
    // The comparison uses the shortened text, so a new text that differs only beyond
    // kFieldMaxLength causes neither a repaint nor an announcement.
    if (m_text == before) return;
    update();
    if (QAccessible::isActive()) {
        // Told as a field tells it: its text changed.
        QAccessibleTextUpdateEvent changed(this, 0, before, m_text);
        QAccessible::updateAccessibility(&changed);
    }
}

QWidget* EditSlot::Build(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setText(m_text);
    edit->setCursorPosition(0);
    return edit;
}

void EditSlot::InitOption(QStyleOptionFrame* option) const {
    // As QLineEdit fills it in for a framed, editable field.
    option->initFrom(this);
    // initFrom sets the whole widget's rectangle; the frame belongs inside the contents margins.
    // The call also has to come before pixelMetric, which reads the option.
    option->rect = contentsRect();
    option->lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, option, this);
    option->midLineWidth = 0;
    option->state |= QStyle::State_Sunken;
    option->features = QStyleOptionFrame::None;
}

QSize EditSlot::FromContents(QSize contents) const {
    QStyleOptionFrame option;
    InitOption(&option);
    return style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, this);
}

QSize EditSlot::sizeHint() const {
    // The style may still change the font of a widget not yet polished, so this comes before
    // measuring.
    ensurePolished();
    const QFontMetrics metrics(font());
    const int icon = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    const QMargins margins = contentsMargins();
    // With a font height of 16 and a small icon of 16, this is max(16, max(14, 14)) + 2 = 18, plus
    // the contents margins. FromContents then adds what the style needs for the frame.
    const int h = std::max(metrics.height(), std::max(14, icon - 2)) + 2 * kVerticalMargin + margins.top() +
                  margins.bottom();
    const int w = metrics.horizontalAdvance(QLatin1Char('x')) * 17 + 2 * kHorizontalMargin + margins.left() +
                  margins.right();
    return FromContents(QSize(w, h));
}

QSize EditSlot::minimumSizeHint() const {
    ensurePolished();
    const QFontMetrics metrics = fontMetrics();
    const QMargins margins = contentsMargins();
    const int h = metrics.height() + std::max(2 * kVerticalMargin, metrics.leading()) + margins.top() +
                  margins.bottom();
    const int w = metrics.maxWidth() + 2 * kHorizontalMargin + margins.left() + margins.right();
    return FromContents(QSize(w, h));
}

void EditSlot::paintEvent(QPaintEvent*) {
    QStyleOptionFrame option;
    InitOption(&option);
    {
        // The inner block ends this painter before PaintFieldText, which gets the widget itself: a
        // widget can have only one active painter.
        QPainter painter(this);
        style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    }
    PaintFieldText(this, style()->subElementRect(QStyle::SE_LineEditContents, &option, this), m_text);
}

EditSlot* AsEditSlot(QWidget* w) {
    // EditSlot has no Q_OBJECT, so qobject_cast can't tell it apart. Null, or another kind of
    // widget such as a made QLineEdit, gives null.
    return dynamic_cast<EditSlot*>(w);
}

const EditSlot* AsEditSlot(const QWidget* w) {
    return dynamic_cast<const EditSlot*>(w);
}

}  // namespace brennic::gui
