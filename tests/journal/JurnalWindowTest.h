// The main window stand-in for the journal's window tests: a frame with a
// status bar over a database of the test's own, and the records of a small
// journal.
#pragma once

#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/statusbr.h>
#include <wx/testing.h>

#include "journal/COperDialog.h"
#include "journal/JurnalTestDb.h"
#include "support/GuiTestMain.h"

// The user at the operation editor, closing it with OK or Cancel as it stands.
class ExpectEditor : public wxExpectModalBase<COperDialog, ExpectEditor>
{
public:
    explicit ExpectEditor(int answer) : m_answer(answer) {}

protected:
    int OnInvoked(COperDialog*) const override { return m_answer; }

private:
    int m_answer;
};

// Answers every modal dialog shown while it lives and counts them, so that a
// test sees a command that opens its dialog twice (the expectations of
// wxTEST_DIALOG would let an unexpected second dialog run for real).
class CountingModalHook : public wxModalDialogHook
{
public:
    // The editor is answered with `editorAnswer` (wxID_NONE: it runs and is
    // cancelled once shown), a message box with `boxAnswer`.
    CountingModalHook(int editorAnswer, int boxAnswer) : m_editorAnswer(editorAnswer), m_boxAnswer(boxAnswer)
    {
        Register();
    }
    ~CountingModalHook() override { Unregister(); }

    int Editors = 0;
    int Boxes = 0;

protected:
    int Enter(wxDialog* dialog) override
    {
        if (dynamic_cast<COperDialog*>(dialog)) {
            ++Editors;
            if (m_editorAnswer != wxID_NONE)
                return m_editorAnswer;
            // The editor runs for real, with its own modal loop, and is
            // cancelled once it is on screen: a key passed on during that
            // loop comes back as it would to a user.
            dialog->CallAfter([dialog] {
                guitest::PumpUntil([dialog] { return dialog->IsShownOnScreen(); });
                guitest::Pump(100);
                if (dialog->IsModal())
                    dialog->EndModal(wxID_CANCEL);
            });
            return wxID_NONE;
        }
        ++Boxes;
        return m_boxAnswer;
    }
    void Exit(wxDialog*) override {}

private:
    int m_editorAnswer;
    int m_boxAnswer;
};

class JurnalWindowTest : public JurnalTestDb
{
protected:
    void SetUp() override
    {
        JurnalTestDb::SetUp();
        m_frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(1000, 700));
        m_frame->CreateStatusBar();
    }

    void TearDown() override
    {
        guitest::DestroyAllTopLevels();
        JurnalTestDb::TearDown();
    }

    wxString Status() const { return m_frame->GetStatusBar()->GetStatusText(0); }

    // Income 500.00, expense 250.50 and a transfer of 100.00, all in the base
    // currency, dated in March 2024 (the transfer first); the ids are kept.
    void SeedJournal()
    {
        m_cards = NewAccount("Карты", 0, 0, 0, true)->UID;
        m_cash = NewAccount("Наличные", 0, 0, 100000)->UID;
        m_card = NewAccount("Виза", m_cards, 0, 20000)->UID;
        m_food = NewBill("Еда", 0, BILL_EXPENSE)->UID;
        m_salary = NewBill("Зарплата", 0, BILL_INCOME)->UID;
        m_income = NewOperation(OPER_INCOME, Day(2024, 3, 10), m_salary, m_card, 50000, 50000, "аванс")->UID;
        m_expense = NewOperation(OPER_EXPENSE, Day(2024, 3, 12), m_cash, m_food, 25050, 25050, "хлеб и молоко")->UID;
        m_transfer = NewOperation(OPER_TRANSFER, Day(2024, 3, 1), m_cash, m_card, 10000, 10000)->UID;
    }

    wxFrame* m_frame = nullptr;
    int m_cards = 0, m_cash = 0, m_card = 0, m_food = 0, m_salary = 0;
    int m_income = 0, m_expense = 0, m_transfer = 0;
};
