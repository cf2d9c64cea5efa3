/*
 * Shows the state of a running import in a panel of the report window. The constructor finds or
 * builds the labels and the bar and resets them; `state` and `done` then only change texts and
 * visibility. Without a window or panel `state_` stays null, and both methods do nothing.
 */
#include "ledger/ImportProgress.h"

#include "ledger/IzvestajF.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

using namespace Qt::StringLiterals;

namespace ledger {

ImportProgress::ImportProgress(TIzvestajF* window)
{
    QWidget* panel = window ? window->control<QWidget>(u"Panel9"_s) : nullptr;
    if (!panel)
        return;
    state_ = panel->findChild<QLabel*>(u"Label42"_s);
    // The first label stands for the whole set: when it is there, an earlier import built the
    // others too, and they are found by name instead of being added twice.
    if (!state_) {
        QLayout* layout = panel->layout() ? panel->layout() : new QHBoxLayout(panel);
        const auto label = [&](const QString& name) {
            auto* l = new QLabel(panel);
            l->setObjectName(name);
            layout->addWidget(l);
            return l;
        };
        state_ = label(u"Label42"_s);
        phase_ = label(u"Label43"_s);
        row_ = label(u"Label41"_s);
        bar_ = new QProgressBar(panel);
        bar_->setObjectName(u"ProgressBar3"_s);
        bar_->setMaximum(500);
        layout->addWidget(bar_);
    } else {
        phase_ = panel->findChild<QLabel*>(u"Label43"_s);
        row_ = panel->findChild<QLabel*>(u"Label41"_s);
        bar_ = panel->findChild<QProgressBar*>(u"ProgressBar3"_s);
    }
    panel->show();
    state_->setText(u"Trenutno stanje kod uvoza podataka"_s);
    phase_->setText(u"Uvoz podataka"_s);
    for (QWidget* w : std::initializer_list<QWidget*>{phase_, row_, bar_})
        w->show();
    bar_->setValue(0);
}

void ImportProgress::done(int rows)
{
    if (!state_)
        return;
    state_->setText(u"Uvoz podataka je uspesno zavrsen!"_s);
    row_->setText(u"Uvezeno stavki: "_s + QString::number(rows));
    // The state label stays visible with the closing text, and the constructor shows the hidden
    // widgets again for the next import.
    for (QWidget* w : std::initializer_list<QWidget*>{phase_, row_, bar_})
        w->hide();
}

void ImportProgress::state(const QString& text)
{
    if (!state_)
        return;
    state_->setText(text);
    // An import that keeps the event loop busy would delay an ordinary update; `repaint` draws the
    // text before the call returns.
    state_->repaint();
}

} // namespace ledger
