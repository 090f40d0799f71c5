#include "budget/DebtList.h"

#include <algorithm>

#include "common/MoneyText.h"
#include "common/Stretches.h"
#include "common/Translate.h"
#include "dbengine/Database.h"
#include "journal/JurnalRows.h"

TDebtClients CollectDebtClients()
{
    CalcDebts();
    TDebtClients clients;
    const int count = GetBillCount();
    for (int i = 0; i < count; ++i) {
        const TBill* bill = GetBill(i);
        // Groups and the root only hold opening values of their own, which
        // are no one's debt.
        if (!bill || bill->UID <= 0)
            continue;
        if (bill->DebetBalance <= 0 && bill->CreditBalance <= 0)
            continue;
        TDebtClient client;
        client.Uid = bill->UID;
        client.Name = bill->NAME;
        client.Debet = bill->DebetBalance;
        client.Credit = bill->CreditBalance;
        clients.TotalDebet = SaturatedAdd(clients.TotalDebet, client.Debet);
        clients.TotalCredit = SaturatedAdd(clients.TotalCredit, client.Credit);
        clients.Rows.push_back(client);
    }
    // The same order as the article comparison of the lists: by name, code
    // unit by code unit.
    std::stable_sort(clients.Rows.begin(), clients.Rows.end(),
                     [](const TDebtClient& a, const TDebtClient& b) { return a.Name.compare(b.Name) < 0; });
    return clients;
}

namespace {

// The name of a credit kind; empty for any other kind.
wxString CreditKindText(int type)
{
    switch (type) {
    case OPER_CREDIT_GIVE: return _("Выдача кредита");
    case OPER_CREDIT_REPAY: return _("Погашение кредита");
    case OPER_CREDIT_GET: return _("Получение кредита");
    case OPER_CREDIT_RETURN: return _("Возврат кредита");
    default: return wxString();
    }
}

// Whether the operation is a credit operation whose article side is the client.
bool IsClientCredit(const TOperation& op, int clientUid)
{
    switch (op.TYPE) {
    case OPER_CREDIT_GIVE:
    case OPER_CREDIT_REPAY:
        return op.DEST == clientUid;
    case OPER_CREDIT_GET:
    case OPER_CREDIT_RETURN:
        return op.SOURCE == clientUid;
    default:
        return false;
    }
}

} // namespace

std::vector<TDebtOperation> CollectDebtOperations(int clientUid)
{
    // Each stretch of the journal on a thread of its own; the stretches'
    // finds one after the other are in UID order, as one walk finds them.
    const size_t count = size_t(GetOperationCount());
    const int stretches = GetJurnalFilterStretches();
    std::vector<std::vector<const TOperation*>> parts(static_cast<size_t>(stretches));
    OnStretches(stretches, count, [&](int stretch, size_t first, size_t last) {
        for (size_t i = first; i < last; ++i) {
            const TOperation* op = GetOperation(int(i));
            if (op && IsClientCredit(*op, clientUid))
                parts[size_t(stretch)].push_back(op);
        }
    });
    std::vector<const TOperation*> found;
    for (const std::vector<const TOperation*>& part : parts)
        found.insert(found.end(), part.begin(), part.end());
    // Operations without a date come first, as the list's date comparison has it.
    std::stable_sort(found.begin(), found.end(), [](const TOperation* a, const TOperation* b) {
        if (!a->DATE.IsValid() || !b->DATE.IsValid())
            return !a->DATE.IsValid() && b->DATE.IsValid();
        return a->DATE.GetValue() < b->DATE.GetValue();
    });

    std::vector<TDebtOperation> rows;
    rows.reserve(found.size());
    for (const TOperation* op : found) {
        TDebtOperation row;
        row.Uid = op->UID;
        row.Profit = op->TYPE > 0;
        rows.push_back(row);
    }
    return rows;
}

wxString GetDebtOperationCell(const TDebtOperation& row, int index, int column)
{
    if (column == DEBT_COLUMN_NUM)
        return wxString::Format("%i", index + 1);
    const TOperation* op = FindOperation(row.Uid);
    if (!op)
        return wxString();
    switch (column) {
    case DEBT_COLUMN_DATE: return JurnalDateText(op->DATE);
    case DEBT_COLUMN_OPER: return CreditKindText(op->TYPE);
    case DEBT_COLUMN_VALUE: return JurnalValueText(*op);
    case DEBT_COLUMN_REMARK: return op->COMMENTS;
    default: return wxString();
    }
}

wxString FormatDebtStatus(const TDebtClients& clients)
{
    return wxString::Format(_("Всего клиентов: %i    нам должны: %s    мы должны: %s "), int(clients.Rows.size()),
                            FormatMoney(clients.TotalDebet, wxString()),
                            FormatMoney(clients.TotalCredit, wxString()));
}

TDebtAddCall GetDebtAddCall(TDebtAddCommand command, bool haveClients, int selectedClient)
{
    TDebtAddCall call;
    if (!haveClients) {
        call.Open = true;
        call.Type = OPER_CREDIT_GIVE;
        return call;
    }
    if (selectedClient == 0)
        return call;
    call.Open = true;
    switch (command) {
    case DEBT_ADD_BUTTON:
    case DEBT_ADD_RETURN:
        call.Type = OPER_CREDIT_RETURN;
        call.Source = selectedClient;
        break;
    case DEBT_ADD_GIVE:
        call.Type = OPER_CREDIT_GIVE;
        call.Dest = selectedClient;
        break;
    case DEBT_ADD_GET:
        call.Type = OPER_CREDIT_GET;
        call.Source = selectedClient;
        break;
    case DEBT_ADD_REPAY:
        call.Type = OPER_CREDIT_REPAY;
        call.Dest = selectedClient;
        break;
    }
    return call;
}
