// The two calculators under Xvfb: the first opening, typing into the amount
// fields, what is kept across a close and a reopening, saving the result and
// the print preview.
#include <gtest/gtest.h>

#include <functional>

#include <wx/html/htmlwin.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/ffile.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/msgdlg.h>
#include <wx/print.h>
#include <wx/settings.h>
#include <wx/spinctrl.h>
#include <wx/splitter.h>
#include <wx/testing.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "calculators/CCreditCalc.h"
#include "calculators/CDepositCalc.h"
#include "common/SharedPrinter.h"
#include "common/TempDir.h"
#include "support/ExpectFile.h"
#include "support/FailStep.h"
#include "support/GuiTestMain.h"
#include "support/TestPrinter.h"

namespace {

class CalcDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CCreditCalc::ForgetKeptValues();
        CDepositCalc::ForgetKeptValues();
        SetSharedPrinterSource(&guitest::TestPrinter);
        m_frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(800, 600));
        guitest::ShowAndWait(m_frame);
    }

    void TearDown() override
    {
        guitest::DestroyAllTopLevels();
        SetSharedPrinterSource(nullptr);
    }

    template <class Calc> Calc* Open()
    {
        auto* calc = new Calc(m_frame, wxID_ANY);
        EXPECT_TRUE(guitest::ShowAndWait(calc));
        guitest::Pump(50);
        return calc;
    }

    void Close(wxDialog* calc)
    {
        calc->Destroy();
        guitest::Pump(50);
    }

    // Replaces the field's text by typing it, as a user would.
    void Type(wxTextCtrl* field, const wxString& text)
    {
        field->SetFocus();
        field->SelectAll();
        guitest::Pump(30);
        wxUIActionSimulator sim;
        if (text.empty())
            sim.Char(WXK_DELETE);
        else
            sim.Text(text.utf8_str());
        guitest::Pump(100);
    }

    static bool IsGrey(wxWindow* input)
    {
        return input->GetForegroundColour() == wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    }

    // The user sets the term, ticks the box or picks a row: the control's
    // value and its event.
    static void SetTerm(wxSpinCtrl* term, int value)
    {
        term->SetValue(value);
        wxSpinEvent event(wxEVT_SPINCTRL, term->GetId());
        event.SetEventObject(term);
        event.SetPosition(value);
        term->GetEventHandler()->ProcessEvent(event);
    }
    static void SetBox(wxCheckBox* box, bool value)
    {
        box->SetValue(value);
        wxCommandEvent event(wxEVT_CHECKBOX, box->GetId());
        event.SetEventObject(box);
        event.SetInt(value);
        box->GetEventHandler()->ProcessEvent(event);
    }

    wxFrame* m_frame = nullptr;
};

} // namespace

TEST_F(CalcDialogTest, FirstOpeningShowsTheInitialInputs)
{
    auto* credit = Open<CCreditCalc>();
    // The inputs' column is as wide as they need (their sizes in every
    // language are the dialogs' window test's), the result page beside it.
    wxWindow* inputs = credit->GetSplitter()->GetWindow1();
    EXPECT_EQ(credit->GetSplitter()->GetSashPosition(), inputs->GetBestSize().x);
    EXPECT_GE(credit->GetResultWindow()->GetSize().x, 400);
    for (wxTextCtrl* field : {credit->GetSumField(), credit->GetRateField(), credit->GetOpeningFeeField(),
                              credit->GetServiceFeeField()})
        EXPECT_EQ(field->GetValue(), "0.00");
    EXPECT_EQ(credit->GetTermField()->GetValue(), 1);
    EXPECT_EQ(credit->GetFormulaChoice()->GetSelection(), 0);
    EXPECT_TRUE(credit->MakeHtml().empty());
    Close(credit);

    auto* deposit = Open<CDepositCalc>();
    EXPECT_FALSE(deposit->GetCapitalizeBox()->GetValue());
    EXPECT_EQ(deposit->GetModeChoice()->GetSelection(), 0);
    EXPECT_EQ(deposit->GetTopUpField()->GetValue(), "0.00");
    Close(deposit);
}

TEST_F(CalcDialogTest, TypedAmountsAreKeptAndBadTextTurnsGrey)
{
    auto* credit = Open<CCreditCalc>();
    Type(credit->GetSumField(), "1500");
    Type(credit->GetRateField(), "12,5");
    EXPECT_DOUBLE_EQ(CCreditCalc::GetKeptInputs().Sum, 1500);
    EXPECT_DOUBLE_EQ(CCreditCalc::GetKeptInputs().Rate, 12.5);
    EXPECT_NE(credit->MakeHtml().Find("1500.00"), wxNOT_FOUND);
    Type(credit->GetRateField(), "12.5");
    EXPECT_DOUBLE_EQ(CCreditCalc::GetKeptInputs().Rate, 12.5);
    EXPECT_FALSE(IsGrey(credit->GetRateField()));

    // A pasted text that does not read: grey, and the last value stays.
    credit->GetRateField()->SetValue("12a");
    guitest::Pump(50);
    EXPECT_TRUE(IsGrey(credit->GetRateField()));
    EXPECT_DOUBLE_EQ(CCreditCalc::GetKeptInputs().Rate, 12.5);
    // A pasted number too large for an amount is refused the same way.
    credit->GetRateField()->SetValue("1e308");
    guitest::Pump(50);
    EXPECT_TRUE(IsGrey(credit->GetRateField()));
    EXPECT_DOUBLE_EQ(CCreditCalc::GetKeptInputs().Rate, 12.5);
    Type(credit->GetRateField(), "12.5");
    EXPECT_FALSE(IsGrey(credit->GetRateField()));

    // An emptied field counts as 0 and is not grey.
    Type(credit->GetOpeningFeeField(), "");
    EXPECT_FALSE(IsGrey(credit->GetOpeningFeeField()));
    EXPECT_DOUBLE_EQ(CCreditCalc::GetKeptInputs().OpeningFee, 0);

    credit->GetTermField()->SetValue(12);
    wxSpinEvent spin(wxEVT_SPINCTRL, credit->GetTermField()->GetId());
    spin.SetEventObject(credit->GetTermField());
    credit->GetTermField()->GetEventHandler()->ProcessEvent(spin);
    EXPECT_EQ(CCreditCalc::GetKeptInputs().Term, 12);
    const wxString before = credit->MakeHtml();
    credit->SetSize(640, 480);
    credit->GetSplitter()->SetSashPosition(180);
    guitest::Pump(50);
    Close(credit);

    // The next opening in the run shows the same inputs in the edit form
    // (1500.00, not "1 500.00"), the same result and the same geometry.
    credit = Open<CCreditCalc>();
    EXPECT_EQ(credit->GetSumField()->GetValue(), "1500.00");
    EXPECT_EQ(credit->GetRateField()->GetValue(), "12.50");
    EXPECT_EQ(credit->GetTermField()->GetValue(), 12);
    EXPECT_EQ(credit->MakeHtml(), before);
    EXPECT_EQ(credit->GetSize(), wxSize(640, 480));
    EXPECT_EQ(credit->GetSplitter()->GetSashPosition(), 180);
    // Editing the kept text keeps it readable: one more digit is 15000.
    credit->GetSumField()->SetFocus();
    credit->GetSumField()->SetInsertionPoint(4);
    wxUIActionSimulator().Char('0');
    guitest::Pump(100);
    EXPECT_DOUBLE_EQ(CCreditCalc::GetKeptInputs().Sum, 15000);
    Close(credit);
}

TEST_F(CalcDialogTest, DepositChoicesRecompute)
{
    auto* deposit = Open<CDepositCalc>();
    Type(deposit->GetSumField(), "100");
    Type(deposit->GetRateField(), "12");
    deposit->GetTermField()->SetValue(12);
    wxSpinEvent spin(wxEVT_SPINCTRL, deposit->GetTermField()->GetId());
    deposit->GetTermField()->GetEventHandler()->ProcessEvent(spin);
    EXPECT_NE(deposit->MakeHtml().Find("112.00"), wxNOT_FOUND);

    deposit->GetCapitalizeBox()->SetFocus();
    guitest::Pump(30);
    wxUIActionSimulator().Char(' ');
    guitest::Pump(100);
    EXPECT_TRUE(CDepositCalc::GetKeptInputs().Capitalize);
    EXPECT_NE(deposit->MakeHtml().Find("112.68"), wxNOT_FOUND);

    // A rate that reads but would make the capitalised balance overflow
    // (so the page would print "inf") is refused like a bad text.
    deposit->GetTermField()->SetValue(1200);
    wxSpinEvent longer(wxEVT_SPINCTRL, deposit->GetTermField()->GetId());
    deposit->GetTermField()->GetEventHandler()->ProcessEvent(longer);
    deposit->GetRateField()->SetValue("1e15");
    guitest::Pump(50);
    EXPECT_TRUE(IsGrey(deposit->GetRateField()));
    EXPECT_DOUBLE_EQ(CDepositCalc::GetKeptInputs().Rate, 12);
    EXPECT_EQ(deposit->MakeHtml().Find("inf"), wxNOT_FOUND);
    deposit->GetTermField()->SetValue(12);
    deposit->GetTermField()->GetEventHandler()->ProcessEvent(spin);

    deposit->GetModeChoice()->SetSelection(1);
    wxCommandEvent choice(wxEVT_CHOICE, deposit->GetModeChoice()->GetId());
    choice.SetInt(1);
    deposit->GetModeChoice()->GetEventHandler()->ProcessEvent(choice);
    EXPECT_EQ(CDepositCalc::GetKeptInputs().Mode, 1);
    Close(deposit);
}

TEST_F(CalcDialogTest, AnInputThatOverflowsThePageIsRefusedWhicheverItIs)
{
    // 1000 at 1000000 % a year: with capitalisation the balance grows about
    // 800-fold a month, past any number after some hundred months.
    auto* deposit = Open<CDepositCalc>();
    Type(deposit->GetSumField(), "1000");
    Type(deposit->GetRateField(), "1000000");
    SetBox(deposit->GetCapitalizeBox(), true);
    ASSERT_EQ(CDepositCalc::GetKeptInputs().Term, 1);
    ASSERT_TRUE(CDepositCalc::GetKeptInputs().Capitalize);
    const wxString oneMonth = deposit->MakeHtml();
    ASSERT_FALSE(oneMonth.empty());

    // Each step: the input changed, whether it is refused, and the term,
    // capitalisation and mode the page is computed from afterwards.
    const struct
    {
        const char* What;
        std::function<void()> Change;
        wxWindow* Input;
        bool Refused;
        int Term;
        bool Capitalize;
        int Mode;
    } steps[] = {
        {"term 120", [&] { SetTerm(deposit->GetTermField(), 120); }, deposit->GetTermField(), true, 1, true, 0},
        {"term 2", [&] { SetTerm(deposit->GetTermField(), 2); }, deposit->GetTermField(), false, 2, true, 0},
        {"no capitalisation", [&] { SetBox(deposit->GetCapitalizeBox(), false); }, deposit->GetCapitalizeBox(), false,
         2, false, 0},
        {"term 120 without it", [&] { SetTerm(deposit->GetTermField(), 120); }, deposit->GetTermField(), false, 120,
         false, 0},
        {"capitalisation again", [&] { SetBox(deposit->GetCapitalizeBox(), true); }, deposit->GetCapitalizeBox(),
         true, 120, false, 0},
        {"interest at the end", [&] { guitest::Choose(deposit->GetModeChoice(), 1); }, deposit->GetModeChoice(), false, 120,
         true, 1},
        {"monthly interest", [&] { guitest::Choose(deposit->GetModeChoice(), 0); }, deposit->GetModeChoice(), true, 120, true,
         1},
        {"a rate of 1", [&] { Type(deposit->GetRateField(), "1"); }, deposit->GetRateField(), false, 120, true, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.What);
        step.Change();
        EXPECT_EQ(IsGrey(step.Input), step.Refused);
        const DepositInputs& kept = CDepositCalc::GetKeptInputs();
        EXPECT_EQ(kept.Term, step.Term);
        EXPECT_EQ(kept.Capitalize, step.Capitalize);
        EXPECT_EQ(kept.Mode, step.Mode);
        // The page always shows the kept inputs, never an empty or "inf" page.
        const wxString html = deposit->MakeHtml();
        EXPECT_FALSE(html.empty());
        EXPECT_EQ(html.Find("inf"), wxNOT_FOUND);
        EXPECT_EQ(html.Find("nan"), wxNOT_FOUND);
    }
    // Taken at last, every input is back to its normal colour.
    for (wxWindow* input : {static_cast<wxWindow*>(deposit->GetTermField()),
                            static_cast<wxWindow*>(deposit->GetCapitalizeBox()),
                            static_cast<wxWindow*>(deposit->GetModeChoice())})
        EXPECT_FALSE(IsGrey(input));
    Close(deposit);
}

TEST_F(CalcDialogTest, SaveWritesThePageAndPrintOpensThePreview)
{
    TempProgramDir dir;
    auto* credit = Open<CCreditCalc>();
    Type(credit->GetSumField(), "120");
    Type(credit->GetRateField(), "12");
    const wxString path = dir.Path() + "credit.html";
    wxCommandEvent save(wxEVT_BUTTON, wxID_SAVE);
    wxTEST_DIALOG(credit->ProcessWindowEvent(save), guitest::ExpectFile(path));
    wxString saved;
    ASSERT_TRUE(wxFFile(path, "rb").ReadAll(&saved, wxConvUTF8));
    EXPECT_EQ(saved, credit->MakeHtml());
    EXPECT_TRUE(saved.StartsWith("<!doctype html"));

    // Saving over the file asks first; No keeps it as it was.
    Type(credit->GetSumField(), "240");
    wxTEST_DIALOG(credit->ProcessWindowEvent(save), guitest::ExpectFile(path),
                  wxExpectModal<wxMessageDialog>(wxNO));
    wxString kept;
    ASSERT_TRUE(wxFFile(path, "rb").ReadAll(&kept, wxConvUTF8));
    EXPECT_EQ(kept, saved);
    wxTEST_DIALOG(credit->ProcessWindowEvent(save), guitest::ExpectFile(path),
                  wxExpectModal<wxMessageDialog>(wxYES));
    ASSERT_TRUE(wxFFile(path, "rb").ReadAll(&kept, wxConvUTF8));
    EXPECT_EQ(kept, credit->MakeHtml());

    // A save that fails after Yes (the system refuses the rename) says so
    // and leaves the file as it was.
    ASSERT_TRUE(FailStep::ShimLoaded());
    Type(credit->GetSumField(), "360");
    {
        FailStep fail("rename", "credit.html");
        wxTEST_DIALOG(credit->ProcessWindowEvent(save), guitest::ExpectFile(path),
                      wxExpectModal<wxMessageDialog>(wxYES), wxExpectModal<wxMessageDialog>(wxOK));
    }
    wxString after;
    ASSERT_TRUE(wxFFile(path, "rb").ReadAll(&after, wxConvUTF8));
    EXPECT_EQ(after, kept);

    wxCommandEvent print(wxEVT_BUTTON, wxID_PRINT);
    credit->ProcessWindowEvent(print);
    guitest::Pump(300);
    bool preview = false;
    for (wxWindow* window : wxTopLevelWindows)
        preview = preview || dynamic_cast<wxPreviewFrame*>(window) != nullptr;
    EXPECT_TRUE(preview);
    Close(credit);
}

// Both calculators with a result, for looking at them by eye.
// A calculator opens ready for typing its first amount (not with the focus
// on its save button), and Escape closes it as its close box does: typed on
// the keyboard, as a user types.
TEST_F(CalcDialogTest, OpensReadyForTypingAndEscapeClosesIt)
{
    const struct
    {
        const char* Name;
        std::function<wxDialog*()> Make;
    } calcs[] = {
        {"credit", [this] { return new CCreditCalc(m_frame, wxID_ANY); }},
        {"deposit", [this] { return new CDepositCalc(m_frame, wxID_ANY); }},
    };
    for (const auto& c : calcs) {
        SCOPED_TRACE(c.Name);
        wxDialog* calc = c.Make();
        wxTextCtrl* sum = nullptr;
        if (auto* credit = dynamic_cast<CCreditCalc*>(calc))
            sum = credit->GetSumField();
        if (auto* deposit = dynamic_cast<CDepositCalc*>(calc))
            sum = deposit->GetSumField();
        ASSERT_TRUE(sum);
        bool closed = false;
        wxString typed;
        guitest::WhileModal(calc, [&] {
            guitest::Pump(200);
            wxUIActionSimulator sim;
            sim.MouseMove(calc->GetScreenRect().GetPosition() + wxPoint(20, 20));
            guitest::Pump(100);
            sum->SetSelection(-1, -1);
            sim.Text("7");
            guitest::Pump(100);
            typed = sum->GetValue();
            sim.Char(WXK_ESCAPE);
            for (int i = 0; i < 50 && calc->IsModal(); ++i)
                guitest::Pump(20);
            closed = !calc->IsModal();
        });
        EXPECT_EQ(calc->ShowModal(), wxID_CANCEL);
        EXPECT_EQ(typed, "7") << "typing reaches the first amount";
        EXPECT_TRUE(closed) << "Escape closes the calculator";
        calc->Destroy();
        guitest::Pump(50);
    }
}

TEST_F(CalcDialogTest, Screenshots)
{
    if (!wxGetEnv("VARNICOTT_SCREENSHOTS", nullptr))
        GTEST_SKIP() << "VARNICOTT_SCREENSHOTS names no folder";
    auto* deposit = Open<CDepositCalc>();
    Type(deposit->GetSumField(), "1000");
    Type(deposit->GetRateField(), "6");
    Type(deposit->GetTopUpField(), "100");
    deposit->GetTermField()->SetValue(3);
    wxSpinEvent term(wxEVT_SPINCTRL, deposit->GetTermField()->GetId());
    deposit->GetTermField()->GetEventHandler()->ProcessEvent(term);
    deposit->SetSize(700, 420);
    guitest::Screenshot(deposit, "deposit");
    Close(deposit);
    auto* credit = Open<CCreditCalc>();
    Type(credit->GetSumField(), "1000");
    Type(credit->GetRateField(), "10");
    Type(credit->GetOpeningFeeField(), "50");
    Type(credit->GetServiceFeeField(), "5");
    credit->GetTermField()->SetValue(6);
    wxSpinEvent spin(wxEVT_SPINCTRL, credit->GetTermField()->GetId());
    credit->GetTermField()->GetEventHandler()->ProcessEvent(spin);
    credit->SetSize(900, 500);
    guitest::Screenshot(credit, "credit");
    Close(credit);
}
