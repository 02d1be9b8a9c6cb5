// Linked into every test program: settings that hold for all of them.

#include "core/Tool.h"
#include "devices/Criteria1586A.h"
#include "devices/CriteriaTavro4309.h"

namespace {

const bool fastHashing = [] {
    Tool::setFastPasswordHashingForTests(true);
    Criteria1586A::setWritePauseForTests(0);
    CriteriaTavro4309::setPacingForTests({0});
    return true;
}();

} // namespace
