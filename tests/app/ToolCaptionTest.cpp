// Every bitmap button of the main window's pages and of the dialogs carries
// its caption as accessible name and tooltip: without it the accessibility
// tree reports an unnamed push button that a screen-reader user cannot tell
// from its neighbours.
#include "app/appFrame.h"
#include "calculators/CCreditCalc.h"
#include "calculators/CDepositCalc.h"
#include "common/TempDir.h"
#include "common/WindowUtils.h"
#include "planning/CEventDialog.h"
#include "support/GuiTestMain.h"
#include "users/CAvatarDialog.h"
#include "users/CDatabasePrefsPage.h"
#include "users/CPageFamily.h"
#include "users/CSettingsDialog.h"

#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/notebook.h>

#include <functional>
#include <vector>

namespace {

// Opens the main window's pages and a set of dialogs one after another and checks that their
// bitmap buttons carry the expected captions. A table pairs each window with a callable that opens
// it, so a window is opened only when the loop reaches its row. The buttons under it are then
// gathered by a recursive walk and compared by index with the row's captions, which makes the
// order of both lists matter. All rows share one frame, which holds the pages and is the parent of
// the other windows.
wxString S(const char* text) { return wxString::FromUTF8(text); }

// The bitmap buttons under the window, in creation order.
void CollectBitmapButtons(wxWindow* window, std::vector<wxBitmapButton*>& found)
{
    // Depth first: a button is recorded before anything nested in it, and a panel's whole content
    // comes before the panel's next sibling. Reordering the creation of controls therefore changes
    // the expected caption lists too.
    for (wxWindow* child : window->GetChildren()) {
        if (auto* button = wxDynamicCast(child, wxBitmapButton))
            found.push_back(button);
        CollectBitmapButtons(child, found);
    }
}

struct ToolCaptionTest : ::testing::Test
{
    // Built before the test body and destroyed after TearDown, so the directory outlives every
    // window the test has made.
    TempProgramDir dir;
    void TearDown() override { guitest::DestroyAllTopLevels(); }
};

} // namespace

TEST_F(ToolCaptionTest, EveryBitmapButtonIsNamedAfterItsCaption)
{
    auto* frame = new appFrame(nullptr, wxID_ANY);
    ASSERT_TRUE(guitest::ShowAndWait(frame));
    // Each page as the user opens it: its controls are made when it is first shown.
    auto page = [frame](PageIndex index) {
        // Captures by value because the callable runs long after page() has returned; a reference
        // to index would dangle by then.
        return std::function<wxWindow*()>([=] {
            wxNotebook* notebook = frame->GetNotebook();
            // The tab position is looked up from the page itself, so PageIndex values need not
            // match the order of the tabs.
            notebook->SetSelection(size_t(notebook->FindPage(frame->GetPage(index))));
            guitest::Pump(20);
            return frame->GetPage(index);
        });
    };
    // The window is created only when the callable runs and is never shown. The frame owns it as
    // its parent, so nothing here deletes it.
    auto owned = [frame](std::function<wxWindow*(wxWindow*)> make) {
        return std::function<wxWindow*()>([=] { return make(frame); });
    };

    const struct
    {
        const char* where;
        std::function<wxWindow*()> open;
        // The size is checked as well, so a new bitmap button in a window needs its caption added
        // here, at the place where the walk meets it.
        std::vector<const char*> captions;  // every bitmap button, in order
    } cases[] = {
        {"journal", page(PAGE_JURNAL),
         {"Добавить", "Изменить", "Удалить", "Печать", "Показать или скрыть остатки"}},
        {"accounts", page(PAGE_ACCOUNT), {"Новая группа", "Новый счёт", "Изменить", "Удалить", "Печать"}},
        {"articles", page(PAGE_BILL), {"Новая группа", "Новая статья", "Изменить", "Удалить", "Печать"}},
        {"currencies", page(PAGE_MONEY), {"Добавить", "Изменить", "Удалить", "Печать"}},
        {"debts", page(PAGE_DEBT), {"Добавить", "Изменить", "Удалить", "Печать"}},
        {"reports", page(PAGE_REPORT), {"Сохранить", "Печать"}},
        {"analysis", page(PAGE_ANALYZE), {"Сохранить", "Печать"}},
        {"planning", page(PAGE_EVENT), {"Добавить", "Изменить", "Удалить", "Печать"}},
        {"budget", page(PAGE_BUDGET), {"Изменить", "Сохранить", "Печать"}},
        {"deposit calculator", owned([](wxWindow* p) { return new CDepositCalc(p, wxID_ANY); }),
         {"Сохранить", "Печать"}},
        {"credit calculator", owned([](wxWindow* p) { return new CCreditCalc(p, wxID_ANY); }),
         {"Сохранить", "Печать"}},
        {"event editor", owned([](wxWindow* p) { return new CEventDialog(p); }),
         {"Предыдущий месяц", "Следующий месяц"}},
        {"settings", owned([](wxWindow* p) { return new CSettingsDialog(p); }),
         {"Выберите аватар", "Выбрать цвет: Приходная операция", "Выбрать цвет: Расходная операция",
          "Выбрать цвет: Переводная операция"}},
        {"database folders", owned([](wxWindow* p) { return new CDatabasePrefsPage(p, wxID_ANY); }),
         {"Выберите папку для размещения базы данных", "Выберите папку для резервных копий"}},
        {"family", owned([](wxWindow* p) { return new CPageFamily(p, wxID_ANY); }),
         {"Добавить", "Изменить", "Удалить"}},
        {"avatars", owned([](wxWindow* p) { return new CAvatarDialog(p, wxID_ANY, wxDefaultPosition, wxDefaultSize); }),
         {"Аватар 1", "Аватар 2", "Аватар 3", "Аватар 4", "Аватар 5", "Аватар 6", "Аватар 7",
          "Выберите изображение"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        wxWindow* window = c.open();
        ASSERT_NE(window, nullptr);
        std::vector<wxBitmapButton*> buttons;
        CollectBitmapButtons(window, buttons);
        // Must stay fatal: the loop below indexes captions by the button count. A mismatch ends
        // the whole test, and the remaining windows are not checked.
        ASSERT_EQ(buttons.size(), c.captions.size());
        for (size_t i = 0; i < buttons.size(); ++i) {
            // Non-fatal, so one run reports each wrong caption of a window, with the button's
            // index and the window's name from the trace.
            EXPECT_EQ(GetAccessibleName(buttons[i]), S(c.captions[i])) << i;
            EXPECT_EQ(buttons[i]->GetToolTipText(), S(c.captions[i])) << i;
        }
    }
}
