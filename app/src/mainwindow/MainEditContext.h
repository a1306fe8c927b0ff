#pragma once
// The editing commands' context as the window stands when a command runs:
// the session and the lanes' selection, the grid step, the playhead, the
// view start and the loop, and the window's repaint hooks.
#include "mainwindow/MainComponent.h"
#include "editing/EditContext.h"

mivodaw::editing::EditContext windowEditContext (MainComponent&);
