#pragma once

// Page 8: the modem settings.

#include "gui/pages/PageView.h"

namespace brennic::gui {

class CModemView : public CPageView {
    Q_OBJECT
public:
    explicit CModemView(const PageContext& context, QWidget* parent = nullptr);
};

}  // namespace brennic::gui
