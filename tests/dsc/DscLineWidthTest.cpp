// The display lines whose format, with its widest values, is wider than the 24 characters
// of the display: each drops blanks until it fits, never a digit.

#include "DscTestSupport.h"

#include <gtest/gtest.h>

using namespace torvan;
using torvan::test::RunKeyRows;
using torvan::test::SKeyRow;

#define CALL_TYPE "15 "
#define ALL_SHIPS CALL_TYPE "14 11 11 15 15 "
#define RELAY_ALL CALL_TYPE "14 11 11 11 15 15 "
#define COMPOSED_DISTRESS CALL_TYPE "14 11 11 11 11 11 15 15 "
#define PSTN CALL_TYPE "14 11 15 15 "
// The call-type screen keeps the format chosen last: the same composition again.
#define AGAIN CALL_TYPE "15 "
// The DSC pair set to 16804.5 / 16903.0 kHz through the frequency entry of an all-ships call.
#define DSC_PAIR_TYPED ALL_SHIPS "15 15 15 14 1 6 8 0 4 5 11 1 6 9 0 3 0 "
// A sixteen-digit telephone number "55" and then zeros, stored by a telephone call.
#define PHONE_55 PSTN "14 1 2 3 4 5 6 7 15 14 5 5 15 12 "

TEST(DscLineWidth, TheWidestValuesKeepEveryDigit) {
    const SKeyRow rows[] = {
        {"frequency entry with six-digit frequencies", DSC_PAIR_TYPED "10", "40 step 0",
         "Freq:<T16804.5/R16903.0>", "XMIT=16804.5  RCV"},
        {"DSC pair line of the frequency question", DSC_PAIR_TYPED "15 12 " AGAIN "15 15",
         "18 step 0", "Freq?<No information>", "DSC :T 16804.5/R 16903.0"},
        {"year of the date entry", "14 15 11 11", "38 step 2", "UTC <May/17/2026  14:05",
         "MON DATE YEAR=2026  TIME"},
        {"relay sent on a five-digit band", RELAY_ALL "15 15 15 15 15 14 11 11 11 11 11 15 18 s3",
         "30 step 6", " * Call in progress *", "Format: DIST REL 16804.5"},
        {"a four-digit band keeps the blank", RELAY_ALL "15 15 15 15 15 14 11 11 11 15 18 s3",
         "30 step 6", " * Call in progress *", "Format : DIST REL 8414.5"},
        {"composed distress position east of 100 degrees",
         "14 1 11 11 1 7 9 5 9 15 " COMPOSED_DISTRESS "15", "44 step 2", "Position? 23 25N 179 59E",
         "UTC ? 00:00"},
        {"a two-digit longitude keeps the blank", COMPOSED_DISTRESS "15", "44 step 2",
         "Position ? 23 25N 28 42E", "UTC ? 00:00"},
        {"all ships with the longest first telecommand",
         ALL_SHIPS "15 14 11 11 11 11 11 11 11 11 11 11 15 12 " AGAIN, "10 step 0",
         "Category ? Routine", "Telecom1: No information"},
        {"and its question", ALL_SHIPS "15 14 11 11 11 11 11 11 11 11 11 11 15 12 " AGAIN "15",
         "10 step 2", "Category : Routine", "Telecom1?<No information"},
        {"the longest format name", CALL_TYPE "14 11 11 11 11 11 11 11 11 15", "3 step 0",
         "* MF/HF call message *", "Format? POSITION REQUEST"},
        {"the telephone number", PHONE_55 AGAIN, "45 step 0", "Coast AD ? <001234567>",
         "Tel No.:5500000000000000"},
        {"and its question", PHONE_55 AGAIN "15", "45 step 2", "Coast AD : <001234567>",
         "Tel No.?5500000000000000"},
    };
    RunKeyRows(rows, "19 ");
}
