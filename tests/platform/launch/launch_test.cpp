// The built programs' start: a setting with a value it does not take ends
// the program at once with exit status 2 and one line naming the setting.
#include <gtest/gtest.h>

#include <string>

#include "support/command.hpp"

namespace vtx {
namespace {

TEST(Launch, ARefusedSettingEndsWithStatusTwoAndOneLine) {
  const test::CommandResult result = test::run_command(
      "VORTENIX_DISPLAY=term " + std::string(VORTENIX_BIN_DIR) + "/vortenix-auto </dev/null 2>&1");
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.output,
            "vortenix: VORTENIX_DISPLAY=\"term\" is refused: it takes window, terminal or none "
            "(unset: the first that opens)\n");
}

}  // namespace
}  // namespace vtx
