// Every tests/ folder is one program: linking the whole application into one
// program per test cost most of the build. Each test keeps its own main()
// (renamed by the build), so it still runs alone in its own process, with the
// application object and the settings it made for itself.

#include "TestMain.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Inherited by the helper processes that a test starts from its own program
// (QCoreApplication::applicationFilePath()), so that they run the same test.
const char NameVariable[] = "PCR_TEST_NAME";

const PcrTest *find(const PcrTest *tests, int count, const char *name)
{
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(tests[i].name, name) == 0)
            return &tests[i];
    }
    return nullptr;
}

bool newer(const struct stat &a, const struct stat &b)
{
    if (a.st_mtim.tv_sec != b.st_mtim.tv_sec)
        return a.st_mtim.tv_sec > b.st_mtim.tv_sec;
    return a.st_mtim.tv_nsec > b.st_mtim.tv_nsec;
}

// Building the target of one test compiles its sources but does not link its
// folder's program again: the program would then test yesterday's code.
const char *staleInput(const PcrTest &test)
{
    struct stat program;
    if (stat("/proc/self/exe", &program) != 0)
        return nullptr;
    for (const char *const *input = test.inputs; *input; ++input) {
        struct stat s;
        if (stat(*input, &s) == 0 && newer(s, program))
            return *input;
    }
    return nullptr;
}

std::string baseName(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

} // namespace

int pcrRunTest(const PcrTest *tests, int count, int argc, char *argv[])
{
    std::vector<char *> args(argv, argv + argc);
    const PcrTest *test = nullptr;
    if (argc > 1 && (test = find(tests, count, argv[1])) != nullptr) {
        args.erase(args.begin() + 1);
    } else if (const char *name = std::getenv(NameVariable)) {
        test = find(tests, count, name);
    }
    const std::string program = argc > 0 ? baseName(argv[0]) : std::string("tests");
    if (!test) {
        std::fprintf(stderr, "Usage: %s <test> [Qt Test options]\nTests:", program.c_str());
        for (int i = 0; i < count; ++i)
            std::fprintf(stderr, " %s", tests[i].name);
        std::fputc('\n', stderr);
        return 2;
    }
    if (const char *input = staleInput(*test)) {
        std::fprintf(stderr,
                     "%s is older than %s: build the target %s (the target %s alone "
                     "does not link the program)\n",
                     program.c_str(), input, program.c_str(), test->name);
        return 3;
    }
    setenv(NameVariable, test->name, 1);

    // The first argument names the test, as when every test was a program of
    // its own: Qt takes the application name from it.
    std::string first = argc > 0 ? argv[0] : "";
    const std::string::size_type slash = first.rfind('/');
    first = (slash == std::string::npos ? std::string() : first.substr(0, slash + 1)) + test->name;
    if (args.empty())
        args.push_back(nullptr);
    args[0] = &first[0];
    const int testArgc = int(args.size());
    args.push_back(nullptr);
    return test->main(testArgc, args.data());
}
