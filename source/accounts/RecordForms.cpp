/*
 * Carries the editors' data between text fields and records. The way in is a ToForm function,
 * which turns a stored record into text; the way back is a Validate function, then a Store
 * function, which copies the form into a record and has the table written. The copying functions
 * convert text without checking it, so validation has to come first. Adding and updating differ: a
 * new record is filled in a local variable, an existing one is changed in place and restored if
 * the write fails.
 */
#include "accounts/RecordForms.h"

#include <cmath>

#include "common/MoneyText.h"
#include "common/Translate.h"

namespace {

// An exchange number is a count of units: it must be a finite number above
// zero, or the rate EXCHA / EXCHB would be infinite, NaN or negative.
bool IsExchangeText(const wxString& text)
{
    // Checked first, so that the conversion below sees just text that reads as an amount.
    if (!IsMoneyText(text))
        return false;
    const double value = TextToDouble(text);
    return std::isfinite(value) && value > 0;
}

} // namespace

TRecordField ValidateAccountForm(const TAccountForm& form)
{
    if (form.Name.empty())
        return FIELD_NAME;
    // A group may go without a currency; for an account NO_MONEY stops the form here.
    if (!form.IsGroup && form.Money == NO_MONEY)
        return FIELD_CURRENCY;
    if (!IsStoredMoneyText(form.Balance))
        return FIELD_AMOUNT1;
    return FIELD_NONE;
}

TRecordField ValidateBillForm(const TBillForm& form)
{
    if (form.Name.empty())
        return FIELD_NAME;
    if (!IsStoredMoneyText(form.WeOwe))
        return FIELD_AMOUNT1;
    if (!IsStoredMoneyText(form.OwedToUs))
        return FIELD_AMOUNT2;
    return FIELD_NONE;
}

TRecordField ValidateMoneyForm(const TMoneyForm& form)
{
    if (form.Name.empty())
        return FIELD_NAME;
    if (form.Code.empty())
        return FIELD_CODE;
    // The base currency skips both checks, as its numbers are not taken from the form either.
    if (!form.IsBase) {
        if (!IsExchangeText(form.ExchangeA))
            return FIELD_EXCHANGE1;
        if (!IsExchangeText(form.ExchangeB))
            return FIELD_EXCHANGE2;
    }
    // The field's own limit stops typing, not every way a text gets there.
    if (form.Format.length() > size_t(MONEY_FORMAT_MAX_LENGTH))
        return FIELD_FORMAT;
    return FIELD_NONE;
}

wxString GetAccountFieldMessage(TRecordField field)
{
    // Fields that this editor does not check, and FIELD_NONE, fall to the default and give an
    // empty message.
    switch (field) {
    case FIELD_NAME: return _("Название счёта не может быть пустым");
    case FIELD_CURRENCY: return _("Выберите валюту счёта");
    case FIELD_AMOUNT1: return _("Введите правильный остаток на начало");
    default: return wxString();
    }
}

wxString GetBillFieldMessage(TRecordField field)
{
    switch (field) {
    case FIELD_NAME: return _("Название статьи не может быть пустым");
    case FIELD_AMOUNT1:
    case FIELD_AMOUNT2: return _("Введите правильную сумму");
    default: return wxString();
    }
}

wxString GetMoneyFieldMessage(TRecordField field)
{
    switch (field) {
    case FIELD_NAME: return _("Введите название валюты");
    case FIELD_CODE: return _("Введите код валюты");
    case FIELD_EXCHANGE1:
    case FIELD_EXCHANGE2: return _("Введите правильный курс");
    case FIELD_FORMAT: return _("Формат вывода не может быть длиннее 32 символов");
    default: return wxString();
    }
}

int ComposeBillType(bool credit, bool income, bool expense)
{
    // The bits are independent: income and expense without credit give 2 | 4 = 6, no box at all
    // gives 0.
    return (credit ? BILL_CREDIT : 0) | (income ? BILL_INCOME : 0) | (expense ? BILL_EXPENSE : 0);
}

TAccountForm AccountToForm(const TAccount& account)
{
    TAccountForm form;
    form.Group = account.GROUP;
    form.Name = account.NAME;
    form.Color = account.COLOR;
    // A currency UID that no longer has a record becomes NO_MONEY, so ValidateAccountForm makes
    // the user choose another for an account instead of storing the dead UID again.
    form.Money = FindMoney(account.MONEY) ? account.MONEY : NO_MONEY;
    form.Balance = FormatMoneyForEdit(account.CREDIT);
    form.Enabled = account.ENABLE;
    // Accounts have UIDs above zero; zero and below are groups.
    form.IsGroup = account.UID <= 0;
    return form;
}

TBillForm BillToForm(const TBill& bill)
{
    TBillForm form;
    form.Group = bill.GROUP;
    form.Name = bill.NAME;
    form.Color = bill.COLOR;
    form.Credit = (bill.TYPE & BILL_CREDIT) != 0;
    form.Income = (bill.TYPE & BILL_INCOME) != 0;
    form.Expense = (bill.TYPE & BILL_EXPENSE) != 0;
    // The sides are easy to swap: WeOwe pairs with CREDIT and OwedToUs with DEBET, here and in
    // BillFormToRecord.
    form.WeOwe = FormatMoneyForEdit(bill.CREDIT);
    form.OwedToUs = FormatMoneyForEdit(bill.DEBET);
    form.Enabled = bill.ENABLE;
    form.IsGroup = bill.UID <= 0;
    return form;
}

TMoneyForm MoneyToForm(const TMoney& money)
{
    TMoneyForm form;
    form.Name = money.NAME;
    form.Code = money.CODE;
    form.ExchangeA = FormatExchangeForEdit(money.EXCHA);
    form.ExchangeB = FormatExchangeForEdit(money.EXCHB);
    form.Format = money.FORMATSTR;
    form.IsBase = money.UID == 0;
    return form;
}

void AccountFormToRecord(const TAccountForm& form, TAccount* account)
{
    account->GROUP = form.Group;
    account->NAME = form.Name;
    account->COLOR = form.Color;
    // NO_MONEY is INT_MIN, a marker and not a UID, so it must not reach the record.
    if (form.Money != NO_MONEY)
        account->MONEY = form.Money;
    account->CREDIT = TextToMoney(form.Balance);
    account->ENABLE = form.Enabled;
}

void BillFormToRecord(const TBillForm& form, TBill* bill)
{
    bill->GROUP = form.Group;
    // The mask is rebuilt whole from the three boxes, not merged with the old value.
    bill->TYPE = ComposeBillType(form.Credit, form.Income, form.Expense);
    bill->NAME = form.Name;
    bill->COLOR = form.Color;
    bill->DEBET = TextToMoney(form.OwedToUs);
    bill->CREDIT = TextToMoney(form.WeOwe);
    bill->ENABLE = form.Enabled;
}

void MoneyFormToRecord(const TMoneyForm& form, TMoney* money)
{
    money->NAME = form.Name;
    money->CODE = form.Code;
    // The base currency's numbers are not edited: they stay as stored.
    if (!form.IsBase) {
        money->EXCHA = TextToDouble(form.ExchangeA);
        money->EXCHB = TextToDouble(form.ExchangeB);
    }
    money->FORMATSTR = form.Format;
}

namespace {

// Writes the form over an existing record; on a failed write the record in
// memory gets its old values back, so that memory and file agree.
template <class Record, class Copy, class Update>
Record* UpdateFromForm(Record* existing, Copy copy, Update update)
{
    // A full copy taken before the form is written over the record; it is what a failed update
    // puts back.
    const Record before = *existing;
    copy(existing);
    if (update(existing))
        return existing;
    *existing = before;
    // The caller's pointer stays valid after a null result: the record is still there, with its
    // old values.
    return nullptr;
}

} // namespace

TAccount* StoreAccountForm(const TAccountForm& form, TAccount* existing)
{
    auto copy = [&form](TAccount* record) { AccountFormToRecord(form, record); };
    if (existing)
        return UpdateFromForm(existing, copy, UpdateAccount);
    TAccount filled;
    // AccountFormToRecord leaves MONEY alone for a form with NO_MONEY, as a group may have; the
    // record then holds 0, the base currency's UID.
    filled.MONEY = 0;
    copy(&filled);
    // The copy sets no UID, so whether this is a group has to be passed separately.
    return AddAccount(form.IsGroup, filled);
}

TBill* StoreBillForm(const TBillForm& form, TBill* existing)
{
    auto copy = [&form](TBill* record) { BillFormToRecord(form, record); };
    if (existing)
        return UpdateFromForm(existing, copy, UpdateBill);
    TBill filled;
    copy(&filled);
    return AddBill(form.IsGroup, filled);
}

TMoney* StoreMoneyForm(const TMoneyForm& form, TMoney* existing)
{
    auto copy = [&form](TMoney* record) { MoneyFormToRecord(form, record); };
    if (existing)
        return UpdateFromForm(existing, copy, UpdateMoney);
    TMoney filled;
    // MoneyFormToRecord skips both numbers when IsBase is set; these values keep the rate at 1 : 1
    // in that case.
    filled.EXCHA = 1;
    filled.EXCHB = 1;
    copy(&filled);
    return AddMoney(filled);
}

wxString FormatExchangeForEdit(double value)
{
    wxString text;
    // Tries longer texts until one reads back equal. 1234567 fails with 6 digits, which round it
    // to 1234570, and stops at 7; a third needs 16. At 17 digits a finite double is always told
    // apart from its neighbours, so the loop need not go further. If no text matches, the 17-digit
    // one is returned.
    for (int digits = 6; digits <= 17; ++digits) {
        text = wxString::Format("%.*g", digits, value);
        if (TextToDouble(text) == value)
            break;
    }
    return text;
}

wxString FormatMoneyRate(const TMoney* money)
{
    if (!money || money->UID == 0)
        return wxString();
    // %g keeps six significant digits, so a third shows as 0.333333 here while its edit field
    // shows it in full. Do not read this text back into a record.
    return wxString::Format("%g : %g", money->EXCHA, money->EXCHB);
}
