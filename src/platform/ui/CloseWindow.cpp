#include "platform/ui/CloseWindow.h"

#include <QDialog>
#include <QEvent>
#include <QMdiSubWindow>
#include <QPointer>

namespace ui {

namespace {

/// Watches a frame's form: once the form is hidden by its own close (a
/// close, or a dialog's end, which only hides it), the frame goes too.
class FrameFollowsForm : public QObject {
public:
    explicit FrameFollowsForm(QMdiSubWindow& frame) : QObject(&frame), frame_(&frame)
    {
        if (auto* dialog = qobject_cast<QDialog*>(frame.widget()))
            connect(dialog, &QDialog::finished, this, &FrameFollowsForm::followLater);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (frame_ && watched == frame_->widget()) {
            // A form hidden explicitly (its close hides it); a hide that
            // comes from the frame (minimised, closing) leaves the form not
            // hidden. A close of a form not shown sends no hide: it is
            // looked at once the close is done.
            if (event->type() == QEvent::Hide)
                follow();
            else if (event->type() == QEvent::Close)
                followLater();
        }
        return false;
    }

private:
    void follow()
    {
        if (frame_ && frame_->widget() && frame_->widget()->isHidden() && !frame_->isHidden())
            frame_->close();
    }
    void followLater() { QMetaObject::invokeMethod(this, &FrameFollowsForm::follow, Qt::QueuedConnection); }

    QPointer<QMdiSubWindow> frame_;
};

} // namespace

void closeWindowOf(QWidget* form)
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        frame->close();
    else
        form->close();
}

void closeFrameWithForm(QMdiSubWindow& frame)
{
    if (QWidget* form = frame.widget())
        form->installEventFilter(new FrameFollowsForm(frame));
}

} // namespace ui
