// A decision a job meets on its way: taken by the caller's policy, or asked
// of the job's face (the full-screen program asks the sysop there).
#pragma once

enum class Decision { ask, yes, no };
