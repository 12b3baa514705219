#pragma once
// What stands in a page's grid for an input nobody has reached for yet. Making a
// QComboBox or a QLineEdit costs signal connections made by name (eight and thirteen
// of them) and, for a box, its item model; the serial page, the one the window opens on,
// holds some sixty of them. A stand-in is a plain widget that keeps the control's
// content and is drawn, sized and heard by a screen reader as the control. It makes the
// control in its own place (grid cell, tab order, state, the page registry's entry) the
// moment anything needs it: the user reaching for it (focus, the mouse entering, a click,
// a key, a drag) or page code asking the registry for the control's own class.
//
// Subclasses keep the content and build the control from it: DropDownSlot (a page's
// drop-down) and EditSlot (a one-line field).
#include <QPointer>
#include <QWidget>
#include <functional>

namespace brennic::gui {

class StandIn : public QWidget {
public:
    // The control, made now if it was not yet; the stand-in is gone from the page after it.
    QWidget* MakeControl();
    QWidget* MadeControl() const { return m_made; }

    // Whether a stand-in would look and lay out as the control of `className` does here:
    // under the style it is held to (Fusion), left to right, and where no style sheet, or
    // palette or font the platform gives that class alone, sets the control apart.
    static bool Fits(const QWidget* parent, const char* className);

protected:
    // `place` puts the made control where the stand-in was known (the page's registry).
    StandIn(std::function<void(QWidget*)> place, QWidget* parent);

    // The control, with the stand-in's content, as a child of `parent`.
    virtual QWidget* Build(QWidget* parent) = 0;

    bool event(QEvent* event) override;

private:
    void Forward(QWidget* control, QEvent* event);

    std::function<void(QWidget*)> m_place;
    QPointer<QWidget> m_made;
    Qt::FocusReason m_focusReason = Qt::OtherFocusReason;
};

// The stand-in a control id holds, or null.
StandIn* AsStandIn(QWidget* w);
const StandIn* AsStandIn(const QWidget* w);

}  // namespace brennic::gui
