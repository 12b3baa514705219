#include "gui/pages/FieldComboBox.h"

#include <QCompleter>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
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

// A box given a field makes a completer for it unless the field has one, and then
// throws it away, since the box's own completer is switched off below. Every field
// borrows this one for that moment instead.
QCompleter* BorrowedCompleter() {
    static QPointer<QCompleter> completer;
    if (!completer) completer = new QCompleter(QCoreApplication::instance());
    return completer;
}

}  // namespace

FieldComboBox::FieldComboBox(QWidget* parent) : QComboBox(parent) {
    auto* guard = new PickGuard(this);
    installEventFilter(guard);
    auto* field = new QLineEdit(this);
    field->setCompleter(BorrowedCompleter());
    setLineEdit(field);
    // The field carries what the user typed: the list must not complete the typing into
    // one of its items.
    setCompleter(nullptr);
    field->installEventFilter(guard);
    // Leaving a field whose text equals an item would select that item as if picked.
    QObject::disconnect(field, SIGNAL(editingFinished()), this, nullptr);
}

// Sized as a box with QComboBox::AdjustToMinimumContentsLengthWithIcon: room for its
// minimum contents length and an icon, whatever its items. Setting that policy makes a
// box build its drop-down list at once; this box builds the list when it is first opened.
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

}  // namespace brennic::gui
