#pragma once
// The two ways the server asks a web page for an answer (the page's title). The network
// utilities only need this interface; the web-request module of the publishing code fills it,
// and tests fill it with canned answers.

#include <QString>

class NetworkRequests {
public:
    virtual ~NetworkRequests() = default;

    // The request window: "-1" on any failure, time-out or cancel; empty when the wait was
    // ended by `StopRequested`; otherwise the page's title. An empty address answers "-1".
    virtual QString requestWindow(const QString &address) = 0;

    // The hidden browser, with its count-down of 500 ms ticks. "-1" on failure or time-out;
    // otherwise the title, an HTTP status beginning with "4", or the address itself when a page
    // starting with `dummyAddress` (if given) has no title. An empty address answers "-1".
    virtual QString hiddenRequest(const QString &address, int countdownTicks,
                                  const QString &dummyAddress = {}) = 0;
};
