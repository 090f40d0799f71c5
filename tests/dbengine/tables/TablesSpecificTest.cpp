// Each table's own rules: ids of new records, default rows, names of new
// records, and the migrations of older schemas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>


#include "common/Languages.h"
#include "common/MD5.h"
#include "common/Translate.h"
#include "dbengine/TableFiles.h"
#include "dbengine/tables/AccountTable.h"
#include "dbengine/tables/BillTable.h"
#include "dbengine/tables/EventTable.h"
#include "dbengine/tables/FamilyTable.h"
#include "dbengine/tables/MoneyTable.h"
#include "dbengine/tables/OperationTable.h"
#include "dbengine/tables/TieredVector.h"
#include "TablesTestSupport.h"

namespace {

// Gives each test a program directory of its own, so a fixture file written by one test cannot
// reach another.
class TableTest : public ::testing::Test
{
protected:
    TempProgramDir m_Dir;
};

// The stored integer (or flag) of field `field` in every record of a table
// file.
std::vector<int32_t> StoredIntegers(const wxString& file, const wxString& field)
{
    // The values are read through the engine and not through a record table, so a test sees what
    // is on disk and in which order. A file that cannot be opened gives an empty list.
    std::vector<int32_t> values;
    TDSTable table;
    if (!table.OpenFile(TablePath(file)))
        return values;
    const int16_t index = table.FieldIndex(field);
    // Flags have their own reader, and come back as 1 or 0 in the same list type as integers.
    const bool flag = table.GetFieldType(index) == dsBoolean;
    // The record count guards against an empty file, where there is no record to read even if
    // First succeeds.
    for (bool more = table.First() && table.GetRecordCount() > 0; more; more = table.Next())
        values.push_back(flag ? table.GetBoolean(index) : table.GetInteger(index));
    table.Close();
    return values;
}

// --- Accounts and articles ---

TEST_F(TableTest, AccountIdsCountDownForGroupsAndUpForAccounts)
{
    CAccountTable table;
    ASSERT_TRUE(table.Load());
    ASSERT_EQ(table.GetCount(), 1);
    const TAccount* root = table.Item(0);
    EXPECT_EQ(root->UID, 0);
    EXPECT_EQ(root->NAME, _("Все счета"));
    EXPECT_EQ(root->COLOR, (TColor{255, 255, 255}));
    EXPECT_TRUE(root->ENABLE);

    // The root has id 0. A new group takes one less than the smallest id and a new account one
    // more than the largest, so the sign tells them apart.
    EXPECT_EQ(table.Add(true)->UID, -1);
    EXPECT_EQ(table.Add(true)->UID, -2);
    TAccount* first = table.Add(false);
    EXPECT_EQ(first->UID, 1);
    EXPECT_EQ(first->NAME, _("Новый счет"));
    EXPECT_EQ(first->GROUP, 0);
    EXPECT_TRUE(first->ENABLE);
    // Only the bounds of the colour are fixed. They are those of a number up to 32767 spread over
    // three bytes: 0x7FFF has 127 in its second byte and 0 in its third.
    EXPECT_EQ(first->COLOR.Blue, 0);
    EXPECT_LT(first->COLOR.Green, 128);
    EXPECT_EQ(table.Add(false)->UID, 2);
    // The ids are now -2, -1, 0, 1 and 2, so the root has moved from position 0 to position 2.
    EXPECT_EQ(table.Item(0)->UID, -2);  // groups first in id order

    // The largest account and the smallest group are given out again once
    // they are deleted.
    ASSERT_TRUE(table.DeleteById(2));
    ASSERT_TRUE(table.DeleteById(-2));
    EXPECT_EQ(table.Add(false)->UID, 2);
    EXPECT_EQ(table.Add(true)->UID, -2);

    // AddNamed stores the name and parent itself: the reload below finds them although Update is
    // not called.
    TAccount* named = table.AddNamed(-1, U8("Кошелёк"), false);
    ASSERT_NE(named, nullptr);
    CAccountTable reloaded;
    ASSERT_TRUE(reloaded.Load());
    EXPECT_EQ(reloaded.Find(named->UID)->NAME, U8("Кошелёк"));
    EXPECT_EQ(reloaded.Find(named->UID)->GROUP, -1);
}

TEST_F(TableTest, ArticlesNumberIndependentlyAndStartWithoutUse)
{
    CAccountTable accounts;
    ASSERT_TRUE(accounts.Load());
    // These additions must not influence the articles, whose ids begin at 1 and -1 all the same
    // because each table counts for itself.
    accounts.Add(false);
    accounts.Add(true);

    CBillTable table;
    ASSERT_TRUE(table.Load());
    EXPECT_EQ(table.Find(0)->NAME, _("Все статьи"));
    EXPECT_EQ(table.Add(true)->UID, -1);
    TBill* article = table.Add(false);
    EXPECT_EQ(article->UID, 1);
    // A new article has neither the income nor the expense bit until it is used.
    EXPECT_EQ(article->TYPE, 0);
    EXPECT_EQ(article->NAME, _("Новая статья"));
    TBill* named = table.AddNamed(-1, "Food", BILL_EXPENSE, false);
    CBillTable reloaded;
    ASSERT_TRUE(reloaded.Load());
    EXPECT_EQ(reloaded.Find(named->UID)->TYPE, BILL_EXPENSE);
    EXPECT_EQ(reloaded.Find(named->UID)->NAME, "Food");
}

TEST_F(TableTest, GroupSelectionPutsGroupsFirstThenNames)
{
    CAccountTable table;
    ASSERT_TRUE(table.Load());
    // The helper returns the id, which can serve as the parent of later records.
    const auto add = [&](bool group, const char* name, int parent) {
        return table.AddNamed(parent, U8(name), group)->UID;
    };
    // The records are added out of name order, so the expected order can only come from sorting.
    const int32_t zGroup = add(true, "Я", 0);
    add(true, "Б", 0);
    add(false, "А", 0);
    add(false, "В", 0);
    add(false, "inner", zGroup);
    add(false, "Б", 0);

    // Selects the direct members of the root. The root is not listed itself, and neither is
    // "inner", which lies one level deeper.
    table.SelectGroup(0);
    wxString order;
    // A slash marks the groups. Group "Б" comes before account "А", so being a group counts before
    // the name does.
    for (int i = 0; i < table.GetGroupCount(); ++i)
        order += table.GroupItem(i)->NAME + (table.GroupItem(i)->UID < 0 ? "/ " : " ");
    EXPECT_EQ(order, U8("Б/ Я/ А Б В "));
    EXPECT_EQ(table.GroupItem(table.GetGroupCount()), nullptr);
    // Position 2 holds account "А". Group "Я" still sorts ahead of it, which the name alone would
    // not give.
    EXPECT_LT(CompareAccountGroupItems(table.Find(zGroup), table.GroupItem(2)), 0);

    // A new selection replaces the previous one, so only the member of this group is left.
    table.SelectGroup(zGroup);
    ASSERT_EQ(table.GetGroupCount(), 1);
    EXPECT_EQ(table.GroupItem(0)->NAME, "inner");

    // A deleted member leaves the selection with it.
    ASSERT_TRUE(table.Delete(table.GroupItem(0)));
    EXPECT_EQ(table.GetGroupCount(), 0);
}

TEST_F(TableTest, RootNameFollowsTheLanguageWithoutAWrite)
{
    // Only NAME is filled in. The id stays 0, which makes this record the root.
    ASSERT_TRUE(WriteFixture("account.table",
                             {{"UID", dsInteger, 64}, {"GROUP", dsInteger, 64},
                              {"NAME", dsString, 48}, {"MONEY", dsInteger, 64},
                              {"CREDIT", dsMoney, 64}, {"COLOR", dsInteger, 64},
                              {"ENABLE", dsBoolean, 64}},
                             1, [](TDSTable& t, int) { t.SetString(2, "All accounts"); }));
    CAccountTable table;
    ASSERT_TRUE(table.Load());
    EXPECT_EQ(table.Find(0)->NAME, _("Все счета"));
    TDSTable file;
    ASSERT_TRUE(file.OpenFile(TablePath("account.table")));
    // The translated name exists in memory only, and the file keeps the text it had. Loading in
    // another language therefore does not rewrite it.
    EXPECT_EQ(file.GetAsString(2), "All accounts");
}

// Older account and article files lack COLOR and ENABLE (and accounts carry
// OWNER): the colours become UID x a value of the colour sequence, the
// records are enabled, OWNER goes.
TEST_F(TableTest, OlderAccountAndArticleFilesGainColourAndEnable)
{
    // The ids cover the root, an ordinary account, a negative group id, and one large enough to
    // overflow: 70000 x 32767 is 2293690000, beyond the range of a signed 32-bit number.
    const int32_t ids[] = {0, 3, -2, 70000};
    ASSERT_TRUE(WriteFixture("account.table",
                             {{"UID", dsInteger, 64}, {"GROUP", dsInteger, 64},
                              {"NAME", dsString, 48}, {"OWNER", dsInteger, 64},
                              {"MONEY", dsInteger, 64}, {"CREDIT", dsMoney, 64}},
                             4, [&](TDSTable& t, int i) {
                                 t.SetInteger(0, ids[i]);
                                 t.SetString(2, wxString::Format("a%d", i));
                                 t.SetMoney(5, 100 * i);
                             }));
    ASSERT_TRUE(WriteFixture("bill.table",
                             {{"UID", dsInteger, 64}, {"TYPE", dsInteger, 64},
                              {"GROUP", dsInteger, 64}, {"NAME", dsString, 48},
                              {"CREDIT", dsMoney, 64}, {"DEBET", dsMoney, 64}},
                             4, [&](TDSTable& t, int i) { t.SetInteger(0, ids[i]); }));
    CAccountTable accounts;
    ASSERT_TRUE(accounts.Load());
    CBillTable bills;
    ASSERT_TRUE(bills.Load());
    EXPECT_EQ(FieldNames("account.table"), "UID GROUP NAME MONEY CREDIT COLOR ENABLE");
    EXPECT_EQ(FieldNames("bill.table"), "UID TYPE GROUP NAME CREDIT DEBET COLOR ENABLE");
    EXPECT_EQ(accounts.GetCount(), 4);  // the root was there already
    EXPECT_EQ(accounts.Find(70000)->CREDIT, 300);

    for (const wxString file : {"account.table", "bill.table"}) {
        // The colours come in file order, which is the order of ids[], so the two can be compared
        // by index. In memory the records are sorted by id.
        const std::vector<int32_t> colours = StoredIntegers(file, "COLOR");
        ASSERT_EQ(colours.size(), 4u);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(wxString::Format("%s record %d", file, i).ToStdString());
            // UID x r in 32 bits, with r from 0 to 32767.
            bool found = false;
            // The factor is not known to the test, so every possible one is tried. The
            // multiplication is unsigned because signed overflow is undefined; 70000 x 32767 turns
            // into -2001277296 when cast back.
            for (uint32_t r = 0; r < 32768 && !found; ++r)
                found = static_cast<int32_t>(static_cast<uint32_t>(ids[i]) * r) == colours[i];
            EXPECT_TRUE(found) << colours[i];
        }
        EXPECT_EQ(colours[0], 0);  // the root is black
        for (int32_t enabled : StoredIntegers(file, "ENABLE"))
            EXPECT_EQ(enabled, 1);
    }
    // The flag must be set in the loaded records as well as in the file.
    for (int i = 0; i < accounts.GetCount(); ++i)
        EXPECT_TRUE(accounts.Item(i)->ENABLE);
}

TEST_F(TableTest, MissingRootIsAppendedToAFileWithRecords)
{
    // The two records have the ids 9 and -4, so the file holds articles but no root.
    ASSERT_TRUE(WriteFixture("bill.table", {{"UID", dsInteger, 64}, {"NAME", dsString, 48}}, 2,
                             [](TDSTable& t, int i) { t.SetInteger(0, i ? -4 : 9); }));
    CBillTable table;
    ASSERT_TRUE(table.Load());
    ASSERT_EQ(table.GetCount(), 3);
    // The root is appended at the end of the file, yet in memory it stands between -4 and 9.
    EXPECT_EQ(table.Item(1)->UID, 0);
    // A root created by the load is white, unlike one that was already in an older file and gets
    // the colour 0 from the migration.
    EXPECT_EQ(table.Item(1)->COLOR, (TColor{255, 255, 255}));
    EXPECT_EQ(RecordCount("bill.table"), 3);
}

// --- Currencies ---

TEST_F(TableTest, NewDatabaseHoldsTheBaseCurrency)
{
    CMoneyTable table;
    ASSERT_TRUE(table.Load());
    ASSERT_EQ(table.GetCount(), 1);
    wxString name, code;
    // The expected name and code come from the same function that supplies the defaults, so the
    // test holds for any language.
    GetDefaultMoney(name, code);
    const TMoney* base = table.Find(0);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->NAME, name);
    EXPECT_EQ(base->CODE, code);
    EXPECT_EQ(base->Rate, 1.0);
    EXPECT_EQ(base->FORMATSTR, "#.##");
}

TEST_F(TableTest, NewCurrenciesGetFreeNamesAndThePointPattern)
{
    CMoneyTable table;
    ASSERT_TRUE(table.Load());
    const wxString base = _("Новая валюта");
    TMoney* first = table.Add();
    // The base currency already has id 0.
    EXPECT_EQ(first->UID, 1);
    EXPECT_EQ(first->NAME, base);
    EXPECT_EQ(first->FORMATSTR, "#.##");
    EXPECT_EQ(first->Rate, 1.0);
    EXPECT_TRUE(first->CODE.empty());
    // The plain name is taken, so a number is added, starting at 1 and rising until the name is
    // free.
    EXPECT_EQ(table.Add()->NAME, base + " 1");
    EXPECT_EQ(table.Add()->NAME, base + " 2");
    first->NAME = "Euro";
    ASSERT_TRUE(table.Update(first));
    // Renaming the first currency has freed the plain name, and it is given out again before any
    // higher number.
    EXPECT_EQ(table.Add()->NAME, base);
}

TEST_F(TableTest, OlderCurrencyFileGetsRatePairAndPattern)
{
    ASSERT_TRUE(WriteFixture("money.table",
                             {{"UID", dsInteger, 64}, {"NAME", dsString, 32},
                              {"CODE", dsString, 3}, {"EXCHANGE", dsDouble, 64},
                              {"FORMAT", dsInteger, 64}},
                             2, [](TDSTable& t, int i) {
                                 t.SetInteger(0, i);
                                 t.SetDouble(3, i ? 2.5 : 1.0);
                                 // The old numeric format is dropped without being converted: both
                                 // records end up with the point pattern, whatever number they
                                 // held.
                                 t.SetInteger(4, 77);
                             }));
    CMoneyTable table;
    ASSERT_TRUE(table.Load());
    EXPECT_EQ(FieldNames("money.table"), "UID NAME CODE EXCHA EXCHB FORMATSTR");
    const TMoney* other = table.Find(1);
    ASSERT_NE(other, nullptr);
    // The single old rate becomes the first half of the pair and the second half is 1, so the
    // resulting Rate stays at 2.5.
    EXPECT_EQ(other->EXCHA, 2.5);
    EXPECT_EQ(other->EXCHB, 1.0);
    EXPECT_EQ(other->Rate, 2.5);
    EXPECT_EQ(other->FORMATSTR, "#.##");
    EXPECT_EQ(table.Find(0)->FORMATSTR, "#.##");
}

// --- Operations ---

TEST_F(TableTest, OperationsStartAtZeroOnToday)
{
    COperationTable table;
    ASSERT_TRUE(table.Load());
    // A new journal has no default row, so neither position 0 nor id 0 exists yet.
    EXPECT_EQ(table.Item(0), nullptr);
    EXPECT_EQ(table.Find(0), nullptr);
    TOperation* first = table.Add();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->UID, 0);
    EXPECT_EQ(first->DATE, wxDateTime::Today());
    EXPECT_EQ(first->TYPE, OPER_TRANSFER);
    // Visible has no field in the file and lives in memory only.
    EXPECT_FALSE(first->Visible);
    EXPECT_EQ(table.Add()->UID, 1);
    COperationTable reloaded;
    ASSERT_TRUE(reloaded.Load());
    // Add writes the date along with the new record, so it survives although Update was not
    // called.
    EXPECT_EQ(reloaded.Find(0)->DATE, wxDateTime::Today());
}

TEST_F(TableTest, OlderOperationCommentsMoveIntoCommentsWithANoteTextWinning)
{
    ASSERT_TRUE(WriteFixture("operation.table",
                             {{"UID", dsInteger, 64}, {"TYPE", dsInteger, 64},
                              {"OWNER", dsInteger, 64}, {"REMARK", dsString, 100},
                              {"NOTE", dsString, 200}, {"DATE", dsDateTime, 64}},
                             3, [](TDSTable& t, int i) {
                                 // The ids run 10, 9, 8, so the middle record, the one without a
                                 // NOTE, is UID 9.
                                 t.SetInteger(0, 10 - i);
                                 // An unusual type must pass through the migration unchanged,
                                 // which is checked at the end.
                                 t.SetInteger(1, -1);
                                 t.SetString(3, wxString::Format("remark %d", i));
                                 if (i != 1)
                                     t.SetString(4, wxString::Format(U8("заметка %d"), i));
                             }));
    COperationTable table;
    ASSERT_TRUE(table.Load());
    // OWNER, REMARK and NOTE are gone, and the record is laid out in the table's own field order.
    EXPECT_EQ(FieldNames("operation.table"),
              "UID TYPE DATE SOURCE DEST SRCSUM DSTSUM COMMENTS EVENT");
    ASSERT_EQ(table.GetCount(), 3);
    EXPECT_EQ(table.Find(10)->COMMENTS, U8("заметка 0"));
    EXPECT_EQ(table.Find(9)->COMMENTS, "remark 1");  // an empty NOTE keeps the REMARK
    EXPECT_EQ(table.Find(8)->COMMENTS, U8("заметка 2"));
    EXPECT_EQ(table.Find(8)->EVENT, 0);
    EXPECT_EQ(table.Find(8)->TYPE, -1);
}

// A journal of an older file version (money as doubles of units) and an
// older schema is brought to the current version and schema on disk before
// it is read.
TEST_F(TableTest, OlderVersionJournalIsUpgradedThenMigrated)
{
    using namespace tabletest;
    // The header is built by hand: eight bytes of signature, the version letter and a zero byte.
    // With the two counts below it comes to 18 bytes.
    Bytes file = {'D', 'S', 'T', 'A', 'B', 'L', 'E', 0, 'c', 0};
    Put32(file, 3);  // fields
    Put32(file, 2);  // records
    // A descriptor has 2 + 2 + 4 + 4 + 24 = 36 bytes: the type, a zero, the size, the offset
    // within the record and the name.
    const auto descriptor = [&](int type, int size, int offset, const char* name) {
        Put16(file, type);
        Put16(file, 0);
        Put32(file, size);
        Put32(file, offset);
        PutText(file, name, 24);
    };
    // The offsets have to follow from the sizes before them: 0, then 4, then 4 + 8 = 12. A record
    // is 52 bytes long, as written below.
    descriptor(dsInteger, 4, 0, "UID");
    descriptor(dsMoney, 8, 4, "SRCSUM");
    descriptor(dsString, 40, 12, "REMARK");
    Put32(file, 5);
    PutDouble(file, 12.34);
    PutText(file, "first", 40);
    Put32(file, 6);
    PutDouble(file, -2.675);
    PutText(file, "second", 40);
    WriteFile(TablePath("operation.table").ToStdString(), file);

    COperationTable table;
    ASSERT_TRUE(table.Load());
    // Fields that were there keep their places and the missing ones follow in table order, so
    // SRCSUM stays second. REMARK has moved into COMMENTS.
    EXPECT_EQ(FieldNames("operation.table"),
              "UID SRCSUM TYPE DATE SOURCE DEST DSTSUM COMMENTS EVENT");
    ASSERT_EQ(table.GetCount(), 2);
    // The old amount counts units and the new one hundredths, so 12.34 becomes 1234.
    EXPECT_EQ(table.Find(5)->SRCSUM, 1234);
    // -2.675 becomes -267 and not -268: the third decimal does not push the amount away from zero.
    EXPECT_EQ(table.Find(6)->SRCSUM, -267);
    EXPECT_EQ(table.Find(6)->COMMENTS, "second");
    // Byte 8 is the version letter, so the upgrade has been written to disk and not only applied
    // in memory.
    EXPECT_EQ(ReadFile(TablePath("operation.table").ToStdString())[8], 'd');
}

// A journal of several blocks of the position array, written with its ids
// out of order and one id twice (as a damaged file may hold them): the load
// sorts it with the twins in file order, and deletions at block edges and
// additions keep every position in id order, in memory and after a reload.
TEST_F(TableTest, LargeJournalStaysInIdOrderThroughDeletesAndAdds)
{
    // Three full blocks and five more records, so that the position array needs a fourth block.
    const int count = int(3 * TTieredVector<TOperation*>::kChunk + 5);
    // This works out as kChunk + 1, so the twins lie just inside the second block.
    const int twin = count / 3;
    {
        // Loading an absent file creates it with the current fields; the records are then written
        // through the engine, which does not enforce unique ids as the table's own Add would.
        COperationTable schema;
        ASSERT_TRUE(schema.Load());
        TDSTable file;
        ASSERT_TRUE(file.OpenFile(TablePath("operation.table")));
        const int16_t uid = file.FieldIndex("UID");
        const int16_t comments = file.FieldIndex("COMMENTS");
        // The loop runs to count inclusive, so there are count + 1 records, the last being the
        // second twin. The product is taken in 64 bits because it would overflow 32 from i =
        // 271182 on.
        for (int i = 0; i <= count; ++i) {
            ASSERT_TRUE(file.Append());
            // A permutation of 0 .. count-1 (7919 is prime and no divisor
            // of count), then `twin` again.
            file.SetInteger(uid, i < count ? int32_t(int64_t(i) * 7919 % count) : twin);
            // The comment records the position in the file, the only thing that tells the twins
            // apart.
            file.SetString(comments, wxString::Format("file record %d", i));
            ASSERT_TRUE(file.Post());
        }
        ASSERT_TRUE(file.Close());
    }
    // Up to the first twin each position equals its id; behind the second one every id is one less
    // than its position.
    std::vector<int32_t> expected;
    for (int id = 0; id < count; ++id) {
        expected.push_back(id);
        if (id == twin)
            expected.push_back(id);
    }
    const auto sameIds = [&](const COperationTable& table) {
        // The size is compared first, since Item returns null past the end and the loop
        // dereferences it.
        if (table.GetCount() != int(expected.size()))
            return ::testing::AssertionFailure() << table.GetCount() << " records";
        for (size_t k = 0; k < expected.size(); ++k)
            if (table.Item(unsigned(k))->UID != expected[k])
                return ::testing::AssertionFailure() << "position " << k << " holds "
                                                     << table.Item(unsigned(k))->UID;
        return ::testing::AssertionSuccess();
    };

    COperationTable table;
    ASSERT_TRUE(table.Load());
    ASSERT_TRUE(sameIds(table));
    // IndexOf must give the first of the two equal ids, which is at the position equal to its id.
    const int first = table.IndexOf(twin);
    ASSERT_EQ(first, twin);
    int twinInFile = 0;  // the file record that holds `twin` the first time
    // Searches for the i that the permutation maps to the twin. It ends because every id below
    // count is reached exactly once.
    while (int64_t(twinInFile) * 7919 % count != twin)
        ++twinInFile;
    EXPECT_EQ(table.Item(first)->COMMENTS, wxString::Format("file record %d", twinInFile));
    EXPECT_EQ(table.Item(first + 1)->COMMENTS, wxString::Format("file record %d", count));

    const int chunk = int(TTieredVector<TOperation*>::kChunk);
    // Takes the last position of the first block, the start of the next, one near the end of the
    // second, then the first, the last and a middle one. The second deletion removes the first
    // twin, which has moved down from kChunk + 1 to kChunk.
    for (int at : {chunk - 1, chunk, 2 * chunk - 2, 0, -1, chunk / 2}) {
        // The last position is worked out here and not in the list, because the earlier deletions
        // have shortened the table.
        if (at < 0)
            at = int(expected.size()) - 1;  // the last
        ASSERT_TRUE(table.DeleteAt(unsigned(at))) << at;
        expected.erase(expected.begin() + at);
        ASSERT_TRUE(sameIds(table)) << "after deleting position " << at;
    }
    ASSERT_TRUE(table.DeleteById(3 * chunk));
    expected.erase(std::find(expected.begin(), expected.end(), 3 * chunk));
    // The record with id count - 1 was deleted as the last position, so the additions start there
    // again. Each id is the largest so far and belongs at the end.
    for (int k = 0; k < 3; ++k) {
        TOperation* added = table.Add();
        ASSERT_NE(added, nullptr);
        expected.push_back(added->UID);
    }
    ASSERT_TRUE(sameIds(table));
    for (int32_t id : expected)
        ASSERT_TRUE(table.Find(id) && table.Find(id)->UID == id) << id;
    // The id deleted from the middle is not filled by the additions, which only go upwards.
    EXPECT_EQ(table.Find(3 * chunk), nullptr);

    // Deletions have moved records around in the file, so the order after this load comes from
    // sorting and not from the file.
    COperationTable reloaded;
    ASSERT_TRUE(reloaded.Load());
    EXPECT_TRUE(sameIds(reloaded));
}

// --- Scheduled events ---

TEST_F(TableTest, EventsStartAtOneWithFreeNamesAndNoDates)
{
    CEventTable table;
    ASSERT_TRUE(table.Load());
    TEvent* first = table.Add();
    ASSERT_NE(first, nullptr);
    // Events count from 1, unlike operations, which begin at 0.
    EXPECT_EQ(first->UID, 1);
    EXPECT_EQ(first->NAME, _("Новое событие"));
    EXPECT_FALSE(first->COND1.IsValid());
    EXPECT_FALSE(first->NEXT.IsValid());
    EXPECT_EQ(first->PERIOD, 0);
    EXPECT_EQ(first->STATUS, 0);
    EXPECT_EQ(table.Add()->NAME, _("Новое событие") + " 1");
}

TEST_F(TableTest, EventRuleWordsAndRemainingSumAsStored)
{
    CEventTable table;
    ASSERT_TRUE(table.Load());
    TEvent* weekly = table.Add();
    weekly->PERIOD = 'W';
    weekly->MASK[0] = 64 | 4;  // Monday and Friday
    // Four different bytes make the byte order visible; the file must hold them with the lowest
    // first.
    weekly->MASK[11] = 0x01020304;
    weekly->CONDITION = 'S';
    weekly->COND3 = 1234.9;
    ASSERT_TRUE(table.Update(weekly));
    TEvent* odd = table.Add();
    // A value that is not a number cannot be stored as an amount, and is read back as 0.
    odd->COND3 = std::nan("");
    ASSERT_TRUE(table.Update(odd));
    TEvent* negative = table.Add();
    // The fraction is cut off towards zero, giving -7; rounding down would give -8.
    negative->COND3 = -7.99;
    ASSERT_TRUE(table.Update(negative));

    TDSTable file;
    ASSERT_TRUE(file.OpenFile(TablePath("event.table")));
    // The mask is 12 words of 4 bytes, so the last word, MASK[11], starts at byte 44.
    unsigned char mask[48];
    ASSERT_TRUE(file.GetBinary(file.FieldIndex("MASK"), mask, sizeof mask));
    const unsigned char expected[] = {68, 0, 0, 0};
    EXPECT_EQ(std::memcmp(mask, expected, 4), 0);
    const unsigned char lastWord[] = {4, 3, 2, 1};
    EXPECT_EQ(std::memcmp(mask + 44, lastWord, 4), 0);
    // The file has just been opened and stands at its first record, the weekly event. 1234.9 has
    // been stored as 1234.
    EXPECT_EQ(file.GetMoney(file.FieldIndex("COND3")), 1234);
    file.Close();

    CEventTable reloaded;
    ASSERT_TRUE(reloaded.Load());
    EXPECT_EQ(reloaded.Find(1)->PERIOD, 'W');
    EXPECT_EQ(reloaded.Find(1)->CONDITION, 'S');
    EXPECT_EQ(reloaded.Find(1)->MASK[0], 68u);
    EXPECT_EQ(reloaded.Find(1)->MASK[11], 0x01020304u);
    EXPECT_EQ(reloaded.Find(1)->COND3, 1234.0);
    EXPECT_EQ(reloaded.Find(2)->COND3, 0.0);
    EXPECT_EQ(reloaded.Find(3)->COND3, -7.0);
}

TEST_F(TableTest, OlderEventFileLosesOwnerAndClearsStatusMinusOne)
{
    // Without STATUS: OWNER goes and STATUS 0 comes.
    ASSERT_TRUE(WriteFixture("event.table",
                             {{"UID", dsInteger, 64}, {"OWNER", dsInteger, 64},
                              {"NAME", dsString, 64}},
                             2, [](TDSTable& t, int i) {
                                 t.SetInteger(0, i + 1);
                                 t.SetInteger(1, 4);
                             }));
    {
        // The inner block ends this table before the second half of the test writes a different
        // file in its place.
        CEventTable table;
        ASSERT_TRUE(table.Load());
        EXPECT_EQ(FieldNames("event.table"),
                  "UID NAME TYPE SOURCE DEST SUMM PERIOD MASK CONDITION COND0 COND1 COND2 "
                  "COND3 LAST NEXT STATUS");
        EXPECT_EQ(table.Find(2)->STATUS, 0);
        // An added date field holds 0, the first second of 1970.
        EXPECT_EQ(table.Find(2)->NEXT.GetTicks(), 0);
    }
    // STATUS -1 marks an ordinary event of older files; a postponed copy's
    // parent id stays.
    const int32_t status[] = {-1, 7, -1};
    // This file has a STATUS field, so its values are converted rather than the field being added.
    // The fixture replaces the file from the first half.
    ASSERT_TRUE(WriteFixture("event.table", {{"UID", dsInteger, 64}, {"STATUS", dsInteger, 64}},
                             3, [&](TDSTable& t, int i) {
                                 t.SetInteger(0, i + 1);
                                 t.SetInteger(1, status[i]);
                             }));
    CEventTable table;
    ASSERT_TRUE(table.Load());
    // Read from the file, so the change of -1 to 0 is known to be written and not just made in
    // memory.
    EXPECT_EQ(StoredIntegers("event.table", "STATUS"), (std::vector<int32_t>{0, 7, 0}));
    EXPECT_EQ(table.Find(2)->STATUS, 7);
}

// --- Users ---

TEST_F(TableTest, NewUserTableHoldsTheHeadOfTheFamilyWithoutPassword)
{
    CFamilyTable table;
    ASSERT_TRUE(table.Load());
    ASSERT_EQ(table.GetCount(), 1);
    const TUser* user = table.Item(0);
    EXPECT_EQ(user->UID, 1);
    EXPECT_EQ(user->NAME, _("Пользователь"));
    // Having no password is stored as the MD5 digest of an empty string, not as an empty field.
    EXPECT_EQ(user->PASSWD, GetMD5Hex(wxString()));
    EXPECT_EQ(user->ROLE, USER_ROLE_HEAD);
    EXPECT_EQ(user->AVATAR[0], 0);
}

TEST_F(TableTest, UserIdsArePowersOfTwoUpToTheThirtySecond)
{
    CFamilyTable table;
    ASSERT_TRUE(table.Load());
    // The first user has id 1, and each new id is double the highest one, so every user has a bit
    // of their own.
    EXPECT_EQ(table.Add()->UID, 2);
    TUser* third = table.Add();
    EXPECT_EQ(third->UID, 4);
    EXPECT_EQ(third->ROLE, USER_ROLE_MEMBER);
    EXPECT_TRUE(third->NAME.empty());
    EXPECT_EQ(third->PASSWD, GetMD5Hex(wxString()));
    EXPECT_EQ(table.Add()->UID, 8);

    // Four users exist by now, so the loop brings the table to one below the limit and the last
    // addition can be checked by itself.
    for (int n = 5; n < USER_MAX_COUNT; ++n)
        ASSERT_NE(table.Add(), nullptr) << n;
    TUser* last = table.Add();
    ASSERT_NE(last, nullptr);
    // The highest bit is the sign bit of a 32-bit integer, so the id is negative as stored and is
    // compared as unsigned.
    EXPECT_EQ(static_cast<uint32_t>(last->UID), 1u << 31);
    EXPECT_EQ(table.GetCount(), 32);
    EXPECT_EQ(table.Add(), nullptr);
    EXPECT_EQ(RecordCount("family.table"), 32);

    CFamilyTable reloaded;
    ASSERT_TRUE(reloaded.Load());
    // The id 1 << 31 is stored as the smallest signed number and has to survive the reload in that
    // form.
    EXPECT_NE(reloaded.Find(std::numeric_limits<int32_t>::min()), nullptr);

    // Once the highest id is taken no power of two is left above it.
    ASSERT_TRUE(reloaded.DeleteById(4));
    EXPECT_EQ(reloaded.Add(), nullptr);
}

TEST_F(TableTest, OlderUserFileLosesPassAndStartsWithoutPassword)
{
    ASSERT_TRUE(WriteFixture("family.table",
                             {{"UID", dsInteger, 64}, {"NAME", dsString, 48},
                              {"PASS", dsString, 16}},
                             2, [](TDSTable& t, int i) {
                                 t.SetInteger(0, 1 << i);
                                 t.SetString(1, wxString::Format("user %d", i));
                                 // The old text must not be carried over: both users end up with
                                 // the digest of an empty string and the PASS field is removed.
                                 t.SetString(2, "secret");
                             }));
    CFamilyTable table;
    ASSERT_TRUE(table.Load());
    EXPECT_EQ(FieldNames("family.table"), "UID NAME PASSWD ROLE AVATAR");
    ASSERT_EQ(table.GetCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(table.Item(i)->PASSWD, GetMD5Hex(wxString()));
        // ROLE is a new field here and holds 0, so the migration does not make an older user head
        // of the family as the default user is.
        EXPECT_EQ(table.Item(i)->ROLE, 0);
        EXPECT_EQ(table.Item(i)->AVATAR[0], 0);
    }
}

}  // namespace
