#pragma once

// What every page shares: the form built from tables, the binding list, the PC COM
// group with Send and Retrieve, the device profile and the checked edit fields.

#include <QHash>
#include <QSet>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/check/FieldCheck.h"
#include "core/document/ArdvelSetupDoc.h"
#include "gui/pages/Binding.h"
#include "gui/pages/FormBuilder.h"
#include "gui/pages/FormTables.h"
#include "gui/pages/PcComGroup.h"

class QLineEdit;
class QVBoxLayout;

namespace brennic::gui {

class CPageView;
class MessagePresenter;

// What a page needs from the window that holds it.
class PageSite {
public:
    virtual ~PageSite() = default;
    virtual CPageView* ActivePage() const = 0;
    // The device profile on the active page, whichever page asks.
    virtual void ApplyDeviceProfile() = 0;
    // Show the serial page once the current work is done (a queued request).
    virtual void RequestSerialPage() = 0;
    // A transfer has been started from a page (its link bit).
    virtual void TransferStarted(uint32_t bit) = 0;
    // The user changed a field: the document is marked modified already.
    virtual void PageEdited() {}
    // Before a retrieve or set-default replaces what the pages hold: asks whether to save
    // unsaved changes; false when the user cancelled or the save failed.
    virtual bool SaveModified() { return true; }
};

struct PageContext {
    CArdvelSetupDoc& doc;
    PageSite& site;
    MessagePresenter& messages;
};

class CPageView : public QWidget {
    Q_OBJECT
public:
    CPageView(int pageNumber, const PageContext& context, QWidget* parent = nullptr);

    int PageNumber() const { return m_pageNumber; }

    // Set-up after creation and after every New and Open.
    virtual void OnInitialUpdate();
    // The refresh that every UpdateAllViews runs.
    virtual void OnUpdate() {}
    // save = false: store to controls; true: controls to store. False when a numeric
    // field could not be read (its message has been shown).
    bool UpdateData(bool save);

    QWidget* Control(int id) const { return m_controls.Find(id); }
    template <class T>
    T* ControlAs(int id) const {
        return m_controls.FindAs<T>(id);
    }
    const ControlRegistry& Controls() const { return m_controls; }

    // The check the edit field `id` runs while typing; None when it takes any text.
    FieldCheck EditCheck(int id) const;

    // Moves the page's progress bar; false when the page has none.
    bool SetProgress(int position);
    // The device profile of this page; the frame calls it for the active page.
    void ApplyProfileHere();

protected:
    // Where the PC COM group's bindings go: after the page's own, or where the page's
    // list already names them (a page whose list mixes them with its own fields).
    enum class PcComBindingPlace { Appended, InList };

    // The page's own groups at the left, one under the other; the PC COM group and logo
    // follow by page number at the right edge, with `underPcCom` below them (a page too
    // wide for a 1024-pixel screen otherwise).
    void BuildForm(const std::vector<GroupDef>& groups, const std::vector<GroupDef>& underPcCom = {});
    // A page whose main group needs the whole width: it stands on top, and the other
    // groups, the PC COM group and the logo share the row below it.
    void BuildWideForm(const GroupDef& across, const std::vector<GroupDef>& below);
    void SetBindings(BindingList bindings, PcComBindingPlace place = PcComBindingPlace::Appended);
    // Tab order through these controls, then the PC COM group; by default it follows
    // the binding list.
    void SetTabChain(const std::vector<int>& ids);
    virtual bool DoDataExchange(bool save);

    void FillComPortBox();
    // A control the page makes itself (not from the form tables), addressed by its id.
    void RegisterControl(int id, QWidget* widget) { m_controls.Add(id, widget); }

    CArdvelSetupDoc& Doc() const { return m_context.doc; }
    ConfigurationStore& Store() const { return m_context.doc.Store(); }
    PageSite& Site() const { return m_context.site; }
    MessagePresenter& Messages() const { return m_context.messages; }

private:
    QVBoxLayout* MakeLinkColumn(FormBuilder& builder, const std::vector<GroupDef>& underPcCom);
    void FinishForm();
    void LoadControls();
    bool SaveControls();
    void ConnectCheckedEdits();
    void ConnectUserEdits();
    void NoteUserEdit();
    void ReactToEditChange(FieldCheck check, QLineEdit* edit);
    void SetTabOrderAlongBindings();
    void OnSend();
    void OnRetrieve();

    int m_pageNumber;
    PageContext m_context;
    ControlRegistry m_controls;
    BindingList m_bindings;
    std::optional<PcComIds> m_pcCom;
    std::vector<int> m_tabChain;
    QHash<int, FieldCheck> m_editChecks;  // the edits that check their text
    QSet<int> m_watchedEdits;             // the fields whose user input marks the document
};

}  // namespace brennic::gui
