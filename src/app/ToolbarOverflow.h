#pragma once

#include <QObject>

class QMenu;
class QToolButton;
class QWidget;

namespace dk {

// Keeps every toolbar command within reach of the mouse when the window is
// narrower than the toolbar (a large interface scale on a small screen): the
// buttons that do not fit give way to a "»" button whose menu holds them.
class ToolbarOverflow : public QObject {
    Q_OBJECT
public:
    // Watches `toolbar`, whose buttons stand where they were placed.
    explicit ToolbarOverflow(QWidget& toolbar);

    QToolButton* MoreButton() const { return more_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Arrange();

    QWidget& toolbar_;
    QToolButton* more_;
    QMenu* menu_;
};

} // namespace dk
