// What the viewer screens keep across calls within one run (part of State).
#pragma once

struct ViewerState {};
