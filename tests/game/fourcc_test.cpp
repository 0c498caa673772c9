// FourCharCode packing: first character in the most significant used byte.
#include <gtest/gtest.h>

#include "game/shared/fourcc.h"

// Pins the integer values of character codes in two ways: the static_asserts stop the build on a
// wrong packing, and the table test reports each mismatch at run time.
static_assert(FourCharCode("Liz") == 0x4C697A);
// '3' is 0x33 and 'b' is 0x62, giving 0x3362: a short code fills the low bytes and leaves the high
// ones zero.
static_assert(FourCharCode("3b") == 0x3362);
// Case matters: 'b' is 0x62 but 'B' is 0x42, so the top bytes differ.
static_assert(FourCharCode("boss") != FourCharCode("Boss"));

namespace {

TEST(FourCharCode, CodeFamiliesPackAsTheGameExpects) {
  struct Case {
    std::int32_t code;
    // Four-character values fit while the first byte is below 0x80; a larger literal would be
    // rejected here as narrowing.
    std::int32_t value;
  };
  const Case cases[] = {
      {FourCharCode("Liz"), 0x4C697A},   {FourCharCode("Min"), 0x4D696E},   {FourCharCode("SLiz"), 0x534C697A},
      {FourCharCode("HBan"), 0x4842616E}, {FourCharCode("DBan"), 0x4442616E}, {FourCharCode("Boss"), 0x426F7373},
      {FourCharCode("MinB"), 0x4D696E42}, {FourCharCode("idle"), 0x69646C65}, {FourCharCode("roam"), 0x726F616D},
      {FourCharCode("atk"), 0x61746B},   {FourCharCode("die"), 0x646965},   {FourCharCode("enc"), 0x656E63},
      {FourCharCode("1"), 0x31},         {FourCharCode("4"), 0x34},         {FourCharCode("body"), 0x626F6479},
      {FourCharCode("boss"), 0x626F7373}, {FourCharCode("idl"), 0x69646C},   {FourCharCode("idl2"), 0x69646C32},
      {FourCharCode("move"), 0x6D6F7665}, {FourCharCode("root"), 0x726F6F74}, {FourCharCode("100"), 0x313030},
  };
  // EXPECT_EQ carries on after a failure, so one run lists every wrong code, with the expected
  // value in hex to match the table.
  for (const Case& c : cases) EXPECT_EQ(c.code, c.value) << std::hex << c.value;
}

}  // namespace
