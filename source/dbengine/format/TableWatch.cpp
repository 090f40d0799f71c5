/*
 * Keeps the one program-wide watcher in an atomic pointer, so installing and fetching it need no
 * lock.
 */
#include "dbengine/format/TableWatch.h"

#include <atomic>

namespace tablewatch
{
namespace
{
std::atomic<TableWatcher*> gWatcher{nullptr};
} // namespace

void SetTableWatcher(TableWatcher* watcher)
{
    gWatcher.store(watcher);
}

TableWatcher* GetTableWatcher()
{
    return gWatcher.load();
}
} // namespace tablewatch
