/*
 * Changes drop-down lists while keeping the field's text apart from them: the text is saved before
 * a change and put back after it, since QComboBox may alter it when the current item changes.
 */
#include "gui/pages/DropDownLists.h"

#include <QComboBox>

#include "gui/pages/FieldComboBox.h"

namespace brennic::gui {

void AddListItem(QComboBox* box, const QString& text) {
    // Adding to a list never touches the field; only picking an item does.
    const QString field = box->currentText();
    int at = box->count();
    if (auto* dropDown = qobject_cast<FieldComboBox*>(box); dropDown && dropDown->Sorted()) {
        // Goes past equal items, so a new "ALPHA" lands behind "Alpha" and before "beta". This
        // relies on the list being in order already.
        at = 0;
        while (at < box->count() && QString::compare(box->itemText(at), text, Qt::CaseInsensitive) <= 0) ++at;
    }
    box->insertItem(at, text);
    if (box->isEditable() && box->currentText() != field) box->setEditText(field);
}

void RemoveListItemAt(QComboBox* box, int index) {
    if (index < 0 || index >= box->count()) return;
    const QString field = box->currentText();
    box->removeItem(index);
    if (box->isEditable()) box->setEditText(field);
}

void ClearList(QComboBox* box) {
    box->clear();
    if (box->isEditable()) box->setEditText(QString());
}

bool ListHoldsPrefix(const QComboBox* box, const QString& prefix) {
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).startsWith(prefix, Qt::CaseInsensitive)) return true;
    return false;
}

}  // namespace brennic::gui
