// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// Lets a control act on its own finger while other fingers work other controls at the same
// time. Qt hands touch points only to widgets that accept them and makes mouse input from the
// first finger alone for all others, so three pupils tapping together would give one click.
//
// The control takes the touch points that land on it and turns the first of them into a
// left-button press, moves and a release for itself alone: it shows itself pressed while the
// finger is down, clicks when the finger lifts inside it and not when the finger has slid
// off; further fingers on it add nothing, and the mouse goes on working beside them. A
// cancelled touch (a modal window opened meanwhile) lets the control go without a click.
//
// A button takes no focus, not from a mouse either: focus moving to another lane's box would
// cancel a press held meanwhile. A box that takes focus by click takes it by touch as well.
// A finger that lands on a container over a control inside it acts on that control, as Qt
// sends a new finger to a container that already holds one.
void enableTouch(QWidget* control);
