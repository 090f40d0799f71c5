// What the accounts and articles pages share: the button row, the data-view
// tree over a group tree model, the popup menu with its "Добавить..."
// submenu, add, edit and delete of the selected record through its editor,
// drag and drop into another group, the print and the summary. A page
// supplies its texts, columns and the calls of its own table.
#pragma once

#include <wx/dataview.h>
#include <wx/gdicmn.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

#include <functional>
#include <vector>

#include "accounts/TreePageRules.h"
#include "accounts/TreeRenderers.h"
#include "common/DialogButtons.h"
#include "common/Options.h"
#include "common/SharedPrinter.h"
#include "common/Translate.h"
#include "common/WindowUtils.h"
#include "dbengine/Database.h"
#include "journal/CPage.h"
#include "journal/PageTools.h"


// The ids one tree page tells apart, allocated once per page class.
struct TTreePageIds
{
    wxWindowID DataView;
    wxWindowID AddGroup;
    wxWindowID MenuAddGroup;
    wxWindowID MenuAddItem;
    wxWindowID MenuEdit;
    wxWindowID MenuDelete;
};

// The untranslated texts that tell the two pages apart.
struct TTreePageTexts
{
    const char* NewItem;        // caption of the add button
    const char* MenuItem;       // submenu entry that adds an item
    const char* MenuItemHelp;
    const char* MenuEditHelp;
    const char* MenuDeleteHelp;
    const char* DragData;       // the text a drag of the page carries
    const char* DragHint;
    const char* AskGroup;       // "... '%s'?" for a group
    const char* AskItem;        // "... '%s'?" for an item
    const char* AskCaption;
    const char* PrintHeader;
};

// Connects the toolkit's end of a drag on the tree to the page (the
// data-view control reports no such event of its own).
void BindDragEnd(wxDataViewCtrl* view, void (*ended)(void* page), void* page);

template <class Model> class TTreePage : public CPage
{
public:
    using Node = typename Model::Node;
    using Record = typename std::remove_pointer<decltype(Node::m_record)>::type;

    TTreePage(wxWindow* parent, wxWindowID id, const TTreePageIds& ids, const TTreePageTexts& texts)
        : CPage(parent, id), m_dataView(nullptr), m_model(nullptr), m_dragNode(nullptr), m_ids(ids), m_texts(texts)
    {
        m_menu = new wxMenu();
        wxMenu* add = new wxMenu();
        add->Append(ids.MenuAddGroup, _("группу"), _("Добавить новую группу"));
        add->Append(ids.MenuAddItem, _(texts.MenuItem), _(texts.MenuItemHelp));
        m_menu->AppendSubMenu(add, _("Добавить..."), _("Добавить новый элемент"));
        m_menu->Append(ids.MenuEdit, _("Изменить"), _(texts.MenuEditHelp));
        m_menu->Append(ids.MenuDelete, _("Удалить"), _(texts.MenuDeleteHelp));

        for (int add : {int(ids.AddGroup), int(wxID_NEW)})
            Bind(wxEVT_BUTTON, &TTreePage::OnAdd, this, add);
        Bind(wxEVT_BUTTON, &TTreePage::OnEdit, this, wxID_EDIT);
        Bind(wxEVT_BUTTON, &TTreePage::OnDelete, this, wxID_DELETE);
        Bind(wxEVT_BUTTON, &TTreePage::OnPrint, this, wxID_PRINT);
        for (int add : {int(ids.MenuAddGroup), int(ids.MenuAddItem)})
            Bind(wxEVT_MENU, &TTreePage::OnAdd, this, add);
        Bind(wxEVT_MENU, &TTreePage::OnEdit, this, ids.MenuEdit);
        Bind(wxEVT_MENU, &TTreePage::OnDelete, this, ids.MenuDelete);
        Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &TTreePage::OnItemActivated, this, ids.DataView);
        Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, &TTreePage::OnContextMenu, this, ids.DataView);
        Bind(wxEVT_DATAVIEW_ITEM_BEGIN_DRAG, &TTreePage::OnBeginDrag, this, ids.DataView);
        Bind(wxEVT_DATAVIEW_ITEM_DROP_POSSIBLE, &TTreePage::OnDropPossible, this, ids.DataView);
        Bind(wxEVT_DATAVIEW_ITEM_DROP, &TTreePage::OnDrop, this, ids.DataView);
        BuildNowOrLater();
    }
    ~TTreePage() override { delete m_menu; }

protected:
    // The tools and the tree.
    void BuildContents() override
    {
        const TTreePageIds& ids = m_ids;
        const TTreePageTexts& texts = m_texts;
        wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
        const TPageTool tools[] = {{ids.AddGroup, "tool_add_group", wxTRANSLATE("Новая группа")},
                                   {wxID_NEW, "tool_add", texts.NewItem},
                                   {wxID_EDIT, "tool_edit", wxTRANSLATE("Изменить")},
                                   {wxID_DELETE, "tool_delete", wxTRANSLATE("Удалить")},
                                   {wxID_ANY, nullptr, nullptr},
                                   {wxID_PRINT, "tool_print", wxTRANSLATE("Печать")}};
        AddPageTools(this, sizer, tools, WXSIZEOF(tools));

        m_dataView = new wxDataViewCtrl(this, ids.DataView, wxDefaultPosition, wxDefaultSize, 0,
                                        wxDefaultValidator, "dataviewCtrl");
        m_model = new Model();
        m_dataView->AssociateModel(m_model);
        m_model->DecRef(); // the control holds the model from here on
        if (Node* root = m_model->GetRoot())
            m_dataView->Expand(Model::ItemOf(root));
        m_dataView->EnableDragSource(wxDF_UNICODETEXT);
        m_dataView->EnableDropTarget(wxDF_UNICODETEXT);
        BindDragEnd(m_dataView, &TTreePage::DragEnded, this);
        sizer->Add(m_dataView, 1, wxEXPAND | wxTOP, 3);
        SetSizer(sizer);
        Layout();
    }

public:

    // Rebuilds the tree in sorted order with every group below the root
    // collapsed, and shows the summary.
    void RefreshPage() override
    {
        m_dragNode = nullptr;
        m_model->Rebuild();
        if (Node* root = m_model->GetRoot()) {
            m_dataView->Collapse(Model::ItemOf(root));
            m_dataView->Expand(Model::ItemOf(root));
        }
        FitColumns();
        UpdatePage();
    }
    void UpdatePage() override { SetStatusMessage(this, Summary()); }

    // The node of the one selected row; null when none or several are.
    Node* GetSelectedNode() const
    {
        if (m_dataView->GetSelectedItemsCount() != 1)
            return nullptr;
        return Model::NodeOf(m_dataView->GetSelection());
    }

    // Adds a group or an item through the editor into the group that the
    // selection gives, and selects the new row.
    void AddItem(bool group)
    {
        Node* parent = GetAddParent(GetSelectedNode(), m_model->GetRoot());
        if (!parent)
            return;
        Record* record = nullptr;
        if (!RunEditor(&record, parent->m_record, group) || !record)
            return;
        Node* node = new Node(parent, record);
        parent->m_children.push_back(node);
        m_model->ItemAdded(Model::ItemOf(parent), Model::ItemOf(node));
        // Expanding the new row opens every collapsed group above it. (No
        // EnsureVisible: the control may keep that item until it is idle,
        // when a quick delete could already have freed its node.)
        m_dataView->Expand(Model::ItemOf(node));
        m_dataView->Select(Model::ItemOf(node));
        FitColumns();
        UpdatePage();
    }

    // Edits the selected record (not the root) and redraws its row.
    void EditItem()
    {
        Node* node = GetSelectedNode();
        if (!node || node->m_record->UID == 0)
            return;
        Record* record = node->m_record;
        if (RunEditor(&record, nullptr, false)) {
            m_model->ItemChanged(Model::ItemOf(node));
            FitColumns();
        }
    }

    // Deletes the selected record (not the root) when nothing refers to it
    // and the user agrees; a record the file keeps stays in the tree.
    void DeleteItem()
    {
        Node* node = GetSelectedNode();
        if (!node || node->m_record->UID == 0)
            return;
        Record* record = node->m_record;
        const wxString refusal = DeleteRefusal(record);
        if (!refusal.empty()) {
            ShowMessageBox(refusal, _("Невозможно удалить..."), wxOK | wxCENTRE);
            return;
        }
        wxMessageDialog ask(this,
                            wxString::Format(_(record->UID < 0 ? m_texts.AskGroup : m_texts.AskItem), record->NAME),
                            _(m_texts.AskCaption), wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION);
        if (ask.ShowModal() != wxID_YES)
            return;
        if (!DeleteRecord(record)) {
            ShowMessageBox(ChangeFailureText(_("Не удалось удалить запись из файла базы данных.")),
                           _(m_texts.AskCaption), wxOK | wxICON_ERROR, this);
            return;
        }
        // The record is gone: its node must go before the control draws again,
        // and a drag of the page cannot end in a drop any more.
        m_dragNode = nullptr;
        m_model->Delete(Model::ItemOf(node));
        UpdatePage();
    }

    // The page's printout as HTML.
    wxString BuildPrintHtml() const { return PrintHtml(m_model->GetRoot()); }

    // The drop of the dragged node onto the target row, as the control asks
    // for it: false, with nothing changed, when the page has no drag of its
    // own under way, the data is not the page's, the target is refused or
    // the record cannot be stored (the user is then told).
    bool DropOn(const wxDataViewItem& target, const wxString& data)
    {
        Node* targetNode = Model::NodeOf(target);
        if (data != m_texts.DragData || !CanDropOn(m_dragNode, targetNode))
            return false;
        Record* record = m_dragNode->m_record;
        const int oldGroup = record->GROUP;
        record->GROUP = targetNode->m_record->UID;
        if (!UpdateRecord(record)) {
            record->GROUP = oldGroup;
            m_dragNode = nullptr;
            ShowMessageBox(ChangeFailureText(_("Не удалось записать изменения в файл базы данных.")),
                           GetProgramTitle(), wxOK | wxICON_ERROR, this);
            return false;
        }
        m_dragNode = m_model->Move(Model::ItemOf(m_dragNode), target);
        m_dataView->Expand(target);
        if (m_dragNode)
            m_dataView->Select(Model::ItemOf(m_dragNode));
        m_dragNode = nullptr;
        SetStatusMessage(this, wxString());
        return true;
    }

    // A drag of the page has ended, dropped or not.
    void ForgetDrag() { m_dragNode = nullptr; }

    wxDataViewCtrl* GetDataView() const { return m_dataView; }
    Model* GetModel() const { return m_model; }
    wxMenu* GetMenu() const { return m_menu; }
    Node* GetDragNode() const { return m_dragNode; }

protected:
    // Runs the page's editor: adding when *record is null.
    virtual bool RunEditor(Record** record, Record* parent, bool group) = 0;
    // Why the record may not be deleted (translated); empty when it may.
    virtual wxString DeleteRefusal(const Record* record) const = 0;
    // Deletes the record from its table; false when the file keeps it.
    virtual bool DeleteRecord(Record* record) = 0;
    virtual bool UpdateRecord(Record* record) = 0;
    virtual wxString Summary() const = 0;
    virtual wxString PrintHtml(const Node* root) const = 0;
    // Fits the columns whose widths follow their texts (after a rebuild,
    // and when a row was added or renamed): the name column here, and the
    // columns fitted to their headings.
    virtual void FitColumns()
    {
        if (m_dataView->GetColumnCount() == 0 || !m_model->GetRoot())
            return;
        for (auto& heading : m_headingFits)
            FitColumn(heading.first, heading.second, {});
        if (!m_nameFit.IsFitting())
            return;
        // Every name, below its groups, after the row's picture and its gap;
        // also those of closed groups, which the user may open.
        const int picture = 16 + 4;
        std::vector<TCellText> cells;
        std::function<void(const Node*, int)> add = [&](const Node* node, int depth) {
            cells.push_back({node->m_record->NAME, GetTreeCellIndent(m_dataView, depth) + picture});
            for (const Node* child : node->m_children)
                add(child, depth + 1);
        };
        add(m_model->GetRoot(), 0);
        FitColumn(0, m_nameFit, cells);
    }
    // Gives the column at the position the width its cells and its heading
    // need, when its fit allows.
    void FitColumn(unsigned position, CColumnFit& fit, const std::vector<TCellText>& cells)
    {
        if (!fit.IsFitting() || position >= m_dataView->GetColumnCount())
            return;
        wxDataViewColumn* column = m_dataView->GetColumn(position);
        const int needed =
            std::max(GetColumnWidthFor(m_dataView, cells), GetColumnHeadingWidth(m_dataView, column->GetTitle()));
        int width;
        if (fit.Fit(column->GetWidth(), needed, GetClientSize().x, &width))
            column->SetWidth(width);
    }
    // The width the column at the position, stored in the option, starts
    // with; while the user has not sized it, it widens to its heading (a
    // default width fits the Russian heading, not every translation).
    int FitToHeading(unsigned position, int option)
    {
        m_headingFits.emplace_back(position, CColumnFit());
        return m_headingFits.back().second.Start(option);
    }
    // Stores the widths of the columns fitted to their headings.
    void StoreHeadingFits()
    {
        for (auto& heading : m_headingFits)
            StoreColumnWidth(heading.first, heading.second);
    }

    // Removes every column, for LoadSettings to append the page's own.
    void ClearColumns()
    {
        m_dataView->ClearColumns();
        m_headingFits.clear();
    }
    // Appends a resizable column of inert cells drawn by the renderer, one
    // of the tree's own (TreeRenderers.h).
    void AppendTreeColumn(wxDataViewRenderer* renderer, const wxString& title, unsigned modelColumn, int width,
                          wxAlignment align)
    {
        m_dataView->AppendColumn(
            new wxDataViewColumn(title, renderer, modelColumn, width, align, wxDATAVIEW_COL_RESIZABLE));
    }
    // Stores the width of a fitted column through its fit.
    void StoreColumnWidth(unsigned position, CColumnFit& fit) const
    {
        if (position < m_dataView->GetColumnCount())
            fit.Store(m_dataView->GetColumn(position)->GetWidth());
    }

    wxDataViewCtrl* m_dataView;
    Model* m_model;
    CColumnFit m_nameFit;  // the name column's (0) width, started by LoadSettings
    // The columns fitted to their headings alone, by position.
    std::vector<std::pair<unsigned, CColumnFit>> m_headingFits;

private:
    static void DragEnded(void* page) { static_cast<TTreePage*>(page)->ForgetDrag(); }

    void OnAdd(wxCommandEvent& event)
    {
        AddItem(event.GetId() == m_ids.AddGroup || event.GetId() == m_ids.MenuAddGroup);
    }
    void OnEdit(wxCommandEvent&) { EditItem(); }
    void OnDelete(wxCommandEvent&) { DeleteItem(); }
    void OnItemActivated(wxDataViewEvent&) { EditItem(); }
    void OnContextMenu(wxDataViewEvent&) { PopupMenu(m_menu); }

    void OnPrint(wxCommandEvent&)
    {
        ShowPrintPreview(BuildPrintHtml(), _(m_texts.PrintHeader), _(m_texts.PrintHeader), this);
    }

    void OnBeginDrag(wxDataViewEvent& event)
    {
        Node* node = Model::NodeOf(event.GetItem());
        if (!node) {
            event.Veto();
            return;
        }
        m_dragNode = node;
        wxTextDataObject* data = new wxTextDataObject(m_texts.DragData);
        event.SetDataObject(data);
        event.SetDragFlags(wxDrag_AllowMove);
        SetStatusMessage(this, _(m_texts.DragHint));
    }

    // The row a drop event is about: the row under the pointer, when the
    // event names that row too; otherwise none, so that the drop is refused.
    // The toolkit's data view (GTK) names the row its tree widget would drop
    // "into", and that may be another row than the one the user sees under
    // the pointer: the first child of a group, the row after, or an
    // unrelated group when the pointer is on an account without children.
    wxDataViewItem GetDropRow(const wxDataViewItem& reported) const
    {
        wxDataViewItem under;
        wxDataViewColumn* column = nullptr;
        m_dataView->HitTest(m_dataView->ScreenToClient(wxGetMousePosition()), under, column);
        return under == reported ? under : wxDataViewItem();
    }

    void OnDropPossible(wxDataViewEvent& event)
    {
        if (!CanDropOn(m_dragNode, Model::NodeOf(GetDropRow(event.GetItem()))))
            event.Veto();
        else
            event.SetDropEffect(wxDragMove);
    }

    void OnDrop(wxDataViewEvent& event)
    {
        wxString data;
        if (event.GetDataFormat() == wxDF_UNICODETEXT && event.GetDataBuffer()) {
            wxTextDataObject text;
            text.SetData(wxDF_UNICODETEXT, event.GetDataSize(), event.GetDataBuffer());
            data = text.GetText();
        }
        if (!DropOn(GetDropRow(event.GetItem()), data))
            event.Veto();
    }

    Node* m_dragNode;
    wxMenu* m_menu;
    TTreePageIds m_ids;
    TTreePageTexts m_texts;
};
