// What the adding screens keep across calls within one run (part of State).
#pragma once

struct AddingState {};
