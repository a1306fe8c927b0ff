#pragma once
// The editing commands' context as the window stands when a command runs:
// the studio's own (editing::editContextNow over the studio and the
// window's operations, whose surface hooks the editing wiring fills).
#include "mainwindow/MainComponent.h"
#include "editing/EditContext.h"

inline mivodaw::editing::EditContext windowEditContext (MainComponent& w)
{
    return mivodaw::editing::editContextNow (w.studio, w.actions);
}
