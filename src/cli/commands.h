// The commands' own parts: each runs its job on an open session, logs what
// happened and returns the exit status.
#pragma once

#include "cli/arguments.h"
#include "cli/event_log.h"
#include "cli/session.h"

// Runs the job of a command (not help or version) on an open session.
int RunCommand(const Invocation& invocation, CommandSession& session, EventLog& log);

int RunCheckCommand(const CheckRequest& request, CommandSession& session, EventLog& log);
