#include "pages/DropDownSlot.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTimer>

#include "pages/FieldComboBox.h"
#include "pages/FormBuilder.h"

namespace brennic::gui {

DropDownSlot::DropDownSlot(const ControlDef& def, std::function<void(FieldComboBox*)> place, QWidget* parent)
    : QWidget(parent), m_def(def), m_place(std::move(place)) {
    // As a QComboBox sets itself up.
    setSizePolicy(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed, QSizePolicy::ComboBox));
    if (def.minChars > 0) setSizePolicy(QSizePolicy::Fixed, sizePolicy().verticalPolicy());
    setFocusPolicy(Qt::StrongFocus);
    // Drag events reach only a widget that takes drops.
    setAcceptDrops(true);
    m_items = DropDownStartItems(def);
}

bool DropDownSlot::Fits(const QWidget* parent) {
    if (!qApp->styleSheet().isEmpty() || (parent && !parent->styleSheet().isEmpty())) return false;
    if (QApplication::palette("QComboBox") != QApplication::palette() ||
        QApplication::font("QComboBox") != QApplication::font())
        return false;
    QStyleOptionComboBox option;
    option.rect = QRect(0, 0, 100, 30);
    QStyle* style = parent ? parent->style() : QApplication::style();
    // No rectangle: no margins, as for most styles.
    const QRect item = style->subElementRect(QStyle::SE_ComboBoxLayoutItem, &option, nullptr);
    return !item.isValid() || item == option.rect;
}

void DropDownSlot::SetText(const QString& text) {
    if (m_made) {
        SetFieldText(m_made, text);
        return;
    }
    HoldFieldText(this, m_text, text);
}

void DropDownSlot::InsertItem(int at, const QString& text) {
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
    m_steps.push_back({ListStep::Op::Clear, 0, {}});
}

FieldComboBox* DropDownSlot::Make() {
    if (m_made) return m_made;
    QWidget* parent = parentWidget();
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
    box->SetText(m_text);
    box->setObjectName(objectName());
    box->setAccessibleName(accessibleName());
    box->setAccessibleDescription(accessibleDescription());
    box->setToolTip(toolTip());
    box->setStatusTip(statusTip());
    box->setWhatsThis(whatsThis());
    box->setSizePolicy(sizePolicy());
    box->setMinimumSize(minimumSize());
    box->setMaximumSize(maximumSize());
    box->setFocusPolicy(focusPolicy());
    // Disabled itself, not only through a disabled parent.
    if (testAttribute(Qt::WA_ForceDisabled)) box->setEnabled(false);
    box->setGeometry(geometry());
    m_made = box;
    m_place(box);

    // Into the stand-in's place: its cell, its turn in the tab order, its visibility.
    if (parent && parent->layout()) delete parent->layout()->replaceWidget(this, box);
    QWidget::setTabOrder(this, box);
    // Focus it has, or would have when its window is next active.
    const bool hadFocus = hasFocus() || window()->focusWidget() == this;
    const bool explicitlyHidden = testAttribute(Qt::WA_WState_ExplicitShowHide) && isHidden();
    if (explicitlyHidden)
        box->hide();
    else if (parent && parent->isVisible())
        box->show();
    if (hadFocus) {
        box->setFocus(m_focusReason);
        // Focus that came to the stand-in is announced for it after the box has taken
        // it over; a screen reader is told again where focus is, once that is done.
        QTimer::singleShot(0, box, [] {
            if (QWidget* focused = QApplication::focusWidget()) {
                QAccessibleEvent event(focused, QAccessible::Focus);
                QAccessible::updateAccessibility(&event);
            }
        });
    }
    hide();
    setParent(nullptr);
    deleteLater();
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
        QStylePainter painter(this);
        painter.setPen(palette().color(QPalette::Text));
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }
    PaintFieldText(this, option, m_text);
}

namespace {

// What reaching for a drop-down starts with: the box is made, and the event goes on to it.
bool Reaches(QEvent::Type type) {
    switch (type) {
        case QEvent::Enter:
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
        case QEvent::DragEnter:
        case QEvent::ContextMenu:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            return true;
        default:
            return false;
    }
}

// Input still addressed to a stand-in after its box is made: a click gives focus before
// it is delivered, so its press (and the release and moves the press holds the mouse
// for) comes to the stand-in after the focus made the box.
bool IsInput(QEvent::Type type) {
    switch (type) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
        case QEvent::ContextMenu:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool DropDownSlot::event(QEvent* event) {
    const QEvent::Type type = event->type();
    if (!m_made && type == QEvent::FocusIn) {
        // Tab selects the whole field, as it would have in the box.
        m_focusReason = static_cast<QFocusEvent*>(event)->reason();
        Make();
        return true;
    }
    if (!m_made && Reaches(type)) {
        Forward(Make(), event);
        return true;
    }
    if (m_made && IsInput(type)) {
        Forward(m_made, event);
        return true;
    }
    return QWidget::event(event);
}

void DropDownSlot::Forward(FieldComboBox* box, QEvent* event) {
    // The box lies where the stand-in was, so positions hold. A mouse event goes to what
    // lies under it in the box (the field), as the window would have sent it there.
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
        type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        QWidget* target = box->childAt(mouse->position().toPoint());
        SendMouseTo(target ? target : box, box, mouse);
        return;
    }
    QCoreApplication::sendEvent(box, event);
}

DropDownSlot* AsDropDownSlot(QWidget* w) {
    return dynamic_cast<DropDownSlot*>(w);
}

const DropDownSlot* AsDropDownSlot(const QWidget* w) {
    return dynamic_cast<const DropDownSlot*>(w);
}

}  // namespace brennic::gui
