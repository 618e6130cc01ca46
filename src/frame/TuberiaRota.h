#pragma once

// Writing to a pipe or socket whose reader has gone raises SIGPIPE, which by default ends the
// process. Device libraries do this from their own threads (a scanner backend's reader closes its
// end while the backend still writes), and a killed run loses the candidates' unsaved answers.
// After this call such a write fails with EPIPE instead, which every caller already handles.
// Call it before anything installs handlers of its own (a crash handler installed later keeps an
// ignored signal ignored).
void IgnorarTuberiaRota();
