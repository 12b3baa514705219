#include "pages/FieldComboBox.h"

#include <QAccessible>
#include <QCompleter>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QtMath>
#include <algorithm>

namespace brennic::gui {

namespace {

// A pick in a drop-down may rewrite other records (the output page), so only the user's
// deliberate choice from the list counts as one. Enter in the field would pick the item
// whose text was typed, and the mouse wheel over a box the user is only scrolling past
// would pick the next item: the first is swallowed, the second goes to the page.
class PickGuard : public QObject {
public:
    explicit PickGuard(QComboBox* box) : QObject(box), m_box(box) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
        }
        if (event->type() == QEvent::Wheel && watched == m_box && !m_box->hasFocus()) {
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QComboBox* m_box;
};

// A drop-down given a field makes a completer for it unless the field has one, and the
// box throws that completer away at once. Making it would be most of what a field costs,
// so every field borrows this one for the moment.
QCompleter* BorrowedCompleter() {
    static QPointer<QCompleter> completer;
    if (!completer) completer = new QCompleter(QCoreApplication::instance());
    return completer;
}

// What a frameless QLineEdit keeps between its edge and its text.
constexpr int kFieldTextMargin = 2;
// A QLineEdit keeps this many UTF-16 units of a text put into it (its default maxLength);
// the box keeps the same, so a field holds the same text made or not.
constexpr int kFieldMaxLength = 32767;

// The text as a QLineEdit shows it: control characters but tab, and line and paragraph
// separators, as spaces.
QString ShownText(QString text) {
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != 0x09) || c == QChar::LineSeparator || c == QChar::ParagraphSeparator ||
            c == QChar::ObjectReplacementCharacter)
            c = QLatin1Char(' ');
    }
    return text;
}

}  // namespace

FieldComboBox::FieldComboBox(QWidget* parent) : QComboBox(parent), m_guard(new PickGuard(this)) {
    installEventFilter(m_guard);
    // Drag events reach only a widget that takes drops: the box hears text coming so it
    // can make the field the text is dropped into.
    setAcceptDrops(true);
}

QString FieldComboBox::Text() const {
    return HasField() ? currentText() : m_text;
}

void FieldComboBox::SetText(const QString& text) {
    // Right-to-left text, or any text in a right-to-left layout, is shown by the field,
    // which lays it out in its direction; the box draws text from the left.
    if (!HasField() && !text.isEmpty() && (text.isRightToLeft() || isRightToLeft())) MakeField();
    if (HasField()) {
        setEditText(text);
        return;
    }
    const QString kept = text.left(kFieldMaxLength);
    if (m_text == kept) return;
    m_text = kept;
    update();
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent changed(this, m_text);
        QAccessible::updateAccessibility(&changed);
    }
}

void FieldComboBox::MakeField() {
    if (HasField()) return;
    const Qt::FocusPolicy focus = focusPolicy();
    auto* field = new QLineEdit(this);
    field->setCompleter(BorrowedCompleter());
    setLineEdit(field);
    // The field carries what the user typed: the list must not complete the typing into
    // one of its items (and Enter must not add it to the list: the insert policy).
    setCompleter(nullptr);
    setFocusPolicy(focus);
    field->installEventFilter(m_guard);
    // Leaving a field whose text equals an item would select that item as if picked.
    QObject::disconnect(field, SIGNAL(editingFinished()), this, nullptr);
    // Focus lands in the field: it is announced by the box's name.
    field->setAccessibleName(accessibleName());
    // Making the field wrote the current item's text into it; it shows what the box held.
    setEditText(m_text);
    field->setCursorPosition(0);
    m_text.clear();
    setAcceptDrops(false);  // the field takes them now
}

void FieldComboBox::showPopup() {
    // A pick writes the item's text into the field, so the field must be there first.
    MakeField();
    QComboBox::showPopup();
}

void FieldComboBox::initStyleOption(QStyleOptionComboBox* option) const {
    QComboBox::initStyleOption(option);
    // Drawn, sized and hit-tested as the editable box it becomes.
    if (!HasField()) {
        option->editable = true;
        option->currentText = m_text;
    }
}

bool FieldComboBox::event(QEvent* event) {
    if (HasField()) return QComboBox::event(event);
    switch (event->type()) {
        case QEvent::Enter:
        case QEvent::FocusIn:
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
        case QEvent::MouseButtonDblClick:
        case QEvent::DragEnter:  // text dragged over the box is dropped into the field
            MakeField();
            break;
        case QEvent::MouseButtonPress: {
            // The mouse reaches a box without entering it only when an event is sent to
            // it; the press goes to the field it lands on, as it would have.
            MakeField();
            auto* press = static_cast<QMouseEvent*>(event);
            QLineEdit* field = lineEdit();
            const QPoint at = press->position().toPoint();
            if (field->geometry().contains(at)) {
                QMouseEvent forwarded(press->type(), field->mapFrom(this, press->position()),
                                      press->scenePosition(), press->globalPosition(), press->button(),
                                      press->buttons(), press->modifiers(), press->pointingDevice());
                QCoreApplication::sendEvent(field, &forwarded);
                event->setAccepted(forwarded.isAccepted());
                return true;
            }
            break;
        }
        default:
            break;
    }
    return QComboBox::event(event);
}

void FieldComboBox::paintEvent(QPaintEvent* event) {
    QComboBox::paintEvent(event);
    if (HasField() || m_text.isEmpty()) return;
    // The text where the field would draw it: in the edit area less the field's margin,
    // centred as a line of the font, from its first character.
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect area = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    const QFontMetrics metrics = fontMetrics();
    const int lineHeight = std::max(metrics.boundingRect(m_text).height(), metrics.height());
    const int top = area.y() + (area.height() - lineHeight + 1) / 2;
    QPainter painter(this);
    painter.setClipRect(area);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(QPoint(area.x() + kFieldTextMargin, top + metrics.ascent()), ShownText(m_text));
}

// Sized as a box with QComboBox::AdjustToMinimumContentsLengthWithIcon: room for its
// minimum contents length and an icon, whatever its items. Setting that policy makes a
// box build its drop-down list at once, which cost most of a page's making; this box
// builds the list when it is first opened.
void FieldComboBox::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) m_hint = QSize();
    QComboBox::changeEvent(event);
}

QSize FieldComboBox::Hint() const {
    const QSize icon = iconSize();
    if (m_hint.isValid() && m_hintChars == minimumContentsLength() && m_hintIcon == icon) return m_hint;
    const QFontMetrics metrics = fontMetrics();
    QSize contents(minimumContentsLength() * metrics.horizontalAdvance(QLatin1Char('X')) + icon.width() + 4,
                   std::max(qCeil(QFontMetricsF(metrics).height()), 14) + 2);
    contents.setHeight(std::max(contents.height(), icon.height() + 2));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    m_hint = style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, this);
    m_hintChars = minimumContentsLength();
    m_hintIcon = icon;
    return m_hint;
}

QString FieldText(const QComboBox* box) {
    if (auto* field = dynamic_cast<const FieldComboBox*>(box)) return field->Text();
    return box->currentText();
}

void SetFieldText(QComboBox* box, const QString& text) {
    if (auto* field = dynamic_cast<FieldComboBox*>(box))
        field->SetText(text);
    else
        box->setEditText(text);
}

QLineEdit* FieldEdit(QComboBox* box) {
    if (auto* field = dynamic_cast<FieldComboBox*>(box)) field->MakeField();
    return box->lineEdit();
}

bool HasFieldText(const QComboBox* box) {
    return box->isEditable() || dynamic_cast<const FieldComboBox*>(box);
}

}  // namespace brennic::gui
