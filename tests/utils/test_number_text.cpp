#include <gtest/gtest.h>
#include "number_text.h"
TEST(NumberText, Smoke) { EXPECT_EQ(wimdesk::number_text(100.0), "100.0"); }
