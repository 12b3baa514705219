#pragma once

#include <QDialog>

namespace brennic::gui {

// "About BrennicSetup": icon, name and version, logo, OK.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);
};

}  // namespace brennic::gui
