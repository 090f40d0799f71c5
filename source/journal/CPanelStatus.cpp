/*
 * Shows three groups of balances, each as a header button with the total above a list of names and
 * amounts. RefreshBalances drives it: unless the balances' generation and the day are unchanged,
 * it recalculates, then for each section builds rows, passes them to ShowRows and puts the total
 * in the header. ShowRows settles the amount column, and FitNameColumns afterwards derives the
 * name column from it, so that order matters. Header clicks and the stored options only change
 * which lists are visible.
 */
#include "journal/CPanelStatus.h"

#include <algorithm>

#include <wx/dcclient.h>
#include <wx/listctrl.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "common/Options.h"
#include "common/Translate.h"
#include "dbengine/Database.h"
#include "journal/HeaderButton.h"

namespace {

const wxWindowID ID_STATUS_ACCOUNT = wxNewId();
const wxWindowID ID_STATUS_DEBETOR = wxNewId();
const wxWindowID ID_STATUS_CREDITOR = wxNewId();

// Header texts; each takes the section's total.
const char kAccountHeader[] = wxTRANSLATE("Остаток на счетах  -  %s");
const char kDebetorHeader[] = wxTRANSLATE("Нам должны  -  %s");
const char kCreditorHeader[] = wxTRANSLATE("Мы должны  -  %s");

// The width an amount needs in the font: its text followed by "00".
int AmountWidth(wxWindow* window, const wxString& text, const wxFont& font)
{
    // The font is passed explicitly because a bold row is wider than the window's own font would
    // suggest.
    int width = 0, height = 0;
    window->GetTextExtent(text + "00", &width, &height, nullptr, nullptr, &font);
    return width;
}

} // namespace

wxBEGIN_EVENT_TABLE(CPanelStatus, wxPanel)
    EVT_BUTTON(ID_STATUS_ACCOUNT, CPanelStatus::OnHeaderButton)
    EVT_BUTTON(ID_STATUS_DEBETOR, CPanelStatus::OnHeaderButton)
    EVT_BUTTON(ID_STATUS_CREDITOR, CPanelStatus::OnHeaderButton)
    EVT_PAINT(CPanelStatus::OnPaint)
    EVT_SIZE(CPanelStatus::OnSize)
wxEND_EVENT_TABLE()

CPanelStatus::CPanelStatus(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style, "panel")
{
    // An explicit zero minimum keeps the children's best size from limiting how narrow the panel
    // can get.
    SetMinSize(wxSize(0, 0));
    m_sizer = new wxBoxSizer(wxVERTICAL);
    AddSection(&m_accountButton, &m_accountList, _("Остаток на счетах"), ID_STATUS_ACCOUNT);
    AddSection(&m_debetorButton, &m_debetorList, wxString(), ID_STATUS_DEBETOR);
    AddSection(&m_creditorButton, &m_creditorList, wxString(), ID_STATUS_CREDITOR);
    SetSizer(m_sizer);
    Layout();
}

void CPanelStatus::AddSection(CHeaderButton** button, wxListCtrl** list, const wxString& title, wxWindowID buttonId)
{
    *button = new CHeaderButton(this, buttonId, title);
    m_sizer->Add(*button, 0, wxEXPAND | wxBOTTOM, 2);
    *list = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                           wxLC_REPORT | wxLC_NO_HEADER | wxLC_SINGLE_SEL, wxDefaultValidator, "listCtrl");
    (*list)->AppendColumn(wxString(), wxLIST_FORMAT_LEFT);
    (*list)->AppendColumn(wxString(), wxLIST_FORMAT_RIGHT);
    (*list)->SetColumnWidth(1, 15);
    // Proportion 1 shares the height left by the buttons equally among the visible lists; a hidden
    // list gives up its space to the others.
    m_sizer->Add(*list, 1, wxEXPAND | wxBOTTOM, 2);
}

void CPanelStatus::ShowRows(wxListCtrl* list, const std::vector<TStatusRow>& rows, bool grow,
                            std::vector<int>& widths)
{
    const wxFont normal = list->GetFont();
    const wxFont bold = wxNORMAL_FONT->Bold();
    const auto measure = [&](const TStatusRow& row) {
        return AmountWidth(list, row.Amount, row.Bold ? bold : normal);
    };

    // Most refreshes follow a change of the filter or of one operation: the
    // same rows with at most a few new amounts. Rewrite only those, so that
    // only they are drawn again, and measure only their texts: measuring
    // every amount of every list took most of the refresh.
    bool sameRows = list->GetItemCount() == long(rows.size()) && widths.size() == rows.size();
    // Amounts are left out of this comparison on purpose, as they are what the quick path updates.
    // An item without a font of its own counts as not bold, matching the rebuild below, which sets
    // a font on bold rows only.
    for (size_t i = 0; sameRows && i < rows.size(); ++i)
        sameRows = list->GetItemData(long(i)) == wxUIntPtr(rows[i].Uid) &&
                   list->GetItemText(long(i), 0) == rows[i].Name &&
                   (list->GetItemFont(long(i)).IsOk() && list->GetItemFont(long(i)).GetWeight() == wxFONTWEIGHT_BOLD) ==
                       rows[i].Bold;
    if (sameRows) {
        for (size_t i = 0; i < rows.size(); ++i)
            if (list->GetItemText(long(i), 1) != rows[i].Amount) {
                list->SetItem(long(i), 1, rows[i].Amount);
                widths[i] = measure(rows[i]);
            }
    } else {
        // Widths are pushed in row order, so widths[i] belongs to row i; the quick path relies on
        // this at the next refresh.
        widths.clear();
        list->Freeze();
        list->DeleteAllItems();
        for (size_t i = 0; i < rows.size(); ++i) {
            const long row = list->InsertItem(long(i), rows[i].Name);
            list->SetItem(row, 1, rows[i].Amount);
            list->SetItemData(row, rows[i].Uid);
            if (rows[i].Bold)
                list->SetItemFont(row, bold);
            widths.push_back(measure(rows[i]));
        }
        list->Thaw();
    }
    // With widths 40 and 55 and a column of 60, a growing list stays at 60 while the others shrink
    // to 55. An empty list asks for 0.
    const int widest = widths.empty() ? 0 : *std::max_element(widths.begin(), widths.end());
    if (grow ? widest > list->GetColumnWidth(1) : widest != list->GetColumnWidth(1))
        list->SetColumnWidth(1, widest);
}

void CPanelStatus::RefreshBalances()
{
    // The day is compared as well because balances can move at midnight without any record
    // changing. IsValid comes first, since an unset date must not be compared.
    const unsigned long generation = GetBalancesGeneration();
    const wxDateTime today = wxDateTime::Today();
    if (generation == m_generation && m_day.IsValid() && today == m_day)
        return;
    m_generation = generation;
    m_day = today;
    CalcBalances(wxDateTime());

    std::vector<TStatusRow> rows;
    const int64_t total = BuildAccountRows(rows);
    // The amount column of the accounts only ever widens.
    ShowRows(m_accountList, rows, true, m_accountWidths);
    m_accountButton->SetLabel(FormatStatusHeader(kAccountHeader, total));

    rows.clear();
    const int64_t debt = BuildDebtRows(rows, true);
    ShowRows(m_debetorList, rows, false, m_debetorWidths);
    m_debetorButton->SetLabel(FormatStatusHeader(kDebetorHeader, debt));

    rows.clear();
    const int64_t credit = BuildDebtRows(rows, false);
    ShowRows(m_creditorList, rows, false, m_creditorWidths);
    m_creditorButton->SetLabel(FormatStatusHeader(kCreditorHeader, credit));

    // Needs all three amount columns settled, because each name column depends on its neighbour's
    // width.
    FitNameColumns();
}

bool CPanelStatus::LoadSettings()
{
    m_accountList->Show(COptions::GetInt(OPT_JURNAL_STATUS_ACCOUNT) != 0);
    m_debetorList->Show(COptions::GetInt(OPT_JURNAL_STATUS_DEBETOR) != 0);
    m_creditorList->Show(COptions::GetInt(OPT_JURNAL_STATUS_CREDITOR) != 0);
    m_sizer->Layout();
    return true;
}

bool CPanelStatus::SaveSettings()
{
    // IsShown reports the list's own flag, so the choice is stored correctly even while the whole
    // panel is hidden.
    COptions::SetInt(OPT_JURNAL_STATUS_ACCOUNT, m_accountList->IsShown() ? 1 : 0);
    COptions::SetInt(OPT_JURNAL_STATUS_DEBETOR, m_debetorList->IsShown() ? 1 : 0);
    COptions::SetInt(OPT_JURNAL_STATUS_CREDITOR, m_creditorList->IsShown() ? 1 : 0);
    return true;
}

// A hidden list is still refilled by RefreshBalances, so showing it again takes only a new layout.
void CPanelStatus::OnHeaderButton(wxCommandEvent& event)
{
    wxListCtrl* list = nullptr;
    if (event.GetId() == ID_STATUS_ACCOUNT)
        list = m_accountList;
    else if (event.GetId() == ID_STATUS_DEBETOR)
        list = m_debetorList;
    else if (event.GetId() == ID_STATUS_CREDITOR)
        list = m_creditorList;
    if (list)
        list->Show(!list->IsShown());
    m_sizer->Layout();
}

void CPanelStatus::FitNameColumns()
{
    for (wxListCtrl* list : {m_accountList, m_creditorList, m_debetorList}) {
        // A narrow panel would leave a negative width, which the list takes
        // for "automatic"; the column then shrinks to nothing instead.
        const int width = StatusNameColumnWidth(list->GetClientSize().x, list->GetColumnWidth(1));
        // Setting a width can cause another repaint, and this also runs from OnPaint, so an
        // unchanged width is left alone.
        if (list->GetColumnWidth(0) != width)
            list->SetColumnWidth(0, width);
    }
}

void CPanelStatus::OnPaint(wxPaintEvent& event)
{
    FitNameColumns();
    event.Skip();
}

// The event is not skipped, so the layout is done here. It comes first because the name columns
// are computed from the lists' new client widths.
void CPanelStatus::OnSize(wxSizeEvent&)
{
    Layout();
    FitNameColumns();
}
