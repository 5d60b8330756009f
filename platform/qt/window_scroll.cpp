// SPDX-License-Identifier: GPL-3.0-or-later
// Scroll bars: the bar reports what the user did (Msg::HScroll/VScroll with a
// ScrollCode) and stays where it is; only SetScrollPos moves it.
#include <QScrollBar>
#include <QSignalBlocker>

#include <utility>

#include "window_impl.h"

namespace plat {
namespace qt {
namespace {

// Null when the window has no such bar or Qt has already deleted it, since the QPointer clears
// itself. Callers test this before touching the bar.
ScrollBarState* StateOf(WindowImpl& impl, Bar bar) {
    ScrollBarState* s = bar == Bar::Horizontal ? &impl.hscroll : &impl.vscroll;
    return s->bar ? s : nullptr;
}

void PutBack(ScrollBarState& s) {
    // With signals on, setValue would re-enter the valueChanged handler, which calls this
    // function. The range goes first because the bar clamps a value to its current range.
    QSignalBlocker block(s.bar);
    s.bar->setRange(s.min, s.max);
    s.bar->setValue(s.pos);
    s.bar->setSliderPosition(s.pos);
}

void Report(const std::weak_ptr<WindowImpl>& weak, Bar bar, ScrollCode code, int pos) {
    auto impl = weak.lock();
    if (!impl || impl->destroying || !impl->created) return;
    Msg msg = bar == Bar::Horizontal ? Msg::HScroll : Msg::VScroll;
    Deliver(impl, msg, static_cast<uintptr_t>(code), pos);
}

}  // namespace

// Connects a bar made by CreateWindow to its window.
void ConnectScrollBar(const std::shared_ptr<WindowImpl>& impl, Bar which) {
    ScrollBarState* s = StateOf(*impl, which);
    if (!s) return;
    QScrollBar* bar = s->bar;
    // The handlers live as long as the bar; a strong pointer in them would keep the record alive
    // just as long.
    std::weak_ptr<WindowImpl> weak = impl;
    QObject::connect(bar, &QAbstractSlider::actionTriggered, bar, [weak, which, bar](int action) {
        auto impl = weak.lock();
        if (!impl) return;
        ScrollBarState* s = StateOf(*impl, which);
        if (!s) return;
        ScrollCode code;
        switch (action) {
            case QAbstractSlider::SliderSingleStepAdd: code = ScrollCode::LineDown; break;
            case QAbstractSlider::SliderSingleStepSub: code = ScrollCode::LineUp; break;
            case QAbstractSlider::SliderPageStepAdd: code = ScrollCode::PageDown; break;
            case QAbstractSlider::SliderPageStepSub: code = ScrollCode::PageUp; break;
            case QAbstractSlider::SliderToMinimum: code = ScrollCode::Top; break;
            case QAbstractSlider::SliderToMaximum: code = ScrollCode::Bottom; break;
            default: return;  // dragging is reported by sliderMoved
        }
        // Undo the step the bar is about to take, then tell the procedure.
        bar->setSliderPosition(s->pos);
        // The procedure may call SetScrollPos during the first report, so s->pos is read again for
        // the second: from 40, a procedure that moves to 41 gets LineDown with 40, then EndScroll
        // with 41. The locked `impl` keeps `s` valid even if the window is destroyed in between.
        Report(weak, which, code, s->pos);
        Report(weak, which, ScrollCode::EndScroll, s->pos);
    });
    // Dragging: the thumb follows the mouse while the position stays.
    QObject::connect(bar, &QAbstractSlider::sliderMoved, bar,
                     [weak, which](int pos) { Report(weak, which, ScrollCode::ThumbTrack, pos); });
    QObject::connect(bar, &QAbstractSlider::sliderReleased, bar, [weak, which, bar] {
        // Read before reporting, as a SetScrollPos in the procedure moves the slider.
        const int pos = bar->sliderPosition();
        Report(weak, which, ScrollCode::ThumbPosition, pos);
        Report(weak, which, ScrollCode::EndScroll, pos);
        // Locked anew, since the procedure may have destroyed the window. After a drag from 10 to
        // 70 the thumb stays at 70 only if the procedure set that position; otherwise it returns
        // to 10.
        if (auto impl = weak.lock()) {
            if (ScrollBarState* s = StateOf(*impl, which)) PutBack(*s);
        }
    });
    QObject::connect(bar, &QAbstractSlider::valueChanged, bar, [weak, which](int) {
        auto impl = weak.lock();
        if (!impl) return;
        ScrollBarState* s = StateOf(*impl, which);
        // Catches value changes that did not come from SetScrollPos. A thumb still held is left
        // alone, so the drag is not cut short.
        if (s && s->bar->value() != s->pos && !s->bar->isSliderDown()) PutBack(*s);
    });
    // Without tracking, the bar's value does not follow the thumb during a drag.
    bar->setTracking(false);
}

}  // namespace qt

bool SetScrollRange(Window* w, Bar bar, int min, int max, bool) {
    return qt::OnUi(false, [=] {
        auto impl = qt::Lookup(w);
        qt::ScrollBarState* s = impl ? qt::StateOf(*impl, bar) : nullptr;
        if (!s) return false;
        s->min = min;
        // std::clamp needs min <= max. A reversed range such as 10 to 4 becomes 10 to 10, which
        // counts as empty and hides the bar.
        s->max = std::max(min, max);
        s->pos = std::clamp(s->pos, s->min, s->max);
        qt::PutBack(*s);
        // An empty range hides the bar, and the client area grows.
        const bool hide = s->min == s->max;
        // isHidden is the bar's own flag, so it does not change just because the window is not
        // shown yet. Layout runs only when the flag flips.
        if (s->bar->isHidden() != hide) {
            s->bar->setHidden(hide);
            qt::LayoutWindow(impl);
        }
        return true;
    });
}

bool SetScrollPos(Window* w, Bar bar, int pos, bool) {
    return qt::OnUi(false, [=] {
        auto impl = qt::Lookup(w);
        qt::ScrollBarState* s = impl ? qt::StateOf(*impl, bar) : nullptr;
        if (!s) return false;
        // Out-of-range requests stop at the ends: 130 in a range of 0 to 100 gives 100. No scroll
        // message follows, as PutBack blocks the bar's signals.
        s->pos = std::clamp(pos, s->min, s->max);
        qt::PutBack(*s);
        return true;
    });
}

int GetScrollPos(Window* w, Bar bar) {
    return qt::OnUi(0, [=] {
        auto impl = qt::Lookup(w);
        qt::ScrollBarState* s = impl ? qt::StateOf(*impl, bar) : nullptr;
        // The stored position, not the thumb's, so a drag in progress does not show here. A
        // missing bar also gives 0.
        return s ? s->pos : 0;
    });
}

void GetScrollRange(Window* w, Bar bar, int* min, int* max) {
    // The range comes back by value and is written to the caller's pointers out here, because the
    // request may still run after the caller has gone.
    const std::pair<int, int> range = qt::OnUi(std::pair<int, int>{0, 0}, [=] {
        auto impl = qt::Lookup(w);
        qt::ScrollBarState* s = impl ? qt::StateOf(*impl, bar) : nullptr;
        return s ? std::pair<int, int>{s->min, s->max} : std::pair<int, int>{0, 0};
    });
    if (min) *min = range.first;
    if (max) *max = range.second;
}

}  // namespace plat
