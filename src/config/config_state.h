// What the config screens keep across calls within one run (part of State).
#pragma once

struct ConfigEditorState {};
