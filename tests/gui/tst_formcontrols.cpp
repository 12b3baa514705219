// A page's drop-down is an editable QComboBox that keeps what the user typed and picks
// only what the user chose; a label works its size out once, as a QLabel would.

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>
#include <functional>
#include <memory>

#include "gui/pages/DropDownLists.h"
#include "gui/pages/FieldComboBox.h"
#include "gui/pages/FormBuilder.h"
#include "gui/pages/FormTables.h"
#include "gui/pages/PageNumbers.h"
#include "GuiTestSupport.h"

using namespace testing_gui;

namespace {

// A window holding one page drop-down, made as the pages make theirs.
struct BoxWindow {
    explicit BoxWindow(ControlKind kind = ControlKind::Combo, int minChars = 0) {
        ControlDef def =
            MakeDef(1, kind, {}, {QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("7")});
        def.minChars = minChars;
        auto* layout = new QVBoxLayout(&window);
        // The window's focus goes here, not to the box.
        layout->addWidget(new QLineEdit(&window));
        box = qobject_cast<QComboBox*>(FormBuilder(registry).MakeControl(def, &window));
        // Named as a page's row names its inputs, the field included.
        box->setAccessibleName(QStringLiteral("SIN2 COM"));
        box->lineEdit()->setAccessibleName(box->accessibleName());
        layout->addWidget(box);
        layout->addStretch();
        window.resize(240, 80);
        window.show();
        exposed = QTest::qWaitForWindowExposed(&window);
    }
    ControlRegistry registry;
    QWidget window;
    bool exposed = false;
    QComboBox* box = nullptr;
};

}  // namespace

class FormControlsTest : public QObject {
    Q_OBJECT

private slots:
    // The field is there from the start and empty until the page loads it; whatever
    // reaches the box, the field keeps its text and the list its current item.
    void theFieldTakesWhatTheUserDoes_data() {
        QTest::addColumn<int>("way");
        QTest::newRow("Tab into it") << 0;
        QTest::newRow("a click on the field") << 1;
        QTest::newRow("a key") << 2;
        QTest::newRow("the list opens") << 3;
        QTest::newRow("Enter") << 4;
        QTest::newRow("the wheel, not focused") << 5;
        QTest::newRow("focus leaves") << 6;
    }
    void theFieldTakesWhatTheUserDoes() {
        QFETCH(int, way);
        BoxWindow w;
        QVERIFY(w.exposed);
        QLineEdit* field = w.box->lineEdit();
        QVERIFY(field);
        QCOMPARE(w.box->currentText(), QString());
        w.box->setCurrentIndex(1);
        // Enter, or leaving the field, must not pick the item whose text was typed.
        const QString typed = way == 4 || way == 6 ? QStringLiteral("COM1") : QStringLiteral("ABCDEF");
        w.box->setEditText(typed);
        switch (way) {
            case 0:
                w.window.activateWindow();
                w.box->setFocus(Qt::TabFocusReason);
                break;
            case 1:
                QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() / 2, field->height() / 2));
                break;
            case 2:
                field->setFocus();
                QTest::keyClick(field, Qt::Key_End);
                break;
            case 3:
                w.box->showPopup();
                w.box->hidePopup();
                break;
            case 4:
                field->setFocus();
                QTest::keyClick(field, Qt::Key_Return);
                break;
            case 6:
                w.window.activateWindow();
                field->setFocus();
                w.window.findChild<QLineEdit*>()->setFocus();
                break;
            case 5: {
                const QPointF at(w.box->width() / 2.0, w.box->height() / 2.0);
                QWheelEvent wheel(at, w.box->mapToGlobal(at), {}, QPoint(0, -120), Qt::NoButton, {},
                                  Qt::NoScrollPhase, false);
                QCoreApplication::sendEvent(w.box, &wheel);
                break;
            }
        }
        QCOMPARE(w.box->lineEdit(), field);
        QCOMPARE(field->text(), typed);
        QCOMPARE(w.box->currentIndex(), 1);
        QCOMPARE(w.box->count(), 3);  // Enter added nothing to the list
        QCOMPARE(field->accessibleName(), QStringLiteral("SIN2 COM"));
        if (way == 0) QCOMPARE(field->selectedText(), typed);  // Tab selects it all
        if (way == 1) QVERIFY(field->cursorPosition() > 0);    // the click placed the cursor
        if (way == 2) QCOMPARE(field->cursorPosition(), 6);    // End went to the field
        // A pick from the list replaces the text, as in any editable box.
        Pick(w.box, QStringLiteral("7"));
        QCOMPARE(w.box->currentText(), QStringLiteral("7"));
    }

    // The list helpers change the list and never the field, down to a QLineEdit's
    // length limit; a sorted box keeps its items in name order.
    void listHelpersLeaveTheFieldAlone() {
        const QString longText(40000, QLatin1Char('x'));
        struct Step {
            const char* name;
            std::function<void(QComboBox*)> act;
            QString field;
            QStringList items;
        };
        const QStringList table{QStringLiteral("7"), QStringLiteral("COM1"), QStringLiteral("COM2")};
        const std::vector<Step> steps{
            {"set", [](QComboBox* b) { b->setEditText(QStringLiteral("typed")); }, QStringLiteral("typed"),
             table},
            {"add an item",
             [](QComboBox* b) { AddListItem(b, QStringLiteral("COM0")); },
             QStringLiteral("typed"),
             {QStringLiteral("7"), QStringLiteral("COM0"), QStringLiteral("COM1"), QStringLiteral("COM2")}},
            {"remove the current item",
             [](QComboBox* b) { RemoveListItemAt(b, b->currentIndex()); },
             QStringLiteral("typed"),
             {QStringLiteral("7"), QStringLiteral("COM0"), QStringLiteral("COM2")}},
            {"set long",
             [&](QComboBox* b) { b->setEditText(longText); },
             longText.left(32767),
             {QStringLiteral("7"), QStringLiteral("COM0"), QStringLiteral("COM2")}},
            {"clear the list", [](QComboBox* b) { ClearList(b); }, QString(), {}},
            {"first item into an empty list",
             [](QComboBox* b) { AddListItem(b, QStringLiteral("ttyUSB0")); },
             QString(),
             {QStringLiteral("ttyUSB0")}},
            {"set again",
             [](QComboBox* b) { b->setEditText(QStringLiteral("/dev/ttyS1")); },
             QStringLiteral("/dev/ttyS1"),
             {QStringLiteral("ttyUSB0")}},
        };
        BoxWindow w(ControlKind::SortedCombo);
        for (const Step& step : steps) {
            step.act(w.box);
            QVERIFY2(w.box->currentText() == step.field, step.name);
            QStringList items;
            for (int i = 0; i < w.box->count(); ++i) items << w.box->itemText(i);
            QVERIFY2(items == step.items, step.name);
        }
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
    void formLabelsAreSizedAsQLabelsAre_data() { AddLanguageRows(); }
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
            if (!label->text().isEmpty() && label->metaObject() == &QLabel::staticMetaObject)
                wrapping = label;
        QVERIFY(wrapping);
        wrapping->setWordWrap(true);
        wrapping->setText(
            QStringLiteral("a text long enough to wrap when the label is given too little room"));
        QLabel plain(wrapping->text());
        plain.setWordWrap(true);
        plain.setFont(wrapping->font());
        plain.setAlignment(wrapping->alignment());
        QCOMPARE(wrapping->minimumSizeHint(), plain.minimumSizeHint());
        QVERIFY(wrapping->minimumSizeHint().width() < wrapping->sizeHint().width());
    }

    void aScreenReaderHearsABoxByItsNameWithItsTextAsValue() {
        BoxWindow w;
        w.box->setEditText(QStringLiteral("9600"));
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(w.box);
        QVERIFY(box);
        QCOMPARE(box->text(QAccessible::Name), QStringLiteral("SIN2 COM"));
        QCOMPARE(box->text(QAccessible::Value), QStringLiteral("9600"));
    }
};

QTEST_MAIN(FormControlsTest)
#include "tst_formcontrols.moc"
