// The fields of a row record: each text lagtable writes reads to the value
// it shows, and a text that shows a value otherwise than lagtable writes it
// is refused with the field lagtable writes for that value.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "lagplot/reading/lag_table.h"
#include "lagplot/reading/row_fields.h"

namespace {

TEST(RowFields, ReadEveryKindOfFieldLagtableWrites) {
  const struct {
    const char* field;
    std::int32_t units;
  } cases[] = {{"  .0000", 0},
               {"  .5000", 5000},
               {"  .0001", 1},
               {" 1.0000", 10000},
               {"-1.0000", -10000},
               {" -.2500", -2500},
               {" -.0001", -1},
               {"12.5000", 125000},
               {"99.9999", 999999},
               {"-9.9999", -99999},
               {"*******", lagplot::MISSING_VALUE}};
  lagplot::RowFields fields;
  for (const auto& known : cases) {
    std::int32_t units = 0;
    const auto read = fields.read(known.field, 1, &units);
    EXPECT_EQ(read.count, 1U) << known.field;
    EXPECT_EQ(units, known.units) << known.field;
  }
}

TEST(RowFields, RefuseWhatLagtableDoesNotWrite) {
  const struct {
    const char* field;
    const char* written;  // "" for a text that is no field of any value
  } cases[] = {{" 0.9000", "  .9000"}, {"00.9000", "  .9000"}, {" -.0000", "  .0000"}, {"-0.2500", " -.2500"},
               {"01.0000", " 1.0000"}, {"-00.500", ""},        {"+1.0000", ""},        {"1 .0000", ""},
               {"  1.000", ""},        {" 1.000x", ""},        {"--.2500", ""},        {"1-.2500", ""},
               {"****** ", ""},        {"1#INF..", ""},        {"       ", ""}};
  lagplot::RowFields fields;
  for (const auto& refused : cases) {
    // The field follows one that passes, so its place is counted too.
    const std::string text = std::string("  .5000") + refused.field;
    std::int32_t units[2] = {};
    const auto read = fields.read(text.data(), 2, units);
    EXPECT_EQ(read.count, 1U) << refused.field;
    EXPECT_EQ(read.written, refused.written) << refused.field;
  }
}

}  // namespace
