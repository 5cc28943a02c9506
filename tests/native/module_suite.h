// Tests compiled into both modules' test programs name their suites through
// SUITE(name), which puts the program's MODULE_TAG in front, so that the two
// programs' tests stay apart in ctest.
#pragma once

#define SUITE_CAT_(tag, name) tag##name
#define SUITE_CAT(tag, name) SUITE_CAT_(tag, name)
#define SUITE(name) SUITE_CAT(MODULE_TAG, name)
