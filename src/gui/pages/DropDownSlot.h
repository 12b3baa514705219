#pragma once
// What stands in for a page's drop-down (see StandIn): it keeps the text and the list,
// and is drawn, sized and heard as the box without its field. Page code reads and writes
// it through the drop-down helpers that take a QWidget (FieldText, SetFieldText,
// AddListItem, RemoveListItemAt, ClearList, ListHoldsPrefix, ListItems); the list's
// changes since its last clearing are replayed on the box when it is made, so the box
// ends with the items and current item it would have had from the start.
#include <QStringList>
#include <vector>

#include "pages/FormTables.h"
#include "pages/StandIn.h"

class QStyleOptionComboBox;

namespace brennic::gui {

class FieldComboBox;

class DropDownSlot : public StandIn {
public:
    DropDownSlot(const ControlDef& def, std::function<void(QWidget*)> place, QWidget* parent);

    // Whether a stand-in would look and lay out as a box does here.
    static bool Fits(const QWidget* parent) { return StandIn::Fits(parent, "QComboBox"); }

    // The field's text, the box made or not.
    QString Text() const;
    void SetText(const QString& text);

    bool Sorted() const { return m_def.kind == ControlKind::SortedCombo; }
    const QStringList& Items() const { return m_items; }
    void InsertItem(int at, const QString& text);
    void RemoveItem(int at);
    void Clear();

    // The box, made now if it was not yet; the stand-in is gone from the page after it.
    FieldComboBox* Make();
    FieldComboBox* Made() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    QWidget* Build(QWidget* parent) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct ListStep {
        enum class Op { Insert, Remove, Clear } op;
        int at = 0;
        QString text;
    };

    void InitOption(QStyleOptionComboBox* option) const;

    ControlDef m_def;
    QString m_text;
    QStringList m_items;          // the list as the box would hold it
    std::vector<ListStep> m_steps;  // what happened to the list since the page made it
    mutable QSize m_hint;
};

// The stand-in for a drop-down, or null.
DropDownSlot* AsDropDownSlot(QWidget* w);
const DropDownSlot* AsDropDownSlot(const QWidget* w);

}  // namespace brennic::gui
