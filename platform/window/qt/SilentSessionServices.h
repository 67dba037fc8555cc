#pragma once

// The session manager and the session bus that the environment names, asked before the toolkit
// starts whether they answer. The toolkit waits on each without a bound of its own that a user
// would sit out: its session management reads the manager's first reply for as long as it takes,
// and each of its uses of the bus (the accessibility bridge, the theme) waits 25 s for a reply, the
// window not shown meanwhile. One that does not answer within seconds is told in one line on
// stderr, naming `program`, and left out, so that the window comes without it.
void LeaveOutSilentSessionServices(const char *program);
