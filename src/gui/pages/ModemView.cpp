#include "pages/ModemView.h"

#include "pages/PageNumbers.h"

namespace brennic::gui {

CModemView::CModemView(const PageContext& context, QWidget* parent) : CPageView(kModemPage, context, parent) {
    BuildForm({});
}

}  // namespace brennic::gui
