// What the six record tables handed out by pointer share: a new file and its
// default rows, lookups, changes that reach the file and survive a reload,
// and failures that leave memory and file as they were.
#include <gtest/gtest.h>

#include <cstring>

#include <wx/filefn.h>

#include "common/Translate.h"
#include "dbengine/tables/AccountTable.h"
#include "dbengine/tables/BillTable.h"
#include "dbengine/tables/EventTable.h"
#include "dbengine/tables/FamilyTable.h"
#include "dbengine/tables/MoneyTable.h"
#include "dbengine/tables/OperationTable.h"
#include "dbengine/tables/RecordFile.h"
#include "TablesTestSupport.h"

namespace {

// A date on whole seconds, away from the time zone's day boundaries.
wxDateTime Instant(int k)
{
    // The base lies 44800 seconds after midnight UTC, at 12:26:40, and each k adds one whole day.
    return wxDateTime(static_cast<time_t>(1600000000 + 86400 * k));
}

// What the shared tests need to know about one table: its types, its file, the exact size of a new
// file, the number of default rows, and how to add, change and compare records. The other traits
// follow the same pattern, and a table joins the tests once its traits are listed in TableKinds.
struct AccountTraits
{
    using Table = CAccountTable;
    using Record = TAccount;
    static constexpr const char* kFile = "account.table";
    // Seven field descriptors and one record give 18 + 252 + 217 = 487 bytes. A second root would
    // make it 704.
    static constexpr long long kFreshSize = 18 + 36 * 7 + 217;  // the root record
    static constexpr int kDefaults = 1;
    // False asks for an account and not a group. Account ids count upwards, so each new record
    // lands at the end of the id order, which the shared tests rely on.
    static Record* Add(Table& t) { return t.Add(false); }
    static void Change(Record* r, int k)
    {
        // Change sets each field except UID, which belongs to the table. The values depend on k,
        // so a record written to the wrong place shows up as a mismatch after the reload.
        r->GROUP = -k;
        r->NAME = wxString::Format(U8("Счёт %d"), k);
        r->MONEY = k;
        r->CREDIT = -12345 * k;
        // The largest k used is 60, so the colour parts reach at most 180 and fit a byte.
        r->COLOR = TColor{uint8_t(k), uint8_t(2 * k), uint8_t(3 * k)};
        r->ENABLE = k % 2 == 0;
    }
    static bool Same(const Record& a, const Record& b)
    {
        return a.UID == b.UID && a.GROUP == b.GROUP && a.NAME == b.NAME && a.MONEY == b.MONEY &&
               a.CREDIT == b.CREDIT && a.COLOR == b.COLOR && a.ENABLE == b.ENABLE;
    }
};

struct BillTraits
{
    using Table = CBillTable;
    using Record = TBill;
    static constexpr const char* kFile = "bill.table";
    static constexpr long long kFreshSize = 18 + 36 * 8 + 225;
    static constexpr int kDefaults = 1;
    static Record* Add(Table& t) { return t.Add(false); }
    static void Change(Record* r, int k)
    {
        // Both bits are set together, so the type has to be stored as a combination and not as a
        // single choice.
        r->TYPE = BILL_INCOME | BILL_EXPENSE;
        r->GROUP = -k;
        r->NAME = wxString::Format(U8("Статья %d"), k);
        r->CREDIT = 500 * k;
        r->DEBET = -7 * k;
        r->COLOR = TColor{255, uint8_t(k), 0};
        r->ENABLE = k % 2 == 0;
    }
    static bool Same(const Record& a, const Record& b)
    {
        return a.UID == b.UID && a.TYPE == b.TYPE && a.GROUP == b.GROUP && a.NAME == b.NAME &&
               a.CREDIT == b.CREDIT && a.DEBET == b.DEBET && a.COLOR == b.COLOR &&
               a.ENABLE == b.ENABLE;
    }
};

struct MoneyTraits
{
    using Table = CMoneyTable;
    using Record = TMoney;
    static constexpr const char* kFile = "money.table";
    static constexpr long long kFreshSize = 18 + 36 * 6 + 288;  // the base currency
    static constexpr int kDefaults = 1;
    static Record* Add(Table& t) { return t.Add(); }
    static void Change(Record* r, int k)
    {
        r->NAME = wxString::Format("Currency %d", k);
        // Two digits after the letter always give three characters for the k used here, as in C07.
        r->CODE = "C" + wxString::Format("%02d", k);
        // Rate is not set here and has no field in the file, yet Same compares it. The test
        // therefore passes only if Update refreshes Rate in memory just as Load derives it. The
        // factors are exact in binary, so comparing doubles with == is sound.
        r->EXCHA = 2.5 * k;
        r->EXCHB = 4.0;
        r->FORMATSTR = "# ##";
    }
    static bool Same(const Record& a, const Record& b)
    {
        return a.UID == b.UID && a.NAME == b.NAME && a.CODE == b.CODE && a.EXCHA == b.EXCHA &&
               a.EXCHB == b.EXCHB && a.Rate == b.Rate && a.FORMATSTR == b.FORMATSTR;
    }
};

struct OperationTraits
{
    using Table = COperationTable;
    using Record = TOperation;
    static constexpr const char* kFile = "operation.table";
    static constexpr long long kFreshSize = 18 + 36 * 9;
    // There is no default row, so a new file is only the header and nine descriptors, 342 bytes.
    static constexpr int kDefaults = 0;
    static Record* Add(Table& t) { return t.Add(); }
    static void Change(Record* r, int k)
    {
        r->TYPE = OPER_EXPENSE;
        r->DATE = Instant(k);
        r->SOURCE = k;
        r->DEST = 100 + k;
        r->SRCSUM = 99 * k;
        r->DSTSUM = 101 * k;
        r->COMMENTS = wxString(wxUniChar(0x0436), 640);  // fills the field exactly
        r->EVENT = k;
    }
    static bool Same(const Record& a, const Record& b)
    {
        return a.UID == b.UID && a.TYPE == b.TYPE && a.DATE == b.DATE && a.SOURCE == b.SOURCE &&
               a.DEST == b.DEST && a.SRCSUM == b.SRCSUM && a.DSTSUM == b.DSTSUM &&
               a.COMMENTS == b.COMMENTS && a.EVENT == b.EVENT;
    }
};

struct EventTraits
{
    using Table = CEventTable;
    using Record = TEvent;
    static constexpr const char* kFile = "event.table";
    static constexpr long long kFreshSize = 18 + 36 * 16;
    static constexpr int kDefaults = 0;
    static Record* Add(Table& t) { return t.Add(); }
    static void Change(Record* r, int k)
    {
        r->NAME = wxString::Format(U8("Событие %d"), k);
        r->TYPE = OPER_CREDIT_REPAY;
        r->SOURCE = k;
        r->DEST = -k;
        r->SUMM = 1000 * k;
        r->PERIOD = 'Y';
        // The shift binds tighter than the or. For k = 1 the words repeat as 0x80000001,
        // 0x40000001 and 0x20000001, so neighbouring words differ and the highest bit is used too.
        for (int m = 0; m < EVENT_MASK_WORDS; ++m)
            r->MASK[m] = 0x80000001u >> (m % 3) | uint32_t(k);
        r->CONDITION = 'S';
        r->COND0 = k;
        r->COND1 = Instant(k);
        r->COND2 = Instant(k + 30);
        // The sum is kept whole because the table stores COND3 without its fraction; a value such
        // as 0.5 would not survive the reload.
        r->COND3 = 5000.0 * k;
        r->LAST = Instant(k + 1);
        // An invalid date stands for no date and must come back from the file as invalid.
        r->NEXT = wxDateTime();
        r->STATUS = k;
    }
    static bool Same(const Record& a, const Record& b)
    {
        // Two missing dates count as equal, and a missing one differs from any real date. The ==
        // is reached only when both are valid.
        const auto sameDate = [](const wxDateTime& x, const wxDateTime& y) {
            return x.IsValid() ? (y.IsValid() && x == y) : !y.IsValid();
        };
        return a.UID == b.UID && a.NAME == b.NAME && a.TYPE == b.TYPE && a.SOURCE == b.SOURCE &&
               a.DEST == b.DEST && a.SUMM == b.SUMM && a.PERIOD == b.PERIOD &&
               std::memcmp(a.MASK, b.MASK, sizeof a.MASK) == 0 && a.CONDITION == b.CONDITION &&
               a.COND0 == b.COND0 && sameDate(a.COND1, b.COND1) && sameDate(a.COND2, b.COND2) &&
               a.COND3 == b.COND3 && sameDate(a.LAST, b.LAST) && sameDate(a.NEXT, b.NEXT) &&
               a.STATUS == b.STATUS;
    }
};

struct FamilyTraits
{
    using Table = CFamilyTable;
    using Record = TUser;
    static constexpr const char* kFile = "family.table";
    static constexpr long long kFreshSize = 18 + 36 * 5 + 10568;  // the default user
    static constexpr int kDefaults = 1;
    static Record* Add(Table& t) { return t.Add(); }
    static void Change(Record* r, int k)
    {
        r->NAME = wxString::Format(U8("Член семьи %d"), k);
        // 32 characters is the length of an MD5 digest in hexadecimal, the form in which the table
        // keeps passwords.
        r->PASSWD = wxString('A', 32);
        // Odd k gives role 2 and even k gives role 1, so both appear among the added users.
        r->ROLE = k % 2 + 1;
        // The product is cut to its low byte, so 280 is stored as 24. The pattern differs for each
        // k used while the picture has the same size.
        for (int i = 0; i < USER_AVATAR_SIZE; ++i)
            r->AVATAR[i] = static_cast<unsigned char>(i * k);
    }
    static bool Same(const Record& a, const Record& b)
    {
        return a.UID == b.UID && a.NAME == b.NAME && a.PASSWD == b.PASSWD && a.ROLE == b.ROLE &&
               std::memcmp(a.AVATAR, b.AVATAR, sizeof a.AVATAR) == 0;
    }
};

// One fixture for all record tables, instantiated once per traits type. Its base class depends on
// a template parameter in the tests, so they must reach members through this-> and types through
// TypeParam.
template <class Traits>
class RecordTableTest : public ::testing::Test
{
protected:
    using Table = typename Traits::Table;
    using Record = typename Traits::Record;

    // Every record of a freshly loaded table equals the one in `table`.
    void ExpectReloadEquals(const Table& table)
    {
        Table reloaded;
        // A failed ASSERT leaves only this function, which is why it must return void; the calling
        // test carries on after it.
        ASSERT_TRUE(reloaded.Load());
        ASSERT_EQ(reloaded.GetCount(), table.GetCount());
        for (int i = 0; i < table.GetCount(); ++i) {
            const Record* stored = reloaded.Item(i);
            EXPECT_TRUE(Traits::Same(*stored, *table.Item(i))) << "position " << i;
            // The ids must rise strictly from one position to the next, which rules out duplicates
            // as well as disorder.
            if (i > 0) {
                EXPECT_LT(reloaded.Item(i - 1)->UID, stored->UID);
            }
        }
        // The file's own record count has to agree too, so a deletion must shrink the file and not
        // just the table in memory.
        EXPECT_EQ(RecordCount(Traits::kFile), table.GetCount());
    }

    TempProgramDir m_Dir;
};

using TableKinds = ::testing::Types<AccountTraits, BillTraits, MoneyTraits, OperationTraits,
                                    EventTraits, FamilyTraits>;
// Each TYPED_TEST below runs once for every type in the list, so this line has to come before
// them.
TYPED_TEST_SUITE(RecordTableTest, TableKinds);

TYPED_TEST(RecordTableTest, NewFileHasExactSizeAndDefaultRowsOnce)
{
    using Table = typename TypeParam::Table;
    // The first run creates the file and the second opens the one left behind. The size must not
    // grow, or the default rows were added again.
    for (int run = 0; run < 2; ++run) {
        Table table;
        ASSERT_TRUE(table.Load());
        EXPECT_EQ(table.GetCount(), TypeParam::kDefaults);
        EXPECT_EQ(TableFileSize(TypeParam::kFile), TypeParam::kFreshSize) << "run " << run;
    }
}

TYPED_TEST(RecordTableTest, ZeroLengthFileLoadsAsNewTable)
{
    // Opening with wxFile::write creates an empty file, which has not even a header. It is closed
    // at once so that Load can open it.
    wxFile(TablePath(TypeParam::kFile), wxFile::write).Close();
    typename TypeParam::Table table;
    ASSERT_TRUE(table.Load());
    EXPECT_EQ(table.GetCount(), TypeParam::kDefaults);
}

TYPED_TEST(RecordTableTest, LookupsOutsideTheTableGiveNothing)
{
    typename TypeParam::Table table;
    ASSERT_TRUE(table.Load());
    EXPECT_EQ(table.Item(table.GetCount()), nullptr);
    // This is the largest unsigned value. If the index were compared as a signed number it would
    // become -1 and slip past a check for being below the count.
    EXPECT_EQ(table.Item(static_cast<unsigned>(-1)), nullptr);
    EXPECT_EQ(table.Find(123456), nullptr);
    EXPECT_FALSE(table.DeleteById(123456));
    EXPECT_FALSE(table.DeleteAt(table.GetCount()));
    EXPECT_EQ(table.GetCount(), TypeParam::kDefaults);
}

TYPED_TEST(RecordTableTest, ChangesReachTheFileAndSurviveReload)
{
    using Record = typename TypeParam::Record;
    typename TypeParam::Table table;
    ASSERT_TRUE(table.Load());
    std::vector<int32_t> ids;
    // Six records cover odd and even k, and so both values of the flags and roles that depend on
    // parity.
    for (int k = 1; k <= 6; ++k) {
        Record* added = TypeParam::Add(table);
        ASSERT_NE(added, nullptr);
        // Find must return the very object that Add returned, since callers keep the pointer and
        // later pass it to Update.
        EXPECT_EQ(table.Find(added->UID), added);
        TypeParam::Change(added, k);
        // Assigning to the fields changes memory only; Update is what writes the record to the
        // file.
        ASSERT_TRUE(table.Update(added));
        ids.push_back(added->UID);
    }
    this->ExpectReloadEquals(table);

    // Deleting a record from the middle moves the file's last record into
    // its place; changing that moved record afterwards must find it there.
    const int32_t moved = ids.back();
    ASSERT_TRUE(table.DeleteById(ids[1]));
    EXPECT_EQ(table.Find(ids[1]), nullptr);
    Record* last = table.Find(moved);
    ASSERT_NE(last, nullptr);
    TypeParam::Change(last, 40);
    ASSERT_TRUE(table.Update(last));
    // The moved record has the highest id, so it is also at the last position in memory, wherever
    // it now lies in the file.
    ASSERT_TRUE(table.DeleteAt(static_cast<unsigned>(table.GetCount() - 1)));
    EXPECT_EQ(table.Find(moved), nullptr);
    ASSERT_TRUE(table.DeleteById(table.Find(ids[0])->UID));
    // Three of the six added records are gone, the second, the sixth and the first, which leaves
    // three besides the defaults.
    EXPECT_EQ(table.GetCount(), TypeParam::kDefaults + 3);
    this->ExpectReloadEquals(table);

    // A record added after deletions goes where its id belongs, and the
    // table still changes the right file records.
    Record* again = TypeParam::Add(table);
    ASSERT_NE(again, nullptr);
    TypeParam::Change(again, 50);
    ASSERT_TRUE(table.Update(again));
    Record* third = table.Find(ids[2]);
    TypeParam::Change(third, 60);
    ASSERT_TRUE(table.Update(third));
    this->ExpectReloadEquals(table);
}

TYPED_TEST(RecordTableTest, FailedFileStepsLeaveMemoryAsItWas)
{
    using Record = typename TypeParam::Record;
    // Two ways the file goes away between operations: removed, or replaced
    // by something that cannot be opened as a file.
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "file removed" : "file replaced by a folder");
        typename TypeParam::Table table;
        ASSERT_TRUE(table.Load());
        Record* added = TypeParam::Add(table);
        ASSERT_NE(added, nullptr);
        // The count is taken after Add, so it includes the record that the failing steps must
        // leave in place.
        const int count = table.GetCount();
        const int32_t uid = added->UID;

        ASSERT_TRUE(wxRemoveFile(TablePath(TypeParam::kFile)));
        if (way == 1) {
            ASSERT_TRUE(wxMkdir(TablePath(TypeParam::kFile)));
        }

        TypeParam::Change(added, 7);
        EXPECT_FALSE(table.Update(added));
        // An Add that cannot reach the file returns null and must not leave a record in memory,
        // which the unchanged count confirms.
        EXPECT_EQ(TypeParam::Add(table), nullptr);
        EXPECT_EQ(table.GetCount(), count);
        EXPECT_FALSE(table.DeleteById(uid));
        EXPECT_EQ(table.GetCount(), count);
        // The same object has to be there, not an equal copy, as the caller still holds its
        // pointer.
        EXPECT_EQ(table.Find(uid), added);
        if (way == 0) {
            // A failed step must not create the file anew, since an empty one would load next time
            // as a new table.
            EXPECT_FALSE(wxFileExists(TablePath(TypeParam::kFile)));
        } else {
            // wxRmdir removes only an empty folder, so its success also shows that nothing was
            // written inside. The path must be free again for the temporary directory to be
            // cleared.
            ASSERT_TRUE(wxRmdir(TablePath(TypeParam::kFile)));
        }
    }
}

// An append whose record cannot be written takes the zeroed record off the
// file again, so no phantom record (a second root, an operation with id 0)
// is left behind.
TEST(RecordFileTest, FailedAppendLeavesNoZeroedRecord)
{
    // The directory is declared before the file object and so is destroyed after it.
    TempProgramDir dir;
    TRecordFile file(GetDatabaseDir() + "sample.table", {{"UID", dsInteger}});
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.EnsureField("UID"));
    ASSERT_TRUE(file.ReadAll(file.FieldIndex("UID"), [] {}));
    // Append and Update are called on a closed file below, so they have to open it themselves.
    file.Close();

    ASSERT_TRUE(file.Append(1, [&] { file.Table().SetInteger(0, 1); }));
    // A failed write closes the engine's file; the post then fails.
    EXPECT_FALSE(file.Append(2, [&] {
        file.Table().SetInteger(0, 2);
        file.Table().Close();
    }));
    EXPECT_EQ(RecordCount("sample.table"), 1);
    // Record 1 must still be found after the failed append, while id 2 must not have been
    // remembered as stored.
    EXPECT_TRUE(file.Update(1, [&] { file.Table().SetInteger(0, 1); }));
    EXPECT_FALSE(file.Update(2, [] {}));
}

}  // namespace
