#include "viewer/SlideShowController.h"

#include "common/Numbers.h"

void SlideShowController::setTimer(bool on, int intervalMs)
{
    m_timerOn = on;
    m_intervalMs = intervalMs;
    ++m_timerGeneration;
}

void SlideShowController::open(int count, int startIndex)
{
    m_count = count;
    m_index = startIndex;
    m_stepForward = m_stepBack = false;
    m_busy = false;
    m_stoppedDuringTick = false;
    m_stepButtons = false;
    m_passedInARow = 0;
    m_nothingToShow = false;
    setTimer(false, FirstSlideDelayMs);
}

void SlideShowController::begin()
{
    setTimer(true, FirstSlideDelayMs);
}

void SlideShowController::start(int count, int startIndex)
{
    open(count, startIndex);
    begin();
}

void SlideShowController::passOver()
{
    // A show whose every file has gone (or cannot be read) would otherwise go round the list
    // for ever, one position every few milliseconds.
    if (++m_passedInARow >= m_count) {
        m_nothingToShow = true;
        setTimer(false, m_intervalMs);
        return;
    }
    setTimer(m_timerOn, SkipDelayMs);
}

int SlideShowController::setDisplayMs(int ms)
{
    if (ms < MinimumDisplayMs)
        ms = MinimumDisplayMs;
    if (ms > MaximumDisplayMs)
        ms = MaximumDisplayMs;
    m_displayMs = ms;
    m_displaySeconds = int(j9::roundToInt(ms / 1000.0));
    // The interval changes whether or not the show runs; a running wait starts again.
    setTimer(m_timerOn, ms);
    return ms;
}

int SlideShowController::beginTick()
{
    m_busy = true;
    m_stoppedDuringTick = false;
    m_shownThisTick = false;
    if (m_count <= 0) {
        setTimer(false, m_intervalMs);
        return -1;
    }
    if (m_index >= m_count)
        m_index = 0;
    if (m_index < 0)
        m_index = m_count - 1;
    if (!exists(m_index)) {
        passOver();
        return -1;
    }
    return m_index;
}

void SlideShowController::skipSlide()
{
    passOver();
}

void SlideShowController::slideShown()
{
    m_shownThisTick = true;
    m_passedInARow = 0;
    setTimer(m_timerOn, m_displayMs);
}

void SlideShowController::endTick()
{
    if ((m_stepForward || m_stepBack) && !m_shownThisTick && m_timerOn && !m_nothingToShow) {
        // A step passed over a file that is gone or cannot be read: it goes on in its
        // direction at once, so one key press always ends on a picture.
        m_index += m_stepForward ? 1 : -1;
    } else if (m_stepForward || m_stepBack) {
        m_stepForward = m_stepBack = false;
        setTimer(false, m_intervalMs);
        if (m_stoppedDuringTick)
            ++m_index;  // the step's slide is on screen; Stop's step back is undone
    } else if (m_timerOn) {
        ++m_index;
    } else if (m_stoppedDuringTick) {
        // A Stop that came while this tick drew stepped back from a position the tick had not
        // yet advanced past; the slide now on screen is the one this tick drew.
        ++m_index;
    }
    m_stoppedDuringTick = false;
    m_busy = false;
}

void SlideShowController::stop()
{
    if (m_busy && m_timerOn && !m_stoppedDuringTick)
        m_stoppedDuringTick = true;
    setTimer(false, m_intervalMs);
    --m_index;
    m_stepButtons = true;
}

void SlideShowController::play()
{
    setTimer(true, m_displayMs);
    m_stepButtons = false;
}

void SlideShowController::stepForward()
{
    if (m_busy)
        return;
    ++m_index;
    while (m_index < m_count && !exists(m_index))
        ++m_index;
    m_stepForward = true;
    setTimer(true, SkipDelayMs);
}

void SlideShowController::stepBack()
{
    if (m_busy)
        return;
    --m_index;
    while (m_index >= 0 && !exists(m_index))
        --m_index;
    m_stepBack = true;
    setTimer(true, SkipDelayMs);
}

void SlideShowController::exit()
{
    setTimer(false, m_intervalMs);
}

int SlideShowController::wrapped(int index) const
{
    if (m_count <= 0)
        return -1;
    if (index >= m_count)
        return 0;
    return index < 0 ? m_count - 1 : index;
}

int SlideShowController::existingFrom(int index, int direction) const
{
    for (int n = 0; n < m_count; ++n, index = wrapped(index + direction)) {
        if (exists(index))
            return index;
    }
    return -1;
}

int SlideShowController::slideToShow() const
{
    return existingFrom(wrappedIndex(), m_stepBack ? -1 : 1);
}

int SlideShowController::stepTarget(int direction) const
{
    return slideAfter(slideToShow(), direction);
}

int SlideShowController::slideAfter(int index, int direction) const
{
    return index < 0 ? -1 : existingFrom(wrapped(index + direction), direction);
}
