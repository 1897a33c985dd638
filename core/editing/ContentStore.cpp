#include "core/editing/ContentStore.h"

#include <xxhash.h>

#include <cstring>

namespace transfer_function_editor
{
namespace
{
bool holdsSameBytes (const ContentStore::Table& stored, const double* values, std::size_t count)
{
    return stored.size() == count && (count == 0 || std::memcmp (stored.data(), values, count * sizeof (double)) == 0);
}
} // namespace

ContentStore::ContentId ContentStore::hashOf (const double* values, std::size_t count)
{
    if (count == 0)
        return 0;

    // x86-64 and AArch64 hold doubles little-endian, which is the byte order the ids are defined in.
    return XXH3_64bits (values, count * sizeof (double));
}

ContentStore::StoredTable ContentStore::store (const Table& table)
{
    return store (table.data(), table.size());
}

ContentStore::StoredTable ContentStore::store (const double* values, std::size_t count)
{
    const std::lock_guard<std::mutex> lock (mutex);

    releaseUnreferencedLocked();

    // A collision moves the new table on to the next free id, so every id keeps its table.
    for (auto id = hashOf (values, count);; ++id)
    {
        const auto found = contents.find (id);

        if (found == contents.end())
        {
            auto copy = std::make_shared<const Table> (values, values + count);
            contents.emplace (id, copy);
            return {id, std::move (copy)};
        }

        if (holdsSameBytes (*found->second, values, count))
            return {id, found->second};
    }
}

ContentStore::TablePtr ContentStore::retrieve (ContentId id) const
{
    const std::lock_guard<std::mutex> lock (mutex);
    const auto found = contents.find (id);
    return found != contents.end() ? found->second : nullptr;
}

bool ContentStore::contains (ContentId id) const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return contents.find (id) != contents.end();
}

std::size_t ContentStore::size() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    return contents.size();
}

void ContentStore::releaseUnreferenced()
{
    const std::lock_guard<std::mutex> lock (mutex);
    releaseUnreferencedLocked();
}

void ContentStore::releaseUnreferencedLocked()
{
    // A use count of 1 is the store's own reference: no snapshot or undo step holds the table.
    for (auto it = contents.begin(); it != contents.end();)
    {
        if (it->second.use_count() == 1)
            it = contents.erase (it);
        else
            ++it;
    }
}
} // namespace transfer_function_editor
