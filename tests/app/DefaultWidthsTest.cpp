// Texts that the default widths of lists, trees and fields must show whole:
// the accounts page's names and currency column, the articles page's names,
// the planning list's names (a postponed copy's with its mark), the currency
// editor's exchange numbers and the budget's article names below their
// groups; also when the configuration holds the default widths, as every
// run writes them. A width of the user's own still wins.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include <wx/dataview.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include "accounts/CAccountPage.h"
#include "accounts/CBillPage.h"
#include "accounts/TMoneyDialog.h"
#include "budget/CBudgetPage.h"
#include "common/Options.h"
#include "datamodels/budget/CBudgetModel.h"
#include "dbengine/AccessTestDb.h"
#include "planning/CPageEvent.h"
#include "planning/DoEvent.h"
#include "support/CatalogueLanguage.h"
#include "support/GuiTestMain.h"

namespace {

wxString S(const char* text) { return wxString::FromUTF8(text); }

// Room that a cell keeps beside its text, at the least.
const int kCellMargins = 4;

// The user at the currency editor: the script looks at it, then Cancel.
class LookAtCurrency : public wxExpectModalBase<TMoneyDialog, LookAtCurrency>
{
public:
    explicit LookAtCurrency(std::function<void(TMoneyDialog*)> look) : m_look(std::move(look)) {}

protected:
    int OnInvoked(TMoneyDialog* dialog) const override
    {
        dialog->Show();
        guitest::Pump(300);
        m_look(dialog);
        return wxID_CANCEL;
    }

private:
    std::function<void(TMoneyDialog*)> m_look;
};

class DefaultWidthsTest : public AccessTestDb
{
protected:
    void SetUp() override
    {
        wxFileName::Mkdir(m_dir.Path() + "resources/bitmaps/", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        AccessTestDb::SetUp();
        COptions::ResetForTesting();
        m_frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(1000, 600));
        m_frame->CreateStatusBar();
    }
    void TearDown() override
    {
        guitest::DestroyAllTopLevels();
        COptions::ResetForTesting();
        AccessTestDb::TearDown();
    }

    // A page built, shown and filled as the main window does.
    template <class P> P* Show()
    {
        P* page = new P(m_frame, wxID_ANY);
        page->SetSize(m_frame->GetClientSize());
        page->LoadSettings();
        guitest::ShowAndWait(m_frame);
        page->RefreshPage();
        guitest::Pump(200);
        return page;
    }

    wxFrame* m_frame = nullptr;
};

// The width a data-view tree's name column needs for the node's name below
// its groups, after the row's picture.
template <class Model> int NameWidth(wxDataViewCtrl* view, typename Model::Node* node)
{
    view->Expand(Model::ItemOf(node));
    guitest::Pump(100);
    const wxRect cell = view->GetItemRect(Model::ItemOf(node), view->GetColumn(0));
    return cell.x + 16 + view->GetTextExtent(node->m_record->NAME).x;
}

// The first node below the node whose name is that, depth first.
template <class Node> Node* FindNode(Node* node, const wxString& name)
{
    if (node->m_record->NAME == name)
        return node;
    for (Node* child : node->m_children)
        if (Node* found = FindNode(child, name))
            return found;
    return nullptr;
}

// Every width the test looks at, as a run that never showed the pages
// writes them into the configuration: the defaults.
void StoreDefaultWidths()
{
    for (int option : {OPT_ACCOUNT_COLUMN_NAME, OPT_ACCOUNT_COLUMN_MONEY, OPT_BILL_COLUMN_NAME,
                       OPT_EVENT_COLUMN_NAME, OPT_BUDGET_COLUMN_NAME})
        COptions::SetInt(option, COptions::GetDefaultInt(option));
}

TEST_F(DefaultWidthsTest, LongTextsShowWholeAtTheDefaultWidths)
{
    TMoney* rouble = FindMoney(0);
    ASSERT_TRUE(rouble);
    rouble->NAME = S("Российский рубль");
    ASSERT_TRUE(UpdateMoney(rouble));
    TMoney* third = AddMoney();
    ASSERT_TRUE(third);
    third->NAME = S("Треть");
    third->EXCHA = 1;
    third->EXCHB = 0.33333333;
    ASSERT_TRUE(UpdateMoney(third));
    NewAccount("Кошелёк");
    TAccount* savings = NewAccount("Сбережения", 0, 0, 0, true);
    NewAccount("Сберегательный счёт на квартиру", savings->UID);
    TBill* leisure = NewBill("Отдых и развлечения", 0, 0, true);
    TBill* reading = NewBill("Чтение", leisure->UID, 0, true);
    NewBill("Книги, газеты и журналы", reading->UID, BILL_EXPENSE);
    TEvent copy;
    copy.NAME = S("Квартплата за квартиру") + GetPostponedSuffix();
    copy.PERIOD = 'O';
    copy.CONDITION = 'N';
    copy.NEXT = copy.LAST = wxDateTime::Today();
    copy.STATUS = 1;
    ASSERT_TRUE(AddEvent(copy));

    // Each window: the text, and the width it has for it.
    const struct
    {
        const char* What;
        std::function<void()> Check;
    } windows[] = {
        {"accounts page, currency and a name below its group",
         [this] {
             CAccountPage* page = Show<CAccountPage>();
             wxDataViewCtrl* view = page->GetDataView();
             EXPECT_GE(view->GetColumn(2)->GetWidth(), view->GetTextExtent(S("Российский рубль")).x + kCellMargins);
             AccountTreeNode* node = FindNode(page->GetModel()->GetRoot(), S("Сберегательный счёт на квартиру"));
             ASSERT_TRUE(node);
             EXPECT_GE(view->GetColumn(0)->GetWidth(), NameWidth<AccountTreeModel>(view, node));
         }},
        {"articles page, a name two groups down",
         [this] {
             CBillPage* page = Show<CBillPage>();
             wxDataViewCtrl* view = page->GetDataView();
             BillTreeNode* node = FindNode(page->GetModel()->GetRoot(), S("Книги, газеты и журналы"));
             ASSERT_TRUE(node);
             view->Expand(BillTreeModel::ItemOf(node->m_parent));
             EXPECT_GE(view->GetColumn(0)->GetWidth(), NameWidth<BillTreeModel>(view, node));
         }},
        {"planning list, postponed copy",
         [this, &copy] {
             CPageEvent* page = Show<CPageEvent>();
             wxListCtrl* list = page->GetList();
             // The row's picture stands before the name.
             EXPECT_GE(list->GetColumnWidth(0), 16 + list->GetTextExtent(copy.NAME).x + kCellMargins);
         }},
        {"currency editor, exchange number",
         [this, third] {
             TMoneyDialog dialog(m_frame);
             TMoney* record = third;
             wxTEST_DIALOG(dialog.EditMoney(&record), LookAtCurrency([](TMoneyDialog* shown) {
                               wxTextCtrl* field =
                                   dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName("exchangeB", shown));
                               ASSERT_TRUE(field);
                               EXPECT_EQ(field->GetValue().length(), 10u) << field->GetValue();
                               // The margins a (left-aligned) text field of
                               // the dialog keeps around its text.
                               const int margins = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowByName("name", shown))
                                                       ->GetSizeFromTextSize(0)
                                                       .x;
                               EXPECT_GE(field->GetSize().x, field->GetTextExtent(field->GetValue()).x + margins);
                           }));
         }},
        {"budget, article two groups down",
         [this] {
             CBudgetPage* page = Show<CBudgetPage>();
             wxDataViewCtrl* view = page->GetDataView();
             std::function<CBudgetNode*(CBudgetNode*)> deepest = [&](CBudgetNode* node) {
                 view->Expand(CBudgetModel::ItemOf(node));
                 return node->GetChildCount() ? deepest(node->GetChild(0)) : node;
             };
             CBudgetNode* books = deepest(page->GetModel()->GetRoot());
             ASSERT_EQ(books->GetName(), S("Книги, газеты и журналы"));
             guitest::Pump(200);
             // The cell begins after the row's indentation; the icon follows.
             const wxRect cell = view->GetItemRect(CBudgetModel::ItemOf(books), view->GetColumn(0));
             EXPECT_GE(view->GetColumn(0)->GetWidth(), cell.x + 16 + view->GetTextExtent(books->GetName()).x);
         }},
    };
    // A first start, and a later one with the defaults in the configuration.
    for (bool written : {false, true}) {
        if (written)
            StoreDefaultWidths();
        for (const auto& window : windows) {
            SCOPED_TRACE(std::string(window.What) + (written ? ", defaults written" : ", first start"));
            window.Check();
            guitest::DestroyAllTopLevels();
            m_frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(1000, 600));
            m_frame->CreateStatusBar();
        }
    }

    // A width of the configuration's own stays as it is.
    COptions::SetInt(OPT_ACCOUNT_COLUMN_MONEY, 60);
    COptions::SetInt(OPT_EVENT_COLUMN_NAME, 70);
    COptions::SetInt(OPT_BUDGET_COLUMN_NAME, 80);
    EXPECT_EQ(Show<CAccountPage>()->GetDataView()->GetColumn(2)->GetWidth(), 60);
    EXPECT_EQ(Show<CPageEvent>()->GetList()->GetColumnWidth(0), 70);
    EXPECT_EQ(Show<CBudgetPage>()->GetDataView()->GetColumn(0)->GetWidth(), 80);
}

// Every heading of the accounts and articles trees shows whole at the
// default widths in each language ("Мы должны", "Nous devons" and "Couleur"
// were cut), also when the configuration holds the defaults; a width the
// user gave a column stays, however narrow.
TEST_F(DefaultWidthsTest, TreeHeadingsShowWholeInEveryLanguage)
{
    // What GTK's header needs beside a heading in bold, as measured on
    // these machines: its button's padding and border on either side.
    const int kHeaderRoom = 12;
    const auto expectHeadings = [](wxDataViewCtrl* view) {
        const wxFont bold = view->GetFont().Bold();
        for (unsigned i = 0; i < view->GetColumnCount(); ++i) {
            wxDataViewColumn* column = view->GetColumn(i);
            if (column->GetTitle().empty())
                continue;
            int heading = 0;
            view->GetTextExtent(column->GetTitle(), &heading, nullptr, nullptr, nullptr, &bold);
            EXPECT_GE(column->GetWidth(), heading + kHeaderRoom) << column->GetTitle().utf8_str().data();
        }
    };
    const int options[] = {OPT_ACCOUNT_COLUMN_COLOR, OPT_ACCOUNT_COLUMN_REMAIN, OPT_BILL_COLUMN_COLOR,
                           OPT_BILL_COLUMN_CREDIT, OPT_BILL_COLUMN_DEBET};
    for (const char* language : {"ru", "de", "fr", "en_GB", "es"}) {
        CatalogueLanguage catalogue(language);
        for (bool written : {false, true}) {
            SCOPED_TRACE(std::string(language) + (written ? ", defaults written" : ", first start"));
            COptions::ResetForTesting();
            if (written) {
                StoreDefaultWidths();
                for (int option : options)
                    COptions::SetInt(option, COptions::GetDefaultInt(option));
            }
            expectHeadings(Show<CAccountPage>()->GetDataView());
            expectHeadings(Show<CBillPage>()->GetDataView());
            guitest::DestroyAllTopLevels();
            m_frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(1000, 600));
            m_frame->CreateStatusBar();
        }
    }

    CatalogueLanguage french("fr");
    COptions::ResetForTesting();
    COptions::SetInt(OPT_BILL_COLUMN_COLOR, 30);
    COptions::SetInt(OPT_BILL_COLUMN_CREDIT, 45);
    CBillPage* page = Show<CBillPage>();
    EXPECT_EQ(page->GetDataView()->GetColumn(1)->GetWidth(), 30);
    EXPECT_EQ(page->GetDataView()->GetColumn(5)->GetWidth(), 45);
    page->SaveSettings();
    EXPECT_EQ(COptions::GetInt(OPT_BILL_COLUMN_COLOR), 30);
    EXPECT_EQ(COptions::GetInt(OPT_BILL_COLUMN_CREDIT), 45);
}

// A width the program fitted is not stored as the user's: the next start
// fits the column to the texts it then has. A width the user gives is.
TEST_F(DefaultWidthsTest, AFittedWidthIsStoredAsTheDefault)
{
    TMoney* rouble = FindMoney(0);
    ASSERT_TRUE(rouble);
    rouble->NAME = S("Российский рубль");
    ASSERT_TRUE(UpdateMoney(rouble));
    TAccount* savings = NewAccount("Сбережения", 0, 0, 0, true);
    NewAccount("Сберегательный счёт на квартиру", savings->UID);
    CAccountPage* page = Show<CAccountPage>();
    // The name and the currency column.
    for (auto [position, option] : {std::pair<unsigned, int>{0, OPT_ACCOUNT_COLUMN_NAME}, {2, OPT_ACCOUNT_COLUMN_MONEY}}) {
        SCOPED_TRACE(position);
        wxDataViewColumn* column = page->GetDataView()->GetColumn(position);
        ASSERT_GT(column->GetWidth(), COptions::GetDefaultInt(option)) << "fitted";
        page->SaveSettings();
        EXPECT_EQ(COptions::GetInt(option), COptions::GetDefaultInt(option));

        column->SetWidth(333);
        page->RefreshPage();
        guitest::Pump(100);
        EXPECT_EQ(column->GetWidth(), 333) << "the user's width stays";
        page->SaveSettings();
        EXPECT_EQ(COptions::GetInt(option), 333);
    }
}

TEST_F(DefaultWidthsTest, APageNeverShownKeepsItsWidths)
{
    // The budget tab not visited in a run: its columns were never laid out
    // and read as 0 wide, which must not become the next start's widths.
    CBudgetPage* page = new CBudgetPage(m_frame, wxID_ANY);
    COptions::SetInt(OPT_BUDGET_COLUMN_PLAN, 95);
    page->LoadSettings();
    page->RefreshPage();
    page->SaveSettings();
    EXPECT_GT(COptions::GetInt(OPT_BUDGET_COLUMN_NAME), 0);
    EXPECT_EQ(COptions::GetInt(OPT_BUDGET_COLUMN_PLAN), 95);
}

} // namespace
