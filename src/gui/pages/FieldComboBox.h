#pragma once

// A page's drop-down: a list of items and a field that takes any text. The field (a
// QLineEdit) is most of what a drop-down costs to make, and the serial page alone holds
// some fifty of them, so a box starts without one: it keeps the field's text itself and
// paints it where the field would. The field is made the moment the user could reach it
// (focus, the mouse entering the box, a key, the list opening), and from then on the box
// is an ordinary editable QComboBox.
//
// Until then QComboBox's own text functions (currentText, setEditText, lineEdit) do not
// see the field's text. Page code reads and writes a drop-down's text through FieldText
// and SetFieldText, which work in both states; code that needs the QLineEdit calls
// FieldEdit, which makes it.

#include <QComboBox>
#include <QString>

class QLineEdit;

namespace brennic::gui {

// No Q_OBJECT: to the accessibility factory and the style it is a QComboBox. So
// qobject_cast and findChild cannot tell it from one; the functions below use
// dynamic_cast.
class FieldComboBox : public QComboBox {
public:
    explicit FieldComboBox(QWidget* parent = nullptr);

    QSize sizeHint() const override { return Hint(); }
    QSize minimumSizeHint() const override { return Hint(); }
    void showPopup() override;

    bool HasField() const { return lineEdit() != nullptr; }
    // The text standing in the field, made or not.
    QString Text() const;
    void SetText(const QString& text);
    // Makes the field, with the text the box held; nothing when it has one.
    void MakeField();
    // A sorted box keeps its list in name order (AddListItem).
    bool Sorted() const { return m_sorted; }
    void SetSorted(bool sorted) { m_sorted = sorted; }

protected:
    void initStyleOption(QStyleOptionComboBox* option) const override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QSize Hint() const;

    QString m_text;  // the field's text while there is no field
    QObject* m_guard = nullptr;  // lets only deliberate picks through, box and field
    bool m_sorted = false;
    // The size hint, asked for four times in every layout pass; it follows from the
    // font, the style, the icon size and the minimum contents length only.
    mutable QSize m_hint;
    mutable int m_hintChars = -1;
    mutable QSize m_hintIcon;
};

// The text in a drop-down's field (for a box without a field, its current item's text).
QString FieldText(const QComboBox* box);
// Puts text into a drop-down's field; nothing for a box without one.
void SetFieldText(QComboBox* box, const QString& text);
// The drop-down's field, made if it was not yet; null for a box without one.
QLineEdit* FieldEdit(QComboBox* box);
// Whether the box has a field, made or still to be made.
bool HasFieldText(const QComboBox* box);

}  // namespace brennic::gui
