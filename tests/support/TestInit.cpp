// Linked into every test program: settings that hold for all of them.

#include "core/Tool.h"

namespace {

const bool fastHashing = [] {
    Tool::setFastPasswordHashingForTests(true);
    return true;
}();

} // namespace
