#pragma once

// A page's drop-down: an editable QComboBox whose field takes any text, with a list to
// pick from. Page code reads and writes its text with currentText and setEditText, as
// for any editable box.

#include <QComboBox>
#include <QSize>

namespace brennic::gui {

class FieldComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit FieldComboBox(QWidget* parent = nullptr);

    QSize sizeHint() const override { return Hint(); }
    QSize minimumSizeHint() const override { return Hint(); }

    // A sorted box keeps its list in name order (AddListItem).
    bool Sorted() const { return m_sorted; }
    void SetSorted(bool sorted) { m_sorted = sorted; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QSize Hint() const;

    bool m_sorted = false;
    // The size hint, asked for four times in every layout pass; it follows from the
    // font, the style, the icon size and the minimum contents length only.
    mutable QSize m_hint;
    mutable int m_hintChars = -1;
    mutable QSize m_hintIcon;
};

}  // namespace brennic::gui
