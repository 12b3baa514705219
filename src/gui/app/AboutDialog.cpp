/*
 * Builds the whole About box in its constructor: a grid with the icon on the left, the texts and
 * the logo in the middle and OK on the right. The widgets belong to the dialog and none is kept in
 * a member, so other code can reach the two labels only by their object names.
 */
#include "gui/app/AboutDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "core/util/Version.h"
#include "gui/pages/Logo.h"

namespace brennic::gui {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("About BrennicSetup"));
    auto* icon = new QLabel(this);
    icon->setPixmap(AppIcon().pixmap(QSize(32, 32)));
    auto* text = new QLabel(tr("BrennicSetup, Version 2.2"), this);
    text->setObjectName(QStringLiteral("AboutText"));
    // Which build this is, for a report: the git description of its tree, when known.
    auto* build =
        new QLabel(kBuildDescription[0] != '\0' ? tr("Build %1").arg(QString::fromUtf8(kBuildDescription))
                                                : tr("Build outside a git checkout"),
                   this);
    build->setObjectName(QStringLiteral("AboutBuild"));
    build->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* logo = new LogoLabel(this);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* grid = new QGridLayout(this);
    grid->addWidget(icon, 0, 0, Qt::AlignTop);
    grid->addWidget(text, 0, 1);
    grid->addWidget(build, 1, 1);
    grid->addWidget(logo, 2, 1);
    grid->addWidget(buttons, 0, 2, 3, 1, Qt::AlignTop);
    // The grid's size hint fixes the window's size: the user cannot resize it, and a longer
    // translation widens it.
    grid->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace brennic::gui
