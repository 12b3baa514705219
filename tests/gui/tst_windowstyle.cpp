// The window's style reads the bars' extension icons late; what it draws must be what
// the platform's style draws.

#include <QApplication>
#include <QStyleFactory>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "gui/app/WindowStyle.h"
#include "GuiTestSupport.h"

using namespace testing_gui;

namespace {

// Checks that WindowStyle returns the same icons as the platform style it wraps, by rendering both
// and comparing pixels. The data-driven test asks a WindowStyle and a separately created platform
// style for the same standard icon with the same option. The second test starts the application,
// squeezes its window and inspects the button that the tool bar then shows. Both rely on the
// picture comparison, which also refuses null icons.
bool SamePictures(const QIcon& a, const QIcon& b) {
    for (int side : {12, 16, 24, 32})
        if (a.pixmap(side, side).toImage() != b.pixmap(side, side).toImage()) return false;
    // Two null icons render to equal empty images at each size, so without this check a style that
    // returned nothing would match another that did.
    return !a.isNull() && !b.isNull();
}

}  // namespace

class WindowStyleTest : public QObject {
    Q_OBJECT

private slots:
    void itsIconsAreThoseOfThePlatformsStyle_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("direction");
        QTest::newRow("tool bar extension") << int(QStyle::SP_ToolBarHorizontalExtensionButton) << int(Qt::LeftToRight);
        QTest::newRow("right to left") << int(QStyle::SP_ToolBarHorizontalExtensionButton) << int(Qt::RightToLeft);
        QTest::newRow("vertical extension") << int(QStyle::SP_ToolBarVerticalExtensionButton) << int(Qt::LeftToRight);
        QTest::newRow("an icon passed through") << int(QStyle::SP_MessageBoxWarning) << int(Qt::LeftToRight);
    }
    void itsIconsAreThoseOfThePlatformsStyle() {
        QFETCH(int, which);
        QFETCH(int, direction);
        WindowStyle style;
        // The factory hands over a new style that the caller owns. Being a separate instance, it
        // gives a reference that does not pass through WindowStyle.
        std::unique_ptr<QStyle> platform(QStyleFactory::create(style.baseStyle()->name()));
        QVERIFY(platform);
        QStyleOption option;
        // The horizontal extension arrow depends on the layout direction, so both styles get this
        // one option.
        option.direction = static_cast<Qt::LayoutDirection>(direction);
        const auto pixmap = static_cast<QStyle::StandardPixmap>(which);
        const QIcon late = style.standardIcon(pixmap, &option);
        QVERIFY(SamePictures(late, platform->standardIcon(pixmap, &option)));
        // A copy made before the icon was first read reads it as well.
        const QIcon copy = style.standardIcon(pixmap, &option);
        const QIcon second = copy;
        QVERIFY(SamePictures(second, late));
    }

    // A window too narrow for its tool bar shows the extension button with its icon.
    void aNarrowWindowShowsTheExtensionButton() {
        UseFreshSettings();
        StartedApp s = StartApp();
        // Besides checking which style is installed, this makes the static_cast further down
        // valid.
        QVERIFY(dynamic_cast<WindowStyle*>(QApplication::style()));
        s.Frame().resize(240, 400);
        s.Frame().show();
        QVERIFY(QTest::qWaitForWindowExposed(&s.Frame()));
        QToolButton* extension = nullptr;
        // Qt makes the extension button itself, so it can be found only by its object name. A bar
        // that fits keeps its button hidden, hence the isVisible test, which needs the window to
        // be shown first.
        for (QToolBar* bar : s.Frame().findChildren<QToolBar*>())
            for (QToolButton* button : bar->findChildren<QToolButton*>())
                if (button->objectName() == QLatin1String("qt_toolbar_ext_button") && button->isVisible())
                    extension = button;
        QVERIFY(extension);
        std::unique_ptr<QStyle> platform(QStyleFactory::create(
            static_cast<WindowStyle*>(QApplication::style())->baseStyle()->name()));
        QVERIFY(SamePictures(extension->icon(),
                             platform->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, extension)));
    }
};

QTEST_MAIN(WindowStyleTest)
#include "tst_windowstyle.moc"
