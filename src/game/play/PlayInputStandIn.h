// Stand-in until the play screen lands: the per-frame input flags it will set and clear.
#pragma once

// A left click of this frame before any control took it.
extern bool g_bRawLeftClick;
// A click of this frame that a GUI button took.
extern bool g_bGuiButtonClick;
