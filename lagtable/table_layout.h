// The files of the tool and the layout of the lag table it writes, in one
// place: the two file names, the limits of the tables, the formats of the
// header and row records and the fields those formats make. The companions
// that read or describe the files share this header with the driver.
#pragma once

#include <cstdint>

namespace lagtable {

inline constexpr char INPUT_FILE[] = "TPM.TXT";
inline constexpr char OUTPUT_FILE[] = "Dravolin.TXT";

inline constexpr std::int32_t MAX_STATES = 80;
inline constexpr std::int32_t MAX_LAGS = 1000;

// The header record: a blank, " h ", then the labels p(i,j) for i = 1 to N
// (outer) and j = 1 to N, separated by blanks. The blank of the last X is not
// written; with no states the record stops at the first "p(".
inline constexpr char HEADER_FORMAT[] = "(X,' h ',^('p(',I1,',',I1,')',X))";
// A row record: a blank, the lag number, the N·N probabilities row by row.
inline constexpr char ROW_FORMAT[] = "(X,I3,^(F7.4),X)";

// The texts and fields of those formats.
inline constexpr char HEADER_LEAD[] = "  h ";  // X and ' h '
inline constexpr char LABEL_OPEN[] = "p(";
inline constexpr char LABEL_SEPARATOR = ',';
inline constexpr char LABEL_CLOSE = ')';
inline constexpr std::int32_t LABEL_STATE_WIDTH = 1;  // I1: states from 10 on show as "*"
inline constexpr std::int32_t LABEL_WIDTH = 6;        // p(i,j)
inline constexpr std::int32_t LAG_NUMBER_WIDTH = 3;   // I3: lag 1000 shows as "***"
inline constexpr std::int32_t ROW_LEAD_WIDTH = 1 + LAG_NUMBER_WIDTH;
inline constexpr std::int32_t PROBABILITY_WIDTH = 7;  // F7.4
inline constexpr std::int32_t PROBABILITY_DECIMALS = 4;

// The longest records, at MAX_STATES states, without their CR LF.
inline constexpr std::int32_t LONGEST_HEADER_RECORD = 3 + (LABEL_WIDTH + 1) * MAX_STATES * MAX_STATES;
inline constexpr std::int32_t LONGEST_ROW_RECORD = ROW_LEAD_WIDTH + PROBABILITY_WIDTH * MAX_STATES * MAX_STATES;

}  // namespace lagtable
