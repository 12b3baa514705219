// A page's controls are made cheaper than Qt's own: a drop-down starts without its field
// and makes it when the user can reach it, and a label works its size out once. They
// must look, size, read and keep their text as Qt's would.

#include <QAccessible>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QLabel>
#include <QStatusBar>
#include <QMimeData>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>
#include <functional>
#include <memory>

#include "GuiTestSupport.h"
#include "pages/FieldComboBox.h"
#include "pages/DropDownLists.h"
#include "pages/FormBuilder.h"
#include "pages/FormTables.h"
#include "pages/PageNumbers.h"

using namespace testing_gui;

namespace {

// A window holding one page drop-down, made as the pages make theirs.
struct BoxWindow {
    explicit BoxWindow(ControlKind kind = ControlKind::Combo, int minChars = 0) {
        ControlDef def = MakeDef(1, kind, {}, {QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("7")});
        def.minChars = minChars;
        auto* layout = new QVBoxLayout(&window);
        // The window's focus goes here, not to the box.
        layout->addWidget(new QLineEdit(&window));
        box = qobject_cast<QComboBox*>(FormBuilder(registry).MakeControl(def, &window));
        box->setAccessibleName(QStringLiteral("SIN2 COM"));
        layout->addWidget(box);
        layout->addStretch();
        window.resize(240, 80);
        window.show();
        exposed = QTest::qWaitForWindowExposed(&window);
    }
    QImage Picture() const { return box->grab().toImage(); }

    ControlRegistry registry;
    QWidget window;
    bool exposed = false;
    QComboBox* box = nullptr;
};

// The window's picture once its layout has settled: two grabs in a row, some time apart,
// that agree (a slow build may still be laying a page out after the first wait).
QImage SettledPicture(QWidget* window) {
    QImage last = window->grab().toImage();
    for (int i = 0; i < 40; ++i) {
        QTest::qWait(50);
        QImage now = window->grab().toImage();
        if (now == last) return now;
        last = std::move(now);
    }
    return last;
}

// Where two pictures of one size differ, for the failure message.
QString Difference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return QStringLiteral("sizes differ");
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) box |= QRect(x, y, 1, 1);
    return QStringLiteral("they differ in %1,%2 %3x%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height());
}

}  // namespace

class FormControlsTest : public QObject {
    Q_OBJECT

private slots:
    void aBoxLooksTheSameBeforeAndAfterItsFieldIsMade_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("minChars");
        QTest::newRow("empty") << QString() << true << 0;
        QTest::newRow("an item's text") << QStringLiteral("COM2") << true << 0;
        QTest::newRow("text the list lacks") << QStringLiteral("gV9_|") << true << 0;
        QTest::newRow("wider than the box") << QStringLiteral("/dev/serial/by-id/usb-Logger_0042-if00") << true << 6;
        QTest::newRow("disabled") << QStringLiteral("9600") << false << 0;
        QTest::newRow("control characters") << QStringLiteral("a\nb\tc\r\x01d\u2028e") << true << 0;
    }
    void aBoxLooksTheSameBeforeAndAfterItsFieldIsMade() {
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        QFETCH(int, minChars);
        BoxWindow w(ControlKind::Combo, minChars);
        QVERIFY(w.exposed);
        w.box->setEnabled(enabled);
        SetFieldText(w.box, text);
        QVERIFY(!w.box->lineEdit());
        const QSize sizeBefore = w.box->size();
        const QImage before = w.Picture();

        QVERIFY(FieldEdit(w.box));
        w.box->lineEdit()->setCursorPosition(0);
        QCoreApplication::processEvents();
        QCOMPARE(w.box->size(), sizeBefore);
        const QImage after = w.Picture();
        QVERIFY2(SamePicture(before, after, QStringLiteral("dropdown")), qPrintable(Difference(before, after)));
    }

    // Whatever reaches the box first, the field it makes shows the text the box held,
    // and the list keeps its current item.
    void theFieldIsMadeWhenTheUserCanReachIt_data() {
        QTest::addColumn<int>("way");
        QTest::newRow("Tab into it") << 0;
        QTest::newRow("the mouse enters") << 1;
        QTest::newRow("a click on the field") << 2;
        QTest::newRow("a key") << 3;
        QTest::newRow("the list opens") << 4;
        QTest::newRow("text dragged over it") << 5;
    }
    void theFieldIsMadeWhenTheUserCanReachIt() {
        QFETCH(int, way);
        BoxWindow w;
        QVERIFY(w.exposed);
        w.box->setCurrentIndex(1);
        SetFieldText(w.box, QStringLiteral("ABCDEF"));
        QVERIFY(!w.box->lineEdit());
        switch (way) {
            case 0:
                w.window.activateWindow();
                w.box->setFocus(Qt::TabFocusReason);
                break;
            case 1:
                SendEnter(w.box);
                break;
            case 2:
                // Straight to the box, as the window system would deliver it had the box
                // not seen the mouse come in.
                SendPress(w.box, QPointF(w.box->width() / 2, w.box->height() / 2));
                break;
            case 3:
                QTest::keyClick(w.box, Qt::Key_End);
                break;
            case 4:
                w.box->showPopup();
                w.box->hidePopup();
                break;
            case 5:
                SendTextDrag(w.box, QStringLiteral("dropped"));
                break;
        }
        QLineEdit* field = w.box->lineEdit();
        QVERIFY(field);
        QCOMPARE(field->text(), QStringLiteral("ABCDEF"));
        QCOMPARE(w.box->currentIndex(), 1);
        QCOMPARE(field->accessibleName(), QStringLiteral("SIN2 COM"));
        if (way == 0) QCOMPARE(field->selectedText(), QStringLiteral("ABCDEF"));  // Tab selects it all
        if (way == 2) QVERIFY(field->cursorPosition() > 0);                      // the click placed the cursor
        if (way == 3) QCOMPARE(field->cursorPosition(), 6);                      // End went to the field
        // A pick from the list replaces the text, as in any editable box.
        Pick(w.box, QStringLiteral("7"));
        QCOMPARE(FieldText(w.box), QStringLiteral("7"));
    }

    // The text functions and list helpers give the same text whether the field is made
    // or not, down to a QLineEdit's length limit.
    void textAndListsBehaveTheSameMadeOrNot() {
        const QString longText(40000, QLatin1Char('x'));
        struct Step {
            const char* name;
            std::function<void(QComboBox*)> act;
        };
        const std::vector<Step> steps{
            {"set", [](QComboBox* b) { SetFieldText(b, QStringLiteral("typed")); }},
            {"add an item", [](QComboBox* b) { AddListItem(b, QStringLiteral("COM0")); }},
            {"remove the current item", [](QComboBox* b) { RemoveListItemAt(b, b->currentIndex()); }},
            {"set long", [&](QComboBox* b) { SetFieldText(b, longText); }},
            {"clear the list", [](QComboBox* b) { ClearList(b); }},
            {"first item into an empty list", [](QComboBox* b) { AddListItem(b, QStringLiteral("ttyUSB0")); }},
            {"set again", [](QComboBox* b) { SetFieldText(b, QStringLiteral("/dev/ttyS1")); }},
        };
        BoxWindow lazy(ControlKind::SortedCombo);
        BoxWindow made(ControlKind::SortedCombo);
        FieldEdit(made.box);
        for (const Step& step : steps) {
            step.act(lazy.box);
            step.act(made.box);
            QCOMPARE(FieldText(lazy.box), FieldText(made.box));
            QCOMPARE(lazy.box->currentIndex(), made.box->currentIndex());
            QCOMPARE(lazy.box->count(), made.box->count());
            QVERIFY2(!lazy.box->lineEdit(), step.name);
        }
        QCOMPARE(FieldText(lazy.box), QStringLiteral("/dev/ttyS1"));
        SetFieldText(lazy.box, longText);
        QCOMPARE(FieldText(lazy.box).size(), 32767);
        // Made late, the field holds what the box held.
        QCOMPARE(FieldEdit(lazy.box)->text(), longText.left(32767));
    }

    // Every page, as the window shows it after start-up, is the same picture once all its
    // drop-downs have their fields.
    void everyPageLooksTheSameWithItsFieldsMade_data() {
        QTest::addColumn<int>("page");
        for (int page = 1; page <= kPageCount; ++page) QTest::newRow(qPrintable(QString::number(page))) << page;
    }
    void everyPageLooksTheSameWithItsFieldsMade() {
        QFETCH(int, page);
        UseFreshSettings();
        StartedApp s = StartApp();
        s.Frame().SetAdvancedPages(true);
        s.Frame().resize(1024, 600);
        s.Frame().show();
        QVERIFY(QTest::qWaitForWindowExposed(&s.Frame()));
        s.Frame().SwitchView(page);
        QWidget* shown = s.Frame().ActivePage();
        QVERIFY(shown);
        const QImage before = SettledPicture(&s.Frame());
        int made = 0;
        for (QComboBox* box : shown->findChildren<QComboBox*>())
            if (!box->lineEdit() && HasFieldText(box) && FieldEdit(box)) {
                box->lineEdit()->setCursorPosition(0);
                ++made;
            }
        const QImage after = SettledPicture(&s.Frame());
        QVERIFY2(SamePicture(before, after, QStringLiteral("page-%1").arg(page)), qPrintable(QStringLiteral("%1 fields made; ").arg(made) + Difference(before, after)));
    }

    // The box keeps its size hint; a new font or contents length sizes it again.
    void aBoxIsSizedAgainWhenWhatSizesItChanges() {
        BoxWindow w;
        const QSize first = w.box->sizeHint();
        QCOMPARE(w.box->minimumSizeHint(), first);
        QFont larger = w.box->font();
        larger.setPointSizeF(larger.pointSizeF() * 2);
        w.box->setFont(larger);
        const QSize second = w.box->sizeHint();
        QVERIFY(second.width() > first.width() && second.height() > first.height());
        w.box->setMinimumContentsLength(w.box->minimumContentsLength() + 10);
        QVERIFY(w.box->sizeHint().width() > second.width());
    }

    // Every label of every page, in English and French, asks for the size a QLabel with
    // its text, font and alignment would.
    void formLabelsAreSizedAsQLabelsAre_data() {
        AddLanguageRows();
    }
    void formLabelsAreSizedAsQLabelsAre() {
        QFETCH(QString, language);
        const WindowLanguage inLanguage(language);
        QVERIFY(inLanguage.Loaded());
        UseFreshSettings();
        StartedApp s = StartApp();
        s.Frame().SetAdvancedPages(true);
        int compared = 0;
        for (int page = 1; page <= kPageCount; ++page) {
            CPageView* view = s.Frame().Page(page);
            QVERIFY(view);
            for (QLabel* label : view->findChildren<QLabel*>()) {
                if (label->text().isEmpty() || label->metaObject() != &QLabel::staticMetaObject) continue;
                QLabel plain(label->text());
                plain.setFont(label->font());
                plain.setAlignment(label->alignment());
                plain.setContentsMargins(label->contentsMargins());
                const QString what = QStringLiteral("page %1 \"%2\"").arg(page).arg(label->text());
                QVERIFY2(label->sizeHint() == plain.sizeHint(), qPrintable(what));
                QVERIFY2(label->minimumSizeHint() == plain.minimumSizeHint(), qPrintable(what));
                ++compared;
            }
        }
        QVERIFY(compared > 100);  // the pages' labels were reached
        // The status bar's panes: framed and centred, with a minimum width.
        int panes = 0;
        for (QLabel* label : s.Frame().statusBar()->findChildren<QLabel*>()) {
            QLabel plain(label->text());
            plain.setFont(label->font());
            plain.setAlignment(label->alignment());
            plain.setFrameStyle(label->frameStyle());
            plain.setMinimumWidth(label->minimumWidth());
            QVERIFY2(label->sizeHint() == plain.sizeHint(), qPrintable(label->text()));
            QVERIFY2(label->minimumSizeHint() == plain.minimumSizeHint(), qPrintable(label->text()));
            // Set against a side (or with no horizontal alignment, against the left), a
            // framed label's text is indented: QLabel's to size.
            label->setMinimumWidth(0);
            plain.setMinimumWidth(0);
            for (Qt::Alignment align : {Qt::AlignLeft | Qt::AlignVCenter, Qt::Alignment(Qt::AlignVCenter)}) {
                label->setAlignment(align);
                plain.setAlignment(align);
                QVERIFY2(label->sizeHint() == plain.sizeHint(), qPrintable(label->text()));
            }
            if (label->frameWidth() > 0) ++panes;
        }
        QCOMPARE(panes, 3);
        // A label that wraps is QLabel's to size.
        QLabel* wrapping = nullptr;
        for (QLabel* label : s.Frame().Page(1)->findChildren<QLabel*>())
            if (!label->text().isEmpty() && label->metaObject() == &QLabel::staticMetaObject) wrapping = label;
        QVERIFY(wrapping);
        wrapping->setWordWrap(true);
        wrapping->setText(QStringLiteral("a text long enough to wrap when the label is given too little room"));
        QLabel plain(wrapping->text());
        plain.setWordWrap(true);
        plain.setFont(wrapping->font());
        plain.setAlignment(wrapping->alignment());
        QCOMPARE(wrapping->minimumSizeHint(), plain.minimumSizeHint());
        QVERIFY(wrapping->minimumSizeHint().width() < wrapping->sizeHint().width());
    }

    void aScreenReaderHearsTheTextOfABoxWithoutItsField() {
        BoxWindow w;
        SetFieldText(w.box, QStringLiteral("9600"));
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(w.box);
        QVERIFY(box);
        QCOMPARE(box->text(QAccessible::Name), QStringLiteral("SIN2 COM"));
        QCOMPARE(box->text(QAccessible::Value), QStringLiteral("9600"));
        QVERIFY(!w.box->lineEdit());
    }
};

QTEST_MAIN(FormControlsTest)
#include "tst_formcontrols.moc"
