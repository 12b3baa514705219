#pragma once
// What stands in a page's grid for a drop-down nobody has reached for yet. Making a
// QComboBox costs its item model and eight signal connections, and the serial page, the
// first one the user sees, holds some fifty of them. A stand-in is a plain widget that
// keeps the box's text and list and is drawn, sized, named and hit-tested as the box
// without its field. It makes the box in its own place (grid cell, tab order, state,
// registry entry) the moment anything needs one: the user reaching for it (focus, the
// mouse entering, a click, a drag, the list opening from a screen reader) or page code
// asking the registry for a QComboBox.
//
// Until then page code reads and writes it through the drop-down helpers that take a
// QWidget (FieldText, SetFieldText, AddListItem, RemoveListItemAt, ClearList,
// ListHoldsPrefix); the list operations are replayed on the box when it is made, so the
// box ends in the state it would have had from the start.
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

#include "pages/FormTables.h"

class QStyleOptionComboBox;

namespace brennic::gui {

class FieldComboBox;

class DropDownSlot : public QWidget {
public:
    // `place` puts the made box where the stand-in was known (the page's registry).
    DropDownSlot(const ControlDef& def, std::function<void(FieldComboBox*)> place, QWidget* parent);

    // Whether a stand-in would look and lay out as the box does here: not when a style
    // sheet, or a palette or font the platform gives drop-downs alone, would set a box
    // apart from a plain widget, or the style puts margins around a box's layout item.
    static bool Fits(const QWidget* parent);

    QString Text() const { return m_text; }
    void SetText(const QString& text);

    bool Sorted() const { return m_def.kind == ControlKind::SortedCombo; }
    const QStringList& Items() const { return m_items; }
    void InsertItem(int at, const QString& text);
    void RemoveItem(int at);
    void Clear();

    // The box, made now if it was not yet; the stand-in is gone from the page after it.
    FieldComboBox* Make();
    FieldComboBox* Made() const { return m_made; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct ListStep {
        enum class Op { Insert, Remove, Clear } op;
        int at = 0;
        QString text;
    };

    void InitOption(QStyleOptionComboBox* option) const;
    void Forward(FieldComboBox* box, QEvent* event);

    ControlDef m_def;
    std::function<void(FieldComboBox*)> m_place;
    QString m_text;
    QStringList m_items;          // the list as the box would hold it
    std::vector<ListStep> m_steps;  // what happened to the list since the page made it
    QPointer<FieldComboBox> m_made;
    Qt::FocusReason m_focusReason = Qt::OtherFocusReason;
    mutable QSize m_hint;
};

// The slot standing for a control, or null.
DropDownSlot* AsDropDownSlot(QWidget* w);
const DropDownSlot* AsDropDownSlot(const QWidget* w);

}  // namespace brennic::gui
