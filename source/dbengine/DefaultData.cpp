#include "dbengine/DefaultData.h"

#include "common/Translate.h"
#include "dbengine/Database.h"

namespace {

// Type masks of the default articles.
const int kExpense = BILL_EXPENSE;
const int kIncome = BILL_INCOME;
const int kDebtor = BILL_CREDIT | BILL_INCOME | BILL_EXPENSE;
// Marks a row that starts an article group.
const int kGroup = -1;

// One row of the default articles: a group, or an article of the group
// above it. The name is the Russian key of the translation catalogue.
struct DefaultBill
{
    int type;
    const char* name;
};

// The names are marked for the catalogue with wxTRANSLATE and translated when
// stored.
const char* const kAccounts[] = {wxTRANSLATE("Кошелёк"), wxTRANSLATE("Банковский счёт")};

// The article groups with their articles, in the order they are created.
const DefaultBill kBills[] = {
    {kGroup, wxTRANSLATE("Гигиена и здоровье")},
    {kExpense, wxTRANSLATE("Медицина")},
    {kExpense, wxTRANSLATE("Парикмахерская")},
    {kExpense, wxTRANSLATE("Предметы гигиены")},
    {kExpense, wxTRANSLATE("Средства гигиены")},
    {kGroup, wxTRANSLATE("Должники и кредиторы")},
    {kDebtor, wxTRANSLATE("Должник")},
    {kDebtor, wxTRANSLATE("Кредитор")},
    {kGroup, wxTRANSLATE("Коммунальные услуги")},
    {kExpense, wxTRANSLATE("Водоснабжение")},
    {kExpense, wxTRANSLATE("Газ")},
    {kExpense, wxTRANSLATE("Электричество")},
    {kExpense, wxTRANSLATE("Другое")},
    {kGroup, wxTRANSLATE("Одежда и обувь")},
    {kExpense, wxTRANSLATE("Белье")},
    {kExpense, wxTRANSLATE("Одежда")},
    {kExpense, wxTRANSLATE("Обувь")},
    {kGroup, wxTRANSLATE("Отдых и развлечения")},
    {kExpense, wxTRANSLATE("Книги, газеты и журналы")},
    {kExpense, wxTRANSLATE("Кино и театр")},
    {kExpense, wxTRANSLATE("Хобби")},
    {kGroup, wxTRANSLATE("Питание")},
    {kExpense, wxTRANSLATE("Алкогольные напитки")},
    {kExpense, wxTRANSLATE("Обеды на работе")},
    {kExpense, wxTRANSLATE("Овощи и фрукты")},
    {kExpense, wxTRANSLATE("Продукты")},
    {kGroup, wxTRANSLATE("Работа")},
    {kIncome, wxTRANSLATE("Зарплата")},
    {kGroup, wxTRANSLATE("Связь")},
    {kExpense, wxTRANSLATE("Телефон")},
    {kExpense, wxTRANSLATE("Интернет")},
    {kExpense, wxTRANSLATE("Мобильная связь")},
    {kGroup, wxTRANSLATE("Транспорт")},
    {kExpense, wxTRANSLATE("ГСМ")},
    {kExpense, wxTRANSLATE("Запчасти и ремонт")},
    {kExpense, wxTRANSLATE("Общественный транспорт")},
    {kExpense, wxTRANSLATE("Техосмотр и налоги")},
    {kGroup, wxTRANSLATE("Хозяйственные")},
    {kExpense, wxTRANSLATE("Бытовая техника")},
    {kExpense, wxTRANSLATE("Другое")},
    {kExpense, wxTRANSLATE("Инструменты")},
    {kExpense, wxTRANSLATE("Мебель")},
};

} // namespace

bool CreateDefaultData()
{
    if (!gAccountTable || !gBillTable)
        return true;
    InvalidateBalances();
    return FillDefaultData(*gAccountTable, *gBillTable);
}

bool FillDefaultData(CAccountTable& accounts, CBillTable& bills)
{
    for (const char* name : kAccounts)
        accounts.AddNamed(0, _(name), false);
    // UID of the group being filled; 0 after a group that could not be
    // added, whose articles are then left out.
    int groupUid = 0;
    for (const DefaultBill& row : kBills) {
        if (row.type == kGroup) {
            const TBill* group = bills.AddNamed(0, _(row.name), 0, true);
            groupUid = group ? group->UID : 0;
        } else if (groupUid != 0) {
            bills.AddNamed(groupUid, _(row.name), row.type, false);
        }
    }
    return true;
}
