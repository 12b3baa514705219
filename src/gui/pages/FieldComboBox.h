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

// A QLineEdit keeps this many UTF-16 units of a text put into it (its default maxLength);
// a drop-down keeps the same, so a field holds the same text made or not.
inline constexpr int kFieldMaxLength = 32767;

// Keeps `text` in `held` as a box without its field holds it (a QLineEdit's length
// limit), repainting `box` and telling a screen reader when it changed.
void HoldFieldText(QWidget* box, QString& held, const QString& text);
// Sends a mouse event that came to `from` on to `target`, where it lands in `target`.
void SendMouseTo(QWidget* target, const QWidget* from, QMouseEvent* event);

// Draws a drop-down's text where its field would show it (for a box without a field, or
// what stands in for one).
void PaintFieldText(QWidget* box, const QStyleOptionComboBox& option, const QString& text);
// The same for a field whose text area is `area` (a QLineEdit's contents).
void PaintFieldText(QWidget* box, const QRect& area, const QString& text);
// The size of a drop-down with room for `chars` characters and an icon, whatever its
// items (QComboBox::AdjustToMinimumContentsLengthWithIcon).
QSize DropDownHint(const QWidget* box, const QStyleOptionComboBox& option, int chars);

// These take a drop-down's box or what stands in for it (DropDownSlot).
// The text in a drop-down's field (for a plain box without a field, its current item's
// text); empty for what is not a drop-down.
QString FieldText(const QWidget* box);
// Puts text into a drop-down's field; nothing for a box without one.
void SetFieldText(QWidget* box, const QString& text);
// The drop-down's field, made if it was not yet; null for a box without one.
QLineEdit* FieldEdit(QWidget* box);
// Whether the box has a field, made or still to be made.
bool HasFieldText(const QWidget* box);
}  // namespace brennic::gui
