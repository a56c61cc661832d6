// The project's web address, as the AppStream file, the package and its copyright file give it,
// is the one the title page shows the player.
#include <gtest/gtest.h>

#include <string>

#include "robot.h"

namespace {

TEST(Homepage, IsTheAddressTheTitlePageShows) {
    EXPECT_EQ(PWO_HOMEPAGE, "https://" + std::string(titleWebAddress));
}

}  // namespace
