// SPDX-FileCopyrightText: 2026 The ミルテカ developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "report_window/shown_figures.h"

#include <QWidget>

// A page whose figures are worked out only once it is looked at: in a school's records that
// takes a moment, which an opening of the window or a change of the filter need not wait for.
class OnSightPage : public QWidget {
public:
    using QWidget::QWidget;

    // Fills the page now if it shows, else when it next shows.
    void setFigures(const ShownFigures& figures)
    {
        figures_ = figures;
        filled_ = false;
        if (isVisible())
            fillOnce();
    }

protected:
    virtual void fill(const ShownFigures& figures) = 0;

    void showEvent(QShowEvent* event) override
    {
        fillOnce();
        QWidget::showEvent(event);
    }

private:
    void fillOnce()
    {
        if (filled_)
            return;
        filled_ = true;
        fill(figures_);
    }

    ShownFigures figures_;
    bool filled_ = true; // nothing to show before the first figures
};
