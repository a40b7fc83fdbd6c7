#pragma once

#include "texts/LocaleTexts.h"

#include <QWidget>
#include <cstdint>
#include <optional>

class QLabel;

namespace dk {

// The busy window: a borderless panel with one line of text, shown while a
// list is read or searched. It cannot cancel anything. A new window is made
// for each operation; it deletes itself once the operation closes it.
class BusyWindow : public QWidget {
    Q_OBJECT

public:
    explicit BusyWindow(const LocaleTexts& texts, QWidget* parent = nullptr);

    // Shows the window with the CaptionTexts entry `captionIndex` on its panel
    // (the operation's sender chooses it: caption::BusyLoading, BusySaving,
    // BusySearching), or with an empty panel when none is given; it is mapped
    // and painted, text and all, before the work starts.
    void ShowBusy(std::optional<std::int32_t> captionIndex);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    const LocaleTexts& texts_;
    QLabel* textPanel;
};

} // namespace dk
