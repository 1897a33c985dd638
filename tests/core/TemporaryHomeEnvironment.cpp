// Every processor made by these tests creates its user preset folder under the user's home; for the
// whole run HOME points at a temporary folder, so that no test reaches a real user's files.
#include "tests/core/presets/TemporaryHome.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class TemporaryHomeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { home = std::make_unique<preset_test_support::TemporaryHome>(); }
    void TearDown() override { home.reset(); }

private:
    std::unique_ptr<preset_test_support::TemporaryHome> home;
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new TemporaryHomeEnvironment);
} // namespace
