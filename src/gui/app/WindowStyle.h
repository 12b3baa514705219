#pragma once

// The window's style: the platform's own, with one difference in timing. The menu bar
// and the tool bar each make an extension button when they are made, and the style reads
// its icon from image files at once (a tenth of the window's start-up), though the button
// only shows when a bar is too narrow for its items. Here those icons are read when first
// drawn or measured.

#include <QIcon>
#include <QProxyStyle>

namespace brennic::gui {

class WindowStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

// Gives the application the window style, once; the style named on the command line
// (-style) stays the one drawn.
void InstallWindowStyle();

}  // namespace brennic::gui
