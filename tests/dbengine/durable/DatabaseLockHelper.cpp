// Another process on a test's database folder, through the access layer as
// a copy of the program or a tool works on it. Writes what it found on its
// standard output, one line each.
//
//   database_lock_helper ROOT state
//       tries the folder's lock once: "taken", "busy", "closing" or "failed"
//   database_lock_helper ROOT hold [closing]
//       opens the database ("refused" and exit status 3 when it cannot),
//       marks it as closing when asked, says "held", and keeps it until its
//       standard input ends
//   database_lock_helper ROOT add N
//       opens the database, trying again every few milliseconds while it
//       is refused (for up to a minute), adds N operations one by one as
//       the operation editor does, and closes it; "added N" at the end
//
// ROOT stands for the program's folder (its database is ROOT/resources/database).
#include "common/Paths.h"
#include "dbengine/Database.h"
#include "dbengine/durable/DatabaseLock.h"

#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <unistd.h>

namespace {

void Say(const char* text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
}

const char* StateName(DatabaseLockState state)
{
    switch (state) {
    case DatabaseLockState::Taken:
        return "taken";
    case DatabaseLockState::Busy:
        return "busy";
    case DatabaseLockState::Closing:
        return "closing";
    default:
        return "failed";
    }
}

int Hold(bool closing)
{
    if (!OpenDatabase()) {
        Say("refused");
        return 3;
    }
    if (closing)
        MarkDatabaseClosing();
    Say("held");
    char ignored[64];
    while (::read(0, ignored, sizeof ignored) > 0) {
    }
    return 0;
}

int Add(int count)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!OpenDatabase()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            Say("refused");
            return 3;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    for (int i = 0; i < count; ++i) {
        TOperation operation;
        operation.TYPE = OPER_EXPENSE;
        operation.DATE = wxDateTime::Today();
        operation.SOURCE = 1;
        operation.DEST = 1;
        operation.SRCSUM = operation.DSTSUM = 100 * (i + 1);
        operation.COMMENTS = wxString::Format("process %ld, operation %d", long(::getpid()), i);
        if (!AddOperation(operation)) {
            Say("not added");
            return 4;
        }
        // A user takes a moment between two operations: copies of the
        // program without the lock would have their tables loaded side by
        // side meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    CloseDatabase();
    std::printf("added %d\n", count);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s ROOT state|hold [closing]|add N\n", argv[0]);
        return 2;
    }
    wxInitializer toolkit;
    SetProgramDirForTesting(wxString::FromUTF8(argv[1]));
    const char* what = argv[2];
    if (std::strcmp(what, "state") == 0) {
        CDatabaseHold hold;
        Say(StateName(hold.Take()));
        return 0;
    }
    if (std::strcmp(what, "hold") == 0)
        return Hold(argc > 3 && std::strcmp(argv[3], "closing") == 0);
    if (std::strcmp(what, "add") == 0 && argc > 3)
        return Add(std::atoi(argv[3]));
    return 2;
}
