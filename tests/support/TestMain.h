// The shared entry point of a folder's test program (see tests/CMakeLists.txt).
#pragma once

struct PcrTest {
    const char *name;
    int (*main)(int argc, char *argv[]);
    // What the program is built from for this test (object files, libraries);
    // null-terminated. A file newer than the program means it was not linked
    // again after a change.
    const char *const *inputs;
};

// Runs the test named by the first argument (or by PCR_TEST_NAME) with the
// remaining arguments; `tests` holds `count` entries.
int pcrRunTest(const PcrTest *tests, int count, int argc, char *argv[]);
