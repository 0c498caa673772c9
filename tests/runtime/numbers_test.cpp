// Missing numbers, used numbers and the error code.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "runtime/core/engine_state.h"

namespace {

class Numbers : public ::testing::Test {
 protected:
  void SetUp() override { rt::startEngine(); }
};

TEST_F(Numbers, MissingObjectsReadZeroAndRecordACode) {
  rt::engine().lastError = rt::ErrorCode::None;
  EXPECT_EQ(ObjectPositionX(77), 0.0f);
  EXPECT_EQ(rt::engine().lastError, rt::ErrorCode::NoSuchObject);
}

}  // namespace
