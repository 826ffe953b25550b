#pragma once
// The slide show's state without a window or a timer: the position of the next slide, the
// slide timer (on or off, its interval, and when it was last restarted), the step requests and
// the busy flag of a tick. The window runs a real timer after it and does the drawing; tests
// drive it step by step.
//
// A tick is split in two: beginTick() says which slide to show (or that the position is
// skipped), the window draws it, slideShown() restarts the wait for the next one, and
// endTick() advances. Stop, Play and the steps may arrive between those calls, because the
// window yields to the event loop while it draws.

#include <functional>

class SlideShowController {
public:
    using ExistsFn = std::function<bool(int index)>;

    static constexpr int FirstSlideDelayMs = 50;
    static constexpr int SkipDelayMs = 10;
    static constexpr int MinimumDisplayMs = 1000;
    static constexpr int MaximumDisplayMs = 30000;

    explicit SlideShowController(ExistsFn exists = {}) : m_exists(std::move(exists)) {}
    void setExists(ExistsFn exists) { m_exists = std::move(exists); }

    // A new show on a list of `count` files, from `startIndex`, its timer still off: the window
    // shows and answers its first events before the show begins.
    void open(int count, int startIndex);
    // The timer starts: the first slide follows soon.
    void begin();
    // Both at once.
    void start(int count, int startIndex);

    // The display time from the slider: below one second it is raised to one second (the
    // answer is the value the slider must show). A running wait restarts.
    int setDisplayMs(int ms);
    int displayMs() const { return m_displayMs; }
    int displaySeconds() const { return m_displaySeconds; }

    // -1: nothing to show at this tick (a missing file; the timer moves on quickly).
    int beginTick();
    // The slide at the position could not be decoded: skipped like a missing file. A step
    // goes on past it to the next slide in its direction.
    void skipSlide();
    // The slide is composed and about to be drawn: the next tick follows one display time later.
    void slideShown();
    void endTick();

    void stop();
    void play();
    void stepForward();
    void stepBack();
    void exit();

    int slideIndex() const { return m_index; }
    // The position the next tick takes, wrapped as it wraps it; -1 with no files.
    int wrappedIndex() const { return wrapped(m_index); }
    // The slide the next tick shows: the position wrapped as the tick wraps it, past files
    // that are gone in the show's direction; -1 when none is left.
    int slideToShow() const;
    // The slide next to the slide to show (direction 1 for F and ">", -1 for B and "<"): the
    // next file that exists that way round the list, as a step and its tick find it; -1 when
    // none is left. Where the position stands past an end or on a file that is gone (a step
    // waiting for its tick), a step from it leads to the slide to show or to one of these. So
    // these three are every slide one key away: Pause then Space shows the one B leads to.
    int stepTarget(int direction) const;
    // The next file that exists after `index` that way round the list; -1 when none.
    int slideAfter(int index, int direction) const;
    int count() const { return m_count; }
    bool busy() const { return m_busy; }
    bool timerOn() const { return m_timerOn; }
    int intervalMs() const { return m_intervalMs; }
    // Grows whenever the timer is switched or its wait restarts.
    int timerGeneration() const { return m_timerGeneration; }
    bool stepButtonsEnabled() const { return m_stepButtons; }
    bool stepping() const { return m_stepForward || m_stepBack; }
    bool steppingBack() const { return m_stepBack; }
    // Every listed file was passed over, one after another, without a slide shown: none is
    // left to show, and the timer is off.
    bool nothingToShow() const { return m_nothingToShow; }

private:
    bool exists(int index) const { return !m_exists || m_exists(index); }
    int wrapped(int index) const;
    int existingFrom(int index, int direction) const;
    void setTimer(bool on, int intervalMs);
    void passOver();

    ExistsFn m_exists;
    int m_count = 0;
    int m_index = 0;
    int m_displayMs = 1000;
    int m_displaySeconds = 1;
    bool m_stepForward = false;
    bool m_stepBack = false;
    bool m_busy = false;
    bool m_timerOn = false;
    int m_intervalMs = 0;
    int m_timerGeneration = 0;
    bool m_stepButtons = false;
    bool m_stoppedDuringTick = false;
    bool m_shownThisTick = false;
    int m_passedInARow = 0;
    bool m_nothingToShow = false;
};
