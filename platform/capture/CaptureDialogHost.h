#pragma once
// The driver dialogs are windows, and the capture layer never opens one: it asks the window
// layer through this interface. Without a host the dialogs count as not available.

#include "platform/capture/CaptureTypes.h"

#include <optional>

namespace j9cap {

class CaptureDialogHost {
public:
    virtual ~CaptureDialogHost() = default;
    // The chosen option's index, or nullopt when the user cancelled.
    virtual std::optional<int> chooseFormat(const QString &deviceName, const QList<CaptureFormatOption> &options,
                                            int currentIndex) = 0;
    // Shows the source dialog; changes go through the request's callbacks while it is open.
    virtual void editSource(const CaptureSourceRequest &request) = 0;
};

} // namespace j9cap
