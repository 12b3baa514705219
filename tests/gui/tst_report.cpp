// The configuration report in the window: every row of the report is a row the page
// shows, under the page's own title, headings and labels, with the values the page's
// controls display; Export Report writes it with the shown page's edits; Print and Print
// Preview paint it.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QTimer>
#include <QtTest>
#include <fstream>
#include <map>

#include "core/model/Snapshot.h"
#include "core/report/ConfigReport.h"
#include "gui/app/ReportActions.h"
#include "gui/pages/PageNumbers.h"
#include "gui/pages/PageView.h"
#include "GuiTestSupport.h"

using namespace testing_gui;

namespace {

const std::map<std::string, int> kPageOfReportPage = {{"Serial", kSerialPage},
                                                      {"Internal", kInternalPage},
                                                      {"Output", kOutputPage},
                                                      {"System", kSystemPage},
                                                      {"Modem", kModemPage}};

// What a control displays, as the report words it.
QString Shown(QWidget* w) {
    if (auto* check = qobject_cast<QCheckBox*>(w))
        return check->isChecked() ? QStringLiteral("yes") : QStringLiteral("no");
    if (auto* box = qobject_cast<QComboBox*>(w)) return box->currentText();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        if (edit->echoMode() == QLineEdit::Password)
            return QString::fromLatin1(edit->text().isEmpty() ? kReportSecretEmpty : kReportSecretSet);
        return edit->text();
    }
    if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
    return QStringLiteral("?");
}

bool Shows(QWidget* w) {
    return w && !w->isHidden();
}

// A row of a group as the page shows it: its label and, per column, what it displays
// (empty for a hidden control). Check boxes with a caption of their own packed into a
// row (the system page's Set Time) are rows of their own.
struct PageRows {
    QStringList headings;
    std::vector<int> columns;  // the grid columns under a shown heading
    std::map<QString, QStringList> rows;
    QStringList order;
};

PageRows ReadGroup(QGroupBox* group) {
    PageRows out;
    auto* grid = qobject_cast<QGridLayout*>(group->layout());
    if (!grid) return out;
    int first = 0;
    // A first row without a label holds the headings.
    if (!grid->itemAtPosition(0, 0)) {
        first = 1;
        for (int c = 1; c < grid->columnCount(); ++c) {
            QLayoutItem* item = grid->itemAtPosition(0, c);
            auto* heading = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
            if (Shows(heading) && !heading->text().isEmpty()) {
                out.headings << heading->text();
                out.columns.push_back(c);
            }
        }
    }
    for (int r = first; r < grid->rowCount(); ++r) {
        QLayoutItem* labelItem = grid->itemAtPosition(r, 0);
        auto* label = labelItem ? qobject_cast<QLabel*>(labelItem->widget()) : nullptr;
        if (!Shows(label) || label->text().isEmpty()) continue;
        QStringList cells;
        if (!out.columns.empty()) {
            for (int c : out.columns) {
                QLayoutItem* item = grid->itemAtPosition(r, c);
                QWidget* w = item ? item->widget() : nullptr;
                cells << (Shows(w) ? Shown(w) : QString());
            }
        } else {
            // A list of settings: every shown control of the row, side by side.
            QStringList parts;
            QList<QLayoutItem*> seen;  // a packed row's layout spans every column
            for (int c = 1; c < grid->columnCount(); ++c) {
                QLayoutItem* item = grid->itemAtPosition(r, c);
                if (!item || seen.contains(item)) continue;
                seen << item;
                QList<QWidget*> widgets;
                if (item->widget()) widgets << item->widget();
                if (QLayout* packed = item->layout())
                    for (int i = 0; i < packed->count(); ++i)
                        if (packed->itemAt(i)->widget()) widgets << packed->itemAt(i)->widget();
                for (QWidget* w : widgets) {
                    if (!Shows(w)) continue;
                    auto* check = qobject_cast<QCheckBox*>(w);
                    if (check && !check->text().isEmpty()) {
                        out.rows[check->text()] = {Shown(check)};
                        out.order << check->text();
                        continue;
                    }
                    parts << Shown(w);
                }
            }
            cells << parts.join(QLatin1Char(' '));
        }
        out.rows[label->text()] = cells;
        out.order << label->text();
    }
    return out;
}

// The report joins the parts of a date, a time or an hour and its minute with their
// separators; the page has a field for each.
QString Parts(QString text) {
    return text.replace(QLatin1Char('.'), QLatin1Char(' ')).replace(QLatin1Char(':'), QLatin1Char(' '));
}

ConfigurationStore OddStore() {
    ConfigurationStore s;
    ResetToDefaults(s);
    s.System.Name = L"RIVER3";
    s.System.SerialNumber = L"AV2205123";
    s.System.Version = L"Version 4.2";
    s.System.MeasInterval = 90;
    s.System.Vref = 1250.5f;
    s.System.DataFormat = L"JSON";
    s.System.SetLoggerTime = 1;
    s.System.LoggerClock = {L"3", L"7", L"2026", L"14", L"5", L"9"};
    s.Serial[3] = {1, L"COM1", L"38400", L"7", L"Odd", L"2", L"VEGA_PULS", L"07"};
    s.Serial[6].Measure = 1;
    s.Output[0] = {L"VPOWER", 1, 0, 1, 0, L"P2", L"UBAT"};
    s.Output[11] = {L"VMAIN", 0, 1, 0, 0, L"P3", L"UMAIN"};
    s.Internal[2].Output = L"O1";
    s.Internal[11] = {L"A-B", L"P4", L"O5", L"O2", L"O3"};
    s.Polynomial[3] = {1.5f, -0.25f, 3e-6f, 0.0f};
    s.Modem.ModemInterval = 2.5f;
    s.Modem.ModemOnHour = 6;
    s.Modem.ModemOnMinute = 15;
    s.Modem.ModemPIN = L"1234";
    s.Modem.Password = L"pw-one";
    s.Modem.PasswordConfig.clear();
    s.Modem.PasswordApn = L"pw-apn";
    s.Modem.APN = L"internet.example";
    s.Modem.ModemMode = L"FTP";
    return s;
}

QString PdfText(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

class ReportTest : public QObject {
    Q_OBJECT
private slots:
    void reportRowsAreThePagesRows() {
        TestFolder dir;
        const QString path = dir.FilePath(QStringLiteral("odd.json"));
        std::ofstream(path.toStdString()) << SnapshotToJson(OddStore());
        StartedApp s = StartApp();
        CMainFrame& frame = s.Frame();
        QVERIFY(frame.OpenFile(path));

        ConfigReport report;
        {
            auto lock = s.Doc().LockStore();
            report = MakeConfigReport(s.Store(), {});
        }
        QCOMPARE(report.pages.size(), kPageOfReportPage.size());
        for (const ReportPage& page : report.pages) {
            const int number = kPageOfReportPage.at(page.name);
            // The device profile works on the shown page.
            frame.SwitchView(number);
            CPageView* view = frame.Page(number);
            QVERIFY(view);
            std::map<QString, QGroupBox*> groups;
            for (QGroupBox* g : view->findChildren<QGroupBox*>()) groups[g->title()] = g;
            QStringList reported;
            for (const ReportTable& table : page.tables) {
                const QString title = QString::fromStdString(table.title);
                reported << title;
                QVERIFY2(groups.count(title),
                         qPrintable(QString::fromStdString(page.name) + ": no group " + title));
                const PageRows shown = ReadGroup(groups[title]);
                QStringList headings;
                for (const std::string& h : table.headings) headings << QString::fromStdString(h);
                QCOMPARE(headings, shown.headings);
                QStringList labels;
                for (const auto& row : table.rows) {
                    const QString label = QString::fromStdString(row.at(0));
                    labels << label;
                    QVERIFY2(shown.rows.count(label), qPrintable(title + ": the page shows no row " + label));
                    QStringList values;
                    for (size_t c = 1; c < row.size(); ++c) values << Parts(QString::fromStdString(row[c]));
                    QStringList onPage;
                    for (const QString& v : shown.rows.at(label)) onPage << Parts(v);
                    QCOMPARE(values, onPage);
                }
                // Every row the page shows is in the report.
                QStringList pageLabels = shown.order, reportLabels = labels;
                pageLabels.sort();
                reportLabels.sort();
                QCOMPARE(reportLabels, pageLabels);
            }
            // Every group of the page but the PC's own link.
            QStringList pageGroups;
            for (const auto& [title, group] : groups)
                if (title != QStringLiteral("PC COM")) pageGroups << title;
            reported.sort();
            QCOMPARE(reported, pageGroups);
        }
    }

    void exportWritesTheShownPagesEdits() {
        TestFolder dir;
        const QString path = dir.FilePath(QStringLiteral("odd.json"));
        std::ofstream(path.toStdString()) << SnapshotToJson(OddStore());
        StartedApp s = StartApp();
        CMainFrame& frame = s.Frame();
        QVERIFY(frame.OpenFile(path));
        frame.SwitchView(kSystemPage);
        frame.Page(kSystemPage)->ControlAs<QLineEdit>(1526)->setText(QStringLiteral("EDITED9"));

        const QString pdf = dir.FilePath(QStringLiteral("report.pdf"));
        frame.Reports().SetPathChooser([&] { return pdf; });
        QAction* exportAction = frame.findChild<QAction*>(QStringLiteral("ID_FILE_EXPORT_REPORT"));
        QVERIFY(exportAction);
        exportAction->trigger();
        QVERIFY2(s.boxes->empty(), qPrintable(s.Texts().join(QLatin1Char('|'))));
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("EDITED9")), qPrintable(text.left(400)));
        QVERIFY(text.contains(QStringLiteral("AV2205123")));
        QVERIFY(text.contains(QStringLiteral("odd.json")));
        for (const char* secret : {"1234", "pw-one", "pw-apn"})
            QVERIFY(!text.contains(QString::fromLatin1(secret)));

        // A folder that is not there: said in a box, nothing written.
        const QString nowhere = dir.FilePath(QStringLiteral("missing/report.pdf"));
        QVERIFY(!frame.Reports().ExportPdf(nowhere));
        QCOMPARE(s.boxes->size(), size_t{1});
        QVERIFY(!QFile::exists(nowhere));
    }

    void printPreviewPaintsTheReport() {
        StartedApp s = StartApp();
        CMainFrame& frame = s.Frame();
        QAction* print = frame.findChild<QAction*>(QStringLiteral("ID_FILE_PRINT"));
        QAction* preview = frame.findChild<QAction*>(QStringLiteral("ID_FILE_PRINT_PREVIEW"));
        QVERIFY(print && preview);
        QVERIFY(print->isEnabled());
        QVERIFY(preview->isEnabled());
        int pages = -1;
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            seen = true;
            if (auto* widget = dialog->findChild<QPrintPreviewWidget*>()) {
                widget->updatePreview();
                pages = widget->pageCount();
            }
            dialog->reject();
        });
        preview->trigger();
        QVERIFY(seen);
        // One sheet per page of the toolbar at least.
        QVERIFY2(pages >= 5, qPrintable(QString::number(pages)));
    }
};

QTEST_MAIN(ReportTest)
#include "tst_report.moc"
