#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace transfer_function_editor
{
// Keeps each distinct base table once, under a 64-bit content id (the XXH3 64-bit hash of its
// bytes), and hands out shared read-only copies. Snapshots refer to tables by id and hold the
// shared copy, so an id stays valid exactly as long as something holds its table; tables that only
// the store still holds are released the next time a table is stored, which keeps memory bounded
// over a long session. Tables match byte for byte, so a table holding NaN matches itself. Every
// operation locks the store's mutex.
class ContentStore
{
public:
    using ContentId = std::uint64_t;
    using Table = std::vector<double>;
    using TablePtr = std::shared_ptr<const Table>;

    // A stored table and its id; holding `table` keeps `id` referring to it.
    struct StoredTable
    {
        ContentId id = 0;
        TablePtr table;
    };

    ContentStore() = default;
    ContentStore (const ContentStore&) = delete;
    ContentStore& operator= (const ContentStore&) = delete;

    // Returns the table's id and the stored copy, storing a copy when the content is new. An empty
    // table gets id 0 unless 0 is taken. A different table whose hash is taken (a collision) gets
    // the next free id, so an id never changes what it refers to.
    StoredTable store (const Table& table);
    StoredTable store (const double* values, std::size_t count);

    // The stored table under `id`, or null when the store holds none.
    TablePtr retrieve (ContentId id) const;

    bool contains (ContentId id) const;

    // How many distinct tables are stored.
    std::size_t size() const;

    // Drops every table that nobody but the store holds.
    void releaseUnreferenced();

    // The XXH3 64-bit hash (seed 0) of the values' bytes in memory order; 0 for no values.
    static ContentId hashOf (const double* values, std::size_t count);

private:
    void releaseUnreferencedLocked();

    mutable std::mutex mutex;
    std::unordered_map<ContentId, TablePtr> contents;
};
} // namespace transfer_function_editor
