#pragma once

// Our logo, drawn rather than loaded so it stays sharp at any screen scale.

#include <QIcon>
#include <QLabel>
#include <QPixmap>

namespace brennic::gui {

// The logo at `size` device-independent pixels for a screen of `devicePixelRatio`.
QPixmap LogoPixmap(QSize size, qreal devicePixelRatio);
// The application icon (a square crop of the logo's wave mark).
QIcon AppIcon();

class LogoLabel : public QLabel {
    Q_OBJECT
public:
    explicit LogoLabel(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {200, 72}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace brennic::gui
