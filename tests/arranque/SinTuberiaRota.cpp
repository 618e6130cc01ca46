// Linked into every test executable: SIGPIPE is ignored before QtTest's main installs its crash
// handler, as the program does at start-up, so a device library writing to a closed pipe can never
// reach that handler (which forks a debugger and can deadlock at exit).
#include "TuberiaRota.h"

namespace {
const bool ignorada = (IgnorarTuberiaRota(), true);
}
