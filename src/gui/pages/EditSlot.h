#pragma once
// What stands in for a page's one-line field (see StandIn): it keeps the text and is
// drawn, sized and heard as the QLineEdit it makes, which shows the text from its first
// character, as a loaded field does. A page's loads and stores read and write it through
// Text and SetText (PageView.cpp). Password fields are never stood in for.
#include "pages/StandIn.h"

class QStyleOptionFrame;

namespace brennic::gui {

class EditSlot : public StandIn {
public:
    EditSlot(std::function<void(QWidget*)> place, QWidget* parent);

    // Whether a stand-in would look as a QLineEdit does here.
    static bool Fits(const QWidget* parent) { return StandIn::Fits(parent, "QLineEdit"); }

    // The field's text, made or not.
    QString Text() const;
    void SetText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    QWidget* Build(QWidget* parent) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void InitOption(QStyleOptionFrame* option) const;
    QSize FromContents(QSize contents) const;

    QString m_text;
};

// The stand-in for a field, or null.
EditSlot* AsEditSlot(QWidget* w);
const EditSlot* AsEditSlot(const QWidget* w);

}  // namespace brennic::gui
