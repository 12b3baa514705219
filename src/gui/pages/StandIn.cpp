#include "pages/StandIn.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QTimer>

#include "pages/FieldComboBox.h"

namespace brennic::gui {

namespace {

// What reaching for a control starts with: the control is made, and the event goes on
// to it.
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

// Input still addressed to a stand-in after its control is made: a click gives focus
// before it is delivered, so its press (and the release and moves the press holds the
// mouse for) comes to the stand-in after the focus made the control.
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

StandIn::StandIn(std::function<void(QWidget*)> place, QWidget* parent) : QWidget(parent), m_place(std::move(place)) {
    setFocusPolicy(Qt::StrongFocus);
    // Drag events reach only a widget that takes drops.
    setAcceptDrops(true);
}

bool StandIn::Fits(const QWidget* parent, const char* className) {
    if (!qApp->styleSheet().isEmpty() || (parent && !parent->styleSheet().isEmpty())) return false;
    if (QApplication::palette(className) != QApplication::palette() ||
        QApplication::font(className) != QApplication::font())
        return false;
    // A stand-in draws its text from the left, as left-to-right text is shown.
    if (QGuiApplication::layoutDirection() == Qt::RightToLeft) return false;
    // Styles may size and draw a QComboBox or QLineEdit by its class, which a stand-in
    // cannot show; Fusion does not, and a stand-in is held to its control's picture
    // there. Under any other style the controls are made at once.
    const QStyle* style = parent ? parent->style() : QApplication::style();
    if (auto* proxy = qobject_cast<const QProxyStyle*>(style)) style = proxy->baseStyle();
    return style && style->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

QWidget* StandIn::MakeControl() {
    if (m_made) return m_made;
    QWidget* parent = parentWidget();
    QWidget* control = Build(parent);
    control->setObjectName(objectName());
    control->setAccessibleName(accessibleName());
    control->setAccessibleDescription(accessibleDescription());
    control->setToolTip(toolTip());
    control->setStatusTip(statusTip());
    control->setWhatsThis(whatsThis());
    control->setSizePolicy(sizePolicy());
    control->setMinimumSize(minimumSize());
    control->setMaximumSize(maximumSize());
    control->setFocusPolicy(focusPolicy());
    // Disabled itself, not only through a disabled parent.
    if (testAttribute(Qt::WA_ForceDisabled)) control->setEnabled(false);
    control->setGeometry(geometry());
    m_made = control;
    m_place(control);

    // Into the stand-in's place: its cell, its turn in the tab order, its visibility.
    if (parent && parent->layout()) delete parent->layout()->replaceWidget(this, control);
    QWidget::setTabOrder(this, control);
    // Focus it has, or would have when its window is next active.
    const bool hadFocus = hasFocus() || window()->focusWidget() == this;
    const bool explicitlyHidden = testAttribute(Qt::WA_WState_ExplicitShowHide) && isHidden();
    if (explicitlyHidden)
        control->hide();
    else if (parent && parent->isVisible())
        control->show();
    if (hadFocus) {
        control->setFocus(m_focusReason);
        // Focus that came to the stand-in is announced for it after the control has
        // taken it over; a screen reader is told again where focus is, once that is done.
        QTimer::singleShot(0, control, [] {
            if (QWidget* focused = QApplication::focusWidget()) {
                QAccessibleEvent event(focused, QAccessible::Focus);
                QAccessible::updateAccessibility(&event);
            }
        });
    }
    hide();
    setParent(nullptr);
    deleteLater();
    return control;
}

bool StandIn::event(QEvent* event) {
    const QEvent::Type type = event->type();
    if (!m_made && type == QEvent::FocusIn) {
        // Tab selects the whole field, as it would have in the control.
        m_focusReason = static_cast<QFocusEvent*>(event)->reason();
        MakeControl();
        return true;
    }
    if (!m_made && Reaches(type)) {
        Forward(MakeControl(), event);
        return true;
    }
    if (m_made && IsInput(type)) {
        Forward(m_made, event);
        return true;
    }
    return QWidget::event(event);
}

void StandIn::Forward(QWidget* control, QEvent* event) {
    // The control lies where the stand-in was, so positions hold. A mouse event goes to
    // what lies under it in the control (a drop-down's field), as the window would have
    // sent it there.
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
        type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        QWidget* target = control->childAt(mouse->position().toPoint());
        SendMouseTo(target ? target : control, control, mouse);
        return;
    }
    QCoreApplication::sendEvent(control, event);
}

StandIn* AsStandIn(QWidget* w) {
    return dynamic_cast<StandIn*>(w);
}

const StandIn* AsStandIn(const QWidget* w) {
    return dynamic_cast<const StandIn*>(w);
}

}  // namespace brennic::gui
