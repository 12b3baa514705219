#pragma once

// What the window tests share: a message presenter that records instead of waiting for
// a click, and a started application.

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSettings>
#include <QStringList>
#include <QTest>
#include <QTranslator>
#include <functional>
#include <memory>
#include <vector>

#include "../support/SimProcess.h"
#include "../support/TempDir.h"
#include "core/document/ArdvelSetupDoc.h"
#include "gui/app/ArdvelSetupApp.h"
#include "gui/app/MainFrame.h"
#include "gui/app/QtDocumentHost.h"
#include "gui/shared/MessagePresenter.h"

namespace testing_gui {

using namespace brennic;
using namespace brennic::gui;

struct ShownBox {
    QString caption;
    QString text;
    BoxIcon icon;
    bool modeless;
};

class RecordingPresenter : public MessagePresenter {
public:
    void ShowModal(const QString& caption, const QString& text, BoxIcon icon) override {
        boxes->push_back({caption, text, icon, false});
    }
    void ShowModeless(const QString& caption, const QString& text, BoxIcon icon,
                      std::function<void()> dismissed) override {
        boxes->push_back({caption, text, icon, true});
        if (holdModeless) {
            held->push_back(std::move(dismissed));
        } else if (dismissed) {
            dismissed();
        }
    }
    SaveAnswer AskToSave(const QString& caption, const QString& text) override {
        questions->push_back({caption, text, BoxIcon::Warning, false});
        return saveAnswer;
    }
    void CloseAll() override {
        auto pending = std::move(*held);
        held->clear();
        for (auto& d : pending)
            if (d) d();
    }

    // Shared so a test keeps reading them after handing the presenter to the app.
    std::shared_ptr<std::vector<ShownBox>> boxes = std::make_shared<std::vector<ShownBox>>();
    std::shared_ptr<std::vector<std::function<void()>>> held =
        std::make_shared<std::vector<std::function<void()>>>();
    bool holdModeless = false;
    // "Save changes to ...?" is kept apart from the boxes and answered with `saveAnswer`;
    // Discard goes on as the window did before it asked.
    std::shared_ptr<std::vector<ShownBox>> questions = std::make_shared<std::vector<ShownBox>>();
    SaveAnswer saveAnswer = SaveAnswer::Discard;
};

struct StartedApp {
    std::shared_ptr<std::vector<ShownBox>> boxes;
    std::shared_ptr<std::vector<ShownBox>> questions;
    RecordingPresenter* presenter = nullptr;
    std::unique_ptr<CArdvelSetupApp> app;

    CMainFrame& Frame() { return app->Frame(); }
    CArdvelSetupDoc& Doc() { return app->Doc(); }
    ConfigurationStore& Store() { return app->Store(); }
    QStringList Texts() const {
        QStringList out;
        for (const auto& b : *boxes) out << b.text;
        return out;
    }
};

// A started window as the program has it after start-up: New, every page set up, the
// queued switch to the serial page carried out. No port is probed.
inline StartedApp StartApp(StartOptions options = {}) {
    options.probePorts = false;
    auto presenter = std::make_unique<RecordingPresenter>();
    StartedApp s;
    s.boxes = presenter->boxes;
    s.questions = presenter->questions;
    s.presenter = presenter.get();
    s.app = std::make_unique<CArdvelSetupApp>(std::move(presenter));
    s.app->InitInstance(options);
    QCoreApplication::processEvents();
    return s;
}

// The tests' temporary folder (tests/support/TempDir.h) with the QString paths the
// window takes.
class TestFolder {
public:
    explicit TestFolder(const std::string& tag = "gui") : m_dir(tag) {}
    bool IsValid() const { return !m_dir.Path().empty(); }
    QString Path() const { return QString::fromStdString(m_dir.Path().string()); }
    QString FilePath(const QString& name) const { return QDir(Path()).filePath(name); }

private:
    testsupport::TempDir m_dir;
};

#ifdef SIM_PATH
// The logger simulator (tests/support/SimProcess.h), stopped when the object goes away.
class RunningSim {
public:
    explicit RunningSim(const QStringList& args) : m_process(SIM_PATH, StdArgs(args)) {}

    // The simulator's pseudo-terminal; empty when it did not start.
    QString Device() const { return QString::fromStdString(m_process.Path()); }

private:
    static std::vector<std::string> StdArgs(const QStringList& args) {
        std::vector<std::string> out;
        for (const auto& a : args) out.push_back(a.toStdString());
        return out;
    }
    testsupport::SimProcess m_process;
};
#endif

inline QComboBox* Box(CPageView* page, int id) {
    return page->ControlAs<QComboBox>(id);
}
inline QLineEdit* EditOf(CPageView* page, int id) {
    return page->ControlAs<QLineEdit>(id);
}

// The user picks `text` from the list, as a click in the opened list does.
inline void Pick(QComboBox* box, const QString& text) {
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// The languages the window ships in, as a test's data rows: "English" (no translation)
// and "French".
inline void AddLanguageRows() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << QString();
    QTest::newRow("French") << QStringLiteral("fr");
}

// Shows the window's texts in `language` (empty: English) while it lives; Loaded() is
// false when the translation is missing.
class WindowLanguage {
public:
    explicit WindowLanguage(const QString& language) {
        if (language.isEmpty()) return;
        m_loaded = m_translator.load(QStringLiteral(":/i18n/brennicsetup_%1.qm").arg(language));
        if (m_loaded) QCoreApplication::installTranslator(&m_translator);
    }
    bool Loaded() const { return m_loaded; }

private:
    QTranslator m_translator;  // takes itself out of the application when destroyed
    bool m_loaded = true;
};

inline void UseFreshSettings() {
    QCoreApplication::setOrganizationName(QStringLiteral("BrennicSetupTests"));
    QCoreApplication::setApplicationName(QStringLiteral("BrennicSetupTests"));
    QSettings().clear();
}

// Whether two pictures are the same; when not, both are saved as `name`-before.png and
// `name`-after.png beside the screenshots, to be looked at.
inline bool SamePicture(const QImage& before, const QImage& after, const QString& name) {
    if (before == after) return true;
    QDir().mkpath(QStringLiteral(SCREENSHOT_DIR));
    before.save(QStringLiteral(SCREENSHOT_DIR "/%1-before.png").arg(name));
    after.save(QStringLiteral(SCREENSHOT_DIR "/%1-after.png").arg(name));
    return false;
}

}  // namespace testing_gui
