/*
 * Stands in for a drop-down until the real box is needed. Text and list are kept here, and each
 * list change goes both into m_items, which answers questions about the list, and into m_steps,
 * which Build replays on the new box. Once the box is made, it holds the text.
 */
#include "pages/DropDownSlot.h"

#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <algorithm>

#include "pages/FieldComboBox.h"
#include "pages/FormBuilder.h"

namespace brennic::gui {

DropDownSlot::DropDownSlot(const ControlDef& def, std::function<void(QWidget*)> place, QWidget* parent)
    : StandIn(std::move(place), parent), m_def(def) {
    // As a QComboBox sets itself up.
    setSizePolicy(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed, QSizePolicy::ComboBox));
    if (def.minChars > 0) setSizePolicy(QSizePolicy::Fixed, sizePolicy().verticalPolicy());
    // The start items are not recorded as steps; Build hands the same definition to MakeComboBox.
    m_items = DropDownStartItems(def);
}

QString DropDownSlot::Text() const {
    if (FieldComboBox* box = Made()) return box->Text();
    return m_text;
}

void DropDownSlot::SetText(const QString& text) {
    // Right-to-left text is shown by the box's field, which lays it out in its own
    // direction.
    if (FieldComboBox* box = text.isRightToLeft() ? Make() : Made()) {
        SetFieldText(box, text);
        return;
    }
    HoldFieldText(this, m_text, text);
}

void DropDownSlot::InsertItem(int at, const QString& text) {
    // The position is clamped before it is recorded, so list and replay agree: 9 in a list of
    // three becomes 3.
    at = std::clamp(at, 0, static_cast<int>(m_items.size()));
    m_items.insert(at, text);
    m_steps.push_back({ListStep::Op::Insert, at, text});
}

void DropDownSlot::RemoveItem(int at) {
    if (at < 0 || at >= m_items.size()) return;
    m_items.removeAt(at);
    m_steps.push_back({ListStep::Op::Remove, at, {}});
}

void DropDownSlot::Clear() {
    m_items.clear();
    // What came before a clearing leaves nothing behind.
    m_steps.clear();
    // The clearing itself stays recorded, as the box may start with items from its definition.
    // Insert A, clear, insert B leaves two steps: clear, insert B.
    m_steps.push_back({ListStep::Op::Clear, 0, {}});
}

FieldComboBox* DropDownSlot::Make() {
    return static_cast<FieldComboBox*>(MakeControl());
}

FieldComboBox* DropDownSlot::Made() const {
    return static_cast<FieldComboBox*>(MadeControl());
}

QWidget* DropDownSlot::Build(QWidget* parent) {
    FieldComboBox* box = MakeComboBox(m_def, parent);
    // The list as it went, so the box's current item is the one it would have had.
    for (const ListStep& step : m_steps) {
        switch (step.op) {
            case ListStep::Op::Insert:
                box->insertItem(step.at, step.text);
                break;
            case ListStep::Op::Remove:
                box->removeItem(step.at);
                break;
            case ListStep::Op::Clear:
                box->clear();
                break;
        }
    }
    m_steps.clear();
    // The text comes last because replaying the list can change the field.
    box->SetText(m_text);
    return box;
}

void DropDownSlot::InitOption(QStyleOptionComboBox* option) const {
    // As QComboBox fills it in for an editable box with nothing hovered or pressed.
    option->initFrom(this);
    option->editable = true;
    option->frame = true;
    option->subControls = QStyle::SC_All;
    option->activeSubControls = QStyle::SC_None;
    option->currentText = m_text;
    const int icon = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    option->iconSize = QSize(icon, icon);
}

// The hint is kept until the font or style changes; changeEvent then drops it and has the layout
// ask again.
QSize DropDownSlot::sizeHint() const {
    if (m_hint.isValid()) return m_hint;
    QStyleOptionComboBox option;
    InitOption(&option);
    m_hint = DropDownHint(this, option, DropDownChars(m_def));
    return m_hint;
}

void DropDownSlot::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        m_hint = QSize();
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

void DropDownSlot::paintEvent(QPaintEvent*) {
    QStyleOptionComboBox option;
    InitOption(&option);
    {
        // The block ends this painter before PaintFieldText gets the widget, as Qt allows one
        // active painter on a widget at a time.
        QStylePainter painter(this);
        painter.setPen(palette().color(QPalette::Text));
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }
    PaintFieldText(this, option, m_text);
}

DropDownSlot* AsDropDownSlot(QWidget* w) {
    // The class has no Q_OBJECT, so qobject_cast cannot be used. Null, or a widget of another
    // type, gives null.
    return dynamic_cast<DropDownSlot*>(w);
}

const DropDownSlot* AsDropDownSlot(const QWidget* w) {
    return dynamic_cast<const DropDownSlot*>(w);
}

}  // namespace brennic::gui
