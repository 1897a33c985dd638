/*
 * Tests ContentStore, which keeps one shared copy of each distinct table of doubles under a 64-bit
 * id. The tests pin down that the id is the XXH3 hash of the raw bytes with seed 0, and that an
 * empty table gets id 0. Tables are matched by their bits, so NaN matches itself while -0.0 and
 * 0.0 count as different content. They also check that a stored copy is independent of the
 * caller's vector. Tables that only the store still holds are released on the next store or on
 * releaseUnreferenced.
 */
#include "core/editing/ContentStore.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <cmath>
#include <limits>
#include <vector>

using transfer_function_editor::ContentStore;

namespace
{
std::vector<double> ramp (int size, double offset = 0.0)
{
    std::vector<double> table ((std::size_t)size);
    for (int i = 0; i < size; ++i)
        table[(std::size_t)i] = -1.0 + 2.0 * i / (size - 1) + offset;
    return table;
}
} // namespace

TEST (ContentStore, EmptyTableGetsIdZero)
{
    ContentStore store;
    // Even an empty table gets a non-null table pointer back, so callers never need a null check
    // on store's result.
    const auto stored = store.store (std::vector<double>{});
    EXPECT_EQ (stored.id, 0u);
    ASSERT_NE (stored.table, nullptr);
    EXPECT_TRUE (stored.table->empty());
}

TEST (ContentStore, IdIsTheXxh3HashOfTheTableBytes)
{
    ContentStore store;
    const auto table = ramp (16384);
    const auto stored = store.store (table);
    // The id is the hash of size * sizeof (double) raw bytes with seed 0, and hashOf must agree
    // with it.
    EXPECT_EQ (stored.id, XXH3_64bits_withSeed (table.data(), table.size() * sizeof (double), 0));
    EXPECT_EQ (ContentStore::hashOf (table.data(), table.size()), stored.id);
}

TEST (ContentStore, IdenticalTablesShareOneCopy)
{
    ContentStore store;
    const auto first = store.store (ramp (1024));
    const auto second = store.store (ramp (1024));

    EXPECT_EQ (first.id, second.id);
    // Comparing pointers, not contents, shows that the second store handed back the copy already
    // held.
    EXPECT_EQ (first.table, second.table); // the same stored copy
    EXPECT_EQ (store.size(), 1u);

    const auto other = store.store (ramp (1024, 0.5));
    EXPECT_NE (other.id, first.id);
    EXPECT_EQ (store.size(), 2u);
}

TEST (ContentStore, TableHoldingNaNMatchesItself)
{
    ContentStore store;
    auto table = ramp (64);
    // NaN never compares equal to itself with ==, so a value-based lookup would store this table
    // twice; one entry here shows matching goes by bytes.
    table[10] = std::numeric_limits<double>::quiet_NaN();

    const auto first = store.store (table);
    const auto second = store.store (table);

    EXPECT_EQ (first.id, second.id);
    EXPECT_EQ (first.table, second.table);
    EXPECT_EQ (store.size(), 1u);
}

TEST (ContentStore, NegativeZeroIsOtherContentThanZero)
{
    ContentStore store;
    const auto zero = store.store (std::vector<double>{0.0, 1.0});
    // -0.0 == 0.0 is true as numbers, but their bits differ, so the ids differ and the sign
    // survives the round trip.
    const auto negativeZero = store.store (std::vector<double>{-0.0, 1.0});
    EXPECT_NE (zero.id, negativeZero.id);
    EXPECT_TRUE (std::signbit ((*store.retrieve (negativeZero.id))[0]));
}

TEST (ContentStore, RetrieveGivesTheStoredValuesOrNothing)
{
    ContentStore store;
    const auto table = ramp (256);
    const auto stored = store.store (table);

    const auto retrieved = store.retrieve (stored.id);
    ASSERT_NE (retrieved, nullptr);
    EXPECT_EQ (*retrieved, table);
    // No empty table was stored in this store, so id 0 is not present either.
    EXPECT_EQ (store.retrieve (stored.id + 1), nullptr);
    EXPECT_FALSE (store.contains (0));
}

TEST (ContentStore, StoredCopyIsIndependentOfTheCaller)
{
    ContentStore store;
    auto table = ramp (16);
    const auto stored = store.store (table);
    table[3] = 42.0;
    EXPECT_NE ((*store.retrieve (stored.id))[3], 42.0);
}

TEST (ContentStore, ReleasesTablesNobodyHoldsAndKeepsHeldIds)
{
    ContentStore store;
    auto kept = store.store (ramp (128));
    const auto keptId = kept.id;
    ContentStore::ContentId droppedId = 0;
    {
        // The caller's only handle ends at this brace, leaving the store as the sole holder.
        const auto dropped = store.store (ramp (128, 0.25));
        droppedId = dropped.id;
    }

    // The next store releases what only the store still held.
    const auto third = store.store (ramp (128, 0.5));

    EXPECT_EQ (store.retrieve (droppedId), nullptr);
    ASSERT_NE (store.retrieve (keptId), nullptr);
    EXPECT_EQ (*store.retrieve (keptId), ramp (128));
    // Two entries remain: the kept table and the third one, which is still held by its local.
    EXPECT_EQ (store.size(), 2u);

    // A released table stored again comes back under the same id.
    EXPECT_EQ (store.store (ramp (128, 0.25)).id, droppedId);

    // Dropping the last outside handle lets releaseUnreferenced free the kept table at once,
    // without waiting for another store.
    kept = {};
    store.releaseUnreferenced();
    EXPECT_FALSE (store.contains (keptId));
    EXPECT_TRUE (store.contains (third.id));
}

TEST (ContentStore, MemoryStaysBoundedOverManyDistinctTables)
{
    ContentStore store;
    std::vector<ContentStore::StoredTable> live;

    // Only the last ten stay referenced, as an undo history of ten steps would keep them.
    for (int i = 0; i < 500; ++i)
    {
        // Each offset of i * 1e-3 makes every table distinct, so none is shared.
        live.push_back (store.store (ramp (512, i * 1e-3)));
        if (live.size() > 10)
            live.erase (live.begin());
    }

    // Up to 11 entries: the ten still in live, plus the one just erased from live, which stays
    // until the next store releases it.
    EXPECT_LE (store.size(), 11u);
    for (const auto& entry : live)
        EXPECT_EQ (store.retrieve (entry.id), entry.table);
}
