// SPDX-License-Identifier: GPL-3.0-or-later
// The frame's place and size across runs of the program: the last normal
// geometry is kept in the settings (value "FrameGeometry" beside the
// preferences) when the frame closes and given back when it opens, unless
// that place no longer lies on any screen.
#pragma once

namespace plat {
struct Window;
}

// False in batch mode: its hidden frame neither takes nor leaves a place.
extern bool frame_keeps_placement;

void remember_frame_placement(plat::Window* frame);
// Moves the frame to the remembered geometry; false (the frame left where
// it was made) when none is kept or it is malformed. A place off every
// screen keeps only its size, within the screen's available area.
bool restore_frame_placement(plat::Window* frame);
